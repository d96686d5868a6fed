// U-value of constructions, checked against values worked out here from the EN ISO 6946 formulas and its
// table of unventilated air layers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "PhysicsTestSupport.h"
#include "uConstructionMaterial.h"
#include "uLambdaConstruction.h"
#include "uOrmaCalcOptions.h"

namespace {

using physicstest::L;
using physicstest::S;

// EN ISO 6946 values used to work out the expectations.
constexpr long double kRsiHorizontal = 0.13L, kRsiUp = 0.10L, kRsiDown = 0.17L, kRse = 0.04L;
// Stefan-Boltzmann constant in W/(m2 K4). With kTm it gives the black-body radiation coefficient 4
// sigma T^3, about 5.15 W/(m2 K).
constexpr long double kSigma = 5.67e-8L;
// Mean temperature of the air layer in kelvin, 10 °C.
constexpr long double kTm = 283.15L;

// Resistance of an unventilated air layer: 1/(h_a + E h_r0) with E from two emissivities of 0.9.
long double IsoAirLayerR(long double d, TParentEnveloppeType dir) {
  // Exchange between two parallel grey faces: 1/(1.111 + 1.111 - 1) = 0.818, so hr comes to about
  // 4.21 W/(m2 K).
  const long double E = 1 / (1 / 0.9L + 1 / 0.9L - 1);
  const long double hr = E * 4 * kSigma * kTm * kTm * kTm;
  // Still air conducts 0.025/d. The floors below take over once convection outweighs conduction:
  // for a wall from 0.025/1.25 = 20 mm, for a roof from about 13 mm. For a floor the limit itself
  // falls with d, so R keeps rising slowly with thickness. At 25 mm in a wall: 1/(1.25 + 4.21) =
  // 0.183.
  long double ha = 0.025L / d;
  if (dir == evtp_wall) ha = std::max(ha, 1.25L);
  if (dir == evtp_roof) ha = std::max(ha, 1.95L);
  if (dir == evtp_floor) ha = std::max(ha, 0.12L * std::pow(d, -0.44L));
  return 1 / (ha + hr);
}

// Shared by the construction tests. gtest builds a new fixture for each test, so every test
// registers the materials it needs through Mat or Air and none relies on another test's store.
struct UValue : ::testing::Test {
  physicstest::MaterialStore store{"M"};

  // The group matters as much as the numbers: mdbGrpAir turns a layer into a cavity whose
  // conductivity is worked out from its thickness and neighbours. A fixedThickness above 0
  // replaces the thickness given to the layer, as the tile in the normalisation test shows.
  const TMaterial* Mat(TMaterialsDBGroupKind group, long double lambda, long double emissivity = 0.9L,
                       long double fixedThickness = 0) {
    TMaterialValues v;
    v.groupKind = group;
    v.conductivity = lambda;
    v.emissivity = emissivity;
    // The expected U-values do not depend on these two, so one value for both ends is enough.
    v.muMin = v.muMax = 10;
    v.fixedThickness = fixedThickness;
    return store.Add(v);
  }
  // 0.025 is the conductivity of still air. The expected cavity resistances come from IsoAirLayerR
  // and not from d/0.025, so the calculation has to replace this figure with an equivalent
  // conductivity.
  const TMaterial* Air() { return Mat(mdbGrpAir, 0.025L); }

  // An ISO wall (horizontal heat flow) against exterior air unless other resistances are given.
  TNormalizeMatWarnings Calc(TMatSections& sections, TLambdaConstruction& lc,
                             long double rsi = kRsiHorizontal, long double rse = kRse, bool user = false,
                             TParentEnveloppeType env = evtp_wall) {
    // env is passed twice, so through this helper the two arguments cannot differ. InvertedRoof
    // calls CalcLambdaConstruction directly because it needs a roof in one place and a wall in the
    // other.
    return CalcLambdaConstruction(sections, user, env, rsi, rse, env, lc);
  }
};

}  // namespace

TEST(SurfaceResistances, ByNormPurposeVersionAndSituation) {
  struct Case {
    TOrmaNorm norm;
    TOrmaNormVersion version;
    quint8 purpose;
    TOrmaAgainst against;
    TParentEnveloppeType env;
    bool door;
    long double rsi, rse;
  };
  // The rows cross norm, version, purpose, neighbour, direction and door, since one factor can
  // override another. With SIA, unVerOld and purpose 2, a door in a wall expects 0.15 where a
  // floor without a door expects 0.35. For another space on the outer side Rse mostly repeats Rsi,
  // but the ISO unVer2014 door with purpose 1 expects 0.04.
  const Case cases[] = {
      // U-value: ISO by heat-flow direction, SIA 0.13; exterior 0.04, ground 0, other spaces Rse = Rsi.
      {ormanorm_ISO, unVer2014, 0, uag_ext, evtp_wall, false, 0.13L, 0.04L},
      {ormanorm_ISO, unVer2014, 0, uag_ext, evtp_roof, false, 0.10L, 0.04L},
      {ormanorm_ISO, unVer2014, 0, uag_Earth, evtp_floor, false, 0.17L, 0},
      {ormanorm_ISO, unVerOld, 0, uag_others, evpt_none, true, 0.13L, 0.13L},
      {ormanorm_SIA, unVer2014, 0, uag_others, evtp_roof, false, 0.13L, 0.13L},
      // Condensation and temperature factor.
      {ormanorm_SIA, unVerOld, 1, uag_ext, evtp_roof, false, 0.10L, 0.04L},
      {ormanorm_SIA, unVerOld, 1, uag_others, evtp_floor, false, 0.17L, 0.17L},
      {ormanorm_SIA, unVerOld, 7, uag_ext, evpt_none, false, 0.13L, 0.04L},  // any other purpose as 1
      {ormanorm_SIA, unVer2014, 1, uag_ext, evtp_wall, true, 0.13L, 0.04L},
      {ormanorm_SIA, unVer2014, 2, uag_Earth, evtp_wall, false, 0.25L, 0},
      {ormanorm_SIA, unVerOld, 2, uag_ext, evtp_wall, true, 0.15L, 0.04L},
      {ormanorm_SIA, unVerOld, 2, uag_ext, evtp_floor, false, 0.35L, 0.04L},
      {ormanorm_SIA, unVerOld, 2, uag_ext, evtp_roof, false, 0.25L, 0.04L},
      {ormanorm_ISO, unVerOld, 1, uag_others, evtp_roof, true, 0.25L, 0.25L},
      {ormanorm_ISO, unVerOld, 2, uag_Earth, evtp_wall, false, 0.25L, 0},
      {ormanorm_ISO, unVer2014, 1, uag_others, evtp_floor, true, 0.17L, 0.04L},
      {ormanorm_ISO, unVer2014, 1, uag_Earth, evpt_none, false, 0.13L, 0},
      {ormanorm_ISO, unVer2014, 2, uag_ext, evpt_none, false, 0.25L, 0.04L},
  };
  for (const Case& c : cases) {
    // Starting from -1, which no row expects, makes an output that was never written fail the
    // comparison.
    long double rsi = -1, rse = -1;
    // The user flag is false, so the 9s must be ignored; if they leaked through, every row would
    // fail.
    GetSurfaceResistances(c.against, c.env, c.door, c.norm, c.version, c.purpose, rsi, rse, false, 9, 9);
    // Compared exactly: the function has to hand back the long double constants themselves. Where
    // long double is wider than double, a 0.13 without the L suffix would already differ.
    EXPECT_EQ(rsi, c.rsi) << int(c.norm) << int(c.version) << int(c.purpose) << int(c.against) << int(c.env);
    EXPECT_EQ(rse, c.rse) << int(c.norm) << int(c.version) << int(c.purpose) << int(c.against) << int(c.env);
  }
  long double rsi = 0, rse = 0;
  // With the user flag set, the two user values come back unchanged, whatever the situation. Rse
  // is 0.07 here although the rows against earth above expect 0.
  GetSurfaceResistances(uag_Earth, evtp_roof, true, ormanorm_SIA, unVerOld, 2, rsi, rse, true, 0.2L, 0.07L);
  EXPECT_EQ(rsi, 0.2L);
  EXPECT_EQ(rse, 0.07L);
}

