/*
 * Turns a finished State into the caller's monthly or hourly result record, in a layout of doubles
 * or one of 10-byte reals. One template per record kind holds the field order, and the StoreReal
 * overloads pick the number format from the field type, so both layouts get the same values.
 * Monthly fluxes pass through IrradiationSum on the way, while hourly series are copied and
 * reordered. The size and offset checks at the top stop the build if a struct drifts from the
 * binary layout.
 */
#include "klimgen_records.h"
#include "klimgen_constants.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace klimgen {

// ---- Layouts ----

static_assert(sizeof(KlimgenExtended) == 10);
// Two doubles, then 9 arrays of 13 doubles: 16 + 9 * 104 = 952.
static_assert(sizeof(TClimateMonthlyResult64) == 952);
static_assert(offsetof(TClimateMonthlyResult64, annualMeanTemperature) == 8);
static_assert(offsetof(TClimateMonthlyResult64, arrays) == 16);
static_assert(sizeof(TClimateMonthlyResult64::arrays[0]) == 104);
// Five doubles, then 15 arrays of 8760 floats: 40 + 15 * 35040 = 525640.
static_assert(sizeof(TClimateHourlyResult64) == 525640);
static_assert(offsetof(TClimateHourlyResult64, altitude) == 8);
static_assert(offsetof(TClimateHourlyResult64, longitude) == 16);
static_assert(offsetof(TClimateHourlyResult64, designMinTemperature) == 24);
static_assert(offsetof(TClimateHourlyResult64, annualMeanTemperature) == 32);
static_assert(offsetof(TClimateHourlyResult64, hourly) == 40);
static_assert(sizeof(TClimateHourlyResult64::hourly[0]) == 35040);

// 13 reals of 10 bytes take 130 bytes, and a gap of 6 pads each array to 136. With the 32 bytes in
// front, the record has 32 + 9 * 136 = 1256.
static_assert(sizeof(TClimateMonthlyArray32) == 136);
static_assert(offsetof(TClimateMonthlyArray32, gap) == 130);
static_assert(sizeof(TClimateMonthlyResult32) == 1256);
static_assert(offsetof(TClimateMonthlyResult32, gap0) == 10);
static_assert(offsetof(TClimateMonthlyResult32, annualMeanTemperature) == 16);
static_assert(offsetof(TClimateMonthlyResult32, gap1) == 26);
static_assert(offsetof(TClimateMonthlyResult32, arrays) == 32);
// This record has no gaps: five 10-byte reals end at 50, where the floats start, and 50 + 15 *
// 35040 = 525650.
static_assert(sizeof(TClimateHourlyResult32) == 525650);
static_assert(offsetof(TClimateHourlyResult32, altitude) == 10);
static_assert(offsetof(TClimateHourlyResult32, longitude) == 20);
static_assert(offsetof(TClimateHourlyResult32, designMinTemperature) == 30);
static_assert(offsetof(TClimateHourlyResult32, annualMeanTemperature) == 40);
static_assert(offsetof(TClimateHourlyResult32, hourly) == 50);

// ---- Extended reals ----

KlimgenExtended EncodeExtended(long double value) {
  uint16_t signExponent = 0;
  uint64_t mantissa = 0;
  // signbit also sees the sign of -0.0, which a comparison with zero would lose.
  if (std::signbit(value)) signExponent = 0x8000;
  if (std::isnan(value)) {
    signExponent |= 0x7FFF;
    mantissa = 0xC000000000000000ull;  // quiet NaN
  } else if (std::isinf(value)) {
    signExponent |= 0x7FFF;
    mantissa = 0x8000000000000000ull;
  } else if (value != 0) {
    const long double magnitude = std::fabs(value);
    int exponent = 0;
    const long double fraction = std::frexp(magnitude, &exponent);  // magnitude = fraction * 2^exponent
    // frexp gives a fraction in [0.5, 1) but the format counts from [1, 2), hence the - 1. For
    // 1.0, frexp returns 0.5 and exponent 1, so biased is 16383 and the mantissa has only its top
    // bit set.
    int biased = exponent - 1 + 16383;
    if (biased <= 0) {
      // Subnormal: value = mantissa * 2^(-16382 - 63).
      mantissa = static_cast<uint64_t>(std::ldexp(magnitude, 16382 + 63));
      biased = 0;
    } else if (biased >= 0x7FFF) {
      mantissa = 0x8000000000000000ull;  // beyond the range: infinity
      biased = 0x7FFF;
    } else {
      mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));  // fraction in [0.5, 1): top bit set
    }
    signExponent |= static_cast<uint16_t>(biased);
  }
  KlimgenExtended out{};
  // Shifting the bytes out one at a time, lowest first, gives the same layout whatever the host's
  // byte order.
  for (int i = 0; i < 8; ++i) out.bytes[i] = static_cast<unsigned char>(mantissa >> (8 * i));
  out.bytes[8] = static_cast<unsigned char>(signExponent & 0xFF);
  out.bytes[9] = static_cast<unsigned char>(signExponent >> 8);
  return out;
}

