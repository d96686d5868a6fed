/*
 * Lets the user edit a copy of a calculation record and hands it back only on OK.
 * EditCalcOptionsNamed copies the record into Foptions through setOptions, and FormShow moves it
 * into the controls. From then on the change handlers write the user's edits into Foptions, and
 * UpdateOptionsState derives from it which controls are open, which monthly columns show and what
 * they contain. FUpdatingFromData is raised while code fills the controls, so that their signals
 * are not taken for user edits. Each refresh ends by checking the inputs again, which enables or
 * disables OK.
 */
#include "ufmOrmaOptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "uApplyControlStates.h"
#include "uControlHelpers.h"
#include "uDicoText.h"
#include "uDisplayNumbers.h"
#include "uMathematique.h"
#include "uMeteos.h"
#include "uNumericEdit.h"
#include "uOrmaOptionsState.h"
#include "uProjectPageState.h"
#include "uTharmelServices.h"
#include "udmTharmel.h"

namespace {

// Null when the global service object is missing or is of another class, so callers test the
// result before using it.
TdmTharmel* dataModule() {
  return dynamic_cast<TdmTharmel*>(dmTharmel());
}

// The id given here is what the group's idClicked signal delivers and what button(id) looks up.
// Most groups therefore use the enumerator itself as id, which lets a handler cast the id straight
// back to the option's type.
QRadioButton* radio(QWidget* parent, QButtonGroup* group, const char* name, const char* caption, int id) {
  auto* b = new QRadioButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QLatin1String(name));
  group->addButton(b, id);
  return b;
}

// The scale is the factor from the stored value to the shown one: with a scale of 100, a stored
// 0.5 is shown as 50, while Value() still gives 0.5. With the default of 1 both are the same.
TNumericEdit* optionsNumber(QWidget* parent, const char* name, int decimals, long double scale = 1) {
  auto* e = new TNumericEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->SetValueType(vtFloat);
  e->SetDecimal(decimals);
  e->SetScaleValue(scale);
  return e;
}

QLabel* optionsLabel(QWidget* parent, const char* name, const char* caption) {
  auto* l = new QLabel(QString::fromUtf8(caption), parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

// Months of the monthly tables.
constexpr int kMonths = 12;
// Light grey background of the cells that cannot be typed into.
const QColor kReadOnlyCell(0xF0, 0xF0, 0xF0);
// Relative humidities are shown in per cent.
constexpr double kOptionsPercent = 100;
// Vapour densities are computed in kg/m³ and shown in g/m³.
constexpr double kGramsPerKilogram = 1000;

// A monthly grid whose width hint is the width its columns' titles and values need, with the frame and a
// vertical scroll bar: never the width its stretching month column took from the room the dialog gave it,
// which, read back as the grid's minimum, would widen the dialog again and again.
class TMonthlyGrid final : public QTableWidget {
 public:
  using QTableWidget::QTableWidget;
  // The height stays the base class's own; just the width is replaced.
  QSize sizeHint() const override { return {contentsWidth(), QTableWidget::sizeHint().height()}; }
  QSize minimumSizeHint() const override {
    return {contentsWidth(), QTableWidget::minimumSizeHint().height()};
  }

 private:
  // Adds the visible columns to the frame on both sides and the scroll bar, whose width is
  // reserved even while it is not shown. With a frame of 1, a scroll bar of 17 and columns of 60,
  // 40 and 40, the result is 2 + 17 + 140 = 159. Hidden columns count for nothing, so the hint
  // changes when columns are shown or hidden. The row header is not counted either, which fits
  // because FormCreate hides it.
  int contentsWidth() const {
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < columnCount(); ++c)
      if (!isColumnHidden(c)) width += std::max(horizontalHeader()->sectionSizeHint(c), sizeHintForColumn(c));
    return width;
  }
};

}  // namespace

// Builds the controls around a default Foptions; the record's values arrive later, with
// setOptions.
TfmOrmaOptions::TfmOrmaOptions(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmOrmaOptions"));
  setWindowTitle(translated("OrmaOptions", "Options pour le calcul"));
  FormCreate();
}

// The common path of the handlers that change an option. While code is filling the controls the
// write is dropped altogether; otherwise it goes into Foptions and the whole state is derived
// again, because one option can open or close other controls and alter the monthly values. A
// handler that sets Foptions without going through here must do that refresh itself, as onCell
// does.
void TfmOrmaOptions::change(const std::function<void()>& write) {
  if (filling()) return;
  write();
  UpdateOptionsState();
}

