#include "LayoutChecks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionToolButton>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <algorithm>

namespace {

// Reads the protected size hints of tabs and header sections (a pointer to a protected member taken
// through a derived class may be called on any object of the base class).
class TTabBarAccess : public QTabBar {
 public:
  static QSize hint(const QTabBar* bar, int index) { return (bar->*(&TTabBarAccess::tabSizeHint))(index); }
};
class THeaderAccess : public QHeaderView {
 public:
  static QSize hint(const QHeaderView* header, int section) {
    return (header->*(&THeaderAccess::sectionSizeFromContents))(section);
  }
};

// Reads the style option a widget paints itself with (a combo box's, a tool button's).
template <class Widget, class Option>
class TStyleOptionAccess : public Widget {
 public:
  static Option option(const Widget* widget) {
    Option o;
    (widget->*(&TStyleOptionAccess::initStyleOption))(&o);
    return o;
  }
};
using TComboAccess = TStyleOptionAccess<QComboBox, QStyleOptionComboBox>;
using TToolButtonAccess = TStyleOptionAccess<QToolButton, QStyleOptionToolButton>;

// Reads the style option a view paints its items with.
class TViewAccess : public QAbstractItemView {
 public:
  static QStyleOptionViewItem option(const QAbstractItemView* view) {
    QStyleOptionViewItem o;
    (view->*(&TViewAccess::initViewItemOption))(&o);
    return o;
  }
};

// A list or table shows at least this many of its rows (all of them when it has fewer).
constexpr int kLeastShownRows = 3;
// The rows of a list or table looked at, from its first shown row on (more are off screen anyway).
constexpr int kMostCheckedRows = 400;

QString Where(const QWidget* w) {
  QString path =
      w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
  if (const QWidget* window = w->window(); window && window != w)
    path = (window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                           : window->objectName()) +
           QLatin1Char('/') + path;
  return path;
}

QString Plain(QString text) {
  return text.remove(QLatin1Char('&'));
}

void CheckLabel(const QLabel* l, QStringList& out) {
  if (l->text().isEmpty() || l->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) return;
  // Shorter than one line of its text: the text is cut at the top and bottom, wrapped or not.
  if (l->contentsRect().height() < l->fontMetrics().height())
    out << QStringLiteral("%1: label squeezed (height %2 of %3): \"%4\"")
               .arg(Where(l))
               .arg(l->contentsRect().height())
               .arg(l->fontMetrics().height())
               .arg(l->text());
  if (l->wordWrap()) {
    if (l->hasHeightForWidth() && l->height() < l->heightForWidth(l->width()))
      out << QStringLiteral("%1: wrapped text cut (height %2 of %3): \"%4\"")
                 .arg(Where(l))
                 .arg(l->height())
                 .arg(l->heightForWidth(l->width()))
                 .arg(l->text());
    return;
  }
  if (l->width() < l->sizeHint().width())
    out << QStringLiteral("%1: label cut (width %2 of %3): \"%4\"")
               .arg(Where(l))
               .arg(l->width())
               .arg(l->sizeHint().width())
               .arg(l->text());
}

void CheckButton(const QAbstractButton* b, QStringList& out) {
  if (b->text().isEmpty()) return;
  if (b->width() < b->sizeHint().width())
    out << QStringLiteral("%1: caption cut (width %2 of %3): \"%4\"")
               .arg(Where(b))
               .arg(b->width())
               .arg(b->sizeHint().width())
               .arg(Plain(b->text()));
  // A tool button that opens its menu from its whole face draws the menu's mark inside the face, at its
  // right edge, and its caption centred on the face: the caption is clear of the mark only with the mark's
  // room on both of its sides, which the button's own size hint does not count. (A push button counts its
  // menu's mark in its size hint and draws its caption beside it: the check above sees it.)
  if (const auto* t = qobject_cast<const QToolButton*>(b)) {
    const QStyleOptionToolButton o = TToolButtonAccess::option(t);
    if ((o.features & QStyleOptionToolButton::HasMenu) &&
        !(o.features & QStyleOptionToolButton::MenuButtonPopup) &&
        o.toolButtonStyle == Qt::ToolButtonTextOnly) {
      const int mark = t->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &o, t);
      const int need = t->fontMetrics().horizontalAdvance(Plain(o.text)) + 2 * mark;
      if (t->width() < need)
        out << QStringLiteral("%1: caption under its menu mark (width %2 of %3): \"%4\"")
                   .arg(Where(b))
                   .arg(t->width())
                   .arg(need)
                   .arg(Plain(b->text()));
    }
  }
  if (b->height() < b->fontMetrics().height())
    out << QStringLiteral("%1: caption squeezed (height %2 of %3): \"%4\"")
               .arg(Where(b))
               .arg(b->height())
               .arg(b->fontMetrics().height())
               .arg(Plain(b->text()));
}

