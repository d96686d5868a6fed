// The bearing layers of imported constructions: the layer the model says bears (LoadBearing, the IFC4 layer
// category) or, where it says nothing or false, the structural layer by kind, marked as bearing structure
// so that the program's lifespan rules keep it for the study period; and what they give on the duplex.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>

#include "TestPaths.h"
#include "uConstruction.h"
#include "uConstructionString.h"
#include "uIfcImport.h"
#include "uIfcImportStages.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"

namespace project_test_ifc_import_bearing {

namespace {

TIfcFigure geometry(double v) {
  return {v, TIfcSource::Geometry};
}

// Three walls whose layer sets list their layers from the interior (the exterior wall's last layer faces the
// outside): an exterior wall of brick with rendered EPS that the model says is LoadBearing, an interior brick
// wall it says nothing of, and a plasterboard partition it says is not LoadBearing.
struct TThreeWalls {
  TIfcModel model;
  int exterior = -1, interior = -1, partition = -1;
  TThreeWalls() {
    model.fileName = "walls.ifc";
    for (const char* name : {"Gypsum plaster", "Brick", "EPS", "Render", "Plasterboard", "Mineral wool"})
      model.materials.push_back({int(model.materials.size()) + 1, name, QString()});
    model.layerSets = {
        {50,
         "Exterior brick",
         {{0, 0.015, false, {}}, {1, 0.175, false, {}}, {2, 0.16, false, {}}, {3, 0.02, false, {}}}},
        {51, "Interior brick", {{0, 0.015, false, {}}, {1, 0.12, false, {}}, {0, 0.015, false, {}}}},
        {52, "Partition", {{4, 0.0125, false, {}}, {5, 0.05, false, {}}, {4, 0.0125, false, {}}}},
    };
    exterior = wall(0, true, true);
    model.elements[size_t(exterior)].layerSide = TIfcLayerSide::LastOutside;
    interior = wall(1, false, std::nullopt);
    partition = wall(2, false, false);
  }
  int wall(int set, bool external, std::optional<bool> loadBearing) {
    TIfcElement e;
    e.entity = 100 + int(model.elements.size());
    e.kind = TIfcElementKind::Wall;
    e.layerSet = set;
    e.isExternal = external;
    e.loadBearing = loadBearing;
    e.area = geometry(10);
    model.elements.push_back(e);
    return int(model.elements.size()) - 1;
  }
};

const TIfcConstructionPlan* constructionNamed(const TIfcImportPlan& plan, const QString& name) {
  for (const TIfcConstructionPlan& c : plan.constructions)
    if (c.name == name) return &c;
  return nullptr;
}

int bearingCount(const TIfcConstructionPlan& c) {
  return int(std::count(c.bearing.begin(), c.bearing.end(), true));
}

class IfcBearingOnLibrary : public ::testing::Test {
 protected:
  void SetUp() override { registry.LoadFromDirectories(nullptr); }
  QTemporaryDir custom;
  TMaterialList registry{testsupport::programDir() + "/MCT", custom.path(), nullptr, nullptr};

