// One climate calculation from the inputs to the finished state: input checks, site set-up and the stages
// in order. The entry points (klimgen_api.cpp) wrap it and write the result record.
#pragma once

#include <cstdint>

#include "klimgen_state.h"

namespace klimgen {

// Status codes written into the first field of a result record.
enum Status : int {
  kStatusSuccess = 0,
  kStatusInputsRejected = -999,
  kStatusDataStage = -998,     // grids, stations, clear sky, monthly cap; also a missing or broken data file
  kStatusDailyGlobal = -997,   // daily global irradiation
  kStatusHourlyGlobal = -996,  // hourly profile and hourly global irradiation
  kStatusLateStages = -995,    // split, temperature, planes, humidity, long wave, wind
};

struct CallInputs {
  float latitude = 0;
  float longitude = 0;
  float altitude = 0;
  float timeZone = 0;
  int32_t siteType = 0;
  const char* dataFolder = nullptr;
};

enum class CallKind { Monthly, Hourly };

// True when the inputs are usable: finite latitude -90..90, longitude -180..180, altitude at most 8900 and
// a non-empty data folder.
bool InputsAccepted(const CallInputs& in);

// Time zone used for the site: the one given when it is at least -12 and within 3 h of the longitude's
// zone; otherwise the longitude's zone, with Central and Western Europe set to -1 and 0.
float ChooseTimeZone(float latitude, float longitude, float timeZone);

// Runs a whole calculation on s. Returns kStatusSuccess or the failure status of the stage group that set
// the error flag or met a data file it could not read. Never throws.
int RunCalculation(State& s, const CallInputs& in, CallKind kind) noexcept;

}  // namespace klimgen
