// Hourly wind speed: Weibull shape, autocorrelation and the generated series.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "KgWind.h"
#include "StageTestSupport.h"

namespace climgen_test_wind {

using namespace klimgen::stages;

namespace {

TEST(WindStatistics, WeibullShapeBySiteAndZone) {
  struct Case {
    double v;
    int siteType, zone;
    float lat;
    double expected;
  };
  for (const Case c : {
           Case{1.2, 1, 100, 47, 1.0},                                     // at most 1.217 m/s: exponential
           Case{5.0, 1, 100, 47, 0.366 * std::log(3.783) + 1.212},         // ordinary site
           Case{5.0, 13, 100, 47, 0.243 * std::log(5.0 - 2.079) + 1.371},  // summit
           Case{5.0, 0, 350, 47, 0.353 * std::log(5.0 - 2.07) + 1.48},
           Case{5.0, 3, 401, 20, 0.206 * 5.0 + 1.093},  // trade-wind latitudes
           Case{5.0, 3, 401, 40, 0.289 * std::log(5.0 - 1.585) + 1.212},
           Case{5.0, 0, 402, -30, 0.206 * 5.0 + 1.093}, Case{5.0, 0, 100, 47, 1.0},  // other zones
           Case{30.0, 3, 401, 20, 4.0},                                              // limited to 4
       })
    EXPECT_NEAR(windWeibullShape(c.v, c.siteType, c.zone, c.lat), c.expected, 1e-6)
        << c.v << " " << c.siteType << " " << c.zone;
}

TEST(WindStatistics, AutocorrelationByZone) {
  EXPECT_NEAR(windAutoregression(5.0, 100), 1.0 - 1.0 / 26.4, 1e-6);
  EXPECT_NEAR(windAutoregression(5.0, 303), 1.0 - 1.0 / 51.425, 1e-6);
  EXPECT_NEAR(windAutoregression(5.0, 10), 1.0 - 1.0 / 51.425, 1e-6);
  EXPECT_FLOAT_EQ(windAutoregression(50.0, 100), 0.99f);
  EXPECT_FLOAT_EQ(windAutoregression(1.5, 100), 0.75f);
  EXPECT_FLOAT_EQ(windAutoregression(1.2817, 100), 0.75f);  // a vanishing divisor
  EXPECT_FLOAT_EQ(windAutoregression(1.0, 100), 0.99f);     // a negative divisor
}

class WindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state = stagetest::siteState(47.38f, 8.57f);
    sun = buildSolarYear(state);
    irr = stagetest::syntheticIrradiation(sun);
    in.monthlyWindSpeed = &mws;
    in.siteType = 1;
    in.climateZoneCode = 100;
    in.siteLatitude = 47.38f;
    in.dailyExtraterrestrial = &irr.dailyExtra;
    in.dailyGlobal = &irr.dailyGlobal;
    in.weibullScaleFactor = [](double k) { return static_cast<double>(klimgen::WeibullScaleFactor(k)); };
  }
  Hourly run() {
    klimgen::State rs;
    StateRandom random(rs);
    return generateHourlyWind(in, random);
  }
  klimgen::State state;
  SolarYear sun;
  stagetest::Irradiation irr;
  Monthly mws = {3.1f, 3.3f, 3.5f, 3.2f, 2.9f, 2.6f, 2.5f, 2.4f, 2.6f, 2.8f, 3.0f, 3.2f, 2.9f};
  WindInputs in;
};

TEST_F(WindTest, MonthlyDistributionAroundTheMean) {
  const Hourly w = run();
  for (int m = 1; m <= 12; ++m) {
    double sum = 0;
    std::set<float> distinct;
    for (int i = HourIndex(MonthStart(m) + 1, 1); i <= HourIndex(MonthStart(m) + DaysInMonth(m), 24); ++i) {
      ASSERT_GE(w[i], 0.0f);
      EXPECT_NEAR(w[i] * 10, std::round(w[i] * 10), 1e-3);  // one decimal
      sum += w[i];
      distinct.insert(w[i]);
    }
    EXPECT_NEAR(sum / (24 * DaysInMonth(m)), mws[m - 1], 0.15 * mws[m - 1]) << m;
    EXPECT_GT(distinct.size(), 10u) << m;
  }
}

TEST_F(WindTest, DistinctValuesAtMostTheOccupiedClasses) {
  // A calm month of 0.5 m/s: the process stays within a few classes of 0.2 m/s.
  mws.fill(0.5f);
  const Hourly w = run();
  std::set<float> distinct(w.begin(), w.begin() + 744);
  EXPECT_LT(distinct.size(), 60u);
}

TEST_F(WindTest, MissingMonthsAndAStartAfterJanuary) {
  const Hourly full = run();
  mws[4] = 0.0f;
  const Hourly gap = run();
  EXPECT_EQ(gap[HourIndex(MonthStart(5) + 1, 1)], -999.0f);
  EXPECT_EQ(gap[HourIndex(MonthStart(5) + 31, 24)], -999.0f);
  // The months before are unchanged; a missing month draws nothing.
  for (int i = 0; i < HourIndex(MonthStart(5) + 1, 1); ++i) ASSERT_EQ(gap[i], full[i]);
  // Without January the series starts in February at its mean with a fresh stream.
  mws[0] = -999.0f;
  const Hourly late = run();
  EXPECT_EQ(late[0], -999.0f);
  EXPECT_NE(late[HourIndex(MonthStart(2) + 1, 1)], -999.0f);
  EXPECT_EQ(run(), late);
}

TEST_F(WindTest, ProfileOnlyOnSunnyDays) {
  // With every day dull the diurnal profile has no effect: the column of zones above 303 (same shape and
  // autocorrelation for this site type) gives the same series.
  std::fill(irr.dailyGlobal.begin(), irr.dailyGlobal.end(), 80.0f);
  const Hourly dull = run();
  in.climateZoneCode = 350;
  EXPECT_EQ(run(), dull);
  // A sunny day reclassifies its hours, which moves the quantiles of its month only: the process itself
  // runs on unchanged.
  irr.dailyGlobal[9] = 300.0f;
  const Hourly oneSunny = run();
  EXPECT_NE(oneSunny, dull);
  for (int i = HourIndex(32, 1); i < kHoursPerYear; ++i) ASSERT_EQ(oneSunny[i], dull[i]) << i;
  // On sunny days the afternoon is windier than the early morning.
  stagetest::Irradiation sunny = stagetest::syntheticIrradiation(sun);
  std::fill(sunny.dailyGlobal.begin(), sunny.dailyGlobal.end(), 300.0f);
  std::fill(sunny.dailyExtra.begin(), sunny.dailyExtra.end(), 400.0f);
  in.dailyGlobal = &sunny.dailyGlobal;
  in.dailyExtraterrestrial = &sunny.dailyExtra;
  const Hourly w = run();
  double early = 0, afternoon = 0;
  for (int t = 1; t <= kDaysPerYear; ++t) {
    early += w[HourIndex(t, 5)];
    afternoon += w[HourIndex(t, 15)];
  }
  EXPECT_GT(afternoon, early * 1.2);
}

}  // namespace

}  // namespace climgen_test_wind
