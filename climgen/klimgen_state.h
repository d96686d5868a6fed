// Computation state of one climate calculation.
//
// One call of the library keeps everything it computes in one State: the inputs, the site constants, the
// current sun position, the monthly, daily and hourly series of every stage and the error flag. Each call of
// an entry point makes a fresh State and frees it on return; tests make their own.
//
// Series are stored from index 0 (see Monthly, Daily, Hourly below). Values are 32-bit floats stored after
// every step; kMissing marks a missing value. Arithmetic runs in Real: long double in the 32-bit build,
// double otherwise.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "klimgen_calendar.h"

namespace klimgen {

namespace stages {
struct SolarYear;
}

#if defined(__i386__)
using Real = long double;
#else
using Real = double;
#endif

// A result of the arithmetic as the series store it.
inline float F(Real x) {
  return static_cast<float>(x);
}

// Series. Months, days and hours are numbered from 1 in the algorithms and stored from 0:
//   Monthly: element m - 1 holds month m (1..12), element 12 the year;
//   Daily:   365 values, element t - 1 holds day t;
//   Hourly:  8760 values, element HourIndex(t, k) holds hour k (1..24) of day t.
using Monthly = std::array<float, 13>;
using MonthlyOnly = std::array<float, 12>;
using Daily = std::vector<float>;
using Hourly = std::vector<float>;
inline constexpr int kYearElement = 12;

inline Daily MakeDaily() {
  return Daily(kDaysPerYear, 0.0f);
}
inline Hourly MakeHourly() {
  return Hourly(kHoursPerYear, 0.0f);
}

// Direct-normal correction table: CM[i][j][k][w], i = clearness bin 1..6, j = zenith bin 1..6,
// k = stability bin 1..7, w = precipitable-water bin 1..5.
struct DirintCoefficients {
  std::array<float, 6 * 6 * 7 * 5> v{};
  float& at(int i, int j, int k, int w) { return v[index(i, j, k, w)]; }
  float at(int i, int j, int k, int w) const { return v[index(i, j, k, w)]; }
  static std::size_t index(int i, int j, int k, int w) {
    assert(i >= 1 && i <= 6 && j >= 1 && j <= 6 && k >= 1 && k <= 7 && w >= 1 && w <= 5);
    return static_cast<std::size_t>((((i - 1) * 6 + (j - 1)) * 7 + (k - 1)) * 5 + (w - 1));
  }
};

// Number of entries of the station site-type table ("wmo_lokaldb.bin").
inline constexpr int kStationSiteTypeEntries = 7690;

struct StationSiteTypeTable {
  std::array<int32_t, kStationSiteTypeEntries> identifier{};
  std::array<int32_t, kStationSiteTypeEntries> siteType{};
};

// Global irradiation: clear sky, daily and hourly generation and the shared random generator.
struct IrradiationState {
  Hourly HourlyClearSkyGlobal = MakeHourly(), HourlyClearSkyDiffuse = MakeHourly();
  Hourly HourlyGlobalProfile = MakeHourly(), HourlyGlobal = MakeHourly(), HourlyDiffuse = MakeHourly();
  Daily DailyExtraterrestrial = MakeDaily(), DailyClearSkyGlobal = MakeDaily();
  Daily DailyGlobal = MakeDaily(), DailyClearnessIndex = MakeDaily();
  Monthly MonthlyClearSkyGlobal{}, MonthlyExtraterrestrial{};
};

// Direct/diffuse split and the vertical planes.
struct PlanesState {
  DirintCoefficients DirintTable;
  Hourly HourlyDirectNormal = MakeHourly();
  Monthly MonthlyDiffuseHoriz{}, MonthlyDirectNormal{};
  Daily DailyGroundAlbedo = MakeDaily();
  Hourly HourlyGlobalSouth = MakeHourly(), HourlyGlobalEast = MakeHourly();
  Hourly HourlyGlobalNorth = MakeHourly(), HourlyGlobalWest = MakeHourly();
  Hourly HourlyDiffuseSouth = MakeHourly(), HourlyDiffuseEast = MakeHourly();
  Hourly HourlyDiffuseNorth = MakeHourly(), HourlyDiffuseWest = MakeHourly();
  Monthly MonthlyGlobalSouth{}, MonthlyGlobalEast{}, MonthlyGlobalNorth{}, MonthlyGlobalWest{};
  int32_t PlaneTilt = 0, PlaneAzimuth = 0;
};

// Temperature generation.
struct TemperatureState {
  Daily DailyMeanTemperature = MakeDaily();
  Hourly HourlyTemperature = MakeHourly();
  std::vector<int> HourOfMinimumTemperature = std::vector<int>(kDaysPerYear, 5);
  float DesignMinTemperature = kMissing;
  MonthlyOnly MonthlyMeanDailyMin{}, MonthlyMeanDailyMax{};
  MonthlyOnly MonthlyTempLowerBound{}, MonthlyTempUpperBound{};
  MonthlyOnly MonthlyDewPointUpperBound{}, MonthlyDewPointLowerBound{};
};

// Cloud cover, humidity and long-wave radiation.
struct HumidityState {
  Hourly HourlyCloudCover = MakeHourly(), HourlyDewPoint = MakeHourly(), HourlyRelHumidity = MakeHourly();
  Hourly HourlyAirPressure = MakeHourly(), HourlyMixingRatio = MakeHourly();
  Hourly HourlyLongWave = MakeHourly();
  Monthly MonthlyLongWave{};
};

// Hourly wind.
struct WindState {
  Hourly HourlyWindSpeed = MakeHourly();
};

struct State {
  // Inputs of the call.
  float SiteLatitude = 0, SiteLongitude = 0;  // degrees
  float SiteAltitude = 0;                     // metres, never negative
  float SiteLatitudeRad = 0, SiteLongitudeRad = 0;
  int32_t SiteType = 0;
  std::string DataFolder;     // ends with its separator; file names are appended directly
  float TimeZoneUsed = 0;     // hours
  float SolarTimeOffset = 0;  // hours added to the clock hour to get solar time at the middle of the hour

  // Site constants.
  float PressureRatio = 1, SinLat = 0, CosLat = 1, TanLat = 0;

  // Sun of the current day (ComputeDailySolar / ComputeDailyProducts).
  float Declination = 0, CosDecl = 1, SinDecl = 0, SunsetHourAngle = 0, EquationOfTime = 0;
  float SinLatCosDecl = 0, CosLatSinDecl = 0;
  // Sun of the current hour (ComputeHourlySolar / ComputeSolarAngles); radians.
  float HourAngle = 0, SolarElevation = 0, SinElevation = 0;
  float SolarZenith = 0, SolarAzimuth = 0, RelativeAirMass = 0;

  // Classes of the site.
  int32_t ClimateZoneCode = 0, SiteTempClass = 0, SiteWindClass = 1;

  // Monthly series of the data stages.
  Monthly MonthlyTemperature{}, MonthlyDewPoint{}, MonthlyWindSpeed{}, MonthlyGlobalHoriz{}, LinkeTurbidity{};
  Monthly MonthlyRelHumidity{};

  StationSiteTypeTable StationSiteTypes;

  // Shared uniform random generator (see NextUniform).
  uint32_t Seed = 0;

  IrradiationState irr;
  PlanesState planes;
  TemperatureState temp;
  HumidityState hum;
  WindState wind;

  // The sun of every hour of the year, built once by the first stage that needs it (stages::solarYearOf).
  std::shared_ptr<const stages::SolarYear> SunOfYear;

  // Set by any stage to stop the call.
  bool ErrorFlag = false;
};

}  // namespace klimgen
