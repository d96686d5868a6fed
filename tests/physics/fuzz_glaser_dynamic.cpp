// Random constructions and climates through the dynamic values and the condensation check: nothing fails
// unreported, a success carries finite values in their ranges, a failure leaves no values, and moisture is
// never negative.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <memory>
#include <vector>

#include "PhysicsTestSupport.h"
#include "uConstructionMaterial.h"
#include "uGlaser.h"
#include "uLambdaConstruction.h"

namespace physics_fuzz_glaser_dynamic {

namespace {

using physicstest::Pick;

// Builds random constructions from a small pool of materials, some with unusable values, and runs
// them through the dynamic values, the U and k values, the heat capacity and the condensation
// check. The materials are drawn once and shared by all rounds, while sections, climate and
// options are new in each. Results are compared with each other rather than with reference
// numbers: the return value decides which fields must be filled, and the risk of the whole
// construction is held against that of its sections.
constexpr int kRounds = 800;

// The test is made after narrowing to double, so a long double beyond the range of double counts
// as not finite too.
bool Finite(long double x) {
  return std::isfinite(double(x));
}

}  // namespace

TEST(FuzzGlaserDynamic, RandomConstructionsAndClimates) {
  QRandomGenerator rng(25);
  std::vector<std::unique_ptr<TMaterial>> materials;
  for (int i = 0; i < 12; ++i) {
    TMaterialValues v;
    v.forceId = QString("F%1").arg(i);
    v.groupKind = TMaterialsDBGroupKind(rng.bounded(kMaterialsDBGroupCount));
    // Materials 0 to 2 become air whatever was drawn. Number 2 also falls in the branch for poor
    // values below, so one air material has those as well.
    if (i < 3) v.groupKind = mdbGrpAir;
    v.emissivity = Pick(rng, {0, 0.9L, 0.05L, -1, 1});
    if (i % 3 == 2) {  // a material with some value missing or out of range
      v.conductivity = Pick(rng, {0, -1, 1e-9L, 5000, 0.5L});
      v.muMin = Pick(rng, {0, 1, 1e6L});
      v.muMax = Pick(rng, {0, 50000});
      v.density = Pick(rng, {0, 2400, -5});
      v.thermCapa = Pick(rng, {0, 0.25L, 280, -1});
    } else {
      v.conductivity = Pick(rng, {0.025L, 0.035L, 0.13L, 2.3L});
      // One draw serves both limits, so these materials never have a minimum above their maximum.
      v.muMin = v.muMax = Pick(rng, {1, 8, 50, 2000});
      v.density = Pick(rng, {20, 600, 2400});
      v.thermCapa = Pick(rng, {0.25L, 0.3L, 0.45L});
    }
    materials.push_back(std::make_unique<TMaterial>(nullptr, nullptr, nullptr, v, nullptr));
  }

  for (int round = 0; round < kRounds; ++round) {
    TMatSections sections(rng.bounded(4));
    for (TMatSection& s : sections) {
      s.relativeProportion = Pick(rng, {1, 0.5L, 85, 1e-12L, 0, -0.2L});
      s.layers.resize(rng.bounded(7));
      for (TMatLayer& l : s.layers) {
        // The bound is normally 12, the number of materials. For one layer in twenty it is 13, and
        // a draw of 12 then means a layer without material.
        const int m = int(rng.bounded(int(materials.size()) + (rng.bounded(20) == 0 ? 1 : 0)));
        l.material = m < int(materials.size()) ? materials[std::size_t(m)].get() : nullptr;
        l.Thickness = Pick(rng, {0.001L, 0.02L, 0.1L, 0.1L, 0.3L, 2, 0, -0.1L, 1e-13L});
        l.AirOption = TMatLayerAirOption(rng.bounded(MatLayerAirOptionCount));
        // Three layers in four have no options; the others get any combination of the six lowest
        // bits.
        l.OtherOptions = TMatLayerOtherOptions::fromBits(quint8(rng.bounded(4) == 0 ? rng.bounded(64) : 0));
      }
    }
    TOrmaCalcOptions o;
    o.NormForCalc = TOrmaNorm(rng.bounded(2));
    o.NormVersion = TOrmaNormVersion(rng.bounded(2));
    o.OwnerEnvAgainst = TOrmaAgainst(rng.bounded(3));
    o.OwnerEnvType = TParentEnveloppeType(rng.bounded(4));
    o.TiType = ormaTT_Constant;
    o.TiConst = Pick(rng, {20, 5, -10, 40});
    o.HriType = TOrmaHrType(rng.bounded(3));
    o.HriConst = Pick(rng, {0.5L, 0, -1, 1.5L});
    o.TeMin = Pick(rng, {-30, 0, 20});
    o.HReMin = Pick(rng, {0.9L, 0, 2});
    // Months count from 1 to 12 and index the arrays directly; entry 0 is not set here.
    for (int m = 1; m <= 12; ++m) {
      o.TeMetoMth[m] = Pick(rng, {-25, -5, 0, 8, 20, 35});
      o.HreMth[m] = Pick(rng, {0.3L, 0.8L, 1, 1.3L, 0});
      o.HriCust[m] = Pick(rng, {0.4L, 0.9L, -0.5L});
    }

    TConstruction c(nullptr, sections);
    TLambdaConstruction lc;
    // Preset to a value that is neither zero nor a failure result, so that a failing call which
    // forgets to clear a field is noticed below.
    lc.UDynAvg = lc.dUDynAvg = lc.dUDynAvg24 = lc.k1Avg = lc.k2Avg = 3;
    QString norm;
    if (c.GetDynamicValues(lc, o, norm)) {
      ASSERT_TRUE(lc.UValid && lc.UDynAvg > 0 && std::isfinite(lc.UDynAvg)) << round;
      // The two ranges are closed at opposite ends: the first value may be 0 but not 24, the
      // second 24 but not 0.
      ASSERT_TRUE(lc.dUDynAvg >= 0 && lc.dUDynAvg < 24) << round << " " << lc.dUDynAvg;
      ASSERT_TRUE(lc.dUDynAvg24 > 0 && lc.dUDynAvg24 <= 24) << round << " " << lc.dUDynAvg24;
      ASSERT_TRUE(std::isfinite(lc.k1Avg) && std::isfinite(lc.k2Avg)) << round;
      ASSERT_FALSE(norm.isEmpty());
    } else {
      ASSERT_TRUE(lc.UDynAvg == 0 && lc.dUDynAvg == 0 && lc.dUDynAvg24 == 0 && lc.k1Avg == 0 && lc.k2Avg == 0)
          << round;
      ASSERT_TRUE(norm.isEmpty());
    }
    double U, Ud, ki, km, ke, rsi, rse;
    // The outputs start uninitialised and are read only after a success.
    if (c.GetUandK(rng.bounded(2) == 1, o, U, Ud, ki, km, ke, rsi, rse)) {
      // One test covers all seven values, because a NaN or infinite term keeps the sum from being
      // finite.
      ASSERT_TRUE(std::isfinite(U + Ud + ki + km + ke)) << round;
    }
    ASSERT_TRUE(std::isfinite(c.ThermCapa()));

    TGlaserProblems problems;
    bool checked = false;
    const TGlaserRisk risk = c.CalcGlaser(o, problems, &checked);
    ASSERT_LE(int(risk), int(glarisk_ko));
    for (int i = 0; i < int(sections.size()); ++i) {
      TGlaserProblems sectionProblems;
      // The construction checks each section with the options it makes for it.
      const TGlaserSection s = c.CalcGlaserSection(c.GlaserCheckOptions(o, i), i, sectionProblems);
      // The risk values are ordered by severity, so the construction must be rated at least as
      // badly as its worst section.
      ASSERT_LE(int(s.risk), int(risk)) << round;
      // Moisture left over and the worst rating imply each other, in both directions.
      ASSERT_EQ(s.risk == glarisk_ko, s.MaLeft > 0) << round;
      // A dry month exactly when the moisture dried out.
      ASSERT_EQ(s.risk == glarisk_ok, s.FirstDryMonth != 0) << round;
      // A single unchecked section is enough for the whole construction to count as unchecked, and
      // it may not report problems of its own.
      if (!s.Checked) {
        ASSERT_FALSE(checked) << round;
        ASSERT_TRUE(sectionProblems.empty()) << round;
      }
      for (const TGlaserSubLayer& sub : s.sublayers)
        for (int m = 1; m <= 12; ++m) {
          const TGlaserResult& g = sub.glasers[std::size_t(m)];
          ASSERT_TRUE(std::isfinite(g.T + g.Psat + g.Pc + g.a1 + g.Gc + g.Ma)) << round;
          ASSERT_GE(g.Ma, 0) << round;
        }
      for (const TGlaserProblem& p : sectionProblems)
        for (int m = 1; m <= 12; ++m) ASSERT_TRUE(p.Ma[std::size_t(m)] >= 0) << round;
    }
    // 0 and 13 lie just outside the calendar and must still not give NaN.
    for (const int month : {0, 1, 7, 13}) {
      const long double f = TConstruction::calcFRsiMinN(o, month);
      ASSERT_FALSE(std::isnan(double(f))) << round;
    }
    const auto fRsi =
        TConstruction::calcFRsi(o, false, Pick(rng, {0.3L, 0, -1, 5, 1e-9L}), Pick(rng, {0, 0.3L}));
    // No result is an accepted answer to these inputs; only a returned number has to be finite.
    if (fRsi) {
      ASSERT_TRUE(Finite(*fRsi)) << round;
    }
  }
}

}  // namespace physics_fuzz_glaser_dynamic
