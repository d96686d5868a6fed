// ifc/uIfcGeometrySweeps.cpp — solids swept otherwise than straight along one profile: tapered extrusions,
// revolved solids, and areas and disks swept along a curve, each drawn as a closed shell of plane faces.
#include "uIfcGeometry.h"

#include "uIfcGeometryInternal.h"

using namespace uIfcGeometryInternal;

namespace {

// One section of a sweep: the loops of a profile (its outline, then its voids) placed in the world, each of
// as many points as the same loop of every other section.
using TSection = std::vector<std::vector<TVec3>>;

// The corners of a side farther than this (m) from the plane of its other three cut it into two triangles.
constexpr double kFlatSide = 1e-9;
// A sweep's section halves the turn of its line at a corner; a turn sharper than this cosine of its half is
// taken as this sharp (the section would reach without bound).
constexpr double kSharpestHalfTurn = 0.1;
// A turn of a revolved solid within this angle (radians) of a whole one closes on itself.
constexpr double kWholeTurnSlack = 1e-6;

// Adds a face to brep and its area to the shape's totals, as a face read from a file counts; none of no area.
void addFace(std::vector<std::vector<TVec3>> loops, TIfcShape& shape, TIfcBrep& brep) {
  const TVec3 n = newell(loops.front());
  double area = norm(n) / 2;
  for (std::size_t l = 1; l < loops.size(); ++l) area -= norm(newell(loops[l])) / 2;
  if (!(area >= kNoArea)) return;
  shape.brepArea += area;
  if (std::abs(n.z) / norm(n) >= kFacingCosine) shape.brepLevelArea += area;
  brep.faces.push_back({std::move(loops)});
}

// The closed shell through the sections in turn (the last joined to the first where the sweep closes on
// itself, else each end closed by its section): between two sections, a side for each edge of their loops,
// cut into two triangles where its corners lie in no one plane.
void loft(const std::vector<TSection>& sections, bool closes, bool curved, TIfcShape& shape) {
  if (sections.size() < 2) return;
  std::size_t points = 0;
  for (const TSection& s : sections)
    for (const auto& loop : s) points += loop.size();
  // Each point of a section starts a side of up to two triangles.
  IfcBuild(points * 2 * (sizeof(TIfcFacet) + sizeof(std::vector<TVec3>) + 3 * sizeof(TVec3)));
  TIfcBrep brep;
  brep.curved = curved;
  const std::size_t count = sections.size();
  for (std::size_t k = 0; k < (closes ? count : count - 1); ++k) {
    IfcPoll();
    const TSection &a = sections[k], &b = sections[(k + 1) % count];
    for (std::size_t l = 0; l < a.size(); ++l) {
      const std::size_t n = a[l].size();
      for (std::size_t i = 0; i < n; ++i) {
        const TVec3 &p0 = a[l][i], &p1 = a[l][(i + 1) % n], &q1 = b[l][(i + 1) % n], &q0 = b[l][i];
        const TVec3 across = cross(sub(p1, p0), sub(q0, p0));
        const double size = norm(across);
        if (size > kTiny && std::abs(dot(across, sub(q1, p0))) <= kFlatSide * size) {
          addFace({{p0, p1, q1, q0}}, shape, brep);
        } else {
          addFace({{p0, p1, q1}}, shape, brep);
          addFace({{p0, q1, q0}}, shape, brep);
        }
      }
    }
  }
  if (!closes) {
    TSection first = sections.front();
    for (auto& loop : first) std::reverse(loop.begin(), loop.end());
    addFace(std::move(first), shape, brep);
    addFace(sections.back(), shape, brep);
  }
  orientShell(brep.faces, 0);
  shape.faceSets.push_back(std::move(brep));
  ++shape.breps;
}

// A profile's loops in its plane: its outline, then its voids.
std::vector<std::vector<TVec2>> loopsOf(const TIfcSolid& part) {
  std::vector<std::vector<TVec2>> loops{part.outer};
  loops.insert(loops.end(), part.inners.begin(), part.inners.end());
  return loops;
}

// The point at a share (0 to 1) of a loop's length from its first point.
TVec2 pointAlong(const std::vector<TVec2>& loop, const std::vector<double>& at, double share) {
  const auto next = std::upper_bound(at.begin(), at.end(), share);
  const std::size_t i = std::size_t(std::max<std::ptrdiff_t>(1, next - at.begin())) - 1;
  const TVec2 &a = loop[i % loop.size()], &b = loop[(i + 1) % loop.size()];
  const double span = (i + 1 < at.size() ? at[i + 1] : 1.0) - at[i];
  const double t = span > kTiny ? std::clamp((share - at[i]) / span, 0.0, 1.0) : 0;
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// The shares of a loop's length at which its points lie.
std::vector<double> sharesOf(const std::vector<TVec2>& loop) {
  std::vector<double> at{0};
  double length = 0;
  for (std::size_t i = 0; i + 1 < loop.size(); ++i) at.push_back(length += Distance(loop[i], loop[i + 1]));
  length += Distance(loop.back(), loop.front());
  for (double& s : at) s = length > kTiny ? s / length : 0;
  return at;
}

// Two loops of a tapered solid's two profiles given the same number of points, each running the same way
// from its first point: where they have not, each gets a point at every share of the length at which the
// other has one, so that both keep their corners.
void matchLoops(std::vector<TVec2>& a, std::vector<TVec2>& b) {
  if ((PolygonArea(a) > 0) != (PolygonArea(b) > 0)) std::reverse(b.begin() + 1, b.end());
  if (a.size() == b.size()) return;
  const std::vector<double> sa = sharesOf(a), sb = sharesOf(b);
  std::vector<double> all = sa;
  all.insert(all.end(), sb.begin(), sb.end());
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end(), [](double x, double y) { return y - x <= kTiny; }),
            all.end());
  IfcBuild(2 * all.size() * sizeof(TVec2));
  std::vector<TVec2> na, nb;
  for (const double s : all) {
    na.push_back(pointAlong(a, sa, s));
    nb.push_back(pointAlong(b, sb, s));
  }
  a = std::move(na);
  b = std::move(nb);
}

