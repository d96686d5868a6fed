#pragma once

// What the files of the geometry share and keep to themselves: the limits of a body's reading, the vector
// helpers, the regions (Boost.Geometry) faces are cut and merged in, and the helpers more than one kind of
// body uses. Declared for the geometry's own files only.

#include "uIfcGeometry.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <utility>

// Boost.Geometry's overlay code trips GCC's maybe-uninitialized analysis once inlined (a false alarm); clang
// has no such warning and refuses to name it. Each file that includes this header pops the state at its end.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/geometry.hpp>

#include "uDicoText.h"

namespace uIfcGeometryInternal {

// Placement chains, mapped items, boolean operands and nested curves deeper than this are refused.
constexpr int kMaxNesting = 64;
// Items and curves one body or axis may visit, mapped items and composite curves included: a file whose
// mapped representations branch at every level would otherwise take exponential time.
constexpr int kMaxVisits = 200000;
// A polyline of more points than this keeps this many of those it read, by entity.
constexpr std::size_t kKeptPoints = 1024;

// Arcs are drawn with a point at least every this many radians.
constexpr double kArcStep = std::numbers::pi / 36;
// Below this length a direction has no direction.
constexpr double kTiny = 1e-12;
// A profile that faces the plane within this cosine is measured by its own area.
constexpr double kFacingCosine = 0.7;
// A long list of points polls the wish to stop the reading once per this many points.
constexpr std::size_t kPollEvery = 1 << 16;
// What the polygon operations build for each point they are given (their copies, turns and rings), bytes.
constexpr std::size_t kRegionBytesPerPoint = 128;

[[noreturn]] void tooManySolids();

inline TVec3 add(const TVec3& a, const TVec3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline TVec3 sub(const TVec3& a, const TVec3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline TVec3 mul(const TVec3& a, double k) {
  return {a.x * k, a.y * k, a.z * k};
}
inline double dot(const TVec3& a, const TVec3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline TVec3 cross(const TVec3& a, const TVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double norm(const TVec3& a) {
  return std::sqrt(dot(a, a));
}
inline TVec3 unit(const TVec3& a, const TVec3& fallback) {
  const double n = norm(a);
  return n > kTiny ? mul(a, 1 / n) : fallback;
}

// A ring that runs round one loop again and again (passing through its points each time), perhaps ending
// on a loop through some of the same points, covers that loop: it is that loop once. The ring is split into
// loops where it comes back to a point it passed; unless they are a few distinct loops whose points are all
// corners of the largest, and that one convex, the ring is left as it is.
void runOnce(std::vector<TVec2>& p);

void closeOutline(std::vector<TVec2>& p);

// ---------------------------------------------------------------------------------------------------------
// Areas on a plane

namespace bg = boost::geometry;
using TPoint = bg::model::d2::point_xy<double>;
using TPolygon = bg::model::polygon<TPoint>;
using TRegion = bg::model::multi_polygon<TPolygon>;

// Faces within this cosine of the plane are its faces; others (ends, edges, sloped tops) are not.
constexpr double kParallelCosine = 0.99;
// Faces of parallel normals within this cosine are one set when the middle plane is chosen.
constexpr double kSameNormalCosine = 0.999;
// A wall's plane has a normal within this sine of level.
constexpr double kLevelSine = 0.5;

// Faces and pieces smaller than this (m²) are edges seen side on.
constexpr double kNoArea = 1e-9;

TVec3 newell(const std::vector<TVec3>& loop);

// The plane's coordinates of a world point.
TVec2 onPlane(const TIfcPlane& p, const TVec3& w);

// A point farther than this (m) from the origin of the model or of the plane measured on is no building's:
// the measures would overflow on it.
constexpr double kFarthest = 1e7;

TPolygon polygonOf(const std::vector<std::vector<TVec2>>& loops);

// The polygon of one loop.
TPolygon polygonOf(const std::vector<TVec2>& loop);

using TEnvelope = bg::model::box<TPoint>;

// Merges many regions pairwise, in a balanced tree, in order along x then y: pieces next to one another in
// the list lie next to one another on the plane, so that the boxes of the groups merged stay apart wherever
// the pieces do, and pieces apart are set side by side at the cost of their points; the cost grows as n log
// n.
TRegion merged(std::vector<TRegion> parts);

// The union, difference and intersection of two regions, as bg::union_, bg::difference and
// bg::intersection give them, and the parts that lie in one only, as bg::sym_difference gives them, each
// within the element's budget of steps (throws EIfcOverBudget naming the operation when it would pass it,
// EStepError when the reading is asked to stop while it runs).
TRegion unionOf(const TRegion& a, const TRegion& b);
TRegion differenceOf(const TRegion& a, const TRegion& b);
TRegion intersectionOf(const TRegion& a, const TRegion& b);
TRegion symDifferenceOf(const TRegion& a, const TRegion& b);

// A region less another: the first as it is where the second is empty, none where the first is.
TRegion minus(const TRegion& a, const TRegion& b);

// A region no longer needed less another: the first moved out as it is where the second is empty.
TRegion minus(TRegion&& a, const TRegion& b);

// Whether two figures are the same to the bit (0 and -0 apart).
inline bool sameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Whether two regions are the same polygons, point for point to the bit.
bool sameRegion(const TRegion& a, const TRegion& b);

// The parts of a body's cuts that reach the plane within a face's box (lo, hi), kept for the next face
// clipped to the same box by the same cuts (the two sides of a slab or of a straight wall): that part depends
// on the cut, the plane and the box only.
class TCutParts {
 public:
  // The parts of the cuts within the box, none known yet unless the faces before had the same cuts and box.
  void within(const std::vector<TIfcCut>& cuts, const TVec2& lo, const TVec2& hi) {
    if (&cuts == FCuts && sameBits(lo.x, FLo.x) && sameBits(lo.y, FLo.y) && sameBits(hi.x, FHi.x) &&
        sameBits(hi.y, FHi.y))
      return;
    FCuts = &cuts;
    FLo = lo;
    FHi = hi;
    FParts.assign(cuts.size(), std::nullopt);
  }
  std::optional<TRegion>& part(std::size_t cut) { return FParts[cut]; }

 private:
  const std::vector<TIfcCut>* FCuts = nullptr;  // those of the body visited, while the visit lasts
  TVec2 FLo, FHi;
  std::vector<std::optional<TRegion>> FParts;  // by cut
};

// A face projected on the plane, less the cuts where they cross the plane (a cut that thins a wall on one
// side leaves its middle plane whole; a roof plane sloping through it is taken where it meets the middle).
TRegion faceRegion(const TIfcFacet& face, const std::vector<TIfcCut>& cuts, const TIfcPlane& p,
                   TCutParts& parts);

// The part of a face whose height lies from low up to (not including) high, seen from above (world x, y),
// less the cuts where they cross the face's own plane; none for an upright face.
TRegion faceBetween(const TIfcFacet& face, const std::vector<TIfcCut>& cuts, double low, double high);

// The corners of a side of an extruded solid.
constexpr std::size_t kSideCorners = 4;

// Visits the faces of an extruded solid: a side for each edge of its profile, then its base and its top, each
// built in place in one face held while the visit lasts.
template <class Visit>
void eachFacet(const TIfcSolid& s, Visit&& visit) {
  const TVec3 lift = mul(s.direction, s.depth);
  TIfcFacet end;
  end.loops.reserve(1 + s.inners.size());
  // Appends a loop of the profile, placed in the world at the solid's base.
  auto placeLoop = [&](const std::vector<TVec2>& profile) {
    auto& loop = end.loops.emplace_back();
    loop.reserve(profile.size());
    for (const TVec2& p : profile) loop.push_back(s.frame.point({p.x, p.y, 0}));
  };
  placeLoop(s.outer);
  for (const auto& inner : s.inners) placeLoop(inner);
  TIfcFacet side{{std::vector<TVec3>(kSideCorners)}};
  std::vector<TVec3>& corners = side.loops.front();
  for (const auto& loop : end.loops)
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const TVec3 &a = loop[i], &b = loop[(i + 1) % loop.size()];
      corners = {a, b, add(b, lift), add(a, lift)};
      visit(side);
    }
  visit(end);
  for (auto& loop : end.loops)
    for (TVec3& p : loop) p = add(p, lift);
  visit(end);
}

// The bytes of the faces of an extruded solid: a side of four corners for each edge, and its two ends.
std::size_t facetBytes(const TIfcSolid& s);

// Visits every face of a body with the cuts that apply to it.
template <class Visit>
void eachFace(const TIfcShape& body, Visit&& visit) {
  for (const TIfcSolid& s : body.solids) {
    IfcFits(facetBytes(s));  // held while the solid's faces are visited
    eachFacet(s, [&](const TIfcFacet& f) { visit(f, s.cuts); });
  }
  for (const TIfcBrep& b : body.faceSets)
    for (const TIfcFacet& f : b.faces) visit(f, b.cuts);
}

double regionArea(const TRegion& r);

TIfcOutline outlineOf(const TRegion& gross, const TRegion& net, double grossArea, double netArea);

// The outline of a region taken whole, gross and net.
TIfcOutline wholeOutline(const TRegion& region);

// A set of parallel faces: their normal, area, and the span of their points along the normal.
struct TFaceSet {
  TVec3 n;
  double area = 0, lo = 1e300, hi = -1e300;
  double span() const { return hi - lo; }
  // Its faces and their cuts, while they live (those of a body's breps).
  std::vector<std::pair<const TIfcFacet*, const std::vector<TIfcCut>*>> faces;
};

// Turns the faces of a closed shell (faces from first on) one way round: a face that runs along an edge the
// same way as the face beside it is turned. Each group of faces joined by their edges follows its first face.
void orientShell(std::vector<TIfcFacet>& faces, std::size_t first);

// The body's faces gathered by their normal (either way round, turned up), with the span of each set.
std::vector<TFaceSet> faceSets(const TIfcShape& body);

}  // namespace uIfcGeometryInternal
