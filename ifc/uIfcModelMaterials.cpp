// ifc/uIfcModelMaterials.cpp — the elements' materials and layer sets.
#include "uIfcModel.h"

#include <map>

#include "uIfcModelInternal.h"

using namespace uIfcModelInternal;

// ---------------------------------------------------------------------------------------------------------
// Materials

namespace uIfcModelInternal {

// Each IfcMaterial entity gets one entry, however many elements use it: FMaterialOf remembers the
// index, which stays valid because entries are only appended here. An entity of another type gives
// -1 and is not remembered, so callers must test for a negative index.
int TModelReader::materialIndex(int m) {
  const auto it = FMaterialOf.find(m);
  if (it != FMaterialOf.end()) return it->second;
  if (F.type(m) != TStepType::IfcMaterial) return -1;
  const TStepArgs a = F.args(m);
  TIfcMaterial mat;
  mat.entity = F.id(m);
  mat.name = a.string(0);
  // IFC2x3 materials have a name only; the category came with IFC4, as the third attribute.
  if (M.schema == TIfcSchema::Ifc4) mat.category = a.string(2);
  const int index = int(M.materials.size());
  M.materials.push_back(mat);
  FMaterialOf[m] = index;
  return index;
}

// Remembered by entity like the materials. The type of s is not checked here, so callers must pass
// an IfcMaterialLayerSet.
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
    // A layer without a usable material keeps its place with -1, so the set's order and total
    // thickness stay whole.
    layer.material = m >= 0 ? materialIndex(m) : -1;
    layer.thickness = la.requiredNumber(1) * FLength;
    // The layer's name and category are attributes that IFC4 added after the three of IFC2x3.
    if (M.schema == TIfcSchema::Ifc4) {
      layer.name = la.string(3);
      layer.category = la.string(5);
    }
    const bool ventilated = la.logical(2).value_or(false);
    const QString materialName =
        layer.material >= 0 ? M.materials[std::size_t(layer.material)].name : QString();
    // The layer's own name counts only where it has no material: a layer called air but given a
    // material that is not air stays solid unless it is flagged ventilated.
    layer.isAirLayer = ventilated || namesAir(materialName) || (layer.material < 0 && namesAir(layer.name));
    set.layers.push_back(layer);
  }
  const int index = int(M.layerSets.size());
  M.layerSets.push_back(std::move(set));
  FLayerSetOf[s] = index;
  return index;
}

// Keeps the element's list free of duplicates, in order of first use. materialShares relies on
// this: its shares run parallel to the list.
void TModelReader::addMaterial(int element, int m) {
  const int index = materialIndex(m);
  if (index < 0) return;
  auto& list = M.elements[std::size_t(element)].materials;
  if (std::find(list.begin(), list.end(), index) == list.end()) list.push_back(index);
}

