#pragma once

// Small helpers the sheets and dialogs of the main window share: the translated texts they make in code,
// the dictionary's active language for the names of the reference data, and a table model whose columns
// are editable as a rule says.

#include <QString>

#include <functional>

#include "uLCALang.h"
#include "uMemTableModel.h"

// The text of "manual_" + id in the active language; defaultText without a dictionary.
QString SheetText(const char* id, const char* defaultText);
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
