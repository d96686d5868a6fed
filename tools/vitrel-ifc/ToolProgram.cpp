/*
 * Serves the import and the project with texts, folders, materials, glazings and LCA data from one
 * data folder, through the globally installed service pointers. Constructing the object installs
 * it as both services; open() must then succeed before the materials are used. Texts go through
 * dictionary(), which loads at most once and falls back to the caller's default text. Settings are
 * not kept, so reads give back the default and writes are dropped.
 */
#include "ToolProgram.h"

#include <QDir>
#include <QFileInfo>

#include "uCipherKeys.h"
#include "uDicoText.h"
#include "uHelpers.h"
#include "uMemTableCsv.h"
#include "uOrmaItem.h"
#include "udmTharmel.h"

namespace vitrelifc {

namespace {

// The dictionary's languages (txt0..txt3).
constexpr int kFrench = 0, kGerman = 1, kEnglish = 2, kItalian = 3;
// These paths are appended directly to FDataFolder, which the constructor ends with a slash.
const QString kDictionaryFile = QStringLiteral("dico.kbm");
const QString kGlazingFile = QStringLiteral("GLZ/glazings.GL4");
const QString kLCAFolder = QStringLiteral("LCA/");
const QString kPredimFolder = QStringLiteral("predim/");

// Lets callers append names by plain concatenation: "data" becomes "data/", while "data/" stays as
// it is.
QString withSlash(const QString& folder) {
  return folder.endsWith(u'/') ? folder : folder + u'/';
}

}  // namespace

// The first variable that is not empty decides alone, even when its language is not in the
// dictionary: LC_ALL=C with LANG=fr_CH gives English. With only LANG=de_CH.UTF-8 set, the prefix
// "de" gives 1.
int UserLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = QString::fromLocal8Bit(qgetenv(variable)).toLower();
    if (value.isEmpty()) continue;
    if (value.startsWith(QLatin1String("fr"))) return kFrench;
    if (value.startsWith(QLatin1String("de"))) return kGerman;
    if (value.startsWith(QLatin1String("it"))) return kItalian;
    return kEnglish;
  }
  return kEnglish;
}

// The lambda looks up FMaterials at each call, because the list does not exist until open()
// creates it. FGlazings is built from FDataFolder, so FDataFolder must stay declared before it.
TToolProgram::TToolProgram(const QString& dataFolder)
    : FDataFolder(withSlash(dataFolder)),
      FRegistry([this] { return FMaterials.get(); }),
      FGlazings(FDataFolder + QStringLiteral("GLZ"), QString(), nullptr) {
  SetTharmelServices(this);
  SetProjectServices(this);
}

// The global pointers are cleared here, while the members they lead to still exist; members are
// destroyed after this body. The LCA pointers are reset only if connectLCA() set them.
TToolProgram::~TToolProgram() {
  if (FLCAInstalled) {
    SetDmLCA(nullptr);
    SetConstructionLCAFiller(nullptr);
  }
  SetProjectServices(nullptr);
  SetTharmelServices(nullptr);
}

TTranslater* TToolProgram::dictionary() {
  if (!FDictionaryTried) {
    // Set before loading, so a failed load is not repeated for each text, and a text asked for
    // during the load gets its default instead of starting a second load.
    FDictionaryTried = true;
    loadDictionary();
  }
  return FTranslater.get();
}

bool TToolProgram::loadDictionary() {
  const QString file = FDataFolder + kDictionaryFile;
  if (!QFileInfo(file).isFile()) return false;
  try {
    TMemTableCsv::loadFromFile(FDico, file, csvDicoFormat());
  } catch (const std::exception&) {
    return false;
  }
  // The translater keeps working on FDico by pointer, so FDico must stay declared before
  // FTranslater to outlive it.
  FTranslater = std::make_unique<TTranslater>(&FDico, UserLanguage());
  return true;
}

