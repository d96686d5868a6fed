// ifc/uIfcModelLowRoofs.cpp — what a storey's floor loses within its outline: the floor under a low roof
// and the voids of its floor slabs over the storey below (a stair's opening loses nothing).
#include "uIfcModel.h"

#include "uIfcModelInternal.h"

#include "uIfcGeometryInternal.h"

using namespace uIfcModelInternal;
using namespace uIfcGeometryInternal;

namespace {

// A slab is a storey's floor where its top lies within this of the storey's level (m); an opening passes
// through it where it reaches within this of both its faces (m); an extrusion within this of the vertical
// (its direction's z component, and its profile plane's normal's) has its profile's voids in plan.
constexpr double kFloorLevelReach = 0.5;
constexpr double kThroughReach = 0.01;
constexpr double kVerticalComponent = 0.999;
// A stair rises through a floor's opening where its body, seen from above, covers at least this much of it
// (m²): a flight beside a void touches it at most along an edge.
constexpr double kStairWithin = 0.1;

double lowestZ(const TIfcSolid& s) {
  return heightRange(s).first;
}

double highestZ(const TIfcSolid& s) {
  return heightRange(s).second;
}

// ---------------------------------------------------------------------------------------------------------
// The floor under low roofs

// The plan where the roofs' bodies lie from the level up to less than the minimum clear height above it,
// face by face: each face that is not upright (its underside, and its top where the body passes through the
// floor) clipped to those heights on its own plane, seen from above, less its cuts. A solid or face set that
// does not rise half the clear height above the level (the roof a roof storey stands on) is left out.
std::vector<TRegion> lowFaces(const std::vector<TIfcBody>& roofs, double level) {
  const double high = level + IfcMinClearHeight, middle = level + IfcMinClearHeight / 2;
  std::vector<TRegion> parts;
  auto add = [&](TRegion r) {
    if (!r.empty()) parts.push_back(std::move(r));
  };
  for (const TIfcBody& body : roofs) {
    for (const TIfcSolid& s : body->solids) {
      if (!(lowestZ(s) < high && highestZ(s) > middle)) continue;
      IfcFits(facetBytes(s));
      eachFacet(s, [&](const TIfcFacet& f) { add(faceBetween(f, s.cuts, level, high)); });
    }
    for (const TIfcBrep& b : body->faceSets) {
      double bottom = std::numeric_limits<double>::max(), top = std::numeric_limits<double>::lowest();
      for (const TIfcFacet& f : b.faces)
        for (const TVec3& q : f.loops.front()) {
          bottom = std::min(bottom, q.z);
          top = std::max(top, q.z);
        }
      if (!(bottom < high && top > middle)) continue;
      for (const TIfcFacet& f : b.faces) add(faceBetween(f, b.cuts, level, high));
    }
  }
  return parts;
}

// A region in plan by its rings (inside where a line crosses them an odd number of times), and the span of
// its y.
struct TArea {
  std::vector<std::vector<TVec2>> rings;
  double y0 = std::numeric_limits<double>::max(), y1 = std::numeric_limits<double>::lowest();
  void add(std::vector<TVec2> ring) {
    for (const TVec2& p : ring) {
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    rings.push_back(std::move(ring));
  }
};

std::vector<TVec2> pointsOf(const bg::model::ring<TPoint>& r) {
  std::vector<TVec2> points;
  points.reserve(r.size());
  for (const TPoint& p : r) points.push_back({p.x(), p.y()});
  return points;
}

// The cells from .. to of the row at y whose centres lie within the area, as spans of cells [first, end).
void cellsWithin(const TIfcPlanGrid& grid, const TArea& area, double y, int from, int to,
                 std::vector<double>& xs, std::vector<std::pair<int, int>>& spans) {
  if (y < area.y0 || y > area.y1) return;
  xs.clear();
  for (const std::vector<TVec2>& ring : area.rings) {
    const std::size_t n = ring.size();
    for (std::size_t k = 0; k < n; ++k) {
      const TVec2 &p = ring[k], &q = ring[(k + 1) % n];
      if ((p.y > y) != (q.y > y)) xs.push_back(p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y));
    }
  }
  std::sort(xs.begin(), xs.end());
  for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
    const int first = grid.firstCentre(from, to, xs[k], false);
    const int end = grid.firstCentre(from, to, xs[k + 1], false);
    if (first < end) spans.push_back({first, end});
  }
}

