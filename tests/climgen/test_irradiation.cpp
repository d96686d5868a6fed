// Clear sky, the cap of the monthly means, the daily Markov chain of the clear-sky index and the hourly
// model, on sites set up here with their monthly means and a transition table written by the tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "ClimgenTestFiles.h"
#include "klimgen_files.h"
#include "klimgen_pipeline.h"
#include "klimgen_stages.h"

namespace climgen_test_irradiation {

using namespace klimgen;

namespace {

constexpr int kDaysOf[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Transition table: the next day's class spreads (two classes) around the mean of the month's class and
// the previous day's; records of the classes listed in `emptyMonthClasses` are empty.
void WriteTransitionTable(const climgentest::ScratchFolder& dir, std::vector<int> emptyMonthClasses = {},
                          bool allInClassOne = false) {
  std::vector<int32_t> values;
  for (int w = 1; w <= 10; ++w)
    for (int j = 1; j <= 10; ++j) {
      const bool empty =
          std::find(emptyMonthClasses.begin(), emptyMonthClasses.end(), w) != emptyMonthClasses.end();
      std::array<double, 10> p{};
      double sum = 0;
      for (int i = 1; i <= 10; ++i) {
        const double z = (i - 0.5 * (w + j)) / 2.0;
        p[i - 1] = allInClassOne ? (i == 1) : std::exp(-z * z / 2);
        sum += p[i - 1];
      }
      int total = 0;
      for (int i = 0; i < 10; ++i) {
        const int v = empty ? 0 : (i < 9 ? static_cast<int>(std::lround(p[i] / sum * 1000)) : 1000 - total);
        total += v;
        values.push_back(v);
      }
    }
  climgentest::WriteInts(dir.file(kClearSkyTransitionFile), values);
}

// A site set up as the pipeline does it, with its turbidity and monthly means given.
std::unique_ptr<State> Site(const std::string& folder, float lat, float lon, float altitude,
                            const std::array<float, 12>& global, float turbidity = 3.0f) {
  auto s = std::make_unique<State>();
  s->SiteLatitude = lat;
  s->SiteLongitude = lon;
  s->SiteAltitude = altitude;
  s->SiteLatitudeRad = static_cast<float>(lat / 57.2957795);
  s->SiteLongitudeRad = static_cast<float>(lon / 57.2957795);
  s->TimeZoneUsed = ChooseTimeZone(lat, lon, -1);
  ComputeSiteConstants(*s);
  s->SolarTimeOffset = static_cast<float>(s->SiteLongitudeRad * 3.819715634 + s->TimeZoneUsed - 0.5);
  s->DataFolder = folder;
  s->LinkeTurbidity.fill(turbidity);
  s->MonthlyTemperature.fill(10.0f);
  double sum = 0;
  for (int m = 0; m < 12; ++m) {
    s->MonthlyGlobalHoriz[static_cast<std::size_t>(m)] = global[static_cast<std::size_t>(m)];
    sum += global[static_cast<std::size_t>(m)];
  }
  s->MonthlyGlobalHoriz[12] = static_cast<float>(sum / 12);
  return s;
}

// Zurich-like monthly means (W/m2).
constexpr std::array<float, 12> kZurich = {39, 68, 116, 161, 200, 220, 222, 195, 137, 80, 42, 30};

void RunIrradiation(State& s) {
  ComputeClearSkyIrradiance(s);
  CapMonthlyGlobalAtClearSky(s);
  GenerateDailyGlobal(s);
  ASSERT_FALSE(s.ErrorFlag);
  ShapeHourlyGlobalProfile(s);
  GenerateHourlyGlobal(s);
  ASSERT_FALSE(s.ErrorFlag);
}

double MonthMean(const Daily& d, int m) {
  double sum = 0;
  for (int t = Cum(m - 1) + 1; t <= Cum(m); ++t) sum += d[static_cast<std::size_t>(t - 1)];
  return sum / DaysInMonth(m);
}

}  // namespace

TEST(ClearSky, PlausibleIrradianceAndMonthlyMeans) {
  climgentest::ScratchFolder dir;
  auto s = Site(dir.folder(), 47.38f, 8.57f, 556, kZurich);
  ComputeClearSkyIrradiance(*s);
  const IrradiationState& irr = s->irr;
  // One draw a day, the one of 1 January included although its deviation is 0.
  State count;
  count.Seed = 0;
  for (int i = 0; i < 365; ++i) NextUniform(count);
  EXPECT_EQ(s->Seed, count.Seed);

  double year = 0, yearExtra = 0;
  for (int m = 1; m <= 12; ++m) {
    EXPECT_NEAR(irr.MonthlyClearSkyGlobal[static_cast<std::size_t>(m - 1)],
                MonthMean(irr.DailyClearSkyGlobal, m), 0.01);
    year += irr.MonthlyClearSkyGlobal[static_cast<std::size_t>(m - 1)];
    yearExtra += irr.MonthlyExtraterrestrial[static_cast<std::size_t>(m - 1)];
  }
  // The year is the unweighted mean of the months.
  EXPECT_NEAR(irr.MonthlyClearSkyGlobal[12], year / 12, 0.01);
  EXPECT_NEAR(irr.MonthlyExtraterrestrial[12], yearExtra / 12, 0.01);
  // A clear June day: about 70-80 % of the extraterrestrial irradiance, near 900 W/m2 at noon.
  const double june = irr.MonthlyClearSkyGlobal[5] / irr.MonthlyExtraterrestrial[5];
  EXPECT_GT(june, 0.65);
  EXPECT_LT(june, 0.85);
  float noon = 0;
  for (int k = 1; k <= 24; ++k) noon = std::max(noon, irr.HourlyClearSkyGlobal[HourIndex(172, k)]);
  EXPECT_GT(noon, 820);
  EXPECT_LT(noon, 1000);
  for (int i = 0; i < kHoursPerYear; ++i) {
    ASSERT_GE(irr.HourlyClearSkyDiffuse[i], 0) << i;
    ASSERT_LE(irr.HourlyClearSkyDiffuse[i], irr.HourlyClearSkyGlobal[i]) << i;
  }
  // Night hours are 0.
  EXPECT_EQ(irr.HourlyClearSkyGlobal[HourIndex(172, 1)], 0);
}

TEST(ClearSky, CapLowersAMonthAboveAVeryClearSkyAndCorrectsTheYear) {
  climgentest::ScratchFolder dir;
  std::array<float, 12> global = kZurich;
  global[5] = 600;  // June far above any clear sky
  auto s = Site(dir.folder(), 47.38f, 8.57f, 556, global);
  const float year = s->MonthlyGlobalHoriz[12];
  ComputeClearSkyIrradiance(*s);
  CapMonthlyGlobalAtClearSky(*s);
  const float cap = s->MonthlyGlobalHoriz[5];
  EXPECT_LT(cap, 600);
  EXPECT_GT(cap, 0.9 * s->irr.MonthlyClearSkyGlobal[5]);
  EXPECT_LT(cap, 1.15 * s->irr.MonthlyClearSkyGlobal[5]);
  EXPECT_NEAR(s->MonthlyGlobalHoriz[12], (cap + 12 * year - 600) / 12, 0.01);
  for (int m = 0; m < 12; ++m) {
    if (m != 5) {
      EXPECT_EQ(s->MonthlyGlobalHoriz[static_cast<std::size_t>(m)], kZurich[static_cast<std::size_t>(m)]);
    }
  }

  // A missing year is not corrected; a missing month stays missing.
  auto t = Site(dir.folder(), 47.38f, 8.57f, 556, global);
  t->MonthlyGlobalHoriz[12] = kMissing;
  t->MonthlyGlobalHoriz[0] = kMissing;
  ComputeClearSkyIrradiance(*t);
  CapMonthlyGlobalAtClearSky(*t);
  EXPECT_EQ(t->MonthlyGlobalHoriz[12], kMissing);
  EXPECT_EQ(t->MonthlyGlobalHoriz[0], kMissing);
  EXPECT_FLOAT_EQ(t->MonthlyGlobalHoriz[5], cap);
}

TEST(DailyGlobal, ChainMeetsTheMonthlyMeansWithinItsBounds) {
  climgentest::ScratchFolder dir;
  WriteTransitionTable(dir);
  auto s = Site(dir.folder(), 47.38f, 8.57f, 556, kZurich);
  ComputeClearSkyIrradiance(*s);
  CapMonthlyGlobalAtClearSky(*s);
  GenerateDailyGlobal(*s);
  ASSERT_FALSE(s->ErrorFlag);
  const IrradiationState& irr = s->irr;
  for (int m = 1; m <= 12; ++m) {
    const double g = s->MonthlyGlobalHoriz[static_cast<std::size_t>(m - 1)];
    const double mean = MonthMean(irr.DailyGlobal, m);
    EXPECT_TRUE(std::fabs(mean - g) <= 3 || std::fabs(mean / g - 1) <= 0.03)
        << m << ": " << mean << " vs " << g;
    for (int t = Cum(m - 1) + 1; t <= Cum(m); ++t) {
      const std::size_t d = static_cast<std::size_t>(t - 1);
      const double kc = irr.DailyGlobal[d] / irr.DailyClearSkyGlobal[d];
      ASSERT_GE(kc, 0.05 - 1e-4) << t;
      ASSERT_LE(kc, 1.02 + 1e-4) << t;
      ASSERT_NEAR(irr.DailyClearnessIndex[d], irr.DailyGlobal[d] / irr.DailyExtraterrestrial[d], 1e-5) << t;
    }
  }
}

// The shipped transition table carries months of every clearness to their means, sunny ones included: a
// month of clear-sky index 0.93 needs a chain whose days average above 0.9.
TEST(DailyGlobal, ShippedTableReachesMonthsOfEveryClearness) {
  constexpr std::array<double, 12> kClearSkyIndex = {0.15, 0.25, 0.35, 0.45, 0.55, 0.65,
                                                     0.75, 0.85, 0.90, 0.93, 0.96, 0.20};
  auto s = Site(KLIMGEN_DATA_DIR, 30.0f, 31.2f, 20, kZurich);
  ComputeClearSkyIrradiance(*s);
  for (int m = 1; m <= 12; ++m)
    s->MonthlyGlobalHoriz[static_cast<std::size_t>(m - 1)] =
        static_cast<float>(kClearSkyIndex[static_cast<std::size_t>(m - 1)] *
                           s->irr.MonthlyClearSkyGlobal[static_cast<std::size_t>(m - 1)]);
  GenerateDailyGlobal(*s);
  ASSERT_FALSE(s->ErrorFlag);
  for (int m = 1; m <= 12; ++m) {
    const double g = s->MonthlyGlobalHoriz[static_cast<std::size_t>(m - 1)];
    const double mean = MonthMean(s->irr.DailyGlobal, m);
    EXPECT_TRUE(std::fabs(mean - g) <= 3 || std::fabs(mean / g - 1) <= 0.03)
        << m << ": " << mean << " vs " << g;
  }
}

TEST(DailyGlobal, ClearMonthsDullMonthsAndEmptyRecords) {
  climgentest::ScratchFolder dir;
  // The records of month class 4 are empty: the chain reads neighbouring records or stays in its class.
  WriteTransitionTable(dir, {4});
  std::array<float, 12> global = kZurich;
  global[0] = 1.5f;      // polar-night-like: no sun worth counting
  global[1] = kMissing;  // no data
  auto s = Site(dir.folder(), 47.38f, 8.57f, 556, global);
  ComputeClearSkyIrradiance(*s);
  // July as clear as the clear sky (at least 98 %), October at a clear-sky index in class 4.
  s->MonthlyGlobalHoriz[6] = s->irr.MonthlyClearSkyGlobal[6] * 1.02f;
  s->MonthlyGlobalHoriz[9] = s->irr.MonthlyClearSkyGlobal[9] * 0.35f;
  GenerateDailyGlobal(*s);
  ASSERT_FALSE(s->ErrorFlag);
  const IrradiationState& irr = s->irr;
  for (int t = 1; t <= 59; ++t) {
    EXPECT_EQ(irr.DailyGlobal[static_cast<std::size_t>(t - 1)], 0) << t;
    EXPECT_EQ(irr.DailyClearnessIndex[static_cast<std::size_t>(t - 1)], 0) << t;
  }
  // The clear month: the clear-sky days scaled to the month's mean.
  const double scale = s->MonthlyGlobalHoriz[6] / MonthMean(irr.DailyClearSkyGlobal, 7);
  for (int t = Cum(6) + 1; t <= Cum(7); ++t)
    EXPECT_NEAR(irr.DailyGlobal[static_cast<std::size_t>(t - 1)],
                scale * irr.DailyClearSkyGlobal[static_cast<std::size_t>(t - 1)], 0.05)
        << t;
  EXPECT_NEAR(MonthMean(irr.DailyGlobal, 10), s->MonthlyGlobalHoriz[9],
              std::max(1.0, 0.01 * s->MonthlyGlobalHoriz[9]));
}

TEST(DailyGlobal, ChainThatCannotReachTheMonthFailsAndAMissingTableIsAFileError) {
  climgentest::ScratchFolder dir;
  WriteTransitionTable(dir, {}, true);  // every day dull whatever the month
  auto s = Site(dir.folder(), 47.38f, 8.57f, 556, kZurich);
  ComputeClearSkyIrradiance(*s);
  GenerateDailyGlobal(*s);
  EXPECT_TRUE(s->ErrorFlag);

  climgentest::ScratchFolder none;
  auto t = Site(none.folder(), 47.38f, 8.57f, 556, kZurich);
  ComputeClearSkyIrradiance(*t);
  EXPECT_THROW(GenerateDailyGlobal(*t), FileError);
}

TEST(HourlyGlobal, HoursMeetTheDaysAndTheMonths) {
  climgentest::ScratchFolder dir;
  WriteTransitionTable(dir);
  std::array<float, 12> global = kZurich;
  global[2] = kMissing;
  auto s = Site(dir.folder(), 47.38f, 8.57f, 556, global);
  RunIrradiation(*s);
  const IrradiationState& irr = s->irr;
  for (int m = 1; m <= 12; ++m) {
    const double g = s->MonthlyGlobalHoriz[static_cast<std::size_t>(m - 1)];
    double sum = 0;
    for (int t = Cum(m - 1) + 1; t <= Cum(m); ++t) {
      double day = 0;
      for (int k = 1; k <= 24; ++k) {
        const float v = irr.HourlyGlobal[HourIndex(t, k)];
        if (m == 3) {
          ASSERT_EQ(v, kMissing);
          ASSERT_EQ(irr.HourlyGlobalProfile[HourIndex(t, k)], kMissing);
          continue;
        }
        ASSERT_GE(v, 0) << t << " " << k;
        ASSERT_LE(v, 1.1f * irr.HourlyClearSkyGlobal[HourIndex(t, k)] + 1e-3f) << t << " " << k;
        ASSERT_EQ(irr.HourlyDiffuse[HourIndex(t, k)], kMissing);
        day += v;
      }
      if (m == 3) {
        EXPECT_EQ(irr.DailyGlobal[static_cast<std::size_t>(t - 1)], 0);
        continue;
      }
      EXPECT_NEAR(irr.DailyGlobal[static_cast<std::size_t>(t - 1)], day / 24, 1e-3);
      sum += day / 24;
    }
    if (m == 3) continue;
    const double mean = sum / DaysInMonth(m);
    // The hourly model keeps the month within 10 % or 5 W/m2; the cap at the clear sky may take a little.
    EXPECT_TRUE(std::fabs(mean - g) <= 5 || std::fabs(mean / g - 1) <= 0.1)
        << m << ": " << mean << " vs " << g;
  }
  // No sun, no irradiance.
  for (int t : {1, 172, 355})
    for (int k : {1, 2, 23, 24}) EXPECT_EQ(irr.HourlyGlobal[HourIndex(t, k)], 0);
}

TEST(HourlyGlobal, PolarNightGivesZerosNotNaN) {
  climgentest::ScratchFolder dir;
  WriteTransitionTable(dir);
  // 78 N: no sun from November to February; the station means of those months are 0.
  const std::array<float, 12> global = {0, 0.5f, 20, 90, 170, 200, 170, 100, 40, 5, 0, 0};
  auto s = Site(dir.folder(), 78.2f, 15.6f, 10, global);
  RunIrradiation(*s);
  const IrradiationState& irr = s->irr;
  for (int i = 0; i < kHoursPerYear; ++i) {
    ASSERT_FALSE(std::isnan(irr.HourlyGlobal[static_cast<std::size_t>(i)])) << i;
    ASSERT_FALSE(std::isnan(irr.HourlyGlobalProfile[static_cast<std::size_t>(i)])) << i;
  }
  for (int t = 1; t <= kDaysPerYear; ++t) {
    ASSERT_FALSE(std::isnan(irr.DailyGlobal[static_cast<std::size_t>(t - 1)])) << t;
    ASSERT_FALSE(std::isnan(irr.DailyClearnessIndex[static_cast<std::size_t>(t - 1)])) << t;
  }
  for (int m : {1, 2, 11, 12})
    for (int t = Cum(m - 1) + 1; t <= Cum(m); ++t) {
      EXPECT_EQ(irr.DailyGlobal[static_cast<std::size_t>(t - 1)], 0) << t;
      EXPECT_EQ(irr.DailyClearnessIndex[static_cast<std::size_t>(t - 1)], 0) << t;
      for (int k = 1; k <= 24; ++k) ASSERT_EQ(irr.HourlyGlobal[HourIndex(t, k)], 0) << t << " " << k;
    }
  EXPECT_GT(MonthMean(irr.DailyGlobal, 6), 150);
}

TEST(HourlyGlobal, SameInputsGiveBitIdenticalYears) {
  climgentest::ScratchFolder dir;
  WriteTransitionTable(dir);
  auto a = Site(dir.folder(), 46.0f, 8.96f, 273, kZurich);
  auto b = Site(dir.folder(), 46.0f, 8.96f, 273, kZurich);
  RunIrradiation(*a);
  b->Seed = 12345;  // whatever ran before
  RunIrradiation(*b);
  EXPECT_EQ(a->irr.HourlyGlobal, b->irr.HourlyGlobal);
  EXPECT_EQ(a->irr.HourlyClearSkyGlobal, b->irr.HourlyClearSkyGlobal);
  EXPECT_EQ(a->irr.DailyGlobal, b->irr.DailyGlobal);
  EXPECT_EQ(a->Seed, b->Seed);
  EXPECT_EQ(a->MonthlyGlobalHoriz, b->MonthlyGlobalHoriz);

  // The whole calculation on the shipped data, twice in one state.
  auto s = std::make_unique<State>();
  CallInputs in;
  in.latitude = 46.5f;
  in.longitude = 7.5f;
  in.altitude = 800;
  in.timeZone = -1;
  in.dataFolder = KLIMGEN_DATA_DIR;
  ASSERT_EQ(RunCalculation(*s, in, CallKind::Hourly), kStatusSuccess);
  const Hourly first = s->irr.HourlyGlobal, firstTemperature = s->temp.HourlyTemperature;
  ASSERT_EQ(RunCalculation(*s, in, CallKind::Hourly), kStatusSuccess);
  EXPECT_EQ(first, s->irr.HourlyGlobal);
  EXPECT_EQ(firstTemperature, s->temp.HourlyTemperature);
}

}  // namespace climgen_test_irradiation
