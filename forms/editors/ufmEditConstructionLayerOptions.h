#pragma once

// The options of one construction layer: integrated heating, air voids in the insulation, the heat loss of
// mechanical fasteners (calculated, per point or per length), the LCA options (load-bearing structure,
// renovation, LCA-only layer with its mass, reuse, the LCA of the fixings) and the inverted-roof correction
// of an insulation layer of a roof. The dialog works on a copy; the caller's layer changes only on OK.
//
//   if (EditLayerOptions(layer, evtp_roof)) store(layer);

#include <QDialog>

#include "uConstruction.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class TSimplePageControl;
class TSimpleSheet;

// Shows the dialog for the layer; true (and the layer changed) when closed with OK.
bool EditLayerOptions(TMatLayer& layer, TParentEnveloppeType envelopeType, QWidget* parent = nullptr);

class TfmEditConstructionLayerOptions : public QDialog {
  Q_OBJECT

 public:
  explicit TfmEditConstructionLayerOptions(QWidget* parent = nullptr);

  // Fills the controls from the layer (a copy is kept).
  void setLayer(const TMatLayer& layer, TParentEnveloppeType envelopeType);
  // Writes the controls into the layer (fields the dialog does not show keep their values).
  void writeLayer(TMatLayer& layer) const;
  // The mass of one fixing in kg from the controls (0 with the ψ type).
  double fixingMass() const;
  // Refreshes the fixing controls and the computed values.
  void refreshFixings();

  QTabWidget* pcPages = nullptr;
  QWidget* tsInvertedRoof = nullptr;
  QCheckBox* ckIntegratedHeating = nullptr;
  QRadioButton* rbAirVoids[3] = {};
  QRadioButton* rbMechCalc = nullptr;
  QRadioButton* rbMechPsi = nullptr;
  QRadioButton* rbMechChi = nullptr;
  // The fastener types' pages, one per type; Ctrl+Tab in them shows the next page and chooses its type.
  TSimplePageControl* pcMechFast = nullptr;
  TSimpleSheet* tsMechCalc = nullptr;
  TSimpleSheet* tsMechPsi = nullptr;
  TSimpleSheet* tsMechChi = nullptr;
  QLineEdit* enMeFaLambda = nullptr;
  QLineEdit* enMeFaNumPerM2 = nullptr;
  QLineEdit* enMeFaArea = nullptr;  // mm²
  QLineEdit* enMeFad1 = nullptr;    // mm
  QCheckBox* ckMeFaTotalypenetrate = nullptr;
  QLineEdit* enMeFaChi = nullptr;
  QLineEdit* enMeFaNumPerM2Chi = nullptr;
  QLineEdit* edMeFaProductChi = nullptr;
  QLineEdit* enMeFaPsi = nullptr;
  QLineEdit* edMeFaProductPsi = nullptr;
  QLineEdit* enMeFaPsiLength = nullptr;
  QGroupBox* gbStructure = nullptr;
  QRadioButton* rbSupStruct = nullptr;
  QRadioButton* rbSupStructNonBearing = nullptr;
  QCheckBox* ckNotRenewed = nullptr;
  QGroupBox* gbLCAOnly = nullptr;
  QCheckBox* ckMassLCA = nullptr;
  QLineEdit* enMassLCA = nullptr;
  QLabel* laMassLCAUnit = nullptr;
  QCheckBox* ckReused = nullptr;
  QGroupBox* gbFixings = nullptr;
  QRadioButton* rbFixKBOB = nullptr;
  QRadioButton* rbFixValues = nullptr;
  // The fixings' data pages: the reference material ("KBOB") or the user's values ("Valeurs"); Ctrl+Tab in
  // them shows the other page and chooses its kind of data.
  TSimplePageControl* pcFixLCAData = nullptr;
  TSimpleSheet* tsFixKBOB = nullptr;
  TSimpleSheet* tsFixValues = nullptr;
  QComboBox* cbKBOB = nullptr;
  QLineEdit* enFixNRE = nullptr;
  QLineEdit* enFixGWP = nullptr;
  QLineEdit* enFixCED = nullptr;
  QLineEdit* enFixUBP = nullptr;
  QCheckBox* ckFixLCAMass = nullptr;
  QLineEdit* enLCAFixMass = nullptr;  // g
  QLabel* laFixMass = nullptr;
  QLabel* laFixNumPerM2 = nullptr;  // the fastener's number of fixings per m²
  QLineEdit* enFixLCAL1 = nullptr;  // mm, with χ
  QLabel* laFixLCAL1 = nullptr;     // mm, the fastener's own length otherwise
  QLabel* laFixLCAL1Title = nullptr;
  QLineEdit* enFixLCADiam = nullptr;  // mm², with χ
  QLabel* laFixLCADiam = nullptr;     // mm², the fastener's own section otherwise
  QLabel* laFixLCADiamTitle = nullptr;
  QLabel* laFixLCAL2Title = nullptr;
  QCheckBox* ckFixLCADensitySpec = nullptr;
  QLineEdit* enFixLCADensity = nullptr;
  QLabel* laFixDensity = nullptr;
  QLineEdit* enFixLCAL2 = nullptr;  // mm
  QGroupBox* gbInvertedRoof = nullptr;
  QLineEdit* edAvgRainFactor = nullptr;
  QRadioButton* rbInvRoofType0 = nullptr;
  QRadioButton* rbInvRoofType1 = nullptr;
  QWidget* paInvRoofCalc = nullptr;
  QLineEdit* edDrainageFactor = nullptr;  // %
  QLineEdit* edThermalLossesInvertedRoof = nullptr;

 private:
  void buildControls();
  double referenceDensity() const;

  TMatLayer FLayer;
};
