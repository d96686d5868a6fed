#include "uMaterialPropertyGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "uDisplayNumbers.h"
#include "uNumericEdit.h"

namespace {

// Category rows carry 0 as internal id; item rows their category's index + 1.
constexpr quintptr kCategoryId = 0;
// Significant digits of a number as the property grid shows it.
constexpr int kShownDigits = 10;
// Row height at 96 dpi.
constexpr int kRowHeight = 16;
constexpr double kReferenceDpi = 96.0;
// The largest share of the view's width that the divider takes when the names need less.
constexpr double kNameShareMax = 0.55;
// The room the values keep beside names however long, in average characters.
constexpr int kLeastValueChars = 10;

QVariantList choice(const QString& text, int value) {
  return {text, value};
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Model

TMaterialPropertyModel::TMaterialPropertyModel(TSimpleMatEditRec& record, QObject* parent)
    : QAbstractItemModel(parent), FRecord(record) {}

void TMaterialPropertyModel::setItems(std::vector<TPropCategory> categories, TPropTranslate translate) {
  beginResetModel();
  FCategories = std::move(categories);
  FTranslate = std::move(translate);
  endResetModel();
}

void TMaterialPropertyModel::setYesNo(const QString& yes, const QString& no) {
  FYes = yes;
  FNo = no;
  refresh();
}

void TMaterialPropertyModel::setEditable(bool editable) {
  if (FEditable == editable) return;
  FEditable = editable;
  refresh();
}

void TMaterialPropertyModel::refresh() {
  for (int c = 0; c < int(FCategories.size()); ++c) {
    const int n = int(FCategories[size_t(c)].items.size());
    if (n > 0)
      emit dataChanged(index(0, ColName, index(c, ColName)), index(n - 1, ColValue, index(c, ColName)));
  }
}

QModelIndex TMaterialPropertyModel::indexOf(const QString& ident, int column) const {
  for (int c = 0; c < int(FCategories.size()); ++c) {
    const auto& items = FCategories[size_t(c)].items;
    for (int i = 0; i < int(items.size()); ++i)
      if (items[size_t(i)].ident == ident) return index(i, column, index(c, ColName));
  }
  return {};
}

const TPropItem* TMaterialPropertyModel::itemAt(const QModelIndex& index) const {
  if (!index.isValid() || index.internalId() == kCategoryId) return nullptr;
  const size_t c = size_t(index.internalId() - 1);
  if (c >= FCategories.size() || index.row() >= int(FCategories[c].items.size())) return nullptr;
  return &FCategories[c].items[size_t(index.row())];
}

QString TMaterialPropertyModel::valueText(const TPropItem& item) const {
  const QVariant v = PropItemValue(FRecord, item);
  switch (item.kind) {
    case TPropItemKind::Group:
      return PropGroupText(FGroups, v.toInt());
    case TPropItemKind::YesNo:
      return PropYesNoText(v.toInt(), FYes, FNo);
    case TPropItemKind::Number:
      return FormatDisplayDigits(v.toDouble(), kShownDigits);
    case TPropItemKind::Calculated:
      return FCalcText ? FCalcText(v.toInt()) : QString();
    case TPropItemKind::Text:
      break;
  }
  return v.toString();
}

QModelIndex TMaterialPropertyModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= ColumnCount) return {};
  if (!parent.isValid())
    return row < int(FCategories.size()) ? createIndex(row, column, kCategoryId) : QModelIndex();
  if (parent.internalId() != kCategoryId || parent.row() >= int(FCategories.size())) return {};
  if (row >= int(FCategories[size_t(parent.row())].items.size())) return {};
  return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex TMaterialPropertyModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == kCategoryId) return {};
  return createIndex(int(child.internalId() - 1), ColName, kCategoryId);
}

int TMaterialPropertyModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return int(FCategories.size());
  if (parent.internalId() != kCategoryId || parent.column() != ColName) return 0;
  return parent.row() < int(FCategories.size()) ? int(FCategories[size_t(parent.row())].items.size()) : 0;
}

int TMaterialPropertyModel::columnCount(const QModelIndex&) const {
  return ColumnCount;
}

