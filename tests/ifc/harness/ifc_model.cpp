// IFC files (STEP, or .ifczip): a file reads into a model or is refused with a message and an empty model.
#include "FuzzSupport.h"
#include "uIfcModel.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  TIfcModel model;
  QString error;
  const bool ok =
      ReadIfcModelFromBytes(fuzzsupport::Bytes(data, size), QStringLiteral("fuzz.ifc"), model, error);
  FUZZ_CHECK(ok == error.isEmpty());
  if (!ok) FUZZ_CHECK(model.elements.empty() && model.materials.empty() && model.storeys.empty());
  for (const TIfcElement& e : model.elements) {
    FUZZ_CHECK(e.layerSet < int(model.layerSets.size()));
    FUZZ_CHECK(e.storey < int(model.storeys.size()));
    FUZZ_CHECK(e.host < int(model.elements.size()) && e.partOf < int(model.elements.size()));
    for (int m : e.materials) FUZZ_CHECK(m >= 0 && m < int(model.materials.size()));
  }
  return 0;
}
