#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "uMathematique.h"

namespace {

using C = std::complex<long double>;
constexpr long double Pi = std::numbers::pi_v<long double>;

void ExpectNear(const TCplxNumber& actual, const C& expected, long double tol) {
  EXPECT_NEAR(double(actual.ireal), double(expected.real()), double(tol));
  EXPECT_NEAR(double(actual.iimag), double(expected.imag()), double(tol));
}

}  // namespace

TEST(Mathematique, LinearInterpolate) {
  EXPECT_DOUBLE_EQ(double(LinearInterpolate(5, 0, 10, 100, 200)), 150.0);
  EXPECT_DOUBLE_EQ(double(LinearInterpolate(-5, 0, 10, 100, 200)), 50.0);  // extrapolates
  EXPECT_DOUBLE_EQ(double(LinearInterpolate(7, 3, 3, 10, 20)), 15.0);      // no span: the mean
}

TEST(Mathematique, OrientationOctant) {
  struct Case {
    long double azimuth;
    int octant;
  };
  const Case cases[] = {
      {0, 8},   {22.5L, 8}, {22.6L, 1}, {67.5L, 2},  {90, 2},   {112.5L, 2}, {135, 3},
      {180, 4}, {270, 6},   {315, 7},   {337.5L, 8}, {359, 8},  {360, 8},    {405, 1},
      {765, 1}, {-45, 7},   {-90, 6},   {-360, 8},   {-405, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(OrientationOctant(c.azimuth), c.octant) << double(c.azimuth);
}

TEST(Mathematique, RadiationOnPlane) {
  const long double GH = 100, GW = 40, GS = 90, GN = 10, GE = 40;
  for (long double orientation : {0.0L, 90.0L, 135.0L, 180.0L, 300.0L})
    EXPECT_DOUBLE_EQ(double(RadiationOnPlane(orientation, 0, GH, GW, GS, GN, GE)), 100.0);
  EXPECT_DOUBLE_EQ(double(RadiationOnPlane(180, 90, GH, GW, GS, GN, GE)), 90.0);
  EXPECT_DOUBLE_EQ(double(RadiationOnPlane(0, 90, GH, GW, GS, GN, GE)), 10.0);
  EXPECT_DOUBLE_EQ(double(RadiationOnPlane(135, 90, GH, GW, GS, GN, GE)), 60.0);  // sqrt(40 * 90)
  EXPECT_DOUBLE_EQ(double(RadiationOnPlane(315, 90, GH, GW, GS, GN, GE)), 20.0);  // sqrt(10 * 40)
  EXPECT_DOUBLE_EQ(double(RadiationOnPlane(270, 45, GH, GW, GS, GN, GE)), 70.0);  // halfway to 40
}

// Saturation pressure 610.5 exp(a t / (b + t)), worked out for each set (over ice below 0) with a pocket
// calculator: EN ISO 13788 set (17.269 / 237.3, 21.875 / 265.5) and older set (17.27 / 237.3, 22.5 / 273).
TEST(Mathematique, SaturationVapourPressureTable) {
  struct Case {
    long double theta, iso, old;
  };
  const Case cases[] = {
      {-30, 37.62444942, 37.95876792},  {-20, 102.7399358, 103.0920385},   {-10, 259.3332489, 259.5021494},
      {-5, 401.1809814, 401.2168981},   {-0.5L, 585.8153917, 585.8090539}, {0, 610.5, 610.5},
      {0.5L, 633.0745691, 633.0759002}, {5, 871.8645252, 871.8825169},     {10, 1227.309865, 1227.359494},
      {20, 2336.951144, 2337.132803},   {30, 4240.505085, 4240.981039},    {40, 7370.927674, 7371.990993},
      {50, 12328.55445, 12330.70023},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(double(SaturationVapourPressure(true, c.theta)), double(c.iso), double(c.iso * 1e-9))
        << double(c.theta);
    EXPECT_NEAR(double(SaturationVapourPressure(false, c.theta)), double(c.old), double(c.old * 1e-9))
        << double(c.theta);
    EXPECT_EQ(SaturationVapourPressureDefault(c.theta), SaturationVapourPressure(true, c.theta));
  }
}

TEST(Mathematique, DewPointInvertsSaturationPressure) {
  for (bool iso : {true, false}) {
    for (int tenth = -300; tenth <= 500; tenth += 5) {
      const long double theta = tenth / 10.0L;
      EXPECT_NEAR(double(DewPointTemperature(iso, SaturationVapourPressure(iso, theta))), double(theta),
                  1e-12)
          << iso << " " << double(theta);
    }
  }
  for (long double p : {0.0L, -5.0L, std::nanl("")}) {
    EXPECT_EQ(DewPointTemperature(true, p), NoDewPoint);
    EXPECT_EQ(DewPointTemperature(false, p), NoDewPoint);
  }
}

TEST(Mathematique, HumidityConversions) {
  // 0 degrees outside at 80 %, 20 inside: pe = 0.8 * 610.5 = 488.4; psat(15) = 1229.876; pi = 1188.501;
  // psat(20) = 2336.951 -> 50.857 %.
  EXPECT_NEAR(double(IndoorVapourPressure(true, 0, 20, 488.4L)), 1188.500672, 1e-5);
  EXPECT_NEAR(double(IndoorRelativeHumidity(true, 0, 20, 0.8L)), 50.85689, 1e-4);
  // -10 outside at 50 %, older set: pe = 129.751; psat(12.5) = 1448.891; pi = 953.163; psat(20) = 2337.133.
  EXPECT_NEAR(double(IndoorRelativeHumidity(false, -10, 20, 0.5L)), 40.78341, 1e-4);

  // 60 % at 20 degrees: 0.6 * 2336.951 / 461.64 / 293.15 kg/m3, and back.
  const long double rho = VapourDensityFromRelHumidity(true, 20, 0.6L);
  EXPECT_NEAR(double(rho), 0.0103611403, 1e-10);
  EXPECT_NEAR(double(RelHumidityFromVapourDensity(true, 20, rho)), 0.6, 1e-15);
  EXPECT_NEAR(double(RelHumidityFromVapourDensity(false, -5, VapourDensityFromRelHumidity(false, -5, 0.9L))),
              0.9, 1e-15);
}

TEST(Mathematique, OutdoorHumidityByAltitude) {
  struct Case {
    int month;
    long double altitude, expected;
  };
  const Case cases[] = {
      {1, 2300, 0.6265},  // lower line up to and including the threshold: 84.5 - 9.5 * 2.3
      {1, 2301, 0.62},    // upper line above it
      {1, 0, 0.845},        {4, 3000, 0.778},  // 88.9 - 3.7 * 3
      {0, 1500, 0.8031250}, {12, 500, 0.813}, {13, 500, 0}, {-1, 500, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(double(OutdoorHumidityByAltitude(c.month, 10, c.altitude)), double(c.expected), 1e-12)
        << c.month << " " << double(c.altitude);
}

TEST(Mathematique, ComplexArithmetic) {
  const TCplxNumber a{3, 4}, b{1, -2};
  EXPECT_EQ(CplxAbs(a), 5);
  EXPECT_EQ(CplxAdd(a, b), (TCplxNumber{4, 2}));
  EXPECT_EQ(CplxMul(a, b), (TCplxNumber{11, -2}));
  EXPECT_EQ(CplxSubOne(a), (TCplxNumber{2, 4}));
  ExpectNear(CplxDiv(a, b), C(3, 4) / C(1, -2), 1e-18);
  ExpectNear(CplxInverse(a), C(1) / C(3, 4), 1e-18);
  // A zero divisor gives 0, which callers read as "no value".
  EXPECT_EQ(CplxDiv(a, TCplxNumber{}), TCplxNumber{});
  EXPECT_EQ(CplxInverse(TCplxNumber{}), TCplxNumber{});
}

TEST(Mathematique, ComplexArguments) {
  struct Case {
    TCplxNumber z;
    long double positive, negative;
  };
  const Case cases[] = {
      {{1, 0}, 2 * Pi, 0},
      {{1, 1}, Pi / 4, Pi / 4 - 2 * Pi},
      {{0, 1}, Pi / 2, -3 * Pi / 2},
      {{-1, 1}, 3 * Pi / 4, -5 * Pi / 4},
      {{-1, 0}, Pi, -Pi},
      {{-1, -1}, 5 * Pi / 4, -3 * Pi / 4},
      {{0, -1}, 3 * Pi / 2, -Pi / 2},
      {{1, -1}, 7 * Pi / 4, -Pi / 4},
      {{0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(double(CplxArgPositive(c.z)), double(c.positive), 1e-15)
        << double(c.z.ireal) << double(c.z.iimag);
    EXPECT_NEAR(double(CplxArgNegative(c.z)), double(c.negative), 1e-15)
        << double(c.z.ireal) << double(c.z.iimag);
  }
}

// EN ISO 13786: a homogeneous layer's matrix is Z11 = Z22 = cosh(x), Z12 = -delta/(2 lambda) (1 - i) sinh(x),
// Z21 = -lambda/delta (1 + i) sinh(x) with x = (1 + i) d / delta.
TEST(Mathematique, LayerMatrixMatchesClosedForm) {
  struct Case {
    long double d, lambda, delta;
  };
  const Case cases[] = {{0.2L, 2.0L, 0.15L}, {0.01L, 0.04L, 0.12L}, {0.5L, 0.8L, 0.09L}};
  for (const Case& c : cases) {
    const C x = C(1, 1) * (c.d / c.delta);
    const TCplxNumberArray Z = LayerTransferMatrix(c.d, c.lambda, c.delta);
    const long double tol = 1e-15L * std::abs(std::cosh(x)) * (1 + c.delta / c.lambda + c.lambda / c.delta);
    ExpectNear(Z[0][0], std::cosh(x), tol);
    ExpectNear(Z[1][1], std::cosh(x), tol);
    ExpectNear(Z[0][1], -c.delta / (2 * c.lambda) * C(1, -1) * std::sinh(x), tol);
    ExpectNear(Z[1][0], -c.lambda / c.delta * C(1, 1) * std::sinh(x), tol);
    // Transfer matrices of passive layers have determinant 1.
    const C det = ToComplex(Z[0][0]) * ToComplex(Z[1][1]) - ToComplex(Z[0][1]) * ToComplex(Z[1][0]);
    EXPECT_NEAR(double(std::abs(det - C(1))), 0.0, double(tol));
  }
  // A thin layer is a pure resistance: Z12 -> -d/lambda.
  EXPECT_NEAR(double(LayerTransferMatrix(1e-4L, 0.5L, 0.1L)[0][1].ireal), -2e-4, 1e-12);
  // No penetration depth: the zero matrix; no conductivity: no Z12 nor Z21.
  const TCplxNumberArray zero{};
  EXPECT_EQ(LayerTransferMatrix(0.2L, 2, 0), zero);
  const TCplxNumberArray noLambda = LayerTransferMatrix(0.2L, 0, 0.15L);
  EXPECT_EQ(noLambda[0][1], TCplxNumber{});
  EXPECT_EQ(noLambda[1][0], TCplxNumber{});
  EXPECT_NE(noLambda[0][0], TCplxNumber{});
}

TEST(Mathematique, MatrixProductOfTwoLayers) {
  const TCplxNumberArray A = LayerTransferMatrix(0.2L, 2.0L, 0.15L);
  const TCplxNumberArray B = LayerTransferMatrix(0.1L, 0.04L, 0.12L);
  const C a11 = ToComplex(A[0][0]), a12 = ToComplex(A[0][1]), a21 = ToComplex(A[1][0]),
          a22 = ToComplex(A[1][1]);
  const C b11 = ToComplex(B[0][0]), b12 = ToComplex(B[0][1]), b21 = ToComplex(B[1][0]),
          b22 = ToComplex(B[1][1]);
  const TCplxNumberArray P = CplxMatrixMul(A, B);
  const long double tol = 1e-12;
  ExpectNear(P[0][0], a11 * b11 + a12 * b21, tol);
  ExpectNear(P[0][1], a11 * b12 + a12 * b22, tol);
  ExpectNear(P[1][0], a21 * b11 + a22 * b21, tol);
  ExpectNear(P[1][1], a21 * b12 + a22 * b22, tol);
  // The order matters: B.A differs from A.B for unlike layers.
  EXPECT_GT(double(std::abs(ToComplex(CplxMatrixMul(B, A)[0][0]) - ToComplex(P[0][0]))), 1e-3);

  // Resistances in series add up.
  const TCplxNumberArray R = CplxMatrixMul(ResistanceTransferMatrix(0.13L), ResistanceTransferMatrix(0.04L));
  ExpectNear(R[0][1], C(-0.17L), 1e-18);
  ExpectNear(R[0][0], C(1), 0);
  ExpectNear(R[1][0], C(0), 0);
  ExpectNear(R[1][1], C(1), 0);
}

TEST(Mathematique, DynamicCharacteristicsOfHeavyWall) {
  // 0.3 m of concrete (lambda 2, rho 2400, c 1000 J/(kg K)) between surface resistances 0.13 and 0.04.
  const long double lambda = 2, rho = 2400, c = 1000, d = 0.3L, T = 86400;
  const long double delta = std::sqrt(lambda * T / (Pi * rho * c));
  const TCplxNumberArray Z =
      CplxMatrixMul(CplxMatrixMul(ResistanceTransferMatrix(0.04L), LayerTransferMatrix(d, lambda, delta)),
                    ResistanceTransferMatrix(0.13L));
  const long double U = 1 / (0.13L + d / lambda + 0.04L);

  const C z11 = ToComplex(Z[0][0]), z12 = ToComplex(Z[0][1]), z22 = ToComplex(Z[1][1]);
  const C Y = -C(1) / z12;
  TDynamicCharacteristics r;
  EXPECT_NEAR(double(DynamicThermalCharacteristics(Z, U, r)), double(std::abs(Y)), 1e-15);
  EXPECT_NEAR(double(r.decrementFactor), double(std::abs(Y) / U), 1e-15);
  EXPECT_NEAR(double(r.kappa1), double(T / (2 * Pi) * std::abs((z11 - C(1)) / z12) / 1000), 1e-9);
  EXPECT_NEAR(double(r.kappa2), double(T / (2 * Pi) * std::abs((z22 - C(1)) / z12) / 1000), 1e-9);
  EXPECT_NEAR(double(r.admittanceInt), double(std::abs(z11 / z12)), 1e-12);
  EXPECT_NEAR(double(r.invZ12Real), double((C(1) / z12).real()), 1e-15);
  EXPECT_NEAR(double(r.invZ12Imag), double((C(1) / z12).imag()), 1e-15);

  // The heat flow follows the outside temperature by -arg(Y) of the day, some hours for 0.3 m of concrete.
  const long double lagRadians = std::arg(Y) < 0 ? -std::arg(Y) : 2 * Pi - std::arg(Y);
  const long double lagHours = lagRadians / (2 * Pi) * 24;
  EXPECT_NEAR(double(r.transmittanceShift), double(lagHours), 1e-12);
  EXPECT_GT(double(r.transmittanceShift), 6.0);
  EXPECT_LT(double(r.transmittanceShift), 12.0);
  EXPECT_NEAR(double(r.transmittancePhase24), double(24 - lagHours), 1e-12);
}

TEST(Mathematique, TransmittanceTimeShiftIsTheLag) {
  EXPECT_EQ(PeriodicTransmittanceTimeShift({0.5L, 0}), 0);  // no lag
  EXPECT_NEAR(double(PeriodicTransmittanceTimeShift({0, -0.5L})), 6.0, 1e-15);
  EXPECT_NEAR(double(PeriodicTransmittanceTimeShift({-0.5L, 0})), 12.0, 1e-15);
  EXPECT_NEAR(double(PeriodicTransmittanceTimeShift({0, 0.5L})), 18.0, 1e-15);
  EXPECT_NEAR(double(PeriodicTransmittanceTimeShift({1, -1e-3L})), double(24 * std::atan(1e-3L) / (2 * Pi)),
              1e-15);  // light wall
}

TEST(Mathematique, DynamicCharacteristicsWithoutTransmittance) {
  // The identity has Z12 = 0: everything built on 1/Z12 is 0, and nothing divides by zero.
  TDynamicCharacteristics r;
  EXPECT_EQ(DynamicThermalCharacteristics(CplxIdentityMatrix(), 1, r), 0);
  EXPECT_EQ(r.absZ11, 1);
  EXPECT_EQ(r.decrementFactor, 0);
  EXPECT_EQ(r.kappa1, 0);
  EXPECT_EQ(r.kappa2, 0);
  EXPECT_EQ(r.admittanceInt, 0);
  EXPECT_EQ(r.transmittanceShift, 0);
  EXPECT_EQ(r.invZ12Real, 0);

  // A pure resistance: no storage, no lag, periodic transmittance 1/R; U 0 gives no decrement factor.
  EXPECT_NEAR(double(DynamicThermalCharacteristics(ResistanceTransferMatrix(2.5L), 0, r)), 0.4, 1e-15);
  EXPECT_EQ(r.decrementFactor, 0);
  EXPECT_EQ(r.kappa1, 0);
  EXPECT_EQ(r.transmittanceShift, 0);
}

TEST(Mathematique, WindowFrameFraction) {
  // 100 x 150 cm, one vertical divider of 8, side frames 10, top and bottom 10: clear width 72, height 130.
  TWindowFrameFraction w = CalcWindowFrameFraction(1, 0, 100, 150, 0, 10, 0, 10, 10, 8, 10);
  EXPECT_DOUBLE_EQ(double(w.area), 15000.0);
  EXPECT_DOUBLE_EQ(double(w.frameFraction), 5640.0 / 15000.0);
  EXPECT_DOUBLE_EQ(double(w.edgeLength), 130.0 * 4 + 72.0 * 2);
  // A band of 20 above, one horizontal divider of 6: frame adds the band and the divider.
  w = CalcWindowFrameFraction(0, 1, 100, 150, 20, 10, 6, 10, 10, 0, 10);
  EXPECT_DOUBLE_EQ(double(w.area), 17000.0);
  EXPECT_DOUBLE_EQ(double(w.frameFraction), (1500.0 + 1500.0 + 2000.0 + 80.0 * 26) / 17000.0);
  EXPECT_DOUBLE_EQ(double(w.edgeLength), 124.0 * 2 + 80.0 * 4);
  w = CalcWindowFrameFraction(0, 0, 0, 150, 0, 10, 0, 10, 10, 0, 10);
  EXPECT_EQ(w.area, 0);
  EXPECT_EQ(w.frameFraction, 0);
}
