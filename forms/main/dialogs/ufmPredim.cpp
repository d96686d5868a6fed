/*
 * Estimates a building's energy uses from the floor area of each zone type and, where given, from
 * the rooms in it. ShowPredim loads the reference tables, lays the kept work over them and runs
 * the dialog; each change of a parameter, surface or room then ends in RecalcAll, which writes the
 * results into the zone rows and sums FTotals. Floading marks changes made by the code itself, so
 * that control signals and table posts do not start another calculation. A second dialog edits the
 * rooms of one zone type and hands their areas back through MajLocaux. OK stores the work in the
 * LCA module and, on request, puts the totals into the project's energy input.
 */
#include "ufmPredim.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "uControlHelpers.h"
#include "uDicoText.h"
#include "uDisplayNumbers.h"
#include "uHelpers.h"
#include "uLCAFiles.h"
#include "uMemTable.h"
#include "uMemTableModel.h"
#include "uNumericEdit.h"
#include "uOrmaEnergy.h"
#include "uOrmaProject.h"
#include "uSaveFileDialog.h"
#include "uSheetHelpers.h"
#include "uSimplePageControl.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmLCA.h"
#include "udmTharmel.h"
#include "utsHome.h"

namespace {

// Picks the name column by language number: 0 to 3 give name_fr, name_de, name_eng and name_it,
// and a number outside that range falls back to name_fr.
QString nameField(int lang) {
  static const char* const names[] = {"name_fr", "name_de", "name_eng", "name_it"};
  return QString::fromLatin1(names[lang >= 0 && lang < 4 ? lang : 0]);
}

// The room area that counts for the specific uses.
constexpr double kRoomNetShare = 0.9;
// The index of a factor here is also the id of its radio button in FFactors, so the order must
// match the radios array in the constructor.
constexpr double kFormFactors[] = {1, 1.25, 1.5, 1.75};
// Id of the "other" button. It is one past the last index of kFormFactors, so loops over the fixed
// factors can use it as their end.
constexpr int kOtherFactor = 4;
// The zone grid's column of the zone names (after the number).
constexpr int kZoneNameColumn = 1;
// The room grid's column of the room names (after the zone type).
constexpr int kRoomNameColumn = 1;
// Room between a zone's name and the picture of its rooms.
constexpr int kPictureGap = 4;

// Reads a number by field name; a table without that field gives 0 instead of an invalid access.
double num(const TMemTable& t, int row, const QString& field) {
  const int f = t.fieldIndex(field);
  return f < 0 ? 0.0 : t.rawValue(row, f).toDouble();
}

// A zone type's or a room's area is never negative: such a number typed in a grid is refused.
QString negativeAreaText() {
  return translated("msgPredimNegativeArea", "Une surface ne peut pas être négative.");
}

// Replaces every row of target by source's, target's filter and sort kept.
void copyAllRows(const TMemTable& source, TMemTable& target) {
  // Both tables must have the same structure. The record position is not kept: the target ends on
  // its first row.
  target.disableControls();
  target.emptyTable();
  target.copyRowsFrom(source, true);
  target.first();
  target.enableControls();
}

// Needs the current data module to show anything; without one the message is dropped.
void showRefusal(const QWidget* dialog, const QString& message) {
  if (TdmTharmel* dm = currentDataModule()) dm->ShowMessage(dialog->windowTitle(), message);
}

// The name column of the zone grid: the zone's name, and at the right end of the cell a square picture of
// its rooms, plain when rooms with an area are entered for the zone type, greyed when none are. The name
// keeps to the left of the picture, and the cell asks for the room of both.
class TRoomsPictureDelegate : public QStyledItemDelegate {
 public:
  // The predicate gets the row of the view and is called at each paint, so it should be cheap. An
  // empty one leaves the picture greyed.
  TRoomsPictureDelegate(std::function<bool(int row)> hasRooms, QObject* parent)
      : QStyledItemDelegate(parent), FHasRooms(std::move(hasRooms)) {}

  // Draws the cell in two passes and then the picture. With a cell 24 high whose right edge is
  // 199, side is 22, the square starts at 177 and the name ends at 173.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int side = option.rect.height() - 2;
    // A row of two pixels or less has no room for a picture and is painted as an ordinary cell.
    if (side <= 0) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    const QRect square(option.rect.right() - side, option.rect.top() + 1, side, side);
    QStyleOptionViewItem cell(option);
    // Fills the copy with the text, font and colours of this index; the option passed in does not
    // carry the text yet.
    initStyleOption(&cell, index);
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The cell's background and focus over the whole cell, then the name in the room left of the picture.
    QStyleOptionViewItem background(cell);
    // Without its text this pass paints only background, selection and focus; otherwise the name
    // would also run under the picture.
    background.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    QStyleOptionViewItem name(cell);
    name.rect.setRight(square.left() - kPictureGap);
    // The first pass has drawn the focus frame around the whole cell, so the name must not draw a
    // second, narrower one.
    name.state &= ~QStyle::State_HasFocus;
    style->drawControl(QStyle::CE_ItemViewItem, &name, painter, widget);
    const QIcon icon = RoomsPicture(widget);
    icon.paint(painter, square, Qt::AlignCenter,
               FHasRooms && FHasRooms(index.row()) ? QIcon::Normal : QIcon::Disabled);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize text = QStyledItemDelegate::sizeHint(option, index);
    // Asks for the text's width plus the square that paint derives from the height plus the gap: a
    // hint of 100 by 24 becomes 100 + 22 + 4 = 126 wide. Change it together with paint.
    return {text.width() + text.height() - 2 + kPictureGap, text.height()};
  }

  // Takes the picture from the widget's style, so it follows the platform's look. Without a widget
  // the icon is null and paints nothing.
  static QIcon RoomsPicture(const QWidget* widget) {
    const QStyle* style = widget ? widget->style() : nullptr;
    return style ? style->standardIcon(QStyle::SP_FileDialogDetailedView) : QIcon();
  }

