#pragma once

// TdmLCA: the LCA reference data in memory. It holds the indicator definitions, the data sets of one
// reference database (KBOB materials, technical equipment, energy carriers, vehicles and components with
// their categories; ÖKOBAUDAT and the Luxembourg set converted into the same tables), the conversion table
// of old KBOB identifiers, the standard and user transports, the cement values of the concrete calculator,
// the quick-estimate tables and the LCA dictionary with its own translator. It chooses the four current
// indicators and their order and answers the look-ups of the calculation, the project, the reports and the
// dialogs.
//
// One program-wide module (dmLCA()) is created at start-up, initialised once with the program folder's
// "LCA/" and "predim/" folders (Init) and connected again (Connect) whenever a project is created, opened
// or imported or its data version changes. The LCA-codes dialog creates short-lived private modules, one
// per data version, that are only connected (never initialised) and asked for their categories, their
// material list and their indicators; they work side by side with the global one. What a private module
// lacks (dictionary, conversion table, transports) comes from the global module.
//
// Typical use:
//   TdmLCA lca;                           // or the program's dmLCA()
//   lca.Init(programDir + "LCA/", programDir + "predim/");
//   if (!lca.Connect(programDir + "LCA/", cnMinergieEco, options, userFolder, 0)) -> lca.loadMessages()
//   TIMat m; lca.GetInfos(guid, LCAmat, m, LCATRansportStd);   // m.me_manuf[1..4] ...
//   lca.GetIndicatorNameAndUnit(1, true, true, true);             // "UBP [UBP/m²a]"
//
// Notes
// - Every look-up of a data set goes by the braced upper-case GUID text, compared exactly with the table's
//   "uqid". Queries that move through shared tables hold lcaMutex(), one re-entrant lock shared by every
//   module of the process.
// - Connect answers false when a table did not load. The tables then hold what loaded (a KBOB chain stops
//   at the failing file and the later tables keep the rows of an earlier connection): the caller must not
//   compute on a false connection; isConnected() tells whether the last Connect succeeded.
// - Failures of files are collected in loadMessages() in the program's language; a missing dictionary is
//   told by dictionaryMissing() instead; this layer never shows a message box: the shell shows them. The
//   quick-estimate tables report nothing: a file of them that does not load leaves its table as it was.
// - Indicator positions are 1..4; indices into the indicator list are 0-based. A position index that names
//   no indicator of the connected database gives the first indicator, never an out-of-range access.

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "uHelpersGuid.h"
#include "uLCAPrefs.h"
#include "uLCATypes.h"
#include "uLCAUtils.h"
#include "uMemTable.h"

class TTranslater;

// Number format of the module's texts: '.' decimals; thousands "'" (',' in English).
struct TLCAFormatSettings {
  QChar decimalSeparator = u'.';
  QChar thousandSeparator = u'\'';
};

// The lifespan rules that the material preparation (GetMatLifespan, GetMoreInfos) asks of the lifespan
// rules of the calculation and of the ECCC-Bat lifespan tables. Their owners register them
// (SetLCALifespanRules); without a registered rule the default lifespan is the study period given (D) and
// the ECCC-Bat lifespan is the fixed one given (0 without).
struct TLCALifespanRules {
  // (D, element, section index, options, material index) -> years.
  std::function<int(int, const TLCAElement&, int, const TLCACalcOptions&, int)> materialDefaultLifespan;
  // (ECCC-Bat code, fixed lifespan) -> years.
  std::function<int(const QString&, int)> lifespanECCC;
};
void SetLCALifespanRules(const TLCALifespanRules& rules);
const TLCALifespanRules& LCALifespanRules();

// Entries of the reference-data browser, owned by the list.
using TLCAMatInfoList = std::vector<std::unique_ptr<TLCAMatInfo>>;

class TdmLCA : public TLCAGlobalData {
 public:
  // An empty module: the number format, the (empty) dictionary and its translator, four empty indicators.
  TdmLCA();
  // A module registered as the program's module unregisters itself.
  ~TdmLCA() override;
  TdmLCA(const TdmLCA&) = delete;
  TdmLCA& operator=(const TdmLCA&) = delete;

