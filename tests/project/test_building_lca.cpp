// The building LCA record of a project: floor areas by work type and norm, energy and equipment by norm and
// content, preparatory works, the elements taken (catalogue variations with their own figures) and the
// messages for what is left out, and settings that come from the element's own project.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "../meImpacts/test_material_lca_support.h"
#include "ProjectFakes.h"
#include "TestPaths.h"
#include "uGlazing.h"
#include "uLCAArith.h"
#include "uLCABuilding.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaWindow.h"
#include "udmECCCbat.h"

using namespace projecttest;

namespace {

const QString kWallId = QStringLiteral("7B1D2C3E-0000-4000-8000-00000000A001");
const QString kKeptWallId = QStringLiteral("7B1D2C3E-0000-4000-8000-00000000A002");

// A project read from its key lines and blocks (the text below "BEGIN ORMAGROUPS").
void load(TOrmaProject& p, const QString& body) {
  const QString text =
      "# HEADING Vitrel.exe 4.0\r\nPRG_VERSION=4.0\r\nFILE_VERSION=8\r\nBEGIN ORMAGROUPS\r\n" + body +
      "END\r\n";
  p.LoadProjectFromBytes(text.toUtf8(), "building.orma");
  ASSERT_TRUE(p.LoadMessages().isEmpty()) << p.LoadMessages().join("\n").toStdString();
}

// A heat pump serving 180 m² of category 2, and heating by electricity.
const char kTechnicalAndEnergy[] =
    "  BEGIN ORMAENERGY\r\n    heating = 30;3;{1A97BFB4-83B0-594C-9CE9-55AEDB8BA053} 1 4 1;\r\n  END\r\n"
    "  BEGIN ORMATECHNICAL\r\n    isValid = 1\r\n    isDetails = 0\r\n    tecType = 0\r\n"
    "    BEGIN ORMASYSPROD\r\n      name = HP\r\n      prodType = 2\r\n      power = 25\r\n      nb = 1\r\n"
    "      areas = 0 180 0 0 0 0 0 0 0 0 0 0\r\n      lifespan = 20\r\n      lifespanAuto = 1\r\n"
    "      ProdLenProbe = 160\r\n    END\r\n  END\r\n";

// Sample records: a wall of one renewed layer and a wall whose every layer is kept.
struct Records {
  FakeTharmelServices dm;
  FakeProjectServices ps;
  std::unique_ptr<TMaterial> brick = makeMaterial("brick", 0.44L, 1100, 0.25L);
  TConstructionLCAFiller previous = SetConstructionLCAFiller(ConstructionLCABridge());
  Records() {
    TMatSection renewed;
    renewed.layers = {layer(brick.get(), 0.2L, 60)};
    ps.registry.add(kWallId, TProjectMatDBKind::construction, "Mur").sections = {renewed};
    TMatSection kept = renewed;
    kept.layers[0].OtherOptions.include(layOptNotRenewed);
    ps.registry.add(kKeptWallId, TProjectMatDBKind::construction, "Mur gardé").sections = {kept};
  }
  ~Records() { SetConstructionLCAFiller(previous); }
};

}  // namespace

TEST(BuildingLCARecord, FloorAreasByWorkTypeAndNorm) {
  // Category 10 does not count for Minergie-ECO from the 2018 calculation version on.
  TOrmaProject p;
  p.setProjectType(prjRenov);
  p.setCatFloorArea(0, 40);
  p.setCatFloorArea(1, 500);
  p.setCatFloorArea(10, 200);
  TLCABuilding b;
  p.FillLCA(b);
  EXPECT_EQ(b.input.workType, wtRenov);
  EXPECT_EQ(b.input.catFloorArea[0], 40);
  EXPECT_EQ(b.input.catFloorArea[1], 500);
  EXPECT_EQ(b.input.catFloorArea[10], 0);
  EXPECT_EQ(b.input.catFloorAreaE[1], (std::array<double, 2>{0, 500}));
  EXPECT_EQ(b.input.catFloorAreaE[10], (std::array<double, 2>{0, 200}));
  EXPECT_EQ(b.input.catFloorAreaE[0], (std::array<double, 2>{0, 40}));
  EXPECT_EQ(p.sre(), 500);
  EXPECT_TRUE(p.DoesNotIncludeAllZonesForLCA());
  EXPECT_FALSE(p.HasZoneNotValidForLCA());

  // The same project as a new building, on the very next fill; then with every zone counted.
  p.setProjectType(prjNew);
  p.FillLCA(b);
  EXPECT_EQ(b.input.workType, wtNew);
  EXPECT_EQ(b.input.catFloorAreaE[1], (std::array<double, 2>{500, 0}));
  p.LCACalcOpts().useAllZones = true;
  p.FillLCA(b);
  EXPECT_EQ(b.input.catFloorArea[10], 200);
  EXPECT_EQ(b.input.catFloorAreaE[10], (std::array<double, 2>{200, 0}));
  EXPECT_EQ(p.sre(), 700);
  EXPECT_EQ(p.sRef(), 700);
  EXPECT_TRUE(p.HasZoneNotValidForLCA());
  EXPECT_FALSE(p.DoesNotIncludeAllZonesForLCA());
  // The gross floor area of DGNB counts the unheated zone too.
  p.setLCACalcNorm(cnDGNB);
  EXPECT_EQ(p.sRef(), 740);
}

