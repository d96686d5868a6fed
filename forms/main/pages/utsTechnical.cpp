/*
 * Lets the user edit the technical installations of a project part, either as systems with the
 * floor areas they serve or as single components. The part is copied into three memory tables
 * shown in grids; posting a row calls back into the page, which writes it to the part, marks it
 * modified and refreshes what depends on it. Filling the tables posts rows too, so
 * FUpdatingFromTec is held during such writes to keep them from being taken for user input. System
 * rows are matched to the part by id, component rows by position. Visibility and enabling follow
 * from FState, recomputed after changes.
 */
#include "utsTechnical.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>
#include <optional>

#include "uChoiceDelegate.h"
#include "uControlHelpers.h"
#include "uDicoText.h"
#include "uLCAArith.h"
#include "uMemTable.h"
#include "uMemTableModel.h"
#include "uOrmaProject.h"
#include "uSheetHelpers.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmLCA.h"
#include "udmTharmel.h"
#include "utsHome.h"
#include "utsNodeLCA.h"

namespace {

// The areas grid of a system: only the area served is typed; a remaining area the systems overshoot is red.
class TAreasModel : public TRuledTableModel {
 public:
  // An index into the visible columns, not a field number: it must move with "srest" if the list
  // given to setColumns for this grid is reordered.
  static constexpr int kRemainingColumn = 2;  // "srest" in the column list below
  TAreasModel(TMemTable* table, QObject* parent)
      : TRuledTableModel(
            table, [](const QString& field) { return field == QLatin1String("surf"); }, parent) {}
  // The test reads the edit value, not the displayed text. Other roles, and cells that are not
  // overshot, go to the base model.
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::ForegroundRole && index.column() == kRemainingColumn &&
        RemainingAreaOvershot(TRuledTableModel::data(index, Qt::EditRole)))
      return QColor(Qt::red);
    return TRuledTableModel::data(index, role);
  }
};

// The systems grid: each cell as the rules for its system say. A field that does not apply to the system as
// set is left empty; one the user cannot change is greyed; an automatic value shows its default.
class TSysGridModel : public TMemTableModel {
 public:
  using TCellOf = std::function<std::optional<TTecCell>(int row, const QString& field)>;
  // cellOf is asked again at each call of flags and data, so the cells follow the system without
  // the model storing any rule. It may return nothing, which is not the same as a cell that is not
  // shown: see flags and data.
  TSysGridModel(TMemTable* table, TCellOf cellOf, QObject* parent)
      : TMemTableModel(table, parent), FCellOf(std::move(cellOf)) {}
  // A cell without a rule, for instance when the row's id matches no system of the part, is
  // locked. Both flags are removed because a check box can be toggled without opening an editor.
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = TMemTableModel::flags(index);
    const std::optional<TTecCell> c = cell(index);
    if (!c || !c->shown || !c->editable) f &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    return f;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const std::optional<TTecCell> c = cell(index);
    // Without a rule the raw table value is shown, though flags keeps it from being edited.
    if (!c) return TMemTableModel::data(index, role);
    // A calculated cell is never greyed, even though it cannot be edited: grey is kept for input
    // that is blocked. Example: shown, not editable and not calculated gives grey; the same cell
    // marked calculated keeps the normal colours.
    const bool greyed = !c->calculated && (!c->shown || !c->editable);
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
      case Qt::CheckStateRole:
        // The order of the three tests matters: a hidden cell stays empty even if it is also
        // automatic, and an automatic cell shows the text below instead of its value. The check
        // state is left invalid in both cases, so no check box is drawn.
        if (!c->shown) return role == Qt::EditRole ? QVariant(QString()) : QVariant();
        if (c->autoData)
          return role == Qt::CheckStateRole
                     ? QVariant()
                     : QVariant(translated("tecKBOBDataAuto", "Selon les surfaces (KBOB)"));
        // A value supplied by the rule replaces the one in the table for display and editing. The
        // check state still comes from the table.
        if (c->value.isValid() && role != Qt::CheckStateRole) return c->value;
        return TMemTableModel::data(index, role);
      case Qt::ForegroundRole:
        if (greyed) return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        break;
      case Qt::BackgroundRole:
        if (greyed) return QApplication::palette().color(QPalette::Window);
        break;
      default:
        break;
    }
    return TMemTableModel::data(index, role);
  }

 private:
  // Turns a view index into the row and field name the rule is asked with. The tests come before
  // the access to fieldDefs because a field number of -1 cast to size_t would index far outside
  // the list.
  std::optional<TTecCell> cell(const QModelIndex& index) const {
    const int f = fieldOfColumn(index.column());
    if (!index.isValid() || f < 0 || !FCellOf) return std::nullopt;
    return FCellOf(index.row(), table()->fieldDefs()[size_t(f)].name);
  }
  TCellOf FCellOf;
};

// The components grid: the lifespan column in the window colour where it is typed, greyed where the norm
// takes no entered lifespans.
class TTecGridModel : public TRuledTableModel {
 public:
  using TRuledTableModel::TRuledTableModel;
  QVariant data(const QModelIndex& index, int role) const override {
    // The column must map to a field before fieldDefs is indexed. Deriving the colour from flags
    // ties it to the rule that decides editing, so the two cannot disagree.
    if (role == Qt::BackgroundRole && fieldOfColumn(index.column()) >= 0) {
      const QString& field = table()->fieldDefs()[size_t(fieldOfColumn(index.column()))].name;
      if (field == QLatin1String("lifespan"))
        return QApplication::palette().color(flags(index) & Qt::ItemIsEditable ? QPalette::Base
                                                                               : QPalette::Window);
    }
    return TRuledTableModel::data(index, role);
  }
};

