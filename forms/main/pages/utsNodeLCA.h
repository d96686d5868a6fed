#pragma once

// The LCA result views of the project tree's nodes: a construction element (its life cycle and its
// materials), a window (its life cycle and its sections), the technical installations folder and the
// operating energy. Each view computes the node's LCA record, divides it by its unit divisor
// (uNodeLCAState.h: one divisor for the grid and the charts), writes its result grid and draws its four
// charts. The views read the program's current project, its mode and its LCA display preferences from the
// central data module; without project or node they leave their controls as they are.
//
// Names of the two pieces that name one routine twice: GetItemDivisor (ItemDivisor), ShowTechnicalFolder
// (ShowTecFolderLCA), ShowItemLifeCycle (ShowItemPhaseCharts) are built once under the first name.

#include <QWidget>

#include <optional>

#include "uLCAPrefs.h"
#include "uLCAViewParts.h"
#include "uMemTable.h"
#include "uNodeLCAState.h"
#include "uOrmaElemRef.h"
#include "ufmMain.h"

QT_BEGIN_NAMESPACE
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QVBoxLayout;
QT_END_NAMESPACE

class TMemTableModel;
class TOrmaEnergy;
class TOrmaItem;
class TOrmaProject;
class TOrmaTechnical;
class TOrmaWindow;

// The impact of indicator position k per m² of element and per year (the study period × the element's area,
// at least 1 m²), followed by its unit in brackets: the element's summary, whatever the unit switches.
QString ItemImpactPerM2Year(const TLCAImpacts& total, int k, double area, int studyPeriod);

// A tab of charts printed as a picture report (the data module's PrintBmpCtrl) with a translated title and a
// subtitle, up to three of its controls hidden while the snapshot is taken; a failure is told to the user.
void PrintLCAChartsTab(QWidget* tab, const char* titleId, const char* titleDefault, const QString& subtitle,
                       QWidget* hide1, QWidget* hide2 = nullptr, QWidget* hide3 = nullptr);

// The life cycle of one result: the phase grid (titles, then manufacture, transport, replacement,
// elimination, total), the phase boxes with their legend pictures, the chart options and four charts.
// Used by the element and window views and by the layer dialog.
class TLCAPhasePanel : public QWidget {
  Q_OBJECT
 public:
  struct TNames {
    QString grid;          // gdItemLCANum
    QString boxPrefix;     // ckItem__ (boxes ckItem__Manufacturing …)
    QString legendPrefix;  // imItem (pictures imItemManufacturing …)
    QString optionPrefix;  // ckItemPhases__ (ShowValues, 3D)
    QString radioPrefix;   // rbItemPhases__
    QString chartPrefix;   // tcItemPhases
    QString exportButton;  // bbItemPhases__ExportTable
  };
  TLCAPhasePanel(const TNames& names, QWidget* parent = nullptr);

  // Grid rows 1 to 5 divided by the divisor, the chosen phases as series (already divided), the total with
  // totalId unless pie; bym2 and byYear go to the chart titles. The legend pictures follow the boxes.
  void show(const TLCAMatOutput& output, double divisor, const TLCAPrefs& prefs, bool bym2, bool byYear,
            int totalId);
  // The indicator titles of row 0 after the switches.
  void setTitles(bool bym2, bool byYear);
  // The phases checked and enabled.
  TPhaseChoice choice() const;
  void relabel();
  // The values on the charts are left out while the stacked type is chosen.
  void setValuesHiddenWhenStacked(bool on) { FValuesHiddenWhenStacked = on; }
  // The layer's form: the phases drawn in life-cycle order (manufacture, transport, replacement,
  // elimination) and the grid's titles with the long year form ("m²an").
  void setLayerForm(bool on) { FLayerForm = on; }
  // The phases drawn in life-cycle order (manufacture, transport, replacement, elimination) with the grid's
  // own titles.
  void setLifeCycleOrder(bool on) { FLifeCycleOrder = on; }

