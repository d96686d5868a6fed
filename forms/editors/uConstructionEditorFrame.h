#pragma once

// What the pages of the construction editor ask of the form that holds them. The form (TfmEditMaterials)
// owns the edited copy of the sections and options, the filling flag and the results of the last
// recalculation; each page (the sections tree with its drawing, condensation, LCA, IFC) fills its controls
// from these, changes the sections only through sectionsToEdit() followed by UpdateConstruction(), and talks
// to the other pages only through the form.
//
//   const TMatSections& s = frame.editedSections();

#include <QString>

#include "uConstruction.h"
#include "uLCATypes.h"
#include "uLambdaConstruction.h"

class QWidget;
class TMaterialList;
struct TOrmaCalcOptions;

class TConstructionEditorFrame {
 public:
  virtual ~TConstructionEditorFrame() = default;
  // The edited copy: the caller's records change only at OK.
  virtual const TMatSections& editedSections() const = 0;
  virtual const TOrmaCalcOptions& editedOptions() const = 0;
  // The same copy to change (the sections page); UpdateConstruction shows the change.
  virtual TMatSections& sectionsToEdit() = 0;
  // Recomputes and shows everything (drawOnly: the drawing and the diagram only); nothing while filling.
  virtual void UpdateConstruction(bool drawOnly = false) = 0;
  // True while the form fills its controls: the pages' change handlers write nothing back then.
  virtual bool isFilling() const = 0;
  // The U-value steps of the last recalculation.
  virtual const TLambdaConstruction& lambdaConstruction() const = 0;
  // LCA project; the LCA norm takes the layers' own lifespans; thicknesses in millimetres.
  virtual bool isLCAProject() const = 0;
  virtual bool layerLifespans() const = 0;
  virtual bool thicknessInMillimetres() const = 0;
  // The cost code a layer has by default (by its place and the element the construction is for).
  virtual QString GetDefaultEcccCode(int section, int layer) const = 0;
  // The selected section of the sections tree changed (the condensation check follows it).
  virtual void selectedSectionChanged(int section) = 0;
  // The LCA of the edited construction after the last recalculation (empty outside LCA projects).
  virtual const TLCAElement& editedLCA() const = 0;
  virtual TMaterialList* materialRegistry() const = 0;
  // The name typed in the form (trimmed).
  virtual QString editedName() const = 0;
  // The form's message box (tests read the last message).
  virtual void showMessage(const QString& text) = 0;
  // An error box with OK (a refused command); kept as the last message too.
  virtual void showError(const QString& text) = 0;
  // A message said beside a field (a tooltip), kept as the last message.
  virtual void noteMessage(const QString& text) = 0;
  // A yes/no question (the user's "do not ask again" kept under the ident); true for yes.
  virtual bool confirm(const QString& ident, const QString& text) = 0;
  // Whether the page is the tab shown; showPage brings it to the front.
  virtual bool isPageShown(const QWidget* page) const = 0;
  virtual void showPage(QWidget* page) = 0;
};
