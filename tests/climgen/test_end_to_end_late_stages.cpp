// The stages after the hourly global irradiation as the pipeline runs them on its state, with their data
// files ("cmtable.bin", "ttdistr.bin") read from a folder: split, temperature, façades, humidity, long
// wave, wind.
#include <gtest/gtest.h>

#include <vector>

#include "ClimgenTestFiles.h"
#include "StageTestSupport.h"
#include "klimgen_files.h"

namespace {

using namespace klimgen::stages;

// All 1260 entries hold 100000, which the stage reads back as 1.0, so no bin of the table differs
// from another.
std::vector<int32_t> neutralDirintTable() {
  return std::vector<int32_t>(252 * 5, 100000);
}

// Builds one station of 320 integers: longitude before latitude, both in thousandths of a degree,
// then the altitude. Twelve month blocks of 26 values start at index 4, so December covers 290 to
// 315. Slots that are not set stay 0.
std::vector<int32_t> stationRecord(double lat, double lon, int alt) {
  std::vector<int32_t> r(320, 0);
  r[1] = static_cast<int32_t>(lon * 1000);
  r[2] = static_cast<int32_t>(lat * 1000);
  r[3] = alt;
  for (int m = 1; m <= 12; ++m) {
    const int b = 4 + 26 * (m - 1);
    const int q[5] = {-40, 0, 50, 100, 140};
    for (int i = 0; i < 5; ++i) r[b + i] = q[i];
    r[b + 7] = 50, r[b + 8] = 10, r[b + 9] = 100, r[b + 12] = 0, r[b + 13] = 25, r[b + 14] = 5,
          r[b + 15] = 30;
    r[b + 17] = -120, r[b + 18] = 190, r[b + 19] = -220, r[b + 20] = 280;
    r[b + 21] = 0, r[b + 22] = 100, r[b + 23] = -150;
  }
  // These year values follow directly after the December block.
  r[316] = -110, r[317] = -200, r[318] = 260;
  return r;
}

// Gives each test the state that the late stages start from, and a folder for their data files.
// SetUp writes only the table for the split; a test that needs stations calls writeStations before
// runLateStages.
class LateStagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s = stagetest::siteState(47.38f, 8.57f, 556.0f);
    s.DataFolder = folder.folder();
    s.SiteType = 0;
    s.ClimateZoneCode = 100;
    const SolarYear sun = buildSolarYear(s);
    const stagetest::Irradiation irr = stagetest::syntheticIrradiation(sun);
    s.irr.HourlyClearSkyGlobal = irr.clearGlobal;
    s.irr.HourlyClearSkyDiffuse = irr.clearDiffuse;
    s.irr.HourlyGlobal = irr.global;
    // The synthetic diffuse series is not handed over. The hours start as missing, so a real value
    // here can only come from the split stage.
    s.irr.HourlyDiffuse.assign(kHoursPerYear, -999.0f);
    s.irr.DailyGlobal = irr.dailyGlobal;
    s.irr.DailyClearSkyGlobal = irr.dailyClear;
    s.irr.DailyExtraterrestrial = irr.dailyExtra;
    s.irr.DailyClearnessIndex = irr.clearness;
    s.irr.MonthlyExtraterrestrial = irr.monthlyExtra;
    s.MonthlyGlobalHoriz = irr.monthlyGlobal;
    // Thirteen values: the twelve months, then the year's mean at index 12 (112.2 / 12, about
    // 9.4).
    s.MonthlyTemperature = {0.4f,  1.6f,  5.5f, 8.4f, 13.4f, 16.2f, 18.4f,
                            18.4f, 14.0f, 9.9f, 4.2f, 1.8f,  9.4f};
    s.MonthlyDewPoint = {-3, -3, 0, 3, 7, 11, 13, 13, 10, 6, 2, -2, 4.6f};
    s.MonthlyWindSpeed = {3.1f, 3.3f, 3.5f, 3.2f, 2.9f, 2.6f, 2.5f, 2.4f, 2.6f, 2.8f, 3.0f, 3.2f, 2.9f};
    climgentest::WriteInts(folder.file(klimgen::kDirintFile), neutralDirintTable());
  }
  // Records are joined without a count or separator, so two stations give 640 integers and the
  // fixed record length alone tells them apart.
  void writeStations(const std::vector<std::vector<int32_t>>& records) {
    std::vector<int32_t> all;
    for (const auto& r : records) all.insert(all.end(), r.begin(), r.end());
    climgentest::WriteInts(folder.file(klimgen::kTemperatureDistributionFile), all);
  }
  // Runs the stages in order on the one shared state, each finding there what the earlier ones
  // left. File errors pass through as exceptions.
  void runLateStages() {
    using namespace klimgen;
    SplitDirectDiffuse(s);
    GenerateDailyTemperature(s);
    // Without daily temperatures the remaining stages are skipped and their series stay unfilled.
    // Errors raised later are left in the flag for the test to check.
    if (s.ErrorFlag) return;
    GenerateHourlyTemperature(s);
    ComputeDesignMinTemperature(s);
    IrradiateVerticalPlanes(s);
    ComputeCloudCover(s);
    GenerateHumidity(s);
    ComputeLongWaveRadiation(s);
    GenerateHourlyWind(s);
  }

  climgentest::ScratchFolder folder;
  klimgen::State s;
};

