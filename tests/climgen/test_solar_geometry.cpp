// Sun position, extraterrestrial irradiance, gamma function and site classes, compared with textbook
// formulas evaluated here (Spencer 1971, Duffie & Beckman, Kasten & Young 1989).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "klimgen_stages.h"

using namespace klimgen;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;

// Spencer's Fourier series for day n (1..365).
double SpencerAngle(int n) {
  return 2 * kPi * (n - 1) / 365;
}
double SpencerDeclination(int n) {
  const double b = SpencerAngle(n);
  return 0.006918 - 0.399912 * std::cos(b) + 0.070257 * std::sin(b) - 0.006758 * std::cos(2 * b) +
         0.000907 * std::sin(2 * b) - 0.002697 * std::cos(3 * b) + 0.00148 * std::sin(3 * b);
}
// 229.18 is 1440 / (2 * pi), the minutes of time per radian, so the bracket is an angle and the
// result is in minutes.
double SpencerEquationOfTimeMinutes(int n) {
  const double b = SpencerAngle(n);
  return 229.18 * (0.000075 + 0.001868 * std::cos(b) - 0.032077 * std::sin(b) - 0.014615 * std::cos(2 * b) -
                   0.04089 * std::sin(2 * b));
}
// Scales the solar constant of 1367 W/m2 by the changing distance of the sun; on day 1 the factor
// is 1.03505 and the result about 1414.9.
double SpencerExtraterrestrial(int n) {
  const double b = SpencerAngle(n);
  return 1367 * (1.000110 + 0.034221 * std::cos(b) + 0.001280 * std::sin(b) + 0.000719 * std::cos(2 * b) +
                 0.000077 * std::sin(2 * b));
}

// The site is set in degrees and in radians (57.2957795 degrees per radian) before
// ComputeSiteConstants runs, and the returned state is ready for the daily and hourly calls.
State SiteAt(double latDeg, double lonDeg, double altitude = 0) {
  State s;
  s.SiteLatitude = static_cast<float>(latDeg);
  s.SiteLongitude = static_cast<float>(lonDeg);
  s.SiteLatitudeRad = static_cast<float>(latDeg / 57.2957795);
  s.SiteLongitudeRad = static_cast<float>(lonDeg / 57.2957795);
  s.SiteAltitude = static_cast<float>(altitude);
  ComputeSiteConstants(s);
  return s;
}

}  // namespace

TEST(SolarGeometry, DeclinationAndEquationOfTimeFollowTheTextbookSeries) {
  State s = SiteAt(46.5, 0);
  for (int day = 1; day <= 365; ++day) {
    ComputeDailySolar(s, day);
    // The two declination series differ by up to a day's motion of the sun around the equinoxes.
    EXPECT_NEAR(s.Declination, SpencerDeclination(day), 0.5 * kDeg) << day;
    // The stage holds the equation of time in hours, hence the factor 60.
    EXPECT_NEAR(s.EquationOfTime * 60, SpencerEquationOfTimeMinutes(day), 0.6) << day;
  }
  ComputeDailySolar(s, 172);  // 21 June
  EXPECT_NEAR(s.Declination / kDeg, 23.44, 0.1);
  ComputeDailySolar(s, 355);  // 21 December
  EXPECT_NEAR(s.Declination / kDeg, -23.44, 0.1);
}

TEST(SolarGeometry, ExtraterrestrialIrradianceOnGivenDays) {
  for (int day : {1, 3, 80, 172, 185, 266, 355, 365}) {
    const double simple = 1367 * (1 + 0.033 * std::cos(2 * kPi * day / 365));  // Duffie & Beckman
    EXPECT_NEAR(double(ExtraterrestrialNormal(day)), SpencerExtraterrestrial(day), 0.002 * 1367) << day;
    EXPECT_NEAR(double(ExtraterrestrialNormal(day)), simple, 0.003 * 1367) << day;
  }
  EXPECT_GT(ExtraterrestrialNormal(3), ExtraterrestrialNormal(185));  // perihelion in January
}

