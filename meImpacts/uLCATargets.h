#pragma once

// Target values of a building: after its impacts are computed, the building calculation compares them
// with limits per m² of reference area and per year for the construction (embodied impacts) and the
// operation (energy), for the indicators "NRE" (non-renewable primary energy) and "GWP" (greenhouse-gas
// emissions). The limits depend on the norm, the chosen set of target values (options.threshold), the
// calculation and data versions, the building categories and their areas, new building or renovation, and
// the solar collectors, photovoltaics and borehole heat exchangers of the project. Each indicator then gets
// three statuses (construction, operation, overall): green, yellow or red.
//
// The rules are here; the numbers are the tables of uLCATargetTables. The limits are stored at the
// positions of the current indicators (LCACurrentIndicators) whose abbreviations are "NRE" and "GWP"; an
// abbreviation that is not current is not stored. Only construction limits (mat) are set, and for SIA 2040
// also the operation target (expl.L1); mobility stays 0. The SIA 2040 NRE targets come in the unit of the
// current NRE indicator (MJ, or kWh under the 2021 and 2023 calculation versions). Nothing here fails or
// keeps state.

#include <QtGlobal>

#include "uLCATypes.h"

// New buildings: Minergie-ECO (Minergie-A and Minergie-A-ECO by their own rules), SIA 2040 (cn2000W) and
// SNBS; any other norm leaves every value 0. limitMinergie receives the separate Minergie value.
void CalcNewBuildingLimits(const TLCABuilding& building, TLCANorm norm, const TLCACalcOptions& options,
                           double& limitMinergie, TLCALimits& limits);
// Renovations: the same norms; there is no Minergie value.
void CalcRenovationLimits(const TLCABuilding& building, TLCANorm norm, const TLCACalcOptions& options,
                          TLCALimits& limits);

// The statuses of a computed building against output.limits, per m² (refArea) and year (lifeSpan). For
// each indicator position: construction compares the embodied total (GetEmbodiedTotal), operation the
// energy total, overall the building total; green within the target L1 (or when there is no target),
// yellow within the limit L2, red above it. Equal to a bound is within it. A limit given only as a target
// (L2 below L1, as SIA 2040 gives its values) takes the target as limit. When lifeSpan × refArea is not
// above 0, every status is red.
void CalcLCAStatuses(TLCAOutput& output, int lifeSpan, double refArea);

// The limits version 0..7 of the tables (0: no values).
quint8 GetLimitsVersion(const TLCACalcOptions& options);

// Area of solar collectors (m²): the quick value with useQuickCalc, otherwise the sum of the factors of the
// solar-collector inputs that count (renovated ones; every one in a new building).
double GetSTCArea(const TLCABuilding& building, const TLCACalcOptions& options);
// Area of photovoltaics (m²), at 5 m² per kW peak with verMECO2023 and 7 before: the quick power or area
// with useQuickCalc; otherwise the PV inputs that count, those in m² by their factor, those in kW peak by
// factor × the area per kW peak (the reference unit from the reference data module); others are ignored.
double GetPVArea(const TLCABuilding& building, const TLCACalcOptions& options);
// Whether the production group holds a borehole heat exchanger (the quick flag with useQuickCalc); with
// renov only renovated inputs count.
bool UsesBHE(const TLCAEquip& production, const TLCACalcOptions& options, bool renov);
// Whether technical group 0..7 is renewed in the renovation (heat production, heat distribution, heat
// emission, sanitary, electrical, ventilation, second ventilation set, exhaust ventilation): the quick
// flags with useQuickCalc, otherwise some renovated input of the project with one of the group's data sets.
bool IsTechRenovated(const TLCABuilding& building, int group, const TLCACalcOptions& options);
