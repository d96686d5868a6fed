/*
 * Holds the per-norm tables and the arithmetic the LCA calculation is built from. Impact vectors
 * are combined indicator by indicator; phase records and material results apply the same
 * operations to each of their phases. Zone, replacement and total rules look up NormSwitches or
 * branch on the norm, the calculation version or the threshold. Totals build on each other: the
 * phases of a material give its total, and the part totals of a TLCAOutput must be filled before
 * the building total is formed. The last part reads user-entered indicator values, using a
 * replaceable source for the current indicators.
 */
#include "uLCAArith.h"

#include "uHelpers.h"
#include "uHelpersGuid.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

// ---------------------------------------------------------------------------------------------------------
// Per-norm settings

const std::array<TNormSettings, LCANormCount> NormSettings = {{
    {true, 60, 0, nrFrac, 0, 13},      // cnMinergieEco
    {true, 0, 0, nrRound, 2, 15},      // cnFreeCh
    {true, 60, 0, nrFrac, 0, 13},      // cn2000W
    {true, 50, 1, nrRoundSup, 2, 13},  // cnDGNB
    {true, 60, 0, nrFrac, 0, 13},      // cnSNBS
    {true, 30, 0, nrNone, 0, 1},       // cnLux
    {true, 60, 0, nrFrac, 0, 13},      // cn3901
}};

namespace {

// The switches of one norm written column 0 first.
TNormSwitches switchesFromColumns(std::string_view columns) {
  // The first character becomes bit 0. The string constructor of std::bitset would put the last
  // character there and reverse the columns.
  TNormSwitches bits;
  for (std::size_t i = 0; i < columns.size(); ++i) bits.set(i, columns[i] == '1');
  return bits;
}

}  // namespace

// Columns 0..15: countTransport, countLosses, countEnergy, countSystems, countMobility, countPrepWorks,
// hasTargetValues, (not read), dataVersionChoice, userStudyPeriod, userLayerLifespan, systemsNeedLifespan,
// quickEstimate, userReplacementMode, manufDataWarning2, countElementsWithoutZone.
const std::array<TNormSwitches, LCANormCount> NormSwitches = {
    switchesFromColumns("0001011110111011"),  // cnMinergieEco
    switchesFromColumns("1111110111110111"),  // cnFreeCh
    switchesFromColumns("0011111110110011"),  // cn2000W
    switchesFromColumns("0011010110110011"),  // cnDGNB
    switchesFromColumns("0001011110111011"),  // cnSNBS
    switchesFromColumns("0000000010001010"),  // cnLux
    switchesFromColumns("0011111110110011"),  // cn3901
};

// The numeric value of the switch is its column in the strings above, and the norm is the row;
// reordering either enumeration means reordering the table. For cnMinergieEco, column 0 is '0' and
// column 3 is '1', so transport is not counted but systems are.
bool NormSwitch(TLCANorm norm, TNormSwitch sw) {
  return NormSwitches[norm].test(static_cast<std::size_t>(sw));
}

bool NormCountsPhase(TLCANorm norm, quint8 phaseBit) {
  // True as soon as one bit of phaseBit is set in the norm's flags.
  return (NormSettings[norm].phaseFlags & phaseBit) != 0;
}

const std::bitset<LCACalcVersionCount> CalcVersionsInKWh = (1u << verMECO2021) | (1u << verMECO2023);

bool IsCalcVersionInKWh(TLCACalcVersion version) {
  // The bit number is the version's enumeration value, matching the shifts that built the set.
  return CalcVersionsInKWh.test(version);
}

double MegajoulesPerEnergyUnit(const QString& unit) {
  // "kWh" counts alone or followed by a blank and more text, in any case of letters; every other
  // unit, an empty one included, gives the factor 1.
  const QString u = unit.trimmed();
  const bool kWh = u.compare(QLatin1String("kWh"), Qt::CaseInsensitive) == 0 ||
                   u.startsWith(QLatin1String("kWh "), Qt::CaseInsensitive);
  return kWh ? kMJPerKWh : 1;
}

// ---------------------------------------------------------------------------------------------------------
// Vector arithmetic

