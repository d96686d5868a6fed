// ifc/uIfcGeometryCuts.cpp — the regions of faces on a plane less the cuts (Boolean results) that take from
// them, and their outlines.
#include "uIfcGeometry.h"

#include "uIfcGeometryInternal.h"

using namespace uIfcGeometryInternal;

namespace {

// An outline covering this share of its bounding rectangle is a rectangle.
constexpr double kRectangleShare = 0.98;

// The corners of the box a cut is clipped to.
constexpr std::size_t kCutBoxPoints = 4;

}  // namespace

namespace uIfcGeometryInternal {

TVec3 newell(const std::vector<TVec3>& loop) {
  TVec3 n;
  for (std::size_t i = 0; i < loop.size(); ++i) n = add(n, cross(loop[i], loop[(i + 1) % loop.size()]));
  return n;
}

// The plane's coordinates of a world point.
TVec2 onPlane(const TIfcPlane& p, const TVec3& w) {
  const TVec3 d = sub(w, p.origin);
  return {dot(d, p.u), dot(d, p.v)};
}

}  // namespace uIfcGeometryInternal

namespace {

// Sets a ring's points to a loop's, with room for the point that closes it.
void setRing(bg::model::ring<TPoint>& ring, const std::vector<TVec2>& loop) {
  ring.reserve(loop.size() + 1);
  for (const TVec2& p : loop) {
    if (!(std::abs(p.x) <= kFarthest && std::abs(p.y) <= kFarthest))
      throw std::range_error("outline point beyond any building");
    ring.push_back({p.x, p.y});
  }
}

}  // namespace

namespace uIfcGeometryInternal {

TPolygon polygonOf(const std::vector<std::vector<TVec2>>& loops) {
  TPolygon poly;
  for (std::size_t k = 0; k < loops.size(); ++k)
    setRing(k == 0 ? poly.outer() : poly.inners().emplace_back(), loops[k]);
  bg::correct(poly);
  return poly;
}

// The polygon of one loop.
TPolygon polygonOf(const std::vector<TVec2>& loop) {
  TPolygon poly;
  setRing(poly.outer(), loop);
  bg::correct(poly);
  return poly;
}

}  // namespace uIfcGeometryInternal

namespace {

// Fewer regions than this are merged in the order given, without their boxes.
constexpr std::size_t kSpatialMergeFrom = 32;

// Two boxes whose gap is wider than this share of the larger side of the box around both lie apart even
// where the Boolean operations round points to the whole units they measure that box in (a ten millionth of
// it, or 1 where it is wider than ten million).
constexpr double kFarApartShare = 1e-5;

// Whether two boxes lie apart by more than kFarApartShare of the box around both.
bool farApart(const TEnvelope& a, const TEnvelope& b) {
  TEnvelope both = a;
  bg::expand(both, b);
  const double size =
      std::max(both.max_corner().x() - both.min_corner().x(), both.max_corner().y() - both.min_corner().y());
  const double gap =
      std::max({b.min_corner().x() - a.max_corner().x(), a.min_corner().x() - b.max_corner().x(),
                b.min_corner().y() - a.max_corner().y(), a.min_corner().y() - b.max_corner().y()});
  return gap > kFarApartShare * size;
}

// Whether every polygon of a region has an area.
bool allWithArea(const TRegion& r) {
  return std::all_of(r.begin(), r.end(), [](const TPolygon& p) { return std::abs(bg::area(p)) > kNoArea; });
}

// The union of two regions. Where they lie far apart, the union finds no crossing between them and gives
// the rings as they stand, the first region's polygons then the second's, leaving out only polygons without
// area: the two are set side by side.
TRegion united(TRegion a, TRegion b) {
  if (farApart(bg::return_envelope<TEnvelope>(a), bg::return_envelope<TEnvelope>(b)) && allWithArea(a) &&
      allWithArea(b)) {
    a.insert(a.end(), std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()));
    return a;
  }
  TRegion u;
  bg::union_(a, b, u);
  return u;
}

// Merges regions pairwise in the order given (a balanced tree keeps merging many faces fast).
TRegion mergedInTurn(std::vector<TRegion> parts) {
  while (parts.size() > 1) {
    std::vector<TRegion> next;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
      next.push_back(united(std::move(parts[i]), std::move(parts[i + 1])));
    if (parts.size() % 2) next.push_back(std::move(parts.back()));
    parts = std::move(next);
  }
  return std::move(parts.front());
}

// A region and the box around it.
struct TPiece {
  TRegion region;
  TEnvelope box;
};

