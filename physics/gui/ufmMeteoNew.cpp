/*
 * A two-page dialog creates a station from a site and adds it to a station list. The constructor
 * builds both pages and reads the known sites from two text files into a filtered, sortable list;
 * choosing a site there fills the fields, which the user may also type in directly. next checks
 * the fields, computes the climate into FMeteo and shows the result page, back returns to the site
 * page, and finish hands FMeteo to the list. FMeteo survives a return to the site page and is
 * overwritten by the following computation.
 */
#include "ufmMeteoNew.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStringDecoder>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "uDicoText.h"
#include "uHelpers.h"
#include "uHelpersFiles.h"
#include "uKlimvero.h"
#include "uMeteoWidgets.h"
#include "uMeteos.h"
#include "uNumericEdit.h"
#include "uTharmelServices.h"

using namespace meteowidgets;

namespace {

// Site list columns.
enum : int {
  // The order must match the header labels set in the constructor and the items appended in
  // readSiteFiles.
  StationColName,
  StationColCountry,
  StationColLat,
  StationColLon,
  StationColAlt,
  StationColCount
};
// Holds the value to sort by, apart from the shown text: coordinates and altitudes are stored as
// numbers, since as text "10.0000" would come before "9.0000".
constexpr int NewStationSortRole = Qt::UserRole;
// Position of the site in FCities, stored on the name column's item. It stays right when the view
// is sorted or filtered, whereas a row number would not.
constexpr int SiteIndexRole = Qt::UserRole + 1;
// The sort column's background.
const QColor NewStationSortColumnColour(0xF7, 0xF7, 0xF7);
// The library derives the time zone from the site when given one below -12.
constexpr float DeriveTimeZone = -15;
constexpr double MaxLatitude = 90, MaxLongitude = 180;
constexpr int CoordinateDecimals = 4, AltitudeDecimals = 0;
// Indexes into FPages, so they follow the order in which the constructor adds the pages.
enum : int { PageSite, PageResult };

// The texts of the site types offered, in ordinal order.
const char* const SiteDefTexts[MeteoSiteDefCount] = {
    "Open site, open terrain, north facing incline, no raised skyline. Applies to most sites.",
    "Depression or very flat valley floor, in which cold air collects, particularly in the Jura and the "
    "Alps.",
    "Extensive cold hollows, e.g. in the valleys of Goms and Oberengadin.",
    "Shore of sea or larger lake (up to 1 km from the shore).",
    "Centre of larger city (over 100'000 inhabitants).",
    "South facing incline (above approx. 10° inclination) (incline facing between SE - S - SW). At least 200 "
    "m "
    "above valley floor.",
    "West or east facing incline (exceeding approx. 10° inclination) (incline facing between SW - W - NW or. "
    "NE - "
    "E - SE). Minimum of 200 m above valley floor.",
    "Valley floor in mountainous valley at higher altitudes. Valley floor inclined (flat valleys are often "
    "treated "
    "as depressions).",
    "Floor of large central Alpine valley (e.g. Alpine regions of Valais).",
    "Valley floor of föhn valley (regions with warm descending air currents).",
    "Valley floor in northern Alpine foothills.",
    "South facing incline (exceeding approx. 10° inclination) up to 200 m above valley (incline facing "
    "between SE "
    "- S - SW).",
    "West or east facing incline (exceeding approx. 10° inclination) up to 200 m above valley floor (incline "
    "facing between SW - W - NW or. NE - E - SE).",
    "Open summit above 500 m. Overlooking surroundings in all directions.",
};

// Lines of a plain-text site file after its header; none when it is missing or unreadable.
QStringList siteFileLines(const QString& fileName) {
  // A missing file is not an error for the dialog: the site list is then empty and the fields can
  // still be typed in.
  QString text;
  try {
    text = ReadTextFileLimited(fileName);
  } catch (const EFileError&) {
    return {};
  }
  // "\r\n" stands first in the pattern so that it counts as one break; otherwise an empty line
  // would appear after each line of such a file.
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  if (!lines.isEmpty()) lines.removeFirst();
  return lines;
}

// Shows the sites of the chosen country (empty: every country) whose names contain the city text.
class SiteFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  // The city text is trimmed and put in upper case once here, ready for the row test, and
  // invalidateFilter makes the proxy test its rows again.
  void set(const QString& country, const QString& city) {
    FCountry = country;
    FCity = city.trimmed().toUpper();
    invalidateFilter();
  }

