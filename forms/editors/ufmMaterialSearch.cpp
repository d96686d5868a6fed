/*
 * Shows the registry's materials in a filtered, sortable list beside a page describing the current
 * one, and lets the user pick, add, copy, edit or delete them. An entry function builds the dialog
 * for a mode and calls setPreselected, which fills it, before running it. FillMaterialList
 * rebuilds rows and filter lists from the registry, ApplyMaterialFilter hides rows, and
 * onFocusChanged loads the current row into FEditData, the record the inspector edits. Rows keep
 * raw material pointers, so registry changes are followed by a refill. FLoading and FLoadingFilter
 * silence the filter while code writes controls, and done saves changed libraries.
 */
#include "ufmMaterialSearch.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <map>
#include <vector>

#include "uConstructionDraw.h"
#include "uConstructionEditorRules.h"
#include "uConstructionMaterial.h"
#include "uControlHelpers.h"
#include "uDicoText.h"
#include "uDisplayNumbers.h"
#include "uEditorTexts.h"
#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uLCACodesState.h"
#include "uLCAUtils.h"
#include "uLCAUtilsFormat.h"
#include "uMatDBLayers.h"
#include "uMatDBMaterials.h"
#include "uMaterialDescription.h"
#include "uNumericEdit.h"
#include "uProgramServices.h"
#include "uSaveFileDialog.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmLCA.h"
#include "udmTharmel.h"
#include "ufmLCACodes.h"

namespace {

// The thickness filter works in whole millimetres, whichever unit the list shows; 100000 mm are
// 100 m.
constexpr int kThickBoundMaxMM = 100000;
constexpr int kThickBoundStepMM = 10;
constexpr int kConductivityDecimals = 3;
constexpr double kConductivityMax = 100.0;
constexpr int kMuMax = 1000000;
constexpr int kSearchThicknessDecimals = 3;
// The chosen thickness, in the unit shown beside it: never below 0, at most this.
constexpr double kThicknessMax = 100000.0;
// Lines of the inspector's hint below it.
constexpr int kHintLines = 4;
// Widths of the list's shown columns, in average characters (at least their titles): the names get the room.
constexpr int kColumnChars[] = {30, 9, 9, 14, 9, 18, 7, 7};
// Room beside the widest number of a column, in digits: the cell's margins.
constexpr int kNumberPaddingDigits = 2;
constexpr int kStatusPanelRows = 0;
const QColor kLockedColour(0x80, 0x00, 0x00);
const QColor kNotSoldColour(0x80, 0x80, 0x80);

// The thickness presets of the "Epaisseur..." menu: minimum and maximum in mm (0: no bound).
constexpr int kThickPresets[][2] = {{0, 0}, {0, 20}, {20, 100}, {100, 150}, {150, 250}, {250, 400}, {400, 0}};

// The codes of one classification. Prefix and code together form the identifier of an entry's
// text, so "fireResis" and "A1" ask for "fireResisA1"; the bare code is the fallback text and is
// what the filter list receives beside the text.
struct ClassList {
  const char* prefix;
  std::vector<const char*> codes;
};
const ClassList kFireRes{"fireResis", {"A1", "A2", "B", "C", "D", "E", "F"}};
const ClassList kFireReact{"fireReact", {"RF1", "RF2", "RF2cr", "RF3", "RF3cr", "RF4cr"}};
const ClassList kFireSmoke{"fireSmoke", {"1", "2", "3"}};
const ClassList kFireComb{"fireComb", {"3", "4", "5", "5_200C", "6q", "6"}};
const ClassList kEcoProduct{"ecoProduct", {"eco1", "eco2", "ecoBase"}};

// The material's pointer travels as const void* in the user data of column 0, and the cast back
// has to name the type FillMaterialList stored. Group rows carry no pointer, so they give null
// like a missing item does.
const TMaterial* itemMaterial(const QTreeWidgetItem* item) {
  return item ? static_cast<const TMaterial*>(item->data(0, Qt::UserRole).value<const void*>()) : nullptr;
}

// A row of the list sorts by the values of its material (a group row by its first child's), not by its texts.
class TMaterialRow : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Qt calls this for rows with the same parent, so layers are ordered inside their group and
  // groups among the single rows. An item is not told the column being sorted and asks the tree
  // for it. When one side has no material, Qt's own comparison decides; without the version
  // property the comparison uses datKBOB2022v7.
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const TMaterial* a = rowMaterial(this);
    const TMaterial* b = rowMaterial(&other);
    if (!a || !b) return QTreeWidgetItem::operator<(other);
    // The LCA column sorts by the data version whose ticks the list shows.
    const QVariant version = treeWidget() ? treeWidget()->property(kDataVersionProperty) : QVariant();
    return CompareMaterialsForList(*a, *b, column,
                                   version.isValid() ? TLCADataVersion(version.toInt()) : datKBOB2022v7) < 0;
  }
  // A dynamic property of the tree, written by FillMaterialList. It carries the data version to
  // the comparison, because a row has no link to the dialog.
  static constexpr const char* kDataVersionProperty = "lcaDataVersion";

 private:
  static const TMaterial* rowMaterial(const QTreeWidgetItem* item) {
    if (const TMaterial* m = itemMaterial(item)) return m;
    return item->childCount() > 0 ? itemMaterial(item->child(0)) : nullptr;
  }
};

// The material list. Typing selects the next shown material row whose name (with its fixed thickness)
// agrees with the text typed so far; group rows are passed over. A pause longer than the system's typing
// interval starts a new text, and a new text looks from the row after the current one, so that the same
// letter again goes on to the next match.
class TMaterialTree : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;
  void keyboardSearch(const QString& search) override {
    if (search.isEmpty()) return;
    // The timer is invalid before the first key, which therefore counts as a new text. It is
    // restarted at each key, so the interval runs from the last key and not from the start of the
    // word.
    const bool fresh = !FTyping.isValid() || FTyping.elapsed() > QApplication::keyboardInputInterval();
    FTyped = fresh ? search : FTyped + search;
    FTyping.start();
    std::vector<QTreeWidgetItem*> rows;
    int current = -1;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
      QTreeWidgetItem* item = *it;
      // A row inside a collapsed group is not hidden in this sense and can be found; scrolling to
      // it opens the group.
      if (item->isHidden() || (item->parent() && item->parent()->isHidden()) || !itemMaterial(item)) continue;
      if (item == currentItem()) current = int(rows.size());
      rows.push_back(item);
    }
    const int n = int(rows.size());
    // A continued text looks at the current row first, so the row found by "b" stays current if it
    // also agrees with "be". A new text starts one row further and wraps round: with 5 rows and
    // row 4 current, first is 5 and the rows are tried as 0, 1, 2, 3, 4. Without a current
    // material row the search starts at 0, and an empty list never reaches the modulo.
    const int first = current < 0 ? 0 : (fresh ? current + 1 : current);
    for (int k = 0; k < n; ++k) {
      QTreeWidgetItem* item = rows[size_t((first + k) % n)];
      if (TypedTextMatches(FTyped, MaterialTypingText(*itemMaterial(item)))) {
        setCurrentItem(item);
        scrollToItem(item);
        return;
      }
    }
  }

 private:
  QString FTyped;
  QElapsedTimer FTyping;
};

// The cells of the column the list is sorted by get a light background, so that the column stands out.
const QColor kSortColumnColour(0xF7, 0xF7, 0xF7);
class TSortColumnDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* view = qobject_cast<const QTreeView*>(option->widget);
    // Until a title is clicked the indicator section is -1, which no column matches. A cell with a
    // background of its own keeps it.
    if (view && index.column() == view->header()->sortIndicatorSection() &&
        option->backgroundBrush.style() == Qt::NoBrush)
      option->backgroundBrush = kSortColumnColour;
  }
};

// Null both when there are no services and when the services object is not the full data module.
// Callers then skip the step that needs the module, so the dialog also works on the plain
// services.
TdmTharmel* searchDataModule() {
  return dynamic_cast<TdmTharmel*>(dmTharmel());
}

// The default LCA check of the dialog, which setLCACheck can replace. A material counts as having
// data when its code for the active data version leads to an impact total that differs from a
// default-constructed one. A code that is known but has such an empty total therefore counts as no
// data, as do a missing code and a missing LCA module.
bool hasLCAData(const TMaterial& m) {
  TTharmelServices* s = dmTharmel();
  const QString code = m.LCACode(s ? s->LCAGetDataVersion() : datKBOB2022v7);
  TdmLCA* lca = dmLCA();
  if (code.isEmpty() || !lca) return false;
  return !(lca->GetImpacts(code, LCAmat).impTotal == TLCAImpacts{});
}

// Row i of the widget stands for entry i of the list, and readCheckList relies on that. Setting
// the check state of an item already in the widget sends itemChanged, so this is called while the
// loading flags keep the filter from running once per entry.
void fillCheckList(QListWidget* w, const TFilterCheckList& l) {
  w->clear();
  for (int i = 0; i < l.count(); ++i) {
    auto* it = new QListWidgetItem(l.texts[i], w);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(l.checked.value(i) ? Qt::Checked : Qt::Unchecked);
  }
}

// Copies the check states by position and leaves the texts alone, so both sides must be in the
// same order. After the user has dragged a reference, syncReferencesFromList has to bring the list
// into the widget's order before this is used.
void readCheckList(const QListWidget* w, TFilterCheckList& l) {
  for (int i = 0; i < l.count() && i < w->count(); ++i)
    l.checked[i] = w->item(i)->checkState() == Qt::Checked;
}

TNumericEdit* searchEdit(QWidget* parent, const char* name, int decimals) {
  auto* ed = new TNumericEdit(parent);
  ed->setObjectName(QString::fromLatin1(name));
  ed->SetValueType(vtFloat);
  ed->SetDecimal(decimals);
  ed->setAlignment(Qt::AlignRight);
  return ed;
}

// Replaces the first occurrence of the placeholder, written in any case.
void replaceFirstNoCase(QString& text, const QString& placeholder, const QString& value) {
  const qsizetype at = text.indexOf(placeholder, 0, Qt::CaseInsensitive);
  if (at >= 0) text.replace(at, placeholder.size(), value);
}

// A text asked for by code, in the active language ("manual_" + identifier).
QString manualText(const char* id, const char* defaultText) {
  const QString def = QString::fromUtf8(defaultText);
  TTharmelServices* s = dmTharmel();
  return s ? s->Translate(QString::fromLatin1(id), def) : def;
}

// Sets the manufacturer line of an indicator; a value of 0 adds no line where there was none (a
// manufacturer's 0 would replace the reference data).
void setManufacturerLine(QStringList& lines, const QString& abbreviation, long double value) {
  for (QString& line : lines)
    if (line.section(u'=', 0, 0).compare(abbreviation, Qt::CaseInsensitive) == 0) {
      // A line that exists is rewritten even with 0, whereas 0 adds no line. Given the line
      // "X=12", the value 0 turns it into a zero line for X; without a line for X the list stays
      // as it is. The name is compared without case, and the line then takes the spelling passed
      // in.
      line = abbreviation + QStringLiteral("=") + FloatToStrDot(value);
      return;
    }
  if (value != 0) lines << abbreviation + QStringLiteral("=") + FloatToStrDot(value);
}

// A missing line and a line holding 0 both give 0. Because setManufacturerLine adds no line for 0,
// taking the values to the view and back does not create lines that were not there.
long double manufacturerLine(const QStringList& lines, const QString& abbreviation) {
  for (const QString& line : lines)
    if (line.section(u'=', 0, 0).compare(abbreviation, Qt::CaseInsensitive) == 0)
      return StrToFloatDotDef(line.section(u'=', 1), 0);
  return 0;
}

