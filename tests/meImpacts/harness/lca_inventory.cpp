// LCA inventories (XML): a document either loads, and then writes and reads back to the same entries, or is
// refused with an empty inventory.
#include "FuzzSupport.h"
#include "uHelpersXml.h"
#include "uLCAInventory.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  pugi::xml_document doc;
  if (!XMLLoadDocument(doc, fuzzsupport::Bytes(data, size))) return 0;
  TLCAInventory inv;
  if (!inv.LoadFromXML(doc)) {
    FUZZ_CHECK(inv.entries.empty());
    return 0;
  }
  pugi::xml_document again;
  inv.SaveToXML(again);
  pugi::xml_document reread;
  FUZZ_CHECK(XMLLoadDocument(reread, XMLDocumentToBytes(again)));
  TLCAInventory back;
  FUZZ_CHECK(back.LoadFromXML(reread));
  FUZZ_CHECK(back.entries.size() == inv.entries.size());
  for (std::size_t k = 0; k < inv.entries.size(); ++k) {
    // NaN quantities never compare equal; the written texts do.
    pugi::xml_document a, b;
    inv.entries[k].SaveToXML(a);
    back.entries[k].SaveToXML(b);
    FUZZ_CHECK(XMLDocumentToBytes(a) == XMLDocumentToBytes(b));
  }
  inv.Calc();
  return 0;
}