 protected:
  // Both conditions must hold. The country has to equal the shown name exactly, while the city
  // text may stand anywhere in the name in either case: "ber" accepts both "Bern" and "Oberwil".
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const QAbstractItemModel* m = sourceModel();
    const QString country = m->index(row, StationColCountry, parent).data().toString();
    const QString name = m->index(row, StationColName, parent).data().toString();
    if (!FCountry.isEmpty() && country != FCountry) return false;
    return FCity.isEmpty() || name.toUpper().contains(FCity);
  }

 private:
  QString FCountry, FCity;
};

TNumericEdit* numberField(QWidget* parent, const char* name, double min, double max, int decimals) {
  auto* ed = new TNumericEdit(parent);
  ed->setObjectName(QString::fromLatin1(name));
  ed->SetValueType(vtFloat);
  ed->SetMinValue(min);
  ed->SetMaxValue(max);
  ed->SetDecimal(decimals);
  ed->setAlignment(Qt::AlignRight);
  ed->SetValue(0);
  return ed;
}

QLineEdit* newStationTextField(QWidget* parent, const char* name) {
  auto* ed = new QLineEdit(parent);
  ed->setObjectName(QString::fromLatin1(name));
  return ed;
}

}  // namespace

// The order of the steps matters. The site files are read before the country filter is filled from
// FCountries, the proxy is attached to the view before its selection model is connected, and the
// filters get their first entries before their signals are connected.
TfmMeteoNew::TfmMeteoNew(TMeteoList* list, const QString& climateFolder, QWidget* parent)
    : QDialog(parent), FList(list) {
  setObjectName(QStringLiteral("fmMeteoNew"));
  setWindowTitle(QStringLiteral("Création de nouvelle données météo"));

  // ---- Site page ----
  auto* sitePage = new QWidget(this);
  cbCountryFilter = new QComboBox(sitePage);
  cbCountryFilter->setObjectName(QStringLiteral("cbCountryFilter"));
  edCityFilter = newStationTextField(sitePage, "edCityFilter");
  tvCities = new QTreeView(sitePage);
  tvCities->setObjectName(QStringLiteral("tvCities"));
  tvCities->setRootIsDecorated(false);
  tvCities->setSortingEnabled(true);
  tvCities->setAlternatingRowColors(true);
  edStation = newStationTextField(sitePage, "edStation");
  edCountry = newStationTextField(sitePage, "edCountry");
  edState = newStationTextField(sitePage, "edState");
  edClimRegion = newStationTextField(sitePage, "edClimRegion");
  edSituation = newStationTextField(sitePage, "edSituation");
  edLatitude = numberField(sitePage, "edLatitude", -MaxLatitude, MaxLatitude, CoordinateDecimals);
  edLongitude = numberField(sitePage, "edLongitude", -MaxLongitude, MaxLongitude, CoordinateDecimals);
  edAltitude = numberField(sitePage, "edAltitude", double(MeteoLowestAltitude), double(MeteoHighestAltitude),
                           AltitudeDecimals);
  cbSiteDef = new QComboBox(sitePage);
  cbSiteDef->setObjectName(QStringLiteral("cbSiteDef"));
  // The position in the box is the site type itself: next casts the current index to TMeteoSiteDef
  // and siteFocused sets it from a site's siteDef, so the entries must keep this order.
  for (int i = 0; i < MeteoSiteDefCount; ++i)
    cbSiteDef->addItem(
        translated(QStringLiteral("MeteoSiteDef%1").arg(i).toLatin1().constData(), SiteDefTexts[i]));
  laError = new QLabel(sitePage);
  laError->setObjectName(QStringLiteral("laError"));
  laError->setWordWrap(true);
  laError->setStyleSheet(QStringLiteral("color: #a00000;"));
  laError->hide();

  auto* filterRow = new QHBoxLayout;
  auto* laCountryFilter = new QLabel(QStringLiteral("Filtre &pays"), sitePage);
  laCountryFilter->setObjectName(QStringLiteral("la__CountryFilter"));
  laCountryFilter->setBuddy(cbCountryFilter);
  auto* laCityFilter = new QLabel(QStringLiteral("Filtre &ville"), sitePage);
  laCityFilter->setObjectName(QStringLiteral("la__CityFilter"));
  laCityFilter->setBuddy(edCityFilter);
  filterRow->addWidget(laCountryFilter);
  filterRow->addWidget(cbCountryFilter, 1);
  filterRow->addWidget(laCityFilter);
  filterRow->addWidget(edCityFilter, 1);

  auto* fields = new QFormLayout;
  // Both pages use this helper, so the page that owns the label and the form that receives the row
  // are passed in.
  const auto row = [&](QWidget* page, QFormLayout* form, const char* name, const char* caption,
                       QWidget* field) {
    auto* label = new QLabel(QString::fromUtf8(caption), page);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(field);
    form->addRow(label, field);
  };
  row(sitePage, fields, "la__StationName", "&Nom de la station", edStation);
  row(sitePage, fields, "la__StationCountry", "Pa&ys", edCountry);
  row(sitePage, fields, "la__fld_state", "&Canton", edState);
  row(sitePage, fields, "la__ClimRegion", "&Région climatique", edClimRegion);
  row(sitePage, fields, "la__Situation", "&Situation", edSituation);
  row(sitePage, fields, "la__Latitude", "Latitude [°]", edLatitude);
  row(sitePage, fields, "la__Longitude", "Longitude [°]", edLongitude);
  row(sitePage, fields, "la__AltitudeM", "Altitude [m]", edAltitude);
  row(sitePage, fields, "la__SiteDef", "&Type de site", cbSiteDef);
  auto* siteLayout = new QVBoxLayout(sitePage);
  siteLayout->addLayout(filterRow);
  siteLayout->addWidget(tvCities, 1);
  siteLayout->addLayout(fields);
  siteLayout->addWidget(laError);

  // ---- Result page ----
  auto* resultPage = new QWidget(this);
  laResultTitle = new QLabel(resultPage);
  laResultTitle->setObjectName(QStringLiteral("laResultTitle"));
  QFont bold = laResultTitle->font();
  bold.setBold(true);
  laResultTitle->setFont(bold);
  laResultSubtitle = new QLabel(resultPage);
  laResultSubtitle->setObjectName(QStringLiteral("laResultSubtitle"));
  grMonthly = createMonthlyGrid(resultPage);
  auto* values = new QFormLayout;
  // showResult finds these labels by valueName. A name changed in only one of the two places would
  // leave that value blank without an error.
  const auto valueRow = [&](const char* name, const char* caption, const char* valueName) {
    auto* value = new QLabel(resultPage);
    value->setObjectName(QString::fromLatin1(valueName));
    row(resultPage, values, name, caption, value);
  };
  valueRow("la__CliRegion", "Région climatique", "laResClimRegion");
  valueRow("la__CliSituation", "Situation", "laResSituation");
  valueRow("la__TeMin", "Température minimale [°C]", "laResTeMin");
  valueRow("la__HumTeMin", "Température minimale (humidité) [°C]", "laResHumTeMin");
  valueRow("la__Tem", "Température moyenne [°C]", "laResTem");
  valueRow("la__Latitude", "Latitude [°]", "laResLatitude");
  valueRow("la__Longitude", "Longitude [°]", "laResLongitude");
  valueRow("la__AltitudeM", "Altitude [m]", "laResAltitude");
  auto* resultLayout = new QVBoxLayout(resultPage);
  resultLayout->addWidget(laResultTitle);
  resultLayout->addWidget(laResultSubtitle);
  resultLayout->addLayout(values);
  resultLayout->addWidget(grMonthly, 1);

  FPages = new QStackedWidget(this);
  // The first page added gets index 0 and the second index 1, as PageSite and PageResult expect.
  FPages->addWidget(sitePage);
  FPages->addWidget(resultPage);

  // The box's own accepted signal is not connected: each button is wired directly, and finish
  // calls accept itself once the station has been added.
  auto* box = new QDialogButtonBox(this);
  btBack = box->addButton(QStringLiteral("< &Précédent"), QDialogButtonBox::ActionRole);
  btBack->setObjectName(QStringLiteral("bt__Back"));
  btNext = box->addButton(QStringLiteral("&Suivant >"), QDialogButtonBox::ActionRole);
  btNext->setObjectName(QStringLiteral("bt__Next"));
  btNext->setDefault(true);
  btFinish = box->addButton(QStringLiteral("&Terminer"), QDialogButtonBox::AcceptRole);
  btFinish->setObjectName(QStringLiteral("bt__Finish"));
  btCancel = box->addButton(QDialogButtonBox::Cancel);
  btCancel->setObjectName(QStringLiteral("bt__rscCancel"));
  btCancel->setText(QStringLiteral("Annuler"));
  connect(btBack, &QPushButton::clicked, this, &TfmMeteoNew::back);
  connect(btNext, &QPushButton::clicked, this, &TfmMeteoNew::next);
  connect(btFinish, &QPushButton::clicked, this, &TfmMeteoNew::finish);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FPages, 1);
  layout->addWidget(box);

  // ---- Site list ----
  FModel = new QStandardItemModel(0, StationColCount, this);
  FModel->setHorizontalHeaderLabels({translated("City", "Ville"), translated("fld_Country", "Pays"),
                                     translated("Latitude", "Latitude"), translated("Longitude", "Longitude"),
                                     translated("CliAltitude", "Altitude")});
  // Fills FModel, FCities and FCountries; the country filter below depends on the last one.
  readSiteFiles(climateFolder);
  auto* proxy = new SiteFilter(this);
  proxy->setSourceModel(FModel);
  // Sorts by the value stored under this role instead of the displayed text.
  proxy->setSortRole(NewStationSortRole);
  proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
  FProxy = proxy;
  tvCities->setModel(FProxy);
  tvCities->header()->setSortIndicatorShown(true);
  tvCities->sortByColumn(StationColName, Qt::AscendingOrder);
  tvCities->header()->setSectionResizeMode(StationColName, QHeaderView::Stretch);

  // Entry 0 means no country filter. applyFilter recognises it by its index, so its translated
  // text is not compared with country names.
  cbCountryFilter->addItem(translated("noFilter", "(pas de filtre)"));
  cbCountryFilter->addItems(FCountries);
  connect(cbCountryFilter, &QComboBox::currentIndexChanged, this, &TfmMeteoNew::applyFilter);
  connect(edCityFilter, &QLineEdit::textChanged, this, &TfmMeteoNew::applyFilter);
  // Setting a model gives the view a new selection model, so this connection has to come after
  // setModel.
  connect(tvCities->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TfmMeteoNew::siteFocused);
  // Works on the source items, including those the filter hides at the moment, so the colour of
  // the sort column is right when a changed filter brings them back.
  connect(tvCities->header(), &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder) {
    for (int r = 0; r < FModel->rowCount(); ++r)
      for (int c = 0; c < StationColCount; ++c)
        FModel->item(r, c)->setBackground(c == column ? QBrush(NewStationSortColumnColour) : QBrush());
  });

  FErrM = translated("UnableToCreateData", "Erreur de génération des données") + QLatin1Char(' ') +
          translated("Monthlies", "mensuelles");
  translateForm(this);
  // The result page's header: its title, and the station below it as subtitle.
  laResultTitle->setText(translated("CliCalculated", "Météo calculé"));
  FPages->setCurrentIndex(PageSite);
  // Only Next leads on from the site page; next and back switch the three buttons together with
  // the page.
  btBack->setEnabled(false);
  btFinish->setEnabled(false);
}

