#pragma once

// The material search: every material of the material registry in a list that a set of filters narrows
// (uMaterialFilter.h), with the material data page on the right: the record of the focused material, its
// description, and the commands that add, edit, duplicate and delete materials of the user's library.
// Libraries of the program and of producers are never changed: editing one of their materials offers a
// copy in the user's library instead.
//
// Three uses, each through its entry point, which creates the dialog, shows it modally and frees it:
//   SelectMaterial(parent, registry, material, thickness, hideThickness)  // a layer's material
//   BrowseMaterials(parent, registry)                                      // browse and edit the libraries
//   EditMaterialData(parent, registry, record)       // a new user material from a prepared record
// The libraries changed while the dialog was open are written when it closes.

#include <QDialog>

#include <functional>
#include <vector>

#include "uMaterialDescription.h"
#include "uMaterialFilter.h"
#include "uMaterialList.h"
#include "uMaterialPropertyGrid.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TNumericEdit;

// Chooses a material in the search (hideThickness: no thickness input, the thickness is left alone;
// libraryOnly: the materials held for the open project only are not listed, see setLibraryRecordsOnly).
// True on OK: material and thickness (m) then hold the choice.
bool SelectMaterial(QWidget* parent, TMaterialList* registry, const TMaterial*& material,
                    long double& thickness, bool hideThickness, bool libraryOnly = false);
void BrowseMaterials(QWidget* parent, TMaterialList* registry);
// Opens the data page in its editing state on the record's density, display names and manufacturer lines;
// its OK creates the user material. True when the dialog was closed with OK.
bool EditMaterialData(QWidget* parent, TMaterialList* registry, const TSimpleMatEditRec& record);

// Edits the LCA codes, Luxembourg insulation, eco-product and manufacturer lines of an edit record; true
// when they were confirmed. The default opens the LCA codes dialog (ufmLCACodes.h).
using TLCACodesEditor = std::function<bool(QWidget* parent, TSimpleMatEditRec& record)>;

class TfmMaterialSearch : public QDialog {
  Q_OBJECT

 public:
  enum TMode { modeSelect, modeSelectNoThickness, modeBrowse, modeCreate };
  // Columns of the list.
  enum TColumn {
    colName = 0,
    colThickness,
    colConductivity,
    colMuMean,
    colDate,
    colReference,
    colCountry,
    colLCA,
    colDisplay,
    colKbobId,
    colKbobName,
    colMaterialId,
    colLayerId,
    ColumnCount
  };

  TfmMaterialSearch(TMaterialList* registry, TMode mode, QWidget* parent = nullptr);
  ~TfmMaterialSearch() override;

  // Before showing: the preselected material (stays listed whatever the filters) and thickness (m).
  void setPreselected(const TMaterial* material, long double thickness);
  // Before setPreselected: the materials held for the open project only (an imported model's placeholders,
  // TBasicMaterialDB::IsProjectOnly) are not listed, for a choice made for another project.
  void setLibraryRecordsOnly(bool only) { FLibraryRecordsOnly = only; }
  // Thicknesses typed in millimetres (the main window's option, read when the dialog is made); takes effect
  // at the next setPreselected.
  void setThicknessInMillimetres(bool mm) { FThicknessMM = mm; }
  // Where the LCA filter and tick ask whether a material has LCA data (default: the LCA module).
  void setLCACheck(TMaterialLCACheck check);
  const TMaterial* chosenMaterial() const { return FMaterial; }
  long double chosenThickness() const { return FThickness; }