// A circle about the origin of the plane, counter-clockwise, a point every kArcStep.
std::vector<TVec2> circleLoop(double r) {
  std::vector<TVec2> out;
  const int steps = int(std::ceil(2 * std::numbers::pi / kArcStep));
  for (int k = 0; k < steps; ++k) {
    const double t = 2 * std::numbers::pi * k / steps;
    out.push_back({r * std::cos(t), r * std::sin(t)});
  }
  return out;
}

// The profile's x and y axes at a point of a sweep's line whose direction is tangent: square to it.
using TAxesOf = std::function<std::pair<TVec3, TVec3>(const TVec3& tangent)>;

// The sections of a profile's loops swept along a line of points (in the world): at each point, in the
// plane that halves the line's turn there (square to the line at its ends, and at every point of a line that
// closes on itself), the profile's axes given by axesOf and stretched across the turn, so that the sides
// between two sections are those of a prism mitred at the corners.
std::vector<TSection> alongLine(const std::vector<std::vector<TVec2>>& loops, std::vector<TVec3> line,
                                bool& closes, const TAxesOf& axesOf) {
  line.erase(std::unique(line.begin(), line.end(),
                         [](const TVec3& a, const TVec3& b) { return norm(sub(a, b)) <= kTiny; }),
             line.end());
  closes = line.size() > 3 && norm(sub(line.front(), line.back())) <= kTiny;
  if (closes) line.pop_back();
  std::vector<TSection> sections;
  if (line.size() < 2) return sections;
  std::size_t points = 0;
  for (const auto& loop : loops) points += loop.size();
  IfcBuild(line.size() * points * sizeof(TVec3));
  const std::size_t n = line.size();
  for (std::size_t k = 0; k < n; ++k) {
    const bool first = k == 0 && !closes, last = k + 1 == n && !closes;
    const TVec3 in = first ? TVec3{} : unit(sub(line[k], line[(k + n - 1) % n]), {});
    const TVec3 out = last ? TVec3{} : unit(sub(line[(k + 1) % n], line[k]), {});
    const TVec3 tangent = unit(add(in, out), out);
    const auto [x, y] = axesOf(tangent);
    // Across the turn, the section reaches farther by the inverse of the half turn's cosine.
    const TVec3 bend = unit(sub(out, in), {});
    const double cosine = first || last ? 1 : std::max(kSharpestHalfTurn, dot(in, tangent));
    TSection& section = sections.emplace_back();
    for (const auto& loop : loops) {
      auto& placed = section.emplace_back();
      placed.reserve(loop.size());
      for (const TVec2& p : loop) {
        TVec3 offset = add(mul(x, p.x), mul(y, p.y));
        if (!first && !last) offset = add(offset, mul(bend, dot(offset, bend) * (1 / cosine - 1)));
        placed.push_back(add(line[k], offset));
      }
    }
  }
  return sections;
}

}  // namespace

