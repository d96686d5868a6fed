// The building LCA of a project: the building record filled from the project's own settings and elements,
// and its calculation. Every setting is read from this project, never from the program's current project,
// so that several projects (the comparison of projects) compute side by side.
#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <memory>
#include <unordered_map>

#include "uConstructionLCAScope.h"
#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uLCAArith.h"
#include "uLCABuilding.h"
#include "uLCASystems.h"
#include "uLCAVersions.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"
#include "uMeteos.h"
#include "uOrmaEnergy.h"
#include "uOrmaGroup.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaWindow.h"
#include "uProjectServices.h"

namespace {

const char kSoftwareName[] = "Vitrel";
const char kSoftwareVersion[] = "1.0";

bool hasUncountedArea(const TOrmaProject& p) {
  return HasAreaInZoneNotValidForLCA(p.catFloorAreaTab(), p.LCACalcNorm(), p.LCAGetCalcVersion(),
                                     p.LCACalcOpts().threshold);
}

QString message(const char* id, const char* defaultText) {
  return ProjectText(QString::fromLatin1(id), QString::fromUtf8(defaultText));
}

// Whether the material of a layer's record is a placeholder of an imported model (held for the project only,
// with no library material): the record's identifier is the material's, then "_" and the element's.
bool isPlaceholderLayer(const TLCAElement& element, const TLCAMaterial& layer) {
  const qsizetype cut = layer.id.indexOf(u'_' + element.id + u'_');
  if (cut <= 0) return false;
  TProjectMaterialRegistry* registry = ProjectServices() ? ProjectServices()->MaterialRegistry() : nullptr;
  const TMaterialList* list = registry ? registry->MaterialList() : nullptr;
  const TMaterial* material = list ? list->FindMaterial(layer.id.left(cut)) : nullptr;
  return material && material->ParentMaterial() && material->ParentMaterial()->IsProjectOnly();
}

// One line per layer the calculation left out as linked to no data set: its material, its element and
// section, and why (a placeholder without library material, or a material without LCA data set).
QStringList layersNotLinked(const TLCABuilding& building) {
  QStringList lines;
  for (const TLCAElement& element : building.elements)
    for (qsizetype s = 0; s < element.sections.size(); ++s)
      for (const TLCAMaterial& layer : element.sections[s].materials) {
        if (layer.output.returnCode != lca_matNotLinked) continue;
        const QString line =
            isPlaceholderLayer(element, layer)
                ? message("LCALayerNoLibraryMaterial",
                          "Écobilan sans la couche \"%1\" de l'élément \"%2\" (section %3) : matériau sans "
                          "équivalent dans la bibliothèque, sans jeu de données d'écobilan")
                : message("LCALayerNoDataSet",
                          "Écobilan sans la couche \"%1\" de l'élément \"%2\" (section %3) : aucun jeu de "
                          "données d'écobilan n'est lié à ce matériau");
        lines << QString(line)
                     .replace(QLatin1String("%1"), layer.input.name)
                     .replace(QLatin1String("%2"), element.input.name)
                     .replace(QLatin1String("%3"), QString::number(s + 1));
      }
  return lines;
}

}  // namespace

bool TOrmaProject::LCAZoneCounts(int category) const {
  return FLCACalcOpts.useAllZones ||
         IsZoneValidForLCA(category, FLCACalcNorm, LCAGetCalcVersion(), FLCACalcOpts.threshold);
}

long double TOrmaProject::sre() const {
  long double sum = 0;
  for (int c = 1; c < LCAZoneCount; ++c)
    if (LCAZoneCounts(c)) sum += FCatFloorArea[size_t(c)];
  return sum;
}

long double TOrmaProject::sRef() const {
  return sre() + (FLCACalcNorm == cnDGNB ? FCatFloorArea[0] : 0);
}

bool TOrmaProject::usesMeteo(const QString& stationId) const {
  const auto uses = [&](const TOrmaCalcOptions& o) {
    return o.meteo && o.meteo->MeteoId().compare(stationId, Qt::CaseInsensitive) == 0;
  };
  if (stationId.isEmpty()) return false;
  if (uses(FCalcOptions)) return true;
  for (const auto& g : FGroupList)
    if (uses(g->ownCalcoptions())) return true;
  return false;
}

bool TOrmaProject::HasZoneNotValidForLCA() const {
  return FLCACalcOpts.useAllZones && hasUncountedArea(*this);
}

bool TOrmaProject::DoesNotIncludeAllZonesForLCA() const {
  return !FLCACalcOpts.useAllZones && hasUncountedArea(*this);
}

