// The look-ups of TdmLCA on the loaded data sets: one data set into the calculation's record, its phase
// impacts, single columns, names and categories, the lists of the dialogs, the category tree as XML, the
// preparation of one material of an element, the quick-estimate tables and the user transports.

#include <QFile>
#include <QHash>
#include <algorithm>
#include <array>
#include <pugixml.hpp>

#include "uDicoText.h"
#include "uHelpersGuid.h"
#include "uHelpersXml.h"
#include "uLCAArith.h"
#include "uLCAFiles.h"
#include "uOutermostMemo.h"
#include "uTranslater.h"
#include "udmLCA.h"

namespace {

// Text given as the GUID of list entries that stand for no data set: the "None" entry and the
// headings.
const QString kNullGuid = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

// Flags are compared as text with "1". A null value or a missing column (an invalid QVariant from
// raw) turns into an empty text and so counts as no.
bool isYes(const QVariant& v) {
  return v.toString() == QLatin1String("1");
}

// The column of a table, raising the table's field-not-found error when it has none.
int needField(TMemTable& t, const QString& name) {
  // For columns the caller cannot do without; raw() is the lenient counterpart for optional ones.
  const int f = t.fieldIndex(name);
  if (f < 0) throw EMemTableError(QStringLiteral("Field '%1' not found").arg(name));
  return f;
}

// A column the table lacks reads as an invalid QVariant, which the callers' conversions turn into
// 0, an empty text or "no". This lets data sets with differing columns go through the same code.
QVariant raw(TMemTable& t, int row, const QString& name) {
  const int f = t.fieldIndex(name);
  return f < 0 ? QVariant() : t.rawValue(row, f);
}

QString rawText(TMemTable& t, int row, const QString& name) {
  return raw(t, row, name).toString();
}

// Physical rows of the table in view order without filter: the order of its sort fields, else stored order.
std::vector<int> rowsInOrder(TMemTable& t, const QString& sortField = QString()) {
  std::vector<int> rows(std::size_t(t.totalRecordCount()));
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = int(i);
  const QString sort = sortField.isEmpty() ? t.sortFields() : sortField;
  // Just the first sort field decides: "id_ouvrage;id_local" orders by id_ouvrage here. A sort
  // field the table lacks gives -1 and leaves the stored order.
  const int f = sort.isEmpty() ? -1 : t.fieldIndex(sort.section(u';', 0, 0));
  if (f >= 0) {
    // Stable, so rows with equal keys keep their stored order and lists come out the same on each
    // call.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
      const QVariant va = t.rawValue(a, f), vb = t.rawValue(b, f);
      // Nulls come first. Two nulls compare as equal, which the sort needs for a consistent order.
      if (va.isNull() || vb.isNull()) return va.isNull() && !vb.isNull();
      if (va.typeId() == QMetaType::QString) return va.toString() < vb.toString();
      return va.toDouble() < vb.toDouble();
    });
  }
  return rows;
}

// A number outside the enumeration falls back to kg, and a null or non-numeric value reads as 0.
// The cast is reached after the range check, so no undefined unit leaves this function.
TLCARef toRef(const QVariant& v) {
  const int r = v.toInt();
  return r >= 0 && r < LCARefCount ? static_cast<TLCARef>(r) : TLCARef::kg;
}

}  // namespace

// The table is indexed by the value of the unit and then by the language index, so its rows must
// stay in the order of TLCARef. A unit added to the enumeration without a row here gives an empty
// text.
QString LCARefUnitText(TLCARef ref, TLCALang lang) {
  if (!lang.isValid()) return {};
  static const char* const texts[][TLCALang::kCount] = {{"kg", "kg", "kg", "kg"},
                                                        {"m²", "m²", "m²", "m²"},
                                                        {"m³", "m³", "m³", "m³"},
                                                        {"MJ", "MJ", "MJ", "MJ"},
                                                        {"kWh", "kWh", "kWh", "kWh"},
                                                        {"tkm", "tkm", "tkm", "tkm"},
                                                        {"pkm", "pkm", "pkm", "pkm"},
                                                        {"m²SRE", "m²EBF", "m²HFA", "m²SRE"},
                                                        {"m²Capt", "m²Kapt", "m²Capt", "m²Capt"},
                                                        {"kWp", "kWp", "kWp", "kWp"},
                                                        {"m²an", "m²jahr", "m²y", "m²a"},
                                                        {"W/m²", "W/m²", "W/m²", "W/m²"},
                                                        {"pce", "stk", "pce", "pce"},
                                                        {"m", "m", "m", "m"}};
  const int r = int(ref);
  if (r < 0 || r >= int(sizeof(texts) / sizeof(texts[0]))) return {};
  // The literals hold UTF-8 bytes, as in "m²"; a Latin-1 conversion would garble the superscripts.
  return QString::fromUtf8(texts[r][lang.index()]);
}

// ---------------------------------------------------------------------------------------------------------

TdmLCA& TdmLCA::globalModule() {
  // Without a global module the calling module works on its own tables, so callers never have to
  // check for null.
  TdmLCA* g = dmLCA();
  return g ? *g : *this;
}

// Finds or creates the index of this table, recognised by its address, and rebuilds it when the
// table has changed since. Both findDataSet methods use the returned reference at once, before
// another index can be added.
TdmLCA::TUqidIndex& TdmLCA::uqidIndex(TMemTable& table) {
  TUqidIndex* ix = nullptr;
  for (TUqidIndex& i : FUqidIndexes)
    if (i.table == &table) ix = &i;
  if (!ix) {
    // A row count of -1 matches no table, so a new index is always filled by the check below.
    FUqidIndexes.push_back({&table, ~quint64(0), -1, {}, {}});
    ix = &FUqidIndexes.back();
  }
  if (ix->stamp != table.changeStamp() || ix->rows != table.totalRecordCount()) {
    ix->rowOf.clear();
    ix->rowOfGuid.clear();
    const int f = table.fieldIndex("uqid");
    // Without a "uqid" column the loop does not run: the index stays empty and each look-up
    // answers -1.
    for (int r = 0; f >= 0 && r < table.totalRecordCount(); ++r) {
      const QString key = table.rawValue(r, f).toString();
      // With duplicate identifiers the first stored row wins, in both maps.
      if (ix->rowOf.contains(key)) continue;
      ix->rowOf.insert(key, r);
      // Only a key written as GUIDToString writes it can be asked for by GUID.
      const TGUID guid = QUuid::fromString(key);
      // A text that is not a GUID parses to the null GUID, whose written form differs from the
      // text, so it stays reachable by text alone.
      if (GUIDToString(guid) == key) ix->rowOfGuid.insert(guid, r);
    }
    ix->stamp = table.changeStamp();
    ix->rows = table.totalRecordCount();
  }
  return *ix;
}

// Compares the exact text, so letter case and braces matter. Returns the physical row, whatever
// the table's filter or sort, or -1 when there is none.
int TdmLCA::findDataSet(TMemTable& table, const QString& guidText) {
  return uqidIndex(table).rowOf.value(guidText, -1);
}

// Takes the GUID itself and saves writing it as text for the look-up; -1 when no row has it.
int TdmLCA::findDataSet(TMemTable& table, const TGUID& guid) {
  return uqidIndex(table).rowOfGuid.value(guid, -1);
}

// Builds each column name from the indicator's column and the phase suffix, such as "_manuf" or
// "_tot". A position without an indicator, without a column or with a column that is not of type
// Float gets 0, so old contents of imp never survive between the first and last position.
void TdmLCA::ReadImpacts(TMemTable& table, int row, const QString& suffix, TLCAImpacts& imp) const {
  for (TIndPos p = LCAIndPosFirst; p <= LCAIndPosLast; ++p) {
    const TLCAIndicator* ind = GetIndicatorAtPos(p);
    const int f = ind ? table.fieldIndex(ind->dbcolumn + suffix) : -1;
    imp[p] = (f >= 0 && table.fieldDefs()[std::size_t(f)].type == TFieldType::Float)
                 ? table.rawValue(row, f).toDouble()
                 : 0.0;
  }
}

