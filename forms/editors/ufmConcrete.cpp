/*
 * Lets the user compose concrete recipes, shows their density and environmental impacts with a pie
 * chart, and turns a recipe into a report or a material. Two tables hold the recipes, generic and
 * the user's, and FWorking points to the one being shown. An edit goes through writeValue into the
 * current record, and RefreshConcreteResults then rebuilds FInventory, results and chart from it.
 * FLoading and FShowingRecipe stop the code's own filling of controls from being written back.
 * After a change of FWorking, showRecipe must run before the controls and results are updated.
 * Every close ends in done, which saves the user's recipes.
 */
#include "ufmConcrete.h"

#include <QChart>
#include <QChartView>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "uConstructionMaterial.h"
#include "uControlHelpers.h"
#include "uDicoText.h"
#include "uDisplayNumbers.h"
#include "uHelpersFiles.h"
#include "uLCAChartsData.h"
#include "uLCAChartsDisplay.h"
#include "uLCAFiles.h"
#include "uLCALimitChart.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"
#include "uNumericEdit.h"
#include "uOrmaProjectFile.h"
#include "uReportConcrete.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "uTranslaterForFastReport.h"
#include "udmLCA.h"
#include "udmReportLCA.h"
#include "udmTharmel.h"
#include "ufmMaterialSearch.h"
#include "ufmReportPreview.h"

namespace {

// The function object lives inside the function, so it exists from the first call on and can be
// set before a dialog is made. It is empty until SetConcreteMaterialCreator fills it.
TConcreteMaterialCreator& materialCreator() {
  static TConcreteMaterialCreator creator;
  return creator;
}

// Where the chart colours are kept from one run to the next.
const QString kColourSection = QStringLiteral("forms\\TfmConcrete");
// The order is that of the constituents' positions, with the infrastructure at cepBase. Each name
// serves both as the button's object name and as the key of the stored colour, so a changed order
// would give saved colours to other constituents.
const char* const kColourNames[TfmConcrete::ColourCount] = {
    "colGravelRound", "colGravelCrushed", "colSand",   "colRecC",     "colRecM", "colCement",
    "colFlyAsh",      "colWater",         "colReduce", "colOtherAdd", "colInfra"};
const QColor kInfraColour(255, 255, 255);
const QColor kSteelColour(255, 0, 0);
// A constituent without a colour of its own: a dark grey that the chart tells from the gravel's grey.
const QColor kNoColourConstituent(0x40, 0x40, 0x40);

// Result decimals.
constexpr int kEnergyDecimals = 1;
constexpr int kGWPDecimals = 3;
constexpr int kUBPDecimals = 0;
constexpr int kDensityDecimals = 1;
constexpr double kWholeVolumePercent = 100;
constexpr int kSwatchSize = 14;
constexpr int kChartMinHeight = 220;
// Thermal values of concrete without and with reinforcement (W/(m·K), Wh/(kg·K) for 1000 J/(kg·K), vapour
// resistance factor): the CTE catalogue's figures that the shipped library gives its concrete.
constexpr long double kConcreteConductivity = 2.0L;
constexpr long double kReinforcedConcreteConductivity = 2.3L;
// 1000 J divided by the 3600 J of one Wh gives about 0.278 Wh/(kg·K).
constexpr long double kConcreteHeatCapacity = 1000.0L / 3600.0L;
constexpr long double kConcreteMu = 80;

QString resultText(double value, int decimals) {
  return FormatDisplayNumber(value, decimals);
}

// A quantity, distance or steel content of the recipe: any number not below 0, shown as written.
TNumericEdit* concreteEdit(QWidget* parent, const QString& name) {
  auto* ed = new TNumericEdit(parent);
  ed->setObjectName(name);
  ed->setAlignment(Qt::AlignRight);
  ed->SetValueType(vtFloat);
  ed->SetFloatFormat(ffGeneral);
  ed->SetValueRange(vrPositiveOrNull);
  return ed;
}

// A recipe's number in its edit; a missing one shows an empty text.
void showNumber(TNumericEdit* ed, const QVariant& v) {
  const bool missing = v.isNull() || !v.isValid();
  // The value is set to 0 before the text is emptied, so that the number of the recipe shown
  // before does not remain in the edit.
  ed->SetValue(missing ? 0 : v.toDouble());
  if (missing) ed->setText(QString());
}

QLabel* concreteLabel(QWidget* parent, const char* name, const char* text, QWidget* buddy = nullptr) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setObjectName(QString::fromLatin1(name));
  if (buddy) l->setBuddy(buddy);
  return l;
}

QIcon swatch(const QColor& colour) {
  QPixmap pm(kSwatchSize, kSwatchSize);
  pm.fill(colour);
  QPainter p(&pm);
  p.setPen(Qt::black);
  // A rectangle drawn with a one pixel pen covers one pixel more than its width and height: 13
  // gives an outline on the edge of the 14 pixel square.
  p.drawRect(0, 0, kSwatchSize - 1, kSwatchSize - 1);
  return QIcon(pm);
}

}  // namespace

void SetConcreteMaterialCreator(TConcreteMaterialCreator creator) {
  // Takes the place of the creator set before. An empty one brings back the material data page as
  // the way CreateMaterial works.
  materialCreator() = std::move(creator);
}

// Returns an empty text on success, else the message for the user. The material can exist although
// a message comes back: when the library could not be saved, the id has already been handed out.
QString CreateConcreteUserMaterial(TMaterialList& list, const TConcreteMaterial& material, QString* id) {
  constexpr int kDisplayLanguages = 4;
  TSimpleMatEditRec rec;
  // Fills the record from the list's own defaults first; the recipe's values below then overwrite
  // what the concrete knows better, so this call has to stay ahead of them.
  list.FillSimpleMatEditRec(rec, nullptr, nullptr, mdbGrpConcrete);
  // Every language gets the same name. The list is at least 4 long: a record prepared with 2 names
  // gets 4, one with 5 keeps 5.
  rec.display = QStringList(std::max<qsizetype>(kDisplayLanguages, rec.display.size()), material.name);
  rec.Density = material.density;
  // Without thermal values the registry would not list the material: those of the shipped library's
  // concrete, which the user may change in the material editor.
  rec.Conductivity = material.reinforced ? kReinforcedConcreteConductivity : kConcreteConductivity;
  rec.Therm_capa = kConcreteHeatCapacity;
  rec.Mu_Min = rec.Mu_Max = kConcreteMu;
  rec.LCAManufData = material.lcaData;
  // A load error of the library is turned into the returned text; other exceptions pass on to the
  // caller.
  try {
    list.CreateNewMaterial(rec, matorgUser);
  } catch (const EMatDBLoadError& e) {
    return QString::fromStdString(e.what());
  }
  // No material in the record after the call means that none was made, so there is nothing to save
  // or to name.
  if (!rec.mat)
    return translated("msgConcreteNoUserLibrary", "La bibliothèque de vos matériaux n'est pas disponible.");
  // Set before saving, so the caller can refer to the material even when the save fails below.
  if (id) *id = rec.mat->id();
  QStringList failures;
  // Saving may report several failures; all of them are gathered into one message, one per line.
  for (const TMaterialsDBSaveError& e : list.SaveMaterialsDBList()) failures << e.message;
  if (!failures.isEmpty())
    return translated(
               "msgConcreteMaterialNotSaved",
               "Le matériau est créé, mais la bibliothèque de vos matériaux n'a pas pu être enregistrée.") +
           QStringLiteral("\n") + failures.join(u'\n');
  return QString();
}

