#pragma once

// The LCA of one material layer of a construction: a grid with one row per phase and one column per
// current indicator, and four charts of the chosen phases, optionally per year of the building's lifespan.
// The caller creates the dialog, calls ShowLCA with the layer's computed record and frees it.

#include <QDialog>

#include "uLCATypes.h"

QT_BEGIN_NAMESPACE
class QCheckBox;
class QPushButton;
QT_END_NAMESPACE

class TLCAPhasePanel;

class TfmLayerLCA : public QDialog {
  Q_OBJECT
 public:
  explicit TfmLayerLCA(QWidget* parent = nullptr);

  // Copies the layer, draws it and shows the dialog modally.
  void ShowLCA(const TLCAMaterial& mat);
  // Copies the layer and draws it (ShowLCA without showing).
  void setLayer(const TLCAMaterial& mat);
  void DrawLayerLCA();
  // Prints the grid and charts as a picture report titled with the dialog's caption, the layer's data set
  // as subtitle, without the chart options.
  void PrintLayerLCA();
  // 1, or the lifespan of the current project (the norm's default without one), at least 1, per year.
  double divisor() const;

  TLCAPhasePanel* phases() const { return FPhases; }
  QCheckBox* byYear() const { return ckItem__ImpactsByYear; }
  QPushButton* printButton() const { return bb__Print; }

 private:
  TLCAMaterial FLCAMat;
  TLCAPhasePanel* FPhases = nullptr;
  QCheckBox* ckItem__ImpactsByYear = nullptr;
  QPushButton* bb__Print = nullptr;
};
