#pragma once

// The construction editor: one construction (sections side by side, each a stack of layers from the interior
// to the exterior side) is built in a sections tree while the form shows, after every change, its U-value and
// total thickness, the surface resistances, the drawing of the cross-section with the sections' shares, the
// monthly Glaser check of the selected section (table, verdict, diagram, text), the LCA of its materials per
// material and per phase (LCA projects) and, on request, its IFC4 file.
//
// The form works on its own copy of the sections and options: the caller's records change only when
// EditConstruction returns true (OK with a difference); Cancel leaves them, the library and the project as
// they were.
//
// Layers and sections travel through the clipboard as text: "ORMA-clipboard-Layer:001:" + the layer code of
// the construction string, "ORMA-clipboard-Section:001:" + "002" + the section code of version 2. A text that
// does not read is refused with a message.
//
//   TMaterialEditInfo rec{name, sections};
//   if (EditConstruction("Edit construction", opts, rec)) store(rec);

#include <QDialog>
#include <QPointer>

#include <functional>

#include "uConstruction.h"
#include "uConstructionEditorFrame.h"
#include "uConstructionEditorRules.h"
#include "uGlaser.h"
#include "uLCATypes.h"
#include "uLCAViewParts.h"
#include "uLambdaConstruction.h"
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

// The clipboard texts.
inline constexpr char kClipboardLayerKind[] = "ORMA-clipboard-Layer";
inline constexpr char kClipboardSectionKind[] = "ORMA-clipboard-Section";
inline constexpr char kClipboardFormat[] = "001";
// What ParseClipboardText read.
enum TClipboardContent { clipLayer = 1, clipSection = 0, clipNothing = 255 };

class TfmEditMaterials : public QDialog, public TConstructionEditorFrame {
  Q_OBJECT

 public:
  // Row kinds of the sections tree.
  enum TRowKind { rowSection = 0, rowLayer = 1 };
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
  void UpdateConstruction(bool drawOnly = false);
  void UpdateCalcOptionsText();
  TMaterialsDBKindUsages GetKindUsages() const;
  // The construction report of the construction as edited (the "&Imprimer" button).
  void PrintConstruction();

  // ---- sections and layers (indexes from 0; -1 for none) ----
  const TMatSections& sections() const { return FSections; }
  const TOrmaCalcOptions& calcOptions() const { return FOrmaCalcOpts; }
  // The selected row's section and layer (-1 for a section row); false without selection.
  bool selectedIndexes(int& section, int& layer) const;
  // Selects the row of the section (layer -1) or of its layer.
  void SelectLayerNode(int section, int layer);
  // The selected row's section (or the first), or a new appended empty section with addNew.
  int GetSelectedSection(bool addNew);
  // Inserts the layer at the position (-1: appended) of the section; nothing for a layer without material.
  bool InsertLayer(int section, int position, const TMatLayer& layer, bool select, bool recalc);
  void DeleteLayer(int section, int layer, bool selectNeighbour, bool recalc);
  // With confirmation unless noConfirm; the only section is emptied instead of removed.
  bool DeleteSection(int section, bool selectNext, bool noConfirm, bool recalc);
  void DuplicateSection(int section);
  void InvertLayers(int section);
  void MoveSection(int section, int step);
  void MoveLayer(int section, int layer, int step);
  // The layer copied (copy) or moved to the position of the target section; a move onto itself is refused.
  bool DropLayer(int section, int layer, int targetSection, int position, bool copy);
  // Thickness in m; refused for a material of fixed thickness.
  bool SetLayerThickness(int section, int layer, long double thickness);
  bool SetLayerLifespan(int section, int layer, int lifespan);
  // The layer options that take a plain on/off (the structure options exclude each other; "not renewed" and
  // "LCA only" too). False when refused.
  bool SetLayerOption(int section, int layer, TMatLayerOtherOption option, bool on);
  bool SetLayerAirOption(int section, int layer, TMatLayerAirOption option);
  // Puts the material in place of the layer's material in that layer's section, or in every layer of the
  // construction that uses it; a fixed thickness of the new material becomes those layers' thickness.
  bool ReplaceMaterial(int section, int layer, const TMaterial* with, bool inWholeConstruction);
  // Inserts the layers of a single-section library construction, in their order, before the layer (layer >=
  // 0) or after the last layer of the section (layer < 0); a construction of more or fewer sections is
  // refused with a message. False when nothing was inserted.
  bool AddComposite(int section, int layer, const TBasicMaterialDB* construction);
  // Puts the sections of the library construction in place of the edited ones (their proportions and offsets,
  // layers with all their fields), after confirming the removal of the first section when the construction
  // has layers. False, changing nothing, when refused or when the construction string does not read.
  bool ImportConstruction(const TBasicMaterialDB* construction);
  // The layer LCA dialog of the layer ("Ecobilan du matériau"); nothing without its LCA result.
  void ShowLayerLCA(int section, int layer);
  // Whether the cell of the layer can be edited in place (thickness, or lifespan in LCA mode under a norm
  // that takes the layers' own lifespans).
  bool cellEditable(int section, int layer, int column) const;
  // Thicknesses shown and typed in millimetres instead of centimetres (the main window's option; set before
  // setup).
  void setThicknessInMillimetres(bool mm) { FThicknessMM = mm; }
  bool thicknessInMillimetres() const { return FThicknessMM; }
  // The slightly ventilated options that another layer of the construction already uses (empty: all).
  QList<TMatLayerAirOption> AllowedLowVentilation(int section, int layer) const;

