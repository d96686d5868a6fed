// A project from a building model read from an IFC file: element groups and their situations, shared
// constructions, material proposals of the shipped library, remembered choices, the construction of a
// layer set against the same construction typed by hand, and the project made of a plan.

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <map>
#include <span>

#include "TestPaths.h"
#include "uConstruction.h"
#include "uConstructionCalc.h"
#include "uConstructionMaterial.h"
#include "uConstructionString.h"
#include "uGlazing.h"
#include "uIfcImport.h"
#include "uMatDBLayers.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"
#include "uOrmaGroup.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaWindow.h"
#include "uProjectServices.h"

namespace project_test_ifc_import {

namespace {

// Records of the shipped generic library (UUID v5 of their keys, see data-src/matdb).
const QString kBrickSolid = "7FD5064D-81FC-5373-8403-7382088C7D3F";
const QString kConcreteReinforced = "A5FC5EC5-68A4-5228-B42D-C79AD5753DC3";
const QString kConcreteBlock = "4EE3FFFA-FAA7-54A9-A7F0-70BEB15BD9BD";
const QString kRockWool = "1E1D909E-5E22-5389-8D28-F5EA288D6A36";
const QString kEps = "9289FD60-D189-5E90-9B49-9DD75B853102";
const QString kGypsumBoard = "BFF97CF3-0456-5302-B297-73E470A929B5";
const QString kSoftwood = "CFB43BB0-C23B-50E6-9854-5A2F2B99CD08";
const QString kAirVertical20 = "FEB53A66-AE85-5D0F-ACE7-41676F28AC30";

TIfcFigure geometry(double v) {
  return {v, TIfcSource::Geometry};
}

// Sample data: the layers of a brick-veneer wall on concrete block (brick 92 mm, air space 25 mm, rigid
// insulation 50 mm, concrete block 193 mm, metal stud 41 mm, plasterboard 16 mm), a partition and a slab.
struct SampleModel {
  TIfcModel model;
  int wall(int set, std::optional<bool> external, double area) {
    TIfcElement e;
    e.entity = 100 + int(model.elements.size());
    e.name = "Wall";
    e.kind = TIfcElementKind::Wall;
    e.layerSet = set;
    e.isExternal = external;
    e.storey = 0;
    e.area = geometry(area);
    model.elements.push_back(e);
    return int(model.elements.size()) - 1;
  }
  int slab(TIfcSlabType type, int storey, double area) {
    TIfcElement e;
    e.entity = 100 + int(model.elements.size());
    e.name = "Slab";
    e.kind = TIfcElementKind::Slab;
    e.slabType = type;
    e.layerSet = 2;
    e.storey = storey;
    e.area = geometry(area);
    model.elements.push_back(e);
    return int(model.elements.size()) - 1;
  }
  int opening(TIfcElementKind kind, int host, std::vector<int> materials) {
    TIfcElement e;
    e.entity = 100 + int(model.elements.size());
    e.name = "Window";
    e.typeName = kind == TIfcElementKind::Window ? "Fixed 1200x1500" : "Single door";
    e.kind = kind;
    e.host = host;
    e.width = geometry(1.2);
    e.height = geometry(1.5);
    e.materials = std::move(materials);
    model.elements.push_back(e);
    return int(model.elements.size()) - 1;
  }
  SampleModel() {
    model.fileName = "sample.ifc";
    model.projectName = "Sample project";
    model.buildingName = "House";
    model.storeys = {{1, "Ground floor", 0}, {2, "First floor", 3}};
    for (const char* name : {"Brick, Common", "Air", "Rigid insulation", "Concrete Masonry Units",
                             "Metal Stud Layer", "Gypsum Wall Board", "Holz", "Unobtainium", "Concrete"})
      model.materials.push_back({int(model.materials.size()) + 1, name, QString()});
    TIfcLayerSet exterior{50, "Exterior - Brick on Block", {}};
    exterior.layers = {{0, 0.092, false, {}}, {1, 0.025, true, {}},  {2, 0.050, false, {}},
                       {3, 0.193, false, {}}, {4, 0.041, false, {}}, {5, 0.016, false, {}}};
    TIfcLayerSet partition{
        51, "Interior - Partition", {{5, 0.016, false, {}}, {7, 0.1, false, {}}, {5, 0.016, false, {}}}};
    TIfcLayerSet floor{52, "", {{8, 0.2, false, {}}}};
    model.layerSets = {exterior, partition, floor};
    model.spaces = {{60, "1", "Living", 0, geometry(40)}, {61, "2", "Bed", 1, geometry(25.5)}};
  }
};

// An external wall of one layer of the material.
TIfcModel oneLayerWall(const QString& material, double thickness) {
  TIfcModel model;
  model.materials = {{1, material, QString()}};
  model.layerSets = {{2, "Set", {{0, thickness, false, {}}}}};
  TIfcElement wall;
  wall.layerSet = 0;
  wall.isExternal = true;
  model.elements = {wall};
  return model;
}

const TIfcElementGroup* groupOf(const TIfcImportPlan& plan, int element) {
  for (const TIfcElementGroup& g : plan.groups)
    if (std::find(g.elements.begin(), g.elements.end(), element) != g.elements.end()) return &g;
  return nullptr;
}

// A library record by its key in data-src/matdb/materials.csv: the library's identifiers are the name-based
// UUIDs (version 5) of the keys in the library's own namespace.
QString libraryRecord(const char* key) {
  static const QUuid kNamespace(QStringLiteral("{2f6c1a9e-8d3b-4f47-b0e5-6a9c3d1e7f24}"));
  return QUuid::createUuidV5(kNamespace, QString::fromLatin1(key)).toString(QUuid::WithoutBraces).toUpper();
}

// The shipped library of the program folder.
class IfcImportOnLibrary : public ::testing::Test {
 protected:
  void SetUp() override { registry.LoadFromDirectories(nullptr); }
  QTemporaryDir custom;
  TMaterialList registry{testsupport::programDir() + "/MCT", custom.path(), nullptr, nullptr};

  QString recordOf(const QString& materialId) const {
    const TMaterial* m = registry.FindMaterial(materialId);
    return m && m->ParentMaterial() ? m->ParentMaterial()->id.toUpper() : QString();
  }

  // A material name on a one-layer wall and the library record it must be proposed.
  struct NamedProposal {
    const char* name;
    double thickness;  // m
    const char* key;   // the library record's key; "" none
  };
  void expectProposals(std::span<const NamedProposal> cases) {
    for (const NamedProposal& c : cases) {
      SCOPED_TRACE(c.name);
      const TIfcImportPlan plan =
          PlanIfcImport(oneLayerWall(QString::fromUtf8(c.name), c.thickness), &registry);
      ASSERT_EQ(plan.materials.size(), 1u);
      EXPECT_EQ(recordOf(plan.materials[0].libraryId).toStdString(),
                *c.key ? libraryRecord(c.key).toStdString() : std::string());
    }
  }

