// ifc/uIfcModelLayout.cpp — the storeys' plan: the outline of each storey and the side of each wall (the
// floor voids and the low roofs: uIfcModelLowRoofs.cpp).
#include "uIfcModel.h"

#include "uIfcModelInternal.h"

using namespace uIfcModelInternal;

// ---------------------------------------------------------------------------------------------------------
// Layout: the storeys' outlines in plan, and which end of each element's layers faces the outside

namespace {

// A wall's sides are probed this far beyond its faces (m); a wall of unknown thickness counts as kProbeWall.
constexpr double kProbeBeyond = 0.1;
constexpr double kProbeWall = 0.3;
// The spaces' plan has this many times fewer cells than the outline's: a probe 0.1 m beyond a wall's face
// needs no finer cells.
constexpr double kSpaceGridCoarser = 16;
// The cells of all the storeys' grids together at most: a model of many storeys gets coarser grids.
constexpr double kModelCells = 16e6;
constexpr double kMinStoreyCells = 1e4;

}  // namespace

namespace uIfcModelInternal {

// The lowest and highest points of a solid's outline, at its base and at its extruded end.
std::pair<double, double> heightRange(const TIfcSolid& s) {
  double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
  for (const TVec2& p : s.outer) {
    const double base = s.frame.point({p.x, p.y, 0}).z;
    const double end = base + s.direction.z * s.depth;
    low = std::min({low, base, end});
    high = std::max({high, base, end});
  }
  return {low, high};
}

}  // namespace uIfcModelInternal