  // The default lifespans (years) of the construction's layers, interior first, in a wall of the project
  // (an interior wall where internal), under the current calculation version.
  std::vector<int> lifespans(const TIfcModel& model, const TIfcImportPlan& plan, const QString& name,
                             bool internal) {
    const TIfcConstructionPlan* c = constructionNamed(plan, name);
    if (!c) return {};
    TMatSections sections;
    EXPECT_TRUE(StrToMatSections(&registry, IfcConstructionString(model, plan, *c, &registry, {}), sections));
    if (sections.size() != 1) return {};
    TOrmaCalcOptions opts;
    opts.OwnerEnvType = evtp_wall;
    opts.IsInternal = internal;
    TConstruction construction(&registry, sections);
    std::vector<int> out;
    for (size_t j = 0; j < sections[0].layers.size(); ++j)
      out.push_back(construction.GetLayerLifespan(0, int(j), verMECO2023, lcaLifespanModeOld, opts));
    return out;
  }
};

}  // namespace

// The lifespans of the program's rules (no project: a study period of 60 years): in an exterior wall a
// bearing layer lasts the study period, a layer inside the structure 30 years, layers outside it 40 where
// an insulation lies outside; in an interior wall a bearing layer lasts the study period, any other 30.
// Without its bearing layer the exterior wall's brick would count as a layer outside any structure (40
// years) and the interior wall's as a finish (30).
TEST_F(IfcBearingOnLibrary, BearingLayersLastTheStudyPeriodAndFinishesTheirOwnLifespan) {
  constexpr int kStudyPeriod = 60, kInsideStructure = 30, kOutsideInsulated = 40, kInteriorFinish = 30;
  TThreeWalls walls;
  const TIfcImportPlan plan = PlanIfcImport(walls.model, &registry);
  const struct {
    const char* construction;
    bool internal;
    TIfcBearingOrigin origin;
    std::vector<int> years;  // plaster / brick / EPS / render; plaster / brick / plaster; the partition's
  } cases[] = {
      {"Exterior brick",
       false,
       TIfcBearingOrigin::Model,
       {kInsideStructure, kStudyPeriod, kOutsideInsulated, kOutsideInsulated}},
      {"Interior brick", true, TIfcBearingOrigin::Kind, {kInteriorFinish, kStudyPeriod, kInteriorFinish}},
      {"Partition", true, TIfcBearingOrigin::None, {kInteriorFinish, kInteriorFinish, kInteriorFinish}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.construction);
    const TIfcConstructionPlan* c = constructionNamed(plan, k.construction);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->bearingOrigin, k.origin);
    EXPECT_EQ(lifespans(walls.model, plan, k.construction, k.internal), k.years);
  }
  // The partition the model says bears nothing is no proposal either: its layers are boards and wool.
  EXPECT_TRUE(constructionNamed(plan, "Partition")->modelSaysNotBearing);
  EXPECT_TRUE(constructionNamed(plan, "Partition")->bearingLayerName().isEmpty());
}

// The user clears a proposal and sets a layer: the construction string follows.
TEST_F(IfcBearingOnLibrary, UserSetsAndClearsTheBearingLayer) {
  TThreeWalls walls;
  TIfcImportPlan plan = PlanIfcImport(walls.model, &registry);
  TIfcConstructionPlan& interior =
      plan.constructions[size_t(plan.groups[size_t(walls.interior)].construction)];
  ASSERT_EQ(interior.name, "Interior brick");
  EXPECT_EQ(interior.bearingLayerName(), "Brick");
  EXPECT_EQ(IfcConstructionString(walls.model, plan, interior, &registry, {}).count("(OSP)"), 1);
  interior.setBearingLayer(QString());
  EXPECT_EQ(interior.bearingOrigin, TIfcBearingOrigin::User);
  EXPECT_FALSE(IfcConstructionString(walls.model, plan, interior, &registry, {}).contains("OSP"));
  // Both plaster layers bear the name: both are marked.
  interior.setBearingLayer("Gypsum plaster");
  EXPECT_EQ(bearingCount(interior), 2);
  EXPECT_EQ(IfcConstructionString(walls.model, plan, interior, &registry, {}).count("(OSP)"), 2);
}

// An IFC4 layer of category LoadBearing is the bearing layer, even where a thicker layer of a bearing kind
// lies beside it; a model without library proposes nothing by kind.
TEST_F(IfcBearingOnLibrary, LayerCategoryOfTheModelBeforeTheKind) {
  TIfcModel model;
  model.schema = TIfcSchema::Ifc4;
  model.materials = {{1, "Concrete", QString()}, {2, "Brick", QString()}};
  model.layerSets = {{50, "Set", {{0, 0.2, false, {}}, {1, 0.1, false, {}, "LoadBearing"}}}};
  TIfcElement wall;
  wall.kind = TIfcElementKind::Wall;
  wall.layerSet = 0;
  wall.isExternal = true;
  model.elements = {wall};
  TIfcImportPlan plan = PlanIfcImport(model, &registry);
  ASSERT_EQ(plan.constructions.size(), 1u);
  EXPECT_EQ(plan.constructions[0].bearing, (std::vector<bool>{false, true}));
  EXPECT_EQ(plan.constructions[0].bearingOrigin, TIfcBearingOrigin::Model);

  model.layerSets[0].layers[1].category.clear();
  plan = PlanIfcImport(model, &registry);
  EXPECT_EQ(plan.constructions[0].bearing, (std::vector<bool>{true, false}));
  EXPECT_EQ(plan.constructions[0].bearingOrigin, TIfcBearingOrigin::Kind);
  plan = PlanIfcImport(model, nullptr);
  EXPECT_EQ(plan.constructions[0].bearingOrigin, TIfcBearingOrigin::None);
}

