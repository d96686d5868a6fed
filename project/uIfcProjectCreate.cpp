// project/uIfcProjectCreate.cpp — the project made from a plan: constructions, materials, groups and items.
#include "uIfcImport.h"
#include "uIfcImportStages.h"

#include "uIfcImportInternal.h"
#include "uLCAMaterials.h"

using namespace uIfcImportInternal;

namespace {

// Placeholder thermal values of a project material made for a model material the library does not match.
constexpr long double kPlaceholderLambda = 1.0;    // W/(m K)
constexpr long double kPlaceholderDensity = 1000;  // kg/m3
constexpr long double kPlaceholderHeat = 1000;     // J/(kg K)
constexpr long double kPlaceholderMu = 1;
constexpr long double kSecondsPerHour = 3600;
// The country the placeholder materials are made for (the shipped library's).
const QString kPlaceholderCountry = QStringLiteral("CH");
// Lifespan of the layers of an imported construction; 0: the program's lifespans by kind of material.
constexpr int kImportedLayerLifespan = 0;
// The zone of an element that bounds none in particular.
constexpr int kNoZone = -1;

// The situation's adjacency.
TOrmaAgainst againstOf(TIfcSituation s) {
  switch (s) {
    case TIfcSituation::Ground:
      return uag_Earth;
    case TIfcSituation::Unheated:
      return uag_others;
    default:
      return uag_ext;
  }
}

TParentEnveloppeType envTypeOf(TIfcElementGroup::Kind kind) {
  switch (kind) {
    case TIfcElementGroup::Kind::Roof:
      return evtp_roof;
    case TIfcElementGroup::Kind::Floor:
      return evtp_floor;
    default:
      return evtp_wall;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Project

// One layer of an imported construction: the library material (its layer of nearest thickness) or, for a
// material the library does not match, the plan material whose placeholder it takes.
struct TImportedLayer {
  QString id;            // the library material; empty for a placeholder
  int placeholder = -1;  // the plan material of the placeholder
  double thickness = 0;  // m
  bool bearing = false;  // marked as bearing structure
  // A metal sheet's mass (kg/m² of element) where its library layer's fixed thickness is not the model's:
  // the layer counts in the LCA by that mass and not in the U-value (a metal sheet's resistance is nil);
  // 0 where the library layer is the model's.
  double sheetMass = 0;
};

// A profiled sheet whose thickness nothing states is taken as 1 mm thick (m): trapezoidal steel decks and
// claddings are rolled of 0.75 to 1.25 mm.
constexpr double kProfiledSheetThickness = 0.001;
// A metal layer thicker than this (m) is no solid sheet of a build-up but the depth of a profiled or
// built-up element of metal sheet (a roof of "Aluminium" 400 mm thick): its mass is a profiled sheet's.
constexpr double kThickestSheet = 0.01;
// Thicknesses that differ by less than this are the same (m).
constexpr double kSameThickness = 5e-5;

// The thickness of metal a layer of a metal library material holds (m), and whether it is that of a profiled
// sheet: of a profiled sheet (its name, or its construction's, tells one, or the layer is thicker than
// kThickestSheet), the sheet thickness the names state, else kProfiledSheetThickness; of a plain sheet the
// model's layer thickness.
struct TSheet {
  double thickness = 0;
  bool profiled = false;
  bool stated = false;  // a profiled sheet's thickness read from a name
};

TSheet sheetOf(const QString& materialName, const QString& constructionName, double layerThickness) {
  TSheet sheet{layerThickness, false, false};
  if (!namesProfiledSheet(materialName) && !namesProfiledSheet(constructionName) &&
      layerThickness <= kThickestSheet)
    return sheet;
  sheet.profiled = true;
  std::optional<double> stated = statedSheetThickness(materialName);
  if (!stated) stated = statedSheetThickness(constructionName);
  sheet.stated = stated.has_value();
  sheet.thickness = stated.value_or(kProfiledSheetThickness);
  return sheet;
}

bool isMetal(const TMaterial* m) {
  const TSimpleMaterialDB* record = m ? m->ParentMaterial() : nullptr;
  return record && record->information() && record->information()->groupkind() == mdbGrpMetal;
}

// The library layer a layer of the model takes: of its library material the layer of nearest thickness; an
// air layer proposed by kind, or an air layer without library material, the library's air layer of nearest
// thickness (the air layers of the tables hold for their own thickness only). Null for a material without
// library match (its placeholder) and an air layer the library has none for.
const TMaterial* layerMaterial(const TIfcMaterialChoice* choice, bool air, double thickness,
                               const TMaterialList* registry, const TLibraryIndex& library) {
  if (choice && !choice->libraryId.isEmpty()) {
    const TMaterial* m = registry ? registry->FindMaterial(choice->libraryId) : nullptr;
    if (m && m->IsAir() && choice->origin == TIfcMatchOrigin::Kind)
      m = library.kindOf(QStringLiteral("air"), thickness);
    return library.nearestOfSameRecord(m, thickness);
  }
  if (air || (choice && choice->air)) return library.kindOf(QStringLiteral("air"), thickness);
  return nullptr;
}

std::vector<TImportedLayer> importedLayers(const TIfcModel& model, const TIfcImportPlan& plan,
                                           const TIfcConstructionPlan& construction,
                                           const TMaterialList* registry, const TLibraryIndex& library) {
  struct Layer {
    int material;  // plan material, -1 none
    double thickness;
    bool air;
    bool bearing;
  };
  std::vector<Layer> layers;
  const auto bearing = [&](size_t layer) {
    return layer < construction.bearing.size() && construction.bearing[layer];
  };
  if (construction.layerSet >= 0 && construction.layerSet < int(model.layerSets.size())) {
    for (const TIfcLayer& l : model.layerSets[size_t(construction.layerSet)].layers) {
      int planMaterial = -1;
      if (l.material >= 0 && l.material < int(model.materials.size())) {
        const QString key = normalised(model.materials[size_t(l.material)].name);
        for (size_t m = 0; m < plan.materials.size() && planMaterial < 0; ++m)
          if (plan.materials[m].key == key) planMaterial = int(m);
      }
      layers.push_back({planMaterial, l.thickness, l.isAirLayer, bearing(layers.size())});
    }
    // The program lists layers from the interior.
    if (construction.outsideFirst) std::reverse(layers.begin(), layers.end());
  } else if (!construction.proposedLayers.empty()) {
    for (const TIfcProposedLayer& l : construction.proposedLayers)
      layers.push_back({l.material, l.thickness, false, bearing(layers.size())});
    if (construction.outsideFirst) std::reverse(layers.begin(), layers.end());
  } else if (construction.material >= 0) {
    // The thickness of the first element of a group of this construction (its elements share it, see
    // TIfcPlanIndex::singleMaterialConstruction).
    double thickness = 0;
    for (const TIfcElementGroup& g : plan.groups)
      if (g.construction >= 0 && &plan.constructions[size_t(g.construction)] == &construction)
        for (int e : g.elements)
          if (thickness <= 0 && model.elements[size_t(e)].thickness.known())
            thickness = model.elements[size_t(e)].thickness.value;
    layers.push_back({construction.material, thickness, false, bearing(0)});
  }
  std::vector<TImportedLayer> out;
  for (const Layer& l : layers) {
    if (l.thickness <= 0) continue;
    TImportedLayer layer;
    layer.thickness = l.thickness;
    layer.bearing = l.bearing;
    const TIfcMaterialChoice* choice = l.material >= 0 ? &plan.materials[size_t(l.material)] : nullptr;
    const TMaterial* m = layerMaterial(choice, l.air, l.thickness, registry, library);
    if (choice && isMetal(m)) {
      // A metal layer keeps the model's thickness (a profiled sheet the sheet's own): where the library's
      // fixed layer is another, the layer is the library layer nearest the sheet, by the sheet's mass.
      const TSheet sheet = sheetOf(choice->name, construction.name, l.thickness);
      m = library.nearestOfSameRecord(m, sheet.thickness);
      if (sheet.profiled || (m->FixedThickness() > 0 &&
                             std::fabs(double(m->FixedThickness()) - sheet.thickness) >= kSameThickness))
        layer.sheetMass = sheet.thickness * double(m->Density());
    }
    if (choice && !choice->libraryId.isEmpty())
      layer.id = m ? m->id() : choice->libraryId;
    else if (m)
      layer.id = m->id();
    else if (l.material >= 0 && !l.air && !choice->air)
      layer.placeholder = l.material;
    if (!layer.id.isEmpty() || layer.placeholder >= 0) out.push_back(layer);
  }
  return out;
}

// The construction string of layers; a placeholder layer takes placeholderIds' material of its plan
// material (none where that is empty). Empty when no layer is written.
QString constructionText(const std::vector<TImportedLayer>& layers, const QStringList& placeholderIds) {
  QString s = QStringLiteral("001[1;0:");
  bool any = false;
  for (const TImportedLayer& l : layers) {
    const QString id = l.placeholder >= 0 ? placeholderIds.value(l.placeholder) : l.id;
    if (id.isEmpty()) continue;
    s += QString::number(kImportedLayerLifespan) + u'$' + FloatToStrDot(l.thickness) + u'@' + id;
    // A bearing layer carries the structure option; its lifespan follows from it. A metal sheet counts by
    // its mass, out of the U-value.
    QStringList options;
    if (l.bearing) options << QStringLiteral("O") + OtherOptionToStr(layOptSupStruct);
    if (l.sheetMass > 0)
      options << QStringLiteral("O") + OtherOptionToStr(layOptNotInUValue)
              << QStringLiteral("M") + FloatToStrDot(l.sheetMass);
    if (!options.isEmpty()) s += u'(' + options.join(u'|') + u')';
    s += u';';
    any = true;
  }
  return any ? s + u']' : QString();
}

QString constructionString(const TIfcModel& model, const TIfcImportPlan& plan,
                           const TIfcConstructionPlan& construction, const TMaterialList* registry,
                           const TLibraryIndex& library, const QStringList& placeholderIds) {
  return constructionText(importedLayers(model, plan, construction, registry, library), placeholderIds);
}

}  // namespace

QString IfcConstructionString(const TIfcModel& model, const TIfcImportPlan& plan,
                              const TIfcConstructionPlan& construction, const TMaterialList* registry,
                              const QStringList& placeholderIds) {
  return constructionString(model, plan, construction, registry, *libraryIndexOf(registry), placeholderIds);
}

namespace {

QString millimetres(double metres) {
  constexpr double kTenthsPerMetre = 10000;
  return QString::number(std::round(metres * kTenthsPerMetre) / 10);
}

}  // namespace

QStringList IfcMaterialThicknessTexts(const TIfcImportPlan& plan, const TMaterialList* registry) {
  const std::shared_ptr<const TLibraryIndex> libraryHeld = libraryIndexOf(registry);
  const TLibraryIndex& library = *libraryHeld;
  QStringList out;
  for (const TIfcMaterialChoice& c : plan.materials) {
    const double model = c.typicalThickness;
    if (!(model > 0)) {
      out << QString();
      continue;
    }
    const TMaterial* m = layerMaterial(&c, c.air, model, registry, library);
    if (isMetal(m)) {
      const TSheet sheet = sheetOf(c.name, QString(), model);
      m = library.nearestOfSameRecord(m, sheet.thickness);
      if (sheet.profiled || (m->FixedThickness() > 0 &&
                             std::fabs(double(m->FixedThickness()) - sheet.thickness) >= kSameThickness)) {
        QString why =
            sheet.profiled
                ? translated("IfcThicknessProfiled",
                             "tôle profilée : épaisseur du profil, masse d'une tôle de") +
                      u' ' + millimetres(sheet.thickness) + QStringLiteral(" mm") +
                      (sheet.stated ? QString()
                                    : QStringLiteral(" (") +
                                          translated("IfcThicknessSheetTaken",
                                                     "épaisseur non donnée, prise par défaut") +
                                          u')')
                : translated("IfcThicknessSheetMass", "tôle comptée par sa masse dans cette épaisseur");
        const double mass = sheet.thickness * double(m->Density());
        out << millimetres(model) + QStringLiteral(" (") + why + QStringLiteral(", ") +
                   QString::number(mass, 'f', 1) + QStringLiteral(" kg/m²)");
        continue;
      }
    }
    const double used = m && m->FixedThickness() > 0 ? double(m->FixedThickness()) : model;
    if (std::fabs(used - model) < kSameThickness) {
      out << millimetres(model);
      continue;
    }
    const QString why =
        m->IsAir()
            ? translated("IfcThicknessAir", "lame d'air des tables, pour son épaisseur")
            : translated("IfcThicknessProduct", "produit de la bibliothèque fait dans cette épaisseur");
    out << millimetres(model) + QStringLiteral(" → ") + millimetres(used) + QStringLiteral(" (") + why + u')';
  }
  return out;
}

namespace {

// The material of a placeholder layer in a U-value computed before the project is made: the placeholder's
// thermal values, without library record.
std::unique_ptr<TMaterial> placeholderForCalculation() {
  TMaterialValues v;
  v.forceId = QStringLiteral("placeholder");
  v.conductivity = kPlaceholderLambda;
  v.density = kPlaceholderDensity;
  v.thermCapa = kPlaceholderHeat / kSecondsPerHour;
  v.muMin = v.muMax = kPlaceholderMu;
  return std::make_unique<TMaterial>(nullptr, nullptr, nullptr, v, nullptr);
}

// The frame share of a door without glazing: the program counts a panel without glass as all frame.
constexpr long double kOpaquePanelFrameRatio = 1;

// The window or door the project makes of a group. A door without glazing is an opaque panel: all frame,
// without glass edge, so that its U-value is its frame type's and no glazing is booked.
void setWindowOfGroup(TOrmaWindow& w, const TIfcElementGroup& g, int zone) {
  w.FName = g.name;
  w.FNbObjects = g.count();
  w.FArea = g.area;
  w.FWinFrameCheck = false;
  w.FWinFrame = IfcFrameType(g.frame);
  w.FShd_WinWidth = g.width;
  w.FShd_WinHeight = g.height;
  w.FParentZone = zone;
  if (g.opaque) {
    w.FRatioFrameCheck = true;
    w.FRatioFrame = kOpaquePanelFrameRatio;
    w.FInterLengthCheck = true;
    w.FInterLength = 0;
  }
}

// The sections of imported layers as the project reads them, each placeholder layer of placeholder's
// values in its place; false when no layer is left or the library layers do not read.
bool sectionsOf(const std::vector<TImportedLayer>& layers, const TMaterialList& registry,
                const TMaterial& placeholder, TMatSections& sections) {
  if (layers.empty()) return false;
  const QString text = constructionText(layers, {});
  if (text.isEmpty())
    sections.emplace_back();
  else if (!StrToMatSections(&registry, text, sections) || sections.size() != 1)
    return false;
  std::vector<TMatLayer>& made = sections[0].layers;
  size_t at = 0;
  for (const TImportedLayer& l : layers) {
    if (l.placeholder >= 0) {
      TMatLayer layer;
      layer.material = &placeholder;
      layer.Thickness = layer.FileThickness = l.thickness;
      layer.Lifespan = kImportedLayerLifespan;
      made.insert(made.begin() + std::ptrdiff_t(std::min(at, made.size())), layer);
    }
    ++at;
  }
  return true;
}

TOrmaGroup* situationGroup(TOrmaProject& project, TIfcSituation s,
                           std::vector<std::pair<TIfcSituation, TOrmaGroup*>>& made) {
  for (const auto& [situation, group] : made)
    if (situation == s) return group;
  TOrmaGroup* g = project.AddGroup(false);
  g->setName(IfcSituationText(s));
  TOrmaCalcOptions o = g->ownCalcoptions();
  o.OwnerEnvAgainst = againstOf(s);
  g->setCalcoptions(o);
  made.emplace_back(s, g);
  return g;
}

// The construction element the project makes of a group, of the construction record (empty: none yet).
TOrmaItem* addItemOfGroup(TOrmaProject& project, const TIfcElementGroup& g, const QString& record,
                          std::vector<std::pair<TIfcSituation, TOrmaGroup*>>& situations) {
  TOrmaItem* item = project.AddItem(false);
  if (!record.isEmpty()) item->RedirectConstruction(record);
  item->setParentZone(kNoZone);
  item->setName(g.name);
  item->setOwnerEnvType(envTypeOf(g.kind));
  item->setArea(g.area);
  item->setIsInternal(g.situation == TIfcSituation::Interior);
  if (g.situation != TIfcSituation::Interior && g.situation != TIfcSituation::Unknown)
    item->setSelectedGroup(situationGroup(project, g.situation, situations));
  if (g.kind == TIfcElementGroup::Kind::Roof) item->setRoofType(roofFlat);
  return item;
}

}  // namespace

namespace uIfcImportInternal {

std::optional<double> groupUValue(const TIfcModel& model, const TIfcImportPlan& plan,
                                  const TIfcElementGroup& group, const TMaterialList* registry,
                                  const TLibraryIndex& library, TUValueProject& uProject) {
  // The element the project makes of the group, in a project of its own, computes its U-value itself.
  long double u = 0;
  if (group.isOpening()) {
    TOrmaWindow* w = uProject.project().AddWindow(false);
    setWindowOfGroup(*w, group, IfcFirstHeatedCategory);
    u = w->uValueCalc();
  } else {
    if (!registry || !group.libraryConstruction.isEmpty() || group.construction < 0 ||
        group.construction >= int(plan.constructions.size()))
      return std::nullopt;
    const std::vector<TImportedLayer> layers =
        importedLayers(model, plan, plan.constructions[size_t(group.construction)], registry, library);
    const std::unique_ptr<TMaterial> placeholder = placeholderForCalculation();
    TMatSections sections;
    if (!sectionsOf(layers, *registry, *placeholder, sections)) return std::nullopt;
    // A group of unknown situation is computed against the exterior until the user chooses.
    TIfcElementGroup placed = group;
    if (placed.situation == TIfcSituation::Unknown) placed.situation = TIfcSituation::Exterior;
    const TOrmaItem* item = addItemOfGroup(uProject.project(), placed, QString(), uProject.situations());
    // The element only reads the registry (its materials are those of the sections).
    const TOrmaItemUValue r = item->UValueOf(sections, const_cast<TMaterialList*>(registry));
    if (!r.valid) return std::nullopt;
    u = r.U;
  }
  if (!(u > 0) || !std::isfinite(double(u))) return std::nullopt;
  return double(u);
}

}  // namespace uIfcImportInternal

std::optional<double> IfcGroupUValue(const TIfcModel& model, const TIfcImportPlan& plan,
                                     const TIfcElementGroup& group, const TMaterialList* registry) {
  // Only a construction's layers look up the library.
  const bool layered = !group.isOpening() && group.libraryConstruction.isEmpty() && group.construction >= 0;
  TUValueProject uProject;
  return groupUValue(model, plan, group, registry, *libraryIndexOf(layered ? registry : nullptr), uProject);
}

std::optional<TLCAImpacts> IfcGroupLCA(const TIfcModel& model, const TIfcImportPlan& plan,
                                       const TIfcElementGroup& group, const TMaterialList* registry) {
  if (!registry || group.isOpening() || !group.libraryConstruction.isEmpty() || group.construction < 0 ||
      group.construction >= int(plan.constructions.size()) || !(group.area > 0))
    return std::nullopt;
  // The element the project makes of the group, in a project of its own, computes its LCA itself, as the
  // project's element does (TOrmaItem::CalcLCA): a placeholder's layer is linked to no data set and left out.
  const std::vector<TImportedLayer> layers = importedLayers(
      model, plan, plan.constructions[size_t(group.construction)], registry, *libraryIndexOf(registry));
  const std::unique_ptr<TMaterial> placeholder = placeholderForCalculation();
  TMatSections sections;
  if (!sectionsOf(layers, *registry, *placeholder, sections)) return std::nullopt;
  TUValueProject held;
  TOrmaProject& project = held.project();
  TIfcElementGroup placed = group;
  if (placed.situation == TIfcSituation::Unknown) placed.situation = TIfcSituation::Exterior;
  TOrmaItem* item = addItemOfGroup(project, placed, QString(), held.situations());
  try {
    TLCAElement el;
    if (!item->FillLCA(el, sections)) return std::nullopt;
    return CalcElementLCA(el, project.bls(), project.LCAWorkType(), project.LCAGetCalcOptions(),
                          project.LCACalcNorm())
        .impTotal;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::vector<std::optional<double>> IfcGroupUValues(const TIfcModel& model, const TIfcImportPlan& plan,
                                                   const TMaterialList* registry) {
  return IfcGroupUValues(model, plan, registry, 0, plan.groups.size());
}

std::vector<std::optional<double>> IfcGroupUValues(const TIfcModel& model, const TIfcImportPlan& plan,
                                                   const TMaterialList* registry, size_t first,
                                                   size_t count) {
  const size_t end = first + std::min(count, plan.groups.size() - std::min(first, plan.groups.size()));
  std::vector<std::optional<double>> out;
  if (end <= first) return out;
  const std::shared_ptr<const TLibraryIndex> libraryHeld = libraryIndexOf(registry);
  const TLibraryIndex& library = *libraryHeld;
  TUValueProject uProject;
  out.reserve(end - first);
  for (size_t g = first; g < end; ++g)
    out.push_back(groupUValue(model, plan, plan.groups[g], registry, library, uProject));
  return out;
}

QStringList IfcGroupPlaceholderMaterials(const TIfcModel& model, const TIfcImportPlan& plan,
                                         const TIfcElementGroup& group) {
  QStringList out;
  if (group.isOpening() || !group.libraryConstruction.isEmpty() || group.construction < 0 ||
      group.construction >= int(plan.constructions.size()))
    return out;
  const auto add = [&](int material) {
    if (material < 0 || material >= int(plan.materials.size())) return;
    const TIfcMaterialChoice& c = plan.materials[size_t(material)];
    if (c.libraryId.isEmpty() && !c.air && !out.contains(c.name)) out << c.name;
  };
  const TIfcConstructionPlan& construction = plan.constructions[size_t(group.construction)];
  if (construction.layerSet < 0) {
    add(construction.material);
    return out;
  }
  if (construction.layerSet >= int(model.layerSets.size())) return out;
  for (const TIfcLayer& l : model.layerSets[size_t(construction.layerSet)].layers) {
    if (!(l.thickness > 0) || l.isAirLayer || l.material < 0 || l.material >= int(model.materials.size()))
      continue;
    const QString key = normalised(model.materials[size_t(l.material)].name);
    for (size_t m = 0; m < plan.materials.size(); ++m)
      if (plan.materials[m].key == key) {
        add(int(m));
        break;
      }
  }
  return out;
}

bool IfcStatedUDiffers(const TIfcElementGroup& group, double computedU) {
  if (!(group.statedUMax > 0) || !(computedU > 0)) return false;
  const double limit = IfcStatedUTolerance * computedU;
  return std::fabs(group.statedUMin - computedU) > limit || std::fabs(group.statedUMax - computedU) > limit;
}

namespace {

// A project material of the model material's name with placeholder thermal values and no LCA data set,
// held for the project only.
std::unique_ptr<TBasicMaterialDB> placeholderMaterial(const QString& name, QString& layerId) {
  auto mat = std::make_unique<TSimpleMaterialDB>();
  mat->id = NewGUIDString();
  mat->SetProjectOnly(true);
  for (const char* lang : {"de", "fr", "it", "en"}) mat->addName(QString::fromLatin1(lang), QString(), name);
  mat->information()->addcountry(kPlaceholderCountry, 0, 0);
  TOMatdb_layer* layer = mat->AddLayer();
  layer->id = NewGUIDString();
  layer->addGeometry(QString(), 0, QString(), QString(), QString());
  layer->addThermal(QString(), kPlaceholderLambda, 0, kPlaceholderMu, kPlaceholderMu,
                    kPlaceholderHeat / kSecondsPerHour, 0, 0, 0, 0, 0);
  layer->addPhysical(QString(), 0, 0, 0, 0, kPlaceholderDensity, 0, QString(), QString(), QString(),
                     QString());
  layerId = layer->id + u'.' + kPlaceholderCountry;
  return mat;
}

// Remarks on the U-values the model states that differ from the computed ones.
void remarkStatedUs(const TIfcModel& model, const TIfcImportPlan& plan, const TMaterialList* registry,
                    const TLibraryIndex& library, QStringList& remarks) {
  TUValueProject uProject;
  for (const TIfcElementGroup& g : plan.groups) {
    if (!(g.statedUMax > 0)) continue;
    const std::optional<double> u = groupUValue(model, plan, g, registry, library, uProject);
    if (u && IfcStatedUDiffers(g, *u))
      remarks << translated("IfcRemarkStatedU", "Valeur U du modèle %1 W/(m²·K), calculée %2 W/(m²·K) :")
                         .arg(IfcStatedUText(g), FloatToStrDot(std::round(*u * 1000) / 1000)) +
                     u' ' + g.name;
  }
}

}  // namespace

std::vector<TIfcPlaceholderLayer> IfcPlaceholderLayers(const TIfcModel& model, const TIfcImportPlan& plan,
                                                       const TIfcConstructionPlan& construction,
                                                       const TMaterialList* registry) {
  std::vector<TIfcPlaceholderLayer> out;
  for (const TImportedLayer& l :
       importedLayers(model, plan, construction, registry, *libraryIndexOf(registry)))
    if (l.placeholder >= 0) out.push_back({l.placeholder, l.thickness});
  return out;
}

std::unique_ptr<TOrmaProject> CreateIfcProject(const TIfcModel& model, const TIfcImportPlan& plan,
                                               const TMaterialList* registry, QStringList& remarks) {
  remarks = plan.remarks;
  auto project = std::make_unique<TOrmaProject>();
  project->CommentTitle0 = plan.title;
  project->CommentContain0 = translated("IfcImportedFrom", "Projet importé du modèle IFC") + u' ' +
                             QFileInfo(model.fileName).fileName();

  // Placeholder materials of the unmatched materials (only those some construction uses are kept).
  QStringList placeholderIds;
  std::vector<std::unique_ptr<TBasicMaterialDB>> placeholders(plan.materials.size());
  for (size_t m = 0; m < plan.materials.size(); ++m) {
    QString id;
    if (plan.materials[m].libraryId.isEmpty() && !plan.materials[m].air)
      placeholders[m] = placeholderMaterial(plan.materials[m].name, id);
    placeholderIds << id;
  }
  std::vector<bool> placeholderUsed(plan.materials.size(), false);

  // Construction records, one per construction that has layers.
  QStringList recordIds;
  const std::shared_ptr<const TLibraryIndex> libraryHeld = libraryIndexOf(registry);
  const TLibraryIndex& library = *libraryHeld;
  for (const TIfcConstructionPlan& c : plan.constructions) {
    // A build-up proposed and not taken, or one of groups left out, is no construction of the project.
    const bool used = std::any_of(plan.groups.begin(), plan.groups.end(), [&](const TIfcElementGroup& g) {
      return g.construction >= 0 && g.situation != TIfcSituation::Unknown &&
             &plan.constructions[size_t(g.construction)] == &c;
    });
    const QString text =
        used ? constructionString(model, plan, c, registry, library, placeholderIds) : QString();
    if (text.isEmpty()) {
      recordIds << QString();
      continue;
    }
    const QString id = NewGUIDString();
    std::unique_ptr<TBasicMaterialDB> record;
    try {
      record = TBasicMaterialDB::createFromString(PravixConstructionRecordText(id, c.name, text), false);
    } catch (const std::exception&) {
      record.reset();
    }
    if (!record) {
      recordIds << QString();
      continue;
    }
    for (int m = 0; m < placeholderIds.size(); ++m)
      if (!placeholderIds[m].isEmpty() && text.contains(placeholderIds[m])) {
        placeholderUsed[size_t(m)] = true;
        // A construction naming a placeholder is no library record either.
        record->SetProjectOnly(true);
      }
    recordIds << id;
    project->AddImportedRecord(std::move(record));
  }
  for (size_t m = 0; m < placeholders.size(); ++m) {
    if (!placeholders[m] || !placeholderUsed[m]) continue;
    project->AddImportedRecord(std::move(placeholders[m]));
    remarks << translated(
                   "IfcRemarkUnmatched",
                   "Matériau sans équivalent dans la bibliothèque, compté avec des valeurs provisoires "
                   "(λ 1 W/(m·K)) et hors de l'écobilan :") +
                   u' ' + plan.materials[m].name;
  }

  remarkStatedUs(model, plan, registry, library, remarks);

  std::vector<std::pair<TIfcSituation, TOrmaGroup*>> situations;
  const int heatedZone =
      std::clamp(plan.energyReferenceCategory, IfcFirstHeatedCategory, IfcLastHeatedCategory);
  for (const TIfcElementGroup& g : plan.groups) {
    // A group whose situation is still asked is no part of the building yet.
    if (g.situation == TIfcSituation::Unknown && !g.needsConstruction()) {
      remarks << translated("IfcRemarkNoSituation", "Élément laissé de côté, situation à préciser :") + u' ' +
                     g.name;
      continue;
    }
    if (g.isOpening()) {
      setWindowOfGroup(*project->AddWindow(false), g, heatedZone);
      continue;
    }
    QString record = g.libraryConstruction;
    if (record.isEmpty() && g.construction >= 0 && g.construction < recordIds.size())
      record = recordIds[g.construction];
    if (record.isEmpty()) {
      remarks << translated("IfcRemarkNoConstruction", "Élément laissé de côté, sans construction :") + u' ' +
                     g.name;
      continue;
    }
    addItemOfGroup(*project, g, record, situations);
  }
  addMemberItems(*project, plan, registry, library, remarks);

  if (plan.energyReferenceArea > 0) project->setCatFloorArea(heatedZone, plan.energyReferenceArea);

  if (!remarks.isEmpty()) {
    project->CommentTitle1 = translated("IfcRemarksTitle", "Remarques de l'import IFC");
    project->CommentContain1 = remarks.join(u'\n');
  }
  return project;
}
