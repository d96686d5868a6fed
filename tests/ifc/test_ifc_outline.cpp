// A storey in plan on a grid of cells, and where a vertical line meets a solid: figures by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "uIfcOutline.h"

namespace ifc_test_outline {

namespace {

std::vector<TVec2> rectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

}  // namespace

// Four walls 0.3 thick around 10 x 6 (outer faces): they cover 2 x 10 x 0.3 + 2 x 5.4 x 0.3 = 9.24 m² and
// enclose, with themselves, 60 m². A U of the same walls without its north wall (or its south wall, the
// outside then reaching in from below) encloses nothing more than it covers (6.24 m²); so do the four
// walls with a door 1 m wide left in the south wall (9.24 - 0.3 = 8.94 m²). Around a courtyard 4 x 2 closed
// by walls of its own, the outer walls enclose the same 60 m². Coordinates no building has give an empty
// grid. The same walls drawn as one ring (around the outside, in along a slit, around the inside) cover and
// enclose the same; a square of 50 m² turned by 45° covers and encloses its area.
TEST(IfcPlanGrid, AreaWithinTheOuterFaces) {
  const auto south = rectangle(0, 0, 10, 0.3), north = rectangle(0, 5.7, 10, 6);
  const auto west = rectangle(0, 0.3, 0.3, 5.7), east = rectangle(9.7, 0.3, 10, 5.7);
  struct Case {
    const char* what;
    std::vector<std::vector<TVec2>> footprints;
    double covered, enclosed;
  };
  const double huge = std::numeric_limits<double>::max() / 4;
  const Case cases[] = {
      {"closed box", {south, north, west, east}, 9.24, 60},
      {"open U", {south, west, east}, 6.24, 6.24},
      {"U open to the south", {north, west, east}, 6.24, 6.24},
      {"door in the south wall",
       {rectangle(0, 0, 4, 0.3), rectangle(5, 0, 10, 0.3), north, west, east},
       8.94,
       8.94},
      {"courtyard",
       {south, north, west, east, rectangle(3, 2, 7, 2.3), rectangle(3, 3.7, 7, 4),
        rectangle(3, 2.3, 3.3, 3.7), rectangle(6.7, 2.3, 7, 3.7)},
       9.24 + 2 * 4 * 0.3 + 2 * 1.4 * 0.3,
       60},
      {"one ring with a slit",
       {{{0, 0},
         {10, 0},
         {10, 6},
         {0, 6},
         {0, 3},
         {0.3, 3},
         {0.3, 5.7},
         {9.7, 5.7},
         {9.7, 0.3},
         {0.3, 0.3},
         {0.3, 3},
         {0, 3}}},
       9.24,
       60},
      {"square turned by 45°", {{{5, 0}, {10, 5}, {5, 10}, {0, 5}}}, 50, 50},
      {"nothing", {}, 0, 0},
      {"coordinates no building has", {rectangle(-huge, -huge, huge, huge)}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TIfcPlanGrid grid(c.footprints);
    EXPECT_NEAR(grid.coveredArea(), c.covered, c.covered * 0.01 + 1e-9);
    EXPECT_NEAR(grid.enclosedArea(), c.enclosed, c.enclosed * 0.005 + 1e-9);
  }
  const TIfcPlanGrid box({south, north, west, east});
  EXPECT_TRUE(box.enclosed(5, 3));
  EXPECT_FALSE(box.enclosed(-0.5, 3));
}

// Footprints no building has give a grid of bounded size: a strip 100,000 km long and 10 cm wide (at the cell
// its area gives, 70 million cells, 280 times those asked for) gets a coarser cell, within four times those
// asked for; a footprint with a point at infinity is left out, the four walls around it enclosing their
// 60 m² as before; points far beyond the grid, or not numbers, lie outside it.
TEST(IfcPlanGrid, FootprintsNoBuildingHasGiveABoundedGrid) {
  const TIfcPlanGrid strip({rectangle(0, 0, 0.1, 1e8)});
  const double cells = (std::ceil(0.1 / strip.cell()) + 5) * (std::ceil(1e8 / strip.cell()) + 5);
  EXPECT_LE(cells, 4 * TIfcPlanGrid::kPlanMaxCells);
  EXPECT_FALSE(strip.overBudget());
  const double inf = std::numeric_limits<double>::infinity();
  const TIfcPlanGrid box({rectangle(0, 0, 10, 0.3),
                          rectangle(0, 5.7, 10, 6),
                          rectangle(0, 0.3, 0.3, 5.7),
                          rectangle(9.7, 0.3, 10, 5.7),
                          {{inf, 3}, {1, 3}, {1, 4}}});
  EXPECT_NEAR(box.enclosedArea(), 60, 60 * 0.005);
  EXPECT_NEAR(box.coveredArea(), 9.24, 9.24 * 0.01);
  for (const double far : {1e300, -1e300, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_FALSE(box.enclosed(far, 3));
    EXPECT_FALSE(box.enclosed(5, far));
  }
}

// Footprints that each cross every row of the grid make a run on each: past kPlanMaxRuns of them the grid
// holds nothing and says so. Rectangles 1 m wide side by side, 2,500 m long, cross 5,000 rows each at the
// cell of about 0.5 m their area gives: 2,000 of them make 10 million runs, 1,000 5 million, 500 2.5 million.
TEST(IfcPlanGrid, RunsOfCellsWithinTheirBudget) {
  const struct {
    int strips;
    bool over;
  } cases[] = {{2000, true}, {1000, true}, {500, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.strips);
    std::vector<std::vector<TVec2>> footprints;
    for (int k = 0; k < c.strips; ++k) footprints.push_back(rectangle(k, 0, k + 1, 2500));
    const double area = c.strips * 2500.0;
    const TIfcPlanGrid grid(footprints, 4 * area);
    EXPECT_NEAR(grid.cell(), 0.5, 0.001);
    EXPECT_EQ(grid.overBudget(), c.over);
    EXPECT_NEAR(grid.enclosedArea(), c.over ? 0 : area, area * 0.01);
  }
}

// Voids in the floor within four walls around 10 x 6 (outer faces): a void counts where it lies within the
// outer faces, walls included, and a cell under two voids counts once. An L of 3 x 1 and 1 x 2 is 5 m²; a
// void 4 m long of which 2 m lie beyond the east wall's outer face counts for 2 x 1; one beside the building
// and a line of two points count for nothing.
TEST(IfcPlanGrid, VoidsWithinTheOuterFaces) {
  const TIfcPlanGrid box({rectangle(0, 0, 10, 0.3), rectangle(0, 5.7, 10, 6), rectangle(0, 0.3, 0.3, 5.7),
                          rectangle(9.7, 0.3, 10, 5.7)});
  struct Case {
    const char* what;
    std::vector<std::vector<TVec2>> voids;
    double area;
  };
  const Case cases[] = {
      {"none", {}, 0},
      {"one", {rectangle(2, 2, 4, 3)}, 2},
      {"two overlapping", {rectangle(2, 2, 4, 3), rectangle(3, 2.5, 5, 3.5)}, 2 + 2 - 0.5},
      {"one within another", {rectangle(2, 2, 6, 4), rectangle(3, 2.5, 5, 3.5)}, 8},
      {"an L", {{{1, 1}, {4, 1}, {4, 2}, {2, 2}, {2, 4}, {1, 4}}}, 5},
      {"across the east wall", {rectangle(8, 2, 12, 3)}, 2},
      {"beside the building", {rectangle(20, 20, 21, 21)}, 0},
      {"two points", {{{1, 1}, {3, 3}}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(IfcEnclosedWithin(box, c.voids), c.area, c.area * 0.02 + 1e-9);
  }
}

// A plate 0.2 thick tilted by a slope of 0.25 along x, its underside through z = 3.5 at x = 0: the line
// at x enters it at 3.5 + 0.25 x; beside the plate it meets nothing.
TEST(IfcPlanGrid, UndersideOfATiltedPlate) {
  TIfcSolid s;
  const double c = 1 / std::sqrt(1.0625), sn = 0.25 / std::sqrt(1.0625);
  s.frame.origin = {0, 0, 3.5};
  s.frame.x = {c, 0, sn};
  s.frame.y = {0, 1, 0};
  s.frame.z = {-sn, 0, c};
  s.outer = rectangle(0, 0, 10 / c, 6);
  s.direction = s.frame.z;
  s.depth = 0.2;
  for (const double x : {0.5, 2.0, 7.5}) {
    SCOPED_TRACE(x);
    const auto z = IfcSolidUnderside(s, x, 3);
    ASSERT_TRUE(z.has_value());
    EXPECT_NEAR(*z, 3.5 + 0.25 * x, 1e-9);
  }
  EXPECT_FALSE(IfcSolidUnderside(s, 5, 7).has_value());
  EXPECT_FALSE(IfcSolidUnderside(s, -1, 3).has_value());
}

}  // namespace ifc_test_outline
