/*
 * Shows one element of the current project with its situation, results, report previews and an
 * advert, and writes the user's edits back into it. Showing an element runs through ShowItemPage,
 * which fills the fields under a guard, then ShowItemResults, which computes or reuses FResults
 * and asks for the reports through FReportRequest. The edit handlers stop while filling() is true;
 * past that they store their value in the element and end in writeBack, which marks it modified
 * and, where asked, has the frame recalculate. FItem and FProject are checked against the current
 * project before use, so item() gives null once either is gone. FResults is tied to the material
 * registry's generation, and the drawings get nothing from it once that number has moved on.
 */
#include "utsItem.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>
#include <memory>

#include "uAdverts.h"
#include "uConstructionDrawing.h"
#include "uControlHelpers.h"
#include "uDicoText.h"
#include "uDisplayNumbers.h"
#include "uElementPageState.h"
#include "uLCAViewParts.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"
#include "uNumericEdit.h"
#include "uOrmaGroup.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uProjectServices.h"
#include "uReportModels.h"
#include "uTranslater.h"
#include "udmLCA.h"
#include "udmReportModels.h"
#include "udmTharmel.h"
#include "ufmReportPreview.h"
#include "utsHome.h"
#include "utsNodeLCA.h"

namespace {

constexpr int kUDecimals = 3;
constexpr int kCapaDecimals = 1;
constexpr int kAreaDecimals = 2;
constexpr int kMonths = 12;
constexpr int kLastZoneCategory = 12;
// The construction picture and the previews, pixels.
constexpr int kPictureSize = 180;
constexpr int kPreviewMinHeight = 320;
constexpr int kWarningIconSize = 20;
// Added to the left margin of the library name, so that it starts a little to the right of the
// name field's edge; UpdateItemReport works the margin out.
constexpr int kOriginalNameIndent = 4;

// The element-type buttons: tag, object name, identifier of the hint, French hint, glyph.
struct TTypeButton {
  // The tag is also the button's id in FTypeGroup, so it is what idClicked hands to onType. Tags 5
  // and 6 are the internal types, which UpdateItemPageState enables or disables by number.
  int tag;
  // The name and the identifier are read as Latin-1, the hint and the glyph as UTF-8, because
  // these two hold accented letters and symbols. A new row must keep to that.
  const char *name, *id, *text, *glyph;
};
const TTypeButton kTypeButtons[] = {{1, "sbEnvWall", "ItemTypeEnvWall", "Mur extérieur", "▮"},
                                    {2, "sbEnvRoofSlanted", "ItemTypeEnvRoofSlanted", "Toit incliné", "◢"},
                                    {3, "sbEnvRoofFlat", "ItemTypeEnvRoofFlat", "Toit plat", "▬"},
                                    {4, "sbEnvFloor", "ItemTypeEnvFloor", "Plancher", "▁"},
                                    {5, "sbIntWall", "ItemTypeIntWall", "Paroi intérieure", "▯"},
                                    {6, "sbIntFloor", "ItemTypeIntFloor", "Plancher intérieur", "▭"}};

// The value is rounded in long double first and then formatted with the same number of decimals,
// so the formatter gets no further digits to round.
QString number(long double value, int decimals) {
  return FormatDisplayNumber(double(RoundToDigits(value, decimals)), decimals);
}

// A report preview inside the page, at page width.
TfmReportPreview* NewEmbeddedPreview(QWidget* parent, const QString& name) {
  auto* preview = new TfmReportPreview(parent);
  preview->setObjectName(name);
  preview->setEmbedded();
  preview->setZoom(TfmReportPreview::ZoomPageWidth);
  preview->setMinimumHeight(kPreviewMinHeight);
  return preview;
}

// The sides of the element's construction drawing named in the language shown.
void ShowSideLabels(const TOrmaItem& it, QLabel* topLeft, QLabel* topRight, QLabel* bottom) {
  const TConsSideLabels sides = ConstructionSideLabels(it.OwnerEnvType(), it.IsInternal());
  const QString interior = translated("interior", "Intérieur"),
                exterior = translated("exterior", "Extérieur");
  // The first side's caption goes top left. The second side's goes either to the bottom or to the
  // top right; the label not chosen keeps its former text, so the visibility set below has to come
  // from the same TConsSideLabels.
  topLeft->setText(sides.topLeftExterior ? exterior : interior);
  (sides.secondIsBottom ? bottom : topRight)->setText(sides.secondExterior ? exterior : interior);
  topRight->setVisible(sides.topRightVisible);
  bottom->setVisible(sides.bottomVisible);
}

}  // namespace