QVariant TMaterialPropertyModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (index.internalId() == kCategoryId) {
    if (index.row() >= int(FCategories.size())) return {};
    const TPropCategory& c = FCategories[size_t(index.row())];
    if (role == IdentRole) return c.ident;
    if (role == KindRole) return -1;
    if (role == Qt::DisplayRole && index.column() == ColName)
      return (FTranslate ? FTranslate(c.manual ? QStringLiteral("manual_") + c.ident : c.ident, c.label)
                         : c.label) +
             c.suffix;
    if (role == Qt::FontRole) {
      QFont f;
      f.setBold(true);
      return f;
    }
    return {};
  }
  const TPropItem* item = itemAt(index);
  if (!item) return {};
  switch (role) {
    case IdentRole:
      return item->ident;
    case KindRole:
      return int(item->kind);
    case Qt::DisplayRole:
      return index.column() == ColName ? PropItemCaption(*item, FTranslate) : valueText(*item);
    case Qt::EditRole:
      return index.column() == ColValue ? PropItemValue(FRecord, *item) : QVariant();
    case Qt::ToolTipRole:
      return index.column() == ColName ? PropItemCaption(*item, FTranslate) : QVariant();
    case ChoicesRole: {
      QVariantList out;
      if (item->kind == TPropItemKind::Group)
        for (const auto& [name, number] : FGroups) out.push_back(choice(name, number));
      if (item->kind == TPropItemKind::YesNo) out = {choice(FNo, 0), choice(FYes, 1)};
      return out;
    }
    default:
      return {};
  }
}

bool TMaterialPropertyModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const TPropItem* item = itemAt(index);
  if (!item || role != Qt::EditRole || index.column() != ColValue || !FEditable) return false;
  if (PropItemValue(FRecord, *item) == value) return true;
  if (!SetPropItemValue(FRecord, *item, value)) return false;
  emit dataChanged(index.siblingAtColumn(ColName), index);
  emit valueChanged(item->ident);
  return true;
}

Qt::ItemFlags TMaterialPropertyModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (const TPropItem* item = itemAt(index); item && FEditable && index.column() == ColValue &&
                                             !item->readOnly && item->kind != TPropItemKind::Calculated)
    f |= Qt::ItemIsEditable;
  if (index.internalId() == kCategoryId) f &= ~Qt::ItemIsSelectable;
  return f;
}

// ---------------------------------------------------------------------------------------------------------
// Delegate

QWidget* TMaterialPropertyDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                 const QModelIndex& index) const {
  switch (TPropItemKind(index.data(TMaterialPropertyModel::KindRole).toInt())) {
    case TPropItemKind::Text: {
      auto* ed = new QLineEdit(parent);
      ed->setObjectName(QStringLiteral("edInspText"));
      ed->setFrame(false);
      return ed;
    }
    case TPropItemKind::Group:
    case TPropItemKind::YesNo: {
      auto* cb = new QComboBox(parent);
      cb->setObjectName(QStringLiteral("cbInspChoice"));
      for (const QVariant& c : index.data(TMaterialPropertyModel::ChoicesRole).toList())
        cb->addItem(c.toList().value(0).toString(), c.toList().value(1));
      // A choice is the value: stored as soon as it is made.
      auto* self = const_cast<TMaterialPropertyDelegate*>(this);
      connect(cb, &QComboBox::activated, self, [self, cb] { emit self->commitData(cb); });
      return cb;
    }
    case TPropItemKind::Number: {
      auto* ed = new TNumericEdit(parent);
      ed->setObjectName(QStringLiteral("edInspNumber"));
      ed->SetValueType(vtFloat);
      ed->SetFloatFormat(ffGeneral);
      ed->setFrame(false);
      return ed;
    }
    case TPropItemKind::Calculated:
      break;
  }
  return nullptr;
}

void TMaterialPropertyDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QVariant v = index.data(Qt::EditRole);
  if (auto* num = qobject_cast<TNumericEdit*>(editor)) {
    num->ImmediateSetValue(v.toDouble(), false);
  } else if (auto* cb = qobject_cast<QComboBox*>(editor)) {
    cb->setCurrentIndex(cb->findData(v));
  } else if (auto* ed = qobject_cast<QLineEdit*>(editor)) {
    ed->setText(v.toString());
  }
}

void TMaterialPropertyDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                             const QModelIndex& index) const {
  if (auto* num = qobject_cast<TNumericEdit*>(editor)) {
    num->FlushChange();
    if (num->IsValid()) model->setData(index, double(num->Value()));  // a text that does not read: no change
  } else if (auto* cb = qobject_cast<QComboBox*>(editor)) {
    if (cb->currentIndex() >= 0) model->setData(index, cb->currentData());
  } else if (auto* ed = qobject_cast<QLineEdit*>(editor)) {
    model->setData(index, ed->text());
  }
}

QSize TMaterialPropertyDelegate::sizeHint(const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
  // A tree view asks for the rows' heights without their cells' rectangles, and the style wraps a text only
  // in a valid one: a wrapped value is measured in the width of its column, so that its row takes every line
  // of it.
  QStyleOptionViewItem measured = option;
  if (const auto* view = qobject_cast<const QTreeView*>(option.widget);
      view && (option.features & QStyleOptionViewItem::WrapText) &&
      index.column() == TMaterialPropertyModel::ColValue) {
    measured.rect.setWidth(view->columnWidth(index.column()));
    measured.rect.setHeight(std::max(measured.rect.height(), 1));
  }
  QSize s = QStyledItemDelegate::sizeHint(measured, index);
  const double dpi = option.widget ? option.widget->logicalDpiY() : kReferenceDpi;
  s.setHeight(std::max(s.height(), qRound(kRowHeight * dpi / kReferenceDpi)));
  return s;
}

// ---------------------------------------------------------------------------------------------------------
// View

TMaterialPropertyView::TMaterialPropertyView(TMaterialPropertyModel* model, QWidget* parent)
    : QTreeView(parent), FModel(model), FDelegate(new TMaterialPropertyDelegate(this)) {
  setModel(model);
  setItemDelegate(FDelegate);
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  header()->setStretchLastSection(false);  // the values' width is set with the divider's
  header()->setMinimumSectionSize(1);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A value longer than its column's room (a translated name, a reference) goes on as many lines as it needs.
  setWordWrap(true);
  const auto expand = [this] {
    expandAll();
    for (int c = 0; c < FModel->rowCount(); ++c) setFirstColumnSpanned(c, QModelIndex(), true);
    adaptToResolution();
    updateGeometry();  // the least width follows the names
  };
  const auto namesChanged = [this] {
    FNamesWidth = -1;
    FLeastValuesWidth = -1;
  };
  connect(model, &QAbstractItemModel::modelReset, this, namesChanged);
  connect(model, &QAbstractItemModel::layoutChanged, this, namesChanged);
  connect(model, &QAbstractItemModel::rowsInserted, this, namesChanged);
  connect(model, &QAbstractItemModel::rowsRemoved, this, namesChanged);
  connect(model, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& from, const QModelIndex& to) {
            if (from.column() <= TMaterialPropertyModel::ColName) FNamesWidth = -1;
            // Other values may ask for more room (their longest word).
            if (to.column() >= TMaterialPropertyModel::ColValue) {
              FLeastValuesWidth = -1;
              adaptToResolution();
              updateGeometry();
            }
          });
  connect(model, &QAbstractItemModel::modelReset, this, expand);
  expand();
  adaptToResolution();
}

int TMaterialPropertyView::namesWidth() const {
  if (FNamesWidth < 0) FNamesWidth = measureNames();
  return FNamesWidth;
}

int TMaterialPropertyView::measureNames() const {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  int widest = 0;
  for (int c = 0; c < FModel->rowCount(); ++c) {
    const QModelIndex category = FModel->index(c, TMaterialPropertyModel::ColName);
    for (int r = 0; r < FModel->rowCount(category); ++r) {
      const QModelIndex name = FModel->index(r, TMaterialPropertyModel::ColName, category);
      if (!isRowHidden(r, category)) widest = std::max(widest, FDelegate->sizeHint(option, name).width());
    }
  }
  // The names of a category stand one step in from its caption, itself a step in when the tree decorates
  // its root.
  return widest > 0 ? widest + indentation() * (rootIsDecorated() ? 2 : 1) : 0;
}

