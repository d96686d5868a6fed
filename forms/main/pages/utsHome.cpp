/*
 * Runs the project's start page, where mode, content and norm are chosen, limits and versions are
 * listed and coloured tiles show the state of the project's parts. A choice goes through its
 * handler into the project, which is marked modified; changed then tells the program and has
 * UpdateHomePage read everything back into the widgets. filling() keeps such a refresh from being
 * taken for input. The rest of the program is reached through FHooks, each hook being optional and
 * tested before its call. Tiles, add buttons and mode entries are found by object name, so build
 * and the tables have to agree on the names.
 */
#include "utsHome.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "uControlHelpers.h"
#include "uDicoText.h"
#include "uHomePageState.h"
#include "uLCAArith.h"
#include "uLCAUtils.h"
#include "uOrmaProject.h"
#include "uOrmaTechnical.h"
#include "uTharmelServices.h"
#include "udmTharmel.h"

namespace {

// Mode entries: tag, object name, identifier, French text.
struct TModeEntry {
  // The mode's value: compared with the project's Mode() and cast to TOrmaMode in onMode.
  int tag;
  const char *name, *id, *text;
};
const TModeEntry kModes[] = {
    {modPHB, "me__PHB", "PHB", "Physique du bâtiment"},
    {modECO, "me__ecobilan", "ecobilan", "Ecobilan"},
    {modPHBECO, "me__PHBEcobilan", "PHBEcobilan", "Physique du bâtiment + Ecobilan"}};

// The picture of the mode: building physics, LCA or both.
constexpr int kModePictureSize = 48;
// Draws a rounded rectangle for building physics and an ellipse for the LCA. Alone, each is
// centred in the 48 pixels: the rectangle spans 11 to 37, the circle 8 to 40. Together they span 4
// to 30 and 18 to 44, so they overlap by 12 pixels.
QPixmap modePicture(int mode) {
  QPixmap pm(kModePictureSize, kModePictureSize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor phb(0x3d, 0x8f, 0xc6), eco(0x27, 0xae, 0x60);
  const QRectF left(4, 8, 26, 32), right(18, 8, 26, 32);
  // Both tests work by exclusion, so a mode that is none of the three would still get both shapes.
  if (mode != modECO) {
    p.setBrush(phb);
    p.setPen(phb.darker(130));
    p.drawRoundedRect(mode == modPHB ? QRectF(11, 8, 26, 32) : left, 4, 4);
  }
  if (mode != modPHB) {
    QColor c = eco;
    // Drawn second and slightly transparent, 200 of 255, so that the rectangle shows through where
    // the two overlap.
    if (mode == modPHBECO) c.setAlpha(200);
    p.setBrush(c);
    p.setPen(eco.darker(130));
    p.drawEllipse(mode == modECO ? QRectF(8, 8, 32, 32) : right);
  }
  return pm;
}

// The captions of the status tiles, by button name: identifier, French text.
struct TTileCaption {
  const char *button, *id, *text;
};
// The only source of the tiles' captions: build gives the shortcuts no text, so a tile button
// without a row here would stay blank.
const TTileCaption kTileCaptions[] = {
    {"cd__ThermalEnvelope", "HomeTileEnvelope", "Enveloppe thermique"},
    {"cd__InternalElements", "HomeTileInternal", "Eléments intérieurs"},
    {"cd__ElementsNH", "HomeTileUnheated", "Eléments de zone non chauffée"},
    {"cd__TecProduction", "HomeTileTecProduction", "Production de chaleur"},
    {"cd__TecDistribution", "HomeTileTecDistribution", "Distribution et diffusion"},
    {"cd__TecSanitary", "HomeTileTecSanitary", "Installations sanitaires"},
    {"cd__TecElectrical", "HomeTileTecElectrical", "Installations électriques"},
    {"cd__TecVentilation", "HomeTileTecVentilation", "Ventilation"},
    {"cd__TecPV", "HomeTileTecPV", "Solaire photovoltaïque"},
    {"cd__TecSTC", "HomeTileTecSTC", "Solaire thermique"},
    {"cd__EnergyConso", "HomeTileEnergy", "Energie consommée"},
    {"cd__Excavation", "HomeTileExcavation", "Excavation"}};
constexpr int kTilesPerRow = 3;
// With three tiles in a row the panels alone ask for 3 × 150 = 450 pixels of width.
constexpr int kTileMinWidth = 150;

// The add buttons of the page: object name, identifier, French text, what they add.
struct TAddButton {
  const char *name, *id, *text;
  int tecTag;  // -1: a construction element
  bool internal;
  // Together with internal this is passed on to addElement. For a technical row neither is read,
  // since the click hands over only tecTag.
  int zone;
};
const TAddButton kAddButtons[] = {
    {"bbAddThermalEnvelope", "AddThermalEnvelope", "Enveloppe thermique", -1, false, -1},
    {"bbDescAddInternal", "DescAddInternal", "Eléments intérieurs", -1, true, -1},
    {"bbDescAddZNH", "DescAddZNH", "Eléments de zone non chauffée", -1, false, 0},
    {"bbDescAddProd", "AddTecProduction", "Production de chaleur", itProd, false, 0},
    {"bbDescAddDistrib", "AddTecDistribDiff", "Distribution et diffusion", itDistrib, false, 0},
    {"bbDescAddSanitary", "AddTecSanitary", "Installations sanitaires", itSanitary, false, 0},
    {"bbDescAddElec", "AddTecElectrical", "Installations électriques", itElectrical, false, 0},
    {"bbDescAddVentil", "AddTecVentilation", "Ventilation", itVentil, false, 0},
    {"bbDescAddPV", "AddTecPV", "Solaire photovoltaïque", itPV, false, 0},
    {"bbDescAddSTC", "AddTecSTC", "Solaire thermique", itSTC, false, 0}};

}  // namespace

// Rebuilds the box only if a text or a value differs from the entries, and sets the index in
// either case. If the same three entries come with index 2 instead of 0, nothing is cleared and
// only the selection moves. A switch of language changes texts and so can lead to a rebuild.
void FillChoiceBox(QComboBox* box, const std::vector<TChoiceEntry>& entries, int index) {
  // Equal counts are checked first, which keeps the index into entries within range in the loop.
  bool same = std::size_t(box->count()) == entries.size();
  for (int i = 0; same && i < box->count(); ++i)
    same =
        box->itemText(i) == entries[std::size_t(i)].text && box->itemData(i) == entries[std::size_t(i)].value;
  if (!same) {
    box->clear();
    for (const TChoiceEntry& e : entries) box->addItem(e.text, e.value);
  }
  // An index of -1 leaves the box without a selection.
  box->setCurrentIndex(index);
}

// Null when there is no data module or it is of another type; callers have to check.
TdmTharmel* currentDataModule() {
  return dynamic_cast<TdmTharmel*>(dmTharmel());
}

// Prefers the name from GetCalcNormName and falls back on the fixed list when that is empty. The
// list follows the values of TLCANorm, so norm 2 falls back on "SIA 2040"; a new norm needs its
// entry at the matching position.
QString NormDisplayName(int norm) {
  static const char* const fallback[LCANormCount] = {
      "Minergie-ECO", "Calcul libre (Suisse)", "SIA 2040", "DGNB", "SNBS", "Luxembourg", "SIA 390/1"};
  // Guards both the cast and the index into the list; a number out of range gives an empty name.
  if (norm < 0 || norm >= LCANormCount) return QString();
  const QString name = GetCalcNormName(TLCANorm(norm));
  return name.isEmpty() ? QString::fromUtf8(fallback[norm]) : name;
}

// The texts come after build because translateTexts finds its widgets by name. afterTranslate is
// not used here, as it would also call a hook and refresh the page from the project.
TtsHome::TtsHome(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ts__Project"));
  build();
  translateTexts();
}

// Creates the widgets with French texts. translateTexts later replaces those of the mode entries,
// the add buttons and the status box, and gives the tiles their captions.
void TtsHome::build() {
  FContentBox = new QGroupBox(QStringLiteral("Que voulez-vous analyser?"), this);
  FContentBox->setObjectName(QStringLiteral("gb__WhatToAnalyse"));
  FConstrElements = new QRadioButton(QStringLiteral("Eléments de construction"), FContentBox);
  FConstrElements->setObjectName(QStringLiteral("rb__ConstrElements"));
  FCompleteBuilding = new QRadioButton(QStringLiteral("Bâtiment complet"), FContentBox);
  FCompleteBuilding->setObjectName(QStringLiteral("rb__CompleteBuiding"));
  FContentGroup = new QButtonGroup(this);
  // The button ids are the content values themselves, so onContent can cast the id it receives.
  FContentGroup->addButton(FConstrElements, contElems);
  FContentGroup->addButton(FCompleteBuilding, contBuilding);
  // idClicked comes only from a click, not from setChecked, so a refresh of the page does not end
  // up in onContent.
  connect(FContentGroup, &QButtonGroup::idClicked, this, &TtsHome::onContent);
  auto* analyseLay = new QVBoxLayout(FContentBox);
  analyseLay->addWidget(FConstrElements);
  analyseLay->addWidget(FCompleteBuilding);

  FModeButton = new TMenuToolButton(this);
  FModeButton->setObjectName(QStringLiteral("sbMode"));
  FModeButton->setPopupMode(QToolButton::InstantPopup);
  FModeButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FModeMenu = new QMenu(FModeButton);
  FModeMenu->setObjectName(QStringLiteral("popupModes"));
  for (const TModeEntry& m : kModes) {
    QAction* a = FModeMenu->addAction(QString::fromUtf8(m.text));
    a->setObjectName(QLatin1String(m.name));
    const int tag = m.tag;
    connect(a, &QAction::triggered, this, [this, tag] { onMode(tag); });
  }
  FModeButton->setMenu(FModeMenu);
  FModePicture = new QLabel(this);
  FModePicture->setObjectName(QStringLiteral("imMode"));

  FNormButton = new TMenuToolButton(this);
  FNormButton->setObjectName(QStringLiteral("sbNorm"));
  FNormButton->setPopupMode(QToolButton::InstantPopup);
  FNormButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Left empty here: translateTexts fills it, because the entries have to be made anew for each
  // language.
  FNormMenu = new QMenu(FNormButton);
  FNormMenu->setObjectName(QStringLiteral("popupNorms"));
  FNormButton->setMenu(FNormMenu);

  FLimits = new QComboBox(this);
  FLimits->setObjectName(QStringLiteral("cbLimits"));
  FCalcVersion = new QComboBox(this);
  FCalcVersion->setObjectName(QStringLiteral("cbCalcVersion"));
  FDataVersion = new QComboBox(this);
  FDataVersion->setObjectName(QStringLiteral("cbDataVersion"));
  FLimitsLabel = new QLabel(QStringLiteral("Valeurs limites"), this);
  FLimitsLabel->setObjectName(QStringLiteral("la__Threshold"));
  FLimitsLabel->setBuddy(FLimits);
  FCalcVersionLabel = new QLabel(QStringLiteral("Version de calcul"), this);
  FCalcVersionLabel->setObjectName(QStringLiteral("la__CalcVersion"));
  FCalcVersionLabel->setBuddy(FCalcVersion);
  FDataVersionLabel = new QLabel(QStringLiteral("Version des données"), this);
  FDataVersionLabel->setObjectName(QStringLiteral("la__DataVersion"));
  FDataVersionLabel->setBuddy(FDataVersion);

  auto* how = new QFormLayout;
  auto* modeRow = new QHBoxLayout;
  modeRow->addWidget(FModePicture);
  modeRow->addWidget(FModeButton, 1);
  auto* modeLabel = new QLabel(QStringLiteral("Analyse"), this);
  modeLabel->setObjectName(QStringLiteral("la__AnalysisMode"));
  how->addRow(modeLabel, modeRow);
  FNormLabel = new QLabel(QStringLiteral("Norme"), this);
  FNormLabel->setObjectName(QStringLiteral("la__LCANorm"));
  how->addRow(FNormLabel, FNormButton);
  how->addRow(FLimitsLabel, FLimits);
  how->addRow(FCalcVersionLabel, FCalcVersion);
  how->addRow(FDataVersionLabel, FDataVersion);

  FHtml = new QTextBrowser(this);
  FHtml->setObjectName(QStringLiteral("htmlMode"));
  // A click on a link must not replace the text of the mode with another document.
  FHtml->setOpenLinks(false);

  // The status tiles: panel, shortcut button and, for the parts that can be added here, the add button.
  auto* add = new QGroupBox(QStringLiteral("Etat du projet"), this);
  add->setObjectName(QStringLiteral("gbHomeStatus"));
  auto* addLay = new QGridLayout(add);
  int i = 0;
  // The default input serves only to get the list of tiles with their names; their real state
  // comes from UpdateHomeStatusTiles. The list must therefore not depend on the input, or a tile
  // would have no widgets.
  for (const THomeTile& t : HomeStatusTiles(THomeStatusInput{})) {
    // The panel with its shortcut is disabled while the part is absent; the add button beside it is not.
    auto* tile = new QWidget(add);
    auto* tileLay = new QVBoxLayout(tile);
    tileLay->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(tile);
    panel->setObjectName(t.panel);
    panel->setFrameShape(QFrame::StyledPanel);
    // Needed for the status colour, which is set as the palette's window colour and would
    // otherwise not be painted.
    panel->setAutoFillBackground(true);
    panel->setMinimumWidth(kTileMinWidth);
    auto* panelLay = new QVBoxLayout(panel);
    auto* shortcut = new QToolButton(panel);
    shortcut->setObjectName(t.button);
    shortcut->setAutoRaise(true);
    shortcut->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Never narrower than the caption, in any language.
    shortcut->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    // A copy for the handler, since the list of tiles is a temporary that is gone after the loop.
    const QString name = t.button;
    connect(shortcut, &QToolButton::clicked, this, [this, name] { onTile(name); });
    panelLay->addWidget(shortcut);
    tileLay->addWidget(panel);
    // Finds the definition of the tile's add button by name. A tile with an empty addButton
    // matches no row and gets none.
    for (const TAddButton& b : kAddButtons) {
      if (t.addButton != QLatin1String(b.name)) continue;
      auto* button = new QPushButton(QString::fromUtf8(b.text), tile);
      button->setObjectName(QLatin1String(b.name));
      button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
      const TAddButton def = b;
      connect(button, &QPushButton::clicked, this, [this, def] {
        // A tag of 0 or more adds a technical element, -1 a construction element:
        // bbDescAddInternal calls addElement(false, true, -1), bbDescAddZNH calls
        // addElement(false, false, 0).
        if (def.tecTag >= 0) {
          if (FHooks.addTechnical) FHooks.addTechnical(def.tecTag);
        } else if (FHooks.addElement) {
          FHooks.addElement(false, def.internal, def.zone);
        }
      });
      tileLay->addWidget(button);
    }
    tileLay->addStretch(1);
    // Fills the grid row by row: the tile with i = 7 goes to row 7 / 3 = 2 and column 7 % 3 = 1,
    // both counted from 0.
    addLay->addWidget(tile, i / kTilesPerRow, i % kTilesPerRow);
    ++i;
  }

  auto* top = new QHBoxLayout;
  top->addWidget(FContentBox);
  top->addLayout(how, 1);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(top);
  lay->addWidget(FHtml, 1);
  lay->addWidget(add);
}

// True during the page's own refresh or while the program loads data into its pages. A missing
// hook counts as no loading.
bool TtsHome::filling() const {
  return FFilling || (FHooks.updatingFromData && FHooks.updatingFromData());
}

// The texts come first because UpdateHomePage copies the caption of the mode button from the menu
// entry.
void TtsHome::afterTranslate() {
  translateTexts();
  if (FHooks.translated) FHooks.translated();
  UpdateHomePage();
}

// Can be repeated for each language: existing widgets get a new text, while the norm menu is
// emptied and built again.
void TtsHome::translateTexts() {
  for (const TModeEntry& m : kModes)
    if (QAction* a = FModeMenu->findChild<QAction*>(QLatin1String(m.name)))
      a->setText(translated(m.id, m.text));
  for (const TAddButton& b : kAddButtons)
    if (auto* button = findChild<QPushButton*>(QLatin1String(b.name)))
      button->setText(translated(b.id, b.text));
  for (const TTileCaption& c : kTileCaptions)
    if (auto* button = findChild<QToolButton*>(QLatin1String(c.button)))
      button->setText(translated(c.id, c.text));
  if (auto* box = findChild<QGroupBox*>(QStringLiteral("gbHomeStatus")))
    box->setTitle(translated("HomeStatus", "Etat du projet"));
  // The norm menu: one entry per offered norm.
  FNormMenu->clear();
  // Object name and handler carry the norm's value, not its place in the menu. If norm 1 were not
  // listed, the second entry would still be meNorm2 and call onNorm(2).
  for (int n = 0; n < LCANormCount; ++n) {
    if (!NormSettings[size_t(n)].listed) continue;
    QAction* a = FNormMenu->addAction(NormDisplayName(n));
    a->setObjectName(QStringLiteral("meNorm%1").arg(n));
    connect(a, &QAction::triggered, this, [this, n] { onNorm(n); });
  }
}

// Reads the project into the widgets, then corrects values the norm does not allow and returns the
// sentences about them. The result is empty when nothing was corrected or no project is open; in
// the latter case the page is also disabled.
QStringList TtsHome::UpdateHomePage() {
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = dm ? dm->project() : nullptr;
  setEnabled(p != nullptr);
  if (!p) {
    FHtml->clear();
    return {};
  }
  // Kept so that a refresh started during another one hands back true and does not end the outer
  // one's protection early.
  const bool was = FFilling;
  FFilling = true;
  // Resets the flag in its destructor, so it is restored however the function is left.
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{FFilling, was};

  FConstrElements->setChecked(p->Content() == contElems);
  FCompleteBuilding->setChecked(p->Content() == contBuilding);
  FNormButton->setText(NormDisplayName(p->LCACalcNorm()));
  // The caption is taken from the menu entry and is therefore already in the active language.
  for (const TModeEntry& m : kModes)
    if (m.tag == p->Mode())
      if (QAction* a = FModeMenu->findChild<QAction*>(QLatin1String(m.name))) FModeButton->setText(a->text());
  FModePicture->setPixmap(modePicture(p->Mode()));
  FHtml->setHtml(HomePageHtml(p->Mode(), p->IsLCA(), p->LCACalcNorm(), NormDisplayName(p->LCACalcNorm()),
                              dicoTranslator()));

  UpdateHomeStatusTiles();

  // Worked out once and used both for the boxes and for the corrections below, so the two cannot
  // disagree.
  const THomePageLists lists = HomePageListsOf(*p, dm->LCAGetDataVersion());
  FillChoiceBox(FLimits, lists.thresholds, lists.thresholdIndex);
  FillChoiceBox(FCalcVersion, lists.calcVersions, lists.calcVersionIndex);
  FillChoiceBox(FDataVersion, lists.dataVersions, lists.dataVersionIndex);
  // What is analysed (elements or the whole building), the LCA's norm, limits and versions show only with an
  // LCA: building physics alone always works on construction elements.
  FContentBox->setEnabled(p->IsLCA());
  for (QWidget* w : {static_cast<QWidget*>(FContentBox), static_cast<QWidget*>(FNormButton),
                     static_cast<QWidget*>(FNormLabel), static_cast<QWidget*>(FLimits),
                     static_cast<QWidget*>(FLimitsLabel), static_cast<QWidget*>(FCalcVersion),
                     static_cast<QWidget*>(FDataVersion), static_cast<QWidget*>(FCalcVersionLabel),
                     static_cast<QWidget*>(FDataVersionLabel)})
    w->setVisible(p->IsLCA());
  if (p->IsLCA() && FHooks.refreshPrepWorks) FHooks.refreshPrepWorks();
  // A value the norm does not allow is a change of the project: saved, asked about at close, and told (in
  // the language of the moment, also after a switch).
  const TLCACalcOptions& o = p->LCACalcOpts();
  // Copied before the corrections, because o refers to the project's own options and the message
  // needs the values from before.
  const int threshold = o.threshold, calcVersion = o.calcVersion, dataVersion = o.dataVersion;
  const QStringList said = ApplyHomePageCorrections(*p, lists, dicoTranslator());
  // The message is handed over as a function, which makes the text again when the language
  // changes. It captures copies, since it can be called after this function has returned.
  if (!said.isEmpty() && FHooks.statusMessage)
    FHooks.statusMessage(TStatusSentence::Said([threshold, calcVersion, dataVersion, lists] {
      return HomePageCorrectionTexts(threshold, calcVersion, dataVersion, lists, dicoTranslator())
          .join(QStringLiteral("; "));
    }));
  return said;
}

// The tiles describe the whole project, so the element shown makes no difference.
void TtsHome::showElement(TOrmaElem* element) {
  (void)element;
  UpdateHomeStatusTiles();
}

// Brings visibility, availability and colour of the built tiles up to date from the project's
// present state. It creates no widgets and does not write to the project, so it can be called at
// any time.
void TtsHome::UpdateHomeStatusTiles() {
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = dm ? dm->project() : nullptr;
  if (!p) return;
  for (const THomeTile& t : HomeStatusTiles(HomeStatusInputOf(*p, dm->IsLCATechnical(), dm->IsLCAEnergy()))) {
    auto* panel = findChild<QFrame*>(t.panel);
    auto* button = findChild<QToolButton*>(t.button);
    // A tile for which build made no widgets is passed over.
    if (!panel || !button) continue;
    panel->setVisible(t.visible);
    button->setVisible(t.visible);
    panel->setEnabled(HomeTileEnabled(t));
    button->setEnabled(HomeTileEnabled(t));
    // Starts from the panel's present palette, so the roles not set here keep their colours.
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(HomeTileColor(t.status)));
    // The text is fixed to black because the background follows the status and no longer the
    // desktop's colours.
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::ButtonText, Qt::black);
    panel->setPalette(pal);
    // Decided apart from the panel, as the button sits beside it and can be offered while the part
    // is still absent.
    if (!t.addButton.isEmpty())
      if (auto* add = findChild<QPushButton*>(t.addButton)) add->setVisible(HomeTileAddVisible(t));
  }
}

