/*
 * Loads the LCA data of a project into in-memory tables and answers questions about its
 * indicators, units and texts. Init reads the dictionary, the basic tables and the preferences;
 * Connect then picks data version and database for the norm, builds the indicator list and hands
 * over to one of three loaders. That order matters, because the loaders create their impact
 * columns from the indicator list. Failures are collected as messages, and both Init and Connect
 * start a new list of them. Both hold one process-wide mutex while they replace the tables and
 * indicators. One module at a time is registered as the global one.
 */
#include "udmLCA.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <exception>

#include "uDicoText.h"
#include "uLCAArith.h"
#include "uLCAFiles.h"
#include "uLCAUtils.h"
#include "uMatDBLCA.h"
#include "uMemTableCsv.h"
#include "uTranslater.h"

namespace {

// The registered module, null when there is none. It is not owned here: SetDmLCA swaps the pointer
// and deletes nothing.
TdmLCA* gModule = nullptr;

// Every module of the process locks the same one.
std::recursive_mutex& sharedMutex() {
  // Recursive, so that a thread already holding the lock can enter another locking method without
  // blocking itself.
  static std::recursive_mutex m;
  return m;
}

TLCALifespanRules& rulesStore() {
  // Built on first use, so that code running during static initialisation can already read or set
  // the rules.
  static TLCALifespanRules rules;
  return rules;
}

// Indicator identifiers per database, in the order of the indicator list.
QStringList indicatorIds(TLCADataBase db, TLCANorm norm, const TLCACalcOptions& opts) {
  // The order of each list is part of the contract: defaultPositions and the stored indicator
  // choice refer to entries by their index from 0. For KBOB the kwh variant swaps 681 and 682 for
  // 781 and 782 at the same places, so the indexes stay valid. Under cnFreeCh the data version
  // decides on the swap, under the other norms the calculation version.
  switch (db) {
    case dbKBOB: {
      const bool kwh =
          (norm != cnFreeCh && (opts.calcVersion == verMECO2021 || opts.calcVersion == verMECO2023)) ||
          (norm == cnFreeCh && opts.dataVersion >= datKBOB2016);
      return {"680", kwh ? "781" : "681", kwh ? "782" : "682", "683", "783"};
    }
    case dbOkobauDat:
      return {"99990", "99991", "99992", "99993", "99994", "99995", "99996",
              "99997", "99998", "99988", "99989", "99987", "99986"};
    case dbLux:
      return {"99991", "99994", "99995", "99996", "99992", "99993", "99988", "99989", "99987", "99986"};
  }
  return {};
}

// Indexes into the list of indicatorIds, one for each displayed position. For KBOB the first
// position is index 2, which is 782 or 682. Under cnLux the ÖKOBAUDAT indexes 9 to 12 and the
// dbLux indexes 6 to 9 name the same four identifiers, 99988, 99989, 99987 and 99986, so a change
// to either list must be matched here.
TIndPositions defaultPositions(TLCADataBase db, TLCANorm norm) {
  switch (db) {
    case dbKBOB:
      return TIndPositions{{2, 1, 3, 0}};
    case dbOkobauDat:
      return norm == cnLux ? TIndPositions{{9, 10, 11, 12}} : TIndPositions{{1, 0, 2, 3}};
    case dbLux:
      return TIndPositions{{6, 7, 8, 9}};
  }
  return TIndPositions{{0, 0, 0, 0}};
}

// A weighted sum of five impacts, each divided by its reference value. The weights add up to 1, so
// impacts that all equal their references give 1000; a gwp of 11209 alone gives 540.
double CalcIenv(double gwp, double odp, double pocp, double ap, double ep) {
  return (0.54 * gwp / 11209 + 0.09 * odp / 0.0146 + 0.12 * pocp / 60 + 0.09 * ap / 51 + 0.16 * ep / 0.75) *
         1000;
}

// For example, an ienv of 100 and an iprim of 200 give (1000 + 200) × 0.5 = 600.
double CalcIeco(double ienv, double iprim) {
  return (10 * ienv + iprim) * 0.5;
}

// A float of the current row by name; raises when the table lacks the column.
double num(TMemTable& t, const QString& name) {
  return t.field(name).asFloat();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

void SetLCALifespanRules(const TLCALifespanRules& rules) {
  rulesStore() = rules;
}

const TLCALifespanRules& LCALifespanRules() {
  return rulesStore();
}

TdmLCA* dmLCA() {
  return gModule;
}

namespace {

// The indicator names the materials database asks for, answered by the registered module.
class TMatDBLCAFromModule : public TMatDBLCAServices {
 public:
  // Looks the module up at each call, so the answer follows a change of module and is empty when
  // none is registered.
  QString GetIndicatorName(TIndPos aPos) const override {
    return gModule ? gModule->GetIndicatorName(aPos) : QString();
  }
};

}  // namespace

// Registers the module with the global data, the materials database and the source of current
// indicators, or withdraws all three when given null. The former module is returned, not deleted,
// so a caller can put it back later. The services object is static because the materials database
// keeps being served by it after this call returns.
TdmLCA* SetDmLCA(TdmLCA* module) {
  static TMatDBLCAFromModule matdbServices;
  TdmLCA* old = gModule;
  gModule = module;
  SetLCAGlobalData(module);
  SetMatDBLCAServices(module ? &matdbServices : nullptr);
  if (module)
    SetLCACurrentIndicatorsSource([] { return gModule ? gModule->currentIndicators() : TLCAIndicators(); });
  else
    SetLCACurrentIndicatorsSource(nullptr);
  return old;
}

// ---------------------------------------------------------------------------------------------------------

TdmLCA::TdmLCA() {
  DefineLCATable(kbmDico, TLCATableKind::Dico);
  DefineLCATable(mtIndicators, TLCATableKind::Indicators);
  DefineLCATable(mtConvert, TLCATableKind::Convert);
  DefineLCATable(mtMaterials, TLCATableKind::Materials);
  DefineLCATable(mtUData, TLCATableKind::UData);
  DefineLCATable(mtTechnical, TLCATableKind::Technical);
  DefineLCATable(mtEnergy, TLCATableKind::Energy);
  DefineLCATable(mtVehicle, TLCATableKind::Vehicle);
  DefineLCATable(mtComponents, TLCATableKind::Components);
  DefineLCATable(mtCateg, TLCATableKind::Categ);
  DefineLCATable(mtTransports, TLCATableKind::Transports);
  // The user's legs have the same columns as the shipped ones, because LoadKBOBData may read
  // transports.dat into either table.
  DefineLCATable(mtUTransports, TLCATableKind::Transports);
  DefineLCATable(mtOko, TLCATableKind::Oko);
  DefineLCATable(mtLux, TLCATableKind::Lux);
  DefineLCATable(mtUVEK, TLCATableKind::UVEK);
  DefineLCATable(mtOuvrages, TLCATableKind::Ouvrages);
  DefineLCATable(mtPremises, TLCATableKind::Premises);
  DefineLCATable(mtMeteo, TLCATableKind::Meteo);
  DefineLCATable(mtLocal, TLCATableKind::Local);
  DefineLCATable(mtLocalEquip, TLCATableKind::LocalEquip);
  DefineLCATable(mtShippedWorks, TLCATableKind::Ouvrages);
  DefineLCATable(mtShippedPremises, TLCATableKind::Premises);
  // Blank indicators stand in until Connect, so that GetIndicator has an entry to return instead
  // of null.
  for (int k = 0; k < LCAIndCount; ++k) Findicators.push_back(std::make_unique<TLCAIndicator>());
  FDico = std::make_unique<TTranslater>(&kbmDico, 0);
  FUserPath.clear();
}

TdmLCA::~TdmLCA() {
  // Only the registered module withdraws itself; the end of another instance leaves the
  // registration alone. The next check covers a module that was set as global data without going
  // through SetDmLCA.
  if (gModule == this) SetDmLCA(nullptr);
  if (LCAGlobalData() == this) SetLCAGlobalData(nullptr);
}

std::recursive_mutex& TdmLCA::lcaMutex() {
  return sharedMutex();
}

void TdmLCA::addMessage(const QString& message) {
  // Empty texts are dropped, so callers can pass on an error text without testing it first.
  if (!message.isEmpty()) FMessages << message;
}

QByteArray TdmLCA::keyText() const {
  // A key set on this module goes before the general one. The loaders treat an empty result as a
  // missing key and report it instead of reading the file.
  return FKeyText.isEmpty() ? LCADataKeyText() : FKeyText;
}

// Reports a failure as a message and returns false, so callers decide whether the table is
// essential: Init goes on without it, while Connect stops at a missing indicator table.
bool TdmLCA::LoadDataTable(const QString& fileName, TMemTable& table, bool emptyFirst, bool rebuildColumns) {
  QString error;
  const QByteArray key = keyText();
  if (key.isEmpty()) {
    addMessage(LCAFileReadMessage(fileName, LCADataKeyMissingReason()));
    return false;
  }
  if (!LoadLCADataTable(fileName, table, emptyFirst, rebuildColumns, &error, key)) {
    addMessage(error);
    return false;
  }
  return true;
}

// The returned table stays owned by the module. Other object types give null, so the result must
// be tested before use.
TMemTable* TdmLCA::GetKBM(TLCAObjectType obj) {
  switch (obj) {
    case LCAmat:
      return &mtMaterials;
    case LCAequip:
      return &mtTechnical;
    case LCAenergy:
      return &mtEnergy;
    case LCATransport:
      return &mtVehicle;
    case LCAcomp:
      return &mtComponents;
    default:
      return nullptr;
  }
}

// Brings the module to its starting state for the given paths. The paths are set before anything
// is loaded, since the dictionary and tables are looked up under them. Unreadable files leave
// messages but do not stop the rest, so the caller should read the messages before Connect clears
// them.
void TdmLCA::Init(const QString& aPathLCA, const QString& aPathPredim) {
  std::lock_guard<std::recursive_mutex> lock(lcaMutex());
  FMessages.clear();
  FPathLCA = aPathLCA;
  FPathPredim = aPathPredim;
  FShippedPredimHeld = false;
  // Replacing the list destroys the old indicators, so pointers obtained earlier from GetIndicator
  // must not be kept across Init or Connect.
  Findicators.clear();
  for (int k = 0; k < LCAIndCount; ++k) Findicators.push_back(std::make_unique<TLCAIndicator>());
  FDico->Langsdef() = QStringList{QStringLiteral("fr=Français"), QStringLiteral("ger=German"),
                                  QStringLiteral("eng=English"), QStringLiteral("it=Italiano")};
  QString message;
  // Checked before loading, so that an absent dictionary shows in this flag, while one that exists
  // but cannot be read gives a message.
  FDictionaryMissing = !QFile::exists(FPathLCA + LCADictionaryFileName());
  if (!LoadLCADico(FPathLCA, kbmDico, &message) && !FDictionaryMissing) addMessage(message);
  LoadDataTable(FPathLCA + "kbob_convert.dat", mtConvert, true, false);
  LoadDataTable(FPathLCA + "indicators.dat", mtIndicators, true, false);
  LoadPredimFromInitFiles();
  // No norm or station chosen yet; the form factor 1, as a pre-dimensioning text without one reads.
  FpredimParams = TPredimParams{0, 0, 1};
  FPrefs = DefaultLCAPrefs();
}

// Runs in stages that each need the one before: data version and database, indicator table,
// indicator list, then the data tables. The first failure clears ok and the later loading stages
// are skipped, but the language is set in any case. The result is kept in FConnected, which is
// false from the start so that an early exit by exception does not leave an old true.
bool TdmLCA::Connect(const QString& path, TLCANorm calcNorm, const TLCACalcOptions& calcOpts,
                     const QString& userPath, TLCALang lang) {
  std::lock_guard<std::recursive_mutex> lock(lcaMutex());
  FMessages.clear();
  FConnected = false;
  FUserPath = userPath;
  const int effective = GetEffectiveDataVersion(calcNorm, calcOpts);
  bool ok = true;
  // The version is checked as an int before the cast, because a number outside the enumeration
  // must not reach the folder and database lookups. In that case FDataVersion and FDatabase keep
  // their former values and nothing is loaded from them.
  if (effective < 0 || effective >= LCADataVersionCount) {
    const QString norm = GetCalcNormName(calcNorm);
    addMessage(
        translated("LCANoDataVersionForNorm",
                   "Aucune version des données ACV ne convient à la norme de calcul %1 et à ses options.")
            .arg(norm.isEmpty() ? QString::number(int(calcNorm)) : norm));
    ok = false;
  } else {
    FDataVersion = static_cast<TLCADataVersion>(effective);
    FDatabase = GetDataVersionDatabase(FDataVersion);
  }
  FNorm = calcNorm;
  // Read again from the path of this connection, as Init filled the table from its own path.
  // SetupIndicators searches it right afterwards.
  if (ok) ok = LoadDataTable(path + "indicators.dat", mtIndicators, true, false);
  if (ok) {
    // Every indicator of the connection needs its row and its column in the indicator table: the data
    // tables get one impact column per indicator.
    const QStringList lacking = SetupIndicators(calcNorm, calcOpts);
    if (!lacking.isEmpty()) {
      addMessage(translated("LCAIndicatorMissing", "La table des indicateurs \"%1\" n'a pas l'indicateur %2.")
                     .arg(path + "indicators.dat", lacking.join(QStringLiteral(", "))));
      ok = false;
    }
  }
  if (ok) {
    // The tables are those of the data version the connection computes with, so that the data version
    // reported and the figures loaded always agree.
    TLCACalcOptions files = calcOpts;
    // The caller may have asked for another data version than the effective one; LoadKBOBData
    // chooses its folder by this field.
    files.dataVersion = FDataVersion;
    switch (FDatabase) {
      case dbKBOB:
        // Like the other loaders, a table that cannot be taken ends the connection with a message.
        try {
          ok = LoadKBOBData(path, calcNorm, userPath, files);
        } catch (const std::exception& e) {
          addMessage(
              translated("LCAKBOBNotLoaded", "Les données KBOB de \"%1\" n'ont pas pu être chargées : %2")
                  .arg(path + KBOBFolderName(FDataVersion), QString::fromUtf8(e.what())));
          ok = false;
        }
        break;
      case dbOkobauDat:
        ok = LoadOkoData(path + "Oko/", FDataVersion);
        break;
      case dbLux:
        ok = LoadLuxData(path + "Lux/", FDataVersion);
        break;
    }
  }
  SetDicoLang(lang);
  FConnected = ok;
  return ok;
}

// Rebuilds the indicator list for the current database and then the displayed positions. It needs
// FDatabase and a loaded mtIndicators. The returned identifiers are those without a usable row or
// column; Connect refuses to load data while there are any.
QStringList TdmLCA::SetupIndicators(TLCANorm calcNorm, const TLCACalcOptions& calcOpts) {
  const QStringList ids = indicatorIds(FDatabase, calcNorm, calcOpts);
  QStringList lacking;
  Findicators.clear();
  const int fId = mtIndicators.fieldIndex("id");
  for (const QString& id : ids) {
    auto ind = std::make_unique<TLCAIndicator>();
    int row = -1;
    // The first row with the identifier wins. Without an id column the loop does not run, so row
    // stays -1 and the identifier is reported as lacking.
    for (int r = 0; fId >= 0 && r < mtIndicators.totalRecordCount(); ++r)
      if (mtIndicators.rawValue(r, fId).toString() == id) {
        row = r;
        break;
      }
    if (row >= 0) {
      const auto text = [&](const char* name) {
        const int f = mtIndicators.fieldIndex(QString::fromLatin1(name));
        // An absent column reads as an empty text, so an older or smaller indicator table does not
        // raise an error here.
        return f < 0 ? QString() : mtIndicators.rawValue(row, f).toString();
      };
      ind->id = text("id");
      ind->dbcolumn = text("dbcolumn");
      ind->abr = text("abr");
      ind->classe = text("class");
      ind->desc = text("desc");
      ind->short_fr = text("short_fr");
      ind->short_de = text("short_de");
      ind->short_eng = text("short_eng");
      ind->short_it = text("short_it");
      ind->name_fr = text("name_fr");
      ind->name_de = text("name_de");
      ind->name_eng = text("name_eng");
      ind->name_it = text("name_it");
      ind->fullname = text("fullname");
      ind->unity = text("unity");
      const int fd = mtIndicators.fieldIndex("digits");
      ind->digits = fd < 0 ? 0 : mtIndicators.rawValue(row, fd).toInt();
    }
    // One test covers both cases: with no row found, dbcolumn was never filled and is still empty.
    if (ind->dbcolumn.trimmed().isEmpty()) lacking << id;
    // Added even when it is lacking, so that the index in the list stays the index in ids.
    Findicators.push_back(std::move(ind));
  }

  const TIndPositions defaults = defaultPositions(FDatabase, calcNorm);
  const QStringList parts = calcOpts.indStr.split(u',');
  // The stored choice counts only with exactly one entry per position; otherwise all defaults
  // apply. Within it, an entry that is not a whole number falls back alone: for KBOB, "2,1,x,0"
  // becomes 2, 1, 3, 0. A number beyond the list is accepted here and leads to the first indicator
  // in GetIndicator.
  if (!calcOpts.indStr.isEmpty() && parts.size() == LCAIndCount) {
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
      bool isInt = false;
      const int v = parts[k - 1].trimmed().toInt(&isInt);
      FIndPos[k] = isInt ? v : defaults[k];
    }
  } else {
    FIndPos = defaults;
  }
  return lacking;
}

QStringList TdmLCA::indicatorColumns() const {
  QStringList cols;
  for (const auto& ind : Findicators) cols << ind->dbcolumn;
  // Indicators that share a database column must not add it to a table twice.
  cols.removeDuplicates();
  return cols;
}

// Creates the impact columns, reads the tables of the data version, merges the additional data
// sets into the materials and then loads the transport legs. The result tells only whether the
// KBOB tables were read: after a failure there the remaining steps still run, and a problem with
// the transports gives a message only.
bool TdmLCA::LoadKBOBData(const QString& path, TLCANorm calcNorm, const QString& userPath,
                          const TLCACalcOptions& calcOpts) {
  Q_UNUSED(calcNorm);
  const QStringList cols = indicatorColumns();
  // Energy carriers have a single value per indicator, hence the column without a suffix. The
  // other tables split it: a dbcolumn "x" gives them "x_tot" and further parts.
  AddLCAImpactColumns(mtEnergy, cols, {QString()});
  for (TMemTable* t : {&mtMaterials, &mtUData, &mtTechnical, &mtComponents})
    AddLCAImpactColumns(*t, cols, {"_tot", "_manuf", "_elim"});
  AddLCAImpactColumns(mtVehicle, cols, {"_tot", "_exploit", "_vehicle", "_infra"});

  const QByteArray key = keyText();
  QStringList messages;
  bool ok = false;
  if (key.isEmpty()) {
    addMessage(LCAFileReadMessage(path + KBOBFolderName(calcOpts.dataVersion), LCADataKeyMissingReason()));
  } else {
    ok = LoadKBOBTables(
        path, calcOpts.dataVersion,
        {&mtMaterials, &mtUData, &mtEnergy, &mtTechnical, &mtVehicle, &mtCateg, &mtComponents, &mtUVEK},
        messages, key);
  }
  for (const QString& m : messages) addMessage(m);

  mtCateg.sortOn("order");
  mtMaterials.sortOn("kbob_id");

  // Additional data sets replace the materials of the same uqid or join them.
  const int fUqid = mtUData.fieldIndex("uqid");
  for (int r = 0; fUqid >= 0 && r < mtUData.totalRecordCount(); ++r) {
    const QString uqid = mtUData.rawValue(r, fUqid).toString();
    if (mtMaterials.locate("uqid", uqid))
      mtMaterials.edit();
    else
      mtMaterials.append();
    for (int f = 0; f < mtUData.fieldCount(); ++f) {
      // Fields are matched by name because the two tables may differ in their columns. A field
      // that the materials lack is skipped.
      const int df = mtMaterials.fieldIndex(mtUData.fieldDefs()[std::size_t(f)].name);
      if (df >= 0) mtMaterials.setValue(df, mtUData.rawValue(r, f));
    }
    mtMaterials.post();
  }
  mtMaterials.first();

  mtTransports.emptyTable();
  if (QFile::exists(path + "transports.dat")) {
    QString error;
    if (!LoadPlainLCATable(path + "transports.dat", mtTransports, &error)) addMessage(error);
  }

  // The user's own legs are read once. The table keeps what it holds (the current project's legs, however
  // few) and takes the user's legs only when nothing was put in it before.
  if (FOwnTransportsHeld) return ok;
  // The user's table serves below as working space for reading the user's own legs. Unless it is
  // empty and nothing was given, its content is first saved as text and put back afterwards.
  const bool fill = !FUserTransportsGiven && mtUTransports.totalRecordCount() == 0;
  const QString held = fill ? QString() : SaveUserTransportsToStr();
  mtUTransports.emptyTable();
  if (userPath.isEmpty() || !QFile::exists(userPath + "transportsUser.dat") || !LoadUserTransports()) {
    // Clears what a failed read may have left, before the shipped legs are taken as the user's
    // own.
    mtUTransports.emptyTable();
    if (QFile::exists(path + "transports.dat")) {
      QString error;
      if (!LoadPlainLCATable(path + "transports.dat", mtUTransports, &error)) addMessage(error);
    }
  }
  // Taken while the table holds the user's own legs, before the saved content returns to it.
  FOwnTransports = SaveUserTransportsToStr();
  FOwnTransportsHeld = true;
  if (!fill) {
    // The flag is carried around the restore, so that putting the old legs back does not count as
    // the user giving new ones.
    const bool given = FUserTransportsGiven;
    RestoreUserTransportsFromStr(held);
    FUserTransportsGiven = given;
  }
  return ok;
}

// Reads one table, computes the derived indicators in each of its rows and deals the rows out to
// materials, energy carriers and vehicles by category. Technical equipment is emptied but receives
// no rows. Exceptions from the conversion are caught here and become a message and false, so
// Connect needs no handler of its own for this loader.
bool TdmLCA::LoadOkoData(const QString& path, TLCADataVersion dataVersion) {
  try {
    const QStringList cols = indicatorColumns();
    for (TMemTable* t : {&mtMaterials, &mtEnergy, &mtVehicle, &mtTechnical}) {
      AddLCAImpactColumns(*t, cols, {"_manuf", "_elim", "_tot"});
      t->setFiltered(false);
      t->emptyTable();
    }
    QString error;
    if (!LoadCategoriesXML(path + "okoCateg.xml", mtCateg, &error)) {
      addMessage(error);
      return false;
    }

    mtOko.setFiltered(false);
    mtOko.emptyTable();
    const QString x = DataVersionFolderSuffix(dataVersion);
    // Without the main table there is nothing to compute with; the table of new entries is optional.
    if (!LoadDataTable(path + "okobaudat" + x + ".dat", mtOko, true, true)) return false;
    LoadDataTable(path + "okobaunew" + x + ".dat", mtOko, false, false);

    // Field positions, looked up once.
    const auto need = [](TMemTable& t, const QString& name) {
      // A missing column throws before the first row is converted, instead of failing halfway
      // through the table.
      const int f = t.fieldIndex(name);
      if (f < 0) throw EMemTableError(QStringLiteral("Field '%1' not found").arg(name));
      return f;
    };
    // The derived values are computed for all three phases, but only _manuf and _elim are later
    // copied to the target tables.
    const QStringList phases = {"_manuf", "_elim", "_recycl"};
    struct PhaseFields {
      int gwp, odp, pocp, ap, ep, penrt, ienv, iprim, ieco, ieco12;
    };
    std::vector<PhaseFields> pf;
    for (const QString& s : phases)
      pf.push_back({need(mtOko, "gwp" + s), need(mtOko, "odp" + s), need(mtOko, "pocp" + s),
                    need(mtOko, "ap" + s), need(mtOko, "ep" + s), need(mtOko, "penrt" + s),
                    need(mtOko, "Ienv" + s), need(mtOko, "Iprim" + s), need(mtOko, "Ieco" + s),
                    need(mtOko, "Ieco12" + s)});
    std::vector<std::pair<int, int>> impactFields;  // mtOko column of c_manuf, c_elim per indicator
    for (const auto& ind : Findicators)
      impactFields.emplace_back(need(mtOko, ind->dbcolumn + "_manuf"), need(mtOko, ind->dbcolumn + "_elim"));
    const int fId = need(mtOko, "id"), fName = need(mtOko, "name"), fRef = need(mtOko, "ref"),
              fDensity = need(mtOko, "density"), fSurf = need(mtOko, "surfDensity"), fC1 = need(mtOko, "c1"),
              fC2 = need(mtOko, "c2"), fC3 = need(mtOko, "c3");

    for (TMemTable* t : {&mtMaterials, &mtEnergy, &mtVehicle}) t->disableControls();
    // Switches the controls on again on every way out, including an exception, since
    // disableControls must be matched by enableControls.
    struct Enable {
      ~Enable() {
        for (TMemTable* t : tables) t->enableControls();
      }
      std::vector<TMemTable*> tables;
    } enable{{&mtMaterials, &mtEnergy, &mtVehicle}};

    const auto f = [&](int field) { return mtOko.value(field).toDouble(); };
    for (mtOko.first(); !mtOko.eof(); mtOko.next()) {
      mtOko.edit();
      for (const PhaseFields& p : pf) {
        const double ienv = CalcIenv(f(p.gwp), f(p.odp), f(p.pocp), f(p.ap), f(p.ep));
        // Dividing by 3.6 turns MJ into kWh: 36 becomes 10.
        const double iprim = f(p.penrt) / 3.6;
        mtOko.setValue(p.ienv, ienv);
        mtOko.setValue(p.iprim, iprim);
        mtOko.setValue(p.ieco, CalcIeco(ienv, iprim));
        mtOko.setValue(p.ieco12, 0.0);
      }
      // Posted before the row is copied below, so that an indicator whose column is a derived one
      // gets the new value.
      mtOko.post();

      bool isInt = false;
      // An empty or non-numeric c1 becomes -1 and goes to the materials, so unclassified entries
      // are not lost. Of the numbered categories, 1 to 7 and 14 are materials, while 8 and 9 are
      // split by c2: "8.6" and "9.2" are energy, "9.3" and "9.4" vehicles, "8.1" a material.
      const int c1 = mtOko.value(fC1).toString().trimmed().toInt(&isInt);
      const int cat1 = isInt ? c1 : -1;
      const QString c2 = mtOko.value(fC2).toString();
      TMemTable* target = nullptr;
      if (cat1 == -1 || (cat1 >= 1 && cat1 <= 7) || cat1 == 14) {
        target = &mtMaterials;
      } else if (cat1 == 8) {
        if (c2.compare("8.6", Qt::CaseInsensitive) == 0)
          target = &mtEnergy;
        else if (c2.compare("8.7", Qt::CaseInsensitive) == 0)
          target = nullptr;
        else
          target = &mtMaterials;
      } else if (cat1 == 9) {
        if (c2.compare("9.2", Qt::CaseInsensitive) == 0)
          target = &mtEnergy;
        else if (c2.compare("9.3", Qt::CaseInsensitive) == 0 || c2.compare("9.4", Qt::CaseInsensitive) == 0)
          target = &mtVehicle;
        else if (c2.compare("9.0", Qt::CaseInsensitive) == 0)
          target = &mtMaterials;
      }
      // Rows such as "8.7", "9.1" or category 10 stay in mtOko only.
      if (!target) continue;

      TMemTable& t = *target;
      t.append();
      t.setValue("uqid", mtOko.value(fId));
      const QVariant name = mtOko.value(fName);
      for (const char* n : {"name_fr", "name_de", "name_eng", "name_it"})
        t.setValue(QString::fromLatin1(n), name);
      // Energy carriers are listed and named by their short names: they take the one name there is.
      if (target == &mtEnergy)
        for (const char* n : {"short_fr", "short_de", "short_eng", "short_it"})
          t.setValue(QString::fromLatin1(n), name);
      t.setValue("ref", mtOko.value(fRef));
      t.setValue("density", mtOko.value(fDensity));
      t.setValue("areaDensity", mtOko.value(fSurf));
      const QString c3 = mtOko.value(fC3).toString();
      const QString c1Text = mtOko.value(fC1).toString();
      // The most specific level that is filled wins: c1 "8", c2 "8.6" and an empty c3 give "8.6".
      // The energy categories are found below by this same value.
      t.setValue("category", !c3.isEmpty() ? c3 : !c2.isEmpty() ? c2 : c1Text);
      for (std::size_t k = 0; k < Findicators.size(); ++k) {
        const QString& c = Findicators[k]->dbcolumn;
        const double m = f(impactFields[k].first), e = f(impactFields[k].second);
        t.setValue(c + "_manuf", m);
        t.setValue(c + "_elim", e);
        t.setValue(c + "_tot", m + e);
      }
      t.post();
    }
    // The category tree knows no kinds of data sets: the categories that hold energy carriers are the
    // energy categories, by which the carriers are listed.
    QSet<QString> energyCategories;
    const int fEnergyCategory = mtEnergy.fieldIndex("category");
    for (int r = 0; fEnergyCategory >= 0 && r < mtEnergy.totalRecordCount(); ++r)
      energyCategories.insert(mtEnergy.rawValue(r, fEnergyCategory).toString());
    const bool categFiltered = mtCateg.filtered();
    // The loop goes by record number, so a filter would hide categories from it. The former filter
    // state is restored afterwards.
    mtCateg.setFiltered(false);
    for (int r = 0; r < mtCateg.recordCount(); ++r) {
      mtCateg.setRecNo(r);
      if (!energyCategories.contains(mtCateg.field("id").asString())) continue;
      mtCateg.edit();
      mtCateg.setValue("type", QStringLiteral("energy"));
      mtCateg.post();
    }
    mtCateg.setFiltered(categFiltered);
    for (TMemTable* t : {&mtMaterials, &mtEnergy, &mtVehicle, &mtTechnical, &mtCateg}) t->first();
    return true;
  } catch (const std::exception& e) {
    // Drops a row that was being edited when the error came, so that these tables are not left in
    // the middle of an edit.
    for (TMemTable* t : {&mtOko, &mtMaterials, &mtEnergy, &mtVehicle})
      if (t->state() != TDataSetState::Browse && t->isActive()) t->cancel();
    addMessage(translated("LCAOkoNotConverted", "Les données ÖKOBAUDAT n'ont pas pu être converties : %1")
                   .arg(QString::fromUtf8(e.what())));
    return false;
  }
}

// Turns each row of the Luxembourg table into one material, with its values divided by a factor
// that depends on the reference unit. Connect passes the Lux folder, and the category tree is
// taken from the Oko folder beside it. Exceptions become a message and false, as in LoadOkoData.
bool TdmLCA::LoadLuxData(const QString& path, TLCADataVersion dataVersion) {
  try {
    mtMaterials.setFiltered(false);
    mtMaterials.emptyTable();
    AddLCAImpactColumns(mtMaterials, indicatorColumns(), {"_manuf", "_elim", "_tot"});
    QString error;
    if (!LoadCategoriesXML(QDir::cleanPath(path + "../Oko/okoCateg.xml"), mtCateg, &error)) {
      addMessage(error);
      return false;
    }

    mtLux.setFiltered(false);
    mtLux.emptyTable();
    if (!LoadDataTable(path + "lux" + DataVersionFolderSuffix(dataVersion) + ".dat", mtLux, true, true))
      return false;

    mtMaterials.disableControls();
    struct Enable {
      TMemTable* t;
      ~Enable() { t->enableControls(); }
    } enable{&mtMaterials};

    for (mtLux.first(); !mtLux.eof(); mtLux.next()) {
      mtLux.edit();
      // Figures delivered in the file are kept; only a 0 is replaced by a computed value. Ieco
      // must come last, since it is built from Ienv and Iprim.
      if (num(mtLux, "Ienv") == 0)
        mtLux.field("Ienv").setAsFloat(CalcIenv(num(mtLux, "gwp"), num(mtLux, "odp"), num(mtLux, "pocp"),
                                                num(mtLux, "ap"), num(mtLux, "ep")));
      if (num(mtLux, "Iprim") == 0) mtLux.field("Iprim").setAsFloat(num(mtLux, "penrt") / 3.6);
      if (num(mtLux, "Ieco") == 0)
        mtLux.field("Ieco").setAsFloat(CalcIeco(num(mtLux, "Ienv"), num(mtLux, "Iprim")));
      mtLux.field("Ieco12").setAsFloat(0);
      mtLux.post();

      mtMaterials.append();
      mtMaterials.setValue("uqid", mtLux.value("id"));
      const QVariant name = mtLux.value("name");
      for (const char* n : {"name_fr", "name_de", "name_eng", "name_it"})
        mtMaterials.setValue(QString::fromLatin1(n), name);
      mtMaterials.setValue("ref", 0);
      const QString c1 = mtLux.value("c1").toString(), c2 = mtLux.value("c2").toString(),
                    c3 = mtLux.value("c3").toString();
      mtMaterials.setValue("category", !c3.isEmpty() ? c3 : !c2.isEmpty() ? c2 : c1);
      const QString unitRef = mtLux.field("unitRef").asString();
      // The divisor brings the value of the declared unit to 1 kg. For "m3" with a unit value of 1
      // and a density of 2000, a figure of 400 becomes 400 / 2000 = 0.2. "qm" uses the surface
      // density in the same way, whereas "m2" keeps the figure and marks the row with ref 1. An
      // unknown unit leaves the figure unchanged.
      double d = 1;
      if (unitRef.compare("kg", Qt::CaseInsensitive) == 0) {
        d = num(mtLux, "unitVal");
      } else if (unitRef.compare("m3", Qt::CaseInsensitive) == 0) {
        d = num(mtLux, "unitVal") * num(mtLux, "density");
      } else if (unitRef.compare("qm", Qt::CaseInsensitive) == 0) {
        d = num(mtLux, "unitVal") * num(mtLux, "surfaceDensity");
      } else if (unitRef.compare("m2", Qt::CaseInsensitive) == 0) {
        d = 1;
        mtMaterials.setValue("ref", 1);
      }
      for (const auto& ind : Findicators) {
        const QString& c = ind->dbcolumn;
        // A divisor of 0 (a unit value or density missing) would make every value infinite: such a row
        // keeps zeros instead.
        const double v = d != 0 ? num(mtLux, c) / d : 0.0;
        mtMaterials.setValue(c + "_manuf", v);
        // The table gives one figure per indicator, so it is booked wholly under _manuf and the
        // total equals it.
        mtMaterials.setValue(c + "_elim", 0.0);
        mtMaterials.setValue(c + "_tot", v);
      }
      mtMaterials.post();
    }
    mtMaterials.first();
    return true;
  } catch (const std::exception& e) {
    for (TMemTable* t : {&mtLux, &mtMaterials})
      if (t->state() != TDataSetState::Browse && t->isActive()) t->cancel();
    addMessage(
        translated("LCALuxNotConverted", "Les données ACV luxembourgeoises n'ont pas pu être converties : %1")
            .arg(QString::fromUtf8(e.what())));
    return false;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Indicators

TLCAIndicators TdmLCA::currentIndicators() const {
  // The list follows the displayed positions, not the order of the database. Its pointers belong
  // to the module and end with the next Init or Connect.
  TLCAIndicators list;
  for (TIndPos p = LCAIndPosFirst; p <= LCAIndPosLast; ++p) list << GetIndicatorAtPos(p);
  return list;
}

TLCAIndicator* TdmLCA::GetIndicator(int index) const {
  if (Findicators.empty()) return nullptr;
  // An index outside the list, for example from a stored choice made for a longer one, falls back
  // to the first indicator. Null is returned only while the list is empty.
  if (index < 0 || index >= int(Findicators.size())) index = 0;
  return Findicators[std::size_t(index)].get();
}

TLCAIndicator* TdmLCA::GetIndicatorAtPos(TIndPos aPos) const {
  // An invalid position gives the first entry of the list, which need not be the one at the first
  // position: with the KBOB defaults that position shows index 2.
  if (aPos < LCAIndPosFirst || aPos > LCAIndPosLast) return GetIndicator(0);
  return GetIndicator(FIndPos[aPos]);
}

QString TdmLCA::GetIndicatorName(TIndPos aPos) const {
  const TLCAIndicator* i = GetIndicatorAtPos(aPos);
  return i ? i->abr : QString();
}

QString TdmLCA::GetIndicatorShortName(TIndPos aPos) const {
  const TLCAIndicator* i = GetIndicatorAtPos(aPos);
  if (!i) return {};
  // The language is the one active in the dictionary, so the names change with SetDicoLang.
  return TLCALang(FDico->ActiveLang()).pick(i->short_fr, i->short_de, i->short_eng, i->short_it, i->short_fr);
}

QString TdmLCA::GetIndicatorFullName(TIndPos aPos) const {
  const TLCAIndicator* i = GetIndicatorAtPos(aPos);
  if (!i) return {};
  return TLCALang(FDico->ActiveLang()).pick(i->name_fr, i->name_de, i->name_eng, i->name_it, i->name_fr);
}

QString TdmLCA::GetIndicatorDescription(TIndPos aPos) const {
  return GetIndicatorFullName(aPos);
}

int TdmLCA::GetIndicatorDigits(TIndPos aPos) const {
  const TLCAIndicator* i = GetIndicatorAtPos(aPos);
  return i ? i->digits : 0;
}

QString TdmLCA::GetUnitDivisor(bool aM2, bool aYear, bool aShortYear) {
  // An empty result means that there is nothing to divide by; GetIndicatorUnit then leaves out the
  // slash as well.
  if (!FDico || (!aM2 && !aYear)) return {};
  if (aM2 && aYear) return aShortYear ? Translate("byM2y", "m²a") : Translate("byM2year", "m²an");
  if (aM2) return Translate("byM2", "m²");
  return aShortYear ? Translate("byY", "an") : Translate("byYear", "a");
}

QString TdmLCA::GetIndicatorUnit(TIndPos aPos, bool aM2, bool aYear, bool aSkipBrakets, bool aShortYear) {
  if (!FDico) return {};
  const QString divisor = GetUnitDivisor(aM2, aYear, aShortYear);
  // With the unit "kg" and the divisor "m²" the result is "[kg/m²]", or "kg/m²" when the brackets
  // are skipped.
  const QString d = divisor.isEmpty() ? QString() : "/" + divisor;
  const TLCAIndicator* i = GetIndicatorAtPos(aPos);
  const QString unity = i ? i->unity : QString();
  return aSkipBrakets ? unity + d : "[" + unity + d + "]";
}

QString TdmLCA::GetIndicatorNameAndUnit(TIndPos aPos, bool aM2, bool aYear, bool aShortYear) {
  if (!FDico) return {};
  return GetIndicatorName(aPos) + " " + GetIndicatorUnit(aPos, aM2, aYear, false, aShortYear);
}

void TdmLCA::GetIndicatorsNameAndUnits(QString& ind1, QString& ind2, QString& ind3, QString& ind4, bool isM2,
                                       bool isY, bool aShortYear) {
  ind1 = GetIndicatorNameAndUnit(1, isM2, isY, aShortYear);
  ind2 = GetIndicatorNameAndUnit(2, isM2, isY, aShortYear);
  ind3 = GetIndicatorNameAndUnit(3, isM2, isY, aShortYear);
  ind4 = GetIndicatorNameAndUnit(4, isM2, isY, aShortYear);
}

// Searches only the displayed positions, ignoring letter case, and the first match wins. When it
// returns false, position is left untouched, so the caller must test the result first.
bool TdmLCA::GetPosOfInd(const QString& abr, TIndPos& position) const {
  for (TIndPos p = LCAIndPosFirst; p <= LCAIndPosLast; ++p) {
    const TLCAIndicator* i = GetIndicatorAtPos(p);
    if (i && i->abr.compare(abr, Qt::CaseInsensitive) == 0) {
      position = p;
      return true;
    }
  }
  return false;
}

namespace {
// Goes through the whole indicator table, so that an abbreviation is found even when its indicator
// is not among the displayed ones. Returns -1 without a match or without the column.
int indicatorRowOfAbr(TMemTable& t, const QString& abr) {
  const int f = t.fieldIndex("abr");
  for (int r = 0; f >= 0 && r < t.totalRecordCount(); ++r)
    if (t.rawValue(r, f).toString().compare(abr, Qt::CaseInsensitive) == 0) return r;
  return -1;
}
}  // namespace

QString TdmLCA::GetIndicatorUnitFromAbr(const QString& aAbr) {
  const int r = indicatorRowOfAbr(mtIndicators, aAbr);
  return r < 0 ? QString() : mtIndicators.rawValue(r, "unity").toString();
}

int TdmLCA::GetIndicatorDigitsFromAbr(const QString& aAbr) {
  const int r = indicatorRowOfAbr(mtIndicators, aAbr);
  // An unknown abbreviation gives 2 decimals, unlike GetIndicatorDigits, which gives 0 when there
  // is no indicator.
  return r < 0 ? 2 : mtIndicators.rawValue(r, "digits").toInt();
}

QString TdmLCA::GetIndicatorClassFromAbr(const QString& aAbr) {
  const int r = indicatorRowOfAbr(mtIndicators, aAbr);
  return r < 0 ? QString() : mtIndicators.rawValue(r, "class").toString();
}

// ---------------------------------------------------------------------------------------------------------
// Dictionary

QString TdmLCA::Translate(const QString& id, const QString& val) {
  // An empty identifier gives an empty text, not the fallback val; val is returned only when the
  // dictionary itself is absent.
  if (!FDico || id.isEmpty()) return id.isEmpty() ? QString() : val;
  // The LCA dictionary names its rows by the plain identifier; a manual row, when present, comes first.
  if (FDico->FindIdent("manual_" + id) < 0 && FDico->FindIdent(id) >= 0)
    return FDico->TranslateNotManual(id, val);
  // Reached when a manual row exists or when the identifier has no row of either kind.
  return FDico->Translate(id, val);
}

QString TdmLCA::TranslateNM(const QString& id, const QString& val) {
  return FDico ? FDico->TranslateNotManual(id, val) : val;
}

void TdmLCA::SetDicoLang(TLCALang lang) {
  if (FDico) FDico->SetActiveLang(lang.index());
  // Set even without a dictionary: 1234567 is grouped as 1,234,567 in English and as 1'234'567 in
  // the other languages.
  FformatSettings.thousandSeparator = lang == TLCALang::English ? u',' : u'\'';
}
