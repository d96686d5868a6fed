// Dynamic thermal characteristics of constructions for the daily period, checked against the closed form
// of EN ISO 13786 written here with complex hyperbolic functions: a homogeneous layer of thickness d has
// k = (1 + i)/delta, Z11 = Z22 = cosh(k d), Z12 = -sinh(k d)/(lambda k), Z21 = -lambda k sinh(k d); a
// surface resistance R has [[1, -R], [0, 1]]; the wall is Z = Z_se Z_N ... Z_1 Z_si (layer 1 inside).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

#include "PhysicsTestSupport.h"
#include "uConstructionDynamic.h"
#include "uConstructionMaterial.h"
#include "uLambdaConstruction.h"

namespace physics_test_dynamic {

namespace {

using physicstest::L;
using physicstest::S;

using C = std::complex<double>;
constexpr double kPi = std::numbers::pi;
constexpr double kT = 86400;                // s
constexpr double kRsi = 0.13, kRse = 0.04;  // EN ISO 6946 wall against exterior air

struct M2 {
  C z11, z12, z21, z22;
};
M2 operator*(const M2& a, const M2& b) {
  return {a.z11 * b.z11 + a.z12 * b.z21, a.z11 * b.z12 + a.z12 * b.z22, a.z21 * b.z11 + a.z22 * b.z21,
          a.z21 * b.z12 + a.z22 * b.z22};
}
M2 Surface(double R) {
  return {1, -R, 0, 1};
}
// Properties in SI units: lambda W/(m K), rho kg/m3, c J/(kg K).
struct Props {
  double lambda, rho, c;
};
constexpr Props kConcrete{2.0, 2400, 1000};
constexpr Props kEps{0.035, 20, 1450};

double Delta(const Props& p) {
  return std::sqrt(p.lambda * kT / (kPi * p.rho * p.c));
}
M2 Layer(double d, const Props& p) {
  const C k = C(1, 1) / Delta(p);
  const C s = std::sinh(k * d);
  return {std::cosh(k * d), -s / (p.lambda * k), -p.lambda * k * s, std::cosh(k * d)};
}

// What EN ISO 13786 derives from Z: |Y| with Y = -1/Z12, the decrement factor |Y|/U, the time shift by
// which the flow lags the temperature (-arg Y, hours in [0, 24)), kappa1,2 = T/(2 pi) |(Z11,22 - 1)/Z12|.
struct Dyn {
  C Y;
  double absY, decrement, lag, k1, k2;
};
Dyn Characteristics(const M2& z, double U) {
  Dyn r;
  r.Y = -1.0 / z.z12;
  r.absY = std::abs(r.Y);
  r.decrement = r.absY / U;
  double phase = std::arg(r.Y);  // (-pi, pi]
  if (phase > 0) phase -= 2 * kPi;
  r.lag = -phase * 24 / (2 * kPi);
  r.k1 = kT / (2 * kPi) * std::abs((z.z11 - 1.0) / z.z12) / 1000;
  r.k2 = kT / (2 * kPi) * std::abs((z.z22 - 1.0) / z.z12) / 1000;
  return r;
}

void ExpectRel(double actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
}

struct Dynamic : ::testing::Test {
  physicstest::MaterialStore store{"D"};

