/*
 * Holds what the program shares: the data folders and option files, and in TdmTharmel the
 * dictionary, the libraries, the link to the LCA module and the one open project. The folders are
 * worked out once from the program's own option file, and the option readers and writers find
 * their files through them. Creating, opening or importing a project first closes the current one,
 * then sets FOrmaProject, FOrmaProjectLCA and FProject together, connects the LCA module, fills
 * its transports and pre-dimensioning and refreshes the window. Before a save or an undo state
 * those two are taken back from the module into the project.
 */
#include "udmTharmel.h"

#include "uMeteos.h"
#include "ufmMeteos.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLibrary>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <pwd.h>
#include <unistd.h>

#include "uCurrentProject.h"
#include "uDicoText.h"
#include "uGlazing.h"
#include "uHelpOpener.h"
#include "uHelpers.h"
#include "uHelpersFiles.h"
#include "uHelpersIni.h"
#include "uHelpersSystem.h"
#include "uLCAArith.h"
#include "uLCAFiles.h"
#include "uLCAUtils.h"
#include "uLCAUtilsFormat.h"
#include "uLCAUtilsWidgets.h"
#include "uLCAVersions.h"
#include "uMaterialList.h"
#include "uMemTable.h"
#include "uMemTableCsv.h"
#include "uMeteos.h"
#include "uOrmaCalcOptions.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uOutermostMemo.h"
#include "uProgramServices.h"
#include "uProjectMaterialRegistry.h"
#include "uProjectServices.h"
#include "uProjectUndo.h"
#include "uQumoBridge.h"
#include "uReportSettings.h"
#include "uTranslater.h"
#include "uTranslaterForFastReport.h"
#include "uTranslaterWidgets.h"
#include "uUserFiles.h"
#include "uWriteFailure.h"

namespace udmTharmel {

namespace {

// The result of PrepareUserDirectories, kept for the whole process. Folder texts end with a slash
// or are empty, and empty means that there is no such folder.
struct TDirectories {
  bool prepared = false;
  TOptLocation customDataLocation = TOptLocation::optLocation_user;
  QString commonFolder;
  QString userFolder;
  QString customerBmp;
  QString mctFolder;
  // Set by SetProgramFolder alone; the one field that ResetUserDirectories carries over.
  QString programOverride;
};

TDirectories& dirs() {
  static TDirectories d;
  return d;
}

// An empty path stays empty: with a slash added it would become the root folder, and callers could
// no longer tell that there is no folder.
QString withSlash(const QString& path) {
  if (path.isEmpty()) return path;
  return path.endsWith(u'/') ? path : path + u'/';
}

// The account name from the system's user database; only without one does the USER variable count,
// and "XXX" when that is not set either.
QString userName() {
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER", QStringLiteral("XXX"));
}

// The placeholder is found in any letter case: "/data/%USERNAME%/" becomes "/data/user1/" for the
// account user1.
QString replaceUserName(QString path) {
  return path.replace(QStringLiteral("%username%"), userName(), Qt::CaseInsensitive);
}

// The system-wide configuration folder + "Vitrel/", or the program folder when the system has none.
QString commonDataRoot() {
  // The first of the standard locations is the user's own writable folder, so the system-wide one
  // is the second; "/etc/xdg" there gives "/etc/xdg/Vitrel/".
  const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
  const QString system = locations.size() > 1 ? locations[1] : QString();
  return system.isEmpty() ? ProgramFolder() : withSlash(system) + QStringLiteral("Vitrel/");
}

// The user's configuration folder + "Vitrel/"; without one, the common root + the user's name.
QString userDataRoot() {
  const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return user.isEmpty() ? commonDataRoot() + userName() + u'/' : withSlash(user) + QStringLiteral("Vitrel/");
}

// Copies the tree without replacing anything that exists in the target, so a second run only adds
// what is missing. Failures are not reported.
void copyFolder(const QString& from, const QString& to) {
  QDir source(from);
  QDir().mkpath(to);
  // Hidden entries are asked for as well; by default the listing would leave out names that begin
  // with a dot.
  const QFileInfoList entries = source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QFileInfo& e : entries) {
    const QString target = withSlash(to) + e.fileName();
    // A link to a folder is not entered, so a link that points back to a parent cannot make the
    // recursion endless.
    if (e.isDir() && !e.isSymLink())
      copyFolder(e.absoluteFilePath(), target);
    else if (!QFileInfo::exists(target))
      QFile::copy(e.absoluteFilePath(), target);
  }
}

// base + "4/"; a missing version folder receives a copy of the newest older one.
QString versionFolder(const QString& base) {
  // The base must end with a slash already, since the number is joined to it directly. The folder
  // returned may not exist when there was no older one to copy; GetOptionsFolder makes it on
  // demand.
  const QString folder = base + QString::number(kDataFolderVersion) + u'/';
  if (!QFileInfo(folder).isDir()) {
    // Counts down, so the newest older folder wins: with 4 missing and both 3 and 2 present, 3 is
    // copied and 2 is not looked at. The older folder stays where it is.
    for (int n = kDataFolderVersion - 1; n >= 1; --n) {
      const QString older = base + QString::number(n) + u'/';
      if (QFileInfo(older).isDir()) {
        copyFolder(older, folder);  // failures leave what could be copied
        break;
      }
    }
  }
  return folder;
}

// Control characters and the Unicode line and paragraph separators could break a value over
// several INI lines, and blanks at either end would be trimmed. The test for an empty value comes
// first because front() and back() need a character.
bool needsEscape(const QString& value) {
  for (QChar c : value) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || u == 0x85 || u == 0x2028 || u == 0x2029) return true;
  }
  return !value.isEmpty() && (value.front() == u' ' || value.back() == u' ');
}

// An escaped value has a companion: the key "title" is escaped when "title_enc" holds "1". Writers
// and the deletion keep the two keys in step, and readMarked relies on it.
const QString kEncSuffix = QStringLiteral("_enc");