// One exterior wall of the layers (material name, thickness in m, air layer), listed from the interior or,
// with outsideFirst, from the exterior; what the model says of LoadBearing and of the wall's U-value.
struct TLayerSpec {
  const char* material;
  double thickness;
  bool air = false;
};
TIfcModel wallOf(const std::vector<TLayerSpec>& layers, bool outsideFirst = false,
                 std::optional<bool> loadBearing = std::nullopt,
                 std::optional<double> statedU = std::nullopt) {
  TIfcModel model;
  model.fileName = "wall.ifc";
  TIfcLayerSet set{50, "Wall", {}};
  for (const TLayerSpec& l : layers) {
    int material = -1;
    for (size_t m = 0; m < model.materials.size() && material < 0; ++m)
      if (model.materials[m].name == QString::fromUtf8(l.material)) material = int(m);
    if (material < 0) {
      material = int(model.materials.size());
      model.materials.push_back({material + 1, QString::fromUtf8(l.material), QString()});
    }
    set.layers.push_back({material, l.thickness, l.air, {}});
  }
  model.layerSets = {set};
  TIfcElement wall;
  wall.kind = TIfcElementKind::Wall;
  wall.layerSet = 0;
  wall.isExternal = true;
  wall.loadBearing = loadBearing;
  wall.thermalTransmittance = statedU;
  wall.layerSide = outsideFirst ? TIfcLayerSide::FirstOutside : TIfcLayerSide::LastOutside;
  wall.area = geometry(10);
  model.elements = {wall};
  return model;
}

// The bearing layer by what the library material is, whatever its density or record, and a thin leaf of
// masonry before studs, a cavity or an insulation with a structure behind it taken as a cladding:
// - lightweight concrete of 1,000 kg/m³ bears as that of 1,600 does (the lightweight concrete of 300 mm the
//   model states U 0.97 W/(m² K) of is proposed as the 1,000 kg/m³ row: by hand 1 / (0.13 + 0.300 / 0.35 +
//   0.04) = 0.974 W/(m² K), the 1,600 kg/m³ row would give 1 / (0.13 + 0.300 / 0.68 + 0.04) = 1.57);
// - a brick veneer of 90 mm before a cavity and steel studs with a board inside bears nothing: the studs are
//   the wall's frame, but the program takes a stud layer as the air of the cavity between the studs (no
//   material of a bearing kind), so nothing bears by kind; where the model says the wall bears, the stud
//   layer does (the thickest layer that is no air nor cladding), never the veneer;
// - brick 102 + insulation 75 + block 100 + plaster: the block bears (the brick is its cladding), whichever
//   end of the set the model lists first;
// - a brick leaf of 115 mm inside an insulation bears: nothing of a structure lies behind it.
TEST_F(IfcBearingOnLibrary, BearingLayerByWhatItsMaterialIs) {
  const struct {
    const char* title;
    TIfcModel model;
    const char* bearing;
    TIfcBearingOrigin origin;
  } cases[] = {
      {"lightweight concrete 1000",
       wallOf({{"Gypsum plaster", 0.015}, {"Lightweight concrete 1000", 0.3}, {"Lime render", 0.02}}),
       "Lightweight concrete 1000", TIfcBearingOrigin::Kind},
      {"lightweight concrete proposed by the stated U", wallOf({{"Leichtbeton", 0.3}}, false, {}, 0.97),
       "Leichtbeton", TIfcBearingOrigin::Kind},
      {"brick veneer on steel studs",
       wallOf({{"Gypsum Wall Board", 0.016},
               {"Metal - Stud Layer", 0.092},
               {"Air", 0.025, true},
               {"Masonry - Brick", 0.09}}),
       "", TIfcBearingOrigin::None},
      {"brick veneer on steel studs the model says bear",
       wallOf({{"Gypsum Wall Board", 0.016},
               {"Metal - Stud Layer", 0.092},
               {"Air", 0.025, true},
               {"Masonry - Brick", 0.09}},
              false, true),
       "Metal - Stud Layer", TIfcBearingOrigin::Model},
      {"brick on block",
       wallOf({{"Gypsum plaster", 0.013},
               {"Masonry - Concrete Block", 0.1},
               {"Rigid insulation", 0.075},
               {"Masonry - Brick", 0.102}}),
       "Masonry - Concrete Block", TIfcBearingOrigin::Kind},
      {"brick on block listed from the outside",
       wallOf({{"Masonry - Brick", 0.102},
               {"Rigid insulation", 0.075},
               {"Masonry - Concrete Block", 0.1},
               {"Gypsum plaster", 0.013}},
              true),
       "Masonry - Concrete Block", TIfcBearingOrigin::Kind},
      {"brick inside its insulation",
       wallOf({{"Gypsum plaster", 0.015}, {"Brick", 0.115}, {"EPS", 0.1}, {"Render", 0.02}}), "Brick",
       TIfcBearingOrigin::Kind},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.title);
    const TIfcImportPlan plan = PlanIfcImport(k.model, &registry);
    ASSERT_EQ(plan.constructions.size(), 1u);
    EXPECT_EQ(plan.constructions[0].bearingLayerName().toStdString(), k.bearing);
    EXPECT_EQ(plan.constructions[0].bearingOrigin, k.origin);
    EXPECT_EQ(bearingCount(plan.constructions[0]), *k.bearing ? 1 : 0);
  }
  // The lightweight concrete the stated U proposes is the 1,000 kg/m³ row.
  const TIfcImportPlan steered = PlanIfcImport(cases[1].model, &registry);
  const TMaterial* proposed = registry.FindMaterial(steered.materials[0].libraryId);
  ASSERT_TRUE(proposed && proposed->ParentMaterial());
  EXPECT_EQ(proposed->ParentMaterial()->GetDisplayName("", "en"), "Lightweight concrete 1000");
}

