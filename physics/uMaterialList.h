#pragma once

// The material registry: every company library the program loaded (TMaterialsDB) under its file path, and
// an index of construction materials (TMaterial) under the identifiers that construction strings use
// (layer identifier, optionally "." and a country code).
//
// Loading (LoadFromDirectories) reads, in this order:
//   1. the libraries "*.cel" of the main folder (program, common and producers' libraries); per company
//      only the newest file is kept (higher version, then later creation date), an older one is archived
//      to "<file>.old". A library without company identifier is one of the program's own: it is never
//      de-duplicated by company and never moved aside;
//   2. the project library "ProjectsDBCustom.cel" and the building-model library "gbXMLDBCustom.cel" of
//      the custom folder;
//   3. the user library "MaterialsDBCustom.cel" of the custom folder.
// A material identifier held by several libraries stays with the library loaded first. Each pass keeps a
// cache in the custom folder ("@@materials.cache", "@@others.cache", "@@customs.cache") that is used only
// when the MD5 digests of the pass's file names and contents are those it was written for and every path
// it names is a file of that pass, and the body still has the MD5 digest written after it; any other cache
// is deleted and rebuilt from the files. A library or
// cache that fails part-way leaves neither libraries nor index entries behind.
//
// Messages for the user (ignored files, duplicates, load errors) are collected in a list and loading goes
// on; nothing here raises for a bad file.

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "uConstructionMaterial.h"
#include "uMatDBLibrary.h"
#include "uMaterialResolver.h"
#include "uTranslater.h"

// The custom libraries' file names (without extension) and the extension of library files.
inline constexpr char kUserLibraryName[] = "MaterialsDBCustom";
inline constexpr char kProjectLibraryName[] = "ProjectsDBCustom";
inline constexpr char kGbXmlLibraryName[] = "gbXMLDBCustom";
inline constexpr char kLibraryExtension[] = ".cel";
// The caches of the three loading passes, in the custom folder.
inline constexpr char kProducersCacheName[] = "@@materials.cache";
inline constexpr char kCustomsCacheName[] = "@@customs.cache";
inline constexpr char kOthersCacheName[] = "@@others.cache";

// The libraries give thicknesses in millimetres, the constructions in metres.
inline constexpr long double kLibraryMillimetresPerMetre = 1000;

enum TMaterialCachePass : int { cachePassProducers = 0, cachePassCustoms = 1, cachePassOthers = 2 };

// A library found by the folder scan: company key ("~" for the custom passes), version, creation date
// and path.
struct TMaterialsDBEntry {
  QString companyKey;
  int version = 0;
  TDateTime date = 0;
  QString path;
  // companyKey "=" version ":" date "|" path: the text the scan sorts by.
  QString Text() const;
};

// One library that could not be saved.
struct TMaterialsDBSaveError {
  QString path;
  QString message;  // in the program's language: the file and the cause
};

// One layered material of the user as the material editor, the construction editor and the concrete
// calculator exchange it with the registry (FillSimpleMatEditRec, CreateNewMaterial, UpdateMaterial). The
// record owns nothing: mat points into the registry's index.
struct TSimpleMatEditRec {
  TMaterial* mat = nullptr;  // the indexed material being edited; null for a new one
  QStringList display;       // one display name per interface language, in the translator's order
  TMaterialsDBGroupKind GroupKind = mdbGrpOthers;
  // 1: usable for that kind of element, else 0.
  int KindUsageDoor = 0, KindUsagewall = 0, KindUsageRoof = 0, KindUsageFloor = 0;
  QString Reference;             // company name of the material's library
  long double Density = 0;       // kg/m3
  long double Conductivity = 0;  // W/(m K)
  long double Therm_capa = 0;    // Wh/(kg K)
  long double Mu_Min = 0, Mu_Max = 0;
  long double Emissivity = 0;
  long double FixedThicknessMM = 0;  // mm; 0 = none
  TLCADataVersionLCACode LCACodes;
  QString LuxInsulation;
  TIndArray<double> LCAManufView;  // the manufacturer's impacts of the four current indicators
  QStringList LCAManufData;        // the manufacturer's impacts, "indicator=value" lines
  QString EcoProduct;
  // Emission values; EmissionNotGiven (or 0) when not given.
  long double Formaldehide = EmissionNotGiven, TVOC = EmissionNotGiven;
  QString gbId;

