// The user's own layered materials in the registry: the edit record, creating, updating and deleting.

#include <QFileInfo>

#include <algorithm>
#include <functional>

#include "uHelpers.h"
#include "uLCAUtils.h"
#include "uMatDBDate.h"
#include "uMatDBGroups.h"
#include "uMaterialList.h"
#include "uTharmelServices.h"

namespace {

// Applies only when the edit record is filled with neither a material nor a template; otherwise
// the source's own emissivity is taken.
constexpr long double kDefaultEmissivity = 0.9L;
constexpr int kHeatCapacityDigits = 3;
constexpr char kCustomReference[] = "Custom";

// The interface languages of the display names: the translator's language codes, or the program's four
// languages without a translator.
QStringList LanguageCodes(const TTranslater* dico) {
  // The order matters: position i in this list is the language of position i in a record's display
  // names, both when reading and when writing them.
  if (!dico) return {QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("it")};
  QStringList codes;
  for (int i = 0; i < dico->Langsdef().size(); ++i) codes.append(dico->GetLangName(i));
  return codes;
}

void FillManufacturerImpacts(TSimpleMatEditRec& rec, const TOMatdb_layer* layer) {
  // Both fields are reset first, so a layer without impacts leaves no figures of an earlier
  // material behind.
  rec.LCAManufData.clear();
  rec.LCAManufView = TIndArray<double>();
  const TOMatdb_lcia* lcia = layer ? layer->GetLCIAInfo() : nullptr;
  if (!lcia) return;
  rec.LCAManufData = lcia->CreateListOfData();
  // The view is filled only when the LCA services exist. The text lines in LCAManufData do not
  // depend on them, and it is those lines that ManufacturerEntry reads back.
  if (const TMatDBLCAServices* services = MatDBLCAServices())
    for (TIndPos pos = LCAIndPosFirst; pos <= LCAIndPosLast; ++pos)
      rec.LCAManufView[pos] = double(lcia->GetManufacturerData(services->GetIndicatorName(pos)));
}

// The manufacturer's impacts of the record as a new impact entry of the layer; checked before anything
// changes (an indicator name that is none raises EMatDBLoadError). Null without impacts.
std::unique_ptr<TOMatdb_lcia> ManufacturerEntry(const TSimpleMatEditRec& rec, TOMatdb_layer* layer) {
  QStringList lines;
  for (const QString& line : rec.LCAManufData)
    if (!line.trimmed().isEmpty()) lines.append(line);
  // Blank lines do not count as impacts. The null returned here makes UpdateMaterial remove the
  // impacts the layer had.
  if (lines.isEmpty()) return nullptr;
  auto entry = std::make_unique<TOMatdb_lcia>(layer);
  try {
    entry->SetDataFromList(lines);
  } catch (const EMatDBPropertyError& e) {
    // The property error is turned into the exception type that the other checks of creating and
    // updating raise, so a caller has one type to handle.
    throw EMatDBLoadError(QString::fromStdString(e.what()));
  }
  return entry;
}

// An emissivity outside 0..1 (a percentage typed for the fraction) is refused before anything changes.
void CheckEmissivity(const TMaterialList& registry, const TSimpleMatEditRec& rec) {
  if (IsValidEmissivity(rec.Emissivity)) return;
  throw EMatDBLoadError(registry
                            .Translate(QStringLiteral("EmissivityOutOfRange"),
                                       QStringLiteral("L'émissivité doit être comprise entre 0 et 1 (valeur "
                                                      "saisie : %1)."))
                            .arg(double(rec.Emissivity)));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The edit record

TMaterialsDBKindUsages TSimpleMatEditRec::KindUsages() const {
  // Only the value 1 sets a usage; a field with another value counts as not set.
  TMaterialsDBKindUsages usages;
  usages[matdbForWall] = KindUsagewall == 1;
  usages[matdbForRoof] = KindUsageRoof == 1;
  usages[matdbForFloor] = KindUsageFloor == 1;
  usages[matdbForDoor] = KindUsageDoor == 1;
  return usages;
}

void TSimpleMatEditRec::SetKindUsages(TMaterialsDBKindUsages usages) {
  // A set with no usage means no restriction, so all four fields become 1. Reading such a record
  // back with KindUsages gives four set flags, not the empty set.
  const bool all = usages.none();
  KindUsagewall = all || usages[matdbForWall] ? 1 : 0;
  KindUsageRoof = all || usages[matdbForRoof] ? 1 : 0;
  KindUsageFloor = all || usages[matdbForFloor] ? 1 : 0;
  KindUsageDoor = all || usages[matdbForDoor] ? 1 : 0;
}

void TMaterialList::FillSimpleMatEditRec(TSimpleMatEditRec& EditData, const TMaterial* material,
                                         const TMaterial* templ, TMaterialsDBGroupKind defaultGroup) const {
  EditData = TSimpleMatEditRec();
  const QStringList langs = LanguageCodes(FDico);
  // An existing material takes precedence over the template. From a template come the technical
  // values only: names stay blank, the reference is "Custom", and the insulation flag, eco flag
  // and gbId are not taken over.
  const TMaterial* source = material ? material : templ;
  if (material) {
    // The const is removed because UpdateMaterial later writes to the material through this
    // pointer.
    EditData.mat = const_cast<TMaterial*>(material);
    for (int i = 0; i < langs.size(); ++i) EditData.display.append(material->GetTranslatedName(i));
    EditData.Reference = material->displayReference();
    EditData.LuxInsulation = material->LuxInsulation();
    EditData.EcoProduct = material->EcoProduct();
    EditData.gbId = material->gbId();
  } else {
    for (int i = 0; i < langs.size(); ++i) EditData.display.append(QString());
    EditData.Reference = QLatin1String(kCustomReference);
  }
  // With nothing to copy from, the given group, all usages and the default emissivity make up the
  // starting values.
  if (!source) {
    EditData.GroupKind = defaultGroup;
    EditData.SetKindUsages(TMaterialsDBKindUsages());
    EditData.Emissivity = kDefaultEmissivity;
    return;
  }
  EditData.GroupKind = source->GroupKind();
  EditData.SetKindUsages(source->kindUsages());
  EditData.Density = source->Density();
  EditData.Conductivity = source->Conductivity();
  // Only an existing material's heat capacity is rounded. Since UpdateMaterial stores the field as
  // it stands, saving an otherwise unchanged record writes the rounded value to the library.
  EditData.Therm_capa =
      material ? RoundToDigits(source->Therm_capa(), kHeatCapacityDigits) : source->Therm_capa();
  EditData.Mu_Min = source->Mu_Min();
  EditData.Mu_Max = source->Mu_Max();
  EditData.Emissivity = source->Emissivity();
  // The registry keeps metres while the record and the library's geometry entry use millimetres:
  // 0.12 m becomes 120 here, and UpdateMaterial divides it back.
  EditData.FixedThicknessMM = source->FixedThickness() * kLibraryMillimetresPerMetre;
  EditData.LCACodes = source->LCACodes();
  // The emission values travel with the material, so that writing the record back keeps them.
  EditData.Formaldehide = source->Formaldehide();
  EditData.TVOC = source->TVOC();
  FillManufacturerImpacts(EditData, source->ParentMatLayer());
}

// ---------------------------------------------------------------------------------------------------------
// Creating

void TMaterialList::CreateNewMaterial(TSimpleMatEditRec& EditData, TMaterialsOrigin origin) {
  // Cleared first, so that a null mat tells the caller nothing was created, for instance when no
  // library has the origin.
  EditData.mat = nullptr;
  CheckEmissivity(*this, EditData);
  TMaterialsDB* db = MaterialsDBFromOrigin(origin);
  if (!db) return;
  auto matDB = std::make_unique<TSimpleMaterialDB>();
  QString defaultName;
  // The first name that is not blank becomes the general name: with "", " Laine " and "Wool" it is
  // "Laine", trimmed.
  for (const QString& text : EditData.display)
    if (!TrimBlanks(text).isEmpty()) {
      defaultName = TrimBlanks(text);
      break;
    }
  matDB->initNew(defaultName, QString());
  TOMatdb_layer* layer = matDB->GetLayer(0);
  // Built while the new record still belongs to this function alone: a bad indicator name raises
  // here and the library has not been touched.
  std::unique_ptr<TOMatdb_lcia> impacts = ManufacturerEntry(EditData, layer);

  const QStringList langs = LanguageCodes(FDico);
  for (int i = 0; i < std::min<int>(langs.size(), EditData.display.size()); ++i) {
    const QString text = TrimBlanks(EditData.display[i]);
    // A text equal to the general name, ignoring case, needs no entry of its own for that
    // language.
    if (text.compare(defaultName, Qt::CaseInsensitive) != 0) matDB->addName(langs[i], QString(), text);
  }
  // Records created outside the user's library are locked at once; UpdateMaterial and its readonly
  // test will refuse to edit them later.
  matDB->readonly = origin != matorgUser;
  TOMatdb_information* info = matDB->information();
  // The empty country code is used here and for the layer entries below, so the new material's
  // values are not tied to one country.
  info->addcountry(QString(), NowDayNumber(), 0);
  info->setGroupkind(EditData.GroupKind);
  info->setKindUsages(EditData.KindUsages());
  info->color = qint32(GroupKindColor(EditData.GroupKind));
  info->BrushStyle = qint32(MaterialsDBGroups()[std::size_t(info->groupkind())].Hatch);

  layer->addThermal(QString(), EditData.Conductivity, 0, EditData.Mu_Min, EditData.Mu_Max,
                    EditData.Therm_capa, 0, 0, 0, 0, 0);
  // Density, emissivity, fixed thickness and emissions get an entry only when positive; the
  // thermal entry above is written in every case.
  if (EditData.Density > 0)
    layer->addPhysical(QString(), 0, 0, 0, 0, EditData.Density, 0, QString(), QString(), QString(),
                       QString());
  if (EditData.Emissivity > 0) layer->addOther(QString(), EditData.Emissivity, 0, 0, QString(), QString(), 0);
  if (EditData.FixedThicknessMM > 0)
    layer->addGeometry(QString(), EditData.FixedThicknessMM, QString(), QString(), QString());
  layer->AddLCA(EditData.LCACodes, EditData.LuxInsulation);
  if (impacts) layer->lcia.push_back(std::move(impacts));
  if (EditData.TVOC > 0 || EditData.Formaldehide > 0)
    layer->addemission(QString(), EditData.TVOC, EditData.Formaldehide, 0, 0);
  matDB->gbId = EditData.gbId;

  // The plain pointer is taken before ownership moves on, because the material and the company are
  // read through it after the record has gone into the library.
  TSimpleMaterialDB* raw = matDB.get();
  std::unique_ptr<TBasicMaterialDB> added(std::move(matDB));
  AddMaterialDBInDB(added, db);
  EditData.mat = static_cast<TMaterial*>(raw->getCutomReference());
  EditData.Reference = raw->FCompany;
}

// ---------------------------------------------------------------------------------------------------------
// Updating

bool TMaterialList::UpdateMaterial(TSimpleMatEditRec& EditData) {
  TMaterial* m = EditData.mat;
  // The answer false means the record cannot be matched to a library material. Missing rights and
  // invalid values raise EMatDBLoadError instead.
  if (!m) return false;
  auto* matDB = const_cast<TSimpleMaterialDB*>(m->ParentMaterial());
  auto* layer = const_cast<TOMatdb_layer*>(m->ParentMatLayer());
  if (!matDB || !layer) return false;
  int listId = -1;
  // The identifier must lead back to this very record. If the registry finds another one under it,
  // or none, the library to mark as modified would be unknown.
  if (FindMaterialDB(matDB->id, listId) != matDB) return false;
  TMaterialsDB* db = MaterialsDBFromIndex(listId);
  // The library and the single record can each forbid the change; either is enough to refuse it.
  if (!db->CanModify() || matDB->readonly)
    throw EMatDBLoadError(QStringLiteral("You have not the right to modify library \"") +
                          QFileInfo(MaterialsDBPath(listId)).fileName() + u'"');
  // Everything that can fail is checked before the first change.
  CheckEmissivity(*this, EditData);
  std::unique_ptr<TOMatdb_lcia> impacts = ManufacturerEntry(EditData, layer);
  // The entries below that take a country are written for this material's country alone, so the
  // figures of other countries stay as they are.
  const QString country = m->CountryCode();
  const QStringList langs = LanguageCodes(FDico);
  TOMatdb_information* info = matDB->information();

  // Names: a language whose text is the general name needs no entry of its own, unless it has one already
  // (which then follows the edit).
  const QString general = matDB->GetDisplayName(QString(), QString());
  for (int i = 0; i < std::min<int>(langs.size(), EditData.display.size()); ++i) {
    const QString text = TrimBlanks(EditData.display[i]);
    // The second test lets a name return to the general one: if French has the entry "Laine" and
    // the edit sets the general name "Wool", skipping it would leave "Laine" in place.
    if (text != general || info->IndexOfName(langs[i], country, QStringLiteral("*")) >= 0)
      matDB->addName(langs[i], country, text);
  }
  int c = info->IndexOfCountry(country);
  if (c < 0) c = info->addcountry(country, NowDayNumber(), 0);
  // An existing country entry keeps its selling date; only a newly added one starts today. The
  // date is copied to the indexed material further down.
  const TDateTime date =
      c >= 0 ? static_cast<const TOMatdb_country&>(*info->Countries[std::size_t(c)]).sellingfrom
             : NowDayNumber();
  // Colour and hatch are reset only when the group really changes, so a colour stored for the
  // record survives other edits.
  if (EditData.GroupKind != info->groupkind()) {
    info->setGroupkind(EditData.GroupKind);
    info->color = qint32(GroupKindColor(EditData.GroupKind));
    info->BrushStyle = qint32(MaterialsDBGroups()[std::size_t(info->groupkind())].Hatch);
  }
  info->setKindUsages(EditData.KindUsages());

  // The layer's entries for the country; values the record does not hold stay as they were.
  const TOMatdb_thermal* t = layer->GetThermalInfo(country);
  // The old entry is read while the arguments are built, before addThermal runs, so the
  // coefficients missing from the edit record are carried over.
  layer->addThermal(country, EditData.Conductivity, t ? t->lambda_value_dry : 0, EditData.Mu_Min,
                    EditData.Mu_Max, EditData.Therm_capa, t ? t->W80_coef : 0, t ? t->Wf_coef : 0,
                    t ? t->A_coef : 0, t ? t->B_coef : 0, t ? t->Allwd_Moisture : 0);
  // An existing entry is rewritten even for a density of 0, otherwise a cleared value would leave
  // the old one standing. Without an entry, 0 creates none. The next three blocks work the same
  // way.
  if (const TOMatdb_physical* p = layer->GetPhysicalInfo(country); p || EditData.Density > 0)
    layer->addPhysical(country, p ? p->MinElas : 0, p ? p->MaxElas : 0, p ? p->ResCompMin : 0,
                       p ? p->ResTractMin : 0, EditData.Density, p ? p->Porosity : 0, p ? p->T : QString(),
                       p ? p->CP : QString(), p ? p->WS : QString(), p ? p->DS_TH : QString());
  if (const TOMatdb_other* o = layer->GetOtherInfo(country); o || EditData.Emissivity > 0)
    layer->addOther(country, EditData.Emissivity, o ? o->Radabsorp : 0, o ? o->usetemplimit : 0,
                    o ? o->ProductCode : QString(), o ? o->materialtype : QString(), o ? o->TargetPrice : 0);
  if (const TOMatdb_geometry* g = layer->GetGeometryInfo(country); g || EditData.FixedThicknessMM > 0)
    layer->addGeometry(country, EditData.FixedThicknessMM, g ? g->length : QString(),
                       g ? g->width : QString(), g ? g->design : QString());
  if (const TOMatdb_emission* e = layer->GetEmissionInfo(country);
      e || EditData.TVOC > 0 || EditData.Formaldehide > 0)
    layer->addemission(country, EditData.TVOC, EditData.Formaldehide, e ? e->Ammonia : 0,
                       e ? e->Carginogenic : 0);
  layer->AddLCA(EditData.LCACodes, EditData.LuxInsulation);
  if (impacts) {
    // KBOB_eq is not among the values of the edit record, so it is taken from the old entry, which
    // must happen before the list is cleared.
    if (const TOMatdb_lcia* old = layer->GetLCIAInfo()) impacts->KBOB_eq = old->KBOB_eq;
  }
  // Clearing comes first in both cases: the new entry replaces the old ones, and a record without
  // impacts leaves the layer with none.
  layer->lcia.clear();
  if (impacts) layer->lcia.push_back(std::move(impacts));

  // The indexed material follows, with the values the registry gives it when it indexes the library. The
  // group and usages belong to the whole library material: its other layers and countries follow too.
  for (auto& entry : FMaterialsList) {
    TMaterial* other = entry.second.get();
    if (other->ParentMaterial() != matDB) continue;
    other->FGroupKind = info->groupkind();
    other->FkindUsages = info->kindUsages();
    // The air flag is derived from the group and must be set again whenever the group may have
    // changed.
    other->FIsAir = other->FGroupKind == mdbGrpAir;
    // A stored colour of 0 stands for none, and the group's colour is used.
    other->FColor = info->color != 0 ? info->color : int(GroupKindColor(other->FGroupKind));
    other->FBrushStyle = int(MaterialsDBGroups()[std::size_t(other->FGroupKind)].Hatch);
  }
  m->FDisplayList.clear();
  // Languages beyond the record's list get an empty name, which keeps each position matched to its
  // language.
  for (int i = 0; i < langs.size(); ++i)
    m->FDisplayList.append(i < EditData.display.size() ? TrimBlanks(EditData.display[i]) : QString());
  m->FDensity = EditData.Density;
  m->FConductivity = EditData.Conductivity;
  m->FTherm_capa = EditData.Therm_capa;
  m->FMu_Min = EditData.Mu_Min;
  m->FMu_Max = EditData.Mu_Max;
  m->FEmissivity = EditData.Emissivity;
  // Back to metres: 120 mm gives 0.12, and a negative entry becomes 0.
  m->FFixedThickness = std::max<long double>(0, EditData.FixedThicknessMM / kLibraryMillimetresPerMetre);
  // The codes are read back from the layer after AddLCA and converted for each data version,
  // rather than copied from the edit record.
  for (int d = 0; d < LCADataVersionCount; ++d)
    m->FLCACodes[d] = ConvertKBOBId(layer->GetLCACodes()[d], TLCADataVersion(d));
  m->FLuxInsulation = EditData.LuxInsulation;
  m->FFormaldehide = EditData.Formaldehide;
  m->FTVOC = EditData.TVOC;
  m->FDate = date;
  // The display names the material is found by are its new ones.
  std::erase_if(FMaterialsAliases, [m](const auto& e) { return e.second == m; });
  // The material's former aliases have just been dropped, so the layer's comma-separated aliases
  // must be entered again along with the new names.
  for (const QString& alias : layer->aliases.split(u',', Qt::SkipEmptyParts))
    FMaterialsAliases.emplace_back(alias, m);
  for (const QString& name : m->FDisplayList)
    if (!name.isEmpty()) FMaterialsAliases.emplace_back(name, m);

  db->SetModified(true);
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Deleting

bool TMaterialList::DidConstructionDBUseMatDBLayer(const QString& LayerId) const {
  const QString id = LayerId.trimmed().toUpper();
  // Every string contains the empty one, so without this test a layer with no identifier would
  // count as used by any stored construction.
  if (id.isEmpty()) return false;
  for (const auto& reg : FMaterialsDBList) {
    if (!reg.db) continue;
    // The identifier is searched as text in each construction string, ignoring case. One that is
    // part of a longer identifier also matches, as "AB1" does in "AB12", which errs towards
    // keeping the material.
    for (int i = 0; i < reg.db->Count(); ++i)
      if (const auto* cons = dynamic_cast<const TConstructionMaterialDB*>(reg.db->GetMaterials(i)))
        if (cons->construction() && cons->construction()->Construction.toUpper().contains(id)) return true;
  }
  return false;
}

TMaterialHoldToken TMaterialList::HoldMaterials(TMaterialHolder holder) {
  auto token = std::make_shared<const TMaterialHolder>(std::move(holder));
  // The registry stores the holder weakly. The caller must keep the returned token, since the hold
  // ends when its last copy is released.
  FHolders.push_back(token);
  return token;
}

namespace {

// The materials the live holders hold now; expired holders are dropped.
std::vector<const TMaterial*> LiveHeldMaterials(std::vector<std::weak_ptr<const TMaterialHolder>>& holders) {
  // Expired holders are removed before the others are asked, so the list does not grow with holds
  // that have ended.
  std::erase_if(holders, [](const auto& h) { return h.expired(); });
  std::vector<const TMaterial*> held;
  for (const auto& h : holders)
    if (const TMaterialHoldToken holder = h.lock(); holder && *holder) (*holder)(held);
  return held;
}

}  // namespace

bool TMaterialList::HoldsAnyMaterial() const {
  return !LiveHeldMaterials(FHolders).empty();
}

// With an empty aLayerID a hold on any layer of the record counts; otherwise only one on the layer
// with that identifier.
bool TMaterialList::IsMaterialDBHeld(const TSimpleMaterialDB* matDB, const QString& aLayerID) const {
  if (!matDB) return false;
  std::vector<const TMaterial*> held = LiveHeldMaterials(FHolders);
  if (held.empty()) return false;
  // std::less gives unrelated pointers a total order, which the plain operator does not guarantee;
  // the binary search below must use the same comparison.
  std::sort(held.begin(), held.end(), std::less<>());
  for (const auto& e : FMaterialsList) {
    const TMaterial* m = e.second.get();
    if (m->ParentMaterial() != matDB) continue;
    if (!aLayerID.isEmpty() && !(m->ParentMatLayer() && m->ParentMatLayer()->id == aLayerID)) continue;
    if (std::binary_search(held.begin(), held.end(), m, std::less<>())) return true;
  }
  return false;
}

int TMaterialList::DeleteMatOrCons(TMaterialsDB* db, int& nUnable, bool bMat, bool bCons) {
  nUnable = 0;
  if (!db) return 0;
  const int listId = IndexOfMaterialsDB(db);
  if (!db->CanModify() || listId < 0)
    throw EMatDBLoadError(QStringLiteral("You have not the right to modify library \"") +
                          QFileInfo(MaterialsDBPath(listId)).fileName() + u'"');
  db->SetModified(true);
  // Without a project callback the list is empty and no record is kept on the project's account.
  const QStringList used = FProjectUsedMaterials ? FProjectUsedMaterials() : QStringList();
  auto usedByProject = [&used](const TBasicMaterialDB* mat) {
    return used.contains(mat->id, Qt::CaseInsensitive);
  };
  int deleted = 0;
  // Components and constructions first, so that a layered material is kept only for a construction that
  // stays.
  if (bCons)
    for (int i = db->Count() - 1; i >= 0; --i) {
      // Counting down keeps the indexes still to be visited valid when a removal shortens the
      // list.
      TBasicMaterialDB* mat = db->GetMaterials(i);
      if (dynamic_cast<TSimpleMaterialDB*>(mat)) continue;
      // A record in use by the project adds to nUnable. One that RemoveMaterialDB declines is
      // counted in neither total.
      if (usedByProject(mat)) {
        ++nUnable;
      } else if (RemoveMaterialDB(mat)) {
        ++deleted;
      }
    }
  if (bMat)
    for (int i = db->Count() - 1; i >= 0; --i) {
      auto* simple = dynamic_cast<TSimpleMaterialDB*>(db->GetMaterials(i));
      if (!simple) continue;
      // A layered material stays if the project uses it, a live holder has one of its materials,
      // or a stored construction in any library names one of its layers. The costly text search
      // runs last and stops at the first layer found.
      bool keep = usedByProject(simple) || IsMaterialDBHeld(simple);
      for (int l = 0; !keep && l < simple->LayerCount(); ++l)
        keep = DidConstructionDBUseMatDBLayer(simple->GetLayer(l)->id);
      if (keep) {
        ++nUnable;
      } else if (RemoveMaterialDB(simple)) {
        ++deleted;
      }
    }
  return deleted;
}
