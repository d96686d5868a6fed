/*
 * Passes dialog placement calls to one process-wide pair of functions, empty until the setter
 * replaces it whole; each is tested before its call, so either may be missing.
 */
#include "uDialogPlacement.h"

namespace {

TDialogPlacementStore& placementStore() {
  static TDialogPlacementStore store;
  return store;
}

}  // namespace

void SetDialogPlacementStore(TDialogPlacementStore store) {
  placementStore() = std::move(store);
}

QRect StoredDialogPlacement(const QString& group) {
  return placementStore().load ? placementStore().load(group) : QRect();
}

void StoreDialogPlacement(const QString& group, const QRect& geometry) {
  if (placementStore().save) placementStore().save(group, geometry);
}
