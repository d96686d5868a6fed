// Climate data files. The input is a selector byte (which file), a mode byte and a site byte, then either
// the whole file or patches of the shipped file (records of 8 bytes: record number, value). The file
// replaces the shipped one in a copy of the data folder. The readers answer with values or FileError; a
// calculation at the site ends with one of the library's status codes.
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "klimgen_api.h"
#include "klimgen_files.h"
#include "klimgen_pipeline.h"
#include "klimgen_stages.h"

using namespace klimgen;

namespace {

const char* const kFiles[] = {kClimateZoneFile,   kAltitudeFile,
                              kBaseAltitudeFile,  kStationSiteTypeFile,
                              kTemperatureFile,   kTemperatureFallbackFile,
                              kDewPointFile,      kDewPointFallbackFile,
                              kWindFile,          kWindFallbackFile,
                              kGlobalStationFile, kClearSkyTransitionFile,
                              kDirintFile,        kTemperatureDistributionFile,
                              "tl_Jan_v7.bin",    "tl_Jul_v7.bin",
                              "ghsat_Jan_v9.bin", "ghsat_hr_Jun_v5.bin"};

struct Site {
  float lat, lon, alt;
};
// Zürich, Sion, Cairo, Singapore, Reykjavik, Sydney, a polar and a mid-ocean site.
const Site kSites[] = {{47.38f, 8.57f, 556}, {46.22f, 7.33f, 482}, {30.0f, 31.2f, 23},   {1.35f, 103.8f, 15},
                       {64.1f, -21.9f, 50},  {-33.9f, 151.2f, 40}, {-75.0f, 0.0f, 2800}, {0.0f, -140.0f, 0}};

// A folder with every shipped data file linked, and the one under test as a file of its own.
class Folder {
 public:
  Folder() {
    path_ = std::filesystem::path(fuzzsupport::ScratchFile("klimvero").toStdString());
    std::filesystem::create_directories(path_);
    for (const auto& entry : std::filesystem::directory_iterator(KLIMGEN_DATA_DIR)) {
      const auto link = path_ / entry.path().filename();
      if (entry.is_regular_file() && !std::filesystem::exists(link))
        std::filesystem::create_symlink(entry.path(), link);
    }
  }
  std::string folder() const { return path_.string() + "/"; }
  void Write(const std::string& name, const std::vector<char>& bytes) {
    std::filesystem::remove(path_ / name);
    std::ofstream(path_ / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    replaced_ = name;
  }
  void Restore() {
    if (replaced_.empty()) return;
    std::filesystem::remove(path_ / replaced_);
    std::filesystem::create_symlink(std::filesystem::path(KLIMGEN_DATA_DIR) / replaced_, path_ / replaced_);
    replaced_.clear();
  }

 private:
  std::filesystem::path path_;
  std::string replaced_;
};

std::vector<char> Shipped(const std::string& name) {
  std::ifstream in(std::filesystem::path(KLIMGEN_DATA_DIR) / name, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

template <typename F>
void OnlyFileErrors(F&& read) {
  try {
    read();
  } catch (const FileError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  constexpr std::size_t kHeader = 3, kPatch = 8;
  if (size < kHeader) return 0;
  static Folder folder;
  const std::string name = kFiles[data[0] % std::size(kFiles)];
  const bool patches = data[1] & 1;
  const bool calculate = data[1] & 2;
  const Site site = kSites[data[2] % std::size(kSites)];

  std::vector<char> bytes;
  if (patches) {
    bytes = Shipped(name);
    const std::size_t records = bytes.size() / 4;
    for (std::size_t at = kHeader; at + kPatch <= size && records > 0; at += kPatch) {
      uint32_t record;
      std::memcpy(&record, data + at, 4);
      std::memcpy(bytes.data() + std::size_t(record % records) * 4, data + at + 4, 4);
    }
  } else {
    bytes.assign(reinterpret_cast<const char*>(data) + kHeader, reinterpret_cast<const char*>(data) + size);
  }
  folder.Write(name, bytes);

  State s;
  s.DataFolder = folder.folder();
  s.SiteLatitude = site.lat;
  s.SiteLongitude = site.lon;
  s.SiteAltitude = site.alt;
  OnlyFileErrors([&] { ReadClimateZone(s); });
  OnlyFileErrors([&] { LoadStationSiteTypes(s); });
  OnlyFileErrors([&] { ReadDirintTable(s.DataFolder, s.planes.DirintTable); });
  OnlyFileErrors([&] { ReadLinkeTurbidity(s); });
  OnlyFileErrors([&] {
    DataFile f(s.DataFolder, name);
    const int64_t n = StationCount(f);
    for (int64_t i = 1; i <= std::min<int64_t>(n, 64); ++i) ReadStationRecord(f, i);
  });
  OnlyFileErrors([&] {
    DataFile f(s.DataFolder, kClearSkyTransitionFile);
    for (int k = 1; k <= kTransitionRecords; ++k) ReadTransitionRecord(f, k);
  });
  OnlyFileErrors([&] {
    DataFile f(s.DataFolder, kTemperatureDistributionFile);
    for (int64_t b = 1; b <= std::min<int64_t>(TemperatureDistributionCount(f), 8); ++b)
      ReadTemperatureDistribution(f, b);
  });

  if (calculate) {
    CallInputs in;
    in.latitude = site.lat;
    in.longitude = site.lon;
    in.altitude = site.alt;
    in.timeZone = -99;  // the library chooses the zone
    const std::string dataFolder = folder.folder();
    in.dataFolder = dataFolder.c_str();
    auto record = std::make_unique<TClimateMonthlyResult64>();
    CalculateMonthly(in, *record);
    const double status = record->status;
    FUZZ_CHECK(status > double(kStatusLateStages) ||
               (status >= double(kStatusInputsRejected) && status == std::floor(status)));
  }
  folder.Restore();
  return 0;
}
