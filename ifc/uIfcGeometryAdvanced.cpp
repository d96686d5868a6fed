// ifc/uIfcGeometryAdvanced.cpp — advanced breps: faces bounded by loops of edges that run along lines,
// polylines, circles, ellipses and B-spline curves, lying on planes (taken as the polygons of their edges) or
// on curved surfaces (cylinders, surfaces of linear extrusion, B-spline surfaces), which are cut into facets
// fine enough that their area lies within half a per cent of the surface's. The faces become the facets a
// faceted brep gives, so that every later stage (middle plane, outlines, cuts) takes them as it takes those.
#include "uIfcGeometry.h"

#include "uIfcGeometryInternal.h"

using namespace uIfcGeometryInternal;

namespace {

// A B-spline of a higher degree than this is refused: real models use 1 to 5.
constexpr int kMaxDegree = 15;
// A piece of a B-spline curve is split while its middle lies farther from its chord than this share of the
// chord's length (a circular arc then turns by 7° at most a piece: the polygon's area within 0.3 %).
constexpr double kFlatness = 1.0 / 64;
// A knot span of a B-spline curve is split in halves this many times at most.
constexpr int kMaxSplits = 8;
// A knot span of a B-spline surface is cut into this many strips per degree along each of its directions.
constexpr int kStripsPerDegree = 4;
// A point on a B-spline surface is looked for by this many Gauss-Newton steps from the nearest grid point.
constexpr int kProjectionSteps = 12;
// What evaluating one point of a B-spline surface of degrees p and q costs, in steps of the budget, per
// product term.
constexpr std::uint64_t kStepsPerTerm = 1;
// A knot beyond this, either way, is no building's parameter: its spans would be cut into strips of no
// length, and the points of the surface over them are numbers no polygon operation holds.
constexpr double kFarthestKnot = 1e7;
// A weight beyond this is no building's: the points it pulls to are the others' over 10^6.
constexpr double kHeaviestWeight = 1e6;

// A number of the file as the remarks show it: briefly, with its exponent ("1.0E+308").
QString briefly(double v) {
  return QString::number(v, 'E', 1);
}

// A face that cannot be read: why, for the remark.
struct EFaceRefused {
  QString why;
};

[[noreturn]] void refuseFace(const QString& why) {
  throw EFaceRefused{why};
}

TVec3 between(const TVec3& a, const TVec3& b, double t) {
  return add(a, mul(sub(b, a), t));
}

double dist(const TVec3& a, const TVec3& b) {
  return norm(sub(a, b));
}

// A B-spline curve, or one direction of a B-spline surface: its degree and its knots written out.
struct TKnots {
  int degree = 0;
  std::vector<double> knots;  // each as many times as its multiplicity
  // The first and last parameters of the curve of count control points.
  double lo() const { return knots[std::size_t(degree)]; }
  double hi(std::size_t count) const { return knots[count]; }
  // The span i (degree <= i < count) with knots[i] <= t < knots[i + 1], the last one at the end.
  std::size_t span(double t, std::size_t count) const {
    std::size_t lo = std::size_t(degree), hi = count;  // knots[lo] <= t < knots[hi]
    if (t >= knots[count]) {
      std::size_t i = count - 1;
      while (i > std::size_t(degree) && knots[i] >= knots[count]) --i;
      return i;
    }
    if (t <= knots[lo]) t = knots[lo];
    while (hi - lo > 1) {
      const std::size_t mid = (lo + hi) / 2;
      (t < knots[mid] ? hi : lo) = mid;
    }
    return lo;
  }
  // The degree + 1 basis functions that are not zero at t in span i.
  void basis(std::size_t i, double t, std::vector<double>& n) const {
    const std::size_t p = std::size_t(degree);
    n.assign(p + 1, 0);
    std::vector<double> left(p + 1), right(p + 1);
    n[0] = 1;
    for (std::size_t j = 1; j <= p; ++j) {
      left[j] = t - knots[i + 1 - j];
      right[j] = knots[i + j] - t;
      double saved = 0;
      for (std::size_t r = 0; r < j; ++r) {
        const double d = right[r + 1] + left[j - r];
        const double tmp = d != 0 ? n[r] / d : 0;
        n[r] = saved + right[r + 1] * tmp;
        saved = left[j - r] * tmp;
      }
      n[j] = saved;
    }
  }
  // The parameters where the curve's pieces begin, and its end: the distinct knots of its domain.
  std::vector<double> breaks(std::size_t count) const {
    std::vector<double> b;
    for (std::size_t i = std::size_t(degree); i <= count; ++i)
      if (b.empty() || knots[i] > b.back()) b.push_back(knots[i]);
    return b;
  }
};

// The knots of a B-spline of degree and count control points from its multiplicities and distinct knots as
// written; refused unless they agree (as many multiplicities as knots, each 1 to degree + 1, adding up to
// count + degree + 1, the knots finite and rising, the domain not empty).
TKnots knotsOf(int degree, std::size_t count, const std::vector<double>& multiplicities,
               const std::vector<double>& distinct, const QString& what) {
  const QString bad = translated("IfcBSplineBadKnots",
                                 "%1 dont les nœuds ne s'accordent pas au degré et aux points de contrôle")
                          .arg(what);
  if (multiplicities.size() != distinct.size() || distinct.size() < 2) refuseFace(bad);
  double total = 0;
  for (std::size_t k = 0; k < distinct.size(); ++k) {
    const double m = multiplicities[k];
    if (!(std::abs(distinct[k]) <= kFarthestKnot))
      refuseFace(translated("IfcBSplineKnotBeyond", "%1 dont le nœud %2 n'est pas celui d'un bâtiment")
                     .arg(what, briefly(distinct[k])));
    if (k > 0 && !(distinct[k] > distinct[k - 1]))
      refuseFace(translated("IfcBSplineKnotsNotRising", "%1 dont le nœud %2 ne suit pas le nœud %3")
                     .arg(what, briefly(distinct[k]), briefly(distinct[k - 1])));
    if (!(m >= 1 && m <= degree + 1) || m != std::floor(m)) refuseFace(bad);
    total += m;
  }
  if (total != double(count) + degree + 1) refuseFace(bad);
  TKnots t;
  t.degree = degree;
  t.knots.reserve(std::size_t(total));
  for (std::size_t k = 0; k < distinct.size(); ++k)
    t.knots.insert(t.knots.end(), std::size_t(multiplicities[k]), distinct[k]);
  if (!(t.hi(count) > t.lo())) refuseFace(bad);
  return t;
}

// The degree of a B-spline as written: refused unless a whole number from 1 to kMaxDegree.
int degreeOf(std::optional<double> d, const QString& what) {
  if (!d || !(*d >= 1 && *d <= kMaxDegree) || *d != std::floor(*d))
    refuseFace(translated("IfcBSplineBadDegree", "%1 de degré hors de 1 à %2").arg(what).arg(kMaxDegree));
  return int(*d);
}

// A control point with its weight, its coordinates multiplied by the weight.
struct THomogeneous {
  double x = 0, y = 0, z = 0, w = 1;
};

THomogeneous weighted(const TVec3& p, double w) {
  return {p.x * w, p.y * w, p.z * w, w};
}

TVec3 fromHomogeneous(const THomogeneous& h) {
  return {h.x / h.w, h.y / h.w, h.z / h.w};
}

// The weights of a rational B-spline, refused unless as many as its points, each above 0 and at most
// kHeaviestWeight.
void checkWeights(const std::vector<double>& weights, std::size_t count, const QString& what) {
  if (weights.size() != count)
    refuseFace(
        translated("IfcBSplineBadWeights", "%1 dont les poids ne vont pas aux points de contrôle").arg(what));
  const auto bad =
      std::find_if(weights.begin(), weights.end(), [](double w) { return !(w > 0 && w <= kHeaviestWeight); });
  if (bad != weights.end())
    refuseFace(translated("IfcBSplineWeightBeyond", "%1 dont le poids %2 n'est pas celui d'un bâtiment")
                   .arg(what, briefly(*bad)));
}

// A ruled surface: a polyline in the frame's x-y plane (the directrix, parameter params[k] at its point k)
// swept along dir (in the frame): a cylinder drawn through points of its circle, a surface of linear
// extrusion through those of its curve. Its facets are flat between two points of the directrix.
struct TRuled {
  TTransform frame;
  TVec3 dir{0, 0, 1};
  std::vector<double> params;
  std::vector<TVec2> points;

