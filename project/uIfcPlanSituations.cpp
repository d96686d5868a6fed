// project/uIfcPlanSituations.cpp — the situation of each element: what it stands against.
#include "uIfcImport.h"
#include "uIfcImportStages.h"

#include "uIfcImportInternal.h"

using namespace uIfcImportInternal;

namespace {

// Storey levels within this of the terrain or of the ground storey are at it (m).
constexpr double kLevelTolerance = 0.5;
constexpr double kTerrainLevel = 0;

}  // namespace

namespace uIfcImportInternal {

TGround groundOf(const TIfcModel& model) {
  TGround g;
  const int storeys = int(model.storeys.size());
  if (storeys == 0) return g;
  for (const TIfcSpace& s : model.spaces)
    if (s.storey >= 0 && s.storey < storeys && (g.storey < 0 || s.storey < g.storey)) g.storey = s.storey;
  if (g.storey < 0) {
    g.storey = 0;
    while (g.storey + 1 < storeys &&
           model.storeys[size_t(g.storey)].elevation < kTerrainLevel - kLevelTolerance)
      ++g.storey;
  }
  g.elevation = model.storeys[size_t(g.storey)].elevation;
  g.below.assign(size_t(storeys), false);
  for (int s = 0; s + 1 < storeys; ++s)
    g.below[size_t(s)] =
        s < g.storey || model.storeys[size_t(s + 1)].elevation <= kTerrainLevel + kLevelTolerance / 2;
  return g;
}

std::vector<bool> storeysWithRooms(const TIfcModel& model) {
  const size_t storeys = model.storeys.size();
  std::vector<bool> spaced(storeys, false), walled(storeys, false), roofAbove(storeys, false);
  for (const TIfcSpace& sp : model.spaces)
    if (sp.storey >= 0 && sp.storey < int(storeys)) spaced[size_t(sp.storey)] = true;
  bool anyRoof = false;
  for (const TIfcElement& e : model.elements) {
    if (e.kind == TIfcElementKind::Wall && e.storey >= 0 && e.storey < int(storeys))
      walled[size_t(e.storey)] = true;
    if (!inRoof(model, e) || !e.centreZ) continue;
    anyRoof = true;
    for (size_t st = 0; st < storeys; ++st)
      if (*e.centreZ > model.storeys[st].elevation + kLevelTolerance) roofAbove[st] = true;
  }
  std::vector<bool> rooms(storeys, false);
  for (size_t st = 0; st < storeys; ++st)
    rooms[st] = (model.spaces.empty() ? walled[st] : spaced[st]) && (!anyRoof || roofAbove[st]);
  return rooms;
}

std::vector<bool> heatedStoreys(const TIfcModel& model, const TGround& ground,
                                const std::vector<TIfcSpaceChoice>& spaces) {
  std::vector<bool> heated = storeysWithRooms(model);
  std::vector<bool> spaced(heated.size(), false), heatedSpace(heated.size(), false);
  for (const TIfcSpaceChoice& sp : spaces) {
    if (sp.storey < 0 || sp.storey >= int(heated.size())) continue;
    spaced[size_t(sp.storey)] = true;
    if (sp.heating.heated) heatedSpace[size_t(sp.storey)] = true;
  }
  for (size_t st = 0; st < heated.size(); ++st)
    heated[st] = heated[st] && (spaced[st] ? bool(heatedSpace[st]) : !ground.below[st]);
  return heated;
}

}  // namespace uIfcImportInternal

