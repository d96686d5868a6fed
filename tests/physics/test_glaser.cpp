// Monthly condensation check and temperature factors, checked against hand computations of EN ISO 13788:
// two-layer walls whose only condensation plane is the interface between an open interior layer and a
// tighter exterior layer, where the monthly amount is the difference of the vapour flows
// delta0 (p_i - p_sat,c)/s_d1 and delta0 (p_sat,c - p_e)/s_d2 over the month.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "PhysicsTestSupport.h"
#include "uConstructionMaterial.h"
#include "uGlaser.h"
#include "uLambdaConstruction.h"

namespace physics_test_glaser {

namespace {

using physicstest::L;
using physicstest::S;

using Months = std::array<double, 12>;  // January..December

constexpr double kRsi = 0.13, kRse = 0.04;  // EN ISO 6946 wall, horizontal heat flow
constexpr double kTi = 20, kHRi = 0.5, kHRe = 0.8;
constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr double kDelta0 = 2e-10;  // kg/(m s Pa)

// EN ISO 13788 saturation pressure: over water from 0 °C, over ice below.
double HandPsat(double t) {
  return t >= 0 ? 610.5 * std::exp(17.269 * t / (237.3 + t)) : 610.5 * std::exp(21.875 * t / (265.5 + t));
}
// Its inverse above 610.5 Pa.
double HandDewPoint(double p) {
  const double x = std::log(p / 610.5);
  return 237.3 * x / (17.269 - x);
}

// The hand computation of the two-layer wall, month by month from the first month of condensation.
struct Hand {
  int first = 0, firstDry = 0;
  std::array<double, 13> Gc{}, Ma{};  // kg/m2 at the interface, by month 1..12
  double left = 0;                    // at the end of the balanced year
};

Hand HandGlaser(const Months& te, double R1, double sd1, double R2, double sd2) {
  const double U = 1 / (kRsi + R1 + R2 + kRse);
  const double pi = kHRi * HandPsat(kTi);
  std::array<bool, 13> condenses{};
  std::array<double, 13> pc{}, pe{};
  for (int m = 1; m <= 12; ++m) {
    const double tc = kTi + (kRsi + R1) * (te[m - 1] - kTi) * U;  // interface temperature
    pc[m] = HandPsat(tc);
    pe[m] = kHRe * HandPsat(te[m - 1]);
    condenses[m] = pi + (pe[m] - pi) * sd1 / (sd1 + sd2) >= pc[m];  // straight line above saturation
  }
  Hand h;
  // The condensation period starts in October or, when October condenses, after the last month before it
  // that does not; else at the first month after October that condenses.
  auto next = [](int m) { return m % 12 + 1; };
  if (condenses[10]) {
    h.first = 10;
    for (int m = 9; m != 10; m = m == 1 ? 12 : m - 1) {
      if (!condenses[m]) break;
      h.first = m;
    }
  } else {
    for (int m = 11; m != 10; m = next(m))
      if (condenses[m]) {
        h.first = m;
        break;
      }
  }
  if (h.first == 0) return h;
  double ma = 0;
  int m = h.first;
  for (int i = 0; i < 12; ++i, m = next(m)) {
    double gc = 0;
    if (ma > 0 || condenses[m]) {
      gc = ((pi - pc[m]) / sd1 - (pc[m] - pe[m]) / sd2) * kDelta0 * kDays[m - 1] * 86400;
      if (std::fabs(gc) < 1e-4) gc = 0;
    }
    ma = std::max(ma + gc, 0.0);
    h.Gc[m] = gc;
    h.Ma[m] = ma;
    if (ma == 0 && h.firstDry == 0) h.firstDry = m;
  }
  h.left = ma;
  return h;
}

struct Glaser : ::testing::Test {
  physicstest::MaterialStore store{"G"};

