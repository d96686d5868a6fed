#pragma once

// The LCA of a whole building, new or renovated: the entry of the LCA engine that the project model calls
// with a filled TLCABuilding. It computes the elements, replacing internal walls, internal floors and the
// elements of unheated zones by quick estimates where the norm and options ask for it, then the energy,
// the preparatory works and the technical systems as far as the norm counts them, the building totals, the
// target values and the statuses; every result is left in building.output.
//
// The quick estimates of new buildings, of unheated zones and of the Luxembourg method are here (those of
// renovations in uLCARenoEstimate); their data sets are components per m² and year (the unheated floor of
// verMECO2011 a material), read from the program's LCA reference data module without transports. A data
// set that is missing, or a wall or floor type without one, contributes zero.
//
// The building's lifespan (building.input.lifeSpan) is replaced by the norm's study period, and every part
// of one calculation works with it. The project refills building.input.prepworks before each calculation:
// the excavation appends its lines there on every run.

#include <QString>

#include "uLCATypes.h"

// Computes the building. True when every element computed without failure. A failing material does not
// stop the calculation: its element's partial sums still count, errorText (and output.lcaError) gets one
// line per failing material (the dictionary text "LCACalcError" with the element's name, the section
// number from 1 and the material's name), the target values are computed but the statuses stay red.
// Errors of the parts called (a GUID text that cannot be read) reach the caller.
bool CalcBuildingLCA(TLCABuilding& building, TLCANorm norm, const TLCACalcOptions& options,
                     QString& errorText);

// The elements, the quick estimates of the norm and options, and the element groups (output.impElements).
// Elements that the quick estimates replace, and elements of unheated zones when the norm does not count
// them, are skipped and keep their output. failures receives one line per failing material.
bool CalcElementsLCA(TLCABuilding& building, TLCANorm norm, const TLCACalcOptions& options,
                     TLCATabLineReturn& failures);

// Quick internal walls and floors of a new building, over the building's lifespan (zero without
// options.useQuickCalc).
TLCAPhasesOutput CalcQuickNewInternalWallsLCA(const TLCABuilding& building, const TLCACalcOptions& options);
TLCAPhasesOutput CalcQuickNewInternalFloorsLCA(const TLCABuilding& building, const TLCACalcOptions& options);

// Quick elements of unheated zones: walls + floors, with the wall and floor areas they assumed (m²).
TLCAPhasesOutput CalcQuickZnhElementsLCA(const TLCABuildingInput& input, double& wallArea, double& floorArea,
                                         const TLCACalcOptions& options);
TLCAPhasesOutput CalcQuickZnhWallsLCA(const TLCABuildingInput& input, double& area,
                                      const TLCACalcOptions& options);
TLCAPhasesOutput CalcQuickZnhFloorsLCA(const TLCABuildingInput& input, double& area,
                                       const TLCACalcOptions& options);

// Luxembourg automatic internal walls and floors (zero unless autoIntWall, resp. autoIntFloor): the
// indicators "Ienv", "Iprim", "Ieco12" and "Ieco" of the chosen construction over the assumed area, as
// manufacture and total.
TLCAPhasesOutput CalcLuxInternalWallsLCA(const TLCALuxOpts& luxOpts, double refArea);
TLCAPhasesOutput CalcLuxInternalFloorsLCA(const TLCALuxOpts& luxOpts, double refArea);