void TdmLCA::ReadEnergyImpacts(TMemTable& table, int row, TLCAImpacts& imp) const {
  // KBOB carriers hold one value per indicator (columns without suffix); the ÖKOBAUDAT carriers are
  // stored like its other data sets, with production, elimination and their total.
  ReadImpacts(table, row, FDatabase == dbOkobauDat ? QStringLiteral("_tot") : QString(), imp);
}

// Reads one physical row into a fresh record: the common fields first, then the impacts in the way
// the kind of object and the data version require. cachedDataSet keeps the result, so whatever
// this method depends on besides the row must also be part of that cache's validity check.
void TdmLCA::ReadDataSet(TMemTable& table, int row, const QString& guidText, TLCAObjectType obj,
                         TIMat& imat) {
  TMemTable* t = &table;
  const QString& key = guidText;
  // Resets the record first, since the switch below fills different impact fields for each kind of
  // object and the rest must hold their initial values.
  InitIMat(imat);
  imat.ref = toRef(raw(*t, row, "Ref"));
  imat.coff = isYes(raw(*t, row, "coffrage"));
  imat.category = rawText(*t, row, "category");
  imat.densityDef = raw(*t, row, "density").toDouble();
  imat.areaDensity = raw(*t, row, "areaDensity").toDouble();
  imat.assLoss = raw(*t, row, "assloss").toDouble();
  imat.isManufData = isYes(raw(*t, row, "isManufData"));
  imat.lifeSpan = raw(*t, row, "lifespan").toInt();

  TIMatNames& names = imat.names.edit();
  TIMat converted;
  // Names from the conversion table take precedence over the row's own for this data version.
  // Descriptions are read from the row in both cases.
  if (ConvertedNames(key, FDataVersion, converted)) {
    names.name_fr = converted.names->name_fr;
    names.name_de = converted.names->name_de;
    names.name_en = converted.names->name_en;
    names.name_it = converted.names->name_it;
  } else {
    names.name_fr = rawText(*t, row, "name_fr");
    names.name_de = rawText(*t, row, "name_de");
    names.name_en = rawText(*t, row, "name_eng");
    names.name_it = rawText(*t, row, "name_it");
  }
  names.desc_fr = rawText(*t, row, "desc_fr");
  names.desc_de = rawText(*t, row, "desc_de");
  names.desc_en = rawText(*t, row, "desc_eng");
  names.desc_it = rawText(*t, row, "desc_it");

  const int dv = int(FDataVersion);
  switch (obj) {
    case LCAmat:
    case LCAequip:
    case LCAcomp:
      // Data before datKBOB2022 has its total formed here from the two phases; later data brings a
      // total of its own.
      if (dv < datKBOB2022) {
        ReadImpacts(*t, row, "_manuf", imat.me_manuf);
        ReadImpacts(*t, row, "_elim", imat.me_elim);
        imat.me_total = AddImpacts(imat.me_manuf, imat.me_elim);
      } else {
        // Example: manufacture 6, elimination 2 and a total of 10 give the sum 8 and the factor 10
        // / 8 = 1.25, so the phases become 7.5 and 2.5 and add up to 10 again.
        TLCAImpacts m, l;
        ReadImpacts(*t, row, "_manuf", m);
        ReadImpacts(*t, row, "_elim", l);
        ReadImpacts(*t, row, "_tot", imat.me_total);
        const TLCAImpacts s = AddImpacts(m, l);
        for (TIndPos p = LCAIndPosFirst; p <= LCAIndPosLast; ++p) {
          // The phase split of the recent data is scaled so that manufacture and elimination add up to
          // the data set's total.
          const double r = s[p] > 0 ? imat.me_total[p] / s[p] : 0.0;
          imat.me_manuf[p] = m[p] * r;
          imat.me_elim[p] = l[p] * r;
          // A data set may give a total without a usable split. With 0 and 0 for the phases and a
          // total of 5, the 5 goes to manufacture, so that sums over the phases do not lose it.
          if (imat.me_manuf[p] + imat.me_elim[p] == 0 && imat.me_total[p] > 0)
            imat.me_manuf[p] = imat.me_total[p];
        }
      }
      break;
    case LCAenergy:
      // An energy carrier has no phases: its whole impact stands under manufacture, with
      // elimination at zero and the total equal to manufacture.
      ReadEnergyImpacts(*t, row, imat.me_manuf);
      ClearLCAImpacts(imat.me_elim);
      imat.me_total = imat.me_manuf;
      break;
    case LCATransport:
      if (FDatabase == dbOkobauDat) {
        // ÖKOBAUDAT transport data sets hold production and elimination of the transport process, no
        // vehicle or infrastructure share: their total is all operation.
        ReadImpacts(*t, row, "_tot", imat.me_total);
        imat.me_exploit = imat.me_total;
        ClearLCAImpacts(imat.me_vehicle);
        ClearLCAImpacts(imat.me_infra);
      } else if (dv >= datKBOB2022) {
        // Example: operation 2, vehicle 1 and infrastructure 1 with a total of 8 give the factor 8
        // / 4 = 2, and the parts become 4, 2 and 2.
        TLCAImpacts x, v, i;
        ReadImpacts(*t, row, "_exploit", x);
        ReadImpacts(*t, row, "_vehicle", v);
        ReadImpacts(*t, row, "_infra", i);
        ReadImpacts(*t, row, "_tot", imat.me_total);
        const TLCAImpacts s = Add3Impacts(x, v, i);
        for (TIndPos p = LCAIndPosFirst; p <= LCAIndPosLast; ++p) {
          // The three parts scaled to the total (so that they add up to it).
          const double r = s[p] > 0 ? imat.me_total[p] / s[p] : 0.0;
          imat.me_exploit[p] = x[p] * r;
          imat.me_vehicle[p] = v[p] * r;
          imat.me_infra[p] = i[p] * r;
        }
      } else {
        // Older data: the parts are taken as stored and the total is their sum.
        ReadImpacts(*t, row, "_exploit", imat.me_exploit);
        ReadImpacts(*t, row, "_vehicle", imat.me_vehicle);
        ReadImpacts(*t, row, "_infra", imat.me_infra);
        imat.me_total = Add3Impacts(imat.me_exploit, imat.me_vehicle, imat.me_infra);
      }
      break;
    default:
      break;
  }
}

