// The shared library loads by its file name and exports its entry points by name with C linkage.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "klimgen.h"

namespace {

struct Library {
  void* handle = nullptr;
  explicit Library(const char* path) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    if (handle) dlclose(handle);
  }
};

}  // namespace

TEST(KlimgenLibrary, LoadsAndReportsItsVersion) {
  Library lib(KLIMGEN64_PATH);
  ASSERT_NE(lib.handle, nullptr) << dlerror();
  using VersionFn = double (*)();
  auto version = reinterpret_cast<VersionFn>(dlsym(lib.handle, "GetProductVersion"));
  ASSERT_NE(version, nullptr);
  EXPECT_DOUBLE_EQ(version(), 6.2);
}

TEST(KlimgenLibrary, ExportsNoInternalSymbols) {
  Library lib(KLIMGEN64_PATH);
  ASSERT_NE(lib.handle, nullptr) << dlerror();
  // Internal routines are hidden: only the documented entry points are visible to callers.
  EXPECT_EQ(dlsym(lib.handle, "_ZN12_GLOBAL__N_115kProductVersionE"), nullptr);
}
