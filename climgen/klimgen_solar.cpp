// Solar geometry, the gamma function of the wind statistics and the temperature and wind classes of the
// site and of weather stations.
#include <cmath>

#include "klimgen_constants.h"
#include "klimgen_stages.h"

namespace klimgen {

// Needs SiteLatitudeRad and SiteAltitude, and must run before the daily and hourly sun functions,
// which read the latitude terms. Pressure falls exponentially with height: 1000 m gives a ratio of
// about 0.888.
void ComputeSiteConstants(State& s) {
  s.PressureRatio = F(std::exp(-Real(s.SiteAltitude) / Real(8435.5)));
  const Real phi = s.SiteLatitudeRad;
  s.SinLat = F(std::sin(phi));
  s.CosLat = F(std::cos(phi));
  s.TanLat = F(std::tan(phi));
}

// Varies by about 3.3 percent around 1367 with the distance to the sun; the phase puts the maximum
// near day 3.
Real ExtraterrestrialNormal(int day) {
  return Real(1367) * (1 + Real(0.03344) * std::cos(2 * kPi * day / Real(365.25) - Real(0.048869)));
}

void ComputeDailySolar(State& s, int day) {
  // Declination series of Bourges; the two constants of the day angle are single precision.
  constexpr float kDayOffset = 78.5514f;
  constexpr float kDayFactor = 0.01720279f;
  const Real lambda = s.SiteLongitudeRad;
  // The longitude shifts the moment within the day: 90 degrees east is a quarter of a day earlier.
  const Real b = (day + (Real(-0.5) - lambda / (2 * kPi) - Real(kDayOffset))) * Real(kDayFactor);
  const Real delta = Real(0.0064979) + Real(0.405906) * std::sin(b) + Real(0.0020054) * std::sin(2 * b) -
                     Real(0.002988) * std::sin(3 * b) - Real(0.0132296) * std::cos(b) +
                     Real(0.0063809) * std::cos(2 * b) + Real(0.0003508) * std::cos(3 * b);
  s.Declination = F(delta);
  // Taken from the stored float rather than from delta, so that sine, cosine and declination
  // agree.
  s.CosDecl = F(std::cos(Real(s.Declination)));
  s.SinDecl = F(std::sin(Real(s.Declination)));

  // Cosine of the sunset hour angle. Outside -1..1 the sun does not cross the horizon and acos
  // would give NaN. Latitude 50 with declination 23.4 degrees gives x = -0.516 and an angle of 121
  // degrees, about 8 hours either side of noon.
  const Real x = -Real(s.TanLat) * std::tan(Real(s.Declination));
  if (x > -1 && x < 1)
    s.SunsetHourAngle = F(std::acos(x));
  else if (x >= 1)
    s.SunsetHourAngle = 0;  // polar night
  else
    s.SunsetHourAngle = F(kPi);  // midnight sun

  const Real r = 2 * kPi * day / Real(365.25);
  // In hours, because ComputeHourlySolar adds it to the clock hour.
  s.EquationOfTime =
      F(Real(0.0072) * std::cos(r) - Real(0.0528) * std::cos(2 * r) - Real(0.0012) * std::cos(3 * r) -
        Real(0.1229) * std::sin(r) - Real(0.1565) * std::sin(2 * r) - Real(0.0041) * std::sin(3 * r));
}

// ComputeSolarAngles reads these two products, so days that need azimuths must start here;
// ComputeDailySolar alone would leave the products of an earlier day.
void ComputeDailyProducts(State& s, int day) {
  ComputeDailySolar(s, day);
  s.SinLatCosDecl = F(Real(s.SinLat) * s.CosDecl);
  s.CosLatSinDecl = F(Real(s.CosLat) * s.SinDecl);
}

void ComputeHourlySolar(State& s, int hour) {
  // Solar time of the middle of the hour; the offset holds the half hour, the longitude and the time zone.
  const float solarTime = F(hour + Real(s.SolarTimeOffset) + Real(s.EquationOfTime));
  // 0.2618 rad is 15 degrees per hour, negative before solar noon; solar time 15 gives 0.785 rad.
  s.HourAngle = F((Real(solarTime) - 12) * Real(0.2618));
  const Real sinH = Real(s.SinLat) * s.SinDecl + Real(s.CosLat) * s.CosDecl * std::cos(Real(s.HourAngle));
  // Rounding can push the sine just past 1, where asin returns NaN, so it is clamped.
  s.SolarElevation = F(std::asin(std::fmax(Real(-1), std::fmin(Real(1), sinH))));
  s.SinElevation = F(std::sin(Real(s.SolarElevation)));
}

void ComputeSolarAngles(State& s, int hour) {
  ComputeHourlySolar(s, hour);
  s.SolarZenith = F(std::acos(Real(s.SinElevation)));

  const Real cosH = std::cos(Real(s.SolarElevation));
  // Cosine of the azimuth counted from south. With the sun at the zenith cosH can be 0 and the
  // direction is undefined, so 1 stands in. acos loses the sign, which the hour angle restores:
  // negative in the morning, positive in the afternoon.
  Real e = cosH != 0 ? (std::cos(Real(s.HourAngle)) * s.SinLatCosDecl - s.CosLatSinDecl) / cosH : Real(1);
  if (e > 1) e = 1;
  if (e < -1) e = -1;
  if (s.HourAngle > 0)
    s.SolarAzimuth = F(std::acos(e));
  else if (s.HourAngle < 0)
    s.SolarAzimuth = F(-std::acos(e));
  else
    s.SolarAzimuth = 0;

  const Real h = s.SolarElevation;
  if (h <= 0) {
    // 37.92 is what the formula below yields for hr = 0, used as a fixed value when the sun is at
    // or below the horizon.
    s.RelativeAirMass = F(Real(37.92) * s.PressureRatio);
  } else {
    // Elevation corrected for refraction, in radians; the power term below needs it in degrees.
    const Real hr = h + Real(0.061359) * (Real(0.1594) + Real(1.123) * h + Real(0.065656) * h * h) /
                            (1 + Real(28.9344) * h + Real(277.3971) * h * h);
    s.RelativeAirMass =
        F(Real(s.PressureRatio) /
          (std::sin(hr) + Real(0.50572) * std::pow(hr * Real(57.2957795) + Real(6.07995), Real(-1.6364))));
  }
}

// Approximates Gamma(1 + y) for y above 0; y = 0 would divide by zero. At y = 1 it gives about
// 0.994, where the exact value is 1.
Real GammaOnePlus(Real y) {
  // Stirling's formula with a reduced correction term (0.9 instead of 1 over 12y).
  return std::sqrt(2 * kPi * y) * std::pow(y, y) * std::exp(Real(0.9) / (12 * y) - y);
}

Real WeibullScaleFactor(Real k) {
  // 1/Gamma(1 + 1/k) for k = 1.0, 1.1, ... 4.0 (the last entry continues the table to k = 4).
  static constexpr Real kTable[31] = {1.000, 1.036, 1.063, 1.083, 1.097, 1.108, 1.115, 1.121,
                                      1.124, 1.127, 1.128, 1.129, 1.129, 1.129, 1.128, 1.127,
                                      1.126, 1.125, 1.123, 1.121, 1.120, 1.118, 1.117, 1.115,
                                      1.113, 1.111, 1.110, 1.108, 1.106, 1.105, 1.103};
  // Linear interpolation in steps of 0.1: k = 2.05 gives i = 11 and f = 0.5, so the mean of 1.128
  // and 1.129. The strict k < 4 keeps i at 30 or less, the last index.
  if (k >= 1 && k < 4) {
    const Real x = (k - 1) * 10;
    const int i = static_cast<int>(std::trunc(x)) + 1;  // 1..30
    const Real f = x - std::trunc(x);
    return (1 - f) * kTable[i - 1] + f * kTable[i];
  }
  return 1 / GammaOnePlus(1 / k);
}

// The rules run from weak to strong, and later ones overwrite earlier ones, so their order
// matters. ClimateZoneCode must be set before the call.
void DeriveSiteClasses(State& s) {
  const int type = s.SiteType;
  const Real alt = s.SiteAltitude;
  const Real lat = s.SiteLatitude;
  int temp = 0;
  int wind = 1;
  if (type == 3) {
    temp = 4;
    wind = 2;
  }
  // These zones take the special classes of type 3 back to neutral. The altitude switch below can
  // still change the other types.
  const int zone = s.ClimateZoneCode;
  if ((zone >= 100 && zone <= 200) || (zone >= 310 && zone <= 312)) {
    temp = 0;
    wind = 1;
  }
  // Returns at once, so neither the zone nor the rule above 4000 m affects type 4.
  if (type == 4) {
    s.SiteTempClass = 5;
    s.SiteWindClass = 0;
    return;
  }
  // Other types keep the neutral classes up to 400 m. Type 7 at latitude 47 gets temperature class
  // 0 at 300 m, 2 at 1200 m and 0 again at 1600 m.
  if (type != 0 && type != 3 && alt > 400) {
    switch (type) {
      case 1:
        if (alt > 1000) {
          temp = 3;
          wind = 0;
        }
        break;
      case 2:
        if (alt > 1500) temp = 10;
        break;
      case 5:
      case 11:
        temp = lat >= 45 ? 1 : 6;
        break;
      case 6:
      case 12:
        temp = lat >= 45 ? 8 : 9;
        break;
      case 7:
        if (alt <= 1500)
          temp = lat >= 45 ? 2 : 7;
        else
          temp = 0;
        break;
      case 9:
        if (alt < 1500) {
          temp = 2;
          wind = 2;
        }
        break;
      case 10:
        if (alt < 1500) temp = 2;
        break;
      case 13:
        temp = 0;
        if (alt > 1000 && alt <= 2000) wind = 2;
        if (alt > 2000) wind = 3;
        break;
      default:  // 8 and unknown types: no change
        break;
    }
  }
  // Comes last so that it overrides whatever the type chose.
  if (alt > 4000) {
    temp = 0;
    wind = 3;
  }
  s.SiteTempClass = temp;
  s.SiteWindClass = wind;
}

// A station whose site type is unknown (-999, missing from the site-type table) or outside 0..13 gets the
// neutral classes: temperature class 0 and wind class 1 leave its values unchanged.
int32_t StationTempClass(int32_t siteType, int32_t altitude) {
  // Not interchangeable with DeriveSiteClasses: latitude, climate zone and the 400 m limit play no
  // part here, and the altitude limits differ. Type 2 at 800 m is class 3 for a station but 0 for
  // the site.
  switch (siteType) {
    case 1:
      return altitude > 1000 ? 3 : 0;
    case 2:
      return altitude > 1000 ? 10 : 3;
    case 3:
      return 4;
    case 4:
      return 5;
    case 5:
    case 11:
      return 1;
    case 6:
    case 12:
      return 8;
    case 7:
    case 10:
      return altitude < 1000 ? 2 : 0;
    case 9:
      return 2;
    default:  // 0, 8, 13 and unknown types
      return 0;
  }
}

int32_t StationWindClass(int32_t siteType, int32_t altitude) {
  switch (siteType) {
    case 1:
    case 4:
      return 0;
    case 3:
      return 2;
    case 13:
      // Class 2 holds at any height up to 2000 m, while DeriveSiteClasses gives it only above 1000
      // m.
      return altitude > 2000 ? 3 : 2;
    default:
      return 1;
  }
}

}  // namespace klimgen
