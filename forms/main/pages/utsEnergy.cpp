/*
 * Builds the page for a project's yearly consumptions, their units and their energy carriers, and
 * keeps it in step with the energy element. The widgets come in rows from two tables; the handlers
 * receive a row's index, and energyUse turns it into the record to edit. Input runs from a handler
 * through handlersOff into the record and on to modified, which asks for new results.
 * ShowEnergyPage is the way back and fills the widgets under a guard that silences those handlers.
 * Both ways share FEnergy, which energy() compares with the open project before an edit is let
 * through.
 */
#include "utsEnergy.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "uControlHelpers.h"
#include "uDicoText.h"
#include "uEnergyVectorsRules.h"
#include "uNumericEdit.h"
#include "uOrmaEnergy.h"
#include "uOrmaProject.h"
#include "uSheetHelpers.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmLCA.h"
#include "udmTharmel.h"
#include "ufmEnergyVectors.h"
#include "ufmPredim.h"
#include "utsHome.h"
#include "utsNodeLCA.h"

namespace {

// The object names of a row's edit and combo, then the translation identifier and the French text
// of its label.
struct TUseRow {
  const char *edit, *combo, *id, *text;
};
// In the order of the uses (the tag of the edit and the combo).
const TUseRow kUses[EnergyUseCount] = {
    {"edConsoHeating", "cbHeating__ConsoUnit", "energyHeating", "Chauffage"},
    {"edConsoDHW", "cbDHW__ConsoUnit", "energyDHW", "Eau chaude sanitaire"},
    {"edConsoCooling", "cbCooling__ConsoUnit", "energyCooling", "Climatisation"},
    {"edConsoLighting", "cbLighting__ConsoUnit", "energyLighting", "Eclairage"},
    {"edConsoVentilation", "cbVentil__ConsoUnit", "energyVentilation", "Ventilation"},
    {"edConsoEquipment", "cbEquip__ConsoUnit", "energyEquipmentUse", "Equipements divers"}};

// Ties a carrier button and its label to the consumer handed to the editor and to the use whose
// record is edited.
struct TVectorButton {
  const char *button, *label;
  TLCAConsumer consumer;
  int use;
};
// The row index is the button's tag. The electrical row has to stay last, because
// cmdAddVectorHeatingClick recognises it by EnergyVectorButtonCount - 1, and afterTranslate sets
// the button texts by fixed position.
const TVectorButton kVectorButtons[EnergyVectorButtonCount] = {
    {"cmdAddVectorHeating", "laCategHeating", enHeating, 0},
    {"cmdAddVectorDHW", "laCategDHW", enDHW, 1},
    {"cmdAddVectorCooling", "laCategCooling", enCooling, 2},
    {"cmdAddVectorElectricity", "laCategElectricity", enELectricity, 3}};

// These have to agree with the cases of energyUse and with the row order of kUses.
constexpr int kLightingUse = 3, kVentilationUse = 4, kEquipmentUse = 5;

}  // namespace

// Returns a reference into the given record, so an assignment to the result changes the caller's
// energies. Index 0 and any index outside 1 to 5 give the heating.
TLCAEnergy& TtsEnergy::energyUse(TLCAEnergies& e, int use) {
  switch (use) {
    case 1:
      return e.dhw;
    case 2:
      return e.cooling;
    case 3:
      return e.lighting;
    case 4:
      return e.ventilation;
    case 5:
      return e.equipment;
    default:
      return e.heating;
  }
}

// Looks up each carrier's name by its guid in the language of the LCA sheets and lets
// EnergyVectorsLabel make one text of them. Without the LCA data module the guid itself stands in
// for the name.
QString TtsEnergy::VectorNames(const TLCAEnergy& energy) {
  QStringList names;
  TdmLCA* lca = dmLCA();
  const TLCALang lang = SheetLCALang();
  for (const TLCAEnergyVector& v : energy.vectors)
    names << (lca ? lca->GetName(v.input.guid, LCAenergy, lang, false, false) : v.input.guid.toString());
  return EnergyVectorsLabel(names);
}