// The manufacturer values of the four current indicators into the record's lines (view to lines), or
// back (lines to view).
void transferManufacturerView(TSimpleMatEditRec& e, bool toLines) {
  TdmLCA* lca = dmLCA();
  if (!lca) return;
  for (TIndPos pos = LCAIndPosFirst; pos <= LCAIndPosLast; ++pos) {
    const QString abr = lca->GetIndicatorName(pos);
    // The abbreviation is the key of a line, so an indicator without a name has nowhere to be
    // stored. Lines under other names are neither read nor changed here.
    if (abr.isEmpty()) continue;
    if (toLines)
      setManufacturerLine(e.LCAManufData, abr, e.LCAManufView[pos]);
    else
      e.LCAManufView[pos] = double(manufacturerLine(e.LCAManufData, abr));
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Entry points

bool SelectMaterial(QWidget* parent, TMaterialList* registry, const TMaterial*& material,
                    long double& thickness, bool hideThickness, bool libraryOnly) {
  if (!registry) return false;
  TfmMaterialSearch dlg(
      registry, hideThickness ? TfmMaterialSearch::modeSelectNoThickness : TfmMaterialSearch::modeSelect,
      parent);
  // Has to come before setPreselected, since that call fills the list and the fill reads this
  // setting.
  dlg.setLibraryRecordsOnly(libraryOnly);
  dlg.setPreselected(material, material ? thickness : 0);
  // The caller's material and thickness are written after an accepted choice only, so on false
  // both are as they were. With the thickness hidden it stays untouched even on success.
  if (dlg.exec() != QDialog::Accepted || !dlg.chosenMaterial()) return false;
  material = dlg.chosenMaterial();
  if (!hideThickness) thickness = dlg.chosenThickness();
  return true;
}

void BrowseMaterials(QWidget* parent, TMaterialList* registry) {
  if (!registry) return;
  TfmMaterialSearch dlg(registry, TfmMaterialSearch::modeBrowse, parent);
  // Needed although there is nothing to preselect: this call fills the list and clears the loading
  // flags the constructor set, without which the filter would not react.
  dlg.setPreselected(nullptr, 0);
  dlg.exec();
}

bool EditMaterialData(QWidget* parent, TMaterialList* registry, const TSimpleMatEditRec& record) {
  if (!registry) return false;
  TfmMaterialSearch dlg(registry, TfmMaterialSearch::modeCreate, parent);
  // Must come before the record is written below, because it loads an empty new material into the
  // dialog's record and would wipe the values.
  dlg.setPreselected(nullptr, 0);
  TSimpleMatEditRec& e = dlg.editData();
  e.Density = record.Density;
  // The two records may hold different numbers of names; those without a counterpart are left
  // alone. The fields not copied here keep what a new material starts with.
  for (int i = 0; i < std::min(e.display.size(), record.display.size()); ++i)
    e.display[i] = record.display[i];
  e.LCAManufData = record.LCAManufData;
  transferManufacturerView(e, false);  // the inspector shows, and OK writes back, the four current values
  dlg.pcMat->setCurrentWidget(dlg.tsProperties);
  dlg.SetMaterialEditMode(true);
  dlg.focusInspector(QString());
  return dlg.exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------------------------------------------------
// Form

TfmMaterialSearch::TfmMaterialSearch(TMaterialList* registry, TMode mode, QWidget* parent)
    : QDialog(parent), FRegistry(registry), FMode(mode), FLCACheck(hasLCAData) {
  setObjectName(QStringLiteral("fmMaterialSearch"));
  setWindowTitle(componentText("fmMaterialSearch_caption", "Recherche et édition d'une couche"));
  // Both flags stay set until setPreselected has filled the list. Otherwise the signals sent while
  // the controls are built would run the filter and store settings read from half-built controls.
  FLoading = FLoadingFilter = true;
  if (TdmTharmel* dm = searchDataModule())
    FThicknessMM = udmTharmel::GetMainFrmOptions(*dm).contains(udmTharmel::optThicknessMM);
  buildControls();
  fillCheckLists();
  if (TTharmelServices* s = dmTharmel())
    if (TTranslater* dico = s->dico()) dico->TranslateForm(this);
  // Loaded ahead of showEditFields at the end, whose referenceLCA searches this list for the
  // reference entry.
  if (TdmTharmel* dm = searchDataModule()) dm->LCALoadMaterialsList();
  BuildMaterialInspector();
  // An empty record of the group mdbGrpOthers, so that the inspector has a complete record to show
  // before a row is loaded.
  FRegistry->FillSimpleMatEditRec(FEditData, nullptr, nullptr, mdbGrpOthers);
  showEditFields();
}

// Gathers the reference data for the LCA code in FEditData and returns early with what it has.
// Without the LCA module that is nothing; without the data module, a code or a matching entry it
// is the names and units of the indicators. A found entry gives a non-empty referenceName, as the
// brackets are added in any case, so an empty name tells that none was found.
TDescriptionLCA TfmMaterialSearch::referenceLCA() const {
  TDescriptionLCA out;
  TdmLCA* lca = dmLCA();
  if (!lca) return out;
  for (TIndPos pos = LCAIndPosFirst; pos <= LCAIndPosLast; ++pos)
    out.indicators.push_back(
        {lca->GetIndicatorName(pos),
         QStringLiteral("[") + lca->GetIndicatorUnit(pos, false, false, true, false) + QStringLiteral("]"),
         {}});
  TdmTharmel* dm = searchDataModule();
  if (!dm) return out;
  TLCACalcOptions options;
  dm->LCAGetCalcOptions(options);
  const QString code = GetLCACodeForDataVersion(FEditData.LCACodes, options.dataVersion, false);
  if (code.isEmpty()) return out;
  for (const auto& e : dm->LCAMatList()) {
    if (!e || !e->isMat || !SameLCACode(e->guid, code)) continue;
    out.referenceName = e->name + QStringLiteral(" (") + e->kbob_id + QLatin1Char(')');
    out.referenceUnit = e->unitRef;
    // The indicators were added in this same order, so LCAIndPosFirst has index 0 and the
    // subtraction gives the matching element.
    for (TIndPos pos = LCAIndPosFirst; pos <= LCAIndPosLast; ++pos)
      out.indicators[size_t(pos - LCAIndPosFirst)].referenceValue =
          FormatImpactPerUnit(e->impacts, pos, false, 1);
    break;
  }
  return out;
}

// FReference belongs to the record loaded last, so this must be called after showEditFields has
// run for the same material, as LoadMaterialEditData does. It is passed on whole when the layer
// has LCA information for the active database. Otherwise the name, unit and values are blanked and
// the description still gets the list of indicators.
TDescriptionLCA TfmMaterialSearch::descriptionLCA(const TMaterial& material) const {
  const TOMatdb_layer* layer = material.ParentMatLayer();
  TdmLCA* lca = dmLCA();
  if (lca && layer && layer->GetLCAInfo(lca->database())) return FReference;
  TDescriptionLCA out = FReference;  // the indicators only
  out.referenceName.clear();
  out.referenceUnit.clear();
  for (TDescriptionIndicator& i : out.indicators) i.referenceValue.clear();
  return out;
}

// Supplies the inspector's calculated cells. Code 1 is the reference name, 2 its unit, and from 3
// on the indicators follow: code 5 gives i = 2, the third one. A code outside the range, or a
// record without a reference, gives an empty text.
QString TfmMaterialSearch::GetCalcValueText(int code) const {
  constexpr int kName = 1, kUnit = 2, kFirstIndicator = 3;
  if (FReference.referenceName.isEmpty()) return {};
  if (code == kName) return FReference.referenceName;
  if (code == kUnit) return FReference.referenceUnit;
  const int i = code - kFirstIndicator;
  return i >= 0 && i < int(FReference.indicators.size()) ? FReference.indicators[size_t(i)].referenceValue
                                                         : QString();
}

TfmMaterialSearch::~TfmMaterialSearch() = default;

// Each name is paired with its index before the sort, as the index is the group's number in the
// combo box data, in the filter and in the record. Sorting the names alone would lose it.
TPropGroupNames TfmMaterialSearch::sortedGroups() const {
  QStringList groups;
  FRegistry->FillTranslatedGroups(groups);
  TPropGroupNames sorted;
  for (int g = 0; g < groups.size(); ++g) sorted.emplace_back(groups[g], g);
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
  return sorted;
}

// Shows a message and remembers what was said: the identifier, or the text when the identifier is
// empty. The identifier is dereferenced, so callers without one pass "" and not null. Without
// services nothing is shown and 0 is returned.
int TfmMaterialSearch::message(const char* ident, const QString& text, int type, unsigned buttons) {
  FLastMessage = *ident ? QString::fromLatin1(ident) : text;
  TTharmelServices* s = dmTharmel();
  return s ? s->MessageDlgEx(QString::fromLatin1(ident), text, TMsgDlgType(type), TMsgDlgButtons(buttons), 0)
           : 0;
}

void TfmMaterialSearch::buildControls() {
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName(QStringLiteral("spMain"));
  auto* left = new QWidget(split);
  auto* leftLay = new QVBoxLayout(left);
  leftLay->setContentsMargins(0, 0, 0, 0);
  leftLay->addWidget(buildFilterPanel());
  vtMaterials = new TMaterialTree(left);
  vtMaterials->setItemDelegate(new TSortColumnDelegate(vtMaterials));
  vtMaterials->setObjectName(QStringLiteral("vtMaterials"));
  vtMaterials->setColumnCount(ColumnCount);
  vtMaterials->setHeaderLabels(
      {componentText("fld_Name", "Matériel"), componentText("fld_Thickness", "Epaisseur [cm]"),
       componentText("fld_Conductivity", "Lambda [W/mK]"), componentText("fld_Mu_Mean", "Mu moy."),
       componentText("fld_Date", "Date"), componentText("fld_Reference", "Référence"),
       componentText("fld_Country", "Pays"), componentText("fld_LCIAReady", "LCA ok"),
       componentText("fld_Display", "Affichage"), QStringLiteral("KBOB ID"), QStringLiteral("KBOB Name"),
       QStringLiteral("MaterialID"), QStringLiteral("LayerID")});
  // Captions shared with labels carry accelerators, which a header does not show.
  for (int c = 0; c < ColumnCount; ++c)
    vtMaterials->headerItem()->setText(c, vtMaterials->headerItem()->text(c).remove(QLatin1Char('&')));
  for (int c = colDisplay; c < ColumnCount; ++c) vtMaterials->setColumnHidden(c, true);
  static_assert(std::size(kColumnChars) == colDisplay, "one width per shown column");
  // With an average character of 7 pixels the name column starts at 30 * 7 = 210 pixels. A title
  // that needs more than its share widens its column.
  for (int c = colName; c < colDisplay; ++c)
    vtMaterials->setColumnWidth(c, std::max(vtMaterials->fontMetrics().averageCharWidth() * kColumnChars[c],
                                            vtMaterials->header()->sectionSizeHint(c)));
  vtMaterials->setRootIsDecorated(true);
  vtMaterials->setUniformRowHeights(true);
  // Qt's automatic sorting would move rows while they are being filled in. Rows are sorted on a
  // title click and at the end of FillMaterialList instead.
  vtMaterials->setSortingEnabled(false);
  vtMaterials->header()->setSectionsClickable(true);
  vtMaterials->header()->setSortIndicatorShown(true);
  vtMaterials->header()->setSortIndicator(-1, Qt::AscendingOrder);  // registry order until a title is clicked
  FitSectionsToTitles(vtMaterials->header());
  // A click on a title moves the header's sort indicator (another column: ascending; the same one: the other
  // direction); the list follows it.
  connect(vtMaterials->header(), &QHeaderView::sortIndicatorChanged, this,
          [this](int column, Qt::SortOrder order) {
            // Column -1 stands for no sort column, and the rows then keep the order they have.
            if (column >= 0) vtMaterials->sortItems(column, order);
            vtMaterials->viewport()->update();  // the sort column's background
          });
  connect(vtMaterials, &QTreeWidget::currentItemChanged, this, [this] { onFocusChanged(); });
  meExportMaterialsToCSV = new QAction(componentText("meExportMaterialsToCSV", "Export to CSV"), vtMaterials);
  meExportMaterialsToCSV->setObjectName(QStringLiteral("meExportMaterialsToCSV"));
  connect(meExportMaterialsToCSV, &QAction::triggered, this, [this] {
    const QString file = AskSaveFileName(this, meExportMaterialsToCSV->text(),
                                         QStringLiteral("materials.csv"), QStringLiteral("CSV (*.csv)"));
    if (!file.isEmpty()) ExportMaterialsToCSV(file);
  });
  vtMaterials->addAction(meExportMaterialsToCSV);
  vtMaterials->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(vtMaterials, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    // In modeSelect a double click leads to the next thing to answer: the thickness field when it
    // can be edited, or OK at once when the material fixes its thickness. On a group row and in
    // the other modes it does nothing.
    if (!itemMaterial(item) || FMode != modeSelect) return;
    if (seThickness->isEnabled())
      seThickness->setFocus();
    else
      bb__Ok->click();
  });
  leftLay->addWidget(vtMaterials, 1);
  laStatus = new QLabel(left);
  laStatus->setObjectName(QStringLiteral("laStatus"));
  leftLay->addWidget(laStatus);
  split->addWidget(left);
  split->addWidget(buildDataPage());
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);

  // bottom bar
  auto* bottom = new QHBoxLayout;
  la__MatThickness = new QLabel(componentText("MatThickness", "Epaisseur"), this);
  la__MatThickness->setObjectName(QStringLiteral("la__MatThickness"));
  seThickness = searchEdit(this, "seThickness", kSearchThicknessDecimals);
  seThickness->SetMinValue(0);
  seThickness->SetMaxValue(kThicknessMax);
  seThickness->SetValue(0);
  la__MatThickness->setBuddy(seThickness);
  connect(seThickness, &TNumericEdit::changed, this, [this] {
    // Remembers the last thickness the user entered, in the unit shown. Values written by
    // onFocusChanged arrive with FLoading set and are passed over, so a material's fixed thickness
    // does not replace the user's number.
    if (!FLoading && seThickness->IsValid()) FOldThicknessValue = double(seThickness->Value());
  });
  cbThickUnit = new QComboBox(this);
  cbThickUnit->setObjectName(QStringLiteral("cbThickUnit"));
  // The order counts: unitFactor and setPreselected take index 1 for millimetres. Changing the
  // unit leaves the number as typed, and accept reads it in the unit chosen at that moment.
  cbThickUnit->addItems({ThicknessUnitText(false), ThicknessUnitText(true)});
  bottom->addWidget(la__MatThickness);
  bottom->addWidget(seThickness);
  bottom->addWidget(cbThickUnit);
  bottom->addStretch(1);
  auto* box = new QDialogButtonBox(this);
  box->setObjectName(QStringLiteral("bbButtons"));
  bb__Ok = box->addButton(componentText("Ok", "&Ok"), QDialogButtonBox::AcceptRole);
  bb__Ok->setObjectName(QStringLiteral("bb__Ok"));
  bb__Cancel = box->addButton(componentText("Cancel", "&Annuler"), QDialogButtonBox::RejectRole);
  bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
  // Cancel and Close both have the reject role, so either one goes through reject(); the mode
  // decides which is visible.
  bb__Close = box->addButton(componentText("Close", "&Fermer"), QDialogButtonBox::RejectRole);
  bb__Close->setObjectName(QStringLiteral("bb__Close"));
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  bottom->addWidget(box);
  const bool select = FMode == modeSelect || FMode == modeSelectNoThickness || FMode == modeCreate;
  bb__Ok->setVisible(select);
  bb__Cancel->setVisible(select);
  bb__Close->setVisible(!select);
  TTharmelServices* services = dmTharmel();
  meExportMaterialsToCSV->setVisible(FMode != modeBrowse || (services && services->devVersion()));
  const bool thickness = FMode == modeSelect;
  la__MatThickness->setVisible(thickness);
  seThickness->setVisible(thickness);
  cbThickUnit->setVisible(thickness);
  bb__Ok->setDefault(true);

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(split, 1);
  lay->addLayout(bottom);
  resize(1100, 680);
}

QWidget* TfmMaterialSearch::buildFilterPanel() {
  pcFilters = new QTabWidget(this);
  pcFilters->setObjectName(QStringLiteral("pcFilters"));
  auto* page = new QWidget(pcFilters);
  page->setObjectName(QStringLiteral("tsStandard"));
  auto* form = new QGridLayout(page);
  // The controls of the panel report here, and ApplyMaterialFilter ignores the call while a
  // loading flag is set. A new filter control needs this connection, a line in readControls and
  // one in writeControls, or it is forgotten at the next refill.
  const auto onChange = [this] { ApplyMaterialFilter(); };
  int row = 0;
  const auto label = [&](const char* id, const char* def, QWidget* buddy) {
    auto* l = new QLabel(componentText(id, def), page);
    l->setObjectName(QString::fromLatin1(id));
    l->setBuddy(buddy);
    return l;
  };
  edFind = new QLineEdit(page);
  edFind->setObjectName(QStringLiteral("edFind"));
  edFind->setClearButtonEnabled(true);
  connect(edFind, &QLineEdit::textChanged, this, onChange);
  form->addWidget(label("la__Find", "Recherche sur le nom", edFind), row, 0);
  form->addWidget(edFind, row++, 1, 1, 3);
  cb__MatDBKindsList = new QComboBox(page);
  cb__MatDBKindsList->setObjectName(QStringLiteral("cb__MatDBKindsList"));
  cb__MatDBKindsList->addItems({componentText("kindAll", "Tous"), componentText("kindRoof", "Toits"),
                                componentText("kindWall", "Murs"), componentText("kindFloor", "Planchers"),
                                componentText("kindDoor", "Portes")});
  connect(cb__MatDBKindsList, &QComboBox::currentIndexChanged, this, onChange);
  form->addWidget(label("la__Destinations", "Destinations", cb__MatDBKindsList), row, 0);
  form->addWidget(cb__MatDBKindsList, row, 1);
  cbGroups = new QComboBox(page);
  cbGroups->setObjectName(QStringLiteral("cbGroups"));
  connect(cbGroups, &QComboBox::currentIndexChanged, this, onChange);
  form->addWidget(label("la__Group", "Groupe", cbGroups), row, 2);
  form->addWidget(cbGroups, row++, 3);
  seThickMin = new QSpinBox(page);
  seThickMin->setObjectName(QStringLiteral("seThickMin"));
  seThickMax = new QSpinBox(page);
  seThickMax->setObjectName(QStringLiteral("seThickMax"));
  for (QSpinBox* sb : {seThickMin, seThickMax}) {
    sb->setRange(0, kThickBoundMaxMM);
    sb->setSingleStep(kThickBoundStepMM);
    sb->setSuffix(QStringLiteral(" mm"));
    connect(sb, &QSpinBox::valueChanged, this, onChange);
  }
  bbThickLim = new QPushButton(componentText("ThickLim", "Epaisseur..."), page);
  bbThickLim->setObjectName(QStringLiteral("bbThickLim"));
  auto* presets = new QMenu(bbThickLim);
  presets->setObjectName(QStringLiteral("pmThickLim"));
  for (int i = 0; i < int(std::size(kThickPresets)); ++i) {
    const int lo = kThickPresets[i][0], hi = kThickPresets[i][1];
    const QString loText = QStringLiteral("%1 mm").arg(lo), hiText = QStringLiteral("%1 mm").arg(hi);
    QString text;
    // The first preset is tested by its index, since its 0 minimum would otherwise match the next
    // case and read "jusqu'à 0 mm". With the default texts {0, 20} gives "jusqu'à 20 mm", {20,
    // 100} gives "entre 20 mm et 100 mm", and {400, 0} gives "Supérieur ou égale à 400 mm".
    if (i == 0) {
      text = componentText("NoFilter", "Sans filtre");
    } else if (lo == 0) {
      text = componentText("upToVal", "jusqu'à %n%");
      replaceFirstNoCase(text, QStringLiteral("%n%"), hiText);
    } else if (hi == 0) {
      text = componentText("GreaterThanVal", "Supérieur ou égale à %n%");
      replaceFirstNoCase(text, QStringLiteral("%n%"), loText);
    } else {
      text = componentText("BetweenVal", "entre %n1% et %n2%");
      replaceFirstNoCase(text, QStringLiteral("%n1%"), loText);
      replaceFirstNoCase(text, QStringLiteral("%n2%"), hiText);
    }
    presets->addAction(text, this, [this, i] { ApplyThicknessPreset(i); });
  }
  bbThickLim->setMenu(presets);
  form->addWidget(bbThickLim, row, 0);
  form->addWidget(seThickMin, row, 1);
  form->addWidget(seThickMax, row++, 2);
  seConductivityLT = new QDoubleSpinBox(page);
  seConductivityLT->setObjectName(QStringLiteral("seConductivityLT"));
  seConductivityLT->setDecimals(kConductivityDecimals);
  seConductivityLT->setRange(0, kConductivityMax);
  seConductivityLT->setSingleStep(0.005);
  connect(seConductivityLT, &QDoubleSpinBox::valueChanged, this, onChange);
  form->addWidget(new QLabel(componentText("fld_Conductivity", "Lambda [W/mK]") + QStringLiteral(" <"), page),
                  row, 0);
  form->addWidget(seConductivityLT, row, 1);
  seMu_MeanGT = new QSpinBox(page);
  seMu_MeanGT->setObjectName(QStringLiteral("seMu_MeanGT"));
  seMu_MeanGT->setRange(0, kMuMax);
  connect(seMu_MeanGT, &QSpinBox::valueChanged, this, onChange);
  form->addWidget(new QLabel(componentText("fld_Mu_Mean", "Mu moy.") + QStringLiteral(" >"), page), row, 2);
  form->addWidget(seMu_MeanGT, row++, 3);
  cbCountries = new QComboBox(page);
  cbCountries->setObjectName(QStringLiteral("cbCountries"));
  connect(cbCountries, &QComboBox::currentIndexChanged, this, onChange);
  form->addWidget(label("la__Countries", "Pays", cbCountries), row, 0);
  form->addWidget(cbCountries, row, 1);
  ck__NotForSale =
      new QCheckBox(componentText("NotForSale", "Montrer les matériaux qui ne sont plus en vente"), page);
  ck__NotForSale->setObjectName(QStringLiteral("ck__NotForSale"));
  connect(ck__NotForSale, &QCheckBox::toggled, this, onChange);
  form->addWidget(ck__NotForSale, row++, 2, 1, 2);
  ck__IsLCA = new QCheckBox(componentText("IsLCA", "LCA"), page);
  ck__IsLCA->setObjectName(QStringLiteral("ck__IsLCA"));
  ck__IsLCA->setToolTip(
      componentText("IsLCA_hint", "Montrer uniquement les matériaux qui  sont lié à un matériau KBOB"));
  connect(ck__IsLCA, &QCheckBox::toggled, this, onChange);
  form->addWidget(ck__IsLCA, row, 0);
  bb__ClearFilter = new QPushButton(componentText("ClearFilter", "Effacer filtre"), page);
  bb__ClearFilter->setObjectName(QStringLiteral("bb__ClearFilter"));
  connect(bb__ClearFilter, &QPushButton::clicked, this, [this] { ClearFilter(); });
  form->addWidget(bb__ClearFilter, row++, 3);
  cklReferences = new QListWidget(page);
  cklReferences->setObjectName(QStringLiteral("cklReferences"));
  cklReferences->setFlow(QListView::TopToBottom);
  cklReferences->setMaximumHeight(90);
  connect(cklReferences, &QListWidget::itemChanged, this, onChange);
  buildReferenceMenu();
  form->addWidget(label("la__References", "Réferences", cklReferences), row, 0);
  form->addWidget(cklReferences, row++, 1, 1, 3);
  pcFilters->addTab(page, componentText("tsStandard", "Paramètres standards"));

  auto* sec = new QWidget(pcFilters);
  sec->setObjectName(QStringLiteral("tsSecurity"));
  auto* secLay = new QGridLayout(sec);
  const auto classList = [&](QListWidget*& w, const char* name, const char* id, const char* def, int r,
                             int c) {
    w = new QListWidget(sec);
    w->setObjectName(QString::fromLatin1(name));
    connect(w, &QListWidget::itemChanged, this, onChange);
    auto* l = new QLabel(componentText(id, def), sec);
    l->setObjectName(QString::fromLatin1(id));
    secLay->addWidget(l, r, c);
    secLay->addWidget(w, r + 1, c);
  };
  classList(cklFireComb, "cklFireComb", "la__FireComb", "Degré de combustibilité", 0, 0);
  classList(cklFireSmoke, "cklFireSmoke", "la__FireSmoke", "Densité de fumée", 0, 1);
  classList(cklFireRes, "cklFireRes", "la__FireRes", "Résistance au feu", 0, 2);
  classList(cklFireReact, "cklFireReact", "la__FireReact", "Réaction au feu", 0, 3);
  // The combustibility, resistance and reaction lists: check commands acting on their own list.
  const auto checkMenu = [this](QListWidget* w, const char* prefix) {
    const auto add = [&](const char* command, const char* def, TCheckCommand c) {
      // One name serves as text identifier and as object name: "meFireComb" and "ClearFilter" give
      // "meFireComb__ClearFilter".
      const QString name = QString::fromLatin1(prefix) + QStringLiteral("__") + QString::fromLatin1(command);
      auto* a = new QAction(componentText(name.toLatin1().constData(), def), w);
      a->setObjectName(name);
      connect(a, &QAction::triggered, this, [this, w, c] { CheckListCommand(w, c); });
      w->addAction(a);
    };
    add("ClearFilter", "Effacer filtre", checkNone);
    add("InvertSelection", "Inverser la selection", checkInvert);
    add("SelectAll", "Tout Selectionner", checkAll);
    w->setContextMenuPolicy(Qt::ActionsContextMenu);
  };
  checkMenu(cklFireComb, "meFireComb");
  checkMenu(cklFireRes, "meFireRes");
  checkMenu(cklFireReact, "meFireReact");
  pcFilters->addTab(sec, componentText("tsSecurity", "Caractéristiques de sécurité"));
  auto* eco = new QWidget(pcFilters);
  eco->setObjectName(QStringLiteral("tsEco"));
  auto* ecoLay = new QVBoxLayout(eco);
  cklEcoProduct = new QListWidget(eco);
  cklEcoProduct->setObjectName(QStringLiteral("cklEcoProduct"));
  connect(cklEcoProduct, &QListWidget::itemChanged, this, onChange);
  ecoLay->addWidget(cklEcoProduct);
  // The list is built in either case because fillCheckLists, readControls and writeControls use it
  // without a test. When it is not added as a tab its page has to be hidden, as a plain child it
  // would be drawn over the tab widget.
  const bool developer = dmTharmel() && dmTharmel()->devVersion();
  if (developer)
    pcFilters->addTab(eco, QStringLiteral("ECO"));
  else
    eco->hide();
  return pcFilters;
}

void TfmMaterialSearch::buildReferenceMenu() {
  cklReferences->setDragDropMode(QAbstractItemView::InternalMove);
  cklReferences->setDefaultDropAction(Qt::MoveAction);
  cklReferences->setSelectionMode(QAbstractItemView::SingleSelection);
  // A reference dropped on another moves there, with its check state, and stays selected.
  connect(cklReferences->model(), &QAbstractItemModel::rowsMoved, this,
          [this](const QModelIndex&, int start, int, const QModelIndex&, int row) {
            if (FLoadingFilter) return;
            // Qt reports the target as the row in front of which the entry goes, counted before
            // the move. Dragging row 1 in front of row 4 gives row = 4, and the entry ends at 3;
            // dragging row 4 in front of row 1 ends at 1.
            const int at = row > start ? row - 1 : row;
            // The model list has to take over the new order before referenceOrderChanged stores
            // it, as the stored text is made from FControls.references.
            syncReferencesFromList();
            cklReferences->setCurrentRow(at);
            referenceOrderChanged();
          });
  const auto action = [this](QAction*& a, const char* name, const char* def, auto slot) {
    a = new QAction(componentText(name, def), cklReferences);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, slot);
    cklReferences->addAction(a);
  };
  action(me__ClearFilter, "me__ClearFilter", "Effacer filtre", [this] { CheckReferences(checkNone); });
  action(me__InvertSelection, "me__InvertSelection", "Inverser la selection",
         [this] { CheckReferences(checkInvert); });
  action(me__SelectAll, "me__SelectAll", "Tout Selectionner", [this] { CheckReferences(checkAll); });
  action(me__MoveTop, "me__MoveTop", "Déplacer au début",
         [this] { MoveReference(cklReferences->currentRow(), 0); });
  auto* sortMenu = new QMenu(componentText("SortBy", "Trier par..."), cklReferences);
  sortMenu->setObjectName(QStringLiteral("me__SortBy"));
  // An action group is exclusive by default, so checking one order unchecks the others. That is
  // why the rest of the code can ask me__SortByCustom alone.
  auto* sortGroup = new QActionGroup(sortMenu);
  const auto sortItem = [&](QAction*& a, const char* name, const char* def) {
    a = sortMenu->addAction(componentText(name, def));
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    sortGroup->addAction(a);
  };
  sortItem(me__SortByAlphabetical, "me__SortByAlphabetical", "Ordre alphabétique");
  sortItem(me__SortByCustom, "me__SortByCustom", "Personnalisé");
  sortItem(me__SortByCategory, "me__SortByCategory", "Catégorie (custom/projects/génériques/fabricants)");
  me__SortByCategory->setVisible(false);  // no order of its own yet
  TTharmelServices* s = dmTharmel();
  // Anything other than the stored word "custom", a missing setting or missing services included,
  // means alphabetical. Checking the action from code sends no triggered signal, so restoring the
  // choice here does not start a sort.
  const bool custom =
      s && s->GetConfString(QString::fromLatin1(kReferenceSortKey), QString(),
                            QString::fromLatin1(kReferenceOrderSection)) == QLatin1String("custom");
  (custom ? me__SortByCustom : me__SortByAlphabetical)->setChecked(true);
  connect(me__SortByAlphabetical, &QAction::triggered, this, [this] { SortReferences(false); });
  connect(me__SortByCustom, &QAction::triggered, this, [this] { SortReferences(true); });
  auto* sortAction = sortMenu->menuAction();
  cklReferences->addAction(sortAction);
  cklReferences->setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Rebuilds the reference list from the widget, which leads once the user has dragged or ticked
// entries. The order and the check states are both taken over, so that a following refill of the
// widget loses neither.
void TfmMaterialSearch::syncReferencesFromList() {
  TFilterCheckList& refs = FControls.references;
  refs = {};
  for (int i = 0; i < cklReferences->count(); ++i) {
    refs.add(cklReferences->item(i)->text());
    refs.checked[i] = cklReferences->item(i)->checkState() == Qt::Checked;
  }
}

QString TfmMaterialSearch::storedReferenceOrder() const {
  TTharmelServices* s = dmTharmel();
  return s ? s->GetConfString(QString::fromLatin1(kReferenceOrderKey), QString(),
                              QString::fromLatin1(kReferenceOrderSection))
           : QString();
}

// An order made by hand becomes the custom one. The action is checked first because
// SaveReferenceOrder ends by storing the kind of order it reads from that action.
void TfmMaterialSearch::referenceOrderChanged() {
  me__SortByCustom->setChecked(true);
  SaveReferenceOrder();
}

void TfmMaterialSearch::SaveReferenceOrder() {
  TTharmelServices* s = dmTharmel();
  if (s)
    s->SetConfString(QString::fromLatin1(kReferenceOrderKey), ReferenceOrderToText(FControls.references),
                     QString::fromLatin1(kReferenceOrderSection));
  saveReferenceSort();
}

void TfmMaterialSearch::saveReferenceSort() {
  if (TTharmelServices* s = dmTharmel())
    s->SetConfString(
        QString::fromLatin1(kReferenceSortKey),
        me__SortByCustom->isChecked() ? QStringLiteral("custom") : QStringLiteral("alphabetical"),
        QString::fromLatin1(kReferenceOrderSection));
}

// Moves one reference and stores the result as the custom order. The range check comes after the
// sync because it needs the current count; it also ends the call from me__MoveTop when no row is
// selected and from is -1. The widget is refilled under FLoadingFilter, so no filter run is
// started for each entry.
void TfmMaterialSearch::MoveReference(int from, int to) {
  syncReferencesFromList();
  if (from < 0 || from >= FControls.references.count() || to < 0 || to >= FControls.references.count())
    return;
  MoveFilterCheckEntry(FControls.references, from, to);
  const bool was = FLoadingFilter;
  FLoadingFilter = true;
  fillCheckList(cklReferences, FControls.references);
  cklReferences->setCurrentRow(to);
  FLoadingFilter = was;
  referenceOrderChanged();
}

// The sync at the start keeps the ticks through the reordering. Only the kind of order is stored,
// so choosing the alphabetical order and then the custom one again brings back the order last made
// by hand.
void TfmMaterialSearch::SortReferences(bool custom) {
  syncReferencesFromList();
  (custom ? me__SortByCustom : me__SortByAlphabetical)->setChecked(true);
  if (custom)
    ApplyReferenceOrder(FControls.references, storedReferenceOrder());
  else
    SortFilterCheckList(FControls.references);
  const bool was = FLoadingFilter;
  FLoadingFilter = true;
  fillCheckList(cklReferences, FControls.references);
  FLoadingFilter = was;
  saveReferenceSort();  // the custom order stays as it was stored
}

void TfmMaterialSearch::CheckReferences(TCheckCommand command) {
  CheckListCommand(cklReferences, command);
}

// Each change of a check state sends itemChanged, so the flag holds the filter back and it runs
// once at the end instead of once per entry. With checkNone both conditions are false and the
// entry is cleared; checkInvert sets the entries that were not checked and clears the rest.
void TfmMaterialSearch::CheckListCommand(QListWidget* list, TCheckCommand command) {
  const bool was = FLoadingFilter;
  FLoadingFilter = true;
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* it = list->item(i);
    const bool on = command == checkAll || (command == checkInvert && it->checkState() != Qt::Checked);
    it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  FLoadingFilter = was;
  ApplyMaterialFilter();
}

QStringList TfmMaterialSearch::referenceTexts() const {
  QStringList out;
  for (int i = 0; i < cklReferences->count(); ++i) out << cklReferences->item(i)->text();
  return out;
}

QWidget* TfmMaterialSearch::buildDataPage() {
  auto* page = new QWidget(this);
  auto* lay = new QVBoxLayout(page);
  lay->setContentsMargins(0, 0, 0, 0);
  pcMat = new QTabWidget(page);
  pcMat->setObjectName(QStringLiteral("pcMat"));
  tsProperties = new QWidget(pcMat);
  tsProperties->setObjectName(QStringLiteral("tsProperties"));
  auto* propLay = new QVBoxLayout(tsProperties);
  // The model works on FEditData itself, so the user's input lands in the record without a copying
  // step. Code that changes the record has to call showEditFields for the inspector to follow.
  FInspModel = new TMaterialPropertyModel(FEditData, this);
  InspGlobalParams = new TMaterialPropertyView(FInspModel, tsProperties);
  InspGlobalParams->setObjectName(QStringLiteral("InspGlobalParams"));
  connect(FInspModel, &TMaterialPropertyModel::valueChanged, this, [this] { onEditFieldChanged(); });
  connect(InspGlobalParams, &TMaterialPropertyView::itemSelected, this,
          &TfmMaterialSearch::onInspectorItemSelected);
  propLay->addWidget(InspGlobalParams, 1);
  meInspHint = new QPlainTextEdit(tsProperties);
  meInspHint->setObjectName(QStringLiteral("meInspHint"));
  meInspHint->setReadOnly(true);
  meInspHint->setMaximumHeight(meInspHint->fontMetrics().lineSpacing() * kHintLines);
  propLay->addWidget(meInspHint);
  pcMat->addTab(tsProperties, componentText("tsProperties", "Propriétées"));
  tsDetails = new QWidget(pcMat);
  tsDetails->setObjectName(QStringLiteral("tsDetails"));
  auto* detLay = new QVBoxLayout(tsDetails);
  HTMLViewer = new QTextBrowser(tsDetails);
  HTMLViewer->setObjectName(QStringLiteral("HTMLViewer"));
  // Left on, the browser would try to load the target in place of the description. A click is
  // passed to onLinkClicked instead.
  HTMLViewer->setOpenLinks(false);
  HTMLViewer->setOpenExternalLinks(false);
  AddLinkKindPictures(HTMLViewer->document());
  connect(HTMLViewer, &QTextBrowser::anchorClicked, this, &TfmMaterialSearch::onLinkClicked);
  // Hovering a link shows its target under the list.
  connect(HTMLViewer, &QTextBrowser::highlighted, this, [this](const QUrl& link) {
    laStatus->setText(link.isEmpty() ? QString::number(visibleRowCount()) : link.toString());
  });
  detLay->addWidget(HTMLViewer);
  pcMat->addTab(tsDetails, componentText("tsDetails", "Détails"));
  connect(pcMat, &QTabWidget::currentChanged, this, [this] {
    // Remembers the page the user looked at. Changes made while LoadMaterialEditData shows or
    // hides the details tab are excluded, so after a material without a description the next one
    // with details opens on that page again.
    if (!FPageUpdating) FLastpcActivePage = pcMat->currentWidget();
  });
  lay->addWidget(pcMat, 1);

  auto* buttons = new QHBoxLayout;
  const auto button = [&](QPushButton*& b, const char* name, const char* def, auto slot) {
    b = new QPushButton(componentText(name, def), page);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, slot);
    buttons->addWidget(b);
  };
  button(bbMat__Add, "bbMat__Add", "Ajouter", [this] { AddMaterial(); });
  button(bbMat__Edit, "bbMat__Edit", "&Modifier", [this] { EditMaterial(); });
  button(bb__Duplicate, "bb__Duplicate", "Dupliquer", [this] { DuplicateMaterial(); });
  button(bbMat__Delete, "bbMat__Delete", "&Supprimer", [this] { DeleteMaterial(); });
  buttons->addStretch(1);
  button(bbMat__Ok, "bbMat__Ok", "&Ok", [this] { ConfirmEdit(); });
  button(bbmat__cancel, "bbmat__cancel", "&Annuler", [this] { CancelEdit(); });
  button(bbMat__EditCodeLCA, "bbMat__EditCodeLCA", "Editer LCA", [this] { EditLCACodes(); });
  // The libraries whose materials may be deleted all at once.
  auto* deleteAll = tbMat__DeleteAll = new TMenuToolButton(page);
  deleteAll->setObjectName(QStringLiteral("tbMatDeleteAll"));
  deleteAll->setText(QStringLiteral("..."));
  deleteAll->setPopupMode(QToolButton::InstantPopup);
  auto* deleteMenu = new QMenu(deleteAll);
  const auto deleteAction = [&](QAction*& a, const char* name, const char* def, TMaterialsOrigin origin) {
    a = deleteMenu->addAction(componentText(name, def));
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, origin] { DeleteAllMaterials(origin); });
  };
  deleteAction(me__DeleteAllMatProject, "me__DeleteAllMatProject", "Supprimer tous les matériaux Project",
               matorgProjects);
  deleteAction(me__DeleteAllMatCustom, "me__DeleteAllMatCustom", "Supprimer tous les matériaux Custom",
               matorgUser);
  deleteAction(me__DeleteAllMatGbXML, "me__DeleteAllMatGbXML", "Supprimer tous les matériaux gbXML",
               matorgGbXml);
  me__DeleteAllMatGbXML->setVisible(false);
  deleteAll->setMenu(deleteMenu);
  buttons->insertWidget(buttons->indexOf(bbMat__Delete) + 1, deleteAll);
  lay->addLayout(buttons);
  return page;
}

