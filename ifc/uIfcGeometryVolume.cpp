// ifc/uIfcGeometryVolume.cpp — the volume of a body: its extruded solids and closed face sets, less the
// half-spaces cut away from them and the solids a boolean difference takes away.
//
// Every solid is cut into convex cells, each counted with a sign: an extrusion of a convex profile is one
// prism, one of any other profile the prisms over its loops' fans, a closed face set the tetrahedra its
// triangles span with its middle, each with the sign of its turn (the signs add up to one inside the solid,
// to none outside). What is taken away (a half-space bounded by a polygon, a removed solid, an opening) is
// cut into convex parts the same way, and taking a part of sign s from a cell of sign t adds their common
// part, a convex cell again, with the sign -s·t: each cell then counts once wherever the parts taken away
// overlap one another (the region they take is their union, not their sum). A part is clipped only against
// the cells whose boxes it meets, and those only among the cells of the bodies taken away before it whose
// boxes meet its own (found by a sweep of the boxes): the cost follows the parts that meet, not the product
// of the counts.
#include "uIfcGeometryInternal.h"

#include <optional>
#include <vector>

using namespace uIfcGeometryInternal;

namespace {

// A half-space kept: n · x <= d.
struct TKeep {
  TVec3 n;
  double d = 0;
};

// A convex cell smaller than this is none (m³).
constexpr double kNoVolume = 1e-15;
// A point this near a plane lies in it (m).
constexpr double kOnPlane = 1e-12;
// The steps a clip counts against the polygon operations' budget, for each half-space it clips by.
constexpr std::uint64_t kStepsPerClip = 16;
// Points closer than this to a profile's straight line between its neighbours leave it convex (m²: twice the
// area of the triangle the three span).
constexpr double kConvexSlack = 1e-12;

struct TBox {
  TVec3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
  void add(const TVec3& p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  void add(const TBox& b) {
    add(b.lo);
    add(b.hi);
  }
  bool meets(const TBox& b) const {
    return lo.x <= b.hi.x && b.lo.x <= hi.x && lo.y <= b.hi.y && b.lo.y <= hi.y && lo.z <= b.hi.z &&
           b.lo.z <= hi.z;
  }
};

// The box of everything: a part whose reach the half-spaces alone bound (a cut bounded by a polygon).
constexpr TBox kEverywhere{{-1e300, -1e300, -1e300}, {1e300, 1e300, 1e300}};

// A convex polytope as its faces (each a convex polygon), their points one after another in one list.
struct TPolytope {
  std::vector<TVec3> points;
  std::vector<std::uint32_t> ends;  // the end of each face in points
  void clear() {
    points.clear();
    ends.clear();
  }
  std::size_t faces() const { return ends.size(); }
  std::uint32_t begin(std::size_t f) const { return f == 0 ? 0 : ends[f - 1]; }
  void endFace() { ends.push_back(std::uint32_t(points.size())); }
};

// The lists a clip works in, kept from one clip to the next so that clipping allocates nothing once they
// have grown to the cells' size.
struct TClipScratch {
  TPolytope a, b;
  std::vector<double> side;                       // each point's distance past the plane
  std::vector<std::pair<double, TVec3>> section;  // the section's points with their angle about its middle
};

// An angle's stand-in, rising with the angle of (x, y) from 0 to 4 round the turn: ordered as the angles are,
// without a trigonometric function.
double pseudoAngle(double x, double y) {
  const double sum = std::fabs(x) + std::fabs(y);
  if (sum == 0) return 0;
  const double t = y / sum;                     // -1..1
  return x >= 0 ? (t < 0 ? 4 + t : t) : 2 - t;  // quadrants I, IV (3..4), II and III (1..3)
}

// What the half-space leaves of the convex body in: each face clipped, and the section closing it, into out.
// Returns false, leaving out untouched, where the half-space keeps it whole (out is then not needed).
bool clipped(const TPolytope& in, const TKeep& keep, TPolytope& out, TClipScratch& s) {
  const double scale = norm(keep.n);
  const std::size_t points = in.points.size();
  s.side.resize(points);
  double most = -1e300, least = 1e300;
  for (std::size_t i = 0; i < points; ++i) {
    s.side[i] = dot(keep.n, in.points[i]) - keep.d;
    most = std::max(most, s.side[i]);
    least = std::min(least, s.side[i]);
  }
  out.clear();
  if (most <= 0) return false;  // every point kept
  if (least >= 0) return true;  // nothing kept but what lies in the plane
  // A face clipped gains one point at most, the section takes two of each face at most and the points in
  // the plane: the lists are sized once for that and written in place.
  const std::size_t faces = in.faces();
  out.points.resize(points + faces);
  s.section.resize(2 * faces + points);
  TVec3* kept = out.points.data();
  std::pair<double, TVec3>* section = s.section.data();
  std::size_t nKept = 0, nSection = 0;
  for (std::size_t f = 0; f < faces; ++f) {
    const std::uint32_t first = in.begin(f), end = in.ends[f];
    // A face in the plane is the section's: kept as a face too, it would count twice.
    bool inPlane = true;
    for (std::uint32_t i = first; i < end && inPlane; ++i) inPlane = std::fabs(s.side[i]) <= kOnPlane * scale;
    if (inPlane) {
      for (std::uint32_t i = first; i < end; ++i) section[nSection++] = {0, in.points[i]};
      continue;
    }
    const std::size_t start = nKept;
    for (std::uint32_t i = first; i < end; ++i) {
      const std::uint32_t j = i + 1 < end ? i + 1 : first;
      const TVec3 &p = in.points[i], &q = in.points[j];
      const double dp = s.side[i], dq = s.side[j];
      if (dp <= 0) kept[nKept++] = p;
      if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
        const TVec3 x = add(p, mul(sub(q, p), dp / (dp - dq)));
        kept[nKept++] = x;
        section[nSection++] = {0, x};
      } else if (dp == 0) {
        section[nSection++] = {0, p};
      }
    }
    if (nKept - start >= 3)
      out.ends.push_back(std::uint32_t(nKept));
    else
      nKept = start;
  }
  out.points.resize(nKept);
  s.section.resize(nSection);
  if (nSection >= 3) {
    // The section's points in turn about its centre, each one's angle worked out once.
    TVec3 c;
    for (std::size_t i = 0; i < nSection; ++i) c = add(c, section[i].second);
    c = mul(c, 1.0 / double(nSection));
    const TVec3 n = unit(keep.n, TVec3{0, 0, 1});
    const TVec3 u = unit(sub(section[0].second, c), unit(cross(n, TVec3{1, 0, 0}), TVec3{0, 1, 0}));
    const TVec3 v = cross(n, u);
    for (std::size_t i = 0; i < nSection; ++i) {
      const TVec3 r = sub(section[i].second, c);
      section[i].first = pseudoAngle(dot(r, u), dot(r, v));
    }
    std::sort(s.section.begin(), s.section.end(),
              [](const auto& p, const auto& q) { return p.first < q.first; });
    for (const auto& p : s.section) out.points.push_back(p.second);
    out.endFace();
  }
  return true;
}

// Whether the half-spaces leave nothing of the convex body: all its points lie beyond one of them.
bool apart(const TPolytope& body, const TKeep* keeps, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    bool beyond = true;
    for (std::size_t i = 0; i < body.points.size() && beyond; ++i)
      beyond = dot(keeps[k].n, body.points[i]) - keeps[k].d >= 0;
    if (beyond) return true;
  }
  return false;
}

