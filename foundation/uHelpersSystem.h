#pragma once

// Shell and system routines: the project-file type registration (XDG desktop entry and shared-mime-info
// package), opening addresses and files with the desktop, starting the program's own helpers, copying,
// special folders, the program's folder and version, the user's name and the current time in UTC.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// A query of the system failed.
class EOSError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---------------------------------------------------------------------------------------------------------
// File type registration
//
// The type is registered in the XDG data folder ($XDG_DATA_HOME, default ~/.local/share; for all users the
// first folder of $XDG_DATA_DIRS, default /usr/local/share):
//   mime/packages/<programId>.xml    the MIME type "application/x-<programid>" with the glob "*.<ext>"
//   applications/<programId>.desktop the program: Name = description, Exec = "<program>" %f, Icon
// and the desktop entry becomes the default application of the type in mimeapps.list ($XDG_CONFIG_HOME,
// default ~/.config; for all users <data folder>/applications). update-mime-database is run when present.
//
// The extension (without or with a leading ".") and the program id may hold only letters, digits and
// "._+-"; the program path must be absolute. An empty description gives programId + " files".
// True when every file could be written.
bool RegisterFileAssociation(const QString& extension, const QString& programId, const QString& programPath,
                             const QString& icon, const QString& description, bool allUsers);
// False when no MIME package of that folder has the extension or the type has no default application;
// otherwise the program id (the desktop entry's name without ".desktop"), the command (the trimmed Exec
// line reduced to the quoted program path when it begins with a double quote), the description and icon.
bool GetFileAssociation(const QString& extension, QString& programId, QString& command, bool allUsers,
                        QString& description, QString& icon);
// The desktop entry mimeapps.list names as the default application of programId's MIME type (the first of
// its list, "Other.desktop"), set by whatever program or user; empty when there is none.
QString FileTypeDefaultApplication(const QString& programId, bool allUsers);

// ---------------------------------------------------------------------------------------------------------
// Starting things

// Opens an http or https address, or an existing local file or folder (a path or a file: URL) with the
// desktop's default application. Anything else is refused, and so are executable files and desktop
// entries, which the desktop would run rather than open. True when the opener was started.
bool ShellOpen(const QString& target);

// Starts one of the program's own helper executables (a file inside the program folder) with elevated
// rights (pkexec when not already root), the arguments passed as a list, never through a shell. False when
// the program lies outside the program folder, is not executable or could not be started.
bool RunElevated(const QString& program, const QStringList& parameters);

// Copies the files and folders matched by sourceMask (a path whose last part may hold * and ?) into the
// destination folder (created when missing), folders with their content, replacing files of the same name
// without asking. True when everything was copied.
bool ShellCopy(const QString& sourceMask, const QString& destinationFolder);

// Test hook: how programs are started (detached). The default starts them with QProcess. Pass nullptr to
// restore the default.
using TProcessLauncher = std::function<bool(const QString& program, const QStringList& arguments)>;
void SetProcessLauncher(TProcessLauncher launcher);

// ---------------------------------------------------------------------------------------------------------
// Folders and system queries

enum class TSpecialFolder {
  AppData,        // the user's application data ($XDG_DATA_HOME)
  CommonAppData,  // application data of all users (first folder of $XDG_DATA_DIRS)
  Documents,
  Desktop,
};
// The folder without trailing delimiter, created with its parents when asked; empty on failure.
QString GetSpecialFolder(TSpecialFolder folder, bool create);

// The folder of the running program with a trailing "/", and its full path.
QString GetAppFolder();
QString GetAppExeName();

// The logged-on user's name; raises EOSError when it cannot be read.
QString GetWindowsUserName();
// The user name and the computer name joined by "." (each "XXX" when it cannot be read).
QString GetUserUniqueId();

// The program's own executable carries the application version ("major.minor.patch.build"); other files
// have none. The text is major + "." + minor + " (build " + build + ")", empty without a version.
QString GetFileVersionString(const QString& file);
// The same numbers; left unchanged (false) when the file has no version.
bool GetFileVersionNumbers(const QString& file, int& major, int& minor, int& build);

// The current time in UTC.
QDateTime NowUTC();
