// Layer option codes (fastener, fixing LCA, inverted roof; they come from construction strings in project
// and library files): reading never fails, and a code written from what was read reads back to itself.
#include "FuzzSupport.h"
#include "uConstruction.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const QString code = QString::fromUtf8(fuzzsupport::Bytes(data, size));
  const QString fastener = MechFastenerToStr(StrToMechFastener(code));
  FUZZ_CHECK(MechFastenerToStr(StrToMechFastener(fastener)) == fastener);
  const QString fix = MechFixLCAToStr(StrToMechFixLCA(code));
  FUZZ_CHECK(MechFixLCAToStr(StrToMechFixLCA(fix)) == fix);
  const QString roof = InvertedRoofToStr(StrToInvertedRoof(code));
  FUZZ_CHECK(InvertedRoofToStr(StrToInvertedRoof(roof)) == roof);
  return 0;
}
