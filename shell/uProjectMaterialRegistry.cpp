/*
 * Presents the records of a TMaterialList through the TProjectMatDB interface. The lookups search
 * the list and RecordOf wraps the result in a view, one per identifier, kept in FViews. A view
 * does not own its record: before each use it compares the list and its generation with those
 * noted, searches again if either changed, and gives neutral answers once the record is gone. The
 * remaining methods fill LCA elements, add records to the project library and choose a layer for a
 * data set.
 */
#include "uProjectMaterialRegistry.h"

#include <QTextStream>

#include <cmath>

#include "uConstructionMaterial.h"
#include "uConstructionString.h"
#include "uHelpersGuid.h"
#include "uMaterialList.h"
#include "uMaterialListCatalogue.h"
#include "uOrmaProjectFile.h"
#include "uTharmelServices.h"
#include "uTranslater.h"

// A record of the registry under its identifier. The record found last is kept with the registry and the
// generation it was found in; any other generation finds it again by identifier (none when it is gone).
class TMaterialListProjectRegistry::TRecordView final : public TProjectMatDB {
 public:
  // Starts without a record; RecordOf calls hold right after construction.
  TRecordView(QString id, std::function<TMaterialList*()> registry)
      : FId(std::move(id)), FRegistry(std::move(registry)) {}

  // The record as found now; a record handed in by the registry itself.
  void hold(const TBasicMaterialDB* record) {
    // Noting list and generation together with the record spares record() a search until one of
    // them changes.
    FRecord = record;
    FList = FRegistry ? FRegistry() : nullptr;
    FGeneration = FList ? FList->generation() : 0;
  }

  // The record's own spelling comes first, since identifiers differing only in case share a view;
  // FId answers once the record is gone.
  QString id() const override {
    const TBasicMaterialDB* r = record();
    return r ? r->id : FId;
  }
  TProjectMatDBKind kind() const override {
    const TBasicMaterialDB* r = record();
    if (!r) return TProjectMatDBKind::other;
    switch (r->getMaterialType()) {
      case mdbmatTypeConstruction:
        return TProjectMatDBKind::construction;
      case mdbmatTypeBTK:
        return TProjectMatDBKind::catalogue;
      default:
        return TProjectMatDBKind::other;
    }
  }
  QString GetDisplayName(const QString& country) const override {
    const TBasicMaterialDB* r = record();
    if (!r) return QString();
    TTharmelServices* services = dmTharmel();
    const TTranslater* dico = services ? services->dico() : nullptr;
    return r->GetDisplayName(country, dico ? dico->ActiveLangName() : QString());
  }
  bool hasInformation() const override {
    const TBasicMaterialDB* r = record();
    return r && r->information() != nullptr;
  }
  TProjectMatDBUsages kindUsages() const override {
    // Both sets number wall, roof, floor and door alike.
    const TBasicMaterialDB* r = record();
    const TOMatdb_information* info = r ? r->information() : nullptr;
    // Bits are taken over by position, so both enumerations must stay numbered alike: bits 0 and 2
    // set give 5 on either side.
    return TProjectMatDBUsages::fromBits(info ? quint8(info->kindUsages().to_ulong()) : quint8(0));
  }
  bool isWindow() const override {
    const TBasicMaterialDB* r = record();
    const TOMatdb_information* info = r ? r->information() : nullptr;
    // Glass that has any kind usage set does not count as a window.
    return info && r->getMaterialType() == mdbmatTypeBTK && info->groupkind() == mdbGrpGlas &&
           info->kindUsages().none();
  }
  bool GetSections(TMatSections& sections, QString& error) const override {
    // Cleared first, so that a record without a construction leaves no sections of an earlier call
    // behind.
    ClearMatSections(sections);
    const TBasicMaterialDB* r = record();
    const auto* cons = dynamic_cast<const TConstructionMaterialDB*>(r);
    // The cast is null for a vanished record as well as for one of another type, so both end in
    // this error.
    if (!cons || !cons->construction()) {
      error = QStringLiteral("\"%1\" is no stored construction").arg(FId);
      return false;
    }
    // record() has just brought FList up to date, so the materials are looked up in the same list
    // that holds the construction.
    if (FList && StrToMatSections(FList, cons->construction()->Construction, sections)) return true;
    error = QStringLiteral("The construction \"%1\" names a material that no library holds")
                .arg(r->GetDisplayName(QString(), QString()));
    return false;
  }
  bool GetVariationUValue(int varIdx, const QString& country, long double& u) const override {
    const auto* btk = dynamic_cast<const TBTKMaterialDB*>(record());
    const TOMatdb_variation* variation = btk ? btk->GetVariation(varIdx) : nullptr;
    if (!variation) return false;
    const QVariant value =
        variation->GetValueOf(country, QString(), QStringLiteral("Thermal.U_value_with"), true);
    bool ok = false;
    const double read = value.isNull() ? 0 : value.toDouble(&ok);
    if (!ok) return false;
    u = read;
    return true;
  }
  void SaveToProjectFile(QTextStream& file) const override {
    if (const TBasicMaterialDB* r = record())
      for (const QString& line : r->SaveToProjectFile()) file << line << ProjectFileLineEnd;
  }

