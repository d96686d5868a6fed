#include "uProjectTree.h"

#include <QCheckBox>
#include <QDataStream>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "uDicoText.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"
#include "uMaterialsDB.h"
#include "uMeasuredItemDelegate.h"
#include "uOrmaEnergy.h"
#include "uOrmaGroup.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaTechnical.h"
#include "uOrmaWindow.h"
#include "uProjectServices.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "ufmLoadImages.h"
#include "ufmPickConstruction.h"

namespace {

// Size of the tree's pictures and of the mark of an element that is not ready.
constexpr int kIconSize = 32;
constexpr int kNotReadyMark = 12;
const QColor kNotLinkedColour(0xe0, 0x8a, 0x00);
// Node height and column widths of the tree (logical pixels).
constexpr int kCaptionColumnWidth = 185;
constexpr int kUValueColumnWidth = 71;
// Suffix of a copied element's name.
const char kCopySuffix[] = " (1)";
// The longest name the pane keeps room for, in average characters with the name's picture and indentation:
// a longer one (a user's long element name) is shortened, and read whole in its tool tip.
constexpr int kMostNameChars = 48;

// The picture of a node: a coloured tile with a short sign; the colours tell the families apart.
QPixmap drawTreeImage(int image) {
  struct Look {
    QColor colour;
    const char* sign;
  };
  static const Look looks[tiCount] = {
      {QColor(0x4a, 0x6f, 0xa5), "P"},  {QColor(0x80, 0x80, 0x80), "E"},  {QColor(0xb5, 0x65, 0x3b), "W"},
      {QColor(0x9c, 0x3d, 0x2e), "R"},  {QColor(0x7a, 0x5c, 0x3c), "F"},  {QColor(0xd0, 0x9a, 0x70), "w"},
      {QColor(0xa8, 0x8c, 0x6c), "f"},  {QColor(0x3d, 0x8f, 0xc6), "G"},  {QColor(0x6b, 0x4f, 0x2f), "D"},
      {QColor(0xe0, 0xa0, 0x20), "En"}, {QColor(0x5a, 0x7d, 0x5a), "T"},  {QColor(0xc0, 0x39, 0x2b), "Pr"},
      {QColor(0xd3, 0x54, 0x00), "Di"}, {QColor(0x29, 0x80, 0xb9), "Sa"}, {QColor(0xf1, 0xc4, 0x0f), "El"},
      {QColor(0x16, 0xa0, 0x85), "Ve"}, {QColor(0x27, 0xae, 0x60), "PV"}, {QColor(0xe6, 0x7e, 0x22), "ST"}};
  QPixmap pm(kIconSize, kIconSize);
  pm.fill(Qt::transparent);
  if (image < 0 || image >= tiCount) return pm;
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(looks[image].colour.darker(130));
  p.setBrush(looks[image].colour);
  p.drawRoundedRect(QRectF(2, 2, kIconSize - 4, kIconSize - 4), 5, 5);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(kIconSize / 2);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, QLatin1String(looks[image].sign));
  return pm;
}

// Whether the node shows the not-ready mark: an element, except the project, that cannot be computed.
bool ShowsNotReady(const TProjectNodeData& node) {
  return node.Kind == pnkElement && node.Element && node.Element->elemtype() != eltOrmaProject &&
         !node.Element->Ready();
}

// Whether the node shows the not-linked mark: a construction element of a project with an LCA whose layers
// include a material linked to no LCA data set (that layer is left out of the element's LCA).
bool ShowsNotLinked(const TProjectNodeData& node) {
  if (node.Kind != pnkElement || !node.Element || node.Element->elemtype() != eltOrmaItem) return false;
  auto* item = static_cast<TOrmaItem*>(node.Element);
  const TOrmaProject* project = item->Project();
  return project && project->IsLCA() && !item->LayersWithoutLCA().isEmpty();
}

// The tree's view. Its U values are always whole and in sight: the names' column takes the room they leave.
// The view asks for room for the widest name (up to kMostNameChars) as its size hint, which the window gives
// the pane wherever its pages leave it; in a pane narrower than that (a window too small for the tree beside
// its page, a user's very long name) a name that does not fit is shortened with "…" and shown whole in its
// tool tip, rather than pushing the U values out of sight.
// Its U values' column is as wide as its title (with its unit) and the values of the rows in sight, in every
// language, as the header fits a column to its contents: the rows from the top of the view to its bottom
// edge or, with the last row among them, the last row and a view's height of rows above it. It is fitted
// after a layout, a scroll, a change of values or of the title. The width of each value text is measured
// once for the view's font and style, so that selecting node after node down a long tree (a scroll of one
// row each time) lays out no text; a project of thousands of elements would otherwise compute a thousand U
// values at each layout, and measure the rows in sight at each step.
class TProjectNamesView : public QTreeView {
 public:
  explicit TProjectNamesView(QWidget* parent) : QTreeView(parent) {
    header()->installEventFilter(this);
    FForgetFittedHeight.setSingleShot(true);
    FForgetFittedHeight.setInterval(0);
    connect(&FForgetFittedHeight, &QTimer::timeout, this, [this] { FFittedHeight = -1; });
  }

