/*
 * Builds and refreshes the result pages for a construction element, a window, the technical
 * folder, a technical part and the energy uses of the current project. A page's Show method runs
 * the calculation, derives one divisor from the page's switches, fills the grids and draws the
 * charts; toggling a switch or chart option leads back to it or to the chart drawing alone. The
 * pages share the data module's current project, and a remembered element is looked up through
 * heldByCurrentProject before it is used again. Page constructors end with afterTranslate(), which
 * needs the widgets and datasets to exist already.
 */
#include "utsNodeLCA.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QUuid>
#include <QVBoxLayout>
#include <QtCharts/QChartView>

#include <algorithm>

#include "uControlHelpers.h"
#include "uDicoText.h"
#include "uElementPageState.h"
#include "uFitWhileShown.h"
#include "uLCAArith.h"
#include "uLCALimitChart.h"
#include "uLCAUtilsFormat.h"
#include "uLCAUtilsGrids.h"
#include "uLCAUtilsResults.h"
#include "uLCAUtilsWidgets.h"
#include "uMeasuredItemDelegate.h"
#include "uMemTableModel.h"
#include "uNodeLCASeries.h"
#include "uOrmaEnergy.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaTechnical.h"
#include "uOrmaWindow.h"
#include "uSheetHelpers.h"
#include "uTechnicalPageState.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmLCA.h"
#include "udmTharmel.h"
#include "ufmLayerLCA.h"
#include "utsEnergy.h"
#include "utsHome.h"

namespace {

// Column shares of the result grids: titles, then the indicators.
const QList<double> kPhaseShares{0.32, 0.17};
const QList<double> kWinMatsShares{0.30, 0.14};
// Six columns again: 0.25 + 5 × 0.15 = 1. A change to one share needs the other adjusted to keep
// that sum.
const QList<double> kEnergyShares{0.25, 0.15};
// The least width of the charts beside the result grids of the energy and technical pages, in average
// characters: their titles' words and the scale's labels beside a plot still to be read. They give way to
// the grids and to the project tree beside the page (a window of 1280 pixels).
constexpr int kSideChartChars = 25;
// The element's materials charts in two columns beside the table where the tab has the room for them and for
// the table's columns, in one column where it has not (the charts then lie below each other, the tab grows
// downwards): the table keeps its columns in sight.
class TMaterialChartsFlow : public QObject {
 public:
  // Becomes a child of the tab, so Qt deletes it with the tab and the caller keeps no pointer. The
  // table and the chart grid must live as long as the tab does.
  TMaterialChartsFlow(QWidget* tab, QTableView* table, QGridLayout* charts)
      : QObject(tab), FTab(tab), FTable(table), FCharts(charts) {
    // The tab's own resize and show events drive the arrangement; no other code has to call
    // flow().
    tab->installEventFilter(this);
  }

 protected:
  // Returning false lets the tab still handle the event itself. Show is watched besides Resize
  // because the table's wanted width may have changed while the tab was hidden, without the tab
  // being resized.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) flow();
    return false;
  }

 private:
  // Compares the tab's width with what the table and two charts side by side would need, then
  // rebuilds the grid if the number of columns changes. The tab must have its layout by the first
  // event, since its margins and spacing are read here.
  void flow() {
    // Collected in the layout's item order. The widgets are added back in that same order, so the
    // charts keep their sequence through repeated switches.
    QList<QWidget*> views;
    int widest = 0;
    for (int i = 0; i < FCharts->count(); ++i)
      if (QWidget* w = FCharts->itemAt(i)->widget()) {
        // The widest minimum stands for both columns, so neither chart is squeezed below its own
        // minimum.
        views << w;
        widest = std::max(widest, w->minimumWidth());
      }
    // Widget margins and layout margins both take width from the content, so they are added
    // together.
    const QMargins m = FTab->contentsMargins() + FTab->layout()->contentsMargins();
    // For example, margins of 9 + 9, a table hint of 600, spacing of 6, charts of at least 200 and
    // a grid spacing of 6 give 18 + 600 + 6 + 400 + 6 = 1030. A tab 1030 pixels wide gets two
    // columns, one of 1029 gets one.
    const int twoColumns = m.left() + m.right() + FTable->sizeHint().width() + FTab->layout()->spacing() +
                           2 * widest + FCharts->horizontalSpacing();
    const int columns = FTab->width() >= twoColumns ? 2 : 1;
    // Moving widgets invalidates the layout and can bring further resize events; leaving here when
    // nothing changes keeps ordinary resizing cheap and prevents a loop.
    if (columns == FColumns) return;
    FColumns = columns;
    // The whole grid is emptied before anything is added back, otherwise a chart could land in a
    // cell that another still occupies. removeWidget() leaves the widget's parent untouched, so no
    // chart is lost.
    for (QWidget* w : views) FCharts->removeWidget(w);
    // Row and column come from quotient and remainder. Four charts in two columns go to (0,0),
    // (0,1), (1,0), (1,1); in one column they go to rows 0 to 3.
    for (int i = 0; i < int(views.size()); ++i) FCharts->addWidget(views[i], i / columns, i % columns);
  }

  QWidget* FTab;
  QTableView* FTable;
  QGridLayout* FCharts;
  // Taken as the arrangement in which the grid arrives: if the first measurement also gives two
  // columns, no chart is moved.
  int FColumns = 2;
};

// The colour column of the technical folder's grid is not shown.
const QList<double> kTecFolderShares{0.32, 0.17, 0.17, 0.17, 0.17, 0.0};
// The components grid: a colour column of fixed width, the name, the indicators.
const QList<double> kTecComponentShares{0.0, 0.28, 0.18};
// In pixels, unlike the shares. It is handed over with kTecComponentShares, whose first share is 0
// for the colour column, leaving 0.28 + 4 × 0.18 = 1 for the rest.
constexpr int kColourColumnWidth = 20;
// Rows and columns of the grids.
constexpr int kPhaseRows = 6;
// The row title in column 0, then the indicators from column 1 on.
constexpr int kPhaseColumns = 5;
// The heading row and three sections; ShowWindowLCA() leaves further sections out of the grid.
constexpr int kWinMatsRows = 4;
// Shared by grids that use the two columns beside the indicators differently: name and mass for
// windows, name and a last colour column for the folder and the systems, colour and name for
// components, use and consumption for energy.
constexpr int kSixColumns = 6;
// Heading, seven parts and the total: 1 + 7 + 1 = 9, so the total stands in row kTecFolderRows - 1
// = 8.
constexpr int kTecFolderRows = 9;
// Heading, six uses and the total, which stands in row kEnergyRows - 1 = 7.
constexpr int kEnergyRows = 8;
// The columns of the element's materials table.
const QStringList kItemMaterialColumns{"checked", "matname", "section_id", "massFinish",
                                       "imp1",    "imp2",    "imp3",       "imp4"};
// Series id of a total drawn apart from the phases.
constexpr int kItemTotalId = 2;
// Passed to the phase panel in the place where the element page passes kItemTotalId.
constexpr int kWindowTotalId = 0;

// Can be null, which the helpers below turn into a neutral answer: no project, default
// preferences, not BLD.
TdmTharmel* dataModule() {
  return currentDataModule();
}

// Looked up again at each use instead of being stored, so a page follows a change of project.
// Callers must be ready for null.
TOrmaProject* currentProject() {
  TdmTharmel* dm = dataModule();
  return dm ? dm->project() : nullptr;
}

// The element while the current project holds that very element: a view keeps the element it shows, which
// a deletion or another project may have freed since (and a new element may have taken its address).
template <class T>
T* heldByCurrentProject(const TOrmaElemRef<T>& elem) {
  // Null means there is nothing to show, and the pages' handlers then return without touching the
  // old pointer.
  return elem.in(currentProject());
}

// Falls back to the default preferences without a data module, so colours are available even when
// the pages are built before any project exists.
TLCAPrefs currentPrefs() {
  TdmTharmel* dm = dataModule();
  return dm ? dm->LCAprefs() : DefaultLCAPrefs();
}

// Decides whether the "m² SRE" switch of the element and window pages counts and is one of the
// inputs to their display rules.
bool isBLD() {
  TdmTharmel* dm = dataModule();
  return dm && dm->IsBLD();
}

// A greyed box counts as off although it keeps its tick, so the user's choice returns as soon as
// the box is enabled again. A missing box counts as off too.
bool onAndEnabled(const QCheckBox* b) {
  return b && b->isChecked() && b->isEnabled();
}

// The divisor and the indicator titles of a view's two switches (per m² of reference area, per year).
TLCAUnitView projectUnitView(const QCheckBox* byM2, const QCheckBox* byYear) {
  // Divisor and headings come from one call, so the numbers and the units written above them
  // cannot drift apart. Without a project, an area of 0 and a period of 0 years are passed on.
  const TOrmaProject* p = currentProject();
  return ProjectLCAUnitView(LCAViewModule(), {byM2->isChecked(), byYear->isChecked()},
                            p ? double(p->sRef()) : 0, p ? p->bls() : 0);
}

// Creates the box already in its starting state. The callers connect the signal afterwards, so
// setting that state does not start a calculation on a half-built page.
QCheckBox* unitBox(QWidget* parent, QLayout* layout, const QString& name, const char* id, const char* caption,
                   bool checked) {
  QCheckBox* b = LCACheckBox(parent, name, id, caption, checked);
  layout->addWidget(b);
  return b;
}

// The name of a component's reference data set in the active language; its identifier when unknown.
QString TecComponentName(const QString& id) {
  // The existence test comes before the name lookup, so an identifier that is missing from the
  // data, or a missing LCA module, gives the identifier back as readable text.
  TdmLCA* lca = LCAViewModule();
  if (!lca || !lca->Exists(id, LCAequip)) return id;
  return lca->GetName(QUuid::fromString(id), LCAequip, SheetLCALang(), false, false);
}

