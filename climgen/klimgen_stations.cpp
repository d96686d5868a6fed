// Site look-ups in the climate data files and the monthly station interpolation.
#include "klimgen_stations.h"
#include "klimgen_constants.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "klimgen_files.h"
#include "klimgen_stages.h"

namespace klimgen {

float TempClassCorrection(int month, int tempClass) {
  // Rows January..December, columns classes 1..10 (class 0 is 0 throughout).
  static constexpr float kTable[12][10] = {
      {1.8f, 0.3f, -1.6f, 1.2f, 1.1f, 3.4f, 1.8f, 0.9f, 1.7f, -3.9f},
      {1.5f, 0.3f, -0.7f, 0.8f, 1.0f, 2.9f, 1.6f, 0.8f, 0.5f, -2.8f},
      {1.2f, 0.2f, -0.5f, 0.0f, 0.8f, 1.9f, 1.1f, 0.6f, 1.0f, -1.7f},
      {1.0f, 0.2f, -0.4f, -0.5f, 0.8f, 1.3f, 1.0f, 0.5f, 0.7f, -0.4f},
      {0.8f, 0.2f, -0.4f, -0.7f, 0.8f, 1.3f, 1.0f, 0.4f, 0.7f, -0.4f},
      {0.6f, 0.2f, -0.3f, -0.7f, 0.8f, 1.3f, 0.7f, 0.4f, 0.7f, -0.3f},
      {0.8f, 0.1f, -0.3f, -0.4f, 0.8f, 1.5f, 0.9f, 0.3f, 0.8f, -0.3f},
      {0.8f, 0.1f, -0.2f, -0.1f, 0.9f, 1.7f, 1.0f, 0.4f, 0.9f, -0.2f},
      {1.1f, 0.1f, -0.2f, 0.4f, 0.9f, 1.8f, 1.0f, 0.4f, 0.9f, -0.2f},
      {1.4f, 0.2f, -0.4f, 0.6f, 0.9f, 2.1f, 1.2f, 0.6f, 1.1f, -1.0f},
      {1.7f, 0.2f, -0.7f, 0.7f, 1.1f, 2.8f, 1.6f, 0.7f, 1.4f, -2.2f},
      {1.7f, 0.2f, -1.2f, 1.1f, 1.2f, 3.7f, 2.1f, 0.9f, 1.9f, -3.8f},
  };
  if (month < 1 || month > 12 || tempClass < 1 || tempClass > 10) return 0.0f;
  return kTable[month - 1][tempClass - 1];
}

float WindClassCorrection(int windClass) {
  static constexpr float kTable[4] = {-1.0f, 0.0f, 1.0f, 3.0f};
  if (windClass < 0 || windClass > 3) return 0.0f;
  return kTable[windClass];
}

void ReadClimateZone(State& s) {
  if (s.SiteLatitude >= 70 || s.SiteLatitude <= -70) {
    s.ClimateZoneCode = 102;
    return;
  }
  const ClimateZoneCell cell = ClimateZoneCellOf(s.SiteLatitude, s.SiteLongitude);
  s.ClimateZoneCode = ReadGridValue(s.DataFolder, kClimateZoneFile, cell.record());
}

void LoadStationSiteTypes(State& s) {
  ReadStationSiteTypes(s.DataFolder, s.StationSiteTypes);
}

int32_t StationSiteType(const State& s, int32_t identifier) {
  for (std::size_t i = 0; i < s.StationSiteTypes.identifier.size(); ++i)
    if (s.StationSiteTypes.identifier[i] == identifier) return s.StationSiteTypes.siteType[i];
  return -999;
}

namespace {

bool Valid(float v) {
  return v > -998;
}

}  // namespace

// ---- Linke turbidity ----

void ReadLinkeTurbidity(State& s) {
  const GridCell a = AltitudeCellOf(s.SiteLatitude, s.SiteLongitude);
  const Real cellAltitude =
      ReadGridValueInRange(s.DataFolder, kAltitudeFile, GridRecord(kAltitudeGrid, a.row, a.column),
                           kLowestTerrainAltitude, kHighestTerrainAltitude);
  const Real f = std::exp((cellAltitude - s.SiteAltitude) / 6000);
  const GridCell c = TurbidityCellOf(s.SiteLatitude, s.SiteLongitude);
  Real sum = 0;
  for (int m = 1; m <= 12; ++m) {
    const std::string name = TurbidityFileName(m);
    const Real v = ReadGridValueInRange(s.DataFolder, name, GridRecord(kTurbidityGrid, c.row, c.column),
                                        kLowestLinkeTurbidity * kTurbidityGridScale,
                                        kHighestLinkeTurbidity * kTurbidityGridScale);
    const Real g = v / kTurbidityGridScale * f;
    Real q = Real(1.133) - Real(0.0667) * g;
    if (q <= Real(0.8)) q = Real(0.8);
    if (q >= Real(1.05)) q = Real(1.05);
    // A cell far above the site raises the turbidity with it. Beyond the physical range the clear-sky model
    // leaves the irradiation stages nothing they can meet, and they would run their retries to the end:
    // the grids do not fit the site, which is a data failure of the call.
    if (g * q > kHighestLinkeTurbidity)
      throw FileError("Linke turbidity " + std::to_string(static_cast<double>(g * q)) +
                      " out of range at the site (" + kAltitudeFile + ", " + name + ")");
    s.LinkeTurbidity[m - 1] = F(g * q);
    sum += s.LinkeTurbidity[m - 1];
  }
  s.LinkeTurbidity[kYearElement] = F(sum / 12);
}

// ---- Grid look-ups ----

int32_t GridBaseAltitude(const State& s, Real lon, Real lat) {
  const GridCell c = BaseAltitudeCellOf(lat, lon);
  return ReadGridValue(s.DataFolder, kBaseAltitudeFile, GridRecord(kBaseAltitudeGrid, c.row, c.column));
}

Real SatellitePlausible(Real v, Real g) {
  if (v != 0 && v >= Real(0.2) * g && v <= Real(1.1) * g) return v;
  if (v > Real(1.1) * g && v < Real(1.15) * g) return Real(1.1) * g;
  if (v > Real(0.15) * g && v < Real(0.2) * g) return Real(0.2) * g;
  return kMissing;
}

Real SatelliteGlobal(const State& s, int month) {
  const Real lat = s.SiteLatitude, lon = s.SiteLongitude;
  if (std::fabs(lat) >= 61) return kMissing;
  const SatelliteCell cell = SatelliteCellOf(lat, lon);
  const Real centreLat = SatelliteCellCentreLat(cell.row);
  const Real centreLon = SatelliteCellCentreLon(cell.column0);
  // Neighbours towards the site. Across the +-180 meridian the neighbour column wraps to the other end of
  // the row; its centre is taken on the site's side so that distances stay short.
  const int nbColumn = lon >= centreLon ? cell.column0 + 1 : cell.column0 - 1;
  const int nbRow = lat >= centreLat ? cell.row - 1 : cell.row + 1;

  DataFile file(s.DataFolder, SatelliteFileName(month));
  const std::vector<int32_t> row = ReadSatelliteRow(file, cell.row);
  const std::vector<int32_t> other = ReadSatelliteRow(file, nbRow);
  const int wrapped = WrapSatelliteColumn(nbColumn);
  struct Cell {
    Real lat, lon, value;
  };
  const Cell cells[4] = {
      {centreLat, centreLon, Real(row[static_cast<std::size_t>(cell.column0)])},
      {centreLat, SatelliteCellCentreLon(nbColumn), Real(row[static_cast<std::size_t>(wrapped)])},
      {SatelliteCellCentreLat(nbRow), centreLon, Real(other[static_cast<std::size_t>(cell.column0)])},
      {SatelliteCellCentreLat(nbRow), SatelliteCellCentreLon(nbColumn),
       Real(other[static_cast<std::size_t>(wrapped)])},
  };
  Real value = 0;
  bool onCentre = false;
  for (const Cell& c : cells) {
    const Real d = std::sqrt((c.lat - lat) * (c.lat - lat) + (c.lon - lon) * (c.lon - lon));
    if (d == 0) {
      value = c.value;
      onCentre = true;
      break;
    }
  }
  if (!onCentre) {
    Real sw = 0, swv = 0;
    for (const Cell& c : cells) {
      const Real d = std::sqrt((c.lat - lat) * (c.lat - lat) + (c.lon - lon) * (c.lon - lon));
      const Real j = d / Real(0.4716);
      const Real w = (1 - j * j) / (j * j);
      sw += w;
      swv += w * c.value;
    }
    value = sw != 0 ? swv / sw : 0;
  }
  return SatellitePlausible(value, s.irr.MonthlyClearSkyGlobal[static_cast<std::size_t>(month - 1)]);
}

Real SatelliteGlobalHighRes(const State& s, int month) {
  const SatelliteHighResCell cell = SatelliteHighResCellOf(s.SiteLatitude, s.SiteLongitude);
  if (!cell.valid) return kMissing;
  DataFile file(s.DataFolder, SatelliteHighResFileName(month));
  return file.readInt(cell.record());
}

// ---- Station search ----

Real StationDistance(const State& s, Real lonS, Real latS, Real altS, Real alpha) {
  const Real phi = Real(s.SiteLatitude) / kDegreesPerRadian, lam = Real(s.SiteLongitude) / kDegreesPerRadian;
  const Real phiS = latS / kDegreesPerRadian, lamS = lonS / kDegreesPerRadian;
  const Real dx = std::cos(phiS) * std::sin(lamS) - std::cos(phi) * std::sin(lam);
  const Real dy = std::cos(phiS) * std::cos(lamS) - std::cos(phi) * std::cos(lam);
  const Real dz = std::sin(phiS) - std::sin(phi);
  const Real chord = std::sqrt(dx * dx + dy * dy + dz * dz);
  Real a = std::fabs(2 * std::asin(std::fmin(Real(1), chord / 2)));
  if (a > kPi / 2) a -= kPi / 2;
  const Real p =
      std::fabs(Real(s.SiteLatitude) - latS) * Real(0.3) * ((std::sin(phiS) + std::sin(phi)) / 2 + 1) + 1;
  const Real dh = (altS - s.SiteAltitude) * alpha;
  const Real ground = a * 6378;
  return p * std::sqrt(dh * dh + ground * ground);
}

namespace {

bool InWindow(const State& s, const StationRecord& st, const StationSearch& p) {
  const Real k = s.SiteLatitude >= 88 ? Real(40) : 1 / std::cos(Real(s.SiteLatitude) / kDegreesPerRadian);
  const Real wLon = k * p.windowLon;
  const Real dLon = std::fabs(st.longitude - Real(s.SiteLongitude));
  // Near the +-180 meridian a station on the other side is measured across it.
  const bool lonOk = dLon < wLon || 360 - dLon < wLon;
  return lonOk && std::fabs(st.latitude - Real(s.SiteLatitude)) < p.windowLat;
}

}  // namespace

StationSelection SelectStations(const State& s, const StationSearch& p) {
  StationSelection sel;
  DataFile file(s.DataFolder, p.file);
  const int64_t available = std::min<int64_t>(StationCount(file), p.records);

  // Distances of the stations read; -999 marks a station outside the window or not read.
  std::vector<Real> distance(static_cast<std::size_t>(std::max<int64_t>(available, 0)), Real(kMissing));
  Real nearest = p.nearestStart;
  int64_t nearestIndex = 0;
  Real last = p.stopStart;
  for (int64_t i = 1; i <= available && last > 5; ++i) {
    const StationRecord st = ReadStationRecord(file, i);
    if (!InWindow(s, st, p)) continue;
    const Real d = StationDistance(s, st.longitude, st.latitude, st.altitude, p.altitudeWeight);
    distance[static_cast<std::size_t>(i - 1)] = d;
    last = d;
    if (d < nearest) {
      nearest = d;
      nearestIndex = i;
    }
  }
  if (nearestIndex == 0) return sel;
  sel.found = true;
  sel.nearestDistance = nearest;

  // Up to six stations by increasing distance; a station at exactly the distance of the slot before is
  // skipped, equal distances go to the first in the file.
  std::array<int64_t, 6> index{};
  std::array<Real, 6> slotDistance{};
  slotDistance.fill(p.limit);
  index[0] = nearestIndex;
  slotDistance[0] = nearest;
  for (int slot = 1; slot < 6; ++slot) {
    const Real previous = slotDistance[static_cast<std::size_t>(slot - 1)];
    Real best = p.limit;
    int64_t bestIndex = 0;
    for (std::size_t i = 0; i < distance.size(); ++i) {
      const Real d = distance[i];
      if (d > -998 && d > previous && d < p.limit && d < best) {
        best = d;
        bestIndex = static_cast<int64_t>(i) + 1;
      }
    }
    if (bestIndex == 0) break;
    index[static_cast<std::size_t>(slot)] = bestIndex;
    slotDistance[static_cast<std::size_t>(slot)] = best;
  }
  for (int slot = 0; slot < 6; ++slot)
    if (slotDistance[static_cast<std::size_t>(slot)] < p.limit) ++sel.count;
  sel.scale = std::nearbyint(slotDistance[static_cast<std::size_t>(sel.count - 1)]) + 20;

  for (int slot = 0; slot < sel.count; ++slot) {
    SelectedStation& out = sel.slots[static_cast<std::size_t>(slot)];
    const StationRecord st = ReadStationRecord(file, index[static_cast<std::size_t>(slot)]);
    out.distance = slotDistance[static_cast<std::size_t>(slot)];
    out.identifier = st.identifier;
    out.altitude = st.altitude;
    out.siteType = StationSiteType(s, st.identifier);
    for (int m = 0; m < 12; ++m)
      out.values[static_cast<std::size_t>(m)] = st.months[static_cast<std::size_t>(m)] * p.valueScale;
  }
  for (int slot = sel.count; slot < 6; ++slot) {
    SelectedStation& out = sel.slots[static_cast<std::size_t>(slot)];
    out = SelectedStation{};
    out.values.fill(Real(-999.9));
  }
  return sel;
}

Real StationWeight(const StationSelection& sel, int slot, int month) {
  const SelectedStation& st = sel.slots[static_cast<std::size_t>(slot)];
  if (!(st.values[static_cast<std::size_t>(month - 1)] > -100)) return 0;
  const Real v = st.distance / sel.scale;
  if (!(v > 0)) return 0;
  return (1 - v) * (1 - v) / (v * v);
}

namespace {

// The primary pass and, when it finds nothing usable, the fallback pass.
StationSelection SearchWithFallback(const State& s, const StationSearch& primary,
                                    const StationSearch& fallback, bool fallbackWhenNoneSelected) {
  StationSelection sel = SelectStations(s, primary);
  if (!sel.found || (fallbackWhenNoneSelected && sel.count == 0)) sel = SelectStations(s, fallback);
  return sel;
}

// Direct copy of the nearest station when it is practically at the site and complete.
bool CopyNearest(const StationSelection& sel, Monthly& out) {
  if (!(sel.nearestDistance < 5)) return false;
  for (Real v : sel.slots[0].values)
    if (!(v > -80)) return false;
  for (int m = 0; m < 12; ++m)
    out[static_cast<std::size_t>(m)] = F(sel.slots[0].values[static_cast<std::size_t>(m)]);
  return true;
}

// Weighted combination month by month: offset(month) plus the weighted mean of term(slot, month), a
// station's contribution; a month without weight is missing.
template <class Term, class Offset>
void CombineMonths(const StationSelection& sel, Monthly& out, Offset offset, Term term) {
  for (int m = 1; m <= 12; ++m) {
    Real sw = 0, swv = 0;
    for (int k = 0; k < 6; ++k) {
      const Real w = StationWeight(sel, k, m);
      if (w == 0) continue;
      sw += w;
      swv += w * term(k, m);
    }
    out[static_cast<std::size_t>(m - 1)] = sw > 0 ? F(offset(m) + swv / sw) : kMissing;
  }
}

// Year element: the mean of the twelve months when all are set (months at -80 or below add nothing).
void SetYear(Monthly& out) {
  int count = 0;
  Real sum = 0;
  for (int m = 0; m < 12; ++m) {
    if (Valid(out[static_cast<std::size_t>(m)])) ++count;
    if (out[static_cast<std::size_t>(m)] > -80) sum += out[static_cast<std::size_t>(m)];
  }
  out[kYearElement] = count == 12 ? F(sum / 12) : kMissing;
}

constexpr StationSearch kTemperatureSearch{kTemperatureFile, 5166, 20, 20, Real(0.4), 2000, 10000, 20000,
                                           Real(0.1)};
constexpr StationSearch kTemperatureFallback{
    kTemperatureFallbackFile, 4556, 30, 30, Real(0.4), 10000, 10000, 10000, Real(0.1)};
constexpr StationSearch kDewPointSearch{kDewPointFile, 5159, 20, 20, Real(0.4), 4000, 4000, 4000, Real(0.1)};
constexpr StationSearch kDewPointFallback{
    kDewPointFallbackFile, 1843, 45, 30, Real(0.4), 10000, 10000, 10000, Real(0.1)};
constexpr StationSearch kWindSearch{kWindFile, 5095, 20, 20, Real(0.3), 4000, 10000, 4000, Real(0.1)};
constexpr StationSearch kWindFallback{kWindFallbackFile, 1382, 30, 30, Real(0.3), 10000, 10000, 10000,
                                      Real(0.1)};
constexpr StationSearch kGlobalSearch{
    kGlobalStationFile, 1503, 20, 20, Real(0.15), 4000, 4000, 10000, Real(1)};
constexpr StationSearch kGlobalFallback{
    kGlobalStationFile, 1503, 45, 30, Real(0.15), 10000, 10000, 10000, Real(1)};

}  // namespace

// ---- Monthly stages ----

void InterpolateTemperature(State& s) {
  DeriveSiteClasses(s);
  const StationSelection sel = SearchWithFallback(s, kTemperatureSearch, kTemperatureFallback, true);
  if (!sel.found || sel.count == 0) {
    s.ErrorFlag = true;
    return;
  }
  Monthly& out = s.MonthlyTemperature;
  if (!CopyNearest(sel, out)) {
    // Lapse rate: the standard one when the site lies well above every near station, a weak one when a
    // near station is about as high or higher (valley sites with cold-air pools).
    Real lowest = 2000;
    for (int k = 5; k >= 0; --k) {
      const SelectedStation& st = sel.slots[static_cast<std::size_t>(k)];
      if (st.distance < Real(1.5) * sel.nearestDistance && Real(s.SiteAltitude) - st.altitude < lowest)
        lowest = Real(s.SiteAltitude) - st.altitude;
    }
    const Real gamma = lowest > 200 ? Real(0.005) : Real(0.001);
    const int siteClass = s.SiteTempClass;
    CombineMonths(
        sel, out, [&](int m) { return Real(TempClassCorrection(m, siteClass)); },
        [&](int k, int m) {
          const SelectedStation& st = sel.slots[static_cast<std::size_t>(k)];
          return st.values[static_cast<std::size_t>(m - 1)] -
                 TempClassCorrection(m, StationTempClass(st.siteType, st.altitude)) +
                 (st.altitude - Real(s.SiteAltitude)) * gamma;
        });
  }
  SetYear(out);
}

void InterpolateDewPoint(State& s) {
  DeriveSiteClasses(s);
  const StationSelection sel = SearchWithFallback(s, kDewPointSearch, kDewPointFallback, true);
  if (!sel.found || sel.count == 0) {
    s.ErrorFlag = true;
    return;
  }
  Monthly& out = s.MonthlyDewPoint;
  if (!CopyNearest(sel, out)) {
    Real lowest = 2000;
    for (int k = 5; k >= 0; --k) {
      const SelectedStation& st = sel.slots[static_cast<std::size_t>(k)];
      if (st.distance < Real(1.5) * sel.nearestDistance && Real(s.SiteAltitude) - st.distance < lowest)
        lowest = Real(s.SiteAltitude) - st.distance;
    }
    const Real gamma = lowest > 200 ? Real(0.005) : Real(0.001);
    CombineMonths(
        sel, out, [](int) { return Real(0); },
        [&](int k, int m) {
          const SelectedStation& st = sel.slots[static_cast<std::size_t>(k)];
          return st.values[static_cast<std::size_t>(m - 1)] + (st.altitude - Real(s.SiteAltitude)) * gamma;
        });
    // The dew point stays at least 1 K below the air temperature of the month (a month without a
    // temperature sets no limit).
    for (int m = 0; m < 12; ++m) {
      const float t = s.MonthlyTemperature[static_cast<std::size_t>(m)];
      float& td = out[static_cast<std::size_t>(m)];
      if (Valid(t) && Valid(td) && td > t - 1) td = F(Real(t) - 1);
    }
  }
  SetYear(out);
}

void InterpolateWindSpeed(State& s) {
  DeriveSiteClasses(s);
  const StationSelection sel = SearchWithFallback(s, kWindSearch, kWindFallback, false);
  if (!sel.found || sel.count == 0) {
    s.ErrorFlag = true;
    return;
  }
  Monthly& out = s.MonthlyWindSpeed;
  if (!CopyNearest(sel, out)) {
    const int siteClass = s.SiteWindClass;
    CombineMonths(
        sel, out, [&](int) { return Real(WindClassCorrection(siteClass)); },
        [&](int k, int m) {
          const SelectedStation& st = sel.slots[static_cast<std::size_t>(k)];
          return st.values[static_cast<std::size_t>(m - 1)] -
                 WindClassCorrection(StationWindClass(st.siteType, st.altitude));
        });
  }
  SetYear(out);
  bool negative = false;
  for (int m = 0; m < 12; ++m) {
    float& v = out[static_cast<std::size_t>(m)];
    // A month without a value (-999) is below 0 too: it gets 3 m/s like a negative one.
    if (v < 0) {
      v = 3;
      negative = true;
    }
  }
  if (negative) out[kYearElement] = kMissing;
}

namespace {

// Satellite value of a month: the high-resolution grid over Europe where it has data, blended into the
// 1/3 degree grid over the border degree of its box, the 1/3 degree grid elsewhere.
Real SatelliteForMonth(const State& s, int m) {
  const Real lat = s.SiteLatitude, lon = s.SiteLongitude;
  if (!(lat > 27 && lat < 63 && lon > -19 && lon < 28)) return SatelliteGlobal(s, m);
  const Real j = SatelliteGlobalHighRes(s, m);
  if (j <= 0) return SatelliteGlobal(s, m);
  if (lat >= 28 && lat <= 62 && lon >= -18 && lon <= 27) return j;
  const Real coarse = SatelliteGlobal(s, m);
  // A coarse value that failed its check carries no information: the fine value stands alone.
  if (coarse < 0) return j;
  bool haveA = false, haveB = false;
  Real a = 0, b = 0;
  if (lat < 28) {
    a = coarse * (28 - lat) + j * (lat - 27);
    haveA = true;
  } else if (lat > 62) {
    a = coarse * (lat - 62) + j * (63 - lat);
    haveA = true;
  }
  if (lon < -18) {
    b = coarse * (-lon - 18) + j * (lon + 19);
    haveB = true;
  } else if (lon > 27) {
    b = coarse * (lon - 27) + j * (28 - lon);
    haveB = true;
  }
  if (haveA && haveB) return (a + b) / 2;
  return haveA ? a : b;
}

}  // namespace

void InterpolateGlobalHoriz(State& s) {
  const StationSelection sel = SearchWithFallback(s, kGlobalSearch, kGlobalFallback, false);
  Monthly& out = s.MonthlyGlobalHoriz;
  const Real lat = s.SiteLatitude;

  if (!sel.found) {
    // No station: the satellite year alone.
    if (std::fabs(lat) >= 62) {
      s.ErrorFlag = true;
      return;
    }
    int positive = 0;
    Real sum = 0;
    for (int m = 1; m <= 12; ++m) {
      const Real v = SatelliteGlobal(s, m);
      if (v > 0) {
        out[static_cast<std::size_t>(m - 1)] = F(v);
        sum += out[static_cast<std::size_t>(m - 1)];
        ++positive;
      }
    }
    if (positive == 12) {
      out[kYearElement] = F(sum / 12);
    } else {
      out.fill(kMissing);
      s.ErrorFlag = true;
    }
    return;
  }

  if (!CopyNearest(sel, out))
    CombineMonths(
        sel, out, [](int) { return Real(0); },
        [&](int k, int m) {
          return sel.slots[static_cast<std::size_t>(k)].values[static_cast<std::size_t>(m - 1)];
        });
  SetYear(out);

  const Real d0 = sel.nearestDistance;
  if (!((d0 > 50 || out[2] < -99) && std::fabs(lat) < 62)) return;

  // Blend with the satellite fields: the farther the nearest station, the more the satellite counts.
  const Real dh = std::fabs(Real(s.SiteAltitude) - GridBaseAltitude(s, s.SiteLongitude, s.SiteLatitude));
  // Weight of the satellite; a near station with a gap in its year keeps its full weight where it has data.
  const Real v = std::fmax(Real(0), (d0 - 50) / 300);
  Real sum = 0;
  int valid = 0;
  for (int m = 1; m <= 12; ++m) {
    float& g = out[static_cast<std::size_t>(m - 1)];
    const Real k = g;
    const Real sat = SatelliteForMonth(s, m);
    Real r;
    if (d0 > 300) {
      r = sat >= 0 ? sat : k;
    } else if (sat < 0) {
      r = k;
    } else if (k < 0) {
      r = sat;
    } else {
      const Real w = k * (1 - v) + sat * v;
      if (dh >= 200 && dh < 600) {
        const Real l = (dh - 200) / 400;
        r = (1 - l) * w + l * k;
      } else {
        r = w;
      }
    }
    g = F(r);
    if (g > -80) {
      sum += g;
      ++valid;
    }
  }
  // The year is the mean of the blended months when all twelve have a value (a month the stations
  // lacked may have been filled from the satellite).
  out[kYearElement] = valid == 12 ? F(sum / 12) : kMissing;
}

}  // namespace klimgen