  // The usage fields as a set: one member per field equal to 1.
  TMaterialsDBKindUsages KindUsages() const;
  // Each field 1 when the set holds its kind or is empty, else 0.
  void SetKindUsages(TMaterialsDBKindUsages usages);
};

// The origin answered for a material that no library holds.
inline constexpr TMaterialsOrigin kNoMaterialsOrigin = TMaterialsOrigin(255);

// The identifiers of the library records the open project uses (empty without a project).
using TProjectUsedMaterialsFunc = std::function<QStringList()>;

// What an open window keeps pointers to in the index (an editor's working layers, a dialog's choice):
// appends them to held (null and repeated entries allowed).
using TMaterialHolder = std::function<void(std::vector<const TMaterial*>& held)>;
// A holder counts while its token lives (TMaterialList::HoldMaterials).
using TMaterialHoldToken = std::shared_ptr<const TMaterialHolder>;

class TMaterialList : public TMaterialResolver {
 public:
  TMaterialList(const QString& aMainFolder, const QString& aCustFolder, TTranslater* aDico,
                TTranslateProc aTrnFunc);
  ~TMaterialList() override;
  TMaterialList(const TMaterialList&) = delete;
  TMaterialList& operator=(const TMaterialList&) = delete;

  // Frees every indexed material and every library.
  void clear();
  // Changes whenever library records may have been freed or replaced (clear, a library emptied, inserted
  // before others or closed, a record taken out): whoever keeps a record across such a step finds it again
  // by identifier when the number differs from the one it read.
  quint64 generation() const { return FGeneration; }
  // A copy of the libraries and the index that nothing done to this registry afterwards changes or frees,
  // for a work on another thread that only reads it (the plan of an IFC import): every library copied
  // deeply (TMaterialsDB::Copy) in the same order under the same path, the records the index lists indexed
  // anew in the index's order (the same materials under the same identifiers, aliases and display names),
  // the same folders and translator. It is never loaded nor saved; it knows no project (its
  // SetProjectUsedMaterials is unset) and no window holds its materials.
  std::unique_ptr<TMaterialList> Snapshot() const;
  // Loads every library of the main and custom folders (see above), then saves modified libraries;
  // messages are appended to readComments when given. kept is a materials block as a project file holds it
  // (the records an open project uses): those of its records that no library holds once the folders are
  // read go into the project library (KeepMissingRecords of uProjectMaterials.h) before the constructions
  // are checked for missing materials, each named in readComments. Always true.
  bool LoadFromDirectories(QStringList* readComments, const QString& kept = QString());
  // The file name without folder and extension is one of the user or project library names.
  static bool isCustomFilename(const QString& aFilename);

  // Loads one library file at the end (insertIndex -1) or at insertIndex of the list, indexing its layered
  // materials; its position, or -1 when the file is missing, does not load, holds no new material or
  // repeats the company of a registered library (that file is then moved to "<file>.old", except a
  // library of the program's own).
  int AddMaterialsDB(const QString& aFileName, TMaterialsOrigin anOrigin, bool aCanModify,
                     bool forceChildsToRO, QStringList* readComments, int insertIndex = -1);
  // Saves every modifiable library marked modified. A failure is reported for that library and the others
  // are still saved; the answer lists the failures (empty when all went well). Nothing while a private
  // project library is open. The records held for the open project only (TBasicMaterialDB::IsProjectOnly)
  // are never written: while such materials are registered, a stored construction of a modifiable library
  // is first marked so when it names a layer of one, and loses the mark when it names none (an edited copy
  // whose placeholder layers were replaced by library materials is the user's own).
  std::vector<TMaterialsDBSaveError> SaveMaterialsDBList();
  // Takes every record held for the open project only out of the libraries and the index, once the project
  // is closed: the libraries are as they were before the records came (an imported model's placeholder
  // materials and the constructions naming them). The libraries' modified marks stay as they are. Answers
  // the number of records taken out.
  int RemoveProjectOnlyRecords();

