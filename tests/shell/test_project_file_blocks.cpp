// A project file opened through the data module: its own versions of a library layer and of a library
// construction reach its elements' U-values while the library keeps its own; its climate block brings its
// station into the station list, and a climate block that does not read is reported while the rest of the
// project loads.
#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include "../physics/MaterialLibraryFiles.h"
#include "ShellTestFolders.h"
#include "TestPaths.h"
#include "uConstructionString.h"
#include "uMaterialList.h"
#include "uMeteos.h"
#include "uOrmaCalcOptions.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "udmTharmel.h"

namespace shell_test_project_file_blocks {

using namespace testlib;

namespace {

const QString kWool = Guid(1, u'A'), kWoolLayer = Guid(1, u'B');
const QString kBrickLayer = Guid(2, u'B');
const QString kWall = Guid(9, u'C'), kGable = Guid(8, u'C');
constexpr long double kRsi = 0.13L, kRse = 0.04L;  // m2 K/W, the element's own surface resistances
constexpr long double kWoolThickness = 0.1L, kBrickThickness = 0.2L, kGableBrickThickness = 0.25L;  // m
constexpr long double kLibraryWoolLambda = 0.04L, kProjectWoolLambda = 0.035L, kBrickLambda = 0.5L;

// U of the wall (wool inside, brick outside) from the sum of its resistances, rounded to 3 decimals as the
// element states it.
long double wallU(long double woolLambda, long double brickThickness = kBrickThickness) {
  const long double r = kRsi + kWoolThickness / woolLambda + brickThickness / kBrickLambda + kRse;
  return std::round(1000 / r) / 1000;
}

// The data module over a private program folder holding the dictionary and options.
struct DataModule {
  ShellTestFolders folders;
  std::unique_ptr<TdmTharmel> dm;
  DataModule(std::initializer_list<const char*> files) {
    for (const char* name : files)
      ShellTestFolders::write(folders.program + name,
                              ShellTestFolders::read(testsupport::programDir() + "/" + name));
    dm = std::make_unique<TdmTharmel>();
  }
};

// The file text of a project around its materials and climate blocks: the header and the block
// "ORMAGROUPS" are the project's own.
QByteArray projectFile(TOrmaProject& p, const QString& materials, const QString& meteo = QString()) {
  const QString text = p.ProjectFileText();
  const qsizetype groups = text.indexOf("BEGIN ORMAGROUPS");
  const qsizetype header = text.indexOf("BEGIN ");
  return (text.left(header) +
          (materials.isEmpty() ? QString() : "BEGIN MATERIALS\r\n" + materials + "END\r\n") + meteo +
          text.mid(groups))
      .toUtf8();
}

TEST(DataModuleProjectBlocks, ProjectsOwnLayerAndConstructionReachItsElementsAndTheLibraryKeepsItsOwn) {
  DataModule d({"dico.kbm", "Vitrel.opt"});
  TdmTharmel& dm = *d.dm;
  ShellTestFolders::write(
      dm.GetLibraryFolder(TLibraryFolderType::libfolder_MCT) + "own.cel",
      LibraryXml("company=\"Own\"", {Simple(1, "Wool", double(kLibraryWoolLambda)),
                                     Simple(2, "Brick", double(kBrickLambda), "Masonry")}));
  QStringList comments;
  dm.MaterialList().LoadFromDirectories(comments);
  TMaterialList* registry = dm.MaterialList().materialList();
  ASSERT_NE(registry, nullptr);
  // Wool inside, brick outside.
  const auto wallString = [registry](long double brick) {
    TMatSection section;
    for (const auto& [id, d] : {std::pair{kWoolLayer, kWoolThickness}, std::pair{kBrickLayer, brick}}) {
      TMatLayer l;
      l.material = registry->FindMaterial(id);
      l.Thickness = d;
      section.layers.push_back(l);
    }
    return MatSectionsToStr({section});
  };
  for (const QString& id : {kWall, kGable}) {
    auto cons = std::make_unique<TConstructionMaterialDB>();
    cons->id = id;
    cons->addName("", "", id == kWall ? "Wall" : "Gable");
    cons->construction()->Construction = wallString(kBrickThickness);
    std::unique_ptr<TBasicMaterialDB> basic = std::move(cons);
    registry->AddMaterialDB(basic, matorgUser);
  }

  // The project's wall stands in the library unchanged, its gable has more brick than the library's; its
  // wool conducts less than the library's.
  TOrmaProject source;
  for (const QString& id : {kWall, kGable}) {
    TOrmaItem* item = source.AddItem(false);
    item->SetInfos(id, true, true);
    item->setIsUserResistances(true);
    item->setUSerRsi(kRsi);
    item->setUserRse(kRse);
    ASSERT_NEAR(double(item->UValue().U), double(wallU(kLibraryWoolLambda)), 1e-9);
  }
  int at = -1;
  std::unique_ptr<TBasicMaterialDB> wool = registry->FindMaterialDB(kWool, at)->CreateCopy();
  static_cast<TSimpleMaterialDB*>(wool.get())->GetLayer(0)->GetThermalInfo("")->lambda_value =
      kProjectWoolLambda;
  std::unique_ptr<TBasicMaterialDB> gable = registry->FindMaterialDB(kGable, at)->CreateCopy();
  static_cast<TConstructionMaterialDB*>(gable.get())->construction()->Construction =
      wallString(kGableBrickThickness);
  QString materials;
  for (const TBasicMaterialDB* m : {wool.get(), registry->FindMaterialDB(kWall, at), gable.get()})
    materials += m->SaveToProjectFile().join("\r\n") + "\r\n";
  const QByteArray file = projectFile(source, materials);

  const long double expected[] = {wallU(kProjectWoolLambda), wallU(kProjectWoolLambda, kGableBrickThickness)};
  QStringList firstIds;
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    TOrmaProject p;
    p.LoadProjectFromBytes(file, "own-wool.orma");
    EXPECT_TRUE(p.LoadMessages().isEmpty()) << p.LoadMessages().join('\n').toStdString();
    ASSERT_EQ(p.ItemsCount(), 2);
    EXPECT_EQ(p.newIds().size(), 2) << p.newIds().join(' ').toStdString();
    QStringList ids;
    for (int i = 0; i < 2; ++i) {
      const TOrmaItemUValue u = p.Items(i)->UValue();
      ASSERT_TRUE(u.valid) << u.error.toStdString();
      EXPECT_NEAR(double(u.U), double(expected[i]), 1e-9) << i;
      // The elements name the project library's constructions.
      ids << p.Items(i)->ConsOrVariationId();
      registry->FindMaterialDB(ids.back(), at);
      EXPECT_EQ(at, registry->ProjDBIdx()) << i;
    }
    EXPECT_NE(ids[0], kWall);
    EXPECT_NE(ids[1], kGable);
    // Opened again: the same copies, nothing added.
    if (opening == 0) {
      firstIds = ids;
      EXPECT_EQ(p.AddedMatCount(), 3);  // the project's wool, gable and wall
    } else {
      EXPECT_EQ(ids, firstIds);
      EXPECT_EQ(p.AddedMatCount(), 0);
    }
    EXPECT_FALSE(p.GetModified());
  }

