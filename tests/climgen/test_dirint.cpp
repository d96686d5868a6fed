// Direct normal irradiance: the DISC estimate against the textbook model (Maxwell 1987), and the choice and
// interpolation of the correction coefficient, read back from tables whose values name their own bins.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "klimgen_stages.h"

namespace climgen_test_dirint {

using namespace klimgen;

namespace {

constexpr double kDeg = std::numbers::pi / 180;
constexpr float kNA = -999.0f;
constexpr float kI0 = 1367.0f;

void FillTable(State& s, const std::function<float(int, int, int, int)>& value) {
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j)
      for (int k = 1; k <= 7; ++k)
        for (int w = 1; w <= 5; ++w) s.planes.DirintTable.at(i, j, k, w) = value(i, j, k, w);
}

// Maxwell's DISC model with Kasten's air mass.
double TextbookDisc(double global, double zenithDeg) {
  const double cz = std::cos(zenithDeg * kDeg);
  const double kt = global / (kI0 * cz);
  const double m = 1 / (cz + 0.15 * std::pow(93.885 - zenithDeg, -1.253));
  double a, b, c;
  if (kt <= 0.6) {
    a = 0.512 - 1.56 * kt + 2.286 * kt * kt - 2.222 * kt * kt * kt;
    b = 0.37 + 0.962 * kt;
    c = -0.28 + 0.932 * kt - 2.048 * kt * kt;
  } else {
    a = -5.743 + 21.77 * kt - 27.49 * kt * kt + 11.56 * kt * kt * kt;
    b = 41.4 - 118.5 * kt + 66.05 * kt * kt + 31.9 * kt * kt * kt;
    c = -47.01 + 184.2 * kt - 222 * kt * kt + 73.81 * kt * kt * kt;
  }
  const double knc =
      0.866 - 0.122 * m + 0.0121 * m * m - 0.000653 * std::pow(m, 3) + 0.000014 * std::pow(m, 4);
  return kI0 * std::max(0.0, knc - (a + b * std::exp(c * m)));
}

// Global irradiance that gives the zenith-independent clearness index ktPrime at altitude 0.
float GlobalFor(double ktPrime, double zenithDeg) {
  const double cz = std::cos(zenithDeg * kDeg);
  const double am = std::min(15.25, 1 / (cz + 0.15 * std::pow(93.9 - zenithDeg, -1.253)));
  const double kt = ktPrime * (1.031 * std::exp(-1.4 / (9.4 / am + 0.9)) + 0.1);
  return static_cast<float>(kt * kI0 * std::max(cz, 0.065));
}

struct Hour {
  float zenithDeg;
  float global;
};
constexpr Hour kNone{kNA, kNA};

float Zenith(const Hour& h) {
  return h.zenithDeg == kNA ? kNA : static_cast<float>(h.zenithDeg * kDeg);
}

// The coefficient the model applied: the estimate with the coded table over the estimate with a table of 1.
double Coefficient(const std::function<float(int, int, int, int)>& code, Hour prev, Hour cur, Hour next,
                   float dewPoint = kNA) {
  State s;
  FillTable(s, [](int, int, int, int) { return 1.0f; });
  const float plain = DirintDirectNormal(s, kI0, dewPoint, Zenith(next), Zenith(cur), Zenith(prev),
                                         next.global, cur.global, prev.global);
  FillTable(s, code);
  const float coded = DirintDirectNormal(s, kI0, dewPoint, Zenith(next), Zenith(cur), Zenith(prev),
                                         next.global, cur.global, prev.global);
  EXPECT_GT(plain, 0);
  return double(coded) / plain;
}

float Bins(int i, int j, int k, int w) {
  return static_cast<float>(i * 1000 + j * 100 + k * 10 + w);
}

}  // namespace

TEST(DirectNormal, DiscEstimateMatchesTheTextbookModel) {
  State s;
  FillTable(s, [](int, int, int, int) { return 1.0f; });
  for (double zenith : {10.0, 30.0, 50.0, 70.0})
    for (double kt : {0.3, 0.5, 0.7}) {
      const float g = static_cast<float>(kt * kI0 * std::cos(zenith * kDeg));
      const double expected = TextbookDisc(g, zenith);
      const float got =
          DirintDirectNormal(s, kI0, kNA, kNA, static_cast<float>(zenith * kDeg), kNA, kNA, g, kNA);
      EXPECT_NEAR(got, expected, 0.02 * expected + 2) << zenith << " " << kt;
    }
}

