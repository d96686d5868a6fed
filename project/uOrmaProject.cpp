#include "uOrmaProject.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

#include "uHelpers.h"
#include "uHelpersFiles.h"
#include "uLCAArith.h"
#include "uOrmaCalcOptions.h"
#include "uOrmaEnergy.h"
#include "uOrmaGroup.h"
#include "uOrmaItem.h"
#include "uOrmaWindow.h"
#include "uProjectServices.h"
#include "uTharmelServices.h"

namespace {

const QString kLineEnd = QString::fromLatin1(ProjectFileLineEnd);
const QString kProjectBlock = QStringLiteral("ORMAGROUPS");
const QString kMaterialsBlock = QStringLiteral("MATERIALS");
const QString kMeteoBlock = QStringLiteral("METEO");
constexpr int kDefaultBLS = 60;
constexpr long double kDefaultInteriorTemperature = 20;  // °C

bool sameName(const QString& a, const char* b) {
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

TOrmaProject::TOrmaProject() : TOrmaElem(nullptr) {
  FParent = this;
  FEnergy = std::make_unique<TOrmaEnergy>(this);
  for (int k = 0; k < OrmaTecTypeCount; ++k)
    FTechnical[size_t(k)] = std::make_unique<TOrmaTechnical>(this, TOrmaTecType(k));
  FBLS = kDefaultBLS;
  Clear();
  TLCACalcOptions& o = FLCACalcOpts;
  o.nbReplType = nrFrac;
  o.calcVersion = verMECO2023;
  o.dataVersion = datKBOB2022v7;
  o.coffrage = cofNone;
  o.lifespanMode = lcaLifespanModeOld;
  o.smallBuilding = small1000tot;
  o.isCorrLimitRenov = true;
  o.useQuickCalc = o.useLoss = o.useAllZones = o.useFixedLifespans = o.useDataManuf = o.useDataUser = false;
  o.year = FBLS;
  o.useTransport = LCATransportNone;
  o.LuxOpts.autoIntWall = o.LuxOpts.autoIntFloor = false;
  o.LuxOpts.iEco12Method = luxIEco12MethodCalcLambdaDensity;
}

TOrmaProject::~TOrmaProject() {
  FElementsList.clear();
  FGroupList.clear();
}

void TOrmaProject::Clear() {
  FAddedMatCount = 0;
  FRedMatCount = 0;
  FCatFloorArea.fill(0);
  FElementsList.clear();
  FGroupList.clear();
  for (const auto& t : FTechnical) t->Clear();
  FMode = modPHBECO;
  FContent = contBuilding;
  FLCACalcNorm = cnMinergieEco;
  FModified = false;
  FFilename.clear();
  FLastWriteDate = QDateTime();
  FFileHeader = TOrmaProjectFileHeader();
  FLoadMessages.clear();
  FLoadIncomplete = false;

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
}

void TOrmaProject::normaliseCalcOptions(TOrmaCalcOptions& options) const {
  if (!options.meteo)
    if (TTharmelServices* dm = dmTharmel()) options.meteo = dm->GetDefaultMeteo();
  options.EnableCondensationCalc = true;
  options.OwnerEnvAgainst = uag_others;
  options.options.include(ormaOOpt_hideEnvType)
      .include(ormaOOpt_hideEnvAgainst)
      .exclude(ormaOOpt_lockNorm)
      .exclude(ormaOOpt_lockMeteo);
}

QString TOrmaProject::Getcaption() const {
  return ProjectText(QStringLiteral("Project"), QStringLiteral("Projet"));
}

int TOrmaProject::bls() const {
  int lifespan = FBLS;
  GetStudyPeriod(lifespan, FLCACalcNorm);
  return lifespan;
}

void TOrmaProject::setCalcoptions(const TOrmaCalcOptions& value) {
  FCalcOptions = value;
  for (const auto& g : FGroupList) {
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
  if (FModified) return true;
  for (const auto& e : FElementsList)
    if (e->Modified()) return true;
  if (FEnergy->Modified()) return true;
  for (const auto& t : FTechnical)
    if (t->Modified()) return true;
  return false;
}

void TOrmaProject::ResetModified(bool doUpdateMenu) {
  for (const auto& e : FElementsList) e->ResetModified(false);
  FEnergy->ResetModified(true);
  for (const auto& t : FTechnical) t->ResetModified(true);
  TOrmaElem::ResetModified(doUpdateMenu);
}

bool TOrmaProject::IsReadyForCalculus(QString& err) {
  err.clear();
  bool ready = true;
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
  for (int k = 0; k < OrmaTecTypeCount; ++k) {
    if (!FTechnical[size_t(k)]->isValid()) continue;
    if (pos-- == 0) {
      found = true;
      return TOrmaTecType(k);
    }
  }
  return itProd;
}

bool TOrmaProject::ReplaceTechnicalPart(std::unique_ptr<TOrmaTechnical> part) {
  if (!part || !part->knownType()) return false;
  FTechnical[size_t(part->tecType())] = std::move(part);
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
  for (const auto& e : FElementsList)
    if (e->elemtype() == eltOrmaItem && i-- == 0) return static_cast<TOrmaItem*>(e.get());
  return nullptr;
}

void TOrmaProject::AddElem(std::unique_ptr<TOrmaElem> elem, bool updModified) {
  TOrmaElem* e = elem.get();
  FElementsList.push_back(std::move(elem));
  e->setIdxList(ElementsCount() - 1);
  if (updModified) {
    e->SetModified();
    SetModified();
  }
}

TOrmaItem* TOrmaProject::AddItem(bool updModified) {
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

bool TOrmaProject::DeleteItem(TOrmaItem*& anItem, bool updModified) {
  const int idx = anItem ? IndexOf(anItem) : -1;
  if (idx < 0) return false;
  FElementsList.erase(FElementsList.begin() + idx);
  for (int i = idx; i < ElementsCount(); ++i) FElementsList[size_t(i)]->setIdxList(i);
  anItem = nullptr;
  if (updModified) SetModified();
  return true;
}

TOrmaElem* TOrmaProject::GetElementById(const QString& id) const {
  for (const auto& e : FElementsList)
    if (e->GUId() == id) return e.get();
  return nullptr;
}

void TOrmaProject::ManualSort() {
  std::stable_sort(FElementsList.begin(), FElementsList.end(),
                   [](const auto& a, const auto& b) { return a->IdxList() < b->IdxList(); });
}

void TOrmaProject::FillUsedMaterialsDB(QList<const TProjectMatDB*>& list) {
  for (int i = 0; i < ItemsCount(); ++i) Items(i)->FillUsedMaterialsDB(list);
}

// ---------------------------------------------------------------------------------------------------------
// Situations

TOrmaGroup* TOrmaProject::Groups(int i) const {
  return i >= 0 && i < GroupsCount() ? FGroupList[size_t(i)].get() : nullptr;
}

TOrmaGroup* TOrmaProject::AddGroup(bool updModified) {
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

void TOrmaProject::WriteProjectKeys(QTextStream& file, const QString& indent) {
  WriteProjectKey(file, QStringLiteral("bls"), QString::number(FBLS), indent);
  WriteProjectKey(file, QStringLiteral("projectType"), QString::number(FProjectType), indent);
  WriteProjectKey(file, QStringLiteral("lcaCalcNorm"), QString::number(FLCACalcNorm), indent);
  WriteProjectKey(file, QStringLiteral("mode"), QString::number(FMode), indent);
  WriteProjectKey(file, QStringLiteral("content"), QString::number(FContent), indent);
}

void TOrmaProject::ReadProjectKeys(const TProjectKeyList& keys, TProjectFileReader& file) {
  const auto ranged = [&](const char* name, int last) {
    const int v = keys.integer(QString::fromLatin1(name), 0, &file);
    if (v >= 0 && v <= last) return v;
    if (const TProjectKey* k = keys.find(QString::fromLatin1(name)))
      file.warnAt(k->line,
                  ProjectText(QStringLiteral("ProjectFileValueOutOfRange"),
                              QStringLiteral("la valeur \"%2\" de \"%1\" est hors limites, la valeur par "
                                             "défaut est prise"))
                      .replace(QLatin1String("%1"), k->name)
                      .replace(QLatin1String("%2"), k->value));
    return 0;
  };
  FBLS = keys.integer(QStringLiteral("bls"), kDefaultBLS, &file);
  FProjectType = TOrmaProjectType(ranged("projectType", prjRenov));
  FLCACalcNorm = TLCANorm(ranged("lcaCalcNorm", LCANormCount - 1));
  FMode = TOrmaMode(ranged("mode", modPHBECO));
  // The content counts only in a whole-building LCA project.
  FContent = IsLCA() && FContent == contBuilding ? TOrmaContent(ranged("content", contBuilding)) : contElems;
}

void TOrmaProject::SaveToProjectFile(QTextStream& file, const QString& indent) {
  WriteProjectKeys(file, indent);
  TOrmaCalcOptions opts = FCalcOptions;
  opts.OwnerEnvAgainst = uag_others;
  opts.options.include(ormaOOpt_hideEnvType)
      .include(ormaOOpt_hideEnvAgainst)
      .exclude(ormaOOpt_lockNorm)
      .exclude(ormaOOpt_lockMeteo);
  opts.isRenoZone = IsRenovation();
  WriteCalcOptionsToProject(file, opts, indent);
  FEnergy->SaveToProjectFile(file, indent);
  for (int i = 0; i < ItemsCount(); ++i)
    if (!Items(i)->SelectedGroup()) Items(i)->SaveToProjectFile(file, indent);
  for (int i = 0; i < WindowsCount(); ++i) Windows(i)->SaveToProjectFile(file, indent);
  for (const auto& g : FGroupList) g->SaveToProjectFile(file, indent);
  for (const auto& t : FTechnical) t->SaveToProjectFile(file, indent);
  FModified = false;
}

void TOrmaProject::ReadFromProjectFile(TProjectFileReader& file) {
  const int openedAt = file.lineNo();
  TProjectKeyList keys;
  bool keysApplied = false;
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
      if (sameName(nested, OrmaCalcOptionsSection)) {
        const int optionsAt = file.lineNo();
        QStringList lines;
        ReadProjectBlockToList(file, &lines, QString(), nested);
        bool stationMissing = true;
        QStringList messages;
        TOrmaCalcOptions opts;
        ReadCalcOptionsFromProject(&lines, stationMissing, opts, &messages);
        for (const QString& m : messages) file.warnAt(optionsAt, m);
        normaliseCalcOptions(opts);
        FCalcOptions = opts;
      } else if (sameName(nested, OrmaGroupBlock)) {
        AddGroup(false)->ReadFromProjectFile(file);
      } else if (sameName(nested, OrmaItemBlock)) {
        AddItem(false)->ReadFromProjectFile(file);
      } else if (sameName(nested, OrmaWindowBlock)) {
        AddWindow(false)->ReadFromProjectFile(file);
      } else if (sameName(nested, OrmaEnergyBlock)) {
        FEnergy->ReadFromProjectFile(file);
      } else if (sameName(nested, OrmaTechnicalBlock)) {
        const int partAt = file.lineNo();
        auto part = std::make_unique<TOrmaTechnical>(this, itProd);
        part->ReadFromProjectFile(file);
        const int kind = part->tecTypeValue();
        if (!ReplaceTechnicalPart(std::move(part)))
          file.warnAt(partAt, ProjectText(QStringLiteral("ProjectFileUnknownTechnical"),
                                          QStringLiteral("installation technique de type inconnu (%1) : "
                                                         "elle n'est pas lue"))
                                  .replace(QLatin1String("%1"), QString::number(kind)));
      } else {
        SkipProjectBlock(file, nested);
      }
    }
  }
  if (!closed) {
    file.unclosedBlock(kProjectBlock, openedAt);
    applyKeys();
  }
  ManualSort();
  ResetModified(true);
}

// ---------------------------------------------------------------------------------------------------------
// Files

QString TOrmaProject::ProjectFileText() {
  QString text;
  QTextStream out(&text);
  WriteProjectFileHeader(out);
  QList<const TProjectMatDB*> used;
  FillUsedMaterialsDB(used);
  std::sort(used.begin(), used.end(),
            [](const TProjectMatDB* a, const TProjectMatDB* b) { return a->id() < b->id(); });
  used.erase(std::unique(used.begin(), used.end()), used.end());
  if (!used.isEmpty()) {
    out << "BEGIN " << kMaterialsBlock << kLineEnd;
    for (const TProjectMatDB* rec : used) rec->SaveToProjectFile(out);
    out << "END" << kLineEnd;
  }
  out << "BEGIN " << kProjectBlock << kLineEnd;
  SaveToProjectFile(out, QLatin1String(ProjectFileIndentStep));
  out << "END" << kLineEnd;
  out.flush();
  return text;
}

void TOrmaProject::LoadProject(const QString& fileName) {
  FAddedMatCount = 0;
  FRedMatCount = 0;
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly))
    throw EFileError(ProjectText(QStringLiteral("ProjectFileCannotOpen"),
                                 QStringLiteral("Le fichier \"%1\" ne peut pas être lu : %2"))
                         .replace(QLatin1String("%1"), fileName)
                         .replace(QLatin1String("%2"), f.errorString()));
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError)
    throw EFileError(ProjectText(QStringLiteral("ProjectFileCannotOpen"),
                                 QStringLiteral("Le fichier \"%1\" ne peut pas être lu : %2"))
                         .replace(QLatin1String("%1"), fileName)
                         .replace(QLatin1String("%2"), f.errorString()));
  f.close();
  LoadProjectFromBytes(bytes, fileName);
  const QFileInfo info(fileName);
  FLastWriteDate = info.exists() ? info.lastModified() : QDateTime();
}

