// Input checks, the time-zone rule and the status codes of the calculation entry points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ClimgenTestFiles.h"
#include "klimgen_api.h"
#include "klimgen_files.h"
#include "klimgen_records.h"

namespace climgen_test_interface {

using namespace klimgen;
using climgentest::ScratchFolder;

namespace {

CallInputs Site(float lat, float lon, float alt, const char* folder = "/nonexistent/") {
  CallInputs in;
  in.latitude = lat;
  in.longitude = lon;
  in.altitude = alt;
  in.timeZone = -1;
  in.siteType = 0;
  in.dataFolder = folder;
  return in;
}

}  // namespace

TEST(KlimgenInputs, RangeChecks) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float lat, lon, alt;
    bool accepted;
  } cases[] = {
      {90, 0, 0, true},         {-90, 0, 0, true},         {0, 180, 0, true},       {0, -180, 0, true},
      {0, 0, 8900, true},       {0, 0, -400, true},        {90.0001f, 0, 0, false}, {-90.0001f, 0, 0, false},
      {0, 180.0001f, 0, false}, {0, -180.0001f, 0, false}, {0, 0, 8900.1f, false},  {nan, 0, 0, false},
      {0, nan, 0, false},       {0, 0, nan, false},        {inf, 0, 0, false},      {0, 0, -inf, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InputsAccepted(Site(c.lat, c.lon, c.alt)), c.accepted) << c.lat << " " << c.lon << " " << c.alt;
  EXPECT_FALSE(InputsAccepted(Site(46, 7, 500, "")));
  EXPECT_FALSE(InputsAccepted(Site(46, 7, 500, nullptr)));
}

