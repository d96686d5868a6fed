/*
 * Turns the layer sections held in FMatSections into rounded U-values and a few derived figures on
 * insulation, ventilation and build-up. The three CalcUValue variants all go through
 * RoundedUValue, which calls GetLambdaConstruction; that one first obtains the surface resistances
 * and then passes them with the sections to CalcLambdaConstruction. Exceptions raised on this path
 * end in RoundedUValue and come back as a status, so callers test valid before using U. The
 * remaining methods read FMatSections directly and need no earlier U-value calculation.
 */
#include "uConstructionCalc.h"

#include <exception>

#include "uConstructionMaterial.h"
#include "uTharmelServices.h"

namespace {

// A layer of at most this thickness (m) counts as thin, a material above this conductivity (W/(m K)) as
// mineral, for the monolithic test.
constexpr long double ThinLayerThickness = 0.015L;
constexpr long double MineralConductivity = 0.5L;

// The thickness limit is inclusive and the conductivity limit exclusive: 0.015 m at 0.7 W/(m K)
// passes, 0.015 m at exactly 0.5 does not. A layer without a material never passes.
bool IsThinMineral(const TMatLayer& layer) {
  return layer.Thickness <= ThinLayerThickness && layer.material &&
         layer.material->Conductivity() > MineralConductivity;
}

}  // namespace

TOrmaAgainst ToOrmaAgainst(TAgainst_p against) {
  return int(against) < AgainstPCount ? AgainstPToOrmaAgainst[against] : uag_ext;
}

TOrmaNorm ToOrmaNorm(TCalcNorm norm) {
  return int(norm) < CalcNormCount ? CalcNormToOrmaNorm[norm] : ormanorm_ISO;
}

TNormalizeMatWarnings TConstruction::GetLambdaConstruction(TOrmaAgainst aOwnerEnvAg,
                                                           TParentEnveloppeType anEnvType, bool isDoor,
                                                           TOrmaNorm aNormForUCalc, bool isUserResistances,
                                                           long double userRsi, long double userRse,
                                                           TLambdaConstruction& LambdaConstruction) {
  // Both are filled by GetSurfaceResistances, which also receives the user's values, so it has to
  // run before CalcLambdaConstruction.
  long double Rsi = 0, Rse = 0;
  GetSurfaceResistances(aOwnerEnvAg, anEnvType, isDoor, aNormForUCalc, unVer2014, SurfPurposeUValue, Rsi, Rse,
                        isUserResistances, userRsi, userRse);
  return CalcLambdaConstruction(FMatSections, isUserResistances, anEnvType, Rsi, Rse, anEnvType,
                                LambdaConstruction);
}

namespace {

// The U-value rounded to digits with its status; thickness (when given) receives the total thickness.
TUValueResult RoundedUValue(TConstruction& c, TOrmaAgainst against, TParentEnveloppeType envType, bool isDoor,
                            TOrmaNorm norm, bool isUserResistances, long double userRsi, long double userRse,
                            int digits, long double* thickness) {
  TUValueResult r;
  if (thickness) *thickness = 0;
  try {
    TLambdaConstruction lc;
    r.warnings =
        c.GetLambdaConstruction(against, envType, isDoor, norm, isUserResistances, userRsi, userRse, lc);
    // Without UValid the result keeps U = 0 and valid = false, but the warnings already stored
    // still tell the caller why.
    if (lc.UValid) {
      r.U = RoundToDigits(lc.U, digits);
      r.valid = true;
    }
    // Reported even when the U-value is not valid.
    if (thickness) *thickness = lc.TotalThickness;
  } catch (const std::exception& e) {
    // Starts again from an empty result, so that no warnings or value from before the exception
    // are mixed with the error text.
    r = TUValueResult();
    r.error = QString::fromLocal8Bit(e.what());
    if (thickness) *thickness = 0;
  } catch (...) {
    // Catches what does not derive from std::exception and so carries no text to pass on.
    r = TUValueResult();
    r.error = QStringLiteral("U-value calculation failed");
    if (thickness) *thickness = 0;
  }
  return r;
}

}  // namespace