// The cells the spans cover, each once.
long long cellsIn(std::vector<std::pair<int, int>>& spans) {
  std::sort(spans.begin(), spans.end());
  long long cells = 0;
  int reached = std::numeric_limits<int>::min();
  for (const auto& [first, end] : spans) {
    const int from = std::max(first, reached);
    if (end > from) cells += end - from;
    reached = std::max(reached, end);
  }
  return cells;
}

// The floor within the outline in any of the voids, and in any of the voids or the low faces, m²: each cell
// counts once, by its centre, however many voids and faces hold it.
std::pair<double, double> floorIn(const TIfcPlanGrid& outline, const std::vector<std::vector<TVec2>>& voids,
                                  const std::vector<TRegion>& low, const TIfcBudget& budget) {
  std::vector<TArea> voidAreas, lowAreas;
  for (const std::vector<TVec2>& v : voids) voidAreas.emplace_back().add(v);
  for (const TRegion& r : low)
    for (const TPolygon& poly : r) {
      TArea& a = lowAreas.emplace_back();
      a.add(pointsOf(poly.outer()));
      for (const auto& inner : poly.inners()) a.add(pointsOf(inner));
    }
  // The rows come up from the lowest: the low faces are taken in the order they start, and those the rows
  // have passed are dropped.
  std::sort(lowAreas.begin(), lowAreas.end(), [](const TArea& a, const TArea& b) { return a.y0 < b.y0; });
  std::size_t next = 0;
  std::vector<const TArea*> across;
  long long inVoids = 0, inEither = 0;
  std::vector<double> xs;
  std::vector<std::pair<int, int>> spans, voidSpans;
  outline.forEachEnclosedRun([&](int j, int from, int to) {
    budget.poll();
    const double y = outline.centreOf(from, j).y;
    for (; next < lowAreas.size() && lowAreas[next].y0 <= y; ++next) across.push_back(&lowAreas[next]);
    std::erase_if(across, [&](const TArea* a) { return a->y1 < y; });
    spans.clear();
    for (const TArea& a : voidAreas) cellsWithin(outline, a, y, from, to, xs, spans);
    voidSpans = spans;
    inVoids += cellsIn(voidSpans);
    for (const TArea* a : across) cellsWithin(outline, *a, y, from, to, xs, spans);
    inEither += cellsIn(spans);
  });
  const double cell = outline.cell() * outline.cell();
  return {double(inVoids) * cell, double(inEither) * cell};
}

// ---------------------------------------------------------------------------------------------------------
// Floor voids

// The voids of a vertical extrusion's profile, in plan.
void addProfileVoids(const TIfcSolid& s, std::vector<std::vector<TVec2>>& into) {
  const TVec3& n = s.frame.z;
  const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (!(std::abs(s.direction.z) >= kVerticalComponent && length > 0 &&
        std::abs(n.z) >= kVerticalComponent * length))
    return;
  for (const std::vector<TVec2>& inner : s.inners) {
    std::vector<TVec2> plan;
    for (const TVec2& p : inner) {
      const TVec3 w = s.frame.point({p.x, p.y, 0});
      plan.push_back({w.x, w.y});
    }
    into.push_back(std::move(plan));
  }
}

}  // namespace

