/*
 * Shows a modal browser of the material registry: one row for a library construction, one for each
 * country and variation of a catalogue element, narrowed by a filter row and detailed on the
 * right. The free functions create the dialog, call setup with a mode and the calculation options,
 * run it and copy the results back. Data flows from the registry through fillList into FEntries,
 * ApplyFilter marks the entries as visible, and refreshList builds the rows, which refer back to
 * FEntries by index. Any step that frees library records must therefore empty or refill the
 * entries before the list is used again. Changed libraries are written in done, however the dialog
 * is closed.
 */
#include "ufmMaterialsDBSearch.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "uConstruction.h"
#include "uConstructionCalc.h"
#include "uConstructionDrawing.h"
#include "uConstructionString.h"
#include "uControlHelpers.h"
#include "uDicoText.h"
#include "uDisplayNumbers.h"
#include "uEditItemConstruction.h"
#include "uEditorIcons.h"
#include "uEditorTexts.h"
#include "uHelpers.h"
#include "uHelpersFiles.h"
#include "uHelpersGuid.h"
#include "uHttpClient.h"
#include "uMatDBLayers.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"
#include "uOrmaCalcOptions.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uProjectMaterials.h"
#include "uProjectServices.h"
#include "uProjectTreeRules.h"
#include "uProxyParams.h"
#include "uReportLauncher.h"
#include "uSaveFileDialog.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmTharmel.h"
#include "ufmLoadImages.h"
#include "ufmMatDBUpdate.h"
#include "ufmMaterialSearch.h"
#include "ufmOrmaOptions.h"
#include "ufmProxyParams.h"
#include "ufmWaitingForm.h"
#include "uuue.h"

namespace {

// The two depths are handed to calcCM in metres and belong to the columns captioned "CM 10 cm" and
// "CM 3 cm" in setColumnCaptions. A changed depth needs a changed caption.
constexpr double kCM1Depth = 0.1;  // m
constexpr double kCM2Depth = 0.03;
// Section count given to every entry before its type is looked at. Constructions overwrite it with
// their real count while catalogue variations keep it, so a section limit such as 1 removes them
// from the list (999 > 1).
constexpr int kCatalogueSections = 999;
constexpr double kDBSearchMillimetres = 1000;
// Has no alpha byte: the QColor constructor taking a QRgb ignores alpha and makes the colour
// opaque.
constexpr int kSortColour = 0xF7F7F7;
constexpr double kMsecPerDay = 86400000;  // milliseconds of a day (library dates are day numbers)
// The libraries of "Delete all" by tag mod 3.
constexpr int kTagGbXml = 0;
constexpr int kTagProject = 1;
constexpr int kTagCustom = 2;
// Added to a library tag, it turns "delete the materials" into "delete the constructions". Tag 2
// gives 2 % 3 = 2 and 2 / 3 = 0, the materials of the custom library; tag 5 gives 5 % 3 = 2 and 5
// / 3 = 1, its constructions.
constexpr int kTagKinds = 3;

// The text with the first occurrence of the placeholder (case counts) replaced.
QString replaceFirst(QString text, const QString& placeholder, const QString& value) {
  const qsizetype at = text.indexOf(placeholder);
  // A translation without the placeholder comes back unchanged. The inserted value is not searched
  // again, so a library name that itself contains the placeholder does no harm.
  if (at >= 0) text.replace(at, placeholder.size(), value);
  return text;
}
constexpr char kConfigSection[] = "config";
constexpr char kFilterKey[] = "MaterialsDBSearch";
constexpr char kDBSearchCustomConsRef[] = "Custom";
constexpr char kMaterialsBegin[] = "BEGIN MATERIALS";
constexpr char kLCAReadyGuid[] = "00000000-0000-0000-0000-000000000001";
constexpr int kKindsAll = 0;
constexpr int kNoCountryIndex = 0;
constexpr int kImageWidth = 240;
constexpr int kCacheDigestForm = 1;  // 32 lower-case hexadecimal digits

// Thickness presets (mm): minimum, maximum.
constexpr double kPresets[5][2] = {{0, 0}, {0, 100}, {100, 200}, {200, 300}, {300, 0}};

// The captions of the open project's construction elements that use the library record (identifiers
// compared ignoring case); empty without project.
QStringList elementsOfProjectUsing(const QString& id) {
  // Without services of this class, or without an open project, the project pointer is null and
  // the loop condition ends the loop at once, which gives the empty list.
  auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel());
  TOrmaProject* project = dm ? dm->project() : nullptr;
  QStringList names;
  for (int i = 0; project && i < project->ItemsCount(); ++i) {
    TOrmaItem* item = project->Items(i);
    QList<const TProjectMatDB*> used;
    item->FillUsedMaterialsDB(used);
    for (const TProjectMatDB* record : used)
      if (record->id().compare(id, Qt::CaseInsensitive) == 0) {
        names << item->caption();
        // One match is enough for an element: it is named once even when several of its layers use
        // the record.
        break;
      }
  }
  return names;
}

// The hooks used when none were set. The last two stay empty on purpose of the tests in
// MaterialsUpdate, which then runs the program's own update dialog and reload.
TLibraryBrowserHooks defaultHooks() {
  return {elementsOfProjectUsing,
          [] {
            auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel());
            return dm ? dm->ApplicationOwner() : QString();
          },
          {},
          {}};
}

// One set of hooks shared by all browsers of the process. It is created at the first call, so it
// does not depend on the order in which static objects are initialised.
TLibraryBrowserHooks& hooks() {
  static TLibraryBrowserHooks h = defaultHooks();
  return h;
}

// The registry used when the caller of the dialog gives none. It can be null, and that is why the
// form's methods test FRegistry before they walk the libraries.
TMaterialList* programRegistry() {
  auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel());
  return dm ? dm->MaterialList().materialList() : nullptr;
}

int dbSearchActiveLang() {
  TTharmelServices* s = dmTharmel();
  TTranslater* dico = s ? s->dico() : nullptr;
  return dico ? dico->ActiveLang() : 0;
}

// The language name for display names and catalogue texts: the registry's own dictionary first,
// then the program's, and "fr" when there is neither. The names shown and the names written back
// by ConstructionEdit both use it, so that an edit changes the name the user saw.
QString activeLangName(TMaterialList* registry) {
  TTranslater* dico = registry ? registry->Dico() : nullptr;
  if (!dico) {
    TTharmelServices* s = dmTharmel();
    dico = s ? s->dico() : nullptr;
  }
  return dico ? dico->ActiveLangName() : QStringLiteral("fr");
}

// A missing value or a text that is not a number counts as 0. The callers rely on this: fillList
// leaves out variations whose U-value is 0, and FillCatalogueDetails leaves out figures that are
// not above 0.
double asDouble(const QVariant& v) {
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok ? d : 0;
}

// The filter's name text upper-cased for the letters a to z only.
QString upperAZ(const QString& s) {
  // Works on the code units directly: 'a' is 97, and 97 - 32 = 65 is 'A'. Accented letters stay as
  // they are, so "béton" becomes "BéTON" and is not found by typing "BÉTON". ApplyFilter sends
  // both the typed text and the display name through here, which keeps the two comparable.
  QString r = s;
  for (QChar& c : r)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  return r;
}

// The items joined by commas; an item with a blank, comma, quote or control character is double-quoted
// with inner quotes doubled (SplitCommaText reads it back).
QString commaText(const QStringList& items) {
  QStringList out;
  for (const QString& item : items) {
    // An empty item is quoted as well, otherwise it would leave nothing between two commas. For
    // example Na=bois massif holds a blank and is written as "Na=bois massif" with its quotes,
    // while Tmi=100 is written bare.
    bool quote = item.isEmpty();
    for (QChar c : item) quote = quote || c <= u' ' || c == u',' || c == u'"';
    out << (quote ? u'"' + QString(item).replace(u'"', QStringLiteral("\"\"")) + u'"' : item);
  }
  return out.join(u',');
}

// The cache name of a catalogue picture: the MD5 digest text of its address and a short extension ("." and 1
// to 5 letters or digits); empty for any other extension, so that no name taken from data leaves the cache.
QString catalogueCacheName(const QString& url, const QString& extension) {
  static const QRegularExpression ext(QStringLiteral("^\\.[A-Za-z0-9]{1,5}$"));
  if (!ext.match(extension).hasMatch()) return QString();
  return QString::fromLatin1(MD5OfString(url, kCacheDigestForm)) + extension;
}

QString dbSearchNumber(double v, int decimals) {
  return FormatDisplayNumber(v, decimals);
}

// A list row sorted by the entry's values: names and texts without regard to case in the user's locale,
// numbers as numbers, entries without LCA data first; ties by name.
class TEntryItem : public QTreeWidgetItem {
 public:
  // The row keeps a pointer to the form's vector of entries and, in the user role of column 0, an
  // index into it. The index is set by refreshList just after construction. A row is valid only as
  // long as the vector keeps its order, so a changed vector calls for new rows.
  TEntryItem(QTreeWidget* tree, const std::vector<TMatDBRec>* entries)
      : QTreeWidgetItem(tree), FEntries(entries) {}
  // Compares the entries' values and not the cell texts, which are rounded and would put "1000"
  // before "200". The form (a > b) - (a < b) gives -1, 0 or 1: thicknesses 120 and 200 give 0 - 1
  // = -1, so the first row sorts before the second. The name column has no case of its own and
  // falls through to the comparison by name at the end.
  bool operator<(const QTreeWidgetItem& other) const override {
    const auto* o = dynamic_cast<const TEntryItem*>(&other);
    if (!o) return QTreeWidgetItem::operator<(other);
    const TMatDBRec& a = entry();
    const TMatDBRec& b = o->entry();
    auto texts = [](const QString& x, const QString& y) {
      return QString::localeAwareCompare(x.toLower(), y.toLower());
    };
    int c = 0;
    switch (treeWidget() ? treeWidget()->sortColumn() : 0) {
      case TfmMaterialsDBSearch::colThick:
        c = (a.thick > b.thick) - (a.thick < b.thick);
        break;
      case TfmMaterialsDBSearch::colU:
        c = (a.UValueWThBridge > b.UValueWThBridge) - (a.UValueWThBridge < b.UValueWThBridge);
        break;
      case TfmMaterialsDBSearch::colCM1:
        c = (a.cm1 > b.cm1) - (a.cm1 < b.cm1);
        break;
      case TfmMaterialsDBSearch::colCM2:
        c = (a.cm2 > b.cm2) - (a.cm2 < b.cm2);
        break;
      case TfmMaterialsDBSearch::colCountry:
        c = texts(a.country, b.country);
        break;
      case TfmMaterialsDBSearch::colReference:
        c = texts(a.reference, b.reference);
        break;
      case TfmMaterialsDBSearch::colLCA:
        c = int(a.LCIAOk) - int(b.LCIAOk);
        break;
      default:
        break;
    }
    if (c == 0) c = texts(text(TfmMaterialsDBSearch::colName), other.text(TfmMaterialsDBSearch::colName));
    return c < 0;
  }

 private:
  const TMatDBRec& entry() const { return (*FEntries)[std::size_t(data(0, Qt::UserRole).toInt())]; }
  const std::vector<TMatDBRec>* FEntries;
};

// A construction whose layers hold a library material that is no longer sold in the material's country.
bool HasMaterialNoLongerForSale(const TConstruction& c) {
  // Layers without a material, or whose material has no parent in a library, are passed over. The
  // country asked about is the one of the layer's material, not the one of the filter, and the
  // first hit ends the search.
  for (const TMatSection& s : c.MatSections())
    for (const TMatLayer& l : s.layers)
      if (l.material && l.material->ParentMaterial() &&
          !l.material->ParentMaterial()->IsStillForSale(l.material->CountryCode()))
        return true;
  return false;
}

}  // namespace

// The hooks are replaced as a set. When at least one is given, the others are taken as they are in
// h, empty ones included, and are not filled from the defaults; an empty elementsUsing then makes
// ConstructionDelete find no users. Passing four empty hooks restores the defaults.
void SetLibraryBrowserHooks(TLibraryBrowserHooks h) {
  hooks() = h.elementsUsing || h.ownerName || h.updateMaterials || h.reloadMaterials ? std::move(h)
                                                                                     : defaultHooks();
}

const TLibraryBrowserHooks& LibraryBrowserHooks() {
  return hooks();
}

// ---------------------------------------------------------------------------------------------------------
// Entry points

bool SearchConstructions(TOrmaCalcOptions& Options, QString& ConsOrVariationId, bool& MetalCladding,
                         TMaterialEditInfo& EditInfo, QWidget* parent, TMaterialList* registry,
                         bool libraryOnly) {
  // Runs the full search, with constructions and catalogue variations. The edit information must
  // be in the form before setup and exec, since the construction editor opened from the list works
  // on it, and it is handed back on OK together with the identifier and the metal cladding.
  TfmMaterialsDBSearch form(parent, registry);
  form.setLibraryRecordsOnly(libraryOnly);
  form.matEditInfo() = EditInfo;
  form.setup(fmFullSearchMode, Options, ConsOrVariationId);
  // OK without a selected entry chooses nothing: the identifier given stays.
  const bool ok = form.exec() == QDialog::Accepted;
  if (ok) {
    if (form.resultSelectedMat()) ConsOrVariationId = form.consOrVariationId();
    EditInfo = form.matEditInfo();
    MetalCladding = form.metalCladding();
  }
  // The calculation options go back after Cancel too, because they were changed by a separate
  // command with its own confirmation. A caller with read-only options gets only the surface
  // resistances back: the flag, the Rsi and the Rse.
  const TOrmaCalcOptions& back = form.calcOptions();
  if (!Options.options.contains(ormaOOpt_readonly)) Options = back;
  Options.isUserResistances = back.isUserResistances;
  Options.userRsi = back.userRsi;
  Options.userRse = back.userRse;
  return ok;
}

// Offers constructions only. Options is a copy, marked read-only here, so changes made in the
// dialog never reach the caller. Both results are cleared first, which leaves them empty after
// Cancel. The record returned stays in its library: the pointer is not a copy that the caller
// could free.
bool SelectConstruction(TOrmaCalcOptions Options, bool SingleSection, TBasicMaterialDB*& Selected,
                        QString& ConsId, QWidget* parent, TMaterialList* registry) {
  Selected = nullptr;
  ConsId.clear();
  Options.options.include(ormaOOpt_readonly);
  TfmMaterialsDBSearch form(parent, registry);
  // The last argument limits the number of sections: 1 hides constructions with two or more
  // sections, 0 sets no limit.
  form.setup(fmSearchConstructionMode, Options, QString(), SingleSection ? 1 : 0);
  if (form.exec() == QDialog::Accepted && form.resultSelectedMat() &&
      form.resultSelectedMat()->getMaterialType() == mdbmatTypeConstruction) {
    Selected = form.resultSelectedMat();
    ConsId = Selected->id;
  }
  return Selected != nullptr;
}

