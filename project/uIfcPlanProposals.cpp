// project/uIfcPlanProposals.cpp — the library material proposed for each material of the plan, and the user's
// choices remembered.
#include "uIfcImport.h"
#include "uIfcImportStages.h"

#include "uIfcImportInternal.h"

using namespace uIfcImportInternal;

namespace {

const QString kChoicesGroup = QStringLiteral("materials");

// The remembered choices: normalised model name -> library material identifier.
QHash<QString, QString> readChoices(const QString& file) {
  QHash<QString, QString> out;
  if (file.isEmpty() || !QFileInfo(file).isFile()) return out;
  QSettings s(file, QSettings::IniFormat);
  s.beginGroup(kChoicesGroup);
  for (const QString& key : s.childKeys()) {
    // Keys hold the name itself as a value too: QSettings keys cannot hold every character.
    const QStringList pair = s.value(key).toStringList();
    if (pair.size() == 2) out.insert(normalised(pair[0]), pair[1]);
  }
  return out;
}

}  // namespace

// ---- proposals

namespace {

// The most characters of the members' names a proposal's reason quotes.
constexpr qsizetype kWhyNamesChars = 120;

}  // namespace

namespace uIfcImportInternal {

void proposeMaterials(TIfcImportPlan& plan, const TMaterialList* registry, const QString& choicesFile,
                      const TLibraryIndex& library) {
  const QHash<QString, QString> remembered = readChoices(choicesFile);
  for (TIfcMaterialChoice& c : plan.materials) {
    const QString& key = c.key;
    if (registry) {
      const QString id = remembered.value(key);
      const TMaterial* rememberedMaterial = id.isEmpty() ? nullptr : registry->FindMaterial(id);
      if (rememberedMaterial && !leftByEarlierFiles(*registry, *rememberedMaterial)) {
        c.libraryId = id;
        c.origin = TIfcMatchOrigin::Remembered;
        c.why = translated("IfcWhyRemembered", "votre choix à un import précédent");
        continue;
      }
      if (const TMaterial* m = library.named(key, c.typicalThickness)) {
        c.libraryId = m->id();
        c.origin = TIfcMatchOrigin::Name;
        c.why = translated("IfcWhyLibraryName", "nom d'un matériau de la bibliothèque");
        continue;
      }
      if (const TMaterial* m = library.kindOf(c.name, c.typicalThickness)) {
        c.libraryId = m->id();
        c.origin = TIfcMatchOrigin::Kind;
        c.why = kindWhy(library.matchOf(c.name));
        continue;
      }
      // A name that tells no material (a drafting fill, "Default"): the one its members' names tell, asked.
      const QString told = kindRowOf(c.name) ? QString() : IfcMaterialOfElementNames(c.memberNames);
      if (const TMaterial* m = told.isEmpty() ? nullptr : library.kindOf(told, c.typicalThickness)) {
        c.libraryId = m->id();
        c.origin = TIfcMatchOrigin::Kind;
        c.why = translated("IfcWhyMembersNames", "les éléments qui en sont faits disent") +
                QStringLiteral(" « ") + c.memberNames.join(QStringLiteral(", ")).left(kWhyNamesChars) +
                QStringLiteral(" »");
      }
    }
  }
}

QString kindWhy(const TKindMatch& match) {
  QString why =
      translated("IfcWhyKind", "le nom dit") + QStringLiteral(" « ") + match.told + QStringLiteral(" »");
  if (match.qualifier)
    why += QStringLiteral(", ") + translated("IfcWhyQualifier", "précisé par") + QStringLiteral(" « ") +
           match.qualifierWords + QStringLiteral(" »");
  if (match.density > 0)
    why += QStringLiteral(", ") + translated("IfcWhyDensity", "masse volumique") + u' ' +
           QString::number(match.density) + QStringLiteral(" kg/m³");
  return why;
}

}  // namespace uIfcImportInternal

void IfcProposeMaterials(TIfcImportPlan& plan, const TMaterialList* registry, const QString& choicesFile) {
  proposeMaterials(plan, registry, choicesFile, *libraryIndexOf(registry));
}