// Decides whether an advert's link may be handed to the desktop. Outer blanks are dropped, strict
// parsing refuses malformed text instead of repairing it, and both a host and a web scheme are
// required: a bare word or a local file path has no host and gives false, and so does an empty
// text.
bool IsOpenableAdvertLink(const QString& link) {
  const QUrl url(link.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// "Zone chauffée" (-1), "Zone non chauffée" (0), then the building categories 1 to 12; the selection kept.
void FillZoneCombo(QComboBox* combo) {
  // The selection is remembered by its value, not its position. On the first fill there is no
  // value to find, and the box stays on the first entry, which it selects by itself when that
  // entry is added. Clearing and filling emit currentIndexChanged, so a caller whose box is
  // connected must hold the updating guard, as buildTexts does.
  const QVariant was = combo->currentData();
  combo->clear();
  combo->addItem(translated("zoneHeated", "Zone chauffée"), -1);
  combo->addItem(translated("zoneOther", "Zone non chauffée"), 0);
  for (int n = 1; n <= kLastZoneCategory; ++n) {
    const QString id = QStringLiteral("CategoryZone") + QString::number(n);
    const QString def = QStringLiteral("Zone ") + QString::number(n);
    // Category 3 is looked up as "CategoryZone3"; without a data module the text is "Zone 3". The
    // number itself is the item data, which onZone stores in the element.
    combo->addItem(dmTharmel() ? dmTharmel()->Translate(id, def) : def, n);
  }
  const int at = combo->findData(was);
  if (at >= 0) combo->setCurrentIndex(at);
}

TtsItem::TtsItem(TfmMain& frame, QWidget* parent) : QWidget(parent), FFrame(frame) {
  setObjectName(QStringLiteral("tsItem"));
  FLinkOpener = [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); };
  // Without the tool's library in the program folder the button does nothing.
  FQumoTool = [](const QString& description) {
    if (TdmTharmel* dm = currentDataModule()) dm->ShowQUMO(description);
  };
  // build() has to come first: buildTexts writes into the labels, boxes and previews it creates
  // without testing them for null.
  build();
  buildTexts();
}

// Defaulted here, where TdmReportModels, owned through FReportModels, is a complete type.
TtsItem::~TtsItem() = default;

// ---------------------------------------------------------------------------------------------------------
// Building

void TtsItem::build() {
  // Puts the whole page in a scroll area, from top to bottom: name, situation, result tabs,
  // advert. Signals are connected while the page is still empty; that does no harm, since
  // filling() is true as long as no element is shown.
  auto* outer = new QVBoxLayout(this);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
  auto* body = new QWidget(scroll);
  scroll->setWidget(body);
  auto* lay = new QVBoxLayout(body);

  // Title and name
  auto* top = new QHBoxLayout;
  laElement = new QLabel(body);
  laElement->setObjectName(QStringLiteral("laElement"));
  QFont f = laElement->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.2);
  laElement->setFont(f);
  top->addWidget(laElement);
  edItemName = new QLineEdit(body);
  edItemName->setObjectName(QStringLiteral("edItemName"));
  top->addWidget(edItemName, 1);
  // Developer mode: the optimal-insulation tool, and a second button that has no command.
  bbQUMO = new QPushButton(QStringLiteral("QUMO"), body);
  bbQUMO->setObjectName(QStringLiteral("bbQUMO"));
  bbQUMO->setVisible(false);
  connect(bbQUMO, &QPushButton::clicked, this, &TtsItem::onQumo);
  top->addWidget(bbQUMO);
  bbRarevev = new QPushButton(QStringLiteral("Rarevev"), body);
  bbRarevev->setObjectName(QStringLiteral("bbRarevev"));
  bbRarevev->setVisible(false);
  bbRarevev->setEnabled(false);
  top->addWidget(bbRarevev);
  lay->addLayout(top);
  laOriginalName = new QLabel(body);
  laOriginalName->setObjectName(QStringLiteral("laOriginalName"));
  // A QLabel has no double-click signal, so eventFilter watches it and takes the library name over
  // into the name field.
  laOriginalName->installEventFilter(this);
  lay->addWidget(laOriginalName);

  // Situation
  gbSituation = new QGroupBox(QStringLiteral("Situation"), body);
  gbSituation->setObjectName(QStringLiteral("gbItem__Situation"));
  auto* form = new QFormLayout(gbSituation);
  rgElemType = new QWidget(gbSituation);
  rgElemType->setObjectName(QStringLiteral("rgItem__ElemType"));
  auto* typeLay = new QHBoxLayout(rgElemType);
  typeLay->setContentsMargins(0, 0, 0, 0);
  FTypeGroup = new QButtonGroup(this);
  for (const TTypeButton& b : kTypeButtons) {
    auto* button = new QToolButton(rgElemType);
    button->setObjectName(QLatin1String(b.name));
    button->setCheckable(true);
    button->setText(QString::fromUtf8(b.glyph));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumSize(32, 28);
    FTypeGroup->addButton(button, b.tag);
    typeLay->addWidget(button);
  }
  typeLay->addStretch(1);
  // idClicked is emitted for clicks and not for setChecked, so filling the page does not reach
  // onType through it. The combo boxes below differ: currentIndexChanged also comes when code
  // changes the index, which is why their handlers depend on filling().
  connect(FTypeGroup, &QButtonGroup::idClicked, this, &TtsItem::onType);
  form->addRow(rgElemType);

  laLCASituation = new QLabel(gbSituation);
  laLCASituation->setObjectName(QStringLiteral("laLCASituation"));
  cbLCASituation = new QComboBox(gbSituation);
  cbLCASituation->setObjectName(QStringLiteral("cbLCASituation"));
  form->addRow(laLCASituation, cbLCASituation);
  connect(cbLCASituation, &QComboBox::currentIndexChanged, this, &TtsItem::onLCASituation);

  laItemGroup = new QLabel(gbSituation);
  laItemGroup->setObjectName(QStringLiteral("laItemGroup"));
  auto* groupRow = new QHBoxLayout;
  cbItemGroup = new QComboBox(gbSituation);
  cbItemGroup->setObjectName(QStringLiteral("cbItemGroup"));
  cbItemGroup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  groupRow->addWidget(cbItemGroup, 1);
  bbAddGroup = new QPushButton(gbSituation);
  bbAddGroup->setObjectName(QStringLiteral("bbAddGroup"));
  groupRow->addWidget(bbAddGroup);
  bbEditGroup = new QPushButton(gbSituation);
  bbEditGroup->setObjectName(QStringLiteral("bbEditGroup"));
  groupRow->addWidget(bbEditGroup);
  form->addRow(laItemGroup, groupRow);
  connect(cbItemGroup, &QComboBox::currentIndexChanged, this, &TtsItem::onGroup);
  connect(bbAddGroup, &QPushButton::clicked, this, &TtsItem::onAddGroup);
  connect(bbEditGroup, &QPushButton::clicked, this, &TtsItem::onEditGroup);

  laParentZone = new QLabel(gbSituation);
  laParentZone->setObjectName(QStringLiteral("laParentZone"));
  cbParentZoneCateg = new QComboBox(gbSituation);
  cbParentZoneCateg->setObjectName(QStringLiteral("cbParentZoneCateg"));
  form->addRow(laParentZone, cbParentZoneCateg);
  connect(cbParentZoneCateg, &QComboBox::currentIndexChanged, this, &TtsItem::onZone);

  laItemArea = new QLabel(QStringLiteral("Surface"), gbSituation);
  laItemArea->setObjectName(QStringLiteral("la__ItemArea"));
  auto* areaRow = new QHBoxLayout;
  edItemArea = new TNumericEdit(gbSituation);
  edItemArea->setObjectName(QStringLiteral("edItemArea"));
  edItemArea->SetValueType(vtFloat);
  // A negative area is read as typed, so that the page can refuse it and say why (a positive-only field
  // would hand on 0 and the element would silently leave the building's LCA).
  edItemArea->SetValueRange(vrAll);
  edItemArea->SetDecimal(kAreaDecimals);
  edItemArea->SetAcceptFormula(true);
  areaRow->addWidget(edItemArea);
  laItemAreaUnit = new QLabel(QStringLiteral("m²"), gbSituation);
  laItemAreaUnit->setObjectName(QStringLiteral("laItemAreaUnit"));
  areaRow->addWidget(laItemAreaUnit);
  areaRow->addStretch(1);
  form->addRow(laItemArea, areaRow);
  connect(edItemArea, &TNumericEdit::changed, this, &TtsItem::onArea);
  // Kept hidden: the unheated zone is chosen with the zone list; a click stores nothing.
  ckIsZoneNH = new QCheckBox(QStringLiteral("En zone non chauffée"), gbSituation);
  ckIsZoneNH->setObjectName(QStringLiteral("ckItem__IsZoneNH"));
  ckIsZoneNH->setVisible(false);
  connect(ckIsZoneNH, &QCheckBox::clicked, this, &TtsItem::onZoneNH);
  form->addRow(ckIsZoneNH);
  lay->addWidget(gbSituation);

  ckPresentInReport = new QCheckBox(QStringLiteral("Element présent dans le rapport"), body);
  ckPresentInReport->setObjectName(QStringLiteral("ckItem__PresentInReport"));
  connect(ckPresentInReport, &QCheckBox::clicked, this, &TtsItem::onPresentInReport);
  lay->addWidget(ckPresentInReport);

  // Results
  pcItem = new QTabWidget(body);
  pcItem->setObjectName(QStringLiteral("pcItem"));
  tsSummary = buildSummaryTab();
  pcItem->addTab(tsSummary, QStringLiteral("Résumé"));
  tsPHB = buildPhysicsTab();
  pcItem->addTab(tsPHB, QStringLiteral("Physique du bâtiment"));
  tsEcobilan = new QWidget(pcItem);
  tsEcobilan->setObjectName(QStringLiteral("tsItem__Ecobilan"));
  new QVBoxLayout(tsEcobilan);
  pcItem->addTab(tsEcobilan, QStringLiteral("Ecobilan"));
  lay->addWidget(pcItem, 1);
  // Connected after the tabs were added, since adding the first one already changes the current
  // tab. From here on, a tab that comes to the front gets the pages prepared for it.
  connect(pcItem, &QTabWidget::currentChanged, this, &TtsItem::showPreparedReports);

  // Advert
  gbAdvert = new QGroupBox(QStringLiteral("Publicité"), body);
  gbAdvert->setObjectName(QStringLiteral("gb__Advert"));
  auto* adLay = new QVBoxLayout(gbAdvert);
  laAdvertName = new QLabel(gbAdvert);
  laAdvertName->setObjectName(QStringLiteral("laAdvertName"));
  laAdvertName->setWordWrap(true);
  laAdvertDesc = new QLabel(gbAdvert);
  laAdvertDesc->setObjectName(QStringLiteral("laAdvertDesc"));
  laAdvertDesc->setWordWrap(true);
  // Plain text for the description and the name: the advert's words are shown as they are written,
  // and characters that look like markup are not interpreted.
  laAdvertDesc->setTextFormat(Qt::PlainText);
  laAdvertName->setTextFormat(Qt::PlainText);
  auto* adRow = new QHBoxLayout;
  laAdvertLink = new QLabel(QStringLiteral("Pour plus d'informations..."), gbAdvert);
  laAdvertLink->setObjectName(QStringLiteral("la__AdvertLink"));
  laAdvertLink->setCursor(Qt::PointingHandCursor);
  laAdvertLink->installEventFilter(this);
  auto* next = new QPushButton(QStringLiteral(">"), gbAdvert);
  next->setObjectName(QStringLiteral("bbNextAdvert"));
  connect(next, &QPushButton::clicked, this, &TtsItem::onNextAdvert);
  adRow->addWidget(laAdvertLink, 1);
  adRow->addWidget(next);
  adLay->addWidget(laAdvertName);
  adLay->addWidget(laAdvertDesc);
  adLay->addLayout(adRow);
  gbAdvert->setVisible(false);
  lay->addWidget(gbAdvert);

  // textEdited comes from the user's typing and not from setText. ShowItemPage and Rename can
  // therefore set the field without storing the name again, while eventFilter has to call onName
  // itself after its setText.
  connect(edItemName, &QLineEdit::textEdited, this, &TtsItem::onName);
  connect(edItemName, &QLineEdit::editingFinished, this, &TtsItem::onNameExit);
}

