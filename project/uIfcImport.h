#pragma once

// A new project from a building model read from an IFC file (uIfcModel.h), in two steps:
//
// 1. PlanIfcImport gathers the model's elements into element groups (one project element each): walls,
//    roofs, floors and coverings by envelope type, construction and situation; windows and doors by kind,
//    size and frame. It lists the model's materials (merged by name) with the library material proposed for
//    each, the energy reference area and what was left out. Nothing is computed beyond what the model gave;
//    the review dialog shows the plan and lets the user set what the model leaves open.
// 2. CreateIfcProject makes the project of a plan: one situation per adjacency used, one construction
//    element or window per group, one construction record per construction (the elements of a material
//    layer set share it), the energy reference area and the remarks.
//
// The situation of a group comes from what the model says (IsExternal of the common property set, the
// slab's type, the storey) checked against what lies on either side (see IfcElementSituations); where it
// says nothing, or nothing heated lies on either side, the group's situation is unknown and the project is
// not made until the user chose one (IfcPlanMissing). Construction groups without a construction of the model
// (no layers and no thickness) are left out with a remark unless the user gives them a library construction.
// Materials the library has no match for keep their layers with a project material of their name, whose
// thermal values are placeholders and which has no LCA data set: the element's LCA leaves that layer out
// (as not linked) and counts the others, and the remarks say so.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "uBaseDatatypes.h"
#include "uGlazing.h"
#include "uIfcModel.h"
#include "uLCATypes.h"

class TMaterial;
class TMaterialList;
class TOrmaProject;

// What an element group stands against; Unknown while neither the model nor the user said it.
enum class TIfcSituation { Unknown, Exterior, Ground, Unheated, Interior };
inline constexpr int IfcSituationCount = 5;

// The frame of an imported window or door: the program's default window, or a frame type of the catalogue
// for the frame material the model names.
enum class TIfcFrame { Default, Wood, PVC, Metal };
inline constexpr int IfcFrameCount = 4;
// The catalogue frame type of a frame choice (FrmWoodMetal, the default window's, for Default).
TWinFrameType IfcFrameType(TIfcFrame frame);

// Where a figure of the review comes from: the model's quantities, its geometry, a window's or door's overall
// width x height, or typed by the user.
enum class TIfcFigureOrigin { None, Quantity, Geometry, Typed, WidthHeight };
TIfcFigureOrigin IfcFigureOriginOf(TIfcSource source);

// The building categories of heated zones, which take the energy reference area.
inline constexpr int IfcFirstHeatedCategory = 1;
inline constexpr int IfcLastHeatedCategory = 12;

// How a material's proposal was found.
enum class TIfcMatchOrigin { None, Remembered, Name, Kind, User };

// One distinct material of the model (merged by name, case and accents ignored).
struct TIfcMaterialChoice {
  QString name;        // as the model writes it (the first spelling met)
  QString key;         // the name in lower case without accents: the model's materials of one key are one
  QStringList usedBy;  // the layer sets and elements that use it, each once
  double typicalThickness = 0;  // m, of the first layer using it (0 when no layer does)
  bool air = false;             // only used by air layers
  bool layered = false;  // a construction's layer is of it (not only a window's or door's material list)
  QString libraryId;     // the library material (TMaterial::id) proposed or chosen; empty: unmatched
  TIfcMatchOrigin origin = TIfcMatchOrigin::None;
  // The names of the members made of it (see IfcMaterialOfElementNames), each once.
  QStringList memberNames{};
  // Why the library material is proposed (the words of the name that tell it, the position that decides),
  // in the user's language; empty when none is.
  QString why;
};

// Where a construction's bearing layer comes from: none, the model (LoadBearing of its elements, the IFC4
// layer category), proposed by the layers' kind, or set by the user.
enum class TIfcBearingOrigin { None, Model, Kind, User };