// The union of two pieces: the two side by side where their boxes lie apart, else merged.
TPiece joined(TPiece a, TPiece b) {
  IfcPoll();
  TPiece out;
  if (bg::intersects(a.box, b.box)) {
    bg::union_(a.region, b.region, out.region);
  } else {
    out.region = std::move(a.region);
    out.region.insert(out.region.end(), std::make_move_iterator(b.region.begin()),
                      std::make_move_iterator(b.region.end()));
  }
  out.box = a.box;
  bg::expand(out.box, b.box);
  return out;
}

}  // namespace

namespace uIfcGeometryInternal {

// Merges many regions pairwise, in a balanced tree, in order along x then y: pieces next to one another in
// the list lie next to one another on the plane, so that the boxes of the groups merged stay apart wherever
// the pieces do, and pieces apart are set side by side at the cost of their points; the cost grows as n log
// n.
TRegion merged(std::vector<TRegion> parts) {
  if (parts.empty()) return {};
  if (parts.size() < kSpatialMergeFrom) return mergedInTurn(std::move(parts));
  std::vector<TPiece> pieces;
  pieces.reserve(parts.size());
  for (TRegion& r : parts) {
    TEnvelope box = bg::return_envelope<TEnvelope>(r);
    pieces.push_back({std::move(r), box});
  }
  std::sort(pieces.begin(), pieces.end(), [](const TPiece& a, const TPiece& b) {
    const TPoint &p = a.box.min_corner(), &q = b.box.min_corner();
    return p.x() < q.x() || (p.x() == q.x() && p.y() < q.y());
  });
  while (pieces.size() > 1) {
    std::vector<TPiece> next;
    next.reserve(pieces.size() / 2 + 1);
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2)
      next.push_back(joined(std::move(pieces[i]), std::move(pieces[i + 1])));
    if (pieces.size() % 2) next.push_back(std::move(pieces.back()));
    pieces = std::move(next);
  }
  return std::move(pieces.front().region);
}

// A region less another: the first as it is where the second is empty, none where the first is.
TRegion minus(const TRegion& a, const TRegion& b) {
  if (a.empty() || b.empty()) return a;
  TRegion out;
  bg::difference(a, b, out);
  return out;
}

// A region no longer needed less another: the first moved out as it is where the second is empty.
TRegion minus(TRegion&& a, const TRegion& b) {
  if (a.empty() || b.empty()) return std::move(a);
  return minus(std::as_const(a), b);
}

}  // namespace uIfcGeometryInternal

namespace {

// A region this far (m) or farther from a cut's plane, on the side kept, lies clear of the cut.
constexpr double kClearOfCut = 1e-6;

// Whether every point of a region lies clear of the side a cut takes away, where the cut's plane crosses the
// plane measured on: the cut then leaves the region as it is.
bool clearOfCut(const TRegion& region, const TIfcCut& cut, const TIfcPlane& p) {
  const double c = dot(sub(p.origin, cut.origin), cut.normal), fu = dot(p.u, cut.normal),
               fv = dot(p.v, cut.normal);
  if (!std::isfinite(c) || !std::isfinite(fu) || !std::isfinite(fv)) return false;
  for (const TPolygon& poly : region)
    for (const TPoint& q : poly.outer())
      if (!(c + q.x() * fu + q.y() * fv < -kClearOfCut)) return false;
  return true;
}

// The span of a region's points along a direction of the plane.
std::pair<double, double> spanAlong(const TRegion& region, const TVec2& d) {
  double first = 1e300, last = -1e300;
  for (const TPolygon& poly : region)
    for (const TPoint& q : poly.outer()) {
      const double at = q.x() * d.x + q.y() * d.y;
      first = std::min(first, at);
      last = std::max(last, at);
    }
  return {first, last};
}

// Whether two boxes lie farther apart than kClearOfCut.
bool boxesApart(const TEnvelope& a, const TEnvelope& b) {
  return a.max_corner().x() < b.min_corner().x() - kClearOfCut ||
         b.max_corner().x() < a.min_corner().x() - kClearOfCut ||
         a.max_corner().y() < b.min_corner().y() - kClearOfCut ||
         b.max_corner().y() < a.min_corner().y() - kClearOfCut;
}

bool samePoints(const TPoint& a, const TPoint& b) {
  return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y());
}

bool sameRing(const bg::model::ring<TPoint>& a, const bg::model::ring<TPoint>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), samePoints);
}

}  // namespace

namespace uIfcGeometryInternal {

// Whether two regions are the same polygons, point for point to the bit.
bool sameRegion(const TRegion& a, const TRegion& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TPolygon& p, const TPolygon& q) {
    return sameRing(p.outer(), q.outer()) &&
           std::equal(p.inners().begin(), p.inners().end(), q.inners().begin(), q.inners().end(), sameRing);
  });
}

}  // namespace uIfcGeometryInternal

