#pragma once

// Thermal transmittance (U-value) of a construction after EN ISO 6946 or SIA 180: surface resistances by
// norm, purpose and heat-flow direction; the effective layers of each section; the equivalent conductivity
// of unventilated air layers; slightly and strongly ventilated air layers; the corrections for air voids,
// mechanical fasteners and inverted roofs; for sections side by side the upper and lower limits of the
// total resistance and their mean. Beside them, the mass of one mechanical fixing for the LCA.
//
// Units: thicknesses and depths in m (depths from the interior surface), conductivities in W/(m K),
// resistances in m2 K/W, transmittances in W/(m2 K). Layer index 0 is the interior side.
//
// The calculation runs in double precision (the inputs carry a few significant digits; extended reals would
// make it several times slower) and takes the sections and the resistances and reads nothing global. A result
// record can be given again to a later calculation: its arrays keep their capacity. Data faults come back as
// warnings (TNormalizeMatWarnings, uConstruction.h) and the record's UValid says whether U is a result.

#include "uConstruction.h"

class TMaterial;

// Purposes of the surface resistances.
constexpr quint8 SurfPurposeUValue = 0;
constexpr quint8 SurfPurposeCondensation = 1;
constexpr quint8 SurfPurposeTemperatureFactor = 2;

// The depth limit that means none (CalcEquivalentLayers).
constexpr double NoDepthLimit = -1.0;

// Opening area A_v in mm2 per m of the ventilation classes of an air layer (500 unventilated .. 1500 strongly
// ventilated); the static result weighs (1500 - A_v)/1000, the ventilated one (A_v - 500)/1000.
double AirLayerOpeningArea(TMatLayerAirOption option);
// Air-void correction Delta U'' of a level, W/(m2 K): none 0, without circulation 0.01, with circulation
// 0.04.
double AirVoidsDeltaU(TMatLayerAirVoidsLevel level);

struct TLambdaLayer {
  double lambda = 0;               // conductivity used, after corrections
  double lambda0 = 0;              // conductivity before corrections
  double Thickness = 0;            // m
  double RStat = 0;                // Thickness / lambda0; 0 without conductivity
  double RVent = 0;                // RStat before the first ventilated air layer, 0 from it outwards
  const TMaterial* mat = nullptr;  // not owned
  int ref = -1;                    // index of the layer in the construction's section
  bool notInUValue = false;
};
using TLambdaLayers = std::vector<TLambdaLayer>;

struct TLambdaSection {
  TLambdaLayers layers;
  double area = 0;                // the section's relative proportion
  int ref = -1;                   // index of the section in the construction
  double offset = 0;              // start depth relative to the first kept section
  int FirstVentilatedLayer = -1;  // first air layer that is not unventilated, -1 when none
  TMatLayerAirOption FirstAirLayerType = airStatic;
  // Surface and total resistances: static variant, ventilated variant, result weighted by ventilation.
  double RSi = 0, RsiStat = 0, RsiVent = 0;
  double RSe = 0, RseStat = 0, RseVent = 0;
  double RTStat = 0, RTVent = 0, RT = 0;
  double dUmechFastner = 0, dUAirVoids = 0, dUinvertedRoof = 0;  // corrections
  double RTCorr = 0;                                             // reduction of RT by the corrections
};
using TLambdaSections = std::vector<TLambdaSection>;

struct TLambdaConstruction {
  TLambdaSections ls;
  double Rsi = 0, Rse = 0;  // surface resistances used
  TLambdaLayers eqSect;     // equivalent layers of the lower limit
  double eqRse = 0, eqRsi = 0;
  double R1Stat = 0, R2Stat = 0;  // upper and lower limit, static variant
  TLambdaLayers eqSectVent;       // always empty
  double R1Vent = 0, R2Vent = 0;  // upper and lower limit, ventilated variant
  double R1 = 0, R2 = 0;          // upper and lower limit used
  double U = 0;
  // U is a result: the calculation ran to its end on usable data. False after an empty section, without
  // usable section, with a material without conductivity or without positive total resistance (U is 0).
  bool UValid = false;
  // Dynamic values, filled by the dynamic calculation.
  double UDynAvg = 0, k1Avg = 0, dUDynAvg = 0, dUDynAvg24 = 0, k2Avg = 0;
  double TotalThickness = 0;
  double TotalArea = 0;  // sum of the kept sections' proportions
  double MinOffsetOfFirstVentilatedLayer = 0;
  TMatLayerAirOption AirLayerType = airStatic;  // the ventilation that governs the construction
};

