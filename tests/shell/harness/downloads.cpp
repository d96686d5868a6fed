// Readers of downloaded files: the first byte picks the reader (update list, producer index, other-files
// index, proxy settings file), the rest is its input. Each reads it or refuses it with its own error.
#include "../ShellTestFolders.h"
#include "FuzzSupport.h"
#include "uMatDBUpdate.h"
#include "uProxyParams.h"
#include "uUpgradeTools.h"

namespace {
ShellTestFolders* folders = nullptr;
TMatDBUpdater* updater = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  folders = new ShellTestFolders;  // lives as long as the process
  updater = new TMatDBUpdater(nullptr, folders->program + "MCT", folders->program);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const QByteArray input = fuzzsupport::Bytes(data + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      try {
        const TUpgradesXML list = TUpgradesXML::fromText(input);
        for (const TUpgradeInfo2& u : list.GetUpgradesInfo(true, true, 0, 0, 0, 0))
          FUZZ_CHECK(u.info.date.isValid());
      } catch (const EUpgradeListError&) {
      }
      break;
    case 1:
    case 2:
      try {
        if (data[0] % 4 == 1)
          updater->buildList(input, QByteArray());
        else
          updater->buildList("<MaterialsDBIndex verXML=\"1\"/>", input);
        for (const TFileInfo& f : updater->files()) FUZZ_CHECK(f.checked == FileNeedsUpdate(f));
      } catch (const EMatDBIndexError&) {
      }
      break;
    default: {
      ShellTestFolders::write(GetProxyParamsFileName(), input);
      TProxyParams p;
      if (!LoadProxyParams(p)) FUZZ_CHECK(p.port == 80 && p.server.isEmpty());
      break;
    }
  }
  return 0;
}