TEST(SurfaceResistances, OptionsSummaryRoutineIsInstalled) {
  TOrmaCalcOptions o;
  o.NormForCalc = ormanorm_SIA;
  o.NormVersion = unVerOld;
  o.OwnerEnvType = evtp_floor;
  o.OwnerEnvAgainst = uag_others;
  o.IsDoor = true;  // the options' flag decides, not the argument
  long double rsi = 0, rse = 0;
  GetCalcOptionsSurfResistances(o, false, SurfPurposeTemperatureFactor, rsi, rse);
  // 0.15 is the door value. Had the argument false been used instead of o.IsDoor, the floor would
  // give 0.35 as in the table above. Rse equals Rsi because the other side is uag_others.
  EXPECT_EQ(rsi, 0.15L);
  EXPECT_EQ(rse, 0.15L);

  // The setter returns the routine that was installed before, so swapping in nullptr is how the
  // test reads it.
  const TCalcOptionsSurfResistances installed = SetCalcOptionsSurfResistances(nullptr);
  // Put back before the assertion: a failing ASSERT_NE leaves the test at once, and nullptr would
  // then stay installed for the tests that follow.
  SetCalcOptionsSurfResistances(installed);
  ASSERT_NE(installed, nullptr);
  rsi = rse = 0;
  // From here on the user's values must win over the norm, also when the call goes through the
  // installed pointer.
  o.isUserResistances = true;
  o.userRsi = 0.21L;
  o.userRse = 0.03L;
  installed(o, SurfPurposeCondensation, rsi, rse);
  EXPECT_EQ(rsi, 0.21L);
  EXPECT_EQ(rse, 0.03L);
}

TEST_F(UValue, SingleLayerWallBySituation) {
  // 0.2 m at 0.04 W/(m K): R = 5.
  const TMaterial* m = Mat(mdbGrpInsulation, 0.04L);
  struct Case {
    TOrmaAgainst against;
    TParentEnveloppeType env;
    long double rt;
  };
  const Case cases[] = {{uag_ext, evtp_wall, 0.13L + 5 + 0.04L},
                        {uag_Earth, evtp_wall, 0.13L + 5},
                        {uag_others, evtp_wall, 0.13L + 5 + 0.13L},
                        {uag_ext, evtp_roof, 0.10L + 5 + 0.04L},
                        {uag_ext, evtp_floor, 0.17L + 5 + 0.04L}};
  for (const Case& c : cases) {
    long double rsi = 0, rse = 0;
    // The resistances come from the real lookup and not from constants, so this test covers the
    // chain from situation to U-value. An exterior wall gives 0.13 + 5 + 0.04 = 5.17 and U =
    // 0.1934.
    GetSurfaceResistances(c.against, c.env, false, ormanorm_ISO, unVer2014, SurfPurposeUValue, rsi, rse,
                          false, 0, 0);
    // Built anew for each case because the calculation writes Rsi and the layer references back
    // into the sections it is given.
    TMatSections sections{S({L(m, 0.2L)})};
    TLambdaConstruction lc;
    EXPECT_TRUE(Calc(sections, lc, rsi, rse, false, c.env).isEmpty());
    EXPECT_TRUE(lc.UValid);
    EXPECT_NEAR(lc.U, 1 / c.rt, 1e-12L);
    EXPECT_NEAR(lc.TotalThickness, 0.2L, 1e-15L);
    EXPECT_EQ(sections[0].Rsi, rsi);  // written back into the sections
    EXPECT_EQ(sections[0].layers[0].LRef, 0);
  }
}

TEST_F(UValue, MultiLayerWall) {
  TMatSections sections{S({L(Mat(mdbGrpPlaster, 0.7L), 0.015L), L(Mat(mdbGrpMasonry, 0.44L), 0.175L),
                           L(Mat(mdbGrpInsulation, 0.031L), 0.16L), L(Mat(mdbGrpPlaster, 0.87L), 0.01L)})};
  TLambdaConstruction lc;
  EXPECT_TRUE(Calc(sections, lc).isEmpty());
  // Plain series sum of d/lambda plus both surface resistances: about 5.762 m2 K/W, so U is about
  // 0.1736. The insulation alone supplies 5.161 of it.
  const long double rt = 0.13L + 0.015L / 0.7L + 0.175L / 0.44L + 0.16L / 0.031L + 0.01L / 0.87L + 0.04L;
  EXPECT_NEAR(lc.U, 1 / rt, 1e-12L);
  EXPECT_NEAR(lc.ls[0].RT, rt, 1e-12L);
  EXPECT_NEAR(lc.ls[0].layers[2].RStat, 0.16L / 0.031L, 1e-12L);
  EXPECT_NEAR(lc.TotalThickness, 0.36L, 1e-12L);
}