namespace uIfcModelInternal {

// The bodies of what rises from one storey to the next (stairs, stair flights, ramps, ramp flights): seen
// from above, with their lowest and highest points.
struct TStairs {
  struct TStair {
    std::vector<TRegion> plans;  // its faces (solids) seen from above
    std::vector<TEnvelope> boxes;
    double low = 0, high = 0;
  };
  bool read = false;  // read when a floor first has an opening
  std::vector<TStair> stairs;
};

void storeyFloorOff(TIfcStorey& storey, const TIfcPlanGrid& outline,
                    const std::vector<std::vector<TVec2>>& voids, const std::vector<TIfcBody>& roofs,
                    TIfcBudget& budget, QStringList& remarks) {
  std::vector<TRegion> low;
  budget.startElement();
  try {
    low = lowFaces(roofs, storey.elevation);
  } catch (const EIfcOverBudget& e) {
    remarks << translated("IfcStoreyLowRoofsOverBudget",
                          "Étage « %1 » : le sol sous les toits bas n'est pas déduit : %2")
                   .arg(storey.name, e.what);
    low.clear();
  } catch (const std::range_error&) {
    low.clear();  // faces beyond any building: said where the roof's area was measured
  }
  // The voids and the low floor are taken off once where they overlap: the floor under a low roof is what
  // the voids leave of it.
  const auto [inVoids, inEither] = floorIn(outline, voids, low, budget);
  storey.voidArea = inVoids;
  storey.lowRoofArea = inEither - inVoids;
}

void TModelReader::readStairs(TIfcGeometry& geometry, TStairs& stairs) {
  stairs.read = true;
  for (const TStepType type :
       {TStepType::IfcStair, TStepType::IfcStairFlight, TStepType::IfcRamp, TStepType::IfcRampFlight})
    for (const int entity : F.ofType(type)) {
      geometry.budget().startElement();
      try {
        const TIfcBody body = geometry.body(entity);
        TStairs::TStair stair;
        stair.low = std::numeric_limits<double>::max();
        stair.high = std::numeric_limits<double>::lowest();
        auto add = [&](TRegion r) {
          if (r.empty()) return;
          stair.boxes.push_back(bg::return_envelope<TEnvelope>(r));
          stair.plans.push_back(std::move(r));
        };
        for (const TIfcSolid& s : body->solids) {
          const auto [l, h] = heightRange(s);
          stair.low = std::min(stair.low, l);
          stair.high = std::max(stair.high, h);
          TRegion r;
          r.push_back(polygonOf(IfcSolidFootprint(s)));
          add(std::move(r));
        }
        for (const TIfcBrep& b : body->faceSets)
          for (const TIfcFacet& f : b.faces) {
            for (const TVec3& q : f.loops.front()) {
              stair.low = std::min(stair.low, q.z);
              stair.high = std::max(stair.high, q.z);
            }
            add(faceBetween(f, {}, std::numeric_limits<double>::lowest(),
                            std::numeric_limits<double>::max()));
          }
        if (!stair.plans.empty()) stairs.stairs.push_back(std::move(stair));
      } catch (const EIfcOverBudget&) {
        // a stair beyond the budget tells no opening
      } catch (const std::exception&) {
        // nor one whose body cannot be read
      }
    }
}

std::vector<std::vector<std::vector<TVec2>>> TModelReader::floorVoids(TIfcGeometry& geometry) {
  std::vector<std::vector<std::vector<TVec2>>> voids(M.storeys.size());
  if (M.storeys.empty()) return voids;
  TStairs stairs;
  // The storeys by their levels, so that each slab finds its own among them by a search.
  std::vector<std::pair<double, std::size_t>> levels;
  for (std::size_t k = 0; k < M.storeys.size(); ++k)
    if (!M.storeys[k].levelUnknown) levels.emplace_back(M.storeys[k].elevation, k);
  std::sort(levels.begin(), levels.end());
  for (std::size_t i = 0; i < M.elements.size(); ++i) {
    const TIfcElement& e = M.elements[i];
    if (e.kind != TIfcElementKind::Slab || e.slabType == TIfcSlabType::Landing || isRoofElement(M, e) ||
        !e.parts.empty())
      continue;
    geometry.budget().startElement();
    try {
      addSlabVoids(int(i), geometry, stairs, levels, voids);
    } catch (const EIfcOverBudget&) {
      // said by its remark where its area was measured
    } catch (const std::range_error&) {
      // an opening beyond any building: said where the slab's area was measured
    }
  }
  return voids;
}

// The openings of a floor slab in plan, on the storey whose level is nearest its top, but those through which
// a stair rises from below (a stair's opening is floor of the storey).
void TModelReader::addSlabVoids(int i, TIfcGeometry& geometry, TStairs& stairs,
                                const std::vector<std::pair<double, std::size_t>>& levels,
                                std::vector<std::vector<std::vector<TVec2>>>& voids) {
  const TIfcBody body = geometry.body(FEntityOf[std::size_t(i)]);
  if (body->solids.empty()) return;
  double bottom = std::numeric_limits<double>::max(), top = std::numeric_limits<double>::lowest();
  for (const TIfcSolid& s : body->solids) {
    bottom = std::min(bottom, lowestZ(s));
    top = std::max(top, highestZ(s));
  }
  // The storey whose level is nearest the top, the first in the model's order of those as near: the first
  // of the storeys at the level just above the top and of those at the level just below.
  std::optional<std::size_t> nearest;
  const auto above = std::lower_bound(levels.begin(), levels.end(), std::pair(top, std::size_t(0)));
  if (above != levels.end()) nearest = above->second;
  if (above != levels.begin()) {
    const double below = std::prev(above)->first;
    const std::size_t first =
        std::lower_bound(levels.begin(), above, std::pair(below, std::size_t(0)))->second;
    const double underBy = top - below;
    if (!nearest || underBy < above->first - top || (underBy == above->first - top && first < *nearest))
      nearest = first;
  }
  if (!nearest || !(std::abs(M.storeys[*nearest].elevation - top) <= kFloorLevelReach)) return;
  const std::size_t st = *nearest;
  // A stair rises through the opening from below: its body starts under the slab, reaches it, and covers
  // part of the opening seen from above.
  auto stairThrough = [&](const std::vector<TVec2>& opening) {
    if (opening.size() < 3) return false;
    TRegion hole;
    hole.push_back(polygonOf(opening));
    const TEnvelope box = bg::return_envelope<TEnvelope>(hole);
    if (!stairs.read) readStairs(geometry, stairs);
    for (const TStairs::TStair& s : stairs.stairs) {
      if (!(s.low < bottom - kThroughReach && s.high > bottom - kThroughReach)) continue;
      // Its faces' parts over the opening (a face and the one under it both count: enough to tell a stair
      // that rises through it from one that passes beside it).
      double within = 0;
      for (std::size_t k = 0; k < s.plans.size() && within < kStairWithin; ++k)
        if (bg::intersects(box, s.boxes[k])) within += regionArea(intersectionOf(hole, s.plans[k]));
      if (within >= kStairWithin) return true;
    }
    return false;
  };
  auto add = [&](std::vector<TVec2> opening) {
    if (!stairThrough(opening)) voids[st].push_back(std::move(opening));
  };
  for (const TIfcSolid& s : body->solids) {
    std::vector<std::vector<TVec2>> profile;
    addProfileVoids(s, profile);
    for (std::vector<TVec2>& v : profile) add(std::move(v));
  }
  const auto openings = FOpenings.find(i);
  if (openings == FOpenings.end()) return;
  for (const int opening : openings->second) {
    const TIfcBody hole = geometry.body(opening);
    double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
    for (const TIfcSolid& h : hole->solids) {
      low = std::min(low, lowestZ(h));
      high = std::max(high, highestZ(h));
    }
    // A recess that stops in the slab leaves a floor.
    if (!(low <= bottom + kThroughReach && high >= top - kThroughReach)) continue;
    for (const TIfcSolid& h : hole->solids) add(IfcSolidFootprint(h));
  }
}

}  // namespace uIfcModelInternal

#pragma GCC diagnostic pop
