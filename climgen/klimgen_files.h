// The climate data files: layouts, cell rules and readers.
//
// Every file is a sequence of 4-byte little-endian records (signed 32-bit integers unless said otherwise).
// A file's path is the data folder followed directly by its name. Grid files begin with one record that is
// never read: row r (1-based) of width W begins at record (r - 1)*W + 1, so column c (1-based) of row r is
// record (r - 1)*W + c. Station files have no leading record; station s (1-based) of 18 integers begins at
// record (s - 1)*18. Readers throw FileError when a file cannot be opened, a record lies beyond its end or a
// checked grid value lies outside its physical range.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "klimgen_state.h"

namespace klimgen {

class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& what) : std::runtime_error(what) {}
};

// File names.
inline constexpr const char* kClimateZoneFile = "KliZo.bin";
inline constexpr const char* kAltitudeFile = "altitude_1f.bin";
inline constexpr const char* kBaseAltitudeFile = "tbase_30d.bin";
inline constexpr const char* kStationSiteTypeFile = "wmo_lokaldb.bin";
inline constexpr const char* kTemperatureFile = "world_tt_9605v10.bin";
inline constexpr const char* kTemperatureFallbackFile = "world_tt_6190v10.bin";
inline constexpr const char* kDewPointFile = "world_td_9605v10.bin";
inline constexpr const char* kDewPointFallbackFile = "world_td_6190v10.bin";
inline constexpr const char* kWindFile = "world_ff_9605v10.bin";
inline constexpr const char* kWindFallbackFile = "world_ff_6190v10.bin";
inline constexpr const char* kGlobalStationFile = "world_ghv10.bin";
inline constexpr const char* kClearSkyTransitionFile = "KTDlup_cs.bin";
inline constexpr const char* kDirintFile = "cmtable.bin";
inline constexpr const char* kTemperatureDistributionFile = "ttdistr.bin";

// English month abbreviation of month 1..12 ("Jan".."Dec").
const char* MonthAbbreviation(int month);
std::string TurbidityFileName(int month);         // "tl_<Mon>_v7.bin"
std::string SatelliteFileName(int month);         // "ghsat_<Mon>_v9.bin"
std::string SatelliteHighResFileName(int month);  // "ghsat_hr_<Mon>_v5.bin"

// A data file opened read-only, read in records of 4 bytes.
class DataFile {
 public:
  DataFile(const std::string& folder, const std::string& name);
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  const std::string& name() const { return name_; }
  // Number of whole records in the file.
  int64_t recordCount() const { return records_; }
  int32_t readInt(int64_t record);
  float readFloat(int64_t record);
  // count integers starting at record; throws when the file ends before.
  void readInts(int64_t record, int32_t* out, std::size_t count);

 private:
  std::FILE* file_ = nullptr;
  std::string name_;
  int64_t records_ = 0;
};

// ---- Grids ----

struct GridShape {
  int rows;
  int width;
};
inline constexpr GridShape kClimateZoneGrid{140, 360};
inline constexpr GridShape kAltitudeGrid{180, 360};
inline constexpr GridShape kTurbidityGrid{180, 360};
inline constexpr GridShape kBaseAltitudeGrid{360, 720};
// The 1/3 degree satellite grid: rows from 62 N southwards; the library reads rows 1..370 (to 61 S and the
// neighbour row). The generator writes 372 rows (62 N .. 62 S).
inline constexpr GridShape kSatelliteGrid{372, 1080};
inline constexpr GridShape kSatelliteHighResGrid{1439, 1920};

// Record of a 1-based grid cell.
inline int64_t GridRecord(GridShape g, int row, int column) {
  return static_cast<int64_t>(row - 1) * g.width + column;
}

// Cell rules. Rows and columns are 1-based unless the name says otherwise; lat/lon in degrees.
struct ClimateZoneCell {
  int row;     // 1..140, row 1 is 70 N to 69 N
  int block;   // 0..35, blocks of ten columns
  int column;  // 0..9 within the block
  int64_t record() const { return (static_cast<int64_t>(row - 1) * 36 + block) * 10 + 1 + column; }
};
ClimateZoneCell ClimateZoneCellOf(Real lat, Real lon);

struct GridCell {
  int row;
  int column;
};
// "altitude_1f.bin": row 1 is 90 N; column trunc(lon + 180) + 1 in 1..360.
GridCell AltitudeCellOf(Real lat, Real lon);
// "tl_<Mon>_v7.bin": row 1 is 90 S; column trunc(lon + 180) in 1..360 (0 becomes 360).
GridCell TurbidityCellOf(Real lat, Real lon);
// "tbase_30d.bin": half-degree rows from 90 S; column trunc((lon + 180)*2) in 1..720 (0 becomes 720).
GridCell BaseAltitudeCellOf(Real lat, Real lon);