TEST_F(UValue, UnventilatedAirLayersFollowTheStandardsTable) {
  // EN ISO 6946 table of unventilated air layers (high-emissivity surfaces), m2 K/W, 2 decimals.
  struct Row {
    long double mm, up, horizontal, down;
  };
  const Row table[] = {{5, 0.11L, 0.11L, 0.11L},   {7, 0.13L, 0.13L, 0.13L},  {10, 0.15L, 0.15L, 0.15L},
                       {15, 0.16L, 0.17L, 0.17L},  {25, 0.16L, 0.18L, 0.19L}, {50, 0.16L, 0.18L, 0.21L},
                       {100, 0.16L, 0.18L, 0.22L}, {300, 0.16L, 0.18L, 0.23L}};
  for (const Row& r : table) {
    // The table is in millimetres, the functions take metres.
    const long double d = r.mm / 1000;
    for (auto [dir, expected] :
         {std::pair{evtp_roof, r.up}, {evtp_wall, r.horizontal}, {evtp_floor, r.down}}) {
      const long double lambda = AirLayerLambda(nullptr, dir, d, 0.9L, 0);  // 0 counts as 0.9
      // The table is rounded to two decimals, so half a unit of the last place is the tightest
      // fair tolerance. At 25 mm in a wall the formula gives 0.183 against 0.18. The check after
      // it compares with the unrounded formula, where only rounding noise is allowed.
      EXPECT_NEAR(d / lambda, expected, 0.005L) << double(r.mm) << " mm, direction " << int(dir);
      EXPECT_NEAR(d / lambda, IsoAirLayerR(d, dir), 1e-12L);
    }
  }
  // A layer without thickness has conductivity 0. The case needs its own branch, because both
  // 0.025/d and the power of d used for floors are unbounded at d = 0.
  EXPECT_EQ(AirLayerLambda(nullptr, evtp_wall, 0, 0.9L, 0.9L), 0);
  EXPECT_EQ(AirLayerLambda(nullptr, evtp_floor, 0, 0.9L, 0.9L), 0);
  // No direction: radiation only.
  const long double E = 1 / (1 / 0.9L + 1 / 0.5L - 1);
  // With emissivities 0.9 and 0.5, E is 1/(1.111 + 2 - 1) = 0.474, and the 50 mm layer conducts
  // 0.05 x 0.474 x 5.15 = 0.122 W/(m K). Neither conduction nor convection is added without a
  // direction.
  EXPECT_NEAR(AirLayerLambda(nullptr, evpt_none, 0.05L, 0.9L, 0.5L), 0.05L * E * 4 * kSigma * kTm * kTm * kTm,
              1e-12L);

  // A wall with a 40 mm cavity: the table gives 0.18 between 25 and 50 mm.
  const TMaterial* brick = Mat(mdbGrpMasonry, 0.44L);
  const TMaterial* wool = Mat(mdbGrpInsulation, 0.035L);
  TMatSections sections{S({L(brick, 0.12L), L(Air(), 0.04L), L(wool, 0.1L), L(brick, 0.12L)})};
  TLambdaConstruction lc;
  EXPECT_TRUE(Calc(sections, lc).isEmpty());
  const long double rest = 0.13L + 0.12L / 0.44L + 0.1L / 0.035L + 0.12L / 0.44L + 0.04L;
  // Checked twice: loosely against the rounded table value, which does not depend on the helper,
  // then tightly against the helper's formula.
  EXPECT_NEAR(lc.U, 1 / (rest + 0.18L), 0.0005L);
  EXPECT_NEAR(lc.U, 1 / (rest + IsoAirLayerR(0.04L, evtp_wall)), 1e-12L);
  EXPECT_EQ(lc.AirLayerType, airStatic);
  // -1 stands for no ventilated layer in the section.
  EXPECT_EQ(lc.ls[0].FirstVentilatedLayer, -1);
}

TEST_F(UValue, AirLayerEmissivitiesComeFromTheNeighbours) {
  // A low-emissivity face nearly stops the radiation: E drops from 0.818 to 1/(1.111 + 20 - 1) =
  // 0.050. If the foil's value were not picked up, the equivalent conductivity would come out far
  // too high.
  const TMaterial* foil = Mat(mdbGrpWater_Proof, 0.2L, 0.05L);
  const TMaterial* wool = Mat(mdbGrpInsulation, 0.035L, 0);  // not given: 0.9
  TMatSections sections{S({L(wool, 0.1L), L(Air(), 0.03L), L(foil, 0.001L), L(wool, 0.05L)})};
  TLambdaConstruction lc;
  Calc(sections, lc);
  // Index 1 is the cavity. The expected call gets 0.9 for the wool, whose stored emissivity is 0,
  // and 0.05 for the foil on the other side.
  EXPECT_NEAR(lc.ls[0].layers[1].lambda, AirLayerLambda(nullptr, evtp_wall, 0.03L, 0.9L, 0.05L), 1e-15L);
}

