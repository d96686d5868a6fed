#include "uHelpersFiles.h"

#include "uDicoText.h"
#include "uHelpers.h"
#include "uWriteFailure.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The longest byte-order mark (UTF-8) and the most bytes one character takes in the encodings read.
constexpr int kMaxBomBytes = 3;
constexpr int kMaxBytesPerChar = 4;

TFileOpHook& fileOpHook() {
  static TFileOpHook hook;
  return hook;
}

bool hookAllows(const char* op, const QString& path) {
  const TFileOpHook& hook = fileOpHook();
  return !hook || hook(QString::fromLatin1(op), path);
}

// lstat: a dangling symbolic link still counts as an entry that is in the way.
bool entryExists(const QString& path) {
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString sysError(int err) {
  return QString::fromLocal8Bit(std::strerror(err));
}

QString noFileNameText() {
  return translated("NoFileName", "Aucun nom de fichier n'est donné.");
}

// The reason given when the test hook refuses an operation.
QString operationRefused() {
  return translated("FileOperationRefused", "l'opération est refusée.");
}

QString notMovedText(const QString& from, const QString& to, const QString& reason) {
  return translated("FileNotMoved", "\"%1\" n'a pas pu être déplacé vers \"%2\" : %3").arg(from, to, reason);
}

QString notKeptAsText(const QString& from, const QString& to, const QString& reason) {
  return translated("FileNotKeptAs", "\"%1\" n'a pas pu être gardé sous \"%2\" : %3").arg(from, to, reason);
}

// rename(2): replaces a file at `to` in one step. Consults the test hook unless `raw`.
bool renameEntry(const QString& from, const QString& to, QString& error, bool raw = false) {
  if (!raw && !hookAllows("rename", from)) {
    error = notMovedText(from, to, operationRefused());
    return false;
  }
  if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
    error = notMovedText(from, to, sysError(errno));
    return false;
  }
  return true;
}

// A second name for a file that stays where it is: a hard link, or a copy where the file system has none.
// Consults the test hook ("link").
bool linkEntry(const QString& from, const QString& to, QString& error) {
  if (!hookAllows("link", from)) {
    error = notKeptAsText(from, to, operationRefused());
    return false;
  }
  if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
  const int linkError = errno;
  if (QFile::copy(from, to)) return true;
  error = notKeptAsText(from, to, sysError(linkError));
  return false;
}

// Changes the extension of the last path part (the text from its last "."), or appends one.
QString changeFileExt(const QString& file, const QString& ext) {
  const qsizetype slash = file.lastIndexOf(u'/');
  const qsizetype dot = file.lastIndexOf(u'.');
  return (dot > slash ? file.left(dot) : file) + ext;
}

// The backup name and its older copies, newest first: backup, base.2.e, …, base.count.e.
QStringList backupChain(const QString& backupName, int count) {
  QStringList chain{backupName};
  if (count > 1) {
    const qsizetype slash = backupName.lastIndexOf(u'/');
    const qsizetype dot = backupName.lastIndexOf(u'.');
    const QString base = dot > slash ? backupName.left(dot) : backupName;
    const QString e = dot > slash ? backupName.mid(dot) : QString();
    for (int n = 2; n <= count; ++n) chain << base + u'.' + QString::number(n) + e;
  }
  return chain;
}

bool failWith(const QString& message, int flags) {
  if (flags & bfNoRaise) return false;
  throw EFileError(message);
}

// The mark of the names a save gives the files it makes beside the file it writes, and only it: the
// leftovers of a save that did not end are told by it from the user's files ("house.orma.backup.tmp",
// "house.bak.12345678.drop" are the user's own).
const QString kSaveMark = QStringLiteral("vitrel-save-");
const QString kSaveTempSuffix = QStringLiteral(".tmp");
const QString kSaveAsideSuffix = QStringLiteral(".drop");

