/*
 * Builds a site's temperature year from one reference station. The station search fills a record,
 * the derivation shifts its monthly values to the site's own means, the daily generator maps a
 * random walk onto the shifted distribution, and the hourly generator spreads the day means over
 * 24 hours. TemperatureStatistics links these steps, so it has to be derived before either
 * generator runs. Days count from 1 while the arrays count from 0, hence the t - 1 indexing.
 */
#include "KgTemperature.h"
#include "klimgen_constants.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace klimgen::stages {

namespace {

// Record values are held in tenths: 125 reads as 12.5.
Real value10(const TtdistrRecord& r, int i) {
  return r[i] / 10.0;
}

}  // namespace

// Keeps the station with the smallest weighted distance. The search ends when the reader has no
// more records, after 4951 records, or at the first candidate within a distance of 5, which is
// then also the best one. Returns the 1-based position among all records read, skipped ones
// included; 0 means that no candidate came closer than 20000 and best is untouched.
int findTemperatureStation(const TtdistrReader& next, const TemperatureSite& site, TtdistrRecord& best) {
  const Real phi = site.latitudeRad, lam = site.longitudeRad;
  const Real phiDeg = phi * kDegreesPerRadian, lamDeg = lam * kDegreesPerRadian;
  // Meridians converge towards the poles, so the longitude window widens with latitude: at 60° k
  // is 2 and the window 40°. From 88° north on, k is fixed at 40 and the window of 800° lets every
  // longitude through.
  const Real k = site.latitude >= 88.0 ? 40.0 : 1.0 / std::cos(phi);
  const Real w = 20.0 * k;  // longitude window, degrees
  float bestDistance = 20000.0f, distance = 10000.0f;
  int bestNo = 0, count = 0;
  TtdistrRecord rec;
  while (distance > 5.0f && count < 4951) {
    if (!next(rec)) break;
    ++count;
    const Real lams = rec[1] / 1000.0 / kDegreesPerRadian, phis = rec[2] / 1000.0 / kDegreesPerRadian;
    const Real zs = rec[3];
    const Real phisDeg = phis * kDegreesPerRadian, lamsDeg = lams * kDegreesPerRadian;
    if (!(std::fabs(phisDeg - phiDeg) < 20.0)) continue;
    const bool near = std::fabs(lamsDeg - lamDeg) < w;
    // The other two terms accept pairs across the ±180° meridian. At the equator w is 20, so a
    // site at −170° also takes stations beyond 170° (360 − 20 − 170).
    const bool candidate = near || (lamDeg < w - 180.0 && lamsDeg > 360.0 - w + lamDeg) ||
                           (lamDeg > 180.0 - w && lamsDeg < lamDeg - (360.0 - w));
    if (!candidate) continue;
    const Real dx = std::cos(phis) * std::sin(lams) - std::cos(phi) * std::sin(lam);
    const Real dy = std::cos(phis) * std::cos(lams) - std::cos(phi) * std::cos(lam);
    const Real dz = std::sin(phis) - std::sin(phi);
    const Real chord = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Turns the chord on the unit sphere into the central angle. The limit of 1 stops rounding
    // from pushing the argument out of the range of asin, which would give NaN.
    Real angle = std::fabs(2.0 * std::asin(std::min(chord / 2, Real(1))));
    if (angle > kPi / 2.0) angle -= kPi / 2.0;
    // Latitude differences weigh extra, and more so towards the north: 10° around the equator
    // multiply the distance by 4 (10 · 0.3 · 1 + 1), near the north pole by almost 7.
    const Real f = std::fabs(phiDeg - phisDeg) * 0.3 * ((std::sin(phis) + std::sin(phi)) / 2.0 + 1.0) + 1.0;
    // An altitude difference of 100 counts as much as 50 km along the ground.
    const Real dAlt = (zs - site.altitude) * 0.5, dArc = 6378.0 * angle;
    distance = static_cast<float>(std::sqrt(dAlt * dAlt + dArc * dArc) * f);
    if (distance < bestDistance) {
      bestDistance = distance;
      bestNo = count;
      best = rec;
    }
  }
  return bestNo;
}