 private:
  std::function<bool(int row)> FHasRooms;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Tfm__Predim

Tfm__Predim::Tfm__Predim(QWidget* parent) : QDialog(parent) {
  // Only builds the controls, the empty tables and the connections. Data arrive in ShowPredim and
  // texts in AfterTranslate, so the captions set here are provisional.
  setObjectName(QStringLiteral("fmPredim"));
  mtOuvrages = new TMemTable(this);
  mtLocaux = new TMemTable(this);
  DefineLCATable(*mtOuvrages, TLCATableKind::Ouvrages);
  DefineLCATable(*mtLocaux, TLCATableKind::Premises);
  // Work type 0 ("Aucun") is no zone type: the grid lists the others in the order of their numbers.
  mtOuvrages->setFilterText(QStringLiteral("id <> 0"));
  // The filter affects walks with first, next and eof; loops over totalRecordCount with rawValue
  // still meet row 0 and must leave it out themselves.
  mtOuvrages->setFiltered(true);
  mtOuvrages->sortOn(QStringLiteral("id"));
  mtMeteo = new TMemTable(this);
  mtEquip = new TMemTable(this);
  DefineLCATable(*mtMeteo, TLCATableKind::Meteo);
  DefineLCATable(*mtEquip, TLCATableKind::LocalEquip);

  auto* root = new QVBoxLayout(this);
  auto* tools = new QHBoxLayout;
  bbNew = new QToolButton(this);
  bbNew->setObjectName(QStringLiteral("bbNew"));
  bbOpen = new QToolButton(this);
  bbOpen->setObjectName(QStringLiteral("bbOpen"));
  bbSave = new QToolButton(this);
  bbSave->setObjectName(QStringLiteral("bbSave"));
  for (QToolButton* b : {bbNew, bbOpen, bbSave}) {
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addWidget(b);
  }
  tools->addStretch(1);
  root->addLayout(tools);

  auto* params = new QHBoxLayout;
  auto* global = new QGroupBox(this);
  global->setObjectName(QStringLiteral("gbPredimGlobal"));
  auto* gf = new QFormLayout(global);
  cmbNorm = new QComboBox(global);
  cmbNorm->setObjectName(QStringLiteral("cmbNorm"));
  // The position in this list is the norm's number: it goes into FPredimParams.norm and chooses
  // the column r_lighting_0, r_lighting_1 or r_lighting_2. Keep the order here and in
  // AfterTranslate.
  cmbNorm->addItems({"SIA 380/1 et 380/4", "Minergie et 380/4", "Minergie-P et 380/4"});
  cbMeteo = new QComboBox(global);
  cbMeteo->setObjectName(QStringLiteral("cbMeteo"));
  cbMeteo->setMaxVisibleItems(20);
  gf->addRow(new QLabel(QStringLiteral("laNorm"), global), cmbNorm);
  gf->addRow(new QLabel(QStringLiteral("laMeteo"), global), cbMeteo);
  params->addWidget(global, 1);
  auto* factor = new QGroupBox(this);
  factor->setObjectName(QStringLiteral("gbPredimFactor"));
  auto* ff = new QHBoxLayout(factor);
  FFactors = new QButtonGroup(this);
  const char* const radios[] = {"radFact1", "radfact125", "radFact15", "radFact175"};
  // Button i gets id i, so readParamsFromControls can use checkedId directly as index into
  // kFormFactors.
  for (int i = 0; i < 4; ++i) {
    auto* r = new QRadioButton(FormatDisplayDigits(kFormFactors[i]), factor);
    r->setObjectName(QString::fromLatin1(radios[i]));
    FFactors->addButton(r, i);
    ff->addWidget(r);
  }
  radFactForme__Other = new QRadioButton(factor);
  radFactForme__Other->setObjectName(QStringLiteral("radFactForme__Other"));
  FFactors->addButton(radFactForme__Other, kOtherFactor);
  ff->addWidget(radFactForme__Other);
  enFactForme = new TNumericEdit(factor);
  enFactForme->setObjectName(QStringLiteral("enFactForme"));
  enFactForme->SetValueType(vtFloat);
  enFactForme->SetFloatFormat(ffGeneral);
  enFactForme->SetValueRange(vrPositiveOrNull);
  enFactForme->SetPrecision(15);
  enFactForme->SetValue(1);
  ff->addWidget(enFactForme);
  params->addWidget(factor, 1);
  root->addLayout(params);

  // The results: the zone page and the room page (shown by the developers' switch).
  pcResults = new TSimplePageControl(this);
  pcResults->setObjectName(QStringLiteral("pcResults"));
  tsZoneResults = new TSimpleSheet(pcResults);
  tsZoneResults->setObjectName(QStringLiteral("tsZoneResults"));
  tsRoomResults = new TSimpleSheet(pcResults);
  tsRoomResults->setObjectName(QStringLiteral("tsRoomResults"));
  grdResults = new QTableView(tsZoneResults);
  grdResults->setObjectName(QStringLiteral("grdResults"));
  // Only the surface of a zone type is typed by the user.
  auto* model = new TRuledTableModel(
      mtOuvrages,
      [](const QString& f) { return f.compare(QLatin1String("surface"), Qt::CaseInsensitive) == 0; },
      grdResults);
  // Sets 0 as the lowest surface that can be typed; a refused entry comes back through editFailed
  // with this text.
  model->setLowest(QStringLiteral("surface"), 0, negativeAreaText());
  grdResults->setModel(model);
  model->bindView(grdResults);
  connect(model, &TMemTableModel::editFailed, this,
          [this](const QString& message) { showRefusal(this, message); });
  grdResults->verticalHeader()->hide();
  grdResults->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The view does not take ownership of a column delegate, so grdResults is given as its parent to
  // have it deleted with the grid.
  grdResults->setItemDelegateForColumn(
      kZoneNameColumn, new TRoomsPictureDelegate([this](int row) { return zoneHasRooms(row); }, grdResults));
  FitColumnsToTitles(grdResults, kZoneNameColumn);

  // The rooms with an area and their specific uses (shown by the developers' switch).
  mtRoomResults = new TMemTable(this);
  // The same structure as mtLocaux is needed because refreshRooms copies the rows over whole.
  mtRoomResults->copyStructureFrom(*mtLocaux);
  mtRoomResults->open();
  mtRoomResults->setFilterText(QStringLiteral("area > 0"));
  mtRoomResults->setFiltered(true);
  dgRoomResults = new QTableView(tsRoomResults);
  dgRoomResults->setObjectName(QStringLiteral("dgRoomResults"));
  auto* roomModel = new TMemTableModel(mtRoomResults, dgRoomResults);
  dgRoomResults->setModel(roomModel);
  roomModel->bindView(dgRoomResults);
  dgRoomResults->verticalHeader()->hide();
  dgRoomResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FitColumnsToTitles(dgRoomResults, kRoomNameColumn);
  for (auto [sheet, grid] : {std::pair<TSimpleSheet*, QTableView*>{tsZoneResults, grdResults},
                             std::pair<TSimpleSheet*, QTableView*>{tsRoomResults, dgRoomResults}}) {
    auto* fill = new QVBoxLayout(sheet);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(grid);
  }
  pcResults->SetActivePage(tsZoneResults);
  root->addWidget(pcResults, 1);

  auto* bottom = new QHBoxLayout;
  cdSwitchResults = new QPushButton(QStringLiteral("Switch results (devonly)"), this);
  cdSwitchResults->setObjectName(QStringLiteral("cdSwitchResults"));
  // Hidden until ShowPredim finds a developer version. The handler of pcResults also reads this
  // flag to decide whether the room page may stay open.
  cdSwitchResults->setVisible(false);
  bottom->addWidget(cdSwitchResults);
  laTotals = new QLabel(this);
  laTotals->setObjectName(QStringLiteral("laTotals"));
  laTotals->setWordWrap(true);
  bottom->addWidget(laTotals, 1);
  cb__ConsoUnit = new QComboBox(this);
  cb__ConsoUnit->setObjectName(QStringLiteral("cb__ConsoUnit"));
  // The order must follow TLCAEnergyUnity, because unit() casts the index to it and setUnit does
  // the reverse.
  cb__ConsoUnit->addItems({"[MJ/an]", "[MJ/(m² an)]", "[kWh/an]", "[kWh/(m² an)]"});
  // The lists follow their texts in every language.
  AdjustComboToContentsWhenShown(cb__ConsoUnit);
  AdjustComboToContentsWhenShown(cmbNorm);
  bottom->addWidget(cb__ConsoUnit);
  root->addLayout(bottom);
  FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  FButtons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bb__ok"));
  FButtons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bb__Cancel"));
  root->addWidget(FButtons);

  // Held as a function so that the way of asking for a file can be replaced. The argument tells
  // saving from opening, and an empty result means that the user cancelled.
  FFileDialog = [this](bool save) {
    const QString filter =
        translated("PredimFiles", "Fichier de prédimensionnement") + QStringLiteral(" (*.nrj)");
    return save ? AskSaveFileName(this, translated("DlgSave", "Enregistrer"), QString(), filter)
                : QFileDialog::getOpenFileName(this, translated("DlgOpen", "Ouvrir"), QString(), filter);
  };
  // Default editor of a zone type's rooms, replaceable like the file dialog. It reads and writes
  // the current record of mtOuvrages, so that record is set first. The dialog writes the housing,
  // office and refrigerator figures there itself; the room areas come back only through MajLocaux
  // after OK.
  FRoomsEditor = [](Tfm__Predim& owner, int zoneId) {
    const int row = owner.zoneRow(zoneId);
    // A type that the filtered grid does not list, such as id 0, has no record to edit.
    if (row < 0) return;
    TMemTable& w = *owner.mtOuvrages;
    w.setRecNo(row);
    TfrmPredimPremises rooms(&owner);
    if (rooms.ShowPredim(*owner.mtLocaux, w, zoneId, w.value("surface").toDouble(),
                         w.value(nameField(SheetLCALang().index())).toString()))
      owner.MajLocaux(*rooms.shownRooms());
  };

  connect(bbNew, &QToolButton::clicked, this, &Tfm__Predim::New);
  connect(bbOpen, &QToolButton::clicked, this, &Tfm__Predim::Open);
  connect(bbSave, &QToolButton::clicked, this, [this] { Save(); });
  // Unlike the handlers below, this one also calls UpdatePredimParams, because another norm shows
  // another lighting column. currentIndexChanged fires for changes made in code too: setNorm
  // relies on that, while loading is held off by Floading.
  connect(cmbNorm, &QComboBox::currentIndexChanged, this, [this] {
    if (Floading) return;
    markUnsaved();
    readParamsFromControls();
    UpdatePredimParams();
    RecalcAll();
  });
  // activated comes only from the user's choice, so filling the list or setting its index in code
  // does not get here.
  connect(cbMeteo, &QComboBox::activated, this, [this] {
    if (Floading) return;
    markUnsaved();
    readParamsFromControls();
    RecalcAll();
  });
  // idClicked is sent for clicks and not for setChecked, so UpdatePredimParams can check a button
  // without coming back here.
  connect(FFactors, &QButtonGroup::idClicked, this, [this] {
    if (Floading) return;
    markUnsaved();
    readParamsFromControls();
    RecalcAll();
  });
  // The typed factor counts only while "other" is chosen; with a fixed factor the field's value is
  // ignored.
  connect(enFactForme, &TNumericEdit::changed, this, [this] {
    if (Floading || !radFactForme__Other->isChecked()) return;
    markUnsaved();
    readParamsFromControls();
    RecalcAll();
  });
  // The unit changes how results are expressed, not the saved work, so the dialog is not marked as
  // unsaved.
  connect(cb__ConsoUnit, &QComboBox::currentIndexChanged, this, [this] {
    if (!Floading) RecalcAll();
  });
  connect(cdSwitchResults, &QPushButton::clicked, this, [this] {
    pcResults->SetActivePage(pcResults->ActivePage() == tsZoneResults ? tsRoomResults : tsZoneResults);
  });
  // The room page is the developers' only: outside developer mode Ctrl+Tab stays on the zone page.
  connect(pcResults, &TSimplePageControl::changed, this, [this] {
    // isHidden tells whether the button itself was hidden, whereas isVisible would also be false
    // while the dialog is not on screen. Going back to the zone page may raise changed again, but
    // then the first condition is false and it stops.
    if (pcResults->ActivePage() != tsZoneResults && cdSwitchResults->isHidden())
      pcResults->SetActivePage(tsZoneResults);
  });
  // A click in the name column opens the zone type's rooms.
  connect(grdResults, &QTableView::clicked, this, [this](const QModelIndex& index) {
    // Clicks in other columns only select or edit. With no zone rows there is no current record
    // whose id could be read.
    if (index.column() != kZoneNameColumn || mtOuvrages->isEmpty()) return;
    editRooms(mtOuvrages->value("id").toInt());
  });
  // A surface typed in the grid recalculates everything.
  mtOuvrages->afterPost = [this](TMemTable&) {
    // RecalcAll, loading and the reset post rows with Floading set; without this test each such
    // post would ask for a new calculation.
    if (Floading) return;
    Floading = true;
    markUnsaved();
    // RecalcAll moves through, edits and posts this same table, so it waits until the current post
    // has returned to the event loop. With the dialog as context, the call is dropped if the
    // dialog is gone by then.
    QTimer::singleShot(0, this, [this] { RecalcAll(); });
    Floading = false;
  };
  connect(FButtons, &QDialogButtonBox::accepted, this, &Tfm__Predim::okClicked);
  connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  resize(1000, 560);
}

Tfm__Predim::~Tfm__Predim() {
  // The callback captures this dialog, while the table is a child object deleted only after this
  // destructor has run. Clearing it keeps a late post from calling into a half-destroyed dialog.
  mtOuvrages->afterPost = nullptr;
}

// Answers for a row of the grid, as the picture delegate asks it. The set behind it is rebuilt by
// RecalcAll, so it reflects the last calculation and not an area still being typed.
bool Tfm__Predim::zoneHasRooms(int row) const {
  const int fId = mtOuvrages->fieldIndex("id");
  if (row < 0 || row >= mtOuvrages->recordCount() || fId < 0) return false;
  return FZonesWithRooms.contains(mtOuvrages->valueAt(row, fId).toInt());
}

// Finds the position of a zone type among the rows the grid lists, in the form setRecNo takes; -1
// when it is not listed.
int Tfm__Predim::zoneRow(int id) const {
  const int f = mtOuvrages->fieldIndex("id");
  for (int r = 0; r < mtOuvrages->recordCount(); ++r)
    if (mtOuvrages->valueAt(r, f).toInt() == id) return r;
  return -1;
}

TLCAEnergyUnity Tfm__Predim::unit() const {
  const int i = cb__ConsoUnit->currentIndex();
  // No selection (-1) or an index past the last unit falls back to the first one, so the cast
  // stays within the enumeration.
  return TLCAEnergyUnity(i < 0 || i > enKwh_ym2 ? 0 : i);
}

void Tfm__Predim::setUnit(TLCAEnergyUnity unit) {
  cb__ConsoUnit->setCurrentIndex(int(unit));
}

// Works through the combo box's own signal, which reads the parameters and recalculates. Setting
// the norm already chosen therefore does nothing.
void Tfm__Predim::setNorm(int norm) {
  cmbNorm->setCurrentIndex(norm);
}

// Writes the parameter first and then brings the controls in line: 1.5 checks its fixed button,
// 1.3 checks "other" and puts 1.3 in the field.
void Tfm__Predim::setFormFactor(double factor) {
  FPredimParams.factForm = factor;
  UpdatePredimParams();
  markUnsaved();
  RecalcAll();
}

void Tfm__Predim::setSurface(int zoneId, double surface) {
  const int row = zoneRow(zoneId);
  if (row < 0) return;
  mtOuvrages->setRecNo(row);
  mtOuvrages->edit();
  mtOuvrages->setValue("surface", surface);
  mtOuvrages->post();
  // The post has already scheduled a calculation through afterPost; this one makes the results
  // current before the method returns.
  RecalcAll();
}

void Tfm__Predim::markUnsaved() {
  Fsaved = false;
}

// Looks up the oea value of the chosen station by its id. It gives 0 when the station is not in
// the table or a field is missing, for instance when no weather data were loaded.
double Tfm__Predim::oea() const {
  TMemTable& m = *mtMeteo;
  const int fId = m.fieldIndex("id"), fOea = m.fieldIndex("oea");
  if (fId < 0 || fOea < 0) return 0;
  for (int r = 0; r < m.totalRecordCount(); ++r)
    if (m.rawValue(r, fId).toInt() == FPredimParams.meteo) return m.rawValue(r, fOea).toDouble();
  return 0;
}

// Carries the controls into FPredimParams, the opposite way to UpdatePredimParams. The handlers
// call it before RecalcAll, which reads the parameters and not the controls.
void Tfm__Predim::readParamsFromControls() {
  FPredimParams.norm = std::max(0, cmbNorm->currentIndex());
  // Without a selected station the data are invalid and the id becomes 0.
  FPredimParams.meteo = cbMeteo->currentData().toInt();
  const int f = FFactors->checkedId();
  enFactForme->setVisible(f == kOtherFactor);
  // Fixed buttons take their factor from the table and "other" takes the field. If the field holds
  // no valid number, or no button is checked, the previous factor stays.
  if (f >= 0 && f < kOtherFactor)
    FPredimParams.factForm = kFormFactors[f];
  else if (f == kOtherFactor && enFactForme->IsValid())
    FPredimParams.factForm = double(enFactForme->Value());
}

// Carries FPredimParams into the controls and sets the columns of both grids. Floading is restored
// to its earlier value and not simply cleared, because callers such as Open and New run this while
// they hold it themselves.
void Tfm__Predim::UpdatePredimParams() {
  const bool was = Floading;
  Floading = true;
  cmbNorm->setCurrentIndex(std::clamp(FPredimParams.norm, 0, PredimLightingCount - 1));
  // A station that is not in the list gives -1, which leaves the combo box without a choice; the
  // stored id itself is not changed.
  const int meteo = cbMeteo->findData(FPredimParams.meteo);
  cbMeteo->setCurrentIndex(meteo);
  int button = kOtherFactor;
  // The tolerance lets a factor that has been through a file still find its button: 1.25 gives
  // button 1, while 1.3 matches none and keeps kOtherFactor.
  for (int i = 0; i < kOtherFactor; ++i)
    if (std::abs(FPredimParams.factForm - kFormFactors[i]) < 1e-9) button = i;
  FFactors->button(button)->setChecked(true);
  enFactForme->setVisible(button == kOtherFactor);
  if (button == kOtherFactor) enFactForme->SetValue(FPredimParams.factForm);
  // The lighting column of the norm.
  auto* model = static_cast<TMemTableModel*>(grdResults->model());
  const QString lighting = QStringLiteral("r_lighting_%1").arg(cmbNorm->currentIndex());
  // One lighting column is shown, that of the norm: norm 1 shows r_lighting_1. The surface must be
  // among these columns, being the only one the user can edit.
  model->setColumns({"id", nameField(SheetLCALang().index()), "surface", "r_heating", "r_dhw", "r_cooling",
                     lighting, "r_ventilation", "r_equipment"});
  // The columns set again take the header's mode (fitted to their titles and values): the name column is
  // again the one that takes the room left.
  grdResults->horizontalHeader()->setSectionResizeMode(kZoneNameColumn, QHeaderView::Fixed);
  if (auto* rooms = static_cast<TMemTableModel*>(dgRoomResults->model())) {
    rooms->setColumns({"id_ouvrage", nameField(SheetLCALang().index()), "area", "ouvrage_surface",
                       "r_cooling", QStringLiteral("r_lighting_%1").arg(cmbNorm->currentIndex()),
                       "r_ventilation"});
    dgRoomResults->horizontalHeader()->setSectionResizeMode(kRoomNameColumn, QHeaderView::Fixed);
  }
  Floading = was;
}

void Tfm__Predim::ShowPredim() {
  // Held while the tables and lists are filled, so that their signals and posts neither
  // recalculate nor mark the work as unsaved.
  Floading = true;
  TdmTharmel* dm = currentDataModule();
  FProject = dm ? dm->project() : nullptr;
  TdmLCA* lca = dmLCA();
  mtOuvrages->emptyTable();
  mtLocaux->emptyTable();
  cbMeteo->clear();
  if (lca) {
    // The reference tables of the predim folder, then the work the LCA module keeps (the last OK or the
    // project's).
    lca->LoadPredimFromFiles(*mtOuvrages, *mtLocaux);
    // The kept parameters serve as starting values; LoadPredimXML then gets them together with the
    // tables and the kept XML. The reference tables must be loaded before, since the work is laid
    // over their rows.
    FPredimParams = lca->predimParams();
    LoadPredimXML(lca->SavePredim(), FPredimParams, mtOuvrages, mtLocaux);
    LoadLCADataTable(lca->pathPredim() + QStringLiteral("meteo.dat"), *mtMeteo, true, false);
    LoadLCADataTable(lca->pathPredim() + QStringLiteral("equip.dat"), *mtEquip, true, false);
    TMemTable& m = *mtMeteo;
    for (int r = 0; r < m.totalRecordCount(); ++r)
      cbMeteo->addItem(m.rawValue(r, "station").toString(), m.rawValue(r, "id").toInt());
  }
  if (FProject) {
    // A zone type's surface is the project's floor area of the zone type, unless the user typed another
    // one in this dialog: that one is kept with the work.
    const int f = mtOuvrages->fieldIndex("surface"),
              fTyped = mtOuvrages->fieldIndex(PredimSurfaceTypedField());
    for (mtOuvrages->first(); !mtOuvrages->eof(); mtOuvrages->next()) {
      // The mark was written by markTypedSurfaces at the last save or OK. Without this test the
      // project's area would overwrite the user's own figure each time the dialog opens.
      if (mtOuvrages->value(fTyped).toBool()) continue;
      mtOuvrages->edit();
      mtOuvrages->setValue(f, FProject->catFloorArea(mtOuvrages->value("id").toInt()));
      mtOuvrages->post();
    }
    mtOuvrages->first();
  }
  FPredimFile.clear();
  // Opens in MJ per year whatever unit was used last. Floading is still set, so this does not yet
  // recalculate.
  cb__ConsoUnit->setCurrentIndex(enMJ_y);
  UpdatePredimParams();
  Floading = false;
  RecalcAll();
  // Set last, because a freshly opened work has nothing that New or Open would need to ask about.
  Fsaved = true;
  TTharmelServices* services = dmTharmel();
  cdSwitchResults->setVisible(services && services->devVersion());
  pcResults->SetActivePage(tsZoneResults);
  TTranslater* dico = services ? services->dico() : nullptr;
  // Without a dictionary AfterTranslate is called directly, so that captions and column titles are
  // still set.
  if (dico)
    dico->TranslateForm(this);
  else
    AfterTranslate(SheetLCALang().index());
  // The timer fires only once exec has started its event loop, so the callback finds the dialog
  // already open.
  if (FOnShown) QTimer::singleShot(0, this, [this] { FOnShown(*this); });
  exec();
}

// Recalculates all zone types from the tables and FPredimParams: it sums the area, gathers the
// settings, refreshes the rooms, then builds one TPredimZone per listed row, calculates it and
// writes the results back. Floading keeps the posts from calling it again and is restored at the
// end, so it can be called from code that has set it.
void Tfm__Predim::RecalcAll() {
  const bool was = Floading;
  Floading = true;
  TMemTable& w = *mtOuvrages;
  TMemTable& rooms = *mtLocaux;
  const int current = w.recNo();
  // The per-m² units divide by the heated floor area of all zone types together.
  double totalArea = 0;
  const int fId = w.fieldIndex("id"), fSurf = w.fieldIndex("surface");
  // Counts over the raw rows, so the id is tested here: row 0 and numbers from PredimZoneCount up
  // add nothing to the area.
  for (int r = 0; r < w.totalRecordCount(); ++r) {
    const int id = w.rawValue(r, fId).toInt();
    if (id >= 1 && id < PredimZoneCount) totalArea += w.rawValue(r, fSurf).toDouble();
  }
  TPredimSettings s;
  s.norm = FPredimParams.norm;
  s.factForm = FPredimParams.factForm;
  s.oea = oea();
  s.unit = unit();
  s.totalArea = totalArea;
  TMemTable* equip = mtEquip;
  // Looks up an equipment value by its key. found tells a stored 0 from a missing key, since both
  // return 0.
  s.equipment = [equip](const QString& key, bool& found) {
    found = false;
    if (!equip) return 0.0;
    const int fKey = equip->fieldIndex("id"), fVal = equip->fieldIndex("equip");
    // Testing the fields in the loop condition means a table lacking one of them is not searched
    // at all. The first matching row wins.
    for (int r = 0; fKey >= 0 && fVal >= 0 && r < equip->totalRecordCount(); ++r)
      if (equip->rawValue(r, fKey).toString() == key) {
        found = true;
        return equip->rawValue(r, fVal).toDouble();
      }
    return 0.0;
  };
  // Both are built up by the loop below and must start empty, or each calculation would add to the
  // last one.
  FTotals = {};
  FZonesWithRooms.clear();
  // Needs only the surfaces and the room areas, neither of which the loop below changes.
  refreshRooms();
  w.disableControls();
  const int fZone = rooms.fieldIndex("id_ouvrage"), fArea = rooms.fieldIndex("area");
  for (w.first(); !w.eof(); w.next()) {
    TPredimZone z;
    z.id = w.value("id").toInt();
    z.surface = w.value("surface").toDouble();
    z.Qhli0 = w.value("Qhli0").toDouble();
    z.Qhli = w.value("Qhli").toDouble();
    z.Qww = w.value("Qww").toDouble();
    z.pondMinergie = w.value("pond_minergie").toDouble();
    z.pondMinergieP = w.value("pond_minergiep").toDouble();
    z.noMinergieP = w.value("no_minergiep").toBool();
    z.logNbRooms = w.value("log_nbrooms").toInt();
    z.admNb10 = w.value("adm_nb10").toInt();
    z.admNb15 = w.value("adm_nb15").toInt();
    z.admNb20 = w.value("adm_nb20").toInt();
    z.admTypeApp = w.value("adm_typeApp").toInt();
    for (int n = 0; n < PredimFrigoCount; ++n)
      z.frigo[size_t(n)] = w.value(QStringLiteral("frigo%1").arg(n + 1)).toDouble();
    z.equipment = w.value("equipment").toDouble();
    for (int r = 0; r < rooms.totalRecordCount(); ++r) {
      const double area = rooms.rawValue(r, fArea).toDouble();
      // Rooms of other zone types and rooms without a positive area are skipped, so a type whose
      // rooms are all at 0 counts as having none.
      if (rooms.rawValue(r, fZone).toInt() != z.id || !(area > 0)) continue;
      z.hasRooms = true;
      // Specific uses apply to 90 % of the area: a room of 20 m² counts as 18 m², and at 50 per m²
      // adds 900 to the sum.
      const double net = area * kRoomNetShare;
      z.sumCooling += num(rooms, r, "cooling") * net;
      z.sumVentilation += num(rooms, r, "ventilation") * net;
      for (int i = 0; i < PredimLightingCount; ++i)
        z.sumLighting[size_t(i)] += num(rooms, r, QStringLiteral("lighting_%1").arg(i)) * net;
    }
    // This set decides whether the picture in the zone's name cell is plain or greyed.
    if (z.hasRooms) FZonesWithRooms.insert(z.id);
    const TPredimResult res = PredimCalcZone(z, s);
    // Adds this zone to FTotals, which showTotals displays and okClicked hands to the project.
    AddPredimTotals(FTotals, z, res);
    w.edit();
    w.setValue("heating", res.heating);
    w.setValue("dhw", res.dhw);
    w.setValue("cooling", res.cooling);
    w.setValue("ventilation", res.ventilation);
    // equipment is read into z above and written here, so the next calculation starts from the
    // figure stored by this one.
    w.setValue("equipment", res.rowEquipment);
    w.setValue("r_heating", res.rHeating);
    w.setValue("r_dhw", res.rDHW);
    w.setValue("r_cooling", res.rCooling);
    w.setValue("r_ventilation", res.rVentilation);
    w.setValue("r_equipment", res.rEquipment);
    for (int i = 0; i < PredimLightingCount; ++i) {
      w.setValue(QStringLiteral("lighting_%1").arg(i), res.lighting[size_t(i)]);
      w.setValue(QStringLiteral("r_lighting_%1").arg(i), res.rLighting[size_t(i)]);
    }
    w.post();
  }
  // Puts the user back on the row that was current, or on the first one when none was.
  w.setRecNo(current < 0 ? 0 : current);
  w.enableControls();
  showTotals();
  Floading = was;
}

void Tfm__Predim::showTotals() {
  const auto n = [](double v) { return FormatDisplayNumber(v, 1); };
  // The first arg call fills %1 to %9 in one go, the second %10 to %13. A value added in the
  // middle shifts the numbers and has to move between the two calls accordingly.
  laTotals->setText(QStringLiteral("%1 m² · %2: %3 · %4: %5 · %6: %7 · %8: %9 · %10: %11 · %12: %13")
                        .arg(n(FTotals.surface), translated("heating", "Chauffage"), n(FTotals.heating),
                             translated("predimDHW", "ECS"), n(FTotals.dhw),
                             translated("predimCooling", "Clim"), n(FTotals.cooling),
                             translated("lighting", "Eclairage"), n(FTotals.lightingOf(FPredimParams.norm)))
                        .arg(translated("ventilation", "Ventilation"), n(FTotals.ventilation),
                             translated("predimEquipment", "Electr. divers"), n(FTotals.equipment)));
}

// Every room takes the surface of its zone type and its uses for the area it has (the specific value per m²
// times the net area); the room results show the rooms with an area.
void Tfm__Predim::refreshRooms() {
  TMemTable& w = *mtOuvrages;
  TMemTable& rooms = *mtLocaux;
  // Gathers the surfaces by zone id once, so each room finds its own without a search through the
  // zone table.
  QHash<int, double> surfaces;
  const int fId = w.fieldIndex("id"), fSurf = w.fieldIndex("surface");
  for (int r = 0; r < w.totalRecordCount(); ++r)
    surfaces.insert(w.rawValue(r, fId).toInt(), w.rawValue(r, fSurf).toDouble());
  const int fZone = rooms.fieldIndex("id_ouvrage"), fArea = rooms.fieldIndex("area");
  const int current = rooms.recNo();
  rooms.disableControls();
  for (int r = 0; r < rooms.recordCount(); ++r) {
    // The same 90 % share as in RecalcAll: 20 m² gives 18, and a cooling value of 50 becomes
    // r_cooling 900.
    const double net = rooms.valueAt(r, fArea).toDouble() * kRoomNetShare;
    rooms.setRecNo(r);
    rooms.edit();
    // A room whose zone type is not in the table gets a surface of 0.
    rooms.setValue("ouvrage_surface", surfaces.value(rooms.valueAt(r, fZone).toInt(), 0.0));
    // The lighting fields are named one by one; a further norm needs its field added here, as the
    // room page shows r_lighting_ with the norm's number.
    for (const char* use : {"cooling", "ventilation", "lighting_0", "lighting_1", "lighting_2"})
      rooms.setValue(QStringLiteral("r_") + QLatin1String(use),
                     rooms.value(QLatin1String(use)).toDouble() * net);
    rooms.post();
  }
  if (current >= 0) rooms.setRecNo(current);
  rooms.enableControls();
  // The rows are copied whole, and the filter on mtRoomResults then leaves out rooms without an
  // area.
  mtRoomResults->disableControls();
  mtRoomResults->emptyTable();
  mtRoomResults->copyRowsFrom(rooms, true);
  mtRoomResults->enableControls();
}

// Returns true when the caller may replace the current work. "No" gives it up, while "Yes"
// continues only if Save succeeds, so a cancelled file dialog or a failed write also stops the
// caller. Without a data module nobody can be asked and the answer counts as "No".
bool Tfm__Predim::askSaveFirst() {
  if (Fsaved) return true;
  TdmTharmel* dm = currentDataModule();
  const int answer =
      dm ? dm->MessageDlgEx("msgConfirmNewPredim", "Voulez-vous sauver le prédimensionnment actuel?",
                            TMsgDlgType::mtConfirmation, mbYes | mbNo, 0)
         : int(mbNo);
  return answer != int(mbYes) || Save();
}

// Records for each zone type whether its surface differs from the project's, which ShowPredim
// needs at the next opening. With 120 m² in the project, a surface of 150 is marked as typed, and
// setting it back to 120 removes the mark. Without a project the marks stay as they are.
void Tfm__Predim::markTypedSurfaces() {
  if (!FProject) return;
  const bool was = Floading;
  Floading = true;
  // Takes in an edit still open in the grid, before the loop moves to another record. Floading is
  // already set, so this post does not schedule a calculation.
  if (mtOuvrages->state() != TDataSetState::Browse) mtOuvrages->post();
  const int fTyped = mtOuvrages->fieldIndex(PredimSurfaceTypedField());
  const int current = mtOuvrages->recNo();
  for (mtOuvrages->first(); !mtOuvrages->eof(); mtOuvrages->next()) {
    const bool typed =
        mtOuvrages->value("surface").toDouble() != FProject->catFloorArea(mtOuvrages->value("id").toInt());
    // Rows whose mark is already right are not edited.
    if (mtOuvrages->value(fTyped).toBool() == typed) continue;
    mtOuvrages->edit();
    mtOuvrages->setValue(fTyped, typed);
    mtOuvrages->post();
  }
  if (current >= 0 && current < mtOuvrages->recordCount()) mtOuvrages->setRecNo(current);
  Floading = was;
}

// Returns false when the user cancels or the file cannot be written; askSaveFirst relies on that.
// The file name is asked for only the first time and reused until New or ShowPredim clears it.
bool Tfm__Predim::Save() {
  // Must come before the write, so that the marks go into the file with the surfaces.
  markTypedSurfaces();
  QString file = FPredimFile;
  if (file.isEmpty()) file = FFileDialog ? FFileDialog(true) : QString();
  if (file.isEmpty()) return false;
  // A name typed without a suffix gets one: "house" becomes "house.nrj", while another suffix is
  // kept.
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".nrj");
  QString error;
  if (!SavePredimXMLFile(file, FPredimParams, *mtOuvrages, *mtLocaux, &error)) {
    if (TdmTharmel* dm = currentDataModule())
      dm->ShowMessage(windowTitle(),
                      translated("msgPredimNotSaved", "Le prédimensionnement n'a pas pu être enregistré:") +
                          QLatin1Char(' ') + QDir::toNativeSeparators(file) + QLatin1Char('\n') + error);
    return false;
  }
  // Reached only after a successful write; a failure above leaves the old name and the unsaved
  // state in place.
  FPredimFile = file;
  Fsaved = true;
  return true;
}