// A field (line edit, combo box, spin box) lower than its frame around one line of text.
void CheckField(const QWidget* w, const QString& text, QStringList& out) {
  const int want = w->minimumSizeHint().height();
  if (w->height() < want)
    out << QStringLiteral("%1: field squeezed (height %2 of %3): \"%4\"")
               .arg(Where(w))
               .arg(w->height())
               .arg(want)
               .arg(text);
}

// A read-only number field must show its whole number: cut at its left, "0.205" reads "205" (an input field
// scrolls its text as the cursor moves; a read-only text such as an identifier may be scrolled to).
void CheckReadOnlyField(const QLineEdit* e, QStringList& out) {
  static const QRegularExpression number(QStringLiteral("^[-+]?[0-9][0-9'’.,\\s]*([eE][-+]?[0-9]+)?$"));
  if (!e->isReadOnly() || !number.match(e->text().trimmed()).hasMatch()) return;
  QStyleOptionFrame option;
  option.initFrom(e);
  option.rect = e->rect();
  option.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e) : 0;
  const QRect contents =
      e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e).marginsRemoved(e->textMargins());
  // Qt keeps two pixels between that room and the text on either side.
  const int room = contents.width() - 4;
  const int need = e->fontMetrics().horizontalAdvance(e->text());
  if (room < need)
    out << QStringLiteral("%1: read-only field cut (%2 of %3): \"%4\"")
               .arg(Where(e))
               .arg(room)
               .arg(need)
               .arg(e->text());
}

// A combo box (not editable) whose field is narrower than one of its choices: the style clips the text of
// that choice once it is chosen (each of its first kMostCheckedRows choices is looked at).
void CheckCombo(const QComboBox* c, QStringList& out) {
  if (c->isEditable() || c->count() == 0) return;
  const QStyleOptionComboBox option = TComboAccess::option(c);
  const QRect field =
      c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
  const QFontMetrics metrics = c->fontMetrics();
  // The label is drawn a pixel in from each side, after the choice's icon and a gap of 4 pixels.
  for (int i = 0; i < std::min(c->count(), kMostCheckedRows); ++i) {
    // The label is drawn without tab stops: a tab takes the room of a blank.
    const QString text = c->itemText(i).replace(QLatin1Char('\t'), QLatin1Char(' '));
    int room = field.width() - 2;
    if (!c->itemIcon(i).isNull()) room -= option.iconSize.width() + 4;
    const int need = metrics.horizontalAdvance(text);
    if (room < need) {
      out << QStringLiteral("%1: choice %2 cut (width %3 of %4): \"%5\"")
                 .arg(Where(c))
                 .arg(i)
                 .arg(room)
                 .arg(need)
                 .arg(text);
      return;
    }
  }
}

// The rows of the view on screen, in the order shown (children of expanded tree nodes after their parent),
// at most kMostCheckedRows of them.
QList<QModelIndex> ShownRows(const QAbstractItemView* view) {
  QList<QModelIndex> rows;
  const QAbstractItemModel* m = view->model();
  const QRect port = view->viewport()->rect();
  const auto* tree = qobject_cast<const QTreeView*>(view);
  const auto* table = qobject_cast<const QTableView*>(view);
  const auto* list = qobject_cast<const QListView*>(view);
  const int column = list ? list->modelColumn() : 0;
  const bool inColumn = !list || list->flow() == QListView::TopToBottom;
  int r = table ? std::max(0, table->rowAt(0)) : 0;
  QModelIndex i = m->index(r, column, view->rootIndex());
  for (int seen = 0; i.isValid() && rows.size() < kMostCheckedRows && seen < kMostCheckedRows * 10; ++seen) {
    const QRect rect = view->visualRect(i);
    if (inColumn && rect.top() > port.bottom()) break;
    if (rect.intersects(port)) rows << i;
    i = tree ? tree->indexBelow(i) : m->index(++r, column, view->rootIndex());
  }
  return rows;
}

