/*
 * Turns the category areas, element areas and equipment of a building into target values, and
 * grades computed impacts against them. Both Calc...Limits functions reset the caller's limits,
 * let normLimits choose the rule for the norm, gather the result in a TWorkLimits and have
 * storeLimits copy it to the indicator positions. The Minergie-ECO and SNBS rules sum table rows
 * weighted by area, divide by the reference area, add bonuses for solar and borehole systems and
 * end with finishGwp. A rule whose preconditions fail returns early and leaves zeros, which
 * CalcLCAStatuses reads as "no target" and grades green. The limits must therefore be in the
 * output before the statuses are computed.
 */
#include "uLCATargets.h"

#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uLCAArith.h"
#include "uLCATargetTables.h"
#include "uLCAUtils.h"
#include "uLCAUtilsResults.h"
#include "udmLCA.h"

#include <QUuid>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// ---------------------------------------------------------------------------------------------------------
// Data sets named by the rules

bool inSet(const QUuid& guid, std::initializer_list<const char*> set) {
  // Comparing parsed ids makes letter case irrelevant. QUuid::fromString gives a null id for text
  // it cannot parse, so a mistyped entry in a set would match an input whose guid is null.
  for (const char* s : set)
    if (guid == QUuid::fromString(QLatin1String(s))) return true;
  return false;
}

// Borehole heat exchangers.
constexpr std::initializer_list<const char*> kBHE = {
    "{F92F7BAB-3A5A-4F2E-95EA-90C124A5887E}", "{3043A021-B8EA-4721-989D-13D02D462F06}",
    "{0AC91501-0CC5-4D56-9FF9-B6BA1587224E}", "{30D9A7E5-90AF-4402-81DB-671BAAF46E02}",
    "{8F4488B7-D73E-4329-9BBB-5BEA7DC7270B}"};

// Technical groups of a renovation.
constexpr std::initializer_list<const char*> kHeatProduction = {
    "{5C3E6325-6E2C-4EEA-BD2E-F2F5E8E828D0}", "{9D8060ED-EAB8-4B5B-B40D-FA14D4960E3D}",
    "{96C810B2-32F1-4D20-A715-E572F4EB59AD}", "{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}"};
// Both this list and kHeatEmission are searched in the distribution equipment, so the list an id
// stands in decides whether it renews group 1 or group 2.
constexpr std::initializer_list<const char*> kHeatDistribution = {"{A3BA8F5A-1D7A-4D50-B18C-DF506CECD8EF}",
                                                                  "{99FA03CE-0015-44D7-8C0A-6E4E523FC82B}"};
constexpr std::initializer_list<const char*> kHeatEmission = {
    "{519A3C49-EFBE-4804-8336-7FBC318064EE}", "{B8A571D3-7BCD-428D-8C4F-EA60F95907C1}",
    "{5843BD3D-B833-4126-80E3-7313145A824F}", "{BF1940B9-788C-4F43-B887-DCA81FA0D4AF}",
    "{7AEBA9FB-5858-48C7-8F74-04C2C9054F6D}", "{31796EA9-2583-4495-AE28-105C62463BAC}",
    "{11C086C6-AB09-4F82-BDF9-68B840BA8D45}", "{20B64073-D43C-4EF4-8BAB-EBE0C52E72D3}",
    "{046AC952-114A-4369-91FB-DF95A904C675}"};
constexpr std::initializer_list<const char*> kVentilation = {
    "{97BAECD9-31E4-4B67-A936-69C02217B4E6}", "{7DCA353F-694D-426A-9864-E8F29A55AB60}",
    "{C9406643-7F3B-446F-9437-78992E19B823}", "{640EC027-98D0-45A4-8990-C10B68866FC3}",
    "{5B53F7CF-FF5B-4620-BE43-3D1F2AA3BE2F}", "{D9094A5D-0950-4A1F-AD08-4FA91E00DCDA}",
    "{7614691A-66F0-4BB5-8888-52420564BA01}", "{C6CACBDE-F441-4C37-9592-4B60332735C7}"};
// Counted as ventilation from verMECO2016 on.
constexpr std::initializer_list<const char*> kVentilation2016 = {
    "{7221E345-E541-44DA-ACFA-0AFFF51078C8}", "{CCDED6DA-49E0-40C7-97BA-98CCE039469E}",
    "{D573C0C6-81B6-4DB2-84B1-5360BBDD954A}", "{50831A85-CFFD-43B4-8553-A191028BF590}",
    "{9B5AA59A-BFAC-4650-A16B-025B72CD5C81}"};
