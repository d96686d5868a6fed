/*
 * Runs the modal editor of one construction, made of sections that each hold layers of materials.
 * The form works on its own copy of the sections and options; edits lead to UpdateConstruction(),
 * which recalculates U, the surface resistances, the LCA and the condensation and then redraws the
 * pages. While FLoading is set, the handlers and UpdateConstruction() return at once, so controls
 * can be filled without starting a calculation. Opening goes constructor, setup(), exec(), and the
 * caller's options and record are written by CheckModifications() after OK. Two free functions
 * give developer texts that lay out the drawing data and the U calculation as tab-separated
 * tables.
 */
#include "ufmEditMaterials.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

#include "uCalendar.h"
#include "uConstructionCalc.h"
#include "uConstructionCondensationPage.h"
#include "uConstructionDrawing.h"
#include "uConstructionEditorFields.h"
#include "uConstructionIFCPage.h"
#include "uConstructionLCAPage.h"
#include "uConstructionMaterial.h"
#include "uConstructionString.h"
#include "uControlHelpers.h"
#include "uDicoText.h"
#include "uDisplayNumbers.h"
#include "uEditorTexts.h"
#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uIFCexport.h"
#include "uLCAArith.h"
#include "uLCAPrefs.h"
#include "uLCAUtilsGrids.h"
#include "uLCAUtilsWidgets.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"
#include "uMemTableModel.h"
#include "uMeteos.h"
#include "uNumericEdit.h"
#include "uNumericText.h"
#include "uOrmaCalcOptions.h"
#include "uProgramServices.h"
#include "uReportLauncher.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmECCCbat.h"
#include "udmLCA.h"
#include "udmTharmel.h"
#include "ufmBigMessage.h"
#include "ufmEditConstructionLayerOptions.h"
#include "ufmLayerLCA.h"
#include "ufmMaterialReplace.h"
#include "ufmMaterialSearch.h"
#include "ufmMaterialsDBSearch.h"
#include "ufmOrmaOptions.h"
#include "utsNodeLCA.h"

