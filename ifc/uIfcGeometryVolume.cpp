// ifc/uIfcGeometryVolume.cpp — the volume of a body: its extruded solids and closed face sets, less the
// half-spaces cut away from them and the solids a boolean difference takes away.
//
// Each closed surface is cut into triangles, and each triangle spans a tetrahedron with a fixed point: the
// solid is those tetrahedra counted with the sign of their turn (a surface that is no convex one among them).
// A tetrahedron is convex, so that what a half-space or another tetrahedron leaves of it is convex too and
// measured by its faces: what the cuts leave of the solid is the sum of what they leave of each tetrahedron.
#include "uIfcGeometryInternal.h"

#include <optional>
#include <vector>

using namespace uIfcGeometryInternal;

namespace {

// A triangle of a closed surface, in its surface's turn.
struct TTriangle {
  TVec3 a, b, c;
};

// A half-space kept: n · x <= d.
struct TKeep {
  TVec3 n;
  double d = 0;
};

// A tetrahedron smaller than this is none (m³).
constexpr double kNoVolume = 1e-15;
// A point this near a plane lies in it (m).
constexpr double kOnPlane = 1e-12;
// The steps a tetrahedron's clip counts against the polygon operations' budget.
constexpr std::uint64_t kStepsPerClip = 16;

// A convex body as its faces (each a convex polygon).
using TConvex = std::vector<std::vector<TVec3>>;

TConvex tetrahedron(const TVec3& o, const TTriangle& t) {
  return {{o, t.a, t.b}, {o, t.b, t.c}, {o, t.c, t.a}, {t.a, t.b, t.c}};
}

// What the half-space leaves of a convex body: each face clipped, and the section closing it.
TConvex clipped(const TConvex& body, const TKeep& keep) {
  TConvex out;
  std::vector<TVec3> section;
  for (const std::vector<TVec3>& face : body) {
    // A face in the plane is the section's: kept as a face too, it would count twice.
    if (std::all_of(face.begin(), face.end(), [&](const TVec3& p) {
          return std::fabs(dot(keep.n, p) - keep.d) <= kOnPlane * norm(keep.n);
        })) {
      section.insert(section.end(), face.begin(), face.end());
      continue;
    }
    std::vector<TVec3> kept;
    for (std::size_t i = 0; i < face.size(); ++i) {
      const TVec3& p = face[i];
      const TVec3& q = face[(i + 1) % face.size()];
      const double dp = dot(keep.n, p) - keep.d, dq = dot(keep.n, q) - keep.d;
      if (dp <= 0) kept.push_back(p);
      if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
        const TVec3 x = add(p, mul(sub(q, p), dp / (dp - dq)));
        kept.push_back(x);
        section.push_back(x);
      } else if (dp == 0) {
        section.push_back(p);
      }
    }
    if (kept.size() >= 3) out.push_back(std::move(kept));
  }
  if (section.size() >= 3) {
    // The section's points in turn about its centre.
    TVec3 c;
    for (const TVec3& p : section) c = add(c, p);
    c = mul(c, 1.0 / double(section.size()));
    const TVec3 n = unit(keep.n, TVec3{0, 0, 1});
    const TVec3 u = unit(sub(section.front(), c), unit(cross(n, TVec3{1, 0, 0}), TVec3{0, 1, 0}));
    const TVec3 v = cross(n, u);
    std::sort(section.begin(), section.end(), [&](const TVec3& p, const TVec3& q) {
      return std::atan2(dot(sub(p, c), v), dot(sub(p, c), u)) <
             std::atan2(dot(sub(q, c), v), dot(sub(q, c), u));
    });
    out.push_back(std::move(section));
  }
  return out;
}

// The volume of a convex body: each face's cone from a point within.
double convexVolume(const TConvex& body) {
  std::size_t count = 0;
  TVec3 r;
  for (const auto& face : body)
    for (const TVec3& p : face) {
      r = add(r, p);
      ++count;
    }
  if (count == 0) return 0;
  r = mul(r, 1.0 / double(count));
  double volume = 0;
  for (const auto& face : body) {
    TVec3 area;  // the face's vector area (Newell)
    for (std::size_t i = 1; i + 1 < face.size(); ++i)
      area = add(area, cross(sub(face[i], face[0]), sub(face[i + 1], face[0])));
    volume += std::fabs(dot(area, sub(face[0], r))) / 6;
  }
  return volume;
}