  // The names changed (the model's nodes, their texts, the language): measured again once events are
  // processed, or when the view is laid out before.
  void namesChanged() {
    FNamesWidth = -1;
    if (FFitPending) return;
    FFitPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          FFitPending = false;
          fitNames();
        },
        Qt::QueuedConnection);
  }

  void fitUValueColumn() {
    QHeaderView* h = header();
    constexpr int column = TProjectTreeModel::colUValue;
    if (!model() || column >= h->count()) return;
    ensurePolished();
    if (FTitleWidth < 0) FTitleWidth = h->sectionSizeHint(column);
    int width = FTitleWidth;
    // The values of the rows in sight computed at once: elements of one construction read it once.
    const TOrmaItemReadScope sharedConstructions;
    const auto [first, last] = measuredRows();
    for (QModelIndex row = first; row.isValid(); row = indexBelow(row)) {
      width = std::max(width, valueWidth(row.siblingAtColumn(column)));
      if (row == last) break;
    }
    width = std::clamp(width, h->minimumSectionSize(), h->maximumSectionSize());
    FFittedHeight = viewport()->height();
    if (!FForgetFittedHeight.isActive()) FForgetFittedHeight.start();
    if (width == h->sectionSize(column)) return;
    h->resizeSection(column, width);
    // The names take the room the U values leave.
    fitNames();
  }

  // The title's width is measured again at the next fit.
  void forgetTitleWidth() { FTitleWidth = -1; }

  // The name of the node does not fit its cell: it is shown shortened.
  bool nameShortened(const QModelIndex& index) const {
    const QModelIndex name = index.siblingAtColumn(TProjectTreeModel::colCaption);
    const QRect cell = visualRect(name);
    if (!name.isValid() || cell.isEmpty()) return false;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = cell;
    return itemDelegateForIndex(name)->sizeHint(option, name).width() > cell.width();
  }

  QSize minimumSizeHint() const override {
    QSize least = QTreeView::minimumSizeHint();
    least.setWidth(std::max(least.width(), kCaptionColumnWidth + kUValueColumnWidth));
    return least;
  }

  // Room for the widest name and the U values beside it.
  QSize sizeHint() const override {
    QSize hint = QTreeView::sizeHint();
    const int names = std::min(namesWidth(), kMostNameChars * fontMetrics().averageCharWidth());
    // The vertical scroll bar counted where the rows need it (a project that fills the pane's height): beside
    // a wide page (the energy page at 1280 pixels) its room is worth keeping for the page.
    const QScrollBar* bar = verticalScrollBar();
    const int barWidth = bar->maximum() > bar->minimum() ? bar->sizeHint().width() : 0;
    hint.setWidth(std::max(minimumSizeHint().width(), names + uValuesWidth() + barWidth + 2 * frameWidth()));
    return hint;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    FResizing = true;
    QTreeView::resizeEvent(event);
    FResizing = false;
  }
  void updateGeometries() override {
    QTreeView::updateGeometries();
    // A resize that leaves the view as high shows the rows a fit measured in this pass of the event loop
    // (their values are the ones the model keeps for the pass).
    if (!FResizing || viewport()->height() != FFittedHeight) fitUValueColumn();
    fitNames();
  }
  // A shortened name shows whole in its tool tip.
  bool viewportEvent(QEvent* event) override {
    if (event->type() == QEvent::ToolTip) {
      const auto* help = static_cast<QHelpEvent*>(event);
      const QModelIndex index = indexAt(help->pos());
      if (index.column() == TProjectTreeModel::colCaption && nameShortened(index)) {
        QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), viewport(),
                           visualRect(index));
        return true;
      }
    }
    return QTreeView::viewportEvent(event);
  }
  void scrollContentsBy(int dx, int dy) override {
    QTreeView::scrollContentsBy(dx, dy);
    if (dy != 0) fitUValueColumn();
  }

  void changeEvent(QEvent* event) override {
    const bool looks = event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange;
    if (looks) {
      FValueWidths = {};
      FTitleWidth = -1;
    }
    QTreeView::changeEvent(event);
    if (looks) {
      FTextWidths.clear();
      namesChanged();
    }
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == header() &&
        (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
      FTitleWidth = -1;
      fitUValueColumn();
    }
    return QTreeView::eventFilter(watched, event);
  }

 private:
  int uValuesWidth() const {
    return isColumnHidden(TProjectTreeModel::colUValue) ? 0 : columnWidth(TProjectTreeModel::colUValue);
  }

  // The names' column as wide as the room left of the U values.
  void fitNames() {
    if (!model()) return;
    const int width = std::max(viewport()->width() - uValuesWidth(), header()->minimumSectionSize());
    if (columnWidth(TProjectTreeModel::colCaption) != width)
      setColumnWidth(TProjectTreeModel::colCaption, width);
    // The room asked for follows the names and the U values' column.
    if (const int wanted = sizeHint().width(); wanted != FWantedWidth) {
      FWantedWidth = wanted;
      updateGeometry();
    }
  }

  int namesWidth() const {
    if (FNamesWidth < 0) FNamesWidth = measureNames();
    return FNamesWidth;
  }

  // The widest name with its picture, its margins and its indentation, over every node (of collapsed
  // folders too: the pane does not change its width as a folder opens). A text measured once is known
  // until the font changes: a rebuilt tree of thousands of elements asks the delegate only for new names.
  int measureNames() const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int widest = 0;
    const auto walk = [&](const auto& self, const QModelIndex& parent, int depth) -> void {
      const int rows = model()->rowCount(parent);
      for (int r = 0; r < rows; ++r) {
        const QModelIndex name = model()->index(r, TProjectTreeModel::colCaption, parent);
        const QString text = name.data(Qt::DisplayRole).toString();
        auto it = FTextWidths.constFind(text);
        if (it == FTextWidths.constEnd())
          it = FTextWidths.insert(text, itemDelegateForIndex(name)->sizeHint(option, name).width());
        widest = std::max(widest, *it + indentation() * depth);
        if (!(name.flags() & Qt::ItemNeverHasChildren)) self(self, name, depth + 1);
      }
    };
    walk(walk, rootIndex(), rootIsDecorated() ? 1 : 0);
    return widest;
  }

  // The first and the last row measured (in the caption's column), as the header picks them.
  std::pair<QModelIndex, QModelIndex> measuredRows() const {
    const int x = columnViewportPosition(TProjectTreeModel::colCaption);
    const int height = viewport()->height();
    const QModelIndex top = indexAt(QPoint(x, 0));
    const QModelIndex bottom = indexAt(QPoint(x, height));
    if (top.isValid() && bottom.isValid() && indexBelow(bottom).isValid()) return {top, bottom};
    // The last row in sight: it and a view's height of rows above the one before it.
    QModelIndex last = top.isValid() ? top : model()->index(0, TProjectTreeModel::colCaption);
    for (QModelIndex next = last; next.isValid(); next = indexBelow(next)) last = next;
    if (!last.isValid()) return {};
    QModelIndex first = indexAbove(last).isValid() ? indexAbove(last) : last;
    for (int remaining = height; remaining > 0 && indexAbove(first).isValid(); first = indexAbove(first))
      remaining -= rowHeight(first);
    return {first, last};
  }

  // The width a value's cell asks for. The column's cells differ by their text only (no picture, font or
  // check box of their own), so a width is kept per text.
  int valueWidth(const QModelIndex& index) {
    return FValueWidths
        .sizeOf(index.data().toString(),
                [&] {
                  QStyleOptionViewItem option;
                  initViewItemOption(&option);
                  return itemDelegateForIndex(index)->sizeHint(option, index);
                })
        .width();
  }

  mutable int FNamesWidth = -1;             // the widest name as last measured; -1: to measure again
  mutable QHash<QString, int> FTextWidths;  // the room each text measured needs
  int FWantedWidth = -1;                    // the width the layout was last asked for
  bool FFitPending = false;
  static constexpr int kKeptValueWidths = 4096;
  TSizesByLook<QString, kKeptValueWidths> FValueWidths;  // the room each value text measured needs
  int FTitleWidth = -1;                                  // the U values' title as measured; -1: to measure
  // The view's height at the last fit of the U values, forgotten when the program waits for the user again.
  int FFittedHeight = -1;
  QTimer FForgetFittedHeight;
  bool FResizing = false;
};

}  // namespace

