// project/uIfcPlanMembers.cpp — the members of the structure (beams, columns, members, footings, piles,
// plates): their groups by kind, type and material, and the interior elements the project makes of them,
// whose LCA is their volume of their material.
#include "uIfcImport.h"
#include "uIfcImportStages.h"

#include "uIfcImportInternal.h"

#include <map>
#include <tuple>

using namespace uIfcImportInternal;

QString IfcMemberKindText(TIfcElementKind kind) {
  switch (kind) {
    case TIfcElementKind::Beam:
      return translated("IfcKindBeam", "Poutre");
    case TIfcElementKind::Column:
      return translated("IfcKindColumn", "Colonne");
    case TIfcElementKind::Member:
      return translated("IfcKindMember", "Membrure");
    case TIfcElementKind::Footing:
      return translated("IfcKindFooting", "Fondation");
    case TIfcElementKind::Pile:
      return translated("IfcKindPile", "Pieu");
    case TIfcElementKind::Plate:
      return translated("IfcKindPlate", "Plaque");
    case TIfcElementKind::Stair:
      return translated("IfcKindStair", "Escalier");
    case TIfcElementKind::Ramp:
      return translated("IfcKindRamp", "Rampe");
    case TIfcElementKind::Railing:
      return translated("IfcKindRailing", "Garde-corps");
    case TIfcElementKind::Chimney:
      return translated("IfcKindChimney", "Cheminée");
    case TIfcElementKind::ShadingDevice:
      return translated("IfcKindShadingDevice", "Protection solaire");
    case TIfcElementKind::Proxy:
      return translated("IfcKindProxy", "Élément générique");
    default:
      break;
  }
  return QString();
}

namespace {

// The model material a member is of: its first material, else the first layer of its layer set that has
// one; -1 when the model names none.
int memberMaterial(const TIfcModel& model, const TIfcElement& e) {
  if (!e.materials.empty()) return e.materials.front();
  if (e.layerSet >= 0 && e.layerSet < int(model.layerSets.size()))
    for (const TIfcLayer& l : model.layerSets[size_t(e.layerSet)].layers)
      if (l.material >= 0) return l.material;
  return -1;
}

// Members of these kinds bear: the project marks their layer as the bearing structure.
bool bears(TIfcElementKind kind) {
  switch (kind) {
    case TIfcElementKind::Beam:
    case TIfcElementKind::Column:
    case TIfcElementKind::Member:
    case TIfcElementKind::Footing:
    case TIfcElementKind::Pile:
      return true;
    default:
      return false;
  }
}

// The model materials a member is made of and each one's share of its volume: its materials by the shares the
// model gives (a profile set's profiles, a constituent set's fractions); without shares, its first material
// whole (unshared: it names others).
std::vector<std::pair<int, double>> memberParts(const TIfcModel& model, const TIfcElement& e,
                                                bool& unshared) {
  unshared = false;
  if (e.materials.size() > 1 && e.materialShares.size() == e.materials.size()) {
    std::vector<std::pair<int, double>> parts;
    for (size_t k = 0; k < e.materials.size(); ++k) parts.emplace_back(e.materials[k], e.materialShares[k]);
    return parts;
  }
  unshared = e.materials.size() > 1;
  return {{memberMaterial(model, e), 1.0}};
}

}  // namespace