void TOrmaProject::FillLCA(TLCABuilding& aBld) {
  // The elements of the last fill are written again in place (FillLCAElems): their storage is kept.
  TLCAElements elements = std::move(aBld.elements);
  FreeLCABuilding(aBld);
  aBld.elements = std::move(elements);
  FLCAMessages.clear();
  TLCABuildingInput& in = aBld.input;
  in.meta.project = ProjectAddr.company;
  in.meta.author = AuthorAddr.company;
  in.meta.collab = AuthorAddr.firstlastname;
  in.meta.softwareName = QString::fromLatin1(kSoftwareName);
  in.meta.softwareVersion = QString::fromLatin1(kSoftwareVersion);
  in.lifeSpan = bls();
  in.workType = LCAWorkType();

  // Floor areas: the norm filters the areas of the calculation; the split into new and renovated areas
  // takes every category.
  const int column = in.workType == wtRenov ? 1 : 0;
  for (int c = 0; c < LCAZoneCount; ++c) {
    const double area = FCatFloorArea[size_t(c)];
    in.catFloorArea[size_t(c)] = c == 0 || LCAZoneCounts(c) ? area : 0;
    in.catFloorAreaE[size_t(c)][size_t(column)] = area;
    in.catFloorAreaE[size_t(c)][size_t(1 - column)] = 0;
  }

  in.lengthExc = double(ExcavLength);
  in.widthExc = double(ExcavWidth);
  in.heightExc = double(ExcavHeight);
  in.excavMode = ExcavMode();
  in.excavMachine = QString::fromLatin1(LCAExcavMachineIds[size_t(ExcavMachine())]);
  in.excavdistance = double(ExcavDistance);
  in.excavDensity = double(ExcavDensity);
  in.excavVehicle = QString::fromLatin1(LCAExcavVehicleIds[size_t(ExcavVehicle)]);
  in.excavVolume = double(ExcavVolume);
  in.excavBackfill = double(ExcavBackfill);

  // Preparatory works: entries "data-set id=quantity" separated by '|' or blanks. An entry whose quantity
  // is not a number, or whose data set is no identifier, is left out with a message; the others count.
  in.prepworks.clear();
  static const QRegularExpression separators(QStringLiteral("[|\\s]+"));
  for (const QString* list : {&PrepWorkShoring, &PrepWorkPiles, &PrepWorkWaterPumping}) {
    for (const QString& entry : list->split(separators, Qt::SkipEmptyParts)) {
      const qsizetype eq = entry.indexOf(QLatin1Char('='));
      const QString guid = eq < 0 ? entry : entry.left(eq);
      const QString quantity = eq < 0 ? QString() : entry.mid(eq + 1);
      long double factor = 0;
      TGUID dataSet;
      if (!TryStrToGUIDEx(guid, dataSet)) {
        FLCAMessages << message(
                            "LCAPrepWorkNotADataSet",
                            "Travaux préparatoires : \"%1\" n'est pas l'identifiant d'un jeu de données ; ce "
                            "travail n'est pas compté")
                            .replace(QLatin1String("%1"), guid);
        continue;
      }
      if (!TryStrToFloatDot(quantity, factor) || !std::isfinite(factor)) {
        FLCAMessages << message("LCAPrepWorkNotANumber",
                                "Travaux préparatoires : la quantité \"%2\" de \"%1\" n'est pas un nombre ; "
                                "ce travail n'est pas compté")
                            .replace(QLatin1String("%1"), guid)
                            .replace(QLatin1String("%2"), quantity);
        continue;
      }
      TLCAPrepWork work;
      work.input.guid = guid;
      work.input.factor = double(factor);
      in.prepworks.append(work);
    }
  }

  FillLCAElems(aBld.elements);

  if (IsBLD()) {
    if (NormSwitch(FLCACalcNorm, TNormSwitch::countEnergy)) aBld.energies = FEnergy->input();
    if (NormSwitch(FLCACalcNorm, TNormSwitch::countSystems)) FillLCATec(aBld.equipment);
  }
}

