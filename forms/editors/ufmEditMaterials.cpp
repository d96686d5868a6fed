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
#include "uConstructionIFCPage.h"
#include "uConstructionLCAPage.h"
#include "uConstructionMaterial.h"
#include "uConstructionString.h"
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

TLayerMaterialChooser& materialChooser() {
  static TLayerMaterialChooser chooser;
  return chooser;
}

using editortexts::label;
// ---- numeric fields: one place to make and read them ----

QLineEdit* newNumericEdit(QWidget* parent, const QString& name) {
  auto* ed = new TNumericEdit(parent);
  ed->setObjectName(name);
  ed->SetValueType(vtFloat);
  ed->setAlignment(Qt::AlignRight);
  return ed;
}

void setNumber(QLineEdit* ed, double value, int decimals) {
  if (auto* num = qobject_cast<TNumericEdit*>(ed)) {
    num->SetDecimal(decimals);
    num->SetValue(value);
    return;
  }
  QLocale l;
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  ed->setText(l.toString(value, 'f', decimals));
}

// The field's number; false for a text that is no number (it is never taken for 0).
bool readNumber(const QLineEdit* ed, double& value) {
  if (const auto* num = qobject_cast<const TNumericEdit*>(ed)) {
    if (!num->IsValid()) return false;
    value = static_cast<double>(num->Value());
    return std::isfinite(value);
  }
  long double v = 0;
  if (!TryTextToFloat(ed->text().trimmed(), v, QLocale())) return false;
  value = static_cast<double>(v);
  return std::isfinite(value);
}

QString shown(double value, int decimals, bool dashForZero = false) {
  if (dashForZero && value == 0) return QStringLiteral("---");
  return FormatDisplayNumber(value, decimals);
}

// Units and display factors.
constexpr double kCentimetres = 100;
constexpr double kPercent = 100;
constexpr int kUDecimals = 3;
constexpr int kThicknessDecimals = 1;
constexpr int kResistanceDecimals = 3;
constexpr int kRowDecimals = 2;
constexpr int kLambdaDecimals = 3;
constexpr int kPercentDecimals = 1;
constexpr int kNameBlinkColour = 11711229;  // light red (0x00BBGGRR)
constexpr int kBlinkInterval = 70;
constexpr int kBlinkSteps = 3;
constexpr int kBalloonMs = 5000;
// Opening areas of the ventilation classes (mm² per m), for the resistance of a layer.
constexpr double kStaticArea = 500, kStrongArea = 1500, kAreaSpan = 1000;
constexpr int kTreeMinHeight = 12;  // rows of text

// The fixed texts of the ventilation actions in their order.
struct TAirAction {
  TMatLayerAirOption option;
  const char* id;
  const char* text;
};
constexpr TAirAction kAirActions[] = {
    {airStatic, "AirOptStatic", "Air immobile"},
    {airLow750VentilExt, "AirOptLowVentilExt750", "Air faiblement ventilé avec l'exterieur ( 750 mm²/m)"},
    {airLow1000VentilExt, "AirOptLowVentilExt1000", "Air faiblement ventilé avec l'exterieur (1000 mm²/m)"},
    {airLow1250VentilExt, "AirOptLowVentilExt1250", "Air faiblement ventilé avec l'exterieur (1250 mm²/m)"},
    {airStrongVentilExt, "AirOptStrongVentilExt", "Air fortement ventilé avec l'exterieur"},
};
struct TOptionAction {
  TMatLayerOtherOption option;
  const char* id;
  const char* text;
};
constexpr TOptionAction kOptionActions[] = {
    {layOptIntegratedHeating, "LayerWithIntegratedHeating", "Chauffage intégré"},
    {layOptNotRenewed, "LayerNotrenewed", "Hors rénovation"},
    {layOptSupStruct, "LayerSuppStruct", "Structure porteuse"},
    {layOptSupStructNonBearing, "LayerSuppStructNonP", "Structure non porteuse"},
    {layOptNotInUValue, "LayerNotInUValue", "Pour calcul LCA uniquement"},
    {layOptReused, "LayerReused", "Matériau issu de la réutilisation"},
};

// The column choice of the menu "Affichage": item, caption, column, ticked by default.
struct TColumnChoice {
  const char* name;
  const char* text;
  int column;
  bool ticked;
};
constexpr TColumnChoice kColumnChoices[] = {
    {"me__LifespanLayer", "Durée de vie", TfmEditMaterials::colLifespan, true},
    {"me__CodeECCCbat", "Code eCCC-Bât", TfmEditMaterials::colEccc, true},
    {"me__Emissivity", "Emissivité", TfmEditMaterials::colEmissivity, false},
    {"me__MuMin", "Mu min", TfmEditMaterials::colMuMin, true},
    {"me__MuMax", "Mu max", TfmEditMaterials::colMuMax, true},
    {"me__Resistance", "Resistance", TfmEditMaterials::colResistance, true},
    {"meLCAOK", "LCA OK", TfmEditMaterials::colLCA, false},
    {"me__ThermalCapacity", "Capacité thermique", TfmEditMaterials::colHeatCapacity, false},
    {"me__Density", "Masse volumique", TfmEditMaterials::colDensity, false},
};
// Where the ticked states are kept from one use of the program to the next.
const QString kFormStorageSection = QStringLiteral("forms\\TfmEditMaterials");

bool isLowVentilation(TMatLayerAirOption o) {
  return o == airLow750VentilExt || o == airLow1000VentilExt || o == airLow1250VentilExt;
}

// The thickness the layer shows: the material's fixed one when it has one.
long double displayedThickness(const TMatLayer& l) {
  return l.material && l.material->FixedThickness() > 0 ? l.material->FixedThickness() : l.Thickness;
}

// Sum of the thicknesses from the first to the last layer that is not air.
long double sectionThickness(const TMatSection& s) {
  int first = -1, last = -1;
  for (int i = 0; i < int(s.layers.size()); ++i)
    if (s.layers[size_t(i)].material && !s.layers[size_t(i)].material->IsAir()) {
      if (first < 0) first = i;
      last = i;
    }
  long double sum = 0;
  for (int i = first; first >= 0 && i <= last; ++i) sum += displayedThickness(s.layers[size_t(i)]);
  return sum;
}

// Item texts and looks are set only when they change: every change costs the view a relayout.
void setCell(QTreeWidgetItem* item, int column, const QString& text) {
  if (item->text(column) != text) item->setText(column, text);
}
void setCellLook(QTreeWidgetItem* item, int column, bool bold, const QBrush& foreground) {
  QFont f = item->font(column);
  if (f.bold() != bold) {
    f.setBold(bold);
    item->setFont(column, f);
  }
  if (item->foreground(column) != foreground) item->setForeground(column, foreground);
}

// The tree's one delegate: a number field for the cells the editor allows (thickness in the displayed unit,
// lifespan in years), no editor anywhere else.
class TThicknessDelegate : public QStyledItemDelegate {
 public:
  TThicknessDelegate(QObject* parent, std::function<bool(const QModelIndex&)> editable)
      : QStyledItemDelegate(parent), FEditable(std::move(editable)) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    if (!FEditable(index)) return nullptr;
    return newNumericEdit(parent, QStringLiteral("seThickness"));
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
  }

 private:
  std::function<bool(const QModelIndex&)> FEditable;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Entry points

void SetLayerMaterialChooser(TLayerMaterialChooser chooser) {
  materialChooser() = std::move(chooser);
}

bool SelectLayerMaterial(QWidget* parent, TMaterialList* registry, const TMaterial*& material,
                         long double& thickness) {
  if (materialChooser()) return materialChooser()(parent, registry, material, thickness);
  return SelectMaterial(parent, registry, material, thickness, false);
}

namespace {

// A number of the developer texts: rounded half away from zero to 3 decimals, "." as separator.
QString detailNumber(long double v) {
  constexpr double kThousand = 1000;
  return QString::number(std::round(double(v) * kThousand) / kThousand, 'g', 15);
}
QString plainNumber(double v) {
  return QString::number(v, 'g', 15);
}
const QLatin1String kLineBreak("\r\n");

}  // namespace

QString ConstructionGraphicsDetails(const TMatSections& sections) {
  // Materials numbered in order of first appearance; air layers by material and ventilation, every layer
  // also by its options.
  QStringList keys;
  std::vector<std::vector<int>> index(sections.size());
  QString t = QStringLiteral("Materials Index: ") + kLineBreak;
  for (size_t i = 0; i < sections.size(); ++i)
    for (const TMatLayer& l : sections[i].layers) {
      QString key = l.material ? l.material->id() : QString();
      if (l.material && l.material->IsAir()) key += u'-' + AirOptionToStr(l.AirOption);
      const QString options = OtherOptionsToStr(l.OtherOptions, QStringLiteral("-"));
      if (!options.isEmpty()) key += u'-' + options;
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
    long double position = sections[i].offset;
    t += kLineBreak + QStringLiteral("Layer %1\t").arg(i) + detailNumber(position);
    for (const TMatLayer& l : sections[i].layers) t += u'\t' + detailNumber(position += l.Thickness);
  }
  TMatSectionsMatrix matrix;
  BuildSectionsMatrix(sections, matrix);
  t += QStringLiteral("\r\n\r\nmatrix positions\r\nX:");
  for (long double x : matrix.XPositions) t += u'\t' + detailNumber(x);
  t += QStringLiteral("\r\nY:");
  for (long double y : matrix.YPositions) t += u'\t' + detailNumber(y);
  for (size_t r = 0; r + 1 < matrix.YPositions.size() && r < matrix.Cells.size(); ++r) {
    t += kLineBreak + QString::number(r + 1) + u':';
    for (size_t c = 0; c + 1 < matrix.XPositions.size() && c < matrix.Cells[r].size(); ++c)
      t += u'\t' + QString::number(matrix.Cells[r][c].LayerId);
  }
  return t;
}

QString ConstructionCalcDetails(const TMatSections& sections, const TOrmaCalcOptions& options) {
  TMatSections copy = sections;
  long double rsi = 0, rse = 0;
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
    const double r = std::fabs(l.lambda) < kNoConductivity ? 0 : l.Thickness / l.lambda;
    t += QString::number(i) + QStringLiteral(":\t") + detailNumber(l.Thickness) + u'\t' +
         detailNumber(l.lambda) + QStringLiteral("\t->\t") + detailNumber(r) + kLineBreak;
  }
  t += QStringLiteral("Rse\t\t\t") + detailNumber(lc.eqRse) + kLineBreak;
  return t;
}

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
  setWindowTitle(QStringLiteral("Edition du matériel"));
  FRegistry = registry;
  if (!FRegistry)
    if (auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel())) FRegistry = dm->MaterialList().materialList();
  if (TTharmelServices* s = dmTharmel()) {
    FIsLCA = s->IsLCA();
    FIsPHB = s->IsPHB();
    FLayerLifespans = NormSwitch(s->LCAGetCalcNorm(), TNormSwitch::userLayerLifespan);
  }
  if (auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel()))
    FThicknessMM = udmTharmel::GetMainFrmOptions(*dm).contains(udmTharmel::optThicknessMM);
  FLoading = true;
  buildControls();
  if (TTharmelServices* s = dmTharmel())
    if (TTranslater* dico = s->dico()) dico->TranslateForm(this);
}

