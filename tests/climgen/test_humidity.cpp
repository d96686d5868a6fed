// Psychrometric functions, cloud cover, humidity fitting and long-wave sky radiation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "KgHumidity.h"
#include "StageTestSupport.h"

namespace climgen_test_humidity {

using namespace klimgen::stages;

namespace {

// Pins the valid ranges as well as the values: -999 marks input outside them, while temperatures
// below -100 °C are held at -100 in the vapour pressure.
TEST(Psychrometrics, MagnusAndItsInverse) {
  EXPECT_FLOAT_EQ(magnusVapourPressure(0.0f), 6.11f);
  EXPECT_EQ(magnusVapourPressure(-150.0f), magnusVapourPressure(-100.0f));
  EXPECT_FLOAT_EQ(relativeHumidityFromDewPoint(20.0f, 20.0f), 100.0f);
  EXPECT_NEAR(relativeHumidityFromDewPoint(20.0f, 10.0f), 52.8, 0.5);
  EXPECT_EQ(relativeHumidityFromDewPoint(20.0f, 50.0f), -999.0f);
  EXPECT_EQ(relativeHumidityFromDewPoint(70.0f, 10.0f), -999.0f);
  EXPECT_EQ(relativeHumidityFromDewPoint(20.0f, -80.0f), -999.0f);
  EXPECT_NEAR(dewPointFromHumidity(100.0f, 12.5f), 12.5f, 1e-4);
  // A humidity of exactly 0 is not rejected but treated as 70 %, whereas -5 and 101 give the
  // missing mark.
  EXPECT_EQ(dewPointFromHumidity(0.0f, 20.0f), dewPointFromHumidity(70.0f, 20.0f));
  EXPECT_EQ(dewPointFromHumidity(101.0f, 20.0f), -999.0f);
  EXPECT_EQ(dewPointFromHumidity(50.0f, 80.0f), -999.0f);
  EXPECT_EQ(dewPointFromHumidity(-5.0f, 20.0f), -999.0f);
  // The inverse is an approximation: within 5 % of the humidity over the usual range.
  for (float t : {-10.0f, 0.0f, 15.0f, 30.0f})
    for (float rh : {30.0f, 60.0f, 90.0f})
      EXPECT_NEAR(relativeHumidityFromDewPoint(t, dewPointFromHumidity(rh, t)), rh, 0.05 * rh)
          << t << " " << rh;
}

// Supplies a synthetic year with known monthly temperatures and dew point targets. The input
// structures hold pointers to the members, so a test changes irr, ht or hdp in place and then
// calls the stage.
class HumidityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state = stagetest::siteState(47.38f, 8.57f);
    sun = buildSolarYear(state);
    irr = stagetest::syntheticIrradiation(sun);
    for (int m = 1; m <= 12; ++m) {
      // The limits lie 8 K on either side of the target: for January's -3 they are 5 and -11.
      upper[m - 1] = mdpTarget[m - 1] + 8.0f;
      lower[m - 1] = mdpTarget[m - 1] - 8.0f;
      // Days and hours count from 1 and MonthStart gives the days before the month, so February
      // runs from 32 to 59. The daily array counts from 0, hence t - 1.
      for (int t = MonthStart(m) + 1; t <= MonthStart(m) + DaysInMonth(m); ++t) {
        dmt[t - 1] = mt[m - 1];
        // The sine is lowest at hour 3 and highest at hour 15, 4 K from the mean. It sums to zero
        // over 24 hours, so the hourly values agree with the daily mean set above.
        for (int k = 1; k <= 24; ++k)
          ht[HourIndex(t, k)] = static_cast<float>(mt[m - 1] + 4.0 * std::sin(2 * M_PI * (k - 9) / 24.0));
      }
    }
  }
  Hourly cloudCover() {
    CloudCoverInputs in{&irr.clearness, &irr.global, &irr.clearGlobal, &irr.diffuse, &irr.clearDiffuse,
                        &sun,           47.38f};
    return computeCloudCover(in);
  }
  // Recomputes the cloud cover first, so changes a test made to the irradiation reach the humidity
  // stage.
  void runHumidity() {
    cloud = cloudCover();
    // The stage reads its targets from mdp and writes the means it reached back into it. Without
    // this reset a second run would be fitted to the first run's result.
    mdp = mdpTarget;
    HumidityInputs in{&mt,
                      &irr.monthlyGlobal,
                      &irr.monthlyExtra,
                      &irr.clearness,
                      &irr.dailyExtra,
                      &dmt,
                      &ht,
                      &irr.global,
                      &cloud,
                      &upper,
                      &lower,
                      420.0f};
    HumidityOutputs out{&mdp, &mrh, &hom, &hdp, &hrh, &hap, &hmr};
    klimgen::State rs;
    rs.Seed = 12345;  // the stage starts its own stream
    StateRandom random(rs);
    generateHumidity(in, out, random);
  }