namespace {

// The chooser lives in a function-local static, so it is constructed at its first use and can be
// set from any other initialisation code, whatever the order. It starts empty, which
// SelectLayerMaterial() takes as "use the built-in search".
TLayerMaterialChooser& materialChooser() {
  static TLayerMaterialChooser chooser;
  return chooser;
}

using editortexts::label;
// Units and display factors.
constexpr int kUDecimals = 3;
constexpr int kThicknessDecimals = 1;
// Split into bytes the number gives red 253, green 178 and blue 178. Red is the lowest byte, the
// reverse of the usual RRGGBB order, so blinkName() takes the channels out one by one.
constexpr int kNameBlinkColour = 11711229;  // light red (0x00BBGGRR)
constexpr int kBlinkInterval = 70;
// Number of timer ticks of one blink. At 70 ms each, the field changes at 70, 140 and 210 ms after
// the refused click.
constexpr int kBlinkSteps = 3;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Entry points

void SetLayerMaterialChooser(TLayerMaterialChooser chooser) {
  materialChooser() = std::move(chooser);
}

// An installed chooser replaces the search dialog completely, and its result is returned as it is.
// The material and the thickness are in-out references, so a replacement has to fill them as
// SelectMaterial() would.
bool SelectLayerMaterial(QWidget* parent, TMaterialList* registry, const TMaterial*& material,
                         long double& thickness) {
  if (materialChooser()) return materialChooser()(parent, registry, material, thickness);
  return SelectMaterial(parent, registry, material, thickness, false);
}

namespace {

// A number of the developer texts: rounded half away from zero to 3 decimals, "." as separator.
QString detailNumber(long double v) {
  // The value is scaled by 1000, rounded to a whole number and scaled back: 0.12345 becomes
  // 123.45, then 123, then 0.123. Fifteen significant digits hide the binary remainder of the
  // division, and the g format drops trailing zeros.
  constexpr double kThousand = 1000;
  return QString::number(std::round(double(v) * kThousand) / kThousand, 'g', 15);
}
// Unlike detailNumber() this does not round to three decimals, so R1, R2 and U can be compared
// with another calculation to 15 significant digits.
QString plainNumber(double v) {
  return QString::number(v, 'g', 15);
}
const QLatin1String kLineBreak("\r\n");

}  // namespace

// The first pass writes the legend of materials and at the same time stores the number of each
// layer in index, which the later materials table prints. In the tables a line headed "Layer n"
// stands for section n, counted from 0, and its columns are the layers of that section.
QString ConstructionGraphicsDetails(const TMatSections& sections) {
  // Materials numbered in order of first appearance; air layers by material and ventilation, every layer
  // also by its options.
  QStringList keys;
  std::vector<std::vector<int>> index(sections.size());
  QString t = QStringLiteral("Materials Index: ") + kLineBreak;
  for (size_t i = 0; i < sections.size(); ++i)
    for (const TMatLayer& l : sections[i].layers) {
      // A layer without material gets an empty id, so such layers share one number unless their
      // options differ. The ventilation is added for air alone, because two air layers of the same
      // material can behave differently in the calculation.
      QString key = l.material ? l.material->id() : QString();
      if (l.material && l.material->IsAir()) key += u'-' + AirOptionToStr(l.AirOption);
      const QString options = OtherOptionsToStr(l.OtherOptions, QStringLiteral("-"));
      if (!options.isEmpty()) key += u'-' + options;
      // A key not seen before takes the current list size as its number, so the numbers run 0, 1,
      // 2 without gaps and the number is also the key's place in keys.
      int k = int(keys.indexOf(key));
      if (k < 0) {
        k = int(keys.size());
        keys << key;
        t += u'\t' + QString::number(k) + u'\t' + key + u'\t' +
             (l.material ? l.material->TranslatedName() : QString()) + kLineBreak;
      }
      index[i].push_back(k);
    }
  t += QStringLiteral("\r\nconstruction thicknesses:");
  for (size_t i = 0; i < sections.size(); ++i) {
    t += kLineBreak + QStringLiteral("Layer %1\t").arg(i) + detailNumber(sections[i].offset);
    for (const TMatLayer& l : sections[i].layers) t += u'\t' + detailNumber(l.Thickness);
  }
  t += QStringLiteral("\r\n\r\nconstruction materials:");
  for (size_t i = 0; i < sections.size(); ++i) {
    t += kLineBreak + QStringLiteral("Layer %1\t").arg(i) +
         detailNumber(sections[i].relativeProportion * kPercent) + u'%';
    for (int k : index[i]) t += u'\t' + QString::number(k);
  }
  t += QStringLiteral("\r\n\r\nconstruction positions:");
  for (size_t i = 0; i < sections.size(); ++i) {
    // Boundaries are running sums that start at the section's offset. An offset of 0.1 with layers
    // of 0.02 and 0.15 prints 0.1, 0.12 and 0.27, so a section with n layers has n + 1 positions.
    long double position = sections[i].offset;
    t += kLineBreak + QStringLiteral("Layer %1\t").arg(i) + detailNumber(position);
    // The sum is advanced inside the argument, so the printed value is the far side of the layer,
    // not its start.
    for (const TMatLayer& l : sections[i].layers) t += u'\t' + detailNumber(position += l.Thickness);
  }
  TMatSectionsMatrix matrix;
  BuildSectionsMatrix(sections, matrix);
  t += QStringLiteral("\r\n\r\nmatrix positions\r\nX:");
  for (long double x : matrix.XPositions) t += u'\t' + detailNumber(x);
  t += QStringLiteral("\r\nY:");
  for (long double y : matrix.YPositions) t += u'\t' + detailNumber(y);
  // Positions are the lines of the grid, so n of them enclose n - 1 cells. The test is written r +
  // 1 < size because size() - 1 would wrap to a huge unsigned number for an empty matrix. The
  // second condition keeps the index inside Cells if it has fewer rows than the positions suggest.
  for (size_t r = 0; r + 1 < matrix.YPositions.size() && r < matrix.Cells.size(); ++r) {
    t += kLineBreak + QString::number(r + 1) + u':';
    for (size_t c = 0; c + 1 < matrix.XPositions.size() && c < matrix.Cells[r].size(); ++c)
      t += u'\t' + QString::number(matrix.Cells[r][c].LayerId);
  }
  return t;
}

// Calculates the construction afresh from the given sections and options instead of reading the
// form's results, so it can be called without a form. The text goes from the overall results to
// the single sections and ends with the equivalent section, layer by layer.
QString ConstructionCalcDetails(const TMatSections& sections, const TOrmaCalcOptions& options) {
  TMatSections copy = sections;
  long double rsi = 0, rse = 0;
  // The surface resistances have to be known before the next call, which takes them as input for
  // the sections.
  GetCalcOptionsSurfResistances(options, options.IsDoor, SurfPurposeUValue, rsi, rse);
  TLambdaConstruction lc;
  CalcLambdaConstruction(copy, options.isUserResistances, evtp_wall, rsi, rse, options.OwnerEnvType, lc);
  QString t = QStringLiteral(
      "  for one section:\r\n"
      "      Us = 1/( Rsi + SUMonlayers(thick/Lamda) + Rse )\r\n"
      "      R1 = totalArea / SUMonSections( Us * Area)\r\n\r\n");
  t += QStringLiteral("R1\t") + plainNumber(lc.R1) + kLineBreak + QStringLiteral("R2\t") +
       plainNumber(lc.R2) + kLineBreak + QStringLiteral("U\t") + plainNumber(lc.U) + kLineBreak + kLineBreak +
       QStringLiteral("LamdaSections\r\n");
  for (size_t i = 0; i < lc.ls.size(); ++i) {
    const TLambdaSection& sec = lc.ls[i];
    // Each section takes two lines that align by tabs. The first has the number and area, an empty
    // column and the thicknesses; the second has an empty column, Rsi, the conductivities and Rse.
    // Each conductivity thus stands right below the thickness of its layer.
    QString thick = QString::number(i + 1) + u':' + detailNumber(sec.area) + u'\t';
    QString lambda = u'\t' + detailNumber(sec.RSi);
    for (const TLambdaLayer& l : sec.layers) {
      thick += u'\t' + detailNumber(l.Thickness);
      lambda += u'\t' + detailNumber(l.lambda);
    }
    t += thick + kLineBreak + lambda + u'\t' + detailNumber(sec.RSe) + kLineBreak;
  }
  t += QStringLiteral("\r\nSection eq\r\nRsi\t\t\t") + detailNumber(lc.eqRsi) + kLineBreak;
  constexpr double kNoConductivity = 1e-12;
  for (size_t i = 0; i < lc.eqSect.size(); ++i) {
    const TLambdaLayer& l = lc.eqSect[i];
    // A conductivity of practically zero would make the division infinite, so the resistance is
    // printed as 0 there. Otherwise it is thickness over conductivity: 0.16 over 0.04 gives 4.
    const double r = std::fabs(l.lambda) < kNoConductivity ? 0 : l.Thickness / l.lambda;
    t += QString::number(i) + QStringLiteral(":\t") + detailNumber(l.Thickness) + u'\t' +
         detailNumber(l.lambda) + QStringLiteral("\t->\t") + detailNumber(r) + kLineBreak;
  }
  t += QStringLiteral("Rse\t\t\t") + detailNumber(lc.eqRse) + kLineBreak;
  return t;
}

// Returns true only when the dialog was closed with OK and something differs from what the caller
// passed in. After Cancel, options and record are untouched, and OK without a change returns
// false, so the caller can skip saving.
bool EditConstruction(const QString& title, TOrmaCalcOptions& options, TMaterialEditInfo& record,
                      QWidget* parent, TMaterialList* registry) {
  TfmEditMaterials form(parent, registry);
  form.setup(title, options, record);
  if (form.exec() != QDialog::Accepted) return false;
  return form.CheckModifications(options, record, true);
}

// ---------------------------------------------------------------------------------------------------------
// Form

TfmEditMaterials::TfmEditMaterials(QWidget* parent, TMaterialList* registry) : QDialog(parent) {
  setObjectName(QStringLiteral("fmEditMaterials"));
  setWindowTitle(QStringLiteral("Edition de la construction"));
  // A registry given by the caller wins; otherwise the list of the running program is used. It can
  // still be null when neither is there, which is why SaveToNewConstruction() tests it.
  FRegistry = registry;
  if (!FRegistry)
    if (auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel())) FRegistry = dm->MaterialList().materialList();
  // The layers hold plain pointers to materials, so the form reports to the registry which ones it
  // refers to, both in the edited sections and in the record kept from the opening. The callback
  // reads the members when it is called, so materials chosen later are reported too. Layers
  // without material add a null pointer to the list.
  if (FRegistry)
    FHeldMaterials = FRegistry->HoldMaterials([this](std::vector<const TMaterial*>& held) {
      for (const TMatSections* sections : {&FSections, &FOrginfo.sections})
        for (const TMatSection& section : *sections)
          for (const TMatLayer& layer : section.layers) held.push_back(layer.material);
    });
  // Without services the flags keep the defaults of their declaration. They are read before
  // buildControls(), so the pages are created with the flags already set.
  if (TTharmelServices* s = dmTharmel()) {
    FIsLCA = s->IsLCA();
    FIsPHB = s->IsPHB();
    FLayerLifespans = NormSwitch(s->LCAGetCalcNorm(), TNormSwitch::userLayerLifespan);
  }
  if (auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel()))
    FThicknessMM = udmTharmel::GetMainFrmOptions(*dm).contains(udmTharmel::optThicknessMM);
  // Stays set until setup() has filled the controls, so signals sent during construction do not
  // start a calculation on an empty form.
  FLoading = true;
  buildControls();
  // Translation comes after buildControls() because it works on controls that must exist already.
  if (TTharmelServices* s = dmTharmel())
    if (TTranslater* dico = s->dico()) dico->TranslateForm(this);
}

