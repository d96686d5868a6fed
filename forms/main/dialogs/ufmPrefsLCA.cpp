/*
 * Lets the user edit a TLCAPrefs colour set through rows of coloured buttons on two tabs. Static
 * tables tie most buttons to their preference fields, while the numbered material buttons map to
 * the colors array. Each button carries its colour as a property, so edits stay in the widgets
 * until OK reads them back into the working copy Fprefs. EditPrefs drives the whole cycle: it
 * copies the caller's preferences in, fills the buttons, runs the dialog and copies the result out
 * if the changes were validated.
 */
#include "ufmPrefsLCA.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "uDicoText.h"
#include "uLCALimitChart.h"
#include "uLCAViewParts.h"
#include "uTharmelServices.h"
#include "uTranslater.h"

namespace {

// The colors array needs at least this many entries. The count should stay a multiple of
// kColumnsOfMaterials, because the total box goes in row 25 / 5 = 5, the first free row; with 27
// colours, box 26 would already take that cell.
constexpr int kMaterialColours = 25;
constexpr int kColumnsOfMaterials = 5;
constexpr int kSwatchWidth = 48;

// A colour box: its name, the identifier and French default of its caption, and the field it edits.
struct TColourBox {
  // The button's object name, by which box() finds it again, so it has to be unique among all the
  // boxes.
  const char* name;
  const char* id;
  const char* caption;
  // Pointer to member: the same table row serves to read and to write the field, through
  // Fprefs.*(field).
  int TLCAPrefs::*field;
};

const TColourBox kMaterials[] = {
    {"colorBoxConstruction", "Construction", "Construction", &TLCAPrefs::colManufacturing},
    {"colorBoxTransport", "phTransport", "Transport", &TLCAPrefs::colTransport},
    {"colorBoxReplacement", "phReplacement", "Remplacement", &TLCAPrefs::colReplacement},
    {"colorBoxElimination", "phEelimination", "Elimination", &TLCAPrefs::colElimination},
    {"ColorBoxTotalMaterials", "total", "Total", &TLCAPrefs::colTotalMaterials}};
const TColourBox kEnergy[] = {
    {"colorboxHEating", "energyHeating", "Chauffage", &TLCAPrefs::colEnergyHeating},
    {"colorBoxECS", "predimDHW", "ECS", &TLCAPrefs::colEnergyDHW},
    {"colorBoxCooling", "electricity", "Electricité", &TLCAPrefs::colEnergyCooling},
    {"colorBoxLighting", "energyLighting", "Eclairage", &TLCAPrefs::colEnergyLighting},
    {"colorBoxVentilation", "energyVentilation", "Ventilation", &TLCAPrefs::colEnergyVentilation},
    {"colorBoxEquipment", "PrefsEquipment", "Equip.électrique", &TLCAPrefs::colEnergyEquipment},
    {"colorBoxTotalEnergies", "total", "Total", &TLCAPrefs::colTotalEnergy}};
const TColourBox kTechnical[] = {
    {"colorBoxEquipProd", "PrefsTecProd", "Production", &TLCAPrefs::colTecProd},
    {"colorBoxEquipDistrib", "PrefsTecDistrib", "Distribution", &TLCAPrefs::colTecDistrib},
    {"colorBoxEquipSanitary", "PrefsTecSanitary", "Sanitaire", &TLCAPrefs::colTecSanitary},
    {"colorBoxEquipElectrical", "PrefsTecElectrical", "Electrique", &TLCAPrefs::colTecElectrical},
    {"colorBoxEquipVentilation", "AddTecVentilation", "Ventilation", &TLCAPrefs::colTecVentilation},
    {"colorBoxEquipSTC", "PrefsTecSTC", "STC", &TLCAPrefs::colTecSTC},
    {"colorBoxEquipPV", "PrefsTecPV", "PV", &TLCAPrefs::colTecPV},
    {"ColorBoxTotalEquipment", "total", "Total", &TLCAPrefs::colTotalTechnical}};
const TColourBox kTotal{"ColorBoxTotal", "total", "Total", &TLCAPrefs::colTotal};

// Numbers run from 1 to kMaterialColours. Creation and both transfers take the name from here, so
// they always agree on it.
QString materialBoxName(int i) {
  // The last box was named with a lower-case "b".
  return i == kMaterialColours ? QStringLiteral("colorboxMateriau25")
                               : QStringLiteral("colorBoxMateriau%1").arg(i);
}

// The "lcaColour" property is the value that is read back later; the style sheet and the tooltip
// only display it. Changing a box's colour by its style alone would therefore be lost on OK.
void paintBox(QPushButton* b, int colour) {
  b->setProperty("lcaColour", colour);
  const QColor c = LCAColorToQColor(colour);
  b->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
  b->setToolTip(c.name());
}

}  // namespace

