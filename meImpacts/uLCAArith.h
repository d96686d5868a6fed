#pragma once

// The ground floor of the LCA engine: the per-norm settings that steer every other part of the engine
// (which life-cycle phases a norm counts, its study period, its replacement rule, which parts of a building
// it counts, whether it has target values); the arithmetic on four-indicator impact vectors and on phase
// records; the building-level routines (zone categories a norm counts, reference area, internal-wall area,
// study period, number of replacements, transport-loss mass factors, totals of a building result); and the
// builders with which the project model hands technical-system inputs and user impact texts to the engine.
// Plain functions on the records of uLCATypes; nothing here keeps state.

#include <QString>
#include <QtGlobal>

#include <array>
#include <bitset>
#include <functional>

#include "uLCATypes.h"

// ---------------------------------------------------------------------------------------------------------
// Per-norm settings

// Bits of TNormSettings::phaseFlags.
constexpr quint8 lcaPhaseManufacture = 1;  // manufacture counted
constexpr quint8 lcaPhaseTransport = 2;    // transport counted
// Replacement counted and the material lifespan rules applied (without it a material's lifespan is the
// study period).
constexpr quint8 lcaPhaseReplacement = 4;
constexpr quint8 lcaPhaseElimination = 8;  // elimination counted

struct TNormSettings {
  bool listed;      // offered in the main window's choice of norms
  int studyPeriod;  // years (0 = none; cnFreeCh takes the user's)
  quint8
      areaReference;  // the reference area the main window names: 0 energy reference area, 1 gross floor area
  TLCANbReplType defaultNbReplType;  // the replacement mode proposed for new options
  quint8 transportNote;  // information panel on transports: 0 "no", 1 "yes", 2 the note "lca_info_transport"
  quint8 phaseFlags;     // lcaPhase… bits
};

// Indexed by TLCANorm.
extern const std::array<TNormSettings, LCANormCount> NormSettings;

// The sixteen per-norm switches, in column order.
enum class TNormSwitch : quint8 {
  countTransport,       // transport steps carry masses and a material total includes the transport phase
  countLosses,          // assembly and transport losses raise the quantities
  countEnergy,          // operational energy is computed and added to the building total
  countSystems,         // technical systems are computed and added
  countMobility,        // mobility is added to the building total (a zero vector: none is computed)
  countPrepWorks,       // excavation and the other preparatory works are computed and added
  hasTargetValues,      // target values and statuses are computed and reported
  notRead7,             // (not read)
  dataVersionChoice,    // the options offer the choice of the data version
  userStudyPeriod,      // the building's own lifespan replaces the study period (GetStudyPeriod)
  userLayerLifespan,    // a layer's own lifespan replaces the computed one and can be edited
  systemsNeedLifespan,  // technical-system inputs take their own lifespan, which the project checks
  quickEstimate,        // the quick estimate of internal walls, floors, unheated-zone elements and systems
  userReplacementMode,  // the replacement mode of the options applies (GetReplacementCount)
  manufDataWarning2,    // element results mark manufacturer or user data with warning kind 2 (else 1)
  countElementsWithoutZone  // elements whose zone category is 0 (unheated) are computed
};
constexpr int NormSwitchCount = 16;
using TNormSwitches = std::bitset<NormSwitchCount>;

// Indexed by TLCANorm; bit n is the switch of ordinal n.
extern const std::array<TNormSwitches, LCANormCount> NormSwitches;

// Whether the switch is set for the norm.
bool NormSwitch(TLCANorm norm, TNormSwitch sw);
// Whether a phase bit (lcaPhase…) is set in the norm's phaseFlags.
bool NormCountsPhase(TLCANorm norm, quint8 phaseBit);

// The calculation versions in which energy-type indicators entered as texts are divided by 3.6
// (ParseIndicatorValues) and in which the material lifespan rules use their latest generation:
// verMECO2021 and verMECO2023. Bit n is the version of ordinal n.
extern const std::bitset<LCACalcVersionCount> CalcVersionsInKWh;
bool IsCalcVersionInKWh(TLCACalcVersion version);