// Sends a tile's shortcut to the matching part of the program, told apart by object name. Nothing
// happens without an open project.
void TtsHome::onTile(const QString& button) {
  TdmTharmel* dm = currentDataModule();
  if (!dm || !dm->project()) return;
  if (button == QLatin1String("cd__Excavation")) {
    if (FHooks.showLCAOptions) FHooks.showLCAOptions();
  } else if (button == QLatin1String("cd__EnergyConso")) {
    if (FHooks.showEnergy) FHooks.showEnergy();
  } else if (button == QLatin1String("cd__ThermalEnvelope") ||
             button == QLatin1String("cd__InternalElements") || button == QLatin1String("cd__ElementsNH")) {
    // The three construction tiles lead to the same folder; the hook is not told which of them was
    // clicked.
    if (FHooks.showElementsFolder) FHooks.showElementsFolder();
  }
}

// The last step of a choice, after the project has been set and marked. The program is told before
// the page is read again, so the page also shows what the hook has changed.
void TtsHome::changed() {
  if (FHooks.projectChanged) FHooks.projectChanged();
  UpdateHomePage();
}

// The tag is the id given to the radio button in build, that is, the content value.
void TtsHome::onContent(int tag) {
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = dm ? dm->project() : nullptr;
  if (filling() || !p) return;
  p->setContent(TOrmaContent(tag));
  p->SetModified();
  changed();
}

// Stores the mode and, for building physics alone, the content that goes with it, before the
// project is marked modified.
void TtsHome::onMode(int tag) {
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = dm ? dm->project() : nullptr;
  if (filling() || !p) return;
  p->setMode(TOrmaMode(tag));
  // Building physics works on construction elements only. A project with the complete building
  // loses that choice here, and a later change to the LCA mode does not bring it back in this
  // handler.
  if (tag == modPHB) p->setContent(contElems);
  p->SetModified();
  changed();
}

// Refreshes the page twice: once to correct limits and versions for the new norm, and once through
// changed after the hook has run.
void TtsHome::onNorm(int norm) {
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = dm ? dm->project() : nullptr;
  if (filling() || !p) return;
  p->setLCACalcNorm(TLCANorm(norm));
  p->SetModified();
  // The versions the norm allows are corrected first, so that the LCA data connects with the shown ones.
  UpdateHomePage();
  // Comes between the two refreshes, so the hook finds corrected versions in the project and the
  // second refresh shows the state it leaves behind.
  if (FHooks.normChanged) FHooks.normChanged();
  changed();
}
