#pragma once

// The 10-byte extended real of the program's binary formats: a 64-bit mantissa with an explicit leading
// bit (bytes 0..7, little-endian), then a 15-bit exponent biased by 16383 and the sign bit (bytes 8..9,
// little-endian, sign in the top bit of byte 9). The bytes are computed from the value, never copied from
// the compiler's long double, so the format is the same on every platform.

#include <array>
#include <cstdint>
#include <span>

using TExtended80Bytes = std::array<std::uint8_t, 10>;

// The 10 bytes of a value. Zeros keep their sign; infinities and NaN get the exponent 0x7FFF with the
// mantissa 0x8000000000000000 (infinity) or 0xC000000000000000 (every NaN, payload not kept). Where long
// double carries more than 64 mantissa bits the value is rounded to nearest, ties to even; a value beyond
// the range of the format becomes an infinity.
TExtended80Bytes EncodeExtended80(long double value);

// The value of 10 bytes. Every bit pattern gives a value (no trap): exponent 0x7FFF gives an infinity when
// the mantissa bits below the leading bit are zero and NaN otherwise; other patterns, denormals and the
// patterns with a cleared leading bit included, give mantissa × 2^(exponent − 16383 − 63) (exponent 0 counts
// as 1). Where long double is narrower than the format the value is rounded.
long double DecodeExtended80(std::span<const std::uint8_t, 10> bytes);
