/*
 * Moves data between the grids of the screens, the exports and small images. Cells written by
 * FillImpactGridRow carry a rounded text for the screen and the whole value under
 * LCAExportTextRole; GridExportDataOfStringGrid later picks up the second in place of the first.
 * For model-based views the whole value is looked up in the table at export time instead. Both
 * export routes first ask for a file name, then collect a TGridExportData and hand it to
 * saveExport. The remaining routines paint colour squares and recolour 24-bit images, and are
 * independent of the exports.
 */
#include "uLCAUtilsWidgets.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTableView>
#include <QTableWidget>
#include <algorithm>

#include "uHelpersFiles.h"
#include "uLCAArith.h"
#include "uLCALimitChart.h"
#include "uLCAUtilsFormat.h"
#include "uMemTableModel.h"
#include "uSaveFileDialog.h"
#include "uTharmelServices.h"

namespace {

// Shared by the label, the painted square and the smallest image made for a label, so that the
// square fills its label exactly.
constexpr int kSwatchSize = 12;

// Falls back to the given default text when there is no services object, so captions are there
// without it.
QString tr(const QString& id, const QString& defaultText) {
  TTharmelServices* s = dmTharmel();
  return s ? s->Translate(id, defaultText) : defaultText;
}

// The check state counts only where the model has no display value at all; a valid but empty text
// is exported as an empty cell.
QString cellText(const QAbstractItemModel* m, const QModelIndex& index) {
  const QVariant display = m->data(index, Qt::DisplayRole);
  if (display.isValid()) return display.toString();
  const QVariant check = m->data(index, Qt::CheckStateRole);
  // A partially checked box is exported as "False".
  if (check.isValid())
    return check.value<Qt::CheckState>() == Qt::Checked ? QStringLiteral("True") : QStringLiteral("False");
  return QString();
}

// Writes a cell's text and its export text (none when empty) into the item; true when either changed.
bool setCell(QTableWidgetItem& item, const QString& text, const QString& exportText) {
  // Compares before writing, because WriteGridRow relies on the answer to decide whether the views
  // are told anything.
  bool changed = false;
  if (item.text() != text) {
    item.setText(text);
    changed = true;
  }
  // An empty export text is stored as an invalid variant, which also removes an older one;
  // GridExportDataOfStringGrid tests isValid() and then takes the cell's text.
  const QVariant whole = exportText.isEmpty() ? QVariant() : QVariant(exportText);
  if (item.data(LCAExportTextRole) != whole) {
    item.setData(LCAExportTextRole, whole);
    changed = true;
  }
  return changed;
}

// The whole impact of a table's cell for an export: a column of field "imp1".."imp4" or "val1".."val4"
// whose table also holds the number in "num_" + that field. Empty for any other cell.
QString impactExportText(const QAbstractItemModel* m, const QModelIndex& index) {
  // With any other kind of model the result is empty, and the caller exports the displayed text.
  const auto* model = qobject_cast<const TMemTableModel*>(m);
  if (!model || !model->table()) return {};
  const TMemTable& table = *model->table();
  const int field = model->fieldOfColumn(index.column());
  if (field < 0) return {};
  static const QRegularExpression impactField(QStringLiteral("^(imp|val)([1-4])$"),
                                              QRegularExpression::CaseInsensitiveOption);
  // The pattern is anchored at both ends, so "imp2" matches while "imp12" and "num_imp2" do not.
  const QRegularExpressionMatch match = impactField.match(table.fieldDefs()[std::size_t(field)].name);
  if (!match.hasMatch()) return {};
  const int number = table.fieldIndex(QStringLiteral("num_") + match.captured(0));
  if (number < 0) return {};
  // The model's row number is used directly as the table's row number.
  const QVariant v = table.valueAt(index.row(), number);
  if (v.isNull()) return {};
  // The digit in the field name is the indicator position: for "imp2" the number comes from
  // "num_imp2" and is formatted for position 2.
  return FormatImpactValueForExport(TIndPos(match.captured(2).toInt()), false, v.toDouble());
}

// Writes the export; false with a message box when the file cannot be written.
bool saveExport(QWidget* parent, const TGridExportData& data, const QString& fileName,
                TGridExportFormat format) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString error;
  try {
    SaveGridExport(data, fileName, format);
  } catch (const EFileError& e) {
    error = e.message();
  }
  // Restored before the message box opens, so the box does not appear under the wait cursor.
  QApplication::restoreOverrideCursor();
  if (error.isEmpty()) return true;
  QMessageBox::warning(parent, QString(), error);
  return false;
}

}  // namespace