// Option and switch files edited by hand on this system are UTF-8 without byte-order mark, which the INI
// layer takes for Windows-1252. A file without mark whose bytes are valid UTF-8 and not plain ASCII is read
// again as UTF-8. The program itself writes Windows-1252 or UTF-8 with a mark, and Windows-1252 text is
// practically never valid UTF-8.
void rereadHandWrittenUtf8(TMemIniFileEx& ini) {
  QFile file(ini.FileName());
  if (ini.FileName().isEmpty() || !file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.readAll();
  // A byte-order mark has already told the INI layer the encoding, so its reading stands.
  if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
    return;
  // Plain ASCII reads the same in both encodings; a second reading would change nothing.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return;
  // Stateless makes an incomplete sequence at the end of the bytes an error too. Windows-1252 text
  // whose last character is an accented letter, a single byte such as E9, is therefore not taken
  // for UTF-8.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(bytes);
  if (utf8.hasError()) return;
  ini.SetStrings(text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
}

// The name for reading: the folder is not created, and an empty result means that the location has
// none. GetOptionsFilename is the counterpart that creates it.
QString optionFileOf(TOptLocation location) {
  const QString folder = GetOptionsFolder(location, false);
  return folder.isEmpty() ? QString() : folder + kOptionFileName;
}

// The bit number is the enum value, so the mask constants and the order of the enum belong
// together.
bool inMask(TOptLocationMask mask, TOptLocation location) {
  return (mask >> int(location)) & 1u;
}

// The first file that holds the key or section wins: the user's own, then the common one, then the
// program's.
const TOptLocation kReadOrder[] = {TOptLocation::optLocation_user, TOptLocation::optLocation_AppData,
                                   TOptLocation::optLocation_App};

// Unescapes only with the marker present. A plain value that happens to contain "%20" must come
// back as it was written.
QString readMarked(const TMemIniFileEx& ini, const QString& section, const QString& key) {
  const QString value = ini.ReadString(section, key, QString());
  if (ini.ReadString(section, key + kEncSuffix, QString()) == QStringLiteral("1"))
    return UnescapeString(value, u'%');
  return value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Folders

QString ProgramFolder() {
  // An override wins over the application's folder. Without an application object the current
  // folder is used, because applicationDirPath() needs that object.
  const QString& override = dirs().programOverride;
  if (!override.isEmpty()) return override;
  const QString app = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
  return withSlash(app.isEmpty() ? QDir::currentPath() : app);
}

// The folders are reset as well, since the option file that names them lies in the program folder;
// the next question works them out again.
void SetProgramFolder(const QString& folder) {
  dirs().programOverride = folder.isEmpty() ? QString() : withSlash(QDir::cleanPath(folder));
  ResetUserDirectories();
}

void ResetUserDirectories() {
  TDirectories& d = dirs();
  // Kept across the reset, or SetProgramFolder would undo its own setting by calling this.
  const QString program = d.programOverride;
  d = TDirectories();
  d.programOverride = program;
}

// Works out the folders on the first call and returns at once on later ones, until
// ResetUserDirectories. A custom path from the program's option file replaces the standard place
// of its folder; an unreadable file leaves the standard places.
bool PrepareUserDirectories() {
  TDirectories& d = dirs();
  if (d.prepared) return true;
  // Marked before the work, so the attempt is made once per reset, whatever comes of the option
  // file.
  d.prepared = true;
  d.commonFolder.clear();
  d.userFolder.clear();
  d.customerBmp.clear();
  d.mctFolder.clear();
  d.customDataLocation = TOptLocation::optLocation_user;

  QString customData, customUser, customBmp, customMct, customLocation;
  // Read directly and not through ReadOptionString, which would ask for the very folders that are
  // being worked out here. Only the program's own file can therefore redirect them.
  const QString programOpt = ProgramFolder() + kOptionFileName;
  if (QFileInfo::exists(programOpt)) {
    try {
      TMemIniFileEx ini(programOpt);
      rereadHandWrittenUtf8(ini);
      const QString info = QStringLiteral("info");
      customData = TrimBlanks(ini.ReadString(info, QStringLiteral("CustomDataPath"), QString()));
      customUser = TrimBlanks(ini.ReadString(info, QStringLiteral("CustomUserPath"), QString()));
      customBmp = TrimBlanks(ini.ReadString(info, QStringLiteral("CustomBmpPath"), QString()));
      customMct = TrimBlanks(ini.ReadString(info, QStringLiteral("CustomMctPath"), QString()));
      customLocation = TrimBlanks(ini.ReadString(info, QStringLiteral("CustomDataLocation"), QString()));
    } catch (...) {
      // An unreadable program option file leaves the standard folders.
    }
  }
  // Other texts, the empty one included, leave the user's folder as the place of custom data.
  if (customLocation.compare(QStringLiteral("app"), Qt::CaseInsensitive) == 0)
    d.customDataLocation = TOptLocation::optLocation_App;
  else if (customLocation.compare(QStringLiteral("appdata"), Qt::CaseInsensitive) == 0)
    d.customDataLocation = TOptLocation::optLocation_AppData;

  // The configured path is joined to "Vitrel" as written: it is expected to end with a delimiter, and
  // existing installations keep their data where this rule has put it.
  const QString commonBase = customData.isEmpty()
                                 ? commonDataRoot()
                                 : withSlash(replaceUserName(customData + QStringLiteral("Vitrel")));
  // With the data folder version 4, "/srv/data/" gives "/srv/data/Vitrel/4/", while "/srv/data"
  // without the last slash gives "/srv/dataVitrel/4/".
  d.commonFolder = versionFolder(commonBase);
  const QString userBase = customUser.isEmpty()
                               ? userDataRoot()
                               : withSlash(replaceUserName(customUser + QStringLiteral("Vitrel")));
  d.userFolder = versionFolder(userBase);
  // A configured path is taken as the complete file name of the logo, not as a folder; only the
  // user name is filled in.
  d.customerBmp =
      customBmp.isEmpty() ? d.userFolder + QStringLiteral("customer.bmp") : replaceUserName(customBmp);
  d.mctFolder = (customMct.isEmpty() ? ProgramFolder() : withSlash(replaceUserName(customMct))) +
                QStringLiteral("MCT/");
  return true;
}

// Gives the folder of a location with its last slash. The forced creation reports no failure, so a
// caller that must write has to test that the folder is there, as writeOptionString does.
QString GetOptionsFolder(TOptLocation optLoc, bool forceFolder) {
  PrepareUserDirectories();
  QString folder;
  switch (optLoc) {
    case TOptLocation::optLocation_App:
      folder = ProgramFolder();
      break;
    case TOptLocation::optLocation_AppData:
      folder = dirs().commonFolder;
      break;
    case TOptLocation::optLocation_user:
      folder = dirs().userFolder;
      break;
    default:
      return QString();
  }
  if (forceFolder && !folder.isEmpty()) QDir().mkpath(folder);
  return folder;
}

QString GetOptionsFilename(TOptLocation optLoc) {
  const QString folder = GetOptionsFolder(optLoc, true);
  return folder.isEmpty() ? QString() : folder + kOptionFileName;
}

// The subfolder goes without slashes around it; an empty one gives the user folder itself.
QString GetUserFolder(const QString& subfolder, bool forceFolder) {
  const QString user = GetOptionsFolder(TOptLocation::optLocation_user, false);
  if (user.isEmpty()) return QString();
  const QString folder = withSlash(user + subfolder);
  if (forceFolder) QDir().mkpath(folder);
  return folder;
}

QString GetProjectsFolder(bool forceFolder) {
  // The setting may stand in the option file of each location. The default lies beside the version
  // folders and not in one, so a new data folder version does not copy the projects.
  QString folder = ReadOptionString(QStringLiteral("info"), QStringLiteral("projects"), QString());
  folder = folder.isEmpty() ? commonDataRoot() + QStringLiteral("projects/") : withSlash(folder);
  if (forceFolder) QDir().mkpath(folder);
  return folder;
}

TOptLocation GetCustomDataLocation() {
  PrepareUserDirectories();
  return dirs().customDataLocation;
}

// Delivered and custom libraries share a folder for glazings and window products. Climates and
// materials have their own custom folder, except when custom data is configured to lie with the
// program. An empty result means that there is no custom folder.
QString GetLibraryFolder(TLibraryFolderType folderType) {
  PrepareUserDirectories();
  const QString P = ProgramFolder();
  const QString M = dirs().mctFolder;
  const TOptLocation location = dirs().customDataLocation;
  const bool inProgram = location == TOptLocation::optLocation_App;
  // Asked without creating it, so a mere question about a library leaves no empty folder behind.
  const QString L = GetOptionsFolder(location, false);
  switch (folderType) {
    case TLibraryFolderType::libfolder_CLM:
      return P + QStringLiteral("CLM/");
    case TLibraryFolderType::libfolder_custCLM:
      if (inProgram) return P + QStringLiteral("CLM/");
      return L.isEmpty() ? QString() : L + QStringLiteral("customdata/");
    case TLibraryFolderType::libfolder_GLZ:
    case TLibraryFolderType::libfolder_custGLZ:
      return P + QStringLiteral("GLZ/");
    case TLibraryFolderType::libfolder_MCT:
      return M;
    case TLibraryFolderType::libfolder_custMCT:
      if (inProgram) return M;
      return L.isEmpty() ? QString() : L + QStringLiteral("customdata/");
    case TLibraryFolderType::libfolder_WINDB:
    case TLibraryFolderType::libfolder_custWINDB:
      return P + QStringLiteral("winDB/");
    // The cache follows the custom materials: beside them under "customdata/", or under the
    // program's material folder when that is the custom place.
    case TLibraryFolderType::libfolder_cacheMCT:
      if (inProgram) return M + QStringLiteral("cache/");
      return L.isEmpty() ? QString() : L + QStringLiteral("customdata/cache/");
  }
  return QString();
}

QString GetLCAOptionsFilename() {
  const QString folder = GetOptionsFolder(TOptLocation::optLocation_user, true);
  return folder.isEmpty() ? QString() : folder + QStringLiteral("Vitrel.lca");
}

QString GetAppStorageUserFilename() {
  const QString folder = GetOptionsFolder(TOptLocation::optLocation_user, true);
  return folder.isEmpty() ? QString() : folder + QStringLiteral("Vitrel.auto.opt");
}

QString GetCustomerBmpPath() {
  PrepareUserDirectories();
  return dirs().customerBmp;
}

// ---------------------------------------------------------------------------------------------------------
// Option files

namespace {

// The option files read while a TOptionReadScope is open, by file name; nullptr for a name that is no file
// or could not be read. Forgotten at every write to an option file.
thread_local QHash<QString, std::shared_ptr<TMemIniFileEx>>* readOptionFiles = nullptr;

// The option file as the readers read it (hand-written UTF-8 taken again), or nullptr when it is no file or
// cannot be read; read once while a TOptionReadScope is open.
std::shared_ptr<TMemIniFileEx> optionFileForReading(const QString& fileName) {
  if (readOptionFiles) {
    // A nullptr kept here counts as an answer too: a file found missing or unreadable is not tried
    // again while the scope is open.
    const auto known = readOptionFiles->constFind(fileName);
    if (known != readOptionFiles->constEnd()) return *known;
  }
  std::shared_ptr<TMemIniFileEx> ini;
  if (!fileName.isEmpty() && QFileInfo(fileName).isFile()) {
    try {
      ini = std::make_shared<TMemIniFileEx>(fileName);
      rereadHandWrittenUtf8(*ini);
    } catch (...) {
      ini.reset();  // an unreadable file is skipped
    }
  }
  // Kept after a failure as well, which is what lets the lookup above answer with nullptr.
  if (readOptionFiles) readOptionFiles->insert(fileName, ini);
  return ini;
}

// Empties the memo but leaves it in place, so an open scope goes on and the next read loads the
// file as it is now. The memo is thread-local: only the calling thread's is emptied.
void forgetReadOptionFiles() {
  if (readOptionFiles) readOptionFiles->clear();
}

}  // namespace

TOptionReadScope::TOptionReadScope() : FOwner(OpenOutermostMemo(readOptionFiles)) {}

TOptionReadScope::~TOptionReadScope() {
  CloseOutermostMemo(readOptionFiles, FOwner);
}

// Asks the files in the order of kReadOrder, limited to the locations in the mask. Nothing is
// merged: the first file with the key gives the value.
QString ReadOptionString(const QString& section, const QString& key, const QString& defaultValue,
                         TOptLocationMask locations) {
  for (TOptLocation location : kReadOrder) {
    if (!inMask(locations, location)) continue;
    const std::shared_ptr<TMemIniFileEx> ini = optionFileForReading(optionFileOf(location));
    if (!ini) continue;
    try {
      // The key's presence decides, not its content: a key with an empty value in the user's file
      // returns the empty text and hides the value of the common file.
      if (ini->ValueExists(section, key)) return readMarked(*ini, section, key);
    } catch (...) {
      // An unreadable file is skipped.
    }
  }
  return defaultValue;
}

// The default also answers for a text that is no whole number, such as "12a". The search does not
// go on to the next location then, because the key was found.
int ReadOptionInt(const QString& section, const QString& key, int defaultValue, TOptLocationMask locations) {
  const QString text = TrimBlanks(ReadOptionString(section, key, QString(), locations));
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  return ok ? value : defaultValue;
}

int ReadUserOptionInt(const QString& section, const QString& key, int defaultValue) {
  return ReadOptionInt(section, key, defaultValue, optMaskUser);
}

// The whole section comes from the first file that has it, without additions from the others. When
// none has it, the list keeps what the caller put in.
void ReadOptionSection(const QString& section, QStringList& list, TOptLocationMask locations) {
  for (TOptLocation location : kReadOrder) {
    if (!inMask(locations, location)) continue;
    const std::shared_ptr<TMemIniFileEx> ini = optionFileForReading(optionFileOf(location));
    if (!ini) continue;
    try {
      if (ini->SectionExists(section)) {
        list = ini->ReadSectionValues(section);
        return;
      }
    } catch (...) {
    }
  }
}

// Reads the original first: a file that cannot be opened gives false, and writeOptionString and
// SaveLCAPrefsFile then refuse to write over it.
bool KeepDamagedFileAside(const QString& fileName) {
  QFile original(fileName);
  if (!original.open(QIODevice::ReadOnly)) return false;
  const QByteArray content = original.readAll();
  // A copy kept before is the user's first original: it is never replaced. A file damaged anew goes beside
  // it, unless one of the copies holds it already.
  constexpr int kMaxCopies = 99;
  for (int n = 1; n <= kMaxCopies; ++n) {
    // The first copy has no number: ".bad", then ".bad2", ".bad3" and so on up to ".bad99".
    const QString bad = fileName + QStringLiteral(".bad") + (n == 1 ? QString() : QString::number(n));
    QFile kept(bad);
    if (!kept.exists()) return QFile::copy(fileName, bad);
    // The same damage found at a later start is recognised by its content, so repeated starts do
    // not pile up equal copies.
    if (kept.open(QIODevice::ReadOnly) && kept.readAll() == content) return true;
  }
  // With all names taken by other contents no copy is made, and the caller must leave the file
  // alone.
  return false;
}

namespace {

// "file: cause" in the program's language: the folder that cannot be made, is read-only or whose disk is
// full, else that the file cannot be written.
QString optionWriteFailure(const QString& file, const QString& systemCause) {
  // Asks for a cause the system can name first; the general sentence is used only when that gives
  // nothing.
  QString cause = WriteFailureText(file, 0, systemCause);
  if (cause.isEmpty()) cause = translatedNM("OptionFileNotWritten", "le fichier ne peut pas être écrit.");
  return QDir::toNativeSeparators(file) + QStringLiteral(": ") + cause;
}

// The one way in which an option is written. It finds the folder, sets a damaged file aside, reads
// the file whole, changes the key together with its marker and writes the file back. Every failure
// ends in false, with the text in error when the caller passed one.
bool writeOptionString(TOptLocation location, const QString& section, const QString& key,
                       const QString& value, bool forceEncode, QString* error) {
  // Done before the write, so the next read in an open TOptionReadScope sees the new value and not
  // the file as it was loaded earlier.
  forgetReadOptionFiles();
  const QString folder = GetOptionsFolder(location, true);
  const auto fail = [&](const QString& file, const QString& cause) {
    if (error) *error = optionWriteFailure(file, cause);
    return false;
  };
  if (folder.isEmpty()) return fail(kOptionFileName, QString());
  // GetOptionsFolder does not tell whether the folder could be made, so that is tested here.
  if (!QFileInfo(folder).isDir()) return fail(folder + kOptionFileName, QString());
  // A damaged file is kept aside as ".bad" before the first setting rewrites it.
  if (IsOptionFileDamaged(folder + kOptionFileName) && !KeepDamagedFileAside(folder + kOptionFileName))
    return fail(folder + kOptionFileName + QStringLiteral(".bad"), QString());
  try {
    // An existing file that cannot be read raises here and is left as it is.
    TMemIniFileEx ini(folder + kOptionFileName);
    // Without this second reading, the accents of a hand-written UTF-8 file would be written back
    // as they were misread, although only one key was to change.
    rereadHandWrittenUtf8(ini);
    if (!forceEncode && !needsEscape(value)) {
      ini.WriteString(section, key, value);
      // A marker left from an earlier escaped value would make readMarked unescape the new plain
      // one.
      ini.DeleteKey(section, key + kEncSuffix);
    } else {
      static const TSysCharSet keep = MakeCharSet(u"\"',:;");
      // Blanks at the ends would be trimmed by the INI file: they travel escaped then.
      const bool blankEnds = !value.isEmpty() && (value.front() == u' ' || value.back() == u' ');
      const TSysCharSet escape = blankEnds ? MakeCharSet(u" ") : TSysCharSet();
      ini.WriteString(section, key, EscapeString(value, u'%', keep, escape));
      // Written together with the escaped value; without it the reader would return the escape
      // signs as text.
      ini.WriteString(section, key + kEncSuffix, QStringLiteral("1"));
    }
    ini.UpdateFile();
    return true;
  } catch (...) {
    return fail(folder + kOptionFileName, QString());
  }
}

}  // namespace

bool WriteOptionString(TOptLocation location, const QString& section, const QString& key,
                       const QString& value, bool forceEncode) {
  return writeOptionString(location, section, key, value, forceEncode, nullptr);
}

bool WriteOptionStringReporting(TOptLocation location, const QString& section, const QString& key,
                                const QString& value, QString& error) {
  error.clear();
  return writeOptionString(location, section, key, value, false, &error);
}

bool WriteOptionInt(TOptLocation location, const QString& section, const QString& key, int value) {
  return WriteOptionString(location, section, key, QString::number(value), false);
}

bool WriteUserOptionInt(const QString& section, const QString& key, int value) {
  return WriteOptionInt(TOptLocation::optLocation_user, section, key, value);
}

// For callers that do not care why a key stayed in the file: the reason is dropped and the value
// is returned all the same.
QString ExtractOptionString(TOptLocation location, const QString& section, const QString& key) {
  QString error;
  return ExtractOptionStringReporting(location, section, key, error);
}

// Takes the value out of one location's file and returns it. A failure on reading gives an empty
// text with error set; a failure after that gives the value with error set, the key possibly still
// in the file.
QString ExtractOptionStringReporting(TOptLocation location, const QString& section, const QString& key,
                                     QString& error) {
  error.clear();
  forgetReadOptionFiles();
  const QString fileName = optionFileOf(location);
  if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) return QString();
  QString value;
  try {
    TMemIniFileEx ini(fileName);
    rereadHandWrittenUtf8(ini);
    // A missing key ends here without rewriting the file, so asking for it leaves even a
    // hand-written file untouched.
    if (!ini.ValueExists(section, key)) return QString();
    value = readMarked(ini, section, key);
    ini.DeleteKey(section, key);
    // The marker goes with the key, or a plain value written there by hand later would be
    // unescaped.
    ini.DeleteKey(section, key + kEncSuffix);
    ini.UpdateFile();
  } catch (...) {
    error = optionWriteFailure(fileName, QString());
  }
  return value;
}

// A missing file is not damaged, as on a first start; a folder of that name or a file that cannot
// be opened is.
bool IsOptionFileDamaged(const QString& fileName) {
  if (fileName.isEmpty() || !QFileInfo::exists(fileName)) return false;
  QFile file(fileName);
  if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) return true;
  const QString text = DecodeTextBytes(file.readAll());
  if (std::any_of(text.begin(), text.end(),
                  [](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; }))
    return true;
  // A line cut short (a file truncated in its middle) is neither a comment, a section nor an entry.
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  for (const QString& raw : text.split(lineBreak)) {
    const QString line = raw.trimmed();
    // A line with "=" passes even when its value was cut, as "lang=f" would; "lan" or "[inf" at
    // the end of a truncated file does not.
    if (line.isEmpty() || line.startsWith(u';') || line.contains(u'=')) continue;
    if (!(line.startsWith(u'[') && line.endsWith(u']'))) return true;
  }
  return false;
}

namespace {
// Set once the preferences were read at start, and cleared by the first save that put the damaged
// file aside.
bool lcaPrefsFileUnreadable = false;
}  // namespace

void SetLCAPrefsFileUnreadable(bool unreadable) {
  lcaPrefsFileUnreadable = unreadable;
}

bool LCAPrefsFileUnreadable() {
  return lcaPrefsFileUnreadable;
}

bool SaveLCAPrefsFile(const TLCAPrefs& prefs, QString* error) {
  const QString fileName = GetLCAOptionsFilename();
  if (fileName.isEmpty()) return false;
  // The file may have been removed since the start; there is nothing to keep then, and the save
  // goes ahead.
  if (lcaPrefsFileUnreadable && QFileInfo::exists(fileName)) {
    // Without the copy nothing is saved, since the save would destroy the only original. The error
    // then names the copy that could not be made.
    if (!KeepDamagedFileAside(fileName)) {
      if (error) *error = fileName + QStringLiteral(".bad");
      return false;
    }
    // Later saves of the session find the program's own good file, which needs no copy.
    lcaPrefsFileUnreadable = false;
  }
  return SaveLCAPrefs(prefs, fileName, error);
}

// Lists them in reading order, the user's file first. A location without a folder gives an empty
// name, which counts as undamaged.
QStringList DamagedOptionFiles() {
  QStringList damaged;
  for (TOptLocation location : kReadOrder) {
    const QString fileName = optionFileOf(location);
    if (IsOptionFileDamaged(fileName)) damaged << fileName;
  }
  return damaged;
}

// Looks at raw lines and not at the INI structure, so the language of the damage report is known
// even when the sections cannot be read. The section a line stands in plays no part.
int OptionFileLanguage(const QString& fileName, int defaultValue) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return defaultValue;
  static const QRegularExpression langLine(QStringLiteral("^\\s*lang\\s*=\\s*([A-Za-z0-9]+)\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
  for (const QString& line :
       DecodeTextBytes(file.readAll()).split(QRegularExpression(QStringLiteral("[\r\n]")))) {
    const QRegularExpressionMatch m = langLine.match(line);
    // The first line of this form decides. " LANG = de " gives 1; an unknown code gives the
    // default, and later lines are not tried.
    if (m.hasMatch()) return LangIdFromCode(m.captured(1), defaultValue);
  }
  return defaultValue;
}

// Takes the number or the two letters in any case: "1", "de" and "DE" all give 1. The order of the
// table is the language number used by the dictionary's text columns and the help folders, so it
// must match the list given to the translator in the constructor.
int LangIdFromCode(const QString& code, int defaultValue) {
  static const char16_t* const codes[4] = {u"fr", u"de", u"en", u"it"};
  for (int n = 0; n < 4; ++n) {
    if (code == QString::number(n) || code.compare(QString::fromUtf16(codes[n]), Qt::CaseInsensitive) == 0)
      return n;
  }
  return defaultValue;
}

QString GetConfString(const QString& aIdent, const QString& aDefault, const QString& aSection) {
  return ReadOptionString(aSection, aIdent, aDefault, optMaskAll);
}

// Goes to the user's file, whichever location the value was read from, and does not tell of a
// failure; WriteOptionStringReporting is for callers that must know.
void SetConfString(const QString& aIdent, const QString& aValue, const QString& aSection) {
  WriteOptionString(TOptLocation::optLocation_user, aSection, aIdent, aValue, false);
}

int GetConfInt(const QString& aIdent, int aDefault, const QString& aSection) {
  // Blanks around the number are allowed, as for ReadOptionInt.
  const QString text = TrimBlanks(GetConfString(aIdent, QString::number(aDefault), aSection));
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  return ok ? value : aDefault;
}

void SetConfInt(const QString& aIdent, int aValue, const QString& aSection) {
  SetConfString(aIdent, QString::number(aValue), aSection);
}

// Numbers are stored with a point whatever the system's language, so a file moved to another
// computer reads the same. A text that is no number gives the default.
long double GetConfFloat(const QString& aIdent, const QString& aSection, long double aDefault) {
  return StrToFloatDotDef(GetConfString(aIdent, FloatToStrDot(aDefault), aSection), aDefault);
}

void setConfFloat(const QString& aIdent, const QString& aSection, long double aValue) {
  SetConfString(aIdent, FloatToStrDot(aValue), aSection);
}

void SetConfBool(const QString& aIdent, bool aValue, const QString& aSection) {
  SetConfString(aIdent, aValue ? QStringLiteral("1") : QStringLiteral("0"), aSection);
}

// Removes the key from the user's file only and returns its value. GetConfString may then find the
// value of the common or the program's file, which the user's had hidden.
QString DelConf(const QString& aIdent, const QString& aSection) {
  return ExtractOptionString(TOptLocation::optLocation_user, aSection, aIdent);
}

}  // namespace udmTharmel

// ---------------------------------------------------------------------------------------------------------
// TdmTharmel

namespace {

// The data module's answers to the project model: its glazing catalogue and window-product database, the
// readers of the materials and climate blocks of project files, and the refreshing of the window.
class TdmProjectServices final : public TProjectServices {
 public:
  explicit TdmProjectServices(TdmTharmel& dm) : FDm(dm) {}
  TGlazingList* GlazingList() override { return FDm.GlazingList().glazingList(); }
  TWinDBList* WinDBList() override { return FDm.WinDBList().winDBList(); }
  // The project's materials merge into the registry; what could not be taken is reported with the
  // project's reading messages.
  int LoadMaterialsFromProjectFile(TProjectFileReader& file, bool forceReplace, QStringList& newIds,
                                   int& addedCount) override {
    return FDm.MaterialList().loadFromProjectFile(file, forceReplace, newIds, addedCount);
  }
  // A climate that does not read is named among the project's reading messages, at the block's line.
  void LoadMeteoFromProjectFile(TProjectFileReader& file) override {
    // Taken before the block is consumed, which moves the reader on; the messages would otherwise
    // point behind the climate block.
    const int openedAt = file.lineNo();
    QString block = file.takeBlockText(QStringLiteral("METEO"));
    QTextStream in(&block);
    QStringList dataErrors;
    FDm.LoadMeteoFromProjectFile(in, &dataErrors);
    for (const QString& e : dataErrors) file.warnAt(openedAt, e);
  }
  void UpdateInspectorNode(TOrmaElem* elem) override { FDm.UpdateInspectorNode(elem); }
  void EnableActions() override { FDm.EnableActions(); }
  // The program's material registry; none in a build without its reader.
  TProjectMaterialRegistry* MaterialRegistry() override {
    // Without a material list the model gets nullptr and not an empty registry, so that it can
    // tell the two apart.
    return FDm.MaterialList().materialList() ? &FRegistry : nullptr;
  }

 private:
  TdmTharmel& FDm;
  // Fetches the list anew through the function and does not hold a pointer, so a material library
  // exchanged by ReplaceLibraries is found.
  TMaterialListProjectRegistry FRegistry{[this] { return FDm.MaterialList().materialList(); }};
};

// The registry learns from the open project which library records it must not delete.
void ConnectProjectUse(TdmTharmel& dm) {
  // Must be called again for each new registry, as ReplaceLibraries does: the callback belongs to
  // the registry object. It refers to the data module, so the registry must not outlive it.
  TMaterialList* registry = dm.MaterialList().materialList();
  if (!registry) return;
  registry->SetProjectUsedMaterials([&dm] { return dm.UsedMaterialDBIds(); });
}

}  // namespace

// Builds in order of need: folders, language, developer switches, dictionary, translator,
// libraries, tables, preferences. The libraries get the translator and folder names, so none of
// them can be made earlier. A dictionary that does not load ends the construction with
// EDicoNotLoaded.
TdmTharmel::TdmTharmel(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("dmTharmel"));
  // Installed before anything is loaded, so that code called from here finds this module. The
  // former services are kept for the catch block and the destructor.
  FPreviousServices = SetTharmelServices(this);
  try {
    udmTharmel::PrepareUserDirectories();
    // French, number 0, when no language or an unknown one is set.
    FdefaultLangId = udmTharmel::LangIdFromCode(
        udmTharmel::ReadOptionString(QStringLiteral("info"), QStringLiteral("lang"), QString()), 0);
    ReadDevSwitches();
    LoadDico();
    FDico = std::make_unique<TTranslater>(FtaDico, 0);
    // The order gives the language numbers and must stay the one of LangIdFromCode.
    FDico->Langsdef() << QStringLiteral("fr=Français") << QStringLiteral("de=Deutsch")
                      << QStringLiteral("en=English") << QStringLiteral("it=Italian");
    FDico->AddTranslaterExtension(new TTranslaterForFastReport(FDico.get(), QStringLiteral("RPT_")));
    AddWidgetTranslation(FDico.get());
    FDico->SetTranslateDatasetWithoutIdent(false);
    TTranslater::RegisterDataModule(this);
    FApplicationOwner = QStringLiteral("Vitrel");
    FLibraries = CreateEmptyLibraries(
        GetLibraryFolder(TLibraryFolderType::libfolder_custGLZ) + QStringLiteral("customs.GL4"),
        GetLibraryFolder(TLibraryFolderType::libfolder_MCT));
    // In the order window products, stations, glazings, materials.
    FLibraries.winDB = CreateWindowProductLibrary(
        GetLibraryFolder(TLibraryFolderType::libfolder_WINDB),
        GetLibraryFolder(TLibraryFolderType::libfolder_custWINDB),
        udmTharmel::GetUserFolder(QStringLiteral("WinDBPNG"), false),
        [this](const QString& id, const QString& defaultText) { return Translate(id, defaultText); });
    FLibraries.meteos = CreateStationLibrary(
        GetLibraryFolder(TLibraryFolderType::libfolder_CLM),
        GetLibraryFolder(TLibraryFolderType::libfolder_custCLM),
        [this](const QString& id, const QString& defaultText) { return Translate(id, defaultText); });
    FLibraries.glazings = CreateGlazingLibrary(
        GetLibraryFolder(TLibraryFolderType::libfolder_GLZ),
        GetLibraryFolder(TLibraryFolderType::libfolder_custGLZ), FDico.get(),
        [this](const QString& id, const QString& defaultText) { return Translate(id, defaultText); });
    FLibraries.materials = CreateMaterialLibrary(
        GetLibraryFolder(TLibraryFolderType::libfolder_MCT),
        GetLibraryFolder(TLibraryFolderType::libfolder_custMCT), FDico.get(),
        [this](const QString& id, const QString& defaultText) { return Translate(id, defaultText); });
    FmtAllTecs = new TMemTable(this);
    FmtAllTecs->setObjectName(QStringLiteral("mtAllTecs"));
    for (auto [table, name] :
         {std::pair{&FtaGlazings, "ta__Glazings"}, std::pair{&FtaGlazingsWindow, "taGlazingsWindow"},
          std::pair{&FtaGlazingsIsolTrans, "taGlazingsIsolTrans"},
          std::pair{&FtaGlazingsCaptor, "taGlazingsCaptor"}}) {
      *table = new TMemTable(this);
      (*table)->setObjectName(QLatin1String(name));
      // The four tables share one structure; FillGlazingTables later puts a different choice of
      // glazings into each. Like the other tables they are children of this object, which deletes
      // them.
      DefineGlazingDataSetFields(**table);
    }
    FLCAPrefs = DefaultLCAPrefs();
    udmTharmel::SetLCAPrefsFileUnreadable(false);
    const QString prefsFile = GetLCAOptionsFilename();
    if (!prefsFile.isEmpty() && QFileInfo::exists(prefsFile)) {
      // Read into a separate copy, so a file that breaks off in its middle does not leave a
      // mixture of read values and defaults.
      TLCAPrefs prefs = DefaultLCAPrefs();
      // A damaged preferences file leaves the defaults; it is kept as ".bad" when they are saved.
      const bool read = LoadLCAPrefs(prefs, prefsFile);
      if (read) FLCAPrefs = prefs;
      udmTharmel::SetLCAPrefsFileUnreadable(!read);
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the former services
    // are put back here.
    SetTharmelServices(FPreviousServices);
    throw;
  }
  // Only now do the libraries exist from which the registry and the project model are answered.
  ConnectProjectUse(*this);
  FProjectServices = std::make_unique<TdmProjectServices>(*this);
  FPreviousProjectServices = SetProjectServices(FProjectServices.get());
}

TdmTharmel::~TdmTharmel() {
  // The project goes first, while the services it may call are still in place.
  FProject = nullptr;
  // The LCA view was built on the project and refers to it, so it goes before the project.
  FOrmaProjectLCA.reset();
  FOrmaProject.reset();
  // Put back only when this module's answers are still the installed ones; services that someone
  // installed later are left alone. The last line does the same for the data module.
  if (ProjectServices() == FProjectServices.get()) SetProjectServices(FPreviousProjectServices);
  if (FShowAndSaveDico) SaveDico();
  FLCAMatList.clear();
  FLCAVectorsList.clear();
  // The glazing and material libraries were given the translator's address, so they are freed
  // while it still exists.
  FLibraries = TShellLibraries();
  TTranslater::UnregisterDataModule(this);
  FDico.reset();
  if (dmTharmel() == this) SetTharmelServices(FPreviousServices);
}

// The mere presence of "dev.ini" beside the program turns developer mode on; its content only sets
// the single switches.
void TdmTharmel::ReadDevSwitches() {
  const QString devIni = ProgramFolder() + QStringLiteral("dev.ini");
  FDev = QFileInfo::exists(devIni);
  if (!FDev) return;
  try {
    TMemIniFileEx ini(devIni);
    udmTharmel::rereadHandWrittenUtf8(ini);
    FShowAndSaveDico = ini.ReadBool(QStringLiteral("dev"), QStringLiteral("saveDico"), false);
    FUpgradePath = ini.ReadString(QStringLiteral("Upgrade"), QStringLiteral("UpgradePath"), QString());
    FFTPUpgradeInfo = ini.ReadString(QStringLiteral("Upgrade"), QStringLiteral("FTPUpgradeInfo"), QString());
    FUpgradeSigningKey =
        ini.ReadString(QStringLiteral("Upgrade"), QStringLiteral("UpgradeSigningKey"), QString());
  } catch (...) {
    // An unreadable switch file keeps the switches off; developer mode stays on.
  }
}

// Loads "dico.kbm" into a table of this object. FtaDico is set only after every test has passed,
// so it is either a usable dictionary or still empty.
void TdmTharmel::LoadDico() {
  auto* table = new TMemTable(this);
  table->setObjectName(QStringLiteral("taDico"));
  try {
    TMemTableCsv::loadFromFile(*table, ProgramFolder() + QStringLiteral("dico.kbm"), csvDicoFormat());
  } catch (...) {
    // Deleted before the throw: as a child it would otherwise stay until this object goes.
    delete table;
    throw EDicoNotLoaded();
  }
  // A dictionary without its identifier and French text columns is no dictionary.
  if (!table->hasField(QStringLiteral("ident")) || !table->hasField(QStringLiteral("txt0"))) {
    delete table;
    throw EDicoNotLoaded();
  }
  if (!table->isActive()) table->open();
  FtaDico = table;
}

void TdmTharmel::SaveDico() {
  // The dictionary is written back in developer mode only, and the destructor asks for it only
  // with the "saveDico" switch.
  if (!FDev || !FtaDico) return;
  const QString fileName = ProgramFolder() + QStringLiteral("dico.kbm");
  const QFileInfo info(fileName);
  // A file without write permission for its owner is read-only: it stays as it is.
  if (!info.isFile() || !(info.permissions() & QFileDevice::WriteOwner)) return;
  try {
    TMemTableCsv::saveToFile(*FtaDico, fileName, csvDicoFormat());
  } catch (...) {
    // The file stays as it was.
  }
}

QString TdmTharmel::Translate(const QString& id, const QString& defaultText) {
  // Before the translator exists and after it is gone, the default text is the answer, so messages
  // can be formed while starting and ending.
  return FDico ? FDico->Translate(id, defaultText, QString()) : defaultText;
}

QString TdmTharmel::TranslateNM(const QString& id, const QString& defaultText) {
  return FDico ? FDico->TranslateNotManual(id, defaultText) : defaultText;
}

QString TdmTharmel::TranslateSetValue(const QStringList& names, const QStringList& DefaultValues,
                                      int aValue) {
  // The default texts set the range of values; names may be shorter, and a missing one is looked
  // up with an empty identifier.
  if (aValue < 0 || aValue >= DefaultValues.size()) return QString();
  return TranslateNM(names.value(aValue), DefaultValues[aValue]);
}

// Fills two lists that run in step, because a filter leaves gaps: with the filter {0, 2}, row 1 of
// the list stands for the value 2. An empty filter lets every value through.
void TdmTharmel::TranslateSetList(QStringList& lst, QList<int>& values, const QStringList& names,
                                  const QStringList& DefaultValues, const QSet<int>& FilterValues) {
  lst.clear();
  values.clear();
  for (int i = 0; i < DefaultValues.size(); ++i) {
    if (!FilterValues.isEmpty() && !FilterValues.contains(i)) continue;
    lst << TranslateSetValue(names, DefaultValues, i);
    values << i;
  }
}

void TdmTharmel::TranslateForm(QObject* form) {
  if (FDico) FDico->TranslateForm(form);
}

void TdmTharmel::AboutProgress(const QString& text) {
  progress(text);
}

void TdmTharmel::progress(const QString& text) {
  if (FProgress) FProgress(text);
}

void TdmTharmel::ShowMessage(const QString& caption, const QString& text) {
  // Without an installed message routine, as in a run without a window, the text goes to the log.
  if (FMessage)
    FMessage(caption, text);
  else
    qWarning("%s: %s", qUtf8Printable(caption), qUtf8Printable(text));
}

int TdmTharmel::MessageDlgEx(const QString& ident, const QString& Msg, TMsgDlgType DlgType,
                             TMsgDlgButtons Buttons, int HelpCtx) {
  (void)HelpCtx;  // the help file opens from the program's help command
  const QString text = ident.isEmpty() ? Msg : Translate(ident, Msg);
  if (!FDialog) {
    qWarning("%s", qUtf8Printable(text));
    // 0 stands for no answer: it is neither mbYes nor mbNo, so CloseProject keeps a modified
    // project open and SaveProject does not replace a file.
    return 0;
  }
  return FDialog(text, DlgType, Buttons);
}

// Asks the open project each time, so the answer follows its present state; without a project it
// is empty.
QStringList TdmTharmel::UsedMaterialDBIds() {
  QStringList ids;
  if (TOrmaProject* current = project()) {
    QList<const TProjectMatDB*> used;
    current->FillUsedMaterialsDB(used);
    for (const TProjectMatDB* record : used) ids.append(record->id());
  }
  return ids;
}

// The identifiers can be passed in by a caller that asks for many materials, which spares
// gathering them from the project for each one. Without an open project the answer is false even
// with a list.
bool TdmTharmel::DidCurrentProjectUseMatDB(const QString& MatDBId, const QStringList* aMctList) {
  if (!project()) return false;
  if (aMctList) return aMctList->contains(MatDBId, Qt::CaseInsensitive);
  return UsedMaterialDBIds().contains(MatDBId, Qt::CaseInsensitive);
}

bool TdmTharmel::DidConstructionDBUseMatDBLayer(const QString& LayerId) {
  TMaterialList* registry = MaterialList().materialList();
  return registry && registry->DidConstructionDBUseMatDBLayer(LayerId);
}

// Takes over only the libraries that are set in the argument; an empty one leaves the present
// library in use.
void TdmTharmel::ReplaceLibraries(TShellLibraries libraries) {
  if (libraries.winDB) FLibraries.winDB = std::move(libraries.winDB);
  if (libraries.meteos) FLibraries.meteos = std::move(libraries.meteos);
  if (libraries.glazings) FLibraries.glazings = std::move(libraries.glazings);
  if (libraries.materials) {
    FLibraries.materials = std::move(libraries.materials);
    ConnectProjectUse(*this);
  }
}

// ---------------------------------------------------------------------------------------------------------
// Libraries

namespace {

// The files of the folder matching the mask (letter case ignored), sorted by name.
QStringList filesOf(const QString& folder, const QString& mask) {
  // QDir takes an empty name for the current folder, whose files would then be read as library
  // files.
  if (folder.isEmpty()) return {};
  QDir dir(folder);
  QStringList names = dir.entryList(QStringList{mask}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (QString& name : names) name = dir.filePath(name);
  return names;
}

QString quotedBaseName(const QString& fileName) {
  return QStringLiteral(" \"%1\"").arg(QFileInfo(fileName).completeBaseName());
}

bool sameName(const QString& fileName, const QString& name) {
  return QFileInfo(fileName).fileName().compare(name, Qt::CaseInsensitive) == 0;
}

}  // namespace

bool TdmTharmel::loadStationFile(const QString& fileName, QStringList& readComments) {
  bool added = false;
  // added tells whether the file held at least one station, ok whether it could be read. Only a
  // readable file without a station is set aside; one that failed stays for the user to look at.
  const bool ok = MeteoList().loadFromIniFile(fileName, readComments, added);
  if (ok && !added && MeteoList().mayMoveAside(fileName)) {
    // A file that defines no station is set aside, so that it is not read again at the next start. Files
    // delivered with the program stay where they are.
    QString backup;
    RotateBackupFiles(fileName, QStringLiteral(".old"), bfNoRaise, backup, 1);
  }
  return ok;
}

// Reads all stations again: the ".MET" files, the other ".CLM" files, then the user's
// "custom.CLM". The options hold pointers to stations, so the identifiers are noted first, the
// pointers cleared, and the stations looked up again once the list is complete. The result is
// false when one file failed, but the others are still read.
bool TdmTharmel::LoadMeteos(QStringList& readComments) {
  const QString text = Translate(QStringLiteral("Loading"), QStringLiteral("Chargement")) +
                       QStringLiteral(": ") +
                       TranslateNM(QStringLiteral("fmMeteos_caption"), QStringLiteral("Climats"));
  progress(text);
  bool result = true;
  // The stations are read anew: options that refer to one take it again by its identifier.
  const QString defaultStationId = FDefaultORMAopts.meteo ? FDefaultORMAopts.meteo->MeteoId() : QString();
  const QString projectStationId = FOrmaProject && FOrmaProject->calcoptions().meteo
                                       ? FOrmaProject->calcoptions().meteo->MeteoId()
                                       : QString();
  // Cleared before the list is, or the options would go on pointing at stations that no longer
  // exist.
  FDefaultORMAopts.meteo = nullptr;
  if (FOrmaProject) {
    TOrmaCalcOptions opts = FOrmaProject->calcoptions();
    opts.meteo = nullptr;
    FOrmaProject->setCalcoptions(opts);
  }
  MeteoList().clear();
  const QString folder = GetLibraryFolder(TLibraryFolderType::libfolder_CLM);
  for (const QString& file : filesOf(folder, QStringLiteral("*.MET"))) {
    progress(text + quotedBaseName(file));
    // The call stands before "&& result" so that a failure in one file does not skip the reading
    // of the next.
    result = MeteoList().LoadFromMETFile(file, readComments) && result;
  }
  const QString customName = QStringLiteral("custom.CLM");
  for (const QString& file : filesOf(folder, QStringLiteral("*.CLM"))) {
    // Read last from the custom folder below. That may be this same folder, when custom data lies
    // with the program, and the file would then be read twice.
    if (sameName(file, customName)) continue;
    progress(text + quotedBaseName(file));
    result = loadStationFile(file, readComments) && result;
  }
  const QString customFolder = GetLibraryFolder(TLibraryFolderType::libfolder_custCLM);
  if (!customFolder.isEmpty()) {
    const QStringList custom = filesOf(customFolder, customName);
    if (!custom.isEmpty()) {
      progress(text + quotedBaseName(custom.front()));
      result = loadStationFile(custom.front(), readComments) && result;
    }
  }
  MeteoList().sort();
  // A station that is not in the files any more is replaced by the default one; that is nullptr
  // when no station was loaded at all.
  const auto retaken = [this](const QString& id) {
    TMeteo* station = id.isEmpty() ? nullptr : GetMeteoById(id);
    return station ? station : GetDefaultMeteo();
  };
  // Options that had no station before stay without one.
  if (!defaultStationId.isEmpty()) SetCalcOptionsStation(FDefaultORMAopts, retaken(defaultStationId));
  if (FOrmaProject && !projectStationId.isEmpty()) {
    TOrmaCalcOptions opts = FOrmaProject->calcoptions();
    SetCalcOptionsStation(opts, retaken(projectStationId));
    FOrmaProject->setCalcoptions(opts);
  }
  return result;
}

bool TdmTharmel::AddCustomMeteo(std::unique_ptr<TMeteo>& meteo) {
  TMeteoList* list = MeteoList().meteoList();
  return list && list->AddMeteo(meteo);
}

void TdmTharmel::ShowMeteos(QWidget* parent) {
  if (TMeteoList* list = MeteoList().meteoList())
    ::ShowMeteos(list, GetLibraryFolder(TLibraryFolderType::libfolder_CLM), parent);
}

// Warnings are shown to the user here, while data errors go back to the caller, which names them
// with the line of the project file. Without a station list nothing is read and the result is
// nullptr.
TMeteo* TdmTharmel::LoadMeteoFromProjectFile(QTextStream& file, QStringList* dataErrors) {
  TMeteoList* list = MeteoList().meteoList();
  if (!list) return nullptr;
  QStringList warnings;
  TMeteo* station = list->loadFromProjectFile(file, &warnings, dataErrors);
  for (const QString& warning : warnings)
    ShowMessage(TranslateNM(QStringLiteral("rscWarning"), QStringLiteral("Avertissement")), warning);
  return station;
}

bool TdmTharmel::IsMeteoUsedByProject(const QString& stationId) {
  return FProject && FProject->usesMeteo(stationId);
}

// Moves the default options and the open project from a removed station to the default one. The
// station is compared by address only, and it must be out of the list already, or GetDefaultMeteo
// could give it back.
void TdmTharmel::MeteoRemoved(const TMeteo* station) {
  if (!station) return;
  if (FDefaultORMAopts.meteo == station) {
    TOrmaCalcOptions opts = FDefaultORMAopts;
    SetCalcOptionsStation(opts, GetDefaultMeteo());
    FDefaultORMAopts = opts;
    // The default options are stored at once; the project's change waits for the project to be
    // saved.
    SaveCalcOptionsToConf(opts);
  }
  if (FOrmaProject && FOrmaProject->calcoptions().meteo == station) {
    TOrmaCalcOptions opts = FOrmaProject->calcoptions();
    SetCalcOptionsStation(opts, GetDefaultMeteo());
    FOrmaProject->setCalcoptions(opts);
  }
}

bool TdmTharmel::UpdateMeteo(TMeteo* meteo) {
  TMeteoList* list = MeteoList().meteoList();
  return list && list->UpdateMeteo(meteo);
}

// Writes the library records used by the open project as they would stand in its file, so that two
// moments can be compared as text.
QString TdmTharmel::UsedRecordsText() {
  if (!FOrmaProject) return QString();
  QList<const TProjectMatDB*> used;
  FOrmaProject->FillUsedMaterialsDB(used);
  // Sorted by identifier, so a different order of gathering does not look like a change.
  std::sort(used.begin(), used.end(),
            [](const TProjectMatDB* a, const TProjectMatDB* b) { return a->id() < b->id(); });
  QString text;
  QTextStream out(&text);
  for (const TProjectMatDB* record : used) record->SaveToProjectFile(out);
  out.flush();
  return text;
}

void TdmTharmel::MarkProjectIfUsedRecordsChanged(const QString& usedBefore) {
  // Marks the project only when a record really differs; an unchanged reload must not make the
  // user save.
  if (FOrmaProject && UsedRecordsText() != usedBefore) FOrmaProject->SetModified();
}

// Saves what was added, empties the registry and reads it from the folders again, then lets the
// open project find its records. Messages about records that could not be saved are added to
// readComments, and the reading goes on.
bool TdmTharmel::LoadMaterials(QStringList& readComments) {
  QCoreApplication::processEvents();
  TMaterialList* registry = MaterialList().materialList();
  // Taken before the registry is emptied: afterwards the records the project used can no longer be
  // read.
  const QString usedBefore = UsedRecordsText();
  // What was added since the last saving (records an import or the open project brought) is in the files
  // that are read again.
  if (registry)
    for (const TMaterialsDBSaveError& e : registry->SaveMaterialsDBList()) readComments.append(e.message);
  MaterialList().clear();
  const bool loaded = MaterialList().LoadFromDirectoriesKeeping(readComments, usedBefore);
  // The open project's elements find their records again by identifier (the registry's generation
  // changed); a record that the reloaded libraries give otherwise changes what the project saves.
  if (FOrmaProject) {
    MarkProjectIfUsedRecordsChanged(usedBefore);
    if (FMainWindow) FMainWindow->updateInspector();
    EnableActions();
  }
  return loaded;
}

void TdmTharmel::ShowLibraryMessages(const QStringList& messages) {
  if (!messages.isEmpty())
    ShowMessage(Translate(QStringLiteral("warning"), QStringLiteral("Attention")), messages.join(u'\n'));
}

// The main catalogue is read first, then the other GL4 files by name, and the user's own file
// last. All files are tried even after a failure, and the tables are filled from the sorted
// result.
bool TdmTharmel::LoadGlazings(QStringList& readComments) {
  const QString text = Translate(QStringLiteral("Loading"), QStringLiteral("Chargement")) +
                       QStringLiteral(": ") +
                       TranslateNM(QStringLiteral("GlazingsTGLZ1"), QStringLiteral("Vitrage"));
  progress(text);
  bool result = true;
  GlazingList().clear();
  const QString folder = GetLibraryFolder(TLibraryFolderType::libfolder_GLZ);
  const QString mainName = QStringLiteral("glazings.GL4");
  // Only files that exist are handed to the readers: a folder without a catalogue has nothing to load.
  for (const QString& file : filesOf(folder, mainName))
    result = GlazingList().loadFromGL4(file, readComments) && result;
  for (const QString& file : filesOf(folder, QStringLiteral("*.GL4"))) {
    // Both are read in their own step. The custom file lies in the same folder as the delivered
    // ones, so the mask finds it too.
    if (sameName(file, mainName) || GlazingList().isCustomFilename(file)) continue;
    progress(text + quotedBaseName(file));
    // Every GL4 file is in the GL4 form, whatever its name.
    result = GlazingList().loadFromGL4(file, readComments) && result;
  }
  const QString custom = GlazingList().GetCustomFilename();
  if (!custom.isEmpty()) {
    if (QFileInfo::exists(custom)) {
      result = GlazingList().loadFromGL4(custom, readComments) && result;
    } else {
      // Without a custom GL4 file, the GL3 file of the older form is looked for beside it:
      // "customs.GL4" becomes "customs.GL3".
      QString older = custom;
      const qsizetype at = older.indexOf(QStringLiteral("GL4"));
      if (at >= 0) older.replace(at, 3, QStringLiteral("GL3"));
      if (at >= 0 && QFileInfo::exists(older))
        result = GlazingList().loadFromGL3(older, readComments) && result;
    }
  }
  GlazingList().sort();
  FillGlazingTables();
  return result;
}

void TdmTharmel::FillGlazingTables() {
  // Sets FInitializingGlazings for the time of the filling and clears it on every way out, an
  // exception included; a flag left on would make the tables look busy for ever.
  struct TInitializing {
    bool& flag;
    explicit TInitializing(bool& f) : flag(f) { flag = true; }
    ~TInitializing() { flag = false; }
  } initializing(FInitializingGlazings);
  const TGlazingList* catalogue = GlazingList().glazingList();
  constexpr int kEveryKind = 255;
  for (auto [table, kinds] :
       {std::pair{FtaGlazings, kEveryKind}, std::pair{FtaGlazingsWindow, kGlzKindGlazing},
        std::pair{FtaGlazingsIsolTrans, kGlzKindTransparentInsulation},
        std::pair{FtaGlazingsCaptor, kGlzKindCollector}}) {
    // Without a catalogue the tables are emptied, so no glazing of an earlier loading stays on
    // offer.
    if (catalogue)
      catalogue->fillDataSet(*table, kinds);
    else
      table->emptyTable();
  }
}

bool TdmTharmel::LoadWinDBs(QStringList& readComments) {
  const QString text =
      Translate(QStringLiteral("Loading"), QStringLiteral("Chargement")) + QStringLiteral(": windowsDB");
  progress(text);
  bool result = true;
  // Emptied before the folder is read, so a file removed since the last loading does not leave its
  // products behind.
  WinDBList().clear();
  for (const QString& file :
       filesOf(GetLibraryFolder(TLibraryFolderType::libfolder_WINDB), QStringLiteral("*.WDB"))) {
    progress(text + quotedBaseName(file));
    result = WinDBList().LoadFromWDBFile(file, readComments) && result;
  }
  WinDBList().sort();
  return result;
}

void TdmTharmel::LCALoadMaterialsList() {
  // Emptied even when there is no LCA module, so the list does not keep an older connection's
  // materials. The active language, or 0 without a translator, goes with the request.
  FLCAMatList.clear();
  if (TdmLCA* lca = dmLCA())
    lca->FillListofMaterials(FLCAMatList, quint8(FDico ? FDico->ActiveLang() : 0), false, false, QString());
}

void TdmTharmel::LCALoadVectorsList() {
  FLCAVectorsList.clear();
  if (TdmLCA* lca = dmLCA())
    lca->FillListOfEnergyVectors(FLCAVectorsList, quint8(FDico ? FDico->ActiveLang() : 0), true, false);
}

// ---------------------------------------------------------------------------------------------------------
// Climate stations

TMeteo* TdmTharmel::GetMeteoById(const QString& stationId) {
  // The list answers for the private stations of a compared file too.
  if (TMeteoList* list = MeteoList().meteoList()) return list->GetMeteoById(stationId);
  // Used only when the library gives no TMeteoList; the comparison ignores letter case.
  for (int i = 0; i < MeteoList().count(); ++i)
    if (TMeteo* m = MeteoList().GetMeteo(i); m && m->MeteoId().compare(stationId, Qt::CaseInsensitive) == 0)
      return m;
  return nullptr;
}

// Prefers the station kDefaultMeteoId, then the first one of the list, and gives nullptr when
// there is none. Callers must allow for that.
TMeteo* TdmTharmel::GetDefaultMeteo() {
  if (TMeteo* m = GetMeteoById(kDefaultMeteoId)) return m;
  return MeteoList().count() > 0 ? MeteoList().GetMeteo(0) : nullptr;
}

// names and stations run in step: the name at a position belongs to the station at the same
// position. Blanks around the country and its letter case do not count.
void TdmTharmel::FillMeteoStationsOf(const QString& aCountry, QStringList& names, QList<TMeteo*>& stations) {
  names.clear();
  stations.clear();
  const QString country = TrimBlanks(aCountry);
  for (int i = 0; i < MeteoList().count(); ++i) {
    TMeteo* m = MeteoList().GetMeteo(i);
    if (m && TrimBlanks(m->Country()).compare(country, Qt::CaseInsensitive) == 0) {
      names << m->station();
      stations << m;
    }
  }
}

// The list's own countries are taken when it has some. Otherwise they are gathered in station
// order, each once without regard to case, so "CH" and "ch " make one entry.
QStringList TdmTharmel::MeteoCountries() {
  if (TMeteoList* list = MeteoList().meteoList(); list && !list->countries().isEmpty())
    return list->countries();
  QStringList countries;
  for (int i = 0; i < MeteoList().count(); ++i)
    if (TMeteo* m = MeteoList().GetMeteo(i);
        m && !countries.contains(TrimBlanks(m->Country()), Qt::CaseInsensitive))
      countries << TrimBlanks(m->Country());
  return countries;
}

// ---------------------------------------------------------------------------------------------------------
// Default building-physics calculation options

void TdmTharmel::LoadOrmaOptions() {
  LoadCalcOptionsFromConf(FDefaultORMAopts);
  // Set after the reading, so a stored value for it has no effect on the default options.
  FDefaultORMAopts.EnableCondensationCalc = true;
}

void TdmTharmel::updateDefaultOrmaOptions(const TOrmaCalcOptions& opts) {
  // Options shown for reading only must not become the user's defaults, nor be written to the
  // option file.
  if (opts.options.contains(ormaOOpt_readonly)) return;
  FDefaultORMAopts = opts;
  SaveCalcOptionsToConf(opts);
}

// ---------------------------------------------------------------------------------------------------------
// First run of a new build

void TdmTharmel::PerformActionsAtNewBuildFirstRun() {
  const QString section = QStringLiteral("info"), key = QStringLiteral("LastBuildRun");
  // A missing key (new or lost option file) names no earlier build: nothing was left by one.
  constexpr int kUnknown = -1;
  // Only the user's file is asked: the build number of another location says nothing about what
  // this user last ran.
  const int lastBuild = udmTharmel::ReadUserOptionInt(section, key, kUnknown);
  int major = 0, minor = 0, build = 0;
  // Without the program's own version there is nothing to compare; the stored number stays for a
  // later start.
  if (!GetFileVersionNumbers(GetAppExeName(), major, minor, build)) return;
  // True once, on the first run that crosses the change: the last build lies before it and this
  // one at or after it. Later runs find the new number stored below.
  if (lastBuild != kUnknown && lastBuild < kProjectLibraryChangeBuild &&
      build >= kProjectLibraryChangeBuild) {
    const QString file = MaterialList().MatDBProjFileName();
    if (!file.isEmpty() && QFileInfo::exists(file)) {
      // Set aside in its backups, never deleted: the user can take the materials back from there.
      constexpr int kBackupGenerations = 10;
      QString backup;
      // A write-protected file is freed first; bfNoRaise then keeps a failed move from stopping
      // the start of the program.
      ClearReadOnly(file);
      RotateBackupFiles(file, QStringLiteral(".old"), bfNoRaise, backup, kBackupGenerations);
    }
  }
  // A user option file reported as damaged at start stays as it is until the user changes a setting.
  if (!udmTharmel::IsOptionFileDamaged(udmTharmel::GetOptionsFilename(TOptLocation::optLocation_user)))
    udmTharmel::WriteUserOptionInt(section, key, build);
}

// ---------------------------------------------------------------------------------------------------------
// Project files of the desktop

namespace {
// The name of the program's desktop entry and MIME package, and of its MIME type "application/x-vitrel".
const QString kFileTypeProgramId = QStringLiteral("Vitrel");
}  // namespace

// Registers ".orma" files for this program. An association with another program is replaced only
// after ask has agreed, a missing one is made without a question, and one that already names this
// program ends the method at once.
void TdmTharmel::CheckFilesAssociation(const std::function<bool(const QString& question)>& ask) {
  const QString extension = QStringLiteral("orma");
  const QString exe = GetAppExeName();
  QString programId, command, description, icon;
  bool associated = GetFileAssociation(extension, programId, command, false, description, icon);
  // The command is the program's path (unquoted already when it was quoted), maybe followed by arguments.
  const QString program = QFileInfo::exists(command) ? command : command.section(u' ', 0, 0);
  if (associated && program.compare(exe, Qt::CaseInsensitive) == 0) return;
  // A default application the user set for the type before this program registered it (no type package
  // yet, or a desktop entry that cannot be read) is replaced only after the same question.
  const QString desktopSuffix = QStringLiteral(".desktop");
  const QString otherDefault = FileTypeDefaultApplication(kFileTypeProgramId, false);
  if (!associated && !otherDefault.isEmpty() && otherDefault != kFileTypeProgramId + desktopSuffix) {
    // From here on, the other default application is treated like a found association, named
    // without its ".desktop" ending.
    associated = true;
    programId =
        otherDefault.endsWith(desktopSuffix) ? otherDefault.chopped(desktopSuffix.size()) : otherDefault;
  }
  if (associated) {
    QString question = Translate(QStringLiteral("FileAlreadyAssociated"),
                                 QStringLiteral("Les fichiers .%s sont déjà associés à :\r\n%s\r\n"
                                                "Voulez-vous les associer à ce programme ?"));
    // Each round replaces only the first "%s" still standing: the extension goes into the first
    // place, the program into the second. Replacing all at once would put the extension into both.
    for (const QString& value : {extension, programId}) {
      const qsizetype at = question.indexOf(QStringLiteral("%s"));
      if (at >= 0) question.replace(at, 2, value);
    }
    // Without a way to ask, the answer counts as no and the other program keeps the files.
    if (!ask || !ask(question)) return;
  }
  RegisterFileAssociation(extension, kFileTypeProgramId, exe, exe, QString(), false);
}

// ---------------------------------------------------------------------------------------------------------
// LCA queries

bool TdmTharmel::IsPHB() const {
  // Mode 2 means both analyses, so IsPHB and IsLCA are then true together; without a project both
  // are false.
  return FProject && (FProject->analysisMode() == 0 || FProject->analysisMode() == 2);
}

bool TdmTharmel::IsLCA() const {
  return FProject && (FProject->analysisMode() == 1 || FProject->analysisMode() == 2);
}

bool TdmTharmel::IsBLD() const {
  // Content 1 counts only with an LCA: in a pure building-physics project the answer is no.
  return IsLCA() && FProject->content() == 1;
}

bool TdmTharmel::IsTransformation() const {
  return FProject && FProject->isRenovation();
}

bool TdmTharmel::IsLCAEnergy() const {
  return FProject && IsBLD() && NormSwitch(FProject->calcNorm(), TNormSwitch::countEnergy);
}

bool TdmTharmel::IsLCATechnical() const {
  if (!FProject || !IsBLD()) return false;
  const TLCANorm norm = FProject->calcNorm();
  if (!NormSwitch(norm, TNormSwitch::countSystems)) return false;
  // A norm that allows the quick estimate leaves out the separate systems when the project uses
  // it. Under other norms the project's setting does not matter.
  return !NormSwitch(norm, TNormSwitch::quickEstimate) || !FProject->lcaCalcOptions().useQuickCalc;
}

bool TdmTharmel::LCAIsQuickCalc() const {
  if (!IsLCA()) return false;
  TLCACalcOptions opts;
  // Asks for the resolved options and not the stored ones, so the norm has its say; the quick
  // estimate does not apply to cnLux.
  LCAGetCalcOptions(opts);
  const TLCANorm norm = LCAGetCalcNorm();
  return opts.useQuickCalc && NormSwitch(norm, TNormSwitch::quickEstimate) && norm != cnLux;
}

TLCANorm TdmTharmel::LCAGetCalcNorm() const {
  // Without a project this norm answers, and the default versions and study period follow from it.
  return FProject ? FProject->calcNorm() : cnMinergieEco;
}

TLCACalcVersion TdmTharmel::LCAGetCalcVersion() const {
  const TLCANorm norm = LCAGetCalcNorm();
  // The project's wish passes through the norm, which settles the version in force;
  // LCAGetDataVersion then builds on this result, since the data version depends on it.
  return FProject ? ResolvedLCACalcVersion(norm, FProject->lcaCalcOptions().calcVersion)
                  : NormDefaultCalcVersion(norm);
}

TLCADataVersion TdmTharmel::LCAGetDataVersion() const {
  const TLCANorm norm = LCAGetCalcNorm();
  if (!FProject) return NormDefaultDataVersion(norm);
  return ResolvedLCADataVersion(norm, LCAGetCalcVersion(), FProject->lcaCalcOptions().dataVersion);
}

void TdmTharmel::LCAGetCalcOptions(TLCACalcOptions& opts) const {
  // Without a project opts is left as the caller filled it. LCAConnectionAsked counts on this and
  // sets the versions before it calls.
  if (!FProject) return;
  opts = ResolvedLCACalcOptions(LCAGetCalcNorm(), FProject->lcaCalcOptions());
  // Over the project's study period, whatever the last building calculation left in the stored options.
  opts.year = FProject->buildingLifespan();
}

int TdmTharmel::LCAGetLifespan() const {
  return FProject ? FProject->buildingLifespan() : GetDefaultStudyPeriod(LCAGetCalcNorm());
}

long double TdmTharmel::LCAGetSurfRef() const {
  return FProject ? FProject->referenceArea() : 0.0L;
}

TLCAWorkType TdmTharmel::LCAWorkType() const {
  return IsTransformation() ? wtRenov : wtNew;
}

void TdmTharmel::LCAGetOptions(int& BLS, TLCAWorkType& workType) const {
  BLS = LCAGetLifespan();
  workType = LCAWorkType();
}

// Gives "name : value unit" for the main indicator, divided as asked: for 500 m2 and 60 years the
// divisor is 30000. Empty without the LCA module.
QString TdmTharmel::LCAMainImpactStr(const TLCAImpacts& imp, bool bym2, bool byYear, bool isHtml) const {
  (void)isHtml;  // every caller shows the plain form
  TdmLCA* lca = dmLCA();
  if (!lca) return QString();
  const TIndPos p = lca->mainIndicatorPos();
  long double d = 1;
  if (bym2) d = LCAGetSurfRef();
  if (byYear) d *= LCAGetLifespan();
  // A project without a reference area would otherwise be divided by zero; an empty text is shown.
  if (d == 0) return QString();
  return translated("LabelValue", "%1 : %2")
      .arg(lca->GetIndicatorShortName(p), FormatImpactPerUnit(imp, p, false, double(d)) + u' ' +
                                              lca->GetIndicatorUnit(p, bym2, byYear, false, false));
}

int TdmTharmel::GetLCAColor(int idx) const {
  return LCAResultColor(FLCAPrefs, idx);
}

// A door is a door wherever it stands, so that is asked first. An inner roof and an inner floor
// are the same element, the slab between two storeys; what is neither roof nor floor counts as a
// wall.
TLCAElementType TdmTharmel::GetLCAElementType(TParentEnveloppeType aEnvType, bool aIsInternal, bool aIsDoor) {
  if (aIsDoor) return LCADoor;
  switch (aEnvType) {
    case evtp_roof:
      return aIsInternal ? LCAIntFloor : LCARoof;
    case evtp_floor:
      return aIsInternal ? LCAIntFloor : LCAFloor;
    default:
      return aIsInternal ? LCAIntWall : LCAWall;
  }
}

TLCAAgainst TdmTharmel::GetLCAElementAgainst(TOrmaAgainst aAgainst, bool aIsInternal) {
  return LCAAgainstOf(aAgainst, aIsInternal);
}

// Describes the connection the present project needs, without making it. Comparing two of these
// tells whether ConnectLCALibrary has to run again.
TdmTharmel::TLCAConnection TdmTharmel::LCAConnectionAsked() {
  // Without a project the module is connected to the norm's default versions, the ones the queries name.
  TLCAConnection c;
  c.module = dmLCA();
  c.folder = ProgramFolder() + QStringLiteral("LCA/");
  c.norm = LCAGetCalcNorm();
  // Set first for the case without a project; with one, LCAGetCalcOptions replaces the whole
  // options below.
  c.options.calcVersion = LCAGetCalcVersion();
  c.options.dataVersion = LCAGetDataVersion();
  LCAGetCalcOptions(c.options);
  c.userFolder = GetOptionsFolder(TOptLocation::optLocation_user, true);
  c.lang = quint8(FDico ? FDico->ActiveLang() : 0);
  return c;
}

// Remembers what the first connection was made with, so that a first project asking for the same
// does not load the data again. A failed connection is not remembered.
bool TdmTharmel::ConnectLCALibraryForFirstProject() {
  const bool connected = ConnectLCALibrary();
  if (connected) FLibrariesConnection = LCAConnectionAsked();
  return connected;
}

// Connects the module to the data of the current norm and versions and fills the table of
// technical systems from it. FProject must be set before the call, because the norm is read from
// it. Failures are shown to the user here; the result only tells the caller.
bool TdmTharmel::ConnectLCALibrary() {
  const QString caption = Translate(QStringLiteral("LCAConnectCaption"), QStringLiteral("Données ACV"));
  TdmLCA* lca = dmLCA();
  if (!lca) {
    FLibrariesConnection.reset();
    ShowMessage(caption, Translate(QStringLiteral("LCANotInitialised"),
                                   QStringLiteral("Les données de référence ACV ne sont pas chargées.")));
    return false;
  }
  const TLCAConnection asked = LCAConnectionAsked();
  // The first project asking what the libraries' connection was made with: that connection, loaded once.
  const bool made = FLibrariesConnection == asked;
  // The remembered connection serves one call only: after it the module may be connected to
  // something else, and later calls must load.
  FLibrariesConnection.reset();
  const bool connected =
      made || lca->Connect(asked.folder, asked.norm, asked.options, asked.userFolder, asked.lang);

  // The filter is lifted and the table closed before its structure is replaced. This runs after a
  // failed connection too, so the table shows what the module holds now.
  FmtAllTecs->setFiltered(false);
  FmtAllTecs->close();
  if (TMemTable* tecs = lca->GetKBM(LCAequip)) {
    FmtAllTecs->copyStructureFrom(*tecs);
    FmtAllTecs->open();
    FmtAllTecs->copyRowsFrom(*tecs, true);
    if (FmtAllTecs->hasField(QStringLiteral("category"))) {
      // Only the systems of category 1 are shown; the other rows stay in the table behind the
      // filter.
      FmtAllTecs->setFilterText(QStringLiteral("category='1'"));
      FmtAllTecs->setFiltered(true);
    }
    if (FmtAllTecs->hasField(QStringLiteral("name_fr"))) FmtAllTecs->sortOn(QStringLiteral("name_fr"));
  } else {
    FmtAllTecs->open();
  }
  FmtAllTecs->first();

  // Told only after the table was filled, with the module's own messages added when it has some.
  if (!connected) {
    QString text =
        Translate(QStringLiteral("LCAConnectFailed"),
                  QStringLiteral("Les données de référence ACV n'ont pas pu être chargées complètement. "
                                 "Les résultats ACV ne sont pas calculés avec ces données."));
    if (!lca->loadMessages().isEmpty()) text += QStringLiteral("\n\n") + lca->loadMessages().join(u'\n');
    ShowMessage(caption, text);
  }
  return connected;
}

// ---------------------------------------------------------------------------------------------------------
// Project lifecycle

namespace {

// The window's side of the lifecycle when no window is installed.
TMainWindowServices& noWindow() {
  // Stands in for a missing window, so callers need no test of their own; the base class answers
  // with its own behaviour.
  static TMainWindowServices none;
  return none;
}

}  // namespace

// Called after each change of the current project, closing included, so the window must cope with
// no project being open.
void TdmTharmel::AfterProjectCreated() {
  TMainWindowServices& w = FMainWindow ? *FMainWindow : noWindow();
  w.UpdateFormData();
  w.updateInspector();
}

void TdmTharmel::EnableActions() {
  if (FMainWindow) FMainWindow->EnableActions();
}

void TdmTharmel::UpdateInspectorNode(TOrmaElem* elem) {
  if (FMainWindow) FMainWindow->UpdateInspectorNode(elem, false);
}

QString TdmTharmel::CurrentFileName() const {
  return FOrmaProject ? FOrmaProject->Filename() : QString();
}

QString TdmTharmel::currentfilenamename() const {
  return FOrmaProject ? QFileInfo(FOrmaProject->Filename()).fileName() : QString();
}

int TdmTharmel::ReadingFileVersion() const {
  return FOrmaProject ? FOrmaProject->FileHeader().FileVersion : -1;
}

QString TdmTharmel::ReadingProgVersion() const {
  return FOrmaProject ? FOrmaProject->FileHeader().ProgVersion : QString();
}

// False means that the project stays open and the caller must stop. The user is asked only when
// CheckForSave is set, the window wants the warning and the project was changed; otherwise it is
// closed without a word.
bool TdmTharmel::CloseProject(bool CheckForSave) {
  bool result = true;
  if (FOrmaProject && CheckForSave && (FMainWindow ? *FMainWindow : noWindow()).WarnIfProjectNotSaved() &&
      FOrmaProject->Modified()) {
    const int answer = MessageDlgEx(QStringLiteral("WouldYouLikeToSave"),
                                    QStringLiteral("Voulez-vous sauver votre projet ?"),
                                    TMsgDlgType::mtWarning, mbYes | mbNo | mbCancel, 0);
    if (answer == mbYes) {
      if (FMainWindow) {
        FMainWindow->FileSave();
      } else if (!FOrmaProject->Filename().isEmpty()) {
        // Without a window the project is saved under its own name; a failure is shown and keeps it open.
        try {
          SaveProject(FOrmaProject->Filename(), {psa_checklastwrite});
        } catch (const std::exception& e) {
          ShowMessage(TranslateNM(QStringLiteral("rscError"), QStringLiteral("Erreur")),
                      QString::fromUtf8(e.what()));
        }
      }
      // Saving can fail or be broken off by the user, and FileSave gives no answer. Only a project
      // that no longer counts as modified was saved and may be closed.
      result = !FOrmaProject->Modified();
    } else {
      // No gives up the changes and closes; Cancel, or no answer at all, keeps the project open.
      result = answer == mbNo;
    }
    if (!result) return false;
  }
  // The pointer goes first, then the LCA view, then the project it was built on.
  FProject = nullptr;
  FOrmaProjectLCA.reset();
  FOrmaProject.reset();
  // What was held for the closed project alone (an imported model's placeholders) leaves the registry.
  if (FLibraries.materials)
    if (TMaterialList* registry = FLibraries.materials->materialList()) registry->RemoveProjectOnlyRecords();
  // The window is refreshed now, while no project is set, so it does not go on showing the freed
  // one.
  AfterProjectCreated();
  return result;
}

namespace {

// The LCA module's pre-dimensioning back to the program's tables and parameters.
void startPredimAfresh(TdmLCA& lca) {
  lca.LoadPredimFromInitFiles();
  // No norm or station chosen yet; the form factor 1, as a pre-dimensioning text without one reads.
  lca.predimParams() = TPredimParams{0, 0, 1};
}

// A new current project takes the user's own transport legs and the program's pre-dimensioning: nothing of
// the previous project goes with it.
void startProjectDataAfresh(TdmLCA& lca) {
  lca.StartUserTransportsAfresh();
  startPredimAfresh(lca);
}

}  // namespace

TOrmaProject* TdmTharmel::NewProject(TNewProjectOptions opts) {
  // The user kept the open project, so nothing was changed.
  if (!CloseProject(opts.contains(npoCheckForSave))) return nullptr;
  FOrmaProject = std::make_unique<TOrmaProject>();
  FOrmaProjectLCA = std::make_unique<TOrmaProjectLCA>(*FOrmaProject);
  // Set before the connection is made: the norm and versions to connect with are read through this
  // pointer.
  FProject = FOrmaProjectLCA.get();
  // A failed connection is reported to the user by the connection itself. The transport legs and the
  // pre-dimensioning start afresh whatever the connection gave: the previous project's must not become the
  // new one's.
  ConnectLCALibrary();
  if (TdmLCA* lca = dmLCA()) startProjectDataAfresh(*lca);
  AfterProjectCreated();
  return FOrmaProject.get();
}

// The two sides speak different forms, so the legs go from the module's XML into a table made for
// this call, and from there into the project's text.
QString LCAUserTransportsProjectText(TdmLCA& lca) {
  TMemTable legs;
  DefineLCATable(legs, TLCATableKind::Transports);
  LoadUserTransportsFromXML(lca.SaveUserTransportsToStr(), legs);
  return UserTransportsToProjectText(legs);
}

// The way back, through the same kind of table. An empty text gives an empty table, and so a
// module without user legs.
void SetLCAUserTransportsFromProjectText(TdmLCA& lca, const QString& text) {
  TMemTable legs;
  DefineLCATable(legs, TLCATableKind::Transports);
  UserTransportsFromProjectText(text, legs);
  lca.LoadUserTransportsFromStr(SaveUserTransportsToXML(legs));
}

TProjectTransportsScope::TProjectTransportsScope(TdmLCA* lca, const QString& projectText) : FLCA(lca) {
  if (!FLCA) return;
  // Saved before the other project's legs replace them; the destructor needs this text.
  FHeld = FLCA->SaveUserTransportsToStr();
  SetLCAUserTransportsFromProjectText(*FLCA, projectText);
}

TProjectTransportsScope::~TProjectTransportsScope() {
  // The module must outlive the scope. Without a module both the constructor and this do nothing.
  if (FLCA) FLCA->RestoreUserTransportsFromStr(FHeld);
}

namespace {

// Fills the LCA module's user transports and pre-dimensioning from an opened project's own. They are kept
// in the module's tables whether its reference data connected or not, so that the next save writes them
// back.
void handProjectTransportsToLCA(const TOrmaProject& project) {
  TdmLCA* lca = dmLCA();
  if (!lca) return;
  // The project computes with its own legs only: a file without transports has none.
  SetLCAUserTransportsFromProjectText(*lca, project.Transports);
  // A file without pre-dimensioning starts from the program's tables; one with it is read over them, so
  // that a text damaged in its middle keeps what was read before the damage.
  startPredimAfresh(*lca);
  if (!project.Predim.isEmpty()) lca->LoadPredim(project.Predim);
}

}  // namespace

// Reads and checks the bytes first, and only then lets openCheckedProject close the open project.
// Problems with the file come as exceptions; false means that the user kept the open project.
bool TdmTharmel::LoadProject(const QString& aFilename, bool aAutosort) {
  // A file that is no project is refused before the open project is closed: it stays as it was.
  const QByteArray bytes = TOrmaProject::ReadProjectFileBytes(aFilename);
  // A file cut off after its project began is opened with what it holds; the user is told below.
  TOrmaProject::CheckProjectFile(bytes, aFilename, true);
  return openCheckedProject(bytes, aFilename, aAutosort);
}

bool TdmTharmel::RestoreProject(const QByteArray& bytes, const QString& aFilename, const QDateTime& fileDate,
                                bool fileReadCut, bool aAutosort) {
  // Checked before the open project is closed, like in LoadProject: a damaged copy must not cost
  // the user the present project.
  TOrmaProject::CheckProjectFile(bytes, aFilename);
  if (!openCheckedProject(bytes, aFilename, aAutosort)) return false;
  // The file on disk may have been written since the copy: its date now says nothing of what the copy holds.
  FOrmaProject->SetFileAsRead(fileDate, fileReadCut);
  // What was restored is not what stands in the file, so the project counts as unsaved until the
  // user saves it.
  FOrmaProject->SetModified();
  return true;
}

QByteArray TdmTharmel::ProjectSaveBytes() {
  if (!FOrmaProject) return {};
  // The module holds the newer transports and pre-dimensioning; without this step the text would
  // carry those of the last taking.
  takeProjectDataOfLCA();
  return EncodeProjectText(FOrmaProject->ProjectFileText());
}

// Brings the project's Transports and Predim texts up to date and tells whether they were written
// anew. A project must be open: the callers test that, this method does not.
bool TdmTharmel::takeProjectDataOfLCA() {
  // The LCA module holds the project's transports and pre-dimensioning while it is open. Its tables are
  // written out only when they changed since the project last took their texts (each undo step takes them),
  // or when something else has put other texts into the project since.
  TdmLCA* lca = dmLCA();
  if (!lca) return false;
  // Both the stamp and the two texts must agree. The stamp shows a change in the module, the texts
  // a change made on the project's side.
  TLCADataTaken& taken = FLCADataTaken;
  if (taken.stamp == lca->projectDataStamp() && FOrmaProject->Transports == taken.transports &&
      FOrmaProject->Predim == taken.predim)
    return false;
  FOrmaProject->Transports = LCAUserTransportsProjectText(*lca);
  FOrmaProject->Predim = lca->SavePredim();
  // Read after the writing, which may lift a filter.
  taken = {lca->projectDataStamp(), FOrmaProject->Transports, FOrmaProject->Predim};
  return true;
}

// Closes the open project and reads the new one from bytes that were already checked. From the
// closing on there is no way back: after a failure no project is open.
bool TdmTharmel::openCheckedProject(const QByteArray& bytes, const QString& aFilename, bool aAutosort) {
  if (!CloseProject(true)) return false;
  const QFileInfo info(aFilename);
  if (!aFilename.isEmpty() && info.absoluteDir().exists())
    (FMainWindow ? *FMainWindow : noWindow()).SetDefaultProjectFolder(info.absolutePath());
  try {
    FOrmaProject = std::make_unique<TOrmaProject>();
    FOrmaProjectLCA = std::make_unique<TOrmaProjectLCA>(*FOrmaProject);
    FProject = FOrmaProjectLCA.get();
    // Comes before the connection, since the file sets the norm and versions that decide which LCA
    // data is loaded.
    FOrmaProject->LoadCheckedProject(bytes, aFilename);
    if (aAutosort) FOrmaProject->AutoSort();
    ConnectLCALibrary();
    // Follows the connection: the project's own legs and pre-dimensioning must have the last word
    // in the module's tables.
    handProjectTransportsToLCA(*FOrmaProject);
    AfterProjectCreated();
  } catch (...) {
    // Drops the half-read project without asking to save it; the caller gets the original
    // exception.
    CloseProject(false);
    throw;
  }
  // Asked only once everything is in place, so the message appears over the opened project.
  const TOrmaProject::TLoadNotice notice = FOrmaProject->LoadNotice(aFilename);
  if (!notice.text.isEmpty()) ShowMessage(notice.title, notice.text);
  return true;
}

TProjectState TdmTharmel::ProjectState() {
  if (!FOrmaProject) return {};
  takeProjectDataOfLCA();
  return ::ProjectState(*FOrmaProject);
}

TProjectState TdmTharmel::ProjectStateParts(const std::vector<TStatePartId>& ids) {
  if (!FOrmaProject) return {};
  const TStatePartId fields{TStatePartKind::Fields, 0};
  std::vector<TStatePartId> asked = ids;
  // The call stands first in the condition because it must run in every case. If it wrote new
  // texts, the project's fields changed as well, and their part is added though nobody asked for
  // it; the undo step would otherwise miss the change.
  if (takeProjectDataOfLCA() && std::find(asked.begin(), asked.end(), fields) == asked.end())
    asked.insert(asked.begin(), fields);
  TProjectState parts;
  parts.reserve(asked.size());
  for (const TStatePartId id : asked) parts.push_back({id, ::ProjectStatePartText(*FOrmaProject, id)});
  return parts;
}

void TdmTharmel::RestoreProjectState(const QString& text, bool modified) {
  if (!FOrmaProject) return;
  // Noted while the old state is current. Loading LCA data takes place below only if the restored
  // state needs other data, so an ordinary undo step does without it.
  const TLCAConnection before = LCAConnectionAsked();
  auto restored = std::make_unique<TOrmaProject>();
  // Read aside with the current project as its model; an exception here leaves the current project
  // in place.
  restored->ReadStateText(text, *FOrmaProject);
  // The previous project is freed only once the window shows the restored one.
  std::unique_ptr<TOrmaProject> previous = std::move(FOrmaProject);
  // Declared after the project it refers to, so at the end of the method it is destroyed before
  // it.
  std::unique_ptr<TCurrentProjectLCA> previousLCA = std::move(FOrmaProjectLCA);
  FOrmaProject = std::move(restored);
  FOrmaProjectLCA = std::make_unique<TOrmaProjectLCA>(*FOrmaProject);
  FProject = FOrmaProjectLCA.get();
  if (!(LCAConnectionAsked() == before)) ConnectLCALibrary();
  // Needed even without a new connection: the module still holds the legs and pre-dimensioning of
  // the state just left.
  handProjectTransportsToLCA(*FOrmaProject);
  if (modified) FOrmaProject->SetModified();
  AfterProjectCreated();
  EnableActions();
}

// Puts an undo step into the open project itself, without building a new one. False means that the
// parts could not be read in place, and the steps after the reading were not taken.
bool TdmTharmel::RestoreProjectParts(const TProjectUndoHistory::TChange& change, bool modified) {
  if (!FOrmaProject) return false;
  const TLCAConnection before = LCAConnectionAsked();
  TStatePartsRead read;
  if (!(change.layoutChanged ? ReadStateRowInPlace(*FOrmaProject, change.gone, change.row, change.parts, read)
                             : ReadStatePartsInPlace(*FOrmaProject, change.parts, read)))
    return false;
  if (!(LCAConnectionAsked() == before)) ConnectLCALibrary();
  // The transports and pre-dimensioning travel with the project's fields; a step that only changed
  // elements leaves the module as it is.
  if (read.fields) handProjectTransportsToLCA(*FOrmaProject);
  if (modified)
    FOrmaProject->SetModified();
  else
    FOrmaProject->ResetModified(false);
  // Changes to the fields or other general parts can show anywhere, so the window is built anew.
  // When only elements changed, refreshing their nodes is enough.
  if (read.fields || read.others) {
    AfterProjectCreated();
  } else {
    for (TOrmaElem* e : read.elements) UpdateInspectorNode(e);
  }
  EnableActions();
  return true;
}

bool TdmTharmel::ImportPravixProject(const QString& aFileName, bool aAutosort) {
  // The export is read aside first: a file that does not read leaves the current project as it was.
  auto imported = std::make_unique<TOrmaProject>();
  if (!imported->LoadFromPravix(aFileName))
    throw EFileError(
        Translate(QStringLiteral("PravixNotFound"), QStringLiteral("Le fichier exporté est introuvable :")) +
        u' ' + aFileName);
  return AdoptImportedProject(std::move(imported), aAutosort);
}

// Takes over a project that was read completely. When the user keeps the open project the imported
// one is freed and its records never reach the library.
bool TdmTharmel::AdoptImportedProject(std::unique_ptr<TOrmaProject> imported, bool aAutosort) {
  if (!imported || !CloseProject(true)) return false;
  try {
    FOrmaProject = std::move(imported);
    if (aAutosort) FOrmaProject->AutoSort();
    // The import's records reach the project library only now that the import goes ahead.
    FOrmaProject->AddImportedRecords();
    FOrmaProjectLCA = std::make_unique<TOrmaProjectLCA>(*FOrmaProject);
    FProject = FOrmaProjectLCA.get();
    ConnectLCALibrary();
    // An import brings no transports or pre-dimensioning of its own, so the module starts as for a
    // new project.
    if (TdmLCA* lca = dmLCA()) startProjectDataAfresh(*lca);
    AfterProjectCreated();
  } catch (...) {
    CloseProject(false);
    throw;
  }
  return true;
}

// Loads the library only to learn whether that works and releases it again. An empty text means
// that it can be used.
QString TdmTharmel::QumoUnavailableReason() {
  QLibrary lib(udmTharmel::ProgramFolder() + QLatin1String(QumoLibraryName));
  if (lib.load()) {
    lib.unload();
    return QString();
  }
  return Translate(QStringLiteral("QumoNotAvailable"),
                   QStringLiteral("L'outil d'isolation optimale n'est pas installé dans le dossier du "
                                  "programme :")) +
         u' ' + lib.errorString();
}

bool TdmTharmel::ShowQUMO(const QString& str) {
  const QString folder = udmTharmel::ProgramFolder();
  QLibrary lib(folder + QLatin1String(QumoLibraryName));
  if (!lib.load()) return false;
  // The entry points in this order; a missing one is named and the library unloaded.
  const auto entry = [&](const char* name) -> QFunctionPointer {
    QFunctionPointer p = lib.resolve(name);
    if (!p)
      ShowMessage(QString(), QStringLiteral("Error while loading function \"%1\": %2")
                                 .arg(QLatin1String(name), lib.errorString()));
    return p;
  };
  const auto init = reinterpret_cast<TQUMOInitProc>(entry("Init"));
  // Looked up only when the first entry point was found, so the user sees one message and not two.
  const auto show = init ? reinterpret_cast<TQUMOShowProc>(entry("ShowQUMO")) : nullptr;
  if (!init || !show) {
    lib.unload();
    return false;
  }
  init(reinterpret_cast<const char16_t*>(folder.utf16()), FDico ? FDico->ActiveLang() : FdefaultLangId);
  TLCACalcOptions lcaOpts;
  LCAGetCalcOptions(lcaOpts);
  // Held in local variables until show has returned, since the options are built from them.
  const TQumoText meteoId{QString::fromLatin1(QumoDefaultMeteoId)},
      canton{QString::fromLatin1(QumoDefaultCanton)}, indStr{lcaOpts.indStr};
  TQUMOoptions options{};
  SetDefaultQUMOOptions(options, meteoId, canton);
  show(reinterpret_cast<const char16_t*>(str.utf16()), options, std::int32_t(LCAGetCalcNorm()),
       QumoCalcOptions(lcaOpts, indStr));
  // Comes after show has returned: the library's code must stay loaded as long as it runs.
  lib.unload();
  return true;
}

// False means that no project is open or that the user declined to replace the file; a failed
// write raises EFileError with the cause. The two questions concern only the project's own file,
// so saving under another name skips them.
bool TdmTharmel::SaveProject(const QString& aFilename, TProjectSaveOptions opts) {
  if (!FOrmaProject) return false;
  TOrmaProject& p = *FOrmaProject;
  // Another user or program wrote the file since this project read or wrote it. Only the project's own
  // file is compared: a date of another file says nothing about this project.
  const QFileInfo onDisk(aFilename);
  // A file that was read cut off is replaced only when the user agrees: it holds more than the project.
  if (p.LoadIncomplete() && onDisk.exists() && QFileInfo(p.Filename()) == onDisk) {
    const int answer = MessageDlgEx(
        QString(),
        Translate(
            QStringLiteral("SaveOverIncompleteFile"),
            QStringLiteral("Le fichier \"%1\" était incomplet à son ouverture : le projet n'en contient que "
                           "ce qui a pu être lu.\r\nVoulez-vous vraiment remplacer ce fichier par le projet "
                           "?\r\n(Non : « Enregistrer sous » garde le fichier endommagé tel qu'il est.)"))
            .replace(QLatin1String("%1"), QDir::toNativeSeparators(aFilename)),
        TMsgDlgType::mtWarning, mbYes | mbNo, 0);
    // Everything but a clear yes keeps the file, including 0 when no dialog could be shown.
    if (answer != mbYes) return false;
  }
  if (opts.contains(psa_checklastwrite) && p.LastWriteDate().isValid() && onDisk.exists() &&
      QFileInfo(p.Filename()) == onDisk && onDisk.lastModified().isValid() &&
      onDisk.lastModified() != p.LastWriteDate()) {
    const int answer = MessageDlgEx(QStringLiteral("SaveAndFileWasOverwritten"),
                                    QStringLiteral("Le fichier a probablement été modifié par quelqu'un "
                                                   "d'autre.\r\nVoulez-vous ecraser ce fichier avec votre "
                                                   "version ?"),
                                    TMsgDlgType::mtWarning, mbYes | mbNo, 0);
    if (answer != mbYes) return false;
  }
  // After the questions and before the writing, so the file gets the transports and
  // pre-dimensioning the module holds now.
  takeProjectDataOfLCA();
  try {
    p.SaveProject(aFilename);
  } catch (const std::exception& e) {
    throw EFileError(Translate(QStringLiteral("ExceptionWhileSaving"),
                               QStringLiteral("Votre fichier n'a pas été enregistré car une erreur est "
                                              "survenue lors de sa sauvegarde:")) +
                     QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
  }
  return true;
}

// Reads a project only for its materials: it is loaded into a project of its own that vanishes at
// the end, and the open one stays current. The counts come from that reading. Errors are shown
// here and not passed on.
bool TdmTharmel::ImportOrmaproject(const QString& aFileName) {
  try {
    TOrmaProject other;
    // Must be set before the loading, because the records are merged while the file is read.
    other.ForceReplaceExistingMatDBinProjectsDB = true;
    const QByteArray bytes = TOrmaProject::ReadProjectFileBytes(aFileName);
    TOrmaProject::CheckProjectFile(bytes, aFileName);
    other.LoadCheckedProject(bytes, aFileName);
    QString summary = Translate(QStringLiteral("readORMAProjSumary"),
                                QStringLiteral("Trouvé %n1% constructions/materiel nouveau ou mis-à-jour sur "
                                               "%n2% lus."));
    // The counts are put in by their marks "%n1%" and "%n2%", so a translation may name them in
    // either order.
    summary.replace(QLatin1String("%n1%"), QString::number(other.AddedMatCount()), Qt::CaseInsensitive);
    summary.replace(QLatin1String("%n2%"), QString::number(other.RedMatCount()), Qt::CaseInsensitive);
    MessageDlgEx(QString(), summary, TMsgDlgType::mtInformation, mbOK, 0);
    return true;
  } catch (const std::exception& e) {
    MessageDlgEx(QString(),
                 Translate(QStringLiteral("ErrorOpeningORMAProj"),
                           QStringLiteral("Erreur lors de l'ouverture de votre projet")) +
                     QStringLiteral(":\r\n") + QString::fromUtf8(e.what()),
                 TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Printing

QString TdmTharmel::printNotAvailableText() {
  return Translate(QStringLiteral("PrintNotAvailable"),
                   QString::fromUtf8("L'impression n'est pas disponible: aucun rapport n'est imprimé."));
}

QString TdmTharmel::printNoProjectText() {
  return Translate(QStringLiteral("PrintNoProject"),
                   QString::fromUtf8("Aucun projet n'est ouvert: aucun rapport n'est imprimé."));
}

QString TdmTharmel::printFailedText(const QString& cause) {
  return Translate(QStringLiteral("PrintFailed"), QString::fromUtf8("Le rapport n'a pas pu être imprimé: %s"))
      .replace(QStringLiteral("%s"), cause);
}

// False with an empty error means that the user left the options dialog; false with a text is a
// failure to show. Exceptions do not leave this method, they become that text.
bool TdmTharmel::ShowOrmaReport(QWidget* parent, QString& error) {
  error.clear();
  if (!FReportLauncher) {
    error = printNotAvailableText();
    return false;
  }
  try {
    if (!FReportLauncher->SelectReportOptions(parent)) return false;
    // Read after the dialog, which is where the user makes the choice.
    const TReportChecks checks = udmTharmel::GetReportChecks();
    if (checks.contains(RepLCALenoz)) {
      error = Translate(
          QStringLiteral("PrintLCALenozNotAvailable"),
          QString::fromUtf8(
              "Le rapport d'écobilan luxembourgeois n'est pas disponible: aucun rapport n'est imprimé."));
      return false;
    }
    TOrmaProject* current = project();
    if (!current) {
      error = printNoProjectText();
      return false;
    }
    // The LCA report excludes the others: when it is chosen, the remaining checks are not looked
    // at.
    if (checks.contains(RepLCAReport)) return FReportLauncher->ShowBuildingLCAReport(*current, parent, error);
    return FReportLauncher->ShowBuildingPhysicsReport(*current, checks, parent, error);
  } catch (const std::exception& e) {
    error = printFailedText(QString::fromUtf8(e.what()));
  } catch (...) {
    error = printFailedText(QStringLiteral("?"));
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------------
// Picture reports, customer logo, help and blinking

namespace udmTharmel {

// The program's name and its version text (ApplicationVersion, the one version text of captions, about box
// and reports): what IFC and report headers name the program by.
QString ApplicationFullName() {
  // trimmed() removes the blank left at the end when there is no version text.
  return (kApplicationName + u' ' + ApplicationVersion()).trimmed();
}

QImage LoadCustomerBMP() {
  QImage logo(GetCustomerBmpPath());
  // The program's own picture stands in when the customer has none or it cannot be read. If that
  // is missing too, the image returned is null.
  if (logo.isNull()) logo = QImage(ProgramFolder() + kFallbackCustomerLogo);
  return logo;
}

}  // namespace udmTharmel

bool TdmTharmel::ShowBitmapReport(const QImage& bitmap, const QString& title, const QString& subtitle,
                                  QWidget* parent, QString& error) {
  error.clear();
  if (!FReportLauncher) {
    error = printNotAvailableText();
    return false;
  }
  TOrmaProject* current = project();
  if (!current) {
    error = printNoProjectText();
    return false;
  }
  try {
    return FReportLauncher->ShowBitmapReport(*current, bitmap, title, subtitle, parent, error);
  } catch (const std::exception& e) {
    error = printFailedText(QString::fromUtf8(e.what()));
  } catch (...) {
    error = printFailedText(QStringLiteral("?"));
  }
  return false;
}

// Prints a picture of a control with up to three others hidden while it is taken. The report
// itself goes through ShowBitmapReport, and so do its reasons for failing.
bool TdmTharmel::PrintBmpCtrl(QWidget* ctrl, const QString& title, const QString& subtitle, QWidget* invCtrl1,
                              QWidget* invCtrl2, QWidget* invCtrl3, QString& error) {
  error.clear();
  if (!ctrl) return false;
  // Remembers only what was hidden here. A control that was hidden before stays hidden afterwards,
  // and one passed twice is handled once.
  QList<QWidget*> hidden;
  for (QWidget* w : {invCtrl1, invCtrl2, invCtrl3})
    if (w && !w->isHidden() && !hidden.contains(w)) {
      w->hide();
      hidden << w;
    }
  QImage bitmap;
  CaptureControlBitmap(ctrl, bitmap);
  for (QWidget* w : hidden) w->show();
  // The standard button face, and the window background the style paints in its place, print white.
  const QColor window = ctrl->palette().color(QPalette::Window);
  ReplaceBitmapColor(bitmap, kButtonFaceColour, 0xFF);
  // The colour is packed with red in the lowest byte: red 240, green 240, blue 239 give 0xEFF0F0.
  ReplaceBitmapColor(bitmap, window.red() | (window.green() << 8) | (window.blue() << 16), 0xFF);
  return ShowBitmapReport(bitmap, title, subtitle, ctrl->window() ? ctrl->window() : ctrl, error);
}

// Tests from cheap to costly: existence, size in bytes, format, side lengths, and only then the
// decoding. The stored logo is replaced only when all of it succeeded; otherwise error holds the
// reason with the file's name.
bool TdmTharmel::ImportCustBMP(const QString& aFilename, QString& error) {
  error.clear();
  const auto fail = [&](const QString& text, const QString& file) {
    error = QString(text).replace(QStringLiteral("%s"), QDir::toNativeSeparators(file));
    return false;
  };
  const auto tooLarge = [&] {
    return fail(
        Translate(QStringLiteral("CustLogoTooLarge"),
                  QString::fromUtf8("Le logo est trop grand (au plus 2000 × 2000 pixels et 10 Mo): %s")),
        aFilename);
  };
  const QFileInfo info(aFilename);
  if (!info.isFile())
    return fail(Translate(QStringLiteral("CustLogoNotFound"),
                          QString::fromUtf8("Le fichier du logo n'existe pas: %s")),
                aFilename);
  // Tested before the file is opened, so an oversized one is not read.
  if (info.size() > udmTharmel::kMaxCustomerLogoBytes) return tooLarge();
  // The content decides the format, whatever the name says.
  QImageReader reader(aFilename);
  reader.setDecideFormatFromContent(true);
  const QByteArray format = reader.format().toLower();
  if (format != "bmp" && format != "png" && format != "jpeg")
    return fail(Translate(QStringLiteral("CustLogoFormat"),
                          QString::fromUtf8("Le logo doit être une image BMP, PNG ou JPEG: %s")),
                aFilename);
  const QSize size = reader.size();
  const auto withinLimits = [](const QSize& s) {
    return s.width() <= udmTharmel::kMaxCustomerLogoSide && s.height() <= udmTharmel::kMaxCustomerLogoSide;
  };
  // Refuses by the size stated in the header, before memory is taken for the pixels. Some files do
  // not state one; these are judged after the reading.
  if (size.isValid() && !withinLimits(size)) return tooLarge();
  QImage image;
  if (!reader.read(&image) || image.isNull())
    return fail(
        Translate(QStringLiteral("CustLogoNotRead"), QString::fromUtf8("Le logo n'a pas pu être lu: %s")),
        aFilename);
  // The decoded picture has the last word, for files whose header gave no size.
  if (!withinLimits(image.size())) return tooLarge();
  // Brings every accepted format to 24 bits without transparency before it is written as BMP.
  image.convertTo(QImage::Format_RGB888);

  const QString target = udmTharmel::GetCustomerBmpPath();
  const QString notSaved = Translate(QStringLiteral("CustLogoNotSaved"),
                                     QString::fromUtf8("Le logo n'a pas pu être enregistré: %s"));
  if (target.isEmpty()) return fail(notSaved, aFilename);
  QDir().mkpath(QFileInfo(target).absolutePath());
  // QSaveFile writes beside the target and replaces it only at commit(), so a failed write leaves
  // the former logo in place.
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "BMP") || !out.commit())
    return fail(notSaved, target);
  // Set only after the file was saved, so memory and disk hold the same logo.
  FLogoCust = image;
  return true;
}

QString TdmTharmel::HelpFileName() {
  return ProgramFolder() + IntroDocument(FDico ? FDico->ActiveLang() : FdefaultLangId);
}

bool TdmTharmel::doOpenHelpCHM() {
  const QString file = HelpFileName();
  if (udmTharmel::OpenHelpTarget(file)) return true;
  ShowHelpNotOpened(file);
  return false;
}

void TdmTharmel::ShowHelpNotOpened(const QString& file) {
  ShowMessage(
      udmTharmel::kApplicationName,
      Translate(QStringLiteral("HelpNotOpened"), QString::fromUtf8("L'aide n'a pas pu être ouverte: %s"))
          .replace(QStringLiteral("%s"), QDir::toNativeSeparators(file)));
}

// Language 2 gives "help/en/index.html"; a number outside the table gives the French page.
QString TdmTharmel::IntroDocument(int langId) {
  static const char* const folders[] = {"fr", "de", "en", "it"};
  const char* folder = langId >= 0 && langId < int(std::size(folders)) ? folders[langId] : folders[0];
  return QStringLiteral("help/") + QString::fromLatin1(folder) + QStringLiteral("/index.html");
}

bool TdmTharmel::OpenIntroOrma() {
  const QString document = IntroDocument(FDico ? FDico->ActiveLang() : FdefaultLangId);
  bool opened = false;
  try {
    opened = udmTharmel::OpenHelpTarget(document);
  } catch (...) {
    opened = false;
  }
  // The message names the full path, so the user can see where the document was expected.
  if (!opened) ShowHelpNotOpened(ProgramFolder() + document);
  return opened;
}

// Colours a control for a moment and gives it back its own palette. One control blinks at a time:
// a new one ends the blinking of the former.
void TdmTharmel::BlinkControl(QWidget* control, int BlinkCount) {
  if (!control) return;
  if (FBlinkControl && FBlinkControl != control) FBlinkControl->setPalette(FBlinkPalette);
  // The palette is kept only for a control that is not blinking already; otherwise the blink
  // colour could be saved as its own and stay.
  if (FBlinkControl != control) FBlinkPalette = control->palette();
  FBlinkControl = control;
  // Each timer tick takes one off, and odd numbers show the colour. For 3 blinks it starts at 7:
  // the ticks give 6, 5, 4, 3, 2, 1, 0, coloured at 5, 3 and 1.
  FBlinkCount = 2 * BlinkCount + 1;
  if (!tmBlinkControl) {
    tmBlinkControl = new QTimer(this);
    tmBlinkControl->setObjectName(QStringLiteral("tmBlinkControl"));
    tmBlinkControl->setInterval(kBlinkIntervalMs);
    connect(tmBlinkControl, &QTimer::timeout, this, &TdmTharmel::tmBlinkControlTimer);
  }
  tmBlinkControl->start();
}

void TdmTharmel::tmBlinkControlTimer() {
  // Nothing is left to colour, so the timer stops itself.
  if (!FBlinkControl) {
    if (tmBlinkControl) tmBlinkControl->stop();
    return;
  }
  --FBlinkCount;
  // The method goes on after stopping the timer: at 0 the number is even, so the lines below put
  // the control's own palette back.
  if (FBlinkCount <= 0) {
    if (tmBlinkControl) tmBlinkControl->stop();
  }
  QPalette palette = FBlinkPalette;
  if (FBlinkCount % 2 != 0) {
    // Both roles are set because input fields paint their background with Base and most other
    // controls with Window.
    palette.setColor(QPalette::Base, kBlinkColour);
    palette.setColor(QPalette::Window, kBlinkColour);
  }
  FBlinkControl->setPalette(palette);
  // Released after the palette was put back; the next BlinkControl then saves the palette anew.
  if (FBlinkCount <= 0) FBlinkControl = nullptr;
}