QWidget* TtsItem::buildSummaryTab() {
  // Made without a parent; addTab in build() takes the page over.
  auto* tab = new QWidget;
  tab->setObjectName(QStringLiteral("tsItem__Summary"));
  auto* lay = new QVBoxLayout(tab);
  paResumeU = new QWidget(tab);
  paResumeU->setObjectName(QStringLiteral("paItemResumeU"));
  auto* uForm = new QFormLayout(paResumeU);
  auto* laU = new QLabel(QStringLiteral("Valeur U"), paResumeU);
  laU->setObjectName(QStringLiteral("la__ItemUValue"));
  laValU = new QLabel(paResumeU);
  laValU->setObjectName(QStringLiteral("laValU"));
  uForm->addRow(laU, laValU);
  auto* laDyn = new QLabel(QStringLiteral("Valeur U dynamique"), paResumeU);
  laDyn->setObjectName(QStringLiteral("la__ValUDynamic"));
  laValUDynamic = new QLabel(paResumeU);
  laValUDynamic->setObjectName(QStringLiteral("laValUDynamic"));
  uForm->addRow(laDyn, laValUDynamic);
  auto* laCap = new QLabel(QStringLiteral("Capacité thermique"), paResumeU);
  laCap->setObjectName(QStringLiteral("la__CapThermi"));
  laCapTherm = new QLabel(paResumeU);
  laCapTherm->setObjectName(QStringLiteral("laCapTherm"));
  uForm->addRow(laCap, laCapTherm);
  // The captions and values of the dynamic U value and of the thermal capacity, kept together so
  // that UpdateItemPageState shows or hides all four at once.
  FDynamicLabels[0] = laDyn;
  FDynamicLabels[1] = laValUDynamic;
  FDynamicLabels[2] = laCap;
  FDynamicLabels[3] = laCapTherm;
  auto* laCond = new QLabel(QStringLiteral("Condensation"), paResumeU);
  laCond->setObjectName(QStringLiteral("la__ItemCondensation"));
  laGlaserVerdict = new QLabel(paResumeU);
  laGlaserVerdict->setObjectName(QStringLiteral("laGlaserVerdict"));
  laGlaserVerdict->setWordWrap(true);
  // As high as the warning beside it, shown or not: the summary keeps its height from element to element.
  laGlaserVerdict->setMinimumHeight(kWarningIconSize);
  // Shown for condensation that does not dry out during the year.
  imGlaserWarning = new QLabel(paResumeU);
  imGlaserWarning->setObjectName(QStringLiteral("imGlaserWarning"));
  imGlaserWarning->setPixmap(
      style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kWarningIconSize, kWarningIconSize));
  imGlaserWarning->setVisible(false);
  auto* verdictRow = new QHBoxLayout;
  verdictRow->addWidget(imGlaserWarning);
  verdictRow->addWidget(laGlaserVerdict, 1);
  uForm->addRow(laCond, verdictRow);
  auto* top = new QHBoxLayout;
  auto* values = new QVBoxLayout;
  values->addWidget(paResumeU);
  paResumeLCA = new QWidget(tab);
  paResumeLCA->setObjectName(QStringLiteral("paItemResumeLCA"));
  auto* lcaLay = new QVBoxLayout(paResumeLCA);
  lcaLay->setContentsMargins(0, 0, 0, 0);
  // The element's impacts per m² of element and per year, by indicator; or why they cannot be computed.
  gbItemLCASummary =
      LCAGroupBox(paResumeLCA, "ImpactsPerM2ElemYear", "Impacts par m² d'élément et par année");
  gbItemLCASummary->setObjectName(QStringLiteral("gbItemLCASummary"));
  auto* lcaForm = new QFormLayout(gbItemLCASummary);
  // Indicators count from 1 and the two lists from 0: the labels of indicator k are at position k
  // - 1, which is how ShowItemResults finds them again. Appending here in rising order keeps that
  // true.
  for (int k = 1; k <= LCAIndCount; ++k) {
    auto* name = new QLabel(gbItemLCASummary);
    name->setObjectName(QStringLiteral("laItemInd%1").arg(k));
    auto* value = new QLabel(gbItemLCASummary);
    value->setObjectName(QStringLiteral("laItem%1").arg(k));
    // Selectable by mouse while the mouse is over it (see eventFilter).
    value->installEventFilter(this);
    lcaForm->addRow(name, value);
    laItemInd << name;
    laItemValue << value;
  }
  lcaLay->addWidget(gbItemLCASummary);
  laItemLCA = new QLabel(paResumeLCA);
  laItemLCA->setObjectName(QStringLiteral("laItemLCA"));
  laItemLCA->setTextFormat(Qt::PlainText);
  laItemLCA->setWordWrap(true);
  lcaLay->addWidget(laItemLCA);
  values->addWidget(paResumeLCA);
  values->addStretch(1);
  top->addLayout(values, 1);

  // The construction picture with its side captions (a component: its catalogue picture).
  auto* picture = new QGridLayout;
  laConsTopLeft = new QLabel(tab);
  laConsTopLeft->setObjectName(QStringLiteral("laConsTopLeft"));
  laConsTopRight = new QLabel(tab);
  laConsTopRight->setObjectName(QStringLiteral("laConsTopRight"));
  laConsBottom = new QLabel(tab);
  laConsBottom->setObjectName(QStringLiteral("laConsBottom"));
  imConstruction = new QLabel(tab);
  imConstruction->setObjectName(QStringLiteral("imConstruction"));
  // The size is fixed because UpdateItemReport makes its bitmap in the size of this label,
  // whatever room the layout would give.
  imConstruction->setFixedSize(kPictureSize, kPictureSize);
  imConstruction->setFrameShape(QFrame::Box);
  imConstruction->installEventFilter(this);
  bbDownloadImage = new QToolButton(tab);
  bbDownloadImage->setObjectName(QStringLiteral("bb__DownloadImage"));
  if (QAction* a = FFrame.action(QStringLiteral("ac__DownloadImage"))) bbDownloadImage->setDefaultAction(a);
  picture->addWidget(laConsTopLeft, 0, 0, Qt::AlignLeft);
  picture->addWidget(laConsTopRight, 0, 1, Qt::AlignRight);
  picture->addWidget(imConstruction, 1, 0, 1, 2);
  picture->addWidget(laConsBottom, 2, 0, 1, 2, Qt::AlignHCenter);
  picture->addWidget(bbDownloadImage, 3, 0, 1, 2, Qt::AlignHCenter);
  // The picture keeps its place from element to element (the report below too): a side caption not shown
  // keeps its room, and the room the values beside it leave goes below it.
  for (QLabel* side : {laConsTopRight, laConsBottom}) {
    QSizePolicy policy = side->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    side->setSizePolicy(policy);
  }
  picture->setRowStretch(4, 1);
  top->addLayout(picture);
  lay->addLayout(top);

  // The summary of the construction's sections and layers.
  frxPreviewItem = NewEmbeddedPreview(tab, QStringLiteral("frxPreviewItem"));
  lay->addWidget(frxPreviewItem, 1);
  return tab;
}