TfmEditMaterials::~TfmEditMaterials() {
  // The form owns the LCA element through a plain pointer. It is freed here and before each new
  // LCA calculation in UpdateConstruction().
  FreeLCAElement(FLCAElement);
}

// Runs at the start of buildControls(), since the menu takes the action made here. The name field
// does not exist yet at that moment; the handler reads it when the command is triggered, long
// after the form is complete.
void TfmEditMaterials::buildActions() {
  acSaveToConstruction = new QAction(QStringLiteral("Sauver dans une nouvelle construction..."), this);
  acSaveToConstruction->setObjectName(QStringLiteral("ac__SaveToConstruction"));
  connect(acSaveToConstruction, &QAction::triggered, this, [this] {
    // QInputDialog returns an empty string on Cancel, so ok tells a cancelled prompt from an
    // accepted one. The prompt reuses the translated text of the name label, found by object name
    // and dereferenced directly: renaming that label in buildControls() requires the same change
    // here.
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, acSaveToConstruction->text(),
                              findChild<QLabel*>(QStringLiteral("la__ConstructionName"))->text(),
                              QLineEdit::Normal, edConstructionName->text(), &ok);
    if (ok) SaveToNewConstruction(name);
  });
}

// Adds the edited construction to the user's library without closing the editor or touching the
// caller's record. Returns false with nothing added for a blank name, a first section without
// layers or a missing registry. It returns true once the construction is in the registry, even if
// writing the library failed, which is then told in a message.
bool TfmEditMaterials::SaveToNewConstruction(const QString& name) {
  const QString n = name.trimmed();
  if (n.isEmpty() || FSections.empty() || FSections[0].layers.empty() || !FRegistry) return false;
  auto record = std::make_unique<TConstructionMaterialDB>();
  // Each saved construction gets a new id, so saving twice under one name adds two entries rather
  // than replacing the first.
  record->id = NewGUIDString();
  record->addName(QString(), QString(), n);
  record->information()->setKindUsages(GetKindUsages());
  record->construction()->consref = QStringLiteral("Custom");
  record->construction()->Construction = MatSectionsToStr(FSections);
  record->construction()->DesignUsage = EnvTypeToDesignUsage(FOrmaCalcOpts.OwnerEnvType);
  record->readonly = false;
  // AddMaterialDB() works on a pointer to the base type, so the finished record is moved into one.
  // From here on record is null and must not be used.
  std::unique_ptr<TBasicMaterialDB> added = std::move(record);
  try {
    // A negative result means the record was not added, and this case returns without a message. A
    // load error arrives as an exception and is shown.
    if (FRegistry->AddMaterialDB(added, matorgUser) < 0) return false;
  } catch (const EMatDBLoadError& e) {
    showMessage(QString::fromUtf8(e.what()));
    return false;
  }
  QStringList failures;
  // Every save error is collected before anything is shown, so the user gets one box with a line
  // per error instead of one box after another.
  for (const TMaterialsDBSaveError& e : FRegistry->SaveMaterialsDBList()) failures << e.message;
  if (!failures.isEmpty())
    showMessage(
        translated("ConstructionNotSaved",
                   "La construction est créée, mais la bibliothèque de vos constructions n'a pas pu être "
                   "enregistrée.") +
        u'\n' + failures.join(u'\n'));
  return true;
}

// Finds the proposed code of a layer from the construction as edited, not as stored. Without the
// ECCC module the result is a null string.
QString TfmEditMaterials::GetDefaultEcccCode(int section, int layer) const {
  const TdmECCCbat* eccc = dmECCCbat();
  if (!eccc) return QString();
  TOrmaCalcOptions opts = FOrmaCalcOpts;
  // isHidden() tells whether the box itself was hidden by setup(). isVisible() would also be false
  // while the dialog is not on screen yet, and the wrong branch would be taken.
  if (!gbKindUsage->isHidden()) {
    // With the usage box shown, the checks decide the envelope type and the other options go back
    // to their defaults, except what the element lies against. The first match in the order wall,
    // roof, floor, door wins: roof and floor both checked give evtp_roof. A door counts as a wall,
    // and no check at all gives evpt_none.
    opts = TOrmaCalcOptions();
    opts.OwnerEnvAgainst = FOrmaCalcOpts.OwnerEnvAgainst;
    const TMaterialsDBKindUsages u = GetKindUsages();
    opts.OwnerEnvType = u.test(matdbForWall)    ? evtp_wall
                        : u.test(matdbForRoof)  ? evtp_roof
                        : u.test(matdbForFloor) ? evtp_floor
                        : u.test(matdbForDoor)  ? evtp_wall
                                                : evpt_none;
  }
  return eccc->GetConsLayerECCC(TConstruction(FRegistry, FSections), opts, section, layer);
}

