#pragma once

// The rules of the construction editor that need no window: which cells of the sections tree can be edited,
// which columns it shows and how a layer row looks, which commands the selected row enables and which layer
// options its menu offers, the thickness unit, the moves and the bulk option of the sections, and the months
// of the condensation table. The editor (ufmEditMaterials) and the material search ask them;
// the tests check them without a window.
//
//   if (LayerCellEditable(layer, colThickness, lca, layerLifespans)) startEditing();

#include <QList>

#include "uConstruction.h"
#include "uGlaser.h"

// Columns of the sections tree.
enum TSectionsColumn {
  colName = 0,
  colHeating = 1,
  colAirVentilated = 2,
  colAirVoids = 3,
  colFastener = 4,
  colStructure = 5,
  colRenovation = 6,
  colReused = 7,
  colThickness = 8,
  colMaterial = 9,
  colLifespan = 10,
  colEccc = 11,
  colLCA = 12,
  colConductivity = 13,
  colDensity = 14,
  colEmissivity = 15,
  colMuMin = 16,
  colMuMax = 17,
  colHeatCapacity = 18,
  colResistance = 19,
  ColumnCount = 20
};

// ---- thickness unit: centimetres, or millimetres with the main window's option

// Displayed value per metre: 1000 in millimetres, 100 in centimetres.
double ThicknessFactor(bool millimetres);
// Decimals of a layer thickness in the tree: 1 in millimetres, 2 in centimetres.
int ThicknessDecimals(bool millimetres);
// The unit text of the thickness inputs: "[mm]" or "[cm]".
QString ThicknessUnitText(bool millimetres);

// ---- columns and rows of the sections tree

// What the layers of the construction use (TConstruction::GetOptions): ventilated air layers, air voids,
// fasteners and the other options of any layer.
struct TLayerOptionsInUse {
  bool ventilatedAir = false, airVoids = false, fastener = false;
  TMatLayerOtherOptions options;
};
// Whether the column shows: the columns of the layer options (heating to reused) when a layer uses their
// option; the columns of the menu "Affichage" when their item is ticked and enabled (chosen); the others
// (name, thickness, material, conductivity) always.
bool SectionsColumnShown(int column, const TLayerOptionsInUse& used, bool chosen);
// Whether the item of the menu "Affichage" for the column can be ticked: the lifespan in LCA mode only.
bool ColumnChoiceEnabled(int column, bool lcaMode);
// A layer row is grey and italic (outside its lifespan and cost-code cells) when its material comes from a
// library record that is no longer for sale in the material's country.
bool LayerNoLongerForSale(const TMatLayer& layer);

// ---- the options menu of a layer row

// Whether the item of a layer option shows in the layer's menu and can be clicked: an air layer offers only
// "LCA only"; the options that count for the LCA only (not renewed, structures, reused) show in LCA mode;
// the non-bearing structure not for a door or an interior element; "LCA only" and "not renewed" exclude each
// other (the one not set is greyed while the other is set).
struct TOptionItem {
  bool shown = false, enabled = false;
};
TOptionItem LayerOptionItem(const TMatLayer& layer, TMatLayerOtherOption option, bool lcaMode,
                            bool doorOrInternal);
// "Ecobilan du matériau" shows for a layer of a solid material in LCA mode.
bool LayerLCAShown(const TMatLayer& layer, bool lcaMode);

// ---- values shown

// The thickness a layer shows: its material's fixed one when it has one, else its own.
long double DisplayedLayerThickness(const TMatLayer& layer);
// The thickness of a section: from its first to its last layer that is not air (air at either side does not
// count).
long double SectionDisplayThickness(const TMatSection& section);

// ---- slightly ventilated air layers

bool IsLowVentilation(TMatLayerAirOption option);
// The slightly ventilated options the layer may take: the one another layer of the construction already
// uses (the first such layer of the last section holding one), or all three when none does.
QList<TMatLayerAirOption> AllowedLowVentilationOf(const TMatSections& sections, int section, int layer);

// ---- in-place editing of a layer row

// A thickness typed in the tree, in the unit shown (cm or mm), is taken from 0.01 to 100000; anything else
// leaves the layer as it was.
bool TypedThicknessInRange(double shown);

// A layer's thickness can be typed unless the layer counts for the LCA only with a fixed LCA mass (its
// thickness means nothing then); its lifespan only in LCA mode under a norm that takes the layers' own
// lifespans (layerLifespans). No other column is edited in place.
bool LayerCellEditable(const TMatLayer& layer, int column, bool lcaMode, bool layerLifespans);

