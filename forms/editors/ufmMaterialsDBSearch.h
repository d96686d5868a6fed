#pragma once

// The construction library browser: every stored construction of the registry's libraries and, for every
// catalogue record, one entry per variation and country, with a filter (name, thickness, country, reference,
// usage, number of sections), the drawing and section list of the selected construction or the catalogue
// data of a catalogue entry (pictures downloaded on demand into a cache), and, by mode, the management of
// the library constructions (add, edit, duplicate, delete, text export and import) or the choice of one.
//
// Changes go through the registry; the modified libraries are written when the dialog closes. A construction
// that the open project uses is never deleted: the refusal names the elements that use it.
//
//   TOrmaCalcOptions opts = defaults;
//   EditConstructionLibrary(opts);                      // library management
//   if (SelectConstruction(opts, true, rec, id)) ...    // a single-section construction for the editor

#include <QDialog>

#include <functional>
#include <vector>

#include "uBaseDatatypes.h"
#include "uMatDBInfo.h"
#include "uTharmelServices.h"
#include "ufmEditMaterials.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QDoubleSpinBox;
class QSpinBox;
class QAction;
class QMenu;
class TBasicMaterialDB;
class TMaterialList;
class TConstructionDrawing;

enum TMatDBFormMode { fmEditMode, fmFullSearchMode, fmSearchConstructionMode };

// One entry of the list.
struct TMatDBRec {
  int listId = -1;                                   // library position in the registry
  QString country;                                   // catalogue entry: ISO country code; construction: empty
  QString reference;                                 // shown and filtered
  TBasicMaterialDB* mat = nullptr;                   // not owned
  double UValueWThBridge = 0, UValueWOThBridge = 0;  // W/(m2 K)
  double cm1 = 0, cm2 = 0;                           // heat capacity within 0.1 m and 0.03 m
  double thick = 0;                                  // mm
  TMaterialsDBKindUsages kinds;
  int varId = 0;
  bool locked = false;
  bool LCIAOk = false;
  bool notForSale = false;  // a construction with a material no longer sold in its country
  int nbSections = 0;       // 999 for a catalogue entry
  bool visible = true;
};

// What the browser asks of the open project and the program: by default the central data module's answers
// (its project's elements, its owner name); tests put their own (empty hooks bring the defaults back).
struct TLibraryBrowserHooks {
  // The names of the open project's elements that use the library record (empty: none or no project).
  std::function<QStringList(const QString& recordId)> elementsUsing;
  // The owner name that becomes the company of an exported library.
  std::function<QString()> ownerName;
  // Runs the materials-database update; true when something was written (by default the update wizard).
  std::function<bool(QWidget* parent)> updateMaterials;
  // Reloads the program's libraries after an update (by default the central data module's LoadMaterials).
  std::function<void()> reloadMaterials;
};
void SetLibraryBrowserHooks(TLibraryBrowserHooks hooks);
const TLibraryBrowserHooks& LibraryBrowserHooks();

// Entry points (registry: the central data module's when null).
// libraryOnly: the records held for the open project only are not listed (see setLibraryRecordsOnly).
bool SearchConstructions(TOrmaCalcOptions& Options, QString& ConsOrVariationId, bool& MetalCladding,
                         TMaterialEditInfo& EditInfo, QWidget* parent = nullptr,
                         TMaterialList* registry = nullptr, bool libraryOnly = false);
bool SelectConstruction(TOrmaCalcOptions Options, bool SingleSection, TBasicMaterialDB*& Selected,
                        QString& ConsId, QWidget* parent = nullptr, TMaterialList* registry = nullptr);
void EditConstructionLibrary(TOrmaCalcOptions& Options, QWidget* parent = nullptr,
                             TMaterialList* registry = nullptr);

class TfmMaterialsDBSearch : public QDialog {
  Q_OBJECT

 public:
  // Columns of the list.
  enum TColumn { colName, colThick, colU, colCM1, colCM2, colCountry, colReference, colLCA, ColumnCount };

  explicit TfmMaterialsDBSearch(QWidget* parent = nullptr, TMaterialList* registry = nullptr);
  ~TfmMaterialsDBSearch() override;