// Makes the record that the material data page opens with. Unlike CreateConcreteUserMaterial it
// sets no conductivity, heat capacity or vapour resistance, because the user completes those on
// the page.
TSimpleMatEditRec ConcreteMaterialRecord(const TConcreteMaterial& material, const TTranslater* dico) {
  constexpr int kDisplayLanguages = 4;
  TSimpleMatEditRec rec;
  // One name per language of the dictionary; 4 are assumed when there is no dictionary or it lists
  // no languages.
  const qsizetype languages =
      dico && !dico->Langsdef().isEmpty() ? dico->Langsdef().size() : kDisplayLanguages;
  rec.display = QStringList(languages, material.name);
  rec.Density = material.density;
  rec.LCAManufData = material.lcaData;
  return rec;
}

int ShowConcretes(QWidget* parent) {
  TfmConcrete dlg(parent);
  // ShowConcrete wants an inventory to reset; nobody reads this one afterwards.
  TLCAInventory inv;
  return dlg.ShowConcrete(inv);
}

// The order matters: the colours are drawn on buttons that must exist, the translation needs the
// finished controls, and the recipe names are read in the active language. The last three calls
// follow once FLoading is off, since RefreshConcreteResults does nothing while it is on.
TfmConcrete::TfmConcrete(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmConcrete"));
  setWindowTitle(QStringLiteral("Creation d'un béton"));
  // While this is set, AfterTranslate, writeValue and RefreshConcreteResults return at once,
  // because FWorking and the tables are not ready yet.
  FLoading = true;
  buildControls();
  loadColours();
  if (TTharmelServices* s = dmTharmel())
    if (TTranslater* dico = s->dico()) dico->TranslateForm(this);
  loadRecipes();
  FLoading = false;
  showRecipe();
  UpdateRecipeControls();
  RefreshConcreteResults();
}

TfmConcrete::~TfmConcrete() = default;