  QTableWidget* grid() const { return FGrid; }
  const TLCACharts& charts() const { return FCharts; }
  const TLCAChartOptions& options() const { return FOptions; }
  QCheckBox* phaseBox(int index) const {
    return FBoxes.value(index);
  }  // manufacture, transport, replacement,
     // elimination, total
  QPushButton* exportButton() const { return FExport; }
  // A print button under the export button (made at the first call).
  QPushButton* printButton(const QString& name);

 signals:
  // A phase box or a chart option changed.
  void changed();

 private:
  QTableWidget* FGrid = nullptr;
  TLCACharts FCharts{};
  TLCAChartOptions FOptions;
  QList<QCheckBox*> FBoxes;
  QList<QLabel*> FLegends;
  QPushButton* FExport = nullptr;
  QPushButton* FPrint = nullptr;
  QVBoxLayout* FLeft = nullptr;
  bool FValuesHiddenWhenStacked = false;
  bool FLayerForm = false;
  bool FLifeCycleOrder = false;
};

// The element (construction item) results: summary labels, life cycle, materials table and chart.
class TtsItemLCA : public QWidget, public TMainSheet {
  Q_OBJECT
 public:
  explicit TtsItemLCA(QWidget* parent = nullptr);

  // The element shown (not owned); null: none.
  void ShowItemLCA(TOrmaItem* item);
  // Redraws the materials chart from the ticked rows.
  void ShowItemMaterialsChart();
  double GetItemDivisor(double area) const;
  TElementUnitSwitches switches() const;
  // The element shown while the current project still holds it; null otherwise.
  TOrmaItem* item() const;
  // The layer of the materials table's current row in the element's record computed again; none when its
  // section or layer lies outside the record.
  std::optional<TLCAMaterial> currentLayer();
  // Opens the layer's LCA dialog for the current row.
  void dgItemMaterialsDblClick();
  // The page's rules for its controls: the SRE box shown in whole-building mode only, the values of a chart
  // offered (and drawn) only when the chart is not stacked.
  void ApplyChartRules();
  // Sorts the materials by the indicator chosen in cbItemElemsHighLow, reversing the order at each click.
  void bbOrderItemMaterialsClick();
  QComboBox* indicatorChoice() const { return cbItemElemsHighLow; }
  // The print buttons of the life-cycle and materials tabs: the tab's charts as a picture report titled
  // with the element's name; nothing without an element.
  void bbItemLCAPrintClick();
  void bbItemMaterialsPrintClick();

  void fill() override;
  void afterTranslate() override;

  TLCAPhasePanel* phases() const { return FPhases; }
  QLabel* summaryLabel(int k) const { return FSummary.value(k - 1); }
  TMemTable& materials() { return kbmItemMaterials; }
  QTableView* materialsGrid() const { return dgItemMaterials; }
  QTableWidget* materialsFooter() const { return grdFooterItemMats; }
  const TLCACharts& materialCharts() const { return FMatCharts; }
  QCheckBox* byM2Element() const { return ck__ImpactsByM2Item; }
  QCheckBox* byM2SRE() const { return ckItem__ImpactsByM2SRE; }
  QCheckBox* byYear() const { return ckItem__ImpactsByYear; }

 private:
  void switchClicked(QCheckBox* sender);

  TOrmaElemRef<TOrmaItem> FItem;
  bool FisItemUpdating = false;
  TLCAElement FLast;
  QCheckBox *ck__ImpactsByM2Item = nullptr, *ckItem__ImpactsByM2SRE = nullptr,
            *ckItem__ImpactsByYear = nullptr;
  QList<QLabel*> FSummary;
  TLCAPhasePanel* FPhases = nullptr;
  TMemTable kbmItemMaterials;
  TMemTableModel* FMaterialsModel = nullptr;
  QTableView* dgItemMaterials = nullptr;
  QTableView* dgItemMaterialsSelect = nullptr;
  QTableWidget* grdFooterItemMats = nullptr;
  QComboBox* cbItemElemsHighLow = nullptr;
  QPushButton* bbOrderItemMaterials = nullptr;
  // cbItemElemsHighLow: the abbreviations of the four indicators, the choice kept.
  void fillIndicatorChoice();
  TLCAChartOptions FMatOptions;
  TLCACharts FMatCharts{};
  QWidget* FMatsTab = nullptr;
};

