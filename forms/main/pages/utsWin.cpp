#include "utsWin.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

#include "uControlHelpers.h"
#include "uDicoText.h"
#include "uDisplayNumbers.h"
#include "uGlazing.h"
#include "uNumericEdit.h"
#include "uOrmaProject.h"
#include "uProjectServices.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "uWinDB.h"
#include "udmLCA.h"
#include "udmTharmel.h"
#include "ufmFrameCalculator.h"
#include "ufmSearchGlazing.h"
#include "ufmWinDBRessellers.h"
#include "utsHome.h"
#include "utsItem.h"

namespace {

// The check boxes of the user values of the frame, the glazing and the shutter: identifier, French text.
const char* const kUserLCACaptions[3][2] = {{"WinUserLCAFrame", "Cadre : valeurs propres"},
                                            {"WinUserLCAGlazing", "Vitrage : valeurs propres"},
                                            {"WinUserLCAShutter", "Protection solaire : valeurs propres"}};

// An enumeration value's text: the identifier is its declared name, looked up as given.
struct TNamedValue {
  const char *name, *text;
};

// The frame types by ordinal (TWinFrameType).
const TNamedValue kFrameTypes[kWinFrameTypeCount] = {
    {"FrmWoodMetal", "Bois-métal  60\tmm"},
    {"FrmPVC", "Matière synthétique 50\tmm"},
    {"FrmMetIso", "Profilés métalliques isolés"},
    {"FrmWood0", "Bois  20\tmm"},
    {"FrmWood1", "Bois  30\tmm"},
    {"FrmWood2", "Bois  40\tmm"},
    {"FrmWood3", "Bois  50\tmm"},
    {"FrmWood4", "Bois  70\tmm"},
    {"FrmWood5", "Bois  100\tmm"},
    {"FrmWood6", "Bois  130\tmm"},
    {"FrmWood7", "Bois  160\tmm"},
    {"FrmPVCMetal", "Polyuretane - métal 50\tmm"},
    {"FrmPVCEmpty0", "PVC - vide  50\tmm"},
    {"FrmPVCEmpty1", "PVC - vide - 3 chambres 50 mm"},
    {"FrmPVCAluins", "PVC - Alu isolé"},
    {"FrmWoodAluXL", "Bois/Alu - XL®"},
    {"FrmPVCXL", "PVC - XL®"},
    {"FrmMetal0", "Profilés métalliques avec coupure thermique 4mm 50\tmm"},
    {"FrmMetal1", "Profilés métalliques avec coupure thermique 6mm 50\tmm"},
    {"FrmMetal2", "Profilés métalliques avec coupure thermique 8mm 60\tmm"},
    {"FrmMetal3", "Profilés métalliques avec coupure thermique 10mm 60\tmm"},
    {"FrmMetal4", "Profilés métalliques avec coupure thermique 12mm 80\tmm"},
    {"FrmMetal5", "Profilés métalliques avec coupure thermique 15mm 80\tmm"},
    {"FrmMetal6", "Profilés métalliques avec coupure thermique 20mm 100\tmm"}};

// The frame materials by ordinal (TTypeMenuiserie).
const TNamedValue kMenuiseries[kTypeMenuiserieCount] = {
    {"typMen_wood", "Bois"},
    {"typMen_PVC", "PVC"},
    {"typMen_ALU", "Aluminium"},
    {"typMen_MET", "Métal"},
    {"typMen_Wood_met", "Bois-métal"},
    {"typMen_Wood_alu", "Bois-aluminium"},
    {"typMen_FacAluGlas", "Façade alu-verre"},
    {"typMen_ALU_Wicline75Evo", "Aluminium Wicline 75 evo"},
    {"typMen_wood_SaphirIntegral", "Bois Saphir Integral"},
    {"typMen_wood_met_SaphirIntegral", "Bois-métal Saphir Integral"}};

// The shutters by ordinal (TLCAShutter).
const TNamedValue kShutters[] = {{"lcaShutterNone", "lcaShutterNone"},
                                 {"lcaShutterAustellStorenMotor", "lcaShutterAustellStorenMotor"},
                                 {"lcaShutterLamellenStorenMotor", "lcaShutterLamellenStorenMotor"},
                                 {"lcaRolladenStorenMotor", "lcaRolladenStorenMotor"}};

// The KBOB glazing data sets offered, in order.
const char* const kLCAGlazings[] = {
    "F9C5864D-7143-472A-A4CB-7ED4DC0B447F", "7785FAA6-5F71-47CC-8753-2694318F593D",
    "235E295B-72C0-461F-8320-6D07BA2F7021", "7D185B01-5484-4A8B-A8F5-73CB990EE890",
    "C52C5B31-C765-4594-852A-0894882A8ED1", "43101D99-1D7B-4082-B62D-BF509227B57E",
    "8C429A3C-65E9-423C-BB08-626C4639C97B", "D6D60F63-0AC6-4F65-A665-23893EFE55EE",
    "9D1F01AD-FA63-4F98-AFF3-157F4000D8B3", "14DFC8C9-C915-43A2-AE52-7B78F5948269",
    "C17242EF-5C5D-430E-A900-4449A1BC8082"};

constexpr int kWinUDecimals = 3;
constexpr int kShareDecimals = 2;
constexpr int kLCADecimals = 1;
constexpr int kFractionDecimals = 1;
constexpr long double kPercent = 100;
constexpr int kFrameBarMax = 10;
constexpr int kDefaultLifespan = 30;
constexpr int kGroupIconHeight = 48;
// Roles of the producer-group rows.
constexpr int kGroupIdRole = Qt::UserRole;
constexpr int kGroupTypeRole = Qt::UserRole + 1;
// The glazing lookup's columns: name, U, gp, light transmittance.
constexpr int kGlazingLookupColumns = 4;
constexpr int kGlazingLookupDecimals = 2;
constexpr int kGlazingLookupWidthChars = 60;

QString winNumber(long double value, int decimals) {
  return FormatDisplayNumber(double(RoundToDigits(value, decimals)), decimals);
}

// The shortest text of a value in the user's number format.
QString winShortNumber(long double value) {
  return FormatDisplayDigits(double(value), 15);
}

// The page's numeric fields read a value with its sign, so that a value the window cannot hold is refused
// with the reason (see takeTyped) instead of being handed on as 0.
TNumericEdit* numberEdit(QWidget* parent, const char* name, TValueType type, int decimals) {
  auto* e = new TNumericEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->SetValueType(type);
  e->SetValueRange(vrAll);
  e->SetDecimal(decimals);
  return e;
}

// What a window value may be: never negative; a count or lifespan at least 1; a fraction at most 1.
enum class TWinValueKind { NonNegative, Area, AtLeastOne, Fraction };

// The reason a typed value is refused; empty when the window can hold it.
std::function<QString()> refusalOf(TWinValueKind kind, long double value) {
  if (kind == TWinValueKind::AtLeastOne && value < 1)
    return [] { return translated("WinValueAtLeastOne", "Cette valeur doit être d'au moins 1."); };
  if (std::signbit(value)) {  // "-0" too: typed on, "-0.5" follows
    if (kind == TWinValueKind::Area)
      return [] { return translated("ItemAreaNegative", "Une surface ne peut pas être négative."); };
    return [] { return translated("msgTecNegative", "Cette valeur ne peut pas être négative."); };
  }
  if (kind == TWinValueKind::Fraction && value > 1)
    return [] { return translated("WinValueFraction", "Cette valeur doit être comprise entre 0 et 1."); };
  return {};
}

// True when the field's value may be stored. Else the window keeps `kept`: the field keeps what was typed,
// tinted, with the reason (also in the status bar), until it is left and shows the kept value again.
bool takeTyped(TfmMain& frame, TNumericEdit* e, TWinValueKind kind, long double kept) {
  const std::function<QString()> say = refusalOf(kind, e->Value());
  if (!say) return true;
  e->ShowRefused(say(), kept);
  frame.ShowStatus(TStatusSentence::Said(say));
  return false;
}

QLabel* winLabel(QWidget* parent, const char* name, const QString& text = QString()) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* text) {
  auto* c = new QCheckBox(QString::fromUtf8(text), parent);
  c->setObjectName(QLatin1String(name));
  return c;
}

// The picture of a product shape: its leaves as rectangles, the opening ones crossed.
QPixmap shapePicture(int shape) {
  constexpr int w = 40, h = 40;
  QPixmap pm(w, h);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setPen(QPen(Qt::darkGray, 1));
  const int leaves = shape == 3 ? 3 : shape == 4 ? 4 : shape == 1 ? 1 : 2;
  const bool transom = shape == 5 || shape == 6;
  const int top = transom ? 12 : 2;
  if (transom) p.drawRect(2, 2, w - 5, top - 3);
  for (int i = 0; i < leaves; ++i) {
    const int x = 2 + i * (w - 4) / leaves, lw = (w - 4) / leaves - 1;
    p.drawRect(x, top, lw, h - top - 3);
    if (i % 2 == 0) {
      p.drawLine(x, top, x + lw, top + (h - top - 3) / 2);
      p.drawLine(x + lw, top + (h - top - 3) / 2, x, h - 3);
    }
  }
  return pm;
}

}  // namespace

QSize ProducerGlyphSize(QSize logo) {
  if (logo.height() <= 0) return QSize();
  const int width = int(std::lround(double(logo.width()) * kProducerGlyphHeight / logo.height()));
  return QSize(width, kProducerGlyphHeight);
}

