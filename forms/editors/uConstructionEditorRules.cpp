/*
 * Decides what the construction editor may show, accept and do, from plain values and the edited
 * records, without touching a control. The functions keep no state between calls, so each answer
 * depends only on its arguments. Sections and layers are passed as zero-based indices, and a
 * negative index means that none is meant. Only the functions that move a section or mark all
 * layers as not renewed change the sections handed to them; the others just read.
 */
#include "uConstructionEditorRules.h"

#include <algorithm>
#include <cmath>

#include "uCalendar.h"
#include "uConstructionMaterial.h"
#include "uMatDBMaterials.h"

namespace {

constexpr double kEditorMillimetresPerMetre = 1000;
constexpr double kEditorCentimetresPerMetre = 100;
constexpr int kMillimetreDecimals = 1;
constexpr int kCentimetreDecimals = 2;
// Bounds of a thickness typed in the tree, in the unit shown.
constexpr double kTypedThicknessMin = 0.01, kTypedThicknessMax = 100000;

}  // namespace

// Factor, decimals and unit text must be taken with the same flag: 0.205 m reads 205.0 [mm] or
// 20.50 [cm]. Both forms resolve a tenth of a millimetre.
double ThicknessFactor(bool millimetres) {
  return millimetres ? kEditorMillimetresPerMetre : kEditorCentimetresPerMetre;
}

int ThicknessDecimals(bool millimetres) {
  return millimetres ? kMillimetreDecimals : kCentimetreDecimals;
}

QString ThicknessUnitText(bool millimetres) {
  return millimetres ? QStringLiteral("[mm]") : QStringLiteral("[cm]");
}

bool LayerCellEditable(const TMatLayer& layer, int column, bool lcaMode, bool layerLifespans) {
  if (!layer.material) return false;
  // Both conditions are needed to lock the thickness: a layer left out of the U-value but without
  // an LCA mass can still be edited.
  if (column == colThickness) return !(layer.OtherOptions.contains(layOptNotInUValue) && layer.massLCA > 0);
  if (column == colLifespan) return lcaMode && layerLifespans;
  return false;
}

// Columns tied to a layer option appear by themselves once some layer uses it, whatever the user
// chose; chosen counts only for the optional group at the end. A column not listed here is always
// shown.
bool SectionsColumnShown(int column, const TLayerOptionsInUse& used, bool chosen) {
  const TMatLayerOtherOptions& o = used.options;
  switch (column) {
    case colHeating:
      return o.contains(layOptIntegratedHeating);
    case colAirVentilated:
      return used.ventilatedAir;
    case colAirVoids:
      return used.airVoids;
    case colFastener:
      return used.fastener;
    case colStructure:
      return o.contains(layOptSupStruct) || o.contains(layOptSupStructNonBearing);
    case colRenovation:
      return o.contains(layOptNotRenewed) || o.contains(layOptNotInUValue);
    case colReused:
      return o.contains(layOptReused);
    case colLifespan:
    case colEccc:
    case colLCA:
    case colDensity:
    case colEmissivity:
    case colMuMin:
    case colMuMax:
    case colHeatCapacity:
    case colResistance:
      return chosen;
    default:
      return true;
  }
}

bool ColumnChoiceEnabled(int column, bool lcaMode) {
  return column != colLifespan || lcaMode;
}

bool LayerNoLongerForSale(const TMatLayer& layer) {
  return layer.material && layer.material->ParentMaterial() &&
         !layer.material->ParentMaterial()->IsStillForSale(layer.material->CountryCode());
}

// An option that does not apply returns the item untouched, before shown and enabled are set. Air
// layers keep only layOptNotInUValue.
TOptionItem LayerOptionItem(const TMatLayer& layer, TMatLayerOtherOption option, bool lcaMode,
                            bool doorOrInternal) {
  TOptionItem item;
  const bool air = layer.material && layer.material->IsAir();
  if (air && option != layOptNotInUValue) return item;
  const bool lcaOnly = option == layOptNotRenewed || option == layOptSupStruct ||
                       option == layOptSupStructNonBearing || option == layOptReused;
  if (lcaOnly && !lcaMode) return item;
  if (option == layOptSupStructNonBearing && doorOrInternal) return item;
  item.shown = item.enabled = true;
  const bool notRenewed = layer.OtherOptions.contains(layOptNotRenewed);
  const bool lcaOnlyLayer = layer.OtherOptions.contains(layOptNotInUValue);
  // The two options exclude each other, but each is disabled only while the other alone is set. If
  // a layer carries both, both stay enabled, so either can still be cleared.
  if (option == layOptNotInUValue) item.enabled = !(notRenewed && !lcaOnlyLayer);
  if (option == layOptNotRenewed) item.enabled = !(lcaOnlyLayer && !notRenewed);
  return item;
}