  // A new construction of the user's library with the name (trimmed), the kind of usage, the construction
  // string and the design usage of the envelope type; saved with the libraries. False, adding nothing, for
  // an empty name, no section or a first section without layer, or when the library refuses (message).
  bool SaveToNewConstruction(const QString& name);

  // The layer's cost code (empty: the default code of its place, shown as such), from the eCCC-Bât menu.
  bool SetLayerEcccCode(int section, int layer, const QString& code);
  // The default code of a layer: by its place in the construction and the element of the options, or for a
  // library construction of the element its first ticked usage names.
  QString GetDefaultEcccCode(int section, int layer) const;

  // ---- clipboard ----
  // The text of the selected row (empty without one).
  QString GetClipboardText() const;
  // Reads a clipboard text; error gets the reason when nothing was read.
  TClipboardContent ParseClipboardText(const QString& text, TMatSection& section, TMatLayer& layer,
                                       QString* error = nullptr) const;
  void CopyRow();
  void CutRow();
  // Pastes the clipboard's layer before the selected layer (or at the end of the selected section) or its
  // section as a new section; false (with a message) when the clipboard holds neither.
  bool PasteRow();

  // ---- results ----
  const TLambdaConstruction& lambdaConstruction() const { return FLambdaConstruction; }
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
  QString editedName() const override;
  void showMessage(const QString& text) override;
  bool isPageShown(const QWidget* page) const override;
  void showPage(QWidget* page) override;

  // ---- controls (object names as the member names; those of the pages are the pages' own) ----
  QLineEdit* edConstructionName = nullptr;
  QLabel* laGreyEnergy = nullptr;
  QTreeWidget* vtSections = nullptr;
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
  QWidget* tsConstructionGraph = nullptr;
  // The pages below the tabs, each with its controls.
  TConstructionCondensationPage* tsCondensation = nullptr;
  TConstructionLCAPage* tsEcobilan = nullptr;
  TConstructionIFCPage* tsIFC = nullptr;
  QLineEdit* enOffset = nullptr;
  QLineEdit* edSectionCaption = nullptr;
  QTabWidget* pcSectionPart = nullptr;
  QLineEdit* enSectArea = nullptr;
  QLineEdit* enProportion = nullptr;
  TConstructionDrawing* pbDraw = nullptr;
  QWidget* paPercentsRight = nullptr;
  QWidget* paPercentsBottom = nullptr;
  QLineEdit* enUValue = nullptr;
  QLineEdit* enTotalThickness = nullptr;
  QPushButton* bbCancel = nullptr;
  QPushButton* bbOk = nullptr;
  QPushButton* bbPrint = nullptr;
  QLabel* imStatus = nullptr;
  // Actions of the menus "Sections" and "Couches" and the tool bar.
  QAction* acAddSection = nullptr;
  QAction* acDuplicateSection = nullptr;
  QAction* acDeleteSection = nullptr;
  QAction* acInvertLayers = nullptr;
  QAction* acAddComposite = nullptr;
  QAction* acAddLayer = nullptr;
  QAction* acInsertLayerBefore = nullptr;
  QAction* acModifyLayer = nullptr;
  QAction* acDeleteLayer = nullptr;
  QAction* acReplaceMaterial = nullptr;
  QAction* acMoveInter = nullptr;
  QAction* acMoveExter = nullptr;
  QAction* acCopy = nullptr;
  QAction* acCut = nullptr;
  QAction* acPaste = nullptr;
  QAction* acAllLayersNotRenewed = nullptr;
  QAction* acImportConstruction = nullptr;
  QAction* acMaterialLCA = nullptr;
  QAction* acSaveToConstruction = nullptr;
  QMenu* meTests = nullptr;  // developer mode only
  QAction* acGraphicsDetails = nullptr;
  QAction* acCalcDetails = nullptr;
  QMenu* pmOptions = nullptr;
  QMenu* pmMaterials = nullptr;  // the pop-up of the tree (outside the code and lifespan columns) and drawing
  QMenu* pmECCCbat = nullptr;    // the cost codes of the lifespan tables, over the code column
  QMenu* pmLifespan = nullptr;   // over the lifespan column

 public slots:
  void accept() override;
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  QWidget* buildConstructionPage();
  void buildActions();
  void buildOptionsMenu();
  void BuildEcccMenu();
  void FillSectionsTree();
  void refreshTreeTexts();
  void updateColumnVisibility();
  void onSelectionChanged();
  void onProportionEdited();
  void onAreaEdited();
  void onOffsetEdited();
  void onCaptionEdited();
  void onResistanceChoice();
  void onUserResistanceEdited();
  void onTreeItemChanged(QTreeWidgetItem* item, int column);
  void onDrawingClicked(int section, int layer);
  void fillSectionPanel();
  void updatePercentLabels();
  void CalcCondensation();
  void UpdateLCADisplay();
  void fillOptionsMenu(QMenu* menu);
  void addLayer(bool before);
  void addSection();
  void modifyLayer();
  void replaceMaterial();
  void addComposite();
  bool confirm(const QString& ident, const QString& text);
  void updateStatus();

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
  bool FIsLCA = false;
  bool FIsPHB = true;
  bool FLayerLifespans = true;  // the project's LCA norm takes the layers' own lifespans
  bool FThicknessMM = false;
};
