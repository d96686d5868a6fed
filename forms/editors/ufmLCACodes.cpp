/*
 * Lets the user link a material to an entry in each LCA database version and enter its
 * manufacturer values. EditLCACodes loads the reference data of the versions, Prepare copies the
 * caller's values into the dialog and builds the rows, and the values go back to the caller only
 * after Ok. All edits work on the copies FCodes and FManuf. FCodes and the "identical to previous"
 * ticks together decide each version's link, so a change to either ends in RefreshVersionRows.
 * EditVersion opens the entry tree beside the rows, and AcceptEntry or CancelEntry closes it
 * again.
 */
#include "ufmLCACodes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <algorithm>

#include "uDisplayNumbers.h"
#include "uEditorTexts.h"
#include "uHelpers.h"
#include "uLCAArith.h"
#include "uLCAConcrete.h"
#include "uLCAInventory.h"
#include "uLCALang.h"
#include "uLCAUtils.h"
#include "uLuxembourg.h"
#include "uNumericEdit.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmLCA.h"
#include "ufmConcrete.h"

namespace {

// The line with this name gets no row among the manufacturer values; the eco-product also travels
// as a parameter of its own.
const QString kEcoProductLine = QStringLiteral("ecoProduct");
// Manufacturer lines of the Luxembourg indicators; every other line is a Swiss one.
const QStringList kLuxIndicators = {QStringLiteral("Ieco"), QStringLiteral("Ieco12"), QStringLiteral("Ienv"),
                                    QStringLiteral("Iprim")};
// The eco-product codes of the (hidden) selector after its "non défini" entry.
const QStringList kEcoProducts = {QStringLiteral("eco1"), QStringLiteral("eco2"), QStringLiteral("ecoBase")};
const QString kObsoleteCategory = QStringLiteral("99");
constexpr int kCategoryRole = Qt::UserRole;
// Material items hold their guid under this role. Category items have nothing there, so an empty
// string is how the tree code tells a heading from a selectable entry.
constexpr int kEntryRole = Qt::UserRole + 1;
// Used when no LCA module is at hand or when it answers a negative digit count.
constexpr int kDefaultManufDigits = 2;
// The version rows and their boxes, in pixels at 96 dpi: a row's height; a box shows its rows and its
// frame, at most seven rows (more scroll inside the box); the Luxembourg box has room for the insulation.
constexpr int kVersionRowHeight = 29;
constexpr int kBoxFrame = 30;
constexpr int kMaxShownRows = 7;
constexpr int kScrollingBoxFrame = 20;
constexpr int kLuxInsulationRoom = 20;
constexpr double kDesignDpi = 96;
// Energies of the calculator are in kWh; the manufacturer lines hold MJ (kMJPerKWh).

bool isLuxIndicator(const QString& name) {
  return std::any_of(kLuxIndicators.begin(), kLuxIndicators.end(),
                     [&](const QString& l) { return l.compare(name, Qt::CaseInsensitive) == 0; });
}

// The part before the first '=': "gwp=0.5" gives "gwp", and a line without '=' is returned whole.
QString lineName(const QString& line) {
  return line.section(u'=', 0, 0);
}

// Only WindowText is replaced. The normal colour is read from the label's own Highlight role,
// which stays untouched, so a label can switch between the two states any number of times.
void setRed(QLabel* label, bool red) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, red ? QColor(Qt::red) : label->palette().color(QPalette::Highlight));
  label->setPalette(p);
}

}  // namespace

// Converts the impacts of one cubic metre of concrete to one kilogram and adds the elimination,
// which is already per kilogram. With a GWP of 240 per m³, a density of 2400 and an elimination of
// 0.01, the result is 240 / 2400 + 0.01 = 0.11. Only the two energies are also converted from kWh
// to MJ.
QList<QPair<QString, double>> ConcreteManufacturerValues(const TLCAImpact& perM3, double density,
                                                         const TLCAImpact& eliminationPerKg) {
  // A density of zero or less would make the division meaningless; the production part then counts
  // as 0 and the elimination alone remains.
  const auto perKg = [density](double v) { return density > 0 ? v / density : 0.0; };
  return {{QStringLiteral("nre"), (perKg(perM3.CEDnre) + eliminationPerKg.CEDnre) * kMJPerKWh},
          {QStringLiteral("ced"), (perKg(perM3.CEDtot) + eliminationPerKg.CEDtot) * kMJPerKWh},
          {QStringLiteral("gwp"), perKg(perM3.GWP) + eliminationPerKg.GWP},
          {QStringLiteral("ubp"), perKg(perM3.UBP) + eliminationPerKg.UBP},
          {QStringLiteral("cbio"), perKg(perM3.Cbio) + eliminationPerKg.Cbio}};
}

TfmLCACodes::TfmLCACodes(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmLCACodes"));
  buildControls();
}

TfmLCACodes::~TfmLCACodes() = default;

