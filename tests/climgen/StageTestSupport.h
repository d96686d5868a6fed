// A site's sun and a simple synthetic irradiation year for the tests of the later generator stages.
#pragma once

#include <cmath>

#include "KgStageInputs.h"
#include "KgStateBridge.h"
#include "klimgen_stages.h"

namespace stagetest {

using namespace klimgen::stages;

// A state holding the site set-up the pipeline makes before its stages.
inline klimgen::State siteState(float lat, float lon, float altitude = 400.0f, float timeZone = -1.0f) {
  klimgen::State s;
  s.SiteLatitude = lat;
  s.SiteLongitude = lon;
  s.SiteAltitude = altitude;
  s.SiteLatitudeRad = static_cast<float>(lat / 57.2957795);
  s.SiteLongitudeRad = static_cast<float>(lon / 57.2957795);
  s.TimeZoneUsed = timeZone;
  klimgen::ComputeSiteConstants(s);
  s.SolarTimeOffset = static_cast<float>(s.SiteLongitudeRad * 3.819715634 + timeZone - 0.5);
  return s;
}

// Irradiation of a year: clear sky 75 % of the extraterrestrial irradiance on the horizontal (a fifth of it
// diffuse); each day a fixed share of it between 0.3 and 0.9 (reproducible), its diffuse share falling as
// the day gets clearer.
struct Irradiation {
  Hourly clearGlobal = Hourly(kHoursPerYear, 0.0f), clearDiffuse = Hourly(kHoursPerYear, 0.0f);
  Hourly global = Hourly(kHoursPerYear, 0.0f), diffuse = Hourly(kHoursPerYear, 0.0f);
  Daily dailyGlobal = Daily(kDaysPerYear, 0.0f), dailyClear = Daily(kDaysPerYear, 0.0f);
  Daily dailyExtra = Daily(kDaysPerYear, 0.0f), clearness = Daily(kDaysPerYear, 0.0f);
  Monthly monthlyGlobal{}, monthlyExtra{};
};

inline double dayShare(int t) {
  const double x = std::sin(t * 12.9898) * 43758.5453;
  return 0.3 + 0.6 * (x - std::floor(x));
}

inline Irradiation syntheticIrradiation(const SolarYear& sun) {
  Irradiation r;
  for (int m = 1; m <= 12; ++m) {
    double sumG = 0, sumE = 0;
    for (int t = MonthStart(m) + 1; t <= MonthStart(m) + DaysInMonth(m); ++t) {
      const double share = dayShare(t);
      double g = 0, c = 0, e = 0;
      for (int k = 1; k <= 24; ++k) {
        const int i = HourIndex(t, k);
        const double sinH = sun.sinElevation[i];
        const double extra = sinH > 0 ? sun.extraterrestrialNormal[t - 1] * sinH : 0.0;
        e += extra;
        if (sinH <= 0.01) continue;
        r.clearGlobal[i] = static_cast<float>(0.75 * extra);
        r.clearDiffuse[i] = static_cast<float>(0.15 * extra);
        r.global[i] = static_cast<float>(share * r.clearGlobal[i]);
        r.diffuse[i] = static_cast<float>(r.global[i] * (1.1 - share));
        g += r.global[i];
        c += r.clearGlobal[i];
      }
      r.dailyGlobal[t - 1] = static_cast<float>(g / 24);
      r.dailyClear[t - 1] = static_cast<float>(c / 24);
      r.dailyExtra[t - 1] = static_cast<float>(e / 24);
      r.clearness[t - 1] = e > 0 ? static_cast<float>(g / e) : 0.0f;
      sumG += g / 24;
      sumE += e / 24;
    }
    r.monthlyGlobal[m - 1] = static_cast<float>(sumG / DaysInMonth(m));
    r.monthlyExtra[m - 1] = static_cast<float>(sumE / DaysInMonth(m));
  }
  return r;
}

}  // namespace stagetest
