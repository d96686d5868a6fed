// Construction strings and construction XML (both come from project and library files). The first byte
// picks the form, the rest is the text. A text that does not read leaves no sections; one that reads holds
// shares finite in double precision (and, as a string, only known materials), and what is written from it
// reads back to the same text.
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

// Shares are finite in double precision, which the calculation works in; a section of no share (0 or below)
// is read as written and the calculation leaves it out with a warning. The string form holds only known
// materials; the XML form keeps a layer of an unknown material without one.
void CheckSound(const TMatSections& sections, bool materialsKnown) {
  for (const TMatSection& section : sections) {
    FUZZ_CHECK(std::isfinite(double(section.relativeProportion)));
    if (!materialsKnown) continue;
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
    CheckSound(read, true);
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
  CheckSound(c.MatSections(), false);
  TConstruction again(nullptr, {});
  FUZZ_CHECK(again.LoadFromXML(c.SaveToXML()->document_element(), &Mats()));
  FUZZ_CHECK(again.MatSections().size() == c.MatSections().size());
  return 0;
}
