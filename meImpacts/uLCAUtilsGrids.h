#pragma once

// Grid and export routines of the LCA screens and reports (unit uLCAUtils, kept in a file of their own):
// number patterns and rounding (impact value texts are in uLCAUtilsFormat.h), the rows of the element and
// material result tables (checked by the user or by the selection of the highest or lowest impacts, sorted by
// a clicked column), the table of the materials of one element, and the CSV, HTML and XML exports of a grid.
// The widget side (string grids, export dialogs, colour swatch, screen capture) is in gui/uLCAUtilsWidgets.h.
// Nothing here keeps state.
//
// Result tables are memory tables whose columns are found by name (case ignored): "orma_id" (the row's
// element or material), "checked" (Boolean), "num_imp1".."num_imp4" (the impacts at indicator positions
// 1..4) and "imp1".."imp4" (the same, formatted). The table of the materials of one element adds
// "section_id", "layer_id", "GUID", "Name", "color", "category", "area", "thickness", "massFinish",
// "num_area", "num_thickness", "num_massFinish", "num_weight", "Structure" and "matname"; a column the
// table lacks is skipped.
//
// Number patterns (FormatFloatPattern) follow the usual picture format: "0" a digit always written, "#" a
// digit written when significant, the first "." the decimal point, "," anywhere in the integer part turns
// on grouping, "E+00"/"E-00" (or "e") scientific form with at least that many exponent digits ("+" writes
// the sign of positive exponents too), texts in single or double quotes and any other character are
// copied; up to three sections separated by ";" for positive, negative (written without sign) and zero
// values. Values are rounded half away from zero.

#include <QChar>
#include <QString>
#include <QStringList>
#include <bitset>
#include <vector>

#include "uLCATypes.h"
#include "uLCAUtilsFormat.h"
#include "uMaterialsDB.h"

class TMemTable;
class TTranslater;
struct TLCAPrefs;

// ---- number texts ----

// The value after the pattern with these separators; a null thousandSeparator writes no grouping. NaN and
// infinities give "NAN", "INF", "-INF"; an empty pattern the general format (FloatToStrDot).
QString FormatFloatPattern(const QString& pattern, double value, QChar decimalSeparator,
                           QChar thousandSeparator = QChar());
// The decimal separator of the user's locale (the default QLocale).
QChar LocaleDecimalSeparator();

// RemoveNulChars (the text without its NUL characters) is the materials database's (uMaterialsDB.h).
// The value after the pattern with the number format of the LCA module ("." and "'", "," in English;
// "." and "'" without a module).
QString FormatFloatLCA(const QString& pattern, double value);
// The value rounded to n decimals as a decimal text would show it (half away from zero), read back.
double RoundToDecimals(int n, double value);
// RoundToDecimals in the general format (FloatToStrDot) with "." (pointDecimal) or the user's separator.
QString FormatRoundedFloat(int n, bool pointDecimal, double value);
QString RoundedFloatToStrForXML(int n, double value);
// ---- result tables ----

// Sets in the current row (edited or inserted) "num_" + prefix + k := impacts[k] / divisor and prefix + k
// := its FormatImpactValue, k = 1..4, for the columns the table has.
void WriteImpactColumns(TMemTable& table, const QString& prefix, const TLCAImpacts& impacts, double divisor);
// Refills the table with one row per material of the element, sections in order (see the heading). The
// impacts are the materials' totals divided by max(divisor, 1); a row keeps the tick of the row with the
// same "orma_id" before the refill, new rows are ticked. "Name" ("Section <n> - <material>", or the
// translated "MatNoLongerAvailable" for a material whose calculation failed) only with a translater.
// Materials given by mass show "-" as area and thickness; thickness is shown in cm. Sort order and index
// are cleared.
// Makes the fields of that table (the materials of one element) on an empty closed table: texts, the
// numbers "num_*", the integers "section_id", "layer_id", "color", "category", "Structure", the Boolean
// "checked".
void CreateProjectMaterialsFields(TMemTable& table);
void FillProjectMaterialsDataset(TMemTable& table, const TLCAElement& element, const TLCAPrefs& prefs,
                                 TTranslater* translater, double divisor);
// Ticks the rows of the n highest (descending) or lowest impacts at indicator position k and, when the
// table holds more than n rows, unticks the others; ties keep the table's order. The first row becomes
// current.
void CheckTopImpactRows(TMemTable& table, bool descending, int n, TIndPos k);
void CheckAllRows(TMemTable& table);
void UncheckAllRows(TMemTable& table);

// Column index sets of SortTableByColumn (indices 0..31; higher indices are in no set).
using TGridColumnSet = std::bitset<32>;
// A click on a column title: the sort field is the column's field when its index is in fieldCols; when
// the table has no such column and the index is in derivedCols, "num_" + field, else the field without
// its first "_str". The descending option is toggled and the table sorted when it has the sort field.
void SortTableByColumn(TMemTable& table, int columnIndex, const QString& fieldName,
                       const TGridColumnSet& fieldCols, const TGridColumnSet& derivedCols);
// Sorts on the fields (";"-separated), descending when the active order was not, so that each call
// reverses the order.
void SortTableByFields(TMemTable& table, const QString& fieldNames);
// No filter, no sort order, no index; the first row becomes current.
void ResetTableView(TMemTable& table);

// ---- exports ----

enum class TGridExportFormat { CSV, HTML, XML };

// What a grid shows: its column captions and the texts of its rows.
struct TGridExportData {
  QString title;
  QStringList captions;
  std::vector<QStringList> rows;
};

// The file name for an export: name, with "." + extension appended unless it ends with it already
// (letter case ignored).
QString GridExportFileName(const QString& name, TGridExportFormat format);
QString GridExportExtension(TGridExportFormat format);  // "csv", "html", "xml"

// One CSV cell: the text made safe for spreadsheets (CSVFormulaSafe), then in double quotes (its quotes
// doubled) when it holds ";", ",", a blank, a double quote or a line break; as it stands otherwise.
QString CSVCell(const QString& text);
// The lines of the export, each ending in CR LF: CSV with ";" (captions first), an XHTML document with the
// title and one table (captions as header cells), or XML: root "grid" with attribute "title", "columns"
// holding one "column" per caption, and one "row" per row holding one "cell" per text. Every text is
// escaped; characters XML cannot hold (control characters, lone surrogates) are left out of HTML and XML.
QString GridExportCSVText(const TGridExportData& data);
QString GridExportHTMLText(const TGridExportData& data);
QString GridExportXMLText(const TGridExportData& data);
// Writes the export as UTF-8 (CSV with a byte-order mark, for spreadsheet programs) through a temporary
// file that replaces the target only once complete. Raises EFileError on failure, the old file kept.
void SaveGridExport(const TGridExportData& data, const QString& fileName, TGridExportFormat format);
