// XML files of the LCA data: the first byte picks the reader (user transports, quick-estimate block,
// category tree, LCA preferences). Each reads its text or refuses it as documented, leaving its tables as
// they were.
#include "FuzzSupport.h"
#include "uHelpers.h"
#include "uHelpersXml.h"
#include "uLCAFiles.h"
#include "uLCAPrefs.h"
#include "uMemTable.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const QByteArray bytes = fuzzsupport::Bytes(data + 1, size - 1);
  switch (data[0] % 4) {
    case 0: {
      TMemTable tr;
      DefineLCATable(tr, TLCATableKind::Transports);
      tr.appendRecord({});
      try {
        LoadUserTransportsFromXML(QString::fromUtf8(bytes), tr);
      } catch (const EXMLError&) {
        FUZZ_CHECK(tr.recordCount() == 1);
      } catch (const EConvertError&) {
        FUZZ_CHECK(tr.recordCount() == 1);
      }
      break;
    }
    case 1: {
      TMemTable works, premises;
      DefineLCATable(works, TLCATableKind::Ouvrages);
      DefineLCATable(premises, TLCATableKind::Premises);
      works.appendRecord({1});
      premises.appendRecord({1, 1, "L01"});
      TPredimParams p;
      LoadPredimXML(QString::fromUtf8(bytes), p, &works, &premises);
      FUZZ_CHECK(works.recordCount() == 1 && premises.recordCount() == 1);
      break;
    }
    case 2: {
      TMemTable cat;
      DefineLCATable(cat, TLCATableKind::Categ);
      QString error;
      if (!LoadCategoriesXML(fuzzsupport::WriteScratchFile("c.xml", bytes), cat, &error))
        FUZZ_CHECK(cat.recordCount() == 0);
      break;
    }
    default: {
      TLCAPrefs prefs;
      LoadLCAPrefsFromBytes(prefs, bytes);
      break;
    }
  }
  return 0;
}