bool BelongsToProject(const TOrmaElem* elem, const TOrmaProject* project) {
  // Up the parents to the top (a project may stand as its own parent).
  const TOrmaElem* top = elem;
  while (top && top->Parent() && top->Parent() != top && top->elemtype() != eltOrmaProject)
    top = top->Parent();
  // An element above which no project stands (one being built) is let through.
  return !top || top == project || top->elemtype() != eltOrmaProject;
}

// ---------------------------------------------------------------------------------------------------------
// TProjectTreeModel

const char* const TProjectTreeModel::kElementMime = "application/x-vitrel-tree-element";

TProjectTreeModel::TProjectTreeModel(QObject* parent) : QAbstractItemModel(parent) {
  FForgetRowValues.setSingleShot(true);
  FForgetRowValues.setInterval(0);
  connect(&FForgetRowValues, &QTimer::timeout, this, [this] { FRowValues.clear(); });
  retranslate();
}

TProjectTreeModel::~TProjectTreeModel() = default;

void TProjectTreeModel::setProject(TOrmaProject* project, const TTharmelServices* services) {
  FProject = project;
  FServices = services;
  rebuild();
}

void TProjectTreeModel::rebuild() {
  beginResetModel();
  if (FSource) FProject = FSource();
  forgetRowValues();
  FRoots.clear();
  FNodeOfElement.clear();
  FMode = TreeModeOf(FProject, FServices);
  int row = 0;
  for (TTreeRoot r : TreeRoots(FMode)) {
    auto node = std::make_unique<Node>();
    node->row = row++;
    switch (r) {
      case TTreeRoot::project:
        node->data = {FProject, pnkElement};
        break;
      case TTreeRoot::energy:
        node->data = {FProject->energy(), pnkElement};
        break;
      case TTreeRoot::technicalFolder:
        node->data = {nullptr, pnkTechnicalFolder};
        break;
      case TTreeRoot::elementsFolder:
        node->data = {nullptr, pnkElementsFolder};
        break;
    }
    if (node->data.Element) FNodeOfElement.insert(node->data.Element, node.get());
    fillChildren(node.get());
    FRoots.push_back(std::move(node));
  }
  endResetModel();
}

void TProjectTreeModel::fillChildren(Node* node) {
  forgetRowValues();
  for (const auto& c : node->children) FNodeOfElement.remove(c->data.Element);
  node->children.clear();
  std::vector<TOrmaElem*> elems;
  if (node->data.Kind == pnkTechnicalFolder) {
    for (TOrmaTechnical* t : TechnicalFolderChildren(FProject)) elems.push_back(t);
  } else if (node->data.Kind == pnkElementsFolder) {
    elems = ElementsFolderChildren(FProject, FMode);
  }
  node->children.reserve(elems.size());
  for (TOrmaElem* e : elems) {
    auto child = std::make_unique<Node>();
    child->data = {e, pnkElement};
    child->parent = node;
    child->row = int(node->children.size());
    FNodeOfElement.insert(e, child.get());
    node->children.push_back(std::move(child));
  }
}

void TProjectTreeModel::refreshElement(TOrmaElem* elem, bool clearChildren) {
  // A changed element (the project's options among them) may change any U value.
  forgetRowValues();
  Node* node = FNodeOfElement.value(elem);
  if (!node) {
    // An element that has no node may have become due (an energy node, a technical part, a new element).
    rebuild();
    return;
  }
  if (clearChildren && !node->children.empty()) {
    const QModelIndex idx = indexOf(node);
    beginRemoveRows(idx, 0, int(node->children.size()) - 1);
    for (const auto& c : node->children) FNodeOfElement.remove(c->data.Element);
    node->children.clear();
    endRemoveRows();
  }
  emit dataChanged(indexOf(node, colCaption), indexOf(node, colUValue));
}

void TProjectTreeModel::forgetRowValues() {
  FRowValues.clear();
  FForgetRowValues.stop();
}

const TProjectTreeModel::TRowValues& TProjectTreeModel::rowValues(const Node* node) const {
  auto it = FRowValues.constFind(node);
  if (it != FRowValues.constEnd()) return *it;
  if (!FForgetRowValues.isActive()) FForgetRowValues.start();
  // The U value and the readiness read the element's construction once.
  const TOrmaItemReadScope sharedConstruction;
  TRowValues values;
  values.uValue = TreeUValueText(node->data.Element);
  values.notReady = ShowsNotReady(node->data);
  values.notLinked = ShowsNotLinked(node->data);
  return *FRowValues.insert(node, std::move(values));
}

void TProjectTreeModel::retranslate() {
  forgetRowValues();
  FTechnicalText = translated("Technical", "Installations techniques");
  FElementsText = translated("ElementsFolder", "Eléments de construction");
  FCaptionTitle = translated("GroupConstruction", "Groupe/Construction");
  FUValueTitle = translated("UValue", "U [W/m²K]");
  emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
  for (const auto& r : FRoots)
    if (r->data.Kind != pnkElement) emit dataChanged(indexOf(r.get()), indexOf(r.get()));
}

QModelIndex TProjectTreeModel::FindTreeNode(const TOrmaElem* element, int kind) const {
  if (kind == pnkElement) {
    if (!element) return {};
    return indexOf(FNodeOfElement.value(element));
  }
  if (kind != pnkTechnicalFolder && kind != pnkElementsFolder) return {};
  for (const auto& r : FRoots)
    if (r->data.Kind == kind) return indexOf(r.get());
  return {};
}

TProjectNodeData TProjectTreeModel::nodeData(const QModelIndex& index) const {
  const Node* n = nodeOf(index);
  return n ? n->data : TProjectNodeData{};
}

int TProjectTreeModel::rootCount() const {
  return int(FRoots.size());
}

