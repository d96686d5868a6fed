// Layouts and cell rules of the climate data files, checked on files the tests write themselves: each grid
// cell holds a number made of its own row and column, so a wrong rule reads a visibly wrong number.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "ClimgenTestFiles.h"
#include "klimgen_files.h"
#include "klimgen_stages.h"

using namespace klimgen;
using climgentest::ScratchFolder;
using climgentest::WriteInts;

namespace {

// Grid file with the leading record; cell (row, column) holds value(row, column).
template <typename Value>
void WriteGrid(const std::filesystem::path& path, GridShape g, Value value) {
  // Cells are filled with -1 first, so a rule that lands on an unwritten cell shows up as a
  // negative number.
  std::vector<int32_t> v(1 + static_cast<std::size_t>(g.rows) * g.width, -1);
  // Index 0 is the leading record, which pushes cell (1, 1) to index 1. A reader that forgets this
  // offset gets the neighbouring cell, or 123456 for the first one.
  v[0] = 123456;  // never read
  for (int r = 1; r <= g.rows; ++r)
    for (int c = 1; c <= g.width; ++c) v[static_cast<std::size_t>((r - 1) * g.width + c)] = value(r, c);
  WriteInts(path, v);
}

// Sparse grid file of the given size in records, holding the listed records only.
void WriteSparse(const std::filesystem::path& path, int64_t records,
                 const std::vector<std::pair<int64_t, int32_t>>& cells) {
  { std::ofstream create(path, std::ios::binary | std::ios::trunc); }
  // Growing the empty file fills it with zeros, so every record not listed reads as 0. The stream
  // above sits in its own block so that the file is closed before it is resized.
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(records) * 4);
  // Opening with both in and out keeps the contents. With out alone the file would be truncated
  // and lose the size just set.
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  for (auto [record, value] : cells) {
    // The shifts work on the unsigned value and put the low byte first, so the file is the same on
    // any host and negative values keep their bit pattern.
    const uint32_t u = static_cast<uint32_t>(value);
    const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char((u >> 24) & 0xFF)};
    out.seekp(record * 4);
    out.write(b, 4);
  }
}

// The coding row * 1000 + column is unambiguous only while columns stay below 1000, which holds
// for the 360 and 720 column grids here. The satellite grid is wider and uses a factor of 10000
// with its own case type.
struct CellCase {
  float lat, lon;
  int32_t expected;  // row * 1000 + column as the file's rule places it
};

}  // namespace

// The block formula reduces to index (r - 1)*360 + column + 1 with the column counted from 0, so
// each row holds columns 0 to 359. Truncation is towards zero: 0.5 N gives 1 - trunc(-69.5) = 70
// and 0.5 S gives 1 - trunc(-70.5) = 71.
TEST(ClimateDataFiles, ClimateZoneGridUsesBlocksOfTenColumnsAndClampsRows) {
  ScratchFolder dir;
  // Blocks of ten columns per row: record ((r - 1)*36 + b)*10 + 1 + e holds r*1000 + 10*b + e.
  std::vector<int32_t> v(1 + 140 * 360, -1);
  for (int r = 1; r <= 140; ++r)
    for (int b = 0; b < 36; ++b)
      for (int e = 0; e < 10; ++e)
        v[static_cast<std::size_t>(((r - 1) * 36 + b) * 10 + 1 + e)] = r * 1000 + 10 * b + e;
  WriteInts(dir.file(kClimateZoneFile), v);

  const CellCase cases[] = {
      {46.5f, 7.4f, 24187},       // row 1 - trunc(-23.5) = 24, column 187 = block 18, column 7
      {69.9f, 180.0f, 1000},      // 180 E is the column of 180 W
      {0.5f, -0.5f, 70179},       //
      {-0.5f, -0.5f, 71179},      //
      {-69.5f, -179.5f, 140000},  // last row
  };
  for (const auto& c : cases) {
    // A fresh state for each site keeps a zone code left by the previous case from passing the
    // check.
    State s;
    s.DataFolder = dir.folder();
    s.SiteLatitude = c.lat;
    s.SiteLongitude = c.lon;
    ReadClimateZone(s);
    EXPECT_EQ(s.ClimateZoneCode, c.expected) << c.lat << " " << c.lon;
  }
  // Unclamped, 85 S would be row 1 - trunc(-155) = 156. The cell function is called directly
  // because ReadClimateZone already answers 102 at 70 S, before the grid matters.
  EXPECT_EQ(ClimateZoneCellOf(-85, 0).row, 140);
}

