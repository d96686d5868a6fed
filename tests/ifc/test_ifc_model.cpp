// The IFC reader on the four real exports: element counts, layer sets, units, properties and areas.
#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <map>
#include <vector>

#include "TestPaths.h"
#include "uIfcModel.h"

namespace {

QString fixture(const char* name) {
  return testsupport::fixturesDir() + QStringLiteral("/ifc/") + QLatin1String(name);
}

TIfcModel readFixture(const char* name) {
  TIfcModel model;
  QString error;
  EXPECT_TRUE(ReadIfcModel(fixture(name), model, error)) << error.toStdString();
  EXPECT_TRUE(error.isEmpty());
  return model;
}

std::map<TIfcElementKind, int> countByKind(const TIfcModel& m) {
  std::map<TIfcElementKind, int> c;
  for (const TIfcElement& e : m.elements) ++c[e.kind];
  return c;
}

const TIfcElement* findElement(const TIfcModel& m, int entity) {
  for (const TIfcElement& e : m.elements)
    if (e.entity == entity) return &e;
  return nullptr;
}

struct TCounts {
  const char* file;
  TIfcSchema schema;
  int walls, slabs, roofs, coverings, curtainWalls, windows, doors, spaces;
};

// Counted by type in each file, the IFC++ reading of the same files agreeing; of the spaces, those a room
// high (example.ifc's one IfcSpace is a steel tube 0.11 m high, left out).
const TCounts kCounts[] = {
    {"duplex.ifc", TIfcSchema::Ifc2x3, 57, 21, 1, 13, 0, 24, 14, 21},
    {"example.ifc", TIfcSchema::Ifc2x3, 17, 9, 0, 0, 0, 0, 0, 0},
    {"tested_sample_project.ifc", TIfcSchema::Ifc2x3, 3, 2, 0, 0, 1, 9, 1, 0},
    {"IfcOpenHouse_IFC4.ifc", TIfcSchema::Ifc4, 4, 2, 1, 0, 0, 5, 1, 0},
};

}  // namespace

class IfcRealFile : public testing::TestWithParam<TCounts> {};