  // ---- list and filters ----
  // Refills the list from the registry (filters keep their state); the preselected material's row is
  // selected when it exists.
  void FillMaterialList();
  // One filter pass over the list; stores the settings text.
  void ApplyMaterialFilter();
  TMaterialFilterControls readControls() const;
  void writeControls(const TMaterialFilterControls& controls);
  // "Effacer filtre".
  void ClearFilter();
  // The thickness presets of the "Epaisseur..." menu: 0 none, 1 up to 20 mm … 6 from 400 mm.
  void ApplyThicknessPreset(int preset);
  // ---- reference list ----
  enum TCheckCommand { checkNone, checkInvert, checkAll };
  // "Effacer filtre", "Inverser la selection", "Tout Selectionner" of the reference list, then a filter
  // pass.
  void CheckReferences(TCheckCommand command);
  // The same commands on another check list (the menus of the combustibility, resistance and reaction
  // lists).
  void CheckListCommand(QListWidget* list, TCheckCommand command);
  // Moves a reference (with its check state) to another position and selects it; the order becomes the
  // custom order, which is stored. "Déplacer au début" moves the selected reference to 0; a drop on
  // another reference moves it there.
  void MoveReference(int from, int to);
  // "Trier par...": alphabetical, or the stored custom order.
  void SortReferences(bool custom);
  // Stores the list's order as the custom order, and the sort chosen.
  void SaveReferenceOrder();
  QStringList referenceTexts() const;
  // Number of visible top-level rows (status bar).
  int visibleRowCount() const;
  // The visible material rows' materials, in list order.
  std::vector<const TMaterial*> visibleMaterials() const;
  // Selects the row of the material; false when it is not visible.
  bool selectMaterial(const TMaterial* material);
  const TMaterial* selectedMaterial() const;

  // ---- data page ----
  void LoadMaterialEditData(const TMaterial* material, const TMaterial* templ);
  void SetMaterialEditMode(bool editing);
  bool isEditing() const { return FEditing; }
  bool IsMaterialEditDataValid() const;
  TSimpleMatEditRec& editData() { return FEditData; }
  // Writes the value of the inspector's open editor into the edit record.
  void readEditFields();
  // Builds the inspector's categories and items for the dictionary's languages and the current
  // indicators.
  void BuildMaterialInspector();
  // The text of a calculated inspector item (1 the reference entry "name (id)", 2 its unit, 3 to 6 the
  // impacts of indicators 1 to 4) for the edit record's LCA code of the project's data version; empty
  // when the code designates no entry.
  QString GetCalcValueText(int code) const;
  TMaterialPropertyModel* inspectorModel() const { return FInspModel; }
  // Makes the inspector's row of that data name current with its editor open (the first item when
  // empty) and focuses the inspector.
  void focusInspector(const QString& ident);
  void AddMaterial();
  // Edits the selected material; one of a library the user may not change is offered as a copy in the
  // user's library (question "CopyReadOnlyMaterial"): Yes starts a duplicate that keeps its names.
  void EditMaterial();
  void DuplicateMaterial();
  // Refused (message) while the open project or a library construction uses the material.
  void DeleteMaterial();
  // OK of the editing state: updates the material or creates it in the user's library. False (message)
  // when the library refuses.
  bool ConfirmEdit();
  void CancelEdit();
  // "Editer LCA" of the editing state: the manufacturer values of the four current indicators written
  // into the record's lines, the LCA codes dialog, the values read back. The dialog stays in its state.
  void EditLCACodes();
  void setLCACodesEditor(TLCACodesEditor editor) { FLCACodesEditor = std::move(editor); }
  // "Supprimer tous les matériaux" of the projects, user or gbXML library (origin): asks, deletes what
  // neither the open project nor a library construction uses, refills the list and says how many went
  // and how many stayed. The number deleted; -1 when the library does not exist or the user said no.
  int DeleteAllMaterials(TMaterialsOrigin origin);
  // The list as CSV (every row, children included); false with the reason in lastMessage().
  bool ExportMaterialsToCSV(const QString& fileName);
  bool modifiedLibraries() const { return FAtLeastOneMatModified; }
  QString descriptionHtml() const { return FDescription; }
  const QString& lastMessage() const { return FLastMessage; }