namespace {

// A body's representation, the frame placing it, and what the plan takes it as (its kind, storey, and whether
// it is a roof's).
struct TPlacedBody {
  int representation = -1, kind = 0, storey = -1;
  bool roof = false;
  std::array<double, 12> frame{};
  bool operator==(const TPlacedBody&) const = default;
};
struct TPlacedBodyHash {
  std::size_t operator()(const TPlacedBody& b) const {
    std::size_t h = std::hash<int>()(b.representation) * 31 + std::hash<int>()(b.kind * 2 + b.roof);
    h = h * 31 + std::hash<int>()(b.storey);
    for (const double a : b.frame) h = h * 31 + std::hash<double>()(a);
    return h;
  }
};

// Where a product's body comes from (its representation and the frame placing it), with what the plan takes
// it as; none when it has no body representation.
std::optional<TPlacedBody> placedBody(TIfcGeometry& geometry, int entity, const TIfcElement& e, bool roof) {
  const auto origin = geometry.bodyOrigin(entity);
  if (!origin) return std::nullopt;
  const TTransform& f = origin->frame;
  return TPlacedBody{
      origin->representation,
      int(e.kind),
      e.storey,
      roof,
      {f.origin.x, f.origin.y, f.origin.z, f.x.x, f.x.y, f.x.z, f.y.x, f.y.y, f.y.z, f.z.x, f.z.y, f.z.z}};
}

// A slab or roof whose base lies within this over a wall's top rests on it (m).
constexpr double kRoofOnWall = 0.5;
// A slab or roof whose top lies no more than this under a wall's top reaches it (m).
constexpr double kReachesTop = 0.05;

// The middle of a wall drawn by its faces; none for a body of extruded solids or without an upright plate.
std::optional<TWallMiddle> wallMiddleOfFaces(const TIfcShape& body) {
  if (!body.solids.empty() || body.faceSets.empty()) return std::nullopt;
  std::optional<TIfcPlane> plane;
  try {
    plane = TIfcGeometry::middlePlane(body, true);
  } catch (const std::range_error&) {
    return std::nullopt;  // faces beyond any building: said where its area was measured
  } catch (const EIfcOverBudget&) {
    return std::nullopt;  // said by its remark where its area was measured
  }
  const double h = plane ? std::hypot(plane->n.x, plane->n.y) : 0;
  if (!(h > kLevelComponent)) return std::nullopt;
  // The plane's extent along its level axis u: its middle is the wall's centre along it.
  double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
  const TVec3& u = plane->u;
  for (const TIfcBrep& b : body.faceSets)
    for (const TIfcFacet& f : b.faces)
      for (const TVec3& p : f.loops.front()) {
        const double along = p.x * u.x + p.y * u.y + p.z * u.z;
        lo = std::min(lo, along);
        hi = std::max(hi, along);
      }
  if (!(lo <= hi)) return std::nullopt;
  const double mid = (lo + hi) / 2;
  return TWallMiddle{{plane->origin.x + u.x * mid, plane->origin.y + u.y * mid},
                     {plane->n.x / h, plane->n.y / h},
                     plane->thickness};
}

// A footprint longer than this many times its width has a long axis (its second moments' ratio is the
// square of it).
constexpr double kLongFootprint = 2;

// Across an extruded wall in plan, from its solids' footprints: square to the principal axis of their area
// (the way the wall runs, whatever its placement's axes), with their extent along it; none where the
// footprints have no area or no long axis (a square pier).
std::optional<TWallMiddle> wallMiddleOfSolids(const std::vector<TIfcSolid>& solids, const TVec2& centre) {
  std::vector<std::vector<TVec2>> prints;
  for (const TIfcSolid& solid : solids) prints.push_back(IfcSolidFootprint(solid));
  // The area and its first and second moments, taken about the centre (world coordinates may be large).
  double a = 0, mx = 0, my = 0, xx = 0, yy = 0, xy = 0;
  for (const std::vector<TVec2>& print : prints)
    for (std::size_t k = 0; k < print.size(); ++k) {
      const TVec2& p = print[k];
      const TVec2& q = print[(k + 1) % print.size()];
      const double x0 = p.x - centre.x, y0 = p.y - centre.y, x1 = q.x - centre.x, y1 = q.y - centre.y;
      const double cross = x0 * y1 - x1 * y0;
      a += cross / 2;
      mx += (x0 + x1) * cross / 6;
      my += (y0 + y1) * cross / 6;
      xx += (x0 * x0 + x0 * x1 + x1 * x1) * cross / 12;
      yy += (y0 * y0 + y0 * y1 + y1 * y1) * cross / 12;
      xy += (x0 * y1 + 2 * x0 * y0 + 2 * x1 * y1 + x1 * y0) * cross / 24;
    }
  if (!(std::abs(a) > 0)) return std::nullopt;
  // About the centroid; the sign of the area (the footprints' turning) cancels.
  const double cx = mx / a, cy = my / a;
  const double sxx = xx / a - cx * cx, syy = yy / a - cy * cy, sxy = xy / a - cx * cy;
  const double half = (sxx + syy) / 2, spread = std::hypot((sxx - syy) / 2, sxy);
  const double longMoment = half + spread, shortMoment = half - spread;
  if (!(longMoment > kLongFootprint * kLongFootprint * shortMoment)) return std::nullopt;
  const double angle = std::atan2(2 * sxy, sxx - syy) / 2;
  const TVec2 across{-std::sin(angle), std::cos(angle)};
  double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
  for (const std::vector<TVec2>& print : prints)
    for (const TVec2& p : print) {
      const double d = (p.x - centre.x) * across.x + (p.y - centre.y) * across.y;
      lo = std::min(lo, d);
      hi = std::max(hi, d);
    }
  return TWallMiddle{centre, across, hi - lo};
}

// The centre of the box of a body drawn by its faces; none without a point.
std::optional<TVec3> facesCentre(const TIfcShape& body) {
  constexpr double kHigh = std::numeric_limits<double>::max(), kLow = std::numeric_limits<double>::lowest();
  TVec3 lo{kHigh, kHigh, kHigh}, hi{kLow, kLow, kLow};
  for (const TIfcBrep& b : body.faceSets)
    for (const TIfcFacet& f : b.faces)
      for (const std::vector<TVec3>& loop : f.loops)
        for (const TVec3& p : loop) {
          lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
          hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
  if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)) return std::nullopt;
  return TVec3{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
}

// A slab or roof is probed at about this many points spread over its footprint, on a square lattice no
// finer than kMinProbeStep (m); its footprints' edges are looked at for at most kMaxProbedEdges of them (a
// faceted body of many faces).
constexpr double kProbePoints = 64;
constexpr double kMinProbeStep = 1.0;
constexpr std::size_t kMaxProbedEdges = 100000;

// A slab's or roof's sides are probed up and down, across its whole height, at points spread evenly over
// its footprints (the centre of its body where none falls within them).
void probeUpward(TIfcElement& e, const TVec3& centre, const std::vector<std::vector<TVec2>>& prints = {}) {
  if (e.kind != TIfcElementKind::Slab && e.kind != TIfcElementKind::Roof) return;
  e.probeCentre = centre;
  e.probeAcross = {0, 0, 1};
  e.probeThickness = e.baseZ && e.topZ ? *e.topZ - *e.baseZ : 0;
  e.probePoints.clear();
  std::size_t edges = 0;
  constexpr double kHigh = std::numeric_limits<double>::max(), kLow = std::numeric_limits<double>::lowest();
  double x0 = kHigh, y0 = kHigh, x1 = kLow, y1 = kLow;
  for (const std::vector<TVec2>& f : prints) {
    edges += f.size();
    for (const TVec2& p : f) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
  }
  if (edges <= kMaxProbedEdges && x0 < x1 && y0 < y1 && std::isfinite(x1 - x0) && std::isfinite(y1 - y0)) {
    const double step = std::max(std::sqrt((x1 - x0) * (y1 - y0) / kProbePoints), kMinProbeStep);
    for (double y = y0 + step / 2; y < y1; y += step)
      for (double x = x0 + step / 2; x < x1; x += step)
        if (std::any_of(prints.begin(), prints.end(),
                        [&](const std::vector<TVec2>& f) { return IfcInPolygon(f, x, y); }))
          e.probePoints.push_back({{x, y}});
  }
  if (e.probePoints.empty()) e.probePoints.push_back({{centre.x, centre.y}});
}

}  // namespace

