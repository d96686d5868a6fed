#pragma once

// The construction editor: one construction (sections side by side, each a stack of layers from the interior
// to the exterior side) is built in a sections tree while the form shows, after every change, its U-value and
// total thickness, the surface resistances, the drawing of the cross-section with the sections' shares, the
// monthly Glaser check of the selected section (table, verdict, diagram, text), the LCA of its materials per
// material and per phase (LCA projects) and, on request, its IFC4 file.
//
// The form works on its own copy of the sections and options: the caller's records change only when
// EditConstruction returns true (OK with a difference); Cancel leaves them, the library and the project as
// they were. The form is the frame of its pages (uConstructionEditorFrame.h): the page "Construction"
// (uConstructionSectionsPage: sections tree, section panel, drawing and the commands of sections and
// layers), the condensation, LCA and IFC pages; the form keeps the name, the calculation options and
// resistances, the results below the pages, OK and Cancel.
//
//   TMaterialEditInfo rec{name, sections};
//   if (EditConstruction("Edit construction", opts, rec)) store(rec);

#include <QDialog>
#include <QPointer>

#include <functional>

#include "uConstruction.h"
#include "uConstructionEditorFrame.h"
#include "uConstructionEditorRules.h"
#include "uConstructionSectionsPage.h"
#include "uGlaser.h"
#include "uLCATypes.h"
#include "uLCAViewParts.h"
#include "uLambdaConstruction.h"
#include "uMaterialList.h"
#include "uMemTable.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QHBoxLayout;
class TConstructionCondensationPage;
class TConstructionDrawing;
class TConstructionIFCPage;
class TConstructionLCAPage;
class TLCAPhasePanel;
class TGlaserDiagram;
class TMaterialList;
class TMemTableModel;

// The edit record handed in and out by the callers of the editor.
struct TMaterialEditInfo {
  QString ConstructionName;
  TMatSections sections;
  bool IsDoor = false;
  TMaterialsDBKindUsages MaterialsDBKindUsage;
  bool DisplayMaterialsDBKindUsage = false;  // library constructions show their usages
};

// Chooses the material and thickness (m) of a layer, starting from the given ones; true when accepted.
using TLayerMaterialChooser = std::function<bool(QWidget* parent, TMaterialList* registry,
                                                 const TMaterial*& material, long double& thickness)>;
// Puts another chooser in place of the material search (none: the search).
void SetLayerMaterialChooser(TLayerMaterialChooser chooser);
// The material search (ufmMaterialSearch.h) with its thickness input, or the chooser set above.
bool SelectLayerMaterial(QWidget* parent, TMaterialList* registry, const TMaterial*& material,
                         long double& thickness);

// Opens the editor on copies of the options and the record (registry: the central data module's when null)
// and returns true only when the user closed it with OK and something differed; then the options and the
// record hold the edited values.
bool EditConstruction(const QString& title, TOrmaCalcOptions& options, TMaterialEditInfo& record,
                      QWidget* parent = nullptr, TMaterialList* registry = nullptr);

// The developer texts of the menu "Tests": the layers, positions and drawing grid of the sections, and the
// steps of their U-value (surface resistances of the options' U-value purpose; numbers to 3 decimals).
QString ConstructionGraphicsDetails(const TMatSections& sections);
QString ConstructionCalcDetails(const TMatSections& sections, const TOrmaCalcOptions& options);

class TfmEditMaterials : public QDialog, public TConstructionEditorFrame {
  Q_OBJECT

 public:
  // Columns of the sections tree (uConstructionEditorRules).
  using TColumn = TSectionsColumn;
  using enum TSectionsColumn;

  explicit TfmEditMaterials(QWidget* parent = nullptr, TMaterialList* registry = nullptr);
  ~TfmEditMaterials() override;

  // Takes copies of the options and the record and fills the form (the first section gets proportion 1 and
  // offset 0; an empty construction gets one empty section).
  void setup(const QString& title, const TOrmaCalcOptions& options, const TMaterialEditInfo& record);
  // Compares the form with the records; with apply writes the differences into them. True when any differs.
  bool CheckModifications(TOrmaCalcOptions& options, TMaterialEditInfo& record, bool apply);
  // The message of what blocks OK ("-" + reason lines); true when there is none.
  bool ValidateConstruction(QString& message);
  // Recomputes and shows everything (drawOnly: the drawing and the diagram only).
  void UpdateConstruction(bool drawOnly = false) override;
  void UpdateCalcOptionsText();
  TMaterialsDBKindUsages GetKindUsages() const;
  // The construction report of the construction as edited (the "&Imprimer" button).
  void PrintConstruction();

  // Thicknesses shown and typed in millimetres instead of centimetres (the main window's option; set before
  // setup).
  void setThicknessInMillimetres(bool mm) { FThicknessMM = mm; }
  bool thicknessInMillimetres() const override { return FThicknessMM; }
  const TMatSections& sections() const { return FSections; }
  const TOrmaCalcOptions& calcOptions() const { return FOrmaCalcOpts; }

