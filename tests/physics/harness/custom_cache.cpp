// Registry cache reader, customs pass (MaterialCacheHarness.h): the user library of the custom folder.
#include "MaterialCacheHarness.h"

namespace {
cacheharness::Setting* setting = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  // Freed at exit, which removes its folders.
  static cacheharness::Setting one(cachePassCustoms);
  setting = &one;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  setting->run(fuzzsupport::Bytes(data, size));
  return 0;
}
