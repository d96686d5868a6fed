// ifc/uIfcGeometryFaces.cpp — breps, face sets and indexed face sets, and the half-spaces of cuts.
#include "uIfcGeometry.h"

#include "uIfcGeometryInternal.h"

#include <tuple>

using namespace uIfcGeometryInternal;

// ---------------------------------------------------------------------------------------------------------
// Representation items

namespace {

// One face read loop by loop, its outer loop first: its loops in world coordinates, its area and the part of
// it that faces up or down, counted as a body's face totals count them.
struct TFaceReading {
  TIfcFacet facet;
  double area = 0, level = 0;

  // A loop that runs round the same points again and again is that loop once.
  static void runOnce(std::vector<TVec3>& pts) {
    auto same = [](const TVec3& a, const TVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    // A loop that comes back to its first point nowhere is run once (nearly every loop).
    if (pts.empty() ||
        std::none_of(pts.begin() + 1, pts.end(), [&](const TVec3& p) { return same(p, pts[0]); }))
      return;
    // border[i]: the length of the longest proper prefix of pts[0..i] that is also its suffix.
    std::vector<std::size_t> border(pts.size(), 0);
    for (std::size_t i = 1; i < pts.size(); ++i) {
      std::size_t k = border[i - 1];
      while (k > 0 && !same(pts[i], pts[k])) k = border[k - 1];
      border[i] = same(pts[i], pts[k]) ? k + 1 : 0;
    }
    const std::size_t period = pts.size() - border.back();
    if (period < pts.size() && pts.size() % period == 0) pts.resize(period);
  }

  void loop(std::vector<TVec3> pts, bool outer) {
    runOnce(pts);
    TVec3 n;  // Newell's normal: its length is twice the loop's area
    for (std::size_t i = 0; i < pts.size(); ++i) n = add(n, cross(pts[i], pts[(i + 1) % pts.size()]));
    const double a = norm(n) / 2;
    const double sign = outer ? 1 : -1;
    area += sign * a;
    if (a > kTiny && std::abs(n.z) / (2 * a) >= kFacingCosine) level += sign * a;
    // The outer bound first (a face may list its bounds in any order; IFC2x3 may write none as outer).
    if (outer)
      facet.loops.insert(facet.loops.begin(), std::move(pts));
    else
      facet.loops.push_back(std::move(pts));
  }

  void addTo(TIfcShape& shape, TIfcBrep& brep) {
    shape.brepArea += std::max(0.0, area);
    shape.brepLevelArea += std::max(0.0, level);
    if (!facet.loops.empty()) brep.faces.push_back(std::move(facet));
  }
};

// A closed shell's edges sorted by their two ends, bytes each, as near as counts for a budget.
constexpr std::size_t kEdgeBytes = 96;

struct TPointKey {
  double x, y, z;
  bool operator==(const TPointKey&) const = default;
};

struct TEdgeKey {
  TPointKey a, b;  // the smaller end first
  bool operator==(const TEdgeKey&) const = default;
};

bool before(const TPointKey& p, const TPointKey& q) {
  return std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z);
}

}  // namespace