void Tfm__Predim::Open() {
  Floading = true;
  const bool go = askSaveFirst();
  // Empty when the user keeps the current work or cancels the choice. Nothing is read then, and
  // the end of the method merely refreshes the display.
  const QString file = go && FFileDialog ? FFileDialog(false) : QString();
  if (!file.isEmpty()) {
    // Read into copies: a file that does not read leaves the work as it was.
    TPredimParams params = FPredimParams;
    TMemTable works, rooms;
    works.copyStructureFrom(*mtOuvrages);
    rooms.copyStructureFrom(*mtLocaux);
    works.open();
    rooms.open();
    // The copies start with the present rows, because they carry the reference data that the
    // file's values are laid over.
    works.copyRowsFrom(*mtOuvrages, true);
    rooms.copyRowsFrom(*mtLocaux, true);
    if (LoadPredimXMLFile(file, params, &works, &rooms)) {
      copyAllRows(works, *mtOuvrages);
      copyAllRows(rooms, *mtLocaux);
      // Tables, parameters and file name are replaced together, and only once the whole file has
      // been read.
      FPredimParams = params;
      FPredimFile = file;
      Fsaved = true;
    } else if (TdmTharmel* dm = currentDataModule()) {
      dm->ShowMessage(windowTitle(),
                      translated("msgPredimNotRead", "Ce fichier de prédimensionnement n'a pas pu être lu:") +
                          QLatin1Char(' ') + QDir::toNativeSeparators(file));
    }
  }
  UpdatePredimParams();
  Floading = false;
  RecalcAll();
}

