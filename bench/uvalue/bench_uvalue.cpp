// Time per U-value of a timber-frame wall of 10 layers in 3 sections side by side (bays, studs, a
// service-cavity batten) with an unventilated air layer and a slightly ventilated cladding cavity, so that
// both lower limits are computed. Target: at most 1 µs per call on one core. Sample data made up for the
// benchmark.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "uConstructionCalc.h"
#include "uConstructionMaterial.h"

namespace {

struct Wall {
  std::vector<std::unique_ptr<TMaterial>> materials;
  TMatSections sections;

  const TMaterial* Mat(TMaterialsDBGroupKind group, long double lambda) {
    TMaterialValues v;
    v.forceId = QString("M%1").arg(materials.size());
    v.groupKind = group;
    v.conductivity = lambda;
    v.emissivity = 0.9L;
    v.muMin = v.muMax = 10;
    materials.push_back(std::make_unique<TMaterial>(nullptr, nullptr, nullptr, v, nullptr));
    return materials.back().get();
  }

  Wall() {
    const TMaterial* gypsum = Mat(mdbGrpDrywall, 0.25L);
    const TMaterial* osb = Mat(mdbGrpWood_Timberproducts, 0.13L);
    const TMaterial* air = Mat(mdbGrpAir, 0.025L);
    const TMaterial* wool = Mat(mdbGrpInsulation, 0.035L);
    const TMaterial* timber = Mat(mdbGrpWood_Timberproducts, 0.13L);
    const TMaterial* fibre = Mat(mdbGrpInsulation, 0.048L);
    const TMaterial* membrane = Mat(mdbGrpFilms, 0.2L);
    const TMaterial* larch = Mat(mdbGrpWood_Timberproducts, 0.13L);
    auto layer = [](const TMaterial* m, long double d, TMatLayerAirOption air = airStatic) {
      TMatLayer l;
      l.material = m;
      l.Thickness = d;
      l.AirOption = air;
      return l;
    };
    auto section = [&](const TMaterial* cavity, const TMaterial* core, long double proportion) {
      TMatSection s;
      s.relativeProportion = proportion;
      s.layers = {layer(gypsum, 0.0125L), layer(gypsum, 0.0125L),  layer(cavity, 0.04L),
                  layer(osb, 0.015L),     layer(core, 0.12L),      layer(core, 0.12L),
                  layer(fibre, 0.06L),    layer(membrane, 0.001L), layer(air, 0.03L, airLow1000VentilExt),
                  layer(larch, 0.024L)};
      return s;
    };
    sections = {section(air, wool, 0.8L), section(air, timber, 0.12L), section(timber, wool, 0.08L)};
  }
};

// The calculation with a result record that is used again, as a caller computing many elements does.
void BM_CalcLambdaConstruction(benchmark::State& state) {
  Wall wall;
  TLambdaConstruction lc;
  for (auto _ : state) {
    CalcLambdaConstruction(wall.sections, false, evtp_wall, 0.13L, 0.04L, evtp_wall, lc);
    benchmark::DoNotOptimize(lc.U);
  }
}
BENCHMARK(BM_CalcLambdaConstruction);

// The construction method as callers use it: a new result record each time and the rounding.
void BM_CalcUValue(benchmark::State& state) {
  Wall wall;
  TConstruction construction(nullptr, wall.sections);
  for (auto _ : state) {
    const TUValueResult r = construction.CalcUValue(uag_ext, evtp_wall, false, ormanorm_ISO, false, 0, 0);
    benchmark::DoNotOptimize(r.U);
  }
}
BENCHMARK(BM_CalcUValue);

}  // namespace

BENCHMARK_MAIN();