// Runs once, from the constructor, and creates the fixed frame of the dialog. The version rows and
// the manufacturer rows depend on the data being edited, so their containers stay empty here until
// Prepare fills them.
void TfmLCACodes::buildControls() {
  setWindowTitle(componentText("EditLCACodes", "Edition des liens vers les bases de données LCA"));
  auto* main = new QVBoxLayout(this);
  auto* splitter = new QSplitter(this);
  splitter->setObjectName(QStringLiteral("spCodes"));
  main->addWidget(splitter, 1);

  pcCodes = new QTabWidget(splitter);
  pcCodes->setObjectName(QStringLiteral("pcCodes"));
  auto* scroll = new QScrollArea(pcCodes);
  scroll->setObjectName(QStringLiteral("tsDatabases"));
  scroll->setWidgetResizable(true);
  auto* databases = new QWidget(scroll);
  FDatabasesLayout = new QVBoxLayout(databases);
  scroll->setWidget(databases);
  pcCodes->addTab(scroll, componentText("tsDatabases", "Bases de données"));

  auto* manufPage = new QWidget(pcCodes);
  manufPage->setObjectName(QStringLiteral("tsManufacturer"));
  auto* manufLayout = new QVBoxLayout(manufPage);
  FSwiss = new QGroupBox(componentText("gbManufSwiss", "Suisse"), manufPage);
  FSwiss->setObjectName(QStringLiteral("gbManufSwiss"));
  // Both group boxes need their form layout from the start: buildManufacturerRows casts
  // box->layout() to QFormLayout without checking it.
  new QFormLayout(FSwiss);
  FLux = new QGroupBox(componentText("gbManufLux", "Luxembourg"), manufPage);
  FLux->setObjectName(QStringLiteral("gbManufLux"));
  new QFormLayout(FLux);
  cd__ConcreteCalculator =
      new QPushButton(componentText("ConcreteCalculator", "Calculateur de béton"), manufPage);
  cd__ConcreteCalculator->setObjectName(QStringLiteral("cd__ConcreteCalculator"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a value field
  // could then press this one. The same holds for the other buttons switched off this way.
  cd__ConcreteCalculator->setAutoDefault(false);
  connect(cd__ConcreteCalculator, &QPushButton::clicked, this, [this] { runConcreteCalculator(); });
  cbEcoProduct = new QComboBox(manufPage);
  cbEcoProduct->setObjectName(QStringLiteral("cbEcoProduct"));
  cbEcoProduct->addItem(componentText("ecoUndefined", "non défini"));
  cbEcoProduct->addItem(componentText("ecoProduct1", "eco 1"));
  cbEcoProduct->addItem(componentText("ecoProduct2", "eco 2"));
  cbEcoProduct->addItem(componentText("ecoProductBase", "eco Bas"));
  // Prepare sets the index of this hidden selector, but EditLCACodes hands back FEcoProduct, not
  // the selector's choice.
  cbEcoProduct->setVisible(false);
  manufLayout->addWidget(FSwiss);
  manufLayout->addWidget(FLux);
  manufLayout->addWidget(cd__ConcreteCalculator, 0, Qt::AlignLeft);
  manufLayout->addWidget(cbEcoProduct);
  manufLayout->addStretch(1);
  pcCodes->addTab(manufPage, componentText("tsManufacturer", "Données du fabricant"));

  // The entry tree of the version being linked, shown beside the rows while a link is chosen.
  FEntryPanel = new QWidget(splitter);
  FEntryPanel->setObjectName(QStringLiteral("paEdit"));
  auto* entryLayout = new QVBoxLayout(FEntryPanel);
  laEditHeading = new QLabel(FEntryPanel);
  laEditHeading->setObjectName(QStringLiteral("laEditHeading"));
  QFont bold = laEditHeading->font();
  bold.setBold(true);
  laEditHeading->setFont(bold);
  entryLayout->addWidget(laEditHeading);
  tvData = new QTreeWidget(FEntryPanel);
  tvData->setObjectName(QStringLiteral("tvData"));
  tvData->setHeaderHidden(true);
  // Moving through the tree only shows the entry's details; the link changes on a double click or
  // with the accept button, both through AcceptEntry.
  connect(tvData, &QTreeWidget::currentItemChanged, this, [this] { onTreeSelection(); });
  connect(tvData, &QTreeWidget::itemDoubleClicked, this, [this] { AcceptEntry(); });
  entryLayout->addWidget(tvData, 1);
  auto* indicators = new QWidget(FEntryPanel);
  indicators->setObjectName(QStringLiteral("paIndicators"));
  auto* grid = new QFormLayout(indicators);
  FEntryUnit = new QLabel(indicators);
  FEntryUnit->setObjectName(QStringLiteral("laUnitRef"));
  grid->addRow(componentText("laUnitRef", "Unité de référence"), FEntryUnit);
  for (int i = 0; i < 4; ++i) {
    FIndicatorLabels[size_t(i)] = new QLabel(indicators);
    FIndicatorLabels[size_t(i)]->setObjectName(QStringLiteral("laIndName%1").arg(i + 1));
    FIndicatorValues[size_t(i)] = new QLabel(indicators);
    FIndicatorValues[size_t(i)]->setObjectName(QStringLiteral("laIndValue%1").arg(i + 1));
    grid->addRow(FIndicatorLabels[size_t(i)], FIndicatorValues[size_t(i)]);
  }
  // Stays hidden until onTreeSelection finds a material behind the current item; a category has no
  // indicators to show.
  indicators->setVisible(false);
  entryLayout->addWidget(indicators);
  auto* entryButtons = new QHBoxLayout;
  bbEditOk = new QPushButton(componentText("bbEditOk", "Accepter"), FEntryPanel);
  bbEditOk->setObjectName(QStringLiteral("bbEditOk"));
  bbEditOk->setAutoDefault(false);
  bbEditCancel = new QPushButton(componentText("bbEditCancel", "Annuler"), FEntryPanel);
  bbEditCancel->setObjectName(QStringLiteral("bbEditCancel"));
  bbEditCancel->setAutoDefault(false);
  connect(bbEditOk, &QPushButton::clicked, this, [this] { AcceptEntry(); });
  connect(bbEditCancel, &QPushButton::clicked, this, [this] { CancelEntry(); });
  entryButtons->addStretch(1);
  entryButtons->addWidget(bbEditOk);
  entryButtons->addWidget(bbEditCancel);
  entryLayout->addLayout(entryButtons);
  FEntryPanel->setVisible(false);

  auto* buttons = new QDialogButtonBox(this);
  bb__Ok = buttons->addButton(componentText("Ok", "&Ok"), QDialogButtonBox::AcceptRole);
  bb__Ok->setObjectName(QStringLiteral("bb__Ok"));
  bb__Cancel = buttons->addButton(componentText("Cancel", "&Annuler"), QDialogButtonBox::RejectRole);
  bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
  // Confirm has to come before accept, because EditLCACodes looks at FOk as soon as exec returns.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Confirm();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, [this] {
    FOk = false;
    reject();
  });
  main->addWidget(buttons);
  resize(900, 600);
}

