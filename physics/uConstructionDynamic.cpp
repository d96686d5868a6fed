#include "uConstructionDynamic.h"

#include <cmath>
#include <numbers>

#include "uConstructionMaterial.h"
#include "uHelpers.h"
#include "uLambdaConstruction.h"

namespace {

// Depths closer than this to the middle of a section count as the middle, m.
constexpr long double MiddleTolerance = 1e-12L;

// Resets the dynamic values of a result.
bool NoDynamicValues(TLambdaConstruction& lc, QString& normused) {
  lc.UDynAvg = lc.dUDynAvg = lc.dUDynAvg24 = lc.k1Avg = lc.k2Avg = 0;
  normused.clear();
  return false;
}

QString NormUsed(const TOrmaCalcOptions& opts) {
  if (opts.NormForCalc == ormanorm_ISO) return QStringLiteral("EN ISO 6946");
  return opts.NormVersion == unVer2014 ? QStringLiteral("SIA 180 (2014)") : QStringLiteral("SIA 180 (1999)");
}

}  // namespace

long double PenetrationDepth(const TMaterial& material) {
  const long double c = material.Therm_capa();
  const long double rho = material.Density();
  const long double lambda = material.Conductivity();
  if (!(c * rho > 0) || !(lambda > 0) || !(c < MaxSpecificHeatWh)) return 0;
  return std::sqrt(lambda * DynamicPeriod / (std::numbers::pi_v<long double> * c * SecondsPerHour * rho));
}

void CalcLayerDynMatrix(const TMaterial& material, TParentEnveloppeType direction, long double thickness,
                        long double emissivityBefore, long double emissivityAfter, TCplxNumberArray& matrix) {
  if (material.IsAir()) {
    const long double lambdaAir = AirLayerLambda(&material, direction, double(thickness),
                                                 double(emissivityBefore), double(emissivityAfter));
    matrix = ResistanceTransferMatrix(lambdaAir > 0 ? thickness / lambdaAir : 0);
    return;
  }
  matrix = LayerTransferMatrix(thickness, material.Conductivity(), PenetrationDepth(material));
}

TCplxNumberArrays TConstruction::CalcUDynValue(TOrmaAgainst ExternalType, TParentEnveloppeType anEnvType,
                                               bool isDoor, TOrmaNorm aNormForUCalc, bool WithRsi,
                                               bool WithRse, bool isUserResistances, long double userRsi,
                                               long double userRse) {
  TCplxNumberArrays result;
  try {
    long double Rsi = 0, Rse = 0;
    GetSurfaceResistances(ExternalType, anEnvType, isDoor, aNormForUCalc, unVer2014, SurfPurposeUValue, Rsi,
                          Rse, isUserResistances, userRsi, userRse);
    const TCplxNumberArray Zsi = ResistanceTransferMatrix(Rsi);
    const TCplxNumberArray Zse = ResistanceTransferMatrix(Rse);
    result.reserve(FMatSections.size());
    for (const TMatSection& section : FMatSections) {
      // Z = Z_N ... Z_1 with layer 1 at the interior: the exterior layer first, each next one multiplied
      // from the right.
      TCplxNumberArray M{};
      bool any = false;
      for (auto it = section.layers.rbegin(); it != section.layers.rend(); ++it) {
        const TMatLayer& layer = *it;
        if (layer.OtherOptions.contains(layOptNotInUValue)) continue;
        TCplxNumberArray Z{};  // a layer without material transmits nothing
        if (layer.material) {
          const long double e = layer.material->IsAir() ? layer.material->Emissivity() : 0;
          CalcLayerDynMatrix(*layer.material, anEnvType, layer.Thickness, e, e, Z);
        }
        M = any ? CplxMatrixMul(M, Z) : Z;
        any = true;
      }
      if (any) {
        if (WithRse) M = CplxMatrixMul(Zse, M);
        if (WithRsi) M = CplxMatrixMul(M, Zsi);
      }
      result.push_back(M);  // the zero matrix for a section without counting layer
    }
  } catch (...) {
    result.clear();
  }
  return result;
}

