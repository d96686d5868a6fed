/*
 * Decides which data versions, databases and calculation versions go with a norm, and translates
 * material identifiers from one data version to another. The version rules are fixed sets of
 * ordinals: IsDataVersionAllowed tests a combination against them, and GetEffectiveDataVersion
 * replaces a choice that does not fit. Identifiers go from GetLCACodeForDataVersion through
 * ConvertKBOBId to the conversion table of the global data, which SetLCAGlobalData must have
 * installed; without it they come back unchanged and names stay empty. Generic identifiers are
 * resolved apart from this, by fixed tables that look at the element type.
 */
#include "uLCAUtils.h"

#include <QHash>

#include <array>
#include <initializer_list>
#include <mutex>

#include "uHelpersGuid.h"
#include "uLCAArith.h"
#include "uMemTable.h"

namespace {

// A plain pointer without a lock of its own. Nothing here creates or deletes the object, so it has
// to outlive its use by these functions.
TLCAGlobalData* gGlobalData = nullptr;

// The ordinals are numeric values of TLCADataVersion used as bit positions, so renumbering that
// enumeration would change the meaning of the sets below.
TLCADataVersionSet dataVersions(std::initializer_list<int> ordinals) {
  TLCADataVersionSet s;
  for (int o : ordinals) s.set(static_cast<std::size_t>(o));
  return s;
}

// Both ends are included: 7 to 12 sets six bits.
TLCADataVersionSet versionRange(int from, int to) {
  TLCADataVersionSet s;
  for (int o = from; o <= to; ++o) s.set(static_cast<std::size_t>(o));
  return s;
}

// Data versions per norm and calculation version (columns verMECO2011 .. verMECO2023).
const std::array<std::array<TLCADataVersionSet, LCACalcVersionCount>, LCANormCount>& calcVersionSets() {
  // Built once, on first use. Rows without an assignment stay empty, as do the cn3901 cells before
  // verMECO2023. The callers read an empty set as "no restriction by calculation version", not as
  // "nothing allowed".
  static const auto table = [] {
    std::array<std::array<TLCADataVersionSet, LCACalcVersionCount>, LCANormCount> t{};
    const TLCADataVersionSet v01 = dataVersions({0, 1}), v2 = dataVersions({2}), v24 = dataVersions({2, 4}),
                             v246 = dataVersions({2, 4, 6}), v7_12 = versionRange(7, 12);
    t[cnMinergieEco] = {v01, v01, v2, v24, v24, dataVersions({4, 6}), v7_12};
    t[cn2000W] = {v01, v01, v2, v24, v24, v246, v7_12};
    t[cnDGNB] = {TLCADataVersionSet(), TLCADataVersionSet(), v2, v24, v24, v246, v7_12};
    t[cnSNBS] = {v01, v01, v2, v24, v24, v246, v7_12};
    t[cn3901][verMECO2023] = versionRange(10, 12);
    return t;
  }();
  return table;
}

QString convertText(TMemTable& t, int record, int field) {
  return field < 0 ? QString() : t.rawValue(record, field).toString();
}

// A missing column or unreadable text gives -1. In the range tests below an empty fromDataVersion
// therefore leaves the start open, while an empty toDataVersion makes the row match no data
// version.
int convertInt(TMemTable& t, int record, int field) {
  if (field < 0) return -1;
  bool ok = false;
  const int v = t.rawValue(record, field).toString().trimmed().toInt(&ok);
  return ok ? v : -1;
}

QUuid uuid(const char* text) {
  return QUuid::fromString(QLatin1String(text));
}

// One generic identifier with its replacement per kind of element. The tables below fill it by
// position, so the order of the fields must not change without them.
struct TGenericEntry {
  QUuid generic;
  // results: wall first / wall otherwise, roof flat / roof steep, floor, internal wall and floor, other
  QUuid wallAlt, wall, roofFlat, roofSteep, floor, intWall, intFloor, other;
  bool altIsFirst;  // the wall alternative follows wallAltFirst (else wallAltSecond)
};

QUuid resolveGeneric(const std::array<TGenericEntry, 3>& entries, const QUuid& guid, TLCAElementType type,
                     double slope, bool wallAltFirst, bool wallAltSecond) {
  for (const TGenericEntry& e : entries) {
    if (guid != e.generic) continue;
    switch (type) {
      case LCAWall:
        return (e.altIsFirst ? wallAltFirst : wallAltSecond) ? e.wallAlt : e.wall;
      case LCARoof:
        // The bound is inclusive: a slope of 10 still takes the flat roof, 10.5 the steep one.
        return slope <= 10 ? e.roofFlat : e.roofSteep;
      case LCAFloor:
        return e.floor;
      case LCAIntWall:
        return e.intWall;
      case LCAIntFloor:
        return e.intFloor;
      default:
        return e.other;
    }
  }
  // An identifier that is not generic passes through unchanged, so callers need not test for it
  // first.
  return guid;
}

}  // namespace

