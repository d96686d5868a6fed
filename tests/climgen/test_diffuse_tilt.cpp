// Direct/diffuse split, ground albedo and the vertical façade planes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KgDiffuseTilt.h"
#include "StageTestSupport.h"

namespace climgen_test_diffuse_tilt {

using namespace klimgen::stages;

namespace {

struct DirintCall {
  int hour;  // hourly index of the call
  float i0, td, zn, zc, zp, gn, gc, gp;
};

class SplitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state = stagetest::siteState(47.38f, 8.57f);
    sun = buildSolarYear(state);
    irr = stagetest::syntheticIrradiation(sun);
  }

  // Runs the split with a direct-normal model that records its calls and returns `beam`.
  void run(float beam) {
    in.monthlyGlobalHoriz = &irr.monthlyGlobal;
    in.dailyGlobal = &irr.dailyGlobal;
    in.hourlyClearSkyGlobal = &irr.clearGlobal;
    in.hourlyClearSkyDiffuse = &irr.clearDiffuse;
    in.solar = &sun;
    in.directNormal = [this, beam](float i0, float td, float zn, float zc, float zp, float gn, float gc,
                                   float gp) {
      calls.push_back({current(zc, gc), i0, td, zn, zc, zp, gn, gc, gp});
      return beam;
    };
    out.hourlyGlobal = &irr.global;
    out.hourlyDiffuse = &diffuse;
    out.hourlyDirectNormal = &direct;
    out.monthlyDiffuseHoriz = &monthDiffuse;
    out.monthlyDirectNormal = &monthDirect;
    splitDirectDiffuse(in, out);
  }
  // The hour a call belongs to: the next hour with this zenith and global, scanning from the last call.
  int current(float zc, float gc) {
    int from = calls.empty() ? 0 : calls.back().hour + 1;
    for (int i = from; i < kHoursPerYear; ++i)
      if (sun.zenith[i] == zc && irr.global[i] == gc) return i;
    return -1;
  }

  klimgen::State state;
  SolarYear sun;
  stagetest::Irradiation irr;
  SplitInputs in;
  SplitOutputs out;
  Hourly diffuse = Hourly(kHoursPerYear, 0.0f), direct = Hourly(kHoursPerYear, 0.0f);
  Monthly monthDiffuse{}, monthDirect{};
  std::vector<DirintCall> calls;
};

TEST_F(SplitTest, DirectNormalIsCappedAndDiffuseKeepsTheRest) {
  run(5000.0f);  // a model far above any physical value
  int sunny = 0;
  for (int i = 0; i < kHoursPerYear; ++i) {
    const double sinH = sun.sinElevation[i];
    if (sinH <= 0.01) {
      EXPECT_EQ(diffuse[i], 0.0f) << i;
      EXPECT_EQ(direct[i], 0.0f) << i;
      continue;
    }
    ++sunny;
    const double cap = 1.1 * (irr.clearGlobal[i] - irr.clearDiffuse[i]) / sinH;
    EXPECT_NEAR(direct[i], cap, 1e-3 * cap + 1e-4) << i;
    EXPECT_NEAR(diffuse[i], irr.global[i] - direct[i] * sinH, 1e-3) << i;
  }
  EXPECT_GT(sunny, 4000);
  // Monthly means are over all hours of the month; the year over the twelve months.
  double sum = 0;
  for (int t = 1; t <= 31; ++t)
    for (int k = 1; k <= 24; ++k) sum += diffuse[HourIndex(t, k)];
  EXPECT_NEAR(monthDiffuse[0], sum / 744, 1e-3);
  double year = 0;
  for (int m = 0; m < 12; ++m) year += monthDirect[m];
  EXPECT_NEAR(monthDirect[12], year / 12, 1e-2);
}