TfmEditMaterials::~TfmEditMaterials() {
  FreeLCAElement(FLCAElement);
}

void TfmEditMaterials::buildActions() {
  auto make = [this](QAction*& a, const char* name, const char* text, const QKeySequence& key = {}) {
    a = new QAction(QString::fromUtf8(text), this);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
  };
  connect(make(acAddSection, "acSection__AddSection", "Ajouter une section"), &QAction::triggered, this,
          [this] { addSection(); });
  connect(make(acDuplicateSection, "acSection__DuplicateSection", "Dupliquer cette section"),
          &QAction::triggered, this, [this] {
            int s, l;
            if (selectedIndexes(s, l) && l < 0) DuplicateSection(s);
          });
  connect(make(acDeleteSection, "acSection__DeleteSection", "Effacer cette section"), &QAction::triggered,
          this, [this] {
            int s, l;
            if (selectedIndexes(s, l) && l < 0) DeleteSection(s, true, false, true);
          });
  connect(make(acInvertLayers, "acSection__InvertLayers", "Inverser l'ordre des couches"),
          &QAction::triggered, this, [this] {
            int s, l;
            if (selectedIndexes(s, l) && l < 0) InvertLayers(s);
          });
  connect(make(acAddComposite, "acSection__AddComposite", "Ajouter un composite"), &QAction::triggered, this,
          [this] { addComposite(); });
  connect(make(acAddLayer, "acLayer__AddLayer", "Ajouter une couche", QKeySequence(Qt::Key_Insert)),
          &QAction::triggered, this, [this] { addLayer(false); });
  connect(make(acInsertLayerBefore, "acLayer__InsertLayerBefore", "Inserer une couche avant"),
          &QAction::triggered, this, [this] { addLayer(true); });
  connect(make(acModifyLayer, "acLayer__ModifyLayer", "Modifier cette couche"), &QAction::triggered, this,
          [this] { modifyLayer(); });
  connect(make(acDeleteLayer, "acLayer__DeleteLayer", "Effacer cette couche"), &QAction::triggered, this,
          [this] {
            int s, l;
            if (selectedIndexes(s, l) && l >= 0) DeleteLayer(s, l, true, true);
          });
  connect(make(acReplaceMaterial, "acLayer__ReplaceMaterial", "Remplacer ce materiel..."),
          &QAction::triggered, this, [this] { replaceMaterial(); });
  connect(make(acMoveInter, "acLayer__MoveInter", "Vers int."), &QAction::triggered, this, [this] {
    int s, l;
    if (!selectedIndexes(s, l)) return;
    if (l < 0)
      MoveSection(s, -1);
    else
      MoveLayer(s, l, -1);
  });
  connect(make(acMoveExter, "acLayer__MoveExter", "Vers ext."), &QAction::triggered, this, [this] {
    int s, l;
    if (!selectedIndexes(s, l)) return;
    if (l < 0)
      MoveSection(s, 1);
    else
      MoveLayer(s, l, 1);
  });
  connect(make(acCopy, "ac__CopyRow", "Copier"), &QAction::triggered, this, [this] { CopyRow(); });
  connect(make(acCut, "ac__CutRow", "Couper"), &QAction::triggered, this, [this] { CutRow(); });
  connect(make(acPaste, "ac__PasteRow", "Coller"), &QAction::triggered, this, [this] { PasteRow(); });
  connect(make(acSaveToConstruction, "ac__SaveToConstruction", "Sauver dans une nouvelle construction..."),
          &QAction::triggered, this, [this] {
            bool ok = false;
            const QString name =
                QInputDialog::getText(this, acSaveToConstruction->text(),
                                      findChild<QLabel*>(QStringLiteral("la__ConstructionName"))->text(),
                                      QLineEdit::Normal, edConstructionName->text(), &ok);
            if (ok) SaveToNewConstruction(name);
          });
  connect(
      make(acAllLayersNotRenewed, "me__AllLayersNotInLCA", "Mettre toutes les couches \"Hors rénovation\""),
      &QAction::triggered, this, [this] {
        SetAllLayersNotRenewed(FSections);
        UpdateConstruction();
      });
  connect(make(acImportConstruction, "ac__ImportConstruction", "Importer une construction..."),
          &QAction::triggered, this, [this] {
            TBasicMaterialDB* chosen = nullptr;
            QString id;
            if (SelectConstruction(FOrmaCalcOpts, false, chosen, id, this, FRegistry) && chosen)
              ImportConstruction(chosen);
          });
  connect(make(acMaterialLCA, "acLayer__MaterialLCA", "Ecobilan du matériau"), &QAction::triggered, this,
          [this] {
            int s, l;
            if (selectedIndexes(s, l) && l >= 0) ShowLayerLCA(s, l);
          });
}

bool TfmEditMaterials::SaveToNewConstruction(const QString& name) {
  const QString n = name.trimmed();
  if (n.isEmpty() || FSections.empty() || FSections[0].layers.empty() || !FRegistry) return false;
  auto record = std::make_unique<TConstructionMaterialDB>();
  record->id = NewGUIDString();
  record->addName(QString(), QString(), n);
  record->information()->setKindUsages(GetKindUsages());
  record->construction()->consref = QStringLiteral("Custom");
  record->construction()->Construction = MatSectionsToStr(FSections);
  record->construction()->DesignUsage = EnvTypeToDesignUsage(FOrmaCalcOpts.OwnerEnvType);
  record->readonly = false;
  std::unique_ptr<TBasicMaterialDB> added = std::move(record);
  try {
    if (FRegistry->AddMaterialDB(added, matorgUser) < 0) return false;
  } catch (const EMatDBLoadError& e) {
    showMessage(QString::fromUtf8(e.what()));
    return false;
  }
  QStringList failures;
  for (const TMaterialsDBSaveError& e : FRegistry->SaveMaterialsDBList())
    failures << e.path + QStringLiteral(": ") + e.message;
  if (!failures.isEmpty())
    showMessage(
        translated("ConstructionNotSaved",
                   "La construction est créée, mais la bibliothèque de vos constructions n'a pas pu être "
                   "enregistrée.") +
        u'\n' + failures.join(u'\n'));
  return true;
}

void TfmEditMaterials::BuildEcccMenu() {
  pmECCCbat = new QMenu(this);
  pmECCCbat->setObjectName(QStringLiteral("pmECCCbat"));
  QAction* byDefault = pmECCCbat->addAction(translated("ByDefault", "Par défaut"));
  byDefault->setObjectName(QStringLiteral("ac__EcccDefault"));
  connect(byDefault, &QAction::triggered, this, [this] {
    int s, l;
    if (selectedIndexes(s, l) && l >= 0) SetLayerEcccCode(s, l, QString());
  });
  pmLifespan = new QMenu(this);
  pmLifespan->setObjectName(QStringLiteral("pmLifespan"));
  QAction* lifespanDefault = pmLifespan->addAction(translated("ByDefault", "Par défaut"));
  lifespanDefault->setObjectName(QStringLiteral("ac__LifespanDefault"));
  connect(lifespanDefault, &QAction::triggered, this, [this] {
    int s, l;
    if (selectedIndexes(s, l) && l >= 0) {
      FSections[size_t(s)].layers[size_t(l)].Lifespan = 0;
      UpdateConstruction();
    }
  });
  TdmECCCbat* eccc = dmECCCbat();
  if (!eccc) return;
  // Rows in table order: level 0 at the top, level 1 under the last level 0, level 2 under the last level 1;
  // a row without level or parent is not placed. The tables mark only the codes of material layers ("mat",
  // the level-2 rows): the levels above are their headings, and a heading without such a code is left out.
  struct TNode {
    QString caption;
    bool material = false;
    std::vector<TNode> children;
  };
  std::vector<TNode> roots;
  TMemTable& t = eccc->kbmECCCbat();
  const int lang = dmTharmel() && dmTharmel()->dico() ? dmTharmel()->dico()->ActiveLang() : 0;
  const char* nameFields[] = {"name_fr", "name_de", "name_en", "name_it"};
  for (int r = 0; r < t.totalRecordCount(); ++r) {
    const bool material = t.rawValue(r, QStringLiteral("type")).toString() == QLatin1String("mat");
    TNode node{t.rawValue(r, QStringLiteral("code")).toString() + QStringLiteral(" - ") +
                   t.rawValue(r, QString::fromLatin1(nameFields[qBound(0, lang, 3)])).toString(),
               material,
               {}};
    if (!t.rawValue(r, QStringLiteral("code_0")).toString().isEmpty())
      roots.push_back(node);
    else if (!t.rawValue(r, QStringLiteral("code_1")).toString().isEmpty() && !roots.empty())
      roots.back().children.push_back(node);
    else if (!t.rawValue(r, QStringLiteral("code_2")).toString().isEmpty() && !roots.empty() &&
             !roots.back().children.empty())
      roots.back().children.back().children.push_back(node);
  }
  std::function<bool(const TNode&)> hasMaterial = [&](const TNode& n) {
    if (n.material) return true;
    for (const TNode& c : n.children)
      if (hasMaterial(c)) return true;
    return false;
  };
  std::function<void(QMenu*, const TNode&)> place = [&](QMenu* menu, const TNode& node) {
    if (!hasMaterial(node)) return;
    if (node.children.empty()) {
      QAction* a = menu->addAction(node.caption);
      const QString code = node.caption.section(QStringLiteral(" - "), 0, 0);
      connect(a, &QAction::triggered, this, [this, code] {
        int s, l;
        if (selectedIndexes(s, l) && l >= 0) SetLayerEcccCode(s, l, code);
      });
      return;
    }
    QMenu* sub = menu->addMenu(node.caption);
    for (const TNode& child : node.children) place(sub, child);
  };
  for (const TNode& root : roots) place(pmECCCbat, root);
}

bool TfmEditMaterials::SetLayerEcccCode(int section, int layer, const QString& code) {
  if (section < 0 || section >= int(FSections.size())) return false;
  TMatLayers& layers = FSections[size_t(section)].layers;
  if (layer < 0 || layer >= int(layers.size())) return false;
  layers[size_t(layer)].eBKPh = code;
  // The default code changes the lifespan as much as an own code: recomputed at once.
  UpdateConstruction();
  return true;
}