// These three ids also stand in kVentilation2016, as does the one of kVentilationExhaust.
// IsTechRenovated settles by calculation version which groups such an input renews.
constexpr std::initializer_list<const char*> kVentilationSecond = {"{CCDED6DA-49E0-40C7-97BA-98CCE039469E}",
                                                                   "{D573C0C6-81B6-4DB2-84B1-5360BBDD954A}",
                                                                   "{50831A85-CFFD-43B4-8553-A191028BF590}"};
constexpr std::initializer_list<const char*> kVentilationExhaust = {"{7221E345-E541-44DA-ACFA-0AFFF51078C8}"};

// GWP targets derived from NRE ones under SNBS (limits versions 3 to 5).
constexpr double kSnbsGwpPerNreNew = 0.0815;
constexpr double kSnbsGwpPerNreRenov = 0.0682;
// Minergie-A: one NRE value for construction, as target and limit.
constexpr double kMinergieANre = 180;

// ---------------------------------------------------------------------------------------------------------
// Working limits of the two indicators

struct TWorkLimits {
  TLCAIndLimit N, G;  // "NRE", "GWP"
  // Written by newBuildingRule alone; under the other rules it keeps this 0.
  double minergie = 0;
};

// Copies the two working limits to the slots of the matching indicators. With "NRE" as the third
// current indicator, i is 2 and the limit lands at LCAIndPosFirst + 2. Null entries are skipped,
// the first match wins, and the double bound keeps a longer indicator list from writing past the
// limits.
void storeLimits(const TWorkLimits& w, TLCALimits& limits) {
  const TLCAIndicators indicators = LCACurrentIndicators();
  auto store = [&](const char* abr, const TLCAIndLimit& value) {
    for (int i = 0; i < indicators.size() && i < LCAIndCount; ++i) {
      const TLCAIndicator* ind = indicators[i];
      if (ind && ind->abr.compare(QLatin1String(abr), Qt::CaseInsensitive) == 0) {
        limits[LCAIndPosFirst + i] = value;
        return;
      }
    }
  };
  store("NRE", w.N);
  store("GWP", w.G);
}

// Bonuses pass the same number twice, which shifts target and limit together and keeps the yellow
// band between them equally wide.
void addMat(TLCAIndLimit& limit, double l1, double l2) {
  limit.mat.L1 += l1;
  limit.mat.L2 += l2;
}

// The checks shared by the rules.
bool dataVersionNot2022(const TLCACalcOptions& o) {  // C1
  // Excludes exactly this one data version; the later ones such as datKBOB2022v3 pass.
  return o.dataVersion != datKBOB2022;
}

// Areas in categories the calculation version does not know block the targets only while
// useAllZones is set; otherwise they are not looked at.
bool noInvalidArea(const TLCABuilding& b, const TLCACalcOptions& o) {  // C2
  return !o.useAllZones || !HasAreaInvalidForCalcVersion(b.input.catFloorArea, o.calcVersion);
}

bool dataVersionOfMinergieEco(const TLCACalcOptions& o) {  // C3 without the SNBS exception
  return NormCalcVersionDataVersions(cnMinergieEco, o.calcVersion).test(o.dataVersion);
}

// The data version is tested against the Minergie-ECO row even when the norm is SNBS. Ordinal 2
// under verMECO2021, for example, is in the cnSNBS row but not in the cnMinergieEco one, so it
// passes only through the limSNBS threshold.
bool dataVersionAccepted(const TLCACalcOptions& o) {  // C3
  return dataVersionOfMinergieEco(o) || o.threshold == limSNBS;
}

// The area at or below which a building counts as small.
double smallBuildingArea(const TLCACalcOptions& o) {
  if (o.calcVersion != verMECO2023) return 500;
  // small1000tot gets 1000 here as well. What sets it apart is the area the callers compare with
  // this bound: the whole building instead of one category.
  return o.smallBuilding == small500 ? 500 : 1000;
}

// T is the area tested for smallness, which need not be the area the row is later multiplied by.
// The bound is inclusive: category 1 under verMECO2018 takes trSmall12 at 500 m² and its normal
// row at 501 m². Categories other than 1, 2 and 4 have no small row.
TLCATargetRow rowOfCategory(int c, double T, const TLCACalcOptions& o) {
  const double S = smallBuildingArea(o);
  if ((c == 1 || c == 2) && T <= S) return trSmall12;
  if (c == 4 && T <= S) return trSmall4;
  return TargetRowOfCategory(c);
}

