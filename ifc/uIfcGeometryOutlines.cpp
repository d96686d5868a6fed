// ifc/uIfcGeometryOutlines.cpp — the outlines of a body on a plane: its plan, its silhouette, its sections
// and its steps.
#include "uIfcGeometry.h"

#include "uIfcGeometryInternal.h"

using namespace uIfcGeometryInternal;

namespace {

// Every face of a body projected on the plane and merged, less what its boolean differences take away.
TRegion projection(const TIfcShape& body, const TIfcPlane& plane) {
  std::vector<TRegion> parts;
  TCutParts cutParts;
  eachFace(body, [&](const TIfcFacet& f, const std::vector<TIfcCut>& cuts) {
    TRegion r = faceRegion(f, cuts, plane, cutParts);
    if (!r.empty()) parts.push_back(std::move(r));
  });
  std::vector<TRegion> removed;
  for (const TIfcShape& r : body.removed) removed.push_back(projection(r, plane));
  return minus(merged(std::move(parts)), merged(std::move(removed)));
}

// Where a body's points lie from the middle plane: their span along its normal, and their box on it.
struct TExtent {
  double lo = 1e300, hi = -1e300;
  TVec2 min{1e300, 1e300}, max{-1e300, -1e300};
  void add(const TIfcPlane& plane, const TVec3& q) {
    const double at = dot(sub(q, plane.origin), plane.n);
    lo = std::min(lo, at);
    hi = std::max(hi, at);
    const TVec2 p = onPlane(plane, q);
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
  }
  // Whether the boxes of two extents overlap by more than margin both ways.
  bool overlaps(const TExtent& o, double margin) const {
    return std::min(max.x, o.max.x) - std::max(min.x, o.min.x) > margin &&
           std::min(max.y, o.max.y) - std::max(min.y, o.min.y) > margin;
  }
};

TExtent extentOf(const TIfcShape& body, const TIfcPlane& plane) {
  TExtent e;
  eachFace(body, [&](const TIfcFacet& f, const std::vector<TIfcCut>&) {
    for (const TVec3& q : f.loops.front()) e.add(plane, q);
  });
  return e;
}

}  // namespace

bool TIfcGeometry::passesThrough(const TIfcShape& hole, const TIfcShape& body, const TIfcPlane& plane) {
  // The body's faces parallel to the plane that lie across the hole (all of them when none does), and the
  // nearest of them on each side of their middle: a step in the body's thickness leaves a hole through its
  // thinner part passing through, whichever side of the body's middle plane that part lies on.
  const TExtent through = extentOf(hole, plane);
  std::vector<double> across, all;
  eachFace(body, [&](const TIfcFacet& f, const std::vector<TIfcCut>&) {
    const TVec3 n = newell(f.loops.front());
    const double twice = norm(n);
    if (twice < 2 * kNoArea || std::abs(dot(n, plane.n)) / twice < kParallelCosine) return;
    const double at = dot(sub(f.loops.front().front(), plane.origin), plane.n);
    TExtent face;
    for (const TVec3& q : f.loops.front()) face.add(plane, q);
    all.push_back(at);
    if (face.overlaps(through, kThroughSlack)) across.push_back(at);
  });
  const std::vector<double>& faces = across.empty() ? all : across;
  if (faces.empty()) return true;  // a surface: nothing to pass through
  const auto [first, last] = std::minmax_element(faces.begin(), faces.end());
  const double middle = (*first + *last) / 2;
  double front = 1e300, back = -1e300;
  for (const double at : faces)
    if (at >= middle)
      front = std::min(front, at);
    else
      back = std::max(back, at);
  if (back == -1e300) return true;  // faces on one plane: a surface
  return through.lo <= back + kThroughSlack && through.hi >= front - kThroughSlack;
}

std::optional<TIfcPlane> TIfcGeometry::planPlane(const TIfcShape& body) {
  double lo = 1e300, hi = -1e300;
  eachFace(body, [&](const TIfcFacet& f, const std::vector<TIfcCut>&) {
    for (const TVec3& q : f.loops.front()) {
      if (!(std::abs(q.z) <= kFarthest)) throw std::range_error("face beyond any building");
      lo = std::min(lo, q.z);
      hi = std::max(hi, q.z);
    }
  });
  if (lo > hi) return std::nullopt;
  TIfcPlane p;
  p.origin = {0, 0, (lo + hi) / 2};
  p.thickness = hi - lo;
  return p;
}

