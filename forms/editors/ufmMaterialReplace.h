#pragma once

// The material replacement dialog of the construction editor: it shows the material to replace, lets the
// user choose its replacement in the material search (without thickness), warns when the replacement has
// another fixed thickness, and asks whether to replace it in the current section only or in the whole
// construction. It changes no construction: the caller applies the answer.
//
//   bool whole = false;
//   if (const TMaterial* with = ShowMaterialReplace(this, registry, layer.material, whole)) ...

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;
class TMaterial;
class TMaterialList;

// Chooses the replacement, starting from the given material; true when one was chosen.
using TReplacementChooser = std::function<bool(QWidget* parent, const TMaterial*& material)>;

// The replacement on OK (whole: true when "dans toute la construction" was chosen); null on Cancel, with
// whole unchanged.
const TMaterial* ShowMaterialReplace(QWidget* parent, TMaterialList* registry, const TMaterial* material,
                                     bool& inWholeConstruction);

class TfmMaterialReplace : public QDialog {
  Q_OBJECT

 public:
  TfmMaterialReplace(const TMaterial* replaced, TReplacementChooser chooser, QWidget* parent = nullptr);

  const TMaterial* replaced() const { return FMatReplaced; }
  const TMaterial* replacement() const { return FMatReplaceWith; }
  bool inWholeConstruction() const;
  // The choice of the replacement ("Matériel remplacé par...").
  void ChooseReplacement();
  void UpdateReplaceState();

  QLabel* laMatReplaced = nullptr;
  QLabel* laMatReplaceWith = nullptr;
  QLabel* la__WarnFixedThicknessReplace = nullptr;
  QPushButton* bb__MatReplaceWith = nullptr;
  QRadioButton* rbSectionOnly = nullptr;
  QRadioButton* rbWholeConstruction = nullptr;
  QPushButton* bb__Ok = nullptr;
  QPushButton* bb__Cancel = nullptr;

 private:
  const TMaterial* FMatReplaced;
  const TMaterial* FMatReplaceWith;
  TReplacementChooser FChooser;
};
