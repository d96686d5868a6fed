// What an imported model's materials become: the library row an engineer picks for a name and its
// qualifiers (reinforced, hard or soft, a species, a density, a brand for the common product), the rows
// a position decides (a hard insulation against the ground or above a roof's waterproofing, a roof's
// tiles), the mass of metal sheets of the model's thickness (a profiled deck's sheet), the frame of a
// window or door by its materials, and a steel deck that bears with the concrete cast on it.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUuid>

#include <span>

#include "TestPaths.h"
#include "uConstruction.h"
#include "uConstructionString.h"
#include "uIfcImport.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"

namespace project_test_ifc_import_materials {

namespace {

// A library record by its key in data-src/matdb/materials.csv (name-based UUIDs of the keys).
QString libraryRecord(const char* key) {
  static const QUuid kNamespace(QStringLiteral("{2f6c1a9e-8d3b-4f47-b0e5-6a9c3d1e7f24}"));
  return QUuid::createUuidV5(kNamespace, QString::fromLatin1(key)).toString(QUuid::WithoutBraces).toUpper();
}

TIfcFigure geometry(double v) {
  return {v, TIfcSource::Geometry};
}

// One element of the layers (material name, thickness m), listed from the outside.
struct TLayer {
  const char* material;
  double thickness;
};
TIfcModel elementOf(TIfcElementKind kind, const char* setName, const std::vector<TLayer>& layers,
                    std::optional<bool> external = true) {
  TIfcModel model;
  model.fileName = "model.ifc";
  TIfcLayerSet set{50, QString::fromUtf8(setName), {}};
  for (const TLayer& l : layers) {
    int material = -1;
    for (size_t m = 0; m < model.materials.size() && material < 0; ++m)
      if (model.materials[m].name == QString::fromUtf8(l.material)) material = int(m);
    if (material < 0) {
      material = int(model.materials.size());
      model.materials.push_back({material + 1, QString::fromUtf8(l.material), QString()});
    }
    set.layers.push_back({material, l.thickness, false, {}});
  }
  model.layerSets = {set};
  TIfcElement e;
  e.entity = 100;
  e.kind = kind;
  e.layerSet = 0;
  e.isExternal = external;
  e.layerSide = TIfcLayerSide::FirstOutside;
  e.area = geometry(10);
  model.elements = {e};
  return model;
}

class IfcMaterialsOnLibrary : public ::testing::Test {
 protected:
  void SetUp() override { registry.LoadFromDirectories(nullptr); }
  QTemporaryDir custom;
  TMaterialList registry{testsupport::programDir() + "/MCT", custom.path(), nullptr, nullptr};