bool LayerLCAShown(const TMatLayer& layer, bool lcaMode) {
  return lcaMode && layer.material && !layer.material->IsAir();
}

long double DisplayedLayerThickness(const TMatLayer& layer) {
  return layer.material && layer.material->FixedThickness() > 0 ? layer.material->FixedThickness()
                                                                : layer.Thickness;
}

// Sums from the first to the last layer of solid material: air outside them is left out, air
// between them counts. Air 0.04, brick 0.15, air 0.03, board 0.02 gives 0.20.
long double SectionDisplayThickness(const TMatSection& section) {
  int first = -1, last = -1;
  for (int i = 0; i < int(section.layers.size()); ++i)
    if (section.layers[size_t(i)].material && !section.layers[size_t(i)].material->IsAir()) {
      if (first < 0) first = i;
      last = i;
    }
  long double sum = 0;
  // Without a solid layer first and last are both -1; the test on first then stops the loop before
  // it reads index -1, and the sum is 0.
  for (int i = first; first >= 0 && i <= last; ++i) sum += DisplayedLayerThickness(section.layers[size_t(i)]);
  return sum;
}

bool IsLowVentilation(TMatLayerAirOption option) {
  return option == airLow750VentilExt || option == airLow1000VentilExt || option == airLow1250VentilExt;
}

// Keeps one low-ventilation class for the whole construction: once another layer uses one, only
// that one is offered. If sections differ, the last section that has one decides, by its first
// such layer.
QList<TMatLayerAirOption> AllowedLowVentilationOf(const TMatSections& sections, int section, int layer) {
  // airStatic serves as "none found", since it is not one of the low-ventilation options.
  TMatLayerAirOption used = airStatic;
  for (int s = 0; s < int(sections.size()); ++s) {
    bool found = false;
    for (int l = 0; l < int(sections[size_t(s)].layers.size()) && !found; ++l) {
      // The layer being edited is skipped; otherwise its own present choice would be the only one
      // left to it.
      if (s == section && l == layer) continue;
      const TMatLayer& x = sections[size_t(s)].layers[size_t(l)];
      if (x.material && x.material->IsAir() && IsLowVentilation(x.AirOption)) {
        used = x.AirOption;
        found = true;
      }
    }
  }
  if (used == airStatic) return {airLow750VentilExt, airLow1000VentilExt, airLow1250VentilExt};
  return {used};
}

bool TypedThicknessInRange(double shown) {
  return shown >= kTypedThicknessMin && shown <= kTypedThicknessMax;
}

TThicknessEntry CheckLayerThickness(const TMatLayer& layer, long double thickness) {
  // Written as a negation so that NaN is refused together with zero and negative values. It comes
  // first, so a bad number is reported as invalid even on a layer of fixed thickness.
  if (!(thickness > 0)) return TThicknessEntry::invalid;
  if (layer.material && layer.material->FixedThickness() != 0) return TThicknessEntry::fixed;
  return TThicknessEntry::taken;
}

TEditorActionState EditorActionState(int section, int layer) {
  TEditorActionState a;
  a.proportion = a.offset = section > 0;
  a.area = a.addLayer = section >= 0;
  a.layerCommands = layer >= 0;
  a.move = section >= 0 || layer >= 0;
  a.sectionCommands = section >= 0 && layer < 0;
  return a;
}

