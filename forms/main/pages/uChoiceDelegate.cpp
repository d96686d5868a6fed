#include "uChoiceDelegate.h"

#include <QComboBox>

TChoiceDelegate::TChoiceDelegate(std::vector<TChoiceEntry> choices, QObject* parent)
    : QStyledItemDelegate(parent), FChoices(std::move(choices)) {}

QString TChoiceDelegate::displayText(const QVariant& value, const QLocale& locale) const {
  bool ok = false;
  const int v = value.toInt(&ok);
  if (ok)
    for (const TChoiceEntry& c : FChoices)
      if (c.value == v) return c.text;
  return QStyledItemDelegate::displayText(value, locale);
}

QWidget* TChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
  (void)option;
  (void)index;
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QStringLiteral("cbChoice"));
  for (const TChoiceEntry& c : FChoices) combo->addItem(c.text, c.value);
  // A choice is taken as soon as it is picked.
  connect(combo, &QComboBox::activated, this, [this, combo] {
    emit const_cast<TChoiceDelegate*>(this)->commitData(combo);
    emit const_cast<TChoiceDelegate*>(this)->closeEditor(combo);
  });
  return combo;
}

void TChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* combo = qobject_cast<QComboBox*>(editor);
  if (!combo) return;
  combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole).toInt()));
}

void TChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
  auto* combo = qobject_cast<QComboBox*>(editor);
  if (!combo || combo->currentIndex() < 0) return;
  model->setData(index, combo->currentData(), Qt::EditRole);
}