TIfcOutline TIfcGeometry::planOutline(const TIfcShape& body, const TIfcPlane& plane,
                                      const std::vector<TIfcBody>& holes,
                                      std::vector<TIfcOutline>* holeOutlines) {
  const TRegion gross = projection(body, plane);
  std::vector<TRegion> holeParts;
  for (const TIfcBody& h : holes) {
    holeParts.push_back(projection(*h, plane));
    if (holeOutlines) holeOutlines->push_back(wholeOutline(holeParts.back()));
  }
  const TRegion net = minus(gross, merged(std::move(holeParts)));
  return outlineOf(gross, net, regionArea(gross), regionArea(net));
}

TIfcOutline TIfcGeometry::silhouette(const TIfcShape& body, const TIfcPlane& plane) {
  return wholeOutline(projection(body, plane));
}

TIfcOutline TIfcGeometry::outline(const TIfcShape& body, const TIfcPlane& plane,
                                  const std::vector<TIfcBody>& holes,
                                  std::vector<TIfcOutline>* holeOutlines) {
  return outline(body, plane, holes, kParallelCosine, holeOutlines, true);
}

namespace {

// A section is taken this far (m) inside the face it cuts, so that a solid that stops on the face's plane
// is not cut there.
constexpr double kSectionInset = 1e-3;
// Section points closer than this (m) are one point when the segments are joined into loops.
constexpr double kSectionJoin = 1e-7;

// Where the faces of a body cross the plane parallel to the middle plane at offset: each face's crossing
// segments (its crossings along the plane paired in order), in the plane's coordinates.
std::vector<std::pair<TVec2, TVec2>> sectionSegments(const TIfcShape& body, const TIfcPlane& p,
                                                     double offset) {
  std::vector<std::pair<TVec2, TVec2>> segments;
  eachFace(body, [&](const TIfcFacet& f, const std::vector<TIfcCut>&) {
    std::vector<TVec3> crossings;
    for (const auto& loop : f.loops)
      for (std::size_t i = 0; i < loop.size(); ++i) {
        const TVec3 &a = loop[i], &b = loop[(i + 1) % loop.size()];
        const double da = dot(sub(a, p.origin), p.n) - offset, db = dot(sub(b, p.origin), p.n) - offset;
        if ((da > 0) == (db > 0)) continue;
        crossings.push_back(add(a, mul(sub(b, a), da / (da - db))));
      }
    if (crossings.size() < 2) return;
    // Along the line where the face's plane meets the section's.
    const TVec3 along = cross(newell(f.loops.front()), p.n);
    std::sort(crossings.begin(), crossings.end(),
              [&](const TVec3& a, const TVec3& b) { return dot(a, along) < dot(b, along); });
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
      segments.push_back({onPlane(p, crossings[k]), onPlane(p, crossings[k + 1])});
  });
  return segments;
}

// The section of a closed body by the plane parallel to the middle plane at offset: its crossing segments
// joined into loops, the loops' regions combined even-odd (a loop within another is a hole).
TRegion section(const TIfcShape& body, const TIfcPlane& p, double offset) {
  std::vector<std::pair<TVec2, TVec2>> segments = sectionSegments(body, p, offset);
  std::vector<bool> used(segments.size(), false);
  auto same = [](const TVec2& a, const TVec2& b) { return Distance(a, b) <= kSectionJoin; };
  // The segments by the cell of kSectionJoin's grid each end falls in, so that a loop is joined in the time
  // of its segments; an end next to a cell's edge is looked for among all of them.
  auto cell = [](const TVec2& q) {
    return std::hash<long long>()(std::llround(q.x / kSectionJoin)) * 31 +
           std::hash<long long>()(std::llround(q.y / kSectionJoin));
  };
  std::unordered_multimap<std::size_t, std::size_t> byEnd;
  for (std::size_t k = 0; k < segments.size(); ++k) {
    byEnd.emplace(cell(segments[k].first), k);
    byEnd.emplace(cell(segments[k].second), k);
  }
  // Appends the point the unused segment k leads to from end, if it starts or ends there.
  auto follow = [&](std::size_t k, std::vector<TVec2>& loop) {
    if (used[k]) return false;
    if (same(segments[k].first, loop.back()))
      loop.push_back(segments[k].second);
    else if (same(segments[k].second, loop.back()))
      loop.push_back(segments[k].first);
    else
      return false;
    used[k] = true;
    return true;
  };
  TRegion region;
  for (std::size_t start = 0; start < segments.size(); ++start) {
    if (used[start]) continue;
    used[start] = true;
    std::vector<TVec2> loop{segments[start].first, segments[start].second};
    for (bool grew = true; grew && !same(loop.front(), loop.back());) {
      grew = false;
      const auto [from, to] = byEnd.equal_range(cell(loop.back()));
      for (auto it = from; it != to && !grew; ++it) grew = follow(it->second, loop);
      for (std::size_t k = 0; k < segments.size() && !grew; ++k) grew = follow(k, loop);
    }
    if (loop.size() < 4 || !same(loop.front(), loop.back())) continue;
    loop.pop_back();
    if (std::abs(PolygonArea(loop)) < kNoArea) continue;
    TRegion piece;
    piece.push_back(polygonOf(loop));
    region = symDifferenceOf(region, piece);
  }
  return region;
}

// A face less the sections of the removed solids taken just inside it, where they cut it.
TRegion lessRemovedAt(TRegion face, const TIfcShape& body, const TIfcPlane& p, double offset) {
  const double at =
      offset >= 0 ? std::max(0.0, offset - kSectionInset) : std::min(0.0, offset + kSectionInset);
  for (const TIfcShape& r : body.removed) face = minus(std::move(face), section(r, p, at));
  return face;
}

// A face of a body parallel to the plane: its outline on the plane, the cuts taken off where they cross the
// plane, and its offset from the plane.
struct TPlaneFace {
  TRegion region;
  double offset = 0;
};

// Faces whose offsets differ by less than this (m) lie on one plane.
constexpr double kSamePlane = 1e-4;
// A plane's faces show past the faces nearer a side where more than this share of them is left uncovered.
constexpr double kShowsShare = 1e-6;

// The faces of a body within parallelCosine of the plane.
std::vector<TPlaneFace> parallelFaces(const TIfcShape& body, const TIfcPlane& plane, double parallelCosine) {
  std::vector<TPlaneFace> faces;
  TCutParts cutParts;
  eachFace(body, [&](const TIfcFacet& f, const std::vector<TIfcCut>& cuts) {
    const TVec3 n = newell(f.loops.front());
    const double twice = norm(n);
    if (twice < 2 * kNoArea || std::abs(dot(n, plane.n)) / twice < parallelCosine) return;
    double offset = 0;
    for (const TVec3& q : f.loops.front()) offset += dot(sub(q, plane.origin), plane.n);
    offset /= double(f.loops.front().size());
    TRegion r = faceRegion(f, cuts, plane, cutParts);
    if (!r.empty()) faces.push_back({std::move(r), offset});
  });
  return faces;
}

// A body whose faces lie on more planes than this is faceted rather than stepped.
constexpr std::size_t kMostStepPlanes = 16;

// The planes the faces lie on, from the front (the side the plane's normal points to) to the back: the faces
// on each (faces whose offsets differ by less than kSamePlane lie on one).
std::vector<std::vector<std::size_t>> planesOf(const std::vector<TPlaneFace>& faces) {
  std::vector<std::size_t> order(faces.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return faces[a].offset > faces[b].offset; });
  std::vector<std::vector<std::size_t>> planes;
  for (const std::size_t k : order) {
    if (planes.empty() || faces[planes.back().back()].offset - faces[k].offset > kSamePlane)
      planes.emplace_back();
    planes.back().push_back(k);
  }
  return planes;
}

