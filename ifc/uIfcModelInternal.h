#pragma once

// What the files of the model reader share and keep to themselves: the reader of a model (TModelReader), the
// limits its stages share and the helpers more than one of them uses. Declared for the reader's own files
// only.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include <zip.h>

#include "uDicoText.h"
#include "uIfcGeometry.h"
#include "uIfcOutline.h"
#include "uStepReader.h"

#include "uIfcModel.h"

namespace uIfcModelInternal {

// The rank of a quantity name not among the area names looked for.
constexpr int kNoRank = 1000;

// A temperature unit: a value v of it is v * kelvinPerUnit + zeroKelvin kelvin (Fahrenheit: 5/9 and 255.37).
struct TTemperatureScale {
  double kelvinPerUnit = 1, zeroKelvin = 0;
};

// What a property set says of the spaces it is given to: Reference and Category of Pset_SpaceCommon, the
// winter design temperature of Pset_SpaceThermalRequirements (°C) and its rank (see kWinterTemperatures;
// kNoRank: none), and a design temperature outside a building's range, refused (°C).
struct TSpacePropertySet {
  std::optional<QString> reference, category;
  std::optional<double> winterTemperature, refusedTemperature;
  int rank = kNoRank;
};

// Where the measuring of the elements starts and ends in the reading's progress (see uIfcModel.cpp).
constexpr int kReadMeasuring = 720;
constexpr int kReadMeasured = 920;

// Where a wall's sides are probed for a space: at its centre and these steps along it (m).
constexpr double kSpaceProbesAlong[] = {0, -0.5, 0.5, -1.0, 1.0};

// A window or door whose outline on its host's plane the host's faces lack for at least this share sits in a
// hole they are already cut for.
constexpr double kCutForFiller = 0.5;
// A window or door without a fills relation stands in an opening or wall whose box holds its centre within
// this (m).
constexpr double kStandsInSlack = 0.05;

// Figures of a building: a length beyond a kilometre, an area beyond a square kilometre, a storey beyond ten
// kilometres up or down, or any figure that is not finite, come from a broken model.
constexpr double kMaxLength = 1e3;
constexpr double kMaxArea = kMaxLength * kMaxLength;

bool isPart(TStepType t);

// A layer direction within this of the horizontal (z component) tells neither up nor down.
constexpr double kLevelComponent = 0.1;

// A roof, a slab the model types a roof, or a part of a roof.
bool isRoofElement(const TIfcModel& m, const TIfcElement& e);

// A layer of air by its name: "Air Space", "Luftschicht", "lame d'air", "cámara de aire". Words are runs of
// ASCII letters, digits and '_'; a name that is no valid UTF-16 names nothing.
bool namesAir(const QString& name);

// Where a wall's sides are probed from: for a wall drawn by its faces (a surface model, a faceted brep) the
// centre of its middle plane in plan, the level direction across it (the plane's normal) and its thickness
// there; for an extruded wall the centre of its solids, the direction square to the long axis of their
// footprints and their extent along it.
struct TWallMiddle {
  TVec2 centre, across;
  double thickness = 0;
};

// The bodies of what rises through a floor's openings from the storey below (uIfcModelLowRoofs.cpp).
struct TStairs;

// The width of one component of a layered element, as a complex quantity states it (an
// IfcPhysicalComplexQuantity holding an IfcQuantityLength "Width"): the names that may name the constituent,
// profile or material it is the width of (its Name, and its Usage and Description where written: a quantity
// named "Layer" names its component there), and the width (m).
struct TComponentWidth {
  QStringList names;
  double width = 0;
};

// One item of a set of materials an element is made of: a constituent, a profile, a material of a list.
struct TMaterialItem {
  QString name;                    // the constituent's or profile's name, empty for a material of a list
  int material = -1;               // index into TIfcModel::materials
  std::optional<double> fraction;  // a constituent's Fraction
  int profile = -1;                // a profile's profile definition entity
};

class TModelReader {
 public:
  TModelReader(const TStepFile& file, TIfcModel& model, TIfcReadProgress* progress)
      : F(file), M(model), FProgress(progress) {}
  void read();

