#pragma once

// The stages PlanIfcImport makes a plan in, each a rule of its own: the title, the materials merged by name,
// the constructions of the elements, the situation of each element, the element groups, the materials'
// library proposals, the outside of each layer set, the bearing layers and the energy reference area.
// PlanIfcImport runs them in that order; each reads what the earlier ones put into the plan.

#include <QHash>
#include <QSet>
#include <QString>

#include <utility>
#include <vector>

#include "uIfcImport.h"

// A layer thinner than this is no bearing layer by its kind (m): a floor's finish, a board.
inline constexpr double IfcMinBearingThickness = 0.05;

// The project's name: the model's project and building names, else the file's name.
QString IfcPlanTitle(const TIfcModel& model);

// What the materials, constructions and groups stages share while the plan is made: the plan's material of
// each model material (merged by name) and the construction of each layer set and single material.
class TIfcPlanIndex {
 public:
  TIfcPlanIndex(const TIfcModel& model, TIfcImportPlan& plan);
  const TIfcModel& model;
  TIfcImportPlan& plan;

  // ---- materials, merged by name
  // The plan material (index into plan.materials) of a model material, made at its first use; -1 for none.
  int materialIndex(int modelIdx);
  // Records that what (a layer set's layer, an element) uses the plan material, of that thickness (m).
  void usedBy(int planIdx, const QString& what, double thickness, bool air);
  // The plan material of a model material already met, -1 when none.
  int planMaterialOf(int modelIdx) const;

  // ---- constructions
  // The construction of the element's layer set (a part without one takes its aggregate's), made at its
  // first use; -1 when the element has no layer set or no layer of it has a thickness.
  int layerSetConstruction(const TIfcElement& e);
  // The construction of one material (plan material) in one thickness (whole millimetres, the body's
  // measured thickness), made at its first use; the first thickness of a material named after it, another
  // after it and its thickness.
  int singleMaterialConstruction(int material, long millimetres);
  // The build-up proposed for an element whose materials (plan materials, more than one; a slab's or roof's
  // one) come without thicknesses: the layers its type's name spells (IfcLayersNamedBy of
  // IfcSpelledTypeName; outside first, a floor's top first), each of the first of the materials not
  // yet taken whose name tells the layer's kind, else of a material named after the kind; made at its first
  // use for the type's name and materials; -1 when the name spells no layers.
  int buildUpProposal(const TIfcElement& e, const std::vector<int>& materials);
  // The plan material of that name, made (without model material) at its first use.
  int namedMaterial(const QString& name);

 private:
  QHash<QString, int> FMaterialByName;                       // normalised name -> index in plan.materials
  std::vector<int> FPlanMaterialOf;                          // model material -> plan material
  std::vector<int> FConstructionOfSet;                       // layer set -> construction
  QHash<std::pair<int, long>, int> FConstructionOfMaterial;  // plan material, thickness -> construction
  QSet<int> FMaterialsMade;                                  // plan materials with a construction made
  QHash<QString, int> FProposalOf;  // type name and materials -> proposed construction
};

// ---- spaces
// The model's spaces as the review shows them, heated or not as the model tells it (IfcSpaceHeatingOf, each
// judged once): the situations, the envelope's gaps and the energy reference area read it from the plan.
std::vector<TIfcSpaceChoice> IfcPlanSpaces(const TIfcModel& model);

// ---- situations
// What an element stands against, from what the model says and where it lies.
struct TIfcElementSituation {
  TIfcSituation situation = TIfcSituation::Unknown;
  // Where the model's word contradicts what lies below or beside, the situation is Unknown and this holds
  // what was found.
  TIfcSituation contradicted = TIfcSituation::Unknown;
  // Where no heated space lies on either side, the situation is Unknown and this holds the one proposed.
  TIfcSituation proposed = TIfcSituation::Unknown;
  // Where the model says nothing and a wall stands on its storey's outline, the situation is Unknown and
  // this holds what was found.
  TIfcSituation found = TIfcSituation::Unknown;
  // The share of its area in the envelope: a slab reaching past the building lies against the ground only
  // for its part under it; the rest (paving) is none (1 for all the others).
  double share = 1;
};
// One per element of the model, in this order of rules: windows and doors of a roof (skylights) against the
// exterior; floor finishes (coverings of floors and ceilings, slabs thinner than a floor that bears)
// interior, counted with the floor they lie on; footings (slabs on the ground lying under their storey's
// largest one) interior, counted with the floor they bear; then, where what lies beyond both faces is known
// (IfcSidesOf: a heated room, an unheated one, the ground, the outside air), that, checked against what the
// model says (contradicted where they disagree, found where it says nothing, proposed interior where no
// heated room lies on either side; a slab against the ground only for its share under the building); else,
// as where the storeys have no rooms: roofs against the exterior; walls and slabs with no heated space on
// either side (see the heated storeys of the energy reference area; parapets, walls of storeys without rooms,
// patios) proposed interior and asked; walls with spaces on both sides (party walls) interior; then what the
// model says and where the ground is, a wall the model calls interior with one side outside its storey's
// outline and the other within it (and the windows and doors in it) asked, the outside (or the ground) found.
// The spaces are judged heated or not as spaces tells (the plan's, with the user's choices; one per space of
// the model); without, as the model tells (IfcPlanSpaces).
std::vector<TIfcElementSituation> IfcElementSituations(const TIfcModel& model);
std::vector<TIfcElementSituation> IfcElementSituations(const TIfcModel& model,
                                                       const std::vector<TIfcSpaceChoice>& spaces);

