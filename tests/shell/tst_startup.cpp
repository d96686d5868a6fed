// The program's run offscreen on the shipped program folder with a private user folder: the main window
// shows, the libraries and the LCA data load, the window closes and everything is freed in order.
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "QtMessageGuard.h"
#include "ShellTestFolders.h"
#include "uLCAReportShow.h"
#include "uProgramEntry.h"
#include "uProgramStart.h"
#include "udmLCA.h"
#include "udmTharmel.h"
#include "ufmBigMessage.h"
#include "ufmMain.h"

class TstStartUp : public QObject {
  Q_OBJECT

 private slots:
  // A Qt warning fails the test.
  void init() { QTest::failOnWarning(FailingQtMessages()); }

  void runsAndShutsDown() {
    ShellTestFolders folders;
    udmTharmel::SetProgramFolder(QString::fromLocal8Bit(qgetenv("VITREL_PROGRAM_DIR")));
    QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Vitrel"));
    bool loaded = false;
    // The window is freed while the modules it uses still exist.
    bool modulesAtWindowEnd = false;
    const auto createWindow = [&] {
      auto window = std::make_unique<TfmMain>();
      connect(window.get(), &QObject::destroyed, this,
              [&] { modulesAtWindowEnd = dmTharmel() != nullptr && dmLCA() != nullptr; });
      return window;
    };
    const int result = RunProgram(
        createWindow,
        [&](TProgramModules& modules, QWidget& window) {
          loaded = true;
          QVERIFY(window.isVisible());
          QCOMPARE(window.windowTitle(), QStringLiteral("Vitrel"));
          QCOMPARE(dmTharmel(), modules.dataModule());
          QVERIFY(modules.lca()->isConnected());
          QVERIFY(modules.dataModule()->dico() != nullptr);
          QVERIFY(QFileInfo(folders.userFolder()).isDir());
          // The LCA report module is made after the LCA reference data.
          QVERIFY(dmReportLCA() != nullptr);
          QCOMPARE(static_cast<QObject*>(dmReportLCA()), modules.reportModule());
          window.close();
        },
        {}, CreateProgramReportModule);
    QCOMPARE(result, 0);
    QVERIFY(loaded);
    QVERIFY(modulesAtWindowEnd);
    QCOMPARE(dmTharmel(), nullptr);
    QCOMPARE(dmLCA(), nullptr);
    QCOMPARE(dmReportLCA(), nullptr);
  }

  void withoutReferenceDataTheUserIsTold_data() {
    QTest::addColumn<int>("choice");
    QTest::newRow("ok") << 0;
    QTest::newRow("close the program") << 1;
  }
  void withoutReferenceDataTheUserIsTold() {
    QFETCH(int, choice);
    ShellTestFolders folders;  // a program folder with the dictionary only
    QVERIFY(QFile::copy(QString::fromLocal8Bit(qgetenv("VITREL_PROGRAM_DIR")) + "/dico.kbm",
                        folders.program + "dico.kbm"));
    QStringList shown;
    QList<QMessageBox::Icon> icons;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown << box->text();
        icons << box->icon();
        box->accept();
      } else if (auto* big = qobject_cast<TfmBigMessage*>(QApplication::activeModalWidget())) {
        shown << big->windowTitle() + ": " + big->meInfo->toPlainText();
        big->buttons().value(choice)->click();
      }
    });
    answer.start(0);
    bool goesOn = false;
    const int result = RunProgram([] { return std::make_unique<TfmMain>(); },
                                  [&](TProgramModules& modules, QWidget& window) {
                                    goesOn = true;
                                    QVERIFY(!modules.lca()->isConnected());
                                    window.close();
                                  });
    QCOMPARE(result, 0);
    QCOMPARE(goesOn, choice == 0);
    // The missing LCA dictionary in an error box of its own; the other files that did not load at start (in
    // the program's words; the quick-estimate tables report nothing), the failed connection, and the list
    // of load errors.
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown[0], QString::fromUtf8("Fichier manquant : ") + folders.program + "LCA/meDico.dat");
    QCOMPARE(icons[0], QMessageBox::Critical);
    QCOMPARE(icons[1], QMessageBox::Warning);
    QVERIFY2(shown[1].startsWith(QString::fromUtf8("Le fichier de données ACV \"") + folders.program),
             qPrintable(shown[1]));
    QVERIFY2(!shown[1].contains("predim") && !shown[1].contains("could not"), qPrintable(shown[1]));
    QVERIFY2(shown[2].startsWith("Les données de référence ACV n'ont pas pu être chargées complètement."),
             qPrintable(shown[2]));
    QVERIFY2(shown[3].startsWith("Attention: "), qPrintable(shown[3]));
  }

  void withoutDictionaryTheStartEndsWithItsMessage() {
    ShellTestFolders folders;  // an empty program folder
    QString shown;
    // Answers the message box as soon as it is up.
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = box->text();
        box->accept();
      }
    });
    answer.start(0);
    bool created = false;
    const int result = RunProgram([&] {
      created = true;
      return std::make_unique<TfmMain>();
    });
    QCOMPARE(result, 1);
    QVERIFY(created);
    QCOMPARE(shown, QStringLiteral("dico not loaded"));
    QCOMPARE(dmTharmel(), nullptr);
    QVERIFY(QApplication::topLevelWidgets().isEmpty() ||
            std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                         [](QWidget* w) { return w->isVisible(); }));
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Vitrel"));
  TstStartUp test;
  return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