bool TIfcGeometry::curve3(int index, std::vector<TVec3>& points, QString& problem, int depth) {
  if (depth > kMaxNesting) tooDeep(index);
  if (++FVisits > kMaxVisits) tooManySolids();
  const TStepArgs a = F.args(index);
  auto notRead = [&] {
    problem = translated("IfcCurveNotRead", "courbe %1 non lue").arg(F.describe(index));
    return false;
  };
  switch (F.type(index)) {
    case TStepType::IfcPolyline: {
      const std::vector<int> refs = a.refs(0);
      FBudget.build(refs.size() * sizeof(TVec3));
      for (int p : refs) points.push_back(point3(p));
      return true;
    }
    case TStepType::IfcCompositeCurve:
      for (int s : a.refs(0)) {
        std::vector<TVec3> part;
        if (F.type(s) != TStepType::IfcCompositeCurveSegment) {
          if (!curve3(s, part, problem, depth + 1)) return false;
        } else {
          const TStepArgs seg = F.args(s);
          if (!curve3(seg.requiredRef(2), part, problem, depth + 1)) return false;
          if (seg.logical(1) == false) std::reverse(part.begin(), part.end());
        }
        FBudget.build(part.size() * sizeof(TVec3));
        points.insert(points.end(), part.begin(), part.end());
      }
      return true;
    case TStepType::IfcIndexedPolyCurve: {
      // Points (a 2D or 3D point list), Segments: where given, their indices in turn (an arc's three points
      // as they are).
      const TStepArgs pl = F.args(a.requiredRef(0));
      std::vector<TVec3> all;
      FBudget.build(pl.items(0).size() * sizeof(TVec3));
      for (int item : pl.items(0)) {
        const TStepValue& v = pl.values[std::size_t(item)];
        if (v.kind != TStepKind::List || v.count < 2 || v.count > 3)
          pl.fail(translated("IfcBadPoint", "un point a de 1 à 3 coordonnées."));
        double c[3] = {0, 0, 0};
        for (int k = 0; k < v.count; ++k)
          c[k] = pl.numberOf(pl.values[std::size_t(v.first + k)]).value_or(0) * FScale;
        all.push_back({c[0], c[1], c[2]});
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
          const double at = a.numberOf(a.values[std::size_t(idx.first + k)]).value_or(0);
          if (!(at >= 1 && at <= double(all.size())))
            a.fail(translated("IfcBadIndex", "un indice de point est hors de la liste."));
          if (points.size() == points.capacity()) FBudget.build(points.size() * sizeof(TVec3));
          points.push_back(all[std::size_t(at) - 1]);
        }
      }
      return true;
    }
    case TStepType::IfcCircle:
    case TStepType::IfcTrimmedCurve: {
      // A whole circle, or a curve trimmed at two points or parameters (BasisCurve, Trim1, Trim2,
      // SenseAgreement) on a line or a circle.
      const bool whole = F.type(index) == TStepType::IfcCircle;
      const int basis = whole ? index : a.requiredRef(0);
      std::optional<TVec3> p1, p2;
      std::optional<double> t1, t2;
      auto trim = [&](int attr, std::optional<TVec3>& pt, std::optional<double>& param) {
        for (int item : a.items(attr)) {
          const TStepValue& v = a.values[std::size_t(item)];
          if (v.kind == TStepKind::Ref)
            pt = point3(a.refOf(v));
          else if (const auto x = a.numberOf(v))
            param = *x;
        }
      };
      if (!whole) {
        trim(1, p1, t1);
        trim(2, p2, t2);
        if ((!p1 && !t1) || (!p2 && !t2)) return notRead();
      }
      const bool sense = whole || a.logical(3).value_or(true);
      if (F.type(basis) == TStepType::IfcLine) {
        const TStepArgs line = F.args(basis);
        const TVec3 origin = point3(line.requiredRef(0));
        const TStepArgs vec = F.args(line.requiredRef(1));
        const TVec3 dir = mul(direction3(vec.requiredRef(0)), vec.number(1).value_or(1.0) * FScale);
        TVec3 s = p1 ? *p1 : add(origin, mul(dir, *t1)), e = p2 ? *p2 : add(origin, mul(dir, *t2));
        if (!sense) std::swap(s, e);
        points.push_back(s);
        points.push_back(e);
        return true;
      }
      if (F.type(basis) != TStepType::IfcCircle) return notRead();
      const TStepArgs circle = F.args(basis);
      const TTransform c = axis2Placement(circle.requiredRef(0));
      const double r = circle.requiredNumber(1) * FScale;
      auto angleOf = [&](const std::optional<TVec3>& p, const std::optional<double>& t) {
        if (p) return std::atan2(dot(sub(*p, c.origin), c.y), dot(sub(*p, c.origin), c.x));
        return *t * FAngle;
      };
      constexpr double kTurn = 2 * std::numbers::pi;
      double s = whole ? 0 : angleOf(p1, t1), e = whole ? kTurn : angleOf(p2, t2);
      if (!std::isfinite(s) || !std::isfinite(e) || !(r > 0 && r <= kFarthest)) return notRead();
      s = std::fmod(s, kTurn);
      e = whole ? s + kTurn : std::fmod(e, kTurn);
      if (sense) {
        while (e <= s) e += kTurn;
      } else {
        while (e >= s) e -= kTurn;
      }
      const int steps = std::max(1, int(std::ceil(std::abs(e - s) / kArcStep)));
      FBudget.build(std::size_t(steps + 1) * sizeof(TVec3));
      for (int k = 0; k <= steps; ++k) {
        const double t = s + (e - s) * k / steps;
        points.push_back(add(c.origin, add(mul(c.x, r * std::cos(t)), mul(c.y, r * std::sin(t)))));
      }
      return true;
    }
    default:
      return notRead();
  }
}

