// Material registry on temporary folders: folder scan and precedence of libraries, the index and its
// lookups, changes, per-library saving, and the caches (used when valid, rebuilt when stale, damaged or
// crafted).

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FakeTharmelServices.h"
#include "MaterialCacheFiles.h"
#include "MaterialLibraryFiles.h"
#include "PhysicsTestSupport.h"
#include "TestPaths.h"
#include "uConstruction.h"
#include "uConstructionString.h"
#include "uLambdaConstruction.h"
#include "uMaterialList.h"

namespace physics_test_material_list {

using namespace testlib;

namespace {

const QString kProducer = QStringLiteral("company=\"P\" companyid=\"3C1D2B4A-5E6F-4708-9A1B-2C3D4E5F6071\"");

struct Folders {
  QTemporaryDir dir;
  QString main() const { return dir.path() + QStringLiteral("/main/"); }
  QString cust() const { return dir.path() + QStringLiteral("/cust/"); }
  Folders() {
    QDir().mkpath(main());
    QDir().mkpath(cust());
  }
  void lib(const QString& name, const QString& attrs, const std::vector<Material>& mats,
           bool custom = false) {
    ASSERT_TRUE(WriteFile((custom ? cust() : main()) + name, LibraryXml(attrs, mats)));
  }
  std::unique_ptr<TMaterialList> load(QStringList* comments = nullptr) const {
    auto list = std::make_unique<TMaterialList>(main(), cust(), nullptr, nullptr);
    list->LoadFromDirectories(comments);
    return list;
  }
};

bool anyContains(const QStringList& lines, const QString& text) {
  for (const QString& l : lines)
    if (l.contains(text)) return true;
  return false;
}

// The registry's content as comparable text: libraries with their origins, then every indexed material.
QString snapshot(const TMaterialList& list) {
  QString s;
  for (int i = 0; i < list.MaterialsDBCount(); ++i) {
    const TMaterialsDB* db = list.MaterialsDBFromIndex(i);
    s += QFileInfo(list.MaterialsDBPath(i)).fileName() + u'/' + QString::number(db ? int(db->Origin()) : -1) +
         u'/' + QString::number(db ? db->Count() : -1) + u'\n';
  }
  for (int i = 0; i < list.mctCount(); ++i)
    s += list.GetMct(i)->id() + u'=' + QString::number(double(list.GetMct(i)->Conductivity())) + u'\n';
  return s;
}

TEST(MaterialList, FolderScanPrecedenceAndOrigins) {
  Folders f;
  const QString own = QStringLiteral("companyid=\"00000000-0000-0000-0000-000000000000\"");
  // Two libraries of the program's own (identifier of zeros); the second repeats material 1.
  f.lib("a-own.cel", own + " company=\"Own\"", {Simple(1, "First")});
  f.lib("b-own.cel", own + " company=\"\"", {Simple(1, "Repeated"), Simple(2, "Second")});
  // One producer in versions 3 and 5.
  f.lib("p3.cel", kProducer + " ver=\"3\" crd=\"46000\"", {Simple(3, "Old")});
  f.lib("p5.cel", kProducer + " ver=\"5\" crd=\"45000\"", {Simple(4, "New")});
  // Files without company identifier count as one company: the newer is kept.
  f.lib("c-noid.cel", "company=\"NoId\" crd=\"45000\"", {Simple(6, "Older")});
  f.lib("d-noid.cel", "company=\"NoId\" crd=\"46000\"", {Simple(7, "Newer")});
  // An empty company identifier is no producer's: not loaded, not moved aside.
  f.lib("e-emptyid.cel", "company=\"E\" companyid=\"\"", {Simple(8, "Skipped")});
  f.lib("MaterialsDBCustom.cel", "company=\"Me\"", {Simple(5, "Mine")}, true);
  QStringList comments;
  auto list = f.load(&comments);

  // Neither own library is moved aside; the older producer file and the older file without identifier are
  // archived and named.
  EXPECT_TRUE(QFile::exists(f.main() + "a-own.cel"));
  EXPECT_TRUE(QFile::exists(f.main() + "b-own.cel"));
  EXPECT_FALSE(QFile::exists(f.main() + "b-own.cel.old"));
  EXPECT_TRUE(QFile::exists(f.main() + "e-emptyid.cel"));
  for (const char* archived : {"p3.cel", "c-noid.cel"}) {
    SCOPED_TRACE(archived);
    EXPECT_FALSE(QFile::exists(f.main() + archived));
    EXPECT_TRUE(QFile::exists(f.main() + archived + ".old"));
    EXPECT_TRUE(anyContains(comments, f.main() + archived)) << comments.join('\n').toStdString();
  }
  EXPECT_TRUE(anyContains(comments, "ignoré car un fichier plus récent"));  // c-noid: by date
  EXPECT_TRUE(anyContains(comments, "version plus récente"));               // p3: by version
  // Material 1 stays with the library loaded first, and the duplicate is reported.
  EXPECT_TRUE(anyContains(comments, "Repeated"));
  ASSERT_NE(list->FindMaterial(Guid(1, u'B')), nullptr);
  EXPECT_EQ(list->FindMaterial(Guid(1, u'B'))->GetTranslatedName(0), QString());  // no translator: no names
  int listId = -1;
  ASSERT_NE(list->FindMaterialDB(Guid(1, u'A'), listId), nullptr);
  EXPECT_EQ(list->MaterialsDBPath(listId), f.main() + "a-own.cel");

  // Entries sort as texts: the zeros first, then the producer's identifier "3C1D…", then the empty
  // identifier (its text starts with "=").
  const struct {
    const char* file;
    TMaterialsOrigin origin;
    const char* company;
  } expected[] = {{"a-own.cel", matorgApplication, "Own"},
                  {"b-own.cel", matorgApplication, "Tharmel"},
                  {"p5.cel", matorgProductor, "P"},
                  {"d-noid.cel", matorgApplication, "NoId"},
                  // the user's file exists; the two others are created empty after it
                  {"MaterialsDBCustom.cel", matorgUser, "Custom"},
                  {"ProjectsDBCustom.cel", matorgProjects, "Project"},
                  {"gbXMLDBCustom.cel", matorgGbXml, "BIM"}};
  ASSERT_EQ(list->MaterialsDBCount(), int(std::size(expected))) << snapshot(*list).toStdString();
  for (int i = 0; i < list->MaterialsDBCount(); ++i) {
    SCOPED_TRACE(expected[i].file);
    EXPECT_EQ(QFileInfo(list->MaterialsDBPath(i)).fileName().toStdString(), expected[i].file);
    EXPECT_EQ(int(list->MaterialsDBFromIndex(i)->Origin()), int(expected[i].origin));
    EXPECT_EQ(list->MaterialsDBFromIndex(i)->Company().toStdString(), expected[i].company);
  }
  // Producer materials are read-only, the user's are not.
  EXPECT_TRUE(list->FindMaterial(Guid(4, u'B'))->Locked());
  EXPECT_FALSE(list->FindMaterial(Guid(5, u'B'))->Locked());
  for (int gone : {3, 6, 8}) EXPECT_EQ(list->FindMaterial(Guid(gone, u'B')), nullptr) << gone;
  EXPECT_NE(list->FindMaterial(Guid(7, u'B')), nullptr);
}

// Two files without company identifier hold the same insulation; the older one (λ 0.040) used to load
// first and win. Now only the newer file (λ 0.035) is loaded: 200 mm concrete (λ 2.3) with 160 mm of the
// insulation as a wall gives R = 0.13 + 0.2/2.3 + 0.16/0.035 + 0.04 = 4.8284 m²K/W, U = 0.2071 (with the
// older value 0.2349).
TEST(MaterialList, NewestFileWithoutCompanyIdentifierWins) {
  Folders f;
  f.lib("lib-2023.cel", "company=\"A\" crd=\"45000\"",
        {Simple(1, "Wool", 0.040), Simple(2, "Concrete", 2.3, "Masonry")});
  f.lib("lib-2024.cel", "company=\"A\" crd=\"45400\"",
        {Simple(1, "Wool", 0.035), Simple(2, "Concrete", 2.3, "Masonry")});
  QStringList comments;
  auto list = f.load(&comments);
  EXPECT_EQ(list->IndexOfMaterialsDBFilename("lib-2023.cel"), -1);
  EXPECT_TRUE(QFile::exists(f.main() + "lib-2023.cel.old"));
  EXPECT_TRUE(anyContains(comments, f.main() + "lib-2023.cel")) << comments.join('\n').toStdString();
  const TMaterial* wool = list->FindMaterial(Guid(1, u'B'));
  const TMaterial* concrete = list->FindMaterial(Guid(2, u'B'));
  ASSERT_NE(wool, nullptr);
  ASSERT_NE(concrete, nullptr);
  EXPECT_DOUBLE_EQ(double(wool->Conductivity()), 0.035);
  TMatSection section;
  section.layers = {physicstest::L(concrete, 0.2L), physicstest::L(wool, 0.16L)};
  TConstruction wall(list.get(), TMatSections{section});
  TLambdaConstruction lc;
  wall.GetLambdaConstruction(uag_ext, evtp_wall, false, ormanorm_ISO, false, 0, 0, lc);
  ASSERT_TRUE(lc.UValid);
  EXPECT_NEAR(double(lc.U), 1 / (0.13 + 0.2 / 2.3 + 0.16 / 0.035 + 0.04), 1e-9);
  EXPECT_NEAR(double(lc.U), 0.2071, 1e-4);
}

// A stored construction as a library material.
QString ConstructionXml(const QString& id, const QString& name, const QString& construction) {
  return QStringLiteral(
             "  <material id=\"%1\" type=\"construction\"><information><names><name lang=\"en\">%2</name>"
             "</names></information><construction Construction=\"%3\"/></material>\n")
      .arg(id, name, construction.toHtmlEscaped());
}

class BoxServices : public FakeTharmelServices {
 public:
  QStringList boxes;
  int MessageDlgEx(const QString& ident, const QString& msg, TMsgDlgType, TMsgDlgButtons, int) override {
    boxes << (ident.isEmpty() ? msg : ident);
    return 0;
  }
};

// Constructions whose materials are missing are named in one warning box at load; they leave the program's
// and the project library (which is saved without them) and stay in the user's library.
TEST(MaterialList, ConstructionsWithMissingMaterialsAreReported) {
  Folders f;
  const std::vector<Material> own{Simple(1, "Wool"), Simple(2, "Brick", 0.5, "Masonry")};
  f.lib("own.cel", "company=\"Own\"", own);
  QString good, bad, zeroShare;
  {
    auto list = f.load();
    TMatSection section;
    section.layers = {physicstest::L(list->FindMaterial(Guid(2, u'B')), 0.2L),
                      physicstest::L(list->FindMaterial(Guid(1, u'B')), 0.1L)};
    ASSERT_NE(section.layers[0].material, nullptr);
    good = MatSectionsToStr({section});
    bad = QString(good).replace(Guid(2, u'B'), Guid(9, u'B'));
    ASSERT_NE(bad, good);
    // A second section whose share is 0: the construction is read, the section left out of the U-value.
    ASSERT_TRUE(good.startsWith("001[1;0:"));
    zeroShare = good + "[0;0:" + good.mid(8);
  }
  auto withConstructions = [](QByteArray lib, const QString& xml) {
    return lib.replace("</materials>", xml.toUtf8() + "</materials>");
  };
  ASSERT_TRUE(WriteFile(f.main() + "own.cel",
                        withConstructions(LibraryXml("company=\"Own\"", own),
                                          ConstructionXml(Guid(1, u'C'), "Good wall", good) +
                                              ConstructionXml(Guid(2, u'C'), "Broken wall", bad))));
  ASSERT_TRUE(WriteFile(f.cust() + "MaterialsDBCustom.cel",
                        withConstructions(LibraryXml("company=\"Me\"", {Simple(5, "Mine")}),
                                          ConstructionXml(Guid(3, u'C'), "My broken wall", bad))));
  ASSERT_TRUE(WriteFile(f.cust() + "ProjectsDBCustom.cel",
                        withConstructions(LibraryXml("company=\"Pr\"", {Simple(6, "Project")}),
                                          ConstructionXml(Guid(4, u'C'), "Project broken wall", bad) +
                                              ConstructionXml(Guid(5, u'C'), "Project wall", good) +
                                              ConstructionXml(Guid(6, u'C'), "Zero share wall", zeroShare))));
  BoxServices services;
  auto list = f.load();
  ASSERT_EQ(services.boxes.size(), 1) << services.boxes.join('|').toStdString();
  const QString box = services.boxes[0];
  EXPECT_TRUE(
      box.startsWith("Les constructions suivantes n'ont pas pu être chargées. Certains matériaux "
                     "sont manquants :\r\n -"))
      << box.toStdString();
  for (const char* name : {"Broken wall", "My broken wall", "Project broken wall"})
    EXPECT_TRUE(box.contains(QStringLiteral("\r\n -") + name)) << name;
  EXPECT_FALSE(box.contains("Good wall"));
  EXPECT_FALSE(box.contains(" -Project wall"));
  int at = -1;
  EXPECT_NE(list->FindMaterialDB(Guid(1, u'C'), at), nullptr);
  EXPECT_EQ(list->FindMaterialDB(Guid(2, u'C'), at), nullptr);
  EXPECT_NE(list->FindMaterialDB(Guid(3, u'C'), at), nullptr);  // the user's: kept
  EXPECT_EQ(list->FindMaterialDB(Guid(4, u'C'), at), nullptr);
  EXPECT_NE(list->FindMaterialDB(Guid(5, u'C'), at), nullptr);
  EXPECT_NE(list->FindMaterialDB(Guid(6, u'C'), at), nullptr);
  EXPECT_FALSE(box.contains("Zero share wall"));
  const QByteArray project = ReadFile(f.cust() + "ProjectsDBCustom.cel");
  EXPECT_TRUE(project.contains(Guid(6, u'C').toUtf8()));
  EXPECT_FALSE(project.contains(Guid(4, u'C').toUtf8()));
  EXPECT_TRUE(project.contains(Guid(5, u'C').toUtf8()));
  EXPECT_TRUE(ReadFile(f.cust() + "MaterialsDBCustom.cel").contains(Guid(3, u'C').toUtf8()));
  EXPECT_TRUE(ReadFile(f.main() + "own.cel").contains(Guid(2, u'C').toUtf8()));  // never written

  // Nothing missing: no box.
  services.boxes.clear();
  ASSERT_TRUE(QFile::remove(f.cust() + "MaterialsDBCustom.cel"));
  ASSERT_TRUE(WriteFile(f.main() + "own.cel", LibraryXml("company=\"Own\"", own)));
  f.load();
  EXPECT_TRUE(services.boxes.isEmpty()) << services.boxes.join('|').toStdString();
}

TEST(MaterialList, EqualVersionsTheLaterDateWins) {
  Folders f;
  f.lib("p-later.cel", kProducer + " ver=\"4\" crd=\"46000\"", {Simple(1, "Later")});
  f.lib("p-earlier.cel", kProducer + " ver=\"4\" crd=\"45000\"", {Simple(2, "Earlier")});
  auto list = f.load();
  EXPECT_NE(list->FindMaterial(Guid(1, u'B')), nullptr);
  EXPECT_EQ(list->FindMaterial(Guid(2, u'B')), nullptr);
  EXPECT_TRUE(QFile::exists(f.main() + "p-earlier.cel.old"));
}

TEST(MaterialList, LibraryFailingPartWayLeavesNothing) {
  Folders f;
  // The fixture's first material loads, the second has an unknown kind.
  ASSERT_TRUE(QFile::copy(testsupport::fixturesDir() + "/matdb/damaged.cel", f.main() + "damaged.cel"));
  f.lib("good.cel", "company=\"Own\"", {Simple(1, "Good")});
  QStringList comments;
  auto list = f.load(&comments);
  EXPECT_EQ(list->IndexOfMaterialsDBFilename("damaged.cel"), -1);
  EXPECT_TRUE(anyContains(comments, "damaged.cel"));
  EXPECT_EQ(list->mctCount(), 1) << snapshot(*list).toStdString();
  // Loading it again by hand leaves the index as it was.
  EXPECT_EQ(list->AddMaterialsDB(f.main() + "damaged.cel", matorgProductor, false, true, nullptr), -1);
  EXPECT_EQ(list->mctCount(), 1);
  EXPECT_EQ(list->AddMaterialsDB(f.main() + "missing.cel", matorgProductor, false, true, nullptr), -1);
}

TEST(MaterialList, IndexCountriesZeroConductivityAndLookups) {
  Folders f;
  const QString g = Guid(1, u'B'), h = Guid(2, u'B'), k = Guid(3, u'B');
  f.lib("own.cel", "company=\"Own\"",
        {// CH equal to the country-less values: one material; DE with another density: a second one.
         Material{Guid(1),
                  "Brick",
                  "Masonry",
                  {Layer{g, 0.5, 1200, ""}, Layer{g, 0.5, 1200, "CH"}, Layer{g, 0.5, 1400, "DE"}}},
         Simple(2, "No lambda insulation", 0, "Insulation"), Simple(3, "Foil", 0, "Films")});
  auto list = f.load();
  EXPECT_NE(list->FindMaterial(g), nullptr);
  EXPECT_EQ(list->FindMaterial(g + ".CH"), list->FindMaterial(g));  // the bare identifier stands for CH
  ASSERT_NE(list->FindMaterial(g + ".DE"), nullptr);
  EXPECT_EQ(double(list->FindMaterial(g + ".DE")->Density()), 1400);
  EXPECT_EQ(double(list->FindMaterial(g)->Density()), 1200);
  EXPECT_EQ(list->FindMaterial(h), nullptr);
  EXPECT_NE(list->FindMaterial(k), nullptr);
  // Braces and blanks, preferred country, display names.
  EXPECT_EQ(list->FindMaterial(" {" + g.toLower() + "} "), list->FindMaterial(g));
  EXPECT_EQ(list->FindMaterial(g, "DE"), list->FindMaterial(g));  // an exact key wins over the country
  EXPECT_EQ(list->FindMaterial(Guid(9, u'B') + ".DE"), nullptr);
  EXPECT_EQ(list->FindMaterial("not there"), nullptr);
  EXPECT_EQ(list->FindMaterial(QString()), nullptr);
}

// Each country a layered material mentions gets a material that reads, in every property group of the
// layer, the first entry of that country, else the group's first entry, else 0 (emissions: not given); a
// country whose values equal the first country's adds none.
TEST(MaterialList, IndexReadsEachGroupForTheCountry) {
  Folders f;
  const QString layer = Guid(1, u'B');
  const QString xml =
      QStringLiteral(
          "  <material id=\"%1\" readonly=\"0\" type=\"simple\">\n"
          "    <information group=\"Masonry\"><names><name lang=\"en\">Block</name></names>"
          "<countries><country name=\"CH\"/><country name=\"DE\"/></countries></information>\n"
          "    <layers><layer id=\"%2\">"
          "<geometry thick=\"20\"/>"
          "<thermal lambda_value=\"0.5\" mu_min=\"4\" mu_max=\"6\" therm_capa=\"0.25\"/>"
          "<thermal country=\"DE\" lambda_value=\"0.7\" mu_min=\"10\" mu_max=\"12\" therm_capa=\"0.3\"/>"
          "<physical country=\"CH\" density=\"1000\"/>"
          "<other country=\"DE\" Rademissivity=\"0.6\"/>"
          "<emission country=\"CH\" TVOC=\"5\" Formaldehide=\"7\"/>"
          "</layer></layers>\n  </material>\n")
          .arg(Guid(1), layer);
  QByteArray lib = LibraryXml(kProducer, {Simple(2, "Plain")});
  lib.replace("</materials>", xml.toUtf8() + "</materials>");
  ASSERT_TRUE(WriteFile(f.main() + "p.cel", lib));
  const struct {
    QString id;
    double lambda, muMin, muMax, c, density, emissivity, thickness, tvoc, formaldehyde;
  } cases[] = {
      // Names without country make the country-less material; CH reads the same values and adds none.
      {layer, 0.5, 4, 6, 0.25, 1000, 0.6, 0.02, 5, 7},
      {layer + ".DE", 0.7, 10, 12, 0.3, 1000, 0.6, 0.02, 5, 7},
      // Thermal and physical entries only (MaterialLibraryFiles.h).
      {Guid(2, u'B'), 0.04, 1, 2, 0.28, 30, 0, 0, EmissionNotGiven, EmissionNotGiven},
  };
  // From the library file, then from the cache the first start wrote.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    auto list = f.load();
    EXPECT_EQ(list->mctCount(), 3);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.id.toStdString());
      const TMaterial* m = nullptr;
      for (int i = 0; i < list->mctCount(); ++i)
        if (list->GetMct(i)->id() == c.id) m = list->GetMct(i);
      ASSERT_NE(m, nullptr);
      EXPECT_DOUBLE_EQ(double(m->Conductivity()), c.lambda);
      EXPECT_DOUBLE_EQ(double(m->Mu_Min()), c.muMin);
      EXPECT_DOUBLE_EQ(double(m->Mu_Max()), c.muMax);
      EXPECT_DOUBLE_EQ(double(m->Therm_capa()), c.c);
      EXPECT_DOUBLE_EQ(double(m->Density()), c.density);
      EXPECT_DOUBLE_EQ(double(m->Emissivity()), c.emissivity);
      EXPECT_DOUBLE_EQ(double(m->FixedThickness()), c.thickness);
      EXPECT_DOUBLE_EQ(double(m->TVOC()), c.tvoc);
      EXPECT_DOUBLE_EQ(double(m->Formaldehide()), c.formaldehyde);
    }
  }
  EXPECT_TRUE(QFile::exists(f.cust() + kProducersCacheName));
}

