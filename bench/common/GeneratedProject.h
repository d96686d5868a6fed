#pragma once

// A large project for the benchmarks: the shipped sample house grown to a number of elements with copies of
// its construction elements and windows (every second element a window), each copy with its own name (and
// the construction elements with areas of 10 to 26 m²).

#include <QString>

#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaWindow.h"

namespace benchsupport {

// Every second element of the generated projects is a window.
constexpr int kWindowEvery = 2;

// Grows the project to `elements` elements; false when it has no construction element or window to copy.
inline bool GrowProject(TOrmaProject& p, int elements) {
  const int items = p.ItemsCount(), windows = p.WindowsCount();
  if (items == 0 || windows == 0) return false;
  std::vector<TOrmaItem*> itemList;
  std::vector<TOrmaWindow*> windowList;
  for (int i = 0; i < items; ++i) itemList.push_back(p.Items(i));
  for (int i = 0; i < windows; ++i) windowList.push_back(p.Windows(i));
  for (int i = p.ElementsCount(); i < elements; ++i) {
    if (i % kWindowEvery == 0) {
      auto w = TOrmaWindow::CreateCopyOf(*windowList[size_t(i % windows)]);
      w->FName = QStringLiteral("Window %1").arg(i);
      p.AddElem(std::move(w), false);
    } else {
      auto item = TOrmaItem::CreateCopyOf(itemList[size_t(i % items)]);
      item->setName(QStringLiteral("Element %1").arg(i));
      item->setArea(10 + i % 17);
      p.AddElem(std::move(item), false);
    }
  }
  return true;
}

}  // namespace benchsupport
