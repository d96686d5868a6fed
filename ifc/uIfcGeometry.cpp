// ifc/uIfcGeometry.cpp — placements, profiles, extruded solids and the areas taken from them.
#include "uIfcGeometry.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <unordered_map>
#include <utility>

// Boost.Geometry's overlay code trips GCC's maybe-uninitialized analysis once inlined (a false alarm); clang
// has no such warning and refuses to name it.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/geometry.hpp>

#include "uDicoText.h"

namespace {

// Placement chains, mapped items, boolean operands and nested curves deeper than this are refused.
constexpr int kMaxNesting = 64;
// Items and curves one body or axis may visit, mapped items and composite curves included: a file whose
// mapped representations branch at every level would otherwise take exponential time.
constexpr int kMaxVisits = 200000;
// A polyline of more points than this keeps this many of those it read, by entity.
constexpr std::size_t kKeptPoints = 1024;
// The reading keeps the coordinates of this many points and directions at most (a power of two), by entity.
constexpr std::size_t kKeptCoordinates = 1024;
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

thread_local TIfcBudget* tBudget = nullptr;

[[noreturn]] void tooManySolids() {
  throw EIfcOverBudget{
      translated("IfcTooManySolids",
                 "corps de trop de solides (plus de %1 solides et courbes) : surface inconnue.")
          .arg(kMaxVisits)};
}

TVec3 add(const TVec3& a, const TVec3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
TVec3 sub(const TVec3& a, const TVec3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
TVec3 mul(const TVec3& a, double k) {
  return {a.x * k, a.y * k, a.z * k};
}
double dot(const TVec3& a, const TVec3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
TVec3 cross(const TVec3& a, const TVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double norm(const TVec3& a) {
  return std::sqrt(dot(a, a));
}
TVec3 unit(const TVec3& a, const TVec3& fallback) {
  const double n = norm(a);
  return n > kTiny ? mul(a, 1 / n) : fallback;
}

// Axes from a z direction and an approximate x direction (orthogonalised; any x when they are parallel).
TTransform axes(const TVec3& origin, const TVec3& zIn, const TVec3& xIn) {
  TTransform t;
  t.origin = origin;
  t.z = unit(zIn, {0, 0, 1});
  TVec3 x = sub(xIn, mul(t.z, dot(xIn, t.z)));
  if (norm(x) < 1e-9) x = std::abs(t.z.x) < 0.9 ? TVec3{1, 0, 0} : TVec3{0, 1, 0};
  x = sub(x, mul(t.z, dot(x, t.z)));
  t.x = unit(x, {1, 0, 0});
  t.y = cross(t.z, t.x);
  return t;
}

// A cut moved by a map, as it is read through a frame: its plane's normal is carried as a direction.
void moveCut(TIfcCut& cut, const TTransform& t) {
  cut.origin = t.point(cut.origin);
  cut.normal = unit(t.direction(cut.normal), cut.normal);
  cut.frame = t * cut.frame;
}

// Whether a body measured in its own frame may be moved by any affine map (one that turns, tilts or scales)
// to give what measuring it in the moved frame gives: its solids and cuts may, the areas of its faces not.
bool affineMovable(const TIfcShape& own) {
  return own.faceSets.empty() && std::all_of(own.removed.begin(), own.removed.end(), affineMovable);
}

// Adds what a body measured in its own frame holds, moved by a map, to shape: its solids, faces, cuts and
// the solids taken away from it. A solid's extrusion is turned and scaled as a frame turns and scales it;
// the faces are moved by a map that keeps lengths only (keepsVertical).
void appendMoved(const TIfcShape& own, const TTransform& t, TIfcShape& shape) {
  shape.solids.reserve(shape.solids.size() + own.solids.size());
  for (const TIfcSolid& solid : own.solids) {
    TIfcSolid& moved = shape.solids.emplace_back(solid);
    moved.frame = t * solid.frame;
    const TVec3 along = t.direction(solid.direction);
    moved.direction = unit(along, solid.direction);
    moved.depth = solid.depth * norm(along);
    for (TIfcCut& cut : moved.cuts) moveCut(cut, t);
  }
  for (const TIfcBrep& brep : own.faceSets) {
    TIfcBrep& moved = shape.faceSets.emplace_back(brep);
    for (TIfcFacet& face : moved.faces)
      for (std::vector<TVec3>& loop : face.loops)
        for (TVec3& p : loop) p = t.point(p);
    for (TIfcCut& cut : moved.cuts) moveCut(cut, t);
  }
  for (const TIfcShape& removed : own.removed) appendMoved(removed, t, shape.removed.emplace_back());
  shape.brepArea += own.brepArea;
  shape.brepLevelArea += own.brepLevelArea;
  shape.breps += own.breps;
  if (shape.problem.isEmpty()) shape.problem = own.problem;
}

}  // namespace

TVec3 TTransform::point(const TVec3& p) const {
  return add(origin, add(add(mul(x, p.x), mul(y, p.y)), mul(z, p.z)));
}

TVec3 TTransform::direction(const TVec3& d) const {
  return add(add(mul(x, d.x), mul(y, d.y)), mul(z, d.z));
}

TTransform TTransform::operator*(const TTransform& inner) const {
  TTransform t;
  t.origin = point(inner.origin);
  t.x = direction(inner.x);
  t.y = direction(inner.y);
  t.z = direction(inner.z);
  return t;
}

bool TTransform::keepsVertical() const {
  constexpr double kSame = 1e-9;
  return std::abs(z.z - 1) < kSame && std::abs(norm(x) - 1) < kSame && std::abs(norm(y) - 1) < kSame &&
         std::abs(dot(x, y)) < kSame;
}

double PolygonArea(const std::vector<TVec2>& p) {
  double a = 0;
  // Each point with the one before it, the first with the last.
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].x * p[i].y - p[i].x * p[j].y;
  return a / 2;
}

double Distance(const TVec2& a, const TVec2& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, square = dx * dx + dy * dy;
  // The square root of the square where it is finite: hypot's care of overflow cost as much as the rest of a
  // long outline's reading.
  return std::isfinite(square) ? std::sqrt(square) : std::hypot(dx, dy);
}

double PolygonPerimeter(const std::vector<TVec2>& p) {
  double l = 0;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) l += Distance(p[j], p[i]);
  return l;
}

TIfcBudget::TIfcBudget(std::size_t fileBytes, const std::atomic<bool>* cancel)
    : FModelBytes(kModelBytes + kModelBytesPerFileByte * fileBytes),
      FElementBytes(kElementBytes + kElementBytesPerFileByte * fileBytes),
      FCancel(cancel) {}

void TIfcBudget::build(std::size_t bytes) {
  fits(bytes);
  FBuilt += bytes;
}

void TIfcBudget::fits(std::size_t bytes) const {
  poll();
  if (bytes > FElementBytes - FBuilt)
    throw EIfcOverBudget{translated("IfcElementOverBudget", "géométrie de plus de %1 Mo : surface inconnue.")
                             .arg(FElementBytes >> 20)};
}

bool TIfcBudget::keep(std::size_t bytes) {
  if (bytes > FModelBytes - FKept) return false;  // the bytes kept never pass FModelBytes
  FKept += bytes;
  return true;
}

void TIfcBudget::poll() const {
  if (FCancel && FCancel->load(std::memory_order_relaxed))
    throw EStepError{translated("IfcReadCancelled", "la lecture a été annulée.")};
}

TIfcBudget::TScope::TScope(TIfcBudget& budget) : FPrevious(tBudget) {
  tBudget = &budget;
}

TIfcBudget::TScope::~TScope() {
  tBudget = FPrevious;
}

void IfcBuild(std::size_t bytes) {
  if (tBudget) tBudget->build(bytes);
}

void IfcPoll() {
  if (tBudget) tBudget->poll();
}

void IfcFits(std::size_t bytes) {
  if (tBudget) tBudget->fits(bytes);
}

TIfcGeometry::TIfcGeometry(const TStepFile& file, double lengthScale, double angleScale,
                           std::size_t keptBodyBytes)
    : F(file), FScale(lengthScale), FAngle(angleScale), FBudget(file.size()), FKeepBytes(keptBodyBytes) {}

// ---------------------------------------------------------------------------------------------------------
// Points, directions, placements

namespace {
// The 1 to 3 coordinates of a point or direction, those not written 0: read in place where they are written
// plainly, else into args, without a list of their own: a model holds millions of points.
TVec3 readCoordinates(const TStepFile& file, int index, TStepArgs& args) {
  if (std::array<double, 3> plain{0, 0, 0}; file.plainCoordinates(index, plain) > 0)
    return {plain[0], plain[1], plain[2]};
  file.args(index, args);
  const TStepValue& list = args.at(0);
  if (list.kind != TStepKind::List || list.count < 1 || list.count > 3)
    args.fail(translated("IfcBadPoint", "un point a de 1 à 3 coordonnées."));
  double c[3] = {0, 0, 0};
  for (int k = 0; k < list.count; ++k) {
    const auto x = args.numberOf(args.values[std::size_t(list.first + k)]);
    if (!x) args.fail(translated("IfcNumberExpected", "l'attribut %1 devrait être un nombre.").arg(1));
    c[k] = *x;
  }
  return {c[0], c[1], c[2]};
}
}  // namespace

TVec3 TIfcGeometry::coordinates(int index) {
  // A point or direction named again (a corner of many faces, the axis of many placements) is read once.
  // The table has a slot per entity of a small model, and kKeptCoordinates slots at most.
  static_assert(std::has_single_bit(kKeptCoordinates));
  if (FCoordinates.empty())
    FCoordinates.resize(std::min(kKeptCoordinates, std::bit_ceil(std::size_t(std::max(F.count(), 1)))));
  TKeptCoordinates& kept = FCoordinates[std::size_t(index) & (FCoordinates.size() - 1)];
  if (kept.entity != index) kept = {index, readCoordinates(F, index, FArgs)};
  return kept.coordinates;
}

TVec3 TIfcGeometry::point3(int index) {
  return mul(coordinates(index), FScale);
}

TVec2 TIfcGeometry::point2(int index) {
  const TVec3 p = point3(index);
  return {p.x, p.y};
}

TVec3 TIfcGeometry::direction3(int index) {
  return coordinates(index);
}

TTransform TIfcGeometry::axis2Placement(int index) {
  if (index < 0) return {};
  const TStepArgs a = F.args(index);
  const TStepType type = F.type(index);
  if (type == TStepType::IfcAxis2Placement2D) {
    const int loc = a.ref(0);
    const int ref = a.ref(1);
    const TVec3 origin = loc >= 0 ? point3(loc) : TVec3{};
    const TVec3 x = ref >= 0 ? direction3(ref) : TVec3{1, 0, 0};
    return axes({origin.x, origin.y, 0}, {0, 0, 1}, {x.x, x.y, 0});
  }
  if (type != TStepType::IfcAxis2Placement3D)
    a.fail(translated("IfcPlacementExpected", "une position était attendue."));
  const int loc = a.ref(0);
  const int axis = a.ref(1);
  const int ref = a.ref(2);
  return axes(loc >= 0 ? point3(loc) : TVec3{}, axis >= 0 ? direction3(axis) : TVec3{0, 0, 1},
              ref >= 0 ? direction3(ref) : TVec3{1, 0, 0});
}

TTransform TIfcGeometry::transformOperator(int index) {
  const TStepArgs a = F.args(index);
  // IfcCartesianTransformationOperator3D: Axis1, Axis2, LocalOrigin, Scale, Axis3 (nonUniform: Scale2,
  // Scale3).
  const int ax1 = a.ref(0), ax3 = a.ref(4), org = a.ref(2);
  const double scale = a.number(3).value_or(1.0);
  TTransform t = axes(org >= 0 ? point3(org) : TVec3{}, ax3 >= 0 ? direction3(ax3) : TVec3{0, 0, 1},
                      ax1 >= 0 ? direction3(ax1) : TVec3{1, 0, 0});
  const double scale2 = a.number(5).value_or(scale), scale3 = a.number(6).value_or(scale);
  t.x = mul(t.x, scale);
  t.y = mul(t.y, F.type(index) == TStepType::IfcCartesianTransformationOperator3DnonUniform ? scale2 : scale);
  t.z = mul(t.z, F.type(index) == TStepType::IfcCartesianTransformationOperator3DnonUniform ? scale3 : scale);
  return t;
}

TTransform TIfcGeometry::placement(int index) {
  if (index < 0) return {};
  const auto cached = FPlacements.find(index);
  if (cached != FPlacements.end()) return cached->second;
  // Walk up the chain, then compose from the top down.
  std::vector<int> chain;
  int at = index;
  while (at >= 0 && !FPlacements.count(at)) {
    if (F.type(at) != TStepType::IfcLocalPlacement) break;  // other placements (grids) read as identity
    chain.push_back(at);
    if (chain.size() > std::size_t(kMaxNesting))
      F.args(index).fail(translated("IfcTooDeep", "les entités sont imbriquées trop profondément."));
    at = F.args(at).ref(0);
  }
  TTransform t = at >= 0 && FPlacements.count(at) ? FPlacements[at] : TTransform();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const TStepArgs a = F.args(*it);
    t = t * axis2Placement(a.ref(1));
    FPlacements[*it] = t;
  }
  return t;
}

// ---------------------------------------------------------------------------------------------------------
// Curves and profiles

namespace {
// The points of a polyline by entity index: a long polyline keeps the points it read, so that a point it
// names again and again is read once.
template <class Read>
class TPolylinePoints {
 public:
  TPolylinePoints(std::size_t count, Read read)
      : FRead(read), FSlots(count > kKeptPoints ? kKeptPoints : 0) {}
  TVec2 operator()(int entity) {
    if (FSlots.empty()) return FRead(entity);
    TSlot& slot = FSlots[std::size_t(entity) % FSlots.size()];
    if (slot.entity != entity) slot = {entity, FRead(entity)};
    return slot.point;
  }