TEST(BuildingLCARecord, EnergyAndEquipmentByNormAndContent) {
  struct Case {
    TLCANorm norm;
    int mode, content;
    bool energy, equipment;
  };
  const Case cases[] = {
      {cnFreeCh, 2, 1, true, true}, {cnMinergieEco, 2, 1, false, true},
      {cnLux, 2, 1, false, false},  {cnFreeCh, 2, 0, false, false},  // single elements
      {cn2000W, 1, 1, true, true},  {cnFreeCh, 0, 1, false, false},  // building physics only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "norm " << int(c.norm) << " mode " << c.mode << " content "
                                    << c.content);
    TOrmaProject p;
    load(p, QString("  lcaCalcNorm = %1\r\n  mode = %2\r\n  content = %3\r\n  catFloorArea = 0 0 180\r\n")
                    .arg(int(c.norm))
                    .arg(c.mode)
                    .arg(c.content) +
                kTechnicalAndEnergy);
    TLCABuilding b;
    p.FillLCA(b);
    EXPECT_EQ(b.energies.heating.vectors.size(), c.energy ? 1 : 0);
    EXPECT_EQ(b.energies.heating.consumption, c.energy ? 30 : 0);
    EXPECT_EQ(!b.equipment.production.input.isEmpty(), c.equipment);
  }
}

TEST(BuildingLCARecord, PreparatoryWorksInOrderAndEntriesThatDoNotRead) {
  const QString s1 = "{0A1B2C3D-0000-4000-8000-000000000001}", s2 = "{0A1B2C3D-0000-4000-8000-000000000002}",
                p1 = "{0A1B2C3D-0000-4000-8000-000000000003}", p2 = "{0A1B2C3D-0000-4000-8000-000000000004}",
                w1 = "{0A1B2C3D-0000-4000-8000-000000000005}";
  TOrmaProject p;
  p.PrepWorkShoring = s1 + "=2.5|" + s2 + "=1";
  p.PrepWorkPiles = p1 + "=12 " + p2 + "=x";
  p.PrepWorkWaterPumping = w1 + "=3.75|pump=2";
  TLCABuilding b;
  p.FillLCA(b);
  ASSERT_EQ(b.input.prepworks.size(), 4);
  const std::pair<QString, double> expected[] = {{s1, 2.5}, {s2, 1}, {p1, 12}, {w1, 3.75}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(b.input.prepworks[i].input.guid, expected[i].first);
    EXPECT_EQ(b.input.prepworks[i].input.factor, expected[i].second);
  }
  // The entries that do not read are named; the calculation says that something was left out and computes
  // the rest.
  ASSERT_EQ(p.LCAMessages().size(), 2);
  EXPECT_TRUE(p.LCAMessages()[0].contains(p2));
  EXPECT_TRUE(p.LCAMessages()[0].contains("\"x\""));
  EXPECT_TRUE(p.LCAMessages()[1].contains("\"pump\""));
  EXPECT_FALSE(p.CalcLCA(-1));
  ASSERT_GE(p.LCABuilding().input.prepworks.size(), 4);  // the excavation adds its own lines
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p.LCABuilding().input.prepworks[i].input.guid, expected[i].first);
  // Mended, the messages go.
  p.PrepWorkPiles = p1 + "=12 " + p2 + "=7";
  p.PrepWorkWaterPumping = w1 + "=3.75";
  p.FillLCA();
  EXPECT_TRUE(p.LCAMessages().isEmpty());
  EXPECT_EQ(p.LCABuilding().input.prepworks.size(), 5);
}