// One layer of a build-up proposed from a type's name: a plan material (index into TIfcImportPlan::materials)
// and its thickness (m).
struct TIfcProposedLayer {
  int material = -1;
  double thickness = 0;
};

// One construction: a material layer set of the model, the one material of elements without layers, or the
// build-up a type's name spells for elements whose materials come without thicknesses (proposedLayers).
struct TIfcConstructionPlan {
  QString name;
  int layerSet = -1;  // index into TIfcModel::layerSets; -1 for a single material or a proposed build-up
  int material = -1;  // index into TIfcImportPlan::materials when layerSet is -1
  // The layers of a build-up proposed from the type's name (layerSet and material -1), outside first as the
  // name spells them (outsideFirst true).
  std::vector<TIfcProposedLayer> proposedLayers;
  // The layer set's first layer faces the outside: the construction takes the set's layers from the last
  // (the program lists layers from the interior). Found from the sides of the elements that use it (see
  // TIfcElement::layerSide; an element against the outside, the ground or an unheated space counts before
  // an interior one, each by its area); sideFromModel false when none told it (the set's first layer is then
  // taken as the interior one). The user may turn it round.
  bool outsideFirst = false;
  bool sideFromModel = false;
  // Of a floor's or roof's layer set whose side nothing in the model tells: the side guessed from the kinds
  // of its end layers (a roof's covering, a floor's finish lie up; a ceiling's plaster, the blinding under a
  // ground slab lie down), none where they tell nothing. sideGuessed() while outsideFirst is still that
  // guess.
  std::optional<bool> guessedOutsideFirst;
  bool sideGuessed() const { return guessedOutsideFirst && *guessedOutsideFirst == outsideFirst; }
  // The names of the set's first and last layers of some thickness (their material, else the layer's name,
  // else an air layer); empty for a single material.
  QString firstLayerName, lastLayerName;
  const QString& outsideLayerName() const { return outsideFirst ? firstLayerName : lastLayerName; }
  // The layer lying on top of a roof (its outside one) or of a floor (its inside one) of this construction.
  const QString& topLayerName(bool roof) const {
    return roof == outsideFirst ? firstLayerName : lastLayerName;
  }
  // The name of each layer of the set in the set's order (empty for a layer without thickness); the
  // material's name for a single material.
  QStringList layerNames;
  // The bearing layers, one flag per layer of layerNames: the project marks them as bearing structure (the
  // layer's structure option), so that they last as the program's lifespans give a bearing layer.
  std::vector<bool> bearing;
  TIfcBearingOrigin bearingOrigin = TIfcBearingOrigin::None;
  // Every element of the construction that says it is LoadBearing says false: the review shows it beside
  // the layer proposed by kind (exporters often write false by default).
  bool modelSaysNotBearing = false;
  // The name of the first bearing layer; empty when none bears.
  QString bearingLayerName() const;
  // Marks the layers of that name as bearing (none for an empty name), as the user's choice.
  void setBearingLayer(const QString& layerName);
};

