// Result record layouts of both builds, the 10-byte extended encoder and the filling of the records.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>

#include "klimgen_records.h"

using namespace klimgen;

// The sizes pin the layout: the 64-bit monthly record is 16 + 9 * 13 * 8 = 952 bytes, the 32-bit
// one 32 + 9 * 136 = 1256. An hourly record is its header plus 15 blocks of 8760 four-byte values,
// so 40 + 525600 or 50 + 525600.
TEST(KlimgenRecords, LayoutsMatchTheDocumentedOffsets) {
  EXPECT_EQ(sizeof(TClimateMonthlyResult64), 952u);
  EXPECT_EQ(offsetof(TClimateMonthlyResult64, arrays) + 104 * 8, 16u + 104 * 8);
  EXPECT_EQ(sizeof(TClimateHourlyResult64), 525640u);
  EXPECT_EQ(offsetof(TClimateHourlyResult64, hourly), 40u);
  EXPECT_EQ(sizeof(TClimateMonthlyResult32), 1256u);
  EXPECT_EQ(sizeof(TClimateHourlyResult32), 525650u);
  EXPECT_EQ(offsetof(TClimateHourlyResult32, hourly), 50u);
  // Array k of the 32-bit monthly record begins at 32 + 136*k, element i at 10*i within it.
  TClimateMonthlyResult32 r{};
  const auto* base = reinterpret_cast<const unsigned char*>(&r);
  for (int k = 0; k < KLIMGEN_MONTHLY_ARRAYS; ++k) {
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&r.arrays[k]) - base, 32 + 136 * k);
    // The thirteenth value starts at 120 and ends at 130; the six gap bytes after it bring the
    // stride to 136.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&r.arrays[k].values[12]) - base, 32 + 136 * k + 120);
  }
  TClimateHourlyResult64 h64{};
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&h64.hourly[14][0]) -
                reinterpret_cast<const unsigned char*>(&h64),
            40 + 35040 * 14);
}

// The ten bytes are a little-endian 64-bit significand with an explicit leading 1, then 16 bits of
// sign and exponent biased by 16383. For -999 the exponent is 9, giving 16392 = 0x4008, or 0xC008
// with the sign; 999 shifted up to the top bit gives 0xF9C0 and zeros below.
TEST(ExtendedReal, KnownBitPatterns) {
  struct Case {
    long double value;
    unsigned char bytes[10];
  } cases[] = {
      {1.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}}, {-2.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}},
      {0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},          {-999.0L, {0, 0, 0, 0, 0, 0, 0xC0, 0xF9, 0x08, 0xC0}},
      {0.5L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F}},
  };
  for (const auto& c : cases) {
    const KlimgenExtended e = EncodeExtended(c.value);
    EXPECT_EQ(std::memcmp(e.bytes, c.bytes, 10), 0) << static_cast<double>(c.value);
    EXPECT_EQ(DecodeExtended(e), c.value);
  }
  const KlimgenExtended inf = EncodeExtended(HUGE_VALL);
  EXPECT_EQ(inf.bytes[9], 0x7F);
  EXPECT_EQ(inf.bytes[8], 0xFF);
  EXPECT_TRUE(std::isnan(DecodeExtended(EncodeExtended(NAN))));
}

#if defined(__x86_64__) || defined(__i386__)
TEST(ExtendedReal, AgreesWithTheX87FormatOfThisMachine) {
  static_assert(LDBL_MANT_DIG == 64, "x87 extended long double");
  const long double values[] = {6.2L,     -998.0L, 12.345678L,        1e-300L, 3.5e300L,
                                1.0L / 3, -0.0L,   31.536L * 1234.5L, 1e-4940L /* subnormal */};
  for (long double v : values) {
    unsigned char native[sizeof(long double)] = {};
    // A long double takes 12 or 16 bytes here but holds its value in the first ten; the rest is
    // padding, so the comparison stops at ten.
    std::memcpy(native, &v, sizeof v);
    const KlimgenExtended e = EncodeExtended(v);
    // The byte comparison also settles the sign of -0.0, which the equality below cannot see
    // because -0.0 == 0.0.
    EXPECT_EQ(std::memcmp(e.bytes, native, 10), 0) << static_cast<double>(v);
    EXPECT_EQ(DecodeExtended(e), v);
  }
}
#endif

