/*
 * Fills three memory tables from the current project's building record and shows them as a physics
 * grid and three comparison panels with charts, numbers and footers. Data flows from the record
 * through FillBuildingTables into the tables, which the grids display through their models; the
 * charts then read the ticked rows back from the same tables. A user action in a panel emits
 * redraw, and the folder answers by calling the panel's ShowChart with the building total and the
 * divisor. The panel's updating flag keeps the program's own table writes from being taken for
 * user ticks. The record must be computed before the tables are filled, and the page state updated
 * before the elements chart is drawn.
 */
#include "utsElemsFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "uControlHelpers.h"
#include "uDicoText.h"
#include "uFitWhileShown.h"
#include "uHomePageState.h"
#include "uLCALimitChart.h"
#include "uLCAUtilsGrids.h"
#include "uLCAUtilsWidgets.h"
#include "uMemTableModel.h"
#include "uNodeLCASeries.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaWindow.h"
#include "uSheetHelpers.h"
#include "uTharmelServices.h"
#include "udmLCA.h"
#include "udmTharmel.h"
#include "utsHome.h"
#include "utsNodeLCA.h"

namespace {

// Rows each selection button ticks.
constexpr int kTopRows = 25;

// Gives null both without a data module and without an open project, so callers need just one
// test.
TOrmaProject* folderProject() {
  TdmTharmel* dm = currentDataModule();
  return dm ? dm->project() : nullptr;
}

// A ticked but disabled box counts as off. While the total is ticked the phase boxes are disabled,
// so their ticks are kept yet have no effect on the chart.
bool folderOnAndEnabled(const QCheckBox* b) {
  return b && b->isChecked() && b->isEnabled();
}

// Numbers of a column shown after a pattern ("0.##": at most two decimals, no trailing zeros).
class TFloatPatternDelegate : public QStyledItemDelegate {
 public:
  TFloatPatternDelegate(const QString& pattern, QObject* parent)
      : QStyledItemDelegate(parent), FPattern(pattern) {}
  QString displayText(const QVariant& value, const QLocale& locale) const override {
    // Only doubles go through the pattern; a text or an empty value keeps the default display.
    if (value.typeId() != QMetaType::Double) return QStyledItemDelegate::displayText(value, locale);
    return FormatFloatPattern(FPattern, value.toDouble(), LocaleDecimalSeparator());
  }

