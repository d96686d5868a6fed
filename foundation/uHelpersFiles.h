#pragma once

// File routines: backup rotation and restoration, text files with a chosen encoding, small file tests.
//
// Every write goes to a temporary file in the target's folder that replaces the target only once it is
// complete, so a failed write leaves the previous file in place.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class QIODevice;

// A file could not be read, written, moved or deleted. The message names the file and the reason.
class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  explicit EFileError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromStdString(what()); }
};

// ---------------------------------------------------------------------------------------------------------
// Backups

// Flags of the backup routines.
enum TBackupFlag : int {
  bfReplaceExtension = 1,  // the backup name replaces the file's extension instead of appending to it
  bfNoRaise = 2,           // failures give false instead of raising EFileError
};

// The folder with '/' at its end; an empty folder, or one that ends with '/' or '\\', as it stands.
QString WithTrailingSeparator(const QString& folder);

// The backup name of a file: file + ext, or with bfReplaceExtension the file with its extension replaced
// by ext ("x.cel", ".old" -> "x.old"). The file name is trimmed of blanks; empty for an empty name.
QString BackupFileName(const QString& file, const QString& ext, int flags);

// Moves the file to its backup name, keeping up to `count` copies: with count > 1 the older copies are
// shifted first, base + "." + n + e for n = 2..count, where base and e are the backup name without and
// with its last extension ("x.cel" and ".old" with count 10 -> "x.cel.old", "x.cel.2.old" …
// "x.cel.10.old"); the oldest one drops out. Read-only copies are made writable. Afterwards the file no
// longer exists; the caller writes a new one.
//
// The rotation is all or nothing: when a step fails, the steps done so far are undone, the dropped copy is
// put back, and the routine raises EFileError (with bfNoRaise: returns false). A missing file leaves every
// copy untouched and succeeds. An empty name does nothing and succeeds with an empty backup name.
bool RotateBackupFiles(const QString& file, const QString& ext, int flags, QString& backupName,
                       int count = 1);

// When the backup exists, it replaces the file (in one rename; the file stays as it was when that fails).
// A missing backup leaves the file untouched and succeeds. Failures raise EFileError unless bfNoRaise.
bool RestoreBackupFile(const QString& file, const QString& ext, int flags, QString& backupName);

// Writes a file after rotating its backups: the content is first written to a temporary file beside the
// target; only when that succeeded are the backups rotated, the newest backup made as a hard link to the
// previous file (a copy where links are not possible), and the new file moved into place in one rename, so
// the file exists at every moment. When the writer fails, nothing on disk changes; when the final move
// fails, the rotation is undone, so the previous file and its copies are back as they were. The writer
// returns false (with a message in error) to abort. Returns "" on success, otherwise the error message. A
// target that exists but is no regular file is refused; through a symbolic link the file it leads to is
// written. With count <= 0 no backup is kept: the new file replaces the old one in one rename. What earlier
// saves of the file left beside it when they did not end (a killed program: "<file>.vitrel-save-XXXXXX.tmp",
// "<backup>.vitrel-save-XXXXXXXX.drop", names only a save makes) is removed first; no other file is touched,
// and names without the mark "vitrel-save-" are a user's files.
QString SaveFileWithBackups(const QString& file, const QString& ext, int flags, int count,
                            const std::function<bool(QIODevice& out, QString& error)>& writer);

// ---------------------------------------------------------------------------------------------------------
// Text files

// The text of a cell written to a CSV export, safe to open in a spreadsheet: a text beginning with '=',
// '+', '-' or '@' (or a tab or carriage return) would be run as a formula there, so it gets a leading
// apostrophe, the usual mark of a text cell. A number keeps its form ("-12.5", "+3", "-1'234,5",
// "-1.5E-3", "-5 %"), so a negative value stays a number. Every CSV export passes its cells through here.
QString CSVFormulaSafe(const QString& cell);

enum class TTextEncoding {
  ANSI,     // Windows-1252
  UTF8,     // without byte-order mark unless asked for
  UTF16LE,  // always with its byte-order mark
  UTF16BE,  // always with its byte-order mark
};

// Decodes file bytes: a byte-order mark selects UTF-8 or UTF-16 (LE/BE), otherwise Windows-1252.
QString DecodeTextBytes(const QByteArray& bytes, TTextEncoding* detected = nullptr);
// True when every character of the text can be written in Windows-1252 and read back unchanged.
bool FitsAnsi(const QString& text);
// Encodes a text. ANSI text holding characters that Windows-1252 cannot hold is written as UTF-8 with a
// byte-order mark instead, so that nothing is lost (readers find the mark).
QByteArray EncodeTextBytes(const QString& text, TTextEncoding encoding, bool withBOM,
                           TTextEncoding* used = nullptr);

// The whole text file (encoding from its byte-order mark, else Windows-1252); with maxChars > 0 cut to that
// many characters. Raises EFileError when the file cannot be read.
QString ReadTextFileLimited(const QString& file, int maxChars = 0);
// Creates the file's folder when missing, then writes the text (temporary file, then replace). Raises
// EFileError on failure, for a read-only file and for a target that is no regular file (a folder, a
// device); the previous file then stays as it was.
void SaveTextToFile(const QString& file, const QString& text, TTextEncoding encoding = TTextEncoding::ANSI,
                    bool withBOM = false);
// The same without byte-order mark; returns the error message of a failure (empty on success).
QString TrySaveTextToFile(const QString& file, const QString& text,
                          TTextEncoding encoding = TTextEncoding::ANSI);

// ---------------------------------------------------------------------------------------------------------
// File tests

// A file is read-only when its owner may not write it.
bool IsFileReadOnly(const QString& file);
// Makes a file writable for its owner; true when it then is.
bool ClearReadOnly(const QString& file);
// False for an empty name or a missing file; true when not read-only; a read-only file gives false unless
// clearReadOnly is set, which clears the attribute and answers whether that succeeded.
bool IsFileWritable(const QString& file, bool clearReadOnly);
// True for an empty name or a missing file; otherwise clears the read-only attribute, deletes the file
// and answers whether it is gone. A folder is never deleted.
bool ForceDeleteFile(const QString& file);
// False for an empty name or one holding any of < > " [ ] |; with checkNamePart also false when the part
// after the last path delimiter holds \ : or ;. Paths are allowed: a name from outside the program must go
// through SafePathUnder before use.
bool IsValidFileName(const QString& name, bool checkNamePart);
// The path of a file name that came from outside (server index, library data) inside folder: the name
// must be a plain file name (no "/", "\", no "." or "..", no control character, not empty) and the result
// must lie inside folder. Empty when refused.
QString SafePathUnder(const QString& folder, const QString& name);
// Adds the name (without folder) of every entry matching mask (a path whose last part may hold * and ?)
// and filters that is not yet in the list (compared without regard to case).
void ListFileNames(QStringList& list, const QString& mask, QDir::Filters filters = QDir::Files);

// ---------------------------------------------------------------------------------------------------------
// Test hook: called before every rename, link and delete of the backup routines with the operation
// ("rename", "link", "delete") and the path concerned; returning false makes the step fail as the file system
// would. Pass nullptr to remove it.
using TFileOpHook = std::function<bool(const QString& op, const QString& path)>;
void SetFileOpHook(TFileOpHook hook);