// One cache for each pair of table and kind of object, since the same row gives different impact
// fields for different kinds. The returned reference ends when a later call finds the cache
// outdated and clears it, so callers copy what they need before further look-ups.
const TdmLCA::TDataSetCache::TEntry& TdmLCA::cachedDataSet(TMemTable& table, int row, TLCAObjectType obj) {
  TDataSetCache* cache = nullptr;
  for (TDataSetCache& c : FDataSetCaches)
    if (c.table == &table && c.obj == obj) cache = &c;
  if (!cache) {
    FDataSetCaches.emplace_back();
    cache = &FDataSetCaches.back();
    cache->table = &table;
    cache->obj = obj;
  }
  // What a data set read depends on besides its row: the data version, the indicator columns and the
  // conversion table of the names.
  TLCAGlobalData* global = LCAGlobalData();
  // Names may come from the conversion table, so both its identity and its change stamp count.
  // Without global data the pointer is null and the stamp is compared with 0.
  const TMemTable* convert = global ? global->convertTable() : nullptr;
  bool valid = cache->stamp == table.changeStamp() && cache->dataVersion == FDataVersion &&
               cache->convert == convert && cache->convertStamp == (convert ? convert->changeStamp() : 0);
  // Compares the column name at each position, since ReadImpacts builds its columns from them:
  // choosing another indicator makes the cached impacts wrong even though the table is unchanged.
  // The loop ends at the first difference.
  for (TIndPos p = LCAIndPosFirst; valid && p <= LCAIndPosLast; ++p) {
    const TLCAIndicator* ind = GetIndicatorAtPos(p);
    const std::size_t i = std::size_t(p - LCAIndPosFirst);
    valid = cache->hasIndicator[i] == (ind != nullptr) && (!ind || cache->columns[i] == ind->dbcolumn);
  }
  if (!valid) {
    // A stale condition affects every row alike, so the whole cache goes and the new conditions
    // are noted before rows are read again.
    cache->rows.clear();
    cache->stamp = table.changeStamp();
    cache->dataVersion = FDataVersion;
    cache->convert = convert;
    cache->convertStamp = convert ? convert->changeStamp() : 0;
    for (TIndPos p = LCAIndPosFirst; p <= LCAIndPosLast; ++p) {
      const TLCAIndicator* ind = GetIndicatorAtPos(p);
      const std::size_t i = std::size_t(p - LCAIndPosFirst);
      cache->hasIndicator[i] = ind != nullptr;
      cache->columns[i] = ind ? ind->dbcolumn : QString();
    }
  }
  const auto found = cache->rows.find(row);
  if (found != cache->rows.end()) return found->second;
  TDataSetCache::TEntry entry;
  // The identifier is kept as the table writes it, because the transport legs refer to their
  // material by this text.
  entry.guidText = rawText(table, row, "uqid");
  ReadDataSet(table, row, entry.guidText, obj, entry.imat);
  return cache->rows.emplace(row, std::move(entry)).first->second;
}

// Groups the rows of a transport table by the text of their material, so that the legs of one
// material need no scan of the table. Returns null for a material without legs. The pointer leads
// into the index and must not be kept across a rebuild.
const std::vector<TdmLCA::TTransportStepRow>* TdmLCA::transportSteps(TMemTable& tr,
                                                                     const QString& materialGuidText) {
  TTransportIndex* ix = nullptr;
  for (TTransportIndex& i : FTransportIndexes)
    if (i.table == &tr) ix = &i;
  if (!ix) {
    FTransportIndexes.emplace_back();
    ix = &FTransportIndexes.back();
    ix->table = &tr;
  }
  // The sort fields count besides the change stamp, because the order of the steps within a
  // material follows the table's sort.
  if (ix->stamp != tr.changeStamp() || ix->sortFields != tr.sortFields()) {
    ix->stepsOf.clear();
    const int fMat = tr.fieldIndex("id_mat"), fVeh = tr.fieldIndex("id_vehicle"), fNo = tr.fieldIndex("no"),
              fDist = tr.fieldIndex("distance"), fLoss = tr.fieldIndex("loss");
    // Without a material column no leg can be assigned; the index is then empty, but still marked
    // as up to date.
    if (fMat >= 0) {
      for (int r : rowsInOrder(tr)) {
        TTransportStepRow step;
        step.no = fNo < 0 ? 0 : tr.rawValue(r, fNo).toInt();
        step.distance = fDist < 0 ? 0 : tr.rawValue(r, fDist).toInt();
        // The column holds a percentage and the step a fraction: 2 becomes 0.02.
        step.loss = (fLoss < 0 ? 0.0 : tr.rawValue(r, fLoss).toDouble()) / 100;
        step.vehicle = StrToGUIDEx(fVeh < 0 ? QString() : tr.rawValue(r, fVeh).toString());
        // Rows arrive in view order, so appending keeps that order within each material.
        ix->stepsOf[tr.rawValue(r, fMat).toString()].push_back(step);
      }
    }
    ix->stamp = tr.changeStamp();
    ix->sortFields = tr.sortFields();
  }
  const auto found = ix->stepsOf.constFind(materialGuidText);
  return found == ix->stepsOf.constEnd() ? nullptr : &*found;
}

namespace {

// The fields that a data set gives (GetInfos); the others keep what InitIMat left (or what the caller had).
void takeDataSetFields(const TIMat& d, TIMat& imat) {
  // This list must follow ReadDataSet: a field read there but not copied here would reach the
  // caller with the value InitIMat gave it.
  imat.ref = d.ref;
  imat.coff = d.coff;
  imat.category = d.category;
  imat.densityDef = d.densityDef;
  imat.areaDensity = d.areaDensity;
  imat.assLoss = d.assLoss;
  imat.isManufData = d.isManufData;
  imat.lifeSpan = d.lifeSpan;
  imat.names = d.names;
  imat.me_manuf = d.me_manuf;
  imat.me_elim = d.me_elim;
  imat.me_total = d.me_total;
  imat.me_exploit = d.me_exploit;
  imat.me_vehicle = d.me_vehicle;
  imat.me_infra = d.me_infra;
}

// What the scope open on this thread remembers.
struct TDataSetMemo {
  struct TInfosKey {
    // The module belongs to the key, since two modules may hold different data for the same GUID.
    const TdmLCA* module = nullptr;
    TGUID guid;
    TLCAObjectType obj{};
    TLCATransportType transport{};
    friend bool operator==(const TInfosKey&, const TInfosKey&) = default;
  };
  struct TInfos {
    // Failed look-ups are remembered as well, so a GUID that no data set has is not searched for
    // again and again.
    bool found = false;
    TIMat imat;  // the data set's fields and transport steps
  };
  struct TCategoryKey {
    const TdmLCA* module = nullptr;
    TGUID guid;
    TLCAObjectType obj{};
    friend bool operator==(const TCategoryKey&, const TCategoryKey&) = default;
  };
  QHash<TInfosKey, TInfos> infos;
  QHash<TCategoryKey, QString> categories;
  // The last answers of `infos`, each in the place a few bits of its key give: a building asks for its few
  // data sets thousands of times, mostly in runs. An answer holds while its generation is the memo's, which
  // every insertion into `infos` (that may move its entries) ends.
  struct TRecentInfos {
    TInfosKey key;
    const TInfos* infos = nullptr;
    unsigned generation = 0;
  };
  std::array<TRecentInfos, 64> recentInfos{};
  // Starts at 1 while the places start at 0, so an unused place never passes for a valid answer.
  unsigned generation = 1;
  static size_t recentPlace(const TInfosKey& k) {
    // Different keys may share a place. GetInfos compares the whole key before using the answer,
    // so a clash costs no more than a look-up in `infos`.
    return (k.guid.data1 ^ (uint(k.guid.data2) << 4) ^ (uint(k.obj) << 8) ^ (uint(k.transport) << 11)) %
           std::tuple_size_v<decltype(recentInfos)>;
  }
};

// Covers the same fields as the comparison of the keys; a field added to one belongs in the other
// too.
size_t qHash(const TDataSetMemo::TInfosKey& k, size_t seed = 0) {
  return qHashMulti(seed, k.module, k.guid, int(k.obj), int(k.transport));
}

size_t qHash(const TDataSetMemo::TCategoryKey& k, size_t seed = 0) {
  return qHashMulti(seed, k.module, k.guid, int(k.obj));
}

// One memo for each thread, so it is used without the lock. It is null as long as no
// TLCADataSetScope is open there, and the look-ups then go to the tables.
thread_local TDataSetMemo* dataSetMemo = nullptr;

}  // namespace

