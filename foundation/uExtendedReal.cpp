/*
 * Converts between long double and the 10-byte format by arithmetic on the value alone. Encoding
 * splits the magnitude into a power of two and a 64-bit integer mantissa, then writes both byte by
 * byte. Decoding gathers the bytes and scales the mantissa back with ldexp.
 */
#include "uExtendedReal.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kBias = 16383;
constexpr int kMaxBiased = 0x7FFF;
constexpr int kMantissaBits = 64;
constexpr std::uint64_t kLeadingBit = 0x8000000000000000ull;
constexpr std::uint64_t kQuietNaN = 0xC000000000000000ull;
constexpr std::uint16_t kSignBit = 0x8000;

// round(x) for 0 <= x < 2^64 + 1 as an integer, and whether it reached 2^64.
std::uint64_t roundToMantissa(long double x, bool& carry) {
  const long double r = std::nearbyint(x);  // default rounding: to nearest, ties to even
  const long double two64 = std::ldexp(1.0L, kMantissaBits);
  carry = r >= two64;
  // 2^64 does not fit the integer, so the mantissa becomes 2^63 and the caller raises the exponent
  // by one, which is the same value.
  if (carry) return kLeadingBit;
  return static_cast<std::uint64_t>(r);
}

}  // namespace

TExtended80Bytes EncodeExtended80(long double value) {
  std::uint16_t signExponent = std::signbit(value) ? kSignBit : 0;
  std::uint64_t mantissa = 0;
  if (std::isnan(value)) {
    signExponent |= kMaxBiased;
    mantissa = kQuietNaN;
  } else if (std::isinf(value)) {
    signExponent |= kMaxBiased;
    mantissa = kLeadingBit;
  } else if (value != 0) {
    const long double magnitude = std::fabs(value);
    int exponent = 0;
    const long double fraction = std::frexp(magnitude, &exponent);  // magnitude = fraction × 2^exponent
    // frexp gives a fraction from 0.5 up to 1, whereas the leading mantissa bit counts as 1, hence
    // the −1. For 1.0 = 0.5 × 2^1 the biased exponent is 1 − 1 + 16383 = 16383 and the mantissa
    // 0.5 × 2^64.
    int biased = exponent - 1 + kBias;
    bool carry = false;
    if (biased <= 0) {
      // Denormal: magnitude = mantissa × 2^(1 − bias − 63).
      mantissa = roundToMantissa(std::ldexp(magnitude, kBias - 1 + kMantissaBits - 1), carry);
      // Rounding can lift the largest denormal to the leading bit. It is then the smallest normal
      // number, which needs exponent 1; the scale of exponents 0 and 1 is the same, so the
      // mantissa stays.
      biased = (mantissa & kLeadingBit) != 0 ? 1 : 0;
    } else {
      mantissa = roundToMantissa(std::ldexp(fraction, kMantissaBits), carry);
      if (carry) ++biased;
    }
    // Tested after rounding, because a carry can push the largest finite exponent over the limit
    // too.
    if (biased >= kMaxBiased) {
      biased = kMaxBiased;
      mantissa = kLeadingBit;
    }
    signExponent |= static_cast<std::uint16_t>(biased);
  }
  TExtended80Bytes out{};
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
  out[8] = static_cast<std::uint8_t>(signExponent & 0xFF);
  out[9] = static_cast<std::uint8_t>(signExponent >> 8);
  return out;
}

long double DecodeExtended80(std::span<const std::uint8_t, 10> bytes) {
  std::uint64_t mantissa = 0;
  for (int i = 0; i < 8; ++i) mantissa |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  const unsigned signExponent = static_cast<unsigned>(bytes[8]) | (static_cast<unsigned>(bytes[9]) << 8);
  const bool negative = (signExponent & kSignBit) != 0;
  const int biased = static_cast<int>(signExponent & kMaxBiased);
  long double result;
  if (biased == kMaxBiased) {
    // The shift drops the leading bit, so only the 63 bits below it tell NaN from infinity.
    result = (mantissa << 1) != 0 ? std::numeric_limits<long double>::quiet_NaN()
                                  : std::numeric_limits<long double>::infinity();
  } else {
    const int effective = biased == 0 ? 1 : biased;
    result = std::ldexp(static_cast<long double>(mantissa), effective - kBias - (kMantissaBits - 1));
  }
  // Negation, unlike a subtraction from 0, keeps the sign of a zero.
  return negative ? -result : result;
}
