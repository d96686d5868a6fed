// Daily and hourly air temperature of the synthetic year and the design minimum temperature, fitted to the
// site's monthly means and to the temperature distribution of the nearest station of "ttdistr.bin".
#pragma once

#include <cstdint>
#include <functional>

#include "KgStageInputs.h"

namespace klimgen::stages {

constexpr int kTtdistrValues = 320;  // signed 32-bit integers a record
using TtdistrRecord = std::array<std::int32_t, kTtdistrValues>;

// Reads the next record; false at the end of the file.
using TtdistrReader = std::function<bool(TtdistrRecord&)>;

struct TemperatureSite {
  Real latitude = 0;                       // degrees
  Real latitudeRad = 0, longitudeRad = 0;  // radians
  Real altitude = 0;                       // m, not negative
};

// Searches the nearest station record. Returns its 1-based number (0: none found) and copies it to best.
int findTemperatureStation(const TtdistrReader& next, const TemperatureSite& site, TtdistrRecord& best);

// The station's monthly statistics shifted to the site.
struct TemperatureStatistics {
  std::array<std::array<float, 7>, 12> rows{};  // quantile rows R0..R6 of each month
  Monthly12 meanDailyMin{}, meanDailyMax{};     // not shifted
  Monthly12 lowerBound{}, upperBound{};
  Monthly12 dewPointUpperBound{}, dewPointLowerBound{};
  Monthly12 lowMean{}, lowStd{}, highMean{}, highStd{};  // day-to-day change statistics
  float designTarget = 0;                                // four-day design minimum target
};

TemperatureStatistics deriveTemperatureStatistics(const TtdistrRecord& station,
                                                  const Monthly& monthlyTemperature,
                                                  const Monthly& monthlyDewPoint, float siteLatitude);

struct DailyTemperatureInputs {
  const Monthly* monthlyTemperature = nullptr;
  const Monthly* monthlyGlobalHoriz = nullptr;
  const Daily* dailyGlobal = nullptr;
  const Daily* dailyClearSkyGlobal = nullptr;
  float siteLatitude = 0;
};

// The daily random walk, drift correction, distribution fit and the winter design period. The random
// stream continues from its current state (no reset).
Daily generateDailyTemperature(const DailyTemperatureInputs& in, const TemperatureStatistics& stats,
                               RandomStream& random);

// Lowest four-day mean over the windows starting at days 1..361; 50 when none is lower. Windows that hold
// a missing day (−999) are left out.
float computeDesignMinTemperature(const Daily& dailyMean);

struct HourlyTemperatureInputs {
  const Monthly* monthlyTemperature = nullptr;
  const Monthly* monthlyGlobalHoriz = nullptr;
  const Daily* dailyMeanTemperature = nullptr;
  const Daily* dailyGlobal = nullptr;
  const Hourly* hourlyGlobal = nullptr;
  const Hourly* hourlyDiffuse = nullptr;
  const Hourly* hourlyClearSkyGlobal = nullptr;
  const Hourly* hourlyClearSkyDiffuse = nullptr;
  const SolarYear* solar = nullptr;
};

struct HourlyTemperatureResult {
  Hourly temperature;
  DailyInt hourOfMinimum;  // hour before noon of the day's lowest temperature
};

HourlyTemperatureResult generateHourlyTemperature(const HourlyTemperatureInputs& in,
                                                  const TemperatureStatistics& stats);

}  // namespace klimgen::stages