// While a scope is open, GetInfos and GetCategoryID repeat remembered answers without looking at
// the change stamps. The data sets and transports must therefore stay unchanged until it closes,
// and it must be closed on the thread that opened it.
TLCADataSetScope::TLCADataSetScope() : FOwner(OpenOutermostMemo(dataSetMemo)) {}

TLCADataSetScope::~TLCADataSetScope() {
  CloseOutermostMemo(dataSetMemo, FOwner);
}

// Looks in three places of rising cost: the place of recent answers, the memo's hash, and the
// tables through readInfos. Without an open scope it goes straight to the tables. Returns false,
// with the record reset, when there is no such data set.
bool TdmLCA::GetInfos(const TGUID& guid, TLCAObjectType obj, TIMat& imat, TLCATransportType useTransport) {
  if (!dataSetMemo) return readInfos(guid, obj, imat, useTransport);
  TDataSetMemo& memo = *dataSetMemo;
  const TDataSetMemo::TInfosKey key{this, guid, obj, useTransport};
  TDataSetMemo::TRecentInfos& recent = memo.recentInfos[TDataSetMemo::recentPlace(key)];
  const TDataSetMemo::TInfos* known =
      recent.generation == memo.generation && recent.key == key ? recent.infos : nullptr;
  if (!known) {
    auto found = memo.infos.constFind(key);
    if (found == memo.infos.constEnd()) {
      TDataSetMemo::TInfos read;
      // Reading a material's transports calls GetInfos for their vehicles, which may itself insert
      // into `infos`. The iterator is therefore taken from the insertion made after the read, and
      // no older one is used again.
      read.found = readInfos(guid, obj, read.imat, useTransport);
      found = memo.infos.insert(key, std::move(read));
      // The insertion may have moved entries, so pointers noted under the former generation must
      // no longer be followed. The place written below already carries the new number.
      ++memo.generation;
    }
    known = &*found;
    recent = {key, known, memo.generation};
  }
  if (!known->found) {
    // The same outcome as a failed readInfos, so a caller sees no difference between a remembered
    // failure and a fresh one.
    InitIMat(imat);
    return false;
  }
  // The record as read (InitIMat, then the data set's fields and transports), with the fields that neither
  // touches kept from the caller's record.
  const int autoLifespan = imat.autoLifespan;
  const double massElim = imat.massElim;
  const int index = imat.index;
  imat = known->imat;
  imat.autoLifespan = autoLifespan;
  imat.massElim = massElim;
  imat.index = index;
  return true;
}

// Reads the data set through the row index and the cache, then attaches the transport steps of the
// chosen source. Each step carries the total impacts of its vehicle.
bool TdmLCA::readInfos(const TGUID& guid, TLCAObjectType obj, TIMat& imat, TLCATransportType useTransport) {
  // Has to be recursive: the vehicle look-ups below come back into this method on the same thread
  // while the lock is held.
  std::lock_guard<std::recursive_mutex> lock(lcaMutex());
  InitIMat(imat);
  TMemTable* t = GetKBM(obj);
  // The record has already been reset, so a caller who ignores the result finds initial values and
  // no remains of an earlier data set.
  if (!t) return false;
  const int row = findDataSet(*t, guid);
  if (row < 0) return false;

  const TDataSetCache::TEntry& entry = cachedDataSet(*t, row, obj);
  takeDataSetFields(entry.imat, imat);

  // Vehicles and energy carriers have no legs of their own, which also keeps the look-up of a
  // vehicle from going any deeper.
  if ((obj == LCAmat || obj == LCAequip || obj == LCAcomp) && useTransport != LCATransportNone) {
    const QString key = entry.guidText;  // a copy: the vehicle look-ups below may refill the caches
    TdmLCA& g = globalModule();
    TMemTable& tr = useTransport == LCATransportUser ? g.mtUTransports : g.mtTransports;
    const std::vector<TTransportStepRow>* rows = transportSteps(tr, key);
    // The steps are copied as well, so the loop does not depend on the index's memory while
    // GetInfos runs inside it.
    const std::vector<TTransportStepRow> steps = rows ? *rows : std::vector<TTransportStepRow>();
    for (const TTransportStepRow& r : steps) {
      TITr step;
      step.no = r.no;
      step.distance = r.distance;
      step.loss = r.loss;
      TIMat vehicle;
      // A leg whose vehicle is not found stays in the list with its distance and loss; its impacts
      // keep their initial values.
      if (g.GetInfos(r.vehicle, LCATransport, vehicle, LCATransportNone)) step.imp = vehicle.me_total;
      imat.tr.append(step);
    }
  }
  return true;
}

// The total is formed as manufacture plus elimination and not taken from me_total. An unknown GUID
// gives the default result, with no error.
TLCAPhasesOutput TdmLCA::GetImpacts(const QString& guid, TLCAObjectType obj) {
  TLCAPhasesOutput out;
  TIMat m;
  if (GetInfos(StrToGUIDEx(guid), obj, m, LCATransportNone)) {
    out.impManufacturing = m.me_manuf;
    out.impElimination = m.me_elim;
    out.impTotal = AddImpacts(m.me_manuf, m.me_elim);
  }
  return out;
}

bool TdmLCA::Exists(const QString& guid, TLCAObjectType obj) {
  TIMat m;
  return GetInfos(StrToGUIDEx(guid), obj, m, LCATransportNone);
}

// Answers from the global module's tables, unlike GetInfos, which searches this module's own. An
// unknown GUID or a kind without a table gives kg; the missing column raises its error once a row
// has been found.
TLCARef TdmLCA::GetRef(const TGUID& guid, TLCAObjectType obj) {
  std::lock_guard<std::recursive_mutex> lock(lcaMutex());
  TdmLCA& g = globalModule();
  TMemTable* t = g.GetKBM(obj);
  if (!t) return TLCARef::kg;
  const int row = g.findDataSet(*t, guid);
  return row < 0 ? TLCARef::kg : toRef(t->rawValue(row, needField(*t, "Ref")));
}

double TdmLCA::GetFloatProp(const TGUID& guid, TLCAObjectType obj, const QString& propName) {
  std::lock_guard<std::recursive_mutex> lock(lcaMutex());
  TdmLCA& g = globalModule();
  TMemTable* t = g.GetKBM(obj);
  if (!t) return 0;
  // The column is checked before the row, so a wrong property name raises its error even for an
  // unknown GUID and cannot pass for a value of 0.
  const int f = needField(*t, propName);
  const int row = g.findDataSet(*t, guid);
  return row < 0 ? 0.0 : t->rawValue(row, f).toDouble();
}

QString TdmLCA::GetName(const TGUID& guid, TLCAObjectType obj, TLCALang lang, bool doShort, bool doID) {
  std::lock_guard<std::recursive_mutex> lock(lcaMutex());
  const QString key = GUIDToString(guid);
  const QString converted = ConvertedName(key, FDataVersion, lang);
  // A converted name is returned as it is; doShort and doID have an effect just on names from the
  // table.
  if (!converted.isEmpty()) return converted;
  TdmLCA& g = globalModule();
  TMemTable* t = g.GetKBM(obj);
  if (!t) return {};
  const int fName = needField(*t, (doShort ? "short_" : "name_") + lang.columnSuffix());
  const int fId = doID ? needField(*t, "kbob_id") : -1;
  const int row = g.findDataSet(*t, guid);
  if (row < 0) return {};
  QString result = t->rawValue(row, fName).toString();
  if (doID) {
    const QString id = t->rawValue(row, fId).toString();
    // A name "Beton" with the ID "1.2" becomes "Beton (1.2)"; an empty ID adds no brackets.
    if (!id.isEmpty()) result += " (" + id + ")";
  }
  return result;
}

