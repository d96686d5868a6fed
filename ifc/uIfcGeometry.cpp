// ifc/uIfcGeometry.cpp — placements, profiles, extruded solids and the areas taken from them.
#include "uIfcGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "uDicoText.h"

namespace {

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

// A placement that only turns about the vertical and shifts: it keeps lengths, areas and which faces are
// level, so that what is measured in one frame holds in the other.
bool keepsVertical(const TTransform& t) {
  constexpr double kSame = 1e-9;
  return std::abs(t.z.z - 1) < kSame && std::abs(norm(t.x) - 1) < kSame && std::abs(norm(t.y) - 1) < kSame &&
         std::abs(dot(t.x, t.y)) < kSame;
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

TIfcGeometry::TIfcGeometry(const TStepFile& file, double lengthScale, double angleScale)
    : F(file), FScale(lengthScale), FAngle(angleScale) {}

// ---------------------------------------------------------------------------------------------------------
// Points, directions, placements

namespace {
// The 1 to 3 coordinates of a point or direction, those not written 0; read into args, without a list of its
// own: a model holds millions of points.
TVec3 coordinates(const TStepFile& file, int index, TStepArgs& args) {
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

TVec3 TIfcGeometry::point3(int index) {
  return mul(coordinates(F, index, FArgs), FScale);
}

TVec2 TIfcGeometry::point2(int index) {
  const TVec3 p = point3(index);
  return {p.x, p.y};
}

TVec3 TIfcGeometry::direction3(int index) {
  return coordinates(F, index, FArgs);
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
  if (depth > kMaxNesting || ++FVisits > kMaxVisits)
    F.args(index).fail(translated("IfcTooDeep", "les entités sont imbriquées trop profondément."));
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
      points.reserve(points.size() + count);
      PreferLargePages(points.data() + points.size(), count * sizeof(TVec2));
      F.visitRefList(index, [&](int id) {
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
        if (seg.logical(1) == false) std::reverse(part.begin(), part.end());
        points.insert(points.end(), part.begin(), part.end());
      }
      return true;
    case TStepType::IfcIndexedPolyCurve: {
      // Arcs (IfcArcIndex) are followed through their three points.
      const int list = a.requiredRef(0);
      const TStepArgs pl = F.args(list);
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

void closeOutline(std::vector<TVec2>& p) {
  // Drops repeated points and the closing point, in place.
  std::size_t kept = 0;
  for (const TVec2& v : p)
    if (kept == 0 || Distance(v, p[kept - 1]) > kSamePoint) p[kept++] = v;
  p.resize(kept);
  while (p.size() > 1 && Distance(p.front(), p.back()) <= kSamePoint) p.pop_back();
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

void TIfcGeometry::faces(int faceSet, const TTransform& frame, TIfcShape& shape) {
  // IfcClosedShell, IfcOpenShell, IfcConnectedFaceSet: CfsFaces.
  const TStepArgs set = F.args(faceSet);
  for (int face : set.refs(0)) {
    const TStepArgs f = F.args(face);
    double area = 0, level = 0;
    for (int bound : f.refs(0)) {
      const TStepArgs fb = F.args(bound);
      const int loop = fb.requiredRef(0);
      if (F.type(loop) != TStepType::IfcPolyLoop) continue;
      const TStepArgs l = F.args(loop);
      std::vector<TVec3> pts;
      for (int p : l.refs(0)) pts.push_back(frame.point(point3(p)));
      TVec3 n;  // Newell's normal: its length is twice the loop's area
      for (std::size_t i = 0; i < pts.size(); ++i) n = add(n, cross(pts[i], pts[(i + 1) % pts.size()]));
      const double a = norm(n) / 2;
      const double sign = F.type(bound) == TStepType::IfcFaceOuterBound ? 1 : -1;
      area += sign * a;
      if (a > kTiny && std::abs(n.z) / (2 * a) >= kFacingCosine) level += sign * a;
    }
    shape.brepArea += std::max(0.0, area);
    shape.brepLevelArea += std::max(0.0, level);
  }
}

void TIfcGeometry::item(int index, const TTransform& frame, TIfcShape& shape, int depth, bool clipped) {
  if (depth > kMaxNesting || ++FVisits > kMaxVisits)
    F.args(index).fail(translated("IfcTooDeep", "les entités sont imbriquées trop profondément."));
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
      solid.clipped = clipped;
      shape.solids.push_back(std::move(solid));
      return;
    }
    case TStepType::IfcMappedItem: {
      const TStepArgs a = F.args(index);
      const TStepArgs map = F.args(a.requiredRef(0));
      const TTransform origin = axis2Placement(map.ref(0));
      const int target = a.ref(1);
      const TTransform t = frame * (target >= 0 ? transformOperator(target) : TTransform()) * origin;
      const int mapped = map.requiredRef(1);
      if (!keepsVertical(t)) {
        items(mapped, t, shape, depth + 1, clipped);
        return;
      }
      // A representation mapped many times (a type's body, or one that maps another many times) is measured
      // once, in its own frame, and moved to each place.
      auto measured = FMapped.find(mapped);
      if (measured == FMapped.end()) {
        TIfcShape own;
        items(mapped, TTransform(), own, depth + 1, false);
        measured = FMapped.emplace(mapped, std::move(own)).first;
      }
      const TIfcShape& own = measured->second;
      FVisits += int(own.solids.size());
      if (FVisits > kMaxVisits)
        F.args(index).fail(translated("IfcTooDeep", "les entités sont imbriquées trop profondément."));
      shape.solids.reserve(shape.solids.size() + own.solids.size());
      for (const TIfcSolid& solid : own.solids) {
        TIfcSolid& moved = shape.solids.emplace_back(solid);
        moved.frame = t * solid.frame;
        moved.direction = t.direction(solid.direction);
        moved.clipped = solid.clipped || clipped;
      }
      shape.brepArea += own.brepArea;
      shape.brepLevelArea += own.brepLevelArea;
      shape.breps += own.breps;
      shape.clipped = shape.clipped || own.clipped;
      if (shape.problem.isEmpty()) shape.problem = own.problem;
      return;
    }
    case TStepType::IfcBooleanClippingResult:
    case TStepType::IfcBooleanResult: {
      // The first operand's area is taken; what the second operand cuts away is not subtracted.
      const TStepArgs a = F.args(index);
      shape.clipped = true;
      item(a.requiredRef(1), frame, shape, depth + 1, true);
      return;
    }
    case TStepType::IfcFacetedBrep:
      faces(F.args(index).requiredRef(0), frame, shape);
      ++shape.breps;
      return;
    case TStepType::IfcFaceBasedSurfaceModel:
    case TStepType::IfcShellBasedSurfaceModel:
      for (int set : F.args(index).refs(0)) faces(set, frame, shape);
      ++shape.breps;
      return;
    default:
      if (shape.problem.isEmpty())
        shape.problem = translated("IfcItemNotRead", "forme %1 non lue").arg(F.describe(index));
  }
}

void TIfcGeometry::items(int representationIndex, const TTransform& frame, TIfcShape& shape, int depth,
                         bool clipped) {
  const TStepArgs rep = F.args(representationIndex);
  for (int it : rep.refs(3)) item(it, frame, shape, depth + 1, clipped);
}

int TIfcGeometry::bodyRepresentation(int productIndex, bool axis) {
  const TStepArgs p = F.args(productIndex);
  const int shape = p.ref(6);
  if (shape < 0) return -1;
  const TStepArgs s = F.args(shape);
  int fallback = -1;
  for (int rep : s.refs(2)) {
    if (F.type(rep) != TStepType::IfcShapeRepresentation) continue;
    const TStepArgs r = F.args(rep);
    const QString id = r.string(1);
    if (axis) {
      if (id.compare(QLatin1String("Axis"), Qt::CaseInsensitive) == 0) return rep;
      continue;
    }
    if (id.compare(QLatin1String("Body"), Qt::CaseInsensitive) == 0) return rep;
    if (id.isEmpty() && fallback < 0) fallback = rep;
  }
  return fallback;
}

TIfcShape TIfcGeometry::body(int productIndex) {
  FVisits = 0;
  TIfcShape shape;
  const int rep = bodyRepresentation(productIndex, false);
  if (rep < 0) return shape;
  const TTransform frame = placement(F.args(productIndex).ref(5));
  items(rep, frame, shape, 0, false);
  return shape;
}

std::optional<double> TIfcGeometry::axisLength(int productIndex) {
  FVisits = 0;
  const int rep = bodyRepresentation(productIndex, true);
  if (rep < 0) return std::nullopt;
  const TStepArgs r = F.args(rep);
  double length = 0;
  bool any = false;
  for (int it : r.refs(3)) {
    std::vector<TVec2> pts;
    QString problem;
    if (!curve(it, pts, problem, 0)) continue;
    for (std::size_t i = 1; i < pts.size(); ++i) length += Distance(pts[i - 1], pts[i]);
    any = true;
  }
  if (!any) return std::nullopt;
  return length;
}

// ---------------------------------------------------------------------------------------------------------
// Areas

TIfcSheet TIfcGeometry::sheet(const TIfcSolid& s) {
  TIfcSheet out;
  const TVec3 normal = unit(s.frame.z, {0, 0, 1});
  const double across = s.depth * std::abs(dot(s.direction, normal));  // extrusion across the profile plane
  const double volume = s.profileArea * across;
  // The profile read as a strip: long side L and thin side t with L·t = area and L + t = perimeter / 2 (exact
  // for rectangles).
  const double half = s.perimeter / 2;
  const double disc = std::max(0.0, half * half - 4 * s.profileArea);
  const double longSide = (half + std::sqrt(disc)) / 2;
  const double thinSide = longSide > kTiny ? s.profileArea / longSide : 0;
  if (across <= thinSide) {
    out.area = s.profileArea;
  } else {
    out.area = longSide * s.depth;
    out.length = longSide;
  }
  out.thickness = out.area > kTiny ? volume / out.area : 0;
  return out;
}

double TIfcGeometry::projectedArea(const TIfcSolid& s, const TVec3& n, const TVec3& along) {
  const TVec3 normal = unit(s.frame.z, {0, 0, 1});
  const double facing = std::abs(dot(normal, n));
  if (facing >= kFacingCosine) return s.profileArea * facing;
  // Bounding rectangle in the plane: along, and up = n x along.
  const TVec3 u = unit(along, {1, 0, 0});
  const TVec3 v = unit(cross(n, u), {0, 0, 1});
  double u0 = 1e300, u1 = -1e300, v0 = 1e300, v1 = -1e300;
  const TVec3 lift = mul(s.direction, s.depth);
  for (const TVec2& p : s.outer) {
    const TVec3 w = s.frame.point({p.x, p.y, 0});
    for (const TVec3& q : {w, add(w, lift)}) {
      u0 = std::min(u0, dot(q, u));
      u1 = std::max(u1, dot(q, u));
      v0 = std::min(v0, dot(q, v));
      v1 = std::max(v1, dot(q, v));
    }
  }
  return s.outer.empty() ? 0 : (u1 - u0) * (v1 - v0);
}
