// The shared library as a caller uses it: loaded with dlopen, four Swiss sites generated from their
// coordinates, the monthly records checked for physical consistency and against station figures.
//
// Station figures: SIA 2028:2015 (compact) monthly climate, as listed in data-src/climate/
// climate_sia2028_monthly.csv: mean air temperature (°C) and irradiation sums (MJ/m²) on the south and
// north façades.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "klimgen.h"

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

struct Station {
  const char* name;
  float lat, lon, alt;
  double temperature[12];
  double south[12];
  double north[12];
};

// SIA 2028:2015 compact, stations SMA (Zürich-MeteoSchweiz), SIO, DAV, LUG.
const Station kStations[] = {
    {"Zuerich",
     47.3833f,
     8.5667f,
     556.0f,
     {0.4, 1.6, 5.5, 8.4, 13.4, 16.2, 18.4, 18.4, 14.0, 9.9, 4.2, 1.8},
     {177, 235, 313, 290, 284, 270, 297, 332, 311, 254, 158, 137},
     {43, 63, 94, 111, 150, 166, 166, 134, 91, 62, 39, 32}},
    {"Sion",
     46.2167f,
     7.3333f,
     482.0f,
     {-0.1, 2.0, 6.7, 10.0, 15.0, 17.8, 19.9, 19.4, 15.0, 10.3, 4.3, 0.8},
     {236, 324, 402, 350, 324, 295, 327, 367, 381, 354, 236, 174},
     {46, 68, 94, 122, 161, 174, 171, 137, 98, 72, 44, 37}},
    {"Davos",
     46.8167f,
     9.85f,
     1590.0f,
     {-4.7, -4.2, -1.1, 1.8, 7.2, 9.9, 12.3, 12.3, 8.4, 5.1, -0.7, -3.4},
     {402, 450, 536, 435, 324, 272, 297, 340, 360, 394, 342, 327},
     {94, 131, 196, 202, 161, 158, 150, 123, 96, 78, 73, 72}},
    {"Lugano",
     46.0f,
     8.9667f,
     273.0f,
     {3.3, 4.8, 8.6, 11.3, 15.8, 19.3, 22.0, 21.7, 17.3, 12.9, 7.8, 4.5},
     {287, 314, 370, 285, 271, 275, 313, 364, 345, 308, 251, 246},
     {46, 65, 94, 106, 142, 163, 166, 137, 96, 64, 41, 37}},
};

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

// Waits for the daily and hourly global irradiation stages and the shipped climate data files: until
// then every call ends with the status of the daily irradiation stage. Enable once they are in.
TEST(KlimgenEndToEnd, DISABLED_SwissSitesFromCoordinates) {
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
    }
    for (int m : {0, 1, 10, 11}) EXPECT_GT(r.arrays[kSouth][m], 1.5 * r.arrays[kNorth][m]) << m;

    // Station figures: monthly temperature within 2 K, the year within 1 K; the façades within 30 % a
    // month (or 25 MJ/m² in the dull months) and 20 % over the year.
    double tYear = 0, sYear = 0, nYear = 0, sGen = 0, nGen = 0;
    for (int m = 0; m < 12; ++m) {
      EXPECT_NEAR(r.arrays[kTemp][m], st.temperature[m], 2.0) << "temperature, month " << m + 1;
      EXPECT_NEAR(r.arrays[kSouth][m], st.south[m], std::max(0.3 * st.south[m], 25.0)) << "south " << m + 1;
      EXPECT_NEAR(r.arrays[kNorth][m], st.north[m], std::max(0.3 * st.north[m], 25.0)) << "north " << m + 1;
      tYear += st.temperature[m] * kDaysOf[m] / 365.0;
      sYear += st.south[m];
      nYear += st.north[m];
      sGen += r.arrays[kSouth][m];
      nGen += r.arrays[kNorth][m];
    }
    EXPECT_NEAR(r.arrays[kTemp][12], tYear, 1.0);
    EXPECT_NEAR(sGen, sYear, 0.2 * sYear);
    EXPECT_NEAR(nGen, nYear, 0.2 * nYear);
  }
}

TEST(KlimgenEndToEnd, DISABLED_HourlyRecordOfOneSite) {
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
}

}  // namespace
