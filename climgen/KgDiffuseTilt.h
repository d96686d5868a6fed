// Direct/diffuse split of the hourly global irradiance, daily ground albedo and irradiance on the four
// vertical façade planes (anisotropic sky model of Perez et al. 1990).
#pragma once

#include <functional>

#include "KgStageInputs.h"

namespace klimgen::stages {

// Direct normal irradiance of one hour from its global irradiance and zenith and those of its neighbours
// (arguments: I0, dew point, Znext, Zcur, Zprev, Gnext, Gcur, Gprev; −999 where not available).
using DirectNormalModel = std::function<float(float, float, float, float, float, float, float, float)>;

struct SplitInputs {
  const Monthly* monthlyGlobalHoriz = nullptr;
  const Daily* dailyGlobal = nullptr;
  const Hourly* hourlyClearSkyGlobal = nullptr;
  const Hourly* hourlyClearSkyDiffuse = nullptr;
  const SolarYear* solar = nullptr;
  DirectNormalModel directNormal;
};

struct SplitOutputs {
  Hourly* hourlyGlobal = nullptr;  // in/out: hours below −9 W/m² are marked −999
  Hourly* hourlyDiffuse = nullptr;
  Hourly* hourlyDirectNormal = nullptr;
  Monthly* monthlyDiffuseHoriz = nullptr;
  Monthly* monthlyDirectNormal = nullptr;
};

void splitDirectDiffuse(const SplitInputs& in, const SplitOutputs& out);

// Ground albedo of every day (0.2..0.5), from the monthly temperatures, lagging them by five days.
bool hasColdWinter(const Monthly& monthlyTemperature, float siteLatitude);
Daily computeGroundAlbedo(const Monthly& monthlyTemperature, float siteLatitude);

struct PlaneOrientation {
  Real cosTilt = 0, sinTilt = 0, azimuth = 0, skyView = 0, groundView = 0;
};
PlaneOrientation setPlaneOrientation(int tiltDeg, int azimuthDeg);

struct TiltedIrradiance {
  float beamNormal = 0, global = 0, diffuse = 0;  // diffuse includes the ground-reflected part
};
// One hour on a plane. elevation/sinElevation/zenith/solarAzimuth/airMass: the hour's sun position.
TiltedIrradiance perezTiltedIrradiance(const PlaneOrientation& plane, Real extraterrestrialNormal,
                                       Real elevation, Real sinElevation, Real zenith, Real solarAzimuth,
                                       Real airMass, Real albedo, Real bn, Real dh, Real gh);

// Largest direct normal irradiance allowed for an hour (keeps at least half the clear-sky diffuse part).
Real directNormalCap(Real sinElevation, Real dailyClearnessIndex, Real clearSkyGlobal, Real clearSkyDiffuse,
                     Real global);

struct PlanesInputs {
  const Monthly* monthlyTemperature = nullptr;
  float siteLatitude = 0;
  const Hourly* hourlyGlobal = nullptr;
  const Hourly* hourlyClearSkyGlobal = nullptr;
  const Hourly* hourlyClearSkyDiffuse = nullptr;
  const Daily* dailyClearnessIndex = nullptr;
  const SolarYear* solar = nullptr;
};

// Planes in the order of the outputs: south, east, north, west.
struct PlanesOutputs {
  Hourly* hourlyDiffuse = nullptr;  // in/out: lowered where the direct normal part is capped
  std::array<Hourly*, 4> hourlyGlobalPlane{};
  std::array<Hourly*, 4> hourlyDiffusePlane{};
  std::array<Monthly*, 4> monthlyGlobalPlane{};
  Daily* dailyGroundAlbedo = nullptr;  // optional
};
enum PlaneIndex { kSouth = 0, kEast = 1, kNorth = 2, kWest = 3 };

void irradiateVerticalPlanes(const PlanesInputs& in, const PlanesOutputs& out);

}  // namespace klimgen::stages
