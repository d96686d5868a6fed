// XML documents: loading answers with a document or an error text; the reading routines answer with values,
// defaults or EXMLError on every element; a loaded document writes and reads back.
#include "../XmlWalk.h"
#include "FuzzSupport.h"
#include "uHelpersXml.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  pugi::xml_document doc;
  QString error;
  if (!XMLLoadDocument(doc, fuzzsupport::Bytes(data, size), &error)) {
    FUZZ_CHECK(!error.isEmpty());
    return 0;
  }
  WalkXmlReaders(doc.document_element());
  pugi::xml_document again;
  FUZZ_CHECK(XMLLoadDocument(again, XMLDocumentToBytes(doc), &error));
  return 0;
}
