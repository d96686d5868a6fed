/*
 * Maps view rows and columns onto a table's records and fields, and sends edits back through the
 * table. fieldOfColumn does the column mapping for reading, flags, editing and sorting, and its -1
 * also covers a table that is gone. An edit runs through setData as move, edit, set, check and
 * post, with FInSetData raised so that the table's signals during the post neither reset the views
 * nor move the current row. bindView ties the two current rows together and needs the view's model
 * set first.
 */
#include "uMemTableModel.h"

#include "uHelpers.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

TMemTableModel::TMemTableModel(TMemTable* table, QObject* parent)
    : QAbstractTableModel(parent), FTable(table) {
  if (!table) return;
  connect(table, &TMemTable::tableReset, this, &TMemTableModel::tableReset);
  connect(table, &TMemTable::rowChanged, this, &TMemTableModel::rowChanged);
}

// Names are resolved into a local list before the reset begins, so an unknown name throws with the
// old columns still in place. What is kept are field indexes, not names.
void TMemTableModel::setColumns(const QStringList& fieldNames) {
  std::vector<int> cols;
  for (const QString& n : fieldNames) {
    const int i = FTable ? FTable->fieldIndex(n) : -1;
    if (i < 0) throw EMemTableError(QStringLiteral("Field '%1' not found").arg(n));
    cols.push_back(i);
  }
  beginResetModel();
  FColumns = cols;
  endResetModel();
}

// Limits add up: a second call for the same field does not replace the first, and setData checks
// both.
void TMemTableModel::setLowest(const QString& fieldName, double lowest, const QString& message) {
  FLowest.push_back({fieldName, lowest, message});
}

// With FColumns {4, 1}, column 0 gives field 4, column 1 gives field 1 and column 2 gives -1. If
// the table now has only 3 fields, column 0 gives -1 too, so a stale index never reaches
// fieldDefs.
int TMemTableModel::fieldOfColumn(int column) const {
  if (!FTable || column < 0) return -1;
  if (FColumns.empty()) return column < FTable->fieldCount() ? column : -1;
  return column < int(FColumns.size()) && FColumns[size_t(column)] < FTable->fieldCount()
             ? FColumns[size_t(column)]
             : -1;
}

int TMemTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !FTable) return 0;
  return FTable->recordCount();
}

int TMemTableModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !FTable) return 0;
  return FColumns.empty() ? FTable->fieldCount() : int(FColumns.size());
}

QVariant TMemTableModel::data(const QModelIndex& index, int role) const {
  const int f = fieldOfColumn(index.column());
  // A missing table makes f negative, so this test must stay ahead of the uses of FTable below.
  if (!index.isValid() || f < 0) return {};
  const TFieldType type = FTable->fieldDefs()[size_t(f)].type;
  const QVariant v = FTable->valueAt(index.row(), f);
  const bool isNull = !v.isValid() || v.isNull();
  // Booleans answer the check state role alone, a null one as unchecked; any text role gets
  // nothing, so no "true" or "false" appears beside the box.
  if (type == TFieldType::Boolean) {
    if (role == Qt::CheckStateRole) return (!isNull && v.toBool()) ? Qt::Checked : Qt::Unchecked;
    return {};
  }
  if (role == Qt::DisplayRole) {
    if (type == TFieldType::Blob)
      return isNull ? QVariant() : QVariant(QStringLiteral("(%1 bytes)").arg(v.toByteArray().size()));
    return v;
  }
  if (role == Qt::EditRole) {
    if (type == TFieldType::Blob) return {};
    return isNull ? QVariant(QString()) : v;
  }
  if (role == Qt::TextAlignmentRole &&
      (type == TFieldType::Integer || type == TFieldType::LargeInt || type == TFieldType::Float ||
       FNumberTexts.contains(FTable->fieldDefs()[size_t(f)].name, Qt::CaseInsensitive)))
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant TMemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  if (section >= 0 && section < FTitles.size() && !FTitles[section].isEmpty()) return FTitles[section];
  const int f = fieldOfColumn(section);
  return f < 0 ? QVariant() : QVariant(FTable->fieldDefs()[size_t(f)].caption());
}