QString TdmLCA::GetID(const TGUID& guid, TLCAObjectType obj) {
  std::lock_guard<std::recursive_mutex> lock(lcaMutex());
  TdmLCA& g = globalModule();
  TMemTable* t = g.GetKBM(obj);
  if (!t) return {};
  const int f = needField(*t, "kbob_id");
  const int row = g.findDataSet(*t, guid);
  return row < 0 ? QString() : t->rawValue(row, f).toString();
}

QString TdmLCA::GetCategoryID(const TGUID& guid, TLCAObjectType obj) {
  // The table look-up as a lambda, so that it runs with or without a memo. The lock is taken
  // inside, and a remembered answer needs none.
  const auto read = [this, &guid, obj]() -> QString {
    std::lock_guard<std::recursive_mutex> lock(lcaMutex());
    TdmLCA& g = globalModule();
    TMemTable* t = g.GetKBM(obj);
    if (!t) return {};
    const int f = needField(*t, QStringLiteral("category"));
    const int row = g.findDataSet(*t, guid);
    return row < 0 ? QString() : t->rawValue(row, f).toString();
  };
  if (!dataSetMemo) return read();
  const TDataSetMemo::TCategoryKey key{this, guid, obj};
  auto known = dataSetMemo->categories.constFind(key);
  // An empty category is remembered too. If the read raises its missing-column error, nothing is
  // stored and the next call tries again.
  if (known == dataSetMemo->categories.constEnd()) known = dataSetMemo->categories.insert(key, read());
  return *known;
}

QString TdmLCA::GetCategory(const TGUID& guid, TLCAObjectType obj, TLCALang lang) {
  std::lock_guard<std::recursive_mutex> lock(lcaMutex());
  // GetCategoryID may take the lock a second time on this thread, which the recursive mutex
  // allows.
  const QString code = GetCategoryID(guid, obj);
  if (code.isEmpty()) return {};
  TMemTable& c = globalModule().mtCateg;
  // The category's code is compared as text with the "id" column, and the first matching row gives
  // the name. A code without a row, or a language without a column, gives an empty text.
  const int fId = c.fieldIndex("id"), fName = c.fieldIndex("name_" + lang.columnSuffix());
  for (int r = 0; fId >= 0 && r < c.totalRecordCount(); ++r)
    if (c.rawValue(r, fId).toString() == code) return fName < 0 ? QString() : c.rawValue(r, fName).toString();
  return {};
}

// ---------------------------------------------------------------------------------------------------------
// Lists

void TdmLCA::FillMatInfo(TLCAMatInfo& info, TMemTable& t, int row, TLCALang lang, const QString& categ,
                         const QString& categID) {
  // Marks the entry as a data set, in contrast to the headings, which leave this flag at its
  // default.
  info.isMat = true;
  info.isOld = isYes(raw(t, row, "obsolete"));
  info.guid = rawText(t, row, "uqid");
  info.kbob_id = rawText(t, row, "kbob_id");
  info.categ = categ;
  info.categID = categID;
  info.unitRef = LCARefUnitText(toRef(raw(t, row, "ref")), lang);
  const QString converted = ConvertedName(info.guid, FDataVersion, lang);
  // The same precedence as in GetName: a converted name comes before the one stored in the row.
  info.name = !converted.isEmpty() ? converted : rawText(t, row, "name_" + lang.columnSuffix());
  info.desc = rawText(t, row, "desc_" + lang.columnSuffix());
  // The impacts follow the module's norm. If it does not count elimination, manufacture stands
  // alone; otherwise the phases are added for data before datKBOB2022 and the stored total is
  // taken for later data.
  if (!NormCountsPhase(FNorm, lcaPhaseElimination)) {
    ReadImpacts(t, row, "_manuf", info.impacts);
  } else if (FDataVersion < datKBOB2022) {
    TLCAImpacts m, l;
    ReadImpacts(t, row, "_manuf", m);
    ReadImpacts(t, row, "_elim", l);
    info.impacts = AddImpacts(m, l);
  } else {
    ReadImpacts(t, row, "_tot", info.impacts);
  }
}

// Gives one of two shapes, both starting with "None": grouped under category headings, with
// obsolete materials last under a heading of their own, or a flat list in the table's order.
// Hidden materials appear in neither.
void TdmLCA::FillListofMaterials(TLCAMatInfoList& list, TLCALang lang, bool addObsolete, bool addCategs,
                                 const QString& onecateg) {
  list.clear();
  {
    auto none = std::make_unique<TLCAMatInfo>();
    none->isMat = true;
    none->guid = kNullGuid;
    none->name = globalModule().Translate("None", "Aucun");
    list.push_back(std::move(none));
  }
  TMemTable& mats = mtMaterials;
  const std::vector<int> matRows = rowsInOrder(mats);
  const auto catText = [&](int r) { return rawText(mats, r, "category"); };

  if (addCategs) {
    // The filter and the sort order of mtCateg stay changed after the call.
    mtCateg.setFiltered(false);
    mtCateg.sortOn("order");
    for (int c : rowsInOrder(mtCateg, "order")) {
      if (rawText(mtCateg, c, "type") != QLatin1String("materials")) continue;
      auto entry = std::make_unique<TLCAMatInfo>();
      entry->guid = kNullGuid;
      entry->categID = rawText(mtCateg, c, "id");
      entry->name = rawText(mtCateg, c, "name_" + lang.columnSuffix());
      const QString categ = entry->name, categID = entry->categID;
      list.push_back(std::move(entry));
      // Category "99" gets its heading but no materials beneath it.
      if (categID == QLatin1String("99")) continue;
      for (int r : matRows) {
        // Obsolete materials are left out here even when asked for, since they follow under their
        // own heading below; otherwise they would be listed twice.
        if (catText(r) != categID || isYes(raw(mats, r, "hide")) || isYes(raw(mats, r, "obsolete"))) continue;
        auto m = std::make_unique<TLCAMatInfo>();
        FillMatInfo(*m, mats, r, lang, categ, categID);
        list.push_back(std::move(m));
      }
    }
    if (addObsolete) {
      auto heading = std::make_unique<TLCAMatInfo>();
      heading->guid = kNullGuid;
      heading->name = globalModule().Translate("ObsoleteMaterials",
                                               QStringLiteral("Matériaux obsolètes (à ne plus utiliser)"));
      list.push_back(std::move(heading));
      for (int r : matRows) {
        if (isYes(raw(mats, r, "hide")) || !isYes(raw(mats, r, "obsolete"))) continue;
        auto m = std::make_unique<TLCAMatInfo>();
        const QString cat = catText(r);
        // Under this common heading the category's code serves as both name and ID, because no
        // category row is at hand.
        FillMatInfo(*m, mats, r, lang, cat, cat);
        list.push_back(std::move(m));
      }
    }
    return;
  }
  for (int r : matRows) {
    const QString cat = catText(r);
    // The restriction to one category applies to the flat list alone; an empty onecateg lets all
    // categories through.
    if (!onecateg.isEmpty() && cat != onecateg) continue;
    if (isYes(raw(mats, r, "hide"))) continue;
    if (!addObsolete && isYes(raw(mats, r, "obsolete"))) continue;
    auto m = std::make_unique<TLCAMatInfo>();
    FillMatInfo(*m, mats, r, lang, cat, cat);
    list.push_back(std::move(m));
  }
}