void TfmOrmaOptions::FormCreate() {
  // Stays raised until the last line of this method, so that a signal sent while the widgets are
  // being built, filled and translated cannot write into Foptions.
  FUpdatingFromData = true;
  auto* lay = new QVBoxLayout(this);

  paTopName = new QWidget(this);
  paTopName->setObjectName(QStringLiteral("paTopName"));
  auto* nameLay = new QHBoxLayout(paTopName);
  nameLay->setContentsMargins(0, 0, 0, 0);
  laTitle = new QLabel(paTopName);
  laTitle->setObjectName(QStringLiteral("laTitle"));
  edName = new QLineEdit(paTopName);
  edName->setObjectName(QStringLiteral("edName"));
  laTitle->setBuddy(edName);
  nameLay->addWidget(laTitle);
  nameLay->addWidget(edName, 1);
  lay->addWidget(paTopName);

  auto* top = new QGridLayout;
  // Climate.
  auto* climate = new QGroupBox(QString::fromUtf8("Options pour le calcul de l'humidité"), this);
  climate->setObjectName(QStringLiteral("gb__HumidityCalcOptions"));
  auto* cform = new QFormLayout(climate);
  cbMeteoCountry = new QComboBox(climate);
  cbMeteoCountry->setObjectName(QStringLiteral("cbMeteoCountry"));
  cform->addRow(optionsLabel(climate, "la__MeteoCountry", "Pays"), cbMeteoCountry);
  cbStation = new QComboBox(climate);
  cbStation->setObjectName(QStringLiteral("cbStation"));
  cform->addRow(optionsLabel(climate, "la__Station", "Station climatique"), cbStation);
  laAltitude = optionsLabel(climate, "laAltitude", "");
  cform->addRow(optionsLabel(climate, "la__StationAltitude", "Altitude de la station [m]"), laAltitude);
  laReference = optionsLabel(climate, "laReference", "");
  cform->addRow(optionsLabel(climate, "la__Reference", "Référence"), laReference);
  auto* altRow = new QHBoxLayout;
  enAltitude = optionsNumber(climate, "enAltitude", 0);
  altRow->addWidget(enAltitude);
  altRow->addWidget(optionsLabel(climate, "laAltitudeU", "m"));
  cform->addRow(optionsLabel(climate, "la__BuildingAltitude", "Altitude du bâtiment"), altRow);
  ck__ChangeMeteoFromAltitude =
      new QCheckBox(QString::fromUtf8("Corriger le climat selon l'altitude"), climate);
  ck__ChangeMeteoFromAltitude->setObjectName(QStringLiteral("ck__ChangeMeteoFromAltitude"));
  cform->addRow(ck__ChangeMeteoFromAltitude);
  // The climate box takes the left column over three rows; norm, envelope type and situation are
  // stacked beside it, one to a row.
  top->addWidget(climate, 0, 0, 3, 1);

  // Norm.
  auto* norm = new QGroupBox(QString::fromUtf8("Calcul selon"), this);
  norm->setObjectName(QStringLiteral("gb__OrmaNorm"));
  auto* nlay = new QHBoxLayout(norm);
  FNorm = new QButtonGroup(this);
  nlay->addWidget(radio(norm, FNorm, "rbNormISO", "EN ISO (6946, 13788)", ormanorm_ISO));
  nlay->addWidget(radio(norm, FNorm, "rbNormSIA", "SIA180", ormanorm_SIA));
  cb__OrmaNormVersion = new QComboBox(norm);
  cb__OrmaNormVersion->setObjectName(QStringLiteral("cb__OrmaNormVersion"));
  // The item order must follow the values of TOrmaNormVersion: the index is cast to that type in
  // the change handler, and FormShow uses the version as the index.
  cb__OrmaNormVersion->addItems({QString::fromUtf8("Avant 2014"), QString::fromUtf8("Après 2014")});
  nlay->addWidget(cb__OrmaNormVersion);
  top->addWidget(norm, 0, 1);

  // Envelope type.
  rgEnvTypeBox = new QGroupBox(QString::fromUtf8("Type d'enveloppe"), this);
  rgEnvTypeBox->setObjectName(QStringLiteral("rgEnvType"));
  auto* elay = new QHBoxLayout(rgEnvTypeBox);
  rgEnvType = new QButtonGroup(this);
  // The ids 0, 1 and 2 are positions, not evtp_ values. The same mapping (0 roof, 1 floor, 2 wall)
  // is repeated where the captions are set, in the idClicked handler and in FormShow, so a new
  // type must be added in each of these places.
  elay->addWidget(radio(rgEnvTypeBox, rgEnvType, "rbEnvRoof", "Toit", 0));
  elay->addWidget(radio(rgEnvTypeBox, rgEnvType, "rbEnvFloor", "Plancher", 1));
  elay->addWidget(radio(rgEnvTypeBox, rgEnvType, "rbEnvWall", "Mur", 2));
  top->addWidget(rgEnvTypeBox, 1, 1);

  // Situation.
  auto* against = new QGroupBox(QString::fromUtf8("Situation de l'élement"), this);
  against->setObjectName(QStringLiteral("gb__OrmaAgainst"));
  auto* alay = new QGridLayout(against);
  FAgainst = new QButtonGroup(this);
  alay->addWidget(radio(against, FAgainst, "rg__against_0_Enveloppe", "contre extérieur", uag_ext), 0, 0);
  alay->addWidget(radio(against, FAgainst, "rg__against_1_Enveloppe", "contre terre", uag_Earth), 1, 0);
  alay->addWidget(radio(against, FAgainst, "rg__against_others", "autres situations", uag_others), 2, 0);
  enDepthEnv = optionsNumber(against, "enDepthEnv", 2);
  alay->addWidget(optionsLabel(against, "la__DepthEnv", "Profondeur [m]"), 1, 1);
  alay->addWidget(enDepthEnv, 1, 2);
  top->addWidget(against, 2, 1);
  lay->addLayout(top);

  // Interior and exterior conditions.
  const auto side = [this](bool interior) {
    auto* box =
        new QGroupBox(interior ? QString::fromUtf8("Intérieur") : QString::fromUtf8("Extérieur"), this);
    box->setObjectName(interior ? QStringLiteral("gbMInt") : QStringLiteral("gbMExt"));
    auto* grid = new QGridLayout(box);
    auto* temp = new QGroupBox(QString::fromUtf8("Température"), box);
    temp->setObjectName(interior ? QStringLiteral("gb__Temperature") : QStringLiteral("gbExt__Temperature"));
    auto* tl = new QGridLayout(temp);
    // A reference to the member pointer: the assignment below sets FTi or FTe itself. With a plain
    // pointer the member would stay null and the later connects and FormShow would fail. The same
    // holds for the other references in this lambda.
    QButtonGroup*& tg = interior ? FTi : FTe;
    tg = new QButtonGroup(this);
    tl->addWidget(
        radio(temp, tg, interior ? "rgormaOptTiConst" : "rgormaOptTeConst", "Constante", ormaTT_Constant), 0,
        0);
    TNumericEdit*& tconst = interior ? enTIConst : enTeConst;
    tconst = optionsNumber(temp, interior ? "enTIConst" : "enTeConst", 1);
    tl->addWidget(tconst, 0, 1);
    tl->addWidget(radio(temp, tg, interior ? "rgormaOptTiVarDelta" : "rgormaOptTeVarDelta", "Variable",
                        ormaTT_varDelta),
                  1, 0);
    TNumericEdit*& tvar = interior ? en__TiVarDelta : en__TeVarDelta;
    tvar = optionsNumber(temp, interior ? "en__TiVarDelta" : "en__TeVarDelta", 1);
    tvar->setToolTip(QString::fromUtf8("Différence de température avec l'air extérieur"));
    tl->addWidget(tvar, 1, 1);
    tl->addWidget(
        radio(temp, tg, interior ? "rgormaOptTiCust__CustomValues" : "rgormaOptTeCust__CustomValues",
              "Valeurs", ormaTT_varCustom),
        2, 0);
    grid->addWidget(temp, 0, 0);
    auto* hum = new QGroupBox(QString::fromUtf8("Humidité relative"), box);
    hum->setObjectName(interior ? QStringLiteral("gb__RelativeHumidity")
                                : QStringLiteral("gbExt__RelativeHumidity"));
    auto* hl = new QGridLayout(hum);
    QButtonGroup*& hg = interior ? FHri : FHre;
    hg = new QButtonGroup(this);
    hl->addWidget(
        radio(hum, hg, interior ? "rgormaOptHriConst" : "rgormaOptHreConst", "Constante", ormaHT_Constant), 0,
        0);
    TNumericEdit*& hconst = interior ? enHRiConst : enHReConst;
    // Stored as a fraction and shown in per cent: 0.65 in the options appears as 65.
    hconst = optionsNumber(hum, interior ? "enHRiConst" : "enHReConst", 0, kOptionsPercent);
    // A relative humidity typed outside 0..100 % is limited to that range, as the monthly values are.
    hconst->SetMinValue(0);
    hconst->SetMaxValue(kOptionsPercent);
    hl->addWidget(hconst, 0, 1);
    hl->addWidget(new QLabel(QStringLiteral("%"), hum), 0, 2);
    hl->addWidget(
        radio(hum, hg, interior ? "rgormaOptHriCust__CustomValues" : "rgormaOptHreCust__CustomValues",
              "Valeurs", ormaHT_varCustom),
        1, 0);
    hl->addWidget(radio(hum, hg, interior ? "rgormaOptHriExt__automatic" : "rgormaOptHreExt__automatic",
                        "Automatique", ormaHT_Ext),
                  2, 0);
    grid->addWidget(hum, 1, 0);
    // Temperature and humidity have two columns each, one for typed values and one for calculated
    // values, and UpdateOptionsState shows one of each pair at a time. That is why the °C and %
    // titles appear twice below. The titles must keep the order of TMonthColumn.
    auto* table = new TMonthlyGrid(kMonths, colCount, box);
    table->setObjectName(interior ? QStringLiteral("gr__Interior") : QStringLiteral("gr__Exterior"));
    table->verticalHeader()->setVisible(false);
    table->setHorizontalHeaderLabels({translated("OptMonth", "Mois"), QStringLiteral("°C"),
                                      QStringLiteral("%"), QStringLiteral("°C"), QStringLiteral("%"),
                                      QStringLiteral("g/m³")});
    // Every column as wide as its title and values, the months taking the room left; the table asks for the
    // width of its columns so that the two sides, side by side, open wide enough.
    FitColumnsToTitles(table, 0);
    // Never narrower than its columns: each month's values in sight without scrolling sideways.
    table->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    // Every cell gets its item now, because QTableWidget::item() returns null for a cell without
    // one and the later code uses the result unchecked.
    for (int r = 0; r < kMonths; ++r)
      for (int c = 0; c < colCount; ++c) table->setItem(r, c, new QTableWidgetItem);
    // UpdateOptionsState leaves this column's visibility alone, so once a double-click has shown
    // it in the exterior grid it stays shown for the life of the dialog. In the interior grid it
    // stays hidden, and refreshMonthly writes no values there.
    table->setColumnHidden(colHAbsCalc, true);
    // Connected after the items are in place. The signal also fires when code changes a cell's
    // text, flags or background, so code that touches the cells blocks the grid's signals first.
    connect(table, &QTableWidget::cellChanged, this,
            [this, interior](int row, int column) { onCell(interior, row, column); });
    grid->addWidget(table, 0, 1, 2, 1);
    grid->setColumnStretch(1, 1);
    (interior ? gr__Interior : gr__Exterior) = table;
    return box;
  };
  // Both sides must be built before the connects below, which use the grids and button groups
  // created in the lambda.
  gbMInt = side(true);
  gbMExt = side(false);
  // Interior and exterior side by side: the dialog fits a small laptop screen.
  auto* sides = new QHBoxLayout;
  sides->addWidget(gbMInt, 1);
  sides->addWidget(gbMExt, 1);
  lay->addLayout(sides, 1);
  // Double-clicking the exterior grid shows the absolute humidity.
  connect(gr__Exterior, &QTableWidget::cellDoubleClicked, this,
          [this] { gr__Exterior->setColumnHidden(colHAbsCalc, false); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  bbOk = buttons->button(QDialogButtonBox::Ok);
  bbOk->setObjectName(QStringLiteral("bb__Ok"));
  bbOk->setText(QString::fromUtf8("&Ok"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bb__Cancel"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("&Annuler"));
  connect(buttons, &QDialogButtonBox::accepted, this, &TfmOrmaOptions::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Why OK is refused, beside the buttons.
  laInputProblem = new QLabel(this);
  laInputProblem->setObjectName(QStringLiteral("laInputProblem"));
  laInputProblem->setWordWrap(true);
  laInputProblem->setStyleSheet(QStringLiteral("color: #C00000;"));
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(laInputProblem, 1);
  bottom->addWidget(buttons);
  lay->addLayout(bottom);

  if (TdmTharmel* dm = dataModule()) {
    // Filled before the country handler is connected, so selecting the first country neither loads
    // stations nor touches Foptions.
    cbMeteoCountry->addItems(dm->MeteoCountries());
    cbMeteoCountry->setCurrentIndex(cbMeteoCountry->count() > 0 ? 0 : -1);
  }
  rgEnvTypeBox->setTitle(translated("EnvType", "Type d'enveloppe"));
  rgEnvType->button(0)->setText(EnvTypeToText(evtp_roof));
  rgEnvType->button(1)->setText(EnvTypeToText(evtp_floor));
  rgEnvType->button(2)->setText(EnvTypeToText(evtp_wall));
  gbMInt->setTitle(translated("SituInterior", "Intérieur"));
  gbMExt->setTitle(translated("SituExterior", "Extérieur"));
  if (TdmTharmel* dm = dataModule()) dm->TranslateForm(this);

  // Change handlers.
  connect(cbMeteoCountry, &QComboBox::currentIndexChanged, this, [this] {
    // Refilling the station list emits cbStation's index signal several times (on clear, on the
    // first item, on selection). The raised flag keeps the station handler out of this, and the
    // new station is applied once, here. Lowering the flag to false afterwards restores the right
    // state, since change() runs this code only when the flag was already down.
    change([this] {
      FUpdatingFromData = true;
      fillStations(cbMeteoCountry->currentText());
      if (cbStation->count() > 0) cbStation->setCurrentIndex(0);
      FUpdatingFromData = false;
      if (auto* m = static_cast<TMeteo*>(cbStation->currentData().value<void*>()))
        m->FillOrmaOptions(Foptions);
      FUpdatingFromData = true;
      // Filled under the flag because a change signal from this field would otherwise count as a
      // typed altitude and clear DefaultAltitude.
      enAltitude->SetValue(Foptions.BldAltitude);
      FUpdatingFromData = false;
    });
  });
  connect(cbStation, &QComboBox::currentIndexChanged, this, [this] {
    change([this] {
      // The item data holds a TMeteo pointer stored as void*, so it must be cast back to exactly
      // TMeteo*. With no current item the data is an invalid QVariant, which gives null, and the
      // options keep their station.
      auto* m = static_cast<TMeteo*>(cbStation->currentData().value<void*>());
      if (!m) return;
      m->FillOrmaOptions(Foptions);
      // The altitude field is reloaded here just while DefaultAltitude is set. Typing an altitude
      // clears that flag, and a later choice of station in this list then leaves the field as it
      // is.
      if (Foptions.DefaultAltitude) {
        FUpdatingFromData = true;
        enAltitude->SetValue(Foptions.BldAltitude);
        FUpdatingFromData = false;
      }
    });
  });
  // A combo box without a selection reports -1; it is raised to 0 so that a negative number is
  // never stored as a version.
  connect(cb__OrmaNormVersion, &QComboBox::currentIndexChanged, this,
          [this](int i) { change([&] { Foptions.NormVersion = TOrmaNormVersion(std::max(0, i)); }); });
  // idClicked comes from user clicks and not from setChecked, so FormShow's checking of the radio
  // buttons does not reach these handlers.
  connect(FNorm, &QButtonGroup::idClicked, this,
          [this](int id) { change([&] { Foptions.NormForCalc = TOrmaNorm(id); }); });
  connect(rgEnvType, &QButtonGroup::idClicked, this, [this](int id) {
    change([&] { Foptions.OwnerEnvType = id == 0 ? evtp_roof : id == 1 ? evtp_floor : evtp_wall; });
  });
  connect(FAgainst, &QButtonGroup::idClicked, this,
          [this](int id) { change([&] { Foptions.OwnerEnvAgainst = TOrmaAgainst(id); }); });
  // Ties a number field to one member of Foptions through a member pointer. Text that is not valid
  // is not stored: the option keeps its last good value. Value() is in stored units, so a humidity
  // field writes a fraction.
  const auto bindNumber = [this](TNumericEdit* e, long double TOrmaCalcOptions::*field) {
    connect(e, &TNumericEdit::changed, this, [this, e, field] {
      if (e->IsValid()) change([&] { Foptions.*field = e->Value(); });
    });
  };
  bindNumber(enDepthEnv, &TOrmaCalcOptions::DepthEnv);
  bindNumber(enTIConst, &TOrmaCalcOptions::TiConst);
  bindNumber(en__TiVarDelta, &TOrmaCalcOptions::TiVarDelta);
  bindNumber(enTeConst, &TOrmaCalcOptions::TeConst);
  bindNumber(en__TeVarDelta, &TOrmaCalcOptions::TeVarDelta);
  bindNumber(enHRiConst, &TOrmaCalcOptions::HriConst);
  bindNumber(enHReConst, &TOrmaCalcOptions::HreConst);
  // Not bound with bindNumber because a typed altitude must also clear DefaultAltitude, in the
  // same write, so that the refresh that follows sees both.
  connect(enAltitude, &TNumericEdit::changed, this, [this] {
    if (!enAltitude->IsValid()) return;
    change([this] {
      Foptions.BldAltitude = enAltitude->Value();
      Foptions.DefaultAltitude = false;
    });
  });
  // OK follows every keystroke of the numbers, before they give a value.
  for (TNumericEdit* e :
       {enAltitude, enDepthEnv, enTIConst, en__TiVarDelta, enTeConst, en__TeVarDelta, enHRiConst, enHReConst})
    connect(e, &QLineEdit::textChanged, this, [this] { updateOkState(); });
  connect(ck__ChangeMeteoFromAltitude, &QCheckBox::toggled, this,
          [this](bool on) { change([&] { Foptions.CorrectMeteoWithAlt = on; }); });
  connect(FTi, &QButtonGroup::idClicked, this,
          [this](int id) { change([&] { Foptions.TiType = TOrmaTempType(id); }); });
  connect(FTe, &QButtonGroup::idClicked, this,
          [this](int id) { change([&] { Foptions.TeType = TOrmaTempType(id); }); });
  connect(FHri, &QButtonGroup::idClicked, this,
          [this](int id) { change([&] { Foptions.HriType = TOrmaHrType(id); }); });
  connect(FHre, &QButtonGroup::idClicked, this,
          [this](int id) { change([&] { Foptions.HreType = TOrmaHrType(id); }); });
  // Unlike idClicked, toggled is also emitted when code checks or unchecks the box. During
  // FormShow the raised flag in change() stops that from being written back.
  connect(gbMInt, &QGroupBox::toggled, this,
          [this](bool on) { change([&] { Foptions.options.set(ormaOOpt_InternalOverriden, on); }); });
  connect(gbMExt, &QGroupBox::toggled, this,
          [this](bool on) { change([&] { Foptions.options.set(ormaOOpt_ExternalOverriden, on); }); });
  FUpdatingFromData = false;
}

// The name is set even when the panel is hidden; EditCalcOptionsNamed ignores it on return when
// the title is empty.
void TfmOrmaOptions::setTitleAndName(const QString& title, const QString& name) {
  paTopName->setVisible(!title.isEmpty());
  laTitle->setText(title);
  edName->setText(name);
}

QString TfmOrmaOptions::name() const {
  return edName->text();
}

// The list is cleared first, so it stays empty without a data module. Each item carries a bare
// pointer to its station, which the combo box does not own: the stations have to outlive the list.
// The names are matched to the stations by position, and a missing name gives an empty caption.
void TfmOrmaOptions::fillStations(const QString& country) {
  cbStation->clear();
  TdmTharmel* dm = dataModule();
  if (!dm) return;
  QStringList names;
  QList<TMeteo*> stations;
  dm->FillMeteoStationsOf(country, names, stations);
  for (int i = 0; i < stations.size(); ++i)
    cbStation->addItem(names.value(i), QVariant::fromValue(static_cast<void*>(stations[i])));
}

// Fills the controls at once and not when the window appears, so the state, the grids and
// inputProblem() are already usable before exec().
void TfmOrmaOptions::setOptions(const TOrmaCalcOptions& options) {
  Foptions = options;
  FormShow();
}

// Copies Foptions into the controls with the flag raised from start to end, then derives the
// dependent state once. Without the flag a control filled early would trigger a refresh, or write
// back, while the others still show old values.
void TfmOrmaOptions::FormShow() {
  FUpdatingFromData = true;
  const TOrmaCalcOptions& o = Foptions;
  // A norm other than SIA selects the ISO button, so the lookup by id finds a button whatever the
  // value. The situation below falls back to uag_others in the same way. Just the display is
  // mapped: Foptions keeps the value it came with until the user clicks.
  FNorm->button(o.NormForCalc == ormanorm_SIA ? ormanorm_SIA : ormanorm_ISO)->setChecked(true);
  cb__OrmaNormVersion->setCurrentIndex(o.NormVersion);
  FAgainst
      ->button(o.OwnerEnvAgainst == uag_ext     ? uag_ext
               : o.OwnerEnvAgainst == uag_Earth ? uag_Earth
                                                : uag_others)
      ->setChecked(true);
  enDepthEnv->SetValue(o.DepthEnv);
  rgEnvType->button(o.OwnerEnvType == evtp_roof ? 0 : o.OwnerEnvType == evtp_floor ? 1 : 2)->setChecked(true);
  TMeteo* station = o.meteo;
  TdmTharmel* dm = dataModule();
  if (!station && dm && dm->MeteoList().count() > 0) station = dm->MeteoList().GetMeteo(0);
  if (station) {
    // The country is compared trimmed and without regard to case, as MatchFixedString does by
    // default.
    cbMeteoCountry->setCurrentIndex(
        cbMeteoCountry->findText(station->Country().trimmed(), Qt::MatchFixedString));
    // Called directly because the country handler does nothing while the flag is raised. The list
    // has to hold this country's stations before the station can be found by its pointer.
    fillStations(cbMeteoCountry->currentText());
    cbStation->setCurrentIndex(cbStation->findData(QVariant::fromValue(static_cast<void*>(station))));
  }
  ck__ChangeMeteoFromAltitude->setChecked(o.CorrectMeteoWithAlt);
  enAltitude->SetValue(o.BldAltitude);
  // The box gets a check mark only when the record allows an override. Qt disables the contents of
  // a checkable box that is unchecked, so the specific values can be edited only after the user
  // ticks it.
  const auto checkable = [](QGroupBox* box, bool overridable, bool overridden) {
    box->setCheckable(overridable);
    if (overridable) {
      box->setTitle(translated("UseSpecificValues", "Utiliser des valeurs spécifiques"));
      box->setChecked(overridden);
    }
  };
  checkable(gbMInt, o.options.contains(ormaOOpt_InternalOverridable),
            o.options.contains(ormaOOpt_InternalOverriden));
  checkable(gbMExt, o.options.contains(ormaOOpt_ExternalOverridable),
            o.options.contains(ormaOOpt_ExternalOverriden));
  for (QTableWidget* t : {gr__Interior, gr__Exterior}) {
    const bool interior = t == gr__Interior;
    const QSignalBlocker block(t);
    // Months run from 1 to 12 and index the option arrays directly, while grid rows run from 0 to
    // 11: January is element 1 and row 0. Element 0 of the arrays is not used here.
    for (int m = 1; m <= kMonths; ++m) {
      const QString month = QStringLiteral("Month%1").arg(m);
      TTharmelServices* s = dmTharmel();
      t->item(m - 1, colMonth)
          ->setText(s ? s->Translate(month, QLocale().monthName(m)) : QLocale().monthName(m));
      // Enabled but neither selectable nor editable: month names are plain labels.
      t->item(m - 1, colMonth)->setFlags(Qt::ItemIsEnabled);
      t->item(m - 1, colTemp)
          ->setText(
              FormatDisplayNumber(double(interior ? o.TiCustMth[size_t(m)] : o.TeCustMth[size_t(m)]), 1));
      // Humidities are held as fractions: 0.5 is written as 50.
      t->item(m - 1, colHRel)
          ->setText(FormatDisplayNumber(
              double(interior ? o.HriCust[size_t(m)] : o.HreCust[size_t(m)]) * kOptionsPercent, 0));
    }
  }
  FTi->button(o.TiType)->setChecked(true);
  FTe->button(o.TeType)->setChecked(true);
  FHre->button(o.HreType)->setChecked(true);
  FHri->button(o.HriType)->setChecked(true);
  enTIConst->SetValue(o.TiConst);
  en__TiVarDelta->SetValue(o.TiVarDelta);
  enTeConst->SetValue(o.TeConst);
  en__TeVarDelta->SetValue(o.TeVarDelta);
  enHReConst->SetValue(o.HreConst);
  enHRiConst->SetValue(o.HriConst);
  FUpdatingFromData = false;
  UpdateOptionsState();
}

// Brings everything that depends on Foptions up to date and can be repeated at will. The order
// counts: control states, column visibility and cell flags are set first, then the calculated
// values, and the OK check comes last because inputProblem() looks at just what is visible,
// enabled and editable at that moment.
void TfmOrmaOptions::UpdateOptionsState() {
  const TOrmaOptionsState s = OrmaOptionsState(Foptions);
  ApplyControlStates(this, s.controls);
  if (Foptions.meteo) {
    laAltitude->setText(METAltitudeDisplayText(Foptions.meteo->Altitude()));
    laReference->setText(METReferencesDisplayText(Foptions.meteo->HumReference()));
  } else {
    laAltitude->clear();
    laReference->clear();
  }
  const auto columns = [](QTableWidget* t, const TMonthlyColumns& c) {
    // Of each pair exactly one column is visible: the typed values when the options use them,
    // otherwise the calculated ones.
    t->setColumnHidden(colTemp, !c.tempValues);
    t->setColumnHidden(colTempCalc, c.tempValues);
    t->setColumnHidden(colHRel, !c.humValues);
    t->setColumnHidden(colHRelCalc, c.humValues);
    // Changing flags or background makes the grid report a cell change. As the flag is usually
    // down here, onCell would take each of these for a typed value, store it and start another
    // refresh.
    const QSignalBlocker block(t);
    for (int r = 0; r < kMonths; ++r) {
      for (int col : {int(colTemp), int(colHRel)}) {
        QTableWidgetItem* item = t->item(r, col);
        item->setFlags(c.readOnly ? Qt::ItemIsEnabled
                                  : Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsSelectable);
        item->setBackground(c.readOnly ? QBrush(kReadOnlyCell) : QBrush());
      }
      for (int col : {int(colMonth), int(colTempCalc), int(colHRelCalc), int(colHAbsCalc)})
        t->item(r, col)->setBackground(kReadOnlyCell);
    }
  };
  columns(gr__Interior, s.interior);
  columns(gr__Exterior, s.exterior);
  refreshMonthly();
  updateOkState();
}

// Checks the number fields first, then the interior grid before the exterior, temperatures before
// humidities, and the months in order; the first problem found is the one reported. It reads the
// controls and not Foptions, since a text that cannot be read never gets into Foptions.
QString TfmOrmaOptions::inputProblem() const {
  QLocale locale;
  // Limits are written without a thousands separator, so 1500 appears in the message just as a
  // user would type it.
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  const auto field = [](const char* id, const char* text) { return translated(id, text); };
  const auto notANumber = [](const QString& name) {
    return translated("OptValueNotANumber", "%field% : la valeur n'est pas un nombre.")
        .replace(QStringLiteral("%field%"), name, Qt::CaseInsensitive);
  };
  const auto outOfRange = [&locale](const QString& name, long double lowest, long double highest,
                                    const QString& unit) {
    return translated("OptValueOutOfRange",
                      "%field% : la valeur doit être comprise entre %min% et %max% %unit%.")
        .replace(QStringLiteral("%field%"), name, Qt::CaseInsensitive)
        .replace(QStringLiteral("%min%"), locale.toString(double(lowest)), Qt::CaseInsensitive)
        .replace(QStringLiteral("%max%"), locale.toString(double(highest)), Qt::CaseInsensitive)
        .replace(QStringLiteral("%unit%"), unit, Qt::CaseInsensitive);
  };
  const QString celsius = QStringLiteral("°C"), metres = QStringLiteral("m");
  // The widest possible difference between two permitted air temperatures. If the limits were -40
  // and 60, the span would be 100 and a difference could lie between -100 and 100.
  const long double span = MeteoHighestAirTemperature - MeteoLowestAirTemperature;
  const QString ti = field("OptFieldTi", "Température intérieure");
  const QString te = field("OptFieldTe", "Température extérieure");
  const QString hri = field("OptFieldHri", "Humidité relative intérieure");
  const QString hre = field("OptFieldHre", "Humidité relative extérieure");
  struct TRule {
    const TNumericEdit* edit;
    QString name;
    long double lowest, highest;  // in the edit's display units
    QString unit;
  };
  const TRule rules[] = {
      {enAltitude, field("OptFieldBldAltitude", "Altitude du bâtiment"), MeteoLowestAltitude,
       MeteoHighestAltitude, metres},
      {enDepthEnv, field("DepthEnv", "Profondeur"), 0, MeteoHighestAltitude - MeteoLowestAltitude, metres},
      {enTIConst, ti, MeteoLowestAirTemperature, MeteoHighestAirTemperature, celsius},
      {en__TiVarDelta, field("OptFieldTiDelta", "Écart de la température intérieure"), -span, span, celsius},
      {enTeConst, te, MeteoLowestAirTemperature, MeteoHighestAirTemperature, celsius},
      {en__TeVarDelta, field("OptFieldTeDelta", "Écart de la température extérieure"), -span, span, celsius},
  };
  // Only what the user can change here stops OK: a hidden or disabled field is not used.
  for (const TRule& r : rules) {
    // isVisibleTo(this) tells whether the field would be visible if the dialog were shown.
    // isVisible() would be false before exec(), and the check made by setOptions would then skip
    // every field.
    if (!r.edit->isVisibleTo(this) || !r.edit->isEnabled()) continue;
    if (!r.edit->IsValid()) return notANumber(r.name);
    // The limits are in display units, so the stored value is scaled before the comparison.
    const long double shown = r.edit->Value() * r.edit->ScaleValue();
    // Written as a negated "inside the range" so that NaN, for which both comparisons are false,
    // is refused as well.
    if (!(shown >= r.lowest && shown <= r.highest)) return outOfRange(r.name, r.lowest, r.highest, r.unit);
  }
  // The typed monthly values of the open columns; humidities are limited to 0..100 % when typed.
  for (const QTableWidget* t : {gr__Interior, gr__Exterior}) {
    if (!t->isVisibleTo(this) || !t->isEnabled()) continue;
    const bool interior = t == gr__Interior;
    for (int col : {int(colTemp), int(colHRel)}) {
      if (t->isColumnHidden(col)) continue;
      for (int r = 0; r < kMonths; ++r) {
        const QTableWidgetItem* item = t->item(r, col);
        // UpdateOptionsState removes the editable flag from read-only columns; their texts cannot
        // be corrected by the user and so must not hold up OK.
        if (!(item->flags() & Qt::ItemIsEditable)) continue;
        // Gives the quantity and side with the month in brackets, so the message points to a
        // single cell.
        const QString name = (col == colTemp ? (interior ? ti : te) : (interior ? hri : hre)) +
                             QStringLiteral(" (") + t->item(r, colMonth)->text() + QStringLiteral(")");
        double value = 0;
        if (!ReadTypedNumber(item->text(), value)) return notANumber(name);
        if (col == colTemp && !(value >= MeteoLowestAirTemperature && value <= MeteoHighestAirTemperature))
          return outOfRange(name, MeteoLowestAirTemperature, MeteoHighestAirTemperature, celsius);
      }
    }
  }
  return QString();
}

// The message and the button come from the same check, so OK is disabled exactly when a reason is
// shown.
void TfmOrmaOptions::updateOkState() {
  const QString problem = inputProblem();
  laInputProblem->setText(problem);
  bbOk->setEnabled(problem.isEmpty());
}

void TfmOrmaOptions::accept() {
  // Enter or a call from code must not pass what the disabled button refuses.
  updateOkState();
  if (!bbOk->isEnabled()) return;
  QDialog::accept();
}

// Recomputes the calculated columns of both grids from Foptions. It is needed after any change of
// option or typed monthly value, because the TMeteo functions take the whole record into account.
// The typed columns are left untouched.
void TfmOrmaOptions::refreshMonthly() {
  const auto put = [](QTableWidget* t, int row, int col, double v, int decimals) {
    const QSignalBlocker block(t);
    // NaN stands for "no value" and is shown as a dash.
    t->item(row, col)->setText(std::isfinite(v) ? FormatDisplayNumber(v, decimals) : QStringLiteral("-"));
  };
  for (int m = 1; m <= kMonths; ++m) {
    // Without a station the TMeteo functions are not called at all; the values become NaN and the
    // rows show dashes.
    const bool station = Foptions.meteo != nullptr;
    const double ti = station ? double(TMeteo::GetOrmaTi(Foptions, m)) : NAN;
    const double hri = station ? double(TMeteo::GetOrmaHri(Foptions, m)) * kOptionsPercent : NAN;
    const double te = station ? double(TMeteo::GetOrmaTe(Foptions, m, false)) : NAN;
    const double hre = station ? double(TMeteo::GetOrmaHre(Foptions, m)) * kOptionsPercent : NAN;
    put(gr__Interior, m - 1, colTempCalc, ti, 1);
    put(gr__Interior, m - 1, colHRelCalc, hri, 0);
    put(gr__Exterior, m - 1, colTempCalc, te, 1);
    put(gr__Exterior, m - 1, colHRelCalc, hre, 0);
    // Absolute humidity of the exterior air, g/m³.
    const double hAbs = station ? double(VapourDensityFromRelHumidity(Foptions.NormVersion == unVer2014,
                                                                      TMeteo::GetOrmaTe(Foptions, m, false),
                                                                      TMeteo::GetOrmaHre(Foptions, m))) *
                                      kGramsPerKilogram
                                : NAN;
    // The density comes in kg/m³: 0.0087 is shown as 8.7.
    put(gr__Exterior, m - 1, colHAbsCalc, hAbs, 1);
  }
}

// Stores a typed monthly value. Changes made by the program and changes in the month or calculated
// columns are ignored. Text that does not read leaves the previous value in Foptions while the
// cell keeps what was typed, and the OK check then reports it.
void TfmOrmaOptions::onCell(bool interior, int row, int column) {
  if (filling() || row < 0 || row >= kMonths || (column != colTemp && column != colHRel)) return;
  QTableWidget* t = interior ? gr__Interior : gr__Exterior;
  QTableWidgetItem* item = t->item(row, column);
  double value = 0;
  // The background and text set below would otherwise report a cell change and call this method
  // again.
  const QSignalBlocker block(t);
  // "12,5" and "12.5" both read; a cell that does not read is shown in red and not stored.
  if (!ReadTypedNumber(item->text(), value)) {
    item->setBackground(QColor(0xFF, 0xC0, 0xC0));
    updateOkState();
    return;
  }
  item->setBackground(QBrush());
  // The arrays count months from 1: an entry in row 2 goes to element 3, March.
  const size_t m = size_t(row + 1);
  if (column == colTemp) {
    (interior ? Foptions.TiCustMth : Foptions.TeCustMth)[m] = value;
  } else {
    // Relative humidities are limited to 0..100 %.
    const double fraction = std::clamp(value / kOptionsPercent, 0.0, 1.0);
    (interior ? Foptions.HriCust : Foptions.HreCust)[m] = fraction;
    // Shows what was really kept: 130 becomes the fraction 1.0 and is rewritten as 100. The
    // rounding affects the text alone: 55.4 is stored as 0.554 and shown as 55.
    item->setText(FormatDisplayNumber(fraction * kOptionsPercent, 0));
  }
  // A typed value changes results but not which controls or columns are open, so the full
  // UpdateOptionsState is not needed.
  refreshMonthly();
  updateOkState();
}

bool EditCalcOptionsNamed(TOrmaCalcOptions& options, const QString& title, QString& name, QWidget* parent) {
  TdmTharmel* dm = dataModule();
  // Tested before the dialog is created, so the caller gets the exception without a window having
  // appeared.
  if (!dm || dm->MeteoList().count() == 0) throw std::runtime_error("Unable to find a climate file");
  TfmOrmaOptions dialog(parent);
  dialog.setTitleAndName(title, name);
  dialog.setOptions(options);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The caller's record is first written here, after OK; on Cancel the edited copy is dropped with
  // the dialog. The name is taken over just when its panel was shown.
  options = dialog.options();
  if (!title.isEmpty()) name = dialog.name();
  return true;
}

// The empty title hides the name panel, and the local name is there only to satisfy the parameter.
bool EditCalcOptions(TOrmaCalcOptions& options, QWidget* parent) {
  QString name;
  return EditCalcOptionsNamed(options, QString(), name, parent);
}
