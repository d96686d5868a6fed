#pragma once

// The element a view keeps between events (TOrmaElemRef): its address together with its instance number
// (TOrmaElem::Instance), so that an element made later at the address of a freed one is never taken for
// it. The address is compared with the project's elements first and read only when the project holds an
// element there.
//
//   TOrmaElemRef<TOrmaItem> FShown;
//   FShown = item;                                       // when the view shows it
//   if (TOrmaItem* it = FShown.in(project)) ...          // at every later event

#include "uOrmaProject.h"

template <class T>
class TOrmaElemRef {
 public:
  TOrmaElemRef() = default;
  TOrmaElemRef& operator=(T* elem) {
    FElem = elem;
    FBase = elem;
    FInstance = elem ? elem->Instance() : 0;
    return *this;
  }
  // The element while the project holds this very one; null once it was freed, for another project's and
  // for none.
  T* in(const TOrmaProject* project) const {
    return FBase && project && project->Holds(FBase) && FBase->Instance() == FInstance ? FElem : nullptr;
  }
  // Whether live (an element that exists, a project included) is this very one.
  bool is(const T* live) const { return live && live == FElem && live->Instance() == FInstance; }
  // The address kept, for code that checked it with in() or is() since.
  T* get() const { return FElem; }
  T* operator->() const { return FElem; }
  explicit operator bool() const { return FElem != nullptr; }

 private:
  T* FElem = nullptr;
  const TOrmaElem* FBase = nullptr;
  quint64 FInstance = 0;
};