TEST(BuildingLCARecord, ElementsTakenAndElementsLeftOutWithAMessage) {
  Records rec;
  TOrmaProject p;
  TOrmaItem* wall = p.AddItem(false);
  wall->SetInfos(kWallId, false, false);
  wall->setName("Façade");
  TOrmaItem* kept = p.AddItem(false);
  kept->SetInfos(kKeptWallId, false, false);
  TOrmaItem* lost = p.AddItem(false);
  lost->SetInfos("7B1D2C3E-0000-4000-8000-00000000DEAD", false, false);
  lost->setName("Mur disparu");
  TOrmaWindow* window = p.AddWindow(false);
  window->FName = "Fenêtres";
  window->FNbObjects = 3;

  TLCABuilding b;
  p.FillLCA(b);
  // The wall and the window; the kept wall adds nothing; the lost wall is named.
  ASSERT_EQ(b.elements.size(), 2);
  EXPECT_EQ(b.elements[0].input.name, "Façade");
  EXPECT_EQ(b.elements[1].input.name, "Fenêtres");
  EXPECT_EQ(b.elements[1].input.nb, 3);  // a whole-building project counts every piece
  ASSERT_EQ(p.LCAMessages().size(), 1);
  EXPECT_TRUE(p.LCAMessages()[0].contains("Mur disparu"));
  EXPECT_FALSE(p.CalcLCA(-1));
  EXPECT_EQ(p.LCABuilding().elements.size(), 2);
}

TEST(BuildingLCARecord, CatalogueVariationsCountWithTheirOwnFiguresOrAreNamed) {
  // A catalogue record with two variations: the first carries manufacturer's figures, the second none.
  const QString catalogueId = "7B1D2C3E-0000-4000-8000-00000000C000";
  const QString withFigures = "7B1D2C3E-0000-4000-8000-00000000C001";
  const QString withoutFigures = "7B1D2C3E-0000-4000-8000-00000000C002";
  Records rec;
  rec.ps.registry.add(catalogueId, TProjectMatDBKind::catalogue, "Fenêtre bois");
  rec.ps.registry.variations[withFigures] = {catalogueId, 0};
  rec.ps.registry.variations[withoutFigures] = {catalogueId, 1};
  TLCAImpacts figures;
  figures.items = {1000, 30, 10, 0.5};
  rec.ps.registry.variationFigures[withFigures] = figures;

  TOrmaProject p;
  const struct {
    QString id, name;
  } items[] = {
      {withoutFigures, "Porte sans données"},
      {withFigures + ".CH", "Fenêtre séjour"},
      {"7B1D2C3E-0000-4000-8000-00000000DEAD", "Mur disparu"},
      {kWallId, "Façade"},
  };
  std::vector<TOrmaItem*> added;
  for (const auto& i : items) {
    TOrmaItem* item = p.AddItem(false);
    item->SetInfos(i.id, false, false);
    item->setName(i.name);
    item->setArea(4);
    added.push_back(item);
  }

  // On its own the variation with figures has them as its impacts; the one without computes nothing.
  TLCAElement el;
  ASSERT_TRUE(added[1]->CalcLCA(el));
  EXPECT_EQ(added[1]->Impacts().impTotal, figures);
  EXPECT_EQ(added[1]->Impacts().impManufacturing, figures);
  EXPECT_EQ(added[1]->Impacts().impElimination, TLCAImpacts{});
  QString why;
  EXPECT_FALSE(added[0]->FillLCA(el, &why));
  EXPECT_EQ(why, "Porte sans données: no LCA data");
  EXPECT_FALSE(added[0]->CalcLCA(el));
  FreeLCAElement(el);

  TLCABuilding b;
  p.FillLCA(b);
  // The variation with figures counts as a catalogue element of its area; the wall computes as before.
  ASSERT_EQ(b.elements.size(), 2);
  EXPECT_EQ(b.elements[0].input.name, "Fenêtre séjour");
  EXPECT_EQ(b.elements[0].input.typ, LCAWall);
  EXPECT_TRUE(b.elements[0].input.catalogue);
  EXPECT_EQ(b.elements[0].input.area, 4);
  EXPECT_EQ(b.elements[0].input.impactsBTK.impTotal, figures);
  EXPECT_TRUE(b.elements[0].sections.isEmpty());
  EXPECT_EQ(b.elements[1].input.name, "Façade");
  EXPECT_EQ(b.elements[1].sections.size(), 1);
  // The variation without figures and the unknown identifier are named, with the registry's reason.
  ASSERT_EQ(p.LCAMessages().size(), 2) << p.LCAMessages().join("\n").toStdString();
  EXPECT_TRUE(p.LCAMessages()[0].contains("\"Porte sans données\""));
  EXPECT_TRUE(p.LCAMessages()[0].contains("Porte sans données: no LCA data"));
  EXPECT_TRUE(p.LCAMessages()[1].contains("\"Mur disparu\""));

  // An element whose record no longer fills keeps no impacts from its last calculation.
  added[1]->SetInfos("7B1D2C3E-0000-4000-8000-00000000DEAD", false, false);
  EXPECT_FALSE(added[1]->CalcLCA(el));
  EXPECT_EQ(added[1]->Impacts().impTotal, TLCAImpacts{});
  EXPECT_EQ(added[1]->Impacts().impManufacturing, TLCAImpacts{});
  FreeLCAElement(el);
}

