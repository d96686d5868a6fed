/*
 * Represents one construction element of a project and turns its identifier into sections,
 * U-values, LCA records, drawings and file text. Much of the work starts by resolving the
 * identifier through the material registry; the record found is kept with the registry's
 * generation and looked up again once that number changes. Catalogue records bring their own
 * U-value and LCA data, while constructions are parsed into sections and calculated. The
 * calculation options come from the selected group, else the project, else the defaults, and the
 * element then adds its own type, slope and resistances. Changing the identifier must go together
 * with clearResolution().
 */
#include "uOrmaItem.h"

#include <QHash>

#include <QPainter>
#include <QTextStream>

#include <sstream>

#include "uCalendar.h"
#include "uConstructionCalc.h"
#include "uConstructionDraw.h"
#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uLCAMaterials.h"
#include "uLambdaConstruction.h"
#include "uMaterialsDB.h"
#include "uOrmaGroup.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uOutermostMemo.h"
#include "uProjectServices.h"

namespace {

// The lifespans as stored: each entry followed by a space, each row closed by ';'.
QString lifespansToText(const TLifespans& lifespans) {
  // Rows stand for sections and entries for layers. Two rows, 30 and 60 in the first and nothing
  // in the second, give "30 60 ;;": an empty row still writes its ';', which keeps the later rows
  // at their index.
  QString text;
  for (const auto& row : lifespans) {
    for (qint32 v : row) text += QString::number(v) + QLatin1Char(' ');
    text += QLatin1Char(';');
  }
  return text;
}

// The rows of a stored text: cut at ';' into rows and each row at ' ' into entries; an entry that is no
// integer is -1.
TLifespans textToLifespans(const QString& stored) {
  // Reads back what lifespansToText wrote: "30 60 ;;" gives a row with 30 and 60 and an empty row.
  // Repeated spaces add no entry, but a word such as "x" keeps its place as -1, so the entries
  // after it stay with their layers.
  TLifespans rows;
  QString text = stored;
  while (!text.isEmpty()) {
    QString row = ExtractToken(text, QLatin1Char(';'), 1);
    std::vector<qint32> entries;
    while (!row.isEmpty()) {
      const QString entry = ExtractToken(row, QLatin1Char(' '), 1);
      if (entry.isEmpty()) continue;
      bool ok = false;
      const int v = entry.toInt(&ok);
      entries.push_back(ok ? v : -1);
    }
    rows.push_back(std::move(entries));
  }
  return rows;
}

// An enumeration value 0..last read from the keys; outside the range: the default and a message.
template <typename E>
E readEnum(const TProjectKeyList& keys, const char* name, E defaultValue, int last,
           TProjectFileReader* file) {
  // A missing key gives the default without a range message. The file may be null, in which case a
  // value out of range is replaced silently; applyKeys uses this for its provisional passes.
  const QString key = QString::fromLatin1(name);
  const int v = keys.integer(key, int(defaultValue), file);
  if (v >= 0 && v <= last) return static_cast<E>(v);
  const TProjectKey* k = keys.find(key);
  if (k && file)
    file->warnAt(k->line,
                 ProjectText(QStringLiteral("ProjectFileValueOutOfRange"),
                             QStringLiteral("la valeur \"%2\" de \"%1\" est hors limites, la valeur par "
                                            "défaut est prise"))
                     .replace(QLatin1String("%1"), k->name)
                     .replace(QLatin1String("%2"), k->value));
  return defaultValue;
}

// Holder of the one filler shared by the FillLCA calls of constructions. Being a local static, it
// exists from its first use, whatever the order in which other static objects are initialised. It
// starts empty, and FillLCA then answers false.
TConstructionLCAFiller& lcaFiller() {
  static TConstructionLCAFiller filler;
  return filler;
}

}  // namespace

// Hands back the filler that was installed, so that a caller can put it in again afterwards. An
// empty filler is allowed and switches the LCA of constructions off.
TConstructionLCAFiller SetConstructionLCAFiller(TConstructionLCAFiller filler) {
  TConstructionLCAFiller previous = std::move(lcaFiller());
  lcaFiller() = std::move(filler);
  return previous;
}

// The filler that leads to TConstruction::FillLCA. Success is judged by the result: a record
// without sections counts as a failure even when no error text was set.
TConstructionLCAFiller ConstructionLCABridge() {
  return [](TConstruction& construction, TLCAElement& el, const TOrmaCalcOptions& options,
            TLCACalcVersion version, QString& error) {
    construction.FillLCA(el, options, version, error);
    return !el.sections.isEmpty();
  };
}

TOrmaItem::TOrmaItem(TOrmaElem* aParent) : TOrmaElem(aParent) {
  reset();
}

TOrmaItem::~TOrmaItem() = default;

// Values of a new element: a flat exterior wall with area 1, shown in the report. The zone, the
// selected group, the side it stands against and the user resistances are not touched here.
void TOrmaItem::reset() {
  FName.clear();
  FConsOrVariationId.clear();
  FPresentInReport = true;
  FGlaserWantedMonth = 0;
  FGlaserDrawOpt = gldwopt_AirThickAsX;
  FIsDoor = false;
  FOwnerEnvType = evtp_wall;
  FIsInternal = false;
  Farea = 1;
  FRoofType = roofFlat;
  clearResolution();
  FLifespans.clear();
}

