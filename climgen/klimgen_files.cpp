/*
 * Turns a site's latitude and longitude into cells of the climate grids and reads integers from
 * the binary data files. A cell rule yields a row and column, these give a record number, and
 * DataFile checks that number against the file length before it seeks and decodes. Station,
 * transition, coefficient and temperature distribution readers add their own record layout on top
 * of the same readInts. Failures to open, position or read a file surface as FileError, so callers
 * need no return codes. The cell rules differ in origin, direction and column offset, so a cell of
 * one grid must not be used with another.
 */
#include "klimgen_files.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace klimgen {
namespace {

// trunc toward zero as an int; out-of-range and NaN arguments are pinned so that a cell rule never
// overflows (its caller's range checks then reject the cell).
int TruncToInt(Real x) {
  // Only NaN differs from itself. Half of the minimum leaves room for the callers' arithmetic,
  // such as 1 - x or x + 1, without overflow.
  if (!(x == x)) return std::numeric_limits<int>::min() / 2;
  if (x > 1e9) return 1000000000;
  if (x < -1e9) return -1000000000;
  return static_cast<int>(std::trunc(x));
}

// Assembles the bytes lowest first, so the result does not depend on the host's byte order. The
// shifts are unsigned to keep the top byte out of the sign bit: 18 FC FF FF gives 0xFFFFFC18,
// which is -1000.
int32_t DecodeInt(const unsigned char* b) {
  const uint32_t u = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                     (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return static_cast<int32_t>(u);
}

}  // namespace

const char* MonthAbbreviation(int month) {
  static const char* const kNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (month < 1 || month > 12) throw std::out_of_range("month out of range");
  return kNames[month - 1];
}

std::string TurbidityFileName(int month) {
  return std::string("tl_") + MonthAbbreviation(month) + "_v7.bin";
}
std::string SatelliteFileName(int month) {
  return std::string("ghsat_") + MonthAbbreviation(month) + "_v9.bin";
}
std::string SatelliteHighResFileName(int month) {
  return std::string("ghsat_hr_") + MonthAbbreviation(month) + "_v5.bin";
}

// ---- DataFile ----

DataFile::DataFile(const std::string& folder, const std::string& name) : name_(name) {
  // No separator is inserted, so folder must already end with one.
  const std::string path = folder + name;
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) throw FileError("climate data file cannot be opened: " + path);
  // The destructor does not run for an object whose constructor throws, so each failure from here
  // on has to close the file itself.
  if (std::fseek(file_, 0, SEEK_END) != 0) {
    std::fclose(file_);
    file_ = nullptr;
    throw FileError("climate data file cannot be positioned: " + path);
  }
  const long size = std::ftell(file_);
  if (size < 0) {
    std::fclose(file_);
    file_ = nullptr;
    throw FileError("climate data file cannot be positioned: " + path);
  }
  // A trailing partial record is dropped: 4003 bytes count as 1000 records.
  records_ = static_cast<int64_t>(size) / 4;
}

DataFile::~DataFile() {
  if (file_) std::fclose(file_);
}