  klimgen::State state;
  SolarYear sun;
  stagetest::Irradiation irr;
  Monthly mt = {0, 1, 5, 9, 13, 17, 19, 18, 15, 10, 5, 1, 9};
  Monthly mdpTarget = {-3, -3, 0, 3, 7, 11, 13, 13, 10, 6, 2, -2, 5};
  Monthly12 upper{}, lower{};
  Daily dmt = Daily(kDaysPerYear, 0.0f);
  Hourly ht = Hourly(kHoursPerYear, 0.0f), cloud;
  DailyInt hom = DailyInt(kDaysPerYear, 5);
  Monthly mdp{}, mrh{};
  Hourly hdp, hrh, hap, hmr;
};

TEST_F(HumidityTest, CloudCoverInOktasWithDarkDaysAtFour) {
  // The daily array counts from 0, so index 1 is the second day.
  irr.clearness[1] = 0.0f;  // 2 January dark
  // 3 January clear: direct share as under the clear sky, so no cloud in daylight.
  for (int k = 1; k <= 24; ++k) {
    const int i = HourIndex(3, k);
    irr.global[i] = irr.clearGlobal[i];
    irr.diffuse[i] = irr.clearDiffuse[i];
  }
  const Hourly c = cloudCover();
  for (float v : c) {
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 8.0f);
    EXPECT_EQ(v, std::round(v));
  }
  for (int k = 1; k <= 24; ++k) EXPECT_EQ(c[HourIndex(2, k)], 4.0f);
  // 3 January's morning runs from the dark day's evening value (4, at hour 18) to its own first kept hour.
  int count = 0, f = 0, l = 0;
  // Repeats the stage's choice of the first kept hour: f is the second hour above the elevation
  // threshold, l the last one.
  for (int k = 1; k <= 24; ++k)
    if (sun.elevation[HourIndex(3, k)] > 0.0873f) {
      if (++count == 2) f = k;
      l = k;
    }
  l = std::min(l, 23);
  f = std::max(f, 2);
  // A long day drops its last hour; a short one takes its first hour back instead. With hours 10
  // to 12 above the threshold, f = 11 and l = 12, so f becomes 10.
  if (l - 1 > f)
    --l;
  else
    --f;
  EXPECT_EQ(c[HourIndex(3, f)], 0.0f);
  // Linear interpolation across midnight. If f is 10, the way from hour 18 is 16 steps and hour 1
  // is the seventh: 4 - 4 * 7 / 16 = 2.25, rounded to 2 oktas.
  EXPECT_EQ(c[HourIndex(3, 1)], std::nearbyint(4.0 + (24.0 - 18 + 1) / (24.0 - 18 + f) * (0.0 - 4.0)));
}

TEST_F(HumidityTest, DewPointFollowsTheMonthlyMeansBelowTheAirTemperature) {
  runHumidity();
  for (int m = 1; m <= 12; ++m) {
    EXPECT_NEAR(mdp[m - 1], mdpTarget[m - 1], 0.15) << m;
    EXPECT_GT(mrh[m - 1], 0.0f);
    EXPECT_LE(mrh[m - 1], 100.0f);
    // The monthly humidity comes from the monthly mean temperature and dew point, not from
    // averaging the hourly humidities; the year is the plain mean of the twelve months.
    EXPECT_NEAR(mrh[m - 1], relativeHumidityFromDewPoint(mt[m - 1], mdp[m - 1]), 1e-3);
  }
  double sum = 0;
  for (int m = 0; m < 12; ++m) sum += mrh[m];
  EXPECT_NEAR(mrh[12], sum / 12, 1e-3);
  for (int i = 0; i < kHoursPerYear; ++i) {
    ASSERT_LE(hdp[i], ht[i]) << i;
    ASSERT_GT(hmr[i], 0.0f) << i;
    const double e = magnusVapourPressure(hdp[i]);
    // Mixing ratio in grams per kilogram of dry air: a dew point of 0 °C (6.11 hPa) at 960 hPa
    // gives about 3.98.
    EXPECT_NEAR(hmr[i], 622 * e / (hap[i] - e), 1e-3 * hmr[i]);
    EXPECT_GT(hap[i], 900.0f);
    EXPECT_LT(hap[i], 1000.0f);
  }
  EXPECT_EQ(hom[364], hom[363]);
}

