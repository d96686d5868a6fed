/*
 * Values bills of LCA data sets and moves them to and from XML. Calc runs top down: each entry
 * refreshes its per-unit values from the reference data module, scales them by its quantity and
 * adds its sub-entries per 1000 units; the inventory then sums the results and the density. Values
 * found earlier stay in an entry when a later lookup fails, so it can still be valued without the
 * module. Reading is recursive with a depth limit, and a refused entry at any level empties the
 * whole inventory.
 */
#include "uLCAInventory.h"

#include <array>

#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uHelpersXml.h"
#include "udmLCA.h"

namespace {

// A kind is used as an index here and an index is cast back to a kind, so the order must follow
// the values of TLCAObjectType.
constexpr std::array<const char*, 6> kKindTexts = {"material",  "technical", "energy",
                                                   "transport", "component", "undefined"};

// Sub-entries count per this many units of their parent's quantity.
constexpr double kSubEntryBase = 1000;

const QString kEntry = QStringLiteral("entry");

// An unknown or missing text ends as LCAundefined, and lookUp then has no table for a KBOB entry
// of that kind.
TLCAObjectType kindFromText(const QString& text) {
  for (size_t k = 0; k < kKindTexts.size(); ++k)
    if (text.compare(QLatin1String(kKindTexts[k]), Qt::CaseInsensitive) == 0) return TLCAObjectType(k);
  return LCAundefined;
}

void appendTextChild(pugi::xml_node parent, const char* name, const QString& text) {
  XMLSetText(parent.append_child(name), text);
}

// The KBOB value of a data set: the total column of the indicator ("<name>_tot"), or the column of that
// name itself in tables without phases (energy carriers); 0 when the table has neither.
double kbobValue(TdmLCA& lca, TMemTable& table, const TGUID& guid, TLCAObjectType kind, const QString& base) {
  const QString total = base + QStringLiteral("_tot");
  if (table.hasField(total)) return lca.GetFloatProp(guid, kind, total);
  if (table.hasField(base)) return lca.GetFloatProp(guid, kind, base);
  return 0;
}

}  // namespace

QString TLCAObjectTypeXMLText(TLCAObjectType kind) {
  // The cast to size_t would turn a negative value into a huge one, so one comparison covers both
  // ends of the table.
  return size_t(kind) < kKindTexts.size() ? QLatin1String(kKindTexts[kind]) : QString();
}

// ---------------------------------------------------------------------------------------------------------

TLCAImpact TLCAImpact::Mult(double fact) const {
  // The braces fill the fields by position, so this list must keep the declaration order of
  // TLCAImpact.
  return {CEDtot * fact, CEDnre * fact, CEDre * fact, GWP * fact, UBP * fact, Cbio * fact};
}

TLCAImpact operator+(const TLCAImpact& a, const TLCAImpact& b) {
  return {a.CEDtot + b.CEDtot, a.CEDnre + b.CEDnre, a.CEDre + b.CEDre,
          a.GWP + b.GWP,       a.UBP + b.UBP,       a.Cbio + b.Cbio};
}

// ---------------------------------------------------------------------------------------------------------

void TLCAEntry::Init() {
  id.clear();
  isKBOB = false;
  kind = LCAmat;
  quantity = 0;
  subdata.clear();
  impact.Init();
}

bool TLCAEntry::LoadFromXML(pugi::xml_node it) {
  return loadFromXML(it, 0);
}

bool TLCAEntry::loadFromXML(pugi::xml_node it, int depth) {
  // Tested before the first assignment, so a wrong element leaves the entry untouched. Depth 32 is
  // still read, 33 is refused.
  if (!it || XMLName(it) != kEntry || depth > LCAInventoryMaxDepth) return false;
  id = XMLReadPathString(it, QStringLiteral("id"), QString(), QString());
  name = XMLReadPathString(it, QStringLiteral("name"), QString(), QString());
  isKBOB = XMLReadPathBool(it, QStringLiteral("isKBOB"), QString(), false);
  kind = kindFromText(XMLReadPathString(it, QStringLiteral("kind"), QString(), QString()));
  quantity = XMLReadPathFloat(it, QStringLiteral("quantity"), QString(), 0);
  const pugi::xml_node sub = XMLGetChild(it, QStringLiteral("subdata"), false, false);
  if (sub) {
    subdata.clear();
    for (pugi::xml_node child = sub.first_child(); child; child = child.next_sibling()) {
      // Comments and other non-element nodes are passed over; otherwise they would be refused as
      // entries.
      if (child.type() != pugi::node_element) continue;
      // The sub-entry is read in place at the end of the list, so a refused one has to be taken
      // off again.
      subdata.emplace_back();
      if (!subdata.back().loadFromXML(child, depth + 1)) {
        subdata.pop_back();
        return false;
      }
    }
  }
  return true;
}