namespace uIfcGeometryInternal {

// A face written the other way round would count its cone against the shell's volume.
void orientShell(std::vector<TIfcFacet>& faces, std::size_t first) {
  // Each edge of each face, by its two ends (the smaller first), with the face and whether the face runs it
  // from the smaller end to the larger; sorted, the uses of one edge stand together.
  struct TUse {
    TEdgeKey key;
    std::uint32_t face;
    bool forward;
  };
  std::size_t count = 0;
  for (std::size_t f = first; f < faces.size(); ++f) {
    // A face's voids run against its outline, as its edges with the faces of the void's sides do.
    auto& loops = faces[f].loops;
    const TVec3 outward = newell(loops.front());
    for (std::size_t l = 1; l < loops.size(); ++l)
      if (dot(newell(loops[l]), outward) > 0) std::reverse(loops[l].begin(), loops[l].end());
    for (const auto& loop : loops) count += loop.size();
  }
  IfcFits(count * kEdgeBytes);
  std::vector<TUse> uses;
  uses.reserve(count);
  for (std::size_t f = first; f < faces.size(); ++f)
    for (const auto& loop : faces[f].loops)
      for (std::size_t i = 0; i < loop.size(); ++i) {
        const TVec3 &p = loop[i], &q = loop[(i + 1) % loop.size()];
        const TPointKey a{p.x, p.y, p.z}, b{q.x, q.y, q.z};
        // An edge of no length, or of a point no number places, joins nothing.
        if (a == b || !std::isfinite(p.x + p.y + p.z + q.x + q.y + q.z)) continue;
        const bool forward = before(a, b);
        uses.push_back({forward ? TEdgeKey{a, b} : TEdgeKey{b, a}, std::uint32_t(f - first), forward});
      }
  const auto keyBefore = [](const TEdgeKey& k, const TEdgeKey& l) {
    return before(k.a, l.a) || (k.a == l.a && before(k.b, l.b));
  };
  std::sort(uses.begin(), uses.end(), [&](const TUse& u, const TUse& v) { return keyBefore(u.key, v.key); });
  // The faces beside each face across an edge of exactly two faces (an edge of more, shells touching along
  // it, tells nothing), and whether the two run the edge the same way as written.
  struct TLink {
    std::uint32_t other;
    bool same;
  };
  const std::size_t n = faces.size() - first;
  std::vector<std::uint32_t> start(n + 1, 0);
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t i = 0; i < uses.size();) {
    std::size_t j = i + 1;
    while (j < uses.size() && uses[j].key == uses[i].key) ++j;
    if (j - i == 2 && uses[i].face != uses[i + 1].face) {
      pairs.emplace_back(i, i + 1);
      ++start[uses[i].face + 1];
      ++start[uses[i + 1].face + 1];
    }
    i = j;
  }
  for (std::size_t f = 0; f < n; ++f) start[f + 1] += start[f];
  std::vector<TLink> links(start[n]);
  std::vector<std::uint32_t> filled(start.begin(), start.end() - 1);
  for (const auto& [i, j] : pairs) {
    const bool same = uses[i].forward == uses[j].forward;
    links[filled[uses[i].face]++] = {uses[j].face, same};
    links[filled[uses[j].face]++] = {uses[i].face, same};
  }
  // Each face turned or not so that two faces beside each other run their common edge opposite ways, from
  // the first face of each connected part as written.
  std::vector<char> seen(n, 0), turned(n, 0);
  std::vector<std::uint32_t> queue;
  for (std::size_t s = 0; s < n; ++s) {
    if (seen[s]) continue;
    seen[s] = 1;
    queue.assign(1, std::uint32_t(s));
    while (!queue.empty()) {
      const std::uint32_t f = queue.back();
      queue.pop_back();
      for (std::uint32_t k = start[f]; k < start[f + 1]; ++k) {
        const TLink& l = links[k];
        if (seen[l.other]) continue;
        seen[l.other] = 1;
        turned[l.other] = char(turned[f] ^ (l.same ? 1 : 0));
        queue.push_back(l.other);
      }
    }
  }
  for (std::size_t f = 0; f < n; ++f)
    if (turned[f])
      for (auto& loop : faces[first + f].loops) std::reverse(loop.begin(), loop.end());
}

}  // namespace uIfcGeometryInternal

void TIfcGeometry::refList(int index, std::vector<int>& refs) {
  refs.clear();
  const std::size_t count = F.refListCount(index);
  if (count == 0) {
    refs = F.args(index).refs(0);
    return;
  }
  refs.reserve(count);
  TStepArgs owner;
  owner.file = &F;
  owner.entity = index;
  TStepValue ref;
  ref.kind = TStepKind::Ref;
  F.visitRefList(index, [&](int id) {
    int entity = F.find(id);
    if (entity < 0) {
      ref.ref = id;
      entity = owner.refOf(ref);  // throws: the entity is missing
    }
    refs.push_back(entity);
  });
}

