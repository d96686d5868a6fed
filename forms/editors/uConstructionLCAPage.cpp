/*
 * Shows the life-cycle impacts of the edited construction, by material and by phase, from the
 * result the editor holds. UpdateLCADisplay runs both fills; each reads that result again and
 * takes its divisor from the yearly box, so ticking the box redraws everything. The materials
 * table, the selection list and the material charts share one memory table: a fill rewrites its
 * rows, takes the chart series from the ticked ones and then draws. FisItemUpdating is set during
 * that refill so that changes of the table do not start another fill.
 */
#include "uConstructionLCAPage.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include "uConstructionEditorRules.h"
#include "uControlHelpers.h"
#include "uDicoText.h"
#include "uEditorTexts.h"
#include "uLCAArith.h"
#include "uLCAPrefs.h"
#include "uLCAUtilsGrids.h"
#include "uLCAUtilsWidgets.h"
#include "uMeasuredItemDelegate.h"
#include "uMemTableModel.h"
#include "uNodeLCAState.h"
#include "uSheetHelpers.h"
#include "udmLCA.h"
#include "udmTharmel.h"
#include "ufmLayerLCA.h"
#include "utsNodeLCA.h"

namespace {

constexpr int kLCATotalStack = 2;       // the total is stacked apart from the phases
constexpr bool kPerSquareMetre = true;  // the LCA of a construction is that of one square metre
// The columns of the materials table.
const QStringList kMaterialColumns{"matname", "section_id", "massFinish", "imp1", "imp2", "imp3", "imp4"};

// The materials table: the mass of a row without thickness (a layer counted with its own fixed LCA mass)
// in blue and bold.
class TMaterialsGridModel : public TMemTableModel {
 public:
  using TMemTableModel::TMemTableModel;
  // Handles two roles of the mass column and leaves every other cell and role to the base model.
  // The thickness is read from the table by field name because it is not among the displayed
  // columns, so the row's look depends on a value the user does not see here.
  QVariant data(const QModelIndex& index, int role) const override {
    if ((role == Qt::ForegroundRole || role == Qt::FontRole) && index.isValid() &&
        massColumn(index.column()) &&
        LCAMassHighlighted(
            table()->valueAt(index.row(), table()->fieldIndex(QStringLiteral("thickness"))).toString())) {
      if (role == Qt::ForegroundRole) return QColor(Qt::blue);
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    return TMemTableModel::data(index, role);
  }

 private:
  // Compares fields, not column positions, so the mass is still found if kMaterialColumns is
  // reordered. A negative field number is never taken for the mass, even if the lookup by name
  // gave the same number.
  bool massColumn(int column) const {
    const int f = fieldOfColumn(column);
    return f >= 0 && f == table()->fieldIndex(QStringLiteral("massFinish"));
  }
};

}  // namespace

TConstructionLCAPage::TConstructionLCAPage(TConstructionEditorFrame& frame, QWidget* parent)
    : QWidget(parent), FFrame(frame) {
  setObjectName(QStringLiteral("ts__Ecobilan"));
  ckImpactsByYear = new QCheckBox(QStringLiteral("Impacts/an"), this);
  ckImpactsByYear->setObjectName(QStringLiteral("ckItem__ImpactsByYear"));
  // Ticked before the signal is connected: UpdateLCADisplay would otherwise run now, while the
  // phase panel and the tables it fills do not exist yet.
  ckImpactsByYear->setChecked(true);
  connect(ckImpactsByYear, &QCheckBox::toggled, this, [this] { UpdateLCADisplay(); });
  auto* pcLCAElem = new QTabWidget(this);
  pcLCAElem->setObjectName(QStringLiteral("pcLCAElem"));

  // Materials: a table with its totals, and charts of the rows ticked in a selection list.
  CreateProjectMaterialsFields(kbmItemMaterials);
  kbmItemMaterials.open();
  auto* pcItemMaterials = new QTabWidget(pcLCAElem);
  pcItemMaterials->setObjectName(QStringLiteral("pcItemMaterials"));
  auto* numPage = new QWidget(pcItemMaterials);
  numPage->setObjectName(QStringLiteral("tsItemMaterialsNum"));
  // This model and the selection model below sit on the same table, so a tick set in the list is
  // what CheckedMaterialsSeries reads when the charts are drawn.
  FMaterialsModel = new TMaterialsGridModel(&kbmItemMaterials, this);
  FMaterialsModel->setColumns(kMaterialColumns);
  FMaterialsModel->setReadOnly(true);
  gdItemMaterials = new QTableView(numPage);
  gdItemMaterials->setObjectName(QStringLiteral("gdItemMaterials"));
  gdItemMaterials->setModel(FMaterialsModel);
  FMaterialsModel->bindView(gdItemMaterials);
  gdItemMaterials->verticalHeader()->hide();
  // Refilled at every change of the construction and fitted to its contents: the same texts are measured
  // once.
  MeasureEachLookOnce(gdItemMaterials);
  gdItemMaterials->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  gdItemMaterialsFooter = LCATableFooter(gdItemMaterials, QStringLiteral("gdItemMaterialsFooter"));
  bbItemMatExport = new QPushButton(translated("export", "Exporter"), numPage);
  bbItemMatExport->setObjectName(QStringLiteral("bbItemMat__Export"));
  connect(bbItemMatExport, &QPushButton::clicked, this, [this] {
    ExportDBGridToFile(gdItemMaterials, translated("exportMaterials", "Exportation des matériaux"));
  });
  auto* nl = new QVBoxLayout(numPage);
  nl->addWidget(gdItemMaterials, 1);
  nl->addWidget(gdItemMaterialsFooter);
  nl->addWidget(bbItemMatExport, 0, Qt::AlignLeft);

  auto* chartPage = new QWidget(pcItemMaterials);
  chartPage->setObjectName(QStringLiteral("tsItemMaterialsCharts"));
  // The ticks, and the colour of a ticked material before its name.
  FSelectModel = new TSelectionTableModel(&kbmItemMaterials, this);
  FSelectModel->setColumns({"checked", "matname"});
  gdItemMaterialsSelect = new QTableView(chartPage);
  gdItemMaterialsSelect->setObjectName(QStringLiteral("gdItemMaterialsSelect"));
  gdItemMaterialsSelect->setModel(FSelectModel);
  FSelectModel->bindView(gdItemMaterialsSelect);
  gdItemMaterialsSelect->verticalHeader()->hide();
  gdItemMaterialsSelect->horizontalHeader()->hide();
  MeasureEachLookOnce(gdItemMaterialsSelect);
  // The tick as wide as its box; the names take the room left, whole (wider, the list scrolls sideways).
  FitColumnsToTitles(gdItemMaterialsSelect, 1);
  gdItemMaterialsSelect->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Ticking a row redraws the charts; the refill itself does not.
  connect(FSelectModel, &QAbstractItemModel::dataChanged, this, [this] {
    // Without the flag, a dataChanged raised while FillMaterialsLCA rewrites the rows would enter
    // the same method again in the middle of its refill.
    if (!FisItemUpdating) FillMaterialsLCA();
  });
  FMatOptions = AddLCAChartOptions(chartPage, QStringLiteral("gbItemMats__ChartDisplayOptions"),
                                   QStringLiteral("rbItemMats__showvalues"), QStringLiteral("rbItemMats__3D"),
                                   QStringLiteral("rbItemMats__"), true, [this] { FillMaterialsLCA(); });
  bbLCAMatPrint = new QPushButton(translated("print", "&Imprimer"), chartPage);
  bbLCAMatPrint->setObjectName(QStringLiteral("bbLCAMatPrint"));
  connect(bbLCAMatPrint, &QPushButton::clicked, this, [this, chartPage] { printLCAPage(chartPage); });
  auto* cl = new QHBoxLayout(chartPage);
  auto* side = new QVBoxLayout;
  side->addWidget(gdItemMaterialsSelect, 1);
  side->addWidget(FMatOptions.group);
  side->addWidget(bbLCAMatPrint, 0, Qt::AlignLeft);
  cl->addLayout(side, 1);
  auto* matCharts = new QGridLayout;
  FMatCharts = AddLCAChartGrid(chartPage, matCharts, QStringLiteral("tcLCAItemMat"), 1);
  cl->addLayout(matCharts, 3);
  pcItemMaterials->addTab(chartPage, translated("Charts", "Graphiques"));
  pcItemMaterials->addTab(numPage, translated("Table", "Tableau"));
  // Both grids open the same dialog. The handler ignores the clicked index and relies on the
  // table's current record, which both views are bound to through their models.
  for (QTableView* grid : {gdItemMaterials, gdItemMaterialsSelect})
    connect(grid, &QTableView::doubleClicked, this, [this] { ShowCurrentMaterialLCA(); });

  // Life cycle: the phase grid, the phase boxes and four charts.
  FPhases = new TLCAPhasePanel(
      {QStringLiteral("gdItemLCANum"), QStringLiteral("ckItem__"), QStringLiteral("imItem"),
       QStringLiteral("rbItemPhases__"), QStringLiteral("rbItemPhases__"), QStringLiteral("tcItemPhases"),
       QStringLiteral("bbItemPhases__Export")},
      pcLCAElem);
  FPhases->setObjectName(QStringLiteral("tsItemLifeCycle"));
  FPhases->setValuesHiddenWhenStacked(true);
  FPhases->setLifeCycleOrder(true);
  FPhases->phaseBox(4)->setChecked(false);  // the total is drawn on request only
  gdItemLCANum = FPhases->grid();
  // Connected after the panel's settings above, so that unticking the total does not call
  // FillPhasesLCA during construction.
  connect(FPhases, &TLCAPhasePanel::changed, this, [this] { FillPhasesLCA(); });
  bbLCAPhasesPrint = new QPushButton(translated("print", "&Imprimer"), FPhases);
  bbLCAPhasesPrint->setObjectName(QStringLiteral("bbLCAPhasesPrint"));
  connect(bbLCAPhasesPrint, &QPushButton::clicked, this, [this] { printLCAPage(FPhases); });
  // The button goes just before the last item of the panel's left column: with 3 items it is
  // inserted at index 2. If that column were empty, the index would be -1, which Qt takes as the
  // end. If the panel's layout is not made of box layouts, the button stays a child of the panel
  // without a place in a layout.
  if (auto* pl = qobject_cast<QBoxLayout*>(FPhases->layout()))
    if (auto* left = qobject_cast<QBoxLayout*>(pl->itemAt(0)->layout()))
      left->insertWidget(left->count() - 1, bbLCAPhasesPrint, 0, Qt::AlignLeft);

  auto* materials = new QWidget(pcLCAElem);
  materials->setObjectName(QStringLiteral("tsItemMaterials"));
  (new QVBoxLayout(materials))->addWidget(pcItemMaterials);
  pcLCAElem->addTab(materials, translated("Materials", "Matériaux"));
  pcLCAElem->addTab(FPhases, translated("Lifecycle", "Cycle de vie"));
  // The tables and charts scroll where the editor is lower than they need (a small laptop screen).
  auto* inner = new QWidget(this);
  inner->setObjectName(QStringLiteral("paEcobilan"));
  auto* il = new QVBoxLayout(inner);
  il->setContentsMargins(0, 0, 0, 0);
  il->addWidget(ckImpactsByYear);
  il->addWidget(pcLCAElem, 1);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("saEcobilan"));
  // The content follows the size of the scroll area and starts to scroll once the area is smaller
  // than the content's minimum size.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(inner);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(scroll);
}