// The result of exec is ignored since there is nothing to choose in this mode: changed records are
// written by done, and the options are handed back unless the caller marked them read-only.
void EditConstructionLibrary(TOrmaCalcOptions& Options, QWidget* parent, TMaterialList* registry) {
  TfmMaterialsDBSearch form(parent, registry);
  form.setup(fmEditMode, Options, QString());
  form.exec();
  if (!Options.options.contains(ormaOOpt_readonly)) Options = form.calcOptions();
}

// ---------------------------------------------------------------------------------------------------------
// Form

TfmMaterialsDBSearch::TfmMaterialsDBSearch(QWidget* parent, TMaterialList* registry) : QDialog(parent) {
  setObjectName(QStringLiteral("fmMaterialsDBSearch"));
  setWindowTitle(QStringLiteral("Recherche dans la base des constructions"));
  // Can still be null when the program has no registry. The list is then empty and the commands
  // that need a registry return without doing anything.
  FRegistry = registry ? registry : programRegistry();
  // The stored filter is read into a member now and applied in setup, once the reference and
  // country lists hold the entries it names. ApplyFilter overwrites the stored text at each pass,
  // so reading it later could return a filter already reset.
  if (TTharmelServices* s = dmTharmel())
    FInitialFilterAsString =
        s->GetConfString(QLatin1String(kFilterKey), QString(), QLatin1String(kConfigSection));
  FCalcOptions.options.include(ormaOOpt_readonly);
  FMatEditInfo.MaterialsDBKindUsage.set();
  FMatEditInfo.DisplayMaterialsDBKindUsage = true;
  buildControls();
  if (TTharmelServices* s = dmTharmel())
    if (TTranslater* dico = s->dico()) dico->TranslateForm(this);
  AfterTranslate();
}

TfmMaterialsDBSearch::~TfmMaterialsDBSearch() = default;

