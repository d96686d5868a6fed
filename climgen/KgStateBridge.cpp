/*
 * Steps the shared state through the year to fill the sun table, and forwards random draws to the
 * state's generator. The daily products come before that day's hours, because the angle step is
 * told only the hour.
 */
#include "KgStateBridge.h"

#include "klimgen_stages.h"

namespace klimgen::stages {

SolarYear buildSolarYear(State& s) {
  SolarYear sun;
  sun.resize();
  for (int t = 1; t <= kDaysPerYear; ++t) {
    ComputeDailyProducts(s, t);
    sun.extraterrestrialNormal[t - 1] = static_cast<float>(ExtraterrestrialNormal(t));
    for (int k = 1; k <= 24; ++k) {
      ComputeSolarAngles(s, k);
      const int i = HourIndex(t, k);
      sun.elevation[i] = s.SolarElevation;
      sun.sinElevation[i] = s.SinElevation;
      sun.zenith[i] = s.SolarZenith;
      sun.azimuth[i] = s.SolarAzimuth;
      sun.airMass[i] = s.RelativeAirMass;
    }
  }
  return sun;
}

const SolarYear& solarYearOf(State& s) {
  // The pointer is null until the first request, so later calls skip the whole-year loop.
  if (!s.SunOfYear) s.SunOfYear = std::make_shared<const SolarYear>(buildSolarYear(s));
  return *s.SunOfYear;
}

void StateRandom::resetSeed() {
  s_.Seed = 0;
}
Real StateRandom::nextUniform() {
  return NextUniform(s_);
}
float StateRandom::gaussianPolar(float mean, float stdDev) {
  return GaussianPolar(s_, mean, stdDev);
}

}  // namespace klimgen::stages