TEST_F(SplitTest, NeighbourHoursRunThroughNightsAndTheYearEnd) {
  run(100.0f);
  ASSERT_FALSE(calls.empty());
  // The first model call of the year has no previous hour.
  EXPECT_EQ(calls.front().gp, -999.0f);
  EXPECT_EQ(calls.front().zp, -999.0f);
  EXPECT_EQ(calls.front().td, -999.0f);
  // The first sunny hour of a day sees the last sunny hour of the day before as its previous hour.
  for (size_t c = 1; c < calls.size(); ++c) {
    ASSERT_GE(calls[c].hour, 0);
    EXPECT_EQ(calls[c].gp, calls[c - 1].gc);
    EXPECT_EQ(calls[c].zp, calls[c - 1].zc);
    const int i = calls[c].hour;
    if (i + 1 < kHoursPerYear) {
      EXPECT_EQ(calls[c].zn, sun.zenith[i + 1]);
      EXPECT_EQ(calls[c].gn, irr.global[i + 1]);
    }
  }
}

TEST_F(SplitTest, LastHourOfTheYearTakesHourOneOfTheLastDay) {
  // Make the last hour of the year sunny (as at a site in the far east of its time zone).
  const int last = kHoursPerYear - 1;
  sun.sinElevation[last] = 0.2f;
  sun.zenith[last] = static_cast<float>(std::acos(0.2));
  irr.clearGlobal[last] = 200.0f;
  irr.clearDiffuse[last] = 50.0f;
  irr.global[last] = 120.0f;
  run(100.0f);
  ASSERT_EQ(calls.back().hour, last);
  EXPECT_EQ(calls.back().zn, sun.zenith[HourIndex(365, 1)]);
  EXPECT_EQ(calls.back().gn, calls[calls.size() - 2].gc);  // the global of the last computed hour
}

TEST_F(SplitTest, MissingAndDarkMonthsAndRejectedHours) {
  irr.monthlyGlobal[0] = -999.0f;  // January missing
  irr.monthlyGlobal[1] = 0.0f;     // February dark
  const int rejected = HourIndex(100, 12);
  irr.global[rejected] = -50.0f;
  run(100.0f);
  EXPECT_EQ(diffuse[HourIndex(10, 12)], -999.0f);
  EXPECT_EQ(direct[HourIndex(10, 12)], -999.0f);
  EXPECT_EQ(monthDiffuse[0], -999.0f);
  EXPECT_EQ(diffuse[HourIndex(40, 12)], 0.0f);
  EXPECT_EQ(monthDirect[1], 0.0f);
  EXPECT_EQ(irr.global[rejected], -999.0f);
  EXPECT_EQ(diffuse[rejected], -999.0f);
  EXPECT_GT(monthDiffuse[3], 0.0f);  // April still has 719 of 720 hours
  EXPECT_EQ(monthDiffuse[12], -999.0f);
  EXPECT_EQ(monthDirect[12], -999.0f);
}

TEST_F(SplitTest, DaysWithoutGlobalCountTheirHours) {
  // A polar-night day (global 0) counts 24 hours of zero; so a month of them keeps its zero means.
  for (int t = 32; t <= 59; ++t) irr.dailyGlobal[t - 1] = 0.0f;
  run(100.0f);
  EXPECT_EQ(monthDiffuse[1], 0.0f);
  EXPECT_EQ(monthDirect[1], 0.0f);
  EXPECT_NE(monthDiffuse[12], -999.0f);
}

TEST(GroundAlbedo, FollowsTemperatureFiveDaysLaterAndWraps) {
  Monthly mt = {-4, -3, 1, 5, 10, 14, 17, 16, 12, 8, 2, -3, 5};
  const Daily a = computeGroundAlbedo(mt, 47.0f);
  ASSERT_TRUE(hasColdWinter(mt, 47.0f));
  for (float v : a) {
    EXPECT_GE(v, 0.2f);
    EXPECT_LE(v, 0.5f);
  }
  // Day 14 of a month carries the monthly mean; its albedo lands on day 19.
  EXPECT_NEAR(a[MonthStart(4) + 19 - 1], 0.617726 - 0.0441622 * 5.0, 1e-6);
  // Day 361 (27 December) gives the albedo of 1 January.
  const double td = -3.0 + 13.0 / 31.0 * (-4.0 - -3.0);
  EXPECT_NEAR(a[0], std::clamp(0.617726 - 0.0441622 * td, 0.2, 0.5), 1e-6);
  // In the southern hemisphere the winter is June to August, here mild: the warm-winter formula.
  EXPECT_FALSE(hasColdWinter(mt, -30.0f));
}