// Forgets the record and what was derived from it: country, display name, variation and U-value.
// It must follow every change of FConsOrVariationId, since resolutionCurrent() compares the
// generation and not the identifier. A cached U-value of -1 means that none has been calculated.
void TOrmaItem::clearResolution() {
  FMatDB = nullptr;
  FMatDBListId = 0;
  FMatDBVarId = 0;
  FMatDBCountry.clear();
  FMatDBName.clear();
  FcachedUValue = -1;
}

// The resolved record is not copied; the new element looks it up on first use. A null source gives
// an element without parent.
std::unique_ptr<TOrmaItem> TOrmaItem::CreateCopyOf(const TOrmaItem* src) {
  if (!src) return std::make_unique<TOrmaItem>(nullptr);
  auto item = std::make_unique<TOrmaItem>(src->Parent());
  item->FConsOrVariationId = src->FConsOrVariationId;
  item->FOwnerEnvType = src->FOwnerEnvType;
  item->FName = src->FName;
  item->FPresentInReport = src->FPresentInReport;
  item->FGlaserWantedMonth = src->FGlaserWantedMonth;
  item->FGlaserDrawOpt = src->FGlaserDrawOpt;
  item->FIsDoor = src->FIsDoor;
  // A copy of an internal wall or floor stays internal.
  item->FIsInternal = src->FIsInternal;
  item->FIdxList = src->FIdxList;
  item->Farea = src->Farea;
  item->FRoofType = src->FRoofType;
  item->FParentZone = src->FParentZone;
  item->FIsUserResistances = src->FIsUserResistances;
  item->FUSerRsi = src->FUSerRsi;
  item->FUserRse = src->FUserRse;
  // Takes the side in force, not the stored one: in a PHB project it follows from the selected
  // group, and the copy stores that result as its own.
  item->FAgainst = src->GetAgainst();
  item->FSelectedGroup = src->FSelectedGroup;
  item->FLifespans = src->FLifespans;
  return item;
}

// ---------------------------------------------------------------------------------------------------------
// Lifespans

int TOrmaItem::GetLifespan(int idx1, int idx2) const {
  // Answers -1 for a section or layer that does not exist, the same value that textToLifespans
  // gives to an unreadable entry.
  if (idx1 < 0 || idx1 >= int(FLifespans.size())) return -1;
  const auto& row = FLifespans[size_t(idx1)];
  if (idx2 < 0 || idx2 >= int(row.size())) return -1;
  return row[size_t(idx2)];
}

// Writes to existing places only. The rows and entries must first be created with the two
// SetLifespansLength functions, otherwise the value is dropped.
void TOrmaItem::SetLifespan(int idx1, int idx2, int value) {
  if (idx1 < 0 || idx1 >= int(FLifespans.size())) return;
  auto& row = FLifespans[size_t(idx1)];
  if (idx2 < 0 || idx2 >= int(row.size())) return;
  row[size_t(idx2)] = value;
}

void TOrmaItem::SetLifespansLength(int len) {
  // Sets the number of rows. Rows that remain keep their entries, new ones are empty, and a
  // negative length counts as 0.
  FLifespans.resize(size_t(std::max(0, len)));
}

void TOrmaItem::SetLifespansLength(int idx, int len) {
  if (idx < 0 || idx >= int(FLifespans.size())) return;
  // Sets the number of entries in one row; added entries are 0.
  FLifespans[size_t(idx)].resize(size_t(std::max(0, len)));
}

// ---------------------------------------------------------------------------------------------------------
// Resolution

const TProjectMatDB* TOrmaItem::getBasicMaterialDB(QString& aCountry, QString& anOrgName, int& aVarId) const {
  // Looks the identifier up without its country suffix, first as a whole record and then as a
  // variation inside one. aVarId stays 0 when the record itself matches. Nothing is stored in the
  // element here; keeping the result is the task of getMatDBInfos.
  anOrgName.clear();
  aVarId = 0;
  QString id = FConsOrVariationId;
  SplitMaterialIdSuffix(id, aCountry);
  TProjectMaterialRegistry* registry = ProjectServices()->MaterialRegistry();
  if (!registry || id.isEmpty()) return nullptr;
  int listIdx = -1;
  const TProjectMatDB* rec = registry->FindMaterialDB(id, listIdx);
  if (!rec) {
    int varIdx = -1;
    rec = registry->FindVariationFromMatDB(id, listIdx, varIdx);
    if (rec) aVarId = varIdx;
  }
  if (rec) anOrgName = rec->GetDisplayName(aCountry);
  return rec;
}

namespace {

// Number against which a kept record is checked; 0 stands for no registry.
quint64 registryGeneration() {
  const TProjectMaterialRegistry* registry = ProjectServices()->MaterialRegistry();
  return registry ? registry->generation() : 0;
}

}  // namespace

// FMatDB may point to a record that no longer exists, so this test has to come before the pointer
// is followed. It compares addresses and numbers and does not touch the record.
bool TOrmaItem::resolutionCurrent() const {
  return FMatDB && FMatDBGeneration == registryGeneration();
}

