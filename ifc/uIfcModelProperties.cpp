// ifc/uIfcModelProperties.cpp — the elements' property sets and their common properties.
#include "uIfcModel.h"

#include "uIfcModelInternal.h"

using namespace uIfcModelInternal;

// ---------------------------------------------------------------------------------------------------------
// Properties and quantities

namespace {

// The attributes of an IfcPhysicalComplexQuantity that may name its component beside its Name.
constexpr int kComplexDescription = 1;
constexpr int kComplexUsage = 5;

// What decoding a plain name from UTF-8 drops at its start.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether the property set's name (attribute 2) is that of a common set (Pset_*Common), read in place where
// it needs no decoding.
bool isCommonPset(const TStepArgs& pset) {
  if (const auto plain = pset.plainString(2); plain && !plain->starts_with(kByteOrderMark))
    return plain->starts_with("Pset_") && plain->ends_with("Common");
  const QString name = pset.string(2);
  return name.startsWith(QLatin1String("Pset_")) && name.endsWith(QLatin1String("Common"));
}

// The name of a property or quantity (attribute 1) as UTF-8, read in place where it needs no decoding.
std::string_view nameOf(const TStepArgs& v, std::string& decoded) {
  if (const auto plain = v.plainString(0)) return *plain;
  decoded = v.string(0).toStdString();
  return decoded;
}

// What a single-value property of a common set says, of the properties read there.
struct TCommonProperty {
  enum class TSays { Nothing, IsExternal, LoadBearing, ThermalTransmittance };
  TSays says = TSays::Nothing;
  std::optional<bool> logical;  // IsExternal, LoadBearing
  std::optional<double> u;      // ThermalTransmittance, where finite and positive
};

TCommonProperty commonProperty(const TStepArgs& property, std::string& buffer) {
  using TSays = TCommonProperty::TSays;
  TCommonProperty p;
  const std::string_view name = nameOf(property, buffer);
  if (name == "IsExternal") {
    p.says = TSays::IsExternal;
    p.logical = property.logical(2);
  } else if (name == "LoadBearing") {
    p.says = TSays::LoadBearing;
    p.logical = property.logical(2);
  } else if (name == "ThermalTransmittance") {
    p.says = TSays::ThermalTransmittance;
    if (const auto u = property.number(2); u && std::isfinite(*u) && *u > 0) p.u = u;
  }
  return p;
}

// The entities a list attribute refers to, as TStepArgs::refs gives them, into the caller's list.
void refsInto(const TStepArgs& a, int i, std::vector<int>& out) {
  out.clear();
  const TStepValue& v = a.at(i);
  if (v.kind != TStepKind::List) return;
  for (int k = 0; k < v.count; ++k)
    if (const int r = a.refOf(a.values[std::size_t(v.first + k)]); r >= 0) out.push_back(r);
}

}  // namespace

