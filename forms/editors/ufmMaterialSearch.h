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

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TNumericEdit;

// Chooses a material in the search (hideThickness: no thickness input, the thickness is left alone).
// True on OK: material and thickness (m) then hold the choice.
bool SelectMaterial(QWidget* parent, TMaterialList* registry, const TMaterial*& material,
                    long double& thickness, bool hideThickness);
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
  // Reads the data page's fields into the edit record.
  void readEditFields();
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
  std::vector<QLineEdit*> edDisplay;  // one per language
  QComboBox* cbMatGroup = nullptr;
  QLineEdit* edReference = nullptr;
  QCheckBox* ckKindUsageRoof = nullptr;
  QCheckBox* ckKindUsageWall = nullptr;
  QCheckBox* ckKindUsageFloor = nullptr;
  QCheckBox* ckKindUsageDoor = nullptr;
  TNumericEdit* enConductivity = nullptr;
  TNumericEdit* enDensity = nullptr;
  TNumericEdit* enThermCapa = nullptr;
  TNumericEdit* enMuMin = nullptr;
  TNumericEdit* enMuMax = nullptr;
  TNumericEdit* enEmissivity = nullptr;
  TNumericEdit* enFixedThickness = nullptr;
  QLabel* laLCACode = nullptr;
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
  void onFocusChanged();
  void updateThicknessInput(const TMaterial* m);
  void updateEditButtons();
  void showEditFields();
  void onEditFieldChanged();
  void onLinkClicked(const QUrl& url);
  void refillKeepingSelection(const TMaterial* select);
  QString translated(const char* id, const char* defaultText) const;
  int message(const char* ident, const QString& text, int type, unsigned buttons);
  QTreeWidgetItem* materialItem(const TMaterial* m) const;
  // The LCA lines of the material's description (the edit record holds its codes).
  TDescriptionLCA descriptionLCA(const TMaterial& material) const;
  double unitFactor() const;

  TMaterialList* FRegistry;
  TMode FMode;
  TMaterialLCACheck FLCACheck;
  const TMaterial* FMaterial = nullptr;
  long double FThickness = 0;
  double FOldThicknessValue = 0;
  bool FLoading = true;
  bool FLoadingFilter = true;
  bool FEditing = false;
  bool FAtLeastOneMatModified = false;
  std::vector<TRow> FRows;
  TMaterialFilterControls FControls;  // entries of the selectors and check lists
  TSimpleMatEditRec FEditData;
  TLCACodesEditor FLCACodesEditor;
  QString FDescription;
  QString FLastMessage;
};