TProjectTreeModel::Node* TProjectTreeModel::nodeOf(const QModelIndex& index) const {
  return index.isValid() && index.model() == this ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

QModelIndex TProjectTreeModel::indexOf(const Node* node, int column) const {
  return node ? createIndex(node->row, column, const_cast<Node*>(node)) : QModelIndex();
}

QModelIndex TProjectTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= ColumnCount) return {};
  if (!parent.isValid())
    return row < int(FRoots.size()) ? indexOf(FRoots[size_t(row)].get(), column) : QModelIndex();
  const Node* p = nodeOf(parent);
  if (!p || parent.column() != 0 || row >= int(p->children.size())) return {};
  return indexOf(p->children[size_t(row)].get(), column);
}

QModelIndex TProjectTreeModel::parent(const QModelIndex& child) const {
  const Node* n = nodeOf(child);
  return n ? indexOf(n->parent) : QModelIndex();
}

int TProjectTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return int(FRoots.size());
  if (parent.column() != 0) return 0;
  const Node* n = nodeOf(parent);
  return n ? int(n->children.size()) : 0;
}

int TProjectTreeModel::columnCount(const QModelIndex&) const {
  return ColumnCount;
}

QIcon TProjectTreeModel::iconOf(int image, bool notReady, bool notLinked) const {
  const int key = image * 4 + (notReady ? 1 : 0) + (notLinked ? 2 : 0);
  auto it = FIcons.constFind(key);
  if (it != FIcons.constEnd()) return *it;
  QPixmap pm = drawTreeImage(image);
  if (notReady) {
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(QColor(0xd0, 0x10, 0x10));
    p.drawEllipse(
        QRectF(kIconSize - kNotReadyMark - 1, kIconSize - kNotReadyMark - 1, kNotReadyMark, kNotReadyMark));
  }
  if (notLinked) {
    // An orange square in the other corner: a layer is out of the LCA.
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(kNotLinkedColour);
    p.drawRect(QRectF(1, kIconSize - kNotReadyMark - 1, kNotReadyMark, kNotReadyMark));
  }
  QIcon icon(pm);
  FIcons.insert(key, icon);
  return icon;
}

QVariant TProjectTreeModel::data(const QModelIndex& index, int role) const {
  const Node* n = nodeOf(index);
  if (!n) return {};
  const TProjectNodeData& d = n->data;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      if (index.column() == colCaption) {
        if (d.Kind == pnkTechnicalFolder) return FTechnicalText;
        if (d.Kind == pnkElementsFolder) return FElementsText;
        return d.Element ? d.Element->caption() : QString();
      }
      return d.Kind == pnkElement ? rowValues(n).uValue : QString();
    case Qt::DecorationRole:
      // The mark painted with the row's U value.
      if (index.column() != colCaption) return {};
      if (d.Kind != pnkElement) return iconOf(TreeImageIndex(d), false, false);
      return iconOf(TreeImageIndex(d), rowValues(n).notReady, rowValues(n).notLinked);
    case Qt::TextAlignmentRole:
      return index.column() == colUValue ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case NodeKindRole:
      return int(d.Kind);
    case ImageIndexRole:
      return TreeImageIndex(d);
    case NotReadyRole:
      // Asked as it is now.
      return ShowsNotReady(d);
    case NotLinkedRole:
      return ShowsNotLinked(d);
    default:
      return {};
  }
}

QVariant TProjectTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return section == colCaption ? FCaptionTitle : FUValueTitle;
  if (role == Qt::TextAlignmentRole && section == colUValue) return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags TProjectTreeModel::flags(const QModelIndex& index) const {
  const Node* n = nodeOf(index);
  if (!n) return Qt::ItemIsDropEnabled;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only the folders have children: told so, the view expands and lays the tree out without asking each
  // element's node for children or keeping it as an expanded node.
  if (n->data.Kind == pnkElement) f |= Qt::ItemNeverHasChildren;
  if (CanDragNode(n->data, FAutoSort)) f |= Qt::ItemIsDragEnabled;
  if (CanDropOnNode(n->data)) f |= Qt::ItemIsDropEnabled;
  // Renaming in the tree: construction elements and windows (the name they keep in the project).
  if (index.column() == colCaption && CanDropOnNode(n->data)) f |= Qt::ItemIsEditable;
  return f;
}

bool TProjectTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const Node* n = nodeOf(index);
  if (!n || role != Qt::EditRole || index.column() != colCaption || !CanDropOnNode(n->data)) return false;
  const QString name = value.toString().trimmed();
  if (name.isEmpty() || name == n->data.Element->caption()) return false;
  if (FRename) {
    FRename(n->data.Element, name);
  } else {
    n->data.Element->Setcaption(name);
    n->data.Element->SetModified();
  }
  emit dataChanged(index, index);
  emit elementRenamed(n->data.Element);
  return true;
}

Qt::DropActions TProjectTreeModel::supportedDropActions() const {
  return Qt::MoveAction;
}

Qt::DropActions TProjectTreeModel::supportedDragActions() const {
  return Qt::MoveAction;
}

QStringList TProjectTreeModel::mimeTypes() const {
  return {QLatin1String(kElementMime)};
}

QMimeData* TProjectTreeModel::mimeData(const QModelIndexList& indexes) const {
  for (const QModelIndex& i : indexes) {
    const Node* n = nodeOf(i);
    if (!n || !CanDragNode(n->data, FAutoSort) || !FProject) continue;
    auto* m = new QMimeData;
    m->setData(QLatin1String(kElementMime), QByteArray::number(FProject->IndexOf(n->data.Element)));
    return m;
  }
  return nullptr;
}

TOrmaElem* TProjectTreeModel::dropTarget(const QModelIndex& parent, int row) const {
  // Dropped on a node, or above/below one (row of its parent).
  if (row < 0) {
    const Node* n = nodeOf(parent);
    return n && CanDropOnNode(n->data) ? n->data.Element : nullptr;
  }
  const Node* p = nodeOf(parent);
  if (!p || p->data.Kind != pnkElementsFolder || p->children.empty()) return nullptr;
  const int r = std::min(row, int(p->children.size()) - 1);
  return p->children[size_t(r)]->data.Element;
}

bool TProjectTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                        const QModelIndex& parent) const {
  return data && action == Qt::MoveAction && !FAutoSort && data->hasFormat(QLatin1String(kElementMime)) &&
         dropTarget(parent, row) != nullptr;
}

bool TProjectTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                     const QModelIndex& parent) {
  if (!FProject || !canDropMimeData(data, action, row, column, parent)) return false;
  bool ok = false;
  const int from = data->data(QLatin1String(kElementMime)).toInt(&ok);
  if (!ok || from < 0 || from >= FProject->ElementsCount()) return false;
  return moveElement(FProject->Element(from), dropTarget(parent, row));
}