// Carries the station's spread over to the site: delta is how much warmer the station's month is
// than mt, and subtracting it moves the level but keeps the shape. With a station mean of 3.0 and
// mt of 1.0, a station quantile of 8.0 becomes 6.0.
TemperatureStatistics deriveTemperatureStatistics(const TtdistrRecord& rec, const Monthly& mt,
                                                  const Monthly& mdp, float siteLatitude) {
  TemperatureStatistics st;
  for (int m = 1; m <= 12; ++m) {
    const int b = 4 + 26 * (m - 1);
    const Real delta = value10(rec, b + 7) - mt[m - 1];
    auto& r = st.rows[m - 1];
    r[0] = static_cast<float>(value10(rec, b + 17) - delta);
    for (int q = 1; q <= 5; ++q) r[q] = static_cast<float>(value10(rec, b + q - 1) - delta);
    r[6] = static_cast<float>(value10(rec, b + 18) - delta);
    // Stored without delta: the hourly generator takes the difference of these two, in which a
    // common shift would cancel.
    st.meanDailyMin[m - 1] = static_cast<float>(value10(rec, b + 8));
    st.meanDailyMax[m - 1] = static_cast<float>(value10(rec, b + 9));
    const float lo = static_cast<float>(value10(rec, b + 19) - delta);
    const float hi = static_cast<float>(value10(rec, b + 20) - delta);
    st.lowMean[m - 1] = static_cast<float>(value10(rec, b + 12));
    st.lowStd[m - 1] = static_cast<float>(value10(rec, b + 13));
    st.highMean[m - 1] = static_cast<float>(value10(rec, b + 14));
    st.highStd[m - 1] = static_cast<float>(value10(rec, b + 15));
    // A cold end less than 0.5 above the lower bound is rebuilt on the line through the next two
    // rows: −8 and −7 give −9. The bound still limits the result, and r[1] is lifted to 0.1 above
    // the bound if it lay below. The warm end mirrors this.
    if (r[0] - 0.5 < lo) {
      r[0] = static_cast<float>(2.0 * r[1] - r[2]);
      r[0] = std::max(r[0], lo);
      if (r[1] < lo) r[1] = static_cast<float>(lo + 0.1);
    }
    if (r[6] + 0.5 > hi) {
      r[6] = static_cast<float>(2.0 * r[5] - r[4]);
      r[6] = std::min(r[6], hi);
      if (r[5] > hi) r[5] = static_cast<float>(hi - 0.1);
    }
    st.lowerBound[m - 1] = lo;
    st.upperBound[m - 1] = hi;
  }
  // Poleward of 30° the summer month, July in the north and January in the south, gets half a
  // degree more room at the top.
  if (siteLatitude > 30.0f) st.upperBound[6] = static_cast<float>(st.upperBound[6] + 0.5);
  if (siteLatitude < -30.0f) st.upperBound[0] = static_cast<float>(st.upperBound[0] + 0.5);

  const Real deltaJan = value10(rec, 4 + 7) - mt[0];
  const Real deltaJul = value10(rec, 4 + 26 * 6 + 7) - mt[6];
  const float janExtreme = static_cast<float>(value10(rec, 317) - deltaJan);
  const float julExtreme = static_cast<float>(value10(rec, 318) - deltaJul);
  // The winter month's cold end and the summer month's warm end can only widen here. This follows
  // the clamping above, so these two rows may lie outside the month's bounds. Latitude 0 takes the
  // southern branch.
  if (siteLatitude / kDegreesPerRadian > 0.0) {
    st.rows[0][0] = std::min(st.rows[0][0], janExtreme);
    st.rows[6][6] = std::max(st.rows[6][6], julExtreme);
    st.designTarget = static_cast<float>(value10(rec, 316) - deltaJan);
  } else {
    st.rows[6][0] = std::min(st.rows[6][0], julExtreme);
    st.rows[0][6] = std::max(st.rows[0][6], janExtreme);
    st.designTarget = static_cast<float>(value10(rec, 316) - deltaJul);
  }
  for (int m = 1; m <= 12; ++m) {
    const int b = 4 + 26 * (m - 1);
    // The same shift as for the temperature, with k as the station's excess over the site's
    // monthly dew point.
    const Real k = value10(rec, b + 21) - mdp[m - 1];
    st.dewPointUpperBound[m - 1] = static_cast<float>(value10(rec, b + 22) - k);
    st.dewPointLowerBound[m - 1] = static_cast<float>(value10(rec, b + 23) - k);
  }
  return st;
}