Tfm__PrefsLCA::Tfm__PrefsLCA(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fm__PrefsLCA"));
  setWindowTitle(translated("fm__PrefsLCA", "Préférences"));
  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("pcPrefs"));
  const auto makeBox = [this](QWidget* parent, QGridLayout* grid, int row, int col, const QString& name,
                              const QString& caption, const QString& labelName) {
    auto* label = new QLabel(caption, parent);
    if (!labelName.isEmpty()) label->setObjectName(labelName);
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setMinimumWidth(kSwatchWidth);
    // A cancelled colour dialog returns an invalid colour, and the box then keeps the one it had.
    connect(b, &QPushButton::clicked, this, [this, b] {
      const QColor c = QColorDialog::getColor(LCAColorToQColor(b->property("lcaColour").toInt()), this);
      if (c.isValid()) paintBox(b, QColorToLCAColor(c));
    });
    label->setBuddy(b);
    // Each logical column takes two grid columns, the caption and then its button: column 2 uses
    // grid columns 4 and 5.
    grid->addWidget(label, row, col * 2);
    grid->addWidget(b, row, col * 2 + 1);
    FBoxes << b;
  };
  auto* lifeCycle = new QWidget(pages);
  auto* ll = new QHBoxLayout(lifeCycle);
  const auto group = [&](const char* id, const char* title, const TColourBox* boxes, int n) {
    auto* g = new QGroupBox(translated(id, title), lifeCycle);
    auto* grid = new QGridLayout(g);
    for (int i = 0; i < n; ++i)
      makeBox(g, grid, i, 0, QLatin1String(boxes[i].name), translated(boxes[i].id, boxes[i].caption),
              QString());
    // The empty row after the last box takes the spare height, which keeps shorter groups packed
    // at the top.
    grid->setRowStretch(n, 1);
    ll->addWidget(g);
  };
  group("Materials", "Matériaux", kMaterials, int(std::size(kMaterials)));
  group("Energy", "Energie", kEnergy, int(std::size(kEnergy)));
  group("TecInstallations", "Installations techniques", kTechnical, int(std::size(kTechnical)));
  AddLCATab(pages, lifeCycle, "Lifecycle", "Cycle de vie");
  auto* materials = new QWidget(pages);
  auto* mg = new QGridLayout(materials);
  // Fills row by row: colour 7 gives row 6 / 5 = 1 and column 6 % 5 = 1. The captions start empty,
  // and AfterTranslate finds the labels by the "laColor" names given here.
  for (int i = 1; i <= kMaterialColours; ++i)
    makeBox(materials, mg, (i - 1) / kColumnsOfMaterials, (i - 1) % kColumnsOfMaterials, materialBoxName(i),
            QString(), QStringLiteral("laColor%1").arg(i));
  makeBox(materials, mg, kMaterialColours / kColumnsOfMaterials, 0, QLatin1String(kTotal.name),
          translated(kTotal.id, kTotal.caption), QString());
  AddLCATab(pages, materials, "ElementsMaterials", "Eléments et matériaux");
  layout->addWidget(pages, 1);

  auto* buttons = new QDialogButtonBox(this);
  auto* def = buttons->addButton(translated("Default", "Par &défaut"), QDialogButtonBox::ResetRole);
  def->setObjectName(QStringLiteral("cmd__Defaut"));
  auto* ok = buttons->addButton(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("bb__Ok"));
  auto* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setObjectName(QStringLiteral("bb__Cancel"));
  cancel->setText(translated("Cancel", "&Annuler"));
  // A button with the reset role triggers neither accepted nor rejected, so it needs its own
  // connection and leaves the dialog open.
  connect(def, &QPushButton::clicked, this, [this] { defaultClick(); });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { okClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancelClick(); });
  layout->addWidget(buttons);
  // Has to come after all the boxes are made, since setBoxColour silently skips a name it can't
  // find.
  PrefsToControls();
  AfterTranslate();
}