// Defined here, where uMeteos.h has made TMeteo a complete type: a unique_ptr needs the full type
// to delete its object.
TfmMeteoNew::~TfmMeteoNew() = default;

// Works in two passes. The first reads the sites and collects the distinct country names; the
// second, after those names are sorted, numbers the countries and creates the rows. Country names
// have to be read first, because the sites carry only codes.
void TfmMeteoNew::readSiteFiles(const QString& folder) {
  // Adds the separator only where it is needed. An empty folder stays empty, so the files are then
  // looked for in the current directory and not in the root.
  const QString dir =
      folder.endsWith(QLatin1Char('/')) || folder.isEmpty() ? folder : folder + QLatin1Char('/');
  std::map<QString, QString> countryNames;  // code -> name
  for (const QString& line : siteFileLines(dir + QStringLiteral("countries.dat"))) {
    const qsizetype sep = line.indexOf(QLatin1Char(';'));
    // Skips lines without a separator (-1) as well as lines whose code is empty (0).
    if (sep <= 0) continue;
    // Code ";" name and one more character (a trailing ";").
    countryNames[line.left(sep).trimmed()] =
        line.mid(sep + 1).chopped(line.endsWith(QLatin1Char(';')) ? 1 : 0);
  }
  struct Site {
    TVTCity city;
    QString country;
  };
  std::vector<Site> sites;
  // Positions in a line of cities.dat; field 2 is not read.
  constexpr int NameField = 0, CountryField = 1, LatField = 3, LonField = 4, AltField = 5, SiteDefField = 6;
  for (const QString& line : siteFileLines(dir + QStringLiteral("cities.dat"))) {
    const QStringList f = line.split(QLatin1Char(';'));
    // A site needs at least a name and a country field. The later fields are read with value(),
    // which gives an empty text where a short line has none.
    if (f.size() <= CountryField || f[NameField].trimmed().isEmpty()) continue;
    Site s;
    s.city.cityname = f[NameField].trimmed();
    const QString code = f[CountryField].trimmed();
    s.city.countryCode = code;
    const auto known = countryNames.find(code);
    // A code absent from countries.dat serves as its own country name, so the site can still be
    // shown and filtered.
    s.country = known != countryNames.end() ? known->second : code;
    s.city.lat = StrToFloatDotDef(f.value(LatField), 0);
    s.city.lon = StrToFloatDotDef(f.value(LonField), 0);
    s.city.alt = StrToFloatDotDef(f.value(AltField), 0);
    bool ok = false;
    s.city.siteDef = f.value(SiteDefField).trimmed().toInt(&ok);
    // A missing, unreadable or out-of-range type, such as "-1", becomes type 0, the first entry of
    // the box. siteFocused relies on this range when it sets the box's index.
    if (!ok || s.city.siteDef < 0 || s.city.siteDef >= MeteoSiteDefCount) s.city.siteDef = 0;
    if (!s.country.isEmpty() && !FCountries.contains(s.country)) FCountries << s.country;
    sites.push_back(s);
  }
  // Must come before the indexes are taken below: with "Suisse" read before "France", Suisse has
  // index 0 now and index 1 once sorted.
  FCountries.sort(Qt::CaseInsensitive);
  for (Site& s : sites) {
    // A site with an empty country was not added to FCountries and gets -1 here.
    s.city.idcountry = int(FCountries.indexOf(s.country));
    FCities.push_back(s.city);
    // The site's position in FCities, equal to its row in FModel, as both grow together: the third
    // site gets 2.
    const int index = int(FCities.size() - 1);
    QList<QStandardItem*> items;
    const auto textItem = [](const QString& text) {
      auto* item = new QStandardItem(text);
      item->setData(text, NewStationSortRole);
      return item;
    };
    // Shows the value rounded to four decimals but keeps the full number for sorting, so two sites
    // that look equal are still ordered by their real values.
    const auto numberItem = [](long double v) {
      auto* item = new QStandardItem(RoundedFloatToStr(CoordinateDecimals, v));
      item->setData(double(v), NewStationSortRole);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      return item;
    };
    items << textItem(s.city.cityname) << textItem(s.country) << numberItem(s.city.lat)
          << numberItem(s.city.lon) << numberItem(s.city.alt);
    // Only the first item of the row carries the index, so readers have to ask the name column for
    // it.
    items.front()->setData(index, SiteIndexRole);
    // Standard items are editable by default, and a double-click in the list would otherwise open
    // an editor.
    for (QStandardItem* item : items) item->setEditable(false);
    FModel->appendRow(items);
  }
}