  // ---- Life cycle and loading ----------------------------------------------------------------------------

  // Stores the folders (with trailing '/'), loads the dictionary "meDico.dat" (plain), the conversion table
  // "kbob_convert.dat", the indicator definitions "indicators.dat" and the quick-estimate tables, and sets
  // the default display preferences. Files that do not load leave their tables empty; the conversion and
  // indicator tables and a dictionary that does not read add a line to loadMessages(), a missing
  // dictionary sets dictionaryMissing().
  void Init(const QString& aPathLCA, const QString& aPathPredim);
  // Loads the database that the norm and options select (path: the LCA folder with trailing '/') and sets
  // the dictionary language. True when the indicator table and every data file of the database loaded.
  // The tables loaded are those of the effective data version (GetEffectiveDataVersion), which
  // dataVersion() reports; the indicator choice follows calcOpts as given.
  bool Connect(const QString& path, TLCANorm calcNorm, const TLCACalcOptions& calcOpts,
               const QString& userPath, TLCALang lang);
  // Reads one enciphered table file into the table (see LoadLCADataTable); false, the table untouched,
  // when the file is missing or cannot be read. A failure adds a line to loadMessages().
  bool LoadDataTable(const QString& fileName, TMemTable& table, bool emptyFirst, bool rebuildColumns);
  // The table of an object type (materials, equipment, energy carriers, vehicles, components); nullptr for
  // any other.
  TMemTable* GetKBM(TLCAObjectType obj);

  // The messages of the files that did not load since the last Init or Connect began.
  const QStringList& loadMessages() const { return FMessages; }
  // Whether the last Init found no dictionary "meDico.dat" (every dictionary text then keeps its default).
  bool dictionaryMissing() const { return FDictionaryMissing; }
  // Whether the last Connect loaded everything.
  bool isConnected() const { return FConnected; }
  // The key text of the enciphered tables; empty: the option setting "LCADataKey" (LCADataKeyText()).
  void setKeyText(const QByteArray& key) {
    FKeyText = key;
    FShippedPredimHeld = false;
  }

  // ---- Properties ----------------------------------------------------------------------------------------

  TLCADataVersion dataVersion() const { return FDataVersion; }
  TLCADataBase database() const { return FDatabase; }
  TLCANorm norm() const { return FNorm; }
  int IndicatorsCount() const { return int(Findicators.size()); }
  TTranslater* dico() const { return FDico.get(); }
  QString pathLCA() const { return FPathLCA; }
  QString pathPredim() const { return FPathPredim; }
  QString userPath() const { return FUserPath; }
  const TLCAFormatSettings& formatSettings() const { return FformatSettings; }
  TPredimParams& predimParams() { return FpredimParams; }
  const TIndPositions& IndicatorPositions() const { return FIndPos; }
  TLCAPrefs& prefs() { return FPrefs; }
  TIndPos mainIndicatorPos() const { return FPrefs.mainPos[FDatabase]; }
  TIndPos secondIndicatorPos() const { return FPrefs.secondPos[FDatabase]; }
  // The indicators at positions 1..4, in position order (owned by the module; valid until the next
  // Connect).
  TLCAIndicators currentIndicators() const;
  // The lock of every look-up, shared by all modules of the process.
  std::recursive_mutex& mutex() { return lcaMutex(); }

  // ---- Indicators (aPos 1..4)
  // ------------------------------------------------------------------------------

