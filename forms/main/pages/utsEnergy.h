#pragma once

// The energy page of the main window: the six yearly consumptions of the project's energy element
// (heating, hot water, cooling, lighting, ventilation, equipment) with their units, the energy carriers
// of heating, hot water, cooling and the electrical uses, and the pre-dimensioning of the consumptions.
//
// Every edit is written into the energy element at once and marks it modified. The carriers are edited in
// the energy-vectors editor; a cancelled edit changes nothing. The electrical carriers are those of the
// lighting, copied into ventilation and equipment.

#include <QWidget>

#include <array>
#include <functional>

#include "uLCATypes.h"
#include "uOrmaElemRef.h"
#include "ufmMain.h"

class QComboBox;
class QLabel;
class QPushButton;
class TNumericEdit;
class TOrmaEnergy;
class TtsEnergyLCA;

inline constexpr int EnergyUseCount = 6;
inline constexpr int EnergyVectorButtonCount = 4;

class TtsEnergy : public QWidget, public TMainSheet {
  Q_OBJECT
 public:
  explicit TtsEnergy(TfmMain& frame, QWidget* parent = nullptr);

  // Fills the page from the energy element (the tree's focused node or after a pre-dimensioning).
  void ShowEnergyPage(TOrmaEnergy* energy);
  TOrmaEnergy* energy() const;

  void showElement(TOrmaElem* elem) override;
  // The energy element, after an edit asked for its results (RecalcCurrentNode).
  TOrmaElem* recalc() override;
  void fill() override;
  void afterTranslate() override;

  // The energy-vectors editor: edits the record's vectors and answers true with the carriers' names when
  // the user confirmed. By default the program's dialog; tests put their own here.
  using TVectorEditor = std::function<bool(QWidget* parent, TLCAEnergy& energy, TLCAConsumer consumer,
                                           TLCANorm norm, QString& names)>;
  void setVectorEditor(TVectorEditor editor) { FVectorEditor = std::move(editor); }
  // The pre-dimensioning: by default the program's dialog for the current project.
  void setPredimRunner(std::function<void(QWidget* parent)> runner) { FPredim = std::move(runner); }

  // The energy's LCA results, shown below the input (the view is taken into the page and writes the
  // carriers into the page's labels).
  void setResultsView(TtsEnergyLCA* view);
  TtsEnergyLCA* resultsView() const { return FResults; }

  // The record of use 0..5 (heating, hot water, cooling, lighting, ventilation, equipment).
  static TLCAEnergy& energyUse(TLCAEnergies& energies, int use);
  // The text of the carriers of a record in the active language.
  static QString VectorNames(const TLCAEnergy& energy);

  TNumericEdit* consoEdit(int use) const { return FConso[size_t(use)]; }
  QComboBox* unitCombo(int use) const { return FUnits[size_t(use)]; }
  QPushButton* vectorButton(int tag) const { return FVectorButtons[size_t(tag)]; }
  QLabel* vectorLabel(int tag) const { return FVectorLabels[size_t(tag)]; }
  QPushButton* predimButton() const { return cd__Predim; }

 private:
  void edConsoHeatingChange(int use);
  void cbHeating__ConsoUnitChange(int use);
  void cmdAddVectorHeatingClick(int tag);
  void cd__PredimClick();
  void showVectorLabels();
  void modified();
  bool handlersOff() const;

  TfmMain& FFrame;
  TOrmaElemRef<TOrmaEnergy> FEnergy;
  TVectorEditor FVectorEditor;
  std::function<void(QWidget*)> FPredim;
  std::array<TNumericEdit*, EnergyUseCount> FConso{};
  std::array<QComboBox*, EnergyUseCount> FUnits{};
  std::array<QLabel*, EnergyUseCount> FUseLabels{};
  std::array<QPushButton*, EnergyVectorButtonCount> FVectorButtons{};
  std::array<QLabel*, EnergyVectorButtonCount> FVectorLabels{};
  QLabel* laEnergyTitle = nullptr;
  TtsEnergyLCA* FResults = nullptr;
  QWidget* paEnergyResults = nullptr;
  QPushButton* cd__Predim = nullptr;
};