  // ---- libraries ----
  int MaterialsDBCount() const { return int(FMaterialsDBList.size()); }
  // The library at the position (null for an entry without library or out of range).
  TMaterialsDB* MaterialsDBFromIndex(int idx) const;
  QString MaterialsDBPath(int idx) const;
  int IndexOfMaterialsDB(const TMaterialsDB* lst) const;
  // A name without folder is taken in the main folder; the path is compared ignoring case.
  int IndexOfMaterialsDBFilename(const QString& afilename) const;
  int IndexOfMaterialsDBCompany(const QString& aCompanyName) const;
  QString GetMaterialsDBFileName(const TMaterialsDB* aMatdb) const;
  // Null for an empty or reserved identifier.
  TMaterialsDB* GetMaterialsDBOfSupplierID(const QString& CompanyId) const;
  TMaterialsDB* GetCustMaterialsDB(bool CreateIfNotFound);
  // The project library; while a private one is open (OpenPrivateProjectLibrary), that one.
  TMaterialsDB* GetProjMaterialsDB(bool CreateIfNotFound);
  TMaterialsDB* GetGbXmlMaterialsDB(bool CreateIfNotFound);
  // The custom library of the user, project and building-model origins (created when absent); null for
  // other origins. While a private project library is open, that one for all three.
  TMaterialsDB* MaterialsDBFromOrigin(TMaterialsOrigin origin);

  // ---- private project library ----
  // For reading a project file without touching the libraries (a file read only to compute it): while it is
  // open, the project library is one of its own, held in memory and registered after every other library,
  // so that the records the file brings go there and the libraries keep theirs; no library is saved
  // (SaveMaterialsDBList saves nothing). Closing it takes its records out of the index and the registry:
  // the libraries, the index and the project library are what they were. Nothing may keep a record of it
  // once it is closed. Opening one while one is open does nothing.
  void OpenPrivateProjectLibrary();
  void ClosePrivateProjectLibrary();
  bool PrivateProjectLibraryOpen() const { return FPrivateProjDB != nullptr; }
  QString MatDBProjFileName() const;
  QString CustomFolder() const { return FCustFolder; }
  QString MainFolder() const { return FMainFolder; }
  int UserDBIdx() const { return FUserDBIdx; }
  int ProjDBIdx() const { return FProjDBIdx; }
  int gbXMLDBIdx() const { return FGbxmlDBIdx; }

  // ---- library materials ----
  // The first library (load order) holding the identifier (braces ignored) and, with SearchAlsoOldNames,
  // a material naming it as "OldName" company reference; ListId its library position, -1 when none.
  TBasicMaterialDB* FindMaterialDB(const QString& aUniqName, int& ListId,
                                   bool SearchAlsoOldNames = false) const;
  TOMatdb_layer* FindLayerFromMatDB(const QString& aUniqName, int& ListId, TSimpleMaterialDB*& Material,
                                    bool SearchAlsoOldNames = false) const;

  // ---- lookups, groups and constructions (uMaterialListServices.cpp) ----
  // The origin of the first library holding the material (FindMaterialDB); kNoMaterialsOrigin when none does.
  TMaterialsOrigin FindMaterialDBOrigin(const QString& aUniqName, bool SearchAlsoOldNames = false) const;
  // The first material (load order) with that building-model identifier; ListId its library, -1 when none.
  TBasicMaterialDB* FindMaterialDBWithGbId(const QString& aGbId, int& ListId) const;
  // The variation (country suffix ignored; with SearchAlsoOldNames also by alias) of the first component
  // holding it, the component, its library and the variation's position; null and -1 when none does.
  TOMatdb_variation* FindVariationFromMatDB(const QString& aUniqName, int& ListId, int& VarId,
                                            TBTKMaterialDB*& Material, bool SearchAlsoOldNames = false) const;
  // Path and library of every registered library of one of the origins, in load order.
  void GetMaterialListFromOrigins(const QList<TMaterialsOrigin>& origins,
                                  std::vector<std::pair<QString, TMaterialsDB*>>& lst) const;
  // The translated group names in group order (the position is the group): "mdbGrp" + group name, the
  // group name by default.
  void FillTranslatedGroups(QStringList& ResultList) const;
  // Appends the library records of the layers of a construction string, each once, in the order met.
  void FillUsedMaterialsDBConstruction(QList<const TBasicMaterialDB*>& str, const QString& aConstruction);
  // Parses every stored construction of the library against the registry: one that parses is written back
  // in its current form (the library marked modified when that changed its text); one that does not (a
  // material the registry does not know) is deleted, and " -" + its name is appended to list when given
  // (the free RemoveInvalidConstructions of uProjectMaterials.h with removal).
  void RemoveInvalidConstructions(TMaterialsDB* library, QStringList* list);

