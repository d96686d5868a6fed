/*
 * Turns the results of an LCA calculation into the rows, texts and table records that the node
 * views display. The path is the same throughout: unit switches give a divisor, the row builders
 * and table fillers divide the impacts by it, and the caller puts the outcome into its controls.
 * The two table fillers share a fixed order: save the ticks, open the table if needed, silence its
 * views, empty it, append the rows, wake the views and go to the first row. Field names are
 * composed from a prefix and an indicator position, so the functions that create the fields and
 * those that fill them must use the same prefixes.
 */
#include "uNodeLCAState.h"

#include <QHash>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <vector>

#include "uLCAArith.h"
#include "uLCAUtilsFormat.h"
#include "uLCAUtilsGrids.h"
#include "uMemTable.h"
#include "uOrmaTechnical.h"

namespace {

constexpr int kPercent = 100;
// Text sizes of the table fields.
constexpr int kIdSize = 100;
constexpr int kNameSize = 255;
// Also the size of the type name and of the two physics texts of the elements table, so a longer
// translated type name needs a larger value here.
constexpr int kImpactTextSize = 20;
const QString kThreeDecimals = QStringLiteral("0.###");

// Writes into the current record, which must be in append or edit state. The field name is the
// prefix followed by the position: "manuf" and 2 give "manuf2".
void setImpacts(TMemTable& t, const QString& prefix, const TLCAImpacts& impacts) {
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
    t.setValue(prefix + QString::number(k), impacts[k]);
}

// Reads the current record back, which lets the grouped materials table serve as its own
// accumulator.
TLCAImpacts impactsOf(TMemTable& t, const QString& prefix) {
  TLCAImpacts r;
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
    r[k] = t.value(prefix + QString::number(k)).toDouble();
  return r;
}

// The ticks of a table before its refill, by "orma_id" (the first row of an id wins).
QHash<QString, bool> ticksOf(TMemTable& t, const QString& keyField) {
  QHash<QString, bool> ticks;
  // A closed table has no rows to remember; the callers then get their default from the lookup,
  // which is ticked.
  if (!t.isActive()) return ticks;
  for (int r = 0; r < t.recordCount(); ++r) {
    const QString key = t.valueAt(r, t.fieldIndex(keyField)).toString();
    if (!ticks.contains(key))
      ticks.insert(key, t.valueAt(r, t.fieldIndex(QStringLiteral("checked"))).toBool());
  }
  return ticks;
}

void addCommonFields(TMemTable& t) {
  t.addFieldDef(QStringLiteral("orma_id"), TFieldType::String, kIdSize);
  t.addFieldDef(QStringLiteral("name"), TFieldType::String, kNameSize);
  t.addFieldDef(QStringLiteral("color"), TFieldType::Integer);
  t.addFieldDef(QStringLiteral("checked"), TFieldType::Boolean);
  // Each indicator has two fields: the number, which can be read back and summed, and the
  // formatted text for display.
  for (int k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
    t.addFieldDef(QStringLiteral("num_imp%1").arg(k), TFieldType::Float);
    t.addFieldDef(QStringLiteral("imp%1").arg(k), TFieldType::String, kImpactTextSize);
  }
}

}  // namespace

// Every disableControls here is matched by one enableControls in the destructor over the same
// list. The object keeps bare pointers, so the tables have to outlive it.
TQuietTables::TQuietTables(std::initializer_list<TMemTable*> tables) : FTables(tables) {
  for (TMemTable* t : FTables) t->disableControls();
}

TQuietTables::~TQuietTables() {
  for (TMemTable* t : FTables) t->enableControls();
}

// ---- divisors

TLCAUnitSwitches ElementUnits(const TElementUnitSwitches& s, bool isBLD) {
  // Both area switches end in the same per-area flag. byM2SRE alone has no effect when isBLD is
  // false, whereas byM2Element counts in either case.
  return {s.byM2Element || (isBLD && s.byM2SRE), s.byYear};
}

double ElementLCADivisor(const TElementUnitSwitches& s, bool isBLD, double elementArea, double sRef,
                         int bls) {
  // The area is chosen by byM2Element, so it wins when both switches are on: with an element of 20
  // m² and a reference area of 500 m², 20 is passed. Without it sRef is passed even if no area
  // switch applies, and the flag from ElementUnits tells whether it counts.
  return ProjectLCADivisor(ElementUnits(s, isBLD), s.byM2Element ? elementArea : sRef, bls);
}