 private:
  QString FPattern;
};

// The U-values of the building-physics table.
const QString kUValuePattern = QStringLiteral("0.##");

// The model must already have its columns, since the loop below searches them for the name and the
// widths are fitted here once.
QTableView* tableView(QWidget* parent, const QString& name, TMemTableModel* model) {
  auto* v = new QTableView(parent);
  v->setObjectName(name);
  v->setModel(model);
  v->verticalHeader()->hide();
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  model->bindView(v);
  // The names take the room left; the other columns are as wide as their titles (with the units).
  int names = -1;
  // With "checked", "element", "name" this gives 2; it stays -1 when no column shows the name.
  for (int c = 0; c < model->columnCount(); ++c)
    if (model->fieldOfColumn(c) == model->table()->fieldIndex(QStringLiteral("name"))) names = c;
  FitColumnsToTitles(v, names);
  // Refilled with every building recalculation, mostly while the folder is not in sight: measured when it
  // shows.
  FitContentsWhileShown(v, v->horizontalHeader());
  return v;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// One comparison

TLCAComparisonPanel::TLCAComparisonPanel(TMemTable* table, const TNames& n, QWidget* parent)
    : QWidget(parent), FTable(table) {
  // Object names are built from the prefix, so it must differ from panel to panel: "ProjElems"
  // gives pcProjElems and tsProjElemsCharts.
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("pc") + n.prefix);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(tabs);

  auto* chartsTab = new QWidget(tabs);
  chartsTab->setObjectName(QStringLiteral("ts") + n.prefix + QStringLiteral("Charts"));
  auto* cl = new QHBoxLayout(chartsTab);
  auto* left = new QVBoxLayout;
  FSelectModel = new TSelectionTableModel(table, this);
  FSelectModel->setColumns(n.selectCols);
  FSelect = tableView(chartsTab, n.selectGrid, FSelectModel);
  left->addWidget(FSelect, 1);
  // A tick set by hand moves the choice to the free selection, while ticks written by the program
  // are skipped through FUpdating. The radio button is looked up by name when the signal comes,
  // because it is created further down. The names are captured by copy, as the constructor's
  // argument does not outlive the call.
  connect(FSelectModel, &QAbstractItemModel::dataChanged, this, [this, n] {
    if (FUpdating) return;
    if (auto* free =
            findChild<QRadioButton*>(QStringLiteral("rad") + n.prefix + QStringLiteral("__FreeSelection")))
      free->setChecked(true);
    emit redraw();
  });
  auto* sel = new QGroupBox(this);
  sel->setObjectName(QStringLiteral("pa") + n.prefix + QStringLiteral("SelectOpts"));
  auto* sl = new QVBoxLayout(sel);
  // The action is copied into the connection, since this helper and its arguments are gone once
  // the constructor ends. It listens to clicked and not to toggled: a second click on the button
  // already chosen applies it again, and the setChecked call of the tick handler does not set off
  // an action.
  const auto radio = [&](const char* suffix, const char* caption, std::function<void()> action) {
    QRadioButton* b = LCARadioButton(sel, QStringLiteral("rad") + n.prefix + QLatin1String(suffix), caption,
                                     QLatin1String(suffix) == QLatin1String("__FreeSelection"));
    sl->addWidget(b);
    if (action)
      connect(b, &QRadioButton::clicked, this, [this, action] {
        // An action may change many rows. The flag silences the handler of dataChanged meanwhile,
        // so that the choice does not jump to the free selection and one redraw follows for the
        // whole change.
        FUpdating = true;
        action();
        FUpdating = false;
        emit redraw();
      });
  };
  radio("__Highest25", "Sélectionner les 25 impacts les plus élevés", [this] { selectTop(true); });
  radio("__Lowest25", "Sélectionner les 25 impacts les plus faibles", [this] { selectTop(false); });
  radio("__SelectAll", "Tout sélectionner", [this] { CheckAllRows(*FTable); });
  radio("__SelectNone", "Ne rien sélectionner", [this] { UncheckAllRows(*FTable); });
  // Without an action nothing is connected: choosing it leaves the ticks as they are and draws
  // nothing.
  radio("__FreeSelection", "Sélection libre", nullptr);
  FIndicator = new QComboBox(sel);
  FIndicator->setObjectName(QStringLiteral("cb") + n.prefix + QStringLiteral("HighLow"));
  sl->addWidget(FIndicator);
  // A new indicator redraws the charts and the share but does not tick other rows; the 25 highest
  // or lowest are chosen again only by a click on their button.
  connect(FIndicator, &QComboBox::currentIndexChanged, this, [this] { emit redraw(); });
  FShare = new QLabel(sel);
  FShare->setObjectName(QStringLiteral("la") + n.prefix + QStringLiteral("SelectedPercent"));
  sl->addWidget(FShare);
  auto* orderButton = LCAButton(sel, "order", "Trier");
  orderButton->setObjectName(n.orderButton);
  // order() works with the flag set and emits nothing itself, so the redraw is asked for here.
  connect(orderButton, &QPushButton::clicked, this, [this] {
    order();
    emit redraw();
  });
  sl->addWidget(orderButton);
  left->addWidget(sel);
  cl->addLayout(left, 2);
  // The charts, with their display options and the print button in one row below them: the left column
  // is the selection's alone, so that its list shows many rows.
  auto* right = new QVBoxLayout;
  auto* charts = new QGridLayout;
  FCharts = AddLCAChartGrid(chartsTab, charts, QStringLiteral("tc") + n.prefix, 1);
  right->addLayout(charts, 1);
  FOptions = AddLCAChartOptions(
      chartsTab, QStringLiteral("gb") + n.prefix + QStringLiteral("__DisplayOptions"),
      QStringLiteral("ck") + n.prefix + QStringLiteral("__ShowValues"),
      QStringLiteral("ck") + n.prefix + QStringLiteral("__3D"),
      QStringLiteral("rb") + n.prefix + QStringLiteral("__"), true, [this] { emit redraw(); },
      Qt::Horizontal);
  // The options and the print button under the charts: left out of the printed picture.
  auto* belowPanel = new QWidget(chartsTab);
  belowPanel->setObjectName(QStringLiteral("paLCAProj") + n.prefix + QStringLiteral("Bottom"));
  auto* below = new QHBoxLayout(belowPanel);
  below->setContentsMargins(0, 0, 0, 0);
  below->addWidget(FOptions.group, 1);
  // The charts as a picture, without the selection, the options and this button.
  auto* print = LCAButton(chartsTab, "Print", "&Imprimer");
  print->setObjectName(n.printButton);
  connect(print, &QPushButton::clicked, this, [this, chartsTab, sel, belowPanel, n] {
    PrintLCAChartsTab(chartsTab, n.printTitleId, n.printTitle, QString(), FSelect, sel, belowPanel);
  });
  below->addWidget(print, 0, Qt::AlignBottom);
  right->addWidget(belowPanel);
  cl->addLayout(right, 3);
  AddLCATab(tabs, chartsTab, "Charts", "Graphiques");

  auto* numbersTab = new QWidget(tabs);
  auto* nl = new QVBoxLayout(numbersTab);
  // A second model over the same table: a sort started from these titles also changes the order of
  // the selection list.
  FNumberModel = new TMemTableModel(table, this);
  FNumberModel->setColumns(n.numberCols);
  FNumberModel->setReadOnly(true);
  FNumbers = tableView(numbersTab, n.numberGrid, FNumberModel);
  SortByColumnTitles(FNumbers, FNumberModel, [this] { emit redraw(); });
  // A double click on a row or on a row of the numbers leads to its element.
  for (QTableView* grid : {FSelect, FNumbers})
    connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
      // The grid's row is used directly as the table's row, which holds because the views sort the
      // table itself and have no sorting proxy between.
      if (!index.isValid()) return;
      const int id = FTable->fieldIndex(QStringLiteral("orma_id"));
      if (id >= 0) emit rowActivated(FTable->valueAt(index.row(), id).toString());
    });
  nl->addWidget(FNumbers, 1);
  FNumberCols = n.numberCols;
  // grdFooterElems, grdFooterMats, grdFooterMatsG after the panel's prefix (ProjElems, ProjMats, ProjMatsG).
  FFooter = LCATableFooter(FNumbers, QStringLiteral("grdFooter") + n.prefix.mid(int(qstrlen("Proj"))));
  nl->addWidget(FFooter);
  auto* exportButton = LCAButton(numbersTab, "export", "Exporter");
  exportButton->setObjectName(n.exportButton);
  // The title is translated at the click, so it follows a change of language made after the panel
  // was built.
  connect(exportButton, &QPushButton::clicked, this,
          [this, n] { ExportDBGridToFile(FNumbers, translated(n.exportTitleId, n.exportTitle)); });
  nl->addWidget(exportButton);
  AddLCATab(tabs, numbersTab, "Numbers", "Valeurs");
  // Comes last because it fills the indicator box, which must exist by then.
  relabel();
}