  // A model of one element whose one layer is of the material "Site - Grass".
  static TIfcModel grassLayerModel() {
    TIfcModel model;
    model.materials = {{1, "Site - Grass", QString()}};
    model.layerSets = {{2, "Set", {{0, 0.064, false, {}}}}};
    TIfcElement roof;
    roof.layerSet = 0;
    model.elements = {roof};
    return model;
  }
  // Adds to the project library a record of the given identifiers named "Site - Grass" in every language,
  // as an earlier import leaves its placeholders.
  void addProjectRecord(const QString& recordId, const QString& layerId) {
    auto placeholder = std::make_unique<TSimpleMaterialDB>();
    placeholder->id = recordId;
    for (const char* lang : {"de", "fr", "it", "en"}) placeholder->addName(lang, QString(), "Site - Grass");
    placeholder->information()->addcountry("CH", 0, 0);
    TOMatdb_layer* layer = placeholder->AddLayer();
    layer->id = layerId;
    layer->addGeometry(QString(), 0, QString(), QString(), QString());
    layer->addThermal(QString(), 1, 0, 1, 1, 1000.0L / 3600, 0, 0, 0, 0, 0);
    layer->addPhysical(QString(), 0, 0, 0, 0, 1000, 0, QString(), QString(), QString(), QString());
    std::unique_ptr<TBasicMaterialDB> record = std::move(placeholder);
    ASSERT_GE(registry.AddMaterialDBInDB(record, registry.GetProjMaterialsDB(true)), 0);
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Situations from what the model says and where the ground is.

TEST(IfcImportPlan, SituationOfEachElementFromWhatTheModelSays) {
  struct Case {
    const char* what;
    std::function<int(SampleModel&)> make;
    TIfcElementGroup::Kind kind;
    TIfcSituation situation;
    TIfcSituation contradicted = TIfcSituation::Unknown;
    TIfcSituation proposed = TIfcSituation::Unknown;
  };
  // A foundation storey without spaces below the ground floor (the sample's storeys move up by one).
  auto foundation = [](SampleModel& m) {
    m.model.storeys.insert(m.model.storeys.begin(), TIfcStorey{3, "Foundation", -1.25});
    for (TIfcSpace& s : m.model.spaces) ++s.storey;
  };
  const Case cases[] = {
      {"external wall", [](SampleModel& m) { return m.wall(0, true, 10); }, TIfcElementGroup::Kind::Wall,
       TIfcSituation::Exterior},
      {"internal wall", [](SampleModel& m) { return m.wall(1, false, 10); }, TIfcElementGroup::Kind::Wall,
       TIfcSituation::Interior},
      {"wall the model says nothing of", [](SampleModel& m) { return m.wall(0, std::nullopt, 10); },
       TIfcElementGroup::Kind::Wall, TIfcSituation::Unknown},
      {"base slab", [](SampleModel& m) { return m.slab(TIfcSlabType::BaseSlab, 1, 50); },
       TIfcElementGroup::Kind::Floor, TIfcSituation::Ground},
      {"floor of the lowest storey", [](SampleModel& m) { return m.slab(TIfcSlabType::Floor, 0, 50); },
       TIfcElementGroup::Kind::Floor, TIfcSituation::Ground},
      {"floor of an upper storey", [](SampleModel& m) { return m.slab(TIfcSlabType::Floor, 1, 50); },
       TIfcElementGroup::Kind::Floor, TIfcSituation::Interior},
      // Rooms on the storey above and the storey below: heated on both sides, the model's word asked.
      {"floor of an upper storey said external by the model: asked, the interior found",
       [](SampleModel& m) {
         const int e = m.slab(TIfcSlabType::Floor, 1, 50);
         m.model.elements[size_t(e)].isExternal = true;
         return e;
       },
       TIfcElementGroup::Kind::Floor, TIfcSituation::Unknown, TIfcSituation::Interior},
      {"the same without rooms above: exterior, as the model says",
       [](SampleModel& m) {
         m.model.spaces.pop_back();
         const int e = m.slab(TIfcSlabType::Floor, 1, 50);
         m.model.elements[size_t(e)].isExternal = true;
         return e;
       },
       TIfcElementGroup::Kind::Floor, TIfcSituation::Exterior},
      {"slab of unknown type upstairs", [](SampleModel& m) { return m.slab(TIfcSlabType::Other, 1, 50); },
       TIfcElementGroup::Kind::Floor, TIfcSituation::Unknown},
      {"roof slab", [](SampleModel& m) { return m.slab(TIfcSlabType::Roof, 1, 60); },
       TIfcElementGroup::Kind::Roof, TIfcSituation::Exterior},
      {"slab of a roof aggregate",
       [](SampleModel& m) {
         TIfcElement roof;
         roof.kind = TIfcElementKind::Roof;
         m.model.elements.push_back(roof);
         const int part = m.slab(TIfcSlabType::Other, 1, 60);
         m.model.elements[0].parts = {part};
         m.model.elements[size_t(part)].partOf = 0;
         return part;
       },
       TIfcElementGroup::Kind::Roof, TIfcSituation::Exterior},
      {"window in an external wall",
       [](SampleModel& m) { return m.opening(TIfcElementKind::Window, m.wall(0, true, 10), {}); },
       TIfcElementGroup::Kind::Window, TIfcSituation::Exterior},
      {"door without host", [](SampleModel& m) { return m.opening(TIfcElementKind::Door, -1, {}); },
       TIfcElementGroup::Kind::Door, TIfcSituation::Unknown},
      {"floor of the lowest storey with spaces, above a foundation storey",
       [&](SampleModel& m) {
         foundation(m);
         return m.slab(TIfcSlabType::Floor, 1, 50);
       },
       TIfcElementGroup::Kind::Floor, TIfcSituation::Ground},
      {"the same said not external by the model: asked",
       [&](SampleModel& m) {
         foundation(m);
         const int e = m.slab(TIfcSlabType::Floor, 1, 50);
         m.model.elements[size_t(e)].isExternal = false;
         return e;
       },
       TIfcElementGroup::Kind::Floor, TIfcSituation::Unknown, TIfcSituation::Ground},
      // No heated room above or below: no heat-losing envelope, proposed interior and asked.
      {"slab of the foundation storey",
       [&](SampleModel& m) {
         foundation(m);
         return m.slab(TIfcSlabType::Other, 0, 5);
       },
       TIfcElementGroup::Kind::Floor, TIfcSituation::Unknown, TIfcSituation::Unknown,
       TIfcSituation::Interior},
      {"slab without storey at the ground floor's level",
       [&](SampleModel& m) {
         const int e = m.slab(TIfcSlabType::Other, -1, 5);
         m.model.elements[size_t(e)].centreZ = -0.1;
         return e;
       },
       TIfcElementGroup::Kind::Floor, TIfcSituation::Ground},
      {"floor of an upper storey above a foundation storey",
       [&](SampleModel& m) {
         foundation(m);
         return m.slab(TIfcSlabType::Floor, 2, 50);
       },
       TIfcElementGroup::Kind::Floor, TIfcSituation::Interior},
      {"wall of a storey below the ground without rooms, the model saying nothing",
       [&](SampleModel& m) {
         foundation(m);
         const int e = m.wall(0, std::nullopt, 10);
         m.model.elements[size_t(e)].storey = 0;
         return e;
       },
       TIfcElementGroup::Kind::Wall, TIfcSituation::Unknown, TIfcSituation::Unknown, TIfcSituation::Interior},
      {"wall of a storey below the ground with a room",
       [&](SampleModel& m) {
         foundation(m);
         m.model.spaces.push_back({62, "0", "Cellar", 0, geometry(20)});
         const int e = m.wall(0, std::nullopt, 10);
         m.model.elements[size_t(e)].storey = 0;
         return e;
       },
       TIfcElementGroup::Kind::Wall, TIfcSituation::Ground},
      {"partition of a storey below the ground",
       [&](SampleModel& m) {
         foundation(m);
         const int e = m.wall(1, false, 10);
         m.model.elements[size_t(e)].storey = 0;
         return e;
       },
       TIfcElementGroup::Kind::Wall, TIfcSituation::Interior},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SampleModel m;
    const int e = c.make(m);
    const TIfcImportPlan plan = PlanIfcImport(m.model, nullptr);
    const TIfcElementGroup* g = groupOf(plan, e);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->kind, c.kind);
    EXPECT_EQ(g->situation, c.situation);
    EXPECT_EQ(g->contradicted, c.contradicted);
    EXPECT_EQ(g->proposed, c.proposed);
    EXPECT_EQ(g->situationFromModel, c.situation != TIfcSituation::Unknown);
    // Nothing is made while the model leaves a situation open.
    EXPECT_EQ(IfcPlanMissing(plan).isEmpty(), c.situation != TIfcSituation::Unknown);
  }
}

// A window of absurd or undefined size (1E308 m wide, not a number high) is named in a few characters, not
// with the hundreds of digits of its width, and grouped apart from the windows of a building's size.
TEST(IfcImportPlan, AbsurdWindowSizesAreNamedShort) {
  SampleModel m;
  const int w = m.wall(0, true, 10);
  const int normal = m.opening(TIfcElementKind::Window, w, {});
  const int wide = m.opening(TIfcElementKind::Window, w, {});
  m.model.elements[size_t(wide)].width = geometry(1e308);
  const int undefined = m.opening(TIfcElementKind::Window, w, {});
  m.model.elements[size_t(undefined)].height = geometry(std::nan(""));
  const TIfcImportPlan plan = PlanIfcImport(m.model, nullptr);
  constexpr qsizetype kLongestName = 60;
  for (const int e : {normal, wide, undefined}) {
    const TIfcElementGroup* g = groupOf(plan, e);
    ASSERT_NE(g, nullptr) << e;
    EXPECT_LE(g->name.size(), kLongestName) << g->name.toStdString();
  }
  EXPECT_NE(groupOf(plan, wide), groupOf(plan, normal));
  EXPECT_NE(groupOf(plan, undefined), groupOf(plan, normal));
  EXPECT_EQ(groupOf(plan, normal)->name, "Fixed 1200x1500 1.20 × 1.50");
}

// Windows sized by their overall width x height are told so in the review, not as the model's quantity.
TEST(IfcImportPlan, OpeningsOfWidthTimesHeightAreToldSo) {
  SampleModel m;
  const int w = m.wall(0, true, 10.5);
  const int window = m.opening(TIfcElementKind::Window, w, {6});
  m.model.elements[size_t(window)].area = {1.8, TIfcSource::WidthHeight};
  const TIfcImportPlan plan = PlanIfcImport(m.model, nullptr);
  const TIfcElementGroup* windows = groupOf(plan, window);
  ASSERT_NE(windows, nullptr);
  EXPECT_EQ(windows->areaOrigin, TIfcFigureOrigin::WidthHeight);
  EXPECT_NE(IfcFigureOriginText(windows->areaOrigin), IfcFigureOriginText(TIfcFigureOrigin::Quantity));
}

TEST(IfcImportPlan, GroupsShareConstructionsAndSumTheirAreas) {
  SampleModel m;
  const int w1 = m.wall(0, true, 10.5), w2 = m.wall(0, true, 12), w3 = m.wall(0, std::nullopt, 7);
  const int p1 = m.wall(1, false, 9), p2 = m.wall(1, false, 6);
  const int win1 = m.opening(TIfcElementKind::Window, w1, {6}),
            win2 = m.opening(TIfcElementKind::Window, w2, {6});
  TIfcElement covering;
  covering.kind = TIfcElementKind::Covering;
  covering.name = "Carpet";
  covering.materials = {7};
  covering.isExternal = false;
  covering.area = {20, TIfcSource::Quantity};
  m.model.elements.push_back(covering);
  const int cov = int(m.model.elements.size()) - 1;
  TIfcImportPlan plan = PlanIfcImport(m.model, nullptr);

  EXPECT_EQ(plan.title, "Sample project – House");
  const TIfcElementGroup* exterior = groupOf(plan, w1);
  ASSERT_NE(exterior, nullptr);
  EXPECT_EQ(exterior, groupOf(plan, w2));
  EXPECT_EQ(exterior->count(), 2);
  EXPECT_DOUBLE_EQ(exterior->area, 22.5);
  EXPECT_EQ(exterior->areaOrigin, TIfcFigureOrigin::Geometry);
  // The same layer set in another situation: another group, the same construction.
  const TIfcElementGroup* open = groupOf(plan, w3);
  ASSERT_NE(open, exterior);
  EXPECT_EQ(open->construction, exterior->construction);
  EXPECT_NE(open->name, exterior->name);
  EXPECT_EQ(plan.constructions[size_t(exterior->construction)].name, "Exterior - Brick on Block");
  EXPECT_EQ(groupOf(plan, p1), groupOf(plan, p2));
  EXPECT_NE(groupOf(plan, p1)->construction, exterior->construction);
  // Windows of one size and frame are one group of two pieces, the frame from the material list.
  const TIfcElementGroup* windows = groupOf(plan, win1);
  EXPECT_EQ(windows, groupOf(plan, win2));
  EXPECT_EQ(windows->count(), 2);
  EXPECT_DOUBLE_EQ(windows->area, 1.8);
  EXPECT_EQ(windows->frame, TIfcFrame::Wood);
  EXPECT_TRUE(windows->frameFromModel);
  // One material and no layers: listed for a construction of the user's choice.
  EXPECT_TRUE(groupOf(plan, cov)->needsConstruction());
  EXPECT_EQ(groupOf(plan, cov)->areaOrigin, TIfcFigureOrigin::Quantity);
  // The energy reference area from the spaces' floor areas.
  EXPECT_DOUBLE_EQ(plan.energyReferenceArea, 65.5);
  EXPECT_EQ(plan.energyReferenceOrigin, TIfcFigureOrigin::Geometry);
  // What remains to be said: the open situation (the covering without construction is left out unless
  // the user gives it one, and then it needs a situation too).
  EXPECT_EQ(IfcPlanMissing(plan).size(), 1);
  for (TIfcElementGroup& g : plan.groups)
    if (g.situation == TIfcSituation::Unknown) g.situation = TIfcSituation::Exterior;
  EXPECT_TRUE(IfcPlanMissing(plan).isEmpty());
}

// ---------------------------------------------------------------------------------------------------------
// Materials of the shipped library

TEST_F(IfcImportOnLibrary, ProposesLibraryMaterialsByNameAndKind) {
  struct Case {
    const char* name;
    double thickness;  // m
    QString record;    // empty: none proposed
    TIfcMatchOrigin origin;
  };
  const Case cases[] = {
      {"Brick, Common", 0.092, kBrickSolid, TIfcMatchOrigin::Kind},
      {"Ladrillo visto", 0.115, kBrickSolid, TIfcMatchOrigin::Kind},
      {"Hormigón armado", 0.2, kConcreteReinforced, TIfcMatchOrigin::Kind},
      {"Concrete Masonry Units", 0.193, kConcreteBlock, TIfcMatchOrigin::Kind},
      {"Rigid insulation", 0.05, kEps, TIfcMatchOrigin::Kind},
      {"Laine de roche", 0.12, kRockWool, TIfcMatchOrigin::Name},
      {"Gipskarton", 0.016, kGypsumBoard, TIfcMatchOrigin::Kind},
      {"Madera", 0.02, kSoftwood, TIfcMatchOrigin::Kind},
      {"Air", 0.025, kAirVertical20, TIfcMatchOrigin::Kind},
      {"Metal Stud Layer", 0.041, "E0699DA8-36A5-510F-99FE-03EA4F489BF0", TIfcMatchOrigin::Kind},
      {"Unobtainium", 0.01, QString(), TIfcMatchOrigin::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TIfcImportPlan plan = PlanIfcImport(oneLayerWall(c.name, c.thickness), &registry);
    ASSERT_EQ(plan.materials.size(), 1u);
    EXPECT_EQ(recordOf(plan.materials[0].libraryId), c.record);
    EXPECT_EQ(plan.materials[0].origin, c.origin);
  }
  // A fixed-thickness product: the layer of nearest thickness (plasterboard 16 mm → 15 mm).
  const TMaterial* board = IfcMaterialKindOf("Gypsum Wall Board", 0.016, registry);
  ASSERT_NE(board, nullptr);
  EXPECT_NEAR(double(board->FixedThickness()), 0.015, 1e-9);
}

// Real material names (every material of the four shared models, and names whose kind word stands inside
// another word) with the record each must get. A kind's word counts only as a whole word; air only where the
// name means air; the library's own kinds (hollow brick, aerated and lightweight concrete, EPDM, sandstone,
// hardwood ...) are proposed as themselves.
TEST_F(IfcImportOnLibrary, ProposalsOfRealMaterialNames) {
  const NamedProposal cases[] = {
      // duplex.ifc
      {"Ceramic Tile", 0.01, "ceramic-tile"},
      {"Concrete - Cast In Situ", 0.2, "concrete-normal"},
      {"Concrete", 0.2, "concrete-normal"},
      {"Insulation / Thermal Barriers - Rigid insulation", 0.05, "eps-037"},
      {"Insulation / Thermal Barriers - Semi-rigid insulation", 0.1, "rock-wool"},
      {"Masonry - Brick", 0.092, "brick-solid"},
      {"Masonry - Concrete Block", 0.193, "concrete-block"},
      {"Masonry - Grout", 0.01, "cement-screed"},
      {"Metal - Steel - 345 MPa", 0.01, "steel"},
      {"Metal - Stud Layer", 0.041, "air-vertical-unventilated"},
      {"Misc. Air Layers - Air Space", 0.025, "air-vertical-unventilated-20"},
      {"Plasterboard", 0.016, "gypsum-board"},
      {"Roofing - Barrier", 0.001, ""},
      {"Roofing - EPDM Membrane", 0.003, "epdm"},
      {"Site - Grass", 0.1, ""},
      {"Wood - Dimensional Lumber", 0.2, "softwood"},
      {"Wood - Flooring", 0.02, "softwood"},
      {"Wood - Sheathing - plywood", 0.019, "plywood"},
      // example.ifc
      {"Concrete, Cast-in-Place gray", 0.3, "concrete-normal"},
      {" <Unnamed>", 0.1, ""},
      // tested_sample_project.ifc
      {"Cristal", 0.006, "float-glass"},
      {"Enlucido - Blanco", 0.015, "gypsum-plaster"},
      {"Ladrillo de cerámica hueco doble", 0.07, "brick-hollow"},
      {"Laminate, Linen, Matte", 0.01, ""},
      {"Madera - Castaño", 0.02, "hardwood"},
      {"Piedra - Gris", 0.03, "limestone"},
      {"Pine", 0.05, "softwood"},
      {"Steel, Chrome Plated", 0.002, "steel"},
      {"Suelos por defecto", 0.05, ""},
      {"Textile - Bamboo Weave", 0.005, ""},
      {"Vidrio", 0.006, "float-glass"},
      // IfcOpenHouse_IFC4.ifc
      {"Brick", 0.3, "brick-solid"},
      // A kind's word inside another word, and the library's own kinds
      {"Brique alvéolaire", 0.3, "brick-hollow"},
      {"Béton cellulaire", 0.3, "aerated-concrete-600"},
      {"Muratura ordinaria", 0.3, "brick-solid"},
      {"Pietra arenaria", 0.3, "sandstone"},
      {"Timber battens", 0.03, "softwood"},
      {"Leichtbeton", 0.25, "concrete-light-1600"},
      {"Hochlochziegel", 0.365, "brick-hollow"},
      {"Hollow brick", 0.15, "brick-hollow"},
      {"EPDM membrane", 0.0015, "epdm"},
      {"Porenbeton", 0.3, "aerated-concrete-600"},
      {"Stahlbeton", 0.2, "concrete-reinforced"},
      {"Hormigón ligero", 0.2, "concrete-light-1600"},
      {"Mattone forato", 0.12, "brick-hollow"},
      {"Ladrillos macizos", 0.115, "brick-solid"},
      {"Wärmedämmung", 0.16, "rock-wool"},
      {"Cavity insulation", 0.1, "rock-wool"},
      {"Lame d'air", 0.04, "air-vertical-unventilated"},
      {"Intercapedine d'aria", 0.02, "air-vertical-unventilated-20"},
      {"Tuile terre cuite", 0.02, "clay-roof-tile"},
      {"Holzfaserplatte", 0.06, "wood-fibre"},
      {"Oak flooring", 0.02, "hardwood"},
      {"Textile carpet", 0.01, ""},
      // Proposals that would change the building: a suspended ceiling's mineral tile is no ceramic tile, a
      // furring cavity no steel sheet, expanded clay no polystyrene, a breather membrane no bitumen sheet.
      {"Ceiling Tile 600 x 600", 0.016, "perlite-board"},
      {"Acoustic Ceiling Tile 24 x 48", 0.019, "perlite-board"},
      {"Metal - Firring", 0.038, "air-vertical-unventilated"},
      {"Metal Furring", 0.025, "air-vertical-unventilated-20"},
      {"Expanded clay", 0.1, "light-concrete-block"},
      {"Breather membrane", 0.001, "pe-fleece"},
      {"Unterspannbahn", 0.0005, "pe-fleece"},
      // German names of rows the library holds.
      {"Anhydritestrich", 0.05, "anhydrite-screed"},
      {"Backstein", 0.15, "brick-hollow"},
      {"Kalkzementputz", 0.02, "lime-cement-render"},
      {"Zementputz", 0.02, "cement-render"},
      {"Kalkputz", 0.015, "lime-render"},
      {"Lehmputz", 0.02, "clay-plaster"},
      {"Wärmedämmputz", 0.04, "insulating-render"},
      {"Gipsfaserplatte", 0.015, "gypsum-fibre-board"},
      {"Holzwolle-Leichtbauplatte", 0.05, "wood-wool-board"},
      {"Dreischichtplatte", 0.027, "solid-wood-panel"},
      {"Lärche", 0.024, "softwood-heavy"},
      {"Flachsdämmung", 0.1, "flax"},
      {"Magerbeton", 0.05, "concrete-lean"},
      {"Stampflehm", 0.4, "rammed-earth"},
      {"Lehmstein", 0.3, "earth-block"},
      {"Erdreich", 0.3, "soil-vegetal"},
      {"Kies", 0.05, "gravel"},
      {"Sand", 0.05, "sand"},
      {"Parkett Eiche", 0.015, "hardwood"},
      {"Zementestrich", 0.06, "cement-screed"},
      {"Trittschalldämmung", 0.02, "rock-wool"},
      {"Mineralwolle", 0.16, "rock-wool"},
      {"Kalksandstein", 0.175, "sand-lime-1800"},
      {"Sand-lime brick", 0.175, "sand-lime-1800"},
      {"Gipskartonplatte", 0.0125, "gypsum-board"},
      {"Dampfbremse", 0.0002, "vapour-barrier-pe"},
      {"Perlite", 0.04, "perlite-board"},
  };
  expectProposals(cases);
}

// Names as exporters write them (Revit's "Category - Material" and "Material, Particular", ArchiCAD's and
// Allplan's German, French, Italian and Spanish names, BlenderBIM's plain ones): the part of the name that
// names the material decides, not any word of it, each given the library record a building physicist
// would take. The library has no row of timber cladding: lapped boards are its softwood.
TEST_F(IfcImportOnLibrary, ProposalsByTheNamesHead) {
  const NamedProposal cases[] = {
      // The part after the category or before the finish names the material.
      {"Concrete, Sand/Cement Screed", 0.065, "cement-screed"},
      {"Bloque de Mampostería - Acabado", 0.15, "concrete-block"},
      {"Coppi", 0.02, "clay-roof-tile"},
      {"Siding, Clapboard", 0.02, "softwood"},
      {"Concrete, Lightweight", 0.2, "concrete-light-1600"},
      {"Concrete, Precast", 0.075, "concrete-precast"},
      {"Concrete - Precast Concrete", 0.2, "concrete-precast"},
      {"Concrete Screed", 0.06, "cement-screed"},
      {"Chape béton", 0.06, "cement-screed"},
      {"Massetto in calcestruzzo", 0.06, "cement-screed"},
      {"Masonry - Brick", 0.09, "brick-solid"},
      {"Masonry - Concrete Masonry Units", 0.19, "concrete-block"},
      {"Masonry - Stone", 0.3, "limestone"},
      {"Concrete - Cast-in-Place Concrete", 0.2, "concrete-normal"},
      {"Wood - Dimensional Lumber", 0.14, "softwood"},
      {"Wood - Oak", 0.02, "hardwood"},
      {"Insulation / Thermal Barriers - Rigid insulation", 0.08, "eps-037"},
      {"Insulation - Mineral Wool", 0.1, "rock-wool"},
      {"Metal - Steel", 0.005, "steel"},
      {"Metal - Aluminum", 0.002, "aluminium"},
      {"Membrane - Bitumen", 0.004, "bitumen-membrane"},
      {"Roofing - Asphalt Shingle", 0.004, "bitumen-membrane"},
      {"Felt", 0.004, "bitumen-membrane"},
      {"Roofing Felt", 0.004, "bitumen-membrane"},
      {"Roofing - Clay Tile", 0.02, "clay-roof-tile"},
      {"Glass - Clear", 0.006, "float-glass"},
      {"Gravel", 0.05, "gravel"},
      {"Parquet", 0.015, "hardwood"},
      {"Plasterboard - Fire Rated", 0.0125, "gypsum-board"},
      // German.
      {"Beton C25/30", 0.2, "concrete-normal"},
      {"Stahlbeton C30/37", 0.25, "concrete-reinforced"},
      {"Kalksandstein", 0.175, "sand-lime-1800"},
      {"Mineralwolle", 0.16, "rock-wool"},
      {"Gipskarton", 0.0125, "gypsum-board"},
      {"Zementestrich", 0.06, "cement-screed"},
      {"Biberschwanzziegel", 0.02, "clay-roof-tile"},
      // PP2 is the density class 0.35-0.40 t/m³: the 400 kg/m³ row.
      {"Porenbeton PP2", 0.365, "aerated-concrete-400"},
      // French.
      {"Plâtre", 0.015, "gypsum-plaster"},
      {"Laine de verre", 0.1, "glass-wool"},
      {"Tuiles", 0.02, "clay-roof-tile"},
      {"Parpaing creux", 0.2, "concrete-block"},
      {"Béton armé - Coulé en place", 0.2, "concrete-reinforced"},
      {"Polystyrène expansé", 0.12, "eps-037"},
      // Italian.
      {"Mattone forato", 0.12, "brick-hollow"},
      {"Intonaco", 0.015, "lime-cement-render"},
      {"Calcestruzzo armato", 0.25, "concrete-reinforced"},
      {"Lana di roccia", 0.1, "rock-wool"},
      {"Cartongesso", 0.0125, "gypsum-board"},
      {"Legno lamellare", 0.2, "glulam"},
      // Spanish.
      {"Ladrillo perforado", 0.115, "brick-hollow"},
      {"Hormigón armado", 0.25, "concrete-reinforced"},
      {"Bloque de hormigón", 0.2, "concrete-block"},
      {"Bloque de termoarcilla", 0.24, "brick-hollow"},
      {"Mortero de cemento", 0.015, "cement-render"},
      {"Poliestireno extruido", 0.06, "xps"},
      {"Teja cerámica", 0.02, "clay-roof-tile"},
      // A later part that names no material leaves the material to the earlier one; air only where no
      // material is named.
      {"Concrete - Air entrained", 0.2, "concrete-normal"},
      {"Misc. Air Layers - Air Space", 0.025, "air-vertical-unventilated-20"},
  };
  expectProposals(cases);
}

TEST_F(IfcImportOnLibrary, RemembersTheUsersChoicesForTheNextImport) {
  QTemporaryDir home;
  const QString file = home.filePath("ifc-materials.ini");
  SampleModel m;
  m.wall(0, true, 10);
  TIfcImportPlan first = PlanIfcImport(m.model, &registry, file);
  const TMaterial* rockWool = IfcMaterialKindOf("rock wool", 0.05, registry);
  ASSERT_NE(rockWool, nullptr);
  for (TIfcMaterialChoice& c : first.materials)
    if (c.name == "Rigid insulation") {
      c.libraryId = rockWool->id();
      c.origin = TIfcMatchOrigin::User;
    }
  ASSERT_TRUE(RememberIfcMaterialChoices(first, file));

  // Another model, the same material written otherwise: the choice comes first.
  TIfcModel other;
  other.materials = {{1, "RIGID insulation", QString()}, {2, "Brick, Common", QString()}};
  other.layerSets = {{3, "Set", {{0, 0.05, false, {}}, {1, 0.1, false, {}}}}};
  TIfcElement wall;
  wall.layerSet = 0;
  other.elements = {wall};
  const TIfcImportPlan next = PlanIfcImport(other, &registry, file);
  ASSERT_EQ(next.materials.size(), 2u);
  EXPECT_EQ(next.materials[0].libraryId, rockWool->id());
  EXPECT_EQ(next.materials[0].origin, TIfcMatchOrigin::Remembered);
  EXPECT_EQ(next.materials[1].origin, TIfcMatchOrigin::Kind);
}

// What an earlier import left in the project library (a material of the model's name, as its placeholders
// are) is proposed neither by its name nor through a remembered choice naming it.
TEST_F(IfcImportOnLibrary, EarlierImportsPlaceholdersAreNeverProposed) {
  addProjectRecord("5EAF0C1D-0000-4000-8000-000000000001", "5EAF0C1D-0000-4000-8000-000000000002");
  if (HasFatalFailure()) return;
  const TMaterial* left = nullptr;
  for (int i = 0; i < registry.mctCount(); ++i)
    if (registry.GetMct(i)->ParentMaterial() &&
        registry.GetMct(i)->ParentMaterial()->id.toUpper() == "5EAF0C1D-0000-4000-8000-000000000001")
      left = registry.GetMct(i);
  ASSERT_NE(left, nullptr);

  QTemporaryDir home;
  const QString choices = home.filePath("ifc-materials.ini");
  {
    QSettings s(choices, QSettings::IniFormat);
    s.setValue("materials/site_grass", QStringList{"Site - Grass", left->id()});
  }
  const TIfcModel model = grassLayerModel();
  for (const QString& file : {QString(), choices}) {
    SCOPED_TRACE(file.toStdString());
    const TIfcImportPlan plan = PlanIfcImport(model, &registry, file);
    ASSERT_EQ(plan.materials.size(), 1u);
    EXPECT_TRUE(plan.materials[0].libraryId.isEmpty()) << plan.materials[0].libraryId.toStdString();
    EXPECT_EQ(plan.materials[0].origin, TIfcMatchOrigin::None);
  }
}

// The same, for a record the project library holds under an identifier in lower case: identifiers are
// the same whatever their case.
TEST_F(IfcImportOnLibrary, EarlierImportsRecordsAreNeverProposedWhateverTheCaseOfTheirIdentifier) {
  addProjectRecord("5eaf0c1d-0000-4000-8000-0000000000a1", "5eaf0c1d-0000-4000-8000-0000000000a2");
  if (HasFatalFailure()) return;
  const TIfcModel model = grassLayerModel();
  const TIfcImportPlan plan = PlanIfcImport(model, &registry);
  ASSERT_EQ(plan.materials.size(), 1u);
  EXPECT_TRUE(plan.materials[0].libraryId.isEmpty()) << plan.materials[0].libraryId.toStdString();
  EXPECT_EQ(plan.materials[0].origin, TIfcMatchOrigin::None);
}

// A library record given the model's material name in place (as the material editor does, marking its
// library modified) is proposed by that name at the next import: what the imports keep of the library's
// names is read again.
TEST_F(IfcImportOnLibrary, RecordRenamedInPlaceIsProposedByItsNewName) {
  const TIfcModel model = grassLayerModel();
  const TIfcImportPlan before = PlanIfcImport(model, &registry);
  ASSERT_EQ(before.materials.size(), 1u);
  ASSERT_TRUE(before.materials[0].libraryId.isEmpty());

  int listId = -1;
  auto* record = dynamic_cast<TSimpleMaterialDB*>(registry.FindMaterialDB(libraryRecord("softwood"), listId));
  ASSERT_NE(record, nullptr);
  record->addName("fr", QString(), "Site - Grass");
  registry.MaterialsDBFromIndex(listId)->SetModified(true);

  const TIfcImportPlan after = PlanIfcImport(model, &registry);
  ASSERT_EQ(after.materials.size(), 1u);
  EXPECT_EQ(recordOf(after.materials[0].libraryId).toStdString(), libraryRecord("softwood").toStdString());
}

TEST_F(IfcImportOnLibrary, LayerSetGivesTheConstructionTypedByHand) {
  SampleModel m;
  m.wall(0, true, 10);
  const TIfcImportPlan plan = PlanIfcImport(m.model, &registry);
  ASSERT_EQ(plan.constructions.size(), 1u);
  const QString text = IfcConstructionString(m.model, plan, plan.constructions[0], &registry, {});
  TMatSections imported;
  ASSERT_TRUE(StrToMatSections(&registry, text, imported)) << text.toStdString();
  ASSERT_EQ(imported.size(), 1u);
  ASSERT_EQ(imported[0].layers.size(), 6u);
  const double thicknesses[] = {0.092, 0.025, 0.050, 0.193, 0.041, 0.016};
  const QString records[] = {
      kBrickSolid, kAirVertical20, kEps, kConcreteBlock, "E0699DA8-36A5-510F-99FE-03EA4F489BF0",
      kGypsumBoard};
  TMatSection byHand;
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const TMatLayer& l = imported[0].layers[i];
    EXPECT_NEAR(double(l.FileThickness), thicknesses[i], 1e-12);
    EXPECT_EQ(l.material->ParentMaterial()->id.toUpper(), records[i]);
    // The same materials of the library with the same thicknesses, typed by hand.
    TMatLayer typed;
    typed.material = registry.FindMaterial(l.material->id());
    typed.Thickness =
        typed.material->FixedThickness() > 0 ? typed.material->FixedThickness() : thicknesses[i];
    typed.FileThickness = thicknesses[i];
    byHand.layers.push_back(typed);
  }
  TConstruction importedCons(&registry, imported), typedCons(&registry, {byHand});
  const long double uImported =
      importedCons.CalcUValue(uag_ext, evtp_wall, false, ormanorm_ISO, false, 0, 0).U;
  const long double uTyped = typedCons.CalcUValue(uag_ext, evtp_wall, false, ormanorm_ISO, false, 0, 0).U;
  EXPECT_GT(uImported, 0);
  EXPECT_DOUBLE_EQ(double(uImported), double(uTyped));
}

TEST_F(IfcImportOnLibrary, ProjectOfThePlan) {
  SampleModel m;
  const int w1 = m.wall(0, true, 10);
  m.wall(0, true, 5);
  m.wall(1, false, 9);
  m.slab(TIfcSlabType::BaseSlab, 0, 50);
  m.slab(TIfcSlabType::Floor, 1, 45);
  m.opening(TIfcElementKind::Window, w1, {6});
  m.opening(TIfcElementKind::Door, w1, {});
  TIfcImportPlan plan = PlanIfcImport(m.model, &registry);
  ASSERT_TRUE(IfcPlanMissing(plan).isEmpty()) << IfcPlanMissing(plan).join('\n').toStdString();
  QStringList remarks;
  const std::unique_ptr<TOrmaProject> p = CreateIfcProject(m.model, plan, &registry, remarks);

  EXPECT_EQ(p->CommentTitle0, "Sample project – House");
  ASSERT_EQ(p->ItemsCount(), 4);  // exterior walls, partitions, ground slab, interior floor
  ASSERT_EQ(p->WindowsCount(), 2);
  QMap<QString, TOrmaItem*> items;
  for (int i = 0; i < p->ItemsCount(); ++i) items[p->Items(i)->name()] = p->Items(i);
  TOrmaItem* exterior = items.value("Exterior - Brick on Block");
  ASSERT_NE(exterior, nullptr);
  EXPECT_DOUBLE_EQ(double(exterior->area()), 15);
  EXPECT_EQ(exterior->OwnerEnvType(), evtp_wall);
  ASSERT_NE(exterior->SelectedGroup(), nullptr);
  EXPECT_EQ(exterior->SelectedGroup()->ownCalcoptions().OwnerEnvAgainst, uag_ext);
  EXPECT_TRUE(items.value("Interior - Partition")->IsInternal());
  int ground = 0, floors = 0;
  for (TOrmaItem* item : items)
    if (item->OwnerEnvType() == evtp_floor) {
      ++floors;
      if (item->SelectedGroup() && item->SelectedGroup()->ownCalcoptions().OwnerEnvAgainst == uag_Earth)
        ++ground;
    }
  EXPECT_EQ(floors, 2);
  EXPECT_EQ(ground, 1);
  EXPECT_EQ(p->GroupsCount(), 2);  // outside air, ground
  const TOrmaWindow* window = p->Windows(0);
  EXPECT_EQ(window->FNbObjects, 1);
  EXPECT_DOUBLE_EQ(double(window->FArea), 1.8);
  EXPECT_EQ(window->FWinFrame, FrmWood3);
  EXPECT_FALSE(window->FWinFrameCheck);
  EXPECT_EQ(p->Windows(1)->FWinFrame, FrmWoodMetal);  // the door names no frame: the default window
  EXPECT_DOUBLE_EQ(p->catFloorArea(plan.energyReferenceCategory), 65.5);
  // The partition's core material is in no library: its layer is kept with a placeholder, and said.
  ASSERT_EQ(remarks.filter("Unobtainium").size(), 1);
  EXPECT_TRUE(p->CommentContain1.contains("Unobtainium"));
  EXPECT_FALSE(p->Modified());
}

// ---------------------------------------------------------------------------------------------------------
// The real exports of four authoring tools

namespace {

struct RealFile {
  const char* file;
  int walls, slabs, roofs, coverings, curtainWalls, windows, doors;
};
// Counted by type in each file (see tests/ifc).
const RealFile kRealFiles[] = {
    {"duplex.ifc", 57, 21, 1, 13, 0, 24, 14},
    {"example.ifc", 17, 9, 0, 0, 0, 0, 0},
    {"tested_sample_project.ifc", 3, 2, 0, 0, 1, 9, 1},
    {"IfcOpenHouse_IFC4.ifc", 4, 2, 1, 0, 0, 5, 1},
};

TIfcModel readReal(const char* name) {
  TIfcModel model;
  QString error;
  EXPECT_TRUE(ReadIfcModel(testsupport::fixturesDir() + "/ifc/" + name, model, error)) << error.toStdString();
  return model;
}

}  // namespace

// Every element of the model is in one group (aggregates through their parts); every group that has a
// construction, and every window and door group, becomes one project element; elements of one layer set
// share one construction record.
TEST_F(IfcImportOnLibrary, RealModelsGiveOneElementPerGroupAndShareConstructions) {
  for (const RealFile& f : kRealFiles) {
    SCOPED_TRACE(f.file);
    const TIfcModel model = readReal(f.file);
    TIfcImportPlan plan = PlanIfcImport(model, &registry);
    std::map<TIfcElementKind, int> grouped;
    for (const TIfcElementGroup& g : plan.groups)
      for (int e : g.elements) ++grouped[model.elements[size_t(e)].kind];
    // An aggregate is imported through its parts: it counts as itself.
    for (const TIfcElement& e : model.elements)
      if (!e.parts.empty()) ++grouped[e.kind];
    EXPECT_EQ(grouped[TIfcElementKind::Wall], f.walls);
    EXPECT_EQ(grouped[TIfcElementKind::Slab], f.slabs);
    EXPECT_EQ(grouped[TIfcElementKind::Roof], f.roofs);
    EXPECT_EQ(grouped[TIfcElementKind::Covering], f.coverings);
    EXPECT_EQ(grouped[TIfcElementKind::CurtainWall], f.curtainWalls);
    int windows = 0, doors = 0;
    for (const TIfcElementGroup& g : plan.groups) {
      if (g.kind == TIfcElementGroup::Kind::Window) windows += g.count();
      if (g.kind == TIfcElementGroup::Kind::Door) doors += g.count();
    }
    EXPECT_EQ(windows, f.windows);
    EXPECT_EQ(doors, f.doors);
    // The situations the model leaves open, and the energy reference area where it has no measured
    // spaces, are set by the user; then the project is made.
    for (TIfcElementGroup& g : plan.groups)
      if (g.situation == TIfcSituation::Unknown) g.situation = TIfcSituation::Exterior;
    if (plan.energyReferenceArea <= 0) plan.energyReferenceArea = 100;
    ASSERT_TRUE(IfcPlanMissing(plan).isEmpty());
    QStringList remarks;
    const std::unique_ptr<TOrmaProject> p = CreateIfcProject(model, plan, &registry, remarks);
    int made = 0, pieces = 0;
    for (const TIfcElementGroup& g : plan.groups)
      if (!g.needsConstruction()) ++made;
    // And one interior element per member group the LCA counts.
    for (const TIfcMemberGroup& g : plan.memberGroups)
      if (IfcMemberGroupLeftOut(plan, g, &registry).isEmpty() && g.volume > 0) ++made;
    EXPECT_EQ(p->ItemsCount() + p->WindowsCount(), made);
    for (int i = 0; i < p->WindowsCount(); ++i) pieces += p->Windows(i)->FNbObjects;
    EXPECT_EQ(pieces, f.windows + f.doors);
    // Groups of one layer set name one construction record.
    QMap<int, QString> recordOfSet;
    for (size_t g = 0, item = 0; g < plan.groups.size(); ++g) {
      if (plan.groups[g].isOpening() || plan.groups[g].needsConstruction()) continue;
      const TOrmaItem* it = p->Items(int(item++));
      ASSERT_NE(it, nullptr);
      const int c = plan.groups[g].construction;
      if (recordOfSet.contains(c)) {
        EXPECT_EQ(recordOfSet.value(c), it->ConsOrVariationId()) << it->name().toStdString();
      } else {
        for (const QString& other : recordOfSet) EXPECT_NE(other, it->ConsOrVariationId());
        recordOfSet.insert(c, it->ConsOrVariationId());
      }
    }
    // Groups left without construction are named in the remarks.
    for (const TIfcElementGroup& g : plan.groups)
      if (g.needsConstruction()) {
        EXPECT_TRUE(remarks.contains("Élément laissé de côté, sans construction : " + g.name))
            << g.name.toStdString();
      }
  }
}

// The duplex's spaces have no base quantity the reader takes (NetFloorArea): their floor areas are measured
// on their extruded bodies, by hand here:
// - A101 "Foyer" (#514): the outline #505 extruded upwards; its 16 corners give by the shoelace formula
//   15.591342 m².
// - A105 "Stair" and B105 "Room" (#3456, #3586): drawn in section, a vertical outline 3.750 m wide (x from
//   -1.995222 to 1.754778, resp. y from -1.810250 to 1.939750) extruded 1.0144 m sideways: they cover
//   3.750 × 1.0144 = 3.804 m².
// (The authoring tool also wrote a 'GSA BIM Area' for each room, measured to another boundary: 17.94 m² for
// the foyer; it is not the figure taken.)
TEST_F(IfcImportOnLibrary, DuplexSpacesFloorAreasFromTheirBodies) {
  const struct {
    const char* name;
    double area;
  } rooms[] = {{"A101", 15.591342}, {"A105", 3.750 * 1.0144}, {"B105", 3.750 * 1.0144}};
  const TIfcModel model = readReal("duplex.ifc");
  ASSERT_EQ(model.spaces.size(), 21u);
  for (const auto& room : rooms) {
    SCOPED_TRACE(room.name);
    const auto it = std::find_if(model.spaces.begin(), model.spaces.end(),
                                 [&](const TIfcSpace& sp) { return sp.name == room.name; });
    ASSERT_NE(it, model.spaces.end());
    EXPECT_EQ(it->netFloorArea.source, TIfcSource::Geometry);
    EXPECT_NEAR(it->netFloorArea.value, room.area, 1e-4);
  }
  for (const TIfcSpace& sp : model.spaces) EXPECT_GT(sp.netFloorArea.value, 0) << sp.name.toStdString();
}

// The duplex's exterior wall: its six layers in order from the room (plasterboard) to the outside (brick)
// with their thicknesses, each with the library material of its kind.
TEST_F(IfcImportOnLibrary, DuplexExteriorWallIsItsSixLayers) {
  const TIfcModel model = readReal("duplex.ifc");
  const TIfcImportPlan plan = PlanIfcImport(model, &registry);
  const double thicknesses[] = {0.016, 0.041, 0.193, 0.050, 0.025, 0.092};
  const QString records[] = {kGypsumBoard,   "E0699DA8-36A5-510F-99FE-03EA4F489BF0",
                             kConcreteBlock, kEps,
                             kAirVertical20, kBrickSolid};
  int found = 0;
  for (const TIfcConstructionPlan& c : plan.constructions) {
    if (c.layerSet < 0 || model.layerSets[size_t(c.layerSet)].layers.size() != 6) continue;
    TMatSections sections;
    ASSERT_TRUE(StrToMatSections(&registry, IfcConstructionString(model, plan, c, &registry, {}), sections));
    ASSERT_EQ(sections.size(), 1u);
    const std::vector<TMatLayer>& layers = sections[0].layers;
    if (layers.size() != 6 || std::fabs(double(layers[5].FileThickness) - 0.092) > 1e-9) continue;
    ++found;
    SCOPED_TRACE(c.name.toStdString());
    for (size_t i = 0; i < 6; ++i) {
      EXPECT_NEAR(double(layers[i].FileThickness), thicknesses[i], 1e-9) << i;
      EXPECT_EQ(layers[i].material->ParentMaterial()->id.toUpper().toStdString(), records[i].toStdString())
          << i;
    }
  }
  EXPECT_GE(found, 1);
}

// ---------------------------------------------------------------------------------------------------------
// The model's own U-values

// The test wall's type states 0.205 W/(m² K) (Pset_WallCommon.ThermalTransmittance); its layers (reinforced
// concrete 20 cm, rock wool 16 cm) give by hand 1 / (0.13 + 0.20 / 2.3 + 0.16 / 0.0405 + 0.04) = 0.2377: the
// stated value is 13.7 % lower, more than 10 %: the plan marks it and the remarks say it.
TEST_F(IfcImportOnLibrary, StatedUValueBesideTheComputedOne) {
  const TIfcModel model = readReal("two-layer-wall.ifc");
  ASSERT_EQ(model.elements.size(), 1u);
  ASSERT_TRUE(model.elements[0].thermalTransmittance);
  EXPECT_DOUBLE_EQ(*model.elements[0].thermalTransmittance, 0.205);
  TIfcImportPlan plan = PlanIfcImport(model, &registry);
  ASSERT_EQ(plan.groups.size(), 1u);
  TIfcElementGroup& wall = plan.groups[0];
  EXPECT_DOUBLE_EQ(wall.statedUMin, 0.205);
  EXPECT_DOUBLE_EQ(wall.statedUMax, 0.205);
  EXPECT_EQ(IfcStatedUText(wall), "0.205");
  const std::optional<double> u = IfcGroupUValue(model, plan, wall, &registry);
  ASSERT_TRUE(u);
  EXPECT_NEAR(*u, 1.0 / (0.13 + 0.20 / 2.3 + 0.16 / 0.0405 + 0.04), 5e-4);
  EXPECT_TRUE(IfcStatedUDiffers(wall, *u));
  wall.situation = TIfcSituation::Exterior;
  plan.energyReferenceArea = 10;
  QStringList remarks;
  CreateIfcProject(model, plan, &registry, remarks);
  const QStringList said = remarks.filter(wall.name);
  ASSERT_EQ(said.filter("0.205").size(), 1) << remarks.join('\n').toStdString();
  EXPECT_TRUE(said.filter("0.205")[0].contains("0.238"));

  // Where the difference begins: more than 10 % of the computed value, either way; a group whose elements
  // state several values is marked when one of them is off.
  struct Case {
    double min, max, computed;
    bool differs;
  };
  const Case cases[] = {
      {0.22, 0.22, 0.20, false},   {0.179, 0.179, 0.20, true}, {0.221, 0.221, 0.20, true},
      {0.181, 0.219, 0.20, false}, {0.19, 0.25, 0.20, true},   {0, 0, 0.20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << "–" << c.max << " against " << c.computed);
    TIfcElementGroup g;
    g.statedUMin = c.min;
    g.statedUMax = c.max;
    EXPECT_EQ(IfcStatedUDiffers(g, c.computed), c.differs);
  }
}

// A layer of a material without library match counts in the U-value with its placeholder (λ 1 W/(m K)), as
// the project computes it: 1 / (0.13 + 0.20 / 2.3 + 0.16 / 1 + 0.04) for the test wall whose wool is renamed.
TEST_F(IfcImportOnLibrary, UValueOfAPlaceholderLayer) {
  const TIfcModel model = readReal("wall-unknown-material.ifc");
  const TIfcImportPlan plan = PlanIfcImport(model, &registry);
  ASSERT_EQ(plan.groups.size(), 1u);
  int unmatched = 0;
  for (const TIfcMaterialChoice& c : plan.materials) unmatched += c.libraryId.isEmpty() ? 1 : 0;
  ASSERT_EQ(unmatched, 1);
  const std::optional<double> u = IfcGroupUValue(model, plan, plan.groups[0], &registry);
  ASSERT_TRUE(u);
  EXPECT_NEAR(*u, 1.0 / (0.13 + 0.20 / 2.3 + 0.16 / 1.0 + 0.04), 5e-4);
}

// The review marks a U-value computed with placeholder values: the materials whose placeholders count in a
// group's U are those of its construction's layers without library material. The test wall's renamed wool
// counts until a library material is given to it; the duplex's only materials without match are in its
// green roof, whose groups alone name them; a window names none.
TEST_F(IfcImportOnLibrary, MaterialsWhosePlaceholdersCountInAGroupsU) {
  const TIfcModel wall = readReal("wall-unknown-material.ifc");
  TIfcImportPlan plan = PlanIfcImport(wall, &registry);
  ASSERT_EQ(plan.groups.size(), 1u);
  EXPECT_EQ(IfcGroupPlaceholderMaterials(wall, plan, plan.groups[0]), QStringList{"Unobtainium"});
  // The wool given the library material of the wall's other layer.
  QString libraryMaterial;
  for (const TIfcMaterialChoice& c : plan.materials)
    if (!c.libraryId.isEmpty()) libraryMaterial = c.libraryId;
  ASSERT_FALSE(libraryMaterial.isEmpty());
  for (TIfcMaterialChoice& c : plan.materials)
    if (c.libraryId.isEmpty()) c.libraryId = libraryMaterial;
  EXPECT_TRUE(IfcGroupPlaceholderMaterials(wall, plan, plan.groups[0]).isEmpty());

  const TIfcModel duplex = readReal("duplex.ifc");
  const TIfcImportPlan duplexPlan = PlanIfcImport(duplex, &registry);
  int roofs = 0, windows = 0;
  for (const TIfcElementGroup& g : duplexPlan.groups) {
    SCOPED_TRACE(g.name.toStdString());
    const QStringList names = IfcGroupPlaceholderMaterials(duplex, duplexPlan, g);
    const bool liveRoof =
        g.construction >= 0 && duplexPlan.constructions[size_t(g.construction)].name.contains("Live Roof");
    if (liveRoof) {
      ++roofs;
      EXPECT_EQ(names, (QStringList{"Site - Grass", "Roofing - Barrier"}));
    } else {
      EXPECT_TRUE(names.isEmpty()) << names.join(", ").toStdString();
    }
    windows += g.isOpening() ? 1 : 0;
  }
  EXPECT_GT(roofs, 0);
  EXPECT_GT(windows, 0);
}

// The thickness a material's layers take, beside the model's: a material of any thickness keeps the model's
// (the duplex's 193 mm of concrete block); a library product made in set thicknesses takes its nearest one
// (plasterboard 16 → 15 mm), an air layer of the tables its own (the 92 mm stud cavity → the 50 mm layer),
// and the review says why.
TEST_F(IfcImportOnLibrary, ThicknessTheLayersTakeBesideTheModels) {
  const TIfcModel model = readReal("duplex.ifc");
  const TIfcImportPlan plan = PlanIfcImport(model, &registry);
  const QStringList texts = IfcMaterialThicknessTexts(plan, &registry);
  ASSERT_EQ(texts.size(), qsizetype(plan.materials.size()));
  std::map<QString, QString> byName;
  for (size_t m = 0; m < plan.materials.size(); ++m) byName[plan.materials[m].name] = texts[qsizetype(m)];
  EXPECT_EQ(byName["Masonry - Concrete Block"], "193");
  EXPECT_TRUE(byName["Plasterboard"].startsWith("16 → 15 (")) << byName["Plasterboard"].toStdString();
  EXPECT_TRUE(byName["Metal - Stud Layer"].startsWith("92 → 50 ("))
      << byName["Metal - Stud Layer"].toStdString();
  EXPECT_TRUE(byName["Plasterboard"].contains("produit")) << byName["Plasterboard"].toStdString();
  EXPECT_TRUE(byName["Metal - Stud Layer"].contains("lame d'air"))
      << byName["Metal - Stud Layer"].toStdString();
}

// One U-value everywhere: the U-value the review, the remarks and the tool show is the one the project's
// element computes, with the surface resistances of its situation (EN ISO 6946, horizontal heat flow):
// Rsi 0.13 m² K/W inside; outside Rse 0.04 against the exterior air, none against the ground, and 0.13
// again against another space (an interior partition has inside surfaces on both sides). A 0.20 m layer of
// unreinforced concrete, λ 2.0 W/(m K) in the library, has R 0.10 m² K/W.
TEST_F(IfcImportOnLibrary, UValueWithTheSurfaceResistancesOfItsSituation) {
  const TIfcModel model = oneLayerWall("Concrete", 0.20);
  TIfcImportPlan plan = PlanIfcImport(model, &registry);
  ASSERT_EQ(plan.groups.size(), 1u);
  TIfcElementGroup& wall = plan.groups[0];
  constexpr double R = 0.20 / 2.0;
  struct Case {
    TIfcSituation situation;
    double u;
  };
  const Case cases[] = {
      {TIfcSituation::Exterior, 1 / (0.13 + R + 0.04)},                                           // 3.704
      {TIfcSituation::Interior, 1 / (0.13 + R + 0.13)},                                           // 2.778
      {TIfcSituation::Unheated, 1 / (0.13 + R + 0.13)}, {TIfcSituation::Ground, 1 / (0.13 + R)},  // 4.348
      {TIfcSituation::Unknown, 1 / (0.13 + R + 0.04)},  // the exterior until the user chooses
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(IfcSituationText(c.situation).toStdString());
    wall.situation = c.situation;
    const std::optional<double> u = IfcGroupUValue(model, plan, wall, &registry);
    ASSERT_TRUE(u);
    EXPECT_NEAR(*u, c.u, 5e-4);
  }
  // The model's stated U-value is compared with that of the element's own situation: 2.6 is within 10 %
  // of the partition's 2.778 and 30 % off the exterior wall's 3.704.
  wall.statedUMin = wall.statedUMax = 2.6;
  wall.situation = TIfcSituation::Interior;
  EXPECT_FALSE(IfcStatedUDiffers(wall, *IfcGroupUValue(model, plan, wall, &registry)));
  wall.situation = TIfcSituation::Exterior;
  EXPECT_TRUE(IfcStatedUDiffers(wall, *IfcGroupUValue(model, plan, wall, &registry)));
}

// A window or door through the glazing catalogue, as the project makes it: the default window's frame
// (Uf 1.9 W/(m² K), frame ratio 0.25), the default glazing (Ug 1.1) and 2.5 m of glass edge per m² at
// psi 0.07 W/(m K) (EN ISO 10077-1): Uw = 0.75·1.1 + 0.25·1.9 + 2.5·0.07 = 1.475, whatever its size.
namespace {

// The program's glazing catalogue as the project services give it, for as long as it lives.
struct TGlazingServices : TProjectServices {
  TGlazingList list{testsupport::programDir() + QStringLiteral("/GLZ"), QString(), nullptr};
  TProjectServices* previous = nullptr;
  TGlazingServices() {
    list.loadFromGL4(list.MainFolder() + QStringLiteral("glazings.GL4"), nullptr);
    previous = SetProjectServices(this);
  }
  ~TGlazingServices() override { SetProjectServices(previous); }
  TGlazingList* GlazingList() override { return &list; }
};
}  // namespace

TEST_F(IfcImportOnLibrary, WindowUValueThroughTheGlazingCatalogue) {
  TGlazingServices glazings;
  TIfcImportPlan plan;
  TIfcElementGroup window;
  window.kind = TIfcElementGroup::Kind::Window;
  window.situation = TIfcSituation::Exterior;
  window.elements = {0, 1};
  for (const auto& [width, height] : {std::pair{1.2, 1.5}, std::pair{0.8, 2.1}}) {
    window.width = width;
    window.height = height;
    window.area = width * height;
    const std::optional<double> u = IfcGroupUValue(TIfcModel(), plan, window, &registry);
    ASSERT_TRUE(u);
    EXPECT_NEAR(*u, 0.75 * 1.1 + 0.25 * 1.9 + 2.5 * 0.07, 5e-4);
  }
}

// Doors of 1.20 x 1.50 m in an exterior wall: one named a solid door, one whose materials are wood alone,
// one with a glass among its materials. The two without glazing are opaque panels: all frame, so the U-value
// of their frame type from the program's frame catalogue (wood-metal, the default, and wood: 1.9 W/(m² K)
// each) and no glazed area; the glazed one is the program's window as before: by hand 0.75 x 1.1 (the
// default glazing) + 0.25 x 1.9 (the default frame) + 2.5 m of glass edge per m² x 0.07 W/(m K) = 1.475.
TEST_F(IfcImportOnLibrary, DoorWithoutGlazingIsAnOpaquePanel) {
  TGlazingServices glazings;
  SampleModel m;
  m.model.materials.push_back({int(m.model.materials.size()) + 1, "Glass", QString()});
  const int glass = int(m.model.materials.size()) - 1, wood = 6;  // "Holz"
  const int wall = m.wall(0, true, 10);
  const int solid = m.opening(TIfcElementKind::Door, wall, {});
  m.model.elements[size_t(solid)].name = QString::fromUtf8("Entrance door – solid");
  const int wooden = m.opening(TIfcElementKind::Door, wall, {wood});
  const int glazed = m.opening(TIfcElementKind::Door, wall, {wood, glass});
  const int unknown = m.opening(TIfcElementKind::Door, wall, {});
  m.model.elements[size_t(unknown)].typeName = "Door";
  TIfcImportPlan plan = PlanIfcImport(m.model, &registry);
  const struct {
    int door;
    bool opaque;
    double u;
  } cases[] = {
      {solid, true, 1.9},
      {wooden, true, 1.9},
      {glazed, false, 0.75 * 1.1 + 0.25 * 1.9 + 2.5 * 0.07},
      {unknown, false, 0.75 * 1.1 + 0.25 * 1.9 + 2.5 * 0.07},  // a door that tells nothing stays glazed
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.door);
    const TIfcElementGroup* g = groupOf(plan, k.door);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->count(), 1);
    EXPECT_EQ(g->opaque, k.opaque);
    const std::optional<double> u = IfcGroupUValue(m.model, plan, *g, &registry);
    ASSERT_TRUE(u);
    EXPECT_NEAR(*u, k.u, 5e-4);
  }
  // The project's door of the solid one: all frame, no glass edge.
  for (TIfcElementGroup& g : plan.groups)
    if (g.situation == TIfcSituation::Unknown) g.situation = TIfcSituation::Exterior;
  QStringList remarks;
  const std::unique_ptr<TOrmaProject> p = CreateIfcProject(m.model, plan, &registry, remarks);
  ASSERT_EQ(p->WindowsCount(), 4);
  TOrmaWindow* door = nullptr;
  for (int i = 0; i < p->WindowsCount(); ++i)
    if (p->Windows(i)->FName == groupOf(plan, solid)->name) door = p->Windows(i);
  ASSERT_NE(door, nullptr);
  const TWindowCalc c = door->Calc();
  EXPECT_DOUBLE_EQ(double(c.ratFrm), 1);
  EXPECT_DOUBLE_EQ(double(c.interLen), 0);
  EXPECT_NEAR(double(c.uGlob), 1.9, 1e-12);
}

// Where the model states the U-value of a construction, the library record of the material's kind whose λ
// brings the computed U-value nearest it is proposed: a 0.30 m lightweight concrete wall stated at 0.95
// W/(m² K) is of the 1000 kg/m³ row (λ 0.35: U 1 / (0.17 + 0.30 / 0.35) = 0.974), one stated at 1.6 of the
// 1600 kg/m³ row (λ 0.68: U 1.637); without a stated value the denser row stays (the safe side).
TEST_F(IfcImportOnLibrary, StatedUValueChoosesTheRowOfTheKindThatFitsIt) {
  struct Case {
    std::optional<double> stated;
    const char* key;
    double u;
  };
  const Case cases[] = {
      {0.95, "concrete-light-1000", 1 / (0.17 + 0.30 / 0.35)},
      {1.6, "concrete-light-1600", 1 / (0.17 + 0.30 / 0.68)},
      {std::nullopt, "concrete-light-1600", 1 / (0.17 + 0.30 / 0.68)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    TIfcModel model = oneLayerWall("Leichtbeton", 0.30);
    model.elements[0].thermalTransmittance = c.stated;
    const TIfcImportPlan plan = PlanIfcImport(model, &registry);
    ASSERT_EQ(plan.materials.size(), 1u);
    EXPECT_EQ(recordOf(plan.materials[0].libraryId), libraryRecord(c.key));
    const std::optional<double> u = IfcGroupUValue(model, plan, plan.groups[0], &registry);
    ASSERT_TRUE(u);
    EXPECT_NEAR(*u, c.u, 5e-4);
  }
}

// ---------------------------------------------------------------------------------------------------------
// Layers out of the LCA

// The duplex's green roof: "Site - Grass" and "Roofing - Barrier" have no library match; every other layered
// material has one with LCA data. Both are named with the constructions that use them. Topsoil, a library
// material without LCA data, chosen for the grass leaves that layer out as well and is said so; a library
// material with LCA data chosen for the barrier takes it off the list.
TEST_F(IfcImportOnLibrary, LayersOutOfTheLCABeforeTheProjectIsMade) {
  const TIfcModel model = readReal("duplex.ifc");
  TIfcImportPlan plan = PlanIfcImport(model, &registry);
  const auto line = [](const QStringList& lines, const char* name) {
    const QStringList of = lines.filter(QString::fromUtf8(name) + " (");
    return of.size() == 1 ? of[0] : QString();
  };
  QStringList out = IfcLayersOutOfLCA(plan, &registry, datKBOB2022v7);
  ASSERT_EQ(out.size(), 2) << out.join('\n').toStdString();
  for (const char* name : {"Site - Grass", "Roofing - Barrier"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(line(out, name).contains("sans équivalent dans la bibliothèque"));
    EXPECT_TRUE(line(out, name).contains("Live Roof over Wood Joist Flat Roof"));
  }
  const TMaterial* topsoil = nullptr;  // the library's topsoil record (key soil-vegetal)
  for (int i = 0; i < registry.mctCount(); ++i)
    if (recordOf(registry.GetMct(i)->id()) == "7AF35607-DDC0-5B3C-A1BC-567F69104267")
      topsoil = registry.GetMct(i);
  ASSERT_NE(topsoil, nullptr);
  ASSERT_FALSE(topsoil->IsLCAOk(datKBOB2022v7));
  const TMaterial* epdm = IfcMaterialKindOf("EPDM", 0.006, registry);
  ASSERT_NE(epdm, nullptr);
  ASSERT_TRUE(epdm->IsLCAOk(datKBOB2022v7));
  for (TIfcMaterialChoice& c : plan.materials) {
    if (c.name == "Site - Grass") c.libraryId = topsoil->id();
    if (c.name == "Roofing - Barrier") c.libraryId = epdm->id();
    if (c.name == "Site - Grass" || c.name == "Roofing - Barrier") c.origin = TIfcMatchOrigin::User;
  }
  out = IfcLayersOutOfLCA(plan, &registry, datKBOB2022v7);
  ASSERT_EQ(out.size(), 1) << out.join('\n').toStdString();
  EXPECT_TRUE(line(out, "Site - Grass").contains("sans données d'écobilan : " + topsoil->DisplayName()))
      << out[0].toStdString();
}

}  // namespace project_test_ifc_import

namespace project_test_ifc_import {

// The plan looks at the reading's cancel flag: set, it answers an empty plan; cleared, the plan is the one
// made without it.
TEST(IfcImportPlan, StopsWhenTheReadingIsCancelled) {
  SampleModel m;
  m.wall(0, true, 10.5);
  m.wall(1, false, 9);
  m.slab(TIfcSlabType::Floor, 0, 40);
  TIfcReadProgress progress;
  const TIfcImportPlan whole = PlanIfcImport(m.model, nullptr, QString(), &progress);
  EXPECT_EQ(whole.groups.size(), PlanIfcImport(m.model, nullptr).groups.size());
  EXPECT_FALSE(whole.groups.empty());
  progress.cancel = true;
  const TIfcImportPlan stopped = PlanIfcImport(m.model, nullptr, QString(), &progress);
  EXPECT_TRUE(stopped.groups.empty());
  EXPECT_TRUE(stopped.materials.empty());
  EXPECT_TRUE(stopped.eraStoreys.empty());
}

// The plan made on a copy of the library (TMaterialList::Snapshot, as the import's worker makes it) reads
// nothing of the library itself: the library reloaded, or emptied, while the plan runs (after its first
// stage, before the library's materials are proposed) leaves the plan as it is made without that.
TEST_F(IfcImportOnLibrary, PlanOnACopyOfTheLibraryOutlivesItsReloadOrDeletion) {
  const TIfcModel model = readReal("duplex.ifc");
  const TIfcImportPlan expected = PlanIfcImport(model, &registry);
  ASSERT_TRUE(std::any_of(expected.materials.begin(), expected.materials.end(),
                          [](const TIfcMaterialChoice& c) { return !c.libraryId.isEmpty(); }));
  for (const bool reload : {true, false}) {
    SCOPED_TRACE(reload ? "reloaded" : "emptied");
    if (registry.mctCount() == 0) registry.LoadFromDirectories(nullptr);
    const std::unique_ptr<TMaterialList> copy = registry.Snapshot();
    TIfcReadProgress progress;
    int moves = 0;
    progress.advanced = [&](int) {
      if (++moves != 1) return;
      registry.clear();
      if (reload) registry.LoadFromDirectories(nullptr);
    };
    const TIfcImportPlan plan = PlanIfcImport(model, copy.get(), QString(), &progress);
    EXPECT_GE(moves, 2);
    ASSERT_EQ(plan.materials.size(), expected.materials.size());
    for (std::size_t i = 0; i < plan.materials.size(); ++i) {
      EXPECT_EQ(plan.materials[i].name, expected.materials[i].name);
      EXPECT_EQ(plan.materials[i].libraryId, expected.materials[i].libraryId)
          << plan.materials[i].name.toStdString();
    }
    EXPECT_EQ(plan.groups.size(), expected.groups.size());
  }
}

}  // namespace project_test_ifc_import