TWindowResults ComputeWindowResults(TOrmaWindow& window, bool isLCA) {
  TWindowResults r;
  r.ready = window.IsReadyForCalculus(r.notReady);
  r.values = window.Calc();
  r.lcaAsked = isLCA;
  if (isLCA && r.ready) {
    TLCAElement el;
    r.lcaOk = window.CalcLCA(el);
    if (r.lcaOk) r.impacts = el.output;
    FreeLCAElement(el);
  }
  return r;
}

TtsWin::TtsWin(TfmMain& frame, QWidget* parent) : QWidget(parent), FFrame(frame) {
  setObjectName(QStringLiteral("tsWindow"));
  FGlazingSearch = [](TGlazingList* list, TGlazing* start, QWidget* parent) {
    return TfmSearchGlazing::Search(list, start, kGlzKindGlazing, parent);
  };
  FFrameCalculator = [](TFrameDims& dims, const QString& name, QWidget* parent) {
    return ShowFrameCalculator(dims, name, true, parent);
  };
  build();
  buildTexts();
}

TtsWin::~TtsWin() = default;

// ---------------------------------------------------------------------------------------------------------
// Building

void TtsWin::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll);
  auto* body = new QWidget(scroll);
  scroll->setWidget(body);
  auto* lay = new QVBoxLayout(body);
  lay->addWidget(buildNamePanel());
  pcWinType = new QStackedWidget(body);
  pcWinType->setObjectName(QStringLiteral("pcWinType"));
  tsWinStd = buildStdPage();
  tsWinProducer = buildProducerPage();
  pcWinType->addWidget(tsWinStd);
  pcWinType->addWidget(tsWinProducer);
  lay->addWidget(pcWinType);
  lay->addWidget(buildLCABox());
  pcWin = new QTabWidget(body);
  pcWin->setObjectName(QStringLiteral("pcWin"));
  tsPHB = buildResultsTab();
  pcWin->addTab(tsPHB, QStringLiteral("Physique du bâtiment"));
  tsEcobilan = new QWidget(pcWin);
  tsEcobilan->setObjectName(QStringLiteral("tsWin__Ecobilan"));
  new QVBoxLayout(tsEcobilan);
  laWinLCA = winLabel(tsEcobilan, "laWinLCA");
  laWinLCA->setTextFormat(Qt::PlainText);
  tsEcobilan->layout()->addWidget(laWinLCA);
  pcWin->addTab(tsEcobilan, QStringLiteral("Ecobilan"));
  lay->addWidget(pcWin, 1);
}

QWidget* TtsWin::buildNamePanel() {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("paWinTop"));
  auto* form = new QFormLayout(panel);
  edWinName = new QLineEdit(panel);
  edWinName->setObjectName(QStringLiteral("edWinName"));
  form->addRow(winLabel(panel, "la__WinName", QStringLiteral("Nom")), edWinName);
  enNbObjects = numberEdit(panel, "enNbObjects", vtInteger, 0);
  enNbObjects->SetFloatFormat(ffGeneral);
  enNbObjects->SetValue(1);
  laNbObjects = winLabel(panel, "la__NbObjectsWindows", QStringLiteral("Nombre de fenêtres"));
  form->addRow(laNbObjects, enNbObjects);
  cbWinParentZoneCateg = new QComboBox(panel);
  cbWinParentZoneCateg->setObjectName(QStringLiteral("cbWinParentZoneCateg"));
  form->addRow(winLabel(panel, "la__WinParentZone", QStringLiteral("Zone")), cbWinParentZoneCateg);
  ckWinDBProducts = checkBox(panel, "ck__WinDBProducts", "Produits de fabricants");
  form->addRow(ckWinDBProducts);

  connect(edWinName, &QLineEdit::textEdited, this, [this] {
    if (filling()) return;
    Rename(edWinName->text());
  });
  connect(enNbObjects, &TNumericEdit::changed, this, [this] {
    if (filling() || !enNbObjects->IsValid()) return;
    if (!takeTyped(FFrame, enNbObjects, TWinValueKind::AtLeastOne, FWin->FNbObjects)) return;
    FWin->FNbObjects = int(std::lround(double(enNbObjects->Value())));
    writeBack();
  });
  connect(cbWinParentZoneCateg, &QComboBox::currentIndexChanged, this, [this] {
    if (filling() || cbWinParentZoneCateg->currentIndex() < 0) return;
    FWin->FParentZone = cbWinParentZoneCateg->currentData().toInt();
    writeBack();
  });
  connect(ckWinDBProducts, &QCheckBox::clicked, this, [this] {
    if (filling()) return;
    // The tick only says what the window is: its dimensions, frame and glazing stay until a product is
    // chosen, so unticking again finds the window as it was.
    FWin->FIsWinDBProduct = ckWinDBProducts->isChecked();
    if (FWin->FIsWinDBProduct) FillWinDBControls();
    UpdateWindowPageState();
    writeBack();
  });
  return panel;
}