// Moves a section by step and wraps at the ends; returns its new index, or -1 if nothing moved.
// The proportions stay with the positions: A 70, B 20, C 10 with C moved by +1 becomes C 70, A 20,
// B 10.
int MoveSectionOf(TMatSections& sections, int section, int step) {
  const int n = int(sections.size());
  if (section < 0 || section >= n) return -1;
  int target = section + step;
  if (target < 0) target = n - 1;
  if (target >= n) target = 0;
  if (target == section) return -1;
  std::vector<long double> proportions;
  for (const TMatSection& s : sections) proportions.push_back(s.relativeProportion);
  // Copied before the erase, which destroys the element. The target is the index in the final
  // list, so it stays valid for the insert into the shortened one.
  TMatSection moved = sections[size_t(section)];
  sections.erase(sections.begin() + section);
  sections.insert(sections.begin() + target, moved);
  for (int i = 0; i < n; ++i) sections[size_t(i)].relativeProportion = proportions[size_t(i)];
  return target;
}

void SetAllLayersNotRenewed(TMatSections& sections) {
  for (TMatSection& s : sections)
    for (TMatLayer& l : s.layers) l.OtherOptions.include(layOptNotRenewed);
}

// Gives the index at which a dropped layer is inserted; a drop on a section's own row puts it
// first. Only the lower band means "after this row", the middle counts as before it.
int LayerDropPosition(int rowLayer, int rowTop, int rowHeight, int y) {
  if (rowLayer < 0) return 0;
  // The bands above and below a row where the indicator shows a line instead of the row (the item views'
  // own measure: a fifth of the row, 2 to 12 pixels).
  constexpr double kBandPerRow = 5.5;
  constexpr int kBandMin = 2, kBandMax = 12;
  // A row 22 pixels high has a band of 4: with its top at 100, y from 118 to 121 inserts after the
  // row.
  const int band = std::clamp(int(std::lround(rowHeight / kBandPerRow)), kBandMin, kBandMax);
  const int rowBottom = rowTop + rowHeight - 1;
  const bool above = y - rowTop < band;
  return !above && rowBottom - y < band ? rowLayer + 1 : rowLayer;
}

bool LayerDropAllowed(int section, int layer, int rowSection, int rowLayer, bool copy) {
  return copy || rowSection != section || rowLayer != layer;
}

TEditorPages EditorPages(bool lcaProject, bool physicsModule) {
  return {physicsModule, lcaProject, lcaProject};
}

TDrawingFrame DrawingFrame(TParentEnveloppeType envelope) {
  TDrawingFrame f;
  f.sideLabels = envelope == evtp_roof ? 2 : (envelope == evtp_floor ? 3 : 1);
  f.sharesBelow = envelope == evtp_roof || envelope == evtp_floor;
  f.sharesReversed = envelope == evtp_floor;
  return f;
}

TConstructionSign ConstructionSign(TNormalizeMatWarnings warnings, TGlaserRisk risk) {
  if (warnings.contains(wnmatEmptySec) || warnings.contains(wnmatNoSections) || risk == glarisk_ko)
    return TConstructionSign::error;
  // Condensation that dries out (glarisk_ok) still gives a warning; only glarisk_never without any
  // material warning shows no sign.
  if (!warnings.isEmpty() || risk != glarisk_never) return TConstructionSign::warning;
  return TConstructionSign::none;
}

double LCADivisor(bool byYear, int projectLifespan) {
  // At least 1, so that a lifespan of 0 cannot lead to a division by zero.
  return byYear ? std::max(1, projectLifespan) : 1;
}

bool LCAMassHighlighted(const QString& thicknessText) {
  return thicknessText.trimmed() == QStringLiteral("-");
}

bool IFCExportPossible(int sectionCount) {
  return sectionCount == 1 || sectionCount == 2;
}

TCondensationVerdict CondensationVerdict(TGlaserRisk risk, bool moistureFound) {
  if (!moistureFound) return TCondensationVerdict::none;
  if (risk == glarisk_ok) return TCondensationVerdict::driesOut;
  if (risk == glarisk_ko) return TCondensationVerdict::staysWet;
  return TCondensationVerdict::none;
}

QList<int> CondensationTableMonths(int firstMonth) {
  QList<int> months;
  int m = firstMonth >= 1 && firstMonth <= MonthsPerYear ? firstMonth : 1;
  // The modulo comes before the +1, so 12 is followed by 1 and not by 0: a first month of 10 gives
  // 10, 11, 12, 1 and so on to 9.
  for (int r = 0; r < MonthsPerYear; ++r, m = m % MonthsPerYear + 1) months << m;
  return months;
}