// Creates the widgets, menus and connections once. Everything gets a Qt parent and is freed with
// the dialog. The signals connected here can fire while the lists are being filled; the FLoading
// and FLoadingFilter tests in ApplyFilter keep such passes from running.
void TfmMaterialsDBSearch::buildControls() {
  auto* root = new QVBoxLayout(this);
  auto* menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("mmMain"));
  root->setMenuBar(menuBar);
  meConstructions = menuBar->addMenu(QStringLiteral("&Constructions"));
  meConstructions->setObjectName(QStringLiteral("me__Constructions"));
  // Appends to the constructions menu at once, so the order of the calls is the order of the menu
  // entries, with the separators added between them.
  auto action = [this](const char* name, const char* caption) {
    auto* a = new QAction(QString::fromUtf8(caption), this);
    a->setObjectName(QString::fromLatin1(name));
    meConstructions->addAction(a);
    return a;
  };
  ac__ConstructionAdd = action("ac__ConstructionAdd", "&Ajouter");
  ac__ConstructionEdit = action("ac__ConstructionEdit", "&Modifier");
  ac__ConstructionCopy = action("ac__ConstructionCopy", "&Dupliquer");
  ac__ConstructionDelete = action("ac__ConstructionDelete", "&Supprimer");
  meConstructions->addSeparator();
  ac__ConstructionExport = action("ac__ConstructionExport", "&Exporter...");
  ac__ConstructionImport = action("ac__ConstructionImport", "Importer...");
  meConstructions->addSeparator();
  ac__UpdateAllImages = action("ac__UpdateAllImages", "Télécharger les images des catalogues...");
  connect(ac__ConstructionAdd, &QAction::triggered, this, [this] { ConstructionAdd(); });
  connect(ac__ConstructionEdit, &QAction::triggered, this, [this] { ConstructionEdit(); });
  connect(ac__ConstructionCopy, &QAction::triggered, this, [this] { ConstructionCopy(); });
  connect(ac__ConstructionDelete, &QAction::triggered, this, [this] { ConstructionDelete(); });
  const QString filter = translated("ConstructionFiles", "Constructions") + QStringLiteral(" (*.orma)");
  connect(ac__ConstructionExport, &QAction::triggered, this, [this, filter] {
    const QString f = AskSaveFileName(this, QString(), QString(), filter);
    if (!f.isEmpty()) ExportConstruction(f);
  });
  connect(ac__ConstructionImport, &QAction::triggered, this, [this, filter] {
    const QString f = QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    if (!f.isEmpty()) ImportConstructions(f);
  });
  connect(ac__UpdateAllImages, &QAction::triggered, this, [this] { UpdateAllImages(); });
  ac__MaterialsUpdate = action("ac__MaterialsUpdate", "Mise à jour des materiaux...");
  connect(ac__MaterialsUpdate, &QAction::triggered, this, [this] { MaterialsUpdate(); });
  // "Delete all" of a library: tag mod 3 the library, tag div 3 the kind.
  auto deleteAll = [this](QMenu* menu, const char* name, const QString& caption, int tag) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    menu->addAction(a);
    connect(a, &QAction::triggered, this, [this, tag] { DeleteAll(tag); });
    return a;
  };
  QMenu* meDelCons = meConstructions->addMenu(QStringLiteral("Supprimer les constructions..."));
  meDelCons->setObjectName(QStringLiteral("me__DeleteConstructions"));
  // Tag 1 + 3 = 4: DeleteAll reads 4 % 3 = 1, the project library, and 4 / 3 = 1, its
  // constructions. The entries of the materials menu below pass the plain library tag and so
  // divide to 0.
  meDelConsProject =
      deleteAll(meDelCons, "meDelConsProject", QStringLiteral("Project"), kTagProject + kTagKinds);
  meDelConsCustom = deleteAll(meDelCons, "meDelConsCustom", QStringLiteral("Custom"), kTagCustom + kTagKinds);
  meDelConsgbXML = deleteAll(meDelCons, "meDelConsgbXML", QStringLiteral("BIM/BEM"), kTagGbXml + kTagKinds);
  meConstructions->addSeparator();
  acFile__print = action("acFile__print", "&Imprimer");
  acFile__print->setEnabled(false);  // until an entry is chosen
  connect(acFile__print, &QAction::triggered, this, [this] { PrintEntry(); });
  ac__FileQuit = action("ac__FileQuit", "&Quitter");
  connect(ac__FileQuit, &QAction::triggered, this, &QDialog::reject);

  meMaterials = menuBar->addMenu(QStringLiteral("&Matériaux"));
  meMaterials->setObjectName(QStringLiteral("me__Materials"));
  ac__EditMaterials = new QAction(QStringLiteral("&Edition des matériaux..."), this);
  ac__EditMaterials->setObjectName(QStringLiteral("ac__EditMaterials"));
  connect(ac__EditMaterials, &QAction::triggered, this, [this] { BrowseMaterials(this, FRegistry); });
  meMaterials->addAction(ac__EditMaterials);
  meMaterials->addSeparator();
  const QString all = QStringLiteral("Supprimer tous les matériaux \"%1\"");
  me__DeleteAllMatProject =
      deleteAll(meMaterials, "me__DeleteAllMatProject", all.arg(QStringLiteral("Project")), kTagProject);
  me__DeleteAllMatCustom =
      deleteAll(meMaterials, "me__DeleteAllMatCustom", all.arg(QStringLiteral("Custom")), kTagCustom);
  me__DeleteAllMatGbXML =
      deleteAll(meMaterials, "me__DeleteAllMatGbXML", all.arg(QStringLiteral("BIM/BEM")), kTagGbXml);
  // The BIM/BEM library is never offered for deletion.
  me__DeleteAllMatGbXML->setVisible(false);
  meDelConsgbXML->setVisible(false);

  meOptions = menuBar->addMenu(QStringLiteral("&Options"));
  meOptions->setObjectName(QStringLiteral("me__Options"));
  ac__CalcOptions = new QAction(QStringLiteral("Options de calculs..."), this);
  ac__CalcOptions->setObjectName(QStringLiteral("ac__CalcOptions"));
  ac__ProxyParams = new QAction(QStringLiteral("Paramètres proxy..."), this);
  ac__ProxyParams->setObjectName(QStringLiteral("ac__ProxyParams"));
  meOptions->addAction(ac__CalcOptions);
  meOptions->addAction(ac__ProxyParams);
  connect(ac__CalcOptions, &QAction::triggered, this, [this] { EditOptions(); });
  connect(ac__ProxyParams, &QAction::triggered, this, [this] {
    TProxyParams params;
    QString error;
    const TTranslateProc translate = [](const QString& id, const QString& text) {
      TTharmelServices* s = dmTharmel();
      return s ? s->TranslateNM(id, text) : text;
    };
    // An error text can come together with a confirmed dialog, so it is tested apart from the
    // result and shown only in that case.
    if (EditProxyParams(params, translate, this, &error) && !error.isEmpty())
      message(error, TMsgDlgType::mtError);
  });

  // Filter row.
  auto* filterBox = new QWidget(this);
  auto* fl = new QHBoxLayout(filterBox);
  fl->setContentsMargins(0, 0, 0, 0);
  edFind = new QLineEdit(filterBox);
  edFind->setObjectName(QStringLiteral("edFind"));
  edFind->setClearButtonEnabled(true);
  cbCountry = new QComboBox(filterBox);
  cbCountry->setObjectName(QStringLiteral("cbCountry"));
  cb__MatDBKindsList = new QComboBox(filterBox);
  cb__MatDBKindsList->setObjectName(QStringLiteral("cb__MatDBKindsList"));
  // The positions count: ApplyFilter maps index 1 to 4 to roof, wall, floor and door, and the
  // stored filter keeps the index, not the word. A kind inserted in the middle would change the
  // meaning of filters already stored.
  cb__MatDBKindsList->addItems({QStringLiteral("Tous"), QStringLiteral("Toits"), QStringLiteral("Murs"),
                                QStringLiteral("Planchers"), QStringLiteral("Portes")});
  seThickMin = new QDoubleSpinBox(filterBox);
  seThickMin->setObjectName(QStringLiteral("seThickMin"));
  seThickMax = new QDoubleSpinBox(filterBox);
  seThickMax->setObjectName(QStringLiteral("seThickMax"));
  // Whole millimetres, the unit of the entries' thickness. The value 0 stands for no limit in
  // ApplyFilter and is left out of the stored filter.
  for (QDoubleSpinBox* sb : {seThickMin, seThickMax}) {
    sb->setRange(0, 10000);
    sb->setDecimals(0);
    sb->setSuffix(QStringLiteral(" mm"));
  }
  // Never shown: it only carries the section limit from setup to ApplyFilter. It is neither stored
  // with the filter nor reset by the clear button, so a limit set by the caller holds for the
  // whole dialog.
  seNbSectionsMax = new QSpinBox(filterBox);
  seNbSectionsMax->setObjectName(QStringLiteral("seNbSectionsMax"));
  seNbSectionsMax->setVisible(false);
  bbThickness = new QPushButton(QStringLiteral("Epaisseur..."), filterBox);
  bbThickness->setObjectName(QStringLiteral("bb__Thickness"));
  auto* presets = new QMenu(bbThickness);
  const char* presetNames[] = {"meThickLimNone", "meThickLim1", "meThickLim2", "meThickLim3", "meThickLim4"};
  // The tag is the row of kPresets that SetThicknessPreset applies. The captions are left empty
  // here, as they are translated texts with numbers that AfterTranslate fills in by the same
  // order.
  for (int tag = 0; tag < 5; ++tag) {
    QAction* a = presets->addAction(QString());
    a->setObjectName(QString::fromLatin1(presetNames[tag]));
    connect(a, &QAction::triggered, this, [this, tag] { SetThicknessPreset(tag); });
  }
  bbThickness->setMenu(presets);
  bbClearFilter = new QPushButton(QStringLiteral("Effacer filtre"), filterBox);
  bbClearFilter->setObjectName(QStringLiteral("bb__ClearFilter"));
  // An empty text puts every control in its neutral state and checks all references.
  // FilterFromString itself runs no filter pass, so one has to follow.
  connect(bbClearFilter, &QPushButton::clicked, this, [this] {
    FilterFromString(QString());
    ApplyFilter();
  });
  fl->addWidget(edFind, 3);
  fl->addWidget(cbCountry);
  fl->addWidget(cb__MatDBKindsList);
  fl->addWidget(seThickMin);
  fl->addWidget(seThickMax);
  fl->addWidget(bbThickness);
  fl->addWidget(bbClearFilter);
  root->addWidget(filterBox);

  auto* split = new QSplitter(this);
  split->setObjectName(QStringLiteral("spMain"));
  spMain = split;
  // QSplitter emits this when the handle is dragged and not for setSizes. The automatic fit of the
  // list therefore does not set the flag, and a width chosen by the user is not changed again.
  connect(split, &QSplitter::splitterMoved, this, [this] { FSplitterMoved = true; });
  auto* left = new QWidget(split);
  auto* ll = new QVBoxLayout(left);
  ll->setContentsMargins(0, 0, 0, 0);
  vtMaterials = new QTreeWidget(left);
  vtMaterials->setObjectName(QStringLiteral("vtMaterials"));
  vtMaterials->setColumnCount(ColumnCount);
  vtMaterials->setRootIsDecorated(false);
  vtMaterials->setSortingEnabled(true);
  vtMaterials->setAlternatingRowColors(true);
  vtMaterials->header()->setSortIndicatorShown(true);
  vtMaterials->sortByColumn(colName, Qt::AscendingOrder);
  connect(vtMaterials->header(), &QHeaderView::sortIndicatorChanged, this, [this] { markSortColumn(); });
  vtMaterials->setColumnWidth(colName, fontMetrics().averageCharWidth() * 40);
  FitSectionsToTitles(vtMaterials->header());
  // The fit makes room for the columns up to the U-value, so the resizing of a later column does
  // not matter to it.
  connect(vtMaterials->header(), &QHeaderView::sectionResized, this, [this](int section) {
    if (section <= colU) askListFit();
  });
  cklReferences = new QListWidget(left);
  cklReferences->setObjectName(QStringLiteral("cklReferences"));
  cklReferences->setMaximumHeight(fontMetrics().height() * 6);
  // Its popup: uncheck all, invert, check all, each followed by one filter pass.
  const auto referenceCommand = [this](const char* name, const char* id, const char* text,
                                       Qt::CheckState (*next)(Qt::CheckState)) {
    auto* a = new QAction(translatedNM(id, text), cklReferences);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, next] {
      {
        // Without the blocker each setCheckState would emit itemChanged and start a filter pass of
        // its own; with 40 references that would be 40 rebuilds of the list. The blocker ends with
        // the inner block, before the single pass.
        const QSignalBlocker block(cklReferences);
        for (int i = 0; i < cklReferences->count(); ++i)
          cklReferences->item(i)->setCheckState(next(cklReferences->item(i)->checkState()));
      }
      ApplyFilter();
    });
    cklReferences->addAction(a);
  };
  referenceCommand("meRef__ClearFilter", "ClearFilter", "Effacer filtre",
                   [](Qt::CheckState) { return Qt::Unchecked; });
  // Inverting a fully checked list unchecks everything, which filters nothing either: ApplyFilter
  // treats "none checked" like "all checked".
  referenceCommand("meRef__InvertSelection", "InvertSelection", "Inverser la sélection",
                   [](Qt::CheckState c) { return c == Qt::Checked ? Qt::Unchecked : Qt::Checked; });
  referenceCommand("meRef__SelectAll", "SelectAll", "Tout sélectionner",
                   [](Qt::CheckState) { return Qt::Checked; });
  cklReferences->setContextMenuPolicy(Qt::ActionsContextMenu);
  ll->addWidget(vtMaterials, 1);
  ll->addWidget(cklReferences);

  pcRight = new QStackedWidget(split);
  pcRight->setObjectName(QStringLiteral("pcRight"));
  tsConstruction = new QWidget(pcRight);
  tsConstruction->setObjectName(QStringLiteral("tsConstruction"));
  auto* cl = new QVBoxLayout(tsConstruction);
  pbDraw = new TConstructionDrawing(tsConstruction);
  pbDraw->setObjectName(QStringLiteral("pbDraw"));
  // Each paint builds the selected construction from its string: an import or a materials update frees and
  // makes again the materials that a copy would keep.
  pbDraw->setSource([this] { return selectedSections(); });
  vtConstruction = new QTreeWidget(tsConstruction);
  vtConstruction->setObjectName(QStringLiteral("vtConstruction"));
  vtConstruction->setColumnCount(3);
  FitSectionsToTitles(vtConstruction->header());
  cl->addWidget(pbDraw, 1);
  cl->addWidget(vtConstruction, 1);
  pcRight->addWidget(tsConstruction);

  tsBTK = new QWidget(pcRight);
  tsBTK->setObjectName(QStringLiteral("tsBTK"));
  auto* bl = new QVBoxLayout(tsBTK);
  pc__btk = new QTabWidget(tsBTK);
  pc__btk->setObjectName(QStringLiteral("pc__btk"));
  ts__btkGlobalInfo = new QWidget(pc__btk);
  ts__btkGlobalInfo->setObjectName(QStringLiteral("ts__btkGlobalInfo"));
  auto* gl = new QVBoxLayout(ts__btkGlobalInfo);
  imBTK = new QLabel(ts__btkGlobalInfo);
  imBTK->setObjectName(QStringLiteral("imBTK"));
  imBTK->setAlignment(Qt::AlignCenter);
  // The label has no double-click signal, so eventFilter watches it and fetches the picture again
  // on a double-click. The label of the calculation options is watched in the same way.
  imBTK->installEventFilter(this);
  bb__DownloadImage =
      new QPushButton(QStringLiteral("Télécharger l'image \r\ndepuis Internet"), ts__btkGlobalInfo);
  bb__DownloadImage->setObjectName(QStringLiteral("bb__DownloadImage"));
  connect(bb__DownloadImage, &QPushButton::clicked, this, [this] { DownloadImage(); });
  meBTKExplanation = new QPlainTextEdit(ts__btkGlobalInfo);
  meBTKExplanation->setObjectName(QStringLiteral("meBTKExplanation"));
  meBTKExplanation->setReadOnly(true);
  lvBTKLinks = new QTreeWidget(ts__btkGlobalInfo);
  lvBTKLinks->setObjectName(QStringLiteral("lvBTKLinks"));
  lvBTKLinks->setColumnCount(4);
  lvBTKLinks->setRootIsDecorated(false);
  meBTKLinkText = new QPlainTextEdit(ts__btkGlobalInfo);
  meBTKLinkText->setObjectName(QStringLiteral("meBTKLinkText"));
  meBTKLinkText->setReadOnly(true);
  // The item is null when the list is emptied for another entry; the text field is then cleared
  // and hidden.
  connect(lvBTKLinks, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    const QString text = item ? item->text(3).trimmed() : QString();
    meBTKLinkText->setPlainText(text);
    meBTKLinkText->setVisible(!text.isEmpty());
  });
  connect(lvBTKLinks, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem* item) {
    const QString href = item->text(2).trimmed();
    // The address comes from the library's data, so it reaches the system's handler only when it
    // starts with one of the schemes that IsOpenableLink accepts. Other links are still listed,
    // but a double-click on them does nothing.
    if (IsOpenableLink(href)) QDesktopServices::openUrl(QUrl(href));
  });
  gl->addWidget(imBTK);
  gl->addWidget(bb__DownloadImage);
  gl->addWidget(meBTKExplanation);
  gl->addWidget(lvBTKLinks);
  gl->addWidget(meBTKLinkText);
  ts__btkDetailsInfo = new QWidget(pc__btk);
  ts__btkDetailsInfo->setObjectName(QStringLiteral("ts__btkDetailsInfo"));
  auto* dl = new QVBoxLayout(ts__btkDetailsInfo);
  vtBTKDetails = new QTreeWidget(ts__btkDetailsInfo);
  vtBTKDetails->setObjectName(QStringLiteral("vtBTKDetails"));
  vtBTKDetails->setColumnCount(2);
  vtBTKDetails->setHeaderHidden(true);
  meBTKDetail = new QPlainTextEdit(ts__btkDetailsInfo);
  meBTKDetail->setObjectName(QStringLiteral("meBTKDetail"));
  meBTKDetail->setReadOnly(true);
  meBTKDetail->setMaximumHeight(fontMetrics().height() * 4);
  // Shows the selected line in full below the tree, where long values are cut by the column width.
  // A line without caption shows its value without a leading colon.
  connect(vtBTKDetails, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (!item) return meBTKDetail->clear();
    meBTKDetail->setPlainText(item->text(0).isEmpty() ? item->text(1)
                                                      : item->text(0) + QStringLiteral(": ") + item->text(1));
  });
  dl->addWidget(vtBTKDetails, 1);
  dl->addWidget(meBTKDetail);
  pc__btk->addTab(ts__btkGlobalInfo, QStringLiteral("Informations"));
  pc__btk->addTab(ts__btkDetailsInfo, QStringLiteral("Détails"));
  // Remembers the page for the next catalogue entry, so that moving through the list stays on the
  // details when they were being read. ShowCatalogueInfo returns to it.
  connect(pc__btk, &QTabWidget::currentChanged, this, [this](int page) {
    if (!FLoading) FLastpcActivePage = page;
  });
  bl->addWidget(pc__btk);
  pcRight->addWidget(tsBTK);
  split->addWidget(left);
  split->addWidget(pcRight);
  split->setStretchFactor(0, kListShareNumerator);
  split->setStretchFactor(1, kListShareDenominator - kListShareNumerator);
  root->addWidget(split, 1);

  auto* bottom = new QHBoxLayout;
  laCalcOpts = new QLabel(this);
  laCalcOpts->setObjectName(QStringLiteral("laCalcOpts"));
  // The way to the calculation options also where the "Options" menu is hidden (a construction picked for
  // the construction editor): a double-click on the options shown.
  laCalcOpts->installEventFilter(this);
  laStatus = new QLabel(this);
  laStatus->setObjectName(QStringLiteral("laStatus"));
  bbNewConstruction = new QPushButton(QStringLiteral("Nouvelle construction"), this);
  bbNewConstruction->setObjectName(QStringLiteral("bb__NewConstruction"));
  bbEditConstruction = new QPushButton(QStringLiteral("&Modifier construction"), this);
  bbEditConstruction->setObjectName(QStringLiteral("bb__EditConstruction"));
  bbDeleteConstruction = new QPushButton(QStringLiteral("&Supprimer construction"), this);
  bbDeleteConstruction->setObjectName(QStringLiteral("bb__DeleteConstruction"));
  // The buttons trigger the menu actions instead of calling the commands, so that a disabled
  // action also stops its button and both ways run the same code.
  connect(bbNewConstruction, &QPushButton::clicked, ac__ConstructionAdd, &QAction::trigger);
  connect(bbEditConstruction, &QPushButton::clicked, ac__ConstructionEdit, &QAction::trigger);
  connect(bbDeleteConstruction, &QPushButton::clicked, ac__ConstructionDelete, &QAction::trigger);
  auto* box = new QDialogButtonBox(this);
  box->setObjectName(QStringLiteral("bbButtons"));
  bbOk = box->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
  bbOk->setObjectName(QStringLiteral("bb__Ok"));
  bbCancel = box->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
  bbCancel->setObjectName(QStringLiteral("bb__Cancel"));
  // Cancel and Close both reject the dialog. Setup shows Close in the editing mode, and OK with
  // Cancel in the two others.
  bbClose = box->addButton(QStringLiteral("&Fermer"), QDialogButtonBox::RejectRole);
  bbClose->setObjectName(QStringLiteral("bb__Close"));
  bbPrint = new QPushButton(QStringLiteral("&Imprimer"), this);
  bbPrint->setObjectName(QStringLiteral("bb__Print"));
  bbPrint->setEnabled(false);
  connect(bbPrint, &QPushButton::clicked, this, [this] { PrintEntry(); });
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  bottom->addWidget(laCalcOpts, 1);
  bottom->addWidget(laStatus);
  bottom->addWidget(bbNewConstruction);
  bottom->addWidget(bbEditConstruction);
  bottom->addWidget(bbDeleteConstruction);
  bottom->addWidget(bbPrint);
  bottom->addWidget(box);
  root->addLayout(bottom);

  connect(vtMaterials, &QTreeWidget::currentItemChanged, this, [this] { onFocusChanged(); });
  // A double-click on a row or on the drawing does what the mode is for: it edits the construction
  // in the editing mode and takes the entry as the choice otherwise. A double-click in the layer
  // tree below only ever edits.
  const auto chooseOrEdit = [this] {
    if (FFormMode == fmEditMode)
      ConstructionEdit();
    else
      accept();
  };
  connect(vtMaterials, &QTreeWidget::itemDoubleClicked, this, chooseOrEdit);
  connect(pbDraw, &TConstructionDrawing::doubleClicked, this, chooseOrEdit);
  connect(vtConstruction, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (FFormMode == fmEditMode) ConstructionEdit();
  });
  connect(edFind, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
  connect(cbCountry, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
  connect(cb__MatDBKindsList, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
  // Checking a reference by hand filters at once. The code that changes many check states blocks
  // this signal or sets FLoadingFilter first.
  connect(cklReferences, &QListWidget::itemChanged, this, [this] { ApplyFilter(); });
  for (QDoubleSpinBox* sb : {seThickMin, seThickMax})
    connect(sb, &QDoubleSpinBox::valueChanged, this, [this] {
      if (!FLoadingFilter) ApplyFilter();
    });
  resize(1000, 640);
}

// Sets the texts that are put together from translations and numbers. The constructor calls it
// after the form was translated, and setup calls it again because the options given there change
// the text of laCalcOpts.
void TfmMaterialsDBSearch::AfterTranslate() {
  setColumnCaptions();
  const QString mm = QStringLiteral(" mm");
  const QList<QAction*> presets = bbThickness->menu()->actions();
  auto betweenText = [&](int lo, int hi) {
    QString t = translated("BetweenVal", "entre %n1% et %n2%");
    // The placeholder %n1% is 4 characters long, %n% below is 3; these are the lengths replaced.
    // "entre %n1% et %n2%" with 100 and 200 becomes "entre 100 mm et 200 mm".
    t.replace(t.indexOf(QLatin1String("%n1%"), 0, Qt::CaseInsensitive), 4, QString::number(lo) + mm);
    t.replace(t.indexOf(QLatin1String("%n2%"), 0, Qt::CaseInsensitive), 4, QString::number(hi) + mm);
    return t;
  };
  auto oneText = [&](const char* id, const char* def, int v) {
    QString t = translated(id, def);
    const qsizetype at = t.indexOf(QLatin1String("%n%"), 0, Qt::CaseInsensitive);
    if (at >= 0) t.replace(at, 3, QString::number(v) + mm);
    return t;
  };
  // The five captions must say what the rows of kPresets do, as both are joined only by the index:
  // row 1 is {0, 100}, row 4 is {300, 0}.
  presets[0]->setText(translated("NoFilter", "(pas de filtre)"));
  presets[1]->setText(oneText("upToVal", "jusqu'à %n%", 100));
  presets[2]->setText(betweenText(100, 200));
  presets[3]->setText(betweenText(200, 300));
  presets[4]->setText(oneText("GreaterThanVal", "Supérieur ou égale à %n%", 300));
  laCalcOpts->setText(CalcOptionsToShortText(FCalcOptions));
  laCalcOpts->setToolTip(
      translated("CalcOptionsDblClick", "Double-cliquer pour changer les options de calcul"));
}

// The labels are given in the order of the column numbers, so a new column needs its caption at
// the matching place. The units in the captions are those of the values written by refreshList
// (mm) and fillConstructionTree (cm).
void TfmMaterialsDBSearch::setColumnCaptions() {
  vtMaterials->setHeaderLabels({translatedNM("fld_construction", "construction"),
                                translatedNM("fld_thick", "épaisseur") + QStringLiteral(" [mm]"),
                                translatedNM("fld_U_value_with", "U avec pont thermique"),
                                QStringLiteral("CM 10 cm"), QStringLiteral("CM 3 cm"),
                                translated("fld_Country", "Pays"), translated("fld_Reference", "Référence"),
                                translatedNM("fld_LCIAReady", "LCA ok")});
  lvBTKLinks->setHeaderLabels({translatedNM("fld_Title", "Titre"), QStringLiteral("KiB"),
                               translatedNM("fld_Address", "Adresse"),
                               translatedNM("fld_Description", "Description")});
  vtConstruction->setHeaderLabels({translatedNM("fld_matName", "Matériau"),
                                   translatedNM("fld_Thickness", "Epaisseur [cm]"),
                                   translatedNM("fld_Conductivity", "Lambda [W/mK]")});
}

// Must be called once before exec. The order matters: mode, options and identifier first, since
// fillList uses all three; then the list; then the stored filter, which needs the filled reference
// and country lists; then one filter pass; and last the selection among the rows that are left.
void TfmMaterialsDBSearch::setup(TMatDBFormMode mode, const TOrmaCalcOptions& options,
                                 const QString& consOrVariationId, int maxSections) {
  FFormMode = mode;
  FCalcOptions = options;
  FConsOrVariationId = consOrVariationId;
  seNbSectionsMax->setValue(maxSections);
  const bool edit = mode == fmEditMode;
  bbOk->setVisible(!edit);
  bbCancel->setVisible(!edit);
  bbClose->setVisible(edit);
  // For a construction picked from another editor the menus go away together with their commands.
  // The calculation options stay reachable through the double-click on their label.
  for (QMenu* m : {meConstructions, meMaterials, meOptions})
    m->menuAction()->setVisible(mode != fmSearchConstructionMode);
  for (QAction* a : {ac__MaterialsUpdate, acFile__print, ac__FileQuit}) a->setVisible(edit);
  bbPrint->setVisible(edit);
  // Options without meteo are replaced as a whole by the program's defaults, their flags included.
  if (!FCalcOptions.meteo)
    if (auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel())) FCalcOptions = dm->DefaultORMAopts();
  // While this is set, the signals of the controls being filled cause no filter pass, so the
  // stored filter is not overwritten by a half-filled state.
  FLoading = true;
  fillList(false);
  FLoading = false;
  // FilterFromString returns without doing anything while either loading flag is set, so both have
  // to be off before the call.
  FLoadingFilter = false;
  FilterFromString(FInitialFilterAsString);
  FLoadingFilter = false;
  ApplyFilter();
  // The first row is the fallback. It is replaced by the row of the identifier given on opening,
  // which the filter cannot hide because fillList has recorded its record in FSelMatDB. An empty
  // identifier skips the search.
  QTreeWidgetItem* first = vtMaterials->topLevelItemCount() > 0 ? vtMaterials->topLevelItem(0) : nullptr;
  for (int i = 0; i < vtMaterials->topLevelItemCount() && !FConsOrVariationId.isEmpty(); ++i) {
    QTreeWidgetItem* item = vtMaterials->topLevelItem(i);
    if (EntryId(FEntries[std::size_t(item->data(0, Qt::UserRole).toInt())])
            .compare(FConsOrVariationId, Qt::CaseInsensitive) == 0) {
      first = item;
      break;
    }
  }
  vtMaterials->setCurrentItem(first);
  // Called explicitly because setCurrentItem emits nothing when the current item does not change,
  // for instance with an empty list, and the buttons and the right side still need their state.
  onFocusChanged();
  AfterTranslate();
  vtMaterials->setFocus();
}

// The identifier handed to the caller. For a catalogue variation it is the variation's identifier,
// a point and the country: variation "W12" in "CH" gives "W12.CH", and just "W12" without a
// country. A construction gives the identifier of its record. fillList takes the same text apart
// again to find the entry on the next opening.
QString TfmMaterialsDBSearch::EntryId(const TMatDBRec& rec) {
  if (!rec.mat) return QString();
  if (rec.mat->getMaterialType() == mdbmatTypeBTK) {
    const auto* btk = static_cast<const TBTKMaterialDB*>(rec.mat);
    const TOMatdb_variation* var = btk->GetVariation(rec.varId);
    const QString id = var ? var->id : QString();
    return rec.country.isEmpty() ? id : id + u'.' + rec.country;
  }
  return rec.mat->id;
}

QString TfmMaterialsDBSearch::DisplayName(const TMatDBRec& rec) const {
  return rec.mat ? rec.mat->GetDisplayName(rec.country, activeLangName(FRegistry)) : QString();
}

// Works out the fields that the list shows, sorts and filters by; mat, varId and country must be
// set before. It reads the record's present state and the present calculation options, so it is
// called again after either has changed. Constructions are calculated, catalogue variations give
// the figures stored with them.
void TfmMaterialsDBSearch::entryValues(TMatDBRec& rec) {
  TBasicMaterialDB* mat = rec.mat;
  rec.locked = mat->readonly;
  rec.LCIAOk = false;
  rec.thick = 0;
  rec.nbSections = kCatalogueSections;
  // A record that says nothing about its usages counts as fit for all, so the roof, wall, floor
  // and door filters do not hide it.
  rec.kinds = mat->information() ? mat->information()->kindUsages() : TMaterialsDBKindUsages().set();
  if (mat->getMaterialType() == mdbmatTypeConstruction) {
    const auto* cons = static_cast<const TConstructionMaterialDB*>(mat);
    TConstruction c(FRegistry, cons);
    const TOMatdb_construction* el = cons->construction();
    // The first text that is not empty wins: the construction's own reference, then its source,
    // then the company of the record. This is the text that the reference list filters by.
    rec.reference = el && !el->consref.isEmpty()  ? el->consref
                    : el && !el->source.isEmpty() ? el->source
                                                  : mat->FCompany;
    rec.LCIAOk = FRegistry && dmTharmel() ? c.isLCAOk(dmTharmel()->LCAGetDataVersion()) : false;
    rec.nbSections = int(c.MatSections().size());
    long double thick = 0;
    // Gives the U-value and, through the last argument, the thickness in metres: 0.24 m is stored
    // as 240 mm. A construction has a single U-value, so the columns with and without thermal
    // bridge get the same figure.
    const TUValueResult u = c.CalcUValueAndThickness(
        FCalcOptions.OwnerEnvAgainst, FCalcOptions.OwnerEnvType, false, FCalcOptions.NormForCalc,
        FCalcOptions.isUserResistances, FCalcOptions.userRsi, FCalcOptions.userRse, thick);
    rec.UValueWThBridge = rec.UValueWOThBridge = double(u.U);
    rec.thick = double(thick) * kDBSearchMillimetres;
    const TMaterial* invalid = nullptr;
    rec.cm1 = double(c.calcCM(kCM1Depth, invalid));
    rec.cm2 = double(c.calcCM(kCM2Depth, invalid));
    rec.notForSale = HasMaterialNoLongerForSale(c);
  } else if (mat->getMaterialType() == mdbmatTypeBTK) {
    rec.reference = mat->FCompany;
    const auto* btk = static_cast<const TBTKMaterialDB*>(mat);
    if (const TOMatdb_variation* var = btk->GetVariation(rec.varId)) {
      // Reads a figure of the variation for the entry's country. A missing figure becomes 0. The
      // thickness is taken without conversion, so it shares the millimetres of the calculated
      // entries only because the catalogue already states it so.
      auto value = [&](const char* path) {
        return asDouble(var->GetValueOf(rec.country, QString(), QLatin1String(path), true));
      };
      rec.thick = value("Geometry.thick");
      rec.UValueWThBridge = value("Thermal.U_value_with");
      rec.UValueWOThBridge = value("Thermal.U_value_without");
      rec.cm1 = value("Thermal.CM1");
      rec.cm2 = value("Thermal.CM2");
      // Ready for the LCA: marked so, or carrying its own figures (which the element then takes).
      rec.LCIAOk =
          var->GetLCIAInfo() != nullptr ||
          StripGUIDBraces(
              var->GetValueOf(rec.country, QString(), QStringLiteral("LCIA.KBOB_eq"), true).toString()) ==
              QLatin1String(kLCAReadyGuid);
    }
  }
}

// Rebuilds FEntries from the registry, adds new references to the check list and finds the entry
// given on opening again. With keepCountries the country selector and its choice are left alone,
// which a refill after a command needs in order not to drop the user's filter. It runs no filter:
// callers follow it with ApplyFilter.
void TfmMaterialsDBSearch::fillList(bool keepCountries) {
  FEntries.clear();
  QStringList countries, references;
  if (keepCountries) {
    for (int i = 1; i < cbCountry->count(); ++i) countries << cbCountry->itemText(i);
  }
  QString id = FConsOrVariationId, suffix;
  // Splits "W12.CH" into the identifier and the country suffix that EntryId joined, since
  // variations are compared by both parts.
  SplitMaterialIdSuffix(id, suffix);
  // Reset before the search because the record it points to may have been freed by a deletion or a
  // reload. It is set below to the first match.
  FSelMatDB = nullptr;
  if (!FRegistry) return refreshList();
  for (int l = 0; l < FRegistry->MaterialsDBCount(); ++l) {
    TMaterialsDB* db = FRegistry->MaterialsDBFromIndex(l);
    if (!db) continue;
    for (int m = 0; m < db->Count(); ++m) {
      TBasicMaterialDB* mat = db->GetMaterials(m);
      if (!mat || (FLibraryRecordsOnly && mat->IsProjectOnly())) continue;
      const TMDBMaterialType type = mat->getMaterialType();
      // When only constructions can be chosen, catalogue records are not even turned into entries,
      // which saves reading their figures for every country.
      if (FFormMode == fmSearchConstructionMode && type != mdbmatTypeConstruction) continue;
      if (type == mdbmatTypeBTK) {
        auto* btk = static_cast<TBTKMaterialDB*>(mat);
        // A catalogue record gives one entry for each pair of country and variation that has a
        // U-value there. Two countries and three variations give up to six entries; a pair with a
        // missing or zero U-value is left out.
        for (int c = 0; c < mat->CountryCount(); ++c) {
          const QString country = mat->GetCountry(c);
          for (int v = 0; v < btk->VariationCount(); ++v) {
            const TOMatdb_variation* var = btk->GetVariation(v);
            if (!var || asDouble(var->GetValueOf(country, QString(), QStringLiteral("Thermal.U_value_with"),
                                                 true)) == 0)
              continue;
            TMatDBRec rec;
            rec.mat = mat;
            rec.listId = l;
            rec.varId = v;
            rec.country = country.left(2);
            entryValues(rec);
            if (!rec.country.isEmpty() && !countries.contains(rec.country)) countries << rec.country;
            if (!rec.reference.isEmpty() && !references.contains(rec.reference, Qt::CaseInsensitive))
              references << rec.reference;
            if (!id.isEmpty() && suffix.compare(country, Qt::CaseInsensitive) == 0 &&
                id.compare(var->id, Qt::CaseInsensitive) == 0 && !FSelMatDB)
              FSelMatDB = mat;
            FEntries.push_back(rec);
          }
        }
      } else if (type == mdbmatTypeConstruction) {
        // A construction gives a single entry without a country, and the country filter lets such
        // entries through.
        TMatDBRec rec;
        rec.mat = mat;
        rec.listId = l;
        entryValues(rec);
        if (!rec.reference.isEmpty() && !references.contains(rec.reference, Qt::CaseInsensitive))
          references << rec.reference;
        if (!id.isEmpty() && mat->id.compare(id, Qt::CaseInsensitive) == 0 && !FSelMatDB) FSelMatDB = mat;
        FEntries.push_back(rec);
      }
    }
  }
  // Filling the country selector and the check list emits change signals. The flag stops filter
  // passes on them and is set back to its former value, because setup calls this method with
  // loading already under way.
  const bool wasLoading = FLoadingFilter;
  FLoadingFilter = true;
  if (!keepCountries) {
    countries.sort();
    cbCountry->clear();
    cbCountry->addItem(translated("noFilter", "(pas de filtre)"));
    cbCountry->addItems(countries);
    cbCountry->setCurrentIndex(kNoCountryIndex);
  }
  QStringList checked;
  for (int i = 0; i < cklReferences->count(); ++i)
    if (cklReferences->item(i)->checkState() == Qt::Checked) checked << cklReferences->item(i)->text();
  const bool firstFill = cklReferences->count() == 0;
  // References already listed keep their check state, so only new ones are added below, checked. A
  // new record therefore does not disappear because its reference was unknown. A reference whose
  // last entry is gone stays in the list.
  for (int i = 0; i < cklReferences->count(); ++i) references.removeAll(cklReferences->item(i)->text());
  for (const QString& r : references) {
    auto* item = new QListWidgetItem(r, cklReferences);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  cklReferences->sortItems();
  (void)firstFill;
  FLoadingFilter = wasLoading;
  refreshList();
}

// Decides for each entry whether it is shown, rebuilds the rows and stores the filter text for the
// next opening. It does nothing while controls are being loaded, so whoever loads them calls it
// once afterwards.
void TfmMaterialsDBSearch::ApplyFilter() {
  if (FLoading || FLoadingFilter) return;
  const int maxSections = seNbSectionsMax->value();
  // Index 0 is the entry "no filter", which leaves the country text empty.
  const QString country = cbCountry->currentIndex() >= 1 ? cbCountry->currentText() : QString();
  const double tmin = seThickMin->value(), tmax = seThickMax->value();
  // Every reference checked filters nothing, so that entries without reference stay listed.
  QStringList refs;
  for (int i = 0; i < cklReferences->count(); ++i)
    if (cklReferences->item(i)->checkState() == Qt::Checked) refs << cklReferences->item(i)->text();
  // With none checked the list is empty too, so both ends filter nothing: of 5 references, 0 or 5
  // checked show everything, and 1 to 4 checked show only the entries of those references.
  if (refs.size() == cklReferences->count()) refs.clear();
  const QString name = upperAZ(TrimBlanks(edFind->text()));
  TMaterialsDBKindUsages mask;
  switch (cb__MatDBKindsList->currentIndex()) {
    case 1:
      mask.set(matdbForRoof);
      break;
    case 2:
      mask.set(matdbForWall);
      break;
    case 3:
      mask.set(matdbForFloor);
      break;
    case 4:
      mask.set(matdbForDoor);
      break;
    default:
      mask.set();
      break;
  }
  // Catalogue entries are listed in the full search, whose choice may be a catalogue variation.
  const bool catalogueAdmitted = FFormMode != fmSearchConstructionMode;
  for (TMatDBRec& rec : FEntries) {
    auto passes = [&] {
      // The record given on opening, or just created or copied, passes whatever the filter says.
      // The comparison is by record, so all countries and variations of a catalogue record pass
      // together.
      if (FSelMatDB && rec.mat == FSelMatDB) return true;
      if (!country.isEmpty() && !rec.country.isEmpty() &&
          rec.country.compare(country, Qt::CaseInsensitive) != 0)
        return false;
      if (!refs.isEmpty() && !refs.contains(rec.reference, Qt::CaseInsensitive)) return false;
      // A limit of 0 is switched off. With 100 and 200 an entry of 240 mm fails the upper limit,
      // and an entry without thickness (0) fails the lower one, yet it passes when only an upper
      // limit is set.
      if (tmin > 0 && rec.thick < tmin) return false;
      if (tmax > 0 && rec.thick > tmax) return false;
      if (!name.isEmpty() && !upperAZ(DisplayName(rec)).contains(name)) return false;
      const TMDBMaterialType type = rec.mat->getMaterialType();
      if (type != mdbmatTypeConstruction && !(catalogueAdmitted && type == mdbmatTypeBTK)) return false;
      // The mask with all bits set stands for "all kinds" and is not compared. Otherwise one
      // shared usage is enough: a construction for roof and wall passes either filter.
      if (!mask.all() && (mask & rec.kinds).none()) return false;
      if (maxSections > 0 && rec.nbSections > maxSections) return false;
      return true;
    };
    rec.visible = passes();
  }
  refreshList();
  // Stored at every pass, so the next browser opens with the last filter even when this one is
  // cancelled.
  if (TTharmelServices* s = dmTharmel())
    s->SetConfString(QLatin1String(kFilterKey), FilterToString(), QLatin1String(kConfigSection));
}

// Makes the rows anew from the entries marked visible and selects the former entry again. It
// neither changes the visible marks nor recalculates values.
void TfmMaterialsDBSearch::refreshList() {
  const TMatDBRec* current = selectedEntry();
  // The selection is remembered by record, country and variation, since the row is deleted by
  // clear and the index may belong to another entry after a refill. The pointer is only compared,
  // never followed.
  const TBasicMaterialDB* keepMat = current ? current->mat : nullptr;
  const QString keepCountry = current ? current->country : QString();
  const int keepVar = current ? current->varId : 0;
  // Clearing the tree would otherwise report changes of the current row and run onFocusChanged in
  // the middle of the rebuild. As the signals stay blocked to the end, the method calls
  // onFocusChanged itself when no row is left selected.
  const QSignalBlocker block(vtMaterials);
  vtMaterials->clear();
  QTreeWidgetItem* select = nullptr;
  int shown = 0;
  for (std::size_t i = 0; i < FEntries.size(); ++i) {
    const TMatDBRec& rec = FEntries[i];
    if (!rec.visible) continue;
    ++shown;
    auto* item = new TEntryItem(vtMaterials, &FEntries);
    // The link from the row to its entry, read by the sort, by selectedEntry and by the searches
    // over rows. It is the position in FEntries and not the position in the list, which changes
    // with each sort.
    item->setData(0, Qt::UserRole, int(i));
    item->setText(colName, DisplayName(rec));
    item->setIcon(colName, LibraryEntryIcon(rec.mat->getMaterialType() == mdbmatTypeConstruction, rec.locked,
                                            rec.notForSale));
    item->setText(colThick, rec.thick > 0 ? dbSearchNumber(rec.thick, 0) : QString());
    item->setData(colThick, Qt::UserRole + 1, rec.thick);
    item->setText(colU, dbSearchNumber(rec.UValueWThBridge, 3));
    item->setText(colCM1, dbSearchNumber(rec.cm1, 1));
    item->setText(colCM2, dbSearchNumber(rec.cm2, 1));
    item->setText(colCountry, rec.country);
    item->setText(colReference, rec.reference);
    if (rec.LCIAOk) item->setIcon(colLCA, LCAReadyIcon());
    for (int c : {colThick, colU, colCM1, colCM2})
      item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    if (rec.mat == keepMat && rec.country == keepCountry && rec.varId == keepVar) select = item;
  }
  markSortColumn();
  vtMaterials->setCurrentItem(select);
  // The count, a blank and the word, singular for one, whatever blanks the dictionary's text holds
  // ("1 élément", "9 éléments").
  const QString word = shown == 1 ? translated("OneElement", "élément") : translated("Elements", "éléments");
  laStatus->setText(QString::number(shown) + u' ' + word.trimmed());
  if (!select) onFocusChanged();
}

// Backgrounds belong to the items, so they have to be set again after each rebuild and each change
// of the sort column. The empty brush gives the other columns back their alternating row colours.
void TfmMaterialsDBSearch::markSortColumn() {
  const int column = vtMaterials->sortColumn();
  const QBrush sorted{QColor(QRgb(kSortColour))};
  for (int i = 0; i < vtMaterials->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = vtMaterials->topLevelItem(i);
    for (int c = 0; c < ColumnCount; ++c) item->setBackground(c, c == column ? sorted : QBrush());
  }
}

// In the order of the rows on screen. The pointers lead into FEntries and end with its next
// change, so the result is for immediate use.
std::vector<const TMatDBRec*> TfmMaterialsDBSearch::visibleEntries() const {
  std::vector<const TMatDBRec*> r;
  for (int i = 0; i < vtMaterials->topLevelItemCount(); ++i)
    r.push_back(&FEntries[std::size_t(vtMaterials->topLevelItem(i)->data(0, Qt::UserRole).toInt())]);
  return r;
}

// Returns a pointer into FEntries that any refill, append or deletion makes invalid; commands copy
// what they need out of it before they change the entries. The range test covers the moment when
// the entries are already replaced and the rows still hold their old indices.
const TMatDBRec* TfmMaterialsDBSearch::selectedEntry() const {
  const QTreeWidgetItem* item = vtMaterials->currentItem();
  if (!item) return nullptr;
  const int i = item->data(0, Qt::UserRole).toInt();
  return i >= 0 && i < int(FEntries.size()) ? &FEntries[std::size_t(i)] : nullptr;
}

// Without a country the first row of the record is taken, which suits constructions. False means
// that no row exists, because the filter hides the record or it is not among the entries.
bool TfmMaterialsDBSearch::selectRecord(const TBasicMaterialDB* record, const QString& country) {
  for (int i = 0; i < vtMaterials->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = vtMaterials->topLevelItem(i);
    const TMatDBRec& rec = FEntries[std::size_t(item->data(0, Qt::UserRole).toInt())];
    if (rec.mat == record && (country.isEmpty() || rec.country.compare(country, Qt::CaseInsensitive) == 0)) {
      vtMaterials->setCurrentItem(item);
      // Needed even after setCurrentItem: if the row was current already, no signal comes, yet the
      // record may have been edited and its layers have to be shown anew.
      onFocusChanged();
      return true;
    }
  }
  return false;
}

// Writes the filter as a comma list of key=value items and leaves out what is in its neutral
// state. The name "bois", a minimum of 100 and walls give Na=bois,Tmi=100,Ty=1,Ki=2.
// FilterFromString reads the keys back.
QString TfmMaterialsDBSearch::FilterToString() const {
  QStringList list;
  if (!edFind->text().isEmpty()) list << QStringLiteral("Na=") + edFind->text();
  if (seThickMin->value() > 0) list << QStringLiteral("Tmi=") + FloatToStrDot(seThickMin->value());
  if (seThickMax->value() > 0) list << QStringLiteral("Tma=") + FloatToStrDot(seThickMax->value());
  list << QStringLiteral("Ty=1");
  if (cb__MatDBKindsList->currentIndex() > 0)
    list << QStringLiteral("Ki=") + QString::number(cb__MatDBKindsList->currentIndex());
  QStringList checked;
  // The references are joined with "|", so that sign, the comma, the blank and the escape sign
  // inside a reference are escaped first and cannot split the list on reading.
  for (int i = 0; i < cklReferences->count(); ++i)
    if (cklReferences->item(i)->checkState() == Qt::Checked)
      checked << EscapeString(cklReferences->item(i)->text(), u'%', TSysCharSet(), MakeCharSet(u" ,|"));
  // None or all checked means no filter and is not written. References that appear later are then
  // not shut out by an old list of names.
  if (!checked.isEmpty() && checked.size() < cklReferences->count())
    list << QStringLiteral("ref=") + checked.join(u'|');
  if (cbCountry->currentIndex() > 0) list << QStringLiteral("cy=") + cbCountry->currentText();
  return commaText(list);
}

// Puts the controls into the state the text describes; keys that are missing give the neutral
// state. It starts no filter pass, so the caller runs ApplyFilter afterwards. Nothing happens
// while a loading flag is set.
void TfmMaterialsDBSearch::FilterFromString(const QString& text) {
  if (FLoading || FLoadingFilter) return;
  FLoadingFilter = true;
  const QStringList list = SplitCommaText(text);
  auto value = [&](const QString& key) {
    // The value is everything after the first "=", so a name text such as "a=b" comes back whole.
    // When a key occurs twice, the first one counts.
    for (const QString& line : list)
      if (line.section(u'=', 0, 0).compare(key, Qt::CaseInsensitive) == 0) return line.section(u'=', 1);
    return QString();
  };
  auto has = [&](const QString& key) {
    for (const QString& line : list)
      if (line.section(u'=', 0, 0).compare(key, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  edFind->setText(value(QStringLiteral("Na")));
  seThickMin->setValue(double(StrToFloatDotDef(value(QStringLiteral("Tmi")), 0)));
  seThickMax->setValue(double(StrToFloatDotDef(value(QStringLiteral("Tma")), 0)));
  bool ok = false;
  int ki = value(QStringLiteral("Ki")).toInt(&ok);
  // The text may come from an edited or older configuration: an index that is not a number or not
  // in the selector falls back to all kinds.
  if (!ok || ki < 0 || ki >= cb__MatDBKindsList->count()) ki = kKindsAll;
  cb__MatDBKindsList->setCurrentIndex(ki);
  const QString refs = has(QStringLiteral("ref")) ? value(QStringLiteral("ref")) : QString();
  QStringList parts;
  if (!refs.isEmpty())
    for (const QString& p : refs.split(u'|')) parts << UnescapeString(p, u'%');
  // Without a "ref" item every reference is checked. With one, the references it does not name are
  // unchecked, also those that joined the libraries after the filter was stored.
  for (int i = 0; i < cklReferences->count(); ++i) {
    QListWidgetItem* item = cklReferences->item(i);
    item->setCheckState(parts.isEmpty() || parts.contains(item->text(), Qt::CaseInsensitive) ? Qt::Checked
                                                                                             : Qt::Unchecked);
  }
  // A stored country that the libraries no longer offer is not found (-1), and the selector goes
  // to "no filter" instead of hiding everything.
  const int cy = cbCountry->findText(value(QStringLiteral("cy")));
  cbCountry->setCurrentIndex(has(QStringLiteral("cy")) && cy > 0 ? cy : kNoCountryIndex);
  FLoadingFilter = false;
}

// Sets both limits from the preset: tag 2 gives 100 and 200, tag 4 gives 300 and 0, where 0 means
// no upper limit. Tags outside 0 to 4 are ignored.
void TfmMaterialsDBSearch::SetThicknessPreset(int tag) {
  if (tag < 0 || tag > 4) return;
  // Changing the first box would otherwise filter with the new minimum and the old maximum before
  // the second box is set.
  FLoadingFilter = true;
  seThickMin->setValue(kPresets[tag][0]);
  seThickMax->setValue(kPresets[tag][1]);
  FLoadingFilter = false;
  ApplyFilter();
}

// Deletes the materials or the constructions of one library after a question. Returns the number
// deleted, or -1 when there is no registry or library, the user says no, or the library reports an
// error.
int TfmMaterialsDBSearch::DeleteAll(int tag) {
  if (!FRegistry) return -1;
  const int which = tag % kTagKinds;
  const bool constructions = tag / kTagKinds != 0;
  TMaterialsDB* db = which == kTagProject  ? FRegistry->GetProjMaterialsDB(false)
                     : which == kTagCustom ? FRegistry->GetCustMaterialsDB(false)
                                           : FRegistry->GetGbXmlMaterialsDB(false);
  if (!db) return -1;
  const QString question = constructions
                               ? translated("WarnDeleteAllConstructionsFromDB",
                                            "Voulez-vous vraiment supprimer toutes les constructions XXX ?")
                               : translated("WarnDeleteAllMaterialsFromDB",
                                            "Voulez-vous vraiment supprimer tous les matériaux XXX ?");
  if (!ask(replaceFirst(question, QStringLiteral("XXX"), db->Company()))) return -1;
  int unable = 0, n = 0;
  try {
    // The two flags choose materials or constructions, and exactly one of them is true. The count
    // of records that could not be deleted comes back in unable.
    n = FRegistry->DeleteMatOrCons(db, unable, !constructions, constructions);
  } catch (const EMatDBLoadError& e) {
    message(QString::fromUtf8(e.what()), TMsgDlgType::mtError);
    return -1;
  }
  if (n > 0) {
    FAtLeastOneChange = true;
    // The entries still point to the deleted records, so they are rebuilt before anything reads
    // them.
    fillList(true);
    ApplyFilter();
  }
  const QString count = QString::number(n);
  if (constructions)
    message(replaceFirst(translated("InfoDeleteConsFromDB", "XXX constructions ont été supprimées"),
                         QStringLiteral("XXX"), count),
            TMsgDlgType::mtInformation);
  else if (unable <= 0)
    message(replaceFirst(translated("InfoDeleteMaterialFromDBok", "XXX matériaux ont été supprimés"),
                         QStringLiteral("XXX"), count),
            TMsgDlgType::mtInformation);
  else
    message(
        replaceFirst(replaceFirst(translated("InfoDeleteMaterialFromDB",
                                             "XXX matériaux ont été supprimés. YYY matériaux n'ont pas "
                                             "pu être effacés car ils sont utilisés dans le projet actuel, "
                                             "dans une construction en cours d'édition ou dans la base "
                                             "de données de constructions"),
                                  QStringLiteral("XXX"), count),
                     QStringLiteral("YYY"), QString::number(unable)),
        TMsgDlgType::mtInformation);
  return n;
}

// Lets the user change the calculation options and lists the constructions' values for them. False
// means that the dialog was cancelled or failed, and the options stay as they were, since the work
// is done on a copy.
bool TfmMaterialsDBSearch::EditOptions() {
  // Options the caller keeps to itself (read-only) are still the browser's own to change for the values it
  // lists; they stay marked so, and so are neither handed back nor stored as the defaults.
  const bool callersOwn = FCalcOptions.options.contains(ormaOOpt_readonly);
  TOrmaCalcOptions opts = FCalcOptions;
  opts.options.exclude(ormaOOpt_readonly);
  // The envelope type the values are listed for is the browser's to choose, also when the caller's element
  // keeps its own hidden or locked.
  if (callersOwn) opts.options.exclude(ormaOOpt_hideEnvType).exclude(ormaOOpt_lockEnvType);
  try {
    if (!EditCalcOptions(opts, this)) return false;
  } catch (const std::runtime_error& e) {
    message(QString::fromUtf8(e.what()), TMsgDlgType::mtError);
    return false;
  }
  if (callersOwn) opts.options.include(ormaOOpt_readonly);
  FCalcOptions = opts;
  if (auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel())) dm->updateDefaultOrmaOptions(FCalcOptions);
  laCalcOpts->setText(CalcOptionsToShortText(FCalcOptions));
  // Only constructions are calculated with the options; the figures of catalogue variations are
  // stored data and stay the same. The rows are then rebuilt with the visible marks they have,
  // without a new filter pass.
  for (TMatDBRec& rec : FEntries)
    if (rec.mat && rec.mat->getMaterialType() == mdbmatTypeConstruction) entryValues(rec);
  refreshList();
  return true;
}

// Runs the update of the libraries and, when it wrote something, reloads them and fills the list
// again. The hooks take the place of the program's dialog and reload when they are set. False
// means that nothing was written or that the update was refused.
bool TfmMaterialsDBSearch::MaterialsUpdate() {
  const TLibraryBrowserHooks& hooks = LibraryBrowserHooks();
  auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel());
  // A reload frees every library material, those an open construction editor or replacement dialog works
  // with too: no update while one is open.
  if (FRegistry && FRegistry->HoldsAnyMaterial()) {
    message(
        translated("MaterialsUpdateWhileEditing",
                   "Les bibliothèques ne peuvent pas être mises à jour pendant qu'une construction est en "
                   "cours d'édition. Fermez l'éditeur de construction, puis mettez-les à jour."),
        TMsgDlgType::mtError);
    return false;
  }
  bool written = false;
  if (hooks.updateMaterials) {
    written = hooks.updateMaterials(this);
  } else if (dm) {
    const TTranslateProc translate = [dm](const QString& id, const QString& text) {
      return dm->TranslateNM(id, text);
    };
    written = ShowMatDBUpdate(dm->MaterialList().materialList(),
                              udmTharmel::GetLibraryFolder(TLibraryFolderType::libfolder_MCT),
                              udmTharmel::ProgramFolder(), translate, this);
  }
  if (!written) return false;
  // The list and the drawing point into the libraries that the reload frees: emptied first.
  forgetEntries();
  QStringList comments;
  {
    // The guard lives in this inner block so that the waiting window is gone before
    // ShowLibraryMessages can open its own.
    const TWaitingFormGuard waiting(this);
    if (hooks.reloadMaterials)
      hooks.reloadMaterials();
    else if (dm)
      dm->LoadMaterials(comments);
  }
  if (dm) dm->ShowLibraryMessages(comments);
  fillList(true);
  ApplyFilter();
  // The reload dropped the selection with the old records, so the first row is taken to keep the
  // right side filled.
  if (!selectedEntry() && vtMaterials->topLevelItemCount() > 0)
    vtMaterials->setCurrentItem(vtMaterials->topLevelItem(0));
  if (vtMaterials->currentItem()) vtMaterials->scrollToItem(vtMaterials->currentItem());
  onFocusChanged();
  return true;
}

// Brings the commands, the buttons and the right side in line with the selected entry. It runs on
// each change of the current row and is called directly where signals are blocked or do not come.
void TfmMaterialsDBSearch::onFocusChanged() {
  const TMatDBRec* rec = selectedEntry();
  vtConstruction->clear();
  const bool any = rec != nullptr;
  const bool cons = any && rec->mat->getMaterialType() == mdbmatTypeConstruction;
  bool dev = false;
  if (TTharmelServices* s = dmTharmel()) dev = s->devVersion();
  bool deletable = false;
  if (cons && FRegistry) {
    // Only records found in the user's or the projects' library may be deleted. ConstructionDelete
    // asks the same again, since it can be called without the button.
    const TMaterialsOrigin o = FRegistry->FindMaterialDBOrigin(rec->mat->id);
    deletable = o == matorgUser || o == matorgProjects;
  }
  // A locked record can be edited in the developer version only. Copying needs no such test,
  // because the copy goes to the user's library.
  ac__ConstructionEdit->setEnabled(cons && (dev || !rec->mat->readonly));
  ac__ConstructionCopy->setEnabled(cons);
  ac__ConstructionDelete->setEnabled(deletable);
  ac__ConstructionExport->setEnabled(cons);
  bbEditConstruction->setEnabled(ac__ConstructionEdit->isEnabled());
  bbDeleteConstruction->setEnabled(deletable);
  bbOk->setEnabled(any || FFormMode == fmEditMode);
  acFile__print->setEnabled(any);
  bbPrint->setEnabled(any);
  pcRight->setVisible(any);
  if (!any) return;
  if (cons) {
    pcRight->setCurrentWidget(tsConstruction);
    fillConstructionTree();
  } else {
    pcRight->setCurrentWidget(tsBTK);
    ShowCatalogueInfo(rec);
  }
}

void TfmMaterialsDBSearch::PrintEntry() {
  const TMatDBRec* rec = selectedEntry();
  if (!rec) return;
  // The construction report of the chosen entry alone, with the browser's calculation options: it names
  // the situation they set as the one its values are computed for, and the usages of the construction.
  PrepareReportModels(true).matModels().AddMatDB(rec->mat, rec->country, rec->varId, FCalcOptions, QString(),
                                                 0, gldwopt_AirThickAsX, true);
  ShowMaterialReport(matrptO_dialog, true, nullptr, this);
}

// Makes the selected construction afresh from its record and returns copies of its sections, as
// the temporary construction is destroyed on return. Without a selected construction the result is
// empty and the drawing stays blank.
TMatSections TfmMaterialsDBSearch::selectedSections() const {
  const TMatDBRec* rec = selectedEntry();
  if (!rec || rec->mat->getMaterialType() != mdbmatTypeConstruction) return {};
  TConstruction c(FRegistry, static_cast<const TConstructionMaterialDB*>(rec->mat));
  TMatSections sections;
  CopyMatSections(c.MatSections(), sections);
  return sections;
}

// Lets go of every pointer into the libraries before records are freed: rows, entries, the pinned
// record and the layer tree. With the signals blocked, onFocusChanged does not run on the
// half-emptied state. The repaint asked for at the end finds no selected entry and so draws
// nothing old.
void TfmMaterialsDBSearch::forgetEntries() {
  const QSignalBlocker block(vtMaterials);
  vtMaterials->clear();
  FEntries.clear();
  FSelMatDB = nullptr;
  vtConstruction->clear();
  pbDraw->update();
}

void TfmMaterialsDBSearch::fillConstructionTree() {
  vtConstruction->clear();
  pbDraw->update();
  const TMatSections sections = selectedSections();
  long double sum = 0;
  // The proportions need not add up to 1, so each share is taken from their sum: proportions 3 and
  // 1 give 75 % and 25 %. A sum of 0 gives shares of 0 instead of a division by zero.
  for (const TMatSection& s : sections) sum += s.relativeProportion;
  const int lang = dbSearchActiveLang();
  int n = 0;
  for (const TMatSection& s : sections) {
    const double share = sum > 0 ? double(s.relativeProportion / sum) : 0;
    auto* sec = new QTreeWidgetItem(vtConstruction);
    sec->setText(
        0, translated("SectionShare", "section %1 (%2 %)").arg(++n).arg(FormatDisplayNumber(share * 100, 1)));
    for (const TMatLayer& l : s.layers) {
      auto* lay = new QTreeWidgetItem(sec);
      lay->setText(0, l.material ? l.material->GetTranslatedName(lang) : QString());
      lay->setIcon(0, MaterialSwatchIcon(l.material));
      // Layer thicknesses are held in metres and shown in centimetres as the column caption says:
      // 0.12 becomes 12.
      lay->setText(1, FormatDisplayNumber(double(l.Thickness) * 100, 2));
      lay->setText(2, l.material ? FormatDisplayNumber(double(l.material->Conductivity()), 3) : QString());
    }
    sec->setExpanded(true);
  }
}

// Records the choice before the dialog closes. In the editing mode, or without a selected row, the
// result stays empty and SearchConstructions keeps the identifier it was given.
void TfmMaterialsDBSearch::accept() {
  const TMatDBRec* rec = selectedEntry();
  if (rec && FFormMode != fmEditMode) {
    FResultSelectedMat = rec->mat;
    FConsOrVariationId = EntryId(*rec);
    // Only a catalogue variation states its metal cladding. For a construction the member keeps
    // the value it had.
    if (rec->mat->getMaterialType() == mdbmatTypeBTK) {
      const TOMatdb_variation* var = static_cast<const TBTKMaterialDB*>(rec->mat)->GetVariation(rec->varId);
      FMetalCladding = var && asDouble(var->GetValueOf(rec->country, QString(),
                                                       QStringLiteral("Thermal.MetalCaldding"), true)) != 0;
    }
  }
  QDialog::accept();
}

// Handles the double-clicks on the picture and on the text of the calculation options. Returning
// true ends the processing of the event; everything else goes on to QDialog.
bool TfmMaterialsDBSearch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == imBTK && event->type() == QEvent::MouseButtonDblClick) {
    ReloadImage();
    return true;
  }
  if (watched == laCalcOpts && event->type() == QEvent::MouseButtonDblClick) {
    EditOptions();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Gathers the many resize signals of one round of the event loop into a single fit, which then
// sees the final sizes. The flag is cleared before the fit, so that a resize caused by it can ask
// for another one.
void TfmMaterialsDBSearch::askListFit() {
  if (FListFitAsked) return;
  FListFitAsked = true;
  QTimer::singleShot(0, this, [this] {
    FListFitAsked = false;
    fitListBesideDrawing();
  });
}

// Gives the list enough width for the columns up to the U-value, at least its normal share, and
// never so much that the right side falls below its minimum. With 1000 in total, a need of 520, a
// share of 400 and a right minimum of 300 the list gets min(max(520, 400), 700) = 520.
void TfmMaterialsDBSearch::fitListBesideDrawing() {
  if (FSplitterMoved || !isVisible()) return;
  const QList<int> sizes = spMain->sizes();
  if (sizes.size() != 2) return;
  const int total = sizes[0] + sizes[1];
  const QHeaderView* header = vtMaterials->header();
  const int need = header->sectionPosition(colU) + header->sectionSize(colU) +
                   vtMaterials->verticalScrollBar()->sizeHint().width() + 2 * vtMaterials->frameWidth();
  const int share = total * kListShareNumerator / kListShareDenominator;
  const int list = std::min(std::max(need, share), total - pcRight->minimumSizeHint().width());
  // Nothing is set when the width is already right, which ends the chain of resize, fit and
  // resize.
  if (list > 0 && list != sizes[0]) spMain->setSizes({list, total - list});
}

void TfmMaterialsDBSearch::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  askListFit();
}

void TfmMaterialsDBSearch::showEvent(QShowEvent* event) {
  // Kept inside the work area of its monitor.
  if (const QScreen* sc = screen()) {
    const QRect area = sc->availableGeometry();
    const QRect frame = frameGeometry();
    const int left = std::max(frame.left(), area.left()), top = std::max(frame.top(), area.top());
    // The width of the window's borders and title, which resize does not count. With an area from
    // 0 to 1919, left at 100 and borders of 16, the width is held to 1919 + 1 - 100 - 16 = 1804;
    // the + 1 is there because QRect::right is the last pixel inside.
    const int frameW = frame.width() - width(), frameH = frame.height() - height();
    resize(std::min(width(), area.right() + 1 - left - frameW),
           std::min(height(), area.bottom() + 1 - top - frameH));
    move(left, top);
  }
  QDialog::showEvent(event);
  askListFit();
}

// OK, Cancel and the window's close button all end here, so changed libraries are written in each
// case: Cancel gives up the choice, not the edits. An error of a library is shown and the dialog
// closes all the same.
void TfmMaterialsDBSearch::done(int result) {
  if (FAtLeastOneChange && FRegistry) {
    for (const TMaterialsDBSaveError& e : FRegistry->SaveMaterialsDBList())
      message(e.message, TMsgDlgType::mtError);
    FAtLeastOneChange = false;
  }
  QDialog::done(result);
}

// ---------------------------------------------------------------------------------------------------------
// Commands

void TfmMaterialsDBSearch::message(const QString& text, TMsgDlgType type) {
  FLastMessage = text;
  if (TTharmelServices* s = dmTharmel()) s->MessageDlgEx(QString(), text, type, mbOK, 0);
}

// Without program services no question can be asked, and the answer counts as no, so nothing is
// deleted unconfirmed.
bool TfmMaterialsDBSearch::ask(const QString& text) {
  FLastMessage = text;
  TTharmelServices* s = dmTharmel();
  return s && s->MessageDlgEx(QString(), text, TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) == mbYes;
}

// Takes a record that the registry already owns. The caller sets FSelMatDB to it beforehand,
// otherwise a filter could hide the new row and the selection would fail.
void TfmMaterialsDBSearch::appendAndSelect(TBasicMaterialDB* record, int listId) {
  TMatDBRec rec;
  rec.mat = record;
  rec.listId = listId;
  entryValues(rec);
  FEntries.push_back(rec);
  resync();
  selectRecord(record);
}

// Brings the entries in line with the libraries after a record was added or edited, then filters
// again. The pointers in FEntries can change here, so an entry pointer taken before the call must
// not be used after it.
void TfmMaterialsDBSearch::resync() {
  // Entries whose record left its library are dropped; the others get fresh values.
  std::vector<TMatDBRec> kept;
  for (TMatDBRec& rec : FEntries) {
    TMaterialsDB* db = FRegistry ? FRegistry->MaterialsDBFromIndex(rec.listId) : nullptr;
    bool present = false;
    // The record is looked for by its address without being read, so an entry whose record is
    // already freed can be tested. entryValues, which does read it, comes only after this test.
    for (int i = 0; db && i < db->Count() && !present; ++i) present = db->GetMaterials(i) == rec.mat;
    if (!present) continue;
    entryValues(rec);
    kept.push_back(rec);
  }
  FEntries = std::move(kept);
  // The record just made or duplicated passes every filter, also when the dialog was opened on another
  // record (the one an element uses): the refill looks only for the entry given on opening, and would let
  // the filter hide the new record, which OK would then not choose.
  TBasicMaterialDB* shown = FSelMatDB;
  fillList(true);
  // Pinned again only when the refilled entries still hold the record.
  if (shown &&
      std::any_of(FEntries.begin(), FEntries.end(), [shown](const TMatDBRec& r) { return r.mat == shown; }))
    FSelMatDB = shown;
  ApplyFilter();
}

bool TfmMaterialsDBSearch::ConstructionAdd() {
  // A copy of the edit information is used, with all usages set and no name or layers. The
  // information the caller gave, which SearchConstructions hands back, is not touched by a new
  // library record.
  TMaterialEditInfo info = FMatEditInfo;
  info.MaterialsDBKindUsage.set();
  info.DisplayMaterialsDBKindUsage = true;
  info.ConstructionName.clear();
  info.sections.clear();
  bool changed = false;
  if (EditConstruction(QStringLiteral("Edit construction"), FCalcOptions, info, this, FRegistry)) {
    if (auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel())) dm->updateDefaultOrmaOptions(FCalcOptions);
    // A construction whose first section has no layers is not stored, even after OK in the editor.
    if (!info.sections.empty() && !info.sections[0].layers.empty() && FRegistry) {
      auto cons = std::make_unique<TConstructionMaterialDB>();
      cons->id = StripGUIDBraces(NewGUIDString());
      SetSingleRecordName(*cons, info.ConstructionName);
      if (cons->information()) cons->information()->setKindUsages(info.MaterialsDBKindUsage);
      // entryValues prefers this field, so all records made here are listed under the reference
      // "Custom".
      cons->construction()->consref = QLatin1String(kDBSearchCustomConsRef);
      cons->construction()->Construction = MatSectionsToStr(info.sections);
      cons->readonly = false;
      // The registry takes the record over through the unique_ptr passed by reference, so the
      // plain pointer is kept for finding the new record in the list afterwards.
      TBasicMaterialDB* raw = cons.get();
      std::unique_ptr<TBasicMaterialDB> rec(cons.release());
      try {
        // A negative result means that the library did not take the record. Pinning it in
        // FSelMatDB has to come before appendAndSelect, whose filter pass relies on it.
        if (FRegistry->AddMaterialDB(rec, matorgUser) >= 0) {
          FSelMatDB = raw;
          FAtLeastOneChange = changed = true;
          appendAndSelect(raw, FRegistry->UserDBIdx());
        }
      } catch (const std::exception& e) {
        message(QString::fromUtf8(e.what()), TMsgDlgType::mtError);
      }
    }
  }
  laCalcOpts->setText(CalcOptionsToShortText(FCalcOptions));
  return changed;
}

// Edits the selected construction in place: its identifier stays, so elements that refer to it get
// the new layers. Refused when the action is disabled, as for a locked record, because a
// double-click comes here without passing the action.
bool TfmMaterialsDBSearch::ConstructionEdit() {
  const TMatDBRec* rec = selectedEntry();
  if (!rec || rec->mat->getMaterialType() != mdbmatTypeConstruction || !ac__ConstructionEdit->isEnabled())
    return false;
  auto* cons = static_cast<TConstructionMaterialDB*>(rec->mat);
  // The record and its library number are copied out now, since resync at the end replaces the
  // entries that rec points into.
  const int listId = rec->listId;
  FMatEditInfo.ConstructionName = cons->GetDisplayName(QString(), activeLangName(FRegistry));
  FMatEditInfo.sections.clear();
  StrToMatSections(FRegistry, cons->construction()->Construction, FMatEditInfo.sections);
  FMatEditInfo.MaterialsDBKindUsage =
      cons->information() ? cons->information()->kindUsages() : TMaterialsDBKindUsages().set();
  FMatEditInfo.DisplayMaterialsDBKindUsage = true;
  bool changed = false;
  auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel());
  if (EditConstruction(QStringLiteral("Edit construction"), FCalcOptions, FMatEditInfo, this, FRegistry)) {
    if (dm) dm->updateDefaultOrmaOptions(FCalcOptions);
    if (!FMatEditInfo.sections.empty() && !FMatEditInfo.sections[0].layers.empty()) {
      // Taken before the record is changed: MarkProjectIfUsedRecordsChanged compares this text
      // with the new state to see whether the open project is affected.
      const QString usedBefore = dm ? dm->UsedRecordsText() : QString();
      ReplaceShownRecordName(*cons, QString(), activeLangName(FRegistry), FMatEditInfo.ConstructionName);
      cons->construction()->Construction = MatSectionsToStr(FMatEditInfo.sections);
      if (cons->information()) cons->information()->setKindUsages(FMatEditInfo.MaterialsDBKindUsage);
      // Marks the library itself as changed, while FAtLeastOneChange makes done call the save.
      if (TMaterialsDB* db = FRegistry->MaterialsDBFromIndex(listId)) db->SetModified(true);
      FAtLeastOneChange = changed = true;
      // The open project computes with the record at once: its file is to hold the new version.
      if (dm) dm->MarkProjectIfUsedRecordsChanged(usedBefore);
    }
    FMatEditInfo.sections.clear();
  }
  laCalcOpts->setText(CalcOptionsToShortText(FCalcOptions));
  // Done after Cancel in the editor as well. The record's values are worked out again and its row
  // is selected anew.
  resync();
  selectRecord(cons);
  return changed;
}