bool TConstruction::GetDynamicValues(TLambdaConstruction& lc, const TOrmaCalcOptions& calcOpts,
                                     QString& normused) {
  ClearLambdaConstruction(lc);
  normused.clear();
  if (FMatSections.empty()) return false;
  const TParentEnveloppeType envType = calcOpts.OwnerEnvType > evtp_wall ? evtp_wall : calcOpts.OwnerEnvType;
  GetLambdaConstruction(calcOpts.OwnerEnvAgainst, envType, calcOpts.IsDoor, calcOpts.NormForCalc,
                        calcOpts.isUserResistances, calcOpts.userRsi, calcOpts.userRse, lc);
  const TCplxNumberArrays matrices =
      CalcUDynValue(calcOpts.OwnerEnvAgainst, envType, calcOpts.IsDoor, calcOpts.NormForCalc, true, true,
                    calcOpts.isUserResistances, calcOpts.userRsi, calcOpts.userRse);
  if (!(lc.TotalArea > 0) || !lc.UValid || matrices.size() != FMatSections.size())
    return NoDynamicValues(lc, normused);

  // Sections whose share is not positive take no part (nor in the U-value); a single section has weight 1.
  const bool single = FMatSections.size() == 1;
  TCplxNumber sumY;
  long double W = 0, k1 = 0, k2 = 0;
  for (std::size_t i = 0; i < FMatSections.size(); ++i) {
    const long double p = FMatSections[i].relativeProportion;
    if (!single && !(p > 0)) continue;
    const long double w = single ? 1 : p / lc.TotalArea;
    TDynamicCharacteristics dc;
    DynamicThermalCharacteristics(matrices[i], lc.U, dc);
    // The periodic thermal transmittance Y = -1/Z12.
    const TCplxNumber Y{-dc.invZ12Real, -dc.invZ12Imag};
    if (CplxAbs(Y) == 0) return NoDynamicValues(lc, normused);
    sumY.ireal += w * Y.ireal;
    sumY.iimag += w * Y.iimag;
    W += w;
    k1 += w * dc.kappa1;
    k2 += w * dc.kappa2;
  }
  if (!(W > 0)) return NoDynamicValues(lc, normused);
  const TCplxNumber Y{sumY.ireal / W, sumY.iimag / W};
  lc.UDynAvg = double(CplxAbs(Y));
  lc.dUDynAvg = double(PeriodicTransmittanceTimeShift(Y));
  // The same lag as the argument of 1/Y = -arg Y taken in (0, 2 pi]: 24 h in place of 0.
  lc.dUDynAvg24 = double(PhaseToHours(CplxArgPositive(CplxInverse(Y))));
  lc.k1Avg = double(k1 / W);
  lc.k2Avg = double(k2 / W);
  normused = NormUsed(calcOpts);
  return true;
}

double TConstruction::ThermCapa() const {
  long double sum = 0;
  for (const TMatSection& section : FMatSections)
    for (const TMatLayer& layer : section.layers)
      if (layer.material) sum += layer.Thickness * layer.material->Therm_capa() * layer.material->Density();
  return double(sum);
}

std::unique_ptr<TConstruction> TConstruction::CreateHalfIntConstruction(bool aInvert) const {
  if (FMatSections.empty()) return nullptr;
  auto half = std::make_unique<TConstruction>(FMaterialList, FMatSections);
  if (aInvert) half->InvertLayersOrder(-1);
  for (TMatSection& section : half->FMatSections) {
    TMatLayers& layers = section.layers;
    for (std::size_t i = 0; i < layers.size(); ++i)
      if (layers[i].material && layers[i].material->IsAir() && layers[i].AirOption == airStrongVentilExt) {
        layers.resize(i);
        break;
      }
    long double total = 0;
    for (const TMatLayer& layer : layers) total += layer.Thickness;
    const long double middle = total / 2;
    // The running depth starts at the section's offset from the interior reference face. A section that
    // starts at or beyond the middle keeps no layer.
    long double depth = section.offset;
    for (std::size_t i = 0; i < layers.size(); ++i) {
      if (depth > middle || FloatEqualEps(depth, middle, MiddleTolerance)) {
        layers.resize(i);
        break;
      }
      depth += layers[i].Thickness;
      if (FloatEqualEps(depth, middle, MiddleTolerance)) {
        layers.resize(i + 1);
        break;
      }
      if (depth > middle) {
        layers[i].Thickness -= depth - middle;
        layers.resize(i + 1);
        break;
      }
    }
  }
  return half;
}

bool TConstruction::GetUandK(bool bInvert, const TOrmaCalcOptions& opts, double& Uval, double& UdynAvg,
                             double& ki, double& km, double& ke, double& Rsi, double& Rse) {
  Uval = UdynAvg = ki = km = ke = Rsi = Rse = 0;
  TLambdaConstruction lc, halfLc;
  QString norm, halfNorm;
  const bool dynamic = GetDynamicValues(lc, opts, norm);
  // The surface resistances are those of the options whatever the layers hold; the U-value (0 when it is
  // not valid) stands on its own when the dynamic values fail (a material without penetration depth, say).
  Rsi = lc.Rsi;
  Rse = lc.Rse;
  Uval = lc.U;
  if (dynamic) {
    UdynAvg = lc.UDynAvg;
    ki = bInvert ? lc.k2Avg : lc.k1Avg;
    ke = bInvert ? lc.k1Avg : lc.k2Avg;
  }
  const std::unique_ptr<TConstruction> half = CreateHalfIntConstruction(bInvert);
  const bool middle = half && half->GetDynamicValues(halfLc, opts, halfNorm);
  if (middle) km = halfLc.k2Avg;  // the areal heat capacity at the middle plane
  return lc.UValid && dynamic && middle;
}
