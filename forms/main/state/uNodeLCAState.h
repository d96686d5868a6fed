#pragma once

// What the LCA views of the tree's nodes show, computed without widgets: the unit divisor of each view,
// the rows of the phase grids, of the window's materials grid, of the technical installations folder and of
// the energy uses, the status of an energy use, the tables of the elements folder (elements, materials,
// materials grouped over the building) and the side labels of the construction picture. The chart series
// made of these are in forms/main/pages/uNodeLCASeries.h; the views (forms/main/pages/utsNodeLCA,
// utsElemsFolder, the layer and comparison dialogs) only put them into their controls.
//
// Every divisor goes through ProjectLCADivisor (uProjectLCAState.h), so the tables and the charts of one
// view divide alike and every factor that is switched on is at least 1.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <vector>

#include "uBaseDatatypes.h"
#include "uLCAPrefs.h"
#include "uLCATypes.h"
#include "uProjectLCAState.h"

class TMemTable;
class TOrmaProject;
class TOrmaTechnical;

// ---- unit divisors

// The switches of an element or window view: per m² of the element (wins), per m² of reference area (only
// for a whole building), per year.
struct TElementUnitSwitches {
  bool byM2Element = false;
  bool byM2SRE = false;
  bool byYear = false;
};
// The switches that decide the divisor and the charts' per-m² flag of an element or window view.
TLCAUnitSwitches ElementUnits(const TElementUnitSwitches& s, bool isBLD);
// GetItemDivisor and GetWindowDivisor (ItemDivisor elsewhere): per element area a, else per reference area
// in whole-building mode, times the study period.
double ElementLCADivisor(const TElementUnitSwitches& s, bool isBLD, double elementArea, double sRef, int bls);
// The divisor above and the indicator titles of the same switches (ElementUnits).
TLCAUnitView ElementLCAUnitView(TdmLCA* lca, const TElementUnitSwitches& s, bool isBLD, double elementArea,
                                double sRef, int bls);

// ---- life-cycle phases

// The phase boxes that are checked and enabled.
struct TPhaseChoice {
  bool manufacturing = true, transport = true, replacement = true, elimination = true, total = true;
};
// One row of a phase grid: title identifier and French text, impacts (undivided), row colour.
struct TPhaseGridRow {
  const char* titleId;
  const char* titleDefault;
  TLCAImpacts impacts;
  int colour;
};
// Rows 1..5 of the phase grids: manufacture, transport, replacement, elimination, total.
QList<TPhaseGridRow> PhaseGridRows(const TLCAMatOutput& output, const TLCAPrefs& prefs);

// ---- window materials

// One section of a window: its first material's name and finished mass rounded to 2 decimals (text with a
// point), and the section's total impacts divided by the divisor.
struct TWindowSectionRow {
  QString name;
  QString mass;
  TLCAImpacts impacts;
};
// One row per section (the grid shows the first three; the chart takes every one).
QList<TWindowSectionRow> WindowSectionRows(const TLCAElement& element, double divisor);

// ---- technical installations folder and energy

struct TNamedImpactsRow {
  const char* titleId;
  const char* titleDefault;
  TLCAImpacts impacts;
  int colour;
};
// The seven parts in the folder's order (production, distribution, sanitary, electrical, ventilation,
// photovoltaics, solar thermal) with their phase totals and preference colours.
QList<TNamedImpactsRow> TechnicalFolderRows(const TLCAEquipments& equipment, const TLCAPrefs& prefs);
// The six energy uses (heating, hot water, cooling, lighting, ventilation, equipment).
QList<TNamedImpactsRow> EnergyRows(const TLCAEnergies& energies, const TLCAPrefs& prefs);
QList<const TLCAEnergy*> EnergyUses(const TLCAEnergies& energies);

// The status picture of an energy use: complete, incomplete or empty.
enum class TEnergyStatus { complete = 4, empty = 5, incomplete = 6 };
TEnergyStatus EnergyStatusOf(const TLCAEnergy& use);