// A face of a body at a slant to the plane (a top sloping across the thickness): its outline on the plane
// and the span of its offsets from the plane.
struct TSlantFace {
  TRegion region;
  double lo = 0, hi = 0;
};

// The faces of a body neither within parallelCosine of the plane nor square to it.
std::vector<TSlantFace> slantFaces(const TIfcShape& body, const TIfcPlane& plane, double parallelCosine) {
  std::vector<TSlantFace> faces;
  TCutParts cutParts;
  eachFace(body, [&](const TIfcFacet& f, const std::vector<TIfcCut>& cuts) {
    const TVec3 n = newell(f.loops.front());
    const double twice = norm(n);
    if (twice < 2 * kNoArea || !(std::abs(dot(n, plane.n)) / twice < parallelCosine)) return;
    TSlantFace slant{faceRegion(f, cuts, plane, cutParts), 1e300, -1e300};
    if (slant.region.empty()) return;  // square to the plane
    for (const TVec3& q : f.loops.front()) {
      const double at = dot(sub(q, plane.origin), plane.n);
      slant.lo = std::min(slant.lo, at);
      slant.hi = std::max(slant.hi, at);
    }
    faces.push_back(std::move(slant));
  });
  return faces;
}

// Marks seen the faces of each plane that shows past the planes nearer the front (or the back) than it and
// past the slanted faces wholly nearer that side than it: a top sloping across the thickness hides from the
// lower face's side the faces behind it, as a face parallel to the plane does.
void markSeen(const std::vector<TPlaneFace>& faces, const std::vector<std::vector<std::size_t>>& planes,
              const std::vector<TSlantFace>& slants, bool fromFront, std::vector<bool>& seen) {
  TRegion covered;
  std::vector<bool> hiding(slants.size(), false);
  for (std::size_t p = 0; p < planes.size(); ++p) {
    const std::vector<std::size_t>& plane = planes[fromFront ? p : planes.size() - 1 - p];
    const double at = faces[plane.front()].offset;
    std::vector<TRegion> nearer;
    for (std::size_t k = 0; k < slants.size(); ++k)
      if (!hiding[k] && (fromFront ? slants[k].lo >= at - kSamePlane : slants[k].hi <= at + kSamePlane)) {
        hiding[k] = true;
        nearer.push_back(slants[k].region);
      }
    if (!nearer.empty()) covered = unionOf(covered, merged(std::move(nearer)));
    std::vector<TRegion> parts;
    for (const std::size_t k : plane) parts.push_back(faces[k].region);
    const TRegion here = merged(std::move(parts));
    const double area = regionArea(here);
    if (regionArea(minus(here, covered)) > std::max(kNoArea, kShowsShare * area))
      for (const std::size_t k : plane) seen[k] = true;
    covered = unionOf(covered, here);
  }
}

