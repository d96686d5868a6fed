// Temperature generation: station choice, monthly statistics, daily walk and fit, hourly course.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "KgTemperature.h"
#include "StageTestSupport.h"

namespace climgen_test_temperature {

using namespace klimgen::stages;

namespace {

constexpr double kDeg = 57.2957795;

TtdistrRecord stationAt(double lat, double lon, int alt) {
  TtdistrRecord r{};
  r[1] = static_cast<int>(std::lround(lon * 1000));
  r[2] = static_cast<int>(std::lround(lat * 1000));
  r[3] = alt;
  return r;
}

TemperatureSite siteAt(double lat, double lon, double alt) {
  return {lat, lat / kDeg, lon / kDeg, alt};
}

// A reader over records that counts how many it handed out.
struct Records {
  std::vector<TtdistrRecord> list;
  size_t read = 0;
  TtdistrReader reader() {
    read = 0;
    return [this](TtdistrRecord& r) {
      if (read >= list.size()) return false;
      r = list[read++];
      return true;
    };
  }
};

TEST(TemperatureStation, NearestCandidateWins) {
  Records recs;
  recs.list = {stationAt(60.0, 8.5, 400), stationAt(47.0, 8.0, 1500), stationAt(47.5, 8.6, 450),
               stationAt(46.0, 7.0, 500)};
  TtdistrRecord best{};
  EXPECT_EQ(findTemperatureStation(recs.reader(), siteAt(47.4, 8.5, 420), best), 3);
  EXPECT_EQ(best[2], 47500);
  EXPECT_EQ(recs.read, 4u);
}

TEST(TemperatureStation, StationWithinFiveUnitsEndsTheSearch) {
  Records recs;
  recs.list = {stationAt(47.0, 8.0, 400), stationAt(47.4, 8.5, 420), stationAt(47.4, 8.5, 420)};
  TtdistrRecord best{};
  EXPECT_EQ(findTemperatureStation(recs.reader(), siteAt(47.4, 8.5, 420), best), 2);
  EXPECT_EQ(recs.read, 2u);
}

TEST(TemperatureStation, CandidatesAcrossTheDateLineAndNone) {
  Records recs;
  recs.list = {stationAt(20.0, 60.0, 10), stationAt(-17.0, -179.0, 10)};
  TtdistrRecord best{};
  EXPECT_EQ(findTemperatureStation(recs.reader(), siteAt(-18.0, 178.5, 0), best), 2);
  recs.list = {stationAt(70.0, 8.0, 10), stationAt(47.0, 40.0, 10)};
  EXPECT_EQ(findTemperatureStation(recs.reader(), siteAt(47.4, 8.5, 420), best), 0);
}

// A station whose month m has mean 10 °C, quantiles -25, -2, 2, 10, 18, 22, 26 °C, bounds -40..30 °C, a
// day-to-day change of 0 ± 2 K (dull) and 0.5 ± 3 K (sunny), dew point 5 °C with bounds -15..15 °C.
TtdistrRecord wideStation() {
  TtdistrRecord r = stationAt(47.4, 8.5, 420);
  for (int m = 1; m <= 12; ++m) {
    const int b = 4 + 26 * (m - 1);
    const int q[5] = {-20, 20, 100, 180, 220};
    for (int i = 0; i < 5; ++i) r[b + i] = q[i];
    r[b + 7] = 100;
    r[b + 8] = 50;
    r[b + 9] = 150;
    r[b + 12] = 0;
    r[b + 13] = 20;
    r[b + 14] = 5;
    r[b + 15] = 30;
    r[b + 17] = -250;
    r[b + 18] = 260;
    r[b + 19] = -400;
    r[b + 20] = 300;
    r[b + 21] = 50;
    r[b + 22] = 150;
    r[b + 23] = -150;
  }
  r[316] = -80;
  r[317] = 100;  // inside the rows: neither extreme moves them
  r[318] = 100;
  return r;
}

Monthly monthly(float v) {
  Monthly m;
  m.fill(v);
  return m;
}

TEST(TemperatureStatistics, StationValuesMoveToTheSite) {
  TtdistrRecord r = wideStation();
  r[4 + 26 * 2 + 17] = -96;  // March: lowest quantile within 0.5 K of the lower bound
  r[4 + 26 * 2 + 19] = -100;
  const Monthly mt = monthly(8.0f);   // the site is 2 K colder than the station
  const Monthly mdp = monthly(3.0f);  // and 2 K drier
  const TemperatureStatistics st = deriveTemperatureStatistics(r, mt, mdp, 47.4f);
  EXPECT_FLOAT_EQ(st.rows[3][0], -27.0f);
  EXPECT_FLOAT_EQ(st.rows[3][3], 8.0f);
  EXPECT_FLOAT_EQ(st.lowerBound[3], -42.0f);
  EXPECT_FLOAT_EQ(st.upperBound[3], 28.0f);
  EXPECT_FLOAT_EQ(st.upperBound[6], 28.5f);   // July, north of 30°
  EXPECT_FLOAT_EQ(st.meanDailyMin[3], 5.0f);  // not shifted
  r[317] = -300;
  EXPECT_FLOAT_EQ(deriveTemperatureStatistics(r, mt, mdp, 47.4f).rows[0][0], -32.0f);  // down to the extreme
  EXPECT_FLOAT_EQ(st.rows[2][0], -8.0f);  // 2·R1 − R2 replaces a row too close to the bound
  EXPECT_FLOAT_EQ(st.designTarget, -10.0f);
  EXPECT_FLOAT_EQ(st.dewPointUpperBound[3], 13.0f);
  EXPECT_FLOAT_EQ(st.dewPointLowerBound[3], -17.0f);
}

struct DailyRun {
  Monthly mt = monthly(10.0f), mg = monthly(150.0f);
  Daily dg = Daily(kDaysPerYear, 150.0f), dcs = Daily(kDaysPerYear, 250.0f);
  Daily run(const TtdistrRecord& rec, float lat) {
    const TemperatureStatistics st = deriveTemperatureStatistics(rec, mt, monthly(5.0f), lat);
    DailyTemperatureInputs in{&mt, &mg, &dg, &dcs, lat};
    klimgen::State s;
    StateRandom random(s);
    return generateDailyTemperature(in, st, random);
  }
};

// Ranks 0..n-1 of a 31-day month: the rows at ranks 0, 2, 5, 15, 25, 28, 30 and linear between them.
double target31(const std::array<float, 7>& rows, int k) {
  const int a[7] = {0, 2, 5, 15, 25, 28, 30};
  for (int q = 0; q < 6; ++q)
    if (k <= a[q + 1]) return rows[q] + double(k - a[q]) / (a[q + 1] - a[q]) * (rows[q + 1] - rows[q]);
  return rows[6];
}

TEST(DailyTemperature, AllButTheColdestDayTakeTheDistribution) {
  DailyRun r;
  const TtdistrRecord rec = wideStation();
  const Daily t = r.run(rec, 0.0f);  // at the equator no design period is fitted
  const TemperatureStatistics st = deriveTemperatureStatistics(rec, r.mt, monthly(5.0f), 0.0f);
  for (int m : {3, 5, 8}) {  // months of 31 days
    std::vector<float> left(t.begin() + MonthStart(m), t.begin() + MonthStart(m) + 31);
    for (int k = 1; k < 31; ++k) {
      const double v = target31(st.rows[m - 1], k);
      const auto hit =
          std::find_if(left.begin(), left.end(), [v](float x) { return std::fabs(x - v) < 1e-4; });
      ASSERT_NE(hit, left.end()) << m << " " << k;
      left.erase(hit);
    }
    EXPECT_EQ(left.size(), 1u);  // the coldest day keeps its own value
  }
}

TEST(DailyTemperature, FirstDayStartsFromDecemberWhenAboveZero) {
  // Without day-to-day changes the walk stays at its start; all days equal, day 1 is the coldest and
  // keeps its value.
  TtdistrRecord rec = wideStation();
  for (int m = 1; m <= 12; ++m)
    for (int i : {12, 13, 14, 15}) rec[4 + 26 * (m - 1) + i] = 0;
  DailyRun r;
  r.mt[11] = 4.0f;
  EXPECT_FLOAT_EQ(r.run(rec, 0.0f)[0], 4.0f);
  r.mt[11] = -4.0f;
  EXPECT_FLOAT_EQ(r.run(rec, 0.0f)[0], 10.0f);
}

TEST(DailyTemperature, MissingMonthStaysMissing) {
  DailyRun r;
  r.mt[4] = -999.0f;
  r.mg[6] = -999.0f;
  const Daily t = r.run(wideStation(), 47.0f);
  EXPECT_EQ(t[MonthStart(5) + 10], -999.0f);
  EXPECT_EQ(t[MonthStart(7) + 10], -999.0f);
  EXPECT_NE(t[MonthStart(6) + 10], -999.0f);
  EXPECT_NE(computeDesignMinTemperature(t), -999.0f);
  EXPECT_GT(computeDesignMinTemperature(t), -100.0f);
}

double lowestJanuaryWindow(const Daily& t) {
  double lowest = 100;
  for (int s = 1; s <= 28; ++s)
    lowest = std::min(lowest, (double(t[s - 1]) + t[s] + t[s + 1] + t[s + 2]) / 4);
  return lowest;
}

TEST(DailyTemperature, WinterDesignPeriodIsFittedInJanuaryOnly) {
  DailyRun r;
  TtdistrRecord rec = wideStation();
  const Daily plain = r.run(rec, 0.0f);
  const double before = lowestJanuaryWindow(plain);
  // Target 3 K below the coldest window: the window moves down to it, the rest of the year is unchanged
  // except four neighbouring days.
  rec[316] = static_cast<int>(std::lround((before - 3.0) * 10));
  const Daily fitted = r.run(rec, 47.0f);
  EXPECT_NEAR(lowestJanuaryWindow(fitted), rec[316] / 10.0, 0.01);
  int changed = 0;
  for (int t = 1; t <= kDaysPerYear; ++t)
    if (fitted[t - 1] != plain[t - 1]) {
      ++changed;
      EXPECT_LE(t, 31);
    }
  EXPECT_EQ(changed, 8);
  // Within 0.25 K of the target nothing moves.
  rec[316] = static_cast<int>(std::floor((before + 0.2) * 10));
  const double shift = before - rec[316] / 10.0;
  ASSERT_LE(std::fabs(shift), 0.25);
  EXPECT_EQ(r.run(rec, 47.0f), plain);
}

TEST(DesignMinimum, FourDayWindows) {
  Daily t(kDaysPerYear, 5.0f);
  t[364] = -30.0f;  // day 365 is never in a window
  EXPECT_FLOAT_EQ(computeDesignMinTemperature(t), 5.0f);
  Daily warm(kDaysPerYear, 60.0f);
  EXPECT_FLOAT_EQ(computeDesignMinTemperature(warm), 50.0f);
  t[99] = t[100] = t[101] = t[102] = -8.0f;
  t[101] = -12.0f;
  EXPECT_FLOAT_EQ(computeDesignMinTemperature(t), -9.0f);
  for (int d = 200; d < 230; ++d) t[d] = -999.0f;  // a missing month does not enter the windows
  EXPECT_FLOAT_EQ(computeDesignMinTemperature(t), -9.0f);
}

class HourlyTemperatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state = stagetest::siteState(47.38f, 8.57f);
    sun = buildSolarYear(state);
    irr = stagetest::syntheticIrradiation(sun);
    st = deriveTemperatureStatistics(wideStation(), mt, monthly(5.0f), 47.38f);
  }
  HourlyTemperatureResult run() {
    HourlyTemperatureInputs in{&mt,
                               &irr.monthlyGlobal,
                               &td,
                               &irr.dailyGlobal,
                               &irr.global,
                               &irr.diffuse,
                               &irr.clearGlobal,
                               &irr.clearDiffuse,
                               &sun};
    return generateHourlyTemperature(in, st);
  }
  klimgen::State state;
  SolarYear sun;
  stagetest::Irradiation irr;
  Monthly mt = {0, 1, 5, 9, 13, 17, 19, 18, 15, 10, 5, 1, 9};
  Daily td = Daily(kDaysPerYear, 0.0f);
  TemperatureStatistics st;
};