// Without the data module the lifespan counts as 1, so the values stay whole even with the box
// ticked. With a lifespan of 50 and the box ticked, an impact of 200 shows as 4; unticked, it
// shows as 200.
double TConstructionLCAPage::lcaDivisor() const {
  return LCADivisor(ckImpactsByYear->isChecked(), dmTharmel() ? dmTharmel()->LCAGetLifespan() : 1);
}

void TConstructionLCAPage::UpdateLCADisplay() {
  FillPhasesLCA();
  FillMaterialsLCA();
}

// Besides the phase panel, this refreshes the form's grey-energy text through the signal, so a
// change of a phase box also sends that text again.
void TConstructionLCAPage::FillPhasesLCA() {
  const double divisor = lcaDivisor();
  const TLCAMatOutput& out = FFrame.editedLCA().output;
  auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel());
  // The module gets the undivided total together with the yearly flag, whereas the fallback text
  // divides the first indicator here. Passing an already divided total to the module would mix the
  // two ways.
  emit greyEnergyChanged(dm ? dm->LCAMainImpactStr(out.impTotal, false, ckImpactsByYear->isChecked(), false)
                            : FormatImpactValue(1, false, out.impTotal[1] / divisor));
  const TLCAPrefs prefs = dm ? dm->LCAprefs() : DefaultLCAPrefs();
  FPhases->show(out, divisor, prefs, kPerSquareMetre, ckImpactsByYear->isChecked(), kLCATotalStack);
}

