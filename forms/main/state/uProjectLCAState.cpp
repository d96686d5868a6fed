/*
 * Prepares the figures and texts of a life-cycle result view from a finished building calculation.
 * ProjectLCAUnitView pairs the divisor with the column headings. ProjectLCAGridRowsOf hands out
 * undivided impacts, whereas MecoTargetsOf and Sia2040TargetsOf return values already divided.
 * Those two expect the indicator positions, which IndicatorPosition looks up, and a quantity d
 * that scales the limits; TargetSheetOf tells which of the two sheets suits the norm. Nothing is
 * kept between calls, so a changed unit or norm needs a fresh call.
 */
#include "uProjectLCAState.h"

#include <algorithm>

#include "uLCAArith.h"
#include "udmLCA.h"

namespace {

// Row backgrounds: materials, technical, energy (lighter for the parts, darker for the sums), preparatory
// works; the building total is white.
const char kMaterials[] = "e5e9ff";
const char kMaterialsTotal[] = "c5cfff";
const char kTechnical[] = "ffe7e5";
const char kTechnicalTotal[] = "ffd0cb";
const char kEnergy[] = "d2ffd1";
const char kEnergyTotal[] = "b9ffb7";
const char kPrepWorks[] = "ffe5a7";
const char kWhite[] = "";

// Verdict colours, 0x00BBGGRR.
constexpr int kGood = 0x3CB44B;        // green
constexpr int kAcceptable = 0x1E90FF;  // orange
constexpr int kExceeded = 0x2020E0;    // red

// A limit of 0 or less means that there is none, and the empty optional keeps that apart from a
// limit that scales to 0.
std::optional<double> available(double limit, double factor) {
  if (limit > 0) return limit * factor;
  return std::nullopt;
}

}  // namespace

// With 500 m² and 60 years, both switches on give 500 × 60 = 30000, and per m² alone gives 500. An
// area or period below 1 counts as 1, so the result is at least 1 and can be divided by.
double ProjectLCADivisor(const TLCAUnitSwitches& units, double refArea, int studyPeriod) {
  double x = 1;
  if (units.byM2) x *= std::max(refArea, 1.0);
  if (units.byYear) x *= std::max(studyPeriod, 1);
  return x;
}

QStringList ProjectLCAHeadings(TdmLCA* lca, const TLCAUnitSwitches& units, bool shortYear) {
  QStringList titles;
  // A text is appended for each position even without a module, so the list keeps its length and
  // its order matches the columns.
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
    titles << (lca ? lca->GetIndicatorNameAndUnit(k, units.byM2, units.byYear, shortYear) : QString());
  return titles;
}

// Works on its own copy of the text and returns it unchanged when the placeholder does not occur.
QString ZonesWarningText(QString text, const QString& normName) {
  static const QString pattern = QStringLiteral("*calcnorm*");
  const qsizetype at = text.indexOf(pattern, 0, Qt::CaseInsensitive);
  if (at >= 0) text.replace(at, pattern.size(), normName);
  return text;
}

TLCAUnitView ProjectLCAUnitView(TdmLCA* lca, const TLCAUnitSwitches& units, double refArea, int studyPeriod) {
  return {ProjectLCADivisor(units, refArea, studyPeriod), ProjectLCAHeadings(lca, units)};
}

// The sums of the technical parts and of the energy uses are worked out during the call; the other
// rows copy results already stored in the building. The 22 entries plus the title row must add up
// to ProjectLCAGridRows, so a new row means raising that constant too.
QList<TLCAGridRow> ProjectLCAGridRowsOf(const TLCABuilding& building) {
  const TLCAOutput& o = building.output;
  const TLCAEquipments& t = building.equipment;
  const TLCAEnergyOutput& e = o.impEnergy;
  return {
      {"phManufacturing", "Fabrication", kMaterials, o.impPhases.impManufacturing},
      {"phTransport", "Transport", kMaterials, o.impPhases.impTransport},
      {"phReplacement", "Remplacement", kMaterials, o.impPhases.impReplacement},
      {"phEelimination", "Elimination", kMaterials, o.impPhases.impElimination},
      {"totalMaterials", "Total matériaux", kMaterialsTotal, o.impPhases.impTotal},
      {"tecProduction", "Production de chaleur", kTechnical, t.production.output.impTotal},
      {"tecDistribDiff", "Distrib. et diffusion de chaleur", kTechnical, t.distribution.output.impTotal},
      {"tecSanitary", "Sanitaire", kTechnical, t.sanitary.output.impTotal},
      {"tecElectrical", "Install. électrique", kTechnical, t.electrical.output.impTotal},
      {"tecVentilation", "Ventilation", kTechnical, t.ventilation.output.impTotal},
      {"tecPV", "Photovoltaïque", kTechnical, t.pv.output.impTotal},
      {"tecSTC", "Solaire thermique", kTechnical, t.stc.output.impTotal},
      {"totalTechnical", "Total install. techniques", kTechnicalTotal, GetEquipmentsTotal(t).impTotal},
      {"energyHeating", "Heating", kEnergy, e.impHeating},
      {"energyDHW", "DHW", kEnergy, e.impDHW},
      {"energyCooling", "Climatisation", kEnergy, e.impCooling},
      {"energyLighting", "Eclairage", kEnergy, e.impLighting},
      {"energyVentilation", "Ventilation", kEnergy, e.impVentilation},
      {"energyEquipment", "Equipements divers", kEnergy, e.impEquipment},
      {"totalEnergy", "Total énergie", kEnergyTotal, GetEnergiesTotal(building.energies)},
      {"Excavations", "Excavations", kPrepWorks, o.impPrepWork.impTotal},
      {"Total", "Total", kWhite, o.impTotal},
  };
}