TEST(MaterialList, ChangesAndRemoval) {
  Folders f;
  f.lib("p.cel", kProducer + " ver=\"1\"", {Simple(1, "Producer")});
  auto list = f.load();
  TMaterialsDB* producer = list->MaterialsDBFromIndex(list->IndexOfMaterialsDBFilename("p.cel"));
  ASSERT_NE(producer, nullptr);
  std::unique_ptr<TBasicMaterialDB> mat = TBasicMaterialDB::CreateOfType(mdbmatTypeSimple);
  mat->initNew("New", QString());
  auto* simple = static_cast<TSimpleMaterialDB*>(mat.get());
  simple->GetLayer(0)->addThermal("", 0.1L, 0, 1, 1, 0.3L, 0, 0, 0, 0, 0);
  const QString layerId = simple->GetLayer(0)->id;
  EXPECT_THROW(list->AddMaterialDBInDB(mat, producer), EMatDBLoadError);
  ASSERT_NE(mat, nullptr);  // still the caller's
  EXPECT_GE(list->AddMaterialDB(mat, matorgUser), 0);
  EXPECT_EQ(mat, nullptr);
  ASSERT_NE(list->FindMaterial(layerId), nullptr);

  std::unique_ptr<TBasicMaterialDB> removed;
  EXPECT_TRUE(list->RemoveMaterialDB(simple, &removed));
  EXPECT_EQ(removed.get(), simple);  // handed to the caller, alive
  EXPECT_EQ(list->FindMaterial(layerId), nullptr);
  EXPECT_FALSE(list->RemoveMaterialDB(simple));  // not listed any more
  TSimpleMaterialDB stranger;
  EXPECT_FALSE(list->RemoveMaterialDB(&stranger));
  EXPECT_FALSE(list->RemoveMaterialDB(nullptr));
}