// Creates, lays out and connects all controls. Choices are connected to clicked, activated and
// textEdited, which Qt sends for user actions and not when the code sets a value. The number edits
// report through their own change signal, and writeValue ignores it while FShowingRecipe is set.
void TfmConcrete::buildControls() {
  // Recipes: generic and user's, new and delete.
  rbDefaultConcrete = new QRadioButton(QStringLiteral("Bétons génériques"), this);
  rbDefaultConcrete->setObjectName(QStringLiteral("rb__DefaultConcrete"));
  rbUserConcrete = new QRadioButton(QStringLiteral("Vos bétons"), this);
  rbUserConcrete->setObjectName(QStringLiteral("rb__UserConcrete"));
  cbDefaultConcrete = new QComboBox(this);
  cbDefaultConcrete->setObjectName(QStringLiteral("cbDefaultConcrete"));
  cbUserConcrete = new QComboBox(this);
  cbUserConcrete->setObjectName(QStringLiteral("cbUserConcrete"));
  bbNew = new QToolButton(this);
  bbNew->setObjectName(QStringLiteral("bb__NewConcrete"));
  bbNew->setText(QStringLiteral("Nouveau béton"));
  bbNew->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
  bbNew->setToolTip(QStringLiteral("Nouveau béton"));
  bbDelete = new QToolButton(this);
  bbDelete->setObjectName(QStringLiteral("bb__DeleteConcrete"));
  bbDelete->setText(QStringLiteral("Supprimer ce béton"));
  bbDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
  bbDelete->setToolTip(QStringLiteral("Supprimer ce béton"));
  for (QComboBox* c : {cbDefaultConcrete, cbUserConcrete})
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);

  auto* recipes = new QGridLayout;
  recipes->addWidget(rbDefaultConcrete, 0, 0);
  recipes->addWidget(cbDefaultConcrete, 0, 1);
  recipes->addWidget(rbUserConcrete, 1, 0);
  recipes->addWidget(cbUserConcrete, 1, 1);
  recipes->addWidget(bbNew, 1, 2);
  recipes->addWidget(bbDelete, 1, 3);
  recipes->setColumnStretch(1, 1);

  edName = new QLineEdit(this);
  edName->setObjectName(QStringLiteral("edName"));
  cbUse = new QComboBox(this);
  cbUse->setObjectName(QStringLiteral("cb__ConcreteUse"));
  // The second argument is the code stored in the recipe's "use" column. showRecipe finds the
  // entry by that code, so the shown text can be translated freely.
  cbUse->addItem(QStringLiteral("Béton pour bâtiment"), QStringLiteral("building"));
  cbUse->addItem(QStringLiteral("Béton pour travaux de génie civil"), QStringLiteral("civil"));
  cbUse->addItem(QStringLiteral("Béton pour pieux"), QStringLiteral("piles"));
  cbNPK = new QComboBox(this);
  cbNPK->setObjectName(QStringLiteral("cbNPK"));
  cbNPK->addItems({QStringLiteral("NPK A"), QStringLiteral("NPK B"), QStringLiteral("NPK C")});
  auto* top = new QFormLayout;
  top->addRow(concreteLabel(this, "la__ConcreteName", "Nom", edName), edName);
  top->addRow(concreteLabel(this, "la__ConcreteUse", "Type d'utilisation", cbUse), cbUse);
  top->addRow(concreteLabel(this, "la__ConcreteNPK", "Classe NPK", cbNPK), cbNPK);

  // Composition: one row per constituent with its colour, quantity and distances.
  gbComposition = new QGroupBox(QStringLiteral("Composition"), this);
  gbComposition->setObjectName(QStringLiteral("gb__Composition"));
  auto* comp = new QGridLayout(gbComposition);
  comp->addWidget(concreteLabel(gbComposition, "la__QuantityKgM3", "Quantité [kg/m³]"), 0, 2, Qt::AlignRight);
  comp->addWidget(concreteLabel(gbComposition, "la__LorryKm", "Camion [km]"), 0, 3, Qt::AlignRight);
  comp->addWidget(concreteLabel(gbComposition, "la__TrainKm", "Train [km]"), 0, 4, Qt::AlignRight);
  // The position is captured by value in the inner function, as the connection lives on long after
  // this method and its loop variables are gone.
  const auto colourButton = [&](QWidget* parent, const QString& name, int position) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setProperty("tag", position);
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, [this, position] { chooseColour(position); });
    return b;
  };
  const auto& constituents = ConcreteConstituents();
  // Row 0 holds the headings, so constituent i stands in row i + 1 and the infrastructure, which
  // has no quantity, in row cepBase + 1.
  for (int i = 0; i < cepBase; ++i) {
    const TConcreteConstituent& c = constituents[size_t(i)];
    const int row = i + 1;
    colButtons[size_t(i)] = colourButton(gbComposition, QString::fromLatin1(kColourNames[i]), i);
    comp->addWidget(colButtons[size_t(i)], row, 0);
    auto* l = new QLabel(c.label, gbComposition);
    l->setObjectName(QStringLiteral("la__Concrete_") + c.name);
    edQuantity[size_t(i)] = concreteEdit(gbComposition, QStringLiteral("ed_") + c.name);
    l->setBuddy(edQuantity[size_t(i)]);
    // The cement shares its label cell with the choice of cement type; cbCement is created here
    // and therefore depends on a constituent with this name.
    if (c.name == QLatin1String("cement")) {
      cbCement = new QComboBox(gbComposition);
      cbCement->setObjectName(QStringLiteral("cbCement"));
      auto* box = new QHBoxLayout;
      box->addWidget(l);
      box->addWidget(cbCement, 1);
      comp->addLayout(box, row, 1);
    } else {
      comp->addWidget(l, row, 1);
    }
    comp->addWidget(edQuantity[size_t(i)], row, 2);
    // Name and edit are copied into the function, so each edit writes its own column whatever the
    // loop does next. The transport edits below add "lorry_" or "train_" to the same name.
    connect(edQuantity[size_t(i)], &TNumericEdit::changed, this,
            [this, name = c.name, ed = edQuantity[size_t(i)]] { writeNumber(name, ed); });
    // The entries of edLorry and edTrain for this constituent stay null, which is why loops over
    // them test each pointer.
    if (c.name == QLatin1String("water")) continue;  // water travels with nothing
    edLorry[size_t(i)] = concreteEdit(gbComposition, QStringLiteral("ed_lorry_") + c.name);
    edTrain[size_t(i)] = concreteEdit(gbComposition, QStringLiteral("ed_train_") + c.name);
    comp->addWidget(edLorry[size_t(i)], row, 3);
    comp->addWidget(edTrain[size_t(i)], row, 4);
    connect(edLorry[size_t(i)], &TNumericEdit::changed, this, [this, name = c.name, ed = edLorry[size_t(i)]] {
      writeNumber(QStringLiteral("lorry_") + name, ed);
    });
    connect(edTrain[size_t(i)], &TNumericEdit::changed, this, [this, name = c.name, ed = edTrain[size_t(i)]] {
      writeNumber(QStringLiteral("train_") + name, ed);
    });
  }
  colButtons[cepBase] = colourButton(gbComposition, QString::fromLatin1(kColourNames[cepBase]), cepBase);
  comp->addWidget(colButtons[cepBase], cepBase + 1, 0);
  comp->addWidget(concreteLabel(gbComposition, "la__ConcreteInfra", "Infrastrucutres, consommables, déchets"),
                  cepBase + 1, 1);
  comp->setColumnStretch(1, 1);

  // Reinforcing steel.
  gbSteel = new QGroupBox(QStringLiteral("Acier d'armature"), this);
  gbSteel->setObjectName(QStringLiteral("gb__ReinforcingSteel"));
  rbSteelKg = new QRadioButton(QStringLiteral("[kg/m³]"), gbSteel);
  rbSteelKg->setObjectName(QStringLiteral("rb__SteelKgM3"));
  rbSteelPercent = new QRadioButton(QStringLiteral("[% volume]"), gbSteel);
  rbSteelPercent->setObjectName(QStringLiteral("rb__SteelPercentVol"));
  edSteelKg = concreteEdit(gbSteel, QStringLiteral("edSteelKgM3"));
  edSteelPercent = concreteEdit(gbSteel, QStringLiteral("edSteelPercentVol"));
  // Steel fills at most the whole cubic metre: more would scale the other constituents below 0.
  edSteelKg->SetMaxValue(ConcreteSteelDensity);
  edSteelPercent->SetMaxValue(kWholeVolumePercent);
  cbSteelType = new QComboBox(gbSteel);
  cbSteelType->setObjectName(QStringLiteral("cb__SteelType"));
  // The numbers 0 and 1 are what the "steelType" column stores; showRecipe looks them up again
  // with findData.
  cbSteelType->addItem(QStringLiteral("Acier d'armature standard"), 0);
  cbSteelType->addItem(QStringLiteral("Stahl Gerlafingen"), 1);
  colSteel = colourButton(gbSteel, QStringLiteral("colSteel"), cepSteel);
  auto* steel = new QGridLayout(gbSteel);
  steel->addWidget(edSteelKg, 0, 0);
  steel->addWidget(rbSteelKg, 0, 1);
  steel->addWidget(edSteelPercent, 1, 0);
  steel->addWidget(rbSteelPercent, 1, 1);
  steel->addWidget(cbSteelType, 2, 0, 1, 2);
  laSteelCapped = new QLabel(gbSteel);
  laSteelCapped->setObjectName(QStringLiteral("laSteelCapped"));
  laSteelCapped->setWordWrap(true);
  // Hidden until RefreshConcreteResults finds more steel in the recipe than fits into the cubic
  // metre.
  laSteelCapped->hide();
  steel->addWidget(laSteelCapped, 3, 0, 1, 3);
  steel->addWidget(colSteel, 0, 2);
  connect(edSteelKg, &TNumericEdit::changed, this,
          [this] { writeNumber(QStringLiteral("steelKgM3"), edSteelKg); });
  connect(edSteelPercent, &TNumericEdit::changed, this,
          [this] { writeNumber(QStringLiteral("steelPercentVol"), edSteelPercent); });
  // The 0 and 1 given here are the values of the "steelunit" column: 0 for kg/m³, 1 for percent of
  // the volume.
  connect(rbSteelKg, &QRadioButton::clicked, this, [this] { onSteelUnit(0); });
  connect(rbSteelPercent, &QRadioButton::clicked, this, [this] { onSteelUnit(1); });
  connect(cbSteelType, &QComboBox::activated, this,
          [this](int i) { writeValue(QStringLiteral("steelType"), cbSteelType->itemData(i)); });

  // Results.
  auto* results = new QGroupBox(QStringLiteral("Résultats"), this);
  results->setObjectName(QStringLiteral("gb__ConcreteResults"));
  const auto resultEdit = [&](const char* name, int decimals) {
    auto* e = new TNumericEdit(results);
    e->setObjectName(QString::fromLatin1(name));
    e->setAlignment(Qt::AlignRight);
    e->SetValueType(vtFloat);
    e->SetDecimal(decimals);
    e->setReadOnly(true);
    // Keeps room for seven digits and three decimals, so the results do not get cut when the
    // window is narrow.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000000.000")));
    return e;
  };
  edDensity = resultEdit("edDensity", kDensityDecimals);
  edNRE = resultEdit("edNRE", kEnergyDecimals);
  edCED = resultEdit("edCED", kEnergyDecimals);
  edGWP = resultEdit("edGWP", kGWPDecimals);
  edUBP = resultEdit("edUBP", kUBPDecimals);
  auto* res = new QGridLayout(results);
  const auto resultRow = [&](int row, const char* name, const char* text, TNumericEdit* ed,
                             const char* unitName, const char* unit) {
    res->addWidget(concreteLabel(results, name, text, ed), row, 0);
    res->addWidget(ed, row, 1);
    res->addWidget(concreteLabel(results, unitName, unit), row, 2);
  };
  resultRow(0, "la__ConcreteDensity", "Masse volumique", edDensity, "laDensityUnit", "[kg/m³]");
  resultRow(1, "la__ConcreteNRE", "Energie primaire non renouvelable (NRE)", edNRE, "laNREUnit", "[kWh/m³]");
  resultRow(2, "la__ConcreteCED", "Energie primaire totale (CED)", edCED, "laCEDUnit", "[kWh/m³]");
  resultRow(3, "la__ConcreteGWP", "Emissions de gaz à effet de serre (GWP)", edGWP, "laGWPUnit",
            "[kg CO2-eq/m³]");
  resultRow(4, "la__ConcreteUBP", "Ecopoints (UBP)", edUBP, "laUBPUnit", "[UBP/m³]");
  rbManufOnly = new QRadioButton(QStringLiteral("Fabrication uniquement"), results);
  rbManufOnly->setObjectName(QStringLiteral("rb__ManufOnly"));
  rbManufElim = new QRadioButton(QStringLiteral("Fabrication + élimination"), results);
  rbManufElim->setObjectName(QStringLiteral("rb__ManufElim"));
  // Results include the elimination from the start. RefreshConcreteResults asks this button alone,
  // so the other one counts as "not checked".
  rbManufElim->setChecked(true);
  res->addWidget(rbManufOnly, 5, 0, 1, 3);
  res->addWidget(rbManufElim, 6, 0, 1, 3);
  cbIndicator = new QComboBox(results);
  cbIndicator->setObjectName(QStringLiteral("cbIndicator"));
  // The shown text is also the key handed to ConcreteChartSlices, so a change of wording here
  // changes what the chart asks for.
  cbIndicator->addItems(
      {QStringLiteral("GWP"), QStringLiteral("NRE"), QStringLiteral("CED"), QStringLiteral("UBP")});
  res->addWidget(cbIndicator, 7, 0, 1, 3, Qt::AlignLeft);
  FPie = new QPieSeries(this);
  auto* ch = new QChart;
  // The colour buttons of the composition are the pie's legend; a slice tells its name and share under the
  // mouse (labels round the slices would be cut).
  ch->legend()->hide();
  // The chart takes ownership of the series and the view below takes ownership of the chart, so
  // neither is deleted by hand.
  ch->addSeries(FPie);
  connect(FPie, &QPieSeries::hovered, this, [](QPieSlice* slice, bool state) {
    if (state)
      QToolTip::showText(QCursor::pos(), slice->label());
    else
      QToolTip::hideText();
  });
  chart = new QChartView(ch, results);
  chart->setObjectName(QStringLiteral("chConcrete"));
  chart->setRenderHint(QPainter::Antialiasing);
  chart->setMinimumHeight(kChartMinHeight);
  res->addWidget(chart, 8, 0, 1, 3);
  res->setRowStretch(8, 1);
  res->setColumnStretch(1, 1);
  connect(cbIndicator, &QComboBox::activated, this, [this] { RefreshConcreteResults(); });
  for (QRadioButton* rb : {rbManufOnly, rbManufElim})
    connect(rb, &QRadioButton::clicked, this, [this] {
      RefreshConcreteResults();
      UpdateRecipeControls();
    });

  // Buttons.
  auto* box = new QDialogButtonBox(this);
  // The box holds the buttons of both uses of the dialog. SelectConcrete shows OK and Cancel,
  // ShowConcrete shows Close and the creation of a material.
  btOK = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  btOK->setObjectName(QStringLiteral("bt__rscOK"));
  btCancel = box->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
  btCancel->setObjectName(QStringLiteral("bt__rscCancel"));
  btClose = box->addButton(QStringLiteral("&Fermer"), QDialogButtonBox::RejectRole);
  btClose->setObjectName(QStringLiteral("bt__rscClose"));
  btCreateMaterial = box->addButton(QStringLiteral("Créer matériau"), QDialogButtonBox::ActionRole);
  btCreateMaterial->setObjectName(QStringLiteral("bt__CreateMaterial"));
  btReport = box->addButton(QStringLiteral("Rapport"), QDialogButtonBox::ActionRole);
  btReport->setObjectName(QStringLiteral("bt__ConcreteReport"));
  // Enter in a number field must not create a material or print: only OK (selection) or Close (browsing)
  // answer it.
  btCreateMaterial->setAutoDefault(false);
  btReport->setAutoDefault(false);
  btClose->setDefault(true);
  btOK->hide();
  btCancel->hide();
  // accept and reject both lead to done, so each of these three buttons saves the user's recipes
  // before the dialog closes.
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(btCreateMaterial, &QPushButton::clicked, this, [this] { CreateMaterial(); });
  connect(btReport, &QPushButton::clicked, this, &TfmConcrete::showReport);

  // Recipe choice and recipe fields.
  connect(rbDefaultConcrete, &QRadioButton::clicked, this, [this] {
    // The table is switched first, because the two calls after it read the recipe through
    // FWorking.
    setWorking(&kbmRecipesDef);
    RefreshConcreteResults();
    UpdateRecipeControls();
  });
  connect(rbUserConcrete, &QRadioButton::clicked, this, [this] {
    setWorking(&kbmRecipes);
    RefreshConcreteResults();
    UpdateRecipeControls();
  });
  connect(cbDefaultConcrete, &QComboBox::activated, this,
          [this](int i) { onRecipeChosen(cbDefaultConcrete, kbmRecipesDef, i); });
  connect(cbUserConcrete, &QComboBox::activated, this,
          [this](int i) { onRecipeChosen(cbUserConcrete, kbmRecipes, i); });
  connect(bbNew, &QToolButton::clicked, this, &TfmConcrete::NewRecipe);
  connect(bbDelete, &QToolButton::clicked, this, &TfmConcrete::DeleteRecipe);
  connect(edName, &QLineEdit::textEdited, this, &TfmConcrete::onNameEdited);
  connect(cbUse, &QComboBox::activated, this,
          [this](int i) { writeValue(QStringLiteral("use"), cbUse->itemData(i)); });
  connect(cbNPK, &QComboBox::activated, this,
          [this](int i) { writeValue(QStringLiteral("npk"), cbNPK->itemText(i)); });
  connect(cbCement, &QComboBox::activated, this,
          [this](int i) { writeValue(QStringLiteral("cementType"), cbCement->itemText(i)); });

  auto* left = new QVBoxLayout;
  left->addLayout(recipes);
  left->addLayout(top);
  left->addWidget(gbComposition);
  left->addWidget(gbSteel);
  left->addStretch(1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 3);
  columns->addWidget(results, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addWidget(box);
}