// ---------------------------------------------------------------------------------------------------------
// Opening

bool TfmLCACodes::EditLCACodes(TLCADataVersionLCACode& codes, QString& luxInsulation, QString& ecoProduct,
                               QStringList& manufacturer) {
  // The reference parameters are written only at the end, after Ok, so a cancelled dialog leaves
  // the caller's values as they were.
  TTharmelServices* s = dmTharmel();
  // Without the services there is no program folder or options to load from. The dialog still
  // opens, with whatever reference data FVersions already holds.
  if (s) {
    TLCACalcOptions options;
    s->LCAGetCalcOptions(options);
    const int language = s->dico() ? s->dico()->ActiveLang() : 0;
    LoadVersionReferenceData(s->ProgramFolder() + QStringLiteral("LCA/"), options, language);
  }
  Prepare(codes, luxInsulation, ecoProduct, manufacturer);
  // Cleared before exec so that a dialog dismissed without its buttons, for instance with Escape,
  // counts as cancelled, and so that an earlier Ok has no effect on this run.
  FOk = false;
  exec();
  if (!FOk) return false;
  codes = FCodes;
  luxInsulation = this->luxInsulation();
  manufacturer = FManuf;
  ecoProduct = FEcoProduct;
  return true;
}

// Connects to each version of each database in turn and keeps its category tree, its materials and
// the name, unit and digits of four indicators in FVersions. The rows and the entry tree are later
// served from there without a connection.
void TfmLCACodes::LoadVersionReferenceData(const QString& lcaPath, const TLCACalcOptions& options,
                                           int language) {
  // A working copy, since the data version and the calculation version change from one turn of the
  // loop to the next.
  TLCACalcOptions opts = options;
  const TLCALang lang{language};
  for (int db = 0; db < LCADataBaseCount; ++db) {
    std::vector<TLCADataVersion> versions = DatabaseVersionsNewestFirst(TLCADataBase(db));
    // Oldest first, so that the newest KBOB version is the last to set opts.calcVersion. Newest
    // first would leave the oldest one's calculation version behind for the databases that follow.
    std::reverse(versions.begin(), versions.end());
    for (TLCADataVersion dv : versions) {
      // The other databases keep the calculation version set last, that of the newest KBOB version.
      if (db == dbKBOB) opts.calcVersion = LCADataVersionInfo[dv].calcVersion;
      opts.dataVersion = dv;
      opts.indStr.clear();
      TdmLCA lca;
      TLCAVersionReference ref;
      ref.loaded =
          lca.Connect(lcaPath, GetDataVersionCalcNorm(dv), opts, QString(), lang) && lca.dataVersion() == dv;
      // A connection that comes up with a different data version counts as not loaded, as its
      // materials would be offered under the wrong version.
      if (ref.loaded) {
        ref.categoriesXml = lca.GetCategoriesXML(QStringLiteral("materials"));
        lca.FillListofMaterials(ref.entries, lang, true, false, QString());
        for (int pos = LCAIndPosFirst; pos < LCAIndPosFirst + 4; ++pos) {
          TIndicInfo& info = ref.indicators[size_t(pos - LCAIndPosFirst)];
          info.name = lca.GetIndicatorName(pos);
          // Gives texts such as "[MJ/unité]"; the middle part can be translated.
          info.unity = QStringLiteral("[") + lca.GetIndicatorUnit(pos, false, false, true, false) +
                       componentText("unit", "/unité") + QStringLiteral("]");
          info.digits = lca.GetIndicatorDigits(pos);
        }
      }
      // Stored even when loading failed, so that an empty reference replaces the one of an earlier
      // call instead of leaving outdated entries.
      FVersions[dv] = std::move(ref);
    }
  }
}

