// Construction strings and construction XML (both come from project and library files). The first byte
// picks the form, the rest is the text. A text that does not read leaves no sections; one that reads holds
// only known materials and positive shares, and what is written from it reads back to the same text.
#include <cmath>

#include "../ConstructionTestMaterials.h"
#include "FuzzSupport.h"
#include "uConstructionString.h"
#include "uHelpersXml.h"

namespace {

const TestMaterials& Mats() {
  static const TestMaterials materials;
  return materials;
}

void CheckSound(const TMatSections& sections) {
  for (const TMatSection& section : sections) {
    FUZZ_CHECK(std::isfinite(double(section.relativeProportion)) && section.relativeProportion > 0);
    for (const TMatLayer& layer : section.layers) FUZZ_CHECK(layer.material != nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const QByteArray bytes = fuzzsupport::Bytes(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    TMatSections read(1);
    if (!StrToMatSections(&Mats(), QString::fromUtf8(bytes), read)) {
      FUZZ_CHECK(read.empty());
      return 0;
    }
    CheckSound(read);
    const QString written = MatSectionsToStr(read);
    TMatSections again;
    FUZZ_CHECK(StrToMatSections(&Mats(), written, again));
    FUZZ_CHECK(MatSectionsToStr(again) == written);
    return 0;
  }
  pugi::xml_document doc;
  if (!XMLLoadDocument(doc, bytes)) return 0;
  TConstruction c(nullptr, TMatSections(1));
  if (!c.LoadFromXML(doc.document_element(), &Mats())) {
    FUZZ_CHECK(c.MatSections().empty());
    return 0;
  }
  CheckSound(c.MatSections());
  TConstruction again(nullptr, {});
  FUZZ_CHECK(again.LoadFromXML(c.SaveToXML()->document_element(), &Mats()));
  FUZZ_CHECK(again.MatSections().size() == c.MatSections().size());
  return 0;
}
