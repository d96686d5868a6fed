// Daily and hourly air temperature and the design minimum temperature.
#include <algorithm>

#include "KgStateBridge.h"
#include "KgTemperature.h"
#include "klimgen_files.h"
#include "klimgen_stages.h"

namespace klimgen {

namespace {
// A daily mean temperature at or below this is a missing day.
constexpr float kMissingBelow = -100.0f;
}  // namespace

// Stations come from the distribution file one record at a time; the one chosen, together with the
// monthly temperatures and dew points, yields the statistics that steer the daily draw. Those
// monthly values, the monthly global irradiation and the daily irradiation in s.irr must be in the
// state before this runs.
void GenerateDailyTemperature(State& s) {
  DataFile file(s.DataFolder, kTemperatureDistributionFile);
  const int64_t records = TemperatureDistributionCount(file);
  int64_t next = 1;
  // Record numbers start at 1 and next is captured by reference, so each call hands out the
  // following record; false tells the search that the file is used up.
  auto reader = [&](stages::TtdistrRecord& rec) {
    if (next > records) return false;
    rec = ReadTemperatureDistribution(file, next++);
    return true;
  };
  stages::TemperatureSite site;
  site.latitude = s.SiteLatitude;
  site.latitudeRad = s.SiteLatitudeRad;
  site.longitudeRad = s.SiteLongitudeRad;
  site.altitude = s.SiteAltitude;
  stages::TtdistrRecord station{};
  // A result of 0 ends the stage before s.temp is touched, so its earlier contents stay and
  // ErrorFlag is the only sign of the failure.
  if (stages::findTemperatureStation(reader, site, station) == 0) {
    s.ErrorFlag = true;
    return;
  }
  const stages::TemperatureStatistics st =
      stages::deriveTemperatureStatistics(station, s.MonthlyTemperature, s.MonthlyDewPoint, s.SiteLatitude);
  // The bounds are kept in the state because GenerateHourlyTemperature builds its statistics from
  // them again.
  TemperatureState& ts = s.temp;
  ts.MonthlyMeanDailyMin = st.meanDailyMin;
  ts.MonthlyMeanDailyMax = st.meanDailyMax;
  ts.MonthlyTempLowerBound = st.lowerBound;
  ts.MonthlyTempUpperBound = st.upperBound;
  ts.MonthlyDewPointUpperBound = st.dewPointUpperBound;
  ts.MonthlyDewPointLowerBound = st.dewPointLowerBound;

  stages::DailyTemperatureInputs in;
  in.monthlyTemperature = &s.MonthlyTemperature;
  in.monthlyGlobalHoriz = &s.MonthlyGlobalHoriz;
  in.dailyGlobal = &s.irr.DailyGlobal;
  in.dailyClearSkyGlobal = &s.irr.DailyClearSkyGlobal;
  in.siteLatitude = s.SiteLatitude;
  stages::StateRandom random(s);
  ts.DailyMeanTemperature = stages::generateDailyTemperature(in, st, random);
}

// Runs after GenerateDailyTemperature, which leaves the daily means and the four monthly limits
// read here. The inputs are pointers, so sun and the state's arrays have to stay in place until
// the generator returns.
void GenerateHourlyTemperature(State& s) {
  TemperatureState& ts = s.temp;
  stages::TemperatureStatistics st;
  st.meanDailyMin = ts.MonthlyMeanDailyMin;
  st.meanDailyMax = ts.MonthlyMeanDailyMax;
  st.lowerBound = ts.MonthlyTempLowerBound;
  st.upperBound = ts.MonthlyTempUpperBound;
  const stages::SolarYear& sun = stages::solarYearOf(s);
  stages::HourlyTemperatureInputs in;
  in.monthlyTemperature = &s.MonthlyTemperature;
  in.monthlyGlobalHoriz = &s.MonthlyGlobalHoriz;
  in.dailyMeanTemperature = &ts.DailyMeanTemperature;
  in.dailyGlobal = &s.irr.DailyGlobal;
  in.hourlyGlobal = &s.irr.HourlyGlobal;
  in.hourlyDiffuse = &s.irr.HourlyDiffuse;
  in.hourlyClearSkyGlobal = &s.irr.HourlyClearSkyGlobal;
  in.hourlyClearSkyDiffuse = &s.irr.HourlyClearSkyDiffuse;
  in.solar = &sun;
  const stages::HourlyTemperatureResult r = stages::generateHourlyTemperature(in, st);
  ts.HourlyTemperature = r.temperature;
  ts.HourOfMinimumTemperature = r.hourOfMinimum;
}

// One day at or below -100 is enough to refuse the whole year.
void ComputeDesignMinTemperature(State& s) {
  const Daily& daily = s.temp.DailyMeanTemperature;
  // A month without temperatures leaves the year without a design minimum, and a result whose months are
  // missing is no success: the call fails in this stage group.
  if (std::any_of(daily.begin(), daily.end(), [](float t) { return t <= kMissingBelow; })) {
    s.temp.DesignMinTemperature = kMissing;
    s.ErrorFlag = true;
    return;
  }
  s.temp.DesignMinTemperature = stages::computeDesignMinTemperature(daily);
}

}  // namespace klimgen
