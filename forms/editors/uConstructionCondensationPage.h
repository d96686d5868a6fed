#pragma once

// The page "Condensation analyse" of the construction editor: the monthly Glaser check of one section of
// the edited construction (the selected one, or the first) as a table of the twelve months from the first
// month of the balance, its verdict, the diagram of the chosen month with that month's climate, and the
// text of the calculation. Outside the check (the options turn it off) only the page "Erreur" shows. The
// page only shows: it changes nothing of the construction.
//
//   page->CalcCondensation(section);  // after every change of the construction or of the selection

#include <QWidget>

#include "uConstructionEditorFrame.h"
#include "uGlaser.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class TGlaserDiagram;

class TConstructionCondensationPage : public QWidget {
  Q_OBJECT

 public:
  TConstructionCondensationPage(TConstructionEditorFrame& frame, QWidget* parent);

  // The sub-pages of the check, or the page "Erreur" when the options leave the check out.
  void setCheckEnabled(bool enabled);
  // Checks the section (-1: none; nothing either without the building-physics module or with the check
  // off) and fills the table, the verdict and the diagram.
  void CalcCondensation(int section, bool physicsModule);
  // The diagram and the climate texts of the chosen month.
  void drawCondensation();
  // The text of the calculation, written only while its sub-page is shown.
  void fillCondensationDetail();
  // The month of the table's selected row (the diagram's and the printout's month), 0 without.
  int condensationMonth() const;
  // The section checked last (-1: none).
  int checkedSection() const { return FGlaserSectionIndex; }
  const TGlaserSection& glaserSection() const { return FGlaserSection; }

  // ---- controls (object names as the member names)
  QTabWidget* pcCondensation = nullptr;
  QTableWidget* grCondensation = nullptr;
  QLabel* laCondInfo = nullptr;
  QLabel* imGlaserOK = nullptr;  // beside the verdict: no condensation that stays
  QLabel* imGlaserWarning = nullptr;
  QComboBox* cbCondMonth = nullptr;  // the months in the table's order
  QLabel* dlTInt = nullptr;          // the chosen month's climate
  QLabel* dlHRInt = nullptr;
  QLabel* dlTExt = nullptr;
  QLabel* dlHRExt = nullptr;
  QComboBox* rbAbscisse = nullptr;
  QCheckBox* ckMinThick = nullptr;     // "Epaisseur min.": thin layers drawn a few pixels wide
  QCheckBox* ckDottedLines = nullptr;  // "Traitillés": the dashed curves with longer dashes
  TGlaserDiagram* pbDrawCond = nullptr;
  QPlainTextEdit* meCondDetail = nullptr;

 private:
  void fillCondensationTable();
  QString monthName(int month) const;

  TConstructionEditorFrame& FFrame;
  TGlaserSection FGlaserSection;
  int FGlaserSectionIndex = -1;
  bool FCondDetailStale = true;
};
