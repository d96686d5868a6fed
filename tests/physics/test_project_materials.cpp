// The material records a project file carries, merged into the registry: unchanged records add nothing,
// changed layers go to the project library under new identifiers that the construction strings take,
// unknown records join the project library and stay there after a restart, damaged records are reported.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include "MaterialLibraryFiles.h"
#include "uConstructionString.h"
#include "uMaterialList.h"
#include "uProjectMaterials.h"

using namespace testlib;

namespace {

const QString kWool = Guid(1, u'A'), kWoolLayer = Guid(1, u'B');
const QString kBrick = Guid(2, u'A'), kBrickLayer = Guid(2, u'B');
const QString kWall = Guid(9, u'C');

// A program library with wool and brick, and a wall of both in the user's library.
struct Registry {
  QTemporaryDir dir;
  QString main, cust;
  std::unique_ptr<TMaterialList> list;

  Registry() {
    main = dir.path() + "/main/";
    cust = dir.path() + "/cust/";
    QDir().mkpath(main);
    QDir().mkpath(cust);
    WriteFile(main + "own.cel",
              LibraryXml("company=\"Own\"", {Simple(1, "Wool", 0.04), Simple(2, "Brick", 0.5, "Masonry")}));
    restart();
    auto wall = std::make_unique<TConstructionMaterialDB>();
    wall->id = kWall;
    wall->addName("", "", "Wall");
    wall->construction()->Construction = wallString(0.2);
    std::unique_ptr<TBasicMaterialDB> basic = std::move(wall);
    list->AddMaterialDB(basic, matorgUser);
    list->SaveMaterialsDBList();
  }
  void restart() {
    list = std::make_unique<TMaterialList>(main, cust, nullptr, nullptr);
    list->LoadFromDirectories(nullptr);
  }
  // Wool 0.1 m inside, brick outside.
  QString wallString(long double brick) const {
    TMatSection s;
    for (const auto& [id, d] : {std::pair{kWoolLayer, 0.1L}, std::pair{kBrickLayer, brick}}) {
      TMatLayer l;
      l.material = list->FindMaterial(id);
      l.Thickness = d;
      s.layers.push_back(l);
    }
    return MatSectionsToStr({s});
  }
  TBasicMaterialDB* find(const QString& id, int& listId) const { return list->FindMaterialDB(id, listId); }
  TMaterialsDB* project() const { return list->GetProjMaterialsDB(false); }