void TIfcGeometry::sweptSolid(int index, const TTransform& frame, TIfcShape& shape, int depth) {
  const TStepArgs a = F.args(index);
  const TStepType type = F.type(index);
  QString problem;
  auto refuse = [&] {
    if (shape.problem.isEmpty())
      shape.problem = problem.isEmpty()
                          ? translated("IfcItemNotRead", "forme %1 non lue").arg(F.describe(index))
                          : problem;
  };
  if (type == TStepType::IfcSweptDiskSolid || type == TStepType::IfcSweptDiskSolidPolygonal) {
    // Directrix, Radius, InnerRadius, StartParam, EndParam: a disk, or a ring, along the curve.
    std::vector<TVec3> line;
    if (!curve3(a.requiredRef(0), line, problem, depth + 1)) return refuse();
    const double r = a.number(1).value_or(0) * FScale, inner = a.number(2).value_or(0) * FScale;
    if (!(r > 0 && r <= kFarthest && inner >= 0 && inner < r)) return refuse();
    std::vector<std::vector<TVec2>> loops{circleLoop(r)};
    if (inner > 0) {
      loops.push_back(circleLoop(inner));
      std::reverse(loops.back().begin(), loops.back().end());
    }
    for (TVec3& p : line) p = frame.point(p);
    // The disk's axes carried along the line, each square to it and nearest the one before.
    TVec3 previous{0, 0, 1};
    bool closes = false;
    const auto sections = alongLine(loops, line, closes, [&](const TVec3& t) {
      TVec3 x = sub(previous, mul(t, dot(previous, t)));
      if (norm(x) <= 1e-6) x = std::abs(t.z) < 0.9 ? cross(t, TVec3{0, 0, 1}) : cross(t, TVec3{1, 0, 0});
      x = unit(x, {1, 0, 0});
      previous = x;
      return std::pair(x, cross(t, x));
    });
    if (sections.empty()) return refuse();
    loft(sections, closes, line.size() > 2, shape);
    return;
  }
  // SweptArea, Position, then each kind's own.
  std::vector<TIfcSolid> parts;
  if (!profile(a.requiredRef(0), parts, problem, depth + 1)) return refuse();
  const TTransform placed = frame * axis2Placement(a.ref(1));
  std::vector<TIfcSolid> ends;
  if (type == TStepType::IfcExtrudedAreaSolidTapered || type == TStepType::IfcRevolvedAreaSolidTapered) {
    // EndSweptArea: the profile the sweep ends on, its parts and loops matched with the first one's.
    if (!profile(a.requiredRef(4), ends, problem, depth + 1)) return refuse();
    if (ends.size() != parts.size()) return refuse();
    auto drawn = [](const TIfcSolid& part) {
      return std::all_of(part.inners.begin(), part.inners.end(),
                         [](const std::vector<TVec2>& loop) { return loop.size() >= 3; });
    };
    for (std::size_t k = 0; k < parts.size(); ++k) {
      if (ends[k].inners.size() != parts[k].inners.size() || !drawn(parts[k]) || !drawn(ends[k]))
        return refuse();
      matchLoops(parts[k].outer, ends[k].outer);
      for (std::size_t v = 0; v < parts[k].inners.size(); ++v)
        matchLoops(parts[k].inners[v], ends[k].inners[v]);
    }
    if (type == TStepType::IfcExtrudedAreaSolidTapered) {
      // ExtrudedDirection, Depth: the first profile at the base, the end one at the top.
      const TVec3 extrusion = direction3(a.requiredRef(2));
      const TVec3 along = placed.direction(extrusion);
      if (norm(extrusion) <= kTiny || norm(along) <= kTiny) return refuse();
      const TVec3 lift =
          mul(unit(along, {0, 0, 1}), a.requiredNumber(3) * FScale * norm(along) / norm(extrusion));
      for (std::size_t k = 0; k < parts.size(); ++k) {
        const auto from = loopsOf(parts[k]), to = loopsOf(ends[k]);
        std::vector<TSection> sections(2);
        for (std::size_t l = 0; l < from.size(); ++l) {
          auto& bottom = sections[0].emplace_back();
          auto& top = sections[1].emplace_back();
          for (std::size_t i = 0; i < from[l].size(); ++i) {
            bottom.push_back(placed.point({from[l][i].x, from[l][i].y, 0}));
            top.push_back(add(placed.point({to[l][i].x, to[l][i].y, 0}), lift));
          }
        }
        loft(sections, false, false, shape);
      }
      return;
    }
  }
  if (type == TStepType::IfcRevolvedAreaSolid || type == TStepType::IfcRevolvedAreaSolidTapered) {
    // Axis (an IfcAxis1Placement in the profile's plane: Location, Axis), Angle.
    const TStepArgs ax = F.args(a.requiredRef(2));
    const TVec3 origin = point3(ax.requiredRef(0));
    const TVec3 axis = unit(ax.ref(1) >= 0 ? direction3(ax.ref(1)) : TVec3{0, 0, 1}, {});
    const double angle = a.requiredNumber(3) * FAngle;
    if (norm(axis) <= kTiny || !(std::abs(angle) > kTiny) || !std::isfinite(angle)) return refuse();
    const double turn = std::min(std::abs(angle), 2 * std::numbers::pi);
    const bool closes = turn >= 2 * std::numbers::pi - kWholeTurnSlack;
    const int steps = std::max(1, int(std::ceil(turn / kArcStep)));
    const double sign = angle < 0 ? -1 : 1;
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const auto from = loopsOf(parts[k]);
      const auto to = ends.size() == parts.size() ? loopsOf(ends[k]) : from;
      std::vector<TSection> sections;
      std::size_t points = 0;
      for (const auto& loop : from) points += loop.size();
      FBudget.build(std::size_t(steps + 1) * points * sizeof(TVec3));
      for (int s = 0; s <= (closes ? steps - 1 : steps); ++s) {
        const double share = double(s) / steps, t = sign * turn * share;
        const double cs = std::cos(t), sn = std::sin(t);
        TSection& section = sections.emplace_back();
        for (std::size_t l = 0; l < from.size(); ++l) {
          auto& loop = section.emplace_back();
          for (std::size_t i = 0; i < from[l].size(); ++i) {
            const TVec2 p{from[l][i].x + (to[l][i].x - from[l][i].x) * share,
                          from[l][i].y + (to[l][i].y - from[l][i].y) * share};
            // Turned about the axis (Rodrigues' rotation), in the profile's plane, then placed.
            const TVec3 v = sub({p.x, p.y, 0}, origin);
            const TVec3 turned =
                add(add(mul(v, cs), mul(cross(axis, v), sn)), mul(axis, dot(axis, v) * (1 - cs)));
            loop.push_back(placed.point(add(origin, turned)));
          }
        }
      }
      loft(sections, closes, true, shape);
    }
    return;
  }
  // IfcSurfaceCurveSweptAreaSolid, IfcFixedReferenceSweptAreaSolid: Directrix, StartParam, EndParam, then
  // ReferenceSurface (the profile's y axis its normal) or FixedReference (the profile's x axis towards it).
  std::vector<TVec3> line;
  if (!curve3(a.requiredRef(2), line, problem, depth + 1)) return refuse();
  for (TVec3& p : line) p = placed.point(p);
  TVec3 reference{0, 0, 1};
  const bool fixed = type == TStepType::IfcFixedReferenceSweptAreaSolid;
  if (fixed) {
    reference = unit(placed.direction(direction3(a.requiredRef(5))), {});
  } else {
    const int surface = a.requiredRef(5);
    if (F.type(surface) != TStepType::IfcPlane) {
      problem = translated("IfcSurfaceNotRead", "surface %1 non lue").arg(F.describe(surface));
      return refuse();
    }
    reference = unit(placed.direction(axis2Placement(F.args(surface).requiredRef(0)).z), {});
  }
  if (norm(reference) <= kTiny) return refuse();
  for (const TIfcSolid& part : parts) {
    bool closes = false;
    const auto sections = alongLine(loopsOf(part), line, closes, [&](const TVec3& t) {
      if (fixed) {
        const TVec3 x = unit(sub(reference, mul(t, dot(reference, t))), cross(TVec3{0, 0, 1}, t));
        return std::pair(x, cross(t, x));
      }
      const TVec3 x = unit(cross(reference, t), {1, 0, 0});
      return std::pair(x, cross(t, x));
    });
    if (sections.empty()) return refuse();
    loft(sections, closes, line.size() > 2, shape);
  }
}

#pragma GCC diagnostic pop