 private:
  void readUnits();
  double unitScale(int unitIndex, int depth);
  // The scale of a temperature unit (an IfcSIUnit in kelvin or degrees Celsius, an IfcConversionBasedUnit
  // or IfcConversionBasedUnitWithOffset of one); none for a unit of no temperature.
  std::optional<TTemperatureScale> temperatureScale(int unitIndex, int depth);
  // A temperature in degrees Celsius from a value in the unit (none: the file's unit, else undeclared, where
  // a value above kIfcKelvinAbove is in kelvin).
  double celsius(double value, const std::optional<TTemperatureScale>& unit) const;
  // What a property set given to spaces says of them, read once per set.
  const TSpacePropertySet& spacePropertySet(int pset);
  void readSpatial();
  void readElements();
  void readRelations();
  void readProperties();
  void readMaterials();
  void readFigures(TIfcGeometry& geometry);
  // Hosts of the windows and doors that no fills relation places, by where they stand.
  void hostsByPosition(TIfcGeometry& geometry);
  // The centre of a window's or door's body; without one, of its overall size from its placement.
  TVec3 fillerCentre(int elementIndex, TIfcGeometry& geometry);
  // The boxes where windows and doors may stand: of the walls' unfilled openings (with the wall each
  // voids), and of the walls' bodies.
  struct TStandBoxes;
  TStandBoxes standBoxes(TIfcGeometry& geometry);
  // The single wall whose unfilled openings hold the point (those of several walls narrowed to the walls
  // whose body holds it too), else the single wall whose body holds it; -1 for none or several.
  static int wallHolding(const TStandBoxes& boxes, const TVec3& c);
  // The base and top of each element's body, the levels of the storeys the model states none of, and the
  // storey each element stands on (see TIfcElement::storey); the storeys sorted anew by their levels.
  void standOnStoreys(TIfcGeometry& geometry);
  // The heights of the element's body's lowest and highest points; none where it has no body or it is not
  // read.
  std::optional<std::pair<double, double>> bodyHeights(int elementIndex, TIfcGeometry& geometry);
  // Gives the storeys the model states no level of the lowest base of the bodies filed under them, and
  // sorts the storeys by level again (the elements' and spaces' storeys follow).
  void storeyLevelsFromBodies();
  void readLayout(TIfcGeometry& geometry);
  // The grid of a storey's plan: its walls' footprints where they enclose an outline; with its rooms'
  // (rooms: the footprints of its spaces within the building) where the walls leave a gap, a room lying for
  // the most part beyond what they enclose, and the rooms enclose more, said in the remarks; else its
  // slabs'. storey.outline says which; None, with a remark where a grid passed its budget, when none
  // encloses anything.
  std::unique_ptr<TIfcPlanGrid> storeyGrid(const TIfcPlanPrints& prints,
                                           const std::vector<std::vector<TVec2>>& rooms, std::size_t st,
                                           double cells);
  // The body a wall or curtain wall bounds its storey with: its own (or its building element parts'); for
  // one without (a curtain wall drawn as its panels and frames), its aggregated plates' and members'
  // bodies together, as one body.
  TIfcBody boundingBody(int elementIndex, TIfcGeometry& geometry);
  // What lies on either side of each wall of a storey (see TIfcElement::sidesOutside) and, where its layers'
  // direction is known, which end of them faces the outside.
  void sideOfWalls(TIfcGeometry& geometry, const TIfcPlanGrid& outline,
                   const std::vector<std::vector<TVec2>>& spacePrints,
                   const std::vector<std::size_t>& onStorey,
                   const std::vector<std::optional<TVec2>>& wallCentre,
                   const std::vector<std::optional<TWallMiddle>>& wallMiddle,
                   const std::function<std::optional<TVec3>(int)>& layerDirection, double cells);
  // The world direction from the first layer of a wall's layer set to the last where the model gives no
  // layer set usage: the axis and sense most of the file's walls with a usage take, turned by the wall's
  // placement; IFC's default (from the axis towards the placement's +y) where no wall has one. None for a
  // wall without layer set.
  std::optional<TVec3> conventionalLayers(int i, TIfcGeometry& geometry);
  // The world direction from the first layer of the element's layer set to the last, as its usage states
  // it: the usage's axis of the placement of the element holding the usage, in the usage's sense; the
  // offset from the reference line moves the layers but does not turn them. None without usage.
  std::optional<TVec3> layerDirection(int i, TIfcGeometry& geometry);
  // The same of a slab or roof: the usage's axis of its body's extrusion's position (the profile's plane and
  // its normal: a slab extruded down from its top has that normal down), the element's placement where the
  // body has no extrusion or is not read.
  std::optional<TVec3> slabLayerDirection(int i, TIfcGeometry& geometry);
  // Which end of each floor's and roof's layers faces the outside (see TIfcElement::layerSide): its layers'
  // direction (slabLayerDirection) in world z; without usage, the way most of the file's floors and roofs
  // with a usage lay theirs (first layer on top or at the bottom). Unknown where neither tells.
  void sideOfSlabs(TIfcGeometry& geometry);
  void checkFigures();
  void checkLayerScale();
  // Leaves out of indexes (sorted) the stairs, ramps and assemblies that aggregate an element read: they
  // are counted by their parts.
  void leaveOutWholesOfParts(std::vector<int>& indexes);
  // Names in the model's notRead and its remarks the elements of the file that are not read: furnishings,
  // building element parts of no element read, assemblies of which no part is read.
  void nameNotRead();
  // ---- members (uIfcModelMembers.cpp)
  // Adds to indexes the beams, columns, members, footings, piles and plates of the file, but the plates and
  // members aggregated into an element read (a curtain wall's panels and frames, a roof's plates).
  void addMembers(std::vector<int>& indexes) const;
  // Each member's volume: measured on its body less its openings, the model's volume quantity taken where it
  // agrees with the measure or where there is none.
  void measureMembers(TIfcGeometry& geometry);
  // The building element proxies of a layer set that are plates (thin against their extent on their middle
  // plane): a wall standing up, a slab lying level, a roof sloping. The others stay members, counted by
  // volume.
  void classifyProxies(TIfcGeometry& geometry);
  double checkedUnit(const TStepArgs& unit, double scale, double least, double most) const;
  // The width a complex quantity states, where it holds an IfcQuantityLength named "Width".
  std::optional<TComponentWidth> componentWidth(int complex) const;
  // The layers of the elements made of a set of materials without thicknesses (a constituent set, a profile
  // set, a material list) whose quantities state each component's width (see TComponentWidth): matched by
  // name to the set's items, else, for items without names, by position in the order the file's own named
  // sets show (most of them running with their widths' order, or against it). Where no width is stated, a
  // wall's, slab's or roof's constituent set whose fractions add up to one gives its layers the fractions of
  // the element's stated width.
  void layersFromWidths();
  // Each element's shares of its materials (TIfcElement::materialShares): a constituent set's fractions, a
  // profile set's profile areas.
  void materialShares(TIfcGeometry& geometry);
  int materialIndex(int materialEntity);
  int layerSetIndex(int setEntity);
  void applyMaterial(int element, int select);
  void addMaterial(int element, int materialEntity);
  QString elementLabel(const TIfcElement& e) const;
  void remark(const TIfcElement& e, const QString& why);
  // The formats of an element's label and of a remark on it, translated on the first remark of the reading.
  struct TRemarkFormats {
    QString label, remark;
  };
  const TRemarkFormats& remarkFormats() const;
  // Says how far the reading is (0 .. TIfcReadProgress::kIfcReadSteps); throws when it is to stop.
  void advance(int done);
  // The bodies of the element's openings that have one (with their entities when asked for); unshaped: the
  // overall sizes of the windows and doors filling the others (with those elements when asked for).
  std::vector<TIfcBody> openingBodies(int elementIndex, TIfcGeometry& geometry, double& unshaped,
                                      std::vector<int>* entities = nullptr,
                                      std::vector<int>* fillers = nullptr);
  // The overall sizes of the windows and doors among fillers whose outline on the plane the body's faces
  // already lack: the body is cut for them.
  double cutFor(const std::vector<int>& fillers, const TIfcShape& body, const TIfcPlane& plane,
                TIfcGeometry& geometry);
  // A window or door drawn without a body as a thin box of its overall size at its placement.
  TIfcShape sizeBox(int elementIndex, TIfcGeometry& geometry);
  std::optional<double> profileArea(int elementIndex, int entity, TIfcGeometry& geometry);
  // The plane its windows and doors are seen on: the middle plane of the host's body, else of its first part
  // that has one (a roof of slabs).
  std::optional<TIfcPlane> hostPlane(int host, TIfcGeometry& geometry);
  // Whether the model calls the opening a recess (its ObjectType or PredefinedType): it takes nothing off.
  bool isRecess(int opening) const;
  // The holes that a window or door fills or that pass through the body across its middle plane, with their
  // entities; the others (recesses drawn as openings) are dropped.
  void keepThrough(const TIfcShape& body, const TIfcPlane& plane, std::vector<TIfcBody>& holes,
                   std::vector<int>& entities);
  // The element's own body; for one without (a wall exported as its skins), its building element parts'
  // bodies together, as one body.
  TIfcBody ownOrPartsBody(int elementIndex, int entity, TIfcGeometry& geometry);
  // An element's area as its body gives it: net (openings off) and gross, and what is off between them.
  struct TMeasure {
    double net = 0, gross = 0;
    TIfcSource source = TIfcSource::None;  // None: not measured (openings may still be known)
    bool known() const { return source != TIfcSource::None; }
  };
  // Why a model's area quantity was not taken.
  enum class TQuantityCause { Other, RepeatedByParts, SquareMillimetres, GrossAlreadyNet, NotWidthHeight };
  struct TDisagreement {
    int element = -1;
    double stated = 0, measured = 0;
  };
  void takeQuantitySizes();
  void measureElements(TIfcGeometry& geometry);
  void measureElement(int elementIndex, TIfcGeometry& geometry);
  void measureOpeningFiller(int elementIndex, int entity, TIfcGeometry& geometry);
  void takeMeasuredThickness(TIfcElement& e, double measured);
  TMeasure measurePlate(int elementIndex, int entity, TIfcGeometry& geometry);
  void measureAssemblies(TIfcGeometry& geometry);
  TMeasure measureAssembly(int elementIndex, TIfcGeometry& geometry);
  // A curtain wall's area: the plane its own body, else its panels and frames, span (all their faces
  // projected on their common middle plane and merged), less its openings; none when they have no face.
  std::optional<TMeasure> curtainWallArea(int elementIndex, const TIfcBody& own, TIfcGeometry& geometry);
  void weighQuantities();
  TQuantityCause causeOf(int elementIndex, const TMeasure& measure) const;
  void remarkDisagreements(TQuantityCause cause, const std::vector<TDisagreement>& list);
  void measureSpaces(TIfcGeometry& geometry);
  // A space's footprint and heights from its body (see TIfcSpace::footprint); a remark where it has none.
  void readSpaceBody(TIfcSpace& space, const TIfcShape& body);
  // What a property set says of the spaces it is given to (see TIfcSpace::reference, winterTemperature).
  void readSpaceProperties(int pset, const std::vector<int>& spaces);
  // Each space's clear top under the roofs over it (see TIfcSpace::clearTopZ).
  void spaceClearTops(TIfcGeometry& geometry);
  // The part of each space of the storey within its outline (see TIfcSpace::withinOutline).
  void spacesWithinOutline(const std::vector<std::size_t>& spaces, const TIfcPlanGrid& outline);
  // The spaces of the element's storey (and of the one below, with below) whose footprints hold one of the
  // points, or a point a step either way along along (see TIfcElement::spacesBeside).
  void spacesAt(TIfcElement& e, const std::vector<TVec2>& points, const TVec2& along, bool below);
  // Leaves out the spaces whose body is too low to be a room (after the layout, which skips them too).
  void dropLowSpaces();
  // The openings of the storeys' floor slabs in plan, storey by storey, but those a stair rises through
  // from the storey below.
  std::vector<std::vector<std::vector<TVec2>>> floorVoids(TIfcGeometry& geometry);
  // levels: the storeys of a known level, (level, storey) in order.
  void addSlabVoids(int elementIndex, TIfcGeometry& geometry, TStairs& stairs,
                    const std::vector<std::pair<double, std::size_t>>& levels,
                    std::vector<std::vector<std::vector<TVec2>>>& voids);
  // The bodies of the model's stairs, stair flights, ramps and ramp flights into stairs.
  void readStairs(TIfcGeometry& geometry, TStairs& stairs);