void IfcPlanMembers(TIfcPlanIndex& index) {
  const TIfcModel& model = index.model;
  TIfcImportPlan& plan = index.plan;
  // The group of each kind, type and material, found by a search: a model of many groups is read in the
  // time of its members.
  using TKey = std::tuple<TIfcElementKind, QString, int>;
  std::map<TKey, size_t> groupOf;
  // The members' names each plan material has met, so that each is listed once at the cost of a lookup.
  QHash<int, QSet<QString>> namesMet;
  for (size_t i = 0; i < model.elements.size(); ++i) {
    const TIfcElement& e = model.elements[i];
    if (!IsIfcMemberKind(e.kind)) continue;
    bool unshared = false;
    for (const auto& [material, share] : memberParts(model, e, unshared)) {
      const int planMaterial = index.materialIndex(material);
      const auto [at, added] =
          groupOf.try_emplace(TKey{e.kind, e.typeName.trimmed(), planMaterial}, plan.memberGroups.size());
      if (added) {
        TIfcMemberGroup g;
        g.kind = e.kind;
        g.typeName = std::get<1>(at->first);
        plan.memberGroups.push_back(g);
      }
      TIfcMemberGroup& g = plan.memberGroups[at->second];
      g.elements.push_back(int(i));
      g.material = planMaterial;
      if (planMaterial >= 0) {
        QSet<QString>& met = namesMet[planMaterial];
        if (!met.contains(e.name)) {
          met.insert(e.name);
          plan.materials[size_t(planMaterial)].memberNames << e.name;
        }
      }
      g.unshared += unshared ? 1 : 0;
      if (e.volume.known()) {
        const TIfcFigureOrigin origin = IfcFigureOriginOf(e.volume.source);
        g.volumeOrigin = g.volume > 0 ? weaker(g.volumeOrigin, origin) : origin;
        g.volume += e.volume.value * share;
      }
    }
  }
  for (TIfcMemberGroup& g : plan.memberGroups) {
    const QString material = g.material >= 0 ? plan.materials[size_t(g.material)].name
                                             : translated("IfcMemberNoMaterial", "sans matériau");
    g.name = IfcMemberKindText(g.kind) + (g.typeName.isEmpty() ? QString() : u' ' + g.typeName) +
             QStringLiteral(" – ") + material;
    if (g.unshared > 0)
      plan.remarks << translated("IfcRemarkMemberUnshared",
                                 "%1 : %2 élément(s) de plusieurs matériaux dont le modèle ne donne pas les "
                                 "parts, comptés entièrement dans le premier.")
                          .arg(g.name)
                          .arg(g.unshared);
    if (g.material < 0) continue;
    index.usedBy(g.material, g.name, 0, false);
    plan.materials[size_t(g.material)].layered = true;
  }
}

QString IfcMemberGroupLeftOut(const TIfcImportPlan& plan, const TIfcMemberGroup& group,
                              const TMaterialList* registry) {
  if (group.material < 0 || group.material >= int(plan.materials.size()))
    return translated("IfcMemberLeftNoMaterial", "le modèle ne lui donne aucun matériau");
  const TIfcMaterialChoice& c = plan.materials[size_t(group.material)];
  const TMaterial* m = c.libraryId.isEmpty() || !registry ? nullptr : registry->FindMaterial(c.libraryId);
  if (!m) return translated("IfcOutUnmatched", "sans équivalent dans la bibliothèque");
  if (m->IsAir()) return translated("IfcMemberLeftAir", "matériau de la bibliothèque : une lame d'air");
  return QString();
}

namespace uIfcImportInternal {

void addMemberItems(TOrmaProject& project, const TIfcImportPlan& plan, const TMaterialList* registry,
                    const TLibraryIndex& library, QStringList& remarks) {
  // The zone of an element that bounds none in particular.
  constexpr int kNoZone = -1;
  for (const TIfcMemberGroup& g : plan.memberGroups) {
    const QString leftOut = IfcMemberGroupLeftOut(plan, g, registry);
    if (!leftOut.isEmpty() || !(g.volume > 0)) {
      remarks << translated("IfcRemarkMemberLeftOut", "Éléments de structure laissés hors de l'écobilan :") +
                     u' ' + g.name + QStringLiteral(" (") +
                     (leftOut.isEmpty() ? translated("IfcMemberLeftNoVolume", "volume inconnu") : leftOut) +
                     u')';
      continue;
    }
    // The library material's layer of the member's thickness; a product made in set thicknesses, its own.
    const TMaterial* m = library.nearestOfSameRecord(
        registry->FindMaterial(plan.materials[size_t(g.material)].libraryId), IfcMemberLayerThickness);
    const double thickness = m->FixedThickness() > 0 ? double(m->FixedThickness()) : IfcMemberLayerThickness;
    QString text = QStringLiteral("001[1;0:0$") + FloatToStrDot(thickness) + u'@' + m->id();
    if (bears(g.kind)) text += QStringLiteral("(O") + OtherOptionToStr(layOptSupStruct) + u')';
    text += QStringLiteral(";]");
    const QString id = NewGUIDString();
    std::unique_ptr<TBasicMaterialDB> record;
    try {
      record = TBasicMaterialDB::createFromString(PravixConstructionRecordText(id, g.name, text), false);
    } catch (const std::exception&) {
      record.reset();
    }
    if (!record) {
      remarks << translated("IfcRemarkMemberLeftOut", "Éléments de structure laissés hors de l'écobilan :") +
                     u' ' + g.name;
      continue;
    }
    project.AddImportedRecord(std::move(record));
    TOrmaItem* item = project.AddItem(false);
    item->RedirectConstruction(id);
    item->setParentZone(kNoZone);
    item->setName(g.name);
    item->setOwnerEnvType(evtp_wall);
    item->setArea(g.volume / thickness);
    item->setIsInternal(true);
  }
}

}  // namespace uIfcImportInternal
