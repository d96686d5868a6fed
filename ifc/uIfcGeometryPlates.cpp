// ifc/uIfcGeometryPlates.cpp — the plates of a body: its middle plane, its sets of parallel faces and the
// area of its sides.
#include "uIfcGeometry.h"

#include "uIfcGeometryInternal.h"

using namespace uIfcGeometryInternal;

namespace {

// A wall's upright faces are its edges, and it is measured on its larger faces however they lie (a thin wall
// lying level or leaning), where those lie this many times closer together than the upright ones.
constexpr double kEdgeSpans = 10;

}  // namespace

std::optional<TIfcPlane> TIfcGeometry::middlePlane(const TIfcShape& body, bool upright) {
  struct TSet {
    TVec3 n;
    double area;
    bool level;  // a normal beyond kLevelSine of level
  };
  std::vector<TSet> sets;
  // The sets of parallel faces, the body's points checked as they come: none is held, but each counts
  // against the element's budget as it is read, as the outline drawn on the plane holds them all (a body past
  // the budget is refused before the faces are visited again).
  eachFace(body, [&](const TIfcFacet& f, const std::vector<TIfcCut>&) {
    const TVec3 n = newell(f.loops.front());
    const double area = norm(n) / 2;
    IfcBuild(f.loops.front().size() * sizeof(TVec3));
    for (const TVec3& p : f.loops.front())
      if (!(std::abs(p.x) <= kFarthest && std::abs(p.y) <= kFarthest && std::abs(p.z) <= kFarthest))
        throw std::range_error("face beyond any building");
    if (area < kNoArea) return;
    const TVec3 u = mul(n, 1 / (2 * area));
    for (TSet& s : sets)
      if (std::abs(dot(s.n, u)) >= kSameNormalCosine) {
        s.area += area;
        return;
      }
    sets.push_back({u, area, std::abs(u.z) > kLevelSine});
  });
  auto larger = [](const TSet& a, const TSet& b) { return a.area < b.area; };
  // A wall on its largest upright faces, unless they are the edges of a plate lying or leaning.
  const auto uprightEnd =
      upright ? std::stable_partition(sets.begin(), sets.end(), [](const TSet& s) { return !s.level; })
              : sets.end();
  if (upright ? uprightEnd == sets.begin() : sets.empty()) return std::nullopt;
  const TSet* chosen = &*std::max_element(sets.begin(), upright ? uprightEnd : sets.end(), larger);
  const TSet* lying =
      upright && uprightEnd != sets.end() ? &*std::max_element(uprightEnd, sets.end(), larger) : nullptr;
  if (lying && !(lying->area > chosen->area)) lying = nullptr;
  // The spans of the body's points along the normals that may be the plane's, in one more visit of its faces:
  // along each set's normal as it is and as the plane turns it up.
  auto planeNormal = [](const TVec3& n) { return n.z < 0 ? mul(n, -1) : n; };
  struct TSpan {
    TVec3 n;
    double lo = 1e300, hi = -1e300;
    void add(const TVec3& q) {
      lo = std::min(lo, dot(q, n));
      hi = std::max(hi, dot(q, n));
    }
  };
  TSpan spans[4] = {{chosen->n},
                    {planeNormal(chosen->n)},
                    {lying ? lying->n : chosen->n},
                    {planeNormal(lying ? lying->n : chosen->n)}};
  eachFace(body, [&](const TIfcFacet& f, const std::vector<TIfcCut>&) {
    for (const TVec3& q : f.loops.front())
      for (TSpan& span : spans) span.add(q);
  });
  const bool onLying = lying && (spans[2].hi - spans[2].lo) * kEdgeSpans <= spans[0].hi - spans[0].lo;
  const TSpan& along = spans[onLying ? 3 : 1];
  TIfcPlane p;
  p.n = along.n;
  const TVec3 up{0, 0, 1};
  p.u = std::abs(p.n.z) < kParallelCosine ? unit(cross(up, p.n), {1, 0, 0})
                                          : unit(sub(TVec3{1, 0, 0}, mul(p.n, p.n.x)), {0, 1, 0});
  p.v = cross(p.n, p.u);
  p.origin = mul(p.n, (along.lo + along.hi) / 2);
  p.thickness = along.hi - along.lo;
  return p;
}

