// Glazing catalogue files: the first byte picks the older or the current form, the rest is the file. A file
// loads without comments or is refused with them; every glazing read is found by its name.
#include "FuzzSupport.h"
#include "uGlazing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool older = data[0] % 2 == 1;
  const QString file =
      fuzzsupport::WriteScratchFile(older ? "f.GL3" : "f.GL4", fuzzsupport::Bytes(data + 1, size - 1));
  TGlazingList list(QString(), QString(), nullptr);
  QStringList comments;
  const bool ok = older ? list.loadFromGL3(file, &comments) : list.loadFromGL4(file, &comments);
  FUZZ_CHECK(ok == comments.isEmpty());
  for (int i = 0; i < list.count(); ++i) {
    const TGlazing* g = list.Glazing(i);
    FUZZ_CHECK(list.FindByName(g->FUqName, false) == g);
    (void)list.Norme(g->FIdNorme);
  }
  return 0;
}