namespace {

// Applies f to the two values of each indicator position; the operations on two vectors differ
// only in the f they pass.
template <typename F>
TLCAImpacts combine(const TLCAImpacts& a, const TLCAImpacts& b, F f) {
  TLCAImpacts r;
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) r[k] = f(a[k], b[k]);
  return r;
}

}  // namespace

TLCAImpacts AddImpacts(const TLCAImpacts& a, const TLCAImpacts& b) {
  return combine(a, b, [](double x, double y) { return x + y; });
}

TLCAImpacts Add3Impacts(const TLCAImpacts& a, const TLCAImpacts& b, const TLCAImpacts& c) {
  return AddImpacts(AddImpacts(a, b), c);
}

// Adds from left to right. Floating-point sums depend on the order, so regrouping the terms can
// change the last digits of a result.
TLCAImpacts Add4Impacts(const TLCAImpacts& a, const TLCAImpacts& b, const TLCAImpacts& c,
                        const TLCAImpacts& d) {
  return AddImpacts(AddImpacts(AddImpacts(a, b), c), d);
}

TLCAImpacts MulImpacts(const TLCAImpacts& a, const TLCAImpacts& b) {
  return combine(a, b, [](double x, double y) { return x * y; });
}

TLCAImpacts ScaleImpacts(const TLCAImpacts& a, double x) {
  TLCAImpacts r;
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) r[k] = a[k] * x;
  return r;
}

// A divisor that is zero, negative or not a number gives zeros rather than infinities.
// DivideImpactsIndicator instead leaves the value as it was.
TLCAImpacts DivideImpacts(const TLCAImpacts& a, double x) {
  TLCAImpacts r;
  if (x > 0)
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) r[k] = a[k] / x;
  return r;
}

TLCAImpacts DivideImpactsIndicator(const TLCAImpacts& a, TIndPos k, double x) {
  TLCAImpacts r = a;
  if (x > 0) r[k] = a[k] / x;
  return r;
}

TLCAImpacts DivideImpactsByImpacts(const TLCAImpacts& a, const TLCAImpacts& b) {
  // Decided for each indicator on its own: 6 / 3 gives 2, while 6 / 0 gives 0 without touching the
  // other positions.
  return combine(a, b, [](double x, double y) { return y > 0 ? x / y : 0.0; });
}

// An exact comparison without tolerance: 0.1 + 0.2 and 0.3 count as different, and a value that is
// not a number differs even from itself.
bool SameImpacts(const TLCAImpacts& a, const TLCAImpacts& b) {
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
    if (!(a[k] == b[k])) return false;
  return true;
}

bool SameManufacturerImpacts(const TLCAManufacturerImpacts& m1, const TLCAManufacturerImpacts& m2) {
  return SameImpacts(m1.impManufacturing, m2.impManufacturing) &&
         SameImpacts(m1.impElimination, m2.impElimination) && SameImpacts(m1.impTotal, m2.impTotal);
}

// ---------------------------------------------------------------------------------------------------------
// Phase records

namespace {

// The five phases of a phase record or a material result, in order.
template <typename Rec>
constexpr std::array<TLCAImpacts Rec::*, 5> kPhases{
    &Rec::impManufacturing, &Rec::impTransport, &Rec::impReplacement, &Rec::impElimination, &Rec::impTotal};

}  // namespace

TLCAPhasesOutput AddPhasesOutputs(const TLCAPhasesOutput& p, const TLCAPhasesOutput& q) {
  TLCAPhasesOutput r;
  // impTotal is one of the phases walked through, so it is added like the others and not
  // recomputed from them.
  for (auto ph : kPhases<TLCAPhasesOutput>) r.*ph = AddImpacts(p.*ph, q.*ph);
  return r;
}

TLCAPhasesOutput Add4PhasesOutputs(const TLCAPhasesOutput& p1, const TLCAPhasesOutput& p2,
                                   const TLCAPhasesOutput& p3, const TLCAPhasesOutput& p4) {
  TLCAPhasesOutput r;
  for (auto ph : kPhases<TLCAPhasesOutput>) r.*ph = Add4Impacts(p1.*ph, p2.*ph, p3.*ph, p4.*ph);
  return r;
}