  // The indicator at that index; the first one when the index is outside the list.
  TLCAIndicator* GetIndicator(int index) const;
  TLCAIndicator* GetIndicatorAtPos(TIndPos aPos) const;
  QString GetIndicatorName(TIndPos aPos) const;       // abr
  QString GetIndicatorShortName(TIndPos aPos) const;  // short_* of the dictionary's active language
  QString GetIndicatorFullName(TIndPos aPos) const;   // name_* of the dictionary's active language
  QString GetIndicatorDescription(TIndPos aPos) const;
  int GetIndicatorDigits(TIndPos aPos) const;
  // unity followed by "/" and the unit divisor when there is one; in brackets unless aSkipBrakets.
  QString GetIndicatorUnit(TIndPos aPos, bool aM2, bool aYear, bool aSkipBrakets, bool aShortYear);
  // abr, a blank and the bracketed unit.
  QString GetIndicatorNameAndUnit(TIndPos aPos, bool aM2, bool aYear, bool aShortYear);
  void GetIndicatorsNameAndUnits(QString& ind1, QString& ind2, QString& ind3, QString& ind4, bool isM2,
                                 bool isY, bool aShortYear);
  // The first position whose indicator abbreviation equals abr (case ignored).
  bool GetPosOfInd(const QString& abr, TIndPos& position) const;
  void SetIndicatorPositions(const TIndPositions& aIndPos) { FIndPos = aIndPos; }
  // unity, digits and class of the indicator definition of that abbreviation (case ignored); "", 2 and ""
  // when there is none.
  QString GetIndicatorUnitFromAbr(const QString& aAbr);
  int GetIndicatorDigitsFromAbr(const QString& aAbr);
  QString GetIndicatorClassFromAbr(const QString& aAbr);

  // ---- Dictionary ----------------------------------------------------------------------------------------

  // The dictionary text of id in the active language (the manual row "manual_" + id, else the row id as
  // the LCA dictionary names it); val when the dictionary has neither.
  QString Translate(const QString& id, const QString& val) override;
  // The row id as given (TTranslater::TranslateNotManual).
  QString TranslateNM(const QString& id, const QString& val);
  // The translator's language (0 French, 1 German, 2 English, 3 Italian) and the thousands separator.
  void SetDicoLang(TLCALang lang);
  // "m²a", "m²an", "m²", "an" or "a" (translated) after the flags; empty when neither flag is set.
  QString GetUnitDivisor(bool aM2, bool aYear, bool aShortYear);

  // ---- Queries of the data sets
  // ------------------------------------------------------------------------------

  // The data set of guid into imat (reset first), with its transport steps unless useTransport is
  // LCATransportNone (user transports: those of the global module). False when it is not in the table.
  bool GetInfos(const TGUID& guid, TLCAObjectType obj, TIMat& imat, TLCATransportType useTransport);
  // Manufacture and elimination of the data set, total their sum; zeros when not found.
  TLCAPhasesOutput GetImpacts(const QString& guid, TLCAObjectType obj);
  bool Exists(const QString& guid, TLCAObjectType obj) override;
  // Single columns of the global module's tables (Ref kg, 0 or "" when not found). A column the table
  // lacks raises EMemTableError.
  TLCARef GetRef(const TGUID& guid, TLCAObjectType obj);
  double GetFloatProp(const TGUID& guid, TLCAObjectType obj, const QString& propName);
  // name_* (short_* with doShort) after lang, with " (<kbob_id>)" when doID and the row has one; the
  // translated name of a converted data set comes first.
  QString GetName(const TGUID& guid, TLCAObjectType obj, TLCALang lang, bool doShort, bool doID);
  QString GetID(const TGUID& guid, TLCAObjectType obj);                       // kbob_id
  QString GetCategory(const TGUID& guid, TLCAObjectType obj, TLCALang lang);  // category name
  QString GetCategoryID(const TGUID& guid, TLCAObjectType obj);               // category code

  // ---- Lists
  // -------------------------------------------------------------------------------------------------

