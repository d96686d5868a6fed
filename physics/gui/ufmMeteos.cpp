/*
 * Presents the stations of a list in a dialog that filters and sorts them, details the focused one
 * and lets the user add, edit or delete stations. rebuild makes a row of items for each station,
 * with the station's pointer stored in the row; the proxy filters and sorts the rows, and the
 * view's current row leads back to the station. Filter and focus changes both end in focusChanged,
 * which refreshes details, monthly grid and buttons. Rows hold plain pointers, so a station that
 * leaves the list must lose its row too.
 */
#include "ufmMeteos.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "uDicoText.h"
#include "uHelpersFiles.h"
#include "uMeteoWidgets.h"
#include "uMeteos.h"
#include "uTharmelServices.h"
#include "ufmMeteoEdit.h"
#include "ufmMeteoNew.h"

using namespace meteowidgets;

namespace {

// The order is shared by the items in rowOf and the header labels set in the constructor; a new
// column has to be inserted at the same place in all three. ColCount stays last because it serves
// as the number of columns.
enum : int { ColCountry, ColState, ColName, ColRef, ColHumRef, ColLat, ColLon, ColCount };
// Holds the value to sort by apart from the displayed text, so that coordinates order by number:
// as text, "47.4" would come before "9.5".
constexpr int SortRole = Qt::UserRole;
// Carries the TMeteo pointer, stored in the ColName item and in no other column of the row.
constexpr int MeteoRole = Qt::UserRole + 1;
const QColor SortColumnColour(0xF7, 0xF7, 0xF7);
// Stations delivered with the program show their reference in maroon.
const QColor ShippedReferenceColour(0x80, 0x00, 0x00);

// Accepts an index of any column, and of the proxy as well as of the source model, since the proxy
// passes data requests on. It moves to the name column first because the pointer is stored there.
TMeteo* meteoOf(const QModelIndex& index) {
  return static_cast<TMeteo*>(index.siblingAtColumn(ColName).data(MeteoRole).value<void*>());
}

// A station is shown when its reference is the chosen one, its country is the chosen one or empty, and its
// name contains the search text.
class StationFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  // An empty string switches the respective test off. The search text is trimmed and put in upper
  // case once here, and filterAcceptsRow does the same case change to each name, which makes the
  // search ignore case.
  void set(const QString& reference, const QString& country, const QString& search) {
    FReference = reference;
    FCountry = country;
    FSearch = search.trimmed().toUpper();
    invalidateFilter();
  }

 protected:
  // Row and parent refer to the source model, hence the reads through sourceModel() rather than
  // through the proxy's own indexes.
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const QAbstractItemModel* m = sourceModel();
    const QString ref = m->index(row, ColRef, parent).data().toString();
    const QString country = m->index(row, ColCountry, parent).data().toString();
    const QString name = m->index(row, ColName, parent).data().toString();
    // Compares display texts, which works because rebuild fills the reference combo with the same
    // METReferencesDisplayText results that rowOf puts in the column.
    if (!FReference.isEmpty() && ref.compare(FReference, Qt::CaseInsensitive) != 0) return false;
    // With "CH" chosen, stations with "CH", "ch" or no country pass and "FR" is dropped.
    if (!FCountry.isEmpty() && !country.isEmpty() && country.compare(FCountry, Qt::CaseInsensitive) != 0)
      return false;
    return FSearch.isEmpty() || name.toUpper().contains(FSearch);
  }

 private:
  QString FReference, FCountry, FSearch;
};