 private:
  struct TSlot {
    int entity = -1;
    TVec2 point;
  };
  Read FRead;
  std::vector<TSlot> FSlots;
};
}  // namespace

bool TIfcGeometry::curve(int index, std::vector<TVec2>& points, QString& problem, int depth) {
  if (depth > kMaxNesting)
    F.args(index).fail(translated("IfcTooDeep", "les entités sont imbriquées trop profondément."));
  if (++FVisits > kMaxVisits) tooManySolids();
  auto point = [this](int entity) { return point2(entity); };
  // A polyline written plainly is read from the bytes in place, without values of its own: it may hold
  // millions of points.
  if (F.type(index) == TStepType::IfcPolyline)
    if (const std::size_t count = F.refListCount(index)) {
      TStepArgs owner;
      owner.file = &F;
      owner.entity = index;
      TStepValue ref;
      ref.kind = TStepKind::Ref;
      TPolylinePoints read(count, point);
      FBudget.build(count * sizeof(TVec2));
      points.reserve(points.size() + count);
      PreferLargePages(points.data() + points.size(), count * sizeof(TVec2));
      std::size_t visited = 0;
      F.visitRefList(index, [&](int id) {
        if (++visited % kPollEvery == 0) FBudget.poll();
        int p = F.find(id);
        if (p < 0) {
          ref.ref = id;
          p = owner.refOf(ref);  // throws: the entity is missing
        }
        points.push_back(read(p));
      });
      return true;
    }
  const TStepArgs a = F.args(index);
  switch (F.type(index)) {
    case TStepType::IfcPolyline: {
      const TStepValue& list = a.at(0);
      if (list.kind != TStepKind::List) return true;
      FBudget.build(std::size_t(list.count) * sizeof(TVec2));
      points.reserve(points.size() + std::size_t(list.count));
      TPolylinePoints read(std::size_t(list.count), point);
      for (int k = 0; k < list.count; ++k)
        if (const int p = a.refOf(a.values[std::size_t(list.first + k)]); p >= 0) points.push_back(read(p));
      return true;
    }
    case TStepType::IfcCompositeCurve:
      for (int s : a.refs(0)) {
        if (F.type(s) != TStepType::IfcCompositeCurveSegment) {
          if (!curve(s, points, problem, depth + 1)) return false;
          continue;
        }
        const TStepArgs seg = F.args(s);
        std::vector<TVec2> part;
        if (!curve(seg.requiredRef(2), part, problem, depth + 1)) return false;
        FBudget.build(part.size() * sizeof(TVec2));
        if (seg.logical(1) == false) std::reverse(part.begin(), part.end());
        points.insert(points.end(), part.begin(), part.end());
      }
      return true;
    case TStepType::IfcIndexedPolyCurve: {
      // Arcs (IfcArcIndex) are followed through their three points.
      const int list = a.requiredRef(0);
      const TStepArgs pl = F.args(list);
      FBudget.build(pl.items(0).size() * sizeof(TVec2));
      std::vector<TVec2> all;
      for (int item : pl.items(0)) {
        const TStepValue& v = pl.values[std::size_t(item)];
        if (v.kind != TStepKind::List || v.count < 2)
          pl.fail(translated("IfcBadPoint", "un point a de 1 à 3 coordonnées."));
        all.push_back({pl.numberOf(pl.values[std::size_t(v.first)]).value_or(0) * FScale,
                       pl.numberOf(pl.values[std::size_t(v.first + 1)]).value_or(0) * FScale});
      }
      if (a.isNull(1)) {
        points.insert(points.end(), all.begin(), all.end());
        return true;
      }
      for (int item : a.items(1)) {
        const TStepValue& seg = a.values[std::size_t(item)];
        if (seg.kind != TStepKind::Typed) continue;
        const TStepValue& idx = a.values[std::size_t(seg.first)];
        if (idx.kind != TStepKind::List) continue;
        for (int k = 0; k < idx.count; ++k) {
          // Tested as a real first: a huge or non-finite index has no integer.
          const double index = a.numberOf(a.values[std::size_t(idx.first + k)]).value_or(0);
          if (!(index >= 1 && index <= double(all.size())))
            a.fail(translated("IfcBadIndex", "un indice de point est hors de la liste."));
          if (points.size() == points.capacity()) FBudget.build(points.size() * sizeof(TVec2));
          points.push_back(all[std::size_t(index) - 1]);
        }
      }
      return true;
    }
    case TStepType::IfcTrimmedCurve: {
      const int basis = a.requiredRef(0);
      const bool sense = a.logical(3).value_or(true);
      // A trimming point where one is given, else the parameter.
      auto trim = [&](int attr, std::optional<TVec2>& pt, std::optional<double>& param) {
        for (int item : a.items(attr)) {
          const TStepValue& v = a.values[std::size_t(item)];
          if (v.kind == TStepKind::Ref)
            pt = point2(a.refOf(v));
          else if (const auto x = a.numberOf(v))
            param = *x;
        }
      };
      std::optional<TVec2> p1, p2;
      std::optional<double> t1, t2;
      trim(1, p1, t1);
      trim(2, p2, t2);
      if (F.type(basis) == TStepType::IfcLine) {
        const TStepArgs line = F.args(basis);
        const TVec2 origin = point2(line.requiredRef(0));
        const TStepArgs vec = F.args(line.requiredRef(1));
        const TVec3 dir = direction3(vec.requiredRef(0));
        const double magnitude = vec.number(1).value_or(1.0) * FScale;
        auto at = [&](double t) {
          return TVec2{origin.x + dir.x * magnitude * t, origin.y + dir.y * magnitude * t};
        };
        if ((!p1 && !t1) || (!p2 && !t2)) return false;
        TVec2 s = p1 ? *p1 : at(*t1), e = p2 ? *p2 : at(*t2);
        if (!sense) std::swap(s, e);
        points.push_back(s);
        points.push_back(e);
        return true;
      }
      if (F.type(basis) != TStepType::IfcCircle) {
        problem = translated("IfcCurveNotRead", "courbe %1 non lue").arg(F.describe(basis));
        return false;
      }
      const TStepArgs circle = F.args(basis);
      const TTransform c = axis2Placement(circle.requiredRef(0));
      const double r = circle.requiredNumber(1) * FScale;
      const double base = std::atan2(c.x.y, c.x.x);
      auto angleOf = [&](const std::optional<TVec2>& p, const std::optional<double>& t) {
        if (p) return std::atan2(p->y - c.origin.y, p->x - c.origin.x);
        return base + *t * FAngle;
      };
      if ((!p1 && !t1) || (!p2 && !t2)) return false;
      double s = angleOf(p1, t1), e = angleOf(p2, t2);
      if (!std::isfinite(s) || !std::isfinite(e)) {
        problem =
            translated("IfcTrimNotFinite", "courbe %1 coupée à un paramètre infini").arg(F.describe(index));
        return false;
      }
      // Counter-clockwise from the first trim to the second, or clockwise when the sense disagrees: the
      // angles are first brought within one turn, so that a parameter many turns away costs nothing.
      constexpr double kTurn = 2 * std::numbers::pi;
      s = std::fmod(s, kTurn);
      e = std::fmod(e, kTurn);
      if (sense) {
        while (e <= s) e += kTurn;
      } else {
        while (e >= s) e -= kTurn;
      }
      const int steps = std::max(1, int(std::ceil(std::abs(e - s) / kArcStep)));
      for (int k = 0; k <= steps; ++k) {
        const double t = s + (e - s) * k / steps;
        points.push_back({c.origin.x + r * std::cos(t), c.origin.y + r * std::sin(t)});
      }
      return true;
    }
    default:
      problem = translated("IfcCurveNotRead", "courbe %1 non lue").arg(F.describe(index));
      return false;
  }
}

namespace {
// Points closer than this are one point of an outline.
constexpr double kSamePoint = 1e-9;
// A corner that turns by less than this sine is none: its point lies on the line through its neighbours, or
// is the tip of a spike of no area.
constexpr double kStraightSine = 1e-9;
// A ring of more points than this is looked at for a loop it runs round again and again.
constexpr std::size_t kRepeatedRingFrom = 1024;
// The distinct loops such a ring may be made of.
constexpr std::size_t kFewLoops = 8;

bool straight(const TVec2& a, const TVec2& b, const TVec2& c) {
  const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y, turn = ux * vy - uy * vx;
  return turn * turn <= kStraightSine * kStraightSine * ((ux * ux + uy * uy) * (vx * vx + vy * vy));
}

// Drops repeated points, points on the line of their neighbours and the tips of spikes of no area, in place,
// in one pass (a point dropped may make its neighbour straight in turn), then the closing point and the
// corners that are none where the ring closes.
void dropStraightPoints(std::vector<TVec2>& p) {
  std::size_t kept = 0;
  for (const TVec2& v : p) {
    while (kept >= 2 && straight(p[kept - 2], p[kept - 1], v)) --kept;
    if (kept == 0 || Distance(v, p[kept - 1]) > kSamePoint) p[kept++] = v;
  }
  p.resize(kept);
  std::size_t first = 0;
  for (;;) {
    while (p.size() - first > 1 && Distance(p[first], p.back()) <= kSamePoint) p.pop_back();
    if (p.size() - first < 3) break;
    if (straight(p[p.size() - 2], p.back(), p[first]))
      p.pop_back();
    else if (straight(p.back(), p[first], p[first + 1]))
      ++first;
    else
      break;
  }
  p.erase(p.begin(), p.begin() + std::ptrdiff_t(first));
}

// Whether two loops are the same loop, each starting anywhere along it.
bool sameLoop(const std::vector<TVec2>& a, const std::vector<TVec2>& b) {
  if (a.size() != b.size() || a.empty()) return false;
  auto equal = [](const TVec2& u, const TVec2& v) { return u.x == v.x && u.y == v.y; };
  const auto start = std::find_if(b.begin(), b.end(), [&](const TVec2& v) { return equal(v, a[0]); });
  if (start == b.end()) return false;
  const std::size_t shift = std::size_t(start - b.begin());
  for (std::size_t k = 0; k < a.size(); ++k)
    if (!equal(a[k], b[(k + shift) % b.size()])) return false;
  return true;
}

// Whether a loop turns one way at every corner.
bool convex(const std::vector<TVec2>& p) {
  bool left = false, right = false;
  for (std::size_t i = 0, j = p.size() - 1, k = p.size() - 2; i < p.size(); k = j, j = i++) {
    const double turn = (p[j].x - p[k].x) * (p[i].y - p[j].y) - (p[j].y - p[k].y) * (p[i].x - p[j].x);
    left = left || turn > 0;
    right = right || turn < 0;
  }
  return !(left && right);
}

// A ring that runs round one loop again and again (passing through its points each time), perhaps ending
// on a loop through some of the same points, covers that loop: it is that loop once. The ring is split into
// loops where it comes back to a point it passed; unless they are a few distinct loops whose points are all
// corners of the largest, and that one convex, the ring is left as it is.
void runOnce(std::vector<TVec2>& p) {
  if (p.size() <= kRepeatedRingFrom) return;
  struct TKeyHash {
    std::size_t operator()(const std::pair<double, double>& k) const {
      return std::hash<double>()(k.first) * 31 + std::hash<double>()(k.second);
    }
  };
  std::unordered_map<std::pair<double, double>, std::size_t, TKeyHash> at;  // a point -> its place in path
  std::vector<TVec2> path;
  std::vector<std::vector<TVec2>> loops;  // the distinct loops
  auto add = [&](std::vector<TVec2> loop) {
    if (loop.size() < 3 || std::any_of(loops.begin(), loops.end(),
                                       [&](const std::vector<TVec2>& l) { return sameLoop(l, loop); }))
      return true;
    loops.push_back(std::move(loop));
    return loops.size() <= kFewLoops;
  };
  for (const TVec2& v : p) {
    const auto [it, added] = at.try_emplace(std::pair(v.x, v.y), path.size());
    if (added) {
      path.push_back(v);
      continue;
    }
    std::vector<TVec2> closed(path.begin() + std::ptrdiff_t(it->second), path.end());
    for (std::size_t k = it->second + 1; k < path.size(); ++k) at.erase(std::pair(path[k].x, path[k].y));
    path.resize(it->second + 1);
    if (!add(std::move(closed))) return;
  }
  if (loops.empty() || !add(std::move(path))) return;
  const auto largest = std::max_element(loops.begin(), loops.end(), [](const auto& a, const auto& b) {
    return std::abs(PolygonArea(a)) < std::abs(PolygonArea(b));
  });
  if (!convex(*largest)) return;
  for (const std::vector<TVec2>& loop : loops)
    for (const TVec2& v : loop)
      if (std::none_of(largest->begin(), largest->end(),
                       [&](const TVec2& c) { return c.x == v.x && c.y == v.y; }))
        return;
  p = std::move(*largest);
}

void closeOutline(std::vector<TVec2>& p) {
  dropStraightPoints(p);
  runOnce(p);
}
}  // namespace

bool TIfcGeometry::profile(int index, TIfcSolid& solid, QString& problem) {
  const TStepArgs a = F.args(index);
  switch (F.type(index)) {
    case TStepType::IfcRectangleProfileDef: {
      const double x = a.requiredNumber(3) * FScale / 2, y = a.requiredNumber(4) * FScale / 2;
      const TTransform p = axis2Placement(a.ref(2));
      for (const TVec2 c : {TVec2{-x, -y}, TVec2{x, -y}, TVec2{x, y}, TVec2{-x, y}}) {
        const TVec3 w = p.point({c.x, c.y, 0});
        solid.outer.push_back({w.x, w.y});
      }
      break;
    }
    case TStepType::IfcCircleProfileDef: {
      const double r = a.requiredNumber(3) * FScale;
      const TTransform p = axis2Placement(a.ref(2));
      const int steps = int(std::ceil(2 * std::numbers::pi / kArcStep));
      for (int k = 0; k < steps; ++k) {
        const double t = 2 * std::numbers::pi * k / steps;
        const TVec3 w = p.point({r * std::cos(t), r * std::sin(t), 0});
        solid.outer.push_back({w.x, w.y});
      }
      break;
    }
    case TStepType::IfcArbitraryClosedProfileDef:
    case TStepType::IfcArbitraryProfileDefWithVoids: {
      if (!curve(a.requiredRef(2), solid.outer, problem, 0)) return false;
      if (F.type(index) == TStepType::IfcArbitraryProfileDefWithVoids) {
        for (int inner : a.refs(3)) {
          std::vector<TVec2> v;
          if (!curve(inner, v, problem, 0)) return false;
          closeOutline(v);
          solid.inners.push_back(std::move(v));
        }
      }
      break;
    }
    default:
      problem = translated("IfcProfileNotRead", "profil %1 non lu").arg(F.describe(index));
      return false;
  }
  closeOutline(solid.outer);
  if (solid.outer.size() < 3) {
    problem = translated("IfcProfileNotRead", "profil %1 non lu").arg(F.describe(index));
    return false;
  }
  double area = std::abs(PolygonArea(solid.outer));
  for (const auto& v : solid.inners) area -= std::abs(PolygonArea(v));
  solid.profileArea = std::max(0.0, area);
  solid.perimeter = PolygonPerimeter(solid.outer);
  return true;
}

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
}  // namespace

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
      reading.loop(std::move(pts), F.type(bound) == TStepType::IfcFaceOuterBound);
    }
    reading.addTo(shape, brep);
  }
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

