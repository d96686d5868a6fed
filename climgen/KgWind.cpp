/*
 * Builds the year's hourly wind speeds month by month. Each month's mean speed gives a Weibull
 * shape and a lag-one autocorrelation, and these set the mean and spread of a random walk whose
 * state carries over from month to month. A first pass sorts the walk's hours, plus a diurnal
 * offset on sunny days, into classes and counts them. A second pass replaces each class by a
 * Weibull quantile, so the walk supplies only the order of the hours and the distribution supplies
 * the speeds.
 */
#include "KgWind.h"

#include <algorithm>
#include <cmath>

namespace klimgen::stages {

namespace {

// Diurnal profile (m/s) of hours 1..24: default, coast of zone 302, zones above 303.
constexpr float kProfile[3][24] = {
    {-0.4f, -0.5f, -0.5f, -0.6f, -0.6f, -0.6f, -0.6f, -0.5f, -0.2f, 0.0f,  0.3f,  0.5f,
     0.6f,  0.7f,  0.8f,  0.8f,  0.7f,  0.6f,  0.3f,  0.0f,  -0.1f, -0.2f, -0.3f, -0.3f},
    {-0.3f, -0.4f, -0.4f, -0.5f, -0.6f, -0.6f, -0.6f, -0.5f, -0.3f, -0.1f, 0.0f,  0.2f,
     0.4f,  0.5f,  0.7f,  0.8f,  0.8f,  0.8f,  0.6f,  0.3f,  0.0f,  -0.1f, -0.2f, -0.3f},
    {-0.7f, -0.7f, -0.8f, -0.9f, -0.9f, -0.9f, -0.9f, -0.7f, -0.4f, 0.1f,  0.5f,  0.8f,
     1.0f,  1.1f,  1.2f,  1.2f,  1.2f,  1.0f,  0.6f,  0.2f,  -0.3f, -0.5f, -0.6f, -0.6f}};

constexpr int kMinClass = -20, kMaxClass = 200;

}  // namespace

Real windWeibullShape(Real v, int siteType, int z, float siteLatitude) {
  // The absolute value makes the latitude bands below apply to both hemispheres.
  const Real lat = std::fabs(siteLatitude);
  // At or below the offset the logarithm has no finite value, so the shape falls back to 1. For
  // siteType 13 and v = 5 the result is 0.243 · ln(2.921) + 1.371 ≈ 1.63.
  auto logShape = [v](Real offset, Real a, Real b) {
    return v <= offset ? 1.0 : a * std::log(v - offset) + b;
  };
  Real k;
  if (siteType == 13) {
    k = logShape(2.079, 0.243, 1.371);
  } else if (siteType == 0 || siteType == 3) {
    if (z >= 301 && z <= 399)
      k = logShape(2.07, 0.353, 1.48);
    else if (z == 401)
      k = (lat > 15.0 && lat < 32.0) ? 0.206 * v + 1.093 : logShape(1.585, 0.289, 1.212);
    else if (z == 402)
      k = (lat > 15.0 && lat < 35.0) ? 0.206 * v + 1.093 : logShape(2.07, 0.353, 1.48);
    else
      k = 1.0;
  } else {
    k = logShape(1.217, 0.366, 1.212);
  }
  return static_cast<float>(std::clamp(k, Real(1), Real(4)));
}

Real windAutoregression(Real v, int z) {
  Real phi = (z < 16 || z == 303) ? 1.0 - 1.0 / (10.285 * v) : 1.0 - 1.0 / (7.1 * v - 9.1);
  // The negated comparison also catches NaN, which becomes 0.99.
  if (!(phi <= 0.99)) phi = 0.99;
  if (!(phi >= 0.75)) phi = 0.75;
  return static_cast<float>(phi);
}

Hourly generateHourlyWind(const WindInputs& in, RandomStream& random) {
  const Monthly& mws = *in.monthlyWindSpeed;
  const Daily& dex = *in.dailyExtraterrestrial;
  const Daily& dg = *in.dailyGlobal;
  Hourly speed(kHoursPerYear, kMissing);
  const int column = in.climateZoneCode > 303 ? 2 : ((in.climateZoneCode == 302 && in.siteType == 3) ? 1 : 0);

  float x = 0.0f;
  bool started = false;
  std::vector<int> classOf(31 * 24);
  for (int m = 1; m <= 12; ++m) {
    const Real v = mws[m - 1];
    if (!(v > 0.0)) continue;  // hours stay −999, x keeps its value
    const int n = DaysInMonth(m), first = MonthStart(m) + 1;
    const float k = static_cast<float>(windWeibullShape(v, in.siteType, in.climateZoneCode, in.siteLatitude));
    const Real f1 = in.weibullScaleFactor(k), f2 = in.weibullScaleFactor(k / 2.0);
    const float c = static_cast<float>(v * f1);
    // With k/2 the factor yields 1/Γ(1 + 2/k), so this is the Weibull standard deviation. The max
    // keeps rounding from passing a negative value to the root.
    const float sigma =
        static_cast<float>(std::sqrt(std::max(1 / f2 - (1 / f1) * (1 / f1), Real(0)) * c * c));
    const float phi = static_cast<float>(windAutoregression(v, in.climateZoneCode));
    // a and q hold the walk's long-run mean at v and its spread at sigma: phi = 0.98 and v = 5
    // give a = 0.1, and 0.1 / 0.02 = 5.
    const float a = static_cast<float>((1.0 - phi) * v);
    const float q = static_cast<float>(std::sqrt(1.0 - Real(phi) * phi) * sigma);
    if (!started) {
      // The first generated month (normally January) starts the process at its mean and the stream afresh.
      started = true;
      x = static_cast<float>(v);
      random.resetSeed();
    }

    int count[kMaxClass - kMinClass + 1] = {};
    int lowest = 10, highest = -10;
    for (int t = first; t < first + n; ++t) {
      const bool sunny = dex[t - 1] > 0.0f && Real(dg[t - 1]) / dex[t - 1] > 0.45 && dg[t - 1] > 100.0f;
      for (int h = 1; h <= 24; ++h) {
        const float o = sunny ? kProfile[column][h - 1] : 0.0f;
        const float g = random.gaussianPolar(0.0f, 1.0f);
        x = static_cast<float>(Real(phi) * x + static_cast<float>(Real(g) * q + a));
        // Classes are 0.2 m/s wide: 5.1 m/s gives 26.5, hence class 26. The offset never enters x,
        // and the clamp keeps the array index in range.
        const Real cls = std::clamp((Real(x) + o) / 0.2 + 1.0, Real(kMinClass), Real(kMaxClass));
        const int b = static_cast<int>(std::trunc(cls));
        classOf[kHoursPerDay * (t - first) + h - 1] = b;
        ++count[b - kMinClass];
        lowest = std::min(lowest, b);
        highest = std::max(highest, b);
      }
    }

    // Each class takes the Weibull quantile of the middle of its share of the month's hours.
    float value[kMaxClass - kMinClass + 1] = {};
    const Real total = 24.0 * n;
    Real running = 0.0;
    for (int b = lowest; b <= highest; ++b) {
      const int cnt = count[b - kMinClass];
      running += cnt;
      // Taking half the class's own count keeps f strictly between 0 and 1 for occupied classes,
      // so the logarithm stays finite: 4 hours in the lowest class of 720 give 2/720.
      const Real f = (running - cnt / 2.0) / total;
      value[b - kMinClass] = static_cast<float>(c * std::pow(-std::log(1.0 - f), 1.0 / k));
    }
    for (int t = first; t < first + n; ++t)
      for (int h = 1; h <= 24; ++h) {
        const float vb = value[classOf[kHoursPerDay * (t - first) + h - 1] - kMinClass];
        const float rounded = static_cast<float>(roundHalfEven(vb / 0.1) * 0.1);
        speed[HourIndex(t, h)] = rounded < 0.0f ? 0.0f : rounded;
      }
  }
  return speed;
}

}  // namespace klimgen::stages