TEST(GroundAlbedo, MissingDecemberGivesDefault) {
  Monthly mt = {-4, -3, 1, 5, 10, 14, 17, 16, 12, 8, 2, -999, 5};
  for (float v : computeGroundAlbedo(mt, 47.0f)) EXPECT_EQ(v, 0.2f);
}

TEST(TiltedPlanes, VerticalPlaneHasHalfViews) {
  const PlaneOrientation p = setPlaneOrientation(90, 0);
  EXPECT_EQ(p.cosTilt, 0.0);
  EXPECT_EQ(p.skyView, 0.5);
  EXPECT_EQ(p.groundView, 0.5);
}

TEST(TiltedPlanes, HorizontalPlaneGivesBackTheGlobal) {
  // On a horizontal plane beam plus the circumsolar and isotropic parts add up to the global irradiance in
  // every clearness bin, whenever the sun is above 5°.
  const PlaneOrientation flat = setPlaneOrientation(0, 0);
  struct Case {
    double elevDeg, bn, dh;
  };
  for (const Case c :
       {Case{10, 0, 200}, Case{30, 50, 150}, Case{45, 300, 120}, Case{60, 700, 90}, Case{20, 900, 40}}) {
    const double h = c.elevDeg / 57.2957795, sinH = std::sin(h);
    const double gh = c.bn * sinH + c.dh;
    const TiltedIrradiance r =
        perezTiltedIrradiance(flat, 1367, h, sinH, M_PI / 2 - h, 0.3, 1.0 / sinH, 0.3, c.bn, c.dh, gh);
    EXPECT_NEAR(r.global, gh, 1e-3 * gh) << c.elevDeg;
    EXPECT_NEAR(r.diffuse, c.dh, 1e-3 * gh) << c.elevDeg;
  }
}

TEST(TiltedPlanes, NoSkyOrGroundMeansNothing) {
  const PlaneOrientation p = setPlaneOrientation(90, 0);
  const TiltedIrradiance zeroDiffuse =
      perezTiltedIrradiance(p, 1367, 0.5, std::sin(0.5), 1.07, 0, 2, 0.2, 500, 0, 400);
  EXPECT_EQ(zeroDiffuse.global, 0.0f);
  const TiltedIrradiance night =
      perezTiltedIrradiance(p, 1367, -0.1, std::sin(-0.1), 1.67, 0, 37, 0.2, 500, 10, 10);
  EXPECT_EQ(night.beamNormal, 0.0f);  // no beam with the sun below the horizon
}

TEST(TiltedPlanes, DirectNormalCapKeepsHalfTheClearSkyDiffuse) {
  struct Case {
    double s, kt, hc, dc, g, expected;
  };
  for (const Case c : {
           Case{0.0, 0.5, 100, 20, 50, 0.0},                          // sun down
           Case{0.5, 0.5, 600, 100, 700, (600 - 100) * 1.1 / 0.5},    // room for the clear-sky beam
           Case{0.5, 0.8, 600, 100, 600, (600 - 100) * 1.075 / 0.5},  // factor 1.175 - 0.125 kt
           Case{0.5, 1.2, 600, 100, 600, (600 - 100) * 1.05 / 0.5},
           Case{0.5, 0.5, 600, 100, 200, (200 - 50) / 0.5},  // beam limited by the global
           Case{0.5, 0.5, 600, 100, 40, 0.0},                // global below half the clear-sky diffuse
       })
    EXPECT_NEAR(directNormalCap(c.s, c.kt, c.hc, c.dc, c.g), c.expected, 1e-9) << c.g;
}

