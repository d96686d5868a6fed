// The 10-byte extended real: known bit patterns worked out by hand from the format (mantissa with explicit
// leading bit, exponent biased by 16383, sign on top), and the round trip of the bytes.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "uExtendedReal.h"

namespace foundation_test_extended_real {

namespace {

struct Pattern {
  const char* what;
  long double value;
  TExtended80Bytes bytes;
};

// Bytes 0..7 mantissa little-endian, bytes 8..9 sign and exponent.
const Pattern kPatterns[] = {
    {"zero", 0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"negative zero", -0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
    // 1 = 1.0 × 2^0: mantissa 0x8000…, exponent 16383 = 0x3FFF.
    {"one", 1.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
    // -2.5 = -1.25 × 2^1: mantissa 0xA000…, exponent 0x4000, sign set.
    {"minus two and a half", -2.5L, {0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0}},
    // 0.75 = 1.5 × 2^-1: mantissa 0xC000…, exponent 0x3FFE.
    {"three quarters", 0.75L, {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFE, 0x3F}},
    // 1000 = 1.953125 × 2^9: mantissa 0xFA00…, exponent 0x4008.
    {"thousand", 1000.0L, {0, 0, 0, 0, 0, 0, 0, 0xFA, 0x08, 0x40}},
    // 2^-16445: the smallest denormal, mantissa 1 with exponent 0.
    {"smallest denormal", std::ldexp(1.0L, -16445), {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // 2^-16382: the smallest normal number, exponent 1.
    {"smallest normal", std::ldexp(1.0L, -16382), {0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00}},
    {"infinity", std::numeric_limits<long double>::infinity(), {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
    {"minus infinity",
     -std::numeric_limits<long double>::infinity(),
     {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF}},
};

TEST(Extended80, KnownPatternsEncodeAndDecode) {
  for (const Pattern& p : kPatterns) {
    SCOPED_TRACE(p.what);
    EXPECT_EQ(EncodeExtended80(p.value), p.bytes);
    const long double back = DecodeExtended80(p.bytes);
    EXPECT_EQ(back, p.value);
    EXPECT_EQ(std::signbit(back), std::signbit(p.value));
  }
}

TEST(Extended80, TenthNeedsAllSixtyFourMantissaBits) {
  if (LDBL_MANT_DIG < 64) GTEST_SKIP() << "long double narrower than the format";
  // 0.1 = 0xCCCCCCCCCCCCCCCC.CCC… × 2^-67: rounded up to …CCCD, exponent 16383 − 4 = 0x3FFB.
  const TExtended80Bytes tenth = {0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F};
  EXPECT_EQ(EncodeExtended80(0.1L), tenth);
  EXPECT_EQ(DecodeExtended80(tenth), 0.1L);
}

TEST(Extended80, NaNAndOddPatternsDecodeWithoutTrap) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const TExtended80Bytes quiet = {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F};
  EXPECT_EQ(EncodeExtended80(nan), quiet);
  EXPECT_TRUE(std::isnan(DecodeExtended80(quiet)));
  // A cleared leading bit with a non-zero exponent (an "unnormal"): read as its plain value, 2^62 × 2^-63.
  const TExtended80Bytes unnormal = {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F};
  EXPECT_EQ(DecodeExtended80(unnormal), 0.5L);
}

TEST(Extended80, AgreesWithNativeLayoutWhereTheHostHasIt) {
  // Cross-check against the x87 layout where long double is that layout; the encoder never relies on it.
  if (LDBL_MANT_DIG != 64 || LDBL_MAX_EXP != 16384) GTEST_SKIP() << "host long double is another format";
  const long double values[] = {3.14159265358979323846L, -1e-4000L, 1e4000L,
                                123456789.125L,          LDBL_MAX,  LDBL_MIN,
                                std::ldexp(3.0L, -16440)};
  for (long double v : values) {
    unsigned char native[sizeof(long double)] = {};
    std::memcpy(native, &v, sizeof v);
    const TExtended80Bytes ours = EncodeExtended80(v);
    EXPECT_EQ(0, std::memcmp(native, ours.data(), 10)) << static_cast<double>(v);
    EXPECT_EQ(DecodeExtended80(ours), v);
  }
}

}  // namespace

}  // namespace foundation_test_extended_real
