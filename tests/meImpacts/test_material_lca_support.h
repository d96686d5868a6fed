#pragma once

// The shipped LCA reference data of the build's program folder, connected for one norm and data version
// and registered as the program's module while a test runs.

#include "uCipherKeys.h"
#include "udmLCA.h"

#include "TestPaths.h"

#include <QDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>
#include <utility>

namespace lcatest {

inline QByteArray ShippedKey() {
  QString value;
  if (!ReadCipherKeySetting(testsupport::programDir() + "/Vitrel.opt", TCipherKey::LCAData, value)) return {};
  return CipherKeyTextFromSetting(TCipherKey::LCAData, value);
}

inline QString LcaPath() {
  return QDir(testsupport::programDir()).filePath("LCA") + "/";
}
inline QString PredimPath() {
  return QDir(testsupport::programDir()).filePath("predim") + "/";
}

// One module per norm and data version (with a user folder that does not exist: the standard transports
// stand in for the user's), loaded on first use and kept for the test program's run. The
// modules are never destroyed: at exit the translators' registry may already be gone.
inline TdmLCA* ShippedModule(TLCANorm norm, TLCADataVersion dv, TLCACalcVersion cv) {
  static auto* modules = new std::map<std::tuple<int, int, int>, std::unique_ptr<TdmLCA>>;
  auto& slot = (*modules)[{norm, dv, cv}];
  if (!slot) {
    auto lca = std::make_unique<TdmLCA>();
    lca->setKeyText(ShippedKey());
    lca->Init(LcaPath(), PredimPath());
    TLCACalcOptions o;
    o.calcVersion = cv;
    o.dataVersion = dv;
    if (!lca->Connect(LcaPath(), norm, o, testsupport::programDir() + "/no-user-folder/", 0)) {
      ADD_FAILURE() << "shipped LCA data did not connect: " << lca->loadMessages().join("; ").toStdString();
      return nullptr;
    }
    slot = std::move(lca);
  }
  return slot.get();
}

// Registers the module as the program's module for the lifetime of the guard.
class TUseModule {
 public:
  explicit TUseModule(TdmLCA* module) : previous_(SetDmLCA(module)) {}
  ~TUseModule() { SetDmLCA(previous_); }
  TUseModule(const TUseModule&) = delete;
  TUseModule& operator=(const TUseModule&) = delete;

 private:
  TdmLCA* previous_;
};

inline TIndPos PosOf(const TdmLCA& lca, const char* abr) {
  TIndPos p = 0;
  EXPECT_TRUE(lca.GetPosOfInd(QString::fromLatin1(abr), p)) << abr;
  return p;
}

}  // namespace lcatest