QString TfmEditMaterials::GetDefaultEcccCode(int section, int layer) const {
  const TdmECCCbat* eccc = dmECCCbat();
  if (!eccc) return QString();
  TOrmaCalcOptions opts = FOrmaCalcOpts;
  if (!gbKindUsage->isHidden()) {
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

void TfmEditMaterials::buildOptionsMenu() {
  pmOptions = new QMenu(this);
  pmOptions->setObjectName(QStringLiteral("pmOptions"));
  connect(pmOptions, &QMenu::aboutToShow, this, [this] {
    pmOptions->clear();
    fillOptionsMenu(pmOptions);
  });
  // The pop-up of the tree and the drawing: the commands of sections and layers, then the layer's options.
  pmMaterials = new QMenu(this);
  pmMaterials->setObjectName(QStringLiteral("pmMaterials"));
  connect(pmMaterials, &QMenu::aboutToShow, this, [this] {
    pmMaterials->clear();
    for (QAction* a : {acAddSection, acDuplicateSection, acDeleteSection, acInvertLayers, acAddComposite})
      pmMaterials->addAction(a);
    pmMaterials->addSeparator();
    for (QAction* a : {acAddLayer, acInsertLayerBefore, acModifyLayer, acDeleteLayer, acReplaceMaterial})
      pmMaterials->addAction(a);
    int s, l;
    const bool solid = selectedIndexes(s, l) && l >= 0 && FSections[size_t(s)].layers[size_t(l)].material &&
                       !FSections[size_t(s)].layers[size_t(l)].material->IsAir();
    acMaterialLCA->setVisible(solid && FIsLCA);
    pmMaterials->addAction(acMaterialLCA);
    if (l >= 0) pmMaterials->addSeparator();
    fillOptionsMenu(pmMaterials);
  });
}

void TfmEditMaterials::fillOptionsMenu(QMenu* menu) {
  int s, l;
  if (!selectedIndexes(s, l) || l < 0) return;
  const TMatLayer& layer = FSections[size_t(s)].layers[size_t(l)];
  const bool air = layer.material && layer.material->IsAir();
  if (air) {
    auto* group = new QActionGroup(menu);
    const QList<TMatLayerAirOption> allowed = AllowedLowVentilation(s, l);
    for (const TAirAction& a : kAirActions) {
      QAction* act = menu->addAction(translated(a.id, a.text));
      act->setObjectName(QStringLiteral("ac__") + QLatin1String(a.id));
      act->setCheckable(true);
      act->setChecked(layer.AirOption == a.option);
      act->setActionGroup(group);
      act->setEnabled(!isLowVentilation(a.option) || allowed.contains(a.option));
      const TMatLayerAirOption opt = a.option;
      connect(act, &QAction::triggered, this, [this, s, l, opt] { SetLayerAirOption(s, l, opt); });
    }
    menu->addSeparator();
  }
  for (const TOptionAction& o : kOptionActions) {
    const bool solidOnly = o.option != layOptNotInUValue;
    if (air && solidOnly) continue;
    const bool lcaOnly = o.option == layOptNotRenewed || o.option == layOptSupStruct ||
                         o.option == layOptSupStructNonBearing || o.option == layOptReused;
    if (lcaOnly && !FIsLCA) continue;
    if (o.option == layOptSupStructNonBearing && (FOrmaCalcOpts.IsDoor || FOrmaCalcOpts.IsInternal)) continue;
    QAction* act = menu->addAction(translated(o.id, o.text));
    act->setObjectName(QStringLiteral("ac__") + QLatin1String(o.id));
    act->setCheckable(true);
    act->setChecked(layer.OtherOptions.contains(o.option));
    const bool notRenewed = layer.OtherOptions.contains(layOptNotRenewed);
    const bool lcaOnlyLayer = layer.OtherOptions.contains(layOptNotInUValue);
    if (o.option == layOptNotInUValue) act->setEnabled(!(notRenewed && !lcaOnlyLayer));
    if (o.option == layOptNotRenewed) act->setEnabled(!(lcaOnlyLayer && !notRenewed));
    const TMatLayerOtherOption opt = o.option;
    connect(act, &QAction::triggered, this, [this, s, l, opt](bool on) { SetLayerOption(s, l, opt, on); });
  }
  if (!air) {
    QAction* all = menu->addAction(translated("LayerAllOptions", "Toutes les options..."));
    all->setObjectName(QStringLiteral("ac__LayerAllOptions"));
    connect(all, &QAction::triggered, this, [this, s, l] {
      TMatLayer layer = FSections[size_t(s)].layers[size_t(l)];
      if (!EditLayerOptions(layer, FOrmaCalcOpts.OwnerEnvType, this)) return;
      FSections[size_t(s)].layers[size_t(l)] = layer;
      UpdateConstruction();
    });
  }
}

void TfmEditMaterials::buildControls() {
  buildActions();
  buildOptionsMenu();
  BuildEcccMenu();

  auto* menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("MainMenu"));
  QMenu* meCons = menuBar->addMenu(QStringLiteral("&Constructions"));
  meCons->setObjectName(QStringLiteral("me__Constructions"));
  meCons->addAction(acImportConstruction);
  meCons->addAction(acSaveToConstruction);
  meCons->addAction(acAllLayersNotRenewed);
  QMenu* meLayers = menuBar->addMenu(QStringLiteral("Couches"));
  meLayers->setObjectName(QStringLiteral("me__Layers"));
  for (QAction* a : {acAddLayer, acInsertLayerBefore, acModifyLayer, acDeleteLayer, acReplaceMaterial})
    meLayers->addAction(a);
  meLayers->addAction(acMaterialLCA);
  meLayers->addSeparator();
  for (QAction* a : {acCopy, acCut, acPaste}) meLayers->addAction(a);
  QMenu* meSections = menuBar->addMenu(QStringLiteral("Sections"));
  meSections->setObjectName(QStringLiteral("me__Sections"));
  for (QAction* a : {acAddSection, acDuplicateSection, acDeleteSection, acInvertLayers, acAddComposite})
    meSections->addAction(a);

  meTests = menuBar->addMenu(QStringLiteral("Tests"));
  meTests->setObjectName(QStringLiteral("meTests"));
  acGraphicsDetails = meTests->addAction(QStringLiteral("Détails du graphique..."));
  acGraphicsDetails->setObjectName(QStringLiteral("meGraphicsDetails"));
  acCalcDetails = meTests->addAction(QStringLiteral("Détails du calcul..."));
  acCalcDetails->setObjectName(QStringLiteral("meCalcDetails"));
  const QString detailCaption = QStringLiteral("Détail du calcul");
  connect(acGraphicsDetails, &QAction::triggered, this, [this, detailCaption] {
    ShowBigMessage(detailCaption, GraphicsDetailsText(), {QStringLiteral("close")}, 0, 0);
  });
  connect(acCalcDetails, &QAction::triggered, this, [this, detailCaption] {
    ShowBigMessage(detailCaption, CalcDetailsText(), {QStringLiteral("close")}, 0, 0);
  });
  meTests->menuAction()->setVisible(dmTharmel() && dmTharmel()->devVersion());

  QMenu* meView = menuBar->addMenu(QStringLiteral("Affichage"));
  meView->setObjectName(QStringLiteral("me__View"));
  for (const TColumnChoice& c : kColumnChoices) {
    QAction* a = meView->addAction(QString::fromUtf8(c.text));
    a->setObjectName(QString::fromLatin1(c.name));
    a->setCheckable(true);
    TTharmelServices* sv = dmTharmel();
    a->setChecked(sv ? sv->GetConfInt(a->objectName(), c.ticked ? 1 : 0, kFormStorageSection) != 0
                     : c.ticked);
    if (c.column == colLifespan) a->setEnabled(FIsLCA);
    connect(a, &QAction::toggled, this, [this, a](bool on) {
      if (TTharmelServices* sv = dmTharmel())
        sv->SetConfInt(a->objectName(), on ? 1 : 0, kFormStorageSection);
      updateColumnVisibility();
    });
  }

  auto* toolBar = new QToolBar(this);
  toolBar->setObjectName(QStringLiteral("paToolTop"));
  for (QAction* a : {acAddSection, acDuplicateSection, acDeleteSection}) toolBar->addAction(a);
  toolBar->addSeparator();
  for (QAction* a : {acAddLayer, acInsertLayerBefore, acModifyLayer, acDeleteLayer}) toolBar->addAction(a);
  auto* tbOptions = new QToolButton(toolBar);
  tbOptions->setObjectName(QStringLiteral("tb__LayerProperties"));
  tbOptions->setText(QStringLiteral("Propriétés de la couche"));
  tbOptions->setMenu(pmOptions);
  tbOptions->setPopupMode(QToolButton::InstantPopup);
  toolBar->addWidget(tbOptions);
  toolBar->addSeparator();
  for (QAction* a : {acMoveInter, acMoveExter}) toolBar->addAction(a);

  edConstructionName = new QLineEdit(this);
  edConstructionName->setObjectName(QStringLiteral("edConstructionName"));
  auto* laName = label(this, "la__ConstructionName", "Nom de la construction");
  laName->setBuddy(edConstructionName);
  laGreyEnergy = label(this, "laGreyEnergy", "");
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(laName);
  nameRow->addWidget(edConstructionName, 1);
  nameRow->addWidget(laGreyEnergy);

  // Sections tree.
  vtSections = new QTreeWidget(this);
  vtSections->setObjectName(QStringLiteral("vtSections"));
  vtSections->setColumnCount(ColumnCount);
  vtSections->setRootIsDecorated(true);
  vtSections->setSelectionMode(QAbstractItemView::SingleSelection);
  // A click into the selected cell edits it where the editor allows; a double click modifies the layer.
  vtSections->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  vtSections->setItemDelegate(new TThicknessDelegate(vtSections, [this](const QModelIndex& index) {
    return cellEditable(index.parent().row(), index.row(), index.column()) && index.parent().isValid();
  }));
  vtSections->setContextMenuPolicy(Qt::CustomContextMenu);
  vtSections->setDragEnabled(true);
  vtSections->setAcceptDrops(true);
  vtSections->setDragDropMode(QAbstractItemView::DragDrop);
  vtSections->setMinimumHeight(kTreeMinHeight * fontMetrics().height());
  vtSections->installEventFilter(this);
  vtSections->viewport()->installEventFilter(this);
  const QStringList captions = {QString(),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                FThicknessMM ? translatedNM("fld_ThicknessMm", "Epaisseur [mm]")
                                             : translatedNM("fld_Thickness", "Epaisseur [cm]"),
                                translatedNM("fld_matName", "Matériau"),
                                translatedNM("fld_Lifespan", "Durée de vie"),
                                translatedNM("fld_EcccBat", "eCCC-Bât"),
                                QStringLiteral("LCA"),
                                translatedNM("fld_Conductivity", "Lambda [W/mK]"),
                                translatedNM("fld_Density", "Masse vol. [kg/m³]"),
                                translatedNM("fld_Emissivity", "Emissivité"),
                                translatedNM("fld_Mu_Min", "Mu min"),
                                translatedNM("fld_Mu_Max", "Mu max"),
                                translatedNM("fld_thermalCapacity", "Capacité thermique"),
                                translatedNM("fld_Resitance", "Résistance")};
  vtSections->setHeaderLabels(captions);
  // Widths follow the contents when rows come and go, not at every value change (that would cost a frame).
  vtSections->header()->setSectionResizeMode(QHeaderView::Interactive);
  connect(vtSections, &QTreeWidget::itemSelectionChanged, this, &TfmEditMaterials::onSelectionChanged);
  connect(vtSections, &QTreeWidget::itemChanged, this, &TfmEditMaterials::onTreeItemChanged);
  connect(vtSections, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    const int column = vtSections->columnAt(p.x());
    QMenu* menu = column == colEccc ? pmECCCbat : (column == colLifespan ? pmLifespan : pmMaterials);
    menu->popup(vtSections->viewport()->mapToGlobal(p));
  });
  connect(vtSections, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (item && item->data(0, Qt::UserRole).toInt() == rowLayer) acModifyLayer->trigger();
  });

  // Options and resistances beside the tree.
  auto* paCliTopLeft = new QWidget(this);
  paCliTopLeft->setObjectName(QStringLiteral("paCliTopLeft"));
  laCalcOpts = label(paCliTopLeft, "laCalcOpts", "");
  laCalcOpts->setWordWrap(true);
  gbKindUsage = new QGroupBox(QStringLiteral("Utilisation pour"), paCliTopLeft);
  gbKindUsage->setObjectName(QStringLiteral("gb__KindUsage"));
  auto* usageLayout = new QVBoxLayout(gbKindUsage);
  auto usage = [&](QCheckBox*& box, const char* name, const char* text) {
    box = new QCheckBox(QString::fromUtf8(text), gbKindUsage);
    box->setObjectName(QString::fromLatin1(name));
    usageLayout->addWidget(box);
  };
  usage(ckKindUsageWall, "ck__KindUsageWall", "mur");
  usage(ckKindUsageRoof, "ck__KindUsageRoof", "plafond");
  usage(ckKindUsageFloor, "ck__KindUsageFloor", "plancher");
  usage(ckKindUsageDoor, "ck__KindUsageDoor", "porte");
  bbCalculusOptions = new QPushButton(QStringLiteral("options de calculs"), paCliTopLeft);
  bbCalculusOptions->setObjectName(QStringLiteral("bb__CalculusOptions"));
  connect(bbCalculusOptions, &QPushButton::clicked, this, [this] {
    if (FLoading) return;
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
  enUserRsi = newNumericEdit(paRsiRse, QStringLiteral("enUSerRsi"));
  enUserRse = newNumericEdit(paRsiRse, QStringLiteral("enUserRse"));
  auto* rsGrid = new QGridLayout(paRsiRse);
  rsGrid->addWidget(ckAutoResistances, 0, 0, 1, 3);
  rsGrid->addWidget(label(paRsiRse, "la__Rsi", "Rsi"), 1, 0);
  rsGrid->addWidget(laRsiValue, 1, 1);
  rsGrid->addWidget(enUserRsi, 1, 1);
  rsGrid->addWidget(label(paRsiRse, "la__RsiUnit", "[m²K/W]"), 1, 2);
  rsGrid->addWidget(label(paRsiRse, "la__Rse", "Rse"), 2, 0);
  rsGrid->addWidget(laRseValue, 2, 1);
  rsGrid->addWidget(enUserRse, 2, 1);
  rsGrid->addWidget(label(paRsiRse, "la__RseUnit", "[m²K/W]"), 2, 2);
  connect(ckAutoResistances, &QCheckBox::toggled, this, &TfmEditMaterials::onResistanceChoice);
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
  top->addWidget(vtSections);
  top->addWidget(paCliTopLeft);
  top->setStretchFactor(0, 1);

  // Pages.
  pcInfo = new QTabWidget(this);
  pcInfo->setObjectName(QStringLiteral("pcInfo"));
  tsConstructionGraph = buildConstructionPage();
  pcInfo->addTab(tsConstructionGraph, QStringLiteral("Construction"));
  tsCondensation = new TConstructionCondensationPage(*this, this);
  pcInfo->addTab(tsCondensation, QStringLiteral("Condensation analyse"));
  tsEcobilan = new TConstructionLCAPage(*this, this);
  connect(tsEcobilan, &TConstructionLCAPage::greyEnergyChanged, laGreyEnergy, &QLabel::setText);
  pcInfo->addTab(tsEcobilan, QStringLiteral("Ecobilan"));
  tsIFC = new TConstructionIFCPage(*this, this);
  pcInfo->addTab(tsIFC, QStringLiteral("IFC"));
  connect(pcInfo, &QTabWidget::currentChanged, this, [this] {
    tsCondensation->drawCondensation();
    tsCondensation->fillCondensationDetail();
  });

  // Bottom: results and buttons.
  auto* paButtonBottom = new QWidget(this);
  paButtonBottom->setObjectName(QStringLiteral("paButtonBottom"));
  enUValue = newNumericEdit(paButtonBottom, QStringLiteral("enUValue"));
  enUValue->setReadOnly(true);
  enTotalThickness = newNumericEdit(paButtonBottom, QStringLiteral("enTotalThickness"));
  enTotalThickness->setReadOnly(true);
  imStatus = label(paButtonBottom, "imStatus", "");
  auto* buttons = new QDialogButtonBox(paButtonBottom);
  bbOk = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
  bbOk->setObjectName(QStringLiteral("bb__Ok"));
  bbCancel = buttons->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
  bbCancel->setObjectName(QStringLiteral("bb__Cancel"));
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

  auto* main = new QVBoxLayout(this);
  main->setMenuBar(menuBar);
  main->addWidget(toolBar);
  main->addLayout(nameRow);
  main->addWidget(top, 1);
  main->addWidget(pcInfo, 2);
  main->addWidget(paButtonBottom);
}

QWidget* TfmEditMaterials::buildConstructionPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("ts__ConstructionGraph"));
  auto* panel = new QWidget(page);
  panel->setObjectName(QStringLiteral("paSection"));
  enOffset = newNumericEdit(panel, QStringLiteral("enOffset"));
  edSectionCaption = new QLineEdit(panel);
  edSectionCaption->setObjectName(QStringLiteral("edSectionCaption"));
  pcSectionPart = new QTabWidget(panel);
  pcSectionPart->setObjectName(QStringLiteral("pcSectionPart"));
  auto* absolute = new QWidget(pcSectionPart);
  absolute->setObjectName(QStringLiteral("ts__AbsolutePart"));
  enSectArea = newNumericEdit(absolute, QStringLiteral("enSectArea"));
  auto* fa = new QFormLayout(absolute);
  fa->addRow(label(absolute, "la__SectArea", "Surface ou longueur de cette section"));
  auto* areaRow = new QHBoxLayout;
  areaRow->addWidget(enSectArea);
  areaRow->addWidget(label(absolute, "la__SectAreaUnit", "[m²] ou [m]"));
  fa->addRow(areaRow);
  auto* relative = new QWidget(pcSectionPart);
  relative->setObjectName(QStringLiteral("ts__RelativePart"));
  enProportion = newNumericEdit(relative, QStringLiteral("enProportion"));
  auto* fr = new QFormLayout(relative);
  fr->addRow(label(relative, "la__Proportion", "Proportion de cette section"));
  auto* propRow = new QHBoxLayout;
  propRow->addWidget(enProportion);
  propRow->addWidget(label(relative, "la__ProportionUnit", "[%]"));
  fr->addRow(propRow);
  fr->addRow(label(relative, "la__ProportionRef", "par rapport à la première section"));
  pcSectionPart->addTab(absolute, QStringLiteral("Part absolue"));
  pcSectionPart->addTab(relative, QStringLiteral("Part relative"));
  auto* fp = new QFormLayout(panel);
  fp->addRow(label(panel, "la__SectionCaption", "Nom de cette section"), edSectionCaption);
  auto* offsetRow = new QHBoxLayout;
  offsetRow->addWidget(enOffset);
  offsetRow->addWidget(label(panel, "la__OffsetUnit", "[cm]"));
  fp->addRow(label(panel, "la__Offset", "Décalage de cette section"), offsetRow);
  fp->addRow(pcSectionPart);
  connect(enOffset, &QLineEdit::textEdited, this, &TfmEditMaterials::onOffsetEdited);
  connect(edSectionCaption, &QLineEdit::textEdited, this, &TfmEditMaterials::onCaptionEdited);
  connect(enSectArea, &QLineEdit::editingFinished, this, &TfmEditMaterials::onAreaEdited);
  connect(enProportion, &QLineEdit::editingFinished, this, &TfmEditMaterials::onProportionEdited);

  pbDraw = new TConstructionDrawing(page);
  pbDraw->setObjectName(QStringLiteral("pbDraw"));
  connect(pbDraw, &TConstructionDrawing::cellClicked, this, &TfmEditMaterials::onDrawingClicked);
  pbDraw->installEventFilter(this);
  // The drawing's pop-up is the tree's, on the layer under the pointer.
  pbDraw->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(pbDraw, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const TDrawnCell cell =
        CellAtPoint(pbDraw->positions(),
                    UnturnedPoint(at, pbDraw->width(), pbDraw->height(), FOrmaCalcOpts.OwnerEnvType));
    onDrawingClicked(cell.section, cell.layer);
    pmMaterials->popup(pbDraw->mapToGlobal(at));
  });
  paPercentsRight = new QWidget(page);
  paPercentsRight->setObjectName(QStringLiteral("paPercentsRight"));
  new QVBoxLayout(paPercentsRight);
  paPercentsBottom = new QWidget(page);
  paPercentsBottom->setObjectName(QStringLiteral("paPercentsBottom"));
  new QHBoxLayout(paPercentsBottom);
  auto* drawing = new QGridLayout;
  drawing->addWidget(label(page, "la__Interior__1", "Intérieur"), 0, 0, Qt::AlignCenter);
  drawing->addWidget(label(page, "la__Exterior__1", "Extérieur"), 0, 2, Qt::AlignCenter);
  drawing->addWidget(label(page, "la__Exterior__2", "Extérieur"), 0, 1, Qt::AlignCenter);
  drawing->addWidget(label(page, "la__Interior__3", "Intérieur"), 0, 1, Qt::AlignCenter);
  drawing->addWidget(pbDraw, 1, 1);
  drawing->addWidget(paPercentsRight, 1, 3);
  drawing->addWidget(paPercentsBottom, 2, 1);
  drawing->addWidget(label(page, "la__Interior__2", "Intérieur"), 3, 1, Qt::AlignCenter);
  drawing->addWidget(label(page, "la__Exterior__3", "Extérieur"), 3, 1, Qt::AlignCenter);
  drawing->setColumnStretch(1, 1);
  drawing->setRowStretch(1, 1);
  auto* lay = new QHBoxLayout(page);
  lay->addWidget(panel);
  lay->addLayout(drawing, 1);
  return page;
}