// Called once, by the constructor. The order matters: the actions and the sections page come first
// because the menus and the tool bar are filled with their actions, and the layouts come last
// because they collect the finished widgets.
void TfmEditMaterials::buildControls() {
  buildActions();
  // The page "Construction" makes the sections tree and the commands of sections and layers; the form puts
  // them in its menus, tool bar and layout.
  tsConstructionGraph = new TConstructionSectionsPage(*this, this);
  TConstructionSectionsPage* sp = tsConstructionGraph;

  auto* menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("MainMenu"));
  QMenu* meCons = menuBar->addMenu(QStringLiteral("&Constructions"));
  meCons->setObjectName(QStringLiteral("me__Constructions"));
  meCons->addAction(sp->acImportConstruction);
  meCons->addAction(acSaveToConstruction);
  meCons->addAction(sp->acAllLayersNotRenewed);
  QMenu* meLayers = menuBar->addMenu(QStringLiteral("Couches"));
  meLayers->setObjectName(QStringLiteral("me__Layers"));
  for (QAction* a :
       {sp->acAddLayer, sp->acInsertLayerBefore, sp->acModifyLayer, sp->acDeleteLayer, sp->acReplaceMaterial})
    meLayers->addAction(a);
  meLayers->addAction(sp->acMaterialLCA);
  meLayers->addSeparator();
  for (QAction* a : {sp->acCopy, sp->acCut, sp->acPaste}) meLayers->addAction(a);
  QMenu* meSections = menuBar->addMenu(QStringLiteral("Sections"));
  meSections->setObjectName(QStringLiteral("me__Sections"));
  for (QAction* a : {sp->acAddSection, sp->acDuplicateSection, sp->acDeleteSection, sp->acInvertLayers,
                     sp->acAddComposite})
    meSections->addAction(a);

  meTests = menuBar->addMenu(QStringLiteral("Tests"));
  meTests->setObjectName(QStringLiteral("meTests"));
  acGraphicsDetails = meTests->addAction(QStringLiteral("Détails du graphique..."));
  acGraphicsDetails->setObjectName(QStringLiteral("meGraphicsDetails"));
  acCalcDetails = meTests->addAction(QStringLiteral("Détails du calcul..."));
  acCalcDetails->setObjectName(QStringLiteral("meCalcDetails"));
  // Captured by value in both handlers below, since they outlive this method. The text is made at
  // each click, so it shows the state at that moment.
  const auto showDetails = [this](const QString& text) {
    ShowBigMessage(translated("CalcDetailsCaption", "Détail du calcul"), text,
                   {translated("Close", "&Fermer")}, 0, 0);
  };
  connect(acGraphicsDetails, &QAction::triggered, this,
          [this, showDetails] { showDetails(GraphicsDetailsText()); });
  connect(acCalcDetails, &QAction::triggered, this, [this, showDetails] { showDetails(CalcDetailsText()); });
  // Hiding the menu's own action removes the whole Tests menu from the bar. It shows up only when
  // the services exist and report a development version.
  meTests->menuAction()->setVisible(dmTharmel() && dmTharmel()->devVersion());

  QMenu* meView = menuBar->addMenu(QStringLiteral("Affichage"));
  meView->setObjectName(QStringLiteral("me__View"));
  for (QAction* a : sp->columnActions()) meView->addAction(a);

  auto* toolBar = new QToolBar(this);
  toolBar->setObjectName(QStringLiteral("paToolTop"));
  for (QAction* a : {sp->acAddSection, sp->acDuplicateSection, sp->acDeleteSection}) toolBar->addAction(a);
  toolBar->addSeparator();
  for (QAction* a : {sp->acAddLayer, sp->acInsertLayerBefore, sp->acModifyLayer, sp->acDeleteLayer})
    toolBar->addAction(a);
  toolBar->addWidget(sp->tbLayerProperties);
  toolBar->addSeparator();
  for (QAction* a : {sp->acMoveInter, sp->acMoveExter}) toolBar->addAction(a);

  edConstructionName = new QLineEdit(this);
  edConstructionName->setObjectName(QStringLiteral("edConstructionName"));
  auto* laName = label(this, "la__ConstructionName", "Nom de la construction");
  laName->setBuddy(edConstructionName);
  laGreyEnergy = label(this, "laGreyEnergy", "");
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(laName);
  nameRow->addWidget(edConstructionName, 1);
  nameRow->addWidget(laGreyEnergy);

  // Options and resistances beside the tree.
  auto* paCliTopLeft = new QWidget(this);
  paCliTopLeft->setObjectName(QStringLiteral("paCliTopLeft"));
  laCalcOpts = label(paCliTopLeft, "laCalcOpts", "");
  laCalcOpts->setWordWrap(true);
  gbKindUsage = new QGroupBox(QStringLiteral("Utilisation pour"), paCliTopLeft);
  gbKindUsage->setObjectName(QStringLiteral("gb__KindUsage"));
  // Two by two: the column beside the tree stays low.
  auto* usageLayout = new QGridLayout(gbKindUsage);
  // Places each box by the number already in the grid: the third one finds a count of 2 and goes
  // to row 1, column 0. The order of the calls below is therefore the order on screen.
  auto usage = [&](QCheckBox*& box, const char* name, const char* text) {
    box = new QCheckBox(QString::fromUtf8(text), gbKindUsage);
    box->setObjectName(QString::fromLatin1(name));
    const int n = usageLayout->count();
    usageLayout->addWidget(box, n / 2, n % 2);
  };
  usage(ckKindUsageWall, "ck__KindUsageWall", "mur");
  usage(ckKindUsageRoof, "ck__KindUsageRoof", "plafond");
  usage(ckKindUsageFloor, "ck__KindUsageFloor", "plancher");
  usage(ckKindUsageDoor, "ck__KindUsageDoor", "porte");
  bbCalculusOptions = new QPushButton(QStringLiteral("options de calculs"), paCliTopLeft);
  bbCalculusOptions->setObjectName(QStringLiteral("bb__CalculusOptions"));
  connect(bbCalculusOptions, &QPushButton::clicked, this, [this] {
    if (FLoading) return;
    // The dialog edits a copy, so neither Cancel nor an exception can leave the working options
    // half changed. They are replaced after OK, followed by the text and the full recalculation
    // that depend on them.
    TOrmaCalcOptions opts = FOrmaCalcOpts;
    try {
      if (!EditCalcOptions(opts, this)) return;
    } catch (const std::runtime_error& e) {
      showMessage(QString::fromUtf8(e.what()));
      return;
    }
    FOrmaCalcOpts = opts;
    UpdateCalcOptionsText();
    UpdateConstruction();
  });
  auto* paRsiRse = new QGroupBox(paCliTopLeft);
  paRsiRse->setObjectName(QStringLiteral("paRsiRse"));
  ckAutoResistances = new QCheckBox(QStringLiteral("EN ISO 6946"), paRsiRse);
  ckAutoResistances->setObjectName(QStringLiteral("ckAutoResistances"));
  laRsiValue = label(paRsiRse, "laRsiValue", "");
  laRseValue = label(paRsiRse, "laRseValue", "");
  enUserRsi = NewNumberField(paRsiRse, QStringLiteral("enUSerRsi"));
  enUserRse = NewNumberField(paRsiRse, QStringLiteral("enUserRse"));
  auto* rsGrid = new QGridLayout(paRsiRse);
  rsGrid->addWidget(ckAutoResistances, 0, 0, 1, 3);
  rsGrid->addWidget(label(paRsiRse, "la__Rsi", "Rsi"), 1, 0);
  rsGrid->addWidget(laRsiValue, 1, 1);
  // The label and the field share one grid cell, here and for Rse below. UpdateConstruction()
  // shows one of the two, depending on the automatic choice.
  rsGrid->addWidget(enUserRsi, 1, 1);
  rsGrid->addWidget(label(paRsiRse, "la__RsiUnit", "[m²K/W]"), 1, 2);
  rsGrid->addWidget(label(paRsiRse, "la__Rse", "Rse"), 2, 0);
  rsGrid->addWidget(laRseValue, 2, 1);
  rsGrid->addWidget(enUserRse, 2, 1);
  rsGrid->addWidget(label(paRsiRse, "la__RseUnit", "[m²K/W]"), 2, 2);
  connect(ckAutoResistances, &QCheckBox::toggled, this, &TfmEditMaterials::onResistanceChoice);
  // textEdited is sent for the user's typing but not for text set by code, so the computed
  // resistances written by UpdateConstruction() do not come back here as user input.
  connect(enUserRsi, &QLineEdit::textEdited, this, &TfmEditMaterials::onUserResistanceEdited);
  connect(enUserRse, &QLineEdit::textEdited, this, &TfmEditMaterials::onUserResistanceEdited);
  auto* leftLayout = new QVBoxLayout(paCliTopLeft);
  leftLayout->addWidget(laCalcOpts);
  leftLayout->addWidget(gbKindUsage);
  leftLayout->addWidget(bbCalculusOptions);
  leftLayout->addWidget(paRsiRse);
  leftLayout->addStretch(1);
  auto* top = new QSplitter(Qt::Horizontal, this);
  top->setObjectName(QStringLiteral("spTop"));
  top->addWidget(sp->vtSections);
  top->addWidget(paCliTopLeft);
  top->setStretchFactor(0, 1);

  // Pages.
  pcInfo = new QTabWidget(this);
  pcInfo->setObjectName(QStringLiteral("pcInfo"));
  pcInfo->addTab(tsConstructionGraph, QStringLiteral("Construction"));
  tsCondensation = new TConstructionCondensationPage(*this, this);
  pcInfo->addTab(tsCondensation, QStringLiteral("Condensation analyse"));
  tsEcobilan = new TConstructionLCAPage(*this, this);
  connect(tsEcobilan, &TConstructionLCAPage::greyEnergyChanged, laGreyEnergy, &QLabel::setText);
  pcInfo->addTab(tsEcobilan, QStringLiteral("Ecobilan"));
  tsIFC = new TConstructionIFCPage(*this, this);
  pcInfo->addTab(tsIFC, QStringLiteral("IFC"));
  // Connected after the pages were added, because adding the first tab already sends
  // currentChanged, when the condensation page does not exist yet.
  connect(pcInfo, &QTabWidget::currentChanged, this, [this] {
    tsCondensation->drawCondensation();
    tsCondensation->fillCondensationDetail();
  });

  // Bottom: results and buttons.
  auto* paButtonBottom = new QWidget(this);
  paButtonBottom->setObjectName(QStringLiteral("paButtonBottom"));
  enUValue = NewNumberField(paButtonBottom, QStringLiteral("enUValue"));
  enUValue->setReadOnly(true);
  enTotalThickness = NewNumberField(paButtonBottom, QStringLiteral("enTotalThickness"));
  enTotalThickness->setReadOnly(true);
  imStatus = label(paButtonBottom, "imStatus", "");
  auto* buttons = new QDialogButtonBox(paButtonBottom);
  bbOk = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
  bbOk->setObjectName(QStringLiteral("bb__Ok"));
  bbCancel = buttons->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
  bbCancel->setObjectName(QStringLiteral("bb__Cancel"));
  // A button with the action role sends neither accepted nor rejected, so it needs its own
  // connection and leaves the dialog open.
  bbPrint = buttons->addButton(QStringLiteral("&Imprimer"), QDialogButtonBox::ActionRole);
  bbPrint->setObjectName(QStringLiteral("bb__Print"));
  connect(bbPrint, &QPushButton::clicked, this, [this] { PrintConstruction(); });
  connect(buttons, &QDialogButtonBox::accepted, this, &TfmEditMaterials::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TfmEditMaterials::reject);
  auto* bottom = new QHBoxLayout(paButtonBottom);
  bottom->addWidget(label(paButtonBottom, "la__UValue", "Coeff. U calculé"));
  bottom->addWidget(enUValue);
  bottom->addWidget(label(paButtonBottom, "la__UValueUnit", "[W/m²K]"));
  bottom->addWidget(label(paButtonBottom, "la__TotalThickness", "Epaisseur totale"));
  bottom->addWidget(enTotalThickness);
  bottom->addWidget(label(paButtonBottom, "la__TotalThicknessUnit", "[cm]"));
  bottom->addWidget(imStatus);
  bottom->addStretch(1);
  bottom->addWidget(buttons);

  // The sections above the pages, the user moving the line between them.
  auto* spMain = new QSplitter(Qt::Vertical, this);
  spMain->setObjectName(QStringLiteral("spMain"));
  // Keeps the user from dragging the line so far that the sections or the pages vanish.
  spMain->setChildrenCollapsible(false);
  spMain->addWidget(top);
  spMain->addWidget(pcInfo);
  spMain->setStretchFactor(0, 1);
  spMain->setStretchFactor(1, 2);

  auto* main = new QVBoxLayout(this);
  main->setMenuBar(menuBar);
  main->addWidget(toolBar);
  main->addLayout(nameRow);
  main->addWidget(spMain, 1);
  main->addWidget(paButtonBottom);
}

