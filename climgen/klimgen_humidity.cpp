// Cloud cover, humidity and long-wave sky radiation.
#include "KgHumidity.h"
#include "KgStateBridge.h"
#include "klimgen_stages.h"

namespace klimgen {

// Cloud cover, humidity and sky radiation are produced by functions in the stages namespace; the
// code here hands them pointers into State and keeps no results of its own. The order of the calls
// matters: the cloud cover stored by the first step is an input of the humidity step, whose hourly
// dew point feeds the long-wave step. Irradiation and temperature series must already be in State.
void ComputeCloudCover(State& s) {
  const stages::SolarYear& sun = stages::solarYearOf(s);
  stages::CloudCoverInputs in;
  in.dailyClearnessIndex = &s.irr.DailyClearnessIndex;
  in.hourlyGlobal = &s.irr.HourlyGlobal;
  in.hourlyClearSkyGlobal = &s.irr.HourlyClearSkyGlobal;
  in.hourlyDiffuse = &s.irr.HourlyDiffuse;
  in.hourlyClearSkyDiffuse = &s.irr.HourlyClearSkyDiffuse;
  in.solar = &sun;
  in.siteLatitude = s.SiteLatitude;
  s.hum.HourlyCloudCover = stages::computeCloudCover(in);
}

void GenerateHumidity(State& s) {
  stages::HumidityInputs in;
  in.monthlyTemperature = &s.MonthlyTemperature;
  in.monthlyGlobalHoriz = &s.MonthlyGlobalHoriz;
  in.monthlyExtraterrestrial = &s.irr.MonthlyExtraterrestrial;
  in.dailyClearnessIndex = &s.irr.DailyClearnessIndex;
  in.dailyExtraterrestrial = &s.irr.DailyExtraterrestrial;
  in.dailyMeanTemperature = &s.temp.DailyMeanTemperature;
  in.hourlyTemperature = &s.temp.HourlyTemperature;
  in.hourlyGlobal = &s.irr.HourlyGlobal;
  // This series is the result of ComputeCloudCover, so that step has to run first in the same
  // calculation.
  in.hourlyCloudCover = &s.hum.HourlyCloudCover;
  in.dewPointUpperBound = &s.temp.MonthlyDewPointUpperBound;
  in.dewPointLowerBound = &s.temp.MonthlyDewPointLowerBound;
  in.siteAltitude = s.SiteAltitude;
  stages::HumidityOutputs out;
  // The outputs point straight at the State series, so these must outlive the call below.
  out.monthlyDewPoint = &s.MonthlyDewPoint;
  out.monthlyRelHumidity = &s.MonthlyRelHumidity;
  out.hourOfMinimum = &s.temp.HourOfMinimumTemperature;
  out.hourlyDewPoint = &s.hum.HourlyDewPoint;
  out.hourlyRelHumidity = &s.hum.HourlyRelHumidity;
  out.hourlyAirPressure = &s.hum.HourlyAirPressure;
  out.hourlyMixingRatio = &s.hum.HourlyMixingRatio;
  stages::StateRandom random(s);
  stages::generateHumidity(in, out, random);
}

void ComputeLongWaveRadiation(State& s) {
  const stages::SolarYear& sun = stages::solarYearOf(s);
  stages::LongWaveInputs in;
  in.hourlyGlobal = &s.irr.HourlyGlobal;
  in.hourlyTemperature = &s.temp.HourlyTemperature;
  // Hourly dew point is an output of GenerateHumidity; running this step earlier would use values
  // left from before it.
  in.hourlyDewPoint = &s.hum.HourlyDewPoint;
  in.solar = &sun;
  in.siteLatitude = s.SiteLatitude;
  stages::computeLongWaveRadiation(in, s.hum.HourlyLongWave, s.hum.MonthlyLongWave);
}

}  // namespace klimgen
