// Library files and record elements of the materials database: the file header is sniffed, and the first
// byte picks the record class that reads the document's root element (XML version from the byte too). A
// loaded record writes its element and its element text, and a copy gives the same text.
#include <memory>

#include "FuzzSupport.h"
#include "MatDBHarnessClasses.h"
#include "uHelpersXml.h"
#include "uMaterialsDB.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const QByteArray bytes = fuzzsupport::Bytes(data + 1, size - 1);
  TMaterialsDBFileInfo info;
  if (!ReadMaterialsDBFileInfo(fuzzsupport::WriteScratchFile("lib.xml", bytes), info))
    FUZZ_CHECK(info.Company.isEmpty());

  pugi::xml_document doc;
  if (!XMLLoadDocument(doc, bytes)) return 0;
  (void)ReadMaterialsDBFileInfoFromXML(doc, info);
  const std::unique_ptr<TOMatDBBase> record = matdbharness::ClassOf(data[0]).Create();
  record->LoadFromXML(doc.document_element(), 1 + data[0] / 16 % 5);
  pugi::xml_document out;
  record->SaveToXML(out);
  const QString text = record->GetElementText();
  FUZZ_CHECK(record->duplicate()->GetElementText() == text);
  return 0;
}
