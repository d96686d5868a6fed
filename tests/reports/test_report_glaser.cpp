// The condensation part of a construction section in the report: table rows and verdicts against the
// physics library's own Glaser check of the same section.

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>

#include "../physics/PhysicsTestSupport.h"
#include "uMeteos.h"
#include "uReportGlaser.h"

namespace {

using Months = std::array<double, 12>;
// Outside temperatures for the twelve months, warmest at index 6. The constant 12 of kMild is the
// one series here that is expected to give no condensate in the first test.
const Months kMild = {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12};
const Months kTemperate = {-5, -3, 4, 10, 13, 17, 19, 18, 14, 10, 3, -2};
const Months kCold = {-3, -2, 1, 4, 8, 12, 14, 13, 9, 5, 1, -2};

// gtest builds a new fixture for each test, so materials and station are not shared between tests.
// The sections hold pointers to materials obtained through store, and the options hold the address
// of meteo, so neither may be used after the test body.
struct ReportGlaser : ::testing::Test {
  physicstest::MaterialStore store{"RG"};
  TMeteo meteo;
  // The month callback gives "M" and the number, so the "(M5)" expected in the drying verdict
  // stands for month 5 and depends on no language.
  TReportGlaserTexts texts{{}, {}, [](int m) { return QStringLiteral("M%1").arg(m); }};