TLCAUnitView ElementLCAUnitView(TdmLCA* lca, const TElementUnitSwitches& s, bool isBLD, double elementArea,
                                double sRef, int bls) {
  // Divisor and headings are derived from the same ElementUnits result, so the numbers and the
  // unit in their titles cannot drift apart.
  return {ElementLCADivisor(s, isBLD, elementArea, sRef, bls),
          ProjectLCAHeadings(lca, ElementUnits(s, isBLD))};
}

// ---- phases

QList<TPhaseGridRow> PhaseGridRows(const TLCAMatOutput& o, const TLCAPrefs& prefs) {
  // The initialisers follow the field order of TPhaseGridRow. The impacts are passed on undivided,
  // so the caller still has to apply its divisor.
  return {{"phManufacturing", "Fabrication", o.impManufacturing, prefs.colManufacturing},
          {"phTransport", "Transport", o.impTransport, prefs.colTransport},
          {"phReplacement", "Remplacement", o.impReplacement, prefs.colReplacement},
          {"phEelimination", "Elimination", o.impElimination, prefs.colElimination},
          {"Total", "Total", o.impTotal, prefs.colTotal}};
}

// ---- window materials

QList<TWindowSectionRow> WindowSectionRows(const TLCAElement& element, double divisor) {
  QList<TWindowSectionRow> rows;
  for (const TLCASection& s : element.sections) {
    TWindowSectionRow row;
    // A section without materials keeps an empty name and mass but still gets its row, so row i
    // stays section i of the element.
    if (!s.materials.isEmpty()) {
      row.name = s.materials.first().input.name;
      row.mass = FormatRoundedFloat(2, true, s.materials.first().info.massFinish);
    }
    // A divisor below 1 is raised to 1: 0 leaves the impacts as they are instead of dividing by
    // zero, while 50 divides them by 50.
    row.impacts = DivideImpacts(s.output.impTotal, std::max(divisor, 1.0));
    rows << row;
  }
  return rows;
}

// ---- technical folder and energy

QList<TNamedImpactsRow> TechnicalFolderRows(const TLCAEquipments& e, const TLCAPrefs& p) {
  return {
      {"tecProduction", "Production de chaleur", e.production.output.impTotal, p.colTecProd},
      {"tecDistribDiff", "Distrib. et diffusion de chaleur", e.distribution.output.impTotal, p.colTecDistrib},
      {"tecSanitary", "Sanitaire", e.sanitary.output.impTotal, p.colTecSanitary},
      {"tecElectrical", "Install. électrique", e.electrical.output.impTotal, p.colTecElectrical},
      {"tecVentilation", "Ventilation", e.ventilation.output.impTotal, p.colTecVentilation},
      {"tecPV", "Photovoltaïque", e.pv.output.impTotal, p.colTecPV},
      {"tecSTC", "Solaire thermique", e.stc.output.impTotal, p.colTecSTC}};
}

QList<const TLCAEnergy*> EnergyUses(const TLCAEnergies& e) {
  // The pointers refer into e, so they are valid only as long as the caller's object lives; do not
  // pass a temporary. The order matches EnergyRows, so one index addresses the same use in both
  // lists.
  return {&e.heating, &e.dhw, &e.cooling, &e.lighting, &e.ventilation, &e.equipment};
}

QList<TNamedImpactsRow> EnergyRows(const TLCAEnergies& e, const TLCAPrefs& p) {
  return {{"energyHeating", "Heating", e.heating.output, p.colEnergyHeating},
          {"energyDHW", "DHW", e.dhw.output, p.colEnergyDHW},
          {"energyCooling", "Climatisation", e.cooling.output, p.colEnergyCooling},
          {"energyLighting", "Eclairage", e.lighting.output, p.colEnergyLighting},
          {"energyVentilation", "Ventilation", e.ventilation.output, p.colEnergyVentilation},
          {"energyEquipment", "Equipements divers", e.equipment.output, p.colEnergyEquipment}};
}

TEnergyStatus EnergyStatusOf(const TLCAEnergy& use) {
  // Consumption and vectors must both be present before the vectors are looked at. Neither gives
  // empty, and just one of them gives incomplete. This order also keeps all_of from seeing an
  // empty list, for which it would return true.
  const bool consumes = use.consumption > 0;
  if (use.vectors.isEmpty()) return consumes ? TEnergyStatus::incomplete : TEnergyStatus::empty;
  if (!consumes) return TEnergyStatus::incomplete;
  // Each vector needs a positive efficiency and a positive cover: two vectors of which one has
  // cover 0 make the use incomplete.
  const bool complete = std::all_of(use.vectors.begin(), use.vectors.end(), [](const TLCAEnergyVector& v) {
    return v.input.efficiency > 0 && v.input.cover > 0;
  });
  return complete ? TEnergyStatus::complete : TEnergyStatus::incomplete;
}