TEST_F(HumidityTest, SameInputsSameSeries) {
  runHumidity();
  const Hourly first = hdp;
  runHumidity();
  EXPECT_EQ(hdp, first);
}

TEST_F(HumidityTest, MonthWithoutTemperatureHasNoHumidity) {
  // Only the hourly temperatures are removed; April's monthly and daily means stay at 9, so the
  // gap has to be recognised from the hours.
  for (int t = MonthStart(4) + 1; t <= MonthStart(4) + 30; ++t)
    for (int k = 1; k <= 24; ++k) ht[HourIndex(t, k)] = -999.0f;
  runHumidity();
  EXPECT_EQ(hdp[HourIndex(MonthStart(4) + 3, 12)], -999.0f);
  EXPECT_EQ(hmr[HourIndex(MonthStart(4) + 3, 12)], -999.0f);
  EXPECT_EQ(mdp[3], -999.0f);
  EXPECT_EQ(mrh[3], -999.0f);
  // One missing month is enough to make the year missing.
  EXPECT_EQ(mrh[12], -999.0f);
  EXPECT_NEAR(mdp[4], mdpTarget[4], 0.15);  // the next month is fitted as usual
}

TEST_F(HumidityTest, LongWaveIsPlausibleAndHoldsTheEdgesOfTheYear) {
  runHumidity();
  // Constant air and dew point on the first and the last day: the long wave then only follows the
  // clearness index, which is held before the first and after the last daylight hour of the year.
  for (int k = 1; k <= 24; ++k) {
    // This must follow runHumidity, which would overwrite the dew points set here.
    ht[HourIndex(1, k)] = ht[HourIndex(365, k)] = 2.0f;
    hdp[HourIndex(1, k)] = hdp[HourIndex(365, k)] = -1.0f;
  }
  Hourly lw;
  Monthly mlw{};
  LongWaveInputs in{&irr.global, &ht, &hdp, &sun, 47.38f};
  computeLongWaveRadiation(in, lw, mlw);
  for (int m = 1; m <= 12; ++m) {
    EXPECT_GT(mlw[m - 1], 200.0f) << m;
    EXPECT_LT(mlw[m - 1], 400.0f) << m;
  }
  EXPECT_LT(mlw[0], mlw[6]);
  // Finds the first daylight hour of day 1 and the last of day 365, with the same threshold as for
  // the cloud cover.
  int f1 = 0, l365 = 0;
  for (int k = 1; k <= 24; ++k) {
    if (!f1 && sun.elevation[HourIndex(1, k)] > 0.0873f) f1 = k;
    if (sun.elevation[HourIndex(365, k)] > 0.0873f) l365 = k;
  }
  for (int k = 1; k < f1; ++k) EXPECT_EQ(lw[HourIndex(1, k)], lw[HourIndex(1, f1)]) << k;
  for (int k = l365 + 1; k <= 24; ++k) EXPECT_EQ(lw[HourIndex(365, k)], lw[HourIndex(365, l365)]) << k;
  // Hours without a dew point have no long wave; too few of them in a month make the month missing.
  for (int t = MonthStart(6) + 1; t <= MonthStart(6) + 10; ++t)
    for (int k = 1; k <= 24; ++k) hdp[HourIndex(t, k)] = -999.0f;
  // The inputs point to hdp, so the gap is seen without rebuilding them. June keeps 20 of its 30
  // days, which is not enough for a monthly value, and the year is lost with it; July is
  // unaffected.
  computeLongWaveRadiation(in, lw, mlw);
  EXPECT_EQ(lw[HourIndex(MonthStart(6) + 2, 3)], -999.0f);
  EXPECT_EQ(mlw[5], -999.0f);
  EXPECT_EQ(mlw[12], -999.0f);
  EXPECT_NE(mlw[6], -999.0f);
}

}  // namespace

}  // namespace climgen_test_humidity
