// Input checks, the time-zone rule and the status codes of the calculation entry points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "ClimgenTestFiles.h"
#include "klimgen_api.h"
#include "klimgen_records.h"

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