class PlanesTest : public SplitTest {
 protected:
  void runPlanes() {
    run(10000.0f);
    PlanesInputs pin;
    pin.monthlyTemperature = &mt;
    pin.siteLatitude = 47.38f;
    pin.hourlyGlobal = &irr.global;
    pin.hourlyClearSkyGlobal = &irr.clearGlobal;
    pin.hourlyClearSkyDiffuse = &irr.clearDiffuse;
    pin.dailyClearnessIndex = &irr.clearness;
    pin.solar = &sun;
    PlanesOutputs pout;
    pout.hourlyDiffuse = &diffuse;
    for (int p = 0; p < 4; ++p) {
      pout.hourlyGlobalPlane[p] = &planeGlobal[p];
      pout.hourlyDiffusePlane[p] = &planeDiffuse[p];
      pout.monthlyGlobalPlane[p] = &planeMonthly[p];
    }
    irradiateVerticalPlanes(pin, pout);
  }
  Monthly mt = {0, 1, 5, 9, 13, 17, 19, 18, 15, 10, 5, 1, 9};
  Hourly planeGlobal[4], planeDiffuse[4];
  Monthly planeMonthly[4];
};

TEST_F(PlanesTest, FacadesAreConsistent) {
  runPlanes();
  for (int m = 1; m <= 12; ++m) {
    for (int p = 0; p < 4; ++p) EXPECT_GT(planeMonthly[p][m - 1], 0.0f) << m << " " << p;
    EXPECT_LT(planeMonthly[kNorth][m - 1], planeMonthly[kSouth][m - 1]) << m;
  }
  EXPECT_GT(planeMonthly[kSouth][0], 2.0f * planeMonthly[kNorth][0]);  // winter sun on the south façade
  // A vertical plane never receives more than the beam plus the whole sky and ground.
  for (int i = 0; i < kHoursPerYear; ++i)
    for (int p = 0; p < 4; ++p) {
      EXPECT_GE(planeDiffuse[p][i], 0.0f);
      EXPECT_LE(planeDiffuse[p][i], planeGlobal[p][i] + 1e-3f);
    }
  // The year is the mean over all hours: the months weighted by their hour counts.
  double sum = 0;
  for (int m = 1; m <= 12; ++m) sum += double(planeMonthly[kEast][m - 1]) * DaysInMonth(m) * 24;
  EXPECT_NEAR(planeMonthly[kEast][12], sum / kHoursPerYear, 1e-2);
}

TEST_F(PlanesTest, BeamIsCappedToKeepHalfTheClearSkyDiffuse) {
  // The split with an extreme model leaves diffuse values below zero; the plane stage caps the beam so that
  // the diffuse part keeps at least half the clear-sky diffuse irradiance.
  runPlanes();
  int sunny = 0;
  for (int i = 0; i < kHoursPerYear; ++i) {
    if (sun.sinElevation[i] <= 0.01f) continue;
    const double cap = directNormalCap(sun.sinElevation[i], irr.clearness[i / 24], irr.clearGlobal[i],
                                       irr.clearDiffuse[i], irr.global[i]);
    const double bn = (irr.global[i] - diffuse[i]) / sun.sinElevation[i];
    EXPECT_LE(bn, cap * (1 + 1e-4) + 1e-3) << i;
    if (irr.global[i] > 0.5 * irr.clearDiffuse[i]) {
      ++sunny;
      EXPECT_GE(diffuse[i], 0.5 * irr.clearDiffuse[i] - 1e-3) << i;
    }
  }
  EXPECT_GT(sunny, 4000);
}

TEST_F(PlanesTest, TooFewHoursMakeTheYearMissing) {
  irr.global[HourIndex(1, 1)] = -999.0f;  // one hour out: the year stays
  runPlanes();
  EXPECT_NE(planeMonthly[kSouth][12], -999.0f);
  // Without two months (1416 h) the year holds fewer than 7885 hours.
  for (int i = HourIndex(1, 1); i <= HourIndex(59, 24); ++i) irr.global[i] = -999.0f;
  irr.monthlyGlobal[0] = irr.monthlyGlobal[1] = -999.0f;
  runPlanes();
  EXPECT_EQ(planeMonthly[kSouth][0], -999.0f);
  EXPECT_EQ(planeMonthly[kSouth][12], -999.0f);
  EXPECT_EQ(planeGlobal[kSouth][HourIndex(10, 12)], -999.0f);
}

}  // namespace

}  // namespace climgen_test_diffuse_tilt