// The volume of a convex body: each face's cone from a point within.
double convexVolume(const TPolytope& body) {
  if (body.points.empty()) return 0;
  TVec3 r;
  for (const TVec3& p : body.points) r = add(r, p);
  r = mul(r, 1.0 / double(body.points.size()));
  double volume = 0;
  for (std::size_t f = 0; f < body.faces(); ++f) {
    const std::uint32_t first = body.begin(f), end = body.ends[f];
    TVec3 area;  // the face's vector area
    for (std::uint32_t i = first + 1; i + 1 < end; ++i)
      area = add(area,
                 cross(sub(body.points[i], body.points[first]), sub(body.points[i + 1], body.points[first])));
    volume += std::fabs(dot(area, sub(body.points[first], r))) / 6;
  }
  return volume;
}

// A convex part of what is taken away: the half-spaces of its inside, its box and its sign.
struct TPart {
  std::uint32_t firstKeep = 0, keeps = 0;  // in the list of the parts' half-spaces
  double sign = 1;
  TBox box;
  // Its polytope in the list of the parts' faces, where it is closed and bounded by its faces alone: a part
  // of many faces is clipped by the few half-spaces of a cell, not the cell by its many (the same common
  // part, at a small share of the work).
  std::uint32_t firstPoint = 0, firstFace = 0, faces = 0;
};