TEST(SolarGeometry, SunsetHourAngle) {
  // Up to 60 degrees the argument of acos stays within -1 to 1, as tan(60) * tan(23.45) is about
  // 0.75. At 80 degrees the product reaches about 2.46 near the solstices, outside the domain, so
  // the polar cases below expect fixed values instead of the formula.
  for (double lat : {-60.0, -33.9, 0.0, 46.5, 60.0}) {
    State s = SiteAt(lat, 8);
    for (int day : {15, 80, 172, 266, 355}) {
      ComputeDailySolar(s, day);
      // Exactly the textbook relation for the day's declination, and close to it for Spencer's declination
      // (the two declination series differ by up to half a degree around the equinoxes).
      EXPECT_NEAR(s.SunsetHourAngle, std::acos(-std::tan(lat * kDeg) * std::tan(double(s.Declination))),
                  1e-5);
      const double expected = std::acos(-std::tan(lat * kDeg) * std::tan(SpencerDeclination(day)));
      EXPECT_NEAR(s.SunsetHourAngle, expected, 0.015) << lat << " " << day;
    }
  }
  State arctic = SiteAt(80, 0);
  ComputeDailySolar(arctic, 350);
  EXPECT_EQ(arctic.SunsetHourAngle, 0.0f);  // polar night
  ComputeDailySolar(arctic, 172);
  EXPECT_FLOAT_EQ(arctic.SunsetHourAngle, static_cast<float>(kPi));  // midnight sun
}

TEST(SolarGeometry, HourlyPositionAzimuthAndAirMass) {
  State s = SiteAt(46.5, 7.5, 500);
  ComputeDailyProducts(s, 100);
  // Put the middle of hour 12 exactly at solar noon.
  s.SolarTimeOffset = -s.EquationOfTime;
  ComputeSolarAngles(s, 12);
  EXPECT_FLOAT_EQ(s.HourAngle, 0.0f);
  EXPECT_EQ(s.SolarAzimuth, 0.0f);
  EXPECT_NEAR(s.SolarElevation, kPi / 2 - std::fabs(46.5 * kDeg - s.Declination), 1e-5);
  EXPECT_NEAR(s.SolarZenith + s.SolarElevation, kPi / 2, 1e-5);

  // Three hours after noon: elevation and azimuth from the textbook formulas.
  ComputeSolarAngles(s, 15);
  const double w = 3 * 15 * kDeg;
  const double phi = 46.5 * kDeg, d = s.Declination;
  const double h = std::asin(std::sin(phi) * std::sin(d) + std::cos(phi) * std::cos(d) * std::cos(w));
  // This azimuth is 0 at south and positive towards west; atan2 keeps the right quadrant when its
  // second argument turns negative.
  const double az = std::atan2(std::sin(w), std::cos(w) * std::sin(phi) - std::tan(d) * std::cos(phi));
  EXPECT_NEAR(s.SolarElevation, h, 1e-4);
  EXPECT_NEAR(s.SolarAzimuth, az, 1e-4);
  EXPECT_GT(s.SolarAzimuth, 0);  // west in the afternoon
  ComputeSolarAngles(s, 9);
  EXPECT_LT(s.SolarAzimuth, 0);  // east in the morning

  // Air mass after Kasten & Young, scaled by the pressure ratio.
  ComputeSolarAngles(s, 15);
  // The formula takes the elevation in radians inside the sine but in degrees in the power term.
  // At 30 degrees it gives 1 / (0.5 + 0.00143), about 1.994.
  const double hd = s.SolarElevation / kDeg;
  const double kastenYoung = 1 / (std::sin(s.SolarElevation) + 0.50572 * std::pow(hd + 6.07995, -1.6364));
  EXPECT_NEAR(s.RelativeAirMass, s.PressureRatio * kastenYoung, 0.01 * kastenYoung);
  EXPECT_NEAR(s.PressureRatio, std::exp(-500 / 8435.5), 1e-6);

  ComputeSolarAngles(s, 1);  // night
  EXPECT_LT(s.SolarElevation, 0);
  // 37.92 is what the Kasten and Young formula gives at elevation 0, so at night the air mass is
  // held at its horizon value. Evaluated below about -6.08 degrees, the power would have a
  // negative base and yield NaN.
  EXPECT_FLOAT_EQ(s.RelativeAirMass, static_cast<float>(37.92 * s.PressureRatio));
}

