// Daily and hourly air temperature and the design minimum temperature.
#include "klimgen_files.h"
#include "klimgen_stages.h"

namespace klimgen {

// Not built yet: each stage stops the call with the failure status of its group.
void GenerateDailyTemperature(State& s) {
  s.ErrorFlag = true;
}
void GenerateHourlyTemperature(State& s) {
  s.ErrorFlag = true;
}
void ComputeDesignMinTemperature(State& s) {
  s.ErrorFlag = true;
}

}  // namespace klimgen