// What a typed thickness (metres) does to the layer.
enum class TThicknessEntry {
  taken,   // stored as the layer's thickness
  fixed,   // refused: the material is made in one thickness only (the user is told)
  invalid  // refused: not above 0
};
TThicknessEntry CheckLayerThickness(const TMatLayer& layer, long double thickness);

// ---- commands of the selected row (section s, layer l; -1 when absent)

struct TEditorActionState {
  bool proportion = false, offset = false;  // the section panel's inputs (sections after the first)
  bool area = false, addLayer = false;      // a section or a layer row
  bool layerCommands = false;               // insert before, modify, replace, delete, options, LCA of a layer
  bool move = false;                        // towards the interior or the exterior
  bool sectionCommands = false;             // duplicate, delete, invert (a section row)
};
TEditorActionState EditorActionState(int section, int layer);

// ---- changes of the sections

// Moves the section by step (-1 towards the first, +1 towards the last), wrapping at both ends. Each position
// keeps its relative proportion; everything else, the offset included, moves with the section. The new
// position, or -1 when nothing moved.
int MoveSectionOf(TMatSections& sections, int section, int step);
// "Mettre toutes les couches Hors rénovation": every layer gets the option "not renewed"; nothing else of the
// layers changes (an LCA-only layer keeps that option and its fixed LCA mass).
void SetAllLayersNotRenewed(TMatSections& sections);

// ---- drag and drop of a layer in the tree
// Where a layer dropped on a row goes, as the tree's drop indicator shows it: on a section row (rowLayer
// -1) the first place of that section; on a layer row (rowLayer its index in its section) that row's place
// when dropped above or on the row, the place after it when dropped on the row's bottom band. rowTop,
// rowHeight and y in pixels of the tree.
int LayerDropPosition(int rowLayer, int rowTop, int rowHeight, int y);
// Whether the layer (section, layer) may be dropped on a row (rowLayer -1: a section row): a move onto its
// own row is refused; a copy may go anywhere.
bool LayerDropAllowed(int section, int layer, int rowSection, int rowLayer, bool copy);

// ---- pages and what the form shows around them

// Which pages the form shows: the condensation page with the building-physics module, the LCA page and the
// grey-energy label in LCA projects only.
struct TEditorPages {
  bool condensation = false, lca = false, greyEnergy = false;
};
TEditorPages EditorPages(bool lcaProject, bool physicsModule);

// The IFC file is made for constructions of one or two sections only.
bool IFCExportPossible(int sectionCount);

// How the drawing of the construction is framed for the element it belongs to: the pair of "Intérieur" /
// "Extérieur" labels shown (1: left and right, for a wall or no element; 2: below and above, for a roof;
// 3: above and below, for a floor), the sections' shares below the drawing (roof, floor) or beside it, and a
// floor's shares from its last section to its first (a floor is drawn with its first section at the right).
struct TDrawingFrame {
  int sideLabels = 1;
  bool sharesBelow = false;
  bool sharesReversed = false;
};
TDrawingFrame DrawingFrame(TParentEnveloppeType envelope);

// The sign beside the results: an error for a section without layer, no section or condensation that does
// not dry out, a warning for any other construction warning or condensation that dries out, else none.
enum class TConstructionSign { none, warning, error };
TConstructionSign ConstructionSign(TNormalizeMatWarnings warnings, TGlaserRisk risk);

// ---- LCA page

// The divisor of the page's values: the project's lifespan, at least 1, with "Impacts/an"; 1 otherwise.
double LCADivisor(bool byYear, int projectLifespan);
// The mass of a material row is shown in blue and bold when the row has no thickness ("-": a layer counted
// for the LCA only with its own fixed mass).
bool LCAMassHighlighted(const QString& thicknessText);

// ---- condensation page

// The verdict of a checked section: no condensation, condensation that dries out within the year, or
// condensation that stays (risk and whether a layer or an interface holds moisture at all).
enum class TCondensationVerdict { none, driesOut, staysWet };
TCondensationVerdict CondensationVerdict(TGlaserRisk risk, bool moistureFound);

// ---- condensation table

// The twelve months of the table in their order: from the first month of the balance (January when the
// balance has none, firstMonth 0), following the calendar and wrapping after December.
QList<int> CondensationTableMonths(int firstMonth);
