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

// Thicknesses within this of IfcMinBearingThickness and kMaxCladdingLeaf reach them (m).
constexpr double kThicknessTolerance = 1e-9;

// A leaf of masonry or concrete this thin or thinner (m), lying outside studs, a cavity or an insulation with
// a structure behind, is a cladding (a brick veneer, a facing leaf), not the structure.
constexpr double kMaxCladdingLeaf = 0.120;

// One layer of a construction as the bearing stage sees it.
struct TBearingLayer {
  QString name;
  double thickness = 0;
  bool air = false;
  TLibraryKind kind = TLibraryKind::Other;  // of its library material
  bool studs = false;                       // its name tells studs (the cavity between them is air)
  bool cladding = false;
  bool categoryBearing = false;  // IFC4 category LoadBearing
  // A steel or composite deck: a profiled metal sheet, whose stated thickness is its profile's depth; it
  // bears as a floor's or roof's structure does, however thin the sheet.
  bool deck = false;
  bool thickEnough() const { return deck || thickness >= IfcMinBearingThickness - kThicknessTolerance; }
  bool ofBearingKind() const { return !air && bearingKind(kind); }
  // Studs, a cavity or an insulation: what parts a cladding from the structure behind it.
  bool parts() const { return air || studs || kind == TLibraryKind::Air || kind == TLibraryKind::Insulation; }
  // A structure a cladding may stand before: a layer of a bearing kind, or studs.
  bool structure() const { return thickness > 0 && ((ofBearingKind() && thickEnough()) || studs); }
};

std::vector<TBearingLayer> bearingLayersOf(const TIfcModel& model, const TIfcImportPlan& plan,
                                           const TIfcConstructionPlan& c, const TMaterialList* registry,
                                           const TLibraryIndex& library) {
  // The library material of a plan material: the one proposed or chosen, else the kind its name tells.
  const auto libraryMaterial = [&](int planMaterial, double thickness) -> const TMaterial* {
    if (planMaterial < 0 || !registry) return nullptr;
    const TIfcMaterialChoice& choice = plan.materials[size_t(planMaterial)];
    const TMaterial* m = choice.libraryId.isEmpty() ? nullptr : registry->FindMaterial(choice.libraryId);
    return m ? m : library.kindOf(choice.name, thickness);
  };
  const auto studs = [&](int planMaterial) {
    return planMaterial >= 0 && library.namesStuds(plan.materials[size_t(planMaterial)].name);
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
      b.kind = libraryKindOf(libraryMaterial(planMaterial, l.thickness));
      b.studs = studs(planMaterial);
      b.deck = !b.air && b.kind == TLibraryKind::Steel && l.thickness > 0 &&
               (namesProfiledSheet(plan.materials[size_t(planMaterial)].name) || namesProfiledSheet(c.name));
      b.categoryBearing = normalised(l.category) == QLatin1String("loadbearing");
      out.push_back(b);
    }
  } else if (!c.proposedLayers.empty()) {
    // The build-up a type's name spells, proposed for materials without thicknesses.
    for (const TIfcProposedLayer& l : c.proposedLayers) {
      TBearingLayer b;
      b.name = out.size() < size_t(c.layerNames.size()) ? c.layerNames[qsizetype(out.size())] : QString();
      b.thickness = l.thickness;
      b.air = l.material >= 0 && plan.materials[size_t(l.material)].air;
      b.kind = libraryKindOf(libraryMaterial(l.material, l.thickness));
      b.studs = studs(l.material);
      out.push_back(b);
    }
  } else if (c.material >= 0) {
    TBearingLayer b;
    b.name = c.layerNames.value(0);
    b.thickness = IfcMinBearingThickness;  // a single material is as thick as its element
    b.kind = libraryKindOf(libraryMaterial(c.material, 0));
    out.push_back(b);
  }
  return out;
}