// The half-spaces of a convex polytope's inside (each face's plane, turned away from its middle) into keeps.
void insideOf(const TPolytope& body, std::vector<TKeep>& keeps);

// What a body is cut into: convex cells (a polytope each, in one list of points and faces), and the convex
// parts of what is taken away from it with their half-spaces.
class TCells {
 public:
  struct TCell {
    std::uint32_t firstFace = 0, faces = 0;
    double sign = 1, volume = 0;
    TBox box;
    int surface = 0;  // the solid or face set of the body it is a cell of
  };

  // A closed cell of a solid, clipped by the half-spaces kept of it: kept where anything is left.
  bool addCell(const TPolytope& body, double sign, int surface, const TKeep* keeps, std::size_t count) {
    const TPolytope* at = &body;
    for (std::size_t k = 0; k < count; ++k) {
      TPolytope& next = at == &FScratch.a ? FScratch.b : FScratch.a;
      if (!clipped(*at, keeps[k], next, FScratch)) continue;
      at = &next;
      if (at->points.empty()) return false;
    }
    return keep(*at, sign, surface);
  }

  // Takes the part from the cells [first, end) of the surface (any where surface < 0): adds each common part
  // with the sign against the cell's, kept as a cell where hold says that a part taken later may meet it.
  // False where the clips pass the budget.
  bool take(const TPart& part, std::size_t first, std::size_t end, int surface, bool hold) {
    if (!IfcSpend(end - first)) return false;  // the boxes looked at
    for (std::size_t p = first; p < end; ++p) {
      const TCell& cell = FCells[p];
      if ((surface >= 0 && cell.surface != surface) || !cell.box.meets(part.box)) continue;
      if (!IfcSpend(kStepsPerClip * (part.keeps + 1))) return false;
      const double sign = cell.sign;
      const int own = cell.surface;
      load(FScratch.a, FPoints, FFaceEnds, FFaceStarts[p], cell.firstFace, cell.faces);
      // cell is not looked at again: keeping a common part may move the list.
      const TKeep* by = &FKeeps[part.firstKeep];
      std::size_t count = part.keeps;
      if (part.faces > 0 && cell.faces < part.keeps) {
        FCellKeeps.clear();
        insideOf(FScratch.a, FCellKeeps);
        load(FScratch.a, FPartPoints, FPartEnds, part.firstPoint, part.firstFace, part.faces);
        by = FCellKeeps.data();
        count = FCellKeeps.size();
      }
      if (apart(FScratch.a, by, count)) continue;
      const TPolytope* at = &FScratch.a;
      for (std::size_t k = 0; k < count && !at->points.empty(); ++k) {
        TPolytope& next = at == &FScratch.a ? FScratch.b : FScratch.a;
        if (clipped(*at, by[k], next, FScratch)) at = &next;
      }
      if (!at->points.empty()) keep(*at, -part.sign * sign, own, hold);
    }
    return true;
  }