// Returns newly allocated items in column order; the caller must hand them to the model, which
// then owns them.
QList<QStandardItem*> rowOf(TMeteo* m) {
  const auto textItem = [](const QString& text) {
    auto* item = new QStandardItem(text);
    item->setData(text, SortRole);
    return item;
  };
  const auto coordinateItem = [](long double v) {
    auto* item = new QStandardItem(oneDecimal(v, false));
    // An unknown coordinate sorts as 1e9, beyond any real latitude or longitude, so these stations
    // gather at the end in ascending order.
    item->setData(v == MeteoUnknownCoordinate ? 1e9 : double(v), SortRole);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
  };
  QList<QStandardItem*> items{textItem(m->Country()),
                              textItem(m->State()),
                              textItem(m->station()),
                              textItem(METReferencesDisplayText(m->MReference())),
                              textItem(METReferencesDisplayText(m->HumReference())),
                              coordinateItem(m->Latitude()),
                              coordinateItem(m->Longitude())};
  // The same limit as in mayChange: stations of level 0 or below can be neither edited nor deleted
  // here.
  if (m->Level() <= 0) items[ColRef]->setForeground(ShippedReferenceColour);
  // The model does not own the station. The pointer is stored as void*, and meteoOf must read it
  // back as exactly that type.
  items[ColName]->setData(QVariant::fromValue(static_cast<void*>(m)), MeteoRole);
  for (QStandardItem* item : items) item->setEditable(false);
  return items;
}

}  // namespace