// Marks the claddings: the leaves of masonry, concrete or stone at most kMaxCladdingLeaf thick that lie on
// the outer side of studs, a cavity or an insulation (nothing of a bearing kind between) with a structure at
// or behind it (studs, or a further layer of a bearing kind). The outside is the construction's.
void markCladdings(std::vector<TBearingLayer>& layers, bool outsideFirst) {
  const auto leaf = [](const TBearingLayer& l) {
    return !l.air && l.thickness > 0 && l.thickness <= kMaxCladdingLeaf + kThicknessTolerance &&
           (l.kind == TLibraryKind::Masonry || l.kind == TLibraryKind::Concrete ||
            l.kind == TLibraryKind::Stone);
  };
  const int n = int(layers.size());
  // The layer at the position counted from the inside.
  const auto at = [&](int fromInside) -> TBearingLayer& {
    return layers[size_t(outsideFirst ? n - 1 - fromInside : fromInside)];
  };
  for (int i = 0; i < n; ++i) {
    if (!leaf(at(i))) continue;
    int parting = -1;
    for (int j = i - 1; j >= 0 && parting < 0; --j) {
      if (at(j).thickness <= 0) continue;
      if (at(j).parts())
        parting = j;
      else if (at(j).structure())
        break;  // a leaf laid against a structure is part of the wall
    }
    if (parting < 0) continue;
    bool behind = at(parting).studs;
    for (int j = parting - 1; j >= 0 && !behind; --j) behind = at(j).structure();
    at(i).cladding = behind;
  }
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

// What the model says of the elements of a construction that can bear (walls, slabs, roofs): of the groups it
// is the construction of, or the build-up proposed for.
struct TBearingClaims {
  bool bearer = false;  // one of them can bear
  bool saysTrue = false, saysFalse = false;
};

TBearingClaims bearingClaims(const TIfcModel& model, const TIfcImportPlan& plan, int construction) {
  TBearingClaims claims;
  for (const TIfcElementGroup& g : plan.groups) {
    if (g.construction != construction && g.proposedConstruction != construction) continue;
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

// A deck bears with what it carries: a deck that bears and the concrete cast on it (the layer of concrete
// next to it: a composite floor's topping) bear together, whichever of them was found to bear. A profiled
// sheet laid on another structure (a roof's sheet on rafters) stays a covering.
void markDecks(const std::vector<TBearingLayer>& layers, std::vector<bool>& bearing) {
  for (size_t i = 0; i < layers.size(); ++i) {
    if (!layers[i].deck) continue;
    std::vector<size_t> topping;
    for (const int step : {-1, 1})
      for (int k = int(i) + step; k >= 0 && k < int(layers.size()); k += step) {
        const TBearingLayer& l = layers[size_t(k)];
        if (l.thickness <= 0) continue;
        if (l.kind == TLibraryKind::Concrete && !l.air) topping.push_back(size_t(k));
        break;
      }
    const bool bears =
        bearing[i] || std::any_of(topping.begin(), topping.end(), [&](size_t k) { return bool(bearing[k]); });
    if (!bears) continue;
    bearing[i] = true;
    for (size_t k : topping) bearing[k] = true;
  }
}

}  // namespace

namespace uIfcImportInternal {

void planBearingLayers(const TIfcModel& model, TIfcImportPlan& plan, const TMaterialList* registry,
                       const TLibraryIndex& library) {
  for (size_t ci = 0; ci < plan.constructions.size(); ++ci) {
    TIfcConstructionPlan& c = plan.constructions[ci];
    const TBearingClaims claims = bearingClaims(model, plan, int(ci));
    if (!claims.bearer) continue;
    std::vector<TBearingLayer> layers = bearingLayersOf(model, plan, c, registry, library);
    std::vector<bool> category(layers.size(), false);
    for (size_t i = 0; i < layers.size(); ++i)
      category[i] = layers[i].categoryBearing && layers[i].thickness > 0;
    if (std::find(category.begin(), category.end(), true) != category.end()) {
      c.bearing = category;
      c.bearingOrigin = TIfcBearingOrigin::Model;
      continue;
    }
    markCladdings(layers, c.outsideFirst);
    const int byKind = thickest(
        layers, [](const TBearingLayer& l) { return l.ofBearingKind() && l.thickEnough() && !l.cladding; });
    int chosen = -1;
    if (claims.saysTrue) {
      chosen = byKind >= 0 ? byKind : thickest(layers, [](const TBearingLayer& l) {
        return !l.air && l.thickEnough() && !l.cladding;
      });
      c.bearingOrigin = chosen >= 0 ? TIfcBearingOrigin::Model : TIfcBearingOrigin::None;
    } else {
      chosen = byKind;
      c.bearingOrigin = chosen >= 0 ? TIfcBearingOrigin::Kind : TIfcBearingOrigin::None;
      c.modelSaysNotBearing = claims.saysFalse;
    }
    c.bearing.assign(layers.size(), false);
    if (chosen < 0) continue;
    for (size_t i = 0; i < layers.size(); ++i)
      c.bearing[i] =
          layers[i].thickness > 0 && !layers[i].cladding && layers[i].name == layers[size_t(chosen)].name;
    markDecks(layers, c.bearing);
  }
}

}  // namespace uIfcImportInternal

void IfcPlanBearingLayers(const TIfcModel& model, TIfcImportPlan& plan, const TMaterialList* registry) {
  planBearingLayers(model, plan, registry, *libraryIndexOf(registry));
}
