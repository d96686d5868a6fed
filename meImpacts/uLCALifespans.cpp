/*
 * Derives the default lifespan in years of each layer from the element's type, what the element
 * lies against, the layer's place relative to the structure and the rule generation of the
 * calculation version. GetSectionStructureInfo has to fill a section's structure positions first,
 * since the rules read them from the section. GetElementMinLifespan and TElementLayerLifespans do
 * this themselves, while GetMaterialDefaultLifespan takes them as they stand.
 * TElementLayerLifespans keeps the results of one element while it lives, and the registered rule
 * asks it through a thread-local pointer before working a layer out again.
 */
#include "uLCALifespans.h"

#include "uLCAArith.h"
#include "udmLCA.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

// The lifespan rules consult this list for bearing-structure layers of walls in generation 0,
// where a match gives 40 years instead of the default.
const std::array<QUuid, 4> FortyYearBearingMaterials = {
    QUuid(QStringLiteral("{406B9ED4-C9C0-41E2-B945-7844C7313250}")),
    QUuid(QStringLiteral("{2DEEC4B0-D3FE-4124-A08A-0DD398A65220}")),
    QUuid(QStringLiteral("{27B5089E-6003-4920-991A-0BCC005B9434}")),
    QUuid(QStringLiteral("{45766F6B-BC17-4725-B939-23AA76838736}")),
};

const QString CategoryInsulation = QStringLiteral("11");
const QString CategoryFinish = QStringLiteral("15");

// The category of a material data set in the program's reference data.
QString referenceCategoryOf(const QUuid& guid);

// Where one layer sits in its section.
struct TLayerPlace {
  bool inStructure = false;         // structural, or strictly between two structural layers
  bool inBearingStructure = false;  // bearing, or strictly between two bearing layers
  bool insideStructure = false;     // at or before the last structural layer (interior side)
};

// Positions grow from the interior outwards. With a bearing layer at 2 and a non-bearing
// structural one at 5, a plain layer at 3 is in the structure but not in the bearing structure,
// whose bounds are both 2. Without structural layers the bounds are -1, so a layer at 0 or later
// is none of the three.
TLayerPlace placeOf(const TLCAMaterial& material, const TISec& info) {
  const int pos = material.input.position;
  TLayerPlace place;
  place.inStructure =
      material.input.structure != structNone || (info.min_struct < pos && pos < info.max_Struct);
  place.inBearingStructure = material.input.structure == structBearing ||
                             (info.min_bearing_struct < pos && pos < info.max_bearing_struct);
  // Also true for the layers of the structure itself, so the rules that use it test inStructure
  // first.
  place.insideStructure = pos <= info.max_Struct;
  return place;
}

// Some layer outside the structure is a finish (category "15") and none outside is an insulation ("11").
bool outerFinishRule(const TLCASection& section, const TLCACategoryLookup& categoryOf) {
  bool hasFinish = false;
  for (const TLCAMaterial& m : section.materials) {
    // With no structural layer max_Struct is -1, so the layers from position 0 on count as
    // outside.
    if (m.input.position <= section.info.max_Struct) continue;
    const QString categ = categoryOf ? categoryOf(m.input.guid) : QString();
    // One insulation settles the answer whatever was found before, while a finish has to wait for
    // the remaining layers. Without a lookup function the category is empty and the rule is false.
    if (categ == CategoryInsulation) return false;
    if (categ == CategoryFinish) hasFinish = true;
  }
  return hasFinish;
}

// The outer-finish rule of one section, worked out at the first layer that asks: it depends on the section
// and its structure positions alone, so the layers of a section share the answer.
class TOuterFinish {
 public:
  // Keeps references, so the section and the lookup must outlive it, and the section's structure
  // positions must be filled before the first call.
  TOuterFinish(const TLCASection& section, const TLCACategoryLookup& categoryOf)
      : FSection(section), FCategoryOf(categoryOf) {}
  bool operator()() {
    if (!FKnown) {
      FValue = outerFinishRule(FSection, FCategoryOf);
      FKnown = true;
    }
    return FValue;
  }