  std::size_t count() const { return FCells.size(); }
  const TCell& operator[](std::size_t p) const { return FCells[p]; }
  // The cells' volumes counted with their signs.
  double volume() const { return FVolume; }

  // The parts' half-spaces: a part's are added, then the part.
  std::vector<TKeep>& keeps() { return FKeeps; }
  // Keeps the polytope of a part.
  void keepPart(TPart& part, const TPolytope& body) {
    IfcFits((FPartPoints.size() + body.points.size()) * sizeof(TVec3));
    part.firstFace = std::uint32_t(FPartEnds.size());
    part.faces = std::uint32_t(body.faces());
    const std::uint32_t base = std::uint32_t(FPartPoints.size());
    part.firstPoint = base;
    FPartPoints.insert(FPartPoints.end(), body.points.begin(), body.points.end());
    for (const std::uint32_t e : body.ends) FPartEnds.push_back(base + e);
  }

 private:
  // Counts a cell, and keeps it where hold says that a part taken later may meet it.
  bool keep(const TPolytope& body, double sign, int surface, bool hold = true) {
    const double volume = convexVolume(body);
    if (!(volume >= kNoVolume)) return false;
    FVolume += sign * volume;
    if (!hold) return true;
    TCell cell{std::uint32_t(FFaceEnds.size()), std::uint32_t(body.faces()), sign, volume, {}, surface};
    const std::uint32_t base = std::uint32_t(FPoints.size());
    // Held while the volume is measured: refused, as any geometry, past the element's budget.
    IfcFits((FPoints.size() + body.points.size()) * sizeof(TVec3) + FCells.size() * sizeof(TCell));
    for (const TVec3& p : body.points) {
      FPoints.push_back(p);
      cell.box.add(p);
    }
    for (const std::uint32_t e : body.ends) FFaceEnds.push_back(base + e);
    FFaceStarts.push_back(base);
    FCells.push_back(cell);
    return true;
  }
  // Copies a polytope kept in lists of points and face ends (its points from base) into a.
  static void load(TPolytope& a, const std::vector<TVec3>& points, const std::vector<std::uint32_t>& ends,
                   std::uint32_t base, std::uint32_t firstFace, std::uint32_t faces) {
    a.clear();
    a.points.insert(a.points.end(), points.begin() + base, points.begin() + ends[firstFace + faces - 1]);
    for (std::uint32_t f = 0; f < faces; ++f) a.ends.push_back(ends[firstFace + f] - base);
  }

  double FVolume = 0;
  std::vector<TCell> FCells;
  std::vector<TVec3> FPoints;
  std::vector<std::uint32_t> FFaceEnds, FFaceStarts;  // FFaceStarts: by cell, its first point
  std::vector<TKeep> FKeeps, FCellKeeps;
  // The parts' polytopes.
  std::vector<TVec3> FPartPoints;
  std::vector<std::uint32_t> FPartEnds;
  TClipScratch FScratch;
};

// A triangle of a closed surface, in its surface's turn.
struct TTriangle {
  TVec3 a, b, c;
};

double signedVolume(const TVec3& o, const TTriangle& t) {
  return dot(sub(t.a, o), cross(sub(t.b, o), sub(t.c, o))) / 6;
}

TVec3 newell(const std::vector<TVec3>& loop) {
  TVec3 n;
  for (std::size_t i = 0; i < loop.size(); ++i) n = add(n, cross(loop[i], loop[(i + 1) % loop.size()]));
  return n;
}