// One element group: the elements that become one project element.
struct TIfcElementGroup {
  enum class Kind { Wall, Roof, Floor, Window, Door };
  Kind kind = Kind::Wall;
  QString name;
  std::vector<int> elements;  // indexes into TIfcModel::elements
  // Construction elements: the construction (index into TIfcImportPlan::constructions; -1 none) or a
  // library construction record the user chose (libraryConstruction, which then counts instead).
  int construction = -1;
  QString libraryConstruction;
  QString libraryConstructionName;
  // Total area (m²) of the group: windows and doors the area of one piece (width x height).
  double area = 0;
  TIfcFigureOrigin areaOrigin = TIfcFigureOrigin::None;
  TIfcSituation situation = TIfcSituation::Unknown;
  bool situationFromModel = false;
  // Where the model's word (IsExternal false) contradicts what lies below or beside (the ground, or the
  // outside of a wall on its storey's outline), the situation stays Unknown and this holds what was found,
  // for the user to decide.
  TIfcSituation contradicted = TIfcSituation::Unknown;
  // Where no heated space lies on either side of its elements (a parapet, a wall or slab of a storey without
  // rooms, a patio), the situation stays Unknown and this holds the one proposed (Interior: no heat-losing
  // envelope), for the user to decide.
  TIfcSituation proposed = TIfcSituation::Unknown;
  // Where the model says nothing of it and a wall stands on its storey's outline with a heated side, the
  // situation stays Unknown and this holds what was found (the outside, or the ground below it; a window or
  // door, what its wall stands against), for the user to decide.
  TIfcSituation found = TIfcSituation::Unknown;
  // The U-values (W/(m² K)) the model states for the group's elements (ThermalTransmittance of their common
  // property sets), the least and the greatest; 0 when none states one.
  double statedUMin = 0, statedUMax = 0;
  // Elements whose materials come without thicknesses (a material list or constituent set of several
  // materials): their build-up is unknown and the group needs a construction. Where their type's name spells
  // the layers' thicknesses, proposedConstruction is the construction proposed (index into
  // TIfcImportPlan::constructions; -1 none), which the group takes when the user accepts the proposals
  // (IfcTakeBuildUpProposals).
  bool buildUpUnknown = false;
  int proposedConstruction = -1;
  // Windows and doors.
  double width = 0, height = 0;
  TIfcFrame frame = TIfcFrame::Default;
  bool frameFromModel = false;
  // Doors without glazing, as the model tells (a solid or flush door by its name or type, else materials of
  // which none is glass): the project's window of the group is an opaque panel, all frame (the program counts
  // a panel without glass as 100 % frame), of the U-value of its frame type and without glazed area.
  bool opaque = false;

  bool isOpening() const { return kind == Kind::Window || kind == Kind::Door; }
  int count() const { return int(elements.size()); }
  // A construction element group that has neither a construction of the model nor one of the library.
  bool needsConstruction() const { return !isOpening() && construction < 0 && libraryConstruction.isEmpty(); }
};

// One group of members of the structure (beams, columns, members, footings, piles, plates): those of one kind
// and type name (or of one kind, without type) and one material. The project makes one interior element of
// it, never of the envelope and without U-value, whose LCA is its volume of its material: a construction of
// one layer of the library material, of IfcMemberLayerThickness (a product made in set thicknesses: of its
// own), over the area that gives the volume.
struct TIfcMemberGroup {
  TIfcElementKind kind = TIfcElementKind::Beam;
  QString typeName;           // the type name its members share; empty for members without type
  QString name;               // kind, type name and material: "Poutre Rafter – Timber"
  std::vector<int> elements;  // indexes into TIfcModel::elements
  int material = -1;          // index into TIfcImportPlan::materials; -1: the model names none
  // The members' volume (m³), of those whose volume is known, and where it comes from (the weakest origin).
  double volume = 0;
  TIfcFigureOrigin volumeOrigin = TIfcFigureOrigin::None;
  // Its members of several materials whose shares the model does not give: counted wholly in this group's
  // material, the first they name.
  int unshared = 0;
  int count() const { return int(elements.size()); }
};

// The thickness of the layer of a member group's construction (m): its area in m² is then its volume in m³.
inline constexpr double IfcMemberLayerThickness = 1.0;

// What tells whether a space is heated (see IfcSpaceHeatingOf): its design temperature, its name or use
// (an unheated place: Name; a room people stay in: Use), its clear height, nothing (heated), or the user's
// choice in the review.
enum class TIfcSpaceReason { Temperature, Name, Use, ClearHeight, Default, Chosen };

// A space is heated (by SIA 416/1, within the energy reference area) above this winter design temperature
// (°C). Rooms people use are kept at 15 °C (stairs, halls) to 20 °C and more; a cellar, a store or a garage
// kept frost-free or tempered is held at 5 to 10 °C, and counts no more than an unheated one: whatever the
// room's use, 10 °C or less is no heating for people.
inline constexpr double IfcHeatedAbove = 10;