namespace {

// The slab lies on the ground: its body's base at the ground storey's level or lower, whatever storey holds
// it; where its body was not read, on the ground storey or below it, or without storey its centre at the
// ground storey's level or lower.
bool onGround(const TGround& ground, const TIfcElement& e) {
  if (ground.storey < 0) return false;
  if (e.baseZ) return *e.baseZ <= ground.elevation + kLevelTolerance;
  if (e.storey >= 0) return e.storey <= ground.storey;
  return e.centreZ && *e.centreZ <= ground.elevation + kLevelTolerance;
}

// A window or door whose sill lies at the ground storey's level or above opens on the outside air, even in a
// wall against the ground.
bool sillAboveGround(const TGround& ground, const TIfcElement& e) {
  return isOpening(e) && e.baseZ && *e.baseZ >= ground.elevation;
}

// A floor thinner than this is a finish lying on the floor that bears it (m).
constexpr double kFinishFloorThickness = 0.05;

// Where the ground is and which storeys hold rooms (taken as heated, a cellar's too).
struct TStoreys {
  TGround ground;
  std::vector<bool> heated;
  bool anyHeated = false;
  std::vector<int> groundFloor;  // per storey: its largest slab on the ground (see groundFloorsOf), -1 none
  std::vector<bool> buildUp;     // per element: a build-up lying on a slab on the ground (see buildUpsOf)
  std::unordered_map<int, bool> heatedSpace;  // space entity -> heated (TIfcSpaceChoice::heating)
  std::optional<TIfcHeatedVolume> volume;     // the rooms' bodies, what lies beyond each face
};

TStoreys storeysOf(const TIfcModel& model, const std::vector<TIfcSpaceChoice>& spaces) {
  TStoreys s;
  s.ground = groundOf(model);
  s.heated = storeysWithRooms(model);
  s.anyHeated = std::find(s.heated.begin(), s.heated.end(), true) != s.heated.end();
  s.volume.emplace(model, s.ground, spaces);
  for (std::size_t k = 0; k < model.spaces.size(); ++k)
    s.heatedSpace[model.spaces[k].entity] = s.volume->spaceHeated(k);
  return s;
}

// The element's thickness: its own, else its layer set's.
double thicknessOf(const TIfcModel& model, const TIfcElement& e) {
  if (e.thickness.known()) return e.thickness.value;
  double t = 0;
  if (e.layerSet >= 0 && e.layerSet < int(model.layerSets.size()))
    for (const TIfcLayer& l : model.layerSets[size_t(e.layerSet)].layers) t += l.thickness;
  return t;
}

}  // namespace

namespace uIfcImportInternal {

// A floor finish: a covering of a floor or ceiling, or a slab thinner than a floor that bears, which lies on
// a floor (or hangs under one) and is no second floor of its own.
bool isFinish(const TIfcModel& model, const TIfcElement& e) {
  if (e.kind == TIfcElementKind::Covering) {
    const QString t = e.predefinedType.toUpper();
    return t != QLatin1String("ROOFING") && t != QLatin1String("CLADDING") &&
           t != QLatin1String("INSULATION");
  }
  if (e.kind != TIfcElementKind::Slab || e.slabType == TIfcSlabType::BaseSlab || inRoof(model, e))
    return false;
  const double t = thicknessOf(model, e);
  return t > 0 && t < kFinishFloorThickness;
}

}  // namespace uIfcImportInternal

