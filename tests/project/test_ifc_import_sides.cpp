// What lies on each side of an element decides its situation: the heated rooms' bodies over and under a slab
// or roof, the ground, the open air; parapets bound no room. On small houses written here, each figure
// worked out by hand from their coordinates.

#include <gtest/gtest.h>

#include <QString>

#include <map>

#include "IfcHouseWriter.h"
#include "uIfcImport.h"

namespace project_test_ifc_import_sides {

using namespace ifc_house_writer;

namespace {

// The plan's group of each element, by the element's name.
std::map<QString, TIfcElementGroup> groupsByElement(const TIfcModel& model, const TIfcImportPlan& plan) {
  std::map<QString, TIfcElementGroup> out;
  for (const TIfcElementGroup& g : plan.groups)
    for (const int i : g.elements) out[model.elements[size_t(i)].name] = g;
  return out;
}

const QString kFloor = QStringLiteral(".FLOOR."), kRoof = QStringLiteral(".ROOF."),
              kBase = QStringLiteral(".BASESLAB.");
const QString kSlab = QStringLiteral("IFCSLAB"), kSlabCommon = QStringLiteral("Pset_SlabCommon");

// One storey "Ground" at 0: walls round 10 x 6 (0.3 thick) from 0 to 3, a room 0.3..9.7 x 0.3..5.7 from 0
// to 3, a base slab 10 x 6 from -0.3 to 0, and the flat roof 10 x 6 from 3 to 3.3 typed a floor, the model
// calling it IsExternal false.
QByteArray roofTypedAFloor() {
  THouseWriter w;
  const int ground = w.storey("Ground", 0.0);
  w.walls(ground, "W", 0, 0, 10, 6, 0, 3);
  w.room(ground, "Office", TBlock{0.3, 0.3, 9.7, 5.7, 0, 3});
  w.element(ground, kSlab, "Base", {0, 0, 10, 6, -0.3, 0}, kBase);
  const int roof = w.element(ground, kSlab, "Roof", {0, 0, 10, 6, 3, 3.3}, kFloor);
  w.saysExternal(roof, kSlabCommon, false);
  return w.file();
}

// Storeys "Ground" at 0 and "Upper" at 3. Ground: walls round 5 x 6 from 0 to 2.7, a room 0.3..4.7 x
// 0.3..5.7 from 0 to 2.7, a base slab 5 x 6 from -0.3 to 0. Upper: walls round 10 x 6 from 3 to 5.7, a
// room 0.3..9.7 x 0.3..5.7 from 3 to 5.7, its floor in two slabs typed floors, 0..5 over the room below
// and 5..10 over open air, from 2.7 to 3; the roof 10 x 6 typed a roof from 5.7 to 6.
QByteArray floorOverOpenAir() {
  THouseWriter w;
  const int ground = w.storey("Ground", 0.0), upper = w.storey("Upper", 3.0);
  w.walls(ground, "G", 0, 0, 5, 6, 0, 2.7);
  w.room(ground, "Living", TBlock{0.3, 0.3, 4.7, 5.7, 0, 2.7});
  w.element(ground, kSlab, "Base", {0, 0, 5, 6, -0.3, 0}, kBase);
  w.walls(upper, "U", 0, 0, 10, 6, 3, 5.7);
  w.room(upper, "Bedroom", TBlock{0.3, 0.3, 9.7, 5.7, 3, 5.7});
  w.element(upper, kSlab, "OverRoom", {0, 0, 5, 6, 2.7, 3}, kFloor);
  w.element(upper, kSlab, "OverAir", {5, 0, 10, 6, 2.7, 3}, kFloor);
  w.element(upper, kSlab, "Roof", {0, 0, 10, 6, 5.7, 6}, kRoof);
  return w.file();
}

// Storeys "Basement" at -3 and "Ground" at 0, walls round 10 x 6 on both (from -3 to 0 and 0 to 3), a room
// on each filling them (0.3..9.7 x 0.3..5.7, from -3 to -0.3 and 0 to 3: the basement's a hobby room,
// heated), the base slab from -3.3 to -3, the floor between them typed a floor from -0.3 to 0 and said
// external, the roof from 3 to 3.3.
QByteArray heatedBasement() {
  THouseWriter w;
  const int basement = w.storey("Basement", -3.0), ground = w.storey("Ground", 0.0);
  w.walls(basement, "B", 0, 0, 10, 6, -3, 0);
  w.room(basement, "Hobby", TBlock{0.3, 0.3, 9.7, 5.7, -3, -0.3});
  w.element(basement, kSlab, "Base", {0, 0, 10, 6, -3.3, -3}, kBase);
  w.walls(ground, "G", 0, 0, 10, 6, 0, 3);
  w.room(ground, "Living", TBlock{0.3, 0.3, 9.7, 5.7, 0, 3});
  const int floor = w.element(ground, kSlab, "Ceiling", {0, 0, 10, 6, -0.3, 0}, kFloor);
  w.saysExternal(floor, kSlabCommon, true);
  w.element(ground, kSlab, "Roof", {0, 0, 10, 6, 3, 3.3}, kRoof);
  return w.file();
}

// Storeys "Ground" at 0 and "Upper" at 3. Ground: walls round 10 x 6 from 0 to 3, a room filling them
// (0.3..9.7 x 0.3..5.7, 0 to 2.7), a base slab. Upper: walls round 6 x 6 from 3 to 5.7 (names U*), a room
// 0.3..5.7 x 0.3..5.7 from 3 to 5.7, and a terrace over the rest of the ground floor (x 6..10) closed by
// parapets 1 m tall (3 to 4) on its south, north and east edges; the floor 0..6 from 2.7 to 3 typed a floor,
// the terrace slab 6..10 from 2.7 to 3 and the roof 6 x 6 from 5.7 to 6 typed roofs.
QByteArray terraceWithParapets() {
  THouseWriter w;
  const int ground = w.storey("Ground", 0.0), upper = w.storey("Upper", 3.0);
  w.walls(ground, "G", 0, 0, 10, 6, 0, 3);
  w.room(ground, "Living", TBlock{0.3, 0.3, 9.7, 5.7, 0, 2.7});
  w.element(ground, kSlab, "Base", {0, 0, 10, 6, -0.3, 0}, kBase);
  w.walls(upper, "U", 0, 0, 6, 6, 3, 5.7);
  w.room(upper, "Bedroom", TBlock{0.3, 0.3, 5.7, 5.7, 3, 5.7});
  const QString wall = QStringLiteral("IFCWALL");
  w.element(upper, wall, "ParapetS", {6, 0, 10, 0.3, 3, 4});
  w.element(upper, wall, "ParapetN", {6, 5.7, 10, 6, 3, 4});
  w.element(upper, wall, "ParapetE", {9.7, 0.3, 10, 5.7, 3, 4});
  w.element(upper, kSlab, "Floor", {0, 0, 6, 6, 2.7, 3}, kFloor);
  w.element(upper, kSlab, "Terrace", {6, 0, 10, 6, 2.7, 3}, kRoof);
  w.element(upper, kSlab, "Roof", {0, 0, 6, 6, 5.7, 6}, kRoof);
  return w.file();
}

// One storey "Ground" at 0: walls round 10 x 4 (0.3 thick) from 0 to 3, a room 0.3..9.7 x 0.3..3.7 from 0 to
// 3, the roof 10 x 4 from 3 to 3.3, and the floor slab 0..16 x 0..4 from -0.3 to 0 typed a floor, reaching 6
// m past the east wall.
QByteArray floorPastTheWalls() {
  THouseWriter w;
  const int ground = w.storey("Ground", 0.0);
  w.walls(ground, "W", 0, 0, 10, 4, 0, 3);
  w.room(ground, "Living", TBlock{0.3, 0.3, 9.7, 3.7, 0, 3});
  w.element(ground, kSlab, "Roof", {0, 0, 10, 4, 3, 3.3}, kRoof);
  w.element(ground, kSlab, "Floor", {0, 0, 16, 4, -0.3, 0}, kFloor);
  return w.file();
}

// A site slab 32 x 32 from -0.3 to 0 (typed a base slab) and on it a house: walls round 4..12 x 4..12 from 0
// to 3, a room 4.3..11.7 x 4.3..11.7, the roof 8 x 8 from 3 to 3.3; one storey "Ground" at 0.
QByteArray siteSlabUnderAHouse() {
  THouseWriter w;
  const int ground = w.storey("Ground", 0.0);
  w.walls(ground, "W", 4, 4, 12, 12, 0, 3);
  w.room(ground, "Restaurant", TBlock{4.3, 4.3, 11.7, 11.7, 0, 3});
  w.element(ground, kSlab, "Roof", {4, 4, 12, 12, 3, 3.3}, kRoof);
  w.element(ground, kSlab, "Site", {0, 0, 32, 32, -0.3, 0}, kBase);
  return w.file();
}

// One storey "Ground" at 0: walls round 10 x 6 from 0 to 3, a room 0.3..9.7 x 0.3..5.7 in them, and a
// terrace drawn as a room, 10..14 x 0..6 from 0 to 3, outside the east wall; the base slab and the roof
// 10 x 6.
QByteArray terraceDrawnAsARoom() {
  THouseWriter w;
  const int ground = w.storey("Ground", 0.0);
  w.walls(ground, "W", 0, 0, 10, 6, 0, 3);
  w.room(ground, "Living", TBlock{0.3, 0.3, 9.7, 5.7, 0, 3});
  w.room(ground, "Terrace", TBlock{10, 0, 14, 6, 0, 3});
  w.element(ground, kSlab, "Base", {0, 0, 10, 6, -0.3, 0}, kBase);
  w.element(ground, kSlab, "Roof", {0, 0, 10, 6, 3, 3.3}, kRoof);
  return w.file();
}

// One storey "Ground" at 0. The outer walls (0.3 thick) round 10 x 6 from 0 to 3 leave a gap in the east:
// its wall "E" runs only from y 0.3 to 3. Two rooms close it, each stopping 5 cm short of the walls' faces:
// 0.35..5.95 and 6.25..9.65 (x) by 0.35..5.65 (y), from 0 to 3, with the plumbing wall "Inner" 6..6.2
// between them; the base slab and the roof 10 x 6.
QByteArray roomsShortOfTheWalls() {
  THouseWriter w;
  const int ground = w.storey("Ground", 0.0);
  const QString wall = QStringLiteral("IFCWALL");
  w.element(ground, wall, "S", {0, 0, 10, 0.3, 0, 3});
  w.element(ground, wall, "N", {0, 5.7, 10, 6, 0, 3});
  w.element(ground, wall, "W", {0, 0.3, 0.3, 5.7, 0, 3});
  w.element(ground, wall, "E", {9.7, 0.3, 10, 3, 0, 3});
  w.element(ground, wall, "Inner", {6, 0.3, 6.2, 5.7, 0, 3});
  w.room(ground, "Kitchen", TBlock{0.35, 0.35, 5.95, 5.65, 0, 3});
  w.room(ground, "Bath", TBlock{6.25, 0.35, 9.65, 5.65, 0, 3});
  w.element(ground, kSlab, "Base", {0, 0, 10, 6, -0.3, 0}, kBase);
  w.element(ground, kSlab, "Roof", {0, 0, 10, 6, 3, 3.3}, kRoof);
  return w.file();
}

// The area of the plan's groups against the ground (m²).
double groundArea(const TIfcImportPlan& plan) {
  double area = 0;
  for (const TIfcElementGroup& g : plan.groups)
    if (g.situation == TIfcSituation::Ground) area += g.area;
  return area;
}

}  // namespace

// Each slab as what lies over and under it makes it, beside what the model says. Over the flat roof typed a
// floor lies the open air, under it the heated office: exterior, against the model's IsExternal false
// (asked). Under the floor over open air (its centre 7.5, 3 lies outside the ground storey's walls, 0..5)
// lies no room, over it the heated bedroom: exterior, against its type floor (asked); the floor over the
// living room has heated rooms on both sides: interior. The hobby room under the basement ceiling is heated:
// the ceiling lies between heated rooms, interior, against the model's IsExternal true (asked). Base slabs
// lie on the ground under heated rooms; roofs typed roofs over heated rooms are exterior as the model says.
TEST(IfcSideProbe, SlabsByWhatLiesOverAndUnderThem) {
  struct TCase {
    const char* house;
    QByteArray file;
    const char* element;
    TIfcSituation situation, contradicted;
  };
  const TCase cases[] = {
      {"roof typed a floor", roofTypedAFloor(), "Roof", TIfcSituation::Unknown, TIfcSituation::Exterior},
      {"roof typed a floor", roofTypedAFloor(), "Base", TIfcSituation::Ground, TIfcSituation::Unknown},
      {"floor over open air", floorOverOpenAir(), "OverAir", TIfcSituation::Unknown, TIfcSituation::Exterior},
      {"floor over open air", floorOverOpenAir(), "OverRoom", TIfcSituation::Interior,
       TIfcSituation::Unknown},
      {"floor over open air", floorOverOpenAir(), "Roof", TIfcSituation::Exterior, TIfcSituation::Unknown},
      {"heated basement", heatedBasement(), "Ceiling", TIfcSituation::Unknown, TIfcSituation::Interior},
      {"heated basement", heatedBasement(), "Base", TIfcSituation::Ground, TIfcSituation::Unknown},
      {"heated basement", heatedBasement(), "Roof", TIfcSituation::Exterior, TIfcSituation::Unknown},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(std::string(k.house) + ": " + k.element);
    const TIfcModel model = readBytes(k.file);
    const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
    const std::map<QString, TIfcElementGroup> groups = groupsByElement(model, plan);
    ASSERT_TRUE(groups.count(k.element));
    const TIfcElementGroup& g = groups.at(k.element);
    EXPECT_EQ(g.situation, k.situation);
    EXPECT_EQ(g.contradicted, k.contradicted);
  }
}

// The heated basement counts in the energy reference area, and the floor over it is found interior (above):
// one heated volume. 2 storeys of 10 x 6 = 120 m² (the walls' outer faces).
TEST(IfcSideProbe, HeatedBasementCountsAndItsCeilingIsInterior) {
  const TIfcModel model = readBytes(heatedBasement());
  const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
  ASSERT_EQ(plan.eraStoreys.size(), 2u);
  EXPECT_TRUE(plan.eraStoreys[0].heated);
  EXPECT_NEAR(plan.energyReferenceArea, 120, 0.01);
}

// Parapets 1 m tall round the terrace bound no room: the upper storey's outline is its walls', 6 x 6 =
// 36 m², and the energy reference area 10 x 6 + 36 = 96 m² (with the terrace closed: 60 + 60 = 120). The
// upper east wall (x 5.7..6) faces the terrace: found exterior; the parapets have no heated side (proposed
// interior: no envelope); the terrace slab has open air over it and the living room under it: exterior.
TEST(IfcSideProbe, ParapetsRoundATerraceBoundNoRoom) {
  const TIfcModel model = readBytes(terraceWithParapets());
  const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
  ASSERT_EQ(plan.eraStoreys.size(), 2u);
  EXPECT_NEAR(plan.eraStoreys[1].outlineArea, 36, 0.1);
  EXPECT_NEAR(plan.energyReferenceArea, 96, 0.2);
  const std::map<QString, TIfcElementGroup> groups = groupsByElement(model, plan);
  ASSERT_TRUE(groups.count("UE") && groups.count("ParapetE") && groups.count("Terrace"));
  EXPECT_EQ(groups.at("UE").found, TIfcSituation::Exterior);
  EXPECT_EQ(groups.at("UW").found, TIfcSituation::Exterior);
  for (const char* parapet : {"ParapetS", "ParapetN", "ParapetE"}) {
    SCOPED_TRACE(parapet);
    EXPECT_EQ(groups.at(parapet).situation, TIfcSituation::Unknown);
    EXPECT_EQ(groups.at(parapet).proposed, TIfcSituation::Interior);
  }
  EXPECT_EQ(groups.at("Terrace").situation, TIfcSituation::Exterior);
}

// A slab is against the ground only for its part under the building, probed at points 1 m apart over it
// (a lattice of 16 x 4 over 16 x 4 m: (64 / 64)^0.5 = 1 m): the floor reaching past the walls is against
// the ground for 10 x 4 = 40 m² of its 16 x 4 = 64 m², the 6 x 4 = 24 m² outside is paving, said in the
// remarks; the site slab 32 x 32 (points 4 m apart, 8 x 8) under the house is against the ground for the
// house's 8 x 8 = 64 m² of its 1024 m², its 960 m² outside paving.
TEST(IfcSideProbe, SlabReachingPastTheWallsIsGroundUnderTheHouseOnly) {
  struct TCase {
    const char* house;
    QByteArray file;
    const char* slab;
    double ground, paving;
  };
  const TCase cases[] = {
      {"floor past the walls", floorPastTheWalls(), "Floor", 40, 24},
      {"site slab", siteSlabUnderAHouse(), "Site", 64, 960},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.house);
    const TIfcModel model = readBytes(k.file);
    const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
    const std::map<QString, TIfcElementGroup> groups = groupsByElement(model, plan);
    ASSERT_TRUE(groups.count(k.slab));
    EXPECT_EQ(groups.at(k.slab).situation, TIfcSituation::Ground);
    EXPECT_NEAR(groundArea(plan), k.ground, 0.01);
    // One remark names the slab with both areas.
    const QStringList said = plan.remarks.filter(QStringLiteral("%1 m²").arg(k.ground, 0, 'f', 1))
                                 .filter(QStringLiteral("%1 m²").arg(k.paving, 0, 'f', 1))
                                 .filter(QString::fromLatin1(k.slab));
    EXPECT_EQ(said.size(), 1) << plan.remarks.join(u'\n').toStdString();
  }
}