// Records held for the open project only: a placeholder material of the project library, a construction of
// the user naming its layer (it takes the mark when the libraries are saved) and a marked copy whose
// placeholder layer the user replaced by a library material (the user's own again). The files saved hold
// neither the placeholder nor the construction naming it, the replaced copy is in the user's file; the
// project closed, the registry holds neither and no library is left modified.
TEST(MaterialList, ProjectOnlyRecordsAreNeverSavedAndLeaveWithTheProject) {
  Folders f;
  f.lib("p.cel", kProducer, {Simple(1, "Producer")});
  auto list = f.load();
  std::unique_ptr<TBasicMaterialDB> placeholder = TBasicMaterialDB::CreateOfType(mdbmatTypeSimple);
  placeholder->initNew("Placeholder", QString());
  auto* simple = static_cast<TSimpleMaterialDB*>(placeholder.get());
  simple->GetLayer(0)->addThermal("", 1, 0, 1, 1, 0.3L, 0, 0, 0, 0, 0);
  simple->SetProjectOnly(true);
  const QString placeholderLayer = simple->GetLayer(0)->id;
  ASSERT_GE(list->AddMaterialDB(placeholder, matorgProjects), 0);
  const auto construction = [](const char* name, const QString& layer, bool marked) {
    std::unique_ptr<TBasicMaterialDB> c = TBasicMaterialDB::CreateOfType(mdbmatTypeConstruction);
    c->initNew(name, QString());
    static_cast<TConstructionMaterialDB*>(c.get())->construction()->Construction =
        "001[1;0:0$0.2@" + layer + ";]";
    c->SetProjectOnly(marked);
    return c;
  };
  std::unique_ptr<TBasicMaterialDB> naming = construction("Naming", placeholderLayer, false);
  std::unique_ptr<TBasicMaterialDB> replaced = construction("Replaced", Guid(1, u'B'), true);
  const QString namingId = naming->id, replacedId = replaced->id;
  ASSERT_GE(list->AddMaterialDB(naming, matorgUser), 0);
  ASSERT_GE(list->AddMaterialDB(replaced, matorgUser), 0);

  EXPECT_TRUE(list->SaveMaterialsDBList().empty());
  const QByteArray user = ReadFile(f.cust() + "MaterialsDBCustom.cel");
  EXPECT_TRUE(user.contains(replacedId.toUtf8()));
  EXPECT_FALSE(user.contains(namingId.toUtf8()));
  EXPECT_FALSE(user.contains(placeholderLayer.toUtf8()));
  EXPECT_FALSE(ReadFile(f.cust() + "ProjectsDBCustom.cel").contains(placeholderLayer.toUtf8()));

  EXPECT_EQ(list->RemoveProjectOnlyRecords(), 2);
  int listId = -1;
  EXPECT_EQ(list->FindMaterial(placeholderLayer), nullptr);
  EXPECT_EQ(list->FindMaterialDB(namingId, listId), nullptr);
  EXPECT_NE(list->FindMaterialDB(replacedId, listId), nullptr);
  for (int i = 0; i < list->MaterialsDBCount(); ++i)
    EXPECT_FALSE(list->MaterialsDBFromIndex(i) && list->MaterialsDBFromIndex(i)->Modified()) << i;
}