  // The library keeps its wool and its constructions; the project library was saved with the copies.
  EXPECT_NEAR(double(registry->FindMaterial(kWoolLayer)->Conductivity()), double(kLibraryWoolLambda), 1e-12);
  for (const QString& id : {kWall, kGable}) {
    auto* own = dynamic_cast<TConstructionMaterialDB*>(registry->FindMaterialDB(id, at));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->construction()->Construction, wallString(kBrickThickness));
  }
  EXPECT_EQ(registry->GetProjMaterialsDB(false)->Count(), 3);
  comments.clear();
  dm.MaterialList().LoadFromDirectories(comments);
  registry = dm.MaterialList().materialList();
  for (const QString& id : firstIds) EXPECT_NE(registry->FindMaterialDB(id, at), nullptr);
}

TEST(DataModuleProjectBlocks, ClimateBlockBringsItsStationAndADamagedOneIsReported) {
  DataModule d({"dico.kbm", "Vitrel.opt", "CLM/SIA2028.MET"});
  TdmTharmel& dm = *d.dm;
  QStringList comments;
  dm.LoadMeteos(comments);
  const int shipped = dm.MeteoList().count();
  QStringList shown;
  dm.setMessageHandler([&](const QString& caption, const QString& text) { shown << caption + ": " + text; });

  TOrmaProject source;
  source.setBLS(45);
  const QString ownId = "0EEEEEEE-1111-2222-3333-444444444444";
  const QString own =
      "BEGIN METEO\r\n  station=Bergdorf\r\n  id=" + ownId +
      "\r\n  Pays=CH\r\n  Te_min=-11\r\n  Te_Mth=0,-2,-1,3,7,11,14,16,15,12,8,3,-1\r\nEND\r\n";
  const QString damagedId = "0FFFFFFF-1111-2222-3333-444444444444";
  const QString damaged = "BEGIN METEO\r\n  station=Talboden\r\n  id=" + damagedId +
                          "\r\n  Te_min=-8\r\n  HumTeMin=minus acht\r\nEND\r\n";

  TOrmaProject p;
  p.LoadProjectFromBytes(projectFile(source, QString(), own + damaged), "climate.orma");
  EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
  EXPECT_EQ(p.BLSStored(), 45);  // the project after the blocks loads
  EXPECT_FALSE(p.LoadIncomplete());

  TMeteo* station = dm.GetMeteoById(ownId);
  ASSERT_NE(station, nullptr);
  EXPECT_EQ(station->station(), QString("Bergdorf"));
  EXPECT_EQ(station->Data().Te_Mth[7], 16);
  EXPECT_EQ(dm.MeteoList().count(), shipped + 1);
  EXPECT_EQ(dm.GetMeteoById(damagedId), nullptr);
  ASSERT_EQ(p.LoadMessages().size(), 1);
  EXPECT_TRUE(p.LoadMessages()[0].contains("\"Talboden\"")) << p.LoadMessages()[0].toStdString();

  // The station stays in the list after a reload of the station files; the damaged one never got there.
  comments.clear();
  dm.LoadMeteos(comments);
  EXPECT_NE(dm.GetMeteoById(ownId), nullptr);
  EXPECT_EQ(dm.GetMeteoById(damagedId), nullptr);
}

