// The program's run offscreen on the shipped program folder with a private user folder: the main window
// shows, the libraries and the LCA data load, the window closes and everything is freed in order.
#include <QtTest>

#include "ShellTestFolders.h"
#include "uProgramEntry.h"
#include "uProgramStart.h"
#include "udmLCA.h"
#include "udmTharmel.h"
#include "ufmMain.h"

class TstStartUp : public QObject {
  Q_OBJECT

 private slots:
  void runsAndShutsDown() {
    ShellTestFolders folders;
    udmTharmel::SetProgramFolder(QString::fromLocal8Bit(qgetenv("VITREL_PROGRAM_DIR")));
    QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Vitrel"));
    bool loaded = false;
    const int result = RunProgram([] { return std::make_unique<TfmMain>(); },
                                  [&](TProgramModules& modules, QWidget& window) {
                                    loaded = true;
                                    QVERIFY(window.isVisible());
                                    QCOMPARE(window.windowTitle(), QStringLiteral("Vitrel"));
                                    QCOMPARE(dmTharmel(), modules.dataModule());
                                    QVERIFY(modules.lca()->isConnected());
                                    QVERIFY(modules.dataModule()->dico() != nullptr);
                                    QVERIFY(QFileInfo(folders.userFolder()).isDir());
                                    window.close();
                                  });
    QCOMPARE(result, 0);
    QVERIFY(loaded);
    QCOMPARE(dmTharmel(), nullptr);
    QCOMPARE(dmLCA(), nullptr);
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Vitrel"));
  TstStartUp test;
  return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