  // ---- controls (object names as the member names) ----
  QLineEdit* edFind = nullptr;
  QComboBox* cb__MatDBKindsList = nullptr;
  QComboBox* cbGroups = nullptr;
  QSpinBox* seThickMin = nullptr;
  QSpinBox* seThickMax = nullptr;
  QDoubleSpinBox* seConductivityLT = nullptr;
  QSpinBox* seMu_MeanGT = nullptr;
  QComboBox* cbCountries = nullptr;
  QListWidget* cklReferences = nullptr;
  QCheckBox* ck__NotForSale = nullptr;
  QCheckBox* ck__IsLCA = nullptr;
  QListWidget* cklFireComb = nullptr;
  QListWidget* cklFireSmoke = nullptr;
  QListWidget* cklFireRes = nullptr;
  QListWidget* cklFireReact = nullptr;
  QListWidget* cklEcoProduct = nullptr;
  QPushButton* bb__ClearFilter = nullptr;
  QPushButton* bbThickLim = nullptr;
  QTabWidget* pcFilters = nullptr;
  QTreeWidget* vtMaterials = nullptr;
  QLabel* laStatus = nullptr;
  TNumericEdit* seThickness = nullptr;
  QLabel* la__MatThickness = nullptr;
  QComboBox* cbThickUnit = nullptr;
  QPushButton* bb__Ok = nullptr;
  QPushButton* bb__Cancel = nullptr;
  QPushButton* bb__Close = nullptr;
  // data page
  QTabWidget* pcMat = nullptr;
  QWidget* tsProperties = nullptr;
  QWidget* tsDetails = nullptr;
  // the properties inspector over the edit record, and the hint of its selected row
  TMaterialPropertyView* InspGlobalParams = nullptr;
  QPlainTextEdit* meInspHint = nullptr;
  QTextBrowser* HTMLViewer = nullptr;
  QPushButton* bbMat__Add = nullptr;
  QPushButton* bbMat__Edit = nullptr;
  QPushButton* bb__Duplicate = nullptr;
  QPushButton* bbMat__Delete = nullptr;
  QPushButton* bbMat__Ok = nullptr;
  QPushButton* bbmat__cancel = nullptr;
  QPushButton* bbMat__EditCodeLCA = nullptr;
  QToolButton* tbMat__DeleteAll = nullptr;
  QAction* me__DeleteAllMatProject = nullptr;
  QAction* me__DeleteAllMatCustom = nullptr;
  QAction* me__DeleteAllMatGbXML = nullptr;
  QAction* meExportMaterialsToCSV = nullptr;
  // the reference list's menu
  QAction* me__ClearFilter = nullptr;
  QAction* me__InvertSelection = nullptr;
  QAction* me__SelectAll = nullptr;
  QAction* me__MoveTop = nullptr;
  QAction* me__SortByAlphabetical = nullptr;
  QAction* me__SortByCustom = nullptr;
  QAction* me__SortByCategory = nullptr;

 public slots:
  void accept() override;
  void reject() override;
  void done(int result) override;

 private:
  struct TRow {
    QTreeWidgetItem* item = nullptr;
    TMaterialFilterFacts facts;
  };
  void buildControls();
  QWidget* buildFilterPanel();
  QWidget* buildDataPage();
  void fillCheckLists();
  void buildReferenceMenu();
  // The reference entries as the list shows them (after a drag).
  void syncReferencesFromList();
  QString storedReferenceOrder() const;
  void referenceOrderChanged();
  void saveReferenceSort();
  void onFocusChanged();
  void updateThicknessInput(const TMaterial* m);
  void updateEditButtons();
  void showEditFields();
  void onEditFieldChanged();
  void onInspectorItemSelected(const QString& ident);
  // The translated group names with their numbers, sorted by name.
  TPropGroupNames sortedGroups() const;
  void onLinkClicked(const QUrl& url);
  void refillKeepingSelection(const TMaterial* select);
  int message(const char* ident, const QString& text, int type, unsigned buttons);
  QTreeWidgetItem* materialItem(const TMaterial* m) const;
  // The LCA lines of the material's description (the edit record holds its codes).
  TDescriptionLCA descriptionLCA(const TMaterial& material) const;
  // The reference entry of the edit record's code for the project's data version, and the indicators.
  TDescriptionLCA referenceLCA() const;
  double unitFactor() const;

  TMaterialList* FRegistry;
  TMode FMode;
  TMaterialLCACheck FLCACheck;
  const TMaterial* FMaterial = nullptr;
  long double FThickness = 0;
  double FOldThicknessValue = 0;
  bool FThicknessMM = false;  // the main window shows layer thicknesses in millimetres
  bool FLibraryRecordsOnly = false;
  bool FLoading = true;
  bool FLoadingFilter = true;
  bool FEditing = false;
  bool FAtLeastOneMatModified = false;
  std::vector<TRow> FRows;
  TMaterialFilterControls FControls;  // entries of the selectors and check lists
  TSimpleMatEditRec FEditData;
  TMaterialPropertyModel* FInspModel = nullptr;
  TDescriptionLCA FReference;  // the edit record's reference entry, as shown by the inspector
  TLCACodesEditor FLCACodesEditor;
  QString FDescription;
  QString FLastMessage;
  // The data page the user chose last: shown again after each load while it is visible.
  QWidget* FLastpcActivePage = nullptr;
  bool FPageUpdating = false;
};
