#pragma once

// The evolution of the building's impacts over its life: the building LCA computed for every year from 1 to
// the building's lifespan (uLCAEvolution), drawn as one chart per indicator with up to four series
// (materials, technical installations, energy, total). While the years are computed a progress dialog shows
// the year and can cancel; the project is left exactly as it was on every path.

#include <QDialog>

#include <array>

#include "uLCAChartsDisplay.h"
#include "uLCAEvolution.h"
#include "uLCAPrefs.h"

QT_BEGIN_NAMESPACE
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
QT_END_NAMESPACE

class TOrmaProject;
class TfmIncertProgress;

class TfmEvolution : public QDialog {
  Q_OBJECT
 public:
  explicit TfmEvolution(QWidget* parent = nullptr);
  ~TfmEvolution() override;

  void setProject(TOrmaProject* project) { FProject = project; }
  void setLCAPrefs(const TLCAPrefs& prefs) { FPrefs = prefs; }
  // Computes the years under the progress dialog and shows the window modally. False, without showing it,
  // without a project, when the user cancelled, or when the calculation raised an error (a message says
  // which).
  bool ShowEvolution();
  // The computation part of ShowEvolution: true when the years were computed and the charts drawn.
  bool ComputeEvolution();
  // Redraws the charts from the computed years after the options.
  void UpdateEvolutionCharts();
  TChartParams GetCP() const;

  const QList<TLCAOutput>& years() const { return Ftab; }
  // The red warning naming what the building LCA leaves out (hidden when nothing is).
  QLabel* leftOutWarning() const { return laLeftOut; }
  TLCACharts charts() const { return FCharts; }
  // The year calculation (tests put their own; empty: the program's).
  void setYearCalc(const TLCAEvolutionYearCalc& calc) { FYearCalc = calc; }

  QCheckBox *ckMaterials = nullptr, *ckTechnical = nullptr, *ckEnergyConso = nullptr, *ckTotal2 = nullptr;
  QCheckBox *ckByM2 = nullptr, *ckByYear = nullptr, *chk3d = nullptr;
  QRadioButton *rbLine = nullptr, *rbPoints = nullptr, *rbSeparated = nullptr;

 signals:
  // The progress dialog of a computation, once created (tests press its cancel button).
  void progressShown(TfmIncertProgress* progress);
  // The print button: the charts and their legend.
  void printRequested(QWidget* printArea);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TOrmaProject* FProject = nullptr;
  TLCAPrefs FPrefs = DefaultLCAPrefs();
  TLCAEvolutionYearCalc FYearCalc;
  QList<TLCAOutput> Ftab;
  TLCACharts FCharts{};
  std::array<QLabel*, 4> FSwatches{};
  QWidget* paForPrint = nullptr;
  QLabel* laLeftOut = nullptr;
};
