// project/uIfcHeatedVolume.cpp — the heated volume: the rooms' bodies, heated or not, and what stands in for
// them on a storey without rooms.
#include "uIfcImport.h"
#include "uIfcImportStages.h"

#include "uIfcImportInternal.h"
#include "uIfcOutline.h"

using namespace uIfcImportInternal;

namespace {

// A probe lies on a storey when it lies at most this far below its level (m): a floor's top at the level.
constexpr double kOnLevel = 0.05;
// The grid's cells are the rooms' mean box size, within these (m).
constexpr double kMinCell = 0.5, kMaxCell = 50;
// A room whose box covers more cells than this is looked at by every probe (a site drawn as one space).
constexpr double kMaxRoomCells = 256;
// A grid index beyond this is clamped (coordinates beyond a building's are said by the reader).
constexpr double kMaxIndex = 1e9;
// A roof whose top lies this far above a storey's level covers it (m).
constexpr double kRoofOverLevel = 0.5;

std::int64_t cellIndex(double v, double cell) {
  return std::int64_t(std::clamp(std::floor(v / cell), -kMaxIndex, kMaxIndex));
}

std::uint64_t cellKey(std::int64_t ix, std::int64_t iy) {
  return (std::uint64_t(std::uint32_t(std::int32_t(ix))) << 32) | std::uint32_t(std::int32_t(iy));
}

// A room lies beyond its storey's outline where less than this share of its footprint lies within it.
constexpr double kRoomWithinShare = 0.5;

double polygonArea(const std::vector<TVec2>& p) {
  double twice = 0;
  for (std::size_t k = 0, j = p.size() - 1; k < p.size(); j = k++) twice += p[j].x * p[k].y - p[k].x * p[j].y;
  return std::abs(twice) / 2;
}

// A room for the most part beyond its storey's outline (of walls, or of walls and the rooms they stand
// round) has no wall round it: outdoors (a terrace drawn as a space), no part of the heated volume.
bool outdoors(const TIfcModel& model, const TIfcSpace& sp) {
  if (!sp.withinOutline || sp.storey < 0 || sp.storey >= int(model.storeys.size())) return false;
  const TIfcOutlineSource source = model.storeys[std::size_t(sp.storey)].outline;
  if (source != TIfcOutlineSource::Walls && source != TIfcOutlineSource::WallsAndSpaces) return false;
  // Its largest footprint: a body of solids stacked one on the other gives footprints lying on one another.
  double area = 0;
  for (const std::vector<TVec2>& f : sp.footprint)
    if (!f.empty()) area = std::max(area, polygonArea(f));
  return area > 0 && *sp.withinOutline < kRoomWithinShare * area;
}

}  // namespace