// The texts of the cells on screen that do not get the room their delegate asks for (shortened with "…" or
// cut at the bottom), and a view shorter than kLeastShownRows of its rows.
void CheckItemView(const QAbstractItemView* view, QStringList& out) {
  const QAbstractItemModel* m = view->model();
  if (!m || m->rowCount(view->rootIndex()) == 0) return;
  const auto* table = qobject_cast<const QTableView*>(view);
  const auto* tree = qobject_cast<const QTreeView*>(view);
  const auto* list = qobject_cast<const QListView*>(view);
  if (!table && !tree && !list) return;
  const QRect port = view->viewport()->rect();

  // Room for the rows: all of them, or at least kLeastShownRows.
  int rowHeight = view->visualRect(m->index(0, 0, view->rootIndex())).height();
  if (rowHeight <= 0) rowHeight = view->sizeHintForRow(0);
  const int rowCount = m->rowCount(view->rootIndex());
  const int wantRows = std::min(rowCount, kLeastShownRows);
  // The rows of a table may differ in height (a title row of wrapped texts): its first rows count.
  int wantHeight = wantRows * rowHeight;
  if (table) {
    wantHeight = 0;
    for (int r = 0; r < wantRows; ++r) wantHeight += table->rowHeight(r);
  }
  if (rowHeight > 0 && port.height() < wantHeight && (!list || list->flow() == QListView::TopToBottom))
    out << QStringLiteral("%1: list squeezed (%2 pixels high for %3 of its %4 rows, %5 pixels)")
               .arg(Where(view))
               .arg(port.height())
               .arg(wantRows)
               .arg(rowCount)
               .arg(wantHeight);

  const QStyleOptionViewItem base = TViewAccess::option(view);
  for (const QModelIndex& row : ShownRows(view)) {
    for (int c = 0; c < m->columnCount(row.parent()); ++c) {
      if ((table && table->isColumnHidden(c)) || (tree && tree->isColumnHidden(c)) ||
          (list && c != list->modelColumn()))
        continue;
      const QModelIndex cell = row.siblingAtColumn(c);
      const QString text = cell.data(Qt::DisplayRole).toString();
      if (text.isEmpty() || (table && table->columnSpan(cell.row(), c) > 1)) continue;
      QStyleOptionViewItem option = base;
      option.rect = view->visualRect(cell);
      if (option.rect.isEmpty() || !option.rect.intersects(port)) continue;
      const QAbstractItemDelegate* delegate = view->itemDelegateForIndex(cell);
      if (!delegate) continue;
      const QSize need = delegate->sizeHint(option, cell);
      // A pixel or two of the delegate's margins may be missing from the height without cutting the text;
      // half a line missing cuts a line (a wrapped text in a row of one line).
      const int line = QFontMetrics(cell.data(Qt::FontRole).isValid() ? cell.data(Qt::FontRole).value<QFont>()
                                                                      : option.font)
                           .height();
      if (need.width() > option.rect.width() || need.height() - option.rect.height() > line / 2)
        out << QStringLiteral("%1: cell %2,%3 cut (%4x%5 of %6x%7): \"%8\"")
                   .arg(Where(view))
                   .arg(cell.row())
                   .arg(c)
                   .arg(option.rect.width())
                   .arg(option.rect.height())
                   .arg(need.width())
                   .arg(need.height())
                   .arg(text);
    }
  }
}

void CheckGroupBox(const QGroupBox* g, QStringList& out) {
  if (g->title().isEmpty()) return;
  const int title = g->fontMetrics().horizontalAdvance(Plain(g->title()));
  if (g->width() < title)
    out << QStringLiteral("%1: group title cut (width %2 of %3): \"%4\"")
               .arg(Where(g))
               .arg(g->width())
               .arg(title)
               .arg(Plain(g->title()));
}

