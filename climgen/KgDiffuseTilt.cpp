/*
 * Splits hourly global irradiance on the horizontal into diffuse and direct normal parts, and from
 * these computes the irradiance on four vertical planes. splitDirectDiffuse fills an hourly
 * diffuse array; irradiateVerticalPlanes needs such an array already filled and corrects it in
 * place. Days, hours and months count from 1 in the loops, and slot 12 of a monthly array holds
 * the year's value. Gaps carry kMissing, and means are taken over valid hours.
 */
#include "KgDiffuseTilt.h"
#include "klimgen_constants.h"

#include <algorithm>
#include <cmath>

namespace klimgen::stages {

namespace {

// Days by which the ground albedo follows the temperature it is derived from.
constexpr int kAlbedoLagDays = 5;

}  // namespace

void splitDirectDiffuse(const SplitInputs& in, const SplitOutputs& out) {
  const Monthly& monthlyGlobal = *in.monthlyGlobalHoriz;
  const Daily& dailyGlobal = *in.dailyGlobal;
  const Hourly& clearGlobal = *in.hourlyClearSkyGlobal;
  const Hourly& clearDiffuse = *in.hourlyClearSkyDiffuse;
  const SolarYear& sun = *in.solar;
  Hourly& global = *out.hourlyGlobal;
  Hourly& diffuse = *out.hourlyDiffuse;
  Hourly& directNormal = *out.hourlyDirectNormal;
  Monthly& monthDiffuse = *out.monthlyDiffuseHoriz;
  Monthly& monthDirect = *out.monthlyDirectNormal;

  // The previous hour is the last hour the model ran for; it runs on through days and months.
  float prevGlobal = kMissing, prevZenith = kMissing;
  float curGlobal = kMissing, curZenith = kMissing;
  monthDiffuse[12] = 0.0f;
  monthDirect[12] = 0.0f;
  int completeMonths = 0;

  for (int m = 1; m <= 12; ++m) {
    const int n = DaysInMonth(m);
    const int first = MonthStart(m) + 1;
    Real sumDiffuse = 0.0, sumDirect = 0.0;
    int count = 0;

    // The sign decides the fill: a negative mean marks the whole month as missing, a zero mean
    // writes real zeros.
    if (monthlyGlobal[m - 1] <= 0.0f) {
      const float v = monthlyGlobal[m - 1] < 0.0f ? kMissing : 0.0f;
      for (int t = first; t < first + n; ++t)
        for (int k = 1; k <= 24; ++k) {
          diffuse[HourIndex(t, k)] = v;
          directNormal[HourIndex(t, k)] = v;
        }
      monthDiffuse[m - 1] = v;
      monthDirect[m - 1] = v;
      continue;
    }

    for (int t = first; t < first + n; ++t) {
      if (dailyGlobal[t - 1] <= 0.0f) {
        const float v = dailyGlobal[t - 1] < 0.0f ? kMissing : 0.0f;
        for (int k = 1; k <= 24; ++k) {
          diffuse[HourIndex(t, k)] = v;
          directNormal[HourIndex(t, k)] = v;
        }
        // A day without sun is valid data: its 24 zero hours enter the mean, while a missing day
        // adds nothing.
        if (v == 0.0f) count += 24;
        continue;
      }
      const float i0 = sun.extraterrestrialNormal[t - 1];
      for (int k = 1; k <= 24; ++k) {
        const int i = HourIndex(t, k);
        const float g = global[i];
        // Leaving here keeps prevGlobal and prevZenith, so the next computed hour looks back past
        // the gap.
        if (g < -9.0f) {
          global[i] = kMissing;
          diffuse[i] = kMissing;
          continue;
        }
        // The next hour: hour k + 1, hour 1 of the next day, or on the year's last hour hour 1 of that
        // same day with the global of the last computed hour.
        float nextZenith, nextGlobal;
        if (t < kDaysPerYear || k <= 23) {
          nextZenith = sun.zenith[i + 1];
          nextGlobal = global[i + 1];
        } else {
          nextZenith = sun.zenith[HourIndex(kDaysPerYear, 1)];
          nextGlobal = curGlobal;
        }
        const Real sinH = sun.sinElevation[i];
        // Sun below about 0.6 degrees or under the horizon: the divisions by sinH below would give
        // huge values. The hour still counts as valid.
        if (sinH <= 0.01) {
          diffuse[i] = 0.0f;
          directNormal[i] = 0.0f;
        } else {
          curGlobal = g;
          curZenith = sun.zenith[i];
          Real bn = in.directNormal(i0, kMissing, nextZenith, curZenith, prevZenith, nextGlobal, curGlobal,
                                    prevGlobal);
          // Clear-sky beam on the horizontal, turned to normal incidence, plus 10 %. Global 600,
          // diffuse 100 and sinH 0.5 give 1.1 * 500 / 0.5 = 1100.
          const Real cap = 1.1 * (Real(clearGlobal[i]) - Real(clearDiffuse[i])) / sinH;
          bn = std::min(bn, cap);
          // Rounded before use, so that the stored diffuse matches the stored beam: g = 400, beam
          // 500 and sinH 0.5 leave 150.
          const float bnStored = static_cast<float>(bn);
          diffuse[i] = static_cast<float>(Real(g) - Real(bnStored) * sinH);
          directNormal[i] = bnStored;
        }
        sumDiffuse += diffuse[i];
        sumDirect += directNormal[i];
        ++count;
        prevGlobal = curGlobal;
        prevZenith = curZenith;
      }
    }

    // A month needs on average more than kMinValidHoursPerDay valid hours per day. Night hours
    // count too, so this is a mean over day and night.
    if (count > kMinValidHoursPerDay * n) {
      monthDiffuse[m - 1] = static_cast<float>(sumDiffuse / count);
      monthDirect[m - 1] = static_cast<float>(sumDirect / count);
      monthDiffuse[12] += monthDiffuse[m - 1];
      monthDirect[12] += monthDirect[m - 1];
      ++completeMonths;
    } else {
      monthDiffuse[m - 1] = kMissing;
      monthDirect[m - 1] = kMissing;
    }
  }
  if (completeMonths == 12) {
    // Plain mean of the twelve monthly means, not weighted by the length of the months.
    monthDiffuse[12] = static_cast<float>(Real(monthDiffuse[12]) / 12.0);
    monthDirect[12] = static_cast<float>(Real(monthDirect[12]) / 12.0);
  } else {
    monthDiffuse[12] = kMissing;
    monthDirect[12] = kMissing;
  }
}

// Averages December to February north of the equator, otherwise June to August. Means of -5, -4
// and -1 give -3.33, which is cold; exactly -3 is not.
bool hasColdWinter(const Monthly& mt, float siteLatitude) {
  const Real winter =
      siteLatitude > 0.0f ? (Real(mt[11]) + mt[0] + mt[1]) / 3.0 : (Real(mt[5]) + mt[6] + mt[7]) / 3.0;
  return winter < -3.0;
}

Daily computeGroundAlbedo(const Monthly& mt, float siteLatitude) {
  Daily albedo(kDaysPerYear, 0.2f);
  if (mt[11] <= -900.0f) return albedo;
  const bool cold = hasColdWinter(mt, siteLatitude);
  // Slots 0 and 13 repeat December and January, so the interpolation needs no special case at the
  // turn of the year.
  Real temp[14];
  for (int m = 1; m <= 12; ++m) temp[m] = mt[m - 1];
  temp[0] = temp[12];
  temp[13] = temp[1];
  for (int m = 1; m <= 12; ++m) {
    const int n = DaysInMonth(m);
    for (int j = 1; j <= n; ++j) {
      const int t = MonthStart(m) + j;
      // The monthly mean applies on day 14; later days move towards the next month, earlier ones
      // come from the previous. With 0 in January and 3.1 in February, 24 January gets 10 / 31 *
      // 3.1 = 1.0.
      const Real td = j >= 15 ? temp[m] + (j - 14.0) / n * (temp[m + 1] - temp[m])
                              : temp[m] + (j - 14.0) / n * (temp[m] - temp[m - 1]);
      // Colder days give a brighter ground. At 0 degrees the cold-winter line gives 0.618, cut to
      // 0.5 below, and the other one 0.423.
      Real a = cold ? 0.617726 - 0.0441622 * td : 0.422654 - 0.0424783 * td;
      a = std::clamp(a, Real(0.2), Real(0.5));
      // The albedo of day t is stored kAlbedoLagDays later, wrapping round the end of the year.
      const int target =
          t <= kDaysPerYear - kAlbedoLagDays ? t + kAlbedoLagDays : t + kAlbedoLagDays - kDaysPerYear;
      albedo[target - 1] = static_cast<float>(a);
    }
  }
  return albedo;
}

PlaneOrientation setPlaneOrientation(int tiltDeg, int azimuthDeg) {
  PlaneOrientation p;
  const float beta = static_cast<float>(tiltDeg / kDegreesPerRadian);
  // The cosine of 90 degrees from a rounded angle is not quite 0; setting it makes both view
  // factors of a vertical plane exactly 0.5.
  p.cosTilt = tiltDeg > 89.9 ? 0.0 : std::cos(Real(beta));
  p.sinTilt = std::sin(Real(beta));
  p.azimuth = azimuthDeg / kDegreesPerRadian;
  p.skyView = (1.0 + p.cosTilt) / 2.0;
  p.groundView = (1.0 - p.cosTilt) / 2.0;
  return p;
}

// Perez model with angles in radians. The diffuse result includes the ground reflection and the
// brightening around the sun, and the global result adds the beam. If gh or dh is not positive the
// default result is returned, which also protects the division by dh.
TiltedIrradiance perezTiltedIrradiance(const PlaneOrientation& plane, Real i0, Real elevation, Real sinH,
                                       Real zenith, Real solarAzimuth, Real airMass, Real albedo, Real bn,
                                       Real dh, Real gh) {
  TiltedIrradiance r;
  if (gh <= 0.0 || dh <= 0.0) return r;
  if (sinH <= 0.0) bn = 0.0;

  struct Coefficients {
    Real f11, f12, f13, f21, f22, f23;
  };
  static constexpr Coefficients kPerez[8] = {
      {-0.008, 0.588, -0.062, -0.060, 0.072, -0.022}, {0.130, 0.683, -0.151, -0.019, 0.066, -0.029},
      {0.330, 0.487, -0.221, 0.055, -0.064, -0.026},  {0.568, 0.187, -0.295, 0.109, -0.152, -0.014},
      {0.873, -0.392, -0.362, 0.226, -0.462, 0.001},  {1.132, -1.237, -0.412, 0.288, -0.823, 0.056},
      {1.060, -1.600, -0.359, 0.264, -1.127, 0.131},  {0.678, -0.327, -0.250, 0.156, -1.377, 0.251}};
  static constexpr Real kLimits[7] = {1.065, 1.23, 1.5, 1.95, 2.8, 4.5, 6.2};

  const Real z3 = 1.041 * zenith * zenith * zenith;
  const Real clearness = (bn / dh + 1.0 + z3) / (1.0 + z3);
  const Real brightness = dh * airMass / i0;
  // Clearness of 6.2 or more finds no limit and keeps the last bin. Beam 400, diffuse 200 and
  // zenith 1.0 give (2 + 2.041) / 2.041 = 1.98, so bin 4.
  int bin = 7;
  for (int e = 0; e < 7; ++e)
    if (kLimits[e] > clearness) {
      bin = e;
      break;
    }
  const Coefficients& c = kPerez[bin];
  const Real f1 = c.f11 + c.f12 * brightness + c.f13 * zenith;
  const Real f2 = c.f21 + c.f22 * brightness + c.f23 * zenith;

  const Real cosTheta = std::min(
      std::cos(elevation) * plane.sinTilt * std::cos(solarAzimuth - plane.azimuth) + sinH * plane.cosTilt,
      Real(1));
  // Zero when the sun is behind the plane. The lower bound in b keeps a / b finite when the sun is
  // near the horizon.
  const Real a = std::max(cosTheta, Real(0));
  const Real b = std::max(sinH, Real(0.087));
  Real dt = dh * ((1.0 - f1) * plane.skyView + f2 * plane.sinTilt) + gh * albedo * plane.groundView;
  if (sinH > 0.0) dt += dh * f1 * a / b;
  const Real gt = (sinH > 0.0 ? bn * a : 0.0) + dt;
  r.beamNormal = static_cast<float>(bn);
  r.global = static_cast<float>(std::max(gt, Real(0)));
  r.diffuse = static_cast<float>(std::max(dt, Real(0)));
  return r;
}

// Highest beam allowed for an hour: the clear-sky beam with a margin, lowered if less than half
// the clear-sky diffuse would remain. With hc 600, dc 100, s 0.5 and kt 0.6, r is 1100; g = 500
// would leave -50, so the result is (500 - 50) / 0.5 = 900.
Real directNormalCap(Real s, Real kt, Real hc, Real dc, Real g) {
  if (s <= 0.0) return 0.0;
  // The margin falls from 1.1 at kt 0.6 to 1.05 at kt 1.0 without a jump.
  const Real d = kt <= 0.6 ? 1.1 : (kt <= 1.0 ? 1.175 - 0.125 * kt : 1.05);
  const Real r = (hc - dc) * d / s;
  if (g - s * r >= 0.5 * dc) return r;
  return 0.5 * dc < g ? (g - 0.5 * dc) / s : 0.0;
}

void irradiateVerticalPlanes(const PlanesInputs& in, const PlanesOutputs& out) {
  const Hourly& global = *in.hourlyGlobal;
  const Hourly& clearGlobal = *in.hourlyClearSkyGlobal;
  const Hourly& clearDiffuse = *in.hourlyClearSkyDiffuse;
  const Daily& kt = *in.dailyClearnessIndex;
  const SolarYear& sun = *in.solar;
  Hourly& diffuse = *out.hourlyDiffuse;

  // Computed in the order north, east, south, west; stored by PlaneIndex.
  struct PlaneDef {
    int index, tilt, azimuth;
  };
  // Azimuth 0 is south, east is negative and west positive.
  static constexpr PlaneDef kPlanes[4] = {
      {kNorth, 90, -180}, {kEast, 90, -90}, {kSouth, 90, 0}, {kWest, 90, 90}};
  PlaneOrientation orient[4];
  for (int p = 0; p < 4; ++p) orient[p] = setPlaneOrientation(kPlanes[p].tilt, kPlanes[p].azimuth);

  // Hours skipped below keep this kMissing.
  for (int p = 0; p < 4; ++p) {
    out.hourlyGlobalPlane[p]->assign(kHoursPerYear, kMissing);
    out.hourlyDiffusePlane[p]->assign(kHoursPerYear, kMissing);
    (*out.monthlyGlobalPlane[p])[12] = 0.0f;
  }
  const Daily albedo = computeGroundAlbedo(*in.monthlyTemperature, in.siteLatitude);
  if (out.dailyGroundAlbedo) *out.dailyGroundAlbedo = albedo;

  Real yearSum[4] = {0, 0, 0, 0};
  int yearHours = 0;
  for (int m = 1; m <= 12; ++m) {
    const int n = DaysInMonth(m);
    Real monthSum[4] = {0, 0, 0, 0};
    int count = 0;
    for (int t = MonthStart(m) + 1; t <= MonthStart(m) + n; ++t) {
      const Real i0 = sun.extraterrestrialNormal[t - 1];
      for (int k = 1; k <= 24; ++k) {
        const int i = HourIndex(t, k);
        const Real g = global[i];
        // Written as a negated comparison so that NaN is skipped as well.
        if (!(global[i] > -5.0f)) continue;
        const Real sinH = sun.sinElevation[i];
        const Real cap = directNormalCap(sinH, kt[t - 1], clearGlobal[i], clearDiffuse[i], g);
        Real bn = (g > 0.0 && sinH > 0.0) ? (g - Real(diffuse[i])) / sinH : 0.0;
        // The beam above the cap moves to diffuse, so the hour's global stays the same.
        if (bn > cap) {
          bn = cap;
          diffuse[i] = static_cast<float>(g - cap * sinH);
        }
        bn = static_cast<float>(bn);
        for (int p = 0; p < 4; ++p) {
          const TiltedIrradiance r =
              perezTiltedIrradiance(orient[p], i0, sun.elevation[i], sinH, sun.zenith[i], sun.azimuth[i],
                                    sun.airMass[i], albedo[t - 1], bn, diffuse[i], g);
          const int idx = kPlanes[p].index;
          (*out.hourlyGlobalPlane[idx])[i] = r.global;
          (*out.hourlyDiffusePlane[idx])[i] = r.diffuse;
          // Summed by PlaneIndex, not by computing order, because the loops that write the means
          // use p as PlaneIndex.
          monthSum[idx] += r.global;
        }
        ++count;
        ++yearHours;
      }
    }
    for (int p = 0; p < 4; ++p) {
      yearSum[p] += monthSum[p];
      (*out.monthlyGlobalPlane[p])[m - 1] =
          count > kMinValidHoursPerDay * n ? static_cast<float>(monthSum[p] / count) : kMissing;
    }
  }
  // Mean over the valid hours of the year, including those of months that are themselves marked
  // missing.
  for (int p = 0; p < 4; ++p)
    (*out.monthlyGlobalPlane[p])[12] =
        yearHours < 7885 ? kMissing : static_cast<float>(yearSum[p] / yearHours);
}

}  // namespace klimgen::stages