// The window results: indicator captions of the user values, life cycle, sections grid and chart.
class TtsWinLCA : public QWidget, public TMainSheet {
  Q_OBJECT
 public:
  explicit TtsWinLCA(QWidget* parent = nullptr);

  void ShowWindowLCA(TOrmaWindow* window);
  // The window shown while the current project still holds it; null otherwise.
  TOrmaWindow* shownWindow() const;
  double GetWindowDivisor(double area) const;
  // The print buttons of the life-cycle and sections tabs, as the element's.
  void bbWinLCAPrintClick();
  void bbWinMatPrintClick();
  TElementUnitSwitches switches() const;

  void fill() override;
  void afterTranslate() override;

  TLCAPhasePanel* phases() const { return FPhases; }
  QTableWidget* sectionsGrid() const { return gdWinMatsNum; }
  const TLCACharts& materialCharts() const { return FMatCharts; }
  QLabel* userIndicatorLabel(int k) const { return FUserLabels.value(k - 1); }
  QCheckBox* byM2Window() const { return ck__ImpactsByM2Win; }
  QCheckBox* byM2SRE() const { return ckWin__ImpactsByM2SRE; }
  QCheckBox* byYear() const { return ckWin__ImpactsByYear; }

 private:
  void switchClicked(QCheckBox* sender);

  TOrmaElemRef<TOrmaWindow> FWindow;
  QCheckBox *ck__ImpactsByM2Win = nullptr, *ckWin__ImpactsByM2SRE = nullptr, *ckWin__ImpactsByYear = nullptr;
  QList<QLabel*> FUserLabels;
  TLCAPhasePanel* FPhases = nullptr;
  QTableWidget* gdWinMatsNum = nullptr;
  TLCAChartOptions FMatOptions;
  TLCACharts FMatCharts{};
  QWidget* FMatsTab = nullptr;
};

// The technical installations folder: one row and one series per part, and their total.
class TtsTecFolder : public QWidget, public TMainSheet {
  Q_OBJECT
 public:
  explicit TtsTecFolder(QWidget* parent = nullptr);

  void ShowTechnicalFolder();
  double GetTechnicalFolderDivisor() const;

  void fill() override { ShowTechnicalFolder(); }
  void afterTranslate() override;

  QTableWidget* grid() const { return gdImpactsTecFolder; }
  const TLCACharts& charts() const { return FCharts; }
  QCheckBox* partBox(int index) const { return FParts.value(index); }
  QCheckBox* byM2SRE() const { return ckTecFolder__ImpactsByM2SRE; }
  QCheckBox* byYear() const { return ckTecFolder__ImpactsByYear; }
  QPushButton* addButton() const { return bbTecFolder__Add; }

 signals:
  // The add button: the folder's menu of the technical parts to add (pmAddTec), below the button.
  void addMenuRequested(const QPoint& globalPos);

 private:
  QCheckBox *ckTecFolder__ImpactsByM2SRE = nullptr, *ckTecFolder__ImpactsByYear = nullptr;
  QCheckBox* ckTecFolder__ShowValues = nullptr;
  QPushButton* bbTecFolder__Add = nullptr;
  QList<QCheckBox*> FParts;
  QList<QLabel*> FLegends;
  QTableWidget* gdImpactsTecFolder = nullptr;
  TLCACharts FCharts{};
};

// A technical part: its impacts per system, per building category and per component, each as a grid and
// four charts.
class TtsTecLCA : public QWidget, public TMainSheet {
  Q_OBJECT
 public:
  explicit TtsTecLCA(QWidget* parent = nullptr);