// k of the borehole bonus, pFlag of the renovation tables.
bool isMinergieP(TLCAThreshold t) {
  return t == limMinergiePEco || t == limMinergieA || t == limMinergieAEco;
}

// Narrower than isMinergieP, as limMinergieA is missing. This set gives pFlag in renovationRule,
// while isMinergieP picks the index of the borehole bonus.
bool isMinergiePEco(TLCAThreshold t) {
  return t == limMinergiePEco || t == limMinergieAEco;
}

// GWP targets: none before version 5 except under SNBS, where versions 3 to 5 derive them from NRE.
void finishGwp(TWorkLimits& w, const TLCACalcOptions& o, int v, double snbsFactor) {
  // Has to run after all other contributions, because the SNBS branch reads the finished NRE
  // values. Both branches replace whatever GWP the rule has summed, bonuses included. SNBS in
  // versions 1, 2, 6 and 7, and the other thresholds from version 5 on, keep their sums.
  if (o.threshold != limSNBS && v < 5) {
    w.G.mat = {};
    w.G.expl = {};
  } else if (o.threshold == limSNBS && v >= 3 && v <= 5) {
    // For a new building an NRE target of 120 gives 120 × 0.0815 = 9.78, rounded to 9.8; for a
    // renovation 120 × 0.0682 = 8.184 becomes 8.2.
    auto derived = [&](double nre) { return static_cast<double>(RoundDecimals(nre * snbsFactor, 1)); };
    w.G.mat = {derived(w.N.mat.L1), derived(w.N.mat.L2)};
    w.G.expl = {derived(w.N.expl.L1), derived(w.N.expl.L2)};
  }
}

// ---------------------------------------------------------------------------------------------------------
// Rules

void minergieARule(const TLCABuilding& b, const TLCACalcOptions& o, TWorkLimits& w) {
  // With target and limit both at 180 there is no yellow: 180 is green and anything above is red.
  // Under calculation versions other than the two named below the values stay 0, so nothing is
  // graded.
  if (!noInvalidArea(b, o) || !dataVersionOfMinergieEco(o)) return;
  if (o.calcVersion == verMECO2011 || o.calcVersion == verMECO2013) w.N.mat = {kMinergieANre, kMinergieANre};
}

void newBuildingRule(const TLCABuilding& b, const TLCACalcOptions& o, TWorkLimits& w) {
  // If one of the checks fails, w keeps its zeros and the building has no targets at all.
  if (!dataVersionNot2022(o) || !noInvalidArea(b, o) || !dataVersionAccepted(o)) return;
  const int v = GetLimitsVersion(o);
  const TLCABuildingInput& in = b.input;
  const double A = ZoneAreaSum(in.catFloorAreaE, o.calcVersion, 0);
  // Guards the divisions by A. finishGwp below still runs for a building without new area, where
  // it has only zeros to work on.
  if (A > 0) {
    const double X = GetSTCArea(b, o), Y = GetPVArea(b, o);
    double nreL1 = 0, nreL2 = 0, gwpL1 = 0, gwpL2 = 0, minergie = 0;
    auto add = [&](double area, const TLCANewBuildingTarget& t) {
      nreL1 += area * t.nreL1;
      nreL2 += area * t.nreL2;
      gwpL1 += area * t.gwpL1;
      gwpL2 += area * t.gwpL2;
      minergie += area * t.minergie;
    };
    // From version 7 on, museum area is taken out of category 3 and given its own row. Of 800 m²
    // in category 3 with 300 m² of museum, 500 m² use the category row and 300 m² trMuseum, so the
    // weights still add up to 800.
    const bool museum = v >= 7 && in.museumArea > 0;
    for (int i = LCAZoneFirst; i <= LCAZoneLast; ++i) {
      // With small1000tot the whole building decides. Under verMECO2023, categories 1 and 4 with
      // 700 m² each are both small by their own area, but not by their total of 1400 m².
      const double T = o.smallBuilding == small1000tot ? A : in.catFloorArea[i];
      double area = in.catFloorArea[i];
      if (i == 3 && museum) area -= in.museumArea;
      add(area, NewBuildingTargets(v, rowOfCategory(i, T, o)));
    }
    if (museum) add(in.museumArea, NewBuildingTargets(v, trMuseum));
    const TLCABonusTarget solar = SolarTargets(v), pv = PVTargets(v);
    // The solar values are per m² of collector or panel, so they are spread over the reference
    // area: 20 m² of collectors on A = 200 m² shift both levels by a tenth of solar.nre.
    w.N.mat.L1 = (nreL1 + X * solar.nre + Y * pv.nre) / A;
    w.N.mat.L2 = (nreL2 + X * solar.nre + Y * pv.nre) / A;
    w.G.mat.L1 = (gwpL1 + X * solar.gwp + Y * pv.gwp) / A;
    w.G.mat.L2 = (gwpL2 + X * solar.gwp + Y * pv.gwp) / A;
    w.minergie = (minergie + X * solar.minergie + Y * pv.minergie) / A;
    // Added after the division, since this bonus is already per m² of reference area. Passing
    // false lets each production input count, renovated or not.
    if (UsesBHE(b.equipment.production, o, false)) {
      const TLCABonusTarget bhe = BHEBonusNew(v, isMinergieP(o.threshold) ? 1 : 0);
      addMat(w.N, bhe.nre, bhe.nre);
      addMat(w.G, bhe.gwp, bhe.gwp);
      w.minergie += bhe.minergie;
    }
  }
  finishGwp(w, o, v, kSnbsGwpPerNreNew);
}

