#pragma once

// Quick estimate of the renovation of internal walls and internal floors. When a renovation is computed
// with the quick estimate, the building calculation takes the internal walls and floors not from the
// project's elements but estimates the impacts of their renovation from the reference area, the
// internal-wall area and the quick parameters of the options (wall type, degree, average height, floor area
// against unheated zones, renovation type a, b or c).
//
// The walls add seven contributions (groups 0 to 6: finishes, doors, partitions, openings, new walls,
// plaster, paint), each weighted by a factor of the renovation type; the recipes of the calculation version
// verMECO2011 differ from those of the later versions. The floors add a screed and a covering. The data
// sets (components per m² and year, and materials) come from the program's LCA reference data module; a
// data set that is missing contributes nothing.
//
// The building's lifespan (building.input.lifeSpan) must hold the study period.

#include "uLCATypes.h"

// The factor of wall group g (0..6) for a renovation type under verMECO2011 (v11) or a later version.
double RenovWallFactor(int group, TLCATypeRenovation type, bool v11);
// Screed and covering factors of the floor estimate.
double RenovFloorScreedFactor(TLCATypeRenovation type);
double RenovFloorCoveringFactor(TLCATypeRenovation type);

TLCAPhasesOutput CalcQuickRenovInternalWallsLCA(const TLCABuilding& building, const TLCACalcOptions& options);
TLCAPhasesOutput CalcQuickRenovInternalFloorsLCA(const TLCABuilding& building,
                                                 const TLCACalcOptions& options);