  struct Result {
    int read = 0, added = -1;
    QStringList newIds, messages;
  };
  Result load(QString text, bool force = false) {
    Result r;
    QTextStream in(&text);
    r.read = loadFromProjectFile(*list, in, force, r.newIds, r.added, &r.messages);
    return r;
  }
};

QString blocks(std::initializer_list<const TBasicMaterialDB*> mats, bool closed = true) {
  QString text;
  for (const TBasicMaterialDB* m : mats) text += m->SaveToProjectFile().join("\r\n") + "\r\n";
  return closed ? text + "END\r\n" : text;
}

// A copy of a library record with the conductivity of its first layer set.
std::unique_ptr<TSimpleMaterialDB> withLambda(const TBasicMaterialDB* m, long double lambda) {
  std::unique_ptr<TBasicMaterialDB> c = m->CreateCopy();
  auto* s = static_cast<TSimpleMaterialDB*>(c.release());
  s->GetLayer(0)->GetThermalInfo("")->lambda_value = lambda;
  return std::unique_ptr<TSimpleMaterialDB>(s);
}

std::unique_ptr<TConstructionMaterialDB> consCopy(const TBasicMaterialDB* m, const QString& text) {
  std::unique_ptr<TBasicMaterialDB> c = m->CreateCopy();
  auto* cons = static_cast<TConstructionMaterialDB*>(c.release());
  cons->construction()->Construction = text;
  return std::unique_ptr<TConstructionMaterialDB>(cons);
}

TEST(ProjectMaterials, RecordsEqualToTheLibrariesAddNothing) {
  Registry reg;
  int at = -1;
  const auto r = reg.load(blocks({reg.find(kWool, at), reg.find(kBrick, at), reg.find(kWall, at)}));
  EXPECT_EQ(r.read, 3);
  EXPECT_EQ(r.added, 0);
  EXPECT_TRUE(r.newIds.isEmpty());
  EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('\n').toStdString();
  ASSERT_NE(reg.project(), nullptr);
  EXPECT_EQ(reg.project()->Count(), 0);
}

TEST(ProjectMaterials, ChangedLayerTakesANewIdentifierThatTheConstructionsTake) {
  Registry reg;
  int at = -1;
  const auto wool = withLambda(reg.find(kWool, at), 0.035L);
  const auto wall = consCopy(reg.find(kWall, at), reg.wallString(0.25L));
  const QString text = blocks({wool.get(), wall.get()});
  auto r = reg.load(text);
  EXPECT_EQ(r.read, 2);
  EXPECT_EQ(r.added, 2);
  ASSERT_EQ(r.newIds.size(), 2);  // the wool's layer, then the wall
  ASSERT_TRUE(r.newIds[0].startsWith(kWoolLayer + "="));
  const QString newLayer = r.newIds[0].mid(kWoolLayer.size() + 1);
  EXPECT_EQ(newLayer.size(), 36);
  EXPECT_NE(newLayer, kWoolLayer);

  TMaterialsDB* proj = reg.project();
  ASSERT_NE(proj, nullptr);
  ASSERT_EQ(proj->Count(), 2);
  auto* copy = dynamic_cast<TSimpleMaterialDB*>(proj->GetMaterials(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->id, kWool);
  ASSERT_EQ(copy->LayerCount(), 1);
  EXPECT_EQ(copy->GetLayer(0)->id, newLayer);
  const TMaterial* m = reg.list->FindMaterial(newLayer);
  ASSERT_NE(m, nullptr);
  EXPECT_NEAR(double(m->Conductivity()), 0.035, 1e-12);
  // The library's own wool is untouched.
  EXPECT_NEAR(double(reg.list->FindMaterial(kWoolLayer)->Conductivity()), 0.04, 1e-12);

  auto* wallCopy = dynamic_cast<TConstructionMaterialDB*>(proj->GetMaterials(1));
  ASSERT_NE(wallCopy, nullptr);
  EXPECT_NE(wallCopy->id, kWall);
  EXPECT_EQ(r.newIds[1], kWall + "=" + wallCopy->id);
  const QString cons = wallCopy->construction()->Construction;
  EXPECT_TRUE(cons.contains(newLayer, Qt::CaseInsensitive)) << cons.toStdString();
  EXPECT_FALSE(cons.contains(kWoolLayer, Qt::CaseInsensitive)) << cons.toStdString();
  TMatSections sections;
  ASSERT_TRUE(StrToMatSections(reg.list.get(), cons, sections));
  EXPECT_EQ(sections[0].layers[0].material, m);
  EXPECT_NEAR(double(sections[0].layers[1].Thickness), 0.25, 1e-12);

  // Opened again: the changed layer is found in the project library; only the pair comes back.
  r = reg.load(blocks({wool.get()}));
  EXPECT_EQ(r.added, 0);
  EXPECT_EQ(r.newIds, QStringList{kWoolLayer + "=" + newLayer});
  EXPECT_EQ(proj->Count(), 2);
  // With its wall: the wall's copy of the first opening is taken again.
  r = reg.load(blocks({wall.get(), wool.get()}));
  EXPECT_EQ(r.added, 0);
  EXPECT_EQ(r.newIds, (QStringList{kWoolLayer + "=" + newLayer, kWall + "=" + wallCopy->id}));
  EXPECT_EQ(proj->Count(), 2);
}

TEST(ProjectMaterials, UnknownRecordsJoinTheProjectLibraryAndAreReplacedThereByNewerVersions) {
  Registry reg;
  int at = -1;
  auto stone = withLambda(reg.find(kBrick, at), 2.3L);
  stone->id = Guid(5, u'A');
  stone->GetLayer(0)->id = Guid(5, u'B');
  stone->readonly = false;
  auto gable = consCopy(reg.find(kWall, at), reg.wallString(0.3L));
  gable->id = Guid(8, u'C');
  gable->construction()->consref = "W-7";
  auto r = reg.load(blocks({stone.get(), gable.get()}));
  EXPECT_EQ(r.added, 2);
  EXPECT_TRUE(r.newIds.isEmpty());
  EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('\n').toStdString();

  auto* added = dynamic_cast<TConstructionMaterialDB*>(reg.find(Guid(8, u'C'), at));
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(added->construction()->consref.isEmpty());

  // Saved with the project library: a registry started afresh has both, read-only.
  reg.restart();
  TBasicMaterialDB* s = reg.find(Guid(5, u'A'), at);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(at, reg.list->ProjDBIdx());
  EXPECT_TRUE(s->readonly);
  EXPECT_NEAR(double(reg.list->FindMaterial(Guid(5, u'B'))->Conductivity()), 2.3, 1e-12);
  auto* g = dynamic_cast<TConstructionMaterialDB*>(reg.find(Guid(8, u'C'), at));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(at, reg.list->ProjDBIdx());
  EXPECT_TRUE(g->readonly);

  // A newer version of each replaces the project library's copy in place.
  auto stone2 = withLambda(stone.get(), 2.1L);
  auto gable2 = consCopy(gable.get(), reg.wallString(0.35L));
  r = reg.load(blocks({stone2.get(), gable2.get()}));
  EXPECT_EQ(r.added, 2);
  EXPECT_TRUE(r.newIds.isEmpty());
  EXPECT_EQ(reg.project()->Count(), 2);
  EXPECT_NEAR(double(reg.list->FindMaterial(Guid(5, u'B'))->Conductivity()), 2.1, 1e-12);
  g = dynamic_cast<TConstructionMaterialDB*>(reg.find(Guid(8, u'C'), at));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->construction()->Construction, reg.wallString(0.35L));
}

TEST(ProjectMaterials, DamagedRecordIsReportedAndABlockCutOffByTheEndIsRead) {
  Registry reg;
  int at = -1;
  auto stone = withLambda(reg.find(kBrick, at), 2.3L);
  stone->id = Guid(5, u'A');
  stone->GetLayer(0)->id = Guid(5, u'B');
  auto gable = consCopy(reg.find(kWall, at), reg.wallString(0.3L));
  gable->id = Guid(8, u'C');
  QString text = "  BEGIN BROKEN-1\r\n    MaterialDB=V4;simple;<material id=\r\n  END\r\n" +
                 blocks({stone.get()}, false) + blocks({gable.get()}, false);
  text.chop(QStringLiteral("  END\r\n").size());  // the last block loses its END, the file its final END
  const auto r = reg.load(text);
  EXPECT_EQ(r.read, 3);
  EXPECT_EQ(r.added, 2);
  ASSERT_EQ(r.messages.size(), 1);
  EXPECT_TRUE(r.messages[0].contains("BROKEN-1")) << r.messages[0].toStdString();
  EXPECT_NE(reg.find(Guid(8, u'C'), at), nullptr);
}

TEST(ProjectMaterials, ConstructionsWithMissingMaterialsLeaveTheProjectLibraryButStayInTheUsers) {
  Registry reg;
  int at = -1;
  const QString missing = Guid(77, u'B');
  QString broken = reg.wallString(0.2L);
  broken.replace(kBrickLayer, missing);
  auto mine = consCopy(reg.find(kWall, at), broken);
  mine->id = Guid(6, u'C');
  std::unique_ptr<TBasicMaterialDB> basic = std::move(mine);
  reg.list->AddMaterialDB(basic, matorgUser);
  auto theirs = consCopy(reg.find(kWall, at), broken);
  theirs->id = Guid(7, u'C');
  theirs->information()->clear();
  theirs->addName("", "", "Gable");
  const auto r = reg.load(blocks({theirs.get()}));
  ASSERT_EQ(r.messages.size(), 1);
  EXPECT_TRUE(r.messages[0].contains(" -Wall")) << r.messages[0].toStdString();
  EXPECT_TRUE(r.messages[0].contains(" -Gable")) << r.messages[0].toStdString();
  EXPECT_NE(reg.find(Guid(6, u'C'), at), nullptr);
  EXPECT_EQ(reg.find(Guid(7, u'C'), at), nullptr);
}

// A file read only to be computed: its records that differ from the project library's take identifiers of a
// private library; the libraries, their files and the index stay as they were, and closing the private
// library forgets the file's records.
TEST(ProjectMaterials, AFileReadIntoAPrivateProjectLibraryLeavesTheLibrariesAsTheyWere) {
  Registry reg;
  int at = -1;
  auto stone = withLambda(reg.find(kBrick, at), 2.3L);
  stone->id = Guid(5, u'A');
  stone->GetLayer(0)->id = Guid(5, u'B');
  auto gable = consCopy(reg.find(kWall, at), reg.wallString(0.3L));
  gable->id = Guid(8, u'C');
  ASSERT_EQ(reg.load(blocks({stone.get(), gable.get()})).added, 2);
  const QString projectFile = reg.cust + "ProjectsDBCustom.cel",
                userFile = reg.cust + "MaterialsDBCustom.cel";
  const QByteArray projectBytes = ReadFile(projectFile), userBytes = ReadFile(userFile);
  ASSERT_FALSE(projectBytes.isEmpty());
  TMaterialsDB* proj = reg.project();
  const int libraries = reg.list->MaterialsDBCount(), indexed = reg.list->mctCount();

  // The other variant: other stone, a thicker gable and a record no library holds.
  auto stone2 = withLambda(stone.get(), 2.1L);
  auto gable2 = consCopy(gable.get(), reg.wallString(0.35L));
  auto slate = withLambda(reg.find(kBrick, at), 1.7L);
  slate->id = Guid(11, u'A');
  slate->GetLayer(0)->id = Guid(11, u'B');
  QString newLayer, newGable;
  {
    const TPrivateProjectLibraryScope scope(reg.list.get());
    ASSERT_TRUE(reg.list->PrivateProjectLibraryOpen());
    const auto r = reg.load(blocks({stone2.get(), gable2.get(), slate.get()}));
    EXPECT_EQ(r.added, 3);
    ASSERT_EQ(r.newIds.size(), 2);  // the stone's layer, then the gable
    ASSERT_TRUE(r.newIds[0].startsWith(Guid(5, u'B') + "="));
    ASSERT_TRUE(r.newIds[1].startsWith(Guid(8, u'C') + "="));
    newLayer = r.newIds[0].mid(Guid(5, u'B').size() + 1);
    newGable = r.newIds[1].mid(Guid(8, u'C').size() + 1);
    // The file computes with its own records ...
    ASSERT_NE(reg.list->FindMaterial(newLayer), nullptr);
    EXPECT_NEAR(double(reg.list->FindMaterial(newLayer)->Conductivity()), 2.1, 1e-12);
    auto* own = dynamic_cast<TConstructionMaterialDB*>(reg.find(newGable, at));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->construction()->Construction, reg.wallString(0.35L));
    ASSERT_NE(reg.list->FindMaterial(Guid(11, u'B')), nullptr);
    // ... and the project library keeps its own.
    EXPECT_NEAR(double(reg.list->FindMaterial(Guid(5, u'B'))->Conductivity()), 2.3, 1e-12);
    auto* kept = dynamic_cast<TConstructionMaterialDB*>(reg.find(Guid(8, u'C'), at));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->construction()->Construction, reg.wallString(0.3L));
    EXPECT_EQ(proj->Count(), 2);
  }
  EXPECT_FALSE(reg.list->PrivateProjectLibraryOpen());
  EXPECT_EQ(reg.project(), proj);
  EXPECT_EQ(reg.list->MaterialsDBCount(), libraries);
  EXPECT_EQ(reg.list->mctCount(), indexed);
  EXPECT_EQ(reg.list->FindMaterial(newLayer), nullptr);
  EXPECT_EQ(reg.list->FindMaterial(Guid(11, u'B')), nullptr);
  EXPECT_EQ(reg.find(newGable, at), nullptr);
  EXPECT_EQ(reg.find(Guid(11, u'A'), at), nullptr);
  EXPECT_FALSE(proj->Modified());
  reg.list->SaveMaterialsDBList();
  EXPECT_EQ(ReadFile(projectFile), projectBytes);
  EXPECT_EQ(ReadFile(userFile), userBytes);
}

}  // namespace