TtsEnergy::TtsEnergy(TfmMain& frame, QWidget* parent) : QWidget(parent), FFrame(frame) {
  setObjectName(QStringLiteral("tsEnergy"));
  auto* root = new QVBoxLayout(this);
  laEnergyTitle = new QLabel(this);
  laEnergyTitle->setObjectName(QStringLiteral("laEnergyTitle"));
  QFont f = laEnergyTitle->font();
  f.setBold(true);
  laEnergyTitle->setFont(f);
  root->addWidget(laEnergyTitle);

  auto* uses = new QGroupBox(this);
  uses->setObjectName(QStringLiteral("gbEnergyUses"));
  auto* grid = new QGridLayout(uses);
  for (int i = 0; i < EnergyUseCount; ++i) {
    FUseLabels[size_t(i)] = new QLabel(uses);
    FUseLabels[size_t(i)]->setObjectName(QStringLiteral("laConso%1").arg(i));
    auto* ed = new TNumericEdit(uses);
    ed->setObjectName(QString::fromLatin1(kUses[i].edit));
    ed->SetValueType(vtFloat);
    ed->SetFloatFormat(ffGeneral);
    ed->SetValueRange(vrPositiveOrNull);
    FUseLabels[size_t(i)]->setBuddy(ed);
    auto* cb = new QComboBox(uses);
    cb->setObjectName(QString::fromLatin1(kUses[i].combo));
    // The item order has to follow the values of TLCAEnergyUnity, because the index is cast to the
    // unit and back: choosing [kWh/an], index 2, stores TLCAEnergyUnity(2).
    cb->addItems({"[MJ/an]", "[MJ/(m² an)]", "[kWh/an]", "[kWh/(m² an)]"});
    // As wide as its longest unit in the language shown (the German ones are longer than the French).
    AdjustComboToContentsWhenShown(cb);
    FConso[size_t(i)] = ed;
    FUnits[size_t(i)] = cb;
    grid->addWidget(FUseLabels[size_t(i)], i, 0);
    grid->addWidget(ed, i, 1);
    grid->addWidget(cb, i, 2);
    connect(ed, &TNumericEdit::changed, this, [this, i] { edConsoHeatingChange(i); });
    // Connected after the items are in, since the first item added to an empty combo already moves
    // its index from -1 to 0 and emits this signal.
    connect(cb, &QComboBox::currentIndexChanged, this, [this, i] { cbHeating__ConsoUnitChange(i); });
  }
  grid->setColumnStretch(1, 1);

  auto* carriers = new QGroupBox(this);
  carriers->setObjectName(QStringLiteral("gbEnergyVectors"));
  auto* cg = new QGridLayout(carriers);
  for (int t = 0; t < EnergyVectorButtonCount; ++t) {
    auto* b = new QPushButton(carriers);
    b->setObjectName(QString::fromLatin1(kVectorButtons[t].button));
    auto* la = new QLabel(carriers);
    la->setObjectName(QString::fromLatin1(kVectorButtons[t].label));
    la->setWordWrap(true);
    FVectorButtons[size_t(t)] = b;
    FVectorLabels[size_t(t)] = la;
    cg->addWidget(b, t, 0);
    cg->addWidget(la, t, 1);
    connect(b, &QPushButton::clicked, this, [this, t] { cmdAddVectorHeatingClick(t); });
  }
  cg->setColumnStretch(1, 1);

  cd__Predim = new QPushButton(this);
  cd__Predim->setObjectName(QStringLiteral("cd__Predim"));
  connect(cd__Predim, &QPushButton::clicked, this, [this] { cd__PredimClick(); });
  auto* row = new QHBoxLayout;
  row->addWidget(cd__Predim);
  row->addStretch(1);
  // The uses beside their carriers: the page with its results fits a small laptop screen.
  auto* inputs = new QHBoxLayout;
  inputs->addWidget(uses, 1, Qt::AlignTop);
  auto* right = new QVBoxLayout;
  right->addWidget(carriers);
  right->addLayout(row);
  right->addStretch(1);
  inputs->addLayout(right, 1);
  root->addLayout(inputs);
  paEnergyResults = new QWidget(this);
  paEnergyResults->setObjectName(QStringLiteral("paEnergyResults"));
  // Stays empty until setResultsView puts the results view into it.
  auto* resultsLayout = new QVBoxLayout(paEnergyResults);
  resultsLayout->setContentsMargins(0, 0, 0, 0);
  root->addWidget(paEnergyResults, 1);

  // Each default runner creates its dialog on the stack, so the dialog lives only for the one
  // call.
  FVectorEditor = [](QWidget* parent, TLCAEnergy& energy, TLCAConsumer consumer, TLCANorm norm,
                     QString& names) {
    TfmEnergyVectors dialog(parent);
    return dialog.EditVectors(energy, consumer, names, norm);
  };
  FPredim = [](QWidget* parent) {
    Tfm__Predim dialog(parent);
    dialog.ShowPredim();
  };
  // Comes last because it writes to the labels and buttons made above. No element is set yet, so
  // its call of showVectorLabels returns at once.
  afterTranslate();
}

