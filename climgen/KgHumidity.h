// Hourly cloud cover, dew point, mixing ratio and long-wave sky radiation, and the monthly relative humidity
// and long-wave means.
#pragma once

#include "KgStageInputs.h"

namespace klimgen::stages {

// Saturation vapour pressure (hPa) after Magnus; temperatures below −100 °C count as −100 °C.
float magnusVapourPressure(float t);
// Relative humidity (%) of air at ta with dew point td; −999 outside −80 < td < 50, −80 < ta < 70.
float relativeHumidityFromDewPoint(float ta, float td);
// Dew point (°C) of air at t with relative humidity rh (0 counts as 70 %); −999 outside 0 < rh < 101,
// −80 < t < 80.
float dewPointFromHumidity(float rh, float t);

struct CloudCoverInputs {
  const Daily* dailyClearnessIndex = nullptr;
  const Hourly* hourlyGlobal = nullptr;
  const Hourly* hourlyClearSkyGlobal = nullptr;
  const Hourly* hourlyDiffuse = nullptr;
  const Hourly* hourlyClearSkyDiffuse = nullptr;
  const SolarYear* solar = nullptr;
  float siteLatitude = 0;
};
// Cloud cover in whole oktas (0..8) of every hour.
Hourly computeCloudCover(const CloudCoverInputs& in);

struct HumidityInputs {
  const Monthly* monthlyTemperature = nullptr;
  const Monthly* monthlyGlobalHoriz = nullptr;
  const Monthly* monthlyExtraterrestrial = nullptr;
  const Daily* dailyClearnessIndex = nullptr;
  const Daily* dailyExtraterrestrial = nullptr;
  const Daily* dailyMeanTemperature = nullptr;
  const Hourly* hourlyTemperature = nullptr;
  const Hourly* hourlyGlobal = nullptr;
  const Hourly* hourlyCloudCover = nullptr;
  const Monthly12* dewPointUpperBound = nullptr;
  const Monthly12* dewPointLowerBound = nullptr;
  float siteAltitude = 0;
};

struct HumidityOutputs {
  Monthly* monthlyDewPoint = nullptr;     // in: the site's monthly dew point; out: means of the hours
  Monthly* monthlyRelHumidity = nullptr;  // out
  DailyInt* hourOfMinimum = nullptr;      // in/out: day 365 takes the value of day 364
  Hourly* hourlyDewPoint = nullptr;
  Hourly* hourlyRelHumidity = nullptr;
  Hourly* hourlyAirPressure = nullptr;
  Hourly* hourlyMixingRatio = nullptr;
};

// Generates the hourly dew point fitted to the monthly dew point. Resets the random stream first.
void generateHumidity(const HumidityInputs& in, const HumidityOutputs& out, RandomStream& random);

struct LongWaveInputs {
  const Hourly* hourlyGlobal = nullptr;
  const Hourly* hourlyTemperature = nullptr;
  const Hourly* hourlyDewPoint = nullptr;
  const SolarYear* solar = nullptr;
  float siteLatitude = 0;
};
// Long-wave sky radiation on the horizontal plane (W/m²) of every hour and its monthly means.
void computeLongWaveRadiation(const LongWaveInputs& in, Hourly& hourlyLongWave, Monthly& monthlyLongWave);

}  // namespace klimgen::stages