TEST_F(UValue, VentilatedCavities) {
  const TMaterial* plaster = Mat(mdbGrpPlaster, 0.7L);
  const TMaterial* brick = Mat(mdbGrpMasonry, 0.44L);
  const TMaterial* wool = Mat(mdbGrpInsulation, 0.035L);
  const TMaterial* board = Mat(mdbGrpWood_Timberproducts, 0.13L);
  // The layers on the room side of the cavity count in full in both the unventilated and the
  // ventilated resistance, so they are summed once.
  const long double inner = 0.015L / 0.7L + 0.15L / 0.44L + 0.12L / 0.035L;
  // Unventilated: the cavity, the cladding and the exterior resistance count.
  const long double rtU = 0.13L + inner + IsoAirLayerR(0.03L, evtp_wall) + 0.02L / 0.13L + 0.04L;
  // Strongly ventilated: the layers from the cavity outwards are left out and Rse = Rsi.
  const long double rtV = 0.13L + inner + 0.13L;
  struct Case {
    TMatLayerAirOption option;
    long double av;  // opening area, mm2 per m
  };
  for (const Case& c : {Case{airStatic, 500}, Case{airLow750VentilExt, 750}, Case{airLow1000VentilExt, 1000},
                        Case{airLow1250VentilExt, 1250}, Case{airStrongVentilExt, 1500}}) {
    TMatSections sections{
        S({L(plaster, 0.015L), L(brick, 0.15L), L(wool, 0.12L), L(Air(), 0.03L, c.option), L(board, 0.02L)})};
    TLambdaConstruction lc;
    EXPECT_TRUE(Calc(sections, lc).isEmpty());
    // Linear mix of the two resistances, not of the U-values, by opening area from 500 to 1500
    // mm2. For 750 it is 0.75 x 4.298 + 0.25 x 4.051 = 4.236. At 500 only rtU is left and at 1500
    // only rtV, so one formula serves the five options.
    const long double rt = (1500 - c.av) / 1000 * rtU + (c.av - 500) / 1000 * rtV;
    EXPECT_NEAR(lc.U, 1 / rt, 1e-12L) << int(c.option);
    EXPECT_NEAR(lc.ls[0].RTStat, rtU, 1e-12L);
    // A static cavity has no ventilated variant, so RTVent repeats the static resistance instead
    // of staying 0.
    EXPECT_NEAR(lc.ls[0].RTVent, c.option == airStatic ? rtU : rtV, 1e-12L);
    EXPECT_EQ(lc.ls[0].FirstVentilatedLayer, c.option == airStatic ? -1 : 3);
    EXPECT_EQ(lc.AirLayerType, c.option);
    if (c.option != airStatic) {
      // Depth of the cavity's inner face: 0.015 + 0.15 + 0.12 m. It is checked only where a
      // ventilated layer exists.
      EXPECT_NEAR(lc.MinOffsetOfFirstVentilatedLayer, 0.285L, 1e-12L);
    }
  }

  // With the user's resistances a ventilated cavity keeps the user's exterior resistance.
  TMatSections sections{S({L(plaster, 0.015L), L(brick, 0.15L), L(wool, 0.12L),
                           L(Air(), 0.03L, airStrongVentilExt), L(board, 0.02L)})};
  TLambdaConstruction lc;
  // Unlike the loop above, Rse is not replaced by Rsi here: the total is 0.2 + inner + 0.05, still
  // without the cavity and the board.
  Calc(sections, lc, 0.2L, 0.05L, true);
  EXPECT_NEAR(lc.U, 1 / (0.2L + inner + 0.05L), 1e-12L);
}

TEST_F(UValue, TimberFrameWallBetweenUpperAndLowerLimits) {
  const TMaterial* gypsum = Mat(mdbGrpDrywall, 0.25L);
  const TMaterial* wool = Mat(mdbGrpInsulation, 0.035L);
  const TMaterial* timber = Mat(mdbGrpWood_Timberproducts, 0.13L);
  const TMaterial* fibre = Mat(mdbGrpInsulation, 0.048L);
  const TMaterial* render = Mat(mdbGrpPlaster, 0.7L);
  // The sections carry 85 and 15, the formulas need shares. The calculation divides by the sum,
  // which is why TotalArea is expected to be 100.
  const long double fa = 0.85L, fb = 0.15L;
  // The insulation of the bays is given as two layers; the studs as one: the lower limit must slice them.
  TMatSections sections{
      S({L(gypsum, 0.0125L), L(wool, 0.08L), L(wool, 0.06L), L(fibre, 0.06L), L(render, 0.01L)}, 85),
      S({L(gypsum, 0.0125L), L(timber, 0.14L), L(fibre, 0.06L), L(render, 0.01L)}, 15)};
  TLambdaConstruction lc;
  EXPECT_TRUE(Calc(sections, lc).isEmpty());

  // Both surface resistances and the layers that run through bays and studs alike, about 1.484 m2
  // K/W.
  const long double common = 0.13L + 0.0125L / 0.25L + 0.06L / 0.048L + 0.01L / 0.7L + 0.04L;
  const long double rta = common + 0.14L / 0.035L;
  const long double rtb = common + 0.14L / 0.13L;
  // Upper limit: each section is a separate heat path from air to air, and the paths are in
  // parallel. 5.484 and 2.561 give 4.683.
  const long double upper = 1 / (fa / rta + fb / rtb);
  // Lower limit: conductivities are averaged by area within each slice and the slices are then in
  // series. The framed depth has 0.85 x 0.035 + 0.15 x 0.13 = 0.04925 W/(m K), so the total is
  // 4.327.
  const long double lower = common + 0.14L / (fa * 0.035L + fb * 0.13L);
  EXPECT_NEAR(lc.R1, upper, 1e-12L);
  EXPECT_NEAR(lc.R2, lower, 1e-12L);
  EXPECT_NEAR(lc.U, 2 / (upper + lower), 1e-12L);
  EXPECT_NEAR(lc.TotalArea, 100, 1e-12L);
  // The layer boundaries of both sections cut the depth together. The stud is split where the two
  // wool layers meet, so it takes part in two of the five slices.
  EXPECT_EQ(lc.eqSect.size(), 5u);
  EXPECT_EQ(sections[1].ref, 1);

  // Identical layers in two sections give the U-value of one section.
  const TMaterial* brick = Mat(mdbGrpMasonry, 0.44L);
  TMatSections one{S({L(brick, 0.2L), L(Air(), 0.03L), L(wool, 0.1L), L(render, 0.01L)})};
  // When the sections are equal, the upper and the lower limit both reduce to the resistance of
  // one section, so the split must not change U. The cavity makes sure that air layers pass
  // through the slicing unchanged too.
  TMatSections two{one[0], one[0]};
  two[0].relativeProportion = 0.8L;
  two[1].relativeProportion = 0.2L;
  TLambdaConstruction a, b;
  Calc(one, a);
  Calc(two, b);
  EXPECT_NEAR(a.U, b.U, 1e-12L);
}