// Language 0 stands in when there are no services or no dictionary, so the recipe names still have
// a column to come from.
int TfmConcrete::activeLang() const {
  TTharmelServices* s = dmTharmel();
  TTranslater* dico = s ? s->dico() : nullptr;
  return dico ? dico->ActiveLang() : 0;
}

// Reads each colour from the settings and paints its button. It needs the buttons of
// buildControls.
void TfmConcrete::loadColours() {
  TTharmelServices* s = dmTharmel();
  const auto stored = [&](const char* name, const QColor& def) {
    const QString text =
        s ? s->GetConfString(QString::fromLatin1(name), QString(), kColourSection) : QString();
    const QColor c = QColor::fromString(text);
    // A missing or unreadable setting gives an invalid colour, and the default takes its place.
    return c.isValid() ? c : def;
  };
  const auto& constituents = ConcreteConstituents();
  for (int i = 0; i < ColourCount; ++i) {
    QColor def = kInfraColour;
    if (i < cepBase) {
      const TConcreteConstituent& c = constituents[size_t(i)];
      // A negative red marks a constituent without a colour of its own; building a QColor from it
      // would give an invalid colour.
      def = c.red < 0 ? kNoColourConstituent : QColor(c.red, c.green, c.blue);
    }
    FColours[size_t(i)] = stored(kColourNames[i], def);
    colButtons[size_t(i)]->setIcon(swatch(FColours[size_t(i)]));
  }
  FSteelColour = stored("colSteel", kSteelColour);
  colSteel->setIcon(swatch(FSteelColour));
}

