// ifc/uIfcGeometryProfiles.cpp — the curves and profiles of extruded solids.
#include "uIfcGeometry.h"

#include "uIfcGeometryInternal.h"

using namespace uIfcGeometryInternal;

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
  if (depth > kMaxNesting) tooDeep(index);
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

}  // namespace

namespace uIfcGeometryInternal {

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

}  // namespace uIfcGeometryInternal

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

#pragma GCC diagnostic pop
