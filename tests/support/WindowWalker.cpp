#include "WindowWalker.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <utility>

namespace {

// How often the walker looks for a window while a command runs.
constexpr int kSweepMs = 20;
// The entries of a list read at most (the rest are more of the same kind).
constexpr int kListEntries = 60;

// Windows a user works in: no tool tips, no pop-up menus or combo-box lists.
bool isWorkWindow(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  return w->isVisible() && type != Qt::ToolTip && type != Qt::Popup && type != Qt::Desktop &&
         !qobject_cast<const QMenu*>(w);
}

QString nameOf(const QWidget* w) {
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

}  // namespace

QStringList TWindowWalker::walk(const TWalkCommand& command) {
  return walkOpener(command.name, command.open, command.inner);
}

QStringList TWindowWalker::walkOpener(const QString& path, const std::function<void()>& open,
                                      const std::vector<TWalkInner>& inner) {
  QSet<const QWidget*> seen;
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (isWorkWindow(w)) seen.insert(w);
  QStringList found;
  TNext next{path, &inner};
  bool busy = false;
  const auto sweep = [&] {
    if (busy) return;
    // A modal dialog first: it is the one the command waits on.
    QList<QWidget*> candidates;
    if (QWidget* modal = QApplication::activeModalWidget()) candidates << modal;
    candidates << QApplication::topLevelWidgets();
    for (QWidget* w : candidates) {
      if (!isWorkWindow(w) || seen.contains(w)) continue;
      seen.insert(w);
      busy = true;
      // The inner commands belong to the first window only.
      const TNext at = std::exchange(next, TNext{next.path, nullptr});
      visit(at, *w, found, next);
      busy = false;
      // A window closed: the list of windows may have changed.
      return;
    }
  };
  QTimer timer;
  timer.setInterval(kSweepMs);
  QObject::connect(&timer, &QTimer::timeout, sweep);
  timer.start();
  open();
  // Windows shown without a modal loop are there now.
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    sweep();
  }
  timer.stop();
  return found;
}

void TWindowWalker::visit(const TNext& at, QWidget& window, QStringList& found, TNext& next) {
  QPointer<QWidget> guard(&window);
  found << nameOf(&window);
  QApplication::processEvents();
  for (const TWindowCheck& check : FChecks) {
    if (!guard) return;
    check(at.path, window);
  }
  if (at.inner)
    for (const TWalkInner& command : *at.inner) {
      if (!guard) return;
      const QString path = at.path + QStringLiteral(" > ") + command.name;
      if (command.confirms) {
        // What the window's command opens comes once the window has closed and its caller goes on.
        command.open(window);
        next = {path, &command.inner};
        break;
      }
      walkOpener(
          path, [&] { command.open(window); }, command.inner);
    }
  // A window its command closed stays closed as the command left it (a dialog accepted).
  if (!guard || !guard->isVisible()) return;
  if (auto* dialog = qobject_cast<QDialog*>(&window))
    dialog->reject();
  else
    window.close();
  QApplication::processEvents();
  if (guard && guard->isVisible()) guard->hide();
}

// Shown, or shown when its tab is chosen: every tab the window shows counts, not only the current one.
bool ShownInATab(const QWidget* w, const QWidget* window) {
  for (const QWidget* x = w; x && x != window; x = x->parentWidget()) {
    auto* stack = qobject_cast<const QStackedWidget*>(x->parentWidget());
    auto* tabs = stack ? qobject_cast<const QTabWidget*>(stack->parentWidget()) : nullptr;
    if (tabs) {
      if (!tabs->isTabVisible(tabs->indexOf(const_cast<QWidget*>(x)))) return false;
    } else if (x->isHidden()) {
      return false;
    }
  }
  return true;
}

QString PlaceOf(const QObject* o, const QWidget* window, const QString& what) {
  QString k = what;
  for (const QObject* p = o; p && p != window; p = p->parent())
    k = (p->objectName().isEmpty() && p->parent() ? "#" + QString::number(p->parent()->children().indexOf(p))
                                                  : p->objectName()) +
        "/" + k;
  return k;
}

namespace {

void headers(const QAbstractItemView* view, const QWidget* window, std::vector<TShownText>& out) {
  const QAbstractItemModel* m = view->model();
  if (!m) return;
  const auto* table = qobject_cast<const QTableView*>(view);
  const auto* tree = qobject_cast<const QTreeView*>(view);
  const bool horizontal =
      (table && !table->horizontalHeader()->isHidden()) || (tree && !tree->isHeaderHidden());
  if (horizontal)
    for (int c = 0; c < m->columnCount(); ++c) {
      if ((table && table->isColumnHidden(c)) || (tree && tree->isColumnHidden(c))) continue;
      out.push_back({PlaceOf(view, window, QStringLiteral("head%1").arg(c)),
                     m->headerData(c, Qt::Horizontal).toString()});
    }
  if (table && !table->verticalHeader()->isHidden())
    for (int r = 0; r < std::min(m->rowCount(), kListEntries); ++r) {
      const QVariant h = m->headerData(r, Qt::Vertical);
      // A model without its own row titles numbers the rows.
      if (h.typeId() == QMetaType::QString)
        out.push_back({PlaceOf(view, window, QStringLiteral("row%1").arg(r)), h.toString(), true});
    }
  // The entries of the first column (lists, first column of tables and trees).
  for (int r = 0; r < std::min(m->rowCount(), kListEntries); ++r) {
    const QString t = m->index(r, 0).data(Qt::DisplayRole).toString();
    if (!t.isEmpty()) out.push_back({PlaceOf(view, window, QStringLiteral("%1,0").arg(r)), t, true});
  }
}

}  // namespace

