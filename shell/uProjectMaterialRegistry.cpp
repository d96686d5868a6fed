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

namespace {

class TLibraryRecordView final : public TProjectMatDB {
 public:
  TLibraryRecordView(const TBasicMaterialDB* record, std::function<TMaterialList*()> registry)
      : FRecord(record), FRegistry(std::move(registry)) {}

  QString id() const override { return FRecord->id; }
  TProjectMatDBKind kind() const override {
    switch (FRecord->getMaterialType()) {
      case mdbmatTypeConstruction:
        return TProjectMatDBKind::construction;
      case mdbmatTypeBTK:
        return TProjectMatDBKind::catalogue;
      default:
        return TProjectMatDBKind::other;
    }
  }
  QString GetDisplayName(const QString& country) const override {
    TTharmelServices* services = dmTharmel();
    const TTranslater* dico = services ? services->dico() : nullptr;
    return FRecord->GetDisplayName(country, dico ? dico->ActiveLangName() : QString());
  }
  bool hasInformation() const override { return FRecord->information() != nullptr; }
  TProjectMatDBUsages kindUsages() const override {
    // Both sets number wall, roof, floor and door alike.
    const TOMatdb_information* info = FRecord->information();
    return TProjectMatDBUsages::fromBits(info ? quint8(info->kindUsages().to_ulong()) : quint8(0));
  }
  bool isWindow() const override {
    const TOMatdb_information* info = FRecord->information();
    return FRecord->getMaterialType() == mdbmatTypeBTK && info && info->groupkind() == mdbGrpGlas &&
           info->kindUsages().none();
  }
  bool GetSections(TMatSections& sections, QString& error) const override {
    ClearMatSections(sections);
    const auto* cons = dynamic_cast<const TConstructionMaterialDB*>(FRecord);
    if (!cons || !cons->construction()) {
      error = QStringLiteral("\"%1\" is no stored construction").arg(FRecord->id);
      return false;
    }
    TMaterialList* registry = FRegistry ? FRegistry() : nullptr;
    if (registry && StrToMatSections(registry, cons->construction()->Construction, sections)) return true;
    error = QStringLiteral("The construction \"%1\" names a material that no library holds")
                .arg(FRecord->GetDisplayName(QString(), QString()));
    return false;
  }
  bool GetVariationUValue(int varIdx, const QString& country, long double& u) const override {
    const auto* btk = dynamic_cast<const TBTKMaterialDB*>(FRecord);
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
    for (const QString& line : FRecord->SaveToProjectFile()) file << line << ProjectFileLineEnd;
  }

 private:
  const TBasicMaterialDB* FRecord;
  std::function<TMaterialList*()> FRegistry;
};

}  // namespace

TMaterialListProjectRegistry::TMaterialListProjectRegistry(std::function<TMaterialList*()> registry)
    : FRegistry(std::move(registry)) {}

TMaterialListProjectRegistry::~TMaterialListProjectRegistry() = default;

const TProjectMatDB* TMaterialListProjectRegistry::RecordOf(const TBasicMaterialDB* record) {
  if (!record) return nullptr;
  std::unique_ptr<TProjectMatDB>& view = FViews[record];
  if (!view) view = std::make_unique<TLibraryRecordView>(record, FRegistry);
  return view.get();
}

const TProjectMatDB* TMaterialListProjectRegistry::FindMaterialDB(const QString& id, int& listIdx) {
  listIdx = -1;
  TMaterialList* registry = MaterialList();
  return registry ? RecordOf(registry->FindMaterialDB(id, listIdx)) : nullptr;
}

const TProjectMatDB* TMaterialListProjectRegistry::FindVariationFromMatDB(const QString& id, int& listIdx,
                                                                          int& varIdx) {
  listIdx = varIdx = -1;
  TMaterialList* registry = MaterialList();
  if (!registry) return nullptr;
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
  for (const TBasicMaterialDB* record : records)
    if (const TProjectMatDB* view = RecordOf(record); !list.contains(view)) list.append(view);
}

bool TMaterialListProjectRegistry::FillLCAFromElem(TLCAElement& el, const QString& id,
                                                   const TOrmaCalcOptions& options, TLCACalcVersion version,
                                                   QString& error) {
  TMaterialList* registry = MaterialList();
  if (!registry) {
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

QString TMaterialListProjectRegistry::LayerIdForDataSet(const QString& dataSet, double thickness) {
  TMaterialList* registry = MaterialList();
  const QString wanted = StripGUIDBraces(dataSet.trimmed());
  if (!registry || wanted.isEmpty()) return QString();
  QString best;
  long double bestGap = 0;
  // What earlier projects and building-model imports left in their libraries is no candidate: the same
  // export gives the same layers whatever was opened before.
  const auto leftByEarlierFiles = [registry](const TMaterial* m) {
    const TMaterialsOrigin origin =
        m->ParentMaterial() ? registry->FindMaterialDBOrigin(m->ParentMaterial()->id) : matorgApplication;
    return origin == matorgProjects || origin == matorgGbXml;
  };
  for (int i = 0; i < registry->mctCount(); ++i) {
    const TMaterial* m = registry->GetMct(i);
    if (!m || StripGUIDBraces(m->LCACode(datKBOB2022v7)).compare(wanted, Qt::CaseInsensitive) != 0) continue;
    if (leftByEarlierFiles(m)) continue;
    const long double gap = std::fabs(m->FixedThickness() > 0 ? m->FixedThickness() - thickness : 0);
    if (best.isEmpty() || gap < bestGap) {
      best = m->id();
      bestGap = gap;
    }
  }
  return best;
}