TEST(ClimateDataFiles, PolarSitesGetZone102WithoutReadingTheGrid) {
  ScratchFolder dir;  // empty: reading the grid would throw
  // Both limits belong to the polar zone: exactly 70 degrees counts, while 69.9 N in the test
  // above still takes its code from the grid.
  for (float lat : {70.0f, -70.0f, 89.0f}) {
    State s;
    s.DataFolder = dir.folder();
    s.SiteLatitude = lat;
    ReadClimateZone(s);
    EXPECT_EQ(s.ClimateZoneCode, 102);
  }
  // The counter-check: a site at 46 N needs the grid, so the same empty folder must throw. Without
  // it, the loop above would not prove that the file stayed unopened.
  State s;
  s.DataFolder = dir.folder();
  s.SiteLatitude = 46;
  EXPECT_THROW(ReadClimateZone(s), FileError);
}

TEST(ClimateDataFiles, OneDegreeGridsUseTheirOwnRowAndColumnRules) {
  ScratchFolder dir;
  auto code = [](int r, int c) { return r * 1000 + c; };
  WriteGrid(dir.file(kAltitudeFile), kAltitudeGrid, code);
  WriteGrid(dir.file(TurbidityFileName(4)), kTurbidityGrid, code);

  // Altitude: row 1 at 90 N, column trunc(lon + 180) + 1.
  const CellCase altitude[] = {
      {46.5f, 7.4f, 44188}, {90.0f, -180.0f, 1001}, {-90.0f, 180.0f, 180001}, {-89.5f, 179.5f, 180360}};
  // 46.5 N is row trunc(90 - 46.5) + 1 = 44 and 7.4 E is column trunc(187.4) + 1 = 188. The south
  // pole would give row 181 and is held at 180; 180 E would give column 361 and wraps to 1.
  for (const auto& c : altitude) {
    const GridCell cell = AltitudeCellOf(c.lat, c.lon);
    EXPECT_EQ(ReadGridValue(dir.folder(), kAltitudeFile, GridRecord(kAltitudeGrid, cell.row, cell.column)),
              c.expected)
        << c.lat << " " << c.lon;
  }
  // Turbidity: row 1 at 90 S, column trunc(lon + 180) with 0 read as 360.
  const CellCase turbidity[] = {
      {46.5f, 7.4f, 137187}, {46.5f, -179.5f, 137360}, {90.0f, 180.0f, 180360}, {-90.0f, -178.2f, 1001}};
  // Rows count from the south here: 46.5 N is trunc(136.5) + 1 = 137, and the north pole is held
  // at 180. 178.2 W gives column trunc(1.8) = 1, whereas 179.5 W gives 0 and so reads column 360.
  for (const auto& c : turbidity) {
    const GridCell cell = TurbidityCellOf(c.lat, c.lon);
    // The name is spelled out, although the file was written through TurbidityFileName(4), so this
    // also pins the month's file name.
    EXPECT_EQ(ReadGridValue(dir.folder(), "tl_Apr_v7.bin", GridRecord(kTurbidityGrid, cell.row, cell.column)),
              c.expected)
        << c.lat << " " << c.lon;
  }
}

// Both indices are in half degrees, with rows from the south: 46.5 N is 136.5 * 2 + 1 = 274 and
// 7.4 E is trunc(187.4 * 2) = 374. Column 0 at 180 W reads as 720, and the north pole is held at
// row 360.
TEST(ClimateDataFiles, HalfDegreeBaseAltitudeGrid) {
  ScratchFolder dir;
  WriteGrid(dir.file(kBaseAltitudeFile), kBaseAltitudeGrid, [](int r, int c) { return r * 1000 + c; });
  const CellCase cases[] = {{46.5f, 7.4f, 274374}, {46.5f, -180.0f, 274720}, {90.0f, 179.9f, 360719}};
  for (const auto& c : cases) {
    const GridCell cell = BaseAltitudeCellOf(c.lat, c.lon);
    EXPECT_EQ(
        ReadGridValue(dir.folder(), kBaseAltitudeFile, GridRecord(kBaseAltitudeGrid, cell.row, cell.column)),
        c.expected)
        << c.lat << " " << c.lon;
  }
}