// Of a space's name, long name, object type, reference and category, the first this many characters are
// read for words of its use: a name of megabytes costs no more than one of a line.
inline constexpr qsizetype IfcSpaceNameChars = 256;

// Whether a space is heated, and why.
struct TIfcSpaceHeating {
  bool heated = true;
  TIfcSpaceReason reason = TIfcSpaceReason::Default;
  QString why;  // the temperature, the text of its name or the clear height that told it
};

// The heating of a space from what its model says, in this order: its winter design temperature (heated
// above IfcHeatedAbove); a word of its name, long name, object type, reference or category (their first
// IfcSpaceNameChars characters) that names a garage, a carport or says unheated (unheated, whatever else
// they say); one that names a cellar, an attic, a winter garden or a shelter, unless one also names a room
// people stay in (an office, a bedroom, a hobby room, a workshop, "aménagée": heated, even below the ground);
// its clear height under the roofs over it (top less base, under IfcMinClearHeight: unheated); a room people
// stay in (heated, by its use); else heated. Words are matched case and accents aside ("Büro", "Buero",
// "Buro"), as whole words or runs of words in French, German, English, Italian, Spanish and Russian, and
// German and Russian ones also as parts of a word ("Doppelgarage", "Kellerbüro", "Гаражи"). Never
// unheated for lying below the ground.
TIfcSpaceHeating IfcSpaceHeatingOf(const TIfcSpace& space);

// A space of the model as the review shows it, heated or not (the user may change it).
struct TIfcSpaceChoice {
  int entity = 0;
  QString name;     // its long name beside its name, as the review names it
  int storey = -1;  // index into TIfcImportPlan::eraStoreys (and the model's storeys), -1 none
  TIfcSpaceHeating heating;
  TIfcSpaceHeating found;  // as the model tells it (see IfcSpaceHeatingOf), before the user's choice
  // The floor it takes from its storey's share: its footprint within the storey's outline, where the storey
  // has one; else its net floor area (m²).
  double area = 0;
};

// How one storey counts in the energy reference area: the floor within the outer faces of its walls (or
// its slabs' outline) less the part under a roof lower than IfcMinClearHeight and less the voids of its
// floor slabs over the storey below (galleries, air spaces; a stair's opening counts), each once where they
// overlap, and less the footprints of its unheated spaces; the net floor areas of its heated spaces only
// where the model gave no outline.
struct TIfcEraStorey {
  QString name;
  // A storey that holds spaces (walls, in a model without spaces) with a roof above it (where the model has
  // roofs), and whether it lies below the ground.
  bool withRooms = false, belowGround = false;
  // Heated: with rooms, and one of its spaces heated (above the ground, in a model without spaces on it).
  bool heated = false;
  TIfcOutlineSource outline = TIfcOutlineSource::None;
  double outlineArea = 0, lowRoofArea = 0, voidArea = 0;  // m²
  double spacesArea = 0;                                  // m², the net floor areas of its spaces
  double unheatedArea = 0;  // m², what its unheated spaces take (TIfcSpaceChoice::area)
  QStringList leftOut;      // its unheated spaces, each with why (translated)
  // Its share of the energy reference area (0 when not heated), m².
  double area() const;
};