  const TMaterial* Mat(const Props& p, TMaterialsDBGroupKind group = mdbGrpOthers) {
    return MatWh(p.lambda, p.rho, p.c / 3600, group);
  }
  // Specific heat in Wh/(kg K) as materials carry it.
  const TMaterial* MatWh(long double lambda, long double rho, long double cWh,
                         TMaterialsDBGroupKind group = mdbGrpOthers) {
    TMaterialValues v;
    v.groupKind = group;
    v.conductivity = lambda;
    v.density = rho;
    v.thermCapa = cWh;
    v.emissivity = 0.9L;
    v.muMin = v.muMax = 10;
    return store.Add(v);
  }
  TMatSection ConcreteWall() { return S({L(Mat(kConcrete), 0.2L)}); }
  TMatSection InsulatedWall() { return S({L(Mat(kConcrete), 0.2L), L(Mat(kEps, mdbGrpInsulation), 0.16L)}); }
  static TOrmaCalcOptions WallOptions() { return physicstest::IsoWallOptions(); }
};

const M2 kConcreteZ = Surface(kRse) * Layer(0.2, kConcrete) * Surface(kRsi);
const double kConcreteU = 1 / (kRsi + 0.2 / kConcrete.lambda + kRse);
const M2 kInsulatedZ = Surface(kRse) * Layer(0.16, kEps) * Layer(0.2, kConcrete) * Surface(kRsi);
const double kInsulatedU = 1 / (kRsi + 0.2 / kConcrete.lambda + 0.16 / kEps.lambda + kRse);

}  // namespace

TEST_F(Dynamic, WallsMatchTheClosedForm) {
  struct Case {
    const char* name;
    TMatSection section;
    Dyn expected;
  };
  const Case cases[] = {
      {"0.2 m concrete", ConcreteWall(), Characteristics(kConcreteZ, kConcreteU)},
      {"0.2 m concrete, 0.16 m external insulation", InsulatedWall(),
       Characteristics(kInsulatedZ, kInsulatedU)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TConstruction construction(nullptr, {c.section});
    TLambdaConstruction lc;
    QString norm;
    ASSERT_TRUE(construction.GetDynamicValues(lc, WallOptions(), norm));
    EXPECT_EQ(norm, QString("EN ISO 6946"));
    ExpectRel(lc.UDynAvg, c.expected.absY, "|Y12|");
    ExpectRel(lc.UDynAvg / lc.U, c.expected.decrement, "decrement factor");
    ExpectRel(lc.dUDynAvg, c.expected.lag, "time shift");
    ExpectRel(lc.dUDynAvg24, c.expected.lag, "time shift in (0, 24]");
    ExpectRel(lc.k1Avg, c.expected.k1, "kappa1");
    ExpectRel(lc.k2Avg, c.expected.k2, "kappa2");
  }
  // Heavy walls: the heat flow follows the exterior temperature by hours, later behind insulation.
  const Dyn concrete = Characteristics(kConcreteZ, kConcreteU);
  const Dyn insulated = Characteristics(kInsulatedZ, kInsulatedU);
  EXPECT_GT(concrete.lag, 4);
  EXPECT_LT(concrete.lag, 8);
  EXPECT_GT(insulated.lag, concrete.lag);
  EXPECT_LT(insulated.decrement, concrete.decrement);
}

TEST_F(Dynamic, SectionsAreWeightedByTheirShares) {
  // 3 : 1, and a section of no share that takes no part.
  TMatSections sections = {ConcreteWall(), S({L(Mat(kEps), 0.05L)}, 0), InsulatedWall()};
  sections[0].relativeProportion = 3;
  TConstruction weighted(nullptr, sections);
  TLambdaConstruction lc;
  QString norm;
  ASSERT_TRUE(weighted.GetDynamicValues(lc, WallOptions(), norm));
  const Dyn a = Characteristics(kConcreteZ, 1), b = Characteristics(kInsulatedZ, 1);
  const C Y = 0.75 * a.Y + 0.25 * b.Y;
  ExpectRel(lc.UDynAvg, std::abs(Y), "|Y|");
  ExpectRel(lc.dUDynAvg, -std::arg(Y) * 24 / (2 * kPi), "time shift");
  ExpectRel(lc.k1Avg, 0.75 * a.k1 + 0.25 * b.k1, "kappa1");
  ExpectRel(lc.k2Avg, 0.75 * a.k2 + 0.25 * b.k2, "kappa2");
}

TEST_F(Dynamic, FailuresLeaveNoValues) {
  struct Case {
    const char* name;
    TMatSections sections;
  };
  const Case cases[] = {
      {"no section", {}},
      {"material without heat capacity", {S({L(MatWh(2, 2400, 0), 0.2L)})}},
      {"specific heat not in Wh/(kg K)", {S({L(MatWh(2, 2400, 1000), 0.2L)})}},
      {"section without transmittance beside a good one",
       {ConcreteWall(), S({L(MatWh(2, 2400, 0), 0.2L)}, 0.5L)}},
      {"single section of no share", {S({L(Mat(kConcrete), 0.2L)}, 0)}},
      {"no counting layer", {S({})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TConstruction construction(nullptr, c.sections);
    TLambdaConstruction lc;
    lc.UDynAvg = lc.dUDynAvg = lc.dUDynAvg24 = lc.k1Avg = lc.k2Avg = 7;
    QString norm = "old";
    EXPECT_FALSE(construction.GetDynamicValues(lc, WallOptions(), norm));
    EXPECT_EQ(lc.UDynAvg, 0);
    EXPECT_EQ(lc.dUDynAvg, 0);
    EXPECT_EQ(lc.dUDynAvg24, 0);
    EXPECT_EQ(lc.k1Avg, 0);
    EXPECT_EQ(lc.k2Avg, 0);
    EXPECT_TRUE(norm.isEmpty());
  }
}

TEST_F(Dynamic, SectionMatrices) {
  const TMaterial* air = MatWh(0.025L, 1.2L, 0.28L, mdbGrpAir);
  TMatLayer ignored = L(Mat(kConcrete), 0.5L);
  ignored.OtherOptions.include(layOptNotInUValue);
  TConstruction construction(nullptr,
                             {S({L(air, 0.05L)}), S({L(Mat(kConcrete), 0.2L), ignored}), S({ignored})});
  const TCplxNumberArrays with =
      construction.CalcUDynValue(uag_ext, evtp_wall, false, ormanorm_ISO, true, true, false, 0, 0);
  const TCplxNumberArrays without =
      construction.CalcUDynValue(uag_ext, evtp_wall, false, ormanorm_ISO, false, false, false, 0, 0);
  ASSERT_EQ(with.size(), 3u);
  ASSERT_EQ(without.size(), 3u);
  // Air only: a pure resistance, EN ISO 6946 unventilated layer of 0.05 m, emissivities 0.9.
  const double E = 1 / (1 / 0.9 + 1 / 0.9 - 1);
  const double Rair = 1 / (1.25 + E * 4 * 5.67e-8 * std::pow(283.15, 3));
  ExpectRel(double(with[0][0][1].ireal), -(Rair + kRsi + kRse), "Z12 of air");
  EXPECT_EQ(with[0][0][1].iimag, 0);
  EXPECT_EQ(with[0][0][0].ireal, 1);
  // The layer alone and with its surfaces; the layer not counted is left out.
  const M2 bare = Layer(0.2, kConcrete);
  ExpectRel(double(without[1][0][1].ireal), bare.z12.real(), "Re Z12");
  ExpectRel(double(without[1][0][1].iimag), bare.z12.imag(), "Im Z12");
  ExpectRel(double(without[1][1][0].iimag), bare.z21.imag(), "Im Z21");
  ExpectRel(double(with[1][0][1].ireal), kConcreteZ.z12.real(), "Re Z12 with surfaces");
  ExpectRel(double(with[1][1][1].iimag), kConcreteZ.z22.imag(), "Im Z22 with surfaces");
  // No counting layer: no transmittance.
  EXPECT_EQ(with[2][0][1], TCplxNumber());
}

TEST_F(Dynamic, PenetrationDepthAndHeatCapacity) {
  EXPECT_NEAR(double(PenetrationDepth(*Mat(kConcrete))), Delta(kConcrete), 1e-12);
  EXPECT_EQ(PenetrationDepth(*MatWh(2, 2400, 0)), 0);
  EXPECT_EQ(PenetrationDepth(*MatWh(0, 2400, 0.3L)), 0);
  EXPECT_EQ(PenetrationDepth(*MatWh(2, 2400, 100)), 0);  // a specific heat in J/(kg K) by mistake

  TConstruction construction(nullptr, {InsulatedWall(), S({L(Mat(kConcrete), 0.1L)}, 0.1L)});
  // Wh/(m2 K), sections not weighted.
  EXPECT_NEAR(construction.ThermCapa(), (0.3 * 2400 * 1000 + 0.16 * 20 * 1450) / 3600, 1e-9);
}

TMatSection Offset(TMatSection section, long double offset) {
  section.offset = offset;
  return section;
}

TEST_F(Dynamic, HalfConstruction) {
  const TMaterial* a = Mat(kConcrete);
  const TMaterial* b = Mat(kEps);
  TMatLayer vent = L(MatWh(0.025L, 1.2L, 0.28L, mdbGrpAir), 0.04L);
  vent.AirOption = airStrongVentilExt;
  struct Case {
    const char* name;
    TMatSection section;
    bool invert;
    std::vector<double> thicknesses;
  };
  const Case cases[] = {
      {"cut inside the second layer", S({L(a, 0.1L), L(b, 0.3L)}), false, {0.1, 0.1}},
      {"inverted", S({L(a, 0.1L), L(b, 0.3L)}), true, {0.2}},
      {"middle on a layer boundary", S({L(a, 0.2L), L(b, 0.2L)}), false, {0.2}},
      {"cladding behind a ventilated cavity left out", S({L(a, 0.2L), vent, L(b, 0.5L)}), false, {0.1}},
      // The depth runs from the section's offset: 0.05 + 0.1 + 0.05 reaches the middle at 0.2.
      {"offset 0.05 m", Offset(S({L(a, 0.1L), L(b, 0.3L)}), 0.05L), false, {0.1, 0.05}},
      {"offset 0.1 m: middle on a layer boundary", Offset(S({L(a, 0.1L), L(b, 0.3L)}), 0.1L), false, {0.1}},
      {"offset at the middle", Offset(S({L(a, 0.1L), L(b, 0.3L)}), 0.2L), false, {}},
      {"offset beyond the middle", Offset(S({L(a, 0.1L), L(b, 0.3L)}), 0.3L), false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TConstruction construction(nullptr, {c.section});
    const std::unique_ptr<TConstruction> half = construction.CreateHalfIntConstruction(c.invert);
    ASSERT_TRUE(half);
    const TMatLayers& layers = half->MatSections().at(0).layers;
    ASSERT_EQ(layers.size(), c.thicknesses.size());
    for (std::size_t i = 0; i < layers.size(); ++i)
      EXPECT_NEAR(double(layers[i].Thickness), c.thicknesses[i], 1e-12);
    EXPECT_EQ(construction.MatSections()[0].layers.size(), c.section.layers.size());  // original unchanged
  }
  TConstruction empty(nullptr, {});
  EXPECT_FALSE(empty.CreateHalfIntConstruction(false));
}

TEST_F(Dynamic, HeatCapacitiesOfBothSidesAndTheMiddle) {
  TConstruction construction(nullptr, {InsulatedWall()});
  const Dyn whole = Characteristics(kInsulatedZ, kInsulatedU);
  struct Case {
    bool invert;
    M2 half;  // the half construction up to the middle at 0.18 m
    double ki, ke;
  };
  const Case cases[] = {
      {false, Surface(kRse) * Layer(0.18, kConcrete) * Surface(kRsi), whole.k1, whole.k2},
      {true, Surface(kRse) * Layer(0.02, kConcrete) * Layer(0.16, kEps) * Surface(kRsi), whole.k2, whole.k1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.invert);
    double U = 0, Ud = 0, ki = 0, km = 0, ke = 0, rsi = 0, rse = 0;
    ASSERT_TRUE(construction.GetUandK(c.invert, WallOptions(), U, Ud, ki, km, ke, rsi, rse));
    ExpectRel(U, kInsulatedU, "U");
    ExpectRel(Ud, whole.absY, "|Y|");
    ExpectRel(ki, c.ki, "ki");
    ExpectRel(ke, c.ke, "ke");
    ExpectRel(km, Characteristics(c.half, 1).k2, "km");
    EXPECT_EQ(rsi, kRsi);
    EXPECT_EQ(rse, kRse);
  }
  TConstruction empty(nullptr, {});
  double U = 1, Ud = 1, ki = 1, km = 1, ke = 1, rsi = 1, rse = 1;
  EXPECT_FALSE(empty.GetUandK(false, WallOptions(), U, Ud, ki, km, ke, rsi, rse));
  EXPECT_EQ(U + Ud + ki + km + ke + rsi + rse, 0);
}

// When the dynamic values fail, what did compute is still given and the failure is flagged.
TEST_F(Dynamic, UValueAndSurfaceResistancesStandWhenDynamicValuesFail) {
  const double uConcrete = 1 / (kRsi + 0.2 / kConcrete.lambda + kRse);
  struct Case {
    const char* name;
    TMatSection section;
    double U;
    bool sides, middle;  // ki and ke, km computed
  };
  const Case cases[] = {
      // A specific heat typed in J/(kg K) (1000 where 0.28 Wh/(kg K) is meant): no penetration depth.
      {"specific heat in J", S({L(MatWh(2, 2400, 1000), 0.2L)}), uConcrete, false, false},
      // The interior half is concrete only: its dynamic values compute, those of the whole wall do not.
      {"exterior layer without heat capacity", S({L(Mat(kConcrete), 0.2L), L(MatWh(2, 2400, 0), 0.1L)}),
       1 / (kRsi + 0.3 / kConcrete.lambda + kRse), false, true},
      // The section starts beyond its middle: its half keeps no layer.
      {"offset beyond the middle", Offset(S({L(Mat(kConcrete), 0.2L)}), 0.15L), uConcrete, true, false},
      // A material without conductivity: no U-value, but the surface resistances are the options'.
      // Its interior half is concrete only.
      {"material without conductivity", S({L(Mat(kConcrete), 0.2L), L(MatWh(0, 30, 0.4L), 0.1L)}), 0, false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TConstruction construction(nullptr, {c.section});
    double U = 0, Ud = 0, ki = 0, km = 0, ke = 0, rsi = 0, rse = 0;
    EXPECT_FALSE(construction.GetUandK(false, WallOptions(), U, Ud, ki, km, ke, rsi, rse));
    if (c.U == 0) {
      EXPECT_EQ(U, 0);
    } else {
      ExpectRel(U, c.U, "U");
    }
    EXPECT_EQ(rsi, kRsi);
    EXPECT_EQ(rse, kRse);
    EXPECT_EQ(Ud > 0, c.sides);
    EXPECT_EQ(ki > 0 && ke > 0, c.sides);
    EXPECT_EQ(km > 0, c.middle);
    if (!c.sides) {
      EXPECT_EQ(Ud + ki + ke, 0);
    }
  }
}

}  // namespace physics_test_dynamic