  const TMaterial* Mat(long double lambda, long double mu, TMaterialsDBGroupKind group = mdbGrpOthers,
                       long double emissivity = 0.9L) {
    TMaterialValues v;
    v.groupKind = group;
    v.conductivity = lambda;
    v.emissivity = emissivity;
    v.muMin = v.muMax = mu;
    v.density = 1000;
    v.thermCapa = 0.3L;
    return store.Add(v);
  }
  // 0.1 m of insulation (R 2.5, 25 sublayers) inside a 0.01 m board (R 0.05).
  TMatSection TwoLayerWall(long double mu1, long double mu2) {
    return S({L(Mat(0.04L, mu1, mdbGrpInsulation), 0.1L), L(Mat(0.2L, mu2), 0.01L)});
  }
  static TOrmaCalcOptions Climate(const Months& te) {
    return physicstest::IsoWallClimate(kTi, kHRi, te, kHRe);
  }
};

const Months kMild = {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12};
const Months kTemperate = {-5, -3, 4, 10, 13, 17, 19, 18, 14, 10, 3, -2};
const Months kCold = {-3, -2, 1, 4, 8, 12, 14, 13, 9, 5, 1, -2};
// Cold in October and November, then again from April to August: two condensation periods in one year.
const Months kTwoPeriods = {25, 25, 25, -5, -5, -5, -5, -5, 11, -5, -5, 25};

}  // namespace

TEST_F(Glaser, VerdictsAndMonthlyAmountsMatchTheHandComputation) {
  struct Case {
    const char* name;
    const Months* te;
    long double mu1, mu2;
    TGlaserRisk risk;
    int first, firstDry;
  };
  const Case cases[] = {
      {"mild climate", &kMild, 1, 2000, glarisk_never, 0, 0},
      // December to February condense under a vapour retarder; dried in May.
      {"drying", &kTemperate, 50, 200, glarisk_ok, 12, 5},
      // Condensation from October on that summer cannot dry behind a tight board.
      {"accumulating", &kCold, 1, 2000, glarisk_ko, 10, 0},
      // The first period dries in December, the second is still there at the end of September.
      {"second period left over", &kTwoPeriods, 50, 200, glarisk_ko, 10, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Hand h = HandGlaser(*c.te, 2.5, 0.1 * double(c.mu1), 0.05, 0.01 * double(c.mu2));
    ASSERT_EQ(h.first, c.first);
    ASSERT_EQ(h.firstDry, c.firstDry);

    TConstruction construction(nullptr, {TwoLayerWall(c.mu1, c.mu2)});
    TGlaserProblems problems;
    const TGlaserSection s = construction.CalcGlaserSection(Climate(*c.te), 0, problems);
    EXPECT_TRUE(s.Checked);
    EXPECT_EQ(s.risk, c.risk);
    EXPECT_EQ(s.FirstMonth, c.first);
    // Moisture left over at the end of the year has no dry month, even after an earlier period dried.
    EXPECT_EQ(s.FirstDryMonth, c.risk == glarisk_ko ? 0 : c.firstDry);
    EXPECT_NEAR(double(s.MaLeft), h.left, 1e-9);
    EXPECT_EQ(s.MaLeft > 0, c.risk == glarisk_ko);
    EXPECT_NEAR(double(s.U), 1 / (kRsi + 2.5 + 0.05 + kRse), 1e-12);
    ASSERT_EQ(s.layers.size(), 2u);
    ASSERT_EQ(s.sublayers.size(), 26u);
    if (c.risk == glarisk_never) {
      EXPECT_TRUE(problems.empty());
      continue;
    }
    // Only the interface condenses: one problem, amounts in g/m2.
    ASSERT_EQ(problems.size(), 1u);
    const TGlaserProblem& p = problems[0];
    EXPECT_TRUE(p.AsInterface);
    EXPECT_EQ(p.idLayer, 0);
    EXPECT_EQ(p.zoneName, QString("Interface 1 - 2"));
    for (int m = 1; m <= 12; ++m) {
      SCOPED_TRACE(m);
      const TGlaserLayerResult& r = s.layers[0].months[std::size_t(m)];
      EXPECT_NEAR(double(r.InterGc), h.Gc[std::size_t(m)], 1e-9);
      EXPECT_NEAR(double(r.InterMa), h.Ma[std::size_t(m)], 1e-9);
      EXPECT_NEAR(double(p.Ma[std::size_t(m)]), 1000 * h.Ma[std::size_t(m)], 1e-6);
      EXPECT_EQ(r.LayerMa, 0);
      EXPECT_EQ(s.layers[1].months[std::size_t(m)].LayerMa, 0);
    }
  }
}

TEST_F(Glaser, ProblemNamesTheDryAndLowestMonths) {
  TConstruction construction(nullptr, {TwoLayerWall(50, 200)});
  TGlaserProblems problems;
  construction.CalcGlaserSection(Climate(kTemperate), 0, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].FirstDryMonth, 5);  // Ma > 0 from December to April
  EXPECT_EQ(problems[0].lowestMaMonth, 5);
  EXPECT_GT(problems[0].Ma[2], problems[0].Ma[1]);
}

TEST_F(Glaser, CondensationInsideALayerIsReportedWithItsAmounts) {
  // A hard winter: in January the tangent from the interior touches the saturation line inside the
  // insulation, just before the interface.
  const Months hardWinter = {-8, -6, -2, 3, 8, 11, 13, 12, 9, 4, -1, -5};
  TConstruction construction(nullptr, {TwoLayerWall(1, 5000)});
  TGlaserProblems problems;
  const TGlaserSection s = construction.CalcGlaserSection(Climate(hardWinter), 0, problems);
  ASSERT_EQ(problems.size(), 2u);
  const TGlaserProblem& inLayer = problems[0];
  EXPECT_FALSE(inLayer.AsInterface);
  EXPECT_EQ(inLayer.zoneName, QString("Couche 1"));
  EXPECT_GT(inLayer.Ma[1], 1);  // g/m2
  for (int m = 1; m <= 12; ++m)
    EXPECT_DOUBLE_EQ(double(inLayer.Ma[std::size_t(m)]),
                     1000 * double(s.layers[0].months[std::size_t(m)].LayerMa));
  EXPECT_EQ(inLayer.FirstDryMonth, 2);
  EXPECT_TRUE(problems[1].AsInterface);
}

// Under SIA a section whose first air layer is strongly ventilated is checked with the exterior surface
// resistance 0.1 m2K/W of a ventilated construction, also when the user set the surface resistances (the
// interior one stays the user's); the section's own check keeps the options' value.
TEST_F(Glaser, VentilatedConstructionUnderSiaTakesRse01) {
  TMatSection ventilated = TwoLayerWall(1, 2000);
  TMatLayer cavity = L(Mat(0.025L, 1, mdbGrpAir), 0.04L);
  cavity.AirOption = airStrongVentilExt;
  ventilated.layers.push_back(cavity);
  ventilated.layers.push_back(L(Mat(0.13L, 50), 0.027L));  // cladding
  TMatLayer still = cavity;
  still.AirOption = airStatic;
  TMatSection unventilated = ventilated;
  unventilated.layers[2] = still;
  struct Case {
    const char* name;
    TOrmaNorm norm;
    bool vent, user;
    double rse;  // of the construction's check; NaN: the options' own
  };
  const double kOwn = std::nan("");
  const Case cases[] = {
      {"SIA, ventilated", ormanorm_SIA, true, false, 0.1},
      {"SIA, still air layer", ormanorm_SIA, false, false, kOwn},
      {"ISO, ventilated", ormanorm_ISO, true, false, kOwn},
      {"SIA, ventilated, the user's resistances", ormanorm_SIA, true, true, 0.1},
      {"ISO, ventilated, the user's resistances", ormanorm_ISO, true, true, kOwn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOrmaCalcOptions opts = Climate(kCold);
    opts.NormForCalc = c.norm;
    if (c.user) {
      opts.isUserResistances = true;
      opts.userRsi = 0.2L;
      opts.userRse = 0.05L;
    }
    TConstruction construction(nullptr, {c.vent ? ventilated : unventilated});
    TGlaserProblems plain, checked, whole;
    const TGlaserSection own = construction.CalcGlaserSection(opts, 0, plain);
    const TGlaserSection s =
        construction.CalcGlaserSection(construction.GlaserCheckOptions(opts, 0), 0, checked);
    EXPECT_EQ(s.RSi, own.RSi);
    EXPECT_DOUBLE_EQ(s.RSe, std::isnan(c.rse) ? own.RSe : c.rse);
    if (c.user) {
      EXPECT_DOUBLE_EQ(s.RSi, 0.2);
      EXPECT_DOUBLE_EQ(s.RSe, std::isnan(c.rse) ? 0.05 : c.rse);
    }
    if (c.vent) {  // cavity and cladding left out
      EXPECT_NEAR(s.U, 1 / (s.RSi + 2.5 + 0.05 + s.RSe), 1e-12);
    }
    // The construction's check is the section's check with these options.
    EXPECT_EQ(construction.CalcGlaser(opts, whole), s.risk);
    ASSERT_EQ(whole.size(), checked.size());
    ASSERT_FALSE(whole.empty());
    for (std::size_t i = 0; i < whole.size(); ++i)
      for (int m = 1; m <= 12; ++m) EXPECT_EQ(whole[i].Ma[std::size_t(m)], checked[i].Ma[std::size_t(m)]);
    if (!std::isnan(c.rse)) {
      EXPECT_NE(whole[0].Ma[1], plain[0].Ma[1]);
    }
  }
}

// An emissivity typed as a percentage next to an air layer is flagged; no check is computed with it.
TEST_F(Glaser, EmissivityOutsideZeroToOneIsNotChecked) {
  TConstruction construction(
      nullptr, {S({L(Mat(0.04L, 1, mdbGrpInsulation), 0.1L), L(Mat(0.025L, 1, mdbGrpAir), 0.03L),
                   L(Mat(0.2L, 50, mdbGrpOthers, 90), 0.02L)})});
  TGlaserProblems problems;
  const TGlaserSection s = construction.CalcGlaserSection(Climate(kCold), 0, problems);
  EXPECT_TRUE(s.NormalizeWarning.contains(wnmatEmissivityOutOfRange));
  EXPECT_FALSE(s.Checked);
  EXPECT_TRUE(problems.empty());
  bool checked = true;
  construction.CalcGlaser(Climate(kCold), problems, &checked);
  EXPECT_FALSE(checked);
  TLambdaConstruction lc;
  QString norm;
  EXPECT_FALSE(construction.GetDynamicValues(lc, Climate(kCold), norm));
  EXPECT_FALSE(lc.UValid);
}

TEST_F(Glaser, ConstructionTakesTheWorstSectionAndItsProblems) {
  TConstruction construction(nullptr, {TwoLayerWall(1, 5000), TwoLayerWall(1, 1)});
  TGlaserProblems problems;
  bool checked = false;
  EXPECT_EQ(construction.CalcGlaser(Climate(kCold), problems, &checked), glarisk_ko);
  EXPECT_TRUE(checked);
  ASSERT_FALSE(problems.empty());
  for (const TGlaserProblem& p : problems) EXPECT_EQ(p.idSection, 0);
}

TEST_F(Glaser, SectionsThatCannotBeCheckedSaySo) {
  struct Case {
    const char* name;
    TMatSections sections;
  };
  const Case cases[] = {
      {"no section", {}},
      {"material without vapour resistance", {S({L(Mat(0.04L, 0), 0.1L), L(Mat(0.2L, 10), 0.01L)})}},
      {"material without conductivity", {S({L(Mat(0, 10), 0.1L)})}},
      {"no layer", {TwoLayerWall(1, 5000), S({})}},
      {"zero share", {TwoLayerWall(1, 1), S({L(Mat(0.2L, 10), 0.01L)}, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TConstruction construction(nullptr, c.sections);
    TGlaserProblems problems;
    bool checked = true;
    construction.CalcGlaser(Climate(kCold), problems, &checked);
    EXPECT_FALSE(checked);
  }
  TConstruction construction(nullptr, {S({L(Mat(0, 10), 0.1L)})});
  TGlaserProblems problems;
  const TGlaserSection s = construction.CalcGlaserSection(Climate(kCold), 0, problems);
  EXPECT_FALSE(s.Checked);
  EXPECT_EQ(s.risk, glarisk_never);
  EXPECT_TRUE(s.layers.empty());
  EXPECT_TRUE(s.NormalizeWarning.contains(wnmatLayerWithNullLambda));
  EXPECT_FALSE(construction.CalcGlaserSection(Climate(kCold), 3, problems).Checked);
}

TEST_F(Glaser, LayersAndSublayers) {
  const TMaterial* air = Mat(0.025L, 1, mdbGrpAir);
  const TMaterial* board = Mat(0.2L, 40);  // 0.05 m: R 0.25 in three sublayers
  const TMaterial* wool = Mat(0.04L, 1, mdbGrpInsulation);
  TMatSection section =
      S({L(board, 0.05L), L(air, 0.03L), L(wool, 0.02L), L(air, 0.02L, airStrongVentilExt), L(board, 0.02L)});
  TGlaserSection g;
  BuildGlaserSection(section, evtp_wall, g, kRsi, kRse, GlaserMaxSublayerR);
  EXPECT_FALSE(IsSectionStronglyVentilated(section));  // its first air layer is still
  EXPECT_TRUE(IsSectionStronglyVentilated(S({L(board, 0.05L), L(air, 0.02L, airStrongVentilExt)})));
  ASSERT_EQ(g.layers.size(), 3u);  // the ventilated air layer and what lies outside it are left out
  ASSERT_EQ(g.sublayers.size(), 3u + 1u + 5u);
  EXPECT_NEAR(double(g.sublayers[0].Ws), 0.05 / 3 * 40, 1e-12);
  EXPECT_NEAR(double(g.sublayers[0].R), 0.25 / 3, 1e-12);
  EXPECT_EQ(g.sublayers[3].Ws, GlaserAirSd);
  EXPECT_EQ(g.sublayers[3].iL, 1);
  EXPECT_NEAR(double(g.sublayers.back().X), 0.1, 1e-12);
  EXPECT_NEAR(double(g.sublayers.back().Xs), 2 + 0.01 + 0.02, 1e-12);
  EXPECT_NEAR(double(g.TotalAirThickEq), 2 + 0.03 + 0.02, 1e-12);
  // Air layer of 0.03 m between surfaces of emissivity 0.9, horizontal heat flow (EN ISO 6946).
  const double E = 1 / (1 / 0.9 + 1 / 0.9 - 1);
  const double Rair = 1 / (1.25 + E * 4 * 5.67e-8 * std::pow(283.15, 3));
  EXPECT_NEAR(double(g.U), 1 / (kRsi + 0.25 + Rair + 0.5 + kRse), 1e-9);

  // A conductivity near 0 does not make an unbounded number of sublayers.
  TMatSection nearlyAdiabatic = S({L(Mat(1e-9L, 10), 0.1L)});
  BuildGlaserSection(nearlyAdiabatic, evtp_wall, g, kRsi, kRse, GlaserMaxSublayerR);
  EXPECT_EQ(g.sublayers.size(), std::size_t(GlaserMaxSublayers));
  EXPECT_NEAR(double(g.sublayers.back().X), 0.1, 1e-12);
}

TEST_F(Glaser, NegligibleMonthlyCondensationCountsAsNone) {
  // Hand-made month state: one boundary whose balance gains 5e-5 kg/m2.
  TGlaserSection s;
  s.layers.resize(2);
  s.sublayers.resize(2);
  s.sublayers[0] = {0, 0.1L, 0.1L, 1, 1, 0.1L, {}};
  s.sublayers[1] = {1, 0.1L, 0.2L, 1, 2, 0.1L, {}};
  const long double monthFactor = 31 * 86400 * 2e-10L;
  const long double excess = 5e-5L / monthFactor;  // Pa/m of the flow difference
  TGlaserSectionResult& r = s.months[1];
  r.PInt = 1000 + excess;
  r.PExt = 1000;
  r.NoDirectCondensation = false;
  s.sublayers[0].glasers[1].Psat = 1000;
  s.sublayers[1].glasers[1].Psat = 5000;
  s.risk = glarisk_ko;
  CalcGlaserMonthBalance(1, s);
  EXPECT_EQ(s.sublayers[0].glasers[1].Gc, 0);
  EXPECT_EQ(s.sublayers[0].glasers[1].Ma, 0);
  EXPECT_EQ(s.risk, glarisk_ok);
}

TEST_F(Glaser, FirstMonthOfTheCondensationPeriod) {
  struct Case {
    std::vector<int> condensing;
    int first;
  };
  const Case cases[] = {{{}, 0},
                        {{11, 12, 1, 2}, 11},
                        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 10},
                        {{8, 9, 10, 11}, 8},
                        {{3}, 3}};
  for (const Case& c : cases) {
    TGlaserSection s;
    for (int m : c.condensing) s.months[std::size_t(m)].NoDirectCondensation = false;
    EXPECT_EQ(FindGlaserFirstMonth(s, 0), c.first);
    EXPECT_EQ(s.risk, c.first ? glarisk_ko : glarisk_never);
  }
}

TEST_F(Glaser, SectionTextListsLayersAndTwelveMonths) {
  TConstruction construction(nullptr, {TwoLayerWall(50, 200)});
  TGlaserProblems problems;
  const TGlaserSection s = construction.CalcGlaserSection(Climate(kTemperate), 0, problems);
  const QString text = GlaserSectionToText(s, 4);
  EXPECT_TRUE(text.startsWith("Rsi\t0.13\tRse\t0.04\tU\t")) << text.left(40).toStdString();
  EXPECT_EQ(text.count("\tHRInt\t"), 12);
  EXPECT_EQ(text.count("\r\nMa\t"), 12);
  EXPECT_TRUE(text.contains("\r\n\r\n12\tHRInt\t0.5\tHRExt\t0.8\tTint\t20\tText\t-2\t"));
}

// ---------------------------------------------------------------------------------------------------------
// Temperature factors

TEST_F(Glaser, TemperatureFactorOfAConstruction) {
  TOrmaCalcOptions o = Climate(kTemperate);
  // EN ISO: the factor's resistances are those of the U-value, so f = 1 - Rsi U.
  EXPECT_NEAR(double(*TConstruction::calcFRsi(o, false, 0.3L, 0)), 1 - 0.13 * 0.3, 1e-12);
  // SIA 180 (2014): Rsi 0.25 for the factor; R' = 1/(U - dU) - 0.13 - 0.04 + 0.25 + 0.04.
  o.NormForCalc = ormanorm_SIA;
  for (const double dU : {0.0, 0.02}) {
    const double R = 1 / (0.3 - dU) - 0.13 - 0.04 + 0.25 + 0.04;
    EXPECT_NEAR(double(*TConstruction::calcFRsi(o, false, 0.3L, dU)), 1 - 0.25 * (1 / R + dU), 1e-12);
  }
  // No factor: U not positive, U equal to its correction, no resistance left for the construction.
  EXPECT_FALSE(TConstruction::calcFRsi(o, false, 0, 0));
  EXPECT_FALSE(TConstruction::calcFRsi(o, false, 0.3L, 0.3L));
  o.isUserResistances = true;
  o.userRsi = o.userRse = 0.5L;
  EXPECT_FALSE(TConstruction::calcFRsi(o, false, 2, 0));  // R' = 1/2 - 1 + 0.29
}

TEST_F(Glaser, MinimumTemperatureFactors) {
  TOrmaCalcOptions o = Climate(kTemperate);
  o.TeMin = -10;
  o.HReMin = 0.9L;
  // Constant interior humidity: p_i = psat(20) (0.5 + 0.05); mould at 80 % surface humidity.
  const double pi = HandPsat(20) * 0.55;
  const double mould1 = (HandDewPoint(1.25 * pi) + 5) / 25;
  const double condensation = (HandDewPoint(pi) + 10) / 30;
  EXPECT_NEAR(double(TConstruction::calcFRsiMinN(o, 1)), mould1, 1e-9);
  EXPECT_NEAR(double(TConstruction::calcFRsiMinN(o, 0)), condensation, 1e-9);
  long double conde = 0, moist = 0;
  const long double fmin = TConstruction::calcFRsiMin(o, conde, moist);
  EXPECT_NEAR(double(conde), condensation, 1e-9);
  // The largest factor of October..April is January's, the coldest month.
  EXPECT_NEAR(double(moist), mould1, 1e-9);
  EXPECT_EQ(fmin, std::max(conde, moist));

  EXPECT_EQ(TConstruction::calcFRsiMinN(o, 13), FRsiNone);
  o.TeMetoMth[6] = kTi;
  EXPECT_EQ(TConstruction::calcFRsiMinN(o, 6), FRsiNone);
}

}  // namespace physics_test_glaser
