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
        continue;
      }
      if (const TMaterial* m = library.named(key, c.typicalThickness)) {
        c.libraryId = m->id();
        c.origin = TIfcMatchOrigin::Name;
        continue;
      }
      if (const TMaterial* m = library.kindOf(c.name, c.typicalThickness)) {
        c.libraryId = m->id();
        c.origin = TIfcMatchOrigin::Kind;
        continue;
      }
      // A name that tells no material (a drafting fill, "Default"): the one its members' names tell, asked.
      const QString told = kindRowOf(c.name) ? QString() : IfcMaterialOfElementNames(c.memberNames);
      if (const TMaterial* m = told.isEmpty() ? nullptr : library.kindOf(told, c.typicalThickness)) {
        c.libraryId = m->id();
        c.origin = TIfcMatchOrigin::Kind;
      }
    }
  }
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