// Builds the widgets first, then the model chain, then the connections, and fills the list last,
// because rebuild uses all of them.
TfmMeteos::TfmMeteos(TMeteoList* list, const QString& climateFolder, QWidget* parent)
    : QDialog(parent), FList(list), FClimateFolder(climateFolder) {
  setObjectName(QStringLiteral("fmMeteos"));
  setWindowTitle(QStringLiteral("Climats"));
  cbReference = new QComboBox(this);
  cbReference->setObjectName(QStringLiteral("cbReference"));
  cbCountry = new QComboBox(this);
  cbCountry->setObjectName(QStringLiteral("cbCountry"));
  edSearch = new QLineEdit(this);
  edSearch->setObjectName(QStringLiteral("edSearch"));
  tvMeteos = new QTreeView(this);
  tvMeteos->setObjectName(QStringLiteral("tvMeteos"));
  tvMeteos->setRootIsDecorated(false);
  tvMeteos->setSortingEnabled(true);
  tvMeteos->setAlternatingRowColors(true);
  grMonthly = createMonthlyGrid(this);
  laStatus = new QLabel(this);
  laStatus->setObjectName(QStringLiteral("laStatus"));

  auto* filters = new QHBoxLayout;
  // The buddy lets the letter marked with & in the caption move the focus to the field.
  const auto filter = [&](const char* name, const char* caption, QWidget* field) {
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(field);
    filters->addWidget(label);
    filters->addWidget(field, 1);
  };
  filter("la__fld_Reference", "&Référence", cbReference);
  filter("la__fld_Country", "&Pays", cbCountry);
  filter("la__Search", "&Chercher", edSearch);

  auto* details = new QFormLayout;
  // focusChanged finds the value labels by valueName, so the names here and there must agree; a
  // name without a label is skipped there without notice.
  const auto detail = [&](const char* name, const char* caption, const char* valueName) {
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setObjectName(QString::fromLatin1(name));
    auto* value = new QLabel(QString::fromLatin1(NoValue), this);
    value->setObjectName(QString::fromLatin1(valueName));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details->addRow(label, value);
  };
  detail("la__TeMin", "Température minimale [°C]", "laTeMin");
  detail("la__HumTeMin", "Température minimale (humidité) [°C]", "laHumTeMin");
  detail("la__Tem", "Température moyenne [°C]", "laTem");
  detail("la__Latitude", "Latitude [°]", "laLatitude");
  detail("la__Longitude", "Longitude [°]", "laLongitude");
  detail("la__AltitudeM", "Altitude [m]", "laAltitude");
  detail("la__CliRegion", "Région climatique", "laClimRegion");
  detail("la__CliSituation", "Situation", "laSituation");
  detail("la__FileName", "Fichier", "laFileName");

  auto* box = new QDialogButtonBox(this);
  // Buttons with ActionRole leave the dialog open; closing goes through the Close button, whose
  // role makes the box emit rejected.
  btAdd = box->addButton(QStringLiteral("&Ajouter..."), QDialogButtonBox::ActionRole);
  btAdd->setObjectName(QStringLiteral("bt__Add"));
  btEdit = box->addButton(QStringLiteral("&Modifier..."), QDialogButtonBox::ActionRole);
  btEdit->setObjectName(QStringLiteral("bt__Edit"));
  btDelete = box->addButton(QStringLiteral("&Supprimer"), QDialogButtonBox::ActionRole);
  btDelete->setObjectName(QStringLiteral("bt__Delete"));
  btClose = box->addButton(QDialogButtonBox::Close);
  btClose->setObjectName(QStringLiteral("bt__rscClose"));
  btClose->setText(QStringLiteral("&Fermer"));
  connect(btAdd, &QPushButton::clicked, this, &TfmMeteos::addMeteo);
  connect(btEdit, &QPushButton::clicked, this, &TfmMeteos::editMeteo);
  connect(btDelete, &QPushButton::clicked, this, &TfmMeteos::deleteMeteo);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The list beside the station's details, its monthly values under both across the whole width.
  auto* middle = new QHBoxLayout;
  middle->addWidget(tvMeteos, 1);
  auto* right = new QVBoxLayout;
  right->addLayout(details);
  right->addStretch(1);
  middle->addLayout(right);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filters);
  layout->addLayout(middle, 1);
  layout->addWidget(grMonthly);
  layout->addWidget(laStatus);
  layout->addWidget(box);

  FModel = new QStandardItemModel(0, ColCount, this);
  FModel->setHorizontalHeaderLabels(
      {translated("fld_Country", "Pays"), translated("fld_state", "Canton"), translated("City", "Ville"),
       translated("fld_Reference", "Référence"), translated("fld_ReferenceHum", "Réf. humidité"),
       translated("Latitude", "Latitude"), translated("Longitude", "Longitude")});
  // Must be a StationFilter, as applyFilter casts FProxy to that type without a check.
  FProxy = new StationFilter(this);
  FProxy->setSourceModel(FModel);
  FProxy->setSortRole(SortRole);
  FProxy->setSortCaseSensitivity(Qt::CaseInsensitive);
  tvMeteos->setModel(FProxy);
  tvMeteos->header()->setSortIndicatorShown(true);
  tvMeteos->sortByColumn(ColName, Qt::AscendingOrder);
  // Has to follow setModel, which gives the view a new selection model; a connection made earlier
  // would stay with the old one.
  connect(tvMeteos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TfmMeteos::focusChanged);
  // The shading is written into the source items, hidden rows included, so it is right when a
  // filter change brings them back. The empty brush clears the column sorted before.
  connect(tvMeteos->header(), &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder) {
    for (int r = 0; r < FModel->rowCount(); ++r)
      for (int c = 0; c < ColCount; ++c)
        FModel->item(r, c)->setBackground(c == column ? QBrush(SortColumnColour) : QBrush());
  });
  connect(cbReference, &QComboBox::currentIndexChanged, this, &TfmMeteos::applyFilter);
  connect(cbCountry, &QComboBox::currentIndexChanged, this, &TfmMeteos::applyFilter);
  connect(edSearch, &QLineEdit::textChanged, this, &TfmMeteos::applyFilter);

  // deleteMeteo asks and reports through these assignable functions instead of opening message
  // boxes itself. No is the default button, so pressing Enter at once deletes nothing.
  confirmDelete = [this](const QString& question) {
    return QMessageBox::warning(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
  };
  showMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
  // The result of exec is not needed: GetSelectedMeteo returns a station after Finish and null
  // otherwise. The station belongs to the list by then and outlives the local wizard.
  runNewStationWizard = [this]() -> TMeteo* {
    TfmMeteoNew wizard(FList, FClimateFolder, this);
    wizard.exec();
    return wizard.GetSelectedMeteo();
  };
  translateForm(this);
  rebuild();
}