// Says which storeys the situations were judged on by their rooms (what lies on each side of the elements,
// see IfcSidesOf) and which by their walls' outline (storeys without rooms); nothing where no storey has
// rooms.
// The slabs and roofs of which only a part lies in the envelope (see TIfcElementSituation::share) are said
// with their areas in it and out of it, and their shares kept (TIfcImportPlan::areaShares).
void IfcPlanSideRemarks(const TIfcModel& model, const std::vector<TIfcElementSituation>& situations,
                        TIfcImportPlan& plan);

// ---- groups
// The element groups of the model's elements (an aggregate whose parts are elements through its parts), by
// kind, construction, situation and, for windows and doors, type, size and frame; makes the constructions
// and uses the materials as it goes. Groups whose names repeat are told apart; the materials of
// constructions are marked layered.
void IfcPlanGroups(TIfcPlanIndex& index, const std::vector<TIfcElementSituation>& situations);

// ---- members
// The member groups of the model's beams, columns, members, footings, piles and plates, by kind, type name
// and material (their first: the one of their material, material list, profile set, or their layer set's
// first layer of a material); uses their materials as it goes (each marked layered: the project makes one
// layer of it) and says the members of unknown volume.
void IfcPlanMembers(TIfcPlanIndex& index);

// ---- build-ups
// One remark per group whose build-up is unknown: its proposal (IfcBuildUpText) with the U-value it gives,
// and the U-value the model states.
void IfcPlanBuildUpRemarks(const TIfcModel& model, TIfcImportPlan& plan, const TMaterialList* registry);

// ---- envelope gaps
// Says where the heated storeys lack a roof (no roof element, no slab on a storey above the highest) or a
// lowest floor (no slab on the lowest or below it).
void IfcPlanEnvelopeGaps(const TIfcModel& model, TIfcImportPlan& plan);

// ---- proposals
// The library material proposed for each material of the plan (see PlanIfcImport).
void IfcProposeMaterials(TIfcImportPlan& plan, const TMaterialList* registry, const QString& choicesFile);

// ---- sides
// The outside of each layer set from the sides its elements tell (see TIfcConstructionPlan::outsideFirst).
void IfcPlanLayerSides(const TIfcModel& model, TIfcImportPlan& plan);

// ---- bearing layers
// The bearing layers of each construction: those the model says bear (the IFC4 layers of category
// LoadBearing; else, where one of its walls, slabs or roofs is LoadBearing, the structural layer by kind,
// else its thickest layer that is no air nor cladding), and where the model says nothing or false the
// structural layer by kind: the thickest layer at least IfcMinBearingThickness thick whose library material
// (the one proposed, else the kind its name tells) is by its record concrete (lightweight concrete among it),
// masonry, natural stone, timber or steel, whatever its density, with the other layers of its name. A leaf of
// masonry, concrete or stone of 120 mm or less on the outer side of studs, a cavity or an insulation with a
// structure behind it (studs, or a further layer of a bearing kind) is a cladding and bears nothing.
// Coverings and curtain walls bear nothing.
void IfcPlanBearingLayers(const TIfcModel& model, TIfcImportPlan& plan, const TMaterialList* registry);

// ---- energy reference area
// The energy reference area and how each storey counts in it, of the spaces' heating as plan.spaces holds
// it (IfcPlanSpaces).
void IfcPlanEnergyReferenceArea(const TIfcModel& model, TIfcImportPlan& plan);