// Counts the rows of the proxy, that is, the sites left after filtering.
int TfmMeteoNew::shownSites() const {
  return FProxy->rowCount();
}

int TfmMeteoNew::currentPage() const {
  return FPages->currentIndex();
}

void TfmMeteoNew::applyFilter() {
  const QString country = cbCountryFilter->currentIndex() > 0 ? cbCountryFilter->currentText() : QString();
  // The cast holds because the constructor assigns FProxy a SiteFilter.
  static_cast<SiteFilter*>(FProxy)->set(country, edCityFilter->text());
}

// Copies the chosen site into the fields, replacing what was typed there. State, climatic region
// and situation are not part of a site and keep their texts.
void TfmMeteoNew::siteFocused() {
  const QModelIndex current = tvCities->currentIndex();
  if (!current.isValid()) return;
  // The current cell may be in another column, so the index is read from the name column of the
  // same row. The row is a proxy row and must be looked up through FProxy, not FModel.
  const int index = FProxy->index(current.row(), StationColName).data(SiteIndexRole).toInt();
  if (index < 0 || index >= int(FCities.size())) return;
  const TVTCity& c = FCities[size_t(index)];
  edStation->setText(c.cityname);
  // The list shows the country's name; the station is filed under its code, as the shipped stations are.
  edCountry->setText(c.countryCode);
  edLatitude->SetValue(c.lat);
  edLongitude->SetValue(c.lon);
  edAltitude->SetValue(c.alt);
  cbSiteDef->setCurrentIndex(c.siteDef);
}

