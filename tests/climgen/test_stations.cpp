// Site look-ups and the monthly station interpolation on station tables and grids written by the tests:
// Linke turbidity, the satellite grids, the station search with its weights, lapse rate, classes and
// fallbacks, and the blend of stations and satellite for the global irradiation.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <memory>

#include "ClimgenTestFiles.h"
#include "klimgen_files.h"
#include "klimgen_stages.h"
#include "klimgen_stations.h"

using namespace klimgen;

namespace {

struct FixtureStation {
  int32_t id;
  double lon, lat;
  int32_t altitude;
  std::array<int32_t, 12> months;
};

std::array<int32_t, 12> All(int32_t v) {
  std::array<int32_t, 12> a{};
  a.fill(v);
  return a;
}

void WriteStations(const climgentest::ScratchFolder& dir, const std::string& name,
                   const std::vector<FixtureStation>& stations) {
  const bool swapped = StationFileSwapsLatLon(name);
  std::vector<int32_t> v;
  for (const auto& st : stations) {
    v.push_back(st.id);
    v.push_back(static_cast<int32_t>(std::lround((swapped ? st.lat : st.lon) * 1000)));
    v.push_back(static_cast<int32_t>(std::lround((swapped ? -st.lon : st.lat) * 1000)));
    v.push_back(st.altitude);
    v.push_back(0);
    v.push_back(0);
    v.insert(v.end(), st.months.begin(), st.months.end());
  }
  climgentest::WriteInts(dir.file(name), v);
}

void WriteSiteTypes(const climgentest::ScratchFolder& dir,
                    const std::vector<std::pair<int32_t, int32_t>>& types) {
  std::vector<int32_t> v(2 * kStationSiteTypeEntries, 0);
  for (std::size_t i = 0; i < types.size(); ++i) {
    v[2 * i] = types[i].first;
    v[2 * i + 1] = types[i].second;
  }
  climgentest::WriteInts(dir.file(kStationSiteTypeFile), v);
}

// A grid file of `records` records (zero where not given).
void WriteCells(const climgentest::ScratchFolder& dir, const std::string& name, int64_t records,
                const std::map<int64_t, int32_t>& cells) {
  {
    std::ofstream out(dir.file(name), std::ios::binary | std::ios::trunc);
    for (const auto& [record, value] : cells) {
      out.seekp(record * 4);
      const uint32_t u = static_cast<uint32_t>(value);
      const char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                         static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
      out.write(b, 4);
    }
  }
  std::filesystem::resize_file(dir.file(name), static_cast<std::uintmax_t>(records) * 4);
}

constexpr int64_t kSatelliteRecords = 1 + int64_t(372) * 1080;
constexpr int64_t kHighResRecords = 1 + int64_t(1439) * 1920;

// The 1/3 degree satellite cells around a site (its cell and the eight around it) set to value.
std::map<int64_t, int32_t> SatelliteBlock(float lat, float lon, int32_t value) {
  const SatelliteCell c = SatelliteCellOf(lat, lon);
  std::map<int64_t, int32_t> cells;
  for (int r = c.row - 1; r <= c.row + 1; ++r)
    for (int col = c.column0 - 1; col <= c.column0 + 1; ++col)
      cells[SatelliteCell{r, WrapSatelliteColumn(col)}.record()] = value;
  return cells;
}

std::unique_ptr<State> Site(const climgentest::ScratchFolder& dir, float lat, float lon, float altitude,
                            int32_t siteType = 0) {
  auto s = std::make_unique<State>();
  s->SiteLatitude = lat;
  s->SiteLongitude = lon;
  s->SiteAltitude = altitude;
  s->SiteLatitudeRad = static_cast<float>(lat / 57.2957795);
  s->SiteLongitudeRad = static_cast<float>(lon / 57.2957795);
  s->SiteType = siteType;
  s->DataFolder = dir.folder();
  s->ClimateZoneCode = 303;
  if (std::filesystem::exists(dir.file(kStationSiteTypeFile))) LoadStationSiteTypes(*s);
  s->MonthlyTemperature.fill(kMissing);
  s->MonthlyDewPoint.fill(kMissing);
  s->MonthlyWindSpeed.fill(kMissing);
  s->MonthlyGlobalHoriz.fill(kMissing);
  s->irr.MonthlyClearSkyGlobal.fill(300.0f);
  return s;
}

// The weight the interpolation gives a station at distance d when the farthest selected one is at dMax.
double Weight(double d, double dMax) {
  const double v = d / (std::nearbyint(dMax) + 20);
  return (1 - v) * (1 - v) / (v * v);
}

}  // namespace