// With false the kept record is dropped and looked up anew even if the generation is unchanged.
// The members are passed as the outputs, so the call refreshes the element itself.
bool TOrmaItem::LoadMatDB(bool useCacheIfPossible) {
  if (useCacheIfPossible && resolutionCurrent()) return true;
  if (!useCacheIfPossible) clearResolution();
  return getMatDBInfos(FMatDBCountry, FMatDBName, FMatDBVarId) != nullptr;
}

const TProjectMatDB* TOrmaItem::getMatDBInfos(QString& aCountry, QString& anOrgName, int& aVarId) {
  // What was read of a record the registry may have freed or replaced since is read again.
  if (FMatDB && !resolutionCurrent()) clearResolution();
  if (!FMatDB) {
    QString country;
    QString name;
    int varId = 0;
    // Noted before the lookup: should the registry change its generation while it searches, the
    // result counts as outdated at the next use instead of as current.
    FMatDBGeneration = registryGeneration();
    FMatDB = getBasicMaterialDB(country, name, varId);
    if (!FMatDB) {
      // A failed lookup is not remembered. FMatDB stays null, so the next call searches again and
      // finds a construction that has been added in the meantime.
      clearResolution();
    } else {
      FMatDBCountry = country;
      FMatDBName = name;
      FMatDBVarId = varId;
    }
  }
  // When LoadMatDB is the caller, these outputs are the members themselves and the assignments
  // change nothing.
  aCountry = FMatDBCountry;
  anOrgName = FMatDBName;
  aVarId = FMatDBVarId;
  return FMatDB;
}

const TProjectMatDB* TOrmaItem::GetMatDB() {
  LoadMatDB(true);
  return FMatDB;
}

// Judges the record as it was last read and resolves nothing, which lets const code such as
// fillLCAHeader use it. Callers need GetMatDB() first, as IsWindow() does; with no record the
// answer is false.
bool TOrmaItem::windowRecord() const {
  return !FIsDoor && FMatDB && FMatDB->isWindow();
}

bool TOrmaItem::IsWindow() {
  GetMatDB();
  return windowRecord();
}

namespace {

// The constructions read while a TOrmaItemReadScope is open, by record.
thread_local QHash<const TProjectMatDB*, TMatSections>* readSections = nullptr;

}  // namespace

// While a scope is open, GetSections parses a record once and copies the result for later elements
// using the same one. The memo belongs to the thread and is keyed by the address of the record, so
// records must stay in place and unchanged until the scope closes. FOwner keeps the answer of the
// opening for the destructor.
TOrmaItemReadScope::TOrmaItemReadScope() : FOwner(OpenOutermostMemo(readSections)) {}

TOrmaItemReadScope::~TOrmaItemReadScope() {
  CloseOutermostMemo(readSections, FOwner);
}

// On success the sections are filled and the error is empty; on failure the sections are empty and
// the error says whether the identifier was not found, is no construction or did not parse. The
// error pointer may be null.
bool TOrmaItem::GetSections(TMatSections& sections, QString* error) {
  sections.clear();
  const TProjectMatDB* rec = GetMatDB();
  if (rec && readSections) {
    const auto known = readSections->constFind(rec);
    if (known != readSections->constEnd()) {
      sections = *known;
      if (error) error->clear();
      return true;
    }
  }
  QString err;
  bool ok = false;
  if (!rec)
    err = ProjectText(QStringLiteral("ItemConstructionNotFound"),
                      QStringLiteral("la construction \"%1\" est introuvable"))
              .replace(QLatin1String("%1"), FConsOrVariationId);
  else if (rec->kind() != TProjectMatDBKind::construction)
    err = ProjectText(QStringLiteral("ItemNotAConstruction"),
                      QStringLiteral("\"%1\" n'est pas une construction"))
              .replace(QLatin1String("%1"), FConsOrVariationId);
  else
    ok = rec->GetSections(sections, err);
  // A parse that fails halfway may have left some sections behind; callers must not calculate with
  // a partial construction.
  if (!ok) sections.clear();
  // Failures are not put in the memo, so each element with such a construction still gets its own
  // error text.
  if (ok && readSections) readSections->insert(rec, sections);
  if (error) *error = err;
  return ok;
}

// Points the element to another construction but keeps its country: with the suffix CH, the new
// identifier A becomes A.CH. Unlike SetInfos, it leaves the name, the type and the lifespans as
// they are.
void TOrmaItem::RedirectConstruction(const QString& aConsId) {
  QString id = FConsOrVariationId, country;
  SplitMaterialIdSuffix(id, country);
  FConsOrVariationId = country.isEmpty() ? aConsId : aConsId + u'.' + country;
  clearResolution();
}