TEST(BuildingLCARecord, SettingsComeFromTheElementsOwnProject) {
  // No program project is current: each project answers for its own elements.
  FakeTharmelServices dm;
  TOrmaProject dgnb, free;
  dgnb.setLCACalcNorm(cnDGNB);
  dgnb.setBLS(80);
  dgnb.setContent(contElems);
  free.setLCACalcNorm(cnFreeCh);
  free.setBLS(40);
  free.setProjectType(prjRenov);
  for (TOrmaProject* p : {&dgnb, &free}) {
    TOrmaWindow* w = p->AddWindow(false);
    w->FNbObjects = 4;
    w->FRenovated = false;
  }
  TLCABuilding b;
  dgnb.FillLCA(b);
  EXPECT_EQ(b.input.lifeSpan, 50);       // the norm's study period, whatever is stored
  EXPECT_EQ(b.elements[0].input.nb, 1);  // single elements: one piece
  EXPECT_FALSE(b.elements[0].input.isRenoZone);
  EXPECT_TRUE(b.elements[0].sections[0].materials[0].input.renovated);
  free.FillLCA(b);
  EXPECT_EQ(b.input.lifeSpan, 40);
  EXPECT_EQ(b.elements[0].input.nb, 4);
  EXPECT_TRUE(b.elements[0].input.isRenoZone);
  EXPECT_FALSE(b.elements[0].sections[0].materials[0].input.renovated);

  dgnb.CalcLCA(-1);
  EXPECT_EQ(dgnb.LCACalcOpts().year, 50);
  free.CalcLCA(-1);
  EXPECT_EQ(free.LCACalcOpts().year, 40);
  free.CalcLCA(25);
  EXPECT_EQ(free.LCACalcOpts().year, 25);
}

TEST(BuildingLCARecord, HeaderAndExcavationFromTheProject) {
  TOrmaProject p;
  p.ProjectAddr.company = "Maison Dupont";
  p.AuthorAddr.company = "Bureau d'études";
  p.AuthorAddr.firstlastname = "Anne Muster";
  p.ExcavLength = 20;
  p.ExcavWidth = 10;
  p.ExcavHeight = 3;
  p.ExcavModeStored = 1;
  p.ExcavMachineStored = lcaExcavMachineFAP;
  p.ExcavVehicle = lcaExcavVehicle160;
  p.ExcavVolume = 650;
  TLCABuilding b;
  p.FillLCA(b);
  EXPECT_EQ(b.input.meta.project, "Maison Dupont");
  EXPECT_EQ(b.input.meta.author, "Bureau d'études");
  EXPECT_EQ(b.input.meta.collab, "Anne Muster");
  EXPECT_EQ(b.input.meta.softwareName, "Vitrel");
  EXPECT_EQ(b.input.lifeSpan, 60);
  EXPECT_EQ(b.input.lengthExc * b.input.widthExc * b.input.heightExc, 600);
  EXPECT_EQ(b.input.excavMode, 1);
  EXPECT_EQ(b.input.excavMachine, "31C68BD2-24F8-44BD-A763-2DE09AB86940");
  EXPECT_EQ(b.input.excavVehicle, "36072CC1-2920-4D0D-95AD-7D34993A70DB");
  EXPECT_EQ(b.input.excavVolume, 650);
  // Before the 2020 calculation version the excavation mode and machine do not count.
  p.LCACalcOpts().calcVersion = verMECO2018;
  p.FillLCA(b);
  EXPECT_EQ(b.input.excavMode, 0);
  EXPECT_EQ(b.input.excavMachine, "99999999-9999-9999-9999-999999999999");
}

namespace {

// What a fill and a calculation may leave in a record, written over every field that a filler could forget:
// texts, numbers, flags, positions and results, and one more section and layer than the fill gave.
void scribble(TLCAElement& e) {
  TLCAMaterial stale;
  stale.id = "stale";
  stale.input.name = "stale layer";
  stale.input.guid = QUuid("{11111111-2222-3333-4444-555555555555}");
  stale.input.mass = 9;
  stale.input.position = 7;
  stale.input.reused = true;
  stale.input.isInsulation = true;
  stale.input.isMatDBUser = true;
  stale.input.impMatDB.impTotal[2] = 3;
  stale.input.originalLayerID = 5;
  stale.input.ecccbat = "C02.01";
  stale.input.replRef = "r";
  stale.input.luxInsul = "l";
  stale.info.category = "0";
  stale.info.names.edit().name_de = "alt";
  stale.info.densityDef = 2400;
  stale.info.autoLifespan = 40;
  stale.info.lifeSpan = 30;
  stale.info.isManufData = true;
  stale.info.massElim = 12;
  stale.info.index = 3;
  stale.info.tr.append(TITr{});
  stale.output.returnCode = lca_matNotExists;
  stale.output.impTotal[1] = 42;
  e.id += "-old";
  e.input.category = "old";
  e.input.internal = true;
  e.input.isRenoZone = !e.input.isRenoZone;
  e.input.impactsBTK.impTotal[2] = 5;
  e.input.catalogue = true;
  e.info.index = 4;
  e.info.min_dv = 60;
  e.output.returnCode = lca_undefinedError;
  e.output.impTotal[1] = 17;
  e.Uvalue = 0.3;
  e.sections.append(TLCASection());
  for (TLCASection& s : e.sections) {
    s.input.dec = 0.5;
    s.info.index = 2;
    s.info.max_Struct = 1;
    s.output.impManufacturing[3] = 8;
    for (TLCAMaterial& m : s.materials) {
      const TLCAMaterial kept = m;
      m = stale;
      m.input.name = kept.input.name;  // the layer's own name, so that a mix-up of layers shows too
    }
    s.materials.append(stale);
  }
}

void scribble(TLCABuilding& b) {
  for (TLCAElement& e : b.elements) scribble(e);
  b.elements.append(b.elements.isEmpty() ? TLCAElement() : b.elements.first());
}

}  // namespace

