#pragma once

// The concrete calculator's core: one cubic metre of concrete composed from a recipe (a row of a recipe
// table, columns of TLCATableKind::ConcreteRecipes) as an LCA inventory valued against the UVEK table of the
// program's LCA reference data module (dmLCA()), the elimination of concrete, the recipe files and the
// per-kilogram values of a material made from a recipe.
//
// Inventory of a recipe, in this order (the position is also the chart colour key of the dialog):
//   0..9  the constituents of ConcreteConstituents(), in kg per m³, each with its transports by lorry and
//         by train as sub-entries (tkm per tonne: distance in km) when their distance is > 0;
//   10    "base", the production process of the recipe's use (1 m³);
//   11    "Resource correction, gravel", −0.9 × (round + crushed gravel);
//   12    "Resource correction, sand", −0.9 × sand;
//   13    "steel", only with reinforcement: v × 7850 kg, the other entries scaled by (1 − v) before, v being
//         the steel's share of the volume. The transport distances stay as they are: the tonne-kilometres
//         follow the scaled mass of their constituent once.
//
//   TMemTable recipes; DefineLCATable(recipes, TLCATableKind::ConcreteRecipes);
//   LoadConcreteRecipes(fileName, recipes);
//   TLCAInventory inv; BuildConcreteInventory(recipes, 0, inv);
//   inv.Calc();  // inv.density in kg/m³, inv.impact per m³
//   TLCAImpact r = inv.impact + CalcConcreteElimination(inv.density);

#include <QString>
#include <QStringList>
#include <vector>

#include "uLCAInventory.h"

class TMemTable;

// Density of reinforcing steel, kg/m³.
constexpr double ConcreteSteelDensity = 7850;
// Share of the aggregates that the resource corrections take back.
constexpr double ConcreteAggregateCorrection = 0.9;
// Sub-entries count per this many kilograms of their constituent.
constexpr double ConcreteTransportBase = 1000;

// Data sets of the UVEK table.
inline const QString ConcreteLorryDataSet = QStringLiteral("48FD4E0A-F084-4A2B-A82C-177DF295A17E");
inline const QString ConcreteTrainDataSet = QStringLiteral("D89F4DF4-76C7-4CB9-AF7F-1CE6635B86DF");
inline const QString ConcreteEliminationDataSet = QStringLiteral("60F1562D-2A31-49E2-ADB2-937A0A37500C");
inline const QString ConcreteGravelCorrectionDataSet = QStringLiteral("101AD540-961C-4B9A-84C5-DD611860E6B5");
inline const QString ConcreteSandCorrectionDataSet = QStringLiteral("BD96F1E0-15E8-417B-874F-482A08855117");
inline const QString ConcreteSteelDataSet = QStringLiteral("30CD7D71-F9CB-413A-9232-A2EF9EBA02EA");
inline const QString ConcreteElectricSteelDataSet = QStringLiteral("9D912763-4033-4F7A-8A17-8C9C19BD8190");

// Positions of the entries that follow the constituents.
enum TConcreteEntryPos { cepBase = 10, cepGravelCorrection = 11, cepSandCorrection = 12, cepSteel = 13 };

struct TConcreteConstituent {
  QString name;          // entry name; also the quantity column, and "lorry_"/"train_" + name the transports
  QString dataSet;       // UVEK data set; empty for the cement (found by the recipe's cement type)
  QString label;         // French label on the form
  QString reportKey;     // report key of the quantity; + "TL" / + "TT" the transport keys (none for water)
  int red, green, blue;  // default chart colour; -1 for the system's dark-shadow colour
};
// The ten constituents in inventory order (positions 0..9).
const std::vector<TConcreteConstituent>& ConcreteConstituents();

// Name column of the active language: "name_fr" (0), "name_de" (1), "name_en" (2), "name_it" (3); French for
// any other.
QString ConcreteNameColumn(int lang);
// The guid of the UVEK row of the program's module whose cementID equals cementType (case included); empty
// when there is none, no module or no cement type.
QString ConcreteCementDataSet(const QString& cementType);
// The production process of a use (case ignored): "piles", "civil", "lean", else the building process.
QString ConcreteProcessDataSet(const QString& use);
// Share of the volume taken by steel in the current recipe: steelKgM3 / 7850 with steelunit 0, or
// steelPercentVol / 100 with steelunit 1, each only when > 0; otherwise 0. Steel fills at most the whole
// cubic metre: a larger share (a recipe file with more than 7850 kg or 100 %) gives 1, and capped says so.
double ConcreteSteelVolumeFraction(const TMemTable& recipes, bool* capped = nullptr);

// The inventory of the current row of recipes per m³ (not calculated), named by the name column of lang.
// An empty table gives only the process (quantity 1) and the two corrections (quantity 0). steelCapped
// tells whether the recipe's steel was more than the cubic metre holds and was taken as the whole of it.
void BuildConcreteInventory(const TMemTable& recipes, int lang, TLCAInventory& inv,
                            bool* steelCapped = nullptr);
// The impact of eliminating mass kilograms of concrete.
TLCAImpact CalcConcreteElimination(double mass);

// Recipe files (the ';' reference-table layout with Booleans "1"/"0"). Loading replaces the rows (false,
// table untouched, with a message when the file cannot be read); rows without a steelType read as 0. A table
// without the recipe columns gets them first.
bool LoadConcreteRecipes(const QString& fileName, TMemTable& recipes, QString* error = nullptr);
// Writes every row through a temporary file; false with a message when it cannot be written (the old
// file then stays). The folder is created when missing.
bool SaveConcreteRecipes(const QString& fileName, TMemTable& recipes, QString* error = nullptr);
// The generic recipes below an LCA folder ("LCA/" of the program folder): "concrete/concreteDefault.dat".
QString ConcreteDefaultRecipesFile(const QString& lcaPath);
// The user's recipes: "customdata/concrete.dat" in the user option folder; empty without services.
QString ConcreteUserRecipesFile();

// Appends a copy of the current row of source to recipes as the user's new recipe: not read-only, named
// "nouveau", "neu", "new", "nuovo"; the id is kept. The new row is current.
void AppendConcreteRecipeCopy(const TMemTable& source, TMemTable& recipes);

// A material made from a calculated inventory: its density rounded to the nearest integer (ties to even)
// and its per-kilogram values "NRE", "CED" (MJ), "GWP", "UBP", "CBIO" with the elimination of one kilogram
// (elimPerKg) added, as "key=value" lines with '.' decimals. False, nothing set, when the inventory has no
// mass (density ≤ 0): there are no per-kilogram values then.
bool ConcreteMaterialValues(const TLCAInventory& inv, const TLCAImpact& elimPerKg, int& density,
                            QStringList& lines);

// ---- What the calculator shows ----

// One slice of the constituents' chart: the entry's position (the colour key), its name and its impact for
// the chosen indicator.
struct TConcreteSlice {
  int position = 0;
  QString name;
  double value = 0;
};
// The slices of a calculated inventory for the indicator "GWP", "NRE", "CED" or "UBP" (case ignored; any
// other text gives GWP): every entry with a quantity > 0 except the two resource corrections, in order.
std::vector<TConcreteSlice> ConcreteChartSlices(const TLCAInventory& inv, const QString& indicator);
// The impact per m³ shown as result: the calculated inventory's, plus the elimination of its whole mass when
// withElimination is set.
TLCAImpact ConcreteResult(const TLCAInventory& inv, bool withElimination);