  // Before setup: the records held for the open project only (an imported model's placeholders and the
  // constructions naming them, TBasicMaterialDB::IsProjectOnly) are not listed, for a choice made for
  // another project.
  void setLibraryRecordsOnly(bool only) { FLibraryRecordsOnly = only; }
  // Mode, options and the entry to select first; then fills the list (the entry points call it).
  void setup(TMatDBFormMode mode, const TOrmaCalcOptions& options, const QString& consOrVariationId,
             int maxSections = 0);

  // ---- list ----
  const std::vector<TMatDBRec>& entries() const { return FEntries; }
  // The visible entries in list order.
  std::vector<const TMatDBRec*> visibleEntries() const;
  const TMatDBRec* selectedEntry() const;
  // Selects the visible entry of that record (and country); false when none is listed.
  bool selectRecord(const TBasicMaterialDB* record, const QString& country = QString());
  // The identifier of an entry: the construction's id, or the variation's id + "." + country.
  static QString EntryId(const TMatDBRec& rec);
  QString DisplayName(const TMatDBRec& rec) const;

  // ---- filter ----
  void ApplyFilter();
  QString FilterToString() const;
  void FilterFromString(const QString& text);
  void SetThicknessPreset(int tag);  // 0..4: none, up to 100, 100-200, 200-300, from 300 mm

  // ---- commands (answers: something changed) ----
  bool ConstructionAdd();
  bool ConstructionEdit();
  bool ConstructionCopy();
  bool ConstructionDelete();
  // The selected construction with its materials as a materials block; false with a message on failure.
  bool ExportConstruction(const QString& fileName);
  // Reads a materials block file into the libraries; the number of records added or updated, -1 on error
  // (a file whose first line is not "BEGIN MATERIALS" is refused whole).
  int ImportConstructions(const QString& fileName);
  bool atLeastOneChange() const { return FAtLeastOneChange; }
  // "Delete all": the tag's library (tag mod 3: 0 BIM/BEM, 1 project, 2 custom) loses its materials (tag div
  // 3 = 0) or its constructions, after a confirmation; what the open project or a stored construction uses
  // stays. The number deleted, -1 when the library does not exist or the user declined.
  int DeleteAll(int tag);
  // The calculation options of the U-values edited; on OK stored as defaults and every entry recomputed.
  bool EditOptions();
  // The materials-database update; on an update the list is filled again from the reloaded libraries.
  bool MaterialsUpdate();

  // ---- catalogue details ----
  void ShowCatalogueInfo(const TMatDBRec* rec);
  void FillCatalogueDetails(const TBasicMaterialDB* record, const QString& country, int varId);
  void LoadCachedImage();
  // Downloads the picture of the shown catalogue entry into the cache; false with a message on failure.
  bool DownloadImage();
  // A double-click on the picture: the cached file is deleted and the picture downloaded again.
  bool ReloadImage();
  // Downloads the pictures of every catalogue record in the image download dialog; the number asked for.
  int UpdateAllImages();
  QString imageUrl() const { return FBTKImageUrl; }
  QString imageCacheFile() const { return FBTKImageHashfilename; }
  // The address may be opened from the links list (http, https or ftp).
  static bool IsOpenableLink(const QString& href);

  TBasicMaterialDB* resultSelectedMat() const { return FResultSelectedMat; }
  QString consOrVariationId() const { return FConsOrVariationId; }
  bool metalCladding() const { return FMetalCladding; }
  const TOrmaCalcOptions& calcOptions() const { return FCalcOptions; }
  TMaterialEditInfo& matEditInfo() { return FMatEditInfo; }
  const QString& lastMessage() const { return FLastMessage; }