// ---------------------------------------------------------------------------------------------------------
// Opening

void TfmEditMaterials::setup(const QString& title, const TOrmaCalcOptions& options,
                             const TMaterialEditInfo& record) {
  // FLoading covers the whole filling, since setting checks sends the same signals as a click. The
  // sections are copied for editing, and the record is kept unchanged as the state reject()
  // compares with.
  FLoading = true;
  CopyMatSections(record.sections, FSections);
  FOrmaCalcOpts = options;
  FOrginfo = record;
  FTitle = title;
  gbKindUsage->setVisible(record.DisplayMaterialsDBKindUsage);
  ckKindUsageWall->setChecked(record.MaterialsDBKindUsage.test(matdbForWall));
  ckKindUsageRoof->setChecked(record.MaterialsDBKindUsage.test(matdbForRoof));
  ckKindUsageFloor->setChecked(record.MaterialsDBKindUsage.test(matdbForFloor));
  ckKindUsageDoor->setChecked(record.MaterialsDBKindUsage.test(matdbForDoor));
  // The record, not the options, decides whether this is a door. CheckModifications() puts the
  // caller's value back before it compares, so this line alone never counts as a change.
  FOrmaCalcOpts.IsDoor = record.IsDoor;
  edConstructionName->setText(record.ConstructionName);
  ckAutoResistances->setChecked(!options.isUserResistances);
  if (options.isUserResistances) {
    SetFieldNumber(enUserRsi, double(options.userRsi), kResistanceDecimals);
    SetFieldNumber(enUserRse, double(options.userRse), kResistanceDecimals);
  }
  // From here on there is at least one section, and the first one has proportion 1 and offset 0.
  // The other sections are measured against it, and ValidateConstruction() refuses one with a
  // larger proportion.
  if (FSections.empty()) FSections.emplace_back();
  FSections[0].relativeProportion = 1;
  FSections[0].offset = 0;
  const TEditorPages pages = EditorPages(FIsLCA, FIsPHB);
  SetTabShown(pcInfo, pcInfo->indexOf(tsEcobilan), pages.lca);
  laGreyEnergy->setVisible(pages.greyEnergy);
  SetTabShown(pcInfo, pcInfo->indexOf(tsCondensation), pages.condensation);
  tsCondensation->setCheckEnabled(FOrmaCalcOpts.EnableCondensationCalc);
  UpdateCalcOptionsText();
  tsConstructionGraph->fill();
  // Must come before the selection and the last call of this method, because UpdateConstruction()
  // does nothing while FLoading is set.
  FLoading = false;
  // The first layer that has a row (of whichever section), else the first section's row.
  int firstSection = 0, firstLayer = -1;
  // The outer condition ends the search once a layer is found, as the break leaves only the inner
  // loop. If the single layer of section 0 has no material and the first of section 1 has one, the
  // result is 1 and 0. With none found, layer -1 selects the row of section 0.
  for (int i = 0; i < int(FSections.size()) && firstLayer < 0; ++i)
    for (int j = 0; j < int(FSections[size_t(i)].layers.size()); ++j)
      if (FSections[size_t(i)].layers[size_t(j)].material) {
        firstSection = i;
        firstLayer = j;
        break;
      }
  tsConstructionGraph->SelectLayerNode(firstSection, firstLayer);
  tsConstructionGraph->vtSections->setFocus();
  UpdateConstruction();
}