struct TIfcImportPlan {
  QString title;  // the new project's name: the model's project and building names
  std::vector<TIfcElementGroup> groups;
  std::vector<TIfcMemberGroup> memberGroups;  // members of the structure (see TIfcMemberGroup)
  std::vector<TIfcConstructionPlan> constructions;
  std::vector<TIfcMaterialChoice> materials;
  double energyReferenceArea = 0;  // m²
  TIfcFigureOrigin energyReferenceOrigin = TIfcFigureOrigin::None;
  std::vector<TIfcEraStorey> eraStoreys;  // how the energy reference area was made, storey by storey
  std::vector<TIfcSpaceChoice> spaces;    // the model's spaces, heated or not
  // Per element of the model, the share of its area its group counts (1 but for a slab reaching past the
  // building, of which the part under it lies against the ground and the rest is paving); empty: all 1.
  std::vector<double> areaShares;
  // The building category that takes the energy reference area.
  int energyReferenceCategory = IfcFirstHeatedCategory;
  QStringList remarks;  // what the model's reading and the plan left out, and why
  // Where the heated storeys' envelope is open: no roof above them, no floor under the lowest (translated
  // lines, also among the remarks).
  QStringList envelopeGaps;
};

// The plan of a model. registry (may be null: nothing is proposed) proposes library materials: first the
// choice remembered in choicesFile (see RememberIfcMaterialChoices; empty: none), then a library material
// whose name in one of the program's languages is the model's name, then the kind the name tells
// (IfcMaterialKindOf; of a kind the library holds in several records, the one that brings the U-values the
// model states for constructions of the material nearest those computed). What earlier projects and
// imports left in the project library (the placeholders of an earlier import among them) is never
// proposed. With progress, it moves it on stage by stage (by each stage's usual share of the plan's time)
// and looks at progress->cancel between its stages; once it is set it answers an empty plan.
TIfcImportPlan PlanIfcImport(const TIfcModel& model, const TMaterialList* registry,
                             const QString& choicesFile = QString(), TIfcReadProgress* progress = nullptr);

// The library material of the kind a material's name tells (solid, hollow and insulating brick, normal,
// reinforced, lightweight and aerated concrete, concrete block, mineral wool, rigid insulation,
// plasterboard, timber, plywood, ceramic tile, EPDM, sandstone, metal stud, air … in the program's four
// languages, English and Spanish; a kind's words count as whole words only, the part of the name that names
// the material decides — "Concrete, Sand/Cement Screed" is a screed, "Masonry - Brick" a brick, "Enlucido -
// Blanco" a plaster —, air only where the name tells no material), of the layer thickness nearest to
// thickness (m); null when the name tells no kind or the registry does not hold its material.
const TMaterial* IfcMaterialKindOf(const QString& name, double thickness, const TMaterialList& registry);

// One layer a type's name spells: its thickness and the abbreviation of its kind.
struct TIfcNamedLayer {
  double thickness = 0;  // m
  QString abbreviation;  // as the name writes it, e.g. "Bwk"
  QString kind;          // the kind in English, e.g. "Brick": the name of a material of the kind
};
// The layers a type's name spells in millimetres, in its order (outside first): "Wall-Ext_102Bwk-75Ins-
// 100LBlk-12P" gives brick 102, insulation 75, lightweight block 100 and plaster 12 mm (abbreviations: Bwk
// brickwork, Ins insulation, LBlk lightweight block, Blk block, P/Plr plaster, Conc concrete, Tmbr timber,
// GB/PB plasterboard, Scr screed, Felt roofing felt). Empty where the name spells fewer than two layers, or
// a thickness of an abbreviation it does not know (the name would leave a layer out).
std::vector<TIfcNamedLayer> IfcLayersNamedBy(const QString& typeName);
// The name of an element's type as the model spells it: its element type's, else (a type the model writes
// no entity of) its ObjectType.
QString IfcSpelledTypeName(const TIfcElement& e);

// Takes the build-up proposed for each group whose build-up is unknown (see
// TIfcElementGroup::proposedConstruction), as the review does when the user accepts the proposals; the groups
// that took one, in the plan's order.
std::vector<int> IfcTakeBuildUpProposals(TIfcImportPlan& plan);

// The situation the review proposes for a group whose situation the model leaves open: the one found
// against the model's word (TIfcElementGroup::contradicted), else the one found where the model says nothing
// (found), else the one proposed where no heated room lies on either side (proposed); Unknown when the
// group's situation is set, nothing is proposed, or the group is left out for want of a construction.
TIfcSituation IfcProposedSituation(const TIfcElementGroup& group);

