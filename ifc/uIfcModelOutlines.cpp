// ifc/uIfcModelOutlines.cpp — the outline of each storey in plan: what bounds it (the walls' and curtain
// walls' bodies, or their panels and frames; the rooms where the walls leave a gap; else the slabs) and the
// footprints each body gives the plan.
#include "uIfcModel.h"

#include "uIfcModelInternal.h"

using namespace uIfcModelInternal;

namespace {

// The walls of a storey close around its floor when what they enclose is at least this many times what they
// cover (walls that do not close enclose nothing more than themselves).
constexpr double kClosedOutlineRatio = 2;
// A face whose outline seen from above is smaller than this is vertical (m²).
constexpr double kFlatFaceArea = 1e-6;
// A room lies beyond the walls' outline where less than this share of its floor lies within it: the walls
// leave a gap there (a room drawn a little past the walls' faces still lies within).
constexpr double kRoomWithinShare = 0.5;

// A room's edges are probed this far beyond them for a wall, every kWallProbeStep along them (m); walls stand
// round a room where at least kWalledShare of its edges' probes lie on them or within them.
constexpr double kWallProbeBeyond = 0.15;
constexpr double kWallProbeStep = 0.5;
constexpr double kWalledShare = 0.5;
// A room's edge is probed at most this many times (a hostile footprint's edge runs for kilometres).
constexpr int kMaxEdgeProbes = 400;

// The area of a polygon (m²), whatever its turning.
double polygonArea(const std::vector<TVec2>& p) {
  double twice = 0;
  for (std::size_t k = 0, j = p.size() - 1; k < p.size(); j = k++) twice += p[j].x * p[k].y - p[k].x * p[j].y;
  return std::abs(twice) / 2;
}

// A face set's footprint: the outer loops of its faces that are not vertical, seen from above.
std::vector<std::vector<TVec2>> faceSetFootprints(const TIfcBrep& faceSet) {
  std::vector<std::vector<TVec2>> out;
  for (const TIfcFacet& f : faceSet.faces) {
    if (f.loops.empty() || f.loops.front().size() < 3) continue;
    std::vector<TVec2> print;
    print.reserve(f.loops.front().size());
    for (const TVec3& p : f.loops.front()) print.push_back({p.x, p.y});
    if (polygonArea(print) > kFlatFaceArea) out.push_back(std::move(print));
  }
  return out;
}

// Whether walls stand round the room: probes a step beyond its edges, on both sides of each (whatever its
// turning), lie on the walls or within what they enclose, or on another room (rooms drawn without the walls
// between them), for at least kWalledShare of them. A room with no wall round it (a terrace drawn as a
// space) is outdoors.
bool walledRound(const TIfcPlanGrid& walls, const TIfcPlanGrid& rooms, const std::vector<TVec2>& room) {
  int probes = 0, walled = 0;
  for (std::size_t k = 0, j = room.size() - 1; k < room.size(); j = k++) {
    const TVec2 a = room[j], b = room[k];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (!(length > 0)) continue;
    const TVec2 n{-(b.y - a.y) / length * kWallProbeBeyond, (b.x - a.x) / length * kWallProbeBeyond};
    const int steps = std::clamp(int(length / kWallProbeStep), 1, kMaxEdgeProbes);
    for (int s = 0; s < steps; ++s) {
      const double t = (s + 0.5) / steps;
      const TVec2 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      // Of the two sides of the edge, the one outside the room.
      const bool leftIn = IfcInPolygon(room, p.x + n.x, p.y + n.y);
      const TVec2 out = leftIn ? TVec2{p.x - n.x, p.y - n.y} : TVec2{p.x + n.x, p.y + n.y};
      ++probes;
      if (walls.enclosed(out.x, out.y) || rooms.enclosed(out.x, out.y)) ++walled;
    }
  }
  return probes > 0 && walled >= kWalledShare * probes;
}

}  // namespace