TOrmaEnergy* TtsEnergy::energy() const {
  // Only the energy element of the project that is open: a page left over from a closed project does
  // nothing.
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = dm ? dm->project() : nullptr;
  return p && FEnergy.is(p->energy()) ? FEnergy.get() : nullptr;
}

TOrmaElem* TtsEnergy::recalc() {
  return energy();
}

// Stops a handler while the page is being filled or when no valid element is there. Once it has
// answered false, FEnergy is set, which is why the handlers use it without a check of their own.
bool TtsEnergy::handlersOff() const {
  return FFrame.UpdatingFromData() || !energy();
}

// An element of another type, or null, leaves the page as it is.
void TtsEnergy::showElement(TOrmaElem* elem) {
  if (auto* e = dynamic_cast<TOrmaEnergy*>(elem)) ShowEnergyPage(e);
}

// Takes the element from the open project. Without a project the reference is emptied and the
// fields keep their last contents, but handlersOff then blocks their edits.
void TtsEnergy::fill() {
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = dm ? dm->project() : nullptr;
  FEnergy = p ? p->energy() : nullptr;
  if (FEnergy) ShowEnergyPage(FEnergy.get());
}

// The reference is set before the fields, because showVectorLabels reads it. Null only empties the
// reference.
void TtsEnergy::ShowEnergyPage(TOrmaEnergy* energy) {
  FEnergy = energy;
  if (!energy) return;
  {
    // Holds until the end of the block. Without it SetValue and setCurrentIndex would run the
    // change handlers, and merely showing the page would mark the element modified.
    TfmMain::TUpdatingFromData filling(FFrame);
    for (int i = 0; i < EnergyUseCount; ++i) {
      const TLCAEnergy& use = energyUse(energy->input(), i);
      FConso[size_t(i)]->SetValue(use.consumption);
      FUnits[size_t(i)]->setCurrentIndex(int(use.unity));
    }
    showVectorLabels();
  }
}

// The electrical label shows the carriers of the lighting, use 3, and so speaks for ventilation
// and equipment as well.
void TtsEnergy::showVectorLabels() {
  if (!FEnergy) return;
  for (int t = 0; t < EnergyVectorButtonCount; ++t)
    FVectorLabels[size_t(t)]->setText(VectorNames(energyUse(FEnergy->input(), kVectorButtons[t].use)));
}

// Null or the view already shown is ignored, so repeated calls do no harm. Adding the view to the
// layout also makes paEnergyResults its parent.
void TtsEnergy::setResultsView(TtsEnergyLCA* view) {
  if (!view || view == FResults) return;
  FResults = view;
  // The page's own margins hold the results: margins of their own too would take from the tree's pane the
  // room it needs for its names beside the page (the window of 1280 pixels).
  if (QLayout* own = view->layout()) own->setContentsMargins(0, 0, 0, 0);
  paEnergyResults->layout()->addWidget(view);
  view->show();  // the page stack hid it
  view->setVectorLabels({FVectorLabels.begin(), FVectorLabels.end()});
}