// Builds the bracketed unit that follows an indicator's name in the window page's header labels.
// Empty without an LCA module.
QString indicatorUnitPerM2(TdmLCA* lca, TIndPos k) {
  if (!lca) return {};
  // For the indicators abbreviated NRE or CED, kWh in the unit text is replaced by MJ: "kWh" ends
  // up as " [MJ/m²]". Only the text changes here, no value is converted; a unit without kWh stays
  // as it is.
  QString unit = lca->GetIndicatorUnit(k, false, false, true, true);
  const QString abbreviation = lca->GetIndicatorName(k);
  if (abbreviation.compare(QLatin1String("NRE"), Qt::CaseInsensitive) == 0 ||
      abbreviation.compare(QLatin1String("CED"), Qt::CaseInsensitive) == 0)
    unit.replace(QLatin1String("kWh"), QLatin1String("MJ"), Qt::CaseInsensitive);
  return QStringLiteral(" [") + unit + QStringLiteral("/m²]");
}

}  // namespace

// Prints a page's tab as a picture with up to three widgets left out, such as buttons and options
// that make no sense on paper. Unused places for hidden widgets may be left to their defaults.
void PrintLCAChartsTab(QWidget* tab, const char* titleId, const char* titleDefault, const QString& subtitle,
                       QWidget* hide1, QWidget* hide2, QWidget* hide3) {
  TdmTharmel* dm = dataModule();
  if (!dm || !tab) return;
  // A message appears only if printing fails and also gives a text; a failure without a text ends
  // silently.
  QString error;
  if (!dm->PrintBmpCtrl(tab, translated(titleId, titleDefault), subtitle, hide1, hide2, hide3, error) &&
      !error.isEmpty())
    dm->ShowMessage(QString(), error);
}

// ---------------------------------------------------------------------------------------------------------
// Phase panel

TLCAPhasePanel::TLCAPhasePanel(const TNames& n, QWidget* parent) : QWidget(parent) {
  // Table, phase boxes, chart options and export stand on the left, the charts on the right. The
  // panel holds no element: it emits changed() and its page answers by calling show() with fresh
  // results.
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  FGrid = LCAResultGrid(this, n.grid, kPhaseRows, kPhaseColumns);
  SetLCAGridColumnShares(FGrid, kPhaseShares);
  left->addWidget(FGrid);
  auto* phases = LCAGroupBox(this, "phases", "Phases");
  phases->setObjectName(n.legendPrefix + QStringLiteral("Phases"));
  auto* pl = new QGridLayout(phases);
  // The order of these five entries is a contract: choice() reads FBoxes by index and show()
  // matches its colours to the same positions. A new or moved phase has to be changed in those
  // places as well.
  const char* names[] = {"Manufacturing", "Transport", "Replacement", "Elimination", "Total"};
  const char* ids[] = {"phManufacturing", "phTransport", "phReplacement", "phEelimination", "total"};
  const char* captions[] = {"Fabrication", "Transport", "Remplacement", "Elimination", "Total"};
  for (int i = 0; i < 5; ++i) {
    QCheckBox* b = LCACheckBox(phases, n.boxPrefix + QLatin1String(names[i]), ids[i], captions[i], true);
    QLabel* l = LCASwatchLabel(phases, n.legendPrefix + QLatin1String(names[i]));
    pl->addWidget(l, i, 0);
    pl->addWidget(b, i, 1);
    FBoxes << b;
    FLegends << l;
    // Only announces the change; recalculation and drawing are left to the page, which knows the
    // element and the divisor.
    connect(b, &QCheckBox::toggled, this, &TLCAPhasePanel::changed);
  }
  auto* row = new QHBoxLayout;
  row->addWidget(phases);
  // The chart options report through the same signal as the phase boxes, so the page needs a
  // single connection for both.
  FOptions = AddLCAChartOptions(
      this, n.optionPrefix + QStringLiteral("DisplayOptions"), n.optionPrefix + QStringLiteral("ShowValues"),
      n.optionPrefix + QStringLiteral("3D"), n.radioPrefix, true, [this] { emit changed(); });
  row->addWidget(FOptions.group);
  left->addLayout(row);
  FExport = LCAButton(this, "export", "Exporter");
  FExport->setObjectName(n.exportButton);
  connect(FExport, &QPushButton::clicked, this, [this] { ExportStringGridToCSV(FGrid); });
  left->addWidget(FExport);
  left->addStretch(1);
  // Kept so that printButton() can later insert its button into this column.
  FLeft = left;
  layout->addLayout(left, 2);
  auto* charts = new QGridLayout;
  FCharts = AddLCAChartGrid(this, charts, n.chartPrefix, 1);
  layout->addLayout(charts, 3);
  // Writes the row titles once the grid exists; the impact values wait for the first show().
  relabel();
}

// Creates the button on the first call and returns the same one afterwards. The name is used only
// at creation, which is why the print handlers can pass an empty string just to get hold of the
// button.
QPushButton* TLCAPhasePanel::printButton(const QString& name) {
  if (!FPrint) {
    FPrint = LCAButton(this, "Print", "&Imprimer");
    FPrint->setObjectName(name);
    // Placed directly below the export button and so above the stretch that closes the column;
    // appending it would push it to the bottom.
    FLeft->insertWidget(FLeft->indexOf(FExport) + 1, FPrint);
  }
  return FPrint;
}

void TLCAPhasePanel::relabel() {
  // An empty result is enough here, as only the titles are read. show() takes its rows from the
  // same function, so title and values share the row index r + 1.
  const QList<TPhaseGridRow> rows = PhaseGridRows({}, DefaultLCAPrefs());
  SetLCAGridText(FGrid, 0, 0, translated("phases", "Phases"));
  for (int r = 0; r < rows.size(); ++r)
    SetLCAGridText(FGrid, r + 1, 0, translated(rows[r].titleId, rows[r].titleDefault));
}

// The order is manufacturing, transport, replacement, elimination, total, as in FBoxes. A disabled
// box counts as not chosen.
TPhaseChoice TLCAPhasePanel::choice() const {
  return {onAndEnabled(FBoxes[0]), onAndEnabled(FBoxes[1]), onAndEnabled(FBoxes[2]), onAndEnabled(FBoxes[3]),
          onAndEnabled(FBoxes[4])};
}

// The indicators start in column 1, right of the row titles. show() calls this at each refresh, so
// the headings change together with the divided values.
void TLCAPhasePanel::setTitles(bool bym2, bool byYear) {
  SetLCAIndicatorTitles(FGrid, 1, bym2, byYear, !FLayerForm);
}

// Writes the grid, then swatches and charts. The output is undivided: the divisor is applied here,
// while bym2 and byYear serve the headings and chart labels, so the caller must derive all three
// from the same switches. The caller also has to apply its enabling rules first, because disabled
// boxes are read as off.
void TLCAPhasePanel::show(const TLCAMatOutput& output, double divisor, const TLCAPrefs& prefs, bool bym2,
                          bool byYear, int totalId) {
  const QList<TPhaseGridRow> rows = PhaseGridRows(output, prefs);
  for (int r = 0; r < rows.size(); ++r) FillImpactGridRow(FGrid, rows[r].impacts, r + 1, divisor, 1, -1);
  setTitles(bym2, byYear);
  // Same order as FBoxes, with the total last.
  const int colours[] = {prefs.colManufacturing, prefs.colTransport, prefs.colReplacement,
                         prefs.colElimination, prefs.colTotalMaterials};
  // The swatch is repainted at each refresh because the preferences may have changed; it is hidden
  // for a phase that is not drawn, so the swatches double as the charts' legend.
  for (int i = 0; i < FBoxes.size(); ++i) {
    PaintColorSwatch(FLegends[i], colours[i], Qt::SolidPattern);
    FLegends[i]->setVisible(onAndEnabled(FBoxes[i]));
  }
  const TTabImpactGraphique series =
      PhaseSeries(output, divisor, prefs, choice(), FOptions.isPie(), totalId, FLayerForm || FLifeCycleOrder);
  const bool values = onAndEnabled(FOptions.showValues) &&
                      !(FValuesHiddenWhenStacked && FOptions.chartType() == TChartTypes::stacked);
  // The flag values already takes in the option box, its enabled state and the panel's setting
  // that suppresses numbers on stacked charts.
  DrawLCAViewCharts(FCharts, series,
                    LCAViewChartParams(FOptions.chartType(), values, FOptions.d3->isChecked(), bym2, byYear));
}

// ---------------------------------------------------------------------------------------------------------
// Construction element

QString ItemImpactPerM2Year(const TLCAImpacts& total, int k, double area, int studyPeriod) {
  // Formats one indicator of an element's total per square metre and year, independently of the
  // page's switches.
  TdmLCA* lca = LCAViewModule();
  // Areas below 1 m² are counted as 1 m², which also avoids a division by a zero area. Over 60
  // years, 12 m² gives 720, while 0.5 m² gives 60 and not 30.
  const double perM2Year = double(studyPeriod) * std::max(area, 1.0);
  return FormatImpactPerUnit(total, k, false, perM2Year) + QLatin1Char(' ') +
         (lca ? lca->GetIndicatorUnit(k, true, true, false, false) : QString());
}