// The order matters: remember the current material, refill, read the ticked series, restore the
// current row, then set titles and footer, and draw the charts last from the series already taken.
void TConstructionLCAPage::FillMaterialsLCA() {
  // Stays set until the table is complete. A return added before it is cleared would leave the
  // ticks of the selection list without effect on the charts.
  FisItemUpdating = true;
  const TLCAElement& element = FFrame.editedLCA();
  const double divisor = lcaDivisor();
  const bool byYear = ckImpactsByYear->isChecked();
  auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel());
  TdmLCA* lca = dmLCA();
  // The refill keeps each material's tick; the current row stays on the same material.
  const QString currentId = kbmItemMaterials.recNo() >= 0
                                ? kbmItemMaterials.value(QStringLiteral("orma_id")).toString()
                                : QString();
  const TLCAPrefs prefs = dm ? dm->LCAprefs() : DefaultLCAPrefs();
  FillProjectMaterialsDataset(kbmItemMaterials, element, prefs, dmTharmel() ? dmTharmel()->dico() : nullptr,
                              divisor);
  const TTabImpactGraphique series = CheckedMaterialsSeries(kbmItemMaterials);
  // Falls back to the first row when there was no current material or when its id is gone after
  // the refill, for instance because its layer was deleted.
  if (currentId.isEmpty() || !kbmItemMaterials.locate(QStringLiteral("orma_id"), currentId))
    kbmItemMaterials.first();
  // The titles are set at every fill because the unit in them depends on the yearly box. Without
  // the LCA module the bare field name, such as imp1, stands as the title.
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
    kbmItemMaterials.setDisplayName(QStringLiteral("imp%1").arg(k),
                                    lca ? lca->GetIndicatorNameAndUnit(k, kPerSquareMetre, byYear, true)
                                        : QStringLiteral("imp%1").arg(k));
  kbmItemMaterials.setDisplayName(QStringLiteral("matname"), translated("material", "Matériau"));
  kbmItemMaterials.setDisplayName(QStringLiteral("section_id"), translated("section", "Section"));
  kbmItemMaterials.setDisplayName(QStringLiteral("massFinish"), translated("mass", "Masse[kg]"));
  // Footer: the element's totals under the four indicator columns.
  SetLCATableFooter(gdItemMaterialsFooter,
                    ImpactFooterTexts(kMaterialColumns, element.output.impTotal, divisor));
  FisItemUpdating = false;
  const bool stacked = FMatOptions.chartType() == TChartTypes::stacked;
  // Stacked charts show no values. Disabling the box keeps its tick, so the drawing call below
  // also tests for stacked, and the user's choice applies again with another chart type.
  FMatOptions.showValues->setEnabled(!stacked);
  DrawLCAViewCharts(
      FMatCharts, series,
      LCAViewChartParams(FMatOptions.chartType(), FMatOptions.showValues->isChecked() && !stacked,
                         FMatOptions.d3->isChecked(), kPerSquareMetre, byYear));
}

