// Program entry of Vitrel.
#include <QApplication>

#include "uLCAReportShow.h"
#include "uProgramEntry.h"
#include "ufmConcrete.h"
#include "ufmMain.h"
#include "ufmOrmaOptions.h"
#include "utsProject.h"

// Sets the application's name and version, then leaves the run to RunProgram, giving it functions
// that create the main window, start it and make the report module. The identity is set first
// because later code, such as the update wizard, reads the version from QApplication.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vitrel"));
  QApplication::setApplicationDisplayName(QStringLiteral("Vitrel"));
  QApplication::setOrganizationName(QStringLiteral("Vitrel"));
  QApplication::setApplicationVersion(QStringLiteral(VITREL_VERSION));
  return RunProgram(
      [] {
        // The handlers keep the raw pointer w, which stays valid when the unique_ptr is returned,
        // since only ownership moves.
        auto window = std::make_unique<TfmMain>();
        // The commands of the editors and library dialogs: the main window's library does not link them.
        TfmMain* w = window.get();
        w->setActionHandler(QStringLiteral("ac__ConcreteCalculator"), [w] { ShowConcretes(w); });
        if (auto* pages = qobject_cast<TtsProject*>(w->sheet(TfmMain::TSheet::tsProject)))
          pages->hooks().editCalcOptionsNamed = [w](TOrmaCalcOptions& options, const QString& title,
                                                    QString& name) {
            return EditCalcOptionsNamed(options, title, name, w);
          };
        return window;
      },
      {},
      [](TProgramModules& modules, QWidget& window) {
        // mid(1) drops the program's own path from the arguments.
        static_cast<TfmMain&>(window).StartUp(modules, QApplication::arguments().mid(1));
      },
      CreateProgramReportModule);
}