// Seeks on every call, so reads may come in any order. The bytes go through a buffer first, and
// out stays untouched if anything throws.
void DataFile::readInts(int64_t record, int32_t* out, std::size_t count) {
  if (record < 0 || record + static_cast<int64_t>(count) > records_)
    throw FileError("climate data file too short: " + name_);
  if (count == 0) return;
  // The offset fits in a long because the check above bounds it by the file size, which ftell
  // returned as a long.
  if (std::fseek(file_, static_cast<long>(record * 4), SEEK_SET) != 0)
    throw FileError("climate data file cannot be positioned: " + name_);
  std::vector<unsigned char> bytes(count * 4);
  if (std::fread(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    throw FileError("climate data file cannot be read: " + name_);
  for (std::size_t i = 0; i < count; ++i) out[i] = DecodeInt(&bytes[i * 4]);
}

int32_t DataFile::readInt(int64_t record) {
  int32_t v = 0;
  readInts(record, &v, 1);
  return v;
}

// Reinterprets the 32 bits as a float; a cast would convert the integer's value instead.
float DataFile::readFloat(int64_t record) {
  const int32_t v = readInt(record);
  float f;
  static_assert(sizeof(f) == sizeof(v));
  std::memcpy(&f, &v, sizeof f);
  return f;
}

// ---- Cell rules ----

ClimateZoneCell ClimateZoneCellOf(Real lat, Real lon) {
  // Latitude 47.4 gives trunc(-22.6) = -22 and row 23; longitude 8.5 gives 188, so block 18,
  // column 8. Latitudes beyond the grid use its first or last row.
  ClimateZoneCell cell{};
  cell.row = 1 - TruncToInt(lat - 70);
  if (cell.row < 1) cell.row = 1;
  if (cell.row > kClimateZoneGrid.rows) cell.row = kClimateZoneGrid.rows;
  // The column of 180 E is the column of 180 W (the row has 36 blocks only).
  int x = TruncToInt(lon + 180);
  x %= 360;
  // The remainder keeps the sign of the dividend, so -10 has to become 350.
  if (x < 0) x += 360;
  cell.block = x / 10;
  cell.column = x % 10;
  return cell;
}

namespace {
// Wraps c into 1..width: with width 360, 0 becomes 360 and 361 becomes 1.
int IntoRange(int c, int width) {
  c %= width;
  if (c <= 0) c += width;
  return c;
}
}  // namespace

GridCell AltitudeCellOf(Real lat, Real lon) {
  GridCell cell{};
  cell.row = TruncToInt(90 - lat) + 1;
  // The South Pole gives 181 and is pulled back to row 180.
  if (cell.row > kAltitudeGrid.rows) cell.row = kAltitudeGrid.rows;
  if (cell.row < 1) cell.row = 1;
  cell.column = IntoRange(TruncToInt(lon + 180) + 1, kAltitudeGrid.width);
  return cell;
}

GridCell TurbidityCellOf(Real lat, Real lon) {
  GridCell cell{};
  cell.row = TruncToInt(lat + 90) + 1;
  if (cell.row > kTurbidityGrid.rows) cell.row = kTurbidityGrid.rows;
  if (cell.row < 1) cell.row = 1;
  // No 1 is added here, unlike in AltitudeCellOf: longitude 8.5 is column 188 in this grid and 189
  // in that one.
  cell.column = IntoRange(TruncToInt(lon + 180), kTurbidityGrid.width);
  return cell;
}

GridCell BaseAltitudeCellOf(Real lat, Real lon) {
  GridCell cell{};
  // Doubling before truncation gives half-degree steps: latitude 47.4 becomes trunc(274.8) + 1 =
  // 275.
  cell.row = TruncToInt((lat + 90) * 2) + 1;
  if (cell.row > kBaseAltitudeGrid.rows) cell.row = kBaseAltitudeGrid.rows;
  if (cell.row < 1) cell.row = 1;
  cell.column = IntoRange(TruncToInt((lon + 180) * 2), kBaseAltitudeGrid.width);
  return cell;
}

int WrapSatelliteColumn(int column0) {
  column0 %= kSatelliteGrid.width;
  if (column0 < 0) column0 += kSatelliteGrid.width;
  return column0;
}

// Latitude 47.4 and longitude 8.5 give row 44 and column 565. The column wraps but the row is not
// clamped, so it can fall outside the grid.
SatelliteCell SatelliteCellOf(Real lat, Real lon) {
  SatelliteCell cell{};
  cell.row = TruncToInt((62 - lat) * 3) + 1;
  cell.column0 = WrapSatelliteColumn(TruncToInt((lon + 180) * 3));
  return cell;
}

// Inverse of the row rule at mid-cell: row 44 gives 62 - 43.5 / 3 = 47.5.
Real SatelliteCellCentreLat(int row) {
  return 62 - (row - Real(0.5)) / 3;
}
Real SatelliteCellCentreLon(int column0) {
  return -180 + (column0 + Real(0.5)) / 3;
}

SatelliteHighResCell SatelliteHighResCellOf(Real lat, Real lon) {
  SatelliteHighResCell cell{};
  cell.row = TruncToInt((Real(62.95) - lat) * 40) + 1;
  cell.column0 = TruncToInt((lon + Real(19.0625)) * 40) - 1;
  // Check valid before using record(), since neither index is clamped or wrapped. Column 0 counts
  // as outside.
  cell.valid = cell.row >= 1 && cell.row <= kSatelliteHighResGrid.rows && cell.column0 >= 1 &&
               cell.column0 <= kSatelliteHighResGrid.width - 1;
  return cell;
}

// Opens and closes the file for a single value; for several values, keep one DataFile open.
int32_t ReadGridValue(const std::string& folder, const std::string& name, int64_t record) {
  DataFile file(folder, name);
  return file.readInt(record);
}

int32_t ReadGridValueInRange(const std::string& folder, const std::string& name, int64_t record,
                             int32_t lowest, int32_t highest) {
  const int32_t v = ReadGridValue(folder, name, record);
  if (v < lowest || v > highest)
    throw FileError("grid value " + std::to_string(v) + " out of range in record " + std::to_string(record) +
                    ": " + name);
  return v;
}

std::vector<int32_t> ReadSatelliteRow(DataFile& file, int row) {
  // Only the lower bound is tested here; a row past the end is caught by the length check in
  // readInts.
  if (row < 1) throw FileError("satellite grid row out of range: " + file.name());
  std::vector<int32_t> values(static_cast<std::size_t>(kSatelliteGrid.width));
  file.readInts(GridRecord(kSatelliteGrid, row, 1), values.data(), values.size());
  return values;
}

// ---- Stations ----

bool StationFileSwapsLatLon(const std::string& name) {
  // Compares the bare file name, so a path with a folder would not match.
  return name == kTemperatureFallbackFile;
}

StationRecord DecodeStationRecord(const std::array<int32_t, kStationRecordInts>& raw, bool swappedLatLon) {
  StationRecord st;
  st.identifier = raw[0];
  if (swappedLatLon) {
    // This layout counts longitude west positive, hence the sign change: raw values 47400 and
    // -8500 become 47.4 N and 8.5 E.
    st.latitude = raw[1] / Real(1000);
    st.longitude = -raw[2] / Real(1000);
  } else {
    st.longitude = raw[1] / Real(1000);
    st.latitude = raw[2] / Real(1000);
  }
  st.altitude = raw[3];
  // Integers 4 and 5 are skipped; the months fill 6 to 17, the end of the record.
  for (int m = 0; m < 12; ++m) st.months[static_cast<std::size_t>(m)] = raw[static_cast<std::size_t>(6 + m)];
  return st;
}

StationRecord ReadStationRecord(DataFile& file, int64_t station) {
  if (station < 1) throw FileError("station record out of range: " + file.name());
  std::array<int32_t, kStationRecordInts> raw{};
  file.readInts((station - 1) * kStationRecordInts, raw.data(), raw.size());
  return DecodeStationRecord(raw, StationFileSwapsLatLon(file.name()));
}

void ReadStationSiteTypes(const std::string& folder, StationSiteTypeTable& table) {
  DataFile file(folder, kStationSiteTypeFile);
  std::vector<int32_t> raw(2 * static_cast<std::size_t>(kStationSiteTypeEntries));
  // Read in one go before the table is touched, so a short file leaves it unchanged.
  file.readInts(0, raw.data(), raw.size());
  for (std::size_t i = 0; i < static_cast<std::size_t>(kStationSiteTypeEntries); ++i) {
    table.identifier[i] = raw[2 * i];
    table.siteType[i] = raw[2 * i + 1];
  }
}

// ---- Statistical tables ----

std::array<int32_t, 10> ReadTransitionRecord(DataFile& file, int record) {
  if (record < 1 || record > kTransitionRecords)
    throw FileError("clear-sky transition record out of range: " + file.name());
  std::array<int32_t, 10> values{};
  file.readInts(static_cast<int64_t>(record - 1) * 10, values.data(), values.size());
  return values;
}

void ReadDirintTable(const std::string& folder, DirintCoefficients& table) {
  DataFile file(folder, kDirintFile);
  std::array<int32_t, 5> values{};
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j)
      for (int k = 1; k <= 7; ++k) {
        // The record number runs from 0 for (1, 1, 1) to 5 * 42 + 5 * 7 + 6 = 251 for (6, 6, 7);
        // times 5 it becomes an integer offset. A failure midway leaves the table partly filled.
        file.readInts(static_cast<int64_t>(DirintRecordOf(i, j, k)) * 5, values.data(), values.size());
        for (int w = 1; w <= 5; ++w)
          table.at(i, j, k, w) = static_cast<float>(values[static_cast<std::size_t>(w - 1)] / Real(100000));
      }
}

TemperatureDistributionRecord ReadTemperatureDistribution(DataFile& file, int64_t record) {
  if (record < 1) throw FileError("temperature distribution record out of range: " + file.name());
  TemperatureDistributionRecord values{};
  // Record 2 starts at integer 320; a record past the end throws in readInts.
  file.readInts((record - 1) * kTemperatureDistributionInts, values.data(), values.size());
  return values;
}

}  // namespace klimgen
