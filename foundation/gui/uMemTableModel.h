#pragma once

// TMemTableModel: shows a TMemTable in Qt item views. Rows are the table's view (filter and sort order),
// columns its fields (or a chosen list of them). Edits made in a view go through the table: the row is
// made current, edited, and posted, so the table's hooks (beforePost, afterPost, ...) run as for any edit;
// a refused post cancels the edit, leaves the value as it was and reports the reason (editFailed).
// Changes made to the table by code reach the views through the table's signals.
//
//   auto* model = new TMemTableModel(&table, view);
//   view->setModel(model);
//   model->bindView(view);  // the view's current row follows the table's and the other way round

#include "uMemTable.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

class QAbstractItemView;

class TMemTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TMemTableModel(TMemTable* table, QObject* parent = nullptr);

  TMemTable* table() const { return FTable; }

  // Shows these fields in this order (names; an unknown name raises EMemTableError). Empty: every field.
  void setColumns(const QStringList& fieldNames);
  // The field shown in a column, -1 when none.
  int fieldOfColumn(int column) const;
  // Titles of the columns in their order, instead of the fields' captions (a missing or empty title
  // leaves the caption).
  void setColumnTitles(const QStringList& titles);
  // A number below lowest typed into the named field's column is refused: the cell keeps its value and
  // editFailed reports message. An empty cell is not refused. The name is looked up at each edit, so the
  // table may define its fields later or anew.
  void setLowest(const QString& fieldName, double lowest, const QString& message);
  // Text fields that hold formatted numbers: shown right-aligned as the number fields are.
  void setNumberTexts(const QStringList& fieldNames) { FNumberTexts = fieldNames; }
  void setReadOnly(bool on) { FReadOnly = on; }
  bool isReadOnly() const { return FReadOnly; }
  // The message of the last refused edit.
  QString lastError() const { return FLastError; }

  // Keeps the view's current row and the table's current row together.
  void bindView(QAbstractItemView* view);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // Display and edit roles give the typed value (Booleans as a check state instead); blobs show their
  // size. The edit role of an empty cell is an empty text.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  // Sorts the table on the column's field, text compared without regard to case.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 signals:
  void editFailed(const QString& message);

 private:
  void tableReset();
  void rowChanged(int viewRow);

  QPointer<TMemTable> FTable;
  std::vector<int> FColumns;  // empty: every field
  QStringList FTitles;
  QStringList FNumberTexts;
  struct TLowest {
    QString field;
    double lowest;
    QString message;
  };
  std::vector<TLowest> FLowest;
  bool FReadOnly = false;
  bool FInSetData = false;
  int FRowsInSetData = 0;  // the rows when setData began
  QString FLastError;
};