// The groups whose proposals were taken, in the plan's order.
struct TIfcProposalsTaken {
  std::vector<int> buildUps;    // the build-up its type's name spells
  std::vector<int> situations;  // the situation proposed (IfcProposedSituation)
};
// Takes every proposal of the plan, as the review starts and as the command line builds: each group's
// build-up proposed from its type's name (IfcTakeBuildUpProposals), then each group's proposed situation.
// (The library materials proposed are in the plan already.) What is left open stays asked (IfcPlanAsked).
TIfcProposalsTaken IfcTakeProposals(TIfcImportPlan& plan);

// What the plan still asks of the user: a group's situation (the project leaves the group out until it is
// given), a group's construction (left out until given), a material's library material (counted with
// placeholder values, out of the LCA), the energy reference area (the figures per m² cannot be given).
enum class TIfcAskedWhat { Situation, Construction, Material, EnergyReferenceArea };
struct TIfcAsked {
  TIfcAskedWhat what = TIfcAskedWhat::Situation;
  int index = -1;  // the group (situation, construction) or the material (index into plan.materials)
  // What is proposed and not taken: a situation, or a construction (index into plan.constructions).
  TIfcSituation proposedSituation = TIfcSituation::Unknown;
  int proposedConstruction = -1;
};
// Every question the plan leaves open, groups first (in the plan's order), then materials (those a
// construction's layer or a member group uses, without library material and not air), then the energy
// reference area.
std::vector<TIfcAsked> IfcPlanAsked(const TIfcImportPlan& plan);
// One line of a question (translated), as the review's list of what is to specify says it.
QString IfcAskedText(const TIfcImportPlan& plan, const TIfcAsked& asked);

// The largest file of answers read (bytes): a file of answers names a model's groups and materials.
inline constexpr qint64 IfcAnswersMaxBytes = 4 * 1024 * 1024;
// Applies a file of answers (JSON) to the plan, as the review's choices do, after the proposals are taken:
//   {"situations": {"<group name or an element's GlobalId>": "exterior" | "ground" | "unheated" |
//                   "interior", ...},
//    "constructions": {"<group name or GlobalId>": "proposed" | "none" | "<library construction id>", ...},
//    "materials": {"<model material name>": "<library material id or name>", ...},
//    "energy_reference_area_m2": <number above 0>}
// A group named by its name takes the answer with every group of that name; named by an element's GlobalId,
// the group of that element takes it. "proposed" takes the build-up the type's name spells, "none" leaves
// the group out. Every member is optional. Answers the errors, one line each (translated; a parse error
// with its line): a file that cannot be read or is larger than IfcAnswersMaxBytes, a name the model does not
// hold, a value the program does not know; the plan is changed only when there are none.
QStringList IfcApplyAnswers(const TIfcModel& model, TIfcImportPlan& plan, const TMaterialList* registry,
                            const QString& answersFile);

// A proposed build-up's layers, one text: "102 mm Brick, 75 mm Insulation" (outside first).
QString IfcBuildUpText(const TIfcImportPlan& plan, const TIfcConstructionPlan& construction);

// What the plan still lacks before a project can be made, one line each, translated: the groups that are
// made without a situation, and the energy reference area when neither the model nor the user gave it. (A
// construction group without construction is left out with a remark unless the user gives it a library
// construction.) Empty when the project can be made.
QStringList IfcPlanMissing(const TIfcImportPlan& plan);

// The layers the project's LCA will leave out, one line per material (translated): a material of a
// construction's layer without a library material (its placeholder has no LCA data), or whose library
// material is linked to no LCA data set of the data version; each with why and the constructions that use
// it. The other layers of those constructions count. Empty when every layer counts.
QStringList IfcLayersOutOfLCA(const TIfcImportPlan& plan, const TMaterialList* registry,
                              TLCADataVersion version);

