// The shared library as a caller uses it: loaded with dlopen, four Swiss sites generated from their
// coordinates, the monthly records checked for physical consistency and against station figures.
//
// Station figures: SIA 2028:2015 (compact) monthly climate, as listed in data-src/climate/
// climate_sia2028_monthly.csv: mean air temperature (°C) and irradiation sums (MJ/m²) on the horizontal
// and the four façades. Diffuse fraction: Meteonorm typical year of Zürich SMA, as listed in
// data-src/climate/climate_epw_meteonorm_monthly.csv.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "klimgen.h"

namespace climgen_test_end_to_end {

namespace {

struct Library {
  void* handle = nullptr;
  KlimgenCalcMonthlyFn monthly = nullptr;
  KlimgenCalcHourlyFn hourly = nullptr;
  Library() : handle(dlopen(KLIMGEN64_PATH, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle) return;
    monthly = reinterpret_cast<KlimgenCalcMonthlyFn>(dlsym(handle, "Calc_KavoDv3"));
    hourly = reinterpret_cast<KlimgenCalcHourlyFn>(dlsym(handle, "Calc_KavoDv2"));
  }
  ~Library() {
    if (handle) dlclose(handle);
  }
};

// The build's climate data folder (with the data files and the library itself).
std::string dataFolder() {
  return KLIMGEN_DATA_DIR;
}

// Where a station stands. The station figures carry the station's real skyline and ground; the generator
// computes an open horizon over grass (albedo 0.2, more with snow). At the open site (Zürich on its hill)
// the south façade agrees closely. Valley stations lose the low sun behind mountains, in winter on the
// south and east façades most (Sion: generated east +90 % in December, south +30 % in January).
enum class Terrain { Open, Valley };

struct Station {
  const char* name;
  float lat, lon, alt;
  Terrain terrain;
  double temperature[12];
  double horizontal[12];
  double south[12];
  double north[12];
  double east, west;  // year sums
};

// SIA 2028:2015 compact, stations SMA (Zürich-MeteoSchweiz), SIO, DAV, LUG.
const Station kStations[] = {
    {"Zuerich",
     47.3833f,
     8.5667f,
     556.0f,
     Terrain::Open,
     {0.4, 1.6, 5.5, 8.4, 13.4, 16.2, 18.4, 18.4, 14.0, 9.9, 4.2, 1.8},
     {104, 165, 311, 417, 536, 570, 595, 522, 355, 214, 109, 80},
     {177, 235, 313, 290, 284, 270, 297, 332, 311, 254, 158, 137},
     {43, 63, 94, 111, 150, 166, 166, 134, 91, 62, 39, 32},
     2185,
     2338},
    {"Sion",
     46.2167f,
     7.3333f,
     482.0f,
     Terrain::Valley,
     {-0.1, 2.0, 6.7, 10.0, 15.0, 17.8, 19.9, 19.4, 15.0, 10.3, 4.3, 0.8},
     {145, 225, 402, 516, 640, 677, 694, 595, 435, 289, 156, 110},
     {236, 324, 402, 350, 324, 295, 327, 367, 381, 354, 236, 174},
     {46, 68, 94, 122, 161, 174, 171, 137, 98, 72, 44, 37},
     2617,
     2543},
    {"Davos",
     46.8167f,
     9.85f,
     1590.0f,
     Terrain::Valley,
     {-4.7, -4.2, -1.1, 1.8, 7.2, 9.9, 12.3, 12.3, 8.4, 5.1, -0.7, -3.4},
     {182, 256, 429, 524, 603, 604, 619, 544, 407, 297, 184, 145},
     {402, 450, 536, 435, 324, 272, 297, 340, 360, 394, 342, 327},
     {94, 131, 196, 202, 161, 158, 150, 123, 96, 78, 73, 72},
     3048,
     2733},
    {"Lugano",
     46.0f,
     8.9667f,
     273.0f,
     Terrain::Valley,
     {3.3, 4.8, 8.6, 11.3, 15.8, 19.3, 22.0, 21.7, 17.3, 12.9, 7.8, 4.5},
     {153, 218, 370, 420, 525, 601, 643, 581, 397, 249, 150, 123},
     {287, 314, 370, 285, 271, 275, 313, 364, 345, 308, 251, 246},
     {46, 65, 94, 106, 142, 163, 166, 137, 96, 64, 41, 37},
     2292,
     2495},
};

// Allowed deviation of a generated monthly or yearly sum from the station figure, as fractions of the
// figure (below, above); in the dull months 25 MJ/m² either way always pass.
struct Band {
  double below, above;
};
void expectWithin(double generated, double station, Band band, double floor, const std::string& what) {
  const double low = std::min(station * (1 + band.below), station - floor);
  const double high = std::max(station * (1 + band.above), station + floor);
  EXPECT_GE(generated, low) << what << ": station " << station;
  EXPECT_LE(generated, high) << what << ": station " << station;
}

// The façade model against the station figures. South: the open site within 15 %; valley stations up to
// 40 % more in winter (their skyline). North, east and west: the generated figures lie above the stations'
// all year (19-26 % on the north façade over the year, at Zürich too), most in summer: the sky model brings
// the bright horizon band and a fifth of the global irradiation reflected from the ground to a vertical
// plane from every direction, and early and late beam reaches the north façade over an open horizon. Davos
// is the outlier: its snow albedo lasts into May and its skyline hides the summer evening sun (+56 % in
// May); its snow-covered winter ground is brighter in the station figures (−21 %).
struct FacadeBands {
  Band southMonth, northMonth;
};
FacadeBands bandsOf(Terrain terrain) {
  if (terrain == Terrain::Open) return {{-0.15, 0.15}, {-0.10, 0.35}};
  return {{-0.15, 0.40}, {-0.30, 0.65}};
}
constexpr Band kSouthYear{-0.05, 0.15};
constexpr Band kOtherFacadesYear{-0.05, 0.35};

constexpr int kDaysOf[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
double factorOf(int month) {
  return kDaysOf[month] * 86400.0 / 1e6;
}  // W/m² → MJ/m² of the month

enum {
  kTemp = 0,
  kHumidity = 1,
  kHoriz = 2,
  kSouth = 3,
  kEast = 4,
  kNorth = 5,
  kWest = 6,
  kLongWave = 7,
  kWind = 8
};

// The site lies on the station, so the generator reproduces its monthly temperature and horizontal
// irradiation closely; the façades follow the generator's open-horizon sky model (bands above).
TEST(KlimgenEndToEnd, SwissSitesFromCoordinates) {
  Library lib;
  ASSERT_NE(lib.handle, nullptr) << dlerror();
  ASSERT_NE(lib.monthly, nullptr);
  const std::string folder = dataFolder();

  for (const Station& st : kStations) {
    SCOPED_TRACE(st.name);
    TClimateMonthlyResult r{};
    ASSERT_EQ(lib.monthly(&r, st.lat, st.lon, st.alt, -1.0f, KLIMGEN_SITE_AUTO, folder.c_str()), &r);
    ASSERT_GT(r.status, -995.0) << "status";
    EXPECT_LT(r.status, 10.0);  // the design minimum is a winter temperature
    EXPECT_EQ(r.annualMeanTemperature, r.arrays[kTemp][12]);

    // Year elements: annual sums are the mean irradiance times 31.536, i.e. the sum of the months.
    for (int k : {kHoriz, kSouth, kEast, kNorth, kWest, kLongWave}) {
      double sum = 0;
      for (int m = 0; m < 12; ++m) sum += r.arrays[k][m];
      EXPECT_NEAR(r.arrays[k][12], sum, 0.02 * sum) << "array " << k;
    }
    for (int m = 0; m < 12; ++m) {
      EXPECT_GT(r.arrays[kHumidity][m], 0.0) << m;
      EXPECT_LE(r.arrays[kHumidity][m], 100.0) << m;
      const double longWave = r.arrays[kLongWave][m] / factorOf(m);
      EXPECT_GT(longWave, 150.0) << m;
      EXPECT_LT(longWave, 450.0) << m;
      EXPECT_GT(r.arrays[kWind][m], 0.0) << m;
      for (int k = kHoriz; k <= kWest; ++k) EXPECT_GT(r.arrays[k][m], 0.0) << k << " " << m;
      // The north façade sees no more than the east and west ones in any month.
      EXPECT_LT(r.arrays[kNorth][m], r.arrays[kEast][m]) << m;
      EXPECT_LT(r.arrays[kNorth][m], r.arrays[kWest][m]) << m;
    }
    for (int m : {0, 1, 10, 11}) EXPECT_GT(r.arrays[kSouth][m], 1.5 * r.arrays[kNorth][m]) << m;

    // Station figures: temperature within 0.5 K a month and 0.3 K over the year, horizontal irradiation
    // within 2 %, the façades within the bands of the site's terrain.
    const FacadeBands bands = bandsOf(st.terrain);
    double tYear = 0, sYear = 0, nYear = 0;
    for (int m = 0; m < 12; ++m) {
      const std::string month = " month " + std::to_string(m + 1);
      EXPECT_NEAR(r.arrays[kTemp][m], st.temperature[m], 0.5) << "temperature" << month;
      EXPECT_NEAR(r.arrays[kHoriz][m], st.horizontal[m], std::max(0.02 * st.horizontal[m], 2.0))
          << "horizontal" << month;
      expectWithin(r.arrays[kSouth][m], st.south[m], bands.southMonth, 25.0, "south" + month);
      expectWithin(r.arrays[kNorth][m], st.north[m], bands.northMonth, 25.0, "north" + month);
      tYear += st.temperature[m] * kDaysOf[m] / 365.0;
      sYear += st.south[m];
      nYear += st.north[m];
    }
    EXPECT_NEAR(r.arrays[kTemp][12], tYear, 0.3);
    expectWithin(r.arrays[kSouth][12], sYear, kSouthYear, 0.0, "south, year");
    expectWithin(r.arrays[kNorth][12], nYear, kOtherFacadesYear, 0.0, "north, year");
    expectWithin(r.arrays[kEast][12], st.east, kOtherFacadesYear, 0.0, "east, year");
    expectWithin(r.arrays[kWest][12], st.west, kOtherFacadesYear, 0.0, "west, year");
  }
}

TEST(KlimgenEndToEnd, HourlyRecordOfOneSite) {
  Library lib;
  ASSERT_NE(lib.handle, nullptr) << dlerror();
  ASSERT_NE(lib.hourly, nullptr);
  const std::string folder = dataFolder();
  auto r = std::make_unique<TClimateHourlyResult>();
  ASSERT_EQ(lib.hourly(r.get(), 47.3833f, 8.5667f, 556.0f, -1.0f, KLIMGEN_SITE_AUTO, folder.c_str()),
            r.get());
  ASSERT_FLOAT_EQ(static_cast<float>(r->status), 47.3833f);
  EXPECT_FLOAT_EQ(static_cast<float>(r->altitude), 556.0f);
  double t = 0, g = 0;
  for (int i = 0; i < KLIMGEN_HOURS; ++i) {
    const float temp = r->hourly[0][i], sky = r->hourly[2][i], lw = r->hourly[13][i], wind = r->hourly[14][i];
    ASSERT_GT(temp, -40.0f) << i;
    ASSERT_LT(temp, 45.0f) << i;
    ASSERT_LT(sky, temp + 1.0f) << i;  // the sky is colder than the air
    ASSERT_NEAR(sky, std::pow(lw / 5.67e-8, 0.25) - 273.15, 0.05) << i;
    ASSERT_GE(wind, 0.0f) << i;
    ASSERT_GE(r->hourly[3][i], r->hourly[4][i] - 1e-3f) << i;  // global at least its diffuse part
    t += temp;
    g += r->hourly[3][i];
  }
  EXPECT_NEAR(t / KLIMGEN_HOURS, r->annualMeanTemperature, 0.3);
  EXPECT_GT(g / KLIMGEN_HOURS, 100.0);
  EXPECT_LT(g / KLIMGEN_HOURS, 160.0);

  // Diffuse share of the year's global irradiation: 0.53 in the Meteonorm typical year (578 of 1088
  // kWh/m²). A chain of daily clearness that makes every day middling gives 0.59.
  double d = 0;
  for (int i = 0; i < KLIMGEN_HOURS; ++i) d += r->hourly[4][i];
  EXPECT_NEAR(d / g, 0.53, 0.04);
}

// The sun on the façades at Zürich (solar noon about 12:25 local time): the beam part of a façade (global
// minus its diffuse and reflected part) comes from the sun's side only. Array pairs: global, diffuse.
TEST(KlimgenEndToEnd, BeamReachesEachFacadeFromItsSide) {
  Library lib;
  ASSERT_NE(lib.handle, nullptr) << dlerror();
  ASSERT_NE(lib.hourly, nullptr);
  const std::string folder = dataFolder();
  auto r = std::make_unique<TClimateHourlyResult>();
  ASSERT_EQ(lib.hourly(r.get(), 47.3833f, 8.5667f, 556.0f, -1.0f, KLIMGEN_SITE_AUTO, folder.c_str()),
            r.get());
  ASSERT_GT(r->status, -995.0);
  auto beam = [&](int globalArray, int day, int hour) {
    const int i = 365 * (hour - 1) + day - 1;
    return r->hourly[globalArray][i] - r->hourly[globalArray + 1][i];
  };
  struct Case {
    const char* facade;
    int globalArray;
    int firstDay, lastDay;    // days 1..365
    int firstHour, lastHour;  // hours 1..24 (hour h: h-1 to h o'clock)
    bool lit;                 // some beam expected in the window; otherwise none at all
  };
  const Case cases[] = {
      {"north, winter half year", 9, 1, 59, 1, 24, false},  // the sun rises and sets south of east-west
      {"north, winter half year", 9, 280, 365, 1, 24, false},
      {"north, midsummer mornings", 9, 152, 212, 5, 8, true},  // it rises in the north-east
      {"north, midsummer evenings", 9, 152, 212, 18, 21, true},
      {"north, midsummer noon", 9, 152, 212, 11, 15, false},
      {"east, afternoons", 7, 1, 365, 14, 24, false},
      {"east, mornings", 7, 1, 365, 7, 11, true},
      {"west, mornings", 11, 1, 365, 1, 11, false},
      {"west, afternoons", 11, 1, 365, 14, 18, true},
      {"south, midwinter noon", 5, 1, 31, 11, 14, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.facade);
    double most = 0;
    for (int day = c.firstDay; day <= c.lastDay; ++day)
      for (int hour = c.firstHour; hour <= c.lastHour; ++hour)
        most = std::max(most, double(beam(c.globalArray, day, hour)));
    if (c.lit)
      EXPECT_GT(most, 50.0);
    else
      EXPECT_LT(most, 0.01);
  }
}

}  // namespace

}  // namespace climgen_test_end_to_end
