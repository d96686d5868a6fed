// Time of the monthly condensation check of one section over the twelve months (target: at most 100 µs)
// and of the dynamic values of a 10-layer wall with its U-value (target: at most 5 µs), on one core.
// Sample data made up for the benchmark.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "uConstructionMaterial.h"
#include "uGlaser.h"
#include "uLambdaConstruction.h"

namespace {

struct Materials {
  std::vector<std::unique_ptr<TMaterial>> store;
  const TMaterial* Mat(TMaterialsDBGroupKind group, long double lambda, long double mu, long double rho,
                       long double cWh) {
    TMaterialValues v;
    v.forceId = QString("B%1").arg(store.size());
    v.groupKind = group;
    v.conductivity = lambda;
    v.emissivity = 0.9L;
    v.muMin = v.muMax = mu;
    v.density = rho;
    v.thermCapa = cWh;
    store.push_back(std::make_unique<TMaterial>(nullptr, nullptr, nullptr, v, nullptr));
    return store.back().get();
  }
};

TMatLayer Layer(const TMaterial* m, long double d) {
  TMatLayer l;
  l.material = m;
  l.Thickness = d;
  return l;
}

TOrmaCalcOptions WallOptions() {
  TOrmaCalcOptions o;
  o.NormForCalc = ormanorm_ISO;
  o.NormVersion = unVer2014;
  o.OwnerEnvAgainst = uag_ext;
  o.OwnerEnvType = evtp_wall;
  o.TiType = ormaTT_Constant;
  o.TiConst = 20;
  o.HriType = ormaHT_Constant;
  o.HriConst = 0.5L;
  const long double te[12] = {-3, -2, 1, 4, 8, 12, 14, 13, 9, 5, 1, -2};
  for (int m = 1; m <= 12; ++m) {
    o.TeMetoMth[m] = te[m - 1];
    o.HreMth[m] = 0.8L;
  }
  return o;
}

// A timber-frame bay whose board behind the insulation makes condensation in winter that dries in summer:
// 75 sublayers, the monthly balance runs over the whole year.
void BM_CalcGlaserSection(benchmark::State& state) {
  Materials m;
  TMatSection s;
  s.layers = {Layer(m.Mat(mdbGrpDrywall, 0.25L, 8, 900, 0.3L), 0.0125L),
              Layer(m.Mat(mdbGrpInsulation, 0.035L, 1, 30, 0.28L), 0.2L),
              Layer(m.Mat(mdbGrpWood_Timberproducts, 0.13L, 200, 600, 0.47L), 0.015L),
              Layer(m.Mat(mdbGrpInsulation, 0.048L, 5, 150, 0.58L), 0.06L)};
  TConstruction construction(nullptr, {s});
  const TOrmaCalcOptions options = WallOptions();
  TGlaserProblems problems;
  for (auto _ : state) {
    const TGlaserSection g = construction.CalcGlaserSection(options, 0, problems);
    benchmark::DoNotOptimize(g.risk);
  }
}
BENCHMARK(BM_CalcGlaserSection)->Unit(benchmark::kMicrosecond);

// A masonry wall of 10 layers: plasters, brick, concrete, insulation, an air layer and a render.
TMatSections TenLayerWall(Materials& m) {
  const TMaterial* plaster = m.Mat(mdbGrpOthers, 0.7L, 10, 1400, 0.28L);
  const TMaterial* brick = m.Mat(mdbGrpOthers, 0.44L, 8, 1100, 0.25L);
  const TMaterial* concrete = m.Mat(mdbGrpOthers, 2.0L, 80, 2400, 0.28L);
  const TMaterial* eps = m.Mat(mdbGrpInsulation, 0.031L, 40, 20, 0.4L);
  const TMaterial* wool = m.Mat(mdbGrpInsulation, 0.035L, 1, 30, 0.28L);
  const TMaterial* air = m.Mat(mdbGrpAir, 0.025L, 1, 1.2L, 0.28L);
  const TMaterial* render = m.Mat(mdbGrpOthers, 0.87L, 20, 1800, 0.3L);
  TMatSection s;
  s.layers = {Layer(plaster, 0.015L), Layer(brick, 0.125L), Layer(concrete, 0.18L), Layer(eps, 0.08L),
              Layer(wool, 0.06L),     Layer(air, 0.02L),    Layer(brick, 0.15L),    Layer(eps, 0.04L),
              Layer(render, 0.01L),   Layer(render, 0.005L)};
  return {s};
}

void BM_GetDynamicValues(benchmark::State& state) {
  Materials m;
  TConstruction construction(nullptr, TenLayerWall(m));
  const TOrmaCalcOptions options = WallOptions();
  TLambdaConstruction lc;
  QString norm;
  for (auto _ : state) {
    construction.GetDynamicValues(lc, options, norm);
    benchmark::DoNotOptimize(lc.UDynAvg);
  }
}
BENCHMARK(BM_GetDynamicValues);

void BM_CalcUDynValue(benchmark::State& state) {
  Materials m;
  TConstruction construction(nullptr, TenLayerWall(m));
  for (auto _ : state) {
    const TCplxNumberArrays z =
        construction.CalcUDynValue(uag_ext, evtp_wall, false, ormanorm_ISO, true, true, false, 0, 0);
    benchmark::DoNotOptimize(z.data());
  }
}
BENCHMARK(BM_CalcUDynValue);

}  // namespace

BENCHMARK_MAIN();