// The program's own and the producers' libraries can be changed and saved in developer mode only, whether
// they come from their files or from a cache written in the other mode. A developer's start neither takes
// out their constructions with missing materials nor writes their files.
TEST(MaterialList, DeveloperModeMayChangeProgramAndProducerLibraries) {
  Folders f;
  const std::vector<Material> own{Simple(1, "Wool")};
  QString good;
  {
    f.lib("own.cel", "company=\"Own\"", own);
    auto list = f.load();
    TMatSection section;
    section.layers = {physicstest::L(list->FindMaterial(Guid(1, u'B')), 0.1L)};
    good = MatSectionsToStr({section});
  }
  const QString bad = QString(good).replace(Guid(1, u'B'), Guid(9, u'B'));
  const QByteArray ownFile = LibraryXml("company=\"Own\"", own)
                                 .replace("</materials>", (ConstructionXml(Guid(1, u'C'), "Good wall", good) +
                                                           ConstructionXml(Guid(2, u'C'), "Broken wall", bad))
                                                                  .toUtf8() +
                                                              "</materials>");
  ASSERT_TRUE(WriteFile(f.main() + "own.cel", ownFile));
  f.lib("p.cel", kProducer + " ver=\"1\"", {Simple(2, "Producer")});

  for (const bool dev : {false, true, false}) {  // files, then caches written by the other mode
    SCOPED_TRACE(dev ? "developer" : "user");
    BoxServices services;
    services.dev = dev;
    auto list = f.load();
    for (const char* name : {"own.cel", "p.cel"}) {
      const TMaterialsDB* db = list->MaterialsDBFromIndex(list->IndexOfMaterialsDBFilename(name));
      ASSERT_NE(db, nullptr) << name;
      EXPECT_EQ(db->CanModify(), dev) << name;
    }
    int at = -1;
    EXPECT_EQ(list->FindMaterialDB(Guid(2, u'C'), at) != nullptr, dev);
    EXPECT_EQ(services.boxes.size(), 1u);  // named either way
    EXPECT_EQ(ReadFile(f.main() + "own.cel"), ownFile);
    if (!dev) continue;
    TMaterialsDB* producer = list->MaterialsDBFromIndex(list->IndexOfMaterialsDBFilename("p.cel"));
    std::unique_ptr<TBasicMaterialDB> mat = TBasicMaterialDB::CreateOfType(mdbmatTypeSimple);
    mat->initNew("Added by the developer", QString());
    static_cast<TSimpleMaterialDB*>(mat.get())->GetLayer(0)->addThermal("", 0.1L, 0, 1, 1, 0.3L, 0, 0, 0, 0,
                                                                        0);
    const QString id = mat->id;
    EXPECT_GE(list->AddMaterialDBInDB(mat, producer), 0);
    EXPECT_TRUE(list->SaveMaterialsDBList().empty());
    EXPECT_TRUE(ReadFile(f.main() + "p.cel").contains(id.toUtf8()));
  }
}

