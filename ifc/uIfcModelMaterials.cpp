// ifc/uIfcModelMaterials.cpp — the elements' materials and layer sets.
#include "uIfcModel.h"

#include "uIfcModelInternal.h"

using namespace uIfcModelInternal;

// ---------------------------------------------------------------------------------------------------------
// Materials

namespace uIfcModelInternal {

int TModelReader::materialIndex(int m) {
  const auto it = FMaterialOf.find(m);
  if (it != FMaterialOf.end()) return it->second;
  if (F.type(m) != TStepType::IfcMaterial) return -1;
  const TStepArgs a = F.args(m);
  TIfcMaterial mat;
  mat.entity = F.id(m);
  mat.name = a.string(0);
  if (M.schema == TIfcSchema::Ifc4) mat.category = a.string(2);
  const int index = int(M.materials.size());
  M.materials.push_back(mat);
  FMaterialOf[m] = index;
  return index;
}

int TModelReader::layerSetIndex(int s) {
  const auto it = FLayerSetOf.find(s);
  if (it != FLayerSetOf.end()) return it->second;
  const TStepArgs a = F.args(s);
  TIfcLayerSet set;
  set.entity = F.id(s);
  set.name = a.string(1);
  for (int l : a.refs(0)) {
    if (F.type(l) != TStepType::IfcMaterialLayer) continue;
    const TStepArgs la = F.args(l);
    TIfcLayer layer;
    const int m = la.ref(0);
    layer.material = m >= 0 ? materialIndex(m) : -1;
    layer.thickness = la.requiredNumber(1) * FLength;
    if (M.schema == TIfcSchema::Ifc4) {
      layer.name = la.string(3);
      layer.category = la.string(5);
    }
    const bool ventilated = la.logical(2).value_or(false);
    const QString materialName =
        layer.material >= 0 ? M.materials[std::size_t(layer.material)].name : QString();
    layer.isAirLayer = ventilated || namesAir(materialName) || (layer.material < 0 && namesAir(layer.name));
    set.layers.push_back(layer);
  }
  const int index = int(M.layerSets.size());
  M.layerSets.push_back(std::move(set));
  FLayerSetOf[s] = index;
  return index;
}

void TModelReader::addMaterial(int element, int m) {
  const int index = materialIndex(m);
  if (index < 0) return;
  auto& list = M.elements[std::size_t(element)].materials;
  if (std::find(list.begin(), list.end(), index) == list.end()) list.push_back(index);
}

void TModelReader::applyMaterial(int element, int select) {
  TIfcElement& e = M.elements[std::size_t(element)];
  switch (F.type(select)) {
    case TStepType::IfcMaterial:
      addMaterial(element, select);
      break;
    case TStepType::IfcMaterialList:
      for (int m : F.args(select).refs(0)) addMaterial(element, m);
      break;
    case TStepType::IfcMaterialLayerSetUsage: {
      const int set = F.args(select).ref(0);
      if (set >= 0 && F.type(set) == TStepType::IfcMaterialLayerSet) e.layerSet = layerSetIndex(set);
      const TStepArgs u = F.args(select);
      const std::string_view axis = u.enumName(1);
      FUsageOf[element] = {axis == "AXIS1" ? 1 : axis == "AXIS3" ? 3 : 2, u.enumName(2) != "NEGATIVE"};
      break;
    }
    case TStepType::IfcMaterialLayerSet:
      e.layerSet = layerSetIndex(select);
      break;
    case TStepType::IfcMaterialLayer:
      if (const int m = F.args(select).ref(0); m >= 0) addMaterial(element, m);
      break;
    case TStepType::IfcMaterialConstituentSet:
      for (int c : F.args(select).refs(2))
        if (F.type(c) == TStepType::IfcMaterialConstituent)
          if (const int m = F.args(c).ref(2); m >= 0) addMaterial(element, m);
      break;
    case TStepType::IfcMaterialProfileSetUsage:
      // Only a profile set is followed: a usage that names a usage (itself) would never end.
      if (const int set = F.args(select).ref(0); set >= 0 && F.type(set) == TStepType::IfcMaterialProfileSet)
        applyMaterial(element, set);
      break;
    case TStepType::IfcMaterialProfileSet:
      for (int p : F.args(select).refs(2))
        if (F.type(p) == TStepType::IfcMaterialProfile)
          if (const int m = F.args(p).ref(2); m >= 0) addMaterial(element, m);
      break;
    default:
      break;
  }
}

void TModelReader::readMaterials() {
  for (int r : F.ofType(TStepType::IfcRelAssociatesMaterial)) {
    const TStepArgs a = F.args(r);
    const int select = a.ref(5);
    if (select < 0) continue;
    for (int o : a.refs(4)) {
      if (const auto e = FElementOf.find(o); e != FElementOf.end()) {
        applyMaterial(e->second, select);
        FHasOwnMaterial[std::size_t(e->second)] = true;
      } else if (FTypeElements.count(o)) {
        FTypeMaterials[o].push_back(select);
      } else if (isPart(F.type(o))) {
        // Plates and members of a curtain wall: their materials are the curtain wall's.
        for (const auto& [w, parts] : FPartEntities)
          if (std::find(parts.begin(), parts.end(), o) != parts.end()) applyMaterial(w, select);
      }
    }
  }
  for (const auto& [type, selects] : FTypeMaterials)
    for (int e : FTypeElements[type])
      if (!FHasOwnMaterial[std::size_t(e)])
        for (int s : selects) applyMaterial(e, s);
}

}  // namespace uIfcModelInternal
