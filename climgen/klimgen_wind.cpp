// Hourly wind speed.
#include "klimgen_stages.h"

namespace klimgen {

// Not built yet: the stage stops the call with the failure status of its group.
void GenerateHourlyWind(State& s) {
  s.ErrorFlag = true;
}

}  // namespace klimgen
