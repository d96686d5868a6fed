#pragma once

// The review of an IFC model before the new project is made (File > Import an IFC model): the element
// groups of the plan (type, name, construction or frame, count, area with where it came from, the U-value
// the model states beside the one computed for the construction, marked where they differ by more than
// 10 %, situation),
// the model's materials with the library material proposed for each and the thickness their layers take
// (the model's, or the library product's that replaces it, and why), and the energy reference area with the
// building category that takes it and how it was made storey by storey. Each construction of the model
// shows its outside layer, and the user may turn the construction round; its bearing layer, proposed or
// taken from the model (with the model's "not load-bearing" beside a proposal), the user may set or clear.
// The user sets the situations the model leaves open ("? to be specified"), chooses a library construction
// for groups without one, changes a window's frame, and confirms or replaces a proposed material through the
// material search. OK stays disabled while the plan lacks something (the label under the tables says what);
// it asks first when materials remain without a library material. The dialog edits the plan it is given and
// computes nothing: it shows what the reading gave.

#include <QDialog>

#include <functional>

#include "uIfcImport.h"

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTableWidget;
class TMaterialList;

class TfmIfcImport : public QDialog {
  Q_OBJECT

 public:
  // Chooses a library material (the material search); true with its identifier (TMaterial::id).
  using TMaterialChooser = std::function<bool(QWidget* parent, QString& materialId)>;
  // Chooses a library construction for an element of the envelope type; true with its identifier and name.
  using TConstructionChooser =
      std::function<bool(QWidget* parent, TParentEnveloppeType type, QString& constructionId, QString& name)>;

  enum GroupColumn {
    gcKind,
    gcName,
    gcConstruction,
    gcCount,
    gcArea,
    gcAreaOrigin,
    gcStatedU,
    gcComputedU,
    gcSituation,
    gcOutside,
    gcBearing,
    GroupColumns
  };
  enum MaterialColumn { mcName, mcUsedBy, mcThickness, mcProposal, mcOrigin, mcReplace, MaterialColumns };

  // The plan is edited in place (not owned; it outlives the dialog); registry names the proposals.
  TfmIfcImport(TIfcImportPlan& plan, const TMaterialList* registry, QWidget* parent = nullptr);

  // The model the plan was made of (not owned; it outlives the dialog): the U-values of the groups'
  // constructions are computed from it and shown beside those the model states. Without it, only the
  // stated ones are shown.
  void setModel(const TIfcModel* model);
  // The replace and choose buttons follow the choosers given.
  void setMaterialChooser(TMaterialChooser choose);
  void setConstructionChooser(TConstructionChooser choose);

  QTableWidget* groupsTable() const { return FGroups; }
  QTableWidget* materialsTable() const { return FMaterials; }
  QDoubleSpinBox* energyReferenceArea() const { return FEra; }
  QLabel* missingLabel() const { return FMissing; }
  QLabel* eraStoreysLabel() const { return FEraStoreys; }
  QScrollArea* notesArea() const { return FNotes; }
  QPushButton* okButton() const;

  // The texts in the active language.
  void AfterTranslate();

 private:
  void fillGroups();
  void fillMaterials();
  void updateState();
  void showNotes();
  void fitToScreen();
  void fitGroupColumns();
  void fillUValues(int group);
  void fillUValues(int group, std::optional<double> u);
  void fillAllUValues();
  void chooseConstruction(int group);
  void turnRound(int construction);
  QWidget* bearingCell(int group);
  void replaceMaterial(int material);
  void okClicked();
  QString materialName(const QString& id) const;

  TIfcImportPlan& FPlan;
  const TIfcModel* FModel = nullptr;
  const TMaterialList* FRegistry;
  TMaterialChooser FChooseMaterial;
  TConstructionChooser FChooseConstruction;
  QLabel* FGroupsTitle = nullptr;
  QLabel* FMaterialsTitle = nullptr;
  QLabel* FEraLabel = nullptr;
  QLabel* FEraOrigin = nullptr;
  QLabel* FEraStoreys = nullptr;
  QTableWidget* FGroups = nullptr;
  QTableWidget* FMaterials = nullptr;
  QDoubleSpinBox* FEra = nullptr;
  QComboBox* FCategory = nullptr;
  QLabel* FMissing = nullptr;
  QScrollArea* FNotes = nullptr;  // the storeys' lines and what is missing
  QDialogButtonBox* FButtons = nullptr;
};
