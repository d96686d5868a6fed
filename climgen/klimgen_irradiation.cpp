// Clear-sky irradiance, daily and hourly global irradiation, and the shared random generator.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "klimgen_constants.h"
#include "klimgen_files.h"
#include "klimgen_stages.h"

namespace klimgen {

// Monthly means of global irradiation are turned into daily and then hourly series for a whole
// year, with a modelled clear sky as the yardstick. The clear-sky step comes first, the cap then
// lowers monthly means that exceed a very clear sky, a Markov chain spreads each month over its
// days, and the hourly steps shape and randomise each day. The steps communicate only through
// State, including its current sun position, which a daily solar call must set before the hourly
// one. The random steps restart the shared seed at 0, so equal inputs repeat the same sequence of
// draws.
Real NextUniform(State& s) {
  // From seed 0 the first state is 1, a draw of about 2.3e-10, and the second is 134775814, a draw
  // of about 0.0314. Every call advances the seed, so an added or dropped draw shifts all later
  // ones.
  s.Seed = s.Seed * 134775813u + 1u;  // modulo 2^32
  return Real(s.Seed) / Real(4294967296.0);
}

// Approximates the standard normal quantile of u by a Tukey lambda formula. u = 0.5 gives 0, and
// the result stays within about -5.06 and 5.06, reached at u = 0 and u = 1, so no draw can produce
// an unbounded deviate.
Real TukeyNormal(Real u) {
  // Narrowing to float can round a draw just below 1 up to exactly 1, which leaves 1 - v at 0; the
  // guard below covers that case.
  const Real v = static_cast<float>(u);
  const Real a = v > 0 ? std::pow(v, Real(0.135)) : Real(0);
  const Real b = (1 - v) > 0 ? std::pow(1 - v, Real(0.135)) : Real(0);
  return (a - b) / Real(0.1975);
}

// Marsaglia's polar method: points are drawn in the square from -1 to 1 until one falls inside the
// unit circle. Each try uses two uniform draws, so the number consumed varies, and the second
// normal value the method could yield is not kept.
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

namespace {

// Months, days and hours count from 1 in this code while the arrays count from 0. Month 0 would
// become a huge unsigned index, so callers wrap the month first.
std::size_t M(int month) {
  return static_cast<std::size_t>(month - 1);
}
std::size_t D(int day) {
  return static_cast<std::size_t>(day - 1);
}
std::size_t H(int day, int hour) {
  return static_cast<std::size_t>(HourIndex(day, hour));
}

// Rayleigh optical thickness at the relative air mass m0 (without pressure correction), corrected for the
// site's pressure ratio p.
Real RayleighThickness(Real m0, Real p, Real altitude) {
  // Sites below 5 m keep the factor 1, that is, no pressure correction.
  Real c = 1;
  if (!(altitude < 5)) {
    // Correction factors at pressure ratios 0.75 and 0.5, between which the value for the site is
    // interpolated.
    const Real c75 = Real(1.248174) - Real(0.011997) * m0 + Real(0.00037) * m0 * m0;
    const Real c50 = Real(1.68219) - Real(0.03059) * m0 + Real(0.00089) * m0 * m0;
    // Linear between 1 at p = 1 and c75 at p = 0.75: p = 0.9 gives 0.6 + 0.4 * c75. Below 0.5 the
    // factor stays at c50 instead of being extrapolated.
    if (p >= Real(0.75))
      c = (p - Real(0.75)) / Real(0.25) + c75 * (1 - p) / Real(0.25);
    else if (p >= Real(0.5))
      c = c75 * (p - Real(0.5)) / Real(0.25) + c50 * (Real(0.75) - p) / Real(0.25);
    else
      c = c50;
  }
  // The quartic has a negative leading term and bends down at large air masses, so a straight line
  // takes over from 20 upwards.
  const Real r = m0 < 20 ? Real(6.625928) + Real(1.92969) * m0 - Real(0.170073) * m0 * m0 +
                               Real(0.011517) * m0 * m0 * m0 - Real(0.000285) * m0 * m0 * m0 * m0
                         : Real(10.4) + Real(0.718) * m0;
  return 1 / (c * r);
}

// Diffuse transmission and its elevation polynomial at the pressure-corrected turbidity tl.
struct DiffuseCoefficients {
  Real trd, a0, a1, a2;
};
// The caller forms diffuse irradiance as trd * (a0 + a1 * sinH + a2 * sinH^2) times the
// extraterrestrial value.
DiffuseCoefficients DiffuseOf(Real tl) {
  DiffuseCoefficients d{};
  d.trd = Real(-0.015843) + Real(0.030543) * tl + Real(0.0003797) * tl * tl;
  d.a0 = Real(0.26463) - Real(0.061581) * tl + Real(0.0031408) * tl * tl;
  // Keeps the product a0 * trd from falling under 0.002, since a0 turns negative at high
  // turbidity. For tl = 8, trd is about 0.253 and a0 about -0.027, so a0 is replaced by about
  // 0.0079.
  if (d.a0 * d.trd < Real(0.002)) d.a0 = Real(0.002) / d.trd;
  d.a1 = Real(2.0402) + Real(0.018945) * tl - Real(0.011161) * tl * tl;
  d.a2 = Real(-1.3025) + Real(0.039231) * tl + Real(0.0085079) * tl * tl;
  return d;
}

// Adds atmospheric refraction to an elevation in radians. At h = 0 the lift is about 0.0098 rad,
// or 0.56 degrees.
Real RefractedElevation(Real h) {
  return h + Real(0.061359) * (Real(0.1594) + Real(1.123) * h + Real(0.065656) * h * h) /
                 (1 + Real(28.9344) * h + Real(277.3971) * h * h);
}

// Sun of the hours of one day: elevation and its sine.
struct DaySun {
  // Indexed by hour 1 to 24; element 0 stays unused at 0.
  std::array<Real, 25> h{}, sinH{};
};
// Copies the values out of State, where each hourly solar call overwrites them, so that repeated
// attempts at a day need no new sun calculation.
DaySun SunOfDay(State& s, int day) {
  DaySun sun;
  ComputeDailySolar(s, day);
  for (int k = 1; k <= 24; ++k) {
    ComputeHourlySolar(s, k);
    sun.h[static_cast<std::size_t>(k)] = s.SolarElevation;
    sun.sinH[static_cast<std::size_t>(k)] = s.SinElevation;
  }
  return sun;
}

}  // namespace

// ---- Clear sky ----

void ComputeClearSkyIrradiance(State& s) {
  IrradiationState& irr = s.irr;
  // Pressure relative to sea level from a scale height of 8435.5 m; an altitude of 1000 m gives
  // about 0.888.
  const Real p = std::exp(-Real(s.SiteAltitude) / Real(8435.5));
  const Real phi = Real(0.7);
  // With phi = 0.7 this is about 0.714. Scaling the noise by it keeps the long-run spread of the
  // autoregressive deviation at sigma instead of letting it grow.
  const Real spread = std::sqrt(1 - phi * phi);
  s.Seed = 0;
  irr.MonthlyClearSkyGlobal[kYearElement] = 0;
  irr.MonthlyExtraterrestrial[kYearElement] = 0;
  const auto tl = [&](int m) -> Real {  // months 0..13 wrap around the year
    if (m < 1) m += 12;
    if (m > 12) m -= 12;
    return s.LinkeTurbidity[M(m)];
  };
  Real deviation = 0;
  for (int m = 1; m <= 12; ++m) {
    const int n = DaysInMonth(m);
    // The day-to-day spread is a tenth of the month's turbidity.
    const Real sigma = Real(0.1) * tl(m);
    Real sumG = 0, sumE = 0;
    for (int j = 1; j <= n; ++j) {
      const int t = MonthStart(m) + j;
      irr.DailyClearSkyGlobal[D(t)] = 0;
      irr.DailyExtraterrestrial[D(t)] = 0;
      ComputeDailySolar(s, t);
      // The monthly turbidity is taken to hold on day 15 and is interpolated towards the
      // neighbouring months. On day 30 of a 30-day month it has moved 15/30, or half, of the way
      // to the next month.
      const Real turbidity = j >= 15 ? tl(m) + Real(j - 15) / n * (tl(m + 1) - tl(m))
                                     : tl(m) + Real(j - 15) / DaysInMonth(m - 1) * (tl(m) - tl(m - 1));
      // Daily deviation of the turbidity: a first-order autoregressive process starting at 0 on 1 January
      // (whose draw is consumed all the same).
      const Real eps = TukeyNormal(NextUniform(s)) * sigma * spread;
      // Discarding the first draw also removes an extreme one: straight after the seed reset it
      // maps to about -4.8 standard deviations.
      deviation = t == 1 ? Real(0) : phi * deviation + eps;
      const Real tld = turbidity + deviation;
      // Only the diffuse coefficients take the pressure-corrected turbidity. The beam formula uses
      // tld and brings in pressure through the air mass, so passing tlp there would count it
      // twice.
      const Real tlp = tld * p;
      const DiffuseCoefficients dc = DiffuseOf(tlp);
      const Real i0 = ExtraterrestrialNormal(t);
      Real dayG = 0, dayE = 0;
      for (int k = 1; k <= 24; ++k) {
        ComputeHourlySolar(s, k);
        const Real h = s.SolarElevation;
        const std::size_t i = H(t, k);
        // Hours with the sun at or below 0.01 rad, about 0.57 degrees, are zero and add nothing to
        // the extraterrestrial sum either.
        if (h <= Real(0.01)) {
          irr.HourlyClearSkyGlobal[i] = 0;
          irr.HourlyClearSkyDiffuse[i] = 0;
          continue;
        }
        const Real sinH = s.SinElevation;
        const Real hc = RefractedElevation(h);
        // Kasten and Young's relative air mass, which expects the elevation in degrees inside the
        // power term and stays finite near the horizon, where 1 / sin would not.
        const Real m0 = 1 / (std::sin(hc) +
                             Real(0.50572) * std::pow(Real(57.2957795) * hc + Real(6.07995), Real(-1.6364)));
        const Real airMass = p * m0;
        // Exponential attenuation by turbidity, air mass and Rayleigh thickness; sinH projects the
        // beam onto the horizontal.
        const Real beam =
            i0 * sinH * std::exp(Real(-0.8662) * tld * airMass * RayleighThickness(m0, p, s.SiteAltitude));
        const Real diffuse = i0 * dc.trd * (dc.a0 + dc.a1 * sinH + dc.a2 * sinH * sinH);
        irr.HourlyClearSkyGlobal[i] = F(beam + diffuse);
        irr.HourlyClearSkyDiffuse[i] = F(diffuse);
        // Adds the stored, rounded value, so that the daily mean agrees with the hourly series.
        dayG += irr.HourlyClearSkyGlobal[i];
        dayE += i0 * sinH;
      }
      irr.DailyClearSkyGlobal[D(t)] = F(dayG / 24);
      irr.DailyExtraterrestrial[D(t)] = F(dayE / 24);
      // dayG is still a sum over 24 hours, which is why the monthly mean divides by 24 * n.
      sumG += dayG;
      sumE += dayE;
    }
    irr.MonthlyClearSkyGlobal[M(m)] = F(sumG / (24 * n));
    irr.MonthlyExtraterrestrial[M(m)] = F(sumE / (24 * n));
    irr.MonthlyClearSkyGlobal[kYearElement] =
        F(Real(irr.MonthlyClearSkyGlobal[kYearElement]) + irr.MonthlyClearSkyGlobal[M(m)]);
    irr.MonthlyExtraterrestrial[kYearElement] =
        F(Real(irr.MonthlyExtraterrestrial[kYearElement]) + irr.MonthlyExtraterrestrial[M(m)]);
  }
  // The year is the plain mean of the twelve monthly means, without weighting by month length.
  irr.MonthlyClearSkyGlobal[kYearElement] = F(Real(irr.MonthlyClearSkyGlobal[kYearElement]) / 12);
  irr.MonthlyExtraterrestrial[kYearElement] = F(Real(irr.MonthlyExtraterrestrial[kYearElement]) / 12);
}

// ---- Cap of the monthly means at a very clear sky ----

namespace {

// Each coefficient of the beam's elevation function is a polynomial in turbidity: the first digit
// names the coefficient, the second the power. Only the low-sun set has a cubic term.
struct BeamCoefficients {
  Real l00, l01, l02, l10, l11, l12, l20, l21, l22, l23;
};
constexpr BeamCoefficients kHighSun{-1.7349e-2, -5.8985e-3, 6.8868e-4, 1.0258,     -0.12196,
                                    1.9229e-3,  -7.2178e-3, 0.13086,   -2.8405e-3, 0};
constexpr BeamCoefficients kMiddleSun{-8.2193e-3, 4.5643e-4, 6.7916e-5, 0.89233,   -0.19991,
                                      9.9741e-3,  0.25428,   0.2614,    -1.702e-2, 0};
constexpr BeamCoefficients kLowSun{-1.1656e-3, 1.8408e-4, -4.8754e-7, 0.74095,  -0.22427,
                                   1.5314e-2,  0.34959,   0.72313,    -0.12305, 5.9194e-3};

}  // namespace

// Integrates a clear day in closed form instead of hour by hour, averages the days of each month
// and lowers the monthly mean to that value if it is higher. It needs the monthly temperature and
// global irradiation filled in, and has to precede the daily generation, which reads the capped
// means.
void CapMonthlyGlobalAtClearSky(State& s) {
  const Real p = std::exp(-Real(s.SiteAltitude) / Real(8435.5));
  const Real phi = s.SiteLatitudeRad;
  const Real mz = 1 / (std::sin(kPi / 2) + Real(0.50572) * std::pow(Real(90 + 6.07995), Real(-1.6364)));
  const Real rayleigh = RayleighThickness(mz, p, s.SiteAltitude);
  Monthly& g = s.MonthlyGlobalHoriz;
  for (int m = 1; m <= 12; ++m) {
    const float t = s.MonthlyTemperature[M(m)];
    // Cold months beyond 50 degrees of latitude get the lower turbidity 1.5, hence a higher cap.
    // Temperatures of -900 or less do not count as cold.
    const Real r = (t > -900 && t < -5 && std::fabs(Real(s.SiteLatitude)) > 50) ? Real(1.5) : Real(2.0);
    const Real tl = r * p * p;
    const DiffuseCoefficients dc = DiffuseOf(tl);
    const int n = DaysInMonth(m);
    Real sum = 0;
    for (int j = 1; j <= n; ++j) {
      const int day = MonthStart(m) + j;
      ComputeDailySolar(s, day);
      const Real delta = s.Declination;
      const Real ws = s.SunsetHourAngle;
      const Real noon = (kPi / 2 - phi + delta) * Real(57.2957795);
      // Exactly 30 selects the high-sun set, exactly 15 the low-sun set.
      const BeamCoefficients& l = noon >= 30 ? kHighSun : (noon > 15 ? kMiddleSun : kLowSun);
      const Real c0 = l.l00 + l.l01 * tl + l.l02 * tl * tl;
      const Real c1 = l.l10 + l.l11 * tl + l.l12 * tl * tl;
      const Real c2 = l.l20 + l.l21 * tl + l.l22 * tl * tl + l.l23 * tl * tl * tl;
      const Real sp = std::sin(phi) * std::sin(delta), q = std::cos(phi) * std::cos(delta);
      // With sinH = sp + q * cos(w), the quadratic c0 + c1 * sinH + c2 * sinH^2 becomes a
      // constant, a cos(w) term and a cos(2w) term. The square of the cosine contributes half of
      // c2 * q * q to the constant.
      const Real a0 = c0 + c1 * sp + c2 * sp * sp + Real(0.5) * c2 * q * q;
      const Real a1 = c1 * q + 2 * c2 * sp * q;
      const Real a2 = Real(0.25) * c2 * q * q;
      // Integral of that series from -ws to ws. a2 carries the factor 0.25 because integrating
      // cos(2w) brings a further half.
      const Real fb = 2 * (a0 * ws + a1 * std::sin(ws) + a2 * std::sin(2 * ws));
      const Real i0 = ExtraterrestrialNormal(day);
      // Dividing by 2 * pi turns the integral over the hour angle into a mean over the full day,
      // comparable with the monthly means.
      const Real beam = i0 / (2 * kPi) * std::exp(Real(-0.8662) * tl * rayleigh) * fb;
      // Same expansion as for the beam, now with the diffuse polynomial.
      const Real b0 = dc.a0 + dc.a1 * sp + dc.a2 * sp * sp + Real(0.5) * dc.a2 * q * q;
      const Real b1 = dc.a1 * q + 2 * dc.a2 * sp * q;
      const Real b2 = Real(0.25) * dc.a2 * q * q;
      const Real diffuse =
          i0 / (2 * kPi) * dc.trd * 2 * (b0 * ws + b1 * std::sin(ws) + b2 * std::sin(2 * ws));
      sum += beam + diffuse;
    }
    const Real cap = sum / n;
    // The yearly mean must be adjusted before the month is overwritten, as it subtracts the old
    // value. With a year of 100 and a month of 250 capped at 238, the year becomes (238 + 1200 -
    // 250) / 12 = 99.
    if (g[M(m)] > cap) {
      // The year keeps its other months; the lowered month enters it at the cap.
      if (g[kYearElement] > 0) g[kYearElement] = F((cap + 12 * Real(g[kYearElement]) - g[M(m)]) / 12);
      g[M(m)] = F(cap);
    }
  }
}

// ---- Daily global irradiation: Markov chain of the daily clear-sky index ----

namespace {

// Records of the transition table, read when first needed.
class TransitionTable {
 public:
  explicit TransitionTable(const std::string& folder) : file_(folder, kClearSkyTransitionFile) {}
  // k counts from 1. The reference points into the cache and stays valid as long as the table
  // exists.
  const std::array<int32_t, 10>& record(int k) {
    auto& slot = cache_[static_cast<std::size_t>(k - 1)];
    if (!slot) slot = ReadTransitionRecord(file_, k);
    return *slot;
  }
  // A record whose entries sum to 0 holds no transition probabilities, and the caller then looks
  // at neighbouring records.
  bool empty(int k) {
    int64_t sum = 0;
    for (int32_t v : record(k)) sum += v;
    return sum == 0;
  }

