// The building-physics methods of a construction: rounded U-values with their status, the norm and
// situation tables, heat capacities within a depth and the small queries on the sections.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "PhysicsTestSupport.h"
#include "uConstructionCalc.h"
#include "uConstructionMaterial.h"

namespace {

using physicstest::L;
using physicstest::S;

// The test framework builds a new fixture for each test, so every test starts with an empty store
// and adds only the materials its own sections use.
struct ConstructionCalc : ::testing::Test {
  physicstest::MaterialStore store{"M"};

  // Density and heat capacity default to 0, so a material made from group and conductivity alone
  // cannot yield a heat capacity. The heat capacity is in Wh/(kg K), not joules.
  const TMaterial* Mat(TMaterialsDBGroupKind group, long double lambda, long double density = 0,
                       long double heatWh = 0) {
    TMaterialValues v;
    v.groupKind = group;
    v.conductivity = lambda;
    v.muMin = v.muMax = 10;
    v.density = density;
    v.thermCapa = heatWh;
    return store.Add(v);
  }
};

}  // namespace

TEST_F(ConstructionCalc, RoundingAndThickness) {
  // With zero user resistances a single layer of R = 1/0.123456 gives U = 0.123456.
  TConstruction c(nullptr, {S({L(Mat(mdbGrpInsulation, 1), 1 / 0.123456L)})});
  // The flag before the two zeros selects the user resistances, here none, so only the layer
  // counts. A conductivity of 1 makes its thickness equal to its resistance. 0.123456 is rounded
  // to four decimals, 0.1235.
  TUValueResult r = c.CalcUValue(uag_ext, evtp_wall, false, ormanorm_ISO, true, 0, 0);
  EXPECT_TRUE(r.valid);
  EXPECT_EQ(r.U, 0.1235L);
  long double thickness = -1;
  // This call rounds to three decimals instead of four, so the same construction gives 0.123. The
  // thickness itself is not rounded.
  r = c.CalcUValueAndThickness(uag_ext, evtp_wall, false, ormanorm_ISO, true, 0, 0, thickness);
  EXPECT_EQ(r.U, 0.123L);
  EXPECT_NEAR(thickness, 1 / 0.123456L, 1e-12L);
  long double cm1 = -1, cm2 = -1;
  r = c.CalcUValueAndCM(ag_ext, evtp_wall, false, cnCENTot, true, 0, 0, 0, 0, cm1, cm2);
  EXPECT_EQ(r.U, 0.1235L);
  EXPECT_EQ(cm1, 0);  // no depth, no heat capacity
  EXPECT_EQ(cm2, 0);
}

TEST_F(ConstructionCalc, FailedCalculationIsNotAValue) {
  // A section of positive proportion without any layer of positive thickness.
  TConstruction c(nullptr, {S({L(Mat(mdbGrpInsulation, 0.035L), 0)})});
  TLambdaConstruction lc;
  // The warnings are kept to compare with those of the U-value call below: both calls get the same
  // arguments and must report the same set.
  const TNormalizeMatWarnings w =
      c.GetLambdaConstruction(uag_ext, evtp_wall, false, ormanorm_ISO, false, 0, 0, lc);
  EXPECT_TRUE(w.contains(wnmatEmptySec));
  EXPECT_TRUE(w.contains(wnmatThickNegOrNul));
  // Starting at -1 shows that the failed calculation really writes 0 instead of leaving the
  // argument untouched.
  long double thickness = -1;
  const TUValueResult r =
      c.CalcUValueAndThickness(uag_ext, evtp_wall, false, ormanorm_ISO, false, 0, 0, thickness);
  EXPECT_FALSE(r.valid);
  EXPECT_EQ(r.U, 0);
  EXPECT_EQ(r.warnings, w);
  EXPECT_EQ(thickness, 0);

  // Here the thickness is positive but the conductivity is 0, so the layer has no finite
  // resistance. This has its own warning, separate from those for thickness.
  TConstruction noLambda(nullptr, {S({L(Mat(mdbGrpOthers, 0), 0.1L)})});
  const TUValueResult n = noLambda.CalcUValue(uag_ext, evtp_wall, false, ormanorm_ISO, false, 0, 0);
  EXPECT_FALSE(n.valid);
  EXPECT_TRUE(n.warnings.contains(wnmatLayerWithNullLambda));
}