void TfmMaterialSearch::fillCheckLists() {
  const auto fill = [this](TFilterCheckList& l, QListWidget* w, const ClassList& c) {
    // Emptied first, so that filling twice does not double the entries. The undefined entry stands
    // ahead of the codes.
    l = {};
    l.add(componentText("undefined", "non défini"), QStringLiteral(""));
    for (const char* code : c.codes)
      l.add(componentText((QString::fromLatin1(c.prefix) + QString::fromLatin1(code)).toLatin1().constData(),
                          code),
            QString::fromLatin1(code));
    fillCheckList(w, l);
  };
  fill(FControls.fireRes, cklFireRes, kFireRes);
  fill(FControls.fireReact, cklFireReact, kFireReact);
  fill(FControls.fireSmoke, cklFireSmoke, kFireSmoke);
  fill(FControls.fireComb, cklFireComb, kFireComb);
  fill(FControls.ecoProduct, cklEcoProduct, kEcoProduct);
}

// Fills the dialog and must run once before it is shown, even without a material. The steps are
// ordered: the list is filled, the unit set, the thickness converted into that unit, the flags
// cleared, then the filter applied and a row selected.
void TfmMaterialSearch::setPreselected(const TMaterial* material, long double thickness) {
  FMaterial = material;
  FThickness = material ? thickness : 0;
  FLoading = FLoadingFilter = true;
  FillMaterialList();
  // The unit of the main window's option for layer thicknesses.
  cbThickUnit->setCurrentIndex(FThicknessMM ? 1 : 0);
  // Stored values times unitFactor give the shown ones, and accept divides by the same factor.
  // With a factor of 100, 0.12 is shown as 12 and 12 is read back as 0.12.
  FOldThicknessValue = material ? double(FThickness) * unitFactor() : 0;
  seThickness->SetValue(FOldThicknessValue);
  // Cleared before the filter call, which returns at once while either flag is set.
  FLoading = FLoadingFilter = false;
  ApplyMaterialFilter();
  QTreeWidgetItem* row = materialItem(FMaterial);
  // Falls back to the first shown top-level row when the material is not listed or is filtered
  // out. That row can be a group, which counts as no selection and leaves OK disabled.
  if (!row || row->isHidden()) {
    for (int i = 0; i < vtMaterials->topLevelItemCount(); ++i)
      if (!vtMaterials->topLevelItem(i)->isHidden()) {
        row = vtMaterials->topLevelItem(i);
        break;
      }
  }
  // In modeCreate no row is made current, so that the call of onFocusChanged below loads a new
  // record and not the data of an existing material.
  if (FMode != modeCreate && row) {
    vtMaterials->setCurrentItem(row);
    vtMaterials->scrollToItem(row);
  }
  // Called directly because the tree sends no signal when the current row did not change or there
  // is none.
  onFocusChanged();
  if (FMaterial)
    vtMaterials->setFocus();
  else
    edFind->setFocus();
}

