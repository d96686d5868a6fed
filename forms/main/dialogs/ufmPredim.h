#pragma once

// The energy pre-dimensioning dialogs: the yearly energy use of the building per zone type (building
// category) from its floor areas, the target standard, the climate location and the form factor
// (Tfm__Predim), with the rooms and equipment of one zone type in a second dialog (TfrmPredimPremises).
// The work can be kept in "*.nrj" files; OK keeps the tables and parameters for the next opening and may
// copy the totals into the project's energy use. The calculation itself is uPredimCalc.

#include <QDialog>
#include <QSet>

#include <array>
#include <functional>

#include "uLCATypes.h"
#include "uPredimCalc.h"

class QButtonGroup;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QRadioButton;
class QPushButton;
class QSpinBox;
class QTableView;
class QToolButton;
class TMemTable;
class TNumericEdit;
class TOrmaProject;
class TSimplePageControl;
class TSimpleSheet;

class Tfm__Predim : public QDialog {
  Q_OBJECT
 public:
  explicit Tfm__Predim(QWidget* parent = nullptr);
  ~Tfm__Predim() override;

  // Fills the dialog for the current project and shows it modally.
  void ShowPredim();

  // ---- What tests and the rooms dialog drive ----
  // Asks a file name (save: to write); empty when cancelled. By default the desktop's dialog.
  using TFileDialog = std::function<QString(bool save)>;
  void setFileDialog(TFileDialog dialog) { FFileDialog = std::move(dialog); }
  // Runs once the dialog is shown (modal), so tests can drive it.
  void setOnShown(std::function<void(Tfm__Predim&)> hook) { FOnShown = std::move(hook); }
  // The rooms dialog of one zone type; by default TfrmPredimPremises, tests put their own answer here.
  using TRoomsEditor = std::function<void(Tfm__Predim&, int zoneId)>;
  void setRoomsEditor(TRoomsEditor editor) { FRoomsEditor = std::move(editor); }

  TMemTable* works() const { return mtOuvrages; }
  TMemTable* rooms() const { return mtLocaux; }
  const TPredimParams& params() const { return FPredimParams; }
  const TPredimTotals& totals() const { return FTotals; }
  TLCAEnergyUnity unit() const;
  void setUnit(TLCAEnergyUnity unit);
  void setNorm(int norm);
  void setFormFactor(double factor);  // a fixed value checks its button, any other "Autre"
  bool saved() const { return Fsaved; }
  QString predimFile() const { return FPredimFile; }
  // The surface of a zone type, as the user enters it in the grid.
  void setSurface(int zoneId, double surface);

  void RecalcAll();
  void UpdatePredimParams();
  // The files: Save writes the work (asking a name the first time), Open reads one, New empties it.
  bool Save();
  void Open();
  void New();
  // OK as the user presses it (the question answered through the data module).
  void okClicked();
  // Opens the rooms of the current zone row.
  void editRooms(int zoneId);
  // Writes the rooms' areas back (rows matched by "id").
  void MajLocaux(const TMemTable& rooms);
  // The texts made in code, in language lang (0..3); the translation of the form calls it after its own (at
  // the opening and at each change of the program's language).
  Q_INVOKABLE void AfterTranslate(int lang);
  // Whether the zone type of the zone grid's row has rooms with an area, as the last RecalcAll found (its
  // name cell then shows the rooms picture plain, otherwise greyed).
  bool zoneHasRooms(int row) const;

 private:
  void markUnsaved();
  // Marks each zone type whose surface is not the project's floor area of the zone type as typed, so that
  // the work keeps it.
  void markTypedSurfaces();
  bool askSaveFirst();
  int zoneRow(int id) const;
  void readParamsFromControls();
  void refreshRooms();
  // The totals bar, in the program's language.
  void showTotals();
  double oea() const;

  bool Floading = false;
  bool Fsaved = true;
  TPredimParams FPredimParams;
  QString FPredimFile;
  TPredimTotals FTotals;
  QSet<int> FZonesWithRooms;  // the zone types with rooms with an area, by id (RecalcAll)
  TFileDialog FFileDialog;
  std::function<void(Tfm__Predim&)> FOnShown;
  TRoomsEditor FRoomsEditor;
  TOrmaProject* FProject = nullptr;

  TMemTable* mtOuvrages = nullptr;
  TMemTable* mtLocaux = nullptr;
  TMemTable* mtMeteo = nullptr;  // climate locations ("id", "station", "oea")
  TMemTable* mtEquip = nullptr;  // equipment values ("id", "equip")
  QToolButton *bbNew = nullptr, *bbOpen = nullptr, *bbSave = nullptr;
  QComboBox* cmbNorm = nullptr;
  QComboBox* cbMeteo = nullptr;
  QButtonGroup* FFactors = nullptr;
  QRadioButton* radFactForme__Other = nullptr;
  TNumericEdit* enFactForme = nullptr;
  QComboBox* cb__ConsoUnit = nullptr;
  QTableView* grdResults = nullptr;
  TMemTable* mtRoomResults = nullptr;  // the rooms with an area, with their uses
  QTableView* dgRoomResults = nullptr;
  TSimplePageControl* pcResults = nullptr;
  TSimpleSheet* tsZoneResults = nullptr;  // grdResults
  TSimpleSheet* tsRoomResults = nullptr;  // dgRoomResults, reached by the developers' switch only
  QPushButton* cdSwitchResults = nullptr;
  QLabel* laTotals = nullptr;
  QDialogButtonBox* FButtons = nullptr;
};

// The rooms and the equipment of one zone type.
class TfrmPredimPremises : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPredimPremises(QWidget* parent = nullptr);
  ~TfrmPredimPremises() override;

  // Edits the rooms of zone type id (area: its floor area, name: its name) in rooms and its equipment in
  // the current row of works; true when accepted (the tables then hold the new values).
  bool ShowPredim(TMemTable& rooms, TMemTable& works, int id, double area, const QString& name);
  void setOnShown(std::function<void(TfrmPredimPremises&)> hook) { FOnShown = std::move(hook); }

  TMemTable* shownRooms() const { return FRooms; }
  void okClicked();
  QString lastError() const { return FLastError; }

 private:
  int Fid_ouvrage = 0;
  double Farea_ouvrage = 0;
  QString FLastError;
  TMemTable* FRooms = nullptr;
  TMemTable* FWorks = nullptr;
  std::function<void(TfrmPredimPremises&)> FOnShown;
  QWidget *paHousing = nullptr, *paOffices = nullptr, *paRestaurants = nullptr;
  QComboBox* db__NbRooms = nullptr;
  QComboBox* db__deviceType = nullptr;
  std::array<QSpinBox*, 3> edtBuro{};
  std::array<TNumericEdit*, PredimFrigoCount> edtFrigo{};
  QLabel *laName = nullptr, *laArea = nullptr;
};