// The triangles of a loop's fan, in its turn (flip: the other way round).
void fan(const std::vector<TVec3>& loop, bool flip, std::vector<TTriangle>& out) {
  for (std::size_t i = 1; i + 1 < loop.size(); ++i)
    out.push_back(flip ? TTriangle{loop[0], loop[i + 1], loop[i]} : TTriangle{loop[0], loop[i], loop[i + 1]});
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

// The half-spaces a solid's unbounded cuts keep (the side against each normal).
void keptBy(const std::vector<TIfcCut>& cuts, std::vector<TKeep>& out) {
  for (const TIfcCut& cut : cuts)
    if (!cut.bounded) out.push_back({cut.normal, dot(cut.normal, cut.origin)});
}

// Whether a loop turns one way only, its turn's sign into turn.
bool convexLoop(const std::vector<TVec2>& p, double& turn) {
  turn = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const TVec2 &a = p[i], &b = p[(i + 1) % p.size()], &c = p[(i + 2) % p.size()];
    const double t = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    if (std::fabs(t) <= kConvexSlack) continue;
    if (turn * t < 0) return false;
    turn = t;
  }
  return turn != 0;
}

// A loop of more points than this is cut into the triangles of its fan, not into its ears (ear clipping
// takes a time that grows as the square of the points).
constexpr std::size_t kMaxEarPoints = 64;

// Twice the signed area of the triangle a, b, c.
double turnOf(const TVec2& a, const TVec2& b, const TVec2& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The triangles of a simple loop cut off ear by ear, each turned counter-clockwise, into out: false where
// the loop is too long or no ear is found (a loop that crosses or touches itself).
bool earsOf(const std::vector<TVec2>& loop, std::vector<std::array<TVec2, 3>>& out) {
  out.clear();
  const std::size_t n = loop.size();
  if (n > kMaxEarPoints) return false;
  std::array<std::uint8_t, kMaxEarPoints> at{};  // the points left, counter-clockwise
  const bool counterClockwise = PolygonArea(loop) > 0;
  for (std::size_t i = 0; i < n; ++i) at[i] = std::uint8_t(counterClockwise ? i : n - 1 - i);
  std::size_t m = n;
  auto p = [&](std::size_t k) -> const TVec2& { return loop[at[k]]; };
  while (m > 3) {
    bool cut = false;
    for (std::size_t i = 0; i < m && !cut; ++i) {
      const std::size_t a = (i + m - 1) % m, c = (i + 1) % m;
      const double turn = turnOf(p(a), p(i), p(c));
      if (turn < 0) continue;  // a corner turned inwards
      bool ear = true;
      for (std::size_t k = 0; k < m && ear && turn > 0; ++k)
        if (k != a && k != i && k != c)
          ear = !(turnOf(p(a), p(i), p(k)) >= 0 && turnOf(p(i), p(c), p(k)) >= 0 &&
                  turnOf(p(c), p(a), p(k)) >= 0);
      if (!ear) continue;
      if (turn > 0) out.push_back({p(a), p(i), p(c)});  // a point on the line between its neighbours: no ear
      std::copy(at.begin() + std::ptrdiff_t(i) + 1, at.begin() + std::ptrdiff_t(m),
                at.begin() + std::ptrdiff_t(i));
      --m;
      cut = true;
    }
    if (!cut) return false;
  }
  if (turnOf(p(0), p(1), p(2)) > 0) out.push_back({p(0), p(1), p(2)});
  return true;
}

// Each convex cell of an extruded solid, in the world, with its sign: visit(polytope, sign). A convex
// profile without voids is one prism; any other the prisms over the triangles of each loop's ears, of the
// outline's sign or against it for a void; a loop that has none, over the triangles of its fan, each with
// the sign of its turn (the outline counter-clockwise, the voids clockwise).
template <class Visit>
void eachPrism(const TIfcSolid& s, TPolytope& scratch, Visit&& visit) {
  const TVec3 lift = mul(s.direction, s.depth);
  // The prism over a polygon of the profile plane (n points from at).
  auto prism = [&](const TVec2* at, std::size_t n) {
    scratch.clear();
    for (std::size_t i = 0; i < n; ++i) scratch.points.push_back(s.frame.point({at[i].x, at[i].y, 0}));
    scratch.endFace();
    for (std::size_t i = 0; i < n; ++i) scratch.points.push_back(add(scratch.points[i], lift));
    scratch.endFace();
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = (i + 1) % n;
      const TVec3 a = scratch.points[i], b = scratch.points[j];
      scratch.points.insert(scratch.points.end(), {a, b, add(b, lift), add(a, lift)});
      scratch.endFace();
    }
  };
  double turn = 0;
  if (s.inners.empty() && s.outer.size() >= 3 && convexLoop(s.outer, turn)) {
    prism(s.outer.data(), s.outer.size());
    visit(scratch, 1.0);
    return;
  }
  std::vector<std::array<TVec2, 3>> triangles;
  auto loopFan = [&](const std::vector<TVec2>& loop, bool outer) {
    if (loop.size() < 3) return;
    const double loopSign = (PolygonArea(loop) > 0) == outer ? 1 : -1;  // turned as outline or void
    // Its ears, all of its turn, where it has them: cells within the profile, each met by what lies there.
    if (earsOf(loop, triangles)) {
      for (const auto& t : triangles) {
        prism(t.data(), 3);
        visit(scratch, outer ? 1.0 : -1.0);
      }
      return;
    }
    for (std::size_t i = 1; i + 1 < loop.size(); ++i) {
      const TVec2 t[3] = {loop[0], loop[i], loop[i + 1]};
      const double twice = (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[1].y - t[0].y) * (t[2].x - t[0].x);
      if (twice == 0) continue;
      prism(t, 3);
      visit(scratch, twice > 0 ? loopSign : -loopSign);
    }
  };
  loopFan(s.outer, true);
  for (const auto& inner : s.inners) loopFan(inner, false);
}