// Walks the categories of type "energy" in their order and lists the carriers of each, so the
// grouping holds even without headings. Obsolete carriers stay in the list, marked by isOld;
// hidden ones are left out.
void TdmLCA::FillListOfEnergyVectors(TLCAMatInfoList& list, TLCALang lang, bool isCateg, bool isNone) {
  list.clear();
  if (isNone) {
    auto none = std::make_unique<TLCAMatInfo>();
    none->isMat = true;
    none->guid = kNullGuid;
    none->name = globalModule().Translate("None", "Aucun");
    list.push_back(std::move(none));
  }
  mtCateg.setFiltered(false);
  mtCateg.sortOn("order");
  const std::vector<int> energyRows = rowsInOrder(mtEnergy);
  const QString sfx = lang.columnSuffix();
  for (int c : rowsInOrder(mtCateg, "order")) {
    if (rawText(mtCateg, c, "type") != QLatin1String("energy")) continue;
    const QString id = rawText(mtCateg, c, "id");
    // Both stay empty when no headings are wanted, so the entries then carry no category.
    QString categ, categID;
    if (isCateg) {
      auto entry = std::make_unique<TLCAMatInfo>();
      entry->guid = kNullGuid;
      entry->categID = id;
      entry->name = rawText(mtCateg, c, "name_" + sfx);
      categ = entry->name;
      categID = id;
      list.push_back(std::move(entry));
    }
    for (int r : energyRows) {
      if (rawText(mtEnergy, r, "category") != id || isYes(raw(mtEnergy, r, "hide"))) continue;
      auto e = std::make_unique<TLCAMatInfo>();
      e->isMat = true;
      e->isOld = isYes(raw(mtEnergy, r, "obsolete"));
      e->guid = rawText(mtEnergy, r, "uqid");
      e->categ = categ;
      e->categID = categID;
      e->name = rawText(mtEnergy, r, "short_" + sfx);
      e->desc = rawText(mtEnergy, r, "desc_" + sfx);
      // The carrier's impact per unit, as the calculation reads it.
      ReadEnergyImpacts(mtEnergy, r, e->impacts);
      list.push_back(std::move(e));
    }
  }
}

void TdmLCA::FillListOfLCAData(QStringList& list, TLCAObjectType obj, TLCALang lang,
                               const QList<int>& categs) {
  list.clear();
  TMemTable* t = globalModule().GetKBM(obj);
  if (!t) return;
  const QString shortName = "short_" + lang.columnSuffix();
  for (int r : rowsInOrder(*t)) {
    const QString cat = rawText(*t, r, "category");
    if (cat.isEmpty()) continue;
    bool isInt = false;
    // Compared as numbers: " 07 " matches 7. A category that is no whole number is skipped.
    const int c = cat.trimmed().toInt(&isInt);
    if (!isInt || !categs.contains(c)) continue;
    // The entry has the form "short name=uqid", so the name comes before the equals sign and the
    // identifier after it.
    list << rawText(*t, r, shortName) + "=" + rawText(*t, r, "uqid");
  }
}

// Replaces the rows of ds with the identifier and name of the category's materials. Hidden and
// obsolete ones are included, as nothing but the category is tested.
void TdmLCA::FillMaterialDataset(TMemTable* ds, const QString& categ, TLCALang lang) {
  if (!ds) return;
  if (!ds->isActive()) ds->open();
  ds->emptyTable();
  const QString name = "name_" + lang.columnSuffix();
  for (int r : rowsInOrder(mtMaterials)) {
    if (rawText(mtMaterials, r, "category") != categ) continue;
    ds->append();
    ds->setValue("id", raw(mtMaterials, r, "uqid"));
    ds->setValue("name", raw(mtMaterials, r, name));
    ds->post();
  }
}

QString TdmLCA::GetCategoriesXML(const QString& typ) {
  // Takes the active language of the dictionary, or French when there is none.
  return GetCategoriesXML(typ, FDico ? TLCALang(FDico->ActiveLang()) : TLCALang(TLCALang::French));
}

QString TdmLCA::GetCategoriesXML(const QString& typ, TLCALang lang) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("categories");
  const QString nameField = "name_" + lang.columnSuffix();
  const std::vector<int> rows = rowsInOrder(mtCateg);
  // Searches the direct children alone. An empty node, which tests as false, means not found.
  const auto findChild = [](pugi::xml_node parent, const QString& id) {
    for (pugi::xml_node e = parent.child("category"); e; e = e.next_sibling("category"))
      if (QString::fromUtf8(e.attribute("id").value()) == id) return e;
    return pugi::xml_node();
  };
  // One pass over the rows for each level, so parents are in the tree before their children look
  // for them, whatever the order of the rows. Within a parent the table's order is kept.
  for (int level = 0; level <= 2; ++level) {
    for (int r : rows) {
      if (rawText(mtCateg, r, "type").compare(typ, Qt::CaseInsensitive) != 0) continue;
      // A null level would read as 0 and land at the root, hence the separate test.
      if (raw(mtCateg, r, "level").toInt() != level || raw(mtCateg, r, "level").isNull()) continue;
      pugi::xml_node parent;
      const QString parentId = rawText(mtCateg, r, "parentId");
      if (level == 0) {
        parent = root;
      } else if (level == 1) {
        parent = findChild(root, parentId);
      } else {
        // The parent of a level 2 category is a level 1 node, which may lie under any root
        // category; the search ends at the first match.
        for (pugi::xml_node l0 = root.child("category"); l0 && !parent; l0 = l0.next_sibling("category"))
          parent = findChild(l0, parentId);
      }
      // A category whose parent is missing has no place in the tree.
      if (!parent) continue;
      pugi::xml_node e = parent.append_child("category");
      XMLSetAttr(e, "id", rawText(mtCateg, r, "id"));
      XMLSetAttr(e, "level", QString::number(level));
      XMLSetAttr(e, "kbob_id", rawText(mtCateg, r, "kbob_id"));
      XMLSetAttr(e, "name", rawText(mtCateg, r, nameField));
    }
  }
  return QString::fromUtf8(XMLDocumentToBytes(doc));
}

// ---------------------------------------------------------------------------------------------------------
// Material preparation

void TdmLCA::GetMatLifespan(TLCAMaterial& mat, const TLCAElement& el, int indexSec, int indexMat, int BLS,
                            TLCANorm calcNorm, const TLCACalcOptions& calcOpts) {
  TIMat& info = mat.info;
  // If the norm counts no replacement, the layer lasts for the whole study period, and a life span
  // entered by the user is ignored.
  if (!NormCountsPhase(calcNorm, lcaPhaseReplacement)) {
    info.autoLifespan = NormSettings[calcNorm].studyPeriod;
    info.lifeSpan = info.autoLifespan;
    return;
  }
  const TLCALifespanRules& rules = LCALifespanRules();
  if (calcOpts.lifespanMode == lcaLifespanModeEccc) {
    // A bearing layer has its life span fixed to that of the building; 0 tells the rule that
    // nothing is fixed.
    const int fixed = mat.input.structure == structBearing ? BLS : 0;
    // The rules are optional functions. Without one, the fixed value applies here and the
    // building's life span in the other mode.
    info.autoLifespan = rules.lifespanECCC ? rules.lifespanECCC(mat.input.ecccbat, fixed) : fixed;
  } else {
    info.autoLifespan = rules.materialDefaultLifespan
                            ? rules.materialDefaultLifespan(BLS, el, indexSec, calcOpts, indexMat)
                            : BLS;
  }
  // The user's value counts if the norm allows it and it is not 0, which stands for "not entered".
  // autoLifespan keeps the automatic value beside it.
  info.lifeSpan = (NormSwitch(calcNorm, TNormSwitch::userLayerLifespan) && mat.input.lifespan != 0)
                      ? mat.input.lifespan
                      : info.autoLifespan;
}