namespace {

// A body's plates are the sets of parallel faces whose faces lie on two planes (at least kMinPlate apart, m)
// as far apart as the body's thickness within kPlateSameThickness either way: its thickness is the span that
// half of the area of such sets lies within (the two sides of each plate outweigh its edges, whose planes
// lie as far apart as the plate is long or wide).
constexpr double kMinPlate = 1e-3;
constexpr double kPlateSameThickness = 1.5;

// The plane through the middle of a set of faces, with its axes as middlePlane draws them.
TIfcPlane planeOfSet(const TFaceSet& set) {
  TIfcPlane p;
  p.n = set.n;
  const TVec3 up{0, 0, 1};
  p.u = std::abs(p.n.z) < kParallelCosine ? unit(cross(up, p.n), {1, 0, 0})
                                          : unit(sub(TVec3{1, 0, 0}, mul(p.n, p.n.x)), {0, 1, 0});
  p.v = cross(p.n, p.u);
  p.origin = mul(p.n, (set.lo + set.hi) / 2);
  p.thickness = set.span();
  return p;
}

}  // namespace

namespace uIfcGeometryInternal {

// The body's faces gathered by their normal (either way round, turned up), with the span of each set.
std::vector<TFaceSet> faceSets(const TIfcShape& body) {
  std::vector<TFaceSet> sets;
  eachFace(body, [&](const TIfcFacet& f, const std::vector<TIfcCut>& cuts) {
    const TVec3 normal = newell(f.loops.front());
    const double area = norm(normal) / 2;
    if (area < kNoArea) return;
    TVec3 u = mul(normal, 1 / (2 * area));
    if (u.z < 0 || (u.z == 0 && (u.y < 0 || (u.y == 0 && u.x < 0)))) u = mul(u, -1);
    auto found = std::find_if(sets.begin(), sets.end(),
                              [&](const TFaceSet& s) { return dot(s.n, u) >= kSameNormalCosine; });
    if (found == sets.end()) found = sets.insert(sets.end(), TFaceSet{u, 0, 1e300, -1e300, {}});
    found->area += area;
    found->faces.push_back({&f, &cuts});
    for (const TVec3& q : f.loops.front()) {
      const double at = dot(q, found->n);
      if (!std::isfinite(at)) throw std::range_error("face beyond any building");
      found->lo = std::min(found->lo, at);
      found->hi = std::max(found->hi, at);
    }
  });
  return sets;
}

}  // namespace uIfcGeometryInternal