// The temporary file of the new text of file: "<file>.vitrel-save-XXXXXX.tmp", made unique by
// QTemporaryFile.
QString saveTempTemplate(const QString& file) {
  return file + u'.' + kSaveMark + QStringLiteral("XXXXXX") + kSaveTempSuffix;
}

// The name a copy is set aside under until the save ends: "<copy>.vitrel-save-XXXXXXXX.drop", a free one.
QString asideName(const QString& path) {
  for (;;) {
    const QString candidate =
        path + u'.' + kSaveMark +
        QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')) +
        kSaveAsideSuffix;
    if (!entryExists(candidate)) return candidate;
  }
}

// A rotation in progress: the moves done so far and the copy that drops out, set aside until the rotation
// is committed.
class Rotation {
 public:
  ~Rotation() { commit(); }
  void moved(const QString& from, const QString& to) { done_.emplace_back(from, to); }
  void linked(const QString& to) { linked_ = to; }
  void setAside(const QString& dropped, const QString& aside) {
    dropped_ = dropped;
    aside_ = aside;
  }
  // Puts everything back where it was (best effort, without the test hook).
  void undo() {
    if (!linked_.isEmpty()) QFile::remove(linked_);
    linked_.clear();
    QString ignored;
    for (auto it = done_.rbegin(); it != done_.rend(); ++it)
      renameEntry(it->second, it->first, ignored, true);
    done_.clear();
    if (!aside_.isEmpty()) renameEntry(aside_, dropped_, ignored, true);
    aside_.clear();
  }
  // Drops the oldest copy for good.
  void commit() {
    if (!aside_.isEmpty() && hookAllows("delete", aside_)) QFile::remove(aside_);
    aside_.clear();
    done_.clear();
    linked_.clear();
  }

 private:
  std::vector<std::pair<QString, QString>> done_;
  QString dropped_, aside_, linked_;
};

// The names of what saves of file left when they did not end (the program killed on the way), each with the
// save's mark: the temporary file of the new text ("<file>.vitrel-save-XXXXXX.tmp", saveTempTemplate) and a
// backup set aside to be dropped ("<backup>.vitrel-save-XXXXXXXX.drop", or an older copy's:
// "<base>.<n><ext>.vitrel-save-XXXXXXXX.drop", asideName). Names without the mark (as earlier versions left
// them) are not among them: a user's own file may bear such a name.
QRegularExpression saveLeftoverNames(const QString& file, const QString& backupName) {
  const QString mark = QStringLiteral("\\.") + QRegularExpression::escape(kSaveMark);
  QStringList names{QRegularExpression::escape(QFileInfo(file).fileName()) + mark +
                    QStringLiteral("[A-Za-z0-9]{6}") + QRegularExpression::escape(kSaveTempSuffix)};
  if (!backupName.isEmpty()) {
    const QString backup = QFileInfo(backupName).fileName();
    const qsizetype dot = backup.lastIndexOf(u'.');
    const QString base = dot > 0 ? backup.left(dot) : backup;
    const QString ext = dot > 0 ? backup.mid(dot) : QString();
    names << QRegularExpression::escape(base) + QStringLiteral("(?:\\.[0-9]+)?") +
                 QRegularExpression::escape(ext) + mark + QStringLiteral("[0-9a-f]{8}") +
                 QRegularExpression::escape(kSaveAsideSuffix);
  }
  return QRegularExpression(QStringLiteral("^(?:%1)$").arg(names.join(u'|')));
}

// Removes the leftovers of earlier saves of file that did not end, beside it; no other file.
void removeSaveLeftovers(const QString& file, const QString& backupName) {
  const QRegularExpression leftover = saveLeftoverNames(file, backupName);
  const QDir folder = QFileInfo(file).absoluteDir();
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
    if (leftover.match(name).hasMatch()) QFile::remove(folder.filePath(name));
}