TEST(KlimgenInputs, TimeZoneRule) {
  struct Case {
    float lat, lon, given, used;
  } cases[] = {
      {46.5f, 7.5f, -1, -1},   // 7.5/15 rounds to 0 (halves to even): -1 is within 3 h
      {46.5f, 7.5f, 5, -1},    // 5 h off: the longitude's zone 0, then Central Europe -1
      {53, -10.5f, 7, 0},      // west of Ireland: Western Europe 0
      {45, 10, 9, -1},         //
      {46.5f, 7.5f, -13, -1},  // below -12 is always replaced
      {40, -74, 5, 5},         // New York keeps its own zone
      {40, -74, 9, 5},         // ... and gets the longitude's zone when off by more than 3 h
      {-33.9f, 151.2f, -10, -10},
      {-33.9f, 151.2f, 0, -10},
      {0, 22.5f, 0, 0},  // 22.5/15 = 1.5 rounds to 2: |2 + 0| = 2 is accepted
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseTimeZone(c.lat, c.lon, c.given), c.used) << c.lat << " " << c.lon << " " << c.given;
  // 67.5/15 = 4.5 rounds to 4: a given 0 is 4 h away and replaced by -4 (outside the European boxes).
  EXPECT_EQ(ChooseTimeZone(0, 67.5f, 0), -4);
  // 52.5/15 = 3.5 rounds to 4 as well.
  EXPECT_EQ(ChooseTimeZone(0, 52.5f, 0), -4);
  EXPECT_EQ(ChooseTimeZone(0, 0, std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(KlimgenStatus, RejectedInputsWriteOnlyTheStatus) {
  auto record = std::make_unique<TClimateMonthlyResult64>();
  std::memset(record.get(), 0x5A, sizeof *record);
  CalculateMonthly(Site(95, 7, 500), *record);
  EXPECT_EQ(record->status, -999);
  unsigned char rest[sizeof *record - 8];
  std::memset(rest, 0x5A, sizeof rest);
  EXPECT_EQ(std::memcmp(reinterpret_cast<unsigned char*>(record.get()) + 8, rest, sizeof rest), 0);

  auto hourly = std::make_unique<TClimateHourlyResult64>();
  hourly->altitude = 12345;
  CalculateHourly(Site(46, 7, 9000), *hourly);
  EXPECT_EQ(hourly->status, -999);
  EXPECT_EQ(hourly->altitude, 12345);
}

TEST(KlimgenStatus, MissingDataFolderIsADataFailure) {
  ScratchFolder empty;
  auto record = std::make_unique<TClimateMonthlyResult64>();
  CalculateMonthly(Site(46.5f, 7.5f, 500, empty.folder().c_str()), *record);
  EXPECT_EQ(record->status, -998);
  // A polar site reads no climate-zone grid first; it fails at the first data stage all the same.
  CalculateMonthly(Site(80, 7.5f, 500, empty.folder().c_str()), *record);
  EXPECT_EQ(record->status, -998);

  auto record32 = std::make_unique<TClimateMonthlyResult32>();
  CalculateMonthly(Site(46.5f, 7.5f, 500, empty.folder().c_str()), *record32);
  EXPECT_EQ(DecodeExtended(record32->status), -998.0L);
  CalculateMonthly(Site(46.5f, 7.5f, 500, ""), *record32);
  EXPECT_EQ(DecodeExtended(record32->status), -999.0L);
}

TEST(KlimgenStatus, SiteSetUp) {
  State s;
  CallInputs in = Site(46.5f, 7.5f, -120);
  in.dataFolder = "/nonexistent/";
  RunCalculation(s, in, CallKind::Monthly);
  EXPECT_EQ(s.SiteAltitude, 0.0f);  // negative altitudes are computed as 0
  EXPECT_EQ(s.TimeZoneUsed, -1.0f);
  EXPECT_NEAR(s.SiteLatitudeRad, 46.5 / 57.2957795, 1e-7);
  EXPECT_NEAR(s.SolarTimeOffset, 7.5 / 57.2957795 * 3.819715634 - 1 - 0.5, 1e-6);
  EXPECT_EQ(s.DataFolder, "/nonexistent/");
  EXPECT_NEAR(s.PressureRatio, 1.0, 1e-7);
}

namespace {

// The build's climate data folder mirrored by symbolic links, with one file removed or replaced.
class DataFolderVariant {
 public:
  DataFolderVariant() {
    for (const auto& entry : std::filesystem::directory_iterator(KLIMGEN_DATA_DIR))
      if (entry.is_regular_file())
        std::filesystem::create_symlink(entry.path(), scratch_.file(entry.path().filename().string()));
  }
  void remove(const std::string& name) { std::filesystem::remove(scratch_.file(name)); }
  void replace(const std::string& name, const std::vector<int32_t>& values) {
    remove(name);
    climgentest::WriteInts(scratch_.file(name), values);
  }
  // The file as shipped with one record changed.
  void patch(const std::string& name, int64_t record, int32_t value) {
    remove(name);
    std::filesystem::copy_file(std::filesystem::path(KLIMGEN_DATA_DIR) / name, scratch_.file(name));
    std::fstream f(scratch_.file(name), std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(record * 4);
    const uint32_t u = static_cast<uint32_t>(value);
    const char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                       static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
    f.write(b, 4);
  }
  std::string folder() const { return scratch_.folder(); }

 private:
  ScratchFolder scratch_;
};

// One weather station far away from Switzerland (sample data): 18 integers of a station file.
std::vector<int32_t> FarStation() {
  std::vector<int32_t> r(18, 0);
  r[0] = 99999;
  r[1] = 150000;  // longitude x 1000
  r[2] = -30000;  // latitude x 1000
  r[3] = 10;
  for (int m = 6; m < 18; ++m) r[static_cast<std::size_t>(m)] = 150;
  return r;
}

// One temperature-distribution record far away from Switzerland (sample data): 320 integers.
std::vector<int32_t> FarTemperatureDistribution() {
  std::vector<int32_t> r(320, 0);
  r[1] = 150000;
  r[2] = -30000;
  r[3] = 10;
  return r;
}

}  // namespace

// A calculation that stops reports the group of the stage that failed or met a data file it could not read;
// nothing but the status is written.
TEST(KlimgenStatus, EachStageGroupReportsItsCode) {
  enum class Change { Remove, FarStation, FarTemperatureDistribution };
  struct Case {
    const char* file;
    const char* secondFile;  // a fallback file changed in the same way, or nullptr
    Change change;
    int status;
  };
  const Case cases[] = {
      {"KliZo.bin", nullptr, Change::Remove, kStatusDataStage},
      {"tl_Jul_v7.bin", nullptr, Change::Remove, kStatusDataStage},
      {"wmo_lokaldb.bin", nullptr, Change::Remove, kStatusDataStage},
      {"world_ff_9605v10.bin", nullptr, Change::Remove, kStatusDataStage},
      {"world_tt_9605v10.bin", "world_tt_6190v10.bin", Change::FarStation, kStatusDataStage},
      {"KTDlup_cs.bin", nullptr, Change::Remove, kStatusDailyGlobal},
      {"cmtable.bin", nullptr, Change::Remove, kStatusLateStages},
      {"ttdistr.bin", nullptr, Change::Remove, kStatusLateStages},
      {"ttdistr.bin", nullptr, Change::FarTemperatureDistribution, kStatusLateStages},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " -> " + std::to_string(c.status));
    DataFolderVariant data;
    for (const char* name : {c.file, c.secondFile}) {
      if (name == nullptr) continue;
      if (c.change == Change::Remove) data.remove(name);
      if (c.change == Change::FarStation) data.replace(name, FarStation());
      if (c.change == Change::FarTemperatureDistribution) data.replace(name, FarTemperatureDistribution());
    }
    const std::string folder = data.folder();

    State s;
    EXPECT_EQ(RunCalculation(s, Site(46.95f, 7.43f, 553, folder.c_str()), CallKind::Monthly), c.status);

    auto monthly = std::make_unique<TClimateMonthlyResult64>();
    monthly->annualMeanTemperature = 777;
    monthly->arrays[2][12] = 777;
    CalculateMonthly(Site(46.95f, 7.43f, 553, folder.c_str()), *monthly);
    EXPECT_EQ(monthly->status, c.status);
    EXPECT_EQ(monthly->annualMeanTemperature, 777);
    EXPECT_EQ(monthly->arrays[2][12], 777);

    auto hourly = std::make_unique<TClimateHourlyResult32>();
    hourly->hourly[0][0] = 777;
    CalculateHourly(Site(46.95f, 7.43f, 553, folder.c_str()), *hourly);
    EXPECT_EQ(DecodeExtended(hourly->status), static_cast<long double>(c.status));
    const float firstHour = hourly->hourly[0][0];  // read by value: the packed record leaves it unaligned
    EXPECT_EQ(firstHour, 777);
  }
}

// A damaged grid value at the site ends the call in the data stages with the data-file status. Before the
// values were checked, these records let the clear-sky model feed the daily and hourly irradiation stages
// a sky they could not meet, and the call ran their retries to the limit before failing there.
TEST(KlimgenStatus, DamagedGridValueAtTheSiteIsADataFailure) {
  const float lat = 46.95f, lon = 7.43f, alt = 553;
  const GridCell t = TurbidityCellOf(lat, lon);
  const GridCell a = AltitudeCellOf(lat, lon);
  struct Case {
    std::string file;
    int64_t record;
    int32_t value;
  };
  const Case cases[] = {
      {"tl_Jan_v7.bin", GridRecord(kTurbidityGrid, t.row, t.column), 5000},
      {"tl_Jul_v7.bin", GridRecord(kTurbidityGrid, t.row, t.column), -500},
      {"tl_Mar_v7.bin", GridRecord(kTurbidityGrid, t.row, t.column), 0},
      {"tl_Dec_v7.bin", GridRecord(kTurbidityGrid, t.row, t.column), std::numeric_limits<int32_t>::max()},
      {kAltitudeFile, GridRecord(kAltitudeGrid, a.row, a.column), 1000000},
      {kAltitudeFile, GridRecord(kAltitudeGrid, a.row, a.column), -20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " = " + std::to_string(c.value));
    DataFolderVariant data;
    data.patch(c.file, c.record, c.value);
    const std::string folder = data.folder();
    State s;
    EXPECT_EQ(RunCalculation(s, Site(lat, lon, alt, folder.c_str()), CallKind::Monthly), kStatusDataStage);
    auto hourly = std::make_unique<TClimateHourlyResult64>();
    CalculateHourly(Site(lat, lon, alt, folder.c_str()), *hourly);
    EXPECT_EQ(hourly->status, kStatusDataStage);
  }
}

}  // namespace climgen_test_interface