TIfcHeatedVolume::TIfcHeatedVolume(const TIfcModel& model, const TGround& ground,
                                   const std::vector<TIfcSpaceChoice>& choices)
    : FModel(model), FGround(ground) {
  const std::size_t storeys = model.storeys.size();
  FByRooms.assign(storeys, false);
  FWalled.assign(storeys, false);
  FRoofOver.assign(storeys, false);
  FWallTop.assign(storeys, std::numeric_limits<double>::lowest());
  FStoreyLevels.reserve(storeys);
  for (std::size_t st = 0; st < storeys; ++st)
    FStoreyLevels.emplace_back(model.storeys[st].elevation, int(st));
  std::sort(FStoreyLevels.begin(), FStoreyLevels.end());
  // Each space as the plan judged it once (the user's choice winning), the heated storeys drawn from it as
  // heatedStoreys does.
  std::unordered_map<int, bool> heatedOf;
  heatedOf.reserve(choices.size());
  for (const TIfcSpaceChoice& sp : choices) heatedOf[sp.entity] = sp.heating.heated;
  FSpaceHeated.assign(model.spaces.size(), false);
  for (std::size_t k = 0; k < model.spaces.size(); ++k) {
    const auto at = heatedOf.find(model.spaces[k].entity);
    FSpaceHeated[k] = at != heatedOf.end() ? at->second : IfcSpaceHeatingOf(model.spaces[k]).heated;
  }
  FHeated = storeysWithRooms(model);
  {
    std::vector<bool> spaced(storeys, false), heatedSpace(storeys, false);
    for (std::size_t k = 0; k < model.spaces.size(); ++k) {
      const int st = model.spaces[k].storey;
      if (st < 0 || st >= int(storeys)) continue;
      spaced[std::size_t(st)] = true;
      if (FSpaceHeated[k]) heatedSpace[std::size_t(st)] = true;
    }
    for (std::size_t st = 0; st < storeys; ++st)
      FHeated[st] = FHeated[st] &&
                    (spaced[st] ? bool(heatedSpace[st]) : !(st < ground.below.size() && ground.below[st]));
  }
  // The terrain: the level of the lowest storey that is not below the ground.
  FTerrain = ground.elevation;
  for (std::size_t st = 0; st < storeys; ++st)
    if (st >= ground.below.size() || !ground.below[st]) {
      FTerrain = model.storeys[st].elevation;
      break;
    }
  double highestRoof = std::numeric_limits<double>::lowest();
  for (const TIfcElement& e : model.elements) {
    // A wall lower than a room (a parapet) walls no storey.
    const bool stands = !e.baseZ || !e.topZ || *e.topZ - *e.baseZ >= IfcParapetHeight;
    if ((e.kind == TIfcElementKind::Wall || e.kind == TIfcElementKind::CurtainWall) && e.storey >= 0 &&
        e.storey < int(storeys) && stands) {
      FWalled[std::size_t(e.storey)] = true;
      if (e.topZ) {
        double& top = FWallTop[std::size_t(e.storey)];
        top = std::max(top, *e.topZ);
      }
    }
    // A roof covers a storey where its body rises over the storey's level: its top (its centre where the
    // top is not known; a pitched roof's eaves may lie below the level of the attic it covers).
    if (!inRoof(model, e) || !(e.topZ || e.centreZ)) continue;
    highestRoof = std::max(highestRoof, e.topZ.has_value() ? e.topZ.value() : e.centreZ.value());
    FAnyRoof = true;
  }
  // Some roof rises over a storey's level where the highest one does.
  for (std::size_t st = 0; st < storeys && FAnyRoof; ++st)
    FRoofOver[st] = highestRoof > model.storeys[st].elevation + kRoofOverLevel;
  const bool anyWalled = std::find(FWalled.begin(), FWalled.end(), true) != FWalled.end();
  const std::size_t spaces = model.spaces.size();
  constexpr double kHigh = std::numeric_limits<double>::max(), kLow = std::numeric_limits<double>::lowest();
  FBoxes.assign(spaces, {kHigh, kHigh, kLow, kLow});
  double sizes = 0;
  int boxed = 0;
  for (std::size_t k = 0; k < spaces; ++k) {
    const TIfcSpace& sp = model.spaces[k];
    // A room on a storey no wall stands on and no roof covers, where the model has walls, has none round it:
    // outdoors (a roof terrace drawn as a space). Under a roof it is an attic.
    const bool unwalled = anyWalled && sp.storey >= 0 && sp.storey < int(storeys) &&
                          !FWalled[std::size_t(sp.storey)] && !FRoofOver[std::size_t(sp.storey)];
    if (sp.footprint.empty() || !sp.baseZ || !sp.topZ || unwalled || outdoors(model, sp)) continue;
    std::array<double, 4>& b = FBoxes[k];
    for (const std::vector<TVec2>& f : sp.footprint)
      for (const TVec2& p : f)
        b = {std::min(b[0], p.x), std::min(b[1], p.y), std::max(b[2], p.x), std::max(b[3], p.y)};
    if (!(b[0] <= b[2] && b[1] <= b[3]) || !std::isfinite(b[2] - b[0]) || !std::isfinite(b[3] - b[1]))
      continue;
    if (sp.storey >= 0 && sp.storey < int(storeys)) {
      FByRooms[std::size_t(sp.storey)] = true;
      FTopRooms = FTopRooms == kNoRooms ? sp.storey : std::max(FTopRooms, sp.storey);
    }
    sizes += std::max(b[2] - b[0], b[3] - b[1]);
    ++boxed;
  }
  if (boxed == 0) return;
  FCell = std::clamp(sizes / boxed, kMinCell, kMaxCell);
  for (std::size_t k = 0; k < spaces; ++k) {
    const std::array<double, 4>& b = FBoxes[k];
    if (!(b[0] <= b[2] && b[1] <= b[3])) continue;
    const std::int64_t x0 = cellIndex(b[0], FCell), x1 = cellIndex(b[2], FCell);
    const std::int64_t y0 = cellIndex(b[1], FCell), y1 = cellIndex(b[3], FCell);
    if (double(x1 - x0 + 1) * double(y1 - y0 + 1) > kMaxRoomCells) {
      FWide.push_back(int(k));
      continue;
    }
    for (std::int64_t ix = x0; ix <= x1; ++ix)
      for (std::int64_t iy = y0; iy <= y1; ++iy) FGrid[cellKey(ix, iy)].push_back(int(k));
  }
}