TEST(MaterialList, FailingSaveIsReportedAndOthersAreSaved) {
  Folders f;
  f.lib("MaterialsDBCustom.cel", "company=\"Own\"", {Simple(1, "Mine")}, true);
  f.lib("ProjectsDBCustom.cel", "company=\"Own\"", {Simple(2, "Project")}, true);
  auto list = f.load();
  // The project library's path becomes a folder: it cannot be written there.
  ASSERT_TRUE(QFile::remove(f.cust() + "ProjectsDBCustom.cel"));
  ASSERT_TRUE(QDir().mkpath(f.cust() + "ProjectsDBCustom.cel"));
  list->GetProjMaterialsDB(false)->SetModified(true);
  list->GetCustMaterialsDB(false)->SetModified(true);
  list->GetCustMaterialsDB(false)->SetCompany("Renamed");
  const auto errors = list->SaveMaterialsDBList();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].path, f.cust() + "ProjectsDBCustom.cel");
  EXPECT_TRUE(
      errors[0].message.startsWith(QString::fromUtf8("La bibliothèque \"%1\" n'a pas pu être enregistrée : ")
                                       .arg(f.cust() + "ProjectsDBCustom.cel")))
      << errors[0].message.toStdString();
  EXPECT_TRUE(ReadFile(f.cust() + "MaterialsDBCustom.cel").contains("Renamed"));
}