TEST(LinkeTurbidity, CellAltitudeScalingAndTheLimitsOfTheFactor) {
  climgentest::ScratchFolder dir;
  const float lat = 46.5f, lon = 7.5f;
  const GridCell a = AltitudeCellOf(lat, lon);
  WriteCells(dir, kAltitudeFile, 1 + 180 * 360, {{GridRecord(kAltitudeGrid, a.row, a.column), 1200}});
  const GridCell t = TurbidityCellOf(lat, lon);
  const int32_t values[12] = {300, 1000, 100, 300, 300, 300, 300, 300, 300, 300, 300, 300};
  for (int m = 1; m <= 12; ++m)
    WriteCells(dir, TurbidityFileName(m), 1 + 180 * 360,
               {{GridRecord(kTurbidityGrid, t.row, t.column), values[m - 1]}});
  auto s = Site(dir, lat, lon, 600);
  ReadLinkeTurbidity(*s);
  // The cell lies 600 m above the site: factor exp(0.1). 3.0 -> 3.3155 times 0.91186; 10 -> 11.05 times
  // the lower limit 0.8; 1.0 -> 1.10517 times the upper limit 1.05.
  EXPECT_NEAR(s->LinkeTurbidity[0], 3.02327, 1e-4);
  EXPECT_NEAR(s->LinkeTurbidity[1], 8.84137, 1e-4);
  EXPECT_NEAR(s->LinkeTurbidity[2], std::exp(0.1) * 1.05, 1e-5);
  double sum = 0;
  for (int m = 0; m < 12; ++m) sum += s->LinkeTurbidity[static_cast<std::size_t>(m)];
  EXPECT_NEAR(s->LinkeTurbidity[12], sum / 12, 1e-4);
}

