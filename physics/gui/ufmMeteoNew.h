#pragma once

// The new-station wizard: the user picks a site from the site list of the climate folder ("countries.dat",
// "cities.dat") or types one, and the climate generator library computes its monthly climate. The first page
// holds the site, the second shows the generated climate; Finish adds the station to the list (and so to the
// custom station file), Cancel drops it.

#include <QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStackedWidget;
class QStandardItemModel;
class QTableWidget;
class QTreeView;
class TMeteo;
class TMeteoList;
class TNumericEdit;

// One site of the site list.
struct TVTCity {
  QString cityname;
  int idcountry = -1;   // index in the sorted country list
  QString countryCode;  // the code the stations carry ("CH"), which a new station takes
  long double lat = 0, lon = 0, alt = 0;
  int siteDef = 0;  // ordinal of TMeteoSiteDef
};

class TfmMeteoNew : public QDialog {
  Q_OBJECT

 public:
  // climateFolder holds the site files (with or without trailing '/').
  TfmMeteoNew(TMeteoList* list, const QString& climateFolder, QWidget* parent = nullptr);
  ~TfmMeteoNew() override;

  // The station the wizard added to the list (after Finish), else none.
  TMeteo* GetSelectedMeteo() const { return FAdded; }
  // The sites read from the site files, and the sorted country names.
  const std::vector<TVTCity>& cities() const { return FCities; }
  const QStringList& countries() const { return FCountries; }
  // Number of sites the filters let through.
  int shownSites() const;
  int currentPage() const;

  // Controls (named for the translator and the tests).
  QComboBox* cbCountryFilter = nullptr;
  QLineEdit* edCityFilter = nullptr;
  QTreeView* tvCities = nullptr;
  QLineEdit* edStation = nullptr;
  QLineEdit* edCountry = nullptr;
  QLineEdit* edState = nullptr;
  QLineEdit* edClimRegion = nullptr;
  QLineEdit* edSituation = nullptr;
  TNumericEdit* edLatitude = nullptr;
  TNumericEdit* edLongitude = nullptr;
  TNumericEdit* edAltitude = nullptr;
  QComboBox* cbSiteDef = nullptr;
  QLabel* laError = nullptr;
  QLabel* laResultTitle = nullptr;
  QLabel* laResultSubtitle = nullptr;
  QTableWidget* grMonthly = nullptr;
  QPushButton* btBack = nullptr;
  QPushButton* btNext = nullptr;
  QPushButton* btFinish = nullptr;
  QPushButton* btCancel = nullptr;

 public slots:
  void next();
  void back();
  void finish();

 private:
  void readSiteFiles(const QString& folder);
  void applyFilter();
  void siteFocused();
  void showResult();

  TMeteoList* FList;
  std::unique_ptr<TMeteo> FMeteo;
  TMeteo* FAdded = nullptr;
  QStringList FCountries;
  std::vector<TVTCity> FCities;
  QStandardItemModel* FModel = nullptr;
  QSortFilterProxyModel* FProxy = nullptr;
  QStackedWidget* FPages = nullptr;
  QString FErrM;
};
