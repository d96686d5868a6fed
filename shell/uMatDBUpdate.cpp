/*
 * Turns two XML indexes and the option section of shared libraries into a list of candidates, then
 * fetches the chosen ones. downloadIndexes gets the texts, buildList compares their entries with
 * the registry and fills FFiles, and download copies the entries to fetch into FFiles2 and works
 * through that copy. Between the last two steps the caller can change the checked flags through
 * files(). A bad index stops buildList with an exception, whereas a failed transfer is kept in the
 * state text of its own entry and the run goes on.
 */
#include "uMatDBUpdate.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <pugixml.hpp>

#include "uDicoText.h"
#include "uHelpers.h"
#include "uHelpersFiles.h"
#include "uHelpersGuid.h"
#include "uHelpersXml.h"
#include "uMatDBLibrary.h"
#include "uMaterialList.h"
#include "uMaterialsDB.h"
#include "uUserFiles.h"
#include "udmTharmel.h"

namespace {

// The highest verXML that buildList accepts for the producer index.
constexpr int kMaxIndexVersion = 1;
const QString kLibraryExt = QStringLiteral(".cel");

[[noreturn]] void Refuse(const QString& message) {
  throw EMatDBIndexError(message);
}

// The returned node points into doc, so the caller must keep doc alive while it walks the
// children. The root name is compared without regard to case, unlike the company tags in
// buildList.
pugi::xml_node ParseIndex(pugi::xml_document& doc, const QByteArray& text, const QString& rootName) {
  QString error;
  if (!XMLLoadDocument(doc, text, &error)) Refuse(error);
  const pugi::xml_node root = doc.document_element();
  if (XMLName(root).compare(rootName, Qt::CaseInsensitive) != 0)
    Refuse(QStringLiteral("invalid index file (unknown tag \"%1\")").arg(XMLName(root)));
  return root;
}

// A missing or unreadable number gives 0, which is not later than the default LocalCRD of 0, so
// such an entry can only count as newer through its version number.
double DateAttr(pugi::xml_node e, const char* name) {
  long double v = 0;
  return TryStrToFloatDot(XMLReadAttrString(e, QString::fromLatin1(name), QString()).trimmed(), v)
             ? static_cast<double>(v)
             : 0.0;
}

// A number is tried first, so "0" is false and "2" or "-1" is true; then come the two words in
// either case. Other text, including an empty or absent attribute, gives defaultValue.
bool BoolAttr(pugi::xml_node e, const char* name, bool defaultValue) {
  const QString t = XMLReadAttrString(e, QString::fromLatin1(name), QString()).trimmed();
  bool ok = false;
  const int n = t.toInt(&ok);
  if (ok) return n != 0;
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  return defaultValue;
}

// Fills the index's side of the comparison: KnownVersion goes to RemoteVer. LocalVer and LocalCRD
// stay 0 unless a registered library supplies them, so an other file needs an update as soon as
// its version or date is above 0.
void ReadCommon(pugi::xml_node e, TFileInfo& f) {
  f.name = XMLReadAttrString(e, "name", QStringLiteral("???"));
  f.KnownCRD = DateAttr(e, "KnownCRD");
  f.RemoteVer = XMLReadAttrInt(e, "KnownVersion", 0);
  f.href = XMLReadAttrString(e, "href", QString());
  f.destDir = XMLReadAttrString(e, "destDir", QString());
  f.sig = XMLText(e);
}

// These ids have an origin of their own in downloadLibrary, so buildList looks up no producer
// library for them. An id that is empty without its braces counts as reserved too.
bool IsReservedCompany(const QString& id) {
  const QString plain = StripGUIDBraces(id).toUpper();
  return plain.isEmpty() || plain == QLatin1String(kApplicationCompanyId) ||
         plain == QLatin1String(kSavedCompanyId);
}

// QUrl::path() leaves out the query, so "a/b.png?x=1" gives "b.png". Without a slash lastIndexOf
// gives -1 and the whole path is kept; an address ending in a slash gives an empty name.
QString BaseNameOfHref(const QString& href) {
  const QString path = QUrl(href).path();
  return path.mid(path.lastIndexOf('/') + 1);
}

}  // namespace

