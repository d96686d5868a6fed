#pragma once

// What the construction's building-physics methods (TConstruction, uConstruction.h) take and give beyond
// the U-value records of uLambdaConstruction.h: the fine classification of what a construction borders,
// the calculation norms of the project with their conversion tables, and the U-value result with its
// status.

#include <QString>

#include <array>

#include "uLambdaConstruction.h"

// What a construction borders: exterior air, the ground, or one of four kinds of other spaces.
enum TAgainst_p : quint8 { ag_ext, ag_Earth, ag_znh, ag_z, ag_build, ag_fixed };
constexpr int AgainstPCount = ag_fixed + 1;

// The calculation norms of a project.
enum TCalcNorm : quint8 {
  cnSIAComparaison,
  cnSIAJustificatif,
  cnSIAMinergie,
  cnSIAMinergieP,
  cnSIAMinergieA,
  cnCENComparaison,
  cnCENTot,
  cnLuxJustificatif,
  cnUNIComparaison,
  cnSBEM,
  cnSwissLight,
  cnSwissVent,
  cnSwissHeatLight,
  cnSwissHeatLightVent,
  cnSwissTot,
  cnSIA2044,
  cnCEN13791,
  cnRT2005,
  cnRT2012,
  cnSIA3821,
  cnPolysun,
  cnPhotovoltaic
};
constexpr int CalcNormCount = cnPhotovoltaic + 1;

// The situation of the U-value rules for each fine situation.
inline constexpr std::array<TOrmaAgainst, AgainstPCount> AgainstPToOrmaAgainst = {
    uag_ext, uag_Earth, uag_others, uag_others, uag_others, uag_others};
// The U-value norm of each calculation norm.
inline constexpr std::array<TOrmaNorm, CalcNormCount> CalcNormToOrmaNorm = {
    ormanorm_SIA, ormanorm_SIA, ormanorm_SIA, ormanorm_SIA, ormanorm_SIA, ormanorm_ISO,
    ormanorm_ISO, ormanorm_ISO, ormanorm_ISO, ormanorm_ISO, ormanorm_SIA, ormanorm_SIA,
    ormanorm_SIA, ormanorm_SIA, ormanorm_SIA, ormanorm_SIA, ormanorm_ISO, ormanorm_ISO,
    ormanorm_ISO, ormanorm_SIA, ormanorm_SIA, ormanorm_SIA};

// The tables, with a value beyond the last one read as the exterior air and as EN ISO 6946.
TOrmaAgainst ToOrmaAgainst(TAgainst_p against);
TOrmaNorm ToOrmaNorm(TCalcNorm norm);

// Digits of the rounded U-values.
constexpr int UValueDigits = 4;
constexpr int UValueDigitsShort = 3;

// A U-value with its status. valid is false when the calculation failed (bad data, see warnings, or an
// exception, see error); U is then 0 and must not be shown as a result.
struct TUValueResult {
  long double U = 0;  // W/(m2 K), rounded
  bool valid = false;
  TNormalizeMatWarnings warnings;
  QString error;  // what the calculation raised
};