// Megajoules per kilowatt hour.
inline constexpr double kMJPerKWh = 3.6;
// Megajoules per unit of an energy indicator: kMJPerKWh for "kWh" or a unit text that starts with "kWh "
// (letter case ignored), 1 for MJ and any other or unknown unit.
double MegajoulesPerEnergyUnit(const QString& unit);

// ---------------------------------------------------------------------------------------------------------
// Vector arithmetic, position by position over the four positions

TLCAImpacts AddImpacts(const TLCAImpacts& a, const TLCAImpacts& b);
TLCAImpacts Add3Impacts(const TLCAImpacts& a, const TLCAImpacts& b, const TLCAImpacts& c);
// Summed in the order a, b, c, d.
TLCAImpacts Add4Impacts(const TLCAImpacts& a, const TLCAImpacts& b, const TLCAImpacts& c,
                        const TLCAImpacts& d);
TLCAImpacts MulImpacts(const TLCAImpacts& a, const TLCAImpacts& b);
TLCAImpacts ScaleImpacts(const TLCAImpacts& a, double x);
// a / x when x > 0; the zero vector otherwise.
TLCAImpacts DivideImpacts(const TLCAImpacts& a, double x);
// a, with position k (1..4) replaced by a[k] / x when x > 0.
TLCAImpacts DivideImpactsIndicator(const TLCAImpacts& a, TIndPos k, double x);
// a / b at each position where b > 0; 0 where b ≤ 0.
TLCAImpacts DivideImpactsByImpacts(const TLCAImpacts& a, const TLCAImpacts& b);
// The four values exactly equal.
bool SameImpacts(const TLCAImpacts& a, const TLCAImpacts& b);
// Manufacture, elimination and total each SameImpacts.
bool SameManufacturerImpacts(const TLCAManufacturerImpacts& m1, const TLCAManufacturerImpacts& m2);

// ---------------------------------------------------------------------------------------------------------
// Phase records (the five phases: manufacture, transport, replacement, elimination, total)

TLCAPhasesOutput AddPhasesOutputs(const TLCAPhasesOutput& p, const TLCAPhasesOutput& q);
// Each phase = Add4Impacts of the four.
TLCAPhasesOutput Add4PhasesOutputs(const TLCAPhasesOutput& p1, const TLCAPhasesOutput& p2,
                                   const TLCAPhasesOutput& p3, const TLCAPhasesOutput& p4);
TLCAPhasesOutput ScalePhasesOutput(const TLCAPhasesOutput& p, double x);
// p unchanged when x = 0; otherwise each phase by DivideImpacts (so a negative x gives zeros).
TLCAPhasesOutput DividePhasesOutput(const TLCAPhasesOutput& p, double x);
// The five phases added; return code: n's when m's is not lca_ok, lca_ok otherwise.
TLCAMatOutput AddMatOutputs(const TLCAMatOutput& m, const TLCAMatOutput& n);
// sum := AddMatOutputs(m, sum), in place: for the running sums of a calculation, which add one record per
// material.
inline void AddToMatOutput(const TLCAMatOutput& m, TLCAMatOutput& sum) {
  if (m.returnCode == lca_ok) sum.returnCode = lca_ok;
  for (TLCAImpacts TLCAMatOutput::*ph :
       {&TLCAMatOutput::impManufacturing, &TLCAMatOutput::impTransport, &TLCAMatOutput::impReplacement,
        &TLCAMatOutput::impElimination, &TLCAMatOutput::impTotal})
    for (std::size_t k = 0; k < std::size_t(LCAIndCount); ++k)
      (sum.*ph).items[k] = (m.*ph).items[k] + (sum.*ph).items[k];
}
// Return code of m; the five phases × x.
TLCAMatOutput ScaleMatOutput(const TLCAMatOutput& m, double x);
// Return code lca_ok; all phases 0 when x = 0; otherwise each phase by DivideImpacts.
TLCAMatOutput DivideMatOutput(const TLCAMatOutput& m, double x);
// m unchanged when x = 0; otherwise each phase by DivideImpactsIndicator with k.
TLCAMatOutput DivideMatOutputIndicator(const TLCAMatOutput& m, TIndPos k, double x);
// Position k of the five phases set to 0.
void ClearMatOutputIndicator(TLCAMatOutput& m, TIndPos k);

