#pragma once

// Widget routines of the LCA screens (unit uLCAUtils, widget side): impact cells of string grids, the
// export of a grid as CSV, HTML or XML (formats and escaping in uLCAUtilsGrids.h), the colour swatch of a
// preference button, and the capture of a control for printing. Colours are Windows colour values
// 0x00BBGGRR as in the LCA preferences.

#include <QImage>
#include <QString>

#include <functional>

#include "uLCATypes.h"
#include "uLCAUtilsGrids.h"

QT_BEGIN_NAMESPACE
class QLabel;
class QTableView;
class QTableWidget;
class QTableWidgetItem;
class QWidget;
QT_END_NAMESPACE

// The text an export writes for a string grid's cell that holds one (the whole impact, where the cell shows
// its short form).
constexpr int LCAExportTextRole = Qt::UserRole + 0x4C45;

// Writes the cells first..last of a string grid's row as one change: write(item, column) sets the roles of
// each cell (an item is made where there is none) and says whether it changed one. The grid's model is quiet
// meanwhile; when a cell changed (or was made), the model tells its views once, for the changed cells of the
// row, so that a grid fitting its columns at each change fits them once. Columns outside the grid are left
// out. False when nothing changed: then nothing is told.
bool WriteGridRow(QTableWidget* grid, int row, int first, int last,
                  const std::function<bool(QTableWidgetItem& item, int column)>& write);

// Writes the four impacts divided by max(divisor, 1) into the cells (firstCol .. firstCol + 3, aRow) of
// the grid (FormatImpactPerUnit with the user's decimal separator; the whole value,
// FormatImpactValueForExport, under LCAExportTextRole for the exports) and, when count >= 0, count into cell
// (firstCol + 4, aRow). Cells outside the grid are left out. The row is one change (WriteGridRow).
void FillImpactGridRow(QTableWidget* grid, const TLCAImpacts& impacts, int aRow, double divisor, int firstCol,
                       int count);

// What a view shows: the captions and display texts of its visible columns in their visual order, every
// row of its model (check boxes as "True"/"False"). An impact column of a table model ("imp1".."imp4",
// "val1".."val4" with the number in "num_" + the field) gives the whole value (FormatImpactValueForExport).
TGridExportData GridExportDataOfView(const QTableView* view, const QString& title);
// The cells of a string grid: the horizontal header labels first when the header is shown, then every
// row; a cell's LCAExportTextRole text where it has one, else its text.
TGridExportData GridExportDataOfStringGrid(const QTableWidget* grid);

// Asks for a file ("CSV file", "HTML file", "XML file") and writes the grid in the chosen format; the
// extension of the format is appended when the name lacks it. False when cancelled or when the file
// cannot be written (a message says why; the previous file stays as it was).
bool ExportDBGridToFile(QTableView* grid, const QString& title);
// Asks for a ".csv" file and writes the string grid's cells as ';' CSV. False for no grid, when
// cancelled or when the file cannot be written (with a message).
bool ExportStringGridToCSV(QTableWidget* grid);

// A 12 × 12 pixel square of the colour at the top-left corner of the image, filled with the brush style
// (the pen in the same colour); the label shows the image again.
void PaintColorSwatch(QImage& image, int colour, Qt::BrushStyle brushStyle);
void PaintColorSwatch(QLabel* image, int colour, Qt::BrushStyle brushStyle);
// A label of the swatch's size, named, for PaintColorSwatch.
QLabel* LCASwatchLabel(QWidget* parent, const QString& name);
// The control as it is drawn, 24 bits per pixel, the size of the control.
void CaptureControlBitmap(QWidget* control, QImage& bitmap);
// Every pixel of the colour becomes grey (all three components); the image is made 24 bits per pixel
// first when it is not.
void ReplaceBitmapColor(QImage& bitmap, int colour, quint8 grey);
