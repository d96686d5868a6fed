// Direct normal irradiance of one hour: the DISC model with the dynamic correction of the DIRINT model
// (Perez et al. 1992), a coefficient looked up by clearness, zenith, stability and precipitable water.
#include <cmath>

#include "klimgen_stages.h"

namespace klimgen {
namespace {

constexpr double kNotAvailable = -999;

// First bin whose limit exceeds the value, else the last bin.
int BinOf(double value, const double* limits, int count) {
  for (int i = 0; i < count; ++i)
    if (limits[i] > value) return i + 1;
  return count + 1;
}

constexpr double kClearnessLimits[5] = {0.24, 0.4, 0.56, 0.7, 0.8};
constexpr double kZenithLimits[5] = {25, 40, 55, 70, 80};
constexpr double kStabilityLimits[5] = {0.015, 0.035, 0.07, 0.15, 0.3};
constexpr double kWaterLimits[3] = {1, 2, 3};
constexpr double kZenithCentres[7] = {0, 19, 32.5, 47.5, 62.5, 75, 82.5};  // 1-based
constexpr double kWaterCentres[5] = {0, 0.75, 1.5, 2.5, 3.5};              // 1-based

struct Slot {
  double ktPrime = kNotAvailable;
  double zenithDeg = 0;
  double kt = 0;
  double airMass = 0;
};

Slot EvaluateSlot(double I0, double zenith, double global, double pc) {
  Slot slot;
  const double cz = std::cos(zenith);
  if (cz < 0) return slot;
  slot.zenithDeg = 57.2957795 * zenith;
  slot.kt = global / (I0 * std::fmax(cz, 0.065));
  slot.airMass = 1 / (cz + 0.15 * std::pow(93.9 - slot.zenithDeg, -1.253));
  if (slot.airMass > 15.25) slot.airMass = 15.25;
  slot.ktPrime = slot.kt / (1.031 * std::exp(-1.4 / (9.4 / (slot.airMass * pc) + 0.9)) + 0.1);
  return slot;
}

bool Available(const Slot& slot) {
  return slot.ktPrime >= -990;
}

}  // namespace

float DirintDirectNormal(const State& s, float I0, float Td, float Znext, float Zcur, float Zprev,
                         float Gnext, float Gcur, float Gprev) {
  const double pc = std::exp(-0.1184 * double(s.SiteAltitude) / 1000);

  Slot prev, next;
  if (Gprev >= -990 && Zprev >= -990) prev = EvaluateSlot(I0, Zprev, Gprev, pc);
  const Slot cur = EvaluateSlot(I0, Zcur, Gcur, pc);
  if (Gnext >= -990 && Znext >= -990) next = EvaluateSlot(I0, Znext, Gnext, pc);
  // The current hour is always above the horizon when the split calls this; below it there is no beam.
  if (!Available(cur)) return 0;

  // DISC for the current hour (air mass without the pressure factor).
  const double k = cur.kt;
  const double m = cur.airMass;
  double a, b, c;
  if (k <= 0.6) {
    a = 0.512 - 1.56 * k + 2.286 * k * k - 2.22 * k * k * k;
    b = 0.37 + 0.962 * k;
    c = -0.28 + 0.932 * k - 2.048 * k * k;
  } else {
    a = -5.743 + 21.77 * k - 27.49 * k * k + 11.56 * k * k * k;
    b = 41.4 - 118.5 * k + 66.05 * k * k + 31.9 * k * k * k;
    c = -47.01 + 184.2 * k - 222 * k * k + 73.81 * k * k * k;
  }
  const double knc = 0.866 - 0.122 * m + 0.0121 * m * m - 0.000653 * m * m * m + 0.000014 * m * m * m * m;
  if (c * m > 500) return 0;
  const double kn = knc - (a + b * std::exp(c * m));
  if (kn < 0) return 0;

  // Stability of the clearness index over the neighbouring hours.
  int stabilityBin = 7;
  if (Available(prev) || Available(next)) {
    double dkt = kNotAvailable;
    if (!Available(prev) || prev.zenithDeg >= 85) {
      if (Available(next)) dkt = std::fabs(next.ktPrime - cur.ktPrime);
    } else if (!Available(next) || next.zenithDeg >= 85) {
      dkt = std::fabs(cur.ktPrime - prev.ktPrime);
    } else {
      dkt = (std::fabs(next.ktPrime - cur.ktPrime) + std::fabs(cur.ktPrime - prev.ktPrime)) / 2;
    }
    // A neighbour low in the sky with no other neighbour leaves the stability unknown.
    if (dkt != kNotAvailable) stabilityBin = BinOf(dkt, kStabilityLimits, 5);
  }

  const int clearnessBin = BinOf(cur.ktPrime, kClearnessLimits, 5);
  int zenithBin = BinOf(cur.zenithDeg, kZenithLimits, 5);

  int waterBin = 5;
  double water = 0;
  if (Td >= -990) {
    water = std::exp(0.07 * double(Td) - 0.075);
    waterBin = BinOf(water, kWaterLimits, 3);
  }

  const DirintCoefficients& cm = s.planes.DirintTable;
  double coefficient;
  if (clearnessBin <= 4) {
    coefficient = cm.at(clearnessBin, zenithBin, stabilityBin, waterBin);
  } else {
    const double kp = cur.ktPrime;
    double f = 0;
    if (kp >= 0.75) f = std::fmin((kp - 0.75) / 0.07, 1.0);
    auto V = [&](int z, int w) {
      return f * cm.at(6, z, stabilityBin, w) + (1 - f) * cm.at(5, z, stabilityBin, w);
    };
    const double d2 = cur.zenithDeg;
    double wz;
    if (d2 < kZenithCentres[zenithBin]) {
      if (zenithBin > 1) {
        wz = (kZenithCentres[zenithBin] - d2) / (kZenithCentres[zenithBin] - kZenithCentres[zenithBin - 1]);
        zenithBin -= 1;
      } else {
        wz = 1;
      }
    } else {
      wz = zenithBin < 6 ? (kZenithCentres[zenithBin + 1] - d2) /
                               (kZenithCentres[zenithBin + 1] - kZenithCentres[zenithBin])
                         : 1;
    }
    double ww = 1;
    if (waterBin <= 4) {
      if (water < kWaterCentres[waterBin]) {
        if (waterBin > 1) {
          ww = (kWaterCentres[waterBin] - water) / (kWaterCentres[waterBin] - kWaterCentres[waterBin - 1]);
          waterBin -= 1;
        }
      } else if (waterBin < 4) {
        ww = (kWaterCentres[waterBin + 1] - water) / (kWaterCentres[waterBin + 1] - kWaterCentres[waterBin]);
      }
    }
    const int zu = zenithBin + 1 < 6 ? zenithBin + 1 : 6;
    const int wu = waterBin + 1 < 5 ? waterBin + 1 : 5;
    const double x = wz * V(zenithBin, waterBin) + (1 - wz) * V(zu, waterBin);
    const double y = wz * V(zenithBin, wu) + (1 - wz) * V(zu, wu);
    coefficient = ww * x + (1 - ww) * y;
  }
  return static_cast<float>(double(I0) * kn * coefficient);
}

}  // namespace klimgen
