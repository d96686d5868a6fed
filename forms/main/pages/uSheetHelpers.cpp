/*
 * Gives the sheets a language lookup, three table models stacked on one another, and sorting by
 * column title. Each model narrows the one below it: the rule model decides which cells can be
 * edited, the selection model fixes that rule to the tick field and adds colour swatches, and the
 * materials model adds the blue mass text. Each handles its own roles and passes the rest down, so
 * a base call must remain at the end of every override.
 */
#include "uSheetHelpers.h"

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QTableView>

#include "uLCALimitChart.h"
#include "uLCAUtilsGrids.h"
#include "uTharmelServices.h"
#include "uTranslater.h"

TLCALang SheetLCALang() {
  TTharmelServices* s = dmTharmel();
  return TLCALang(s && s->dico() ? s->dico()->ActiveLang() : 0);
}

TRuledTableModel::TRuledTableModel(TMemTable* table, std::function<bool(const QString&)> editable,
                                   QObject* parent)
    : TMemTableModel(table, parent), FEditable(std::move(editable)) {}

// The base flags are kept and only the edit and check bits are cleared. A column without a field,
// or a model built with an empty rule, is therefore read-only.
Qt::ItemFlags TRuledTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = TMemTableModel::flags(index);
  const int field = fieldOfColumn(index.column());
  if (field < 0 || !FEditable || !FEditable(table()->fieldDefs()[size_t(field)].name))
    f &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
  return f;
}

namespace {

bool isTickField(const QString& field) {
  return field.compare(QLatin1String("checked"), Qt::CaseInsensitive) == 0;
}

}  // namespace

TSelectionTableModel::TSelectionTableModel(TMemTable* table, QObject* parent)
    : TRuledTableModel(table, isTickField, parent) {}

QVariant TSelectionTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DecorationRole || !index.isValid()) return TRuledTableModel::data(index, role);
  // The swatch goes in the first column after the tick column.
  int firstText = -1;
  // The column is searched for at each call, so it follows the columns set at the time: with
  // "checked", "element", "name" the swatch goes in column 1.
  for (int c = 0; c < columnCount() && firstText < 0; ++c) {
    const int f = fieldOfColumn(c);
    if (f >= 0 && !isTickField(table()->fieldDefs()[size_t(f)].name)) firstText = c;
  }
  const int colour = table()->fieldIndex(QStringLiteral("color"));
  const int tick = table()->fieldIndex(QStringLiteral("checked"));
  if (index.column() != firstText || colour < 0 || tick < 0 || !table()->valueAt(index.row(), tick).toBool())
    return {};
  return LCAColorToQColor(table()->valueAt(index.row(), colour).toInt());
}

QVariant TItemMaterialsTableModel::data(const QModelIndex& index, int role) const {
  if ((role == Qt::ForegroundRole || role == Qt::FontRole) && index.isValid()) {
    const int f = fieldOfColumn(index.column());
    // The index of "thickness" is looked up just for the "massFinish" column; other columns get -1
    // and fall through to the base model.
    const int thickness = f >= 0 && table()->fieldDefs()[size_t(f)].name == QLatin1String("massFinish")
                              ? table()->fieldIndex(QStringLiteral("thickness"))
                              : -1;
    if (thickness >= 0 &&
        table()->valueAt(index.row(), thickness).toString().trimmed() == QLatin1String("-")) {
      if (role == Qt::ForegroundRole) return QColor(Qt::blue);
      QFont bold;
      bold.setBold(true);
      return bold;
    }
  }
  return TSelectionTableModel::data(index, role);
}

void SortByColumnTitles(QTableView* view, TMemTableModel* model, std::function<void()> after) {
  QHeaderView* header = view->horizontalHeader();
  header->setSectionsClickable(true);
  // The view is the connection's context, so the connection ends with the view. The model is held
  // by plain pointer and must live as long as the view.
  QObject::connect(header, &QHeaderView::sectionClicked, view, [model, after = std::move(after)](int column) {
    const int f = model->fieldOfColumn(column);
    TMemTable* t = model->table();
    if (f < 0 || !t) return;
    const QString field = t->fieldDefs()[size_t(f)].name;
    // A shown text sorts by the number it shows: its "num_" twin, or the field without "_str".
    QString plain = field;
    if (const int at = plain.indexOf(QLatin1String("_str")); at >= 0) plain.remove(at, 4);
    // For "udyn_str" the twin is "num_udyn_str" or "udyn"; for "imp1", which has no "_str" to
    // drop, only "num_imp1" counts.
    const bool hasTwin =
        t->hasField(QStringLiteral("num_") + field) || (plain != field && t->hasField(plain));
    TGridColumnSet own, twin;
    // The column is marked in exactly one of the two sets; one beyond their size is marked in
    // neither.
    if (column >= 0 && column < int(own.size())) (hasTwin ? twin : own).set(size_t(column));
    SortTableByColumn(*t, column, field, own, twin);
    if (after) after();
  });
}
