// ifc/uIfcGeometryCuts.cpp — the regions of faces on a plane less the cuts (Boolean results) that take from
// them, their outlines, and the polygon operations on regions within the element's budget.
#include "uIfcGeometry.h"

#include "uIfcGeometryInternal.h"

#include <boost/geometry/index/rtree.hpp>

#include <deque>
#include <iterator>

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

// ---------------------------------------------------------------------------------------------------------
// Polygon operations within the element's budget

// The Boolean operations are Boost.Geometry's own overlay, run as bg::union_, bg::difference and
// bg::intersection run it (the same strategy, rescaling and orientations: the same result), with a visitor
// that counts the steps of its traversal and polls the wish to stop the reading. Building the rings of a
// result goes over every turn (a crossing of the two outlines) once per ring, so that outlines crossing each
// other n times cost n² steps: the steps are counted against the element's budget and the operation is
// refused when they pass it. The turns themselves are counted first where the two outlines could cross more
// often than the element's bytes hold.
namespace overlay = bg::detail::overlay;
using TStrategy = bg::strategy::relate::services::default_strategy<TRegion, TRegion>::type;
using TRescale = bg::rescale_overlay_policy_type<TRegion, TRegion, TStrategy::cs_tag>::type;
using TTurn = overlay::traversal_turn_info<TPoint, bg::detail::segment_ratio_type<TPoint, TRescale>::type>;

// Steps between two polls of the wish to stop the reading and two counts against the budget.
constexpr std::uint64_t kStepsPerCheck = 1 << 14;
// Points of one outline tested against every point of the other count this many to a step (a test of a
// point against an edge costs a small share of a turn's visit).
constexpr std::uint64_t kPointTestsPerStep = 4;

// The operation being run, named in the remark of an element it is refused for.
struct TOperation {
  bg::overlay_type type;
  std::size_t points1, points2;
};

std::size_t pointsOf(const TRegion& r) {
  return bg::num_points(r);
}

std::size_t ringsOf(const TRegion& r) {
  std::size_t rings = r.size();
  for (const TPolygon& p : r) rings += p.inners().size();
  return rings;
}

[[noreturn]] void refuse(const TOperation& op) {
  const QString name = op.type == bg::overlay_union ? translated("IfcOutlineUnion", "union")
                       : op.type == bg::overlay_difference
                           ? translated("IfcOutlineDifference", "différence")
                           : translated("IfcOutlineIntersection", "intersection");
  throw EIfcOverBudget{translated("IfcOutlineOperationOverBudget",
                                  "%1 de contours de %2 et %3 points trop longue pour la lecture : "
                                  "surface inconnue.")
                           .arg(name)
                           .arg(op.points1)
                           .arg(op.points2)};
}

// Counts steps, and every kStepsPerCheck of them spends them and polls the wish to stop the reading.
class TStepCounter {
 public:
  explicit TStepCounter(const TOperation& op) : FOp(op) {}
  void count(std::uint64_t steps) {
    FSteps += steps;
    if (FSteps >= kStepsPerCheck) check();
  }
  void check() {
    IfcPoll();
    const std::uint64_t steps = FSteps;
    FSteps = 0;
    if (!IfcSpend(steps)) refuse(FOp);
  }

 private:
  const TOperation& FOp;
  std::uint64_t FSteps = 0;
};

// What the overlay tells as it goes: the turns found, each step of the traversal, and each ring finished
// (which goes over every turn once).
class TStepVisitor : public overlay::overlay_null_visitor {
 public:
  explicit TStepVisitor(TStepCounter& counter) : FCounter(counter) {}
  template <class Turns>
  void visit_turns(int phase, const Turns& turns) {
    if (phase == 1) FCounter.count(turns.size());
  }
  template <class Turns, class Turn, class Operation>
  void visit_traverse(const Turns& turns, const Turn&, const Operation&, const char* header) {
    // "Finish", "Early finish" and "Early finish (cluster)" end a ring.
    const bool finish = header && (header[0] == 'F' || header[0] == 'E');
    FCounter.count(finish ? turns.size() + 1 : 1);
  }

 private:
  TStepCounter& FCounter;
};

// Stops the search for turns once they would pass a number: thrown through Boost.Geometry's loops.
struct TTooManyTurns {};
struct TTurnLimit {
  static const bool enabled = true;
  bool has_intersections = false;
  const std::deque<TTurn>* turns;
  std::size_t limit;
  TStepCounter* counter;
  template <class Range>
  bool apply(const Range&) {
    if (turns->size() > limit) throw TTooManyTurns{};
    counter->count(1);
    return false;
  }
};