TEST(ClimateDataFiles, SatelliteGridRowsAndZeroBasedColumns) {
  ScratchFolder dir;
  // Columns reach 1079, so the row is multiplied by 10000 to keep the two parts of the number
  // apart.
  WriteGrid(dir.file(SatelliteFileName(7)), kSatelliteGrid, [](int r, int c) { return r * 10000 + (c - 1); });
  DataFile file(dir.folder(), "ghsat_Jul_v9.bin");
  struct Case {
    float lat, lon;
    int row, column0;
  } cases[] = {
      {46.5f, 7.4f, 47, 562}, {61.9f, -180.0f, 1, 0}, {0.0f, 180.0f, 187, 0}, {-60.9f, 179.9f, 369, 1079}};
  // Three cells make a degree, with rows counted southwards from 62 N: 46.5 N is trunc(15.5 * 3) +
  // 1 = 47 and 7.4 E is trunc(187.4 * 3) = 562. 180 E would be column 1080 and wraps to 0.
  for (const auto& c : cases) {
    const SatelliteCell cell = SatelliteCellOf(c.lat, c.lon);
    EXPECT_EQ(cell.row, c.row) << c.lat;
    EXPECT_EQ(cell.column0, c.column0) << c.lon;
    EXPECT_EQ(file.readInt(cell.record()), c.row * 10000 + c.column0);
    // The row read as a whole must be indexed by the same zero-based column as the single-cell
    // read.
    const std::vector<int32_t> row = ReadSatelliteRow(file, cell.row);
    EXPECT_EQ(row[static_cast<std::size_t>(cell.column0)], c.row * 10000 + c.column0);
  }
  // Row 47 covers 46/3 to 47/3 degrees south of 62 N, so its centre is 46.5/3 further south, at
  // 46.5 N. Column 562 is centred in the same way at 7.5 E.
  EXPECT_NEAR(SatelliteCellCentreLat(47), 62 - 46.5 / 3, 1e-9);
  EXPECT_NEAR(SatelliteCellCentreLon(562), -180 + 562.5 / 3, 1e-9);
  // One step past either edge comes back in at the other side, so a neighbourhood can cross 180
  // degrees.
  EXPECT_EQ(WrapSatelliteColumn(-1), 1079);
  EXPECT_EQ(WrapSatelliteColumn(1080), 0);
}

TEST(ClimateDataFiles, HighResolutionGridCellsAndItsLimits) {
  ScratchFolder dir;
  const SatelliteHighResCell alps = SatelliteHighResCellOf(46.51f, 7.41f);
  ASSERT_TRUE(alps.valid);
  EXPECT_EQ(alps.row, 658);       // trunc(16.44 * 40) + 1
  EXPECT_EQ(alps.column0, 1057);  // trunc(26.4725 * 40) - 1
  // Only one cell is stored, which makes the next record a gap that reads as 0.
  WriteSparse(dir.file(SatelliteHighResFileName(1)), 1 + 1439LL * 1920, {{alps.record(), 217}});
  DataFile file(dir.folder(), "ghsat_hr_Jan_v5.bin");
  EXPECT_EQ(file.readInt(alps.record()), 217);
  EXPECT_EQ(file.readInt(alps.record() + 1), 0);  // no data: the caller falls back to the coarse grid

  struct Case {
    float lat, lon;
    bool valid;
  } cases[] = {{63.0f, 7.0f, false},    {27.0f, 7.0f, true},   {26.97f, 7.0f, false}, {46.0f, -19.0f, true},
               {46.0f, -19.03f, false}, {46.0f, 28.95f, true}, {46.0f, 28.99f, false}};
  // At 26.97 N the row rule gives 1440, one more than the grid has. 28.95 E is zero-based column
  // 1919, the last of 1920, and 28.99 E would be 1921.
  for (const auto& c : cases)
    EXPECT_EQ(SatelliteHighResCellOf(c.lat, c.lon).valid, c.valid) << c.lat << " " << c.lon;
}

