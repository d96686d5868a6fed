// The volume of a body (TIfcGeometry::volume): extruded solids of convex and hollow profiles, closed face
// sets whichever way their faces turn, half-spaces cut away (unbounded and bounded by a polygon) and solids
// taken away, each against its volume worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "uIfcGeometry.h"

namespace ifc_test_ifc_volumes {

namespace {

// A rectangle x0..x1, y0..y1 of the profile plane, counter-clockwise.
std::vector<TVec2> rectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The profile extruded along direction by depth, the profile plane the world's x-y plane.
TIfcSolid extrusion(std::vector<TVec2> outer, double depth, TVec3 direction = {0, 0, 1}) {
  TIfcSolid s;
  s.outer = std::move(outer);
  s.direction = direction;
  s.depth = depth;
  return s;
}

TIfcShape shapeOf(const TIfcSolid& s) {
  TIfcShape shape;
  shape.solids.push_back(s);
  return shape;
}

// The faces of the box x0..x1, y0..y1, z0..z1, each turned outwards; inwards where inwards is set.
TIfcBrep box(double x0, double y0, double z0, double x1, double y1, double z1, bool inwards = false) {
  const TVec3 p[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                      {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                           {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  TIfcBrep b;
  for (const auto& f : faces) {
    std::vector<TVec3> loop;
    for (int k = 0; k < 4; ++k) loop.push_back(p[f[inwards ? 3 - k : k]]);
    b.faces.push_back({{loop}});
  }
  return b;
}

// An unbounded cut: what lies beyond the plane through origin, on the normal's side, is cut away.
TIfcCut cut(TVec3 origin, TVec3 normal) {
  TIfcCut c;
  c.origin = origin;
  c.normal = normal;
  return c;
}

}  // namespace

TEST(IfcVolume, BodiesAgainstTheirVolumesByHand) {
  // A unit cube cut by x + z > 1.5: the corner prism of legs 0.5 and 0.5 over the cube's depth 1 goes, 0.125.
  const double rootHalf = std::sqrt(0.5);
  TIfcSolid endCut = extrusion(rectangle(0, 0, 1, 1), 1);
  endCut.cuts.push_back(cut({1, 0, 0.5}, {rootHalf, 0, rootHalf}));
  // A unit cube whose top half is cut away only over x 0..0.5: 0.5 x 1 x 0.5 goes.
  TIfcSolid stepped = extrusion(rectangle(0, 0, 1, 1), 1);
  TIfcCut bounded = cut({0, 0, 0.5}, {0, 0, 1});
  bounded.bounded = true;
  bounded.boundary = std::make_shared<const std::vector<TVec2>>(rectangle(-1, -1, 0.5, 2));
  stepped.cuts.push_back(bounded);
  // The same bound as an L (x 0..0.5 over all y, and x 0.5..2 over y 0..0.5): a profile that is no convex
  // one; 0.5 x 1 x 0.5 + 0.5 x 0.5 x 0.5 go.
  TIfcSolid lBound = stepped;
  lBound.cuts[0].boundary = std::make_shared<const std::vector<TVec2>>(
      std::vector<TVec2>{{-1, -1}, {2, -1}, {2, 0.5}, {0.5, 0.5}, {0.5, 2}, {-1, 2}});
  // A hollow section: a 1 x 1 square less a 0.5 x 0.5 void, 2 long: 2 x 0.75.
  TIfcSolid hollow = extrusion(rectangle(0, 0, 1, 1), 2);
  hollow.inners.push_back(rectangle(0.25, 0.25, 0.75, 0.75));
  // A unit cube with a 0.2 x 0.2 bar 3 long taken away through it: 0.2 x 0.2 x 1 goes.
  TIfcShape drilled = shapeOf(extrusion(rectangle(0, 0, 1, 1), 1));
  drilled.removed.push_back(shapeOf(extrusion(rectangle(0.4, 0.4, 0.6, 0.6), 3, {0, 0, 1})));
  drilled.removed.back().solids.back().frame.origin = {0, 0, -1};
  TIfcShape outwards, inwards;
  outwards.faceSets.push_back(box(0, 0, -0.5, 1, 1, 0));
  inwards.faceSets.push_back(box(0, 0, -0.5, 1, 1, 0, true));
  // The timber beam: 0.12 x 0.24 profile, 4 m long, extruded along the world's x.
  TIfcSolid beam = extrusion(rectangle(0, 0, 0.12, 0.24), 4);
  beam.frame.x = {0, 1, 0};
  beam.frame.y = {0, 0, 1};
  beam.frame.z = {1, 0, 0};
  beam.direction = {1, 0, 0};
  // A column 0.3 x 0.3 drawn 3 m downwards from the origin (its direction against the profile's normal), the
  // half-space below -2.5 cut away: 2.5 m stay.
  TIfcSolid down = extrusion(rectangle(0, 0, 0.3, 0.3), 3, {0, 0, -1});
  down.cuts.push_back(cut({0, 0, -2.5}, {0, 0, -1}));

  const struct {
    const char* what;
    TIfcShape body;
    double volume;
  } cases[] = {
      {"timber beam 0.12 x 0.24 x 4", shapeOf(beam), 0.12 * 0.24 * 4},
      {"end cut at 45 degrees", shapeOf(endCut), 1 - 0.125},
      {"half-space bounded by a rectangle", shapeOf(stepped), 1 - 0.25},
      {"half-space bounded by an L", shapeOf(lBound), 1 - 0.25 - 0.125},
      {"hollow section", shapeOf(hollow), 2 * 0.75},
      {"bar taken away through a cube", drilled, 1 - 0.04},
      {"face set turned outwards", outwards, 0.5},
      {"face set turned inwards", inwards, 0.5},
      {"column drawn downwards, cut", shapeOf(down), 0.3 * 0.3 * 2.5},
  };
  for (const auto& c : cases) {
    const std::optional<double> v = TIfcGeometry::volume(c.body);
    ASSERT_TRUE(v.has_value()) << c.what;
    EXPECT_NEAR(*v, c.volume, 1e-9) << c.what;
  }
  EXPECT_FALSE(TIfcGeometry::volume(TIfcShape()).has_value()) << "a body without solid has no volume";
}

// Cuts that overlap one another take each place once: a unit cube (1 m³) less holes 1 m through it along z.
// The holes' bodies are taken away as the body's own Boolean differences (removed), as openings' bodies
// (holes), or one of each; two half-spaces bounded by polygons overlap the same way.
TEST(IfcVolume, OverlappingCutsTakeEachPlaceOnce) {
  // The hole x0..x1, y0..y1 of the profile plane, 3 m long from z = -1: through the cube.
  auto hole = [](std::vector<TVec2> profile) {
    TIfcShape h = shapeOf(extrusion(std::move(profile), 3));
    h.solids.back().frame.origin = {0, 0, -1};
    return h;
  };
  const TIfcShape west = hole(rectangle(0, 0, 0.5, 0.5)), east = hole(rectangle(0.25, 0, 0.75, 0.5));
  // An L of 1 x 0.25 + 0.25 x 0.75 = 0.4375 m², no convex profile.
  const TIfcShape ell = hole({{0, 0}, {1, 0}, {1, 0.25}, {0.25, 0.25}, {0.25, 1}, {0, 1}});
  auto drilled = [](std::vector<TIfcShape> removed) {
    TIfcShape body = shapeOf(extrusion(rectangle(0, 0, 1, 1), 1));
    body.removed = std::move(removed);
    return body;
  };
  auto held = [](const TIfcShape& s) { return std::make_shared<const TIfcShape>(s); };
  // The top half (z > 0.5) cut away over x < 0.5 and over x > 0.25, each bounded by a rectangle.
  TIfcSolid halves = extrusion(rectangle(0, 0, 1, 1), 1);
  for (const auto& bound : {rectangle(-1, -1, 0.5, 2), rectangle(0.25, -1, 2, 2)}) {
    TIfcCut c;
    c.origin = {0, 0, 0.5};
    c.normal = {0, 0, 1};
    c.bounded = true;
    c.boundary = std::make_shared<const std::vector<TVec2>>(bound);
    halves.cuts.push_back(c);
  }

  const struct {
    const char* what;
    TIfcShape body;
    std::vector<TIfcBody> holes;
    double volume;
  } cases[] = {
      // 0.25 + 0.25 - the common 0.25 x 0.5 x 1 = 0.125.
      {"two Boolean differences", drilled({west, east}), {}, 1 - (0.25 + 0.25 - 0.125)},
      {"two openings", drilled({}), {held(west), held(east)}, 1 - (0.25 + 0.25 - 0.125)},
      {"a Boolean difference and an opening", drilled({west}), {held(east)}, 1 - (0.25 + 0.25 - 0.125)},
      // The same hole three times: 0.25 once.
      {"one hole thrice", drilled({west, west}), {held(west)}, 1 - 0.25},
      // The L and the west square share x 0..0.5 y 0..0.25 and x 0..0.25 y 0.25..0.5: 0.125 + 0.0625.
      {"an L over a square", drilled({ell}), {held(west)}, 1 - (0.4375 + 0.25 - 0.1875)},
      // A hole 2 x 2 around the whole block: nothing is left.
      {"a hole larger than the block", drilled({}), {held(hole(rectangle(-0.5, -0.5, 1.5, 1.5)))}, 0},
      // 0.5 x 1 x 0.5 + 0.75 x 1 x 0.5 - the common 0.25 x 1 x 0.5: the whole top half, 0.5.
      {"two bounded half-spaces", shapeOf(halves), {}, 1 - (0.25 + 0.375 - 0.125)},
  };
  for (const auto& c : cases) {
    const std::optional<double> v = TIfcGeometry::volume(c.body, c.holes);
    ASSERT_TRUE(v.has_value()) << c.what;
    EXPECT_NEAR(*v, c.volume, 1e-9) << c.what;
  }
}

}  // namespace ifc_test_ifc_volumes