  void ShowTechnicalLCA(TOrmaTechnical* part);
  // The part shown while the current project still holds it; null otherwise.
  TOrmaTechnical* part() const;
  // The divisor and the indicator titles of the switches ckTec__ImpactsByM2SRE and ckTec__ImpactsByYear.
  TLCAUnitView unitView() const;
  double GetTechnicalDivisor() const;
  // The indicator titles of the switches into the systems grid (columns 1-4), the categories grid (row 0,
  // columns 1-4) and the components grid (columns 2-5); the technical page titles its own systems table
  // from unitView as well.
  void UpdateTecIndicatorTitles();
  // The tabs of pcTecResults: per installation, per building category, per component.
  static constexpr int kComponentTab = 2;
  void setResultTabs(bool install, bool affectation, bool component);
  // Another project: the part shown belonged to the one closed.
  void fill() override;
  void showResultTab(int index);
  QTabWidget* resultTabs() const { return pcTecResults; }

  void afterTranslate() override;

  QTableWidget* categoryGrid() const { return gdImpactsSysAffect; }
  QTableWidget* systemsGrid() const { return dgImpactsSysInstall; }
  QTableWidget* componentsGrid() const { return dgImpactsTecComponent; }
  const TLCACharts& systemCharts() const { return FSysCharts; }
  const TLCACharts& categoryCharts() const { return FAffCharts; }
  const TLCACharts& componentCharts() const { return FCompCharts; }
  QCheckBox* byM2SRE() const { return ckTec__ImpactsByM2SRE; }
  QCheckBox* byYear() const { return ckTec__ImpactsByYear; }

 private:
  TOrmaElemRef<TOrmaTechnical> FPart;
  QCheckBox *ckTec__ImpactsByM2SRE = nullptr, *ckTec__ImpactsByYear = nullptr;
  QTabWidget* pcTecResults = nullptr;
  QTableWidget* gdImpactsSysAffect = nullptr;
  QTableWidget* dgImpactsSysInstall = nullptr;
  QTableWidget* dgImpactsTecComponent = nullptr;
  TLCACharts FSysCharts{}, FAffCharts{}, FCompCharts{};
};

// The operating energy: one row and one series per use, the final energy in the chosen unit, the status
// pictures and the carriers of each use.
class TtsEnergyLCA : public QWidget, public TMainSheet {
  Q_OBJECT
 public:
  explicit TtsEnergyLCA(QWidget* parent = nullptr);

  void ShowEnergyLCA(TOrmaEnergy* energy);
  // The energy shown while the current project still holds it; null otherwise.
  TOrmaEnergy* energy() const;
  double GetEnergyDivisor() const;
  // The labels the carriers of heating, hot water, cooling and electricity are written to: the view's own,
  // or those of the energy page that shows the view (the view's own are then dropped).
  void setVectorLabels(const QList<QLabel*>& labels);

  void fill() override;
  void afterTranslate() override;

  QTableWidget* grid() const { return gdImpactsEnergy; }
  const TLCACharts& charts() const { return FCharts; }
  QComboBox* unitChoice() const { return cb__ConsoUnit; }
  QLabel* statusLabel(int use) const { return FStatus.value(use); }
  // The one legend of the four charts: a swatch and the whole name of each use that has a bar in them.
  QLabel* legend() const { return laEnergyLegend; }
  QCheckBox* byM2SRE() const { return ckEnergy__ImpactsByM2SRE; }
  QCheckBox* byYear() const { return ckEnergy__ImpactsByYear; }

 private:
  TOrmaElemRef<TOrmaEnergy> FEnergy;
  QCheckBox *ckEnergy__ImpactsByM2SRE = nullptr, *ckEnergy__ImpactsByYear = nullptr;
  QCheckBox* ckEnergy__ShowValues = nullptr;
  QComboBox* cb__ConsoUnit = nullptr;
  QList<QLabel*> FStatus;
  QList<QLabel*> FVectors;
  QTableWidget* gdImpactsEnergy = nullptr;
  TLCACharts FCharts{};
  QLabel* laEnergyLegend = nullptr;
};
