/*
 * Times three parts of the climate generator separately: the sun's geometry, the direct-normal
 * model and the reading of the data files. All three start from the same site state, which is
 * prepared outside the timed loops. Results are summed or passed on singly to DoNotOptimize, so
 * that the compiler cannot drop the work. The sun's angles need the products of their day computed
 * first, and the model needs its table loaded before the loop.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "klimgen_files.h"
#include "klimgen_stages.h"

using namespace klimgen;

namespace {

State Zurich() {
  State s;
  s.SiteLatitude = 47.38f;
  s.SiteLongitude = 8.57f;
  s.SiteAltitude = 556;
  // Degrees become radians here: 47.38 / 57.2957795 is about 0.827.
  s.SiteLatitudeRad = static_cast<float>(47.38 / 57.2957795);
  s.SiteLongitudeRad = static_cast<float>(8.57 / 57.2957795);
  // The longitude in radians times 3.8197 equals degrees divided by 15, in hours: 8.57 gives
  // 0.571, and the offset becomes about -0.929.
  s.SolarTimeOffset = static_cast<float>(s.SiteLongitudeRad * 3.819715634 - 1 - 0.5);
  s.DataFolder = KLIMGEN_DATA_DIR;
  ComputeSiteConstants(s);
  return s;
}

// The sun's position for all 8760 hours of the year.
void BM_SolarYear(benchmark::State& state) {
  State s = Zurich();
  for (auto _ : state) {
    float sum = 0;
    for (int day = 1; day <= kDaysPerYear; ++day) {
      ComputeDailyProducts(s, day);
      for (int hour = 1; hour <= 24; ++hour) {
        ComputeSolarAngles(s, hour);
        sum += s.SolarAzimuth;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SolarYear);

// The direct-normal model for a year of daylight hours.
void BM_DirintYear(benchmark::State& state) {
  State s = Zurich();
  ReadDirintTable(s.DataFolder, s.planes.DirintTable);
  for (auto _ : state) {
    float sum = 0;
    for (int i = 0; i < 4380; ++i) {
      // z climbs from 0.2 to 1.38 in 60 steps and starts again, 73 times in 4380 calls; its
      // neighbours z - 0.1 and z + 0.1 thus stay between 0.1 and 1.48.
      const float z = 0.2f + (i % 60) * 0.02f;
      sum += DirintDirectNormal(s, 1367, -999, z - 0.1f, z, z + 0.1f, 500, 520, 480);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_DirintYear);

// The data-file reads of one call: grid cells, satellite rows, station tables and the temperature records.
void BM_DataFileReads(benchmark::State& state) {
  State s = Zurich();
  for (auto _ : state) {
    ReadClimateZone(s);
    LoadStationSiteTypes(s);
    for (int m = 1; m <= 12; ++m) {
      const GridCell t = TurbidityCellOf(s.SiteLatitude, s.SiteLongitude);
      benchmark::DoNotOptimize(
          ReadGridValue(s.DataFolder, TurbidityFileName(m), GridRecord(kTurbidityGrid, t.row, t.column)));
      DataFile sat(s.DataFolder, SatelliteFileName(m));
      const SatelliteCell c = SatelliteCellOf(s.SiteLatitude, s.SiteLongitude);
      benchmark::DoNotOptimize(ReadSatelliteRow(sat, c.row));
      benchmark::DoNotOptimize(ReadSatelliteRow(sat, c.row + 1));
    }
    for (const char* name : {kTemperatureFile, kDewPointFile, kWindFile, kGlobalStationFile}) {
      DataFile f(s.DataFolder, name);
      // Records are numbered from 1, so the count itself is the last valid index, and a count of
      // zero reads nothing.
      for (int64_t i = 1; i <= StationCount(f); ++i) benchmark::DoNotOptimize(ReadStationRecord(f, i));
    }
    DataFile tt(s.DataFolder, kTemperatureDistributionFile);
    for (int64_t i = 1; i <= TemperatureDistributionCount(tt); ++i)
      benchmark::DoNotOptimize(ReadTemperatureDistribution(tt, i));
  }
}
BENCHMARK(BM_DataFileReads);

}  // namespace

BENCHMARK_MAIN();