// The result of the check is kept in the facts of each row, so the rows have to be built again
// before the filter can use the new one.
void TfmMaterialSearch::setLCACheck(TMaterialLCACheck check) {
  FLCACheck = std::move(check);
  FillMaterialList();
  ApplyMaterialFilter();
}

double TfmMaterialSearch::unitFactor() const {
  return ThicknessFactor(cbThickUnit->currentIndex() == 1);
}

// ---------------------------------------------------------------------------------------------------------
// List

void TfmMaterialSearch::FillMaterialList() {
  const bool wasLoading = FLoadingFilter;
  FLoadingFilter = true;
  // Read before anything is cleared, as clearing the lists and combo boxes loses the user's
  // choices; they are put back near the end.
  const TMaterialFilterControls old = readControls();
  vtMaterials->setUpdatesEnabled(false);
  vtMaterials->clear();
  // FRows points to the tree items that clear() has just deleted, so the two are emptied together.
  FRows.clear();
  const TPropGroupNames sorted = sortedGroups();
  // Kept parallel to the entries of cbGroups: index 0 is the entry without a filter, and the
  // groups follow in sorted order. If the third name belongs to group 7, then index 3 of both
  // stands for group 7.
  FControls.groupNumbers = {kNoGroupFilter};
  cbGroups->clear();
  cbGroups->addItem(componentText("FilterNone", "(pas de filtre)"), kNoGroupFilter);
  for (const auto& [name, g] : sorted) {
    cbGroups->addItem(name, g);
    FControls.groupNumbers << g;
  }
  QStringList references, countries;
  std::map<const TSimpleMaterialDB*, QTreeWidgetItem*> groupRows;
  // Fixed thicknesses in the unit of the main window's option, as the title says.
  const double listFactor = ThicknessFactor(FThicknessMM);
  vtMaterials->headerItem()->setText(colThickness,
                                     (FThicknessMM ? componentText("fld_ThicknessMm", "Epaisseur [mm]")
                                                   : componentText("fld_Thickness", "Epaisseur [cm]"))
                                         .remove(QLatin1Char('&')));
  TdmLCA* lca = dmLCA();
  const TLCADataVersion dataVersion = dmTharmel() ? dmTharmel()->LCAGetDataVersion() : datKBOB2022v7;
  vtMaterials->setProperty(TMaterialRow::kDataVersionProperty, int(dataVersion));
  const TLCALang lcaLang(FRegistry->Dico() ? FRegistry->Dico()->ActiveLang() : 0);
  FRows.reserve(size_t(FRegistry->mctCount()));
  for (int i = 0; i < FRegistry->mctCount(); ++i) {
    const TMaterial* m = FRegistry->GetMct(i);
    // A registry entry without a library record gets no row, since the lines below and the edit
    // functions read that record.
    if (!m || !m->ParentMaterial()) continue;
    const TSimpleMaterialDB* rec = m->ParentMaterial();
    if (FLibraryRecordsOnly && rec->IsProjectOnly()) continue;
    QTreeWidgetItem* parent = nullptr;
    if (rec->LayerCount() > 1) {
      // One group row per record of several layers, made when its first layer turns up; the
      // reference writes the new row into the map, so the next layer finds it. A record of 3
      // layers gives one group with 3 children, a record of one layer a single top-level row. The
      // group shows the conductivity of that first layer.
      QTreeWidgetItem*& g = groupRows[rec];
      if (!g) {
        g = new TMaterialRow(vtMaterials);
        g->setText(colName,
                   rec->GetDisplayName(m->CountryCode(),
                                       FRegistry->Dico() ? FRegistry->Dico()->ActiveLangName() : QString()));
        g->setText(colReference, rec->FCompany);
        g->setText(colConductivity, FormatDisplayNumber(double(m->Conductivity()), 3));
        const bool sold = rec->IsStillForSale(QStringLiteral("*"));
        g->setForeground(colName, sold ? QColor(0xA0, 0x52, 0x2D) : QColor(0x4D, 0x4D, 0x4D));
        if (!sold) {
          QFont f = g->font(colName);
          f.setItalic(true);
          g->setFont(colName, f);
        }
      }
      parent = g;
    }
    auto* it = parent ? new TMaterialRow(parent) : new TMaterialRow(vtMaterials);
    it->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<const void*>(m)));
    it->setText(colName, m->TranslatedName());
    // A thickness of 0 means that none is fixed, and the cell stays empty instead of showing 0.
    if (m->FixedThickness() > 0)
      it->setText(colThickness, FormatDisplayDigits(double(m->FixedThickness()) * listFactor));
    it->setText(colConductivity, FormatDisplayNumber(double(m->Conductivity()), 3));
    it->setText(colMuMean, FormatDisplayNumber(double(m->Mu_Mean()), 2));
    if (m->yeardate() >= 1900) it->setText(colDate, QString::number(m->yeardate()));
    it->setText(colReference, m->displayReference());
    it->setText(colCountry, m->CountryCode());
    // The facts are worked out once per fill, so the filter can run at each typed letter without
    // asking the materials again.
    TRow row{it, MaterialFilterFacts(*m, FLCACheck)};
    if (row.facts.hasLCA || m->IsLCAOk(dataVersion)) it->setText(colLCA, QStringLiteral("✓"));
    // The hidden columns, for the export: the group's sample and the reference entry of the LCA code.
    it->setText(colDisplay, QStringLiteral("    "));
    it->setBackground(colDisplay, ColorOfBGR(GroupKindColor(m->GroupKind())));
    TGUID guid;
    if (lca && TryStrToGUIDEx(m->LCACode(dataVersion), guid)) {
      it->setText(colKbobId, lca->GetID(guid, LCAmat));
      it->setText(colKbobName, lca->GetName(guid, LCAmat, lcaLang, false, false));
    }
    it->setText(colMaterialId, rec->id);
    if (m->ParentMatLayer()) it->setText(colLayerId, m->ParentMatLayer()->id);
    if (m->Locked())
      for (int c = 0; c < ColumnCount; ++c) it->setForeground(c, kLockedColour);
    // Applied after the locked colour and therefore wins over it: a locked material that is no
    // longer sold appears grey and in italics.
    if (!row.facts.stillForSale) {
      QFont f = it->font(colName);
      f.setItalic(true);
      for (int c = 0; c < ColumnCount; ++c) {
        it->setFont(c, f);
        it->setForeground(c, kNotSoldColour);
      }
    }
    FRows.push_back(std::move(row));
    const QString ref = m->displayReference();
    // References that differ only in case become one entry, with the spelling met first. The
    // countries below are treated the same way.
    if (!ref.isEmpty() && !references.contains(ref, Qt::CaseInsensitive)) references << ref;
    const QString cy = m->CountryCode();
    if (!cy.isEmpty() && !countries.contains(cy, Qt::CaseInsensitive)) countries << cy;
  }
  references.sort(Qt::CaseInsensitive);
  countries.sort(Qt::CaseInsensitive);
  FControls.references = {};
  for (const QString& r : references) FControls.references.add(r);
  if (me__SortByCustom->isChecked()) ApplyReferenceOrder(FControls.references, storedReferenceOrder());
  fillCheckList(cklReferences, FControls.references);
  // The empty entry in front keeps this list parallel to cbCountries, whose first entry is the one
  // without a filter.
  FControls.countries = QStringList{QString()} + countries;
  cbCountries->clear();
  cbCountries->addItem(componentText("FilterNone", "(pas de filtre)"));
  cbCountries->addItems(countries);
  vtMaterials->setUpdatesEnabled(true);
  // the earlier filter state again, where its entries still exist
  TMaterialFilterControls keep = FControls;
  keep.name = old.name;
  keep.thickMinMM = old.thickMinMM;
  keep.thickMaxMM = old.thickMaxMM;
  keep.conductivityLT = old.conductivityLT;
  keep.muMeanGT = old.muMeanGT;
  keep.usageIndex = old.usageIndex;
  keep.notForSale = old.notForSale;
  keep.onlyLCA = old.onlyLCA;
  // Group and country are looked up by value, because their positions may shift when materials
  // come or go. A country at index 2 that is now at index 1 is found there; one that has
  // disappeared gives -1, which becomes 0, no filter.
  keep.groupIndex = std::max<int>(0, int(keep.groupNumbers.indexOf(old.groupNumbers.value(old.groupIndex))));
  keep.countryIndex = std::max<int>(0, int(keep.countries.indexOf(old.countries.value(old.countryIndex))));
  // A reference new to the list (a material just made) restricts as the others did: checked when every
  // entry was, so that it is not hidden by a list that restricted nothing.
  const bool allChecked =
      !old.references.checked.isEmpty() &&
      std::all_of(old.references.checked.cbegin(), old.references.checked.cend(), [](bool c) { return c; });
  // With three old references all checked, a fourth that is new is checked too; with two of the
  // three checked it is not. When there were no references before, as at the first fill,
  // allChecked is false and the list starts unchecked.
  for (int i = 0; i < keep.references.count(); ++i) {
    const int at = int(old.references.texts.indexOf(keep.references.texts[i]));
    keep.references.checked[i] = at >= 0 ? old.references.checked.value(at) : allChecked;
  }
  // The entries of these lists are fixed codes and do not depend on the registry, so the old lists
  // are taken over whole.
  keep.fireRes = old.fireRes;
  keep.fireComb = old.fireComb;
  keep.fireSmoke = old.fireSmoke;
  keep.fireReact = old.fireReact;
  keep.ecoProduct = old.ecoProduct;
  writeControls(keep);
  // The number columns grow to their widest value, so that no number is cut.
  const QFontMetrics metrics = vtMaterials->fontMetrics();
  for (int c : {int(colThickness), int(colConductivity), int(colMuMean), int(colDate)}) {
    int widest = 0;
    for (const TRow& r : FRows) widest = std::max(widest, metrics.horizontalAdvance(r.item->text(c)));
    const int needed = widest + kNumberPaddingDigits * metrics.horizontalAdvance(QLatin1Char('0'));
    // Columns grow here and do not shrink, so a width the user has widened survives. With a widest
    // number of 38 pixels and digits of 7, the column needs 38 + 2 * 7 = 52.
    if (vtMaterials->columnWidth(c) < needed) vtMaterials->setColumnWidth(c, needed);
  }
  // The rows come in registry order: sorted again by the chosen title.
  if (const QHeaderView* h = vtMaterials->header(); h->sortIndicatorSection() >= 0)
    vtMaterials->sortItems(h->sortIndicatorSection(), h->sortIndicatorOrder());
  laStatus->setText(QString::number(vtMaterials->topLevelItemCount()));
  // The earlier value is restored instead of false, because setPreselected calls this while it is
  // still loading and goes on writing controls afterwards.
  FLoadingFilter = wasLoading;
}

