#pragma once

// The shipped sample projects opened with the program's own libraries: the material registry of the
// program folder, its glazing catalogue and window-product database, handed to the project model as the
// data module does, and the construction filler of the element LCA installed.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

#include "TestPaths.h"
#include "uGlazing.h"
#include "uMaterialList.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uProjectMaterialRegistry.h"
#include "uWinDB.h"

namespace sampletest {

inline const char kHouse[] = "Sample single-family house.orma";
inline const char kApartments[] = "Sample renovated apartment building.orma";

// The libraries of the program folder, handed to the project model as the data module does.
struct ProgramLibraries : TProjectServices {
  QTemporaryDir custom;
  TMaterialList materials{testsupport::programDir() + "/MCT/", custom.path() + "/", nullptr, nullptr};
  TMaterialListProjectRegistry registry{[this] { return &materials; }};
  TGlazingList glazings{testsupport::programDir() + QStringLiteral("/GLZ"), QString(), nullptr};
  TWinDBList products{testsupport::programDir() + QStringLiteral("/winDB"), QString()};
  TProjectServices* previous = nullptr;
  TConstructionLCAFiller previousFiller;

  ProgramLibraries() {
    QStringList comments;
    materials.LoadFromDirectories(&comments);
    glazings.loadFromGL4(glazings.MainFolder() + QStringLiteral("glazings.GL4"), nullptr);
    for (const char* f : {"sample-alpha.wdb", "sample-beta.wdb"})
      products.LoadFromWDBFile(products.MainFolder() + QLatin1String(f), nullptr);
    previous = SetProjectServices(this);
    previousFiller = SetConstructionLCAFiller(ConstructionLCABridge());
  }
  ~ProgramLibraries() override {
    SetConstructionLCAFiller(previousFiller);
    SetProjectServices(previous);
  }
  TGlazingList* GlazingList() override { return &glazings; }
  TWinDBList* WinDBList() override { return &products; }
  TProjectMaterialRegistry* MaterialRegistry() override { return &registry; }
};

inline QString samplePath(const char* name) {
  return testsupport::programDir() + "/samples/" + QLatin1String(name);
}

inline std::unique_ptr<TOrmaProject> openSample(const char* name) {
  auto p = std::make_unique<TOrmaProject>();
  p->LoadProject(samplePath(name));
  EXPECT_TRUE(p->LoadMessages().isEmpty()) << p->LoadMessages().join("\n").toStdString();
  return p;
}

}  // namespace sampletest
