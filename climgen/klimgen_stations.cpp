// Site look-ups in the climate data files and the monthly station interpolation.
#include <cmath>

#include "klimgen_files.h"
#include "klimgen_stages.h"

namespace klimgen {

float TempClassCorrection(int month, int tempClass) {
  // Rows January..December, columns classes 1..10 (class 0 is 0 throughout).
  static constexpr float kTable[12][10] = {
      {1.8f, 0.3f, -1.6f, 1.2f, 1.1f, 3.4f, 1.8f, 0.9f, 1.7f, -3.9f},
      {1.5f, 0.3f, -0.7f, 0.8f, 1.0f, 2.9f, 1.6f, 0.8f, 0.5f, -2.8f},
      {1.2f, 0.2f, -0.5f, 0.0f, 0.8f, 1.9f, 1.1f, 0.6f, 1.0f, -1.7f},
      {1.0f, 0.2f, -0.4f, -0.5f, 0.8f, 1.3f, 1.0f, 0.5f, 0.7f, -0.4f},
      {0.8f, 0.2f, -0.4f, -0.7f, 0.8f, 1.3f, 1.0f, 0.4f, 0.7f, -0.4f},
      {0.6f, 0.2f, -0.3f, -0.7f, 0.8f, 1.3f, 0.7f, 0.4f, 0.7f, -0.3f},
      {0.8f, 0.1f, -0.3f, -0.4f, 0.8f, 1.5f, 0.9f, 0.3f, 0.8f, -0.3f},
      {0.8f, 0.1f, -0.2f, -0.1f, 0.9f, 1.7f, 1.0f, 0.4f, 0.9f, -0.2f},
      {1.1f, 0.1f, -0.2f, 0.4f, 0.9f, 1.8f, 1.0f, 0.4f, 0.9f, -0.2f},
      {1.4f, 0.2f, -0.4f, 0.6f, 0.9f, 2.1f, 1.2f, 0.6f, 1.1f, -1.0f},
      {1.7f, 0.2f, -0.7f, 0.7f, 1.1f, 2.8f, 1.6f, 0.7f, 1.4f, -2.2f},
      {1.7f, 0.2f, -1.2f, 1.1f, 1.2f, 3.7f, 2.1f, 0.9f, 1.9f, -3.8f},
  };
  if (month < 1 || month > 12 || tempClass < 1 || tempClass > 10) return 0.0f;
  return kTable[month - 1][tempClass - 1];
}

float WindClassCorrection(int windClass) {
  static constexpr float kTable[4] = {-1.0f, 0.0f, 1.0f, 3.0f};
  if (windClass < 0 || windClass > 3) return 0.0f;
  return kTable[windClass];
}

void ReadClimateZone(State& s) {
  if (s.SiteLatitude >= 70 || s.SiteLatitude <= -70) {
    s.ClimateZoneCode = 102;
    return;
  }
  const ClimateZoneCell cell = ClimateZoneCellOf(s.SiteLatitude, s.SiteLongitude);
  s.ClimateZoneCode = ReadGridValue(s.DataFolder, kClimateZoneFile, cell.record());
}

void LoadStationSiteTypes(State& s) {
  ReadStationSiteTypes(s.DataFolder, s.StationSiteTypes);
}

int32_t StationSiteType(const State& s, int32_t identifier) {
  for (std::size_t i = 0; i < s.StationSiteTypes.identifier.size(); ++i)
    if (s.StationSiteTypes.identifier[i] == identifier) return s.StationSiteTypes.siteType[i];
  return -999;
}

// Not built yet: each stage stops the call with the failure status of its group.
void ReadLinkeTurbidity(State& s) {
  s.ErrorFlag = true;
}
void InterpolateTemperature(State& s) {
  s.ErrorFlag = true;
}
void InterpolateDewPoint(State& s) {
  s.ErrorFlag = true;
}
void InterpolateWindSpeed(State& s) {
  s.ErrorFlag = true;
}
void InterpolateGlobalHoriz(State& s) {
  s.ErrorFlag = true;
}

}  // namespace klimgen