// Has to be called after each change of the working options, as the description and the norm named
// by the check box are not refreshed by UpdateConstruction().
void TfmEditMaterials::UpdateCalcOptionsText() {
  QString text = EnvTypeToText(FOrmaCalcOpts.OwnerEnvType);
  if (FOrmaCalcOpts.IsDoor)
    text = translated("envDoor", "Porte") + QStringLiteral(" (") + text + QStringLiteral(")");
  laCalcOpts->setText(text + u'\n' + AgainstToText(FOrmaCalcOpts.OwnerEnvAgainst, -1));
  ckAutoResistances->setText(FOrmaCalcOpts.NormForCalc == ormanorm_SIA ? QStringLiteral("SIA 180")
                                                                       : QStringLiteral("EN ISO 6946"));
}

void TfmEditMaterials::PrintConstruction() {
  // The construction as edited, in the month the condensation page shows, through the selection dialog.
  const int month = tsCondensation->condensationMonth();
  // The construction is added to the report data before the report is opened. It is passed as a
  // string with the working options, so unsaved edits are printed too.
  PrepareReportModels(true).matModels().AddConstruction(edConstructionName->text().trimmed(),
                                                        MatSectionsToStr(FSections), GetKindUsages(),
                                                        FOrmaCalcOpts, month, gldwopt_AirThickAsX);
  ShowMaterialReport(matrptO_dialog, true, nullptr, this);
}

// Reads the checks even while their box is hidden; they then still hold what setup() put there, so
// the record's usages come back unchanged.
TMaterialsDBKindUsages TfmEditMaterials::GetKindUsages() const {
  TMaterialsDBKindUsages u;
  if (ckKindUsageWall->isChecked()) u.set(matdbForWall);
  if (ckKindUsageRoof->isChecked()) u.set(matdbForRoof);
  if (ckKindUsageFloor->isChecked()) u.set(matdbForFloor);
  if (ckKindUsageDoor->isChecked()) u.set(matdbForDoor);
  return u;
}

void TfmEditMaterials::onResistanceChoice() {
  if (FLoading) return;
  // When the user switches to own values, the fields start from the last computed ones, which
  // UpdateConstruction() has written there.
  FOrmaCalcOpts.isUserResistances = !ckAutoResistances->isChecked();
  UpdateConstruction();
}

void TfmEditMaterials::onUserResistanceEdited() {
  if (FLoading) return;
  double rsi = 0, rse = 0;
  // Each field counts on its own: text that does not read, or a negative number, leaves the last
  // accepted value in the options. Zero is accepted. The calculation runs in either case with what
  // the options then hold.
  if (ReadFieldNumber(enUserRsi, rsi) && rsi >= 0) FOrmaCalcOpts.userRsi = rsi;
  if (ReadFieldNumber(enUserRse, rse) && rse >= 0) FOrmaCalcOpts.userRse = rse;
  UpdateConstruction();
}

// Recalculation

void TfmEditMaterials::UpdateConstruction(bool drawOnly) {
  // The central refresh, called after a change of sections or options. The full run calculates
  // first, then updates the tree, the condensation and the status, and draws last; with drawOnly
  // the stored results stay and only the drawing, the IFC page and the condensation picture are
  // renewed.
  if (FLoading) return;
  const bool autoRes = ckAutoResistances->isChecked();
  enUserRsi->setVisible(!autoRes);
  enUserRse->setVisible(!autoRes);
  laRsiValue->setVisible(autoRes);
  laRseValue->setVisible(autoRes);
  const TParentEnveloppeType env = FOrmaCalcOpts.OwnerEnvType;

  if (!drawOnly) {
    TConstruction c(FRegistry, FSections);
    // The result structure is a member reused from run to run, so the previous construction's
    // results are cleared before it is filled again.
    ClearLambdaConstruction(FLambdaConstruction);
    FConstructionWarnings = c.GetLambdaConstruction(
        FOrmaCalcOpts.OwnerEnvAgainst, env, FOrmaCalcOpts.IsDoor, FOrmaCalcOpts.NormForCalc,
        FOrmaCalcOpts.isUserResistances, FOrmaCalcOpts.userRsi, FOrmaCalcOpts.userRse, FLambdaConstruction);
    const bool was = FLoading;
    FLoading = true;
    laRsiValue->setText(FloatToStrDot(FLambdaConstruction.Rsi));
    laRseValue->setText(FloatToStrDot(FLambdaConstruction.Rse));
    // The values take the way through the text of the fields, so the options receive them rounded
    // to kResistanceDecimals. CheckModifications() reads the same fields, which keeps options and
    // fields equal.
    if (autoRes) {
      // The computed values reach the working options as the user's would.
      SetFieldNumber(enUserRsi, FLambdaConstruction.Rsi, kResistanceDecimals);
      SetFieldNumber(enUserRse, FLambdaConstruction.Rse, kResistanceDecimals);
      double rsi = 0, rse = 0;
      if (ReadFieldNumber(enUserRsi, rsi)) FOrmaCalcOpts.userRsi = rsi;
      if (ReadFieldNumber(enUserRse, rse)) FOrmaCalcOpts.userRse = rse;
    }
    FLoading = was;
    // An invalid U is shown as 0 rather than as a leftover of the previous calculation.
    SetFieldNumber(enUValue, FLambdaConstruction.UValid ? FLambdaConstruction.U : 0, kUDecimals);
    SetFieldNumber(enTotalThickness, FLambdaConstruction.TotalThickness * kCentimetres, kThicknessDecimals);
    if (FIsLCA) {
      // The assignment below overwrites the only pointer to the old element, so it has to be freed
      // first.
      FreeLCAElement(FLCAElement);
      TTharmelServices* sv = dmTharmel();
      TLCACalcOptions calcOpts;
      sv->LCAGetCalcOptions(calcOpts);
      QString error;
      // An exception from the LCA must not stop the refresh, as the tree, the condensation and the
      // drawing still follow. Its text and an error returned by the calculation end up in the same
      // tool tip, and an empty one clears the tip of the previous run.
      try {
        FLCAElement = c.FillAndCalcLCA(FOrmaCalcOpts, sv->LCAGetCalcNorm(), calcOpts, sv->LCAGetLifespan(),
                                       sv->LCAWorkType(), error);
      } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
      }
      tsEcobilan->setToolTip(error);
      UpdateLCADisplay();
    }
    tsConstructionGraph->UpdateTree();
    // Comes before updateStatus(), which reads the condensation risk found here; in the other
    // order the sign would lag one edit behind.
    CalcCondensation();
    updateStatus();
  }
  tsConstructionGraph->UpdateDrawing();
  tsIFC->fill();
  tsCondensation->drawCondensation();
}