// Builds the switches, the summary line and two tabs, one for the phases and one for the
// materials. Signals are connected along the way, but their handlers do nothing until
// ShowItemLCA() has stored an element that the current project holds.
TtsItemLCA::TtsItemLCA(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tsItemLCA"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QHBoxLayout;
  ck__ImpactsByM2Item = unitBox(this, title, QStringLiteral("ck__ImpactsByM2Item"), "ImpactsByM2Item",
                                "Impacts/m² élément", false);
  ckItem__ImpactsByM2SRE = unitBox(this, title, QStringLiteral("ckItem__ImpactsByM2SRE"), "ImpactsByM2SRE",
                                   "Impacts /m² SRE", false);
  ckItem__ImpactsByYear =
      unitBox(this, title, QStringLiteral("ckItem__ImpactsByYear"), "ImpactsByYear", "Impacts/an", false);
  title->addStretch(1);
  layout->addLayout(title);
  // The box is captured so that switchClicked() knows which of the three was toggled and can
  // release its counterpart.
  for (QCheckBox* b : {ck__ImpactsByM2Item, ckItem__ImpactsByM2SRE, ckItem__ImpactsByYear})
    connect(b, &QCheckBox::toggled, this, [this, b] { switchClicked(b); });

  auto* summary = LCAGroupBox(this, "ImpactsPerM2ElemYear", "Impacts par m² d'élément et par année");
  summary->setObjectName(QStringLiteral("gbItemSummary"));
  auto* sl = new QHBoxLayout(summary);
  // Indicators are numbered from 1 while the list starts at 0, so ShowItemLCA() reads label k at
  // position k - 1.
  for (int k = 1; k <= LCAIndCount; ++k) {
    auto* l = new QLabel(summary);
    l->setObjectName(QStringLiteral("laItemLCAPerM2Year%1").arg(k));
    sl->addWidget(l);
    FSummary << l;
  }
  layout->addWidget(summary);

  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("pcItemLCA"));
  // These names are positional: grid, phase boxes, swatches, chart options, chart types, charts,
  // export button. Exchanging two of them compiles without complaint but gives the widgets each
  // other's object names.
  FPhases = new TLCAPhasePanel(
      {QStringLiteral("gdItemLCANum"), QStringLiteral("ckItem__"), QStringLiteral("imItem"),
       QStringLiteral("ckItemPhases__"), QStringLiteral("rbItemPhases__"), QStringLiteral("tcItemPhases"),
       QStringLiteral("bbItemPhases__ExportTable")},
      tabs);
  FPhases->setObjectName(QStringLiteral("tsItemLifeCycle"));
  AddLCATab(tabs, FPhases, "Lifecycle", "Cycle de vie");
  // Goes through item() instead of a captured pointer, so a box toggled after the element was
  // deleted has no effect.
  connect(FPhases, &TLCAPhasePanel::changed, this, [this] {
    if (TOrmaItem* i = item()) ShowItemLCA(i);
  });
  // This first call creates the button under its final name; the print handler later fetches it
  // with an empty name.
  connect(FPhases->printButton(QStringLiteral("bbItemLCAPrint")), &QPushButton::clicked, this,
          &TtsItemLCA::bbItemLCAPrintClick);

  auto* mats = new QWidget(tabs);
  mats->setObjectName(QStringLiteral("tsItemMaterials"));
  auto* ml = new QHBoxLayout(mats);
  // The table with its ordering, footer and export: left out of the printed picture.
  auto* leftPanel = new QWidget(mats);
  // bbItemMaterialsPrintClick() finds the panel by this object name to leave it out of the print,
  // so both places must change together.
  leftPanel->setObjectName(QStringLiteral("spItemMat"));
  auto* mleft = new QVBoxLayout(leftPanel);
  mleft->setContentsMargins(0, 0, 0, 0);
  // The fields are defined before the dataset is opened, and the table model is attached to the
  // open dataset after that.
  CreateProjectMaterialsFields(kbmItemMaterials);
  kbmItemMaterials.open();
  FMaterialsModel = new TItemMaterialsTableModel(&kbmItemMaterials, this);
  FMaterialsModel->setColumns(kItemMaterialColumns);
  dgItemMaterials = new QTableView(mats);
  dgItemMaterials->setObjectName(QStringLiteral("dgItemMaterials"));
  dgItemMaterials->setModel(FMaterialsModel);
  dgItemMaterials->verticalHeader()->hide();
  // Refilled for every element shown and fitted to its contents: the same texts are measured once.
  MeasureEachLookOnce(dgItemMaterials);
  // Units under the indicators' names: the GWP and UBP columns stay in sight beside the charts.
  PutUnitsBelowTitles(dgItemMaterials);
  FMaterialsModel->bindView(dgItemMaterials);
  // The material names take the room left; the other columns are as wide as their titles (with the units).
  FitColumnsToTitles(dgItemMaterials, int(kItemMaterialColumns.indexOf(QStringLiteral("matname"))));
  // Refilled for every element shown, mostly while its tab is not in sight: measured when it shows.
  FitContentsWhileShown(dgItemMaterials, dgItemMaterials->horizontalHeader());
  // A second name for the same view, not a second table.
  dgItemMaterialsSelect = dgItemMaterials;
  // The charts are built from the dataset's rows, so a new order in the table asks for a new
  // drawing.
  SortByColumnTitles(dgItemMaterials, FMaterialsModel, [this] { ShowItemMaterialsChart(); });
  mleft->addWidget(dgItemMaterials, 1);
  // The ordering by one indicator: its choice and the button that sorts (each click reverses the order).
  auto* orderRow = new QHBoxLayout;
  cbItemElemsHighLow = new QComboBox(mats);
  cbItemElemsHighLow->setObjectName(QStringLiteral("cbItemElemsHighLow"));
  // Choosing an indicator redraws the charts but leaves the rows in place; sorting waits for the
  // button.
  connect(cbItemElemsHighLow, &QComboBox::currentIndexChanged, this, [this] { ShowItemMaterialsChart(); });
  bbOrderItemMaterials = LCAButton(mats, "order", "Trier");
  bbOrderItemMaterials->setObjectName(QStringLiteral("bbOrderItemMaterials"));
  connect(bbOrderItemMaterials, &QPushButton::clicked, this, [this] { bbOrderItemMaterialsClick(); });
  orderRow->addWidget(cbItemElemsHighLow);
  orderRow->addWidget(bbOrderItemMaterials);
  orderRow->addStretch(1);
  mleft->addLayout(orderRow);
  grdFooterItemMats = LCATableFooter(dgItemMaterials, QStringLiteral("grdFooterItemMats"));
  mleft->addWidget(grdFooterItemMats);
  connect(dgItemMaterials, &QTableView::doubleClicked, this, [this] { dgItemMaterialsDblClick(); });
  // Ticking a material in the table arrives here and redraws the charts. While the page itself
  // fills or sorts the dataset, FisItemUpdating suppresses this, and the page draws once at the
  // end.
  connect(FMaterialsModel, &QAbstractItemModel::dataChanged, this, [this] {
    if (!FisItemUpdating) ShowItemMaterialsChart();
  });
  FMatOptions = AddLCAChartOptions(
      mats, QStringLiteral("gbItemMats__ChartDisplayOptions"), QStringLiteral("ckItemMats__showvalues"),
      QStringLiteral("ckItemMats__3D"), QStringLiteral("rbItemMats__"), true,
      [this] { ShowItemMaterialsChart(); }, Qt::Horizontal);
  auto* exportMats = LCAButton(mats, "export", "Exporter");
  exportMats->setObjectName(QStringLiteral("bbItemMat__ExportTable"));
  connect(exportMats, &QPushButton::clicked, this, [this] {
    ExportDBGridToFile(dgItemMaterials, translated("exportMaterials", "Exportation des matériaux"));
  });
  mleft->addWidget(exportMats, 0, Qt::AlignLeft);
  auto* printMats = LCAButton(mats, "Print", "&Imprimer");
  printMats->setObjectName(QStringLiteral("bbItemMaterialsPrint"));
  connect(printMats, &QPushButton::clicked, this, &TtsItemLCA::bbItemMaterialsPrintClick);
  // Kept for printing: the handler takes a picture of this tab and looks up its hidden parts
  // inside it.
  FMatsTab = mats;
  // The table as wide as its columns ask (all of them in sight where the page allows), the charts beside
  // it taking the rest.
  ml->addWidget(leftPanel, 0);
  // The charts with their display options and the print button below them: the left column is the
  // materials table's, so that it shows many rows.
  auto* mright = new QVBoxLayout;
  auto* mcharts = new QGridLayout;
  FMatCharts = AddLCAChartGrid(mats, mcharts, QStringLiteral("tcLCAItemMat"), 1);
  // The charts give way to the table, which keeps the width its columns need (a window of 1504 pixels pushed
  // the UBP column and its total out of sight): two charts side by side where the tab has the room for them,
  // else one below the other; their options with the print button below them.
  new TMaterialChartsFlow(mats, dgItemMaterials, mcharts);
  mright->addLayout(mcharts, 1);
  mright->addWidget(FMatOptions.group);
  mright->addWidget(printMats, 0, Qt::AlignRight);
  ml->addLayout(mright, 1);
  AddLCATab(tabs, mats, "Materials", "Matériaux");
  layout->addWidget(tabs, 1);
  // Sets the column titles and fills the indicator list, for which the dataset, the combo box and
  // the phase panel must exist.
  afterTranslate();
}

// The values the calculation uses, not the raw ticks: per m² of element needs an enabled box, and
// per m² SRE counts only for a BLD project. A tick left on the hidden SRE box therefore has no
// effect.
TElementUnitSwitches TtsItemLCA::switches() const {
  return {ck__ImpactsByM2Item->isChecked() && ck__ImpactsByM2Item->isEnabled(),
          ckItem__ImpactsByM2SRE->isChecked() && isBLD(), ckItem__ImpactsByYear->isChecked()};
}

// Gives the divisor that turns whole-life impacts of the element into the unit chosen by the
// switches. Without a project it is 1, so values divided by it stay as they are.
double TtsItemLCA::GetItemDivisor(double area) const {
  const TOrmaProject* p = currentProject();
  if (!p) return 1;
  return ElementLCADivisor(switches(), isBLD(), area, double(p->sRef()), p->bls());
}

// Keeps the two area switches from being on together; the yearly switch combines with either. Both
// may be off.
void TtsItemLCA::switchClicked(QCheckBox* sender) {
  // Clearing the other box emits its own toggled signal and enters this method again. That nested
  // call has an unchecked sender, so it skips this branch and ends there. When the other box was
  // on, the page is refreshed twice, both times with the final switch state.
  if (sender->isChecked()) {
    if (sender == ckItem__ImpactsByM2SRE) ck__ImpactsByM2Item->setChecked(false);
    if (sender == ck__ImpactsByM2Item) ckItem__ImpactsByM2SRE->setChecked(false);
  }
  if (TOrmaItem* i = item()) ShowItemLCA(i);
}

