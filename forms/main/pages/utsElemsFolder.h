#pragma once

// The elements folder of the project tree: the building-physics table of the construction elements and
// windows, and three LCA comparisons (elements, materials of each element, materials grouped over the
// building), each with a selection list, the selection buttons (25 highest, 25 lowest, all, none, free),
// an indicator choice with the selected share of the building total, an ordering button, chart options,
// four charts and a number table that exports as CSV, HTML or XML.
//
// The tables are refilled from the building record of the current project at every ShowElementsFolder
// (ShowElementsFolderLCA elsewhere); ticks survive the refill by element or material id. Values are divided
// by GetElementsFolderDivisor, the same divisor as the footers and the chart titles.

#include <QWidget>

#include "uLCAViewParts.h"
#include "uMemTable.h"
#include "uNodeLCAState.h"
#include "ufmMain.h"

QT_BEGIN_NAMESPACE
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTableWidget;
QT_END_NAMESPACE

class TMemTableModel;

// One comparison: selection, options, charts and number table over a memory table.
class TLCAComparisonPanel : public QWidget {
  Q_OBJECT
 public:
  struct TNames {
    QString prefix;      // ProjElems: rbProjElems__…, ckProjElems__…, tcProjElems1..4, cbProjElemsHighLow
    QString selectGrid;  // gdProjElementsSelect
    QString numberGrid;  // dgProjElements
    QString exportButton;    // bbProjElems__ExportTable
    QString orderButton;     // bbOrderElements
    QStringList selectCols;  // fields of the selection list
    QStringList numberCols;  // fields of the number table
    const char* exportTitleId;
    const char* exportTitle;
    QString printButton;  // bbElemsFolder__Print: prints the charts tab with the title below
    const char* printTitleId;
    const char* printTitle;
  };
  TLCAComparisonPanel(TMemTable* table, const TNames& names, QWidget* parent = nullptr);

  // The totals (or phases) of the ticked rows on the four charts and the share label; building total and
  // divisor for the share; bym2/byYear for the titles.
  using TSeriesOf = std::function<TTabImpactGraphique(TLCAImpacts& sum)>;
  void setSeriesOf(TSeriesOf f) { FSeriesOf = std::move(f); }
  void ShowChart(const TLCAImpacts& buildingTotal, double divisor, bool bym2, bool byYear, bool stackPhases);
  // Selection buttons (25 highest / lowest, all, none) and ordering, as the user clicks them.
  void selectTop(bool highest);
  void order();
  // The footer of the number table (grdFooterElems, grdFooterMats, grdFooterMatsG): the building's materials
  // total of each indicator divided by the divisor of the table's values.
  void setFooter(const TLCAImpacts& total, double divisor);
  QTableWidget* footer() const { return FFooter; }

  QTableView* selectionGrid() const { return FSelect; }
  QTableView* numberGrid() const { return FNumbers; }
  QLabel* shareLabel() const { return FShare; }
  QComboBox* indicatorChoice() const { return FIndicator; }
  const TLCACharts& charts() const { return FCharts; }
  const TLCAChartOptions& options() const { return FOptions; }
  TMemTable* table() const { return FTable; }
  bool updating() const { return FUpdating; }
  void setUpdating(bool on) { FUpdating = on; }
  void relabel();

 signals:
  // The chart must be redrawn (a tick, a selection button, an option, the ordering).
  void redraw();
  // A row was double-clicked: its "orma_id".
  void rowActivated(const QString& id);

 private:
  TMemTable* FTable;
  TMemTableModel* FSelectModel = nullptr;
  TMemTableModel* FNumberModel = nullptr;
  QTableView* FSelect = nullptr;
  QTableView* FNumbers = nullptr;
  QTableWidget* FFooter = nullptr;
  QStringList FNumberCols;
  QLabel* FShare = nullptr;
  QComboBox* FIndicator = nullptr;
  TLCAChartOptions FOptions;
  TLCACharts FCharts{};
  TSeriesOf FSeriesOf;
  bool FUpdating = false;
};

class TtsElemsFolder : public QWidget, public TMainSheet {
  Q_OBJECT
 public:
  explicit TtsElemsFolder(QWidget* parent = nullptr);

  void ShowElementsFolder();
  // The tables from the building record as last computed: the elements always, the two materials tables
  // only when refillMaterials is set (else they are left empty until the building is computed again).
  void FillBuildingTables(bool refillMaterials);
  void ShowElementsChart();
  void ShowMaterialsChart();
  void ShowGroupedMaterialsChart();
  void UpdateElementsFolderPage();
  double GetElementsFolderDivisor() const;

  // A new project's tables come with the building page's fill in the same pass over the sheets (through its
  // buildingRecalculated): filled here too, they would be computed and measured twice.
  void fill() override {}
  void afterTranslate() override;

  TMemTable& elements() { return kbmElements; }
  TMemTable& materials() { return kbmMaterials; }
  TMemTable& groupedMaterials() { return kbmMaterialsG; }
  TLCAComparisonPanel* elementsPanel() const { return FElems; }
  TLCAComparisonPanel* materialsPanel() const { return FMats; }
  TLCAComparisonPanel* groupedPanel() const { return FMatsG; }
  QTableView* physicsGrid() const { return dgElementsFolderPHB; }
  QCheckBox* byM2SRE() const { return ckElemsFolder__ImpactsByM2SRE; }
  QCheckBox* byYear() const { return ckElemsFolder__ImpactsByYear; }
  QCheckBox* totalBox() const { return ckElemsFolder__Total2; }
  QTabWidget* tabs() const { return pcElemsFolder; }

 signals:
  // A row of the elements (comparison, numbers or building physics) was double-clicked: the element's
  // identifier, for the tree to focus it.
  void elementActivated(const QString& id);

 private:
  // The column titles of the three tables, and the physics table fitted to them.
  void setTitles();
  // The column titles of the three tables (in their language, after the unit switches).
  void nameColumns();
  void showComparison(TLCAComparisonPanel* panel, bool stackPhases);

  TMemTable kbmElements, kbmMaterials, kbmMaterialsG;
  QCheckBox *ckElemsFolder__ImpactsByM2SRE = nullptr, *ckElemsFolder__ImpactsByYear = nullptr;
  QTabWidget* pcElemsFolder = nullptr;
  QTableView* dgElementsFolderPHB = nullptr;
  TMemTableModel* FPhysicsModel = nullptr;
  TLCAComparisonPanel *FElems = nullptr, *FMats = nullptr, *FMatsG = nullptr;
  QCheckBox *ckElemsFolder__Manufacturing = nullptr, *ckElemsFolder__Transport = nullptr,
            *ckElemsFolder__Replacement = nullptr, *ckElemsFolder__Elimination = nullptr,
            *ckElemsFolder__Total2 = nullptr;
  QWidget* roElemsFolder__LifeCycle = nullptr;
  // The hatch swatches before the four phase boxes (imElemsFolderManufacturing … imElemsFolderElimination).
  QList<QLabel*> FPhaseSwatches;
};