// Adds a copy of the selected construction to the user's library. The copy gets its own
// identifier, the reference "Custom", " (1)" after its names and no lock, so a construction of a
// producer becomes editable this way.
bool TfmMaterialsDBSearch::ConstructionCopy() {
  const TMatDBRec* rec = selectedEntry();
  if (!rec || rec->mat->getMaterialType() != mdbmatTypeConstruction || !FRegistry) return false;
  std::unique_ptr<TBasicMaterialDB> copy = rec->mat->CreateCopy();
  auto* cons = static_cast<TConstructionMaterialDB*>(copy.get());
  cons->id = StripGUIDBraces(NewGUIDString());
  AppendToRecordNames(*cons, DisplayName(*rec), QStringLiteral(" (1)"));
  cons->construction()->consref = QLatin1String(kDBSearchCustomConsRef);
  cons->readonly = false;
  bool dev = false;
  if (TTharmelServices* s = dmTharmel()) dev = s->devVersion();
  if (dev) {
    // In the developer version the copy takes the sections that CreateHalfIntConstruction makes
    // from the construction, and keeps its own when that returns nothing.
    TConstruction c(FRegistry, cons);
    if (auto half = c.CreateHalfIntConstruction(false))
      cons->construction()->Construction = MatSectionsToStr(half->MatSections());
  }
  try {
    if (FRegistry->AddMaterialDB(copy, matorgUser) < 0) return false;
  } catch (const std::exception& e) {
    message(QString::fromUtf8(e.what()), TMsgDlgType::mtError);
    return false;
  }
  FSelMatDB = cons;
  FAtLeastOneChange = true;
  // The source entry behind rec must not be used from here on, as appending and refilling move the
  // entries.
  appendAndSelect(cons, FRegistry->UserDBIdx());
  return true;
}