// The scale factor 1 / Gamma(1 + 1/k) turns a mean speed into the Weibull scale parameter. Table
// entries are joined linearly: 1.1285 lies midway between 1.128 and 1.129. The shapes 0.8 and 5
// must match GammaOnePlus used directly, with 1/k = 1.25 and 0.2.
TEST(GammaFunction, StirlingApproximationAndWeibullScale) {
  for (double y : {0.5, 0.75, 1.0, 1.5, 2.0, 3.0})
    EXPECT_NEAR(double(GammaOnePlus(y)) / std::tgamma(1 + y), 1.0, 0.01) << y;
  EXPECT_NEAR(double(WeibullScaleFactor(2)), 1.128, 1e-12);
  EXPECT_NEAR(double(WeibullScaleFactor(2.05)), 1.1285, 1e-9);
  EXPECT_NEAR(double(WeibullScaleFactor(1)), 1.000, 1e-12);
  EXPECT_NEAR(double(WeibullScaleFactor(3.95)), (1.105 + 1.103) / 2, 1e-9);  // continues to k = 4
  EXPECT_DOUBLE_EQ(double(WeibullScaleFactor(5)), double(1 / GammaOnePlus(0.2)));
  EXPECT_DOUBLE_EQ(double(WeibullScaleFactor(0.8)), double(1 / GammaOnePlus(1 / 0.8L)));
  // The table is 1/Gamma(1 + 1/k).
  for (double k : {1.5, 2.5, 3.5})
    EXPECT_NEAR(double(WeibullScaleFactor(k)), 1 / std::tgamma(1 + 1 / k), 0.002);
}

TEST(SiteClasses, SiteTemperatureAndWindClasses) {
  // The rows lie on both sides of switches in the rules: type 7 at 1000 m changes from temperature
  // class 2 to 7 when the latitude drops from 46.5 to 40, and gets 0 at 1600 m. Type 13 passes
  // through wind classes 1, 2 and 3 at 900, 1500 and 2500 m. Type 42 must give classes 0 and 1.
  struct Case {
    int type;
    float altitude, latitude;
    int zone, temp, wind;
  } cases[] = {
      {0, 500, 46.5f, 303, 0, 1},   {3, 10, 46.5f, 303, 4, 2},    {3, 10, 60, 150, 0, 1},
      {4, 4500, 46.5f, 303, 5, 0},  {4, 100, 46.5f, 150, 5, 0},   {1, 4500, 46.5f, 303, 0, 3},
      {1, 1200, 46.5f, 303, 3, 0},  {1, 900, 46.5f, 303, 0, 1},   {2, 1600, 46.5f, 303, 10, 1},
      {5, 300, 46.5f, 303, 0, 1},   {5, 800, 46.5f, 303, 1, 1},   {11, 800, 40, 303, 6, 1},
      {6, 800, 46.5f, 303, 8, 1},   {12, 800, 40, 303, 9, 1},     {7, 1000, 46.5f, 303, 2, 1},
      {7, 1000, 40, 303, 7, 1},     {7, 1600, 46.5f, 303, 0, 1},  {8, 1000, 46.5f, 303, 0, 1},
      {9, 1000, 46.5f, 303, 2, 2},  {9, 1600, 46.5f, 303, 0, 1},  {10, 1000, 46.5f, 311, 2, 1},
      {13, 900, 46.5f, 303, 0, 1},  {13, 1500, 46.5f, 303, 0, 2}, {13, 2500, 46.5f, 303, 0, 3},
      {42, 1500, 46.5f, 303, 0, 1},
  };
  for (const auto& c : cases) {
    State s;
    s.SiteType = c.type;
    s.SiteAltitude = c.altitude;
    s.SiteLatitude = c.latitude;
    s.ClimateZoneCode = c.zone;
    DeriveSiteClasses(s);
    EXPECT_EQ(s.SiteTempClass, c.temp) << "type " << c.type << " at " << c.altitude;
    EXPECT_EQ(s.SiteWindClass, c.wind) << "type " << c.type << " at " << c.altitude;
  }
}