namespace uIfcModelInternal {

std::vector<std::vector<TVec2>> facetFootprints(const TIfcShape& body) {
  std::vector<std::vector<TVec2>> out;
  for (const TIfcBrep& b : body.faceSets)
    for (std::vector<TVec2>& p : faceSetFootprints(b)) out.push_back(std::move(p));
  return out;
}

std::vector<std::vector<TVec2>> planFootprints(const TIfcShape& body, bool wall) {
  std::vector<std::vector<TVec2>> out;
  for (const TIfcSolid& s : body.solids) out.push_back(IfcSolidFootprint(s));
  for (const TIfcBrep& b : body.faceSets) {
    std::vector<std::vector<TVec2>> prints = faceSetFootprints(b);
    if (prints.empty() && wall) {
      // A wall drawn by its upright faces alone (an open shell of its sides): what they stand round.
      std::vector<TVec2> points;
      for (const TIfcFacet& f : b.faces)
        for (const std::vector<TVec3>& loop : f.loops)
          for (const TVec3& p : loop) points.push_back({p.x, p.y});
      if (std::vector<TVec2> hull = IfcConvexHull(std::move(points)); polygonArea(hull) > kFlatFaceArea)
        prints.push_back(std::move(hull));
    }
    for (std::vector<TVec2>& p : prints) out.push_back(std::move(p));
  }
  return out;
}

TIfcBody TModelReader::boundingBody(int i, TIfcGeometry& geometry) {
  TIfcBody own = ownOrPartsBody(i, FEntityOf[std::size_t(i)], geometry);
  const auto parts = FPartEntities.find(i);
  if (!own->solids.empty() || !own->faceSets.empty() || parts == FPartEntities.end()) return own;
  auto whole = std::make_shared<TIfcShape>();
  for (const int p : parts->second) {
    const TIfcBody part = geometry.body(p);
    whole->solids.insert(whole->solids.end(), part->solids.begin(), part->solids.end());
    whole->faceSets.insert(whole->faceSets.end(), part->faceSets.begin(), part->faceSets.end());
    whole->breps += part->breps;
  }
  return whole;
}

std::unique_ptr<TIfcPlanGrid> TModelReader::storeyGrid(const TIfcPlanPrints& prints,
                                                       const std::vector<std::vector<TVec2>>& rooms,
                                                       std::size_t st, double cells) {
  TIfcStorey& storey = M.storeys[st];
  const std::vector<std::vector<TVec2>>& walls = prints.footprints(st, true);
  auto grid = std::make_unique<TIfcPlanGrid>(walls, cells);
  bool overBudget = grid->overBudget();
  const bool closed =
      grid->enclosedArea() > 0 && grid->enclosedArea() >= kClosedOutlineRatio * grid->coveredArea();
  // A room whose floor lies for the most part beyond the walls' outline: the walls leave a gap, which the
  // rooms close.
  // The rooms' own plan, made once a room lies beyond the walls.
  std::unique_ptr<TIfcPlanGrid> roomGrid;
  const auto walled = [&](const std::vector<TVec2>& room) {
    if (!roomGrid) roomGrid = std::make_unique<TIfcPlanGrid>(rooms, cells);
    return walledRound(*grid, *roomGrid, room);
  };
  const bool gap = grid->coveredArea() > 0 && std::any_of(rooms.begin(), rooms.end(), [&](const auto& room) {
                     const double area = polygonArea(room);
                     return area > 0 &&
                            (!closed || IfcEnclosedWithin(*grid, {room}) < kRoomWithinShare * area) &&
                            walled(room);
                   });
  if (gap) {
    // The rooms with walls round them close the gaps; a room without (a terrace drawn as a space) is
    // outdoors.
    std::vector<std::vector<TVec2>> both = walls;
    for (const std::vector<TVec2>& room : rooms)
      if (walled(room)) both.push_back(room);
    auto withRooms = std::make_unique<TIfcPlanGrid>(both, cells);
    overBudget = overBudget || withRooms->overBudget();
    if (withRooms->enclosedArea() > grid->enclosedArea()) {
      storey.outline = TIfcOutlineSource::WallsAndSpaces;
      M.remarks << translated("IfcStoreyClosedBySpaces",
                              "Étage « %1 » : ses murs laissent son contour ouvert ; ses locaux le ferment.")
                       .arg(storey.name);
      return withRooms;
    }
  }
  if (closed) {
    storey.outline = TIfcOutlineSource::Walls;
    return grid;
  }
  grid = std::make_unique<TIfcPlanGrid>(prints.footprints(st, false), cells);
  overBudget = overBudget || grid->overBudget();
  if (grid->enclosedArea() > 0)
    storey.outline = TIfcOutlineSource::Slabs;
  else if (overBudget)
    M.remarks << translated("IfcStoreyPlanTooManyRuns",
                            "Étage « %1 » : ses murs et dalles traversent trop de rangées de son plan "
                            "(plus de %2 millions de segments de cellules) : pas de contour.")
                     .arg(storey.name)
                     .arg(TIfcPlanGrid::kPlanMaxRuns / 1'000'000);
  return grid;
}

}  // namespace uIfcModelInternal