 private:
  const TLCASection& FSection;
  const TLCACategoryLookup& FCategoryOf;
  bool FKnown = false, FValue = false;
};

int wallLifespan(int D, int G, const TLCAElement& element, const TLCAMaterial& material,
                 const TLayerPlace& place, TOuterFinish& outerFinish) {
  // A layer in the bearing structure is also in the structure, so the narrower case has to come
  // first.
  if (place.inBearingStructure) {
    if (G == 0 && IsFortyYearBearingMaterial(material.input.guid)) return 40;
    return D;
  }
  if (place.inStructure) return 40;
  if (element.input.against == LCAagGrd) {
    if (place.insideStructure) return 30;
    return G > 0 ? D : 40;
  }
  if (place.insideStructure) return 30;
  // Asked last because it may look up categories: a wall layer settled above costs no lookup.
  return outerFinish() ? 30 : 40;
}

int roofLifespan(int D, int G, const TLCAElement& element, const TLayerPlace& place) {
  // Bearing layers keep the default in every generation; other structural ones get 40 from
  // generation 1 on. With a default of 60, such a layer has 60 in generation 0 and 40 in
  // generation 1.
  if (place.inStructure) return (G > 0 && !place.inBearingStructure) ? 40 : D;
  if (place.insideStructure) return G == 2 ? 30 : 40;
  if (element.input.against == LCAagGrd) return 40;
  // Reached by outer layers of roofs that are not against the ground; a slope of exactly 10 still
  // gives 30.
  return element.input.slope <= 10 ? 30 : 40;
}

int floorLifespan(int D, int G, const TLCAElement& element, const TLayerPlace& place,
                  TOuterFinish& outerFinish) {
  if (place.inStructure) return (G > 0 && !place.inBearingStructure) ? 40 : D;
  if (place.insideStructure) return 30;
  switch (element.input.against) {
    case LCAagExt:
      if (G == 0) return 40;
      return outerFinish() ? 30 : 40;
    case LCAagZnh:
      return 30;
    case LCAagGrd:
    case LCAagInt:
      break;
  }
  // Outer layers against the ground or an interior space keep the default, whatever the
  // generation.
  return D;
}

}  // namespace

int LifespanRuleGeneration(const TLCACalcOptions& options) {
  // Tested first, so these versions get generation 2 whatever the switch below would give.
  if (IsCalcVersionInKWh(options.calcVersion)) return 2;
  switch (options.calcVersion) {
    case verMECO2011:
    case verMECO2013:
    case verMECO2016:
      return 0;
    case verMECO2018:
      return 1;
    case verMECO2020:
      // The one version whose generation also depends on ct2032version.
      return options.ct2032version == ct2032_2020 ? 2 : 1;
    case verMECO2021:
    case verMECO2023:
      break;
  }
  return 2;
}

bool IsFortyYearBearingMaterial(const QUuid& guid) {
  return std::find(FortyYearBearingMaterials.begin(), FortyYearBearingMaterials.end(), guid) !=
         FortyYearBearingMaterials.end();
}