void TLCAEntry::SaveToXML(pugi::xml_node itParent) const {
  pugi::xml_node it = itParent.append_child("entry");
  appendTextChild(it, "id", id);
  appendTextChild(it, "name", name);
  appendTextChild(it, "isKBOB", isKBOB ? QStringLiteral("1") : QStringLiteral("0"));
  appendTextChild(it, "kind", TLCAObjectTypeXMLText(kind));
  appendTextChild(it, "quantity", FloatToStrDot(quantity));
  if (subdata.empty()) return;
  pugi::xml_node sub = it.append_child("subdata");
  for (const TLCAEntry& e : subdata) e.SaveToXML(sub);
}

void TLCAEntry::lookUp() {
  TdmLCA* lca = dmLCA();
  if (!lca) return;
  if (!isKBOB) {
    TdmLCA::TLCAUVEKData d;
    // A failed lookup returns before any assignment, which keeps the earlier values, unit and name
    // together.
    if (!lca->GetUVEKData(id, d)) return;
    kbob_data.CEDtot = d.CEDtot;
    kbob_data.CEDnre = d.CEDnre;
    kbob_data.CEDre = d.CEDre;
    kbob_data.GWP = d.GWP;
    kbob_data.UBP = d.UBP;
    kbob_unit = d.unit;
    name = d.name;
    return;
  }
  // KBOB data sets: the table of the kind (vehicles for transports); the totals, not the unit or the name.
  TMemTable* table = kind == LCAundefined ? nullptr : lca->GetKBM(kind);
  TGUID guid;
  // Every condition is checked before the first value is written. Past this point a missing column
  // writes 0 instead of keeping the old value.
  if (!table || !TryStrToGUIDEx(id, guid) || !lca->Exists(GUIDToString(guid), kind)) return;
  kbob_data.CEDtot = kbobValue(*lca, *table, guid, kind, QStringLiteral("ced'"));
  kbob_data.CEDnre = kbobValue(*lca, *table, guid, kind, QStringLiteral("nre'"));
  kbob_data.CEDre = kbobValue(*lca, *table, guid, kind, QStringLiteral("re'"));
  kbob_data.GWP = kbobValue(*lca, *table, guid, kind, QStringLiteral("gwp"));
  kbob_data.UBP = kbobValue(*lca, *table, guid, kind, QStringLiteral("ubp"));
}

TLCAImpact TLCAEntry::Calc() {
  lookUp();
  TLCAImpact result = kbob_data.Mult(quantity);
  // A sub-entry's result stands for 1000 units of this entry. With quantity 800 and a sub-entry
  // worth 5, the share added is 5 × 800 / 1000 = 4.
  for (TLCAEntry& s : subdata) result = result + s.Calc().Mult(quantity / kSubEntryBase);
  impact = result;
  return result;
}

void TLCAEntry::MultQuantity(double factor) {
  quantity *= factor;
  // With factor 2, a parent of 800 and a sub-entry worth 5 become 1600 and 10, so the share goes
  // from 4 to 16.
  for (TLCAEntry& s : subdata) s.MultQuantity(factor);
}

// ---------------------------------------------------------------------------------------------------------

void TLCAInventory::Init() {
  name.clear();
  // Equality compares the identifier too, so two inventories emptied separately do not compare
  // equal.
  id = NewGUIDString();
  entries.clear();
  density = 0;
  impact.Init();
}

bool TLCAInventory::LoadFromXML(const pugi::xml_document& xml) {
  Init();
  const pugi::xml_node root = xml.document_element();
  if (XMLName(root).compare(QLatin1String("inventory"), Qt::CaseInsensitive) != 0) return true;
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const QString tag = XMLName(child);
    // Child names are compared with case, unlike the root's: "ID" would fall through to the entry
    // reader and be refused.
    if (tag == QLatin1String("id")) {
      id = XMLText(child);
      continue;
    }
    if (tag == QLatin1String("name")) {
      name = XMLText(child);
      continue;
    }
    TLCAEntry e;
    // The entries already read are dropped with the refused one, so the caller gets the whole list
    // or none of it.
    if (!e.LoadFromXML(child)) {
      Init();
      return false;
    }
    entries.push_back(std::move(e));
  }
  return true;
}

pugi::xml_node TLCAInventory::SaveToXML(pugi::xml_node parent) const {
  pugi::xml_node it = parent.append_child("inventory");
  appendTextChild(it, "id", id);
  appendTextChild(it, "name", name);
  for (const TLCAEntry& e : entries) e.SaveToXML(it);
  return it;
}

TLCAImpact TLCAInventory::Calc() {
  impact.Init();
  density = 0;
  for (TLCAEntry& e : entries) {
    impact = impact + e.Calc();
    // Top-level entries alone count; the flag of a sub-entry is not looked at. As the flag is not
    // stored in XML, a freshly loaded inventory gives density 0 until it is set.
    if (e.forDensity) density += e.quantity;
  }
  return impact;
}

void TLCAInventory::MultQuantity(double factor) {
  // The inventory's impact and density keep the results of the last Calc until it is run again.
  for (TLCAEntry& e : entries) e.MultQuantity(factor);
}