namespace {

// Target temperature of rank k (0..n-1) of a month: the quantile rows interpolated between anchor ranks.
Real distributionTarget(const std::array<float, 7>& rows, int n, int k) {
  // Ranks at which the seven rows are met exactly. The last anchor is n − 1, the warmest day of
  // the month.
  static constexpr int kAnchors28[7] = {0, 2, 5, 14, 23, 25, 27};
  static constexpr int kAnchors30[7] = {0, 2, 5, 15, 24, 27, 29};
  static constexpr int kAnchors31[7] = {0, 2, 5, 15, 25, 28, 30};
  const int* a = n == 28 ? kAnchors28 : (n == 30 ? kAnchors30 : kAnchors31);
  // In a 31-day month rank 10 lies halfway between the anchors 5 and 15 and gets the mean of rows
  // 2 and 3.
  for (int q = 0; q < 6; ++q)
    if (k <= a[q + 1]) return rows[q] + Real(k - a[q]) / (a[q + 1] - a[q]) * (Real(rows[q + 1]) - rows[q]);
  return rows[6];
}

// Design period of the winter month: the coldest four-day window is moved to the station's design value
// and four neighbouring days compensate.
void fitDesignPeriod(Daily& temp, int offset, int n, float r0, float r6, float target) {
  int start = 0;
  Real lowest = 100.0;
  // The last start is day n − 3, so the window stays inside the month; the strict comparison below
  // keeps the earliest of equally cold windows.
  for (int s = offset + 1; s <= offset + n - 3; ++s) {
    const Real mean = (Real(temp[s - 1]) + temp[s] + temp[s + 1] + temp[s + 2]) / 4.0;
    if (mean < lowest) {
      lowest = mean;
      start = s;
    }
  }
  if (start == 0) return;
  // Positive when the coldest window is warmer than the design value. A negative s goes through
  // the same helper and warms the days instead.
  const float s = static_cast<float>(lowest - target);
  const Real absS = std::fabs(s);
  // Moves the window days down by the given amount, but not below r0, and skips days already
  // there. Returns the summed change, negative for cooling, so the caller can see how much the
  // floor held back.
  auto lower = [&](Real by) {
    Real changed = 0.0;
    for (int d = start; d <= start + 3; ++d) {
      float& v = temp[d - 1];
      if (v == r0) continue;
      const float before = v;
      v = std::max(static_cast<float>(v - by), r0);
      changed += Real(v) - before;
    }
    return changed;
  };
  if (absS > 0.25 && absS < 1.0) {
    lower(s);
  } else if (absS > 1.0) {
    const Real u = lower(s);
    // Hands the part held back at r0 to the other days. With s = 2 and one day already at r0, u is
    // −6, and the remaining three days drop by another (8 − 6) · 0.333 = 0.67 each.
    if (-u / 4.0 < s) lower((4.0 * s + u) * 0.333);
    // A window starting in the first 15 days is balanced by the four days after it, a later one by
    // the four before it, so these stay inside the month. They move by s the other way, limited by
    // r6.
    const int from = start <= offset + 15 ? start + 4 : start - 4;
    for (int d = from; d <= from + 3; ++d) {
      float& v = temp[d - 1];
      if (v == r6) continue;
      v = std::min(static_cast<float>(v + s), r6);
    }
  }
}

}  // namespace