// ---------------------------------------------------------------------------------------------------------
// Opening

void TfmEditMaterials::setup(const QString& title, const TOrmaCalcOptions& options,
                             const TMaterialEditInfo& record) {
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
  FOrmaCalcOpts.IsDoor = record.IsDoor;
  edConstructionName->setText(record.ConstructionName);
  ckAutoResistances->setChecked(!options.isUserResistances);
  if (options.isUserResistances) {
    setNumber(enUserRsi, double(options.userRsi), kResistanceDecimals);
    setNumber(enUserRse, double(options.userRse), kResistanceDecimals);
  }
  if (FSections.empty()) FSections.emplace_back();
  FSections[0].relativeProportion = 1;
  FSections[0].offset = 0;
  const TEditorPages pages = EditorPages(FIsLCA, FIsPHB);
  pcInfo->setTabVisible(pcInfo->indexOf(tsEcobilan), pages.lca);
  laGreyEnergy->setVisible(pages.greyEnergy);
  pcInfo->setTabVisible(pcInfo->indexOf(tsCondensation), pages.condensation);
  tsCondensation->setCheckEnabled(FOrmaCalcOpts.EnableCondensationCalc);
  // The unit of the thickness column: the main window's option (or the caller's, set before).
  vtSections->headerItem()->setText(colThickness, FThicknessMM
                                                      ? translatedNM("fld_ThicknessMm", "Epaisseur [mm]")
                                                      : translatedNM("fld_Thickness", "Epaisseur [cm]"));
  UpdateCalcOptionsText();
  FillSectionsTree();
  FLoading = false;
  SelectLayerNode(0, FSections[0].layers.empty() ? -1 : 0);
  vtSections->setFocus();
  UpdateConstruction();
}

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
  PrepareReportModels(true).matModels().AddConstruction(edConstructionName->text().trimmed(),
                                                        MatSectionsToStr(FSections), GetKindUsages(),
                                                        FOrmaCalcOpts, month, gldwopt_AirThickAsX);
  ShowMaterialReport(matrptO_dialog, true, nullptr, this);
}

