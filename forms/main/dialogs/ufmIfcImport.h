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
// Each space of the model is shown heated or not with why (its design temperature, a word of its name, its
// clear height, or nothing against it); the user may turn it, and the storeys' lines and the energy
// reference area follow (choosing what the model told turns it back).
// The review starts with every proposal taken (IfcTakeProposals, as vitrel-ifc --building takes them): the
// situations found or proposed, the build-ups a type's name spells, the library materials; OK with these
// defaults makes the building the command line gives. The label under the tables names what OK waits for
// and, apart, every group left out unless the user gives it a construction. A line under the groups' table
// says what the user's last choice of a construction or situation makes of its group: the U of its
// construction and the LCA of its element, as the project will compute them (IfcGroupLCA).
// The user sets the situations the model leaves open ("? to be specified"), chooses a library construction
// for groups without one, changes a window's frame, and confirms or replaces a proposed material through the
// material search. OK stays disabled while the plan lacks something (the label under the tables says what);
// it asks first when materials remain without a library material. A U-value computed with the placeholder
// values of a model material without library material is marked, the mark explained under the tables. The
// dialog edits the plan it is given and computes nothing: it shows what the reading gave.
// The tables hold no widget per cell: a cell that takes a choice (situation, frame, bearing layer) opens its
// list when it is clicked (or F2 pressed on it), and a cell that acts (choose a construction, turn round,
// replace a material) is painted as a button and acts when it is clicked (or the space bar pressed on it);
// so a model of thousands of groups opens at once. The groups' rows are filled in slices: those a screen
// shows at once, the others in slices between the window's events (the window answers all along); OK waits
// until every row is filled ("filling" false, then filled()).

#include <QDialog>

#include <functional>
#include <vector>

#include "uIfcImport.h"

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QTimer;
class QVBoxLayout;
class TMaterialList;

class TfmIfcImport : public QDialog {
  Q_OBJECT
  Q_PROPERTY(bool filling READ filling NOTIFY filled)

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
  // The choices of the construction cell of a group whose build-up its type's name spells: that build-up,
  // what stands instead of it (the library's construction chosen, or nothing: the group is left out), and
  // the library to choose a construction from.
  enum BuildUpChoice { bcTaken, bcInstead, bcLibrary };
  enum MaterialColumn { mcName, mcUsedBy, mcThickness, mcProposal, mcOrigin, mcReplace, MaterialColumns };
  // The members' table (ufmIfcImportMembers.cpp): one row per member group.
  enum MemberColumn { ncKind, ncName, ncCount, ncVolume, ncVolumeOrigin, ncMaterial, ncLCA, MemberColumns };
  // The spaces' table: storey, space, heated (a choice: unheated, heated) and why.
  enum SpaceColumn { scStorey, scName, scHeated, scWhy, SpaceColumns };
  // What a cell holds beyond its text (item data roles): its kind (TCellKind); for a choice, its choices'
  // texts (QStringList) and the current one (int); for a button, whether it acts (bool); for a computed
  // U-value, whether placeholder values count in it (bool).
  enum CellRole { CellKindRole = Qt::UserRole + 1, ChoicesRole, ChoiceRole, EnabledRole, PlaceholderRole };
  enum class TCellKind { Text, Choice, Button };
  // The mark after a U-value computed with placeholder values.
  static constexpr char16_t PlaceholderMark = u'*';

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
  QTableWidget* membersTable() const { return FMembers; }
  QTableWidget* spacesTable() const { return FSpaces; }
  QDoubleSpinBox* energyReferenceArea() const { return FEra; }
  QPushButton* takeComputedEraButton() const { return FTakeComputedEra; }
  QLabel* missingLabel() const { return FMissing; }
  QLabel* eraStoreysLabel() const { return FEraStoreys; }
  // The line under the tables that explains the placeholder mark (hidden while no U-value carries it).
  QLabel* placeholderLabel() const { return FPlaceholders; }
  // The line under the groups' table that says what the last choice makes of its group: the U of its
  // construction and its LCA (empty until the user makes a choice).
  QLabel* choiceEffectLabel() const { return FChoiceEffect; }
  QScrollArea* notesArea() const { return FNotes; }
  QPushButton* okButton() const;

  // The texts in the active language.
  void AfterTranslate();

  // Whether rows of the groups' table remain to be filled (a large model's, between the window's events).
  bool filling() const;

 signals:
  // Every row of the groups' table is filled, its columns fitted.
  void filled();

 private:
  void fillGroups();
  void fillSlice(int rows);
  void showGroup(int group);
  void showGroupsOf(int construction);
  void fillMaterials();
  // The members' table under the groups' (hidden while the plan has no member group), and its rows.
  void addMembersTable(QVBoxLayout* layout);
  void fillMembers();
  void fillSpaces();
  void showSpace(int space);
  // The storeys' lines, and the energy reference area as the plan gives it.
  void showEraStoreys();
  void showEraOrigin();
  void followSpaceHeating();
  void updateState();
  QStringList leftOutLines() const;
  void addChoiceLine(QVBoxLayout* layout);
  void showChoiceEffect(int group);
  void showNotes();
  void fitToScreen();
  void fitGroupColumns();
  void fitColumnsToWidth();
  void fillUValues(int group);
  void fillUValues(int group, std::optional<double> u);
  void fillAllUValues();
  void showPlaceholderNote();
  void cellChosen(const QModelIndex& cell, int choice);
  void cellPressed(const QModelIndex& cell);
  void chooseConstruction(int group);
  void turnRound(int construction);
  void replaceMaterial(int material);
  void okClicked();
  QString materialName(const QString& id) const;
  // The construction of the model whose bearing layer a group's row shows; -1 for none.
  int bearingConstruction(int group) const;
  // Whether a group's construction cell offers the build-up proposed from its type's name.
  bool hasBuildUpProposal(int group) const;

  bool eventFilter(QObject* watched, QEvent* event) override;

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
  QLabel* FMembersTitle = nullptr;
  QTableWidget* FMembers = nullptr;
  QLabel* FSpacesTitle = nullptr;
  QTableWidget* FSpaces = nullptr;  // the model's spaces, heated or not (hidden without spaces)
  QDoubleSpinBox* FEra = nullptr;
  QPushButton* FTakeComputedEra = nullptr;  // shown while the area is one the user typed
  double FComputedEra = 0;                  // m², the area the plan computes (with the user's spaces)
  TIfcFigureOrigin FComputedEraOrigin = TIfcFigureOrigin::None;
  std::vector<bool> FSituationSet;  // per group: its situation set by the user (kept when spaces turn)
  QComboBox* FCategory = nullptr;
  QLabel* FMissing = nullptr;
  QLabel* FPlaceholders = nullptr;
  QLabel* FChoiceEffect = nullptr;
  QScrollArea* FNotes = nullptr;  // the storeys' lines and what is missing
  QDialogButtonBox* FButtons = nullptr;
  // The tables' columns at their one-line widths (fitColumnsToWidth narrows them from these).
  std::vector<int> FGroupWidths, FMaterialWidths;
  std::vector<int> FGroupLeast, FMaterialLeast;  // the least width each column narrows to
  std::vector<int> FGroupCutLeast;               // the least width the name and construction are cut to
  QStringList FSituationTexts;                   // the situations' texts, in their order
  int FFilled = 0;                               // the groups' rows filled, from the first
  QTimer* FFill = nullptr;                       // asks for the next slice of rows
};