QWidget* TtsItem::buildPhysicsTab() {
  auto* tab = new QWidget;
  tab->setObjectName(QStringLiteral("tsItem__PHB"));
  auto* lay = new QVBoxLayout(tab);
  auto* options = new QHBoxLayout;
  laGlaserWantedMonth = new QLabel(QStringLiteral("Mois"), tab);
  laGlaserWantedMonth->setObjectName(QStringLiteral("la__GlaserWantedMonth"));
  cbGlaserWantedMonth = new QComboBox(tab);
  cbGlaserWantedMonth->setObjectName(QStringLiteral("cbGlaserWantedMonth"));
  ckGlaserDrawOpt = new QCheckBox(QStringLiteral("Epaisseur d'air équivalente"), tab);
  ckGlaserDrawOpt->setObjectName(QStringLiteral("ckItem__GlaserDrawOpt"));
  // "Modifier": the element's construction in the construction editor (shown for a construction only).
  bbEditLinkedConstruction = new QToolButton(tab);
  bbEditLinkedConstruction->setObjectName(QStringLiteral("bb__EditLinkedConstruction"));
  bbEditLinkedConstruction->setText(QStringLiteral("Modifier la construction"));
  // The button is connected by hand and not given the action as its default, which would replace
  // its text with the action's. The enabled state therefore has to be copied too, once now and
  // again at each change of the action.
  if (QAction* a = FFrame.action(QStringLiteral("acOrma__ItemEdit"))) {
    connect(bbEditLinkedConstruction, &QToolButton::clicked, a, &QAction::trigger);
    connect(a, &QAction::changed, bbEditLinkedConstruction,
            [this, a] { bbEditLinkedConstruction->setEnabled(a->isEnabled()); });
    bbEditLinkedConstruction->setEnabled(a->isEnabled());
  }
  bbORMAItemPrint = new QToolButton(tab);
  bbORMAItemPrint->setObjectName(QStringLiteral("bbORMAItemPrint"));
  if (QAction* a = FFrame.action(QStringLiteral("acORMAItem__Print"))) bbORMAItemPrint->setDefaultAction(a);
  options->addWidget(laGlaserWantedMonth);
  options->addWidget(cbGlaserWantedMonth);
  options->addWidget(ckGlaserDrawOpt);
  options->addStretch(1);
  options->addWidget(bbEditLinkedConstruction);
  options->addWidget(bbORMAItemPrint);
  lay->addLayout(options);
  // The drawing and the Glaser diagram above the element's construction report.
  auto* split = new QSplitter(Qt::Vertical, tab);
  split->setObjectName(QStringLiteral("spItemPHB"));
  split->setChildrenCollapsible(false);
  auto* drawings = new QWidget(split);
  auto* pictures = new QHBoxLayout(drawings);
  pictures->setContentsMargins(0, 0, 0, 0);
  pbDraw = new TConstructionDrawing(drawings);
  pbDraw->setObjectName(QStringLiteral("pbDraw"));
  pbDraw->setMinimumSize(200, 200);
  pbDraw->installEventFilter(this);
  pbDrawCond = new TGlaserDiagram(drawings);
  pbDrawCond->setObjectName(QStringLiteral("pbDrawCond"));
  pbDrawCond->setMinimumSize(300, 200);
  pictures->addWidget(pbDraw, 1);
  pictures->addWidget(pbDrawCond, 2);
  split->addWidget(drawings);
  frxPrevItem = NewEmbeddedPreview(split, QStringLiteral("frxPrevItem"));
  split->addWidget(frxPrevItem);
  // Extra height goes to the part at index 1, the report; the drawings above it keep theirs.
  split->setStretchFactor(1, 1);
  lay->addWidget(split, 1);
  connect(cbGlaserWantedMonth, &QComboBox::currentIndexChanged, this, &TtsItem::onGlaserMonth);
  connect(ckGlaserDrawOpt, &QCheckBox::clicked, this, &TtsItem::onGlaserDrawOpt);
  return tab;
}

// The texts made in code (after each translation).
void TtsItem::buildTexts() {
  // Emptying and refilling the boxes changes their index and so calls the handlers. Without the
  // guard, a language switch with an element on the page would store the first LCA situation, zone
  // or month in that element.
  TfmMain::TUpdatingFromData guard(FFrame);
  laLCASituation->setText(translated("LCASituation", "Situation"));
  const int against = cbLCASituation->currentIndex();
  cbLCASituation->clear();
  cbLCASituation->addItems({translated("AgainstExterior", "Contre extérieur"),
                            translated("AgainstGround", "Contre terre"),
                            translated("AgainstUnheated", "Contre zone non chauffée")});
  // On the first call nothing was selected, so the remembered index is -1 and the first entry is
  // taken.
  cbLCASituation->setCurrentIndex(std::max(0, against));
  laItemGroup->setText(translated("ItemGroup", "Situation de calcul"));
  bbAddGroup->setText(translated("AddGroup", "Ajouter"));
  bbEditGroup->setText(translated("EditGroup", "Modifier"));
  laParentZone->setText(translated("ParentZone", "Zone"));
  laOriginalName->setToolTip(
      translated("TakeLibraryName", "Double-cliquez pour reprendre le nom de la bibliothèque"));
  for (const TTypeButton& b : kTypeButtons)
    if (QAbstractButton* button = FTypeGroup->button(b.tag))
      button->setToolTip(dmTharmel()
                             ? dmTharmel()->Translate(QString::fromLatin1(b.id), QString::fromUtf8(b.text))
                             : QString::fromUtf8(b.text));
  const int month = cbGlaserWantedMonth->currentIndex();
  cbGlaserWantedMonth->clear();
  // Automatic stands at index 0 and the months follow at 1 to 12, so the index is the number
  // stored in the element: March is 3. The handler and ShowItemPage both use it without
  // conversion.
  cbGlaserWantedMonth->addItem(translated("GlaserAutomatic", "Automatique"));
  for (int m = 1; m <= kMonths; ++m)
    cbGlaserWantedMonth->addItem(dmTharmel() ? dmTharmel()->InttoMonths(m) : FrenchMonthName(m));
  cbGlaserWantedMonth->setCurrentIndex(std::max(0, month));
  FillZoneCombo(cbParentZoneCateg);
  frxPreviewItem->retranslate();
  frxPrevItem->retranslate();
  // The tabs are named by position, so these numbers have to follow the order of the addTab calls
  // in build().
  pcItem->setTabText(0, translated("ItemSummary", "Résumé"));
  pcItem->setTabText(1, translated("ItemPhysics", "Physique du bâtiment"));
  pcItem->setTabText(2, translated("ItemEcobilan", "Ecobilan"));
}

// The texts come first, because ShowItemPage then selects entries in the refilled boxes. The
// results are reused if they are still current, so a change of language alone computes nothing
// again.
void TtsItem::afterTranslate() {
  buildTexts();
  RetranslateLCAView(paResumeLCA);
  if (!item()) return;
  ShowItemPage(FItem.get());
  // The reports shown were laid out in the former language: laid out anew at once, not after the delay that
  // spares the work while the user types.
  UpdateItemReport(FItem.get());
}

