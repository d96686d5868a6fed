#pragma once

// What the program keeps of a user's files that it cannot read, and the hand-over of a project's own
// transports: option files reported damaged at start, the LCA preferences file, writes that say why they
// failed, and the project text form of the LCA module's user transports.

#include <QString>

#include "uTharmelServices.h"

class TdmLCA;
struct TLCAPrefs;

namespace udmTharmel {

// One rule holds for every user file the program finds damaged at start (the option file "Vitrel.opt", the
// window settings "Vitrel.auto.opt", the LCA display preferences "Vitrel.lca"): the user is told at start in
// the program's language; a start and a quit alone leave the file as it is; the first write of the session
// keeps it aside (KeepDamagedFileAside) before replacing it.

// Whether an option file is damaged: it exists but cannot be read, holds control characters other than tabs
// and line breaks, or a line cut short (neither a comment, a "[section]" nor holding "=").
bool IsOptionFileDamaged(const QString& fileName);
// Keeps a copy of a damaged file as name + ".bad". A ".bad" kept before (the user's first original) is never
// replaced: another damaged content goes to the first free name + ".bad2", ".bad3", …; a content one of them
// holds already is not copied again. False when no copy could be made.
bool KeepDamagedFileAside(const QString& fileName);
// The language a "lang=" line of the file names, read line by line so that a damaged file still gives it;
// the default when there is none.
int OptionFileLanguage(const QString& fileName, int defaultValue);
// WriteOptionString that tells why it failed: error names the option file and the cause, in the program's
// language.
bool WriteOptionStringReporting(TOptLocation location, const QString& section, const QString& key,
                                const QString& value, QString& error);
// ExtractOptionString that tells when the key could not be taken out of the file: error (empty when it was,
// or when there was none) names the option file and the cause, in the program's language.
QString ExtractOptionStringReporting(TOptLocation location, const QString& section, const QString& key,
                                     QString& error);

// The LCA preferences file ("Vitrel.lca") did not read at start: the next save keeps it as ".bad" first.
void SetLCAPrefsFileUnreadable(bool unreadable);
bool LCAPrefsFileUnreadable();
// Writes the preferences to GetLCAOptionsFilename() (nothing without a user folder); false with error
// naming the file when nothing was written.
bool SaveLCAPrefsFile(const TLCAPrefs& prefs, QString* error = nullptr);

}  // namespace udmTharmel

// The LCA module's user transports in the form a project file keeps them ("transport"), and back (the
// module's table emptied first). The central data module hands them over when it opens and saves a project.
QString LCAUserTransportsProjectText(TdmLCA& lca);
void SetLCAUserTransportsFromProjectText(TdmLCA& lca, const QString& text);

// While it lives, the LCA module computes with the transport legs of a project that is not the current one
// (its "transport" text; none when it is empty); the legs held before are put back when it goes.
class TProjectTransportsScope {
 public:
  TProjectTransportsScope(TdmLCA* lca, const QString& projectText);
  ~TProjectTransportsScope();
  TProjectTransportsScope(const TProjectTransportsScope&) = delete;
  TProjectTransportsScope& operator=(const TProjectTransportsScope&) = delete;

 private:
  TdmLCA* FLCA;
  QString FHeld;
};