void TIfcGeometry::faces(int faceSet, const TTransform& frame, TIfcShape& shape, TIfcBrep& brep) {
  // IfcClosedShell, IfcOpenShell, IfcConnectedFaceSet: CfsFaces; IfcFace: Bounds; IfcPolyLoop: Polygon.
  // Each face's bounds and each loop's points are read into lists kept from one to the next.
  std::vector<int> faceList, bounds, corners;
  refList(faceSet, faceList);
  const std::size_t first = brep.faces.size();
  for (int face : faceList) {
    TFaceReading reading;
    refList(face, bounds);
    for (int bound : bounds) {
      const TStepArgs fb = F.args(bound);
      const int loop = fb.requiredRef(0);
      if (F.type(loop) != TStepType::IfcPolyLoop) continue;
      std::vector<TVec3> pts;
      refList(loop, corners);
      FBudget.build(corners.size() * sizeof(TVec3) + sizeof(pts));
      pts.reserve(corners.size());
      for (int p : corners) pts.push_back(frame.point(point3(p)));
      // Bound, Orientation: a bound of orientation false runs against its loop.
      if (fb.logical(1) == false) std::reverse(pts.begin(), pts.end());
      reading.loop(std::move(pts), F.type(bound) == TStepType::IfcFaceOuterBound);
    }
    reading.addTo(shape, brep);
  }
  if (F.type(faceSet) == TStepType::IfcClosedShell) orientShell(brep.faces, first);
}

namespace {

// The points of an IfcCartesianPointList3D (CoordList), in world coordinates; false when one has not three
// coordinates.
bool pointList3(const TStepArgs& list, double scale, const TTransform& frame, TIfcBudget& budget,
                std::vector<TVec3>& points) {
  const std::vector<int> items = list.items(0);
  budget.build(items.size() * sizeof(TVec3));
  points.reserve(items.size());
  for (int item : items) {
    const TStepValue& v = list.values[std::size_t(item)];
    if (v.kind != TStepKind::List || v.count != 3) return false;
    double c[3];
    for (int k = 0; k < 3; ++k) {
      const auto x = list.numberOf(list.values[std::size_t(v.first + k)]);
      if (!x || !std::isfinite(*x)) return false;
      c[k] = *x * scale;
    }
    points.push_back(frame.point({c[0], c[1], c[2]}));
  }
  return true;
}

// Why the faces of a face set given by indices cannot be read.
enum class TIndexedFault { None, BadPoint, BadIndex, FewPoints };

// The faces of an IfcTriangulatedFaceSet or IfcPolygonalFaceSet: loops of 1-based indices into its points,
// through PnIndex where it is given (an index then names a place of PnIndex, which names the point).
class TIndexedFaces {
 public:
  TIndexedFaces(const std::vector<TVec3>& points, std::vector<double> pnIndex, TIfcBudget& budget)
      : FPoints(points), FPn(std::move(pnIndex)), FBudget(budget) {}

  // The points of the loop a list of indices draws; a fault when an index names no point or the loop has
  // fewer than 3 points.
  TIndexedFault loop(const TStepArgs& a, const TStepValue& list, std::vector<TVec3>& pts) const {
    if (list.kind != TStepKind::List || list.count < 3) return TIndexedFault::FewPoints;
    FBudget.build(std::size_t(list.count) * sizeof(TVec3) + sizeof(pts));
    pts.reserve(std::size_t(list.count));
    for (int k = 0; k < list.count; ++k) {
      // Tested as a real first: a huge or non-finite index has no integer.
      double index = a.numberOf(a.values[std::size_t(list.first + k)]).value_or(0);
      if (!FPn.empty()) {
        if (!(index >= 1 && index <= double(FPn.size()))) return TIndexedFault::BadIndex;
        index = FPn[std::size_t(index) - 1];
      }
      if (!(index >= 1 && index <= double(FPoints.size()))) return TIndexedFault::BadIndex;
      pts.push_back(FPoints[std::size_t(index) - 1]);
    }
    return TIndexedFault::None;
  }