TLCAGlobalData* LCAGlobalData() {
  return gGlobalData;
}

// Hands back the previous pointer, so a caller can put it back later; the old object is not
// released.
TLCAGlobalData* SetLCAGlobalData(TLCAGlobalData* data) {
  TLCAGlobalData* old = gGlobalData;
  gGlobalData = data;
  return old;
}

TLCADataVersionSet DataVersionsOfDatabase(TLCADataBase db) {
  // Made once: the version rules ask for them at every element of a building.
  static const TLCADataVersionSet kbob =
      dataVersions({datKBOB2011, datKBOB2012, datKBOB2014, datKBOB2016, datKBOB2022, datKBOB2022v3,
                    datKBOB2022v4, datKBOB2022v5, datKBOB2022v6, datKBOB2022v62, datKBOB2022v7});
  static const TLCADataVersionSet oko = dataVersions({datOko2016});
  static const TLCADataVersionSet lux = dataVersions({datLux2016});
  switch (db) {
    case dbKBOB:
      return kbob;
    case dbOkobauDat:
      return oko;
    case dbLux:
      return lux;
  }
  return {};
}

TLCADataBaseSet NormDatabases(TLCANorm norm) {
  TLCADataBaseSet s;
  switch (norm) {
    case cnFreeCh:
    case cnDGNB:
      s.set(dbKBOB).set(dbOkobauDat);
      break;
    case cnLux:
      s.set(dbOkobauDat).set(dbLux);
      break;
    default:
      s.set(dbKBOB);
      break;
  }
  return s;
}

// These sets do not depend on the calculation version. dgnb lacks ordinal 5 only, others lacks 3
// and 5.
TLCADataVersionSet NormDataVersions(TLCANorm norm) {
  // Made once: the version rules ask for them at every element of a building.
  static const TLCADataVersionSet all = versionRange(0, 12);
  static const TLCADataVersionSet dgnb = dataVersions({0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12});
  static const TLCADataVersionSet lux = dataVersions({3, 5});
  static const TLCADataVersionSet sia3901 = versionRange(10, 12);
  static const TLCADataVersionSet others = dataVersions({0, 1, 2, 4, 6, 7, 8, 9, 10, 11, 12});
  switch (norm) {
    case cnFreeCh:
      return all;
    case cnDGNB:
      return dgnb;
    case cnLux:
      return lux;
    case cn3901:
      return sia3901;
    default:
      return others;
  }
}

TLCADataVersion NormDefaultDataVersion(TLCANorm norm) {
  return norm == cnLux ? datLux2016 : datKBOB2022v7;
}

// cnLux and values outside the enumeration get an empty set, the norms of the default branch get
// all calculation versions.
TLCACalcVersionSet NormCalcVersions(TLCANorm norm) {
  TLCACalcVersionSet set;
  switch (norm) {
    case cnLux:
      break;
    case cnDGNB:
      for (int v = verMECO2016; v <= verMECO2023; ++v) set.set(v);
      break;
    case cn3901:
      set.set(verMECO2023);
      break;
    default:
      if (norm < LCANormCount) set.set();
  }
  return set;
}

TLCACalcVersion NormDefaultCalcVersion(TLCANorm norm) {
  // Indexed by the number of the norm, so the entries must follow the order of TLCANorm.
  static constexpr TLCACalcVersion defaults[LCANormCount] = {
      verMECO2023, verMECO2023, verMECO2021, verMECO2021, verMECO2023, verMECO2021, verMECO2023};
  return norm < LCANormCount ? defaults[norm] : verMECO2023;
}

TLCADataVersionSet NormCalcVersionDataVersions(TLCANorm norm, TLCACalcVersion calcVersion) {
  // Keeps both indexes inside the table. Out-of-range arguments give an empty set, the same answer
  // as for a pair without a rule.
  if (norm >= LCANormCount || calcVersion >= LCACalcVersionCount) return {};
  return calcVersionSets()[norm][calcVersion];
}

TLCACalcVersion DataVersionCalcVersion(TLCADataVersion dv) {
  return dv < LCADataVersionCount ? LCADataVersionInfo[dv].calcVersion : verMECO2023;
}