// Fills the indicator box with one entry for each position. On the first call without reference
// data the entries are the bare position numbers; the real names replace them at a later call,
// once the data is there.
void TLCAComparisonPanel::relabel() {
  TdmLCA* lca = LCAViewModule();
  // Without reference data the names stay as they were (the positions until there were any).
  if (!lca && FIndicator->count() == LCAIndCount) return;
  std::vector<TChoiceEntry> entries;
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
    entries.push_back({lca ? lca->GetIndicatorName(k) : QString::number(k), k});
  // The ranking goes by position: the chosen position stays, under the names of the indicators of the moment.
  const QSignalBlocker block(FIndicator);
  // An empty box has index -1, so the first fill chooses entry 0. Signals are blocked because
  // filling the box changes its index, and each change would otherwise ask for a redraw, even in
  // the middle of a table refill.
  FillChoiceBox(FIndicator, entries, std::max(0, FIndicator->currentIndex()));
}

// The divisor must be the one the table was filled with, or the footer and the rows above it would
// be in different units. The number columns are passed on so that the texts follow the order of
// the grid.
void TLCAComparisonPanel::setFooter(const TLCAImpacts& total, double divisor) {
  SetLCATableFooter(FFooter, ImpactFooterTexts(FNumberCols, total, divisor));
}

// Ranks by the indicator chosen in the box; box entries count from 0 and positions from 1, so
// entry 2 ranks by position 3. It does not set the updating flag itself: the handler of the radio
// buttons does so around it.
void TLCAComparisonPanel::selectTop(bool highest) {
  if (FIndicator->currentIndex() < 0) return;
  CheckTopImpactRows(*FTable, highest, kTopRows, FIndicator->currentIndex() + 1);
}

void TLCAComparisonPanel::order() {
  if (FIndicator->currentIndex() < 0) return;
  FUpdating = true;
  // Sorts by the numeric field and not by the shown text, in which "10" would come before "9".
  // Entry 0 of the box gives "num_imp1".
  SortTableByFields(*FTable, QStringLiteral("num_imp%1").arg(FIndicator->currentIndex() + 1));
  FUpdating = false;
}