// Starts from FControls, as the widgets do not hold everything: the group numbers, the country
// list and the codes behind the check lists come from there, and the widgets add the current
// choices. A combo box without a current entry reports -1, which is read as 0, the first entry.
TMaterialFilterControls TfmMaterialSearch::readControls() const {
  TMaterialFilterControls c = FControls;
  c.name = edFind->text();
  c.thickMinMM = seThickMin->value();
  c.thickMaxMM = seThickMax->value();
  c.conductivityLT = seConductivityLT->value();
  c.muMeanGT = seMu_MeanGT->value();
  c.usageIndex = std::max(0, cb__MatDBKindsList->currentIndex());
  c.groupIndex = std::max(0, cbGroups->currentIndex());
  c.countryIndex = std::max(0, cbCountries->currentIndex());
  c.notForSale = ck__NotForSale->isChecked();
  c.onlyLCA = ck__IsLCA->isChecked();
  readCheckList(cklReferences, c.references);
  readCheckList(cklFireRes, c.fireRes);
  readCheckList(cklFireComb, c.fireComb);
  readCheckList(cklFireSmoke, c.fireSmoke);
  readCheckList(cklFireReact, c.fireReact);
  readCheckList(cklEcoProduct, c.ecoProduct);
  return c;
}

// Writes FControls and the widgets together, so that the positions used by readControls agree. The
// setters send change signals, hence the flag, which returns to its earlier value so that a caller
// in the middle of loading stays protected. The filter is not run here; the caller does that when
// needed.
void TfmMaterialSearch::writeControls(const TMaterialFilterControls& c) {
  const bool was = FLoadingFilter;
  FLoadingFilter = true;
  FControls = c;
  edFind->setText(c.name);
  seThickMin->setValue(int(c.thickMinMM));
  seThickMax->setValue(int(c.thickMaxMM));
  seConductivityLT->setValue(c.conductivityLT);
  seMu_MeanGT->setValue(int(c.muMeanGT));
  cb__MatDBKindsList->setCurrentIndex(c.usageIndex);
  cbGroups->setCurrentIndex(c.groupIndex);
  cbCountries->setCurrentIndex(c.countryIndex);
  ck__NotForSale->setChecked(c.notForSale);
  ck__IsLCA->setChecked(c.onlyLCA);
  fillCheckList(cklReferences, c.references);
  fillCheckList(cklFireRes, c.fireRes);
  fillCheckList(cklFireComb, c.fireComb);
  fillCheckList(cklFireSmoke, c.fireSmoke);
  fillCheckList(cklFireReact, c.fireReact);
  fillCheckList(cklEcoProduct, c.ecoProduct);
  FLoadingFilter = was;
}