TEST_F(ConstructionCalc, SituationAndNormTables) {
  // A roof of R = 5: the norm decides Rsi (ISO 0.10 upward, SIA 0.13), the situation Rse.
  TConstruction c(nullptr, {S({L(Mat(mdbGrpInsulation, 0.04L), 0.2L)})});
  // Rounds half up to four decimals: for rt = 5.14, 1 / 5.14 x 10000 = 1945.53, plus 0.5 and
  // truncated gives 1946, hence 0.1946.
  auto u = [](long double rt) { return std::trunc(1 / rt * 10000 + 0.5L) / 10000; };
  struct Case {
    TAgainst_p against;
    TParentEnveloppeType env;
    TCalcNorm norm;
    long double rt;
  };
  // Each rt is the sum Rsi + 5 + Rse. Earth adds no outer resistance, while a neighbouring
  // building or unheated space repeats the inner one. The sums 5.10, 5.14, 5.17, 5.20 and 5.26
  // differ after rounding too, so a wrong table entry shows up in U.
  const Case cases[] = {
      {ag_ext, evtp_roof, cnRT2012, 0.10L + 5 + 0.04L},
      {ag_ext, evtp_roof, cnSIA2044, 0.13L + 5 + 0.04L},
      {ag_Earth, evtp_roof, cnCEN13791, 0.10L + 5},
      {ag_build, evtp_roof, cnLuxJustificatif, 0.10L + 5 + 0.10L},
      {ag_znh, evtp_floor, cnPolysun, 0.13L + 5 + 0.13L},
      {ag_Earth, evpt_none, cnCENComparaison, 0.13L + 5 + 0.04L},     // no envelope type: a wall in the open
      {TAgainst_p(17), evtp_roof, TCalcNorm(40), 0.10L + 5 + 0.04L},  // beyond the tables: exterior, ISO
  };
  for (const Case& k : cases) {
    long double cm1 = 0, cm2 = 0;
    const TUValueResult r = c.CalcUValueAndCM(k.against, k.env, false, k.norm, false, 0, 0, 0, 0, cm1, cm2);
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.U, u(k.rt)) << int(k.against) << " " << int(k.norm);
  }
  EXPECT_EQ(ToOrmaNorm(cnSwissHeatLightVent), ormanorm_SIA);
  EXPECT_EQ(ToOrmaNorm(cnSBEM), ormanorm_ISO);
  EXPECT_EQ(ToOrmaAgainst(ag_fixed), uag_others);
}

TEST_F(ConstructionCalc, HeatCapacityWithinDepth) {
  // Concrete 2400 kg/m3, 0.25 Wh/(kg K) (900 J/(kg K)).
  const TMaterial* concrete = Mat(mdbGrpConcrete, 2.3L, 2400, 0.25L);
  const TMaterial* wool = Mat(mdbGrpInsulation, 0.035L, 30, 0.28L);
  const TMaterial* empty = Mat(mdbGrpOthers, 0.5L);
  // Areal heat capacity in kJ/(m2 K); 3600 turns Wh into J. Concrete over 0.1 m gives 2400 x 0.25
  // x 3600 x 0.1 / 1000 = 216.
  auto kj = [](long double rho, long double c, long double d) { return rho * c * 3600 * d / 1000; };
  long double cm1 = -1, cm2 = -1;
  TConstruction wall(nullptr, {S({L(concrete, 0.3L)})});
  // The depths 0.1 and 0.03 belong to cm1 and cm2 in that order. Both are below half the wall,
  // 0.15 m, so the depth alone sets the limit.
  const TUValueResult r =
      wall.CalcUValueAndCM(ag_ext, evtp_wall, false, cnSIAJustificatif, false, 0, 0, 0.1L, 0.03L, cm1, cm2);
  EXPECT_TRUE(r.valid);
  EXPECT_NEAR(cm1, kj(2400, 0.25L, 0.1L), 1e-9L);
  EXPECT_NEAR(cm2, kj(2400, 0.25L, 0.03L), 1e-9L);

  // Shared by all the calls below; it has to remain null until a material without heat capacity is
  // met.
  const TMaterial* invalid = nullptr;
  // Half the thickness bounds the depth; insulation below the surface too.
  TConstruction thin(nullptr, {S({L(concrete, 0.1L)})});
  EXPECT_NEAR(thin.calcCM(0.1L, invalid), kj(2400, 0.25L, 0.05L), 1e-9L);
  TConstruction insulated(nullptr, {S({L(concrete, 0.02L), L(wool, 0.1L), L(concrete, 0.2L)})});
  // Three limits compete: the depth 0.1, half the thickness 0.16 and the start of the wool at
  // 0.02. The smallest wins.
  EXPECT_NEAR(insulated.calcCM(0.1L, invalid), kj(2400, 0.25L, 0.02L), 1e-9L);
  // Insulation at the surface does not bound it.
  TConstruction outside(nullptr, {S({L(wool, 0.02L), L(concrete, 0.2L)})});
  // Half of 0.22 m is 0.11, so the full depth of 0.1 applies: 0.02 m of wool, then 0.08 m of
  // concrete.
  EXPECT_NEAR(outside.calcCM(0.1L, invalid), kj(30, 0.28L, 0.02L) + kj(2400, 0.25L, 0.08L), 1e-9L);
  // Sections weighed by proportion.
  TConstruction two(nullptr, {S({L(concrete, 0.3L)}, 3), S({L(wool, 0.3L)}, 1)});
  // The weights 3 and 1 need not add up to 1, since the sum is divided by their total: (3 x 216 +
  // 3.024) / 4 = 162.756.
  EXPECT_NEAR(two.calcCM(0.1L, invalid), (3 * kj(2400, 0.25L, 0.1L) + kj(30, 0.28L, 0.1L)) / 4, 1e-9L);
  EXPECT_EQ(invalid, nullptr);
  // A material without heat capacity within the depth voids the value and is named.
  TConstruction bad(nullptr, {S({L(empty, 0.01L), L(concrete, 0.3L)})});
  // The result is 0, not a partial sum, although the concrete behind the first 0.01 m has a heat
  // capacity.
  EXPECT_EQ(bad.calcCM(0.1L, invalid), 0);
  EXPECT_EQ(invalid, empty);
}