// Checks country, name and then the three numbers, and stops at the first one that fails by
// focusing and blinking it. When all pass, the climate is computed, and the result page opens only
// if that succeeds.
void TfmMeteoNew::next() {
  if (FPages->currentIndex() != PageSite) return;
  if (edCountry->text().trimmed().isEmpty()) {
    blinkControl(edCountry);
    return;
  }
  if (edStation->text().trimmed().isEmpty()) {
    blinkControl(edStation);
    return;
  }
  // A coordinate that does not read is pointed at, not replaced by a value the user did not type.
  for (TNumericEdit* ed : {edLatitude, edLongitude, edAltitude})
    if (!ed->IsValid()) {
      blinkControl(ed);
      return;
    }
  laError->hide();
  // Created on the first attempt and reused afterwards, after a failed computation or a return
  // from the result page; the calls below then set its texts and values anew.
  if (!FMeteo) FMeteo = std::make_unique<TMeteo>(FList, -1);
  FMeteo->SetInfos(edStation->text(), edCountry->text(), edState->text(), edClimRegion->text(),
                   edSituation->text(), 1, true);
  // Only errM is reported below: KlimveroM is the one set requested, and the message in FErrM
  // speaks of monthly data.
  int errM = 0, errH = 0;
  // The values as shown: inside their bounds, rounded to the shown decimals.
  const bool made = FMeteo->KlimveroCreate(edLatitude->asFloat(), edLongitude->asFloat(),
                                           edAltitude->asFloat(), TMeteoSiteDef(cbSiteDef->currentIndex()),
                                           errM, errH, TKlimveroCreate{KlimveroM}, DeriveTimeZone);
  // A failure keeps the user on the site page with the fields intact, so that the site can be
  // corrected and tried again.
  if (!made) {
    // The generic text with the library's code, then why the site could not be served.
    laError->setText(FErrM + QStringLiteral(" (") + QString::number(errM) + QStringLiteral(")\n") +
                     KlimveroErrorText(errM));
    laError->show();
    return;
  }
  // The labels and the grid are filled before the page is switched, so the page does not appear
  // with the values of an earlier attempt.
  showResult();
  FPages->setCurrentIndex(PageResult);
  btBack->setEnabled(true);
  btNext->setEnabled(false);
  btFinish->setEnabled(true);
}