// Grid values outside their physical range, and a site turbidity that the altitude factor drives beyond it,
// are data failures (FileError naming the file) instead of numbers for the irradiation stages.
TEST(LinkeTurbidity, ValuesOutsideThePhysicalRangeAreDataFailures) {
  const float lat = 46.5f, lon = 7.5f;
  const GridCell a = AltitudeCellOf(lat, lon);
  const GridCell t = TurbidityCellOf(lat, lon);
  struct Case {
    int32_t cellAltitude, turbidity;  // turbidity x 100 of every month
    float siteAltitude;
    const char* file;  // named in the error, or nullptr when the values are accepted
  };
  const Case cases[] = {
      {-500, 100, 0, nullptr},  // the bounds themselves
      {9000, 1200, 8900, nullptr},
      {-501, 300, 0, kAltitudeFile},
      {9001, 300, 0, kAltitudeFile},
      {std::numeric_limits<int32_t>::min(), 300, 0, kAltitudeFile},
      {1000, 99, 0, "tl_Jan_v7.bin"},
      {1000, 0, 0, "tl_Jan_v7.bin"},
      {1000, -300, 0, "tl_Jan_v7.bin"},
      {1000, 1201, 0, "tl_Jan_v7.bin"},
      {1000, std::numeric_limits<int32_t>::max(), 0, "tl_Jan_v7.bin"},
      // Both values in range, but the cell lies 4000 m above the site: 12 * exp(4000/6000) * 0.8 = 18.7.
      {4000, 1200, 0, "tl_Jan_v7.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cellAltitude) + " m, " + std::to_string(c.turbidity));
    climgentest::ScratchFolder dir;
    WriteCells(dir, kAltitudeFile, 1 + 180 * 360,
               {{GridRecord(kAltitudeGrid, a.row, a.column), c.cellAltitude}});
    for (int m = 1; m <= 12; ++m)
      WriteCells(dir, TurbidityFileName(m), 1 + 180 * 360,
                 {{GridRecord(kTurbidityGrid, t.row, t.column), c.turbidity}});
    auto s = Site(dir, lat, lon, c.siteAltitude);
    if (c.file == nullptr) {
      EXPECT_NO_THROW(ReadLinkeTurbidity(*s));
      continue;
    }
    try {
      ReadLinkeTurbidity(*s);
      ADD_FAILURE() << "accepted";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
    }
  }
}

TEST(SatelliteGrid, PlausibilityWindow) {
  struct Case {
    double share, expected;
  };
  const Case cases[] = {{0.5, 0.5},  {1.1, 1.1},   {0.2, 0.2},   {1.12, 1.1}, {0.17, 0.2},
                        {0.1, -999}, {1.15, -999}, {0.15, -999}, {0, -999}};
  for (const Case& c : cases) {
    const Real v = SatellitePlausible(Real(c.share * 300), 300);
    EXPECT_NEAR(double(v), c.expected < 0 ? -999 : c.expected * 300, 1e-9) << c.share;
  }
}

TEST(SatelliteGrid, CellValuesInterpolationAndTheDateLine) {
  climgentest::ScratchFolder dir;
  // Four cells around the corner at 46 N 7.333 E: 100, 200 (east), 300 (south), 400.
  const SatelliteCell nw = SatelliteCellOf(46.1f, 7.3f);
  std::map<int64_t, int32_t> cells = {{nw.record(), 100},
                                      {SatelliteCell{nw.row, nw.column0 + 1}.record(), 200},
                                      {SatelliteCell{nw.row + 1, nw.column0}.record(), 300},
                                      {SatelliteCell{nw.row + 1, nw.column0 + 1}.record(), 400}};
  // Across the date line: the last column 100, the first 300.
  const SatelliteCell east = SatelliteCellOf(10.0f, 179.95f);
  ASSERT_EQ(east.column0, 1079);
  for (int r = east.row - 1; r <= east.row + 1; ++r) {
    cells[SatelliteCell{r, 1079}.record()] = 100;
    cells[SatelliteCell{r, 0}.record()] = 300;
  }
  WriteCells(dir, SatelliteFileName(1), kSatelliteRecords, cells);

  const double cornerLat = SatelliteCellCentreLat(nw.row) - 1.0 / 6,
               cornerLon = SatelliteCellCentreLon(nw.column0) + 1.0 / 6;
  // On a cell centre: that cell's value.
  auto s = Site(dir, static_cast<float>(SatelliteCellCentreLat(nw.row)),
                static_cast<float>(SatelliteCellCentreLon(nw.column0)), 500);
  EXPECT_NEAR(double(SatelliteGlobal(*s, 1)), 100, 0.01);
  // At the corner the four cells count alike.
  s = Site(dir, static_cast<float>(cornerLat + 1e-4), static_cast<float>(cornerLon - 1e-4), 500);
  EXPECT_NEAR(double(SatelliteGlobal(*s, 1)), 250, 0.5);
  // A quarter of the way from the north-west centre towards the corner: the nearest cell weighs most.
  s = Site(dir, static_cast<float>(SatelliteCellCentreLat(nw.row) - 1.0 / 24),
           static_cast<float>(SatelliteCellCentreLon(nw.column0) + 1.0 / 24), 500);
  const double nearNw = SatelliteGlobal(*s, 1);
  EXPECT_GT(nearNw, 100);
  EXPECT_LT(nearNw, 160);
  // Near 180 E the neighbour column is the first of the row, at its distance across the meridian.
  s = Site(dir, 10.0f, 179.95f, 0);
  const double dateLine = SatelliteGlobal(*s, 1);
  EXPECT_GT(dateLine, 150);
  EXPECT_LT(dateLine, 300);
  // Polewards of 61 degrees there is no value and no file is read.
  climgentest::ScratchFolder none;
  for (float lat : {61.0f, -61.0f, 75.0f})
    EXPECT_EQ(double(SatelliteGlobal(*Site(none, lat, 7, 0), 1)), -999) << lat;
  EXPECT_EQ(double(SatelliteGlobalHighRes(*Site(none, 70, 7, 0), 1)), -999);
}

TEST(StationSearch, DistanceMeasure) {
  climgentest::ScratchFolder dir;
  auto s = Site(dir, 0, 0, 0);
  // One degree along the equator: 111.3 km; one degree north: stretched by 1.3 (plus the sine term).
  EXPECT_NEAR(double(StationDistance(*s, 1, 0, 0, 0.4)), 6378 * M_PI / 180, 1e-6);
  EXPECT_NEAR(double(StationDistance(*s, 0, 1, 0, 0.4)),
              (1 + 0.3 * (std::sin(M_PI / 180) / 2 + 1)) * 6378 * M_PI / 180, 1e-6);
  // 1000 m higher at the same place: 400 with the temperature weight.
  EXPECT_NEAR(double(StationDistance(*s, 0, 0, 1000, 0.4)), 400, 1e-9);
}

TEST(StationSearch, SelectionSkipsTwinsStopsNearTheSiteAndLeavesEmptySlots) {
  climgentest::ScratchFolder dir;
  WriteStations(dir, kTemperatureFile,
                {{1, 8.0, 47.0, 500, All(100)},
                 {2, 8.0, 47.0, 500, All(120)},  // the same place again: skipped
                 {3, 8.5, 47.2, 500, All(80)},
                 {4, 60.0, 47.0, 500, All(80)}});  // outside the window
  auto s = Site(dir, 47.1f, 8.2f, 500);
  StationSearch search{kTemperatureFile, 5166, 20, 20, Real(0.4), 2000, 10000, 20000, Real(0.1)};
  StationSelection sel = SelectStations(*s, search);
  ASSERT_TRUE(sel.found);
  EXPECT_EQ(sel.count, 2);
  EXPECT_EQ(sel.slots[0].identifier, 1);
  EXPECT_EQ(sel.slots[1].identifier, 3);
  EXPECT_EQ(sel.slots[2].distance, 10000);
  EXPECT_EQ(sel.slots[2].values[0], Real(-999.9));
  EXPECT_EQ(StationWeight(sel, 2, 1), 0);
  EXPECT_EQ(sel.scale, std::nearbyint(sel.slots[1].distance) + 20);

  // A station within distance 5 ends the scan: the ones after it are not read.
  WriteStations(dir, kTemperatureFile,
                {{1, 8.2, 47.1, 503, All(100)}, {2, 8.2, 47.1, 500, All(120)}, {3, 8.5, 47.2, 500, All(80)}});
  sel = SelectStations(*s, search);
  EXPECT_EQ(sel.count, 1);
  EXPECT_EQ(sel.slots[0].identifier, 1);
  EXPECT_NEAR(double(sel.nearestDistance), 1.2, 1e-4);
}

TEST(TemperatureInterpolation, NearStationIsCopiedOthersAreWeighted) {
  climgentest::ScratchFolder dir;
  WriteSiteTypes(dir, {});
  std::array<int32_t, 12> own{};
  for (int m = 0; m < 12; ++m) own[static_cast<std::size_t>(m)] = 10 * m - 20;
  // A station at the site: its values unchanged, even for a city site.
  WriteStations(dir, kTemperatureFile, {{1, 8.2, 47.1, 502, own}, {2, 8.6, 47.3, 500, All(200)}});
  auto s = Site(dir, 47.1f, 8.2f, 500, 4);
  InterpolateTemperature(*s);
  ASSERT_FALSE(s->ErrorFlag);
  for (int m = 0; m < 12; ++m)
    EXPECT_FLOAT_EQ(s->MonthlyTemperature[static_cast<std::size_t>(m)], (10 * m - 20) / 10.0f);
  EXPECT_NEAR(s->MonthlyTemperature[12], 3.5, 1e-5);

  // Two stations at the site's altitude: inverse-distance weights; the four empty slots weigh nothing.
  WriteStations(dir, kTemperatureFile, {{1, 8.0, 47.0, 500, All(100)}, {2, 8.6, 47.3, 500, All(200)}});
  s = Site(dir, 47.1f, 8.2f, 500);
  InterpolateTemperature(*s);
  const double d1 = StationDistance(*s, 8.0, 47.0, 500, 0.4), d2 = StationDistance(*s, 8.6, 47.3, 500, 0.4);
  const double w1 = Weight(d1, d2), w2 = Weight(d2, d2);
  EXPECT_NEAR(s->MonthlyTemperature[0], (10 * w1 + 20 * w2) / (w1 + w2), 1e-4);
  EXPECT_NEAR(s->MonthlyTemperature[12], s->MonthlyTemperature[0], 1e-4);

  // A month no station has is missing, and so is the year.
  std::array<int32_t, 12> gap = All(100);
  gap[3] = -9999;
  WriteStations(dir, kTemperatureFile, {{1, 8.0, 47.0, 500, gap}, {2, 8.6, 47.3, 500, gap}});
  s = Site(dir, 47.1f, 8.2f, 500);
  InterpolateTemperature(*s);
  EXPECT_FALSE(s->ErrorFlag);
  EXPECT_EQ(s->MonthlyTemperature[3], kMissing);
  EXPECT_EQ(s->MonthlyTemperature[12], kMissing);
  EXPECT_FLOAT_EQ(s->MonthlyTemperature[4], 10.0f);
}

TEST(TemperatureInterpolation, LapseRateAndTemperatureClasses) {
  climgentest::ScratchFolder dir;
  // Station 2 stands in a larger city (class 5).
  WriteSiteTypes(dir, {{1, 0}, {2, 4}});
  WriteStations(dir, kTemperatureFile, {{1, 8.0, 47.0, 400, All(100)}, {2, 8.1, 47.05, 400, All(100)}});
  struct Case {
    float altitude;
    int32_t siteType;
    double lapse;  // K/m expected
  };
  // Well above the stations: 0.005 K/m; no more than 200 m above them: 0.001 K/m.
  for (const Case& c :
       {Case{1000, 0, 0.005}, Case{550, 0, 0.001}, Case{300, 0, 0.001}, Case{1000, 4, 0.005}}) {
    auto s = Site(dir, 47.0f, 8.05f, c.altitude, c.siteType);
    InterpolateTemperature(*s);
    ASSERT_FALSE(s->ErrorFlag);
    const double d1 = StationDistance(*s, 8.0, 47.0, 400, 0.4),
                 d2 = StationDistance(*s, 8.1, 47.05, 400, 0.4);
    const double w1 = Weight(d1, std::max(d1, d2)), w2 = Weight(d2, std::max(d1, d2));
    for (int m = 1; m <= 12; ++m) {
      const double city = TempClassCorrection(m, 5);
      const double expected = (c.siteType == 4 ? city : 0) + (w1 * 10 + w2 * (10 - city)) / (w1 + w2) +
                              (400 - c.altitude) * c.lapse;
      EXPECT_NEAR(s->MonthlyTemperature[static_cast<std::size_t>(m - 1)], expected, 1e-4)
          << c.altitude << " " << c.siteType << " " << m;
    }
  }
}

TEST(TemperatureInterpolation, FallbackTableAndNoStationAtAll) {
  climgentest::ScratchFolder dir;
  WriteSiteTypes(dir, {});
  // The primary table has nothing near; the fallback table (latitude first, west positive) has.
  WriteStations(dir, kTemperatureFile, {{1, 100.0, 10.0, 0, All(250)}});
  WriteStations(dir, kTemperatureFallbackFile, {{7, -70.5, -33.4, 500, All(150)}});
  auto s = Site(dir, -33.4f, -70.5f, 500);
  InterpolateTemperature(*s);
  ASSERT_FALSE(s->ErrorFlag);
  EXPECT_FLOAT_EQ(s->MonthlyTemperature[0], 15.0f);

  WriteStations(dir, kTemperatureFallbackFile, {{7, 100.0, 10.0, 500, All(150)}});
  s = Site(dir, -33.4f, -70.5f, 500);
  InterpolateTemperature(*s);
  EXPECT_TRUE(s->ErrorFlag);
}

TEST(DewPointAndWind, DewPointBelowTheTemperatureAndNegativeWindMonths) {
  climgentest::ScratchFolder dir;
  WriteSiteTypes(dir, {});
  WriteStations(dir, kDewPointFile, {{1, 8.0, 47.0, 500, All(80)}, {2, 8.6, 47.3, 500, All(80)}});
  auto s = Site(dir, 47.1f, 8.2f, 500);
  s->MonthlyTemperature.fill(20.0f);
  s->MonthlyTemperature[0] = 5.0f;
  s->MonthlyTemperature[1] = kMissing;
  InterpolateDewPoint(*s);
  ASSERT_FALSE(s->ErrorFlag);
  EXPECT_FLOAT_EQ(s->MonthlyDewPoint[0], 4.0f);   // lowered to the temperature minus 1
  EXPECT_NEAR(s->MonthlyDewPoint[1], 8.0, 1e-5);  // no temperature, no limit
  EXPECT_NEAR(s->MonthlyDewPoint[2], 8.0, 1e-5);
  // A station at the site is copied without the limit.
  WriteStations(dir, kDewPointFile, {{1, 8.2, 47.1, 500, All(80)}});
  s = Site(dir, 47.1f, 8.2f, 500);
  s->MonthlyTemperature.fill(5.0f);
  InterpolateDewPoint(*s);
  EXPECT_FLOAT_EQ(s->MonthlyDewPoint[0], 8.0f);

  // Wind: a summit at 2500 m (wind class 3, +3 m/s) from stations in a city (class 0, -1 m/s).
  WriteSiteTypes(dir, {{1, 4}, {2, 4}});
  std::array<int32_t, 12> wind = All(20);
  wind[6] = -60;  // comes out at -6 + 1 + 3 = -2 m/s
  WriteStations(dir, kWindFile, {{1, 8.0, 47.0, 2500, wind}, {2, 8.6, 47.3, 2500, wind}});
  s = Site(dir, 47.1f, 8.2f, 2500, 13);
  InterpolateWindSpeed(*s);
  ASSERT_FALSE(s->ErrorFlag);
  EXPECT_EQ(s->SiteWindClass, 3);
  EXPECT_NEAR(s->MonthlyWindSpeed[0], 2 + 1 + 3, 1e-5);
  EXPECT_FLOAT_EQ(s->MonthlyWindSpeed[6], 3.0f);
  EXPECT_EQ(s->MonthlyWindSpeed[12], kMissing);
}

// A month that no wind station holds (July missing everywhere) is a value below 0 like a negative one: it
// becomes 3 m/s, so that the hourly wind of that month is not -999 throughout.
TEST(DewPointAndWind, WindMonthMissingAtEveryStationBecomesThreeMetresPerSecond) {
  climgentest::ScratchFolder dir;
  WriteSiteTypes(dir, {});
  std::array<int32_t, 12> wind = All(20);
  wind[6] = -9999;
  WriteStations(dir, kWindFile, {{1, 8.0, 47.0, 500, wind}, {2, 8.6, 47.3, 500, wind}});
  auto s = Site(dir, 47.1f, 8.2f, 500);
  InterpolateWindSpeed(*s);
  ASSERT_FALSE(s->ErrorFlag);
  EXPECT_FLOAT_EQ(s->MonthlyWindSpeed[6], 3.0f);
  EXPECT_GT(s->MonthlyWindSpeed[5], 0.0f);
  EXPECT_EQ(s->MonthlyWindSpeed[12], kMissing);
}

TEST(GlobalInterpolation, SatelliteAloneWithoutStations) {
  climgentest::ScratchFolder dir;
  WriteStations(dir, kGlobalStationFile, {{1, 100.0, -10.0, 0, All(200)}});
  for (int m = 1; m <= 12; ++m)
    WriteCells(dir, SatelliteFileName(m), kSatelliteRecords, SatelliteBlock(30.0f, -40.0f, 100 + 10 * m));
  auto s = Site(dir, 30.0f, -40.0f, 0);
  InterpolateGlobalHoriz(*s);
  ASSERT_FALSE(s->ErrorFlag);
  EXPECT_NEAR(s->MonthlyGlobalHoriz[0], 110, 1e-3);
  EXPECT_NEAR(s->MonthlyGlobalHoriz[11], 220, 1e-3);
  EXPECT_NEAR(s->MonthlyGlobalHoriz[12], 165, 1e-3);

  // One implausible month spoils the year.
  s = Site(dir, 30.0f, -40.0f, 0);
  s->irr.MonthlyClearSkyGlobal[11] = 100;  // December's 220 is more than 1.15 times it
  InterpolateGlobalHoriz(*s);
  EXPECT_TRUE(s->ErrorFlag);
  for (float v : s->MonthlyGlobalHoriz) EXPECT_EQ(v, kMissing);

  // Beyond 62 degrees without stations the stage fails.
  s = Site(dir, 65.0f, -40.0f, 0);
  InterpolateGlobalHoriz(*s);
  EXPECT_TRUE(s->ErrorFlag);
}

TEST(GlobalInterpolation, BlendOfStationsAndSatelliteByDistanceAndAltitude) {
  climgentest::ScratchFolder dir;
  const float lat = 40.0f, lon = -100.0f;  // outside the European box: the 1/3 degree grid
  for (int m = 1; m <= 12; ++m)
    WriteCells(dir, SatelliteFileName(m), kSatelliteRecords, SatelliteBlock(lat, lon, 250));
  const GridCell base = BaseAltitudeCellOf(lat, lon);
  WriteCells(dir, kBaseAltitudeFile, 1 + 360 * 720,
             {{GridRecord(kBaseAltitudeGrid, base.row, base.column), 1000}});

  // Far station (beyond 300): the satellite.
  WriteStations(dir, kGlobalStationFile, {{1, -95.0, 40.0, 1000, All(200)}});
  auto s = Site(dir, lat, lon, 1000);
  InterpolateGlobalHoriz(*s);
  ASSERT_FALSE(s->ErrorFlag);
  EXPECT_NEAR(s->MonthlyGlobalHoriz[0], 250, 1e-3);
  EXPECT_NEAR(s->MonthlyGlobalHoriz[12], 250, 1e-3);

  // Station at 50..300: the satellite's share grows with the distance; with the site 200..600 m away
  // from the terrain of its grid cell the station regains weight.
  for (float altitude : {1000.0f, 1400.0f}) {
    s = Site(dir, lat, lon, altitude);
    WriteStations(dir, kGlobalStationFile, {{1, -98.5, 40.0, static_cast<int32_t>(altitude), All(200)}});
    InterpolateGlobalHoriz(*s);
    const double d0 = StationDistance(*s, -98.5, 40.0, altitude, 0.15);
    ASSERT_GT(d0, 50);
    ASSERT_LT(d0, 300);
    const double v = (d0 - 50) / 300;
    double expected = 200 * (1 - v) + 250 * v;
    if (altitude == 1400.0f) expected = 0.5 * expected + 0.5 * 200;
    EXPECT_NEAR(s->MonthlyGlobalHoriz[5], expected, 1e-3) << altitude;
    EXPECT_NEAR(s->MonthlyGlobalHoriz[12], expected, 1e-3) << altitude;
  }

  // A near station keeps its values; a month it lacks comes from the satellite and the year counts it.
  std::array<int32_t, 12> gap = All(200);
  gap[2] = -9999;
  WriteStations(dir, kGlobalStationFile, {{1, -99.8, 40.0, 1000, gap}});
  s = Site(dir, lat, lon, 1000);
  InterpolateGlobalHoriz(*s);
  ASSERT_LT(double(StationDistance(*s, -99.8, 40.0, 1000, 0.15)), 50);
  EXPECT_NEAR(s->MonthlyGlobalHoriz[0], 200, 1e-3);
  EXPECT_NEAR(s->MonthlyGlobalHoriz[2], 250, 1e-3);
  EXPECT_NEAR(s->MonthlyGlobalHoriz[12], (11 * 200 + 250) / 12.0, 1e-3);
}

TEST(GlobalInterpolation, HighResolutionGridOverEuropeFallsBackWhereItHasNoData) {
  climgentest::ScratchFolder dir;
  const float lat = 46.5f, lon = 7.5f;
  const SatelliteHighResCell hr = SatelliteHighResCellOf(lat, lon);
  ASSERT_TRUE(hr.valid);
  for (int m = 1; m <= 12; ++m) {
    WriteCells(dir, SatelliteFileName(m), kSatelliteRecords, SatelliteBlock(lat, lon, 250));
    WriteCells(dir, SatelliteHighResFileName(m), kHighResRecords, {{hr.record(), m == 3 ? 0 : 280}});
  }
  WriteCells(dir, kBaseAltitudeFile, 1 + 360 * 720, {});
  WriteStations(dir, kGlobalStationFile, {{1, 13.0, 46.5, 500, All(200)}});  // far away
  auto s = Site(dir, lat, lon, 500);
  InterpolateGlobalHoriz(*s);
  ASSERT_FALSE(s->ErrorFlag);
  EXPECT_NEAR(s->MonthlyGlobalHoriz[0], 280, 1e-3);
  EXPECT_NEAR(s->MonthlyGlobalHoriz[2], 250, 1e-3);
}
