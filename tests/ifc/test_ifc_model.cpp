// The IFC reader on the four real exports: element counts, layer sets, units, properties and areas.
#include <gtest/gtest.h>

#include <QFile>

#include <map>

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

[[maybe_unused]] const TIfcElement* findElement(const TIfcModel& m, int entity) {
  for (const TIfcElement& e : m.elements)
    if (e.entity == entity) return &e;
  return nullptr;
}

struct TCounts {
  const char* file;
  TIfcSchema schema;
  int walls, slabs, roofs, coverings, curtainWalls, windows, doors, spaces;
};

// Counted by type in each file, the IFC++ reading of the same files agreeing.
const TCounts kCounts[] = {
    {"duplex.ifc", TIfcSchema::Ifc2x3, 57, 21, 1, 13, 0, 24, 14, 21},
    {"example.ifc", TIfcSchema::Ifc2x3, 17, 9, 0, 0, 0, 0, 0, 1},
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
