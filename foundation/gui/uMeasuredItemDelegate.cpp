/*
 * Computes a cell's size hint by first collecting what the size depends on into a look, then
 * asking the cache for that look, so the style measures only when the look is not kept. A size
 * given by the model bypasses both.
 */
#include "uMeasuredItemDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStyle>

bool TMeasuredItemDelegate::TLook::operator==(const TLook& o) const {
  return text == o.text && font == o.font && viewFont == o.viewFont && style == o.style && rect == o.rect &&
         decoration == o.decoration && icon == o.icon && features == o.features && alignment == o.alignment &&
         decorationPosition == o.decorationPosition && checkState == o.checkState && elide == o.elide &&
         direction == o.direction;
}

// Hashes only some of the fields operator== compares. Equal looks still hash alike, and looks that
// differ elsewhere, say in alignment, share a hash and are told apart by operator==.
size_t qHash(const TMeasuredItemDelegate::TLook& look, size_t seed) noexcept {
  return qHashMulti(seed, look.text, look.font, look.rect.width(), look.rect.height(), look.features,
                    look.checkState, look.icon);
}

QSize TMeasuredItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // As QStyledItemDelegate::sizeHint: a size the model gives, else the style's size of the cell's look.
  const QVariant given = index.data(Qt::SizeHintRole);
  if (given.isValid()) return given.toSize();
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  TLook look;
  look.text = opt.text;
  look.font = opt.font;
  if (widget) look.viewFont = widget->font();
  look.style = style;
  // Only the size of the rectangle is kept, not its position, so equal cells in different rows
  // share one entry.
  look.rect = opt.rect.size();
  look.decoration = opt.decorationSize;
  look.icon = opt.icon.isNull() ? 0 : opt.icon.cacheKey();
  look.features = int(opt.features);
  look.alignment = int(opt.displayAlignment);
  look.decorationPosition = int(opt.decorationPosition);
  look.checkState = int(opt.checkState);
  look.elide = int(opt.textElideMode);
  look.direction = int(opt.direction);
  return FSizes.sizeOf(
      look, [&] { return style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), widget); });
}

void MeasureEachLookOnce(QAbstractItemView* view) {
  if (view) view->setItemDelegate(new TMeasuredItemDelegate(view));
}