// One sign stands for both sources, the warnings of the U calculation and the condensation risk.
// It is sized to one and a half times the text height, so 16 pixels of text give a sign of 24, and
// it follows larger fonts.
void TfmEditMaterials::updateStatus() {
  // The style's own error and warning signs: drawn by the program, they need no font that has the glyphs.
  const TConstructionSign sign =
      ConstructionSign(FConstructionWarnings, tsCondensation->glaserSection().risk);
  if (sign == TConstructionSign::none) {
    imStatus->clear();
    return;
  }
  const int size = imStatus->fontMetrics().height() * 3 / 2;
  imStatus->setPixmap(style()
                          ->standardIcon(sign == TConstructionSign::error ? QStyle::SP_MessageBoxCritical
                                                                          : QStyle::SP_MessageBoxWarning,
                                         nullptr, imStatus)
                          .pixmap(size, size));
}

// ---------------------------------------------------------------------------------------------------------
// Pages

void TfmEditMaterials::CalcCondensation() {
  int s, l;
  // With nothing selected the first section is checked, and -1 is passed when there is none.
  if (!tsConstructionGraph->selectedIndexes(s, l)) s = FSections.empty() ? -1 : 0;
  tsCondensation->CalcCondensation(s, FIsPHB);
}

void TfmEditMaterials::selectedSectionChanged(int section) {
  // Only the condensation depends on the selected section, so the rest is not recalculated. Moving
  // between layers of the section already checked costs nothing.
  if (!FLoading && section != tsCondensation->checkedSection()) CalcCondensation();
}

void TfmEditMaterials::UpdateLCADisplay() {
  // Programs without LCA never fill the element, so their page is left alone.
  if (FIsLCA) tsEcobilan->UpdateLCADisplay();
}

QString TfmEditMaterials::editedName() const {
  return edConstructionName->text().trimmed();
}

bool TfmEditMaterials::isPageShown(const QWidget* page) const {
  return pcInfo->currentWidget() == page;
}

void TfmEditMaterials::showPage(QWidget* page) {
  pcInfo->setCurrentWidget(page);
}

// ---------------------------------------------------------------------------------------------------------
// Developer texts

QString TfmEditMaterials::GraphicsDetailsText() const {
  // Read back from the construction string, as the stored construction would be.
  TMatSections copy;
  StrToMatSections(FRegistry, MatSectionsToStr(FSections), copy);
  return ConstructionGraphicsDetails(copy);
}

// Takes the same way through the construction string as the graphics text, so both describe the
// same sections, and combines them with the working options.
QString TfmEditMaterials::CalcDetailsText() const {
  TMatSections copy;
  StrToMatSections(FRegistry, MatSectionsToStr(FSections), copy);
  return ConstructionCalcDetails(copy, FOrmaCalcOpts);
}

// ---------------------------------------------------------------------------------------------------------
// OK, Cancel and checks

void TfmEditMaterials::noteMessage(const QString& text) {
  FLastMessage = text;
}

void TfmEditMaterials::showError(const QString& text) {
  // Stored before the services are asked, so the text is kept even when there are none to show the
  // box.
  FLastMessage = text;
  if (TTharmelServices* s = dmTharmel()) s->MessageDlgEx(QString(), text, TMsgDlgType::mtError, mbOK, 0);
}

void TfmEditMaterials::showMessage(const QString& text) {
  FLastMessage = text;
  if (TTharmelServices* s = dmTharmel())
    s->MessageDlgEx(QString(), text, TMsgDlgType::mtInformation, mbOK, 0);
}

// Without services there is nobody to ask, and the answer is no. Callers should therefore word the
// question so that no is the choice that loses nothing.
bool TfmEditMaterials::confirm(const QString& ident, const QString& text) {
  FLastMessage = text;
  TTharmelServices* s = dmTharmel();
  return s && s->MessageDlgEx(ident, text, TMsgDlgType::mtWarning, mbYes | mbNo, 0) == mbYes;
}

// Collects the faults of the whole construction instead of stopping at the first. A kind of fault
// gives one line however many sections have it, and the result is true when no line was added.
bool TfmEditMaterials::ValidateConstruction(QString& message) {
  TNormalizeMatWarnings w;
  bool biggerThanFirst = false;
  for (size_t i = 0; i < FSections.size(); ++i) {
    // The normalised section is thrown away; just the warnings are wanted, and the edited section
    // stays as the user entered it. The bits are joined with OR so that a clean later section does
    // not erase the warnings of an earlier one.
    TMatSection copy = FSections[i], normalized;
    w = TNormalizeMatWarnings::fromBits(w.bits() | NormalizeMatSection(copy, normalized, false).bits());
    // The comparison is strict: beside a first section of 1, another of 1 passes and one of 1.2 is
    // refused.
    if (i > 0 && FSections[i].relativeProportion > FSections[0].relativeProportion) biggerThanFirst = true;
  }
  QStringList lines;
  auto add = [&lines](const char* id, const char* text) {
    lines << QStringLiteral("-") + translatedNM(id, text);
  };
  if (biggerThanFirst) add("FirstSectionMustBeTheBigger", "la première section doit être la plus grande");
  if (w.contains(wnmatPropotionNegOrNul))
    add("wnmatPropotionNegOrNul", "section de proportion nulle ou négative");
  if (w.contains(wnmatEmptySec)) add("wnmatEmptySec", "section sans couche");
  if (w.contains(wnmatThickNegOrNul)) add("wnmatThickNegOrNul", "épaisseur de couche nulle ou négative");
  if (w.contains(wnmatSectionOutOfRange)) add("wnmatSectionOutOfRange", "section hors limites");
  if (w.contains(wnmatBorderInAir)) add("wnmatBorderInAir", "section avec couche extrême d'air");
  if (w.contains(wnmatLayerWithNullLambda)) add("wnmatLayerWithNullLambda", "couche avec Lambda nulle");
  message = lines.join(u'\n');
  return message.isEmpty();
}

