/*
 * Keeps the list of material libraries and the index of materials made from their records. Loading
 * clears both, finds the newest library of each company and fills the list in passes, each from a
 * binary cache that matches the files or else from the files themselves. The index list owns its
 * materials, while the key, alias and gbXML tables hold plain pointers to them and the materials
 * point to library records. Entries therefore have to leave the index before their record is
 * destroyed. While a private project library is open, it takes the place of the project library
 * and nothing is saved.
 */
#include "uMaterialList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "uLCAUtils.h"
#include "uMatDBStream.h"
#include "uProjectMaterials.h"
#include "uTharmelServices.h"
#include "uWriteFailure.h"
#include "uuue.h"

namespace {

// The registries' generation numbers (TMaterialList::generation): each drawn once in the process, so that no
// two registries share one and a registry's number names one state of its libraries.
quint64 nextGeneration() {
  static std::atomic<quint64> last{0};
  // fetch_add returns the value before the addition, so the first number drawn is 1. Relaxed
  // ordering is enough, because only the uniqueness of the number matters and no other data is
  // published with it.
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The company key of files that belong to the custom passes. InPass and LoadMaterialsDBFiles
// separate the two kinds of entry by it.
constexpr char16_t kCustomKey[] = u"~";
// The four digits at the end are read back as the cache version, so they have to change together
// with kCacheVersion.
constexpr char kCacheMagic[] = "MACA0002";
constexpr int kCacheMagicChars = 8;
constexpr int kCacheVersion = 2;
constexpr int kCacheDigestChars = 32;
constexpr int kCacheTrailer = 4;
// The magic in two bytes per character, one length byte, the key digest and a four-byte trailer:
// 16 + 1 + 32 + 4 = 53 bytes. The body starts right after it.
constexpr int kCacheHeaderSize = 2 * kCacheMagicChars + 1 + kCacheDigestChars + 4;
constexpr int kCacheBodyDigestSize = 16;  // MD5
constexpr int kGuidLength = 36;
constexpr char kOldSuffix[] = ".old";
constexpr char kProgramCompanyName[] = "Tharmel";

// The program's own and the producers' libraries may be changed and saved only by a developer (the central
// data module's developer switch); the custom libraries always may.
bool DeveloperMode() {
  // Without the central services the answer is false, so the program's and producers' libraries
  // are then not modifiable.
  TTharmelServices* services = dmTharmel();
  return services && services->devVersion();
}

// These keys are exempt from the rule that keeps one file per company: AddEntry neither compares
// nor archives files that carry them.
bool isReservedCompany(const QString& id) {
  return id == QLatin1String(kApplicationCompanyId) || id == QStringView(kCustomKey) ||
         id.compare(QLatin1String(kSavedCompanyId), Qt::CaseInsensitive) == 0;
}

// Character by character with ASCII letters folded to upper case.
bool entryLess(const TMaterialsDBEntry& a, const TMaterialsDBEntry& b) {
  // Comparing the full text orders entries by company first, then version, date and path. Equal
  // texts give false in both directions, as the sort requires.
  const QString ta = a.Text(), tb = b.Text();
  const qsizetype n = std::min(ta.size(), tb.size());
  for (qsizetype i = 0; i < n; ++i) {
    char16_t ca = ta[i].unicode(), cb = tb[i].unicode();
    if (ca >= u'a' && ca <= u'z') ca = char16_t(ca - u'a' + u'A');
    if (cb >= u'a' && cb <= u'z') cb = char16_t(cb - u'a' + u'A');
    if (ca != cb) return ca < cb;
  }
  return ta.size() < tb.size();
}

// Digests of the cache key (text form 1: lower-case hex, each 32-bit word as one number) and of the cache
// body (raw bytes).
constexpr int kDigestKeyForm = 1;
constexpr int kDigestRawForm = 0;

QString fileDigest(const QString& path) {
  bool ok = false;
  // An unreadable file gives an empty digest. That still enters the cache key, so the key changes
  // once the file can be read.
  const QByteArray digest = MD5OfFile(path, kDigestKeyForm, &ok);
  return ok ? QString::fromLatin1(digest) : QString();
}

QString keyDigest(const QString& keyText) {
  return QString::fromLatin1(MD5OfString(keyText, kDigestKeyForm));
}

QByteArray bodyDigest(const QByteArray& body) {
  return MD5OfString(body, kDigestRawForm);
}

// The entry of a per-country group of a layer that a value by path ("thermal.lambda_value", ...) reads:
// the first entry of the country ("*": any), else the first entry; null for a group without entries
// (whose values then read as 0). Reading the typed entry directly spares the index build the generic path
// lookup, which took most of the start from the caches.
template <class T>
const T* groupEntry(const TArrayOfOMatDB& items, const QString& country) {
  if (items.empty()) return nullptr;
  for (const auto& item : items) {
    // The cast is unchecked: T has to be the entry type that the group passed in really holds.
    const auto* entry = static_cast<const T*>(item.get());
    if (country == u'*' || entry->country.compare(country, Qt::CaseInsensitive) == 0) return entry;
  }
  return static_cast<const T*>(items.front().get());
}

// A library value as values by path give it: in double precision.
long double asRead(long double v) {
  return double(v);
}

// Two values that read the same (the same double, zero signs included; any NaN equals any NaN).
bool sameRead(long double a, long double b) {
  const double x = double(a), y = double(b);
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
  return x == y && std::signbit(x) == std::signbit(y);
}

// What decides whether a later country of a layered material adds a material of its own.
struct TIndexedValues {
  TMaterialValues values;
  TLCADataVersionLCACode codes;
  bool plain = true;  // recorded for the first country; else for `country`
  QString country;

  // Usages and gbXML identifier are left out because they come from the record, and the entries
  // compared belong to one record. The country is left out because it is the very thing that may
  // differ.
  bool SameValues(const TIndexedValues& o) const {
    const TMaterialValues &a = values, &b = o.values;
    return a.layerId == b.layerId && a.displayNames == b.displayNames && a.groupKind == b.groupKind &&
           a.color == b.color && a.brushStyle == b.brushStyle && sameRead(a.date, b.date) &&
           codes == o.codes && a.luxInsulation == b.luxInsulation &&
           sameRead(a.formaldehide, b.formaldehide) && sameRead(a.tvoc, b.tvoc) && a.locked == b.locked &&
           sameRead(a.fixedThickness, b.fixedThickness) && sameRead(a.conductivity, b.conductivity) &&
           sameRead(a.emissivity, b.emissivity) && sameRead(a.muMin, b.muMin) && sameRead(a.muMax, b.muMax) &&
           sameRead(a.density, b.density) && sameRead(a.thermCapa, b.thermCapa);
  }
};

// For these groups a conductivity of 0 does not keep a layer out of the index; for the others
// AddSimpleMaterialInIndex skips such a layer unless it comes from gbXML.
bool keepsZeroConductivity(TMaterialsDBGroupKind g) {
  return g == mdbGrpWater_Proof || g == mdbGrpVapour_Proof || g == mdbGrpFilms || g == mdbGrpCovering;
}

}  // namespace

QString TMaterialsDBEntry::Text() const {
  // The date is written with six decimals, for example "key=2:43831.500000|path".
  return companyKey + u'=' + QString::number(version) + u':' + QString::number(date, 'f', 6) + u'|' + path;
}

// Both folders are made absolute and end in a slash, so a file name can be appended directly. An
// empty one stays empty, since QDir would turn it into the current directory; scan and custom
// library code treat empty as "no such folder".
TMaterialList::TMaterialList(const QString& aMainFolder, const QString& aCustFolder, TTranslater* aDico,
                             TTranslateProc aTrnFunc)
    : FTranslate(std::move(aTrnFunc)),
      FDico(aDico),
      FMainFolder(aMainFolder.isEmpty() ? QString() : QDir(aMainFolder).absolutePath() + u'/'),
      FCustFolder(aCustFolder.isEmpty() ? QString() : QDir(aCustFolder).absolutePath() + u'/'),
      FGeneration(nextGeneration()) {}

TMaterialList::~TMaterialList() {
  clear();
}

void TMaterialList::clear() {
  // The order matters. The records' references to materials go first, then the tables of plain
  // pointers, then the list that owns the materials, and last the libraries whose records those
  // materials point to.
  for (auto& reg : FMaterialsDBList)
    if (reg.db)
      for (int i = 0; i < reg.db->Count(); ++i)
        if (auto* s = dynamic_cast<TSimpleMaterialDB*>(reg.db->GetMaterials(i)))
          s->setCutomReference(nullptr);
  FMaterialsAliases.clear();
  FMaterialsGbXml.clear();
  FMaterialsKeys.clear();
  FMaterialsList.clear();
  FMaterialsDBList.clear();
  // The private library was owned by the list just emptied, so this pointer would otherwise
  // dangle.
  FPrivateProjDB = nullptr;
  ResetPositions();
  FGeneration = nextGeneration();
}

QString TMaterialList::Translate(const QString& ident, const QString& defaultText) const {
  return FTranslate ? FTranslate(ident, defaultText) : defaultText;
}

void TMaterialList::Message(QStringList* readComments, const QString& ident, const QString& defaultText,
                            const QString& path) const {
  // A null list means that the caller wants no messages.
  if (!readComments) return;
  // The identifier is prefixed for the translation: "FileIsArchived" is looked up as
  // "loadMCT_FileIsArchived".
  QString text = Translate(QStringLiteral("loadMCT_") + ident, defaultText);
  text.replace(QStringLiteral("%f%"), path, Qt::CaseInsensitive);
  readComments->append(text);
}

// The scan of the main folder passes over files with these names, because the user and project
// libraries are read from the custom folder.
bool TMaterialList::isCustomFilename(const QString& aFilename) {
  const QString base = QFileInfo(aFilename).completeBaseName();
  return base.compare(QLatin1String(kUserLibraryName), Qt::CaseInsensitive) == 0 ||
         base.compare(QLatin1String(kProjectLibraryName), Qt::CaseInsensitive) == 0;
}

bool TMaterialList::LoadFromDirectories(QStringList* readComments, const QString& kept) {
  clear();
  ScanMaterialsDBFiles(readComments);
  // The kept records no library holds now go into the project library before the constructions are
  // checked: a construction whose material is one of them keeps it.
  if (!kept.isEmpty())
    for (const QString& name : KeepMissingRecords(*this, kept, readComments))
      if (readComments)
        readComments->append(
            Translate(QStringLiteral("ProjectRecordKept"),
                      QStringLiteral("Les bibliothèques ne contiennent plus \"%name%\" : le projet ouvert en "
                                     "garde sa copie, mise dans la bibliothèque du projet."))
                .replace(QStringLiteral("%name%"), name, Qt::CaseInsensitive));
  // Stored constructions whose materials are missing are taken out and named in a warning box. The user's
  // own are named but kept: they come back whole once their materials are there again.
  QStringList removed;
  // Asked for without creating it. If there is no user library the pointer is null and matches
  // none of the libraries below.
  const TMaterialsDB* user = GetCustMaterialsDB(false);
  for (auto& reg : FMaterialsDBList) {
    if (!reg.db) continue;
    // A developer's program or producer library keeps its constructions with missing materials, as the
    // user's own library does, and a start alone never writes it: its file is what the developer made.
    const bool shipped = OriginInPass(reg.db->Origin(), cachePassProducers);
    // Taking out constructions may mark the library as modified. For a shipped library the earlier
    // state is put back after the check, so the save at the end does not write it on that account.
    const bool wasModified = reg.db->Modified();
    ::RemoveInvalidConstructions(*this, reg.db.get(), &removed,
                                 reg.db.get() != user && !(shipped && reg.db->CanModify()));
    if (shipped) reg.db->SetModified(wasModified);
  }
  if (!removed.isEmpty())
    if (TTharmelServices* services = dmTharmel())
      services->MessageDlgEx(
          QString(),
          Translate(QStringLiteral("WarningLoadedConstructions"),
                    QStringLiteral("Les constructions suivantes n'ont pas pu être chargées. "
                                   "Certains matériaux sont manquants :")) +
              QStringLiteral("\r\n") + removed.join(QStringLiteral("\r\n")),
          TMsgDlgType::mtWarning, mbOK, 0);
  // Loading itself can change libraries, for instance by adding kept records or taking out
  // constructions, so changed ones are written at once. A failed save becomes a message and does
  // not alter the result.
  for (const TMaterialsDBSaveError& e : SaveMaterialsDBList())
    if (readComments) readComments->append(e.message);
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Folder scan

void TMaterialList::AddEntry(std::vector<TMaterialsDBEntry>& entries, const QString& path,
                             QStringList* readComments) {
  TMaterialsDBFileInfo info;
  if (!ReadMaterialsDBFileInfo(path, info)) {
    Message(readComments, QStringLiteral("UnableToReadMatDBInfo"),
            QStringLiteral("Impossible de lire le format du fichier \"%f%\""), path);
    return;
  }
  TMaterialsDBEntry entry;
  // A root without "companyid" gives the empty key: such files load as the program's own but count as one
  // company, so only the newest of them is kept. An empty "companyid" gives "~": the file is no producer's
  // library and the producers' pass leaves it.
  entry.companyKey = !info.CompanyIdGiven ? QString() : info.CompanyId;
  entry.version = info.Version;
  entry.date = info.CreationDate;
  entry.path = path;
  if (!isReservedCompany(entry.companyKey)) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (it->companyKey.compare(entry.companyKey, Qt::CaseInsensitive) != 0) continue;
      // The version decides, and the date only between equal versions: version 3 beats version 2
      // even with an older date. With both equal the entry already listed stays and the new file
      // is archived.
      const bool newWins = entry.version != it->version ? entry.version > it->version : entry.date > it->date;
      const bool byVersion = entry.version != it->version;
      const QString loser = newWins ? it->path : entry.path;
      if (byVersion)
        Message(readComments, QStringLiteral("FileIgnoredVer"),
                QStringLiteral("Fichier \"%f%\" ignoré car un fichier de version plus récente a été trouvé"),
                loser);
      else
        Message(readComments, QStringLiteral("FileIgnoredDate"),
                QStringLiteral("Fichier \"%f%\" ignoré car un fichier plus récent a été trouvé"), loser);
      // The losing file is moved aside on disk, so the next scan no longer meets it.
      ArchiveFile(loser, readComments);
      if (!newWins) return;
      // Erasing invalidates the iterator, so the loop must end here. No further match can exist,
      // because each earlier call left at most one entry per company.
      entries.erase(it);
      break;
    }
  }
  entries.push_back(entry);
}