  // ---- index ----
  int mctCount() const { return int(FMaterialsList.size()); }
  TMaterial* GetMct(int idx) const;
  const TMaterial* FindMaterial(const QString& aMatId) const override {
    return FindMaterial(aMatId, QString());
  }
  // Exact identifier (braces and blanks ignored); the bare GUID of an identifier with country suffix; for
  // a bare GUID the preferred country's entry, then the first country entry; then aliases and display
  // names. Null when nothing matches.
  TMaterial* FindMaterial(const QString& aMatId, const QString& aPreferedCountry) const;
  TMaterial* FindGbXmlMaterial(const QString& aGbId) const;
  void AddSimpleMaterialInIndex(TSimpleMaterialDB* matDB, TMaterialsOrigin anOrigin);
  void RemoveSimpleMaterialFromIndex(TSimpleMaterialDB* matDB);
  // Index entries of the material (of one layer when aLayerID is not empty) removed; their number.
  int RemoveMatDBLayerFromIndex(const TSimpleMaterialDB* matDB, const QString& aLayerID);

  // ---- changes ----
  // Adds the material to the custom library of the origin; see AddMaterialDBInDB.
  int AddMaterialDB(std::unique_ptr<TBasicMaterialDB>& aMatDB, TMaterialsOrigin origin);
  // Adds the material to the library (which takes it) and indexes a layered material; its position, -1
  // for null. Raises EMatDBLoadError for a library that may not be modified or an identifier it holds
  // already (aMatDB then stays with the caller).
  int AddMaterialDBInDB(std::unique_ptr<TBasicMaterialDB>& aMatDB, TMaterialsDB* db);
  // Takes the material out of its library and the index; true when it was found. The material is handed
  // to taken when given, else freed.
  bool RemoveMaterialDB(TBasicMaterialDB* aMatDB, std::unique_ptr<TBasicMaterialDB>* taken = nullptr);

  // ---- user materials (uMaterialListUser.cpp) ----
  // Fills the record from an indexed material (its library company as Reference, heat capacity rounded to
  // 3 decimals, thickness in mm, manufacturer's impacts of its layer), else as a new material of the user
  // ("Custom") from a template's values, else with the default group, every usage, emissivity 0.9 and
  // nothing else. One display name per language of the translator.
  void FillSimpleMatEditRec(TSimpleMatEditRec& EditData, const TMaterial* material, const TMaterial* templ,
                            TMaterialsDBGroupKind defaultGroup) const;
  // Makes a new layered material of the record in the custom library of the origin and indexes it;
  // EditData.mat becomes its indexed material and Reference its company. Only the user library's materials
  // may be edited later (others are read-only). An origin without custom library adds nothing and leaves
  // mat null. Raises EMatDBLoadError when the library may not be modified or the emissivity is outside 0..1
  // (nothing is added then). The caller saves the libraries (SaveMaterialsDBList).
  void CreateNewMaterial(TSimpleMatEditRec& EditData, TMaterialsOrigin origin);
  // Writes the record back into the library material, its layer (for the material's country) and the
  // indexed material, and marks the library modified. Values of the library entries that the record does
  // not hold stay. Raises EMatDBLoadError, changing nothing, for a material of a library that may not be
  // modified, a read-only material or an emissivity outside 0..1; false without material.
  bool UpdateMaterial(TSimpleMatEditRec& EditData);
  // Deletes from a modifiable library its layered materials (bMat) and its components and constructions
  // (bCons), except what the open project uses, the layered materials a remaining stored construction
  // uses and those an open window holds (IsMaterialDBHeld); those are counted in nUnable. Answers the number
  // deleted. Raises EMatDBLoadError for a library that may not be modified.
  int DeleteMatOrCons(TMaterialsDB* db, int& nUnable, bool bMat, bool bCons);
  // Whether the construction string of some stored construction of some library names the layer.
  bool DidConstructionDBUseMatDBLayer(const QString& LayerId) const;
  // Where DeleteMatOrCons learns what the open project uses; none: nothing is used.
  void SetProjectUsedMaterials(TProjectUsedMaterialsFunc func) { FProjectUsedMaterials = std::move(func); }