int TMaterialPropertyView::leastValuesWidth() const {
  if (FLeastValuesWidth >= 0) return FLeastValuesWidth;
  // The longest word of the values shown: a value wraps between its words, never inside one. Measured as the
  // style lays a cell's text out (its width rounded up).
  const QFontMetricsF metrics(font());
  double word = 0;
  for (int c = 0; c < FModel->rowCount(); ++c) {
    const QModelIndex category = FModel->index(c, TMaterialPropertyModel::ColName);
    for (int r = 0; r < FModel->rowCount(category); ++r)
      for (const QString& w : FModel->index(r, TMaterialPropertyModel::ColValue, category)
                                  .data(Qt::DisplayRole)
                                  .toString()
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts))
        word = std::max(word, metrics.horizontalAdvance(w));
  }
  // The text stands a focus frame's margin and a pixel in from each side of its cell.
  const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  FLeastValuesWidth =
      std::max(kLeastValueChars * fontMetrics().averageCharWidth(), int(std::ceil(word)) + margins);
  return FLeastValuesWidth;
}

QSize TMaterialPropertyView::minimumSizeHint() const {
  // Room for the longest name and a few characters of value: a window laid out around the view keeps it.
  QSize least = QTreeView::minimumSizeHint();
  if (const int names = namesWidth(); names > 0)
    least.setWidth(std::max(least.width(), names + leastValuesWidth() +
                                               verticalScrollBar()->sizeHint().width() + 2 * frameWidth()));
  return least;
}

void TMaterialPropertyView::adaptToResolution() {
  // The divider at its width for the resolution, but never taking more than its share of a narrow view,
  // so that values stay in sight without scrolling sideways; wider when a name needs it (in the language
  // shown), as long as the values keep a few characters of room.
  const int divider = qRound(DividerWidth * logicalDpiX() / kReferenceDpi);
  const int room = viewport()->width();
  const int share = qRound(room * kNameShareMax);
  int width = std::max(share > 0 ? std::min(divider, share) : divider, namesWidth());
  if (room > 0) width = std::min(width, room - leastValuesWidth());
  width = std::max(width, 1);
  // The values take the room right of the divider, inside the viewport (whose width changes as the vertical
  // scroll bar comes and goes with the rows' heights).
  const int values = std::max(room - width, 1);
  if (columnWidth(TMaterialPropertyModel::ColName) != width)
    setColumnWidth(TMaterialPropertyModel::ColName, width);
  if (columnWidth(TMaterialPropertyModel::ColValue) == values) return;
  setColumnWidth(TMaterialPropertyModel::ColValue, values);
  scheduleDelayedItemsLayout();  // the values' rows take the lines their new room asks for
}

void TMaterialPropertyView::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  adaptToResolution();
}

bool TMaterialPropertyView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Resize) adaptToResolution();
  return QTreeView::viewportEvent(event);
}

void TMaterialPropertyView::changeEvent(QEvent* event) {
  QTreeView::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    FNamesWidth = -1;
    FLeastValuesWidth = -1;
    adaptToResolution();
    updateGeometry();
  }
}

void TMaterialPropertyView::commitOpenEditor() {
  const QModelIndex at = currentIndex().siblingAtColumn(TMaterialPropertyModel::ColValue);
  if (QWidget* editor = indexWidget(at)) FDelegate->setModelData(editor, FModel, at);
}

void TMaterialPropertyView::closeOpenEditor() {
  const QModelIndex at = currentIndex().siblingAtColumn(TMaterialPropertyModel::ColValue);
  if (QWidget* editor = indexWidget(at)) closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool TMaterialPropertyView::editItem(const QString& ident, QWidget** editor) {
  const QModelIndex at = FModel->indexOf(ident, TMaterialPropertyModel::ColValue);
  if (!at.isValid() || !(FModel->flags(at) & Qt::ItemIsEditable)) return false;
  setCurrentIndex(at);
  if (!indexWidget(at)) edit(at);
  if (editor) *editor = indexWidget(at);
  return indexWidget(at) != nullptr;
}

void TMaterialPropertyView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // A click on a name edits the value beside it.
  if (current.isValid() && current.column() == TMaterialPropertyModel::ColName && FModel->itemAt(current)) {
    setCurrentIndex(current.siblingAtColumn(TMaterialPropertyModel::ColValue));
    return;
  }
  QTreeView::currentChanged(current, previous);
  emit itemSelected(FModel->itemAt(current) ? current.data(TMaterialPropertyModel::IdentRole).toString()
                                            : QString());
}