void CheckTabBar(const QTabBar* bar, QStringList& out) {
  const bool vertical = bar->shape() == QTabBar::RoundedWest || bar->shape() == QTabBar::RoundedEast ||
                        bar->shape() == QTabBar::TriangularWest || bar->shape() == QTabBar::TriangularEast;
  for (int i = 0; i < bar->count(); ++i) {
    if (!bar->isTabVisible(i) || bar->tabText(i).isEmpty()) continue;
    const QSize need = TTabBarAccess::hint(bar, i);
    const QRect got = bar->tabRect(i);
    const int have = vertical ? got.height() : got.width(), want = vertical ? need.height() : need.width();
    // A tab bar that scrolls shows every tab whole, one after the other; its tabs are never squeezed.
    if (have < want)
      out << QStringLiteral("%1: tab %2 cut (%3 of %4): \"%5\"")
                 .arg(Where(bar))
                 .arg(i)
                 .arg(have)
                 .arg(want)
                 .arg(Plain(bar->tabText(i)));
  }
}

void CheckHeader(const QHeaderView* header, QStringList& out) {
  if (!header->model()) return;
  const bool horizontal = header->orientation() == Qt::Horizontal;
  for (int s = 0; s < header->count(); ++s) {
    if (header->isSectionHidden(s)) continue;
    const QString text = header->model()->headerData(s, header->orientation()).toString();
    if (text.isEmpty()) continue;
    const QSize need = THeaderAccess::hint(header, s);
    const int want = horizontal ? need.width() : need.height();
    if (header->sectionSize(s) < want)
      out << QStringLiteral("%1: column title %2 cut (%3 of %4): \"%5\"")
                 .arg(Where(header))
                 .arg(s)
                 .arg(header->sectionSize(s))
                 .arg(want)
                 .arg(text);
  }
}

void Check(const QWidget* w, QStringList& out) {
  if (auto* l = qobject_cast<const QLabel*>(w)) CheckLabel(l, out);
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) CheckButton(b, out);
  if (auto* g = qobject_cast<const QGroupBox*>(w)) CheckGroupBox(g, out);
  if (auto* t = qobject_cast<const QTabBar*>(w)) CheckTabBar(t, out);
  if (auto* h = qobject_cast<const QHeaderView*>(w)) CheckHeader(h, out);
  if (auto* v = qobject_cast<const QAbstractItemView*>(w); v && !qobject_cast<const QHeaderView*>(w))
    CheckItemView(v, out);
  if (auto* e = qobject_cast<const QLineEdit*>(w); e && !qobject_cast<const QComboBox*>(w->parentWidget()) &&
                                                   !qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
    CheckField(e, e->text(), out);
  if (auto* e = qobject_cast<const QLineEdit*>(w); e && !qobject_cast<const QComboBox*>(w->parentWidget()))
    CheckReadOnlyField(e, out);
  if (auto* c = qobject_cast<const QComboBox*>(w)) {
    CheckField(c, c->currentText(), out);
    CheckCombo(c, out);
  }
  if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) CheckField(s, s->text(), out);
}

}  // namespace

QStringList CutTexts(const QWidget* root) {
  QStringList out;
  if (!root || !root->isVisible()) return out;
  Check(root, out);
  for (const QWidget* w : root->findChildren<QWidget*>())
    if (w->isVisible() && !w->isWindow()) Check(w, out);
  return out;
}

namespace {

// The part of w in sight, in root's coordinates: its rectangle cut by every widget that holds it.
QRect PartInSight(const QWidget* w, const QWidget* root) {
  QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
  for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
    r &= QRect(p->mapTo(root, QPoint(0, 0)), p->size());
  return r & root->rect();
}

// The controls of the root in sight, a control's own inner widgets left out (a combo box's field, a spin
// box's buttons); the widgets of a list's or table's cells are controls of their own.
void CollectControls(const QWidget* w, const QWidget* root, QList<QPair<const QWidget*, QRect>>& out) {
  for (const QObject* o : w->children()) {
    const auto* c = qobject_cast<const QWidget*>(o);
    if (!c || c->isWindow() || !c->isVisible()) continue;
    const bool control =
        qobject_cast<const QAbstractButton*>(c) || qobject_cast<const QComboBox*>(c) ||
        qobject_cast<const QAbstractSpinBox*>(c) || qobject_cast<const QLineEdit*>(c) ||
        (qobject_cast<const QLabel*>(c) && !qobject_cast<const QLabel*>(c)->text().isEmpty()) ||
        (qobject_cast<const QAbstractItemView*>(c) && !qobject_cast<const QHeaderView*>(c));
    if (control) {
      const QRect inSight = PartInSight(c, root);
      if (!inSight.isEmpty()) out.append({c, inSight});
    }
    if (!control || qobject_cast<const QAbstractItemView*>(c)) CollectControls(c, root, out);
  }
}

}  // namespace