  // ---- materials held by open windows ----
  // Registers the holder for as long as the answer (or a copy of it) lives; the window keeps it beside the
  // pointers it holds. The registry does not own the window: dropping the token is all it takes to leave.
  [[nodiscard]] TMaterialHoldToken HoldMaterials(TMaterialHolder holder);
  // Whether a live holder holds an indexed material of the library record (of its layer aLayerID when not
  // empty), which deleting that record (or layer) would free. The held pointers are compared with the
  // index, never read. DeleteMatOrCons keeps such a record; the material search refuses to delete it.
  bool IsMaterialDBHeld(const TSimpleMaterialDB* matDB, const QString& aLayerID = QString()) const;
  // Whether a live holder holds any material: a reload of the libraries would free it under its window.
  bool HoldsAnyMaterial() const;

  // ---- caches ----
  // The pass's libraries taken from its cache; false (cache deleted when it existed) otherwise. digests
  // receives the files' digests for SaveMaterialsDBCache.
  bool LoadMaterialsDBCache(const std::vector<TMaterialsDBEntry>& entries, TMaterialCachePass pass,
                            QStringList& digests);
  void SaveMaterialsDBCache(const std::vector<TMaterialsDBEntry>& entries, TMaterialCachePass pass,
                            const QStringList& digests);
  QString CacheFileName(TMaterialCachePass pass) const;

  TTranslater* Dico() const { return FDico; }
  QString Translate(const QString& ident, const QString& defaultText) const;

 private:
  struct TRegisteredDB {
    QString path;
    std::unique_ptr<TMaterialsDB> db;
  };
  struct TIndexSizes {
    std::size_t materials, aliases, gbxml;
  };

  void ScanMaterialsDBFiles(QStringList* readComments);
  void AddEntry(std::vector<TMaterialsDBEntry>& entries, const QString& path, QStringList* readComments);
  void LoadPass(const std::vector<TMaterialsDBEntry>& entries, TMaterialCachePass pass,
                QStringList* readComments);
  void LoadMaterialsDBFiles(const std::vector<TMaterialsDBEntry>& entries, bool producers,
                            QStringList* readComments);
  void ArchiveFile(const QString& path, QStringList* readComments);
  void Message(QStringList* readComments, const QString& ident, const QString& defaultText,
               const QString& path) const;
  TMaterialsDB* CustomDB(int& idx, const QString& name, TMaterialsOrigin origin, bool create);
  int Register(const QString& path, std::unique_ptr<TMaterialsDB> db, int insertIndex);
  TIndexSizes IndexSizes() const;
  void TruncateIndex(const TIndexSizes& sizes);
  void RemoveIndexEntries(const std::function<bool(const TMaterial*)>& match);
  void ResetPositions() { FUserDBIdx = FProjDBIdx = FGbxmlDBIdx = -1; }
  // The project-only mark of the modifiable libraries' stored constructions (see SaveMaterialsDBList).
  void MarkProjectOnlyConstructions();
  QStringList PassPaths(const std::vector<TMaterialsDBEntry>& entries, TMaterialCachePass pass) const;
  static bool InPass(const TMaterialsDBEntry& entry, TMaterialCachePass pass);
  static bool OriginInPass(TMaterialsOrigin origin, TMaterialCachePass pass);

  TTranslateProc FTranslate;
  TTranslater* FDico;
  QString FMainFolder, FCustFolder;
  std::vector<std::pair<QString, std::unique_ptr<TMaterial>>> FMaterialsList;
  QHash<QString, TMaterial*> FMaterialsKeys;  // upper-case key -> first material listed under it
  std::vector<std::pair<QString, TMaterial*>> FMaterialsAliases;
  std::vector<std::pair<QString, TMaterial*>> FMaterialsGbXml;
  std::vector<TRegisteredDB> FMaterialsDBList;
  int FUserDBIdx = -1, FProjDBIdx = -1, FGbxmlDBIdx = -1;
  TMaterialsDB* FPrivateProjDB = nullptr;  // registered in FMaterialsDBList while open
  quint64 FGeneration = 0;
  TProjectUsedMaterialsFunc FProjectUsedMaterials;
  mutable std::vector<std::weak_ptr<const TMaterialHolder>> FHolders;  // expired ones dropped when asked
};

// A private project library of the registry for the scope's life (none without registry).
class TPrivateProjectLibraryScope {
 public:
  explicit TPrivateProjectLibraryScope(TMaterialList* registry);
  ~TPrivateProjectLibraryScope();
  TPrivateProjectLibraryScope(const TPrivateProjectLibraryScope&) = delete;
  TPrivateProjectLibraryScope& operator=(const TPrivateProjectLibraryScope&) = delete;

 private:
  TMaterialList* FRegistry = nullptr;  // null when a scope of the registry was open already
};