// The side each face belongs to by where it lies, on the side of the middle plane the normal points to
// (front) or on the other: the faces of a surface model may face either way.
std::pair<std::vector<bool>, std::vector<bool>> sidesByPlace(const std::vector<TPlaneFace>& faces) {
  std::vector<bool> front(faces.size()), back(faces.size());
  for (std::size_t k = 0; k < faces.size(); ++k) {
    front[k] = faces[k].offset >= 0;
    back[k] = !front[k];
  }
  return {front, back};
}

// The side or sides each face belongs to by the sides its plane is seen from: a thin part's face lying on or
// past the middle plane counts on the side it faces; a face behind a slanted one is not seen past it.
std::pair<std::vector<bool>, std::vector<bool>> sidesBySight(
    const std::vector<TPlaneFace>& faces, const std::vector<std::vector<std::size_t>>& planes,
    const std::vector<TSlantFace>& slants) {
  std::vector<bool> front(faces.size(), false), back(faces.size(), false);
  markSeen(faces, planes, slants, true, front);
  markSeen(faces, planes, slants, false, back);
  return {front, back};
}

// The faces of one side, each less the solids a boolean difference takes away where they cut it, with their
// offsets (when kept), and their outline merged.
struct TSide {
  std::vector<TRegion> faces;
  std::vector<double> at;
  TRegion gross;
};