bool TProjectTreeModel::moveElement(TOrmaElem* source, TOrmaElem* target) {
  if (!FProject || !source || !target) return false;
  if (!CanDropOnNode({source, pnkElement}) || !CanDropOnNode({target, pnkElement})) return false;
  const int from = FProject->IndexOf(source), to = FProject->IndexOf(target);
  if (from < 0 || to < 0 || !FProject->MoveElement(from, to)) return false;
  // The new order is part of the project: it is saved and asked about at close.
  FProject->SetModified();
  rebuild();
  emit elementMoved(source);
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// TProjectTree

TProjectTree::TProjectTree(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("paTree"));
  FModel = new TProjectTreeModel(this);
  auto* view = new TProjectNamesView(this);
  FView = view;
  FView->setObjectName(QStringLiteral("vtProject"));
  FView->setModel(FModel);
  FView->setIconSize(QSize(kIconSize, kIconSize));
  FView->setUniformRowHeights(true);
  FView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FView->setSelectionMode(QAbstractItemView::SingleSelection);
  FView->setDragDropMode(QAbstractItemView::InternalMove);
  FView->setDefaultDropAction(Qt::MoveAction);
  FView->setDragEnabled(true);
  FView->setAcceptDrops(true);
  FView->setDropIndicatorShown(true);
  FView->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  FView->setContextMenuPolicy(Qt::CustomContextMenu);
  FView->setMouseTracking(true);
  FView->header()->setStretchLastSection(false);
  // The names' column fitted by the view (TProjectNamesView): the room left, or the widest name's.
  FView->header()->setSectionResizeMode(TProjectTreeModel::colCaption, QHeaderView::Fixed);
  // The U values' column is fitted by the view too, to its title and the rows in sight; the header, asked to
  // fit it (resizeContentsPrecision 0), would measure the same rows.
  FView->header()->setSectionResizeMode(TProjectTreeModel::colUValue, QHeaderView::Fixed);
  FView->header()->setResizeContentsPrecision(0);
  connect(FModel, &QAbstractItemModel::headerDataChanged, view, [view] {
    view->forgetTitleWidth();
    view->fitUValueColumn();
  });
  connect(FModel, &QAbstractItemModel::modelReset, view, [view] { view->namesChanged(); });
  connect(FModel, &QAbstractItemModel::layoutChanged, view, [view] { view->namesChanged(); });
  connect(FModel, &QAbstractItemModel::rowsInserted, view, [view] { view->namesChanged(); });
  connect(FModel, &QAbstractItemModel::rowsRemoved, view, [view] { view->namesChanged(); });
  connect(FModel, &QAbstractItemModel::dataChanged, view, [view](const QModelIndex& from) {
    if (from.column() == TProjectTreeModel::colCaption) view->namesChanged();
    view->fitUValueColumn();
  });
  FView->installEventFilter(this);

  FHint = new QTextBrowser(this);
  FHint->setObjectName(QStringLiteral("htmlError"));
  FHint->setVisible(false);
  FHint->setMaximumHeight(fontMetrics().height() * 8);

  auto* own = new QCheckBox(QStringLiteral("Tri automatique"), this);
  own->setObjectName(QStringLiteral("ck__AutoSort"));

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(FView, 1);
  lay->addWidget(FHint);
  lay->addWidget(own);
  useAutoSortBox(own);

  connect(FView->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { onCurrentChanged(current); });
  connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
    FView->expandAll();
    // The model was reset under the view: its selection model lives on.
  });
  connect(FModel, &TProjectTreeModel::elementMoved, this, [this](TOrmaElem* e) { SelectElementNode(e); });
  connect(FView, &QTreeView::entered, this, &TProjectTree::showHintFor);
  connect(FView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    const QModelIndex idx = FView->indexAt(pos);
    if (idx.isValid()) focusIndex(idx);
    emit menuRequested(FView->viewport()->mapToGlobal(pos));
  });
}

void TProjectTree::useAutoSortBox(QCheckBox* box) {
  if (!box || box == FAutoSort) return;
  if (FAutoSort) {
    FAutoSort->disconnect(FModel);
    FAutoSort->disconnect(this);
    // The pane's own switch goes: one switch, one name in the window.
    if (FAutoSort->parent() == this) delete FAutoSort;
  }
  FAutoSort = box;
  FModel->setAutoSort(box->isChecked());
  connect(FAutoSort, &QCheckBox::toggled, FModel, &TProjectTreeModel::setAutoSort);
  connect(FAutoSort, &QCheckBox::clicked, this, &TProjectTree::onAutoSortClicked);
}

// A click sorts the project's elements (automatically, or back into the order the user gave them) and the
// tree shows them so, with the same node focused; the project is not marked modified, the window is told.
void TProjectTree::onAutoSortClicked(bool checked) {
  TOrmaProject* project = FModel->project();
  if (!project) return;
  if (checked)
    project->AutoSort();
  else
    project->ManualSort();
  const TProjectNodeData focused = focusedNode();
  const bool hadFocus = FView->currentIndex().isValid();
  FModel->rebuild();
  if (hadFocus) FocusSilently(FModel->FindTreeNode(focused.Element, focused.Kind));
  emit elementsSorted();
}

void TProjectTree::updateInspector() {
  FModel->rebuild();
  if (!FModel->project()) return;
  focusIndex(FModel->FindTreeNode(FModel->project(), pnkElement));
}

void TProjectTree::UpdateInspectorNode(TOrmaElem* elem, bool clearChildren) {
  // An element of another project (one read for the comparison of projects, say) is no node of this tree:
  // rebuilding for it would lay the tree out under that project's settings.
  if (!BelongsToProject(elem, FModel->project())) return;
  const bool hadNode = FModel->FindTreeNode(elem, pnkElement).isValid();
  const TOrmaElem* focused = focusedNode().Element;
  FModel->refreshElement(elem, clearChildren);
  if (!hadNode && focused) {
    // Rebuilt: keep the focus where it was without showing the page again.
    FFocusChanging = true;
    const QModelIndex idx = FModel->FindTreeNode(focused, pnkElement);
    FView->setCurrentIndex(idx);
    FFocusChanging = false;
  }
}

void TProjectTree::focusIndex(const QModelIndex& index) {
  if (!index.isValid()) {
    FView->selectionModel()->clearCurrentIndex();
    FView->clearSelection();
    return;
  }
  if (FView->currentIndex() == index) {
    // Already focused (a rebuild may keep the same row): show its page again.
    onCurrentChanged(index);
    return;
  }
  FView->setCurrentIndex(index);
}