TEST(ClimateDataFiles, StationRecordsAndTheSwappedTemperatureFile) {
  ScratchFolder dir;
  std::vector<int32_t> v;
  for (int s = 1; s <= 3; ++s) {
    // Eighteen integers: identifier, longitude and latitude in thousandths of a degree, altitude,
    // two zeros, then the twelve months.
    const std::vector<int32_t> rec = {6600 + s, 7400 + s, 46500 + s, 500 + s, 0,   0,   -12, -5, 30,
                                      80,       120,      160,       180,     175, 140, 90,  40, -999 * 10};
    v.insert(v.end(), rec.begin(), rec.end());
  }
  WriteInts(dir.file(kTemperatureFile), v);
  // Both files hold identical integers, so any difference in the result comes from the file name
  // alone.
  WriteInts(dir.file(kTemperatureFallbackFile), v);

  DataFile primary(dir.folder(), kTemperatureFile);
  EXPECT_EQ(StationCount(primary), 3);
  const StationRecord st = ReadStationRecord(primary, 2);
  EXPECT_EQ(st.identifier, 6602);
  EXPECT_NEAR(double(st.longitude), 7.402, 1e-9);
  EXPECT_NEAR(double(st.latitude), 46.502, 1e-9);
  EXPECT_EQ(st.altitude, 502);
  EXPECT_EQ(st.months[0], -12);
  // Month values come back as stored: -9990 is neither scaled nor turned into -999 by the reader.
  EXPECT_EQ(st.months[11], -9990);

  // The 1961-1990 temperature file: latitude first, longitude west positive.
  DataFile fallback(dir.folder(), kTemperatureFallbackFile);
  // The second integer, 7402, is now the latitude, and the third, 46502, is the longitude with its
  // sign turned to east positive.
  const StationRecord sw = ReadStationRecord(fallback, 2);
  EXPECT_NEAR(double(sw.latitude), 7.402, 1e-9);
  EXPECT_NEAR(double(sw.longitude), -46.502, 1e-9);
  EXPECT_FALSE(StationFileSwapsLatLon(kDewPointFallbackFile));

  // Station numbers run from 1 to the station count, so both 0 and 4 are out of range.
  EXPECT_THROW(ReadStationRecord(primary, 4), FileError);
  EXPECT_THROW(ReadStationRecord(primary, 0), FileError);
}

TEST(ClimateDataFiles, StationSiteTypeTable) {
  ScratchFolder dir;
  std::vector<int32_t> v(2 * kStationSiteTypeEntries, 0);
  v[0] = 66810, v[1] = 3;
  v[2] = 67000, v[3] = 13;
  v[4] = 66810, v[5] = 7;  // a later duplicate is never seen
  // The last pair is filled as well, so a search that stops early would miss identifier 99999.
  v[2 * (kStationSiteTypeEntries - 1)] = 99999, v[2 * (kStationSiteTypeEntries - 1) + 1] = 4;
  WriteInts(dir.file(kStationSiteTypeFile), v);
  State s;
  s.DataFolder = dir.folder();
  LoadStationSiteTypes(s);
  EXPECT_EQ(StationSiteType(s, 66810), 3);
  EXPECT_EQ(StationSiteType(s, 67000), 13);
  EXPECT_EQ(StationSiteType(s, 99999), 4);
  EXPECT_EQ(StationSiteType(s, 12345), -999);

  v.resize(v.size() - 1);  // one integer short
  WriteInts(dir.file(kStationSiteTypeFile), v);
  // A table that is short by a single integer is refused as a whole.
  EXPECT_THROW(LoadStationSiteTypes(s), FileError);
}