// A room with no wall round it is outdoors: the terrace drawn as a room outside the east wall adds nothing
// to the energy reference area (10 x 6 = 60 m², the walls' outer faces; with it 14 x 6 = 84) and the east
// wall between the living room and the terrace stays exterior (found: the model says nothing).
TEST(IfcSideProbe, RoomOutsideTheWallsIsOutdoors) {
  const TIfcModel model = readBytes(terraceDrawnAsARoom());
  const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
  EXPECT_NEAR(plan.energyReferenceArea, 60, 0.1);
  const std::map<QString, TIfcElementGroup> groups = groupsByElement(model, plan);
  ASSERT_TRUE(groups.count("WE"));
  EXPECT_EQ(groups.at("WE").found, TIfcSituation::Exterior);
}

// Rooms stopping 5 cm short of the walls' faces still lie against them (probed 10 cm beyond): the outer
// walls are found exterior, the plumbing wall between the kitchen and the bath interior.
TEST(IfcSideProbe, RoomsShortOfTheWallsStillBoundThem) {
  const TIfcModel model = readBytes(roomsShortOfTheWalls());
  const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
  const std::map<QString, TIfcElementGroup> groups = groupsByElement(model, plan);
  for (const char* outer : {"S", "N", "W", "E"}) {
    SCOPED_TRACE(outer);
    ASSERT_TRUE(groups.count(outer));
    EXPECT_EQ(groups.at(outer).found, TIfcSituation::Exterior);
  }
  ASSERT_TRUE(groups.count("Inner"));
  EXPECT_EQ(groups.at("Inner").situation, TIfcSituation::Interior);
}

}  // namespace project_test_ifc_import_sides
