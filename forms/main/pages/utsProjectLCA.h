#pragma once

// The building LCA page of the main window: the whole building's impacts per life-cycle phase, technical
// system and energy use, the targets of the project's LCA norm with their verdicts, and a chart with
// selectable series. Three tabs (targets, chart, grid) under a title panel with the two unit switches.
//
// The page holds no results of its own: every refresh starts from the project's building record. The
// divisor of the values and the units of the headings come from the page's two switches alone
// (forms/main/state/uProjectLCAState). Series colours come from the LCA display preferences.

#include <QHash>
#include <QWidget>

#include <array>
#include <optional>

#include "uLCAChartsDisplay.h"
#include "uLCAPrefs.h"
#include "uLCATypes.h"
#include "uProjectLCAState.h"
#include "ufmMain.h"

QT_BEGIN_NAMESPACE
class QChart;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
QT_END_NAMESPACE

class TOrmaProject;

class TtsProjectLCA : public QWidget, public TMainSheet {
  Q_OBJECT
 public:
  explicit TtsProjectLCA(QWidget* parent = nullptr);
  ~TtsProjectLCA() override;

  // The project shown; null: none (every operation then leaves the page as it is).
  void setProject(TOrmaProject* project) { FProject = project; }
  TOrmaProject* project() const { return FProject; }
  // The colours of the series and legend pictures; the data module's preferences when it is the program's.
  void setLCAPrefs(const TLCAPrefs& prefs) { FPrefs = prefs; }
  const TLCAPrefs& lcaPrefs() const { return FPrefs; }

  // Refreshes the whole page, computing the building LCA first when asked. False when the calculation
  // failed or left something out (the project's LCA messages say what); the page shows what was computed.
  bool ShowBuildingLCA(bool recalculate);
  // Rebuilds the chart tab only.
  void ShowBuildingLCAChart();
  // The targets of the project's norm (Minergie-ECO / SNBS or SIA 2040); other norms leave the tab as it is.
  void ShowLCATargets(const TLCAOutput& output, double divisor);
  // The targets tab is shown only under a norm with target values.
  void UpdateTargetsTabVisibility();
  // The unit divisor of the page (ProjectLCADivisor with the two switches).
  double GetProjectDivisor() const;
  TLCAUnitSwitches units() const;
  // Re-labels the texts that carry values or units (after a language change).
  void Relabel();
  // The zone warning of the limits panel in the active language, naming the project's LCA norm.
  void UpdateZonesWarning();
  // The warning above the tabs naming what the last calculation left out (BuildingLCAProblems, the lines the
  // LCA report gives when it refuses to print); hidden when the building was computed whole.
  void ShowLeftOutWarning();
  QLabel* leftOutWarning() const { return laLCALeftOut; }

  // The frame's filling: the data module's current project, its building recalculated (a project was
  // created, opened or closed); the preferences as the data module holds them.
  void fill() override;
  // The texts and the targets (whose titles are translated texts) in the new language.
  void afterTranslate() override;

  // The controls the frame and the tests drive.
  QTableWidget* grid() const { return gdProjLCANum; }
  QTabWidget* tabs() const { return pcProjLifeCycle; }
  TLCACharts charts() const;
  // The limits choice above the targets (the project's threshold; the home and project pages have one too).
  QComboBox* limitsChoice() const { return cbLimits; }
  QCheckBox* byM2Switch() const { return ckByM2; }
  QCheckBox* byYearSwitch() const { return ckByYear; }

 signals:
  // After a refresh that recalculated the building (the frame refills its element and material tables).
  void buildingRecalculated(bool recalculated);
  // The print button of the chart tab.
  void printChartsRequested();
  // The user chose a threshold in the limits choice (the project pages write it).
  void limitsChosen(QComboBox* box);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct SeriesBox {
    QCheckBox* box = nullptr;
    QLabel* legend = nullptr;
    TLCAImpacts (*of)(const TLCAOutput&) = nullptr;
    int TLCAPrefs::*colour = nullptr;
    bool total = false;
    std::optional<int> swatch;  // the colour the legend picture is painted in
  };
  struct SeriesGroup {
    QGroupBox* group = nullptr;  // null: always on (the preparatory works)
    QList<int> boxes;            // indices into FSeries, details first, the total last
  };

  void buildTitle();
  QWidget* buildTargetsTab();
  QWidget* buildChartsTab();
  QWidget* buildGridTab();
  void addSeriesBox(SeriesGroup& group, const char* name, const char* caption,
                    TLCAImpacts (*of)(const TLCAOutput&), int TLCAPrefs::*colour, bool total);
  void fillGrid(const TLCAUnitView& view);
  void fillLimits();
  void showMecoTargets(const TLCAOutput& output, double divisor);
  void show2000WattTargets(const TLCAOutput& output, double divisor);
  // DisplayLimitGauge with the project's study period and reference area, unless the gauge shows that
  // already.
  void showGauge(QChart* gauge, const QString& title, double c, double b, double a, TLCAThreshold threshold,
                 QWidget* bandPanel);
  void resizeGridColumns();
  // A label whose text the translator gives (id looked up with its "manual_" prefix), set again by Relabel.
  QLabel* codeLabel(QWidget* parent, const QString& name, const char* id, const char* defaultText);
  QString unitText(TIndPos position, bool longForm) const;

  TOrmaProject* FProject = nullptr;
  TLCAPrefs FPrefs = DefaultLCAPrefs();
  bool FInTargets = false;
  struct CodeLabel {
    QLabel* label;
    const char* id;
    const char* defaultText;
  };
  QList<CodeLabel> FCodeLabels;

  QCheckBox* ckByM2 = nullptr;
  QCheckBox* ckByYear = nullptr;
  QTabWidget* pcProjLifeCycle = nullptr;
  QTableWidget* gdProjLCANum = nullptr;

  // Targets
  QLabel* laWarningZones = nullptr;
  QLabel* laLCALeftOut = nullptr;
  QComboBox* cbLimits = nullptr;
  QStackedWidget* pcProjectLimits = nullptr;
  QWidget* tsProjectLimitsMECO = nullptr;
  QWidget* tsProjectLimitsSIA2040 = nullptr;
  QWidget* tsProjectLimitsNone = nullptr;
  struct MecoIndicator {
    QGroupBox* group = nullptr;
    QLabel *total = nullptr, *limit1 = nullptr, *limit2 = nullptr, *thumbs = nullptr;
    QChart* gauge = nullptr;
    QWidget* bands = nullptr;
  } FMecoNRE, FMecoGWP;
  struct Sia2040Indicator {
    QGroupBox* group = nullptr;
    QLabel *construction = nullptr, *operation = nullptr, *total = nullptr, *thumbs = nullptr;
    std::array<QChart*, 3> gauges{};
  } F2040NRE, F2040GWP;

  // Chart
  std::array<QChart*, LCAIndCount> FCharts{};
  // What the charts and the gauges were last drawn from: a refresh giving them the same leaves them as they
  // are.
  std::optional<TImpactChartsInput> FChartsShown;
  QHash<const QChart*, TLimitGaugeInput> FGaugesShown;
  QList<SeriesBox> FSeries;
  QList<SeriesGroup> FGroups;
  QRadioButton *rbSeparated = nullptr, *rbStacked = nullptr, *rbPie = nullptr;
  QCheckBox *ckShowValues = nullptr, *ck3D = nullptr;
};