  // muMin and muMax get the same value, so a calculation finds one vapour resistance whichever of
  // the two it takes. A mu of 0 is passed on purpose in the last test.
  const TMaterial* Mat(long double lambda, long double mu, TMaterialsDBGroupKind group, long double density) {
    TMaterialValues v;
    v.groupKind = group;
    v.conductivity = lambda;
    v.emissivity = 0.9L;
    v.muMin = v.muMax = mu;
    v.density = density;
    v.thermCapa = 0.3L;
    return store.Add(v);
  }
  // These options meet both conditions that the last test takes away one at a time: a station and
  // the condensation switch.
  TOrmaCalcOptions Climate(const Months& te) {
    TOrmaCalcOptions o = physicstest::IsoWallClimate(20, 0.5, te, 0.8);
    o.meteo = &meteo;
    o.EnableCondensationCalc = true;
    return o;
  }
};

// Each section is calculated twice, once directly by TConstruction and once inside
// BuildReportGlaser, and the report model is compared with the direct result. Only verdict texts
// and row counts are written out by hand.
TEST_F(ReportGlaser, TableAndVerdictFollowThePhysicsLibrary) {
  struct Case {
    const char* name;
    const Months* te;
    long double mu1, mu2;
    TMaterialsDBGroupKind outer;
    long double outerDensity;
    // A null verdict leaves the text unchecked; the wood case has its wording tested in
    // WoodLayerOverTheLimitIsListed.
    const char* verdict;
    // Inside and outside always take one row each; the third expected row is the interface where
    // condensate forms.
    size_t rows;
  };
  const Case cases[] = {
      {"mild climate", &kMild, 1, 2000, mdbGrpOthers, 1000, "La section est exempt de condensation", 2},
      {"drying", &kTemperate, 50, 200, mdbGrpOthers, 1000,
       "La section a de la condensation qui seche une fois par ans (M5)\r\n\r\n"
       "La quantité d'eau condensée accumulée pendant la période de condensation\r\n"
       "- ne dépasse pas les 3% de la masse des couches de bois et matériaux ligneux.\r\n"
       "- ne dépasse pas les 1% du volume des couches de matériaux isolants.",
       3},
      {"accumulating", &kCold, 1, 2000, mdbGrpOthers, 1000,
       "La section a de la condensation qui ne seche pas", 3},
      // A light wood board outside: the moisture at its inner face exceeds 3 % of its 0.01 m × 5 kg/m³.
      {"drying behind light wood", &kTemperate, 50, 200, mdbGrpWood_Timberproducts, 5, nullptr, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Layers run from inside to outside. Mu times thickness gives the equivalent air layer: 50 ×
    // 0.1 = 5 m and 200 × 0.01 = 2 m in the drying case, but 1 × 0.1 = 0.1 m and 2000 × 0.01 = 20
    // m where the outer layer holds the vapour back.
    const TMatSection section =
        physicstest::S({physicstest::L(Mat(0.04L, c.mu1, mdbGrpInsulation, 30), 0.1L),
                        physicstest::L(Mat(0.2L, c.mu2, c.outer, c.outerDensity), 0.01L)});
    const TOrmaCalcOptions opts = Climate(*c.te);
    TConstruction construction(nullptr, {section});
    TGlaserProblems problems;
    const TGlaserSection ref = construction.CalcGlaserSection(opts, 0, problems);

    TMatModelSectionGlaser g;
    ASSERT_TRUE(BuildReportGlaser(section, opts, texts, g));
    EXPECT_EQ(g.GlaserSection.risk, ref.risk);
    // 0 in the physics result is no month number, so the report model is expected to carry 1 in
    // its place; other values pass unchanged.
    EXPECT_EQ(g.GlaserFirstMonth, ref.FirstMonth == 0 ? 1 : ref.FirstMonth);
    EXPECT_DOUBLE_EQ(g.AirThickEq, ref.TotalAirThickEq);
    if (c.verdict) {
      EXPECT_EQ(g.GlaserInfo, QString::fromUtf8(c.verdict));
    }
    // The hint is filled for glarisk_ok and empty for the other risks.
    EXPECT_EQ(g.GlaserHint.isEmpty(), ref.risk != glarisk_ok);
    ASSERT_EQ(g.GlaserTable.size(), c.rows);
    EXPECT_EQ(g.GlaserTable[0].display, "Intérieur");
    EXPECT_EQ(g.GlaserTable[0].subInfo1.Months[0], QLocale().toString(ref.months[1].TInt, 'g', 3));
    // Report months count from 0 and physics months from 1, so index 6 belongs to month 7.
    // Humidity is a ratio in the physics result and a percentage in the table: 0.8 is written as
    // 80.
    EXPECT_EQ(g.GlaserTable[1].subInfo2.Months[6], QLocale().toString(ref.months[7].HRExt * 100, 'g', 3));
    if (c.rows < 3) continue;
    const TMatModelGlaser& row = g.GlaserTable[2];
    EXPECT_EQ(row.display, "Interface 1 - 2");
    double gcP = 0;
    for (int m = 1; m <= 12; ++m) {
      const TGlaserLayerResult& r = ref.layers[0].months[size_t(m)];
      // The table shows whole thousandths of the physics value: 0.0126 becomes "13", while 0.0004
      // rounds to 0 and must give an empty cell, not "0".
      const long ma = std::lround(r.InterMa * 1000);
      EXPECT_EQ(row.subInfo2.Months[size_t(m - 1)], ma ? QString::number(ma) : QString()) << m;
      // Only months with a positive amount count, so the total is what condenses over the year,
      // not the balance after drying.
      if (r.InterGc > 0) gcP += r.InterGc;
    }
    EXPECT_DOUBLE_EQ(row.TotalGcP, gcP);
    EXPECT_GT(row.TotalGcP, 0);
  }
}

// The printed check is the one the program shows: a wall ventilated behind its cladding, with and without
// surface resistances set by the user, under both norms.
TEST_F(ReportGlaser, SameCheckAsOnScreen) {
  // The cavity lies between the board and the wood cladding, third from inside, and its air option
  // marks it as strongly ventilated to the outside.
  TMatLayer cavity = physicstest::L(Mat(0.025L, 1, mdbGrpAir, 1.2L), 0.04L);
  cavity.AirOption = airStrongVentilExt;
  const TMatSection wall =
      physicstest::S({physicstest::L(Mat(0.04L, 1, mdbGrpInsulation, 30), 0.1L),
                      physicstest::L(Mat(0.2L, 2000, mdbGrpOthers, 1000), 0.01L), cavity,
                      physicstest::L(Mat(0.13L, 50, mdbGrpWood_Timberproducts, 500), 0.027L)});
  for (const TOrmaNorm norm : {ormanorm_SIA, ormanorm_ISO})
    for (const bool user : {false, true}) {
      SCOPED_TRACE(testing::Message() << "norm " << int(norm) << (user ? ", the user's resistances" : ""));
      TOrmaCalcOptions opts = Climate(kCold);
      opts.NormForCalc = norm;
      if (user) {
        opts.isUserResistances = true;
        opts.userRsi = 0.2L;
        opts.userRse = 0.05L;
      }
      TConstruction construction(nullptr, {wall});
      TGlaserProblems problems;
      // The direct calculation needs its options passed through GlaserCheckOptions first, whereas
      // BuildReportGlaser below gets the raw ones and has to arrive at the same resistances
      // itself.
      const TGlaserSection screen =
          construction.CalcGlaserSection(construction.GlaserCheckOptions(opts, 0), 0, problems);
      TMatModelSectionGlaser g;
      ASSERT_TRUE(BuildReportGlaser(wall, opts, texts, g));
      const TGlaserSection& print = g.GlaserSection;
      EXPECT_DOUBLE_EQ(print.RSi, screen.RSi);
      EXPECT_DOUBLE_EQ(print.RSe, screen.RSe);
      // Under SIA the outer resistance is 0.1 in both runs, so the user's 0.05 must not get
      // through; the inner 0.2 is kept under both norms.
      if (norm == ormanorm_SIA) {
        EXPECT_DOUBLE_EQ(print.RSe, 0.1);
      }
      if (user) {
        EXPECT_DOUBLE_EQ(print.RSi, 0.2);
      }
      EXPECT_EQ(print.risk, screen.risk);
      ASSERT_EQ(print.layers.size(), screen.layers.size());
      ASSERT_FALSE(problems.empty());
      for (int m = 1; m <= 12; ++m)
        EXPECT_DOUBLE_EQ(print.layers[0].months[size_t(m)].InterMa,
                         screen.layers[0].months[size_t(m)].InterMa)
            << m;
    }
}

TEST_F(ReportGlaser, WoodLayerOverTheLimitIsListed) {
  const TMatSection section =
      physicstest::S({physicstest::L(Mat(0.04L, 50, mdbGrpInsulation, 30), 0.1L),
                      physicstest::L(Mat(0.2L, 200, mdbGrpWood_Timberproducts, 5), 0.01L)});
  TMatModelSectionGlaser g;
  ASSERT_TRUE(BuildReportGlaser(section, Climate(kTemperate), texts, g));
  // The risk stays glarisk_ok although the wood exceeds its limit of 0.03 × 0.01 × 5 = 0.0015
  // kg/m²: the layer limits are judged apart from the yearly balance and appear only in the texts.
  ASSERT_EQ(g.GlaserSection.risk, glarisk_ok);
  // The moisture at the interface counts for the wood layer: far above 3 % of its 0.05 kg/m².
  ASSERT_GT(g.GlaserSection.layers[1].MaxMa, ReportWoodMoistureShare * 0.01 * 5);
  // Layer numbers in the text start at 1, so layers[1] is "Couche 2". The list begins with its own
  // line break because it is appended straight after "suivantes: ".
  EXPECT_TRUE(g.GlaserLayersTooMuchCondInWood.startsWith("\r\n    Couche 2 "))
      << g.GlaserLayersTooMuchCondInWood.toStdString();
  EXPECT_TRUE(
      g.GlaserInfo.contains("- dépasse les 3% de la masse de la ou les couches de bois et matériaux ligneux "
                            "suivantes: \r\n    Couche 2 "));
  EXPECT_TRUE(g.GlaserLayersTooMuchCondInInsulation.isEmpty());
}

TEST_F(ReportGlaser, NothingWithoutStationOrCalculation) {
  const TMatSection section = physicstest::S({physicstest::L(Mat(0.04L, 1, mdbGrpInsulation, 30), 0.1L)});
  TOrmaCalcOptions noStation = Climate(kCold);
  noStation.meteo = nullptr;
  TOrmaCalcOptions off = Climate(kCold);
  off.EnableCondensationCalc = false;
  const TMatSection noMu = physicstest::S({physicstest::L(Mat(0.04L, 0, mdbGrpInsulation, 30), 0.1L)});
  const std::pair<const TMatSection*, const TOrmaCalcOptions*> cases[] = {
      {&section, &noStation}, {&section, &off}, {&noMu, &noStation}};
  const TOrmaCalcOptions withStation = Climate(kCold);
  // Each pass uses a new model, so an empty table and text show that a refused call left nothing
  // half filled.
  for (const auto& [s, o] : cases) {
    TMatModelSectionGlaser g;
    EXPECT_FALSE(BuildReportGlaser(*s, *o, texts, g));
    EXPECT_TRUE(g.GlaserTable.empty());
    EXPECT_TRUE(g.GlaserInfo.isEmpty());
  }
  // Station and switch are both present here, so the mu of 0 alone has to make the call return
  // false.
  TMatModelSectionGlaser g;
  EXPECT_FALSE(BuildReportGlaser(noMu, withStation, texts, g));
  EXPECT_TRUE(g.GlaserTable.empty());
}

}  // namespace
