// Program entry of Vitrel.
#include <QApplication>

#include "uProgramEntry.h"
#include "ufmMain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vitrel"));
  QApplication::setApplicationDisplayName(QStringLiteral("Vitrel"));
  QApplication::setOrganizationName(QStringLiteral("Vitrel"));
  QApplication::setApplicationVersion(QStringLiteral(VITREL_VERSION));
  return RunProgram([] { return std::make_unique<TfmMain>(); }, {},
                    [](TProgramModules& modules, QWidget& window) {
                      static_cast<TfmMain&>(window).StartUp(modules, QApplication::arguments().mid(1));
                    });
}