void TOrmaProject::LoadProjectFromBytes(const QByteArray& bytes, const QString& fileName) {
  FAddedMatCount = 0;
  FRedMatCount = 0;
  FFilename = fileName;
  FLastWriteDate = QDateTime();
  TProjectFileReader reader = TProjectFileReader::fromBytes(bytes, &FFileEncoding);
  bool pending = false;
  QString name = ReadProjectFileHeader(reader, FFileHeader, &pending);
  if (FFileHeader.FileVersion > ProjectFileVersion &&
      !ProjectServices()->AskYesNo(
          QStringLiteral("ProjectFileVersionToHigh"),
          QStringLiteral(
              "La version du fichier du projet que vous lisez neccessite une version suppérieur de "
              "Tharmel.\r\nToutefois vous pouvez essayer d'ouvrir ce fichier, au rique de ne pas lire "
              "toute ou partie des informations.\r\n\r\nVoulez-vous continuer à lire ce fichier ? ")))
    throw EAbort();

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
  FLoadMessages = reader.messages();
  FLoadIncomplete = reader.incomplete();
  ResetModified(true);
}

void TOrmaProject::SaveProject(const QString& fileName) {
  const QString previousName = FFilename;
  FFilename = fileName;
  TTextEncoding used = TTextEncoding::ANSI;
  const QByteArray bytes = EncodeProjectText(ProjectFileText(), &used);

  // A file of another format or program version is kept under a name that says which.
  const QString version = ProjectProgramVersion();
  const bool keepVersionCopy =
      !FFileHeader.ProgVersion.isEmpty() && FFileHeader.FileVersion > 0 && QFileInfo::exists(fileName) &&
      (FFileHeader.ProgVersion != version || FFileHeader.FileVersion != ProjectFileVersion);
  const QString versionCopy = BackupFileName(
      fileName, QStringLiteral(".%1.%2.bak").arg(FFileHeader.FileVersion).arg(FFileHeader.ProgVersion),
      bfReplaceExtension);

  const QString error = SaveFileWithBackups(fileName, QString::fromLatin1(ProjectBackupExt),
                                            bfReplaceExtension, 1, [&](QIODevice& out, QString& err) {
                                              if (out.write(bytes) != bytes.size()) {
                                                err = out.errorString();
                                                return false;
                                              }
                                              if (keepVersionCopy) {
                                                QFile::remove(versionCopy);
                                                QFile::copy(fileName, versionCopy);
                                              }
                                              return true;
                                            });
  if (!error.isEmpty()) {
    FFilename = previousName;
    throw EFileError(error);
  }
  FFileEncoding = used;
  FFileHeader.FileVersion = ProjectFileVersion;
  FFileHeader.ProgVersion = version;
  const QFileInfo info(fileName);
  FLastWriteDate = info.exists() ? info.lastModified() : QDateTime();
  ResetModified(true);
}
