#pragma once

// A choice list for a table column that stores an enumeration as an integer: the cell shows the choice's
// text and is edited with a drop-down list of the choices; the model receives the integer of the choice.

#include <QStyledItemDelegate>

#include <vector>

#include "uHomePageState.h"

class TChoiceDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  TChoiceDelegate(std::vector<TChoiceEntry> choices, QObject* parent = nullptr);

  // The text of the choice carrying the value; the value itself when none does.
  QString displayText(const QVariant& value, const QLocale& locale) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

  const std::vector<TChoiceEntry>& choices() const { return FChoices; }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  std::vector<TChoiceEntry> FChoices;
};