// Takes the lowest and highest positions of the structural and of the bearing layers, whatever
// their order in the list. Structural layers at 2 and 5, with the one at 2 bearing, give 2 and 5,
// then 2 and 2. Where no such layer exists both bounds are -1; an index without a section gives
// the same, and the result is still true.
bool GetSectionStructureInfo(TISec& info, const TLCAElement& element, int sectionIndex) {
  info.index = sectionIndex;
  // Opposite extremes let the first layer found replace both bounds. INT_MAX becomes -1 below, so
  // that "none" reads alike for the lower and the upper bound.
  int minStruct = INT_MAX, maxStruct = -1, minBearing = INT_MAX, maxBearing = -1;
  if (sectionIndex >= 0 && sectionIndex < element.sections.size()) {
    const TLCASection& section = element.sections[sectionIndex];
    for (qsizetype i = section.materials.size() - 1; i >= 0; --i) {
      const TLCAMaterialInput& in = section.materials[i].input;
      if (in.structure != structNone) {
        minStruct = std::min(minStruct, in.position);
        maxStruct = std::max(maxStruct, in.position);
      }
      if (in.structure == structBearing) {
        minBearing = std::min(minBearing, in.position);
        maxBearing = std::max(maxBearing, in.position);
      }
    }
  }
  info.min_struct = minStruct == INT_MAX ? -1 : minStruct;
  info.max_Struct = maxStruct;
  info.min_bearing_struct = minBearing == INT_MAX ? -1 : minBearing;
  info.max_bearing_struct = maxBearing;
  return true;
}

namespace {

// The default lifespan of one material of a section, the section's outer-finish rule given.
int materialDefaultLifespan(int D, const TLCAElement& element, const TLCASection& section,
                            const TLCACalcOptions& options, const TLCAMaterial& material,
                            TOuterFinish& outerFinish) {
  const int G = LifespanRuleGeneration(options);
  const TLayerPlace place = placeOf(material, section.info);

  switch (element.input.typ) {
    case LCAWall:
      return wallLifespan(D, G, element, material, place, outerFinish);
    case LCARoof:
      return roofLifespan(D, G, element, place);
    case LCAFloor:
      return floorLifespan(D, G, element, place, outerFinish);
    case LCAWindow:
    case LCADoor:
      return 30;
    case LCAIntWall:
      // A structural layer outside the bearing structure gets 30 here, unlike in an interior
      // floor.
      return place.inBearingStructure ? D : 30;
    case LCAIntFloor:
      if (place.inStructure) return (G > 0 && !place.inBearingStructure) ? 40 : D;
      return 30;
    case LCABTK:
      return D;
  }
  return D;
}

}  // namespace

int GetMaterialDefaultLifespan(int defaultLifespan, const TLCAElement& element, int sectionIndex,
                               const TLCACalcOptions& options, int materialIndex,
                               const TLCACategoryLookup& categoryOf) {
  const int D = defaultLifespan;
  if (sectionIndex < 0 || sectionIndex >= element.sections.size()) return D;
  const TLCASection& section = element.sections[sectionIndex];
  if (materialIndex < 0 || materialIndex >= section.materials.size()) return D;
  // Made anew for each call, so asking layer by layer can repeat the category lookups; the
  // element-wide functions share one per section.
  TOuterFinish outerFinish(section, categoryOf);
  return materialDefaultLifespan(D, element, section, options, section.materials[materialIndex], outerFinish);
}

int GetMaterialDefaultLifespan(int defaultLifespan, const TLCAElement& element, int sectionIndex,
                               const TLCACalcOptions& options, int materialIndex) {
  return GetMaterialDefaultLifespan(defaultLifespan, element, sectionIndex, options, materialIndex,
                                    referenceCategoryOf);
}

namespace {

// Fills the TISec of every section of the element and gives each layer's default lifespan to layer(years) in
// order; returns the smallest of them (INT_MAX without layers).
template <typename F>
int forEachLayerLifespan(TLCAElement& element, int defaultLifespan, const TLCACalcOptions& options,
                         const TLCACategoryLookup& categoryOf, F layer) {
  int result = INT_MAX;
  for (qsizetype s = 0; s < element.sections.size(); ++s) {
    // Must come before the loop over the layers, because placeOf and the outer-finish rule read
    // this info.
    GetSectionStructureInfo(element.sections[s].info, element, static_cast<int>(s));
    const TLCASection& section = element.sections[s];
    TOuterFinish outerFinish(section, categoryOf);
    for (const TLCAMaterial& material : section.materials) {
      const int years =
          materialDefaultLifespan(defaultLifespan, element, section, options, material, outerFinish);
      layer(years);
      result = std::min(result, years);
    }
  }
  return result;
}

// The element whose layers' lifespans are known on this thread (the innermost alive).
thread_local const TElementLayerLifespans* knownLayerLifespans = nullptr;

}  // namespace