// The duplex: its Revit export says LoadBearing false of its walls (the exporter's default) but its
// foundation walls, true of its slabs, the finish floors among them (a claim their 19 mm of wood and
// underlay cannot hold up), nothing of its roof. The layers that bear: the
// concrete block of the walls (both leaves of the party wall), the foundations' and slabs' concrete, the
// joists of the floors and of the flat roof; the finish floors, studs and coverings bear nothing.
TEST_F(IfcBearingOnLibrary, DuplexBearingLayers) {
  TIfcModel model;
  QString error;
  ASSERT_TRUE(ReadIfcModel(testsupport::fixturesDir() + "/ifc/duplex.ifc", model, error))
      << error.toStdString();
  const TIfcImportPlan plan = PlanIfcImport(model, &registry);
  const struct {
    const char* construction;
    const char* bearing;
    int layers;
    TIfcBearingOrigin origin;
    bool modelSaysNot;
  } cases[] = {
      {"Basic Wall:Exterior - Brick on Block", "Masonry - Concrete Block", 1, TIfcBearingOrigin::Kind, true},
      {"Basic Wall:Party Wall - CMU Residential Unit Dimising Wall", "Masonry - Concrete Block", 2,
       TIfcBearingOrigin::Kind, true},
      {"Basic Wall:Foundation - Concrete (417mm)", "Concrete - Cast In Situ", 1, TIfcBearingOrigin::Model,
       false},
      {"Floor:127mm Slab on Grade", "Concrete", 1, TIfcBearingOrigin::Model, false},
      {"Floor:Residential - Wood Joist with Subflooring", "Wood - Dimensional Lumber", 1,
       TIfcBearingOrigin::Model, false},
      {"Basic Roof:Live Roof over Wood Joist Flat Roof", "Wood - Dimensional Lumber", 1,
       TIfcBearingOrigin::Kind, false},
      {"Basic Wall:Interior - Partition (92mm Stud)", "", 0, TIfcBearingOrigin::None, true},
      {"Floor:Finish Floor - Wood", "", 0, TIfcBearingOrigin::None, false},
      {"Compound Ceiling:Gypsum Board", "", 0, TIfcBearingOrigin::None, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.construction);
    const TIfcConstructionPlan* c = constructionNamed(plan, k.construction);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->bearingLayerName(), k.bearing);
    EXPECT_EQ(bearingCount(*c), k.layers);
    EXPECT_EQ(c->bearingOrigin, k.origin);
    EXPECT_EQ(c->modelSaysNotBearing, k.modelSaysNot);
  }
}

}  // namespace project_test_ifc_import_bearing