// Derives area, life span, replacements, quantities and losses of one layer. The record must
// already hold its data set and transport steps, as GetInfos fills them, since the unit, default
// density, losses and legs are read from it. The steps build on one another, so their order
// matters.
void TdmLCA::GetMoreInfos(TLCAMaterial& mat, const TLCAElement& el, int indexSec, int indexMat, int BLS,
                          int ELS, bool renov, TLCANorm calcNorm, const TLCACalcOptions& calcOpts) {
  TIMat& info = mat.info;
  // An index outside the element's sections gives a share of 0, and with it an area of 0. The
  // share is used as a factor: 2 elements of 30 m² at 0.5 give 30 m².
  const double areaPercent =
      indexSec >= 0 && indexSec < el.sections.size() ? el.sections[indexSec].input.areaPercent : 0.0;
  info.area = el.input.nb * el.input.area * areaPercent;
  GetMatLifespan(mat, el, indexSec, indexMat, BLS, calcNorm, calcOpts);
  // Needs the life span set just above. A life span of 0 counts as no replacement.
  info.nbRepl =
      info.lifeSpan == 0 ? 0.0 : GetReplacementCount(info.lifeSpan, BLS, ELS, calcOpts, calcNorm, renov);
  // Density matters for data sets per kg or m³ alone; a value entered for the layer comes before
  // the data set's default.
  if (info.ref == TLCARef::kg || info.ref == TLCARef::m3)
    info.density = mat.input.density != 0 ? mat.input.density : info.densityDef;
  else
    info.density = 0;

  // Despite its name this holds a quantity in the data set's unit. For 0.2 m over 30 m² at 2400
  // kg/m³, a data set per kg gives 14400 and one per m³ gives 6. Units not handled below stay at 0
  // unless a mass is given.
  info.massFinish = 0;
  if (mat.input.mass > 0) {
    // An entered mass is that of one element: it is multiplied by the number of elements, not by
    // the area.
    info.massFinish = el.input.nb * mat.input.mass;
  } else if (info.ref == TLCARef::kg) {
    info.massFinish = mat.input.thickness * info.area * info.density;
  } else if (info.ref == TLCARef::m2) {
    info.massFinish = info.areaDensity * info.area;
  } else if (info.ref == TLCARef::m3) {
    info.massFinish = mat.input.thickness * info.area;
  }

  const bool transports =
      NormSwitch(calcNorm, TNormSwitch::countTransport) && calcOpts.useTransport != LCATransportNone;
  if (NormSwitch(calcNorm, TNormSwitch::countLosses) && calcOpts.useLoss) {
    // GetTransportMass works on the record, so massFinish must have been set before this point.
    if (transports)
      for (int k = 0; k < info.tr.size(); ++k) info.tr[k].mass = GetTransportMass(k, info);
    info.massStart = GetStartMass(info);
    info.trLoss = GetTransportLossFactor(info, 0);
    // trLoss acts as the share that survives the transports. With an assembly loss of 0.05 and a
    // share of 0.98 the factor is 1 / (0.95 × 0.98), about 1.074.
    info.totalLoss = 1 / ((1 - info.assLoss) * info.trLoss);
  } else {
    // Without losses the quantity is the same at every stage, so each transport carries the
    // finished quantity.
    info.massStart = info.massFinish;
    info.totalLoss = 1;
    if (transports)
      for (TITr& step : info.tr) step.mass = info.massFinish;
  }
  // Transports count tonne-kilometres: a data set per m³ without a given mass holds a volume here, so its
  // transported quantity is that volume times the density.
  if (transports && info.ref == TLCARef::m3 && mat.input.mass <= 0 && info.density > 0)
    for (TITr& step : info.tr) step.mass *= info.density;
  // The first installation counts as well as the replacements: one replacement and a starting
  // quantity of 100 give 200 to eliminate.
  info.massElim = (info.nbRepl + 1) * info.massStart;
}

// ---------------------------------------------------------------------------------------------------------
// Quick-estimate tables

void TdmLCA::LoadPredimFromInitFiles() {
  LoadPredimFromFiles(mtOuvrages, mtPremises);
}

namespace {

// Used by both the first read from the files and the later copies, so the premises have the same
// order either way.
constexpr char kPremisesOrder[] = "id_ouvrage;id_local";

// The rows of source in place of those of dest (every row, in source's physical order); dest's current row
// is its first.
void replaceRowsWith(TMemTable& dest, const TMemTable& source) {
  if (!dest.isActive()) dest.open();
  dest.emptyTable();
  dest.copyRowsFrom(source, true);
  dest.first();
}

}  // namespace

// The first successful call reads the files and keeps a copy of both tables; later calls put that
// copy back without touching the files.
void TdmLCA::LoadPredimFromFiles(TMemTable& mtOuv, TMemTable& mtLoc) {
  if (!FShippedPredimHeld) {
    // After a failed read nothing is held, so the next call tries the files again instead of
    // copying incomplete tables.
    if (!readPredimFiles(mtOuv, mtLoc)) return;
    replaceRowsWith(mtShippedWorks, mtOuv);
    replaceRowsWith(mtShippedPremises, mtLoc);
    FShippedPredimHeld = true;
    return;
  }
  // Copies, so that what a project changes in the tables never reaches the program's own.
  replaceRowsWith(mtOuv, mtShippedWorks);
  // The filter is off while rows are replaced and sorted, and goes on again at the end, the state
  // in which readPredimFiles also leaves the table.
  mtLoc.setFiltered(false);
  replaceRowsWith(mtLoc, mtShippedPremises);
  mtLoc.sortOn(kPremisesOrder);
  mtLoc.first();
  mtLoc.setFiltered(true);
}

bool TdmLCA::readPredimFiles(TMemTable& mtOuv, TMemTable& mtLoc) {
  // Nothing is reported: a file that does not load leaves its table as it was.
  const QByteArray key = keyText();
  // Without a key text no file is loaded and the result is false.
  bool all = !key.isEmpty();
  const auto load = [&](const char* name, TMemTable& table) {
    if (!key.isEmpty() && !LoadLCADataTable(FPathPredim + name, table, true, false, nullptr, key))
      all = false;
  };
  try {
    load("meteo.dat", mtMeteo);
    load("local.dat", mtLocal);
    load("equip.dat", mtLocalEquip);
    load("ouvrages.dat", mtOuv);
    load("link.dat", mtLoc);
    // None of the columns filled in below is a sort field, so posting a row gives no cause to move
    // it during the loop.
    mtLoc.sortOn(kPremisesOrder);
    // Unfiltered, so that the loop reaches all the links.
    mtLoc.setFiltered(false);
    const int fLocalId = mtLocal.fieldIndex("id");
    // The columns each link takes over from the premises it points to through id_local, so that
    // mtLoc can be used without a second look-up.
    const QStringList copied = {"name_fr",     "name_eng",   "name_it",    "name_de",   "cooling",
                                "ventilation", "lighting_0", "lighting_1", "lighting_2"};
    mtLoc.disableControls();
    for (mtLoc.first(); !mtLoc.eof(); mtLoc.next()) {
      const QString localId = mtLoc.field("id_local").asString();
      int localRow = -1;
      for (int r = 0; fLocalId >= 0 && r < mtLocal.totalRecordCount(); ++r)
        if (mtLocal.rawValue(r, fLocalId).toString() == localId) {
          localRow = r;
          break;
        }
      mtLoc.edit();
      for (const QString& c : copied) {
        if (!mtLoc.hasField(c)) continue;
        // A link to unknown premises gets nulls, which also clears whatever the column held
        // before.
        mtLoc.setValue(c, localRow < 0 ? QVariant() : raw(mtLocal, localRow, c));
      }
      mtLoc.post();
    }
    mtLoc.enableControls();
    mtLoc.first();
    mtLoc.setFiltered(true);
    return all;
  } catch (const std::exception&) {
    // An exception can strike in the middle of the loop: the controls are released and the
    // half-made edit is dropped, so the table stays usable.
    if (mtLoc.controlsDisabled()) mtLoc.enableControls();
    if (mtLoc.state() == TDataSetState::Edit) mtLoc.cancel();
    return false;
  }
}

