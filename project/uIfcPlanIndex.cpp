// project/uIfcPlanIndex.cpp — the plan's title, its materials merged by name and the constructions of the
// elements.
#include "uIfcImport.h"
#include "uIfcImportStages.h"

#include "uIfcImportInternal.h"

using namespace uIfcImportInternal;

// ---------------------------------------------------------------------------------------------------------
// Plan

QString IfcPlanTitle(const TIfcModel& model) {
  // The building's name is added only when it differs from the project's after trimming, so
  // "Villa" and " Villa " give "Villa", not the name twice.
  const QStringList titleParts = [&] {
    QStringList l;
    if (isSpaceOfLetters(model.projectName)) l << model.projectName.trimmed();
    if (isSpaceOfLetters(model.buildingName) && model.buildingName.trimmed() != model.projectName.trimmed())
      l << model.buildingName.trimmed();
    return l;
  }();
  // Without a usable name the file's own serves, less its last suffix: "a.b.ifc" gives "a.b".
  return titleParts.isEmpty() ? QFileInfo(model.fileName).completeBaseName()
                              : titleParts.join(QStringLiteral(" – "));
}

// Both caches get one slot per model material and layer set, -1 meaning not planned yet. They are
// sized only here, so the model's lists must keep their size while the index is in use.
TIfcPlanIndex::TIfcPlanIndex(const TIfcModel& model, TIfcImportPlan& plan)
    : model(model),
      plan(plan),
      FPlanMaterialOf(model.materials.size(), -1),
      FConstructionOfSet(model.layerSets.size(), -1) {}

// ---- materials, merged by name
int TIfcPlanIndex::materialIndex(int modelIdx) {
  if (modelIdx < 0 || modelIdx >= int(model.materials.size())) return -1;
  if (FPlanMaterialOf[size_t(modelIdx)] >= 0) return FPlanMaterialOf[size_t(modelIdx)];
  const QString& name = model.materials[size_t(modelIdx)].name;
  const QString key = normalised(name);
  // Model materials whose names normalise alike share one entry, and the first one met gives the
  // displayed name.
  int idx = FMaterialByName.value(key, -1);
  if (idx < 0) {
    idx = int(plan.materials.size());
    TIfcMaterialChoice c;
    c.name =
        name.trimmed().isEmpty() ? translated("IfcMaterialWithoutName", "Matériau sans nom") : name.trimmed();
    c.key = key;
    // Starts true because usedBy() combines it by "and": a single use that is not air clears it
    // for good.
    c.air = true;
    plan.materials.push_back(c);
    FMaterialByName.insert(key, idx);
  }
  FPlanMaterialOf[size_t(modelIdx)] = idx;
  return idx;
}

// Finds or adds an entry for a name that needs no model material. It shares the name table with
// materialIndex(), so either method finds what the other added.
int TIfcPlanIndex::namedMaterial(const QString& name) {
  const QString key = normalised(name);
  int idx = FMaterialByName.value(key, -1);
  if (idx < 0) {
    idx = int(plan.materials.size());
    TIfcMaterialChoice c;
    c.name = name;
    c.key = key;
    plan.materials.push_back(c);
    FMaterialByName.insert(key, idx);
  }
  return idx;
}

void TIfcPlanIndex::usedBy(int planIdx, const QString& what, double thickness, bool air) {
  TIfcMaterialChoice& c = plan.materials[size_t(planIdx)];
  if (!c.usedBy.contains(what)) c.usedBy << what;
  // The first positive thickness stays: uses of 0, 0.2 and 0.1 leave 0.2.
  if (c.typicalThickness <= 0 && thickness > 0) c.typicalThickness = thickness;
  c.air = c.air && air;
}

// Only reads the cache, so a valid model material that materialIndex() has not met yet also gives
// -1.
int TIfcPlanIndex::planMaterialOf(int modelIdx) const {
  return modelIdx >= 0 && modelIdx < int(FPlanMaterialOf.size()) ? FPlanMaterialOf[size_t(modelIdx)] : -1;
}

// ---- constructions: one per layer set used, one per single material of elements without layers
int TIfcPlanIndex::layerSetConstruction(const TIfcElement& e) {
  // A part without layer set of its own (a slab of a roof) takes its aggregate's.
  int setIdx = e.layerSet;
  if (setIdx < 0 && e.partOf >= 0 && e.partOf < int(model.elements.size()))
    setIdx = model.elements[size_t(e.partOf)].layerSet;
  if (setIdx >= 0 && setIdx < int(model.layerSets.size())) {
    // A reference into the cache: assigning c below records the construction for later elements
    // with the same set.
    int& c = FConstructionOfSet[size_t(setIdx)];
    const TIfcLayerSet& set = model.layerSets[size_t(setIdx)];
    if (c < 0) {
      bool hasThickness = false;
      for (const TIfcLayer& l : set.layers) hasThickness = hasThickness || l.thickness > 0;
      // The slot stays at -1, so a set without any thickness gives no construction for any
      // element.
      if (!hasThickness) return -1;
      c = int(plan.constructions.size());
      TIfcConstructionPlan cp;
      // For an unnamed set, the first element to reach it names the construction shared by all.
      cp.name = set.name.trimmed().isEmpty() ? (e.typeName.isEmpty() ? kindName(e) : e.typeName)
                                             : set.name.trimmed();
      cp.layerSet = setIdx;
      for (const TIfcLayer& l : set.layers) {
        // A layer without thickness keeps an empty name so that positions still match the set's
        // layers. Thicknesses 0, 0.1 and 0.2 give an empty name, then two names, and the first
        // layer name is the second layer's.
        cp.layerNames << (l.thickness > 0 ? layerName(model, l) : QString());
        if (l.thickness <= 0) continue;
        cp.lastLayerName = layerName(model, l);
        if (cp.firstLayerName.isEmpty()) cp.firstLayerName = cp.lastLayerName;
      }
      cp.bearing.assign(set.layers.size(), false);
      plan.constructions.push_back(cp);
      for (size_t i = 0; i < set.layers.size(); ++i) {
        const TIfcLayer& l = set.layers[i];
        const int m = materialIndex(l.material);
        if (m >= 0)
          usedBy(m, cp.name + QStringLiteral(" / ") + QString::number(i + 1), l.thickness, l.isAirLayer);
      }
    }
    return c;
  }
  return -1;
}

// The material must be a valid plan index, as it is used unchecked. Each pair of material and
// whole millimetres gets one construction.
int TIfcPlanIndex::singleMaterialConstruction(int material, long millimetres) {
  const std::pair key(material, millimetres);
  if (const auto it = FConstructionOfMaterial.constFind(key); it != FConstructionOfMaterial.cend())
    return *it;
  const int made = int(plan.constructions.size());
  FConstructionOfMaterial.insert(key, made);
  TIfcConstructionPlan cp;
  cp.name = plan.materials[size_t(material)].name;
  // Only later thicknesses carry a suffix: "Béton" at 200 mm first, then "Béton 150 mm".
  if (FMaterialsMade.contains(material))
    cp.name += u' ' + QString::number(millimetres) + QStringLiteral(" mm");
  FMaterialsMade.insert(material);
  cp.material = material;
  cp.layerNames = QStringList{plan.materials[size_t(material)].name};
  cp.bearing.assign(1, false);
  plan.constructions.push_back(cp);
  return made;
}