void TfmMaterialSearch::ApplyMaterialFilter() {
  if (FLoading || FLoadingFilter) return;
  const TMaterialFilterControls controls = readControls();
  TMaterialFilter filter = MaterialFilterFromControls(controls);
  filter.preselected = FMaterial;
  vtMaterials->setUpdatesEnabled(false);
  for (const TRow& r : FRows) r.item->setHidden(!MaterialPassesFilter(r.facts, filter));
  // A group is shown while at least one of its layers passes. With 3 layers of which one passes,
  // the group and that one layer remain visible. Rows without children were settled by the loop
  // above.
  for (int i = 0; i < vtMaterials->topLevelItemCount(); ++i) {
    QTreeWidgetItem* top = vtMaterials->topLevelItem(i);
    if (top->childCount() == 0) continue;
    bool any = false;
    for (int c = 0; c < top->childCount() && !any; ++c) any = !top->child(c)->isHidden();
    top->setHidden(!any);
  }
  vtMaterials->setUpdatesEnabled(true);
  // A hidden row must not stay current, as OK and the edit buttons act on the current row.
  // Clearing it leads to onFocusChanged, which empties the data page outside an edit and disables
  // OK in the select modes.
  if (QTreeWidgetItem* cur = vtMaterials->currentItem(); cur && cur->isHidden())
    vtMaterials->setCurrentItem(nullptr);
  laStatus->setText(QString::number(visibleRowCount()));
  // Stored at each run of the filter, so the latest state is kept whichever way the dialog is
  // closed.
  if (TTharmelServices* s = dmTharmel())
    s->SetConfString(QString::fromLatin1(kMaterialSearchKey), FilterSettingsToText(controls),
                     QString::fromLatin1(kMaterialSearchSection));
}

void TfmMaterialSearch::ClearFilter() {
  if (FLoadingFilter) return;
  TMaterialFilterControls c = readControls();
  FilterSettingsFromText(QString(), c);
  // The controls are written silently in one go, and the filter then runs once for all of them.
  writeControls(c);
  ApplyMaterialFilter();
}

void TfmMaterialSearch::ApplyThicknessPreset(int preset) {
  if (preset < 0 || preset >= int(std::size(kThickPresets))) return;
  // Both bounds change under the flag, so the list is not filtered with the new minimum and the
  // old maximum. Going from 20-100 to 150-250, the range would otherwise be 150-100 for a moment
  // and hide the current row.
  const bool was = FLoadingFilter;
  FLoadingFilter = true;
  seThickMin->setValue(kThickPresets[preset][0]);
  seThickMax->setValue(kThickPresets[preset][1]);
  FLoadingFilter = was;
  ApplyMaterialFilter();
}

// Counts top-level rows, so a group is one row however many of its layers are shown.
int TfmMaterialSearch::visibleRowCount() const {
  int n = 0;
  for (int i = 0; i < vtMaterials->topLevelItemCount(); ++i) n += !vtMaterials->topLevelItem(i)->isHidden();
  return n;
}

// Lists the shown materials in the order of the tree. Group rows have no material and are left out
// while their layers are taken one by one: a group with 3 shown layers adds 3 here and 1 in
// visibleRowCount.
std::vector<const TMaterial*> TfmMaterialSearch::visibleMaterials() const {
  std::vector<const TMaterial*> out;
  for (QTreeWidgetItemIterator it(vtMaterials); *it; ++it) {
    const QTreeWidgetItem* item = *it;
    const bool shown = !item->isHidden() && !(item->parent() && item->parent()->isHidden());
    if (shown && itemMaterial(item)) out.push_back(itemMaterial(item));
  }
  return out;
}

QTreeWidgetItem* TfmMaterialSearch::materialItem(const TMaterial* m) const {
  if (!m) return nullptr;
  for (const TRow& r : FRows)
    if (r.facts.material == m) return r.item;
  return nullptr;
}

// Refuses a material that is not listed or not shown, and leaves the current row alone. The false
// result lets refillKeepingSelection fall back to another row.
bool TfmMaterialSearch::selectMaterial(const TMaterial* material) {
  QTreeWidgetItem* it = materialItem(material);
  if (!it || it->isHidden() || (it->parent() && it->parent()->isHidden())) return false;
  vtMaterials->setCurrentItem(it);
  return true;
}

// Null without a current row and also on a group row, so callers treat a group as no selection.
const TMaterial* TfmMaterialSearch::selectedMaterial() const {
  return itemMaterial(vtMaterials->currentItem());
}

void TfmMaterialSearch::onFocusChanged() {
  const TMaterial* m = selectedMaterial();
  const bool was = FLoading;
  FLoading = true;
  // While an edit is open the record is not reloaded, as that would throw away what the user has
  // typed. FLoading is set around these steps so that the thickness written next is not taken for
  // the user's own.
  if (!FEditing) LoadMaterialEditData(m, nullptr);
  updateThicknessInput(m);
  FLoading = was;
  if (FMode == modeSelect || FMode == modeSelectNoThickness) bb__Ok->setEnabled(m != nullptr && !FEditing);
  updateEditButtons();
}