// Rotation without raising: "" on success, otherwise the message, with the disk as it was before. With
// keepFile the file stays in place and the backup is a second name for it (a hard link or a copy), so
// that the file is never missing: its replacement is then one rename.
QString rotate(const QString& file, const QString& backupName, int count, Rotation& rotation,
               bool keepFile = false) {
  if (backupName == file)
    return translated("BackupWouldReplaceFile",
                      "La copie de sauvegarde de \"%1\" remplacerait le fichier lui-même.")
        .arg(file);
  if (!entryExists(file)) return QString();

  const QStringList chain = backupChain(backupName, count);
  QString error;
  // The copy that drops out is kept aside until everything else has moved.
  const QString& dropped = chain.last();
  if (entryExists(dropped)) {
    ClearReadOnly(dropped);
    const QString aside = asideName(dropped);
    if (!renameEntry(dropped, aside, error)) return error;
    rotation.setAside(dropped, aside);
  }
  for (qsizetype i = chain.size() - 1; i >= 1; --i) {
    const QString& from = chain.at(i - 1);
    if (!entryExists(from)) continue;
    ClearReadOnly(from);
    if (!renameEntry(from, chain.at(i), error)) {
      rotation.undo();
      return error;
    }
    rotation.moved(from, chain.at(i));
  }
  if (keepFile) {
    if (!linkEntry(file, backupName, error)) {
      rotation.undo();
      return error;
    }
    rotation.linked(backupName);
    return QString();
  }
  ClearReadOnly(file);
  if (!renameEntry(file, backupName, error)) {
    rotation.undo();
    return error;
  }
  rotation.moved(file, backupName);
  return QString();
}

QString rotate(const QString& file, const QString& backupName, int count) {
  Rotation rotation;
  return rotate(file, backupName, count, rotation);
}

QString restore(const QString& file, const QString& backupName) {
  if (!entryExists(backupName)) return QString();
  if (QFileInfo(file).isDir())
    return translated("FileNotRestored",
                      "Le fichier \"%1\" n'a pas pu être rétabli : un dossier du même nom occupe sa place.")
        .arg(file);
  ClearReadOnly(backupName);
  if (entryExists(file)) ClearReadOnly(file);
  QString error;
  renameEntry(backupName, file, error);
  return error;
}

bool ensureFolderOf(const QString& file, QString& error) {
  const QString folder = QFileInfo(file).absolutePath();
  if (QFileInfo(folder).isDir() || QDir().mkpath(folder)) return true;
  error = FileNotWrittenText(file, FolderCannotBeMadeText(folder));
  return false;
}

}  // namespace

void SetFileOpHook(TFileOpHook hook) {
  fileOpHook() = std::move(hook);
}

// ---------------------------------------------------------------------------------------------------------
// Backups

QString WithTrailingSeparator(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder;
  return folder + u'/';
}

QString BackupFileName(const QString& file, const QString& ext, int flags) {
  const QString f = TrimBlanks(file);
  if (f.isEmpty()) return QString();
  return (flags & bfReplaceExtension) ? changeFileExt(f, ext) : f + ext;
}

bool RotateBackupFiles(const QString& file, const QString& ext, int flags, QString& backupName, int count) {
  const QString f = TrimBlanks(file);
  backupName = BackupFileName(f, ext, flags);
  if (f.isEmpty()) return true;
  const QString error = rotate(f, backupName, count);
  return error.isEmpty() || failWith(error, flags);
}

bool RestoreBackupFile(const QString& file, const QString& ext, int flags, QString& backupName) {
  const QString f = TrimBlanks(file);
  backupName = BackupFileName(f, ext, flags);
  if (f.isEmpty()) return true;
  const QString error = restore(f, backupName);
  return error.isEmpty() || failWith(error, flags);
}

TWriteFailure WriteFailureOf(bool folderWritable, bool volumeReadOnly, qint64 bytesAvailable,
                             qint64 bytesNeeded) {
  if (!folderWritable || volumeReadOnly) return TWriteFailure::readOnly;
  // The temporary file and the backup of the previous one need room beside the text itself.
  constexpr qint64 kSlack = 64 * 1024;
  if (bytesAvailable >= 0 && bytesAvailable < bytesNeeded + kSlack) return TWriteFailure::diskFull;
  return TWriteFailure::other;
}