bool TToolProgram::connectLCA() {
  QString value;
  // Read straight from the option file, since GetConfString() here would give back only the
  // default.
  ReadCipherKeySetting(FDataFolder + udmTharmel::kOptionFileName, TCipherKey::LCAData, value);
  FLCA.setKeyText(CipherKeyTextFromSetting(TCipherKey::LCAData, value));
  FLCA.Init(FDataFolder + kLCAFolder, FDataFolder + kPredimFolder);
  TLCACalcOptions o;
  o.calcVersion = verMECO2023;
  o.dataVersion = datKBOB2022v7;
  if (!FLCA.Connect(FDataFolder + kLCAFolder, cnMinergieEco, o, QString(), 0)) return false;
  // Published only once Connect() has succeeded; FLCAInstalled tells the destructor to undo both
  // calls.
  SetDmLCA(&FLCA);
  SetConstructionLCAFiller(ConstructionLCABridge());
  FLCAInstalled = true;
  return true;
}

bool TToolProgram::open(const QString& materialsFolder, bool withLCA, QString& error) {
  FMaterialsFolder = materialsFolder;
  // Comes first because the later messages are translated; its own message is therefore plain
  // English.
  if (!dictionary()) {
    error =
        QStringLiteral("the program's dictionary \"%1\" cannot be read").arg(FDataFolder + kDictionaryFile);
    return false;
  }
  if (!QFileInfo(FMaterialsFolder).isDir()) {
    error = translated("IfcToolNoMaterials", "le dossier des matériaux « %1 » n'existe pas")
                .arg(FMaterialsFolder);
    return false;
  }
  // The empty scratch folder stands in as the custom library.
  FMaterials = std::make_unique<TMaterialList>(withSlash(FMaterialsFolder), withSlash(FScratch.path()),
                                               nullptr, nullptr);
  FMaterials->LoadFromDirectories(nullptr);
  if (FMaterials->mctCount() == 0) {
    error = translated("IfcToolEmptyMaterials", "le dossier des matériaux « %1 » ne contient aucun matériau")
                .arg(FMaterialsFolder);
    return false;
  }
  const QString glazings = FDataFolder + kGlazingFile;
  if (!QFileInfo(glazings).isFile() || !FGlazings.loadFromGL4(glazings, nullptr) || FGlazings.count() == 0) {
    error =
        translated("IfcToolNoGlazings", "le catalogue des vitrages « %1 » ne peut pas être lu").arg(glazings);
    return false;
  }
  // Without withLCA the second operand is not evaluated, so no LCA data is touched.
  if (withLCA && !connectLCA()) {
    error = translated("IfcToolNoLCA", "les données d'écobilan du dossier « %1 » ne peuvent pas être lues")
                .arg(FDataFolder + kLCAFolder);
    return false;
  }
  return true;
}

QString TToolProgram::Translate(const QString& id, const QString& defaultText) {
  TTranslater* dico = dictionary();
  return dico ? dico->Translate(id, defaultText) : defaultText;
}

QString TToolProgram::TranslateNM(const QString& id, const QString& defaultText) {
  TTranslater* dico = dictionary();
  return dico ? dico->TranslateNotManual(id, defaultText) : defaultText;
}

QString TToolProgram::GetOptionsFolder(TOptLocation location, bool forceFolder) {
  return udmTharmel::GetOptionsFolder(location, forceFolder);
}

QString TToolProgram::GetLibraryFolder(TLibraryFolderType folderType) {
  switch (folderType) {
    case TLibraryFolderType::libfolder_MCT:
      return withSlash(FMaterialsFolder);
    case TLibraryFolderType::libfolder_GLZ:
      return FDataFolder + QStringLiteral("GLZ/");
    default:
      break;
  }
  // Nothing of the user's is read or written.
  return withSlash(FScratch.path());
}

// The tool keeps no settings: every setting has its default.
QString TToolProgram::GetConfString(const QString& key, const QString& defaultValue, const QString& section) {
  (void)key;
  (void)section;
  return defaultValue;
}

int TToolProgram::GetConfInt(const QString& key, int defaultValue, const QString& section) {
  (void)key;
  (void)section;
  return defaultValue;
}

long double TToolProgram::GetConfFloat(const QString& key, const QString& section, long double defaultValue) {
  (void)key;
  (void)section;
  return defaultValue;
}

// The value is dropped: a later GetConfString() for the same key still returns its caller's
// default.
void TToolProgram::SetConfString(const QString& key, const QString& value, const QString& section) {
  (void)key;
  (void)value;
  (void)section;
}

QString TToolProgram::DelConf(const QString& key, const QString& section) {
  (void)key;
  (void)section;
  return QString();
}

}  // namespace vitrelifc
