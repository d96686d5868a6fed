#pragma once

// The program's libraries handed to the project model as the data module hands them: the material registry
// of the shipped library (with an empty user folder), the glazing catalogue, the two shipped window-product
// databases and, when asked for, the shipped LCA data (ProgramFolder.h). Set up once for a benchmark run;
// what the set-up costs is not measured.

#include <QStringList>
#include <QTemporaryDir>

#include "ProgramFolder.h"
#include "uGlazing.h"
#include "uMaterialList.h"
#include "uOrmaItem.h"
#include "uProjectMaterialRegistry.h"
#include "uWinDB.h"

namespace benchsupport {

struct TShippedProgram : TProjectServices {
  QTemporaryDir custom;
  TMaterialList materials{ProgramDir() + "MCT/", custom.path() + "/", nullptr, nullptr};
  TMaterialListProjectRegistry registry{[this] { return &materials; }};
  TGlazingList glazings{ProgramDir() + "GLZ", QString(), nullptr};
  TWinDBList products{ProgramDir() + "winDB", QString()};
  TdmLCA lca;
  // The libraries loaded and, when the LCA data was asked for, connected.
  bool ready = false;

  explicit TShippedProgram(bool withLCA) {
    QStringList comments;
    materials.LoadFromDirectories(&comments);
    glazings.loadFromGL4(glazings.MainFolder() + "glazings.GL4", nullptr);
    for (const char* f : {"sample-alpha.wdb", "sample-beta.wdb"})
      products.LoadFromWDBFile(products.MainFolder() + QLatin1String(f), nullptr);
    SetProjectServices(this);
    if (!withLCA) {
      ready = true;
      return;
    }
    SetConstructionLCAFiller(ConstructionLCABridge());
    if (!ConnectShippedLCA(lca)) return;
    SetDmLCA(&lca);
    ready = true;
  }
  TGlazingList* GlazingList() override { return &glazings; }
  TWinDBList* WinDBList() override { return &products; }
  TProjectMaterialRegistry* MaterialRegistry() override { return &registry; }
};

}  // namespace benchsupport
