// The stages of a climate calculation and the building blocks they share. Every stage works on the State it
// is given; the pipeline (klimgen_pipeline.cpp) runs them in order and stops at the first error flag.
//
// A stage that finds no usable data sets State::ErrorFlag. A data file that cannot be opened or read throws
// FileError (klimgen_files.h); the entry points catch it. A stage that is not built yet sets the error flag,
// so a call ends with the failure status of its stage group rather than with invented numbers.
#pragma once

#include "klimgen_state.h"

namespace klimgen {

// ---- Solar geometry, gamma function and site classes (klimgen_solar.cpp) ----

void ComputeSiteConstants(State& s);
// Extraterrestrial normal irradiance of day t, W/m2.
Real ExtraterrestrialNormal(int day);
void ComputeDailySolar(State& s, int day);
void ComputeDailyProducts(State& s, int day);
// Hour k (1..24) of the day last passed to ComputeDailySolar.
void ComputeHourlySolar(State& s, int hour);
void ComputeSolarAngles(State& s, int hour);
Real GammaOnePlus(Real y);
Real WeibullScaleFactor(Real k);
void DeriveSiteClasses(State& s);
int32_t StationTempClass(int32_t siteType, int32_t altitude);
int32_t StationWindClass(int32_t siteType, int32_t altitude);

// ---- Climate data files and site look-ups (klimgen_stations.cpp) ----

// Monthly temperature offset (K) of temperature class 0..10 in month 1..12.
float TempClassCorrection(int month, int tempClass);
// Wind-speed offset (m/s) of wind class 0..3.
float WindClassCorrection(int windClass);

void ReadClimateZone(State& s);
void ReadLinkeTurbidity(State& s);
void LoadStationSiteTypes(State& s);
void InterpolateTemperature(State& s);
void InterpolateDewPoint(State& s);
void InterpolateWindSpeed(State& s);
void InterpolateGlobalHoriz(State& s);
// Local site type of a station identifier, -999 when the table lacks it.
int32_t StationSiteType(const State& s, int32_t identifier);

// ---- Daily and hourly global irradiation, random generator (klimgen_irradiation.cpp) ----

// Next uniform real in [0, 1) of the shared generator (seed in State::Seed).
Real NextUniform(State& s);
Real TukeyNormal(Real u);
float GaussianPolar(State& s, float mean, float stddev);

void ComputeClearSkyIrradiance(State& s);
void CapMonthlyGlobalAtClearSky(State& s);
void GenerateDailyGlobal(State& s);
void ShapeHourlyGlobalProfile(State& s);
void GenerateHourlyGlobal(State& s);

// ---- Direct/diffuse split and vertical planes (klimgen_planes.cpp) ----

void SplitDirectDiffuse(State& s);
void IrradiateVerticalPlanes(State& s);

// ---- Temperature (klimgen_temperature.cpp) ----

void GenerateDailyTemperature(State& s);
void GenerateHourlyTemperature(State& s);
// Note for the stage: days without a temperature (-999) must not enter the four-day windows, or the
// design minimum falls below -100 and a finished call reads as a failure to the caller.
void ComputeDesignMinTemperature(State& s);

// ---- Cloud cover, humidity and long-wave radiation (klimgen_humidity.cpp) ----

void ComputeCloudCover(State& s);
void GenerateHumidity(State& s);
void ComputeLongWaveRadiation(State& s);

// ---- Direct normal irradiance (klimgen_dirint.cpp) ----

// Direct normal irradiance (W/m2) of the current hour from the global irradiance and zenith (radians) of
// the previous, current and next hour; -999 marks a neighbour that is not available, Td (dew point, degC)
// may be -999. Reads SiteAltitude and planes.DirintTable.
float DirintDirectNormal(const State& s, float I0, float Td, float Znext, float Zcur, float Zprev,
                         float Gnext, float Gcur, float Gprev);

// ---- Hourly wind (klimgen_wind.cpp) ----

void GenerateHourlyWind(State& s);

}  // namespace klimgen