  // The point at parameter s along the directrix and v along dir, on the piece between points k and k + 1.
  TVec3 at(std::size_t k, double s, double v) const {
    const double span = params[k + 1] - params[k];
    const double t = span > 0 ? (s - params[k]) / span : 0;
    const TVec2 &a = points[k], &b = points[k + 1];
    return frame.point({a.x + (b.x - a.x) * t + dir.x * v, a.y + (b.y - a.y) * t + dir.y * v, dir.z * v});
  }
};

}  // namespace

// Reads the faces of one advanced brep, in the coordinates of its representation.
class TIfcGeometry::TAdvanced {
 public:
  explicit TAdvanced(TIfcGeometry& g) : G(g) {}

  // Whether a face read was on a curved surface.
  bool curved() const { return FCurved; }

  // The facets of a face (IfcAdvancedFace: Bounds, FaceSurface, SameSense; an IfcFace of poly loops too).
  void face(int face, std::vector<TIfcFacet>& out) {
    if (++G.FVisits > kMaxVisits) tooManySolids();
    const TStepArgs a = G.F.args(face);
    std::vector<std::vector<TVec3>> loops;
    std::vector<int> bounds;
    G.refList(face, bounds);
    for (int bound : bounds) {
      std::vector<TVec3> pts;
      const TStepArgs b = G.F.args(bound);
      loop(b.requiredRef(0), pts);
      if (pts.size() < 3) continue;
      // Bound, Orientation: a bound of orientation false runs against its loop.
      if (b.logical(1) == false) std::reverse(pts.begin(), pts.end());
      // The outer bound first.
      if (G.F.type(bound) == TStepType::IfcFaceOuterBound)
        loops.insert(loops.begin(), std::move(pts));
      else
        loops.push_back(std::move(pts));
    }
    if (loops.empty()) return;
    if (G.F.type(face) != TStepType::IfcAdvancedFace) {
      out.push_back({std::move(loops)});
      return;
    }
    const int surface = a.requiredRef(1);
    FCurved = FCurved || G.F.type(surface) != TStepType::IfcPlane;
    switch (G.F.type(surface)) {
      case TStepType::IfcPlane:
        out.push_back({std::move(loops)});
        return;
      case TStepType::IfcCylindricalSurface:
        ruledFacets(cylinder(surface, loops), loops, out, true);
        return;
      case TStepType::IfcSurfaceOfLinearExtrusion:
        ruledFacets(extrusion(surface), loops, out, false);
        return;
      case TStepType::IfcBSplineSurfaceWithKnots:
      case TStepType::IfcRationalBSplineSurfaceWithKnots:
        bsplineFacets(surface, loops, out);
        return;
      default:
        refuseFace(translated("IfcSurfaceNotRead", "surface %1 non lue").arg(G.F.describe(surface)));
    }
  }

