// Writing the result records of the entry points, for the 64-bit layout (doubles) and the 32-bit layout
// (10-byte extended reals). Both layouts are available in every build so that the 32-bit one can be checked
// by tests running in 64 bits.
#pragma once

#include "klimgen.h"
#include "klimgen_state.h"

namespace klimgen {

// x87 extended real in 10 bytes (64-bit mantissa with explicit integer bit, then sign and 15-bit exponent),
// written without relying on the host's long double format.
KlimgenExtended EncodeExtended(long double value);
long double DecodeExtended(const KlimgenExtended& value);

inline void StoreReal(double& field, Real value) {
  field = static_cast<double>(value);
}
inline void StoreReal(KlimgenExtended& field, Real value) {
  field = EncodeExtended(value);
}

// Status field of a record (the first real).
inline void WriteStatus(TClimateMonthlyResult64& r, Real status) {
  StoreReal(r.status, status);
}
inline void WriteStatus(TClimateMonthlyResult32& r, Real status) {
  StoreReal(r.status, status);
}
inline void WriteStatus(TClimateHourlyResult64& r, Real status) {
  StoreReal(r.status, status);
}
inline void WriteStatus(TClimateHourlyResult32& r, Real status) {
  StoreReal(r.status, status);
}

// Converts the monthly mean irradiance (W/m2) of month 1..12, or 13 for the year, into the sum in MJ/m2.
// A missing value stays -999.
Real IrradiationSum(float meanFlux, int month);

// Fill a record from a finished calculation (every field after the status).
void FillMonthlyRecord(const State& s, TClimateMonthlyResult64& r);
void FillMonthlyRecord(const State& s, TClimateMonthlyResult32& r);
// latitude, longitude, altitude: the arguments as passed in.
void FillHourlyRecord(const State& s, float latitude, float longitude, float altitude,
                      TClimateHourlyResult64& r);
void FillHourlyRecord(const State& s, float latitude, float longitude, float altitude,
                      TClimateHourlyResult32& r);

}  // namespace klimgen
