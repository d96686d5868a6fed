// ECCC-Bat lifespan tables of the program folder: the first byte picks the element table or the OCEN table,
// the rest is the file. A file that does not read leaves its table empty with a message; every code of a
// table that reads has a lifespan of 0 or more.
#include <QDir>

#include "FuzzSupport.h"
#include "udmECCCbat.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  QDir().mkpath(fuzzsupport::ScratchFile("program/eccc"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool elements = data[0] % 2 == 0;
  const QString file = QStringLiteral("program/") + (elements ? ECCCbatTableFile : OCENTableFile);
  QFile::remove(fuzzsupport::ScratchFile(QStringLiteral("program/") + ECCCbatTableFile));
  QFile::remove(fuzzsupport::ScratchFile(QStringLiteral("program/") + OCENTableFile));
  fuzzsupport::WriteScratchFile(file, fuzzsupport::Bytes(data + 1, size - 1));
  TdmECCCbat module(fuzzsupport::ScratchFile("program") + "/");
  TMemTable& table = elements ? module.kbmECCCbat() : module.kbmOCEN();
  if (!module.loadMessages().isEmpty()) FUZZ_CHECK(table.recordCount() == 0);
  if (elements) {
    const int fCode = table.fieldIndex("code");
    for (int r = 0; fCode >= 0 && r < table.totalRecordCount(); ++r)
      FUZZ_CHECK(module.GetLifespanECCC(table.rawValue(r, fCode).toString(), 0) >= 0);
  }
  return 0;
}
