// The user's concrete recipe file: it either loads, and then every recipe builds its inventory and the table
// writes back to a file that loads again with the same values, or it is refused and the table keeps what it
// held.
#include "FuzzSupport.h"
#include "uLCAConcrete.h"
#include "uLCAFiles.h"
#include "uLCAInventory.h"
#include "uMemTable.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const QString in = fuzzsupport::WriteScratchFile("concrete.dat", fuzzsupport::Bytes(data, size));
  TMemTable t;
  DefineLCATable(t, TLCATableKind::ConcreteRecipes);
  t.appendRecord({QStringLiteral("KEEP")});
  if (!LoadConcreteRecipes(in, t)) {
    FUZZ_CHECK(t.recordCount() == 1);
    FUZZ_CHECK(t.value("id").toString() == QStringLiteral("KEEP"));
    return 0;
  }
  for (t.first(); !t.eof(); t.next()) {
    TLCAInventory inv;
    BuildConcreteInventory(t, 0, inv);
    inv.Calc();
  }
  const QString out = fuzzsupport::ScratchFile("again.dat");
  QString error;
  FUZZ_CHECK(SaveConcreteRecipes(out, t, &error));
  TMemTable again;
  FUZZ_CHECK(LoadConcreteRecipes(out, again, &error));
  FUZZ_CHECK(again.recordCount() == t.recordCount());
  for (int r = 0; r < t.recordCount(); ++r)
    for (int f = 0; f < t.fieldCount(); ++f)
      FUZZ_CHECK(again.valueAt(r, f).toString() == t.valueAt(r, f).toString());
  return 0;
}
