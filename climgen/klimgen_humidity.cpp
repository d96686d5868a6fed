// Cloud cover, humidity and long-wave sky radiation.
#include "klimgen_stages.h"

namespace klimgen {

// Not built yet: each stage stops the call with the failure status of its group.
void ComputeCloudCover(State& s) {
  s.ErrorFlag = true;
}
void GenerateHumidity(State& s) {
  s.ErrorFlag = true;
}
void ComputeLongWaveRadiation(State& s) {
  s.ErrorFlag = true;
}

}  // namespace klimgen