TEST(ClimateDataFiles, StatisticalTables) {
  ScratchFolder dir;
  // Clear-sky transitions: record K holds K*100 + i.
  std::vector<int32_t> ktd;
  for (int k = 1; k <= kTransitionRecords; ++k)
    for (int i = 1; i <= 10; ++i) ktd.push_back(k * 100 + i);
  WriteInts(dir.file(kClearSkyTransitionFile), ktd);
  DataFile transitions(dir.folder(), kClearSkyTransitionFile);
  // Records count from 1: record 37 starts after 36 * 10 integers.
  const auto rec = ReadTransitionRecord(transitions, 37);
  EXPECT_EQ(rec[0], 3701);
  EXPECT_EQ(rec[9], 3710);
  EXPECT_THROW(ReadTransitionRecord(transitions, 0), FileError);
  EXPECT_THROW(ReadTransitionRecord(transitions, 101), FileError);

  // Direct-normal table: record r holds r*10 + w; coefficient = value / 100000.
  std::vector<int32_t> cm;
  for (int r = 0; r < kDirintRecords; ++r)
    for (int w = 1; w <= 5; ++w) cm.push_back(r * 10 + w);
  WriteInts(dir.file(kDirintFile), cm);
  DirintCoefficients table;
  ReadDirintTable(dir.folder(), table);
  // The record is (i - 1)*42 + (j - 1)*7 + (k - 1), counted from 0, and w picks one of its five
  // values. Bins (6, 6, 7) give 210 + 35 + 6 = 251, the last of 252 records.
  EXPECT_FLOAT_EQ(table.at(2, 3, 4, 5), (59 * 10 + 5) / 100000.0f);  // record 42 + 14 + 3
  EXPECT_FLOAT_EQ(table.at(6, 6, 7, 1), (251 * 10 + 1) / 100000.0f);
  EXPECT_FLOAT_EQ(table.at(1, 1, 1, 1), 1 / 100000.0f);
  // Dropping five integers removes exactly one record, so the length is still a multiple of five
  // and the reader has to check the full size.
  cm.resize(cm.size() - 5);
  WriteInts(dir.file(kDirintFile), cm);
  EXPECT_THROW(ReadDirintTable(dir.folder(), table), FileError);

  // Temperature distributions: records of 320 integers, value i of record b is b*1000 + i.
  std::vector<int32_t> tt;
  for (int b = 1; b <= 2; ++b)
    for (int i = 0; i < kTemperatureDistributionInts; ++i) tt.push_back(b * 1000 + i);
  WriteInts(dir.file(kTemperatureDistributionFile), tt);
  DataFile distributions(dir.folder(), kTemperatureDistributionFile);
  EXPECT_EQ(TemperatureDistributionCount(distributions), 2);
  const auto station = ReadTemperatureDistribution(distributions, 2);
  // The index is 63, so the second record must give 2063. The sum is written out to show its three
  // parts.
  EXPECT_EQ(station[static_cast<std::size_t>(TemperatureDistributionIndex(3, 7))], 2000 + 4 + 52 + 7);
  EXPECT_EQ(station[316], 2316);
  EXPECT_THROW(ReadTemperatureDistribution(distributions, 3), FileError);
}

TEST(ClimateDataFiles, MissingFileIsAnError) {
  ScratchFolder dir;
  EXPECT_THROW(DataFile(dir.folder(), "tl_Jan_v7.bin"), FileError);
  // ReadGridValue opens the file itself, so a missing folder surfaces as the same error type.
  EXPECT_THROW(ReadGridValue(dir.folder() + "nowhere/", kAltitudeFile, 1), FileError);
  EXPECT_STREQ(MonthAbbreviation(9), "Sep");
  EXPECT_EQ(SatelliteHighResFileName(12), "ghsat_hr_Dec_v5.bin");
}

