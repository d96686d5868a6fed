// ifc/uIfcModelLayerSides.cpp — the direction of each element's layers in the world: the layer set usage
// turned by the element's placement (a slab's or roof's by its body's extrusion's position), else the way
// most of the file's elements of its kind with a usage lay theirs; and which end of a floor's or roof's
// layers faces the outside.
#include "uIfcModel.h"

#include "uIfcModelInternal.h"

using namespace uIfcModelInternal;

namespace {

double dot(const TVec3& a, const TVec3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A direction of unit length in the sense of d, the other way where reversed; none for a null one.
std::optional<TVec3> unit(const TVec3& d, bool reversed = false) {
  const double length = std::sqrt(dot(d, d));
  if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
  const double sense = reversed ? -1 / length : 1 / length;
  return TVec3{d.x * sense, d.y * sense, d.z * sense};
}

const TVec3& axisOf(const TTransform& t, int axis) {
  return axis == 1 ? t.x : axis == 3 ? t.z : t.y;
}

}  // namespace

namespace uIfcModelInternal {

bool isRoofElement(const TIfcModel& m, const TIfcElement& e) {
  if (e.kind == TIfcElementKind::Roof || e.slabType == TIfcSlabType::Roof) return true;
  return e.partOf >= 0 && m.elements[std::size_t(e.partOf)].kind == TIfcElementKind::Roof;
}

const TModelReader::TLayerUsage* TModelReader::usageOf(int i, int& holder) const {
  holder = i;
  auto usage = FUsageOf.find(holder);
  const TIfcElement& e = M.elements[std::size_t(i)];
  if (usage == FUsageOf.end() && e.layerSet < 0 && e.partOf >= 0) {
    holder = e.partOf;
    usage = FUsageOf.find(holder);
  }
  return usage == FUsageOf.end() ? nullptr : &usage->second;
}

std::optional<TVec3> TModelReader::layerDirection(int i, TIfcGeometry& geometry) {
  int holder = i;
  const TLayerUsage* usage = usageOf(i, holder);
  if (!usage) return std::nullopt;
  const TTransform place = geometry.placement(F.args(FEntityOf[std::size_t(holder)]).ref(5));
  return unit(axisOf(place, usage->axis), !usage->positive);
}

std::optional<TVec3> TModelReader::conventionalLayers(int i, TIfcGeometry& geometry) {
  const TIfcElement& e = M.elements[std::size_t(i)];
  if (e.layerSet < 0 || e.kind != TIfcElementKind::Wall) return std::nullopt;
  if (!FWallUsage) {
    std::array<int, 6> count{};  // by axis (1..3) and sense
    for (const auto& [element, usage] : FUsageOf)
      if (M.elements[std::size_t(element)].kind == TIfcElementKind::Wall)
        ++count[std::size_t((usage.axis - 1) * 2 + int(usage.positive))];
    const auto most = std::max_element(count.begin(), count.end());
    FWallUsage = *most == 0 ? TLayerUsage{}
                            : TLayerUsage{int(most - count.begin()) / 2 + 1, (most - count.begin()) % 2 == 1};
  }
  const TTransform place = geometry.placement(F.args(FEntityOf[std::size_t(i)]).ref(5));
  return unit(axisOf(place, FWallUsage->axis), !FWallUsage->positive);
}

std::optional<TVec3> TModelReader::slabLayerDirection(int i, TIfcGeometry& geometry) {
  int holder = i;
  const TLayerUsage* usage = usageOf(i, holder);
  if (!usage) return std::nullopt;
  geometry.budget().startElement();
  TIfcBody body;
  try {
    body = ownOrPartsBody(i, FEntityOf[std::size_t(i)], geometry);
  } catch (const EIfcOverBudget&) {
    body.reset();  // said by its remark where its area was measured
  } catch (const std::exception&) {
    body.reset();
  }
  // The frame of the extrusion's position (its profile's plane and normal), which a slab extruded down
  // from its top turns upside down; the placement's without extrusion.
  if (body && !body->solids.empty())
    return unit(axisOf(body->solids.front().frame, usage->axis), !usage->positive);
  return layerDirection(i, geometry);
}

void TModelReader::sideOfSlabs(TIfcGeometry& geometry) {
  const std::size_t n = M.elements.size();
  // Each floor's and roof's layers, first to last, upwards (true) or downwards, where its usage tells it.
  std::vector<std::optional<bool>> upwards(n);
  int up = 0, down = 0;
  // The element's layer set, else its aggregate's; -1 none.
  const auto setOf = [&](const TIfcElement& e) {
    return e.layerSet >= 0 || e.partOf < 0 ? e.layerSet : M.elements[std::size_t(e.partOf)].layerSet;
  };
  const auto layered = [&](const TIfcElement& e) { return setOf(e) >= 0; };
  for (std::size_t i = 0; i < n; ++i) {
    const TIfcElement& e = M.elements[i];
    if ((!isRoofElement(M, e) && e.kind != TIfcElementKind::Slab) || !layered(e)) continue;
    const std::optional<TVec3> d = slabLayerDirection(int(i), geometry);
    if (!d || std::abs(d->z) <= kLevelComponent) continue;
    upwards[i] = d->z > 0;
    // A set of one layer has no order to tell the others.
    const std::vector<TIfcLayer>& layers = M.layerSets[std::size_t(setOf(e))].layers;
    if (std::count_if(layers.begin(), layers.end(), [](const TIfcLayer& l) { return l.thickness > 0; }) > 1)
      ++(d->z > 0 ? up : down);
  }
  // Without usage: the way most of the file's floors and roofs with one lay their layers; none where as
  // many lay them up as down.
  const std::optional<bool> convention = up == down ? std::nullopt : std::optional<bool>(up > down);
  for (std::size_t i = 0; i < n; ++i) {
    TIfcElement& e = M.elements[i];
    const bool roof = isRoofElement(M, e);
    if ((!roof && e.kind != TIfcElementKind::Slab) || !layered(e)) continue;
    int holder = int(i);
    const bool hasUsage = usageOf(int(i), holder) != nullptr;
    const std::optional<bool> layersUp = hasUsage ? upwards[i] : convention;
    if (!layersUp) continue;
    // A roof's outside is up; a floor's is below (the ground, the outside air or the space under it).
    if (roof)
      e.layerSide = *layersUp ? TIfcLayerSide::LastOutside : TIfcLayerSide::FirstOutside;
    else
      e.layerSide = *layersUp ? TIfcLayerSide::FirstOutside : TIfcLayerSide::LastOutside;
  }
}

}  // namespace uIfcModelInternal
