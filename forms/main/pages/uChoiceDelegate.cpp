#include "uChoiceDelegate.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPersistentModelIndex>
#include <QPointer>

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
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QStringLiteral("cbChoice"));
  for (const TChoiceEntry& c : FChoices) combo->addItem(c.text, c.value);
  // A choice is taken as soon as it is picked. Taking it may refill the table, which closes its editors
  // itself: the list is then no longer the view's and is left alone.
  const QPointer<QAbstractItemView> view =
      parent ? qobject_cast<QAbstractItemView*>(parent->parentWidget()) : nullptr;
  const QPersistentModelIndex cell(index);
  const QPointer<QComboBox> list(combo);
  const auto shown = [view, cell, list] {
    return list && view && cell.isValid() && view->indexWidget(cell) == list;
  };
  connect(combo, &QComboBox::activated, this, [this, combo, shown] {
    auto* self = const_cast<TChoiceDelegate*>(this);
    if (shown()) emit self->commitData(combo);
    if (shown()) emit self->closeEditor(combo);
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

bool TChoiceDelegate::eventFilter(QObject* object, QEvent* event) {
  // A list the view let go of when its table was refilled keeps this filter (the view removes only its own
  // delegate's) and loses the focus as it is hidden: it is neither written nor closed a second time.
  if (auto* editor = qobject_cast<QWidget*>(object); editor && editor->isHidden()) return false;
  return QStyledItemDelegate::eventFilter(object, event);
}