  // ---- controls ----
  QTreeWidget* vtMaterials = nullptr;
  QLineEdit* edFind = nullptr;
  QComboBox* cbCountry = nullptr;
  QComboBox* cb__MatDBKindsList = nullptr;
  QListWidget* cklReferences = nullptr;
  QDoubleSpinBox* seThickMin = nullptr;
  QDoubleSpinBox* seThickMax = nullptr;
  QSpinBox* seNbSectionsMax = nullptr;
  QPushButton* bbThickness = nullptr;
  QPushButton* bbClearFilter = nullptr;
  QLabel* laCalcOpts = nullptr;
  QLabel* laStatus = nullptr;
  QStackedWidget* pcRight = nullptr;
  QSplitter* spMain = nullptr;  // the list (left) beside the drawing or data page (pcRight)
  QWidget* tsConstruction = nullptr;
  QWidget* tsBTK = nullptr;
  TConstructionDrawing* pbDraw = nullptr;
  QTreeWidget* vtConstruction = nullptr;
  QTabWidget* pc__btk = nullptr;
  QWidget* ts__btkGlobalInfo = nullptr;
  QWidget* ts__btkDetailsInfo = nullptr;
  QLabel* imBTK = nullptr;
  QPushButton* bb__DownloadImage = nullptr;
  QPlainTextEdit* meBTKExplanation = nullptr;
  QTreeWidget* lvBTKLinks = nullptr;
  QPlainTextEdit* meBTKLinkText = nullptr;
  QTreeWidget* vtBTKDetails = nullptr;
  QPlainTextEdit* meBTKDetail = nullptr;
  QPushButton* bbNewConstruction = nullptr;
  QPushButton* bbEditConstruction = nullptr;
  QPushButton* bbDeleteConstruction = nullptr;
  QPushButton* bbOk = nullptr;
  QPushButton* bbCancel = nullptr;
  QPushButton* bbClose = nullptr;
  QPushButton* bbPrint = nullptr;
  QAction* ac__ConstructionAdd = nullptr;
  QAction* ac__ConstructionEdit = nullptr;
  QAction* ac__ConstructionCopy = nullptr;
  QAction* ac__ConstructionDelete = nullptr;
  QAction* ac__ConstructionExport = nullptr;
  QAction* ac__ConstructionImport = nullptr;
  QAction* ac__UpdateAllImages = nullptr;
  QAction* ac__MaterialsUpdate = nullptr;
  QAction* ac__EditMaterials = nullptr;  // the materials editor, when one is installed
  QAction* ac__CalcOptions = nullptr;
  QAction* ac__ProxyParams = nullptr;
  QAction* acFile__print = nullptr;  // the construction report, when one is installed
  QAction* ac__FileQuit = nullptr;
  QAction* me__DeleteAllMatProject = nullptr;
  QAction* me__DeleteAllMatCustom = nullptr;
  QAction* me__DeleteAllMatGbXML = nullptr;
  QAction* meDelConsProject = nullptr;
  QAction* meDelConsCustom = nullptr;
  QAction* meDelConsgbXML = nullptr;
  QMenu* meConstructions = nullptr;
  QMenu* meMaterials = nullptr;
  QMenu* meOptions = nullptr;

 public slots:
  void accept() override;
  void done(int result) override;
  void AfterTranslate();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void fillList(bool keepCountries);
  void entryValues(TMatDBRec& rec);
  void refreshList();
  void resync();
  void markSortColumn();
  // Until the user moves the splitter, the list gets at least the room of its name, thickness and U columns
  // and a vertical scroll bar, and no less than its share (three fifths) of the splitter; the drawing or
  // data page the rest, never less than its least width. Asked after each change of size, run once the
  // events are processed.
  static constexpr int kListShareNumerator = 3, kListShareDenominator = 5;
  void askListFit();
  void fitListBesideDrawing();
  bool FListFitAsked = false;
  bool FSplitterMoved = false;
  void onFocusChanged();
  void PrintEntry();
  void fillConstructionTree();
  // The selected construction built from its string with the registry's materials; none for a catalogue
  // entry or without a selection.
  TMatSections selectedSections() const;
  // Empties the list and the construction page before the libraries free the records they point to.
  void forgetEntries();
  void setColumnCaptions();
  void appendAndSelect(TBasicMaterialDB* record, int listId);
  void message(const QString& text, TMsgDlgType type);
  bool ask(const QString& text);

  TMaterialList* FRegistry = nullptr;
  TMatDBFormMode FFormMode = fmEditMode;
  bool FLibraryRecordsOnly = false;
  TMaterialEditInfo FMatEditInfo;
  TBasicMaterialDB* FSelMatDB = nullptr;
  TBasicMaterialDB* FResultSelectedMat = nullptr;
  QString FInitialFilterAsString;
  TOrmaCalcOptions FCalcOptions;
  bool FMetalCladding = false;
  bool FLoading = true;
  bool FLoadingFilter = true;
  QString FConsOrVariationId;
  bool FAtLeastOneChange = false;
  std::vector<TMatDBRec> FEntries;
  int FLastpcActivePage = 0;
  QString FBTKImageUrl;
  QString FBTKImageHashfilename;
  QString FLastMessage;
};