// Clears the surfaces and room areas but keeps the rows with their reference data and the chosen
// norm, station and form factor. The question comes before Floading is set, so refusing leaves
// nothing to undo.
void Tfm__Predim::New() {
  if (!askSaveFirst()) return;
  Floading = true;
  // The next Save then asks for a name instead of writing over the previous file.
  FPredimFile.clear();
  for (mtOuvrages->first(); !mtOuvrages->eof(); mtOuvrages->next()) {
    mtOuvrages->edit();
    mtOuvrages->setValue("surface", 0.0);
    mtOuvrages->post();
  }
  mtOuvrages->first();
  for (mtLocaux->first(); !mtLocaux->eof(); mtLocaux->next()) {
    mtLocaux->edit();
    mtLocaux->setValue("area", 0.0);
    mtLocaux->post();
  }
  UpdatePredimParams();
  Floading = false;
  RecalcAll();
}

void Tfm__Predim::editRooms(int zoneId) {
  // Completes an edit still open in the grid, so that the editor gets the surface just typed and
  // can move the record.
  if (mtOuvrages->state() != TDataSetState::Browse) mtOuvrages->post();
  if (FRoomsEditor) FRoomsEditor(*this, zoneId);
  // Runs after a cancel as well, which only repeats the same results.
  RecalcAll();
}