// Assigns a new construction and takes over from its record what the element should follow. If the
// identifier resolves to nothing, the name, the type and the lifespans remain, apart from the
// fallback to a wall, and the element is still marked as modified.
void TOrmaItem::SetInfos(const QString& aConsOrVariationId, bool forceUpdateEnvType, bool forceUpdateName) {
  FConsOrVariationId = aConsOrVariationId;
  clearResolution();
  if (const TProjectMatDB* rec = GetMatDB()) {
    // A name that is already there survives a change of construction unless the caller forces the
    // update or the identifier is empty.
    if (aConsOrVariationId.isEmpty() || FName.isEmpty() || forceUpdateName) FName = FMatDBName;
    if (forceUpdateEnvType && rec->hasInformation()) {
      const TProjectMatDBUsages usages = rec->kindUsages();
      FIsDoor = false;
      // The first usage that matches wins, so a construction listed for both wall and floor
      // becomes a wall. A door has no envelope type of its own: it is a wall with FIsDoor set.
      if (usages.contains(mdbUsageWall)) {
        FOwnerEnvType = evtp_wall;
      } else if (usages.contains(mdbUsageRoof)) {
        FOwnerEnvType = evtp_roof;
      } else if (usages.contains(mdbUsageFloor)) {
        FOwnerEnvType = evtp_floor;
      } else if (usages.contains(mdbUsageDoor)) {
        FOwnerEnvType = evtp_wall;
        FIsDoor = true;
      } else {
        FOwnerEnvType = evpt_none;
      }
    }
    TMatSections sections;
    if (rec->kind() == TProjectMatDBKind::construction && GetSections(sections)) {
      // Lifespans belong to the layers, so those of the old construction are replaced by the
      // values of the new one. Sections of three and two layers give rows of three and two
      // entries. If the sections cannot be read, the old rows stay.
      FLifespans.clear();
      for (const TMatSection& s : sections) {
        std::vector<qint32> row;
        for (const TMatLayer& l : s.layers) row.push_back(l.Lifespan);
        FLifespans.push_back(std::move(row));
      }
    }
  }
  // Catches a record with none of the four usages as well as a type that was already evpt_none,
  // for instance after reading a file without that key.
  if (FOwnerEnvType == evpt_none) FOwnerEnvType = evtp_wall;
  SetModified();
}

void TOrmaItem::FillUsedMaterialsDB(QList<const TProjectMatDB*>& list) {
  TProjectMaterialRegistry* registry = ProjectServices()->MaterialRegistry();
  if (registry && !FConsOrVariationId.isEmpty()) registry->FillUsedMaterialsDBBTK(list, FConsOrVariationId);
}

// ---------------------------------------------------------------------------------------------------------
// Calculations

TLCAAgainst TOrmaItem::GetAgainst() const {
  // Outside a PHB project the stored side counts. In a PHB project it comes from the selected
  // group, and an element without group stands against the exterior.
  const TOrmaProject* project = Project();
  if (!project || !project->IsPHB()) return FAgainst;
  if (!FSelectedGroup) return LCAagExt;
  return LCAAgainstOf(FSelectedGroup->calcoptions().OwnerEnvAgainst);
}

// Builds the options for a calculation of this element. The group comes before the project because
// its options already contain the project's climate and norm; the values set below then override
// whichever source was taken.
TOrmaCalcOptions TOrmaItem::calcoptions() const {
  const TOrmaProject* project = Project();
  TOrmaCalcOptions opts = FSelectedGroup ? FSelectedGroup->calcoptions()
                          : project      ? project->calcoptions()
                                         : ProjectServices()->DefaultORMAopts();
  opts.OwnerEnvType = FOwnerEnvType;
  opts.options.include(ormaOOpt_readonly);
  // The element stores no angle: a slanted roof has the fixed slope SlantedRoofSlope, anything
  // else 0.
  opts.Slope = FRoofType == roofSlanted ? SlantedRoofSlope : 0;
  opts.IsDoor = FIsDoor;
  opts.IsInternal = FIsInternal;
  opts.LCAUserData = project && project->LCACalcOpts().useDataUser;
  opts.LCAManufData = project && project->LCACalcOpts().useDataManuf;
  // The setting of what the envelope stands against is used for PHB projects; otherwise the
  // U-value is calculated against the exterior, even if FAgainst says something else.
  if (!project || !project->IsPHB()) opts.OwnerEnvAgainst = uag_ext;
  opts.isRenoZone = project && project->IsRenovation();
  opts.isUserResistances = FIsUserResistances;
  opts.userRsi = FUSerRsi;
  opts.userRse = FUserRse;
  return opts;
}

// A variation of the catalogue gives its stored U-value and a construction gets a calculated one.
// The calculated value is also kept in FcachedUValue; the catalogue value is returned without
// being kept.
TOrmaItemUValue TOrmaItem::UValue() {
  TOrmaItemUValue result;
  const TProjectMatDB* rec = GetMatDB();
  if (rec && rec->kind() == TProjectMatDBKind::catalogue) {
    long double u = 0;
    result.valid = rec->GetVariationUValue(FMatDBVarId, FMatDBCountry, u);
    if (result.valid)
      result.U = u;
    else
      result.error = ProjectText(QStringLiteral("ItemVariationWithoutU"),
                                 QStringLiteral("la variante \"%1\" n'a pas de valeur U"))
                         .replace(QLatin1String("%1"), FConsOrVariationId);
    return result;
  }
  TMatSections sections;
  if (!GetSections(sections, &result.error)) return result;
  TProjectMaterialRegistry* registry = ProjectServices()->MaterialRegistry();
  result = UValueOf(sections, registry ? registry->MaterialList() : nullptr);
  FcachedUValue = result.U;
  return result;
}