// Supplies the reference of one version directly, without a connection. Rows already on screen
// keep their text until the next RefreshVersionRows.
void TfmLCACodes::setReference(TLCADataVersion dv, TLCAVersionReference reference) {
  FVersions[dv] = std::move(reference);
}

// The members are copied first because both build methods read them: FCodes for the ticks,
// FLuxInsulation for the insulation box and FManuf for the value fields. RefreshVersionRows comes
// last, as it needs the finished rows.
void TfmLCACodes::Prepare(const TLCADataVersionLCACode& codes, const QString& luxInsulation,
                          const QString& ecoProduct, const QStringList& manufacturer) {
  FManuf = manufacturer;
  FEcoProduct = ecoProduct;
  FLuxInsulation = luxInsulation;
  FCodes = codes;
  buildVersionRows();
  buildManufacturerRows();
  // indexOf answers -1 for an empty or unknown code, which becomes 0, the "non défini" entry;
  // "eco2" is at 1 and selects item 2.
  cbEcoProduct->setCurrentIndex(int(kEcoProducts.indexOf(ecoProduct)) + 1);
  pcCodes->setCurrentIndex(0);
  RefreshVersionRows();
}

// Builds one box per database with its versions newest first. It can run again for another
// material, as it begins by removing everything from the previous run.
void TfmLCACodes::buildVersionRows() {
  // takeAt hands over ownership of the layout item but does not delete its widget, so both are
  // deleted here. For the stretch at the end widget() is null, and deleting null does nothing.
  while (QLayoutItem* item = FDatabasesLayout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // These pointers refer to widgets that were just deleted. Cleared, they make RefreshVersionRows,
  // identicalFlags and luxInsulation pass over rows and boxes that do not exist.
  FRows = {};
  cbLuxInsulation = nullptr;
  ck__InsulationIEco12 = nullptr;
  for (int db = 0; db < LCADataBaseCount; ++db) {
    auto* box =
        new QGroupBox(QString::fromUtf8(LCADataBaseNames[size_t(db)]), FDatabasesLayout->parentWidget());
    box->setObjectName(QStringLiteral("gbDatabase_%1").arg(db));
    auto* boxLayout = new QVBoxLayout(box);
    auto* scroll = new QScrollArea(box);
    scroll->setObjectName(QStringLiteral("sbDatabase_%1").arg(db));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rowsWidget = new QWidget(scroll);
    auto* rows = new QVBoxLayout(rowsWidget);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    scroll->setWidget(rowsWidget);
    boxLayout->addWidget(scroll, 1);
    const double scale = logicalDpiY() / kDesignDpi;
    const int rowHeight = int(kVersionRowHeight * scale);
    int rowCount = 0;
    for (TLCADataVersion dv : DatabaseVersionsNewestFirst(TLCADataBase(db))) {
      TVersionRow& r = FRows[dv];
      const QString suffix = QStringLiteral("__%1").arg(int(dv));
      r.panel = new QWidget(rowsWidget);
      r.panel->setFixedHeight(rowHeight);
      ++rowCount;
      r.panel->setObjectName(QStringLiteral("paVersion") + suffix);
      auto* line = new QHBoxLayout(r.panel);
      line->setContentsMargins(0, 0, 0, 0);
      r.name = new QLabel(QString::fromUtf8(LCADataVersionInfo[dv].shortName), r.panel);
      r.name->setObjectName(QStringLiteral("laVersionName") + suffix);
      // A common minimum width makes the ticks and links of the rows start at the same place
      // despite names of different length.
      r.name->setMinimumWidth(r.name->fontMetrics().horizontalAdvance(QStringLiteral("2022 v62 ")));
      r.identical = new QCheckBox(componentText("IdenticalPrevious", "Idem version précédente"), r.panel);
      r.identical->setObjectName(QStringLiteral("ck__IdenticalPrevious") + suffix);
      r.identical->setVisible(HasPreviousVersionInDatabase(dv));
      // An empty code means "same as the previous version", so it appears as a tick. The oldest
      // version of a database has nothing to refer to: its box is hidden and unticked.
      r.identical->setChecked(HasPreviousVersionInDatabase(dv) && FCodes[dv].isEmpty());
      r.link = new QLabel(r.panel);
      r.link->setObjectName(QStringLiteral("laCodeName") + suffix);
      r.link->setTextInteractionFlags(Qt::NoTextInteraction);
      // Both buttons without caption: a picture, and the hint says what they do.
      r.edit = new QPushButton(r.panel);
      r.edit->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
      r.edit->setObjectName(QStringLiteral("bbEdit") + suffix);
      r.edit->setToolTip(componentText("bbEditHint", "Choisir le matériau de référence"));
      r.edit->setAutoDefault(false);
      r.unlink = new QPushButton(r.panel);
      r.unlink->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
      r.unlink->setObjectName(QStringLiteral("bbUnlink") + suffix);
      r.unlink->setToolTip(componentText("bbUnlinkHint", "Supprimer le lien"));
      r.unlink->setAutoDefault(false);
      line->addWidget(r.name);
      line->addWidget(r.identical);
      line->addWidget(r.link, 1);
      line->addWidget(r.edit);
      line->addWidget(r.unlink);
      // The clicked signal comes from the user only. With toggled, the setChecked calls in
      // SetIdentical and AcceptEntry would call back into this handler. The version is captured by
      // value because dv changes with each turn of the loop.
      connect(r.identical, &QCheckBox::clicked, this, [this, dv](bool on) { SetIdentical(dv, on); });
      connect(r.edit, &QPushButton::clicked, this, [this, dv] { EditVersion(dv); });
      connect(r.unlink, &QPushButton::clicked, this, [this, dv] { Unlink(dv); });
      rows->addWidget(r.panel);
    }
    if (db == dbLux) {
      auto* insulation = new QHBoxLayout;
      ck__InsulationIEco12 = new QCheckBox(componentText("InsulationIEco12", "Isolant Ieco12"), box);
      ck__InsulationIEco12->setObjectName(QStringLiteral("ck__InsulationIEco12"));
      cbLuxInsulation = new QComboBox(box);
      cbLuxInsulation->setObjectName(QStringLiteral("cbLuxInsulation"));
      int selected = -1;
      for (int i = 0; i < LuxInsulationCount; ++i) {
        cbLuxInsulation->addItem(QString::fromUtf8(LuxInsulationTable[size_t(i)].name), i);
        // The first test keeps a material without insulation from being compared with the table at
        // all; selected then stays -1, which leaves the list without a choice and the box
        // unticked.
        if (!FLuxInsulation.isEmpty() &&
            SameLCACode(QString::fromLatin1(LuxInsulationTable[size_t(i)].guid), FLuxInsulation))
          selected = i;
      }
      cbLuxInsulation->setCurrentIndex(selected);
      ck__InsulationIEco12->setChecked(selected >= 0);
      connect(ck__InsulationIEco12, &QCheckBox::clicked, this, [this] { RefreshVersionRows(); });
      insulation->addWidget(ck__InsulationIEco12);
      insulation->addWidget(cbLuxInsulation, 1);
      boxLayout->addLayout(insulation);
    }
    // Three rows give 3 * 29 + 30 = 117 pixels. Ten rows would give 320 but are held to 7 * 29 +
    // 20 = 223, and the rest scrolls. The limit already applies at seven rows, where 233 becomes
    // 223.
    int height = std::min(rowCount * kVersionRowHeight + kBoxFrame,
                          kMaxShownRows * kVersionRowHeight + kScrollingBoxFrame);
    if (db == dbLux) height += kLuxInsulationRoom;
    // Scaled from 96 dpi to the screen: at 120 dpi 117 becomes 146. The minimum size hint takes
    // over when the style or font needs more room than that.
    box->setFixedHeight(std::max(int(height * scale), box->minimumSizeHint().height()));
    FDatabasesLayout->addWidget(box);
  }
  FDatabasesLayout->addStretch(1);
}

// Makes one value field per line of FManuf and spreads them over the Swiss and Luxembourg boxes.
// The fields write straight back into FManuf, so EditLCACodes has nothing to collect at the end.
void TfmLCACodes::buildManufacturerRows() {
  // The list holds plain pointers to the fields, which removeRow deletes just below.
  FManufEdits.clear();
  for (QGroupBox* box : {FSwiss, FLux}) {
    auto* form = static_cast<QFormLayout*>(box->layout());
    while (form->rowCount() > 0) form->removeRow(0);
  }
  TdmLCA* lca = dmLCA();
  // Sorting changes the order of display only; index remembers where the line is in FManuf, so
  // that a value typed later goes back to its own place.
  struct TLine {
    int index;
    QString name, cls;
  };
  std::vector<TLine> lines;
  for (int i = 0; i < FManuf.size(); ++i) {
    const QString name = lineName(FManuf[i]);
    if (name.compare(kEcoProductLine, Qt::CaseInsensitive) == 0) continue;
    lines.push_back({i, name, lca ? lca->GetIndicatorClassFromAbr(name).left(1) : QString()});
  }
  // Groups the lines by the first letter of their indicator class. The stable sort keeps the
  // stored order within a class, and keeps it for the whole list when there is no LCA module and
  // all classes are empty.
  std::stable_sort(lines.begin(), lines.end(), [](const TLine& a, const TLine& b) { return a.cls < b.cls; });
  int swiss = 0, lux = 0;
  for (const TLine& l : lines) {
    QGroupBox* box = isLuxIndicator(l.name) ? FLux : FSwiss;
    ++(box == FLux ? lux : swiss);
    auto* panel = new QWidget(box);
    panel->setObjectName(QStringLiteral("paManuf") + l.name);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto* edit = new TNumericEdit(panel);
    edit->setObjectName(QStringLiteral("enManufValue") + l.name);
    edit->SetValueType(vtFloat);
    const int digits = lca ? lca->GetIndicatorDigitsFromAbr(l.name) : -1;
    edit->SetDecimal(digits >= 0 ? digits : kDefaultManufDigits);
    edit->setAlignment(Qt::AlignRight);
    // Everything after the first '='; a line without one gives an empty text, which is shown as 0
    // without a message.
    const QString stored = FManuf[l.index].section(u'=', 1).trimmed();
    edit->ImmediateSetValue(StrToFloatDotDef(stored, 0), false);
    // A stored value that is no number stays as it is (nothing is written unless the user types one); its
    // field says so.
    long double readable = 0;
    if (!stored.isEmpty() && !TryStrToFloatDot(stored, readable))
      edit->ShowRefused(componentText("ManufValueNotANumber", "La valeur enregistrée n'est pas un nombre :") +
                        QLatin1Char(' ') + stored);
    const int index = l.index;
    // Connected after the stored value was set, so filling the field cannot rewrite the line. A
    // typed 0.7 turns "gwp=0.5" into "gwp=0.7"; the name is taken from the line itself and keeps
    // its spelling.
    connect(edit, &TNumericEdit::changed, this, [this, edit, index] {
      // The index belongs to the list the rows were built from; the test keeps a field from
      // writing past the end of a shorter one.
      if (index < FManuf.size())
        FManuf[index] = lineName(FManuf[index]) + QStringLiteral("=") + FloatToStrDot(edit->Value());
    });
    auto* unit = new QLabel(QStringLiteral("[") + (lca ? lca->GetIndicatorUnitFromAbr(l.name) : QString()) +
                                QStringLiteral("/kg]"),
                            panel);
    unit->setObjectName(QStringLiteral("laManufUnit") + l.name);
    row->addWidget(edit, 1);
    row->addWidget(unit);
    auto* name = new QLabel(l.name, box);
    name->setObjectName(QStringLiteral("laManufName") + l.name);
    static_cast<QFormLayout*>(box->layout())->addRow(name, panel);
    FManufEdits.push_back({l.name, edit});
  }
  // A box without lines would be an empty frame, so it is hidden.
  FSwiss->setVisible(swiss > 0);
  FLux->setVisible(lux > 0);
}

// ---------------------------------------------------------------------------------------------------------
// Rows

TLCAIdenticalFlags TfmLCACodes::identicalFlags() const {
  // Reads the ticks from the rows, where they are kept. A version without a row, or with no
  // earlier version in its database, counts as not identical.
  TLCAIdenticalFlags out{};
  for (int v = 0; v < LCADataVersionCount; ++v)
    out[size_t(v)] = FRows[size_t(v)].identical && FRows[size_t(v)].identical->isChecked() &&
                     HasPreviousVersionInDatabase(TLCADataVersion(v));
  return out;
}

// Searches the materials of one version for a code and answers the first match, or null for an
// empty or unknown code. The entry belongs to FVersions, so the pointer must not be kept after
// that version's reference is replaced.
const TLCAMatInfo* TfmLCACodes::entryOf(TLCADataVersion dv, const QString& code) const {
  if (code.isEmpty()) return nullptr;
  for (const auto& e : FVersions[dv].entries)
    if (e && e->isMat && SameLCACode(e->guid, code)) return e.get();
  return nullptr;
}

bool TfmLCACodes::entryExists(TLCADataVersion dv, const QString& code) const {
  return entryOf(dv, code) != nullptr;
}

// The state takes the ticks into account, so it can rest on the code of another version. The
// lookup passed in checks whether a code exists among the materials of dv itself.
TLCALinkState TfmLCACodes::linkState(TLCADataVersion dv) const {
  QString resolved;
  return VersionLinkState(
      FCodes, identicalFlags(), dv, [this, dv](const QString& c) { return entryExists(dv, c); }, resolved);
}

// Gives the reason when there is no usable link, otherwise the material's name. The name is looked
// up with the resolved code, so a row ticked as identical shows a name although its own code is
// empty.
QString TfmLCACodes::linkText(TLCADataVersion dv) const {
  QString resolved;
  switch (VersionLinkState(
      FCodes, identicalFlags(), dv, [this, dv](const QString& c) { return entryExists(dv, c); }, resolved)) {
    case TLCALinkState::NoLink:
      return componentText("LCAnoLink", "Aucun lien!");
    case TLCALinkState::NoPrevious:
      return componentText("LCALinkNoPrevious", "Lien précédent non défini!");
    case TLCALinkState::NotExists:
      return componentText("LCALinkNotExists", "Matériau n'existant plus!");
    case TLCALinkState::Linked:
      break;
  }
  const TLCAMatInfo* e = entryOf(dv, resolved);
  return e ? e->name : QString();
}

void TfmLCACodes::RefreshVersionRows() {
  // A category can be the current item too, but it cannot be accepted as a link.
  if (tvData->currentItem())
    bbEditOk->setEnabled(!tvData->currentItem()->data(0, kEntryRole).toString().isEmpty());
  bbEditCancel->setEnabled(true);
  TTharmelServices* s = dmTharmel();
  // The fallback only gives projectVersion a value; without services the button below is disabled
  // anyway.
  const TLCADataVersion projectVersion = s ? s->LCAGetDataVersion() : datKBOB2022v7;
  cd__ConcreteCalculator->setEnabled(s && s->IsLCA() &&
                                     (projectVersion == datKBOB2022v6 || projectVersion == datKBOB2022v62 ||
                                      projectVersion == datKBOB2022v7));
  // All rows are renewed, not just the changed one, because versions ticked as identical depend on
  // the link of an earlier version.
  for (int v = 0; v < LCADataVersionCount; ++v) {
    const TVersionRow& r = FRows[size_t(v)];
    if (!r.panel) continue;
    r.edit->setEnabled(true);
    // A row that follows the previous version has no link of its own to remove; the tick has to go
    // first.
    r.unlink->setEnabled(!r.identical->isChecked());
    const TLCALinkState state = linkState(TLCADataVersion(v));
    r.link->setText(linkText(TLCADataVersion(v)));
    setRed(r.link, state != TLCALinkState::Linked);
  }
}

void TfmLCACodes::Unlink(TLCADataVersion dv) {
  // Not an empty string, since that would be read as "same as the previous version" the next time
  // the rows are built.
  FCodes[dv] = QStringLiteral("-");
  RefreshVersionRows();
}

// Ticking drops the version's own code. Unticking does not bring it back: the code stays empty
// until an entry is accepted or Unlink sets its mark. Either way the entry panel closes, and a
// choice in progress is dropped.
void TfmLCACodes::SetIdentical(TLCADataVersion dv, bool identical) {
  if (!FRows[dv].identical || !HasPreviousVersionInDatabase(dv)) return;
  FRows[dv].identical->setChecked(identical);
  if (identical) FCodes[dv].clear();
  RefreshVersionRows();
  showEntryPanel(false);
}

// ---------------------------------------------------------------------------------------------------------
// Choosing a link

bool TfmLCACodes::choosing() const {
  // isHidden reflects the panel's own setting, whereas isVisible would also be false while the
  // dialog itself is not on screen.
  return !FEntryPanel->isHidden();
}

// Ok and Cancel of the dialog are disabled while an entry is being chosen, so the choice has to be
// accepted or cancelled first.
void TfmLCACodes::showEntryPanel(bool shown) {
  FEntryPanel->setVisible(shown);
  bb__Ok->setEnabled(!shown);
  bb__Cancel->setEnabled(!shown);
}

// Rebuilds the tree for one version: first the categories from the XML, then the materials placed
// under them, then the selection of the entry linked so far.
void TfmLCACodes::EditVersion(TLCADataVersion dv) {
  showEntryPanel(true);
  // Clearing and filling would otherwise fire currentItemChanged, and onTreeSelection would look
  // up entries under the previous FVersionEditing while the tree is half built.
  tvData->blockSignals(true);
  tvData->clear();
  QHash<QString, QTreeWidgetItem*> byId;  // category ids ignoring case
  QXmlStreamReader xml(FVersions[dv].categoriesXml);
  // The categories still open at the current point of the XML. The last one is the parent of the
  // next category, and an empty stack means a top-level one.
  std::vector<QTreeWidgetItem*> open;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("category")) {
      const QXmlStreamAttributes a = xml.attributes();
      const QString id = a.value(QLatin1String("id")).toString();
      const QString kbob = a.value(QLatin1String("kbob_id")).toString();
      const QString name = a.value(QLatin1String("name")).toString();
      QTreeWidgetItem* item = open.empty() ? new QTreeWidgetItem(tvData) : new QTreeWidgetItem(open.back());
      QString text = name;
      // Only top-level categories show their number. A number of three characters is followed by
      // one space and any other by three, so "123" and "01" put their names at about the same
      // position.
      if (open.empty() && !kbob.isEmpty())
        text = kbob + (kbob.size() == 3 ? QStringLiteral(" ") : QStringLiteral("   ")) + name;
      item->setText(0, text);
      item->setData(0, kCategoryRole, id);
      item->setBackground(0, tvData->palette().brush(QPalette::Button));
      byId.insert(id.toUpper(), item);
      open.push_back(item);
    } else if (xml.isEndElement() && xml.name() == QLatin1String("category")) {
      if (!open.empty()) open.pop_back();
    }
  }
  // Created up front because obsolete materials are placed here instead of in their own category;
  // it is removed again when none turned up.
  auto* obsolete = new QTreeWidgetItem(tvData);
  obsolete->setText(0, componentText("obsoleteMaterials", "Matériaux obsolètes (à ne plus utiliser)"));
  obsolete->setData(0, kCategoryRole, kObsoleteCategory);
  obsolete->setBackground(0, tvData->palette().brush(QPalette::Button));
  QTreeWidgetItem* current = nullptr;
  for (const auto& e : FVersions[dv].entries) {
    if (!e || !e->isMat || !IsLinkingCode(e->guid)) continue;
    QTreeWidgetItem* parent = e->isOld ? obsolete : byId.value(e->categID.toUpper());
    // A material whose category is not in the XML has no place in the tree and cannot be chosen.
    if (!parent) continue;
    auto* item = new QTreeWidgetItem(parent);
    item->setText(
        0, e->kbob_id.isEmpty() ? e->name : e->name + QStringLiteral(" (") + e->kbob_id + QLatin1Char(')'));
    item->setData(0, kEntryRole, e->guid);
    item->setBackground(0, QBrush(Qt::white));
    item->setForeground(0, QBrush(Qt::black));
    // Compares with the version's own code, not with one taken over from an earlier version. The
    // first match wins if several entries fit.
    if (!current && SameLCACode(e->guid, FCodes[dv])) current = item;
  }
  if (obsolete->childCount() == 0) delete obsolete;
  // Must be set before signals are let through again, as selecting an item below calls
  // onTreeSelection, which reads it.
  FVersionEditing = dv;
  tvData->collapseAll();
  tvData->blockSignals(false);
  if (current) {
    tvData->setCurrentItem(current);
    // Opens the categories above the entry, which is why collapseAll has to come earlier.
    tvData->scrollToItem(current);
    tvData->setFocus();
  }
  laEditHeading->setText(componentText("LCACodeForVersion", "Lien LCA pour ") +
                         QString::fromUtf8(LCADataVersionInfo[dv].displayName));
  for (int i = 0; i < 4; ++i) {
    const TIndicInfo& ind = FVersions[dv].indicators[size_t(i)];
    FIndicatorLabels[size_t(i)]->setText(ind.name + QStringLiteral(" ") + ind.unity);
  }
  // Called directly because no signal comes when nothing was linked; the details of the previous
  // choice would otherwise remain on screen.
  onTreeSelection();
}