TEST_P(IfcRealFile, ReadsEveryElementOfTheListedKinds) {
  const TCounts& c = GetParam();
  const TIfcModel m = readFixture(c.file);
  EXPECT_EQ(m.schema, c.schema);
  auto counts = countByKind(m);
  EXPECT_EQ(counts[TIfcElementKind::Wall], c.walls);
  EXPECT_EQ(counts[TIfcElementKind::Slab], c.slabs);
  EXPECT_EQ(counts[TIfcElementKind::Roof], c.roofs);
  EXPECT_EQ(counts[TIfcElementKind::Covering], c.coverings);
  EXPECT_EQ(counts[TIfcElementKind::CurtainWall], c.curtainWalls);
  EXPECT_EQ(counts[TIfcElementKind::Window], c.windows);
  EXPECT_EQ(counts[TIfcElementKind::Door], c.doors);
  EXPECT_EQ(int(m.spaces.size()), c.spaces);
  for (std::size_t i = 1; i < m.storeys.size(); ++i)
    EXPECT_LE(m.storeys[i - 1].elevation, m.storeys[i].elevation);
  // Every wall and slab has an area, from its geometry (none of these files has base quantities).
  for (const TIfcElement& e : m.elements) {
    if (e.kind != TIfcElementKind::Wall && e.kind != TIfcElementKind::Slab) continue;
    EXPECT_EQ(e.area.source, TIfcSource::Geometry) << e.entity << " " << e.name.toStdString();
    EXPECT_GT(e.area.value, 0) << e.entity;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, IfcRealFile, testing::ValuesIn(kCounts), [](const auto& info) {
  std::string n = info.param.file;
  return n.substr(0, n.find('.'));
});

TEST(IfcRealFiles, DuplexExteriorWallReadsAsItsSixLayers) {
  const TIfcModel m = readFixture("duplex.ifc");
  const TIfcElement* wall = findElement(m, 3999);  // Basic Wall:Exterior - Brick on Block
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->isExternal, std::optional<bool>(true));
  ASSERT_GE(wall->layerSet, 0);
  const TIfcLayerSet& set = m.layerSets[std::size_t(wall->layerSet)];
  const struct {
    const char* material;
    double thickness;
    bool air;
  } expected[] = {{"Masonry - Brick", 0.092, false},
                  {"Misc. Air Layers - Air Space", 0.025, true},
                  {"Insulation / Thermal Barriers - Rigid insulation", 0.050, false},
                  {"Masonry - Concrete Block", 0.193, false},
                  {"Metal - Stud Layer", 0.041, false},
                  {"Plasterboard", 0.016, false}};
  ASSERT_EQ(set.layers.size(), std::size(expected));
  for (std::size_t i = 0; i < set.layers.size(); ++i) {
    ASSERT_GE(set.layers[i].material, 0);
    EXPECT_EQ(m.materials[std::size_t(set.layers[i].material)].name, QLatin1String(expected[i].material));
    EXPECT_NEAR(set.layers[i].thickness, expected[i].thickness, 1e-9);
    EXPECT_EQ(set.layers[i].isAirLayer, expected[i].air) << i;
  }
  // The roof: its slab aggregated into it, typed as a roof.
  const TIfcElement* roof = findElement(m, 22475);
  ASSERT_NE(roof, nullptr);
  ASSERT_EQ(roof->parts.size(), 1u);
  EXPECT_EQ(m.elements[std::size_t(roof->parts[0])].slabType, TIfcSlabType::Roof);
  EXPECT_EQ(m.elements[std::size_t(roof->parts[0])].partOf, int(roof - m.elements.data()));
  // A floor slab and its type.
  EXPECT_EQ(findElement(m, 5165)->slabType, TIfcSlabType::Floor);
  // A window in its wall.
  const TIfcElement* window = findElement(m, 6426);
  ASSERT_NE(window, nullptr);
  ASSERT_GE(window->host, 0);
  EXPECT_EQ(m.elements[std::size_t(window->host)].kind, TIfcElementKind::Wall);
  EXPECT_NEAR(window->width.value, 4.835, 1e-9);
}

// The ArchiCAD 24 rooftop (IFC4 design transfer view) writes its build-ups' thicknesses as quantities: each
// component's width an IfcPhysicalComplexQuantity "Component N". Read from the file by hand: the wall
// #18978 "SW - 044" is a profile set of seven profiles named "Component 10, 8, 7, 6, 5, 2, 1" (gypsum board
// first) whose widths its quantities state by the same names (0.015, 0.001, 0.022, 0.28, 0.02, 0.015, 0.015
// m: 0.368 m, the set's name "368 x 4875"); the slab #14667 "SLA - 013" is a material list of four materials
// without names, the reverse of its components' order, as all of the file's named sets are: its layers are
// those of the layer set its type's other slab #14366 carries (parquet 15 mm, wood wool 2 mm, EPS 25 mm,
// barrier 1 mm), read from the bottom. Every wall and slab of the file gets its layers, but those of one
// material (their body's thickness of it).
TEST(IfcRealFiles, ArchicadComponentWidthsGiveTheLayers) {
  const TIfcModel m = readFixture("archicad24mac_ifc4dtv_udk_rooftop.ifc");
  int walls = 0, slabs = 0;
  for (const TIfcElement& e : m.elements) {
    if (e.kind != TIfcElementKind::Wall && e.kind != TIfcElementKind::Slab) continue;
    ++(e.kind == TIfcElementKind::Wall ? walls : slabs);
    EXPECT_TRUE(e.layerSet >= 0 || e.materials.size() == 1) << e.entity << " " << e.name.toStdString();
  }
  EXPECT_EQ(walls, 30);  // grep -c "IFCWALL(" of the file
  EXPECT_EQ(slabs, 32);  // grep -c "IFCSLAB("
  auto layersOf = [&](int entity) {
    std::vector<std::pair<QString, double>> out;
    const TIfcElement* e = findElement(m, entity);
    if (!e || e->layerSet < 0) return out;
    for (const TIfcLayer& l : m.layerSets[std::size_t(e->layerSet)].layers)
      out.emplace_back(m.materials[std::size_t(l.material)].name, l.thickness);
    return out;
  };
  const std::vector<std::pair<QString, double>> wall = {
      {"Gipskarton", 0.015},
      {"Sperrschicht", 0.001},
      {QString::fromUtf8("Dämmung, weich Mineralwolle"), 0.022},
      {QString::fromUtf8("Dämmung, weich Mineralwolle"), 0.28},
      {QString::fromUtf8("Dämmung, hart Mineralwolle"), 0.02},
      {"Holz, OSB", 0.015},
      {"Verputz, Mineral", 0.015}};
  EXPECT_EQ(layersOf(18978), wall);
  std::vector<std::pair<QString, double>> floor = layersOf(14366);
  ASSERT_EQ(floor.size(), 4u);
  EXPECT_EQ(floor[0], std::make_pair(QString("Belag, Parkett"), 0.015));
  std::reverse(floor.begin(), floor.end());
  EXPECT_EQ(layersOf(14667), floor);
}