// Takes the areas from the room dialog's table, which holds the rooms of just one zone type. Rows
// are therefore matched by id and not by position, and the other rooms keep their areas.
void Tfm__Predim::MajLocaux(const TMemTable& rooms) {
  const int fId = rooms.fieldIndex("id"), fArea = rooms.fieldIndex("area"),
            fSurface = rooms.fieldIndex("ouvrage_surface");
  for (int r = 0; r < rooms.totalRecordCount(); ++r) {
    const int row = mtLocaux->findRow("id", rooms.rawValue(r, fId));
    if (row < 0) continue;
    mtLocaux->setRecNo(row);
    mtLocaux->edit();
    mtLocaux->setValue("area", rooms.rawValue(r, fArea));
    // The surface is optional in the given table. RecalcAll, which editRooms calls next, derives
    // it again from the zone row anyway.
    if (fSurface >= 0) mtLocaux->setValue("ouvrage_surface", rooms.rawValue(r, fSurface));
    mtLocaux->post();
  }
  markUnsaved();
}

// Finishes the open edit, recalculates so that FTotals matches the tables, and marks the typed
// surfaces before they are turned into XML. The order matters: each step uses the result of the
// one before.
void Tfm__Predim::okClicked() {
  if (mtOuvrages->state() != TDataSetState::Browse) mtOuvrages->post();
  RecalcAll();
  markTypedSurfaces();
  if (TdmLCA* lca = dmLCA()) {
    // The work is kept in the LCA module before the question is asked, so it stays there whether
    // the answer is "Yes", "No" or "Cancel".
    lca->LoadPredim(SavePredimXML(FPredimParams, *mtOuvrages, *mtLocaux));
    lca->predimParams() = FPredimParams;
  }
  TdmTharmel* dm = currentDataModule();
  const int answer =
      dm ? dm->MessageDlgEx("msgUsePredim",
                            "Voulez-vous remplacer les consommations par celles que vous venez de "
                            "calculer ?",
                            TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel, 0)
         : int(mbNo);
  // Leaves the dialog open; neither the energy input nor the dialog's result is touched.
  if (answer == int(mbCancel)) return;
  // The data module must still have the project this dialog was opened with. That is compared
  // before FProject->energy() is called, so figures do not go into another project.
  if (answer == int(mbYes) && FProject && dm && dm->project() == FProject && FProject->energy()) {
    TOrmaEnergy* energy = FProject->energy();
    ApplyPredimTotals(FTotals, FPredimParams.norm, unit(), energy->input());
    energy->SetModified();
  }
  accept();
}

