#pragma once

// What the program keeps of a user's files that it cannot read, and the hand-over of a project's own
// transports: option files reported damaged at start, the LCA preferences file, writes that say why they
// failed, and the project text form of the LCA module's user transports.

#include <QString>

#include "uTharmelServices.h"

class TdmLCA;
struct TLCAPrefs;

namespace udmTharmel {

// Whether an option file is damaged: it exists but cannot be read, or holds control characters other than
// tabs and line breaks (the start reports such files). Writing a setting into a damaged file keeps it as it
// was as name + ".bad" first.
bool IsOptionFileDamaged(const QString& fileName);
// Copies a file to name + ".bad" (replacing an older one); false when the copy failed.
bool KeepDamagedFileAside(const QString& fileName);
// The language a "lang=" line of the file names, read line by line so that a damaged file still gives it;
// the default when there is none.
int OptionFileLanguage(const QString& fileName, int defaultValue);
// WriteOptionString that tells why it failed: error names the option file and the cause.
bool WriteOptionStringReporting(TOptLocation location, const QString& section, const QString& key,
                                const QString& value, QString& error);

// The LCA preferences file ("Vitrel.lca") did not read at start: the next save keeps it as ".bad" first.
void SetLCAPrefsFileUnreadable(bool unreadable);
// Writes the preferences to GetLCAOptionsFilename() (nothing without a user folder); false with error
// naming the file when nothing was written.
bool SaveLCAPrefsFile(const TLCAPrefs& prefs, QString* error = nullptr);

}  // namespace udmTharmel

// The LCA module's user transports in the form a project file keeps them ("transport"), and back (the
// module's table emptied first). The central data module hands them over when it opens and saves a project.
QString LCAUserTransportsProjectText(TdmLCA& lca);
void SetLCAUserTransportsFromProjectText(TdmLCA& lca, const QString& text);