bool WriteGridRow(QTableWidget* grid, int row, int first, int last,
                  const std::function<bool(QTableWidgetItem& item, int column)>& write) {
  if (!grid || row < 0 || row >= grid->rowCount()) return false;
  first = std::max(first, 0);
  last = std::min(last, grid->columnCount() - 1);
  int left = -1, right = -1;
  {
    // Setting texts or items would make the model signal for each cell. The blocker must go out of
    // scope before dataChanged is emitted below, otherwise that signal would be swallowed too.
    const QSignalBlocker quiet(grid->model());
    for (int c = first; c <= last; ++c) {
      QTableWidgetItem* item = grid->item(row, c);
      const bool made = !item;
      if (made) item = new QTableWidgetItem;
      // write has to stand left of the ||: with made first, the short circuit would leave new
      // items unfilled.
      const bool changed = write(*item, c) || made;
      // A new item enters the grid already filled; from here on the grid owns it.
      if (made) grid->setItem(row, c, item);
      if (!changed) continue;
      // left and right span the changed cells: changes in columns 1 and 3 are told as 1..3,
      // including an unchanged column 2.
      if (left < 0) left = c;
      right = c;
    }
  }
  if (left < 0) return false;
  QAbstractItemModel* model = grid->model();
  emit model->dataChanged(model->index(row, left), model->index(row, right));
  return true;
}

void FillImpactGridRow(QTableWidget* grid, const TLCAImpacts& impacts, int aRow, double divisor, int firstCol,
                       int count) {
  if (!grid) return;
  // A divisor below 1 leaves the impacts undivided: 0 or 0.5 both count as 1.
  const TLCAImpacts v = DivideImpacts(impacts, std::max(divisor, 1.0));
  // The count column belongs to the range only when count is not negative; with four indicators
  // and firstCol 2 the range is 2..6, otherwise 2..5.
  const int last = firstCol + (count >= 0 ? LCAIndCount : LCAIndCount - 1);
  WriteGridRow(grid, aRow, firstCol, last, [&](QTableWidgetItem& item, int column) {
    const int k = column - firstCol;
    // The cell after the last indicator holds the count. The empty export text means an export
    // takes the displayed number.
    if (k == LCAIndCount) return setCell(item, QString::number(count), QString());
    const TIndPos pos = LCAIndPosFirst + k;
    return setCell(item, FormatImpactPerUnit(v, pos, false, 1),
                   FormatImpactValueForExport(pos, false, v[pos]));
  });
}

TGridExportData GridExportDataOfView(const QTableView* view, const QString& title) {
  TGridExportData data;
  data.title = title;
  const QAbstractItemModel* m = view ? view->model() : nullptr;
  if (!m) return data;
  const QHeaderView* header = view->horizontalHeader();
  // A column of ticks (check boxes without text) is a choice on screen, no value: it is not exported.
  const auto isTickColumn = [m](int c) {
    // The first row decides for the whole column. Without rows there is nothing to judge by, and
    // the column is kept.
    if (m->rowCount() == 0) return false;
    const QModelIndex first = m->index(0, c);
    return !m->data(first, Qt::DisplayRole).isValid() && m->data(first, Qt::CheckStateRole).isValid();
  };
  // Captions and cells both run over this list, which keeps them aligned when the user has moved
  // or hidden columns.
  std::vector<int> columns;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (logical >= 0 && !view->isColumnHidden(logical) && !isTickColumn(logical)) columns.push_back(logical);
  }
  for (int c : columns) data.captions << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  for (int r = 0; r < m->rowCount(); ++r) {
    // Rows hidden in the view are left out of the export as well.
    if (view->isRowHidden(r)) continue;
    QStringList cells;
    for (int c : columns) {
      const QModelIndex index = m->index(r, c);
      const QString whole = impactExportText(m, index);
      cells << (whole.isEmpty() ? cellText(m, index) : whole);
    }
    data.rows.push_back(cells);
  }
  return data;
}

TGridExportData GridExportDataOfStringGrid(const QTableWidget* grid) {
  TGridExportData data;
  if (!grid) return data;
  // Unlike the export of a view, this one takes hidden rows and columns too, in the grid's own
  // column order.
  if (!grid->horizontalHeader()->isHidden())
    for (int c = 0; c < grid->columnCount(); ++c) {
      const QTableWidgetItem* h = grid->horizontalHeaderItem(c);
      // A column without a header item is captioned with its number counted from 1.
      data.captions << (h ? h->text() : QString::number(c + 1));
    }
  for (int r = 0; r < grid->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c) {
      const QTableWidgetItem* item = grid->item(r, c);
      const QVariant whole = item ? item->data(LCAExportTextRole) : QVariant();
      // A missing item still gives an empty cell, so the cells after it stay in their columns.
      cells << (whole.isValid() ? whole.toString() : item ? item->text() : QString());
    }
    data.rows.push_back(cells);
  }
  return data;
}

