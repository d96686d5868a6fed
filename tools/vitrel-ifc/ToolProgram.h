#pragma once

// The program's data as vitrel-ifc hands it to the import and the project: the interface dictionary in the
// user's language, the material libraries, the glazing catalogue and, when asked for, the LCA data, all read
// from the program's data folder (the tool's own folder unless told), each when first needed: the dictionary
// when a text is first translated, the rest in open(). What does not load is said in open(): the tool then
// stops.

#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "uGlazing.h"
#include "uMaterialList.h"
#include "uMemTable.h"
#include "uProjectMaterialRegistry.h"
#include "uProjectServices.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmLCA.h"

namespace vitrelifc {

// The dictionary language of the user's locale (LC_ALL, LC_MESSAGES, LANG): French, German or Italian, else
// English.
int UserLanguage();

class TToolProgram : public TTharmelServices, public TProjectServices {
 public:
  // dataFolder: the program's data folder (dico.kbm, GLZ/, LCA/). Installs the services; the dictionary in
  // the user's language is read on the first text translated (texts keep their defaults when it does not
  // load).
  explicit TToolProgram(const QString& dataFolder);
  ~TToolProgram() override;
  TToolProgram(const TToolProgram&) = delete;
  TToolProgram& operator=(const TToolProgram&) = delete;

  // Loads the material libraries of materialsFolder, the glazing catalogue, and the LCA data when withLCA;
  // false with error (naming the folder as given; in English when the dictionary did not load) at the first
  // that does not load.
  bool open(const QString& materialsFolder, bool withLCA, QString& error);

  TMaterialList& materials() { return *FMaterials; }
  // The dictionary loaded (read now if it was not yet).
  bool translates() { return dictionary() != nullptr; }

  // ---- TTharmelServices
  QString Translate(const QString& id, const QString& defaultText) override;
  QString TranslateNM(const QString& id, const QString& defaultText) override;
  TTranslater* dico() override { return dictionary(); }
  QString ProgramFolder() override { return FDataFolder; }
  QString GetOptionsFolder(TOptLocation location, bool forceFolder) override;
  QString GetLibraryFolder(TLibraryFolderType folderType) override;
  QString GetConfString(const QString& key, const QString& defaultValue, const QString& section) override;
  int GetConfInt(const QString& key, int defaultValue, const QString& section) override;
  long double GetConfFloat(const QString& key, const QString& section, long double defaultValue) override;
  void SetConfString(const QString& key, const QString& value, const QString& section) override;
  QString DelConf(const QString& key, const QString& section) override;

  // ---- TProjectServices
  TProjectMaterialRegistry* MaterialRegistry() override { return &FRegistry; }
  TGlazingList* GlazingList() override { return &FGlazings; }

 private:
  // The dictionary, read on the first call; null when it does not load.
  TTranslater* dictionary();
  bool loadDictionary();
  bool connectLCA();

  QString FDataFolder, FMaterialsFolder;
  QTemporaryDir FScratch;  // the user's custom library is not read: an empty folder of its own
  std::unique_ptr<TMaterialList> FMaterials;
  TMaterialListProjectRegistry FRegistry;
  TGlazingList FGlazings;
  TdmLCA FLCA;
  TMemTable FDico;
  std::unique_ptr<TTranslater> FTranslater;
  bool FLCAInstalled = false;
  bool FDictionaryTried = false;
};

}  // namespace vitrelifc