TWriteFailure WriteFailureOfFolder(const QString& folder, qint64 bytesNeeded) {
  const QStorageInfo volume(folder);
  const bool writable = ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
  return WriteFailureOf(writable, volume.isValid() && volume.isReadOnly(),
                        volume.isValid() ? volume.bytesAvailable() : -1, bytesNeeded);
}

QString WriteFailureText(const QString& file, qint64 bytesNeeded, const QString& systemError) {
  const QString folder = QFileInfo(file).absolutePath();
  if (!QFileInfo(folder).isDir()) {
    // The folder is missing: the nearest folder that exists tells whether it could be made there.
    QString existing = folder;
    while (!QFileInfo::exists(existing)) {
      const QString parent = QFileInfo(existing).absolutePath();
      if (parent == existing) break;
      existing = parent;
    }
    if (!QFileInfo(existing).isDir() || WriteFailureOfFolder(existing, 0) != TWriteFailure::readOnly)
      return FolderCannotBeMadeText(folder);
  }
  switch (QFileInfo(folder).isDir() ? WriteFailureOfFolder(folder, bytesNeeded) : TWriteFailure::readOnly) {
    case TWriteFailure::readOnly:
      return translatedNM("ProjectSaveFolderReadOnly", "le dossier est en lecture seule.");
    case TWriteFailure::diskFull:
      return translatedNM("ProjectSaveDiskFull", "le disque est plein.");
    case TWriteFailure::other:
      break;
  }
  return systemError;
}

QString FileNotWrittenText(const QString& file, const QString& reason) {
  return translated("FileNotWritten", "Le fichier \"%1\" n'a pas pu être écrit : %2").arg(file, reason);
}

QString FolderCannotBeMadeText(const QString& folder) {
  return translatedNM("FolderCannotBeMade", "le dossier \"%1\" ne peut pas être créé.")
      .arg(QDir::toNativeSeparators(folder));
}

QString SaveFileWithBackups(const QString& file, const QString& ext, int flags, int count,
                            const std::function<bool(QIODevice& out, QString& error)>& writer) {
  QString f = TrimBlanks(file);
  if (f.isEmpty()) return noFileNameText();
  // Through a symbolic link the file it leads to is replaced, not the link.
  if (QFileInfo(f).isSymLink()) {
    const QString target = QFileInfo(f).symLinkTarget();
    if (!target.isEmpty()) f = target;
  }
  QString error;
  if (entryExists(f) && !QFileInfo(f).isFile())
    return FileNotWrittenText(f, translated("FileNotRegular", "ce n'est pas un fichier ordinaire."));
  if (!ensureFolderOf(f, error)) return error;
  removeSaveLeftovers(f, BackupFileName(f, ext, flags));

  QTemporaryFile tmp(saveTempTemplate(f));
  if (!tmp.open()) return FileNotWrittenText(f, tmp.errorString());
  if (!writer(tmp, error)) return error.isEmpty() ? FileNotWrittenText(f, tmp.errorString()) : error;
  if (!tmp.flush() || ::fsync(tmp.handle()) != 0 || tmp.error() != QFileDevice::NoError)
    return FileNotWrittenText(f, tmp.errorString());
  const QFileDevice::Permissions perms =
      QFileInfo::exists(f) ? QFile::permissions(f)
                           : QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
  tmp.setPermissions(perms | QFileDevice::WriteOwner | QFileDevice::WriteUser);
  tmp.close();

  if (count <= 0) {  // no backup: the new file replaces the old one in one rename
    renameEntry(tmp.fileName(), f, error);
    return error;
  }
  // The previous file keeps its place until the new one replaces it in one rename; its backup is made
  // first as a second name for it.
  Rotation rotation;
  error = rotate(f, BackupFileName(f, ext, flags), count, rotation, true);
  if (!error.isEmpty()) return error;
  if (!renameEntry(tmp.fileName(), f, error)) {
    rotation.undo();  // the previous file and its copies come back
    return error;
  }
  rotation.commit();
  return QString();
}