// Element group 0..3 of a renovated building element (walls, roofs, floors, windows and doors), 4 for
// internal walls and floors, -1 for components of the catalogue, whatever their type.
int renovGroupOf(const TLCAElementInput& input) {
  if (CarriesItsImpacts(input)) return -1;
  switch (input.typ) {
    case LCAWall:
      return 0;
    case LCARoof:
      return 1;
    case LCAFloor:
      return 2;
    case LCAWindow:
    case LCADoor:
      return 3;
    case LCAIntWall:
    case LCAIntFloor:
      return 4;
    default:
      return -1;
  }
}

// Builds the limits as a sum of parts that are each already divided by the renovated area AR:
// element groups, technical systems, solar systems and the borehole bonus. Since addMat only
// accumulates, the order of the parts is free, except that finishGwp must close the sum.
void renovationRule(const TLCABuilding& b, const TLCACalcOptions& o, TWorkLimits& w) {
  if (!dataVersionNot2022(o) || !noInvalidArea(b, o) || !dataVersionAccepted(o)) return;
  const int v = GetLimitsVersion(o);
  const TLCABuildingInput& in = b.input;
  const double AR = ZoneAreaSum(in.catFloorAreaE, o.calcVersion, 1);
  // All later parts divide by AR, so a building without renovated area leaves here with zeros.
  if (AR == 0) return;
  // normLimits sends this threshold to minergieARule when the norm is cnMinergieEco, so the branch
  // is reached through cnSNBS. Unlike minergieARule it sets 180 whatever the calculation version.
  if (o.threshold == limMinergieA) {
    w.N.mat = {kMinergieANre, kMinergieANre};
    return;
  }

  // Element groups.
  const bool pFlag = isMinergiePEco(o.threshold);
  auto groupFactor = [&](int g) { return pFlag ? RenovGroupFactors(g) : 1.0; };
  auto rate = [&](int i, int g) {
    const double T = o.smallBuilding == small1000tot ? AR : in.catFloorArea[i];
    return RenovationTargets(v, rowOfCategory(i, T, o), g);
  };
  auto validZone = [&](int c) { return c != 0 && IsZoneValidForCalcVersion(c, o.calcVersion); };
  // Corrected limits weigh each category's rates by the element areas renovated in that category.
  // The other branch averages the rates over the floor areas first and then applies the element
  // areas of the whole building.
  if (o.isCorrLimitRenov) {
    double Z[LCAZoneCount][LCARenovGroupCount] = {};
    for (const TLCAElement& e : b.elements) {
      const int c = e.input.parentZoneCateg;
      // The range test must stay first, because c indexes both Z and catFloorArea below.
      if (c < LCAZoneFirst || c > LCAZoneLast || !validZone(c) || !HasRenovatedMaterials(e)) continue;
      const int g = renovGroupOf(e.input);
      if (g < 0) continue;
      // Internal walls and floors are measured by the floor area of their category, hence an
      // assignment and not a sum: three renovated internal walls in a category of 400 m² give 400,
      // not 1200.
      if (g == 4)
        Z[c][4] = in.catFloorArea[c];
      else
        Z[c][g] += e.input.nb * e.input.area;
    }
    for (int i = LCAZoneFirst; i <= LCAZoneLast; ++i)
      for (int g = 0; g < LCARenovGroupCount; ++g) {
        if (Z[i][g] == 0) continue;
        const TLCARenovationTarget r = rate(i, g);
        // With 150 m² of renovated walls, AR = 300 m² and a group factor of 1, f is 0.5 and half
        // of the wall rate enters the limits.
        const double f = Z[i][g] * groupFactor(g) / AR;
        addMat(w.N, r.nreL1 * f, r.nreL2 * f);
        addMat(w.G, r.gwpL1 * f, r.gwpL2 * f);
      }
  } else {
    // One slot fewer than there are groups, as group 4 needs no element area here. Elements enter
    // without the HasRenovatedMaterials test of the other branch.
    double W[LCARenovGroupCount - 1] = {};
    for (const TLCAElement& e : b.elements) {
      const int c = e.input.parentZoneCateg;
      if (c < LCAZoneFirst || c > LCAZoneLast || !validZone(c)) continue;
      const int g = renovGroupOf(e.input);
      if (g >= 0 && g < 4) W[g] += e.input.nb * e.input.area;
    }
    for (int g = 0; g < LCARenovGroupCount; ++g) {
      TLCARenovationTarget M;
      for (int i = LCAZoneFirst; i <= LCAZoneLast; ++i) {
        const TLCARenovationTarget r = rate(i, g);
        // Floor areas of 100 m² in category 1 and 300 m² in category 3 with AR = 400 m² make M a
        // quarter of the first rate plus three quarters of the second.
        const double f = in.catFloorArea[i] * groupFactor(g) / AR;
        M.nreL1 += r.nreL1 * f;
        M.nreL2 += r.nreL2 * f;
        M.gwpL1 += r.gwpL1 * f;
        M.gwpL2 += r.gwpL2 * f;
      }
      // Scales the mean rate by element area per m² of reference area: 200 m² of walls on AR = 400
      // m² give 0.5. Group 4 is already related to floor area and enters in full.
      const double factor = g == 4 ? 1 : W[g] / AR;
      addMat(w.N, M.nreL1 * factor, M.nreL2 * factor);
      addMat(w.G, M.gwpL1 * factor, M.gwpL2 * factor);
    }
  }

  // Technical systems (the small-building row by the category's own area).
  bool renewed[LCATechGroupCount];
  // Asked once per group before the category loop, since the answer does not depend on the
  // category and may need a scan of the equipment.
  for (int t = 0; t < LCATechGroupCount; ++t) renewed[t] = IsTechRenovated(b, t, o);
  for (int i = LCAZoneFirst; i <= LCAZoneLast; ++i) {
    const TLCATechRenovTarget row = TechRenovTargets(v, pFlag, rowOfCategory(i, in.catFloorArea[i], o));
    double nre = 0, gwp = 0;
    for (int t = 0; t < LCATechGroupCount; ++t)
      if (renewed[t]) {
        nre += row.nre[t];
        gwp += row.gwp[t];
      }
    // Each category adds the sum of its renewed groups in proportion to its share of AR, equally
    // to target and limit.
    const double f = in.catFloorArea[i] / AR;
    addMat(w.N, f * nre, f * nre);
    addMat(w.G, f * gwp, f * gwp);
  }

  // Solar collectors and photovoltaics.
  const double X = GetSTCArea(b, o), Y = GetPVArea(b, o);
  const TLCABonusTarget solar = SolarTargets(v), pv = PVTargets(v);
  const double nre = (X * solar.nre + Y * pv.nre) / AR, gwp = (X * solar.gwp + Y * pv.gwp) / AR;
  addMat(w.N, nre, nre);
  addMat(w.G, gwp, gwp);

  // Passing true restricts the search to renovated production inputs, except in quick calculation,
  // where the flag alone decides.
  if (UsesBHE(b.equipment.production, o, true)) {
    const TLCABonusTarget bhe = BHEBonusRenov(v, isMinergieP(o.threshold) ? 1 : 0);
    addMat(w.N, bhe.nre, bhe.nre);
    addMat(w.G, bhe.gwp, bhe.gwp);
  }
  finishGwp(w, o, v, kSnbsGwpPerNreRenov);
}

