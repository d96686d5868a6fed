// Shared vocabulary of the later generator stages (diffuse split and planes, temperature, humidity and
// long-wave, wind): the solar position of every hour and the random stream they draw from.
// The stages are written as functions on explicit arrays so that they can be run and tested on their own;
// the pipeline hands them its state.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "klimgen_state.h"

namespace klimgen::stages {

// The calendar and the missing-value mark of the library, and the series of the computation state (layout
// in klimgen_state.h).
using klimgen::Cum;
using klimgen::DaysInMonth;
using klimgen::HourIndex;
using klimgen::kDaysPerYear;
using klimgen::kHoursPerDay;
using klimgen::kHoursPerYear;
using klimgen::kMissing;
using klimgen::kMonthsPerYear;
using klimgen::MonthOfDay;
using klimgen::MonthStart;
// Arithmetic type of the build (80-bit extended in the 32-bit build).
using Real = klimgen::Real;
using Monthly = klimgen::Monthly;
using Monthly12 = klimgen::MonthlyOnly;
using Daily = klimgen::Daily;
using Hourly = klimgen::Hourly;
using DailyInt = std::vector<int>;

// A monthly mean of an hourly series needs more than this many valid hours per day of the month on average.
constexpr int kMinValidHoursPerDay = 18;

// The sun's position for every hour of the year and the day's extraterrestrial normal irradiance, as the
// solar geometry computes them for the site (every value stored as a 32-bit float).
struct SolarYear {
  std::vector<float> extraterrestrialNormal;  // kDaysPerYear, W/m²
  std::vector<float> elevation;               // kHoursPerYear, radians
  std::vector<float> sinElevation;            // kHoursPerYear
  std::vector<float> zenith;                  // kHoursPerYear, radians
  std::vector<float> azimuth;                 // kHoursPerYear, radians from south, negative towards east
  std::vector<float> airMass;                 // kHoursPerYear, pressure-corrected relative air mass

  void resize() {
    extraterrestrialNormal.assign(kDaysPerYear, 0.0f);
    for (auto* v : {&elevation, &sinElevation, &zenith, &azimuth, &airMass}) v->assign(kHoursPerYear, 0.0f);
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