TMaterialsDBKindUsages TfmEditMaterials::GetKindUsages() const {
  TMaterialsDBKindUsages u;
  if (ckKindUsageWall->isChecked()) u.set(matdbForWall);
  if (ckKindUsageRoof->isChecked()) u.set(matdbForRoof);
  if (ckKindUsageFloor->isChecked()) u.set(matdbForFloor);
  if (ckKindUsageDoor->isChecked()) u.set(matdbForDoor);
  return u;
}

// ---------------------------------------------------------------------------------------------------------
// Tree

void TfmEditMaterials::FillSectionsTree() {
  const QSignalBlocker block(vtSections);
  vtSections->clear();
  for (int s = 0; s < int(FSections.size()); ++s) {
    auto* row = new QTreeWidgetItem(vtSections);
    row->setData(0, Qt::UserRole, int(rowSection));
    row->setData(0, Qt::UserRole + 1, s);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled);
    for (const TMatLayer& l : FSections[size_t(s)].layers) {
      if (!l.material) continue;
      auto* child = new QTreeWidgetItem(row);
      child->setData(0, Qt::UserRole, int(rowLayer));
      child->setData(0, Qt::UserRole + 1, s);
      child->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                      Qt::ItemIsDropEnabled);
    }
    row->setExpanded(true);
  }
  refreshTreeTexts();
  for (int c = 0; c < ColumnCount; ++c) vtSections->resizeColumnToContents(c);
}

void TfmEditMaterials::refreshTreeTexts() {
  const QSignalBlocker block(vtSections);
  const double factor = ThicknessFactor(FThicknessMM);
  const int decimals = ThicknessDecimals(FThicknessMM);
  for (int s = 0; s < vtSections->topLevelItemCount() && s < int(FSections.size()); ++s) {
    QTreeWidgetItem* row = vtSections->topLevelItem(s);
    const TMatSection& sec = FSections[size_t(s)];
    const TLambdaSection* ls = nullptr;
    for (const TLambdaSection& x : FLambdaConstruction.ls)
      if (x.ref == s) ls = &x;
    setCell(row, colName, translated("section", "Section") + QStringLiteral(" n°") + QString::number(s + 1));
    setCell(row, colThickness, shown(double(sectionThickness(sec)) * factor, decimals));
    setCell(row, colMaterial,
            (sec.caption + QStringLiteral(" ( Rsi = ") + shown(ls ? ls->RSi : 0, kRowDecimals, true) +
             QStringLiteral(", Rse = ") + shown(ls ? ls->RSe : 0, kRowDecimals, true) + QStringLiteral(")"))
                .trimmed());
    setCell(row, colResistance, shown(ls ? ls->RT : 0, kResistanceDecimals, true));
    setCellLook(row, colResistance, true, QBrush());
    double av = kStaticArea;
    if (ls) av = AirLayerOpeningArea(ls->FirstAirLayerType);
    for (int l = 0; l < row->childCount() && l < int(sec.layers.size()); ++l) {
      QTreeWidgetItem* child = row->child(l);
      const TMatLayer& layer = sec.layers[size_t(l)];
      const TMaterial* m = layer.material;
      if (!m) continue;
      const bool ventilatedAir = m->IsAir() && layer.AirOption != airStatic;
      setCell(child, colName, QString());
      child->setBackground(colName,
                           QColor(m->Color() & 0xFF, (m->Color() >> 8) & 0xFF, (m->Color() >> 16) & 0xFF));
      setCell(child, colHeating,
              layer.OtherOptions.contains(layOptIntegratedHeating) ? QStringLiteral("H") : QString());
      setCell(child, colAirVentilated, ventilatedAir ? QStringLiteral("V") : QString());
      setCell(child, colAirVoids,
              layer.AirVoidsLevel != airVo_none && !ventilatedAir ? QStringLiteral("A") : QString());
      setCell(child, colFastener, IsMechFastenerValid(layer.MechFastener) ? QStringLiteral("F") : QString());
      setCell(
          child, colStructure,
          layer.OtherOptions.contains(layOptSupStruct)
              ? QStringLiteral("S")
              : (layer.OtherOptions.contains(layOptSupStructNonBearing) ? QStringLiteral("s") : QString()));
      QString reno;
      if (layer.OtherOptions.contains(layOptNotRenewed))
        reno = QStringLiteral("R");
      else if (layer.OtherOptions.contains(layOptNotInUValue))
        reno = layer.massLCA > 0 ? QStringLiteral("M") : QStringLiteral("L");
      setCell(child, colRenovation, reno);
      setCell(child, colReused, layer.OtherOptions.contains(layOptReused) ? QStringLiteral("U") : QString());
      const bool fixedMass = layer.OtherOptions.contains(layOptNotInUValue) && layer.massLCA > 0;
      const double thick = double(displayedThickness(layer)) * factor;
      setCell(child, colThickness, fixedMass ? QStringLiteral("-") : shown(thick, decimals));
      setCell(child, colMaterial, m->TranslatedName());
      int lifespan = layer.Lifespan;
      if (lifespan == 0 && s < FLCAElement.sections.size())
        for (const TLCAMaterial& lm : FLCAElement.sections[s].materials)
          if (lm.input.originalLayerID == l) lifespan = lm.info.lifeSpan;
      setCell(child, colLifespan, QString::number(lifespan));
      setCellLook(child, colLifespan, layer.Lifespan != 0, layer.Lifespan != 0 ? QBrush(Qt::blue) : QBrush());
      setCell(child, colEccc, layer.eBKPh.isEmpty() ? GetDefaultEcccCode(s, l) : layer.eBKPh);
      setCellLook(child, colEccc, !layer.eBKPh.isEmpty(),
                  layer.eBKPh.isEmpty() ? QBrush() : QBrush(Qt::blue));
      setCell(child, colLCA,
              m->IsLCAOk(dmTharmel() ? dmTharmel()->LCAGetDataVersion() : datKBOB2022v7) ? QStringLiteral("✓")
                                                                                         : QString());
      double lambda = 0, resistance = 0;
      if (ls)
        for (const TLambdaLayer& ll : ls->layers)
          if (ll.ref == l) {
            lambda = ll.lambda;
            resistance +=
                (kStrongArea - av) / kAreaSpan * ll.RStat + (av - kStaticArea) / kAreaSpan * ll.RVent;
          }
      setCell(child, colConductivity, shown(lambda, kLambdaDecimals, true));
      setCell(child, colDensity, shown(double(m->Density()), 0, true));
      setCell(child, colEmissivity, shown(double(m->Emissivity()), kRowDecimals));
      setCell(child, colMuMin, shown(double(m->Mu_Min()), kRowDecimals));
      setCell(child, colMuMax, shown(double(m->Mu_Max()), kRowDecimals));
      setCell(child, colHeatCapacity, shown(double(m->Therm_capa()), kLambdaDecimals, true));
      setCell(child, colResistance, shown(resistance, kResistanceDecimals, true));
    }
  }
}

void TfmEditMaterials::updateColumnVisibility() {
  bool air = false, voids = false, fix = false;
  TMatLayerOtherOptions opts;
  TConstruction(FRegistry, FSections).GetOptions(air, voids, fix, opts);
  vtSections->setColumnHidden(colHeating, !opts.contains(layOptIntegratedHeating));
  vtSections->setColumnHidden(colAirVentilated, !air);
  vtSections->setColumnHidden(colAirVoids, !voids);
  vtSections->setColumnHidden(colFastener, !fix);
  vtSections->setColumnHidden(colStructure,
                              !opts.contains(layOptSupStruct) && !opts.contains(layOptSupStructNonBearing));
  vtSections->setColumnHidden(colRenovation,
                              !opts.contains(layOptNotRenewed) && !opts.contains(layOptNotInUValue));
  vtSections->setColumnHidden(colReused, !opts.contains(layOptReused));
  for (const TColumnChoice& c : kColumnChoices)
    if (const QAction* a = findChild<QAction*>(QString::fromLatin1(c.name)))
      vtSections->setColumnHidden(c.column, !(a->isChecked() && a->isEnabled()));
}

bool TfmEditMaterials::selectedIndexes(int& section, int& layer) const {
  section = layer = -1;
  const QList<QTreeWidgetItem*> sel = vtSections->selectedItems();
  if (sel.isEmpty()) return false;
  QTreeWidgetItem* item = sel.first();
  section = item->data(0, Qt::UserRole + 1).toInt();
  if (item->data(0, Qt::UserRole).toInt() == rowLayer) layer = item->parent()->indexOfChild(item);
  return section >= 0 && section < int(FSections.size());
}

void TfmEditMaterials::SelectLayerNode(int section, int layer) {
  if (section < 0 || section >= vtSections->topLevelItemCount()) {
    vtSections->clearSelection();
    onSelectionChanged();
    return;
  }
  QTreeWidgetItem* row = vtSections->topLevelItem(section);
  if (layer >= 0 && layer < row->childCount()) row = row->child(layer);
  vtSections->setCurrentItem(row);
  row->setSelected(true);
  vtSections->scrollToItem(row);
}

void TfmEditMaterials::onSelectionChanged() {
  int s, l;
  selectedIndexes(s, l);
  const TEditorActionState state = EditorActionState(s, l);
  enProportion->setEnabled(state.proportion);
  enOffset->setEnabled(state.offset);
  enSectArea->setEnabled(state.area);
  acAddLayer->setEnabled(state.addLayer);
  for (QAction* a : {acInsertLayerBefore, acModifyLayer, acDeleteLayer, acReplaceMaterial, acMaterialLCA})
    a->setEnabled(state.layerCommands);
  for (QAction* a : {acMoveInter, acMoveExter}) a->setEnabled(state.move);
  for (QAction* a : {acDuplicateSection, acDeleteSection, acInvertLayers})
    a->setEnabled(state.sectionCommands);
  fillSectionPanel();
  if (!FLoading && s != tsCondensation->checkedSection()) CalcCondensation();
}

void TfmEditMaterials::fillSectionPanel() {
  int s, l;
  if (!selectedIndexes(s, l)) return;
  const bool was = FLoading;
  FLoading = true;
  const TMatSection& sec = FSections[size_t(s)];
  setNumber(enProportion, double(sec.relativeProportion * kPercent), kPercentDecimals);
  const long double a = FSections[0].FirstSectionDisplayArea > 0 ? FSections[0].FirstSectionDisplayArea : 1;
  setNumber(enSectArea, double(s == 0 ? a : a * sec.relativeProportion), kRowDecimals);
  setNumber(enOffset, double(sec.offset * kCentimetres), kRowDecimals);
  edSectionCaption->setText(sec.caption);
  FLoading = was;
}

