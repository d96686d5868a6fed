#pragma once

// The station browser: lists, filters and sorts the stations of the station list, shows the climate of the
// focused one, and adds (new-station wizard), edits and deletes user stations. Stations delivered with the
// program (level 0) and the stations that the open project uses are neither edited nor deleted.

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableWidget;
class QTreeView;
class TMeteo;
class TMeteoList;

class TfmMeteos : public QDialog {
  Q_OBJECT

 public:
  // climateFolder holds the site files of the new-station wizard.
  TfmMeteos(TMeteoList* list, const QString& climateFolder, QWidget* parent = nullptr);

  // Rebuilds the rows from the list with the filters reset, selecting the station (else the first row).
  void rebuild(TMeteo* select = nullptr);
  // The focused station, or none.
  TMeteo* focusedMeteo() const;
  // Focuses the row of the station (when shown).
  void focusMeteo(const TMeteo* meteo);
  int shownRows() const;

  // Asked before a deletion (the question text in, yes out); a warning box with Yes and No by default.
  std::function<bool(const QString&)> confirmDelete;
  // Shows a message to the user (a warning box by default).
  std::function<void(const QString&)> showMessage;
  // Runs the new-station wizard and gives the station it added, or none (the wizard by default).
  std::function<TMeteo*()> runNewStationWizard;

  QComboBox* cbReference = nullptr;
  QComboBox* cbCountry = nullptr;
  QLineEdit* edSearch = nullptr;
  QTreeView* tvMeteos = nullptr;
  QTableWidget* grMonthly = nullptr;
  QLabel* laStatus = nullptr;
  QPushButton* btAdd = nullptr;
  QPushButton* btEdit = nullptr;
  QPushButton* btDelete = nullptr;
  QPushButton* btClose = nullptr;

 public slots:
  void addMeteo();
  void editMeteo();
  void deleteMeteo();

 private:
  void applyFilter();
  void focusChanged();
  void refreshRow(const TMeteo* meteo);
  bool mayChange(const TMeteo* meteo) const;

  TMeteoList* FList;
  QString FClimateFolder;
  bool FLoading = false;
  QStandardItemModel* FModel = nullptr;
  QSortFilterProxyModel* FProxy = nullptr;
};

// Opens the station browser modally on the list.
void ShowMeteos(TMeteoList* list, const QString& climateFolder, QWidget* parent = nullptr);
