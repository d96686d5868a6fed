#pragma once

// Help documents and links are handed to the desktop only when they are an http(s) address or a file inside
// the program folder that is not a program (no executable file, no desktop launcher): a name coming from the
// dictionary or a data file can thus never start a program or show a file from elsewhere on the system.

#include <QString>
#include <QUrl>

#include <functional>

namespace udmTharmel {

// The address to open for target: an http(s) address with a host as it stands; a file path (absolute, or
// relative to the program folder) naming an existing file inside the program folder once links are resolved,
// that is not executable and not a desktop launcher, as a file address. An empty address when the target is
// refused.
QUrl HelpOpenTarget(const QString& target);

// What opens an accepted address; by default the desktop's handler (QDesktopServices). Tests put their own
// here; an empty opener restores the default.
using TUrlOpener = std::function<bool(const QUrl& url)>;
void SetUrlOpener(TUrlOpener opener);

// Opens the target when it is accepted. False when it is refused or the desktop could not open it.
bool OpenHelpTarget(const QString& target);
// Hands an address the program made itself (a web page of its site, one of its folders) to the opener;
// false when nothing could open it (no browser or file manager on the desktop).
bool OpenDesktopUrl(const QUrl& url);

// Opens a document the program has just written where the user chose (a workbook) with the desktop's handler
// for its kind, through the same opener. False when the file does not exist, is not a regular file, is
// executable or a desktop launcher, or when the desktop could not open it.
bool OpenWrittenDocument(const QString& fileName);

}  // namespace udmTharmel
