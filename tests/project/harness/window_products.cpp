// Window-product files of a producer: a file adds its producer or is refused with one comment and adds
// nothing; every window of a loaded producer has its group, frame and spacer, and its frame values compute
// for every shape.
#include "FuzzSupport.h"
#include "uWinDB.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const QString file = fuzzsupport::WriteScratchFile("f.wdb", fuzzsupport::Bytes(data, size));
  TWinDBList db{QString(), QString(), fuzzsupport::ScratchFile("logos")};
  QStringList comments;
  if (!db.LoadFromWDBFile(file, &comments)) {
    FUZZ_CHECK(db.count() == 0);
    FUZZ_CHECK(comments.size() == 1);
    return 0;
  }
  FUZZ_CHECK(db.count() == 1);
  TWinProducer* p = db.GetWinProducer(0);
  for (int i = 0; i < p->FWinWindows.count(); ++i) {
    const TWinWindow* w = p->FWinWindows.object(i);
    FUZZ_CHECK(w->FwinGroup && w->FwinFrame && w->FWinSpacebar);
    long double uf = 0, ratio = 0, length = 0, psi = 0;
    for (int shape = 1; shape <= kWinShapeCount; ++shape)
      for (int kind = -1; kind <= 3; ++kind)
        (void)CalcWinDBFrameValues(db, uf, ratio, length, psi, 1.2L, 1.4L, p->FidWinProducer, w->FidSpacebar,
                                   shape, w->FidFrame, kind, shape % 2, 0.4L);
  }
  return 0;
}
