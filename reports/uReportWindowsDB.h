#pragma once

// The window-model spreadsheet: the products of the window-product database that the project's windows
// use, one line per distinct model with its quantity, written as an .xlsx workbook with the project's
// name, owner and author above a header row.
//
//   TdmReportWindowsDB rpt(winDB, glazings, langId, translate, translateNM);
//   if (!rpt.ExportExcelFile(project, fileName, &error)) showError(error);
//
// The workbook is written to a temporary file of the target folder and replaces the target only once it
// is complete: a failed export leaves any earlier file as it was.

#include <QString>
#include <QVariant>

#include <vector>

#include "uTranslater.h"

class TGlazingList;
class TOrmaProject;
class TWinDBList;

// One line of the export.
struct TWindowsModelDB {
  double SHD_WinWidth = 0, Shd_WinHeight = 0;  // m
  QString idProducer, idGroup, idFrame, idSpacebar;
  int iWinshape = 0;
  int WinDBFixNumber = 0;        // fixed casements
  double WinDBHautTraverse = 0;  // transom height, m
  bool SelfCleaning = false, Secure = false;
  int number = 0;  // quantity
};
using TWindowsModelDBs = std::vector<TWindowsModelDB>;

// Adds the quantity to the first identical line, or appends the model with that quantity. Lines are
// identical when producer, group, frame and spacer ids are equal ignoring case and every other value
// (width, height, shape, fixed casements, transom height, self-cleaning, secure) is exactly equal; windows
// with different transoms are different models.
void AddWindowModelDB(TWindowsModelDBs& lines, const TWindowsModelDB& model, int quantity);

// The lines of the project's windows that are products of the window-product database, in element order.
TWindowsModelDBs WindowModelsOfProject(const TOrmaProject& project);

// One cell of the sheet: row and column from 0, a text or a number.
struct TWinSheetCell {
  int row = 0, col = 0;
  QVariant value;
};

// Row of the column headers and first row of the model lines (from 0).
inline constexpr int WinSheetHeaderRow = 6;
inline constexpr int WinSheetFirstLineRow = 7;
inline constexpr int WinSheetColumnCount = 12;

// Writes the cells as the only sheet of a new workbook at fileName (see the file comment). False with the
// reason in error when the file cannot be written.
bool WriteWinSheetWorkbook(const std::vector<TWinSheetCell>& cells, const QString& fileName, QString* error);

class TdmReportWindowsDB {
 public:
  // winDB and glazings resolve the ids of the lines (either may be null: names stay empty); langId is the
  // active language (0 fr, 1 de, 2 en, 3 it) and langCode its short code ("fr", "de" ...).
  TdmReportWindowsDB(const TWinDBList* winDB, TGlazingList* glazings, int langId, const QString& langCode,
                     TTranslateProc translate, TTranslateProc translateNM);

  // The cells of the sheet: title, project, owner and author lines, headers, then one row per line. A
  // line without group, frame or spacer id is not written and leaves its row empty. A producer the
  // database does not hold shows its id in place of its name.
  std::vector<TWinSheetCell> SheetCells(const TWindowsModelDBs& lines, const QString& projectName,
                                        const QString& ownerName, const QString& authorName);
  // The lines of the project under the company names of its project, owner and author addresses, written
  // to fileName. False with a message in the program's words when the workbook cannot be written.
  bool ExportExcelFile(const TOrmaProject& project, const QString& fileName, QString* error);

 private:
  QString T(const char* id, const char* defaultText) const;
  QString TNM(const char* id, const char* defaultText) const;

  const TWinDBList* FWinDB;
  TGlazingList* FGlazings;
  int FLangId;
  QString FLangCode;
  TTranslateProc FTranslate, FTranslateNM;
};