TEST_F(UValue, SectionStartingDeeperKeepsItsResistanceInTheLowerLimit) {
  // The second section's interior air is dropped, so its timber starts 0.02 m deep; in the lower limit it
  // is stretched over the full 0.2 m with its own resistance.
  const TMaterial* wool = Mat(mdbGrpInsulation, 0.04L);
  const TMaterial* timber = Mat(mdbGrpWood_Timberproducts, 0.13L);
  TMatSections sections{S({L(wool, 0.2L)}, 0.5L), S({L(Air(), 0.02L), L(timber, 0.18L)}, 0.5L)};
  TLambdaConstruction lc;
  // Dropping air at a border is only reported. The U-value is still computed from the layers that
  // remain.
  EXPECT_EQ(Calc(sections, lc), TNormalizeMatWarnings({wnmatBorderInAir}));
  const long double rta = 0.13L + 0.2L / 0.04L + 0.04L;
  const long double rtb = 0.13L + 0.18L / 0.13L + 0.04L;
  const long double upper = 1 / (0.5L / rta + 0.5L / rtb);
  // Stretching keeps d/lambda: 0.13 x 0.2/0.18 = 0.1444 over 0.2 m is still 1.385 m2 K/W. The
  // slice averages to 0.0922 W/(m K), which gives a lower limit of about 2.339.
  const long double lower = 0.13L + 0.2L / (0.5L * 0.04L + 0.5L * 0.13L * 0.2L / 0.18L) + 0.04L;
  EXPECT_NEAR(lc.R1, upper, 1e-12L);
  EXPECT_NEAR(lc.R2, lower, 1e-12L);
  EXPECT_NEAR(lc.ls[1].offset, 0.02L, 1e-15L);
  EXPECT_NEAR(lc.TotalThickness, 0.2L, 1e-15L);
}

TEST_F(UValue, StronglyVentilatedLowerLimitStopsAtTheCavity) {
  // The first section has no cavity; the second's strongly ventilated cavity starts 0.3 m deep, which
  // bounds the lower limit in both sections.
  const TMaterial* brick = Mat(mdbGrpMasonry, 0.5L);
  const TMaterial* wool = Mat(mdbGrpInsulation, 0.04L);
  const TMaterial* board = Mat(mdbGrpWood_Timberproducts, 0.13L);
  TMatSections sections{
      S({L(brick, 0.2L), L(wool, 0.14L)}, 0.5L),
      S({L(brick, 0.2L), L(wool, 0.1L), L(Air(), 0.02L, airStrongVentilExt), L(board, 0.02L)}, 0.5L)};
  TLambdaConstruction lc;
  Calc(sections, lc);
  EXPECT_EQ(lc.AirLayerType, airStrongVentilExt);
  EXPECT_NEAR(lc.MinOffsetOfFirstVentilatedLayer, 0.3L, 1e-12L);
  // The upper limit takes this section whole, with its 0.14 m of wool and Rse 0.04. Only the lower
  // limit is cut at 0.3 m, where the last 0.04 m of this wool no longer counts.
  const long double rta = 0.13L + 0.2L / 0.5L + 0.14L / 0.04L + 0.04L;
  const long double rtb = 0.13L + 0.2L / 0.5L + 0.1L / 0.04L + 0.13L;
  const long double upper = 1 / (0.5L / rta + 0.5L / rtb);
  // The exterior resistances differ, 0.04 without a cavity and 0.13 behind one, so they are
  // combined as parallel paths by area: 1/(12.5 + 3.846) = 0.0612.
  const long double eqRse = 1 / (0.5L / 0.04L + 0.5L / 0.13L);
  const long double lower = 0.13L + 0.2L / 0.5L + 0.1L / 0.04L + eqRse;
  EXPECT_NEAR(lc.R1, upper, 1e-12L);
  EXPECT_NEAR(lc.R2, lower, 1e-12L);
  EXPECT_NEAR(lc.U, 2 / (upper + lower), 1e-12L);
}

TEST_F(UValue, SlightlyVentilatedLowerLimitMixesBothRuns) {
  const TMaterial* brick = Mat(mdbGrpMasonry, 0.5L);
  const TMaterial* wool = Mat(mdbGrpInsulation, 0.04L);
  const TMaterial* timber = Mat(mdbGrpWood_Timberproducts, 0.13L);
  const TMaterial* board = Mat(mdbGrpWood_Timberproducts, 0.13L);
  const TMaterial* air = Air();
  auto section = [&](const TMaterial* m, long double p) {
    // Both sections hold the same cavity at the same depth, so the ventilated run ends at 0.3 m
    // for both.
    return S({L(brick, 0.2L), L(m, 0.1L), L(air, 0.02L, airLow1000VentilExt), L(board, 0.02L)}, p);
  };
  TMatSections sections{section(wool, 0.7L), section(timber, 0.3L)};
  TLambdaConstruction lc;
  Calc(sections, lc);
  const long double ra = IsoAirLayerR(0.02L, evtp_wall);
  // Static lower limit over every layer; ventilated one down to the cavity; exterior resistance mixed.
  const long double rse = 0.5L * 0.04L + 0.5L * 0.13L;
  const long double middle = 0.1L / (0.7L * 0.04L + 0.3L * 0.13L);
  const long double lowerStat = 0.13L + 0.4L + middle + ra + 0.02L / 0.13L + rse;
  const long double lowerVent = 0.13L + 0.4L + middle + rse;
  EXPECT_NEAR(lc.R2Stat, lowerStat, 1e-12L);
  EXPECT_NEAR(lc.R2Vent, lowerVent, 1e-12L);
  // An opening of 1000 mm2 lies halfway between 500 and 1500, hence the equal weights: 2.444 and
  // 2.108 give 2.276. The same mixed exterior resistance is used in both runs.
  EXPECT_NEAR(lc.R2, 0.5L * lowerStat + 0.5L * lowerVent, 1e-12L);
  EXPECT_NEAR(lc.eqRse, rse, 1e-12L);
  EXPECT_TRUE(lc.eqSectVent.empty());
}

