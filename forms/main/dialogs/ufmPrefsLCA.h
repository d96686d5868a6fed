#pragma once

// The LCA display preferences: the colours of the life-cycle phases, the technical installation kinds, the
// energy uses, the totals and the 25 material colours. The dialog edits a copy; OK hands it back, Cancel or
// the close box leave the caller's record as it was; "Par défaut" resets the whole copy (also the fields the
// dialog does not show) to the defaults.

#include <QDialog>

#include "uLCAPrefs.h"

QT_BEGIN_NAMESPACE
class QPushButton;
QT_END_NAMESPACE

class Tfm__PrefsLCA : public QDialog {
  Q_OBJECT
 public:
  explicit Tfm__PrefsLCA(QWidget* parent = nullptr);

  // Shows the dialog modally; on OK prefs receives the edited copy. True when it did.
  bool EditPrefs(TLCAPrefs& prefs);

  // The steps of EditPrefs, for tests and callers that show the dialog themselves.
  void PrefsToControls();
  const TLCAPrefs& prefs() const { return Fprefs; }
  void setPrefs(const TLCAPrefs& prefs) { Fprefs = prefs; }
  bool changesValidated() const { return FChangesValidated; }
  // The colour shown by a box (found by its objectName), and setting it as the colour choice would.
  int boxColour(const QString& boxName) const;
  void setBoxColour(const QString& boxName, int colour);
  void okClick();
  void cancelClick();
  void defaultClick();
  void AfterTranslate();

 private:
  void ControlsToPrefs();
  QPushButton* box(const QString& name) const;

  TLCAPrefs Fprefs = DefaultLCAPrefs();
  bool FChangesValidated = false;
  QList<QPushButton*> FBoxes;
};