// The half-spaces of a tetrahedron's inside (its faces turned outwards).
std::vector<TKeep> insideOf(const TVec3& o, const TTriangle& t) {
  const TVec3 corners[4] = {o, t.a, t.b, t.c};
  std::vector<TKeep> out;
  for (int f = 0; f < 4; ++f) {
    const TVec3& p = corners[(f + 1) % 4];
    const TVec3& q = corners[(f + 2) % 4];
    const TVec3& s = corners[(f + 3) % 4];
    TVec3 n = cross(sub(q, p), sub(s, p));
    if (dot(n, sub(corners[f], p)) > 0) n = mul(n, -1);
    out.push_back({n, dot(n, p)});
  }
  return out;
}

double signedVolume(const TVec3& o, const TTriangle& t) {
  return dot(sub(t.a, o), cross(sub(t.b, o), sub(t.c, o))) / 6;
}

// The triangles of a loop's fan, in its turn (flip: the other way round).
void fan(const std::vector<TVec3>& loop, bool flip, std::vector<TTriangle>& out) {
  for (std::size_t i = 1; i + 1 < loop.size(); ++i)
    out.push_back(flip ? TTriangle{loop[0], loop[i + 1], loop[i]} : TTriangle{loop[0], loop[i], loop[i + 1]});
}

TVec3 newell(const std::vector<TVec3>& loop) {
  TVec3 n;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const TVec3& p = loop[i];
    const TVec3& q = loop[(i + 1) % loop.size()];
    n = add(n, cross(p, q));
  }
  return n;
}

// The closed surface of an extruded solid: its profile at both ends and a side along each edge, the outline
// turned counter-clockwise and the voids clockwise.
std::vector<TTriangle> surfaceOf(const TIfcSolid& s) {
  std::vector<TTriangle> out;
  const TVec3 d = mul(s.direction, s.depth);
  auto ring = [&](std::vector<TVec2> loop, bool outer) {
    if (loop.size() < 3) return;
    if ((PolygonArea(loop) > 0) != outer) std::reverse(loop.begin(), loop.end());
    std::vector<TVec3> bottom, top;
    for (const TVec2& p : loop) {
      bottom.push_back(s.frame.point(TVec3{p.x, p.y, 0}));
      top.push_back(add(bottom.back(), d));
    }
    fan(bottom, true, out);
    fan(top, false, out);
    for (std::size_t i = 0; i < bottom.size(); ++i) {
      const std::size_t j = (i + 1) % bottom.size();
      out.push_back({bottom[i], bottom[j], top[j]});
      out.push_back({bottom[i], top[j], top[i]});
    }
  };
  ring(s.outer, true);
  for (const auto& inner : s.inners) ring(inner, false);
  return out;
}

// The closed surface of a face set, each face's voids turned against its outline.
std::vector<TTriangle> surfaceOf(const TIfcBrep& b) {
  std::vector<TTriangle> out;
  for (const TIfcFacet& f : b.faces) {
    if (f.loops.empty()) continue;
    const TVec3 n = newell(f.loops.front());
    fan(f.loops.front(), false, out);
    for (std::size_t l = 1; l < f.loops.size(); ++l) fan(f.loops[l], dot(newell(f.loops[l]), n) > 0, out);
  }
  return out;
}

// The half-spaces a cut keeps: an unbounded cut the side against its normal; none for a bounded one.
std::optional<TKeep> keptBy(const TIfcCut& cut) {
  if (cut.bounded) return std::nullopt;
  return TKeep{cut.normal, dot(cut.normal, cut.origin)};
}

// The prisms of a bounded cut's polygon: the triangles of its fan, each as the three half-spaces of its
// inside along the frame's z, with the sign of its turn.
std::vector<std::pair<double, std::vector<TKeep>>> prismsOf(const TIfcCut& cut) {
  std::vector<std::pair<double, std::vector<TKeep>>> out;
  if (!cut.boundary || cut.boundary->size() < 3) return out;
  const std::vector<TVec2>& p = *cut.boundary;
  const TVec3 z = cut.frame.direction(TVec3{0, 0, 1});
  for (std::size_t i = 1; i + 1 < p.size(); ++i) {
    const TVec3 c[3] = {cut.frame.point(TVec3{p[0].x, p[0].y, 0}), cut.frame.point(TVec3{p[i].x, p[i].y, 0}),
                        cut.frame.point(TVec3{p[i + 1].x, p[i + 1].y, 0})};
    const double turn = dot(cross(sub(c[1], c[0]), sub(c[2], c[0])), z);
    if (std::fabs(turn) < kTiny) continue;
    std::vector<TKeep> sides;
    for (int k = 0; k < 3; ++k) {
      const TVec3& a = c[k];
      const TVec3& b = c[(k + 1) % 3];
      TVec3 n = cross(sub(b, a), z);
      if (dot(n, sub(c[(k + 2) % 3], a)) > 0) n = mul(n, -1);
      sides.push_back({n, dot(n, a)});
    }
    out.emplace_back(turn > 0 ? 1.0 : -1.0, std::move(sides));
  }
  return out;
}