TEST(SiteClasses, StationClassesAndCorrections) {
  // Station classes depend on type and altitude alone and differ from the site rules: a station of
  // type 1 at 800 m has wind class 0, a site of type 1 at 900 m has 1. Types -999 and 14 give
  // classes 0 and 1.
  struct Case {
    int type, altitude, temp, wind;
  } cases[] = {{0, 500, 0, 1},   {1, 1200, 3, 0},  {1, 800, 0, 0},    {2, 1200, 10, 1}, {2, 800, 3, 1},
               {3, 0, 4, 2},     {4, 400, 5, 0},   {5, 900, 1, 1},    {6, 900, 8, 1},   {7, 900, 2, 1},
               {7, 1100, 0, 1},  {9, 900, 2, 1},   {10, 1100, 0, 1},  {11, 900, 1, 1},  {12, 900, 8, 1},
               {13, 1500, 0, 2}, {13, 2500, 0, 3}, {-999, 500, 0, 1}, {14, 500, 0, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(StationTempClass(c.type, c.altitude), c.temp) << c.type;
    EXPECT_EQ(StationWindClass(c.type, c.altitude), c.wind) << c.type;
  }
  EXPECT_FLOAT_EQ(TempClassCorrection(1, 10), -3.9f);
  EXPECT_FLOAT_EQ(TempClassCorrection(12, 6), 3.7f);
  EXPECT_FLOAT_EQ(TempClassCorrection(7, 0), 0.0f);
  EXPECT_FLOAT_EQ(WindClassCorrection(0), -1.0f);
  EXPECT_FLOAT_EQ(WindClassCorrection(3), 3.0f);
}

TEST(RandomGenerator, ResetsToAKnownStream) {
  State s;
  s.Seed = 0;
  // The seed steps as seed * 134775813 + 1 modulo 2^32, so 0 becomes 1 and 1 becomes 134775814.
  // The value returned is the new seed divided by 2^32.
  EXPECT_EQ(double(NextUniform(s)), 1.0 / 4294967296.0);  // seed 1
  EXPECT_EQ(s.Seed, 1u);
  NextUniform(s);
  EXPECT_EQ(s.Seed, 134775814u);
  EXPECT_NEAR(double(TukeyNormal(0.5)), 0.0, 1e-6);
  EXPECT_NEAR(double(TukeyNormal(0.975)), 1.96, 0.02);
  EXPECT_LT(TukeyNormal(0.1), 0);
  // Starting again from seed 0 makes the 20000 draws repeatable. The standard error of their mean
  // is 3 / sqrt(20000), about 0.021, well inside the tolerance of 0.1.
  s.Seed = 0;
  double sum = 0, sq = 0;
  for (int i = 0; i < 20000; ++i) {
    const double z = GaussianPolar(s, 2, 3);
    sum += z;
    sq += z * z;
  }
  const double mean = sum / 20000;
  EXPECT_NEAR(mean, 2, 0.1);
  EXPECT_NEAR(std::sqrt(sq / 20000 - mean * mean), 3, 0.1);
}