// ---------------------------------------------------------------------------------------------------------
// Text files

QString CSVFormulaSafe(const QString& cell) {
  static const QString formulaStarts = QStringLiteral("=+-@\t\r");
  if (cell.isEmpty() || !formulaStarts.contains(cell.front())) return cell;
  // A sign, digits with the decimal and group separators of the number formats, an exponent, a per cent.
  static const QRegularExpression number(
      QStringLiteral("^[+-]?[0-9][0-9.,'\u2019 \u00A0\u202F]*(?:[eE][+-]?[0-9]+)?(?: ?%)?$"));
  if (number.match(cell).hasMatch()) return cell;
  return u'\'' + cell;
}

QString DecodeTextBytes(const QByteArray& bytes, TTextEncoding* detected) {
  auto with = [&](TTextEncoding e, QStringConverter::Encoding enc, qsizetype bom) {
    if (detected) *detected = e;
    QStringDecoder d(enc, QStringConverter::Flag::Stateless);
    return QString(d(QByteArrayView(bytes).sliced(bom)));
  };
  if (bytes.startsWith("\xEF\xBB\xBF")) return with(TTextEncoding::UTF8, QStringConverter::Utf8, 3);
  if (bytes.startsWith("\xFF\xFE")) return with(TTextEncoding::UTF16LE, QStringConverter::Utf16LE, 2);
  if (bytes.startsWith("\xFE\xFF")) return with(TTextEncoding::UTF16BE, QStringConverter::Utf16BE, 2);
  if (detected) *detected = TTextEncoding::ANSI;
  QStringDecoder d("windows-1252", QStringConverter::Flag::Stateless);
  return d(bytes);
}

bool FitsAnsi(const QString& text) {
  QStringEncoder e("windows-1252", QStringConverter::Flag::Stateless);
  const QByteArray bytes = e(text);
  if (e.hasError()) return false;
  QStringDecoder d("windows-1252", QStringConverter::Flag::Stateless);
  return QString(d(bytes)) == text;
}