// Shared set-up of the page's grids: whole rows, one at a time, since the delete buttons and the
// areas panel work on a single current row. Typing on a cell starts editing at once; a grid meant
// for picking only has to switch the triggers off itself.
QTableView* makeGrid(QWidget* parent, const char* name) {
  auto* v = new QTableView(parent);
  v->setObjectName(QString::fromLatin1(name));
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  v->setSelectionMode(QAbstractItemView::SingleSelection);
  v->verticalHeader()->hide();
  v->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                     QAbstractItemView::AnyKeyPressed);
  return v;
}

// Column titles: field, identifier, French text.
struct TColumnTitle {
  const char *field, *id, *text;
};
// Applied to the systems table in afterTranslate. The impact columns are missing here because
// their titles depend on the results view and are set by setImpactTitles.
const TColumnTitle kTitles[] = {
    {"no", "tecNo", "N°"},
    {"name", "tecSysName", "Nom"},
    {"lifespanAuto", "tecLifespanAuto", "Durée de vie auto."},
    {"lifespan", "tecLifespan", "Durée de vie [ans]"},
    {"power", "tecPower", "Puissance [W/m²]"},
    {"prodType", "tecProdType", "Type de production"},
    {"prodIsMass", "tecProdIsMass", "Selon la masse"},
    {"prodMass", "tecProdMass", "Masse [kg]"},
    {"prodNb", "tecProdNb", "Nombre"},
    {"prodLenProbe", "tecProdLenProbe", "Longueur des sondes [m]"},
    {"prodLifespanBHEAuto", "tecProdLifespanBHEAuto", "Durée de vie des sondes auto."},
    {"prodLifespanBHE", "tecProdLifespanBHE", "Durée de vie des sondes [ans]"},
    {"distrib", "tecDistrib", "Diffusion"},
    {"sanitaryAuto", "tecSanitaryAuto", "Données KBOB auto."},
    {"sanitaryTyp", "tecSanitaryTyp", "Type d'installation"},
    {"sanitaryIsHomeAuto", "tecSanitaryHomeAuto", "Salles de bains auto."},
    {"sanitaryDegree", "tecSanitaryDegree", "Degré d'équipement"},
    {"elecAuto", "tecElecAuto", "Données KBOB auto."},
    {"elecTyp", "tecElecTyp", "Type d'installation"},
    {"isVMC", "tecIsVMC", "Ventilation contrôlée"},
    {"airNeeds", "tecAirNeeds", "Besoins en air"},
    {"channels", "tecChannels", "Canaux"},
    {"canadianLength", "tecCanadianLength", "Puits canadien"},
    {"indivRoom", "tecIndivRoom", "Appareils individuels"},
    {"captorArea", "tecCaptorArea", "Surface des capteurs [m²]"},
    {"PVmontage", "tecPVMontage", "Montage"},
    {"PVtechno", "tecPVTechno", "Technologie"},
    {"PVPowerAuto", "tecPVPowerAuto", "Puissance auto."},
    {"PVPower", "tecPVPower", "Puissance [kWp]"},
    {"pvKwp", "tecPVKwp", "Puissance calculée [kWp]"},
    {"PVData", "tecPVData", "Données"},
    {"PvWpM2Auto", "tecPVWpM2Auto", "Wp/m² auto."},
    {"PvWpM2", "tecPVWpM2", "Puissance [Wp/m²]"},
    {"STCusage", "tecSTCUsage", "Utilisation"},
    {"STCtechno", "tecSTCTechno", "Technologie"},
};

}  // namespace

