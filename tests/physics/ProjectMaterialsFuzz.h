#pragma once

// The promises of the project-file materials reader that the fuzz test and the corpus harness check on any
// input: it never raises, counts no more blocks than the text opens, reports only identifier pairs whose new
// identifier is a GUID text, takes from an old block only colours and fills of their tables, and leaves no
// construction in the project library whose materials are missing.

#include <QDir>
#include <QTextStream>

#include <string>

#include "MaterialLibraryFiles.h"
#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uLegacyMaterials.h"
#include "uMaterialList.h"
#include "uProjectMaterials.h"

namespace projectmaterialsfuzz {

// The program library the registry starts with: wool and brick (invented sample values).
inline void WriteProgramLibrary(const QString& mainFolder) {
  testlib::WriteFile(mainFolder + "own.cel",
                     testlib::LibraryXml("company=\"Own\"", {testlib::Simple(1, "Wool", 0.04),
                                                             testlib::Simple(2, "Brick", 0.5, "Masonry")}));
}

// Lines whose first word (after the blanks the reader trims) is BEGIN; lines end as the reader's text
// stream ends them: at LF, CR LF or a CR alone.
inline int OpenedBlocks(QString text) {
  QTextStream in(&text);
  int n = 0;
  QString line;
  while (in.readLineInto(&line)) {
    const QString t = TrimBlanks(line);
    qsizetype end = 0;
    while (end < t.size() && t[end] != u' ' && t[end] != u'\t') ++end;
    if (t.left(end).compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0) ++n;
  }
  return n;
}

// Reads the text into a registry over mainFolder and an emptied custFolder. The broken promise, or an
// empty text; added receives the number of records added.
inline std::string CheckLoad(const QString& mainFolder, const QString& custFolder, QString text,
                             int* added = nullptr) {
  QDir cust(custFolder);
  for (const QString& f : cust.entryList(QDir::Files | QDir::Hidden)) cust.remove(f);
  TMaterialList list(mainFolder, custFolder, nullptr, nullptr);
  list.LoadFromDirectories(nullptr);
  QStringList newIds, messages;
  int count = -1;
  int read = 0;
  try {
    QTextStream in(&text);
    read = loadFromProjectFile(list, in, false, newIds, count, &messages);
  } catch (...) {
    return "the reader raised";
  }
  if (added) *added = count;
  if (read < 0 || read > OpenedBlocks(text)) return "more blocks counted than opened";
  if (count < 0 || count > read) return "more records added than read";
  for (const QString& pair : newIds) {
    const qsizetype eq = pair.indexOf(u'=');
    if (eq < 0 || !IsValidGUIDString(pair.mid(eq + 1), true)) return "identifier pair without GUID";
  }
  if (TMaterialsDB* proj = list.GetProjMaterialsDB(false)) {
    QStringList invalid;
    if (RemoveInvalidConstructions(list, proj, &invalid, false))
      return "construction with missing materials left in the project library";
  }
  return std::string();
}

// Reads an old block: either a record with a GUID identifier, a colour and a fill of their tables and an
// emissivity from 0 to 1, or a refusal that says why. The broken promise, or an empty text.
inline std::string CheckOldRecord(const QString& id, const QStringList& block) {
  TOldMaterialRec rec;
  QString error;
  if (!ReadOldMaterialRec(id, block, rec, error)) return error.isEmpty() ? "refusal without reason" : "";
  if (!IsValidGUIDString(rec.id, true) || rec.id.size() != 36) return "identifier is no GUID text";
  bool colour = false;
  qint32 bgr = 0;
  for (int c = 0; !colour && OldColorOfIndex(c, bgr); ++c) colour = bgr == rec.Color;
  if (!colour) return "colour outside the table";
  if (rec.BrushStyle < hatchClear || rec.BrushStyle > hatchDiagCross) return "fill outside the table";
  if (!IsValidEmissivity(rec.Emissivity)) return "emissivity outside 0 to 1";
  return std::string();
}

}  // namespace projectmaterialsfuzz
