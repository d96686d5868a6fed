// Climate station files. The first byte picks the form: binary station file (plain, or with its payload
// enciphered here with the station-file key), text station file, or project block. A binary file loads
// without messages or fails with them; texts of binary records stay within their declared sizes; every
// station names its file.
#include <QTextStream>

#include "FakeTharmelServices.h"
#include "FuzzSupport.h"
#include "TestPaths.h"
#include "uCipherKeys.h"
#include "uMeteos.h"
#include "uuue.h"

namespace {

FakeTharmelServices* services = nullptr;
QByteArray stationKey;

void CheckList(const TMeteoList& list, bool binary) {
  for (int i = 0; i < list.count(); ++i) {
    const TMeteo* s = list.GetMeteo(i);
    FUZZ_CHECK(s != nullptr);
    if (binary) {
      FUZZ_CHECK(s->MeteoId().size() <= 36);
      FUZZ_CHECK(s->StationAbv().size() <= 5);
      FUZZ_CHECK(s->station().size() <= 80);
    }
    FUZZ_CHECK(!list.GetFileName(s->ParentFileIndex()).isEmpty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  services = new FakeTharmelServices;  // lives as long as the process
  QString keyValue;
  ReadCipherKeySetting(testsupport::programDir() + QStringLiteral("/Vitrel.opt"), TCipherKey::StationFile,
                       keyValue);
  services->SetConfString(CipherKeySetting(TCipherKey::StationFile), keyValue,
                          QString::fromLatin1(kCipherKeySection));
  stationKey = CipherKeyTextFromSetting(TCipherKey::StationFile, keyValue);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  QByteArray bytes = fuzzsupport::Bytes(data + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
    case 1: {
      if (data[0] % 4 == 1 && bytes.size() > MetFileHeaderSize) {
        QByteArray enciphered = bytes.left(MetFileHeaderSize);
        enciphered[10] = 1;
        bytes = enciphered + EncryptBytesWithKey(bytes.mid(MetFileHeaderSize), stationKey);
      }
      TMeteoList list{QString(), QString()};
      QStringList messages;
      const bool ok = list.LoadFromMETFile(fuzzsupport::WriteScratchFile("x.MET", bytes), &messages);
      FUZZ_CHECK(ok == messages.isEmpty());
      CheckList(list, true);
      break;
    }
    case 2: {
      TMeteoList list(fuzzsupport::ScratchFile("main"), fuzzsupport::ScratchFile(""));
      QStringList messages;
      bool added = false;
      list.loadFromIniFile(fuzzsupport::WriteScratchFile("f.CLM", bytes), &messages, added);
      CheckList(list, false);
      break;
    }
    default: {
      TMeteoList list(fuzzsupport::ScratchFile("main"), fuzzsupport::ScratchFile(""));
      // The block's station is saved into the custom station file: each input starts without the stations
      // of the inputs before it.
      QFile::remove(list.GetFileName(-1));
      QStringList messages;
      QString block = QString::fromLatin1(bytes);
      QTextStream in(&block);
      list.loadFromProjectFile(in, &messages);
      CheckList(list, false);
      break;
    }
  }
  return 0;
}