  // A new construction of the user's library with the name (trimmed), the kind of usage, the construction
  // string and the design usage of the envelope type; saved with the libraries. False, adding nothing, for
  // an empty name, no section or a first section without layer, or when the library refuses (message).
  bool SaveToNewConstruction(const QString& name);

  // The default code of a layer: by its place in the construction and the element of the options, or for a
  // library construction of the element its first ticked usage names.
  QString GetDefaultEcccCode(int section, int layer) const override;

  // ---- results ----
  const TLambdaConstruction& lambdaConstruction() const override { return FLambdaConstruction; }
  TNormalizeMatWarnings constructionWarnings() const { return FConstructionWarnings; }
  const TLCAElement& lcaElement() const { return FLCAElement; }
  // The developer texts of the menu "Tests" for the form's sections and options.
  QString GraphicsDetailsText() const;
  QString CalcDetailsText() const;
  // The last message the form showed (tests read it).
  const QString& lastMessage() const { return FLastMessage; }

  // ---- what the pages ask of the form (TConstructionEditorFrame)
  const TMatSections& editedSections() const override { return FSections; }
  const TOrmaCalcOptions& editedOptions() const override { return FOrmaCalcOpts; }
  const TLCAElement& editedLCA() const override { return FLCAElement; }
  TMaterialList* materialRegistry() const override { return FRegistry; }
  TMatSections& sectionsToEdit() override { return FSections; }
  bool isFilling() const override { return FLoading; }
  bool isLCAProject() const override { return FIsLCA; }
  bool layerLifespans() const override { return FLayerLifespans; }
  void selectedSectionChanged(int section) override;
  QString editedName() const override;
  void showMessage(const QString& text) override;
  void noteMessage(const QString& text) override;
  void showError(const QString& text) override;
  bool confirm(const QString& ident, const QString& text) override;
  bool isPageShown(const QWidget* page) const override;
  void showPage(QWidget* page) override;

  // ---- controls (object names as the member names; those of the pages are the pages' own) ----
  QLineEdit* edConstructionName = nullptr;
  QLabel* laGreyEnergy = nullptr;
  QLabel* laCalcOpts = nullptr;
  QGroupBox* gbKindUsage = nullptr;
  QCheckBox* ckKindUsageWall = nullptr;
  QCheckBox* ckKindUsageRoof = nullptr;
  QCheckBox* ckKindUsageFloor = nullptr;
  QCheckBox* ckKindUsageDoor = nullptr;
  QPushButton* bbCalculusOptions = nullptr;
  QCheckBox* ckAutoResistances = nullptr;
  QLabel* laRsiValue = nullptr;
  QLabel* laRseValue = nullptr;
  QLineEdit* enUserRsi = nullptr;
  QLineEdit* enUserRse = nullptr;
  QTabWidget* pcInfo = nullptr;
  // The pages below the tabs, each with its controls.
  TConstructionSectionsPage* tsConstructionGraph = nullptr;
  TConstructionCondensationPage* tsCondensation = nullptr;
  TConstructionLCAPage* tsEcobilan = nullptr;
  TConstructionIFCPage* tsIFC = nullptr;
  QLineEdit* enUValue = nullptr;
  QLineEdit* enTotalThickness = nullptr;
  QPushButton* bbCancel = nullptr;
  QPushButton* bbOk = nullptr;
  QPushButton* bbPrint = nullptr;
  QLabel* imStatus = nullptr;
  QTimer* tmBlinkColor = nullptr;  // blinks the name field when OK is refused for an empty name
  // The form's own actions (those of sections and layers are the page's).
  QAction* acSaveToConstruction = nullptr;
  QMenu* meTests = nullptr;  // developer mode only
  QAction* acGraphicsDetails = nullptr;
  QAction* acCalcDetails = nullptr;

 public slots:
  void accept() override;
  void reject() override;

 private:
  void buildControls();
  void buildActions();
  void onResistanceChoice();
  void onUserResistanceEdited();
  void CalcCondensation();
  void UpdateLCADisplay();
  void updateStatus();
  void blinkName();

  TMaterialList* FRegistry = nullptr;
  bool FLoading = true;
  bool FOkClosing = false;
  TOrmaCalcOptions FOrmaCalcOpts;
  TMatSections FSections;
  TLCAElement FLCAElement;
  QString FTitle;
  TLambdaConstruction FLambdaConstruction;
  TNormalizeMatWarnings FConstructionWarnings;
  TMaterialEditInfo FOrginfo;
  QString FLastMessage;
  int FBlinkedCount = 0;  // OK clicks refused for an empty name
  int FBlinkColor = 0;    // steps of the name field's blinking still to go
  bool FIsLCA = false;
  bool FIsPHB = true;
  bool FLayerLifespans = true;  // the project's LCA norm takes the layers' own lifespans
  bool FThicknessMM = false;
  // The working and the handed-in layers' materials, held in the registry so that the material search this
  // form opens cannot delete them under it.
  TMaterialHoldToken FHeldMaterials;
};
