#pragma once

// The concrete calculator: composes one cubic metre of concrete from a recipe (constituents in kg/m³, their
// transport distances by lorry and by train, the reinforcing steel), values it against the UVEK table of
// the program's LCA reference data (dmLCA()) and shows its density, its four impacts per m³ with or without
// the elimination of the concrete, and a pie chart of the constituents' shares for one indicator.
//
// Recipes come from the program's generic recipes (read only, "LCA/concrete/concreteDefault.dat") and the
// user's own ("customdata/concrete.dat" in the user option folder), saved whenever the dialog closes
// ("Fermer", "OK" or "Annuler"). Generic recipes cannot be changed: "new recipe" copies the current one into
// the user's recipes.
//
// From the current recipe the dialog prints a report, creates a user material with the per-kilogram values
// (through the material search's data page, EditMaterialData, where the user completes and stores it), or
// hands the recipe's inventory to the caller (SelectConcrete).
//
//   TfmConcrete dlg(parent);
//   TLCAInventory inv;
//   if (dlg.SelectConcrete(inv) == QDialog::Accepted) { inv.Calc(); ... }

#include <QColor>
#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>

#include "uLCAConcrete.h"
#include "uMemTable.h"
#include "uReportEngine.h"

class QAbstractButton;
class TdmReportLCA;
class QChartView;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPieSeries;
class QPushButton;
class QRadioButton;
class QToolButton;
class TNumericEdit;

// The per-kilogram values of a material made from a recipe, handed to whoever creates the material.
struct TConcreteMaterial {
  QString name;         // the recipe's name in the active language
  int density = 0;      // kg/m³, rounded
  QStringList lcaData;  // "NRE=…", "CED=…" (MJ/kg), "GWP=…", "UBP=…", "CBIO=…" per kg, '.' decimals
  bool reinforced = false;  // the recipe holds reinforcing steel
};
// Creates the material; returns an empty text when it was created, else the reason in the program's words.
using TConcreteMaterialCreator = std::function<QString(const TConcreteMaterial&)>;
// Puts another creator in place of the program's material registry (none: the registry of the central
// data module, when it has one).
void SetConcreteMaterialCreator(TConcreteMaterialCreator creator);

class TMaterialList;
class TTranslater;
struct TSimpleMatEditRec;
// A new material of the user's library in the registry, of group concrete with every usage, named by the
// recipe in every language, with the recipe's density and its per-kilogram values as the material's own
// LCA data, and the thermal values of plain or reinforced concrete of the shipped library (conductivity
// 2.0 or 2.3 W/(m·K), 1000 J/(kg·K), μ 80; CTE catalogue); the libraries are then saved. An empty text when
// it was made and saved (its identifier in *id), else the reason.
QString CreateConcreteUserMaterial(TMaterialList& list, const TConcreteMaterial& material,
                                   QString* id = nullptr);
// The edit record from which the material search's data page (EditMaterialData) creates a material: no
// material yet, the recipe's name in every language of the dictionary (four without one), its density and
// its per-kilogram lines.
TSimpleMatEditRec ConcreteMaterialRecord(const TConcreteMaterial& material, const TTranslater* dico);
// Opens the calculator for browsing (modal) and frees it; the dialog's result.
int ShowConcretes(QWidget* parent = nullptr);

class TfmConcrete : public QDialog {
  Q_OBJECT

 public:
  // Number of chart colours: the ten constituents and the production process; the steel has its own.
  static constexpr int ColourCount = cepBase + 1;

  explicit TfmConcrete(QWidget* parent = nullptr);
  ~TfmConcrete() override;

  // Shows the dialog with "OK" and "Annuler"; afterwards builds the working recipe's inventory (not
  // calculated) into inv whatever the answer, and returns the dialog's result.
  int SelectConcrete(TLCAInventory& inv);
  // Shows the dialog with "Fermer" only; inv is emptied. Returns the dialog's result.
  int ShowConcrete(TLCAInventory& inv);

  // The inventory of the working recipe per m³ (not calculated).
  void BuildConcreteInventory(TLCAInventory& inv, bool* steelCapped = nullptr) const;
  // Recalculates the working recipe and shows its results and chart.
  void RefreshConcreteResults();
  // Enables the controls for the working recipe.
  void UpdateRecipeControls();
  // The report of the working recipe, laid out.
  TPreparedReport PrepareReport();
  // The same with the given report module, which keeps the report filled.
  TPreparedReport PrepareReport(TdmReportLCA& module);
  // Creates a material from the working recipe: through the installed creator, else through the material
  // search's data page on the program's material registry. False with a message when the recipe has no
  // mass, there is neither creator nor registry, or the creator refuses; false without one when the user
  // cancels the data page.
  bool CreateMaterial();
  // Removes the current user recipe after asking; only while the user's recipes are the working table.
  void DeleteRecipe();
  // Copies the working recipe into the user's recipes as a new recipe, which becomes the working one.
  void NewRecipe();
  // Saves the user's recipes; false with the message shown when the file cannot be written.
  bool SaveUserRecipes();