TUValueResult TConstruction::CalcUValue(TOrmaAgainst ExternalType, TParentEnveloppeType anEnvType,
                                        bool IsDoor, TOrmaNorm aNormForUCalc, bool isUserResistances,
                                        long double userRsi, long double userRse) {
  return RoundedUValue(*this, ExternalType, anEnvType, IsDoor, aNormForUCalc, isUserResistances, userRsi,
                       userRse, UValueDigits, nullptr);
}

TUValueResult TConstruction::CalcUValueAndThickness(TOrmaAgainst ExternalType, TParentEnveloppeType anEnvType,
                                                    bool IsDoor, TOrmaNorm aNormForUCalc,
                                                    bool isUserResistances, long double userRsi,
                                                    long double userRse, long double& aTotalThickness) {
  return RoundedUValue(*this, ExternalType, anEnvType, IsDoor, aNormForUCalc, isUserResistances, userRsi,
                       userRse, UValueDigitsShort, &aTotalThickness);
}

TUValueResult TConstruction::CalcUValueAndCM(TAgainst_p ExternalType, TParentEnveloppeType anEnvType,
                                             bool isDoor, TCalcNorm aNorm, bool isUserResistances,
                                             long double userRsi, long double userRse,
                                             long double aMaxCM1Thick, long double aMaxCM2Thick,
                                             long double& cm1, long double& cm2) {
  TOrmaAgainst against = ToOrmaAgainst(ExternalType);
  // A construction without an envelope type is calculated as a wall against exterior air, whatever
  // ExternalType says.
  if (anEnvType == evpt_none) {
    anEnvType = evtp_wall;
    against = uag_ext;
  }
  const TUValueResult r =
      CalcUValue(against, anEnvType, isDoor, ToOrmaNorm(aNorm), isUserResistances, userRsi, userRse);
  // Only fills calcCM's second argument; its content is not used here.
  const TMaterial* invalid = nullptr;
  // A maximum thickness of zero or less skips the calculation and gives 0. Neither capacity
  // depends on whether the U-value was valid.
  cm1 = aMaxCM1Thick > 0 ? calcCM(aMaxCM1Thick, invalid) : 0;
  cm2 = aMaxCM2Thick > 0 ? calcCM(aMaxCM2Thick, invalid) : 0;
  return r;
}

// Looks at the first section only. res receives the sum of thickness / conductivity: 0.10 m at
// 0.04 W/(m K) adds 2.5 m2 K/W.
long double TConstruction::CalcInsulationThick(long double& res) const {
  res = 0;
  if (FMatSections.empty()) return 0;
  long double thickness = 0;
  for (const TMatLayer& layer : FMatSections.front().layers) {
    if (!layer.material || !layer.material->IsInsulation()) continue;
    thickness += layer.Thickness;
    const long double lambda = layer.material->Conductivity();
    // A layer without a positive conductivity still counts in the thickness but adds no
    // resistance, which avoids a division by zero.
    if (lambda > 0) res += layer.Thickness / lambda;
  }
  return thickness;
}

long double TConstruction::TotalProportion() const {
  long double total = 0;
  for (const TMatSection& section : FMatSections) total += section.relativeProportion;
  return total;
}

// The first air layer found, section by section, decides the answer; later air layers are not
// looked at.
bool TConstruction::CheckIfVentilated() const {
  for (const TMatSection& section : FMatSections)
    for (const TMatLayer& layer : section.layers)
      if (layer.material && layer.material->IsAir()) return layer.AirOption == airStrongVentilExt;
  return false;
}

bool TConstruction::IsMonolithic() const {
  if (FMatSections.size() != 1) return false;
  const TMatLayers& layers = FMatSections.front().layers;
  switch (layers.size()) {
    case 1:
      return true;
    case 2:
      // The thinner layer must be the mineral coating, and at equal thickness the first one is
      // tested. With 0.01 m at 0.7 W/(m K) on 0.20 m of anything, the result is true.
      return IsThinMineral(layers[1].Thickness < layers[0].Thickness ? layers[1] : layers[0]);
    case 3:
      // Both outer layers must be thin coatings; the core between them is not tested.
      return IsThinMineral(layers[0]) && IsThinMineral(layers[2]);
    default:
      return false;
  }
}