QWidget* TtsWin::buildStdPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsWinStd"));
  auto* grid = new QGridLayout(page);

  // Dimensions
  auto* dims = new QGroupBox(QStringLiteral("Dimensions"), page);
  dims->setObjectName(QStringLiteral("rg__DimWinNew"));
  auto* dl = new QGridLayout(dims);
  rbDimSimple = new QRadioButton(QStringLiteral("Simplifiées"), dims);
  rbDimSimple->setObjectName(QStringLiteral("rbDimSimple"));
  rbDimDetailed = new QRadioButton(QStringLiteral("Détaillées"), dims);
  rbDimDetailed->setObjectName(QStringLiteral("rbDimDetailed"));
  dl->addWidget(rbDimSimple, 0, 0);
  dl->addWidget(rbDimDetailed, 0, 1);
  bbShowframeCalculator = new QPushButton(QStringLiteral("+"), dims);
  bbShowframeCalculator->setObjectName(QStringLiteral("bbShowframeCalculator"));
  dl->addWidget(bbShowframeCalculator, 0, 2);
  dl->addWidget(winLabel(dims, "la__WinArea", QStringLiteral("Surface")), 1, 0);
  enWinArea = numberEdit(dims, "enWinArea", vtFloat, 2);
  laAreaBItem = winLabel(dims, "laArea_BItem");
  dl->addWidget(enWinArea, 1, 1);
  dl->addWidget(laAreaBItem, 1, 1);
  dl->addWidget(winLabel(dims, "laWinAreaUnit", QStringLiteral("m²")), 1, 2);
  grid->addWidget(dims, 0, 0);

  // Frame
  auto* frame = new QGroupBox(QStringLiteral("Cadre"), page);
  frame->setObjectName(QStringLiteral("gb__WinFrame"));
  auto* fl = new QGridLayout(frame);
  ckWinFrameTypeCheck = checkBox(frame, "ck__WinFrameTypeCheck", "Matériau et valeur U du cadre");
  fl->addWidget(ckWinFrameTypeCheck, 0, 0, 1, 3);
  cbWinFrameType = new QComboBox(frame);
  cbWinFrameType->setObjectName(QStringLiteral("cbWinFrameType"));
  fl->addWidget(cbWinFrameType, 1, 0, 1, 3);
  laTypeMenuiserie = winLabel(frame, "la__TypeMenuiserie", QStringLiteral("Matériau"));
  cbTypeMenuiserie = new QComboBox(frame);
  cbTypeMenuiserie->setObjectName(QStringLiteral("cbTypeMenuiserie"));
  fl->addWidget(laTypeMenuiserie, 2, 0);
  fl->addWidget(cbTypeMenuiserie, 2, 1, 1, 2);
  auto* laUf = winLabel(frame, "la__Frm_U_Value", QStringLiteral("Uf"));
  enFrmUValue = numberEdit(frame, "enFrm_U_Value", vtFloat, 2);
  enFrmUValue->SetFloatFormat(ffGeneral);
  auto* laUfUnit = winLabel(frame, "laFrm_U_ValueUnit", QStringLiteral("W/(m²·K)"));
  fl->addWidget(laUf, 3, 0);
  fl->addWidget(enFrmUValue, 3, 1);
  fl->addWidget(laUfUnit, 3, 2);
  FFrameU = {laUf, enFrmUValue, laUfUnit};
  ckFrmFractionCheck = checkBox(frame, "ck__Frm_FractionCheck", "Part de cadre");
  enFrmFraction = numberEdit(frame, "enFrm_Fraction", vtFloat, 1);
  enFrmFraction->SetScaleValue(100);
  enFrmFraction->SetFloatFormat(ffGeneral);
  laFrmFraction = winLabel(frame, "laFrm_Fraction");
  fl->addWidget(ckFrmFractionCheck, 4, 0);
  // In place of the check box, which only simplified dimensions offer: what the computed value is.
  laFrmFractionCaption = winLabel(frame, "la__Frm_FractionCheck", QStringLiteral("Part de cadre"));
  fl->addWidget(laFrmFractionCaption, 4, 0);
  fl->addWidget(enFrmFraction, 4, 1);
  fl->addWidget(laFrmFraction, 4, 1);
  fl->addWidget(winLabel(frame, "laFrmFractionUnit", QStringLiteral("%")), 4, 2);
  paWinFrame = new QWidget(frame);
  paWinFrame->setObjectName(QStringLiteral("paWinFrame"));
  auto* bl = new QHBoxLayout(paWinFrame);
  bl->setContentsMargins(0, 0, 0, 0);
  TBFrmBar = new QSlider(Qt::Horizontal, paWinFrame);
  TBFrmBar->setObjectName(QStringLiteral("TBFrmBar"));
  TBFrmBar->setRange(0, kFrameBarMax);
  TBFrmBar->setValue(5);
  bl->addWidget(winLabel(paWinFrame, "la__FrmBarSmall", QStringLiteral("Petite")));
  bl->addWidget(TBFrmBar, 1);
  bl->addWidget(winLabel(paWinFrame, "la__FrmBarLarge", QStringLiteral("Grande")));
  fl->addWidget(paWinFrame, 5, 0, 1, 3);
  ckInterLengthCheck = checkBox(frame, "ck__InterLengthCheck", "Longueur de l'intercalaire");
  enInterLength = numberEdit(frame, "enInterLength", vtFloat, 2);
  enInterLength->SetFloatFormat(ffGeneral);
  laInterLength = winLabel(frame, "laInterLength");
  fl->addWidget(ckInterLengthCheck, 6, 0);
  laInterLengthCaption =
      winLabel(frame, "la__InterLengthCheck", QStringLiteral("Longueur de l'intercalaire"));
  fl->addWidget(laInterLengthCaption, 6, 0);
  fl->addWidget(enInterLength, 6, 1);
  fl->addWidget(laInterLength, 6, 1);
  fl->addWidget(winLabel(frame, "laLength1Unit", QStringLiteral("m")), 6, 2);
  auto* laPsi = winLabel(frame, "la__U_Value_LinWin", QStringLiteral("Psi intercalaire"));
  enUValueLin = numberEdit(frame, "enU_Value_Lin", vtFloat, 3);
  enUValueLin->SetFloatFormat(ffGeneral);
  auto* laPsiUnit = winLabel(frame, "laPhi", QStringLiteral("W/(m·K)"));
  fl->addWidget(laPsi, 7, 0);
  fl->addWidget(enUValueLin, 7, 1);
  fl->addWidget(laPsiUnit, 7, 2);
  FThermalBridge = {laPsi, enUValueLin, laPsiUnit};
  grid->addWidget(frame, 0, 1, 2, 1);

  // Glazing
  auto* glz = new QGroupBox(QStringLiteral("Vitrage"), page);
  glz->setObjectName(QStringLiteral("gb__WinGlazing"));
  auto* gl = new QGridLayout(glz);
  ckGlzCheck = checkBox(glz, "ck__glz_check", "Valeurs du vitrage saisies");
  gl->addWidget(ckGlzCheck, 0, 0, 1, 3);
  lcGlzType = new QComboBox(glz);
  lcGlzType->setObjectName(QStringLiteral("lcGlz_Type"));
  lcGlzType->setMinimumContentsLength(24);
  lcGlzType->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // The list shows each glazing's name, U, gp and light transmittance in columns; the box its name.
  lcGlzType->setModel(new QStandardItemModel(0, kGlazingLookupColumns, lcGlzType));
  {
    auto* view = new QTableView(lcGlzType);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setMinimumWidth(lcGlzType->fontMetrics().averageCharWidth() * kGlazingLookupWidthChars);
    lcGlzType->setView(view);
  }
  bbSearchGlz = new QPushButton(QStringLiteral("..."), glz);
  bbSearchGlz->setObjectName(QStringLiteral("bbSearchGlz"));
  bbShowGlazing = new QPushButton(QStringLiteral("+"), glz);
  bbShowGlazing->setObjectName(QStringLiteral("bbShowGlazing"));
  bbShowGlazing->setVisible(false);
  auto* glzButtons = new QHBoxLayout;
  glzButtons->addWidget(bbSearchGlz);
  glzButtons->addWidget(bbShowGlazing);
  gl->addWidget(lcGlzType, 1, 0, 1, 2);
  gl->addLayout(glzButtons, 1, 2);
  // The glazing names take the room the buttons leave.
  gl->setColumnStretch(1, 1);
  laGlzValues = winLabel(glz, "laDescU");
  gl->addWidget(laGlzValues, 2, 0, 1, 3);
  auto addValue = [&](int row, const char* labelName, const char* text, TNumericEdit* edit) {
    auto* l = winLabel(glz, labelName, QString::fromUtf8(text));
    gl->addWidget(l, row, 0);
    gl->addWidget(edit, row, 1);
    FGlazingValues << l << edit;
  };
  englzKie = numberEdit(glz, "englz_Kie", vtFloat, 2);
  englzGp = numberEdit(glz, "englz_Gp", vtFloat, 2);
  englzTLum = numberEdit(glz, "englz_TLum", vtFloat, 2);
  englzNb = numberEdit(glz, "englz_nb", vtInteger, 0);
  addValue(3, "laglz_Kie", "Ug [W/(m²·K)]", englzKie);
  addValue(4, "laglz_Gp", "g", englzGp);
  addValue(5, "laglz_TLum", "TL", englzTLum);
  addValue(6, "la__glz_nb", "Nombre de vitrages", englzNb);
  grid->addWidget(glz, 1, 0);

  // Write-back
  auto onNumber = [this](TNumericEdit* e, long double TOrmaWindow::*field,
                         TWinValueKind kind = TWinValueKind::NonNegative, bool whole = false) {
    connect(e, &TNumericEdit::changed, this, [this, e, field, kind, whole] {
      if (filling() || !e->IsValid()) return;
      if (!takeTyped(FFrame, e, kind, FWin.get()->*field)) return;
      FWin.get()->*field = whole ? std::round(e->Value()) : e->Value();
      writeBack();
    });
  };
  onNumber(enWinArea, &TOrmaWindow::FArea, TWinValueKind::Area);
  onNumber(enFrmFraction, &TOrmaWindow::FRatioFrame);
  onNumber(enFrmUValue, &TOrmaWindow::FUFrame);
  onNumber(enInterLength, &TOrmaWindow::FInterLength);
  onNumber(enUValueLin, &TOrmaWindow::FInterPSI);
  onNumber(englzKie, &TOrmaWindow::FKie);
  onNumber(englzGp, &TOrmaWindow::FGp, TWinValueKind::Fraction);
  onNumber(englzTLum, &TOrmaWindow::FTLum, TWinValueKind::Fraction);
  onNumber(englzNb, &TOrmaWindow::FGlzNb, TWinValueKind::NonNegative, true);
  auto onCheck = [this](QCheckBox* c, bool TOrmaWindow::*field) {
    connect(c, &QCheckBox::clicked, this, [this, c, field] {
      if (filling()) return;
      FWin.get()->*field = c->isChecked();
      writeBack();
    });
  };
  onCheck(ckFrmFractionCheck, &TOrmaWindow::FRatioFrameCheck);
  onCheck(ckInterLengthCheck, &TOrmaWindow::FInterLengthCheck);
  onCheck(ckWinFrameTypeCheck, &TOrmaWindow::FWinFrameCheck);
  onCheck(ckGlzCheck, &TOrmaWindow::FWinGlazingCheck);
  connect(rbDimSimple, &QRadioButton::clicked, this, [this] {
    if (filling()) return;
    FWin->FDimType = 0;
    writeBack();
  });
  connect(rbDimDetailed, &QRadioButton::clicked, this, [this] {
    if (filling()) return;
    FWin->FDimType = 1;
    writeBack();
  });
  connect(TBFrmBar, &QSlider::valueChanged, this, [this](int v) {
    if (filling()) return;
    FWin->FRatioFrameBar = v;
    writeBack();
  });
  connect(cbWinFrameType, &QComboBox::currentIndexChanged, this, [this] {
    if (filling() || cbWinFrameType->currentIndex() < 0) return;
    FWin->FWinFrame = TWinFrameType(cbWinFrameType->currentData().toInt());
    writeBack();
  });
  connect(cbTypeMenuiserie, &QComboBox::currentIndexChanged, this, [this] {
    if (filling() || cbTypeMenuiserie->currentIndex() < 0) return;
    FWin->FMenuiserie = TTypeMenuiserie(cbTypeMenuiserie->currentIndex());
    writeBack();
  });
  connect(lcGlzType, &QComboBox::currentIndexChanged, this, [this] {
    if (filling()) return;
    FWin->FWinGlazing = static_cast<TGlazing*>(lcGlzType->currentData().value<void*>());
    writeBack();
  });
  connect(bbSearchGlz, &QPushButton::clicked, this, &TtsWin::onSearchGlazing);
  connect(bbShowGlazing, &QPushButton::clicked, this, &TtsWin::onShowGlazing);
  connect(bbShowframeCalculator, &QPushButton::clicked, this, &TtsWin::onFrameCalculator);
  return page;
}

