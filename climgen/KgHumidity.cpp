#include "KgHumidity.h"

#include <algorithm>
#include <cmath>

#include "klimgen_constants.h"

namespace klimgen::stages {

namespace {

// Magnus formula of the saturation vapour pressure over water: E(t) = 6.11 hPa · exp(17.1 t / (234.2 °C +
// t)), used down to -100 °C.
constexpr double kMagnusPressure = 6.11;  // hPa at 0 °C
constexpr double kMagnusSlope = 17.1;
constexpr double kMagnusOffset = 234.2;  // °C
constexpr float kMagnusLowestTemperature = -100.0f;
// Clausius–Clapeyron slope of the dew point: gas constant of water vapour over its latent heat, 1/K.
constexpr double kVapourGasConstantOverLatentHeat = 1.85e-4;
// Relative humidity taken for a humidity of exactly 0 %.
constexpr float kHumidityForZero = 70.0f;

// Standard atmosphere: sea-level pressure, temperature lapse rate and the barometric exponent g·M / (R·L).
constexpr double kSeaLevelPressure = 1013.0;     // hPa
constexpr double kLapseRate = 0.0065;            // K/m
constexpr double kSeaLevelTemperature = 288.15;  // K, added to the day's mean temperature in °C
constexpr double kBarometricExponent = 5.264;
// Temperature of the barometric formula for a day without a usable mean: a 15 °C day (288.15 K + 15 K).
constexpr double kFallbackPressureTemperature = 303.15;  // K
// Pressure change per unit of the day's clearness index above the month's, hPa.
constexpr double kPressurePerClearness = 20.0;
// Ratio of the molar masses of water and dry air, in g of vapour per kg of air.
constexpr double kMolarMassRatioGramsPerKg = 622.0;

// An hour counts as daylight while the sun is above 5° (0.0873 rad); beyond 60° latitude, above 0.01 rad.
constexpr float kDaylightElevation = 0.0873f;
constexpr float kHighLatitude = 60.0f;
constexpr float kHighLatitudeDaylightElevation = 0.01f;

// The next day's dew-point target is drawn up to this day; the last two days of the year keep their own.
constexpr int kLastDayWithNextDayTarget = kDaysPerYear - 2;

}  // namespace

float magnusVapourPressure(float t) {
  const Real tc = t < kMagnusLowestTemperature ? Real(kMagnusLowestTemperature) : Real(t);
  return static_cast<float>(kMagnusPressure * std::exp(kMagnusSlope * tc / (kMagnusOffset + tc)));
}

float relativeHumidityFromDewPoint(float ta, float td) {
  if (!(td > -80.0f && td < 50.0f && ta > -80.0f && ta < 70.0f)) return kMissing;
  return static_cast<float>(Real(magnusVapourPressure(td)) * 100.0 / magnusVapourPressure(ta));
}

float dewPointFromHumidity(float rh, float t) {
  if (rh == 0.0f) rh = kHumidityForZero;
  if (!(rh > 0.0f && rh < 101.0f && t > -80.0f && t < 80.0f)) return kMissing;
  return static_cast<float>(1.0 / (1.0 / (Real(t) + kCelsiusToKelvin) -
                                   kVapourGasConstantOverLatentHeat * std::log(Real(rh) / 100.0)) -
                            kCelsiusToKelvin);
}

namespace {

bool isDaylight(const SolarYear& sun, int i, float siteLatitude) {
  const float h = sun.elevation[i];
  return h > kDaylightElevation || (siteLatitude > kHighLatitude && h > kHighLatitudeDaylightElevation);
}

}  // namespace

Hourly computeCloudCover(const CloudCoverInputs& in) {
  const Daily& kt = *in.dailyClearnessIndex;
  const Hourly& g = *in.hourlyGlobal;
  const Hourly& gc = *in.hourlyClearSkyGlobal;
  const Hourly& d = *in.hourlyDiffuse;
  const Hourly& dc = *in.hourlyClearSkyDiffuse;
  const SolarYear& sun = *in.solar;
  Hourly cloud(kHoursPerYear, kMissing);

  // Work table: one row of 24 values per day of the month (row s = day s) with the first and last kept
  // daylight hours; kept between months.
  float row[32][25] = {};
  int first[32] = {}, last[32] = {};

  for (int m = 1; m <= 12; ++m) {
    const int n = DaysInMonth(m), start = MonthStart(m);
    for (int s = 1; s <= n; ++s) {
      const int t = start + s;
      auto darkDay = [&] {
        std::fill(std::begin(row[s]), std::end(row[s]), 4.0f);
        first[s] = 6;
        last[s] = 18;
      };
      if (kt[t - 1] <= 0.0f) {
        darkDay();
        continue;
      }
      int count = 0, only = 0;
      for (int k = 1; k <= 24; ++k) {
        const int i = HourIndex(t, k);
        if (!isDaylight(sun, i, in.siteLatitude) || !(g[i] > -5.0f)) continue;
        ++count;
        float v;
        if (gc[i] > 0.0f && g[i] > 0.0f) {
          const Real e = 1.15 * (1.0 - Real(d[i]) / g[i]) / (1.0 - Real(dc[i]) / gc[i]);
          v = static_cast<float>(
              std::clamp(e < 1 ? 8 * std::sqrt((1 - e) / Real(0.825)) : Real(0), Real(0), Real(8)));
        } else {
          // No global irradiation in daylight reads as overcast; no clear-sky reference as half cover.
          v = g[i] <= 0.0f ? 8.0f : 4.0f;
        }
        row[s][k] = v;
        if (count == 1) only = k;
        if (count == 2) first[s] = k;
        last[s] = k;
      }
      if (count == 0) {
        darkDay();
        continue;
      }
      if (count == 1) {
        // A single daylight hour stands for the whole day.
        std::fill(std::begin(row[s]), std::end(row[s]), row[s][only]);
        first[s] = last[s] = only;
      }
      last[s] = std::min(last[s], 23);
      first[s] = std::max(first[s], 2);
      if (last[s] - 1 > first[s])
        last[s] -= 1;
      else
        first[s] -= 1;
    }

    for (int s = 1; s <= n; ++s) {
      const int t = start + s;
      if (kt[t - 1] <= 0.0f) {
        for (int k = 1; k <= 24; ++k) cloud[HourIndex(t, k)] = 4.0f;
        continue;
      }
      const int f = first[s], l = last[s];
      const Real a = row[s][f], b = row[s][l];
      const Real p = s == 1 ? b : row[s - 1][last[s - 1]];
      const int lp = s == 1 ? l : last[s - 1];
      const Real nx = s == n ? a : row[s + 1][first[s + 1]];
      const int fn = s == n ? f : first[s + 1];
      for (int k = 1; k <= 24; ++k) {
        Real v;
        if (k < f)
          v = (a == kMissing || p == kMissing) ? kMissing : p + Real(24 - lp + k) / (24 - lp + f) * (a - p);
        else if (k > l)
          v = (nx == kMissing || b == kMissing) ? kMissing : b + Real(k - l) / (24 - l + fn) * (nx - b);
        else
          v = row[s][k];
        cloud[HourIndex(t, k)] = v == kMissing ? kMissing : static_cast<float>(roundHalfEven(v));
      }
    }
  }
  return cloud;
}

void generateHumidity(const HumidityInputs& in, const HumidityOutputs& out, RandomStream& random) {
  const Monthly& mt = *in.monthlyTemperature;
  const Monthly& mg = *in.monthlyGlobalHoriz;
  const Monthly& mex = *in.monthlyExtraterrestrial;
  const Daily& kt = *in.dailyClearnessIndex;
  const Daily& dex = *in.dailyExtraterrestrial;
  const Daily& dmt = *in.dailyMeanTemperature;
  const Hourly& ht = *in.hourlyTemperature;
  const Hourly& hg = *in.hourlyGlobal;
  const Hourly& cloud = *in.hourlyCloudCover;
  const Monthly12& upper = *in.dewPointUpperBound;
  const Monthly12& lower = *in.dewPointLowerBound;
  Monthly& mdp = *out.monthlyDewPoint;
  Monthly& mrh = *out.monthlyRelHumidity;
  DailyInt& hom = *out.hourOfMinimum;
  Hourly& hdp = *out.hourlyDewPoint;
  Hourly& hrh = *out.hourlyRelHumidity;
  Hourly& hap = *out.hourlyAirPressure;
  Hourly& hmr = *out.hourlyMixingRatio;

  random.resetSeed();
  float noise = 0.0f;
  float prev = kMissing;
  hdp.assign(kHoursPerYear, kMissing);
  hmr.assign(kHoursPerYear, kMissing);
  hrh.assign(kHoursPerYear, kMissing);
  hap.assign(kHoursPerYear, kMissing);
  mdp[12] = 0.0f;
  mrh[12] = 0.0f;
  for (int m = 1; m <= 12; ++m) mrh[m - 1] = relativeHumidityFromDewPoint(mt[m - 1], mdp[m - 1]);
  hom[kDaysPerYear - 1] = hom[kDaysPerYear - 2];

  // Temperature of hour 0..24 of day t (hour 0 is hour 24 of the day before; before the year, hour 1).
  auto tempAt = [&](int t, int k) {
    if (k >= 1) return ht[HourIndex(t, k)];
    return t > 1 ? ht[HourIndex(t - 1, 24)] : ht[HourIndex(1, 1)];
  };

  // Daily dew points of yesterday, today and tomorrow. Before the first day that sets them (a year that
  // starts dark) they hold the dew point of January's base humidity at the morning temperature of day 1.
  float dMinus, d0, dPlus;
  {
    const float r0 = std::max(std::min(static_cast<float>(0.79 * mrh[0] + 23.0), 95.0f), 30.0f);
    float start = dewPointFromHumidity(r0, tempAt(1, hom[0] - 1));
    if (start == kMissing) start = mdp[0];
    dMinus = d0 = dPlus = start;
  }

  for (int m = 1; m <= 12; ++m) {
    const int n = DaysInMonth(m), firstDay = MonthStart(m) + 1, lastDay = MonthStart(m) + n;
    if (mdp[m - 1] < -80.0f || mdp[m - 1] > 50.0f) mdp[m - 1] = dewPointFromHumidity(mrh[m - 1], mt[m - 1]);
    const float km = mex[m - 1] > 0.0f ? static_cast<float>(Real(mg[m - 1]) / mex[m - 1]) : 0.0f;
    const Real up = upper[m - 1], lo = lower[m - 1];
    Real offset = 0.0, eps = 0.0;
    int pass = 0;

    // Coarse passes.
    for (;;) {
      float r0 = static_cast<float>(0.79 * mrh[m - 1] + 23.0 + offset);
      r0 = std::min(r0, 95.0f);
      r0 = std::max(r0, 30.0f);
      auto dayTarget = [&](int u) {
        Real x = r0;
        Real c = 0.0;
        for (int k = 1; k <= 5; ++k) c += cloud[HourIndex(u, k)];
        c /= 5.0;
        if (c > 5.0) {
          x = std::min(std::max(x - 5, Real(25)), Real(90));
        } else {
          x = std::max(std::min(x + 5, Real(95)), Real(25));
        }
        x += -12.0 + 24.0 * random.nextUniform();
        x = std::max(std::min(x, Real(97)), Real(25));
        return static_cast<float>(x);
      };
      Real sum = 0.0;
      int count = 0;
      for (int t = firstDay; t <= lastDay; ++t) {
        const int h = hom[t - 1];
        float rd;
        if (kt[t - 1] < 0.01f || km < 0.01f) {
          rd = 90.0f;
        } else {
          rd = dayTarget(t);
          if (t == 1) {
            d0 = dewPointFromHumidity(rd, tempAt(1, h - 1));
            dMinus = d0;
          } else {
            dMinus = d0;
            d0 = dPlus;
          }
          if (t <= kLastDayWithNextDayTarget) {
            const int hn = hom[t];
            const float rn = dayTarget(t + 1);
            dPlus = dewPointFromHumidity(rn, tempAt(t + 1, hn - 1));
          } else {
            dPlus = d0;
          }
        }
        auto bound = [&](float v) {
          if (v > up) v = static_cast<float>(up);
          if (v < lo - 6.0) v = static_cast<float>(lo - 6.0);
          return v;
        };
        d0 = bound(d0);
        dPlus = bound(dPlus);

        const int h2 = t < kDaysPerYear ? hom[t] : h;
        for (int k = 1; k <= 24; ++k) {
          const int i = HourIndex(t, k);
          const float temp = ht[i];
          if (temp == kMissing) {
            hdp[i] = kMissing;
            hrh[i] = kMissing;
            continue;
          }
          Real u;
          if (k < h)
            u = dMinus + (Real(d0) - dMinus) * (k + h + 10) / 24.0;
          else if (k == h)
            u = d0;
          else
            u = d0 + (Real(dPlus) - d0) * (k - h2) / 24.0;
          if (Real(kt[t - 1]) * dex[t - 1] > 100.0 && rd > 75.0f && k >= h && k <= h + 3 && temp > 0.0f)
            u += 0.5;
          if (k > h + 3 && hg[i] > 0.0f && temp > 0.0f) {
            const Real dt = Real(temp) - ht[HourIndex(t, std::max(h, 1))];
            if (dt > 0.0) u -= 0.2 * dt;
          }
          const Real e = 0.3 * random.nextUniform() * 2.0;
          noise = static_cast<float>(0.9 * noise + e);
          u += noise;
          u = std::min(u, up + 2.0);
          u = std::max(u, lo - 4.0);
          if (prev > kMissing && std::fabs(u - prev) > 4.0) u = u - prev > 4.0 ? prev + 4.0 : prev - 4.0;
          const float uf = static_cast<float>(u);
          hdp[i] = uf > temp ? temp : uf;
          hrh[i] = relativeHumidityFromDewPoint(temp, hdp[i]);
          prev = uf;
          sum += hdp[i];
          ++count;
        }
      }
      eps = count >= 1 ? mdp[m - 1] - sum / count : mdp[m - 1];
      if (std::fabs(eps) <= 2.0 || pass >= 20 || r0 >= 85.0f) break;
      ++pass;
      if (pass > 3) offset = 0.5 * eps * pass;
      for (int i = HourIndex(firstDay, 1); i <= HourIndex(lastDay, 24); ++i) {
        hdp[i] = kMissing;
        hrh[i] = kMissing;
      }
    }

    // Fine passes: hours move by the remaining error, dry hours more than humid ones.
    for (int j = 0; std::fabs(eps) > 0.1 && j < 20; ++j) {
      Real sum = 0.0;
      int count = 0;
      for (int i = HourIndex(firstDay, 1); i <= HourIndex(lastDay, 24); ++i) {
        const float temp = ht[i];
        if (temp == kMissing) continue;
        const Real w = 0.025 * (100.0 - hrh[i]);
        Real td = hdp[i] + eps * w;
        td = std::min(td, Real(temp));
        td = std::min(td, up + 2.0);
        td = std::max(td, lo - 4.0);
        td = std::min(td, Real(temp));
        hdp[i] = static_cast<float>(td);
        sum += hdp[i];
        ++count;
      }
      // Too few hours for a mean: the month gets no result, and the hours are not shifted further.
      if (count <= kMinValidHoursPerDay * n) break;
      eps = mdp[m - 1] - sum / count;
    }

    // Air pressure and mixing ratio.
    auto pressure = [&](int d) {
      const Real base = 1.0 - kLapseRate * in.siteAltitude / (Real(dmt[d - 1]) + kSeaLevelTemperature);
      if (dmt[d - 1] > kMissing && kt[d - 1] > 0.0f && base > 0.0)
        return kSeaLevelPressure * std::pow(base, kBarometricExponent) +
               kPressurePerClearness * (Real(kt[d - 1]) - km);
      return Real(kSeaLevelPressure) *
             std::pow(1 - Real(kLapseRate) * in.siteAltitude / Real(kFallbackPressureTemperature),
                      Real(kBarometricExponent));
    };
    Real sum = 0.0;
    int count = 0;
    for (int t = firstDay; t <= lastDay; ++t) {
      const Real pm = pressure(t > 1 ? t - 1 : 1), p0 = pressure(t),
                 pp = pressure(t < kDaysPerYear ? t + 1 : kDaysPerYear);
      for (int k = 1; k <= 24; ++k) {
        const int i = HourIndex(t, k);
        hap[i] =
            static_cast<float>(k < 12 ? p0 + (k - 12) / 24.0 * (p0 - pm) : p0 + (k - 12) / 24.0 * (pp - p0));
        if (hdp[i] > -900.0f && ht[i] > -900.0f) {
          const Real e = magnusVapourPressure(hdp[i]);
          hmr[i] = static_cast<float>(kMolarMassRatioGramsPerKg * e / (hap[i] - e));
          sum += hdp[i];
          ++count;
        }
      }
    }

    if (count > kMinValidHoursPerDay * n) {
      mdp[m - 1] = static_cast<float>(sum / count);
      mrh[m - 1] = relativeHumidityFromDewPoint(mt[m - 1], mdp[m - 1]);
      for (Monthly* a : {&mdp, &mrh}) {
        float& year = (*a)[12];
        if (year != kMissing) year = (*a)[m - 1] == kMissing ? kMissing : year + (*a)[m - 1];
      }
    } else {
      mdp[m - 1] = mrh[m - 1] = kMissing;
      mdp[12] = mrh[12] = kMissing;
    }
  }
  for (Monthly* a : {&mdp, &mrh})
    if ((*a)[12] != kMissing) (*a)[12] = static_cast<float>((*a)[12] / 12.0);
}

void computeLongWaveRadiation(const LongWaveInputs& in, Hourly& lw, Monthly& mlw) {
  const Hourly& hg = *in.hourlyGlobal;
  const Hourly& ht = *in.hourlyTemperature;
  const Hourly& hdp = *in.hourlyDewPoint;
  const SolarYear& sun = *in.solar;
  lw.assign(kHoursPerYear, kMissing);
  mlw[12] = 0.0f;

  // Hourly clearness index of the daylight hours; first and last daylight hour of each day (0: none).
  Hourly kappa(kHoursPerYear, 0.0f);
  std::vector<int> first(kDaysPerYear + 1, 0), last(kDaysPerYear + 1, 0);
  for (int t = 1; t <= kDaysPerYear; ++t) {
    const Real i0 = sun.extraterrestrialNormal[t - 1];
    for (int k = 1; k <= 24; ++k) {
      const int i = HourIndex(t, k);
      if (!isDaylight(sun, i, in.siteLatitude)) continue;
      kappa[i] = hg[i] == kMissing ? kMissing : static_cast<float>(hg[i] / (i0 * sun.sinElevation[i]));
      if (first[t] == 0) first[t] = k;
      last[t] = k;
    }
  }
  if (first[1] && first[2]) {
    last[1] = last[2];
    kappa[HourIndex(1, last[1])] = kappa[HourIndex(2, first[2])];
  }

  // Nearest days with daylight before and after each day (polar night spans several days).
  auto kappaAt = [&](int t, int k) { return kappa[HourIndex(t, k)]; };
  auto lerp = [](float p, float a, Real w) -> float {
    if (p == kMissing || a == kMissing) return kMissing;
    return static_cast<float>(p + w * (Real(a) - p));
  };
  std::vector<int> prevLit(kDaysPerYear + 2, 0), nextLit(kDaysPerYear + 2, 0);
  for (int t = 1, lit = 0; t <= kDaysPerYear; ++t) {
    prevLit[t] = lit;
    if (first[t]) lit = t;
  }
  for (int t = kDaysPerYear, lit = 0; t >= 1; --t) {
    nextLit[t] = lit;
    if (first[t]) lit = t;
  }

  Hourly kInterp(kHoursPerYear, 0.0f);
  for (int t = 1; t <= kDaysPerYear; ++t) {
    const int f = first[t], l = last[t];
    if (f == 0) {
      // No daylight: the last daylight value before, else the first one after.
      float v = 0.0f;
      if (prevLit[t])
        v = kappaAt(prevLit[t], last[prevLit[t]]);
      else if (nextLit[t])
        v = kappaAt(nextLit[t], first[nextLit[t]]);
      for (int k = 1; k <= 24; ++k) kInterp[HourIndex(t, k)] = v;
      continue;
    }
    const float a = kappaAt(t, f), b = kappaAt(t, l);
    for (int k = 1; k <= f; ++k) {
      float v;
      if (t == 1 || prevLit[t] == 0) {
        v = a;
      } else {
        const int pd = prevLit[t], lp = last[pd];
        v = lerp(kappaAt(pd, lp), a, Real(24 - lp + k) / (24 - lp + f));
      }
      kInterp[HourIndex(t, k)] = v;
    }
    for (int k = f; k <= l; ++k) kInterp[HourIndex(t, k)] = kappaAt(t, k);
    for (int k = l; k <= 24; ++k) {
      float v;
      if (t == kDaysPerYear || nextLit[t] == 0) {
        v = b;
      } else {
        const int nd = nextLit[t], fn = first[nd];
        v = lerp(b, kappaAt(nd, fn), Real(k - l) / (24 - l + fn));
      }
      kInterp[HourIndex(t, k)] = v;
    }
  }

  for (int m = 1; m <= 12; ++m) {
    const int n = DaysInMonth(m);
    Real sum = 0.0;
    int count = 0;
    for (int i = HourIndex(MonthStart(m) + 1, 1); i <= HourIndex(MonthStart(m) + n, 24); ++i) {
      const float t = ht[i], td = hdp[i], k = kInterp[i];
      if (t != kMissing && td > -100.0f && k > kMissing) {
        const Real ts = 94.0 + 12.6 * std::log(100.0 * magnusVapourPressure(td)) - 13.0 * k +
                        0.341 * (t + kCelsiusToKelvin);
        lw[i] = static_cast<float>(kStefanBoltzmann * ts * ts * ts * ts);
        sum += lw[i];
        ++count;
      }
    }
    if (count > kMinValidHoursPerDay * n) {
      mlw[m - 1] = static_cast<float>(sum / count);
      if (mlw[12] != kMissing) mlw[12] += mlw[m - 1];
    } else {
      mlw[m - 1] = kMissing;
      mlw[12] = kMissing;
    }
  }
  if (mlw[12] != kMissing) mlw[12] = static_cast<float>(mlw[12] / 12.0);
}

}  // namespace klimgen::stages
