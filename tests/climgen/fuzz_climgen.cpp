// Broken climate data files: random contents and lengths must make every reader either succeed or report
// FileError, and the entry points end with a status, never with a crash or an escaping exception.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "ClimgenTestFiles.h"
#include "klimgen_api.h"
#include "klimgen_files.h"
#include "klimgen_stages.h"

using namespace klimgen;
using climgentest::ScratchFolder;

namespace {

// Each round fills a scratch folder with random files, runs the readers one by one on a State
// pointing at it, then calls CalculateMonthly on the same folder with random inputs. One seeded
// generator feeds file bytes, coordinates and arguments, so a draw added or removed shifts the
// values of all that follow. Readers may throw FileError, whereas the calculation has to put its
// outcome in the record's status.
const char* const kSmallFiles[] = {kClimateZoneFile,        kAltitudeFile,      kBaseAltitudeFile,
                                   kStationSiteTypeFile,    kTemperatureFile,   kTemperatureFallbackFile,
                                   kDewPointFile,           kWindFile,          kGlobalStationFile,
                                   kClearSkyTransitionFile, kDirintFile,        kTemperatureDistributionFile,
                                   "tl_Jan_v7.bin",         "ghsat_Jan_v9.bin", "ghsat_hr_Jan_v5.bin"};

// Random bytes; lengths around the sizes the readers expect, including empty and odd lengths.
std::vector<unsigned char> RandomFile(std::mt19937& rng) {
  static const std::size_t kLengths[] = {0, 1, 3, 4, 40, 72, 4000, 5039, 5040, 61519, 61520, 1280, 4321};
  std::size_t n = kLengths[rng() % std::size(kLengths)];
  // About a third of the files get any length from 0 to 19999 instead; 61519 and 61520 can come
  // only from the table.
  if (rng() % 3 == 0) n = rng() % 20000;
  std::vector<unsigned char> bytes(n);
  for (auto& b : bytes) b = static_cast<unsigned char>(rng());
  return bytes;
}

// A wrong exception is recorded without ending the test, so the remaining readers still run on the
// same files.
template <typename F>
void ExpectOnlyFileErrors(F&& read) {
  try {
    read();
  } catch (const FileError&) {
  } catch (const std::exception& e) {
    ADD_FAILURE() << "unexpected exception: " << e.what();
  }
}

}  // namespace

TEST(FuzzClimateFiles, ReadersRejectBrokenFilesWithFileError) {
  std::mt19937 rng(20240613);
  std::uniform_real_distribution<float> lat(-95, 95), lon(-190, 190);
  for (int round = 0; round < 60; ++round) {
    // A new folder per round keeps a file skipped below truly absent, not left over from the round
    // before.
    ScratchFolder dir;
    for (const char* name : kSmallFiles)
      if (rng() % 4 != 0) climgentest::WriteBytes(dir.file(name), RandomFile(rng));

    State s;
    s.DataFolder = dir.folder();
    s.SiteLatitude = lat(rng);
    s.SiteLongitude = lon(rng);
    ExpectOnlyFileErrors([&] { ReadClimateZone(s); });
    ExpectOnlyFileErrors([&] { LoadStationSiteTypes(s); });
    ExpectOnlyFileErrors([&] { ReadDirintTable(s.DataFolder, s.planes.DirintTable); });
    ExpectOnlyFileErrors([&] {
      const GridCell c = AltitudeCellOf(s.SiteLatitude, s.SiteLongitude);
      ReadGridValue(s.DataFolder, kAltitudeFile, GridRecord(kAltitudeGrid, c.row, c.column));
    });
    ExpectOnlyFileErrors([&] {
      DataFile f(s.DataFolder, "ghsat_Jan_v9.bin");
      // The cast to int comes before the subtraction so that rows run from -10 to 389 and include
      // negative ones.
      ReadSatelliteRow(f, static_cast<int>(rng() % 400) - 10);
    });
    ExpectOnlyFileErrors([&] {
      DataFile f(s.DataFolder, kTemperatureFallbackFile);
      const int64_t n = StationCount(f);
      // Records count from 1, and the loop goes one past the count: an empty station file still
      // gets a read of record 1.
      for (int64_t i = 1; i <= n + 1; ++i) ReadStationRecord(f, i);
    });
    ExpectOnlyFileErrors([&] {
      DataFile f(s.DataFolder, kClearSkyTransitionFile);
      ReadTransitionRecord(f, static_cast<int>(rng() % 104) - 2);
    });
    ExpectOnlyFileErrors([&] {
      DataFile f(s.DataFolder, kTemperatureDistributionFile);
      ReadTemperatureDistribution(f, static_cast<int64_t>(rng() % 5) - 1);
    });
    ExpectOnlyFileErrors([&] {
      DataFile f(s.DataFolder, "ghsat_hr_Jan_v5.bin");
      const SatelliteHighResCell c = SatelliteHighResCellOf(s.SiteLatitude, s.SiteLongitude);
      if (c.valid) f.readInt(c.record());
    });

    // The entry points on the same folder, with random and extreme inputs.
    CallInputs in;
    const float extremes[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -1e30f, 1e30f, 0.0f};
    in.latitude = rng() % 8 == 0 ? extremes[rng() % 5] : lat(rng);
    in.longitude = rng() % 8 == 0 ? extremes[rng() % 5] : lon(rng);
    // Without the cast to float, the unsigned remainder would wrap below 500; as written, 0 gives
    // -500.
    in.altitude = rng() % 8 == 0 ? extremes[rng() % 5] : static_cast<float>(rng() % 10000) - 500;
    in.timeZone = rng() % 8 == 0 ? extremes[rng() % 5] : static_cast<float>(rng() % 40) - 20;
    in.siteType = static_cast<int32_t>(rng() % 20) - 3;
    // The named string must outlive the call, since dataFolder holds only a pointer into it.
    const std::string folder = dir.folder();
    in.dataFolder = folder.c_str();
    auto record = std::make_unique<TClimateMonthlyResult64>();
    CalculateMonthly(in, *record);
    // At -995 or below only whole codes down to -999 pass: -997 does, -997.5 and -1000 do not. NaN
    // fails both comparisons.
    EXPECT_TRUE(record->status > -995 ||
                (record->status >= -999 && record->status == std::floor(record->status)))
        << record->status;
  }
}