// Calculates for sections given by the caller, which need not be those of the element, with the
// element's own options. It changes no member, so trying other layers leaves the cached value
// alone. An invalid result carries U 0 and the error text.
TOrmaItemUValue TOrmaItem::UValueOf(const TMatSections& sections, TMaterialList* materials) const {
  const TOrmaCalcOptions opts = calcoptions();
  TConstruction construction(materials, sections);
  long double thickness = 0;
  const TUValueResult r = construction.CalcUValueAndThickness(
      opts.OwnerEnvAgainst, opts.OwnerEnvType, opts.IsDoor, opts.NormForCalc, opts.isUserResistances,
      opts.userRsi, opts.userRse, thickness);
  TOrmaItemUValue result;
  result.valid = r.valid;
  result.U = r.valid ? r.U : 0;
  result.error = r.error;
  return result;
}

// For a catalogue variation the stored U-value stands in for the dynamic one and the capacity
// remains 0, since there are no layers to calculate from. When a construction fails, both outputs
// are 0.
bool TOrmaItem::CalcDynamicValues(long double& uDyn, long double& capa) {
  uDyn = 0;
  capa = 0;
  const TProjectMatDB* rec = GetMatDB();
  if (rec && rec->kind() == TProjectMatDBKind::catalogue)
    return rec->GetVariationUValue(FMatDBVarId, FMatDBCountry, uDyn);
  TMatSections sections;
  if (!GetSections(sections)) return false;
  TProjectMaterialRegistry* registry = ProjectServices()->MaterialRegistry();
  TConstruction construction(registry ? registry->MaterialList() : nullptr, sections);
  TLambdaConstruction lc;
  QString normUsed;
  if (!construction.GetDynamicValues(lc, calcoptions(), normUsed)) return false;
  uDyn = lc.UDynAvg;
  capa = lc.k1Avg;
  return true;
}

// Fills the record by one of two routes: the registry for catalogue variations, the installed
// filler for constructions. After a failure the record has been emptied by FreeLCAElement, so a
// caller never sees a half-filled one.
bool TOrmaItem::FillLCA(TLCAElement& el, QString* error) {
  const TProjectMatDB* rec = GetMatDB();
  if (rec && rec->kind() == TProjectMatDBKind::catalogue) {
    // A variation of the catalogue carries its own LCA data: the registry fills the record from it.
    FreeLCAElement(el);
    fillLCAHeader(el);
    const TOrmaProject* project = Project();
    const TLCACalcVersion version = project ? project->LCAGetCalcVersion() : verMECO2023;
    QString lines;
    TProjectMaterialRegistry* registry = ProjectServices()->MaterialRegistry();
    if (registry && registry->FillLCAFromElem(el, FConsOrVariationId, calcoptions(), version, lines))
      return true;
    FreeLCAElement(el);
    // The messages come as lines; "a", "b" on two lines become "a; b", which fits in a single
    // error text.
    if (error) *error = lines.trimmed().replace(QStringLiteral("\r\n"), QStringLiteral("; "));
    return false;
  }
  TMatSections sections;
  if (!GetSections(sections, error)) {
    FreeLCAElement(el);
    return false;
  }
  return FillLCA(el, sections);
}

// Writes the data that does not depend on layers. It reads the project and the record as last
// resolved, and must run after FreeLCAElement, which would otherwise clear it.
void TOrmaItem::fillLCAHeader(TLCAElement& el) const {
  const TOrmaProject* project = Project();
  el.id = FGUID;
  el.input.area = double(Farea);
  el.input.slope = FRoofType == roofSlanted ? double(SlantedRoofSlope) : 0;
  el.input.nb = 1;
  el.input.name = FName;
  el.input.parentZoneCateg = FParentZone;
  el.input.isRenoZone = project && project->IsRenovation();
  // The order matters: a door also has the envelope type wall, and a window record has one too, so
  // both must be recognised before the switch. Being internal changes walls and floors; an
  // internal door remains LCADoor.
  if (FIsDoor) {
    el.input.typ = LCADoor;
  } else if (windowRecord()) {
    el.input.typ = LCAWindow;
  } else {
    switch (FOwnerEnvType) {
      case evtp_roof:
        el.input.typ = LCARoof;
        break;
      case evtp_floor:
        el.input.typ = FIsInternal ? LCAIntFloor : LCAFloor;
        break;
      case evtp_wall:
        el.input.typ = FIsInternal ? LCAIntWall : LCAWall;
        break;
      default:
        el.input.typ = LCABTK;
        break;
    }
  }
  el.input.against = GetAgainst();
}

// Entry for sections that the caller already has, without parsing the record again. The test comes
// first so that no construction is built when nothing can be filled.
bool TOrmaItem::FillLCA(TLCAElement& el, const TMatSections& sections) {
  if (sections.empty() || !lcaFiller()) {
    FreeLCAElement(el);
    return false;
  }
  TProjectMaterialRegistry* registry = ProjectServices()->MaterialRegistry();
  TConstruction construction(registry ? registry->MaterialList() : nullptr, sections);
  return FillLCA(el, construction);
}