// The data folder the build writes: every file the stages read, in its layout.
TEST(ShippedClimateData, EveryFileInItsLayout) {
  // The folder is a compile-time definition. A file missing from it makes DataFile throw, which
  // fails the test.
  const std::string folder = KLIMGEN_DATA_DIR;
  auto records = [&](const std::string& name) { return DataFile(folder, name).recordCount(); };
  EXPECT_EQ(records(kClimateZoneFile), 1 + 140 * 360);
  EXPECT_EQ(records(kAltitudeFile), 1 + 180 * 360);
  EXPECT_EQ(records(kBaseAltitudeFile), 1 + 360 * 720);
  EXPECT_EQ(records(kStationSiteTypeFile), 2 * kStationSiteTypeEntries);
  EXPECT_EQ(records(kClearSkyTransitionFile), 1000);
  EXPECT_EQ(records(kDirintFile), 1260);
  EXPECT_EQ(records(kTemperatureDistributionFile) % kTemperatureDistributionInts, 0);
  // An empty file would pass the remainder check, since 0 is a multiple of everything, so the size
  // is checked too.
  EXPECT_GT(records(kTemperatureDistributionFile), 0);
  for (int m = 1; m <= 12; ++m) {
    EXPECT_EQ(records(TurbidityFileName(m)), 1 + 180 * 360);
    EXPECT_EQ(records(SatelliteFileName(m)), 1 + 372 * 1080);
    EXPECT_EQ(records(SatelliteHighResFileName(m)), 1 + 1439LL * 1920);
  }
  for (const char* name : {kTemperatureFile, kTemperatureFallbackFile, kDewPointFile, kDewPointFallbackFile,
                           kWindFile, kWindFallbackFile, kGlobalStationFile}) {
    EXPECT_GT(records(name), 0) << name;
    EXPECT_EQ(records(name) % kStationRecordInts, 0) << name;
  }
  // Transition records are probabilities in thousandths.
  DataFile transitions(folder, kClearSkyTransitionFile);
  for (int k = 1; k <= kTransitionRecords; ++k) {
    // The ten values of each record must add up to exactly 1000, with no rounding remainder.
    int sum = 0;
    for (int32_t v : ReadTransitionRecord(transitions, k)) sum += v;
    EXPECT_EQ(sum, 1000) << k;
  }
}

TEST(ShippedClimateData, SwissFiguresAndGridsAgree) {
  const std::string folder = KLIMGEN_DATA_DIR;
  // Zurich (SIA 2028, stored at 47.383 N 8.567 E): July global irradiation 595 MJ/m2 is 222 W/m2; the grids
  // near it agree.
  DataFile stations(folder, kGlobalStationFile);
  // Stays 0 if no station matches, and the check after the loop then fails.
  double julyZurich = 0;
  for (int64_t i = 1; i <= StationCount(stations); ++i) {
    const StationRecord st = ReadStationRecord(stations, i);
    // Coordinates are stored in thousandths of a degree, so a tolerance of 1e-4 accepts only the
    // exact stored position.
    if (std::fabs(double(st.latitude) - 47.383) < 1e-4 && std::fabs(double(st.longitude) - 8.567) < 1e-4)
      julyZurich = st.months[6];
  }
  // 595e6 J/m2 over 31 * 86400 s is 222.1 W/m2.
  EXPECT_NEAR(julyZurich, 222, 1);
  DataFile coarse(folder, SatelliteFileName(7));
  const SatelliteCell cell = SatelliteCellOf(47.38f, 8.57f);
  EXPECT_NEAR(coarse.readInt(cell.record()), julyZurich, 0.1 * julyZurich);
  DataFile fine(folder, SatelliteHighResFileName(7));
  const SatelliteHighResCell hr = SatelliteHighResCellOf(47.38f, 8.57f);
  // The record is worth reading only for a cell inside the grid, so the test stops here otherwise.
  ASSERT_TRUE(hr.valid);
  EXPECT_NEAR(fine.readInt(hr.record()), julyZurich, 0.1 * julyZurich);
  // Outside the Alps the fine grid has no data.
  EXPECT_EQ(fine.readInt(SatelliteHighResCellOf(52.0f, 0.0f).record()), 0);

  // Temperature of the Swiss stations in the fallback file (latitude first, longitude west positive).
  DataFile fallback(folder, kTemperatureFallbackFile);
  const StationRecord first = ReadStationRecord(fallback, 1);
  // The latitude and longitude ranges do not overlap, so a missed swap fails these checks, and a
  // missed sign change would make the longitude negative.
  EXPECT_GT(first.latitude, 45.5);
  EXPECT_LT(first.latitude, 48);
  EXPECT_GT(first.longitude, 5.5);
  EXPECT_LT(first.longitude, 10.6);

  State s;
  s.DataFolder = folder;
  s.SiteLatitude = 47.38f;
  s.SiteLongitude = 8.57f;
  ReadClimateZone(s);
  // The site falls in row 1 - trunc(-22.62) = 23 and column trunc(188.57) = 188, which is index 22
  // * 360 + 188 + 1 = 8109 of the shipped grid.
  EXPECT_EQ(s.ClimateZoneCode, 303);
}