  // Reads a face of an outer loop and inner loops into reading.
  TIndexedFault face(const TStepArgs& a, const TStepValue& outer, const std::vector<int>& inners,
                     TFaceReading& reading) const {
    std::vector<TVec3> pts;
    if (const TIndexedFault fault = loop(a, outer, pts); fault != TIndexedFault::None) return fault;
    reading.loop(std::move(pts), true);
    for (int inner : inners) {
      std::vector<TVec3> hole;
      if (const TIndexedFault fault = loop(a, a.values[std::size_t(inner)], hole);
          fault != TIndexedFault::None)
        return fault;
      reading.loop(std::move(hole), false);
    }
    return TIndexedFault::None;
  }

  // The faces of an IfcTriangulatedFaceSet (CoordIndex) into brep, their areas into read.
  TIndexedFault triangles(const TStepArgs& set, TIfcShape& read, TIfcBrep& brep) const {
    for (int item : set.items(3)) {
      TFaceReading reading;
      if (const TIndexedFault fault = face(set, set.values[std::size_t(item)], {}, reading);
          fault != TIndexedFault::None)
        return fault;
      reading.addTo(read, brep);
    }
    return TIndexedFault::None;
  }

  // The faces of an IfcPolygonalFaceSet (Faces: IfcIndexedPolygonalFace, CoordIndex; with voids,
  // InnerCoordIndices as well) into brep, their areas into read.
  TIndexedFault polygons(const TStepFile& file, const TStepArgs& set, TIfcShape& read, TIfcBrep& brep) const {
    for (int polygon : set.refs(2)) {
      const TStepArgs f = file.args(polygon);
      const bool voids = file.type(polygon) == TStepType::IfcIndexedPolygonalFaceWithVoids;
      TFaceReading reading;
      if (const TIndexedFault fault = face(f, f.at(0), voids ? f.items(1) : std::vector<int>(), reading);
          fault != TIndexedFault::None)
        return fault;
      reading.addTo(read, brep);
    }
    return TIndexedFault::None;
  }

 private:
  const std::vector<TVec3>& FPoints;
  std::vector<double> FPn;
  TIfcBudget& FBudget;
};

QString indexedFault(TIndexedFault fault, const QString& faceSet) {
  switch (fault) {
    case TIndexedFault::BadIndex:
      return translated("IfcFacesBadIndex", "faces %1 dont un indice de point est hors de la liste")
          .arg(faceSet);
    case TIndexedFault::FewPoints:
      return translated("IfcFacesFewPoints", "faces %1 dont une face a moins de 3 points").arg(faceSet);
    default:
      return translated("IfcFacesBadPoint", "faces %1 dont un point n'a pas 3 coordonnées").arg(faceSet);
  }
}

// The numbers of a list attribute, 0 for an item that is none (an index of 0 names no point).
std::vector<double> indices(const TStepArgs& a, int attribute) {
  std::vector<double> out;
  for (int item : a.items(attribute)) out.push_back(a.numberOf(a.values[std::size_t(item)]).value_or(0));
  return out;
}

}  // namespace

