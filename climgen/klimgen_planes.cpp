// Direct/diffuse split of the hourly global irradiance and irradiance on the four vertical planes.
#include "klimgen_files.h"
#include "klimgen_stages.h"

namespace klimgen {

// Not built yet: each stage stops the call with the failure status of its group.
void SplitDirectDiffuse(State& s) {
  s.ErrorFlag = true;
}
void IrradiateVerticalPlanes(State& s) {
  s.ErrorFlag = true;
}

}  // namespace klimgen
