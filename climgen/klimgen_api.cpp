// Exported entry points of the climate generator library.
#include "klimgen_api.h"

#include <memory>

#include "klimgen_records.h"

#if defined(KLIMGEN_BUILDING_LIBRARY)
// C linkage keeps the names unmangled for callers that look them up by name, and default
// visibility exports them even when the rest of the library is built with hidden symbols.
#define KLIMGEN_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define KLIMGEN_EXPORT extern "C"
#endif

namespace klimgen {
namespace {

// Shared body of the four overloads below. Being noexcept, it must turn each failure into a
// status, and it fills the record only after RunCalculation reports success.
template <typename Record>
void Calculate(const CallInputs& in, CallKind kind, Record& record) noexcept {
  // Set before the check, so the early return already leaves the right status behind.
  WriteStatus(record, kStatusInputsRejected);
  if (!InputsAccepted(in)) return;
  try {
    // A fresh state for every call: nothing of an earlier call can leak into this one.
    auto state = std::make_unique<State>();
    const int status = RunCalculation(*state, in, kind);
    if (status != kStatusSuccess) {
      WriteStatus(record, status);
      return;
    }
    // The presence of an arrays member selects the monthly path at compile time. The discarded
    // branch is not instantiated, so a record type needs only the fill function of its own kind.
    if constexpr (requires { record.arrays; })
      FillMonthlyRecord(*state, record);
    else
      FillHourlyRecord(*state, in.latitude, in.longitude, in.altitude, record);
  } catch (...) {
    // A failed allocation of the State and an exception while filling the record also end here,
    // not just file errors.
    WriteStatus(record, kStatusDataStage);
  }
}

CallInputs MakeInputs(float latitude, float longitude, float altitude, float timeZone, int32_t siteType,
                      const char* dataFolder) {
  CallInputs in;
  in.latitude = latitude;
  in.longitude = longitude;
  in.altitude = altitude;
  in.timeZone = timeZone;
  in.siteType = siteType;
  in.dataFolder = dataFolder;
  return in;
}

}  // namespace

void CalculateMonthly(const CallInputs& in, TClimateMonthlyResult64& record) noexcept {
  Calculate(in, CallKind::Monthly, record);
}
void CalculateMonthly(const CallInputs& in, TClimateMonthlyResult32& record) noexcept {
  Calculate(in, CallKind::Monthly, record);
}
void CalculateHourly(const CallInputs& in, TClimateHourlyResult64& record) noexcept {
  Calculate(in, CallKind::Hourly, record);
}
void CalculateHourly(const CallInputs& in, TClimateHourlyResult32& record) noexcept {
  Calculate(in, CallKind::Hourly, record);
}

}  // namespace klimgen

KLIMGEN_EXPORT KlimgenReal KLIMGEN_CALL GetProductVersion(void) {
#if defined(__i386__)
  return 6.2L;
#else
  return 6.2;
#endif
}

KLIMGEN_EXPORT TClimateMonthlyResult* KLIMGEN_CALL Calc_KavoDv3(TClimateMonthlyResult* result, float latitude,
                                                                float longitude, float altitude,
                                                                float timeZone, int32_t siteType,
                                                                const char* dataFolder) {
  // A null result skips the calculation and comes back as null. Otherwise the caller gets its own
  // pointer back whether or not the calculation succeeded, so only the status in the record tells
  // the outcome.
  if (result)
    klimgen::CalculateMonthly(
        klimgen::MakeInputs(latitude, longitude, altitude, timeZone, siteType, dataFolder), *result);
  return result;
}

KLIMGEN_EXPORT TClimateHourlyResult* KLIMGEN_CALL Calc_KavoDv2(TClimateHourlyResult* result, float latitude,
                                                               float longitude, float altitude,
                                                               float timeZone, int32_t siteType,
                                                               const char* dataFolder) {
  // Same contract as Calc_KavoDv3; the type of *result selects the hourly overload.
  if (result)
    klimgen::CalculateHourly(
        klimgen::MakeInputs(latitude, longitude, altitude, timeZone, siteType, dataFolder), *result);
  return result;
}