TEST_F(UValue, InvertedRoof) {
  const TMaterial* concrete = Mat(mdbGrpConcrete, 2.0L);
  const TMaterial* membrane = Mat(mdbGrpWater_Proof, 0.2L);
  const TMaterial* xps = Mat(mdbGrpInsulation, 0.035L);
  const TMaterial* gravel = Mat(mdbGrpOthers, 2.0L);
  const long double rt = 0.10L + 0.2L / 2 + 0.005L / 0.2L + 0.12L / 0.035L + 0.05L / 2 + 0.04L;
  // Square of the part the insulation has in the total: (3.429/3.719)^2 = 0.850.
  const long double share = std::pow((0.12L / 0.035L) / rt, 2);
  struct Case {
    TParentEnveloppeType env;
    bool membraneInside;
    bool calcFx;
    long double du;  // Delta U_r = p f x (R_1/R_T)^2
  };
  const Case cases[] = {{evtp_roof, true, false, 2.5L * 0.04L * share},
                        {evtp_roof, true, true, 2.5L * 0.5L * 0.06L * share},
                        {evtp_wall, true, false, 0},    // only roofs
                        {evtp_roof, false, false, 0}};  // the membrane must lie below the insulation
  for (const Case& c : cases) {
    TMatLayer insulation = L(xps, 0.12L);
    // With calcFx false the last two values are ignored and 0.04 stands in for their product; with
    // true the product is 0.5 x 0.06 = 0.03. The corrections are then 0.0850 and 0.0638 W/(m2 K).
    insulation.InvertedRoof = {true, 2.5L, c.calcFx, 0.5L, 0.06L};
    TMatSection s = c.membraneInside
                        ? S({L(concrete, 0.2L), L(membrane, 0.005L), insulation, L(gravel, 0.05L)})
                        : S({L(concrete, 0.2L), insulation, L(membrane, 0.005L), L(gravel, 0.05L)});
    TMatSections sections{s};
    TLambdaConstruction lc;
    // The heat-flow argument stays a roof in each case, so rt holds for the wall case too. Only
    // the last type argument changes, and it decides whether the correction applies.
    CalcLambdaConstruction(sections, false, evtp_roof, 0.10L, 0.04L, c.env, lc);
    EXPECT_NEAR(lc.ls[0].dUinvertedRoof, c.du, 1e-12L);
    EXPECT_NEAR(lc.U, 1 / rt + c.du, 1e-12L);
  }
}

TEST_F(UValue, AirVoidsAndFasteners) {
  // Two layers of R = 2 between zero surface resistances: R/R_T = 0.5.
  const TMaterial* wool = Mat(mdbGrpInsulation, 0.04L);
  const TMaterial* board = Mat(mdbGrpDrywall, 0.04L);
  struct Case {
    const char* name;
    TMatLayerAirVoidsLevel voids;
    TMatLayerMechFastener fastener;
    long double dUg, dUf;
  };
  TMatLayerMechFastener chi;
  chi.MeFaType = mfChi;
  // chi x number = 0.004 x 5 = 0.02, and psi x length = 0.01 x 2 = 0.02. These two are added as
  // they are, without the squared share.
  chi.MeFaChi = 0.004L;
  chi.MeFaNumPerM2 = 5;
  TMatLayerMechFastener psi;
  psi.MeFaType = mfPSI;
  psi.MeFaPsi = 0.01L;
  psi.meFaPsiLength = 2;
  TMatLayerMechFastener through;  // steel anchors of 4 mm through the whole layer
  through.MeFaType = mfCalc;
  through.MeFaLambda = 50;
  // Cross-section of a 4 mm anchor in m2: pi x 0.002^2.
  through.MeFaArea = 1.2566e-5L;
  through.MeFaNumPerM2 = 6;
  through.MeFaTotalypenetrate = true;
  TMatLayerMechFastener recessed = through;  // 0.05 m of the 0.08 m layer
  recessed.MeFaTotalypenetrate = false;
  recessed.MeFad1 = 0.05L;
  // Conductance of the anchors per m2 across the 0.08 m layer, 0.0471 W/(m2 K). The recessed case
  // scales it by 0.05/0.08 and uses only the penetrated resistance, 0.05/0.04 = 1.25 of 4, in the
  // squared share, giving about 0.0023.
  const long double anchor = 50 * 1.2566e-5L * 6 / 0.08L;
  const Case cases[] = {
      {"level 1", airVo_noCirculation, {}, 0.01L * 0.25L, 0},
      {"level 2", airVo_Circulation, {}, 0.01L, 0},
      {"chi", airVo_none, chi, 0, 0.02L},
      {"psi", airVo_none, psi, 0, 0.02L},
      {"through", airVo_none, through, 0, 0.8L * anchor * 0.25L},
      {"recessed", airVo_none, recessed, 0, 0.8L * 0.05L / 0.08L * anchor * std::pow(0.05L / 0.04L / 4, 2)},
      {"both", airVo_Circulation, chi, 0.01L, 0.02L},
  };
  for (const Case& c : cases) {
    TMatLayer layer = L(wool, 0.08L);
    layer.AirVoidsLevel = c.voids;
    layer.MechFastener = c.fastener;
    TMatSections sections{S({L(board, 0.08L), layer})};
    TLambdaConstruction lc;
    // Zero surface resistances are accepted as the user's own, which keeps the total at exactly
    // the two layers.
    Calc(sections, lc, 0, 0, true);
    const TLambdaSection& s = lc.ls[0];
    EXPECT_NEAR(s.dUAirVoids, c.dUg, 1e-12L) << c.name;
    EXPECT_NEAR(s.dUmechFastner, c.dUf, 1e-12L) << c.name;
    EXPECT_NEAR(lc.U, 0.25L + c.dUg + c.dUf, 1e-12L) << c.name;
    // RTCorr is the resistance lost to the corrections. In the case "both" it is 4 - 1/0.28 =
    // 0.429.
    EXPECT_NEAR(s.RTCorr, 4 - 1 / (0.25L + c.dUg + c.dUf), 1e-12L) << c.name;
    // The correction is spread into the layer: the layers add up to the corrected resistance.
    EXPECT_NEAR(0.08L / s.layers[0].lambda + 0.08L / s.layers[1].lambda, s.RT, 1e-12L) << c.name;
    // lambda now holds the corrected conductivity; lambda0 keeps the material's own.
    EXPECT_DOUBLE_EQ(s.layers[1].lambda0, 0.04);
  }
}

TEST_F(UValue, CorrectionLargerThanTheLayerGivesTheCappedConductivity) {
  // chi x n = 100 W/(m2 K) on a layer of R = 2: the layer's share of the drop exceeds its resistance.
  TMatLayer layer = L(Mat(mdbGrpInsulation, 0.04L), 0.08L);
  layer.MechFastener.MeFaType = mfChi;
  layer.MechFastener.MeFaChi = 10;
  layer.MechFastener.MeFaNumPerM2 = 10;
  TMatSections sections{S({L(Mat(mdbGrpDrywall, 0.04L), 0.08L), layer})};
  TLambdaConstruction lc;
  Calc(sections, lc, 0, 0, true);
  // U still carries the whole correction. The looser tolerance allows for the larger magnitude.
  EXPECT_NEAR(lc.U, 0.25L + 100, 1e-9L);
  // The drop is 4 - 1/100.25, about 3.99, while the layer has only 2 to give, so its conductivity
  // is set to the cap of 1000 instead of turning negative. The layers then add up to about 2 and
  // no longer to 1/U, unlike in AirVoidsAndFasteners.
  EXPECT_EQ(lc.ls[0].layers[1].lambda, 1000);
  EXPECT_DOUBLE_EQ(lc.ls[0].layers[0].lambda, 0.04);
}

