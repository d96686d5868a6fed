// ifc/uIfcModelFigures.cpp — the hosts of windows and doors found by position, the spaces' figures and the
// checks of the figures read.
#include "uIfcModel.h"

#include "uIfcModelInternal.h"

using namespace uIfcModelInternal;

namespace {

// A body's extent along the world axes.
struct TWorldBox {
  TVec3 lo{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
           std::numeric_limits<double>::max()};
  TVec3 hi{std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest(),
           std::numeric_limits<double>::lowest()};
  void add(const TVec3& p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  bool empty() const { return !(hi.x >= lo.x); }
  TVec3 centre() const { return {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2}; }
  bool holds(const TVec3& p, double slack) const {
    return p.x >= lo.x - slack && p.x <= hi.x + slack && p.y >= lo.y - slack && p.y <= hi.y + slack &&
           p.z >= lo.z - slack && p.z <= hi.z + slack;
  }
};

// The box of a body's extruded solids (their profiles at either end) and faceted faces.
TWorldBox worldBox(const TIfcShape& shape) {
  TWorldBox box;
  for (const TIfcSolid& s : shape.solids)
    for (const TVec2& p : s.outer) {
      const TVec3 base = s.frame.point({p.x, p.y, 0});
      box.add(base);
      box.add({base.x + s.direction.x * s.depth, base.y + s.direction.y * s.depth,
               base.z + s.direction.z * s.depth});
    }
  for (const TIfcBrep& b : shape.faceSets)
    for (const TIfcFacet& f : b.faces)
      for (const std::vector<TVec3>& loop : f.loops)
        for (const TVec3& p : loop) box.add(p);
  return box;
}

}  // namespace

namespace uIfcModelInternal {

TVec3 TModelReader::fillerCentre(int i, TIfcGeometry& geometry) {
  const int entity = FEntityOf[std::size_t(i)];
  if (const TWorldBox own = worldBox(*geometry.body(entity)); !own.empty()) return own.centre();
  // The placement is the lower corner: the width runs along its x, the height up its z.
  const TIfcElement& e = M.elements[std::size_t(i)];
  const TTransform place = geometry.placement(F.args(entity).ref(5));
  const double w = e.width.known() ? e.width.value / 2 : 0, h = e.height.known() ? e.height.value / 2 : 0;
  return place.point({w, 0, h});
}

struct TModelReader::TStandBoxes {
  std::vector<std::pair<int, TWorldBox>> openings;  // the wall an unfilled opening voids, the opening's box
  std::unordered_map<int, TWorldBox> walls;         // wall element index -> its body's box
};

int TModelReader::wallHolding(const TStandBoxes& boxes, const TVec3& c) {
  std::vector<int> found;
  for (const auto& [wall, box] : boxes.openings)
    if (box.holds(c, kStandsInSlack) && std::find(found.begin(), found.end(), wall) == found.end())
      found.push_back(wall);
  if (found.size() == 1) return found.front();
  std::vector<int> within;
  for (const auto& [wall, box] : boxes.walls)
    if ((found.empty() || std::find(found.begin(), found.end(), wall) != found.end()) &&
        box.holds(c, kStandsInSlack))
      within.push_back(wall);
  return within.size() == 1 ? within.front() : -1;
}

// A window or door takes a wall only where a single one holds its centre.
void TModelReader::hostsByPosition(TIfcGeometry& geometry) {
  std::vector<int> unplaced;
  for (int i = 0; i < int(M.elements.size()); ++i) {
    const TIfcElement& e = M.elements[std::size_t(i)];
    if ((e.kind == TIfcElementKind::Window || e.kind == TIfcElementKind::Door) && e.host < 0 &&
        !FOpeningFilledBy.contains(i))
      unplaced.push_back(i);
  }
  if (unplaced.empty()) return;
  const TStandBoxes boxes = standBoxes(geometry);
  for (const int i : unplaced) {
    geometry.budget().startElement();
    int wall = -1;
    try {
      wall = wallHolding(boxes, fillerCentre(i, geometry));
    } catch (const EIfcOverBudget&) {
    } catch (const std::exception&) {
    }
    if (wall < 0) continue;
    TIfcElement& e = M.elements[std::size_t(i)];
    e.host = wall;
    if (e.storey < 0) e.storey = M.elements[std::size_t(wall)].storey;
  }
}

TModelReader::TStandBoxes TModelReader::standBoxes(TIfcGeometry& geometry) {
  TStandBoxes boxes;
  for (int i = 0; i < int(M.elements.size()); ++i) {
    if (M.elements[std::size_t(i)].kind != TIfcElementKind::Wall) continue;
    geometry.budget().startElement();
    try {
      boxes.walls[i] = worldBox(*ownOrPartsBody(i, FEntityOf[std::size_t(i)], geometry));
      const auto own = FOpenings.find(i);
      if (own == FOpenings.end()) continue;
      for (const int opening : own->second)
        if (!FFillerOf.contains(opening))
          if (const TWorldBox box = worldBox(*geometry.body(opening)); !box.empty())
            boxes.openings.emplace_back(i, box);
    } catch (const EIfcOverBudget&) {
    } catch (const std::exception&) {
    }
  }
  return boxes;
}

void TModelReader::readFigures(TIfcGeometry& geometry) {
  FEntityOf.assign(M.elements.size(), -1);
  for (const auto& [entity, e] : FElementOf) FEntityOf[std::size_t(e)] = entity;
  classifyProxies(geometry);
  FMeasured.assign(M.elements.size(), {});
  FOpeningsOff.assign(M.elements.size(), 0);
  FUnmeasured.assign(M.elements.size(), QString());
  takeQuantitySizes();
  hostsByPosition(geometry);
  measureElements(geometry);
  measureAssemblies(geometry);
  weighQuantities();
  measureMembers(geometry);
  measureSpaces(geometry);
}

// Spaces: their net floor area, else the area of their extruded body. A space whose body is lower than
// IfcMinClearHeight is no room (a beam or a duct exported as a space): it is marked to be left out.
void TModelReader::measureSpaces(TIfcGeometry& geometry) {
  FLowSpace.assign(M.spaces.size(), false);
  for (int s : F.ofType(TStepType::IfcSpace)) {
    const std::size_t index = std::size_t(FSpaceOf[s]);
    TIfcSpace& sp = M.spaces[index];
    geometry.budget().startElement();
    TIfcBody body;
    try {
      body = geometry.body(s);
    } catch (const EIfcOverBudget&) {
      body = std::make_shared<const TIfcShape>();
    }
    const TIfcShape& shape = *body;
    readSpaceBody(sp, shape);
    if (sp.baseZ && *sp.topZ - *sp.baseZ < IfcMinClearHeight) {
      FLowSpace[index] = true;
      M.remarks << translated("IfcSpaceTooLow",
                              "Espace #%1 « %2 » : haut de %3 m seulement, ce n'est pas un local : laissé de "
                              "côté.")
                       .arg(sp.entity)
                       .arg(IfcShortText(sp.name))
                       .arg(QString::number(*sp.topZ - *sp.baseZ, 'f', 2));
      continue;
    }
    if (sp.netFloorArea.known()) continue;
    double area = 0;
    for (const TIfcSolid& solid : shape.solids) area += floorCovered(solid);
    // A faceted body: half its horizontal faces (floor and ceiling).
    if (shape.solids.empty() && shape.breps > 0) area = shape.brepLevelArea / 2;
    if (shape.solids.empty() && shape.breps == 0) {
      M.remarks << translated("IfcSpaceNoArea", "Espace #%1 « %2 » : surface inconnue.")
                       .arg(sp.entity)
                       .arg(IfcShortText(sp.name));
      continue;
    }
    sp.netFloorArea = {area, TIfcSource::Geometry};
  }
}

void TModelReader::dropLowSpaces() {
  std::vector<TIfcSpace> rooms;
  for (std::size_t i = 0; i < M.spaces.size(); ++i)
    if (i >= FLowSpace.size() || !FLowSpace[i]) rooms.push_back(std::move(M.spaces[i]));
  M.spaces = std::move(rooms);
}

}  // namespace uIfcModelInternal

namespace {

bool plausible(const TIfcFigure& f, double most) {
  return !f.known() || std::abs(f.value) <= most;  // false for NaN as well
}

// A layer set whose thickness is a thousandth of what the bodies of its elements measure (or a thousand
// times it) was written in another length unit (millimetres taken as metres, or the reverse).
constexpr double kUnitSlips[] = {1000, 0.001};

}  // namespace

namespace uIfcModelInternal {

// Each layer set against the bodies of the elements that use it: where every one of them measures its
// layers' thickness times a unit slip (within IfcQuantityAgreement), the layers take the bodies' scale and
// the remarks say so.
void TModelReader::checkLayerScale() {
  std::vector<double> least(M.layerSets.size(), std::numeric_limits<double>::max()),
      most(M.layerSets.size(), 0);
  for (const TIfcElement& e : M.elements) {
    if (e.layerSet < 0 || e.layerSet >= int(M.layerSets.size()) ||
        e.thickness.source != TIfcSource::Geometry || !(e.thickness.value > 0))
      continue;
    least[std::size_t(e.layerSet)] = std::min(least[std::size_t(e.layerSet)], e.thickness.value);
    most[std::size_t(e.layerSet)] = std::max(most[std::size_t(e.layerSet)], e.thickness.value);
  }
  for (std::size_t k = 0; k < M.layerSets.size(); ++k) {
    TIfcLayerSet& set = M.layerSets[k];
    double total = 0;
    for (const TIfcLayer& l : set.layers) total += l.thickness;
    if (!(total > 0) || !(most[k] > 0)) continue;
    for (const double slip : kUnitSlips) {
      const double scaled = total * slip;
      if (least[k] < scaled * (1 - IfcQuantityAgreement) || most[k] > scaled * (1 + IfcQuantityAgreement))
        continue;
      for (TIfcLayer& l : set.layers) l.thickness *= slip;
      M.remarks << translated(
                       "IfcLayerSetScaled",
                       "Jeu de couches « %1 » : épaisseur écrite %2 m, ses éléments en mesurent %3 m : "
                       "ses couches sont prises à l'échelle des éléments (× %4).")
                       .arg(set.name.isEmpty() ? QStringLiteral("#%1").arg(set.entity) : set.name)
                       .arg(QString::number(total, 'g', 4), QString::number(most[k], 'g', 4),
                            QString::number(slip, 'g', 4));
      break;
    }
  }
}

void TModelReader::checkFigures() {
  for (TIfcElement& e : M.elements) {
    if (plausible(e.area, kMaxArea) && plausible(e.width, kMaxLength) && plausible(e.height, kMaxLength) &&
        plausible(e.thickness, kMaxLength))
      continue;
    remark(e, translated("IfcNotBuildingFigures",
                         "dimensions infinies ou de plus d'un kilomètre : surface et dimensions inconnues."));
    e.area = e.width = e.height = e.thickness = TIfcFigure();
  }
  for (TIfcSpace& sp : M.spaces) {
    if (plausible(sp.netFloorArea, kMaxArea)) continue;
    M.remarks << translated("IfcSpaceNoArea", "Espace #%1 « %2 » : surface inconnue.")
                     .arg(sp.entity)
                     .arg(IfcShortText(sp.name));
    sp.netFloorArea = TIfcFigure();
  }
}

}  // namespace uIfcModelInternal
