#pragma once

// What the user chose to print, kept in section "Reports" of the user's option file: the report-check set
// (key "orma", the storage names of the set's parts separated by ",") and the report options (keys
// "indicator1", "indicator2", "unitType"). Also the texts of the program, its owner and the project file
// that every report prints in its page header.
//
// The comma list is written without quotes, names in bit order: "Base,Hum,LCA report". Two storage names
// hold a blank ("LCA report", "LCA Lenoz report"), so the list is split at commas only; blanks around a
// name and double quotes around it (as older files may hold) are dropped. Names are compared ignoring case;
// unknown names are ignored and the order does not matter.

#include <QString>
#include <QStringList>

#include "uBaseDatatypes.h"

namespace udmTharmel {

inline const QString kReportsSection = QStringLiteral("Reports");
inline const QString kReportChecksKey = QStringLiteral("orma");

// The storage name of a part ("E1" for RepEn2b, "C" for RepEn1a, "LCA report" for RepLCAReport …); empty
// for a value outside the set.
QString ReportCheckStorageName(TReportCheck check);
// The storage names of the set, in bit order, joined by ",".
QString ReportChecksToText(TReportChecks checks);
// The set a comma list names.
TReportChecks ReportChecksFromText(const QString& text);

// The stored set (empty when the key is absent) and its writing.
TReportChecks GetReportChecks();
void SetReportChecks(TReportChecks checks);
// The stored options: indicator positions 1..4 (defaults 1 and 3), unit type 0..3 (default 0); a stored
// value outside its range reads as the default. glaserDrawOpt is not stored.
TReportOpts GetReportOpts();
void SetReportOpts(const TReportOpts& opts);

// Page-header texts of the reports in a language (0 French, 1 German, 2 English, 3 Italian; -1 the active
// language of the program's translator): "Logiciel Vitrel v.4.1.0", "Logiciel appartenant à: owner",
// "Fichier: name.orma".
QString FormatRPTApplicationTitle(int language, const QString& version);
QString FormatRPTApplicationOwner(int language, const QString& owner);
QString FormatRPTProjectFilename(int language, const QString& fileName);

}  // namespace udmTharmel
