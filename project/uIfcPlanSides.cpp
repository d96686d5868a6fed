// project/uIfcPlanSides.cpp — the outside of each layer set.
#include "uIfcImport.h"
#include "uIfcImportStages.h"

#include "uIfcImportInternal.h"

using namespace uIfcImportInternal;

namespace {

// How far a layer's kind tells that it lies up in a roof or floor (positive) or down (negative), 0 where it
// tells nothing: the covering of a roof (tiles, membranes, sheet metal, gravel, soil and the fleece under
// them) and the finish of a floor (screed, tiles, parquet, linoleum) lie up; a ceiling's plaster or board
// lies down, as do the blinding, gravel and sand under a ground slab; insulation lies over a roof's bearing
// slab and under a floor's, which lies over it.
int upness(const QString& materialName, bool roof) {
  const TKindRow* row = kindRowOf(materialName);
  if (!row || row->records.isEmpty()) return 0;
  const QString& r = row->records.front();
  const auto is = [&](std::initializer_list<const char*> ids) {
    for (const char* id : ids)
      if (r == QLatin1String(id)) return true;
    return false;
  };
  constexpr int kSurely = 2, kLikely = 1;
  if (is({kGypsumPlaster, kGypsumBoard, kPerliteBoard, kClayPlaster, kLimeRender, kLimeCementRender,
          kCementRender, kGypsumFibreBoard}))
    return -kSurely;
  const bool insulation =
      is({kRockWool, kGlassWool, kEps, kXps, kPurPir, kWoodFibre, kCork, kFoamGlass, kCellulose, kFlax});
  const bool bearing = is({kConcreteReinforced, kConcreteNormal, kConcretePrecast, kConcreteLight,
                           kConcreteLight1000, kConcreteBlock, kLightConcreteBlock, kAeratedConcrete,
                           kAeratedConcrete400, kBrickSolid, kBrickHollow, kClt, kGlulam});
  if (roof) {
    if (is({kClayRoofTile, kConcreteRoofTile, kBitumenMembrane, kEpdm, kFpoMembrane, kGravel, kTopsoil,
            kPeFleece, kTitaniumZinc, kCopper}))
      return kSurely;
    if (insulation) return kLikely;
    if (bearing) return -kLikely;
    return 0;
  }
  if (is({kCementScreed, kAnhydriteScreed, kCeramicTile, kHardwood, kLinoleum})) return kSurely;
  if (is({kConcreteLean, kGravel, kSand})) return -kSurely;
  if (insulation) return -kLikely;
  return 0;
}

// Whether the first layer of the set lies on top, by the kinds of its end layers of some thickness; none
// where they tell it no more of one end than of the other.
std::optional<bool> firstOnTopByKinds(const TIfcModel& model, const TIfcLayerSet& set, bool roof) {
  std::vector<const TIfcLayer*> solid;
  for (const TIfcLayer& l : set.layers)
    if (l.thickness > 0 && !l.isAirLayer && l.material >= 0 && l.material < int(model.materials.size()))
      solid.push_back(&l);
  if (solid.size() < 2) return std::nullopt;
  const int first = upness(model.materials[size_t(solid.front()->material)].name, roof);
  const int last = upness(model.materials[size_t(solid.back()->material)].name, roof);
  if (first == last) return std::nullopt;
  return first > last;
}

}  // namespace

// ---- the outside of each layer set: the side its elements tell, those against the outside, the ground
// or an unheated space before interior ones, each by its area (a count where none is known); a floor's or
// roof's set none of whose elements tells it, guessed from the kinds of its end layers
void IfcPlanLayerSides(const TIfcModel& model, TIfcImportPlan& plan) {
  for (int pass = 0; pass < 2; ++pass)
    for (TIfcConstructionPlan& c : plan.constructions) {
      if (c.layerSet < 0 || c.sideFromModel) continue;
      double first = 0, last = 0;
      for (const TIfcElementGroup& g : plan.groups) {
        if (g.construction < 0 || &plan.constructions[size_t(g.construction)] != &c) continue;
        if (pass == 0 && (g.situation == TIfcSituation::Interior ||
                          (g.situation == TIfcSituation::Unknown &&
                           g.contradicted == TIfcSituation::Unknown && g.found == TIfcSituation::Unknown)))
          continue;
        for (int i : g.elements) {
          const TIfcElement& e = model.elements[size_t(i)];
          const double weight = e.area.known() && e.area.value > 0 ? e.area.value : 1;
          if (e.layerSide == TIfcLayerSide::FirstOutside) first += weight;
          if (e.layerSide == TIfcLayerSide::LastOutside) last += weight;
        }
      }
      if (first == 0 && last == 0) continue;
      c.outsideFirst = first > last;
      c.sideFromModel = true;
    }
  for (size_t k = 0; k < plan.constructions.size(); ++k) {
    TIfcConstructionPlan& c = plan.constructions[k];
    if (c.layerSet < 0 || c.layerSet >= int(model.layerSets.size()) || c.sideFromModel) continue;
    bool roof = false, floor = false;
    for (const TIfcElementGroup& g : plan.groups)
      if (g.construction == int(k)) {
        roof = roof || g.kind == TIfcElementGroup::Kind::Roof;
        floor = floor || g.kind == TIfcElementGroup::Kind::Floor;
      }
    if (!roof && !floor) continue;
    const std::optional<bool> firstOnTop =
        firstOnTopByKinds(model, model.layerSets[size_t(c.layerSet)], roof);
    if (!firstOnTop) continue;
    // A roof's outside is its top; a floor's, its underside.
    c.outsideFirst = roof == *firstOnTop;
    c.guessedOutsideFirst = c.outsideFirst;
    plan.remarks << translated(
                        "IfcRemarkTopGuessed",
                        "Couche du dessus supposée d'après les matériaux (le modèle ne dit pas le sens "
                        "des couches) :") +
                        u' ' + c.name + QStringLiteral(" – ") + c.topLayerName(roof);
  }
}