namespace {

// The sets of parallel faces that are plates, and the thickness they were chosen by.
struct TPlates {
  std::vector<TFaceSet> sets;
  double thickness = 0;
};

TPlates plateSets(const TIfcShape& body) {
  std::vector<TFaceSet> sets = faceSets(body);
  std::erase_if(sets, [](const TFaceSet& s) { return !(s.span() >= kMinPlate); });
  if (sets.empty()) return {};
  std::sort(sets.begin(), sets.end(),
            [](const TFaceSet& a, const TFaceSet& b) { return a.span() < b.span(); });
  double total = 0, below = 0;
  for (const TFaceSet& s : sets) total += s.area;
  TPlates plates{{}, sets.back().span()};
  for (const TFaceSet& s : sets)
    if ((below += s.area) >= total / 2) {
      plates.thickness = s.span();
      break;
    }
  for (const TFaceSet& s : sets)
    if (s.span() >= plates.thickness / kPlateSameThickness &&
        s.span() <= plates.thickness * kPlateSameThickness)
      plates.sets.push_back(s);
  return plates;
}

// The faces of a body in no plate: the facets of a shell curved into facets whose two sides are not parallel
// in pairs (a barrel roof), upright pieces that share their set of parallel faces with faces far from them
// (two gable cheeks of a dormer, a hip's slope and the eaves parallel to it), the rims of the plates. A face
// is a side of the body where the line along its normal from its middle meets, a thickness away (within
// kPlateSameThickness), a face turned no more than kOppositeCosine from it: the body's middle surface there
// is half the area of both sides. A rim meets no such face (the body's far end, or a side at a steep angle).
constexpr double kOppositeCosine = 0.94;  // 20 degrees: shells drawn in facets of up to 20 degrees
// The pairs of faces the sides are looked for among, at most: beyond, a body's faces in no plate are left
// out.
constexpr double kMaxFacePairs = double(1 << 24);

// A face of a brep with its unit normal, its offset along it, its middle point and its area.
struct TSideFace {
  const TIfcFacet* face;
  const std::vector<TIfcCut>* cuts;
  TVec3 n, middle;
  double at = 0, area = 0;
  double opposite = 1e300;  // distance along n to the nearest face turned within kOppositeCosine, m
};

// The centroid of a face's outer loop (its fan's triangles weighted by their area along n).
TVec3 faceMiddle(const std::vector<TVec3>& loop, const TVec3& n) {
  TVec3 sum;
  double weight = 0;
  for (std::size_t k = 1; k + 1 < loop.size(); ++k) {
    const double w = dot(cross(sub(loop[k], loop[0]), sub(loop[k + 1], loop[0])), n);
    sum = add(sum, mul(add(loop[0], add(loop[k], loop[k + 1])), w / 3));
    weight += w;
  }
  return std::abs(weight) > kNoArea ? mul(sum, 1 / weight) : loop[0];
}

// A point this near (m) a face's edge is on the face: a line through the middle of a facet may meet the face
// across on the edge between two of its facets.
constexpr double kOnEdge = 1e-6;

// Whether a point of a face's plane lies within the face (its loops taken even-odd) or on its edge, seen
// along the axis its normal is nearest to.
bool withinFace(const TVec3& p, const TIfcFacet& f, const TVec3& n) {
  const int drop = std::abs(n.x) >= std::abs(n.y) && std::abs(n.x) >= std::abs(n.z) ? 0
                   : std::abs(n.y) >= std::abs(n.z)                                 ? 1
                                                                                    : 2;
  auto flat = [drop](const TVec3& q) {
    return drop == 0 ? TVec2{q.y, q.z} : drop == 1 ? TVec2{q.z, q.x} : TVec2{q.x, q.y};
  };
  const TVec2 at = flat(p);
  bool in = false;
  for (const auto& loop : f.loops)
    for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
      const TVec2 a = flat(loop[i]), b = flat(loop[j]);
      if ((a.y > at.y) != (b.y > at.y) && at.x < a.x + (at.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
      const TVec2 ab{b.x - a.x, b.y - a.y};
      const double t = std::clamp(
          ((at.x - a.x) * ab.x + (at.y - a.y) * ab.y) / std::max(kTiny, ab.x * ab.x + ab.y * ab.y), 0.0, 1.0);
      if (Distance(at, {a.x + t * ab.x, a.y + t * ab.y}) <= kOnEdge) return true;
    }
  return in;
}

// The face's area, less its inner loops and, for a brep clipped by half-spaces, less what they cut away.
double sideArea(const TSideFace& s) {
  if (!s.cuts->empty()) {
    TFaceSet own{s.n, 0, s.at, s.at, {}};
    TCutParts parts;
    return regionArea(faceRegion(*s.face, *s.cuts, planeOfSet(own), parts));
  }
  double area = norm(newell(s.face->loops.front()));
  for (std::size_t k = 1; k < s.face->loops.size(); ++k) area -= norm(newell(s.face->loops[k]));
  return std::max(0.0, area / 2);
}

std::vector<TSideFace> sideFaces(const TIfcShape& body) {
  std::vector<TSideFace> faces;
  for (const TIfcBrep& b : body.faceSets)
    for (const TIfcFacet& f : b.faces) {
      const TVec3 normal = newell(f.loops.front());
      const double twice = norm(normal);
      if (f.loops.front().size() < 3 || twice < 2 * kNoArea) continue;
      const TVec3 n = mul(normal, 1 / twice);
      faces.push_back(
          {&f, &b.cuts, n, faceMiddle(f.loops.front(), n), dot(f.loops.front().front(), n), twice / 2});
    }
  return faces;
}

// Each face's distance to the nearest face it looks at across the body, either way along its normal, when
// within reach (a face farther is as good as none).
void findOpposites(std::vector<TSideFace>& faces, const std::vector<bool>& wanted, double reach) {
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if (!wanted[i]) continue;
    IfcPoll();
    TSideFace& f = faces[i];
    f.opposite = reach;
    for (std::size_t j = 0; j < faces.size(); ++j) {
      const TSideFace& g = faces[j];
      const double facing = dot(f.n, g.n);
      if (j == i || std::abs(facing) < kOppositeCosine) continue;
      const double along = (g.at - dot(g.n, f.middle)) / facing;
      if (!(std::abs(along) >= kMinPlate && std::abs(along) < f.opposite)) continue;
      if (withinFace(add(f.middle, mul(f.n, along)), *g.face, g.n)) f.opposite = std::abs(along);
    }
  }
}

// The faces in no plate.
std::vector<bool> outsidePlates(const std::vector<TSideFace>& faces, const TPlates& plates) {
  std::vector<const TIfcFacet*> plated;
  for (const TFaceSet& s : plates.sets)
    for (const auto& own : s.faces) plated.push_back(own.first);
  std::sort(plated.begin(), plated.end());
  std::vector<bool> outside(faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i)
    outside[i] = !std::binary_search(plated.begin(), plated.end(), faces[i].face);
  return outside;
}

// The span that half of the faces' area lies within (a face meeting none counts as unbounded).
double oppositeMedian(std::vector<TSideFace> faces) {
  std::sort(faces.begin(), faces.end(),
            [](const TSideFace& a, const TSideFace& b) { return a.opposite < b.opposite; });
  double total = 0, below = 0;
  for (const TSideFace& f : faces) total += f.area;
  for (const TSideFace& f : faces)
    if ((below += f.area) >= total / 2) return f.opposite;
  return 1e300;
}

// Half the area of the faces in no plate that are sides of the body. Where the plates hold less than half of
// the body's faces (a curved shell whose only parallel faces are its two ends), the thickness is the span
// that half of all the faces' area lies within from the faces they look at, and the plates those as thick.
double shellSidesArea(const TIfcShape& body, TPlates& plates) {
  if (!body.solids.empty()) return 0;
  std::vector<TSideFace> faces = sideFaces(body);
  if (faces.empty() || double(faces.size()) * double(faces.size()) > kMaxFacePairs) return 0;
  std::vector<bool> wanted = outsidePlates(faces, plates);
  double total = 0, plated = 0;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    total += faces[i].area;
    if (!wanted[i]) plated += faces[i].area;
  }
  if (plated < total / 2) {
    std::fill(wanted.begin(), wanted.end(), true);
    findOpposites(faces, wanted, 1e300);
    const double thickness = oppositeMedian(faces);
    if (thickness >= 1e300) return 0;
    plates.thickness = thickness;
    std::erase_if(plates.sets, [&](const TFaceSet& s) {
      return s.span() < thickness / kPlateSameThickness || s.span() > thickness * kPlateSameThickness;
    });
    wanted = outsidePlates(faces, plates);
  } else {
    findOpposites(faces, wanted, plates.thickness * kPlateSameThickness * (1 + kTiny));
  }
  double sides = 0;
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (wanted[i] && faces[i].opposite >= plates.thickness / kPlateSameThickness &&
        faces[i].opposite <= plates.thickness * kPlateSameThickness)
      sides += sideArea(faces[i]);
  return sides / 2;
}