// ---------------------------------------------------------------------------------------------------------
// Zone categories (0..12; 0 is the unheated category) and areas (m²)

// verMECO2011, verMECO2013: c < 5; verMECO2016: c ≤ 5 or c = 11; verMECO2018 … verMECO2023: c < 10 or c = 11.
bool IsZoneValidForCalcVersion(TLCAZone c, TLCACalcVersion v);
// Thresholds before limSIA2040_2017: c < 5; from it on: c < 6.
bool IsZoneValidForThreshold(TLCAZone c, TLCAThreshold t);
// cnMinergieEco, cnSNBS by calc version; cn2000W, cn3901 by threshold; other norms: true.
bool IsZoneValidForLCA(TLCAZone c, TLCANorm norm, TLCACalcVersion v, TLCAThreshold t);
// Some category 0..12 invalid for v (resp. t) has an area above 0.
bool HasAreaInvalidForCalcVersion(const TCatFloorArea& areas, TLCACalcVersion v);
bool HasAreaInvalidForThreshold(const TCatFloorArea& areas, TLCAThreshold t);
// cnMinergieEco, cnSNBS by calc version; cn2000W, cn3901 by threshold; other norms: false.
bool HasAreaInZoneNotValidForLCA(const TCatFloorArea& areas, TLCANorm norm, TLCACalcVersion v,
                                 TLCAThreshold t);
// catFloorArea[1..12].
double TotalCategoryArea(const TLCABuildingInput& input);
// Over the categories 1..12 valid for v: the area built new (kind 0), renovated (kind 1), or both (other).
double ZoneAreaSum(const TCatFloorAreaE& areas, TLCACalcVersion v, int kind);
// catFloorArea[1..4].
double Sum2040Area(const TCatFloorArea& areas);
// TotalCategoryArea, plus the unheated floor area (category 0) for cnDGNB (gross floor area).
double GetReferenceArea(const TLCABuilding& building, TLCANorm norm);
// The unheated floor area, catFloorArea[0].
double GetZnhFloorArea(const TLCABuildingInput& input);
// With the norm's quickEstimate switch and options.useQuickCalc: intWallAvgHeight × GetReferenceArea ×
// degree (0.25 degLow, 0.4 degAvg, 0.5 degHigh); otherwise the sum of input.area over the elements of type
// LCAIntWall (the area of one element: the element count nb is not applied).
double GetInternalWallArea(const TLCABuilding& building, TLCANorm norm, const TLCACalcOptions& options);

// ---------------------------------------------------------------------------------------------------------
// Lifespans, replacements and transports

// lifeSpan := the norm's studyPeriod, unless the norm's userStudyPeriod switch is set and lifeSpan is not 0.
void GetStudyPeriod(int& lifeSpan, TLCANorm norm);

// The number of replacements of a material of lifespan L (years) over options.year (Y) with study period
// P, R the element's smallest material lifespan; renov: the material is in a renovation. L and R count at
// least 1. cnLux: 0. cnMinergieEco with verMECO2011: rounded rule (with renov, L := R). Later
// cnMinergieEco, cn2000W, cnSNBS, cn3901: fractional rule (Y / L − 1). cnDGNB: rounded-up rule. Other norms:
// the options' nbReplType when the userReplacementMode switch is set, else the rounded rule.
double GetReplacementCount(int L, int P, int R, const TLCACalcOptions& options, TLCANorm norm, bool renov);

// The product of (1 − loss) over the transport steps k..n−1; 1 when k is past the last step.
double GetTransportLossFactor(const TIMat& imat, int k);
// massFinish / ((1 − assLoss) × GetTransportLossFactor(imat, k)): the mass that must leave on step k.
double GetTransportMass(int k, const TIMat& imat);
// GetTransportMass(0, imat).
double GetStartMass(const TIMat& imat);