// The page's central refresh. The impacts are calculated once and then feed the summary, the
// phases, the materials table, its footer and the charts.
void TtsItemLCA::ShowItemLCA(TOrmaItem* item) {
  // Stored before the check, so passing null makes the page forget its element. The contents on
  // screen are left as they were.
  FItem = item;
  TOrmaProject* project = currentProject();
  if (!item || !project) return;
  // Comes before any drawing, because the charts read whether their "show values" box is enabled.
  ApplyChartRules();
  // Calculated into a local object and then copied to FLast, so the kept result is replaced in one
  // step after the calculation.
  TLCAElement el;
  item->CalcLCA(el);
  FLast = el;
  const TLCAPrefs prefs = currentPrefs();
  // Summary: always per m² of element and per year.
  TdmLCA* lca = LCAViewModule();
  // Uses the undivided total. ItemImpactPerM2Year() applies its own divisor, and d must not be
  // applied on top of it.
  for (int k = 1; k <= LCAIndCount; ++k)
    FSummary[k - 1]->setText(ItemImpactPerM2Year(el.output.impTotal, k, el.input.area, project->bls()));
  // One view supplies both the divisor for the rows and the headings for the indicator columns.
  const TLCAUnitView view =
      ElementLCAUnitView(lca, switches(), isBLD(), el.input.area, double(project->sRef()), project->bls());
  const double d = view.divisor;
  const TLCAUnitSwitches units = ElementUnits(switches(), isBLD());
  FPhases->show(el.output, d, prefs, units.byM2, units.byYear, kItemTotalId);
  fillIndicatorChoice();  // the indicators follow the norm and the data version

  // Filling the dataset signals changes row by row; without this flag the tick handler would
  // redraw the charts from a half-filled table. Every path between here and the reset has to reach
  // the reset, otherwise later ticks would be ignored.
  FisItemUpdating = true;
  FillProjectMaterialsDataset(kbmItemMaterials, el, prefs, dataModule() ? dataModule()->dico() : nullptr, d);
  // Heading k stands at position k - 1 and names column "imp" followed by k. An empty or missing
  // heading leaves the column's previous title in place.
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
    if (!view.headings.value(k - 1).isEmpty())
      kbmItemMaterials.setDisplayName(QStringLiteral("imp%1").arg(k), view.headings.value(k - 1));
  // grdFooterItemMatsCalculate: the element's totals divided as the rows.
  SetLCATableFooter(grdFooterItemMats, ImpactFooterTexts(kItemMaterialColumns, el.output.impTotal, d));
  FisItemUpdating = false;
  // The single drawing for the whole refill, started explicitly because the change signals were
  // held back.
  ShowItemMaterialsChart();
}

// The element to work with, or null when none was shown or the current project no longer holds it.
// Handlers use this instead of reading FItem directly.
TOrmaItem* TtsItemLCA::item() const {
  return heldByCurrentProject(FItem);
}

void TtsItemLCA::bbOrderItemMaterialsClick() {
  // An empty list has index -1, which would otherwise ask for a field "num_imp0".
  if (cbItemElemsHighLow->currentIndex() < 0) return;
  FisItemUpdating = true;
  // Sorts by the "num_imp" field of the chosen indicator and not by the displayed "imp" column.
  // List index 0 belongs to "num_imp1", hence the + 1.
  SortTableByFields(kbmItemMaterials,
                    QStringLiteral("num_imp%1").arg(cbItemElemsHighLow->currentIndex() + 1));
  FisItemUpdating = false;
  // The sort ran with change signals ignored, so the charts are brought into the new row order
  // here.
  ShowItemMaterialsChart();
}

// Rebuilds the list of names while keeping the user's selection by position.
void TtsItemLCA::fillIndicatorChoice() {
  // Read before clear(), which resets the index to -1. On the first filling the list is empty and
  // -1 becomes 0, so the first indicator is selected.
  const int index = std::max(0, cbItemElemsHighLow->currentIndex());
  // Clearing, adding and selecting each change the index, which would redraw the charts several
  // times during the rebuild. The blocker restores the signals when the method ends.
  const QSignalBlocker block(cbItemElemsHighLow);
  cbItemElemsHighLow->clear();
  TdmLCA* lca = LCAViewModule();
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
    cbItemElemsHighLow->addItem(lca ? lca->GetIndicatorName(k) : QString::number(k));
  cbItemElemsHighLow->setCurrentIndex(index);
}

// Collects the state the rules depend on, lets ItemPageState() decide and applies the answer to
// the widgets. The decision stays free of widgets; this method only translates to and from them.
void TtsItemLCA::ApplyChartRules() {
  TItemPageInput in;
  in.isBLD = isBLD();
  in.phasesStacked = FPhases->options().chartType() == TChartTypes::stacked;
  in.matsStacked = FMatOptions.chartType() == TChartTypes::stacked;
  const TItemPageState s = ItemPageState(in);
  ckItem__ImpactsByM2SRE->setVisible(s.impactsByM2SRE);
  FPhases->options().showValues->setEnabled(s.phasesShowValuesEnabled);
  FMatOptions.showValues->setEnabled(s.matsShowValuesEnabled);
}

// Redraws the materials charts from the table as it stands, without calculating the element again.
// This keeps ticks and the current row order.
void TtsItemLCA::ShowItemMaterialsChart() {
  if (!item()) return;
  ApplyChartRules();
  // Keeps changes signalled while the dataset is read from starting this method again from inside
  // itself.
  FisItemUpdating = true;
  // No divisor here: ShowItemLCA() filled the dataset with impacts already divided by it. The
  // switches below only choose the matching labels.
  const TTabImpactGraphique series = CheckedMaterialsSeries(kbmItemMaterials);
  FisItemUpdating = false;
  const TLCAUnitSwitches units = ElementUnits(switches(), isBLD());
  DrawLCAViewCharts(FMatCharts, series,
                    LCAViewChartParams(FMatOptions.chartType(), onAndEnabled(FMatOptions.showValues),
                                       FMatOptions.d3->isChecked(), units.byM2, units.byYear));
}

// Finds the calculated material behind the table's current row. The result is returned as a copy,
// so it outlives the local calculation it was taken from.
std::optional<TLCAMaterial> TtsItemLCA::currentLayer() {
  TOrmaItem* shown = item();
  // A negative record number means that the table has no current row.
  if (!shown || kbmItemMaterials.recNo() < 0) return std::nullopt;
  TLCAElement el;
  shown->CalcLCA(el);
  // Sections are numbered from 1 in the table and from 0 in the result, layers from 0 in both.
  // section_id 2 with layer_id 0 therefore reads sections[1].materials[0].
  const int section = kbmItemMaterials.value(QStringLiteral("section_id")).toInt() - 1;
  const int layer = kbmItemMaterials.value(QStringLiteral("layer_id")).toInt();
  // The element is calculated afresh above and may have fewer sections or layers than when the
  // table was filled, so both indexes are checked before use. An empty section_id converts to 0,
  // becomes -1 and is rejected here.
  if (section < 0 || section >= el.sections.size()) return std::nullopt;
  if (layer < 0 || layer >= el.sections[section].materials.size()) return std::nullopt;
  return el.sections[section].materials[layer];
}

// A double click without a matching layer does nothing. The dialog lives on the stack, so it
// exists only until ShowLCA() returns.
void TtsItemLCA::dgItemMaterialsDblClick() {
  const std::optional<TLCAMaterial> mat = currentLayer();
  if (!mat) return;
  TfmLayerLCA dialog(this);
  dialog.ShowLCA(*mat);
}

// Prints the life cycle tab under the element's caption, leaving out the options and both buttons.
void TtsItemLCA::bbItemLCAPrintClick() {
  TOrmaItem* shown = item();
  // Without an element there is no caption to print, and the charts may still show one that has
  // gone.
  if (!shown) return;
  PrintLCAChartsTab(FPhases, "Lifecycle", "Cycle de vie", shown->caption(), FPhases->options().group,
                    FPhases->printButton(QString()), FPhases->exportButton());
}

// The widgets to hide are looked up by their object names inside the tab, so renaming one in the
// constructor must be repeated here.
void TtsItemLCA::bbItemMaterialsPrintClick() {
  TOrmaItem* shown = item();
  if (!shown) return;
  PrintLCAChartsTab(FMatsTab, "Materials", "Matériaux", shown->caption(),
                    FMatsTab->findChild<QWidget*>(QStringLiteral("spItemMat")), FMatOptions.group,
                    FMatsTab->findChild<QPushButton*>(QStringLiteral("bbItemMaterialsPrint")));
}

// Forgets the element without clearing the widgets. Until the next ShowItemLCA(), switches and
// options cause no calculation.
void TtsItemLCA::fill() {
  FItem = nullptr;
}

// Run at the end of construction and again after a change of language.
void TtsItemLCA::afterTranslate() {
  // Comes first: the texts that depend on data or on the dataset's columns are written after the
  // general pass over the widgets.
  RetranslateLCAView(this);
  kbmItemMaterials.setDisplayName(QStringLiteral("checked"), QString::fromUtf16(LCATickColumnTitle));
  kbmItemMaterials.setDisplayName(QStringLiteral("matname"), translated("material", "Matériau"));
  kbmItemMaterials.setDisplayName(QStringLiteral("section_id"), translated("Section", "Section"));
  kbmItemMaterials.setDisplayName(QStringLiteral("massFinish"), translated("MassKg", "Masse [kg]"));
  fillIndicatorChoice();
  FPhases->relabel();
  // The indicator headings carry units in the active language and are set by the full refresh, so
  // a shown element is displayed again.
  if (TOrmaItem* i = item()) ShowItemLCA(i);
}

// ---------------------------------------------------------------------------------------------------------
// Window