QWidget* TtsWin::buildProducerPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsWinProducer"));
  auto* grid = new QGridLayout(page);
  auto* top = new QHBoxLayout;
  cbWinDBProducer = new QComboBox(page);
  cbWinDBProducer->setObjectName(QStringLiteral("cbWinDBProducer"));
  top->addWidget(winLabel(page, "la__WinDBProducer", QStringLiteral("Fabricant")));
  top->addWidget(cbWinDBProducer, 1);
  buProducerResseller = new QToolButton(page);
  buProducerResseller->setObjectName(QStringLiteral("buProducerResseller"));
  top->addWidget(buProducerResseller);
  grid->addLayout(top, 0, 0, 1, 2);
  dbWinDBGroupProd = new QListWidget(page);
  dbWinDBGroupProd->setObjectName(QStringLiteral("dbWinDBGroupProd"));
  dbWinDBGroupProd->setIconSize(QSize(kGroupIconHeight, kGroupIconHeight));
  dbWinDBGroupProd->setWordWrap(true);
  dbWinDBGroupProd->setMinimumWidth(220);
  grid->addWidget(dbWinDBGroupProd, 1, 0, 4, 1);

  auto* choices = new QFormLayout;
  cbWinDBSpacebar = new QComboBox(page);
  cbWinDBSpacebar->setObjectName(QStringLiteral("cbWinDBSpacebar"));
  cbWinDBSpacebar->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbWinDBSpacebar->setMinimumContentsLength(20);
  choices->addRow(winLabel(page, "la__WinDBSpacebar", QStringLiteral("Intercalaire")), cbWinDBSpacebar);
  auto* shapes = new QWidget(page);
  shapes->setObjectName(QStringLiteral("paWinDBShapes"));
  auto* sl = new QHBoxLayout(shapes);
  sl->setContentsMargins(0, 0, 0, 0);
  FShapeGroup = new QButtonGroup(this);
  for (int n = 1; n <= kWinShapeCount; ++n) {
    auto* rb = new QRadioButton(shapes);
    rb->setObjectName(QStringLiteral("ckWinDBShape%1").arg(n));
    rb->setIcon(shapePicture(n));
    rb->setIconSize(QSize(32, 32));
    FShapeGroup->addButton(rb, n);
    ckWinDBShape[size_t(n - 1)] = rb;
    sl->addWidget(rb);
  }
  sl->addStretch(1);
  choices->addRow(winLabel(page, "la__WinDBShape", QStringLiteral("Forme")), shapes);
  laWinDBFrame = winLabel(page, "la__WinDBFrame", QStringLiteral("Cadre"));
  cbWinDBFrame = new QComboBox(page);
  cbWinDBFrame->setObjectName(QStringLiteral("cbWinDBFrame"));
  choices->addRow(laWinDBFrame, cbWinDBFrame);
  laWinDBFixNumber = winLabel(page, "la__WinDBFixNumber", QStringLiteral("Nb de parties fixes"));
  enWinDBFixNumber = new QSpinBox(page);
  enWinDBFixNumber->setObjectName(QStringLiteral("enWinDBFixNumber"));
  choices->addRow(laWinDBFixNumber, enWinDBFixNumber);
  laWinDBHautTraverse = winLabel(page, "la__WinDBHautTraverse", QStringLiteral("Hauteur de l'imposte [m]"));
  enWinDBHautTraverse = numberEdit(page, "enWinDBHautTraverse", vtFloat, 2);
  choices->addRow(laWinDBHautTraverse, enWinDBHautTraverse);
  enShdWinWidth = numberEdit(page, "enSHD_WinWidth", vtFloat, 2);
  enShdWinHeight = numberEdit(page, "enShd_WinHeight", vtFloat, 2);
  choices->addRow(winLabel(page, "la__ShdWinWidth", QStringLiteral("Largeur [m]")), enShdWinWidth);
  choices->addRow(winLabel(page, "la__ShdWinHeight", QStringLiteral("Hauteur [m]")), enShdWinHeight);
  auto* checks = new QHBoxLayout;
  ckWinDBPoteauCheck = checkBox(page, "ck__WinDBPoteauCheck", "Poteau de séparation");
  ckWinDBSecure = checkBox(page, "ck__WinDBSecure", "Secure");
  ckWinDBSelfCleaning = checkBox(page, "ck__WinDBSelfCleaning", "Autonettoyante");
  checks->addWidget(ckWinDBPoteauCheck);
  checks->addWidget(ckWinDBSecure);
  checks->addWidget(ckWinDBSelfCleaning);
  choices->addRow(checks);
  auto* values = new QHBoxLayout;
  enWinDBU = winLabel(page, "enWinDBU");
  enWinDBGp = winLabel(page, "enWinDBGp");
  enWinDBTlum = winLabel(page, "enWinDBTlum");
  values->addWidget(winLabel(page, "la__WinDBU", QStringLiteral("Ug")));
  values->addWidget(enWinDBU);
  values->addWidget(winLabel(page, "la__WinDBGp", QStringLiteral("g")));
  values->addWidget(enWinDBGp);
  values->addWidget(winLabel(page, "la__WinDBTlum", QStringLiteral("TL")));
  values->addWidget(enWinDBTlum);
  values->addStretch(1);
  choices->addRow(values);
  grid->addLayout(choices, 1, 1);
  grid->setColumnStretch(1, 1);

  connect(cbWinDBProducer, &QComboBox::currentIndexChanged, this, [this] {
    if (filling() || cbWinDBProducer->currentIndex() < 0) return;
    auto* p = static_cast<TWinProducer*>(cbWinDBProducer->currentData().value<void*>());
    if (!p) return;
    FWin->FWinDBProducer = p->FidWinProducer;
    FWin->SetModified();
    FillWinDBGroups();
    onGroupRow();  // the producer's first group, with its spacers
  });
  connect(dbWinDBGroupProd, &QListWidget::currentRowChanged, this, &TtsWin::onGroupRow);
  connect(cbWinDBSpacebar, &QComboBox::currentIndexChanged, this, [this] {
    if (filling() || cbWinDBSpacebar->currentIndex() < 0) return;
    auto* s = static_cast<TWinSpacebar*>(cbWinDBSpacebar->currentData().value<void*>());
    FWin->FWinDBWinSpaceBar = s ? s->FidSpacebar : QString();
    FWin->FWinDBShape = 0;
    FWin->FWinDBFrame.clear();
    {
      TfmMain::TUpdatingFromData guard(FFrame);
      cbWinDBFrame->clear();
    }
    cbWinDBFrame->setEnabled(false);
    laWinDBFrame->setEnabled(false);
    UpdateWindowFromWinDB();
    writeBack();
  });
  connect(FShapeGroup, &QButtonGroup::idClicked, this, &TtsWin::onShape);
  connect(cbWinDBFrame, &QComboBox::currentIndexChanged, this, [this] {
    if (filling() || cbWinDBFrame->currentIndex() < 0) return;
    auto* f = static_cast<TWinFrame*>(cbWinDBFrame->currentData().value<void*>());
    FWin->FWinDBFrame = f ? f->FidFrame : QString();
    UpdateWindowFromWinDB();
    writeBack();
  });
  connect(enWinDBFixNumber, &QSpinBox::valueChanged, this, [this](int v) {
    if (filling()) return;
    FWin->FWinDBFixNumber = v;
    UpdateWindowFromWinDB();
    writeBack();
  });
  auto onNumber = [this](TNumericEdit* e, long double TOrmaWindow::*field) {
    connect(e, &TNumericEdit::changed, this, [this, e, field] {
      if (filling() || !e->IsValid()) return;
      if (!takeTyped(FFrame, e, TWinValueKind::NonNegative, FWin.get()->*field)) return;
      FWin.get()->*field = e->Value();
      UpdateWindowFromWinDB();
      writeBack();
    });
  };
  onNumber(enWinDBHautTraverse, &TOrmaWindow::FWinDBHautTraverse);
  onNumber(enShdWinHeight, &TOrmaWindow::FShd_WinHeight);
  onNumber(enShdWinWidth, &TOrmaWindow::FShd_WinWidth);
  auto onCheck = [this](QCheckBox* c, bool TOrmaWindow::*field) {
    connect(c, &QCheckBox::clicked, this, [this, c, field] {
      if (filling()) return;
      FWin.get()->*field = c->isChecked();
      UpdateWindowFromWinDB();
      writeBack();
    });
  };
  onCheck(ckWinDBPoteauCheck, &TOrmaWindow::FWinDBPoteauCheck);
  onCheck(ckWinDBSecure, &TOrmaWindow::FWinDBSecure);
  onCheck(ckWinDBSelfCleaning, &TOrmaWindow::FWinDBSelfCleaning);
  connect(buProducerResseller, &QToolButton::clicked, this, &TtsWin::onResellers);
  return page;
}