 private:
  // The record, found again by identifier when the registry is another or has freed records since.
  const TBasicMaterialDB* record() const {
    TMaterialList* list = FRegistry ? FRegistry() : nullptr;
    // FRecord may point to a freed record here and must not be read before this test. A failed
    // search is remembered too: after a miss in generation 5 the next search comes when the
    // generation changes.
    if (list != FList || (list && list->generation() != FGeneration)) {
      int listIdx = -1;
      FList = list;
      FGeneration = list ? list->generation() : 0;
      FRecord = list ? list->FindMaterialDB(FId, listIdx) : nullptr;
    }
    return FRecord;
  }

  const QString FId;
  std::function<TMaterialList*()> FRegistry;
  // These three are mutable because the const getters refresh them through record().
  mutable const TBasicMaterialDB* FRecord = nullptr;
  mutable TMaterialList* FList = nullptr;
  mutable quint64 FGeneration = 0;
};

TMaterialListProjectRegistry::TMaterialListProjectRegistry(std::function<TMaterialList*()> registry)
    : FRegistry(std::move(registry)) {}

TMaterialListProjectRegistry::~TMaterialListProjectRegistry() = default;

const TProjectMatDB* TMaterialListProjectRegistry::RecordOf(const TBasicMaterialDB* record) {
  if (!record) return nullptr;
  // The key ignores case: "ab1" and "AB1" share one view. Since hold switches that view to the
  // record given last, pointers handed out earlier follow it too.
  std::unique_ptr<TRecordView>& view = FViews[record->id.toUpper()];
  if (!view) view = std::make_unique<TRecordView>(record->id, FRegistry);
  view->hold(record);
  return view.get();
}

quint64 TMaterialListProjectRegistry::generation() const {
  // Without a list the generation reads 0.
  const TMaterialList* registry = FRegistry ? FRegistry() : nullptr;
  return registry ? registry->generation() : 0;
}

const TProjectMatDB* TMaterialListProjectRegistry::FindMaterialDB(const QString& id, int& listIdx) {
  // Set before the list is tested, so the caller gets -1 even when there is no list.
  listIdx = -1;
  TMaterialList* registry = MaterialList();
  return registry ? RecordOf(registry->FindMaterialDB(id, listIdx)) : nullptr;
}

const TProjectMatDB* TMaterialListProjectRegistry::FindVariationFromMatDB(const QString& id, int& listIdx,
                                                                          int& varIdx) {
  listIdx = varIdx = -1;
  TMaterialList* registry = MaterialList();
  if (!registry) return nullptr;
  // Stays null when no component is found, and RecordOf passes that on as null.
  TBTKMaterialDB* component = nullptr;
  registry->FindVariationFromMatDB(id, listIdx, varIdx, component);
  return RecordOf(component);
}