// Common end of the construction route. The construction is passed by reference to the filler, so
// a caller can reuse one object for several calculations.
bool TOrmaItem::FillLCA(TLCAElement& el, TConstruction& construction) {
  if (construction.MatSections().empty() || !lcaFiller()) {
    FreeLCAElement(el);
    return false;
  }
  // The record as FreeLCAElement leaves it, but the sections it held (a refill) stay for the filler, which
  // writes them again (the construction's filler in place, their material records too).
  QList<TLCASection> held = std::move(el.sections);
  FreeLCAElement(el);
  el.sections = std::move(held);
  fillLCAHeader(el);
  const TOrmaProject* project = Project();
  const TLCACalcVersion version = project ? project->LCAGetCalcVersion() : verMECO2023;
  QString error;
  // A failed filler may have written part of the record; it is emptied, including the sections
  // that were held over for a refill.
  if (!lcaFiller()(construction, el, calcoptions(), version, error)) {
    FreeLCAElement(el);
    return false;
  }
  return true;
}

QStringList TOrmaItem::LayersWithoutLCA() {
  TMatSections sections;
  return GetSections(sections) ? LayersWithoutLCA(sections) : QStringList();
}

// Names the layers whose material has no LCA data in the project's data version, so that they can
// be reported. Catalogue variations give an empty list, as their data does not come from layers.
QStringList TOrmaItem::LayersWithoutLCA(const TMatSections& sections) {
  QStringList out;
  const TOrmaProject* project = Project();
  const TProjectMatDB* rec = GetMatDB();
  if (!project || !rec || rec->kind() == TProjectMatDBKind::catalogue) return out;
  const TLCADataVersion version = project->LCAGetDataVersion();
  for (const TMatSection& s : sections) {
    // A section with no share of the area adds nothing to the result, so a gap in its data is not
    // worth a message.
    if (!(s.relativeProportion > 0)) continue;
    for (const TMatLayer& l : s.layers) {
      // Layers without material, without thickness or marked as not renewed are passed over, and
      // so is air below; none of these is expected to bring LCA data.
      if (!l.material || !(l.Thickness > 0) || l.OtherOptions.contains(layOptNotRenewed)) continue;
      if (l.material->IsAir() || l.material->IsLCAOk(version)) continue;
      const QString name = l.material->DisplayName();
      // A material used in several layers is named once, at the place where it is first met.
      if (!out.contains(name)) out << name;
    }
  }
  return out;
}

// Keeps the impacts in FImpacts and leaves the filled record in el for the caller. Clearing first
// means that each early return, and an exception, leaves empty impacts and not those of an earlier
// state.
bool TOrmaItem::CalcLCA(TLCAElement& el) {
  // An element that cannot be computed has no impacts: what an earlier calculation gave no longer holds.
  FImpacts = TLCAMatOutput{};
  const TOrmaProject* project = Project();
  if (!project) return false;
  try {
    if (!FillLCA(el)) return false;
    FImpacts = CalcElementLCA(el, project->bls(), project->IsRenovation() ? wtRenov : wtNew,
                              project->LCAGetCalcOptions(), project->LCACalcNorm());
    return true;
  } catch (...) {
    return false;
  }
}

namespace {

// The overloads for numbers end here, so there is one place where text becomes UTF-8. Decimal
// numbers go through FloatToStrDot, like those of the project file.
void attr(pugi::xml_node node, const char* name, const QString& value) {
  node.append_attribute(name).set_value(value.toUtf8().constData());
}
void attr(pugi::xml_node node, const char* name, double value) {
  attr(node, name, FloatToStrDot(value));
}
void attr(pugi::xml_node node, const char* name, int value) {
  attr(node, name, QString::number(value));
}

// Largest element type written as itself; any other is written as 7.
constexpr int kLastXmlElementType = 6;
constexpr int kOtherXmlElementType = 7;

}  // namespace

// Writes an element with its sections and their materials as nested nodes under root. It reads the
// record alone, so the record must have been filled before.
void WriteLCAElementXML(const TLCAElement& el, pugi::xml_node root) {
  attr(root, "name", el.input.name);
  attr(root, "factor", el.input.area);
  attr(root, "slope", el.input.slope);
  attr(root, "againstGround", el.input.against == LCAagGrd ? 1 : 0);
  attr(root, "nb", el.input.nb);
  attr(root, "against", int(el.input.against));
  attr(root, "parentZoneCateg", el.input.parentZoneCateg);
  // Types above 6 share one number: type 6 is written as 6, type 9 as 7. The reader of the text
  // can therefore not tell the higher types apart.
  attr(root, "typ", int(el.input.typ) <= kLastXmlElementType ? int(el.input.typ) : kOtherXmlElementType);
  pugi::xml_node sections = root.append_child("sections");
  for (int i = 0; i < el.sections.size(); ++i) {
    const TLCASection& s = el.sections[i];
    pugi::xml_node section = sections.append_child("section");
    // The identifier is the position in the list, starting at 0; it changes when sections are
    // reordered.
    attr(section, "id", i);
    attr(section, "areaPercent", s.input.areaPercent);
    pugi::xml_node materials = section.append_child("materials");
    for (const TLCAMaterial& m : s.materials) {
      pugi::xml_node mat = materials.append_child("material");
      attr(mat, "guid", GUIDToString(m.input.guid));
      attr(mat, "mass", m.input.mass);
      attr(mat, "thickness", m.input.thickness);
      attr(mat, "density", m.input.density);
      attr(mat, "structure", int(m.input.structure));
      attr(mat, "position", m.input.position);
      attr(mat, "renovated", m.input.renovated ? 1 : 0);
      attr(mat, "air", int(m.input.air.status));
      attr(mat, "lambda", m.input.lambda);
      attr(mat, "isHeated", m.input.isHeated ? 1 : 0);
      attr(mat, "lifespan", m.input.lifespan);
    }
  }
}