// A layer of a construction whose material has no library match: the project gives it the material's
// placeholder (placeholder thermal values, no LCA data set).
struct TIfcPlaceholderLayer {
  int material = -1;     // index into TIfcImportPlan::materials
  double thickness = 0;  // m
};
// The layers of some thickness of one construction of the plan that take a placeholder, in the project's
// layer order (from the interior); empty when every layer has a library material.
std::vector<TIfcPlaceholderLayer> IfcPlaceholderLayers(const TIfcModel& model, const TIfcImportPlan& plan,
                                                       const TIfcConstructionPlan& construction,
                                                       const TMaterialList* registry);

// Writes the user's material choices of the plan (model name → library material) into the file, keeping
// the choices of other names; false with error (naming the file) when it cannot be written.
bool RememberIfcMaterialChoices(const TIfcImportPlan& plan, const QString& choicesFile,
                                QString* error = nullptr);

// The construction string of one construction of the plan: its layers in order with their thickness (m),
// each with the library material of its model material (the layer of nearest thickness of that library
// material) or placeholderIds' material of that name; air layers without a material take the library's air
// layer of nearest thickness. Empty when no layer has a thickness above 0.
QString IfcConstructionString(const TIfcModel& model, const TIfcImportPlan& plan,
                              const TIfcConstructionPlan& construction, const TMaterialList* registry,
                              const QStringList& placeholderIds);

// The thickness the project's layers of each material of the plan take (in plan.materials' order), in mm,
// from the model's first layer of it (TIfcMaterialChoice::typicalThickness): that thickness where the
// library material takes any; "model → library (why)" where the library material is a product made in set
// thicknesses or an air layer of the tables, whose thickness replaces the model's. Empty for a material no
// layer of some thickness uses.
QStringList IfcMaterialThicknessTexts(const TIfcImportPlan& plan, const TMaterialList* registry);

// The U-value (W/(m² K)) of a group's construction as the project computes it: the element the project
// makes of the group (in a project of its own: its situation's group, internal flag and envelope type)
// computes it with its own routine (TOrmaItem::UValueOf: the surface resistances of its situation, an
// interior element inside surfaces on both sides) from the construction of the plan, a material without
// library match with its placeholder values; the exterior while the situation is unknown. Windows and doors:
// the window the project makes of the group, through the program's glazing catalogue (the project
// services'). None for a group without construction of the plan (or with a library construction chosen) or
// when the calculation gives none.
std::optional<double> IfcGroupUValue(const TIfcModel& model, const TIfcImportPlan& plan,
                                     const TIfcElementGroup& group, const TMaterialList* registry);
// The same of every group of the plan, in its order, the library looked up once for all of them.
std::vector<std::optional<double>> IfcGroupUValues(const TIfcModel& model, const TIfcImportPlan& plan,
                                                   const TMaterialList* registry);
// The same of the groups first to first + count - 1 of the plan (those it has), in its order.
std::vector<std::optional<double>> IfcGroupUValues(const TIfcModel& model, const TIfcImportPlan& plan,
                                                   const TMaterialList* registry, size_t first, size_t count);
// The impacts over the study period (each indicator's total) of the element the project makes of a group,
// as the project computes them (TOrmaItem::CalcLCA): of its construction of the plan over its area, a layer
// of a material without library match left out; the exterior while the situation is unknown. None for a
// window, a door, a group with a library construction or without construction, or when the calculation
// fails.
std::optional<TLCAImpacts> IfcGroupLCA(const TIfcModel& model, const TIfcImportPlan& plan,
                                       const TIfcElementGroup& group, const TMaterialList* registry);
// The model materials without library match (TIfcMaterialChoice::libraryId empty, no air) whose
// placeholder values count in the U-value of a group's construction of the plan (IfcGroupUValue): those of
// its layers of some thickness, by name, each once in the construction's order. Empty for a window, a door,
// a group with a library construction or without construction.
QStringList IfcGroupPlaceholderMaterials(const TIfcModel& model, const TIfcImportPlan& plan,
                                         const TIfcElementGroup& group);