// A month without temperature leaves its days missing: the year has no design minimum and the late stages
// fail, so that the caller never takes months of -999 for a result.
TEST_F(LateStagesTest, MissingMonthFailsInsteadOfADesignMinimum) {
  writeStations({stationRecord(60.0, 20.0, 10), stationRecord(47.4, 8.5, 500)});
  s.MonthlyTemperature[2] = -999.0f;  // March
  runLateStages();
  EXPECT_TRUE(s.ErrorFlag);
  EXPECT_EQ(s.temp.DesignMinTemperature, -999.0f);
}

TEST_F(LateStagesTest, StateIsFilledForTheRecords) {
  // The distant station comes first, so the nearby one is not simply the first record in the file.
  writeStations({stationRecord(60.0, 20.0, 10), stationRecord(47.4, 8.5, 500)});
  runLateStages();
  ASSERT_FALSE(s.ErrorFlag);
  EXPECT_GT(s.temp.DesignMinTemperature, -30.0f);
  EXPECT_LT(s.temp.DesignMinTemperature, 0.0f);
  for (int m = 0; m < 13; ++m) {
    EXPECT_GT(s.planes.MonthlyDiffuseHoriz[m], 0.0f) << m;
    EXPECT_GT(s.planes.MonthlyGlobalSouth[m], s.planes.MonthlyGlobalNorth[m]) << m;
    EXPECT_GT(s.MonthlyRelHumidity[m], 40.0f) << m;
    EXPECT_LE(s.MonthlyRelHumidity[m], 100.0f) << m;
    EXPECT_GT(s.hum.MonthlyLongWave[m], 200.0f) << m;
    EXPECT_LT(s.hum.MonthlyLongWave[m], 400.0f) << m;
  }
  for (int i = 0; i < kHoursPerYear; ++i) {
    // ASSERT ends the test at the first bad hour instead of reporting up to 8760 failures.
    ASSERT_GT(s.temp.HourlyTemperature[i], -40.0f) << i;
    ASSERT_LE(s.hum.HourlyDewPoint[i], s.temp.HourlyTemperature[i]) << i;
    ASSERT_GT(s.hum.HourlyMixingRatio[i], 0.0f) << i;
    ASSERT_GE(s.wind.HourlyWindSpeed[i], 0.0f) << i;
    ASSERT_GE(s.planes.HourlyGlobalWest[i], s.planes.HourlyDiffuseWest[i]) << i;
  }
  EXPECT_EQ(s.planes.PlaneTilt, 90);
  EXPECT_EQ(s.planes.PlaneAzimuth, 90);
  // The file holds hundred-thousandths: the stored 100000 comes back as exactly 1.
  EXPECT_EQ(s.planes.DirintTable.at(3, 2, 7, 5), 1.0f);
}

TEST_F(LateStagesTest, SameStateSameYear) {
  writeStations({stationRecord(47.4, 8.5, 500)});
  // The copy is taken before any stage has written to the state. Starting the second run from the
  // filled state would not be the same call again.
  const klimgen::State start = s;
  runLateStages();
  const klimgen::State first = s;
  s = start;
  runLateStages();
  EXPECT_EQ(s.temp.HourlyTemperature, first.temp.HourlyTemperature);
  EXPECT_EQ(s.hum.HourlyDewPoint, first.hum.HourlyDewPoint);
  EXPECT_EQ(s.wind.HourlyWindSpeed, first.wind.HourlyWindSpeed);
}

// The only station is on the other side of the globe. This is reported through the flag, unlike a
// missing file, which throws.
TEST_F(LateStagesTest, NoStationNearbyStopsTheCall) {
  writeStations({stationRecord(-30.0, 150.0, 10)});
  runLateStages();
  EXPECT_TRUE(s.ErrorFlag);
}

TEST_F(LateStagesTest, MissingDataFilesAreFileErrors) {
  EXPECT_THROW(klimgen::GenerateDailyTemperature(s), klimgen::FileError);  // no "ttdistr.bin"
  // SetUp wrote this table, so it has to be removed before the split can miss it.
  std::filesystem::remove(folder.file(klimgen::kDirintFile));
  EXPECT_THROW(klimgen::SplitDirectDiffuse(s), klimgen::FileError);
}

}  // namespace