QString TdmLCA::SavePredim() {
  return SavePredimXML(FpredimParams, mtOuvrages, mtPremises);
}

// Brings together the change stamps of the three project tables and the estimate's parameters, so
// a stamp taken earlier can be compared with a later one to see whether the project's data
// changed.
TdmLCA::TProjectDataStamp TdmLCA::projectDataStamp() const {
  return {mtUTransports.changeStamp(), mtOuvrages.changeStamp(), mtPremises.changeStamp(), FpredimParams};
}

bool TdmLCA::LoadPredim(const QString& str) {
  return LoadPredimXML(str, FpredimParams, &mtOuvrages, &mtPremises);
}

// ---------------------------------------------------------------------------------------------------------
// User transports

namespace {

QString userTransportsNotRead(const QString& fileName, const QString& reason) {
  return translated("UserTransportsNotRead",
                    "Les transports de l'utilisateur \"%1\" n'ont pas pu être lus : %2")
      .arg(fileName, reason);
}

}  // namespace

QString TdmLCA::SaveUserTransportsToStr() {
  return SaveUserTransportsToXML(mtUTransports);
}

void TdmLCA::nameTransportLegs(TMemTable& legs) {
  // The standard transports are asked before the materials, and a leg that already has its name
  // keeps it.
  NameTransportLegs(legs, mtTransports);
  NameTransportLegs(legs, mtMaterials, QStringLiteral("uqid"), QString());
}

void TdmLCA::putUserTransports(TMemTable& legs) {
  if (!mtUTransports.isActive()) mtUTransports.open();
  // An edit still open is discarded first, as its row is about to disappear.
  if (mtUTransports.state() != TDataSetState::Browse) mtUTransports.cancel();
  mtUTransports.setFiltered(false);
  mtUTransports.emptyTable();
  mtUTransports.copyRowsFrom(legs, true);
  mtUTransports.first();
  // Says that the table's legs were put there on purpose. StartUserTransportsAfresh takes this
  // back when it merely empties the table.
  FUserTransportsGiven = true;
}

bool TdmLCA::putUserTransportsText(const QString& str, bool nameLegs) {
  try {
    // Reads into a table of its own, so a text that cannot be read leaves the held legs as they
    // were.
    TMemTable legs;
    DefineLCATable(legs, TLCATableKind::Transports);
    LoadUserTransportsFromXML(str, legs);
    if (nameLegs) {
      // Must come before putUserTransports, which replaces the very legs the names are taken from.
      NameTransportLegs(legs, mtUTransports);
      nameTransportLegs(legs);
    }
    putUserTransports(legs);
    return true;
  } catch (const std::exception& e) {
    addMessage(translated("UserTransportsTextUnreadable",
                          "Les transports de l'utilisateur du projet n'ont pas pu être lus : %1")
                   .arg(LCATextUnreadableReason(e)));
    return false;
  }
}

// Texts without names (a project's legs) take them over from the legs held, then from the standard transports
// and the materials.
bool TdmLCA::LoadUserTransportsFromStr(const QString& str) {
  return putUserTransportsText(str, true);
}

// Puts the legs back as the text has them, without looking up missing names.
bool TdmLCA::RestoreUserTransportsFromStr(const QString& str) {
  return putUserTransportsText(str, false);
}

// Returns to the user's own legs, dropping those of a project. If the own legs are held as text,
// they are restored from it.
void TdmLCA::StartUserTransportsAfresh() {
  if (FOwnTransportsHeld) {
    RestoreUserTransportsFromStr(FOwnTransports);
    return;
  }
  // Not read yet: the table stays empty and takes them when they are.
  TMemTable none;
  DefineLCATable(none, TLCATableKind::Transports);
  none.open();
  putUserTransports(none);
  // Has to follow putUserTransports, which sets the flag.
  FUserTransportsGiven = false;
}

// Takes the present legs as the user's own. SaveUserTransports writes this text and not the table,
// so later changes to the table reach the file after another call of this method.
void TdmLCA::KeepUserTransportsAsOwn() {
  FOwnTransports = SaveUserTransportsToStr();
  FOwnTransportsHeld = true;
}

// Writes the legs held as the user's own to the user's folder, after completing their names.
// Failures are reported as messages and give false.
bool TdmLCA::SaveUserTransports() {
  if (FUserPath.isEmpty()) {
    addMessage(translated("UserTransportsNoFolder",
                          "Les transports de l'utilisateur ne peuvent pas être enregistrés : il n'y a pas de "
                          "dossier de l'utilisateur."));
    return false;
  }
  // Legs never read are none of the user's: their file stays as it is.
  if (!FOwnTransportsHeld) return true;
  const QString fileName = FUserPath + "transportsUser.dat";
  if (FUserTransportsUnreadable && QFile::exists(fileName)) {
    // Keep the file that could not be read instead of replacing it unseen.
    QFile::remove(fileName + ".bad");
    // If the old file cannot be kept, it is not overwritten either, and the flag stays set for the
    // next attempt.
    if (!QFile::copy(fileName, fileName + ".bad")) {
      addMessage(
          translated("UserTransportsNotKeptAside",
                     "Les transports de l'utilisateur ne sont pas enregistrés : \"%1\" n'a pas pu être "
                     "gardé sous \"%2\".")
              .arg(fileName, fileName + ".bad"));
      return false;
    }
    // Cleared once the copy exists; otherwise the next save would replace the kept copy with the
    // newly written file.
    FUserTransportsUnreadable = false;
  }
  TMemTable own;
  DefineLCATable(own, TLCATableKind::Transports);
  try {
    LoadUserTransportsFromXML(FOwnTransports, own);
  } catch (const std::exception& e) {
    addMessage(LCATextUnreadableReason(e));
    return false;
  }
  // Legs without a name take it from the file they replace, then from the standard transports and the
  // materials: the user's file never loses the names it had.
  if (QFile::exists(fileName)) {
    TMemTable onDisk;
    DefineLCATable(onDisk, TLCATableKind::Transports);
    try {
      // The names on disk are taken before the file is overwritten, and before the standard ones,
      // so they have precedence.
      if (LoadUserTransportsFile(fileName, onDisk)) NameTransportLegs(own, onDisk);
    } catch (const std::exception&) {
      // A file that does not read has been kept aside above; it gives no names.
    }
  }
  nameTransportLegs(own);
  // The held text takes over the completed names, so that it and the file agree.
  FOwnTransports = SaveUserTransportsToXML(own);
  QString error;
  if (!SaveUserTransportsFile(fileName, own, &error)) {
    addMessage(error);
    return false;
  }
  return true;
}

// Reads the user's file straight into mtUTransports. It does not mark the legs as the user's own;
// that is done by KeepUserTransportsAsOwn.
bool TdmLCA::LoadUserTransports() {
  const QString fileName = FUserPath + "transportsUser.dat";
  // A missing file is no error: no message, and the flag for an unreadable file stays as it is.
  if (!QFile::exists(fileName)) return false;
  try {
    if (!LoadUserTransportsFile(fileName, mtUTransports)) {
      // Set both when the file cannot be opened and when its content cannot be read, so that
      // SaveUserTransports keeps a copy before it writes over the file.
      FUserTransportsUnreadable = true;
      addMessage(userTransportsNotRead(fileName, LCAFileCannotBeOpenedReason()));
      return false;
    }
    FUserTransportsUnreadable = false;
    return true;
  } catch (const std::exception& e) {
    FUserTransportsUnreadable = true;
    addMessage(userTransportsNotRead(fileName, LCATextUnreadableReason(e)));
    return false;
  }
}