  // Materials (after a "None" entry), by category with addCategs (obsolete ones under their own heading
  // with addObsolete), or all / of one category without.
  void FillListofMaterials(TLCAMatInfoList& list, TLCALang lang, bool addObsolete, bool addCategs,
                           const QString& onecateg);
  void FillListOfEnergyVectors(TLCAMatInfoList& list, TLCALang lang, bool isCateg, bool isNone);
  // "short name=uqid" of every data set of the global module's table whose category is in categs.
  void FillListOfLCAData(QStringList& list, TLCAObjectType obj, TLCALang lang, const QList<int>& categs);
  // Rows "id", "name" of the materials of one category.
  void FillMaterialDataset(TMemTable* ds, const QString& categ, TLCALang lang);
  // The category tree of one type as XML (root "categories", children "category"), named in the module's
  // language, or in lang where the caller names the other texts of its window in that language.
  QString GetCategoriesXML(const QString& typ);
  QString GetCategoriesXML(const QString& typ, TLCALang lang);

  // ---- Material preparation of the calculation ------------------------------------------------------------

  void GetMatLifespan(TLCAMaterial& mat, const TLCAElement& el, int indexSec, int indexMat, int BLS,
                      TLCANorm calcNorm, const TLCACalcOptions& calcOpts);
  void GetMoreInfos(TLCAMaterial& mat, const TLCAElement& el, int indexSec, int indexMat, int BLS, int ELS,
                    bool renov, TLCANorm calcNorm, const TLCACalcOptions& calcOpts);

  // ---- Quick-estimate tables ------------------------------------------------------------------------------

  // The program's work types and premises into the module's quick-estimate tables (see
  // LoadPredimFromFiles).
  void LoadPredimFromInitFiles();
  // Loads the predim folder's tables (work types into mtOuv, premises into mtLoc); errors are swallowed.
  // The folder's files do not change while the program runs: once every one of them has loaded, the
  // tables are copied from what was read then instead of being read and deciphered again (until the next
  // Init or setKeyText).
  void LoadPredimFromFiles(TMemTable& mtOuv, TMemTable& mtLoc);
  QString SavePredim();
  bool LoadPredim(const QString& str);

  // What SavePredim and SaveUserTransportsToStr write from: the stamps of the quick-estimate and
  // user-transport tables and the quick-estimate parameters. Equal stamps, equal texts (a table's stamp moves
  // with any change of its rows; no two tables share one).
  struct TProjectDataStamp {
    quint64 userTransports = 0, works = 0, premises = 0;
    TPredimParams predim;
    friend bool operator==(const TProjectDataStamp&, const TProjectDataStamp&) = default;
  };
  TProjectDataStamp projectDataStamp() const;

  // ---- Constituents of concrete (UVEK table) --------------------------------------------------------------

  // The row of this module's UVEK table whose "guid" equals guid without regard to case (filters ignored);
  // false, data unchanged, when there is none.
  struct TLCAUVEKData {
    QString name, unit;
    double CEDtot = 0, CEDnre = 0, CEDre = 0, GWP = 0, UBP = 0;
  };
  bool GetUVEKData(const QString& guid, TLCAUVEKData& data);
  // The "guid" of the first row of the UVEK table whose "cementID" equals cementID (case included); empty
  // when there is none or cementID is empty.
  QString GetUVEKCementDataSet(const QString& cementID);
  // The non-empty "cementID" values of the UVEK table, in table order.
  QStringList GetUVEKCementIDs();

  // ---- User transports ----------------------------------------------------------------------------------
  // The user-transport table holds the legs the current project computes with. The user's own legs (their
  // file, else the standard transports) are read once, at the first connection to a KBOB database: they
  // fill the table when nothing was put in it before, a new project starts with them, the transport editor
  // changes them, and SaveUserTransports writes them. Later connections leave the table as it is.

  QString SaveUserTransportsToStr();
  // False, the table untouched, when the text is not a transports document.
  bool LoadUserTransportsFromStr(const QString& str);
  // Puts back legs that SaveUserTransportsToStr gave, row for row and names as they were.
  bool RestoreUserTransportsFromStr(const QString& str);
  // The table takes the user's own legs (none when they were never read).
  void StartUserTransportsAfresh();
  // The table's legs become the user's own as well.
  void KeepUserTransportsAsOwn();
  // The user's own legs to userPath() + "transportsUser.dat" (nothing is written when they were never
  // read); false (with a message) when they cannot be written or there is no user folder. A user file that
  // could not be read is kept as "transportsUser.dat.bad" before the first save replaces it.
  bool SaveUserTransports();
  bool LoadUserTransports();

