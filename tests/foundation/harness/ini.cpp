// INI and option files: any file loads (lines it cannot use are dropped), every value reads as text and
// number without harm, and saving what was read is stable: read and saved again, it gives the same lines.
#include "FuzzSupport.h"
#include "uHelpersIni.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const QString path = fuzzsupport::WriteScratchFile("f.ini", fuzzsupport::Bytes(data, size));
  TMemIniFileEx ini(path);
  for (const QString& section : ini.ReadSections()) {
    for (const QString& key : ini.ReadSection(section)) {
      (void)ini.ReadString(section, key, QString());
      (void)ini.ReadFloat(section, key, 0);
      (void)ini.ReadInteger(section, key, 0);
      (void)ini.ReadBool(section, key, false);
    }
    (void)ini.ReadSectionValues(section);
  }
  ini.WriteString("fuzz", "key", "value");
  ini.UpdateFile();
  TMemIniFileEx again(path);
  again.UpdateFile();
  FUZZ_CHECK(TMemIniFileEx(path).GetStrings() == again.GetStrings());
  return 0;
}
