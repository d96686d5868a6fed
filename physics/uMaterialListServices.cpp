// Lookups of library records by origin, building-model identifier and variation, the translated group
// names, and the registry's work on stored constructions.

#include "uConstruction.h"
#include "uConstructionString.h"
#include "uMaterialList.h"
#include "uProjectMaterials.h"

// The library index that FindMaterialDB leaves in listId selects the library whose origin is
// returned. A name that finds nothing gives kNoMaterialsOrigin.
TMaterialsOrigin TMaterialList::FindMaterialDBOrigin(const QString& aUniqName,
                                                     bool SearchAlsoOldNames) const {
  int listId = -1;
  if (!FindMaterialDB(aUniqName, listId, SearchAlsoOldNames)) return kNoMaterialsOrigin;
  const TMaterialsDB* db = MaterialsDBFromIndex(listId);
  return db ? db->Origin() : kNoMaterialsOrigin;
}

TBasicMaterialDB* TMaterialList::FindMaterialDBWithGbId(const QString& aGbId, int& ListId) const {
  ListId = -1;
  // An empty identifier is answered at once, so it can never be matched against a record that has
  // none.
  if (aGbId.isEmpty()) return nullptr;
  for (std::size_t i = 0; i < FMaterialsDBList.size(); ++i) {
    const TMaterialsDB* db = FMaterialsDBList[i].db.get();
    if (!db) continue;
    // Libraries are asked in registry order and the first hit wins; ListId stays -1 when none has
    // the identifier.
    const int m = db->IndexOfMaterialGbId(aGbId);
    if (m >= 0) {
      ListId = int(i);
      return db->GetMaterials(m);
    }
  }
  return nullptr;
}

TOMatdb_variation* TMaterialList::FindVariationFromMatDB(const QString& aUniqName, int& ListId, int& VarId,
                                                         TBTKMaterialDB*& Material,
                                                         bool SearchAlsoOldNames) const {
  ListId = VarId = -1;
  Material = nullptr;
  QString id = aUniqName, suffix;
  // The country code is cut off first, because variations are searched by their bare identifier;
  // the code itself is not reported to the caller.
  SplitMaterialIdSuffix(id, suffix);
  for (std::size_t i = 0; i < FMaterialsDBList.size(); ++i) {
    const TMaterialsDB* db = FMaterialsDBList[i].db.get();
    if (!db) continue;
    for (int m = 0; m < db->Count(); ++m) {
      // Only components carry variations, so other records are skipped. The three outputs are set
      // together on a hit and keep -1, -1 and null otherwise.
      auto* btk = dynamic_cast<TBTKMaterialDB*>(db->GetMaterials(m));
      if (!btk) continue;
      int varId = -1;
      if (TOMatdb_variation* variation = btk->FindVariation(id, SearchAlsoOldNames, varId)) {
        ListId = int(i);
        VarId = varId;
        Material = btk;
        return variation;
      }
    }
  }
  return nullptr;
}

void TMaterialList::GetMaterialListFromOrigins(const QList<TMaterialsOrigin>& origins,
                                               std::vector<std::pair<QString, TMaterialsDB*>>& lst) const {
  lst.clear();
  // The result follows the registry's order, not that of origins, and holds plain pointers to
  // libraries the registry goes on owning.
  for (const auto& reg : FMaterialsDBList)
    if (reg.db && origins.contains(reg.db->Origin())) lst.emplace_back(reg.path, reg.db.get());
}

void TMaterialList::FillTranslatedGroups(QStringList& ResultList) const {
  ResultList.clear();
  for (const TMaterialsDBGroupInfo& group : MaterialsDBGroups()) {
    const QString name = QString::fromLatin1(group.Name);
    // One entry is appended per group, in table order, so a position in the list is also an index
    // into MaterialsDBGroups(). The untranslated name is the fallback text.
    ResultList.append(Translate(QStringLiteral("mdbGrp") + name, name));
  }
}

void TMaterialList::FillUsedMaterialsDBConstruction(QList<const TBasicMaterialDB*>& str,
                                                    const QString& aConstruction) {
  // A blank string is left out before parsing. Layers whose material is null add nothing to the
  // list.
  if (aConstruction.trimmed().isEmpty()) return;
  const TConstruction construction(this, aConstruction);
  for (const TMatSection& section : construction.MatSections())
    for (const TMatLayer& layer : section.layers)
      if (layer.material) layer.material->AddParentMaterialDB(str);
}

// The leading :: is needed to reach the free function of the same name; an unqualified call would
// find this member instead.
void TMaterialList::RemoveInvalidConstructions(TMaterialsDB* library, QStringList* list) {
  ::RemoveInvalidConstructions(*this, library, list, true);
}