// The project's record is filled again in place at every refresh: after any last fill and calculation, with
// more or fewer elements, sections and layers than this fill's, it equals a new record filled alike.
TEST(BuildingLCARecord, RefillInPlaceEqualsANewRecord) {
  Records rec;
  const QString frameWallId = "7B1D2C3E-0000-4000-8000-00000000A003";
  TMatSection studs, panels;
  studs.relativeProportion = 0.2L;
  studs.layers = {layer(rec.brick.get(), 0.02L, 30), layer(rec.brick.get(), 0.16L),
                  layer(rec.brick.get(), 0.03L)};
  studs.layers[1].OtherOptions.include(layOptSupStruct);
  panels.relativeProportion = 0.8L;
  panels.layers = {layer(rec.brick.get(), 0.02L, 30), layer(rec.brick.get(), 0.16L)};
  rec.ps.registry.add(frameWallId, TProjectMatDBKind::construction, "Ossature").sections = {studs, panels};

  TOrmaProject p;
  TOrmaItem* facade = p.AddItem(false);
  facade->SetInfos(kWallId, false, false);
  facade->setName("Façade");
  TOrmaItem* frame = p.AddItem(false);
  frame->SetInfos(frameWallId, false, false);
  frame->setName("Ossature");
  frame->setArea(7);
  TOrmaWindow* window = p.AddWindow(false);
  window->FName = "Fenêtres";
  TOrmaItem* gable = p.AddItem(false);
  gable->SetInfos(frameWallId, false, false);
  gable->setName("Pignon");

  const auto expectAsNew = [&](const char* step) {
    SCOPED_TRACE(step);
    scribble(p.LCABuilding());
    p.FillLCA();
    TLCABuilding fresh;
    p.FillLCA(fresh);
    ASSERT_EQ(p.LCABuilding().elements.size(), fresh.elements.size());
    for (qsizetype i = 0; i < fresh.elements.size(); ++i)
      EXPECT_EQ(p.LCABuilding().elements[i], fresh.elements[i]) << "element " << i;
    EXPECT_EQ(p.LCABuilding(), fresh);
    // Computed alike, too.
    p.CalcLCA(-1);
    QString error;
    CalcBuildingLCA(fresh, p.LCACalcNorm(), p.LCACalcOpts(), error);
    EXPECT_EQ(p.LCABuilding(), fresh);
  };
  p.CalcLCA(-1);
  ASSERT_EQ(p.LCABuilding().elements.size(), 4);
  expectAsNew("the same elements");
  // Fewer sections and layers: the frame wall becomes a wall of one layer; one element less.
  frame->SetInfos(kWallId, false, false);
  ASSERT_TRUE(p.DeleteItem(gable, false));
  expectAsNew("fewer elements, sections and layers");
  // More: the frame wall again, and two more elements.
  frame->SetInfos(frameWallId, false, false);
  for (int i = 0; i < 2; ++i) p.AddItem(false)->SetInfos(frameWallId, false, false);
  expectAsNew("more elements, sections and layers");
  // A copy of the record taken before a refill keeps what it had.
  p.FillLCA();
  const TLCABuilding copy = p.LCABuilding();
  TLCABuilding before;
  p.FillLCA(before);
  ASSERT_EQ(copy, before);
  frame->setArea(2);
  p.FillLCA();
  EXPECT_EQ(copy, before);
  EXPECT_NE(p.LCABuilding().elements[1].input.area, copy.elements[1].input.area);
}