TEST(MechFasteners, Validity) {
  auto make = [](TMechFastType type, long double chi, long double psi, long double len, long double lambda,
                 long double n, long double area, long double d1, bool through) {
    TMatLayerMechFastener f;
    f.MeFaType = type;
    f.MeFaChi = chi;
    f.MeFaPsi = psi;
    f.meFaPsiLength = len;
    f.MeFaLambda = lambda;
    f.MeFaNumPerM2 = n;
    f.MeFaArea = area;
    f.MeFad1 = d1;
    f.MeFaTotalypenetrate = through;
    return f;
  };
  struct Case {
    TMatLayerMechFastener f;
    bool valid;
  };
  // Each type needs its own set of values: chi a number per m2, psi a length, and the calculated
  // type a conductive enough metal, an area and either a depth or full penetration. A zero depth
  // is accepted only with full penetration. An unknown type is refused even with every value
  // filled in.
  const Case cases[] = {
      {make(mfChi, 0.01L, 0, 0, 0, 4, 0, 0, false), true},
      {make(mfChi, 0.01L, 0, 0, 0, 0, 0, 0, false), false},
      {make(mfPSI, 0, 0.01L, 2, 0, 0, 0, 0, false), true},
      {make(mfPSI, 0, 0.01L, 0, 0, 0, 0, 0, false), false},
      {make(mfCalc, 0, 0, 0, 50, 4, 1e-5L, 0.05L, false), true},
      {make(mfCalc, 0, 0, 0, 50, 4, 1e-5L, 0, true), true},
      {make(mfCalc, 0, 0, 0, 50, 4, 1e-5L, 0, false), false},
      {make(mfCalc, 0, 0, 0, 0.5L, 4, 1e-5L, 0.05L, false), false},  // plastic: below 1 W/(m K)
      {make(mfCalc, 0, 0, 0, 50, 4, 0, 0.05L, false), false},
      {make(TMechFastType(7), 1, 1, 1, 50, 4, 1, 1, true), false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(IsMechFastenerValid(cases[i].f), cases[i].valid) << i;
}

TEST(MechFixings, MassOfOneFixing) {
  TMatLayerMechFixLCA f;
  f.meFixIsMass = true;
  f.meFixMass = 0.012L;
  // A given mass is returned as it is; the length and area arguments play no part.
  EXPECT_DOUBLE_EQ(CalcMechFixMass(f, 0.1, 1e-5), 0.012);
  f.meFixIsMass = false;
  f.meFixL2 = 0.05L;
  f.meFixIsDensity = true;
  f.meFixDensity = 7850;
  // The fixing is longer than the length passed in by meFixL2: (0.1 + 0.05) m x 1e-5 m2 x 7850
  // kg/m3 = 0.0118 kg.
  EXPECT_NEAR(CalcMechFixMass(f, 0.1, 1e-5), 0.15 * 1e-5 * 7850, 1e-12);
  f.meFixIsDensity = false;
  f.meFixKBOB = "not a GUID";
  // Without a density of its own the fixing depends on the identifier. One that cannot be resolved
  // gives a mass of 0.
  EXPECT_EQ(CalcMechFixMass(f, 0.1, 1e-5), 0);
}

TEST_F(UValue, NormalisationDropsBorderAirAndCutsAtHeating) {
  const TMaterial* screed = Mat(mdbGrpConcrete, 1.4L);
  const TMaterial* wool = Mat(mdbGrpInsulation, 0.035L);
  const TMaterial* slab = Mat(mdbGrpConcrete, 2.3L);
  const TMaterial* tile = Mat(mdbGrpOthers, 1.0L, 0.9L, 0.012L);  // fixed thickness
  const TMaterial* air = Air();

  // Air on both borders: dropped; the interior one moves the offset.
  TMatSection s = S({L(air, 0.02L), L(wool, 0.1L), L(slab, 0.2L), L(air, 0.03L)});
  TMatSection n;
  TNormalizeMatWarnings w = NormalizeMatSection(s, n, true);
  EXPECT_EQ(w, TNormalizeMatWarnings({wnmatBorderInAir}));
  ASSERT_EQ(n.layers.size(), 2u);
  EXPECT_NEAR(n.offset, 0.02L, 1e-15L);
  // LRef links the two lists both ways: in the normalised section it is the index of the source
  // layer, in the source it is the index of the normalised layer, or -1 for a layer that was
  // dropped.
  EXPECT_EQ(n.layers[0].LRef, 1);
  EXPECT_EQ(s.layers[0].LRef, -1);
  EXPECT_EQ(s.layers[1].LRef, 0);
  EXPECT_EQ(s.layers[3].LRef, -1);

  // Heating screed: the layers up to it go, and the interior resistance with them.
  TMatLayer heated = L(screed, 0.06L);
  heated.OtherOptions.include(layOptIntegratedHeating);
  TMatLayer notCounted = L(wool, 0.01L);
  notCounted.OtherOptions.include(layOptNotInUValue);
  TMatSections sections{S({L(tile, 0.5L), heated, L(wool, 0.1L), notCounted, L(slab, 0.2L)})};
  w = NormalizeMatSection(sections[0], n, true);
  EXPECT_TRUE(w.contains(wnmatLayerWithIntegratedHeating));
  // The wool and the slab remain. The tile and the screed are cut off, and the layer marked
  // layOptNotInUValue is left out as well.
  ASSERT_EQ(n.layers.size(), 2u);
  // The tile adds its fixed 0.012 m to the offset, not the 0.5 m given for the layer.
  EXPECT_NEAR(n.offset, 0.012L + 0.06L, 1e-15L);
  TLambdaConstruction lc;
  w = CalcLambdaConstruction(sections, false, evtp_floor, 0.17L, 0, evtp_floor, lc);
  EXPECT_TRUE(w.isEmpty());  // the cut is not reported
  EXPECT_NEAR(lc.U, 1 / (0.1L / 0.035L + 0.2L / 2.3L), 1e-12L);
  // The 0.17 passed in is discarded, because heat enters at the heated layer and not through the
  // room surface.
  EXPECT_EQ(lc.ls[0].RSi, 0);
  // With the user's resistances nothing is cut; the tile counts with its fixed thickness.
  w = CalcLambdaConstruction(sections, true, evtp_floor, 0.17L, 0, evtp_floor, lc);
  EXPECT_NEAR(lc.U, 1 / (0.17L + 0.012L + 0.06L / 1.4L + 0.1L / 0.035L + 0.2L / 2.3L), 1e-12L);
  // The layOptNotInUValue layer is left out in this run too, since that does not depend on the
  // heating cut. The slab therefore moves from index 4 to 3, and ref leads back to 4.
  EXPECT_EQ(sections[0].layers[3].LRef, -1);
  EXPECT_EQ(sections[0].layers[4].LRef, 3);
  EXPECT_EQ(lc.ls[0].layers[3].ref, 4);
}

TEST_F(UValue, FailuresAreReportedNotComputed) {
  const TMaterial* wool = Mat(mdbGrpInsulation, 0.035L);
  const TMaterial* nothing = Mat(mdbGrpOthers, 0);
  const TMaterial* board = Mat(mdbGrpOthers, 0.2L);
  struct Case {
    const char* name;
    TMatSections sections;
    TNormalizeMatWarnings warnings;
  };
  const Case cases[] = {
      {"no thickness", {S({L(wool, 0)})}, {wnmatEmptySec, wnmatThickNegOrNul}},
      {"air only", {S({L(Air(), 0.05L)})}, {wnmatEmptySec, wnmatBorderInAir}},
      {"no conductivity", {S({L(wool, 0.1L), L(nothing, 0.05L)})}, {wnmatLayerWithNullLambda}},
      {"no material",
       {S({L(wool, 0.1L), L(nullptr, 0.05L)})},
       {wnmatLayerWithNullLambda, wnmatLayerWithNullMu}},
      {"no proportion", {S({L(wool, 0.1L)}, 0)}, {wnmatPropotionNegOrNul, wnmatNoSections}},
      // Emissivities typed as percentages: of the air layer itself, of a face of it.
      {"air layer's emissivity 90",
       {S({L(wool, 0.1L), L(Mat(mdbGrpAir, 0.025L, 90), 0.05L), L(board, 0.02L)})},
       {wnmatEmissivityOutOfRange}},
      {"facing emissivity 90",
       {S({L(wool, 0.1L), L(Air(), 0.05L), L(Mat(mdbGrpOthers, 0.2L, 90), 0.02L)})},
       {wnmatEmissivityOutOfRange}},
      {"facing emissivity -0.5",
       {S({L(Mat(mdbGrpOthers, 0.2L, -0.5L), 0.02L), L(Air(), 0.05L), L(board, 0.02L)})},
       {wnmatEmissivityOutOfRange}},
      {"no sections", {}, {wnmatNoSections}},
  };
  for (const Case& c : cases) {
    // The cases are const and the calculation writes into its sections, so it works on a copy.
    TMatSections sections = c.sections;
    TLambdaConstruction lc;
    lc.U = 7;  // a stale value must not survive
    EXPECT_EQ(Calc(sections, lc), c.warnings) << c.name;
    EXPECT_FALSE(lc.UValid) << c.name;
    EXPECT_EQ(lc.U, 0) << c.name;
  }
  // An emissivity that no air layer sees does not matter; 0 and 1 are emissivities.
  for (const long double e : {0.0L, 1.0L, 90.0L}) {
    TMatSections plain{S({L(wool, 0.1L), L(Mat(mdbGrpOthers, 0.2L, e), 0.02L)})};
    TLambdaConstruction lc;
    EXPECT_EQ(Calc(plain, lc), TNormalizeMatWarnings()) << double(e);
    EXPECT_TRUE(lc.UValid) << double(e);
    // 90 is a fault only when a cavity faces the layer, which the table above already covers, so
    // the part with air is skipped for it.
    if (e > 1) continue;
    TMatSections withAir{S({L(wool, 0.1L), L(Air(), 0.05L), L(Mat(mdbGrpOthers, 0.2L, e), 0.02L)})};
    EXPECT_EQ(Calc(withAir, lc), TNormalizeMatWarnings()) << double(e);
    EXPECT_TRUE(lc.UValid) << double(e);
  }
  // A section without proportion takes no part, and its warning is still given.
  TMatSections sections{S({L(wool, 0.1L)}), S({L(Mat(mdbGrpMasonry, 0.44L), 0.3L)}, -1)};
  TLambdaConstruction lc;
  EXPECT_EQ(Calc(sections, lc), TNormalizeMatWarnings({wnmatPropotionNegOrNul}));
  // The masonry section would change U if its share of -1 entered the sum. The expected value is
  // that of the wool section alone.
  EXPECT_NEAR(lc.U, 1 / (0.13L + 0.1L / 0.035L + 0.04L), 1e-12L);
  EXPECT_TRUE(lc.UValid);
  EXPECT_EQ(sections[1].layers[0].LRef, -1);
  // Surface resistances and layers that give no resistance at all.
  sections = {S({L(wool, 0.1L)})};
  // -5 + 2.857 + 0 leaves a negative total resistance, from which no U-value may be derived.
  Calc(sections, lc, -5, 0, true);
  EXPECT_FALSE(lc.UValid);
}

TEST_F(UValue, ResultRecordIsReusable) {
  const TMaterial* wool = Mat(mdbGrpInsulation, 0.035L);
  const TMaterial* timber = Mat(mdbGrpWood_Timberproducts, 0.13L);
  TMatSections two{S({L(wool, 0.1L)}, 0.9L), S({L(timber, 0.1L)}, 0.1L)};
  TMatSections one{S({L(wool, 0.2L)})};
  TLambdaConstruction lc;
  // The order matters: two sections fill the equivalent slices and R2 first, so the second call
  // has something to clear. A single section has no lower limit, hence R2 = 0 and an empty eqSect.
  Calc(two, lc);
  Calc(one, lc);
  EXPECT_EQ(lc.ls.size(), 1u);
  EXPECT_TRUE(lc.eqSect.empty());
  EXPECT_EQ(lc.R2, 0);
  EXPECT_NEAR(lc.U, 1 / (0.13L + 0.2L / 0.035L + 0.04L), 1e-12L);
}