// Moves to the entry with this guid without linking it; AcceptEntry does that. When it is not
// found, the current item stays and the answer is false.
bool TfmLCACodes::selectEntry(const QString& guid) {
  for (QTreeWidgetItemIterator it(tvData); *it; ++it)
    if (SameLCACode((*it)->data(0, kEntryRole).toString(), guid) &&
        !(*it)->data(0, kEntryRole).toString().isEmpty()) {
      tvData->setCurrentItem(*it);
      return true;
    }
  return false;
}

// Brings the details in line with the current item: the entry in bold, its unit and its four
// indicator values. With a category or no item the details are hidden.
void TfmLCACodes::onTreeSelection() {
  QTreeWidgetItem* item = tvData->currentItem();
  const QString guid = item ? item->data(0, kEntryRole).toString() : QString();
  const TLCAMatInfo* e = entryOf(FVersionEditing, guid);
  // The parent is the whole indicator panel, so labels and values appear and disappear together.
  FEntryUnit->parentWidget()->setVisible(e != nullptr);
  for (QTreeWidgetItemIterator it(tvData); *it; ++it) {
    QFont f = (*it)->font(0);
    f.setBold(*it == item && !guid.isEmpty());
    (*it)->setFont(0, f);
  }
  if (e) {
    FEntryUnit->setText(e->unitRef);
    for (int i = 0; i < 4; ++i) {
      const int digits = FVersions[FVersionEditing].indicators[size_t(i)].digits;
      // The value belonging to label i is at impacts[i + 1]. A negative digit count is treated as
      // 0.
      FIndicatorValues[size_t(i)]->setText(
          FormatDisplayNumber(double(e->impacts[i + 1]), std::max(0, digits)));
    }
  }
  RefreshVersionRows();
}