// The steel is asked for first because its colour is kept outside the array. A position that is
// neither steel nor in the array gives white instead of reading past the end.
QColor TfmConcrete::colour(int position) const {
  if (position == cepSteel) return FSteelColour;
  if (position >= 0 && position < ColourCount) return FColours[size_t(position)];
  return Qt::white;
}

// Keeps the colour in memory, on the button and in the settings, then redraws the chart. An
// invalid colour or an unknown position changes nothing.
void TfmConcrete::setColour(int position, const QColor& c) {
  if (!c.isValid()) return;
  QString name;
  if (position == cepSteel) {
    FSteelColour = c;
    colSteel->setIcon(swatch(c));
    name = QStringLiteral("colSteel");
  } else if (position >= 0 && position < ColourCount) {
    FColours[size_t(position)] = c;
    colButtons[size_t(position)]->setIcon(swatch(c));
    name = QString::fromLatin1(kColourNames[position]);
  } else {
    return;
  }
  // The name has the form "#rrggbb", which loadColours can read back; transparency is not kept.
  if (TTharmelServices* s = dmTharmel()) s->SetConfString(name, c.name(), kColourSection);
  if (!FLoading) RefreshConcreteResults();
}

void TfmConcrete::chooseColour(int position) {
  // A cancelled colour dialog returns an invalid colour, so the colour stays as it was.
  const QColor c = QColorDialog::getColor(colour(position), this);
  if (c.isValid()) setColour(position, c);
}

// Fills both tables, then chooses the one to show. FWorking is set here, and the constructor
// relies on it for everything that follows.
void TfmConcrete::loadRecipes() {
  // The columns are defined before any file is read, so the tables can be used, empty, when a file
  // is missing or unreadable.
  DefineLCATable(kbmRecipesDef, TLCATableKind::ConcreteRecipes);
  DefineLCATable(kbmRecipes, TLCATableKind::ConcreteRecipes);
  TTharmelServices* s = dmTharmel();
  const QString program = s ? s->ProgramFolder() : QString();
  QString error;
  if (!program.isEmpty() && !LoadConcreteRecipes(ConcreteDefaultRecipesFile(program + QStringLiteral("LCA/")),
                                                 kbmRecipesDef, &error))
    showMessage(translated("msgConcreteDefaultUnreadable", "Les bétons génériques n'ont pas pu être lus.") +
                QStringLiteral("\n") + error);
  FUserFile = ConcreteUserRecipesFile();
  // A user file that does not exist yet is no error: the table stays empty and saving uses the
  // same path later.
  if (!FUserFile.isEmpty() && QFileInfo::exists(FUserFile) &&
      !LoadConcreteRecipes(FUserFile, kbmRecipes, &error)) {
    // An unreadable file of the user's is kept as it is: saving would replace it with an empty table.
    showMessage(
        translated("msgConcreteUserFileUnreadable",
                   "Vos bétons n'ont pas pu être lus; le fichier reste tel quel et ne sera pas remplacé.") +
        QStringLiteral("\n") + error);
    // With the name gone, SaveUserRecipes reports success without writing, and that is what
    // protects the unread file.
    FUserFile.clear();
  }
  kbmRecipesDef.first();
  kbmRecipes.first();
  fillCombo(cbDefaultConcrete, kbmRecipesDef);
  fillCombo(cbUserConcrete, kbmRecipes);
  // The dialog opens on the user's recipes when there is at least one, else on the generic ones.
  const bool user = kbmRecipes.recordCount() > 0;
  rbUserConcrete->setChecked(user);
  rbDefaultConcrete->setChecked(!user);
  FWorking = user ? &kbmRecipes : &kbmRecipesDef;

  cbCement->clear();
  // Has to be filled before showRecipe looks up the recipe's cement, since a name not found there
  // is added as an unknown type.
  if (TdmLCA* lca = dmLCA()) cbCement->addItems(lca->GetUVEKCementIDs());
  // Without the UVEK table every impact would show as 0: say so rather than show false results.
  if (cbCement->count() == 0)
    showMessage(translated("msgConcreteNoUVEK",
                           "Les données UVEK des bétons ne sont pas chargées: les impacts "
                           "affichés sont nuls et ne doivent pas être utilisés."));
}

