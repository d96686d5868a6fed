// Project files: any file reads (completely or reported incomplete), and whatever was read writes a text
// that reads back completely to the same text. The clock is pinned: the header's date of the two writes
// would otherwise differ whenever a minute turns between them.
#include <QDateTime>

#include <memory>

#include "../ProjectFakes.h"
#include "FuzzSupport.h"
#include "uOrmaProject.h"

using namespace projecttest;

namespace {

struct Setting {
  FakeTharmelServices dm;
  FakeProjectServices ps;
  std::unique_ptr<TMaterial> brick = makeMaterial("brick", 0.44L, 1100, 0.25L);
  Setting() {
    SetProjectFileClock([] { return QDateTime(QDate(2025, 3, 7), QTime(9, 5)); });
    ps.answerYes = true;
    FakeMatDB& two =
        ps.registry.add("0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9", TProjectMatDBKind::construction, "R");
    TMatSection a;
    a.layers = {layer(brick.get(), 0.2L)};
    two.sections = {a, a};
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  new Setting;  // the services live as long as the process
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  TOrmaProject p;
  p.LoadProjectFromBytes(fuzzsupport::Bytes(data, size), "fuzz.orma");
  const QString text = p.ProjectFileText();
  TOrmaProject q;
  q.LoadProjectFromBytes(EncodeProjectText(text), "fuzz.orma");  // same name: the file names itself
  FUZZ_CHECK(!q.LoadIncomplete());
  FUZZ_CHECK(q.ProjectFileText() == text);
  return 0;
}