// Deletes the selected construction when it belongs to the user's or the projects' library, no
// element of the open project uses it and the user agrees. The library file itself changes only
// when the dialog closes.
bool TfmMaterialsDBSearch::ConstructionDelete() {
  const TMatDBRec* rec = selectedEntry();
  if (!rec || rec->mat->getMaterialType() != mdbmatTypeConstruction || !FRegistry) return false;
  const TMaterialsOrigin o = FRegistry->FindMaterialDBOrigin(rec->mat->id);
  if (o != matorgUser && o != matorgProjects) return false;
  TBasicMaterialDB* mat = rec->mat;
  const QString name = mat->GetDisplayName(QString(), activeLangName(FRegistry));
  // Asked before the question to the user. Elements that use the record are listed in the message,
  // and the deletion ends there. Without this hook no use is known and the list counts as empty.
  const QStringList users = hooks().elementsUsing ? hooks().elementsUsing(mat->id) : QStringList();
  if (!users.isEmpty()) {
    FLastMessage = translated("TheConstruction", "La construction") + QStringLiteral(" \"") + name +
                   QStringLiteral("\" ") +
                   translated("IsInUseByProject", "est utilisée par un élément de votre projet") +
                   QStringLiteral(":\n") + users.join(u'\n');
    if (TTharmelServices* s = dmTharmel())
      s->MessageDlgEx(QString(), FLastMessage, TMsgDlgType::mtError, mbCancel, 0);
    return false;
  }
  if (!ask(translated("DeleteConstruction", "Voulez-vous vraiment effacer la construction") +
           QStringLiteral(" \"") + name + QStringLiteral("\" ")))
    return false;
  // The pin must not outlive the record. From here on mat is the only pointer needed, because rec
  // ends with the removal of its entry.
  if (FSelMatDB == mat) FSelMatDB = nullptr;
  // The entry goes before its record is freed.
  std::erase_if(FEntries, [mat](const TMatDBRec& r) { return r.mat == mat; });
  refreshList();
  FRegistry->RemoveMaterialDB(mat);
  FAtLeastOneChange = true;
  return true;
}