// Resets every value; the arrays keep their capacity for the next calculation.
void ClearLambdaConstruction(TLambdaConstruction& lc);

// The surface resistances for a situation, envelope type, door flag, norm and version and a purpose (0 the
// U-value, 1 the condensation check, 2 the surface temperature factor). With isUserResistances the user's
// values, whatever the rest.
void GetSurfaceResistances(TOrmaAgainst against, TParentEnveloppeType envType, bool isDoor, TOrmaNorm norm,
                           TOrmaNormVersion version, quint8 purpose, long double& Rsi, long double& Rse,
                           bool isUserResistances, long double userRsi, long double userRse);
// GetSurfaceResistances with the options' situation, envelope type, door flag (isDoor is not read), norm,
// version and user resistances.
void GetCalcOptionsSurfResistances(const TOrmaCalcOptions& options, bool isDoor, quint8 purpose,
                                   long double& Rsi, long double& Rse);

// The effective layers of a section: leading layers up to the last heating layer (with cutAtHeating) and
// border air layers dropped (their thickness moves the offset at the interior side), layers not counted in
// the U-value or without thickness left out; a material's fixed thickness replaces the layer's. Sets LRef of
// the section's layers (index in normalized, or -1) and LRef of the normalized layers (index in section).
TNormalizeMatWarnings NormalizeMatSection(TMatSection& section, TMatSection& normalized, bool cutAtHeating);

// The fastener's data suffice for its type.
bool IsMechFastenerValid(const TMatLayerMechFastener& fastener);
// The mass in kg of one fixing reaching depth m into the layer with the cross-section area m2: the given
// mass, or (L2 + depth) x area x density (the given density, else that of the LCA data set, else 0).
double CalcMechFixMass(const TMatLayerMechFixLCA& fixings, double depth, double area);

// Equivalent conductivity of an unventilated air layer of the thickness between surfaces of the two
// emissivities (not positive counts as 0.9), for the heat-flow direction of the envelope type (roof upward,
// floor downward, wall horizontal, none without convection). 0 for a thickness that is not positive. The
// material is not read.
double AirLayerLambda(const TMaterial* material, TParentEnveloppeType direction, double thickness,
                      double emissivityBefore, double emissivityAfter);

// Applies the air-void, fastener and inverted-roof corrections to a computed section (its layers in the
// order of normalized's layers): RT is lowered, the dU fields and RTCorr set and, with spreadIntoLayers, the
// corrected layers' lambda raised (capped at 1000). True when an air-void or fastener correction applied.
bool CalcSectionCorrections(TLambdaSection& section, const TMatSection& normalized,
                            TParentEnveloppeType envType, bool spreadIntoLayers);

// The lower limit of the total resistance of sections side by side: the equivalent layers (conductivities
// weighted by area) down to depthLimit (NoDepthLimit: the first section's thickness) plus the area-weighted
// surface resistances.
double CalcEquivalentLayers(const TLambdaSections& sections, TLambdaLayers& eqLayers, double& eqRsi,
                            double& eqRse, double totalArea, double depthLimit);

// The U-value of the sections. Writes Rse, Rsi and ref of the sections and LRef of their layers. airDirection
// is the heat-flow direction of the air layers, roofEnvType the envelope type the inverted-roof correction
// needs (evtp_roof). Returns the warnings about the data; result.UValid tells whether result.U is a result.
TNormalizeMatWarnings CalcLambdaConstruction(TMatSections& sections, bool userResistances,
                                             TParentEnveloppeType airDirection, long double Rsi,
                                             long double Rse, TParentEnveloppeType roofEnvType,
                                             TLambdaConstruction& result);