TEST_F(HourlyTemperatureTest, DaysWithoutSunFollowTheNeighbouringMeans) {
  std::fill(irr.dailyGlobal.begin(), irr.dailyGlobal.end(), 0.0f);
  for (int t = 1; t <= kDaysPerYear; ++t) td[t - 1] = static_cast<float>(0.1 * t);
  for (int m = 1; m <= 12; ++m)
    mt[m - 1] = static_cast<float>(0.1 * (MonthStart(m) + (DaysInMonth(m) + 1) / 2.0));
  const Hourly h = run().temperature;
  for (int t : {2, 100, 200}) {
    EXPECT_NEAR(h[HourIndex(t, 1)], td[t - 1] - 0.1 * 10 / 24, 1e-4);
    EXPECT_NEAR(h[HourIndex(t, 12)], td[t - 1], 1e-4);
    EXPECT_NEAR(h[HourIndex(t, 24)], td[t - 1] + 0.1 * 11 / 24, 1e-4);
  }
  EXPECT_NEAR(h[HourIndex(1, 1)], td[0], 1e-6);       // day 1 has no day before
  EXPECT_NEAR(h[HourIndex(365, 24)], td[364], 1e-6);  // day 365 no day after
}

TEST_F(HourlyTemperatureTest, SunnyDaysRiseTowardsTheAfternoonAndKeepTheMonthlyMean) {
  for (int m = 1; m <= 12; ++m)
    for (int t = MonthStart(m) + 1; t <= MonthStart(m) + DaysInMonth(m); ++t)
      td[t - 1] = static_cast<float>(mt[m - 1] + 3 * std::sin(t * 0.7));
  const HourlyTemperatureResult r = run();
  for (int m = 1; m <= 12; ++m) {
    double sum = 0;
    for (int t = MonthStart(m) + 1; t <= MonthStart(m) + DaysInMonth(m); ++t)
      for (int k = 1; k <= 24; ++k) sum += r.temperature[HourIndex(t, k)];
    EXPECT_NEAR(sum / (24 * DaysInMonth(m)), mt[m - 1], 0.2 + 1e-4) << m;
  }
  int afternoonPeaks = 0;
  for (int t = 1; t <= kDaysPerYear; ++t) {
    const auto first = r.temperature.begin() + HourIndex(t, 1);
    const int peak = static_cast<int>(std::max_element(first, first + 24) - first) + 1;
    if (peak >= 12 && peak <= 18) ++afternoonPeaks;
    EXPECT_GE(r.hourOfMinimum[t - 1], 1);
    EXPECT_LE(r.hourOfMinimum[t - 1], 11);
  }
  EXPECT_GT(afternoonPeaks, 300);
}