void TOrmaProject::FillLCAElems(TLCAElements& els, bool renomode) {
  (void)renomode;
  // The records of the list's last fill are written again, each renewed first (a new record whose lists keep
  // their storage): a refresh of thousands of elements then neither frees nor allocates them again. What
  // the last fill had beyond this fill's elements goes at the end. A list shared with a copy stays the
  // copy's. A window renews its record itself; a construction element's record keeps the material records
  // of its sections, which the construction's fill writes again in place.
  if (!els.isDetached()) els = TLCAElements();
  els.reserve(qsizetype(FElementsList.size()));
  qsizetype filled = 0;
  enum class TRenew { whole, keepingSections, byTheFiller };
  const auto nextRecord = [&](TRenew renew = TRenew::whole) -> TLCAElement& {
    if (filled == els.size()) return els.emplaceBack();
    TLCAElement& el = els[filled];
    if (renew == TRenew::whole) {
      RenewLCAElement(el);
    } else if (renew == TRenew::keepingSections) {
      RenewLCAElementKeepingSections(el);
    }
    return el;
  };
  // Elements of one construction share its sections: each construction string is read once per fill.
  const TOrmaItemReadScope sharedConstructions;
  // The layers' materials of all elements are looked up in the libraries and the LCA data once.
  const TConstructionLCAScope sharedLookups;
  QHash<const TProjectMatDB*, TMatSections> read;
  // Elements of one construction are filled from one construction made of its sections, unless the fill
  // writes into it the codes of each element's own options.
  const bool shareConstructions = !TConstruction::FillLCAWritesLayerCodes();
  TProjectMaterialRegistry* registry = ProjectServices()->MaterialRegistry();
  std::unordered_map<const TProjectMatDB*, std::unique_ptr<TConstruction>> made;
  const auto fillFrom = [&](TOrmaItem* item, const TProjectMatDB* rec, const TMatSections& sections) {
    if (!shareConstructions) return item->FillLCA(nextRecord(TRenew::keepingSections), sections);
    std::unique_ptr<TConstruction>& construction = made[rec];
    if (!construction)
      construction = std::make_unique<TConstruction>(registry ? registry->MaterialList() : nullptr, sections);
    return item->FillLCA(nextRecord(TRenew::keepingSections), *construction);
  };
  for (const auto& e : FElementsList) {
    if (e->elemtype() == eltOrmaWindow) {
      static_cast<TOrmaWindow*>(e.get())->FillLCA(nextRecord(TRenew::byTheFiller));
      ++filled;
      continue;
    }
    if (e->elemtype() != eltOrmaItem) continue;
    auto* item = static_cast<TOrmaItem*>(e.get());
    const TProjectMatDB* rec = item->GetMatDB();
    QString why;
    // A variation of the catalogue has no layers: it counts with the LCA data it carries.
    if (rec && rec->kind() == TProjectMatDBKind::catalogue) {
      if (item->FillLCA(nextRecord(), &why))
        ++filled;
      else
        FLCAMessages << message("LCAElementNotResolved",
                                "L'élément \"%1\" n'est pas compté dans l'écobilan du bâtiment : %2")
                            .replace(QLatin1String("%1"), item->name())
                            .replace(QLatin1String("%2"), why);
      continue;
    }
    auto known = rec ? read.constFind(rec) : read.constEnd();
    if (known == read.constEnd()) {
      TMatSections sections;
      if (!rec || !item->GetSections(sections, &why)) {
        FLCAMessages << message("LCAElementNotResolved",
                                "L'élément \"%1\" n'est pas compté dans l'écobilan du bâtiment : %2")
                            .replace(QLatin1String("%1"), item->name())
                            .replace(QLatin1String("%2"), why);
        continue;
      }
      known = read.insert(rec, std::move(sections));
    }
    // An element whose layers are all kept as they are adds nothing to the building.
    if (TOrmaItem::RenovatedLayers(*known) == 0) continue;
    if (!fillFrom(item, rec, *known)) {
      FLCAMessages << message("LCAElementNotFilled",
                              "L'élément \"%1\" n'est pas compté dans l'écobilan du bâtiment : ses couches "
                              "ne donnent pas d'écobilan")
                          .replace(QLatin1String("%1"), item->name());
      continue;
    }
    ++filled;
  }
  els.resize(filled);
}

void TOrmaProject::FillLCATec(TLCAEquipments& tec, bool aFull) const {
  (void)aFull;
  InitLCAEquipments(tec);
  TecProd()->FillLCA(tec.production, true);
  TecDistrib()->FillLCA(tec.distribution, true);
  TecSanitary()->FillLCA(tec.sanitary, true);
  TecElectrical()->FillLCA(tec.electrical, true);
  TecVentil()->FillLCA(tec.ventilation, true);
  TecPV()->FillLCA(tec.pv, true);
  TecSTC()->FillLCA(tec.stc, true);
}

TLCAEquipmentOutput TOrmaProject::CalcLCATec(TLCAEquipments& tec, int year) {
  FillLCATec(tec);
  FLCACalcOpts.year = year == -1 ? bls() : year;
  TLCACalcOptions options = LCAGetCalcOptions();
  options.year = FLCACalcOpts.year;
  bool hasOwnData = false;
  return CalcEquipmentsLCA(tec, bls(), LCAWorkType(), hasOwnData, options, FLCACalcNorm);
}

bool TOrmaProject::CalcLCA(int year) {
  FillLCA();
  FLCACalcOpts.year = year == -1 ? bls() : year;
  FLCACalcOpts.ct2032version = Ct2032VersionOf(FLCACalcOpts.calcVersion);
  TLCACalcOptions options = LCAGetCalcOptions();
  options.year = FLCACalcOpts.year;
  QString error;
  const bool computed = CalcBuildingLCA(FLCABuilding, FLCACalcNorm, options, error);
  // A layer linked to no data set is left out of the computation, which says so (it is no error).
  FLCAMessages << layersNotLinked(FLCABuilding);
  return computed && FLCAMessages.isEmpty();
}
