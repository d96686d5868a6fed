#pragma once

// What the pages of the construction editor ask of the form that holds them. The form (TfmEditMaterials)
// owns the edited copy of the sections and options, the sections tree with its commands and the results of
// the last recalculation; each page below its tabs (condensation, LCA, IFC) fills its controls from these
// and talks to the other pages only through the form.
//
//   const TMatSections& s = frame.editedSections();

#include <QString>

#include "uConstruction.h"
#include "uLCATypes.h"

class QWidget;
class TMaterialList;
struct TOrmaCalcOptions;

class TConstructionEditorFrame {
 public:
  virtual ~TConstructionEditorFrame() = default;
  // The edited copy: the caller's records change only at OK.
  virtual const TMatSections& editedSections() const = 0;
  virtual const TOrmaCalcOptions& editedOptions() const = 0;
  // The LCA of the edited construction after the last recalculation (empty outside LCA projects).
  virtual const TLCAElement& editedLCA() const = 0;
  virtual TMaterialList* materialRegistry() const = 0;
  // The name typed in the form (trimmed).
  virtual QString editedName() const = 0;
  // The form's message box (tests read the last message).
  virtual void showMessage(const QString& text) = 0;
  // Whether the page is the tab shown; showPage brings it to the front.
  virtual bool isPageShown(const QWidget* page) const = 0;
  virtual void showPage(QWidget* page) = 0;
};
