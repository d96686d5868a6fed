// Leave-one-out check of the monthly interpolation on the shipped climate data: each Swiss station is removed
// from every station table (with its twin from the other source at the same place), its site is generated
// from its coordinates and the result is compared with its own figures.
//
// The shipped satellite grids over Switzerland are interpolated from these very stations, so they would hand
// the removed station's figures back through the satellite blend; the check runs with satellite grids that
// hold no data, which leaves the irradiation to the remaining stations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ClimgenTestFiles.h"
#include "klimgen_files.h"
#include "klimgen_pipeline.h"
#include "klimgen_stages.h"

namespace {

using namespace klimgen;
namespace fs = std::filesystem;

constexpr int kDaysOf[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

const char* const kStationFiles[] = {
    kTemperatureFile, kTemperatureFallbackFile, kDewPointFile,     kDewPointFallbackFile,
    kWindFile,        kWindFallbackFile,        kGlobalStationFile};

struct RawStation {
  std::array<int32_t, kStationRecordInts> raw{};
  StationRecord st;
};

std::vector<RawStation> ReadAll(const std::string& folder, const std::string& name) {
  DataFile file(folder, name);
  std::vector<RawStation> out;
  for (int64_t i = 1; i <= StationCount(file); ++i) {
    RawStation r;
    file.readInts((i - 1) * kStationRecordInts, r.raw.data(), r.raw.size());
    r.st = DecodeStationRecord(r.raw, StationFileSwapsLatLon(name));
    out.push_back(r);
  }
  return out;
}

bool InSwitzerland(const StationRecord& st) {
  return st.latitude > 45.8 && st.latitude < 47.85 && st.longitude > 5.9 && st.longitude < 10.5;
}

// The same place: within 3 km and 50 m of altitude (the two sources list several stations twice).
bool SamePlace(const StationRecord& a, const StationRecord& b) {
  const double dy = (double(a.latitude) - double(b.latitude)) * 111.2;
  const double dx =
      (double(a.longitude) - double(b.longitude)) * 111.2 * std::cos(double(a.latitude) * M_PI / 180);
  return std::sqrt(dx * dx + dy * dy) < 3 && std::abs(a.altitude - b.altitude) < 50;
}

TEST(LeaveOneOut, SwissStationsFromTheirNeighbours) {
  const std::string shipped = KLIMGEN_DATA_DIR;
  std::vector<std::vector<RawStation>> tables;
  for (const char* name : kStationFiles) tables.push_back(ReadAll(shipped, name));

  // The working folder: the shipped grids and tables, satellite grids without data, station tables
  // rewritten for each station left out.
  climgentest::ScratchFolder dir;
  for (const auto& entry : fs::directory_iterator(shipped)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("ghsat", 0) == 0) {
      std::ofstream(dir.file(name)).close();
      fs::resize_file(dir.file(name), entry.file_size());
    } else if (name.rfind("world_", 0) != 0) {
      fs::create_symlink(fs::absolute(entry.path()), dir.file(name));
    }
  }

  auto state = std::make_unique<State>();
  double temperatureError = 0, irradiationError = 0;
  int temperatureMonths = 0, irradiationYears = 0;
  const std::vector<RawStation>& global = tables.back();
  for (const RawStation& left : global) {
    if (!InSwitzerland(left.st)) continue;
    for (std::size_t f = 0; f < tables.size(); ++f) {
      std::vector<int32_t> kept;
      for (const RawStation& r : tables[f])
        if (!SamePlace(r.st, left.st)) kept.insert(kept.end(), r.raw.begin(), r.raw.end());
      climgentest::WriteInts(dir.file(kStationFiles[f]), kept);
    }

    CallInputs in;
    in.latitude = static_cast<float>(left.st.latitude);
    in.longitude = static_cast<float>(left.st.longitude);
    in.altitude = static_cast<float>(left.st.altitude);
    in.timeZone = -1;
    in.siteType = 0;
    const std::string folder = dir.folder();
    in.dataFolder = folder.c_str();
    ASSERT_EQ(RunCalculation(*state, in, CallKind::Monthly), kStatusSuccess) << left.st.identifier;

    // Own temperature figures: the station's record in either temperature table.
    for (std::size_t f : {std::size_t(0), std::size_t(1)})
      for (const RawStation& r : tables[f]) {
        if (r.st.identifier != left.st.identifier) continue;
        for (int m = 0; m < 12; ++m) {
          temperatureError += std::fabs(state->MonthlyTemperature[static_cast<std::size_t>(m)] -
                                        r.st.months[static_cast<std::size_t>(m)] / 10.0);
          ++temperatureMonths;
        }
      }
    double own = 0, generated = 0;
    for (int m = 0; m < 12; ++m) {
      own += left.st.months[static_cast<std::size_t>(m)] * kDaysOf[m];
      generated += state->MonthlyGlobalHoriz[static_cast<std::size_t>(m)] * kDaysOf[m];
    }
    irradiationError += std::fabs(generated / own - 1) * 100;
    ++irradiationYears;
  }
  ASSERT_GT(temperatureMonths, 12 * 60);
  ASSERT_GT(irradiationYears, 60);
  const double temperatureMae = temperatureError / temperatureMonths;
  const double irradiationMae = irradiationError / irradiationYears;
  std::printf(
      "leave-one-out over %d Swiss stations: monthly temperature MAE %.2f K, annual global "
      "irradiation MAE %.1f %%\n",
      irradiationYears, temperatureMae, irradiationMae);
  EXPECT_LE(temperatureMae, 1.5);
  EXPECT_LE(irradiationMae, 10.0);
}

}  // namespace
