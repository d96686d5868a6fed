#pragma once

// The page "Ecobilan" of the construction editor (LCA projects only): the impacts of the edited construction
// per layer material (a table with its totals, and charts of the materials ticked in a selection list) and
// per life-cycle phase (a grid, the phase boxes and four charts). "Impacts/an" divides every value by the
// project's lifespan. The page only shows: it reads the form's LCA result and changes nothing of the
// construction; a double click on a material opens the LCA of its layer.
//
//   page->UpdateLCADisplay();  // after every recalculation of the form

#include <QWidget>

#include "uConstructionEditorFrame.h"
#include "uLCAViewParts.h"
#include "uMemTable.h"

class QCheckBox;
class QPushButton;
class QTableView;
class QTableWidget;
class TLCAPhasePanel;
class TMemTableModel;

class TConstructionLCAPage : public QWidget {
  Q_OBJECT

 public:
  TConstructionLCAPage(TConstructionEditorFrame& frame, QWidget* parent);

  // The divisor of the values: the project's lifespan (at least 1) with "Impacts/an", else 1.
  double lcaDivisor() const;
  // Phases (grid, charts, the grey-energy text), then materials (table, footer and charts of the ticked
  // rows).
  void UpdateLCADisplay();
  void FillPhasesLCA();
  void FillMaterialsLCA();
  // The layer LCA dialog of the materials table's current row (nothing without one).
  void ShowCurrentMaterialLCA();

  TMemTable& materialsTable() { return kbmItemMaterials; }
  TLCAPhasePanel* phasePanel() const { return FPhases; }
  const TLCACharts& materialCharts() const { return FMatCharts; }
  const TLCAChartOptions& materialChartOptions() const { return FMatOptions; }

  // ---- controls (object names as the member names)
  QCheckBox* ckImpactsByYear = nullptr;
  QTableView* gdItemMaterials = nullptr;
  QTableView* gdItemMaterialsSelect = nullptr;
  QTableWidget* gdItemMaterialsFooter = nullptr;  // the totals under the indicator columns
  QTableWidget* gdItemLCANum = nullptr;
  QPushButton* bbItemMatExport = nullptr;
  QPushButton* bbLCAMatPrint = nullptr;
  QPushButton* bbLCAPhasesPrint = nullptr;

 signals:
  // The text of the form's grey-energy label (the total impact of the main indicator).
  void greyEnergyChanged(const QString& text);

 private:
  void printLCAPage(QWidget* page);

  TConstructionEditorFrame& FFrame;
  TMemTable kbmItemMaterials;
  TMemTableModel* FMaterialsModel = nullptr;
  TMemTableModel* FSelectModel = nullptr;
  TLCAPhasePanel* FPhases = nullptr;
  TLCAChartOptions FMatOptions;
  TLCACharts FMatCharts{};
  bool FisItemUpdating = false;
};