TLCADataBase GetDataVersionDatabase(TLCADataVersion dv) {
  // The first database holding the version wins; an ordinal out of range or in none of them falls
  // back to dbKBOB.
  for (TLCADataBase db : {dbKBOB, dbOkobauDat, dbLux})
    if (dv < LCADataVersionCount && DataVersionsOfDatabase(db).test(dv)) return db;
  return dbKBOB;
}

TLCANorm GetDataVersionCalcNorm(TLCADataVersion dv) {
  switch (GetDataVersionDatabase(dv)) {
    case dbKBOB:
      return cnMinergieEco;
    default:
      return cnLux;
  }
}

// Applies three filters in turn: the norm's own versions, its databases and the calculation
// version. Ordinal 2 for cnMinergieEco under verMECO2021 passes the first but fails the last,
// whose set is 4 and 6.
bool IsDataVersionAllowed(TLCADataVersion dv, TLCANorm norm, TLCACalcVersion calcVersion) {
  if (dv >= LCADataVersionCount || !NormDataVersions(norm).test(dv)) return false;
  if (!NormDatabases(norm).test(GetDataVersionDatabase(dv))) return false;
  const TLCADataVersionSet s = NormCalcVersionDataVersions(norm, calcVersion);
  return s.none() || s.test(dv);
}

// Keeps the chosen data version if it fits, otherwise takes the highest ordinal that does. For
// cnMinergieEco under verMECO2018 the set is 2 and 4, so a choice of 7 becomes 4.
int GetEffectiveDataVersion(TLCANorm norm, const TLCACalcOptions& options) {
  const TLCADataVersionSet s = NormCalcVersionDataVersions(norm, options.calcVersion);
  const TLCADataBaseSet dbs = NormDatabases(norm);
  // Without a rule for this pair, the databases of the norm alone decide.
  if (s.none()) {
    if (options.dataVersion < LCADataVersionCount && dbs.test(GetDataVersionDatabase(options.dataVersion)))
      return options.dataVersion;
    for (int v = LCADataVersionCount - 1; v >= 0; --v)
      if (dbs.test(GetDataVersionDatabase(static_cast<TLCADataVersion>(v)))) return v;
    return 255;
  }
  if (options.dataVersion < LCADataVersionCount && s.test(options.dataVersion)) return options.dataVersion;
  for (int v = LCADataVersionCount - 1; v >= 0; --v)
    if (s.test(static_cast<std::size_t>(v))) return v;
  // 255 signals that no version was found and must not be used as an index.
  return 255;
}

int GetDefaultStudyPeriod(TLCANorm norm) {
  return norm < LCANormCount ? NormSettings[norm].studyPeriod : 0;
}

TLCANbReplType GetDefaultNbReplType(TLCANorm norm) {
  return norm < LCANormCount ? NormSettings[norm].defaultNbReplType : nrRound;
}

// Writes one field per data version and keeps empty ones, so the position of a field tells its
// version.
QString LCACodesToStr(const TLCADataVersionLCACode& codes) {
  QString s;
  for (int i = 0; i < LCADataVersionCount; ++i) {
    if (i > 0) s += u';';
    s += codes[static_cast<std::size_t>(i)];
  }
  return s;
}

QString GetLCACodeForDataVersion(const TLCADataVersionLCACode& codes, TLCADataVersion dv, bool checkExists) {
  QString result;
  // A "-" at the requested version means it has no code, and older versions are not consulted.
  if (dv >= LCADataVersionCount || codes[dv] == QLatin1String("-")) return result;
  const TLCADataBase db = GetDataVersionDatabase(dv);
  const TLCADataVersionSet ofDb = DataVersionsOfDatabase(db);
  // Walks back from the requested version to the nearest older one of the same database that holds
  // a valid, non-null id. Versions of other databases in between are passed over.
  for (int i = dv; i >= 0; --i) {
    if (!ofDb.test(static_cast<std::size_t>(i))) continue;
    TGUID g;
    const QString& code = codes[static_cast<std::size_t>(i)];
    if (TryStrToGUIDEx(code, g) && !g.isNull()) {
      // Converts for dv and not for i, because the code may come from an older version while the
      // caller needs the id valid in the requested one.
      result = ConvertKBOBId(code, dv);
      break;
    }
  }
  if (checkExists) {
    TLCAGlobalData* global = LCAGlobalData();
    if (!global || !global->Exists(result, LCAmat)) result.clear();
  }
  return result;
}