namespace {

// The LCA settings a window without project computes with.
struct WindowSettings : FakeTharmelServices {
  TLCADataVersion dv = datKBOB2022v7;
  TLCANorm norm = cnMinergieEco;
  TLCADataVersion LCAGetDataVersion() const override { return dv; }
  TLCANorm LCAGetCalcNorm() const override { return norm; }
  TLCACalcVersion LCAGetCalcVersion() const override { return verMECO2023; }
  bool IsBLD() const override { return true; }
};

// A text of the same length as the given one, one character changed at position i.
void changeOneCharacter(QString& text, qsizetype i) {
  if (i >= 0 && i < text.size()) text[i] = text[i] == u'x' ? u'y' : u'x';
}

}  // namespace

// A window's record is filled again in place at every refresh: whatever window, data version and stale
// content (texts of another window, texts of the same length that differ in one character, stale layers
// and sections) the record held, the refill equals a new record filled alike; copies of the record or of a
// section taken before the refill keep what they had.
TEST(BuildingLCARecord, WindowRefillInPlaceEqualsANewRecord) {
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  WindowSettings settings;
  settings.translations["Shutter"] = "Volet roulant";  // a text the dictionary holds (shared)
  TGlazing triple(nullptr);
  triple.FNbGlz = 3;
  triple.FDisplayList[0] = "Triple vitrage";

  struct Case {
    const char* name;
    TLCADataVersion dv;
    TLCANorm norm;
    std::function<void(TOrmaWindow&)> set;
  };
  const Case cases[] = {
      {"whole window (Luxembourg 2016)", datLux2016, cnLux, [](TOrmaWindow&) {}},
      {"two sections, glazing of own values", datKBOB2011, cnMinergieEco,
       [](TOrmaWindow& w) {
         w.FWinGlazingCheck = true;
         w.FGlzNb = 2;
         w.FUserLCAFrame = "1#UBP=12";
       }},
      {"three sections without shutter, glazing of the catalogue", datKBOB2022v7, cnMinergieEco,
       [&](TOrmaWindow& w) { w.FWinGlazing = &triple; }},
      {"three sections with shutter, glazing by class", datKBOB2016, cnMinergieEco,
       [](TOrmaWindow& w) {
         w.FWinGlazingCheck = true;
         w.FGlzNb = 0;
         w.FKie = 1.2L;
         w.FLCAShutter = lcaRolladenStorenMotor;
         w.FUserLCAShutter = "1#GWP=7";
       }},
      {"mullions and transoms: the glazing without identifier and name", datKBOB2022v7, cnMinergieEco,
       [](TOrmaWindow& w) {
         w.FWinFrameCheck = true;
         w.FMenuiserie = typMen_FacAluGlas;
         w.FLCAShutter = lcaRolladenStorenMotor;
       }},
      {"glazing chosen in the LCA data", datKBOB2022v7, cnMinergieEco,
       [](TOrmaWindow& w) {
         w.FisLCAGlazing = true;
         w.FLCAGlazing = "7D185B01-5484-4A8B-A8F5-73CB990EE890";
         w.FUserLCAGlazing = "1#NRE=36";
       }},
      {"frame material, security glazing of three panes", datKBOB2022v7, cnMinergieEco,
       [](TOrmaWindow& w) {
         w.FWinFrameCheck = true;
         w.FMenuiserie = typMen_Wood_alu;
         w.FWinGlazingCheck = true;
         w.FGlzNb = 3;
         w.FWinDBSecure = true;
       }},
  };
  std::vector<std::unique_ptr<TOrmaWindow>> windows;
  for (const Case& c : cases) {
    windows.push_back(std::make_unique<TOrmaWindow>(nullptr));
    TOrmaWindow& w = *windows.back();
    w.FName = QString::fromUtf8(c.name);
    w.FArea = 2;
    w.FRatioFrameBar = 5;
    w.FLifespanAuto = false;
    w.FLifespan = 40;
    c.set(w);
  }
  const auto fill = [&](std::size_t i, TLCAElement& el) {
    settings.dv = cases[i].dv;
    settings.norm = cases[i].norm;
    windows[i]->FillLCA(el);
  };
  const auto fresh = [&](std::size_t i) {
    TLCAElement el;
    fill(i, el);
    return el;
  };
  // Each way to spoil a record filled and computed for a window before the refill.
  const struct {
    const char* name;
    std::function<void(TLCAElement&)> spoil;
  } spoilers[] = {
      {"as computed", [](TLCAElement&) {}},
      {"stale layers and sections", [](TLCAElement& el) { scribble(el); }},
      {"identifiers and names of the same length",
       [](TLCAElement& el) {
         for (TLCASection& s : el.sections)
           for (TLCAMaterial& m : s.materials) {
             changeOneCharacter(m.id, 0);
             changeOneCharacter(m.input.name, m.input.name.size() - 1);
           }
       }},
      {"identifiers of another ending",
       [](TLCAElement& el) {
         for (TLCASection& s : el.sections)
           for (TLCAMaterial& m : s.materials) changeOneCharacter(m.id, m.id.size() - 1);
       }},
  };
  ASSERT_EQ(fresh(0).sections.size(), 1);
  ASSERT_EQ(fresh(1).sections.size(), 2);
  ASSERT_EQ(fresh(2).sections.size(), 3);
  ASSERT_TRUE(fresh(2).sections[2].materials.isEmpty());
  ASSERT_EQ(fresh(3).sections[2].materials.size(), 1);
  ASSERT_TRUE(fresh(4).sections[1].materials[0].id.isEmpty());
  for (std::size_t before = 0; before < std::size(cases); ++before) {
    for (std::size_t now = 0; now < std::size(cases); ++now) {
      for (const auto& spoiler : spoilers) {
        SCOPED_TRACE(testing::Message()
                     << cases[before].name << " -> " << cases[now].name << ", " << spoiler.name);
        settings.dv = cases[before].dv;
        settings.norm = cases[before].norm;
        TLCAElement el;
        ASSERT_TRUE(windows[before]->CalcLCA(el));
        spoiler.spoil(el);
        fill(now, el);
        EXPECT_EQ(el, fresh(now));
      }
    }
  }

  // Copies taken before a refill keep their content: of one section, then of the whole record.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::size_t next = (i + 1) % std::size(cases);
    TLCAElement el;
    fill(i, el);
    const TLCASection section = el.sections[0];  // shares the section's layers
    fill(next, el);
    EXPECT_EQ(section, fresh(i).sections[0]);
    EXPECT_EQ(el, fresh(next));
    const TLCAElement copy = el;  // shares the record's sections
    fill(i, el);
    EXPECT_EQ(copy, fresh(next));
    EXPECT_EQ(el, fresh(i));
  }
}

