// Hourly wind speed of the synthetic year: an autoregressive process around each monthly mean with a
// diurnal profile on sunny days, mapped rank for rank onto the month's Weibull distribution.
#pragma once

#include <functional>

#include "KgStageInputs.h"

namespace klimgen::stages {

struct WindInputs {
  const Monthly* monthlyWindSpeed = nullptr;  // m/s, months 1..12
  int siteType = 0;
  int climateZoneCode = 0;
  float siteLatitude = 0;
  const Daily* dailyExtraterrestrial = nullptr;
  const Daily* dailyGlobal = nullptr;
  // 1/Γ(1 + 1/k), the ratio of the Weibull scale parameter to the mean.
  std::function<Real(Real)> weibullScaleFactor;
};

// Weibull shape of a month with mean speed v (limited to 1..4).
Real windWeibullShape(Real v, int siteType, int climateZoneCode, float siteLatitude);
// Lag-one autocorrelation of the hourly process (0.75..0.99).
Real windAutoregression(Real v, int climateZoneCode);

// Hourly speeds in m/s with one decimal; −999 in the hours of a month without a positive mean. Resets the
// random stream at the first month it generates.
Hourly generateHourlyWind(const WindInputs& in, RandomStream& random);

}  // namespace klimgen::stages