void TMaterialListProjectRegistry::FillUsedMaterialsDBBTK(QList<const TProjectMatDB*>& list,
                                                          const QString& id) {
  TMaterialList* registry = MaterialList();
  if (!registry) return;
  TUsedMaterialsDB records;
  ::FillUsedMaterialsDBBTK(*registry, records, id);
  // The list is added to, not cleared. Records sharing an identifier also share a view, so the
  // pointer comparison enters them once.
  for (const TBasicMaterialDB* record : records)
    if (const TProjectMatDB* view = RecordOf(record); !list.contains(view)) list.append(view);
}

bool TMaterialListProjectRegistry::FillLCAFromElem(TLCAElement& el, const QString& id,
                                                   const TOrmaCalcOptions& options, TLCACalcVersion version,
                                                   QString& error) {
  TMaterialList* registry = MaterialList();
  if (!registry) {
    // The text is appended and ends with a line break, so errors of several elements can collect
    // in one string.
    error += el.input.name + QStringLiteral(": ") +
             ProjectText(QStringLiteral("LCABTKNotFound"),
                         QStringLiteral("L'élément de catalogue \"XXX\" est introuvable"))
                 .replace(QStringLiteral("XXX"), id) +
             QStringLiteral("\r\n");
    return false;
  }
  return ::FillLCAFromElem(*registry, el, catCalcCatalogue, QString(), id, options, version, error);
}

bool TMaterialListProjectRegistry::AddProjectRecord(std::unique_ptr<TBasicMaterialDB>& record) {
  TMaterialList* registry = MaterialList();
  // On this return the record has not been touched and still belongs to the caller.
  if (!registry || !record) return false;
  TMaterialsDB* library = registry->GetProjMaterialsDB(true);
  if (!library) return false;
  try {
    return registry->AddMaterialDBInDB(record, library) >= 0;
  } catch (const std::exception&) {
    // A record of that identifier is there already: it stays.
    return false;
  }
}

// Goes through the materials carrying the data set's code and returns the identifier of the one
// nearest in thickness, or an empty string when none qualifies.
QString TMaterialListProjectRegistry::LayerIdForDataSet(const QString& dataSet, double thickness) {
  TMaterialList* registry = MaterialList();
  // Braces and case are ignored on both sides, so "{AB}" finds "ab". An empty code must stop here,
  // as it would match materials without a code.
  const QString wanted = StripGUIDBraces(dataSet.trimmed());
  if (!registry || wanted.isEmpty()) return QString();
  QString best;
  long double bestGap = 0;
  // What earlier projects and building-model imports left in their libraries is no candidate: the same
  // export gives the same layers whatever was opened before.
  const auto leftByEarlierFiles = [registry](const TMaterial* m) {
    // A material without a parent counts as one of the application and stays a candidate.
    const TMaterialsOrigin origin =
        m->ParentMaterial() ? registry->FindMaterialDBOrigin(m->ParentMaterial()->id) : matorgApplication;
    return origin == matorgProjects || origin == matorgGbXml;
  };
  for (int i = 0; i < registry->mctCount(); ++i) {
    const TMaterial* m = registry->GetMct(i);
    if (!m || StripGUIDBraces(m->LCACode(datKBOB2022v7)).compare(wanted, Qt::CaseInsensitive) != 0) continue;
    // Tested after the code, so the origin is searched only for materials that match.
    if (leftByEarlierFiles(m)) continue;
    // A material without a fixed thickness fits exactly, with gap 0. For a thickness of 0.12,
    // fixed ones of 0.10 and 0.15 have gaps of 0.02 and 0.03, so the first wins.
    const long double gap = std::fabs(m->FixedThickness() > 0 ? m->FixedThickness() - thickness : 0);
    // The first match is taken whatever its gap; after that only a strictly smaller gap replaces
    // it, so on a tie the earlier material stays.
    if (best.isEmpty() || gap < bestGap) {
      best = m->id();
      bestGap = gap;
    }
  }
  return best;
}