bool TIfcGeometry::indexedFaces(int faceSet, const TTransform& frame, TIfcShape& shape, TIfcBrep& brep) {
  // Triangles: Coordinates, Normals, Closed, CoordIndex, PnIndex; polygons: Coordinates, Closed, Faces,
  // PnIndex.
  const TStepArgs set = F.args(faceSet);
  const bool triangles = F.type(faceSet) == TStepType::IfcTriangulatedFaceSet;
  // The faces are weighed against the budget before their points are made, by the sizes of their lists of
  // indices (a polygon's by its three points at least): each face, its loop and the loop's points.
  constexpr std::size_t kFaceBytes = sizeof(TIfcFacet) + sizeof(std::vector<TVec3>);
  std::size_t faceBytes = 0;
  if (triangles) {
    for (int item : set.items(3)) {
      const TStepValue& v = set.values[std::size_t(item)];
      faceBytes += kFaceBytes + (v.kind == TStepKind::List ? std::size_t(v.count) : 0) * sizeof(TVec3);
    }
  } else {
    faceBytes = set.items(2).size() * (kFaceBytes + 3 * sizeof(TVec3));
  }
  FBudget.fits(faceBytes);
  TIndexedFault fault = TIndexedFault::BadPoint;
  std::vector<TVec3> points;
  const int list = set.requiredRef(0);
  TIfcShape read;  // the faces' areas, added to shape once all are read
  if (F.type(list) == TStepType::IfcCartesianPointList3D &&
      pointList3(F.args(list), FScale, frame, FBudget, points)) {
    const TIndexedFaces indexed(points, indices(set, triangles ? 4 : 3), FBudget);
    fault = triangles ? indexed.triangles(set, read, brep) : indexed.polygons(F, set, read, brep);
  }
  if (fault == TIndexedFault::None) {
    shape.brepArea += read.brepArea;
    shape.brepLevelArea += read.brepLevelArea;
    return true;
  }
  if (shape.problem.isEmpty()) shape.problem = indexedFault(fault, F.describe(faceSet));
  return false;
}

bool TIfcGeometry::curvedAlong(const TIfcShape& body, bool upright) {
  return std::any_of(body.solids.begin(), body.solids.end(), [&](const TIfcSolid& s) {
    return s.curved && (std::abs(s.direction.z) > kLevelSine) == upright;
  });
}

TIfcShape TIfcGeometry::faceted(const TIfcShape& body) {
  TIfcShape out;
  out.faceSets = body.faceSets;
  out.removed = body.removed;
  out.brepArea = body.brepArea;
  out.brepLevelArea = body.brepLevelArea;
  out.breps = body.breps;
  out.problem = body.problem;
  for (const TIfcSolid& s : body.solids) {
    IfcBuild(facetBytes(s));
    TIfcBrep& brep = out.faceSets.emplace_back();
    brep.cuts = s.cuts;
    brep.curved = s.curved;
    eachFacet(s, [&](const TIfcFacet& f) { brep.faces.push_back(f); });
  }
  return out;
}

bool TIfcGeometry::polyLoopsOnly(int shell) {
  std::vector<int> faceList, bounds;
  refList(shell, faceList);
  for (int face : faceList) {
    if (F.type(face) != TStepType::IfcFace) return false;
    refList(face, bounds);
    for (int bound : bounds)
      if (F.type(F.args(bound).requiredRef(0)) != TStepType::IfcPolyLoop) return false;
  }
  return true;
}