bool TIfcGeometry::halfSpace(int index, const TTransform& frame, TIfcCut& cut, int depth) {
  if (depth > kMaxNesting)
    F.args(index).fail(translated("IfcTooDeep", "les entités sont imbriquées trop profondément."));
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

void TIfcGeometry::item(int index, const TTransform& frame, TIfcShape& shape, int depth) {
  if (depth > kMaxNesting)
    F.args(index).fail(translated("IfcTooDeep", "les entités sont imbriquées trop profondément."));
  if (++FVisits > kMaxVisits) tooManySolids();
  switch (F.type(index)) {
    case TStepType::IfcExtrudedAreaSolid: {
      const TStepArgs a = F.args(index);
      TIfcSolid solid;
      QString problem;
      if (!profile(a.requiredRef(0), solid, problem)) {
        if (shape.problem.isEmpty()) shape.problem = problem;
        return;
      }
      const TVec3 extrusion = direction3(a.requiredRef(2));
      if (norm(extrusion) <= kTiny) {
        // No direction: the solid has no thickness and no area to give.
        if (shape.problem.isEmpty())
          shape.problem =
              translated("IfcZeroDirection", "extrusion %1 sans direction").arg(F.describe(index));
        return;
      }
      solid.frame = frame * axis2Placement(a.ref(1));
      solid.direction = unit(solid.frame.direction(extrusion), {0, 0, 1});
      // The depth is scaled with the frame (a mapped item may scale), then to metres.
      const double frameScale = norm(solid.frame.z) > kTiny ? norm(solid.frame.direction(extrusion)) : 1;
      solid.depth = a.requiredNumber(3) * FScale * frameScale;
      FBudget.build(sizeof(TIfcSolid));
      shape.solids.push_back(std::move(solid));
      return;
    }
    case TStepType::IfcMappedItem: {
      int mapped = -1;
      const TTransform t = mappedFrame(index, frame, mapped);
      // A representation mapped many times (a type's body, or one that maps another many times) is measured
      // once, in its own frame, and moved to each place; its faces only by a map that keeps their areas.
      auto measured = FMapped.find(mapped);
      if (measured == FMapped.end()) {
        TMapped own;
        items(mapped, TTransform(), own.shape, depth + 1);
        own.bytes = IfcShapeBytes(own.shape);
        if (!FBudget.keep(own.bytes)) {
          movedOrMeasured(own, t, mapped, shape, depth);
          return;
        }
        measured = FMapped.emplace(mapped, std::move(own)).first;
      }
      movedOrMeasured(measured->second, t, mapped, shape, depth);
      return;
    }
    case TStepType::IfcBooleanClippingResult:
    case TStepType::IfcBooleanResult: {
      // Operator, FirstOperand, SecondOperand.
      const TStepArgs a = F.args(index);
      const std::string_view op = a.enumName(0);
      const int second = a.requiredRef(2);
      const std::size_t solids = shape.solids.size(), faceSets = shape.faceSets.size();
      item(a.requiredRef(1), frame, shape, depth + 1);
      if (op == "UNION") {
        item(second, frame, shape, depth + 1);
        return;
      }
      if (op != "DIFFERENCE") {
        if (shape.problem.isEmpty())
          shape.problem = translated("IfcItemNotRead", "forme %1 non lue").arg(F.describe(index));
        return;
      }
      TIfcCut cut;
      if (halfSpace(second, frame, cut, depth + 1)) {
        FBudget.build((shape.solids.size() - solids + shape.faceSets.size() - faceSets) * sizeof(TIfcCut));
        for (std::size_t k = solids; k < shape.solids.size(); ++k) shape.solids[k].cuts.push_back(cut);
        for (std::size_t k = faceSets; k < shape.faceSets.size(); ++k) shape.faceSets[k].cuts.push_back(cut);
        return;
      }
      TIfcShape removed;
      item(second, frame, removed, depth + 1);
      shape.removed.push_back(std::move(removed));
      return;
    }
    case TStepType::IfcFacetedBrep: {
      TIfcBrep brep;
      faces(F.args(index).requiredRef(0), frame, shape, brep);
      shape.faceSets.push_back(std::move(brep));
      ++shape.breps;
      return;
    }
    case TStepType::IfcTriangulatedFaceSet:
    case TStepType::IfcPolygonalFaceSet: {
      TIfcBrep brep;
      if (!indexedFaces(index, frame, shape, brep)) return;
      shape.faceSets.push_back(std::move(brep));
      ++shape.breps;
      return;
    }
    case TStepType::IfcFaceBasedSurfaceModel:
    case TStepType::IfcShellBasedSurfaceModel: {
      TIfcBrep brep;
      for (int set : F.args(index).refs(0)) faces(set, frame, shape, brep);
      shape.faceSets.push_back(std::move(brep));
      ++shape.breps;
      return;
    }
    default:
      if (shape.problem.isEmpty())
        shape.problem = translated("IfcItemNotRead", "forme %1 non lue").arg(F.describe(index));
  }
}

void TIfcGeometry::items(int representationIndex, const TTransform& frame, TIfcShape& shape, int depth) {
  const TStepArgs rep = F.args(representationIndex);
  for (int it : rep.refs(3)) item(it, frame, shape, depth + 1);
}

TTransform TIfcGeometry::mappedFrame(int mappedItem, const TTransform& frame, int& mapped) {
  const TStepArgs a = F.args(mappedItem);
  const TStepArgs map = F.args(a.requiredRef(0));
  const TTransform origin = axis2Placement(map.ref(0));
  const int target = a.ref(1);
  mapped = map.requiredRef(1);
  return frame * (target >= 0 ? transformOperator(target) : TTransform()) * origin;
}

void TIfcGeometry::movedOrMeasured(const TMapped& own, const TTransform& t, int mapped, TIfcShape& shape,
                                   int depth) {
  if (!t.keepsVertical() && !affineMovable(own.shape)) {
    items(mapped, t, shape, depth + 1);
    return;
  }
  FVisits += int(own.shape.solids.size() + own.shape.faceSets.size() + own.shape.removed.size());
  if (FVisits > kMaxVisits) tooManySolids();
  FBudget.build(own.bytes);
  appendMoved(own.shape, t, shape);
}

std::optional<TIfcBodyOrigin> TIfcGeometry::bodyOrigin(int productIndex) {
  if (const auto seen = FBodyOrigins.find(productIndex); seen != FBodyOrigins.end()) return seen->second;
  std::optional<TIfcBodyOrigin> origin;
  if (const auto [rep, place] = productBody(productIndex); rep >= 0) {
    origin = TIfcBodyOrigin{rep, placement(place)};
    const std::vector<int> items = F.args(rep).refs(3);
    if (items.size() == 1 && F.type(items[0]) == TStepType::IfcMappedItem)
      origin->frame = mappedFrame(items[0], origin->frame, origin->representation);
  }
  FBodyOrigins.emplace(productIndex, origin);
  return origin;
}

TIfcGeometry::TProductBody TIfcGeometry::productBody(int productIndex) {
  if (const auto seen = FProductBodies.find(productIndex); seen != FProductBodies.end()) return seen->second;
  const TStepArgs p = F.args(productIndex);
  TProductBody body{-1, p.ref(5)};
  if (const int shape = p.ref(6); shape >= 0) {
    const TStepArgs s = F.args(shape);
    for (int rep : s.refs(2)) {
      if (F.type(rep) != TStepType::IfcShapeRepresentation) continue;
      const TStepArgs r = F.args(rep);
      const QString id = r.string(1);
      if (id.compare(QLatin1String("Body"), Qt::CaseInsensitive) == 0) {
        body.representation = rep;
        break;
      }
      if (id.isEmpty() && body.representation < 0) body.representation = rep;
    }
  }
  FProductBodies.emplace(productIndex, body);
  return body;
}

std::size_t IfcShapeBytes(const TIfcShape& shape) {
  // A cut's boundary counts for each holder its share.
  auto cutBytes = [](const std::vector<TIfcCut>& cuts) {
    std::size_t bytes = cuts.capacity() * sizeof(TIfcCut);
    for (const TIfcCut& cut : cuts)
      if (cut.boundary)
        bytes += cut.boundary->capacity() * sizeof(TVec2) / std::size_t(cut.boundary.use_count());
    return bytes;
  };
  std::size_t bytes = sizeof(TIfcShape) + shape.solids.capacity() * sizeof(TIfcSolid) +
                      shape.faceSets.capacity() * sizeof(TIfcBrep) +
                      shape.removed.capacity() * sizeof(TIfcShape);
  for (const TIfcSolid& s : shape.solids) {
    bytes += s.outer.capacity() * sizeof(TVec2) + s.inners.capacity() * sizeof(std::vector<TVec2>);
    for (const auto& inner : s.inners) bytes += inner.capacity() * sizeof(TVec2);
    bytes += cutBytes(s.cuts);
  }
  for (const TIfcBrep& b : shape.faceSets) {
    bytes += b.faces.capacity() * sizeof(TIfcFacet) + cutBytes(b.cuts);
    for (const TIfcFacet& f : b.faces) {
      bytes += f.loops.capacity() * sizeof(std::vector<TVec3>);
      for (const auto& loop : f.loops) bytes += loop.capacity() * sizeof(TVec3);
    }
  }
  for (const TIfcShape& r : shape.removed) bytes += IfcShapeBytes(r) - sizeof(TIfcShape);
  return bytes;
}

TIfcBody TIfcGeometry::body(int productIndex) {
  if (const auto kept = FBodies.find(productIndex); kept != FBodies.end()) return kept->second;
  if (const auto refused = FRefused.find(productIndex); refused != FRefused.end())
    throw EIfcOverBudget{refused->second};
  std::shared_ptr<const TIfcShape> shape;
  try {
    shape = std::make_shared<const TIfcShape>(measure(productIndex));
  } catch (const EIfcOverBudget& over) {
    FRefused.emplace(productIndex, over.what);
    throw;
  }
  const std::size_t bytes = IfcShapeBytes(*shape);
  // The bytes kept never pass FKeepBytes.
  if (bytes <= FKeepBytes - FKeptBytes && FBudget.keep(bytes)) {
    FKeptBytes += bytes;
    FBodies.emplace(productIndex, shape);
  }
  return shape;
}

TIfcShape TIfcGeometry::measure(int productIndex) {
  FVisits = 0;
  TIfcShape shape;
  const auto [rep, place] = productBody(productIndex);
  if (rep < 0) return shape;
  items(rep, placement(place), shape, 0);
  return shape;
}

// ---------------------------------------------------------------------------------------------------------
// Areas on a plane

namespace {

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
// An outline covering this share of its bounding rectangle is a rectangle.
constexpr double kRectangleShare = 0.98;
// Faces and pieces smaller than this (m²) are edges seen side on.
constexpr double kNoArea = 1e-9;
// The corners of the box a cut is clipped to.
constexpr std::size_t kCutBoxPoints = 4;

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

// A point farther than this (m) from the origin of the model or of the plane measured on is no building's:
// the measures would overflow on it.
constexpr double kFarthest = 1e7;

// Sets a ring's points to a loop's, with room for the point that closes it.
void setRing(bg::model::ring<TPoint>& ring, const std::vector<TVec2>& loop) {
  ring.reserve(loop.size() + 1);
  for (const TVec2& p : loop) {
    if (!(std::abs(p.x) <= kFarthest && std::abs(p.y) <= kFarthest))
      throw std::range_error("outline point beyond any building");
    ring.push_back({p.x, p.y});
  }
}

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

using TEnvelope = bg::model::box<TPoint>;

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

// Whether two figures are the same to the bit (0 and -0 apart).
bool sameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool samePoints(const TPoint& a, const TPoint& b) {
  return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y());
}

bool sameRing(const bg::model::ring<TPoint>& a, const bg::model::ring<TPoint>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), samePoints);
}