// ---------------------------------------------------------------------------------------------------------
// Totals

// total := manufacture + replacement + elimination, + transport when the norm's countTransport switch is set.
void ComputeMatOutputTotal(TLCAMatOutput& m, TLCANorm norm);
// impTotal := impPhases.impTotal, + energy (countEnergy), + systems (countSystems), + preparatory works
// (countPrepWorks), + a zero mobility vector (countMobility), + the three quick-estimate totals when the
// norm's quickEstimate switch is set and either (not cnLux and options.useQuickCalc) or (cnLux and
// LuxOpts.autoIntWall or autoIntFloor).
void ComputeBuildingTotals(TLCAOutput& output, TLCANorm norm, const TLCACalcOptions& options);
// impPhases.impTotal + the totals of the three quick-estimate records, whatever the options.
TLCAImpacts GetElementsTotal(const TLCAOutput& output);
// GetElementsTotal + impEquipment.impTotal + impPrepWork.impTotal: the construction part of the building.
TLCAImpacts GetEmbodiedTotal(const TLCAOutput& output);
// heating, DHW, cooling, lighting, then ventilation and equipment outputs, added in that order.
TLCAImpacts GetEnergiesTotal(const TLCAEnergies& energies);
// Phase by phase: production + distribution + sanitary + electrical + ventilation + PV + solar thermal.
TLCAPhasesOutput GetEquipmentsTotal(const TLCAEquipments& equipments);

// ---------------------------------------------------------------------------------------------------------
// Own data and inputs

// (input.isMatDBUser and options.useDataUser) or (input.isMatDBManuf and options.useDataManuf).
bool UsesOwnLCAData(const TLCAMaterial& material, const TLCACalcOptions& options);
// False when neither useDataUser nor useDataManuf is set; otherwise whether one material of one section
// UsesOwnLCAData.
bool ElementUsesOwnLCAData(const TLCAElement& element, const TLCACalcOptions& options);

// The four current indicators of the LCA reference data module, in position order 1..4. The module
// registers its source when it is created (nullptr or an empty function removes it); without one no
// abbreviation matches an indicator.
using TLCACurrentIndicatorsSource = std::function<TLCAIndicators()>;
void SetLCACurrentIndicatorsSource(TLCACurrentIndicatorsSource source);
TLCAIndicators LCACurrentIndicators();

// The text is a flag, "#", then pairs separated by blanks, each an indicator abbreviation, "=" and a number
// with "." as decimal separator ("1#NRE=36 GWP=2"). hasValues := the flag is "1"; values are first set to
// 0; with the flag each pair's number is stored at the first position 1..4 whose indicator abbreviation
// equals the pair's (letter case ignored; no match: ignored). "NRE" and "CED" values are divided by 3.6 in
// the calculation versions of CalcVersionsInKWh. A text without "#" is all flag.
void ParseIndicatorValues(const QString& text, TLCACalcVersion calcVersion, bool& hasValues,
                          TLCAImpacts& values, const TLCAIndicators& currentIndicators);
// The same with the indicators of LCACurrentIndicators().
void ParseIndicatorValues(const QString& text, TLCACalcVersion calcVersion, bool& hasValues,
                          TLCAImpacts& values);

// Appends one technical-system input: with doUserData, bUserData and UserData from ParseIndicatorValues of
// userText (for tecPV, UserData × factor: photovoltaic user impacts are given per unit of the factor);
// otherwise UserData 0 and bUserData false. guid := the GUID of guidText (braces optional; the null GUID
// when it is no GUID); factor, renovated, reused, lifespan and categ from the arguments; iEq stays empty.
void AddEquipInput(TLCAEquipInputs& inputs, const QString& guidText, bool renovated, bool doUserData,
                   TLCACalcVersion calcVersion, TTecCateg categ, const QString& userText, int lifespan,
                   bool reused, double factor);