// Closes only after two checks, first the construction and then the name. A refusal returns
// without calling the base class, so the dialog stays open with everything entered.
void TfmEditMaterials::accept() {
  QString message;
  if (!ValidateConstruction(message)) {
    FLastMessage = message;
    QToolTip::showText(bbOk->mapToGlobal(QPoint(0, 0)),
                       translated("InvalidConstruction", "Erreur dans la construction") + u'\n' + message,
                       bbOk, {}, kBalloonMs);
    return;
  }
  if (edConstructionName->text().trimmed().isEmpty()) {
    // Counts the refusals for a missing name over the life of the form. The first gives a balloon
    // and the blinking, the second and later ones a box as well.
    ++FBlinkedCount;
    edConstructionName->setFocus();
    blinkName();
    // Said at the field, as the refusal of an invalid construction is said at OK; from the second refusal
    // on also in a box.
    const QString why = translated("ConstructionNeedAName", "Vous devez nommer votre construction.");
    QToolTip::showText(edConstructionName->mapToGlobal(QPoint(0, edConstructionName->height())), why,
                       edConstructionName, {}, kBalloonMs);
    if (FBlinkedCount >= 2)
      showMessage(why);
    else
      FLastMessage = why;
    return;
  }
  // Tells reject() that the edits have been accepted, so it does not ask about losing them.
  FOkClosing = true;
  QDialog::accept();
}

void TfmEditMaterials::blinkName() {
  // Light red, the field's own colour, light red, its own colour: one timer, restarted by every refused
  // click, so that a click during the blinking never leaves the field red.
  const QColor lightRed(kNameBlinkColour & 0xFF, (kNameBlinkColour >> 8) & 0xFF,
                        (kNameBlinkColour >> 16) & 0xFF);
  // Captures the colour by value because the lambda is stored in the timer's connection and runs
  // after blinkName() has returned.
  auto paint = [this, lightRed](bool red) {
    QPalette p;  // empty: the field takes the window's colours again
    if (red) {
      p = edConstructionName->palette();
      p.setColor(QPalette::Base, lightRed);
    }
    edConstructionName->setPalette(p);
  };
  // The timer and its connection are made once. A second connection would count down twice per
  // tick and cut the blinking short.
  if (!tmBlinkColor) {
    tmBlinkColor = new QTimer(this);
    tmBlinkColor->setObjectName(QStringLiteral("tmBlinkColor"));
    tmBlinkColor->setInterval(kBlinkInterval);
    connect(tmBlinkColor, &QTimer::timeout, this, [this, paint] {
      // Counting from 3, the first tick gives 2 and the own colour, the second gives 1 and red,
      // the third gives 0, the own colour and the stop. Red belongs to 1 alone, so the last state
      // is never red.
      --FBlinkColor;
      if (FBlinkColor <= 0) tmBlinkColor->stop();
      paint(FBlinkColor == 1);
    });
  }
  paint(true);
  FBlinkColor = kBlinkSteps;
  // start() on a running timer begins a new interval, so together with the counter set back to 3 a
  // repeated click plays the full sequence again.
  tmBlinkColor->start();
}

// Escape and the window's close button come here as well as Cancel, so the question covers these
// ways out too. Answering no returns before the base class is called and keeps the dialog open.
void TfmEditMaterials::reject() {
  if (!FOkClosing) {
    TOrmaCalcOptions opts = FOrmaCalcOpts;
    TMaterialEditInfo rec = FOrginfo;
    // Compares with the record kept at opening. The usages count only if their box was offered,
    // since the user could not have changed them otherwise.
    bool changed = edConstructionName->text().trimmed() != rec.ConstructionName ||
                   !SameMatSections(rec.sections, FSections) ||
                   (rec.DisplayMaterialsDBKindUsage && GetKindUsages() != rec.MaterialsDBKindUsage);
    if (changed &&
        !confirm("CloseAndLooseModification",
                 translated("CloseAndLooseModification",
                            "Des modifications ont été faites, Voulez-vous fermer cet écran et les "
                            "perdre ?")))
      return;
  }
  QDialog::reject();
}

// With apply false it only reports whether something differs; with apply true it also writes the
// differing parts and leaves the others alone. The comparison is with the arguments, not with the
// state kept at opening.
bool TfmEditMaterials::CheckModifications(TOrmaCalcOptions& options, TMaterialEditInfo& record, bool apply) {
  bool result = false;
  const QString name = edConstructionName->text().trimmed();
  if (name != record.ConstructionName) {
    result = true;
    if (apply) record.ConstructionName = name;
  }
  if (!SameMatSections(record.sections, FSections)) {
    result = true;
    if (apply) CopyMatSections(FSections, record.sections);
  }
  if (!gbKindUsage->isHidden() && GetKindUsages() != record.MaterialsDBKindUsage) {
    result = true;
    if (apply) record.MaterialsDBKindUsage = GetKindUsages();
  }
  if (!options.options.contains(ormaOOpt_readonly)) {
    TOrmaCalcOptions mine = FOrmaCalcOpts;
    // setup() took this value from the record, so the caller's own is put back to keep it out of
    // the comparison and out of what is written.
    mine.IsDoor = options.IsDoor;
    if (!SameOrmaCalcOptions(options, mine)) {
      result = true;
      if (apply) options = mine;
    }
  }
  const bool user = !ckAutoResistances->isChecked();
  // A field whose text does not read keeps the last value it gave.
  double rsi = double(FOrmaCalcOpts.userRsi), rse = double(FOrmaCalcOpts.userRse);
  ReadFieldNumber(enUserRsi, rsi);
  ReadFieldNumber(enUserRse, rse);
  // The small tolerance absorbs the rounding between number types, while any real edit is far
  // larger. With automatic resistances the fields hold computed values, so a stored Rsi of 0 and a
  // computed 0.13 count as a modification.
  if (user != options.isUserResistances || std::fabs(rsi - double(options.userRsi)) > 1e-12 ||
      std::fabs(rse - double(options.userRse)) > 1e-12) {
    result = true;
    if (apply) {
      options.isUserResistances = user;
      options.userRsi = rsi;
      options.userRse = rse;
    }
  }
  return result;
}
