/*
 * Turns climate values, material data and window dimensions into derived quantities, using free
 * functions that work from their arguments and constant tables. Vapour pressures, dew point and
 * humidity estimates rest on one exponential formula, whose coefficients depend on the chosen set
 * and on the sign of the temperature. The dynamic values start from a 2x2 complex matrix per layer
 * or resistance; these are multiplied in layer order with CplxMatrixMul, and
 * DynamicThermalCharacteristics turns the product into amplitudes and hours. Several routines
 * answer a zero divisor with 0 instead of infinity, so a 0 result can mean that no value exists.
 */
#include "uMathematique.h"

#include <cmath>
#include <numbers>

namespace {

constexpr long double Pi = std::numbers::pi_v<long double>;
constexpr long double TwoPi = 2 * Pi;
constexpr long double FullTurn = 360.0L;  // degrees
constexpr long double OctantWidth = 45.0L;
constexpr long double VerticalSlope = 90.0L;
constexpr long double MetresPerKm = 1000.0L;
constexpr long double PercentPerUnit = 100.0L;
constexpr long double JoulesPerKilojoule = 1000.0L;

// Indoor humidity estimate: the indoor temperature weight, the saturation share and the mixing factor.
constexpr long double IndoorTemperatureWeight = 0.75L;
constexpr long double IndoorSaturationShare = 0.8L;
constexpr long double IndoorMixing = 0.8L;

// The constants of p = p0 * exp(a * theta / (b + theta)): a has no unit, b is in degrees Celsius.
struct MagnusCoefficients {
  long double a;
  long double b;
};
// [set][over water, over ice]
constexpr MagnusCoefficients IsoWater{17.269L, 237.3L};
constexpr MagnusCoefficients IsoIce{21.875L, 265.5L};
constexpr MagnusCoefficients OldWater{17.27L, 237.3L};
constexpr MagnusCoefficients OldIce{22.5L, 273.0L};

// Returns a reference to one of the constants above, which live as long as the program, so callers
// may hold it without a copy.
const MagnusCoefficients& Coefficients(bool iso13788, bool overIce) {
  if (iso13788) return overIce ? IsoIce : IsoWater;
  return overIce ? OldIce : OldWater;
}

// Default outdoor relative humidity by altitude: threshold (km), then RH% = intercept + slope * km for the
// lower line (up to and including the threshold) and the upper line (above it).
struct AltitudeHumidityRow {
  long double thresholdKm;
  long double lowIntercept, lowSlope;
  long double highIntercept, highSlope;
};
// Indexed directly by the month number, hence 13 rows: inserting or reordering one shifts the
// months. In row 0 both lines are equal, so its threshold has no effect.
constexpr std::array<AltitudeHumidityRow, 13> AltitudeHumidity{{
    {10.0L, 79.87L, 0.295L, 79.87L, 0.295L},
    {2.3L, 84.5L, -9.5L, 62.0L, 0.0L},
    {2.4L, 79.6L, -4.9L, 68.0L, 0.0L},
    {2.5L, 72.0L, 0.0L, 74.0L, 0.0L},
    {2.6L, 67.7L, 4.5L, 88.9L, -3.7L},
    {2.8L, 68.1L, 4.7L, 87.1L, -2.2L},
    {2.9L, 68.4L, 4.8L, 82.0L, 0.0L},
    {2.6L, 67.2L, 3.5L, 76.0L, 0.0L},
    {2.5L, 69.5L, 2.6L, 86.5L, -4.1L},
    {2.2L, 76.0L, 0.0L, 86.7L, -5.1L},
    {2.5L, 83.2L, -6.0L, 68.0L, 0.0L},
    {2.4L, 85.8L, -8.9L, 64.0L, 0.0L},
    {2.4L, 86.8L, -11.0L, 60.0L, 0.0L},
}};

// Round half to even, whatever the floating-point rounding mode.
long double RoundHalfEven(long double x) {
  // floor keeps diff in [0, 1) for negative x too. At exactly one half the even neighbour wins:
  // 2.5 gives 2, 3.5 gives 4. A NaN fails both comparisons and comes out as NaN, which
  // OrientationOctant relies on.
  const long double lower = std::floor(x);
  const long double diff = x - lower;
  if (diff < 0.5L) return lower;
  if (diff > 0.5L) return lower + 1;
  return std::fmod(lower, 2.0L) == 0 ? lower : lower + 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

long double LinearInterpolate(long double x, long double x1, long double x2, long double y1, long double y2) {
  // Avoids a division by zero. Otherwise x is not limited to the range x1..x2: a value outside it
  // is extrapolated along the same line.
  if (x1 == x2) return (y1 + y2) / 2;
  return y1 + (x - x1) / (x2 - x1) * (y2 - y1);
}

int OrientationOctant(long double azimuth) {
  // fmod keeps the sign of its argument, so a negative remainder needs one more turn: -90 becomes
  // 270, sector 6.
  long double a = std::fmod(azimuth, FullTurn);
  if (a < 0) a += FullTurn;
  // Borders between sectors go to the even one: 22.5 / 45 = 0.5 rounds to 0 (north) and 67.5 / 45
  // = 1.5 rounds to 2 (east). The odd sectors therefore own neither of their borders.
  const long double k = RoundHalfEven(a / OctantWidth);
  if (!(k > 0)) return 8;  // also a NaN azimuth
  if (k >= 9) return 1;
  return int(k);
}

long double RadiationOnPlane(long double orientation, long double slope, long double GH, long double GW,
                             long double GS, long double GN, long double GE) {
  // The means below need facade values that are not negative, since a negative product has no real
  // root. One facade at 0 makes the mean 0.
  long double vertical = 0;
  switch (OrientationOctant(orientation)) {
    case 1:
      vertical = std::sqrt(GE * GN);
      break;
    case 2:
      vertical = GE;
      break;
    case 3:
      vertical = std::sqrt(GE * GS);
      break;
    case 4:
      vertical = GS;
      break;
    case 5:
      vertical = std::sqrt(GS * GW);
      break;
    case 6:
      vertical = GW;
      break;
    case 7:
      vertical = std::sqrt(GN * GW);
      break;
    default:
      vertical = GN;
      break;
  }
  // The slope is not clamped: with GH = 100 and vertical = 40, slope 30 gives 80, while slope 120
  // extrapolates to 20.
  return LinearInterpolate(slope, 0, VerticalSlope, GH, vertical);
}

// ---------------------------------------------------------------------------------------------------------

long double SaturationVapourPressure(bool iso13788, long double theta) {
  // At 20 degrees with the first set the exponent is 17.269 * 20 / 257.3 = 1.342, which gives
  // about 2337 Pa.
  const MagnusCoefficients& c = Coefficients(iso13788, theta < 0);
  return SaturationPressureAtZero * std::exp(c.a * theta / (c.b + theta));
}

long double SaturationVapourPressureDefault(long double theta) {
  return SaturationVapourPressure(true, theta);
}

double SaturationVapourPressureFast(double theta) {
  // Must keep the formula and coefficients of SaturationVapourPressure, or loops using this
  // variant would disagree with the other results.
  const MagnusCoefficients& c = Coefficients(true, theta < 0);
  return double(SaturationPressureAtZero) * std::exp(double(c.a) * theta / (double(c.b) + theta));
}

long double DewPointTemperature(bool iso13788, long double p) {
  // Written as a negated comparison so that NaN also leaves here, before the logarithm.
  if (!(p > 0)) return NoDewPoint;
  const long double y = std::log(p / SaturationPressureAtZero);
  // y is negative exactly when p is below the pressure at 0 degrees, so this picks the same
  // coefficients as the forward formula. Solving y = a * theta / (b + theta) for theta gives the
  // return value.
  const MagnusCoefficients& c = Coefficients(iso13788, y < 0);
  return c.b * y / (c.a - y);
}

long double IndoorVapourPressure(bool iso13788, long double thetaE, long double thetaI, long double pe) {
  // The estimate is taken three quarters of the way from outdoors to indoors: 0 outside and 20
  // inside give the saturation pressure at 15 degrees.
  const long double psat =
      SaturationVapourPressure(iso13788, thetaE + IndoorTemperatureWeight * (thetaI - thetaE));
  // Multiplied out, this is 0.2 * pe + 0.64 * psat.
  return pe + (IndoorSaturationShare * psat - pe) * IndoorMixing;
}

long double IndoorRelativeHumidity(bool iso13788, long double thetaE, long double thetaI, long double phiE) {
  // phiE is a fraction but the result is a percentage, so the output cannot be fed back as phiE
  // without dividing by 100.
  const long double pe = phiE * SaturationVapourPressure(iso13788, thetaE);
  return PercentPerUnit * IndoorVapourPressure(iso13788, thetaE, thetaI, pe) /
         SaturationVapourPressure(iso13788, thetaI);
}

long double RelHumidityFromVapourDensity(bool iso13788, long double theta, long double rhoV) {
  const long double psat = SaturationVapourPressure(iso13788, theta);
  if (psat == 0) return 0;
  // Ideal gas law: density times gas constant times absolute temperature is the partial pressure.
  // VapourDensityFromRelHumidity solves the same relation for the density.
  return rhoV * WaterVapourGasConstant * (theta + ZeroCelsiusInKelvin) / psat;
}

long double VapourDensityFromRelHumidity(bool iso13788, long double theta, long double phi) {
  return phi * SaturationVapourPressure(iso13788, theta) / WaterVapourGasConstant /
         (theta + ZeroCelsiusInKelvin);
}

long double OutdoorHumidityByAltitude(int m, long double /*theta*/, long double altitude) {
  if (m < 0 || m >= int(AltitudeHumidity.size())) return 0;
  const AltitudeHumidityRow& row = AltitudeHumidity[size_t(m)];
  // For m = 1 at 500 m: 84.5 - 9.5 * 0.5 = 79.75 percent, returned as 0.7975.
  const long double km = altitude / MetresPerKm;
  const long double percent =
      km <= row.thresholdKm ? row.lowIntercept + row.lowSlope * km : row.highIntercept + row.highSlope * km;
  return percent / PercentPerUnit;
}

// ---------------------------------------------------------------------------------------------------------

long double CplxAbs(const TCplxNumber& z) {
  return std::sqrt(z.ireal * z.ireal + z.iimag * z.iimag);
}

TCplxNumber CplxInverse(const TCplxNumber& z) {
  const long double d = z.ireal * z.ireal + z.iimag * z.iimag;
  if (d == 0) return {};
  return {z.ireal / d, -z.iimag / d};
}

TCplxNumber CplxAdd(const TCplxNumber& a, const TCplxNumber& b) {
  return {a.ireal + b.ireal, a.iimag + b.iimag};
}

TCplxNumber CplxMul(const TCplxNumber& a, const TCplxNumber& b) {
  return {a.ireal * b.ireal - a.iimag * b.iimag, a.ireal * b.iimag + a.iimag * b.ireal};
}

TCplxNumber CplxSubOne(const TCplxNumber& z) {
  return {z.ireal - 1, z.iimag};
}

TCplxNumber CplxDiv(const TCplxNumber& a, const TCplxNumber& b) {
  const long double d = b.ireal * b.ireal + b.iimag * b.iimag;
  if (d == 0) return {};
  return {(a.ireal * b.ireal + a.iimag * b.iimag) / d, (a.iimag * b.ireal - a.ireal * b.iimag) / d};
}

TCplxNumberArray CplxMatrixMul(const TCplxNumberArray& A, const TCplxNumberArray& B) {
  // Written out: the products of a section's layers are the inner loop of the dynamic values.
  TCplxNumberArray R;
  // R is separate from A and B, so both operands stay intact while they are read. The product
  // depends on the order of its factors, so layers must be multiplied in sequence.
  for (int i = 0; i < 2; ++i) {
    const long double ar = A[i][0].ireal, ai = A[i][0].iimag, br = A[i][1].ireal, bi = A[i][1].iimag;
    for (int j = 0; j < 2; ++j) {
      const TCplxNumber& c = B[0][j];
      const TCplxNumber& d = B[1][j];
      R[i][j] = {ar * c.ireal - ai * c.iimag + br * d.ireal - bi * d.iimag,
                 ar * c.iimag + ai * c.ireal + br * d.iimag + bi * d.ireal};
    }
  }
  return R;
}

long double CplxArgPositive(const TCplxNumber& z) {
  if (z.ireal == 0 && z.iimag == 0) return 0;
  const long double a = std::atan2(z.iimag, z.ireal);  // (-pi, pi]
  // The strict comparison sends an angle of 0 to a full turn; -i, at -pi/2, becomes 3 pi/2.
  return a > 0 ? a : a + TwoPi;
}

long double CplxArgNegative(const TCplxNumber& z) {
  if (z.ireal == 0 && z.iimag == 0) return 0;
  const long double a = std::atan2(z.iimag, z.ireal);  // (-pi, pi]
  // The mirror case: 0 stays 0, and i, at pi/2, becomes -3 pi/2.
  return a > 0 ? a - TwoPi : a;
}

TCplxNumberArray CplxIdentityMatrix() {
  TCplxNumberArray I;
  I[0][0] = {1, 0};
  I[1][1] = {1, 0};
  return I;
}

TCplxNumberArray ResistanceTransferMatrix(long double R) {
  TCplxNumberArray Z = CplxIdentityMatrix();
  Z[0][1] = {-R, 0};
  return Z;
}

TCplxNumberArray LayerTransferMatrix(long double d, long double lambda, long double delta) {
  TCplxNumberArray Z;
  if (!(delta > 0)) return Z;
  const long double xi = d / delta;
  // sinh and cosh from one exponential (expm1 keeps sinh exact for thin layers). The functions are taken in
  // double precision, ample for material data of a few digits and several times faster than extended.
  const long double em1 = std::expm1(double(xi));
  // With em1 = e^xi - 1, the quotient em1 / (em1 + 1) is 1 - e^-xi, so the sum is e^xi - e^-xi,
  // twice the sinh. Adding e^-xi to sinh then gives cosh. A thickness of 0 yields sinh 0 and cosh
  // 1, hence the identity matrix.
  const long double sh = (em1 + em1 / (em1 + 1)) / 2;
  const long double ch = sh + 1 / (em1 + 1);
  const long double s = std::sin(double(xi)), c = std::cos(double(xi));
  Z[0][0] = {ch * c, sh * s};
  Z[1][1] = Z[0][0];
  if (lambda != 0) {
    const long double f12 = -delta / (2 * lambda);
    Z[0][1] = {f12 * (sh * c + ch * s), f12 * (ch * s - sh * c)};
    const long double f21 = -lambda / delta;
    Z[1][0] = {f21 * (sh * c - ch * s), f21 * (sh * c + ch * s)};
  }
  return Z;
}

// ---------------------------------------------------------------------------------------------------------

long double PhaseToHours(long double phase) {
  // A quarter turn, pi/2, is 6 hours.
  return phase * DynamicPeriod / TwoPi / SecondsPerHour;
}

long double PeriodicTransmittanceTimeShift(const TCplxNumber& Y) {
  // Y = -i has the argument -pi/2 and so a shift of 6 hours.
  return -PhaseToHours(CplxArgNegative(Y));
}

long double DynamicThermalCharacteristics(const TCplxNumberArray& Z, long double U,
                                          TDynamicCharacteristics& out) {
  // Clears results of an earlier call, because kappa1 and kappa2 are assigned conditionally below.
  out = {};
  const TCplxNumber& z11 = Z[0][0];
  const TCplxNumber& z12 = Z[0][1];
  const TCplxNumber& z21 = Z[1][0];
  const TCplxNumber& z22 = Z[1][1];
  out.absZ11 = CplxAbs(z11);
  out.absZ12 = CplxAbs(z12);
  out.absZ21 = CplxAbs(z21);
  out.absZ22 = CplxAbs(z22);
  out.phaseZ11 = PhaseToHours(CplxArgPositive(z11));
  out.phaseZ12 = PhaseToHours(CplxArgPositive(z12));
  out.phaseZ21 = PhaseToHours(CplxArgPositive(z21));
  out.phaseZ22 = PhaseToHours(CplxArgPositive(z22));

  const long double periodFactor = DynamicPeriod / TwoPi / JoulesPerKilojoule;
  const TCplxNumber q1 = CplxDiv(CplxSubOne(z11), z12);
  // A pure resistance has Z11 = 1, so q1 is 0 and both capacities stay 0: nothing stores heat. Z12
  // = 0 ends the same way through CplxDiv.
  if (q1.iimag != 0) {
    out.kappa1 = periodFactor * CplxAbs(q1);
    out.kappa2 = periodFactor * CplxAbs(CplxDiv(CplxSubOne(z22), z12));
  }

  const TCplxNumber invZ12 = CplxInverse(z12);
  const long double periodicU = CplxAbs(invZ12);
  out.decrementFactor = U == 0 ? 0 : periodicU / U;
  out.phaseZ12Negative = PhaseToHours(CplxArgNegative(z12));

  const TCplxNumber r11 = CplxDiv(z11, z12);
  const TCplxNumber r22 = CplxDiv(z22, z12);
  out.admittanceInt = CplxAbs(r11);
  out.admittanceExt = CplxAbs(r22);
  // For a pure resistance -Z11/Z12 is the positive real number 1/R, whose phase in (0, 2 pi] is a
  // full turn: the shift reads 24 hours, not 0. transmittancePhase24 follows the same convention,
  // while transmittanceShift gives 0 there.
  out.admittanceIntShift = PhaseToHours(CplxArgPositive({-r11.ireal, -r11.iimag}));
  out.admittanceExtShift = PhaseToHours(CplxArgPositive({-r22.ireal, -r22.iimag}));

  const TCplxNumber Y{-invZ12.ireal, -invZ12.iimag};
  out.transmittanceShift = PeriodicTransmittanceTimeShift(Y);
  out.transmittancePhase24 = PhaseToHours(CplxArgPositive(Y));
  out.invZ12Real = invZ12.ireal;
  out.invZ12Imag = invZ12.iimag;
  return periodicU;
}

// ---------------------------------------------------------------------------------------------------------

TWindowFrameFraction CalcWindowFrameFraction(long double N1, long double N2, long double C1, long double D1,
                                             long double B1, long double B2, long double B3, long double B4,
                                             long double A1, long double A2, long double A3) {
  TWindowFrameFraction r;
  // The glazed width and height left after the side or top and bottom frames and the dividers are
  // taken off.
  const long double clearWidth = C1 - A1 - N1 * A2 - A3;
  const long double clearHeight = D1 - B2 - N2 * B3 - B4;
  r.area = C1 * (D1 + B1);
  if (r.area != 0)
    r.frameFraction =
        (A1 * D1 + A3 * D1 + B1 * C1 + N1 * A2 * (D1 + B1) + clearWidth * (B2 + N2 * B3 + B4)) / r.area;
  // N1 vertical dividers make N1 + 1 columns with two upright edges each, and likewise for rows.
  // N1 = 1 and N2 = 0 give 4 clear heights plus 2 clear widths.
  r.edgeLength = clearHeight * (2 * N1 + 2) + clearWidth * (2 * N2 + 2);
  return r;
}