TtsWinLCA::TtsWinLCA(QWidget* parent) : QWidget(parent) {
  // Builds the window page in the pattern of the element page. Its materials grid is a plain
  // result grid written by ShowWindowLCA(), so there is no dataset and no sorting here.
  setObjectName(QStringLiteral("tsWinLCA"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QHBoxLayout;
  ck__ImpactsByM2Win = unitBox(this, title, QStringLiteral("ck__ImpactsByM2Win"), "ImpactsByM2Win",
                               "Impacts/m² fenêtre", false);
  ckWin__ImpactsByM2SRE = unitBox(this, title, QStringLiteral("ckWin__ImpactsByM2SRE"), "ImpactsByM2SRE",
                                  "Impacts /m² SRE", false);
  ckWin__ImpactsByYear =
      unitBox(this, title, QStringLiteral("ckWin__ImpactsByYear"), "ImpactsByYear", "Impacts/an", false);
  title->addStretch(1);
  layout->addLayout(title);
  for (QCheckBox* b : {ck__ImpactsByM2Win, ckWin__ImpactsByM2SRE, ckWin__ImpactsByYear})
    connect(b, &QCheckBox::toggled, this, [this, b] { switchClicked(b); });
  auto* user = new QHBoxLayout;
  // As on the element page, label k is read later at position k - 1.
  for (int k = 1; k <= LCAIndCount; ++k) {
    auto* l = new QLabel(this);
    l->setObjectName(QStringLiteral("laUserLCAIndicator%1").arg(k));
    user->addWidget(l);
    FUserLabels << l;
  }
  layout->addLayout(user);

  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("pcWinLCA"));
  FPhases =
      new TLCAPhasePanel({QStringLiteral("gdWinLCANum"), QStringLiteral("ckWin__"), QStringLiteral("imWin"),
                          QStringLiteral("ckWinPhases__"), QStringLiteral("rbWinPhases__"),
                          QStringLiteral("tcWinPhases"), QStringLiteral("bbWinPhases__ExportTable")},
                         tabs);
  FPhases->setObjectName(QStringLiteral("tsWinLifeCycle"));
  AddLCATab(tabs, FPhases, "Lifecycle", "Cycle de vie");
  // Phase boxes and phase chart options run through the complete refresh, so the window is
  // calculated again for each change.
  connect(FPhases, &TLCAPhasePanel::changed, this, [this] {
    if (TOrmaWindow* w = shownWindow()) ShowWindowLCA(w);
  });
  connect(FPhases->printButton(QStringLiteral("bbWinLCAPrint")), &QPushButton::clicked, this,
          &TtsWinLCA::bbWinLCAPrintClick);
  auto* mats = new QWidget(tabs);
  mats->setObjectName(QStringLiteral("tsLCAWin__Materials"));
  auto* ml = new QHBoxLayout(mats);
  // The table with its ordering, footer and export: left out of the printed picture.
  auto* leftPanel = new QWidget(mats);
  // The print handler leaves out the whole left side by looking up this name.
  leftPanel->setObjectName(QStringLiteral("paWinMatsLeft"));
  auto* mleft = new QVBoxLayout(leftPanel);
  mleft->setContentsMargins(0, 0, 0, 0);
  gdWinMatsNum = LCAResultGrid(mats, QStringLiteral("gdWinMatsNum"), kWinMatsRows, kSixColumns);
  SetLCAGridColumnShares(gdWinMatsNum, kWinMatsShares);
  mleft->addWidget(gdWinMatsNum, 1);
  FMatOptions = AddLCAChartOptions(mats, QStringLiteral("gbWinMats__DisplayOptions"),
                                   QStringLiteral("ckWinMats__ShowValues"), QStringLiteral("ckWinMats__3d"),
                                   QStringLiteral("rbWinMats__"), true, [this] {
                                     // Unlike the element page, there is no separate chart drawing
                                     // for the materials; the options repeat the complete refresh.
                                     if (TOrmaWindow* w = shownWindow()) ShowWindowLCA(w);
                                   });
  mleft->addWidget(FMatOptions.group);
  auto* exportMats = LCAButton(mats, "export", "Exporter");
  exportMats->setObjectName(QStringLiteral("bbWinMatExport"));
  connect(exportMats, &QPushButton::clicked, this, [this] { ExportStringGridToCSV(gdWinMatsNum); });
  mleft->addWidget(exportMats);
  auto* printMats = LCAButton(mats, "Print", "&Imprimer");
  printMats->setObjectName(QStringLiteral("bbWinMatPrint"));
  connect(printMats, &QPushButton::clicked, this, &TtsWinLCA::bbWinMatPrintClick);
  mleft->addWidget(printMats);
  FMatsTab = mats;
  ml->addWidget(leftPanel, 2);
  auto* mcharts = new QGridLayout;
  FMatCharts = AddLCAChartGrid(mats, mcharts, QStringLiteral("tcLCAWinMat"), 1);
  ml->addLayout(mcharts, 3);
  AddLCATab(tabs, mats, "Materials", "Matériaux");
  layout->addWidget(tabs, 1);
  afterTranslate();
}

// A tick counts under the same conditions as on the element page: the window switch must be
// enabled, the SRE switch needs a BLD project.
TElementUnitSwitches TtsWinLCA::switches() const {
  return {ck__ImpactsByM2Win->isChecked() && ck__ImpactsByM2Win->isEnabled(),
          ckWin__ImpactsByM2SRE->isChecked() && isBLD(), ckWin__ImpactsByYear->isChecked()};
}

// The caller supplies the area, so the number of windows must already be contained in it if it is
// to count. Without a project the divisor is 1.
double TtsWinLCA::GetWindowDivisor(double area) const {
  const TOrmaProject* p = currentProject();
  if (!p) return 1;
  return ElementLCADivisor(switches(), isBLD(), area, double(p->sRef()), p->bls());
}

// Turning one area switch on turns the other off. The nested call caused by setChecked(false) has
// an unchecked sender and so goes no deeper.
void TtsWinLCA::switchClicked(QCheckBox* sender) {
  if (sender->isChecked()) {
    if (sender == ckWin__ImpactsByM2SRE) ck__ImpactsByM2Win->setChecked(false);
    if (sender == ck__ImpactsByM2Win) ckWin__ImpactsByM2SRE->setChecked(false);
  }
  if (TOrmaWindow* w = shownWindow()) ShowWindowLCA(w);
}

// Applies the display rules, calculates the window, then writes charts and grids with one divisor.
void TtsWinLCA::ShowWindowLCA(TOrmaWindow* window) {
  // Stored before the check, so null makes the page forget the window.
  FWindow = window;
  if (!window || !currentProject()) return;
  // The rules are applied before any chart is drawn, since drawing reads the enabled state of the
  // "show values" boxes. hasProject can be set to true outright because the line above has
  // returned otherwise.
  TWindowPageInput rules;
  rules.hasProject = true;
  rules.isBLD = isBLD();
  rules.phasesStacked = FPhases->options().chartType() == TChartTypes::stacked;
  rules.matsStacked = FMatOptions.chartType() == TChartTypes::stacked;
  const TWindowPageState state = WindowPageState(rules);
  ckWin__ImpactsByM2SRE->setVisible(state.impactsByM2SRE);
  FPhases->options().showValues->setEnabled(state.phasesShowValuesEnabled);
  FMatOptions.showValues->setEnabled(state.matsShowValuesEnabled);
  TdmLCA* lca = LCAViewModule();
  for (int k = 1; k <= LCAIndCount; ++k)
    FUserLabels[k - 1]->setText(lca ? lca->GetIndicatorName(k) + indicatorUnitPerM2(lca, k) : QString());
  TLCAElement el;
  window->CalcLCA(el);
  const TLCAPrefs prefs = currentPrefs();
  const TOrmaProject* project = currentProject();
  // The reference area is that of all the windows of this kind together: with nb = 3 and an area
  // of 2 m² it is 6 m².
  const TLCAUnitView view = ElementLCAUnitView(lca, switches(), isBLD(), el.input.nb * el.input.area,
                                               double(project->sRef()), project->bls());
  const double d = view.divisor;
  const TLCAUnitSwitches units = ElementUnits(switches(), isBLD());
  DrawLCAViewCharts(FMatCharts, WindowMaterialSeries(el, d, prefs),
                    LCAViewChartParams(FMatOptions.chartType(), onAndEnabled(FMatOptions.showValues),
                                       FMatOptions.d3->isChecked(), units.byM2, units.byYear));
  // ShowWindowLifeCycle: the phases, then the sections (the first three in the grid).
  FPhases->show(el.output, d, prefs, units.byM2, units.byYear, kWindowTotalId);
  // The sections come back already divided by d, unlike the impacts handed to the phase panel.
  const QList<TWindowSectionRow> rows = WindowSectionRows(el, d);
  // Walks the grid's three section rows rather than the list. value() gives an empty row beyond
  // the end of the list, so name and mass are blanked there.
  for (int r = 1; r < kWinMatsRows; ++r) {
    const TWindowSectionRow row = rows.value(r - 1);
    SetLCAGridText(gdWinMatsNum, r, 0, row.name);
    SetLCAGridText(gdWinMatsNum, r, 1, row.mass);
    // The divisor is 1 because the section's impacts are divided already; passing d would divide
    // twice. The values start in column 2, after name and mass.
    if (r - 1 < rows.size()) {
      FillImpactGridRow(gdWinMatsNum, row.impacts, r, 1, 2, -1);
    } else {
      // Clears the indicator cells of unused rows; otherwise the figures of a previously shown
      // window with more sections would remain.
      for (int c = 2; c < kSixColumns; ++c) SetLCAGridText(gdWinMatsNum, r, c, QString());
    }
  }
  // Headings from column 2 on, to stand above the values written from the same column.
  SetLCAGridTitles(gdWinMatsNum, 2, view.headings);
}

// Prints the life cycle tab under the window's caption, without options and buttons.
void TtsWinLCA::bbWinLCAPrintClick() {
  TOrmaWindow* shown = shownWindow();
  if (!shown) return;
  PrintLCAChartsTab(FPhases, "Lifecycle", "Cycle de vie", shown->caption(), FPhases->options().group,
                    FPhases->printButton(QString()), FPhases->exportButton());
}

void TtsWinLCA::bbWinMatPrintClick() {
  TOrmaWindow* shown = shownWindow();
  if (!shown) return;
  // The sections grid with its options and buttons (the left part of the tab) is left out.
  PrintLCAChartsTab(FMatsTab, "Materials", "Matériaux", shown->caption(),
                    FMatsTab->findChild<QWidget*>(QStringLiteral("paWinMatsLeft")));
}

// The window to work with, or null once the current project no longer holds it.
TOrmaWindow* TtsWinLCA::shownWindow() const {
  return heldByCurrentProject(FWindow);
}

// Forgets the window but leaves the last values on screen until another is shown.
void TtsWinLCA::fill() {
  FWindow = nullptr;
}

// Rewrites the fixed titles of the materials grid; the indicator headings depend on the switches
// and come back through ShowWindowLCA() when a window is shown.
void TtsWinLCA::afterTranslate() {
  RetranslateLCAView(this);
  FPhases->relabel();
  SetLCAGridText(gdWinMatsNum, 0, 0, translated("material", "Matériau"));
  SetLCAGridText(gdWinMatsNum, 0, 1, translated("MassKg", "Masse [kg]"));
  if (TOrmaWindow* w = shownWindow()) ShowWindowLCA(w);
}

// ---------------------------------------------------------------------------------------------------------
// Technical installations folder

TtsTecFolder::TtsTecFolder(QWidget* parent) : QWidget(parent) {
  // This page summarises the whole project, so it remembers no element and looks the project up at
  // each refresh.
  setObjectName(QStringLiteral("tsTecFolder"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QHBoxLayout;
  // Both switches start on, unlike those of the element and window pages.
  ckTecFolder__ImpactsByM2SRE = unitBox(this, title, QStringLiteral("ckTecFolder__ImpactsByM2SRE"),
                                        "ImpactsByM2SRE", "Impacts /m² SRE", true);
  ckTecFolder__ImpactsByYear =
      unitBox(this, title, QStringLiteral("ckTecFolder__ImpactsByYear"), "ImpactsByYear", "Impacts/an", true);
  title->addStretch(1);
  bbTecFolder__Add = LCAButton(this, "Add", "&Ajouter");
  bbTecFolder__Add->setObjectName(QStringLiteral("bbTecFolder__Add"));
  connect(bbTecFolder__Add, &QPushButton::clicked, this, [this] {
    // Hands out the screen position of the button's lower left corner, so that whoever opens the
    // menu can place it directly below the button.
    emit addMenuRequested(bbTecFolder__Add->mapToGlobal(QPoint(0, bbTecFolder__Add->height())));
  });
  title->addWidget(bbTecFolder__Add);
  layout->addLayout(title);
  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* grid = new QWidget(this);
  grid->setObjectName(QStringLiteral("paTecFolderGrid"));
  gdImpactsTecFolder = LCAResultGrid(this, QStringLiteral("gdImpactsTecFolder"), kTecFolderRows, kSixColumns);
  SetLCAGridColumnShares(gdImpactsTecFolder, kTecFolderShares);
  left->addWidget(gdImpactsTecFolder, 1);
  auto* boxes = LCAGroupBox(this, "TecInstallations", "Installations techniques");
  boxes->setObjectName(QStringLiteral("gbTecFolderParts"));
  auto* bl = new QGridLayout(boxes);
  // The order has to agree with the swatch names below, with the rows of TechnicalFolderRows() and
  // with the kinds in ShowTechnicalFolder(); the four lists are joined by index alone.
  const char* names[] = {"ckTecProd",   "ckTecDistrib", "ckTecSanitary", "ckTecElec",
                         "ckTecVentil", "ckTecPV",      "ckTecSTC"};
  const char* legends[] = {"imgTecProd",   "imgTecDistrib", "imgTecSanitary", "imgTecElec",
                           "imgTecVentil", "imgTecPV",      "imgTecSTC"};
  // Called with empty results merely to learn how many parts there are.
  const QList<TNamedImpactsRow> rows = TechnicalFolderRows({}, DefaultLCAPrefs());
  for (int i = 0; i < rows.size(); ++i) {
    // Created without a caption: afterTranslate() gives each box the same title as its grid row.
    QCheckBox* b = LCACheckBox(boxes, QLatin1String(names[i]), "", "", true);
    QLabel* l = LCASwatchLabel(boxes, QLatin1String(legends[i]));
    bl->addWidget(l, i, 0);
    bl->addWidget(b, i, 1);
    FParts << b;
    FLegends << l;
  }
  left->addWidget(boxes);
  ckTecFolder__ShowValues =
      LCACheckBox(this, QStringLiteral("ckTecFolder__ShowValues"), "showValues", "Valeurs numériques", false);
  left->addWidget(ckTecFolder__ShowValues);
  auto* exportButton = LCAButton(this, "export", "Exporter");
  exportButton->setObjectName(QStringLiteral("bbTecFolder__ExportTable"));
  connect(exportButton, &QPushButton::clicked, this, [this] { ExportStringGridToCSV(gdImpactsTecFolder); });
  left->addWidget(exportButton);
  body->addLayout(left, 2);
  auto* charts = new QGridLayout;
  FCharts = AddLCAChartGrid(this, charts, QStringLiteral("tcTecFolder"), 0);
  body->addLayout(charts, 3);
  layout->addLayout(body, 1);
  // Connected after all the boxes exist, since ShowTechnicalFolder() goes through the whole list.
  for (QCheckBox* b : FParts) connect(b, &QCheckBox::toggled, this, [this] { ShowTechnicalFolder(); });
  for (QCheckBox* b : {ckTecFolder__ShowValues, ckTecFolder__ImpactsByM2SRE, ckTecFolder__ImpactsByYear})
    connect(b, &QCheckBox::toggled, this, [this] { ShowTechnicalFolder(); });
  afterTranslate();
}

// The same view that ShowTechnicalFolder() builds, reduced to its divisor.
double TtsTecFolder::GetTechnicalFolderDivisor() const {
  return projectUnitView(ckTecFolder__ImpactsByM2SRE, ckTecFolder__ImpactsByYear).divisor;
}

// Calculates the technical installations of the project and refreshes grid, swatches and charts.
// Returns at once without a project, which makes it callable from the constructor.
void TtsTecFolder::ShowTechnicalFolder() {
  TOrmaProject* project = currentProject();
  if (!project) return;
  TLCAEquipments equipment;
  project->CalcLCATec(equipment, -1);
  const TLCAPrefs prefs = currentPrefs();
  const TLCAUnitView view = projectUnitView(ckTecFolder__ImpactsByM2SRE, ckTecFolder__ImpactsByYear);
  const double d = view.divisor;
  const QList<TNamedImpactsRow> rows = TechnicalFolderRows(equipment, prefs);
  // kinds[i], rows[i], FParts[i] and FLegends[i] must describe the same part.
  const TOrmaTecType kinds[] = {itProd, itDistrib, itSanitary, itElectrical, itVentil, itPV, itSTC};
  QList<bool> chosen;
  for (int i = 0; i < rows.size(); ++i) {
    // Part i goes to row i + 1, below the heading, and its undivided impacts are divided by d on
    // writing.
    FillImpactGridRow(gdImpactsTecFolder, rows[i].impacts, i + 1, d, 1, -1);
    SetLCAGridRowColour(gdImpactsTecFolder, i + 1, kSixColumns - 1, rows[i].colour);
    // Set before the swatch is updated, because onAndEnabled() reads this state two lines below. A
    // part the project does not have is greyed out but keeps its tick.
    FParts[i]->setEnabled(project->IsTechnical(kinds[i]));
    PaintColorSwatch(FLegends[i], rows[i].colour, Qt::SolidPattern);
    FLegends[i]->setVisible(onAndEnabled(FParts[i]));
    chosen << FParts[i]->isChecked();
  }
  // The total is taken from the complete equipment, so unticking a part removes it from the charts
  // but not from this row.
  FillImpactGridRow(gdImpactsTecFolder, GetEquipmentsTotal(equipment).impTotal, kTecFolderRows - 1, d, 1, -1);
  const bool byM2 = ckTecFolder__ImpactsByM2SRE->isChecked(),
             byYear = ckTecFolder__ImpactsByYear->isChecked();
  SetLCAGridTitles(gdImpactsTecFolder, 1, view.headings);
  // The rows are still undivided, so the series receive the same d as the grid.
  DrawLCAViewCharts(
      FCharts, RowSeries(rows, d, chosen),
      LCAViewChartParams(TChartTypes::side, ckTecFolder__ShowValues->isChecked(), false, byM2, byYear));
}

// Grid rows and boxes receive their text from one source, which keeps the wording of table and
// legend equal.
void TtsTecFolder::afterTranslate() {
  RetranslateLCAView(this);
  const QList<TNamedImpactsRow> rows = TechnicalFolderRows({}, DefaultLCAPrefs());
  SetLCAGridText(gdImpactsTecFolder, 0, 0, translated("TecInstallations", "Installations techniques"));
  for (int i = 0; i < rows.size(); ++i) {
    SetLCAGridText(gdImpactsTecFolder, i + 1, 0, translatedNM(rows[i].titleId, rows[i].titleDefault));
    FParts[i]->setText(translatedNM(rows[i].titleId, rows[i].titleDefault));
  }
  SetLCAGridText(gdImpactsTecFolder, kTecFolderRows - 1, 0, translated("Total", "Total"));
  // No element has to be checked here; without a project the call returns before drawing.
  ShowTechnicalFolder();
}

// ---------------------------------------------------------------------------------------------------------
// Technical part

TtsTecLCA::TtsTecLCA(QWidget* parent) : QWidget(parent) {
  // Three tabs show one technical part by systems, by categories and by components. The grids
  // start with the heading row alone and grow with the part shown.
  setObjectName(QStringLiteral("tsTecLCA"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QHBoxLayout;
  ckTec__ImpactsByM2SRE = unitBox(this, title, QStringLiteral("ckTec__ImpactsByM2SRE"), "ImpactsByM2SRE",
                                  "Impacts /m² SRE", true);
  ckTec__ImpactsByYear =
      unitBox(this, title, QStringLiteral("ckTec__ImpactsByYear"), "ImpactsByYear", "Impacts/an", true);
  title->addStretch(1);
  layout->addLayout(title);
  // Passes null when no part is held; ShowTechnicalLCA() then still updates the headings to the
  // new switch state.
  for (QCheckBox* b : {ckTec__ImpactsByM2SRE, ckTec__ImpactsByYear})
    connect(b, &QCheckBox::toggled, this, [this] { ShowTechnicalLCA(part()); });
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("pcTecResults"));
  pcTecResults = tabs;
  // A tab of a grid on the left and four charts on the right.
  const auto gridPage = [&](const QString& name, QTableWidget* grid, const QString& prefix,
                            TLCACharts& charts) {
    auto* page = new QWidget(tabs);
    page->setObjectName(name);
    auto* l = new QHBoxLayout(page);
    // The grid was created with the page itself as parent and moves into its tab here, which also
    // makes the tab its owner.
    grid->setParent(page);
    l->addWidget(grid, 2);
    auto* cl = new QGridLayout;
    // Written through the reference, so the member passed by the caller receives the charts.
    charts = AddLCAChartGrid(page, cl, prefix, 0);
    l->addLayout(cl, 3);
    return page;
  };
  dgImpactsSysInstall = LCAResultGrid(this, QStringLiteral("dgImpactsSysInstall"), 1, kSixColumns);
  SetLCAGridColumnShares(dgImpactsSysInstall, kTecFolderShares);
  AddLCATab(tabs,
            gridPage(QStringLiteral("ts__TecResultsInstall"), dgImpactsSysInstall, QStringLiteral("tcTec"),
                     FSysCharts),
            "TecSystems", "Systèmes");
  auto* affectation = new QWidget(tabs);
  affectation->setObjectName(QStringLiteral("ts__TecResultsAffectation"));
  auto* al = new QHBoxLayout(affectation);
  gdImpactsSysAffect = LCAResultGrid(affectation, QStringLiteral("gdImpactsSysAffect"), 1, kSixColumns);
  SetLCAGridColumnShares(gdImpactsSysAffect, kTecFolderShares);
  al->addWidget(gdImpactsSysAffect, 2);
  auto* ac = new QGridLayout;
  FAffCharts = AddLCAChartGrid(affectation, ac, QStringLiteral("tcTecAff"), 0);
  al->addLayout(ac, 3);
  AddLCATab(tabs, affectation, "TecCategories", "Affectations");
  dgImpactsTecComponent = LCAResultGrid(this, QStringLiteral("dgImpactsTecComponent"), 1, kSixColumns);
  SetLCAGridColumnShares(dgImpactsTecComponent, kTecComponentShares, kColourColumnWidth);
  AddLCATab(tabs,
            gridPage(QStringLiteral("ts__TecResultsComponent"), dgImpactsTecComponent,
                     QStringLiteral("tcTecComp"), FCompCharts),
            "TecComponents", "Composants");
  layout->addWidget(tabs, 1);
  // Runs after the three tabs are built, so that it reaches the charts in each of them. With an
  // average character of 7 pixels the minimum is 7 × 25 = 175 pixels.
  for (auto* view : findChildren<QChartView*>())
    view->setMinimumWidth(view->fontMetrics().averageCharWidth() * kSideChartChars);
  afterTranslate();
}

// Single source of divisor and headings for the three grids of this page.
TLCAUnitView TtsTecLCA::unitView() const {
  return projectUnitView(ckTec__ImpactsByM2SRE, ckTec__ImpactsByYear);
}

double TtsTecLCA::GetTechnicalDivisor() const {
  return unitView().divisor;
}

// The indicators start in column 1 for systems and categories, but in column 2 for components,
// where colour and name come first.
void TtsTecLCA::UpdateTecIndicatorTitles() {
  const QStringList headings = unitView().headings;
  SetLCAGridTitles(dgImpactsSysInstall, 1, headings);
  SetLCAGridTitles(gdImpactsSysAffect, 1, headings);
  SetLCAGridTitles(dgImpactsTecComponent, 2, headings);
}

// The arguments follow the order in which the constructor adds the tabs; inserting a tab there
// needs a matching entry here.
void TtsTecLCA::setResultTabs(bool install, bool affectation, bool component) {
  const bool shown[] = {install, affectation, component};
  for (int i = 0; i < pcTecResults->count(); ++i) SetTabShown(pcTecResults, i, shown[i]);
  // If the current tab has just been hidden, the first one still shown takes its place. With none
  // left, the index stays as it is.
  if (!pcTecResults->isTabVisible(pcTecResults->currentIndex()))
    for (int i = 0; i < pcTecResults->count(); ++i)
      if (shown[i]) {
        pcTecResults->setCurrentIndex(i);
        break;
      }
}

// A request for a hidden tab is ignored, so this cannot undo what setResultTabs() decided.
void TtsTecLCA::showResultTab(int index) {
  if (pcTecResults->isTabVisible(index)) pcTecResults->setCurrentIndex(index);
}

// Fills the three grids and their charts for one part, all with the divisor of a single switch
// state.
void TtsTecLCA::ShowTechnicalLCA(TOrmaTechnical* part) {
  FPart = part;
  // Done before the check, so that the headings agree with the switches even while no part is
  // shown.
  UpdateTecIndicatorTitles();
  if (!part || !currentProject()) return;
  const TLCAPrefs prefs = currentPrefs();
  // The values and the titles of the three grids after the same switches.
  const double d = GetTechnicalDivisor();
  const bool byM2 = ckTec__ImpactsByM2SRE->isChecked(), byYear = ckTec__ImpactsByYear->isChecked();
  const TChartParams params = LCAViewChartParams(TChartTypes::side, false, false, byM2, byYear);
  TTabImpactGraphique systems;
  // One row more than there are systems, for the heading. Shrinking the count also removes the
  // rows of a part shown before.
  dgImpactsSysInstall->setRowCount(part->sysCount() + 1);
  for (int i = 0; i < part->sysCount(); ++i) {
    const TLCAImpacts total = part->sys(i)->CalcLCA().impTotal;
    SetLCAGridText(dgImpactsSysInstall, i + 1, 0, part->sys(i)->name);
    FillImpactGridRow(dgImpactsSysInstall, total, i + 1, d, 1, -1);
    SetLCAGridRowColour(dgImpactsSysInstall, i + 1, kSixColumns - 1, LCAResultColor(prefs, i));
    // The chart receives the total divided by d, the same value the grid shows, and the same
    // colour as the grid row.
    AddImpactGraphique(systems, DivideImpacts(total, d), LCAResultColor(prefs, i), Qt::SolidPattern, 0,
                       part->sys(i)->name, false);
  }
  DrawLCAViewCharts(FSysCharts, systems, params);
  // Without systems there is nothing to spread over categories, so the grid is cut back to its
  // heading and the charts are emptied.
  if (part->sysCount() > 0) {
    // These rows are already divided by d. They therefore go into the grid with divisor 1 and into
    // the charts unchanged.
    const QList<TTecCategoryRow> rows = TechnicalCategoryRows(*part, d);
    gdImpactsSysAffect->setRowCount(int(rows.size()) + 1);
    TTabImpactGraphique categories;
    // Counts from 1 so that n is the grid row directly; the list is read at n - 1.
    for (int n = 1; n <= rows.size(); ++n) {
      const TTecCategoryRow& row = rows[n - 1];
      SetLCAGridText(gdImpactsSysAffect, n, 0, BuildingCategoryName(row.category));
      // The category's colour as a swatch before its name (the colour column itself is not shown).
      if (QTableWidgetItem* name = gdImpactsSysAffect->item(n, 0))
        name->setData(Qt::DecorationRole, LCAColorToQColor(LCAResultColor(prefs, n)));
      FillImpactGridRow(gdImpactsSysAffect, row.impacts, n, 1, 1, -1);
      SetLCAGridRowColour(gdImpactsSysAffect, n, kSixColumns - 1, LCAResultColor(prefs, n));
      AddImpactGraphique(categories, row.impacts, LCAPaletteColor(prefs, n), Qt::SolidPattern, 0, QString(),
                         false);
    }
    DrawLCAViewCharts(FAffCharts, categories, params);
  } else {
    // Removes the categories of the part shown before but keeps the heading row.
    gdImpactsSysAffect->setRowCount(1);
    ClearCharts(FAffCharts);
  }
  TTabImpactGraphique components;
  dgImpactsTecComponent->setRowCount(part->tecCount() + 1);
  for (int i = 0; i < part->tecCount(); ++i) {
    const TLCAImpacts total = part->tec(i)->CalcLCA().impTotal;
    SetLCAGridRowColour(dgImpactsTecComponent, i + 1, 0, LCAResultColor(prefs, i));
    // Column 0 holds the colour here, so the name goes to column 1 and the impacts start at column
    // 2. An identifier without a data set is shown as it is.
    SetLCAGridText(dgImpactsTecComponent, i + 1, 1, TecComponentName(part->tec(i)->id));
    FillImpactGridRow(dgImpactsTecComponent, total, i + 1, d, 2, -1);
    AddImpactGraphique(components, DivideImpacts(total, d), LCAResultColor(prefs, i), Qt::SolidPattern, 0,
                       QString(), false);
  }
  DrawLCAViewCharts(FCompCharts, components, params);
}

// Forgets the part; the grids keep their last contents until another part is shown.
void TtsTecLCA::fill() {
  FPart = nullptr;
}

// The part to work with, or null when the current project no longer holds it.
TOrmaTechnical* TtsTecLCA::part() const {
  return heldByCurrentProject(FPart);
}

// The headings are refreshed even without a part, so empty grids also appear in the new language.
void TtsTecLCA::afterTranslate() {
  RetranslateLCAView(this);
  SetLCAGridText(gdImpactsSysAffect, 0, 0, translated("TecCategory", "Affectation"));
  SetLCAGridText(dgImpactsSysInstall, 0, 0, translated("tecInstallation", "Installation"));
  SetLCAGridText(dgImpactsTecComponent, 0, 1, translated("tecComponent", "Composant"));
  UpdateTecIndicatorTitles();
  if (TOrmaTechnical* t = part()) ShowTechnicalLCA(t);
}

// ---------------------------------------------------------------------------------------------------------
// Energy

TtsEnergyLCA::TtsEnergyLCA(QWidget* parent) : QWidget(parent) {
  // Grid and status labels stand on the left, the charts with their common legend on the right.
  // Like the folder, the page starts with both unit switches on.
  setObjectName(QStringLiteral("tsEnergyLCA"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QHBoxLayout;
  ckEnergy__ImpactsByM2SRE = unitBox(this, title, QStringLiteral("ckEnergy__ImpactsByM2SRE"),
                                     "ImpactsByM2SRE", "Impacts /m² SRE", true);
  ckEnergy__ImpactsByYear =
      unitBox(this, title, QStringLiteral("ckEnergy__ImpactsByYear"), "ImpactsByYear", "Impacts/an", true);
  ckEnergy__ShowValues =
      unitBox(this, title, QStringLiteral("ckEnergy__ShowValues"), "showValues", "Valeurs numériques", false);
  cb__ConsoUnit = new QComboBox(this);
  cb__ConsoUnit->setObjectName(QStringLiteral("cb__ConsoUnit"));
  // The position in this list is converted straight to TLCAEnergyUnity in ShowEnergyLCA(), so the
  // entries must keep the order of that enumeration.
  cb__ConsoUnit->addItems({QStringLiteral("[MJ/an]"), QStringLiteral("[MJ/(m² an)]"),
                           QStringLiteral("[kWh/an]"), QStringLiteral("[kWh/(m² an)]")});
  cb__ConsoUnit->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // its longest unit in every language
  title->addWidget(cb__ConsoUnit);
  title->addStretch(1);
  layout->addLayout(title);
  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  gdImpactsEnergy = LCAResultGrid(this, QStringLiteral("gdImpactsEnergy"), kEnergyRows, kSixColumns);
  SetLCAGridColumnShares(gdImpactsEnergy, kEnergyShares);
  left->addWidget(gdImpactsEnergy, 1);
  auto* status = new QGridLayout;
  const char* statusNames[] = {"imStatusHeating",  "imStatusDHW",    "imStatusCooling",
                               "imStatusLighting", "imStatusVentil", "imStatusEquip"};
  const char* vectorNames[] = {"laCategHeating", "laCategDHW", "laCategCooling", "laCategElectricity"};
  // A status label for each of the six uses, in the order of EnergyUses(), and a second label
  // beside the first four.
  for (int i = 0; i < 6; ++i) {
    auto* s = new QLabel(this);
    s->setObjectName(QLatin1String(statusNames[i]));
    status->addWidget(s, i, 0);
    FStatus << s;
    if (i < 4) {
      auto* v = new QLabel(this);
      v->setObjectName(QLatin1String(vectorNames[i]));
      status->addWidget(v, i, 1);
      FVectors << v;
    }
  }
  left->addLayout(status);
  body->addLayout(left, 2);
  auto* charts = new QGridLayout;
  FCharts = AddLCAChartGrid(this, charts, QStringLiteral("tcEnergy"), 0);
  // The charts give way to the grid, which keeps the width its columns need.
  for (auto* view : findChildren<QChartView*>())
    view->setMinimumWidth(view->fontMetrics().averageCharWidth() * kSideChartChars);
  // One legend below the four charts, on as many lines as it needs: in the small charts Qt shortened the
  // names ("Hei…").
  auto* right = new QVBoxLayout;
  right->addLayout(charts, 1);
  laEnergyLegend = new QLabel(this);
  laEnergyLegend->setObjectName(QStringLiteral("laEnergyLegend"));
  laEnergyLegend->setWordWrap(true);
  laEnergyLegend->setTextFormat(Qt::RichText);
  right->addWidget(laEnergyLegend);
  body->addLayout(right, 3);
  layout->addLayout(body, 1);
  // Energy() is evaluated at the click, so a switch used after a change of project passes null
  // instead of an old pointer.
  for (QCheckBox* b : {ckEnergy__ImpactsByM2SRE, ckEnergy__ImpactsByYear, ckEnergy__ShowValues})
    connect(b, &QCheckBox::toggled, this, [this] { ShowEnergyLCA(energy()); });
  // Connected after the units were added, because adding the first item already changes the index.
  connect(cb__ConsoUnit, &QComboBox::currentIndexChanged, this, [this] { ShowEnergyLCA(energy()); });
  afterTranslate();
}

// Replaces the labels that show the energy vectors. The old ones are deleted, so the new list must
// not share a label with the old list, and the caller must not delete the new ones while they are
// in use here.
void TtsEnergyLCA::setVectorLabels(const QList<QLabel*>& labels) {
  // Without this test, passing the current list again would delete the very labels it holds.
  if (labels == FVectors) return;
  qDeleteAll(FVectors);
  FVectors = labels;
  // The new labels are empty until a refresh writes into them.
  if (TOrmaEnergy* e = energy()) ShowEnergyLCA(e);
}

double TtsEnergyLCA::GetEnergyDivisor() const {
  return projectUnitView(ckEnergy__ImpactsByM2SRE, ckEnergy__ImpactsByYear).divisor;
}

// Calculates the energy impacts, then writes the status of each use, the table, the charts and the
// legend.
void TtsEnergyLCA::ShowEnergyLCA(TOrmaEnergy* energy) {
  // Stored before the check, so null makes the page forget the energy while the last values stay
  // on screen.
  FEnergy = energy;
  TOrmaProject* project = currentProject();
  if (!energy || !project) return;
  // Runs before the results are read: e refers to data inside the energy object and is used for
  // the rest of the method.
  energy->CalcLCA();
  const TLCAEnergies& e = energy->input();
  // uses, useNames, FStatus and the later rows are joined by index, so they must list the uses in
  // the same order.
  const QList<const TLCAEnergy*> uses = EnergyUses(e);
  const QList<TNamedImpactsRow> useNames = EnergyRows({}, DefaultLCAPrefs());
  for (int i = 0; i < uses.size(); ++i) {
    const TEnergyStatus st = EnergyStatusOf(*uses[i]);
    // Stores the status as a number on the label, separately from the translated text.
    FStatus[i]->setProperty("statusIcon", int(st));
    // Each status beside the use it tells of: "Chauffage : complet".
    const QString status = st == TEnergyStatus::complete ? translated("energyStatusComplete", "complet")
                           : st == TEnergyStatus::empty  ? translated("energyStatusEmpty", "vide")
                                                         : translated("energyStatusIncomplete", "incomplet");
    FStatus[i]->setText(translated("energyStatusOfUse", "%1 : %2")
                            .arg(translatedNM(useNames[i].titleId, useNames[i].titleDefault), status));
    // There may be fewer vector labels than uses; the constructor makes four for six uses, so the
    // last two have none.
    if (i < FVectors.size()) FVectors[i]->setText(TtsEnergy::VectorNames(*uses[i]));
  }
  const TLCAPrefs prefs = currentPrefs();
  const TLCAUnitView view = projectUnitView(ckEnergy__ImpactsByM2SRE, ckEnergy__ImpactsByYear);
  const double d = view.divisor;
  const QList<TNamedImpactsRow> rows = EnergyRows(e, prefs);
  // A combo box without a selection has index -1, which is read as the first unit.
  const auto unit = TLCAEnergyUnity(std::max(0, cb__ConsoUnit->currentIndex()));
  double consumption = 0;
  for (int i = 0; i < rows.size(); ++i) {
    FillImpactGridRow(gdImpactsEnergy, rows[i].impacts, i + 1, d, 2, -1);
    // Converts the consumption to the chosen unit; the reference area is needed for the units per
    // m². The two impact switches have no influence on this column.
    const double c = ConvertEnergyConsumption(*uses[i], unit, double(project->sRef()));
    // Adds the exact values, not the displayed ones. With one decimal, 1.04 and 1.04 appear as 1
    // and 1, while their total of 2.08 appears as 2.1.
    consumption += c;
    SetLCAGridText(gdImpactsEnergy, i + 1, 1, FormatFloatLCA(QStringLiteral("0.#"), c));
  }
  // Total row, with the impacts from column 2 and the consumption in column 1, as in the rows
  // above.
  FillImpactGridRow(gdImpactsEnergy, GetEnergiesTotal(e), kEnergyRows - 1, d, 2, -1);
  SetLCAGridText(gdImpactsEnergy, kEnergyRows - 1, 1, FormatFloatLCA(QStringLiteral("0.#"), consumption));
  const bool byM2 = ckEnergy__ImpactsByM2SRE->isChecked(), byYear = ckEnergy__ImpactsByYear->isChecked();
  SetLCAGridTitles(gdImpactsEnergy, 2, view.headings);
  SetLCAGridText(
      gdImpactsEnergy, 0, 1,
      translated("enFinale", "Energie finale") + QStringLiteral(" ") + cb__ConsoUnit->currentText());
  // The uses by name in the charts' legend.
  TTabImpactGraphique series = RowSeries(rows, d);
  // Both lengths are tested because a name may be set only where a series and a row exist for the
  // same index.
  for (int i = 0; i < series.size() && i < rows.size(); ++i)
    series[i].nom = translatedNM(rows[i].titleId, rows[i].titleDefault);
  const TChartParams params =
      LCAViewChartParams(TChartTypes::side, ckEnergy__ShowValues->isChecked(), false, byM2, byYear);
  DrawLCAViewCharts(FCharts, series, params);
  // The legend names the uses that have a bar in a chart, each with its colour, a use's name kept on one
  // line.
  QStringList entries;
  for (const TImpactGraphique& r : series) {
    const auto& v = r.impacts.items;
    // Leaves out a use without a name and one whose values are all exactly zero, since it has no
    // bar to explain. One indicator other than zero is enough to keep it.
    if (r.nom.isEmpty() || std::all_of(v.begin(), v.end(), [](double x) { return x == 0.0; })) continue;
    // The name is escaped first and its spaces are replaced afterwards; the other way round, the
    // inserted "&nbsp;" would itself be escaped and appear as text. "Eau chaude" becomes
    // "Eau&nbsp;chaude" and is not broken.
    entries << QStringLiteral("<span style=\"color:%1\">&#9632;</span>&nbsp;%2")
                   .arg(LCAColorToQColor(r.couleur).name(),
                        r.nom.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;")));
  }
  // Ordinary spaces remain around the separator, so the label can wrap between two uses. With no
  // entries the legend becomes empty.
  laEnergyLegend->setText(entries.join(QStringLiteral(" &nbsp; ")));
}

TOrmaEnergy* TtsEnergyLCA::energy() const {
  return heldByCurrentProject(FEnergy);
}

// Unlike fill() on the element, window and part pages, this shows something at once, because the
// energy belongs to the project itself. Without a project, null is passed and the page forgets the
// old one.
void TtsEnergyLCA::fill() {
  TOrmaProject* p = currentProject();
  ShowEnergyLCA(p ? p->energy() : nullptr);
}

// Writes the titles that do not depend on the results. Headings, status texts and legend contain
// translated words too and follow through ShowEnergyLCA() if an energy is held.
void TtsEnergyLCA::afterTranslate() {
  RetranslateLCAView(this);
  const QList<TNamedImpactsRow> rows = EnergyRows({}, DefaultLCAPrefs());
  SetLCAGridText(gdImpactsEnergy, 0, 0, translated("Energy", "Energie"));
  for (int i = 0; i < rows.size(); ++i)
    SetLCAGridText(gdImpactsEnergy, i + 1, 0, translatedNM(rows[i].titleId, rows[i].titleDefault));
  SetLCAGridText(gdImpactsEnergy, kEnergyRows - 1, 0, translated("Total", "Total"));
  if (TOrmaEnergy* e = energy()) ShowEnergyLCA(e);
}
