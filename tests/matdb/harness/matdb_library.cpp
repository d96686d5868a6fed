// Company library files: any bytes load to a result code; a library that loads saves, loads again to the
// same normalised text, and comes back the same through its cache form.
#include "FuzzSupport.h"
#include "uMatDBLibrary.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  TMaterialsDB lib(nullptr, matorgProductor, false);
  const int code = lib.LoadFromBytes(fuzzsupport::Bytes(data, size), "fuzz");
  FUZZ_CHECK(code == mdbOk || code == mdbLoadFailed || code == mdbParseFailed);
  if (code != mdbOk) return 0;
  QByteArray saved;
  FUZZ_CHECK(lib.SaveToBytes(saved, "fuzz") == mdbOk);
  TMaterialsDB again(nullptr, matorgProductor, false);
  FUZZ_CHECK(again.LoadFromBytes(saved, "again") == mdbOk);
  FUZZ_CHECK(again.GetNormalizedText() == lib.GetNormalizedText());
  TMatDBWriter w;
  lib.BinaryWrite(w);
  TMaterialsDB cached(nullptr, matorgProductor, false);
  TMatDBReader r(w.Data());
  cached.BinaryRead(r);
  FUZZ_CHECK(cached.GetNormalizedText() == lib.GetNormalizedText());
  return 0;
}