// Whether two regions are the same polygons, point for point to the bit.
bool sameRegion(const TRegion& a, const TRegion& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TPolygon& p, const TPolygon& q) {
    return sameRing(p.outer(), q.outer()) &&
           std::equal(p.inners().begin(), p.inners().end(), q.inners().begin(), q.inners().end(), sameRing);
  });
}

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
std::size_t facetBytes(const TIfcSolid& s) {
  std::size_t edges = s.outer.size();
  for (const auto& inner : s.inners) edges += inner.size();
  return edges * (sizeof(TIfcFacet) + sizeof(std::vector<TVec3>) + 6 * sizeof(TVec3)) + 2 * sizeof(TIfcFacet);
}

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

}  // namespace

std::optional<TIfcPlane> TIfcGeometry::middlePlane(const TIfcShape& body, bool upright) {
  struct TSet {
    TVec3 n;
    double area;
  };
  std::vector<TSet> sets;
  double lo = 1e300, hi = -1e300;
  std::vector<TVec3> points;
  eachFace(body, [&](const TIfcFacet& f, const std::vector<TIfcCut>&) {
    const TVec3 n = newell(f.loops.front());
    const double area = norm(n) / 2;
    IfcBuild(f.loops.front().size() * sizeof(TVec3));
    for (const TVec3& p : f.loops.front()) {
      if (!(std::abs(p.x) <= kFarthest && std::abs(p.y) <= kFarthest && std::abs(p.z) <= kFarthest))
        throw std::range_error("face beyond any building");
      points.push_back(p);
    }
    if (area < kNoArea) return;
    const TVec3 u = mul(n, 1 / (2 * area));
    if (upright && std::abs(u.z) > kLevelSine) return;
    for (TSet& s : sets)
      if (std::abs(dot(s.n, u)) >= kSameNormalCosine) {
        s.area += area;
        return;
      }
    sets.push_back({u, area});
  });
  if (sets.empty()) return std::nullopt;
  const TSet& best = *std::max_element(sets.begin(), sets.end(),
                                       [](const TSet& a, const TSet& b) { return a.area < b.area; });
  TIfcPlane p;
  p.n = best.n.z < 0 ? mul(best.n, -1) : best.n;
  const TVec3 up{0, 0, 1};
  p.u = std::abs(p.n.z) < kParallelCosine ? unit(cross(up, p.n), {1, 0, 0})
                                          : unit(sub(TVec3{1, 0, 0}, mul(p.n, p.n.x)), {0, 1, 0});
  p.v = cross(p.n, p.u);
  for (const TVec3& q : points) {
    lo = std::min(lo, dot(q, p.n));
    hi = std::max(hi, dot(q, p.n));
  }
  p.origin = mul(p.n, (lo + hi) / 2);
  p.thickness = hi - lo;
  return p;
}