// Uses FEnergy unchecked, so a caller must have passed handlersOff first. The element is marked
// before the actions are refreshed and the node is recalculated.
void TtsEnergy::modified() {
  FEnergy->SetModified();
  FFrame.EnableActions();
  FFrame.RecalcCurrentNode();
}

void TtsEnergy::edConsoHeatingChange(int use) {
  if (handlersOff()) return;
  TNumericEdit* ed = FConso[size_t(use)];
  if (!ed->IsValid()) return;  // the edit says what is wrong; the element keeps its value
  // The number is stored as typed, without conversion: 5000 stays 5000 whichever unit is chosen,
  // and only the record's unity gives it its meaning.
  energyUse(FEnergy->input(), use).consumption = double(ed->Value());
  modified();
}

// Changes the unit alone: 3600 entered under [MJ/an] is still 3600 after a switch to [kWh/an].
void TtsEnergy::cbHeating__ConsoUnitChange(int use) {
  if (handlersOff()) return;
  const int index = FUnits[size_t(use)]->currentIndex();
  // A combo without a selection reports -1, which must not be cast to a unit.
  if (index < 0) return;
  energyUse(FEnergy->input(), use).unity = TLCAEnergyUnity(index);
  modified();
}

void TtsEnergy::cmdAddVectorHeatingClick(int tag) {
  if (handlersOff() || tag < 0 || tag >= EnergyVectorButtonCount) return;
  TdmTharmel* dm = currentDataModule();
  const TLCANorm norm = dm ? dm->LCAGetCalcNorm() : cnMinergieEco;
  TLCAEnergies& e = FEnergy->input();
  // A reference into the element itself, so the editor works directly on the project's record.
  TLCAEnergy& edited = energyUse(e, kVectorButtons[tag].use);
  QString names;
  if (!FVectorEditor || !FVectorEditor(this, edited, kVectorButtons[tag].consumer, norm, names)) return;
  FVectorLabels[size_t(tag)]->setText(names);
  // Tag 3, the last of four. The whole list is replaced: with two carriers for the lighting,
  // ventilation and equipment get the same two, whatever they had. Their consumptions and units
  // stay their own.
  if (tag == EnergyVectorButtonCount - 1) {
    // The three electrical uses share one set of carriers.
    energyUse(e, kVentilationUse).vectors = energyUse(e, kLightingUse).vectors;
    energyUse(e, kEquipmentUse).vectors = energyUse(e, kLightingUse).vectors;
  }
  modified();
}

// The runner returns no answer, so the page is read again and the node recalculated in every case.
// The element is fetched anew after the dialog instead of being kept from before it.
void TtsEnergy::cd__PredimClick() {
  if (handlersOff()) return;
  if (FPredim) FPredim(this);
  ShowEnergyPage(energy());
  FFrame.RecalcCurrentNode();
}

// The two group boxes are not members and are found by the object names given in the constructor;
// the names have to match there and here.
void TtsEnergy::afterTranslate() {
  laEnergyTitle->setText(translated("OrmaEnergy", "Energie"));
  for (int i = 0; i < EnergyUseCount; ++i)
    FUseLabels[size_t(i)]->setText(translated(kUses[i].id, kUses[i].text));
  if (auto* g = findChild<QGroupBox*>(QStringLiteral("gbEnergyUses")))
    g->setTitle(translated("energyConsumptions", "Consommations annuelles"));
  if (auto* g = findChild<QGroupBox*>(QStringLiteral("gbEnergyVectors")))
    g->setTitle(translated("energyVectors", "Vecteurs énergétiques"));
  // Positions 0 to 3 follow the rows of kVectorButtons.
  FVectorButtons[0]->setText(translated("vectorsHeating", "Chauffage..."));
  FVectorButtons[1]->setText(translated("vectorsDHW", "Eau chaude sanitaire..."));
  FVectorButtons[2]->setText(translated("vectorsCooling", "Climatisation..."));
  FVectorButtons[3]->setText(translated("vectorsElectricity", "Electricité..."));
  cd__Predim->setText(translated("Predim", "Pré-dimensionnement"));
  // The carrier names depend on the language too, so they are looked up again.
  showVectorLabels();
}