bool ExportDBGridToFile(QTableView* grid, const QString& title) {
  if (!grid) return false;
  const QString csv =
      tr(QStringLiteral("CSVFile"), QStringLiteral("Fichier CSV")) + QStringLiteral(" (*.csv)");
  const QString html =
      tr(QStringLiteral("HTMLFile"), QStringLiteral("Fichier HTML")) + QStringLiteral(" (*.html)");
  const QString xml =
      tr(QStringLiteral("XMLFile"), QStringLiteral("Fichier XML")) + QStringLiteral(" (*.xml)");
  QString filter = csv;
  const QString name = AskSaveFileName(grid, QString(), QString(),
                                       QStringList{csv, html, xml}.join(QStringLiteral(";;")), &filter);
  if (name.isEmpty()) return false;
  // The dialog hands the chosen filter back in this string, so it is compared with the very texts
  // that built the filter list; anything else means CSV.
  const TGridExportFormat format = filter == html  ? TGridExportFormat::HTML
                                   : filter == xml ? TGridExportFormat::XML
                                                   : TGridExportFormat::CSV;
  return saveExport(grid, GridExportDataOfView(grid, title), name, format);
}

bool ExportStringGridToCSV(QTableWidget* grid) {
  if (!grid) return false;
  const QString name = AskSaveFileName(
      grid, QString(), QString(), tr(QStringLiteral("CSVFiles"), QStringLiteral("CSV files")) + " (*.csv)");
  if (name.isEmpty()) return false;
  return saveExport(grid, GridExportDataOfStringGrid(grid), name, TGridExportFormat::CSV);
}

void PaintColorSwatch(QImage& image, int colour, Qt::BrushStyle brushStyle) {
  // QPainter cannot paint on a null image.
  if (image.isNull()) return;
  const QColor c = LCAColorToQColor(colour);
  QPainter p(&image);
  p.setPen(QPen(c, 1));
  p.setBrush(QBrush(c, brushStyle));
  // The outline runs on the square's last row and column, so the square covers 12 × 12 pixels.
  p.drawRect(0, 0, kSwatchSize - 1, kSwatchSize - 1);
}

void PaintColorSwatch(QLabel* image, int colour, Qt::BrushStyle brushStyle) {
  if (!image) return;
  QImage img = image->pixmap().toImage();
  if (img.isNull()) {
    // A label without a pixmap gets an image of its own size, but at least large enough for the
    // square.
    img = QImage(std::max(kSwatchSize, image->width()), std::max(kSwatchSize, image->height()),
                 QImage::Format_RGB888);
    // A new QImage has undefined pixels, and this format has no transparency, so the area around
    // the square takes the label's background colour.
    img.fill(image->palette().color(QPalette::Window));
  }
  PaintColorSwatch(img, colour, brushStyle);
  // The painting was done on a copy; the label shows it only once it is set again.
  image->setPixmap(QPixmap::fromImage(img));
}

QLabel* LCASwatchLabel(QWidget* parent, const QString& name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setFixedSize(kSwatchSize, kSwatchSize);
  return l;
}

void CaptureControlBitmap(QWidget* control, QImage& bitmap) {
  if (!control) return;
  // Three bytes per pixel is the format ReplaceBitmapColor works on, so a captured image needs no
  // second conversion there.
  bitmap = control->grab().toImage().convertToFormat(QImage::Format_RGB888);
}

void ReplaceBitmapColor(QImage& bitmap, int colour, quint8 grey) {
  if (bitmap.format() != QImage::Format_RGB888) bitmap.convertTo(QImage::Format_RGB888);
  const QColor c = LCAColorToQColor(colour);
  const uchar r = uchar(c.red()), g = uchar(c.green()), b = uchar(c.blue());
  for (int y = 0; y < bitmap.height(); ++y) {
    // Each row is fetched by scanLine because QImage pads rows to four bytes: 5 pixels take 15
    // bytes in a row of 16.
    uchar* line = bitmap.scanLine(y);
    for (int x = 0; x < bitmap.width(); ++x) {
      uchar* px = line + 3 * x;
      // Only an exact match of all three components is replaced; blended shades at the edges of
      // text or lines keep their colour.
      if (px[0] == r && px[1] == g && px[2] == b) px[0] = px[1] = px[2] = grey;
    }
  }
}
