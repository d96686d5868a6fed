#pragma once

// The LCA of a building's technical systems, of the energy it consumes in operation and of its preparatory
// works (excavation, backfill and soil transport, plus the shoring, piles and water pumping the project
// lists). The building calculation calls the three blocks; the project model also calls the system and
// energy routines for a single system or energy use. With the norm's quick estimate and the option set,
// the technical systems are not taken from the project but built from the floor areas and a few quick
// parameters (BuildQuickEquipmentInputs).
//
// The data sets are read from the program's LCA reference data module (dmLCA()); a data set that is not
// found (or no module) counts nothing and reports no failure.

#include <QString>

#include <array>

#include "uLCATypes.h"

// Lifespan (years) of a technical system by category and 2032 version (ct2032_Old, ct2032_2020), used when
// the input gives none or the norm ignores it.
int DefaultEquipLifespan(TTecCateg categ, TLCA2032Version version);

// Excavation defaults, used when excavMode is 0.
constexpr double LCAExcavDefaultDistance = 10;    // km
constexpr double LCAExcavDefaultDensity = 1400;   // kg/m³ of soil
extern const char* const LCAExcavDefaultVehicle;  // data-set GUID text of the lorry

// ---------------------------------------------------------------------------------------------------------
// Technical systems

// One input over the study period P: nothing in a renovation or mixed work when the input is not renovated
// or when its data set is not found (input.iEq then holds what the look-up left). Manufacture: the user
// impacts when given (hasOwnData := true), else the data set's × factor; elimination likewise (0 with user
// impacts); replacement: (manufacture + elimination) × the number of replacements over the lifespan;
// transport 0. A reused input is scaled by options.reuseFactor. The norm's phase flags do not apply.
TLCAPhasesOutput CalcEquipInputLCA(TLCAEquipInput& input, int studyPeriod, TLCAWorkType workType,
                                   bool& hasOwnData, const TLCACalcOptions& options, TLCANorm norm);
// equip.output := the sum of its inputs phase by phase; returns its total.
TLCAImpacts CalcEquipLCA(TLCAEquip& equip, int studyPeriod, TLCAWorkType workType, bool& hasOwnData,
                         const TLCACalcOptions& options, TLCANorm norm);
// The seven groups; hasOwnData := whether any input used user impacts.
TLCAEquipmentOutput CalcEquipmentsLCA(TLCAEquipments& equipments, int studyPeriod, TLCAWorkType workType,
                                      bool& hasOwnData, const TLCACalcOptions& options, TLCANorm norm);
// The quick-estimate technical systems of the building: the seven groups are emptied, then filled from the
// heated floor areas, the threshold and the quick parameters.
void BuildQuickEquipmentInputs(const TLCABuilding& building, const TLCACalcOptions& options,
                               TLCAEquipments& equipments);
// building.output.impEquipment over the building's study period, from the quick estimate when the norm
// and options ask for it (the project's own equipment record is then left as it is), else from
// building.equipment; raises building.output.hasManufData when user impacts entered.
void CalcTechnicalSystemsLCA(TLCABuilding& building, TLCANorm norm, const TLCACalcOptions& options);

// ---------------------------------------------------------------------------------------------------------
// Energy

// One energy use over years: for each carrier found, its output := the carrier's total impacts × its
// quantity (GetEnergyCarrierQuantity); energy.output the sum. A carrier not found is skipped.
TLCAImpacts CalcEnergyUseLCA(TLCAEnergy& energy, int years, double refArea);
// The six uses; lifeSpan is not used. An error in one use zeroes that use, an error outside the whole.
TLCAEnergyOutput CalcEnergyLCA(TLCAEnergies& energies, int lifeSpan, int years, double refArea);

// ---------------------------------------------------------------------------------------------------------
// Preparatory works

// The excavated and backfill volumes (m³). Nothing is set when the norm does not count preparatory works.
void ExcavationVolumes(const TLCABuilding& building, double& excavated, double& backfill,
                       const TLCACalcOptions& options, TLCANorm norm);
// Appends the excavation, backfill (when there is one) and soil-transport lines to building.input.prepworks
// after the project's entries, computes every entry (as a material, else as a vehicle; entries found in
// neither are skipped) and sets building.output.impPrepWork by the category of each data set ("37"
// shoring, "38" piles, "39" water pumping, anything else excavation). The lines are appended on every call:
// the project refills the list before each calculation. An entry without a data set (empty text) is
// skipped; a GUID text that cannot be read raises EConvertError.
void CalcExcavationLCA(TLCABuilding& building, TLCANorm norm, const TLCACalcOptions& options);