void TMaterialList::ArchiveFile(const QString& path, QStringList* readComments) {
  const QString old = path + QLatin1String(kOldSuffix);
  // QFile::copy does not overwrite, so an earlier archive has to go first.
  QFile::remove(old);
  // The original is removed only after the copy succeeded. If copying fails the file stays where
  // it is and no message is given.
  if (QFile::copy(path, old) && QFile::remove(path))
    Message(readComments, QStringLiteral("FileIsArchived"),
            QStringLiteral("J'ai archivé ce fichier en \"%f%.old\""), path);
}

void TMaterialList::ScanMaterialsDBFiles(QStringList* readComments) {
  std::vector<TMaterialsDBEntry> entries;
  if (!FMainFolder.isEmpty()) {
    QDir dir(FMainFolder);
    QStringList names = dir.entryList({QStringLiteral("*") + QLatin1String(kLibraryExtension)}, QDir::Files);
    // Sorting makes the order independent of the file system. It matters in AddEntry, where the
    // file met first wins between equal versions and dates.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& name : names)
      if (!isCustomFilename(name)) AddEntry(entries, FMainFolder + name, readComments);
  }
  // The load order decides which library keeps a material that two of them hold, because
  // AddMaterialsDB drops a record whose identifier is already registered.
  std::stable_sort(entries.begin(), entries.end(), entryLess);
  FMaterialsDBList.clear();
  ResetPositions();
  FGeneration = nextGeneration();
  // Producers come first, so a custom library loses any record whose identifier they already hold.
  LoadPass(entries, cachePassProducers, readComments);

  if (!FCustFolder.isEmpty()) {
    auto custom = [](const QString& path) {
      TMaterialsDBEntry e;
      // Entries built by hand need this key, or InPass would leave them out of the custom passes.
      e.companyKey = QStringLiteral("~");
      e.path = path;
      return e;
    };
    LoadPass({custom(MatDBProjFileName()),
              custom(FCustFolder + QLatin1String(kGbXmlLibraryName) + QLatin1String(kLibraryExtension))},
             cachePassOthers, readComments);
    // The user library is loaded last, so it stands behind the project and gbXML libraries and
    // searches in list order reach it after them.
    LoadPass({custom(FCustFolder + QLatin1String(kUserLibraryName) + QLatin1String(kLibraryExtension))},
             cachePassCustoms, readComments);
    // Passing true creates a library that had no file, so the three custom libraries are in the
    // list from here on.
    if (TMaterialsDB* db = GetCustMaterialsDB(true)) db->UpdateCompanyAndConsRef(QStringLiteral("Custom"));
    if (TMaterialsDB* db = GetProjMaterialsDB(true)) db->UpdateCompanyAndConsRef(QStringLiteral("Project"));
    if (TMaterialsDB* db = GetGbXmlMaterialsDB(true)) db->UpdateCompanyAndConsRef(QStringLiteral("BIM"));
  }
}