int GetElementMinLifespan(TLCAElement& element, int defaultLifespan, const TLCACalcOptions& options,
                          const TLCACategoryLookup& categoryOf) {
  // The years themselves are not needed here, just their minimum. An element without layers gives
  // INT_MAX, which the caller has to expect.
  return forEachLayerLifespan(element, defaultLifespan, options, categoryOf, [](int) {});
}

int GetElementMinLifespan(TLCAElement& element, int defaultLifespan, const TLCACalcOptions& options) {
  return GetElementMinLifespan(element, defaultLifespan, options, referenceCategoryOf);
}

namespace {

QString referenceCategoryOf(const QUuid& guid) {
  TdmLCA* lca = dmLCA();
  // Without the module the category is empty, which counts as neither finish nor insulation.
  return lca ? lca->GetCategoryID(guid, LCAmat) : QString();
}

}  // namespace

TElementLayerLifespans::TElementLayerLifespans(TLCAElement& element, int defaultLifespan,
                                               const TLCACalcOptions& options)
    : FElement(element),
      FDefaultLifespan(defaultLifespan),
      FOptions(options),
      FPrevious(knownLayerLifespans) {
  FFirstOfSection.reserve(element.sections.size());
  int first = 0;
  for (const TLCASection& s : element.sections) {
    // The years of all sections lie in one flat list. Sections of 3 and 2 layers start at 0 and 3,
    // so layer 1 of section 1 is at 3 + 1 = 4.
    FFirstOfSection.push_back(first);
    first += int(s.materials.size());
  }
  FYears.reserve(first);
  FMinimum = forEachLayerLifespan(element, defaultLifespan, options, referenceCategoryOf,
                                  [this](int years) { FYears.push_back(years); });
  // Set last, so the pointer does not show a table that is still being filled.
  knownLayerLifespans = this;
}

TElementLayerLifespans::~TElementLayerLifespans() {
  // Puts the enclosing object back, so nested objects must end in reverse order of creation, on
  // the thread that created them.
  knownLayerLifespans = FPrevious;
}

bool TElementLayerLifespans::known(const TLCAElement& element, int defaultLifespan,
                                   const TLCACalcOptions& options, int sectionIndex, int materialIndex,
                                   int& years) const {
  // Element and options are matched by address: an equal copy is not recognised, and both must
  // stay unchanged while this object lives, as the stored years are not worked out again.
  if (&element != &FElement || defaultLifespan != FDefaultLifespan || &options != &FOptions) return false;
  if (sectionIndex < 0 || sectionIndex >= int(FFirstOfSection.size())) return false;
  if (materialIndex < 0 || materialIndex >= element.sections[sectionIndex].materials.size()) return false;
  years = FYears[FFirstOfSection[sectionIndex] + materialIndex];
  return true;
}

void RegisterLCAMaterialLifespanRule() {
  // A rule already set stays, so calling this again changes nothing.
  if (LCALifespanRules().materialDefaultLifespan) return;
  // Starting from a copy of the current set keeps its other rules when the set is replaced below.
  TLCALifespanRules rules = LCALifespanRules();
  rules.materialDefaultLifespan = [](int D, const TLCAElement& element, int sectionIndex,
                                     const TLCACalcOptions& options, int materialIndex) {
    int years = 0;
    // A layer of another element, or a different default or options object, falls through to the
    // full computation, which needs the section's info filled.
    if (knownLayerLifespans &&
        knownLayerLifespans->known(element, D, options, sectionIndex, materialIndex, years))
      return years;
    return GetMaterialDefaultLifespan(D, element, sectionIndex, options, materialIndex);
  };
  SetLCALifespanRules(rules);
}