  QString recordOf(const QString& materialId) const {
    const TMaterial* m = registry.FindMaterial(materialId);
    return m && m->ParentMaterial() ? m->ParentMaterial()->id.toUpper() : QString();
  }
  const TIfcMaterialChoice* choiceNamed(const TIfcImportPlan& plan, const char* name) const {
    for (const TIfcMaterialChoice& c : plan.materials)
      if (c.name == QString::fromUtf8(name)) return &c;
    return nullptr;
  }
  // The layers of the plan's only construction as the project reads them, interior first.
  std::vector<TMatLayer> layersOf(const TIfcModel& model, const TIfcImportPlan& plan) {
    TMatSections sections;
    EXPECT_EQ(plan.constructions.size(), 1u);
    if (plan.constructions.empty()) return {};
    EXPECT_TRUE(StrToMatSections(
        &registry, IfcConstructionString(model, plan, plan.constructions[0], &registry, {}), sections));
    return sections.size() == 1 ? sections[0].layers : std::vector<TMatLayer>();
  }
};

struct TNamed {
  const char* name;
  double thickness;  // m
  const char* key;   // the library record's key
};

}  // namespace

// Names of real exports (those of the shared test models an engineer reads otherwise than the plain kind
// word, and the faults seen on other exports) with the row an engineer picks: the whole name counts, its
// qualifiers choose between the library's rows of one kind, a brand is the common product it sells.
TEST_F(IfcMaterialsOnLibrary, TheWholeNameChoosesTheRow) {
  const TNamed cases[] = {
      // Reinforced, in German, French, Italian, Spanish and English.
      {"Ortbeton - bewehrt", 0.2, "concrete-reinforced"},
      {"Ortbeton - bewehrt Verputzt", 0.2, "concrete-reinforced"},
      {"Beton bewehrt", 0.25, "concrete-reinforced"},
      {"Béton armé", 0.2, "concrete-reinforced"},
      {"Béton, coulé sur place", 0.2, "concrete-normal"},
      {"Concrete, Reinforced", 0.2, "concrete-reinforced"},
      {"Calcestruzzo - armato", 0.2, "concrete-reinforced"},
      {"Hormigón - armado", 0.2, "concrete-reinforced"},
      {"Beton, Stahlbeton C12/15", 0.2, "concrete-reinforced"},
      {"Beton C25/30", 0.2, "concrete-normal"},
      // Hard insulation the name names by no material is the library's hard foam; soft is wool.
      {"Wärmedämmung - hart", 0.1, "eps-037"},
      {"Dämmung - weich", 0.1, "rock-wool"},
      {"Insulation - plastic hard", 0.1, "eps-037"},
      {"Insulation - plastic soft", 0.1, "eps-037"},
      {"Isolant - dur", 0.1, "eps-037"},
      {"Dämmung, hart EPS", 0.1, "eps-037"},
      {"Dämmung, weich Mineralwolle", 0.1, "rock-wool"},
      {"Isoliermaterial", 0.1, "rock-wool"},
      // Timber species: softwoods and hardwoods.
      {"Pin", 0.05, "softwood"},
      {"Pin peint foncé", 0.02, "softwood"},
      {"Épicéa", 0.05, "softwood"},
      {"Fichte", 0.05, "softwood"},
      {"Holz, Bauholz", 0.1, "softwood"},
      {"Eiche", 0.02, "hardwood"},
      {"Chêne foncé", 0.02, "hardwood"},
      {"Chêne clair", 0.02, "hardwood"},
      {"Peroba Rosa - Solid Wood", 0.04, "hardwood"},
      {"Wood - Mahogany", 0.04, "hardwood"},
      {"Wood - Birch", 0.02, "hardwood"},
      {"Cherry", 0.02, "hardwood"},
      {"Madera - Castaño", 0.02, "hardwood"},
      {"Legno - Larice", 0.024, "softwood-heavy"},
      // Brands of common products.
      {"Rigips Die Blaue", 0.0125, "gypsum-board"},
      {"Knauf Diamant", 0.0125, "gypsum-board"},
      {"Gyproc", 0.0125, "gypsum-board"},
      {"Gipsplatte", 0.0125, "gypsum-board"},
      {"Fermacell", 0.0125, "gypsum-fibre-board"},
      {"Isover", 0.1, "glass-wool"},
      {"Knauf Insulation", 0.1, "glass-wool"},
      {"Flumroc", 0.1, "rock-wool"},
      {"Swisspor EPS", 0.1, "eps-037"},
      {"Styrodur 3035 CS", 0.1, "xps"},
      {"Ytong", 0.3, "aerated-concrete-600"},
      {"Porotherm 38", 0.38, "brick-hollow"},
      {"Kalkzandsteen", 0.1, "sand-lime-1800"},
      {"Betonmauerwerk", 0.2, "concrete-block"},
      // Density classes and densities.
      {"Leichtbeton 1000", 0.25, "concrete-light-1000"},
      {"Porenbeton PP2", 0.365, "aerated-concrete-400"},
      {"Porenbeton PP4 - 600 kg/m3", 0.365, "aerated-concrete-600"},
      {"Porenbeton 365", 0.365, "aerated-concrete-600"},
      {"Béton cellulaire 400 kg/m³", 0.3, "aerated-concrete-400"},
      {"Kalksandstein 1900", 0.175, "sand-lime-1900"},
      // A roof's covering by its name.
      {"Dachdeckung - Ziegeldach", 0.02, "clay-roof-tile"},
      {"Ceramic roof tile", 0.02, "clay-roof-tile"},
  };
  for (const TNamed& c : cases) {
    SCOPED_TRACE(c.name);
    const TIfcImportPlan plan =
        PlanIfcImport(elementOf(TIfcElementKind::Wall, "Wall", {{c.name, c.thickness}}), &registry);
    ASSERT_EQ(plan.materials.size(), 1u);
    EXPECT_EQ(recordOf(plan.materials[0].libraryId).toStdString(), libraryRecord(c.key).toStdString());
    EXPECT_FALSE(plan.materials[0].why.isEmpty());
  }
}

// The proposal says why: the words of the name, the qualifier, the density.
TEST_F(IfcMaterialsOnLibrary, TheProposalSaysWhy) {
  const TIfcImportPlan plan =
      PlanIfcImport(elementOf(TIfcElementKind::Wall, "Wall",
                              {{"Ortbeton - bewehrt", 0.2}, {"Béton léger 1000 kg/m³", 0.2}}),
                    &registry);
  ASSERT_EQ(plan.materials.size(), 2u);
  EXPECT_TRUE(plan.materials[0].why.contains("beton")) << plan.materials[0].why.toStdString();
  EXPECT_TRUE(plan.materials[0].why.contains("bewehrt")) << plan.materials[0].why.toStdString();
  EXPECT_TRUE(plan.materials[1].why.contains("1000")) << plan.materials[1].why.toStdString();
}

// Where the position decides: "Dämmung - hart" under a floor against the ground (below its slab, the screed
// above) and above the waterproofing of an inverted green roof is XPS, which takes the wet; in a wall and
// under the screed on a ground slab it stays the hard foam; the name that says EPS stays EPS. A roof's tiles
// are roof tiles, a floor's ceramic tiles.
TEST_F(IfcMaterialsOnLibrary, ThePositionDecidesWhereTheNameLeavesIt) {
  const char* const hard = "Dämmung - hart";
  const struct {
    const char* title;
    TIfcElementKind kind;
    std::vector<TLayer> layers;  // from the outside
    const char* material;
    const char* key;
  } cases[] = {
      {"under a ground floor's slab",
       TIfcElementKind::Slab,
       {{hard, 0.12}, {"Stahlbeton", 0.25}, {"Zementestrich", 0.06}},
       hard,
       "xps"},
      {"under the screed on a ground slab",
       TIfcElementKind::Slab,
       {{"Stahlbeton", 0.25}, {hard, 0.06}, {"Zementestrich", 0.06}},
       hard,
       "eps-037"},
      {"above an inverted green roof's membrane",
       TIfcElementKind::Roof,
       {{"Substrat", 0.1}, {"Vlies", 0.001}, {hard, 0.16}, {"Bitumenbahn", 0.01}, {"Stahlbeton", 0.22}},
       hard,
       "xps"},
      {"under a warm roof's membrane",
       TIfcElementKind::Roof,
       {{"Bitumenbahn", 0.01}, {hard, 0.16}, {"Dampfsperre", 0.001}, {"Stahlbeton", 0.22}},
       hard,
       "eps-037"},
      {"in a wall",
       TIfcElementKind::Wall,
       {{"Putz", 0.02}, {hard, 0.16}, {"Backstein", 0.175}},
       hard,
       "eps-037"},
      {"EPS named under a ground slab",
       TIfcElementKind::Slab,
       {{"Dämmung, hart EPS", 0.12}, {"Stahlbeton", 0.25}},
       "Dämmung, hart EPS",
       "eps-037"},
      {"a roof's tiles",
       TIfcElementKind::Roof,
       {{"Ceramic Tile", 0.02}, {"Wood - Battens", 0.03}, {"Wood - Rafters", 0.16}},
       "Ceramic Tile",
       "clay-roof-tile"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.title);
    TIfcModel model = elementOf(k.kind, "Set", k.layers, k.kind == TIfcElementKind::Wall ? true : false);
    if (k.kind == TIfcElementKind::Slab) {
      // The lowest floor on the ground.
      model.elements[0].slabType = TIfcSlabType::BaseSlab;
      model.elements[0].isExternal = true;
    }
    const TIfcImportPlan plan = PlanIfcImport(model, &registry);
    const TIfcMaterialChoice* c = choiceNamed(plan, k.material);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(recordOf(c->libraryId).toStdString(), libraryRecord(k.key).toStdString())
        << c->why.toStdString();
  }
}

// A profiled steel sheet's stated thickness is its profile's depth: its layer counts by the sheet's own
// mass, out of the U-value; a plain sheet of a thickness the library's steel rows lack by its own mass too.
// By hand, steel of 7,800 kg/m³: a 40 mm trapezoidal deck of no stated sheet 1 mm × 7,800 = 7.8 kg/m²; a
// "Trapezblech 0,75 mm" 0.75 mm × 7,800 = 5.85 kg/m²; a 3 mm cladding 3 mm × 7,800 = 23.4 kg/m² (the row's
// nearest fixed layer, 2 mm, would give 15.6); a 2 mm sheet is the row's own 2 mm layer, without mass.
TEST_F(IfcMaterialsOnLibrary, MetalSheetsKeepTheModelsThickness) {
  const struct {
    const char* material;
    double thickness;
    double mass;  // kg/m², 0: the library layer itself
  } cases[] = {
      {"Steel - Trapezoidal deck", 0.04, 7.8},
      {"Stahl - Trapezblech 0,75 mm", 0.035, 5.85},
      {"Steel cladding", 0.003, 23.4},
      {"Steel sheet", 0.002, 0},
      // A metal layer thicker than a sheet (a roof of "Steel" 400 mm) is a profile's depth: 1 mm of sheet.
      {"Steel", 0.4, 7.8},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.material);
    const TIfcModel model = elementOf(TIfcElementKind::Wall, "Wall", {{k.material, k.thickness}});
    const TIfcImportPlan plan = PlanIfcImport(model, &registry);
    const std::vector<TMatLayer> layers = layersOf(model, plan);
    ASSERT_EQ(layers.size(), 1u);
    ASSERT_NE(layers[0].material, nullptr);
    EXPECT_EQ(layers[0].material->ParentMaterial()->id.toUpper().toStdString(),
              libraryRecord("steel").toStdString());
    EXPECT_NEAR(double(layers[0].massLCA), k.mass, 1e-9);
    EXPECT_EQ(layers[0].OtherOptions.contains(layOptNotInUValue), k.mass > 0);
  }
}