// Builds tables first, then the widgets and models over them, then the connections and post hooks,
// and sets the texts last. The tables are defined before a model takes them, and the hooks come
// late so that nothing done while building reaches the handlers.
TtsTechnical::TtsTechnical(TfmMain& frame, QWidget* parent) : QWidget(parent), FFrame(frame) {
  setObjectName(QStringLiteral("tsTechnical"));
  FmtSys = new TMemTable(this);
  FmtSys->setObjectName(QStringLiteral("mtSys"));
  DefineSysTable(*FmtSys);
  Fmt__SysAreas = new TMemTable(this);
  Fmt__SysAreas->setObjectName(QStringLiteral("mtSysAreas"));
  DefineSysAreasTable(*Fmt__SysAreas);
  Fmt__Tec = new TMemTable(this);
  Fmt__Tec->setObjectName(QStringLiteral("mtTec"));
  DefineTecTable(*Fmt__Tec);

  auto* root = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  laTecName = new QLabel(this);
  laTecName->setObjectName(QStringLiteral("laTecName"));
  QFont f = laTecName->font();
  f.setBold(true);
  laTecName->setFont(f);
  head->addWidget(laTecName, 1);
  ck__TecIsDetailed = new QCheckBox(this);
  ck__TecIsDetailed->setObjectName(QStringLiteral("ck__TecIsDetailed"));
  head->addWidget(ck__TecIsDetailed);
  root->addLayout(head);

  pcTecInput = new QStackedWidget(this);
  pcTecInput->setObjectName(QStringLiteral("pcTecInput"));
  // Standard: the systems and the areas of the current one.
  auto* tsTecStandard = new QSplitter(Qt::Horizontal, pcTecInput);
  tsTecStandard->setObjectName(QStringLiteral("tsTecStandard"));
  auto* left = new QWidget(tsTecStandard);
  auto* ll = new QVBoxLayout(left);
  ll->setContentsMargins(0, 0, 0, 0);
  dgSys = makeGrid(left, "dgSys");
  FSysModel = new TSysGridModel(
      FmtSys,
      [this](int row, const QString& field) -> std::optional<TTecCell> {
        // The grid can ask for cells after the project has changed, so the part is resolved again
        // before FPart is used.
        if (!part()) return std::nullopt;
        int idx = -1;
        // The system is found through the id stored in the row, so the rule does not depend on
        // rows and systems having the same order.
        const TOrmaSys* sys =
            FPart->GetSysByID(FmtSys->valueAt(row, FmtSys->fieldIndex("id")).toString(), idx);
        if (!sys) return std::nullopt;
        return TechnicalSysCell(field, *sys, pageInput());
      },
      dgSys);
  // What counts or measures is never negative: such a number typed in a grid is refused with the reason.
  const QString negative = translated("msgTecNegative", "Cette valeur ne peut pas être négative.");
  for (const QString& f : SysMeasureFields()) FSysModel->setLowest(f, 0, negative);
  dgSys->setModel(FSysModel);
  FSysModel->bindView(dgSys);
  ll->addWidget(dgSys, 1);
  auto* sysButtons = new QHBoxLayout;
  bbSys__Add = new QPushButton(left);
  bbSys__Add->setObjectName(QStringLiteral("bbSys__Add"));
  bbSys__Delete = new QPushButton(left);
  bbSys__Delete->setObjectName(QStringLiteral("bbSys__Delete"));
  sysButtons->addWidget(bbSys__Add);
  sysButtons->addWidget(bbSys__Delete);
  sysButtons->addStretch(1);
  ll->addLayout(sysButtons);
  paSysRight = new QWidget(tsTecStandard);
  paSysRight->setObjectName(QStringLiteral("paSysRight"));
  auto* rl = new QVBoxLayout(paSysRight);
  rl->setContentsMargins(0, 0, 0, 0);
  laAreasTitle = new QLabel(paSysRight);
  laAreasTitle->setObjectName(QStringLiteral("laAreasTitle"));
  rl->addWidget(laAreasTitle);
  dgSysAreas = makeGrid(paSysRight, "dgSysAreas");
  auto* areasModel = new TAreasModel(Fmt__SysAreas, dgSysAreas);
  // "srest" is at index 2, which TAreasModel::kRemainingColumn relies on.
  areasModel->setColumns({"name", "stot", "srest", "surf"});
  areasModel->setLowest(QStringLiteral("surf"), 0, negative);
  dgSysAreas->setModel(areasModel);
  areasModel->bindView(dgSysAreas);
  // Every column as wide as its title (the areas with their unit) and its values; narrower, it scrolls.
  FitColumnsToTitles(dgSysAreas, -1);
  rl->addWidget(dgSysAreas, 1);
  tsTecStandard->addWidget(left);
  tsTecStandard->addWidget(paSysRight);
  tsTecStandard->setStretchFactor(0, 3);
  tsTecStandard->setStretchFactor(1, 1);
  pcTecInput->addWidget(tsTecStandard);

  // Detailed: the components and the list they are taken from.
  auto* tsTecDetailed = new QWidget(pcTecInput);
  tsTecDetailed->setObjectName(QStringLiteral("tsTecDetailed"));
  auto* dl = new QHBoxLayout(tsTecDetailed);
  auto* compBox = new QVBoxLayout;
  gdTecs = makeGrid(tsTecDetailed, "gdTecs");
  auto* tecModel = new TTecGridModel(
      Fmt__Tec,
      [this](const QString& field) {
        // The rule reads FState when it is called, so lifespans become editable or locked after
        // UpdateTechnicalPageState without the model being rebuilt.
        return field == QLatin1String("factor") ||
               (field == QLatin1String("lifespan") && FState.componentLifespanEditable);
      },
      gdTecs);
  tecModel->setColumns({"component", "factor", "unit", "lifespan"});
  for (const char* f : {"factor", "lifespan"}) tecModel->setLowest(QString::fromLatin1(f), 0, negative);
  gdTecs->setModel(tecModel);
  tecModel->bindView(gdTecs);
  gdTecs->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  compBox->addWidget(gdTecs, 1);
  auto* tecButtons = new QHBoxLayout;
  bbTecAdd = new QPushButton(tsTecDetailed);
  bbTecAdd->setObjectName(QStringLiteral("bbTecAdd"));
  bbTecDelete = new QPushButton(tsTecDetailed);
  bbTecDelete->setObjectName(QStringLiteral("bbTecDelete"));
  tecButtons->addWidget(bbTecAdd);
  tecButtons->addWidget(bbTecDelete);
  tecButtons->addStretch(1);
  compBox->addLayout(tecButtons);
  dl->addLayout(compBox, 2);
  dbListAllTecs = makeGrid(tsTecDetailed, "dbListAllTecs");
  // This list is for picking: bbTecAddClick takes its current entry, so the edit triggers set by
  // makeGrid are removed.
  dbListAllTecs->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dl->addWidget(dbListAllTecs, 1);
  pcTecInput->addWidget(tsTecDetailed);
  // The input above, the results below.
  auto* spTecResults = new QSplitter(Qt::Vertical, this);
  spTecResults->setObjectName(QStringLiteral("spTecResults"));
  spTecResults->addWidget(pcTecInput);
  paTecResults = new QWidget(spTecResults);
  paTecResults->setObjectName(QStringLiteral("paTecResults"));
  auto* resultsLayout = new QVBoxLayout(paTecResults);
  resultsLayout->setContentsMargins(0, 0, 0, 0);
  spTecResults->addWidget(paTecResults);
  spTecResults->setStretchFactor(0, 1);
  spTecResults->setStretchFactor(1, 1);
  root->addWidget(spTecResults, 1);

  connect(bbSys__Add, &QPushButton::clicked, this, &TtsTechnical::bbSys__AddClick);
  connect(bbSys__Delete, &QPushButton::clicked, this, &TtsTechnical::bbSys__DeleteClick);
  connect(bbTecAdd, &QPushButton::clicked, this, &TtsTechnical::bbTecAddClick);
  connect(bbTecDelete, &QPushButton::clicked, this, &TtsTechnical::bbTecDeleteClick);
  // clicked, unlike toggled, is not emitted by setChecked, so ShowTechnicalPage can set the box
  // without starting the handler.
  connect(ck__TecIsDetailed, &QCheckBox::clicked, this, &TtsTechnical::ck__TecIsDetailedClick);
  for (TMemTableModel* model :
       {static_cast<TMemTableModel*>(FSysModel), static_cast<TMemTableModel*>(areasModel),
        static_cast<TMemTableModel*>(tecModel)})
    connect(model, &TMemTableModel::editFailed, this, [](const QString& message) {
      if (TdmTharmel* dm = currentDataModule()) dm->ShowMessage(QString(), message);
    });
  // The flag tells the two causes apart: true for a posted row, whose values must be written to
  // the system, false for a move to another row, which changes just what is shown beside it.
  FmtSys->afterPost = [this](TMemTable&) { dsSysDataChange(true); };
  connect(FmtSys, &TMemTable::currentRowChanged, this, [this] { dsSysDataChange(false); });
  Fmt__SysAreas->afterPost = [this](TMemTable&) { dsSysAreasDataChange(); };
  Fmt__Tec->afterPost = [this](TMemTable&) { dsTecDataChange(); };
  // Needs the labels, buttons and tables above to exist. No part is shown yet, so its refill of
  // the components is skipped.
  afterTranslate();
}

