#pragma once

// Where dialogs keep their place and size from one run to the next, each under its group ("TJvFormStorage"
// for the dictionary editor, "TfmMatDBExport", "TfmGlazings"): the main window installs its settings store.
// Without one a dialog opens at its default place and size, and nothing is kept.

#include <QRect>
#include <QString>

#include <functional>

struct TDialogPlacementStore {
  std::function<QRect(const QString& group)> load;  // an invalid rectangle when none is stored
  std::function<void(const QString& group, const QRect& geometry)> save;
};
void SetDialogPlacementStore(TDialogPlacementStore store);

// The place and size stored for the group; an invalid rectangle when none is (or there is no store).
QRect StoredDialogPlacement(const QString& group);
// Keeps the place and size for the group (nothing without a store).
void StoreDialogPlacement(const QString& group, const QRect& geometry);