// Writes the selected construction and the library records its layers use, so that the file can be
// read where those materials are unknown. The lines "BEGIN MATERIALS" and "END" enclose the
// records; ImportConstructions checks the first of them.
bool TfmMaterialsDBSearch::ExportConstruction(const QString& fileName) {
  const TMatDBRec* rec = selectedEntry();
  if (!rec || rec->mat->getMaterialType() != mdbmatTypeConstruction || !FRegistry) return false;
  QList<const TBasicMaterialDB*> used;
  FRegistry->FillUsedMaterialsDBConstruction(
      used, static_cast<const TConstructionMaterialDB*>(rec->mat)->construction()->Construction);
  // The construction itself is added after its materials, unless the registry listed it already.
  if (!used.contains(rec->mat)) used.append(rec->mat);
  QStringList lines{QLatin1String(kMaterialsBegin)};
  for (const TBasicMaterialDB* m : used) lines << m->SaveToProjectFile();
  lines << QStringLiteral("END");
  // QSaveFile writes to a temporary file and replaces the target in commit only. If opening,
  // writing or commit fails, an existing file of that name keeps its content.
  QSaveFile out(fileName);
  const QByteArray bytes = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLocal8Bit();
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
    message(QStringLiteral("\"%1\": %2").arg(fileName, out.errorString()), TMsgDlgType::mtError);
    return false;
  }
  return true;
}