namespace uIfcModelInternal {

std::optional<TComponentWidth> TModelReader::componentWidth(int complex) const {
  const TStepArgs c = F.args(complex);
  for (int q : c.refs(2)) {
    if (F.type(q) != TStepType::IfcQuantityLength) continue;
    const TStepArgs l = F.args(q);
    if (l.string(0) != QLatin1String("Width")) continue;
    const auto x = l.number(3);
    if (!x || !std::isfinite(*x) || *x < 0 || *x * FLength > kMaxLength) return std::nullopt;
    TComponentWidth width{{c.string(0).trimmed()}, *x * FLength};
    for (const int attribute : {kComplexUsage, kComplexDescription})
      if (const QString other = c.string(attribute).trimmed(); !other.isEmpty()) width.names << other;
    return width;
  }
  return std::nullopt;
}

void TModelReader::readProperties() {
  // What a common property set (Pset_*Common) says, each set read once: IsExternal, LoadBearing, and the
  // U-value the model states (ThermalTransmittance: walls, slabs, roofs, windows, doors), which the review
  // sets beside the U-value of the element's construction.
  struct TCommon {
    std::optional<bool> isExternal;
    std::optional<bool> loadBearing;
    std::optional<double> thermalTransmittance;
  };
  std::unordered_map<int, TCommon> commonOfPset;
  // The arguments of a set and of one of its items, and the set's items, kept from one set to the next.
  TStepArgs set, item;
  std::vector<int> items;
  // Where a name needs decoding, its UTF-8.
  std::string buffer;
  // What each single-value property says, read once: a model may list the same property in many sets. The
  // properties read, by their place among the file's single values (in entity order).
  const std::vector<int>& singleValues = F.ofType(TStepType::IfcPropertySingleValue);
  std::vector<int> readAt(singleValues.size(), -1);  // place -> index in propertiesRead
  std::vector<TCommonProperty> propertiesRead;
  auto property = [&](int prop) {
    const auto found = std::lower_bound(singleValues.begin(), singleValues.end(), prop);
    if (found == singleValues.end() || *found != prop) {  // not among them: read as it stands
      F.args(prop, item);
      return commonProperty(item, buffer);
    }
    int& at = readAt[std::size_t(found - singleValues.begin())];
    if (at < 0) {
      F.args(prop, item);
      at = int(propertiesRead.size());
      propertiesRead.push_back(commonProperty(item, buffer));
    }
    return propertiesRead[std::size_t(at)];
  };
  auto commonOf = [&](int pset) -> const TCommon& {
    const auto it = commonOfPset.find(pset);
    if (it != commonOfPset.end()) return it->second;
    TCommon result;
    F.args(pset, set);
    if (isCommonPset(set)) {
      refsInto(set, 4, items);
      for (int prop : items) {
        if (F.type(prop) != TStepType::IfcPropertySingleValue) continue;
        const TCommonProperty p = property(prop);
        using TSays = TCommonProperty::TSays;
        if (p.says == TSays::IsExternal)
          result.isExternal = p.logical;
        else if (p.says == TSays::LoadBearing)
          result.loadBearing = p.logical;
        else if (p.says == TSays::ThermalTransmittance && p.u)
          result.thermalTransmittance = p.u;
      }
    }
    return commonOfPset.emplace(pset, result).first->second;
  };
  // What a quantity set says, read once however many elements and spaces share it: for each kind of
  // holder, its area of the best rank (the first of that rank) and whether that is a gross figure; and the
  // last width and height it gives.
  struct TQuantityArea {
    TIfcFigure area;
    int rank = kNoRank;
    bool gross = false;
  };
  enum TQuantityHolder { kWallHolder, kSlabHolder, kSpaceHolder, kQuantityHolders };
  struct TQuantitySet {
    TQuantityArea areas[kQuantityHolders];
    TIfcFigure width, height;
    std::vector<TComponentWidth> components;
  };
  std::unordered_map<int, TQuantitySet> quantitySets;
  auto quantitySet = [&](int q) -> const TQuantitySet& {
    if (const auto it = quantitySets.find(q); it != quantitySets.end()) return it->second;
    static const std::vector<std::string_view> areaNames[kQuantityHolders] = {
        {"NetSideArea", "GrossSideArea"},
        {"NetArea", "GrossArea", "Area"},
        {"NetFloorArea", "GrossFloorArea"}};
    TQuantitySet result;
    F.args(q, set);
    refsInto(set, 5, items);
    for (int it : items) {
      F.args(it, item);
      const std::string_view name = nameOf(item, buffer);
      if (F.type(it) == TStepType::IfcQuantityArea) {
        for (int holder = 0; holder < kQuantityHolders; ++holder) {
          const auto& names = areaNames[holder];
          const int r = int(std::find(names.begin(), names.end(), name) - names.begin());
          TQuantityArea& best = result.areas[holder];
          if (r < int(names.size()) && r < best.rank) {
            if (const auto x = item.number(3))
              best = {{*x * FArea, TIfcSource::Quantity}, r, name.starts_with("Gross")};
          }
        }
      } else if (F.type(it) == TStepType::IfcQuantityLength) {
        if (const auto x = item.number(3)) {
          if (name == "Width")
            result.width = {*x * FLength, TIfcSource::Quantity};
          else if (name == "Height")
            result.height = {*x * FLength, TIfcSource::Quantity};
        }
      } else if (F.type(it) == TStepType::IfcPhysicalComplexQuantity) {
        if (const auto width = componentWidth(it)) result.components.push_back(*width);
      }
    }
    return quantitySets.emplace(q, result).first->second;
  };
  // The area of the best rank over every quantity set of the element (the net figure over the gross one,
  // whichever set holds it), and whether it is a gross figure.
  auto quantities = [&](int q, TIfcFigure& area, int& bestRank, bool* gross, TIfcFigure& width,
                        TIfcFigure& height, TIfcElementKind kind, bool space) {
    const TQuantitySet& read = quantitySet(q);
    const TQuantityArea& best = read.areas[space                           ? kSpaceHolder
                                           : kind == TIfcElementKind::Wall ? kWallHolder
                                                                           : kSlabHolder];
    if (best.rank < bestRank) {
      area = best.area;
      bestRank = best.rank;
      if (gross) *gross = best.gross;
    }
    if (read.width.known()) width = read.width;
    if (read.height.known()) height = read.height;
  };
  TStepArgs rel;
  std::vector<int> related, elements, spaces;
  for (int r : F.ofType(TStepType::IfcRelDefinesByProperties)) {
    F.args(r, rel);
    elements.clear();
    spaces.clear();
    refsInto(rel, 4, related);
    for (int o : related) {
      if (const auto e = FElementOf.find(o); e != FElementOf.end())
        elements.push_back(e->second);
      else if (const auto s = FSpaceOf.find(o); s != FSpaceOf.end())
        spaces.push_back(s->second);
    }
    if (elements.empty() && spaces.empty()) continue;
    const int def = rel.ref(5);
    if (def < 0) continue;
    if (F.type(def) == TStepType::IfcPropertySet) {
      if (!spaces.empty()) readSpaceProperties(def, spaces);
      const TCommon& common = commonOf(def);
      for (int e : elements) {
        TIfcElement& el = M.elements[std::size_t(e)];
        if (common.isExternal) el.isExternal = common.isExternal;
        if (common.loadBearing) el.loadBearing = common.loadBearing;
        if (common.thermalTransmittance) el.thermalTransmittance = common.thermalTransmittance;
      }
    } else if (F.type(def) == TStepType::IfcElementQuantity) {
      for (int e : elements) {
        if (const TQuantitySet& read = quantitySet(def); !read.components.empty())
          FComponentWidths.try_emplace(e, read.components);
        bool gross = FQuantityGross[std::size_t(e)];
        quantities(def, FQuantityArea[std::size_t(e)], FQuantityRank[std::size_t(e)], &gross,
                   FQuantityWidth[std::size_t(e)], FQuantityHeight[std::size_t(e)],
                   M.elements[std::size_t(e)].kind, false);
        FQuantityGross[std::size_t(e)] = gross;
      }
      for (int s : spaces) {
        TIfcFigure w, h;
        int rank = kNoRank;
        quantities(def, M.spaces[std::size_t(s)].netFloorArea, rank, nullptr, w, h, TIfcElementKind::Slab,
                   true);
      }
    }
  }
  // The type's property sets where the occurrence says nothing: what the type's common sets say together
  // (each the last set that says it), read once per type.
  std::unordered_map<int, TCommon> commonOfType;
  TStepArgs typeArgs;
  std::vector<int> typeSets;
  auto typeCommon = [&](int type) -> const TCommon& {
    const auto it = commonOfType.find(type);
    if (it != commonOfType.end()) return it->second;
    TCommon result;
    F.args(type, typeArgs);
    refsInto(typeArgs, 5, typeSets);
    for (int pset : typeSets) {
      if (F.type(pset) != TStepType::IfcPropertySet) continue;
      const TCommon& common = commonOf(pset);
      if (common.isExternal) result.isExternal = common.isExternal;
      if (common.loadBearing) result.loadBearing = common.loadBearing;
      if (common.thermalTransmittance) result.thermalTransmittance = common.thermalTransmittance;
    }
    return commonOfType.emplace(type, result).first->second;
  };
  for (const auto& [e, type] : FTypeOf) {
    TIfcElement& el = M.elements[std::size_t(e)];
    const bool external = !el.isExternal, bearing = !el.loadBearing, transmittance = !el.thermalTransmittance;
    if (!external && !bearing && !transmittance) continue;
    const TCommon& common = typeCommon(type);
    if (external && common.isExternal) el.isExternal = common.isExternal;
    if (bearing && common.loadBearing) el.loadBearing = common.loadBearing;
    if (transmittance && common.thermalTransmittance) el.thermalTransmittance = common.thermalTransmittance;
  }
}

}  // namespace uIfcModelInternal