// The result of the overlay of two regions, appended to out, within the element's budget; rescale: the
// whole units the overlay rounds points to.
template <bg::overlay_type Type>
void overlaid(const TRegion& a, const TRegion& b, const TRescale& rescale, TRegion& out) {
  constexpr bool kReverse = overlay::do_reverse<bg::point_order<TRegion>::value>::value;
  constexpr bool kReverse2 = Type == bg::overlay_difference
                                 ? overlay::do_reverse<bg::point_order<TRegion>::value, true>::value
                                 : kReverse;
  constexpr bool kReverseOut = overlay::do_reverse<bg::point_order<TPolygon>::value>::value;
  const TOperation op{Type, pointsOf(a), pointsOf(b)};
  TStepCounter counter(op);
  // The rings that no turn touches are each tested against every point of the other region.
  counter.count((std::uint64_t(ringsOf(a)) * op.points2 + std::uint64_t(ringsOf(b)) * op.points1) /
                kPointTestsPerStep);
  counter.check();
  const TStrategy strategy;
  // Two edges meet at two turns at most.
  const std::size_t turnsHeld = IfcBytesLeft() / sizeof(TTurn);
  if (op.points1 != 0 && op.points2 != 0 && double(op.points1) * double(op.points2) * 2 > double(turnsHeld)) {
    std::deque<TTurn> turns;
    TTurnLimit limit{false, &turns, turnsHeld, &counter};
    try {
      bg::get_turns<kReverse, kReverse2, overlay::assign_null_policy>(a, b, strategy, rescale, turns, limit);
    } catch (const TTooManyTurns&) {
      refuse(op);
    }
  }
  TStepVisitor visitor(counter);
  overlay::overlay<TRegion, TRegion, kReverse, kReverse2, kReverseOut, TPolygon, Type>::apply(
      a, b, rescale, std::back_inserter(out), strategy, visitor);
  counter.check();
}

// A union's area may pass the bounds its inputs set by this share of their sum (the overlay rounds points
// to a ten millionth of the box around both).
constexpr double kUnionAreaSlack = 1e-6;

// Whether the area of a union of regions of areas a and b lies within what they allow: at least the larger,
// at most their sum.
bool unionAreaHolds(double a, double b, double u) {
  const double slack = kUnionAreaSlack * (a + b) + kNoArea;
  return u >= std::max(a, b) - slack && u <= a + b + slack;
}

// The union of two regions polygon by polygon: each polygon of the two is united in turn with the union of
// those before it, so that the overlay is given one valid polygon against a union it made, never polygons of
// one region that touch along an edge. Returns whether every step's area held its bounds.
bool unitedByPolygon(const TRegion& a, const TRegion& b, const TRescale& rescale, TRegion& out) {
  TRegion sofar;
  double sofarArea = 0;
  for (const TRegion* r : {&a, &b})
    for (const TPolygon& p : *r) {
      const TRegion one{p};
      TRegion next;
      overlaid<bg::overlay_union>(sofar, one, rescale, next);
      const double nextArea = bg::area(next);
      if (!unionAreaHolds(sofarArea, bg::area(one), nextArea)) return false;
      sofar = std::move(next);
      sofarArea = nextArea;
    }
  out = std::move(sofar);
  return true;
}

// The union of two regions, appended to out. The overlay expects valid regions and may lose whole polygons
// of regions that are not (polygons of one region touching along an edge, edges of the two that differ in
// the last bits of a double): a union whose area fails the bounds its inputs set is made again polygon by
// polygon, and taken where every step of that holds.
void unitedChecked(const TRegion& a, const TRegion& b, const TRescale& rescale, TRegion& out) {
  TRegion u;
  overlaid<bg::overlay_union>(a, b, rescale, u);
  if (!unionAreaHolds(bg::area(a), bg::area(b), bg::area(u))) {
    TRegion redo;
    if (unitedByPolygon(a, b, rescale, redo)) u = std::move(redo);
  }
  out.insert(out.end(), std::make_move_iterator(u.begin()), std::make_move_iterator(u.end()));
}

}  // namespace

