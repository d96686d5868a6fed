#pragma once

#include <QUuid>

#include <functional>

// While one is open (on this thread), TConstruction::FillLCA looks up each library record's origin, each
// LCA data-set code in the reference data and each layer material's name and data set once: for the filling
// of many elements during which neither the libraries, the language nor the LCA data change (the building's
// LCA). Scopes nest; the outermost one ends the sharing.
class TConstructionLCAScope {
 public:
  TConstructionLCAScope();
  ~TConstructionLCAScope();
  TConstructionLCAScope(const TConstructionLCAScope&) = delete;
  TConstructionLCAScope& operator=(const TConstructionLCAScope&) = delete;

  // The data set that row `row` of a table of LCA codes (named by its address) stands for under a data
  // version: computed by `compute` once per open scope, at each call without one.
  static QUuid DataSetOfRow(const void* table, int row, int dataVersion,
                            const std::function<QUuid()>& compute);

 private:
  bool FOwner = false;
};