namespace {

// No region.
const TRegion kNoRegion{};

// The part of a cut that reaches the plane, within the box (lo, hi): the half-plane where the cut's plane
// crosses it, limited to the section of its bounding prism; none where that section lies clear of the region
// the cut is taken from. known: that part, once found for this cut and box.
const TRegion& cutRegion(const TIfcCut& cut, const TIfcPlane& p, const TVec2& lo, const TVec2& hi,
                         const TRegion& from, std::optional<TRegion>& known) {
  // f(a, b) = c + a·fu + b·fv > 0 on the side cut away.
  const TVec3 at = p.origin;
  const double c = dot(sub(at, cut.origin), cut.normal), fu = dot(p.u, cut.normal), fv = dot(p.v, cut.normal);
  if (!std::isfinite(c) || !std::isfinite(fu) || !std::isfinite(fv)) return kNoRegion;
  const std::array<TVec2, kCutBoxPoints> box = {{{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}}};
  std::vector<TVec2> kept;  // the box clipped to f > 0 (Sutherland-Hodgman on a convex polygon)
  kept.reserve(kCutBoxPoints + 1);
  auto f = [&](const TVec2& q) { return c + q.x * fu + q.y * fv; };
  for (std::size_t i = 0; i < box.size(); ++i) {
    const TVec2 &a = box[i], &b = box[(i + 1) % box.size()];
    const double fa = f(a), fb = f(b);
    if (fa > 0) kept.push_back(a);
    if ((fa > 0) != (fb > 0)) {
      const double t = fa / (fa - fb);
      kept.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
  }
  if (kept.size() < 3) return kNoRegion;
  TRegion half;
  half.push_back(polygonOf(kept));
  if (!cut.bounded || !cut.boundary) {
    if (!known) known.emplace(std::move(half));
    return *known;
  }
  // The prism: points whose coordinates in the boundary's frame fall inside the polygon. Its x, y in that
  // frame are affine in (a, b): (x, y) = m0 + A·(a, b).
  const TVec3 fx = cut.frame.x, fy = cut.frame.y;
  const TVec3 d0 = sub(at, cut.frame.origin);
  const double nx = dot(fx, fx), ny = dot(fy, fy);
  const TVec2 m0{dot(d0, fx) / nx, dot(d0, fy) / ny};
  const double a00 = dot(p.u, fx) / nx, a01 = dot(p.v, fx) / nx, a10 = dot(p.u, fy) / ny,
               a11 = dot(p.v, fy) / ny;
  const double det = a00 * a11 - a01 * a10;
  TRegion prism;
  if (std::abs(det) > 1e-9) {
    std::vector<TVec2> back;
    for (const TVec2& q : *cut.boundary) {
      const double x = q.x - m0.x, y = q.y - m0.y;
      back.push_back({(a11 * x - a01 * y) / det, (-a10 * x + a00 * y) / det});
      if (!std::isfinite(back.back().x) || !std::isfinite(back.back().y)) return kNoRegion;
    }
    prism.push_back(polygonOf(back));
    if (boxesApart(bg::return_envelope<TEnvelope>(prism), bg::return_envelope<TEnvelope>(from)))
      return kNoRegion;
  } else {
    // The prism runs along the plane: its section is a set of strips across the direction k that the map
    // flattens, where the line m0 + t·A·s (s across k) crosses the polygon.
    TVec2 k = std::hypot(a00, a01) > std::hypot(a10, a11) ? TVec2{-a01, a00} : TVec2{-a11, a10};
    const double kn = std::hypot(k.x, k.y);
    if (kn < kTiny) return kNoRegion;
    k = {k.x / kn, k.y / kn};
    const TVec2 sAcross{k.y, -k.x};
    const TVec2 w{a00 * sAcross.x + a01 * sAcross.y, a10 * sAcross.x + a11 * sAcross.y};
    std::vector<double> ts;
    const std::vector<TVec2>& boundary = *cut.boundary;
    const std::size_t n = boundary.size();
    for (std::size_t i = 0; i < n; ++i) {
      const TVec2 &e0 = boundary[i], &e1 = boundary[(i + 1) % n];
      const TVec2 e{e1.x - e0.x, e1.y - e0.y};
      const double den = w.x * e.y - w.y * e.x;
      if (std::abs(den) < kTiny) continue;
      const TVec2 r{e0.x - m0.x, e0.y - m0.y};
      const double t = (r.x * e.y - r.y * e.x) / den, lambda = (r.x * w.y - r.y * w.x) / den;
      if (lambda >= 0 && lambda < 1 && std::isfinite(t)) ts.push_back(t);
    }
    std::sort(ts.begin(), ts.end());
    const auto [first, last] = spanAlong(from, sAcross);
    bool reaches = false;
    for (std::size_t i = 0; i + 1 < ts.size(); i += 2)
      reaches = reaches || (ts[i + 1] > first - kClearOfCut && ts[i] < last + kClearOfCut);
    if (!reaches) return kNoRegion;
    const TVec2 mid{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
    const double reach = std::hypot(hi.x - lo.x, hi.y - lo.y) + std::abs(mid.x * k.x + mid.y * k.y);
    if (!std::isfinite(reach)) return kNoRegion;
    for (std::size_t i = 0; i + 1 < ts.size(); i += 2) {
      std::vector<TVec2> strip;
      for (const auto& [t, r] : {std::pair{ts[i], -reach}, std::pair{ts[i + 1], -reach},
                                 std::pair{ts[i + 1], reach}, std::pair{ts[i], reach}})
        strip.push_back({sAcross.x * t + k.x * r, sAcross.y * t + k.y * r});
      prism.push_back(polygonOf(strip));
    }
  }
  if (!known) bg::intersection(half, prism, known.emplace());
  return *known;
}

}  // namespace

namespace uIfcGeometryInternal {

// A face projected on the plane, less the cuts where they cross the plane (a cut that thins a wall on one
// side leaves its middle plane whole; a roof plane sloping through it is taken where it meets the middle).
TRegion faceRegion(const TIfcFacet& face, const std::vector<TIfcCut>& cuts, const TIfcPlane& p,
                   TCutParts& parts) {
  std::vector<std::vector<TVec2>> loops;
  loops.reserve(face.loops.size());
  TVec2 lo{1e300, 1e300}, hi{-1e300, -1e300};
  for (const auto& loop : face.loops) {
    auto& l = loops.emplace_back();
    l.reserve(loop.size());
    for (const TVec3& w : loop) {
      const TVec2 q = onPlane(p, w);
      if (!std::isfinite(q.x) || !std::isfinite(q.y)) return {};  // a figure out of any range
      l.push_back(q);
      lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
      hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
  }
  if (loops.empty() || loops.front().size() < 3 || std::abs(PolygonArea(loops.front())) < kNoArea) return {};
  std::size_t points = 0;
  for (const auto& loop : loops) points += loop.size();
  for (const TIfcCut& cut : cuts) points += kCutBoxPoints + (cut.boundary ? cut.boundary->size() : 0);
  IfcBuild(points * kRegionBytesPerPoint);
  TRegion region;
  region.push_back(polygonOf(loops));
  const TVec2 margin{1 + hi.x - lo.x, 1 + hi.y - lo.y};
  lo = {lo.x - margin.x, lo.y - margin.y};
  hi = {hi.x + margin.x, hi.y + margin.y};
  parts.within(cuts, lo, hi);
  for (std::size_t k = 0; k < cuts.size(); ++k)
    if (!clearOfCut(region, cuts[k], p)) {
      const TRegion& cut = cutRegion(cuts[k], p, lo, hi, region, parts.part(k));
      region = minus(std::move(region), cut);
    }
  return region;
}

// The bytes of the faces of an extruded solid: a side of four corners for each edge, and its two ends.
std::size_t facetBytes(const TIfcSolid& s) {
  std::size_t edges = s.outer.size();
  for (const auto& inner : s.inners) edges += inner.size();
  return edges * (sizeof(TIfcFacet) + sizeof(std::vector<TVec3>) + 6 * sizeof(TVec3)) + 2 * sizeof(TIfcFacet);
}

double regionArea(const TRegion& r) {
  return std::abs(bg::area(r));
}

TIfcOutline outlineOf(const TRegion& gross, const TRegion& net, double grossArea, double netArea) {
  TIfcOutline o;
  o.gross = grossArea;
  o.net = netArea;
  if (!gross.empty()) {
    const auto box = bg::return_envelope<bg::model::box<TPoint>>(gross);
    o.length = box.max_corner().x() - box.min_corner().x();
  }
  if (!net.empty()) {
    const auto box = bg::return_envelope<bg::model::box<TPoint>>(net);
    const double boxArea =
        (box.max_corner().x() - box.min_corner().x()) * (box.max_corner().y() - box.min_corner().y());
    o.rectangle = netArea >= kRectangleShare * boxArea;
  }
  return o;
}

// The outline of a region taken whole, gross and net.
TIfcOutline wholeOutline(const TRegion& region) {
  const double area = regionArea(region);
  return outlineOf(region, region, area, area);
}

}  // namespace uIfcGeometryInternal

#pragma GCC diagnostic pop