namespace uIfcGeometryInternal {

// The union, difference and intersection of two regions, as bg::union_, bg::difference and
// bg::intersection give them, within the element's budget.
// The units of the overlay of two regions: a ten millionth of the box around both.
TRescale rescaleOf(const TRegion& a, const TRegion& b) {
  return bg::get_rescale_policy<TRescale>(a, b, TStrategy());
}

TRegion unionOf(const TRegion& a, const TRegion& b) {
  TRegion out;
  unitedChecked(a, b, rescaleOf(a, b), out);
  return out;
}

TRegion differenceOf(const TRegion& a, const TRegion& b) {
  TRegion out;
  overlaid<bg::overlay_difference>(a, b, rescaleOf(a, b), out);
  return out;
}

TRegion intersectionOf(const TRegion& a, const TRegion& b) {
  TRegion out;
  overlaid<bg::overlay_intersection>(a, b, rescaleOf(a, b), out);
  return out;
}

// The parts of two regions that lie in one only, as bg::sym_difference gives them: each less the other,
// the two differences then united, all with the rescaling of the two regions.
TRegion symDifferenceOf(const TRegion& a, const TRegion& b) {
  const TRescale rescale = rescaleOf(a, b);
  TRegion ab, ba, out;
  overlaid<bg::overlay_difference>(a, b, rescale, ab);
  overlaid<bg::overlay_difference>(b, a, rescale, ba);
  overlaid<bg::overlay_union>(ab, ba, rescale, out);
  return out;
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
  return unionOf(a, b);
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

// Marks near[k] for each polygon of a whose box comes within margin of the box of a polygon of b, and
// nearB[k] for those polygons of b.
void markNear(const TRegion& a, const TRegion& b, double margin, std::vector<bool>& nearA,
              std::vector<bool>& nearB) {
  using TBoxed = std::pair<TEnvelope, std::size_t>;
  std::vector<TBoxed> boxes;
  boxes.reserve(b.size());
  for (std::size_t k = 0; k < b.size(); ++k) {
    TEnvelope box = bg::return_envelope<TEnvelope>(b[k]);
    box.min_corner() = {box.min_corner().x() - margin, box.min_corner().y() - margin};
    box.max_corner() = {box.max_corner().x() + margin, box.max_corner().y() + margin};
    boxes.push_back({box, k});
  }
  const bg::index::rtree<TBoxed, bg::index::rstar<16>> tree(boxes);
  std::vector<TBoxed> hits;
  for (std::size_t k = 0; k < a.size(); ++k) {
    hits.clear();
    tree.query(bg::index::intersects(bg::return_envelope<TEnvelope>(a[k])), std::back_inserter(hits));
    if (!hits.empty()) nearA[k] = true;
    for (const TBoxed& h : hits) nearB[h.second] = true;
  }
}

// The union of two pieces: the polygons of each whose boxes come near none of the other's are set side by
// side, as the union gives them, and only the others are merged (in the units of the union of the two
// whole), so that two groups of many holes side by side cost their points and not one against the other.
TPiece joined(TPiece a, TPiece b) {
  IfcPoll();
  TPiece out;
  out.box = a.box;
  bg::expand(out.box, b.box);
  if (!bg::intersects(a.box, b.box)) {
    out.region = std::move(a.region);
    out.region.insert(out.region.end(), std::make_move_iterator(b.region.begin()),
                      std::make_move_iterator(b.region.end()));
    return out;
  }
  // Polygons nearer one another than the units the union rounds points to may touch in them.
  const double margin = kFarApartShare * std::max(out.box.max_corner().x() - out.box.min_corner().x(),
                                                  out.box.max_corner().y() - out.box.min_corner().y());
  std::vector<bool> nearA(a.region.size(), false), nearB(b.region.size(), false);
  markNear(a.region, b.region, margin, nearA, nearB);
  // A polygon without area is left out by the union.
  auto split = [](TRegion& whole, const std::vector<bool>& nearOther, TRegion& merge, TRegion& kept) {
    for (std::size_t k = 0; k < whole.size(); ++k)
      (nearOther[k] || !(std::abs(bg::area(whole[k])) > kNoArea) ? merge : kept)
          .push_back(std::move(whole[k]));
  };
  TRegion mergeA, keptA, mergeB, keptB;
  const TRescale rescale = rescaleOf(a.region, b.region);
  split(a.region, nearA, mergeA, keptA);
  split(b.region, nearB, mergeB, keptB);
  unitedChecked(mergeA, mergeB, rescale, out.region);
  for (TRegion* kept : {&keptA, &keptB})
    out.region.insert(out.region.end(), std::make_move_iterator(kept->begin()),
                      std::make_move_iterator(kept->end()));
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
  return differenceOf(a, b);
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
  if (!known) known.emplace(intersectionOf(half, prism));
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

// The part of a face whose height lies from low up to (not including) high, seen from above, less the cuts
// where they cross the face's own plane.
TRegion faceBetween(const TIfcFacet& face, const std::vector<TIfcCut>& cuts, double low, double high) {
  if (face.loops.empty() || face.loops.front().size() < 3) return {};
  const TVec3 n = newell(face.loops.front());
  // Twice the area the face covers seen from above: an upright face covers none.
  if (!(std::abs(n.z) > 2 * kNoArea)) return {};
  double bottom = 1e300, top = -1e300;
  for (const TVec3& q : face.loops.front()) {
    bottom = std::min(bottom, q.z);
    top = std::max(top, q.z);
  }
  if (!(top >= low && bottom < high)) return {};
  // The face's plane, its coordinates those of the plan: (x, y) -> (x, y, z0 + gx x + gy y).
  const TVec3& a = face.loops.front().front();
  const double gx = -n.x / n.z, gy = -n.y / n.z;
  TIfcPlane p;
  p.origin = {0, 0, a.z - gx * a.x - gy * a.y};
  p.u = {1, 0, gx};
  p.v = {0, 1, gy};
  p.n = unit(n, {0, 0, 1});
  if (!std::isfinite(p.origin.z) || !std::isfinite(gx) || !std::isfinite(gy)) return {};
  std::vector<std::vector<TVec2>> loops;
  loops.reserve(face.loops.size());
  TVec2 lo{1e300, 1e300}, hi{-1e300, -1e300};
  std::size_t points = 0;
  for (const auto& loop : face.loops) {
    auto& l = loops.emplace_back();
    l.reserve(loop.size());
    for (const TVec3& w : loop) {
      l.push_back({w.x, w.y});
      lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
      hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
    }
    points += loop.size();
  }
  for (const TIfcCut& cut : cuts) points += kCutBoxPoints + (cut.boundary ? cut.boundary->size() : 0);
  IfcBuild(points * kRegionBytesPerPoint);
  // Clips a loop to keep sign * (z - level) >= 0 (Sutherland-Hodgman: a concave loop may come back along
  // the clipping line, which covers nothing).
  auto clipped = [&](std::vector<TVec2> loop, double sign, double level) {
    std::vector<TVec2> kept;
    kept.reserve(loop.size() + 2);
    auto f = [&](const TVec2& q) { return sign * (p.origin.z + gx * q.x + gy * q.y - level); };
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const TVec2 &u = loop[i], &w = loop[(i + 1) % loop.size()];
      const double fu = f(u), fw = f(w);
      if (fu >= 0) kept.push_back(u);
      if ((fu >= 0) != (fw >= 0)) {
        const double t = fu / (fu - fw);
        kept.push_back({u.x + (w.x - u.x) * t, u.y + (w.y - u.y) * t});
      }
    }
    return kept;
  };
  if (cuts.empty()) {
    // No cut: the loops clipped to the heights one by one.
    std::vector<std::vector<TVec2>> kept;
    for (std::vector<TVec2>& loop : loops) {
      if (!(bottom >= low)) loop = clipped(std::move(loop), 1, low);
      if (!(top < high)) loop = clipped(std::move(loop), -1, high);
      if (loop.size() >= 3 && std::abs(PolygonArea(loop)) >= kNoArea)
        kept.push_back(std::move(loop));
      else if (kept.empty())
        return {};
    }
    TRegion region;
    region.push_back(polygonOf(kept));
    return region;
  }
  TRegion region;
  region.push_back(polygonOf(loops));
  const TVec2 margin{1 + hi.x - lo.x, 1 + hi.y - lo.y};
  lo = {lo.x - margin.x, lo.y - margin.y};
  hi = {hi.x + margin.x, hi.y + margin.y};
  // Each face has a plane of its own: the cuts' parts on it are found for it alone.
  TCutParts parts;
  parts.within(cuts, lo, hi);
  for (std::size_t k = 0; k < cuts.size() && !region.empty(); ++k)
    if (!clearOfCut(region, cuts[k], p))
      region = minus(std::move(region), cutRegion(cuts[k], p, lo, hi, region, parts.part(k)));
  if (region.empty() || (bottom >= low && top < high)) return region;
  // The box clipped to low <= z < high (Sutherland-Hodgman on a convex polygon, twice).
  std::vector<TVec2> band = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  auto clip = [&](double sign, double level) {
    // Keeps sign * (z - level) >= 0.
    std::vector<TVec2> kept;
    kept.reserve(band.size() + 1);
    auto f = [&](const TVec2& q) { return sign * (p.origin.z + gx * q.x + gy * q.y - level); };
    for (std::size_t i = 0; i < band.size(); ++i) {
      const TVec2 &u = band[i], &w = band[(i + 1) % band.size()];
      const double fu = f(u), fw = f(w);
      if (fu >= 0) kept.push_back(u);
      if ((fu >= 0) != (fw >= 0)) {
        const double t = fu / (fu - fw);
        kept.push_back({u.x + (w.x - u.x) * t, u.y + (w.y - u.y) * t});
      }
    }
    band = std::move(kept);
  };
  clip(1, low);
  if (band.size() >= 3) clip(-1, high);
  if (band.size() < 3 || std::abs(PolygonArea(band)) < kNoArea) return {};
  TRegion strip;
  strip.push_back(polygonOf(band));
  return intersectionOf(region, strip);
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