// The hooks capture this, while the tables are children that the base class destroys after this
// destructor has run. Clearing the hooks first keeps a late post from calling into a page that is
// half gone.
TtsTechnical::~TtsTechnical() {
  FmtSys->afterPost = nullptr;
  Fmt__SysAreas->afterPost = nullptr;
  Fmt__Tec->afterPost = nullptr;
}

// Looks the remembered part up in the project open at this moment and gives null if there is none.
// Methods call this before using FPart directly, because the project may have been closed or
// replaced since ShowTechnicalPage stored it.
TOrmaTechnical* TtsTechnical::part() const {
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = dm ? dm->project() : nullptr;
  return FPart.in(p);
}

// Elements of another type, and null, are ignored and the page keeps what it shows.
void TtsTechnical::showElement(TOrmaElem* elem) {
  if (auto* t = dynamic_cast<TOrmaTechnical*>(elem)) ShowTechnicalPage(t);
}

void TtsTechnical::fill() {
  // A project was opened or closed: the part shown belongs to the old one.
  if (!part()) {
    // The tables are emptied under the guard so that the resulting row changes are not handled.
    // The guard goes back to its former value, not to false, in case a caller already holds it.
    FPart = nullptr;
    const bool was = FUpdatingFromTec;
    FUpdatingFromTec = true;
    FmtSys->emptyTable();
    Fmt__SysAreas->emptyTable();
    Fmt__Tec->emptyTable();
    FUpdatingFromTec = was;
  } else {
    ShowTechnicalPage(FPart.get());
  }
}

QString TtsTechnical::kindName() const {
  const TOrmaTechnical* shown = part();
  return shown ? shown->Getcaption() : QString();
}

