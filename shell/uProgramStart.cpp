/*
 * Builds the long-lived modules, hooks them into program-wide pointers and takes them down again.
 * Create starts with the central data module, because its dictionary words the messages and its
 * program folder locates the data of the others. LoadLibraries works on what Create left and
 * returns false without a data module. Damaged option files only add messages; a data module that
 * throws ends Create.
 */
#include "uProgramStart.h"

#include "uLCAFiles.h"
#include "uLCALifespans.h"
#include "uOrmaItem.h"
#include "uTranslater.h"
#include "uUserFiles.h"
#include "udmECCCbat.h"
#include "udmLCA.h"
#include "udmTharmel.h"

TProgramModules::TProgramModules() = default;

TProgramModules::~TProgramModules() {
  FReport.reset();
  if (FLCA) {
    // The shared pointer goes back to the earlier module before this one is freed, otherwise it
    // would point to a freed object.
    SetDmLCA(FPreviousLCA);
    FLCA.reset();
  }
  if (FECCC) {
    SetdmECCCbat(FPreviousECCC);
    FECCC.reset();
  }
  // The flag is false when Create failed early, so a filler installed elsewhere is left alone.
  if (FBridgeInstalled) SetConstructionLCAFiller(nullptr);
  FData.reset();
}

bool TProgramModules::Create(QString& error, const TModuleFactory& createReportModule) {
  try {
    FData = std::make_unique<TdmTharmel>();
  } catch (const std::exception& e) {
    // The constructor threw, so FData is still null, which the other methods test for.
    error = QString::fromUtf8(e.what());
    return false;
  }
  // Each message in the language its file names where it can be read, else in the program's language.
  TTranslater* dico = FData->dico();
  // Remembered because the loop switches the dictionary's language for each file; it is set back
  // after the loop.
  const int programLang = dico ? dico->ActiveLang() : 0;
  for (const QString& file : udmTharmel::DamagedOptionFiles()) {
    if (dico) dico->SetActiveLang(udmTharmel::OptionFileLanguage(file, programLang));
    FOptionMessages << FData
                           ->Translate(QStringLiteral("OptionFileDamaged"),
                                       QStringLiteral("Le fichier d'options %s est endommagé ou illisible. "
                                                      "Vérifiez-le ou supprimez-le."))
                           .replace(QStringLiteral("%s"), file);
  }
  if (dico) dico->SetActiveLang(programLang);
  if (udmTharmel::LCAPrefsFileUnreadable())
    FOptionMessages << FData
                           ->Translate(
                               QStringLiteral("LCAPrefsFileDamaged"),
                               QStringLiteral("Le fichier des options graphiques ACV %s est endommagé "
                                              "ou illisible : les options par défaut sont utilisées."))
                           .replace(QStringLiteral("%s"), udmTharmel::GetLCAOptionsFilename());
  RegisterLCAMaterialLifespanRule();
  SetConstructionLCAFiller(ConstructionLCABridge());
  FBridgeInstalled = true;
  const QString programFolder = FData->ProgramFolder();
  FECCC = std::make_unique<TdmECCCbat>(programFolder);
  // The setter hands back the module registered until now, which the destructor needs.
  FPreviousECCC = SetdmECCCbat(FECCC.get());
  FLCA = std::make_unique<TdmLCA>();
  FPreviousLCA = SetDmLCA(FLCA.get());
  FLCA->Init(programFolder + QStringLiteral("LCA/"), programFolder + QStringLiteral("predim/"));
  if (createReportModule) FReport = createReportModule();
  return true;
}

// Option file messages come first, then those of the tables, then those of the LCA data; a module
// that was not created adds nothing.
QStringList TProgramModules::initMessages() const {
  return FOptionMessages + (FECCC ? FECCC->loadMessages() : QStringList()) +
         (FLCA ? FLCA->loadMessages() : QStringList());
}

QString TProgramModules::initError() const {
  if (!FData || !FLCA || !FLCA->dictionaryMissing()) return QString();
  return FData->Translate(QStringLiteral("LCADictionaryMissing"), QStringLiteral("Fichier manquant : %1"))
      .arg(FLCA->pathLCA() + LCADictionaryFileName());
}

bool TProgramModules::LoadLibraries(QStringList& messages) {
  if (!FData) return false;
  // The options, the cipher keys of the data files and the libraries' settings are read from the option
  // files once for the whole loading.
  const udmTharmel::TOptionReadScope optionReads;
  bool ok = FData->LoadMeteos(messages);
  // The default options name their station: after the stations.
  FData->LoadOrmaOptions();
  FData->PerformActionsAtNewBuildFirstRun();
  // The call stands left of && so that it runs even after an earlier failure; with ok first, one
  // failed library would skip the rest.
  ok = FData->LoadMaterials(messages) && ok;
  ok = FData->LoadGlazings(messages) && ok;
  ok = FData->LoadWinDBs(messages) && ok;
  if (!FData->ConnectLCALibraryForFirstProject()) {
    if (FLCA) messages.append(FLCA->loadMessages());
    ok = false;
  }
  return ok;
}
