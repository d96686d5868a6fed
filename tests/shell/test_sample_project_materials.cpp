// A project carries the library records its elements use: the sample house saved with the program's
// libraries opens on a machine whose libraries hold none of them, and its elements get the same U-values;
// opened again where the libraries hold them unchanged, the records add nothing.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "TestPaths.h"
#include "uGlazing.h"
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

}  // namespace

}  // namespace shell_test_sample_project_materials
