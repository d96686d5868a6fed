// Project files as a whole: round trips, older and damaged files, safe writing, the version question.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ProjectFakes.h"
#include "TestPaths.h"
#include "uHelpers.h"
#include "uHelpersFiles.h"
#include "uHelpersGuid.h"
#include "uMeteos.h"
#include "uOrmaEnergy.h"
#include "uOrmaGroup.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaWindow.h"

namespace project_test_project {

using namespace projecttest;

namespace {

// The first characters matter: sorted as text, kTwoId (0B) comes before kWallId (3A) and
// kCatalogueId (7D), the order the test of the materials block expects. kUnknownId is never
// registered, so an item using it has no record behind it.
const QString kWallId = "3A1F2B4C-5D6E-4F70-8192-A3B4C5D6E7F8";
const QString kTwoId = "0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9";
const QString kCatalogueId = "7D8E9F00-1122-4334-8556-778899AABBCC";
const QString kVariationId = "A1B2C3D4-E5F6-4708-9A0B-1C2D3E4F5A6B";
const QString kUnknownId = "DEADBEEF-0000-4000-8000-000000000001";
const QString kStationId = "26349B37-FEE1-47A4-8C62-FEC7DEE360A9";
const QString kVectorId = "6F1C0C5E-0A41-4C2B-9E0D-0D1B2C3D4E5F";

QByteArray readBytes(const QString& file) {
  // A file that cannot be opened reads as empty bytes, so comparing it with the expected content
  // fails instead of stopping the test.
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString fixture(const QString& name) {
  return testsupport::fixturesDir() + "/project/" + name;
}

// Services, a station and a registry with a one-section wall, a construction of two one-layer sections and
// a catalogue record with one variation. Sample data.
struct Env {
  // The registry's sections and the station tables are filled with raw pointers to members of this
  // struct. Tests therefore declare Env before their projects, which are then destroyed first.
  FakeTharmelServices dm;
  FakeProjectServices ps;
  TMeteo station;
  std::unique_ptr<TMaterial> plaster = makeMaterial("plaster", 0.7L, 1400, 0.28L);
  std::unique_ptr<TMaterial> brick = makeMaterial("brick", 0.44L, 1100, 0.25L);
  std::unique_ptr<TMaterial> insulation = makeMaterial("insulation", 0.035L, 30, 0.4L);
  QTemporaryDir dir;

  Env() {
    station.setMeteoId(kStationId);
    station.SetInfos("Bern", "CH", "", "", "", 0, false);
    station.setAltitude(550);
    dm.defaultMeteo = &station;
    dm.meteos.insert(kStationId.toUpper(), &station);
    // A fixed clock makes the written date the same on every save. Without it, the byte-for-byte
    // comparison of two saves could fail on the time alone.
    SetProjectFileClock([] { return QDateTime(QDate(2025, 3, 7), QTime(9, 5)); });

    FakeMatDB& wall = ps.registry.add(kWallId, TProjectMatDBKind::construction, "Mur brique isolé");
    wall.usages = {mdbUsageWall};
    TMatSection s;
    // The last argument of a layer is its lifespan. The item built from this wall must come back
    // from the file with 30, 60 and 40 in this order.
    s.layers = {layer(plaster.get(), 0.015L, 30), layer(brick.get(), 0.175L, 60),
                layer(insulation.get(), 0.16L, 40)};
    wall.sections = {s};

    FakeMatDB& two = ps.registry.add(kTwoId, TProjectMatDBKind::construction, "Toiture deux parties");
    two.usages = {mdbUsageRoof};
    TMatSection a, b;
    a.layers = {layer(insulation.get(), 0.2L)};
    // The shares of the two sections add up to 1, 0.9 insulation and 0.1 brick.
    a.relativeProportion = 0.9L;
    b.layers = {layer(brick.get(), 0.2L)};
    b.relativeProportion = 0.1L;
    two.sections = {a, b};

    FakeMatDB& cat = ps.registry.add(kCatalogueId, TProjectMatDBKind::catalogue, "Porte bois");
    cat.usages = {mdbUsageDoor};
    cat.variantU[2] = 1.2L;
    // The variation's own GUID leads to the catalogue record and its variation number 2, the one
    // that has a U-value.
    ps.registry.variations[kVariationId.toUpper()] = {kCatalogueId, 2};
  }
  // The clock is global, so it is put back for the tests that run afterwards.
  ~Env() { SetProjectFileClock(nullptr); }
  QString path(const QString& name) const { return dir.filePath(name); }
};

// A project holding every kind of construction element, two situations and the energy use.
void fillSample(TOrmaProject& p, const QString& specialName) {
  // The order of creation matters: the round trip test finds the groups and items by index, from
  // group 0 and 1 here to item 6, the one without a record.
  TOrmaGroup* ext = p.AddGroup(false);
  ext->setName("Contre extérieur");
  TOrmaGroup* ground = p.AddGroup(false);
  ground->setName("Contre terrain");
  // Changed on a copy and handed back, since ownCalcoptions does not give access to the group's
  // own options.
  TOrmaCalcOptions g = ground->ownCalcoptions();
  g.OwnerEnvAgainst = uag_Earth;
  g.DepthEnv = 1.5L;
  ground->setCalcoptions(g);

  TOrmaItem* wall = p.AddItem(false);
  wall->SetInfos(kWallId, true, true);
  // Quotes, percent sign, slash, angle brackets and a line break could each upset a text format of
  // one "key = value" per line. The name has to come back unchanged.
  wall->setName("Façade sud 50% \"neu\" / <alt>\r\nZeile 2");
  wall->setArea(42.5L);
  wall->setSelectedGroup(ext);
  wall->setGlaserWantedMonth(1);
  wall->setIsUserResistances(true);
  wall->setUSerRsi(0.13L);
  wall->setUserRse(0.04L);

  TOrmaItem* roof = p.AddItem(false);
  roof->SetInfos(kTwoId, true, false);
  roof->setRoofType(roofSlanted);
  roof->setParentZone(0);
  roof->setAgainst(LCAagZnh);
  roof->setArea(80);

  TOrmaItem* floor = p.AddItem(false);
  floor->SetInfos(kWallId, false, false);
  floor->setName("Dalle");
  floor->setOwnerEnvType(evtp_floor);
  floor->setSelectedGroup(ground);
  floor->setGlaserDrawOpt(gldwopt_ResistAsX);

  TOrmaItem* intWall = p.AddItem(false);
  intWall->SetInfos(kWallId, true, false);
  intWall->setName("Mur intérieur");
  intWall->setIsInternal(true);
  intWall->setPresentInReport(false);

  TOrmaItem* intFloor = p.AddItem(false);
  intFloor->SetInfos(kWallId, false, false);
  intFloor->setName("Plancher intérieur");
  intFloor->setOwnerEnvType(evtp_floor);
  intFloor->setIsInternal(true);
  intFloor->setParentZone(3);

  TOrmaItem* door = p.AddItem(false);
  // No door flag is set here. The item becomes a door through its catalogue record, whose usage is
  // mdbUsageDoor.
  door->SetInfos(kVariationId + "_CH", true, true);
  door->setArea(2.1L);

  TOrmaItem* unknown = p.AddItem(false);
  unknown->SetInfos(kUnknownId, false, false);
  unknown->setName(specialName);
  // One inner list per section with one lifespan per layer. There is no record to derive them
  // from, so what comes back can only have been stored with the item.
  unknown->setLifespans({{40, 30}, {50}});

  TLCAEnergies e;
  e.heating.consumption = 120;
  e.heating.unity = enKwh_ym2;
  TLCAEnergyVector v;
  v.input.guid = StrToGUIDEx(kVectorId);
  v.input.cover = 1;
  v.input.efficiency = 0.9;
  // The list takes a copy, so the same variable can be changed below for the second use without
  // touching the heating vector.
  e.heating.vectors.append(v);
  v.input.cover = 0.25;
  v.input.efficiency = 3.2;
  v.input.renovated = true;
  e.dhw.vectors.append(v);
  e.dhw.consumption = 50.5;
  e.dhw.unity = enKwh_y;
  e.lighting.consumption = 12;
  p.energy()->setInput(e);
  p.setProjectType(prjRenov);

  // Project keys and technical installations.
  p.CommentTitle0 = "Remarque";
  p.CommentContain0 = "Ligne 1\r\nLigne 2 ; 100% <ok>";
  p.ProjectAddr.company = "Coop \"Les Prés\"";
  p.ProjectAddr.city = "Neuchâtel";
  p.OwnerAddr.EMail = "owner@example.org";
  p.LenozDate = QDate(2024, 5, 17);
  p.LenozExpertNr = "LU-12/34 %5";
  p.ExcavHeight = 3.2L;
  p.ExcavModeStored = 1;
  p.ExcavMachineStored = lcaExcavMachineFAP;
  p.ExcavVehicle = lcaExcavVehicle400;
  p.PrepWorkPiles = "{9B0C6C8E-1E2B-4C54-9B2E-3E6B2D8A1F00}=12.5|";
  p.setCatFloorArea(0, 40);
  p.setCatFloorArea(1, 320.5);
  // A reference, unlike the group's options above: the assignments go straight into the project
  // and nothing has to be handed back.
  TLCACalcOptions& o = p.LCACalcOpts();
  o.useLoss = true;
  o.threshold = limSIA2040_2017;
  o.ct2032version = ct2032_2020;
  o.coffrage = cofAllConcrete;
  o.lifespanMode = lcaLifespanModeEccc;
  o.smallBuilding = small500;
  o.quickParams.intWallType = iwMassivbau;
  o.quickParams.ugFloorArea = 85;
  o.quickParams.renovTechnical.renovHeatDist = true;
  p.Transports = "{A}; {B};1;35;0|";
  p.TecProd()->setIsValid(true);
  // This system is also what the test of failed writes edits as sys(0), so at least one has to be
  // there.
  p.TecProd()->AddSys(itProd)->name = "Chaudière, bois";
  p.TecElectrical()->setIsValid(true);
  p.TecElectrical()->setIsDetails(true);
  p.TecElectrical()->AddTec("{5D4A0C9E-7D8B-4C38-9B2E-1F0A6C3D2E11}")->factor = 320.5L;
  p.TecPV()->setIsValid(true);
  p.TecPV()->AddSys(itPV);
}

TEST(ProjectFileRoundTrip, EveryElementKindAndSituationByteForByte) {
  struct Case {
    QString name;
    TTextEncoding encoding;
  };
  // The dash and the euro sign exist in Windows-1252, so the first name still fits the ANSI file.
  // Greek, Chinese and the emoji do not, and the project must switch to UTF-8 by itself.
  const Case cases[] = {{"Élément inconnu – 3€", TTextEncoding::ANSI},
                        {"Στοιχείο 北 😀", TTextEncoding::UTF8}};
  for (const Case& c : cases) {
    Env env;
    TOrmaProject p1;
    fillSample(p1, c.name);
    const QString f1 = env.path("a.orma");
    p1.SaveProject(f1);
    EXPECT_EQ(p1.FileEncoding(), c.encoding);
    EXPECT_FALSE(p1.Modified());

    TOrmaProject p2;
    p2.LoadProject(f1);
    EXPECT_TRUE(p2.LoadMessages().isEmpty()) << p2.LoadMessages().join("\n").toStdString();
    EXPECT_FALSE(p2.LoadIncomplete());
    // The file names itself ("File"), so the cycle writes the same file again.
    const QByteArray b1 = readBytes(f1);
    p2.SaveProject(f1);
    const QByteArray b2 = readBytes(f1);
    // Equal bytes mean that loading lost nothing that is saved and kept the order of the blocks. A
    // field that is written but not read back would show here when its value differs from the
    // default.
    EXPECT_EQ(b1, b2);
    // The byte order mark is written for UTF-8 alone, which also tells the two encodings apart in
    // the file.
    EXPECT_EQ(b1.startsWith("\xEF\xBB\xBF"), c.encoding == TTextEncoding::UTF8);

    // What came back.
    ASSERT_EQ(p2.ItemsCount(), 7);
    ASSERT_EQ(p2.GroupsCount(), 2);
    EXPECT_EQ(p2.Items(0)->name(), "Façade sud 50% \"neu\" / <alt>\r\nZeile 2");
    // Compared as pointers: the loaded item must refer to the group object of its own project, not
    // merely to one with the same name.
    EXPECT_EQ(p2.Items(0)->SelectedGroup(), p2.Groups(0));
    EXPECT_EQ(p2.Items(2)->SelectedGroup(), p2.Groups(1));
    EXPECT_EQ(p2.Groups(1)->ownCalcoptions().OwnerEnvAgainst, uag_Earth);
    EXPECT_EQ(p2.Groups(1)->ownCalcoptions().DepthEnv, 1.5L);
    // These are the lifespans of the wall's three layers in Env, now stored with the item.
    EXPECT_EQ(p2.Items(0)->Lifespans(), (TLifespans{{30, 60, 40}}));
    EXPECT_EQ(p2.Items(1)->RoofType(), roofSlanted);
    EXPECT_TRUE(p2.Items(3)->IsInternal());
    EXPECT_TRUE(p2.Items(4)->IsInternal());
    EXPECT_EQ(p2.Items(4)->OwnerEnvType(), evtp_floor);
    EXPECT_TRUE(p2.Items(5)->IsDoor());
    EXPECT_EQ(p2.Items(6)->name(), c.name);
    EXPECT_EQ(p2.Items(6)->Lifespans(), (TLifespans{{40, 30}, {50}}));
    EXPECT_EQ(p2.energy()->input(), p1.energy()->input());
    EXPECT_EQ(p2.ProjectType(), prjRenov);
    // The station is found again through the data module, so it is the very object that Env
    // registered.
    EXPECT_EQ(p2.calcoptions().meteo, &env.station);
    EXPECT_EQ(p2.FileHeader().FileVersion, 8);
  }
}

TEST(ProjectFileRoundTrip, MaterialsBlockListsEachUsedRecordOnceSorted) {
  Env env;
  TOrmaProject p;
  fillSample(p, "x");
  const QString text = p.ProjectFileText();
  const qsizetype m = text.indexOf("BEGIN MATERIALS\r\n");
  ASSERT_GE(m, 0);
  EXPECT_LT(m, text.indexOf("BEGIN ORMAGROUPS"));
  // Four of the sample items use this wall, yet its record must be written once.
  EXPECT_EQ(text.count("  BEGIN " + kWallId), 1);
  // The door was given a variation's GUID, but the block lists the catalogue record the variation
  // belongs to. The order expected is that of the GUID texts: 0B, 3A, 7D.
  const qsizetype a = text.indexOf("  BEGIN " + kTwoId), b = text.indexOf("  BEGIN " + kWallId),
                  c = text.indexOf("  BEGIN " + kCatalogueId);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
}

TEST(ProjectFileReading, OlderFileWithUnknownBlocksAndOldKeys) {
  Env env;
  TOrmaProject p;
  p.LoadProject(fixture("old_v7.orma"));
  // An older version is read without a question. The user is asked for a newer one, as the tests
  // further down show.
  EXPECT_TRUE(env.ps.asked.isEmpty());
  EXPECT_TRUE(p.LoadMessages().isEmpty()) << p.LoadMessages().join("\n").toStdString();
  EXPECT_FALSE(p.LoadIncomplete());
  EXPECT_EQ(p.FileHeader().FileVersion, 7);
  EXPECT_EQ(p.FileHeader().ProgVersion, "3.1 (build 7)");
  // The header keeps the date as a number of days, which has to be converted before it can be
  // compared.
  EXPECT_EQ(ProjectDaysToDate(p.FileHeader().Writen_date), QDate(2019, 11, 4));
  EXPECT_EQ(p.Mode(), modPHBECO);
  ASSERT_EQ(p.ItemsCount(), 2);
  // Sorted by the stored position.
  const TOrmaItem* dalle = p.Items(0);
  const TOrmaItem* mur = p.Items(1);
  EXPECT_EQ(dalle->name(), "Dalle");
  EXPECT_EQ(dalle->area(), 12.0L);
  EXPECT_EQ(dalle->ParentZone(), -1);
  EXPECT_EQ(mur->name(), "Ancien mur d'angle");
  EXPECT_EQ(mur->ParentZone(), 0);
  EXPECT_EQ(mur->GlaserWantedMonth(), 0);
  EXPECT_EQ(mur->Lifespans(), (TLifespans{{40}, {50}}));
  EXPECT_EQ(p.energy()->input().heating.consumption, 120);
  EXPECT_EQ(p.energy()->input().heating.unity, enKwh_ym2);
  ASSERT_EQ(p.energy()->input().heating.vectors.size(), 1);
  EXPECT_EQ(p.energy()->input().heating.vectors[0].input.efficiency, 0.9);
  EXPECT_EQ(p.energy()->input().dhw.consumption, 50);
  EXPECT_EQ(p.energy()->input().dhw.unity, enKwh_y);
  EXPECT_TRUE(p.energy()->input().dhw.vectors.isEmpty());
}

TEST(ProjectFileReading, DamagedValuesTakeDefaultsWithMessagesNamingTheLines) {
  Env env;
  TOrmaProject p;
  p.LoadProject(fixture("damaged.orma"));
  // Damaged values are reported line by line but do not make the project incomplete. That mark is
  // for a file that stops too early.
  EXPECT_FALSE(p.LoadIncomplete());
  EXPECT_EQ(p.FileHeader().Writen_date, 0);
  EXPECT_EQ(p.FileHeader().FileVersion, 8);
  const QStringList& m = p.LoadMessages();
  // The space after each number is part of the check: without it "Ligne 1" would also match "Ligne
  // 10". The messages are expected in the order of the lines.
  const QStringList expectedStarts = {"Ligne 2 ", "Ligne 5 ",  "Ligne 8 ",
                                      "Ligne 9 ", "Ligne 10 ", "Ligne 13 "};
  // An assertion that stops the test, because the loop below uses the same index for both lists.
  ASSERT_EQ(m.size(), expectedStarts.size()) << m.join("\n").toStdString();
  for (int i = 0; i < m.size(); ++i) EXPECT_TRUE(m[i].startsWith(expectedStarts[i])) << m[i].toStdString();
  EXPECT_EQ(p.Mode(), modPHB);
  ASSERT_EQ(p.ItemsCount(), 1);
  EXPECT_EQ(p.Items(0)->name(), "Mur");
  EXPECT_EQ(p.Items(0)->area(), 0);
  EXPECT_EQ(p.Items(0)->RoofType(), roofFlat);
  EXPECT_EQ(p.Items(0)->ParentZone(), -1);
  const TLCAEnergy& h = p.energy()->input().heating;
  EXPECT_EQ(h.consumption, 0);
  // The vector stays in the list with a null GUID and a cover of 0, and its efficiency and
  // renovated mark are kept.
  ASSERT_EQ(h.vectors.size(), 1);
  EXPECT_TRUE(h.vectors[0].input.guid.isNull());
  EXPECT_EQ(h.vectors[0].input.cover, 0);
  EXPECT_EQ(h.vectors[0].input.efficiency, 0.9);
  EXPECT_TRUE(h.vectors[0].input.renovated);
}

TEST(ProjectFileReading, TruncatedFileIsMarkedIncompleteAndKeepsWhatWasRead) {
  Env env;
  TOrmaProject p;
  p.LoadProject(fixture("truncated.orma"));
  EXPECT_TRUE(p.LoadIncomplete());
  // The cut is no remark on a line: the user is told, in words of the project, where the file stops and
  // in which part.
  EXPECT_TRUE(p.LoadMessages().isEmpty()) << p.LoadMessages().join("\n").toStdString();
  EXPECT_EQ(p.LoadCutText(),
            QString("Le fichier s'arrête à la ligne 7, au milieu de : l'élément de construction \"Mur "
                    "coupé\". La fin de cette partie manque, ainsi que tout ce qui la suivait dans le "
                    "fichier : les éléments de construction qui suivaient et les installations techniques."));
  ASSERT_EQ(p.GroupsCount(), 1);
  EXPECT_EQ(p.Groups(0)->name(), "Situation");
  ASSERT_EQ(p.ItemsCount(), 1);
  EXPECT_EQ(p.Items(0)->name(), "Mur coupé");
  EXPECT_EQ(p.Items(0)->area(), 3.0L);
  // The group was read before the cut, so the element that was cut is still linked to it.
  EXPECT_EQ(p.Items(0)->SelectedGroup(), p.Groups(0));
}

// A file cut in each part of the project names the part it stops in by its name (the technical installation
// by its kind), leaves out a line the cut ended ("area = 12" of the roof's 120 m²), and says what followed
// that part in the file.
TEST(ProjectFileReading, CutFileNamesThePartItStopsInAndWhatFollowedIt) {
  Env env;
  // A small project with one part of each kind. The roof belongs to the group and is written
  // inside it, after the loose wall and the window, which explains what each case below lists as
  // missing.
  TOrmaProject whole;
  TOrmaItem* loose = whole.AddItem(false);
  loose->setName("Loose wall");
  loose->setArea(7);
  whole.AddWindow(false)->FName = "South window";
  TOrmaGroup* outside = whole.AddGroup(false);
  outside->setName("Outside air");
  TOrmaItem* roof = whole.AddItem(false);
  roof->setName("Roof");
  roof->setArea(120);
  roof->setSelectedGroup(outside);
  const QString text = whole.ProjectFileText();

  const QString rest = "La fin de cette partie manque, ainsi que tout ce qui la suivait dans le fichier : ";
  const QString cutLine = " Cette ligne est coupée : elle n'est pas lue.";
  struct Case {
    // The marks are searched one after the other. For the roof, the search for "= 12" starts
    // behind its name, so that no earlier "= 12" in the text is taken as the place to cut.
    const char* after;  // the cut: after the first of these texts that follows the one before
    QStringList marks;
    QString part, line, missing;
  };
  const Case cases[] = {
      {"project keys",
       {"bls"},
       "le projet",
       cutLine,
       rest + "les données énergétiques, les éléments de construction, les fenêtres et les installations "
              "techniques."},
      {"energy",
       {"BEGIN ORMAENERGY\r\n"},
       "les données énergétiques",
       "",
       rest + "les éléments de construction, les fenêtres et les installations techniques."},
      {"loose element",
       {"= Loose wall\r\n"},
       "l'élément de construction \"Loose wall\"",
       "",
       rest + "les éléments de construction et les fenêtres qui suivaient, et les installations techniques."},
      {"window",
       {"= South window\r\n"},
       "la fenêtre \"South window\"",
       "",
       rest + "les fenêtres qui suivaient, les éléments de construction et les installations techniques."},
      {"group",
       {"= Outside air\r\n"},
       "le groupe d'éléments \"Outside air\"",
       "",
       rest + "les éléments de construction qui suivaient et les installations techniques."},
      {"roof's area",
       {"= Roof\r\n", "= 12"},
       "l'élément de construction \"Roof\"",
       cutLine,
       rest + "les éléments de construction qui suivaient et les installations techniques."},
      {"ventilation",
       {"tecType              = 4\r\n"},
       "l'installation technique \"Ventilation\"",
       "",
       rest + "les installations techniques \"Photovoltaïque\", \"Solaire thermique\"."},
      {"solar thermal",
       {"tecType              = 6\r\n"},
       "l'installation technique \"Solaire thermique\"",
       "",
       "La fin de cette partie manque."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    qsizetype at = 0;
    for (const QString& m : c.marks) {
      at = text.indexOf(m, at);
      // A mark that is not found gives -1. Going on from there would cut the text at a wrong
      // place.
      ASSERT_GE(at, 0) << m.toStdString();
      at += m.size();
    }
    const QString cut = text.left(at);
    TOrmaProject p;
    p.LoadProjectFromBytes(cut.toUtf8(), "cut.orma");
    ASSERT_TRUE(p.LoadIncomplete());
    // A cut inside a line adds that partial line to the count: two line ends followed by "are"
    // make 3 lines, while a text that stops right after its second line end has 2.
    const qsizetype lines = cut.count('\n') + (cut.endsWith('\n') ? 0 : 1);
    // The number has to be filled in first, because each arg call takes the lowest place marker
    // left. The three texts then go in together, so a percent sign in one of them could not be
    // taken for a marker.
    EXPECT_EQ(p.LoadCutText().toStdString(),
              QString("Le fichier s'arrête à la ligne %1, au milieu de : %2.%3 %4")
                  .arg(lines)
                  .arg(c.part, c.line, c.missing)
                  .toStdString());
    // The roof's cut line is not read: its area is not 12 m².
    if (c.marks.size() == 2) {
      // The roof itself is kept with the name read before the cut. Its area stays at the default
      // because the partial line is dropped.
      ASSERT_EQ(p.ItemsCount(), 2);
      EXPECT_EQ(p.Items(1)->name(), "Roof");
      EXPECT_EQ(p.Items(1)->area(), 0);
    }
  }
}

TEST(ProjectFileReading, NonLatinNamesFromAUtf8File) {
  Env env;
  TOrmaProject p;
  p.LoadProject(fixture("nonlatin_utf8.orma"));
  // The encoding is recognised on loading and remembered by the project.
  EXPECT_EQ(p.FileEncoding(), TTextEncoding::UTF8);
  ASSERT_EQ(p.ItemsCount(), 2);
  EXPECT_EQ(p.Items(0)->name(), "Τοίχος βορρά");
  EXPECT_EQ(p.Items(1)->name(), "北墙 / Стена");
}

TEST(ProjectFileReading, NewerVersionAsksBeforeReading) {
  for (bool yes : {false, true}) {
    // A new Env for each answer, so the list of questions asked starts empty.
    Env env;
    env.ps.answerYes = yes;
    TOrmaProject p;
    if (yes) {
      p.LoadProject(fixture("newer.orma"));
      ASSERT_EQ(p.ItemsCount(), 1);
      EXPECT_EQ(p.Items(0)->name(), "Futur");
    } else {
      // Refusing ends in EAbort before anything is read, and the project stays empty.
      EXPECT_THROW(p.LoadProject(fixture("newer.orma")), EAbort);
      EXPECT_EQ(p.ItemsCount(), 0);
    }
    // Asked exactly once, whatever the answer.
    EXPECT_EQ(env.ps.asked, QStringList{"ProjectFileVersionToHigh"});
  }
}

// The data module's message box answers the question when no project services are installed.
struct AskingDataModule : FakeTharmelServices {
  // The default 0 is neither of the two buttons, and it has to count as a refusal.
  int answer = 0;
  QStringList asked;
  int MessageDlgEx(const QString& ident, const QString&, TMsgDlgType type, TMsgDlgButtons buttons,
                   int) override {
    asked.append(ident);
    // Checked inside the override, so any test that reaches the question also verifies the kind of
    // dialog and its buttons.
    EXPECT_EQ(type, TMsgDlgType::mtWarning);
    EXPECT_EQ(buttons, TMsgDlgButtons(mbYes | mbNo));
    return answer;
  }
};

TEST(ProjectFileReading, NewerVersionQuestionGoesToTheDataModule) {
  for (int answer : {0, int(mbNo), int(mbYes)}) {
    // No FakeProjectServices here, unlike in the tests that use Env: that is what sends the
    // question to the data module.
    AskingDataModule dm;
    dm.answer = answer;
    TOrmaProject p;
    if (answer == mbYes)
      EXPECT_NO_THROW(p.LoadProject(fixture("newer.orma")));
    else
      EXPECT_THROW(p.LoadProject(fixture("newer.orma")), EAbort);
    EXPECT_EQ(dm.asked, QStringList{"ProjectFileVersionToHigh"});
  }
}

TEST(ProjectFileReading, MissingFileRaises) {
  Env env;
  TOrmaProject p;
  // A missing project file raises an error, whereas the import from the other tool returns false.
  EXPECT_THROW(p.LoadProject(env.path("none.orma")), EFileError);
}

TEST(ProjectFileReading, SecondProjectBlockAddsItsElements) {
  Env env;
  // Two blocks of the same name in one file. The second adds to the first instead of replacing it,
  // so element B follows A.
  const QString text =
      "FILE_VERSION=8\r\nBEGIN ORMAGROUPS\r\n  BEGIN ORMAITEM\r\n    name = A\r\n  END\r\nEND\r\n"
      "BEGIN ORMAGROUPS\r\n  BEGIN ORMAITEM\r\n    name = B\r\n    idxList = 1\r\n  END\r\nEND\r\n";
  TOrmaProject p;
  p.LoadProjectFromBytes(text.toLatin1(), "x.orma");
  ASSERT_EQ(p.ItemsCount(), 2);
  EXPECT_EQ(p.Items(0)->name(), "A");
  EXPECT_EQ(p.Items(1)->name(), "B");
}

TEST(ProjectFileWriting, FailedWriteLeavesFileAndBackupAsTheyWere) {
  Env env;
  const QString f = env.path("p.orma"), bak = env.path("p.bak");
  TOrmaProject p;
  fillSample(p, "v1");
  p.SaveProject(f);
  const QByteArray v1 = readBytes(f);
  p.Items(0)->setName("v2");
  p.SaveProject(f);
  const QByteArray v2 = readBytes(f);
  // Each save moves the former content into the backup: after the second one the file holds v2 and
  // the backup v1.
  EXPECT_EQ(readBytes(bak), v1);
  EXPECT_NE(v1, v2);

  p.Items(0)->setName("v3");
  // The hook is asked before a file operation and makes it fail by returning false. Refusing just
  // the rename lets the new text be written but not put in place.
  SetFileOpHook([](const QString& op, const QString&) { return op != "rename"; });
  EXPECT_THROW(p.SaveProject(f), EFileError);
  // The hook is global and must be removed, or later saves would fail too. EXPECT_THROW does not
  // leave the function, so this line is reached even when the expectation fails.
  SetFileOpHook(nullptr);
  EXPECT_EQ(readBytes(f), v2);
  EXPECT_EQ(readBytes(bak), v1);
  EXPECT_EQ(p.Filename(), f);
  // Beside them only the text that could not be put in place.
  EXPECT_EQ(QDir(env.dir.path()).entryList(QDir::Files), (QStringList{"p.bak", "p.err", "p.orma"}));
  // The text that could not be saved is kept beside the project file, so the user's last changes
  // are not lost.
  EXPECT_TRUE(readBytes(env.path("p.err")).contains("v3"));

  // Edits in every kind of block stay marked after a failed write, so the project still asks to be saved;
  // the write that succeeds clears them.
  const std::vector<TOrmaElem*> edited = {p.Items(0), p.energy(), p.TecProd(), p.TecProd()->sys(0)};
  for (TOrmaElem* e : edited) e->SetModified();
  SetFileOpHook([](const QString& op, const QString&) { return op != "rename"; });
  EXPECT_THROW(p.SaveProject(f), EFileError);
  SetFileOpHook(nullptr);
  for (TOrmaElem* e : edited) EXPECT_TRUE(e->Modified());
  p.SaveProject(f);
  for (TOrmaElem* e : edited) EXPECT_FALSE(e->Modified());
}

TEST(ProjectFileWriting, FailedWriteLeavesNoTruncatedTextAndMakesNoFolder) {
  Env env;
  const QString f = env.path("p.orma");
  TOrmaProject p;
  fillSample(p, "v1");
  p.SaveProject(f);
  const QByteArray v1 = readBytes(f);
  // The disk is full when the text that failed is kept aside ("p.err" leads to /dev/full): nothing of it is
  // left behind.
  ASSERT_TRUE(QFile::link("/dev/full", env.path("p.err")));
  p.Items(0)->setName("v2");
  SetFileOpHook([](const QString& op, const QString&) { return op != "rename"; });
  EXPECT_THROW(p.SaveProject(f), EFileError);
  SetFileOpHook(nullptr);
  EXPECT_EQ(readBytes(f), v1);
  // QDir::System is needed because a link to a device is not listed as a plain file. Without it a
  // leftover "p.err" would go unnoticed.
  EXPECT_EQ(QDir(env.dir.path()).entryList(QDir::Files | QDir::System), QStringList{"p.orma"});

  // A folder that does not exist is not made: the save is refused with the folder's name.
  p.SetModified();
  // Two levels are missing, so making just the last folder would not be enough. The check below
  // looks for the upper one, which would appear first.
  const QString missing = env.path("new folder/sub");
  try {
    p.SaveProject(missing + "/p.orma");
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const EFileError& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(missing)) << e.what();
  }
  EXPECT_FALSE(QFileInfo::exists(env.path("new folder")));
  // A refused save must not change the project's file name, or the next plain save would go to the
  // missing folder.
  EXPECT_EQ(p.Filename(), f);
  EXPECT_TRUE(p.Modified());
}

TEST(ProjectFileWriting, FileOfAnotherVersionIsKeptUnderItsVersionName) {
  Env env;
  const QString f = env.path("old.orma");
  // Works on a copy in the temporary folder, because the save below overwrites the file.
  ASSERT_TRUE(QFile::copy(fixture("old_v7.orma"), f));
  const QByteArray original = readBytes(f);
  TOrmaProject p;
  p.LoadProject(f);
  p.SaveProject(f);
  // The name is built from the file version 7 and the program version "3.1 (build 7)" in the old
  // header. This copy comes in addition to the usual backup, which a later save replaces.
  EXPECT_EQ(readBytes(env.path("old.7.3.1 (build 7).bak")), original);
  EXPECT_EQ(readBytes(env.path("old.bak")), original);
  EXPECT_EQ(p.FileHeader().FileVersion, 8);
  // Saved again by the same version: no further copy.
  p.SaveProject(f);
  // The project file, its backup and the copy with the version in its name. The header now says
  // version 8, so the second save has no reason for another copy.
  EXPECT_EQ(QDir(env.dir.path()).entryList(QDir::Files).size(), 3);
}

}  // namespace

}  // namespace project_test_project