 private:
  TIfcGeometry& G;
  bool FCurved = false;
  std::vector<double> FBasisU, FBasisV;

  // Counts points made against the element's budget: over it, the element is refused.
  void spend(std::uint64_t points) {
    if (!G.FBudget.spend(points))
      throw EIfcOverBudget{
          translated("IfcTessellationOverBudget", "surfaces courbes de plus de %1 points : surface inconnue.")
              .arg(TIfcBudget::kElementSteps)};
    G.FBudget.poll();
  }

  TVec3 vertex(int v) {
    if (G.F.type(v) != TStepType::IfcVertexPoint)
      refuseFace(translated("IfcVertexNotRead", "sommet %1 non lu").arg(G.F.describe(v)));
    return G.point3(G.F.args(v).requiredRef(0));
  }

  // The points of a loop: an edge loop's edges one after the other (each from its start, its end being the
  // next one's start), a poly loop's points.
  void loop(int loop, std::vector<TVec3>& pts) {
    std::vector<int> list;
    G.refList(loop, list);
    if (G.F.type(loop) == TStepType::IfcPolyLoop) {
      spend(list.size());
      G.FBudget.build(list.size() * sizeof(TVec3));
      for (int p : list) pts.push_back(G.point3(p));
      return;
    }
    if (G.F.type(loop) != TStepType::IfcEdgeLoop) return;  // a vertex loop bounds no area
    for (int oriented : list) {
      // IfcOrientedEdge: EdgeStart, EdgeEnd (derived), EdgeElement, Orientation; an edge curve named
      // directly runs its own way.
      int edge = oriented;
      bool orientation = true;
      if (G.F.type(oriented) == TStepType::IfcOrientedEdge) {
        const TStepArgs o = G.F.args(oriented);
        edge = o.requiredRef(2);
        orientation = o.logical(3).value_or(true);
      }
      if (G.F.type(edge) != TStepType::IfcEdgeCurve)
        refuseFace(translated("IfcEdgeNotRead", "arête %1 non lue").arg(G.F.describe(edge)));
      // IfcEdgeCurve: EdgeStart, EdgeEnd, EdgeGeometry, SameSense.
      const TStepArgs e = G.F.args(edge);
      TVec3 start = vertex(e.requiredRef(0)), end = vertex(e.requiredRef(1));
      if (!orientation) std::swap(start, end);
      const bool forward = orientation == e.logical(3).value_or(true);
      const std::size_t before = pts.size();
      pts.push_back(start);
      curve(e.requiredRef(2), start, end, forward, pts, 0);
      spend(pts.size() - before);
      G.FBudget.build((pts.size() - before) * sizeof(TVec3));
    }
  }

