// Project-file materials reader: the input is the text of a materials block (after "BEGIN MATERIALS"),
// read into a registry over a sample program library and an emptied custom folder. The reader keeps the
// promises of ProjectMaterialsFuzz.h on any input.
#include <QDir>
#include <QTemporaryDir>

#include "../ProjectMaterialsFuzz.h"
#include "FuzzSupport.h"

namespace {

struct Setting {
  QTemporaryDir dir;
  QString main, cust;
  Setting() {
    main = dir.path() + "/main/";
    cust = dir.path() + "/cust/";
    QDir().mkpath(main);
    QDir().mkpath(cust);
    projectmaterialsfuzz::WriteProgramLibrary(main);
  }
};

Setting* setting = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnsureApplication();
  setting = new Setting;  // lives as long as the process
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(fuzzsupport::Bytes(data, size));
  const std::string broken = projectmaterialsfuzz::CheckLoad(setting->main, setting->cust, text);
  if (!broken.empty()) fuzzsupport::Fail(broken.c_str());
  return 0;
}
