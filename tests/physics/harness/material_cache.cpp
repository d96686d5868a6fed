// Registry cache reader: the input is the body of a producers' cache (after a valid header for two sample
// libraries). A cache is taken only when it holds what the library files hold; anything else is deleted
// and the files are loaded, so the registry's content never depends on the input.
#include <QDir>
#include <QTemporaryDir>

#include "../MaterialLibraryFiles.h"
#include "FuzzSupport.h"
#include "uMaterialList.h"

namespace {

struct Setting {
  QTemporaryDir dir;
  QString main, cust, expected;
  QByteArray header;
  Setting() {
    main = dir.path() + "/main/";
    cust = dir.path() + "/cust/";
    QDir().mkpath(main);
    QDir().mkpath(cust);
    testlib::WriteFile(main + "own.cel", testlib::LibraryXml("company=\"Own\"", {testlib::Simple(1, "Own")}));
    testlib::WriteFile(main + "p.cel",
                       testlib::LibraryXml("company=\"P\" companyid=\"3C1D2B4A-5E6F-4708-9A1B-2C3D4E5F6071\"",
                                           {testlib::Simple(2, "Producer")}));
    TMaterialList list(main, cust, nullptr, nullptr);
    list.LoadFromDirectories(nullptr);
    expected = contents(list);
    header = testlib::ReadFile(cust + kProducersCacheName).left(53);
  }
  static QString contents(const TMaterialList& list) {
    QString s;
    for (int i = 0; i < list.MaterialsDBCount(); ++i) s += list.MaterialsDBPath(i) + u'\n';
    for (int i = 0; i < list.mctCount(); ++i) s += list.GetMct(i)->id() + u'\n';
    return s;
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
  testlib::WriteFile(setting->cust + kProducersCacheName, setting->header + fuzzsupport::Bytes(data, size));
  TMaterialList list(setting->main, setting->cust, nullptr, nullptr);
  list.LoadFromDirectories(nullptr);
  FUZZ_CHECK(Setting::contents(list) == setting->expected);
  FUZZ_CHECK(QDir(setting->main).entryList({QStringLiteral("*.old")}).isEmpty());
  return 0;
}