// Draws in two steps: the series function returns the bars and adds up the impacts in sum, then
// the share label and the charts are set from them. Until setSeriesOf has been called it does
// nothing.
void TLCAComparisonPanel::ShowChart(const TLCAImpacts& buildingTotal, double divisor, bool bym2, bool byYear,
                                    bool stackPhases) {
  if (!FSeriesOf) return;
  // The series function works on the table the grids show. A change it made there would come back
  // as a tick by the user and ask for another redraw from within this one.
  FUpdating = true;
  TLCAImpacts sum;
  const TTabImpactGraphique series = FSeriesOf(sum);
  FUpdating = false;
  const QString share = SelectedShareText(sum, buildingTotal, divisor, FIndicator->currentIndex() + 1);
  // An empty share leaves the text of the last drawing in place.
  if (!share.isEmpty()) FShare->setText(share);
  TChartTypes type = FOptions.chartType();
  // Phases shown side by side become stacked, so that each element keeps one bar made of its
  // phases; the other chart types stay as chosen.
  if (type == TChartTypes::side && stackPhases) type = TChartTypes::stacked;
  DrawLCAViewCharts(
      FCharts, series,
      LCAViewChartParams(type, FOptions.showValues->isChecked(), FOptions.d3->isChecked(), bym2, byYear));
}

// ---------------------------------------------------------------------------------------------------------
// The folder