// Replaces an old identifier by its new one if the data version lies in the range of its row; in
// other cases the id comes back as given. The replacement is not looked up again, so chains of
// conversions are not followed.
QString ConvertKBOBId(TMemTable& convert, const QString& id, TLCADataVersion dv) {
  const int fOld = convert.fieldIndex(QStringLiteral("oldId"));
  if (fOld < 0) return id;
  // The first row of each old identifier, kept while the table is unchanged (every material of every
  // element asks, and the table is scanned once per change instead of once per question).
  struct TFirstRows {
    const TMemTable* table = nullptr;
    quint64 stamp = 0;
    QHash<QString, int> rows;
  };
  // The index is shared by all threads, and this mutex covers its check, rebuild and lookup. The
  // table reads further down lie outside it; the overload without a table argument holds lcaMutex
  // around them.
  static std::mutex guard;
  static TFirstRows index;
  int r = -1;
  {
    std::lock_guard<std::mutex> lock(guard);
    // Another table or a new change stamp makes the stored row numbers worthless. There is room
    // for one table only, so switching between two rebuilds the index each time.
    if (index.table != &convert || index.stamp != convert.changeStamp()) {
      index.table = &convert;
      index.stamp = convert.changeStamp();
      index.rows.clear();
      for (int row = 0; row < convert.totalRecordCount(); ++row) {
        const QString old = convertText(convert, row, fOld);
        if (!index.rows.contains(old)) index.rows.insert(old, row);
      }
    }
    r = index.rows.value(id, -1);
  }
  if (r < 0) return id;
  // only the first row of an old identifier counts
  const int from = convertInt(convert, r, convert.fieldIndex(QStringLiteral("fromDataVersion")));
  const int to = convertInt(convert, r, convert.fieldIndex(QStringLiteral("toDataVersion")));
  // Both ends count. With a range of 7 to 12, version 6 keeps the id and version 7 gets the new
  // one.
  if (from <= int(dv) && int(dv) <= to)
    return convertText(convert, r, convert.fieldIndex(QStringLiteral("newId")));
  return id;
}

QString ConvertKBOBId(const QString& id, TLCADataVersion dv) {
  TLCAGlobalData* global = LCAGlobalData();
  if (!global) return id;
  // Taken before the index mutex of the other overload; code needing both must keep that order.
  // Being recursive, it may already be held by the calling thread.
  std::lock_guard<std::recursive_mutex> lock(global->lcaMutex());
  TMemTable* convert = global->convertTable();
  return convert ? ConvertKBOBId(*convert, id, dv) : id;
}

// Searches in the opposite direction to ConvertKBOBId, by new identifier, and compares the text
// exactly, letter case included. The first row found decides: if it is not marked for translation
// or its range excludes dv, later rows are not tried.
bool ConvertedNames(TMemTable& convert, const QString& guid, TLCADataVersion dv, TIMat& mat) {
  const int fNew = convert.fieldIndex(QStringLiteral("newId"));
  if (fNew < 0) return false;
  for (int r = 0; r < convert.totalRecordCount(); ++r) {
    if (convertText(convert, r, fNew) != guid) continue;
    const int from = convertInt(convert, r, convert.fieldIndex(QStringLiteral("fromDataVersion")));
    const int to = convertInt(convert, r, convert.fieldIndex(QStringLiteral("toDataVersion")));
    if (convertInt(convert, r, convert.fieldIndex(QStringLiteral("doTranslate"))) != 1 || int(dv) < from ||
        int(dv) > to)
      return false;
    // Reached only after all checks, so mat is unchanged when the result is false.
    TIMatNames& names = mat.names.edit();
    names.name_fr = convertText(convert, r, convert.fieldIndex(QStringLiteral("name_fr")));
    names.name_de = convertText(convert, r, convert.fieldIndex(QStringLiteral("name_de")));
    names.name_en = convertText(convert, r, convert.fieldIndex(QStringLiteral("name_eng")));
    names.name_it = convertText(convert, r, convert.fieldIndex(QStringLiteral("name_it")));
    return true;
  }
  return false;
}

bool ConvertedNames(const QString& guid, TLCADataVersion dv, TIMat& mat) {
  TLCAGlobalData* global = LCAGlobalData();
  TMemTable* convert = global ? global->convertTable() : nullptr;
  return convert && ConvertedNames(*convert, guid, dv, mat);
}

QString ConvertedName(const QString& guid, TLCADataVersion dv, TLCALang lang) {
  TIMat mat;
  // An invalid language or an identifier without a usable row gives an empty name, which leaves
  // the fallback to the caller.
  if (!lang.isValid() || !ConvertedNames(guid, dv, mat)) return {};
  const TIMatNames& names = *mat.names;
  return lang.pick(names.name_fr, names.name_de, names.name_en, names.name_it, names.name_fr);
}