// A project whose station is no longer in the station list computes with the default station and says so,
// naming the missing station and the one taken.
TEST(DataModuleProjectBlocks, ProjectWhoseStationIsNotListedSaysWhichClimateItComputesWith) {
  DataModule d({"dico.kbm", "Vitrel.opt", "CLM/SIA2028.MET"});
  TdmTharmel& dm = *d.dm;
  QStringList comments;
  dm.LoadMeteos(comments);
  TMeteo* fallback = dm.GetDefaultMeteo();
  ASSERT_NE(fallback, nullptr);
  TMeteoList* list = dm.MeteoList().meteoList();
  auto made = std::make_unique<TMeteo>(list, -1);
  made->SetInfos("Bergdorf", "CH", "", "", "", 1, true);
  made->Data().Te_min = made->Data().HumTeMin = made->Data().HumTeMin2 = -17;
  TMeteo* own = made.get();
  const QString ownId = own->MeteoId();
  ASSERT_TRUE(list->AddMeteo(made));

  QByteArray bytes;
  {
    TOrmaProject source;
    TOrmaCalcOptions opts = source.calcoptions();
    opts.meteo = own;
    source.setCalcoptions(opts);
    bytes = projectFile(source, QString());
  }
  ASSERT_TRUE(bytes.contains(ownId.toUtf8()));
  TOrmaProject listed;
  listed.LoadProjectFromBytes(bytes, "listed.orma");
  EXPECT_EQ(listed.calcoptions().meteo, own);
  EXPECT_TRUE(listed.LoadMessages().isEmpty()) << listed.LoadMessages().join('\n').toStdString();

  ASSERT_TRUE(list->DeleteMeteo(own));
  TOrmaProject missing;
  missing.LoadProjectFromBytes(bytes, "missing.orma");
  EXPECT_EQ(missing.calcoptions().meteo, fallback);
  ASSERT_EQ(missing.LoadMessages().size(), 1);
  const QString said = missing.LoadMessages()[0];
  EXPECT_TRUE(said.contains(ownId)) << said.toStdString();
  EXPECT_TRUE(said.contains(fallback->DisplayNameWithCountry())) << said.toStdString();
}

}  // namespace

}  // namespace shell_test_project_file_blocks