// A fixed thickness is shown and the field locked; otherwise the user's last number returns and
// the field opens again. Someone who typed 12 and passes a material fixed at 5 sees 5, and then 12
// again on the next material without a fixed thickness. A field that already holds the number is
// not written again.
void TfmMaterialSearch::updateThicknessInput(const TMaterial* m) {
  if (FMode != modeSelect || !m) return;
  if (m->FixedThickness() > 0) {
    seThickness->SetValue(double(m->FixedThickness()) * unitFactor());
    seThickness->setEnabled(false);
  } else {
    if (!seThickness->IsValid() || double(seThickness->Value()) != FOldThicknessValue)
      seThickness->SetValue(FOldThicknessValue);
    seThickness->setEnabled(true);
  }
}

void TfmMaterialSearch::accept() {
  if (FEditing) {
    // During an edit OK closes the dialog in modeCreate alone, where it also saves. In the other
    // modes the edit has to be confirmed or cancelled on the data page first.
    if (FMode != modeCreate) return;
    if (!ConfirmEdit()) return;
    FMaterial = FEditData.mat;
    QDialog::accept();
    return;
  }
  const TMaterial* m = selectedMaterial();
  if (!m) return;
  FMaterial = m;
  seThickness->FlushChange();
  FThickness = seThickness->IsValid() ? seThickness->Value() / unitFactor() : 0;
  // The material's own value replaces the number read back from the field, which was shown with
  // three decimals and could have been rounded. With a factor of 100, 0.0125678 would appear as
  // 1.257 and come back as 0.01257.
  if (m->FixedThickness() > 0) FThickness = m->FixedThickness();
  QDialog::accept();
}

// Cancel, Close, Escape and the window's close button all arrive here. In modeCreate an open edit
// does not hold the dialog back, as the edit is the whole dialog.
void TfmMaterialSearch::reject() {
  if (FEditing && FMode != modeCreate) return;  // the data page's Cancel first
  QDialog::reject();
}

// QDialog ends both accept() and reject() here, so the libraries are written whichever way the
// dialog closes. Edits and deletions already confirmed are thus kept after Cancel too. A failed
// save is reported per error and does not keep the dialog open.
void TfmMaterialSearch::done(int result) {
  if (FAtLeastOneMatModified) {
    const std::vector<TMaterialsDBSaveError> errors = FRegistry->SaveMaterialsDBList();
    for (const TMaterialsDBSaveError& e : errors) message("", e.message, int(TMsgDlgType::mtError), mbOK);
    FAtLeastOneMatModified = false;
  }
  QDialog::done(result);
}

// ---------------------------------------------------------------------------------------------------------
// Data page

void TfmMaterialSearch::LoadMaterialEditData(const TMaterial* material, const TMaterial* templ) {
  // Serves three cases: a material loads its own data, a template without a material starts a new
  // record from it, and neither gives an empty new record. The group chosen in the filter is
  // passed along, or 0 when the filter has none.
  const int groupIndex = cbGroups->currentIndex();
  const int group = groupIndex > 0 ? cbGroups->itemData(groupIndex).toInt() : 0;
  FRegistry->FillSimpleMatEditRec(FEditData, material, templ, TMaterialsDBGroupKind(group));
  // Has to run before the description is built, because it refreshes FReference for this record
  // and descriptionLCA takes its values from there.
  showEditFields();
  bool content = false;
  FDescription.clear();
  if (material) {
    TTharmelServices* s = dmTharmel();
    const QString lang = FRegistry->Dico() ? FRegistry->Dico()->ActiveLangName() : QStringLiteral("fr");
    FDescription = BuildMaterialDescription(
        *material, lang,
        [this](const QString& id, const QString& def) {
          return componentText(id.toLatin1().constData(), def.toUtf8().constData());
        },
        s && s->devVersion(), content, descriptionLCA(*material));
  }
  HTMLViewer->setHtml(content ? FDescription : QString());
  // Hiding the current tab makes the tab widget switch pages by itself. The flag keeps that switch
  // out of FLastpcActivePage, so the user's page can be chosen again as soon as it is visible.
  FPageUpdating = true;
  SetTabShown(pcMat, pcMat->indexOf(tsDetails), content);
  if (FLastpcActivePage && pcMat->isTabVisible(pcMat->indexOf(FLastpcActivePage)))
    pcMat->setCurrentWidget(FLastpcActivePage);
  FPageUpdating = false;
}

// To be called after each change of FEditData from code. The reference comes first, since the
// inspector's calculated cells read it through GetCalcValueText when they are shown again.
void TfmMaterialSearch::showEditFields() {
  FReference = referenceLCA();
  FInspModel->refresh();
}

// Takes the value of a cell editor that is still open into FEditData. Without it, a number typed
// but not yet left would be missing from what is checked or saved.
void TfmMaterialSearch::readEditFields() {
  InspGlobalParams->commitOpenEditor();
}

bool TfmMaterialSearch::IsMaterialEditDataValid() const {
  return MaterialEditDataValid(FEditData);
}

void TfmMaterialSearch::BuildMaterialInspector() {
  TPropertyContext context;
  const QStringList langs = FRegistry->Dico() ? FRegistry->Dico()->Langsdef() : QStringList{};
  // An entry may have the form code=name, of which the name is kept: "fr=Français" gives
  // "Français". An entry without "=" is used whole.
  for (const QString& lang : langs)
    context.languageNames << (lang.contains('=') ? lang.section('=', 1) : lang);
  TTharmelServices* s = dmTharmel();
  if (s) context.calcVersion = s->LCAGetCalcVersion();
  context.perUnit = componentText("unit", "/unité");
  if (TdmLCA* lca = dmLCA()) {
    for (TIndPos pos = LCAIndPosFirst; pos <= LCAIndPosLast; ++pos)
      context.indicators[size_t(pos - LCAIndPosFirst)] = {
          lca->GetIndicatorName(pos),
          QStringLiteral("[") + lca->GetIndicatorUnit(pos, false, false, true, false) + QStringLiteral("]")};
    const TLCADataVersion dv = lca->dataVersion();
    context.referenceSource = QStringLiteral(" - ") +
                              QString::fromUtf8(LCADataBaseNames[size_t(lca->database())]) +
                              QLatin1Char(' ') + QString::fromUtf8(LCADataVersionInfo[size_t(dv)].shortName);
  }
  FInspModel->setGroups(sortedGroups());
  FInspModel->setYesNo(translated("Yes", "oui"), translated("No", "non"));
  FInspModel->setCalcText([this](int code) { return GetCalcValueText(code); });
  FInspModel->setItems(MaterialPropertyRows(context), [](const QString& id, const QString& def) {
    TTharmelServices* services = dmTharmel();
    // Without services the default text is used. For the others, mid(7) cuts off the seven
    // characters of "manual_", so "manual_abc" is asked for as "abc".
    if (!services) return def;
    // Categories ask for the manual texts, items for their identifiers as given.
    return id.startsWith(QLatin1String("manual_")) ? services->Translate(id.mid(7), def)
                                                   : services->TranslateNM(id, def);
  });
}

// The hint's text is asked for under the row's identifier with "_hint" added. Without a row or
// without services the hint is emptied, so the one of the row before does not remain.
void TfmMaterialSearch::onInspectorItemSelected(const QString& ident) {
  TTharmelServices* s = dmTharmel();
  meInspHint->setPlainText(s && !ident.isEmpty() ? s->TranslateNM(ident + QStringLiteral("_hint"), QString())
                                                 : QString());
}

// Checks the record again after each change, so that OK is available just while it can be saved.
// In modeCreate the dialog's own OK follows the same rule, because it saves through ConfirmEdit.
void TfmMaterialSearch::onEditFieldChanged() {
  if (!FEditing) return;
  bbMat__Ok->setEnabled(IsMaterialEditDataValid());
  if (FMode == modeCreate) bb__Ok->setEnabled(IsMaterialEditDataValid());
}

// Switches the page between showing and editing. On leaving, an open cell editor is first
// committed, before the model stops being editable; whoever wants to drop the input reloads the
// record afterwards, as CancelEdit does. On entering, the fields are refreshed from FEditData,
// which must have been loaded before.
void TfmMaterialSearch::SetMaterialEditMode(bool editing) {
  if (!editing) readEditFields();
  FEditing = editing;
  if (editing) showEditFields();
  // In modeCreate OK saves the edited record, so there it depends on the validity of the data and
  // not on a selected row.
  if (FMode != modeCreate) bb__Ok->setEnabled(!editing && selectedMaterial());
  bb__Cancel->setEnabled(!editing || FMode == modeCreate);
  bb__Close->setEnabled(!editing);
  // The list is locked during an edit, so that the user cannot move to another row while FEditData
  // holds unsaved input for this one.
  for (QWidget* w : std::initializer_list<QWidget*>{
           vtMaterials, edFind, cklReferences, bbThickLim, seThickMin, seThickMax, bb__ClearFilter, cbGroups,
           seConductivityLT, seMu_MeanGT, cb__MatDBKindsList, cbCountries})
    w->setEnabled(!editing);
  if (FMode == modeSelect)
    seThickness->setEnabled(!editing && !(selectedMaterial() && selectedMaterial()->FixedThickness() > 0));
  if (!editing) InspGlobalParams->closeOpenEditor();
  FInspModel->setEditable(editing);
  if (editing) {
    bbMat__Ok->setEnabled(IsMaterialEditDataValid());
    if (FMode == modeCreate) bb__Ok->setEnabled(IsMaterialEditDataValid());
  }
  updateEditButtons();
}

void TfmMaterialSearch::updateEditButtons() {
  const TMaterial* m = selectedMaterial();
  bbMat__Add->setVisible(!FEditing);
  bbMat__Edit->setVisible(!FEditing && m);
  bb__Duplicate->setVisible(!FEditing && m);
  bbMat__Ok->setVisible(FEditing);
  bbmat__cancel->setVisible(FEditing && FMode != modeCreate);
  bbMat__EditCodeLCA->setVisible(FEditing);
  tbMat__DeleteAll->setEnabled(!FEditing);
  // The same four origins are tested again in DeleteMaterial, so an origin that is to become
  // deletable has to be added in both places. A new, unsaved record has no row to delete, hence
  // the test of FEditing.
  bool deletable = false;
  if (m && m->ParentMaterial() && !FEditing) {
    const TMaterialsOrigin o = FRegistry->FindMaterialDBOrigin(m->ParentMaterial()->id);
    deletable = o == matorgUser || o == matorgProjects || o == matorgOther || o == matorgGbXml;
  }
  bbMat__Delete->setVisible(deletable);
}

void TfmMaterialSearch::AddMaterial() {
  pcMat->setCurrentWidget(tsProperties);
  // The record is loaded before the edit mode begins. With neither material nor template it is a
  // new one, which ConfirmEdit recognises by a null FEditData.mat and passes to CreateNewMaterial.
  LoadMaterialEditData(nullptr, nullptr);
  SetMaterialEditMode(true);
  focusInspector(QString());
}

void TfmMaterialSearch::focusInspector(const QString& ident) {
  // The model is a tree of categories with the items below them, so the first item is the first
  // child of the first category.
  const QModelIndex first = FInspModel->index(0, TMaterialPropertyModel::ColValue, FInspModel->index(0, 0));
  InspGlobalParams->setCurrentIndex({});
  // The row that was selected, else the first item; a row that cannot be edited just stays unselected.
  InspGlobalParams->editItem(ident.isEmpty() ? first.data(TMaterialPropertyModel::IdentRole).toString()
                                             : ident);
  InspGlobalParams->setFocus();
}

void TfmMaterialSearch::DuplicateMaterial() {
  const TMaterial* m = selectedMaterial();
  if (!m) return;
  pcMat->setCurrentWidget(tsProperties);
  // The selected material is passed as template and not as material, so confirming creates a new
  // record and leaves the original alone.
  LoadMaterialEditData(nullptr, m);
  SetMaterialEditMode(true);
  focusInspector(QString());
}

