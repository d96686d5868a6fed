#pragma once

// Numerical routines of the building-physics calculations: linear interpolation, irradiation of a tilted
// plane, saturation vapour pressure and dew point, indoor humidity estimates, the default outdoor relative
// humidity by altitude, complex numbers and 2x2 complex heat-transfer matrices, the dynamic thermal
// characteristics of a component after EN ISO 13786, and the frame fraction of a window.
//
// Reals are long double (80-bit extended); temperatures in degrees Celsius, vapour pressures in Pa.
// No routine keeps state.

#include <array>
#include <complex>
#include <vector>

// ---------------------------------------------------------------------------------------------------------
// Interpolation and irradiation

// y1 + (x - x1) / (x2 - x1) * (y2 - y1); the mean of y1 and y2 when x1 equals x2.
long double LinearInterpolate(long double x, long double x1, long double x2, long double y1, long double y2);

// The sector 1..8 of an azimuth in degrees (0 north, 90 east, 180 south, 270 west): sector 8 around north,
// 2 around east, 4 around south, 6 around west, the odd sectors between them. Any azimuth, negative ones and
// those beyond a full turn included, is first brought into [0, 360).
int OrientationOctant(long double azimuth);

// The irradiation of a plane of the given orientation (azimuth, degrees) and slope (degrees from
// horizontal) from the horizontal value GH and the four vertical values west, south, north and east: the
// vertical value of the orientation's sector (the geometric mean of the two neighbouring facades for the
// sectors between them), interpolated linearly from GH at slope 0 to the vertical value at slope 90.
long double RadiationOnPlane(long double orientation, long double slope, long double GH, long double GW,
                             long double GS, long double GN, long double GE);

// ---------------------------------------------------------------------------------------------------------
// Water vapour. The flag chooses the coefficient set: set (true) is the formulation of EN ISO 13788
// (17.269 / 237.3 over water, 21.875 / 265.5 over ice); clear (false) the older set (17.27 / 237.3 and
// 22.5 / 273). Below 0 degrees the pressure is taken over ice.

constexpr long double SaturationPressureAtZero = 610.5L;  // Pa
constexpr long double WaterVapourGasConstant = 461.64L;   // J/(kg K)
constexpr long double ZeroCelsiusInKelvin = 273.15L;
// The dew point returned for a vapour pressure that has none (0, negative or not a number).
constexpr long double NoDewPoint = -1000000.0L;

long double SaturationVapourPressure(bool iso13788, long double theta);
// Always the EN ISO 13788 set.
long double SaturationVapourPressureDefault(long double theta);
// SaturationVapourPressureDefault in double precision, for loops over many points (the monthly condensation
// check of every sublayer boundary).
double SaturationVapourPressureFast(double theta);
// The temperature whose saturation pressure is p (the inverse of SaturationVapourPressure); NoDewPoint
// for p <= 0 or not a number.
long double DewPointTemperature(bool iso13788, long double p);
// The indoor vapour pressure estimated from the outdoor temperature and vapour pressure and the indoor
// temperature: pe + (0.8 psat(thetaE + 0.75 (thetaI - thetaE)) - pe) * 0.8.
long double IndoorVapourPressure(bool iso13788, long double thetaE, long double thetaI, long double pe);
// The indoor relative humidity in percent from the outdoor relative humidity phiE (a fraction 0..1).
long double IndoorRelativeHumidity(bool iso13788, long double thetaE, long double thetaI, long double phiE);
// The relative humidity (a fraction) of air at theta holding rhoV kg/m3 of vapour; 0 when psat is 0.
long double RelHumidityFromVapourDensity(bool iso13788, long double theta, long double rhoV);
// The vapour density in kg/m3 of air at theta with relative humidity phi (a fraction).
long double VapourDensityFromRelHumidity(bool iso13788, long double theta, long double phi);
// The default outdoor relative humidity (a fraction) of month m (1..12; 0 the year) at an altitude in
// metres; 0 for m outside 0..12. The temperature is not used.
long double OutdoorHumidityByAltitude(int m, long double theta, long double altitude);

// ---------------------------------------------------------------------------------------------------------
// Complex numbers and 2x2 complex matrices

struct TCplxNumber {
  long double ireal = 0;
  long double iimag = 0;

  friend bool operator==(const TCplxNumber&, const TCplxNumber&) = default;
};

inline std::complex<long double> ToComplex(const TCplxNumber& z) {
  return {z.ireal, z.iimag};
}
inline TCplxNumber FromComplex(const std::complex<long double>& z) {
  return {z.real(), z.imag()};
}

// A heat-transfer matrix indexed [row][column]: [0][0] Z11, [0][1] Z12, [1][0] Z21, [1][1] Z22.
using TCplxNumberArray = std::array<std::array<TCplxNumber, 2>, 2>;
// One matrix per section of a construction.
using TCplxNumberArrays = std::vector<TCplxNumberArray>;