TtsElemsFolder::TtsElemsFolder(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tsElementsFolder"));
  // The fields must exist before the models below choose their columns by name. Both materials
  // tables get the same fields and differ in their rows.
  CreateElementsTableFields(kbmElements);
  CreateMaterialsTableFields(kbmMaterials);
  CreateMaterialsTableFields(kbmMaterialsG);
  for (TMemTable* t : {&kbmElements, &kbmMaterials, &kbmMaterialsG}) t->open();

  auto* layout = new QVBoxLayout(this);
  auto* title = new QHBoxLayout;
  ckElemsFolder__ImpactsByYear =
      LCACheckBox(this, QStringLiteral("ckElemsFolder__ImpactsByYear"), "ImpactsByYear", "Impacts/an", true);
  ckElemsFolder__ImpactsByM2SRE = LCACheckBox(this, QStringLiteral("ckElemsFolder__ImpactsByM2SRE"),
                                              "ImpactsByM2SRE", "Impacts /m² SRE", true);
  title->addWidget(ckElemsFolder__ImpactsByYear);
  title->addWidget(ckElemsFolder__ImpactsByM2SRE);
  title->addStretch(1);
  layout->addLayout(title);
  // Both switches change the divisor, and with it the values, titles and footers, so they go
  // through the full calculation and refill and not just a redraw.
  for (QCheckBox* b : {ckElemsFolder__ImpactsByYear, ckElemsFolder__ImpactsByM2SRE})
    connect(b, &QCheckBox::toggled, this, [this] { ShowElementsFolder(); });

  pcElemsFolder = new QTabWidget(this);
  pcElemsFolder->setObjectName(QStringLiteral("pcElemsFolder"));
  auto* phb = new QWidget(pcElemsFolder);
  phb->setObjectName(QStringLiteral("tsElementsFolder__PHB"));
  auto* pl = new QVBoxLayout(phb);
  FPhysicsModel = new TMemTableModel(&kbmElements, this);
  const QStringList physicsColumns{"name", "typeName", "nb", "factor", "valU", "udyn_str", "capatherm_str"};
  FPhysicsModel->setColumns(physicsColumns);
  FPhysicsModel->setReadOnly(true);
  dgElementsFolderPHB = tableView(phb, QStringLiteral("dgElementsFolderPHB"), FPhysicsModel);
  // The position comes from the column list, here 4 for "valU", so the delegate follows when
  // columns are added or moved. A view does not own its delegates, hence the grid as its parent.
  dgElementsFolderPHB->setItemDelegateForColumn(
      int(physicsColumns.indexOf(QStringLiteral("valU"))),
      new TFloatPatternDelegate(kUValuePattern, dgElementsFolderPHB));
  pl->addWidget(dgElementsFolderPHB, 1);
  // Sorts kbmElements itself, which the elements comparison shares, so its two grids take the new
  // order too.
  SortByColumnTitles(dgElementsFolderPHB, FPhysicsModel, nullptr);
  connect(dgElementsFolderPHB, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    const int id = kbmElements.fieldIndex(QStringLiteral("orma_id"));
    if (index.isValid() && id >= 0) emit elementActivated(kbmElements.valueAt(index.row(), id).toString());
  });
  auto* exportPhb = LCAButton(phb, "export", "Exporter");
  exportPhb->setObjectName(QStringLiteral("bbProjElemsPHB__ExportTable"));
  connect(exportPhb, &QPushButton::clicked, this, [this] {
    ExportDBGridToFile(dgElementsFolderPHB, translated("exportElements", "Exportation des éléments"));
  });
  pl->addWidget(exportPhb);
  AddLCATab(pcElemsFolder, phb, "PHB", "Physique du bâtiment");

  auto* lca = new QTabWidget(pcElemsFolder);
  lca->setObjectName(QStringLiteral("pcLCAElemsFolder"));
  const QStringList impacts{"imp1", "imp2", "imp3", "imp4"};
  // The names are given by position, in the order of TNames. Most are strings, so a swapped pair
  // would still compile and put a wrong name on a grid or button.
  FElems = new TLCAComparisonPanel(
      &kbmElements,
      {QStringLiteral("ProjElems"), QStringLiteral("gdProjElementsSelect"), QStringLiteral("dgProjElements"),
       QStringLiteral("bbProjElems__ExportTable"), QStringLiteral("bbOrderElements"),
       QStringList{"checked", "name"}, QStringList{"name", "nb", "factor"} + impacts, "exportElements",
       "Exportation des éléments", QStringLiteral("bbElemsFolder__Print"), "BuildingElements",
       "Eléments de construction"},
      lca);
  // Here a material is listed under its element and section, so the same name can stand in several
  // rows; the grouped panel below has neither column and shows the mass instead.
  FMats = new TLCAComparisonPanel(
      &kbmMaterials,
      {QStringLiteral("ProjMats"), QStringLiteral("gdProjMaterialsSelect"), QStringLiteral("dgProjMaterials"),
       QStringLiteral("bbProjMats__ExportTable"), QStringLiteral("bbOrderMaterials"),
       QStringList{"checked", "element", "name"}, QStringList{"element", "sectionID", "name"} + impacts,
       "exportMaterials", "Exportation des matériaux", QStringLiteral("bbElemsFolderMats__Print"),
       "BuildingMaterials", "Matériaux de construction"},
      lca);
  FMatsG = new TLCAComparisonPanel(
      &kbmMaterialsG,
      {QStringLiteral("ProjMatsG"), QStringLiteral("gdProjMaterialsGSelect"),
       QStringLiteral("dgProjMaterialsG"), QStringLiteral("bbProjMatsG__ExportTable"),
       QStringLiteral("bbOrderMaterialsG"), QStringList{"checked", "name"},
       QStringList{"name", "mass"} + impacts, "exportMaterials", "Exportation des matériaux",
       QStringLiteral("bbElemsFolderMatsG__Print"), "BuildingMaterials", "Matériaux de construction"},
      lca);
  // Only the elements panel is connected: a double click in the two materials panels emits their
  // own rowActivated, which the folder does not pass on.
  connect(FElems, &TLCAComparisonPanel::rowActivated, this, &TtsElemsFolder::elementActivated);
  // The life cycle of the elements comparison: the phases of each element instead of its total.
  roElemsFolder__LifeCycle = LCAGroupBox(FElems, "Lifecycle", "Cycle de vie");
  roElemsFolder__LifeCycle->setObjectName(QStringLiteral("roElemsFolder__LifeCycle"));
  auto* rl = new QHBoxLayout(roElemsFolder__LifeCycle);
  ckElemsFolder__Manufacturing =
      LCACheckBox(roElemsFolder__LifeCycle, QStringLiteral("ckElemsFolder__Manufacturing"), "phManufacturing",
                  "Fabrication", true);
  ckElemsFolder__Transport = LCACheckBox(roElemsFolder__LifeCycle, QStringLiteral("ckElemsFolder__Transport"),
                                         "phTransport", "Transport", true);
  ckElemsFolder__Replacement =
      LCACheckBox(roElemsFolder__LifeCycle, QStringLiteral("ckElemsFolder__Replacement"), "phReplacement",
                  "Remplacement", true);
  ckElemsFolder__Elimination =
      LCACheckBox(roElemsFolder__LifeCycle, QStringLiteral("ckElemsFolder__Elimination"), "phEelimination",
                  "Elimination", true);
  ckElemsFolder__Total2 =
      LCACheckBox(roElemsFolder__LifeCycle, QStringLiteral("ckElemsFolder__Total2"), "Total", "Total", true);
  // The key of the phases' hatches: a swatch before each phase's box, hatched as the phase's bars are
  // (ComparisonSeries), in the colour of the text.
  const struct {
    QCheckBox* box;
    const char* swatch;
    Qt::BrushStyle hatch;
  } phaseKeys[] = {{ckElemsFolder__Manufacturing, "imElemsFolderManufacturing", kManufacturingHatch},
                   {ckElemsFolder__Transport, "imElemsFolderTransport", kTransportHatch},
                   {ckElemsFolder__Replacement, "imElemsFolderReplacement", kReplacementHatch},
                   {ckElemsFolder__Elimination, "imElemsFolderElimination", kEliminationHatch}};
  // Swatches are appended in the order of phaseKeys. UpdateElementsFolderPage pairs them with its
  // own list of boxes by index, so the two orders must stay the same.
  for (const auto& k : phaseKeys) {
    QLabel* swatch = LCASwatchLabel(roElemsFolder__LifeCycle, QLatin1String(k.swatch));
    PaintColorSwatch(swatch, QColorToLCAColor(swatch->palette().color(QPalette::WindowText)), k.hatch);
    rl->addWidget(swatch);
    rl->addWidget(k.box);
    FPhaseSwatches << swatch;
  }
  rl->addWidget(ckElemsFolder__Total2);
  rl->addStretch(1);
  for (QCheckBox* b : {ckElemsFolder__Manufacturing, ckElemsFolder__Transport, ckElemsFolder__Replacement,
                       ckElemsFolder__Elimination, ckElemsFolder__Total2}) {
    connect(b, &QCheckBox::toggled, this, [this] {
      // The page comes first: it enables or disables the phase boxes, and the chart counts only
      // boxes that are both ticked and enabled.
      UpdateElementsFolderPage();
      ShowElementsChart();
    });
  }
  // Relies on the panel's outer layout being a QVBoxLayout; with another kind the cast would give
  // null. The box goes below the panel's tabs, so it stays in view on both of them.
  qobject_cast<QVBoxLayout*>(FElems->layout())->addWidget(roElemsFolder__LifeCycle);
  AddLCATab(lca, FElems, "ElementsComparison", "Comparaison des éléments");
  AddLCATab(lca, FMats, "MaterialsComparison", "Comparaison des matériaux");
  AddLCATab(lca, FMatsG, "MaterialsGComparison", "Comparaison des matériaux (groupés)");
  // Must be added second: UpdateElementsFolderPage shows and hides the physics tab as index 0 and
  // this one as index 1.
  AddLCATab(pcElemsFolder, lca, "Ecobilan", "Ecobilan");
  layout->addWidget(pcElemsFolder, 1);

  // Chooses between one total for each element and its phases. With the separated option on, the
  // total off and only manufacturing and transport ticked, totals is false and the first two
  // phases are true. Without the separated option totals is true, whatever the boxes say.
  FElems->setSeriesOf([this](TLCAImpacts& sum) {
    const bool totals =
        folderOnAndEnabled(ckElemsFolder__Total2) || !FElems->options().separated->isChecked();
    const TPhaseChoice phases{folderOnAndEnabled(ckElemsFolder__Manufacturing),
                              folderOnAndEnabled(ckElemsFolder__Transport),
                              folderOnAndEnabled(ckElemsFolder__Replacement),
                              folderOnAndEnabled(ckElemsFolder__Elimination), false};
    // The phases' series are named as the boxes of the key beside the chart name them.
    const QStringList names{ckElemsFolder__Manufacturing->text(), ckElemsFolder__Transport->text(),
                            ckElemsFolder__Replacement->text(), ckElemsFolder__Elimination->text()};
    return ComparisonSeries(kbmElements, totals, phases, &sum, names);
  });
  // Materials have no life cycle boxes, so both materials panels ask for totals with no phase
  // chosen.
  FMats->setSeriesOf([this](TLCAImpacts& sum) { return ComparisonSeries(kbmMaterials, true, {}, &sum); });
  FMatsG->setSeriesOf([this](TLCAImpacts& sum) { return ComparisonSeries(kbmMaterialsG, true, {}, &sum); });
  // The separated option arrives here as well, and the life cycle box is shown or hidden by it, so
  // the page is updated along with the chart.
  connect(FElems, &TLCAComparisonPanel::redraw, this, [this] {
    UpdateElementsFolderPage();
    ShowElementsChart();
  });
  connect(FMats, &TLCAComparisonPanel::redraw, this, [this] { ShowMaterialsChart(); });
  connect(FMatsG, &TLCAComparisonPanel::redraw, this, [this] { ShowGroupedMaterialsChart(); });
  // Last step of the constructor, because it fills the tables and draws the charts when a project
  // is already open, and needs every widget and series function for that. The materials tables are
  // still empty then, so only the elements are filled.
  afterTranslate();
}