// Gives the element as XML text, or an empty string when it cannot be filled. The record is local
// and is released after writing; the early return needs no release because FillLCA has emptied it.
QString TOrmaItem::QUMOstring() {
  TLCAElement el;
  if (!FillLCA(el)) return QString();
  pugi::xml_document doc;
  WriteLCAElementXML(el, doc.append_child("element"));
  std::ostringstream out;
  doc.save(out);
  FreeLCAElement(el);
  return QString::fromStdString(out.str());
}

// Answers false without drawing when the painter is not active or the construction cannot be read,
// so the caller can show something else in its place.
bool TOrmaItem::DrawTo(QPainter& canvas, int width, int height) {
  TMatSections sections;
  if (!canvas.isActive() || !GetSections(sections)) return false;
  TProjectMaterialRegistry* registry = ProjectServices()->MaterialRegistry();
  const TConstruction construction(registry ? registry->MaterialList() : nullptr, sections);
  construction.Draw2(canvas, width, height, FOwnerEnvType, true);
  return true;
}

int TOrmaItem::GetNbRenovatedLayers() {
  TMatSections sections;
  return GetSections(sections) ? RenovatedLayers(sections) : 0;
}

// Counts layers without the mark layOptNotRenewed. Sections are counted separately: two sections
// of three layers with one marked layer in each give 4.
int TOrmaItem::RenovatedLayers(const TMatSections& sections) {
  int n = 0;
  for (const TMatSection& s : sections)
    for (const TMatLayer& l : s.layers)
      if (!l.OtherOptions.contains(layOptNotRenewed)) ++n;
  return n;
}

// Checks what the project type requires and collects what is missing in err. The area matters for
// LCA, the group for PHB; the construction must be usable in either case.
bool TOrmaItem::IsReadyForCalculus(QString& err) {
  err.clear();
  bool ok = true;
  const TOrmaProject* project = Project();
  if (project && project->IsLCA()) ok = AppendCalcErrorMessage(Farea > 0, QStringLiteral("Area"), err);
  // The group is asked for once the area is in order, so err does not name both at once. Internal
  // elements and doors need no group.
  if (project && project->IsPHB() && ok)
    ok = AppendCalcErrorMessage(FIsInternal || FIsDoor || FSelectedGroup, QStringLiteral("SelectedGroup"),
                                err);
  // Nothing to compute from: an identifier that resolves to nothing, or a construction that does not parse.
  bool resolves = false;
  if (const TProjectMatDB* rec = GetMatDB()) {
    TMatSections sections;
    resolves = rec->kind() == TProjectMatDBKind::catalogue ||
               (rec->kind() == TProjectMatDBKind::construction && GetSections(sections));
  }
  // The call stands before the && on purpose: the other way round, a missing area or group would
  // suppress the message about the construction.
  return AppendCalcErrorMessage(resolves, QStringLiteral("Construction"), err) && ok;
}

// ---------------------------------------------------------------------------------------------------------
// Block "ORMAITEM"

void TOrmaItem::SaveToProjectFile(QTextStream& file, const QString& indent) {
  // The keys written here are those applyKeys reads. The selected group is not among them: it is
  // expressed by writing this block inside that of the group.
  const QString in = indent + QLatin1String(ProjectFileIndentStep);
  file << indent << "BEGIN " << OrmaItemBlock << ProjectFileLineEndText;
  WriteProjectKey(file, QStringLiteral("name"), FName, in);
  WriteProjectKey(file, QStringLiteral("idxList"), QString::number(FIdxList), in);
  WriteProjectKey(file, QStringLiteral("BTKId"), FConsOrVariationId, in);
  WriteProjectKey(file, QStringLiteral("OwnerEnvType"), QString::number(FOwnerEnvType), in);
  WriteProjectKey(file, QStringLiteral("PresentInReport"), ProjectBoolText(FPresentInReport), in);
  WriteProjectKey(file, QStringLiteral("isDoor"), ProjectBoolText(FIsDoor), in);
  WriteProjectKey(file, QStringLiteral("isInternal"), ProjectBoolText(FIsInternal), in);
  WriteProjectKey(file, QStringLiteral("area"), FloatToStrDot(Farea), in);
  WriteProjectKey(file, QStringLiteral("roofType"), QString::number(FRoofType), in);
  WriteProjectKey(file, QStringLiteral("parentZone"), QString::number(FParentZone), in);
  WriteProjectKey(file, QStringLiteral("against"), QString::number(FAgainst), in);
  WriteProjectKey(file, QStringLiteral("isUserResistances"), ProjectBoolText(FIsUserResistances), in);
  WriteProjectKey(file, QStringLiteral("userRsi"), FloatToStrDot(FUSerRsi), in);
  WriteProjectKey(file, QStringLiteral("userRse"), FloatToStrDot(FUserRse), in);
  // Left out when 0, which is also what the reader assumes for a missing key.
  if (FGlaserWantedMonth != 0)
    WriteProjectKey(file, QStringLiteral("GlaserWantedMonth"), QString::number(FGlaserWantedMonth), in);
  WriteProjectKey(file, QStringLiteral("GlaserDrawOpt"), QString::number(FGlaserDrawOpt), in);
  WriteProjectKey(file, QStringLiteral("lifespans"), lifespansToText(FLifespans), in);
  file << indent << "END" << ProjectFileLineEndText;
}