TLCAPhasesOutput ScalePhasesOutput(const TLCAPhasesOutput& p, double x) {
  TLCAPhasesOutput r;
  for (auto ph : kPhases<TLCAPhasesOutput>) r.*ph = ScaleImpacts(p.*ph, x);
  return r;
}

TLCAPhasesOutput DividePhasesOutput(const TLCAPhasesOutput& p, double x) {
  // Dividing by 0 returns the record unchanged here, whereas DivideMatOutput returns an empty
  // result for it. A negative divisor passes this test, and DivideImpacts then gives zeros.
  if (x == 0) return p;
  TLCAPhasesOutput r;
  for (auto ph : kPhases<TLCAPhasesOutput>) r.*ph = DivideImpacts(p.*ph, x);
  return r;
}

TLCAMatOutput AddMatOutputs(const TLCAMatOutput& m, const TLCAMatOutput& n) {
  // Starts from a copy of n because AddToMatOutput adds into its second argument; neither input is
  // changed.
  TLCAMatOutput r = n;
  AddToMatOutput(m, r);
  return r;
}

TLCAMatOutput ScaleMatOutput(const TLCAMatOutput& m, double x) {
  TLCAMatOutput r;
  // The return code is carried over unscaled, so a scaled result still tells how the original
  // calculation ended.
  r.returnCode = m.returnCode;
  for (auto ph : kPhases<TLCAMatOutput>) r.*ph = ScaleImpacts(m.*ph, x);
  return r;
}

TLCAMatOutput DivideMatOutput(const TLCAMatOutput& m, double x) {
  TLCAMatOutput r;  // lca_ok, all phases 0
  if (x == 0) return r;
  for (auto ph : kPhases<TLCAMatOutput>) r.*ph = DivideImpacts(m.*ph, x);
  return r;
}

// Changes one indicator in all five phases, the total included, so the total stays in step with
// its parts. Division by 0 leaves the result as it is.
TLCAMatOutput DivideMatOutputIndicator(const TLCAMatOutput& m, TIndPos k, double x) {
  if (x == 0) return m;
  TLCAMatOutput r = m;
  for (auto ph : kPhases<TLCAMatOutput>) r.*ph = DivideImpactsIndicator(m.*ph, k, x);
  return r;
}