QString GetCalcNormName(TLCANorm norm) {
  TLCAGlobalData* global = LCAGlobalData();
  if (!global) return {};
  // The number of the norm is part of the text key, for example "LCACalcNorm_1" for value 1, so
  // renumbering TLCANorm would detach the translations.
  return global->Translate(QStringLiteral("LCACalcNorm_") + QString::number(int(norm)), QString());
}

// The first entry follows wallAltFirst and tells flat from steep roofs. The other two follow
// wallAltSecond and use just two results each: floors and internal floors get the alternative
// whatever the flag says, walls only when it is set.
QUuid ResolveGenericOkoGUID(const QUuid& guid, TLCAElementType elementType, double slope, bool wallAltFirst,
                            bool wallAltSecond) {
  static const std::array<TGenericEntry, 3> entries = [] {
    const QUuid mwInt = uuid("{FAFD5743-0B42-4614-8E3D-5C4EACDFBA98}"),
                mwOther = uuid("{F8AFEF87-5DE3-4996-838C-1F2AF9EF81DF}");
    const QUuid a2 = uuid("{EE10B277-07B5-4C0A-8A48-E0412A9630FF}"),
                o2 = uuid("{C5EDEC42-1921-46C6-A3AA-5CBD27685A74}");
    const QUuid a3 = uuid("{D63926EA-8473-4EA7-B965-A7BAE6E5E022}"),
                o3 = uuid("{64564161-A587-47DE-B195-B6B13B3BFB07}");
    return std::array<TGenericEntry, 3>{
        TGenericEntry{uuid("{40774B0B-2FB1-4B7A-8081-8A6F0EEE4E45}"), mwInt, mwOther,
                      uuid("{4477C6CA-B728-41FB-A231-366E159A73DF}"),
                      uuid("{86380DB6-3062-4D40-826D-732C24ED3CAD}"),
                      uuid("{2691D6E4-A41E-40D7-92CA-680F8785FC1D}"), mwInt, mwInt, mwOther, true},
        TGenericEntry{uuid("{3B8A9C0B-7915-489A-833F-2CED0EBEA828}"), a2, o2, o2, o2, a2, o2, a2, o2, false},
        TGenericEntry{uuid("{4AE1025E-53B9-40C1-8BB9-D2CCF6BEC79E}"), a3, o3, o3, o3, a3, o3, a3, o3, false}};
  }();
  return resolveGeneric(entries, guid, elementType, slope, wallAltFirst, wallAltSecond);
}

// Same layout and selection as ResolveGenericOkoGUID with another set of identifiers; a change to
// the meaning of a position has to be made in both tables.
QUuid ResolveGenericLuxGUID(const QUuid& guid, TLCAElementType elementType, double slope, bool wallAltFirst,
                            bool wallAltSecond) {
  static const std::array<TGenericEntry, 3> entries = [] {
    const QUuid mwInt = uuid("{93EF56B9-A1FD-498B-83B1-1917BFC6A28E}"),
                mwOther = uuid("{37952004-C9C5-41F2-8000-6396B7228FF5}");
    const QUuid a2 = uuid("{766574DD-5D75-4DB0-ABBF-3E2D6112CDCC}"),
                o2 = uuid("{BF5D59B5-1A4B-48F2-A978-CB648ACD45DB}");
    const QUuid a3 = uuid("{04DABF6E-1733-4F64-A7D9-2529AACBE3CD}"),
                o3 = uuid("{9187840A-3C3E-48A7-AD29-C30249CFCFD4}");
    return std::array<TGenericEntry, 3>{
        TGenericEntry{uuid("{FE4D0F26-A1EC-46E8-8095-869111B1F09F}"), mwInt, mwOther,
                      uuid("{8D8C6F19-D99F-4D53-8920-B3236A0D0A18}"),
                      uuid("{825C897D-5402-44F8-AAAF-CE6DA4352CD4}"),
                      uuid("{60067582-49A7-4741-B144-6609FCBD2552}"), mwInt, mwInt, mwOther, true},
        TGenericEntry{uuid("{42548CEE-85BD-4425-A9DE-F48562E224E0}"), a2, o2, o2, o2, a2, o2, a2, o2, false},
        TGenericEntry{uuid("{E702F562-C32C-4C91-97B0-75F956C631F4}"), a3, o3, o3, o3, a3, o3, a3, o3, false}};
  }();
  return resolveGeneric(entries, guid, elementType, slope, wallAltFirst, wallAltSecond);
}
