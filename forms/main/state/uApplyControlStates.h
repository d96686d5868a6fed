#pragma once

// Puts a TControlStates into the widgets under root (header only: the state library itself links no
// widgets). A tab page (a page of a QTabWidget, or the widget of a scroll area that is one) is shown or
// hidden as its tab.

#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include "uControlStates.h"
#include "uMainState.h"

// The tab widget whose page w is, with the page's index: w itself is the page, or w fills a scroll area that
// is the page. Null when w is no tab page.
inline QTabWidget* TabOfPage(const QWidget* w, int& index) {
  const QWidget* page = w;
  if (QWidget* viewport = w ? w->parentWidget() : nullptr)
    if (auto* scroll = qobject_cast<QScrollArea*>(viewport->parentWidget()); scroll && scroll->widget() == w)
      page = scroll;
  if (auto* stack = qobject_cast<QStackedWidget*>(page ? page->parentWidget() : nullptr))
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
      index = tabs->indexOf(const_cast<QWidget*>(page));
      if (index >= 0) return tabs;
    }
  index = -1;
  return nullptr;
}

inline void ApplyControlStates(QWidget* root, const TControlStates& states) {
  if (!root) return;
  // The widgets named, found in one walk under root as findChild<QWidget*> finds each.
  QSet<QString> names;
  for (auto it = states.states().cbegin(); it != states.states().cend(); ++it) names.insert(it.key());
  const QHash<QString, QObject*> named = DescendantsNamed(*root, names, QWidget::staticMetaObject);
  for (auto it = states.states().cbegin(); it != states.states().cend(); ++it) {
    QWidget* w = root->objectName() == it.key() ? root : static_cast<QWidget*>(named.value(it.key()));
    if (!w) continue;
    if (it->enabled) w->setEnabled(*it->enabled);
    if (!it->visible) continue;
    int index = -1;
    if (QTabWidget* tabs = TabOfPage(w, index))
      tabs->setTabVisible(index, *it->visible);
    else
      w->setVisible(*it->visible);
  }
}

// Whether the widget shows where its page is in front: not hidden itself, and for a tab page its tab shown.
inline bool IsShownInPage(const QWidget* w) {
  if (!w) return false;
  int index = -1;
  if (QTabWidget* tabs = TabOfPage(w, index)) return tabs->isTabVisible(index);
  return !w->isHidden();
}