  // The points of a curve between start and end (not included), along the curve or against it.
  void curve(int c, const TVec3& start, const TVec3& end, bool forward, std::vector<TVec3>& pts, int depth) {
    if (depth > kMaxNesting) G.tooDeep(c);
    if (++G.FVisits > kMaxVisits) tooManySolids();
    const TStepArgs a = G.F.args(c);
    switch (G.F.type(c)) {
      case TStepType::IfcLine:
        return;
      case TStepType::IfcTrimmedCurve:
        // BasisCurve, Trim1, Trim2, SenseAgreement: the edge's ends trim it.
        curve(a.requiredRef(0), start, end, forward == a.logical(3).value_or(true), pts, depth + 1);
        return;
      case TStepType::IfcPolyline: {
        std::vector<int> refs;
        G.refList(c, refs);
        G.FBudget.build(refs.size() * sizeof(TVec3));
        std::vector<TVec3> line;
        line.reserve(refs.size());
        for (int p : refs) line.push_back(G.point3(p));
        along(line, start, end, forward, pts);
        return;
      }
      case TStepType::IfcCircle:
      case TStepType::IfcEllipse: {
        // Position, Radius (an ellipse: SemiAxis1, SemiAxis2).
        const TTransform at = G.axis2Placement(a.requiredRef(0));
        const double rx = a.requiredNumber(1) * G.FScale;
        const double ry = G.F.type(c) == TStepType::IfcEllipse ? a.requiredNumber(2) * G.FScale : rx;
        if (!(rx > 0 && ry > 0 && rx < kFarthest && ry < kFarthest))
          refuseFace(
              translated("IfcCurveBadRadius", "courbe %1 de rayon hors d'un bâtiment").arg(G.F.describe(c)));
        auto angle = [&](const TVec3& p) {
          const TVec3 d = sub(p, at.origin);
          return std::atan2(dot(d, at.y) / ry, dot(d, at.x) / rx);
        };
        const double a0 = angle(start);
        double sweep = angle(end) - a0;
        constexpr double kTurn = 2 * std::numbers::pi;
        if (forward) {
          while (sweep <= kTiny) sweep += kTurn;
        } else {
          while (sweep >= -kTiny) sweep -= kTurn;
        }
        const int steps = int(std::ceil(std::abs(sweep) / kArcStep));
        spend(std::uint64_t(steps));
        for (int k = 1; k < steps; ++k) {
          const double t = a0 + sweep * k / steps;
          pts.push_back(add(at.origin, add(mul(at.x, rx * std::cos(t)), mul(at.y, ry * std::sin(t)))));
        }
        return;
      }
      case TStepType::IfcBSplineCurveWithKnots:
      case TStepType::IfcRationalBSplineCurveWithKnots: {
        std::vector<TVec3> line;
        bspline(c, line);
        along(line, start, end, forward, pts);
        return;
      }
      default:
        refuseFace(translated("IfcEdgeCurveNotRead", "arête sur une courbe %1 non lue").arg(G.F.describe(c)));
    }
  }

  // The points of a polyline strictly between the points nearest start and end, taken along it or against it
  // (a closed polyline round its end where end comes before start).
  static void along(std::vector<TVec3> line, const TVec3& start, const TVec3& end, bool forward,
                    std::vector<TVec3>& pts) {
    if (line.size() < 2) return;
    if (!forward) std::reverse(line.begin(), line.end());
    auto nearest = [&](const TVec3& p, std::size_t from) {
      std::size_t best = from;
      for (std::size_t k = from; k < line.size(); ++k)
        if (dist(line[k], p) < dist(line[best], p)) best = k;
      return best;
    };
    const std::size_t s = nearest(start, 0);
    const std::size_t e = s + 1 < line.size() ? nearest(end, s + 1) : s;
    for (std::size_t k = s + 1; k < e; ++k) pts.push_back(line[k]);
  }

  // The control points of a list of references.
  std::vector<TVec3> controlPoints(const TStepArgs& a, const TStepValue& list) {
    if (list.kind != TStepKind::List) return {};
    // Charged before they are made: a list past the budget makes none.
    spend(std::uint64_t(list.count));
    G.FBudget.build(std::size_t(list.count) * sizeof(THomogeneous));
    std::vector<TVec3> out;
    out.reserve(std::size_t(list.count));
    for (int k = 0; k < list.count; ++k)
      out.push_back(G.point3(a.refOf(a.values[std::size_t(list.first + k)])));
    return out;
  }