void TfmEditMaterials::onProportionEdited() {
  int s, l;
  if (FLoading || !selectedIndexes(s, l) || s == 0) return;
  double v = 0;
  if (!readNumber(enProportion, v)) return fillSectionPanel();
  v /= kPercent;
  if (v > 1 || v < 0) {
    QToolTip::showText(
        enProportion->mapToGlobal(QPoint(0, enProportion->height())),
        translated("FirstSectionMustBeTheBigger", "La première section doit être la plus grande"),
        enProportion, {}, kBalloonMs);
    FLastMessage = translated("FirstSectionMustBeTheBigger", "La première section doit être la plus grande");
    return fillSectionPanel();
  }
  FSections[size_t(s)].relativeProportion = v;
  fillSectionPanel();
  UpdateConstruction();
}

void TfmEditMaterials::onAreaEdited() {
  int s, l;
  if (FLoading || !selectedIndexes(s, l)) return;
  double v = 0;
  const bool ok = readNumber(enSectArea, v);
  if (s == 0) {
    if (ok && v > 0) FSections[0].FirstSectionDisplayArea = v;
  } else {
    const long double a = FSections[0].FirstSectionDisplayArea > 0 ? FSections[0].FirstSectionDisplayArea : 1;
    double ratio = ok ? double(v / a) : 1;
    if (!(ratio >= 0 && ratio <= 1)) {
      ratio = 1;
      FLastMessage =
          translated("FirstSectionMustBeTheBigger", "La première section doit être la plus grande");
      QToolTip::showText(enSectArea->mapToGlobal(QPoint(0, enSectArea->height())), FLastMessage, enSectArea,
                         {}, kBalloonMs);
    }
    FSections[size_t(s)].relativeProportion = ratio;
  }
  fillSectionPanel();
  UpdateConstruction();
}

void TfmEditMaterials::onOffsetEdited() {
  int s, l;
  double v = 0;
  if (FLoading || !selectedIndexes(s, l) || s == 0 || !readNumber(enOffset, v)) return;
  FSections[size_t(s)].offset = v / kCentimetres;
  UpdateConstruction();
}

void TfmEditMaterials::onCaptionEdited() {
  int s, l;
  if (FLoading || !selectedIndexes(s, l)) return;
  FSections[size_t(s)].caption = edSectionCaption->text();
  refreshTreeTexts();
}

void TfmEditMaterials::onResistanceChoice() {
  if (FLoading) return;
  FOrmaCalcOpts.isUserResistances = !ckAutoResistances->isChecked();
  UpdateConstruction();
}

void TfmEditMaterials::onUserResistanceEdited() {
  if (FLoading) return;
  double rsi = 0, rse = 0;
  if (readNumber(enUserRsi, rsi) && rsi >= 0) FOrmaCalcOpts.userRsi = rsi;
  if (readNumber(enUserRse, rse) && rse >= 0) FOrmaCalcOpts.userRse = rse;
  UpdateConstruction();
}

void TfmEditMaterials::onTreeItemChanged(QTreeWidgetItem* item, int column) {
  if (FLoading || !item || item->data(0, Qt::UserRole).toInt() != rowLayer) return;
  const int s = item->data(0, Qt::UserRole + 1).toInt();
  const int l = item->parent()->indexOfChild(item);
  const QString text = item->data(column, Qt::EditRole).toString();
  bool ok = false;
  double v = QLocale().toDouble(text, &ok);
  if (!ok) v = QLocale::c().toDouble(text, &ok);
  if (column == colThickness && ok && v > 0)
    SetLayerThickness(s, l, v / ThicknessFactor(FThicknessMM));
  else if (column == colLifespan && ok && v >= 0)
    SetLayerLifespan(s, l, int(std::lround(v)));
  else
    refreshTreeTexts();
}

void TfmEditMaterials::onDrawingClicked(int section, int layer) {
  if (section >= 0) SelectLayerNode(section, layer);
}

bool TfmEditMaterials::cellEditable(int section, int layer, int column) const {
  if (FLoading || section < 0 || section >= int(FSections.size())) return false;
  const TMatLayers& layers = FSections[size_t(section)].layers;
  if (layer < 0 || layer >= int(layers.size())) return false;
  return LayerCellEditable(layers[size_t(layer)], column, FIsLCA, FLayerLifespans);
}

void TfmEditMaterials::ShowLayerLCA(int section, int layer) {
  if (section < 0 || section >= FLCAElement.sections.size()) return;
  for (const TLCAMaterial& m : FLCAElement.sections[section].materials)
    if (m.input.originalLayerID == layer) {
      TfmLayerLCA dialog(this);
      dialog.ShowLCA(m);
      return;
    }
}