TEST_F(ConstructionCalc, SectionQueries) {
  const TMaterial* plaster = Mat(mdbGrpPlaster, 0.7L);
  const TMaterial* light = Mat(mdbGrpPlaster, 0.1L);
  const TMaterial* brick = Mat(mdbGrpMasonry, 0.44L);
  const TMaterial* wool = Mat(mdbGrpInsulation, 0.035L);
  const TMaterial* eps = Mat(mdbGrpInsulation, 0.031L);
  const TMaterial* air = Mat(mdbGrpAir, 0.025L);

  struct Mono {
    const char* name;
    TMatSections sections;
    bool monolithic;
  };
  // The cases vary one property at a time: conductivity of the plaster, its thickness, the number
  // of layers, the number of sections. Two identical brick sections still fail, so the section
  // count matters and not only the materials.
  const Mono cases[] = {
      {"plastered brick", {S({L(plaster, 0.01L), L(brick, 0.3L), L(plaster, 0.01L)})}, true},
      {"insulating plaster", {S({L(light, 0.01L), L(brick, 0.3L), L(plaster, 0.01L)})}, false},
      {"thick plaster", {S({L(plaster, 0.02L), L(brick, 0.3L), L(plaster, 0.01L)})}, false},
      {"one layer", {S({L(wool, 0.2L)})}, true},
      {"two layers, thin mineral one", {S({L(brick, 0.3L), L(plaster, 0.015L)})}, true},
      {"two layers, thin light one", {S({L(brick, 0.3L), L(light, 0.01L)})}, false},
      {"four layers", {S({L(plaster, 0.01L), L(brick, 0.3L), L(brick, 0.1L), L(plaster, 0.01L)})}, false},
      {"two sections", {S({L(brick, 0.3L)}), S({L(brick, 0.3L)})}, false},
  };
  for (const Mono& m : cases)
    EXPECT_EQ(TConstruction(nullptr, m.sections).IsMonolithic(), m.monolithic) << m.name;

  TConstruction c(nullptr,
                  {S({L(plaster, 0.01L), L(wool, 0.12L), L(air, 0.03L), L(eps, 0.04L), L(brick, 0.2L)}, 0.8L),
                   S({L(brick, 0.3L), L(air, 0.02L, airStrongVentilExt)}, 0.2L)});
  long double res = -1;
  // The two insulation layers add up across the air between them: 0.12 + 0.04 = 0.16. The air is
  // not counted despite its low conductivity, and the section's share of 0.8 does not scale the
  // sum.
  EXPECT_NEAR(c.CalcInsulationThick(res), 0.16L, 1e-15L);
  EXPECT_NEAR(res, 0.12L / 0.035L + 0.04L / 0.031L, 1e-12L);
  EXPECT_NEAR(c.TotalProportion(), 1, 1e-15L);
  EXPECT_FALSE(c.CheckIfVentilated());  // the first air layer met is unventilated
  EXPECT_TRUE(
      TConstruction(nullptr, {S({L(brick, 0.3L), L(air, 0.02L, airStrongVentilExt)})}).CheckIfVentilated());
  EXPECT_FALSE(TConstruction(nullptr, {S({L(brick, 0.3L)})}).CheckIfVentilated());
  TConstruction none(nullptr, {});
  // The resistance still holds about 4.72 from the call above, so the check below proves that it
  // is reset when there are no sections.
  EXPECT_EQ(none.CalcInsulationThick(res), 0);
  EXPECT_EQ(res, 0);
}