int TIfcHeatedVolume::storeyAt(double z) const {
  // The last of the storeys by level whose level lies at or below the height.
  const auto above = std::upper_bound(FStoreyLevels.begin(), FStoreyLevels.end(), z + kOnLevel,
                                      [](double h, const std::pair<double, int>& l) { return h < l.first; });
  return above == FStoreyLevels.begin() ? -1 : std::prev(above)->second;
}

int TIfcHeatedVolume::roomAt(double x, double y, double z, const TReach& reach) const {
  int found = -1;
  const int storey = reach.byStorey ? storeyAt(z) : -1;
  const auto look = [&](int k) {
    const std::array<double, 4>& b = FBoxes[std::size_t(k)];
    if (x < b[0] || x > b[2] || y < b[1] || y > b[3]) return;
    const TIfcSpace& sp = FModel.spaces[std::size_t(k)];
    const bool spans = *sp.baseZ >= reach.baseLow && *sp.baseZ <= reach.baseHigh && *sp.topZ >= reach.topLow;
    const bool onStorey = reach.byStorey && sp.storey == storey && *sp.baseZ <= reach.baseHigh;
    if (!spans && !onStorey) return;
    if (std::none_of(sp.footprint.begin(), sp.footprint.end(),
                     [&](const std::vector<TVec2>& f) { return IfcInPolygon(f, x, y); }))
      return;
    found = std::max(found, int(FSpaceHeated[std::size_t(k)]));
  };
  if (const auto cell = FGrid.find(cellKey(cellIndex(x, FCell), cellIndex(y, FCell))); cell != FGrid.end())
    for (const int k : cell->second) look(k);
  for (const int k : FWide) look(k);
  return found;
}

TIfcBeyond TIfcHeatedVolume::at(const TVec3& p, const TReach& reach, const TVec2& along, bool steps,
                                std::optional<bool> withinOutline, int outlineStorey) const {
  int room = roomAt(p.x, p.y, p.z, reach);
  // Steps along a wall find a room that ends where walls meet; beyond the storey's outline they would only
  // turn round a corner into the building.
  const bool outsideOutline = outlineStorey == storeyAt(p.z) && withinOutline == std::optional<bool>(false);
  if (steps && !outsideOutline)
    for (const double step : kIfcSideStepsAlong)
      if (room < 1) room = std::max(room, roomAt(p.x + along.x * step, p.y + along.y * step, p.z, reach));
  if (room >= 0) return room ? TIfcBeyond::Heated : TIfcBeyond::Unheated;
  // A model without rooms is judged by its storeys as a whole.
  if (FTopRooms == kNoRooms) return TIfcBeyond::Unknown;
  const int st = storeyAt(p.z);
  const bool belowTerrain = p.z < FTerrain;
  // Within the storey's outline: 1, outside it: 0, unknown: -1. The outline tells only of its own storey,
  // and only up to its walls' top.
  int within = st == outlineStorey && withinOutline.has_value() ? int(withinOutline.value()) : -1;
  if (st >= 0 && p.z >= FWallTop[std::size_t(st)]) within = 0;
  // A storey with rooms: what its walls enclose but no room fills (a stair, a shaft) stands in for its rooms.
  if (byRooms(st)) {
    if (within == 1) return heatedStorey(st) ? TIfcBeyond::Heated : TIfcBeyond::Unheated;
    return belowTerrain ? TIfcBeyond::Ground : TIfcBeyond::Outside;
  }
  // Below every storey: the ground, or the air under the building.
  if (st < 0) return belowTerrain ? TIfcBeyond::Ground : TIfcBeyond::Outside;
  // A storey without rooms: open where nothing walls it or no roof lies over it (a roof level; in a model
  // without roofs, a storey over all the storeys with rooms), or outside its outline; within it, it is judged
  // by its storey as a whole (Unknown: the element's storey rules).
  const bool open = FAnyRoof ? !FRoofOver[std::size_t(st)] : st > FTopRooms;
  if (!FWalled[std::size_t(st)] || open || within == 0)
    return belowTerrain ? TIfcBeyond::Ground : TIfcBeyond::Outside;
  return TIfcBeyond::Unknown;
}