  // ---- TLCAGlobalData
  // ---------------------------------------------------------------------------------------
  TMemTable* convertTable() override { return &mtConvert; }
  std::recursive_mutex& lcaMutex() override;

 private:
  // Test fixtures fill and inspect the tables directly (tests/meImpacts/dmLCATestAccess.h).
  friend class TdmLCATestAccess;

  // The tables: dictionary, indicator definitions, conversion table, the data sets per object type and
  // their categories, standard and user transports, the ÖKOBAUDAT and Luxembourg sources, the cement
  // values and the quick-estimate tables.
  TMemTable kbmDico, mtIndicators, mtConvert, mtMaterials, mtUData, mtTechnical, mtEnergy, mtVehicle,
      mtComponents, mtCateg, mtTransports, mtUTransports, mtOko, mtLux, mtUVEK, mtOuvrages, mtPremises,
      mtMeteo, mtLocal, mtLocalEquip;

  void addMessage(const QString& message);
  QByteArray keyText() const;
  // Reads the predim folder's files into the module's reference tables and into mtOuv and mtLoc (a file
  // that does not load leaves its table as it was); true when every file loaded.
  bool readPredimFiles(TMemTable& mtOuv, TMemTable& mtLoc);
  // Names the legs without a name from the standard transports, then from the materials.
  void nameTransportLegs(TMemTable& legs);
  // The legs become the user-transport table's rows.
  void putUserTransports(TMemTable& legs);
  // Reads a transports text into the legs held; nameLegs gives legs without names those of the legs held, the
  // standard transports and the materials. False, with a message, when the text cannot be read.
  bool putUserTransportsText(const QString& str, bool nameLegs);
  // Fills the indicators of the connection from the indicator table; answers the identifiers of those the
  // table lacks or gives no column.
  QStringList SetupIndicators(TLCANorm calcNorm, const TLCACalcOptions& calcOpts);
  bool LoadKBOBData(const QString& path, TLCANorm calcNorm, const QString& userPath,
                    const TLCACalcOptions& calcOpts);
  bool LoadOkoData(const QString& path, TLCADataVersion dataVersion);
  bool LoadLuxData(const QString& path, TLCADataVersion dataVersion);
  QStringList indicatorColumns() const;
  // The module whose tables the single-column queries and the transports read: the global module, or this
  // one when none is registered.
  TdmLCA& globalModule();
  // Physical row of the data set of the braced GUID text in a table, -1 when none.
  int findDataSet(TMemTable& table, const QString& guidText);
  // The same for a GUID (its braced upper-case text), without building the text.
  int findDataSet(TMemTable& table, const TGUID& guid);
  // Reads the data set of one row as GetInfos hands it over, without transports, into imat (reset first).
  void ReadDataSet(TMemTable& table, int row, const QString& guidText, TLCAObjectType obj, TIMat& imat);
  void ReadImpacts(TMemTable& table, int row, const QString& suffix, TLCAImpacts& imp) const;
  // The impacts per unit of the energy carrier of one row of the energy table.
  void ReadEnergyImpacts(TMemTable& table, int row, TLCAImpacts& imp) const;
  void FillMatInfo(TLCAMatInfo& info, TMemTable& t, int row, TLCALang lang, const QString& categ,
                   const QString& categID);