  TMemTable& genericRecipes() { return kbmRecipesDef; }
  TMemTable& userRecipes() { return kbmRecipes; }
  TMemTable& workingRecipes() const { return *FWorking; }
  // The last calculated inventory and the result shown (per m³).
  const TLCAInventory& inventory() const { return FInventory; }
  const TLCAImpact& result() const { return FResult; }
  QPieSeries* pieSeries() const { return FPie; }
  // The colour of a chart position (0..10, or cepSteel).
  QColor colour(int position) const;
  void setColour(int position, const QColor& colour);
  // The last message the dialog showed (tests read it).
  const QString& lastMessage() const { return FLastMessage; }

  // Controls (object names as the member names; texts through the translator).
  QRadioButton* rbDefaultConcrete = nullptr;
  QRadioButton* rbUserConcrete = nullptr;
  QComboBox* cbDefaultConcrete = nullptr;
  QComboBox* cbUserConcrete = nullptr;
  QToolButton* bbNew = nullptr;
  QToolButton* bbDelete = nullptr;
  QLineEdit* edName = nullptr;
  QComboBox* cbUse = nullptr;
  QComboBox* cbNPK = nullptr;
  QGroupBox* gbComposition = nullptr;
  std::array<TNumericEdit*, cepBase> edQuantity{};
  std::array<TNumericEdit*, cepBase> edLorry{};  // none for water
  std::array<TNumericEdit*, cepBase> edTrain{};  // none for water
  QComboBox* cbCement = nullptr;
  std::array<QToolButton*, ColourCount> colButtons{};
  QToolButton* colSteel = nullptr;
  QGroupBox* gbSteel = nullptr;
  QRadioButton* rbSteelKg = nullptr;
  QRadioButton* rbSteelPercent = nullptr;
  TNumericEdit* edSteelKg = nullptr;
  TNumericEdit* edSteelPercent = nullptr;
  QComboBox* cbSteelType = nullptr;
  QLabel* laSteelCapped = nullptr;  // shown when the recipe holds more steel than the cubic metre
  TNumericEdit* edDensity = nullptr;
  TNumericEdit* edNRE = nullptr;
  TNumericEdit* edCED = nullptr;
  TNumericEdit* edGWP = nullptr;
  TNumericEdit* edUBP = nullptr;
  QRadioButton* rbManufOnly = nullptr;
  QRadioButton* rbManufElim = nullptr;
  QComboBox* cbIndicator = nullptr;
  QChartView* chart = nullptr;
  QPushButton* btClose = nullptr;
  QPushButton* btCancel = nullptr;
  QPushButton* btOK = nullptr;
  QPushButton* btCreateMaterial = nullptr;
  QPushButton* btReport = nullptr;

 public slots:
  // The translator's hook (it calls AfterTranslate(int) with the active language): the recipe combos and the
  // name edit follow the active language.
  void AfterTranslate(int langId = -1);
  void done(int result) override;

 private:
  void buildControls();
  void loadRecipes();
  void loadColours();
  void setWorking(TMemTable* table);
  void fillCombo(QComboBox* combo, TMemTable& table);
  void showRecipe();
  void writeNumber(const QString& column, const TNumericEdit* edit);
  void writeValue(const QString& column, const QVariant& value);
  void onRecipeChosen(QComboBox* combo, TMemTable& table, int index);
  void onNameEdited(const QString& text);
  void onSteelUnit(int unit);
  void chooseColour(int position);
  void showReport();
  void showMessage(const QString& text);
  int activeLang() const;

  TMemTable kbmRecipesDef;
  TMemTable kbmRecipes;
  TMemTable* FWorking = nullptr;
  QString FUserFile;
  bool FLoading = true;
  bool FShowingRecipe = false;
  TLCAInventory FInventory;
  TLCAImpact FResult;
  QPieSeries* FPie = nullptr;
  std::array<QColor, ColourCount> FColours{};
  QColor FSteelColour;
  QString FLastMessage;
};