// Sets the texts again for the language given. Nothing is recalculated, but the totals line is
// rewritten because its labels are translated too.
void Tfm__Predim::AfterTranslate(int lang) {
  setWindowTitle(translated("Predim", "Pré-dimensionnement"));
  bbNew->setText(translated("predimNew", "Nouveau"));
  bbOpen->setText(translated("predimOpen", "Ou&vrir..."));
  bbSave->setText(translated("predimSave", "Enre&gistrer"));
  if (auto* g = findChild<QGroupBox*>(QStringLiteral("gbPredimGlobal"))) {
    g->setTitle(translated("PredimGlobal", "Paramètres globaux"));
    // The casts rely on the constructor: this box has a QFormLayout, and both rows were added with
    // a QLabel.
    auto* form = static_cast<QFormLayout*>(g->layout());
    static_cast<QLabel*>(form->labelForField(cmbNorm))->setText(translated("PredimNorm", "Standard"));
    static_cast<QLabel*>(form->labelForField(cbMeteo))
        ->setText(translated("PredimMeteo", "Station climatique"));
  }
  if (auto* g = findChild<QGroupBox*>(QStringLiteral("gbPredimFactor")))
    g->setTitle(translated("PredimFactForm", "Facteur de forme"));
  // The lists keep their choice.
  const QString norms[] = {translated("PredimNormSIA", "SIA 380/1 et 380/4"),
                           translated("PredimNormMinergie", "Minergie et 380/4"),
                           translated("PredimNormMinergieP", "Minergie-P et 380/4")};
  // Changing the text of an entry leaves the current index alone, so no signal starts a
  // calculation. The bounds on both lists keep the index within the shorter one.
  for (int i = 0; i < cmbNorm->count() && i < int(std::size(norms)); ++i) cmbNorm->setItemText(i, norms[i]);
  const QString units[] = {
      translatedNM("ConsoUnit_items_0", "[MJ/an]"), translatedNM("ConsoUnit_items_1", "[MJ/(m² an)]"),
      translatedNM("ConsoUnit_items_2", "[kWh/an]"), translatedNM("ConsoUnit_items_3", "[kWh/(m² an)]")};
  for (int i = 0; i < cb__ConsoUnit->count() && i < int(std::size(units)); ++i)
    cb__ConsoUnit->setItemText(i, units[i]);
  radFactForme__Other->setText(translated("FactFormeOther", "Autre"));
  cdSwitchResults->setText(translated("SwitchResults", "Switch results (devonly)"));
  mtRoomResults->setDisplayName("id_ouvrage", translated("Affectation", "Affectation"));
  mtRoomResults->setDisplayName(nameField(lang), translated("Rooms", "Locaux"));
  mtRoomResults->setDisplayName("area", translated("surfaceM2", "Surface [m²]"));
  mtRoomResults->setDisplayName("ouvrage_surface",
                                translated("predimUseArea", "Surface de l'affectation [m²]"));
  mtRoomResults->setDisplayName("r_cooling", translated("predimCooling", "Clim"));
  // The lighting fields share one title, because only the column of the chosen norm is shown.
  for (int i = 0; i < PredimLightingCount; ++i)
    mtRoomResults->setDisplayName(QStringLiteral("r_lighting_%1").arg(i),
                                  translated("lighting", "Eclairage"));
  mtRoomResults->setDisplayName("r_ventilation", translated("ventilation", "Ventilation"));
  FButtons->button(QDialogButtonBox::Ok)->setText(translated("ok", "OK"));
  FButtons->button(QDialogButtonBox::Cancel)->setText(translated("Cancel", "&Annuler"));
  mtOuvrages->setDisplayName("id", translated("id", "id"));
  mtOuvrages->setDisplayName(nameField(lang), translated("Affectation", "Affectation"));
  mtOuvrages->setDisplayName("surface", translated("surfaceM2", "Surface [m²]"));
  mtOuvrages->setDisplayName("r_heating", translated("heating", "Chauffage"));
  mtOuvrages->setDisplayName("r_dhw", translated("predimDHW", "ECS"));
  mtOuvrages->setDisplayName("r_cooling", translated("predimCooling", "Clim"));
  for (int i = 0; i < PredimLightingCount; ++i)
    mtOuvrages->setDisplayName(QStringLiteral("r_lighting_%1").arg(i), translated("lighting", "Eclairage"));
  mtOuvrages->setDisplayName("r_ventilation", translated("ventilation", "Ventilation"));
  mtOuvrages->setDisplayName("r_equipment", translated("predimEquipment", "Electr. divers"));
  showTotals();
  // Comes last because it sets the columns again, which then fit the new titles and show the names
  // in the current language.
  UpdatePredimParams();
}