  std::vector<std::unique_ptr<TLCAIndicator>> Findicators;
  std::unique_ptr<TTranslater> FDico;
  QString FPathLCA, FPathPredim;
  TLCAFormatSettings FformatSettings;
  TPredimParams FpredimParams;
  QString FUserPath;
  TLCADataVersion FDataVersion = datKBOB2011;
  TLCADataBase FDatabase = dbKBOB;
  TIndPositions FIndPos{{0, 0, 0, 0}};
  TLCANorm FNorm = cnMinergieEco;
  TLCAPrefs FPrefs;
  QStringList FMessages;
  bool FConnected = false;
  bool FDictionaryMissing = false;
  bool FUserTransportsUnreadable = false;
  // The user's own transport legs as SaveUserTransportsToXML writes them (valid when FOwnTransportsHeld),
  // and whether the table was given legs before they were read.
  QString FOwnTransports;
  bool FOwnTransportsHeld = false;
  bool FUserTransportsGiven = false;
  QByteArray FKeyText;
  // The program's work types and premises as the predim folder's files gave them (valid when
  // FShippedPredimHeld).
  TMemTable mtShippedWorks, mtShippedPremises;
  bool FShippedPredimHeld = false;
  // uqid look-up per table: physical row of the first row of each key, rebuilt when the table changes.
  // rowOfGuid holds the keys that are the braced upper-case text of a GUID, by that GUID.
  struct TUqidIndex {
    const TMemTable* table = nullptr;
    quint64 stamp = ~quint64(0);
    int rows = -1;
    QHash<QString, int> rowOf;
    QHash<TGUID, int> rowOfGuid;
  };
  std::vector<TUqidIndex> FUqidIndexes;
  TUqidIndex& uqidIndex(TMemTable& table);

  // The data sets that GetInfos has read, per table and object type, valid as long as the table, the
  // data version, the columns of the current indicators and the conversion table stay as they were.
  struct TDataSetCache {
    const TMemTable* table = nullptr;
    TLCAObjectType obj{};
    quint64 stamp = ~quint64(0);
    TLCADataVersion dataVersion{};
    const TMemTable* convert = nullptr;
    quint64 convertStamp = ~quint64(0);
    std::array<QString, LCAIndPosLast - LCAIndPosFirst + 1> columns;
    std::array<bool, LCAIndPosLast - LCAIndPosFirst + 1> hasIndicator{};
    struct TEntry {
      QString guidText;
      TIMat imat;
    };
    std::unordered_map<int, TEntry> rows;
  };
  std::vector<TDataSetCache> FDataSetCaches;
  const TDataSetCache::TEntry& cachedDataSet(TMemTable& table, int row, TLCAObjectType obj);

  // The transport steps of a transports table by material (the uqid text in "id_mat"), in the table's
  // order, rebuilt when the table changes.
  struct TTransportStepRow {
    int no = 0, distance = 0;
    double loss = 0;  // fraction
    TGUID vehicle;
  };
  struct TTransportIndex {
    const TMemTable* table = nullptr;
    quint64 stamp = ~quint64(0);
    QString sortFields;
    QHash<QString, std::vector<TTransportStepRow>> stepsOf;
  };
  std::vector<TTransportIndex> FTransportIndexes;
  const std::vector<TTransportStepRow>* transportSteps(TMemTable& table, const QString& materialGuidText);
  // GetInfos without the data sets remembered by an open TLCADataSetScope.
  bool readInfos(const TGUID& guid, TLCAObjectType obj, TIMat& imat, TLCATransportType useTransport);
};

// While one is open on a thread, the data sets that this thread looks up through TdmLCA::GetInfos and
// GetCategoryID are read once and then handed over as they were read, until the outermost scope closes: a
// building's calculation asks for the same few data sets for every layer of every element. The LCA data
// must not change while a scope is open; a scope opened inside another adds nothing.
class TLCADataSetScope {
 public:
  TLCADataSetScope();
  ~TLCADataSetScope();
  TLCADataSetScope(const TLCADataSetScope&) = delete;
  TLCADataSetScope& operator=(const TLCADataSetScope&) = delete;

 private:
  bool FOwner = false;
};

// The program's module (nullptr before start-up created it). Registering makes it the source of the
// conversion rules (LCAGlobalData) and of the current indicators (LCACurrentIndicators); registering does
// not pass ownership. Returns the module registered before.
TdmLCA* dmLCA();
TdmLCA* SetDmLCA(TdmLCA* module);

// The translated unit text of a reference unit in a language (0..3); empty for kgkm, a, km.
QString LCARefUnitText(TLCARef ref, TLCALang lang);