// ---- caches ----

struct CacheCase : ::testing::Test {
  Folders f;
  QString fromFiles;
  void SetUp() override {
    f.lib("own.cel", "company=\"Own\"", {Simple(1, "Own")});
    f.lib("prod.cel", kProducer + " ver=\"2\"", {Simple(2, "Producer"), Simple(3, "Other")});
    f.lib("MaterialsDBCustom.cel", "company=\"Own\"", {Simple(4, "Mine")}, true);
    fromFiles = snapshot(*f.load());
  }
  QString cache(const char* name) const { return f.cust() + name; }
};

TEST_F(CacheCase, WrittenPerPassAndUsedWhenValid) {
  for (const char* name : {kProducersCacheName, kOthersCacheName, kCustomsCacheName})
    EXPECT_TRUE(QFile::exists(cache(name))) << name;
  const QByteArray header = ReadFile(cache(kProducersCacheName)).left(16);
  EXPECT_EQ(header, QByteArray("M\0A\0C\0A\0"
                               "0\0"
                               "0\0"
                               "0\0"
                               "2\0",
                               16));
  FakeTharmelServices services;
  EXPECT_EQ(snapshot(*f.load()), fromFiles);
  // The start-up splash says where the materials come from.
  EXPECT_TRUE(services.progress.contains("Chargement: Materiaux depuis le cache."))
      << services.progress.join('|').toStdString();
}