// Each tetrahedron a closed face set's triangles span with its middle, with its sign (the face set turned
// outwards whichever way its faces turn): visit(polytope, sign).
template <class Visit>
void eachTetrahedron(const TIfcBrep& b, TPolytope& scratch, Visit&& visit) {
  const std::vector<TTriangle> triangles = surfaceOf(b);
  if (triangles.empty()) return;
  IfcFits(triangles.size() * sizeof(TTriangle));
  TVec3 o;
  for (const TTriangle& t : triangles) o = add(o, add(t.a, add(t.b, t.c)));
  o = mul(o, 1.0 / double(3 * triangles.size()));
  double turn = 0;
  for (const TTriangle& t : triangles) turn += signedVolume(o, t);
  for (const TTriangle& t : triangles) {
    const double v = signedVolume(o, t);
    if (std::fabs(v) < kNoVolume) continue;
    scratch.clear();
    scratch.points.insert(scratch.points.end(), {o, t.a, t.b});
    scratch.endFace();
    scratch.points.insert(scratch.points.end(), {o, t.b, t.c});
    scratch.endFace();
    scratch.points.insert(scratch.points.end(), {o, t.c, t.a});
    scratch.endFace();
    scratch.points.insert(scratch.points.end(), {t.a, t.b, t.c});
    scratch.endFace();
    visit(scratch, (v > 0) == (turn >= 0) ? 1.0 : -1.0);
  }
}

// The half-spaces of a convex polytope's inside (each face's plane, turned away from its middle) into keeps.
void insideOf(const TPolytope& body, std::vector<TKeep>& keeps) {
  TVec3 middle;
  for (const TVec3& p : body.points) middle = add(middle, p);
  middle = mul(middle, 1.0 / double(body.points.size()));
  for (std::size_t f = 0; f < body.faces(); ++f) {
    const std::uint32_t first = body.begin(f), end = body.ends[f];
    TVec3 n;
    for (std::uint32_t i = first + 1; i + 1 < end; ++i)
      n = add(n, cross(sub(body.points[i], body.points[first]), sub(body.points[i + 1], body.points[first])));
    if (norm(n) <= kTiny) continue;  // a face seen edge on bounds nothing
    if (dot(n, sub(middle, body.points[first])) > 0) n = mul(n, -1);
    keeps.push_back({n, dot(n, body.points[first])});
  }
}