void TProjectTree::ClearFocus() {
  FocusSilently(QModelIndex());
}

void TProjectTree::FocusSilently(const QModelIndex& index) {
  const bool was = FFocusChanging;
  FFocusChanging = true;
  if (index.isValid()) {
    FView->setCurrentIndex(index);
  } else {
    FView->selectionModel()->clearCurrentIndex();
    FView->clearSelection();
  }
  FFocusChanging = was;
}

QModelIndex TProjectTree::SelectElementNode(const TOrmaElem* element) {
  const QModelIndex idx = FModel->FindTreeNode(element, pnkElement);
  focusIndex(idx);
  if (idx.isValid()) FView->scrollTo(idx);
  return idx;
}

QModelIndex TProjectTree::SelectElementsFolder() {
  const QModelIndex idx = FModel->FindTreeNode(nullptr, pnkElementsFolder);
  focusIndex(idx);
  return idx;
}

QModelIndex TProjectTree::SelectEnergyNode() {
  if (!FModel->project()) return {};
  return SelectElementNode(FModel->project()->energy());
}

TProjectNodeData TProjectTree::focusedNode() const {
  return FModel->nodeData(FView->currentIndex());
}

int TProjectTree::GetSelectedNodeKind() const {
  return FView->currentIndex().isValid() ? int(focusedNode().Kind) : int(pnkElementsFolder);
}

TOrmaElem* TProjectTree::GetSelectedElement(bool selectFirst) {
  if (!FView->currentIndex().isValid()) {
    if (selectFirst) focusIndex(FModel->index(0, 0));
    return nullptr;
  }
  const TProjectNodeData d = focusedNode();
  return d.Kind == pnkElement ? d.Element : nullptr;
}

void TProjectTree::onCurrentChanged(const QModelIndex& current) {
  if (FFocusChanging) return;
  FFocusChanging = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{FFocusChanging};
  const QModelIndex row = current.sibling(current.row(), 0);
  if (row.isValid())
    FView->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  emit nodeFocused(FModel->nodeData(row));
}

void TProjectTree::showHintFor(const QModelIndex& index) {
  const TProjectNodeData d = FModel->nodeData(index);
  // Folders and empty places leave the panel as it is.
  if (!index.isValid() || d.Kind != pnkElement || !d.Element) return;
  const TReadinessHint h = ReadinessHint(d.Element);
  if (h.ready) {
    FHint->setVisible(false);
    return;
  }
  FHint->setHtml(h.html);
  FHint->setVisible(true);
}

void TProjectTree::retranslate() {
  FModel->retranslate();
}

bool TProjectTree::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FView && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Delete &&
        !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
      // Without an element the key press is dropped.
      if (TOrmaElem* e = GetSelectedElement(false)) emit deleteRequested(e);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------------
// TProjectTreeCommands

TProjectTreeCommands::TProjectTreeCommands(TProjectTree* tree, TProjectTreeHost host, QObject* parent)
    : QObject(parent), FTree(tree) {
  setHost(std::move(host));
  connect(FTree, &TProjectTree::deleteRequested, this, [this] { DeleteSelected(); });
}

void TProjectTreeCommands::setHost(TProjectTreeHost host) {
  FHost = std::move(host);
  // Without answers of its own the window asks through the data module and chooses in the libraries.
  if (!FHost.confirm)
    FHost.confirm = [](const QString& question) {
      TTharmelServices* s = dmTharmel();
      return s && s->MessageDlgEx(QString(), question, TMsgDlgType::mtWarning, mbYes | mbNo, 0) == int(mbYes);
    };
  if (!FHost.chooseConstruction)
    FHost.chooseConstruction = [this](const TOrmaCalcOptions&, const QString& currentId, QString& chosenId) {
      return PickConstruction(currentId, chosenId, FTree->window());
    };
}

TOrmaProject* TProjectTreeCommands::project() const {
  return FTree->model()->project();
}

void TProjectTreeCommands::showNewElement(TOrmaElem* elem) {
  FTree->model()->rebuild();
  FTree->SelectElementNode(elem);
  if (FHost.showElementLCA) FHost.showElementLCA(elem);
}

TOrmaItem* TProjectTreeCommands::AddProjectElement(bool isDoor, bool isInternal, int parentZone) {
  TOrmaProject* p = project();
  if (!p || !FHost.chooseConstruction) return nullptr;
  TOrmaCalcOptions options = p->calcoptions();
  options.EnableCondensationCalc = true;
  QString id;
  if (!FHost.chooseConstruction(options, QString(), id) || id.isEmpty()) return nullptr;
  TOrmaItem* item = p->AddItem(false);
  item->SetInfos(id, true, false);
  item->setIsDoor(isDoor);
  item->setIsInternal(isInternal);
  item->setParentZone(parentZone);
  // The first situation takes the new element when it stands against the exterior.
  TOrmaGroup* first = p->GroupsCount() > 0 ? p->Groups(0) : nullptr;
  item->setSelectedGroup(first && first->ownCalcoptions().OwnerEnvAgainst == TOrmaAgainst(0) ? first
                                                                                             : nullptr);
  item->SetModified();
  p->SetModified();
  if (FTree->autoSortBox()->isChecked()) p->AutoSort();
  showNewElement(item);
  return item;
}

bool TProjectTreeCommands::ReplaceConstruction() {
  auto* item = dynamic_cast<TOrmaItem*>(FTree->GetSelectedElement(false));
  if (!item || !FHost.chooseConstruction) return false;
  item->LoadMatDB(false);
  TOrmaCalcOptions options = item->calcoptions();
  options.EnableCondensationCalc = true;
  // The element keeps a name of its own; one that is the construction's name follows the new construction.
  QString country, recordName;
  int varId = 0;
  item->getMatDBInfos(country, recordName, varId);
  const bool forceName = item->caption().compare(recordName, Qt::CaseInsensitive) == 0;
  QString id;
  if (!FHost.chooseConstruction(options, item->ConsOrVariationId(), id) || id.isEmpty()) return false;
  item->SetInfos(id, false, forceName);
  item->SetModified();
  FTree->UpdateInspectorNode(item, false);
  FTree->SelectElementNode(item);
  if (FHost.refreshItemPage) FHost.refreshItemPage(item);
  return true;
}