QWidget* TtsWin::buildLCABox() {
  gbWinParamsLCA = new QGroupBox(QStringLiteral("Ecobilan"));
  gbWinParamsLCA->setObjectName(QStringLiteral("gbWinParamsLCA"));
  auto* grid = new QGridLayout(gbWinParamsLCA);
  ckWinHorsLCA = checkBox(gbWinParamsLCA, "ck__WinHorsLCA", "Hors LCA");
  grid->addWidget(ckWinHorsLCA, 0, 0);
  grid->addWidget(winLabel(gbWinParamsLCA, "la__WinLifespan", QStringLiteral("Durée de vie [ans]")), 0, 1);
  enWinLifespan = numberEdit(gbWinParamsLCA, "enWinLifespan", vtInteger, 0);
  enWinLifespan->SetValue(kDefaultLifespan);
  laWinLifespanDefault = winLabel(gbWinParamsLCA, "laWinLifespanDefault", QString::number(kDefaultLifespan));
  grid->addWidget(enWinLifespan, 0, 2);
  grid->addWidget(laWinLifespanDefault, 0, 2);
  ckWinLifeSpanAuto = checkBox(gbWinParamsLCA, "ckWinLifeSpanAuto", "auto");
  grid->addWidget(ckWinLifeSpanAuto, 0, 3);
  laLCAShutter = winLabel(gbWinParamsLCA, "la__LCAShutter", QStringLiteral("Protection solaire"));
  cbLCAShutter = new QComboBox(gbWinParamsLCA);
  cbLCAShutter->setObjectName(QStringLiteral("cbLCAShutter"));
  grid->addWidget(laLCAShutter, 1, 0);
  grid->addWidget(cbLCAShutter, 1, 1, 1, 3);
  ckIsLCAGlazing = checkBox(gbWinParamsLCA, "ckIsLCAGlazing", "KBOB");
  cbLCAGlazing = new QComboBox(gbWinParamsLCA);
  cbLCAGlazing->setObjectName(QStringLiteral("cbLCAGlazing"));
  cbLCAGlazing->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbLCAGlazing->setMinimumContentsLength(24);
  grid->addWidget(ckIsLCAGlazing, 2, 0);
  grid->addWidget(cbLCAGlazing, 2, 1, 1, 3);
  const char* parts[3] = {"Frame", "Glazing", "Shutter"};
  for (int p = 0; p < 3; ++p) {
    UserLCABlock& b = FUserLCA[size_t(p)];
    b.box = new QCheckBox(QString::fromUtf8(kUserLCACaptions[p][1]), gbWinParamsLCA);
    b.box->setObjectName(QStringLiteral("ckWinUserLCA") + QLatin1String(parts[p]));
    grid->addWidget(b.box, 3 + p, 0);
    for (int k = 0; k < LCAIndCount; ++k) {
      auto* e = new TNumericEdit(gbWinParamsLCA);
      e->setObjectName(QStringLiteral("enWinUserLCA") + QLatin1String(parts[p]) + QString::number(k + 1));
      e->SetValueType(vtFloat);
      e->SetValueRange(vrAll);  // read with its sign: a negative value is refused with the reason
      e->SetDecimal(2);
      b.edits[size_t(k)] = e;
      grid->addWidget(e, 3 + p, 1 + k);
      connect(e, &TNumericEdit::changed, this, [this, e] { onUserLCA(e); });
    }
    connect(b.box, &QCheckBox::clicked, this, [this] { onUserLCA(nullptr); });
  }

  connect(ckWinHorsLCA, &QCheckBox::clicked, this, [this] {
    if (filling()) return;
    FWin->FRenovated = !ckWinHorsLCA->isChecked();
    writeBack();
  });
  connect(enWinLifespan, &TNumericEdit::changed, this, [this] {
    if (filling() || !enWinLifespan->IsValid()) return;
    if (!takeTyped(FFrame, enWinLifespan, TWinValueKind::AtLeastOne, FWin->FLifespan)) return;
    FWin->FLifespan = int(std::lround(double(enWinLifespan->Value())));
    writeBack();
  });
  connect(ckWinLifeSpanAuto, &QCheckBox::clicked, this, [this] {
    if (filling()) return;
    FWin->FLifespanAuto = ckWinLifeSpanAuto->isChecked();
    writeBack();
  });
  connect(cbLCAShutter, &QComboBox::activated, this, [this] {
    if (filling() || cbLCAShutter->currentIndex() < 0) return;
    FWin->FLCAShutter = TLCAShutter(cbLCAShutter->currentData().toInt());
    writeBack();
  });
  connect(ckIsLCAGlazing, &QCheckBox::clicked, this, [this] {
    if (filling()) return;
    FWin->FisLCAGlazing = ckIsLCAGlazing->isChecked();
    writeBack();
  });
  connect(cbLCAGlazing, &QComboBox::currentIndexChanged, this, [this] {
    if (filling() || cbLCAGlazing->currentIndex() < 0) return;
    FWin->FLCAGlazing = cbLCAGlazing->currentData().toString();
    writeBack();
  });
  return gbWinParamsLCA;
}

QWidget* TtsWin::buildResultsTab() {
  auto* tab = new QWidget;
  tab->setObjectName(QStringLiteral("tsWin__PHB"));
  auto* lay = new QVBoxLayout(tab);
  laWinValues = winLabel(tab, "laWinValues");
  laWinValues->setTextFormat(Qt::PlainText);
  lay->addWidget(laWinValues);
  lay->addStretch(1);
  return tab;
}

void TtsWin::buildTexts() {
  TfmMain::TUpdatingFromData guard(FFrame);
  gbWinParamsLCA->setTitle(translated("ecobilan", "Ecobilan"));
  for (int p = 0; p < 3; ++p)
    FUserLCA[size_t(p)].box->setText(translated(kUserLCACaptions[p][0], kUserLCACaptions[p][1]));
  fillFrameTypes();
  {
    const int was = cbTypeMenuiserie->currentIndex();
    cbTypeMenuiserie->clear();
    for (const TNamedValue& m : kMenuiseries) cbTypeMenuiserie->addItem(translatedNM(m.name, m.text));
    cbTypeMenuiserie->setCurrentIndex(was);
  }
  FillZoneCombo(cbWinParentZoneCateg);
  pcWin->setTabText(pcWin->indexOf(tsPHB), translated("WinPhysics", "Physique du bâtiment"));
  pcWin->setTabText(pcWin->indexOf(tsEcobilan), translated("WinEcobilan", "Ecobilan"));
  rbDimSimple->setText(translated("DimSimple", "Simplifiées"));
  rbDimDetailed->setText(translated("DimDetailed", "Détaillées"));
  bbShowframeCalculator->setToolTip(translated("FrameCalculator", "Calculateur de surface de cadre"));
  bbSearchGlz->setToolTip(translated("SearchGlazing", "Rechercher un vitrage"));
  bbShowGlazing->setToolTip(translated("ShowGlazingLibrary", "Bibliothèque des vitrages"));
  buProducerResseller->setToolTip(translated("ProducerResellers", "Revendeurs du fabricant"));
}

// The frame types, sorted by their texts; the entry selected before is kept.
void TtsWin::fillFrameTypes() {
  const QVariant was = cbWinFrameType->currentData();
  QList<QPair<QString, int>> entries;
  for (int i = 0; i < kWinFrameTypeCount; ++i)
    entries << qMakePair(translatedNM(kFrameTypes[i].name, kFrameTypes[i].text), i);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
  cbWinFrameType->clear();
  for (const auto& [text, value] : entries) cbWinFrameType->addItem(text, value);
  const int at = cbWinFrameType->findData(was);
  if (at >= 0) cbWinFrameType->setCurrentIndex(at);
}

void TtsWin::afterTranslate() {
  buildTexts();
  if (window()) ShowWindowPage(FWin.get());
}

// ---------------------------------------------------------------------------------------------------------
// Access

TOrmaProject* TtsWin::project() const {
  TdmTharmel* dm = currentDataModule();
  return dm ? dm->project() : nullptr;
}

void TtsWin::Rename(const QString& name) {
  if (!window()) return;
  if (edWinName->text() != name) edWinName->setText(name);
  FWin->FName = name;
  writeBack();
}

TOrmaWindow* TtsWin::window() const {
  TOrmaProject* p = project();
  return FProject.is(p) ? FWin.in(p) : nullptr;
}

bool TtsWin::filling() const {
  return FFrame.UpdatingFromData() || !window();
}

TWinDBList* TtsWin::winDB() const {
  return ProjectServices()->WinDBList();
}

TGlazingList* TtsWin::glazings() const {
  return ProjectServices()->GlazingList();
}

TWinProducer* TtsWin::producer() const {
  TWinDBList* db = winDB();
  TOrmaWindow* w = window();
  return db && w ? db->GetWinProducerById(w->FWinDBProducer) : nullptr;
}

TWinDBGroupKind TtsWin::currentGroupKind() const {
  QListWidgetItem* row = dbWinDBGroupProd->currentItem();
  return row ? WinDBGroupKindOfId(row->data(kGroupTypeRole).toString()) : TWinDBGroupKind::window;
}

QStringList TtsWin::indicatorNames() const {
  QStringList names;
  TdmLCA* lca = dmLCA();
  for (TIndPos pos = LCAIndPosFirst; pos <= LCAIndPosLast; ++pos)
    names << (lca ? lca->GetIndicatorName(pos) : QString());
  return names;
}

// ---------------------------------------------------------------------------------------------------------
// Fill side

// Focused in the tree: the results are computed again, since the LCA data version, calculation version or
// norm may have changed while another page was shown.
void TtsWin::showElement(TOrmaElem* element) {
  FHasResults = false;
  ShowWindowPage(element && element->elemtype() == eltOrmaWindow ? static_cast<TOrmaWindow*>(element)
                                                                 : nullptr);
}

void TtsWin::fill() {
  if (window())
    ShowWindowPage(FWin.get());
  else
    FWin = nullptr;
}

void TtsWin::ShowWindowPage(TOrmaWindow* w) {
  TOrmaProject* p = project();
  if (!p || !w || p->IndexOf(w) < 0) return;
  if (!FWin.is(w) || !FProject.is(p)) FHasResults = false;
  FWin = w;
  FProject = p;
  {
    TfmMain::TUpdatingFromData guard(FFrame);
    fillFrameTypes();
    fillUserLCA();
    const int zone = cbWinParentZoneCateg->findData(w->FParentZone);
    if (zone >= 0) cbWinParentZoneCateg->setCurrentIndex(zone);
    ckWinHorsLCA->setChecked(!w->FRenovated);
    enWinLifespan->SetValue(w->FLifespan);
    ckWinLifeSpanAuto->setChecked(w->FLifespanAuto);
    cbLCAShutter->clear();
    for (int i = 0; i < int(std::size(kShutters)); ++i)
      cbLCAShutter->addItem(translatedNM(kShutters[i].name, kShutters[i].text), i);
    cbLCAShutter->setCurrentIndex(cbLCAShutter->findData(int(w->FLCAShutter)));
    edWinName->setText(w->FName);
    enNbObjects->SetValue(w->FNbObjects);
    ckIsLCAGlazing->setChecked(w->FisLCAGlazing);
    fillLCAGlazings();
    ckWinDBProducts->setChecked(w->FIsWinDBProduct);
    FillWindowStdControls();
    FillWinDBControls();
  }
  ShowWindowResults();
}

