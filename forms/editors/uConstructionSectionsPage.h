#pragma once

// The page "Construction" of the construction editor: the sections tree (a row per section with its layers
// below it, from the interior to the exterior side), the panel of the selected section (name, offset, area
// or proportion) and the drawing of the cross-section with the sections' shares, together with the
// commands of sections and layers (the actions the form puts in its menus and tool bar, the pop-ups of the
// tree and the drawing) and the clipboard texts of a row.
//
// The page changes the form's edited copy (frame.sectionsToEdit()) and asks the form to recompute
// (UpdateConstruction); after the recalculation the form calls UpdateTree() and UpdateDrawing(). The rules
// of what is enabled or editable are uConstructionEditorRules'. The tree is built by the page and placed by
// the form above its tabs, beside the calculation options.
//
//   page->fill();                 // at opening: the tree from the edited copy
//   page->InsertLayer(0, -1, layer, true, true);

#include <QList>
#include <QWidget>

#include "uConstruction.h"
#include "uConstructionEditorFrame.h"
#include "uConstructionEditorRules.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TBasicMaterialDB;
class TConstructionDrawing;
class TMaterial;

// The clipboard texts: "ORMA-clipboard-Layer:001:" + the layer code of the construction string,
// "ORMA-clipboard-Section:001:" + "002" + the section code of version 2. A text that does not read is refused
// with a message.
inline constexpr char kClipboardLayerKind[] = "ORMA-clipboard-Layer";
inline constexpr char kClipboardSectionKind[] = "ORMA-clipboard-Section";
inline constexpr char kClipboardFormat[] = "001";
// What ParseClipboardText read.
enum TClipboardContent { clipLayer = 1, clipSection = 0, clipNothing = 255 };

class TConstructionSectionsPage : public QWidget {
  Q_OBJECT

 public:
  // Row kinds of the sections tree.
  enum TRowKind { rowSection = 0, rowLayer = 1 };

  TConstructionSectionsPage(TConstructionEditorFrame& frame, QWidget* parent);

  // ---- fill side
  // The tree from the edited copy (rows, texts, the thickness unit in the column title).
  void fill();
  void FillSectionsTree();
  // The texts of the rows and the columns shown, after a recalculation.
  void UpdateTree();
  // The drawing, the sections' shares and the interior/exterior labels for the element of the options.
  void UpdateDrawing();

  // ---- selection (indexes from 0; -1 for none)
  // The selected row's section and layer (-1 for a section row); false without selection.
  bool selectedIndexes(int& section, int& layer) const;
  // Selects the row of the section (layer -1) or of its layer.
  void SelectLayerNode(int section, int layer);
  // The selected row's section (or the first), or a new appended empty section with addNew.
  int GetSelectedSection(bool addNew);

  // ---- commands (write-back side: each changes the edited copy and asks the form to recompute)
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
  // The slightly ventilated options that another layer of the construction already uses (empty: all).
  QList<TMatLayerAirOption> AllowedLowVentilation(int section, int layer) const;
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
  // The layer's cost code (empty: the default code of its place, shown as such), from the eCCC-Bât menu.
  bool SetLayerEcccCode(int section, int layer, const QString& code);
  // Whether the cell of the layer can be edited in place (thickness, or lifespan in LCA mode under a norm
  // that takes the layers' own lifespans).
  bool cellEditable(int section, int layer, int column) const;

  // ---- clipboard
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

  // The column choices of the menu "Affichage" (ticked states kept from one use to the next).
  const QList<QAction*>& columnActions() const { return FColumnActions; }

  // ---- controls (object names as the member names)
  QTreeWidget* vtSections = nullptr;  // placed by the form
  // The tree's viewport, kept from when its filter is installed: while the tree is being destroyed its
  // viewport still sends events, and the tree can no longer be asked for it.
  QWidget* FSectionsViewport = nullptr;
  QLineEdit* enOffset = nullptr;
  QLineEdit* edSectionCaption = nullptr;
  QTabWidget* pcSectionPart = nullptr;
  QLineEdit* enSectArea = nullptr;
  QLineEdit* enProportion = nullptr;
  TConstructionDrawing* pbDraw = nullptr;
  QWidget* paPercentsRight = nullptr;
  QWidget* paPercentsBottom = nullptr;
  // Actions of the menus "Sections", "Couches" and "Constructions" and the tool bar.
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
  QMenu* pmOptions = nullptr;                // the options of the selected layer
  QToolButton* tbLayerProperties = nullptr;  // opens pmOptions; placed by the form in its tool bar
  QMenu* pmMaterials = nullptr;  // the pop-up of the tree (outside the code and lifespan columns) and drawing
  QMenu* pmECCCbat = nullptr;    // the cost codes of the lifespan tables, over the code column
  QMenu* pmLifespan = nullptr;   // over the lifespan column

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildActions();
  void buildMenus();
  void BuildEcccMenu();
  void buildColumnActions();
  void buildTree();
  void buildPanelAndDrawing();
  void fillOptionsMenu(QMenu* menu);
  void refreshTreeTexts();
  void updateColumnVisibility();
  void updatePercentLabels();
  void onSelectionChanged();
  void fillSectionPanel();
  void onProportionEdited();
  // A proportion or area that would make the section larger than the first: refused, said at the field.
  void refuseProportion(QLineEdit* at);
  // Says at the area field why the value typed was not taken.
  void refuseArea(const QString& message);
  void onAreaEdited();
  void onOffsetEdited();
  void onCaptionEdited();
  void onTreeItemChanged(QTreeWidgetItem* item, int column);
  void onDrawingClicked(int section, int layer);
  void addLayer(bool before);
  void addSection();
  void modifyLayer();
  void replaceMaterial();
  void addComposite();
  // The page's own filling (its panel) or the form's.
  bool filling() const { return FFilling || FFrame.isFilling(); }

  TConstructionEditorFrame& FFrame;
  TMatSections& FSections;  // the form's edited copy
  QList<QAction*> FColumnActions;
  bool FFilling = false;
};
