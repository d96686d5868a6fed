/*
 * Holds a building project: its construction elements and windows in one owned list, its groups,
 * energy data, one technical part per kind and the LCA options, and moves all of it to and from
 * the text project file. Loading runs from bytes through readProjectBytes, which hands the
 * ORMAGROUPS block to ReadFromProjectFile; there the settings are applied before any nested block
 * is read. Saving goes the other way, from SaveProject through ProjectFileText to
 * SaveToProjectFile. Two orders live side by side for elements: the place in the list, and the
 * IdxList each element keeps. Lookup by number goes through an index built on demand, so code that
 * changes the list has to report it with elementJoined and elementLeft. What the last load met
 * (messages, cut, last parts reached) stays in the project for LoadNotice and LoadCutText.
 */
#include "uOrmaProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <QUuid>

#include <algorithm>
#include <cmath>

#include "uDicoText.h"
#include "uHelpers.h"
#include "uHelpersFiles.h"
#include "uLCAArith.h"
#include "uLCAUtils.h"
#include "uLCAVersions.h"
#include "uMaterialList.h"
#include "uMaterialsDB.h"
#include "uOrmaCalcOptions.h"
#include "uOrmaEnergy.h"
#include "uOrmaGroup.h"
#include "uOrmaItem.h"
#include "uOrmaWindow.h"
#include "uProjectMaterials.h"
#include "uProjectServices.h"
#include "uTharmelServices.h"
#include "uWriteFailure.h"