long double DecodeExtended(const KlimgenExtended& value) {
  uint64_t mantissa = 0;
  for (int i = 0; i < 8; ++i) mantissa |= static_cast<uint64_t>(value.bytes[i]) << (8 * i);
  const unsigned signExponent =
      static_cast<unsigned>(value.bytes[8]) | (static_cast<unsigned>(value.bytes[9]) << 8);
  const bool negative = (signExponent & 0x8000) != 0;
  const int exponent = static_cast<int>(signExponent & 0x7FFF);
  long double result;
  if (exponent == 0x7FFF) {
    // The shift drops the explicit integer bit, so only the fraction bits tell NaN from infinity.
    result = (mantissa << 1) != 0 ? std::numeric_limits<long double>::quiet_NaN()
                                  : std::numeric_limits<long double>::infinity();
  } else {
    // The mantissa is taken as a 64-bit integer, which accounts for the - 63. Exponent 0 has the
    // same scale as exponent 1. For 1.0, 2^63 is scaled by 2^-63. A zero mantissa gives zero, and
    // the sign is applied at the end.
    const int e = exponent == 0 ? -16382 - 63 : exponent - 16383 - 63;
    result = std::ldexp(static_cast<long double>(mantissa), e);
  }
  return negative ? -result : result;
}

// ---- Filling ----

Real IrradiationSum(float meanFlux, int month) {
  // Tested before scaling, since -999 would otherwise turn into a plausible-looking negative sum.
  if (meanFlux <= kMissing) return kMissing;
  // Month 13 is the year of 365 days and must not reach DaysInMonth. A mean of 100 W/m2 over 31
  // days gives 100 * 2678400 / 1e6 = 267.84 MJ/m2.
  const Real seconds = month == 13 ? Real(31536000) : Real(DaysInMonth(month)) * 86400;
  return Real(meanFlux) * seconds / Real(1e6);
}

