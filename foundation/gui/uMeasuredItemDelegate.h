#pragma once

// An item delegate that measures each look of a cell once: the size a cell needs (its text, font, icon, check
// box and layout as the style lays them out) is kept and given again for any cell that looks the same. A view
// refilled with mostly the same texts, or fitted to its contents more than once, measures only what it has
// not measured yet. Painting and editing are QStyledItemDelegate's.

#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QStyle;

// Sizes kept by what each depends on (its look) and measured once per look; when Cap are kept, they all go at
// once.
template <class TLookKey, int Cap>
class TSizesByLook {
 public:
  template <class Measure>
  QSize sizeOf(const TLookKey& look, Measure&& measure) {
    if (const auto known = FSizes.constFind(look); known != FSizes.constEnd()) return *known;
    if (FSizes.size() >= Cap) FSizes.clear();
    return *FSizes.insert(look, measure());
  }

 private:
  QHash<TLookKey, QSize> FSizes;
};

class TMeasuredItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // What a cell's size depends on.
  struct TLook {
    QString text;
    QFont font, viewFont;
    const QStyle* style = nullptr;
    QSize rect, decoration;
    qint64 icon = 0;
    int features = 0, alignment = 0, decorationPosition = 0, checkState = 0, elide = 0, direction = 0;
    bool operator==(const TLook& o) const;
  };

 private:
  // Sizes of many values go all at once.
  static constexpr int kMeasuredLooks = 2048;
  mutable TSizesByLook<TLook, kMeasuredLooks> FSizes;
};

size_t qHash(const TMeasuredItemDelegate::TLook& look, size_t seed = 0) noexcept;

// Gives the view a TMeasuredItemDelegate as its item delegate (the one it had is left to its parent).
void MeasureEachLookOnce(QAbstractItemView* view);