QStringList OverlappingControls(const QWidget* root) {
  QStringList out;
  if (!root || !root->isVisible()) return out;
  QList<QPair<const QWidget*, QRect>> controls;
  CollectControls(root, root, controls);
  for (int i = 0; i < controls.size(); ++i)
    for (int j = i + 1; j < controls.size(); ++j) {
      const QWidget* a = controls[i].first;
      const QWidget* b = controls[j].first;
      if (a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
      if (controls[i].second.intersects(controls[j].second))
        out << QStringLiteral("%1 lies over %2").arg(Where(b), Where(a));
    }
  // A widget in a list or table that is no cell's lies over the cells under it.
  for (const QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
    if (!view->isVisible() || qobject_cast<const QHeaderView*>(view)) continue;
    for (const QObject* o : view->viewport()->children()) {
      const auto* w = qobject_cast<const QWidget*>(o);
      if (!w || !w->isVisible() || PartInSight(w, root).isEmpty()) continue;
      const QModelIndex at = view->indexAt(w->geometry().center());
      if (!at.isValid() || view->indexWidget(at) != w)
        out << QStringLiteral("%1 lies over the cells of %2").arg(Where(w), Where(view));
    }
  }
  return out;
}

QStringList CellsOutOfSight(const QAbstractItemView* view, int column) {
  QStringList out;
  const QAbstractItemModel* m = view ? view->model() : nullptr;
  if (!m) return out;
  const auto* tree = qobject_cast<const QTreeView*>(view);
  const auto* table = qobject_cast<const QTableView*>(view);
  if ((tree && tree->isColumnHidden(column)) || (table && table->isColumnHidden(column))) {
    out << QStringLiteral("%1: column %2 hidden").arg(Where(view)).arg(column);
    return out;
  }
  const QRect port = view->viewport()->rect();
  const QStyleOptionViewItem base = TViewAccess::option(view);
  QModelIndex row = m->index(0, 0, view->rootIndex());
  for (int r = 0; row.isValid() && r < kMostCheckedRows; ++r) {
    const QModelIndex cell = row.siblingAtColumn(column);
    const QString text = cell.data(Qt::DisplayRole).toString();
    const QRect rect = view->visualRect(cell);
    if (!text.isEmpty()) {
      QStyleOptionViewItem option = base;
      option.rect = rect;
      const QAbstractItemDelegate* delegate = view->itemDelegateForIndex(cell);
      const int need = delegate ? delegate->sizeHint(option, cell).width() : 0;
      if (rect.isEmpty() || rect.left() < port.left() || rect.right() > port.right())
        out << QStringLiteral("%1: cell %2,%3 out of sight (%4 to %5 of %6 to %7): \"%8\"")
                   .arg(Where(view))
                   .arg(cell.row())
                   .arg(column)
                   .arg(rect.left())
                   .arg(rect.right())
                   .arg(port.left())
                   .arg(port.right())
                   .arg(text);
      else if (need > rect.width())
        out << QStringLiteral("%1: cell %2,%3 cut (%4 of %5): \"%6\"")
                   .arg(Where(view))
                   .arg(cell.row())
                   .arg(column)
                   .arg(rect.width())
                   .arg(need)
                   .arg(text);
    }
    row = tree ? tree->indexBelow(row) : m->index(row.row() + 1, 0, view->rootIndex());
  }
  return out;
}

QStringList OversizedWindow(const QWidget* root, QSize screen) {
  if (!root) return {};
  const QWidget* window = root->window();
  const QString name = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                      : window->objectName();
  const auto text = [](QSize s) { return QStringLiteral("%1 × %2").arg(s.width()).arg(s.height()); };
  QStringList out;
  const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
  if (least.width() > screen.width() || least.height() > screen.height())
    out << QStringLiteral("%1: needs at least %2 px, more than the screen's %3")
               .arg(name, text(least), text(screen));
  else if (qobject_cast<const QDialog*>(window) &&
           (window->width() > screen.width() || window->height() > screen.height()))
    out << QStringLiteral("%1: opens at %2 px, larger than the screen's %3")
               .arg(name, text(window->size()), text(screen));
  return out;
}

QStringList AmbiguousShortcuts(const QWidget* root) {
  QStringList out;
  if (!root) return out;
  const QWidget* window = root->window();
  QList<const QAction*> actions;
  for (const QAction* a : window->findChildren<QAction*>()) actions << a;
  for (const QAction* a : window->actions())
    if (!actions.contains(a)) actions << a;
  // The widget an action's shortcut belongs to: the first visible widget showing it (menus count as
  // reachable through the menu bar); null when nothing shows it, so that its shortcut does not act.
  const auto holder = [](const QAction* a) -> const QWidget* {
    for (const QObject* o : a->associatedObjects())
      if (auto* w = qobject_cast<const QWidget*>(o); w && (w->isVisible() || qobject_cast<const QMenu*>(w)))
        return w;
    return nullptr;
  };
  QHash<QString, QList<const QAction*>> byKey;
  for (const QAction* a : actions) {
    if (!a->isEnabled() || a->shortcutContext() == Qt::WidgetShortcut || !holder(a)) continue;
    for (const QKeySequence& key : a->shortcuts())
      if (!key.isEmpty()) byKey[key.toString()] << a;
  }
  const auto name = [](const QAction* a) {
    return a->objectName().isEmpty() ? Plain(a->text()) : a->objectName();
  };
  for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
    const QList<const QAction*>& list = it.value();
    for (int i = 0; i < list.size(); ++i)
      for (int j = i + 1; j < list.size(); ++j) {
        const QAction* a = list[i];
        const QAction* b = list[j];
        // A window-wide shortcut is live whenever the window is; one given to a part of the window (with its
        // children) while that part has the focus. Two of them clash unless both belong to parts apart.
        bool clash = true;
        if (a->shortcutContext() == Qt::WidgetWithChildrenShortcut &&
            b->shortcutContext() == Qt::WidgetWithChildrenShortcut) {
          const QWidget* ha = holder(a);
          const QWidget* hb = holder(b);
          clash = ha == hb || ha->isAncestorOf(hb) || hb->isAncestorOf(ha);
        }
        if (clash)
          out << QStringLiteral("%1: \"%2\" and \"%3\" both claim it").arg(it.key(), name(a), name(b));
      }
  }
  return out;
}