TEST(DirectNormal, NoBeamForImplausibleOrOvercastHours) {
  State s;
  FillTable(s, [](int, int, int, int) { return 1.0f; });
  // A clearness index far above 1 low in the sky: c*m exceeds 500.
  const float z80 = static_cast<float>(80 * kDeg);
  EXPECT_EQ(DirintDirectNormal(s, kI0, kNA, kNA, z80, kNA, kNA, 2.5f * kI0 * std::cos(z80), kNA), 0.0f);
  // Overcast sky with the sun high: the DISC estimate is negative.
  EXPECT_EQ(DirintDirectNormal(s, kI0, kNA, kNA, 0.0f, kNA, kNA, 0.05f * kI0, kNA), 0.0f);
  // Sun at the horizon: finite and not negative (air mass capped, cosine floored).
  const float z895 = static_cast<float>(89.5 * kDeg);
  const float low = DirintDirectNormal(s, kI0, kNA, kNA, z895, kNA, kNA, 5.0f, kNA);
  EXPECT_TRUE(std::isfinite(low));
  EXPECT_GE(low, 0.0f);
}

TEST(DirectNormal, StabilityAndWaterBins) {
  const Hour cur{30, GlobalFor(0.48, 30)};  // clearness bin 3, zenith bin 2
  // No neighbours: stability 7; no dew point: water 5.
  EXPECT_NEAR(Coefficient(Bins, kNone, cur, kNone), Bins(3, 2, 7, 5), 0.01);
  // Steady neighbours: stability bin 1.
  EXPECT_NEAR(Coefficient(Bins, {35, GlobalFor(0.48, 35)}, cur, {25, GlobalFor(0.48, 25)}), Bins(3, 2, 1, 5),
              0.01);
  // Only the next hour: |0.58 - 0.48| = 0.1 falls into bin 4 (0.07..0.15).
  EXPECT_NEAR(Coefficient(Bins, kNone, cur, {25, GlobalFor(0.58, 25)}), Bins(3, 2, 4, 5), 0.01);
  // Average of both changes: (0.02 + 0.06)/2 = 0.04, bin 3 (0.035..0.07).
  EXPECT_NEAR(Coefficient(Bins, {35, GlobalFor(0.46, 35)}, cur, {25, GlobalFor(0.54, 25)}), Bins(3, 2, 3, 5),
              0.01);
  // A previous hour with the sun 85 degrees or lower is ignored in favour of the next one.
  EXPECT_NEAR(Coefficient(Bins, {86, GlobalFor(0.1, 86)}, cur, {25, GlobalFor(0.48, 25)}), Bins(3, 2, 1, 5),
              0.01);
  // ... and when it is the only neighbour, the stability is unknown.
  EXPECT_NEAR(Coefficient(Bins, {86, GlobalFor(0.1, 86)}, cur, kNone), Bins(3, 2, 7, 5), 0.01);
  // A neighbour below the horizon only drops out.
  EXPECT_NEAR(Coefficient(Bins, {95, 0.0f}, cur, kNone), Bins(3, 2, 7, 5), 0.01);
  // Dew point 10 degC: precipitable water exp(0.625) = 1.87 cm, bin 2.
  EXPECT_NEAR(Coefficient(Bins, kNone, cur, kNone, 10.0f), Bins(3, 2, 7, 2), 0.01);
}

TEST(DirectNormal, ClearSkyCoefficientIsInterpolated) {
  auto byClearness = [](int i, int, int, int) { return static_cast<float>(i); };
  EXPECT_NEAR(Coefficient(byClearness, kNone, {30, GlobalFor(0.72, 30)}, kNone), 5.0, 1e-6);
  EXPECT_NEAR(Coefficient(byClearness, kNone, {30, GlobalFor(0.85, 30)}, kNone), 6.0, 1e-6);
  EXPECT_NEAR(Coefficient(byClearness, kNone, {30, GlobalFor(0.785, 30)}, kNone), 5.5, 1e-4);

  auto byZenith = [](int, int j, int, int) { return static_cast<float>(j); };
  EXPECT_NEAR(Coefficient(byZenith, kNone, {32.5f, GlobalFor(0.85, 32.5)}, kNone), 2.0, 1e-4);
  EXPECT_NEAR(Coefficient(byZenith, kNone, {40, GlobalFor(0.85, 40)}, kNone), 2.5, 1e-4);
  EXPECT_NEAR(Coefficient(byZenith, kNone, {10, GlobalFor(0.85, 10)}, kNone), 1.0, 1e-6);
  EXPECT_NEAR(Coefficient(byZenith, kNone, {84, GlobalFor(0.85, 84)}, kNone), 6.0, 1e-6);

  auto byWater = [](int, int, int, int w) { return static_cast<float>(w); };
  const Hour clear{30, GlobalFor(0.85, 30)};
  EXPECT_NEAR(Coefficient(byWater, kNone, clear, kNone), 5.0, 1e-6);       // no dew point
  const float td2cm = static_cast<float>((std::log(2.0) + 0.075) / 0.07);  // 2 cm of water: halfway 1.5..2.5
  EXPECT_NEAR(Coefficient(byWater, kNone, clear, kNone, td2cm), 2.5, 1e-4);
  const float td5cm = static_cast<float>((std::log(5.0) + 0.075) / 0.07);
  EXPECT_NEAR(Coefficient(byWater, kNone, clear, kNone, td5cm), 4.0, 1e-6);
}

}  // namespace climgen_test_dirint