// Lists the names of a table so that entry number and record number agree. onRecipeChosen and
// onNameEdited depend on this, so entries must not be sorted or left out.
void TfmConcrete::fillCombo(QComboBox* combo, TMemTable& table) {
  // Refilling must not look like a choice of the user to anything listening to the combo.
  const QSignalBlocker block(combo);
  combo->clear();
  const int f = table.fieldIndex(ConcreteNameColumn(activeLang()));
  // A missing name column gives empty entries rather than none, which keeps the numbering in step
  // with the records.
  for (int r = 0; r < table.recordCount(); ++r)
    combo->addItem(f >= 0 ? table.valueAt(r, f).toString() : QString());
  combo->setCurrentIndex(table.recordCount() > 0 ? table.recNo() : -1);
}

void TfmConcrete::AfterTranslate([[maybe_unused]] int langId) {
  // The form is also translated during construction, when the recipes are not loaded yet. Later
  // calls reread the names, as each language has its own column.
  if (FLoading || !FWorking) return;
  fillCombo(cbDefaultConcrete, kbmRecipesDef);
  fillCombo(cbUserConcrete, kbmRecipes);
  showRecipe();
}

// Switches the dialog to a table and shows its current recipe. It does not update enabled states
// or results; the callers do that next.
void TfmConcrete::setWorking(TMemTable* table) {
  FWorking = table;
  const QSignalBlocker b1(rbDefaultConcrete), b2(rbUserConcrete);
  rbDefaultConcrete->setChecked(table == &kbmRecipesDef);
  rbUserConcrete->setChecked(table == &kbmRecipes);
  showRecipe();
}

void TfmConcrete::onRecipeChosen(QComboBox* combo, TMemTable& table, int index) {
  (void)combo;
  // The index is checked against the table because it is used directly as a record number.
  if (FLoading || index < 0 || index >= table.recordCount()) return;
  table.setRecNo(index);
  // The chosen record becomes current in its own table; the fields follow if that table is the one
  // being shown.
  if (&table == FWorking) showRecipe();
  UpdateRecipeControls();
  RefreshConcreteResults();
}

// Copies the current record into the controls. It writes nothing to the recipe: FShowingRecipe
// makes writeValue ignore the change notifications of the edits being filled.
void TfmConcrete::showRecipe() {
  if (!FWorking) return;
  FShowingRecipe = true;
  TMemTable& t = *FWorking;
  const bool has = t.recordCount() > 0;
  const auto value = [&](const QString& column) {
    // An empty table or a missing column gives an invalid value, so names and quantities appear
    // empty and no special case is needed below.
    return has && t.hasField(column) ? t.value(column) : QVariant();
  };
  {
    const QSignalBlocker b1(cbDefaultConcrete), b2(cbUserConcrete);
    // Both combos are brought back to their tables' current records, since the tables may have
    // moved through a new or deleted recipe.
    cbDefaultConcrete->setCurrentIndex(kbmRecipesDef.recordCount() > 0 ? kbmRecipesDef.recNo() : -1);
    cbUserConcrete->setCurrentIndex(kbmRecipes.recordCount() > 0 ? kbmRecipes.recNo() : -1);
  }
  edName->setText(value(ConcreteNameColumn(activeLang())).toString());
  const QString use = value(QStringLiteral("use")).toString();
  // Stays -1 when the stored use matches none of the codes, which leaves the choice empty instead
  // of showing a wrong use.
  int useIndex = -1;
  for (int i = 0; i < cbUse->count(); ++i)
    if (cbUse->itemData(i).toString().compare(use, Qt::CaseInsensitive) == 0) useIndex = i;
  cbUse->setCurrentIndex(useIndex);
  cbNPK->setCurrentIndex(cbNPK->findText(value(QStringLiteral("npk")).toString()));
  const auto& constituents = ConcreteConstituents();
  for (int i = 0; i < cepBase; ++i) {
    const QString& name = constituents[size_t(i)].name;
    showNumber(edQuantity[size_t(i)], value(name));
    if (edLorry[size_t(i)]) showNumber(edLorry[size_t(i)], value(QStringLiteral("lorry_") + name));
    if (edTrain[size_t(i)]) showNumber(edTrain[size_t(i)], value(QStringLiteral("train_") + name));
  }
  const QString cement = value(QStringLiteral("cementType")).toString();
  int ci = cbCement->findText(cement);
  if (ci < 0 && !cement.isEmpty()) {
    // A cement type that the reference data does not know: shown, valued as nothing.
    cbCement->addItem(cement);
    // The added entry is the last one, so its index is the count less one. It stays in the list,
    // and the same name is found directly next time.
    ci = cbCement->count() - 1;
  }
  cbCement->setCurrentIndex(ci);
  // A recipe without a unit reads as 0 and is thus shown in kg/m³.
  const int unit = value(QStringLiteral("steelunit")).toInt();
  rbSteelKg->setChecked(unit == 0);
  rbSteelPercent->setChecked(unit == 1);
  showNumber(edSteelKg, value(QStringLiteral("steelKgM3")));
  showNumber(edSteelPercent, value(QStringLiteral("steelPercentVol")));
  cbSteelType->setCurrentIndex(cbSteelType->findData(value(QStringLiteral("steelType")).toInt()));
  FShowingRecipe = false;
}

// Derives what may be used from the shown table, its "readonly" mark and the steel unit. Called
// after each change of one of these; the record's values are not touched.
void TfmConcrete::UpdateRecipeControls() {
  if (!FWorking) return;
  cbDefaultConcrete->setEnabled(rbDefaultConcrete->isChecked());
  cbUserConcrete->setEnabled(rbUserConcrete->isChecked());
  const bool has = FWorking->recordCount() > 0;
  // The record is read only if there is one. An empty table counts as read only, so its empty
  // fields cannot be typed into.
  const bool ro = !has || FWorking->value(QStringLiteral("readonly")).toBool();
  for (QWidget* w : std::initializer_list<QWidget*>{edName, cbUse, cbNPK, cbCement}) w->setEnabled(!ro);
  // Only a recipe of the user's own can be deleted.
  bbDelete->setEnabled(!ro && FWorking == &kbmRecipes);
  // A new recipe is a copy of the shown one. With an empty user table and generic recipes at hand
  // the button is off until a generic recipe is shown; with both tables empty it is on, and
  // NewRecipe makes a blank recipe.
  bbNew->setEnabled(has || kbmRecipesDef.recordCount() == 0);
  for (int i = 0; i < cepBase; ++i)
    for (QLineEdit* e : {edQuantity[size_t(i)], edLorry[size_t(i)], edTrain[size_t(i)]})
      if (e) e->setEnabled(!ro);
  // The steel's colour belongs to the chart, not to the recipe: it stays enabled.
  EnableControls(gbSteel, !ro, false);
  colSteel->setEnabled(true);
  const int unit = has ? FWorking->value(QStringLiteral("steelunit")).toInt() : 0;
  // Must follow EnableControls, which acts on the whole group: just the edit of the recipe's own
  // unit stays open, the other keeps its number but is locked.
  edSteelKg->setEnabled(unit == 0 && !ro);
  edSteelPercent->setEnabled(unit == 1 && !ro);
  btCreateMaterial->setEnabled(has);
  btReport->setEnabled(has);
}