namespace {

// Each monthly series has its own base value and rises by one per slot, so a swapped array or
// month shows up in the records. Slot 12 is the year, set as a value of its own and not as the
// mean of the months.
std::unique_ptr<State> FinishedState() {
  auto s = std::make_unique<State>();
  for (int i = 0; i < 13; ++i) {
    s->MonthlyTemperature[i] = -2.5f + i;
    s->MonthlyRelHumidity[i] = 70 + i;
    s->MonthlyGlobalHoriz[i] = 100 + i;
    s->planes.MonthlyGlobalSouth[i] = 200 + i;
    s->planes.MonthlyGlobalEast[i] = 300 + i;
    s->planes.MonthlyGlobalNorth[i] = 400 + i;
    s->planes.MonthlyGlobalWest[i] = 500 + i;
    s->hum.MonthlyLongWave[i] = 600 + i;
    s->MonthlyWindSpeed[i] = 1.5f + i;
  }
  s->MonthlyGlobalHoriz[1] = kMissing;  // February missing
  s->temp.DesignMinTemperature = -11.25f;
  for (int t = 1; t <= kDaysPerYear; ++t)
    for (int k = 1; k <= 24; ++k) {
      const auto i = static_cast<std::size_t>(HourIndex(t, k));
      // Day and hour are packed into the value, day 40 hour 7 giving 40.07, so a wrong reading
      // tells which cell it came from.
      s->temp.HourlyTemperature[i] = static_cast<float>(t + k / 100.0);
      s->hum.HourlyLongWave[i] = 300;
      s->wind.HourlyWindSpeed[i] = static_cast<float>(k);
    }
  s->hum.HourlyLongWave[static_cast<std::size_t>(HourIndex(2, 3))] = kMissing;
  return s;
}

// Sum of the mean irradiance over month i (0..11) or the year (12), in MJ/m2.
double Sum(double flux, int i) {
  // A mean of 100 W/m2 over January becomes 100 * 31 * 86400 / 1e6 = 267.84 MJ/m2; there is no
  // leap day.
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return flux * (i == 12 ? 365 : days[i]) * 86400 / 1e6;
}

// The accessor element(k, i) lets one set of expectations serve plain doubles and ten-byte reals.
// Arrays 0, 1 and 8 must arrive unchanged, while the irradiances become sums. The annual 9.5 has
// to come from slot 12, since the twelve months average 3.0.
template <typename Get>
void ExpectMonthlyContent(Get element, double status, double annual) {
  EXPECT_DOUBLE_EQ(status, -11.25);
  EXPECT_DOUBLE_EQ(annual, -2.5 + 12);
  for (int i = 0; i < 13; ++i) {
    EXPECT_NEAR(element(0, i), -2.5 + i, 1e-12);
    EXPECT_NEAR(element(1, i), 70 + i, 1e-12);
    if (i != 1) {
      EXPECT_NEAR(element(2, i), Sum(100 + i, i), 1e-9) << i;
    }
    EXPECT_NEAR(element(3, i), Sum(200 + i, i), 1e-9);
    EXPECT_NEAR(element(6, i), Sum(500 + i, i), 1e-9);
    EXPECT_NEAR(element(7, i), Sum(600 + i, i), 1e-9);
    EXPECT_NEAR(element(8, i), 1.5 + i, 1e-12);
  }
  EXPECT_DOUBLE_EQ(element(2, 1), -999);  // a missing month stays marked, not scaled
  EXPECT_NEAR(element(2, 12), 112 * 31.536, 1e-9);
  EXPECT_NEAR(element(2, 0), 100 * 2.6784, 1e-9);
}

}  // namespace

TEST(KlimgenRecords, MonthlyRecordOfBothBuilds) {
  const auto s = FinishedState();
  TClimateMonthlyResult64 r64{};
  FillMonthlyRecord(*s, r64);
  ExpectMonthlyContent([&](int k, int i) { return r64.arrays[k][i]; }, r64.status, r64.annualMeanTemperature);

  TClimateMonthlyResult32 r32;
  // The fill pattern makes bytes that FillMonthlyRecord leaves alone recognisable; in a zeroed
  // record a gap written as zero would go unnoticed.
  std::memset(&r32, 0xAB, sizeof r32);
  FillMonthlyRecord(*s, r32);
  ExpectMonthlyContent([&](int k, int i) { return double(DecodeExtended(r32.arrays[k].values[i])); },
                       double(DecodeExtended(r32.status)), double(DecodeExtended(r32.annualMeanTemperature)));
  // The alignment gaps are not written.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&r32);
  for (int g = 10; g < 16; ++g) EXPECT_EQ(bytes[g], 0xAB);
  for (int k = 0; k < KLIMGEN_MONTHLY_ARRAYS; ++k)
    for (int g = 0; g < 6; ++g) EXPECT_EQ(r32.arrays[k].gap[g], 0xAB);
}

TEST(KlimgenRecords, HourlyRecordIsOrderedByHourThenDay) {
  const auto s = FinishedState();
  auto r64 = std::make_unique<TClimateHourlyResult64>();
  FillHourlyRecord(*s, 46.5f, 7.5f, -20.0f, *r64);
  EXPECT_DOUBLE_EQ(r64->status, 46.5);
  EXPECT_DOUBLE_EQ(r64->altitude, -20);  // as passed in, not raised to 0
  EXPECT_DOUBLE_EQ(r64->longitude, 7.5);
  EXPECT_DOUBLE_EQ(r64->designMinTemperature, -11.25);
  // Within a block the day runs fastest: day 40, hour 7 is 365 * 6 + 39 = 2229, and day 365, hour
  // 24 is 8759, the last index.
  auto at = [](int day, int hour) { return static_cast<std::size_t>(365 * (hour - 1) + day - 1); };
  EXPECT_FLOAT_EQ(r64->hourly[0][at(1, 1)], 1.01f);
  EXPECT_FLOAT_EQ(r64->hourly[0][at(365, 24)], 365.24f);
  EXPECT_FLOAT_EQ(r64->hourly[0][at(40, 7)], 40.07f);
  EXPECT_FLOAT_EQ(r64->hourly[14][at(200, 13)], 13.0f);
  // Sky temperature from the long-wave radiation: 300 W/m2 is 270.0 K.
  EXPECT_NEAR(r64->hourly[2][at(5, 5)], std::pow(300 / 5.67e-8, 0.25) - 273.15, 1e-3);
  EXPECT_EQ(r64->hourly[2][at(2, 3)], -999.0f);

  auto r32 = std::make_unique<TClimateHourlyResult32>();
  FillHourlyRecord(*s, 46.5f, 7.5f, -20.0f, *r32);
  EXPECT_EQ(DecodeExtended(r32->status), 46.5L);
  EXPECT_EQ(DecodeExtended(r32->altitude), -20.0L);
  EXPECT_EQ(DecodeExtended(r32->designMinTemperature), -11.25L);
  // The hourly values are four-byte floats in both builds, so the blocks must match byte for byte
  // although the header reals differ in size.
  EXPECT_EQ(std::memcmp(r32->hourly, r64->hourly, sizeof r64->hourly), 0);
}
