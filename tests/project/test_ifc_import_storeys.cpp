// The storey each element stands on, by its body's height, against the storey the model files it under, and
// the ground by height: on small models written here, whose figures are worked out by hand from their
// coordinates.

#include <gtest/gtest.h>

#include <QString>

#include <map>
#include <optional>
#include <vector>

#include "IfcHouseWriter.h"
#include "uDicoText.h"
#include "uIfcImport.h"

namespace project_test_ifc_import_storeys {

using namespace ifc_house_writer;

namespace {

const TIfcElement* named(const TIfcModel& model, const QString& name) {
  for (const TIfcElement& e : model.elements)
    if (e.name == name) return &e;
  return nullptr;
}

int storeyNamed(const TIfcModel& model, const QString& name) {
  for (size_t st = 0; st < model.storeys.size(); ++st)
    if (model.storeys[st].name == name) return int(st);
  return -2;
}

// The situations of the plan's groups, element by element (by name).
std::map<QString, TIfcElementGroup> groupsByElement(const TIfcModel& model, const TIfcImportPlan& plan) {
  std::map<QString, TIfcElementGroup> out;
  for (const TIfcElementGroup& g : plan.groups)
    for (const int i : g.elements) out[model.elements[size_t(i)].name] = g;
  return out;
}

// The area of the elements against the ground (m²).
double groundArea(const TIfcModel& model, const TIfcImportPlan& plan) {
  double area = 0;
  for (const TIfcElementGroup& g : plan.groups)
    if (g.situation == TIfcSituation::Ground)
      for (const int i : g.elements) area += model.elements[size_t(i)].area.value;
  return area;
}

// A house as one authoring tool files it: each wall under the level it is based on. Storeys "Basement" at
// -0.25, "Ground" at 0 and "Upper" at 2.7. The ground floor's walls (outer faces round 10 x 6, 0.3 thick,
// said external) are based on Basement and stand from -0.25 to 2.45, filed under Basement with the timber
// floor 10 x 6 from -0.25 to 0; the upper floor's walls (round 6 x 6) stand from 2.45 to 5.15 and are filed
// under Ground, with the upper floor slab 6 x 6 from 2.45 to 2.7 and the flat roof over the rest of the
// ground floor (x 6..10) at the same height; the upper roof 6 x 6 from 5.15 to 5.4 is filed under Upper. A
// room on Ground and one on Upper.
QByteArray levelDownHouse() {
  THouseWriter w;
  const int basement = w.storey("Basement", -0.25);
  const int ground = w.storey("Ground", 0);
  const int upper = w.storey("Upper", 2.7);
  w.room(ground, "Living");
  w.room(upper, "Bedroom");
  w.walls(basement, "GF", 0, 0, 10, 6, -0.25, 2.45, true);
  w.element(basement, "IFCSLAB", "Timber floor", {0, 0, 10, 6, -0.25, 0}, ".FLOOR.");
  w.walls(ground, "UF", 0, 0, 6, 6, 2.45, 5.15, true);
  w.element(ground, "IFCSLAB", "Upper floor", {0, 0, 6, 6, 2.45, 2.7}, ".FLOOR.");
  w.element(ground, "IFCSLAB", "Low roof", {6, 0, 10, 6, 2.45, 2.7}, ".ROOF.");
  w.element(upper, "IFCSLAB", "Roof", {0, 0, 6, 6, 5.15, 5.4}, ".ROOF.");
  return w.file();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Storeys by where the elements stand

// The ground floor's walls filed a level down: their base -0.25 plus the reach 0.4 lies above Ground's level
// 0 and below Upper's 2.7, so they stand on Ground; the upper walls' base 2.45 + 0.4 = 2.85 passes 2.7: they
// stand on Upper; so do the upper floor slab and the low roof (base 2.45). The timber floor (base -0.25)
// stands on Ground. The model's storeys stay as the claim, and the remarks say what moved: 5 elements from
// Basement to Ground (4 walls and the timber floor), 6 from Ground to Upper (4 walls, the slab, the low
// roof).
TEST(IfcStoreys, ElementsStandOnTheStoreyOfTheirBase) {
  const TIfcModel model = readBytes(levelDownHouse());
  const int basement = storeyNamed(model, "Basement"), ground = storeyNamed(model, "Ground"),
            upper = storeyNamed(model, "Upper");
  const struct {
    const char* name;
    int filed, stands;
    double base, top;
  } cases[] = {
      {"GFS", basement, ground, -0.25, 2.45},
      {"GFE", basement, ground, -0.25, 2.45},
      {"Timber floor", basement, ground, -0.25, 0},
      {"UFN", ground, upper, 2.45, 5.15},
      {"Upper floor", ground, upper, 2.45, 2.7},
      {"Low roof", ground, upper, 2.45, 2.7},
      {"Roof", upper, upper, 5.15, 5.4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TIfcElement* e = named(model, c.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->containedStorey, c.filed);
    EXPECT_EQ(e->storey, c.stands);
    ASSERT_TRUE(e->baseZ && e->topZ);
    EXPECT_NEAR(*e->baseZ, c.base, 1e-9);
    EXPECT_NEAR(*e->topZ, c.top, 1e-9);
  }
  const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
  const QString moved = translated("IfcRemarkStoreyStandsOn",
                                   "%1 éléments classés par le modèle sous l'étage « %2 » se trouvent sur "
                                   "l'étage « %3 » : ils y sont comptés.");
  EXPECT_TRUE(plan.remarks.contains(moved.arg(5).arg("Basement", "Ground")))
      << plan.remarks.join('\n').toStdString();
  EXPECT_TRUE(plan.remarks.contains(moved.arg(6).arg("Ground", "Upper")));
}

// The same house: the ground floor's walls are the outside, not the ground (Basement, below the lowest
// storey with a room, is no longer theirs); the upper floor slab 2.7 up is no ground floor though filed
// under the ground storey; the timber floor is the one floor on the ground: 10 x 6 = 60 m². The storeys'
// outlines: Ground's the outer faces of its walls, 10 x 6 = 60 m²; Upper's 6 x 6 = 36 m²; no roof comes
// within 1.0 m of either level, no floor is open: the energy reference area is 96 m². (Filed as the model
// files them, Ground's outline was the upper walls' 36 m² and Upper had none: 36 m².)
TEST(IfcStoreys, WallsFiledALevelDownAreOutsideAndDrawTheirStoreysOutline) {
  const TIfcModel model = readBytes(levelDownHouse());
  const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
  const auto groups = groupsByElement(model, plan);
  for (const char* wall : {"GFS", "GFN", "GFW", "GFE", "UFS", "UFN"}) {
    SCOPED_TRACE(wall);
    EXPECT_EQ(groups.at(wall).situation, TIfcSituation::Exterior);
  }
  EXPECT_EQ(groups.at("Timber floor").situation, TIfcSituation::Ground);
  EXPECT_NE(groups.at("Upper floor").situation, TIfcSituation::Ground);
  EXPECT_NEAR(groundArea(model, plan), 60, 60 * 1e-3);
  const TIfcStorey& ground = model.storeys[size_t(storeyNamed(model, "Ground"))];
  EXPECT_EQ(ground.outline, TIfcOutlineSource::Walls);
  EXPECT_NEAR(ground.outlineArea, 60, 60 * 5e-3);
  EXPECT_NEAR(model.storeys[size_t(storeyNamed(model, "Upper"))].outlineArea, 36, 36 * 5e-3);
  EXPECT_NEAR(plan.energyReferenceArea, 96, 96 * 5e-3);
}

// Two storeys that state no level, written upper first: "B" holds walls round 10 x 6 from 3.0 to 5.7, its
// floor slab from 2.75 to 3.0 and a window whose sill lies at 3.9; "A" walls from 0 to 2.7 and its floor
// slab from -0.25 to 0; the roof from 5.7 to 5.9 under B. A takes the lowest base of its walls, 0, B 3.0:
// sorted A then B, A the ground storey. Nothing of B is against the ground (all at level 0, B stood first
// and was taken as below the ground: its walls and its window against it); the ground is A's floor slab,
// 10 x 6 = 60 m².
TEST(IfcStoreys, StoreysWithoutLevelTakeItFromTheirWalls) {
  THouseWriter w;
  const int b = w.storey("B", std::nullopt);
  const int a = w.storey("A", std::nullopt);
  w.room(a, "Kitchen");
  w.room(b, "Study");
  const int south = w.walls(b, "B", 0, 0, 10, 6, 3.0, 5.7, true);
  w.window(south, "Window", {4, 0, 5.2, 0.3, 3.9, 5.1});
  w.element(b, "IFCSLAB", "B floor", {0, 0, 10, 6, 2.75, 3.0}, ".FLOOR.");
  w.walls(a, "A", 0, 0, 10, 6, 0, 2.7, true);
  w.element(a, "IFCSLAB", "A floor", {0, 0, 10, 6, -0.25, 0}, ".FLOOR.");
  w.element(b, "IFCSLAB", "Roof", {0, 0, 10, 6, 5.7, 5.9}, ".ROOF.");
  const TIfcModel model = readBytes(w.file());
  ASSERT_EQ(model.storeys.size(), 2);
  EXPECT_EQ(model.storeys[0].name, "A");
  EXPECT_NEAR(model.storeys[0].elevation, 0, 1e-9);
  EXPECT_EQ(model.storeys[1].name, "B");
  EXPECT_NEAR(model.storeys[1].elevation, 3.0, 1e-9);
  EXPECT_TRUE(model.storeys[0].elevationFromBodies && model.storeys[1].elevationFromBodies);
  const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
  const auto groups = groupsByElement(model, plan);
  for (const char* name : {"BS", "BN", "BW", "BE", "AS", "AN", "Window"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(groups.at(name).situation, TIfcSituation::Exterior);
  }
  EXPECT_EQ(groups.at("A floor").situation, TIfcSituation::Ground);
  EXPECT_NEAR(groundArea(model, plan), 60, 60 * 1e-3);
  EXPECT_TRUE(
      plan.remarks.contains(translated("IfcRemarkStoreyLevelFound",
                                       "Étage « %1 » : le modèle ne donne pas son niveau ; pris à %2 m, "
                                       "la base la plus basse de ses murs (de ses éléments où il n'a "
                                       "pas de mur).")
                                .arg("B", "3.00")));
}

// ---------------------------------------------------------------------------------------------------------
// The ground by height

// "Level 0" at 0 with walls round 10 x 6 (0 to 3.0) and a room; under it: its floor slab from -0.25 to 0
// and a tile finish 0.1 thick over it (0 to 0.1, thicker than a finish by its thickness alone, and as
// large); a slab 4.0 m up on the same storey (3.9 to 4.1, 10 x 6, the floor of a gallery the model files
// there); site paving 20 x 10 beside the house (x 12..32, -0.1 to 0); the roof from 4.1 to 4.3 over the
// house. Under it a cellar without room at -2.5 whose walls (said external) rise from -2.5 to 0.6, with two
// windows 1.2 x 0.5 in its south wall: one below the ground (sill -1.0), one above it (sill 0.05). The
// ground is the floor slab and the low window: 60 + 1.2 x 0.5 = 60.6 m². The finish lies on the slab, the
// slab up high is no ground, the paving lies outside the storey's outline (no envelope, and said), the
// window above the ground opens on the outside air.
TEST(IfcStoreys, GroundByHeight) {
  THouseWriter w;
  const int level0 = w.storey("Level 0", 0);
  w.room(level0, "Hall");
  w.walls(level0, "W", 0, 0, 10, 6, 0, 3.0, true);
  w.element(level0, "IFCSLAB", "Floor", {0, 0, 10, 6, -0.25, 0}, ".FLOOR.");
  w.element(level0, "IFCSLAB", "Tiles", {0, 0, 10, 6, 0, 0.1}, ".FLOOR.");
  w.element(level0, "IFCSLAB", "Up high", {0, 0, 10, 6, 3.9, 4.1}, ".FLOOR.");
  w.element(level0, "IFCSLAB", "Paving", {12, 0, 32, 10, -0.1, 0}, ".FLOOR.");
  w.element(level0, "IFCSLAB", "Roof", {0, 0, 10, 6, 4.1, 4.3}, ".ROOF.");
  const int cellar = w.storey("Cellar", -2.5);
  const int south = w.walls(cellar, "C", 0, 0, 10, 6, -2.5, 0.6, true);
  w.window(south, "Low window", {2, 0, 3.2, 0.3, -1.0, -0.5});
  w.window(south, "High window", {6, 0, 7.2, 0.3, 0.05, 0.55});
  const TIfcModel model = readBytes(w.file());
  const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
  const auto groups = groupsByElement(model, plan);
  EXPECT_EQ(groups.at("Floor").situation, TIfcSituation::Ground);
  EXPECT_EQ(groups.at("Low window").situation, TIfcSituation::Ground);
  EXPECT_EQ(groups.at("High window").situation, TIfcSituation::Exterior);
  for (const char* name : {"Tiles", "Up high", "Paving"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(groups.at(name).situation, TIfcSituation::Ground);
    EXPECT_NE(groups.at(name).proposed, TIfcSituation::Ground);
    EXPECT_NE(groups.at(name).found, TIfcSituation::Ground);
  }
  EXPECT_NEAR(groundArea(model, plan), 60.6, 60.6 * 1e-3);
  const TIfcElement* paving = named(model, "Paving");
  ASSERT_NE(paving, nullptr);
  EXPECT_TRUE(plan.remarks.contains(
      translated("IfcRemarkSlabsOutside",
                 "Dalles hors du contour de leur étage (dallages, terrasses, "
                 "abords), ni plancher du bâtiment ni enveloppe :") +
      u' ' + translated("IfcElementLabel", "#%1 « %2 »").arg(paving->entity).arg("Paving")))
      << plan.remarks.join('\n').toStdString();
}

// ---------------------------------------------------------------------------------------------------------
// Outlines closed by every element that bounds a storey

// Storey "Ground" at 0 whose outer faces run round 10 x 6 (walls 0.3 thick standing 0 to 2.7): the north wall
// across the whole width (y 5.7..6), the west and east walls (x 0..0.3 and 9.7..10, y 0..5.7); the south
// side, x 0.3..9.7, y 0..0.15, is what the case puts there.
struct TOpenBox {
  THouseWriter w;
  int ground = w.storey("Ground", 0);
  TOpenBox() {
    w.element(ground, "IFCWALL", "N", {0, 5.7, 10, 6, 0, 2.7});
    w.element(ground, "IFCWALL", "W", {0, 0, 0.3, 5.7, 0, 2.7});
    w.element(ground, "IFCWALL", "E", {9.7, 0, 10, 5.7, 0, 2.7});
  }
};

// Cells of 2 cm: the outline within a quarter of a per cent of the figure by hand.
constexpr double kOutlineShare = 0.0025;

// The south side a curtain wall. Of its panels and frames (no body of its own): mullions 0.1 wide across its
// depth (y 0..0.15) at x 0.3, 4.95 and 9.6, and between them glass 30 mm thick (y 0.06..0.09); its outer
// faces are the mullions' at y 0 and the glass's at y 0.06 between them: 60 - 0.06 x (4.55 + 4.55) =
// 59.454 m². With its own body (the whole side as one block): 10 x 6 = 60 m². Before, panels and frames
// bounded nothing: the three walls alone enclose nothing, and the storey had no outline.
TEST(IfcOutlines, CurtainWallBoundsTheStoreyByItsPanelsAndFrames) {
  const struct {
    const char* name;
    bool ownBody;
    double outline;
  } cases[] = {{"panels and frames", false, 60 - 0.06 * (4.55 + 4.55)}, {"own body", true, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TOpenBox box;
    THouseWriter& w = box.w;
    if (c.ownBody) {
      w.element(box.ground, "IFCCURTAINWALL", "CW", {0.3, 0, 9.7, 0.15, 0, 2.7});
    } else {
      std::vector<int> parts;
      for (const double x : {0.3, 4.95, 9.6})
        parts.push_back(w.element(-1, "IFCMEMBER", "Mullion", {x, 0, x + 0.1, 0.15, 0, 2.7}));
      for (const double x : {0.4, 5.05})
        parts.push_back(w.element(-1, "IFCPLATE", "Glass", {x, 0.06, x + 4.55, 0.09, 0, 2.7}));
      w.aggregate(box.ground, "IFCCURTAINWALL", "CW", parts);
    }
    const TIfcModel model = readBytes(w.file());
    ASSERT_EQ(model.storeys.size(), 1u);
    EXPECT_EQ(model.storeys[0].outline, TIfcOutlineSource::Walls);
    EXPECT_NEAR(model.storeys[0].outlineArea, c.outline, c.outline * kOutlineShare);
    // The north wall has the outside on one side, the storey on the other.
    EXPECT_EQ(named(model, "N")->sidesOutside, 1);
  }
}

// The south side a wall drawn by its faces (x 0.3..9.7, y 0..0.3, 0 to 2.7): a closed faceted brep, its half
// east of x 5 a brep beside an extruded half (one body of both), or its four upright sides alone (an open
// shell): each closes the outline, 10 x 6 = 60 m². Before, a body of both took its extrusion alone and the
// sides alone covered nothing: the storey had no outline.
TEST(IfcOutlines, WallDrawnByItsFacesBoundsTheStorey) {
  const TBlock south{0.3, 0, 9.7, 0.3, 0, 2.7};
  const TBlock west{0.3, 0, 5, 0.3, 0, 2.7}, east{5, 0, 9.7, 0.3, 0, 2.7};
  const struct {
    const char* name;
    std::vector<TItem> body;
  } cases[] = {{"faceted brep", {{south, TDrawn::Brep}}},
               {"extrusion and brep", {{west, TDrawn::Extruded}, {east, TDrawn::Brep}}},
               {"upright sides", {{south, TDrawn::Sides}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TOpenBox box;
    box.w.drawn(box.ground, "IFCWALL", "S", c.body);
    const TIfcModel model = readBytes(box.w.file());
    ASSERT_EQ(model.storeys.size(), 1u);
    EXPECT_EQ(model.storeys[0].outline, TIfcOutlineSource::Walls);
    EXPECT_NEAR(model.storeys[0].outlineArea, 60, 60 * kOutlineShare);
  }
}

// Rooms close what the walls leave open, and the storey's line and the remarks say so.
//  open south side: the three walls of TOpenBox and a room x 0.3..9.7, y 0.3..5.7: the walls' 10 x 6 less
//   the open strip 9.4 x 0.3 = 57.18 m².
//  walls round the east rooms only: the north wall (x 0..10), the east wall, a south wall x 6..10 (y
//   0..0.3) and a partition x 6..6.3 (y 0.3..5.7) enclose x 6..10 (24 m²) and cover the north wall's west
//   part (6 x 0.3 = 1.8 m²): 25.8 m²; with the living room x 0..6, y 0..5.7 beyond them (glazed sides the
//   model does not hold) and a room x 6.3..9.7, y 0.3..5.7 within them: 10 x 6 = 60 m².
//  the same with the west room an outside space (a terrace): it closes nothing, the walls' 25.8 m².
//  walls all round, the room within them: the walls' 60 m², nothing said.
TEST(IfcOutlines, RoomsCloseTheGapTheWallsLeave) {
  enum class Layout { OpenSouth, EastRooms, EastRoomsTerrace, Closed };
  const struct {
    const char* name;
    Layout layout;
    TIfcOutlineSource source;
    double outline;
  } cases[] = {{"open south side", Layout::OpenSouth, TIfcOutlineSource::WallsAndSpaces, 60 - 9.4 * 0.3},
               {"walls round the east rooms", Layout::EastRooms, TIfcOutlineSource::WallsAndSpaces, 60},
               {"west room a terrace", Layout::EastRoomsTerrace, TIfcOutlineSource::Walls, 4 * 6 + 6 * 0.3},
               {"walls all round", Layout::Closed, TIfcOutlineSource::Walls, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    THouseWriter w;
    const int ground = w.storey("Ground", 0);
    switch (c.layout) {
      case Layout::OpenSouth:
        w.element(ground, "IFCWALL", "N", {0, 5.7, 10, 6, 0, 2.7});
        w.element(ground, "IFCWALL", "W", {0, 0, 0.3, 5.7, 0, 2.7});
        w.element(ground, "IFCWALL", "E", {9.7, 0, 10, 5.7, 0, 2.7});
        w.room(ground, "Hall", TBlock{0.3, 0.3, 9.7, 5.7, 0, 2.5});
        break;
      case Layout::EastRooms:
      case Layout::EastRoomsTerrace:
        w.element(ground, "IFCWALL", "N", {0, 5.7, 10, 6, 0, 2.7});
        w.element(ground, "IFCWALL", "E", {9.7, 0.3, 10, 5.7, 0, 2.7});
        w.element(ground, "IFCWALL", "S", {6, 0, 10, 0.3, 0, 2.7});
        w.element(ground, "IFCWALL", "P", {6, 0.3, 6.3, 5.7, 0, 2.7});
        w.room(ground, "Living", TBlock{0, 0, 6, 5.7, 0, 2.5}, c.layout == Layout::EastRoomsTerrace);
        w.room(ground, "Bedroom", TBlock{6.3, 0.3, 9.7, 5.7, 0, 2.5});
        break;
      case Layout::Closed:
        w.walls(ground, "W", 0, 0, 10, 6, 0, 2.7, true);
        w.room(ground, "Hall", TBlock{0.3, 0.3, 9.7, 5.7, 0, 2.5});
        break;
    }
    const TIfcModel model = readBytes(w.file());
    ASSERT_EQ(model.storeys.size(), 1u);
    EXPECT_EQ(model.storeys[0].outline, c.source);
    EXPECT_NEAR(model.storeys[0].outlineArea, c.outline, c.outline * kOutlineShare);
    const bool closedByRooms = c.source == TIfcOutlineSource::WallsAndSpaces;
    EXPECT_EQ(model.remarks.contains(translated("IfcStoreyClosedBySpaces",
                                                "Étage « %1 » : ses murs laissent son contour ouvert ; ses "
                                                "locaux le ferment.")
                                         .arg("Ground")),
              closedByRooms)
        << model.remarks.join('\n').toStdString();
    const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
    ASSERT_EQ(plan.eraStoreys.size(), 1u);
    EXPECT_EQ(IfcEraStoreyText(plan.eraStoreys[0])
                  .contains(translated("IfcEraFromWallsAndSpaces",
                                       "contour extérieur des murs, fermé par les locaux")),
              closedByRooms)
        << IfcEraStoreyText(plan.eraStoreys[0]).toStdString();
    EXPECT_NEAR(plan.energyReferenceArea, c.outline, c.outline * kOutlineShare);
  }
}

// ---------------------------------------------------------------------------------------------------------
// The floor under low roofs, the floor voids and the stairs' openings

namespace {

// A house of two storeys: "Ground" at 0, its walls round 10 x 8 (0.3 thick) from 0 to 2.8 on a floor slab
// 10 x 8 from -0.3 to 0; "Attic" at 3.0, its floor slab 10 x 8 from 2.8 to 3.0 and knee walls round the same
// 10 x 8 from 3.0 to 3.5; a room on each. A gable roof of two plates 0.2 thick (drawn as faceted breps, or
// as extrusions) rests on the knee walls: the south plate's underside rises from 3.125 at the eaves y = -0.5
// by 0.75 per metre (cos 0.8, sin 0.6) to the ridge 6.5 at y = 4, the north plate's mirrors it about y = 4.
// With holes, the attic's floor slab has two openings: a gallery over the ground floor, x 2..4, y 0.3..1.8,
// and the stair's, x 6..8, y 3..5, through which a stair (a block x 6..8, y 3..5 from 0 to 3.0) rises from
// the ground floor.
QByteArray atticHouse(bool brep, bool holes) {
  THouseWriter w;
  const int ground = w.storey("Ground", 0);
  const int attic = w.storey("Attic", 3.0);
  w.room(ground, "Living");
  w.room(attic, "Attic room");
  w.walls(ground, "GF", 0, 0, 10, 8, 0, 2.8, true);
  w.element(ground, "IFCSLAB", "Ground floor", {0, 0, 10, 8, -0.3, 0}, ".FLOOR.");
  w.walls(attic, "Knee", 0, 0, 10, 8, 3.0, 3.5, true);
  const int floor = w.element(attic, "IFCSLAB", "Attic floor", {0, 0, 10, 8, 2.8, 3.0}, ".FLOOR.");
  w.product(
      attic, "IFCROOF", "South roof",
      w.plate({{{0, -0.5, 3.125}, {10, -0.5, 3.125}, {10, 4, 6.5}, {0, 4, 6.5}}}, {0, -0.12, 0.16}, brep),
      ".GABLE_ROOF.");
  w.product(attic, "IFCROOF", "North roof",
            w.plate({{{10, 8.5, 3.125}, {0, 8.5, 3.125}, {0, 4, 6.5}, {10, 4, 6.5}}}, {0, 0.12, 0.16}, brep),
            ".GABLE_ROOF.");
  if (holes) {
    w.hole(floor, {2, 0.3, 4, 1.8, 2.7, 3.1});
    w.hole(floor, {6, 3, 8, 5, 2.7, 3.1});
    w.element(ground, "IFCSTAIR", "Stair", {6, 3, 8, 5, 0, 3.0}, ".STRAIGHT_RUN_STAIR.");
  }
  return w.file();
}

}  // namespace

// The attic's outline is the knee walls' outer faces, 10 x 8 = 80 m². The south plate's underside, 3.5 +
// 0.75 y over the outline, lies less than 1.0 above the attic's level 3.0 where y < 2/3: a strip 10 x 2/3
// along the south knee wall, and its mirror along the north one: 13.333 m², whether the roof is drawn by its
// faces or extruded. The gallery's 2 x 1.5 = 3 m² is taken off; where it lies under the strip (y 0.3 .. 2/3,
// 2 x 0.3667 = 0.733 m²) it is taken off once: the strip counts the 13.333 - 0.733 = 12.6 m² the gallery
// leaves. The stair's opening (2 x 2) is floor of the attic. The ground floor loses nothing: 80 m². The
// plan's cells are 2 cm: the strips' inner edges, 20 m long, fall up to a cell off (0.2 m²).
TEST(IfcLowRoofs, FloorUnderTheRoofAndVoidsTakenOffOnceStairsOpeningsCount) {
  const double strip = 2 * 10 * 2.0 / 3, gallery = 2 * 1.5, underStrip = 2 * (2.0 / 3 - 0.3);
  constexpr double kStripEdges = 0.2;
  const struct {
    bool brep, holes;
    double low, voids;
  } cases[] = {
      {true, false, strip, 0},
      {false, false, strip, 0},
      {true, true, strip - underStrip, gallery},
      {false, true, strip - underStrip, gallery},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "brep " << c.brep << " holes " << c.holes);
    const TIfcModel model = readBytes(atticHouse(c.brep, c.holes));
    const TIfcStorey& attic = model.storeys[size_t(storeyNamed(model, "Attic"))];
    EXPECT_EQ(attic.outline, TIfcOutlineSource::Walls);
    EXPECT_NEAR(attic.outlineArea, 80, 80 * 5e-3);
    EXPECT_NEAR(attic.lowRoofArea, c.low, kStripEdges);
    EXPECT_NEAR(attic.voidArea, c.voids, 0.05);
    const TIfcStorey& ground = model.storeys[size_t(storeyNamed(model, "Ground"))];
    EXPECT_NEAR(ground.lowRoofArea + ground.voidArea, 0, 1e-9);
    const TIfcImportPlan plan = PlanIfcImport(model, nullptr);
    ASSERT_EQ(plan.eraStoreys.size(), 2u);
    EXPECT_TRUE(plan.eraStoreys[1].heated);
    EXPECT_NEAR(plan.eraStoreys[1].area(), 80 - c.low - c.voids, kStripEdges);
    EXPECT_NEAR(plan.energyReferenceArea, 160 - c.low - c.voids, kStripEdges);
  }
}

}  // namespace project_test_ifc_import_storeys