std::vector<TIfcShape> TIfcGeometry::layerGroups(const TIfcShape& body) {
  std::vector<TIfcShape> pieces;
  for (const TIfcSolid& s : body.solids) pieces.emplace_back().solids.push_back(s);
  for (const TIfcBrep& b : body.faceSets) pieces.emplace_back().faceSets.push_back(b);
  IfcBuild(IfcShapeBytes(body));
  // Each piece's plates: the plane's normal (turned up), its place along it, its thickness, and the box of
  // the piece's points on it.
  struct TPlate {
    TVec3 n;
    double at = 0, thickness = 0;
    TVec2 lo{1e300, 1e300}, hi{-1e300, -1e300};
  };
  std::vector<std::vector<TPlate>> plates(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    std::vector<TIfcPlane> planes = platePlanes(pieces[i]);
    if (planes.empty())
      if (const auto plane = middlePlane(pieces[i], false)) planes.push_back(*plane);
    for (const TIfcPlane& p : planes) {
      TPlate& plate = plates[i].emplace_back();
      plate.n = p.n;
      plate.at = dot(p.origin, p.n);
      plate.thickness = p.thickness;
      eachFace(pieces[i], [&](const TIfcFacet& f, const std::vector<TIfcCut>&) {
        for (const TVec3& q : f.loops.front()) {
          const TVec2 at = onPlane(p, q);
          plate.lo = {std::min(plate.lo.x, at.x), std::min(plate.lo.y, at.y)};
          plate.hi = {std::max(plate.hi.x, at.x), std::max(plate.hi.y, at.y)};
        }
      });
    }
  }
  auto layered = [&](const TPlate& a, const TPlate& b) {
    if (dot(a.n, b.n) < kSameNormalCosine) return false;
    if (std::abs(a.at - b.at) > (a.thickness + b.thickness) / 2 + kLayerGap) return false;
    const double w = std::min(a.hi.x, b.hi.x) - std::max(a.lo.x, b.lo.x);
    const double h = std::min(a.hi.y, b.hi.y) - std::max(a.lo.y, b.lo.y);
    const double smaller =
        std::min((a.hi.x - a.lo.x) * (a.hi.y - a.lo.y), (b.hi.x - b.lo.x) * (b.hi.y - b.lo.y));
    return w > 0 && h > 0 && w * h >= smaller / 2;
  };
  // Groups joined as they are found: each piece names the first piece of its group.
  std::vector<std::size_t> group(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) group[i] = i;
  auto root = [&](std::size_t i) {
    while (group[i] != i) i = group[i] = group[group[i]];
    return i;
  };
  // Each pair of plates is looked at once, a step of the polygon operations' budget: a body of more pieces
  // than it allows keeps them apart.
  std::uint64_t count = 0;
  for (const auto& own : plates) count += own.size();
  const bool compared = IfcSpend(count * count / 2);
  for (std::size_t i = 0; compared && i < pieces.size(); ++i) {
    IfcPoll();
    for (std::size_t j = i + 1; j < pieces.size(); ++j) {
      const std::size_t ri = root(i), rj = root(j);
      if (ri == rj) continue;
      const bool joined = std::any_of(plates[i].begin(), plates[i].end(), [&](const TPlate& a) {
        return std::any_of(plates[j].begin(), plates[j].end(),
                           [&](const TPlate& b) { return layered(a, b); });
      });
      if (joined) group[std::max(ri, rj)] = std::min(ri, rj);
    }
  }
  std::vector<TIfcShape> groups;
  std::vector<std::size_t> at(pieces.size(), SIZE_MAX);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::size_t r = root(i);
    if (at[r] == SIZE_MAX) {
      at[r] = groups.size();
      groups.push_back(std::move(pieces[i]));
      continue;
    }
    TIfcShape& g = groups[at[r]];
    g.solids.insert(g.solids.end(), pieces[i].solids.begin(), pieces[i].solids.end());
    g.faceSets.insert(g.faceSets.end(), pieces[i].faceSets.begin(), pieces[i].faceSets.end());
  }
  return groups;
}

bool TIfcGeometry::halfSpace(int index, const TTransform& frame, TIfcCut& cut, int depth) {
  if (depth > kMaxNesting) tooDeep(index);
  if (++FVisits > kMaxVisits) tooManySolids();
  const TStepType type = F.type(index);
  if (type != TStepType::IfcHalfSpaceSolid && type != TStepType::IfcPolygonalBoundedHalfSpace) return false;
  // BaseSurface (an IfcPlane), AgreementFlag; bounded: Position, PolygonalBoundary.
  const TStepArgs a = F.args(index);
  const int surface = a.requiredRef(0);
  if (F.type(surface) != TStepType::IfcPlane) return false;
  const TTransform plane = frame * axis2Placement(F.args(surface).requiredRef(0));
  cut.origin = plane.origin;
  // The half-space's material lies away from the plane's normal when the flag is true: that side is cut.
  const TVec3 normal = unit(plane.z, {0, 0, 1});
  cut.normal = a.logical(1).value_or(true) ? mul(normal, -1) : normal;
  if (type == TStepType::IfcPolygonalBoundedHalfSpace) {
    cut.bounded = true;
    cut.frame = frame * axis2Placement(a.requiredRef(2));
    QString problem;
    std::vector<TVec2> boundary;
    if (!curve(a.requiredRef(3), boundary, problem, depth + 1)) return false;
    closeOutline(boundary);
    if (boundary.size() < 3) return false;
    cut.boundary = std::make_shared<const std::vector<TVec2>>(std::move(boundary));
  }
  return true;
}

#pragma GCC diagnostic pop
