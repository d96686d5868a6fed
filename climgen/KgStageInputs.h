// Shared vocabulary of the later generator stages (diffuse split and planes, temperature, humidity and
// long-wave, wind): year layout, the solar position of every hour and the random stream they draw from.
// The stages are written as functions on explicit arrays so that they can be run and tested on their own;
// the pipeline hands them its state.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "klimgen_state.h"

namespace klimgen::stages {

constexpr int kDays = 365;
constexpr int kHours = 8760;
constexpr float kMissing = -999.0f;

// The series of the computation state: element m - 1 holds month m (1..12) and element 12 the year;
// element t - 1 day t (kDays values); hourIndex(t, k) hour k of day t (kHours values).
// Arithmetic type of the build (80-bit extended in the 32-bit build).
using Real = klimgen::Real;
using Monthly = klimgen::Monthly;
using Monthly12 = klimgen::MonthlyOnly;
using Daily = klimgen::Daily;
using Hourly = klimgen::Hourly;
using DailyInt = std::vector<int>;

// Index of hour k (1..24) of day t (1..365) in an hourly series.
constexpr int hourIndex(int t, int k) {
  return 24 * (t - 1) + (k - 1);
}

// First day of month m (1..12) minus one, i.e. day j of month m is day monthStart(m) + j of the year.
constexpr int monthStart(int m) {
  constexpr int cum[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
  return cum[m - 1];
}
constexpr int monthDays(int m) {
  constexpr int n[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return n[m - 1];
}

// The sun's position for every hour of the year and the day's extraterrestrial normal irradiance, as the
// solar geometry computes them for the site (every value stored as a 32-bit float).
struct SolarYear {
  std::vector<float> extraterrestrialNormal;  // kDays, W/m²
  std::vector<float> elevation;               // kHours, radians
  std::vector<float> sinElevation;            // kHours
  std::vector<float> zenith;                  // kHours, radians
  std::vector<float> azimuth;                 // kHours, radians from south, negative towards east
  std::vector<float> airMass;                 // kHours, pressure-corrected relative air mass

  void resize() {
    extraterrestrialNormal.assign(kDays, 0.0f);
    for (auto* v : {&elevation, &sinElevation, &zenith, &azimuth, &airMass}) v->assign(kHours, 0.0f);
  }
};

// The library's uniform random stream (one seed for the whole call) as the stages see it.
class RandomStream {
 public:
  virtual ~RandomStream() = default;
  virtual void resetSeed() = 0;                               // seed := 0
  virtual Real nextUniform() = 0;                             // next value in [0, 1)
  virtual float gaussianPolar(float mean, float stdDev) = 0;  // normal deviate, polar method
};

// Rounds to the nearest whole number, halves to even (the default rounding mode).
inline Real roundHalfEven(Real v) {
  return std::nearbyint(v);
}

}  // namespace klimgen::stages