namespace uIfcModelInternal {

void TModelReader::sideOfWalls(TIfcGeometry& geometry, const TIfcPlanGrid& outline,
                               const std::vector<std::vector<TVec2>>& spacePrints,
                               const std::vector<std::size_t>& onStorey,
                               const std::vector<std::optional<TVec2>>& wallCentre,
                               const std::vector<std::optional<TWallMiddle>>& wallMiddle,
                               const std::function<std::optional<TVec3>(int)>& layerDirection, double cells) {
  const std::optional<TIfcPlanGrid> spaces =
      spacePrints.empty()
          ? std::nullopt
          : std::optional<TIfcPlanGrid>(std::in_place, spacePrints, cells / kSpaceGridCoarser);
  // The building's inside: the centre of what the storey's outline encloses, found once when a wall needs it.
  std::optional<TVec2> centre;
  bool centreSought = false;
  for (const std::size_t i : onStorey) {
    if (!wallCentre[i] || isRoofElement(M, M.elements[i])) continue;
    TIfcElement& e = M.elements[i];
    const TVec2 c = *wallCentre[i];
    // Its layers' direction: the usage's, else the file's convention.
    const std::optional<TVec3> usage = layerDirection(int(i));
    const std::optional<TVec3> d = usage ? usage : conventionalLayers(int(i), geometry);
    // Across the wall: the normal of its middle plane where it is drawn by its faces, square to the long axis
    // of its footprint where it is extruded, else its usage's direction, else its placement's y axis (the
    // axis walls are drawn across).
    TVec2 across;
    double thickness = e.thickness.known() ? e.thickness.value : 0;
    if (wallMiddle[i]) {
      across = wallMiddle[i]->across;
      if (thickness <= 0) thickness = wallMiddle[i]->thickness;
    } else {
      const TVec3 drawn = usage ? *usage : geometry.placement(F.args(FEntityOf[i]).ref(5)).y;
      const double h = std::sqrt(drawn.x * drawn.x + drawn.y * drawn.y);
      if (!(h > kLevelComponent)) continue;
      across = {drawn.x / h, drawn.y / h};
    }
    if (thickness <= 0 && e.layerSet >= 0)
      for (const TIfcLayer& l : M.layerSets[std::size_t(e.layerSet)].layers) thickness += l.thickness;
    const double reach = (thickness > 0 ? thickness : kProbeWall) / 2 + kProbeBeyond + outline.cell();
    const TVec2 a{c.x + across.x * reach, c.y + across.y * reach};
    const TVec2 b{c.x - across.x * reach, c.y - across.y * reach};
    const bool inA = outline.enclosed(a.x, a.y), inB = outline.enclosed(b.x, b.y);
    // A space on a side: at the middle, or a step along the wall either way (a room ends where walls meet).
    const auto spaceBeside = [&](const TVec2& p) {
      if (!spaces) return false;
      for (const double along : kSpaceProbesAlong)
        if (spaces->enclosed(p.x - across.y * along, p.y + across.x * along)) return true;
      return false;
    };
    const bool spaceA = spaceBeside(a), spaceB = spaceBeside(b);
    if (e.centreZ) e.probeCentre = TVec3{c.x, c.y, *e.centreZ};
    e.probeAcross = {across.x, across.y, 0};
    e.probeThickness = thickness > 0 ? thickness : kProbeWall;
    e.sideWithinOutline = {inA, inB};
    e.sidesOutside = int(!inA) + int(!inB);
    e.sidesInSpace = int(spaceA) + int(spaceB);
    spacesAt(e, {a, b}, {-across.y, across.x}, false);
    // How far the layers run across the wall, first to last, the way of side a.
    const double layersAcross = d ? d->x * across.x + d->y * across.y : 0;
    if (!(std::abs(layersAcross) > kLevelComponent)) continue;
    // A wall's inside is where its storey's outline lies; where both sides lie within it (or neither), the
    // side of a space, else the side towards the building's inside.
    bool ahead = inA;
    if (inA == inB) {
      if (spaceA != spaceB) {
        ahead = spaceA;
      } else {
        if (!centreSought) centre = outline.enclosedCentroid();
        centreSought = true;
        if (!centre) continue;
        const double towards = across.x * (centre->x - c.x) + across.y * (centre->y - c.y);
        if (towards == 0) continue;
        ahead = towards > 0;
      }
    }
    // Side a inside: the layers' end on the other side faces the outside.
    e.layerSide = ahead == (layersAcross > 0) ? TIfcLayerSide::FirstOutside : TIfcLayerSide::LastOutside;
  }
}

void TModelReader::readLayout(TIfcGeometry& geometry) {
  const std::size_t n = M.elements.size();
  const std::vector<int>& entityOf = FEntityOf;
  // What the plan takes from each body, read once: the height of its centre, the centre of a wall in plan,
  // the footprints of the walls and slabs of each storey, and the roofs' solids (held by their bodies).
  std::vector<std::optional<TVec2>> wallCentre(n), slabCentre(n);
  std::vector<std::optional<TWallMiddle>> wallMiddle(n);
  // The footprints are kept within what the model's budget leaves, and count in it.
  const std::size_t planBytes = std::min(TIfcPlanPrints::kPlanKeptBytes,
                                         (geometry.budget().modelBytes() - geometry.budget().kept()) / 2);
  TIfcPlanPrints prints(M.storeys.size(), planBytes);
  std::vector<TIfcBody> roofBodies;
  // The centre of each body taken, by where it comes from: a body of the same representation at the same
  // place as one taken before (slabs sharing a body, lying on one another) is that one, and adds nothing to
  // the plan.
  std::unordered_map<TPlacedBody, TVec3, TPlacedBodyHash> placed;
  // The slabs' and roofs' bodies by the height of their base, with the highest top among them up to each:
  // whether one rests on a wall's top is one search.
  std::vector<std::pair<double, double>> roofHeights;
  for (const TIfcElement& r : M.elements)
    if (r.baseZ && r.topZ && (r.kind == TIfcElementKind::Slab || isRoofElement(M, r)))
      roofHeights.emplace_back(*r.baseZ, *r.topZ);
  std::sort(roofHeights.begin(), roofHeights.end());
  for (std::size_t k = 1; k < roofHeights.size(); ++k)
    roofHeights[k].second = std::max(roofHeights[k].second, roofHeights[k - 1].second);
  // A wall too low to stand in (a parapet round a roof terrace, a garden wall) bounds no room: lower than
  // IfcParapetHeight, holding no opening, and no roof or slab resting on it (a knee wall under a roof's
  // eaves, a foundation wall under a floor): none whose base lies at most kRoofOnWall over its top and whose
  // top reaches its top.
  const auto tooLow = [&](int i) {
    const TIfcElement& w = M.elements[std::size_t(i)];
    if (!w.baseZ || !w.topZ || *w.topZ - *w.baseZ >= IfcParapetHeight || FOpenings.count(i)) return false;
    const auto upTo = std::upper_bound(roofHeights.begin(), roofHeights.end(),
                                       std::pair(*w.topZ + kRoofOnWall, std::numeric_limits<double>::max()));
    return upTo == roofHeights.begin() || std::prev(upTo)->second < *w.topZ - kReachesTop;
  };
  for (std::size_t i = 0; i < n; ++i) {
    TIfcElement& e = M.elements[i];
    if (e.kind == TIfcElementKind::Window || e.kind == TIfcElementKind::Door ||
        e.kind == TIfcElementKind::Covering)
      continue;
    const bool wall = e.kind == TIfcElementKind::Wall || e.kind == TIfcElementKind::CurtainWall;
    const std::optional<TPlacedBody> at = placedBody(geometry, entityOf[i], e, isRoofElement(M, e));
    if (const auto seen = at ? placed.find(*at) : placed.end(); seen != placed.end()) {
      e.centreZ = seen->second.z;
      if (!wall) probeUpward(e, seen->second);
      if (wall) wallCentre[i] = TVec2{seen->second.x, seen->second.y};
      if (e.kind == TIfcElementKind::Slab) slabCentre[i] = TVec2{seen->second.x, seen->second.y};
      continue;
    }
    geometry.budget().startElement();
    TIfcBody body;
    try {
      body = wall ? boundingBody(int(i), geometry) : geometry.body(entityOf[i]);
    } catch (const EIfcOverBudget&) {
      continue;  // said by its remark where its area was measured
    }
    const std::vector<TIfcSolid>& solids = body->solids;
    if (wall) wallMiddle[i] = wallMiddleOfFaces(*body);
    if (wallMiddle[i]) wallCentre[i] = wallMiddle[i]->centre;
    const bool onPlan = !isRoofElement(M, e) && e.storey >= 0 && e.storey < int(M.storeys.size()) &&
                        (wall ? !tooLow(int(i)) : e.kind == TIfcElementKind::Slab);
    // A roof's body, kept for the floor under low roofs.
    auto keepRoof = [&] {
      if (!geometry.budget().keep(IfcShapeBytes(*body))) {
        remark(e, translated("IfcRoofNotKept",
                             "géométrie au-delà de ce que la lecture garde (%1 Mo) : non comptée dans les "
                             "toits bas.")
                      .arg(geometry.budget().modelBytes() >> 20));
        return;
      }
      roofBodies.push_back(body);
    };
    if (solids.empty()) {
      if (!wall)
        if (const std::optional<TVec3> middle = facesCentre(*body))
          probeUpward(e, *middle, planFootprints(*body, false));
      // A roof drawn by its faces.
      if (isRoofElement(M, e)) keepRoof();
      // A faceted body (a tapered wall): its faces seen from above.
      if (onPlan)
        for (std::vector<TVec2>& f : planFootprints(*body, wall))
          prints.add(std::size_t(e.storey), wall, std::move(f));
      continue;
    }
    TVec3 c;
    for (const TIfcSolid& s : solids) {
      const TVec3 p = IfcSolidCentre(s);
      c = {c.x + p.x, c.y + p.y, c.z + p.z};
    }
    const double count = double(solids.size());
    e.centreZ = c.z / count;
    if (wall) {
      wallCentre[i] = TVec2{c.x / count, c.y / count};
      wallMiddle[i] = wallMiddleOfSolids(solids, *wallCentre[i]);
    }
    if (e.kind == TIfcElementKind::Slab) slabCentre[i] = TVec2{c.x / count, c.y / count};
    if (!wall) {
      std::vector<std::vector<TVec2>> own;
      for (const TIfcSolid& solid : solids) own.push_back(IfcSolidFootprint(solid));
      probeUpward(e, {c.x / count, c.y / count, c.z / count}, own);
    }
    if (at) placed.emplace(*at, TVec3{c.x / count, c.y / count, c.z / count});
    if (isRoofElement(M, e)) {
      keepRoof();
      continue;
    }
    if (!onPlan) continue;
    for (std::vector<TVec2>& f : planFootprints(*body, wall))
      prints.add(std::size_t(e.storey), wall, std::move(f));
  }

  // The world direction from the first layer of the element's layer set to the last, as its usage states it.
  auto layerDirection = [&](int i) { return this->layerDirection(i, geometry); };
  // The spaces' footprints on each storey's plan; those of the rooms within the building (not the spaces the
  // model calls external: a terrace, a yard) close the storey's outline where its walls leave a gap.
  std::vector<std::vector<std::vector<TVec2>>> spacePrints(M.storeys.size()), roomPrints(M.storeys.size());
  for (int s : F.ofType(TStepType::IfcSpace)) {
    const std::size_t index = std::size_t(FSpaceOf[s]);
    const int storey = M.spaces[index].storey;
    if (storey < 0 || storey >= int(M.storeys.size()) || (index < FLowSpace.size() && FLowSpace[index]))
      continue;
    if (F.args(s).enumName(9) != "EXTERNAL")
      for (const std::vector<TVec2>& f : M.spaces[index].footprint)
        roomPrints[std::size_t(storey)].push_back(f);
    geometry.budget().startElement();
    TIfcBody body;
    try {
      body = geometry.body(s);
    } catch (const EIfcOverBudget&) {
      continue;  // a room beyond the budget tells no side
    }
    for (const TIfcSolid& solid : body->solids)
      spacePrints[std::size_t(storey)].push_back(IfcSolidFootprint(solid));
  }
  const double storeyCells = std::clamp(kModelCells / double(std::max<std::size_t>(1, M.storeys.size())),
                                        kMinStoreyCells, TIfcPlanGrid::kPlanMaxCells);
  const std::vector<std::vector<std::vector<TVec2>>> voids = floorVoids(geometry);
  std::vector<std::vector<std::size_t>> onStorey(M.storeys.size()), spacesOn(M.storeys.size());
  for (std::size_t i = 0; i < n; ++i)
    if (M.elements[i].storey >= 0 && M.elements[i].storey < int(M.storeys.size()))
      onStorey[std::size_t(M.elements[i].storey)].push_back(i);
  for (std::size_t k = 0; k < M.spaces.size(); ++k)
    if (M.spaces[k].storey >= 0 && M.spaces[k].storey < int(M.storeys.size()))
      spacesOn[std::size_t(M.spaces[k].storey)].push_back(k);
  for (std::size_t st = 0; st < M.storeys.size(); ++st) {
    TIfcStorey& storey = M.storeys[st];
    if (prints.dropped(st)) {
      M.remarks << translated(
                       "IfcStoreyPlanTooLarge",
                       "Étage « %1 » : ses murs et dalles ont plus d'empreintes en plan que la lecture "
                       "n'en garde (%2 Mo) : pas de contour.")
                       .arg(storey.name)
                       .arg(planBytes >> 20);
      continue;
    }
    const std::unique_ptr<TIfcPlanGrid> grid = storeyGrid(prints, roomPrints[st], st, storeyCells);
    if (storey.outline == TIfcOutlineSource::None) continue;
    storey.outlineArea = grid->enclosedArea();
    storeyFloorOff(storey, *grid, voids[st], roofBodies, geometry.budget(), M.remarks);
    spacesWithinOutline(spacesOn[st], *grid);
    sideOfWalls(geometry, *grid, spacePrints[st], onStorey[st], wallCentre, wallMiddle, layerDirection,
                storeyCells);
    for (const std::size_t i : onStorey[st])
      if (slabCentre[i] && !isRoofElement(M, M.elements[i])) {
        M.elements[i].withinOutline = grid->enclosed(slabCentre[i]->x, slabCentre[i]->y);
        spacesAt(M.elements[i], {*slabCentre[i]}, {0, 0}, true);
      }
    // Over the slabs and roofs of this storey, and under those of the storey above: within this storey's
    // outline or not.
    for (const std::size_t i : onStorey[st])
      for (TIfcElement::TProbePoint& p : M.elements[i].probePoints)
        p.withinOutline[0] = grid->enclosed(p.at.x, p.at.y);
    if (st + 1 < M.storeys.size())
      for (const std::size_t i : onStorey[st + 1])
        for (TIfcElement::TProbePoint& p : M.elements[i].probePoints)
          p.withinOutline[1] = grid->enclosed(p.at.x, p.at.y);
  }

  sideOfSlabs(geometry);
}

}  // namespace uIfcModelInternal