// What the half-spaces leave of the tetrahedron (o, t), counted against the budget; none when it passes it.
std::optional<double> leftOf(const TVec3& o, const TTriangle& t, const std::vector<TKeep>& keeps) {
  if (!IfcSpend(kStepsPerClip * (keeps.size() + 1))) return std::nullopt;
  TConvex body = tetrahedron(o, t);
  for (const TKeep& k : keeps) {
    body = clipped(body, k);
    if (body.empty()) return 0.0;
  }
  return convexVolume(body);
}

struct TSurface {
  std::vector<TTriangle> triangles;
  const std::vector<TIfcCut>* cuts = nullptr;
};

// The volume of one closed surface less its cuts, from the point o; none when it passes the budget.
std::optional<double> surfaceVolume(const TSurface& s, const TVec3& o, const std::vector<TKeep>& within) {
  std::vector<TKeep> keeps = within;
  std::vector<std::pair<double, std::vector<TKeep>>> bounded;  // the cut prisms, each with its sign
  for (const TIfcCut& cut : *s.cuts) {
    if (const auto k = keptBy(cut)) {
      keeps.push_back(*k);
      continue;
    }
    for (auto& [sign, sides] : prismsOf(cut)) {
      sides.push_back({mul(cut.normal, -1), -dot(cut.normal, cut.origin)});  // the side cut away
      bounded.emplace_back(sign, std::move(sides));
    }
  }
  double volume = 0;
  for (const TTriangle& t : s.triangles) {
    IfcPoll();
    const double v = signedVolume(o, t);
    if (std::fabs(v) < kNoVolume) continue;
    const double sign = v > 0 ? 1 : -1;
    const auto whole = leftOf(o, t, keeps);
    if (!whole) return std::nullopt;
    double left = *whole;
    for (const auto& [prismSign, sides] : bounded) {
      if (left <= 0) break;
      std::vector<TKeep> cutAway = keeps;
      cutAway.insert(cutAway.end(), sides.begin(), sides.end());
      const auto off = leftOf(o, t, cutAway);
      if (!off) return std::nullopt;
      left -= prismSign * *off;
    }
    volume += sign * left;
  }
  return std::fabs(volume);
}

std::vector<TSurface> surfacesOf(const TIfcShape& shape) {
  std::vector<TSurface> out;
  for (const TIfcSolid& s : shape.solids) out.push_back({surfaceOf(s), &s.cuts});
  for (const TIfcBrep& b : shape.faceSets) out.push_back({surfaceOf(b), &b.cuts});
  return out;
}

}  // namespace

std::optional<double> TIfcGeometry::volume(const TIfcShape& body) {
  if (body.solids.empty() && body.faceSets.empty()) return std::nullopt;
  const std::vector<TSurface> surfaces = surfacesOf(body);
  // The fixed point: the middle of the body's corners, so that the tetrahedra stay near the body.
  TVec3 o;
  std::size_t count = 0;
  for (const TSurface& s : surfaces)
    for (const TTriangle& t : s.triangles) {
      o = add(o, add(t.a, add(t.b, t.c)));
      count += 3;
    }
  if (count == 0) return std::nullopt;
  o = mul(o, 1.0 / double(count));
  IfcFits(count * sizeof(TTriangle));
  double volume = 0;
  for (const TSurface& s : surfaces) {
    const auto v = surfaceVolume(s, o, {});
    if (!v) return std::nullopt;
    volume += *v;
  }
  // What the removed solids take of the body: of each removed tetrahedron, the body's share, with the sign
  // of its turn in its surface's (whichever way that surface turns).
  for (const TIfcShape& removed : body.removed)
    for (const TSurface& r : surfacesOf(removed)) {
      double turn = 0;
      for (const TTriangle& rt : r.triangles) turn += signedVolume(o, rt);
      if (std::fabs(turn) < kNoVolume) continue;
      for (const TTriangle& rt : r.triangles) {
        const double rv = signedVolume(o, rt);
        if (std::fabs(rv) < kNoVolume) continue;
        const std::vector<TKeep> inside = insideOf(o, rt);
        for (const TSurface& s : surfaces) {
          const auto taken = surfaceVolume(s, o, inside);
          if (!taken) return std::nullopt;
          volume -= ((rv > 0) == (turn > 0) ? 1 : -1) * *taken;
        }
      }
    }
  return std::max(0.0, volume);
}
