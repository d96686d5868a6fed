// project/uIfcPlanBearing.cpp — the bearing layers of each construction.
#include "uIfcImport.h"
#include "uIfcImportStages.h"

#include "uIfcImportInternal.h"

using namespace uIfcImportInternal;

// ---- bearing layers

QString TIfcConstructionPlan::bearingLayerName() const {
  for (qsizetype i = 0; i < layerNames.size(); ++i)
    if (size_t(i) < bearing.size() && bearing[size_t(i)]) return layerNames[i];
  return QString();
}

void TIfcConstructionPlan::setBearingLayer(const QString& layerName) {
  bearing.assign(size_t(layerNames.size()), false);
  for (qsizetype i = 0; i < layerNames.size(); ++i)
    bearing[size_t(i)] = !layerName.isEmpty() && layerNames[i] == layerName;
  bearingOrigin = TIfcBearingOrigin::User;
}

namespace {

// The library records of the bearing kinds: masonry, concrete, natural stone and timber.
bool bearingRecord(const TMaterial* m) {
  static const QStringList records = {
      kBrickSolid,     kBrickHollow,   kBrickInsulating, kSandLime,      kConcreteReinforced,
      kConcreteNormal, kConcreteLight, kAeratedConcrete, kConcreteBlock, kLightConcreteBlock,
      kSoftwood,       kHardwood,      kGlulam,          kClt,           kLimestone,
      kSandstone,      kGranite};
  return m && m->ParentMaterial() && records.contains(bareId(m->ParentMaterial()->id));
}

// Thicknesses within this of IfcMinBearingThickness reach it (m).
constexpr double kThicknessTolerance = 1e-9;

// One layer of a construction as the bearing stage sees it.
struct TBearingLayer {
  QString name;
  double thickness = 0;
  bool air = false;
  bool ofBearingKind = false;
  bool categoryBearing = false;  // IFC4 category LoadBearing
};

std::vector<TBearingLayer> bearingLayersOf(const TIfcModel& model, const TIfcImportPlan& plan,
                                           const TIfcConstructionPlan& c, const TMaterialList* registry,
                                           const TLibraryIndex& library) {
  const auto ofKind = [&](int planMaterial, double thickness) {
    if (planMaterial < 0 || !registry) return false;
    const TIfcMaterialChoice& choice = plan.materials[size_t(planMaterial)];
    const TMaterial* m = choice.libraryId.isEmpty() ? nullptr : registry->FindMaterial(choice.libraryId);
    return bearingRecord(m ? m : library.kindOf(choice.name, thickness));
  };
  std::vector<TBearingLayer> out;
  if (c.layerSet >= 0 && c.layerSet < int(model.layerSets.size())) {
    for (const TIfcLayer& l : model.layerSets[size_t(c.layerSet)].layers) {
      TBearingLayer b;
      b.name = out.size() < size_t(c.layerNames.size()) ? c.layerNames[qsizetype(out.size())] : QString();
      b.thickness = l.thickness;
      b.air = l.isAirLayer;
      int planMaterial = -1;
      if (l.material >= 0 && l.material < int(model.materials.size())) {
        const QString key = normalised(model.materials[size_t(l.material)].name);
        for (size_t m = 0; m < plan.materials.size() && planMaterial < 0; ++m)
          if (plan.materials[m].key == key) planMaterial = int(m);
      }
      b.air = b.air || (planMaterial >= 0 && plan.materials[size_t(planMaterial)].air);
      b.ofBearingKind = !b.air && ofKind(planMaterial, l.thickness);
      b.categoryBearing = normalised(l.category) == QLatin1String("loadbearing");
      out.push_back(b);
    }
  } else if (c.material >= 0) {
    TBearingLayer b;
    b.name = c.layerNames.value(0);
    b.thickness = IfcMinBearingThickness;  // a single material is as thick as its element
    b.ofBearingKind = ofKind(c.material, 0);
    out.push_back(b);
  }
  return out;
}

// The layer (index) of the greatest thickness that passes; -1 when none does.
template <class Passes>
int thickest(const std::vector<TBearingLayer>& layers, Passes passes) {
  int best = -1;
  for (size_t i = 0; i < layers.size(); ++i)
    if (passes(layers[i]) && (best < 0 || layers[i].thickness > layers[size_t(best)].thickness))
      best = int(i);
  return best;
}

// What the model says of the elements of a construction that can bear (walls, slabs, roofs).
struct TBearingClaims {
  bool bearer = false;  // one of them can bear
  bool saysTrue = false, saysFalse = false;
};

TBearingClaims bearingClaims(const TIfcModel& model, const TIfcImportPlan& plan, int construction) {
  TBearingClaims claims;
  for (const TIfcElementGroup& g : plan.groups) {
    if (g.construction != construction) continue;
    for (int i : g.elements) {
      const TIfcElement& e = model.elements[size_t(i)];
      if (e.kind != TIfcElementKind::Wall && e.kind != TIfcElementKind::Slab &&
          e.kind != TIfcElementKind::Roof)
        continue;
      claims.bearer = true;
      if (e.loadBearing) (*e.loadBearing ? claims.saysTrue : claims.saysFalse) = true;
    }
  }
  return claims;
}

}  // namespace

namespace uIfcImportInternal {

void planBearingLayers(const TIfcModel& model, TIfcImportPlan& plan, const TMaterialList* registry,
                       const TLibraryIndex& library) {
  for (size_t ci = 0; ci < plan.constructions.size(); ++ci) {
    TIfcConstructionPlan& c = plan.constructions[ci];
    const TBearingClaims claims = bearingClaims(model, plan, int(ci));
    if (!claims.bearer) continue;
    const std::vector<TBearingLayer> layers = bearingLayersOf(model, plan, c, registry, library);
    const auto thickEnough = [](const TBearingLayer& l) {
      return l.thickness >= IfcMinBearingThickness - kThicknessTolerance;
    };
    const int byKind =
        thickest(layers, [&](const TBearingLayer& l) { return l.ofBearingKind && thickEnough(l); });
    int chosen = -1;
    std::vector<bool> category(layers.size(), false);
    for (size_t i = 0; i < layers.size(); ++i)
      category[i] = layers[i].categoryBearing && layers[i].thickness > 0;
    if (std::find(category.begin(), category.end(), true) != category.end()) {
      c.bearing = category;
      c.bearingOrigin = TIfcBearingOrigin::Model;
      continue;
    }
    if (claims.saysTrue) {
      chosen = byKind >= 0
                   ? byKind
                   : thickest(layers, [&](const TBearingLayer& l) { return !l.air && thickEnough(l); });
      c.bearingOrigin = chosen >= 0 ? TIfcBearingOrigin::Model : TIfcBearingOrigin::None;
    } else {
      chosen = byKind;
      c.bearingOrigin = chosen >= 0 ? TIfcBearingOrigin::Kind : TIfcBearingOrigin::None;
      c.modelSaysNotBearing = claims.saysFalse;
    }
    c.bearing.assign(layers.size(), false);
    if (chosen < 0) continue;
    for (size_t i = 0; i < layers.size(); ++i)
      c.bearing[i] = layers[i].thickness > 0 && layers[i].name == layers[size_t(chosen)].name;
  }
}

}  // namespace uIfcImportInternal

void IfcPlanBearingLayers(const TIfcModel& model, TIfcImportPlan& plan, const TMaterialList* registry) {
  planBearingLayers(model, plan, registry, *libraryIndexOf(registry));
}
