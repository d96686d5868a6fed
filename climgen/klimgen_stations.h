// Look-ups of the site in the gridded fields and the station search shared by the monthly interpolation
// stages (klimgen_stations.cpp). Exposed for the tests; the stages themselves are in klimgen_stages.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "klimgen_state.h"

namespace klimgen {

// Terrain altitude (m) of the half-degree base grid at the site's cell.
int32_t GridBaseAltitude(const State& s, Real lon, Real lat);

// Satellite global irradiance (W/m2) of month 1..12 at the site from the 1/3 degree grid: distance-weighted
// over the site's cell and its three neighbours towards the site, checked against the month's clear-sky
// mean (irr.MonthlyClearSkyGlobal). -999 outside 61 S..61 N or when implausible.
Real SatelliteGlobal(const State& s, int month);
// The plausibility window of a satellite value against the clear-sky mean G: values within 0.2 G..1.1 G
// pass, values just outside are pulled to the limits, all others (0 included) are -999.
Real SatellitePlausible(Real value, Real clearSky);
// The site's cell of the high-resolution European grid; -999 outside the grid, 0 where it holds no data.
Real SatelliteGlobalHighRes(const State& s, int month);

// Distance measure between the site and a station: kilometres along the ground and the altitude difference
// (m) times altitudeWeight, stretched by the latitude difference.
Real StationDistance(const State& s, Real stationLon, Real stationLat, Real stationAltitude,
                     Real altitudeWeight);

// Parameters of one pass of the station search.
struct StationSearch {
  const char* file;
  int64_t records;  // at most this many stations are read
  Real windowLon,
      windowLat;  // half-widths of the window (degrees; the longitude one is stretched by 1/cos lat)
  Real altitudeWeight;
  Real nearestStart, stopStart, limit;
  Real valueScale;  // file unit -> stage unit
};

// One of the up to six stations an interpolation uses.
struct SelectedStation {
  Real distance = 10000;
  int32_t identifier = 99;
  int32_t altitude = 0;
  int32_t siteType = 0;
  std::array<Real, 12> values{};
};

struct StationSelection {
  bool found = false;  // a nearest station was met
  Real nearestDistance = 0;
  int count = 0;   // stations selected, 0..6
  Real scale = 0;  // distance of the farthest selected station, rounded, plus 20
  std::array<SelectedStation, 6> slots{};
};

// Scans the station file of one pass and selects the nearest stations (empty slots carry the value
// -999.9 and no weight).
StationSelection SelectStations(const State& s, const StationSearch& search);

// Inverse-distance weight of a slot for the scale of its selection; 0 when the slot carries no weight.
Real StationWeight(const StationSelection& sel, int slot, int month);

}  // namespace klimgen