// Serves the labels and drawings that have no signal for what is wanted of them. True ends the
// event here, false lets the widget handle it as well; what is not recognised goes on to QWidget.
bool TtsItem::eventFilter(QObject* watched, QEvent* event) {
  if (watched == laOriginalName && event->type() == QEvent::MouseButtonDblClick) {
    if (!filling() && item() && !laOriginalName->text().isEmpty()) {
      // setText does not emit textEdited, so the two steps typing would cause are made by hand:
      // onName stores the name, onNameExit asks for the report. With an empty library name the
      // double click changes nothing.
      edItemName->setText(laOriginalName->text());
      onName();
      onNameExit();
    }
    return true;
  }
  // A double click on the construction's drawing edits the construction.
  if ((watched == imConstruction || watched == pbDraw) && event->type() == QEvent::MouseButtonDblClick) {
    QAction* edit = FFrame.action(QStringLiteral("acOrma__ItemEdit"));
    // The action's visibility also tells whether there is a construction to edit: UpdateItemReport
    // hides it for an element without one, and the double click then does nothing.
    if (!filling() && item() && edit && edit->isVisible() && edit->isEnabled()) edit->trigger();
    return true;
  }
  // An impact value is selectable by mouse while the mouse is over it, or while part of it is selected: a
  // selectable label lays its text out as a document and paints again after each new text, which every
  // element shown would pay for four values nobody points at.
  if (auto* value = qobject_cast<QLabel*>(watched); value && laItemValue.contains(value)) {
    if (event->type() == QEvent::Enter)
      value->setTextInteractionFlags(value->textInteractionFlags() | Qt::TextSelectableByMouse);
    else if (event->type() == QEvent::Leave && !value->hasSelectedText())
      value->setTextInteractionFlags(value->textInteractionFlags() & ~Qt::TextSelectableByMouse);
    // The label still has to see the event, since it does the selecting itself. If text is
    // selected when the mouse leaves, the flag stays on until a later leave finds no selection.
    return false;
  }
  if (watched == laAdvertLink && event->type() == QEvent::MouseButtonRelease) {
    onAdvertLink();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------------
// Fill side

TOrmaProject* TtsItem::project() const {
  // Asked of the data module at each call and not kept, so a project opened or closed in the
  // meantime is noticed.
  TdmTharmel* dm = currentDataModule();
  return dm ? dm->project() : nullptr;
}

// The element shown, while it is still one of the current project's (a project closed or an element
// deleted leaves none, also when a new one took its address).
TOrmaItem* TtsItem::item() const {
  TOrmaProject* p = project();
  return FProject.is(p) ? FItem.in(p) : nullptr;
}

// The gate of the edit handlers: true while the window fills its pages and also while there is no
// valid element. A handler that has passed it can therefore use FItem without testing it.
bool TtsItem::filling() const {
  return FFrame.UpdatingFromData() || !item();
}

// Focused in the tree: the results are computed again, since the LCA data version, calculation version or
// norm may have changed while another page was shown.
void TtsItem::showElement(TOrmaElem* element) {
  FHasResults = false;
  // An element of another type becomes null here, and ShowItemPage then returns without touching
  // the page.
  auto* it = element && element->elemtype() == eltOrmaItem ? static_cast<TOrmaItem*>(element) : nullptr;
  ShowItemPage(it);
}

// Unlike showElement, this does not drop the results first, so they are computed again only if
// they are no longer current. An element that has gone is forgotten.
void TtsItem::fill() {
  if (item())
    ShowItemPage(FItem.get());
  else
    FItem = nullptr;
}

void TtsItem::ShowItemPage(TOrmaItem* it) {
  TOrmaProject* p = project();
  if (!p || !it || p->IndexOf(it) < 0) return;
  // Results belong to one element of one project, so the comparison has to be made before FItem
  // and FProject take their new values; after that it could not fail and the former element's
  // figures would stay.
  if (!FItem.is(it) || !FProject.is(p)) FHasResults = false;
  FItem = it;
  FProject = p;
  {
    // Setting the boxes below emits the same signals as a user's choice; the guard keeps the
    // handlers from writing values back and marking the project modified. It ends with this block,
    // before the results are shown.
    TfmMain::TUpdatingFromData guard(FFrame);
    laElement->setText(it->IsDoor() ? translated("door", "Porte")
                                    : translated("ConstrElement", "Element de construction"));
    edItemName->setText(it->name());
    QString country, orgName;
    int varId = 0;
    it->getBasicMaterialDB(country, orgName, varId);
    laOriginalName->setText(orgName);
    edItemArea->SetValue(it->area());
    const int tag = ItemTypeTag(it->OwnerEnvType(), it->IsInternal(), it->RoofType());
    // An exclusive group does not let its checked button be unchecked. Lifting that for a moment
    // allows the state in which no button is checked, for an element whose tag fits none of them.
    FTypeGroup->setExclusive(false);
    for (QAbstractButton* b : FTypeGroup->buttons()) b->setChecked(FTypeGroup->id(b) == tag);
    FTypeGroup->setExclusive(true);
    cbLCASituation->setCurrentIndex(AgainstIndex(it->GetAgainst()));
    ckPresentInReport->setChecked(it->PresentInReport());
    // A stored month outside the list is brought to its nearest end for display only: 13 shows
    // December, -1 shows Automatic, and the element keeps its own value.
    cbGlaserWantedMonth->setCurrentIndex(std::clamp(it->GlaserWantedMonth(), 0, kMonths));
    ckGlaserDrawOpt->setChecked(it->GlaserDrawOpt() == gldwopt_AirThickAsX);
    const int zone = cbParentZoneCateg->findData(it->ParentZone());
    if (zone >= 0) cbParentZoneCateg->setCurrentIndex(zone);
    FillItemGroups();
    // At once, also after a language switch: the drawing itself waits for the delayed report.
    ShowSideLabels(*it, laConsTopLeft, laConsTopRight, laConsBottom);
  }
  ShowItemResults();
}

// Also run on its own after a situation was added or edited, so it takes its own guard; otherwise
// clearing the box would reach onGroup and change the element's situation.
void TtsItem::FillItemGroups() {
  TOrmaItem* it = item();
  TOrmaProject* p = project();
  if (!it || !p) return;
  TfmMain::TUpdatingFromData guard(FFrame);
  cbItemGroup->clear();
  // Carries an empty value, which onGroup reads back as a null pointer, that is, no situation.
  cbItemGroup->addItem(translated("NoSituation", "Aucune"), QVariant());
  int selected = 0;
  for (int i = 0; i < p->GroupsCount(); ++i) {
    TOrmaGroup* g = p->Groups(i);
    // The item data is the bare pointer to the project's group. An entry is therefore good only as
    // long as that group exists, and the box must be refilled after groups have changed.
    cbItemGroup->addItem(g->name(), QVariant::fromValue(static_cast<void*>(g)));
    // One further than the group's position, because "none" takes index 0: the group at position 1
    // is entry 2. If the selected group is not found, "none" stays selected.
    if (g == it->SelectedGroup()) selected = i + 1;
  }
  cbItemGroup->setCurrentIndex(selected);
}

// Collects the facts about program mode and element, lets ItemPageState decide from them alone,
// and then applies the answer to the widgets. A new rule on what is visible belongs in
// ItemPageState; the conditions added here concern the options editor and the Glaser month.
void TtsItem::UpdateItemPageState() {
  TItemPageInput in;
  TdmTharmel* dm = currentDataModule();
  TOrmaItem* it = item();
  in.hasProject = project() != nullptr && it;
  if (dm) {
    in.isLCA = dm->IsLCA();
    in.isPHB = dm->IsPHB();
    in.isBLD = dm->IsBLD();
    in.devVersion = dm->devVersion();
  }
  if (it) {
    in.isDoor = it->IsDoor();
    in.isWindow = it->IsWindow();
    // The record can be null, for instance when none is found for the element; it then counts as
    // neither construction nor catalogue component.
    const TProjectMatDB* rec = it->GetMatDB();
    in.isConstruction = rec && rec->kind() == TProjectMatDBKind::construction;
    in.isCatalogue = rec && rec->kind() == TProjectMatDBKind::catalogue;
    in.hasGroup = it->SelectedGroup() != nullptr;
  }
  const TItemPageState s = ItemPageState(in);
  bbQUMO->setVisible(s.devButtons);
  bbRarevev->setVisible(s.devButtons);
  rgElemType->setVisible(s.elemType);
  for (int tag : {5, 6})
    if (QAbstractButton* b = FTypeGroup->button(tag)) b->setEnabled(s.internalEnabled);
  gbSituation->setVisible(s.situationBox);
  paResumeU->setVisible(s.resumeU);
  paResumeLCA->setVisible(s.construction);
  laParentZone->setVisible(s.construction);
  cbParentZoneCateg->setVisible(s.construction);
  laItemArea->setVisible(s.construction);
  edItemArea->setVisible(s.construction);
  laItemAreaUnit->setVisible(s.construction);
  SetTabShown(pcItem, pcItem->indexOf(tsSummary), s.construction);
  SetTabShown(pcItem, pcItem->indexOf(tsEcobilan), s.construction);
  SetTabShown(pcItem, pcItem->indexOf(tsPHB), s.resumeU);
  laItemGroup->setVisible(s.groupChoice);
  cbItemGroup->setVisible(s.groupChoice);
  // Adding and editing both need the options dialog, so the two buttons stay hidden until an
  // editor is set; setOptionsEditor runs this method again for that reason. Choosing among
  // existing situations works without it.
  bbAddGroup->setVisible(s.groupChoice && FOptionsEditor != nullptr);
  bbEditGroup->setVisible(s.groupChoice && FOptionsEditor != nullptr);
  bbEditGroup->setEnabled(s.editGroupEnabled);
  laLCASituation->setVisible(s.lcaSituation);
  cbLCASituation->setVisible(s.lcaSituation);
  for (QWidget* w : FDynamicLabels) w->setVisible(s.glaserOptions);
  // The month of the Glaser diagram only for a construction (a catalogue component has no layers).
  laGlaserWantedMonth->setVisible(s.glaserOptions && in.isConstruction);
  cbGlaserWantedMonth->setVisible(s.glaserOptions && in.isConstruction);
  ckGlaserDrawOpt->setVisible(s.glaserOptions);
  // The advert box: shown while an advert matches the element; the advert shown stays until the user asks
  // for the next one or another element needs another advert.
  showAdvert(false);
}

// The number that ties FResults to the material records it refers to; 0 while there is no
// registry.
quint64 TtsItem::registryGeneration() const {
  TdmTharmel* dm = currentDataModule();
  const TMaterialList* registry = dm ? dm->MaterialList().materialList() : nullptr;
  return registry ? registry->generation() : 0;
}

// The generation is compared at each call, so results go out of date by themselves when the
// registry moves on, without anybody having to clear FHasResults.
bool TtsItem::resultsCurrent() const {
  return FHasResults && FResultsGeneration == registryGeneration();
}

// Puts FResults on the page, computing it first if it is missing or out of date. To force a new
// computation the caller clears FHasResults beforehand, as recalc and showElement do.
void TtsItem::ShowItemResults() {
  TOrmaItem* it = item();
  if (!it) return;
  // Results of records that a reload of the libraries has freed since are computed again.
  if (!resultsCurrent()) {
    TdmTharmel* dm = currentDataModule();
    FResults = ComputeItemResults(*it, dm && dm->IsPHB(), dm && dm->IsLCA());
    FHasResults = true;
    FResultsGeneration = registryGeneration();
  }
  UpdateItemPageState();
  const TItemResults& r = FResults;
  const QString uUnit = QStringLiteral(" W/(m²·K)");
  laValU->setText(r.u.valid ? number(r.u.U, kUDecimals) + uUnit
                            : translated("ItemNoUValue", "non calculable"));
  // When the label says that the U value cannot be computed, the hint carries the reason kept with
  // the result.
  laValU->setToolTip(r.u.error);
  laValUDynamic->setText(r.dynamicValid ? number(r.uDyn, kUDecimals) + uUnit : QStringLiteral("-"));
  laCapTherm->setText(r.dynamicValid ? number(r.capa, kCapaDecimals) + QStringLiteral(" kJ/(m²·K)")
                                     : QStringLiteral("-"));
  // The condensation verdict; "not asked" and "cannot be verified" are told apart from a verdict.
  QString verdict;
  // The order matters: the risk is looked at only after it is known that the check was asked for
  // and could be made completely, and the drying month is read only for condensation that dries
  // out.
  if (!r.glaserAsked)
    verdict = translated("GlaserNotAsked", "Pas de vérification de la condensation");
  else if (!r.glaserAllChecked)
    verdict =
        translated("GlaserNotChecked", "La condensation ne peut pas être vérifiée pour cette construction");
  else if (r.glaserRisk == glarisk_never)
    verdict = translated("glaser_elem_never", "Pas de condensation");
  else if (r.glaserRisk == glarisk_ok)
    verdict = translated("glaser_elem_ok", "Condensation qui sèche pendant l'année") + QStringLiteral(" (") +
              (dmTharmel() ? dmTharmel()->InttoMonths(r.glaserDryMonth) : FrenchMonthName(r.glaserDryMonth)) +
              QLatin1Char(')');
  else
    verdict = translated("glaser_elem_ko", "Condensation qui ne sèche pas pendant l'année");
  laGlaserVerdict->setText(verdict);
  imGlaserWarning->setVisible(r.glaserAsked && r.glaserAllChecked && r.glaserRisk == glarisk_ko);
  // The LCA summary: per m² of element and per year, with the indicators' names.
  TdmLCA* lcaModule = dmLCA();
  const bool lcaShown = r.lcaAsked && r.lcaOk;
  gbItemLCASummary->setVisible(lcaShown);
  // The label takes the indicator's full name, failing that its short name, and failing that its
  // number, so that a row has a caption even without the LCA module.
  for (int k = 1; k <= LCAIndCount; ++k) {
    QString name = lcaModule ? lcaModule->GetIndicatorFullName(TIndPos(k)) : QString();
    if (name.isEmpty() && lcaModule) name = lcaModule->GetIndicatorName(TIndPos(k));
    laItemInd[k - 1]->setText(name.isEmpty() ? QString::number(k) : name);
    // Without a valid LCA the value is emptied and not just hidden with its box, so no figure of
    // the former element is left in the label.
    laItemValue[k - 1]->setText(
        lcaShown ? ItemImpactPerM2Year(r.impacts.impTotal, k, r.lcaArea, project() ? project()->bls() : 1)
                 : QString());
  }
  QStringList lca;
  if (r.lcaAsked && !r.lcaOk)
    lca << translated("ItemNoLCA", "Ecobilan non calculable") +
               (r.lcaError.isEmpty() ? QString() : u'\n' + r.lcaError);
  // Layers out of the LCA: the figures above are those of the other layers.
  if (r.lcaAsked) lca << r.lcaNotLinked;
  laItemLCA->setText(lca.join(u'\n'));
  // The drawings read the results' materials at each paint: nothing is drawn once the libraries freed them
  // (a paint while they are read again), until the results are computed again.
  pbDraw->setSource([this] { return resultsCurrent() ? FResults.sections : TMatSections(); },
                    it->OwnerEnvType());
  pbDrawCond->setSource([this] { return resultsCurrent() ? FResults.glaserSection : TGlaserSection(); },
                        r.glaserMonth, it->GlaserDrawOpt());
  // Only asks for the reports; the laying out and the picture are the work of UpdateItemReport.
  if (FReportRequest) FReportRequest();
}

// ---------------------------------------------------------------------------------------------------------
// Report previews

void TtsItem::UpdateItemReport(TOrmaItem* it) {
  // Lays out both reports and draws the picture of one element. Membership in the project is
  // tested again because the call can come after a delay, when the element may no longer be there.
  TOrmaProject* p = project();
  if (!it || !p || p->IndexOf(it) < 0) return;
  // Made for the first report and kept for the later ones, which is why its tables are emptied
  // before each use.
  if (!FReportModels) FReportModels = std::make_unique<TdmReportModels>();
  TdmReportModels& models = *FReportModels;
  models.EmptyTables();
  models.RetranslateModule();
  TdmTharmel* dm = currentDataModule();
  TMaterialList* registry = dm ? dm->MaterialList().materialList() : nullptr;
  models.matModels().setMaterialList(registry);

  // The records of the element's construction or component, laid out at once; the prepared pages keep
  // nothing of the records, which are emptied again.
  QString country, libraryName;
  int varId = 0;
  const TBasicMaterialDB* record = FindItemMaterialDB(registry, *it, country, libraryName, varId);
  QStringList missing;
  // Cleared before the record is tested: an element without a record, or one that cannot be added
  // to the models, gets empty previews and not the pages of the element shown before.
  FReportPages.clear();
  FLegendPages.clear();
  if (record && AddItemToReportModels(models, *it, missing)) {
    models.PrepareMaterialReport(p, MatReportOptionChecks(matrptO_AllExceptFirstAndCommentsAndLCA),
                                 FReportPages);
    models.PrepareMaterialsLegend(FLegendPages);
  }
  models.EmptyTables();
  // The cast gives null for a component and also for a missing record, so both count as "no
  // construction" in what follows.
  const bool construction = dynamic_cast<const TConstructionMaterialDB*>(record) != nullptr;
  if (QAction* edit = FFrame.action(QStringLiteral("acOrma__ItemEdit"))) edit->setVisible(construction);
  bbEditLinkedConstruction->setVisible(construction);

  // The picture: the construction's cross-section, or the component's catalogue picture; white otherwise.
  const QSize size = imConstruction->size();
  FitemBitmap = QImage(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined contents, so it is filled before anything is drawn; the white also
  // remains where a catalogue picture leaves a margin.
  FitemBitmap.fill(Qt::white);
  bool download = false;
  if (construction) {
    // The painter lives only in this block: it has to be finished with the image before the image
    // is made into a pixmap below.
    QPainter painter(&FitemBitmap);
    it->DrawTo(painter, size.width(), size.height());
  } else {
    QImage cached;
    if (loadCataloguePicture(record, cached, download) && !cached.isNull()) {
      QPainter painter(&FitemBitmap);
      // Scaled to fit with its proportions kept, then centred: a picture of 360 by 240 in a field
      // of 180 by 180 becomes 180 by 120 and is drawn at x = 0, y = 30.
      const QImage scaled = cached.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      painter.drawImage((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2, scaled);
    }
  }
  if (QAction* a = FFrame.action(QStringLiteral("ac__DownloadImage"))) a->setVisible(download);
  // A tool button takes its text and enabled state from its default action but not its visibility,
  // so both are set.
  bbDownloadImage->setVisible(download);
  imConstruction->setPixmap(QPixmap::fromImage(FitemBitmap));

  ShowSideLabels(*it, laConsTopLeft, laConsTopRight, laConsBottom);

  laOriginalName->setText(record ? libraryName : QString());
  // Both positions are relative to the same parent, so their difference is the way to the name
  // field: with the field at 120 and the label at 10, the margin is 120 - 10 + 4 = 114. It is kept
  // from going below zero if the label lies further right.
  laOriginalName->setContentsMargins(
      std::max(0, edItemName->geometry().left() - laOriginalName->geometry().left() + kOriginalNameIndent), 0,
      0, 0);
  showPreparedReports();
}

// Hands pages only to the preview on the tab in front. The other tab's pages wait in their member
// and are handed over when that tab is chosen, which calls this method again.
void TtsItem::showPreparedReports() {
  if (pcItem->currentWidget() == tsSummary) {
    frxPreviewItem->setReport(FLegendPages);
  } else if (pcItem->currentWidget() == tsPHB) {
    // Put together anew on each call; without the clearing, returning to the tab would append the
    // same pages once more.
    frComposite.clear();
    frComposite.append(FReportPages);
    frxPrevItem->setReport(frComposite);
  }
}

// Has three outcomes: true with the picture loaded; false with download set, when the picture has
// a file name but the file is not on disk; false without download, when there is no name or the
// file cannot be read. The file name depends on the active language.
bool TtsItem::loadCataloguePicture(const TBasicMaterialDB* record, QImage& picture, bool& download) const {
  download = false;
  TdmTharmel* dm = currentDataModule();
  if (!record || !dm || !dm->dico()) return false;
  const QString file = CataloguePictureFile(*record, dm->dico()->ActiveLangName());
  if (file.isEmpty()) return false;
  download = !QFile::exists(file);
  return !download && picture.load(file);
}

// Clearing FHasResults makes ShowItemResults compute even though the registry is unchanged, which
// is needed after an edit to the element itself. Returns the element computed, or null if none is
// shown.
TOrmaElem* TtsItem::recalc() {
  TOrmaItem* it = item();
  if (!it) return nullptr;
  FHasResults = false;
  ++FRecalcCount;
  ShowItemResults();
  return it;
}

// ---------------------------------------------------------------------------------------------------------
// Write-back side

void TtsItem::writeBack(bool recalculate, bool report) {
  // The common end of the edit handlers, called after the value was stored. Recalculation is for
  // values the results depend on. onName passes false twice, since it runs at each keystroke; the
  // report then waits for onNameExit.
  TOrmaItem* it = item();
  if (!it) return;
  it->SetModified();
  if (recalculate) FFrame.RecalcCurrentNode();
  if (report && FReportRequest) FReportRequest();
}

void TtsItem::onName() {
  if (filling()) return;
  FItem->setName(edItemName->text());
  writeBack(false, false);
}

void TtsItem::Rename(const QString& name) {
  if (!item()) return;
  // Set only if it differs, because setText moves the cursor to the end and clears the undo
  // history. The name is stored directly, as setText does not lead to onName.
  if (edItemName->text() != name) edItemName->setText(name);
  FItem->setName(name);
  writeBack(false, true);
}

// Leaving the name: a change not stored yet is stored; the report follows the name (leaving an unchanged
// name changes nothing).
void TtsItem::onNameExit() {
  // In this order the report is asked for after the last text has reached the element.
  if (filling()) return;
  if (FItem->name() != edItemName->text()) onName();
  if (FReportRequest) FReportRequest();
}

void TtsItem::onArea() {
  // Text the field cannot read as a number stores nothing, so the element keeps its last valid
  // area while the user is still typing. Zero passes; only values below it are refused.
  if (filling() || !edItemArea->IsValid()) return;
  if (edItemArea->Value() < 0) {
    // Refused: the element keeps its area; the field keeps what was typed, tinted, with the reason, until it
    // is left and shows the kept area again.
    const auto say = [] { return translated("ItemAreaNegative", "Une surface ne peut pas être négative."); };
    edItemArea->ShowRefused(say(), FItem->area());
    FFrame.ShowStatus(TStatusSentence::Said(say));
    return;
  }
  FItem->setArea(edItemArea->Value());
  writeBack(true, false);
}

void TtsItem::onZone() {
  if (filling() || cbParentZoneCateg->currentIndex() < 0) return;
  // The stored number is the entry's value and not its position: -1 for heated, 0 for unheated, 1
  // to 12 for the categories.
  FItem->setParentZone(cbParentZoneCateg->currentData().toInt());
  writeBack(true, false);
}

// One button stands for three fields: envelope type, internal flag and roof type. They go into
// ApplyItemTypeTag with their present values and are all stored afterwards. ShowItemPage goes the
// other way with ItemTypeTag, so the two functions have to agree on the tags.
void TtsItem::onType(int tag) {
  if (filling()) return;
  TParentEnveloppeType env = FItem->OwnerEnvType();
  bool internal = FItem->IsInternal();
  TOrmaRoofType roof = FItem->RoofType();
  ApplyItemTypeTag(tag, env, internal, roof);
  FItem->setOwnerEnvType(env);
  FItem->setIsInternal(internal);
  FItem->setRoofType(roof);
  writeBack(true, true);
}

void TtsItem::onLCASituation() {
  if (filling() || cbLCASituation->currentIndex() < 0) return;
  // Translates the position in the list into the stored value; ShowItemPage uses AgainstIndex for
  // the way back. The order of the entries in buildTexts has to match both.
  FItem->setAgainst(AgainstOfIndex(cbLCASituation->currentIndex()));
  writeBack(true, true);
}

void TtsItem::onGroup() {
  if (filling() || cbItemGroup->currentIndex() < 0) return;
  FItem->setSelectedGroup(static_cast<TOrmaGroup*>(cbItemGroup->currentData().value<void*>()));
  writeBack(true, false);
  // Whether the edit button is enabled depends on a situation being selected, which may just have
  // changed.
  UpdateItemPageState();
}

void TtsItem::setOptionsEditor(TOptionsEditor editor) {
  FOptionsEditor = std::move(editor);
  if (item()) UpdateItemPageState();
}

void TtsItem::onAddGroup() {
  TOrmaProject* p = project();
  if (!p || !FOptionsEditor) return;
  // The situation joins the project before the dialog opens, since its options are the dialog's
  // starting values. The dialog works on local copies of name and options, which are stored only
  // once it was accepted.
  TOrmaGroup* group = p->AddGroup(true);
  TOrmaCalcOptions opts = group->calcoptions();
  opts.EnableCondensationCalc = true;
  QString name = translated("NewGroup", "Nouvelle situation");
  bool accepted = false;
  QString error;
  // An exception must not leave this method: the new situation would stay in the project unasked
  // for, and Qt does not support exceptions passing out of a slot through its event loop.
  try {
    accepted = FOptionsEditor(opts, &name);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!accepted) {
    // Cancelled, or the dialog could not open (no climate station): the new situation goes again, and
    // the reason why the dialog did not open reaches the user.
    p->DeleteGroup(group, true);
    if (!error.isEmpty())
      if (TdmTharmel* dm = currentDataModule()) dm->ShowMessage(QString(), error);
    return;
  }
  group->setName(name);
  group->setCalcoptions(opts);
  if (FSituationsChanged) FSituationsChanged();
  // Asked for only now, after the dialog. Without an element on the page the situation stays in
  // the project, selected by none.
  TOrmaItem* it = item();
  if (it && !FFrame.UpdatingFromData()) {
    // Set before the list is filled again, because FillItemGroups selects the entry that matches
    // the element's situation.
    it->setSelectedGroup(group);
    it->SetModified();
    FillItemGroups();
    UpdateItemPageState();
    FFrame.RecalcCurrentNode();
  }
}

void TtsItem::onEditGroup() {
  TOrmaItem* it = item();
  TOrmaProject* p = project();
  if (!it || !p || !FOptionsEditor || !it->SelectedGroup()) return;
  TOrmaGroup* group = it->SelectedGroup();
  TOrmaCalcOptions opts = group->calcoptions();
  // The dialog opens with the condensation check on, whatever the situation had stored; accepting
  // without touching that choice stores it as on.
  opts.EnableCondensationCalc = true;
  bool accepted = false;
  try {
    // The name is not up for editing here, so null is passed where onAddGroup passes a text to
    // fill.
    accepted = FOptionsEditor(opts, nullptr);
  } catch (const std::exception& e) {
    if (TdmTharmel* dm = currentDataModule()) dm->ShowMessage(QString(), QString::fromUtf8(e.what()));
  }
  if (!accepted) return;
  group->setCalcoptions(opts);
  // The project is marked and not the element: the situation belongs to the project, and other
  // elements may have selected it too.
  p->SetModified();
  if (FSituationsChanged) FSituationsChanged();
  FillItemGroups();
  FFrame.RecalcCurrentNode();
}

void TtsItem::onGlaserMonth() {
  if (filling() || cbGlaserWantedMonth->currentIndex() < 0) return;
  FItem->setGlaserWantedMonth(cbGlaserWantedMonth->currentIndex());
  writeBack(true, true);
}

void TtsItem::onGlaserDrawOpt() {
  if (filling()) return;
  FItem->setGlaserDrawOpt(ckGlaserDrawOpt->isChecked() ? gldwopt_AirThickAsX : gldwopt_ThickAsX);
  writeBack(true, true);
}

void TtsItem::onPresentInReport() {
  if (filling()) return;
  FItem->setPresentInReport(ckPresentInReport->isChecked());
  writeBack(false, false);
}

void TtsItem::onZoneNH() {
  if (filling()) return;
  writeBack(true, false);
}

void TtsItem::onQumo() {
  TOrmaItem* it = item();
  if (it && FQumoTool) FQumoTool(it->QUMOstring());
}

// ---------------------------------------------------------------------------------------------------------
// Advert box

void TtsItem::setAdvertSource(TAdvertSource source) {
  FAdvertSource = std::move(source);
  FAdvert.reset();
  if (item()) showAdvert(false);
}

// Builds an advert source over the program's own adverts. The state is held by a shared pointer,
// so copies of the returned function go on from the same advert, while a second call of
// ProgramAdverts starts with a state of its own. The adverts are loaded when one is first asked
// for.
TtsItem::TAdvertSource TtsItem::ProgramAdverts() {
  struct TState {
    TAdverts adverts;
    bool loaded = false;
    QString filter;
    std::optional<TItemAdvert> shown;
  };
  auto state = std::make_shared<TState>();
  return [state](const TOrmaItem& item, bool next) -> std::optional<TItemAdvert> {
    if (!state->loaded) {
      state->adverts.LoadAdverts();
      state->loaded = true;
    }
    TAdvertElement e;
    e.kind = TAdvertElement::Construction;
    e.isWall = item.OwnerEnvType() == evtp_wall;
    e.isFloor = item.OwnerEnvType() == evtp_floor;
    e.isRoof = item.OwnerEnvType() == evtp_roof;
    const TLCAAgainst against = item.GetAgainst();
    e.againstOutside = against == LCAagExt;
    e.againstEarth = against == LCAagGrd;
    e.againstUnheated = against == LCAagZnh;
    e.slantedRoof = item.RoofType() == roofSlanted;
    QString filter;
    if (!state->adverts.IsAdvertAndGetFilter(e, filter)) return std::nullopt;
    // A new advert is taken when the user asks for the next one, when the element leads to another
    // filter, or when none was shown yet. UpdateItemPageState asks without "next" after each
    // recalculation, so without this test the advert would change with every edit.
    if (next || filter != state->filter || !state->shown) {
      TdmTharmel* dm = currentDataModule();
      TAdvertText text;
      // Language 0 is used without a dictionary. If no advert comes, the remembered advert and
      // filter stay as they were and the box is hidden for now.
      if (!state->adverts.ShowAdvert(e, dm && dm->dico() ? dm->dico()->ActiveLang() : 0, text))
        return std::nullopt;
      state->shown = TItemAdvert{text.name, text.description, text.link};
      state->filter = filter;
    }
    return state->shown;
  };
}

void TtsItem::showAdvert(bool next) {
  TOrmaItem* it = item();
  std::optional<TItemAdvert> ad = it && FAdvertSource ? FAdvertSource(*it, next) : std::nullopt;
  gbAdvert->setVisible(ad.has_value());
  // Cleared together with the box when there is no element, source or matching advert, so that
  // onAdvertLink has nothing left to open.
  FAdvert = ad;
  if (!ad) return;
  laAdvertName->setText(ad->name);
  laAdvertName->setToolTip(ad->link);  // the advert's link as the name's hint
  laAdvertDesc->setText(ad->description);
  laAdvertLink->setEnabled(IsOpenableAdvertLink(ad->link));
}

void TtsItem::onNextAdvert() {
  if (item()) showAdvert(true);
}

// The link is tested again here and does not rely on the label's enabled state. It is opened
// trimmed, in the form in which it was tested.
void TtsItem::onAdvertLink() {
  if (FAdvert && IsOpenableAdvertLink(FAdvert->link) && FLinkOpener) FLinkOpener(FAdvert->link.trimmed());
}