// ---------------------------------------------------------------------------------------------------------
// Storeys by where the elements stand

namespace {

// The elements that stand on a storey by their bodies: the others (coverings, which hang under a floor as
// often as they lie on one) stay where the model files them.
bool standsByBody(const TIfcElement& e) {
  return e.kind != TIfcElementKind::Covering;
}

bool isWallLike(const TIfcElement& e) {
  return e.kind == TIfcElementKind::Wall || e.kind == TIfcElementKind::CurtainWall;
}

// A body stands on a level only where it rises more than this above it (a furring strip that ends at the
// level above stands below it), m; a slab's top may lie this far under the level it stands on (its top is
// the floor).
constexpr double kAboveLevel = 0.05;

}  // namespace

namespace uIfcModelInternal {

std::optional<std::pair<double, double>> TModelReader::bodyHeights(int i, TIfcGeometry& geometry) {
  geometry.budget().startElement();
  TIfcBody body;
  try {
    // A window or door in an opening of a wall: the opening's body (read with the wall's area), which spans
    // its frame (an opening through a roof or slab runs as deep as the exporter pleases).
    const int host = M.elements[std::size_t(i)].host;
    const bool inWall = host >= 0 && M.elements[std::size_t(host)].kind == TIfcElementKind::Wall;
    if (const auto o = FOpeningFilledBy.find(i); inWall && o != FOpeningFilledBy.end()) {
      body = geometry.body(o->second);
      if (body->solids.empty() && body->faceSets.empty()) body.reset();
    }
    if (!body) body = ownOrPartsBody(i, FEntityOf[std::size_t(i)], geometry);
  } catch (const EIfcOverBudget&) {
    return std::nullopt;  // said by its remark where its area was measured
  } catch (const std::exception&) {
    return std::nullopt;
  }
  double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
  for (const TIfcSolid& s : body->solids) {
    const auto [l, h] = heightRange(s);
    low = std::min(low, l);
    high = std::max(high, h);
  }
  for (const TIfcBrep& b : body->faceSets)
    for (const TIfcFacet& f : b.faces)
      for (const std::vector<TVec3>& loop : f.loops)
        for (const TVec3& p : loop) {
          low = std::min(low, p.z);
          high = std::max(high, p.z);
        }
  if (!(low <= high) || !std::isfinite(low) || !std::isfinite(high)) return std::nullopt;
  return std::pair(low, high);
}

void TModelReader::storeyLevelsFromBodies() {
  const std::size_t storeys = M.storeys.size();
  // No storey of several states a level other than 0: the model states none.
  const bool noneStated =
      storeys > 1 && std::all_of(M.storeys.begin(), M.storeys.end(), [](const TIfcStorey& s) {
        return s.elevationFromBodies || s.elevation == 0;
      });
  std::vector<std::optional<double>> lowestWall(storeys), lowestBody(storeys);
  for (const TIfcElement& e : M.elements) {
    if (e.containedStorey < 0 || e.containedStorey >= int(storeys) || !e.baseZ || !standsByBody(e)) continue;
    auto lower = [&](std::optional<double>& at) { at = at ? std::min(*at, *e.baseZ) : *e.baseZ; };
    if (isWallLike(e)) lower(lowestWall[std::size_t(e.containedStorey)]);
    lower(lowestBody[std::size_t(e.containedStorey)]);
  }
  bool changed = false;
  for (std::size_t st = 0; st < storeys; ++st) {
    TIfcStorey& s = M.storeys[st];
    if (!noneStated && !s.elevationFromBodies) continue;
    const std::optional<double> level = lowestWall[st] ? lowestWall[st] : lowestBody[st];
    s.elevationFromBodies = level.has_value();
    s.levelUnknown = !level;
    if (level) {
      s.elevation = *level;
      changed = true;
    }
  }
  if (!changed) return;
  // Sorted by level again: the storeys' indexes move, and the elements' and spaces' with them.
  std::vector<int> order(storeys);
  for (std::size_t k = 0; k < storeys; ++k) order[k] = int(k);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return M.storeys[std::size_t(a)].elevation < M.storeys[std::size_t(b)].elevation;
  });
  std::vector<int> moved(storeys);
  std::vector<TIfcStorey> sorted;
  sorted.reserve(storeys);
  for (std::size_t k = 0; k < storeys; ++k) {
    moved[std::size_t(order[k])] = int(k);
    sorted.push_back(M.storeys[std::size_t(order[k])]);
  }
  M.storeys = std::move(sorted);
  auto remap = [&](int& st) {
    if (st >= 0 && st < int(storeys)) st = moved[std::size_t(st)];
  };
  for (TIfcElement& e : M.elements) {
    remap(e.storey);
    remap(e.containedStorey);
  }
  for (TIfcSpace& sp : M.spaces) remap(sp.storey);
  for (auto& [entity, st] : FStoreyOf) remap(st);
}