bool TfmEditMaterials::ImportConstruction(const TBasicMaterialDB* construction) {
  if (!construction || construction->getMaterialType() != mdbmatTypeConstruction) return false;
  TMatSections read;
  const auto* record = static_cast<const TConstructionMaterialDB*>(construction);
  if (!StrToMatSections(FRegistry, record->construction()->Construction, read) || read.empty()) return false;
  // The construction in the editor gives way to the imported one, after the question of its first section.
  const bool hadLayers = std::any_of(FSections.begin(), FSections.end(),
                                     [](const TMatSection& sec) { return !sec.layers.empty(); });
  if (hadLayers &&
      !confirm("deleteSection", translated("deleteSection", "Voulez-vous vraiment effacer la section n°") +
                                    QString::number(1)))
    return false;
  FSections.clear();
  for (const TMatSection& r : read) {
    TMatSection sec;
    ClearMatSection(sec);
    sec.relativeProportion = r.relativeProportion;
    sec.offset = r.offset;
    for (const TMatLayer& l : r.layers)
      if (l.material) sec.layers.push_back(l);
    FSections.push_back(sec);
  }
  FSections[0].relativeProportion = 1;
  FSections[0].offset = 0;
  FillSectionsTree();
  SelectLayerNode(0, -1);
  UpdateConstruction();
  vtSections->setFocus();
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Commands

int TfmEditMaterials::GetSelectedSection(bool addNew) {
  int s, l;
  if (!addNew && selectedIndexes(s, l)) return s;
  if (!addNew && !FSections.empty()) return 0;
  TMatSection sec;
  ClearMatSection(sec);
  FSections.push_back(sec);
  FillSectionsTree();
  return int(FSections.size()) - 1;
}

bool TfmEditMaterials::InsertLayer(int section, int position, const TMatLayer& layer, bool select,
                                   bool recalc) {
  if (!layer.material || section < 0 || section >= int(FSections.size())) return false;
  TMatLayers& layers = FSections[size_t(section)].layers;
  if (position < 0 || position > int(layers.size())) position = int(layers.size());
  layers.insert(layers.begin() + position, layer);
  FillSectionsTree();
  if (select) SelectLayerNode(section, position);
  if (recalc) UpdateConstruction();
  return true;
}

void TfmEditMaterials::DeleteLayer(int section, int layer, bool selectNeighbour, bool recalc) {
  if (section < 0 || section >= int(FSections.size())) return;
  TMatLayers& layers = FSections[size_t(section)].layers;
  if (layer < 0 || layer >= int(layers.size())) return;
  layers.erase(layers.begin() + layer);
  FillSectionsTree();
  if (selectNeighbour) {
    const int n = int(layers.size());
    SelectLayerNode(section, n == 0 ? -1 : std::min(layer, n - 1));
  }
  if (recalc) UpdateConstruction();
}

bool TfmEditMaterials::DeleteSection(int section, bool selectNext, bool noConfirm, bool recalc) {
  if (section < 0 || section >= int(FSections.size())) return false;
  if (!noConfirm &&
      !confirm("deleteSection", (translated("deleteSection", "Voulez-vous vraiment effacer la section n°") +
                                 QString::number(section + 1))))
    return false;
  if (FSections.size() > 1) {
    FSections.erase(FSections.begin() + section);
    if (section == 0) {
      const long double first = FSections[0].relativeProportion;
      for (TMatSection& s : FSections)
        s.relativeProportion = first > 0 ? std::min<long double>(1, s.relativeProportion / first) : 1;
      FSections[0].relativeProportion = 1;
      FSections[0].offset = 0;
    }
  } else {
    FSections[0].layers.clear();
  }
  FillSectionsTree();
  if (selectNext) SelectLayerNode(std::min(section, int(FSections.size()) - 1), -1);
  if (recalc) UpdateConstruction();
  return true;
}

void TfmEditMaterials::DuplicateSection(int section) {
  if (section < 0 || section >= int(FSections.size())) return;
  TMatSection copy;
  ClearMatSection(copy);
  copy.relativeProportion = FSections[size_t(section)].relativeProportion;
  copy.offset = FSections[size_t(section)].offset;
  for (TMatLayer l : FSections[size_t(section)].layers) {
    l.LRef = 0;
    l.FileThickness = 0;
    copy.layers.push_back(l);
  }
  FSections.push_back(copy);
  FillSectionsTree();
  SelectLayerNode(int(FSections.size()) - 1, -1);
  UpdateConstruction();
}

void TfmEditMaterials::InvertLayers(int section) {
  if (section < 0 || section >= int(FSections.size())) return;
  TMatLayers& layers = FSections[size_t(section)].layers;
  std::reverse(layers.begin(), layers.end());
  FillSectionsTree();
  SelectLayerNode(section, -1);
  UpdateConstruction();
}

void TfmEditMaterials::MoveSection(int section, int step) {
  const int target = MoveSectionOf(FSections, section, step);
  if (target < 0) return;
  FillSectionsTree();
  SelectLayerNode(target, -1);
  UpdateConstruction();
}

void TfmEditMaterials::MoveLayer(int section, int layer, int step) {
  if (section < 0 || section >= int(FSections.size())) return;
  TMatLayers& layers = FSections[size_t(section)].layers;
  const int n = int(layers.size());
  if (layer < 0 || layer >= n) return;
  int target = layer + step;
  if (target < 0) target = n - 1;
  if (target >= n) target = 0;
  if (target == layer) return;
  TMatLayer moved = layers[size_t(layer)];
  layers.erase(layers.begin() + layer);
  layers.insert(layers.begin() + target, moved);
  FillSectionsTree();
  SelectLayerNode(section, target);
  UpdateConstruction();
}

bool TfmEditMaterials::SetLayerThickness(int section, int layer, long double thickness) {
  if (section < 0 || section >= int(FSections.size())) return false;
  TMatLayers& layers = FSections[size_t(section)].layers;
  if (layer < 0 || layer >= int(layers.size()) || !(thickness > 0)) return false;
  TMatLayer& l = layers[size_t(layer)];
  if (CheckLayerThickness(l, thickness) == TThicknessEntry::fixed) {
    refreshTreeTexts();
    // Said at the cell, as the other refused values are: the material comes in this thickness only.
    const double factor = ThicknessFactor(FThicknessMM);
    FLastMessage =
        translated("FixedThicknessOnly",
                   "Ce matériau n'existe qu'en une épaisseur (%s) : l'épaisseur de la couche ne "
                   "peut pas être changée.")
            .replace(QStringLiteral("%s"),
                     shown(double(l.material->FixedThickness()) * factor, ThicknessDecimals(FThicknessMM)) +
                         u' ' + ThicknessUnitText(FThicknessMM).mid(1).chopped(1));
    QTreeWidgetItem* row = vtSections->topLevelItem(section);
    const QRect cell = row && layer < row->childCount() ? vtSections->visualItemRect(row->child(layer))
                                                        : QRect(0, 0, vtSections->width(), 0);
    QToolTip::showText(vtSections->viewport()->mapToGlobal(cell.bottomLeft()), FLastMessage, vtSections, {},
                       kBalloonMs);
    return false;
  }
  l.Thickness = thickness;
  UpdateConstruction();
  return true;
}

bool TfmEditMaterials::SetLayerLifespan(int section, int layer, int lifespan) {
  if (section < 0 || section >= int(FSections.size()) || !FIsLCA) return false;
  TMatLayers& layers = FSections[size_t(section)].layers;
  if (layer < 0 || layer >= int(layers.size()) || lifespan < 0) return false;
  int automatic = 0;
  if (section < FLCAElement.sections.size())
    for (const TLCAMaterial& lm : FLCAElement.sections[section].materials)
      if (lm.input.originalLayerID == layer) automatic = lm.info.autoLifespan;
  layers[size_t(layer)].Lifespan = lifespan == automatic ? 0 : lifespan;
  UpdateConstruction();
  return true;
}

bool TfmEditMaterials::SetLayerOption(int section, int layer, TMatLayerOtherOption option, bool on) {
  if (section < 0 || section >= int(FSections.size())) return false;
  TMatLayers& layers = FSections[size_t(section)].layers;
  if (layer < 0 || layer >= int(layers.size())) return false;
  TMatLayerOtherOptions& o = layers[size_t(layer)].OtherOptions;
  // "Not renewed" and "LCA only" exclude each other.
  if (on && option == layOptNotInUValue && o.contains(layOptNotRenewed)) return false;
  if (on && option == layOptNotRenewed && o.contains(layOptNotInUValue)) return false;
  o.set(option, on);
  if (option == layOptSupStruct) o.exclude(layOptSupStructNonBearing);
  if (option == layOptSupStructNonBearing) o.exclude(layOptSupStruct);
  UpdateConstruction();
  return true;
}

QList<TMatLayerAirOption> TfmEditMaterials::AllowedLowVentilation(int section, int layer) const {
  // The first such layer of the last section holding one counts.
  TMatLayerAirOption used = airStatic;
  for (int s = 0; s < int(FSections.size()); ++s) {
    bool found = false;
    for (int l = 0; l < int(FSections[size_t(s)].layers.size()) && !found; ++l) {
      if (s == section && l == layer) continue;
      const TMatLayer& x = FSections[size_t(s)].layers[size_t(l)];
      if (x.material && x.material->IsAir() && isLowVentilation(x.AirOption)) {
        used = x.AirOption;
        found = true;
      }
    }
  }
  if (used == airStatic) return {airLow750VentilExt, airLow1000VentilExt, airLow1250VentilExt};
  return {used};
}

bool TfmEditMaterials::SetLayerAirOption(int section, int layer, TMatLayerAirOption option) {
  if (section < 0 || section >= int(FSections.size())) return false;
  TMatLayers& layers = FSections[size_t(section)].layers;
  if (layer < 0 || layer >= int(layers.size())) return false;
  TMatLayer& l = layers[size_t(layer)];
  if (!l.material || !l.material->IsAir()) return false;
  if (isLowVentilation(option) && !AllowedLowVentilation(section, layer).contains(option)) return false;
  l.AirOption = option;
  UpdateConstruction();
  return true;
}

bool TfmEditMaterials::DropLayer(int section, int layer, int targetSection, int position, bool copy) {
  if (section < 0 || section >= int(FSections.size()) || targetSection < 0 ||
      targetSection >= int(FSections.size()))
    return false;
  TMatLayers& src = FSections[size_t(section)].layers;
  if (layer < 0 || layer >= int(src.size())) return false;
  TMatLayers& dest = FSections[size_t(targetSection)].layers;
  position = std::clamp(position, 0, int(dest.size()));
  // A move onto itself is refused.
  if (!copy && targetSection == section && (position == layer || position == layer + 1)) return false;
  TMatLayer moved = src[size_t(layer)];
  moved.LRef = 0;
  dest.insert(dest.begin() + position, moved);
  if (!copy) {
    const bool before = targetSection == section && position <= layer;
    src.erase(src.begin() + (before ? layer + 1 : layer));
    if (targetSection == section && position > layer) --position;
  }
  FillSectionsTree();
  SelectLayerNode(targetSection, position);
  UpdateConstruction();
  return true;
}

void TfmEditMaterials::addSection() {
  const TMaterial* mat = nullptr;
  long double thick = 0;
  if (!SelectLayerMaterial(this, FRegistry, mat, thick) || !mat) return;
  const int s = GetSelectedSection(true);
  TMatLayer layer;
  ClearMatLayer(layer);
  layer.material = mat;
  layer.Thickness = mat->FixedThickness() > 0 ? mat->FixedThickness() : thick;
  InsertLayer(s, -1, layer, true, true);
  vtSections->setFocus();
}

void TfmEditMaterials::addLayer(bool before) {
  int s, l;
  if (!selectedIndexes(s, l)) s = GetSelectedSection(false);
  if (before && l < 0) return;
  const TMaterial* mat = nullptr;
  long double thick = 0;
  if (!SelectLayerMaterial(this, FRegistry, mat, thick) || !mat) return;
  TMatLayer layer;
  ClearMatLayer(layer);
  layer.material = mat;
  layer.Thickness = mat->FixedThickness() > 0 ? mat->FixedThickness() : thick;
  InsertLayer(s, before ? l : -1, layer, true, true);
  vtSections->setFocus();
}

bool TfmEditMaterials::ReplaceMaterial(int section, int layer, const TMaterial* with,
                                       bool inWholeConstruction) {
  if (section < 0 || section >= int(FSections.size()) || layer < 0 ||
      layer >= int(FSections[size_t(section)].layers.size()) || !with)
    return false;
  const TMaterial* old = FSections[size_t(section)].layers[size_t(layer)].material;
  if (!old || old == with) return false;
  for (int s = 0; s < int(FSections.size()); ++s) {
    if (!inWholeConstruction && s != section) continue;
    for (TMatLayer& l : FSections[size_t(s)].layers) {
      if (l.material != old) continue;
      l.material = with;
      if (with->FixedThickness() > 0) l.Thickness = with->FixedThickness();
      if (with->IsAir())
        l.OtherOptions = {};
      else
        l.AirOption = airStatic;
    }
  }
  FillSectionsTree();
  SelectLayerNode(section, layer);
  UpdateConstruction();
  return true;
}

bool TfmEditMaterials::AddComposite(int section, int layer, const TBasicMaterialDB* construction) {
  if (section < 0 || section >= int(FSections.size()) || !construction ||
      construction->getMaterialType() != mdbmatTypeConstruction)
    return false;
  TMatLayers& layers = FSections[size_t(section)].layers;
  if (layer >= int(layers.size())) return false;
  const TConstruction composite(FRegistry, static_cast<const TConstructionMaterialDB*>(construction));
  bool inserted = false;
  if (composite.MatSections().size() != 1) {
    showMessage(QStringLiteral("Composite can have only 1 section"));
  } else {
    const TMatLayers& added = composite.MatSections().front().layers;
    layers.insert(layer >= 0 ? layers.begin() + layer : layers.end(), added.begin(), added.end());
    inserted = !added.empty();
  }
  FillSectionsTree();
  SelectLayerNode(section, layer);
  UpdateConstruction();
  return inserted;
}

void TfmEditMaterials::addComposite() {
  int s, l;
  if (!selectedIndexes(s, l)) return;
  TBasicMaterialDB* chosen = nullptr;
  QString id;
  if (SelectConstruction(FOrmaCalcOpts, true, chosen, id, this, FRegistry) && chosen)
    AddComposite(s, l, chosen);
}

void TfmEditMaterials::replaceMaterial() {
  int s, l;
  if (!selectedIndexes(s, l) || l < 0) return;
  bool whole = false;
  const TMaterial* with =
      ShowMaterialReplace(this, FRegistry, FSections[size_t(s)].layers[size_t(l)].material, whole);
  if (with) ReplaceMaterial(s, l, with, whole);
}

void TfmEditMaterials::modifyLayer() {
  int s, l;
  if (!selectedIndexes(s, l) || l < 0) return;
  TMatLayer& layer = FSections[size_t(s)].layers[size_t(l)];
  const TMaterial* mat = layer.material;
  long double thick = displayedThickness(layer);
  if (!SelectLayerMaterial(this, FRegistry, mat, thick) || !mat) return;
  layer.material = mat;
  layer.Thickness = mat->FixedThickness() > 0 ? mat->FixedThickness() : thick;
  if (mat->IsAir())
    layer.OtherOptions = {};
  else
    layer.AirOption = airStatic;
  FillSectionsTree();
  SelectLayerNode(s, l);
  UpdateConstruction();
}

// ---------------------------------------------------------------------------------------------------------
// Clipboard and keys

QString TfmEditMaterials::GetClipboardText() const {
  int s, l;
  if (!selectedIndexes(s, l)) return QString();
  const QString head = QStringLiteral(":") + QLatin1String(kClipboardFormat) + u':';
  if (l >= 0)
    return QLatin1String(kClipboardLayerKind) + head + MatLayerToStr(FSections[size_t(s)].layers[size_t(l)]);
  return QLatin1String(kClipboardSectionKind) + head +
         QStringLiteral("%1").arg(ConstructionStringVersion2, 3, 10, QChar(u'0')) +
         MatSectionToStr(FSections[size_t(s)], ConstructionStringVersion2);
}

TClipboardContent TfmEditMaterials::ParseClipboardText(const QString& text, TMatSection& section,
                                                       TMatLayer& layer, QString* error) const {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return clipNothing;
  };
  QString rest = text;
  while (!rest.isEmpty() && QStringLiteral(" \t\r\n").contains(rest.front())) rest.remove(0, 1);
  while (!rest.isEmpty() && QStringLiteral(" \t\r\n").contains(rest.back())) rest.chop(1);
  const qsizetype p1 = rest.indexOf(u':');
  const qsizetype p2 = p1 < 0 ? -1 : rest.indexOf(u':', p1 + 1);
  const QString notConstruction =
      translated("ClipboardNotALayer", "Le presse-papiers ne contient ni couche ni section de construction.");
  if (p2 < 0) return fail(notConstruction);
  const QString kind = rest.left(p1);
  bool ok = false;
  const int format = rest.mid(p1 + 1, p2 - p1 - 1).toInt(&ok);
  if (!ok || format <= 0) return fail(notConstruction);
  rest = rest.mid(p2 + 1);
  const QString unreadable =
      translated("ClipboardUnreadable",
                 "Le texte du presse-papiers ne peut pas être lu (format inconnu ou matériau absent de la "
                 "bibliothèque).");
  if (kind == QLatin1String(kClipboardLayerKind)) {
    TMatLayer read;
    if (!StrToMatLayer(FRegistry, rest, read) || !read.material) return fail(unreadable);
    layer = read;
    return clipLayer;
  }
  if (kind == QLatin1String(kClipboardSectionKind)) {
    TMatSection read;
    int version = 0;
    if (!StrToMatSection(FRegistry, rest, version, read) || read.layers.empty()) return fail(unreadable);
    section = read;
    return clipSection;
  }
  return fail(notConstruction);
}