QStringList ImpactFooterTexts(const QStringList& columns, const TLCAImpacts& total, double divisor) {
  QStringList texts;
  for (const QString& c : columns) {
    // A column that matches no indicator contributes an empty text, which keeps the result as long
    // as the column list and aligned with it. "IMP2" matches position 2, but "num_imp2" matches
    // nothing.
    QString text;
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
      if (c.compare(QStringLiteral("imp%1").arg(k), Qt::CaseInsensitive) == 0)
        text = FormatImpactPerUnit(total, k, false, divisor);
    texts << text;
  }
  return texts;
}

QList<TTecCategoryRow> TechnicalCategoryRows(const TOrmaTechnical& part, double divisor) {
  QList<TTecCategoryRow> rows;
  const double d = std::max(divisor, 1.0);
  // Turns the systems' per-category areas into one row per category. Systems with 30 and 20 m² in
  // category 3 give a row of 50 m² with both impact shares added; a category that no system serves
  // yields no row, so a row's index is not its category number.
  for (int k = 1; k <= LCAZoneLast; ++k) {
    TTecCategoryRow row;
    row.category = k;
    for (int i = 0; i < part.sysCount(); ++i) {
      const TOrmaSys* sys = part.sys(i);
      // Skipped before the calculation, so a system that does not serve the category adds neither
      // area nor impacts.
      if (sys->area(k) <= 0) continue;
      row.area += sys->area(k);
      row.impacts = AddImpacts(row.impacts, DivideImpacts(sys->CalcLCAForAffect(k).impTotal, d));
    }
    if (row.area > 0) rows << row;
  }
  return rows;
}

// ---- elements folder

bool ElementIsCompared(const TLCAElement& element, bool isLCA, bool quickCalc) {
  const bool internal = element.input.typ == LCAIntWall || element.input.typ == LCAIntFloor;
  if (!isLCA && internal) return false;
  // This test applies in LCA mode as well: an internal wall passes the check above when isLCA is
  // true, yet is left out as soon as quickCalc is set.
  if (quickCalc && (internal || element.input.parentZoneCateg == 0)) return false;
  return true;
}