// The frame of a window or door by what its materials say, not the first name listed: a wooden door whose
// list names its iron fittings first is a wooden door; a handle is no frame; a metal frame stays metal.
TEST(IfcOpeningFrames, FrameByTheMaterialsShare) {
  const struct {
    std::vector<const char*> materials;
    TIfcFrame frame;
  } cases[] = {
      {{"Iron", "Wood"}, TIfcFrame::Wood},
      {{"Steel, Chrome Plated", "Oak", "Glass"}, TIfcFrame::Wood},
      {{"Door - Handle", "Pin"}, TIfcFrame::Wood},
      {{"Stahl - Beschlag", "Kunststoff"}, TIfcFrame::PVC},
      {{"Ferrure acier", "Bois"}, TIfcFrame::Wood},
      {{"Aluminium", "Glass"}, TIfcFrame::Metal},
      {{"Steel", "Steel - Handle"}, TIfcFrame::Metal},
      {{"Glass"}, TIfcFrame::Default},
  };
  for (const auto& k : cases) {
    TIfcModel model;
    TIfcElement door;
    door.entity = 10;
    door.kind = TIfcElementKind::Door;
    door.isExternal = true;
    door.width = geometry(0.9);
    door.height = geometry(2.1);
    door.area = geometry(0.9 * 2.1);
    for (const char* name : k.materials) {
      door.materials.push_back(int(model.materials.size()));
      model.materials.push_back({int(model.materials.size()) + 1, QString::fromUtf8(name), QString()});
    }
    model.elements = {door};
    const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
    ASSERT_EQ(plan.groups.size(), 1u);
    EXPECT_EQ(plan.groups[0].frame, k.frame) << k.materials.front();
  }
}