void TtsWin::fillUserLCA() {
  const QStringList names = indicatorNames();
  const QString* texts[3] = {&FWin->FUserLCAFrame, &FWin->FUserLCAGlazing, &FWin->FUserLCAShutter};
  for (int p = 0; p < 3; ++p) {
    const TUserLCAValues v = ReadUserLCAValues(*texts[p], names);
    UserLCABlock& b = FUserLCA[size_t(p)];
    b.box->setChecked(v.checked);
    for (int k = 0; k < LCAIndCount; ++k) {
      b.edits[size_t(k)]->SetValue(v.values[size_t(k)]);
      b.edits[size_t(k)]->setEnabled(v.checked);
    }
  }
}

// The KBOB glazing data sets that the connected data version holds; the window's one selected.
void TtsWin::fillLCAGlazings() {
  cbLCAGlazing->clear();
  TdmLCA* lca = dmLCA();
  TdmTharmel* dm = currentDataModule();
  const int lang = dm && dm->dico() ? dm->dico()->ActiveLang() : 0;
  for (const char* guid : kLCAGlazings) {
    const QString id = QLatin1String(guid);
    const QString name =
        lca ? lca->GetName(QUuid::fromString(id), LCAmat, TLCALang(lang), false, false) : QString();
    if (name.isEmpty()) continue;
    cbLCAGlazing->addItem(name, id);
  }
  selectLCAGlazing();
}

void TtsWin::selectLCAGlazing() {
  const QUuid shown = FWin->FisLCAGlazing ? QUuid::fromString(FWin->FLCAGlazing) : FWin->LCAGlazing().dataSet;
  int at = -1;
  for (int i = 0; i < cbLCAGlazing->count() && !shown.isNull(); ++i)
    if (QUuid::fromString(cbLCAGlazing->itemData(i).toString()) == shown) at = i;
  cbLCAGlazing->setCurrentIndex(at);
}

// The window glazings of the catalogue; the window's one selected (none when it has none).
void TtsWin::fillGlazingLookup() {
  lcGlzType->clear();
  lcGlzType->addItem(QString(), QVariant::fromValue(static_cast<void*>(nullptr)));
  TGlazingList* list = glazings();
  TdmTharmel* dm = currentDataModule();
  const int lang = dm && dm->dico() ? dm->dico()->ActiveLang() : 0;
  int at = 0;
  if (list)
    for (int i = 0; i < list->count(); ++i) {
      TGlazing* g = list->Glazing(i);
      if (!g || !(g->FData.Type_GLZ & kGlzKindGlazing)) continue;
      lcGlzType->addItem(g->GetTranslatedName(lang), QVariant::fromValue(static_cast<void*>(g)));
      const int row = lcGlzType->count() - 1;
      if (auto* model = qobject_cast<QStandardItemModel*>(lcGlzType->model())) {
        const long double values[] = {g->FData.Kie, g->FData.Gp, g->FData.TLum};
        for (int c = 1; c < kGlazingLookupColumns; ++c) {
          auto* cell = new QStandardItem(FormatDisplayNumber(double(values[c - 1]), kGlazingLookupDecimals));
          cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
          model->setItem(row, c, cell);
        }
      }
      if (g == FWin->FWinGlazing) at = row;
    }
  lcGlzType->setCurrentIndex(at);
  if (auto* view = qobject_cast<QTableView*>(lcGlzType->view())) view->resizeColumnsToContents();
}

void TtsWin::FillWindowStdControls() {
  TOrmaWindow* w = window();
  if (!w) return;
  TfmMain::TUpdatingFromData guard(FFrame);
  enWinArea->SetValue(w->FArea);
  (w->FDimType == 1 ? rbDimDetailed : rbDimSimple)->setChecked(true);
  ckInterLengthCheck->setChecked(w->FInterLengthCheck);
  enInterLength->SetValue(w->FInterLength);
  enUValueLin->SetValue(w->FInterPSI);
  ckWinFrameTypeCheck->setChecked(w->FWinFrameCheck);
  const int frameAt = cbWinFrameType->findData(int(w->FWinFrame));
  if (frameAt != cbWinFrameType->currentIndex()) cbWinFrameType->setCurrentIndex(frameAt);
  enFrmUValue->SetValue(w->FUFrame);
  cbTypeMenuiserie->setCurrentIndex(int(w->FMenuiserie));
  ckFrmFractionCheck->setChecked(w->FRatioFrameCheck);
  enFrmFraction->SetValue(w->FRatioFrame);
  TBFrmBar->setValue(w->FRatioFrameBar);
  ckGlzCheck->setChecked(w->FWinGlazingCheck);
  fillGlazingLookup();
  englzKie->SetValue(w->FKie);
  englzGp->SetValue(w->FGp);
  englzTLum->SetValue(w->FTLum);
  englzNb->SetValue(w->FGlzNb);
}

void TtsWin::FillWinDBControls() {
  TOrmaWindow* w = window();
  if (!w) return;
  TfmMain::TUpdatingFromData guard(FFrame);
  ckWinDBSelfCleaning->setChecked(w->FWinDBSelfCleaning);
  ckWinDBSecure->setChecked(w->FWinDBSecure);
  ckWinDBPoteauCheck->setChecked(w->FWinDBPoteauCheck);
  enShdWinWidth->SetValue(w->FShd_WinWidth);
  enShdWinHeight->SetValue(w->FShd_WinHeight);
  cbWinDBProducer->clear();
  TWinDBList* db = winDB();
  int selected = 0;
  if (db)
    for (int i = 0; i < db->count(); ++i) {
      TWinProducer* p = db->GetWinProducer(i);
      cbWinDBProducer->addItem(p->Fname, QVariant::fromValue(static_cast<void*>(p)));
      if (p->FidWinProducer.compare(w->FWinDBProducer, Qt::CaseInsensitive) == 0) selected = i;
    }
  cbWinDBProducer->setCurrentIndex(cbWinDBProducer->count() ? selected : -1);
  FillWinDBGroups();
  if (!producer()) return;
  LocateWinDBGroup();
  FillWinDBSpacers(false);
  for (int i = 0; i < cbWinDBSpacebar->count(); ++i) {
    auto* s = static_cast<TWinSpacebar*>(cbWinDBSpacebar->itemData(i).value<void*>());
    if (s && s->FidSpacebar.compare(w->FWinDBWinSpaceBar, Qt::CaseInsensitive) == 0)
      cbWinDBSpacebar->setCurrentIndex(i);
  }
  enWinDBFixNumber->setValue(w->FWinDBFixNumber);
  enWinDBHautTraverse->SetValue(w->FWinDBHautTraverse);
  ShowWinDBShape();
  FillWinDBFrames(false);
  for (int i = 0; i < cbWinDBFrame->count(); ++i) {
    auto* f = static_cast<TWinFrame*>(cbWinDBFrame->itemData(i).value<void*>());
    if (f && f->FidFrame.compare(w->FWinDBFrame, Qt::CaseInsensitive) == 0) cbWinDBFrame->setCurrentIndex(i);
  }
}