// One building category of a technical part: the categories 1..12 whose summed system area is positive,
// with the systems' shares of the impacts (CalcLCAForAffect totals) divided by the divisor.
struct TTecCategoryRow {
  int category = 0;
  double area = 0;
  TLCAImpacts impacts;
};
QList<TTecCategoryRow> TechnicalCategoryRows(const TOrmaTechnical& part, double divisor);

// ---- elements folder

// The element records of the building that the comparison lists: all in LCA mode, otherwise none of the
// internal walls and floors; under the quick calculation neither these nor the elements of unheated zones.
bool ElementIsCompared(const TLCAElement& element, bool isLCA, bool quickCalc);

// The fields of the elements table (kbmElements) and of the two materials tables (kbmMaterials,
// kbmMaterialsG), made on an empty closed table.
void CreateElementsTableFields(TMemTable& table);
void CreateMaterialsTableFields(TMemTable& table);

// The project element's U value, dynamic U and heat capacity as the elements table shows them.
struct TElementPhysics {
  double valU = 0, udyn = 0, capatherm = 0;
};
using TElementPhysicsOf = std::function<TElementPhysics(const QString& elementId)>;

// Refills the elements table from the building's compared elements, values divided by max(divisor, 1);
// a row keeps the tick of the row with the same "orma_id" before, new rows are ticked. "factor" holds the
// element area (a real, shown with two decimals, so that a small element does not read 0).
// "typeName" is the translation (translate, as given) of the type's key ("Wall", "Roof", "Floor",
// "ItemWindow", "ItemDoor", "Wall_Int", "Floor_int"); "udyn_str" and "capatherm_str" the values with up to
// three decimals, "-" for a window.
void FillElementsTable(TMemTable& table, const TLCABuilding& building, bool isLCA, bool quickCalc,
                       double divisor, const TLCAPrefs& prefs, const TElementPhysicsOf& physics,
                       const std::function<QString(const QString&)>& translate = {});
// The key of an element type's name; empty for a component.
QString ElementTypeKey(TLCAElementType type);
// Refills both materials tables the same way (one row per material of each section; grouped: one row per
// material data set, mass and impacts summed, name, element and section of the last occurrence). Without
// refill both are left empty.
void FillMaterialsTables(TMemTable& materials, TMemTable& grouped, const TLCABuilding& building, bool isLCA,
                         bool quickCalc, double divisor, const TLCAPrefs& prefs, bool refill);
// Names the columns of a table, each (field, caption): its views are reset once when a caption changes
// (a view fitting its columns to their contents measures every row at each reset), not at all otherwise.
void NameTableColumns(TMemTable& t, const QList<QPair<QString, QString>>& captions);
// While one lives, the tables' views are not told of each change: the outermost one of several resets them
// once at its end, and they see the rows, the column titles and the current row together (a view fitting
// its columns to their contents measures every row at each reset).
class TQuietTables {
 public:
  explicit TQuietTables(std::initializer_list<TMemTable*> tables);
  ~TQuietTables();
  TQuietTables(const TQuietTables&) = delete;
  TQuietTables& operator=(const TQuietTables&) = delete;

 private:
  std::vector<TMemTable*> FTables;
};

// The footer of a number table: under the columns "imp1".."imp4" (names compared without regard to case) the
// total of that indicator divided by the divisor of the table's values (FormatImpactPerUnit: "-" for a
// divisor of 0); nothing under the other columns.
QStringList ImpactFooterTexts(const QStringList& columns, const TLCAImpacts& total, double divisor);

// The share of the ticked rows in the building total at position k (1..4), as "37%"; empty when k is out of
// range.
QString SelectedShareText(const TLCAImpacts& selected, const TLCAImpacts& buildingTotal, double divisor,
                          TIndPos k);

// ---- construction picture

// The texts of the picture's side labels: top left, and the second label (right for a wall, bottom for a
// roof or floor).
struct TConstructionSideLabels {
  bool interiorTopLeft = true;
  bool secondIsBottom = false;
  bool interiorSecond = false;
};
TConstructionSideLabels ConstructionSideLabelsOf(TParentEnveloppeType envelope, bool internal);