namespace {

// Services in the ECCC lifespan mode: the construction's fill writes the codes the tables derive for each
// element's options into the layers without code.
class EcccServices : public FakeTharmelServices {
 public:
  TLCALifespanMode LCAGetLifespanMode() const override { return lcaLifespanModeEccc; }
};

// A layer material (W/(m K), kg/m3) linked to a data set of the KBOB 2022 data.
std::unique_ptr<TMaterial> lcaMaterial(const QString& id, long double lambda, long double density,
                                       const QString& dataSet) {
  TMaterialValues v;
  v.forceId = id;
  v.conductivity = lambda;
  v.density = density;
  v.thermCapa = 0.3L;
  v.muMin = v.muMax = 10;
  v.lcaCodes[datKBOB2022v7] = dataSet;
  return std::make_unique<TMaterial>(nullptr, nullptr, nullptr, v, nullptr);
}

}  // namespace

// Elements of one construction are filled from one construction; in the ECCC lifespan mode each element
// still gets the codes of its own options (a wall's and a roof's differ), and the building's figures are
// those of elements filled each on its own.
TEST(BuildingLCARecord, ElementsOfOneConstructionAsEachAlone) {
  for (const bool eccc : {false, true}) {
    SCOPED_TRACE(eccc ? "ECCC lifespan mode" : "lifespans by position");
    std::unique_ptr<FakeTharmelServices> dm =
        eccc ? std::make_unique<EcccServices>() : std::make_unique<FakeTharmelServices>();
    FakeProjectServices ps;
    const TConstructionLCAFiller previous = SetConstructionLCAFiller(ConstructionLCABridge());
    TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
    ASSERT_NE(lca, nullptr);
    lcatest::TUseModule use(lca);
    TdmECCCbat tables(testsupport::fixturesDir() + "/eccc/");
    TdmECCCbat* previousTables = SetdmECCCbat(&tables);
    const std::unique_ptr<TMaterial> concrete =
        lcaMaterial("concrete", 2.3L, 2300, "{E13EE05E-FD34-4FB5-A178-0FC4164A96F2}");
    const std::unique_ptr<TMaterial> insulation =
        lcaMaterial("insulation", 0.035L, 60, "{43B03F61-91A1-438E-B958-6E274F13B241}");
    TMatSection slab;
    slab.layers = {layer(concrete.get(), 0.25L), layer(insulation.get(), 0.2L)};
    ps.registry.add(kWallId, TProjectMatDBKind::construction, "Dalle").sections = {slab};

    TOrmaProject p;
    p.setLCACalcNorm(cnMinergieEco);
    p.LCACalcOpts().dataVersion = datKBOB2022v7;
    p.LCACalcOpts().calcVersion = verMECO2023;
    p.LCACalcOpts().lifespanMode = eccc ? lcaLifespanModeEccc : lcaLifespanModeOld;
    TOrmaItem* wall = p.AddItem(false);
    wall->SetInfos(kWallId, false, false);
    wall->setName("Mur");
    wall->setArea(12);
    TOrmaItem* roof = p.AddItem(false);
    roof->SetInfos(kWallId, false, false);
    roof->setName("Toit");
    roof->setOwnerEnvType(evtp_roof);
    roof->setArea(30);

    ASSERT_TRUE(p.CalcLCA(-1));
    const TLCABuilding& shared = p.LCABuilding();
    ASSERT_EQ(shared.elements.size(), 2);
    // Each element alone, in a building otherwise the same, computed alike.
    TLCABuilding alone = shared;
    ASSERT_TRUE(wall->FillLCA(alone.elements[0]));
    ASSERT_TRUE(roof->FillLCA(alone.elements[1]));
    QString error;
    CalcBuildingLCA(alone, p.LCACalcNorm(), p.LCACalcOpts(), error);
    for (qsizetype i = 0; i < 2; ++i) EXPECT_EQ(shared.elements[i], alone.elements[i]) << "element " << i;
    EXPECT_EQ(shared.output, alone.output);
    EXPECT_FALSE(SameImpacts(shared.output.impTotal, TLCAImpacts{}));
    const QString wallCode = shared.elements[0].sections[0].materials[0].input.ecccbat;
    const QString roofCode = shared.elements[1].sections[0].materials[0].input.ecccbat;
    if (eccc) {
      EXPECT_FALSE(wallCode.isEmpty());
      EXPECT_NE(wallCode, roofCode);
    }
    SetdmECCCbat(previousTables);
    SetConstructionLCAFiller(previous);
  }
}

