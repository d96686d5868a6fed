// Program entry of Vitrel.
#include <QApplication>
#include <QMessageBox>

#include "uLCALifespans.h"
#include "udmLCA.h"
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

  // The program-wide LCA reference data of the program folder. Files that did not load are listed together;
  // the program stays usable with what did load.
  RegisterLCAMaterialLifespanRule();
  TdmLCA lca;
  SetDmLCA(&lca);
  const QString programFolder = dataModule->ProgramFolder();
  lca.Init(programFolder + QStringLiteral("LCA/"), programFolder + QStringLiteral("predim/"));
  if (!lca.loadMessages().isEmpty())
    QMessageBox::warning(nullptr, QStringLiteral("Vitrel"), lca.loadMessages().join(QLatin1Char('\n')));

  mainWindow.show();
  const int result = QApplication::exec();
  SetDmLCA(nullptr);
  return result;
}
