#pragma once

// Puts a TControlStates into the widgets under root (header only: the state library itself links no
// widgets). A tab page (a direct page of a QTabWidget) is shown or hidden as its tab.

#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include "uControlStates.h"

inline void ApplyControlStates(QWidget* root, const TControlStates& states) {
  if (!root) return;
  for (auto it = states.states().cbegin(); it != states.states().cend(); ++it) {
    QWidget* w = root->objectName() == it.key() ? root : root->findChild<QWidget*>(it.key());
    if (!w) continue;
    if (it->enabled) w->setEnabled(*it->enabled);
    if (!it->visible) continue;
    QTabWidget* tabs = nullptr;
    if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
      tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
    if (tabs && tabs->indexOf(w) >= 0)
      tabs->setTabVisible(tabs->indexOf(w), *it->visible);
    else
      w->setVisible(*it->visible);
  }
}

// Whether the widget shows where its page is in front: not hidden itself, and for a tab page its tab shown.
inline bool IsShownInPage(const QWidget* w) {
  if (!w) return false;
  if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()); tabs && tabs->indexOf(w) >= 0)
      return tabs->isTabVisible(tabs->indexOf(const_cast<QWidget*>(w)));
  return !w->isHidden();
}