 private:
  DataFile file_;
  std::array<std::optional<std::array<int32_t, 10>>, kTransitionRecords> cache_;
};

}  // namespace

// Each month is simulated day by day as a ratio to the clear sky, and the whole month is redrawn
// until its mean is close enough to the monthly value. Very clear months skip the chain and reuse
// the clear-sky days; months of 2 or less become zero.
void GenerateDailyGlobal(State& s) {
  IrradiationState& irr = s.irr;
  TransitionTable table(s.DataFolder);
  s.Seed = 0;
  Monthly& g = s.MonthlyGlobalHoriz;
  std::array<Real, 13> kc{}, kt{};
  for (int m = 1; m <= 12; ++m) {
    kc[M(m)] =
        irr.MonthlyClearSkyGlobal[M(m)] > 0 ? Real(g[M(m)]) / irr.MonthlyClearSkyGlobal[M(m)] : Real(0);
    kt[M(m)] =
        irr.MonthlyExtraterrestrial[M(m)] > 0 ? Real(g[M(m)]) / irr.MonthlyExtraterrestrial[M(m)] : Real(0);
  }
  const Real phi = s.SiteLatitudeRad;
  // Clear-sky index of the day before the month: the end of the last chain month, or before any chain
  // month has run, the previous month's clear-sky index.
  std::optional<Real> carried;
  std::vector<Real> dayKc(32, 0);

  for (int m = 1; m <= 12; ++m) {
    const int n = DaysInMonth(m);
    const int first = MonthStart(m) + 1;
    Real month = g[M(m)];
    if (month > 2 && kc[M(m)] < Real(0.98)) {
      // A nearly dark month is raised to a minimum index, and the stored monthly mean is changed
      // with it, so later steps aim at the raised value.
      if (kc[M(m)] < Real(0.02)) {
        kc[M(m)] = irr.MonthlyExtraterrestrial[M(m)] > 400 ? Real(0.1) : Real(0.02);
        g[M(m)] = F(kc[M(m)] * irr.MonthlyClearSkyGlobal[M(m)]);
        month = g[M(m)];
        kt[M(m)] = month / irr.MonthlyExtraterrestrial[M(m)];
      }
      // Class 1 to 10 of the monthly index, in steps of 0.1: 0.47 gives trunc(4.7) + 1 = 5.
      int w = kc[M(m)] <= 0 ? 1 : (kc[M(m)] >= 1 ? 10 : static_cast<int>(std::trunc(10 * kc[M(m)])) + 1);
      const Real start = carried ? *carried : std::clamp(kc[M(m == 1 ? 12 : m - 1)], Real(0.05), Real(1.1));

      // The mean starts at 0 so that the loop is entered. Meeting either tolerance, absolute or
      // relative, ends it.
      Real ta = 1, tr = Real(0.01), mean = 0;
      int c = 0;
      while (std::fabs(mean - month) > ta && std::fabs(1 - mean / month) > tr) {
        Real previous = start, sum = 0;
        for (int j = 1; j <= n; ++j) {
          const int t = first + j - 1;
          ComputeDailySolar(s, t);
          const Real noon = (kPi / 2 - phi + Real(s.Declination)) * Real(57.2957795);
          // The smallest daily index rises with the noon elevation, from 0.05 at 30 degrees to
          // about 0.12 at 90.
          const Real kmin = noon > 30 ? (noon - 30) * Real(0.001167) + Real(0.05) : Real(0.05);
          const Real kmax = Real(1.02);
          previous = std::clamp(previous, Real(0), Real(1.02));
          // An index of 1.02 would give class 11, hence the limit of 10.
          const int cls = std::min(10, static_cast<int>(std::trunc(10 * previous + 1)));
          // Ten records per monthly class, one for each class of the previous day: w = 5 and cls =
          // 3 select record 43.
          int k = (w - 1) * 10 + cls;
          std::array<Real, 11> prob{};
          bool found = true;
          // An empty record is replaced by the one before it, then by the one after it. Record 1
          // tries 2 and then 4, record 100 tries 99 and then 97, which keeps k inside the table.
          if (table.empty(k)) {
            k = k == 1 ? k + 1 : k - 1;
            if (table.empty(k)) {
              k = k >= 99 ? k - 2 : k + 2;
              found = !table.empty(k);
            }
          }
          if (found) {
            const auto& rec = table.record(k);
            for (int i = 1; i <= 10; ++i)
              prob[static_cast<std::size_t>(i)] = rec[static_cast<std::size_t>(i - 1)] / Real(1000);
          } else {
            // Without a usable neighbour the day stays in the class of the day before.
            prob[static_cast<std::size_t>(cls)] = 1;
          }
          const Real u = NextUniform(s);
          int cl = 0;
          Real cumulative = 0;
          // Inverts the cumulative distribution. The limit of 10 stops the search when rounded
          // probabilities add up to less than u.
          while (cumulative < u && cl < 10) {
            ++cl;
            cumulative += prob[static_cast<std::size_t>(cl)];
          }
          const Real pc = prob[static_cast<std::size_t>(cl)];
          // Interpolates inside the class. With probabilities 0.2 and 0.3 for the first two
          // classes, u = 0.35 stops at class 2 with f = 0.15 / 0.3 = 0.5, giving an index of 0.15.
          const Real f = cl > 0 && pc > 0 ? (cumulative - u) / pc : Real(0);
          Real value = (cl - f) * Real(0.1);
          value = std::min(value, kmax);
          if (value < kmin || value * irr.DailyClearSkyGlobal[D(t)] < 2) value = kmin;
          previous = value;
          dayKc[static_cast<std::size_t>(j)] = value;
          sum += value * irr.DailyClearSkyGlobal[D(t)];
        }
        mean = sum / n;
        carried = previous;
        // Gives up on the whole year; the pipeline stops when it sees the flag.
        if (c > 1000) {
          s.ErrorFlag = true;
          return;
        }
        // The seed runs on between passes, so each pass is a new sample; from here on a wider
        // tolerance is accepted.
        if (c == 250) {
          ta = 2;
          tr = Real(0.02);
        }
        // After 500 misses the monthly class itself is moved one step, down if the mean is more
        // than 5 too high and up otherwise.
        if (c == 500) {
          if (mean - month > 5)
            w = std::max(w - 1, 1);
          else
            w = std::min(w + 1, 10);
          ta = 3;
          tr = Real(0.03);
        }
        ++c;
      }
      for (int j = 1; j <= n; ++j) {
        const int t = first + j - 1;
        const Real e = irr.DailyExtraterrestrial[D(t)];
        // Converts from the ratio to the clear sky into the ratio to extraterrestrial irradiation,
        // which is what later steps read.
        irr.DailyClearnessIndex[D(t)] =
            e > 0 ? F(dayKc[static_cast<std::size_t>(j)] * irr.DailyClearSkyGlobal[D(t)] / e) : 0.0f;
        irr.DailyGlobal[D(t)] = F(Real(irr.DailyClearnessIndex[D(t)]) * e);
      }
    } else if (month > 2) {
      // As clear as the clear sky: the clear-sky days, scaled to the month when they miss it.
      Real sum = 0;
      for (int t = first; t < first + n; ++t) {
        const Real e = irr.DailyExtraterrestrial[D(t)];
        irr.DailyClearnessIndex[D(t)] = e > 0 ? F(irr.DailyClearSkyGlobal[D(t)] / e) : 0.0f;
        irr.DailyGlobal[D(t)] = F(Real(irr.DailyClearnessIndex[D(t)]) * e);
        sum += irr.DailyClearSkyGlobal[D(t)];
      }
      const Real mean = sum / n;
      if (std::fabs(mean - month) > 1 && std::fabs(1 - mean / month) > Real(0.01)) {
        for (int t = first; t < first + n; ++t) {
          irr.DailyClearnessIndex[D(t)] = F(irr.DailyClearnessIndex[D(t)] / (mean / month));
          irr.DailyGlobal[D(t)] = F(Real(irr.DailyClearnessIndex[D(t)]) * irr.DailyExtraterrestrial[D(t)]);
        }
      }
    } else {
      for (int t = first; t < first + n; ++t) {
        irr.DailyClearnessIndex[D(t)] = 0;
        irr.DailyGlobal[D(t)] = 0;
      }
    }
  }
  s.ErrorFlag = false;
}

// ---- Hourly profile of each day ----

void ShapeHourlyGlobalProfile(State& s) {
  IrradiationState& irr = s.irr;
  for (int m = 1; m <= 12; ++m) {
    const int first = MonthStart(m) + 1, n = DaysInMonth(m);
    if (s.MonthlyGlobalHoriz[M(m)] <= 0) {
      for (int t = first; t < first + n; ++t)
        for (int k = 1; k <= 24; ++k) irr.HourlyGlobalProfile[H(t, k)] = kMissing;
      continue;
    }
    for (int t = first; t < first + n; ++t) {
      const Real d = irr.DailyGlobal[D(t)], c = irr.DailyClearSkyGlobal[D(t)];
      if (d <= 0 || c <= 0) {
        for (int k = 1; k <= 24; ++k) irr.HourlyGlobalProfile[H(t, k)] = 0;
        continue;
      }
      ComputeDailySolar(s, t);
      const Real i0 = ExtraterrestrialNormal(t);
      const Real r = d / c;
      const Real h12 = irr.HourlyClearSkyGlobal[H(t, 12)];
      // Share of the day's clear-sky total that falls in hour 12, applied to the actual day.
      const float noonRef = F(h12 / c * d);
      // Scale of the patterns: 1.1 (noon reference / clear sky at noon) d / c, which is 1.1 r^2; the latter
      // when the sun is too low at noon for a clear-sky value.
      const Real patternScale = h12 > 0 ? Real(1.1) * (noonRef / h12) * d / c : Real(1.1) * r * r;
      // The day number decides, not a random draw: only days whose number ends in 0 to 4 can take
      // this pattern, those ending in 5 to 9 the other. The ranges of d exclude each other too.
      const bool clearMorning = t % 10 < 5 && d > 200 && r > Real(0.6) && r < Real(0.75);
      const bool clearAfternoon = t % 10 >= 5 && d < 80 && r > Real(0.3) && r < Real(0.45);
      for (int k = 1; k <= 24; ++k) {
        ComputeHourlySolar(s, k);
        const Real h = s.SolarElevation, sinH = s.SinElevation;
        const Real hk = irr.HourlyClearSkyGlobal[H(t, k)];
        Real v = 0;
        if (h > Real(0.01)) {
          v = hk / c * d;
          if (clearMorning) v = k < 12 ? hk : patternScale * hk;
          if (clearAfternoon) v = k <= 12 ? patternScale * hk : Real(0.9) * hk;
          // The floor comes before the ceiling, so the clear-sky limit wins when the two conflict.
          v = std::max(v, Real(0.02) * i0 * sinH);
          v = std::min(v, Real(1.04) * hk);
          // Below 0.1745 rad, or 10 degrees, an hour is also held to 80 % of the extraterrestrial
          // value.
          if (h < Real(0.1745)) v = std::min(v, Real(0.8) * i0 * sinH);
        }
        irr.HourlyGlobalProfile[H(t, k)] = F(v);
      }
    }
  }
}

// ---- Hourly global irradiation: autoregressive hourly clearness index ----

void GenerateHourlyGlobal(State& s) {
  IrradiationState& irr = s.irr;
  // This step draws its own sequence from seed 0, whatever number of draws the daily chain needed.
  s.Seed = 0;
  s.ErrorFlag = false;
  // Generated hourly clearness index of the days of the current month.
  std::vector<std::array<float, 25>> kappa(32);

  for (int m = 1; m <= 12; ++m) {
    const int first = MonthStart(m) + 1, n = DaysInMonth(m);
    const Real g = s.MonthlyGlobalHoriz[M(m)];
    if (g <= 2) {
      for (int t = first; t < first + n; ++t) {
        for (int k = 1; k <= 24; ++k) {
          irr.HourlyGlobal[H(t, k)] = g < 0 ? kMissing : 0.0f;
          irr.HourlyDiffuse[H(t, k)] = kMissing;
        }
        irr.DailyGlobal[D(t)] = 0;
      }
      continue;
    }

    int attempts = 0;
    Real rt = Real(0.05), at = 3, ratio = 0;
    for (;;) {
      // Whole-month attempts start with tolerances of 5 % or 3 units and continue with 10 % or 5.
      if (attempts == 100) {
        rt = Real(0.1);
        at = 5;
      }
      Real sumDaily = 0;
      for (int j = 1; j <= n; ++j) {
        const int t = first + j - 1;
        auto& kap = kappa[static_cast<std::size_t>(j)];
        if (irr.DailyExtraterrestrial[D(t)] <= 0) {
          kap.fill(0);
          continue;
        }
        const Real i0 = ExtraterrestrialNormal(t);
        const DaySun sun = SunOfDay(s, t);
        irr.DailyClearnessIndex[D(t)] = F(irr.DailyGlobal[D(t)] / irr.DailyExtraterrestrial[D(t)]);
        const Real kt = irr.DailyClearnessIndex[D(t)];
        // The correlation between hours depends on the day's clearness: kt = 0.5 gives about 0.497
        // and q about 0.868. The limit of 0.999 keeps the square root real.
        const Real lag = std::min(
            Real(0.148) + Real(2.356) * kt - Real(5.195) * kt * kt + Real(3.758) * kt * kt * kt, Real(0.999));
        const Real q = std::sqrt(1 - lag * lag);
        std::array<Real, 25> kp{}, kcs{}, sigma{}, y{}, kth{};
        for (int k = 1; k <= 24; ++k) {
          const std::size_t kk = static_cast<std::size_t>(k);
          if (sun.h[kk] > Real(0.01)) {
            const Real e = i0 * sun.sinH[kk];
            // Expresses profile and clear sky as clearness indices. The elevation threshold keeps
            // the divisor e away from zero; skipped hours stay at 0.
            kp[kk] = irr.HourlyGlobalProfile[H(t, k)] / e;
            kcs[kk] = irr.HourlyClearSkyGlobal[H(t, k)] / e;
            // Deviations are widest at kt = 0.4, about 0.32, and nearly vanish on clear days:
            // about 0.006 at kt = 0.7.
            sigma[kk] = Real(0.32) * std::exp(-50 * (kt - Real(0.4)) * (kt - Real(0.4))) + Real(0.002);
          }
        }
        const Real dayGlobal = irr.DailyGlobal[D(t)], dayClear = irr.DailyClearSkyGlobal[D(t)];
        Real sumN = 0;
        for (int b = 1;; ++b) {
          sumN = 0;
          int sunny = 0;
          // Start values outside the range tested below, so a day without sunny hours triggers no
          // damping.
          Real lowest = 2, highest = -1;
          int lowHour = 0, highHour = 0;
          for (int k = 1; k <= 24; ++k) {
            const std::size_t kk = static_cast<std::size_t>(k);
            if (sun.h[kk] > Real(0.01) && kcs[kk] > 0) {
              ++sunny;
              const Real eps = TukeyNormal(NextUniform(s)) * sigma[kk] * q;
              y[kk] = sunny == 1 ? eps : 2 * lag * y[kk - 1] + eps;
              kth[kk] = kp[kk] + y[kk];
              if (kth[kk] < lowest) {
                lowest = kth[kk];
                lowHour = k;
              }
              if (kth[kk] > highest) {
                highest = kth[kk];
                highHour = k;
              }
              sumN += kth[kk] * i0 * sun.sinH[kk];
            } else {
              kth[kk] = 0;
              y[kk] = 0;
            }
            kap[kk] = F(kth[kk]);
          }
          if (lowest < Real(0.05) || highest > Real(0.8)) {
            // Damp the deviations so that the extreme hour stays within its clear-sky bounds.
            sumN = 0;
            Real damping = 1;
            if (lowest < Real(0.05)) {
              const std::size_t kk = static_cast<std::size_t>(lowHour);
              const Real u = Real(0.08) * kcs[kk] - kp[kk];
              // Chosen so that the extreme hour lands on its bound: kcs = 0.5, kp = 0.1 and y =
              // -0.1 give u = -0.06 and a damping of 0.6, hence 0.1 - 0.06 = 0.04 = 0.08 * kcs.
              if (y[kk] < 0 && u < 0) damping = std::fabs(u / y[kk]);
            }
            if (highest > Real(0.8)) {
              const std::size_t kk = static_cast<std::size_t>(highHour);
              const Real u = Real(1.1) * kcs[kk] - kp[kk];
              if (y[kk] > 0 && u > 0) damping = std::fabs(u / y[kk]);
            }
            // At least a tenth of the deviation survives; the limits applied to each hour below
            // catch what still exceeds its bounds.
            damping = std::max(damping, Real(0.1));
            for (int k = 1; k <= 24; ++k) {
              const std::size_t kk = static_cast<std::size_t>(k);
              if (!(sun.h[kk] > 0)) continue;
              Real v = y[kk] * damping + kp[kk];
              v = std::max(v, Real(0.08) * kcs[kk]);
              v = std::min(v, Real(1.1) * kcs[kk]);
              kth[kk] = v;
              kap[kk] = F(v);
              sumN += v * i0 * sun.sinH[kk];
            }
          }
          sumN /= 24;
          // Infinity makes the ratio tests fail for a day without irradiation, leaving the
          // absolute difference to decide.
          const Real relative = dayGlobal > 0 ? std::fabs(sumN / dayGlobal - 1) : Real(INFINITY);
          const Real ofClear = dayClear > 0 ? sumN / dayClear : Real(INFINITY);
          // The test loosens with the number of tries: 5 % or 3 units at first, 10 % after 10
          // tries, and after 100 anything below 1.2 times the target, the last two only with a
          // plausible share of the clear sky. Passing 1200 tries accepts any result, so the loop
          // ends.
          const bool accepted =
              relative < Real(0.05) || std::fabs(sumN - dayGlobal) < 3 ||
              (b > 10 && ofClear > Real(0.02) && ofClear <= Real(1.05) && relative < Real(0.1)) ||
              (b > 100 && ofClear >= Real(0.02) && ofClear <= Real(1.05) &&
               (dayGlobal > 0 ? sumN / dayGlobal < Real(1.2) : sumN <= 0)) ||
              b > 1200;
          if (accepted) break;
        }
        // Scale the day to its daily global irradiation when it still misses it by more than 2 %.
        if (dayGlobal > 0 && sumN > 0 && std::fabs(sumN - dayGlobal) / dayGlobal > Real(0.02)) {
          Real scaled = 0;
          for (int k = 1; k <= 24; ++k) {
            const std::size_t kk = static_cast<std::size_t>(k);
            kap[kk] = F(dayGlobal / sumN * kap[kk]);
            // Summed again from the rounded indices, so that sumDaily reflects what is stored.
            if (sun.h[kk] > 0) scaled += kap[kk] * i0 * sun.sinH[kk];
          }
          sumN = scaled / 24;
        }
        sumDaily += sumN;
      }
      ratio = sumDaily / n / g;
      // After too many attempts the hourly series of the entire year is cleared, including months
      // already finished, and the flag reports the failure.
      if (attempts > 250) {
        std::fill(irr.HourlyGlobal.begin(), irr.HourlyGlobal.end(), 0.0f);
        s.ErrorFlag = true;
        return;
      }
      ++attempts;
      if (std::fabs(1 - ratio) < rt || std::fabs(sumDaily / n - g) < at) break;
    }

    // Daily values are overwritten only now, after the month has been accepted, because every
    // attempt measures itself against the original ones.
    for (int j = 1; j <= n; ++j) {
      const int t = first + j - 1;
      const auto& kap = kappa[static_cast<std::size_t>(j)];
      ComputeDailySolar(s, t);
      if (irr.DailyExtraterrestrial[D(t)] <= 0) {
        for (int k = 1; k <= 24; ++k) {
          irr.HourlyGlobal[H(t, k)] = 0;
          irr.HourlyDiffuse[H(t, k)] = kMissing;
        }
        irr.DailyGlobal[D(t)] = 0;
        continue;
      }
      // Dividing by ratio moves the accepted month onto its mean: a month 4 % too high has each
      // hour divided by 1.04, before the cap.
      const Real i0 = ratio > 0 ? ExtraterrestrialNormal(t) / ratio : ExtraterrestrialNormal(t);
      const Real clear = irr.DailyClearSkyGlobal[D(t)];
      const Real kd =
          clear > 0 ? Real(irr.DailyClearnessIndex[D(t)]) * irr.DailyExtraterrestrial[D(t)] / clear : Real(0);
      // The clearer the day, the tighter the limit above the clear sky: 4 % over an index of 0.9,
      // 7 % over 0.75, otherwise 10 %.
      const Real cap = kd > Real(0.9) ? Real(1.04) : (kd > Real(0.75) ? Real(1.07) : Real(1.1));
      Real sum = 0;
      for (int k = 1; k <= 24; ++k) {
        ComputeHourlySolar(s, k);
        Real v = 0;
        if (s.SinElevation > 0)
          v = std::min(i0 * s.SinElevation * kap[static_cast<std::size_t>(k)],
                       cap * irr.HourlyClearSkyGlobal[H(t, k)]);
        irr.HourlyGlobal[H(t, k)] = F(v);
        irr.HourlyDiffuse[H(t, k)] = kMissing;
        sum += irr.HourlyGlobal[H(t, k)];
      }
      // The cap may have removed some energy, so the daily value is taken anew from the stored
      // hours and the two series agree.
      irr.DailyGlobal[D(t)] = F(sum / 24);
    }
  }
  s.ErrorFlag = false;
}

}  // namespace klimgen
