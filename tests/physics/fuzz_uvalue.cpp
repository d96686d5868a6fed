// Random constructions (as construction strings and library files can carry them: odd thicknesses,
// proportions, offsets, missing materials, air layers anywhere, corrections with extreme data) through the
// U-value calculation: it never fails unreported, a U marked valid is a finite positive number and the
// cross-references it writes stay in range.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <memory>
#include <vector>

#include "PhysicsTestSupport.h"
#include "uConstructionCalc.h"
#include "uConstructionMaterial.h"

namespace {

using physicstest::Pick;

// Passed to failing assertions as the round number; an ASSERT leaves the test at once, so a run
// reports the first bad round only.
constexpr int kRounds = 3000;

}  // namespace

TEST(FuzzUValue, RandomConstructions) {
  // The fixed seed makes a failing round repeatable. All draws share this one generator, so
  // adding, removing or reordering a draw changes every case after it.
  QRandomGenerator rng(24);
  std::vector<std::unique_ptr<TMaterial>> materials;
  for (int i = 0; i < 12; ++i) {
    TMaterialValues v;
    v.forceId = QString("M%1").arg(i);
    v.groupKind = TMaterialsDBGroupKind(rng.bounded(kMaterialsDBGroupCount));
    // At least three of the twelve materials are air, so air layers turn up often, next to each
    // other and at either face.
    if (i < 3) v.groupKind = mdbGrpAir;
    v.conductivity = Pick(rng, {0, -1, 0.025L, 0.035L, 0.13L, 2.3L, 1e-9L, 5000});
    v.emissivity = Pick(rng, {0, 0.9L, 0.05L, -1, 1});
    v.muMin = Pick(rng, {0, 1, 50});
    v.muMax = Pick(rng, {0, 1, 50000});
    v.fixedThickness = Pick(rng, {0, 0, 0, 0.012L, -0.01L});
    v.density = 1000;
    v.thermCapa = 0.25L;
    // The vector owns the materials and must outlive the rounds, because layers hold raw pointers
    // to them.
    materials.push_back(std::make_unique<TMaterial>(nullptr, nullptr, nullptr, v, nullptr));
  }

  for (int round = 0; round < kRounds; ++round) {
    // Gives 0 to 4 sections, so a construction without sections is covered too.
    TMatSections sections(rng.bounded(5));
    for (TMatSection& s : sections) {
      s.relativeProportion = Pick(rng, {1, 0.5L, 0, -0.2L, 85, 1e-12L});
      s.offset = Pick(rng, {0, 0, 0.02L, -0.05L});
      s.layers.resize(rng.bounded(8));
      for (TMatLayer& l : s.layers) {
        // The bound is one more than the pool: with 12 materials m runs from 0 to 12, and 12
        // becomes a null material.
        const int m = int(rng.bounded(int(materials.size()) + 1));
        l.material = m < int(materials.size()) ? materials[std::size_t(m)].get() : nullptr;
        l.Thickness = Pick(rng, {0, 0.001L, 0.02L, 0.1L, 0.3L, -0.1L, 1e-13L});
        l.AirOption = TMatLayerAirOption(rng.bounded(MatLayerAirOptionCount));
        // Values 0 to 63 cover every combination of the six lowest option bits.
        l.OtherOptions = TMatLayerOtherOptions::fromBits(quint8(rng.bounded(64)));
        l.AirVoidsLevel = TMatLayerAirVoidsLevel(rng.bounded(MatLayerAirVoidsLevelCount));
        // The + 1 lets MechFastTypeCount itself be drawn, one more value than the count covers.
        l.MechFastener.MeFaType = TMechFastType(rng.bounded(MechFastTypeCount + 1));
        l.MechFastener.MeFaChi = Pick(rng, {0, 0.004L, 100});
        l.MechFastener.MeFaNumPerM2 = Pick(rng, {0, 4, 1e6L});
        l.MechFastener.MeFaLambda = Pick(rng, {0, 50});
        l.MechFastener.MeFaArea = Pick(rng, {0, 1e-5L, 1});
        l.MechFastener.MeFad1 = Pick(rng, {0, 0.05L, 10});
        l.MechFastener.MeFaTotalypenetrate = rng.bounded(2) == 1;
        // Braced values are evaluated left to right, which keeps these draws in a fixed order.
        l.InvertedRoof = {rng.bounded(2) == 1, Pick(rng, {0, 2, 1e6L}), rng.bounded(2) == 1, 0.5L, 0.06L};
      }
    }
    const auto against = TOrmaAgainst(rng.bounded(3));
    const auto env = TParentEnveloppeType(rng.bounded(4));
    const bool user = rng.bounded(4) == 0;
    const long double userRsi = Pick(rng, {0, 0.13L, -1});

    TConstruction c(nullptr, sections);
    TLambdaConstruction lc;
    const TNormalizeMatWarnings w =
        c.GetLambdaConstruction(against, env, false, ormanorm_ISO, user, userRsi, 0.04L, lc);
    ASSERT_FALSE(w.contains(wnmatLayerWithIntegratedHeating)) << round;
    if (lc.UValid) {
      ASSERT_TRUE(std::isfinite(lc.U) && lc.U > 0) << round;
      ASSERT_FALSE(w.contains(wnmatEmptySec) || w.contains(wnmatNoSections) ||
                   w.contains(wnmatLayerWithNullLambda))
          << round;
    } else {
      // An exact zero is required, so a partial sum must not be left in U when the result is
      // invalid.
      ASSERT_EQ(lc.U, 0) << round;
    }
    // LRef is an index into the same section's layers, or -1: with 3 layers, -1 to 2 pass.
    for (const TMatSection& s : c.MatSections())
      for (const TMatLayer& l : s.layers) ASSERT_TRUE(l.LRef >= -1 && l.LRef < int(s.layers.size())) << round;
    for (const TLambdaSection& s : lc.ls)
      for (const TLambdaLayer& l : s.layers) ASSERT_TRUE(l.ref >= 0) << round;

    const TUValueResult r = c.CalcUValue(against, env, false, ormanorm_SIA, user, userRsi, 0.04L);
    // The cast to double also rejects a long double too large for double, which would turn
    // infinite.
    ASSERT_TRUE(r.valid ? std::isfinite(double(r.U)) : r.U == 0) << round;
    long double cm1 = 0, cm2 = 0;
    c.CalcUValueAndCM(TAgainst_p(rng.bounded(8)), env, false, TCalcNorm(rng.bounded(30)), user, userRsi,
                      0.04L, 0.1L, 0.03L, cm1, cm2);
    // Both must be finite whether or not the U-value above was valid.
    ASSERT_TRUE(std::isfinite(double(cm1)) && std::isfinite(double(cm2))) << round;
  }
}