namespace {

// Whether the group's construction has a layer of the plan material.
bool groupUses(const TIfcModel& model, const TIfcImportPlan& plan, const TIfcElementGroup& g, int material) {
  if (g.isOpening() || g.construction < 0 || g.construction >= int(plan.constructions.size())) return false;
  const TIfcConstructionPlan& c = plan.constructions[size_t(g.construction)];
  if (c.layerSet < 0) return c.material == material;
  if (c.layerSet >= int(model.layerSets.size())) return false;
  const QString& key = plan.materials[size_t(material)].key;
  for (const TIfcLayer& l : model.layerSets[size_t(c.layerSet)].layers)
    if (l.material >= 0 && l.material < int(model.materials.size()) &&
        normalised(model.materials[size_t(l.material)].name) == key)
      return true;
  return false;
}

// How far the U-values the plan computes lie from those the model states, relative, summed over the
// groups that state one and use the material.
double statedUGap(const TIfcModel& model, const TIfcImportPlan& plan, const std::vector<int>& groups,
                  const TMaterialList* registry, const TLibraryIndex& library, TUValueProject& uProject) {
  double gap = 0;
  for (int g : groups) {
    const TIfcElementGroup& group = plan.groups[size_t(g)];
    const double stated = (group.statedUMin + group.statedUMax) / 2;
    const std::optional<double> u = groupUValue(model, plan, group, registry, library, uProject);
    gap += u ? std::fabs(*u - stated) / stated : std::numeric_limits<double>::max() / 4;
  }
  return gap;
}

}  // namespace

namespace uIfcImportInternal {

// A material proposed by kind whose kind the library holds in several records (two densities of
// lightweight or aerated concrete): where the model states the U-value of constructions of it, the record
// that brings their computed U-values nearest the stated ones is proposed instead.
void preferRecordsFittingStatedU(const TIfcModel& model, TIfcImportPlan& plan, const TMaterialList* registry,
                                 const TLibraryIndex& library) {
  if (!registry) return;
  TUValueProject uProject;
  for (size_t m = 0; m < plan.materials.size(); ++m) {
    TIfcMaterialChoice& c = plan.materials[m];
    if (c.origin != TIfcMatchOrigin::Kind || c.air) continue;
    const QStringList records = library.recordsOfKind(c.name);
    if (records.size() < 2) continue;
    std::vector<int> stating;
    for (size_t g = 0; g < plan.groups.size(); ++g)
      if (plan.groups[g].statedUMax > 0 && groupUses(model, plan, plan.groups[g], int(m)))
        stating.push_back(int(g));
    if (stating.empty()) continue;
    QString best = c.libraryId;
    double bestGap = statedUGap(model, plan, stating, registry, library, uProject);
    for (const QString& rec : records) {
      const TMaterial* candidate = nearest(library.ofRecord(rec), c.typicalThickness);
      if (!candidate || candidate->id() == best) continue;
      plan.materials[m].libraryId = candidate->id();
      const double gap = statedUGap(model, plan, stating, registry, library, uProject);
      if (gap < bestGap) {
        bestGap = gap;
        best = candidate->id();
      }
    }
    plan.materials[m].libraryId = best;
  }
}

}  // namespace uIfcImportInternal

namespace {

// The library record of a library material (bare identifier); empty for none.
QString recordOf(const TMaterialList& registry, const QString& libraryId) {
  const TMaterial* m = libraryId.isEmpty() ? nullptr : registry.FindMaterial(libraryId);
  return m && m->ParentMaterial() ? bareId(m->ParentMaterial()->id) : QString();
}

bool recordIn(const QString& record, std::initializer_list<const char*> ids) {
  return std::any_of(ids.begin(), ids.end(), [&](const char* id) { return record == QLatin1String(id); });
}

// What a construction's elements lie against and are: against the ground, a roof.
struct TConstructionUse {
  bool ground = false;
  bool roof = false;
};

std::vector<TConstructionUse> constructionUses(const TIfcImportPlan& plan) {
  std::vector<TConstructionUse> uses(plan.constructions.size());
  for (const TIfcElementGroup& g : plan.groups) {
    if (g.construction < 0 || g.construction >= int(uses.size())) continue;
    TConstructionUse& u = uses[size_t(g.construction)];
    u.ground = u.ground || g.situation == TIfcSituation::Ground || g.proposed == TIfcSituation::Ground ||
               g.found == TIfcSituation::Ground;
    u.roof = u.roof || g.kind == TIfcElementGroup::Kind::Roof;
  }
  return uses;
}

}  // namespace