namespace {

// arrayElement(r, k, i) returns a reference to value i of array k and hides how each layout nests
// its arrays. The numbers 0 to 8 are the array order of the record.
template <typename Record>
void FillMonthly(const State& s, Record& r, auto&& arrayElement) {
  // The first field doubles as the status: a filled record carries the design minimum temperature
  // there, so a status written afterwards would overwrite it.
  StoreReal(r.status, s.temp.DesignMinTemperature);
  StoreReal(r.annualMeanTemperature, s.MonthlyTemperature[kYearElement]);
  for (int i = 0; i < 13; ++i) {
    const int month = i + 1;  // 13: the year
    StoreReal(arrayElement(r, 0, i), s.MonthlyTemperature[i]);
    StoreReal(arrayElement(r, 1, i), s.MonthlyRelHumidity[i]);
    StoreReal(arrayElement(r, 2, i), IrradiationSum(s.MonthlyGlobalHoriz[i], month));
    StoreReal(arrayElement(r, 3, i), IrradiationSum(s.planes.MonthlyGlobalSouth[i], month));
    StoreReal(arrayElement(r, 4, i), IrradiationSum(s.planes.MonthlyGlobalEast[i], month));
    StoreReal(arrayElement(r, 5, i), IrradiationSum(s.planes.MonthlyGlobalNorth[i], month));
    StoreReal(arrayElement(r, 6, i), IrradiationSum(s.planes.MonthlyGlobalWest[i], month));
    StoreReal(arrayElement(r, 7, i), IrradiationSum(s.hum.MonthlyLongWave[i], month));
    StoreReal(arrayElement(r, 8, i), s.MonthlyWindSpeed[i]);
  }
}

// Sky temperature (degC) of a long-wave sky radiation (W/m2); -999 when the radiation is missing.
float SkyTemperature(float longWave) {
  // Written as a negated comparison so that NaN is caught along with -999 and zero. Otherwise this
  // inverts the Stefan-Boltzmann law: 300 W/m2 gives about 270 K, or -3 degC.
  if (!(longWave > 0)) return kMissing;
  return static_cast<float>(std::pow(Real(longWave) / Real(kStefanBoltzmann), Real(0.25)) -
                            Real(kCelsiusToKelvin));
}

template <typename Record>
void FillHourly(const State& s, float latitude, float longitude, float altitude, Record& r) {
  // In the hourly record the first field carries the latitude once the record is filled.
  StoreReal(r.status, latitude);
  StoreReal(r.altitude, altitude);
  StoreReal(r.longitude, longitude);
  StoreReal(r.designMinTemperature, s.temp.DesignMinTemperature);
  StoreReal(r.annualMeanTemperature, s.MonthlyTemperature[kYearElement]);
  // The position in this list is the array number in the record. Slot 2 is null because sky
  // temperature has no series of its own and is computed in the loop.
  const Hourly* series[KLIMGEN_HOURLY_ARRAYS] = {
      &s.temp.HourlyTemperature,    &s.hum.HourlyMixingRatio,     nullptr,
      &s.irr.HourlyGlobal,          &s.irr.HourlyDiffuse,         &s.planes.HourlyGlobalSouth,
      &s.planes.HourlyDiffuseSouth, &s.planes.HourlyGlobalEast,   &s.planes.HourlyDiffuseEast,
      &s.planes.HourlyGlobalNorth,  &s.planes.HourlyDiffuseNorth, &s.planes.HourlyGlobalWest,
      &s.planes.HourlyDiffuseWest,  &s.hum.HourlyLongWave,        &s.wind.HourlyWindSpeed};
  for (int day = 1; day <= kDaysPerYear; ++day)
    for (int hour = 1; hour <= 24; ++hour) {
      const std::size_t i = static_cast<std::size_t>(HourIndex(day, hour));
      // The record groups by hour: all 365 days of hour 1, then all days of hour 2. Day 2, hour 3
      // lands at 365 * 2 + 1 = 731. The State is indexed separately through HourIndex.
      const std::size_t at = static_cast<std::size_t>(kDaysPerYear * (hour - 1) + day - 1);
      for (int k = 0; k < KLIMGEN_HOURLY_ARRAYS; ++k) {
        // The test for k == 2 must come before the dereference, since that slot is null.
        r.hourly[k][at] = k == 2 ? SkyTemperature(s.hum.HourlyLongWave[i]) : (*series[k])[i];
      }
    }
}

}  // namespace

void FillMonthlyRecord(const State& s, TClimateMonthlyResult64& r) {
  FillMonthly(s, r, [](TClimateMonthlyResult64& rec, int k, int i) -> double& { return rec.arrays[k][i]; });
}

void FillMonthlyRecord(const State& s, TClimateMonthlyResult32& r) {
  // Each 32-bit array is a struct of values plus padding, hence the extra step through values. The
  // gap bytes are not written here.
  FillMonthly(s, r, [](TClimateMonthlyResult32& rec, int k, int i) -> KlimgenExtended& {
    return rec.arrays[k].values[i];
  });
}

void FillHourlyRecord(const State& s, float latitude, float longitude, float altitude,
                      TClimateHourlyResult64& r) {
  FillHourly(s, latitude, longitude, altitude, r);
}

void FillHourlyRecord(const State& s, float latitude, float longitude, float altitude,
                      TClimateHourlyResult32& r) {
  FillHourly(s, latitude, longitude, altitude, r);
}

}  // namespace klimgen
