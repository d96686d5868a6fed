// Exported entry points of the climate generator library.
#include "klimgen.h"

#if defined(KLIMGEN_BUILDING_LIBRARY)
#define KLIMGEN_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define KLIMGEN_EXPORT extern "C"
#endif

namespace {
constexpr double kProductVersion = 6.2;
}

KLIMGEN_EXPORT double GetProductVersion(void) { return kProductVersion; }
