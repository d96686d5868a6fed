// Registry cache reader, producers' pass (MaterialCacheHarness.h): the program's own library and a
// producer's library of the main folder.
#include "MaterialCacheHarness.h"

namespace {
cacheharness::Setting* setting = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  // Freed at exit, which removes its folders.
  static cacheharness::Setting one(cachePassProducers);
  setting = &one;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  setting->run(fuzzsupport::Bytes(data, size));
  return 0;
}
