#pragma once

// The rules of the construction editor that need no window: which cells of the sections tree can be edited,
// which commands the selected row enables, the thickness unit, the moves and the bulk option of the sections,
// and the months of the condensation table. The editor (ufmEditMaterials) and the material search ask them;
// the tests check them without a window.
//
//   if (LayerCellEditable(layer, colThickness, lca, layerLifespans)) startEditing();

#include <QList>

#include "uConstruction.h"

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

// ---- in-place editing of a layer row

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

// ---- condensation table

// The twelve months of the table in their order: from the first month of the balance (January when the
// balance has none, firstMonth 0), following the calendar and wrapping after December.
QList<int> CondensationTableMonths(int firstMonth);
