#pragma once

// Dynamic thermal characteristics of constructions after EN ISO 13786 for the daily period: the periodic
// penetration depth of a material and the heat-transfer matrix of one layer. The matrices of whole sections
// and the construction's averaged values are methods of TConstruction (uConstruction.h).

#include "uConstruction.h"
#include "uMathematique.h"

class TMaterial;

// Specific heats (Wh/(kg K)) from this value on are taken as given in another unit: the material has no
// penetration depth.
constexpr long double MaxSpecificHeatWh = 100.0L;

// The periodic penetration depth delta = sqrt(lambda T / (pi rho c)) in m for the daily period T, with the
// specific heat c in Wh/(kg K); 0 without heat capacity, without conductivity or with c of
// MaxSpecificHeatWh or more.
long double PenetrationDepth(const TMaterial& material);

// The heat-transfer matrix of a layer of the thickness (m). Air: a pure resistance d/lambda_a with the
// equivalent conductivity of the air layer for the heat-flow direction and the two surface emissivities
// (0 resistance without conductivity). Other materials: the homogeneous-layer matrix, the zero matrix when
// the material has no penetration depth.
void CalcLayerDynMatrix(const TMaterial& material, TParentEnveloppeType direction, long double thickness,
                        long double emissivityBefore, long double emissivityAfter, TCplxNumberArray& matrix);
