#pragma once

// The report selection dialog: the report type (building physics or LCA), the optional parts of the
// building-physics report, the indicators and the unit of the LCA report. It works on copies of the
// report-check set and the report options and hands them back only when the user confirms.

#include <QDialog>

#include "uBaseDatatypes.h"

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;
class TSimplePageControl;
class TSimpleSheet;

class TfmSelectReportOrma : public QDialog {
  Q_OBJECT

 public:
  // The dialog set up after the stored choice and the current project (central data module): the report
  // type shown or fixed to typeWhenHidden, the zone warning, the ticked indicators and the unit.
  TfmSelectReportOrma(const TReportChecks& checks, const TReportOpts& opts, bool showReportType,
                      int typeWhenHidden, QWidget* parent = nullptr);

  // The choice as the user left it, applied to the given set and options.
  void applyTo(TReportChecks& checks, TReportOpts& opts) const;
  int reportType() const;
  int tickedIndicators() const;
  // Runs the OK rule.
  void UpdateOkButton();

 private:
  void onReportTypeClicked();
  void onOptionsPageChanged();
  QString warningText() const;

  QGroupBox* rgReportType;
  QRadioButton* FTypeItems[2];
  TSimplePageControl* pcOptions;
  TSimpleSheet* tsOptionsUValue;
  TSimpleSheet* tsOptionsLCA;
  QCheckBox* FChecks[6];           // first page, comments page, humidity, phase shift, dynamic U, LCA
  QCheckBox* ckEcccBat = nullptr;  // the LCA report's page of results by eCCC-Bât cost category
  QLabel* laWarningZones;
  QListWidget* lbIndicators;
  QLabel* laIndicatorsHint;  // shown while OK is refused for the number of ticked indicators
  QGroupBox* rgImpactsUnit;
  QRadioButton* FUnitItems[4];
  QDialogButtonBox* paBot;
  QPushButton* bbOk;
  QPushButton* bbCancel;
};

// Shows the dialog modally on copies of checks and opts; true when the user confirmed, and only then are
// checks and opts changed.
bool SelectReportOptionsDialog(TReportChecks& checks, TReportOpts& opts, bool showReportType,
                               int typeWhenHidden, QWidget* parent = nullptr);

// Reads the stored report-check set and options, runs the dialog and stores both when it is confirmed.
bool SelectOrmaReportOptions(bool showReportType, int typeWhenHidden, QWidget* parent = nullptr);
