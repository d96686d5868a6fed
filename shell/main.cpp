// Program entry of Vitrel.
#include <QApplication>
#include <QMessageBox>

#include "udmTharmel.h"
#include "ufmMain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vitrel"));
  QApplication::setOrganizationName(QStringLiteral("Vitrel"));
  QApplication::setApplicationVersion(QStringLiteral(VITREL_VERSION));

  TfmMain mainWindow;

  // The central data module: language, developer switches, dictionary and translator.
  std::unique_ptr<TdmTharmel> dataModule;
  try {
    dataModule = std::make_unique<TdmTharmel>();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, QStringLiteral("Vitrel"), QString::fromUtf8(e.what()));
    return 1;
  }

  mainWindow.show();
  return QApplication::exec();
}
