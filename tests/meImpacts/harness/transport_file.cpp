// A transport file (*.tsp) chosen by the user: it either loads, and then the legs write back to a file that
// loads again with the same values, or it is refused with a message and the table keeps what it held.
#include "FuzzSupport.h"
#include "uLCAFiles.h"
#include "uMemTable.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const QString in = fuzzsupport::WriteScratchFile("legs.tsp", fuzzsupport::Bytes(data, size));
  TMemTable t;
  DefineLCATable(t, TLCATableKind::Transports);
  t.appendRecord({QStringLiteral("KEEP")});
  QString error;
  if (!LoadTransportFile(in, t, &error)) {
    FUZZ_CHECK(!error.isEmpty());
    FUZZ_CHECK(t.recordCount() == 1);
    FUZZ_CHECK(t.value("id_mat").toString() == QStringLiteral("KEEP"));
    return 0;
  }
  const QString out = fuzzsupport::ScratchFile("again.tsp");
  if (!SaveTransportFile(out, t, &error)) return 0;  // a text the format cannot hold is refused, not lost
  TMemTable again;
  DefineLCATable(again, TLCATableKind::Transports);
  FUZZ_CHECK(LoadTransportFile(out, again, &error));
  FUZZ_CHECK(again.recordCount() == t.recordCount());
  for (int r = 0; r < t.recordCount(); ++r)
    for (int f = 0; f < t.fieldCount(); ++f)
      FUZZ_CHECK(again.valueAt(r, f).toString() == t.valueAt(r, f).toString());
  return 0;
}