// The SIA 2040 class of building category i.
int sia2040Class(int i, const TLCACalcOptions& o) {
  // The result selects the row in Sia2040Targets. Categories 1 and 2 share a class, and two
  // options switch to the alternative classes 2 and 6. Class 0 means the category has none and
  // stays out of the divisor in sia2040Rule.
  switch (i) {
    case 1:
    case 2:
      return o.is2040OccupPrecrip ? 2 : 1;
    case 3:
      return 3;
    case 4:
      return 4;
    case 5:
      return o.is2040FoodShop ? 6 : 5;
    case 6:
      return 7;
    default:
      return 0;
  }
}

// The unit of the current "NRE" indicator; empty when none is current.
QString currentNreUnit() {
  // Searches in the same order and with the same bounds as storeLimits, so the unit belongs to the
  // indicator that will receive the limits.
  const TLCAIndicators indicators = LCACurrentIndicators();
  for (int i = 0; i < indicators.size() && i < LCAIndCount; ++i) {
    const TLCAIndicator* ind = indicators[i];
    if (ind && ind->abr.compare(QLatin1String("NRE"), Qt::CaseInsensitive) == 0) return ind->unity.trimmed();
  }
  return {};
}

// The factor that turns the NRE values of a SIA 2040 table (t 0: the 2011 edition, in MJ; t 1: the 2017
// edition, in kWh) into the unit of the connected NRE indicator: the KBOB data give it in MJ before the
// 2021 calculation versions and in kWh from them on. An indicator without a known unit counts as MJ.
double sia2040NreFactor(int t) {
  // The 2017 table with an indicator in MJ gives 3.6 / 1 = 3.6, and with one in kWh 3.6 / 3.6 = 1.
  // The 2011 table with an indicator in kWh gives 1 / 3.6, about 0.278.
  const double mjPerTableUnit = t == 1 ? kMJPerKWh : 1;
  return mjPerTableUnit / MegajoulesPerEnergyUnit(currentNreUnit());
}