// Each month goes through a random walk, a linear drift correction and a rank mapping that keeps
// the walk's order of warm and cold days but replaces the values. Months have to run in order,
// because the walk continues from the finished last day of the month before.
Daily generateDailyTemperature(const DailyTemperatureInputs& in, const TemperatureStatistics& st,
                               RandomStream& random) {
  const Monthly& mt = *in.monthlyTemperature;
  const Monthly& monthlyGlobal = *in.monthlyGlobalHoriz;
  const Daily& dg = *in.dailyGlobal;
  const Daily& dcs = *in.dailyClearSkyGlobal;
  Daily temp(kDaysPerYear, kMissing);

  Real mtc[14];
  for (int m = 1; m <= 12; ++m) mtc[m] = mt[m - 1];
  mtc[0] = mt[11];
  // Gives December a following month for its drift target.
  mtc[13] = mt[0];
  // 0 matches no month, so a site on the equator gets no design period.
  const int winterMonth = in.siteLatitude > 0.0f ? 1 : (in.siteLatitude < 0.0f ? 7 : 0);

  // Step statistics of the latest clear day; before the first one the current day's class stands in.
  float muA = 0.0f, sigmaA = 0.0f;
  bool haveClearDay = false;

  for (int m = 1; m <= 12; ++m) {
    const int n = DaysInMonth(m), first = MonthStart(m) + 1, last = first + n - 1;
    const Real g = monthlyGlobal[m - 1];
    if (mt[m - 1] <= -100.0f || g < 0.0) continue;  // days stay −999
    // The step statistics are divided by 24 here, and the step is multiplied by 24 when added to
    // the previous day; the two factors belong together.
    const float muL = static_cast<float>(st.lowMean[m - 1] / 24.0);
    const float sigmaL = static_cast<float>(st.lowStd[m - 1] / 24.0);
    const float muH = static_cast<float>(st.highMean[m - 1] / 24.0);
    const float sigmaH = static_cast<float>(st.highStd[m - 1] / 24.0);
    float sigma = 0.0f;

    for (int t = first; t <= last; ++t) {
      if (dg[t - 1] <= -999.0f) {
        temp[t - 1] = mt[m - 1];
        continue;
      }
      const bool high = dg[t - 1] > 0.5 * g;
      // A day above 80 % of the clear-sky global sets the statistics for itself and for the days
      // after it until the next such day, even across a month's end.
      if (dg[t - 1] >= 1.0f && dg[t - 1] > 0.8 * Real(dcs[t - 1])) {
        muA = high ? muH : muL;
        sigmaA = high ? sigmaH : sigmaL;
        haveClearDay = true;
      }
      float mu = haveClearDay ? muA : (high ? muH : muL);
      sigma = haveClearDay ? sigmaA : (high ? sigmaH : sigmaL);
      if (t > 1) {
        // The previous day's class, judged against this month's mean, enters with half the weight.
        const bool highPrev = dg[t - 2] > 0.5 * g;
        mu = static_cast<float>((Real(mu) + (highPrev ? muH : muL)) / 2.0);
        sigma = static_cast<float>((Real(sigma) + (highPrev ? sigmaH : sigmaL)) / 2.0);
      }
      // Drawn on day 1 too, although its temperature does not use it. Moving the draw into the
      // branch below would shift the random numbers of all later days.
      const float z = random.gaussianPolar(0.0f, 1.0f);
      const Real step = dg[t - 1] > 0.0f ? Real(z) * sigma + mu : Real(z) * sigma;
      // The year opens at December's mean if that is above 0 °C, else at January's, which also
      // covers a missing December. Later days add their step to the day before, or restart from
      // the month's mean if that day is missing.
      if (t == 1)
        temp[0] = mt[11] > 0.0f ? mt[11] : mt[0];
      else
        temp[t - 1] = temp[t - 2] > -100.0f ? static_cast<float>(temp[t - 2] + 24.0 * step) : mt[m - 1];
    }

    // Drift towards the mean of this and the next month at the month's end. When the next month's mean is
    // missing, the drift aims at this month's own mean instead of at a mean with −999.
    const Real next = mtc[m + 1] > -100.0 ? mtc[m + 1] : mtc[m];
    const Real target = (mtc[m] + next) / 2.0;
    const Real e = temp[last - 1] > -100.0f ? temp[last - 2] - target : 0.0;
    const Real tol = (std::fabs(mtc[m] - next) > 4.0 || sigma > 3.0f) ? 4.0 : 2.0;
    if (std::fabs(e) > tol) {
      // Only the part beyond the tolerance is removed, growing linearly from zero on the first
      // day. With e = 5 and tol = 2, c is 3: in a 30-day month day 16 drops by 1.5 and day 30 by
      // 2.9.
      const Real c = e > 0.0 ? e - tol : e + tol;
      for (int j = 1; j <= n; ++j)
        temp[first + j - 2] = static_cast<float>(temp[first + j - 2] - c / n * (j - 1));
    }

    // Distribution: rank the days (equal values in day order); all but the coldest take the targets.
    std::vector<int> days;
    for (int t = first; t <= last; ++t)
      if (temp[t - 1] < 100.0f) days.push_back(t);
    std::stable_sort(days.begin(), days.end(), [&](int a, int b) { return temp[a - 1] < temp[b - 1]; });
    // The coldest row still counts at rank 1, which lands halfway between rows 0 and 1 because the
    // second anchor is rank 2.
    for (size_t rank = 1; rank < days.size(); ++rank)
      temp[days[rank] - 1] =
          static_cast<float>(distributionTarget(st.rows[m - 1], n, static_cast<int>(rank)));

    // Has to follow the distribution step, which would otherwise overwrite the adjusted window.
    if (m == winterMonth)
      fitDesignPeriod(temp, first - 1, n, st.rows[m - 1][0], st.rows[m - 1][6], st.designTarget);
  }
  return temp;
}