TOrmaElem* TProjectTreeCommands::CopyElement() {
  TOrmaProject* p = project();
  TOrmaElem* e = FTree->GetSelectedElement(false);
  if (!p || !e) return nullptr;
  std::unique_ptr<TOrmaElem> copy;
  if (e->elemtype() == eltOrmaItem)
    copy = TOrmaItem::CreateCopyOf(static_cast<TOrmaItem*>(e));
  else if (e->elemtype() == eltOrmaWindow)
    copy = TOrmaWindow::CreateCopyOf(*static_cast<TOrmaWindow*>(e));
  if (!copy) return nullptr;
  copy->Setcaption(copy->caption() + QLatin1String(kCopySuffix));
  TOrmaElem* added = copy.get();
  p->AddElem(std::move(copy), true);
  if (FTree->autoSortBox()->isChecked()) p->AutoSort();
  showNewElement(added);
  return added;
}

bool TProjectTreeCommands::deleteElement(TOrmaElem* elem, const QString& key, const QString& defaultText) {
  TOrmaProject* p = project();
  if (!p || !elem) return false;
  const QString question = (dmTharmel() ? dmTharmel()->Translate(key, defaultText) : defaultText) +
                           QStringLiteral("\n\"") + elem->caption() + QStringLiteral("\"");
  if (!FHost.confirm(question)) return false;
  // The node to focus afterwards: the next sibling, else the previous one, else the folder.
  const QModelIndex idx = FTree->FindTreeNode(elem, pnkElement);
  TProjectNodeData next;
  if (idx.isValid()) {
    const QModelIndex parent = idx.parent();
    const int n = FTree->model()->rowCount(parent);
    if (idx.row() + 1 < n)
      next = FTree->model()->nodeData(FTree->model()->index(idx.row() + 1, 0, parent));
    else if (idx.row() > 0)
      next = FTree->model()->nodeData(FTree->model()->index(idx.row() - 1, 0, parent));
    else
      next = FTree->model()->nodeData(parent);
  }
  // The node keeps its element until the project has let it go: a refused deletion changes nothing. The
  // project is marked modified only once the tree no longer holds the freed element, since marking it
  // refreshes the tree's rows.
  bool done = false;
  if (elem->elemtype() == eltOrmaItem) {
    auto* item = static_cast<TOrmaItem*>(elem);
    done = p->DeleteItem(item, false);
  } else if (elem->elemtype() == eltOrmaWindow) {
    done = p->DeleteWindow(static_cast<TOrmaWindow*>(elem), false);
  }
  if (!done) return false;
  FTree->model()->rebuild();
  p->SetModified();
  if (next.Kind == pnkElement)
    FTree->SelectElementNode(next.Element);
  else
    FTree->SelectElementsFolder();
  return true;
}

bool TProjectTreeCommands::DeleteElement() {
  TOrmaElem* e = FTree->GetSelectedElement(false);
  if (!e || e->elemtype() != eltOrmaItem) return false;
  return deleteElement(e, QStringLiteral("deleteORMAItem"),
                       QStringLiteral("Voulez-vous effacer l'élément ?"));
}

bool TProjectTreeCommands::DeleteWindow() {
  TOrmaElem* e = FTree->GetSelectedElement(false);
  if (!e || e->elemtype() != eltOrmaWindow) return false;
  return deleteElement(e, QStringLiteral("deleteORMAWindow"),
                       QStringLiteral("Voulez-vous effacer la fenêtre ?"));
}

TOrmaWindow* TProjectTreeCommands::AddWindow() {
  TOrmaProject* p = project();
  if (!p || FTree->GetSelectedNodeKind() != pnkElementsFolder || !FTree->view()->currentIndex().isValid())
    return nullptr;
  TOrmaWindow* w = p->AddWindow(false);
  w->Setcaption(translated("NewWindowName", "Nouvelle fenêtre"));
  w->SetModified();
  p->SetModified();
  showNewElement(w);
  return w;
}

bool TProjectTreeCommands::AddTechnical(int tag) {
  TOrmaProject* p = project();
  if (!p) return false;
  const bool valid = tag >= 0 && tag < OrmaTecTypeCount;
  if (valid) p->Technical(TOrmaTecType(tag))->setIsValid(true);
  FTree->updateInspector();
  if (valid) {
    FTree->SelectElementNode(p->Technical(TOrmaTecType(tag)));
    p->SetModified();
  }
  return valid;
}

bool TProjectTreeCommands::DeleteTechnical() {
  TOrmaProject* p = project();
  auto* t = dynamic_cast<TOrmaTechnical*>(FTree->GetSelectedElement(false));
  if (!p || !t) return false;
  const QModelIndex idx = FTree->FindTreeNode(t, pnkElement);
  const QModelIndex parent = idx.parent();
  const int n = FTree->model()->rowCount(parent);
  TOrmaElem* next = nullptr;
  if (idx.row() + 1 < n)
    next = FTree->model()->nodeData(FTree->model()->index(idx.row() + 1, 0, parent)).Element;
  else if (idx.row() > 0)
    next = FTree->model()->nodeData(FTree->model()->index(idx.row() - 1, 0, parent)).Element;
  t->setIsValid(false);
  p->SetModified();
  FTree->model()->rebuild();
  if (next) {
    FTree->SelectElementNode(next);
  } else {
    FTree->view()->setCurrentIndex(FTree->FindTreeNode(nullptr, pnkTechnicalFolder));
  }
  return true;
}

void TProjectTreeCommands::PrintElement() {
  auto* item = dynamic_cast<TOrmaItem*>(FTree->GetSelectedElement(false));
  if (item && FHost.printElement) FHost.printElement(item);
}

bool ElementHasConstruction(TOrmaElem* element) {
  auto* item = dynamic_cast<TOrmaItem*>(element);
  TProjectMaterialRegistry* registry = ProjectServices()->MaterialRegistry();
  TMaterialList* list = registry ? registry->MaterialList() : nullptr;
  if (!item || !list) return false;
  QString id = item->ConsOrVariationId(), country;
  SplitMaterialIdSuffix(id, country);
  int listId = -1;
  const TBasicMaterialDB* record = list->FindMaterialDB(id, listId);
  return record && record->getMaterialType() == mdbmatTypeConstruction;
}

bool TProjectTreeCommands::EditConstruction() {
  auto* item = dynamic_cast<TOrmaItem*>(FTree->GetSelectedElement(false));
  if (!item || !FHost.editConstruction) return false;
  const bool changed = FHost.editConstruction(item);
  // The node and the page show the element as it is now.
  FTree->UpdateInspectorNode(item, false);
  FTree->SelectElementNode(item);
  if (FHost.refreshItemPage) FHost.refreshItemPage(item);
  return changed;
}