// Links the version being edited to the current entry. It checks the guid itself, because a double
// click on a category also arrives here; the answer is then false and the panel stays open.
bool TfmLCACodes::AcceptEntry() {
  QTreeWidgetItem* item = tvData->currentItem();
  const QString guid = item ? item->data(0, kEntryRole).toString() : QString();
  if (guid.isEmpty()) return false;
  FCodes[FVersionEditing] = guid;
  // With the tick left on, the version would still follow the previous one in spite of its new
  // code.
  if (FRows[FVersionEditing].identical) FRows[FVersionEditing].identical->setChecked(false);
  RefreshVersionRows();
  showEntryPanel(false);
  return true;
}

void TfmLCACodes::CancelEntry() {
  // Nothing to undo: FCodes is not touched before AcceptEntry.
  showEntryPanel(false);
}

// ---------------------------------------------------------------------------------------------------------
// Manufacturer values, insulation, OK

bool TfmLCACodes::setManufacturerValue(const QString& abbreviation, double value) {
  // The value goes in through the field, and its changed handler is what updates FManuf. The name
  // is compared ignoring case; false means the material has no line of that name.
  for (const auto& [name, edit] : FManufEdits)
    if (name.compare(abbreviation, Qt::CaseInsensitive) == 0) {
      edit->ImmediateSetValue(value, true);
      return true;
    }
  return false;
}