  // A B-spline curve (Degree, ControlPointsList, CurveForm, ClosedCurve, SelfIntersect, KnotMultiplicities,
  // Knots and the kind of its knots; rational: WeightsData) as a polyline from its first parameter to its
  // last, each knot span split until its pieces lie flat.
  void bspline(int c, std::vector<TVec3>& line) {
    const TStepArgs a = G.F.args(c);
    const QString what = G.F.describe(c);
    const int p = degreeOf(a.number(0), what);
    const std::vector<TVec3> cp = controlPoints(a, a.at(1));
    if (cp.size() < std::size_t(p) + 1)
      refuseFace(
          translated("IfcBSplineFewPoints", "%1 de moins de points de contrôle que son degré + 1").arg(what));
    const TKnots knots = knotsOf(p, cp.size(), a.numbers(5), a.numbers(6), what);
    std::vector<THomogeneous> h(cp.size());
    std::vector<double> weights(cp.size(), 1.0);
    if (G.F.type(c) == TStepType::IfcRationalBSplineCurveWithKnots) {
      weights = a.numbers(8);
      checkWeights(weights, cp.size(), what);
    }
    for (std::size_t k = 0; k < cp.size(); ++k) h[k] = weighted(cp[k], weights[k]);
    std::vector<double> n;
    auto at = [&](double t) {
      const std::size_t i = knots.span(t, cp.size());
      knots.basis(i, t, n);
      THomogeneous sum{0, 0, 0, 0};
      for (std::size_t j = 0; j <= std::size_t(p); ++j) {
        const THomogeneous& q = h[i - std::size_t(p) + j];
        sum = {sum.x + n[j] * q.x, sum.y + n[j] * q.y, sum.z + n[j] * q.z, sum.w + n[j] * q.w};
      }
      return fromHomogeneous(sum);
    };
    spend(std::uint64_t(cp.size()) * std::uint64_t(p + 1));
    const std::vector<double> breaks = knots.breaks(cp.size());
    line.push_back(at(breaks.front()));
    // Each span split in halves while its pieces' middles lie off their chords.
    std::function<void(double, double, const TVec3&, const TVec3&, int)> piece =
        [&](double t0, double t1, const TVec3& a0, const TVec3& a1, int level) {
          const double tm = (t0 + t1) / 2;
          const TVec3 m = at(tm);
          spend(std::uint64_t(p + 1));
          if (level < kMaxSplits && (level < 1 || dist(m, between(a0, a1, 0.5)) > kFlatness * dist(a0, a1))) {
            piece(t0, tm, a0, m, level + 1);
            piece(tm, t1, m, a1, level + 1);
            return;
          }
          line.push_back(a1);
        };
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
      const TVec3 a0 = line.back(), a1 = at(breaks[k + 1]);
      piece(breaks[k], breaks[k + 1], a0, a1, 0);
    }
    G.FBudget.build(line.size() * sizeof(TVec3));
  }

  // The facets of a face of loops on a surface drawn through (s, v) = at(...), whose loops are points (s, v)
  // given by onSurface, cut along the lines s = cuts[k] and v = rows[k].
  template <class Map>
  void facets(const std::vector<std::vector<TVec2>>& loops, const std::vector<double>& cuts,
              const std::vector<double>& rows, Map&& at, std::vector<TIfcFacet>& out) {
    TRegion region;
    region.resize(1);
    TPolygon& poly = region.front();
    for (std::size_t k = 0; k < loops.size(); ++k) {
      auto& ring = k == 0 ? poly.outer() : poly.inners().emplace_back();
      for (const TVec2& q : loops[k]) ring.push_back({q.x, q.y});
      if (!ring.empty()) ring.push_back(ring.front());
    }
    bg::correct(poly);
    TEnvelope box;
    bg::envelope(region, box);
    const double vLo = box.min_corner().y() - 1, vHi = box.max_corner().y() + 1;
    const double sLo = box.min_corner().x() - 1, sHi = box.max_corner().x() + 1;
    spend(std::uint64_t(cuts.size()) * std::uint64_t(std::max<std::size_t>(rows.size(), 1)));
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
      if (cuts[k + 1] < box.min_corner().x() || cuts[k] > box.max_corner().x()) continue;
      TRegion strip;
      strip.resize(1);
      bg::convert(TEnvelope(TPoint(cuts[k], vLo), TPoint(cuts[k + 1], vHi)), strip.front());
      const TRegion column = intersectionOf(region, strip);
      std::vector<TRegion> cells;
      if (rows.size() < 2) {
        cells.push_back(column);
      } else {
        for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
          if (rows[r + 1] < box.min_corner().y() || rows[r] > box.max_corner().y()) continue;
          TRegion row;
          row.resize(1);
          bg::convert(TEnvelope(TPoint(sLo, rows[r]), TPoint(sHi, rows[r + 1])), row.front());
          cells.push_back(intersectionOf(column, row));
        }
      }
      for (const TRegion& cell : cells)
        for (const TPolygon& piece : cell) {
          if (bg::area(piece) <= 0) continue;
          TIfcFacet f;
          auto place = [&](const auto& ring) {
            auto& l = f.loops.emplace_back();
            // Closed rings repeat their first point at the end.
            for (std::size_t q = 0; q + 1 < ring.size(); ++q) l.push_back(at(k, ring[q].x(), ring[q].y()));
            spend(l.size());
            G.FBudget.build(l.size() * sizeof(TVec3) + sizeof(l));
          };
          place(piece.outer());
          for (const auto& inner : piece.inners()) place(inner);
          out.push_back(std::move(f));
        }
    }
  }

  // A cylindrical surface (Position, Radius) drawn through points of its circle every kArcStep over the
  // angles the loops span.
  TRuled cylinder(int surface, const std::vector<std::vector<TVec3>>& loops) {
    const TStepArgs a = G.F.args(surface);
    TRuled r;
    r.frame = G.axis2Placement(a.requiredRef(0));
    const double radius = a.requiredNumber(1) * G.FScale;
    if (!(radius > 0 && radius < kFarthest))
      refuseFace(translated("IfcSurfaceBadRadius", "surface %1 de rayon hors d'un bâtiment")
                     .arg(G.F.describe(surface)));
    // The loops' angles, each point's within a half turn of the one before it.
    double lo = 1e300, hi = -1e300;
    for (const auto& l : loops)
      for (const TVec3& p : l) {
        const double t =
            std::atan2(dot(sub(p, r.frame.origin), r.frame.y), dot(sub(p, r.frame.origin), r.frame.x));
        lo = std::min(lo, t);
        hi = std::max(hi, t);
      }
    FTurnFrom = lo;
    // Angles unwrapped later need up to a whole turn on either side.
    const double from = lo - 2 * std::numbers::pi, to = hi + 2 * std::numbers::pi;
    const int steps = int(std::ceil((to - from) / kArcStep));
    spend(std::uint64_t(steps) + 1);
    for (int k = 0; k <= steps; ++k) {
      const double t = from + (to - from) * k / steps;
      r.params.push_back(t);
      r.points.push_back({radius * std::cos(t), radius * std::sin(t)});
    }
    return r;
  }
  double FTurnFrom = 0;  // the least angle of the loops of the cylinder read last

  // A surface of linear extrusion (SweptCurve, Position, ExtrudedDirection, Depth) drawn through the points
  // of its curve.
  TRuled extrusion(int surface) {
    const TStepArgs a = G.F.args(surface);
    TRuled r;
    r.frame = G.axis2Placement(a.ref(1));
    const TVec3 d = G.direction3(a.requiredRef(2));
    if (!(norm(d) > kTiny) || std::abs(d.z) < kTiny * norm(d))
      refuseFace(translated("IfcZeroDirection", "extrusion %1 sans direction").arg(G.F.describe(surface)));
    r.dir = mul(d, 1 / norm(d));
    // The profile's curve (IfcArbitraryOpenProfileDef, IfcArbitraryClosedProfileDef: its third attribute).
    const int profile = a.requiredRef(0);
    const int c = G.F.args(profile).requiredRef(2);
    std::vector<TVec2> pts;
    if (G.F.type(c) == TStepType::IfcBSplineCurveWithKnots ||
        G.F.type(c) == TStepType::IfcRationalBSplineCurveWithKnots) {
      std::vector<TVec3> line;
      bspline(c, line);
      for (const TVec3& p : line) pts.push_back({p.x, p.y});
    } else {
      QString problem;
      if (!G.curve(c, pts, problem, 1))
        refuseFace(
            problem.isEmpty()
                ? translated("IfcEdgeCurveNotRead", "arête sur une courbe %1 non lue").arg(G.F.describe(c))
                : problem);
    }
    if (pts.size() < 2)
      refuseFace(translated("IfcEdgeCurveNotRead", "arête sur une courbe %1 non lue").arg(G.F.describe(c)));
    double s = 0;
    for (std::size_t k = 0; k < pts.size(); ++k) {
      if (k > 0) s += Distance(pts[k - 1], pts[k]);
      r.params.push_back(s);
      r.points.push_back(pts[k]);
    }
    return r;
  }

  // The facets of a face on a ruled surface: its loops taken to (s, v), cut at each point of the directrix.
  void ruledFacets(const TRuled& r, const std::vector<std::vector<TVec3>>& loops, std::vector<TIfcFacet>& out,
                   bool byAngle) {
    std::vector<std::vector<TVec2>> flat;
    for (const auto& l : loops) {
      auto& f = flat.emplace_back();
      double previous = 0;
      for (std::size_t k = 0; k < l.size(); ++k) {
        const TVec3 d = sub(l[k], r.frame.origin);
        const TVec3 q{dot(d, r.frame.x), dot(d, r.frame.y), dot(d, r.frame.z)};
        if (byAngle) {
          // The angle, brought within a half turn of the point before (of the first angle, a loop's first).
          double t = std::atan2(q.y, q.x);
          const double ref = k == 0 ? (flat.size() == 1 ? FTurnFrom : flat.front().front().x) : previous;
          while (t - ref > std::numbers::pi) t -= 2 * std::numbers::pi;
          while (ref - t > std::numbers::pi) t += 2 * std::numbers::pi;
          previous = t;
          f.push_back({t, q.z});
          continue;
        }
        // Along the direction to the directrix's plane, then the nearest point of the directrix.
        const double v = q.z / r.dir.z;
        const TVec2 c{q.x - r.dir.x * v, q.y - r.dir.y * v};
        double best = 1e300, s = 0;
        for (std::size_t j = 0; j + 1 < r.points.size(); ++j) {
          const TVec2 &a = r.points[j], &b = r.points[j + 1];
          const double len2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
          const double t =
              len2 > 0 ? std::clamp(((c.x - a.x) * (b.x - a.x) + (c.y - a.y) * (b.y - a.y)) / len2, 0.0, 1.0)
                       : 0;
          const TVec2 m{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
          const double dd = Distance(m, c);
          if (dd < best) {
            best = dd;
            s = r.params[j] + (r.params[j + 1] - r.params[j]) * t;
          }
        }
        f.push_back({s, v});
      }
      spend(l.size() * r.points.size());
    }
    facets(
        flat, r.params, {}, [&](std::size_t k, double s, double v) { return r.at(k, s, v); }, out);
  }

  // A B-spline surface (UDegree, VDegree, ControlPointsList, SurfaceForm, UClosed, VClosed, SelfIntersect,
  // UMultiplicities, VMultiplicities, UKnots, VKnots and the kind of its knots; rational: WeightsData): its
  // face's loops taken to (u, v) by the nearest point of the surface, cut at kStripsPerDegree lines per
  // degree and knot span in each direction, each piece's corners on the surface.
  void bsplineFacets(int surface, const std::vector<std::vector<TVec3>>& loops, std::vector<TIfcFacet>& out) {
    const TStepArgs a = G.F.args(surface);
    const QString what = G.F.describe(surface);
    const int p = degreeOf(a.number(0), what), q = degreeOf(a.number(1), what);
    const std::vector<int> rows = a.items(2);
    std::size_t nu = rows.size(), nv = 0;
    std::vector<TVec3> cp;
    for (int row : rows) {
      const TStepValue& list = a.values[std::size_t(row)];
      if (list.kind != TStepKind::List)
        refuseFace(
            translated("IfcBSplineRows", "%1 dont les rangées de points de contrôle diffèrent").arg(what));
      if (nv == 0) nv = std::size_t(list.count);
      if (std::size_t(list.count) != nv)
        refuseFace(
            translated("IfcBSplineRows", "%1 dont les rangées de points de contrôle diffèrent").arg(what));
      std::vector<TVec3> r = controlPoints(a, list);
      cp.insert(cp.end(), r.begin(), r.end());
    }
    if (nu < std::size_t(p) + 1 || nv < std::size_t(q) + 1)
      refuseFace(
          translated("IfcBSplineFewPoints", "%1 de moins de points de contrôle que son degré + 1").arg(what));
    const TKnots ku = knotsOf(p, nu, a.numbers(7), a.numbers(9), what);
    const TKnots kv = knotsOf(q, nv, a.numbers(8), a.numbers(10), what);
    std::vector<double> weights(cp.size(), 1.0);
    if (G.F.type(surface) == TStepType::IfcRationalBSplineSurfaceWithKnots) {
      weights.clear();
      for (int row : a.items(12)) {
        const TStepValue& list = a.values[std::size_t(row)];
        if (list.kind != TStepKind::List) break;
        for (int k = 0; k < list.count; ++k)
          weights.push_back(a.numberOf(a.values[std::size_t(list.first + k)]).value_or(0));
      }
      checkWeights(weights, cp.size(), what);
    }
    std::vector<THomogeneous> h(cp.size());
    for (std::size_t k = 0; k < cp.size(); ++k) h[k] = weighted(cp[k], weights[k]);
    const std::uint64_t termSteps = std::uint64_t(p + 1) * std::uint64_t(q + 1) * kStepsPerTerm;
    auto at = [&](double u, double v) {
      const std::size_t i = ku.span(u, nu), j = kv.span(v, nv);
      ku.basis(i, u, FBasisU);
      kv.basis(j, v, FBasisV);
      THomogeneous sum{0, 0, 0, 0};
      for (std::size_t x = 0; x <= std::size_t(p); ++x)
        for (std::size_t y = 0; y <= std::size_t(q); ++y) {
          const THomogeneous& c = h[(i - std::size_t(p) + x) * nv + (j - std::size_t(q) + y)];
          const double b = FBasisU[x] * FBasisV[y];
          sum = {sum.x + b * c.x, sum.y + b * c.y, sum.z + b * c.z, sum.w + b * c.w};
        }
      return fromHomogeneous(sum);
    };
    // The lines the surface is cut along.
    auto lines = [&](const TKnots& k, std::size_t count) {
      const std::vector<double> b = k.breaks(count);
      const int strips = kStripsPerDegree * k.degree;
      std::vector<double> out{b.front()};
      for (std::size_t s = 0; s + 1 < b.size(); ++s)
        for (int t = 1; t <= strips; ++t) out.push_back(b[s] + (b[s + 1] - b[s]) * t / strips);
      return out;
    };
    const std::vector<double> us = lines(ku, nu), vs = lines(kv, nv);
    // The grid's points, counted before they are made.
    spend(std::uint64_t(us.size()) * vs.size() * termSteps);
    G.FBudget.build(us.size() * vs.size() * sizeof(TVec3));
    std::vector<TVec3> grid;
    grid.reserve(us.size() * vs.size());
    for (double u : us)
      for (double v : vs) grid.push_back(at(u, v));
    // Each loop's points to (u, v): the nearest grid point, then Gauss-Newton steps on the surface.
    const double du = (ku.hi(nu) - ku.lo()) * 1e-6, dv = (kv.hi(nv) - kv.lo()) * 1e-6;
    std::vector<std::vector<TVec2>> flat;
    for (const auto& l : loops) {
      auto& f = flat.emplace_back();
      spend(std::uint64_t(l.size()) * (grid.size() + kProjectionSteps * 3 * termSteps));
      for (const TVec3& target : l) {
        std::size_t best = 0;
        for (std::size_t g = 1; g < grid.size(); ++g)
          if (dist(grid[g], target) < dist(grid[best], target)) best = g;
        double u = us[best / vs.size()], v = vs[best % vs.size()];
        for (int step = 0; step < kProjectionSteps; ++step) {
          const TVec3 s = at(u, v);
          const double uh = u + du <= ku.hi(nu) ? du : -du, vh = v + dv <= kv.hi(nv) ? dv : -dv;
          const TVec3 su = mul(sub(at(u + uh, v), s), 1 / uh), sv = mul(sub(at(u, v + vh), s), 1 / vh);
          const TVec3 r = sub(target, s);
          const double a11 = dot(su, su), a12 = dot(su, sv), a22 = dot(sv, sv);
          const double b1 = dot(su, r), b2 = dot(sv, r), det = a11 * a22 - a12 * a12;
          if (!(std::abs(det) > kTiny * kTiny)) break;
          u = std::clamp(u + (a22 * b1 - a12 * b2) / det, ku.lo(), ku.hi(nu));
          v = std::clamp(v + (a11 * b2 - a12 * b1) / det, kv.lo(), kv.hi(nv));
        }
        f.push_back({u, v});
      }
    }
    facets(
        flat, us, vs, [&](std::size_t, double u, double v) { return at(u, v); }, out);
  }
};