QByteArray EncodeTextBytes(const QString& text, TTextEncoding encoding, bool withBOM, TTextEncoding* used) {
  if (encoding == TTextEncoding::ANSI && !FitsAnsi(text)) {
    encoding = TTextEncoding::UTF8;
    withBOM = true;
  }
  if (used) *used = encoding;
  switch (encoding) {
    case TTextEncoding::ANSI: {
      QStringEncoder e("windows-1252", QStringConverter::Flag::Stateless);
      return e(text);
    }
    case TTextEncoding::UTF8:
      return (withBOM ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
    case TTextEncoding::UTF16LE: {
      QStringEncoder e(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
      return e(text);
    }
    case TTextEncoding::UTF16BE: {
      QStringEncoder e(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
      return e(text);
    }
  }
  return QByteArray();
}

QString ReadTextFileLimited(const QString& file, int maxChars) {
  QFile f(file);
  if (QFileInfo(file).isDir() || !f.open(QIODevice::ReadOnly))
    throw EFileError(translated("FileNotOpened", "Le fichier \"%1\" n'a pas pu être ouvert : %2")
                         .arg(file, QFileInfo(file).isDir() ? translated("FileIsFolder", "c'est un dossier.")
                                                            : f.errorString()));
  // A cut text needs only its first bytes: a byte-order mark and at most four bytes per character (one
  // character more, so that a sequence cut at the end of the bytes read lies beyond the cut).
  const QByteArray bytes =
      maxChars > 0 ? f.read(qint64(kMaxBomBytes) + kMaxBytesPerChar * (qint64(maxChars) + 1)) : f.readAll();
  if (f.error() != QFileDevice::NoError)
    throw EFileError(
        translated("FileNotRead", "Le fichier \"%1\" n'a pas pu être lu : %2").arg(file, f.errorString()));
  QString text = DecodeTextBytes(bytes);
  if (maxChars > 0 && text.size() > maxChars) text.truncate(maxChars);
  return text;
}

void SaveTextToFile(const QString& file, const QString& text, TTextEncoding encoding, bool withBOM) {
  if (file.isEmpty()) throw EFileError(noFileNameText());
  if (IsFileReadOnly(file))
    throw EFileError(
        FileNotWrittenText(file, translated("FileReadOnly", "le fichier est en lecture seule.")));
  const QByteArray bytes = EncodeTextBytes(text, encoding, withBOM);
  const QString error = SaveFileWithBackups(file, QString(), 0, 0, [&](QIODevice& out, QString& err) {
    if (out.write(bytes) == bytes.size()) return true;
    err = FileNotWrittenText(file, out.errorString());
    return false;
  });
  if (!error.isEmpty()) throw EFileError(error);
}

QString TrySaveTextToFile(const QString& file, const QString& text, TTextEncoding encoding) {
  try {
    SaveTextToFile(file, text, encoding, false);
  } catch (const EFileError& e) {
    return e.message();
  }
  return QString();
}

// ---------------------------------------------------------------------------------------------------------
// File tests

bool IsFileReadOnly(const QString& file) {
  return QFileInfo::exists(file) && !(QFile::permissions(file) & QFileDevice::WriteOwner);
}

bool ClearReadOnly(const QString& file) {
  const QFileDevice::Permissions p = QFile::permissions(file);
  if (p & QFileDevice::WriteOwner) return true;
  return QFile::setPermissions(file, p | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

bool IsFileWritable(const QString& file, bool clearReadOnly) {
  if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
  if (!IsFileReadOnly(file)) return true;
  return clearReadOnly && ClearReadOnly(file) && !IsFileReadOnly(file);
}

bool ForceDeleteFile(const QString& file) {
  if (file.isEmpty() || !entryExists(file)) return true;
  if (QFileInfo(file).isDir()) return false;
  if (!QFileInfo(file).isSymLink()) ClearReadOnly(file);
  QFile::remove(file);
  return !entryExists(file);
}

bool IsValidFileName(const QString& name, bool checkNamePart) {
  static const QString forbidden = QStringLiteral("<>\"[]|");
  static const QString forbiddenInName = QStringLiteral("\\:;");
  if (name.isEmpty()) return false;
  for (QChar c : name)
    if (forbidden.contains(c)) return false;
  if (checkNamePart) {
    const QString part = name.mid(name.lastIndexOf(u'/') + 1);
    for (QChar c : part)
      if (forbiddenInName.contains(c)) return false;
  }
  return true;
}

QString SafePathUnder(const QString& folder, const QString& name) {
  if (folder.isEmpty() || name.isEmpty() || name == u"." || name == u"..") return QString();
  for (QChar c : name)
    if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F) return QString();
  const QString root = QDir::cleanPath(QDir(folder).absolutePath());
  const QString path = QDir::cleanPath(root + u'/' + name);
  if (!path.startsWith(root + u'/') || path.size() <= root.size() + 1) return QString();
  // A symbolic link in the folder may still point elsewhere: compare where both really lead.
  const QFileInfo fi(path);
  if (fi.exists()) {
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    const QString real = fi.canonicalFilePath();
    if (realRoot.isEmpty() || !real.startsWith(realRoot + u'/')) return QString();
  }
  return path;
}

void ListFileNames(QStringList& list, const QString& mask, QDir::Filters filters) {
  const QFileInfo maskInfo(mask);
  QDir dir(maskInfo.path());
  const QStringList names =
      dir.entryList(QStringList{maskInfo.fileName()}, filters | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& n : names)
    if (!list.contains(n, Qt::CaseInsensitive)) list << n;
}