// Every month's hourly values are generated before any month is corrected to its mean, so the first day
// of February starts from January's generated last hour, not from the shifted one. Two years whose January
// means differ by 3 K (January shifted by 3 K more) give the same February from hour 3 of its first day on;
// only the smoothing of the jump between the months (hours 23, 24 of January 31, 1 and 2 of February 1)
// may differ.
TEST_F(HourlyTemperatureTest, MonthCorrectionsFollowTheWholeYearsHourlyValues) {
  for (int m = 1; m <= 12; ++m)
    for (int t = MonthStart(m) + 1; t <= MonthStart(m) + DaysInMonth(m); ++t)
      td[t - 1] = static_cast<float>(mt[m - 1] + 3 * std::sin(t * 0.7));
  const int feb1 = MonthStart(2) + 1;
  ASSERT_GT(irr.dailyGlobal[feb1 - 1], 0.0f);  // a sunny day starts from the hour before it
  const Hourly base = run().temperature;
  mt[0] += 3.0f;
  const Hourly shifted = run().temperature;
  EXPECT_NEAR(shifted[HourIndex(15, 12)] - base[HourIndex(15, 12)], 3.0, 0.01);  // January moved
  for (int t = feb1; t <= MonthStart(2) + DaysInMonth(2); ++t)
    for (int k = t == feb1 ? 3 : 1; k <= 24; ++k)
      ASSERT_EQ(shifted[HourIndex(t, k)], base[HourIndex(t, k)]) << "day " << t << " hour " << k;
}

TEST_F(HourlyTemperatureTest, MissingMonthGivesMissingHours) {
  mt[2] = -999.0f;
  for (float& v : td) v = 5.0f;
  for (int t = MonthStart(3) + 1; t <= MonthStart(3) + 31; ++t) td[t - 1] = -999.0f;
  const Hourly h = run().temperature;
  EXPECT_EQ(h[HourIndex(MonthStart(3) + 5, 12)], -999.0f);
  EXPECT_NE(h[HourIndex(MonthStart(4) + 5, 12)], -999.0f);
  // The transition next to the missing month stays finite.
  EXPECT_GT(h[HourIndex(MonthStart(4) + 1, 1)], -100.0f);
}

}  // namespace

}  // namespace climgen_test_temperature