namespace uIfcImportInternal {

// Where its position in a construction decides what a material proposed by kind is: a hard insulation the
// name names by no material (the library's EPS) against the ground, outside the structure (not on the side
// of its screed), or above a roof's waterproofing (an inverted roof, the waterproofing between it and the
// structure) is XPS, which takes the wet; the tiles of a roof are roof tiles.
void preferRecordsOfPosition(const TIfcModel& model, TIfcImportPlan& plan, const TMaterialList* registry,
                             const TLibraryIndex& library) {
  if (!registry) return;
  QHash<QString, int> byKey;
  for (size_t m = 0; m < plan.materials.size(); ++m) byKey.insert(plan.materials[m].key, int(m));
  const std::vector<TConstructionUse> uses = constructionUses(plan);
  std::vector<QString> why(plan.materials.size());
  std::vector<const char*> record(plan.materials.size(), nullptr);
  for (size_t ci = 0; ci < plan.constructions.size(); ++ci) {
    const TIfcConstructionPlan& c = plan.constructions[ci];
    if ((!uses[ci].ground && !uses[ci].roof) || c.layerSet < 0 || c.layerSet >= int(model.layerSets.size()))
      continue;
    const std::vector<TIfcLayer>& layers = model.layerSets[size_t(c.layerSet)].layers;
    std::vector<int> material(layers.size(), -1);
    std::vector<QString> records(layers.size());
    int structure = -1;
    for (size_t i = 0; i < layers.size(); ++i) {
      const int mi = layers[i].material;
      if (mi < 0 || mi >= int(model.materials.size())) continue;
      material[i] = byKey.value(normalised(model.materials[size_t(mi)].name), -1);
      if (material[i] < 0) continue;
      const QString& id = plan.materials[size_t(material[i])].libraryId;
      records[i] = recordOf(*registry, id);
      if (bearingKind(libraryKindOf(registry->FindMaterial(id))) &&
          (structure < 0 || layers[i].thickness > layers[size_t(structure)].thickness))
        structure = int(i);
    }
    // Whether a layer of the records lies strictly between a and b, and on which side of the structure one
    // lies (-1, 1; 0 none).
    const auto between = [&](int a, int b, std::initializer_list<const char*> ids) {
      for (int k = std::min(a, b) + 1; k < std::max(a, b); ++k)
        if (recordIn(records[size_t(k)], ids)) return true;
      return false;
    };
    int screedSide = 0;
    for (size_t i = 0; i < layers.size() && structure >= 0; ++i)
      if (recordIn(records[i], {kCementScreed, kAnhydriteScreed}))
        screedSide = int(i) < structure ? -1 : int(i) > structure ? 1 : 0;
    for (size_t i = 0; i < layers.size(); ++i) {
      if (material[i] < 0) continue;
      const TIfcMaterialChoice& choice = plan.materials[size_t(material[i])];
      if (choice.origin != TIfcMatchOrigin::Kind && choice.origin != TIfcMatchOrigin::Name) continue;
      const TKindMatch& match = library.matchOf(choice.name);
      const QString& name = c.name;
      if (match.qualifier && match.qualifier->hardInsulation) {
        const int side = structure < 0 ? 0 : int(i) < structure ? -1 : 1;
        if (uses[ci].ground && (structure < 0 || screedSide == 0 || side != screedSide)) {
          record[size_t(material[i])] = kXps;
          why[size_t(material[i])] =
              translated("IfcWhyHardAgainstGround", "isolation dure contre le terrain") +
              QStringLiteral(" (") + name + u')';
        } else if (uses[ci].roof && structure >= 0 &&
                   between(int(i), structure, {kBitumenMembrane, kEpdm, kFpoMembrane})) {
          record[size_t(material[i])] = kXps;
          why[size_t(material[i])] =
              translated("IfcWhyHardAboveMembrane", "isolation dure au-dessus de l'étanchéité") +
              QStringLiteral(" (") + name + u')';
        }
      } else if (match.row && match.row->tiles && !match.qualifier && uses[ci].roof &&
                 records[i] == QLatin1String(kCeramicTile)) {
        record[size_t(material[i])] = kClayRoofTile;
        why[size_t(material[i])] =
            translated("IfcWhyRoofTile", "carreaux d'une toiture") + QStringLiteral(" (") + name + u')';
      }
    }
  }
  for (size_t m = 0; m < plan.materials.size(); ++m) {
    if (!record[m]) continue;
    TIfcMaterialChoice& c = plan.materials[m];
    if (const TMaterial* found = nearest(library.ofRecord(QLatin1String(record[m])), c.typicalThickness)) {
      c.libraryId = found->id();
      c.why = kindWhy(library.matchOf(c.name)) + QStringLiteral("; ") + why[m];
      c.origin = TIfcMatchOrigin::Kind;
    }
  }
}

}  // namespace uIfcImportInternal

bool RememberIfcMaterialChoices(const TIfcImportPlan& plan, const QString& choicesFile, QString* error) {
  if (choicesFile.isEmpty()) return true;
  QSettings s(choicesFile, QSettings::IniFormat);
  s.beginGroup(kChoicesGroup);
  for (const TIfcMaterialChoice& c : plan.materials) {
    if (c.origin != TIfcMatchOrigin::User || c.libraryId.isEmpty()) continue;
    const QString key = normalised(c.name).replace(u' ', u'_');
    s.setValue(key.isEmpty() ? QStringLiteral("_") : key, QStringList{c.name, c.libraryId});
  }
  s.endGroup();
  s.sync();
  if (s.status() == QSettings::NoError) return true;
  if (error)
    *error = translated("IfcChoicesNotSaved", "Les choix de matériaux n'ont pas pu être enregistrés dans") +
             u' ' + choicesFile;
  return false;
}
