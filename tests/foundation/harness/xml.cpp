// XML documents: loading answers with a document or an error text; the reading routines answer with values,
// defaults or EXMLError on every element; a loaded document writes and reads back.
#include "FuzzSupport.h"
#include "uHelpersXml.h"

namespace {

void Walk(pugi::xml_node root) {
  int visited = 0;
  for (pugi::xml_node e = root; e && visited < 2000; ++visited) {
    XMLName(e);
    XMLText(e);
    XMLCountChildren(e, "layer");
    XMLFindPath(e, "layers/layer");
    XMLFindChildByAttr(e, "layers/layer", "id", "L1");
    XMLFindInChildrenByAttr(e, "variant", "layers/layer", "typ", "wall");
    XMLReadPathString(e, "layers/layer", "id", "d");
    XMLReadPathInt(e, "layers/layer", "d", 0);
    XMLReadPathFloat(e, "", "d", 0.0);
    XMLReadPathBool(e, "", "on", false);
    XMLReadAttrFloat(e, "crd", 0.0);
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) {
      const QString name = QString::fromUtf8(a.name());
      try {
        XMLRequireAttrInt(e, name);
      } catch (const EXMLError&) {
      }
      try {
        XMLRequireAttrFloat(e, name);
      } catch (const EXMLError&) {
      }
      try {
        XMLRequireAttrEnum(e, name, {"wall", "roof"});
      } catch (const EXMLError&) {
      }
    }
    try {
      XMLCheckTag(e, "construction");
    } catch (const EXMLError&) {
    }
    try {
      XMLGetChild(e, "layers", false, true);
    } catch (const EXMLError&) {
    }
    if (e.first_child()) {
      e = e.first_child();
    } else {
      while (e && !e.next_sibling() && e != root) e = e.parent();
      if (!e || e == root) break;
      e = e.next_sibling();
    }
  }
}

}  // namespace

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
  Walk(doc.document_element());
  pugi::xml_document again;
  FUZZ_CHECK(XMLLoadDocument(again, XMLDocumentToBytes(doc), &error));
  return 0;
}
