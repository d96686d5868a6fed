// Clear-sky irradiance, daily and hourly global irradiation, and the shared random generator.
#include <cmath>

#include "klimgen_files.h"
#include "klimgen_stages.h"

namespace klimgen {

Real NextUniform(State& s) {
  s.Seed = s.Seed * 134775813u + 1u;  // modulo 2^32
  return Real(s.Seed) / Real(4294967296.0);
}

Real TukeyNormal(Real u) {
  const Real v = static_cast<float>(u);
  const Real a = v > 0 ? std::pow(v, Real(0.135)) : Real(0);
  const Real b = (1 - v) > 0 ? std::pow(1 - v, Real(0.135)) : Real(0);
  return (a - b) / Real(0.1975);
}

float GaussianPolar(State& s, float mean, float stddev) {
  float a = 0;
  float sum = 0;
  do {
    a = static_cast<float>(2 * NextUniform(s) - 1);
    const Real b = 2 * NextUniform(s) - 1;
    sum = static_cast<float>(b * b + Real(a) * a);
    // A sum of exactly 0 would divide by zero; draw again as for a sum outside the circle.
  } while (!(sum < 1) || sum == 0);
  return static_cast<float>(Real(a) * std::sqrt(-2 * std::log(Real(sum)) / sum) * stddev + mean);
}

// Not built yet: each stage stops the call with the failure status of its group.
void ComputeClearSkyIrradiance(State& s) {
  s.ErrorFlag = true;
}
void CapMonthlyGlobalAtClearSky(State& s) {
  s.ErrorFlag = true;
}
void GenerateDailyGlobal(State& s) {
  s.ErrorFlag = true;
}
void ShapeHourlyGlobalProfile(State& s) {
  s.ErrorFlag = true;
}
void GenerateHourlyGlobal(State& s) {
  s.ErrorFlag = true;
}

}  // namespace klimgen