void TfmEditMaterials::CopyRow() {
  const QString text = GetClipboardText();
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void TfmEditMaterials::CutRow() {
  int s, l;
  if (!selectedIndexes(s, l)) return;
  CopyRow();
  if (l >= 0)
    DeleteLayer(s, l, true, true);
  else
    DeleteSection(s, true, true, true);
}

bool TfmEditMaterials::PasteRow() {
  TMatSection section;
  TMatLayer layer;
  QString error;
  const TClipboardContent what =
      ParseClipboardText(QApplication::clipboard()->text(), section, layer, &error);
  if (what == clipNothing) {
    showMessage(error);
    return false;
  }
  int s, l;
  if (!selectedIndexes(s, l)) s = GetSelectedSection(false);
  if (what == clipLayer) return InsertLayer(s, l, layer, true, true);
  const int target = GetSelectedSection(true);
  TMatSection& t = FSections[size_t(target)];
  t.offset = section.offset;
  t.relativeProportion = section.relativeProportion;
  t.caption = section.caption;
  t.ref = section.ref;
  t.Rse = section.Rse;
  t.Rsi = section.Rsi;
  t.layers = section.layers;
  FillSectionsTree();
  SelectLayerNode(target, -1);
  UpdateConstruction();
  return true;
}

bool TfmEditMaterials::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pbDraw && event->type() == QEvent::MouseButtonDblClick) {
    // The layer under the pointer is selected and modified.
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    const TDrawnCell cell =
        CellAtPoint(pbDraw->positions(),
                    UnturnedPoint(at, pbDraw->width(), pbDraw->height(), FOrmaCalcOpts.OwnerEnvType));
    onDrawingClicked(cell.section, cell.layer);
    int s, l;
    if (cell.layer >= 0 && selectedIndexes(s, l) && l >= 0) acModifyLayer->trigger();
    return true;
  }
  if (watched == vtSections && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    int s, l;
    if (!selectedIndexes(s, l)) return QDialog::eventFilter(watched, event);
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
      if (l >= 0)
        DeleteLayer(s, l, true, true);
      else
        DeleteSection(s, true, false, true);
      return true;
    }
    if (key->modifiers() == Qt::ControlModifier) {
      if (key->key() == Qt::Key_C) {
        CopyRow();
        return true;
      }
      if (key->key() == Qt::Key_X) {
        CutRow();
        return true;
      }
      if (key->key() == Qt::Key_V) {
        PasteRow();
        return true;
      }
    }
  }
  if (watched == vtSections->viewport() && event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    int s, l;
    QTreeWidgetItem* target = vtSections->itemAt(drop->position().toPoint());
    if (drop->source() == vtSections && target && selectedIndexes(s, l) && l >= 0) {
      const int ts = target->data(0, Qt::UserRole + 1).toInt();
      int tl = 0;
      if (target->data(0, Qt::UserRole).toInt() == rowLayer) {
        tl = target->parent()->indexOfChild(target);
        if (drop->position().y() > vtSections->visualItemRect(target).center().y()) ++tl;
      }
      DropLayer(s, l, ts, tl, drop->modifiers().testFlag(Qt::ControlModifier));
    }
    // The tree itself moves nothing.
    drop->setDropAction(Qt::IgnoreAction);
    drop->accept();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------------
// Recalculation

void TfmEditMaterials::UpdateConstruction(bool drawOnly) {
  if (FLoading) return;
  const bool autoRes = ckAutoResistances->isChecked();
  enUserRsi->setVisible(!autoRes);
  enUserRse->setVisible(!autoRes);
  laRsiValue->setVisible(autoRes);
  laRseValue->setVisible(autoRes);
  const TParentEnveloppeType env = FOrmaCalcOpts.OwnerEnvType;
  const TDrawingFrame frame = DrawingFrame(env);
  paPercentsBottom->setVisible(frame.sharesBelow);
  paPercentsRight->setVisible(!frame.sharesBelow);
  for (int pair = 1; pair <= 3; ++pair)
    for (const char* side : {"la__Interior__%1", "la__Exterior__%1"})
      findChild<QLabel*>(QString::fromLatin1(side).arg(pair))->setVisible(pair == frame.sideLabels);

  if (!drawOnly) {
    TConstruction c(FRegistry, FSections);
    ClearLambdaConstruction(FLambdaConstruction);
    FConstructionWarnings = c.GetLambdaConstruction(
        FOrmaCalcOpts.OwnerEnvAgainst, env, FOrmaCalcOpts.IsDoor, FOrmaCalcOpts.NormForCalc,
        FOrmaCalcOpts.isUserResistances, FOrmaCalcOpts.userRsi, FOrmaCalcOpts.userRse, FLambdaConstruction);
    const bool was = FLoading;
    FLoading = true;
    laRsiValue->setText(FloatToStrDot(FLambdaConstruction.Rsi));
    laRseValue->setText(FloatToStrDot(FLambdaConstruction.Rse));
    if (autoRes) {
      // The computed values reach the working options as the user's would.
      setNumber(enUserRsi, FLambdaConstruction.Rsi, kResistanceDecimals);
      setNumber(enUserRse, FLambdaConstruction.Rse, kResistanceDecimals);
      double rsi = 0, rse = 0;
      if (readNumber(enUserRsi, rsi)) FOrmaCalcOpts.userRsi = rsi;
      if (readNumber(enUserRse, rse)) FOrmaCalcOpts.userRse = rse;
    }
    FLoading = was;
    setNumber(enUValue, FLambdaConstruction.UValid ? FLambdaConstruction.U : 0, kUDecimals);
    setNumber(enTotalThickness, FLambdaConstruction.TotalThickness * kCentimetres, kThicknessDecimals);
    if (FIsLCA) {
      FreeLCAElement(FLCAElement);
      TTharmelServices* sv = dmTharmel();
      TLCACalcOptions calcOpts;
      sv->LCAGetCalcOptions(calcOpts);
      QString error;
      try {
        FLCAElement = c.FillAndCalcLCA(FOrmaCalcOpts, sv->LCAGetCalcNorm(), calcOpts, sv->LCAGetLifespan(),
                                       sv->LCAWorkType(), error);
      } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
      }
      tsEcobilan->setToolTip(error);
      UpdateLCADisplay();
    }
    updateColumnVisibility();
    refreshTreeTexts();
    CalcCondensation();
    updateStatus();
  }
  pbDraw->setSections(FSections, env);
  updatePercentLabels();
  tsIFC->fill();
  tsCondensation->drawCondensation();
}

void TfmEditMaterials::updatePercentLabels() {
  const TDrawingFrame frame = DrawingFrame(FOrmaCalcOpts.OwnerEnvType);
  QWidget* panel = frame.sharesBelow ? paPercentsBottom : paPercentsRight;
  auto* lay = static_cast<QBoxLayout*>(panel->layout());
  for (QWidget* w : {paPercentsRight, paPercentsBottom})
    for (QLabel* l : w->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) delete l;
  while (QLayoutItem* item = lay->takeAt(0)) delete item;
  long double sum = 0;
  for (const TMatSection& s : FSections) sum += s.relativeProportion;
  QList<QLabel*> labels;
  for (int i = 0; i < int(FSections.size()); ++i) {
    const long double r = sum != 0 ? FSections[size_t(i)].relativeProportion / sum : 0;
    auto* l = new QLabel(
        translated("section", "Section") + QStringLiteral(" n°") + QString::number(i + 1) + u' ' +
            FormatDisplayNumber(double(RoundToDigits(r * kPercent, kPercentDecimals)), kPercentDecimals) +
            u'%',
        panel);
    l->setObjectName(QStringLiteral("laSec%1").arg(i));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    labels << l;
    lay->addWidget(l, std::max(1, int(std::lround(double(r) * 1000))));
  }
  // A floor is drawn with its first section at the right.
  if (frame.sharesReversed) {
    while (QLayoutItem* item = lay->takeAt(0)) delete item;
    for (int i = int(labels.size()) - 1; i >= 0; --i) {
      const long double r = sum != 0 ? FSections[size_t(i)].relativeProportion / sum : 0;
      lay->addWidget(labels[i], std::max(1, int(std::lround(double(r) * 1000))));
    }
  }
}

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
  if (!selectedIndexes(s, l)) s = FSections.empty() ? -1 : 0;
  tsCondensation->CalcCondensation(s, FIsPHB);
}

void TfmEditMaterials::UpdateLCADisplay() {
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

QString TfmEditMaterials::CalcDetailsText() const {
  TMatSections copy;
  StrToMatSections(FRegistry, MatSectionsToStr(FSections), copy);
  return ConstructionCalcDetails(copy, FOrmaCalcOpts);
}

// ---------------------------------------------------------------------------------------------------------
// OK, Cancel and checks

void TfmEditMaterials::showMessage(const QString& text) {
  FLastMessage = text;
  if (TTharmelServices* s = dmTharmel())
    s->MessageDlgEx(QString(), text, TMsgDlgType::mtInformation, mbOK, 0);
}

bool TfmEditMaterials::confirm(const QString& ident, const QString& text) {
  FLastMessage = text;
  TTharmelServices* s = dmTharmel();
  return s && s->MessageDlgEx(ident, text, TMsgDlgType::mtWarning, mbYes | mbNo, 0) == mbYes;
}

bool TfmEditMaterials::ValidateConstruction(QString& message) {
  TNormalizeMatWarnings w;
  bool biggerThanFirst = false;
  for (size_t i = 0; i < FSections.size(); ++i) {
    TMatSection copy = FSections[i], normalized;
    w = TNormalizeMatWarnings::fromBits(w.bits() | NormalizeMatSection(copy, normalized, false).bits());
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
    const int count = property("blinked").toInt() + 1;
    setProperty("blinked", count);
    edConstructionName->setFocus();
    auto* timer = new QTimer(this);
    timer->setInterval(kBlinkInterval);
    auto steps = std::make_shared<int>(kBlinkSteps);
    const QPalette normal = edConstructionName->palette();
    QPalette red = normal;
    red.setColor(QPalette::Base, QColor(kNameBlinkColour & 0xFF, (kNameBlinkColour >> 8) & 0xFF,
                                        (kNameBlinkColour >> 16) & 0xFF));
    edConstructionName->setPalette(red);
    connect(timer, &QTimer::timeout, this, [this, timer, steps, normal, red] {
      --*steps;
      edConstructionName->setPalette(*steps == 1 ? red : normal);
      if (*steps <= 0) timer->deleteLater();
    });
    timer->start();
    if (count >= 2)
      showMessage(translated("ConstructionNeedAName", "Vous devez nommer votre construction."));
    else
      FLastMessage = translated("ConstructionNeedAName", "Vous devez nommer votre construction.");
    return;
  }
  FOkClosing = true;
  QDialog::accept();
}

void TfmEditMaterials::reject() {
  if (!FOkClosing) {
    TOrmaCalcOptions opts = FOrmaCalcOpts;
    TMaterialEditInfo rec = FOrginfo;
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
    mine.IsDoor = options.IsDoor;
    if (!SameOrmaCalcOptions(options, mine)) {
      result = true;
      if (apply) options = mine;
    }
  }
  const bool user = !ckAutoResistances->isChecked();
  // A field whose text does not read keeps the last value it gave.
  double rsi = double(FOrmaCalcOpts.userRsi), rse = double(FOrmaCalcOpts.userRse);
  readNumber(enUserRsi, rsi);
  readNumber(enUserRse, rse);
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
