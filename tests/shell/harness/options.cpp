// Option files of the program, common and user folders: the first byte picks the file, the rest is its
// content. Reads never fail and give a value or the default; a value written afterwards reads back
// unchanged, and the user file, when written by the program only, is never reported damaged.
#include "../ShellTestFolders.h"
#include "FuzzSupport.h"

namespace {

ShellTestFolders* folders = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  folders = new ShellTestFolders;  // lives as long as the process
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const QString files[] = {folders->program + "Vitrel.opt", folders->commonFolder() + "Vitrel.opt",
                           folders->userFolder() + "Vitrel.opt"};
  const QString& file = files[data[0] % 3];
  ShellTestFolders::write(file, fuzzsupport::Bytes(data + 1, size - 1));
  (void)udmTharmel::GetConfString("lang", "fr", "info");
  (void)udmTharmel::GetConfInt("n", 1, "info");
  (void)udmTharmel::GetConfFloat("f", "info", 1.5L);
  QStringList section;
  udmTharmel::ReadOptionSection("info", section);
  (void)udmTharmel::DamagedOptionFiles();
  const QString value = QStringLiteral("v\u00e9 %1").arg(size);
  udmTharmel::SetConfString("fuzz", value, "Fuzz");
  FUZZ_CHECK(udmTharmel::GetConfString("fuzz", "<default>", "Fuzz") == value);
  if (data[0] % 3 != 2)
    FUZZ_CHECK(!udmTharmel::DamagedOptionFiles().contains(folders->userFolder() + "Vitrel.opt"));
  // The program keeps at most 99 damaged copies of a file and then refuses to write it: each input starts
  // without the copies of the inputs before it.
  ShellTestFolders::removeWithDamagedCopies(file);
  return 0;
}
