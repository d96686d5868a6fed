#pragma once

// Small helpers the sheets and dialogs of the main window share: the translated texts they make in code,
// the dictionary's active language for the names of the reference data, and a table model whose columns
// are editable as a rule says.

#include <QString>

#include <functional>

class QTableView;

#include "uLCALang.h"
#include "uMemTableModel.h"

// The active language of the program's dictionary (French without one).
TLCALang SheetLCALang();

// A model of a memory table whose cells are edited (or checked) only in the fields the rule allows.
class TRuledTableModel : public TMemTableModel {
 public:
  TRuledTableModel(TMemTable* table, std::function<bool(const QString& field)> editable, QObject* parent);
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::function<bool(const QString&)> FEditable;
};

// The model of a selection grid: only the ticks ("checked") are edited, never the names; a ticked row shows
// the swatch of its colour (its "color", 0x00BBGGRR) before its name, in the first column after the ticks.
class TSelectionTableModel : public TRuledTableModel {
 public:
  TSelectionTableModel(TMemTable* table, QObject* parent);
  QVariant data(const QModelIndex& index, int role) const override;
};

// The model of an element's materials grid: a selection grid where the mass ("massFinish") of a material
// counted without a thickness (its "thickness" reads "-") is in bold blue.
class TItemMaterialsTableModel : public TSelectionTableModel {
 public:
  using TSelectionTableModel::TSelectionTableModel;
  QVariant data(const QModelIndex& index, int role) const override;
};

// A click on a column title of the grid sorts its table by the column's values: by the field's numeric twin
// ("num_" + field, the value behind a formatted text, or the field without its "_str") when the table has
// one, else by the field itself; each click on a title reverses the order. after, when given, runs once the
// table is sorted (to draw the charts again).
void SortByColumnTitles(QTableView* view, TMemTableModel* model, std::function<void()> after);