// The single way from the controls into the recipe. Changes that come while loading or showing, or
// with no record, are dropped; after a write, the controls and results follow at once.
void TfmConcrete::writeValue(const QString& column, const QVariant& value) {
  if (FLoading || FShowingRecipe || !FWorking || FWorking->recordCount() == 0) return;
  if (FWorking->value(QStringLiteral("readonly")).toBool()) return;  // the controls are disabled too
  // The table takes a new value between edit and post; post completes the change before the
  // refresh below reads the record.
  FWorking->edit();
  FWorking->setValue(column, value);
  FWorking->post();
  UpdateRecipeControls();
  RefreshConcreteResults();
}

// Called on the edit's change notification only, which a text that does not read never gives: a half-typed
// text leaves the recipe with its last number.
void TfmConcrete::writeNumber(const QString& column, const TNumericEdit* edit) {
  writeValue(column, double(edit->Value()));
}

void TfmConcrete::onNameEdited(const QString& text) {
  // Generic recipes are not renamed here. For the user's table the name goes into the column of
  // the active language, leaving the other languages as they are.
  if (FWorking != &kbmRecipes) return;
  writeValue(ConcreteNameColumn(activeLang()), text);
  // The combo entry is changed in place, as entry and record numbers agree; refilling the list at
  // each key would be needless work.
  if (kbmRecipes.recordCount() > 0) cbUserConcrete->setItemText(kbmRecipes.recNo(), text);
}

void TfmConcrete::onSteelUnit(int unit) {
  writeValue(QStringLiteral("steelunit"), unit);
  // Shows the recipe again after the attempt, so the radio buttons return to the stored unit if
  // the write was refused.
  showRecipe();
}

// Fills the inventory from the current record by the free function of the same name; the leading
// "::" is what keeps this from calling itself. FWorking must be set, and the caller still has to
// run Calc.
void TfmConcrete::BuildConcreteInventory(TLCAInventory& inv, bool* steelCapped) const {
  ::BuildConcreteInventory(*FWorking, activeLang(), inv, steelCapped);
}

// Recomputes everything shown from the current recipe. The inventory is built, then calculated,
// and the result and the slices are taken from it afterwards, so these steps cannot change places.
void TfmConcrete::RefreshConcreteResults() {
  if (FLoading || !FWorking) return;
  bool steelCapped = false;
  BuildConcreteInventory(FInventory, &steelCapped);
  laSteelCapped->setText(steelCapped ? translated("msgConcreteSteelCapped",
                                                  "La recette contient plus d'acier que le mètre cube: "
                                                  "le calcul prend le mètre cube entier en acier.")
                                     : QString());
  laSteelCapped->setVisible(steelCapped);
  FInventory.Calc();
  // Elimination is included according to the radio button; the chart's slices below come straight
  // from the inventory and the chosen indicator.
  FResult = ConcreteResult(FInventory, rbManufElim->isChecked());

  FPie->clear();
  for (const TConcreteSlice& s : ConcreteChartSlices(FInventory, cbIndicator->currentText())) {
    QPieSlice* slice = FPie->append(s.name, s.value);
    slice->setColor(colour(s.position));
    // A colour that would vanish on the plot (the infrastructure's white) is outlined.
    const int outline =
        ChartOutlineColor(QColorToLCAColor(slice->color()), PlotBackgroundColor(FPie->chart()));
    if (outline != LCAColorNone) slice->setBorderColor(LCAColorToQColor(outline));
    // The position stays with the slice so that it can be tied to its constituent without reading
    // the label.
    slice->setProperty("position", s.position);
  }
  // A second pass is needed because a share depends on the sum of all slices. A slice of 50 among
  // a total of 200 has the percentage 0.25, shown as 25 %; on adding the first slice it would
  // still have been 100 %.
  for (QPieSlice* slice : FPie->slices()) {
    slice->setLabel(QStringLiteral("%1 (%2 %)")
                        .arg(slice->label(), resultText(slice->percentage() * 100, kEnergyDecimals)));
    slice->setLabelVisible(false);
  }

  edDensity->SetValue(FInventory.density);
  edNRE->SetValue(FResult.CEDnre);
  edCED->SetValue(FResult.CEDtot);
  edGWP->SetValue(FResult.GWP);
  edUBP->SetValue(FResult.UBP);
}

// Copies the shown recipe, generic or the user's, into the user's table, or makes a blank one when
// there is nothing to copy, and then shows it.
void TfmConcrete::NewRecipe() {
  TMemTable& source = *FWorking;
  if (source.recordCount() > 0) {
    AppendConcreteRecipeCopy(source, kbmRecipes);
  } else {
    kbmRecipes.append();
    // Marked as changeable, since a recipe that counts as read only could neither be edited nor
    // deleted.
    kbmRecipes.setValue(QStringLiteral("readonly"), false);
    kbmRecipes.setValue(QStringLiteral("name_fr"), QStringLiteral("nouveau"));
    kbmRecipes.setValue(QStringLiteral("name_de"), QStringLiteral("neu"));
    kbmRecipes.setValue(QStringLiteral("name_en"), QStringLiteral("new"));
    kbmRecipes.setValue(QStringLiteral("name_it"), QStringLiteral("nuovo"));
    kbmRecipes.setValue(QStringLiteral("use"), QStringLiteral("building"));
    kbmRecipes.setValue(QStringLiteral("steelunit"), 0);
    kbmRecipes.setValue(QStringLiteral("steelType"), 0);
    kbmRecipes.post();
  }
  // Moves to the record just added before the combo is refilled, because fillCombo selects the
  // table's current record and setWorking shows it.
  kbmRecipes.last();
  fillCombo(cbUserConcrete, kbmRecipes);
  setWorking(&kbmRecipes);
  UpdateRecipeControls();
  RefreshConcreteResults();
}

void TfmConcrete::DeleteRecipe() {
  // Checks again what the button's state already says, so that a direct call cannot delete a
  // generic or read only recipe.
  if (FWorking != &kbmRecipes || kbmRecipes.recordCount() == 0 ||
      kbmRecipes.value(QStringLiteral("readonly")).toBool())
    return;
  TTharmelServices* s = dmTharmel();
  // Without services nobody can be asked; the answer is then 0, which is not OK, and the recipe
  // stays.
  const int answer = s ? s->MessageDlgEx(QStringLiteral("msgWarnDeleteConcrete"),
                                         QStringLiteral("Voulez-vous vraiement supprimer ce béton?"),
                                         TMsgDlgType::mtWarning, mbOK | mbCancel, 0)
                       : 0;
  if (answer != mbOK) return;
  kbmRecipes.deleteRecord();
  fillCombo(cbUserConcrete, kbmRecipes);
  // Without recipes of the user's own the generic ones are shown.
  setWorking(kbmRecipes.recordCount() > 0 ? &kbmRecipes : &kbmRecipesDef);
  UpdateRecipeControls();
  RefreshConcreteResults();
}