namespace {

// The entries of a menu and of its sub-menus, each sub-menu filled as when it opens.
void menuTexts(QMenu* menu, const QString& where, std::vector<TShownText>& out, int depth = 0) {
  constexpr int kMenuDepth = 4;
  if (depth > kMenuDepth) return;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible()) continue;
    const QString name = a->objectName().isEmpty() ? a->text() : a->objectName();
    if (!a->text().trimmed().isEmpty()) out.push_back({where + "/" + name, a->text()});
    if (QMenu* sub = a->menu()) {
      emit sub->aboutToShow();
      menuTexts(sub, where + "/" + name, out, depth + 1);
    }
  }
}

// Where a right click asks a widget for its menu: for a list, its current entry (else its first) in each
// shown column, in the coordinates of its viewport; for any other widget its middle.
QList<QPoint> menuPoints(QWidget* w) {
  auto* view = qobject_cast<QAbstractItemView*>(w);
  if (!view || !view->model() || view->model()->rowCount() == 0) return {w->rect().center()};
  QModelIndex at = view->currentIndex();
  if (!at.isValid()) at = view->model()->index(0, 0);
  QList<QPoint> points;
  for (int c = 0; c < view->model()->columnCount(at.parent()); ++c) {
    const QRect r = view->visualRect(at.sibling(at.row(), c));
    if (r.isValid() && view->viewport()->rect().intersects(r)) points << r.center();
  }
  return points;
}

}  // namespace

std::vector<TShownText> PopupMenuTexts(QWidget& window) {
  std::vector<TShownText> out;
  // The menus read (a menu kept by its window opens again for another column); a deleted one drops out.
  QList<QPointer<QMenu>> read;
  // A menu asked for may rebuild the window's widgets (a node chosen in a tree): each is held by a guard.
  QList<QPointer<QWidget>> widgets;
  widgets << &window;
  for (QWidget* w : window.findChildren<QWidget*>()) widgets << w;
  for (const QPointer<QWidget>& held : widgets) {
    QWidget* w = held.data();
    if (!w || !w->isVisible() || (w != &window && (w->isWindow() || !ShownInATab(w, &window)))) continue;
    const QString place = PlaceOf(w, &window, QStringLiteral("menu"));
    if (w->contextMenuPolicy() == Qt::ActionsContextMenu) {
      QMenu actions;
      actions.addActions(w->actions());
      menuTexts(&actions, place, out);
      continue;
    }
    if (w->contextMenuPolicy() != Qt::CustomContextMenu) continue;
    int n = 0;
    for (const QPoint& p : menuPoints(w)) {
      QPointer<QWidget> guard(w);
      // A menu run modally (exec()) is read by a timer inside its loop; one merely shown is there after.
      const auto readOpenMenu = [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        if (!read.contains(QPointer<QMenu>(menu))) {
          read << menu;
          menuTexts(menu, place + QString::number(n), out);
        }
        menu->close();
      };
      QTimer timer;
      timer.setInterval(kSweepMs);
      QObject::connect(&timer, &QTimer::timeout, readOpenMenu);
      timer.start();
      emit w->customContextMenuRequested(p);
      QApplication::processEvents();
      readOpenMenu();
      timer.stop();
      ++n;
      if (!guard) break;
    }
  }
  return out;
}

std::vector<TShownText> ShownTexts(QWidget& window) {
  std::vector<TShownText> out;
  out.push_back({QStringLiteral("windowTitle"), window.windowTitle()});
  const auto add = [&](const QObject* o, const QString& what, const QString& text, bool entry = false) {
    if (!text.trimmed().isEmpty()) out.push_back({PlaceOf(o, &window, what), text, entry});
  };
  QList<QWidget*> widgets = window.findChildren<QWidget*>();
  widgets.prepend(&window);
  for (QWidget* w : widgets) {
    if (w != &window && (w->isWindow() || !ShownInATab(w, &window))) continue;
    add(w, QStringLiteral("hint"), w->toolTip());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      add(w, QStringLiteral("text"), b->text());
      if (QMenu* menu = b->findChild<QMenu*>())
        for (const QAction* a : menu->actions()) add(a, QStringLiteral("menu"), a->text());
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) add(w, QStringLiteral("title"), g->title());
    if (auto* la = qobject_cast<QLabel*>(w); la && la->pixmap().isNull())
      add(w, QStringLiteral("text"), la->text());
    if (auto* e = qobject_cast<QLineEdit*>(w)) add(w, QStringLiteral("placeholder"), e->placeholderText());
    if (auto* combo = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < std::min(combo->count(), kListEntries); ++i)
        add(w, QStringLiteral("item%1").arg(i), combo->itemText(i), true);
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i)) add(w, QStringLiteral("tab%1").arg(i), tabs->tabText(i));
    if (auto* view = qobject_cast<QAbstractItemView*>(w);
        view && !qobject_cast<QComboBox*>(w->parentWidget()))
      headers(view, &window, out);
  }
  return out;
}