void TModelReader::standOnStoreys(TIfcGeometry& geometry) {
  const std::size_t n = M.elements.size();
  for (std::size_t i = 0; i < n; ++i) {
    TIfcElement& e = M.elements[i];
    e.containedStorey = e.storey;
    if (const auto heights = bodyHeights(int(i), geometry)) {
      e.baseZ = heights->first;
      e.topZ = heights->second;
    }
  }
  // An aggregate without a body of its own (a roof of slabs): its parts'.
  for (TIfcElement& e : M.elements) {
    if (e.baseZ) continue;
    for (const int p : e.parts) {
      const TIfcElement& part = M.elements[std::size_t(p)];
      if (!part.baseZ) continue;
      e.baseZ = e.baseZ ? std::min(*e.baseZ, *part.baseZ) : *part.baseZ;
      e.topZ = e.topZ ? std::max(*e.topZ, *part.topZ) : *part.topZ;
    }
  }
  storeyLevelsFromBodies();
  // The storey a body stands on: the highest whose level lies at or below its base plus the reach and
  // under its top (of storeys at one level, the one the model files the element under), the lowest for a
  // body below all.
  // The storeys of a known level by level, each with the last in the model's order of those up to it: the
  // storey a body stands on is found by a search.
  std::vector<std::pair<double, int>> levels;
  for (int st = 0; st < int(M.storeys.size()); ++st)
    if (!M.storeys[std::size_t(st)].levelUnknown)
      levels.emplace_back(M.storeys[std::size_t(st)].elevation, st);
  const int lowest = levels.empty() ? -1 : levels.front().second;
  std::sort(levels.begin(), levels.end());
  std::vector<int> lastUpTo(levels.size());
  for (std::size_t k = 0; k < levels.size(); ++k)
    lastUpTo[k] = std::max(levels[k].second, k > 0 ? lastUpTo[k - 1] : -1);
  auto standingOn = [&](const TIfcElement& e, int filed) {
    const double base = *e.baseZ;
    const double top = e.topZ ? *e.topZ : base;
    const double under = e.kind == TIfcElementKind::Slab ? top + kAboveLevel : top - kAboveLevel;
    const double limit = std::min(base + IfcStandReach, under);
    if (std::isnan(limit)) return lowest;
    const auto past = std::upper_bound(levels.begin(), levels.end(), limit,
                                       [](double v, const std::pair<double, int>& l) { return v < l.first; });
    const int on = past == levels.begin() ? -1 : lastUpTo[std::size_t(past - levels.begin()) - 1];
    if (on < 0) return lowest;
    if (filed >= 0 && filed < int(M.storeys.size()) && !M.storeys[std::size_t(filed)].levelUnknown &&
        M.storeys[std::size_t(filed)].elevation == M.storeys[std::size_t(on)].elevation)
      return filed;
    return on;
  };
  for (TIfcElement& e : M.elements)
    if (e.baseZ && standsByBody(e))
      if (const int on = standingOn(e, e.containedStorey); on >= 0) e.storey = on;
  // A window or door without body: where its host stands.
  for (TIfcElement& e : M.elements)
    if (!e.baseZ && (e.kind == TIfcElementKind::Window || e.kind == TIfcElementKind::Door) && e.host >= 0)
      e.storey = M.elements[std::size_t(e.host)].storey;
}

}  // namespace uIfcModelInternal
