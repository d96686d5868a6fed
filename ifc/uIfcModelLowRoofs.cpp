// ifc/uIfcModelLowRoofs.cpp — what a storey's floor loses within its outline: the floor under a low roof
// and the voids of its floor slabs.
#include "uIfcModel.h"

#include "uIfcModelInternal.h"

using namespace uIfcModelInternal;

namespace {

// The roof tests of one storey at most: the floor under low roofs is sampled on fewer cells (each then
// counting for the cells it stands for).
constexpr double kRoofTests = 5e7;

double lowestZ(const TIfcSolid& s) {
  return heightRange(s).first;
}

double highestZ(const TIfcSolid& s) {
  return heightRange(s).second;
}

struct TBox {
  double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  void add(const TVec2& p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  bool holds(const TVec2& p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

// A roof's solid that comes down low over a storey, and its box in plan.
struct TLowRoof {
  TIfcUnderside underside;
  TBox box;
};

// A low roof and the cells of the row at hand whose centres its box holds: from .. to - 1.
struct TRoofAlong {
  const TLowRoof* roof = nullptr;
  int from = 0, to = 0;
};

// The roofs whose boxes hold centres of cells from .. to of a row (the roofs across holding the row's y),
// each with those cells.
void roofsAlong(const TIfcPlanGrid& grid, const std::vector<const TLowRoof*>& across, int from, int to,
                std::vector<TRoofAlong>& along) {
  along.clear();
  for (const TLowRoof* r : across) {
    const int first = grid.firstCentre(from, to, r->box.x0, false);
    const int last = grid.firstCentre(from, to, r->box.x1, true);
    if (first < last) along.push_back({r, first, last});
  }
}

// The floor of the grid under the roofs' undersides less than the minimum clear height above the level
// (m²), sampled on at most about kRoofTests cells and roofs: every stride-th cell in the order of
// enclosedCentres stands for itself and the cells up to the next one. Only the cells within a roof's box are
// tested.
double lowRoofArea(const TIfcPlanGrid& grid, const std::vector<TLowRoof>& roofs, double level,
                   const TIfcBudget& budget) {
  std::size_t total = 0;
  grid.forEachEnclosedRun([&](int, int from, int to) { total += std::size_t(to - from + 1); });
  const std::size_t stride =
      std::max<std::size_t>(1, std::size_t(std::ceil(double(total) * double(roofs.size()) / kRoofTests)));
  long long cells = 0;
  std::vector<double> heights;
  std::vector<const TLowRoof*> across;  // the roofs whose boxes the row crosses
  std::vector<TRoofAlong> along;        // those whose boxes hold cells of the run
  std::size_t next = 0;                 // index of the run's first cell in that order
  grid.forEachEnclosedRun([&](int j, int from, int to) {
    const std::size_t first = next;
    next += std::size_t(to - from + 1);
    const double y = grid.centreOf(from, j).y;
    across.clear();
    for (const TLowRoof& r : roofs)
      if (y >= r.box.y0 && y <= r.box.y1) across.push_back(&r);
    roofsAlong(grid, across, from, to, along);
    if (along.empty()) return;
    int low = to + 1, high = from;  // the cells some box holds: low .. high - 1
    for (const TRoofAlong& r : along) {
      low = std::min(low, r.from);
      high = std::max(high, r.to);
    }
    const std::size_t start = first + std::size_t(low - from), end = first + std::size_t(high - from);
    for (std::size_t k = (start + stride - 1) / stride * stride; k < end; k += stride) {
      budget.poll();
      const int i = from + int(k - first);
      const TVec2 c = grid.centreOf(i, j);
      double under = std::numeric_limits<double>::max();
      for (const TRoofAlong& r : along) {
        if (i < r.from || i >= r.to) continue;
        if (const auto z = r.roof->underside.at(c.x, c.y, heights); z && *z >= level)
          under = std::min(under, *z);
      }
      if (under < level + IfcMinClearHeight) cells += std::min<long long>(stride, (long long)(total - k));
    }
  });
  return double(cells) * grid.cell() * grid.cell();
}

// A slab is a storey's floor where its top lies within this of the storey's level (m); an opening passes
// through it where it reaches within this of both its faces (m); an extrusion within this of the vertical
// (its direction's z component, and its profile plane's normal's) has its profile's voids in plan.
constexpr double kFloorLevelReach = 0.5;
constexpr double kThroughReach = 0.01;
constexpr double kVerticalComponent = 0.999;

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

std::vector<std::vector<std::vector<TVec2>>> TModelReader::floorVoids(TIfcGeometry& geometry) {
  std::vector<std::vector<std::vector<TVec2>>> voids(M.storeys.size());
  for (std::size_t i = 0; i < M.elements.size() && !M.storeys.empty(); ++i) {
    const TIfcElement& e = M.elements[i];
    if (e.kind != TIfcElementKind::Slab || e.slabType == TIfcSlabType::Landing || isRoofElement(M, e) ||
        !e.parts.empty())
      continue;
    geometry.budget().startElement();
    try {
      addSlabVoids(int(i), geometry, voids);
    } catch (const EIfcOverBudget&) {
      // said by its remark where its area was measured
    }
  }
  return voids;
}

// The openings of a floor slab in plan, on the storey whose level is nearest its top.
void TModelReader::addSlabVoids(int i, TIfcGeometry& geometry,
                                std::vector<std::vector<std::vector<TVec2>>>& voids) {
  const TIfcBody body = geometry.body(FEntityOf[std::size_t(i)]);
  if (body->solids.empty()) return;
  double bottom = std::numeric_limits<double>::max(), top = std::numeric_limits<double>::lowest();
  for (const TIfcSolid& s : body->solids) {
    bottom = std::min(bottom, lowestZ(s));
    top = std::max(top, highestZ(s));
  }
  std::optional<std::size_t> nearest;
  for (std::size_t k = 0; k < M.storeys.size(); ++k)
    if (!M.storeys[k].levelUnknown &&
        (!nearest || std::abs(M.storeys[k].elevation - top) < std::abs(M.storeys[*nearest].elevation - top)))
      nearest = k;
  if (!nearest || !(std::abs(M.storeys[*nearest].elevation - top) <= kFloorLevelReach)) return;
  const std::size_t st = *nearest;
  for (const TIfcSolid& s : body->solids) addProfileVoids(s, voids[st]);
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
    for (const TIfcSolid& h : hole->solids) voids[st].push_back(IfcSolidFootprint(h));
  }
}

void storeyFloorOff(TIfcStorey& storey, const TIfcPlanGrid& outline,
                    const std::vector<std::vector<TVec2>>& voids, const std::vector<TIfcBody>& roofs,
                    const TIfcBudget& budget) {
  storey.voidArea = IfcEnclosedWithin(outline, voids);
  // The floor under a roof whose underside is less than the minimum clear height above the storey: the
  // roofs' solids that come down under it; not a roof lying at that level (the roof a roof storey stands
  // on).
  std::vector<TLowRoof> low;
  for (const TIfcBody& body : roofs)
    for (const TIfcSolid& s : body->solids)
      if (lowestZ(s) < storey.elevation + IfcMinClearHeight &&
          IfcSolidCentre(s).z > storey.elevation + IfcMinClearHeight / 2) {
        TBox box;
        for (const TVec2& p : IfcSolidFootprint(s)) box.add(p);
        low.push_back({TIfcUnderside(s), box});
      }
  if (!low.empty()) storey.lowRoofArea = lowRoofArea(outline, low, storey.elevation, budget);
}

}  // namespace uIfcModelInternal