// A composite floor: concrete cast on a 50 mm trapezoidal steel deck. The deck bears with its topping
// (both keep the study period, 60 years, instead of being renewed after 30); the deck's layer counts the
// sheet's mass, 1 mm × 7,800 kg/m³ = 7.8 kg/m².
TEST_F(IfcMaterialsOnLibrary, ASteelDeckBearsWithItsTopping) {
  const TIfcModel model = elementOf(
      TIfcElementKind::Slab, "Floor - Composite Deck",
      {{"Floor finish - Screed", 0.05}, {"Concrete", 0.07}, {"Metal Deck", 0.05}, {"Mineral wool", 0.1}},
      false);
  const TIfcImportPlan plan = PlanIfcImport(model, &registry);
  ASSERT_EQ(plan.constructions.size(), 1u);
  EXPECT_EQ(plan.constructions[0].bearing, (std::vector<bool>{false, true, true, false}));
  const std::vector<TMatLayer> layers = layersOf(model, plan);
  ASSERT_EQ(layers.size(), 4u);
  // Interior first: the wool, the deck, the concrete, the screed (the floor's set lists the outside first).
  std::vector<bool> structure;
  for (const TMatLayer& l : layers) structure.push_back(l.OtherOptions.contains(layOptSupStruct));
  const size_t deck = layers[1].massLCA > 0 ? 1 : 2;
  EXPECT_NEAR(double(layers[deck].massLCA), 7.8, 1e-9);
  EXPECT_EQ(std::count(structure.begin(), structure.end(), true), 2);
  // Over the study period of 60 years the deck and its topping are kept (lifespan 60: counted once), where
  // without their bearing mark the program renews a floor's structure after 30 (counted twice: the deck's
  // 7.8 kg/m² would weigh 15.6 kg/m² of steel over the 60 years).
  TMatSections sections;
  ASSERT_TRUE(StrToMatSections(
      &registry, IfcConstructionString(model, plan, plan.constructions[0], &registry, {}), sections));
  TOrmaCalcOptions opts;
  opts.OwnerEnvType = evtp_floor;
  opts.IsInternal = true;
  TConstruction construction(&registry, sections);
  constexpr int kStudyPeriod = 60;
  for (size_t j = 0; j < layers.size(); ++j) {
    if (!structure[j]) continue;
    EXPECT_EQ(construction.GetLayerLifespan(0, int(j), verMECO2023, lcaLifespanModeOld, opts), kStudyPeriod)
        << j;
  }
}

