#pragma once

// The building-physics calculation options of one record (TfmOrmaOptions, "Options pour le calcul"): norm
// and version, envelope type and situation, climate station and building altitude, interior and exterior
// temperature and humidity (constant, from the climate or month by month). The record's own option flags
// say what the caller lets the user change (uOrmaOptionsState.h decides the controls' state).

#include <QDialog>

#include "uBaseDatatypes.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class TNumericEdit;

class TfmOrmaOptions : public QDialog {
  Q_OBJECT

 public:
  explicit TfmOrmaOptions(QWidget* parent = nullptr);

  // Shows the name panel with the title (an empty title hides it).
  void setTitleAndName(const QString& title, const QString& name);
  QString name() const;
  // The record being edited; setOptions fills the controls (FormShow).
  void setOptions(const TOrmaCalcOptions& options);
  const TOrmaCalcOptions& options() const { return Foptions; }

  QTableWidget* interiorGrid() const { return gr__Interior; }
  QTableWidget* exteriorGrid() const { return gr__Exterior; }
  // Why OK is refused: the first field the user can change whose text is not a number or whose value lies
  // outside its physical range (altitudes of the earth's surface, air temperatures inside and outside
  // buildings, humidities 0..100 %, depths not below 0); empty when every field is fine. The dialog shows it
  // beside the buttons and keeps OK disabled meanwhile.
  QString inputProblem() const;

  // Columns of the monthly tables.
  enum TMonthColumn { colMonth, colTemp, colHRel, colTempCalc, colHRelCalc, colHAbsCalc, colCount };

 public slots:
  void accept() override;

 private:
  void FormCreate();
  void FormShow();
  void UpdateOptionsState();
  void fillStations(const QString& country);
  void refreshMonthly();
  void onCell(bool interior, int row, int column);
  bool filling() const { return FUpdatingFromData; }
  void change(const std::function<void()>& write);
  void updateOkState();

  TOrmaCalcOptions Foptions;
  bool FUpdatingFromData = false;
  QWidget* paTopName = nullptr;
  QLabel* laTitle = nullptr;
  QLineEdit* edName = nullptr;
  QComboBox* cbMeteoCountry = nullptr;
  QComboBox* cbStation = nullptr;
  QLabel* laAltitude = nullptr;
  QLabel* laReference = nullptr;
  QCheckBox* ck__ChangeMeteoFromAltitude = nullptr;
  TNumericEdit* enAltitude = nullptr;
  QButtonGroup* rgEnvType = nullptr;
  QGroupBox* rgEnvTypeBox = nullptr;
  QButtonGroup* FAgainst = nullptr;
  TNumericEdit* enDepthEnv = nullptr;
  QButtonGroup* FNorm = nullptr;
  QComboBox* cb__OrmaNormVersion = nullptr;
  QGroupBox* gbMInt = nullptr;
  QGroupBox* gbMExt = nullptr;
  QButtonGroup* FTi = nullptr;
  QButtonGroup* FHri = nullptr;
  QButtonGroup* FTe = nullptr;
  QButtonGroup* FHre = nullptr;
  TNumericEdit* enTIConst = nullptr;
  TNumericEdit* en__TiVarDelta = nullptr;
  TNumericEdit* enHRiConst = nullptr;
  TNumericEdit* enTeConst = nullptr;
  TNumericEdit* en__TeVarDelta = nullptr;
  TNumericEdit* enHReConst = nullptr;
  QTableWidget* gr__Interior = nullptr;
  QTableWidget* gr__Exterior = nullptr;
  QLabel* laInputProblem = nullptr;
  QPushButton* bbOk = nullptr;
};

// Edits the options in the dialog with a name panel when title is not empty. True on OK: the options (and
// the name, with a name panel) take the edits; otherwise both stay as they were. Raises std::runtime_error
// "Unable to find a climate file" when no climate station is loaded (nothing is shown then).
bool EditCalcOptionsNamed(TOrmaCalcOptions& options, const QString& title, QString& name,
                          QWidget* parent = nullptr);
bool EditCalcOptions(TOrmaCalcOptions& options, QWidget* parent = nullptr);