void CreateElementsTableFields(TMemTable& t) {
  addCommonFields(t);
  t.addFieldDef(QStringLiteral("nb"), TFieldType::Integer);
  t.addFieldDef(QStringLiteral("factor"), TFieldType::Float);
  t.addFieldDef(QStringLiteral("type"), TFieldType::Integer);
  // These four prefixes are the ones FillElementsTable hands to setImpacts; rename them in both
  // places.
  for (const char* phase : {"manuf", "trans", "rempl", "elim"})
    for (int k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
      t.addFieldDef(QString::fromLatin1(phase) + QString::number(k), TFieldType::Float);
  for (const char* f : {"valU", "udyn", "capatherm"})
    t.addFieldDef(QString::fromLatin1(f), TFieldType::Float);
  for (const char* f : {"typeName", "udyn_str", "capatherm_str"})
    t.addFieldDef(QString::fromLatin1(f), TFieldType::String, kImpactTextSize);
}

QString ElementTypeKey(TLCAElementType type) {
  // The enum value is the index, so the order of the keys must follow TLCAElementType.
  static const char* const keys[] = {"Wall",     "Roof",     "Floor",    "ItemWindow",
                                     "ItemDoor", "Wall_Int", "Floor_int"};
  // Types past the end of the array give an empty string, which FillElementsTable does not send to
  // the translator.
  return type < std::size(keys) ? QString::fromLatin1(keys[type]) : QString();
}

void CreateMaterialsTableFields(TMemTable& t) {
  addCommonFields(t);
  t.addFieldDef(QStringLiteral("mass"), TFieldType::Float);
  // Holds the GUID text with braces, the key by which FillMaterialsTables finds the row of a
  // group.
  t.addFieldDef(QStringLiteral("uqid"), TFieldType::String, kNameSize);
  t.addFieldDef(QStringLiteral("element"), TFieldType::String, kNameSize);
  t.addFieldDef(QStringLiteral("sectionID"), TFieldType::Integer);
}

void FillElementsTable(TMemTable& t, const TLCABuilding& building, bool isLCA, bool quickCalc, double divisor,
                       const TLCAPrefs& prefs, const TElementPhysicsOf& physics,
                       const std::function<QString(const QString&)>& translate) {
  // Must come before emptyTable, which removes the rows that carry the ticks.
  const QHash<QString, bool> ticks = ticksOf(t, QStringLiteral("orma_id"));
  if (!t.isActive()) t.open();
  // Held in an optional so that it can be ended before the function returns, ahead of the call to
  // first().
  std::optional<TQuietTables> quiet(std::in_place, std::initializer_list<TMemTable*>{&t});
  t.emptyTable();
  const double d = std::max(divisor, 1.0);
  for (int i = 0; i < building.elements.size(); ++i) {
    const TLCAElement& e = building.elements[i];
    if (!ElementIsCompared(e, isLCA, quickCalc)) continue;
    const TLCAMatOutput o = DivideMatOutput(e.output, d);
    t.append();
    t.setValue(QStringLiteral("orma_id"), e.id);
    t.setValue(QStringLiteral("name"), e.input.name);
    t.setValue(QStringLiteral("nb"), e.input.nb);
    t.setValue(QStringLiteral("factor"), e.input.area);
    // The colour follows the position in the building, not the row number: if element 0 is left
    // out, element 1 still uses index 1 and keeps its colour when the mode changes.
    t.setValue(QStringLiteral("color"), LCAResultColor(prefs, i));
    t.setValue(QStringLiteral("type"), int(e.input.typ));
    t.setValue(QStringLiteral("checked"), ticks.value(e.id, true));
    setImpacts(t, QStringLiteral("num_imp"), o.impTotal);
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
      t.setValue(QStringLiteral("imp%1").arg(k), FormatImpactValue(k, false, o.impTotal[k]));
    setImpacts(t, QStringLiteral("manuf"), o.impManufacturing);
    setImpacts(t, QStringLiteral("trans"), o.impTransport);
    setImpacts(t, QStringLiteral("rempl"), o.impReplacement);
    setImpacts(t, QStringLiteral("elim"), o.impElimination);
    // Without a physics callback the three values are 0.
    const TElementPhysics ph = physics ? physics(e.id) : TElementPhysics{};
    t.setValue(QStringLiteral("valU"), ph.valU);
    t.setValue(QStringLiteral("udyn"), ph.udyn);
    t.setValue(QStringLiteral("capatherm"), ph.capatherm);
    const QString key = ElementTypeKey(e.input.typ);
    // Without a translator the bare key is shown.
    t.setValue(QStringLiteral("typeName"), translate && !key.isEmpty() ? translate(key) : key);
    // Only the two texts become "-" for a window; the numeric fields above keep the values
    // received.
    const bool window = e.input.typ == LCAWindow;
    const QChar dec = LocaleDecimalSeparator();
    t.setValue(QStringLiteral("udyn_str"),
               window ? QStringLiteral("-") : FormatFloatPattern(kThreeDecimals, ph.udyn, dec));
    t.setValue(QStringLiteral("capatherm_str"),
               window ? QStringLiteral("-") : FormatFloatPattern(kThreeDecimals, ph.capatherm, dec));
    t.post();
  }
  quiet.reset();  // the views see the rows, then the first one is the current row
  t.first();
}

void NameTableColumns(TMemTable& t, const QList<QPair<QString, QString>>& captions) {
  // A field the table does not know counts as a change. The negative index is tested first,
  // because it must not reach fieldDefs().
  const auto changes = [&t](const QPair<QString, QString>& c) {
    const int f = t.fieldIndex(c.first);
    return f < 0 || t.fieldDefs()[size_t(f)].displayName != c.second;
  };
  if (std::none_of(captions.begin(), captions.end(), changes)) return;
  const TQuietTables quiet{&t};
  for (const auto& [field, caption] : captions) t.setDisplayName(field, caption);
}

void FillMaterialsTables(TMemTable& materials, TMemTable& grouped, const TLCABuilding& building, bool isLCA,
                         bool quickCalc, double divisor, const TLCAPrefs& prefs, bool refill) {
  const QHash<QString, bool> ticks = ticksOf(materials, QStringLiteral("orma_id"));
  const QHash<QString, bool> groupedTicks = ticksOf(grouped, QStringLiteral("orma_id"));
  for (TMemTable* t : {&materials, &grouped})
    if (!t->isActive()) t->open();
  std::optional<TQuietTables> quiet(std::in_place, std::initializer_list<TMemTable*>{&materials, &grouped});
  for (TMemTable* t : {&materials, &grouped}) t->emptyTable();
  // Leaving here ends the quiet period, so the views see two empty tables. The saved ticks are
  // dropped as well, and the next refill starts with all rows ticked.
  if (!refill) return;
  const double d = std::max(divisor, 1.0);
  // Fills the record being appended or edited. Mass and impacts are added to what the record
  // already holds, while the other fields are overwritten; that is why a group ends up with the
  // name, element, section and colour of its last material.
  const auto addRow = [&](TMemTable& t, const TLCAMaterial& m, int n, bool checked, int section,
                          const QString& element) {
    t.setValue(QStringLiteral("orma_id"), m.id);
    t.setValue(QStringLiteral("name"), m.input.name);
    // Each mass is rounded before it is added: 12.5 in the record and a massStart of 3.456 give
    // 12.5 + 3.46 = 15.96.
    t.setValue(QStringLiteral("mass"),
               t.value(QStringLiteral("mass")).toDouble() + RoundToDecimals(2, m.info.massStart));
    t.setValue(QStringLiteral("checked"), checked);
    const TLCAImpacts sum =
        AddImpacts(impactsOf(t, QStringLiteral("num_imp")), DivideImpacts(m.output.impTotal, d));
    setImpacts(t, QStringLiteral("num_imp"), sum);
    // The texts are formatted anew from the sum, since formatted values cannot be added.
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
      t.setValue(QStringLiteral("imp%1").arg(k), FormatImpactValue(k, false, sum[k]));
    t.setValue(QStringLiteral("color"), LCAResultColor(prefs, n));
    t.setValue(QStringLiteral("uqid"), m.input.guid.toString(QUuid::WithBraces));
    t.setValue(QStringLiteral("element"), element);
    // The section index counts from 0, the field from 1.
    t.setValue(QStringLiteral("sectionID"), section + 1);
  };
  int n = 0;
  for (const TLCAElement& e : building.elements) {
    if (!ElementIsCompared(e, isLCA, quickCalc)) continue;
    for (int j = 0; j < e.sections.size(); ++j) {
      for (const TLCAMaterial& m : e.sections[j].materials) {
        materials.append();
        addRow(materials, m, n, ticks.value(m.id, true), j, e.input.name);
        materials.post();
        // Must be the same text form that addRow stores in "uqid"; otherwise no group would be
        // found and each material would open its own.
        const QString key = m.input.guid.toString(QUuid::WithBraces);
        // A hit makes the group's row the current one, so that edit() and addRow work on it.
        if (grouped.locate(QStringLiteral("uqid"), key)) {
          grouped.edit();
        } else {
          grouped.append();
          // addRow reads these fields before it adds to them, so a new group has to start from
          // zero.
          for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
            grouped.setValue(QStringLiteral("num_imp%1").arg(k), 0.0);
          grouped.setValue(QStringLiteral("mass"), 0.0);
        }
        // The last occurrence decides the tick, as it decides the id. If materials A and B share a
        // data set, the row ends with the id of B; at the next refill A finds no saved tick and
        // sets true, then B restores the saved one.
        addRow(grouped, m, n, groupedTicks.value(m.id, true), j, e.input.name);
        grouped.post();
        ++n;
      }
    }
  }
  quiet.reset();  // the views see the rows, then the first ones are the current rows
  materials.first();
  grouped.first();
}

QString SelectedShareText(const TLCAImpacts& selected, const TLCAImpacts& buildingTotal, double divisor,
                          TIndPos k) {
  // Keeps a position outside the indicators from indexing the impacts below.
  if (k < LCAIndPosFirst || k > LCAIndPosLast) return {};
  // The selected sum comes from rows that are already divided, so the total needs the same
  // divisor, with the same minimum of 1. Selected 3, total 400 and divisor 50 give 3 / 8 = 0.375,
  // shown as "38%".
  const TLCAImpacts r =
      DivideImpactsByImpacts(selected, DivideImpacts(buildingTotal, std::max(divisor, 1.0)));
  return QString::number(std::lround(r[k] * kPercent)) + QLatin1Char('%');
}

// ---- construction picture

TConstructionSideLabels ConstructionSideLabelsOf(TParentEnveloppeType envelope, bool internal) {
  const bool horizontal = envelope == evtp_roof || envelope == evtp_floor;
  TConstructionSideLabels l;
  l.secondIsBottom = horizontal;
  // An internal construction has interior on both sides, whatever its envelope type; that type
  // still decides whether the second label sits at the bottom.
  if (internal) {
    l.interiorTopLeft = true;
    l.interiorSecond = true;
  } else if (envelope == evtp_roof) {
    // A roof has the outside on top and the interior below. Walls and floors take the opposite
    // case: interior first, exterior second.
    l.interiorTopLeft = false;
    l.interiorSecond = true;
  } else {
    l.interiorTopLeft = true;
    l.interiorSecond = false;
  }
  return l;
}