namespace {

// Block names are compared without regard to case when read, but are written in this form.
const QString kProjectBlock = QStringLiteral("ORMAGROUPS");
const QString kMaterialsBlock = QStringLiteral("MATERIALS");
const QString kMeteoBlock = QStringLiteral("METEO");
// Years. Used both for a new project and for a file that has no "bls" key, so a change here also
// changes how such files read.
constexpr int kDefaultBLS = 60;
constexpr long double kDefaultInteriorTemperature = 20;  // °C

// Block names are Latin-1 literals, so no decoding is needed; case is ignored, so "ormagroups"
// opens the same block as "ORMAGROUPS".
bool sameName(const QString& a, const char* b) {
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The LCA options of a new project.
TLCACalcOptions NewProjectLCAOptions(int buildingLifespan) {
  // Besides the constructor, ReadProjectKeys takes values from here for projects that are not LCA
  // ones, and ReadOwnFieldsFromProjectFile starts from here. A default changed here therefore also
  // changes what existing files read when a key is silent.
  TLCACalcOptions o;
  o.nbReplType = nrFrac;
  o.calcVersion = verMECO2023;
  // Derived from calcVersion and never chosen apart from it here; SetLCACalcVersion keeps the same
  // pairing later.
  o.ct2032version = Ct2032VersionOf(o.calcVersion);
  o.dataVersion = datKBOB2022v7;
  // The first limit the new project's norm (Minergie-ECO) allows, as a file without a limit reads.
  o.threshold = limMinergieEco;
  o.coffrage = cofNone;
  o.lifespanMode = lcaLifespanModeOld;
  o.smallBuilding = small1000tot;
  o.isCorrLimitRenov = true;
  o.useQuickCalc = o.useLoss = o.useAllZones = o.useFixedLifespans = o.useDataManuf = o.useDataUser = false;
  // A starting value: LCAGetCalcOptions replaces it by bls() each time the options are handed out.
  o.year = buildingLifespan;
  o.useTransport = LCATransportNone;
  o.LuxOpts.autoIntWall = o.LuxOpts.autoIntFloor = false;
  o.LuxOpts.iEco12Method = luxIEco12MethodCalcLambdaDensity;
  return o;
}

}  // namespace

TOrmaProject::TOrmaProject() : TOrmaElem(nullptr) {
  // The base gets no parent and the project then becomes its own. Code that climbs the parents
  // must stop at the project, because it will not meet a null there.
  FParent = this;
  FEnergy = std::make_unique<TOrmaEnergy>(this);
  // One part per kind, stored at the kind's own number. The slots are filled before Clear runs,
  // since Clear calls each part without testing for null.
  for (int k = 0; k < OrmaTecTypeCount; ++k)
    FTechnical[size_t(k)] = std::make_unique<TOrmaTechnical>(this, TOrmaTecType(k));
  FBLS = kDefaultBLS;
  Clear();
  // Clear leaves the LCA options alone, so they are set here, once FBLS has its value.
  FLCACalcOpts = NewProjectLCAOptions(FBLS);
}

// Elements may point to a group as their selected group, so they are destroyed first, while the
// groups and the other members still exist.
TOrmaProject::~TOrmaProject() {
  FElementsList.clear();
  FGroupList.clear();
}

void TOrmaProject::Clear() {
  FAddedMatCount = 0;
  FRedMatCount = 0;
  FCatFloorArea.fill(0);
  FElementsList.clear();
  // The index holds plain pointers to elements that have just been destroyed, so it is emptied
  // with the list. The stale mark makes the next ElementByNumber build it again.
  FElementsByNumber.clear();
  FElementsByNumberStale = true;
  FGroupList.clear();
  for (const auto& t : FTechnical) t->Clear();
  FMode = modPHBECO;
  FContent = contBuilding;
  FLCACalcNorm = cnMinergieEco;
  FreeLCABuilding(FLCABuilding);
  FLCAMessages.clear();
  FModified = false;
  FFilename.clear();
  FLastWriteDate = QDateTime();
  FFileHeader = TOrmaProjectFileHeader();
  FLoadMessages.clear();
  FLoadIncomplete = false;
  FLoadCutBlocks.clear();
  CreatedProgVersion = ProjectProgramVersion();
  CreatedDate = QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
  CommentTitle0.clear();
  CommentTitle1.clear();
  CommentContain0.clear();
  CommentContain1.clear();
  OwnerAddr = TAdresseBlock();
  ProjectAddr = TAdresseBlock();
  PVAutoConso = 1;
  PVAutoConsoMode = 0;
  PVEfficiencyData = 1;
  Transports.clear();
  Predim.clear();

  // The host's defaults come first, then the values a project fixes for itself, and
  // normaliseCalcOptions last, so that it can supply a missing meteo and force its own flags over
  // the rest.
  TOrmaCalcOptions opts = ProjectServices()->DefaultORMAopts();
  opts.options = TOrmacalcOptOpts{ormaOOpt_hideEnvType, ormaOOpt_hideEnvAgainst};
  opts.OwnerEnvAgainst = uag_others;
  opts.TiType = ormaTT_Constant;
  opts.TiConst = kDefaultInteriorTemperature;
  opts.TiVarDelta = 0;
  opts.TeType = ormaTT_varDelta;
  opts.TeConst = 0;
  opts.TeVarDelta = 0;
  normaliseCalcOptions(opts);
  FCalcOptions = opts;
  LoadAuthorAddress();
}

void TOrmaProject::LoadAuthorAddress() {
  // The block is emptied first: without a service, no address of an earlier project stays behind.
  AuthorAddr = TAdresseBlock();
  if (TTharmelServices* dm = dmTharmel()) dm->LoadAdresseBlock(QStringLiteral("defaultAuthor"), AuthorAddr);
}

void TOrmaProject::SaveAuthorAddress() {
  if (TTharmelServices* dm = dmTharmel()) dm->SaveAdresseBlock(QStringLiteral("defaultAuthor"), AuthorAddr);
}

TLCACalcVersion TOrmaProject::LCAGetCalcVersion() const {
  // The stored version is a wish; the norm may impose another. Calculations should ask here and
  // not read FLCACalcOpts.calcVersion, which is what the file keeps.
  return ResolvedLCACalcVersion(FLCACalcNorm, FLCACalcOpts.calcVersion);
}

TLCADataVersion TOrmaProject::LCAGetDataVersion() const {
  // Resolved in two steps: the norm settles the calculation version, and both together settle the
  // data version. Passing the stored calculation version instead could give a data version that
  // does not match the one in use.
  return ResolvedLCADataVersion(FLCACalcNorm, LCAGetCalcVersion(), FLCACalcOpts.dataVersion);
}

TLCACalcOptions TOrmaProject::LCAGetCalcOptions() const {
  TLCACalcOptions opts = ResolvedLCACalcOptions(FLCACalcNorm, FLCACalcOpts);
  // Impacts count over the project's study period, whatever an earlier calculation left in the options.
  opts.year = bls();
  return opts;
}

// The two fields have to change together. Setting calcVersion directly would leave ct2032version
// at the value of the former version.
void TOrmaProject::SetLCACalcVersion(TLCACalcVersion version) {
  FLCACalcOpts.calcVersion = version;
  FLCACalcOpts.ct2032version = Ct2032VersionOf(version);
}

int TOrmaProject::ExcavMode() const {
  // Older calculation or data versions have no choice of excavation mode and get 0. The stored
  // value is left as it is, so it comes back when the project returns to a newer version, and the
  // file keeps it meanwhile.
  return LCAGetCalcVersion() < verMECO2020 || LCAGetDataVersion() < datKBOB2016 ? 0 : ExcavModeStored;
}

TLCAExcavMachine TOrmaProject::ExcavMachine() const {
  return LCAGetCalcVersion() < verMECO2020 || LCAGetDataVersion() < datKBOB2016 ? lcaExcavMachineAvg
                                                                                : ExcavMachineStored;
}

void TOrmaProject::normaliseCalcOptions(TOrmaCalcOptions& options) const {
  // A meteo already chosen is kept. Without a service the pointer can stay null, so users of the
  // options must allow for that.
  if (!options.meteo)
    if (TTharmelServices* dm = dmTharmel()) options.meteo = dm->GetDefaultMeteo();
  options.EnableCondensationCalc = true;
  options.OwnerEnvAgainst = uag_others;
  // The project level hides the environment choices and holds no locks. SaveOwnFieldsToProjectFile
  // sets the same flags on the copy it writes, so the two lists should be changed together.
  options.options.include(ormaOOpt_hideEnvType)
      .include(ormaOOpt_hideEnvAgainst)
      .exclude(ormaOOpt_lockNorm)
      .exclude(ormaOOpt_lockMeteo);
}

QString TOrmaProject::Getcaption() const {
  return ProjectText(QStringLiteral("Project"), QStringLiteral("Projet"));
}

int TOrmaProject::bls() const {
  // GetStudyPeriod works on a copy and may replace it by the norm's own period. FBLS keeps the
  // user's value, which is the one written to the file.
  int lifespan = FBLS;
  GetStudyPeriod(lifespan, FLCACalcNorm);
  return lifespan;
}

void TOrmaProject::setCalcoptions(const TOrmaCalcOptions& value) {
  FCalcOptions = value;
  for (const auto& g : FGroupList) {
    // Each group keeps its own options and takes over just the norm, the three altitudes and the
    // meteo, so its temperatures and other settings survive a change at project level. A new field
    // that has to be common to the whole project must be added to this list.
    TOrmaCalcOptions own = g->ownCalcoptions();
    own.NormForCalc = value.NormForCalc;
    own.StationAltitude = value.StationAltitude;
    own.BldAltitude = value.BldAltitude;
    own.DefaultAltitude = value.DefaultAltitude;
    own.meteo = value.meteo;
    g->setCalcoptions(own);
  }
}

// ---------------------------------------------------------------------------------------------------------
// Modified state and readiness

bool TOrmaProject::GetModified() const {
  // The project's own flag is asked first, as the cheapest answer. Groups are not asked: AddGroup
  // and DeleteGroup mark the project itself when their caller wants the change to count.
  if (FModified) return true;
  for (const auto& e : FElementsList)
    if (e->Modified()) return true;
  if (FEnergy->Modified()) return true;
  for (const auto& t : FTechnical)
    if (t->Modified()) return true;
  return false;
}

void TOrmaProject::ResetModified(bool doUpdateMenu) {
  // The elements are reset without a menu update, which would otherwise run once per element; the
  // call on the base at the end passes on the caller's wish.
  for (const auto& e : FElementsList) e->ResetModified(false);
  FEnergy->ResetModified(true);
  for (const auto& t : FTechnical) t->ResetModified(true);
  TOrmaElem::ResetModified(doUpdateMenu);
}

bool TOrmaProject::IsReadyForCalculus(QString& err) {
  err.clear();
  bool ready = true;
  // Each part is asked even after one has refused, so the user gets all the messages together,
  // joined by "<br>". A part may refuse without a message, so the result can be false with err
  // empty: test the result, not the text.
  const auto ask = [&](TOrmaElem* e) {
    QString msg;
    if (e->IsReadyForCalculus(msg)) return;
    ready = false;
    if (!msg.isEmpty()) err += (err.isEmpty() ? QString() : QStringLiteral("<br>")) + msg;
  };
  for (const auto& e : FElementsList) ask(e.get());
  ask(FEnergy.get());
  for (const auto& t : FTechnical) ask(t.get());
  return ready;
}

// ---------------------------------------------------------------------------------------------------------
// Floor areas and technical parts

double TOrmaProject::catFloorArea(int category) const {
  // A category outside the range reads as 0 and is ignored by the setter, so callers may pass one
  // without a check.
  return category >= 0 && category < LCAZoneCount ? FCatFloorArea[size_t(category)] : 0;
}

void TOrmaProject::setCatFloorArea(int category, double value) {
  if (category >= 0 && category < LCAZoneCount) FCatFloorArea[size_t(category)] = value;
}

int TOrmaProject::NbTechnicalValid() const {
  return int(std::count_if(FTechnical.begin(), FTechnical.end(), [](const auto& t) { return t->isValid(); }));
}

TOrmaTecType TOrmaProject::GetTecAtPos(int pos, bool& found) const {
  found = false;
  // Counts down over the valid parts, skipping the others without using up a position. With valid
  // parts at kinds 0, 2 and 3, position 1 skips kind 1 and gives kind 2. A negative position never
  // reaches zero and ends as not found.
  for (int k = 0; k < OrmaTecTypeCount; ++k) {
    if (!FTechnical[size_t(k)]->isValid()) continue;
    if (pos-- == 0) {
      found = true;
      return TOrmaTecType(k);
    }
  }
  // Just a filler: itProd is also a real kind, so the caller has to look at found.
  return itProd;
}

bool TOrmaProject::ReplaceTechnicalPart(std::unique_ptr<TOrmaTechnical> part,
                                        std::unique_ptr<TOrmaTechnical>* previous) {
  // The kind is used as an index below, so a part read with an unknown kind is refused. The part
  // was handed over by value and is then destroyed, not given back.
  if (!part || !part->knownType()) return false;
  std::unique_ptr<TOrmaTechnical>& held = FTechnical[size_t(part->tecType())];
  // The slot is left null for a moment and filled by the next statement. A caller that passes no
  // place for the former part has it destroyed by that assignment.
  if (previous) *previous = std::move(held);
  held = std::move(part);
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Elements

TOrmaElem* TOrmaProject::Element(int i) const {
  return i >= 0 && i < ElementsCount() ? FElementsList[size_t(i)].get() : nullptr;
}

int TOrmaProject::ItemsCount() const {
  return int(std::count_if(FElementsList.begin(), FElementsList.end(),
                           [](const auto& e) { return e->elemtype() == eltOrmaItem; }));
}

TOrmaItem* TOrmaProject::Items(int i) const {
  if (i < 0) return nullptr;
  // Positions count construction elements alone: in a list of element, window, element, Items(1)
  // is the third entry. Each call searches from the start, so a loop over all items costs the
  // square of the list; long loops are better made over FElementsList.
  for (const auto& e : FElementsList)
    if (e->elemtype() == eltOrmaItem && i-- == 0) return static_cast<TOrmaItem*>(e.get());
  return nullptr;
}

void TOrmaProject::AddElem(std::unique_ptr<TOrmaElem> elem, bool updModified) {
  // The plain pointer is taken before the move, which empties elem.
  TOrmaElem* e = elem.get();
  FElementsList.push_back(std::move(elem));
  e->setIdxList(ElementsCount() - 1);
  // Numbers are handed out once and rise from FNextElementNumber, which Clear does not set back.
  // The number must be set before elementJoined, which files the element under it.
  e->setNumber(FNextElementNumber++);
  elementJoined(e);
  // Kept by identifier and not by pointer, so that LoadCutText can look for the element even if it
  // has gone since. It names the element during whose reading a file broke off.
  FLastAddedElem = e->GUId();
  // Loading passes false, so that reading a file does not count as a change by the user.
  if (updModified) {
    e->SetModified();
    SetModified();
  }
}

TOrmaItem* TOrmaProject::AddItem(bool updModified) {
  // The item is kept as a typed pointer before it goes into the list, which stores the base type.
  // The list owns it: the pointer returned is good until the item is deleted or taken out.
  auto item = std::make_unique<TOrmaItem>(this);
  TOrmaItem* p = item.get();
  AddElem(std::move(item), updModified);
  return p;
}

int TOrmaProject::WindowsCount() const {
  return int(std::count_if(FElementsList.begin(), FElementsList.end(),
                           [](const auto& e) { return e->elemtype() == eltOrmaWindow; }));
}

TOrmaWindow* TOrmaProject::Windows(int i) const {
  if (i < 0) return nullptr;
  // Counts windows alone, as Items does for construction elements, with the same full search at
  // each call.
  for (const auto& e : FElementsList)
    if (e->elemtype() == eltOrmaWindow && i-- == 0) return static_cast<TOrmaWindow*>(e.get());
  return nullptr;
}

TOrmaWindow* TOrmaProject::AddWindow(bool updModified) {
  auto window = std::make_unique<TOrmaWindow>(this);
  TOrmaWindow* p = window.get();
  AddElem(std::move(window), updModified);
  return p;
}

int TOrmaProject::IndexOf(const TOrmaElem* anElem) const {
  for (int i = 0; i < ElementsCount(); ++i)
    if (FElementsList[size_t(i)].get() == anElem) return i;
  return -1;
}

void TOrmaProject::indexElementsByNumber() const {
  // If two elements shared a number, the later one in the list would win and the index would stay
  // smaller than the list, so ElementByNumber would rebuild it at each call.
  FElementsByNumber.clear();
  FElementsByNumber.reserve(qsizetype(FElementsList.size()));
  for (const auto& e : FElementsList) FElementsByNumber.insert(e->Number(), e.get());
  FElementsByNumberStale = false;
}

void TOrmaProject::elementJoined(TOrmaElem* elem) {
  // A stale index is rebuilt in full at the next lookup, so adding to it now would be wasted work.
  if (!FElementsByNumberStale) FElementsByNumber.insert(elem->Number(), elem);
}

void TOrmaProject::elementLeft(const TOrmaElem* elem) {
  if (FElementsByNumberStale) return;
  // The entry is removed only if it really points to this element. If the element was renumbered
  // since the index was built, its old entry cannot be found under the new number, and the whole
  // index is marked stale rather than leave a pointer to an element that may soon be destroyed.
  const auto at = FElementsByNumber.constFind(elem->Number());
  if (at != FElementsByNumber.constEnd() && *at == elem)
    FElementsByNumber.erase(at);
  else
    FElementsByNumberStale = true;
}

TOrmaElem* TOrmaProject::ElementByNumber(int number) const {
  // The size test catches a list changed without a report to the index.
  if (FElementsByNumberStale || FElementsByNumber.size() != qsizetype(FElementsList.size()))
    indexElementsByNumber();
  TOrmaElem* e = FElementsByNumber.value(number);
  // The index files an element under the number it had then. A hit whose number has changed since
  // shows that the index is out of date, so it is built again and asked once more.
  if (e && e->Number() != number) {
    indexElementsByNumber();
    e = FElementsByNumber.value(number);
  }
  return e;
}

bool TOrmaProject::PutElementsInOrder(const std::vector<int>& numbers) {
  // With equal lengths, known numbers and no repeats, the list given is a full rearrangement: no
  // element can be lost.
  if (numbers.size() != FElementsList.size()) return false;
  QHash<int, size_t> placeOf;
  placeOf.reserve(qsizetype(numbers.size()));
  for (size_t i = 0; i < FElementsList.size(); ++i) placeOf.insert(FElementsList[i]->Number(), i);
  std::vector<std::unique_ptr<TOrmaElem>> ordered(numbers.size());
  std::vector<bool> taken(numbers.size(), false);
  // Everything is checked before anything moves, so a refusal leaves the list untouched. For
  // elements numbered 4, 7 and 9, the order 9, 4, 7 is accepted, while 9, 9, 4 fails at the second
  // 9 through taken.
  for (size_t k = 0; k < numbers.size(); ++k) {
    const auto at = placeOf.constFind(numbers[k]);
    if (at == placeOf.constEnd() || taken[*at]) return false;
    taken[*at] = true;
  }
  // The elements keep their addresses, so the index by number stays right. Their IdxList is not
  // changed here: a later ManualSort would bring back the order it describes.
  for (size_t k = 0; k < numbers.size(); ++k)
    ordered[k] = std::move(FElementsList[placeOf.value(numbers[k])]);
  FElementsList = std::move(ordered);
  return true;
}

bool TOrmaProject::Holds(const TOrmaElem* elem) const {
  if (!elem) return false;
  // Compares addresses and does not look into the element, so a pointer to one already deleted can
  // be asked about. Groups are not covered; IndexOfGroup answers for them.
  if (elem == FEnergy.get() || IndexOf(elem) >= 0) return true;
  for (const auto& part : FTechnical)
    if (part.get() == elem) return true;
  return false;
}

bool TOrmaProject::DeleteItem(TOrmaItem*& anItem, bool updModified) {
  // A null or foreign pointer gives -1, which TakeElement refuses, so nothing is deleted and the
  // caller's pointer stays as it was.
  const int idx = anItem ? IndexOf(anItem) : -1;
  // The element taken out is owned by the temporary result and is destroyed at the end of this
  // condition. The caller's pointer is dead from here on, which is why it is passed by reference
  // and set to null below.
  if (!TakeElement(idx)) return false;
  for (int i = idx; i < ElementsCount(); ++i) FElementsList[size_t(i)]->setIdxList(i);
  anItem = nullptr;
  if (updModified) SetModified();
  return true;
}

std::unique_ptr<TOrmaElem> TOrmaProject::TakeElement(int place) {
  if (place < 0 || place >= ElementsCount()) return nullptr;
  // Ownership goes to the caller, who can put the element back with InsertElement. The IdxList of
  // the elements behind it is not adjusted here; the two delete methods do that themselves.
  std::unique_ptr<TOrmaElem> taken = std::move(FElementsList[size_t(place)]);
  FElementsList.erase(FElementsList.begin() + place);
  // Done after the list has shrunk, so that the index and the list have the same size again and
  // the next lookup need not rebuild.
  elementLeft(taken.get());
  return taken;
}

bool TOrmaProject::InsertElement(int place, std::unique_ptr<TOrmaElem> elem, int number) {
  // A place equal to the count is allowed and appends. On refusal the element is destroyed with
  // the parameter, since it was handed over by value.
  if (!elem || place < 0 || place > ElementsCount()) return false;
  if (number >= 0) elem->setNumber(number);
  // The number wanted is kept if it is free; a negative or used one is replaced by the next new
  // number. The test comes before the insertion, or the element could find itself. An element put
  // back as number 12 while the next number is 8 moves the next one to 13, so that 12 is not given
  // out again.
  if (elem->Number() < 0 || ElementByNumber(elem->Number()))
    elem->setNumber(FNextElementNumber++);
  else
    FNextElementNumber = std::max(FNextElementNumber, elem->Number() + 1);
  TOrmaElem* e = elem.get();
  FElementsList.insert(FElementsList.begin() + place, std::move(elem));
  elementJoined(e);
  return true;
}

bool TOrmaProject::DeleteWindow(TOrmaWindow* aWin, bool updModified) {
  const int idx = aWin ? IndexOf(aWin) : -1;
  // The type is checked before the element is taken out, because by then it would be lost. Unlike
  // DeleteItem, the pointer comes by value, so the caller has to forget it on success.
  if (idx < 0 || FElementsList[size_t(idx)]->elemtype() != eltOrmaWindow || !TakeElement(idx)) return false;
  for (int i = idx; i < ElementsCount(); ++i) FElementsList[size_t(i)]->setIdxList(i);
  if (updModified) SetModified();
  return true;
}

void TOrmaProject::AutoSort() {
  const auto rank = [](const TOrmaElem* e) {
    // 0 envelope elements, 1 internal elements, 2 doors, 3 windows.
    if (e->elemtype() != eltOrmaItem) return 3;
    const auto* it = static_cast<const TOrmaItem*>(e);
    return it->IsDoor() ? 2 : it->IsInternal() ? 1 : 0;
  };
  // Sorts by rank, then for ranks 0 and 1 by descending environment type, then by caption without
  // regard to case. The IdxList values are left alone, so ManualSort can bring back the order the
  // user had before.
  std::stable_sort(FElementsList.begin(), FElementsList.end(), [&](const auto& a, const auto& b) {
    const int ra = rank(a.get()), rb = rank(b.get());
    if (ra != rb) return ra < rb;
    if (ra < 2) {
      const int ea = static_cast<const TOrmaItem*>(a.get())->OwnerEnvType();
      const int eb = static_cast<const TOrmaItem*>(b.get())->OwnerEnvType();
      if (ea != eb) return ea > eb;
    }
    return a->caption().compare(b->caption(), Qt::CaseInsensitive) < 0;
  });
}

TOrmaElem* TOrmaProject::GetElementById(const QString& id) const {
  // The comparison is exact, so the identifier must be written in the same case as the element's
  // own.
  for (const auto& e : FElementsList)
    if (e->GUId() == id) return e.get();
  return nullptr;
}

void TOrmaProject::ManualSort() {
  // Sorts by the IdxList each element holds. Elements with equal values keep their present order,
  // so the result does not depend on chance.
  std::stable_sort(FElementsList.begin(), FElementsList.end(),
                   [](const auto& a, const auto& b) { return a->IdxList() < b->IdxList(); });
}

bool TOrmaProject::MoveElement(int from, int to) {
  const int n = ElementsCount();
  // The target is the place the element has after the move. In A B C D E, moving 1 to 3 gives A C
  // D B E. Since to is below n, it is still a valid place, at most the end, once the element has
  // been removed.
  if (from < 0 || from >= n || to < 0 || to >= n) return false;
  auto moved = std::move(FElementsList[size_t(from)]);
  FElementsList.erase(FElementsList.begin() + from);
  FElementsList.insert(FElementsList.begin() + to, std::move(moved));
  // The new order becomes the user's order: without this, the next ManualSort would undo the move.
  for (int i = 0; i < n; ++i) FElementsList[size_t(i)]->setIdxList(i);
  return true;
}

void TOrmaProject::FillUsedMaterialsDB(QList<const TProjectMatDB*>& list) {
  for (int i = 0; i < ItemsCount(); ++i) Items(i)->FillUsedMaterialsDB(list);
}

TOrmaElemsStatus TOrmaProject::StatusElems() {
  TOrmaElemsStatus s;
  // Outside a building project the elements are not checked one by one: having one is enough.
  if (!IsBLD()) {
    s.envelope = ItemsCount() == 0 ? staNOT : staOk;
    return s;
  }
  // Stays alive until the method returns, so all the readiness checks of the loop run inside one
  // read scope.
  const TOrmaItemReadScope sharedConstructions;
  for (int i = 0; i < ItemsCount(); ++i) {
    TOrmaItem* it = Items(i);
    const bool unheated = it->ParentZone() == 0;
    // An element can count in two groups. An internal one in zone 0 counts as unheated and as
    // internal, an external one in zone 0 as unheated alone, and an external one in another zone
    // as envelope. A null entry means that the group does not concern it.
    const std::array<TOrmaStatus*, 3> groups = {!it->IsInternal() && !unheated ? &s.envelope : nullptr,
                                                unheated ? &s.unheated : nullptr,
                                                it->IsInternal() ? &s.internal : nullptr};
    // A group with an element not ready stays so: readiness is asked only for the groups still open.
    if (std::none_of(groups.begin(), groups.end(), [](const TOrmaStatus* g) { return g && *g != staKO; }))
      continue;
    QString err;
    const TOrmaStatus status = it->IsReadyForCalculus(err) ? staOk : staKO;
    // staKO sticks: a ready element that comes later must not turn its group back to staOk.
    for (TOrmaStatus* g : groups)
      if (g && *g != staKO) *g = status;
  }
  return s;
}

// ---------------------------------------------------------------------------------------------------------
// Situations

TOrmaGroup* TOrmaProject::Groups(int i) const {
  return i >= 0 && i < GroupsCount() ? FGroupList[size_t(i)].get() : nullptr;
}

TOrmaGroup* TOrmaProject::AddGroup(bool updModified) {
  // The list owns the group through a unique_ptr, so the address returned stays good when the list
  // grows.
  FGroupList.push_back(std::make_unique<TOrmaGroup>(this));
  TOrmaGroup* g = FGroupList.back().get();
  if (updModified) {
    g->SetModified();
    SetModified();
  }
  return g;
}

int TOrmaProject::IndexOfGroup(const TOrmaGroup* aGrp) const {
  for (int i = 0; i < GroupsCount(); ++i)
    if (FGroupList[size_t(i)].get() == aGrp) return i;
  return -1;
}

bool TOrmaProject::DeleteGroup(TOrmaGroup* aGrp, bool updModified) {
  const int idx = IndexOfGroup(aGrp);
  if (idx < 0) return false;
  // The items hold a plain pointer to their group, so they are released before the group is
  // destroyed. They stay in the project and are then saved among the elements outside groups.
  for (int i = 0; i < ItemsCount(); ++i)
    if (Items(i)->SelectedGroup() == aGrp) Items(i)->setSelectedGroup(nullptr);
  FGroupList.erase(FGroupList.begin() + idx);
  if (updModified) SetModified();
  return true;
}

TOrmaGroup* TOrmaProject::GetGroupById(const QString& id) const {
  for (const auto& g : FGroupList)
    if (g->GUId() == id) return g.get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Block "ORMAGROUPS"

void TOrmaProject::WriteProjectKeys(QTextStream& file, const QString& indent, bool withFileName) {
  // The names written here and those asked for in ReadProjectKeys belong together: a key added on
  // one side needs its partner on the other.
  const auto key = [&](const char* name, const QString& value) {
    WriteProjectKey(file, QString::fromLatin1(name), value, indent);
  };
  const auto num = [](long double v) { return FloatToStrDot(v); };
  const auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
  // A value outside its table is written as an empty text. When read back, an empty identifier
  // takes the default without a message.
  const auto id = [](const auto& table, int i) {
    return i >= 0 && i < int(table.size()) ? QLatin1String(table[size_t(i)]) : QLatin1String();
  };
  const TLCACalcOptions& o = FLCACalcOpts;
  const TQuickParams& q = o.quickParams;
  key("CreatedProgVersion", CreatedProgVersion);
  key("CreatedDate", CreatedDate);
  if (withFileName) key("File", FFilename);
  key("CommentTitle0", CommentTitle0);
  key("CommentTitle1", CommentTitle1);
  key("CommentContain0", CommentContain0);
  key("CommentContain1", CommentContain1);
  WriteAddressBlock(file, QStringLiteral("auth_"), AuthorAddr, indent);
  WriteAddressBlock(file, QStringLiteral("proj_"), ProjectAddr, indent);
  WriteAddressBlock(file, QStringLiteral("owner_"), OwnerAddr, indent);
  key("lenozDate_", num(DateToProjectDays(LenozDate)));
  key("lenotExpertNr_", LenozExpertNr);
  // The user's own value and not bls(), so that a period imposed by one norm is not kept when the
  // norm changes.
  key("bls", QString::number(FBLS));
  key("excavHeight", num(ExcavHeight));
  key("excavLength", num(ExcavLength));
  key("excavWidth", num(ExcavWidth));
  key("PVautoconso", num(PVAutoConso));
  key("PVautoconsoMode", QString::number(PVAutoConsoMode));
  key("PVEfficiencyData", QString::number(PVEfficiencyData));
  // The stored choice is written, not the one ExcavMode gives, which can be 0 just because of the
  // versions in use.
  key("excavMode", QString::number(ExcavModeStored));
  key("excavMachine", id(LCAExcavMachineIds, ExcavMachineStored));
  key("excavDistance", num(ExcavDistance));
  key("excavDensity", num(ExcavDensity));
  key("excavVehicle", id(LCAExcavVehicleIds, ExcavVehicle));
  key("excavVolume", num(ExcavVolume));
  key("excavBackfill", num(ExcavBackfill));
  key("prepWorkShoring", PrepWorkShoring);
  key("prepWorkPiles", PrepWorkPiles);
  key("prepWorkWaterPumping", PrepWorkWaterPumping);
  key("projectType", QString::number(FProjectType));
  key("lcaCalcNorm", QString::number(FLCACalcNorm));
  key("mode", QString::number(FMode));
  key("content", QString::number(FContent));
  key("useAllZones", flag(o.useAllZones));
  key("useLoss", flag(o.useLoss));
  key("useTransport", QString::number(o.useTransport));
  key("useQuickCalc", flag(o.useQuickCalc));
  key("nbReplType", QString::number(o.nbReplType));
  key("calcVersion", id(LCACalcVersionIds, o.calcVersion));
  key("dataVersion", QString::number(o.dataVersion));
  key("threshold", id(LCAThresholdIds, o.threshold));
  key("useDataManuf", flag(o.useDataManuf));
  key("useDataUser", flag(o.useDataUser));
  key("is2040OccupPrecrip", flag(o.is2040OccupPrecrip));
  key("is2040FoodShop", flag(o.is2040FoodShop));
  key("shuttering", id(LCACoffrageIds, o.coffrage));
  key("lifespanmode", id(LCALifespanModeIds, o.lifespanMode));
  key("smallbuilding", id(LCASmallBuildingIds, o.smallBuilding));
  key("intWallType", QString::number(q.intWallType));
  key("intWallDegree", QString::number(q.intWallDegree));
  key("intWallNoiseProtect", QString::number(q.intWallNoiseProtect));
  key("intWallAvgHeight", num(q.intWallAvgHeight));
  key("intFloorType", QString::number(q.intFloorType));
  key("intFloorThickness", QString::number(q.intFloorThickness));
  key("floorAreaAgainstNH", num(q.floorAreaAgainstNH));
  key("nhFloorNb", QString::number(q.nhFloorNb));
  key("ugFloorArea", num(q.ugFloorArea));
  key("ugFloorNb", QString::number(q.ugFloorNb));
  key("useBHE", flag(q.useBHE));
  key("pvArea", num(q.pvArea));
  key("stcArea", num(q.stcArea));
  key("renovationType", QString::number(q.renovationType));
  const TLCAQuickRenovTechnical& r = q.renovTechnical;
  key("renovHeatProd", flag(r.renovHeatProd));
  key("renovHeatDist", flag(r.renovHeatDist));
  key("renovHeatDiff", flag(r.renovHeatDiff));
  key("renovVentilEvac", flag(r.renovVentilEvac));
  key("renovVentilStd", flag(r.renovVentilStd));
  key("renovVentilCanadian", flag(r.renovVentilCanadian));
  key("renovSanitary", flag(r.renovSanitary));
  key("renovElectrical", flag(r.renovElectrical));
  QString areas;
  // Each area is preceded by a blank, so areas of 120, 0 and 35.5 give " 120 0 35.5". The reader
  // trims the front and then counts blanks to find the category, so zeros must be written too.
  for (double a : FCatFloorArea) areas += QLatin1Char(' ') + num(a);
  key("catFloorArea", areas);
  // Settings of the technical page and the LCA options kept beyond the keys above, each only when it is not
  // the value a file without it reads.
  if (q.pvPower != 0) key("pvPower", num(q.pvPower));
  if (PVDataType != 0) key("PVDataType", QString::number(PVDataType));
  if (o.useFixedLifespans) key("useFixedLifespans", flag(true));
  if (!o.isCorrLimitRenov) key("isCorrLimitRenov", flag(false));
  if (o.reuseFactor != 0) key("reuseFactor", num(o.reuseFactor));
  key("transport", Transports);
  key("predim", Predim);
}

namespace {

// The default calculation version of a norm for older files that hold no readable version.
TLCACalcVersion normFileDefaultCalcVersion(TLCANorm norm) {
  switch (norm) {
    case cn2000W:
    case cnDGNB:
    case cnLux:
      return verMECO2021;
    default:
      return verMECO2023;
  }
}

// The data version of a project whose stored one the norm and calculation version do not allow: the norm's
// default when allowed, else the newest allowed one.
TLCADataVersion AllowedDataVersion(TLCANorm norm, TLCACalcVersion calcVersion) {
  const TLCADataVersion def = NormDefaultDataVersion(norm);
  // The norm's default is preferred to a newer version that is also allowed; the search from the
  // newest down serves only when it is refused.
  if (IsDataVersionAllowed(def, norm, calcVersion)) return def;
  for (int dv = LCADataVersionCount - 1; dv >= 0; --dv)
    if (IsDataVersionAllowed(TLCADataVersion(dv), norm, calcVersion)) return TLCADataVersion(dv);
  // Reached when no version at all is allowed: the default is returned all the same, so a caller
  // cannot take the result as proof that the version is allowed.
  return def;
}

}  // namespace

void TOrmaProject::ReadProjectKeys(const TProjectKeyList& keys, TProjectFileReader& file) {
  const auto warnKey = [&](const char* name, const char* ident, const char* text) {
    // Speaks up only for a key that is in the file, at the line of that key; a missing key takes
    // its default in silence.
    if (const TProjectKey* k = keys.find(QString::fromLatin1(name)))
      file.warnAt(k->line, ProjectText(QString::fromLatin1(ident), QString::fromUtf8(text))
                               .replace(QLatin1String("%1"), k->name)
                               .replace(QLatin1String("%2"), k->value));
  };
  const auto ranged = [&](const char* name, int last, int defaultValue = 0) {
    const int v = keys.integer(QString::fromLatin1(name), defaultValue, &file);
    // Guards the casts to enumerations below: a number outside 0 to last would become a value
    // without a name. With last 2, "3" and "-1" both give the default and a message.
    if (v >= 0 && v <= last) return v;
    warnKey(name, "ProjectFileValueOutOfRange",
            "la valeur \"%2\" de \"%1\" est hors limites, la valeur par défaut est prise");
    return defaultValue;
  };
  const auto number = [&](const char* name, long double def = 0) {
    return keys.number(QString::fromLatin1(name), def, &file);
  };
  const auto integer = [&](const char* name, int def = 0) {
    return keys.integer(QString::fromLatin1(name), def, &file);
  };
  const auto one = [&](const char* name) { return keys.isOne(QString::fromLatin1(name)); };
  const auto text = [&](const char* name) { return keys.text(QString::fromLatin1(name)); };
  // An identifier of a table; def (with a message when a value was given) when none matches.
  const auto ident = [&](const char* name, const auto& table, int def) {
    const QString v = TrimBlanks(keys.raw(QString::fromLatin1(name)));
    const int i = IndexOfLCAIdentifier(table, v);
    if (i >= 0) return i;
    if (!v.isEmpty())
      warnKey(name, "ProjectFileUnknownId",
              "l'identifiant \"%2\" de \"%1\" est inconnu, la valeur par défaut est prise");
    return def;
  };

  CreatedProgVersion = text("CreatedProgVersion");
  CreatedDate = text("CreatedDate");
  LenozDate = ProjectDaysToDate(double(number("lenozDate_")));
  LenozExpertNr = text("lenotExpertNr_");
  CommentTitle0 = text("CommentTitle0");
  CommentTitle1 = text("CommentTitle1");
  CommentContain0 = text("CommentContain0");
  CommentContain1 = text("CommentContain1");
  ReadAddressBlock(QStringLiteral("auth_"), keys, AuthorAddr);
  ReadAddressBlock(QStringLiteral("proj_"), keys, ProjectAddr);
  ReadAddressBlock(QStringLiteral("owner_"), keys, OwnerAddr);

  // Read before the LCA options, because the branch for projects that are not LCA ones builds its
  // defaults from FBLS.
  FBLS = integer("bls", kDefaultBLS);
  ExcavHeight = number("excavHeight");
  ExcavLength = number("excavLength");
  ExcavWidth = number("excavWidth");
  PVAutoConso = number("PVAutoconso", 1);
  PVAutoConsoMode = integer("PVAutoConsoMode");
  PVEfficiencyData = integer("PVEfficiencyData");
  ExcavModeStored = integer("excavMode");
  ExcavMachineStored = TLCAExcavMachine(ident("excavMachine", LCAExcavMachineIds, lcaExcavMachineAvg));
  ExcavDistance = number("excavDistance");
  ExcavDensity = number("excavDensity");
  ExcavVehicle = TLCAExcavVehicle(ident("excavVehicle", LCAExcavVehicleIds, lcaExcavVehicle320));
  ExcavVolume = number("excavVolume");
  ExcavBackfill = number("excavBackfill");
  PrepWorkShoring = text("prepWorkShoring");
  PrepWorkPiles = text("prepWorkPiles");
  PrepWorkWaterPumping = text("prepWorkWaterPumping");

  FProjectType = TOrmaProjectType(ranged("projectType", prjRenov));
  FLCACalcNorm = TLCANorm(ranged("lcaCalcNorm", LCANormCount - 1));
  // The order from here on matters: the norm and the mode must be known before IsLCA is asked, and
  // before the versions that depend on them are chosen.
  FMode = TOrmaMode(ranged("mode", modPHBECO));
  // The content counts only in a whole-building LCA project; the mode is the one just read.
  FContent = IsLCA() && FContent == contBuilding ? TOrmaContent(ranged("content", contBuilding)) : contElems;

  TLCACalcOptions& o = FLCACalcOpts;
  if (IsLCA()) {
    o.useAllZones = one("useAllZones");
    o.useLoss = one("useLoss");
    o.useQuickCalc = one("useQuickCalc");
    o.useTransport = TLCATransportType(ranged("useTransport", LCATransportUser));
    o.nbReplType = TLCANbReplType(ranged("nbReplType", nrNone));
    const QString cv = TrimBlanks(keys.raw(QStringLiteral("calcVersion")));
    const TLCACalcVersion normDefault = normFileDefaultCalcVersion(FLCACalcNorm);
    // A version may be a GUID with or without braces, so both forms are tried. An empty or missing
    // value is no GUID either: it goes through the older form, fails as a number and takes the
    // norm's default without a message.
    if (QUuid::fromString(cv).isNull() &&
        QUuid::fromString(QLatin1Char('{') + cv + QLatin1Char('}')).isNull()) {
      // Older files: numbers, shifted by two from 6 on.
      if (cv == QLatin1String("4")) {
        o.calcVersion = verMECO2013;
        o.threshold = limSIA2040_2011;
      } else if (cv == QLatin1String("5")) {
        o.calcVersion = verMECO2020;
        o.threshold = limSIA2040_2017;
      } else {
        bool ok = false;
        int v = cv.toInt(&ok);
        // "3" stays 3 and "7" becomes 5. The range is tested after the shift, as it is the shifted
        // number that gets cast to a version.
        if (ok) v -= cv.compare(QLatin1String("5")) > 0 ? 2 : 0;
        if (ok && (v < 0 || v >= LCACalcVersionCount)) {
          warnKey("calcVersion", "ProjectFileValueOutOfRange",
                  "la valeur \"%2\" de \"%1\" est hors limites, la valeur par défaut est prise");
          ok = false;
        }
        o.calcVersion = ok ? TLCACalcVersion(v) : normDefault;
        // Here the threshold is a plain number, while next to a GUID version it is an identifier
        // of the table. The form of the version decides how the threshold is read.
        o.threshold = TLCAThreshold(ranged("threshold", LCAThresholdCount - 1, limMinergieEco));
      }
    } else {
      o.calcVersion = TLCACalcVersion(ident("calcVersion", LCACalcVersionIds, normDefault));
      o.threshold = TLCAThreshold(ident("threshold", LCAThresholdIds, limMinergieEco));
    }
    // Not a key of its own: it follows from the version just settled, as in SetLCACalcVersion.
    o.ct2032version = Ct2032VersionOf(o.calcVersion);
    const int dv = integer("dataVersion", datKBOB2022v7);
    // The range test comes first, so the cast is good before the question is put. A version the
    // norm does not allow is replaced without a message. Norm and calculation version must both be
    // final by now.
    if (dv >= 0 && dv < LCADataVersionCount &&
        IsDataVersionAllowed(TLCADataVersion(dv), FLCACalcNorm, o.calcVersion))
      o.dataVersion = TLCADataVersion(dv);
    else
      o.dataVersion = AllowedDataVersion(FLCACalcNorm, o.calcVersion);
    o.useDataManuf = one("useDataManuf");
    o.useDataUser = one("useDataUser");
    o.is2040OccupPrecrip = one("is2040OccupPrecrip");
    o.is2040FoodShop = one("is2040FoodShop");
    o.coffrage = TLCACoffrage(ident("shuttering", LCACoffrageIds, cofReinforcedConcrete));
    o.lifespanMode = TLCALifespanMode(ident("lifespanMode", LCALifespanModeIds, lcaLifespanModeOld));
    o.smallBuilding = TLCASmallBuilding(ident("smallbuilding", LCASmallBuildingIds, small1000));
  } else {
    // The options the file does not give are those of a new project, so that a project read twice (or
    // a file holding two project blocks) writes what a fresh reading gives.
    const TLCACalcOptions fresh = NewProjectLCAOptions(FBLS);
    o.nbReplType = fresh.nbReplType;
    o.useDataManuf = fresh.useDataManuf;
    o.useDataUser = fresh.useDataUser;
    o.is2040OccupPrecrip = fresh.is2040OccupPrecrip;
    o.is2040FoodShop = fresh.is2040FoodShop;
    o.coffrage = fresh.coffrage;
    o.lifespanMode = fresh.lifespanMode;
    o.smallBuilding = fresh.smallBuilding;
    o.useAllZones = o.useLoss = o.useQuickCalc = false;
    o.useTransport = LCATransportNone;
    o.calcVersion = verMECO2023;
    o.ct2032version = ct2032_2020;
    o.dataVersion = datKBOB2022v7;
    o.threshold = limMinergieEco;
  }
  o.LuxOpts.autoIntWall = o.LuxOpts.autoIntFloor = false;
  o.LuxOpts.nbFloors = 1;
  o.LuxOpts.iEco12Method = luxIEco12MethodCalcLambdaDensity;

  TQuickParams& q = o.quickParams;
  q.intWallType = TLCAIntWallType(ranged("intWallType", iwGlasbau));
  q.intWallDegree = TLCAIntWallDegree(ranged("intWallDegree", degHigh));
  q.intWallNoiseProtect = TLCANoiseProtect(ranged("intWallNoiseProtect", npHigh));
  q.intWallAvgHeight = double(number("intWallAvgHeight"));
  q.intFloorType = TLCAIntFloorType(ranged("intFloorType", ifHolzhohlkastendecke));
  q.intFloorThickness = TLCAIntFloorThickness(ranged("intFloorThickness", ifT10));
  q.floorAreaAgainstNH = double(number("floorAreaAgainstNH"));
  q.nhFloorNb = integer("nhFloorNb");
  q.ugFloorArea = double(number("ugFloorArea"));
  q.ugFloorNb = integer("ugFloorNb");
  q.useBHE = one("useBHE");
  q.pvArea = double(number("pvArea"));
  q.stcArea = double(number("stcArea"));
  q.renovationType = TLCATypeRenovation(ranged("renovationType", renov_c));
  TLCAQuickRenovTechnical& r = q.renovTechnical;
  r.renovHeatProd = one("renovHeatProd");
  r.renovHeatDist = one("renovHeatDist");
  // Files written before the emission had its own key take it from the distribution.
  r.renovHeatDiff = TrimBlanks(keys.raw(QStringLiteral("renovHeatDiff"))).isEmpty() ? r.renovHeatDist
                                                                                    : one("renovHeatDiff");
  r.renovVentilEvac = one("renovVentilEvac");
  r.renovVentilStd = one("renovVentilStd");
  r.renovVentilCanadian = one("renovVentilCanadian");
  r.renovSanitary = one("renovSanitary");
  r.renovElectrical = one("renovElectrical");

  // Cut at each blank: an empty part (two blanks in a row) is the 0 of its category, the later ones keep
  // their places.
  const QStringList areas = TrimBlanks(text("catFloorArea")).split(QLatin1Char(' '));
  // Runs over the categories and not over the parts, so a short list fills up with 0 and surplus
  // parts are ignored. "120  35", with two blanks, gives 120, 0 and 35. Text that does not read,
  // infinities and NaN also give 0, so one bad area cannot spoil the sums.
  for (int c = 0; c < LCAZoneCount; ++c) {
    long double v = 0;
    FCatFloorArea[size_t(c)] =
        c < areas.size() && TryStrToFloatDot(areas[c], v) && std::isfinite(v) ? double(v) : 0;
  }
  // The writer leaves this key and the next ones out at their usual values, so a missing key keeps
  // what the project holds. That is right only if the project starts from a new project's values,
  // which ReadOwnFieldsFromProjectFile sets first for this reason.
  if (keys.find(QStringLiteral("pvPower"))) q.pvPower = double(number("pvPower"));
  PVDataType = integer("PVDataType", PVDataType);
  if (keys.find(QStringLiteral("useFixedLifespans"))) o.useFixedLifespans = one("useFixedLifespans");
  if (keys.find(QStringLiteral("isCorrLimitRenov"))) o.isCorrLimitRenov = one("isCorrLimitRenov");
  if (keys.find(QStringLiteral("reuseFactor"))) o.reuseFactor = double(number("reuseFactor"));
  Transports = text("transport");
  Predim = text("predim");
}

void TOrmaProject::SaveOwnFieldsToProjectFile(QTextStream& file, const QString& indent, bool withFileName) {
  WriteProjectKeys(file, indent, withFileName);
  // The flags are set on a copy: saving must not change the options in use. They are the ones
  // normaliseCalcOptions forces, plus the renovation mark taken from the project type.
  TOrmaCalcOptions opts = FCalcOptions;
  opts.OwnerEnvAgainst = uag_others;
  opts.options.include(ormaOOpt_hideEnvType)
      .include(ormaOOpt_hideEnvAgainst)
      .exclude(ormaOOpt_lockNorm)
      .exclude(ormaOOpt_lockMeteo);
  opts.isRenoZone = IsRenovation();
  file << FCalcOptionsText.text(opts, indent);
}

void TOrmaProject::SaveToProjectFile(QTextStream& file, const QString& indent) {
  // The order of the blocks is also what LoadCutText tells the user about the parts that follow a
  // cut. If it changes here, those texts must change too.
  SaveOwnFieldsToProjectFile(file, indent);
  FEnergy->SaveToProjectFile(file, indent);
  // The elements, then the windows, each in list order (one pass each: Items(i) and Windows(i) search the
  // list).
  for (const auto& e : FElementsList)
    if (e->elemtype() == eltOrmaItem) {
      auto* item = static_cast<TOrmaItem*>(e.get());
      // An element with a group is left to its group, which is written further down; writing it
      // here as well would double it when the file is read.
      if (!item->SelectedGroup()) item->SaveToProjectFile(file, indent);
    }
  for (const auto& e : FElementsList)
    if (e->elemtype() == eltOrmaWindow) static_cast<TOrmaWindow*>(e.get())->SaveToProjectFile(file, indent);
  for (const auto& g : FGroupList) g->SaveToProjectFile(file, indent);
  for (const auto& t : FTechnical) t->SaveToProjectFile(file, indent);
}

void TOrmaProject::ReadFromProjectFile(TProjectFileReader& file) {
  // The line where the block opened is kept for the message on a block that never closes.
  const int openedAt = file.lineNo();
  TProjectKeyList keys;
  bool keysApplied = false;
  // Runs once: at the first nested block, at the end of the block, or after the loop if the file
  // breaks off. Nested blocks are read with the norm, mode and options already in place. Key lines
  // that follow a nested block are not collected any more.
  const auto applyKeys = [&] {
    if (keysApplied) return;
    keysApplied = true;
    ReadProjectKeys(keys, file);
  };
  bool closed = false;
  while (!file.atEnd() && !closed) {
    const QString line = file.readLine();
    QString nested;
    if (IsProjectBlockEnd(line)) {
      applyKeys();
      closed = true;
    } else if (!IsProjectBlockBegin(line, &nested)) {
      if (!keysApplied) keys.addLine(line, file.lineNo());
    } else {
      applyKeys();
      if (readCalcOptionsBlock(file, nested)) continue;
      if (sameName(nested, OrmaGroupBlock)) {
        TOrmaGroup* group = AddGroup(false);
        group->ReadFromProjectFile(file);
        // Taken after the reading, because the caption is part of what the group has just read.
        // LoadCutText names the group by it.
        FLoadLastGroup = group->Getcaption();
      } else if (sameName(nested, OrmaItemBlock)) {
        AddItem(false)->ReadFromProjectFile(file);
      } else if (sameName(nested, OrmaWindowBlock)) {
        AddWindow(false)->ReadFromProjectFile(file);
      } else if (sameName(nested, OrmaEnergyBlock)) {
        FEnergy->ReadFromProjectFile(file);
      } else if (sameName(nested, OrmaTechnicalBlock)) {
        const int partAt = file.lineNo();
        // The kind is known only once the block has been read, so a loose part of a placeholder
        // kind reads it and then takes the slot of its real kind. The slot is replaced as a whole,
        // so nothing of the former part mixes with the new one.
        auto part = std::make_unique<TOrmaTechnical>(this, itProd);
        part->ReadFromProjectFile(file);
        // Copied out now, as the part is gone after the move, even when it is refused, and the
        // warning needs the number.
        const int kind = part->tecTypeValue();
        FLoadLastTechnical = kind;
        if (!ReplaceTechnicalPart(std::move(part)))
          file.warnAt(partAt, ProjectText(QStringLiteral("ProjectFileUnknownTechnical"),
                                          QStringLiteral("installation technique de type inconnu (%1) : "
                                                         "elle n'est pas lue"))
                                  .replace(QLatin1String("%1"), QString::number(kind)));
      } else {
        // An unknown block is read through to its own end. Otherwise its END would be taken for
        // the end of the project, and what follows would be lost.
        SkipProjectBlock(file, nested);
      }
    }
  }
  if (!closed) {
    file.unclosedBlock(kProjectBlock, openedAt);
    // A file that stops within the settings still gives those it holds; nothing is applied twice
    // if they were already in place.
    applyKeys();
  }
  // The file lists elements outside groups, windows and groups one after the other, so the order
  // of reading is not the user's order; the IdxList values give it back.
  ManualSort();
  ResetModified(true);
}

bool TOrmaProject::readCalcOptionsBlock(TProjectFileReader& file, const QString& nested) {
  // False means that nothing was read, and the caller still has to deal with the block.
  if (!sameName(nested, OrmaCalcOptionsSection)) return false;
  TOrmaCalcOptions opts = ReadProjectCalcOptionsBlock(file, nested, true);
  normaliseCalcOptions(opts);
  FCalcOptions = opts;
  return true;
}

void TOrmaProject::ReadOwnFieldsFromProjectFile(TProjectFileReader& file) {
  // The values a new project holds where the keys may be silent (the keys read some only under others).
  FContent = contBuilding;
  PVDataType = 0;
  FLCACalcOpts = NewProjectLCAOptions(kDefaultBLS);
  TProjectKeyList keys;
  bool keysApplied = false;
  // Reads what SaveOwnFieldsToProjectFile writes: a text with no BEGIN or END of its own, so it
  // runs to the end of the input. Elements, energy and technical parts are not touched, and the
  // modified state stays as it is.
  while (!file.atEnd()) {
    const QString line = file.readLine();
    QString nested;
    if (!IsProjectBlockBegin(line, &nested)) {
      if (!keysApplied) keys.addLine(line, file.lineNo());
      continue;
    }
    // The keys apply before the options, which are read under them (as the whole block reads them).
    if (!keysApplied) ReadProjectKeys(keys, file);
    keysApplied = true;
    if (!readCalcOptionsBlock(file, nested)) SkipProjectBlock(file, nested);
  }
  // For a text that holds keys and no nested block.
  if (!keysApplied) ReadProjectKeys(keys, file);
}

// ---------------------------------------------------------------------------------------------------------
// Files

QString TOrmaProject::ProjectFileText() {
  QString text;
  QTextStream out(&text);
  WriteProjectFileHeader(out);
  QList<const TProjectMatDB*> used;
  FillUsedMaterialsDB(used);
  // Several elements can use the same record, and std::unique removes only neighbours, so the list
  // is sorted first. Sorting by identifier also keeps the order of the block the same from one
  // save to the next.
  std::sort(used.begin(), used.end(),
            [](const TProjectMatDB* a, const TProjectMatDB* b) { return a->id() < b->id(); });
  used.erase(std::unique(used.begin(), used.end()), used.end());
  if (!used.isEmpty()) {
    // Written before the project block: readProjectBytes takes the blocks in file order, so the
    // materials are loaded by the time the elements that use them are read.
    out << "BEGIN " << kMaterialsBlock << ProjectFileLineEndText;
    for (const TProjectMatDB* rec : used) rec->SaveToProjectFile(out);
    out << "END" << ProjectFileLineEndText;
  }
  out << "BEGIN " << kProjectBlock << ProjectFileLineEndText;
  SaveToProjectFile(out, QLatin1String(ProjectFileIndentStep));
  out << "END" << ProjectFileLineEndText;
  out.flush();
  return text;
}

QByteArray TOrmaProject::ReadProjectFileBytes(const QString& fileName) {
  QFile f(fileName);
  // Builds the error when it is called, so that errorString() is the one of the step that failed.
  const auto cannotRead = [&] {
    return EFileError(ProjectText(QStringLiteral("ProjectFileCannotOpen"),
                                  QStringLiteral("Le fichier \"%1\" ne peut pas être lu : %2"))
                          .replace(QLatin1String("%1"), fileName)
                          .replace(QLatin1String("%2"), f.errorString()));
  };
  if (!f.open(QIODevice::ReadOnly)) throw cannotRead();
  const QByteArray bytes = f.readAll();
  // readAll gives back what it got before an error. Without this test, a failing disk or network
  // would look like a shorter file.
  if (f.error() != QFileDevice::NoError) throw cannotRead();
  return bytes;
}

namespace {

// Asks whether a file of a newer version is read; false: it is not.
bool acceptNewerFileVersion(int fileVersion) {
  // The question is put only for a newer version; an equal or older one passes without it.
  return fileVersion <= ProjectFileVersion ||
         ProjectServices()->AskYesNo(
             QStringLiteral("ProjectFileVersionToHigh"),
             QStringLiteral(
                 "La version du fichier du projet que vous lisez neccessite une version suppérieur de "
                 "Tharmel.\r\nToutefois vous pouvez essayer d'ouvrir ce fichier, au rique de ne pas lire "
                 "toute ou partie des informations.\r\n\r\nVoulez-vous continuer à lire ce fichier ? "));
}

}  // namespace

void TOrmaProject::CheckProjectFile(const QByteArray& bytes, const QString& fileName, bool acceptCutOff) {
  const auto refuse = [&fileName](QString text, const QString& detail = QString()) {
    throw EFileError(text.replace(QLatin1String("%1"), fileName).replace(QLatin1String("%2"), detail));
  };
  // Told apart from a file without a project, so that an empty file gets its own message.
  if (bytes.trimmed().isEmpty())
    refuse(ProjectText(QStringLiteral("ProjectFileEmpty"),
                       QStringLiteral("Le fichier \"%1\" est vide : ce n'est pas un projet.")));
  TProjectFileReader reader = TProjectFileReader::fromBytes(bytes);
  TOrmaProjectFileHeader header;
  bool pending = false;
  // Reading the header may already use up the BEGIN line of the first block. pending then says so
  // and name holds that block's name, so the loop must not read another line first.
  QString name = ReadProjectFileHeader(reader, header, &pending);
  bool projectBlock = false;
  while (pending || !reader.atEnd()) {
    if (!pending && !IsProjectBlockBegin(reader.readLine(), &name)) continue;
    pending = false;
    name = TrimBlanks(name);
    if (sameName(name, "ORMAGROUPS")) projectBlock = true;
    // A trial pass: the blocks are walked through and not kept, and the project's own data does
    // not change. The walk to the end is what lets the reader notice a file that was cut off.
    SkipProjectBlock(reader, name);
  }
  // A cut file passes only if the caller accepts that and its project block had at least begun;
  // otherwise there would be nothing to open.
  if (reader.incomplete() && !(acceptCutOff && projectBlock))
    refuse(ProjectText(QStringLiteral("ProjectFileCutOff"),
                       QStringLiteral("Le fichier \"%1\" est incomplet, il n'est pas ouvert : %2")),
           reader.cutMessages().value(0));
  if (!projectBlock)
    refuse(ProjectText(QStringLiteral("ProjectFileNoProject"),
                       QStringLiteral("Le fichier \"%1\" n'est pas un projet : il ne contient pas le bloc "
                                      "\"ORMAGROUPS\" d'un projet.")));
  // Asked last, so the user is not bothered about a file that is refused anyway. A "no" throws
  // EAbort and not EFileError, which lets the caller tell a choice from a bad file.
  if (!acceptNewerFileVersion(header.FileVersion)) throw EAbort();
}

void TOrmaProject::LoadProject(const QString& fileName) {
  FAddedMatCount = 0;
  FRedMatCount = 0;
  // The bytes are read in full before readProjectBytes starts, so a file that cannot be read
  // throws before the project's content is touched.
  readProjectBytes(ReadProjectFileBytes(fileName), fileName, true);
  const QFileInfo info(fileName);
  // Set afterwards, because readProjectBytes clears it.
  FLastWriteDate = info.exists() ? info.lastModified() : QDateTime();
}

void TOrmaProject::LoadCheckedProject(const QByteArray& bytes, const QString& fileName) {
  // For bytes that CheckProjectFile has already passed: the question about a newer version was put
  // there and is not repeated.
  readProjectBytes(bytes, fileName, false);
  const QFileInfo info(fileName);
  FLastWriteDate = info.exists() ? info.lastModified() : QDateTime();
}

void TOrmaProject::SetFileAsRead(const QDateTime& lastWriteDate, bool readCut) {
  FLastWriteDate = lastWriteDate;
  FLoadIncomplete = readCut;
}

void TOrmaProject::LoadProjectFromBytes(const QByteArray& bytes, const QString& fileName) {
  // No date is set here: the bytes need not be those of a file on disk, and the last write date
  // stays empty.
  readProjectBytes(bytes, fileName, true);
}

void TOrmaProject::readProjectBytes(const QByteArray& bytes, const QString& fileName, bool askNewerVersion) {
  // Held for the whole load, so the element reads and ApplyNewIds run inside one read scope.
  const TOrmaItemReadScope sharedConstructions;
  FAddedMatCount = 0;
  FRedMatCount = 0;
  // What the last load left is cleared, so that the messages about this one cannot name parts of
  // another file. The elements and groups are not cleared: those read are added to the ones the
  // project holds, so a full reload needs Clear first.
  FNewIds.clear();
  FFilename = fileName;
  FLastWriteDate = QDateTime();
  FLastAddedElem.clear();
  FLoadLastGroup.clear();
  FLoadLastTechnical = -1;
  TProjectFileReader reader = TProjectFileReader::fromBytes(bytes, &FFileEncoding);
  bool pending = false;
  QString name = ReadProjectFileHeader(reader, FFileHeader, &pending);
  if (askNewerVersion && !acceptNewerFileVersion(FFileHeader.FileVersion)) throw EAbort();

  while (pending || !reader.atEnd()) {
    if (!pending && !IsProjectBlockBegin(reader.readLine(), &name)) continue;
    pending = false;
    name = TrimBlanks(name);
    if (sameName(name, "MATERIALS"))
      FRedMatCount = ProjectServices()->LoadMaterialsFromProjectFile(
          reader, ForceReplaceExistingMatDBinProjectsDB, FNewIds, FAddedMatCount);
    else if (sameName(name, "METEO"))
      ProjectServices()->LoadMeteoFromProjectFile(reader);
    else if (sameName(name, "ORMAGROUPS"))
      ReadFromProjectFile(reader);
    else
      SkipProjectBlock(reader, name);
  }
  // Done after all the blocks, since it needs both the new identifiers and the elements, whatever
  // their order in the file. It also comes before the messages are copied, so that its warnings
  // are among them.
  ApplyNewIds(reader);
  FLoadMessages = reader.messages();
  FLoadIncomplete = reader.incomplete();
  FLoadCutBlocks = FLoadIncomplete ? reader.openBlocks() : QStringList();
  FLoadLineCount = reader.lastLineNo();
  FLoadCutLine = reader.cutLineNo() > 0;
  // ReadFromProjectFile has already reset the state, but ApplyNewIds may have redirected elements
  // since; a project just opened should not ask to be saved.
  ResetModified(true);
}

QString TOrmaProject::LoadCutText() const {
  if (!FLoadIncomplete) return QString();
  // Where the file stops: the innermost block of it that the user knows as a part of the project. The
  // parts follow one another in the file as the project writes them: its settings, the energy, the
  // elements outside groups, the windows, the groups with their elements, the seven technical
  // installations by kind.
  enum TWhere { inProject, inEnergy, inLooseElement, inWindow, inGroup, inGroupedElement, inTechnical };
  const auto is = [](const QString& block, const char* name) {
    return block.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
  };
  const auto inTechnicalBlock = [](const QString& block) {
    return block.startsWith(QLatin1String("OrmaTec"), Qt::CaseInsensitive) ||
           block.startsWith(QLatin1String("OrmaSys"), Qt::CaseInsensitive);
  };
  // An element block looks the same inside and outside a group, so the whole list of open blocks
  // is searched for a group. The difference decides whether windows are among the parts announced
  // as missing.
  const bool grouped = std::any_of(FLoadCutBlocks.cbegin(), FLoadCutBlocks.cend(),
                                   [&](const QString& b) { return is(b, OrmaGroupBlock); });
  TWhere where = inProject;
  // Goes from the innermost open block outwards and stops at the first one the user would know.
  // Blocks inside it with names not listed here are passed over; if none is known, the cut lies in
  // the project's settings.
  for (auto b = FLoadCutBlocks.crbegin(); b != FLoadCutBlocks.crend() && where == inProject; ++b) {
    if (is(*b, OrmaWindowBlock))
      where = inWindow;
    else if (is(*b, OrmaItemBlock))
      where = grouped ? inGroupedElement : inLooseElement;
    else if (inTechnicalBlock(*b))
      where = inTechnical;
    else if (is(*b, OrmaEnergyBlock))
      where = inEnergy;
    else if (is(*b, OrmaGroupBlock))
      where = inGroup;
  }

  // The part by its name when the file got that far.
  const auto named = [](const char* id, const char* text, const char* unnamedId, const char* unnamedText,
                        const QString& name) {
    // A part cut before its name was read gets a wording without a name, so the text never shows
    // empty quotes.
    return name.isEmpty() ? ProjectText(QString::fromLatin1(unnamedId), QString::fromUtf8(unnamedText))
                          : ProjectText(QString::fromLatin1(id), QString::fromUtf8(text))
                                .replace(QLatin1String("%1"), name);
  };
  QString elemName;
  for (const auto& e : FElementsList)
    if (e->GUId() == FLastAddedElem) elemName = e->Getcaption();
  // The kind comes from the file and can be outside the table, so it is checked before it is used
  // as an index.
  const bool technicalKnown = FLoadLastTechnical >= 0 && FLoadLastTechnical < OrmaTecTypeCount;
  QString part, after;
  switch (where) {
    case inProject:
      part = ProjectText(QStringLiteral("ProjectCutInProject"), QStringLiteral("le projet"));
      after = ProjectText(QStringLiteral("ProjectCutAfterSettings"),
                          QStringLiteral("les données énergétiques, les éléments de construction, les "
                                         "fenêtres et les installations techniques"));
      break;
    case inEnergy:
      part = ProjectText(QStringLiteral("ProjectCutInEnergy"), QStringLiteral("les données énergétiques"));
      after = ProjectText(QStringLiteral("ProjectCutAfterEnergy"),
                          QStringLiteral("les éléments de construction, les fenêtres et les installations "
                                         "techniques"));
      break;
    case inLooseElement:
    case inGroupedElement:
      part = named("ProjectCutInNamedElement", "l'élément de construction \"%1\"", "ProjectCutInElement",
                   "un élément de construction", elemName);
      after = where == inLooseElement
                  ? ProjectText(QStringLiteral("ProjectCutAfterLooseElement"),
                                QStringLiteral("les éléments de construction et les fenêtres qui suivaient, "
                                               "et les installations techniques"))
                  : ProjectText(QStringLiteral("ProjectCutAfterGroupedElement"),
                                QStringLiteral("les éléments de construction qui suivaient et les "
                                               "installations techniques"));
      break;
    case inWindow:
      part = named("ProjectCutInNamedWindow", "la fenêtre \"%1\"", "ProjectCutInWindow", "une fenêtre",
                   elemName);
      after = ProjectText(QStringLiteral("ProjectCutAfterWindow"),
                          QStringLiteral("les fenêtres qui suivaient, les éléments de construction et les "
                                         "installations techniques"));
      break;
    case inGroup:
      part = named("ProjectCutInNamedGroup", "le groupe d'éléments \"%1\"", "ProjectCutInGroup",
                   "un groupe d'éléments", FLoadLastGroup);
      after = ProjectText(QStringLiteral("ProjectCutAfterGroupedElement"),
                          QStringLiteral("les éléments de construction qui suivaient et les installations "
                                         "techniques"));
      break;
    case inTechnical: {
      part = named("ProjectCutInNamedInstallation", "l'installation technique \"%1\"",
                   "ProjectCutInInstallation", "une installation technique",
                   technicalKnown ? FTechnical[size_t(FLoadLastTechnical)]->caption() : QString());
      QStringList kinds;
      // Names the installations after the one that was cut. With seven kinds and a cut in kind 4,
      // these are 5 and 6. When the cut kind is not known the loop starts at its end and names
      // none, since it cannot tell which ones were still to come.
      for (int k = technicalKnown ? FLoadLastTechnical + 1 : OrmaTecTypeCount; k < OrmaTecTypeCount; ++k)
        kinds << u'"' + FTechnical[size_t(k)]->caption() + u'"';
      if (!kinds.isEmpty())
        after = ProjectText(QStringLiteral("ProjectCutAfterInstallation"),
                            QStringLiteral("les installations techniques %1"))
                    .replace(QLatin1String("%1"), kinds.join(QStringLiteral(", ")));
      break;
    }
  }

  QStringList text{ProjectText(QStringLiteral("ProjectCutStopsIn"),
                               QStringLiteral("Le fichier s'arrête à la ligne %1, au milieu de : %2."))
                       .replace(QLatin1String("%1"), QString::number(FLoadLineCount))
                       .replace(QLatin1String("%2"), part)};
  if (FLoadCutLine)
    text << ProjectText(QStringLiteral("ProjectCutLineNotRead"),
                        QStringLiteral("Cette ligne est coupée : elle n'est pas lue."));
  // after is empty when nothing is known to follow, as for a cut in the last installation; the
  // sentence then speaks only of the part itself.
  text << (after.isEmpty() ? ProjectText(QStringLiteral("ProjectCutMissingEnd"),
                                         QStringLiteral("La fin de cette partie manque."))
                           : ProjectText(QStringLiteral("ProjectCutMissingAfter"),
                                         QStringLiteral("La fin de cette partie manque, ainsi que tout ce "
                                                        "qui la suivait dans le fichier : %1."))
                                 .replace(QLatin1String("%1"), after));
  return text.join(u' ');
}

TOrmaProject::TLoadNotice TOrmaProject::LoadNotice(const QString& fileName) const {
  // The sentence and the remarks go in the body, under a short title.
  const QString remarks =
      translated("ProjectReadWithRemarks", "Le projet a été lu, avec les remarques suivantes :") +
      QLatin1Char('\n') + FLoadMessages.join(QLatin1Char('\n'));
  // A complete file without remarks gives an empty notice, which tells the caller that there is
  // nothing to show.
  if (!FLoadIncomplete)
    return FLoadMessages.isEmpty()
               ? TLoadNotice{}
               : TLoadNotice{translated("ProjectReadRemarksTitle", "Remarques à la lecture"), remarks};
  // A short title; the body says what happened, what the user lost and what to do, then the remarks.
  QStringList body{
      translated(
          "ProjectReadIncomplete",
          "Le fichier \"%1\" est incomplet : il s'arrête avant sa fin. Le projet est ouvert avec ce qui a "
          "pu être lu, ce qui suit la coupure manque. Enregistrez-le sous un autre nom pour garder le "
          "fichier endommagé tel qu'il est.")
          .replace(QLatin1String("%1"), QDir::toNativeSeparators(fileName)),
      LoadCutText()};
  if (!FLoadMessages.isEmpty()) body << remarks;
  return {translated("ProjectReadIncompleteTitle", "Fichier incomplet"), body.join(QStringLiteral("\n\n"))};
}

void TOrmaProject::ApplyNewIds(TProjectFileReader& file) {
  if (FNewIds.isEmpty()) return;
  TProjectMaterialRegistry* registry = ProjectServices()->MaterialRegistry();
  TMaterialList* list = registry ? registry->MaterialList() : nullptr;
  // Without a library no construction can be looked up, so the elements keep the identifiers the
  // file gave them.
  if (!list) return;
  QHash<QString, QString> taken;  // construction identifier in capitals -> the project library's one
  bool changed = false;
  for (int i = 0; i < ItemsCount(); ++i) {
    TOrmaItem* item = Items(i);
    QString consId = item->ConsOrVariationId(), country;
    // The country suffix is split off, because the pairs and the library are searched by the bare
    // identifier.
    SplitMaterialIdSuffix(consId, country);
    if (consId.isEmpty()) continue;
    // A stored construction of the file that differs from the library's took a new identifier.
    for (const QString& pair : FNewIds) {
      const qsizetype eq = pair.indexOf(u'=');
      // A pair "A1=B2" splits at place 2 into A1 and B2. A pair without '=' gives -1 and one with
      // nothing before it gives 0; both are passed over.
      if (eq > 0 && TrimBlanks(pair.left(eq)).compare(consId, Qt::CaseInsensitive) == 0) {
        consId = TrimBlanks(pair.mid(eq + 1));
        item->RedirectConstruction(consId);
        // The first pair that fits wins. Going on would compare the later pairs with the new
        // identifier and could redirect the element a second time.
        break;
      }
    }
    // Each construction is worked out once, however many elements share it: they all get the same
    // new record, it is counted once, and an error is reported once. The key is in capitals so
    // that two spellings of one identifier meet.
    const QString key = consId.toUpper();
    auto found = taken.constFind(key);
    if (found == taken.cend()) {
      bool added = false;
      QString error;
      found = taken.insert(key, ConstructionWithNewIds(*list, consId, FNewIds, added, error));
      if (added) {
        ++FAddedMatCount;
        changed = true;
      }
      if (!error.isEmpty()) file.warn(error);
    }
    // An empty result means that there is no other construction to use, and the element keeps its
    // own.
    if (!found->isEmpty()) item->RedirectConstruction(*found);
  }
  // The library is written once, after all the elements, and only if a construction was added. A
  // failure becomes a remark of the load and does not stop the project from opening.
  if (changed)
    for (const TMaterialsDBSaveError& e : list->SaveMaterialsDBList()) file.warn(e.message);
}

void TOrmaProject::SaveProject(const QString& fileName) {
  // A file is written only into a folder that exists: a folder is never made on the way.
  const QString folder = QFileInfo(fileName).absolutePath();
  if (!QFileInfo(folder).isDir())
    throw EFileError(ProjectText(QStringLiteral("ProjectFolderMissing"),
                                 QStringLiteral("Le dossier \"%1\" n'existe pas : le projet n'y est pas "
                                                "enregistré."))
                         .replace(QLatin1String("%1"), QDir::toNativeSeparators(folder)));
  const QString previousName = FFilename;
  // Set before the text is made, as the settings can hold the file name under the key "File". It
  // is put back if the save fails.
  FFilename = fileName;
  TTextEncoding used = TTextEncoding::ANSI;
  // The whole text is made and encoded before any file is touched, so an exception on the way
  // leaves the file on disk as it was. The encoding is kept aside until the save has succeeded.
  const QByteArray bytes = EncodeProjectText(ProjectFileText(), &used);

  // A file of another format or program version is kept under a name that says which.
  const QString version = ProjectProgramVersion();
  // A project that was never read or saved has no program version in its header and needs no such
  // copy, nor does a name not yet on disk. Format 3 of program 1.2 would give the ending
  // ".3.1.2.bak".
  const bool keepVersionCopy =
      !FFileHeader.ProgVersion.isEmpty() && FFileHeader.FileVersion > 0 && QFileInfo::exists(fileName) &&
      (FFileHeader.ProgVersion != version || FFileHeader.FileVersion != ProjectFileVersion);
  const QString versionCopy = BackupFileName(
      fileName, QStringLiteral(".%1.%2.bak").arg(FFileHeader.FileVersion).arg(FFileHeader.ProgVersion),
      bfReplaceExtension);

  const QString error = SaveFileWithBackups(fileName, QString::fromLatin1(ProjectBackupExt),
                                            bfReplaceExtension, 1, [&](QIODevice& out, QString& err) {
                                              // Fewer bytes than asked for, as on a full disk,
                                              // count as a failure, so that a shortened text does
                                              // not pass as a finished save.
                                              if (out.write(bytes) != bytes.size()) {
                                                err = out.errorString();
                                                return false;
                                              }
                                              if (keepVersionCopy) {
                                                // QFile::copy does not overwrite, so an older copy
                                                // must go first. This comes after the new text has
                                                // been written in full, so a failed write does not
                                                // cost the older copy. It relies on fileName still
                                                // being the former file at this point.
                                                QFile::remove(versionCopy);
                                                QFile::copy(fileName, versionCopy);
                                              }
                                              return true;
                                            });
  if (!error.isEmpty()) {
    // The text that could not take the file's place is kept beside it, for the user to recover by hand
    // should the program not get to save it again; a failure here changes nothing, and a text that could
    // not be written whole (a full disk) is not left behind.
    const QString failedName =
        BackupFileName(fileName, QString::fromLatin1(ProjectFailedExt), bfReplaceExtension);
    QFile failed(failedName);
    // If the file cannot be opened, the rest of the condition is skipped and nothing is removed.
    // flush is part of the test because buffered bytes may meet the full disk only then.
    if (failed.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        (failed.write(bytes) != bytes.size() || !failed.flush())) {
      failed.close();
      QFile::remove(failedName);
    }
    FFilename = previousName;
    throw EFileError(WriteFailureText(fileName, bytes.size(), error));
  }
  // From here on the save has succeeded. On failure the encoding, the header, the modified state
  // and the mark of an incomplete load all stay as they were, so the project still counts as
  // unsaved.
  FFileEncoding = used;
  FFileHeader.FileVersion = ProjectFileVersion;
  FFileHeader.ProgVersion = version;
  const QFileInfo info(fileName);
  FLastWriteDate = info.exists() ? info.lastModified() : QDateTime();
  // The file now holds the whole project.
  FLoadIncomplete = false;
  FLoadCutBlocks.clear();
  ResetModified(true);
}
