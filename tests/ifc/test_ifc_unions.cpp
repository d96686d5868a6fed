// Unions of the regions faces make on a plane, against areas worked out by hand from their coordinates.
#include <gtest/gtest.h>

#include "uIfcGeometryInternal.h"

namespace ifc_test_unions {

using namespace uIfcGeometryInternal;

namespace {

TRegion regionOf(const char* wkt) {
  TRegion r;
  bg::read_wkt(wkt, r);
  return r;
}

// Squares of 1 m² with their lower left corners at (x, 0), (x + 2, 0) and so on, far from the frame below.
std::vector<TRegion> squaresFrom(double x, std::size_t count) {
  std::vector<TRegion> squares;
  for (std::size_t k = 0; k < count; ++k) {
    const double x0 = x + 2.0 * double(k);
    squares.push_back({TPolygon{{{x0, 0}, {x0, 1}, {x0 + 1, 1}, {x0 + 1, 0}, {x0, 0}}}});
  }
  return squares;
}

}  // namespace

// A curtain wall's frame and panels seen on the wall's plane. The frame: a stile 0.05 wide from y 0.05 to
// 1.99167 (0.0970833 m²), the bottom rail 1.7875 x 0.05 (0.089375 m²) and the stile's upper piece
// from 1.99167 to 2.95 (0.0479167 m²), 0.234375 m² in all, three polygons that touch along edges whose y
// differ in the last bits of a double (1.9916666666666629 and ...698, 0.050000000000000044 and ...003). The
// panels: one of 1.7125 x 0.93333 with the top rail 1.7875 x 0.05 on it (1.6877083 m²) and two of 1.7125 x
// 0.93333 (1.5983333 m² each), 4.884375 m² in all. They only share edges: the union covers 5.11875 m²,
// whatever the order, and so does a merge of the two among 30 squares of 1 m² far from them (the merge of
// many regions unites the pieces whose boxes meet and sets the others side by side).
TEST(IfcRegionUnion, FrameAndPanelsTouchingAlongEdgesKeepTheirArea) {
  const TRegion frame = regionOf(
      "MULTIPOLYGON(((-3.1169568982193501 1.9916666666666629,-3.0669568982193502 1.9916666666666629,"
      "-3.0669568982193502 1.0083333333333331,-3.0669568982193502 0.050000000000000044,"
      "-3.1169568982193501 0.050000000000000044,-3.1169568982193501 1.9916666666666629)),"
      "((-3.1169568982193501 0.050000000000000003,-1.3294568980669501 0.050000000000000003,"
      "-1.3294568980669501 0,-3.1169568982193501 0,-3.1169568982193501 0.050000000000000003)),"
      "((-3.0669568982193502 2.9500000000000028,-3.0669568982193502 1.9916666666666698,"
      "-3.1169568982193501 1.9916666666666698,-3.1169568982193501 2.9500000000000028,"
      "-3.0669568982193502 2.9500000000000028)))");
  const TRegion panels = regionOf(
      "MULTIPOLYGON(((-3.0669568982193502 2.9500000000000033,-3.1169568982193501 2.9500000000000002,"
      "-3.1169568982193501 3,-1.3294568980669501 3,-1.3294568980669501 2.9500000000000002,"
      "-1.35445689806695 2.9500000000000033,-1.35445689806695 2.0166666666666702,"
      "-3.0669568982193502 2.0166666666666702,-3.0669568982193502 2.9500000000000033)),"
      "((-3.0669568982193502 0.050000000000000003,-3.0669568982193502 0.98333333333333306,"
      "-1.35445689806695 0.98333333333333306,-1.35445689806695 0.050000000000000003,"
      "-3.0669568982193502 0.050000000000000003)),"
      "((-3.0669568982193502 1.9666666666666632,-1.35445689806695 1.9666666666666632,"
      "-1.35445689806695 1.0333333333333301,-3.0669568982193502 1.0333333333333301,"
      "-3.0669568982193502 1.9666666666666632)))");
  constexpr double kFrame =
      0.05 * (1.9916666666666667 - 0.05) + 1.7875 * 0.05 + 0.05 * (2.95 - 1.9916666666666667);
  constexpr double kPanels = 1.7875 * 0.05 + 3 * 1.7125 * (0.9833333333333333 - 0.05);
  constexpr std::size_t kSquares = 30;
  ASSERT_NEAR(bg::area(frame), kFrame, 1e-9);
  ASSERT_NEAR(bg::area(panels), kPanels, 1e-9);
  std::vector<TRegion> many = squaresFrom(10, kSquares);
  many.push_back(frame);
  many.push_back(panels);
  struct Case {
    const char* what;
    TRegion united;
    double area;
  };
  const Case cases[] = {
      {"frame then panels", unionOf(frame, panels), kFrame + kPanels},
      {"panels then frame", unionOf(panels, frame), kFrame + kPanels},
      {"merged in turn", merged({frame, panels}), kFrame + kPanels},
      {"merged among many", merged(std::move(many)), kFrame + kPanels + kSquares},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(bg::area(c.united), c.area, 1e-6);
  }
}

}  // namespace ifc_test_unions

#pragma GCC diagnostic pop