namespace {

// A slab on the ground: a base slab, or any other slab but a landing on or below the ground storey; a floor
// finish or a roof is none.
bool groundSlab(const TIfcModel& model, const TGround& ground, const TIfcElement& e) {
  if (e.kind != TIfcElementKind::Slab || inRoof(model, e) || isFinish(model, e)) return false;
  return e.slabType == TIfcSlabType::BaseSlab || (e.slabType != TIfcSlabType::Landing && onGround(ground, e));
}

// The largest slab on the ground of each storey, by area, -1 where none is known; a build-up lying on
// another slab (see liesOnSlab) is none.
std::vector<int> groundFloorsOf(const TIfcModel& model, const TGround& ground,
                                const std::vector<bool>& liesOn) {
  std::vector<int> floors(model.storeys.size(), -1);
  for (size_t i = 0; i < model.elements.size(); ++i) {
    const TIfcElement& e = model.elements[i];
    if (e.storey < 0 || e.storey >= int(floors.size()) || !e.area.known() || liesOn[i] ||
        !groundSlab(model, ground, e))
      continue;
    int& floor = floors[size_t(e.storey)];
    if (floor < 0 || e.area.value > model.elements[size_t(floor)].area.value) floor = int(i);
  }
  return floors;
}

// A top this little above a floor's underside touches it: exporters let bodies overlap where they meet (m).
constexpr double kFootingTouch = 0.05;

// A slab no thicker than this lying on another is a build-up on that floor (a screed, tiles, a carpet), m.
constexpr double kFloorBuildUp = 0.15;
// A build-up covers no more than this many times the area of the slab it lies on.
constexpr double kBuildUpCover = 1.05;

// Whether slab e lies on slab floor as a build-up: its body from the floor's top (within the touch) to no
// more than a build-up above it, thinner than the floor and no larger.
bool liesOnSlab(const TIfcElement& e, const TIfcElement& floor) {
  if (!e.baseZ || !e.topZ || !floor.baseZ || !floor.topZ || !e.area.known() || !floor.area.known())
    return false;
  return *e.baseZ >= *floor.topZ - kFootingTouch && *e.topZ <= *floor.topZ + kFloorBuildUp &&
         *e.topZ - *e.baseZ < *floor.topZ - *floor.baseZ && e.area.value <= floor.area.value * kBuildUpCover;
}

// Per element: a slab on the ground lying on another slab on the ground of its storey (see liesOnSlab):
// counted with that floor, no second floor on the ground.
std::vector<bool> buildUpsOf(const TIfcModel& model, const TGround& ground) {
  std::vector<std::vector<size_t>> slabs(model.storeys.size());
  for (size_t i = 0; i < model.elements.size(); ++i) {
    const TIfcElement& e = model.elements[i];
    if (e.storey >= 0 && e.storey < int(slabs.size()) && e.baseZ && e.topZ && groundSlab(model, ground, e))
      slabs[size_t(e.storey)].push_back(i);
  }
  // Each storey's slabs by the height of their tops: a slab is looked for only among those whose top lies
  // where a floor under it may (see liesOnSlab).
  const auto topOf = [&](size_t i) { return *model.elements[i].topZ; };
  std::vector<bool> liesOn(model.elements.size(), false);
  for (std::vector<size_t>& onStorey : slabs) {
    std::sort(onStorey.begin(), onStorey.end(), [&](size_t a, size_t b) { return topOf(a) < topOf(b); });
    for (const size_t i : onStorey) {
      const TIfcElement& e = model.elements[i];
      auto f = std::lower_bound(onStorey.begin(), onStorey.end(), *e.topZ - kFloorBuildUp,
                                [&](size_t k, double z) { return topOf(k) < z; });
      for (; f != onStorey.end() && topOf(*f) <= *e.baseZ + kFootingTouch; ++f)
        if (*f != i && liesOnSlab(e, model.elements[*f])) {
          liesOn[i] = true;
          break;
        }
    }
  }
  return liesOn;
}

// A footing: a slab on the ground whose top (its centre where its thickness is not known, as of a body
// drawn by its faces) lies at or below the underside of its storey's largest slab on the ground (its centre
// where that one's thickness is not known). Structure under the floor, no floor of a room: it adds no area
// against the ground.
bool isFooting(const TIfcModel& model, const TStoreys& storeys, const TIfcElement& e) {
  if (e.storey < 0 || e.storey >= int(storeys.groundFloor.size()) || !e.centreZ ||
      !groundSlab(model, storeys.ground, e))
    return false;
  const int floorIndex = storeys.groundFloor[size_t(e.storey)];
  if (floorIndex < 0 || &model.elements[size_t(floorIndex)] == &e) return false;
  const TIfcElement& floor = model.elements[size_t(floorIndex)];
  if (!floor.centreZ) return false;
  const double thickness = std::max(thicknessOf(model, e), 0.0);
  const double floorThickness = std::max(thicknessOf(model, floor), 0.0);
  return *e.centreZ + thickness / 2 <= *floor.centreZ - floorThickness / 2 + kFootingTouch;
}

// No heated space lies on either side of the element: a wall or slab of a storey without heated rooms (a
// slab also none below it), a wall with both sides outside its storey's outline (a parapet, a garden wall), a
// slab outside the outline (a patio).
bool noHeatedSide(const TStoreys& storeys, const TIfcElement& e) {
  if (!storeys.anyHeated || (e.kind != TIfcElementKind::Wall && e.kind != TIfcElementKind::Slab))
    return false;
  if (e.kind == TIfcElementKind::Wall && e.sidesOutside == 2) return true;
  if (e.kind == TIfcElementKind::Slab && e.withinOutline == std::optional<bool>(false)) return true;
  if (e.storey < 0 || e.storey >= int(storeys.heated.size())) return false;
  const bool below = e.kind == TIfcElementKind::Slab && e.storey > 0 && storeys.heated[size_t(e.storey - 1)];
  return !storeys.heated[size_t(e.storey)] && !below;
}

// The element's situation from what the model says and where the ground is; Unknown when neither tells it.
// Where the model says IsExternal false of what lies on or in the ground, contradicted receives the ground
// and the situation is Unknown: the user decides.
TIfcSituation statedSituationOf(const TIfcModel& model, const TGround& ground, const TIfcElement& e,
                                TIfcSituation& contradicted, int depth = 0) {
  contradicted = TIfcSituation::Unknown;
  if (inRoof(model, e) && e.kind != TIfcElementKind::Covering) return TIfcSituation::Exterior;
  const bool modelSaysInterior = e.isExternal == std::optional<bool>(false);
  if (e.kind == TIfcElementKind::Slab) {
    if (e.slabType == TIfcSlabType::BaseSlab) return TIfcSituation::Ground;
    if (e.slabType != TIfcSlabType::Landing && onGround(ground, e)) {
      if (!modelSaysInterior) return TIfcSituation::Ground;
      contradicted = TIfcSituation::Ground;
      return TIfcSituation::Unknown;
    }
    if (e.isExternal) return *e.isExternal ? TIfcSituation::Exterior : TIfcSituation::Interior;
    if (e.slabType == TIfcSlabType::Floor || e.slabType == TIfcSlabType::Landing)
      return TIfcSituation::Interior;
    return TIfcSituation::Unknown;
  }
  // The outer walls of a storey below the ground stand against it.
  if (e.kind == TIfcElementKind::Wall && e.storey >= 0 && e.storey < int(ground.below.size()) &&
      ground.below[size_t(e.storey)] && !modelSaysInterior)
    return TIfcSituation::Ground;
  if (e.isExternal) return *e.isExternal ? TIfcSituation::Exterior : TIfcSituation::Interior;
  TIfcSituation unused;
  // A window or door takes the situation of the wall it sits in; against the ground only below it.
  if (isOpening(e) && e.host >= 0 && e.host < int(model.elements.size()) && depth == 0) {
    const TIfcSituation wall =
        statedSituationOf(model, ground, model.elements[size_t(e.host)], unused, depth + 1);
    return wall == TIfcSituation::Ground && sillAboveGround(ground, e) ? TIfcSituation::Exterior : wall;
  }
  // A part takes the situation of its aggregate.
  if (e.partOf >= 0 && e.partOf < int(model.elements.size()) && depth == 0)
    return statedSituationOf(model, ground, model.elements[size_t(e.partOf)], unused, depth + 1);
  return TIfcSituation::Unknown;
}

// What a wall with one side outside its storey's outline and the other within it, the storey holding rooms
// or a room lying on that side, stands against: the ground on a storey below it, else the outside; a window
// or door in such a wall, the outside (a window below the ground opens on a light well). Unknown for any
// other element.
TIfcSituation foundOnTheOutline(const TIfcModel& model, const TStoreys& storeys, const TIfcElement& e) {
  const bool hosted = isOpening(e) && e.host >= 0 && e.host < int(model.elements.size());
  const TIfcElement& wall = hosted ? model.elements[size_t(e.host)] : e;
  if (wall.kind != TIfcElementKind::Wall || wall.sidesOutside != 1) return TIfcSituation::Unknown;
  const bool storeyKnown = wall.storey >= 0 && wall.storey < int(storeys.heated.size());
  if (wall.sidesInSpace < 1 && !(storeyKnown && storeys.heated[size_t(wall.storey)]))
    return TIfcSituation::Unknown;
  const bool belowGround = !hosted && storeyKnown && wall.storey < int(storeys.ground.below.size()) &&
                           storeys.ground.below[size_t(wall.storey)];
  return belowGround ? TIfcSituation::Ground : TIfcSituation::Exterior;
}

// What a wall the model says nothing of stands against, by its sides: on its storey's outline with a heated
// side, what foundOnTheOutline finds; with both sides within the outline of a heated storey (or a room
// beside it), the interior; a window or door, what its wall stands against. Unknown for any other element.
TIfcSituation foundBySides(const TIfcModel& model, const TStoreys& storeys, const TIfcElement& e) {
  const TIfcSituation outline = foundOnTheOutline(model, storeys, e);
  if (outline != TIfcSituation::Unknown) return outline;
  const bool hosted = isOpening(e) && e.host >= 0 && e.host < int(model.elements.size());
  const TIfcElement& wall = hosted ? model.elements[size_t(e.host)] : e;
  if (wall.kind != TIfcElementKind::Wall || wall.sidesOutside != 0) return TIfcSituation::Unknown;
  const bool heatedStorey =
      wall.storey >= 0 && wall.storey < int(storeys.heated.size()) && storeys.heated[size_t(wall.storey)];
  return wall.sidesInSpace >= 1 || heatedStorey ? TIfcSituation::Interior : TIfcSituation::Unknown;
}

// What a wall or slab the model calls external, or a window or door in such a wall, is found to stand
// against where heated space lies on both its sides: a wall with both sides within its storey's outline, a
// room beside it or its storey holding rooms; a slab within its storey's outline, its storey and the one
// below it (above the ground) holding rooms. The interior there; Unknown for any other element.
TIfcSituation foundInside(const TIfcModel& model, const TStoreys& storeys, const TIfcElement& e) {
  const bool hosted = isOpening(e) && e.host >= 0 && e.host < int(model.elements.size());
  const TIfcElement& body = hosted ? model.elements[size_t(e.host)] : e;
  if (inRoof(model, body)) return TIfcSituation::Unknown;
  const int storeyCount = int(storeys.heated.size());
  const bool storeyKnown = body.storey >= 0 && body.storey < storeyCount;
  const auto heated = [&](int st) {
    return st >= 0 && st < storeyCount && storeys.heated[size_t(st)] &&
           !(st < int(storeys.ground.below.size()) && storeys.ground.below[size_t(st)]);
  };
  if (body.kind == TIfcElementKind::Wall)
    return body.sidesOutside == 0 && (body.sidesInSpace >= 1 || (storeyKnown && heated(body.storey)))
               ? TIfcSituation::Interior
               : TIfcSituation::Unknown;
  if (body.kind == TIfcElementKind::Slab && !hosted && storeyKnown &&
      body.withinOutline != std::optional<bool>(false) && heated(body.storey) && heated(body.storey - 1))
    return TIfcSituation::Interior;
  return TIfcSituation::Unknown;
}

// A wall or slab (or a window or door in such a wall) with a heated space on one side and an unheated one
// on the other (a garage, an unheated cellar, an attic beside, under or over heated rooms): it stands
// against unheated rooms.
bool betweenHeatedAndUnheated(const TIfcModel& model, const TStoreys& storeys, const TIfcElement& e) {
  const bool hosted = isOpening(e) && e.host >= 0 && e.host < int(model.elements.size());
  const TIfcElement& body = hosted ? model.elements[size_t(e.host)] : e;
  if ((body.kind != TIfcElementKind::Wall && body.kind != TIfcElementKind::Slab) || inRoof(model, body))
    return false;
  bool heated = false, unheated = false;
  for (const int entity : body.spacesBeside)
    if (const auto h = storeys.heatedSpace.find(entity); h != storeys.heatedSpace.end())
      (h->second ? heated : unheated) = true;
  return heated && unheated;
}

// What lies beyond the other side of an element with a heated room on one: the situation it gives.
TIfcSituation situationBeyond(TIfcBeyond other) {
  switch (other) {
    case TIfcBeyond::Heated:
      return TIfcSituation::Interior;
    case TIfcBeyond::Unheated:
      return TIfcSituation::Unheated;
    case TIfcBeyond::Ground:
      return TIfcSituation::Ground;
    case TIfcBeyond::Outside:
      return TIfcSituation::Exterior;
    case TIfcBeyond::Unknown:
      break;
  }
  return TIfcSituation::Unknown;
}

// What the probes of an element found (IfcSidesOf of it, or of the wall a window or door sits in): the
// situation most of its places with a heated room on one side give (where as many, the outside before the
// ground, unheated rooms and the interior), or Unknown where no place has one (no part of the envelope); the
// share of its places with a heated room on one side. Not known where no place told both its sides.
struct TSidesFound {
  bool known = false;
  TIfcSituation beyond = TIfcSituation::Unknown;
  double share = 1;
};

TSidesFound sidesFound(const std::vector<TIfcElementSides>& probes) {
  TSidesFound out;
  // Counts per situation, in the order ties are settled.
  constexpr TIfcSituation kOrder[] = {TIfcSituation::Exterior, TIfcSituation::Ground, TIfcSituation::Unheated,
                                      TIfcSituation::Interior};
  std::array<int, std::size(kOrder)> counts{};
  int known = 0, heated = 0;
  for (const TIfcElementSides& p : probes) {
    if (!p.known()) continue;
    ++known;
    const bool heated0 = p.side[0] == TIfcBeyond::Heated, heated1 = p.side[1] == TIfcBeyond::Heated;
    if (!heated0 && !heated1) continue;
    ++heated;
    const TIfcSituation s = situationBeyond(heated0 ? p.side[1] : p.side[0]);
    for (std::size_t k = 0; k < std::size(kOrder); ++k)
      if (kOrder[k] == s) ++counts[k];
  }
  if (known == 0) return out;
  out.known = true;
  out.share = double(heated) / known;
  int most = 0;
  for (std::size_t k = 0; k < std::size(kOrder); ++k)
    if (counts[k] > most) {
      most = counts[k];
      out.beyond = kOrder[k];
    }
  return out;
}

// What an element stands against by what lies beyond its faces (sidesFound), checked against what the model
// says (statedSituationOf: its IsExternal, type, the ground): where they agree, that; where the model says
// otherwise, contradicted receives what was found and the situation is Unknown: the user decides; where it
// says nothing, found receives it (the interior is taken); a heated room against an unheated one is against
// unheated rooms whatever the model says. With no heated room on either side it is no part of the envelope:
// proposed receives the interior (unless the model says interior) and the situation is Unknown. A window or
// door whose sill lies at the ground storey's level or above opens on the outside air, even in a wall
// against the ground. share receives the share of its area in the envelope where it lies against the ground:
// a slab reaching past the building lies against the ground under it only, its part outside is paving (a
// roof's eaves past the walls stay with the roof).
TIfcSituation situationBySides(const TIfcModel& model, const TStoreys& storeys, const TIfcElement& e,
                               const TSidesFound& sides, TIfcSituation& contradicted, TIfcSituation& proposed,
                               TIfcSituation& found, double& share) {
  const TIfcSituation stated = statedSituationOf(model, storeys.ground, e, contradicted);
  if (sides.beyond == TIfcSituation::Unknown) {
    if (stated == TIfcSituation::Interior) return stated;
    contradicted = TIfcSituation::Unknown;
    proposed = TIfcSituation::Interior;
    return TIfcSituation::Unknown;
  }
  TIfcSituation beyond = sides.beyond;
  if (beyond == TIfcSituation::Ground && sillAboveGround(storeys.ground, e)) beyond = TIfcSituation::Exterior;
  if (beyond == TIfcSituation::Ground) share = sides.share;
  // A heated room on one side and an unheated one on the other: against unheated rooms, whatever the model
  // says (it calls such a wall external as often as internal).
  if (beyond == TIfcSituation::Unheated) {
    contradicted = TIfcSituation::Unknown;
    return beyond;
  }
  if (contradicted == TIfcSituation::Unknown) {
    // Where the model says nothing, heated rooms on both sides make it interior: nothing to decide.
    if (stated == beyond || (stated == TIfcSituation::Unknown && beyond == TIfcSituation::Interior))
      return beyond;
    if (stated == TIfcSituation::Unknown) {
      found = beyond;
      return TIfcSituation::Unknown;
    }
  }
  contradicted = beyond;
  return TIfcSituation::Unknown;
}

// The element's situation from what lies on either side, then from what the model says and where the ground
// is (statedSituationOf). Where no heated space lies on either side and that would make it heat-losing
// envelope, proposed receives the interior and the situation is Unknown: the user decides. Where the model
// calls interior a wall standing on its storey's outline (foundOnTheOutline), or a window or door in it,
// contradicted receives what it stands against and the situation is Unknown: the user decides; so too where
// the model calls exterior what has heated space on both sides (foundInside, a party wall among it), the
// interior found. Where the model says nothing of such a wall, or of a window or door in it, found receives
// what it stands against.
TIfcSituation situationOf(const TIfcModel& model, const TStoreys& storeys, const TIfcElement& e,
                          TIfcSituation& contradicted, TIfcSituation& proposed, TIfcSituation& found,
                          double& share) {
  contradicted = proposed = found = TIfcSituation::Unknown;
  // Skylights and roof windows: the roof's.
  if (isOpening(e) && e.host >= 0 && e.host < int(model.elements.size()) &&
      inRoof(model, model.elements[size_t(e.host)]))
    return TIfcSituation::Exterior;
  // A finish or a build-up is counted with the floor it lies on, a footing with the floor it bears.
  const size_t index = size_t(&e - model.elements.data());
  if (isFinish(model, e) || isFooting(model, storeys, e) ||
      (index < storeys.buildUp.size() && storeys.buildUp[index]))
    return TIfcSituation::Interior;
  // What lies beyond each face, where both are known: of a wall, curtain wall, slab or roof, or of the wall
  // a window or door sits in.
  const bool hosted = isOpening(e) && e.host >= 0 && e.host < int(model.elements.size());
  if (const TSidesFound sides =
          sidesFound(IfcSidesOf(*storeys.volume, hosted ? model.elements[size_t(e.host)] : e));
      sides.known)
    return situationBySides(model, storeys, e, sides, contradicted, proposed, found, share);
  if (betweenHeatedAndUnheated(model, storeys, e)) return TIfcSituation::Unheated;
  // Rooms on both sides of a wall within the storey's outline (a party wall): interior, asked where the model
  // calls it external.
  if (e.kind == TIfcElementKind::Wall && e.sidesInSpace == 2 && e.sidesOutside == 0) {
    if (e.isExternal != std::optional<bool>(true)) return TIfcSituation::Interior;
    contradicted = TIfcSituation::Interior;
    return TIfcSituation::Unknown;
  }
  const TIfcSituation stated = statedSituationOf(model, storeys.ground, e, contradicted);
  if (stated == TIfcSituation::Interior || stated == TIfcSituation::Exterior) {
    contradicted = stated == TIfcSituation::Interior ? foundOnTheOutline(model, storeys, e)
                                                     : foundInside(model, storeys, e);
    if (contradicted != TIfcSituation::Unknown) return TIfcSituation::Unknown;
  }
  // Nothing heated on either side: no heat-losing envelope, whatever the model or the ground says.
  if (stated != TIfcSituation::Interior && noHeatedSide(storeys, e)) {
    contradicted = TIfcSituation::Unknown;
    proposed = TIfcSituation::Interior;
    return TIfcSituation::Unknown;
  }
  // The model says nothing: what lies on either side is proposed.
  if (stated == TIfcSituation::Unknown && contradicted == TIfcSituation::Unknown)
    found = foundBySides(model, storeys, e);
  return stated;
}

}  // namespace

// ---- situations
std::vector<TIfcElementSituation> IfcElementSituations(const TIfcModel& model) {
  return IfcElementSituations(model, IfcPlanSpaces(model));
}

std::vector<TIfcElementSituation> IfcElementSituations(const TIfcModel& model,
                                                       const std::vector<TIfcSpaceChoice>& spaces) {
  TStoreys storeys = storeysOf(model, spaces);
  storeys.buildUp = buildUpsOf(model, storeys.ground);
  storeys.groundFloor = groundFloorsOf(model, storeys.ground, storeys.buildUp);
  std::vector<TIfcElementSituation> out(model.elements.size());
  for (size_t i = 0; i < model.elements.size(); ++i)
    out[i].situation = situationOf(model, storeys, model.elements[i], out[i].contradicted, out[i].proposed,
                                   out[i].found, out[i].share);
  return out;
}