// The one source of the divisor for tables, footers and charts. Without a project it is 1, which
// leaves values unchanged.
double TtsElemsFolder::GetElementsFolderDivisor() const {
  const TOrmaProject* p = folderProject();
  if (!p) return 1;
  return ProjectLCADivisor(
      {ckElemsFolder__ImpactsByM2SRE->isChecked(), ckElemsFolder__ImpactsByYear->isChecked()},
      double(p->sRef()), p->bls());
}

void TtsElemsFolder::ShowElementsFolder() {
  TOrmaProject* project = folderProject();
  if (!project || !currentDataModule()) return;
  // Has to come before the fill, which only reads the building record and computes no impacts
  // itself.
  project->CalcLCA(-1);
  FillBuildingTables(true);
}

// Refills the tables in one go: panels set to updating, tables filled and titled, panels released,
// footers set, then charts drawn. It reads the record as it stands, so a caller that changed the
// building must compute it first.
void TtsElemsFolder::FillBuildingTables(bool refillMaterials) {
  TOrmaProject* project = folderProject();
  TdmTharmel* dm = currentDataModule();
  if (!project || !dm) return;
  const TLCABuilding& b = project->LCABuilding();
  const double d = GetElementsFolderDivisor();
  // Gives the physics values of one element by its identifier. An item has a U-value, and dynamic
  // values only when their calculation succeeds; a window has a U-value alone. For an unknown
  // identifier both casts give null and the default values are returned.
  const TElementPhysicsOf physics = [project](const QString& id) {
    TElementPhysics ph;
    TOrmaElem* e = project->GetElementById(id);
    if (auto* item = dynamic_cast<TOrmaItem*>(e)) {
      ph.valU = double(item->UValue().U);
      long double udyn = 0, capa = 0;
      if (item->CalcDynamicValues(udyn, capa)) {
        ph.udyn = double(udyn);
        ph.capatherm = double(capa);
      }
    } else if (auto* window = dynamic_cast<TOrmaWindow*>(e)) {
      ph.valU = double(window->uValueCalc());
    }
    return ph;
  };
  // Set before the quiet block and cleared after it, so that whatever the tables report when the
  // block closes still finds the panels ignoring changes.
  for (TLCAComparisonPanel* p : {FElems, FMats, FMatsG}) p->setUpdating(true);
  {
    // The views see the rows and their titles at once.
    const TQuietTables quiet{&kbmElements, &kbmMaterials, &kbmMaterialsG};
    // The fills and the titles belong in the same block: the divisor and the units in the titles
    // change together, and the views should not show one without the other.
    FillElementsTable(kbmElements, b, dm->IsLCA(), dm->LCAIsQuickCalc(), d, dm->LCAprefs(), physics,
                      [dm](const QString& key) { return dm->TranslateNM(key, key); });
    FillMaterialsTables(kbmMaterials, kbmMaterialsG, b, dm->IsLCA(), dm->LCAIsQuickCalc(), d, dm->LCAprefs(),
                        refillMaterials);
    nameColumns();
  }
  for (TLCAComparisonPanel* p : {FElems, FMats, FMatsG}) {
    // The flag is a plain on or off and not a count. ShowChart leaves it off, so the charts can be
    // drawn only after this loop and never within the fill.
    p->setUpdating(false);
    // grdFooterElemsCalculate: the footers divide as the tables' values.
    p->setFooter(b.output.impPhases.impTotal, d);
  }
  // Titles and values are read whole.
  dgElementsFolderPHB->resizeColumnsToContents();
  // Brings the phase boxes up to date before the elements chart reads them.
  UpdateElementsFolderPage();
  ShowElementsChart();
  ShowMaterialsChart();
  ShowGroupedMaterialsChart();
}