// Reads the whole list again and resets all filters, which guarantees that the station to select
// is visible. Without one, the first row gets the focus.
void TfmMeteos::rebuild(TMeteo* select) {
  // Clearing and refilling the combos and the search field emits change signals; the flag makes
  // applyFilter ignore them until everything is consistent, and one call below then does the work.
  FLoading = true;
  FModel->removeRows(0, FModel->rowCount());
  QStringList references, countries;
  for (int i = 0; FList && i < FList->count(); ++i) {
    TMeteo* m = FList->GetMeteo(i);
    FModel->appendRow(rowOf(m));
    const QString ref = METReferencesDisplayText(m->MReference());
    if (!references.contains(ref, Qt::CaseInsensitive)) references << ref;
    // Stations without a country add no entry to the combo, yet the filter lets them pass under
    // any country.
    if (!m->Country().isEmpty() && !countries.contains(m->Country(), Qt::CaseInsensitive))
      countries << m->Country();
  }
  references.sort(Qt::CaseInsensitive);
  countries.sort(Qt::CaseInsensitive);
  const QString noFilter = translated("noFilter", "(pas de filtre)");
  // The entry at index 0 stands for no filter in both combos; applyFilter depends on that
  // position, not on the translated text.
  for (auto [combo, items] : {std::pair{cbReference, &references}, std::pair{cbCountry, &countries}}) {
    combo->clear();
    combo->addItem(noFilter);
    combo->addItems(*items);
    combo->setCurrentIndex(0);
  }
  edSearch->clear();
  FLoading = false;
  applyFilter();
  // Applies the column and direction shown in the header to the new rows, so the user's sorting
  // survives a rebuild.
  FProxy->sort(tvMeteos->header()->sortIndicatorSection(), tvMeteos->header()->sortIndicatorOrder());
  if (select)
    focusMeteo(select);
  else if (FProxy->rowCount() > 0)
    tvMeteos->setCurrentIndex(FProxy->index(0, ColName));  // typing searches the names
  focusChanged();
  // Every column as wide as its title and its entries; the list asks for the width of all of them.
  int width = 2 * tvMeteos->frameWidth() + tvMeteos->verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < ColCount; ++c) {
    tvMeteos->resizeColumnToContents(c);
    width += tvMeteos->columnWidth(c);
  }
  tvMeteos->setMinimumWidth(width);
}

void TfmMeteos::applyFilter() {
  if (FLoading) return;
  // Index 0 and the -1 of an empty combo both yield an empty string, which the filter takes as no
  // restriction.
  const QString ref = cbReference->currentIndex() > 0 ? cbReference->currentText() : QString();
  const QString country = cbCountry->currentIndex() > 0 ? cbCountry->currentText() : QString();
  static_cast<StationFilter*>(FProxy)->set(ref, country, edSearch->text());
  laStatus->setText(QString::number(FProxy->rowCount()));
  // The new filter may have hidden the focused row, so details and buttons are brought in line
  // with whatever is current now.
  focusChanged();
}

int TfmMeteos::shownRows() const {
  return FProxy->rowCount();
}

// The view's index belongs to the proxy; meteoOf can take it without mapping it to the source.
// Null means that no row is current.
TMeteo* TfmMeteos::focusedMeteo() const {
  const QModelIndex current = tvMeteos->currentIndex();
  return current.isValid() ? meteoOf(current) : nullptr;
}

// Searches the rows that pass the filters. If the station is hidden by them, the focus stays where
// it was.
void TfmMeteos::focusMeteo(const TMeteo* meteo) {
  for (int r = 0; r < FProxy->rowCount(); ++r) {
    const QModelIndex index = FProxy->index(r, ColName);
    if (meteoOf(index) == meteo) {
      // The row's first column: the view scrolls to the row without moving sideways.
      tvMeteos->setCurrentIndex(index.siblingAtColumn(ColName));
      tvMeteos->scrollTo(index.siblingAtColumn(ColName));
      return;
    }
  }
}

// False for no station, for one of level 0 or below, and for one the open project uses. Without a
// services object the level alone decides.
bool TfmMeteos::mayChange(const TMeteo* meteo) const {
  if (!meteo || meteo->Level() <= 0) return false;
  TTharmelServices* services = dmTharmel();
  return !(services && services->IsMeteoUsedByProject(meteo->MeteoId()));
}