TEST_F(CacheCase, RejectedCachesAreRebuiltWithoutHarm) {
  const QByteArray good = ReadFile(cache(kProducersCacheName));
  const QByteArray customs = ReadFile(cache(kCustomsCacheName));
  QByteArray version3 = good;
  version3[14] = '3';
  QByteArray otherMagic = good;
  otherMagic[0] = 'X';
  QByteArray foreignPath = good;
  foreignPath.replace("prod.cel", "prox.cel");
  QByteArray renamed = good;  // a valid stream with another name in it
  renamed.replace("Producer", "Qroducer");
  QByteArray trailer = good;
  trailer[49] = 5;
  const struct {
    const char* what;
    QByteArray bytes;
    bool used;
  } cases[] = {
      {"truncated body", good.left(good.size() - 7), false},
      {"header only", good.left(53), false},
      {"short header", good.left(20), false},
      {"version 0003", version3, false},
      {"other first characters", otherMagic, true},
      {"path not of this scan", foreignPath, false},
      {"trailer not 4", trailer, false},
      {"trailing bytes", good + QByteArray(3, '\x02'), false},
      {"name changed in the body", renamed, false},
      {"empty", QByteArray(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteFile(cache(kProducersCacheName), c.bytes));
    EXPECT_EQ(snapshot(*f.load()), fromFiles);
    // A rejected cache was deleted and written again from the files.
    EXPECT_EQ(ReadFile(cache(kProducersCacheName)), c.used ? c.bytes : good);
    // Nothing was moved aside as a duplicate company.
    EXPECT_EQ(QDir(f.main()).entryList({"*.old"}).size(), 0);
    EXPECT_EQ(ReadFile(cache(kCustomsCacheName)), customs);
  }
}

// Caches made by hand with a correct digest: one is taken only when it lists every library file of the pass
// once; a cache leaving a file out would hide that file's materials until the files change.
TEST_F(CacheCase, TakenOnlyWhenListingEveryFileOnce) {
  const QByteArray good = ReadFile(cache(kProducersCacheName));
  const QByteArray header = good.left(kCacheHeaderBytes);
  const CacheEntry own{f.main() + "own.cel", f.main() + "own.cel", matorgApplication, false};
  const CacheEntry prod{f.main() + "prod.cel", f.main() + "prod.cel", matorgProductor, false};
  // A cache made by hand that lists both files is taken as it stands (the producer's identifier sorts
  // before the empty one).
  const QByteArray complete = CacheWithDigest(header, CacheBody({prod, own}));
  ASSERT_TRUE(WriteFile(cache(kProducersCacheName), complete));
  EXPECT_EQ(snapshot(*f.load()), fromFiles);
  EXPECT_EQ(ReadFile(cache(kProducersCacheName)), complete);
  const struct {
    const char* what;
    std::vector<CacheEntry> entries;
  } cases[] = {
      {"one file left out", {own}},
      {"one file twice", {prod, prod}},
      {"one file twice, one left out", {own, own}},
      {"a third entry", {prod, own, own}},
      {"none", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteFile(cache(kProducersCacheName), CacheWithDigest(header, CacheBody(c.entries))));
    EXPECT_EQ(snapshot(*f.load()), fromFiles);
    EXPECT_EQ(ReadFile(cache(kProducersCacheName)), good);
  }
  // The files listed in another order, each once: taken.
  const QByteArray reordered = CacheWithDigest(header, CacheBody({own, prod}));
  ASSERT_TRUE(WriteFile(cache(kProducersCacheName), reordered));
  f.load();
  EXPECT_EQ(ReadFile(cache(kProducersCacheName)), reordered);
}

// A library file that gives no library is listed without one, so that the cache stays valid.
TEST(MaterialListCache, FileWithoutLibraryIsListedAndTheCacheTaken) {
  Folders f;
  f.lib("own.cel", "company=\"Own\"", {Simple(1, "Own")});
  f.lib("empty.cel", kProducer, {});
  const QString fromFiles = snapshot(*f.load());
  EXPECT_EQ(fromFiles.count(".cel/"), 4) << fromFiles.toStdString();  // own and the three custom ones
  // The written body lists the empty file (without library) first, then the program's own.
  const QByteArray written = ReadFile(f.cust() + kProducersCacheName);
  const QByteArray rest = written.mid(kCacheHeaderBytes);
  TMatDBReader body(rest);
  EXPECT_EQ(body.ReadInteger(), 2);
  EXPECT_EQ(body.ReadString(), f.main() + "empty.cel");
  EXPECT_FALSE(body.ReadBoolean());
  EXPECT_EQ(body.ReadString(), f.main() + "own.cel");
  EXPECT_TRUE(body.ReadBoolean());
  {
    QFile cache(f.cust() + kProducersCacheName);
    ASSERT_TRUE(cache.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        cache.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
  }
  EXPECT_EQ(snapshot(*f.load()), fromFiles);
  // Taken, not written again.
  EXPECT_EQ(QFileInfo(f.cust() + kProducersCacheName).lastModified().date().year(), 2020);
}

TEST_F(CacheCase, ChangedRenamedOrAddedFilesInvalidateOnlyTheirPass) {
  const QByteArray customs = ReadFile(cache(kCustomsCacheName));
  // One byte of a producer file.
  QByteArray prod = ReadFile(f.main() + "prod.cel");
  prod.replace("Other", "Otxer");
  ASSERT_TRUE(WriteFile(f.main() + "prod.cel", prod));
  auto list = f.load();
  int id = -1;
  EXPECT_EQ(list->FindMaterialDB(Guid(3), id)->GetDisplayName("", "en"), "Otxer");
  EXPECT_EQ(ReadFile(cache(kCustomsCacheName)), customs);
  // The same content under another name.
  const QByteArray before = ReadFile(cache(kProducersCacheName));
  ASSERT_TRUE(QFile::rename(f.main() + "own.cel", f.main() + "own2.cel"));
  f.load();
  EXPECT_NE(ReadFile(cache(kProducersCacheName)), before);
  // Deleting a cache only slows the next start.
  ASSERT_TRUE(QFile::remove(cache(kProducersCacheName)));
  const QString again = snapshot(*f.load());
  EXPECT_TRUE(QFile::exists(cache(kProducersCacheName)));
  EXPECT_EQ(snapshot(*f.load()), again);
}

TEST(MaterialListCache, NoProducerFilesNoProducerCache) {
  Folders f;
  f.load();
  EXPECT_FALSE(QFile::exists(f.cust() + kProducersCacheName));
  EXPECT_TRUE(QFile::exists(f.cust() + kCustomsCacheName));
}

TEST(MaterialListCache, PrivateKeyNeverReachesTheCache) {
  Folders f;
  auto list = f.load();
  TMaterialsDB* user = list->GetCustMaterialsDB(true);
  const QString privateKey = QStringLiteral("PRIVATEKEYTEXT0123456789");
  user->SetKeyPair(QStringLiteral("PUBLICKEYTEXT"), privateKey);
  std::unique_ptr<TBasicMaterialDB> mat = TBasicMaterialDB::CreateOfType(mdbmatTypeSimple);
  mat->initNew("Signed", QString());
  static_cast<TSimpleMaterialDB*>(mat.get())->GetLayer(0)->addThermal("", 0.1L, 0, 1, 1, 0.3L, 0, 0, 0, 0, 0);
  list->AddMaterialDB(mat, matorgUser);
  std::vector<TMaterialsDBEntry> entries(1);
  entries[0].companyKey = "~";
  entries[0].path = f.cust() + "MaterialsDBCustom.cel";
  list->SaveMaterialsDBCache(entries, cachePassCustoms, {QString()});
  const QByteArray bytes = ReadFile(f.cust() + kCustomsCacheName);
  ASSERT_FALSE(bytes.isEmpty());
  EXPECT_FALSE(bytes.contains(privateKey.toLatin1()));
  EXPECT_FALSE(bytes.contains(privateKey.toUtf8().toHex()));
}

}  // namespace

}  // namespace physics_test_material_list