// Reads records from an exported file into the registry. Returns the number added or updated, or
// -1 when there is no registry, the file cannot be opened or it does not start with the expected
// line.
int TfmMaterialsDBSearch::ImportConstructions(const QString& fileName) {
  if (!FRegistry) return -1;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    message(QStringLiteral("\"%1\": %2").arg(fileName, file.errorString()), TMsgDlgType::mtError);
    return -1;
  }
  QTextStream in(&file);
  const QString first = in.readLine();
  // Another kind of file is refused whole: nothing of it reaches the libraries.
  if (first.trimmed().compare(QLatin1String(kMaterialsBegin), Qt::CaseInsensitive) != 0) {
    message(
        translated("ImportNotAConstructionsFile",
                   "Le fichier \"%file%\" n'est pas un fichier de constructions (sa première ligne n'est pas "
                   "\"BEGIN MATERIALS\") : rien n'a été importé.")
            .replace(QStringLiteral("%file%"), QDir::toNativeSeparators(fileName), Qt::CaseInsensitive),
        TMsgDlgType::mtError);
    return -1;
  }
  // Records the file replaces are freed: the list and the drawing let go of them first, and the list is
  // filled again before the count is shown.
  const TMatDBRec* current = selectedEntry();
  // The identifier is kept as text because the record itself may be replaced by the file. After
  // the refill the row with the same identifier is selected, whichever record now stands behind
  // it.
  const QString keepId = current ? EntryId(*current) : QString();
  forgetEntries();
  QStringList newIds, messages;
  int added = 0;
  loadFromProjectFile(*FRegistry, in, true, newIds, added, &messages);
  fillList(true);
  ApplyFilter();
  for (const TMatDBRec* rec : visibleEntries())
    if (!keepId.isEmpty() && EntryId(*rec).compare(keepId, Qt::CaseInsensitive) == 0) {
      selectRecord(rec->mat, rec->country);
      break;
    }
  onFocusChanged();
  message(translated("NbConstrMatAddedOrUpdated", "Nombre de constructions/matériaux ajoutés ou modifiés :") +
              QStringLiteral(" ") + QString::number(added),
          TMsgDlgType::mtInformation);
  return added;
}

// ---------------------------------------------------------------------------------------------------------
// Catalogue details

bool TfmMaterialsDBSearch::IsOpenableLink(const QString& href) {
  // Blanks around the address and the case of the scheme do not matter. The scheme must stand at
  // the start, so a plain path or another scheme is refused.
  const QString t = href.trimmed();
  return t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
         t.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive);
}

// Fills the two catalogue pages for the entry: explanation, links and picture on the first, the
// details tree on the second. Everything is cleared first so that nothing of the former entry
// remains; a null entry just leaves the pages empty.
void TfmMaterialsDBSearch::ShowCatalogueInfo(const TMatDBRec* rec) {
  FBTKImageUrl.clear();
  FBTKImageHashfilename.clear();
  meBTKExplanation->clear();
  imBTK->clear();
  lvBTKLinks->clear();
  meBTKLinkText->clear();
  meBTKLinkText->setVisible(false);
  FillCatalogueDetails(rec ? rec->mat : nullptr, rec ? rec->country : QString(), rec ? rec->varId : 0);
  if (!rec) return;
  const QString lang = activeLangName(FRegistry);
  if (const TOMatdb_explanation* e = rec->mat->GetExplanationInfo(lang))
    meBTKExplanation->setPlainText(
        e->GetValueOf(QString(), QString(), QStringLiteral("text"), false).toString());
  for (int i = 0;; ++i) {
    const TOMatdb_webinfo* w = rec->mat->GetWebinfoInfo(i);
    if (!w) break;
    // A link without language is shown to everyone, one with a language only to users of that
    // language.
    if (!w->lang.trimmed().isEmpty() && w->lang.trimmed().compare(lang, Qt::CaseInsensitive) != 0) continue;
    QString ext;
    const int kind = w->GetLinkInfo(ext);
    // The first picture link with a usable extension, a web address and a cache folder becomes the
    // entry's picture. Address and file name are set together, and the download needs both.
    // Picture links are listed like the others in any case.
    if (kind == linkImage && FBTKImageUrl.isEmpty()) {
      const QString name = catalogueCacheName(w->href.trimmed(), ext);
      TTharmelServices* s = dmTharmel();
      const QString folder = s ? s->GetLibraryFolder(TLibraryFolderType::libfolder_cacheMCT) : QString();
      if (!name.isEmpty() && unet::IsWebAddress(w->href.trimmed()) && !folder.isEmpty()) {
        FBTKImageUrl = w->href.trimmed();
        FBTKImageHashfilename = QDir(folder).filePath(name);
      }
    }
    auto* item = new QTreeWidgetItem(lvBTKLinks);
    item->setText(0, w->title);
    item->setIcon(0, LinkKindIcon(kind));
    // The size is shown in KiB, rounded: 2560 / 1024 = 2.5 gives 3. An unknown size shows a blank.
    item->setText(1, w->size > 0 ? QString::number(qRound64(double(w->size) / 1024)) : QStringLiteral(" "));
    item->setText(2, w->href);
    item->setText(3, w->text);
  }
  LoadCachedImage();
  const bool pictures = !FBTKImageUrl.isEmpty();
  // The button is offered only while a picture exists that is not in the cache or cannot be read;
  // once it is loaded, the picture takes its place.
  bb__DownloadImage->setVisible(pictures && imBTK->pixmap().isNull());
  imBTK->setVisible(pictures && !imBTK->pixmap().isNull());
  meBTKExplanation->setVisible(!meBTKExplanation->toPlainText().isEmpty());
  lvBTKLinks->setVisible(lvBTKLinks->topLevelItemCount() > 0);
  // isVisibleTo asks whether the control would show if its page did. isVisible would give false
  // whenever the other page is in front, and the tab would vanish.
  const bool info = pictures || meBTKExplanation->isVisibleTo(ts__btkGlobalInfo) ||
                    lvBTKLinks->isVisibleTo(ts__btkGlobalInfo);
  SetTabShown(pc__btk, 0, info);
  // Without anything on the first page the details page is shown, whichever page was used last.
  if (info || FLastpcActivePage != 0) pc__btk->setCurrentIndex(info ? FLastpcActivePage : 1);
}