// The total is that of the whole building for each of the panels, so the share of the ticked rows
// is measured against the building and not against the rows listed. The divisor and the two
// switches are read together here, which keeps the bars and their titles in the same unit.
void TtsElemsFolder::showComparison(TLCAComparisonPanel* panel, bool stackPhases) {
  TOrmaProject* project = folderProject();
  if (!project) return;
  panel->ShowChart(project->LCABuilding().output.impPhases.impTotal, GetElementsFolderDivisor(),
                   ckElemsFolder__ImpactsByM2SRE->isChecked(), ckElemsFolder__ImpactsByYear->isChecked(),
                   stackPhases);
}

void TtsElemsFolder::ShowElementsChart() {
  // The exact opposite of the totals condition in the elements' series function: phases are
  // stacked just when that function returns phases. Change one together with the other.
  showComparison(FElems,
                 FElems->options().separated->isChecked() && !folderOnAndEnabled(ckElemsFolder__Total2));
}

void TtsElemsFolder::ShowMaterialsChart() {
  showComparison(FMats, false);
}

void TtsElemsFolder::ShowGroupedMaterialsChart() {
  showComparison(FMatsG, false);
}

// Sets what is visible and enabled from the project's modes and the boxes; it draws nothing and
// leaves the ticks alone. Without a project the page stays as it is.
void TtsElemsFolder::UpdateElementsFolderPage() {
  TdmTharmel* dm = currentDataModule();
  if (!dm || !dm->project()) return;
  SetTabShown(pcElemsFolder, 0, dm->IsPHB());
  SetTabShown(pcElemsFolder, 1, dm->IsLCA());
  ckElemsFolder__ImpactsByM2SRE->setVisible(dm->IsLCA());
  ckElemsFolder__ImpactsByYear->setVisible(dm->IsLCA());
  // The phases matter only when impacts are shown separately, so the box with their ticks and
  // hatches is hidden otherwise.
  roElemsFolder__LifeCycle->setVisible(FElems->options().separated->isChecked());
  // The total replaces the phases. Their boxes are disabled but not unticked, so the former choice
  // returns when the total is switched off.
  const bool phases = !ckElemsFolder__Total2->isChecked();
  for (QCheckBox* b : {ckElemsFolder__Manufacturing, ckElemsFolder__Transport, ckElemsFolder__Replacement,
                       ckElemsFolder__Elimination})
    b->setEnabled(phases);
  // A phase's key is greyed with its box when its hatch is not drawn.
  const QCheckBox* boxes[] = {ckElemsFolder__Manufacturing, ckElemsFolder__Transport,
                              ckElemsFolder__Replacement, ckElemsFolder__Elimination};
  // Runs after the boxes are enabled or disabled, since a swatch is lit only for a box that is
  // both ticked and enabled.
  for (int i = 0; i < FPhaseSwatches.size(); ++i) FPhaseSwatches[i]->setEnabled(folderOnAndEnabled(boxes[i]));
}