// Takes nothing from the signal and asks for the focused station itself, so it can be called after
// any change to list, filter or station.
void TfmMeteos::focusChanged() {
  const TMeteo* m = focusedMeteo();
  // The default empty hint also removes the tooltip left by the station shown before.
  const auto set = [this](const char* name, const QString& text, const QString& hint = QString()) {
    if (auto* label = findChild<QLabel*>(QString::fromLatin1(name))) {
      label->setText(text);
      label->setToolTip(hint);
    }
  };
  const QString none = QString::fromLatin1(NoValue);
  // A value of 0 (0 °C, sea level, the zero meridian) is shown as such, as in the monthly grid below.
  set("laTeMin", m ? oneDecimal(m->Data().Te_min, false) : none);
  set("laHumTeMin", m ? oneDecimal(m->Data().HumTeMin, false) : none);
  set("laTem", m ? oneDecimal(m->Tem(), false) : none);
  set("laLatitude", m ? oneDecimal(m->Latitude(), false) : none);
  set("laLongitude", m ? oneDecimal(m->Longitude(), false) : none);
  set("laAltitude", m ? oneDecimal(m->Altitude(), false) : none);
  set("laClimRegion", m ? m->ClimRegion() : none);
  set("laSituation", m ? m->Situation() : none);
  set("laFileName", m ? QFileInfo(m->Filename()).fileName() : none, m ? m->Filename() : QString());
  fillMonthlyGrid(grMonthly, m ? &m->Data() : nullptr, false);
  btEdit->setEnabled(mayChange(m));
  btDelete->setEnabled(mayChange(m));
}

// Looks through the source model, so the row is found even when a filter hides it. setItem deletes
// the old items, and the new ones bring the station pointer along.
void TfmMeteos::refreshRow(const TMeteo* meteo) {
  for (int r = 0; r < FModel->rowCount(); ++r) {
    if (meteoOf(FModel->index(r, ColName)) != meteo) continue;
    // The const is cast away because the item keeps a modifiable pointer, which focusedMeteo later
    // hands out for editing.
    const QList<QStandardItem*> items = rowOf(const_cast<TMeteo*>(meteo));
    for (int c = 0; c < ColCount; ++c) FModel->setItem(r, c, items[c]);
  }
  focusChanged();
}

// A full rebuild, since the new station may bring a country or reference that the combos lack.
// When the wizard returns none, list and filters stay as they are.
void TfmMeteos::addMeteo() {
  TMeteo* made = runNewStationWizard ? runNewStationWizard() : nullptr;
  if (made) rebuild(made);
}

void TfmMeteos::editMeteo() {
  TMeteo* m = focusedMeteo();
  if (!mayChange(m)) return;
  if (EditMeteo(m, FList, this)) refreshRow(m);
}

void TfmMeteos::deleteMeteo() {
  TMeteo* m = focusedMeteo();
  // Leaves silently here, so that a refusal by mayChange below can have just one cause, use by the
  // project, and the message fits.
  if (!m || m->Level() <= 0) return;
  if (!mayChange(m)) {
    showMessage(
        translated("MeteoInUse", "Ce climat est utilisé par le projet ouvert et ne peut pas être supprimé:") +
        QLatin1Char('\n') + m->DisplayNameWithCountry());
    return;
  }
  const QString question = translated("MeteoDelete", "Voulez-vous vraiment effecer la météo:") +
                           QLatin1Char('\n') + m->DisplayNameWithCountry();
  if (!confirmDelete(question)) return;
  try {
    // The list can still refuse after the confirmation; the row is then kept, as it is after a
    // file error.
    if (!FList->DeleteMeteo(m)) {
      showMessage(translated("MeteoInUse",
                             "Ce climat est utilisé par le projet ouvert et ne peut pas être supprimé:") +
                  QLatin1Char('\n') + m->DisplayNameWithCountry());
      return;
    }
  } catch (const EFileError& e) {
    showMessage(e.message());
    return;
  }
  // Removes the single row instead of rebuilding, which keeps the filters. From here on m is just
  // an address to compare; the station's members are no longer read.
  for (int r = 0; r < FModel->rowCount(); ++r) {
    if (meteoOf(FModel->index(r, ColName)) == m) {
      FModel->removeRow(r);
      break;
    }
  }
  // applyFilter does not run on this path, so the count of shown stations is renewed here.
  laStatus->setText(QString::number(FProxy->rowCount()));
  focusChanged();
}

// Blocks until the dialog is closed; the list must stay alive that long, since the dialog keeps
// the pointer.
void ShowMeteos(TMeteoList* list, const QString& climateFolder, QWidget* parent) {
  TfmMeteos browser(list, climateFolder, parent);
  browser.exec();
}