// The values are area-weighted over the categories that carry them, so they are divided by the area of
// exactly those categories: 1 to 4, and 5 under the 2017 edition, where it is valid and has a class.
void sia2040Rule(const TLCABuilding& b, const TLCACalcOptions& o, TWorkLimits& w) {
  const TLCABuildingInput& in = b.input;
  if (HasAreaInvalidForThreshold(in.catFloorArea, o.threshold)) return;
  double A40 = 0;
  for (int i = LCAZoneFirst; i <= LCAZoneLast; ++i)
    if (IsZoneValidForThreshold(i, o.threshold) && sia2040Class(i, o) != 0) A40 += in.catFloorArea[i];
  if (A40 == 0) return;
  // Depends on the order of the threshold enumeration: limSIA2040_2017 and whatever follows it use
  // the 2017 table.
  const int t = o.threshold >= limSIA2040_2017 ? 1 : 0;
  const double F = sia2040NreFactor(t);
  for (int i = LCAZoneFirst; i <= LCAZoneLast; ++i) {
    const TLCASia2040Target r = Sia2040Targets(t, sia2040Class(i, o));
    // Column 0 is the new and column 1 the renovated area, so a mixed building gets a mixed
    // target: 200 m² new and 100 m² renovated in one category give (200 × new value + 100 ×
    // renovated value) / 300.
    const double n = in.catFloorAreaE[i][0], rn = in.catFloorAreaE[i][1];
    w.N.mat.L1 += F * (n * r.nreConstrNew + rn * r.nreConstrRenov);
    w.N.expl.L1 += F * (n * r.nreOperNew + rn * r.nreOperRenov);
    w.G.mat.L1 += n * r.gwpConstrNew + rn * r.gwpConstrRenov;
    w.G.expl.L1 += n * r.gwpOperNew + rn * r.gwpOperRenov;
  }
  // Only L1 is filled. L2 stays below it, and CalcLCAStatuses then takes the target as the limit
  // too.
  w.N.mat.L1 /= A40;
  w.N.expl.L1 /= A40;
  w.G.mat.L1 /= A40;
  w.G.expl.L1 /= A40;
}

// ---------------------------------------------------------------------------------------------------------
// Inputs of the project that count

bool inputCounts(const TLCAEquipInput& input, const TLCABuilding& b) {
  // In new work each input counts, so the renovated flag matters only for other work types.
  return input.renovated || b.input.workType == wtNew;
}

// Needs the renovated flag and a listed id on the same input; unlike inputCounts it makes no
// exception for new buildings.
bool someRenovated(const TLCAEquip& group, std::initializer_list<const char*> set) {
  for (const TLCAEquipInput& input : group.input)
    if (input.renovated && inSet(input.guid, set)) return true;
  return false;
}