// Lowest mean of four consecutive days. A window with a missing day is left out, so one gap can
// drop up to four windows; with no complete window the result stays 50.
float computeDesignMinTemperature(const Daily& dailyMean) {
  // Windows of four days starting at days 1..361: day 365 stays out of every window.
  constexpr int kWindowDays = 4, kLastWindowStart = kDaysPerYear - kWindowDays;
  float design = 50.0f;
  for (int s = 1; s <= kLastWindowStart; ++s) {
    bool missing = false;
    Real sum = 0.0;
    for (int d = s; d < s + kWindowDays; ++d) {
      if (dailyMean[d - 1] <= -100.0f) missing = true;
      sum += dailyMean[d - 1];
    }
    if (missing) continue;
    const float mean = static_cast<float>(sum / kWindowDays);
    if (mean < design) design = mean;
  }
  return design;
}

// Three passes: daily extremes from the global irradiance, the hourly course, then corrections by
// month. In the second pass the days have to run in order, since a day starts from hour 24 of the
// day before.
HourlyTemperatureResult generateHourlyTemperature(const HourlyTemperatureInputs& in,
                                                  const TemperatureStatistics& st) {
  const Monthly& mt = *in.monthlyTemperature;
  const Monthly& monthlyGlobal = *in.monthlyGlobalHoriz;
  const Daily& td = *in.dailyMeanTemperature;
  const Daily& dg = *in.dailyGlobal;
  const Hourly& hg = *in.hourlyGlobal;
  const Hourly& hd = *in.hourlyDiffuse;
  const Hourly& hcg = *in.hourlyClearSkyGlobal;
  const Hourly& hcd = *in.hourlyClearSkyDiffuse;
  const SolarYear& sun = *in.solar;

  HourlyTemperatureResult res;
  Hourly& ht = res.temperature;
  ht.assign(kHoursPerYear, kMissing);
  res.hourOfMinimum.assign(kDaysPerYear, 5);

  // 1. Daily extremes.
  Daily tmin = td, tmax = td;
  for (int m = 1; m <= 12; ++m) {
    const Real g = monthlyGlobal[m - 1];
    if (!(mt[m - 1] > -100.0f && g >= 0.0)) continue;
    const int first = MonthStart(m) + 1, last = first + DaysInMonth(m) - 1;
    const Real mn = st.meanDailyMin[m - 1], mx = st.meanDailyMax[m - 1];
    const float lo = st.lowerBound[m - 1], hi = st.upperBound[m - 1];
    // Daily amplitude per unit of global irradiance. With mean extremes of 2 and 10 and g = 100, a
    // day of 150 gets an amplitude of 12, so its extremes lie 6 below and 6 above its mean before
    // the bounds apply.
    const Real slope = (g > 0.0 && mx > -100.0) ? (mx - mn) / g : 0.1;
    int hottest = 0, coldest = 0;
    for (int t = first; t <= last; ++t) {
      if (!(td[t - 1] > -100.0f)) continue;
      const Real a = dg[t - 1] > 0.0f ? dg[t - 1] * slope : (mx - mn) * 0.8;
      tmin[t - 1] = std::max(static_cast<float>(td[t - 1] - a / 2.0), lo);
      tmax[t - 1] = std::min(static_cast<float>(td[t - 1] + a / 2.0), hi);
      if (hottest == 0 || tmax[t - 1] > tmax[hottest - 1]) hottest = t;
      if (coldest == 0 || tmin[t - 1] < tmin[coldest - 1]) coldest = t;
    }
    // Brings one day to within half a degree of each bound, so that the month comes close to its
    // extremes.
    if (hottest) tmax[hottest - 1] = std::max(tmax[hottest - 1], static_cast<float>(hi - 0.5));
    if (coldest) tmin[coldest - 1] = std::min(tmin[coldest - 1], static_cast<float>(lo + 0.5));
  }
  auto valid = [](float v) { return v > -100.0f; };
  auto hasHourlyValues = [&](int m) { return mt[m - 1] > -100.0f && monthlyGlobal[m - 1] >= 0.0f; };

  // 2. Hourly values of every month (a month without them keeps −999). The first day of a month starts from
  // the last hour the day before was given here, before the corrections of its month below.
  std::array<int, kMonthsPerYear> nightDaysOf{};
  std::array<Real, kMonthsPerYear> nightSumOf{};
  for (int m = 1; m <= 12; ++m) {
    if (!hasHourlyValues(m)) continue;
    const int first = MonthStart(m) + 1, last = MonthStart(m) + DaysInMonth(m);
    const float lo = st.lowerBound[m - 1], hi = st.upperBound[m - 1];
    int& nightDays = nightDaysOf[m - 1];
    Real& nightSum = nightSumOf[m - 1];

    for (int t = first; t <= last; ++t) {
      const Real tday = td[t - 1];
      if (!valid(td[t - 1])) continue;
      // Without sun the day holds its mean in hours 11 to 13 and slopes towards the means of its
      // neighbours. With 0 yesterday and 4 today, hour 1 is 4 − 4 · 10 / 24 = 2.33. A missing
      // neighbour leaves that side flat.
      if (dg[t - 1] <= 0.0f) {
        const Real prev = (t > 1 && valid(td[t - 2])) ? td[t - 2] : tday;
        const Real next = (t < kDaysPerYear && valid(td[t])) ? td[t] : tday;
        Real sum = 0.0;
        for (int k = 1; k <= 24; ++k) {
          Real v;
          if (k <= 10)
            v = tday - (tday - prev) * (11 - k) / 24.0;
          else if (k <= 13)
            v = tday;
          else
            v = tday + (next - tday) * (k - 13) / 24.0;
          ht[HourIndex(t, k)] = static_cast<float>(v);
          sum += ht[HourIndex(t, k)];
        }
        ++nightDays;
        nightSum += sum / 24.0;
        continue;
      }

      const Real i0 = sun.extraterrestrialNormal[t - 1];
      int f = 0, l = 0;
      Real sg = 0.0, si = 0.0;
      float r[25] = {};
      float rmax = 0.0f;
      bool anyRatio = false;
      // Beam share of the first and last hour with the sun above 5°. A day without such an hour (low winter
      // sun, or no usable clear-sky split) takes 0.5, half beam, for the night cooling rates that use it.
      Real bFirst = 0.5, bLast = 0.5;
      bool firstBeam = true;
      for (int k = 1; k <= 24; ++k) {
        const int i = HourIndex(t, k);
        if (!(sun.sinElevation[i] > 0.0f)) continue;
        if (f == 0) f = k;
        l = k;
        sg += hg[i];
        si += i0;
        // Global summed since sunrise over extraterrestrial summed since sunrise. Hours of 100,
        // 300 and 240 with i0 = 1000 give 0.10, 0.20 and 0.21: the ratio peaks after the strongest
        // hour, which delays the day's maximum.
        r[k] = static_cast<float>(si > 0.0 ? sg / si : 0.0);
        if (!anyRatio || r[k] > rmax) rmax = r[k];
        anyRatio = true;
        if (sun.elevation[i] > 5.0 / kDegreesPerRadian && hg[i] > 0.0f && hcg[i] > 0.0f) {
          const Real clearShare = 1.0 - Real(hcd[i]) / hcg[i];
          if (clearShare != 0.0) {
            // Beam fraction of the hour relative to that of a clear sky; 1 means as much beam as
            // under a clear sky.
            const Real b = (1.0 - Real(hd[i]) / hg[i]) / clearShare;
            if (firstBeam) bFirst = b;
            bLast = b;
            firstBeam = false;
          }
        }
      }
      // Hours 23 and 24 always belong to the evening, and f − 1, a divisor below, is at least 2,
      // even for a day on which no sunlit hour was found.
      l = std::min(l, 22);
      f = std::max(f, 3);

      const Real tminDay = tmin[t - 1], tmaxDay = tmax[t - 1];
      const Real tminNext = (t < kDaysPerYear && valid(tmin[t])) ? tmin[t] : tminDay;
      const float prevLast = t > 1 ? ht[HourIndex(t - 1, 24)] : kMissing;
      // Without a previous hour the night starts just warm enough to cool to the minimum at hour f
      // − 1. With bFirst = 0.5 the rate is 0.46 per hour, so f = 7 starts 2.76 above the minimum.
      const Real t0 = valid(prevLast) ? prevLast : (0.458 * bFirst + 0.231) * (f - 1) + tminDay;
      const Real s0 = (tminDay - t0) / (f - 1);
      Real tn = tminDay, peakValue = -100.0, evening = 0.0, rise = 0.0, fall = 0.0;
      bool peak = false, eveningSet = false, firstSun = true;
      Real temp[25];
      temp[0] = t0;
      for (int k = 1; k <= 24; ++k) {
        const int i = HourIndex(t, k);
        if (sun.elevation[i] < 0.0f || k < f || k > l) {
          if (k <= 12) {
            temp[k] = k * s0 + t0;
          } else {
            if (!eveningSet) {
              eveningSet = true;
              const Real prev = temp[k - 1];
              if (t < kDaysPerYear) {
                const Real floor = std::max(tminDay, tminNext);
                // Aims at tomorrow's minimum at hour f − 1, but hour 24 may not end below the
                // warmer of the two minima. From 10 at hour 18, with f = 7 and a next minimum of
                // −2, the rate is −1 and hour 24 would be 4; a minimum of 7 today flattens the
                // rate to −0.5.
                evening = -(prev - tminNext) / (24 - k + f);
                if (prev + (25 - k) * evening < floor) evening = -(prev - floor) / (25 - k);
              } else {
                evening = -(0.458 * bLast + 0.231);
                if (prev + (25 - k) * evening < tminDay) evening = -(prev - tminDay) / (25 - k);
              }
            }
            temp[k] = temp[k - 1] + evening;
          }
          // Keeps the last temperature before the sun takes over, from which the daytime rise
          // starts.
          if (k <= 13) tn = temp[k];
        } else {
          if (firstSun) {
            firstSun = false;
            rise = rmax > 0.0f ? (tmaxDay - tn) / rmax : 0.0;
            fall = 1.7 * rise;
          }
          // The curve climbs with the ratio to tmaxDay at rmax, then falls 1.7 times as steeply.
          // With tn = 2, tmaxDay = 12 and rmax = 0.5, a ratio of 0.25 gives 7 before the peak and
          // 3.5 after it.
          temp[k] = peak ? peakValue - (Real(rmax) - r[k]) * fall : tn + rise * r[k];
          peakValue = std::max(peakValue, temp[k]);
          if (r[k] == rmax) peak = true;
        }
      }
      Real mean = 0.0;
      for (int k = 1; k <= 24; ++k) mean += temp[k];
      // Removes the error of the day's mean as a ramp, so the join with the night before hardly
      // moves. An excess of 1.2 gives c = 0.1: hour 1 drops by 0.1 and hour 24 by 2.4.
      const Real c = (mean / 24.0 - tday) / 12.0;
      for (int k = 1; k <= 24; ++k) {
        float v = static_cast<float>(temp[k] - k * c);
        // Values up to one degree outside the bounds are kept; those further out go back to the
        // bound itself.
        if (v < lo - 1.0) v = lo;
        if (v > hi + 1.0) v = hi;
        ht[HourIndex(t, k)] = v;
      }
    }
  }

  // 3. Month corrections, month by month once every month has its hourly values.
  for (int m = 1; m <= 12; ++m) {
    if (!hasHourlyValues(m)) continue;
    const int n = DaysInMonth(m), first = MonthStart(m) + 1, last = first + n - 1;
    const int nightDays = nightDaysOf[m - 1];
    const Real nightSum = nightSumOf[m - 1];
    auto shiftMonth = [&](Real by) {
      for (int t = first; t <= last; ++t)
        for (int k = 1; k <= 24; ++k) {
          float& v = ht[HourIndex(t, k)];
          if (v != kMissing) v = static_cast<float>(v + by);
        }
    };
    // A month with at most one sunny day is matched to mt through the mean of its dark days. The
    // condition also keeps nightDays from being zero in the division.
    if (nightDays >= n - 1) {
      const Real diff = mt[m - 1] - nightSum / nightDays;
      if (std::fabs(diff) > 0.1) shiftMonth(diff);
    }
    auto findHourOfMinimum = [&] {
      Real running = 40.0;
      for (int t = first; t <= last; ++t) {
        res.hourOfMinimum[t - 1] = 5;
        for (int k = 1; k <= 24; ++k) {
          const float v = ht[HourIndex(t, k)];
          if (v == kMissing || !(v < running)) continue;
          running = v;
          if (k < 12) res.hourOfMinimum[t - 1] = k;
        }
      }
    };
    findHourOfMinimum();
    Real sum = 0.0;
    int count = 0;
    for (int t = first; t <= last; ++t)
      for (int k = 1; k <= 24; ++k)
        if (ht[HourIndex(t, k)] != kMissing) {
          sum += ht[HourIndex(t, k)];
          ++count;
        }
    // Ramps and bounds can leave the month's mean off. All valid hours move together and are not
    // clamped again.
    if (count > 0 && std::fabs(sum / count - mt[m - 1]) > 0.2) {
      shiftMonth(mt[m - 1] - sum / count);
      findHourOfMinimum();
    }
    if (m > 1) {
      const int c = first - 1;
      const float h22 = ht[HourIndex(c, 22)], h24 = ht[HourIndex(c, 24)];
      const float n1 = ht[HourIndex(c + 1, 1)], n3 = ht[HourIndex(c + 1, 3)];
      // A jump of 2 or more between the months is replaced by a straight line from hour 22 to hour
      // 3: 10 and 5 give 9, 8, 7 and 6 in between. Both months already have their shifts here, as
      // the loop runs forward.
      if (valid(h22) && valid(h24) && valid(n1) && valid(n3) && std::fabs(Real(h24) - n1) >= 2.0) {
        const Real d = Real(h22) - n3;
        ht[HourIndex(c, 23)] = static_cast<float>(h22 - d * 1.0 / 5.0);
        ht[HourIndex(c, 24)] = static_cast<float>(h22 - d * 2.0 / 5.0);
        ht[HourIndex(c + 1, 1)] = static_cast<float>(h22 - d * 3.0 / 5.0);
        ht[HourIndex(c + 1, 2)] = static_cast<float>(h22 - d * 4.0 / 5.0);
      }
    }
  }
  return res;
}

}  // namespace klimgen::stages