// IfcOpenHouse's windows have no fills relation: each stands in an opening of its wall, read by hand from the
// file (placements in the storey's frame, the window's lower corner): three along the south wall in the
// opening that cuts the south and west walls at once (x -5.5..0.5, y -1.815..1.815), whose centres lie in the
// south wall; one in the south wall's own opening (x 2.07..3.93); one turned along y in the west wall.
TEST(IfcRealFiles, OpenHouseWindowsTakeTheWallTheyStandIn) {
  const TIfcModel m = readFixture("IfcOpenHouse_IFC4.ifc");
  const struct {
    int window;
    int wall;
  } cases[] = {{2511, 40}, {2594, 40}, {2667, 40}, {2740, 40}, {2813, 281}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    const TIfcElement* window = findElement(m, c.window);
    ASSERT_NE(window, nullptr);
    ASSERT_GE(window->host, 0);
    EXPECT_EQ(m.elements[std::size_t(window->host)].entity, c.wall);
  }
}

TEST(IfcRealFiles, RevitMillimetresReadAsMetres) {
  const TIfcModel m = readFixture("example.ifc");
  EXPECT_EQ(m.lengthUnit, QStringLiteral("mm"));
  const TIfcElement* wall = findElement(m, 1469);  // Basic Wall:150 Concrete
  ASSERT_NE(wall, nullptr);
  ASSERT_GE(wall->layerSet, 0);
  const TIfcLayerSet& set = m.layerSets[std::size_t(wall->layerSet)];
  ASSERT_EQ(set.layers.size(), 1u);
  EXPECT_NEAR(set.layers[0].thickness, 0.150, 1e-9);
  EXPECT_NEAR(wall->thickness.value, 0.150, 1e-6);
  EXPECT_EQ(findElement(m, 917)->slabType, TIfcSlabType::BaseSlab);  // from the slab's own type
  EXPECT_EQ(findElement(m, 917)->typeName, QStringLiteral("Foundation Slab:125mm SLAB"));
}

TEST(IfcRealFiles, SpanishNamesAndWindowMaterialLists) {
  const TIfcModel m = readFixture("tested_sample_project.ifc");
  const TIfcElement* wall = findElement(m, 186);
  ASSERT_NE(wall, nullptr);
  EXPECT_TRUE(wall->name.startsWith(QStringLiteral("Muro b\u00E1sico:Partici\u00F3n")));
  ASSERT_GE(wall->layerSet, 0);
  EXPECT_EQ(m.layerSets[std::size_t(wall->layerSet)].layers.size(), 3u);
  int windowsWithMaterials = 0;
  for (const TIfcElement& e : m.elements)
    if (e.kind == TIfcElementKind::Window && !e.materials.empty()) ++windowsWithMaterials;
  EXPECT_EQ(windowsWithMaterials, 9);
}