// The side of the faces marked; take: moves their regions out of faces, each being on one side only.
TSide sideOf(std::vector<TPlaneFace>& faces, const std::vector<bool>& marked, const TIfcShape& body,
             const TIfcPlane& plane, bool take, bool keepFaces) {
  TSide side;
  for (std::size_t k = 0; k < faces.size(); ++k) {
    if (!marked[k]) continue;
    TRegion r = !body.removed.empty() ? lessRemovedAt(faces[k].region, body, plane, faces[k].offset)
                : take                ? std::move(faces[k].region)
                                      : faces[k].region;
    if (r.empty()) continue;
    side.faces.push_back(std::move(r));
    side.at.push_back(faces[k].offset);
  }
  side.gross = keepFaces ? merged(side.faces) : merged(std::move(side.faces));
  return side;
}

// Whether two outlines cover the same ground.
bool sameOutline(const TRegion& a, const TRegion& b) {
  return regionArea(symDifferenceOf(a, b)) <=
         std::max(kNoArea, kShowsShare * (regionArea(a) + regionArea(b)));
}

// Whether a hole is drawn as extrusions of which one runs at a slant to the plane's normal.
bool slantedThrough(const TIfcShape& hole, const TIfcPlane& p) {
  return std::any_of(hole.solids.begin(), hole.solids.end(),
                     [&](const TIfcSolid& s) { return std::abs(dot(s.direction, p.n)) < kParallelCosine; });
}

// A piece of a hole reaches into a plate where it overlaps the plate's thickness by more than this (m).
constexpr double kIntoPlate = 1e-4;

// Whether the points of a piece of a hole overlap the plate's thickness, across the plane's middle.
template <class Points>
bool reachesInto(const TIfcPlane& p, Points&& eachPoint) {
  double lo = 1e300, hi = -1e300;
  eachPoint([&](const TVec3& q) {
    const double at = dot(sub(q, p.origin), p.n);
    lo = std::min(lo, at);
    hi = std::max(hi, at);
  });
  const double half = p.thickness / 2;
  return std::min(hi, half) - std::max(lo, -half) > kIntoPlate;
}

// A hole less its pieces (extrusions, breps) that lie wholly in front of or behind the plate: they cut none
// of its faces. The hole itself where every piece reaches into the plate, or the plate is a surface.
const TIfcShape& piecesInto(const TIfcShape& hole, const TIfcPlane& p, TIfcShape& kept) {
  if (!(p.thickness > 2 * kIntoPlate)) return hole;
  std::vector<bool> solids, breps;
  for (const TIfcSolid& s : hole.solids)
    solids.push_back(reachesInto(p, [&](auto&& visit) {
      eachFacet(s, [&](const TIfcFacet& f) {
        for (const TVec3& q : f.loops.front()) visit(q);
      });
    }));
  for (const TIfcBrep& b : hole.faceSets)
    breps.push_back(reachesInto(p, [&](auto&& visit) {
      for (const TIfcFacet& f : b.faces)
        for (const TVec3& q : f.loops.front()) visit(q);
    }));
  auto all = [](const std::vector<bool>& v) {
    return std::all_of(v.begin(), v.end(), [](bool b) { return b; });
  };
  if (all(solids) && all(breps)) return hole;
  kept = TIfcShape();
  kept.removed = hole.removed;
  for (std::size_t k = 0; k < solids.size(); ++k)
    if (solids[k]) kept.solids.push_back(hole.solids[k]);
  for (std::size_t k = 0; k < breps.size(); ++k)
    if (breps[k]) kept.faceSets.push_back(hole.faceSets[k]);
  return kept;
}

}  // namespace