// Leaves FMeteo in place but disables Finish: after a change to the fields the station has to be
// computed again through next before it can be added.
void TfmMeteoNew::back() {
  FPages->setCurrentIndex(PageSite);
  laError->hide();
  btBack->setEnabled(false);
  btNext->setEnabled(true);
  btFinish->setEnabled(false);
}

void TfmMeteoNew::showResult() {
  const TMeteo& m = *FMeteo;
  laResultSubtitle->setText(m.station() + QStringLiteral(" (") + m.Country() + QLatin1Char(')'));
  // Looks the label up by the object name given in the constructor and does nothing when there is
  // none.
  const auto set = [this](const char* name, const QString& text) {
    if (auto* label = findChild<QLabel*>(QString::fromLatin1(name))) label->setText(text);
  };
  set("laResClimRegion", m.ClimRegion());
  set("laResSituation", m.Situation());
  set("laResTeMin", oneDecimal(m.Data().Te_min));
  set("laResHumTeMin", oneDecimal(m.Data().HumTeMin));
  set("laResTem", oneDecimal(m.Tem()));
  set("laResLatitude", oneDecimal(m.Latitude()));
  set("laResLongitude", oneDecimal(m.Longitude()));
  set("laResAltitude", oneDecimal(m.Altitude()));
  fillMonthlyGrid(grMonthly, &m.Data(), true);
}

// Hands the computed station to the list. It runs only from the result page, so a station from an
// earlier attempt cannot be added while the user is editing the fields. If there is no list, or
// AddMeteo returns false, the dialog stays open.
void TfmMeteoNew::finish() {
  if (!FMeteo || FPages->currentIndex() != PageResult) return;
  // Taken before AddMeteo, which receives the smart pointer itself and may leave it empty when the
  // list takes the station over.
  TMeteo* raw = FMeteo.get();
  try {
    if (!FList || !FList->AddMeteo(FMeteo)) return;
  } catch (const EFileError& e) {
    // The station is listed but its file could not be written: say so; it stays for this session.
    QMessageBox::warning(this, windowTitle(), e.message());
  }
  // Also reached after a failed file write, since the station is in the list by then. FAdded only
  // points to the station and does not own it.
  FAdded = raw;
  accept();
}