// Finds the layer's LCA result from the numbers stored in the current row. Both indexes are
// checked against the result in use before the dialog opens, and a row that matches no layer does
// nothing.
void TConstructionLCAPage::ShowCurrentMaterialLCA() {
  if (kbmItemMaterials.recNo() < 0) return;
  const TLCAElement& element = FFrame.editedLCA();
  // Sections are numbered from 1 in the table and layers from 0: section_id 2 with layer_id 0
  // gives sections[1].materials[0]. A value that is not a number reads as 0, so the section
  // becomes -1 and is refused below.
  const int section = kbmItemMaterials.value(QStringLiteral("section_id")).toInt() - 1;
  const int layer = kbmItemMaterials.value(QStringLiteral("layer_id")).toInt();
  if (section < 0 || section >= element.sections.size()) return;
  if (layer < 0 || layer >= element.sections[section].materials.size()) return;
  TfmLayerLCA dialog(this);
  dialog.ShowLCA(element.sections[section].materials[layer]);
}

// Prints either page. Both print buttons and the chart options are passed whichever page is
// printed, so the call is the same for the two. Nothing happens without the module.
void TConstructionLCAPage::printLCAPage(QWidget* page) {
  auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel());
  if (!dm) return;
  QString error;
  // A message appears only when printing fails with an error text; a failure without text stays
  // silent.
  if (!dm->PrintBmpCtrl(page, FFrame.editedName(), QString(), bbLCAMatPrint, bbLCAPhasesPrint,
                        FMatOptions.group, error) &&
      !error.isEmpty())
    FFrame.showMessage(error);
}
