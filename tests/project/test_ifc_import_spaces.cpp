// The spaces of a model: their footprints and heights read from their bodies, whether each is heated, and
// what the energy reference area and the situations of the walls and slabs around them take from that; on
// small models written here, whose figures are worked out by hand from their coordinates.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cmath>
#include <optional>
#include <vector>

#include "IfcHouseWriter.h"
#include "uIfcImport.h"

namespace project_test_ifc_import_spaces {

using namespace ifc_house_writer;

namespace {

TIfcModel readBytes(const QByteArray& bytes) {
  TIfcModel model;
  QString error;
  EXPECT_TRUE(ReadIfcModelFromBytes(bytes, "house.ifc", model, error)) << error.toStdString();
  return model;
}

const TIfcSpace* spaceNamed(const TIfcModel& model, const QString& name) {
  for (const TIfcSpace& sp : model.spaces)
    if (sp.name == name) return &sp;
  return nullptr;
}

// The area of plan polygons (world x, y), each counted whole.
double printsArea(const std::vector<std::vector<TVec2>>& prints) {
  double area = 0;
  for (const std::vector<TVec2>& p : prints) area += std::abs(PolygonArea(p));
  return area;
}

}  // namespace

// A room 4 x 3 from z 3.0 to 5.5 on a storey at 3.0 keeps its plan (12 m²) and its heights; a room without a
// body keeps no footprint and the remarks name it.
TEST(IfcSpaces, FootprintAndHeightsFromTheBody) {
  THouseWriter w;
  const int upper = w.storey("Upper", 3.0);
  w.space(upper, "Room", TBlock{2, 1, 6, 4, 3.0, 5.5});
  w.space(upper, "Drawn", std::nullopt);
  const TIfcModel model = readBytes(w.file());
  const TIfcSpace* room = spaceNamed(model, "Room");
  ASSERT_NE(room, nullptr);
  ASSERT_EQ(room->footprint.size(), 1u);
  EXPECT_NEAR(printsArea(room->footprint), 12.0, 1e-9);
  double xMin = 1e9, yMax = -1e9;
  for (const TVec2& p : room->footprint.front()) {
    xMin = std::min(xMin, p.x);
    yMax = std::max(yMax, p.y);
  }
  EXPECT_NEAR(xMin, 2.0, 1e-9);
  EXPECT_NEAR(yMax, 4.0, 1e-9);
  ASSERT_TRUE(room->baseZ && room->topZ);
  EXPECT_NEAR(*room->baseZ, 3.0, 1e-9);
  EXPECT_NEAR(*room->topZ, 5.5, 1e-9);

  const TIfcSpace* drawn = spaceNamed(model, "Drawn");
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(drawn->footprint.empty());
  EXPECT_FALSE(drawn->baseZ.has_value());
  EXPECT_TRUE(model.remarks.join('\n').contains(QStringLiteral("#%1").arg(drawn->entity)))
      << model.remarks.join('\n').toStdString();
}

}  // namespace project_test_ifc_import_spaces