TEST(ProjectMaterials, IdentifierPairsReplaceWholeLayerIdentifiersOnly) {
  const QStringList pairs{"abc=NEW1", "12=99", "ABC=ignored", "{F00D}=NEW2", "broken", "=x"};
  struct Case {
    const char* construction;
    const char* expected;
  };
  const Case cases[] = {
      // Identifiers compared without regard to case, with or without braces.
      {"001[1;0:0$0.1@ABC(I0|M0);]", "001[1;0:0$0.1@NEW1(I0|M0);]"},
      {"001[1;0:0$0.1@{abc}(I0|M0);]", "001[1;0:0$0.1@NEW1(I0|M0);]"},
      {"001[1;0:0$0.1@f00d(I0|M0);]", "001[1;0:0$0.1@NEW2(I0|M0);]"},
      // A layer without options, and one closing the section without its ";".
      {"001[1;0:0$0.1@12;]", "001[1;0:0$0.1@99;]"},
      {"001[1;0:0$0.1@12]", "001[1;0:0$0.1@99]"},
      // Only whole identifiers: "123" and "abcd" hold an old identifier but are others.
      {"001[1;0:0$0.1@123(I0|M0);0$0.2@abcd(I0|M0);]", "001[1;0:0$0.1@123(I0|M0);0$0.2@abcd(I0|M0);]"},
      // Every layer of every section; captions and options are not identifiers.
      {"002[DA=1;name=mail@12:0$0.1@12(I0|M0)E1;0$0.2@abc(I0|M12);][RP=0.5:40$0.3@ABC(OSN|I0|M0);]",
       "002[DA=1;name=mail@12:0$0.1@99(I0|M0)E1;0$0.2@NEW1(I0|M12);][RP=0.5:40$0.3@NEW1(OSN|I0|M0);]"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplaceLayerIds(c.construction, pairs), QString(c.expected)) << c.construction;
  EXPECT_EQ(ReplaceLayerIds("001[1;0:0$0.1@abc;]", {}), QString("001[1;0:0$0.1@abc;]"));
}

// Shipped and producer materials are named with their country in construction strings ("<layer>.CH"): a
// project carrying an older version of such a material redirects them to its own layer as well.
TEST(ProjectMaterials, LayersNamedWithTheirCountryAreRedirected) {
  const QString old = Guid(1, u'B'), other = Guid(11, u'B'), fresh = Guid(3, u'D');
  const QStringList pairs{old + "=" + fresh, "12=99"};
  struct Case {
    QString construction, expected;
  };
  const Case cases[] = {
      {"001[1;0:0$0.1@" + old + ".CH(I0|M0);]", "001[1;0:0$0.1@" + fresh + ".CH(I0|M0);]"},
      {"001[1;0:0$0.1@" + old.toLower() + ".de;]", "001[1;0:0$0.1@" + fresh + ".de;]"},
      {"001[1;0:0$0.1@" + old + "]", "001[1;0:0$0.1@" + fresh + "]"},
      // Whole identifiers only: another layer, and what is no layer identifier with a country.
      {"001[1;0:0$0.1@" + other + ".CH;0$0.2@12.CH;0$0.3@" + old + ".CHE;]",
       "001[1;0:0$0.1@" + other + ".CH;0$0.2@12.CH;0$0.3@" + old + ".CHE;]"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplaceLayerIds(c.construction, pairs), c.expected) << c.construction.toStdString();

  // The wall of 0.10 m wool and 0.20 m brick, its layers named as the shipped library names them, received
  // with the wool at 0.035 where the library has 0.040.
  Registry reg;
  int at = -1;
  const auto swiss = [&](long double brick) {
    return reg.wallString(brick)
        .replace(kWoolLayer, kWoolLayer + ".CH", Qt::CaseInsensitive)
        .replace(kBrickLayer, kBrickLayer + ".CH", Qt::CaseInsensitive);
  };
  auto* library = dynamic_cast<TConstructionMaterialDB*>(reg.find(kWall, at));
  ASSERT_NE(library, nullptr);
  library->construction()->Construction = swiss(0.2L);
  const auto wool = withLambda(reg.find(kWool, at), 0.035L);
  const auto wall = consCopy(library, swiss(0.25L));
  const auto r = reg.load(blocks({wool.get(), wall.get()}));
  EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('\n').toStdString();
  ASSERT_EQ(r.newIds.size(), 2);
  const QString newLayer = r.newIds[0].mid(kWoolLayer.size() + 1);
  auto* copy = dynamic_cast<TConstructionMaterialDB*>(reg.find(r.newIds[1].mid(kWall.size() + 1), at));
  ASSERT_NE(copy, nullptr);
  const QString cons = copy->construction()->Construction;
  EXPECT_TRUE(cons.contains(newLayer, Qt::CaseInsensitive)) << cons.toStdString();
  EXPECT_FALSE(cons.contains(kWoolLayer, Qt::CaseInsensitive)) << cons.toStdString();
  TMatSections sections;
  ASSERT_TRUE(StrToMatSections(reg.list.get(), cons, sections));
  ASSERT_EQ(sections[0].layers.size(), 2u);
  EXPECT_NEAR(double(sections[0].layers[0].material->Conductivity()), 0.035, 1e-12);
  EXPECT_NEAR(double(sections[0].layers[1].material->Conductivity()), 0.5, 1e-12);

  // An element of the file on the library's wall takes a copy that computes with the project's wool.
  bool added = false;
  QString error;
  const QString element = ConstructionWithNewIds(*reg.list, kWall, r.newIds, added, error);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  auto* own = dynamic_cast<TConstructionMaterialDB*>(reg.find(element, at));
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(StrToMatSections(reg.list.get(), own->construction()->Construction, sections));
  EXPECT_NEAR(double(sections[0].layers[0].material->Conductivity()), 0.035, 1e-12);
}

// The libraries read again while a project uses wool, brick and a wall of both in the project library; the
// program library's new version drops the wool and gives the brick another conductivity. The wool of the
// project's block goes into the project library, so that the wall keeps it and is not taken out; the brick
// is the library's new one; the kept wool is named once.
TEST(ProjectMaterials, AReloadKeepsTheKeptRecordsThatNoLibraryHoldsAnyMore) {
  Registry reg;
  int at = -1;
  auto wall = consCopy(reg.find(kWall, at), reg.wallString(0.2L));
  wall->id = Guid(8, u'C');
  std::unique_ptr<TBasicMaterialDB> basic = std::move(wall);
  ASSERT_GE(reg.list->AddMaterialDBInDB(basic, reg.list->GetProjMaterialsDB(true)), 0);
  reg.list->SaveMaterialsDBList();
  const QString kept =
      blocks({reg.find(kWool, at), reg.find(kBrick, at), reg.find(Guid(8, u'C'), at)}, false);
  WriteFile(reg.main + "own.cel", LibraryXml("company=\"Own\"", {Simple(2, "Brick", 0.6, "Masonry")}));

  QStringList comments;
  reg.list->LoadFromDirectories(&comments, kept);
  EXPECT_EQ(reg.list->FindMaterialDBOrigin(kWool), matorgProjects);
  auto* own = dynamic_cast<TConstructionMaterialDB*>(reg.find(Guid(8, u'C'), at));
  ASSERT_NE(own, nullptr);
  TMatSections sections;
  ASSERT_TRUE(StrToMatSections(reg.list.get(), own->construction()->Construction, sections));
  ASSERT_EQ(sections[0].layers.size(), 2u);
  EXPECT_NEAR(double(sections[0].layers[0].material->Conductivity()), 0.04, 1e-12);
  EXPECT_NEAR(double(sections[0].layers[1].material->Conductivity()), 0.6, 1e-12);
  ASSERT_EQ(comments.size(), 1) << comments.join('\n').toStdString();
  EXPECT_TRUE(comments[0].contains("\"Wool\"")) << comments[0].toStdString();
}
