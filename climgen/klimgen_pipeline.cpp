#include "klimgen_pipeline.h"
#include "klimgen_constants.h"

#include <cmath>

#include "klimgen_files.h"
#include "klimgen_stages.h"

namespace klimgen {

bool InputsAccepted(const CallInputs& in) {
  if (!std::isfinite(in.latitude) || !std::isfinite(in.longitude) || !std::isfinite(in.altitude))
    return false;
  if (in.latitude < -90 || in.latitude > 90) return false;
  if (in.longitude < -180 || in.longitude > 180) return false;
  if (in.altitude > 8900) return false;
  if (in.dataFolder == nullptr || in.dataFolder[0] == '\0') return false;
  return true;
}

float ChooseTimeZone(float latitude, float longitude, float timeZone) {
  const Real n = std::nearbyint(Real(longitude) / 15);  // halves to even
  if (timeZone >= -12 && std::fabs(n + Real(timeZone)) <= 3) return timeZone;
  float used = static_cast<float>(-n) + 0.0f;
  if (latitude > 35 && latitude < 75 && longitude > -15 && longitude < 22.5f) used = -1;
  if (latitude > 51 && latitude < 65 && longitude > -11 && longitude < 5) used = 0;
  return used;
}

namespace {

void SetUpSite(State& s, const CallInputs& in) {
  s.SiteAltitude = in.altitude < 0 ? 0.0f : in.altitude;
  s.SiteLatitude = in.latitude;
  s.SiteLongitude = in.longitude;
  s.SiteLatitudeRad = static_cast<float>(Real(in.latitude) / kDegreesPerRadian);
  s.SiteLongitudeRad = static_cast<float>(Real(in.longitude) / kDegreesPerRadian);
  // Paths are byte strings here: the folder is used as given.
  s.DataFolder = in.dataFolder;
  s.SiteType = in.siteType;
  s.TimeZoneUsed = ChooseTimeZone(in.latitude, in.longitude, in.timeZone);
  ComputeSiteConstants(s);
  s.SolarTimeOffset =
      static_cast<float>(Real(s.SiteLongitudeRad) * Real(3.819715634) + s.TimeZoneUsed - Real(0.5));
}

void ResetStageSeries(State& s) {
  s.MonthlyGlobalHoriz.fill(kMissing);
  s.MonthlyTemperature.fill(kMissing);
  s.MonthlyWindSpeed.fill(kMissing);
  s.MonthlyDewPoint.fill(kMissing);
  s.planes.MonthlyDiffuseHoriz.fill(kMissing);
  s.planes.MonthlyDirectNormal.fill(kMissing);
  s.SunOfYear.reset();  // the sun table belongs to the site of one call
}

}  // namespace

int RunCalculation(State& s, const CallInputs& in, CallKind kind) noexcept {
  if (!InputsAccepted(in)) return kStatusInputsRejected;
  // The status a data-file error or an error flag reports: the group of the stage that is running.
  int running = kStatusInputsRejected;
  try {
    SetUpSite(s, in);
    running = kStatusDataStage;
    ReadClimateZone(s);
    s.ErrorFlag = false;

    ReadLinkeTurbidity(s);
    ComputeClearSkyIrradiance(s);
    ResetStageSeries(s);
    LoadStationSiteTypes(s);
    InterpolateTemperature(s);
    InterpolateDewPoint(s);
    if (kind == CallKind::Hourly) {
      InterpolateGlobalHoriz(s);
      InterpolateWindSpeed(s);
    } else {
      InterpolateWindSpeed(s);
      InterpolateGlobalHoriz(s);
    }
    CapMonthlyGlobalAtClearSky(s);
    if (s.ErrorFlag) return running;

    running = kStatusDailyGlobal;
    GenerateDailyGlobal(s);
    if (s.ErrorFlag) return running;

    running = kStatusHourlyGlobal;
    ShapeHourlyGlobalProfile(s);
    GenerateHourlyGlobal(s);
    if (s.ErrorFlag) return running;

    running = kStatusLateStages;
    SplitDirectDiffuse(s);
    GenerateDailyTemperature(s);
    GenerateHourlyTemperature(s);
    ComputeDesignMinTemperature(s);
    IrradiateVerticalPlanes(s);
    ComputeCloudCover(s);
    GenerateHumidity(s);
    ComputeLongWaveRadiation(s);
    GenerateHourlyWind(s);
    if (s.ErrorFlag) return running;
    return kStatusSuccess;
  } catch (...) {
    // A missing or broken data file (FileError), memory exhaustion or any other error ends the call as a
    // failure of the running stage group; an error before the first data stage counts as a data failure.
    return running == kStatusInputsRejected ? kStatusDataStage : running;
  }
}

}  // namespace klimgen