bool TIfcGeometry::advancedBrep(int index, const TTransform& frame, TIfcShape& shape, TIfcBrep& brep) {
  // IfcAdvancedBrep: Outer (an IfcClosedShell); with voids, Voids too: the cavities lie within the outer
  // shell and change no outline of it, so that only the outer shell is read.
  return advancedShell(F.args(index).requiredRef(0), frame, shape, brep);
}

bool TIfcGeometry::advancedShell(int shell, const TTransform& frame, TIfcShape& shape, TIfcBrep& brep) {
  std::vector<int> faceList;
  refList(shell, faceList);
  TAdvanced reader(*this);
  std::vector<TIfcFacet> read;
  int face = -1;
  try {
    for (int f : faceList) {
      face = f;
      reader.face(f, read);
    }
  } catch (const EFaceRefused& refused) {
    if (shape.problem.isEmpty())
      shape.problem =
          translated("IfcAdvancedFaceRefused", "face %1 refusée (%2)").arg(F.describe(face), refused.why);
    return false;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    // A polygon operation on numbers it cannot hold (a point of the surface beyond any building).
    if (shape.problem.isEmpty())
      shape.problem =
          translated("IfcAdvancedFaceRefused", "face %1 refusée (%2)")
              .arg(F.describe(face), translated("IfcAdvancedFaceBeyond", "points au-delà de tout bâtiment"));
    return false;
  }
  // The faces in the world, with their areas and the part of them that faces up or down.
  for (TIfcFacet& f : read) {
    double area = 0, level = 0;
    for (std::size_t k = 0; k < f.loops.size(); ++k) {
      for (TVec3& p : f.loops[k]) p = frame.point(p);
      const TVec3 n = newell(f.loops[k]);
      const double a = norm(n) / 2, sign = k == 0 ? 1 : -1;
      area += sign * a;
      if (a > kTiny && std::abs(n.z) / (2 * a) >= kFacingCosine) level += sign * a;
    }
    shape.brepArea += std::max(0.0, area);
    shape.brepLevelArea += std::max(0.0, level);
  }
  brep.faces.insert(brep.faces.end(), std::make_move_iterator(read.begin()),
                    std::make_move_iterator(read.end()));
  brep.curved = brep.curved || reader.curved();
  return true;
}

#pragma GCC diagnostic pop