// A house's floor slabs of one material and no layers, 1 m and 2 m thick as their bodies measure: each takes
// its own thickness (by hand 1 m × 10 m² = 10 m³ and 2 m × 10 m² = 20 m³ of concrete), never the first's for
// both.
TEST_F(IfcMaterialsOnLibrary, SlabsOfOneMaterialTakeTheirOwnThickness) {
  TIfcModel model;
  model.materials = {{1, "Concrete", QString()}};
  for (const double thickness : {1.0, 2.0}) {
    TIfcElement slab;
    slab.entity = 100 + int(model.elements.size());
    slab.kind = TIfcElementKind::Slab;
    slab.materials = {0};
    slab.isExternal = false;
    slab.thickness = geometry(thickness);
    slab.area = geometry(10);
    model.elements.push_back(slab);
  }
  const TIfcImportPlan plan = PlanIfcImport(model, &registry);
  ASSERT_EQ(plan.groups.size(), 2u);
  ASSERT_NE(plan.groups[0].construction, plan.groups[1].construction);
  for (size_t g = 0; g < 2; ++g) {
    TMatSections sections;
    ASSERT_TRUE(StrToMatSections(
        &registry,
        IfcConstructionString(model, plan, plan.constructions[size_t(plan.groups[g].construction)], &registry,
                              {}),
        sections));
    ASSERT_EQ(sections.size(), 1u);
    ASSERT_EQ(sections[0].layers.size(), 1u);
    EXPECT_NEAR(double(sections[0].layers[0].Thickness) * plan.groups[g].area, g == 0 ? 10.0 : 20.0, 1e-9);
  }
}

}  // namespace project_test_ifc_import_materials