int TProjectTreeCommands::DownloadPictures() {
  auto* item = dynamic_cast<TOrmaItem*>(FTree->GetSelectedElement(false));
  TProjectMaterialRegistry* registry = ProjectServices()->MaterialRegistry();
  TMaterialList* list = registry ? registry->MaterialList() : nullptr;
  if (!item || !list) return 0;
  QString id = item->ConsOrVariationId(), country;
  SplitMaterialIdSuffix(id, country);
  int listId = -1, varId = -1;
  const TBasicMaterialDB* record = list->FindMaterialDB(id, listId);
  if (!record) {
    TBTKMaterialDB* component = nullptr;
    list->FindVariationFromMatDB(id, listId, varId, component);
    record = component;
  }
  TTharmelServices* s = dmTharmel();
  const QString language = s && s->dico() ? s->dico()->ActiveLangName() : QStringLiteral("fr");
  const TPictureDownloads d = CataloguePictureDownloads(record, language);
  if (d.urls.isEmpty()) return 0;
  if (FHost.downloadPictures) {
    FHost.downloadPictures(d.urls, d.names);
  } else {
    const QString folder = s ? s->GetLibraryFolder(TLibraryFolderType::libfolder_cacheMCT) : QString();
    if (folder.isEmpty()) return 0;
    DownloadImages(d.urls, d.names, folder, true, FTree->window());
  }
  // The new pictures appear in the element's report.
  if (FHost.itemReportChanged) FHost.itemReportChanged(item);
  return int(d.urls.size());
}

void TProjectTreeCommands::DeleteSelected() {
  TOrmaElem* e = FTree->GetSelectedElement(false);
  if (!e) return;
  switch (e->elemtype()) {
    case eltOrmaItem:
      DeleteElement();
      break;
    case eltOrmaTechnical:
      DeleteTechnical();
      break;
    case eltOrmaWindow:
      DeleteWindow();
      break;
    default:
      break;
  }
}

QMenu* TProjectTreeCommands::buildMenu(QWidget* parent) {
  const TProjectNodeData node = FTree->focusedNode();
  const bool hasNode = FTree->view()->currentIndex().isValid();
  const bool isLCA = dmTharmel() && dmTharmel()->IsLCA();
  const TTreeMenuState m = TreeMenuState(project(), hasNode ? &node : nullptr, isLCA);
  if (!m.show) return nullptr;
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("pmvtProject"));
  const auto add = [&](bool visible, const char* name, const char* id, const char* def, auto slot) {
    if (!visible) return static_cast<QAction*>(nullptr);
    QAction* a = menu->addAction(translated(id, def));
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  add(m.itemAdd, "meORMAItemAdd", "ItemAdd", "Ajouter un élement",
      [this] { AddProjectElement(false, false, -1); });
  add(m.windowAdd, "meORMAWindowAdd", "WindowAdd", "Ajouter une fenêtre", [this] { AddWindow(); });
  add(m.doorAdd, "meOrmaDoorAdd", "DoorAdd", "Ajouter une porte",
      [this] { AddProjectElement(true, false, -1); });
  add(m.itemReplace, "meOrmaOptionsItemEditItem", "ItemChange", "Remplacer la construction de cet élément",
      [this] { ReplaceConstruction(); });
  // "Modifier": the element's construction in the construction editor, for an element built of a library
  // construction (a catalogue component has no layers to edit) when the program offers the editor.
  add(m.itemEdit && FHost.editConstruction && ElementHasConstruction(FTree->GetSelectedElement(false)),
      "meOrmaItemEdit", "ItemEdit", "Modifier", [this] { EditConstruction(); });
  add(m.copy, "meORMAItemCopy", "ItemCopy", "Dupliquer cet élément", [this] { CopyElement(); });
  add(m.itemPrint, "meORMAItemPrint", "ItemPrint", "Imprimer", [this] { PrintElement(); });
  add(m.itemDelete, "meORMAItemDelete", "ItemDelete", "Supprimer cet élément", [this] { DeleteElement(); });
  add(m.doorDelete, "meOrmaDoorDelete", "DoorDelete", "Supprimer la porte", [this] { DeleteElement(); });
  add(m.windowDelete, "meOrmaWindowDelete", "WindowDelete", "Supprimer la fenêtre",
      [this] { DeleteWindow(); });
  add(m.technicalDelete, "meORMATechnicalDelete", "TecDelete", "Supprimer installations techniques",
      [this] { DeleteTechnical(); });
  if (m.addTechnical) {
    static const struct {
      const char *name, *id, *def;
    } tecs[OrmaTecTypeCount] = {{"me__AddTecProduction", "AddTecProduction", "Production de chaleur"},
                                {"me__AddTecDistribDiff", "AddTecDistribDiff", "Distribution et diffusion"},
                                {"me__AddTecSanitary", "AddTecSanitary", "Installations sanitaires"},
                                {"me__AddTecElectrical", "AddTecElectrical", "Installations électriques"},
                                {"me__AddTecVentilation", "AddTecVentilation", "Ventilation"},
                                {"me__AddTecPV", "AddTecPV", "Solaire photovoltaïque"},
                                {"me__AddTecSTC", "AddTecSTC", "Solaire thermique"}};
    for (int k = 0; k < OrmaTecTypeCount; ++k) {
      QAction* a = add(true, tecs[k].name, tecs[k].id, tecs[k].def, [this, k] { AddTechnical(k); });
      a->setEnabled(m.addTechnicalEnabled[k]);
    }
  }
  // The project node: its building-physics and LCA options and its building LCA, the window's commands.
  const struct {
    bool visible;
    const char *name, *action;
  } windowEntries[] = {{m.optionsPHB, "meOrmaOptionsPHB", "ac__OrmaOptionsPHB"},
                       {m.optionsLCA, "meOrmaOptionsLCA", "ac__OrmaOptionsLCA"},
                       {m.projectLCA, "meOrmaProjectLCA", "ac__OrmaProjectLCA"}};
  for (const auto& entry : windowEntries) {
    QAction* command =
        entry.visible && FHost.windowAction ? FHost.windowAction(QLatin1String(entry.action)) : nullptr;
    if (!command) continue;
    QAction* a = menu->addAction(command->text());
    a->setObjectName(QLatin1String(entry.name));
    a->setEnabled(command->isEnabled());
    connect(a, &QAction::triggered, command, &QAction::trigger);
  }
  // A node with no command of its own (the energy node) opens no empty menu.
  if (menu->actions().isEmpty()) {
    delete menu;
    return nullptr;
  }
  return menu;
}
