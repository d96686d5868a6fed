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