// Sets the stored members from the keys, with a default for each missing one, so it can run
// repeatedly on a growing list: a later pass replaces the earlier values. A null file suppresses
// the messages.
void TOrmaItem::applyKeys(const TProjectKeyList& keys, TProjectFileReader* file) {
  FName = keys.text(QStringLiteral("name"));
  FIdxList = keys.integer(QStringLiteral("idxList"), 0, file);
  FConsOrVariationId = keys.text(QStringLiteral("BTKId"));
  FOwnerEnvType = readEnum(keys, "OwnerEnvType", evpt_none, evtp_wall, file);
  // Missing or unreadable means shown; just the text 0 hides the element. The flags read with
  // isOne work the other way and need a 1.
  FPresentInReport = keys.raw(QStringLiteral("PresentInReport")) != QLatin1String("0");
  FIsDoor = keys.isOne(QStringLiteral("isDoor"));
  FIsInternal = keys.isOne(QStringLiteral("isInternal"));
  // A missing area becomes 0, unlike the 1 of a new element, and IsReadyForCalculus then reports
  // it in an LCA project.
  Farea = keys.number(QStringLiteral("area"), 0, file);
  FRoofType = readEnum(keys, "roofType", roofFlat, roofSlanted, file);
  // Without a parentZone value the key isZoneNH decides: 1 gives zone 0, anything else gives -1.
  if (keys.raw(QStringLiteral("parentZone")).isEmpty())
    FParentZone = keys.raw(QStringLiteral("isZoneNH")) == QLatin1String("1") ? 0 : -1;
  else
    FParentZone = keys.integer(QStringLiteral("parentZone"), -1, file);
  FAgainst = readEnum(keys, "against", LCAagExt, LCAagInt, file);
  FIsUserResistances = keys.isOne(QStringLiteral("isUserResistances"));
  FUSerRsi = keys.number(QStringLiteral("userRsi"), 0, file);
  FUserRse = keys.number(QStringLiteral("userRse"), 0, file);
  FGlaserWantedMonth = keys.integer(QStringLiteral("GlaserWantedMonth"), 0, file);
  // A month outside 0 to LastMonth is set to 0 without a message.
  if (FGlaserWantedMonth < 0 || FGlaserWantedMonth > LastMonth) FGlaserWantedMonth = 0;
  FGlaserDrawOpt = readEnum(keys, "GlaserDrawOpt", gldwopt_AirThickAsX, gldwopt_ResistAsX, file);

  // The identifier may have changed above. The old record must go before the lifespans are fitted,
  // or they would be matched to the layers of the previous construction.
  clearResolution();
  FLifespans = textToLifespans(keys.raw(QStringLiteral("lifespans")));
  FitLifespansToConstruction();
}

// Brings the lifespans to the shape of the construction, one row per section and one entry per
// layer. With 30 and 60 stored and three layers now, the row becomes 30, 60, 0; with one layer it
// becomes 30.
void TOrmaItem::FitLifespansToConstruction() {
  // The construction is not at hand: the lifespans are kept as they are, so that saving the project does
  // not lose them.
  if (!LoadMatDB(true)) return;
  TMatSections sections;
  if (!GetSections(sections)) {
    // The record is there but has no readable sections, as with a catalogue variation, so there
    // are no layers the values could belong to.
    FLifespans.clear();
    return;
  }
  // The old rows are moved aside because FLifespans is rebuilt with zeros first; the loop then
  // copies back the entries that exist in both shapes.
  const TLifespans held = std::move(FLifespans);
  FLifespans.assign(sections.size(), {});
  for (size_t i = 0; i < sections.size(); ++i) {
    FLifespans[i].assign(sections[i].layers.size(), 0);
    if (i < held.size())
      for (size_t j = 0; j < FLifespans[i].size() && j < held[i].size(); ++j) FLifespans[i][j] = held[i][j];
  }
}

// Reads the keys of the block and skips nested blocks. The element counts as unmodified
// afterwards, since it matches the file.
void TOrmaItem::ReadFromProjectFile(TProjectFileReader& file) {
  clearResolution();
  TProjectKeyList keys;
  // The keys read so far apply before a nested block; a block cut off by the end of the file keeps what was
  // read, and the reading is marked incomplete.
  ReadProjectBlockKeys(file, keys, QString::fromLatin1(OrmaItemBlock), [&](const QString& nested) {
    applyKeys(keys, nullptr);
    SkipProjectBlock(file, nested);
  });
  // Last pass, over the complete keys and with the file given, so that a bad value is reported
  // here once and not again for each nested block.
  applyKeys(keys, &file);
  FModified = false;
}