void TMaterialList::LoadPass(const std::vector<TMaterialsDBEntry>& entries, TMaterialCachePass pass,
                             QStringList* readComments) {
  // LoadMaterialsDBCache fills the digests even when it answers false. They are reused for the new
  // cache, which saves hashing the files twice and ties the cache to the files as they were before
  // loading.
  QStringList digests;
  if (!LoadMaterialsDBCache(entries, pass, digests)) {
    LoadMaterialsDBFiles(entries, pass == cachePassProducers, readComments);
    SaveMaterialsDBCache(entries, pass, digests);
  }
  // A cache keeps the right of the run that wrote it; the developer switch of this run decides.
  if (pass == cachePassProducers)
    for (auto& reg : FMaterialsDBList)
      if (reg.db && OriginInPass(reg.db->Origin(), pass)) reg.db->SetCanModify(DeveloperMode());
}

void TMaterialList::LoadMaterialsDBFiles(const std::vector<TMaterialsDBEntry>& entries, bool producers,
                                         QStringList* readComments) {
  for (const TMaterialsDBEntry& entry : entries) {
    // Skips entries of the other kind: a "~" entry in the producers' pass, or one with another key
    // in a custom pass.
    if (producers == (entry.companyKey == QStringView(kCustomKey))) continue;
    TMaterialsOrigin origin = matorgOther;
    bool canModify = true;
    if (producers) {
      if (entry.companyKey.isEmpty() || entry.companyKey == QLatin1String(kApplicationCompanyId))
        origin = matorgApplication;
      else if (entry.companyKey.compare(QLatin1String(kSavedCompanyId), Qt::CaseInsensitive) == 0)
        origin = matorgORMASaved;
      else
        origin = matorgProductor;
      canModify = DeveloperMode();
    } else {
      const QString base = QFileInfo(entry.path).completeBaseName();
      if (base.compare(QLatin1String(kUserLibraryName), Qt::CaseInsensitive) == 0)
        origin = matorgUser;
      else if (base.compare(QLatin1String(kProjectLibraryName), Qt::CaseInsensitive) == 0)
        origin = matorgProjects;
      else if (base.compare(QLatin1String(kGbXmlLibraryName), Qt::CaseInsensitive) == 0)
        origin = matorgGbXml;
    }
    // Records of the user and gbXML libraries keep their own read-only state. Those of other
    // origins, the project library included, are forced to read-only.
    const bool forceRO = origin != matorgUser && origin != matorgGbXml;
    const int idx = AddMaterialsDB(entry.path, origin, canModify, forceRO, readComments, -1);
    if (idx >= 0 && entry.companyKey == QLatin1String(kApplicationCompanyId)) {
      TMaterialsDB* db = MaterialsDBFromIndex(idx);
      if (db->Company().isEmpty()) db->SetCompany(QLatin1String(kProgramCompanyName));
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// One library

int TMaterialList::Register(const QString& path, std::unique_ptr<TMaterialsDB> db, int insertIndex) {
  TRegisteredDB reg{path, std::move(db)};
  // A negative index, or one at or past the end, appends and so moves no library. A real insertion
  // shifts the later ones, which is why the remembered positions are reset below.
  if (insertIndex < 0 || insertIndex >= int(FMaterialsDBList.size())) {
    FMaterialsDBList.push_back(std::move(reg));
    return int(FMaterialsDBList.size()) - 1;
  }
  FMaterialsDBList.insert(FMaterialsDBList.begin() + insertIndex, std::move(reg));
  ResetPositions();
  // A record of an identifier that a later library holds too is now found here.
  FGeneration = nextGeneration();
  return insertIndex;
}

std::unique_ptr<TMaterialList> TMaterialList::Snapshot() const {
  // The folders are passed as empty and set afterwards, because they are already normalised. The
  // copy draws its own generation number but shares the dictionary, which therefore has to outlive
  // its use there.
  auto copy = std::make_unique<TMaterialList>(QString(), QString(), FDico, FTranslate);
  copy->FMainFolder = FMainFolder;
  copy->FCustFolder = FCustFolder;
  // Each record of this registry's libraries, its copy and the origin of its library.
  QHash<const TBasicMaterialDB*, std::pair<TSimpleMaterialDB*, TMaterialsOrigin>> copies;
  copy->FMaterialsDBList.reserve(FMaterialsDBList.size());
  for (const TRegisteredDB& reg : FMaterialsDBList) {
    std::unique_ptr<TMaterialsDB> db = reg.db ? reg.db->Copy(copy.get()) : nullptr;
    // Original and copied records are matched by position, so the copy of a library has to keep
    // the order of its records.
    if (db)
      for (int m = 0; m < reg.db->Count(); ++m)
        if (auto* s = dynamic_cast<TSimpleMaterialDB*>(db->GetMaterials(m)))
          copies.insert(reg.db->GetMaterials(m), {s, db->Origin()});
    // The copy has to point to its own private library, not to the one in this registry.
    if (reg.db.get() == FPrivateProjDB) copy->FPrivateProjDB = db.get();
    copy->FMaterialsDBList.push_back({reg.path, std::move(db)});
  }
  copy->FUserDBIdx = FUserDBIdx;
  copy->FProjDBIdx = FProjDBIdx;
  copy->FGbxmlDBIdx = FGbxmlDBIdx;
  // The layers of a record follow one another in the index: each record is indexed once, where it first
  // comes.
  const TSimpleMaterialDB* last = nullptr;
  // Walking this registry's index rather than its libraries keeps the order of the entries. That
  // order matters, because the first entry of a key is the one found.
  QSet<const TSimpleMaterialDB*> indexed;
  for (const auto& entry : FMaterialsList) {
    const TSimpleMaterialDB* record = entry.second->ParentMaterial();
    if (!record || record == last) continue;
    last = record;
    if (indexed.contains(record)) continue;
    indexed.insert(record);
    if (const auto it = copies.constFind(record); it != copies.constEnd())
      copy->AddSimpleMaterialInIndex(it->first, it->second);
  }
  return copy;
}

int TMaterialList::AddMaterialsDB(const QString& aFileName, TMaterialsOrigin anOrigin, bool aCanModify,
                                  bool forceChildsToRO, QStringList* readComments, int insertIndex) {
  // A missing file is not an error: the answer is -1 and nothing is reported. That is the normal
  // case for a custom library not saved yet.
  if (!QFileInfo::exists(aFileName)) return -1;
  if (TTharmelServices* services = dmTharmel())
    services->AboutProgress(Translate(QStringLiteral("Loading"), QStringLiteral("Chargement")) +
                            QStringLiteral(": ") +
                            Translate(QStringLiteral("fmMaterials_caption"), QStringLiteral("Materiaux")) +
                            QStringLiteral(" \"") + QFileInfo(aFileName).completeBaseName() + u'"');
  // Records are indexed one by one below, before it is certain that the library will be kept.
  // These sizes allow the new entries to be cut off again.
  const TIndexSizes before = IndexSizes();
  auto db = std::make_unique<TMaterialsDB>(this, anOrigin, aCanModify);
  try {
    // An error text counts as failure even when the code says the load went well.
    if (db->LoadFromFile(aFileName) != mdbOk || !db->LastError().isEmpty()) {
      if (readComments) readComments->append(db->LastError());
      return -1;
    }
    // A library of the program's own is never taken for a second copy of a producer's library.
    if (anOrigin != matorgApplication && GetMaterialsDBOfSupplierID(db->CompanyId())) {
      if (readComments)
        readComments->append(QStringLiteral("Duplicate company Id found with: ") + aFileName);
      const QString old = aFileName + QLatin1String(kOldSuffix);
      // QFile::rename does not replace an existing file, so an earlier archive is removed first.
      QFile::remove(old);
      QFile::rename(aFileName, old);
      return -1;
    }
    // Runs backwards because a removal shifts the records behind it.
    for (int i = db->Count() - 1; i >= 0; --i) {
      TBasicMaterialDB* mat = db->GetMaterials(i);
      if (forceChildsToRO) mat->readonly = true;
      int other = -1;
      // The library being loaded is not registered yet, so a match can only come from another one.
      // For the program's and producers' libraries the dropped record is reported; for the others
      // it goes silently.
      if (FindMaterialDB(mat->id, other)) {
        if (anOrigin == matorgApplication || anOrigin == matorgProductor) {
          QString text = Translate(QStringLiteral("loadMCT_DuplicateMatId"),
                                   QStringLiteral("Le materiel \"%name%\" a été ignoré lors de la lecture du "
                                                  "fichier \"%f1%\" car il avait déjà été trouvé dans le "
                                                  "fichier \"%f2%\"."));
          const QString lang = FDico ? FDico->ActiveLangName() : QString();
          text.replace(QStringLiteral("%name%"), mat->GetDisplayName(QString(), lang), Qt::CaseInsensitive);
          text.replace(QStringLiteral("%f1%"), aFileName, Qt::CaseInsensitive);
          text.replace(QStringLiteral("%f2%"), other >= 0 ? MaterialsDBPath(other) : QStringLiteral("?"),
                       Qt::CaseInsensitive);
          if (readComments) readComments->append(text);
        }
        // Removing here is harmless to the index, because this record has not been added to it
        // yet.
        db->remove(mat, true);
        continue;
      }
      auto* simple = dynamic_cast<TSimpleMaterialDB*>(mat);
      // Constructions stay in the library but have no entries in the index.
      if (!simple) continue;
      // For the project library single layers are compared as well. A layer that another library
      // already holds is deleted, and a record left without layers goes too.
      if (anOrigin == matorgProjects) {
        for (int l = simple->LayerCount() - 1; l >= 0; --l) {
          int lid = -1;
          TSimpleMaterialDB* owner = nullptr;
          if (FindLayerFromMatDB(simple->GetLayer(l)->id, lid, owner))
            simple->DeleteLayer(simple->GetLayer(l)->id);
        }
        if (simple->LayerCount() == 0) {
          db->remove(mat, true);
          continue;
        }
      }
      AddSimpleMaterialInIndex(simple, anOrigin);
    }
    // If every record was dropped the library is not registered at all, so its file gives no entry
    // in the list.
    if (db->Count() == 0) {
      TruncateIndex(before);
      return -1;
    }
    return Register(aFileName, std::move(db), insertIndex);
  } catch (...) {
    // Nothing made from a library that did not load stays in the index.
    TruncateIndex(before);
    return -1;
  }
}

void TMaterialList::MarkProjectOnlyConstructions() {
  // Collects the layer identifiers first, because a construction may stand in a library that comes
  // before the one holding its materials.
  QStringList layers;  // of the project-only materials
  for (const auto& reg : FMaterialsDBList) {
    if (!reg.db || !reg.db->CanModify()) continue;
    for (int m = 0; m < reg.db->Count(); ++m)
      if (const auto* s = dynamic_cast<const TSimpleMaterialDB*>(reg.db->GetMaterials(m));
          s && s->IsProjectOnly())
        for (int l = 0; l < s->LayerCount(); ++l) layers.append(s->GetLayer(l)->id);
  }
  if (layers.isEmpty()) return;
  for (auto& reg : FMaterialsDBList) {
    if (!reg.db || !reg.db->CanModify()) continue;
    for (int m = 0; m < reg.db->Count(); ++m) {
      auto* cons = dynamic_cast<TConstructionMaterialDB*>(reg.db->GetMaterials(m));
      if (!cons || !cons->construction()) continue;
      const QString& text = cons->construction()->Construction;
      // A construction counts as project-only as soon as its text contains one of the collected
      // layer identifiers, whatever the case.
      const bool projectOnly = std::any_of(layers.begin(), layers.end(), [&text](const QString& id) {
        return text.contains(id, Qt::CaseInsensitive);
      });
      // Nothing is touched when the mark is already right, so a library is not saved without need.
      if (projectOnly == cons->IsProjectOnly()) continue;
      cons->SetProjectOnly(projectOnly);
      // The library's file gains or loses the construction.
      reg.db->SetModified(true);
    }
  }
}

int TMaterialList::RemoveProjectOnlyRecords() {
  // The marks have to be current first, so that constructions built on project-only materials are
  // removed together with them.
  MarkProjectOnlyConstructions();
  QSet<const TBasicMaterialDB*> records;
  for (const auto& reg : FMaterialsDBList)
    if (reg.db)
      for (int m = 0; m < reg.db->Count(); ++m)
        if (reg.db->GetMaterials(m)->IsProjectOnly()) records.insert(reg.db->GetMaterials(m));
  if (records.isEmpty()) return 0;
  // The index is cleared while the records still exist, because its materials point to them and
  // the test reads that pointer.
  RemoveIndexEntries([&records](const TMaterial* m) { return records.contains(m->ParentMaterial()); });
  for (auto& reg : FMaterialsDBList)
    if (reg.db)
      for (int m = reg.db->Count() - 1; m >= 0; --m)
        if (TBasicMaterialDB* record = reg.db->GetMaterials(m); records.contains(record))
          reg.db->remove(record, true);
  FGeneration = nextGeneration();
  return int(records.size());
}

std::vector<TMaterialsDBSaveError> TMaterialList::SaveMaterialsDBList() {
  std::vector<TMaterialsDBSaveError> errors;
  // While the private project library is open nothing is written, changes in the other libraries
  // included. They stay marked and are saved by a later call.
  if (FPrivateProjDB) return errors;
  MarkProjectOnlyConstructions();
  for (auto& reg : FMaterialsDBList) {
    // Only changed libraries that may be modified are written. A failure is collected and the loop
    // goes on, so one bad file does not hold back the others.
    if (!reg.db || !reg.db->CanModify() || !reg.db->Modified()) continue;
    const int code = reg.db->SaveToFile(reg.path);
    if (code == mdbOk) continue;
    // The library keeps its changes (still marked modified) and its file stays as it was.
    const QString cause = code == mdbSaveFailed || code == mdbWriteFailed
                              ? WriteFailureText(reg.path, QFileInfo(reg.path).size(), reg.db->LastError())
                              : reg.db->LastError();
    errors.push_back(
        {reg.path, Translate(QStringLiteral("LibraryNotSaved"),
                             QStringLiteral("La bibliothèque \"%1\" n'a pas pu être enregistrée : %2"))
                       .arg(QDir::toNativeSeparators(reg.path), cause)});
  }
  return errors;
}

// ---------------------------------------------------------------------------------------------------------
// Library access

TMaterialsDB* TMaterialList::MaterialsDBFromIndex(int idx) const {
  if (idx < 0 || idx >= int(FMaterialsDBList.size())) return nullptr;
  return FMaterialsDBList[std::size_t(idx)].db.get();
}

QString TMaterialList::MaterialsDBPath(int idx) const {
  if (idx < 0 || idx >= int(FMaterialsDBList.size())) return QString();
  return FMaterialsDBList[std::size_t(idx)].path;
}

int TMaterialList::IndexOfMaterialsDB(const TMaterialsDB* lst) const {
  // The test for null keeps a null argument from matching a list entry that has no library.
  for (std::size_t i = 0; i < FMaterialsDBList.size(); ++i)
    if (lst && FMaterialsDBList[i].db.get() == lst) return int(i);
  return -1;
}

int TMaterialList::IndexOfMaterialsDBFilename(const QString& afilename) const {
  QString path = afilename;
  // A name without any slash is taken to lie in the main folder; a full path is compared as given.
  if (!path.contains(u'/') && !path.contains(u'\\')) path = FMainFolder + path;
  for (std::size_t i = 0; i < FMaterialsDBList.size(); ++i)
    if (FMaterialsDBList[i].path.compare(path, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

int TMaterialList::IndexOfMaterialsDBCompany(const QString& aCompanyName) const {
  for (std::size_t i = 0; i < FMaterialsDBList.size(); ++i)
    if (FMaterialsDBList[i].db &&
        FMaterialsDBList[i].db->Company().compare(aCompanyName, Qt::CaseInsensitive) == 0)
      return int(i);
  return -1;
}

QString TMaterialList::GetMaterialsDBFileName(const TMaterialsDB* aMatdb) const {
  return MaterialsDBPath(IndexOfMaterialsDB(aMatdb));
}

TMaterialsDB* TMaterialList::GetMaterialsDBOfSupplierID(const QString& CompanyId) const {
  // Files of these companies may occur more than once, so they are not looked up here.
  // AddMaterialsDB relies on the null answer so as not to reject the second one as a duplicate.
  if (CompanyId.isEmpty() || CompanyId == QLatin1String(kApplicationCompanyId) ||
      CompanyId.compare(QLatin1String(kSavedCompanyId), Qt::CaseInsensitive) == 0)
    return nullptr;
  for (const auto& reg : FMaterialsDBList)
    if (reg.db && reg.db->CompanyId().compare(CompanyId, Qt::CaseInsensitive) == 0) return reg.db.get();
  return nullptr;
}

TMaterialsDB* TMaterialList::CustomDB(int& idx, const QString& name, TMaterialsOrigin origin, bool create) {
  if (FCustFolder.isEmpty()) return nullptr;
  const QString path = FCustFolder + name + QLatin1String(kLibraryExtension);
  // The remembered position is used only if the path there still matches; after a shift or reset
  // the library is searched again and the position stored anew.
  if (idx < 0 || idx >= int(FMaterialsDBList.size()) ||
      FMaterialsDBList[std::size_t(idx)].path.compare(path, Qt::CaseInsensitive) != 0)
    idx = IndexOfMaterialsDBFilename(path);
  // This registers an empty library in memory under its future path. No file is written until a
  // save.
  if (idx < 0 && create) idx = Register(path, std::make_unique<TMaterialsDB>(this, origin, true), -1);
  return MaterialsDBFromIndex(idx);
}

TMaterialsDB* TMaterialList::GetCustMaterialsDB(bool CreateIfNotFound) {
  return CustomDB(FUserDBIdx, QLatin1String(kUserLibraryName), matorgUser, CreateIfNotFound);
}
TMaterialsDB* TMaterialList::GetProjMaterialsDB(bool CreateIfNotFound) {
  // An open private library takes the place of the project library, so imports that ask for it do
  // not touch the one on disk.
  if (FPrivateProjDB) return FPrivateProjDB;
  return CustomDB(FProjDBIdx, QLatin1String(kProjectLibraryName), matorgProjects, CreateIfNotFound);
}
TMaterialsDB* TMaterialList::GetGbXmlMaterialsDB(bool CreateIfNotFound) {
  return CustomDB(FGbxmlDBIdx, QLatin1String(kGbXmlLibraryName), matorgGbXml, CreateIfNotFound);
}

TMaterialsDB* TMaterialList::MaterialsDBFromOrigin(TMaterialsOrigin origin) {
  // Additions for any of the three custom origins go to the private library while it is open.
  // GetCustMaterialsDB and GetGbXmlMaterialsDB themselves are not redirected.
  if (FPrivateProjDB && (origin == matorgUser || origin == matorgProjects || origin == matorgGbXml))
    return FPrivateProjDB;
  switch (origin) {
    case matorgUser:
      return GetCustMaterialsDB(true);
    case matorgProjects:
      return GetProjMaterialsDB(true);
    case matorgGbXml:
      return GetGbXmlMaterialsDB(true);
    // The program's and producers' origins have no library to add to by origin, so AddMaterialDB
    // answers -1 for them.
    default:
      return nullptr;
  }
}

void TMaterialList::OpenPrivateProjectLibrary() {
  if (FPrivateProjDB) return;
  // Registered last and without file: every library keeps its position, and it is never saved. Known as
  // the private library only once registered, so that a registration that fails leaves nothing behind.
  FPrivateProjDB = MaterialsDBFromIndex(
      Register(QString(), std::make_unique<TMaterialsDB>(this, matorgProjects, true), -1));
}

void TMaterialList::ClosePrivateProjectLibrary() {
  TMaterialsDB* db = FPrivateProjDB;
  if (!db) return;
  FPrivateProjDB = nullptr;
  QSet<const TBasicMaterialDB*> records;
  // The record addresses are gathered first, so that their index entries can be removed before
  // erasing the library destroys the records.
  for (int i = 0; i < db->Count(); ++i) records.insert(db->GetMaterials(i));
  if (!records.isEmpty())
    RemoveIndexEntries([&records](const TMaterial* m) { return records.contains(m->ParentMaterial()); });
  const int at = IndexOfMaterialsDB(db);
  if (at < 0) return;
  const bool last = at == int(FMaterialsDBList.size()) - 1;
  FMaterialsDBList.erase(FMaterialsDBList.begin() + at);
  FGeneration = nextGeneration();
  // A library registered after it moved up one place.
  if (!last) ResetPositions();
}

TPrivateProjectLibraryScope::TPrivateProjectLibraryScope(TMaterialList* registry) {
  // If a private library is already open this scope does not take it over. The destructor then
  // leaves it alone, and only the scope that opened it closes it.
  if (!registry || registry->PrivateProjectLibraryOpen()) return;
  registry->OpenPrivateProjectLibrary();
  FRegistry = registry;
}

TPrivateProjectLibraryScope::~TPrivateProjectLibraryScope() {
  if (FRegistry) FRegistry->ClosePrivateProjectLibrary();
}

QString TMaterialList::MatDBProjFileName() const {
  if (FCustFolder.isEmpty()) return QString();
  return FCustFolder + QLatin1String(kProjectLibraryName) + QLatin1String(kLibraryExtension);
}

// ---------------------------------------------------------------------------------------------------------
// Library materials

TBasicMaterialDB* TMaterialList::FindMaterialDB(const QString& aUniqName, int& ListId,
                                                bool SearchAlsoOldNames) const {
  ListId = -1;
  // Braces and outer blanks are ignored, and an identifier that is empty after that matches
  // nothing.
  QString id = aUniqName.trimmed();
  id.remove(u'{');
  id.remove(u'}');
  if (id.isEmpty()) return nullptr;
  // The first library with a match wins. Within one library the identifier is tried before the old
  // name, but an old name in an earlier library beats the identifier in a later one.
  for (std::size_t i = 0; i < FMaterialsDBList.size(); ++i) {
    const TMaterialsDB* db = FMaterialsDBList[i].db.get();
    if (!db) continue;
    int m = db->IndexOfMaterialId(id);
    // A material may name the identifier it had before as its "OldName" reference.
    if (m < 0 && SearchAlsoOldNames) m = db->IndexOfMaterialCompanyRef(QStringLiteral("OldName"), id);
    if (m >= 0) {
      ListId = int(i);
      return db->GetMaterials(m);
    }
  }
  return nullptr;
}

TOMatdb_layer* TMaterialList::FindLayerFromMatDB(const QString& aUniqName, int& ListId,
                                                 TSimpleMaterialDB*& Material,
                                                 bool SearchAlsoOldNames) const {
  ListId = -1;
  Material = nullptr;
  QString id = aUniqName, suffix;
  // The suffix is split off and not used further, so an identifier with and without it finds the
  // same layer.
  SplitMaterialIdSuffix(id, suffix);
  for (std::size_t i = 0; i < FMaterialsDBList.size(); ++i) {
    const TMaterialsDB* db = FMaterialsDBList[i].db.get();
    if (!db) continue;
    // Goes through the records one by one and does not use the index, so layers that
    // AddSimpleMaterialInIndex skipped are found too.
    for (int m = 0; m < db->Count(); ++m) {
      auto* s = dynamic_cast<TSimpleMaterialDB*>(db->GetMaterials(m));
      if (!s) continue;
      if (TOMatdb_layer* layer = s->FindLayer(id, SearchAlsoOldNames)) {
        ListId = int(i);
        Material = s;
        return layer;
      }
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Index

TMaterial* TMaterialList::GetMct(int idx) const {
  if (idx < 0 || idx >= int(FMaterialsList.size())) return nullptr;
  return FMaterialsList[std::size_t(idx)].second.get();
}

void TMaterialList::AddSimpleMaterialInIndex(TSimpleMaterialDB* matDB, TMaterialsOrigin anOrigin) {
  if (!matDB) return;
  // Makes one material for each pair of country and layer, except for layers without usable
  // conductivity and for later countries that bring no new values.
  QStringList countries;
  matDB->FillAllCountries(countries);
  // A record without countries still gets one round, with an empty country.
  if (countries.isEmpty()) countries.append(QString());
  const TOMatdb_information* info = matDB->information();
  const TMaterialsDBGroupKind group = info ? info->groupkind() : TMaterialsDBGroupKind(0);
  const auto& groupInfo = MaterialsDBGroups()[std::size_t(group)];
  // A colour of 0 means that the record has none of its own and takes the colour of its group.
  const int color = info && info->color != 0 ? info->color : int(groupInfo.Color);
  const int brush = int(groupInfo.Hatch);
  // Display names are listed per language code ("fr"), not per language definition line ("fr=Français").
  QStringList langs;
  if (FDico)
    for (int i = 0; i < FDico->Langsdef().size(); ++i) langs.append(FDico->GetLangName(i));
  const TMaterialsDBKindUsages usages = info ? info->kindUsages() : TMaterialsDBKindUsages();
  std::vector<TIndexedValues> recorded;
  TLCADataVersionLCACode codes;
  for (qsizetype c = 0; c < countries.size(); ++c) {
    const QString& country = countries[c];
    TDateTime sellingFrom = 0;
    if (const TOMatdb_country* ci = matDB->GetCountryInfo(country)) sellingFrom = ci->sellingfrom;
    for (int l = 0; l < matDB->LayerCount(); ++l) {
      const TOMatdb_layer* layer = matDB->GetLayer(l);
      TMaterialValues v;
      v.layerId = layer->id;
      v.countrySpecifier = country;
      for (const QString& lang : langs)
        v.displayNames.append(lang + u'=' + matDB->GetDisplayName(country, lang));
      v.groupKind = group;
      v.kindUsages = usages;
      v.color = color;
      v.brushStyle = brush;
      v.date = sellingFrom;
      if (const auto* t = groupEntry<TOMatdb_thermal>(layer->thermal, country)) {
        v.conductivity = asRead(t->lambda_value);
        v.muMin = asRead(t->mu_min);
        v.muMax = asRead(t->mu_max);
        v.thermCapa = asRead(t->therm_capa);
      }
      if (const auto* p = groupEntry<TOMatdb_physical>(layer->physical, country))
        v.density = asRead(p->density);
      if (const auto* o = groupEntry<TOMatdb_other>(layer->other, country))
        v.emissivity = asRead(o->Rademissivity);
      // Millimetres become metres, so 100 is read as 0.1, and a negative thickness counts as 0.
      if (const auto* g = groupEntry<TOMatdb_geometry>(layer->geometry, country))
        v.fixedThickness = std::max<long double>(0, asRead(g->thick) / kLibraryMillimetresPerMetre);
      if (layer->GetEmissionInfo(country)) {
        const auto* e = groupEntry<TOMatdb_emission>(layer->emission, country);
        v.formaldehide = asRead(e->Formaldehide);
        v.tvoc = asRead(e->TVOC);
      }
      // A layer without conductivity gets no material, except in the groups of
      // keepsZeroConductivity and in gbXML libraries.
      if (v.conductivity == 0 && !keepsZeroConductivity(group) && anOrigin != matorgGbXml) continue;
      if (!layer->lca.empty()) {
        codes = layer->GetLCACodes();
        for (int d = 0; d < LCADataVersionCount; ++d) codes[d] = ConvertKBOBId(codes[d], TLCADataVersion(d));
      }
      v.lcaCodes = codes;
      v.luxInsulation = layer->GetLuxInsulation();
      v.locked = matDB->readonly;
      v.gbId = matDB->gbId;
      // Values of a later country equal to the first country's add no material. The values belong to the
      // layer, so with a single country they can never repeat and are not recorded.
      if (countries.size() > 1) {
        // The first country is recorded as plain and compared with each later one. Example with
        // CH, DE and AT: DE equal to CH adds nothing. If DE differs it is added, and AT equal to
        // DE is added as well, because entries that are not plain only match their own country.
        TIndexedValues entry{v, codes, c == 0, c == 0 ? QString() : country};
        const auto seen = [&](bool plain) {
          return std::any_of(recorded.begin(), recorded.end(), [&](const TIndexedValues& r) {
            return r.plain == plain && (plain || r.country == entry.country) && r.SameValues(entry);
          });
        };
        if (seen(true) || (c > 0 && seen(false))) continue;
        recorded.push_back(std::move(entry));
      }
      auto mat = std::make_unique<TMaterial>(this, matDB, layer, v, FDico);
      TMaterial* raw = mat.get();
      // With several materials the reference ends on the last one made. Code that destroys
      // materials has to reset it first, as clear, TruncateIndex and RemoveIndexEntries do.
      matDB->setCutomReference(raw);
      const QString key = raw->id();
      // Keys are stored in upper case and FindMaterial searches in upper case, which makes the
      // lookup ignore case.
      const QString upperKey = key.toUpper();
      if (!FMaterialsKeys.contains(upperKey)) FMaterialsKeys.insert(upperKey, raw);  // first one wins
      FMaterialsList.emplace_back(key, std::move(mat));
      if (!matDB->gbId.isEmpty()) FMaterialsGbXml.emplace_back(matDB->gbId, raw);
      // Aliases are kept in order of arrival, so FindMaterial returns the first material that
      // carries one. Old names of imported materials are found this way.
      for (const QString& alias : layer->aliases.split(u',', Qt::SkipEmptyParts))
        FMaterialsAliases.emplace_back(alias, raw);
      for (const QString& name : v.displayNames) {
        // Takes the name behind the language code: "fr=Béton" is recorded as "Béton", so a
        // material can also be found by its display name.
        const QString value = name.mid(name.indexOf(u'=') + 1);
        if (!value.isEmpty()) FMaterialsAliases.emplace_back(value, raw);
      }
    }
  }
}

TMaterialList::TIndexSizes TMaterialList::IndexSizes() const {
  return {FMaterialsList.size(), FMaterialsAliases.size(), FMaterialsGbXml.size()};
}

void TMaterialList::TruncateIndex(const TIndexSizes& sizes) {
  // Cutting by length works because loading only appends to these lists, so what lies beyond the
  // old sizes came from the library being given up.
  FMaterialsAliases.resize(std::min(sizes.aliases, FMaterialsAliases.size()));
  FMaterialsGbXml.resize(std::min(sizes.gbxml, FMaterialsGbXml.size()));
  // References to the materials about to be destroyed are reset first, or their records would keep
  // dangling pointers.
  for (std::size_t i = sizes.materials; i < FMaterialsList.size(); ++i) {
    TMaterial* m = FMaterialsList[i].second.get();
    if (auto* parent = const_cast<TSimpleMaterialDB*>(m->ParentMaterial()))
      if (parent->getCutomReference() == m) parent->setCutomReference(nullptr);
  }
  while (FMaterialsList.size() > sizes.materials) FMaterialsList.pop_back();
  // The key table has no order to cut by, so it is rebuilt. Going backwards lets earlier entries
  // overwrite later ones, and the first entry of a key wins, as it does when materials are added.
  FMaterialsKeys.clear();
  for (auto it = FMaterialsList.rbegin(); it != FMaterialsList.rend(); ++it)
    FMaterialsKeys.insert(it->first.toUpper(), it->second.get());
}

void TMaterialList::RemoveIndexEntries(const std::function<bool(const TMaterial*)>& match) {
  auto dropRefs = [&](std::vector<std::pair<QString, TMaterial*>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& e) { return match(e.second); }),
               list.end());
  };
  // The tables of plain pointers are filtered first, because the test looks into the material and
  // that has to be alive still.
  dropRefs(FMaterialsAliases);
  dropRefs(FMaterialsGbXml);
  for (auto& e : FMaterialsList)
    if (match(e.second.get()))
      if (auto* parent = const_cast<TSimpleMaterialDB*>(e.second->ParentMaterial()))
        if (parent->getCutomReference() == e.second.get()) parent->setCutomReference(nullptr);
  // Here the matching materials are destroyed. Their records must still exist up to this point,
  // because the test may read the parent.
  FMaterialsList.erase(std::remove_if(FMaterialsList.begin(), FMaterialsList.end(),
                                      [&](const auto& e) { return match(e.second.get()); }),
                       FMaterialsList.end());
  // Rebuilt backwards, so that a later entry with the same key takes over when the first one has
  // gone.
  FMaterialsKeys.clear();
  for (auto it = FMaterialsList.rbegin(); it != FMaterialsList.rend(); ++it)
    FMaterialsKeys.insert(it->first.toUpper(), it->second.get());
}

void TMaterialList::RemoveSimpleMaterialFromIndex(TSimpleMaterialDB* matDB) {
  if (!matDB) return;
  const void* ref = matDB->getCutomReference();
  if (!ref) return;
  RemoveIndexEntries([ref](const TMaterial* m) { return m == ref; });
}

int TMaterialList::RemoveMatDBLayerFromIndex(const TSimpleMaterialDB* matDB, const QString& aLayerID) {
  const std::size_t before = FMaterialsList.size();
  RemoveIndexEntries([&](const TMaterial* m) {
    // An empty layer identifier matches all layers of the record. The result counts index entries
    // and can exceed the number of layers, since one layer may have a material per country.
    return m->ParentMaterial() == matDB &&
           (aLayerID.isEmpty() || (m->ParentMatLayer() && m->ParentMatLayer()->id == aLayerID));
  });
  return int(before - FMaterialsList.size());
}

TMaterial* TMaterialList::FindMaterial(const QString& aMatId, const QString& aPreferedCountry) const {
  QString id = aMatId.trimmed();
  id.remove(u'{');
  id.remove(u'}');
  if (id.isEmpty()) return nullptr;
  // The exact key comes first and needs one lookup in the table. The steps below apply only when
  // it fails.
  if (TMaterial* m = FMaterialsKeys.value(id.toUpper())) return m;
  QString bare = id, suffix;
  SplitMaterialIdSuffix(bare, suffix);
  TMaterial* found = nullptr;
  // An identifier with a suffix that has no entry of its own falls back to the bare identifier.
  if (!suffix.isEmpty()) {
    found = FMaterialsKeys.value(bare.toUpper());
  } else if (id.size() == kGuidLength) {
    // For a bare GUID the preferred country is tried, such as id + ".DE". After that the first
    // list entry whose first 36 characters equal the GUID is taken, whatever its country.
    if (!aPreferedCountry.isEmpty()) found = FMaterialsKeys.value((id + u'.' + aPreferedCountry).toUpper());
    if (!found)
      for (const auto& e : FMaterialsList)
        if (e.first.size() > kGuidLength &&
            QStringView(e.first).left(kGuidLength).compare(id, Qt::CaseInsensitive) == 0) {
          found = e.second.get();
          break;
        }
  }
  if (found) return found;
  // Aliases and display names come last, so they cannot hide a material whose identifier matches.
  const QString aliasKey = suffix.isEmpty() ? id : bare;
  for (const auto& e : FMaterialsAliases)
    if (e.first.compare(aliasKey, Qt::CaseInsensitive) == 0) return e.second;
  return nullptr;
}

TMaterial* TMaterialList::FindGbXmlMaterial(const QString& aGbId) const {
  for (const auto& e : FMaterialsGbXml)
    if (e.first == aGbId) return e.second;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Changes

int TMaterialList::AddMaterialDB(std::unique_ptr<TBasicMaterialDB>& aMatDB, TMaterialsOrigin origin) {
  TMaterialsDB* db = MaterialsDBFromOrigin(origin);
  if (!db) return -1;
  return AddMaterialDBInDB(aMatDB, db);
}

int TMaterialList::AddMaterialDBInDB(std::unique_ptr<TBasicMaterialDB>& aMatDB, TMaterialsDB* db) {
  if (!aMatDB || !db) return -1;
  // Callers have to expect this exception: the import functions catch it and answer -1. It is
  // thrown before the record is moved, so the caller still owns it.
  if (!db->CanModify())
    throw EMatDBLoadError(QStringLiteral("You have not the right to modify library \"") +
                          QFileInfo(GetMaterialsDBFileName(db)).fileName() + u'"');
  db->checkNewMaterial(*aMatDB);
  // Ownership passes to the library in the next step, so the address is kept for indexing the
  // stored record afterwards.
  TBasicMaterialDB* raw = aMatDB.get();
  const int pos = db->add(std::move(aMatDB), QString());
  if (auto* s = dynamic_cast<TSimpleMaterialDB*>(raw)) AddSimpleMaterialInIndex(s, db->Origin());
  return pos;
}

bool TMaterialList::RemoveMaterialDB(TBasicMaterialDB* aMatDB, std::unique_ptr<TBasicMaterialDB>* taken) {
  if (!aMatDB) return false;
  for (auto& reg : FMaterialsDBList) {
    if (!reg.db) continue;
    const int m = reg.db->IndexOfMaterialId(aMatDB->id);
    // The identifier only gives the position. The addresses are compared too, so another record
    // with the same identifier is not removed by mistake.
    if (m < 0 || reg.db->GetMaterials(m) != aMatDB) continue;
    // The index entries have to go while the record is still there.
    if (auto* s = dynamic_cast<TSimpleMaterialDB*>(aMatDB)) RemoveMatDBLayerFromIndex(s, QString());
    std::unique_ptr<TBasicMaterialDB> out = reg.db->remove(aMatDB, false);
    reg.db->SetModified(true);
    FGeneration = nextGeneration();
    // The caller receives the record if it asked for it. Otherwise it is destroyed on return, and
    // aMatDB must not be used any more.
    if (taken) *taken = std::move(out);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------------
// Caches

QString TMaterialList::CacheFileName(TMaterialCachePass pass) const {
  // Without a custom folder there is no place for caches, so loading always reads the files.
  if (FCustFolder.isEmpty()) return QString();
  switch (pass) {
    case cachePassProducers:
      return FCustFolder + QLatin1String(kProducersCacheName);
    case cachePassCustoms:
      return FCustFolder + QLatin1String(kCustomsCacheName);
    case cachePassOthers:
      return FCustFolder + QLatin1String(kOthersCacheName);
  }
  return QString();
}

bool TMaterialList::InPass(const TMaterialsDBEntry& entry, TMaterialCachePass pass) {
  // True when both sides disagree: a producers' pass takes any key but "~", and the two custom
  // passes take only "~". Which custom file belongs to which of them is decided by the list the
  // caller passes.
  return (pass == cachePassProducers) != (entry.companyKey == QStringView(kCustomKey));
}

bool TMaterialList::OriginInPass(TMaterialsOrigin origin, TMaterialCachePass pass) {
  switch (pass) {
    case cachePassProducers:
      return origin == matorgApplication || origin == matorgProductor || origin == matorgORMASaved;
    case cachePassCustoms:
      return origin == matorgUser;
    case cachePassOthers:
      return origin == matorgProjects || origin == matorgOther || origin == matorgGbXml;
  }
  return false;
}

QStringList TMaterialList::PassPaths(const std::vector<TMaterialsDBEntry>& entries,
                                     TMaterialCachePass pass) const {
  QStringList paths;
  for (const TMaterialsDBEntry& e : entries) {
    // Stopping at the first foreign entry relies on the order: in the sorted list "~" comes after
    // ASCII letters and digits.
    if (!InPass(e, pass)) break;
    paths.append(e.path);
  }
  return paths;
}

namespace {

QString keyText(const QStringList& paths, const QStringList& digests) {
  QString key;
  for (qsizetype i = 0; i < paths.size(); ++i)
    key += u':' + QFileInfo(paths[i]).fileName().toLower() + u':' +
           (i < digests.size() ? digests[i] : QString());
  return key;
}

QByteArray cacheHeader(const QString& digest) {
  QByteArray h;
  // Writes each character as two bytes, low byte first, which is the UTF-16 text that the loader
  // reads back.
  for (const char c : std::string_view(kCacheMagic)) {
    h.append(c);
    h.append('\0');
  }
  h.append(char(kCacheDigestChars));
  // Padded or cut to exactly 32 bytes, since the loader reads from fixed offsets.
  h.append(digest.toLatin1().leftJustified(kCacheDigestChars, '\0', true));
  const std::int32_t trailer = kCacheTrailer;
  // Lowest byte first, so 4 is stored as 04 00 00 00 on any machine.
  for (int i = 0; i < 4; ++i) h.append(char((trailer >> (8 * i)) & 0xFF));
  return h;
}

}  // namespace

bool TMaterialList::LoadMaterialsDBCache(const std::vector<TMaterialsDBEntry>& entries,
                                         TMaterialCachePass pass, QStringList& digests) {
  const QStringList paths = PassPaths(entries, pass);
  digests.clear();
  // Filled before any return, because LoadPass needs the digests to write a new cache when this
  // one is not usable.
  for (const QString& p : paths) digests.append(QFileInfo::exists(p) ? fileDigest(p) : QString());
  const QString key = keyText(paths, digests);
  const QString cacheFile = CacheFileName(pass);
  // With no files in the pass, no custom folder or no cache file there is nothing to reject, so
  // the method leaves without deleting anything.
  if (key.isEmpty() || cacheFile.isEmpty() || !QFileInfo::exists(cacheFile)) return false;

  // A cache that fails any check is deleted, and the caller then loads the files and writes a new
  // one.
  auto reject = [&] {
    QFile::remove(cacheFile);
    return false;
  };
  QFile f(cacheFile);
  if (!f.open(QIODevice::ReadOnly)) return reject();
  const QByteArray data = f.readAll();
  f.close();
  // This check makes the reads at fixed offsets below stay within the data.
  if (data.size() < kCacheHeaderSize) return reject();
  const QString magic =
      QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), kCacheMagicChars);
  bool ok = false;
  // Only the digits count: "MACA0002" gives "0002" and so version 2.
  if (magic.mid(4).toInt(&ok) != kCacheVersion || !ok) return reject();
  const int digestOffset = 2 * kCacheMagicChars;
  if (quint8(data[digestOffset]) != kCacheDigestChars) return reject();
  // The digest stands for the names and contents of the library files, so a cache made from other
  // files is refused here, before its body is read.
  if (data.mid(digestOffset + 1, kCacheDigestChars) != keyDigest(key).toLatin1()) return reject();
  const int trailerOffset = digestOffset + 1 + kCacheDigestChars;
  std::int32_t trailer = 0;
  for (int i = 0; i < 4; ++i) trailer |= std::int32_t(quint8(data[trailerOffset + i])) << (8 * i);
  if (trailer != kCacheTrailer) return reject();

  // Everything is read before anything is registered, so that a cache failing part-way leaves nothing.
  std::vector<TRegisteredDB> read;
  try {
    // The body ends with the MD5 digest of what precedes it: a cache changed after it was written is not
    // taken for the libraries it claims to hold.
    if (data.size() < kCacheHeaderSize + kCacheBodyDigestSize) return reject();
    const QByteArray body = data.mid(kCacheHeaderSize, data.size() - kCacheHeaderSize - kCacheBodyDigestSize);
    if (bodyDigest(body) != data.right(kCacheBodyDigestSize)) return reject();
    TMatDBReader reader(body);
    // A cache lists every library file of the pass once, loaded or not: one that leaves a file out would
    // hide its materials until the files change.
    const int n = reader.ReadInteger();
    if (n != paths.size()) return reject();
    QSet<QString> listed;
    for (int i = 0; i < n; ++i) {
      const QString path = reader.ReadString();
      // Only files of this very scan may be registered from a cache.
      if (!paths.contains(path) || listed.contains(path)) return reject();
      listed.insert(path);
      TRegisteredDB reg{path, nullptr};
      if (reader.ReadBoolean()) {
        const int origin = reader.ReadInteger();
        // The number is range-checked before it becomes an enum value, and it has to suit the
        // pass, so a custom cache cannot bring in a producer's library.
        if (origin < 0 || origin > matorgGbXml || !OriginInPass(TMaterialsOrigin(origin), pass))
          return reject();
        const bool canModify = reader.ReadBoolean();
        reg.db = std::make_unique<TMaterialsDB>(this, TMaterialsOrigin(origin), canModify);
        reg.db->BinaryRead(reader);
        read.push_back(std::move(reg));
      }
      // A file that gave no library (damaged, empty, another copy of a company) is not registered, as
      // when the files are loaded.
    }
    // Data left over means that the cache was written in another layout than the one read.
    if (!reader.EndOfData()) return reject();
  } catch (...) {
    return reject();
  }
  for (auto& reg : read) {
    if (TTharmelServices* services = dmTharmel())
      services->AboutProgress(
          Translate(QStringLiteral("Loading"), QStringLiteral("Chargement")) + QStringLiteral(": ") +
          Translate(QStringLiteral("fmMaterials_caption"), QStringLiteral("Materiaux")) + u' ' +
          Translate(QStringLiteral("FromCache"), QStringLiteral("depuis le cache")) + u'.');
    // At least one material per library material: the key table grows once.
    FMaterialsKeys.reserve(FMaterialsKeys.size() + reg.db->Count());
    // Backwards, as in AddMaterialsDB, so that the index gets the same order from a cache as from
    // the files and a lookup finds the same material.
    for (int m = reg.db->Count() - 1; m >= 0; --m)
      if (auto* s = dynamic_cast<TSimpleMaterialDB*>(reg.db->GetMaterials(m)))
        AddSimpleMaterialInIndex(s, reg.db->Origin());
    FMaterialsDBList.push_back(std::move(reg));
  }
  ResetPositions();
  return true;
}

void TMaterialList::SaveMaterialsDBCache(const std::vector<TMaterialsDBEntry>& entries,
                                         TMaterialCachePass pass, const QStringList& digests) {
  const QString cacheFile = CacheFileName(pass);
  if (cacheFile.isEmpty()) return;
  QDir().mkpath(FCustFolder);
  // The old cache goes first, so that a failure further down leaves no cache rather than an
  // outdated one.
  QFile::remove(cacheFile);
  const QStringList paths = PassPaths(entries, pass);
  const QString key = keyText(paths, digests);
  if (key.isEmpty()) return;
  try {
    TMatDBWriter writer(cacheHeader(keyDigest(key)));
    // Every file of the pass in scan order, with its library when it gave one.
    writer.WriteInteger(int(paths.size()));
    for (const QString& path : paths) {
      const TRegisteredDB* found = nullptr;
      // A file that gave no library is still listed, with false behind its path, because the
      // loader expects each path of the pass once.
      for (const auto& reg : FMaterialsDBList)
        if (reg.db && reg.path == path && OriginInPass(reg.db->Origin(), pass)) {
          found = &reg;
          break;
        }
      writer.WriteString(path);
      writer.WriteBoolean(found != nullptr);
      if (!found) continue;
      writer.WriteInteger(int(found->db->Origin()));
      writer.WriteBoolean(found->db->CanModify());
      found->db->BinaryWrite(writer);
    }
    QByteArray bytes = writer.TakeData();
    // The digest covers what follows the 53 header bytes and is appended last, where the loader
    // looks for it.
    bytes += bodyDigest(bytes.mid(kCacheHeaderSize));
    // QSaveFile writes to a temporary file and replaces the target on commit, so an interrupted
    // write does not leave half a cache.
    QSaveFile out(cacheFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
      QFile::remove(cacheFile);
  } catch (...) {
    // A failed cache does not disturb the load: the libraries are already registered, and the next
    // start reads the files again.
    QFile::remove(cacheFile);
  }
}