void ClearMatOutputIndicator(TLCAMatOutput& m, TIndPos k) {
  // Clears the indicator in the total as well, which therefore needs no recomputation.
  for (auto ph : kPhases<TLCAMatOutput>) (m.*ph)[k] = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Zone categories and areas

bool IsZoneValidForCalcVersion(TLCAZone c, TLCACalcVersion v) {
  // Zones are compared by number: the two oldest versions take those below 5, verMECO2016 adds 5
  // and 11, later ones take those below 10 and 11. Zone 10 is valid in none of them.
  switch (v) {
    case verMECO2011:
    case verMECO2013:
      return c < 5;
    case verMECO2016:
      return c <= 5 || c == 11;
    default:
      return c < 10 || c == 11;  // verMECO2018 … verMECO2023
  }
}

bool IsZoneValidForThreshold(TLCAZone c, TLCAThreshold t) {
  // Relies on the order of the TLCAThreshold values: those listed before limSIA2040_2017 allow
  // zones 0 to 4, that one and the later ones also zone 5.
  return t < limSIA2040_2017 ? c < 5 : c < 6;
}

// The norm decides which rule applies: the calculation version, the threshold or none.
// HasAreaInZoneNotValidForLCA makes the same choice for whole buildings, so a norm added to one
// switch belongs in the other too.
bool IsZoneValidForLCA(TLCAZone c, TLCANorm norm, TLCACalcVersion v, TLCAThreshold t) {
  switch (norm) {
    case cnMinergieEco:
    case cnSNBS:
      return IsZoneValidForCalcVersion(c, v);
    case cn2000W:
    case cn3901:
      return IsZoneValidForThreshold(c, t);
    default:
      return true;
  }
}

// An invalid zone matters only with an area above 0: with verMECO2013, 120 in zone 6 gives true, 0
// there does not.
bool HasAreaInvalidForCalcVersion(const TCatFloorArea& areas, TLCACalcVersion v) {
  for (TLCAZone c = LCAZoneFirst; c <= LCAZoneLast; ++c)
    if (!IsZoneValidForCalcVersion(c, v) && areas[c] > 0) return true;
  return false;
}

bool HasAreaInvalidForThreshold(const TCatFloorArea& areas, TLCAThreshold t) {
  for (TLCAZone c = LCAZoneFirst; c <= LCAZoneLast; ++c)
    if (!IsZoneValidForThreshold(c, t) && areas[c] > 0) return true;
  return false;
}

bool HasAreaInZoneNotValidForLCA(const TCatFloorArea& areas, TLCANorm norm, TLCACalcVersion v,
                                 TLCAThreshold t) {
  switch (norm) {
    case cnMinergieEco:
    case cnSNBS:
      return HasAreaInvalidForCalcVersion(areas, v);
    case cn2000W:
    case cn3901:
      return HasAreaInvalidForThreshold(areas, t);
    default:
      return false;
  }
}

double TotalCategoryArea(const TLCABuildingInput& input) {
  double sum = 0;
  // Starts at zone 1; the area of zone 0 is kept apart and read by GetZnhFloorArea.
  for (TLCAZone c = 1; c <= LCAZoneLast; ++c) sum += input.catFloorArea[c];
  return sum;
}

double ZoneAreaSum(const TCatFloorAreaE& areas, TLCACalcVersion v, int kind) {
  double sum = 0;
  for (TLCAZone c = 1; c <= LCAZoneLast; ++c) {
    // Zones the version does not know add nothing, even when an area was entered for them.
    if (!IsZoneValidForCalcVersion(c, v)) continue;
    // Kind 0 takes the first area of each zone, kind 1 the second, any other value both.
    if (kind == 0)
      sum += areas[c][0];
    else if (kind == 1)
      sum += areas[c][1];
    else
      sum += areas[c][0] + areas[c][1];
  }
  return sum;
}

double Sum2040Area(const TCatFloorArea& areas) {
  return areas[1] + areas[2] + areas[3] + areas[4];
}

double GetReferenceArea(const TLCABuilding& building, TLCANorm norm) {
  double area = TotalCategoryArea(building.input);
  // Only cnDGNB includes zone 0: with 100 there and 400 in the other zones, the reference area is
  // 500 for cnDGNB and 400 for the other norms.
  if (norm == cnDGNB) area += GetZnhFloorArea(building.input);
  return area;
}

double GetZnhFloorArea(const TLCABuildingInput& input) {
  return input.catFloorArea[0];
}

double GetInternalWallArea(const TLCABuilding& building, TLCANorm norm, const TLCACalcOptions& options) {
  // Needs both the norm's switch and the user's option. The estimate is height × reference area ×
  // degree: 2.5 × 200 × 0.4 gives 200. Otherwise the areas of the internal wall elements entered
  // are summed.
  if (NormSwitch(norm, TNormSwitch::quickEstimate) && options.useQuickCalc) {
    double degree = 0.5;  // degHigh
    if (options.quickParams.intWallDegree == degLow)
      degree = 0.25;
    else if (options.quickParams.intWallDegree == degAvg)
      degree = 0.4;
    return options.quickParams.intWallAvgHeight * GetReferenceArea(building, norm) * degree;
  }
  double sum = 0;
  for (const TLCAElement& e : building.elements)
    if (e.input.typ == LCAIntWall) sum += e.input.area;
  return sum;
}

// ---------------------------------------------------------------------------------------------------------
// Lifespans, replacements and transports

void GetStudyPeriod(int& lifeSpan, TLCANorm norm) {
  // The caller's period survives only if the norm lets the user choose and it is not 0. In the
  // table above only cnFreeCh has this switch, so for the other norms the value passed in is
  // overwritten.
  if (NormSwitch(norm, TNormSwitch::userStudyPeriod) && lifeSpan != 0) return;
  lifeSpan = NormSettings[norm].studyPeriod;
}

namespace {

// Rounded: when Y = P, round(P / L) − 1 with halves to the even integer; otherwise Int(Y / L).
double roundedReplacements(int Y, int P, int L) {
  // With Y = P = 60, L = 25 gives round(2.4) − 1 = 1, and L = 40 gives round(1.5) − 1 = 1. The
  // halves go to the even integer under the default rounding mode, which nearbyint follows.
  if (Y == P) return std::nearbyint(static_cast<double>(P) / L) - 1;
  return std::trunc(static_cast<double>(Y) / L);
}

// Fractional: Y / L − 1 (negative when the material outlives the period).
double fractionalReplacements(int Y, int L) {
  // For Y = 60, L = 25 gives 1.4 and L = 80 gives −0.25. The cast keeps the division from being
  // done in integers.
  return static_cast<double>(Y) / L - 1;
}

// Rounded up: when Y = P, 0 when P = L, else Int(P / L); otherwise Int(Y / L).
double roundedUpReplacements(int Y, int P, int L) {
  // For Y = P = 60, L = 25 gives 2, where the fractional rule gives 1.4.
  if (Y == P) return P == L ? 0 : std::trunc(static_cast<double>(P) / L);
  return std::trunc(static_cast<double>(Y) / L);
}

}  // namespace

// L is the material's lifespan, P the study period and R the element's shortest lifespan, which
// counts only for cnMinergieEco renovations under verMECO2011. The norm fixes the rounding rule
// except where it leaves the mode to the user.
double GetReplacementCount(int L, int P, int R, const TLCACalcOptions& options, TLCANorm norm, bool renov) {
  // A lifespan of 0 or less counts as 1 year, which keeps the divisions by L defined.
  L = std::max(1, L);
  R = std::max(1, R);
  // The year being calculated; the rounding rules treat it differently when it equals the study
  // period P.
  const int Y = options.year;
  switch (norm) {
    case cnLux:
      return 0;
    case cnMinergieEco:
      if (options.calcVersion == verMECO2011) {
        if (renov) L = R;  // in a renovation every material follows the element's shortest lifespan
        return roundedReplacements(Y, P, L);
      }
      return fractionalReplacements(Y, L);
    case cn2000W:
    case cnSNBS:
    case cn3901:
      return fractionalReplacements(Y, L);
    case cnDGNB:
      return roundedUpReplacements(Y, P, L);
    default:
      if (!NormSwitch(norm, TNormSwitch::userReplacementMode)) return roundedReplacements(Y, P, L);
      switch (options.nbReplType) {
        case nrRound:
          return roundedReplacements(Y, P, L);
        case nrFrac:
          return fractionalReplacements(Y, L);
        case nrRoundSup:
          return roundedUpReplacements(Y, P, L);
        default:
          return 0;  // nrNone
      }
  }
}

double GetTransportLossFactor(const TIMat& imat, int k) {
  // Multiplies what remains after each transport from k on: with losses 0.1 and 0.2, k = 0 gives
  // 0.72 and k = 1 gives 0.8. For k past the last transport the factor stays 1, and a negative k
  // counts as 0.
  double factor = 1;
  for (qsizetype i = std::max(k, 0); i < imat.tr.size(); ++i) factor *= 1 - imat.tr[i].loss;
  return factor;
}

double GetTransportMass(int k, const TIMat& imat) {
  // Works back from the finished mass. With massFinish 64.8, assLoss 0.1 and transport losses 0.1
  // and 0.2, the mass is 100 before the first transport, 90 before the second and 72 after both.
  // The losses have to stay below 1, or the divisor becomes 0.
  return imat.massFinish / ((1 - imat.assLoss) * GetTransportLossFactor(imat, k));
}

double GetStartMass(const TIMat& imat) {
  return GetTransportMass(0, imat);
}

// ---------------------------------------------------------------------------------------------------------
// Totals

void ComputeMatOutputTotal(TLCAMatOutput& m, TLCANorm norm) {
  // The phases must be complete before this runs. Transport remains readable in its own field even
  // where the norm leaves it out of the total.
  m.impTotal = Add3Impacts(m.impManufacturing, m.impReplacement, m.impElimination);
  if (NormSwitch(norm, TNormSwitch::countTransport)) m.impTotal = AddImpacts(m.impTotal, m.impTransport);
}

void ComputeBuildingTotals(TLCAOutput& output, TLCANorm norm, const TLCACalcOptions& options) {
  // Works on the part totals already stored in output and writes nothing but impTotal; repeating
  // the call therefore does not add anything twice.
  TLCAImpacts total = output.impPhases.impTotal;
  if (NormSwitch(norm, TNormSwitch::countEnergy)) total = AddImpacts(total, output.impEnergy.impTotal);
  if (NormSwitch(norm, TNormSwitch::countSystems)) total = AddImpacts(total, output.impEquipment.impTotal);
  if (NormSwitch(norm, TNormSwitch::countPrepWorks)) total = AddImpacts(total, output.impPrepWork.impTotal);
  if (NormSwitch(norm, TNormSwitch::countMobility))
    total = AddImpacts(total, TLCAImpacts{});  // none computed
  if (NormSwitch(norm, TNormSwitch::quickEstimate)) {
    // For cnLux either of the two automatic options turns the estimate on; the other norms with
    // the switch use useQuickCalc. The three quick parts are then added together.
    const bool quick =
        norm != cnLux ? options.useQuickCalc : (options.LuxOpts.autoIntWall || options.LuxOpts.autoIntFloor);
    if (quick)
      total = Add4Impacts(total, output.impQuickInternalWalls.impTotal,
                          output.impQuickInternalFloors.impTotal, output.impQuickZnhElements.impTotal);
  }
  output.impTotal = total;
}

// Adds the quick estimates without asking for the norm or the options, unlike
// ComputeBuildingTotals, so they have to be zero when no estimate is in use.
TLCAImpacts GetElementsTotal(const TLCAOutput& output) {
  return Add4Impacts(output.impPhases.impTotal, output.impQuickInternalWalls.impTotal,
                     output.impQuickInternalFloors.impTotal, output.impQuickZnhElements.impTotal);
}

// Includes equipment and preparatory works regardless of the norm's switches, so it can differ
// from the building total by more than the energy.
TLCAImpacts GetEmbodiedTotal(const TLCAOutput& output) {
  return Add3Impacts(GetElementsTotal(output), output.impEquipment.impTotal, output.impPrepWork.impTotal);
}

TLCAImpacts GetEnergiesTotal(const TLCAEnergies& energies) {
  const TLCAImpacts four = Add4Impacts(energies.heating.output, energies.dhw.output, energies.cooling.output,
                                       energies.lighting.output);
  return Add3Impacts(four, energies.ventilation.output, energies.equipment.output);
}

TLCAPhasesOutput GetEquipmentsTotal(const TLCAEquipments& equipments) {
  // The order of summation is fixed here; as with Add4Impacts, another order may change the last
  // digits.
  const TLCAEquip* order[] = {&equipments.production, &equipments.distribution, &equipments.sanitary,
                              &equipments.electrical, &equipments.ventilation,  &equipments.pv,
                              &equipments.stc};
  TLCAPhasesOutput total;
  for (const TLCAEquip* e : order) total = AddPhasesOutputs(total, e->output);
  return total;
}

// ---------------------------------------------------------------------------------------------------------
// Own data and inputs

bool UsesOwnLCAData(const TLCAMaterial& material, const TLCACalcOptions& options) {
  // The mark on the material and the matching option are both needed: a user material counts as
  // own data only while useDataUser is on.
  return (material.input.isMatDBUser && options.useDataUser) ||
         (material.input.isMatDBManuf && options.useDataManuf);
}

bool ElementUsesOwnLCAData(const TLCAElement& element, const TLCACalcOptions& options) {
  // With both options off no material can qualify, which saves the walk through the sections.
  if (!options.useDataUser && !options.useDataManuf) return false;
  for (const TLCASection& s : element.sections)
    for (const TLCAMaterial& m : s.materials)
      if (UsesOwnLCAData(m, options)) return true;
  return false;
}

namespace {

TLCACurrentIndicatorsSource& currentIndicatorsSource() {
  // Created at first use, so a source can be registered even while other static objects are still
  // being initialised.
  static TLCACurrentIndicatorsSource source;
  return source;
}

}  // namespace

void SetLCACurrentIndicatorsSource(TLCACurrentIndicatorsSource source) {
  currentIndicatorsSource() = std::move(source);
}

TLCAIndicators LCACurrentIndicators() {
  const TLCACurrentIndicatorsSource& source = currentIndicatorsSource();
  // The source is asked at each call, so the answer is not cached here; without a source the list
  // is empty.
  return source ? source() : TLCAIndicators();
}

// Reads texts such as "1#CED=36": the part before '#' must be "1", then pairs follow, separated by
// blanks. With a version in kWh, 36 becomes 36 / 3.6 = 10; with the others it stays 36.
void ParseIndicatorValues(const QString& text, TLCACalcVersion calcVersion, bool& hasValues,
                          TLCAImpacts& values, const TLCAIndicators& currentIndicators) {
  // Cleared first, so indicators that the text does not name are 0 rather than left over from an
  // earlier call.
  ClearLCAImpacts(values);
  QString rest = text;
  hasValues = ExtractToken(rest, QLatin1Char('#'), 1) == QLatin1String("1");
  if (!hasValues) return;
  while (!rest.isEmpty()) {
    // ExtractToken takes the pair off the front of rest, which is what ends the loop; below it
    // likewise leaves the number in pair.
    QString pair = ExtractToken(rest, QLatin1Char(' '), 1);
    const QString abbreviation = ExtractToken(pair, QLatin1Char('='), 1);
    if (abbreviation.isEmpty()) continue;  // doubled blanks
    // A number that cannot be read counts as 0.
    double value = static_cast<double>(StrToFloatDotDef(pair, 0));
    if ((abbreviation.compare(QLatin1String("NRE"), Qt::CaseInsensitive) == 0 ||
         abbreviation.compare(QLatin1String("CED"), Qt::CaseInsensitive) == 0) &&
        IsCalcVersionInKWh(calcVersion))
      value /= 3.6;
    // Positions count from 1 but the list from 0, hence k - 1. A shorter list ends the search
    // early, and an abbreviation found in no indicator is ignored. When one appears twice in the
    // text, the later value wins.
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast && k <= currentIndicators.size(); ++k) {
      const TLCAIndicator* indicator = currentIndicators[k - 1];
      if (indicator && indicator->abr.compare(abbreviation, Qt::CaseInsensitive) == 0) {
        values[k] = value;
        break;
      }
    }
  }
}

