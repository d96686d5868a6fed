#pragma once

// The constant tables from which the target values of a building are computed (uLCATargets): the NRE and
// GWP targets of new buildings per building category, the Minergie target of new buildings, the bonuses of
// solar collectors, photovoltaics and borehole heat exchangers, the targets of renovated element groups
// and of renovated technical systems, and the SIA 2040 targets.
//
// Every value is per m² of reference area and per year (the borehole bonus once per building), in the
// units of the indicators of the calculation version's data. The tables are indexed by the limits version
// v (GetLimitsVersion): 1 to 7; version 0, any version outside 0..7 and any row a table does not list read
// as zeros. All the numbers live in uLCATargetTables.cpp, in tables laid out like the published ones.

#include <QtGlobal>

#include <array>

// Limits versions 0..7 (0: no values).
constexpr int LCALimitsVersionCount = 8;

// The rows of the target tables: the museum area, the small buildings of category 4 and of categories 1
// and 2, then one row per building category 0..12.
enum TLCATargetRow : quint8 {
  trMuseum,
  trSmall4,
  trSmall12,
  trCat0,
  trCat1,
  trCat2,
  trCat3,
  trCat4,
  trCat5,
  trCat6,
  trCat7,
  trCat8,
  trCat9,
  trCat10,
  trCat11,
  trCat12
};
constexpr int LCATargetRowCount = 16;

// The row of building category c (0..12).
constexpr TLCATargetRow TargetRowOfCategory(int c) {
  return static_cast<TLCATargetRow>(trCat0 + c);
}

// One row of the new-building table.
struct TLCANewBuildingTarget {
  double nreL1 = 0, nreL2 = 0, gwpL1 = 0, gwpL2 = 0, minergie = 0;
  friend bool operator==(const TLCANewBuildingTarget&, const TLCANewBuildingTarget&) = default;
};

// A bonus per m² of solar collectors or photovoltaics, or once for a borehole heat exchanger.
struct TLCABonusTarget {
  double nre = 0, gwp = 0, minergie = 0;
  friend bool operator==(const TLCABonusTarget&, const TLCABonusTarget&) = default;
};

// The rates of one renovated element group.
struct TLCARenovationTarget {
  double nreL1 = 0, nreL2 = 0, gwpL1 = 0, gwpL2 = 0;
  friend bool operator==(const TLCARenovationTarget&, const TLCARenovationTarget&) = default;
};

// Renovated element groups: walls, roofs, floors, windows and doors, internal.
constexpr int LCARenovGroupCount = 5;

// Renovated technical groups: heat production, heat distribution, heat emission, sanitary, electrical,
// ventilation, ventilation of the second set, exhaust ventilation. One value serves as both limits.
constexpr int LCATechGroupCount = 8;
struct TLCATechRenovTarget {
  std::array<double, LCATechGroupCount> nre{}, gwp{};
  friend bool operator==(const TLCATechRenovTarget&, const TLCATechRenovTarget&) = default;
};

// One class of the SIA 2040 table: per indicator construction and operation, each for new and renovated
// area. The NRE values of the 2017 table are in kWh, those of the 2011 table in MJ; the rule converts them
// into the unit of the connected NRE indicator (MJ or kWh, after the calculation version). The 2011 table
// carries two further values per indicator (other) that no rule reads.
struct TLCASia2040Target {
  double nreConstrNew = 0, nreConstrRenov = 0, nreOperNew = 0, nreOperRenov = 0;
  double gwpConstrNew = 0, gwpConstrRenov = 0, gwpOperNew = 0, gwpOperRenov = 0;
  double nreOther1 = 0, nreOther2 = 0, gwpOther1 = 0, gwpOther2 = 0;
  friend bool operator==(const TLCASia2040Target&, const TLCASia2040Target&) = default;
};
// SIA 2040 classes 0..7 (0: no values) and tables t: 0 the 2011 edition, 1 the 2017 edition and later.
constexpr int LCASia2040ClassCount = 8;

// New buildings: NRE and GWP targets (L1 / L2) and the Minergie value, by version and row.
TLCANewBuildingTarget NewBuildingTargets(int version, TLCATargetRow row);
// Per m² of solar collectors, of photovoltaics.
TLCABonusTarget SolarTargets(int version);
TLCABonusTarget PVTargets(int version);
// Borehole heat exchanger, new building and renovation; k = 1 under Minergie-P-ECO, Minergie-A and
// Minergie-A-ECO, else 0.
TLCABonusTarget BHEBonusNew(int version, int k);
TLCABonusTarget BHEBonusRenov(int version, int k);
// Factors of the renovated element groups under Minergie-P-ECO and Minergie-A-ECO (group 0..4).
double RenovGroupFactors(int group);
// Renovated element group 0..4 of a row.
TLCARenovationTarget RenovationTargets(int version, TLCATargetRow row, int group);
// Renovated technical systems of a row; pFlag: Minergie-P-ECO or Minergie-A-ECO.
TLCATechRenovTarget TechRenovTargets(int version, bool pFlag, TLCATargetRow row);
// SIA 2040 targets of class 0..7 in table t (0 or 1).
TLCASia2040Target Sia2040Targets(int t, int cls);