// May run several times for one element. Materials then add up, the last layer set or usage
// replaces the one before, and the first item set stays.
void TModelReader::applyMaterial(int element, int select) {
  TIfcElement& e = M.elements[std::size_t(element)];
  switch (F.type(select)) {
    case TStepType::IfcMaterial:
      addMaterial(element, select);
      break;
    case TStepType::IfcMaterialList: {
      TItemSet set{F.id(select), QString(), {}};
      for (int m : F.args(select).refs(0)) {
        addMaterial(element, m);
        // List items carry no name, fraction or profile, so layersFromWidths matches them by their
        // material's name.
        if (const int index = materialIndex(m); index >= 0) set.items.push_back({QString(), index, {}, -1});
      }
      // try_emplace keeps the first set an element receives; the materials of a later one have
      // still been added above.
      FItemSetOf.try_emplace(element, std::move(set));
      break;
    }
    case TStepType::IfcMaterialLayerSetUsage: {
      const int set = F.args(select).ref(0);
      if (set >= 0 && F.type(set) == TStepType::IfcMaterialLayerSet) e.layerSet = layerSetIndex(set);
      const TStepArgs u = F.args(select);
      const std::string_view axis = u.enumName(1);
      // A missing or unknown axis counts as AXIS2, and any sense but NEGATIVE as positive.
      FUsageOf[element] = {axis == "AXIS1" ? 1 : axis == "AXIS3" ? 3 : 2, u.enumName(2) != "NEGATIVE"};
      break;
    }
    case TStepType::IfcMaterialLayerSet:
      e.layerSet = layerSetIndex(select);
      break;
    case TStepType::IfcMaterialLayer:
      // A lone layer gives its material only; its thickness is not kept.
      if (const int m = F.args(select).ref(0); m >= 0) addMaterial(element, m);
      break;
    case TStepType::IfcMaterialConstituentSet: {
      const TStepArgs a = F.args(select);
      TItemSet set{F.id(select), a.string(0).trimmed(), {}};
      for (int c : a.refs(2)) {
        if (F.type(c) != TStepType::IfcMaterialConstituent) continue;
        const TStepArgs ca = F.args(c);
        const int m = ca.ref(2);
        if (m < 0) continue;
        addMaterial(element, m);
        // The index is -1 where the reference is not a plain IfcMaterial. The item is kept all the
        // same, so the set still shows that something in it is unresolved, and materialShares then
        // gives no shares.
        set.items.push_back({ca.string(0).trimmed(), materialIndex(m), ca.number(3), -1});
      }
      FItemSetOf.try_emplace(element, std::move(set));
      break;
    }
    case TStepType::IfcMaterialProfileSetUsage:
      // Only a profile set is followed: a usage that names a usage (itself) would never end.
      if (const int set = F.args(select).ref(0); set >= 0 && F.type(set) == TStepType::IfcMaterialProfileSet)
        applyMaterial(element, set);
      break;
    case TStepType::IfcMaterialProfileSet: {
      const TStepArgs a = F.args(select);
      TItemSet set{F.id(select), a.string(0).trimmed(), {}};
      for (int p : a.refs(2)) {
        if (F.type(p) != TStepType::IfcMaterialProfile) continue;
        const TStepArgs pa = F.args(p);
        const int m = pa.ref(2);
        if (m < 0) continue;
        addMaterial(element, m);
        // The profile entity stands in for the fraction: materialShares weighs the item by the
        // area of that profile.
        set.items.push_back({pa.string(0).trimmed(), materialIndex(m), {}, pa.ref(3)});
      }
      FItemSetOf.try_emplace(element, std::move(set));
      break;
    }
    default:
      break;
  }
}

// Works from the most specific source to the least: the element's own associations, then those of
// its parts, then those of its type. The last two wait until every relation has been read, since
// an element's own association may come later in the file.
void TModelReader::readMaterials() {
  std::vector<std::pair<int, int>> partSelects;  // building element part entity -> its material select
  for (int r : F.ofType(TStepType::IfcRelAssociatesMaterial)) {
    const TStepArgs a = F.args(r);
    const int select = a.ref(5);
    if (select < 0) continue;
    for (int o : a.refs(4)) {
      if (const auto e = FElementOf.find(o); e != FElementOf.end()) {
        applyMaterial(e->second, select);
        // Set whatever the select turned out to hold, so an own association of an unhandled type
        // still keeps out the materials of parts and type.
        FHasOwnMaterial[std::size_t(e->second)] = true;
      } else if (FTypeElements.count(o)) {
        FTypeMaterials[o].push_back(select);
      } else if (isPart(F.type(o))) {
        // Plates and members of a curtain wall: their materials are the curtain wall's.
        for (const auto& [w, parts] : FPartEntities)
          if (std::find(parts.begin(), parts.end(), o) != parts.end()) applyMaterial(w, select);
      } else if (F.type(o) == TStepType::IfcBuildingElementPart) {
        partSelects.emplace_back(o, select);
      }
    }
  }
  // A building element part's materials (a wall's layer set written on its part) are its element's where
  // the element has none of its own: a layer set or usage is taken whole, other materials added.
  if (!partSelects.empty()) {
    std::unordered_map<int, int> wholeOfPart;  // part entity -> element index
    // emplace keeps the first element met for a part listed under several.
    for (const auto& [w, parts] : FElementParts)
      for (int p : parts) wholeOfPart.emplace(p, w);
    for (const auto& [part, select] : partSelects) {
      const auto w = wholeOfPart.find(part);
      if (w == wholeOfPart.end() || FHasOwnMaterial[std::size_t(w->second)]) continue;
      if (M.elements[std::size_t(w->second)].layerSet >= 0 &&
          (F.type(select) == TStepType::IfcMaterialLayerSet ||
           F.type(select) == TStepType::IfcMaterialLayerSetUsage))
        continue;  // one layer set per element: the first part's
      applyMaterial(w->second, select);
      // Recorded apart from FHasOwnMaterial: setting that flag here would make the test above skip
      // the element's remaining parts.
      FPartMaterial.insert(w->second);
    }
  }
  for (const auto& [type, selects] : FTypeMaterials)
    for (int e : FTypeElements[type])
      if (!FHasOwnMaterial[std::size_t(e)] && !FPartMaterial.contains(e))
        for (int s : selects) applyMaterial(e, s);
  // Has to come last, as it fills in only elements still without a layer set and reads the item
  // sets gathered above.
  layersFromWidths();
}

}  // namespace uIfcModelInternal

