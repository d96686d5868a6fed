#pragma once

// Builders shared by the building-physics tests: materials owned by the test, layers and sections written
// as nested calls, the ISO exterior-wall options with a constant inside climate, and the pick of a value
// from a list that the fuzz tests use.

#include <QRandomGenerator>
#include <QString>

#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

#include "uBaseDatatypes.h"
#include "uConstruction.h"
#include "uConstructionMaterial.h"

namespace physicstest {

// Owns the materials of one test; each takes the identifier <prefix><number in order of adding>.
class MaterialStore {
 public:
  explicit MaterialStore(QString prefix) : FPrefix(std::move(prefix)) {}
  const TMaterial* Add(TMaterialValues v) {
    v.forceId = FPrefix + QString::number(FMaterials.size());
    FMaterials.push_back(std::make_unique<TMaterial>(nullptr, nullptr, nullptr, v, nullptr));
    return FMaterials.back().get();
  }

 private:
  QString FPrefix;
  std::vector<std::unique_ptr<TMaterial>> FMaterials;
};

// A layer of thickness d (m).
inline TMatLayer L(const TMaterial* m, long double d, TMatLayerAirOption air = airStatic) {
  TMatLayer l;
  l.material = m;
  l.Thickness = d;
  l.AirOption = air;
  return l;
}

// A section of the layers with its relative share of the construction.
inline TMatSection S(std::vector<TMatLayer> layers, long double proportion = 1) {
  TMatSection s;
  s.layers = std::move(layers);
  s.relativeProportion = proportion;
  return s;
}

// An exterior wall calculated after the current ISO norm.
inline TOrmaCalcOptions IsoWallOptions() {
  TOrmaCalcOptions o;
  o.NormForCalc = ormanorm_ISO;
  o.NormVersion = unVer2014;
  o.OwnerEnvAgainst = uag_ext;
  o.OwnerEnvType = evtp_wall;
  return o;
}

// The exterior wall with a constant inside temperature and humidity and the given monthly outside climate
// (January..December).
inline TOrmaCalcOptions IsoWallClimate(long double ti, long double hri, const std::array<double, 12>& te,
                                       long double hre) {
  TOrmaCalcOptions o = IsoWallOptions();
  o.TiType = ormaTT_Constant;
  o.TiConst = ti;
  o.HriType = ormaHT_Constant;
  o.HriConst = hri;
  for (int m = 1; m <= 12; ++m) {
    o.TeMetoMth[m] = te[m - 1];
    o.HreMth[m] = hre;
  }
  return o;
}

// One of the values, chosen by the generator.
inline long double Pick(QRandomGenerator& rng, std::initializer_list<long double> values) {
  return *(values.begin() + rng.bounded(int(values.size())));
}

}  // namespace physicstest
