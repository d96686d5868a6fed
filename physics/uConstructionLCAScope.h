#pragma once

// While one is open (on this thread), TConstruction::FillLCA looks up each library record's origin and each
// LCA data-set code in the reference data once: for the filling of many elements during which neither the
// libraries nor the LCA data change (the building's LCA). Scopes nest; the outermost one ends the sharing.
class TConstructionLCAScope {
 public:
  TConstructionLCAScope();
  ~TConstructionLCAScope();
  TConstructionLCAScope(const TConstructionLCAScope&) = delete;
  TConstructionLCAScope& operator=(const TConstructionLCAScope&) = delete;

 private:
  bool FOwner = false;
};