void TMemTableModel::setColumnTitles(const QStringList& titles) {
  FTitles = titles;
  // Without columns the last section would be -1, which is no valid range to announce.
  if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

Qt::ItemFlags TMemTableModel::flags(const QModelIndex& index) const {
  const int f = fieldOfColumn(index.column());
  if (!index.isValid() || f < 0) return Qt::NoItemFlags;
  Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (FReadOnly) return fl;
  const TFieldType type = FTable->fieldDefs()[size_t(f)].type;
  if (type == TFieldType::Boolean) return fl | Qt::ItemIsUserCheckable;
  if (type != TFieldType::Blob) fl |= Qt::ItemIsEditable;
  return fl;
}

bool TMemTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const int f = fieldOfColumn(index.column());
  if (!index.isValid() || f < 0 || FReadOnly || !FTable) return false;
  const TFieldType type = FTable->fieldDefs()[size_t(f)].type;
  QVariant v = value;
  if (type == TFieldType::Boolean) {
    if (role != Qt::CheckStateRole && role != Qt::EditRole) return false;
    // Only a full check counts as true; a partial check state is stored as false.
    if (role == Qt::CheckStateRole) v = value.toInt() == Qt::Checked;
  } else if (role != Qt::EditRole) {
    return false;
  }
  // An edit left empty in a view is an empty cell, not an empty text that fails to convert.
  if (v.typeId() == QMetaType::QString && v.toString().isEmpty() && type != TFieldType::String &&
      type != TFieldType::Memo)
    v = QVariant();
  // Both are set before the table is touched: tableReset compares its row count with this one, and
  // bindView's selection handler stays still while the flag is up.
  FInSetData = true;
  FRowsInSetData = rowCount();
  try {
    FTable->setRecNo(index.row());
    FTable->edit();
    FTable->setValue(f, v);
    // The value as the table converted it: a text below the field's lowest is refused like any bad text.
    const QVariant stored = FTable->value(f);
    // The negated comparison also refuses a NaN. With a lowest of 0, -1 is refused, 0 passes and
    // an empty cell is skipped. Throwing before post leaves the row in edit, so the cancel below
    // drops the value.
    for (const TLowest& l : FLowest)
      if (FTable->fieldIndex(l.field) == f && !stored.isNull() && !(stored.toDouble() >= l.lowest))
        throw EMemTableError(l.message);
    FTable->post();
  } catch (const EMemTableError& e) {
    FLastError = e.message();
  } catch (const EAbort&) {
    // An abort carries no message, so editFailed then reports an empty text.
    FLastError.clear();
  } catch (const std::exception& e) {
    FLastError = QString::fromLocal8Bit(e.what());
  }
  FInSetData = false;
  if (FTable->state() == TDataSetState::Edit || FTable->state() == TDataSetState::Insert) {
    FTable->cancel();
    emit editFailed(FLastError);
    return false;
  }
  FLastError.clear();
  return true;
}

// A column without a field, such as -1, leaves the order as it is. A failed sort is reported
// through editFailed as well.
void TMemTableModel::sort(int column, Qt::SortOrder order) {
  const int f = fieldOfColumn(column);
  if (f < 0) return;
  try {
    FTable->sortOn(FTable->fieldDefs()[size_t(f)].name,
                   soCaseInsensitive | (order == Qt::DescendingOrder ? soDescending : 0u));
  } catch (const EMemTableError& e) {
    FLastError = e.message();
    emit editFailed(FLastError);
  }
}

void TMemTableModel::tableReset() {
  // A view commits an edit through setData and closes the cell's editor after it returns: a reset in
  // between (the table refilled by what the post set off) would take the editor from the view first. With
  // as many rows as before, the cells are refreshed in place instead.
  if (FInSetData && rowCount() == FRowsInSetData) {
    if (rowCount() > 0 && columnCount() > 0)
      emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    return;
  }
  beginResetModel();
  endResetModel();
}

void TMemTableModel::rowChanged(int viewRow) {
  if (viewRow < 0 || viewRow >= rowCount()) return;
  emit dataChanged(index(viewRow, 0), index(viewRow, columnCount() - 1));
}

void TMemTableModel::bindView(QAbstractItemView* view) {
  if (!view || !FTable) return;
  auto* sel = view->selectionModel();
  if (!sel) return;
  QPointer<QAbstractItemView> v(view);
  // Keeps the column the user was in and changes only the row. Returning when the row is already
  // current ends the loop between the two sides: a click on row 3 sets record 3, the table
  // announces 3, and the view is already there.
  auto showCurrent = [this, v](int row) {
    if (!v || !v->selectionModel() || row < 0 || row >= rowCount()) return;
    const QModelIndex cur = v->currentIndex();
    if (cur.isValid() && cur.row() == row) return;
    const QModelIndex target = index(row, cur.isValid() ? cur.column() : 0);
    v->selectionModel()->setCurrentIndex(target,
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  };
  connect(FTable, &TMemTable::currentRowChanged, view, showCurrent);
  // A reset clears the view's current index. The view connected to the model earlier, in setModel,
  // so its own reset has run by the time the table's row is selected again.
  connect(this, &QAbstractItemModel::modelReset, view, [this, showCurrent]() {
    if (FTable) showCurrent(FTable->recNo());
  });
  connect(sel, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    if (!FTable || !current.isValid() || FInSetData || current.row() == FTable->recNo()) return;
    try {
      FTable->setRecNo(current.row());  // posts a pending edit of the row left
    } catch (const std::exception& e) {
      FLastError = QString::fromLocal8Bit(e.what());
      emit editFailed(FLastError);
    }
  });
  // The table's row wins at the start; from here on either side can lead.
  showCurrent(FTable->recNo());
}