void ParseIndicatorValues(const QString& text, TLCACalcVersion calcVersion, bool& hasValues,
                          TLCAImpacts& values) {
  // No text, no values: the indicators need not be asked for (most elements carry no values of their own).
  if (text.isEmpty()) {
    ClearLCAImpacts(values);
    hasValues = false;
    return;
  }
  // Uses the indicators in force at the time of the call, supplied by LCACurrentIndicators.
  ParseIndicatorValues(text, calcVersion, hasValues, values, LCACurrentIndicators());
}

void AddEquipInput(TLCAEquipInputs& inputs, const QString& guidText, bool renovated, bool doUserData,
                   TLCACalcVersion calcVersion, TTecCateg categ, const QString& userText, int lifespan,
                   bool reused, double factor) {
  TLCAEquipInput input;
  // Without doUserData the text is not read, and the record keeps its initial user values.
  if (doUserData) {
    ParseIndicatorValues(userText, calcVersion, input.bUserData, input.UserData);
    // The user's values of a tecPV entry are multiplied by the factor right here; those of other
    // categories are stored as parsed. With factor 20, a value of 3 is stored as 60.
    if (categ == tecPV) input.UserData = ScaleImpacts(input.UserData, factor);
  }
  input.guid = StrToGUIDEx(guidText);  // braces optional; the null GUID when it is no GUID
  input.factor = factor;
  input.renovated = renovated;
  input.reused = reused;
  input.lifespan = lifespan;
  input.categ = categ;
  // Entries are appended in call order without looking for an equal one, so the same GUID can
  // occur several times.
  inputs.append(input);
}
