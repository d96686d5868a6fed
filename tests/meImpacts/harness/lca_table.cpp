// Enciphered LCA data tables. The first byte picks the table kind and whether the rest is the plain table
// text (enciphered here with the program's key, so that the table reader sees the mutations) or the file as
// it lies on disk. A file loads, or fails with a message and leaves the table as it was.
#include <QFile>

#include <array>

#include "FuzzSupport.h"
#include "TestPaths.h"
#include "uCipherKeys.h"
#include "uLCAFiles.h"
#include "uMemTable.h"
#include "uuue.h"

namespace {

QByteArray Key() {
  QString value;
  ReadCipherKeySetting(testsupport::programDir() + "/Vitrel.opt", TCipherKey::LCAData, value);
  const QByteArray key = CipherKeyTextFromSetting(TCipherKey::LCAData, value);
  return key.isEmpty() ? QByteArray("fuzz") : key;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const QByteArray kKey = Key();
  static const std::array<TLCATableKind, 14> kKinds = {
      TLCATableKind::Indicators, TLCATableKind::Convert, TLCATableKind::Materials,  TLCATableKind::UData,
      TLCATableKind::Technical,  TLCATableKind::Vehicle, TLCATableKind::Components, TLCATableKind::Energy,
      TLCATableKind::Categ,      TLCATableKind::UVEK,    TLCATableKind::Oko,        TLCATableKind::Lux,
      TLCATableKind::Meteo,      TLCATableKind::Premises};
  const uint8_t mode = data[0];
  const QByteArray rest = fuzzsupport::Bytes(data + 1, size - 1);
  const QString file =
      fuzzsupport::WriteScratchFile("t.dat", (mode & 0x80) ? rest : EncryptBytesWithKey(rest, kKey));
  TMemTable t;
  DefineLCATable(t, kKinds[(mode & 0x7F) % kKinds.size()]);
  const int before = t.recordCount();
  QString error;
  if (!LoadLCADataTable(file, t, mode & 0x40, mode & 0x20, &error, kKey)) {
    FUZZ_CHECK(!error.isEmpty());
    FUZZ_CHECK(t.recordCount() == before);
  }
  return 0;
}
