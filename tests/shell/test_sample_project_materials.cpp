// A project carries the library records its elements use: the sample house saved with the program's
// libraries opens on a machine whose libraries hold none of them, and its elements get the same U-values;
// opened again where the libraries hold them unchanged, the records add nothing. An imported model's
// placeholder materials travel in the project's file only, never in a library file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "../meImpacts/test_material_lca_support.h"
#include "TestPaths.h"
#include "uGlazing.h"
#include "uIfcImport.h"
#include "uMaterialList.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uProjectMaterialRegistry.h"
#include "uProjectMaterials.h"
#include "uWinDB.h"

namespace shell_test_sample_project_materials {

namespace {

// The program's glazings and window products, and a material registry over materialsFolder whose records
// the project's materials block merges into, as the data module does.
struct Libraries : TProjectServices {
  QTemporaryDir custom;
  TMaterialList materials;
  TMaterialListProjectRegistry registry{[this] { return &materials; }};
  TGlazingList glazings{testsupport::programDir() + QStringLiteral("/GLZ"), QString(), nullptr};
  TWinDBList products{testsupport::programDir() + QStringLiteral("/winDB"), QString()};
  TProjectServices* previous = nullptr;
  QStringList newIds, messages;

  explicit Libraries(const QString& materialsFolder)
      : materials(materialsFolder, custom.path() + "/", nullptr, nullptr) {
    QStringList comments;
    materials.LoadFromDirectories(&comments);
    glazings.loadFromGL4(glazings.MainFolder() + QStringLiteral("glazings.GL4"), nullptr);
    for (const char* f : {"sample-alpha.wdb", "sample-beta.wdb"})
      products.LoadFromWDBFile(products.MainFolder() + QLatin1String(f), nullptr);
    previous = SetProjectServices(this);
  }
  ~Libraries() override { SetProjectServices(previous); }
  TGlazingList* GlazingList() override { return &glazings; }
  TWinDBList* WinDBList() override { return &products; }
  TProjectMaterialRegistry* MaterialRegistry() override { return &registry; }
  int LoadMaterialsFromProjectFile(TProjectFileReader& file, bool forceReplace, QStringList& ids,
                                   int& addedCount) override {
    QString block = file.takeBlockText(QStringLiteral("MATERIALS"));
    QTextStream in(&block);
    const int read = loadFromProjectFile(materials, in, forceReplace, ids, addedCount, &messages);
    newIds = ids;
    return read;
  }
};

std::vector<long double> uValues(const TOrmaProject& p) {
  std::vector<long double> u;
  for (int i = 0; i < p.ItemsCount(); ++i) {
    const TOrmaItemUValue v = p.Items(i)->UValue();
    EXPECT_TRUE(v.valid) << p.Items(i)->name().toStdString() << ": " << v.error.toStdString();
    u.push_back(v.U);
  }
  return u;
}

TEST(SampleProjectMaterials, SavedProjectOpensWhereTheLibrariesLackItsRecords) {
  QTemporaryDir dir;
  const QString saved = dir.path() + "/house.orma";
  std::vector<long double> expected;
  {
    Libraries full(testsupport::programDir() + "/MCT/");
    TOrmaProject p;
    p.LoadProject(testsupport::programDir() + "/samples/Sample single-family house.orma");
    expected = uValues(p);
    p.SaveProject(saved);
  }
  QFile f(saved);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const int records = int(f.readAll().count("MaterialDB="));
  ASSERT_GT(records, 0);

  QTemporaryDir emptyFolder;
  {
    Libraries bare(emptyFolder.path() + "/");
    ASSERT_EQ(bare.materials.mctCount(), 0);
    TOrmaProject p;
    p.LoadProject(saved);
    EXPECT_TRUE(p.LoadMessages().isEmpty()) << p.LoadMessages().join("\n").toStdString();
    EXPECT_TRUE(bare.messages.isEmpty()) << bare.messages.join("\n").toStdString();
    EXPECT_EQ(p.RedMatCount(), records);
    EXPECT_EQ(p.AddedMatCount(), records);
    EXPECT_TRUE(bare.newIds.isEmpty());
    QString err;
    EXPECT_TRUE(p.IsReadyForCalculus(err)) << err.toStdString();
    EXPECT_EQ(uValues(p), expected);
  }
  {
    Libraries full(testsupport::programDir() + "/MCT/");
    TOrmaProject p;
    p.LoadProject(saved);
    EXPECT_EQ(p.RedMatCount(), records);
    EXPECT_EQ(p.AddedMatCount(), 0);
    EXPECT_TRUE(full.newIds.isEmpty());
    EXPECT_TRUE(full.messages.isEmpty()) << full.messages.join("\n").toStdString();
    EXPECT_EQ(uValues(p), expected);
  }
}

// The layer identifiers (sorted) of the layered records named (in English) one of the names, in every
// library of the registry.
QStringList layersNamed(const TMaterialList& registry, const QStringList& names) {
  QStringList layers;
  for (int d = 0; d < registry.MaterialsDBCount(); ++d)
    if (const TMaterialsDB* db = registry.MaterialsDBFromIndex(d))
      for (int m = 0; m < db->Count(); ++m)
        if (const auto* s = dynamic_cast<const TSimpleMaterialDB*>(db->GetMaterials(m));
            s && names.contains(s->GetDisplayName(QString(), "en")))
          for (int l = 0; l < s->LayerCount(); ++l) layers << s->GetLayer(l)->id;
  layers.sort();
  return layers;
}

// The project library's file as the library reader reads it: its records named one of the names, and its
// constructions naming one of the layers, each by name; the identifiers of all its records.
struct TLibraryFile {
  QStringList named, naming, ids;
};
TLibraryFile readLibraryFile(const QString& path, const QStringList& names, const QStringList& layers) {
  TLibraryFile out;
  TMaterialsDB db(nullptr, matorgProjects, true);
  EXPECT_EQ(db.LoadFromFile(path), mdbOk) << db.LastError().toStdString();
  for (int m = 0; m < db.Count(); ++m) {
    const TBasicMaterialDB* r = db.GetMaterials(m);
    const QString name = r->GetDisplayName(QString(), "en");
    out.ids << r->id.toUpper();
    if (names.contains(name)) out.named << name;
    const auto* cons = dynamic_cast<const TConstructionMaterialDB*>(r);
    if (!cons) continue;
    for (const QString& layer : layers)
      if (cons->construction()->Construction.contains(layer, Qt::CaseInsensitive)) out.naming << name;
  }
  return out;
}

// The duplex's green roof has two materials the library does not match. Imported and taken, the project
// computes with their placeholders; the libraries saved, and read again keeping the project's records as
// the data module does, leave the project library's file without them and without the roof's construction
// that names them (the model's other constructions are there), and the project computes the same. Saved,
// closed and opened again it computes the same, and the file stays clean; closed, no library holds them.
TEST(SampleProjectMaterials, ImportedPlaceholdersTravelInTheProjectFileOnly) {
  QTemporaryDir dir;
  const QString saved = dir.path() + "/duplex.orma";
  Libraries libs(testsupport::programDir() + "/MCT/");
  TMaterialList& registry = libs.materials;
  const QString libraryFile = registry.MatDBProjFileName();
  const TConstructionLCAFiller previousFiller = SetConstructionLCAFiller(ConstructionLCABridge());
  TdmLCA* lca = lcatest::ShippedModule(cnFreeCh, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  const TIndPos gwp = lcatest::PosOf(*lca, "GWP");

  TIfcModel model;
  QString error;
  ASSERT_TRUE(ReadIfcModel(testsupport::fixturesDir() + "/ifc/duplex.ifc", model, error))
      << error.toStdString();
  TIfcImportPlan plan = PlanIfcImport(model, &registry);
  QStringList unmatched;
  for (const TIfcMaterialChoice& c : plan.materials)
    if (c.libraryId.isEmpty() && c.layered && !c.air) unmatched << c.name;
  unmatched.sort();
  ASSERT_EQ(unmatched, (QStringList{"Roofing - Barrier", "Site - Grass"}));
  for (TIfcElementGroup& g : plan.groups)
    if (g.situation == TIfcSituation::Unknown) g.situation = TIfcSituation::Exterior;
  if (plan.energyReferenceArea <= 0) plan.energyReferenceArea = 100;
  QStringList remarks;
  auto p = CreateIfcProject(model, plan, &registry, remarks);
  p->AddImportedRecords();
  const QStringList layers = layersNamed(registry, unmatched);
  ASSERT_EQ(layers.size(), 2);
  QString brickWall;  // the record of a construction of the model made of library materials only
  for (int i = 0; i < p->ItemsCount() && brickWall.isEmpty(); ++i)
    if (p->Items(i)->name().contains("Exterior - Brick on Block"))
      brickWall = p->Items(i)->ConsOrVariationId().toUpper();
  ASSERT_FALSE(brickWall.isEmpty());
  const auto lcaTotal = [&](TOrmaProject& project) {
    // The placeholders' layers are left out, and named.
    EXPECT_TRUE(project.CalcLCA(-1) || !project.LCAMessages().isEmpty() ||
                !project.LCABuilding().output.lcaError.isEmpty());
    return project.LCABuilding().output.impTotal[gwp];
  };
  const std::vector<long double> u = uValues(*p);
  const double total = lcaTotal(*p);
  ASSERT_GT(total, 0);

  const auto expectCleanFile = [&] {
    const TLibraryFile file = readLibraryFile(libraryFile, unmatched, layers);
    EXPECT_TRUE(file.named.isEmpty()) << file.named.join(", ").toStdString();
    EXPECT_TRUE(file.naming.isEmpty()) << file.naming.join(", ").toStdString();
    EXPECT_TRUE(file.ids.contains(brickWall)) << brickWall.toStdString();
  };
  EXPECT_TRUE(registry.SaveMaterialsDBList().empty());
  expectCleanFile();
  // The libraries read again, keeping the records the project uses, as the data module does: they were in
  // no library, so nothing is said of them.
  QString kept;
  {
    QList<const TProjectMatDB*> used;
    p->FillUsedMaterialsDB(used);
    QTextStream out(&kept);
    for (const TProjectMatDB* record : used) record->SaveToProjectFile(out);
  }
  QStringList comments;
  registry.LoadFromDirectories(&comments, kept);
  for (const QString& name : unmatched)
    EXPECT_TRUE(comments.filter(name).isEmpty()) << comments.join('\n').toStdString();
  expectCleanFile();
  EXPECT_EQ(layersNamed(registry, unmatched), layers);
  EXPECT_EQ(uValues(*p), u);
  EXPECT_DOUBLE_EQ(lcaTotal(*p), total);

  p->SaveProject(saved);
  p.reset();
  registry.RemoveProjectOnlyRecords();
  EXPECT_TRUE(layersNamed(registry, unmatched).isEmpty());
  TOrmaProject reopened;
  reopened.LoadProject(saved);
  EXPECT_TRUE(reopened.LoadMessages().isEmpty()) << reopened.LoadMessages().join("\n").toStdString();
  EXPECT_TRUE(libs.messages.isEmpty()) << libs.messages.join("\n").toStdString();
  EXPECT_EQ(layersNamed(registry, unmatched), layers);
  EXPECT_EQ(uValues(reopened), u);
  EXPECT_NEAR(lcaTotal(reopened), total, 1e-9 * total);  // the figures as the file writes them
  EXPECT_TRUE(registry.SaveMaterialsDBList().empty());
  expectCleanFile();
  registry.RemoveProjectOnlyRecords();
  EXPECT_TRUE(layersNamed(registry, unmatched).isEmpty());
  SetConstructionLCAFiller(previousFiller);
}

}  // namespace

}  // namespace shell_test_sample_project_materials