  const TStepFile& F;
  TIfcModel& M;
  TIfcReadProgress* FProgress;
  double FLength = 1, FArea = 1, FAngle = 1, FVolume = 1;
  // The file's temperature unit as it declares it (IfcUnitAssignment); none where it declares none.
  std::optional<TTemperatureScale> FTemperature;
  // Space index -> the rank of the winter temperature it holds (0 best; none yet: kNoRank).
  std::vector<int> FTemperatureRank;
  // What each property set given to spaces says (see readSpaceProperties), read once per set.
  std::unordered_map<int, TSpacePropertySet> FSpacePropertySets;
  // Space index -> the box of its footprint (x0, y0, x1, y1), found once when spacesAt asks.
  std::vector<std::array<double, 4>> FSpaceBoxes;
  std::vector<std::vector<std::size_t>> FSpacesOfStorey;    // the spaces of each storey, in the model's order
  std::unordered_map<int, int> FElementOf;                  // entity index -> element index
  std::unordered_map<int, int> FSpaceOf;                    // entity index -> space index
  std::unordered_map<int, int> FStoreyOf;                   // entity index -> storey index
  std::unordered_map<int, int> FMaterialOf;                 // material entity index -> material index
  std::unordered_map<int, int> FLayerSetOf;                 // layer set entity index -> layer set index
  std::unordered_map<int, int> FTypeOf;                     // element index -> type entity index
  std::unordered_map<int, int> FHostOfOpening;              // opening entity -> host element index
  std::unordered_map<int, std::vector<int>> FOpenings;      // element index -> opening entity indexes
  std::unordered_map<int, int> FFillerOf;                   // opening entity -> filling element index
  std::unordered_map<int, std::vector<int>> FPartEntities;  // element index -> aggregated plates / members
  std::vector<bool> FHasOwnMaterial;                        // element index -> associated directly
  std::unordered_map<int, std::vector<int>> FTypeMaterials;  // type entity -> material selects
  std::unordered_map<int, std::vector<int>> FTypeElements;   // type entity -> element indexes
  std::unordered_map<int, int> FOpeningFilledBy;             // element index -> opening entity it fills
  std::vector<int> FEntityOf;                                // element index -> entity index
  std::unordered_set<int> FWholesOfParts;  // stairs, ramps and assemblies counted by their parts
  // Element index -> the widths of its components its quantities state, in their order.
  std::unordered_map<int, std::vector<TComponentWidth>> FComponentWidths;
  // Element index -> the set of materials it is made of (constituent set, profile set, material list) and
  // its items, of the occurrence or else of its type.
  struct TItemSet {
    int entity = -1;
    QString name;
    std::vector<TMaterialItem> items;
  };
  std::unordered_map<int, TItemSet> FItemSetOf;
  std::unordered_set<int> FPartMaterial;  // element indexes that take their materials from their parts
  // Space index -> its body is lower than a room (left out after the layout).
  std::vector<bool> FLowSpace;
  // Element index -> the building element parts aggregated into it (the skins of a wall exported as parts).
  std::unordered_map<int, std::vector<int>> FElementParts;
  // Host element index -> the middle plane of its body, as its windows and doors are seen on it.
  std::unordered_map<int, std::optional<TIfcPlane>> FHostPlanes;
  // Opening entity -> its outline on the middle plane of its host (element index), as the host's area
  // took it off: the window or door that fills it is seen there too.
  struct THostedOpening {
    int host = -1;
    TIfcOutline outline;
  };
  std::unordered_map<int, THostedOpening> FOpeningOutlines;
  // A plate body's representation (and whether it is seen as a wall) -> the thickness of its middle plane and
  // its outline there, for the plates without openings that have it turned about the vertical and shifted.
  struct TPlateKey {
    int representation = -1;
    bool wall = false;
    bool plan = false;  // measured by its plan
    // The axes of the frame placing the representation, where it does more than turn about the vertical
    // and shift (zero where it does no more): the outline does not depend on where the frame shifts it.
    std::array<double, 9> axes{};
    bool operator==(const TPlateKey&) const = default;
  };
  struct TPlateKeyHash {
    std::size_t operator()(const TPlateKey& k) const {
      std::size_t h = std::hash<int>()(k.representation * 4 + k.wall * 2 + k.plan);
      for (const double a : k.axes) h = h * 31 + std::hash<double>()(a);
      return h;
    }
  };
  std::unordered_map<TPlateKey, std::pair<double, TIfcOutline>, TPlateKeyHash> FPlates;
  // Plates whose geometry passed the budget -> the remark: the others of the same key pass it too.
  std::unordered_map<TPlateKey, QString, TPlateKeyHash> FRefusedPlates;
  std::optional<TPlateKey> FPlateMeasured;  // the key of the plate being measured, where it has one
  std::vector<TIfcFigure> FQuantityArea, FQuantityWidth, FQuantityHeight;
  // A layer set usage: the placement axis the layers follow one another along (1..3) and its sense.
  struct TLayerUsage {
    int axis = 2;
    bool positive = true;
  };
  std::unordered_map<int, TLayerUsage> FUsageOf;  // element index -> its layer set usage
  std::optional<TLayerUsage> FWallUsage;          // the usage most walls take, found once when needed
  // The layer set usage of an element, else of its aggregate where it takes the aggregate's layer set
  // (holder: the element whose usage it is); null without usage.
  const TLayerUsage* usageOf(int i, int& holder) const;
  std::vector<int> FQuantityRank;    // element index -> rank of its area's name (the net figure first)
  std::vector<bool> FQuantityGross;  // element index -> its area is a gross figure, openings not taken off
  bool FAreaUnitDeclared = false;    // the file's unit assignment names an area unit
  std::vector<TMeasure> FMeasured;   // element index -> its area measured on its body
  std::vector<double> FOpeningsOff;  // element index -> the area its openings take off (gross - net)
  std::vector<QString> FUnmeasured;  // element index -> why its body gave no area (for the remarks)
  mutable std::optional<TRemarkFormats> FRemarkFormats;
};

// The floor a prism covers, seen from above: its profile as seen from above, and what the horizontal part of
// its extrusion sweeps, the profile's width across it times its length (a space extruded sideways, as a
// stair drawn in section is, covers its section's width times its depth).
double floorCovered(const TIfcSolid& s);

// A faceted body's footprint: the outer loops of its faces that are not vertical, seen from above (together
// they cover what the body covers: each vertical line through it crosses such a face).
std::vector<std::vector<TVec2>> facetFootprints(const TIfcShape& body);

// The lowest and highest points of a solid's outline, at its base and at its extruded end.
std::pair<double, double> heightRange(const TIfcSolid& s);

// A body's footprints in plan: its solids' (IfcSolidFootprint) and its face sets'; a wall's face set
// without a face that is not vertical (its sides alone), the convex hull of its points seen from above.
std::vector<std::vector<TVec2>> planFootprints(const TIfcShape& body, bool wall);

// What a storey's floor loses within its outline (uIfcModelLowRoofs.cpp): its floor slabs' voids
// (voidArea) and the floor under the roofs' bodies less than IfcMinClearHeight above its level that the
// voids leave (lowRoofArea), each cell once; the low floor's polygons within the budget (a remark says when
// they pass it and nothing is taken off for the low roofs).
void storeyFloorOff(TIfcStorey& storey, const TIfcPlanGrid& outline,
                    const std::vector<std::vector<TVec2>>& voids, const std::vector<TIfcBody>& roofs,
                    TIfcBudget& budget, QStringList& remarks);

}  // namespace uIfcModelInternal