// Rebuilds the columns for the part's kind and the data version. FSysColumns remembers the list so
// that UpdateTechnicalPageState can tell when a rebuild is due.
void TtsTechnical::setSysColumns() {
  if (!part()) return;
  const QStringList cols = TechnicalSysColumns(FPart->tecType(), pageInput().dataVersion);
  FSysColumns = cols;
  // The enumeration columns are edited with their choice lists (those of the kind shown before go first).
  for (int c = 0; c < FSysModel->columnCount(); ++c) dgSys->setItemDelegateForColumn(c, nullptr);
  qDeleteAll(FChoiceDelegates);
  FChoiceDelegates.clear();
  FSysModel->setColumns(cols);
  const TTecChoiceText text = [](const char* id, const char* defaultText) {
    return translated(id, defaultText);
  };
  for (int c = 0; c < int(cols.size()); ++c) {
    std::vector<TChoiceEntry> choices = TechnicalColumnChoices(cols[c], text);
    // No choices means an ordinary field, which keeps the view's default editor.
    if (choices.empty()) continue;
    auto* delegate = new TChoiceDelegate(std::move(choices), dgSys);
    delegate->setObjectName(QStringLiteral("dlgChoice_") + cols[c]);
    dgSys->setItemDelegateForColumn(c, delegate);
    FChoiceDelegates << delegate;
  }
  dgSys->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

// Loads a part into the page. The tables are filled under both guards, the frame's and the page's
// own; the inner block ends the frame's guard before the page state is worked out.
void TtsTechnical::ShowTechnicalPage(TOrmaTechnical* aPart) {
  FPart = aPart;
  if (!part()) return;
  laTecName->setText(kindName());
  {
    TfmMain::TUpdatingFromData filling(FFrame);
    const bool was = FUpdatingFromTec;
    FUpdatingFromTec = true;
    ck__TecIsDetailed->setChecked(FPart->isDetails());
    Fmt__SysAreas->emptyTable();
    FmtSys->disableControls();
    FmtSys->emptyTable();
    for (int i = 0; i < FPart->sysCount(); ++i) FillSysRow(*FmtSys, *FPart->sys(i));
    // Makes the first system current before the areas and their title are filled below, since both
    // read the current row.
    FmtSys->first();
    FmtSys->enableControls();
    // The columns come before the calculated values, so the grid already has the layout of the new
    // kind when refreshCalcColumns posts its rows.
    setSysColumns();
    refreshCalcColumns();
    fillComponents();
    fillAreas();
    showAreasTitle();
    FUpdatingFromTec = was;
  }
  // Has to come before the choice of the results tab, which reads the FState computed here.
  UpdateTechnicalPageState();
  // The results per component for a detailed part, else per installation.
  if (FResults) FResults->showResultTab(FState.resultsComponent ? TtsTecLCA::kComponentTab : 0);
}

// Refills the component table from the part, then sets up the pick list beside it. Callers must
// have checked part() and must hold FUpdatingFromTec: each post below would otherwise run
// dsTecDataChange, which would write the row back and mark the part modified.
void TtsTechnical::fillComponents() {
  Fmt__Tec->disableControls();
  Fmt__Tec->emptyTable();
  TdmTharmel* dm = currentDataModule();
  TdmLCA* lca = dmLCA();
  const TLCALang lang = SheetLCALang();
  for (int i = 0; i < FPart->tecCount(); ++i) {
    const TOrmaTec& tec = *FPart->tec(i);
    // Rows are added in the order of the part's components, so row n stands for component n.
    // dsTecDataChange and bbTecDeleteClick depend on this. The colour is chosen by position as
    // well.
    FillTecRow(*Fmt__Tec, tec, dm ? dm->GetLCAColor(i) : 0);
    const QUuid guid = QUuid::fromString(tec.id);
    Fmt__Tec->edit();
    // A component missing from the LCA data still gets its row, marked as not found and without a
    // unit, so that positions stay aligned and the user can delete it.
    const bool known = lca && lca->Exists(tec.id, LCAequip);
    Fmt__Tec->setValue(
        "component", known ? lca->GetName(guid, LCAequip, lang, false, false) : QStringLiteral("not found"));
    if (known) Fmt__Tec->setValue("unit", LCARefUnitText(lca->GetRef(guid, LCAequip), lang));
    Fmt__Tec->post();
  }
  Fmt__Tec->first();
  Fmt__Tec->enableControls();
  if (!dm || !dm->mtAllTecs()) return;
  TMemTable* all = dm->mtAllTecs();
  const bool sanitary = FPart->tecType() == itSanitary, electrical = FPart->tecType() == itElectrical;
  if ((sanitary || electrical) && all->hasField(QStringLiteral("category"))) {
    // The filter acts on the data module's own table, the one bbTecAddClick reads, and not just on
    // this view of it.
    all->setFilterText(sanitary ? QStringLiteral("category='1'") : QStringLiteral("category='2'"));
    all->setFiltered(true);
  }
  // The model is created on the first call and kept; later calls change its column to the name in
  // the current language.
  auto* m = qobject_cast<TMemTableModel*>(dbListAllTecs->model());
  if (!m) {
    m = new TMemTableModel(all, dbListAllTecs);
    m->setReadOnly(true);
    dbListAllTecs->setModel(m);
    m->bindView(dbListAllTecs);
    dbListAllTecs->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  }
  // The names in the language shown, also after a switch of it.
  const QString name = QStringLiteral("name_") + lang.columnSuffix();
  if (all->hasField(name)) m->setColumns({name});
}

// The system of the current row, or null when there is no part, no row, or no system with that id.
// Callers must handle null.
TOrmaSys* TtsTechnical::currentSys() const {
  if (!part() || !FmtSys->isActive() || FmtSys->isEmpty()) return nullptr;
  int idx = -1;
  return FPart->GetSysByID(FmtSys->value("id").toString(), idx);
}

// Without a results view the divisor is 1, which leaves the impacts as totals. setImpactTitles
// makes the same distinction, so titles and numbers agree.
double TtsTechnical::TechnicalDivisor() const {
  return FResults ? FResults->GetTechnicalDivisor() : 1.0;
}

void TtsTechnical::setImpactTitles() {
  // The impact columns are titled after the switches that divide them (the results view's); without a
  // results view they are undivided totals, titled with the indicators' names.
  TdmLCA* lca = dmLCA();
  const QStringList headings = FResults ? FResults->unitView().headings : QStringList();
  for (int k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
    // Positions count from 1 and the headings from 0: for k = 2 the heading is entry 1 and the
    // column is "imp2". QStringList::value gives an empty string outside the list, so a short or
    // empty list leads to the indicator's name, and failing that to the field name itself.
    QString title = headings.value(k - 1);
    if (title.isEmpty())
      title = lca && k <= lca->IndicatorsCount() ? lca->GetIndicatorName(TIndPos(k))
                                                 : QStringLiteral("imp%1").arg(k);
    FmtSys->setDisplayName(QStringLiteral("imp%1").arg(k), title);
  }
}

void TtsTechnical::setResultsView(TtsTecLCA* view) {
  // Passing the same view again changes nothing. Without this test its switches would be connected
  // twice and each toggle would refresh the table twice.
  if (!view || view == FResults) return;
  FResults = view;
  // Adding the view to the layout also makes paTecResults its parent.
  paTecResults->layout()->addWidget(view);
  view->show();  // the page stack hid it
  // The switches divide the systems table as they divide the charts.
  for (QCheckBox* b : {view->byM2SRE(), view->byYear()})
    connect(b, &QCheckBox::toggled, this, [this] {
      if (part()) refreshCalcColumns();
    });
  UpdateTechnicalPageState();
}

// Call this after the change is in the part, since the node is recalculated at once. After a
// deletion pass the part, because the deleted element no longer exists.
void TtsTechnical::modified(TOrmaElem* element) {
  element->SetModified();
  FFrame.RecalcCurrentNode();
}

// Rewrites the calculated fields of all system rows in place, for instance after an edit or when a
// division switch is toggled. It is guarded because each post would otherwise come back through
// dsSysDataChange as a user edit.
void TtsTechnical::refreshCalcColumns() {
  if (!part()) return;
  // Saved and restored because calls nest: ShowTechnicalPage already holds the guard when it calls
  // this. Resetting to false here would leave its following calls to fillComponents and fillAreas
  // unguarded.
  const bool was = FUpdatingFromTec;
  FUpdatingFromTec = true;
  TdmTharmel* dm = currentDataModule();
  const TLCACalcVersion version = dm ? dm->LCAGetCalcVersion() : verMECO2023;
  const double divisor = TechnicalDivisor();
  setImpactTitles();
  // The loop moves the table's cursor, so the user's row is remembered and set again while the
  // guard still holds. A value below 0, meaning no current row, becomes the first row.
  const int current = FmtSys->recNo();
  FmtSys->disableControls();
  for (FmtSys->first(); !FmtSys->eof(); FmtSys->next()) {
    int idx = -1;
    TOrmaSys* sys = FPart->GetSysByID(FmtSys->value("id").toString(), idx);
    // A row without a matching system is left as it is. Skipping with continue keeps
    // disableControls and enableControls paired.
    if (!sys) continue;
    FmtSys->edit();
    CalcSysRow(*FmtSys, *sys, idx, divisor, version);
    FmtSys->post();
  }
  FmtSys->setRecNo(current < 0 ? 0 : current);
  FmtSys->enableControls();
  FUpdatingFromTec = was;
}

// Rebuilds the areas grid for the current system. The floor areas come from the project, the
// remaining ones from the whole part, and the areas served from the text in the system's row.
// Without a system or a project the grid is emptied.
void TtsTechnical::fillAreas() {
  TOrmaSys* sys = currentSys();
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = dm ? dm->project() : nullptr;
  if (!sys || !p) {
    Fmt__SysAreas->emptyTable();
    return;
  }
  TTecAreas floor{};
  // Categories count from 1, the array from 0: category 1 goes to floor[0].
  for (int c = 1; c <= TecAreaCount; ++c) floor[size_t(c - 1)] = p->catFloorArea(c);
  // Each row named by its building category ("Affectation" + its number: "Habitat collectif", ...).
  FillSysAreas(*Fmt__SysAreas, floor, FmtSys->value("areas").toString(), FPart->remAreas(),
               BuildingCategoryName);
}

void TtsTechnical::dsSysDataChange(bool fieldChanged) {
  // Leaves at once when the page or the frame is filling data. This is what separates a user's
  // edit from a programmatic one.
  if (FUpdatingFromTec || FFrame.UpdatingFromData() || !part() || FmtSys->isEmpty()) return;
  FUpdatingFromTec = true;
  TOrmaSys* sys = currentSys();
  if (sys && fieldChanged) {
    // The system counts as modified only if the whole row could be read; a refused row gives a
    // message instead of a recalculation.
    if (WriteSysRow(*FmtSys, *sys)) {
      modified(sys);
    } else if (TdmTharmel* dm = currentDataModule()) {
      dm->ShowMessage(kindName(), translated("msgTecRowNotRead",
                                             "Une valeur de cette installation n'est pas valable; "
                                             "l'installation garde ses valeurs."));
    }
  }
  if (!fieldChanged) showAreasTitle();
  fillAreas();
  FUpdatingFromTec = false;
  // Runs after the system has been written and recalculated, so the derived fields reflect the new
  // values. A plain change of row alters no value and needs no refresh.
  if (fieldChanged) refreshCalcColumns();
  UpdateTechnicalPageState();
}

// Takes over an edited served area: the whole grid is packed into the "areas" text of the system's
// row, then unpacked into the system. Going through the same text keeps row and system in
// agreement.
void TtsTechnical::dsSysAreasDataChange() {
  if (FUpdatingFromTec || FFrame.UpdatingFromData() || !part() || FmtSys->isEmpty()) return;
  TOrmaSys* sys = currentSys();
  if (!sys) return;
  // Needed before the post below: unguarded, it would run dsSysDataChange, whose fillAreas would
  // rebuild the very grid being edited.
  FUpdatingFromTec = true;
  const QString text = SysAreasText(*Fmt__SysAreas);
  FmtSys->edit();
  FmtSys->setValue("areas", text);
  FmtSys->post();
  for (int c = 1; c <= TecAreaCount; ++c) sys->setArea(c, TecAreaOfText(text, c));
  modified(sys);
  // The remaining areas of the part changed with it.
  const TTecAreas rest = FPart->remAreas();
  const int current = Fmt__SysAreas->recNo();
  Fmt__SysAreas->disableControls();
  for (Fmt__SysAreas->first(); !Fmt__SysAreas->eof(); Fmt__SysAreas->next()) {
    const int c = Fmt__SysAreas->value("id").toInt();
    // The row's id is its category number, used as c - 1: category 3 reads rest[2]. An id of 0
    // would wrap around as size_t, so ids outside the range are skipped.
    if (c < 1 || c > TecAreaCount) continue;
    Fmt__SysAreas->edit();
    Fmt__SysAreas->setValue("srest", rest[size_t(c - 1)]);
    Fmt__SysAreas->post();
  }
  Fmt__SysAreas->setRecNo(current);
  Fmt__SysAreas->enableControls();
  FUpdatingFromTec = false;
  refreshCalcColumns();
  UpdateTechnicalPageState();
}

void TtsTechnical::dsTecDataChange() {
  if (FUpdatingFromTec || FFrame.UpdatingFromData() || !part() || Fmt__Tec->isEmpty()) return;
  TOrmaTec* tec = FPart->GetTecByID(Fmt__Tec->value("uqid").toString());
  const int idx = Fmt__Tec->recNo();
  // The position decides when it is valid; the component found by id above serves just as a
  // fallback. Several rows could otherwise be hard to tell apart if they shared an id.
  if (idx >= 0 && idx < FPart->tecCount()) tec = FPart->tec(idx);
  if (!tec) return;
  tec->factor = Fmt__Tec->value("factor").toDouble();
  tec->lifespan = Fmt__Tec->value("lifespan").toInt();
  modified(tec);
  UpdateTechnicalPageState();
}

// Adds a system of the part's own kind and makes its row current. If the part returns no system,
// nothing changes.
void TtsTechnical::bbSys__AddClick() {
  if (!part()) return;
  TOrmaSys* sys = FPart->AddSys(FPart->tecType());
  if (!sys) return;
  // The system already exists with its values, so posting its new row must not write them back.
  FUpdatingFromTec = true;
  FillSysRow(*FmtSys, *sys);
  FUpdatingFromTec = false;
  FmtSys->last();
  refreshCalcColumns();
  // Called explicitly so that the areas and their title are refreshed whether or not last() moved
  // the cursor.
  dsSysDataChange(false);
  modified(sys);
  UpdateTechnicalPageState();
}

void TtsTechnical::bbSys__DeleteClick() {
  if (!part() || FmtSys->isEmpty()) return;
  int idx = -1;
  // The index is looked up before the row is deleted, as the id can no longer be read from it
  // afterwards.
  if (!FPart->GetSysByID(FmtSys->value("id").toString(), idx) || idx < 0) return;
  // Between the two deletions table and part are out of step. The guard keeps a row change from
  // being handled in that state.
  FUpdatingFromTec = true;
  FmtSys->deleteRecord();
  if (FmtSys->isEmpty()) Fmt__SysAreas->emptyTable();
  FPart->DeleteSys(idx);
  FUpdatingFromTec = false;
  modified(FPart.get());
  refreshCalcColumns();
  // The change of row was muted during the deletion, so the panel is brought up to date here for
  // the row that is now current.
  if (!FmtSys->isEmpty()) dsSysDataChange(false);
  UpdateTechnicalPageState();
}

void TtsTechnical::bbTecAddClick() {
  TdmTharmel* dm = currentDataModule();
  if (!part() || !dm || !dm->mtAllTecs() || dm->mtAllTecs()->isEmpty()) return;
  // The component comes from the current record of the pick list's table, not from a value passed
  // by the grid.
  TOrmaTec* tec = FPart->AddTec(dm->mtAllTecs()->value("uqid").toString());
  if (tec) {
    FUpdatingFromTec = true;
    // The table is refilled as a whole instead of gaining one row, which keeps its order equal to
    // that of the part.
    fillComponents();
    Fmt__Tec->last();
    FUpdatingFromTec = false;
    modified(tec);
  }
  UpdateTechnicalPageState();
}

void TtsTechnical::bbTecDeleteClick() {
  if (!part() || Fmt__Tec->isEmpty()) return;
  const int n = Fmt__Tec->recNo();
  // The row number serves directly as the component index, so it must lie within the part's list
  // before anything is deleted.
  if (n < 0 || n >= FPart->tecCount()) return;
  FPart->DeleteTec(n);
  FUpdatingFromTec = true;
  Fmt__Tec->deleteRecord();
  FUpdatingFromTec = false;
  modified(FPart.get());
  UpdateTechnicalPageState();
}

void TtsTechnical::ck__TecIsDetailedClick() {
  if (FFrame.UpdatingFromData() || !part()) return;
  FPart->setIsDetails(ck__TecIsDetailed->isChecked());
  UpdateTechnicalPageState();
  modified(FPart.get());
}

// Collects what the rules for cells, columns and page state depend on. The current system and the
// number of area rows are left out: the state calculation adds them, and the grid's cell rule,
// which calls this for each cell, passes its own system. Without a part or data module the related
// members keep their defaults.
TTecPageInput TtsTechnical::pageInput() const {
  TTecPageInput in;
  if (const TOrmaTechnical* shown = part()) {
    in.kind = shown->tecType();
    in.details = shown->isDetails();
    in.sysCount = shown->sysCount();
    in.tecCount = shown->tecCount();
  }
  if (TdmTharmel* dm = currentDataModule()) {
    in.dataVersion = dm->LCAGetDataVersion();
    in.calcVersion = dm->LCAGetCalcVersion();
    in.lifespanEditable = NormSwitch(dm->LCAGetCalcNorm(), TNormSwitch::systemsNeedLifespan);
  }
  return in;
}

// Recomputes FState and applies it to the controls. Call it after a change to the part, its
// counts, the current row or the results view; the lifespan rule of the components grid reads
// FState too.
void TtsTechnical::UpdateTechnicalPageState() {
  if (!part()) return;
  TTecPageInput in = pageInput();
  in.current = currentSys();
  in.areaRows = Fmt__SysAreas->recordCount();
  FState = TechnicalPageState(in);
  // Rebuilding replaces the columns and their delegates, so it is done only when the list for the
  // kind and data version differs from the one in place.
  if (TechnicalSysColumns(in.kind, in.dataVersion) != FSysColumns) setSysColumns();
  dgSys->viewport()->update();  // the cells follow the systems as they are set now
  dgSys->setVisible(FState.sysGridVisible);
  bbSys__Add->setEnabled(true);
  bbTecAdd->setEnabled(true);
  bbSys__Delete->setEnabled(FState.sysDeleteEnabled);
  bbTecDelete->setEnabled(FState.tecDeleteEnabled);
  ck__TecIsDetailed->setVisible(FState.detailsVisible);
  // The indices follow the order in which the constructor added the pages: 0 is the standard
  // input, 1 the detailed one.
  pcTecInput->setCurrentIndex(FState.detailedInput ? 1 : 0);
  paSysRight->setVisible(FState.areasPanel);
  dgSysAreas->setEnabled(FState.areasEnabled);
  if (FResults)
    FResults->setResultTabs(FState.resultsInstall, FState.resultsAffectation, FState.resultsComponent);
}

// Sets all texts in the current language; the constructor calls it too, so it must work without a
// part.
void TtsTechnical::afterTranslate() {
  laTecName->setText(kindName());
  ck__TecIsDetailed->setText(translated("TecIsDetailed", "Installations détaillées"));
  bbSys__Add->setText(translated("SysAdd", "Ajouter"));
  bbSys__Delete->setText(translated("SysDelete", "&Supprimer"));
  bbTecAdd->setText(translated("SysAdd", "Ajouter"));
  bbTecDelete->setText(translated("SysDelete", "&Supprimer"));
  for (const TColumnTitle& t : kTitles)
    FmtSys->setDisplayName(QString::fromLatin1(t.field), translated(t.id, t.text));
  setImpactTitles();
  Fmt__SysAreas->setDisplayName("name", translated("Affectation", "Affectation"));
  Fmt__SysAreas->setDisplayName("stot", translated("tecAreaTotal", "Surface [m²]"));
  Fmt__SysAreas->setDisplayName("srest", translated("tecAreaRest", "Reste [m²]"));
  Fmt__SysAreas->setDisplayName("surf", translated("tecAreaServed", "Desservie [m²]"));
  Fmt__Tec->setDisplayName("component", translated("tecComponent", "Composant"));
  Fmt__Tec->setDisplayName("factor", translated("tecFactor", "Quantité"));
  Fmt__Tec->setDisplayName("unit", translated("tecUnit", "Unité"));
  Fmt__Tec->setDisplayName("lifespan", translated("tecComponentLifespan", "Durée de vie [ans]"));
  showAreasTitle();
  // The components' names and units in the new language.
  if (part()) {
    const bool was = FUpdatingFromTec;
    FUpdatingFromTec = true;
    // Names and units are stored as text in the rows, so they have to be refilled. That moves the
    // cursor, hence the saved row; -1 means there was none to restore.
    const int row = Fmt__Tec->recNo();
    fillComponents();
    if (row >= 0) Fmt__Tec->setRecNo(row);
    FUpdatingFromTec = was;
  }
}

// Uses the number of the current row, so it has to be called again when the row changes. With the
// default text, system 2 gives "Surfaces pour installation # 2"; without systems the title is
// empty.
void TtsTechnical::showAreasTitle() {
  laAreasTitle->setText(FmtSys->isEmpty() ? QString()
                                          : translated("areasTitle", "Surfaces pour installation # ") +
                                                FmtSys->value("no").toString());
}