void TtsElemsFolder::setTitles() {
  nameColumns();
  // Titles and values are read whole.
  dgElementsFolderPHB->resizeColumnsToContents();
}

// Collects captions by field name for each table and applies them in one call, so a grid's column
// order does not matter. It reads the unit switches itself and must run again whenever one
// changes; the refill takes care of that.
void TtsElemsFolder::nameColumns() {
  // The ranking lists name the indicators the columns name (a norm changes them).
  for (TLCAComparisonPanel* p : {FElems, FMats, FMatsG}) p->relabel();
  TdmLCA* lca = LCAViewModule();
  const bool byM2 = ckElemsFolder__ImpactsByM2SRE->isChecked(),
             byYear = ckElemsFolder__ImpactsByYear->isChecked();
  for (TMemTable* t : {&kbmElements, &kbmMaterials, &kbmMaterialsG}) {
    // The list starts empty for each table. Without reference data no impact caption enters it,
    // while the fixed titles below are still set in the current language.
    QList<QPair<QString, QString>> captions;
    // Without reference data the titles stay as they were.
    if (lca)
      for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
        captions.append(
            {QStringLiteral("imp%1").arg(k), lca->GetIndicatorNameAndUnit(k, byM2, byYear, true)});
    captions.append({QStringLiteral("name"), translated("Name", "Nom")});
    captions.append({QStringLiteral("checked"), QString::fromUtf16(LCATickColumnTitle)});
    // The other two tables were created with the same fields, so one set of captions serves both.
    if (t == &kbmElements) {
      captions.append({QStringLiteral("nb"), translated("Number", "Nombre")});
      captions.append({QStringLiteral("factor"), translated("SurfaceM2", "Surface [m²]")});
      captions.append({QStringLiteral("valU"), QStringLiteral("U [W/m²K]")});
      captions.append({QStringLiteral("udyn_str"), QStringLiteral("Udyn [W/m²K]")});
      captions.append({QStringLiteral("capatherm_str"), translated("CapTherm", "Cap. thermique [kJ/m²K]")});
      captions.append({QStringLiteral("typeName"), translated("Type", "Type")});
    } else {
      captions.append({QStringLiteral("element"), translated("Element", "Elément")});
      captions.append({QStringLiteral("sectionID"), translated("Section", "Section")});
      captions.append({QStringLiteral("mass"), translated("MassKg", "Masse [kg]")});
    }
    NameTableColumns(*t, captions);
  }
}

void TtsElemsFolder::afterTranslate() {
  // Must come before the refill: the refill redraws the charts, and the phase series take their
  // names from the captions of the phase boxes.
  RetranslateLCAView(this);
  // The element types are translated texts of the table: the rows again from the last computed building
  // (the materials only when they are shown), with the titles.
  if (folderProject())
    FillBuildingTables(kbmMaterials.recordCount() > 0);
  else
    setTitles();
}
