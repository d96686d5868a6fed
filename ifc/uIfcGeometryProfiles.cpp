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

void TIfcGeometry::arcThrough(const std::array<TVec2, 3>& p, std::vector<TVec2>& points) {
  // The centre: where the middle normals of the two chords meet.
  const double ax = p[1].x - p[0].x, ay = p[1].y - p[0].y, bx = p[2].x - p[0].x, by = p[2].y - p[0].y;
  const double d = 2 * (ax * by - ay * bx);
  const double ab = ax * ax + ay * ay, bb = bx * bx + by * by;
  const double span = std::max(ab, bb);
  // Three points on a line (or two the same) draw the lines through them.
  if (!(std::abs(d) > kTiny * span) || !std::isfinite(d)) {
    points.insert(points.end(), p.begin(), p.end());
    return;
  }
  const TVec2 c{p[0].x + (by * ab - ay * bb) / d, p[0].y + (ax * bb - bx * ab) / d};
  const double r = Distance(c, p[0]);
  constexpr double kTurn = 2 * std::numbers::pi;
  auto angle = [&](const TVec2& q) { return std::atan2(q.y - c.y, q.x - c.x); };
  const double from = angle(p[0]);
  // Counter-clockwise where the middle point lies so from the first to the last, else clockwise.
  auto ccw = [&](const TVec2& q) {
    double t = angle(q) - from;
    while (t < 0) t += kTurn;
    return t;
  };
  const double to = ccw(p[2]);
  const double sweep = ccw(p[1]) <= to ? to : to - kTurn;
  const int steps = std::max(2, int(std::ceil(std::abs(sweep) / kArcStep)));
  FBudget.build(std::size_t(steps + 1) * sizeof(TVec2));
  for (int k = 0; k <= steps; ++k) {
    const double t = from + sweep * k / steps;
    points.push_back(k == 0 ? p[0] : k == steps ? p[2] : TVec2{c.x + r * std::cos(t), c.y + r * std::sin(t)});
  }
  FArcLength += std::abs(r * sweep);
}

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
      // Lines through their points; arcs (IfcArcIndex) along the circle through their three points.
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
        const std::size_t first = points.size();
        for (int k = 0; k < idx.count; ++k) {
          // Tested as a real first: a huge or non-finite index has no integer.
          const double index = a.numberOf(a.values[std::size_t(idx.first + k)]).value_or(0);
          if (!(index >= 1 && index <= double(all.size())))
            a.fail(translated("IfcBadIndex", "un indice de point est hors de la liste."));
          if (points.size() == points.capacity()) FBudget.build(points.size() * sizeof(TVec2));
          points.push_back(all[std::size_t(index) - 1]);
        }
        if (idx.count == 3 && a.text(seg) == "IFCARCINDEX") {
          const std::array<TVec2, 3> arc{points[first], points[first + 1], points[first + 2]};
          points.resize(first);
          arcThrough(arc, points);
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
      FArcLength += std::abs(r * (e - s));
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

namespace {

// A corner of a profile's outline and the radius of the arc that rounds it (0: a sharp corner).
struct TCorner {
  double x = 0, y = 0, radius = 0;
};

// Corners whose edges turn by less than this angle (radians) from straight on or back are not rounded.
constexpr double kUnroundedAngle = 1e-6;

// The outline through the corners, each rounded by the arc of its radius tangent to its two edges (where the
// arcs of an edge's two ends would overlap, both are cut to share it in proportion), the arcs drawn with a
// point at least every kArcStep.
std::vector<TVec2> roundedOutline(const std::vector<TCorner>& corners) {
  const std::size_t n = corners.size();
  // Each corner's edges to the corners before and after it, as unit vectors, and their lengths; the angle
  // between them, and how far along them its arc starts.
  struct TTurn {
    TVec2 u, w;
    double lu = 0, lw = 0, half = 0, along = 0;
    bool rounded = false;
  };
  std::vector<TTurn> turns(n);
  for (std::size_t i = 0; i < n; ++i) {
    const TCorner& c = corners[i];
    const TCorner& before = corners[(i + n - 1) % n];
    const TCorner& after = corners[(i + 1) % n];
    TTurn& t = turns[i];
    t.lu = std::hypot(before.x - c.x, before.y - c.y);
    t.lw = std::hypot(after.x - c.x, after.y - c.y);
    if (!(c.radius > 0) || t.lu <= kTiny || t.lw <= kTiny) continue;
    t.u = {(before.x - c.x) / t.lu, (before.y - c.y) / t.lu};
    t.w = {(after.x - c.x) / t.lw, (after.y - c.y) / t.lw};
    const double angle = std::acos(std::clamp(t.u.x * t.w.x + t.u.y * t.w.y, -1.0, 1.0));
    if (angle <= kUnroundedAngle || angle >= std::numbers::pi - kUnroundedAngle) continue;
    t.half = angle / 2;
    t.along = c.radius / std::tan(t.half);
    t.rounded = true;
  }
  // The share of each edge (from corner i to i + 1) its two arcs may take.
  std::vector<double> share(n, 1);
  for (std::size_t i = 0; i < n; ++i) {
    const double taken = turns[i].along + turns[(i + 1) % n].along;
    if (taken > turns[i].lw) share[i] = turns[i].lw / taken;
  }
  std::vector<TVec2> out;
  for (std::size_t i = 0; i < n; ++i) {
    const TCorner& c = corners[i];
    const TTurn& t = turns[i];
    if (!t.rounded) {
      out.push_back({c.x, c.y});
      continue;
    }
    const double along = t.along * std::min(share[i], share[(i + n - 1) % n]);
    const double r = along * std::tan(t.half);
    const double bx = t.u.x + t.w.x, by = t.u.y + t.w.y, bl = std::hypot(bx, by);
    const TVec2 centre{c.x + bx / bl * r / std::sin(t.half), c.y + by / bl * r / std::sin(t.half)};
    const double from = std::atan2(c.y + t.u.y * along - centre.y, c.x + t.u.x * along - centre.x);
    double sweep = std::atan2(c.y + t.w.y * along - centre.y, c.x + t.w.x * along - centre.x) - from;
    if (sweep > std::numbers::pi) sweep -= 2 * std::numbers::pi;
    if (sweep < -std::numbers::pi) sweep += 2 * std::numbers::pi;
    const int steps = std::max(1, int(std::ceil(std::abs(sweep) / kArcStep)));
    for (int k = 0; k <= steps; ++k) {
      const double a = from + sweep * k / steps;
      out.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
  }
  return out;
}

// The four corners of a rectangle centred on the origin, counter-clockwise, each rounded by radius.
std::vector<TCorner> rectangleCorners(double xDim, double yDim, double radius) {
  const double x = xDim / 2, y = yDim / 2;
  return {{-x, -y, radius}, {x, -y, radius}, {x, y, radius}, {-x, y, radius}};
}

// An ellipse centred on the origin, counter-clockwise, with a point every kArcStep of its parameter.
std::vector<TVec2> ellipseOutline(double rx, double ry) {
  std::vector<TVec2> out;
  const int steps = int(std::ceil(2 * std::numbers::pi / kArcStep));
  for (int k = 0; k < steps; ++k) {
    const double t = 2 * std::numbers::pi * k / steps;
    out.push_back({rx * std::cos(t), ry * std::sin(t)});
  }
  return out;
}

// The outline of a band of a thickness centred on a line through points: each side offset by half the
// thickness, mitred at the line's corners (a corner turning back on itself is left sharp); a closed line's
// sides as a ring and its void.
void bandOutline(const std::vector<TVec2>& line, double thickness, std::vector<TVec2>& outer,
                 std::vector<std::vector<TVec2>>& inners) {
  const bool closed = line.size() > 3 && Distance(line.front(), line.back()) <= kTiny;
  const std::size_t n = closed ? line.size() - 1 : line.size();
  // The unit normal (to the left) of the segment from point i to the next.
  auto normal = [&](std::size_t i) {
    const TVec2 &a = line[i % n], &b = line[(i + 1) % n];
    const double l = Distance(a, b);
    return l > kTiny ? TVec2{-(b.y - a.y) / l, (b.x - a.x) / l} : TVec2{0, 0};
  };
  std::vector<TVec2> left, right;
  for (std::size_t i = 0; i < n; ++i) {
    TVec2 m;
    if (!closed && i == 0) {
      m = normal(0);
    } else if (!closed && i + 1 == n) {
      m = normal(n - 2);
    } else {
      const TVec2 a = normal(i + n - 1), b = normal(i);
      const double d = 1 + a.x * b.x + a.y * b.y;
      m = d > kTiny ? TVec2{(a.x + b.x) / d, (a.y + b.y) / d} : b;
    }
    left.push_back({line[i].x + m.x * thickness / 2, line[i].y + m.y * thickness / 2});
    right.push_back({line[i].x - m.x * thickness / 2, line[i].y - m.y * thickness / 2});
  }
  if (closed) {
    const bool leftOutside = std::abs(PolygonArea(left)) > std::abs(PolygonArea(right));
    outer = leftOutside ? left : right;
    inners.push_back(leftOutside ? right : left);
    return;
  }
  outer = std::move(right);
  outer.insert(outer.end(), left.rbegin(), left.rend());
}

}  // namespace

bool TIfcGeometry::profile(int index, std::vector<TIfcSolid>& parts, QString& problem, int depth) {
  if (depth > kMaxNesting) tooDeep(index);
  if (++FVisits > kMaxVisits) tooManySolids();
  const TStepArgs a = F.args(index);
  const TStepType type = F.type(index);
  auto notRead = [&] {
    problem = translated("IfcProfileNotRead", "profil %1 non lu").arg(F.describe(index));
    return false;
  };
  if (type == TStepType::IfcCompositeProfileDef) {
    // ProfileType, ProfileName, Profiles, Label: each profile a part of its own.
    for (int part : a.refs(2))
      if (!profile(part, parts, problem, depth + 1)) return false;
    return !parts.empty() || notRead();
  }
  if (type == TStepType::IfcDerivedProfileDef || type == TStepType::IfcMirroredProfileDef) {
    // ProfileType, ProfileName, ParentProfile, Operator (a mirrored profile's is the mirror about its y
    // axis).
    const std::size_t first = parts.size();
    if (!profile(a.requiredRef(2), parts, problem, depth + 1)) return false;
    TTransform t;
    if (type == TStepType::IfcMirroredProfileDef)
      t.x = {-1, 0, 0};
    else if (!transformOperator2D(a.requiredRef(3), t))
      return notRead();
    auto move = [&](std::vector<TVec2>& loop) {
      for (TVec2& p : loop) {
        const TVec3 w = t.point({p.x, p.y, 0});
        p = {w.x, w.y};
      }
    };
    for (std::size_t k = first; k < parts.size(); ++k) {
      TIfcSolid& part = parts[k];
      move(part.outer);
      for (auto& inner : part.inners) move(inner);
      double area = std::abs(PolygonArea(part.outer));
      for (const auto& v : part.inners) area -= std::abs(PolygonArea(v));
      part.profileArea = std::max(0.0, area);
      part.perimeter = PolygonPerimeter(part.outer);
    }
    return true;
  }
  TIfcSolid solid;
  // A parametric profile's sizes, in metres: a length given and above 0, or a radius or offset (0 when not
  // given); any other is no profile's.
  bool sizesRead = true;
  auto length = [&](int k) {
    const double v = a.number(k).value_or(0) * FScale;
    if (!(v > 0 && v <= kFarthest)) sizesRead = false;
    return v;
  };
  auto radius = [&](int k) {
    const double v = a.number(k).value_or(0) * FScale;
    if (!(v >= 0 && v <= kFarthest)) sizesRead = false;
    return v;
  };
  // Whether the sizes read draw the profile: each given, and each part within the whole.
  auto fits = [&](std::initializer_list<bool> within) {
    return sizesRead && std::all_of(within.begin(), within.end(), [](bool b) { return b; });
  };
  bool parametric = true;
  double arcs = 0;  // the length of the outline's arcs of circles
  switch (type) {
    case TStepType::IfcRectangleProfileDef:
      // Position, XDim, YDim.
      solid.outer = roundedOutline(rectangleCorners(length(3), length(4), 0));
      if (!fits({})) return notRead();
      break;
    case TStepType::IfcRoundedRectangleProfileDef:
      // Position, XDim, YDim, RoundingRadius.
      solid.outer = roundedOutline(rectangleCorners(length(3), length(4), radius(5)));
      if (!fits({})) return notRead();
      break;
    case TStepType::IfcRectangleHollowProfileDef: {
      // Position, XDim, YDim, WallThickness, InnerFilletRadius, OuterFilletRadius.
      const double x = length(3), y = length(4), t = length(5), inner = radius(6), outer = radius(7);
      if (!fits({2 * t < x, 2 * t < y})) return notRead();
      solid.outer = roundedOutline(rectangleCorners(x, y, outer));
      solid.inners.push_back(roundedOutline(rectangleCorners(x - 2 * t, y - 2 * t, inner)));
      break;
    }
    case TStepType::IfcCircleProfileDef:
      // Position, Radius.
      {
        const double r = length(3);
        if (!fits({})) return notRead();
        solid.outer = ellipseOutline(r, r);
        break;
      }
    case TStepType::IfcCircleHollowProfileDef: {
      // Position, Radius, WallThickness.
      const double r = length(3), t = length(4);
      if (!fits({t < r})) return notRead();
      solid.outer = ellipseOutline(r, r);
      solid.inners.push_back(ellipseOutline(r - t, r - t));
      break;
    }
    case TStepType::IfcEllipseProfileDef:
      // Position, SemiAxis1, SemiAxis2.
      solid.outer = ellipseOutline(length(3), length(4));
      if (!fits({})) return notRead();
      break;
    case TStepType::IfcTrapeziumProfileDef: {
      // Position, BottomXDim, TopXDim, YDim, TopXOffset (from the bottom line's start to the top line's).
      const double bottom = length(3), top = length(4), y = length(5) / 2;
      const double offset = a.number(6).value_or(0) * FScale;
      if (!fits({std::abs(offset) <= kFarthest})) return notRead();
      solid.outer = {
          {-bottom / 2, -y}, {bottom / 2, -y}, {-bottom / 2 + offset + top, y}, {-bottom / 2 + offset, y}};
      break;
    }
    case TStepType::IfcIShapeProfileDef:
    case TStepType::IfcAsymmetricIShapeProfileDef: {
      // Position, (bottom) width, OverallDepth, WebThickness, (bottom) flange thickness, (bottom) fillet
      // radius; an I: FlangeEdgeRadius; an asymmetric I: TopFlangeWidth, TopFlangeThickness,
      // TopFlangeFilletRadius, BottomFlangeEdgeRadius (IFC4), its top flange the bottom one where not given.
      const bool asymmetric = type == TStepType::IfcAsymmetricIShapeProfileDef;
      const double bb = length(3), h = length(4), tw = length(5), tb = length(6), rb = radius(7);
      const double bt = asymmetric ? length(8) : bb;
      const double tt = asymmetric && !a.isNull(9) ? length(9) : tb;
      const double rt = asymmetric && !a.isNull(10) ? radius(10) : rb;
      const double edge =
          asymmetric ? (F.schema().startsWith(QLatin1String("IFC2X")) ? 0 : radius(11)) : radius(8);
      if (!fits({tw < bb, tw < bt, tb + tt < h})) return notRead();
      const double y = h / 2;
      solid.outer = roundedOutline({{-bb / 2, -y},
                                    {bb / 2, -y},
                                    {bb / 2, -y + tb, edge},
                                    {tw / 2, -y + tb, rb},
                                    {tw / 2, y - tt, rt},
                                    {bt / 2, y - tt, edge},
                                    {bt / 2, y},
                                    {-bt / 2, y},
                                    {-bt / 2, y - tt, edge},
                                    {-tw / 2, y - tt, rt},
                                    {-tw / 2, -y + tb, rb},
                                    {-bb / 2, -y + tb, edge}});
      break;
    }
    case TStepType::IfcLShapeProfileDef: {
      // Position, Depth, Width (the depth where not given), Thickness, FilletRadius, EdgeRadius.
      const double h = length(3), b = a.isNull(4) ? h : length(4), t = length(5), r = radius(6),
                   e = radius(7);
      if (!fits({t < h, t < b})) return notRead();
      const double x = b / 2, y = h / 2;
      solid.outer =
          roundedOutline({{-x, -y}, {x, -y}, {x, -y + t, e}, {-x + t, -y + t, r}, {-x + t, y, e}, {-x, y}});
      break;
    }
    case TStepType::IfcUShapeProfileDef: {
      // Position, Depth, FlangeWidth, WebThickness, FlangeThickness, FilletRadius, EdgeRadius.
      const double h = length(3), b = length(4), tw = length(5), tf = length(6), r = radius(7), e = radius(8);
      if (!fits({tw < b, 2 * tf < h})) return notRead();
      const double x = b / 2, y = h / 2;
      solid.outer = roundedOutline({{-x, -y},
                                    {x, -y},
                                    {x, -y + tf, e},
                                    {-x + tw, -y + tf, r},
                                    {-x + tw, y - tf, r},
                                    {x, y - tf, e},
                                    {x, y},
                                    {-x, y}});
      break;
    }
    case TStepType::IfcTShapeProfileDef: {
      // Position, Depth, FlangeWidth, WebThickness, FlangeThickness, FilletRadius, FlangeEdgeRadius,
      // WebEdgeRadius.
      const double h = length(3), b = length(4), tw = length(5), tf = length(6), r = radius(7);
      const double fe = radius(8), we = radius(9);
      if (!fits({tw < b, tf < h})) return notRead();
      const double x = b / 2, y = h / 2;
      solid.outer = roundedOutline({{-tw / 2, -y, we},
                                    {tw / 2, -y, we},
                                    {tw / 2, y - tf, r},
                                    {x, y - tf, fe},
                                    {x, y},
                                    {-x, y},
                                    {-x, y - tf, fe},
                                    {-tw / 2, y - tf, r}});
      break;
    }
    case TStepType::IfcCShapeProfileDef: {
      // Position, Depth, Width, WallThickness, Girth (the lips' length), InternalFilletRadius (the bends'
      // outside radius is it and the wall's thickness).
      const double h = length(3), b = length(4), t = length(5), g = length(6), ri = radius(7);
      if (!fits({2 * t < b, 2 * t < h, t < g, 2 * g <= h})) return notRead();
      const double x = b / 2, y = h / 2, ro = ri > 0 ? ri + t : 0;
      solid.outer = roundedOutline({{-x, -y, ro},
                                    {x, -y, ro},
                                    {x, -y + g},
                                    {x - t, -y + g},
                                    {x - t, -y + t, ri},
                                    {-x + t, -y + t, ri},
                                    {-x + t, y - t, ri},
                                    {x - t, y - t, ri},
                                    {x - t, y - g},
                                    {x, y - g},
                                    {x, y, ro},
                                    {-x, y, ro}});
      break;
    }
    case TStepType::IfcZShapeProfileDef: {
      // Position, Depth, FlangeWidth (the web's thickness included), WebThickness, FlangeThickness,
      // FilletRadius, EdgeRadius: the top flange reaches to +x, the bottom one to -x.
      const double h = length(3), b = length(4), tw = length(5), tf = length(6), r = radius(7), e = radius(8);
      if (!fits({tw < b, 2 * tf < h})) return notRead();
      const double x = b - tw / 2, y = h / 2;
      solid.outer = roundedOutline({{-x, -y},
                                    {tw / 2, -y},
                                    {tw / 2, y - tf, r},
                                    {x, y - tf, e},
                                    {x, y},
                                    {-tw / 2, y},
                                    {-tw / 2, -y + tf, r},
                                    {-x, -y + tf, e}});
      break;
    }
    case TStepType::IfcCenterLineProfileDef: {
      // ProfileType, ProfileName, Curve, Thickness: a band of the thickness along the curve.
      std::vector<TVec2> line;
      if (!curve(a.requiredRef(2), line, problem, depth + 1)) return false;
      const double t = length(3);
      if (!fits({line.size() >= 2})) return notRead();
      FBudget.build(2 * line.size() * sizeof(TVec2));
      bandOutline(line, t, solid.outer, solid.inners);
      parametric = false;
      break;
    }
    case TStepType::IfcArbitraryClosedProfileDef:
    case TStepType::IfcArbitraryProfileDefWithVoids: {
      parametric = false;
      FArcLength = 0;
      if (!curve(a.requiredRef(2), solid.outer, problem, depth + 1)) return false;
      arcs = FArcLength;
      if (type == TStepType::IfcArbitraryProfileDefWithVoids) {
        for (int inner : a.refs(3)) {
          std::vector<TVec2> v;
          if (!curve(inner, v, problem, depth + 1)) return false;
          closeOutline(v);
          solid.inners.push_back(std::move(v));
        }
      }
      break;
    }
    default:
      return notRead();
  }
  if (parametric) {
    // Drawn about the profile's own origin, then placed by its Position.
    const TTransform p = axis2Placement(a.ref(2));
    std::size_t points = solid.outer.size();
    for (const auto& inner : solid.inners) points += inner.size();
    FBudget.build(points * sizeof(TVec2));
    auto place = [&](std::vector<TVec2>& loop) {
      for (TVec2& q : loop) {
        const TVec3 w = p.point({q.x, q.y, 0});
        q = {w.x, w.y};
      }
    };
    place(solid.outer);
    for (auto& inner : solid.inners) {
      place(inner);
      closeOutline(inner);
    }
  }
  closeOutline(solid.outer);
  if (solid.outer.size() < 3) return notRead();
  double area = std::abs(PolygonArea(solid.outer));
  for (const auto& v : solid.inners) area -= std::abs(PolygonArea(v));
  solid.profileArea = std::max(0.0, area);
  solid.perimeter = PolygonPerimeter(solid.outer);
  solid.curved = arcs > solid.perimeter / 2;
  parts.push_back(std::move(solid));
  return true;
}

bool TIfcGeometry::transformOperator2D(int index, TTransform& t) {
  // IfcCartesianTransformationOperator2D: Axis1, Axis2, LocalOrigin, Scale; nonUniform: Scale2. The y axis
  // is square to the x axis, on the side Axis2 points to (the other side mirrors).
  const TStepType type = F.type(index);
  if (type != TStepType::IfcCartesianTransformationOperator2D &&
      type != TStepType::IfcCartesianTransformationOperator2DnonUniform)
    return false;
  const TStepArgs a = F.args(index);
  const int ax1 = a.ref(0), ax2 = a.ref(1), org = a.ref(2);
  const TVec3 d1 = ax1 >= 0 ? direction3(ax1) : TVec3{1, 0, 0};
  const TVec3 d2 = ax2 >= 0 ? direction3(ax2) : TVec3{-d1.y, d1.x, 0};
  const TVec3 x = unit({d1.x, d1.y, 0}, {1, 0, 0});
  TVec3 y{-x.y, x.x, 0};
  if (d2.x * y.x + d2.y * y.y < 0) y = mul(y, -1);
  const double scale = a.number(3).value_or(1.0);
  const double scale2 =
      type == TStepType::IfcCartesianTransformationOperator2DnonUniform ? a.number(4).value_or(scale) : scale;
  if (!(std::abs(scale) > kTiny && std::abs(scale) <= kFarthest && std::abs(scale2) > kTiny &&
        std::abs(scale2) <= kFarthest))
    return false;
  const TVec3 origin = org >= 0 ? point3(org) : TVec3{};
  t.origin = {origin.x, origin.y, 0};
  t.x = mul(x, scale);
  t.y = mul(y, scale2);
  return true;
}

#pragma GCC diagnostic pop