void TtsWin::ShowProducerLogo(const TWinProducer& p) {
  QPixmap logo;
  if (!p.FimLogo.isEmpty() && logo.load(p.FimLogo)) {
    // White counts as transparent on the button.
    QPixmap glyph(logo.size());
    glyph.fill(Qt::transparent);
    {
      QPainter painter(&glyph);
      painter.drawPixmap(0, 0, logo);
    }
    glyph.setMask(logo.createMaskFromColor(Qt::white));
    const QSize size = ProducerGlyphSize(logo.size());
    glyph = glyph.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    buProducerResseller->setIcon(glyph);
    buProducerResseller->setIconSize(size);
    buProducerResseller->setFixedSize(size + QSize(kProducerButtonMargin, kProducerButtonMargin));
  } else {
    buProducerResseller->setIcon(QIcon());
    buProducerResseller->setText(p.Fname);
    buProducerResseller->setMinimumSize(0, 0);
    buProducerResseller->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

void TtsWin::FillWinDBGroups() {
  TWinProducer* p = producer();
  if (!p) return;
  TfmMain::TUpdatingFromData guard(FFrame);
  ShowProducerLogo(*p);
  dbWinDBGroupProd->clear();
  TdmTharmel* dm = currentDataModule();
  const QString lang = dm && dm->dico() ? dm->dico()->ActiveLangName() : QStringLiteral("fr");
  for (int i = 0; i < p->FWinGroups.count(); ++i) {
    const TWinGroup* g = p->FWinGroups.object(i);
    auto* row = new QListWidgetItem(
        translated("LabelValue", "%1 : %2").arg(g->FName, QStringLiteral("\n") + g->getInfoValue(lang)));
    QPixmap picture;
    // A group picture that does not load leaves the row without one.
    if (!g->FimLogo.isEmpty() && picture.load(g->FimLogo)) row->setIcon(picture);
    row->setData(kGroupIdRole, g->FidGroup);
    row->setData(kGroupTypeRole, WinDBGroupTypeId(TWinDBGroupKind(g->FWinGroupesType)));
    dbWinDBGroupProd->addItem(row);
  }
  if (dbWinDBGroupProd->count()) dbWinDBGroupProd->setCurrentRow(0);
  FillWinDBSpacers(false);
}

void TtsWin::LocateWinDBGroup() {
  TWinProducer* p = producer();
  TOrmaWindow* w = window();
  if (!p || !w || dbWinDBGroupProd->count() == 0) return;
  TfmMain::TUpdatingFromData guard(FFrame);
  if (!p->FWinGroups.getObjectByStr(w->FWinDBGroupProd)) {
    dbWinDBGroupProd->setCurrentRow(0);
    // The producer no longer has the product's group: the window takes the first one, and that is a change
    // of the window, saved like any other. A window that is no product keeps its fields.
    if (w->FIsWinDBProduct) {
      w->FWinDBGroupProd = dbWinDBGroupProd->item(0)->data(kGroupIdRole).toString();
      w->SetModified();
    }
    return;
  }
  for (int i = 0; i < dbWinDBGroupProd->count(); ++i)
    if (dbWinDBGroupProd->item(i)
            ->data(kGroupIdRole)
            .toString()
            .compare(w->FWinDBGroupProd, Qt::CaseInsensitive) == 0)
      dbWinDBGroupProd->setCurrentRow(i);
}

void TtsWin::FillWinDBSpacers(bool clearChoices) {
  TWinProducer* p = producer();
  TOrmaWindow* w = window();
  if (!p || !w) return;
  {
    TfmMain::TUpdatingFromData guard(FFrame);
    cbWinDBSpacebar->clear();
    cbWinDBFrame->clear();
  }
  cbWinDBFrame->setEnabled(false);
  enWinDBFixNumber->setEnabled(false);
  enWinDBU->clear();
  enWinDBGp->clear();
  enWinDBTlum->clear();
  TdmTharmel* dm = currentDataModule();
  const int lang = dm && dm->dico() ? dm->dico()->ActiveLang() : 0;
  QList<const TWinSpacebar*> met;
  TfmMain::TUpdatingFromData guard(FFrame);
  for (int i = 0; i < p->FWinWindows.count(); ++i) {
    TWinWindow* model = p->FWinWindows.object(i);
    if (model->FidGroup.compare(w->FWinDBGroupProd, Qt::CaseInsensitive) != 0 || !model->FWinSpacebar)
      continue;
    if (met.contains(model->FWinSpacebar)) continue;
    met << model->FWinSpacebar;
    TGlazing* g = model->getGlazing(glazings());
    if (!g) continue;
    cbWinDBSpacebar->addItem(
        g->GetTranslatedName(lang) + QStringLiteral(" - ") + translated("spacebardb", "Interc. W/mK ") +
            winShortNumber(model->FWinSpacebar->FPhiSpaceBar) + QStringLiteral(" - ") +
            translated("LabelValue", "%1 : %2")
                .arg(QStringLiteral("Ug"), winShortNumber(RoundToDigits(g->FData.Kie, kWinUDecimals))),
        QVariant::fromValue(static_cast<void*>(model->FWinSpacebar)));
  }
  cbWinDBSpacebar->setCurrentIndex(-1);
  if (clearChoices) {
    w->FWinDBWinSpaceBar.clear();
    w->FWinDBFrame.clear();
    w->FWinDBShape = 0;
  }
}

void TtsWin::FillWinDBFrames(bool clearFrame) {
  TOrmaWindow* w = window();
  if (!w) return;
  TWinProducer* p = producer();
  TdmTharmel* dm = currentDataModule();
  const QString lang = dm && dm->dico() ? dm->dico()->ActiveLangName() : QStringLiteral("fr");
  {
    TfmMain::TUpdatingFromData guard(FFrame);
    cbWinDBFrame->clear();
    QList<const TWinFrame*> met;
    if (p && w->FWinDBShape >= 1 && w->FWinDBShape <= kWinShapeCount)
      for (int i = 0; i < p->FWinWindows.count(); ++i) {
        TWinWindow* model = p->FWinWindows.object(i);
        if (model->FidGroup.compare(w->FWinDBGroupProd, Qt::CaseInsensitive) != 0 ||
            model->FidSpacebar.compare(w->FWinDBWinSpaceBar, Qt::CaseInsensitive) != 0)
          continue;
        if (!model->FWinshape[size_t(w->FWinDBShape - 1)] || !model->FwinFrame) continue;
        if (met.contains(model->FwinFrame)) continue;
        met << model->FwinFrame;
        const QString text = model->FwinFrame->getInfoValue(lang);
        cbWinDBFrame->addItem(text.isEmpty() ? model->FwinFrame->Fname : text,
                              QVariant::fromValue(static_cast<void*>(model->FwinFrame)));
      }
    cbWinDBFrame->setCurrentIndex(-1);
  }
  if (clearFrame) w->FWinDBFrame.clear();
}

void TtsWin::UpdateWindowFromWinDB() {
  TOrmaWindow* w = window();
  if (FFrame.UpdatingFromData() || !w || !w->FIsWinDBProduct) return;
  w->UpdateFromWinDB();
  TfmMain::TUpdatingFromData guard(FFrame);
  FillWindowStdControls();
}

void TtsWin::ShowWinDBShape() {
  TOrmaWindow* w = window();
  if (!w) return;
  TfmMain::TUpdatingFromData guard(FFrame);
  FShapeGroup->setExclusive(false);
  for (int n = 1; n <= kWinShapeCount; ++n) ckWinDBShape[size_t(n - 1)]->setChecked(n == w->FWinDBShape);
  FShapeGroup->setExclusive(true);
}

void TtsWin::UpdateWinDBPageState() {
  TOrmaWindow* w = window();
  if (!w) return;
  TfmMain::TUpdatingFromData guard(FFrame);
  TWinDBPageInput in;
  in.kind = currentGroupKind();
  in.hasSpacer = !w->FWinDBWinSpaceBar.isEmpty();
  in.shape = w->FWinDBShape;
  in.fixNumber = enWinDBFixNumber->value();
  const TWinDBPageState s = WinDBPageState(in);
  for (int n = 0; n < kWinShapeCount; ++n) {
    ckWinDBShape[size_t(n)]->setVisible(s.shapeVisible[size_t(n)]);
    ckWinDBShape[size_t(n)]->setEnabled(s.shapesEnabled);
  }
  ckWinDBPoteauCheck->setEnabled(s.postEnabled);
  enWinDBHautTraverse->setEnabled(s.transomEnabled);
  laWinDBHautTraverse->setEnabled(s.transomEnabled);
  ShowWinDBShape();
  enWinDBFixNumber->setMaximum(s.fixMax);
  for (QWidget* c : {static_cast<QWidget*>(laWinDBFixNumber), static_cast<QWidget*>(enWinDBFixNumber),
                     static_cast<QWidget*>(laWinDBFrame), static_cast<QWidget*>(cbWinDBFrame)})
    c->setEnabled(s.fixAndFrameEnabled);
  enWinDBU->clear();
  enWinDBGp->clear();
  enWinDBTlum->clear();
  if (cbWinDBSpacebar->currentIndex() >= 0)
    if (auto* sp = static_cast<TWinSpacebar*>(cbWinDBSpacebar->currentData().value<void*>()))
      if (TGlazingList* list = glazings())
        if (TGlazing* g = list->FindByName(sp->FidGlazing, false)) {
          enWinDBU->setText(winNumber(g->FData.Kie, kWinUDecimals));
          enWinDBGp->setText(winNumber(g->FData.Gp, kShareDecimals));
          enWinDBTlum->setText(winNumber(g->FData.TLum, kShareDecimals));
        }
}

void TtsWin::UpdateWindowPageState() {
  TOrmaWindow* w = window();
  TdmTharmel* dm = currentDataModule();
  if (!w || !dm) return;
  TWindowPageInput in;
  in.hasProject = true;
  in.isLCA = dm->IsLCA();
  in.isPHB = dm->IsPHB();
  in.isBLD = dm->IsBLD();
  in.renovation = dm->IsTransformation();
  in.dataVersion = dm->LCAGetDataVersion();
  in.lifespanAuto = w->FLifespanAuto;
  in.isWinDBProduct = w->FIsWinDBProduct;
  in.dimType = w->FDimType;
  in.ratioFrameCheck = w->FRatioFrameCheck;
  in.interLengthCheck = w->FInterLengthCheck;
  in.winFrameCheck = w->FWinFrameCheck;
  in.winGlazingCheck = w->FWinGlazingCheck;
  in.isLCAGlazing = w->FisLCAGlazing;
  const TWindowPageState s = WindowPageState(in);
  gbWinParamsLCA->setVisible(s.paramsLCA);
  ckWinHorsLCA->setVisible(s.horsLCA);
  laLCAShutter->setVisible(s.shutter);
  cbLCAShutter->setVisible(s.shutter);
  enWinLifespan->setVisible(s.lifespanEdit);
  laWinLifespanDefault->setVisible(s.lifespanDefault);
  laWinLifespanDefault->setText(QString::number(kDefaultLifespan));
  pcWinType->setCurrentWidget(s.productPage ? tsWinProducer : tsWinStd);
  pcWinType->setMinimumHeight(s.typeHeight);
  if (s.productPage) {
    UpdateWinDBPageState();
  } else {
    ckFrmFractionCheck->setVisible(s.fractionCheck);
    enFrmFraction->setVisible(s.fractionEdit);
    laFrmFraction->setVisible(s.fractionLabel);
    laFrmFractionCaption->setVisible(s.fractionLabel && !s.fractionCheck);
    ckInterLengthCheck->setVisible(s.interLengthCheck);
    enInterLength->setVisible(s.interLengthEdit);
    laInterLength->setVisible(s.interLengthLabel);
    laInterLengthCaption->setVisible(s.interLengthLabel && !s.interLengthCheck);
    for (QWidget* c : FThermalBridge) c->setVisible(s.thermalBridge);
    enWinArea->setVisible(s.areaEdit);
    laAreaBItem->setVisible(s.areaLabel);
    paWinFrame->setVisible(s.frameBar);
    cbWinFrameType->setVisible(s.frameTypeCombo);
    cbTypeMenuiserie->setVisible(s.menuiserie);
    laTypeMenuiserie->setVisible(s.menuiserie);
    for (QWidget* c : FFrameU) c->setVisible(s.frameU);
    lcGlzType->setVisible(s.glazingLookup);
    bbSearchGlz->setVisible(s.glazingLookup);
    bbShowGlazing->setVisible(s.glazingLookup && FGlazingLibrary != nullptr);
    laGlzValues->setVisible(s.glazingLookup);
    if (w->FWinGlazing)
      laGlzValues->setText(QStringLiteral("Ug %1  g %2  TL %3")
                               .arg(winNumber(w->FWinGlazing->FData.Kie, kWinUDecimals),
                                    winNumber(w->FWinGlazing->FData.Gp, kShareDecimals),
                                    winNumber(w->FWinGlazing->FData.TLum, kShareDecimals)));
    else
      laGlzValues->clear();
    for (QWidget* c : FGlazingValues) c->setVisible(s.glazingValues);
    cbLCAGlazing->setEnabled(s.lcaGlazingEnabled);
    cbLCAGlazing->setVisible(s.lcaGlazingVisible);
    ckIsLCAGlazing->setVisible(s.lcaGlazingVisible);
    if (s.lcaGlazingVisible) {
      // The glazing the LCA books follows the glazing, its panes, the frame and the U-value.
      TfmMain::TUpdatingFromData guard(FFrame);
      selectLCAGlazing();
    }
    bbShowframeCalculator->setEnabled(s.frameCalculatorEnabled);
  }
  SetTabShown(pcWin, pcWin->indexOf(tsPHB), s.phbTab);
  SetTabShown(pcWin, pcWin->indexOf(tsEcobilan), s.ecobilanTab);
  enNbObjects->setVisible(s.nbObjects);
  laNbObjects->setVisible(s.nbObjects);
}

void TtsWin::ShowWindowResults() {
  TOrmaWindow* w = window();
  if (!w) return;
  if (!FHasResults) {
    TdmTharmel* dm = currentDataModule();
    FResults = ComputeWindowResults(*w, dm && dm->IsLCA());
    FHasResults = true;
  }
  UpdateWindowPageState();
  const TWindowResults& r = FResults;
  // The sizes computed: in the labels that stand for the edits the page hides, and with dimensions from the
  // frame calculator in the edits as well, so that simplified dimensions start from them.
  laAreaBItem->setText(winNumber(w->FArea, kShareDecimals));
  laFrmFraction->setText(winNumber(r.values.ratFrm * kPercent, kFractionDecimals));
  laInterLength->setText(winNumber(r.values.interLen, kShareDecimals));
  if (w->FDimType == 1) {
    TfmMain::TUpdatingFromData guard(FFrame);
    enWinArea->SetValue(w->FArea);
    enFrmFraction->SetValue(w->FRatioFrame);
    enInterLength->SetValue(w->FInterLength);
  }
  const QString uUnit = QStringLiteral(" W/(m²·K)");
  // A label and its value, punctuated as the language does.
  const QString labelValue = translated("LabelValue", "%1 : %2");
  QStringList lines;
  if (!r.ready)
    lines << translated("WinNotReady", "La fenêtre ne peut pas être calculée :") << r.notReady.trimmed();
  lines << labelValue.arg(QStringLiteral("Uw"), winNumber(r.values.uGlob, kWinUDecimals) + uUnit)
        << labelValue.arg(QStringLiteral("Uf"), winNumber(r.values.uFrm, kWinUDecimals) + uUnit)
        << labelValue.arg(QStringLiteral("Ug"), winNumber(r.values.uGlaz, kWinUDecimals) + uUnit)
        << labelValue.arg(translated("WinFrameRatio", "Part de cadre"),
                          winNumber(r.values.ratFrm * kPercent, kFractionDecimals) + QStringLiteral(" %"))
        << labelValue.arg(translated("WinSpacerLength", "Longueur de l'intercalaire"),
                          winNumber(r.values.interLen, kShareDecimals) + QStringLiteral(" m"));
  laWinValues->setText(lines.join(u'\n'));
  QStringList lca;
  if (r.lcaOk) {
    TdmLCA* module = dmLCA();
    for (TIndPos pos = LCAIndPosFirst; pos <= LCAIndPosLast; ++pos)
      lca << labelValue.arg(
          module ? module->GetIndicatorNameAndUnit(pos, false, false, true) : QString::number(pos),
          winNumber(r.impacts.impTotal[pos], kLCADecimals));
  } else if (r.lcaAsked) {
    lca << translated("WinNoLCA", "Ecobilan non calculable");
  }
  laWinLCA->setText(lca.join(u'\n'));
}

TOrmaElem* TtsWin::recalc() {
  TOrmaWindow* w = window();
  if (!w) return nullptr;
  FHasResults = false;
  ++FRecalcCount;
  ShowWindowResults();
  return w;
}

// ---------------------------------------------------------------------------------------------------------
// Write-back side

void TtsWin::writeBack() {
  TOrmaWindow* w = window();
  if (!w) return;
  w->SetModified();
  FFrame.RecalcCurrentNode();
}

void TtsWin::onUserLCA(TNumericEdit* edited) {
  if (filling()) return;
  const QStringList names = indicatorNames();
  QString* texts[3] = {&FWin->FUserLCAFrame, &FWin->FUserLCAGlazing, &FWin->FUserLCAShutter};
  for (int p = 0; p < 3; ++p) {
    const UserLCABlock& b = FUserLCA[size_t(p)];
    // The stored values keep every digit; only the edited value is taken from its field, whose text shows
    // fewer decimals than a value may have.
    TUserLCAValues v = ReadUserLCAValues(*texts[p], names);
    for (int k = 0; k < LCAIndCount; ++k)
      if (b.edits[size_t(k)] == edited &&
          !takeTyped(FFrame, edited, TWinValueKind::NonNegative, v.values[size_t(k)]))
        return;
    v.checked = b.box->isChecked();
    for (int k = 0; k < LCAIndCount; ++k) {
      if (b.edits[size_t(k)] == edited) v.values[size_t(k)] = edited->Value();
      b.edits[size_t(k)]->setEnabled(v.checked);
    }
    *texts[p] = BuildUserLCAText(v, names);
  }
  writeBack();
}

void TtsWin::onGroupRow() {
  if (filling() || dbWinDBGroupProd->currentRow() < 0) return;
  FWin->FWinDBGroupProd = dbWinDBGroupProd->currentItem()->data(kGroupIdRole).toString();
  FillWinDBSpacers(true);
  UpdateWindowFromWinDB();
  UpdateWindowPageState();
  writeBack();
}

void TtsWin::onShape(int tag) {
  if (filling()) return;
  FWin->FWinDBShape = tag;
  FWin->FWinDBFixNumber = WinDBFixNumberForShape(currentGroupKind(), tag);
  {
    // The edit shows what the shape stored; its own handler does not run for it.
    TfmMain::TUpdatingFromData guard(FFrame);
    enWinDBFixNumber->setMaximum(std::max(WinDBFixedLeafMax(tag), FWin->FWinDBFixNumber));
    enWinDBFixNumber->setValue(FWin->FWinDBFixNumber);
  }
  FillWinDBFrames(true);
  UpdateWindowFromWinDB();
  writeBack();
}

void TtsWin::onSearchGlazing() {
  TOrmaWindow* w = window();
  if (!w || !FGlazingSearch) return;
  TGlazing* g = FGlazingSearch(glazings(), w->FWinGlazing, this);
  if (!g) return;
  const int at = lcGlzType->findData(QVariant::fromValue(static_cast<void*>(g)));
  if (at >= 0) lcGlzType->setCurrentIndex(at);  // stored through the lookup's own handler
}

void TtsWin::setGlazingLibrary(TGlazingLibrary library) {
  FGlazingLibrary = std::move(library);
  if (window()) UpdateWindowPageState();
}

// The library may have added or changed glazings: the lookup is filled again. A window glazing chosen
// there becomes the window's (its values may have changed, so the window is recomputed even when it
// keeps the same glazing); any other kind leaves the window's glazing as it was.
void TtsWin::onShowGlazing() {
  TOrmaWindow* w = window();
  if (!w || !FGlazingLibrary) return;
  TGlazing* g = FGlazingLibrary(w->FWinGlazing, this);
  if (!window()) return;
  const bool take = g && (g->FData.Type_GLZ & kGlzKindGlazing);
  {
    TfmMain::TUpdatingFromData guard(FFrame);
    if (take) w->FWinGlazing = g;
    fillGlazingLookup();
  }
  if (take) writeBack();
}

void TtsWin::onFrameCalculator() {
  TOrmaWindow* w = window();
  if (!w || !FFrameCalculator) return;
  TFrameDims dims = w->ExtractConstruction();
  if (!FFrameCalculator(dims, w->FName, this)) return;
  w->UpdSizesFromConstruction(dims);
  FillWindowStdControls();
  writeBack();
}

void TtsWin::onResellers() {
  TWinProducer* p = producer();
  TdmTharmel* dm = currentDataModule();
  if (!p || !dm) return;
  const QString lang = dm->dico() ? dm->dico()->ActiveLangName() : QStringLiteral("fr");
  ShowWinDBResellersSheet(
      *p, lang, [dm](const QString& id, const QString& def) { return dm->Translate(id, def); }, this);
}