// ---------------------------------------------------------------------------------------------------------
// TfrmPredimPremises

TfrmPredimPremises::TfrmPredimPremises(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPredimPremises"));
  // A small table of its own: areas typed here reach the main dialog only when it copies them
  // after OK.
  FRooms = new TMemTable(this);
  FRooms->addFieldDef("id", TFieldType::Integer);
  FRooms->addFieldDef("name", TFieldType::String, 255);
  FRooms->addFieldDef("area", TFieldType::Float);
  FRooms->addFieldDef("ouvrage_surface", TFieldType::Float);
  FRooms->open();

  auto* root = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  laName = new QLabel(this);
  laName->setObjectName(QStringLiteral("laName"));
  laArea = new QLabel(this);
  laArea->setObjectName(QStringLiteral("laArea"));
  head->addWidget(laName, 1);
  head->addWidget(laArea);
  root->addLayout(head);
  auto* gdLocaux = new QTableView(this);
  gdLocaux->setObjectName(QStringLiteral("gdLocaux"));
  auto* model = new TRuledTableModel(
      FRooms, [](const QString& f) { return f == QLatin1String("area"); }, gdLocaux);
  model->setColumns({"name", "area"});
  model->setLowest(QStringLiteral("area"), 0, negativeAreaText());
  gdLocaux->setModel(model);
  model->bindView(gdLocaux);
  connect(model, &TMemTableModel::editFailed, this, [this](const QString& message) {
    // Kept as well as shown, since showRefusal displays nothing without a data module.
    FLastError = message;
    showRefusal(this, message);
  });
  gdLocaux->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  root->addWidget(gdLocaux, 1);

  paHousing = new QGroupBox(this);
  paHousing->setObjectName(QStringLiteral("paHousing"));
  auto* hf = new QFormLayout(paHousing);
  db__NbRooms = new QComboBox(paHousing);
  db__NbRooms->setObjectName(QStringLiteral("db__NbRooms"));
  const char* const sizes[] = {"1.5 pièces", "2.5 pièces", "3.5 pièces",
                               "4.5 pièces", "5.5 pièces", "6.5 pièces"};
  // The entry's data, not its position, is what log_nbrooms stores: "1.5 pièces" is 1 and "6.5
  // pièces" is 6.
  for (int i = 0; i < 6; ++i) db__NbRooms->addItem(QString::fromUtf8(sizes[i]), i + 1);
  hf->addRow(db__NbRooms);
  root->addWidget(paHousing);

  paOffices = new QGroupBox(this);
  paOffices->setObjectName(QStringLiteral("paOffices"));
  auto* of = new QFormLayout(paOffices);
  const char* const buro[] = {"edtBuro10", "edtBuro15", "edtBuro20"};
  for (int i = 0; i < 3; ++i) {
    edtBuro[size_t(i)] = new QSpinBox(paOffices);
    edtBuro[size_t(i)]->setObjectName(QString::fromLatin1(buro[i]));
    edtBuro[size_t(i)]->setRange(0, 100000);
    // The labels come out as 10, 15 and 20 m², matching the fields adm_nb10, adm_nb15 and adm_nb20
    // that the three boxes are read from and written to.
    of->addRow(QStringLiteral("%1 m²").arg(10 + 5 * i), edtBuro[size_t(i)]);
  }
  db__deviceType = new QComboBox(paOffices);
  db__deviceType->setObjectName(QStringLiteral("db__deviceType"));
  db__deviceType->addItem(QStringLiteral("Appareils standards"), 1);
  db__deviceType->addItem(QStringLiteral("Appareils économiques"), PredimDeviceEco);
  of->addRow(db__deviceType);
  root->addWidget(paOffices);

  paRestaurants = new QGroupBox(this);
  paRestaurants->setObjectName(QStringLiteral("paRestaurants"));
  auto* rg = new QGridLayout(paRestaurants);
  for (int n = 0; n < PredimFrigoCount; ++n) {
    auto* e = new TNumericEdit(paRestaurants);
    e->setObjectName(QStringLiteral("edtFrigo%1").arg(n + 1));
    e->SetValueType(vtFloat);
    e->SetFloatFormat(ffGeneral);
    e->SetValueRange(vrPositiveOrNull);
    edtFrigo[size_t(n)] = e;
    // Four pairs of number and field to a row: n = 5 goes to row 1, with its label in column 2 and
    // its field in column 3.
    rg->addWidget(new QLabel(QString::number(n + 1), paRestaurants), n / 4, (n % 4) * 2);
    rg->addWidget(e, n / 4, (n % 4) * 2 + 1);
  }
  root->addWidget(paRestaurants);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bb__ok"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bb__Cancel"));
  buttons->button(QDialogButtonBox::Ok)->setText(translated("ok", "OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(translated("Cancel", "&Annuler"));
  root->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmPredimPremises::okClicked);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmPredimPremises::~TfrmPredimPremises() = default;

// Shows the rooms of one zone type and returns true after OK. The works table must already stand
// on that type's record and stay there, because its figures are read here and written back by
// okClicked through FWorks.
bool TfrmPredimPremises::ShowPredim(TMemTable& rooms, TMemTable& works, int id, double area,
                                    const QString& name) {
  Fid_ouvrage = id;
  Farea_ouvrage = area;
  FWorks = &works;
  setWindowTitle(translated("Rooms", "Locaux"));
  laName->setText(name);
  laArea->setText(FloatToStrDot(area) + QStringLiteral(" [m²]"));
  const QString nameF = nameField(SheetLCALang().index());
  FRooms->setDisplayName("name", translated("Rooms", "Locaux"));
  FRooms->setDisplayName("area", translated("surfaceM2", "Surface [m²]"));
  FRooms->disableControls();
  FRooms->emptyTable();
  const int fZone = rooms.fieldIndex("id_ouvrage"), fNotHeated = rooms.fieldIndex("notheated");
  for (int r = 0; r < rooms.totalRecordCount(); ++r) {
    if (rooms.rawValue(r, fZone).toInt() != id) continue;
    // Rooms marked as not heated are offered only under zone type 0.
    if (id != 0 && rooms.rawValue(r, fNotHeated).toBool()) continue;
    // A room without a name in the current language is shown by its id_local, so that its row can
    // still be told apart.
    QString roomName = rooms.rawValue(r, nameF).toString();
    if (roomName.isEmpty()) roomName = rooms.rawValue(r, "id_local").toString();
    // The values must follow the order of the field definitions in the constructor: id, name,
    // area, ouvrage_surface.
    FRooms->appendRecord({rooms.rawValue(r, "id"), roomName, rooms.rawValue(r, "area"), area});
  }
  FRooms->first();
  FRooms->enableControls();

  // Each extra group belongs to certain zone types: 1 and 2 show paHousing, 3 shows paOffices, 5
  // and 6 show paRestaurants, and the others show the room grid alone. okClicked saves only the
  // groups shown.
  paHousing->setVisible(id == 1 || id == 2);
  paOffices->setVisible(id == 3);
  paRestaurants->setVisible(id == 5 || id == 6);
  // A stored size or device class that no entry carries selects none, and OK then keeps it.
  db__NbRooms->setCurrentIndex(db__NbRooms->findData(works.value("log_nbrooms").toInt()));
  edtBuro[0]->setValue(works.value("adm_nb10").toInt());
  edtBuro[1]->setValue(works.value("adm_nb15").toInt());
  edtBuro[2]->setValue(works.value("adm_nb20").toInt());
  db__deviceType->setCurrentIndex(db__deviceType->findData(works.value("adm_typeApp").toInt()));
  for (int n = 0; n < PredimFrigoCount; ++n)
    edtFrigo[size_t(n)]->SetValue(works.value(QStringLiteral("frigo%1").arg(n + 1)).toDouble());
  if (FOnShown) QTimer::singleShot(0, this, [this] { FOnShown(*this); });
  return exec() == QDialog::Accepted;
}

// Checks the total of the room areas, then writes the figures of the visible groups to the zone
// record. The room areas stay in FRooms, where the caller fetches them.
void TfrmPredimPremises::okClicked() {
  // Takes in an area still being edited, which the sum below would otherwise miss.
  if (FRooms->state() != TDataSetState::Browse) FRooms->post();
  double sum = 0;
  const int fArea = FRooms->fieldIndex("area");
  for (int r = 0; r < FRooms->totalRecordCount(); ++r) sum += FRooms->rawValue(r, fArea).toDouble();
  // Rooms may fill the zone exactly; the small tolerance absorbs rounding in the sum. For a zone
  // of 100 m², 40 + 60 passes and 40 + 60.1 is refused, and the dialog stays open for a
  // correction.
  if (sum > Farea_ouvrage + 1e-9) {
    FLastError =
        translated("msgPremisesTotalArea",
                   "Attention, la somme des locaux est supérieure à la surface de ce type d'affectation");
    if (TdmTharmel* dm = currentDataModule()) dm->ShowMessage(windowTitle(), FLastError);
    return;
  }
  FLastError.clear();
  if (FWorks && !FWorks->isEmpty()) {
    FWorks->edit();
    // isVisibleTo asks whether the group would show inside the dialog, even if the dialog itself
    // is not on screen. Hidden groups are not written, so a zone type's record keeps figures that
    // were not offered for editing.
    if (paHousing->isVisibleTo(this) && db__NbRooms->currentIndex() >= 0)
      FWorks->setValue("log_nbrooms", db__NbRooms->currentData());
    if (paOffices->isVisibleTo(this)) {
      FWorks->setValue("adm_nb10", edtBuro[0]->value());
      FWorks->setValue("adm_nb15", edtBuro[1]->value());
      FWorks->setValue("adm_nb20", edtBuro[2]->value());
      if (db__deviceType->currentIndex() >= 0) FWorks->setValue("adm_typeApp", db__deviceType->currentData());
    }
    if (paRestaurants->isVisibleTo(this))
      for (int n = 0; n < PredimFrigoCount; ++n)
        FWorks->setValue(QStringLiteral("frigo%1").arg(n + 1), double(edtFrigo[size_t(n)]->Value()));
    FWorks->post();
  }
  accept();
}