namespace {

// A set of parallel faces: their normal, area, and the span of their points along the normal.
struct TFaceSet {
  TVec3 n;
  double area = 0, lo = 1e300, hi = -1e300;
  double span() const { return hi - lo; }
  // Its faces and their cuts, while they live (those of a body's breps).
  std::vector<std::pair<const TIfcFacet*, const std::vector<TIfcCut>*>> faces;
};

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

}  // namespace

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
// face of a curved shell may lie within kSameNormalCosine of two sets); a body of extrusions whole.
TIfcShape ownFaces(const TIfcShape& body, const TFaceSet& set) {
  if (!body.solids.empty()) return body;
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
    area += outline(ownFaces(body, s), planeOfSet(s), holes, kSameNormalCosine, nullptr).net;
  return area;
}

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

}  // namespace

namespace {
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
    TRegion piece, combined;
    piece.push_back(polygonOf(loop));
    bg::sym_difference(region, piece, combined);
    region = std::move(combined);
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

// Marks seen the faces of each plane that shows past the planes nearer the front (or the back) than it.
void markSeen(const std::vector<TPlaneFace>& faces, const std::vector<std::vector<std::size_t>>& planes,
              bool fromFront, std::vector<bool>& seen) {
  TRegion covered;
  for (std::size_t p = 0; p < planes.size(); ++p) {
    const std::vector<std::size_t>& plane = planes[fromFront ? p : planes.size() - 1 - p];
    std::vector<TRegion> parts;
    for (const std::size_t k : plane) parts.push_back(faces[k].region);
    const TRegion here = merged(std::move(parts));
    const double area = regionArea(here);
    if (regionArea(minus(here, covered)) > std::max(kNoArea, kShowsShare * area))
      for (const std::size_t k : plane) seen[k] = true;
    TRegion grown;
    bg::union_(covered, here, grown);
    covered = std::move(grown);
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
// past the middle plane counts on the side it faces.
std::pair<std::vector<bool>, std::vector<bool>> sidesBySight(
    const std::vector<TPlaneFace>& faces, const std::vector<std::vector<std::size_t>>& planes) {
  std::vector<bool> front(faces.size(), false), back(faces.size(), false);
  markSeen(faces, planes, true, front);
  markSeen(faces, planes, false, back);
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
  TRegion apart;
  bg::sym_difference(a, b, apart);
  return regionArea(apart) <= std::max(kNoArea, kShowsShare * (regionArea(a) + regionArea(b)));
}

// Whether a hole is drawn as extrusions of which one runs at a slant to the plane's normal.
bool slantedThrough(const TIfcShape& hole, const TIfcPlane& p) {
  return std::any_of(hole.solids.begin(), hole.solids.end(),
                     [&](const TIfcSolid& s) { return std::abs(dot(s.direction, p.n)) < kParallelCosine; });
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
    TRegion outline = projection(*h, plane);
    if (holeOutlines) holeOutlines->push_back(wholeOutline(outline));
    if (slantedThrough(*h, plane))
      slanted.removed.push_back(*h);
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
    const auto [seenFront, seenBack] = sidesBySight(faces, planes);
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
  TRegion within, boxRegion;
  boxRegion.push_back(
      polygonOf(std::vector<TVec2>{{lo.x(), lo.y()}, {hi.x(), lo.y()}, {hi.x(), hi.y()}, {lo.x(), hi.y()}}));
  bg::intersection(outline, boxRegion, within);
  return regionArea(minus(std::move(within), covered)) / area;
}

#pragma GCC diagnostic pop