// Only lines the material already has are filled; values without a matching field are dropped. The
// elimination is calculated for a quantity of 1, to match the values per kilogram.
void TfmLCACodes::FillFromConcrete(const TLCAImpact& perM3, double density) {
  for (const auto& [name, value] : ConcreteManufacturerValues(perM3, density, CalcConcreteElimination(1)))
    if (!isLuxIndicator(name)) setManufacturerValue(name, value);
}

void TfmLCACodes::runConcreteCalculator() {
  TfmConcrete calculator(this);
  TLCAInventory inv;
  if (calculator.SelectConcrete(inv) != QDialog::Accepted) return;
  // The impacts are read from the inventory after this calculation, so it has to stay ahead of the
  // next line.
  inv.Calc();
  FillFromConcrete(inv.impact, inv.density);
}

// The list was filled in table order, so its index is also the index into LuxInsulationTable. An
// unticked box gives an empty string even if an insulation is still selected in the list.
QString TfmLCACodes::luxInsulation() const {
  if (!ck__InsulationIEco12 || !ck__InsulationIEco12->isChecked() || !cbLuxInsulation ||
      cbLuxInsulation->currentIndex() < 0)
    return QString();
  return QString::fromLatin1(LuxInsulationTable[size_t(cbLuxInsulation->currentIndex())].guid);
}

// Completes the codes but does not close the dialog; the Ok handler calls accept afterwards. The
// ticks are passed along because until now they exist only in the check boxes.
void TfmLCACodes::Confirm() {
  FOk = true;
  CodesOnConfirm(FCodes, identicalFlags());
}