TIfcOutline TIfcGeometry::outline(const TIfcShape& body, const TIfcPlane& plane,
                                  const std::vector<TIfcBody>& holes, double parallelCosine,
                                  std::vector<TIfcOutline>* holeOutlines, bool bySight) {
  // Holes through the plate square to it are taken off as their outline on the plane; holes set at a slant
  // through it (an opening across a corner) off each face where they cut that face.
  std::vector<TRegion> holeParts;
  TIfcShape slanted;
  for (const TIfcBody& h : holes) {
    // Only the pieces of the hole that reach into the plate: one lying wholly in front of it cuts nothing.
    TIfcShape kept;
    const TIfcShape& into = piecesInto(*h, plane, kept);
    TRegion outline = projection(into, plane);
    if (holeOutlines) holeOutlines->push_back(wholeOutline(outline));
    if (slantedThrough(into, plane))
      slanted.removed.push_back(into);
    else
      holeParts.push_back(std::move(outline));
  }
  const TRegion hole = merged(std::move(holeParts));
  const bool keepFaces = !slanted.removed.empty();
  // The faces parallel to the plane on either side of it, each less the solids taken away (a boolean
  // difference) where they cut that face. Where the thickness steps (the faces lie on three planes or a few
  // more) and the two sides so taken do not cover the same outline, each side's faces are those it sees.
  std::vector<TPlaneFace> faces = parallelFaces(body, plane, parallelCosine);
  const std::vector<std::vector<std::size_t>> planes =
      bySight ? planesOf(faces) : std::vector<std::vector<std::size_t>>();
  const bool stepped = planes.size() > 2 && planes.size() <= kMostStepPlanes;
  const auto [inFront, inBack] = sidesByPlace(faces);
  TSide front = sideOf(faces, inFront, body, plane, !stepped, keepFaces),
        back = sideOf(faces, inBack, body, plane, !stepped, keepFaces);
  if (stepped && !sameOutline(front.gross, back.gross)) {
    const auto [seenFront, seenBack] = sidesBySight(faces, planes, slantFaces(body, plane, parallelCosine));
    front = sideOf(faces, seenFront, body, plane, false, keepFaces);
    back = sideOf(faces, seenBack, body, plane, false, keepFaces);
  }
  auto netOf = [&](const TSide& side) {
    if (slanted.removed.empty()) return side.gross;
    std::vector<TRegion> cut;
    for (std::size_t k = 0; k < side.faces.size(); ++k)
      cut.push_back(lessRemovedAt(side.faces[k], slanted, plane, side.at[k]));
    return merged(std::move(cut));
  };
  // Both sides are cut where the cuts meet the middle plane; their average takes a side face that a step
  // in the thickness shortens by half. A body with faces on one side only (a surface) is measured on those.
  auto mean = [](const TRegion& a, const TRegion& b) {
    if (a.empty() || b.empty()) return regionArea(a) + regionArea(b);
    return (regionArea(a) + regionArea(b)) / 2;
  };
  // The length and the rectangle from one side (the front, or the back of a surface facing away).
  const bool onFront = !front.gross.empty();
  const TRegion& gross = onFront ? front.gross : back.gross;
  const double grossArea = mean(front.gross, back.gross);
  // Without holes, each side's net outline is its gross one.
  if (hole.empty() && !keepFaces) return outlineOf(gross, gross, grossArea, grossArea);
  // Sides on the plane at the same points (a slab's two faces) have the same net outline.
  const TRegion netFront = minus(netOf(front), hole);
  TRegion ownNetBack;
  const TRegion& netBack =
      !keepFaces && sameRegion(front.gross, back.gross) ? netFront : (ownNetBack = minus(netOf(back), hole));
  return outlineOf(gross, onFront ? netFront : netBack, grossArea, mean(netFront, netBack));
}

double TIfcGeometry::uncoveredShare(const TIfcShape& part, const TIfcShape& body, const TIfcPlane& plane) {
  const TRegion outline = projection(part, plane);
  const double area = regionArea(outline);
  if (!(area > kNoArea)) return 0;
  std::vector<TRegion> faces;
  for (TPlaneFace& f : parallelFaces(body, plane, kParallelCosine)) faces.push_back(std::move(f.region));
  const TRegion covered = merged(std::move(faces));
  if (covered.empty()) return 0;
  // Only within the box of the faces: a part placed beside the body is no hole cut in it, one in a notch at
  // its edge (a door) is.
  const TEnvelope box = bg::return_envelope<TEnvelope>(covered);
  const TPoint &lo = box.min_corner(), &hi = box.max_corner();
  TRegion boxRegion;
  boxRegion.push_back(
      polygonOf(std::vector<TVec2>{{lo.x(), lo.y()}, {hi.x(), lo.y()}, {hi.x(), hi.y()}, {lo.x(), hi.y()}}));
  TRegion within = intersectionOf(outline, boxRegion);
  return regionArea(minus(std::move(within), covered)) / area;
}

#pragma GCC diagnostic pop