TLCATargetSheet TargetSheetOf(TLCANorm norm) {
  switch (norm) {
    case cnMinergieEco:
    case cnSNBS:
      return TLCATargetSheet::meco;
    case cn2000W:
      return TLCATargetSheet::sia2040;
    default:
      return TLCATargetSheet::none;
  }
}

// There is no default branch, so that a compiler can warn when a new verdict is not handled here.
int VerdictColor(TLCAVerdict verdict) {
  switch (verdict) {
    case TLCAVerdict::good:
      return kGood;
    case TLCAVerdict::acceptable:
      return kAcceptable;
    case TLCAVerdict::exceeded:
      return kExceeded;
    case TLCAVerdict::none:
      break;
  }
  return 0;
}

// Red shares the final return with any value outside the enumeration, so an unknown status is
// shown as exceeded rather than as met.
TLCAVerdict VerdictOfStatus(TLCAStatus status) {
  switch (status) {
    case LCAgreen:
      return TLCAVerdict::good;
    case LCAyellow:
      return TLCAVerdict::acceptable;
    case LCAred:
      break;
  }
  return TLCAVerdict::exceeded;
}

// Both positions are required: if one is missing, the default result with updated still false goes
// back. The limits are multiplied by d / x. With 500 m² and 60 years d is 30000; a divisor of
// 30000 leaves a limit as it is, a divisor of 500 multiplies it by 60.
TMecoTargets MecoTargetsOf(const TLCAOutput& output, TLCANorm norm, TLCACalcVersion calcVersion,
                           TLCAThreshold threshold, double d, double divisor,
                           std::optional<TIndPos> nrePosition, std::optional<TIndPos> gwpPosition) {
  TMecoTargets t;
  if (!nrePosition || !gwpPosition) return t;
  t.updated = true;
  t.snbsMode = threshold == limSNBS;
  // The comparison is strict, so under cnMinergieEco verMECO2018 itself still hides GWP. The GWP
  // figures are filled in either way.
  t.gwpVisible = norm == cnSNBS || (norm == cnMinergieEco && calcVersion > verMECO2018);
  const TLCAImpacts embodied = GetEmbodiedTotal(output);
  const double x = divisor == 0 ? 1 : divisor;
  const auto fill = [&](TMecoIndicatorTargets& i, TIndPos k) {
    const TLCALimit& mat = output.limits[k].mat;
    i.position = k;
    i.value = embodied[k] / x;
    i.limit1 = available(mat.L1, d / x);
    i.limit2 = available(mat.L2, d / x);
    // The gauge takes the plain products, so a limit of 0 arrives as 0 here while limit1 or limit2
    // is empty.
    i.gauge = {i.value, mat.L1 * d / x, mat.L2 * d / x};
    // Without a reference quantity (no reference area or no study period) nothing can be rated against
    // the targets, which are per m² and year: the verdict is "not met", never the calculation's default.
    if (t.snbsMode)
      i.verdict = TLCAVerdict::none;
    else
      i.verdict = d > 0 ? VerdictOfStatus(output.status[k].mat) : TLCAVerdict::exceeded;
  };
  fill(t.nre, *nrePosition);
  fill(t.gwp, *gwpPosition);
  return t;
}

// Unlike in MecoTargetsOf, a missing position leaves out only its own indicator, which keeps shown
// at false; the other one is still filled.
TSia2040Targets Sia2040TargetsOf(const TLCAOutput& output, double d, double divisor,
                                 std::optional<TIndPos> nrePosition, std::optional<TIndPos> gwpPosition) {
  TSia2040Targets t;
  if (d == 0 || divisor == 0) return t;
  t.updated = true;
  const double e = d / divisor;
  const TLCAImpacts embodied = GetEmbodiedTotal(output);
  const auto fill = [&](TSia2040IndicatorTargets& i, std::optional<TIndPos> position) {
    if (!position) return;
    const TIndPos k = *position;
    const TLCAIndLimit& l = output.limits[k];
    i.shown = true;
    i.position = k;
    // Only L1 is used on this sheet, so the third gauge value stays 0.
    i.construction = {embodied[k] / divisor, l.mat.L1 * e, 0};
    i.operation = {output.impEnergy.impTotal[k] / divisor, l.expl.L1 * e, 0};
    // The target of the total is the sum of the construction and operation targets, and the
    // verdict below comes from the global status, not from the construction status alone.
    i.total = {output.impTotal[k] / divisor, (l.mat.L1 + l.expl.L1) * e, 0};
    i.verdict = VerdictOfStatus(output.status[k].global);
  };
  fill(t.nre, nrePosition);
  fill(t.gwp, gwpPosition);
  return t;
}

std::optional<TIndPos> IndicatorPosition(TdmLCA* lca, const QString& abbreviation) {
  TIndPos k = 0;
  if (lca && lca->GetPosOfInd(abbreviation, k)) return k;
  return std::nullopt;
}