// "ghsat_<Mon>_v9.bin": row R = trunc((62 - lat)*3) + 1 and 0-based column C = trunc((lon + 180)*3).
struct SatelliteCell {
  int row;      // 1-based
  int column0;  // 0-based, 0..1079 (a site on the 180 E meridian wraps to column 0)
  int64_t record() const { return static_cast<int64_t>(row - 1) * kSatelliteGrid.width + column0 + 1; }
};
SatelliteCell SatelliteCellOf(Real lat, Real lon);
// Centre of a satellite cell.
Real SatelliteCellCentreLat(int row);
Real SatelliteCellCentreLon(int column0);
// Wraps a 0-based satellite column across the +-180 meridian (-1 -> 1079, 1080 -> 0).
int WrapSatelliteColumn(int column0);

// "ghsat_hr_<Mon>_v5.bin": row R = trunc((62.95 - lat)*40) + 1 (valid 1..1439) and 0-based column
// C = trunc((lon + 19.0625)*40) - 1 (valid 1..1919). valid is false outside the grid.
struct SatelliteHighResCell {
  bool valid;
  int row;
  int column0;
  int64_t record() const { return static_cast<int64_t>(row - 1) * kSatelliteHighResGrid.width + column0 + 1; }
};
SatelliteHighResCell SatelliteHighResCellOf(Real lat, Real lon);

// One integer of a grid file.
int32_t ReadGridValue(const std::string& folder, const std::string& name, int64_t record);
// One integer of a grid file that must lie in [lowest, highest]; a value outside that physical range means
// a damaged file and throws FileError like an unreadable record.
int32_t ReadGridValueInRange(const std::string& folder, const std::string& name, int64_t record,
                             int32_t lowest, int32_t highest);

// Physical ranges of grid values. Terrain altitude (m): from below the shore of the Dead Sea to above the
// highest summit. Linke turbidity: 1 is a clean, dry atmosphere; monthly means of real atmospheres stay
// well below 12. The turbidity grids store the factor times 100.
inline constexpr int32_t kLowestTerrainAltitude = -500;
inline constexpr int32_t kHighestTerrainAltitude = 9000;
inline constexpr int32_t kLowestLinkeTurbidity = 1;
inline constexpr int32_t kHighestLinkeTurbidity = 12;
inline constexpr int32_t kTurbidityGridScale = 100;
// Row r (1-based) of a satellite grid, 1080 integers.
std::vector<int32_t> ReadSatelliteRow(DataFile& file, int row);

// ---- Stations ----

inline constexpr int kStationRecordInts = 18;

struct StationRecord {
  int32_t identifier = 0;
  Real longitude = 0;  // degrees, east positive
  Real latitude = 0;   // degrees
  int32_t altitude = 0;
  std::array<int32_t, 12> months{};  // January..December in the file's unit
};

// Station files; the 1961-1990 temperature file stores latitude before longitude, and its longitude west
// positive.
bool StationFileSwapsLatLon(const std::string& name);
StationRecord DecodeStationRecord(const std::array<int32_t, kStationRecordInts>& raw, bool swappedLatLon);
// Station s (1-based) of an open station file.
StationRecord ReadStationRecord(DataFile& file, int64_t station);
inline int64_t StationCount(const DataFile& file) {
  return file.recordCount() / kStationRecordInts;
}

// "wmo_lokaldb.bin": 7690 pairs (identifier, local site type).
void ReadStationSiteTypes(const std::string& folder, StationSiteTypeTable& table);

// ---- Statistical tables ----

// "KTDlup_cs.bin": record K (1..100) of 10 integers (thousandths).
inline constexpr int kTransitionRecords = 100;
std::array<int32_t, 10> ReadTransitionRecord(DataFile& file, int record);

// "cmtable.bin": 252 records of 5 integers; value / 100000 is the coefficient.
inline constexpr int kDirintRecords = 252;
inline int DirintRecordOf(int i, int j, int k) {
  return (i - 1) * 42 + (j - 1) * 7 + (k - 1);
}
void ReadDirintTable(const std::string& folder, DirintCoefficients& table);

// "ttdistr.bin": station records of 320 integers.
inline constexpr int kTemperatureDistributionInts = 320;
using TemperatureDistributionRecord = std::array<int32_t, kTemperatureDistributionInts>;
// Record b (1-based).
TemperatureDistributionRecord ReadTemperatureDistribution(DataFile& file, int64_t record);
inline int64_t TemperatureDistributionCount(const DataFile& file) {
  return file.recordCount() / kTemperatureDistributionInts;
}
// Index of value r (0..25) of month m (1..12) in a record.
inline int TemperatureDistributionIndex(int month, int r) {
  return 4 + 26 * (month - 1) + r;
}

}  // namespace klimgen
