// Exports of another LCA tool: any bytes either import or are refused with EFileError, and an imported
// project writes a project file that reads back completely.
#include "../ProjectFakes.h"
#include "FuzzSupport.h"
#include "uHelpersFiles.h"
#include "uOrmaProject.h"

using namespace projecttest;

namespace {

struct Setting {
  FakeTharmelServices dm;
  FakeProjectServices ps;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  new Setting;  // the services live as long as the process
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  TOrmaProject p;
  try {
    p.LoadFromPravixBytes(fuzzsupport::Bytes(data, size), "fuzz.pvx");
  } catch (const EFileError&) {
    FUZZ_CHECK(p.ElementsCount() == 0);
    return 0;
  }
  TOrmaProject q;
  q.LoadProjectFromBytes(EncodeProjectText(p.ProjectFileText()), "fuzz.orma");
  FUZZ_CHECK(!q.LoadIncomplete());
  FUZZ_CHECK(q.ElementsCount() == p.ElementsCount());
  return 0;
}