// The convex parts of a shape taken away (its solids, less their unbounded cuts, and its face sets) into
// parts, their half-spaces into cells' list.
void partsOf(const TIfcShape& shape, TCells& cells, TPolytope& scratch, std::vector<TPart>& parts) {
  std::vector<TKeep>& keeps = cells.keeps();
  std::vector<TKeep> cuts;
  auto add = [&](const TPolytope& body, double sign) {
    if (!(convexVolume(body) >= kNoVolume)) return;  // a flat part takes nothing (its faces bound no inside)
    TPart part;
    part.firstKeep = std::uint32_t(keeps.size());
    insideOf(body, keeps);
    keeps.insert(keeps.end(), cuts.begin(), cuts.end());
    part.keeps = std::uint32_t(keeps.size() - part.firstKeep);
    part.sign = sign;
    for (const TVec3& p : body.points) part.box.add(p);
    if (cuts.empty()) cells.keepPart(part, body);
    parts.push_back(part);
  };
  for (const TIfcSolid& s : shape.solids) {
    cuts.clear();
    keptBy(s.cuts, cuts);
    eachPrism(s, scratch, add);
  }
  cuts.clear();
  for (const TIfcBrep& b : shape.faceSets) eachTetrahedron(b, scratch, add);
}

// The parts of a cut bounded by a polygon: the prisms of the triangles of its fan along the frame's z, each
// on the side of the plane cut away, with the sign of its turn.
void partsOf(const TIfcCut& cut, std::vector<TKeep>& keeps, std::vector<TPart>& parts) {
  if (!cut.boundary || cut.boundary->size() < 3) return;
  const std::vector<TVec2>& p = *cut.boundary;
  const TVec3 z = cut.frame.direction(TVec3{0, 0, 1});
  for (std::size_t i = 1; i + 1 < p.size(); ++i) {
    const TVec3 c[3] = {cut.frame.point(TVec3{p[0].x, p[0].y, 0}), cut.frame.point(TVec3{p[i].x, p[i].y, 0}),
                        cut.frame.point(TVec3{p[i + 1].x, p[i + 1].y, 0})};
    const double turn = dot(cross(sub(c[1], c[0]), sub(c[2], c[0])), z);
    if (std::fabs(turn) < kTiny) continue;
    TPart part;
    part.firstKeep = std::uint32_t(keeps.size());
    for (int k = 0; k < 3; ++k) {
      const TVec3& a = c[k];
      const TVec3& b = c[(k + 1) % 3];
      TVec3 n = cross(sub(b, a), z);
      if (dot(n, sub(c[(k + 2) % 3], a)) > 0) n = mul(n, -1);
      keeps.push_back({n, dot(n, a)});
    }
    keeps.push_back({mul(cut.normal, -1), -dot(cut.normal, cut.origin)});  // the side cut away
    part.keeps = 4;
    part.sign = turn > 0 ? 1 : -1;
    part.box = kEverywhere;
    parts.push_back(part);
  }
}

// What is taken away from the cells at once: the parts of one removed shape, or of one cut bounded by a
// polygon (of one solid or face set alone), with the box around them and the cells their taking added.
struct TTaken {
  std::vector<TPart> parts;
  int surface = -1;  // the solid or face set it cuts; -1: every one
  TBox box;
  std::size_t firstCell = 0, endCell = 0;
};