bool TfmConcrete::SaveUserRecipes() {
  // True here means that nothing stands in the way of closing, not that something was written.
  if (FUserFile.isEmpty()) return true;  // no user folder, or a file that could not be read
  QString error;
  if (SaveConcreteRecipes(FUserFile, kbmRecipes, &error)) return true;
  // The text is kept and not shown: done puts it in front of its question.
  FLastMessage =
      translated("msgConcreteSaveFailed",
                 "Vos bétons n'ont pas pu être enregistrés; le fichier précédent reste tel quel.") +
      QStringLiteral("\n") + error;
  return false;
}

void TfmConcrete::done(int r) {
  // Every close keeps the user's recipes, "Annuler" of a selection included: it declines the recipe for the
  // caller, not the recipes edited meanwhile.
  if (!SaveUserRecipes()) {
    // The recipes live only in this dialog now: it stays open unless the user lets them go.
    TTharmelServices* s = dmTharmel();
    const QString question =
        FLastMessage + QStringLiteral("\n\n") +
        translated("msgConcreteCloseUnsaved", "Fermer quand même et perdre les modifications de vos bétons?");
    // Any answer but Yes keeps the dialog open, and so does having no services to ask with. After
    // Yes the close goes on and the edits are lost.
    if (!s || s->MessageDlgEx(QString(), question, TMsgDlgType::mtWarning, mbYes | mbNo, 0) != mbYes) return;
  }
  QDialog::done(r);
}

// Runs the dialog as a choice with OK and Cancel. The inventory is filled from the current recipe
// whatever the user answered, so the caller has to look at the result, and it is handed over
// before Calc.
int TfmConcrete::SelectConcrete(TLCAInventory& inv) {
  btClose->hide();
  btCreateMaterial->hide();
  btOK->show();
  btCancel->show();
  // Moves the Enter key from the Close button, which is hidden in this use, to OK.
  btOK->setDefault(true);
  const int result = exec();
  BuildConcreteInventory(inv);
  return result;
}

int TfmConcrete::ShowConcrete(TLCAInventory& inv) {
  btOK->hide();
  btCancel->hide();
  btClose->show();
  btCreateMaterial->show();
  btClose->setDefault(true);
  // Browsing hands no recipe back: the caller's inventory is reset and stays so, unlike in
  // SelectConcrete.
  inv.Init();
  return exec();
}

TPreparedReport TfmConcrete::PrepareReport() {
  // A private report module for the one report.
  TdmReportLCA module;
  return PrepareReport(module);
}

TPreparedReport TfmConcrete::PrepareReport(TdmReportLCA& module) {
  // An inventory of its own leaves the one behind the results on screen untouched.
  TLCAInventory inv;
  BuildConcreteInventory(inv);
  inv.Calc();
  // The elimination goes to the report separately, whatever the radio button of the results says.
  const TLCAImpact elim = CalcConcreteElimination(1);
  module.PrepareConcreteReport(inv, elim, ConcreteReportPairs(*FWorking, cbCement->currentText(), QLocale()));
  return module.composite();
}

void TfmConcrete::showReport() {
  // The module stays filled while the preview shows its report, so that the page setup lays it out again.
  TdmReportLCA module;
  // Declared after the module, so it is destroyed before it; the relayout function given below
  // works on the module's report and must not outlive it.
  TfmReportPreview preview(this);
  preview.setReport(PrepareReport(module));
  preview.setRelayout(ReportRelayout(module.concreteReport().report()));
  preview.exec();
}

// Turns the current recipe into a material by one of two ways: the creator that was set or,
// without one, the material data page. Returns true once a material has been made; FLastMessage
// then holds the confirmation.
bool TfmConcrete::CreateMaterial() {
  TLCAInventory inv;
  BuildConcreteInventory(inv);
  inv.Calc();
  TConcreteMaterial m;
  m.name = edName->text();
  // Any steel at all, even a very small share of the volume, makes the concrete count as
  // reinforced.
  m.reinforced = ConcreteSteelVolumeFraction(*FWorking) > 0;
  // Also fills the density and the LCA data of m, so the values are complete from here on. It
  // fails for a recipe without mass, such as one with no quantities.
  if (!ConcreteMaterialValues(inv, CalcConcreteElimination(1), m.density, m.lcaData)) {
    showMessage(
        translated("msgConcreteNoMass", "Ce béton n'a pas de masse: aucun matériau ne peut en être créé."));
    return false;
  }
  TConcreteMaterialCreator creator = materialCreator();
  if (!creator) {
    // The cast gives null when the services are of another kind; the list is then null as well and
    // the message about closed libraries follows.
    auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel());
    if (TMaterialList* list = dm ? dm->MaterialList().materialList() : nullptr) {
      // The material search's data page opens on the recipe's values; the user completes the material
      // (group, thermal values) and stores it, or cancels and nothing is made.
      if (!EditMaterialData(this, list, ConcreteMaterialRecord(m, list->Dico()))) {
        // Cancelling is no error, so no message is shown and an older one is removed.
        FLastMessage.clear();
        return false;
      }
      // The text is kept without a message box here, since the user has just confirmed the data
      // page; the creator's way below does show it.
      FLastMessage = translated("msgConcreteMaterialCreated", "Le matériau a été créé dans vos matériaux:") +
                     QStringLiteral(" ") + m.name;
      return true;
    }
  }
  // Still without a creator at this point means that no material list was available either.
  if (!creator) {
    showMessage(
        translated("msgConcreteNoMaterials",
                   "Les bibliothèques de matériaux ne sont pas ouvertes: aucun matériau ne peut être créé."));
    return false;
  }
  // The creator answers with an empty text on success and with the reason otherwise.
  const QString error = creator(m);
  if (!error.isEmpty()) {
    showMessage(translated("msgConcreteMaterialFailed", "Le matériau n'a pas pu être créé.") +
                QStringLiteral("\n") + error);
    return false;
  }
  FLastMessage = translated("msgConcreteMaterialCreated", "Le matériau a été créé dans vos matériaux:") +
                 QStringLiteral(" ") + m.name;
  if (TTharmelServices* s = dmTharmel())
    s->MessageDlgEx(QString(), FLastMessage, TMsgDlgType::mtInformation, mbOK, 0);
  return true;
}

void TfmConcrete::showMessage(const QString& text) {
  // The text is kept even when there are no services to show it, so it can still be read
  // afterwards.
  FLastMessage = text;
  if (TTharmelServices* s = dmTharmel()) s->MessageDlgEx(QString(), text, TMsgDlgType::mtWarning, mbOK, 0);
}