// Whether a U-value the model states for the group is more than IfcStatedUTolerance away from the computed
// one (relative to the computed one).
inline constexpr double IfcStatedUTolerance = 0.10;
bool IfcStatedUDiffers(const TIfcElementGroup& group, double computedU);

// The project of the plan (unsaved, marked modified), named after plan.title: of what the plan settles. A
// group whose situation is unknown is left out with a remark (the review makes no project while one is:
// IfcPlanMissing), as is one without construction; without energy reference area, the project has none. The
// remarks name the groups whose U-value stated by the model differs from the computed one
// (IfcStatedUDiffers). Construction records and the placeholder materials go into the project library
// (through the project's imported records, so the libraries change only when the project is taken) and the
// remarks into the project's second comment. The placeholders, and the constructions that name one, are held
// for the project only (TBasicMaterialDB::IsProjectOnly): the project's file carries them, no library file
// does, and they leave the registry when the project is closed. remarks receives the remarks of the import,
// one line each.
std::unique_ptr<TOrmaProject> CreateIfcProject(const TIfcModel& model, const TIfcImportPlan& plan,
                                               const TMaterialList* registry, QStringList& remarks);

// How a storey's share of the energy reference area was made, one line (translated).
QString IfcEraStoreyText(const TIfcEraStorey& storey);
// Why a space is heated or not, as the review and the storeys' lines say it (translated).
QString IfcSpaceHeatingText(const TIfcSpaceHeating& heating);
// The storeys' shares and the energy reference area again from the spaces' heating (after the user changed
// one in the review): each storey's unheated area, its spaces left out and whether it is heated. An area
// that no storey gave (the spaces' net floor areas together) stays as it is.
void IfcRecountEnergyReference(TIfcImportPlan& plan);
// The situations of the groups again from the spaces' heating as the plan holds it (after the user turned a
// space in the review), by the rules of the situations stage, for the groups the user has not set
// (setByUser[group], false beyond its end): a group whose elements now stand each as it stood keeps its
// situation; else it takes the one of its first element's and its elements that stand otherwise go to new
// groups (appended, each named after it and its situation, with its construction and frame). Returns the
// groups changed or added.
std::vector<int> IfcFollowSpaceHeating(const TIfcModel& model, TIfcImportPlan& plan,
                                       const std::vector<bool>& setByUser);

// ---- Texts (translated)
QString IfcSituationText(TIfcSituation situation);
// The model's word and what was found against it, for a group whose situation the model contradicts (see
// TIfcElementGroup::contradicted): the model calls exterior what was found interior, interior what was found
// against the outside or the ground.
QString IfcContradictionText(TIfcSituation found);
QString IfcFrameText(TIfcFrame frame, bool door = false);
// The U-value the model states for a group (W/(m² K), "min–max" where its elements differ); empty if none.
QString IfcStatedUText(const TIfcElementGroup& group);
QString IfcFigureOriginText(TIfcFigureOrigin origin);
QString IfcGroupKindText(TIfcElementGroup::Kind kind);
// The kind of a member of the structure: "Poutre", "Colonne" ...; empty for another kind.
QString IfcMemberKindText(TIfcElementKind kind);

// Why a member group is left out of the project and its LCA (translated): the model names no material for
// it, its material has no library match, or the library material is an air layer; empty when the project
// counts it. (A library material linked to no LCA data set is counted, and its LCA says it is not linked.)
QString IfcMemberGroupLeftOut(const TIfcImportPlan& plan, const TIfcMemberGroup& group,
                              const TMaterialList* registry);

// The file of the user's remembered material choices, in the user's option folder.
inline constexpr char IfcMaterialChoicesFileName[] = "ifc-materials.ini";
