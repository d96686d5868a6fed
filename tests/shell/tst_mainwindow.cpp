// The program's main window opens with its title and closes again.
#include <QTest>

#include "QtMessageGuard.h"
#include "Waiting.h"
#include "ufmMain.h"

class TstMainWindow : public QObject {
  Q_OBJECT

 private slots:
  // A Qt warning fails the test.
  void init() { QTest::failOnWarning(FailingQtMessages()); }

  void opensAndCloses() {
    TfmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, testsupport::kHangGuardMs));
    QCOMPARE(window.windowTitle(), QStringLiteral("Vitrel"));
    QVERIFY(window.width() > 0 && window.height() > 0);
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
  }
};

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