// A body of breps alone reduced to the faces of one set, so that a plate is measured on its own faces (a
// face of a curved shell may lie within kSameNormalCosine of two sets); a body of extrusions is measured
// whole, not copied.
TIfcShape ownFaces(const TIfcShape& body, const TFaceSet& set) {
  TIfcShape own;
  own.removed = body.removed;
  const std::vector<TIfcCut>* brepCuts = nullptr;  // the faces of a brep come one after another
  for (const auto& [face, cuts] : set.faces) {
    if (own.faceSets.empty() || cuts != brepCuts) own.faceSets.push_back({{}, *cuts});
    brepCuts = cuts;
    own.faceSets.back().faces.push_back(*face);
  }
  return own;
}

}  // namespace

std::vector<TIfcPlane> TIfcGeometry::platePlanes(const TIfcShape& body) {
  std::vector<TIfcPlane> planes;
  for (const TFaceSet& s : plateSets(body).sets) planes.push_back(planeOfSet(s));
  return planes;
}

double TIfcGeometry::platesArea(const TIfcShape& body, const std::vector<TIfcBody>& holes) {
  TPlates plates = plateSets(body);
  const double sides = shellSidesArea(body, plates);
  if (plates.sets.empty() && !(sides > 0)) {
    const auto plane = middlePlane(body, false);
    return plane ? outline(body, *plane, holes).net : 0;
  }
  double area = sides;
  for (const TFaceSet& s : plates.sets)
    area += body.solids.empty()
                ? outline(ownFaces(body, s), planeOfSet(s), holes, kSameNormalCosine, nullptr).net
                : outline(body, planeOfSet(s), holes, kSameNormalCosine, nullptr).net;
  return area;
}

#pragma GCC diagnostic pop
