// The shared library loads by its file name and exports its entry points by name with C linkage.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <memory>

#include "ClimgenTestFiles.h"
#include "klimgen.h"

namespace {

struct Library {
  void* handle = nullptr;
  explicit Library(const char* path) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    if (handle) dlclose(handle);
  }
  template <typename Fn>
  Fn bind(const char* name) {
    return reinterpret_cast<Fn>(dlsym(handle, name));
  }
};

}  // namespace

TEST(KlimgenLibrary, LoadsAndReportsItsVersion) {
  Library lib(KLIMGEN64_PATH);
  ASSERT_NE(lib.handle, nullptr) << dlerror();
  auto version = lib.bind<KlimgenGetProductVersionFn>("GetProductVersion");
  ASSERT_NE(version, nullptr);
  EXPECT_DOUBLE_EQ(version(), 6.2);
}

TEST(KlimgenLibrary, ExportsNoInternalSymbols) {
  Library lib(KLIMGEN64_PATH);
  ASSERT_NE(lib.handle, nullptr) << dlerror();
  // Internal routines are hidden: only the documented entry points are visible to callers.
  EXPECT_EQ(dlsym(lib.handle, "_ZN7klimgen20ComputeSiteConstantsERNS_5StateE"), nullptr);
  EXPECT_NE(dlsym(lib.handle, "Calc_KavoDv2"), nullptr);
}

TEST(KlimgenLibrary, EntryPointsReturnTheCallersRecord) {
  Library lib(KLIMGEN64_PATH);
  ASSERT_NE(lib.handle, nullptr) << dlerror();
  auto monthly = lib.bind<KlimgenCalcMonthlyFn>("Calc_KavoDv3");
  auto hourly = lib.bind<KlimgenCalcHourlyFn>("Calc_KavoDv2");
  ASSERT_NE(monthly, nullptr);
  ASSERT_NE(hourly, nullptr);

  TClimateMonthlyResult record{};
  EXPECT_EQ(monthly(&record, 95.0f, 7.0f, 500.0f, -1.0f, 0, KLIMGEN_DATA_DIR), &record);
  EXPECT_EQ(record.status, -999);
  EXPECT_EQ(monthly(nullptr, 46.5f, 7.0f, 500.0f, -1.0f, 0, KLIMGEN_DATA_DIR), nullptr);

  climgentest::ScratchFolder empty;
  monthly(&record, 46.5f, 7.0f, 500.0f, -1.0f, 0, empty.folder().c_str());
  EXPECT_EQ(record.status, -998);

  // With the shipped data the call ends either with a temperature or with a stage failure, never with a
  // rejection; on failure nothing but the status is written.
  record.annualMeanTemperature = 777;
  monthly(&record, 46.95f, 7.43f, 553.0f, -1.0f, 0, KLIMGEN_DATA_DIR);
  EXPECT_NE(record.status, -999);
  if (record.status <= -995) {
    EXPECT_GE(record.status, -998);
    EXPECT_EQ(record.annualMeanTemperature, 777);
  }

  auto hourlyRecord = std::make_unique<TClimateHourlyResult>();
  EXPECT_EQ(hourly(hourlyRecord.get(), 46.95f, 7.43f, 553.0f, -1.0f, 0, ""), hourlyRecord.get());
  EXPECT_EQ(hourlyRecord->status, -999);
}