long double CplxAbs(const TCplxNumber& z);
// 1/z; 0 when z is 0.
TCplxNumber CplxInverse(const TCplxNumber& z);
TCplxNumber CplxAdd(const TCplxNumber& a, const TCplxNumber& b);
TCplxNumber CplxMul(const TCplxNumber& a, const TCplxNumber& b);
TCplxNumber CplxSubOne(const TCplxNumber& z);
// a/b; 0 when b is 0.
TCplxNumber CplxDiv(const TCplxNumber& a, const TCplxNumber& b);
// The matrix product A.B.
TCplxNumberArray CplxMatrixMul(const TCplxNumberArray& A, const TCplxNumberArray& B);
// The argument in (0, 2 pi]: a positive real number gives 2 pi; 0 gives 0.
long double CplxArgPositive(const TCplxNumber& z);
// The argument in (-2 pi, 0]: a positive real number and 0 give 0.
long double CplxArgNegative(const TCplxNumber& z);

// The identity matrix.
TCplxNumberArray CplxIdentityMatrix();
// The matrix of a pure thermal resistance R (m2 K/W): [[1, -R], [0, 1]] (surfaces, air layers).
TCplxNumberArray ResistanceTransferMatrix(long double R);
// The heat-transfer matrix of a homogeneous layer of thickness d (m), conductivity lambda (W/(m K)) and
// periodic penetration depth delta (m) after EN ISO 13786, with xi = d/delta:
//   Z11 = Z22 = cosh xi cos xi + i sinh xi sin xi
//   Z12 = -delta/(2 lambda) [sinh xi cos xi + cosh xi sin xi + i (cosh xi sin xi - sinh xi cos xi)]
//   Z21 = -lambda/delta [sinh xi cos xi - cosh xi sin xi + i (sinh xi cos xi + cosh xi sin xi)]
// delta <= 0 gives the zero matrix; lambda = 0 gives Z12 = Z21 = 0.
TCplxNumberArray LayerTransferMatrix(long double d, long double lambda, long double delta);

// ---------------------------------------------------------------------------------------------------------
// Dynamic thermal characteristics (period of one day)

constexpr long double DynamicPeriod = 86400.0L;  // s
constexpr long double SecondsPerHour = 3600.0L;
// Radians of the daily period to hours: 86400 / (2 pi) / 3600 = 12 / pi.
long double PhaseToHours(long double phase);

// The time shift, in hours within [0, 24), by which the periodic heat flow follows the temperature that
// drives it, for a periodic thermal transmittance Y = -1/Z12 (EN ISO 13786). Y lags behind the
// temperature, so its argument lies in (-2 pi, 0]; the time shift is that argument with its sign turned,
// in hours. A thin or light component gives a value near 0, a heavy one some hours.
long double PeriodicTransmittanceTimeShift(const TCplxNumber& Y);

struct TDynamicCharacteristics {
  long double absZ11 = 0, absZ12 = 0, absZ21 = 0, absZ22 = 0;
  // Phases of Z11..Z22 in (0, 2 pi] as hours.
  long double phaseZ11 = 0, phaseZ12 = 0, phaseZ21 = 0, phaseZ22 = 0;
  // Internal and external areal heat capacities kappa1 and kappa2 in kJ/(m2 K).
  long double kappa1 = 0, kappa2 = 0;
  // Decrement factor |1/Z12| / U; 0 when U is 0.
  long double decrementFactor = 0;
  // Phase of Z12 in (-2 pi, 0] as hours.
  long double phaseZ12Negative = 0;
  // Internal and external thermal admittances |Z11/Z12| and |Z22/Z12| in W/(m2 K), and their time shifts
  // (phases of -Z11/Z12 and -Z22/Z12 in (0, 2 pi]) in hours.
  long double admittanceInt = 0, admittanceExt = 0;
  long double admittanceIntShift = 0, admittanceExtShift = 0;
  // Time shift of the periodic transmittance (PeriodicTransmittanceTimeShift of -1/Z12), hours in [0, 24).
  long double transmittanceShift = 0;
  // Phase of -1/Z12 in (0, 2 pi] as hours.
  long double transmittancePhase24 = 0;
  // 1/Z12.
  long double invZ12Real = 0, invZ12Imag = 0;
};

// The dynamic thermal characteristics from the transfer matrix Z of a component per unit area (inside to
// outside) and its thermal transmittance U. Returns |1/Z12|, the periodic thermal transmittance in
// W/(m2 K). A matrix with Z12 = 0 has no transmittance: every value built on 1/Z12 is 0.
long double DynamicThermalCharacteristics(const TCplxNumberArray& Z, long double U,
                                          TDynamicCharacteristics& out);

// ---------------------------------------------------------------------------------------------------------
// Window frame

struct TWindowFrameFraction {
  long double area = 0;           // C1 (D1 + B1)
  long double frameFraction = 0;  // frame area / area; 0 when the area is 0
  long double edgeLength = 0;     // length of the glazing edges (spacers)
};

// A window of width C1 and height D1 with a band of height B1 over its full width, N1 vertical and N2
// horizontal dividers; A1, A3 the widths of the side frames, A2 of a vertical divider; B2, B4 the heights
// of the top and bottom frames, B3 of a horizontal divider.
TWindowFrameFraction CalcWindowFrameFraction(long double N1, long double N2, long double C1, long double D1,
                                             long double B1, long double B2, long double B3, long double B4,
                                             long double A1, long double A2, long double A3);