// Builds the details tree: general information for any record, then the technical groups for a
// catalogue variation. Lines without a value are mostly left out, so the tree shows what the
// catalogue states for this country.
void TfmMaterialsDBSearch::FillCatalogueDetails(const TBasicMaterialDB* record, const QString& country,
                                                int varId) {
  vtBTKDetails->clear();
  if (!record) return;
  TTharmelServices* s = dmTharmel();
  auto nm = [s](const QString& id, const QString& def) { return s ? s->TranslateNM(id, def) : def; };
  const QString yes = nm(QStringLiteral("yes"), QStringLiteral("oui"));
  const QString no = nm(QStringLiteral("no"), QStringLiteral("non"));
  const QString lang = activeLangName(FRegistry);
  // Captions that begin with "_" are dictionary keys: "_name" is looked up as "BTK_name". Others,
  // such as language names and label names, are shown as they are.
  auto caption = [&](const QString& c) { return c.startsWith(u'_') ? nm(QStringLiteral("BTK") + c, c) : c; };
  // The kind sets the look: 0 an ordinary line, 1 a group heading in bold dark red, 2 a bold
  // heading inside a group. Without a parent the line goes to the top level.
  auto add = [&](QTreeWidgetItem* parent, const QString& c, const QString& value, int kind = 0) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(vtBTKDetails);
    item->setText(0, caption(c));
    item->setText(1, value);
    item->setToolTip(0, item->text(0));
    item->setToolTip(1, value);
    if (kind > 0) {
      QFont f = item->font(0);
      f.setBold(true);
      item->setFont(0, f);
      if (kind == 1) item->setForeground(0, QColor(0x80, 0, 0));
      item->setExpanded(true);
    }
    return item;
  };
  // The texts of the property in the other languages, each once, as children of its line.
  auto addVariants = [&](QTreeWidgetItem* item, const TOMatDBBase* holder, const QString& path) {
    if (!item || !holder) return;
    TA2String pairs;
    holder->GetLangSpecificStrValuesOf(country, path, pairs);
    // Starts with the text of the line itself, so a language with the same wording adds no child.
    // Equal texts in several languages appear once, under the first of them.
    QStringList shown{item->text(1)};
    for (const auto& [language, text] : pairs) {
      if (shown.contains(text)) continue;
      shown << text;
      add(item, language, text);
    }
  };
  const TOMatdb_information* info = record->information();
  auto* root = add(nullptr, QStringLiteral("_Information"), QString(), 1);
  const QVariant name = record->GetValueOf(country, lang, QStringLiteral("information.name.text"), false);
  if (!name.isNull()) {
    QTreeWidgetItem* nameItem = add(root, QStringLiteral("_name"), name.toString());
    // Making the name the current line also puts it into the text field below through the tree's
    // signal, in place of the former entry's text.
    vtBTKDetails->setCurrentItem(nameItem);
    addVariants(nameItem, info, QStringLiteral("name.text"));
  }
  QTreeWidgetItem* reference = add(root, QStringLiteral("_reference"), record->FCompany);
  if (FRegistry) {
    int listId = -1;
    FRegistry->FindMaterialDB(record->id, listId, false);
    // Day 0 of the library's date is 30 December 1899 and the fraction is the time of day: 1.5
    // gives 1.5 * 86400000 = 129600000 ms, that is 31 December 1899 at 12:00. A date of 0 or less
    // is not shown.
    const TMaterialsDB* library = FRegistry->MaterialsDBFromIndex(listId);
    if (library && library->CreationDate() > 0)
      add(reference, QStringLiteral("_matdbdate"),
          QDateTime(QDate(1899, 12, 30), QTime(0, 0))
              .addMSecs(qint64(std::llround(library->CreationDate() * kMsecPerDay)))
              .toString(QStringLiteral("yyyy.MM.dd hh:mm")));
  }
  add(root, QStringLiteral("_usage"), KindUsagesToText(RecordKindUsages(*record)));
  if (info) {
    QTreeWidgetItem* labels = nullptr;
    QStringList seen;
    for (int i = 0;; ++i) {
      const TMatDBLabel l = info->GetLabelRecord(i);
      // The first record that is not valid, or lacks its name or text, ends the list. Repeated
      // pairs of name and text are shown once, and the heading is made only when there is a label
      // to put under it.
      if (!l.valid || !l.name || !l.text) break;
      if (seen.contains(*l.name + *l.text)) continue;
      seen << *l.name + *l.text;
      if (!labels) labels = add(root, translated("BTK_Labels", "Labels"), QString(), 2);
      add(labels, l.name->startsWith(u'_') ? l.name->mid(1) : *l.name, *l.text);
    }
  }
  const TOMatdb_country* sale = record->GetCountryInfo(country);
  // Without sales data for the country the record's general entry is used.
  if (!sale) sale = record->GetCountryInfo(QString());
  if (sale) {
    const QString selling =
        sale->GetCountrySellsToString(nm(QStringLiteral("startfrom"), QStringLiteral("depuis")),
                                      nm(QStringLiteral("until"), QStringLiteral("jusqu'à")));
    if (!selling.isEmpty()) add(root, QStringLiteral("_Selling"), selling);
  }
  const QVariant explanation =
      record->GetValueOf(country, lang, QStringLiteral("information.explanation.text"), false);
  if (!explanation.toString().isEmpty())
    addVariants(add(root, QStringLiteral("_explanation"), explanation.toString()), info,
                QStringLiteral("explanation.text"));
  // The groups below are figures of a catalogue variation; other records end with the general
  // part.
  if (record->getMaterialType() != mdbmatTypeBTK) return;
  const TOMatdb_variation* var = static_cast<const TBTKMaterialDB*>(record)->GetVariation(varId);
  if (!var) return;
  struct TLine {
    const char* caption;
    const char* path;
  };
  struct TGroupDef {
    const char* id;
    const char* def;
    std::vector<TLine> lines;
  };
  const TGroupDef groups[] = {
      {"BTK_geometry", "Géometrie", {{"_Thick", "geometry.Thick"}, {"_density", "geometry.density"}}},
      {"BTK_thermal",
       "Thermique",
       {{"_U_value_without", "thermal.U_value_without"},
        {"_value_with", "thermal.U_value_with"},
        {"_U24", "thermal.U24"},
        {"_CM1", "thermal.CM1"},
        {"_CM2", "thermal.CM2"},
        {"_ETA1", "thermal.ETA1"},
        {"_ETA2", "thermal.ETA2"},
        {"_MetalCaldding", "thermal.MetalCaldding"}}},
      {"BTK_acoustic",
       "Acoustique",
       {{"_ExplainAcoustic", "acoustic.ExplainAcoustic"},
        {"_RwCalc", "acoustic.RwCalc"},
        {"_RwPrimeCalc", "acoustic.RwPrimeCalc"},
        {"_RwMesured", "acoustic.RwMesured"},
        {"_RwPrimeMesured", "acoustic.RwPrimeMesured"}}},
      {"BTK_Other",
       "Autres",
       {{"_ProductCode", "other.ProductCode"},
        {"_Rademissivity", "other.Rademissivity"},
        {"_Radabsorp", "other.Radabsorp"}}},
      {"BTK_lcia",
       "LCIA",
       // The figures of the old attributes CO2_Eq and GreyEnergy are read into GWP and NRE.
       {{"_CO2_Eq", "lcia.GWP"}, {"_UBP", "lcia.UBP"}, {"_GreyEnergy", "lcia.NRE"}}},
  };
  for (const TGroupDef& g : groups) {
    // The heading is made with the first line that has something to show, so a group without
    // values does not appear. The metal cladding line always has a text, yes or no, and so its
    // group is always there.
    QTreeWidgetItem* heading = nullptr;
    for (const TLine& line : g.lines) {
      const QVariant v = var->GetValueOf(country, QString(), QLatin1String(line.path), true);
      QString text;
      const QString c = QLatin1String(line.caption);
      if (c == QLatin1String("_ExplainAcoustic")) {
        text = var->GetValueOf(country, lang, QLatin1String(line.path), true).toString();
        if (text.isEmpty()) continue;
      } else if (c == QLatin1String("_MetalCaldding")) {
        text = asDouble(v) != 0 ? yes : no;
      } else if (c == QLatin1String("_ProductCode")) {
        text = v.toString();
        if (text.isEmpty()) continue;
      } else {
        const double d = asDouble(v);
        // Written as a negation so that a value that is not a number is skipped along with zero
        // and negative ones.
        if (!(d > 0)) continue;
        text = FormatDisplayDigits(d);
      }
      if (!heading) heading = add(nullptr, nm(QLatin1String(g.id), QString::fromUtf8(g.def)), QString(), 1);
      QTreeWidgetItem* item = add(heading, c, text);
      if (c == QLatin1String("_ExplainAcoustic")) addVariants(item, var, QLatin1String(line.path));
    }
  }
  vtBTKDetails->resizeColumnToContents(0);
}

// Shows the picture from the cache when its file is there and never fetches anything. It also sets
// which of the two is visible, the picture or the download button.
void TfmMaterialsDBSearch::LoadCachedImage() {
  bool loaded = false;
  imBTK->clear();
  if (!FBTKImageHashfilename.isEmpty() && QFileInfo::exists(FBTKImageHashfilename)) {
    QImageReader reader(FBTKImageHashfilename);
    QImage image = reader.read();
    // A damaged file is reported and treated as missing: the download button comes back, and a new
    // download replaces the file.
    if (image.isNull()) {
      message(reader.errorString(), TMsgDlgType::mtError);
    } else {
      // The picture is painted on a white ground so that transparent parts show white whatever the
      // colours of the window. It is then scaled to a width of 240, the height following in
      // proportion.
      QImage white(image.size(), QImage::Format_ARGB32);
      white.fill(Qt::white);
      QPainter p(&white);
      p.drawImage(0, 0, image);
      p.end();
      imBTK->setPixmap(QPixmap::fromImage(white).scaledToWidth(kImageWidth, Qt::SmoothTransformation));
      loaded = true;
    }
  }
  bb__DownloadImage->setVisible(!FBTKImageUrl.isEmpty() && !loaded);
  imBTK->setVisible(loaded);
}

// Fetches the picture of the shown entry into the cache and displays it. Runs while the user
// waits. The result is true only when the file can also be read as a picture, not merely when the
// transfer worked.
bool TfmMaterialsDBSearch::DownloadImage() {
  if (FBTKImageUrl.isEmpty() || FBTKImageHashfilename.isEmpty()) return false;
  // The cache folder may not exist before the first download.
  QDir().mkpath(QFileInfo(FBTKImageHashfilename).absolutePath());
  THttpClient http(unet::ReadNetworkSettings());
  TProxyParams proxy;
  if (LoadProxyParams(proxy)) http.setProxy(proxy);
  const THttpResult r = http.download(FBTKImageUrl, FBTKImageHashfilename);
  // "Not modified" is a success here: the file in the cache is still the current one and is simply
  // shown.
  if (!r.ok() && !r.notModified()) {
    message(unet::NetworkErrorText(r,
                                   [](const QString& id, const QString& def) {
                                     TTharmelServices* s = dmTharmel();
                                     return s ? s->Translate(id, def) : def;
                                   }),
            TMsgDlgType::mtError);
    return false;
  }
  LoadCachedImage();
  return !imBTK->pixmap().isNull();
}

// The cached file is deleted first so that the picture is really fetched again. If the download
// fails there is no picture any more, and the button is already visible for another try.
bool TfmMaterialsDBSearch::ReloadImage() {
  if (FBTKImageUrl.isEmpty() || FBTKImageHashfilename.isEmpty()) return false;
  ForceDeleteFile(FBTKImageHashfilename);
  imBTK->clear();
  imBTK->setVisible(false);
  bb__DownloadImage->setVisible(true);
  return DownloadImage();
}

// Collects the catalogue pictures of all libraries, whatever the filter shows, and hands them to
// one download. Returns the number of pictures asked for, not of those that arrived; 0 when there
// is no registry, picture or cache folder.
int TfmMaterialsDBSearch::UpdateAllImages() {
  if (!FRegistry) return 0;
  QStringList urls, names;
  const QString lang = activeLangName(FRegistry);
  for (int l = 0; l < FRegistry->MaterialsDBCount(); ++l) {
    TMaterialsDB* db = FRegistry->MaterialsDBFromIndex(l);
    for (int m = 0; db && m < db->Count(); ++m) {
      const TPictureDownloads found = CataloguePictureDownloads(db->GetMaterials(m), lang);
      // The two lists run in parallel: the address at one position belongs to the file name at the
      // same position, so both have to be extended together.
      urls << found.urls;
      names << found.names;
    }
  }
  if (urls.isEmpty()) return 0;
  TTharmelServices* s = dmTharmel();
  const QString folder = s ? s->GetLibraryFolder(TLibraryFolderType::libfolder_cacheMCT) : QString();
  if (folder.isEmpty()) return 0;
  DownloadImages(urls, names, folder, false, this);
  return int(urls.size());
}