namespace {

// The tab widgets of the page that are not inside another tab widget of it.
QList<QTabWidget*> OuterTabWidgets(QWidget* page) {
  QList<QTabWidget*> out;
  for (QTabWidget* t : page->findChildren<QTabWidget*>()) {
    bool nested = false;
    for (QWidget* p = t->parentWidget(); p && p != page; p = p->parentWidget())
      if (qobject_cast<QTabWidget*>(p)) nested = true;
    if (!nested && t->isVisible()) out << t;
  }
  return out;
}

void VisitTabs(QWidget* page, const std::function<void()>& visit) {
  for (QTabWidget* tabs : OuterTabWidgets(page)) {
    const int current = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i)) continue;
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
      visit();
      VisitTabs(tabs->widget(i), visit);
    }
    tabs->setCurrentIndex(current);
    QApplication::processEvents();
  }
}

}  // namespace

void ForEveryTab(QWidget* root, const std::function<void()>& visit) {
  if (!root) return;
  QApplication::processEvents();
  visit();
  VisitTabs(root, visit);
}

QStringList InEveryTab(QWidget* root, const std::function<QStringList(const QWidget*)>& check) {
  QStringList out;
  ForEveryTab(root, [&] {
    for (const QString& fault : check(root))
      if (!out.contains(fault)) out << fault;
  });
  return out;
}