bool anyRenovated(const TLCAEquip& group) {
  for (const TLCAEquipInput& input : group.input)
    if (input.renovated) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

quint8 GetLimitsVersion(const TLCACalcOptions& options) {
  // Relies on the order of the data versions. Without such data verMECO2023 has no table and
  // yields version 0.
  const bool v2023Data = options.dataVersion >= datKBOB2022v3;
  if (options.threshold == limSNBS) {
    switch (options.calcVersion) {
      case verMECO2021:
        return 6;
      case verMECO2023:
        return v2023Data ? 7 : 0;
      default:
        // Under SNBS the older calculation versions are told apart by data version: verMECO2018
        // with datKBOB2014 gives 3, where the other thresholds get 4. Version 5 never results for
        // SNBS.
        switch (options.dataVersion) {
          case datKBOB2011:
            return 1;
          case datKBOB2012:
            return 2;
          case datKBOB2014:
            return 3;
          default:
            return 4;
        }
    }
  }
  switch (options.calcVersion) {
    case verMECO2011:
      return 1;
    case verMECO2013:
      return 2;
    case verMECO2016:
      return 3;
    case verMECO2018:
      return 4;
    case verMECO2020:
      return 5;
    case verMECO2021:
      return 6;
    case verMECO2023:
      return v2023Data ? 7 : 0;
  }
  return 0;
}

namespace {

// The limits of a norm for a building; `ownRule` is the Minergie-ECO / SNBS rule of new buildings or of
// renovations, the rest is shared by both.
using TTargetRule = void (*)(const TLCABuilding&, const TLCACalcOptions&, TWorkLimits&);

// Starts from empty limits and lets at most one rule fill them. The caller passes newBuildingRule
// or renovationRule, so the special cases of the thresholds are written once for both.
TWorkLimits normLimits(const TLCABuilding& building, TLCANorm norm, const TLCACalcOptions& options,
                       TTargetRule ownRule) {
  TWorkLimits w;
  switch (norm) {
    case cnMinergieEco:
      if (options.threshold == limMinergieA)
        minergieARule(building, options, w);
      else if (options.threshold == limMinergieAEco) {
        // Minergie-A-ECO takes the fixed 180 in the two oldest calculation versions and the full
        // rule from then on.
        if (noInvalidArea(building, options) && dataVersionOfMinergieEco(options)) {
          if (options.calcVersion == verMECO2011 || options.calcVersion == verMECO2013)
            minergieARule(building, options, w);
          else
            ownRule(building, options, w);
        }
      } else
        ownRule(building, options, w);
      break;
    case cn2000W:
      sia2040Rule(building, options, w);
      break;
    case cnSNBS:
      ownRule(building, options, w);
      break;
    default:
      break;
  }
  return w;
}

}  // namespace

void CalcNewBuildingLimits(const TLCABuilding& building, TLCANorm norm, const TLCACalcOptions& options,
                           double& limitMinergie, TLCALimits& limits) {
  // Comes first because storeLimits writes just the NRE and GWP slots; the others would otherwise
  // keep values from an earlier calculation.
  InitLCALimits(limits);
  const TWorkLimits w = normLimits(building, norm, options, newBuildingRule);
  limitMinergie = w.minergie;
  storeLimits(w, limits);
}

void CalcRenovationLimits(const TLCABuilding& building, TLCANorm norm, const TLCACalcOptions& options,
                          TLCALimits& limits) {
  InitLCALimits(limits);
  TWorkLimits w = normLimits(building, norm, options, renovationRule);
  w.minergie = 0;  // a renovation has no Minergie value
  storeLimits(w, limits);
}

void CalcLCAStatuses(TLCAOutput& output, int lifeSpan, double refArea) {
  const double x = lifeSpan * refArea;
  InitLCAStatusRec(output.status);
  // Written as a negation so that a NaN area is caught as well as zero and negative ones; the
  // statuses then stay as initialised.
  if (!(x > 0)) return;
  // Brings totals to the scale of the limits: over 60 years and 200 m², x is 12000, and an
  // embodied total of 1,200,000 becomes 100.
  const TLCAImpacts E = DivideImpacts(GetEmbodiedTotal(output), x);
  const TLCAImpacts O = DivideImpacts(output.impEnergy.impTotal, x);
  const TLCAImpacts T = DivideImpacts(output.impTotal, x);
  // A limit given only as a target (no upper limit above it) takes the target as limit.
  auto upper = [](const TLCALimit& l) { return std::max(l.L1, l.L2); };
  // Tests the limit before the target, so red wins over yellow. With 90 and 110, a value of 90 is
  // green, 110 yellow and 111 red.
  auto rate = [](double value, double target, double limit) {
    if (value > limit) return LCAred;
    if (value > target) return LCAyellow;
    return LCAgreen;
  };
  for (TIndPos p = LCAIndPosFirst; p <= LCAIndPosLast; ++p) {
    const TLCAIndLimit& l = output.limits[p];
    TLCAIndStatus& s = output.status[p];
    s.mat = l.mat.L1 == 0 ? LCAgreen : rate(E[p], l.mat.L1, upper(l.mat));
    s.expl = l.expl.L1 == 0 ? LCAgreen : rate(O[p], l.expl.L1, upper(l.expl));
    // Measures the total against the sum of the targets that exist. Construction 100 and operation
    // 200, both without L2, give 300 as target and limit, so a total of 300 is green and 301 red.
    s.global = l.mat.L1 == 0 && l.expl.L1 == 0
                   ? LCAgreen
                   : rate(T[p], l.mat.L1 + l.expl.L1, upper(l.mat) + upper(l.expl));
  }
}

double GetSTCArea(const TLCABuilding& building, const TLCACalcOptions& options) {
  if (options.useQuickCalc) return options.quickParams.stcArea;
  double sum = 0;
  for (const TLCAEquipInput& input : building.equipment.stc.input)
    if (inputCounts(input, building)) sum += input.factor;
  return sum;
}

double GetPVArea(const TLCABuilding& building, const TLCACalcOptions& options) {
  // A system of 4 kW peak counts as 20 m² under verMECO2023 and as 28 m² before.
  const double m = options.calcVersion == verMECO2023 ? 5 : 7;  // m² per kW peak
  if (options.useQuickCalc) {
    const TQuickParams& q = options.quickParams;
    // A quick power above 0 takes precedence, and the entered area is then ignored.
    return q.pvPower > 0 ? q.pvPower * m : q.pvArea;
  }
  TdmLCA* lca = dmLCA();
  double area = 0, power = 0;
  for (const TLCAEquipInput& input : building.equipment.pv.input) {
    // Without the reference data module the unit of a factor is unknown, so no input is added and
    // the area comes out as 0.
    if (!inputCounts(input, building) || !lca) continue;
    const TLCARef ref = lca->GetRef(input.guid, LCAequip);
    if (ref == TLCARef::m2)
      area += input.factor;
    else if (ref == TLCARef::kwp)
      power += input.factor;
  }
  return area + m * power;
}

bool UsesBHE(const TLCAEquip& production, const TLCACalcOptions& options, bool renov) {
  if (options.useQuickCalc) return options.quickParams.useBHE;
  for (const TLCAEquipInput& input : production.input)
    if ((input.renovated || !renov) && inSet(input.guid, kBHE)) return true;
  return false;
}

// The group number is also the index into the nre and gwp arrays of TechRenovTargets rows, so the
// cases here must keep the order of those tables.
bool IsTechRenovated(const TLCABuilding& building, int group, const TLCACalcOptions& options) {
  if (options.useQuickCalc) {
    const TLCAQuickRenovTechnical& r = options.quickParams.renovTechnical;
    switch (group) {
      case 0:
        return r.renovHeatProd;
      case 1:
        return r.renovHeatDist;
      case 2:
        return r.renovHeatDiff;
      case 3:
        return r.renovSanitary;
      case 4:
        return r.renovElectrical;
      case 5:
        return r.renovVentilStd;
      case 6:
        return r.renovVentilCanadian;
      case 7:
        return r.renovVentilEvac;
      default:
        return false;
    }
  }
  const TLCAEquipments& eq = building.equipment;
  // The ids shared between the ventilation lists depend on this. Under verMECO2016 they renew
  // group 5 alone, before it only group 6 or 7, and after it group 5 together with 6 or 7.
  const bool v2016 = options.calcVersion == verMECO2016;
  switch (group) {
    case 0:
      return someRenovated(eq.production, kHeatProduction);
    case 1:
      return someRenovated(eq.distribution, kHeatDistribution);
    case 2:
      return someRenovated(eq.distribution, kHeatEmission);
    case 3:
      return anyRenovated(eq.sanitary);
    case 4:
      return anyRenovated(eq.electrical);
    case 5:
      return someRenovated(eq.ventilation, kVentilation) ||
             (options.calcVersion >= verMECO2016 && someRenovated(eq.ventilation, kVentilation2016));
    case 6:
      return !v2016 && someRenovated(eq.ventilation, kVentilationSecond);
    case 7:
      return !v2016 && someRenovated(eq.ventilation, kVentilationExhaust);
    default:
      return false;
  }
}