// For each taken away, those before it whose boxes meet its own: a sweep of the boxes along the axis their
// lower corners spread most along (holes drilled one above the other along a column are apart along its
// length). Each box the sweep is within counts a step against the polygon operations' budget: none where
// they pass it.
std::optional<std::vector<std::vector<std::uint32_t>>> meetingBefore(const std::vector<TTaken>& taken) {
  std::vector<std::vector<std::uint32_t>> before(taken.size());
  TBox corners;
  for (const TTaken& t : taken) corners.add(t.box.lo);
  const TVec3 spread = sub(corners.hi, corners.lo);
  const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
  auto along = [axis](const TVec3& p) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
  std::vector<std::uint32_t> order(taken.size());
  for (std::uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return along(taken[a].box.lo) < along(taken[b].box.lo);
  });
  std::vector<std::uint32_t> open;  // the boxes the sweep is within
  for (const std::uint32_t k : order) {
    std::erase_if(open, [&](std::uint32_t o) { return along(taken[o].box.hi) < along(taken[k].box.lo); });
    if (!IfcSpend(open.size())) return std::nullopt;
    for (const std::uint32_t o : open)
      if (taken[o].box.meets(taken[k].box)) before[std::max(o, k)].push_back(std::min(o, k));
    open.push_back(k);
  }
  return before;
}

}  // namespace

std::optional<double> TIfcGeometry::volume(const TIfcShape& body, const std::vector<TIfcBody>& holes) {
  if (body.solids.empty() && body.faceSets.empty()) return std::nullopt;
  TCells cells;
  TPolytope scratch;
  std::vector<TKeep> cuts;
  std::vector<TTaken> taken;
  // The cells of each solid and face set, less its unbounded cuts; its bounded cuts to take from it.
  int surface = 0;
  bool drawn = false;  // some solid or face set has a cell, whatever its cuts leave of it
  auto addSurface = [&](const std::vector<TIfcCut>& own, auto&& eachCell) {
    cuts.clear();
    keptBy(own, cuts);
    TBox box;
    const std::size_t first = cells.count();
    eachCell([&](const TPolytope& cell, double sign) {
      drawn = true;
      cells.addCell(cell, sign, surface, cuts.data(), cuts.size());
    });
    for (std::size_t p = first; p < cells.count(); ++p) box.add(cells[p].box);
    for (const TIfcCut& cut : own)
      if (cut.bounded) {
        TTaken& t = taken.emplace_back();
        t.surface = surface;
        t.box = box;
        partsOf(cut, cells.keeps(), t.parts);
      }
    ++surface;
  };
  for (const TIfcSolid& s : body.solids)
    addSurface(s.cuts, [&](auto&& visit) { eachPrism(s, scratch, visit); });
  for (const TIfcBrep& b : body.faceSets)
    addSurface(b.cuts, [&](auto&& visit) { eachTetrahedron(b, scratch, visit); });
  const std::size_t bodyCells = cells.count();
  if (!drawn) return std::nullopt;
  // The solids taken away, then the holes.
  auto addRemoved = [&](const TIfcShape& removed) {
    TTaken& t = taken.emplace_back();
    partsOf(removed, cells, scratch, t.parts);
    for (const TPart& part : t.parts) t.box.add(part.box);
  };
  for (const TIfcShape& removed : body.removed) addRemoved(removed);
  for (const TIfcBody& hole : holes)
    if (hole) addRemoved(*hole);
  const auto meeting = meetingBefore(taken);
  if (!meeting) return std::nullopt;
  const std::vector<std::vector<std::uint32_t>>& before = *meeting;
  // The cells what is taken away adds are kept only where something taken later meets it: disjoint holes
  // are counted, not held.
  std::vector<bool> metLater(taken.size());
  for (const auto& earlier : before)
    for (const std::uint32_t b : earlier) metLater[b] = true;
  for (std::size_t k = 0; k < taken.size(); ++k) {
    IfcPoll();
    TTaken& t = taken[k];
    t.firstCell = cells.count();
    for (const TPart& part : t.parts) {
      // The body's cells, and those that what was taken before added where it meets this.
      if (!cells.take(part, 0, bodyCells, t.surface, metLater[k])) return std::nullopt;
      for (const std::uint32_t b : before[k])
        if (!cells.take(part, taken[b].firstCell, taken[b].endCell, t.surface, metLater[k]))
          return std::nullopt;
    }
    t.endCell = cells.count();
  }
  return std::max(0.0, cells.volume());
}