QPushButton* Tfm__PrefsLCA::box(const QString& name) const {
  for (QPushButton* b : FBoxes)
    if (b->objectName() == name) return b;
  return nullptr;
}

// An unknown name gives 0, which can't be told from a box whose stored colour is 0.
int Tfm__PrefsLCA::boxColour(const QString& boxName) const {
  QPushButton* b = box(boxName);
  return b ? b->property("lcaColour").toInt() : 0;
}

void Tfm__PrefsLCA::setBoxColour(const QString& boxName, int colour) {
  if (QPushButton* b = box(boxName)) paintBox(b, colour);
}

// Overwrites whatever the boxes show, including picks not yet confirmed. The material boxes count
// from 1 and the array from 0, hence i - 1.
void Tfm__PrefsLCA::PrefsToControls() {
  const auto show = [this](const TColourBox& b) { setBoxColour(QLatin1String(b.name), Fprefs.*(b.field)); };
  for (const TColourBox& b : kMaterials) show(b);
  for (const TColourBox& b : kEnergy) show(b);
  for (const TColourBox& b : kTechnical) show(b);
  show(kTotal);
  for (int i = 1; i <= kMaterialColours; ++i)
    setBoxColour(materialBoxName(i), Fprefs.colors[std::size_t(i - 1)]);
}

// The reverse of PrefsToControls, over the same tables. Fields without a box keep the value they
// already have in Fprefs. A table entry without a matching button would write 0 into its field.
void Tfm__PrefsLCA::ControlsToPrefs() {
  const auto read = [this](const TColourBox& b) { Fprefs.*(b.field) = boxColour(QLatin1String(b.name)); };
  for (const TColourBox& b : kMaterials) read(b);
  for (const TColourBox& b : kEnergy) read(b);
  for (const TColourBox& b : kTechnical) read(b);
  read(kTotal);
  for (int i = 1; i <= kMaterialColours; ++i)
    Fprefs.colors[std::size_t(i - 1)] = boxColour(materialBoxName(i));
}

// Blocks until the dialog closes. The caller's prefs change only when the result is true.
bool Tfm__PrefsLCA::EditPrefs(TLCAPrefs& prefs) {
  Fprefs = prefs;
  PrefsToControls();
  if (auto* pages = findChild<QTabWidget*>(QStringLiteral("pcPrefs"))) pages->setCurrentIndex(0);
  exec();
  if (FChangesValidated) prefs = Fprefs;
  return FChangesValidated;
}

// Both the working copy and the flag are ready before the dialog closes, because EditPrefs uses
// them as soon as exec returns.
void Tfm__PrefsLCA::okClick() {
  ControlsToPrefs();
  FChangesValidated = true;
  accept();
}

void Tfm__PrefsLCA::cancelClick() {
  FChangesValidated = false;
  reject();
}

// Replaces the whole working copy, so fields without a box return to their defaults too. Nothing
// reaches the caller until OK; Cancel still leaves its preferences as they were.
void Tfm__PrefsLCA::defaultClick() {
  Fprefs = DefaultLCAPrefs();
  PrefsToControls();
}

// Sets only the numbered captions, such as "Couleur 7" with the default text; the other captions
// are translated once, in the constructor.
void Tfm__PrefsLCA::AfterTranslate() {
  for (int i = 1; i <= kMaterialColours; ++i)
    if (auto* l = findChild<QLabel*>(QStringLiteral("laColor%1").arg(i)))
      l->setText(translated("color", "Couleur") + QLatin1Char(' ') + QString::number(i));
}