void TfmMaterialSearch::EditMaterial() {
  const TMaterial* m = selectedMaterial();
  if (!m || !m->ParentMaterial()) return;
  pcMat->setCurrentWidget(tsProperties);
  int listId = -1;
  FRegistry->FindMaterialDB(m->ParentMaterial()->id, listId);
  const TMaterialsDB* db = FRegistry->MaterialsDBFromIndex(listId);
  // Editing in place needs each of these: the user's own library, a library that can be modified,
  // and neither a read-only record nor a locked material. If one fails, a copy is offered instead.
  const bool writable = FRegistry->FindMaterialDBOrigin(m->ParentMaterial()->id) == matorgUser && db &&
                        db->CanModify() && !m->ParentMaterial()->readonly && !m->Locked();
  if (writable) {
    // The identifier is read before the edit mode begins, because that refreshes the model and may
    // change the current row.
    const QString row = InspGlobalParams->currentIndex().data(TMaterialPropertyModel::IdentRole).toString();
    SetMaterialEditMode(true);
    focusInspector(FInspModel->itemAt(InspGlobalParams->currentIndex()) ? row : QString());
    return;
  }
  // The program's and producers' libraries stay as they are: a copy in the user's library instead.
  if (message("CopyReadOnlyMaterial",
              QStringLiteral(
                  "Ce matériau fait partie d'une bibliothèque qui ne peut pas être modifiée. Voulez-vous "
                  "en créer une copie dans vos matériaux?"),
              int(TMsgDlgType::mtConfirmation), mbYes | mbNo) != mbYes)
    return;
  // The copy is to carry the names of the original as loaded, whatever loading from a template
  // puts there. DuplicateMaterial takes the template's names as they come.
  const QStringList names = FEditData.display;
  LoadMaterialEditData(nullptr, m);
  FEditData.display = names;
  showEditFields();
  SetMaterialEditMode(true);
  focusInspector(QString());
}

// Saves the record to the registry and returns true when a material results. On invalid data or a
// failed save it returns false with the edit still open and the input in place. The libraries
// themselves are written later, in done().
bool TfmMaterialSearch::ConfirmEdit() {
  readEditFields();
  if (!IsMaterialEditDataValid()) return false;
  // The inspector edits the values of the view, while the record's lines are what the manufacturer
  // data is kept in, so they are brought up to date before saving.
  transferManufacturerView(FEditData, true);
  const bool isNew = FEditData.mat == nullptr;
  TdmTharmel* dm = searchDataModule();
  // Taken before the update, as it is compared afterwards to tell whether the open project uses
  // the changed record. A new material cannot be in use yet, so the comparison is skipped.
  const QString usedBefore = dm && !isNew ? dm->UsedRecordsText() : QString();
  try {
    if (isNew)
      FRegistry->CreateNewMaterial(FEditData, matorgUser);
    else
      FRegistry->UpdateMaterial(FEditData);
  } catch (const EMatDBLoadError& e) {
    message("MaterialNotSaved", QString::fromStdString(e.what()), int(TMsgDlgType::mtError), mbOK);
    return false;
  }
  FAtLeastOneMatModified = true;
  // The open project computes with the material at once: its file is to hold the new version.
  if (dm && !isNew) dm->MarkProjectIfUsedRecordsChanged(usedBefore);
  // Kept in a local variable because the refill selects a row, and loading that row overwrites
  // FEditData. The edit mode has to end first, as onFocusChanged loads nothing while it is on.
  const TMaterial* m = FEditData.mat;
  SetMaterialEditMode(false);
  refillKeepingSelection(m);
  return m != nullptr;
}

void TfmMaterialSearch::EditLCACodes() {
  if (!FEditing) return;
  // The LCA editor works on the record's lines, so an open cell is committed and the view
  // transferred to them first. Afterwards the lines go back to the view; without that step the
  // next transfer would overwrite the editor's changes with the old view.
  readEditFields();
  transferManufacturerView(FEditData, true);
  const TLCACodesEditor editor =
      FLCACodesEditor ? FLCACodesEditor : [](QWidget* parent, TSimpleMatEditRec& r) {
        TfmLCACodes dlg(parent);
        return dlg.EditLCACodes(r.LCACodes, r.LuxInsulation, r.EcoProduct, r.LCAManufData);
      };
  editor(this, FEditData);
  transferManufacturerView(FEditData, false);
  showEditFields();
}

// Deletes the materials of one library after a question. The result is the number deleted, which
// may be 0, or -1 when it did not come to that: no such library, an edit in progress, the question
// not answered with yes, or an error.
int TfmMaterialSearch::DeleteAllMaterials(TMaterialsOrigin origin) {
  // A library that does not exist has nothing to delete and is not created for it.
  TMaterialsDB* db = origin == matorgUser       ? FRegistry->GetCustMaterialsDB(false)
                     : origin == matorgProjects ? FRegistry->GetProjMaterialsDB(false)
                     : origin == matorgGbXml    ? FRegistry->GetGbXmlMaterialsDB(false)
                                                : nullptr;
  if (!db || FEditing) return -1;
  QString ask =
      manualText("WarnDeleteAllMaterialsFromDB", "Voulez-vous vraiment supprimer tous les matériaux XXX ?");
  replaceFirstNoCase(ask, QStringLiteral("XXX"), db->Company());
  if (message("", ask, int(TMsgDlgType::mtWarning), mbYes | mbNo) != mbYes) return -1;
  int unable = 0, deleted = 0;
  try {
    deleted = FRegistry->DeleteMatOrCons(db, unable, true, false);
  } catch (const EMatDBLoadError& e) {
    message("", QString::fromStdString(e.what()), int(TMsgDlgType::mtError), mbOK);
    return -1;
  }
  // The rows still point to the deleted materials, so the list is rebuilt at once. If nothing was
  // deleted, it stays with its current row.
  if (deleted > 0) {
    FAtLeastOneMatModified = true;
    refillKeepingSelection(nullptr);
  }
  QString info;
  if (unable == 0) {
    info = manualText("InfoDeleteMaterialFromDBok", "XXX matériaux ont été supprimés");
  } else {
    // Used when some materials had to stay. With 8 deleted and 2 still in use, the text says 8 for
    // XXX and 2 for YYY.
    info = manualText("InfoDeleteMaterialFromDB",
                      "XXX matériaux ont été supprimés. YYY matériaux n'ont pas pu être effacés car ils sont "
                      "utilisés dans le projet actuel, dans une construction en cours d'édition ou dans la "
                      "base de données de constructions");
    replaceFirstNoCase(info, QStringLiteral("YYY"), QString::number(unable));
  }
  replaceFirstNoCase(info, QStringLiteral("XXX"), QString::number(deleted));
  message("", info, int(TMsgDlgType::mtInformation), mbOK);
  return deleted;
}

bool TfmMaterialSearch::ExportMaterialsToCSV(const QString& fileName) {
  QString said;
  // The export puts its reason for a failure into said; after a success that text is replaced by
  // the completion message.
  const bool ok = ExportTreeToCSV(vtMaterials, fileName, true, &said);
  // Written or not, the user is told.
  if (ok) said = manualText("msgCSVExportCompleted", "Exportation CSV terminée :") + u' ' + fileName;
  message("", said, int(ok ? TMsgDlgType::mtInformation : TMsgDlgType::mtError), mbOK);
  return ok;
}

// The order matters. Ending the edit mode still commits an open cell editor into FEditData, and
// the reload afterwards discards that together with the other changes. In reverse, the abandoned
// value would end up in the freshly loaded record.
void TfmMaterialSearch::CancelEdit() {
  SetMaterialEditMode(false);
  LoadMaterialEditData(selectedMaterial(), nullptr);
}

// Rebuilds the list after the registry has changed and selects the given material. If that is null
// or hidden by the filter, the first shown top-level row is taken. FLoading is restored before the
// filter call, which would otherwise return at once.
void TfmMaterialSearch::refillKeepingSelection(const TMaterial* select) {
  const bool was = FLoading;
  FLoading = true;
  FillMaterialList();
  FLoading = was;
  ApplyMaterialFilter();
  if (!selectMaterial(select)) {
    for (int i = 0; i < vtMaterials->topLevelItemCount(); ++i)
      if (!vtMaterials->topLevelItem(i)->isHidden()) {
        vtMaterials->setCurrentItem(vtMaterials->topLevelItem(i));
        break;
      }
  }
  if (QTreeWidgetItem* cur = vtMaterials->currentItem()) vtMaterials->scrollToItem(cur);
  // Called directly as well, so that the data page, OK and the buttons are right even when the
  // list is empty or the tree reported no change.
  onFocusChanged();
}

// Deletes the selected layer, or the whole record when it has a single layer. The uses are checked
// one after another, the open project, the stored constructions and the open editors, and the
// first that applies ends the call with a message before anything has changed.
void TfmMaterialSearch::DeleteMaterial() {
  const TMaterial* m = selectedMaterial();
  if (!m || !m->ParentMaterial()) return;
  const TSimpleMaterialDB* rec = m->ParentMaterial();
  if (TdmTharmel* dm = searchDataModule(); dm && dm->DidCurrentProjectUseMatDB(rec->id)) {
    message(
        "MaterialUsedInProject",
        QStringLiteral("Le matériau est utilisé par un élément de votre projet. Veuillez fermer votre projet "
                       "pour pouvoir le supprimer."),
        int(TMsgDlgType::mtError), mbCancel);
    return;
  }
  if (m->ParentMatLayer() && FRegistry->DidConstructionDBUseMatDBLayer(m->ParentMatLayer()->id)) {
    message("MaterialUsedInConstructionDB",
            QStringLiteral(
                "Le matériau est utilisé par une construction de la base de données. Vous devez éditer "
                "cette construction avant de pouvoir supprimer le matériau."),
            int(TMsgDlgType::mtError), mbCancel);
    return;
  }
  // An open editor or dialog (the one that opened this search, say) holds pointers to the materials that
  // the deletion would free: the record, or only the layer of a record of several layers.
  const QString heldLayer =
      rec->LayerCount() > 1 && m->ParentMatLayer() ? m->ParentMatLayer()->id : QString();
  if (FRegistry->IsMaterialDBHeld(rec, heldLayer)) {
    message("MaterialUsedInEditor",
            QStringLiteral("Le matériau est utilisé par une construction en cours d'édition. Il ne peut pas "
                           "être supprimé tant qu'elle est ouverte."),
            int(TMsgDlgType::mtError), mbCancel);
    return;
  }
  const TMaterialsOrigin origin = FRegistry->FindMaterialDBOrigin(rec->id);
  // Only the user's own materials ask for confirmation; those of the project, other and gbXML
  // origins are deleted at once, and materials of any further origin are left alone.
  if (origin == matorgUser) {
    if (message("WarnDeleteMaterialFromDB",
                QStringLiteral(
                    "Voulez-vous vraiment supprimer ce matériau? Si vous ouvrez un projet contenant ce "
                    "matériau, il viendra s'ajouter dans la catégorie \"project\"."),
                int(TMsgDlgType::mtWarning), mbYes | mbNo) != mbYes)
      return;
  } else if (origin != matorgProjects && origin != matorgOther && origin != matorgGbXml) {
    return;
  }
  FAtLeastOneMatModified = true;
  // The rows and materials hand out const pointers, while the registry needs a changeable record
  // to remove it or one of its layers.
  auto* record = const_cast<TSimpleMaterialDB*>(rec);
  if (!m->ParentMatLayer()) return;
  // Copied because it is needed after the index entry is removed, when m and its layer should no
  // longer be read.
  const QString layerId = m->ParentMatLayer()->id;
  if (TMaterialsDB* db = FRegistry->MaterialsDBFromOrigin(origin)) db->SetModified(true);
  // A record must not remain without layers, so the last layer takes the record with it. Of a
  // record with 3 layers, the first two deletions remove a layer each and the third removes the
  // record.
  if (record->LayerCount() == 1) {
    FRegistry->RemoveMaterialDB(record);
  } else {
    // The index entry goes before the layer, so the registry does not hold a material whose layer
    // is already gone.
    FRegistry->RemoveMatDBLayerFromIndex(record, layerId);
    record->DeleteLayer(layerId);
  }
  // From here on m and rec may point to freed objects. Passing null makes the refill choose the
  // first shown row instead of looking for them.
  refillKeepingSelection(nullptr);
}

// A link for which WebLinkTarget gives no address is ignored; the others open in the system's
// default program and not in the details page.
void TfmMaterialSearch::onLinkClicked(const QUrl& url) {
  const QUrl target = WebLinkTarget(url.toString());
  if (!target.isEmpty()) QDesktopServices::openUrl(target);
}
