#pragma once

// The results the construction element page shows, computed in one pass from the element: its U-value,
// dynamic values, condensation check and LCA. The page recomputes them once per change of the element and
// only fills its controls from them; the benchmark measures this pass for a wall of ten layers.

#include <QString>
#include <QStringList>

#include "uConstruction.h"
#include "uGlaser.h"
#include "uLCATypes.h"
#include "uOrmaItem.h"

struct TItemResults {
  TOrmaItemUValue u;
  bool dynamicValid = false;
  long double uDyn = 0;  // W/(m2 K)
  long double capa = 0;  // kJ/(m2 K)
  // The condensation check (building-physics projects whose options ask for it, on a construction).
  bool glaserAsked = false;
  bool glaserAllChecked = false;
  TGlaserRisk glaserRisk = glarisk_never;
  // The month by which condensation that dries out has gone (GlaserDryMonth of the problems found).
  int glaserDryMonth = 1;
  // The first section as the diagram shows it, and the month drawn (the element's choice, else the first
  // month of condensation, else January).
  TGlaserSection glaserSection;
  int glaserMonth = 1;
  // The construction's sections (the drawing); empty for a catalogue variation or an unreadable record.
  TMatSections sections;
  // The LCA of the element (LCA projects).
  bool lcaAsked = false;
  bool lcaOk = false;
  TLCAMatOutput impacts;
  double lcaArea = 0;  // the element's area the LCA counts, m²
  QString lcaError;
  // The program's not-linked text of each material of layers left out of the element's LCA, linked to no
  // LCA data set (the other layers count).
  QStringList lcaNotLinked;
};

// The month by which all condensation found has dried: the latest first dry month of the problems, at least
// 1 (also when none is reported).
int GlaserDryMonth(const TGlaserProblems& problems);

// Computes everything the page shows for the element of a project of that analysis mode.
TItemResults ComputeItemResults(TOrmaItem& item, bool isPHB, bool isLCA);