namespace umatdbupdate {

// Folders are written with inner forward slashes only and extensions in lower case, because
// OtherFileTarget brings its input into that form before it compares. The list is built once and
// the reference stays valid.
const QList<TOtherFileRule>& OtherFileRules() {
  static const QList<TOtherFileRule> rules = {
      {QStringLiteral("MCT"), {QStringLiteral("ads")}},
      {QStringLiteral("MCT/cache"), {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")}},
      {QStringLiteral("winDB"), {QStringLiteral("xml"), QStringLiteral("png"), QStringLiteral("jpg")}},
  };
  return rules;
}

// For destDir "\MCT\cache\" and an address ending in "plan.PNG", dir becomes "MCT/cache" and ext
// "png", so the third step gives "MCT/cache/plan.PNG" below the program folder. The whole folder
// must equal a rule: "MCT/other" matches none and gives an empty string.
QString OtherFileTarget(const QString& programFolder, const QString& destDir, const QString& href) {
  QString dir = destDir.trimmed();
  dir.replace('\\', '/');
  while (dir.startsWith('/')) dir.remove(0, 1);
  while (dir.endsWith('/')) dir.chop(1);
  const QString base = QUrl::fromPercentEncoding(BaseNameOfHref(href).toUtf8());
  const QString ext = QFileInfo(base).suffix().toLower();
  for (const TOtherFileRule& rule : OtherFileRules()) {
    if (dir.compare(rule.folder, Qt::CaseInsensitive) != 0 || !rule.extensions.contains(ext)) continue;
    QString folder = programFolder;
    if (!folder.endsWith('/')) folder += '/';
    // The rule's own spelling goes into the path, so "mct" in the index still lands in "MCT" where
    // the file system tells case apart.
    return SafePathUnder(folder + rule.folder, base);
  }
  return QString();
}

}  // namespace umatdbupdate

// The translated texts have the form "label|pattern". Only the label is kept, since Qt reads the
// patterns from its parentheses: the default becomes "Librairie de constructions (*.cel)". The
// mask is therefore put in before the text is cut at the bar.
QString LibraryFileFilter() {
  return translated("FilesFilter_MaterialsDB", "Librairie de constructions (%MatDB%)|%MatDB%")
             .replace(QLatin1String("%MatDB%"), QLatin1Char('*') + kLibraryExt, Qt::CaseInsensitive)
             .section(u'|', 0, 0) +
         QStringLiteral(";;") +
         translated("FilesFilter_AllFiles", "Tous les fichiers (*.*)|*.*").section(u'|', 0, 0);
}

// The version outranks the date: with local version 4 and remote version 3 the answer is false
// however late KnownCRD is, while 3 against 3 leaves it to the dates.
bool FileNeedsUpdate(const TFileInfo& f) {
  return (f.active || f.notMatDB) && f.enabled &&
         (f.LocalVer < f.RemoteVer || (f.LocalVer == f.RemoteVer && f.KnownCRD > f.LocalCRD));
}

TMatDBUpdater::TMatDBUpdater(TMaterialList* registry, const QString& libraryFolder,
                             const QString& programFolder)
    : FRegistry(registry), FLibraryFolder(libraryFolder), FProgramFolder(programFolder) {
  // File names are appended directly to FLibraryFolder, so it must end in a slash. OtherFileTarget
  // adds the one for FProgramFolder itself.
  if (!FLibraryFolder.endsWith('/')) FLibraryFolder += '/';
  const QString server = unet::ServerAddress(TServerKind::MaterialsDB);
  FIndexURL = unet::JoinUrl(server, umatdbupdate::kProducerIndexPath);
  FOtherURL = unet::JoinUrl(server, umatdbupdate::kOtherFilesIndexPath);
}

// An empty argument keeps the present address, so one of the two can be replaced alone.
void TMatDBUpdater::setIndexUrls(const QString& indexUrl, const QString& otherUrl) {
  if (!indexUrl.isEmpty()) FIndexURL = indexUrl;
  if (!otherUrl.isEmpty()) FOtherURL = otherUrl;
}

// Both texts are cleared first, so a failure leaves nothing from an earlier call. The second
// answer stays in a local variable, which keeps lastResult() about the producer index.
bool TMatDBUpdater::downloadIndexes(QByteArray& producerIndex, QByteArray& otherIndex) {
  producerIndex.clear();
  otherIndex.clear();
  FHttp.resetCancel();
  FLastResult = FHttp.get(FIndexURL);
  if (!FLastResult.ok()) return false;
  producerIndex = FLastResult.body;
  const THttpResult other = FHttp.get(FOtherURL);
  if (other.ok()) otherIndex = other.body;
  return true;
}

// An unreadable file still gets an entry, but with enabled false, so FileNeedsUpdate never ticks
// it. The registered counterpart is found by file name and not by company: "x/Foo.cel" is compared
// with "Foo.cel".
TFileInfo TMatDBUpdater::sharedFileEntry(const QString& path) const {
  TFileInfo f;
  f.isWeb = false;
  f.href = path;
  f.name = QFileInfo(path).completeBaseName();
  TMaterialsDBFileInfo header;
  f.enabled =
      IsValidFileName(path, true) && QFileInfo(path).isFile() && ReadMaterialsDBFileInfo(path, header);
  if (f.enabled) {
    // Without a company the id stays empty, which downloadLibrary takes as a user library.
    if (header.CompanyId != QString::fromUtf16(kNoCompanyId)) f.companyId = header.CompanyId;
    f.KnownCRD = header.CreationDate;
    f.RemoteVer = header.Version;
  }
  if (FRegistry) {
    const int idx = FRegistry->IndexOfMaterialsDBFilename(f.name + kLibraryExt);
    f.matDB = FRegistry->MaterialsDBFromIndex(idx);
  }
  if (f.matDB) {
    f.LocalCRD = f.matDB->CreationDate();
    f.LocalVer = f.matDB->Version();
  }
  f.checked = FileNeedsUpdate(f);
  return f;
}

// The entries are gathered in a local list and handed to FFiles at the very end, so an exception
// leaves the former list as it was.
void TMatDBUpdater::buildList(const QByteArray& producerIndex, const QByteArray& otherIndex) {
  QList<TFileInfo> files;
  pugi::xml_document doc;
  const pugi::xml_node root = ParseIndex(doc, producerIndex, QStringLiteral("MaterialsDBIndex"));
  // A missing verXML is refused like one that is too high; the default passed here is 2, above the
  // limit of 1.
  if (!root.attribute("verXML") || XMLReadAttrInt(root, "verXML", kMaxIndexVersion + 1) > kMaxIndexVersion)
    Refuse(QStringLiteral("Version of index file too recent, please update your application"));
  for (pugi::xml_node e : root.children()) {
    if (e.type() != pugi::node_element) continue;
    if (XMLName(e) != QLatin1String("company"))
      Refuse(QStringLiteral("invalid index file (unknown tag \"%1\")").arg(XMLName(e)));
    TFileInfo f;
    f.companyId = XMLReadAttrString(e, "id", QString());
    if (!IsValidGUIDString(f.companyId, true))
      Refuse(QStringLiteral("invalid index file (company id \"%1\")").arg(f.companyId));
    // Only the exact text "1" counts here, whereas active goes through BoolAttr and is true when
    // absent, so a company is withdrawn only when the index says so.
    f.notMatDB = XMLReadAttrString(e, "notMatDB", QString()).trimmed() == QLatin1String("1");
    ReadCommon(e, f);
    f.active = BoolAttr(e, "active", true);
    f.matDB = FRegistry && !IsReservedCompany(f.companyId)
                  ? FRegistry->GetMaterialsDBOfSupplierID(f.companyId)
                  : nullptr;
    if (f.matDB && f.active) {
      f.LocalCRD = f.matDB->CreationDate();
      f.LocalVer = f.matDB->Version();
    } else if (f.matDB) {
      // Withdrawn: the library is removed when the user starts the download.
      f.enabled = false;
    }
    f.checked = FileNeedsUpdate(f);
    files << f;
  }
  // An empty text is what downloadIndexes leaves after a failed request, and the list is then
  // built without other files. A text that is present but invalid still raises.
  if (!otherIndex.trimmed().isEmpty()) {
    pugi::xml_document other;
    const pugi::xml_node oroot = ParseIndex(other, otherIndex, QStringLiteral("OtherFilesIndex"));
    for (pugi::xml_node e : oroot.children()) {
      if (e.type() != pugi::node_element) continue;
      TFileInfo f;
      ReadCommon(e, f);
      f.notMatDB = true;
      f.active = true;
      f.checked = FileNeedsUpdate(f);
      files << f;
    }
  }
  QStringList shared;
  udmTharmel::ReadOptionSection(umatdbupdate::kSharedFilesSection, shared);
  for (const QString& line : shared) {
    // The line is cut at its first "=", so a path may hold further ones. A line without a key is
    // skipped.
    const int eq = line.indexOf('=');
    if (eq > 0) files << sharedFileEntry(line.mid(eq + 1));
  }
  FFiles = files;
}

QString TMatDBUpdater::t(const char* id, const char* defaultText) const {
  const QString text = QString::fromUtf8(defaultText);
  return FTranslate ? FTranslate(QString::fromLatin1(id), text) : text;
}

// The two custom libraries are refused whatever their extension. A path counts as listed when it
// equals the href of any entry, case ignored.
bool TMatDBUpdater::addSharedFile(const QString& path) {
  const QString p = path.trimmed();
  const QString base = QFileInfo(p).completeBaseName();
  if (p.isEmpty() || !IsValidFileName(p, true) || QFileInfo(p).fileName().isEmpty() ||
      base.compare(QLatin1String("MaterialsDBCustom"), Qt::CaseInsensitive) == 0 ||
      base.compare(QLatin1String("ProjectsDBCustom"), Qt::CaseInsensitive) == 0)
    return false;
  for (const TFileInfo& f : FFiles)
    if (f.href.compare(p, Qt::CaseInsensitive) == 0) return false;
  FFiles << sharedFileEntry(p);
  FLastError.clear();
  udmTharmel::WriteOptionStringReporting(TOptLocation::optLocation_AppData, umatdbupdate::kSharedFilesSection,
                                         QFileInfo(p).fileName(), p, FLastError);
  return true;
}

bool TMatDBUpdater::removeSharedFile(int index) {
  // Cleared first, because a non-empty text is the only sign of a failed removal below.
  FLastError.clear();
  if (index < 0 || index >= FFiles.size() || FFiles[index].isWeb) return false;
  const QString key = QFileInfo(FFiles[index].href).fileName();
  // A key that stays in the option file would bring the file back at the next start: it stays listed.
  udmTharmel::ExtractOptionStringReporting(TOptLocation::optLocation_AppData,
                                           umatdbupdate::kSharedFilesSection, key, FLastError);
  if (!FLastError.isEmpty()) return false;
  FFiles.removeAt(index);
  return true;
}

// Other files don't count, since download takes them along whether ticked or not.
bool TMatDBUpdater::canDownload() const {
  for (const TFileInfo& f : FFiles)
    if (f.checked && !f.notMatDB) return true;
  return false;
}

void TMatDBUpdater::downloadOtherFile(TFileInfo& entry) {
  const QString target = umatdbupdate::OtherFileTarget(FProgramFolder, entry.destDir, entry.href);
  if (target.isEmpty())
    throw std::runtime_error(
        QStringLiteral("refused destination %1 for %2").arg(entry.destDir, entry.href).toStdString());
  // Comes after the refusal above, so a refused entry leaves no folder behind.
  QDir().mkpath(QFileInfo(target).absolutePath());
  const THttpResult r = FHttp.download(entry.href, target);
  if (!r.ok()) throw std::runtime_error(r.statusText.toStdString());
}

// The content is loaded and compared before anything on disk changes. Failures are thrown and end
// up in the entry's state in download.
void TMatDBUpdater::downloadLibrary(TFileInfo& entry, const std::function<void()>& stateChanged) {
  QByteArray bytes;
  if (entry.isWeb) {
    const THttpResult r = FHttp.get(entry.href);
    if (!r.ok()) throw std::runtime_error(r.statusText.toStdString());
    bytes = r.body;
  } else {
    QFile f(entry.href);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(f.errorString().toStdString());
    bytes = f.readAll();
  }
  const QString id = StripGUIDBraces(entry.companyId).toUpper();
  const TMaterialsOrigin origin = id == QLatin1String(kApplicationCompanyId) ? matorgApplication
                                  : id == QLatin1String(kSavedCompanyId)     ? matorgORMASaved
                                  : !id.isEmpty()                            ? matorgProductor
                                                                             : matorgUser;
  TMaterialsDB db(FRegistry, origin, false);
  entry.state = t("Loading", "Chargement");
  if (stateChanged) stateChanged();
  if (db.LoadFromBytes(bytes, entry.href) != mdbOk) throw std::runtime_error(db.LastError().toStdString());
  TMaterialsDB* counterpart = nullptr;
  QString name;
  // A producer's library is matched by the company id in the loaded file, others by their file
  // name.
  if (origin == matorgProductor) {
    counterpart = FRegistry ? FRegistry->GetMaterialsDBOfSupplierID(db.CompanyId()) : nullptr;
    name = db.Company().trimmed().isEmpty() ? db.CompanyId() : db.Company().trimmed();
  } else {
    name = QFileInfo(QUrl(entry.href).path().isEmpty() ? entry.href : QUrl(entry.href).path())
               .completeBaseName();
    if (FRegistry)
      counterpart =
          FRegistry->MaterialsDBFromIndex(FRegistry->IndexOfMaterialsDBFilename(name + kLibraryExt));
  }
  // The index may announce more than the file holds, so the rule of FileNeedsUpdate is applied
  // again to the real content. If the index says 5 but the file is version 4 like the local one,
  // with the same date, nothing is written and the entry still ends as "Done".
  if (counterpart &&
      !(counterpart->Version() < db.Version() ||
        (counterpart->Version() == db.Version() && db.CreationDate() > counterpart->CreationDate())))
    return;
  QString oldFile = counterpart && FRegistry ? FRegistry->GetMaterialsDBFileName(counterpart) : QString();
  // A registered name without a slash is relative to the library folder.
  if (!oldFile.isEmpty() && !oldFile.contains('/')) oldFile = FLibraryFolder + oldFile;
  if (name.isEmpty()) name = QStringLiteral("zzz.") + NewGUIDString();
  QString target = SafePathUnder(FLibraryFolder, URLEncodeUTF8(name) + kLibraryExt);
  // A file of this name that isn't the counterpart's must not be overwritten, so the library then
  // gets a unique name.
  if (target.isEmpty() || (QFileInfo::exists(target) && target != oldFile))
    target = FLibraryFolder + QStringLiteral("zzz.") + NewGUIDString() + kLibraryExt;
  QString backup;
  // Must come before the save, because target may be the same path as oldFile and a failed save
  // restores it from this backup.
  if (!oldFile.isEmpty()) RotateBackupFiles(oldFile, umatdbupdate::kBackupExt, 0, backup, 1);
  QDir().mkpath(FLibraryFolder);
  if (db.SaveToFile(target) != mdbOk) {
    const QString error = db.LastError();
    if (!oldFile.isEmpty()) RestoreBackupFile(oldFile, umatdbupdate::kBackupExt, bfNoRaise, backup);
    throw std::runtime_error(error.toStdString());
  }
  entry.LocalCRD = db.CreationDate();
  FUpdated = true;
}

bool TMatDBUpdater::download(const std::function<void(int)>& onState) {
  FAbort = false;
  FHttp.resetCancel();
  FFiles2.clear();
  for (const TFileInfo& f : FFiles) {
    // Other files join the run even when unticked.
    if (f.checked || f.notMatDB) FFiles2 << f;
    // The user chose to update: a withdrawn producer's library goes now.
    if (!f.active && !f.notMatDB) {
      // The name comes from the index, so it goes through SafePathUnder, and an empty path deletes
      // nothing. The registered file is deleted as well because it may bear another name.
      const QString path = SafePathUnder(FLibraryFolder, f.name + kLibraryExt);
      const QString registered =
          f.matDB && FRegistry ? FRegistry->GetMaterialsDBFileName(f.matDB) : QString();
      if (!path.isEmpty()) ForceDeleteFile(path);
      if (!registered.isEmpty())
        ForceDeleteFile(registered.contains('/') ? registered : FLibraryFolder + registered);
    }
  }
  const auto report = [&](int i) {
    if (onState) onState(i);
  };
  // Done for the whole queue before the first transfer, so entries not reached after an abort keep
  // the waiting text.
  for (int i = 0; i < FFiles2.size(); ++i) {
    FFiles2[i].state = t("waiting", "en attente");
    report(i);
  }
  for (int i = 0; i < FFiles2.size() && !FAbort; ++i) {
    TFileInfo& entry = FFiles2[i];
    entry.state = t("Running", "En cours");
    report(i);
    // Caught for each entry, so one failure doesn't stop those after it.
    try {
      if (entry.notMatDB)
        downloadOtherFile(entry);
      else
        downloadLibrary(entry, [&] { report(i); });
      entry.state = t("Done", "Fait");
    } catch (const std::exception& e) {
      entry.state = t("Error", "Erreur") + QStringLiteral(": ") + QString::fromUtf8(e.what());
    }
    report(i);
  }
  return FUpdated;
}