// A layer whose material is linked to no LCA data set is left out of the building's LCA with a line saying
// which layer of which element and why, and is no calculation error: the element counts its other layers,
// the same figures as without that layer.
TEST(BuildingLCARecord, LayerWithoutDataSetIsNamedAsLeftOut) {
  FakeTharmelServices dm;
  FakeProjectServices ps;
  const TConstructionLCAFiller previous = SetConstructionLCAFiller(ConstructionLCABridge());
  TdmLCA* lca = lcatest::ShippedModule(cnMinergieEco, datKBOB2022v7, verMECO2023);
  ASSERT_NE(lca, nullptr);
  lcatest::TUseModule use(lca);
  const std::unique_ptr<TMaterial> concrete =
      lcaMaterial("concrete", 2.3L, 2300, "{E13EE05E-FD34-4FB5-A178-0FC4164A96F2}");
  const std::unique_ptr<TMaterial> cork = lcaMaterial("cork", 0.04L, 120, QString());
  TMatSection both, concreteOnly;
  both.layers = {layer(concrete.get(), 0.25L), layer(cork.get(), 0.1L)};
  concreteOnly.layers = {layer(concrete.get(), 0.25L)};
  ps.registry.add(kWallId, TProjectMatDBKind::construction, "Mur liège").sections = {both};
  ps.registry.add(kKeptWallId, TProjectMatDBKind::construction, "Mur béton").sections = {concreteOnly};
  const auto computed = [](const QString& record) {
    auto p = std::make_unique<TOrmaProject>();
    p->setLCACalcNorm(cnMinergieEco);
    p->LCACalcOpts().dataVersion = datKBOB2022v7;
    p->LCACalcOpts().calcVersion = verMECO2023;
    TOrmaItem* wall = p->AddItem(false);
    wall->SetInfos(record, false, false);
    wall->setName("Mur");
    wall->setArea(12);
    return p;
  };
  const std::unique_ptr<TOrmaProject> plain = computed(kKeptWallId);
  ASSERT_TRUE(plain->CalcLCA(-1));
  const std::unique_ptr<TOrmaProject> p = computed(kWallId);
  EXPECT_FALSE(p->CalcLCA(-1));  // something is left out
  EXPECT_TRUE(p->LCABuilding().output.lcaError.isEmpty()) << p->LCABuilding().output.lcaError.toStdString();
  ASSERT_EQ(p->LCAMessages().size(), 1) << p->LCAMessages().join("\n").toStdString();
  const QString line = p->LCAMessages()[0];
  EXPECT_TRUE(line.contains("\"Mur\" (section 1)")) << line.toStdString();
  EXPECT_TRUE(line.contains(QString::fromUtf8("aucun jeu de données d'écobilan n'est lié à ce matériau")))
      << line.toStdString();
  ASSERT_EQ(p->LCABuilding().elements.size(), 1);
  EXPECT_EQ(p->LCABuilding().elements[0].output.returnCode, lca_ok);
  EXPECT_FALSE(SameImpacts(p->LCABuilding().output.impTotal, TLCAImpacts{}));
  EXPECT_TRUE(SameImpacts(p->LCABuilding().elements[0].output.impTotal,
                          plain->LCABuilding().elements[0].output.impTotal));
  SetConstructionLCAFiller(previous);
}