// ---------------------------------------------------------------------------------------------------------
// Layers from the components' widths, shares of materials

namespace {

// A constituent set's fractions add up to one within this.
constexpr double kWholeFractions = 0.01;

// Elements whose materials make layers: a set of materials without thicknesses gives them a build-up (a
// proxy's layers tell whether it is a wall, slab or roof: see classifyProxies).
bool madeOfLayers(TIfcElementKind kind) {
  return kind == TIfcElementKind::Wall || kind == TIfcElementKind::Slab || kind == TIfcElementKind::Roof ||
         kind == TIfcElementKind::Covering || kind == TIfcElementKind::Proxy;
}

}  // namespace

namespace uIfcModelInternal {

// Collects one width per item in three ways: components matched by name, components matched by
// position, then fractions of the stated width. Only then are layer sets built, so the choice of
// order by position can rest on the whole file.
void TModelReader::layersFromWidths() {
  // The widths of each element's items, in the set's order, where they are all known.
  std::vector<std::pair<int, std::vector<double>>> found;
  // The elements whose items have no names the components take (a material list), as many as its widths.
  std::vector<int> byPosition;
  // How many of the file's named sets list their items in the order of their widths, and against it.
  int withOrder = 0, againstOrder = 0;
  auto itemName = [&](const TMaterialItem& item) {
    return !item.name.isEmpty() || item.material < 0 ? item.name
                                                     : M.materials[std::size_t(item.material)].name.trimmed();
  };
  for (int i = 0; i < int(M.elements.size()); ++i) {
    const TIfcElement& e = M.elements[std::size_t(i)];
    const auto widths = FComponentWidths.find(i);
    const auto set = FItemSetOf.find(i);
    if (e.layerSet >= 0 || !madeOfLayers(e.kind) || widths == FComponentWidths.end() ||
        set == FItemSetOf.end() || set->second.items.empty())
      continue;
    const std::vector<TComponentWidth>& components = widths->second;
    const std::vector<TMaterialItem>& items = set->second.items;
    // Each component serves once, so items of the same name take successive ones: items brick,
    // air, brick against components brick, brick, air give 0, 2, 1.
    std::vector<bool> used(components.size(), false);
    std::vector<int> at;  // the component each item takes
    for (const TMaterialItem& item : items) {
      const QString name = itemName(item);
      std::size_t k = 0;
      while (k < components.size() && (used[k] || name.isEmpty() || !components[k].names.contains(name))) ++k;
      // One unmatched item ends the search. A partial match leads to neither branch below, and the
      // element gets no layers from its components.
      if (k == components.size()) break;
      used[k] = true;
      at.push_back(int(k));
    }
    if (at.size() == items.size()) {
      std::vector<double> w;
      for (int k : at) w.push_back(components[std::size_t(k)].width);
      found.emplace_back(i, std::move(w));
      // A single item is sorted both ways and would vote for both orders.
      if (at.size() > 1) {
        withOrder += std::is_sorted(at.begin(), at.end()) ? 1 : 0;
        againstOrder += std::is_sorted(at.rbegin(), at.rend()) ? 1 : 0;
      }
    } else if (at.empty() && items.size() == components.size()) {
      byPosition.push_back(i);
    }
  }
  // A tie, or no votes, keeps the stated order. When reversed, widths 0.2, 0.1, 0.05 go to the
  // items as 0.05, 0.1, 0.2.
  const bool against = againstOrder > withOrder;
  for (int i : byPosition) {
    const std::vector<TComponentWidth>& components = FComponentWidths[i];
    std::vector<double> w;
    for (std::size_t k = 0; k < components.size(); ++k)
      w.push_back(components[against ? components.size() - 1 - k : k].width);
    found.emplace_back(i, std::move(w));
  }
  // Where no widths are stated: a layered element's constituent fractions of its stated width.
  for (int i = 0; i < int(M.elements.size()); ++i) {
    const TIfcElement& e = M.elements[std::size_t(i)];
    const auto set = FItemSetOf.find(i);
    // Elements with component widths are left out even if the matching above failed.
    if (e.layerSet >= 0 || !madeOfLayers(e.kind) || FComponentWidths.contains(i) || set == FItemSetOf.end() ||
        set->second.items.empty() || !FQuantityWidth[std::size_t(i)].known())
      continue;
    const std::vector<TMaterialItem>& items = set->second.items;
    double sum = 0;
    for (const TMaterialItem& item : items) sum += item.fraction.value_or(-1);
    const bool whole = std::all_of(items.begin(), items.end(), [](const TMaterialItem& item) {
      return item.fraction && *item.fraction > 0;
    });
    if (!whole || std::fabs(sum - 1) > kWholeFractions) continue;
    std::vector<double> w;
    // Dividing by the sum makes the layers fill the stated width: fractions 0.6 and 0.395 of 0.3
    // give about 0.181 and 0.119.
    for (const TMaterialItem& item : items)
      w.push_back(*item.fraction / sum * FQuantityWidth[std::size_t(i)].value);
    found.emplace_back(i, std::move(w));
  }
  // Back to element order, so that the numbering of new layer sets does not depend on which pass
  // found the widths.
  std::sort(found.begin(), found.end());
  // One layer set per set of materials and widths: the elements of one type share it.
  std::map<std::pair<int, std::vector<double>>, int> setOf;
  for (const auto& [i, widths] : found) {
    if (std::none_of(widths.begin(), widths.end(), [](double w) { return w > 0; })) continue;
    const TItemSet& items = FItemSetOf[i];
    // The proposed index is the place the new set takes when pushed below. Widths are compared
    // exactly, so the slightest difference makes a separate set.
    auto [it, added] = setOf.try_emplace({items.entity, widths}, int(M.layerSets.size()));
    if (added) {
      TIfcLayerSet set;
      set.entity = items.entity;
      set.name = items.name;
      for (std::size_t k = 0; k < items.items.size(); ++k) {
        // Items without a positive width make no layer; widths and items have the same length, so
        // k fits both.
        if (!(widths[k] > 0)) continue;
        TIfcLayer layer;
        layer.material = items.items[k].material;
        layer.thickness = widths[k];
        layer.name = items.items[k].name;
        layer.isAirLayer = layer.material >= 0 && namesAir(M.materials[std::size_t(layer.material)].name);
        set.layers.push_back(layer);
      }
      M.layerSets.push_back(std::move(set));
    }
    M.elements[std::size_t(i)].layerSet = it->second;
  }
}

// Shares are all or nothing: one item without a usable weight leaves the element with none.
void TModelReader::materialShares(TIfcGeometry& geometry) {
  for (auto& [i, set] : FItemSetOf) {
    TIfcElement& e = M.elements[std::size_t(i)];
    if (!IsIfcMemberKind(e.kind) || e.materials.size() < 2) continue;
    std::vector<double> share(e.materials.size(), 0);
    double sum = 0;
    bool known = true;
    for (const TMaterialItem& item : set.items) {
      std::optional<double> part = item.fraction;
      if (!part && item.profile >= 0) {
        // A profile that cannot be measured, or that exceeds the budget, costs this element its
        // shares but does not stop the others.
        try {
          part = geometry.profileArea(item.profile);
        } catch (const EStepError&) {
          part.reset();
        } catch (const EIfcOverBudget&) {
          part.reset();
        }
      }
      const auto at = std::find(e.materials.begin(), e.materials.end(), item.material);
      // Written as a negated comparison so that NaN is refused along with zero and negative
      // values.
      if (!part || !(*part > 0) || !std::isfinite(*part) || at == e.materials.end()) {
        known = false;
        break;
      }
      // Items of the same material add up: areas 30 and 20 of one and 10 of another give 50/60 and
      // 10/60. A material of the element that the set does not list keeps a share of zero.
      share[std::size_t(at - e.materials.begin())] += *part;
      sum += *part;
    }
    if (!known || !(sum > 0)) continue;
    for (double& s : share) s /= sum;
    e.materialShares = std::move(share);
  }
}

}  // namespace uIfcModelInternal
