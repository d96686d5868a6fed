// ifc/uIfcModel.h — the building model read from an IFC file, as the project import needs it. Lengths in
// metres, areas in square metres, whatever unit the file writes. Entities are named by their STEP number.
#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "uIfcGeometry.h"

enum class TIfcSchema { Ifc2x3, Ifc4 };
// Beams, columns, members, footings, piles and plates are the structure's members: counted by their body's
// volume and material (a plate or member aggregated into another element is that element's part, no member).
// Stairs (and their flights), ramps (and their flights), railings, chimneys, shading devices and building
// element proxies are counted the same way, by volume and material.
enum class TIfcElementKind {
  Wall,
  Slab,
  Roof,
  Covering,
  CurtainWall,
  Window,
  Door,
  Beam,
  Column,
  Member,
  Footing,
  Pile,
  Plate,
  Stair,
  Ramp,
  Railing,
  Chimney,
  ShadingDevice,
  Proxy
};
// Whether elements of the kind are members of the structure (see TIfcElement::volume).
inline bool IsIfcMemberKind(TIfcElementKind kind) {
  return kind == TIfcElementKind::Beam || kind == TIfcElementKind::Column ||
         kind == TIfcElementKind::Member || kind == TIfcElementKind::Footing ||
         kind == TIfcElementKind::Pile || kind == TIfcElementKind::Plate || kind == TIfcElementKind::Stair ||
         kind == TIfcElementKind::Ramp || kind == TIfcElementKind::Railing ||
         kind == TIfcElementKind::Chimney || kind == TIfcElementKind::ShadingDevice ||
         kind == TIfcElementKind::Proxy;
}
// The slab's predefined type as the model gives it (IfcSlabTypeEnum); Other for anything else or none.
enum class TIfcSlabType { Other, BaseSlab, Floor, Roof, Landing };
// Where a figure comes from: the model's base quantities (where they agree with the geometry), computed from
// its geometry, a window's or door's overall width x height, or nowhere.
enum class TIfcSource { None, Quantity, Geometry, WidthHeight };
// Which end of an element's layer set faces the outside of the building (see TIfcElement::layerSide).
enum class TIfcLayerSide { Unknown, FirstOutside, LastOutside };
// What a storey's outline was taken from: the outer faces of its walls (and curtain walls), the same closed
// by its rooms where the walls leave a gap, its slabs' outlines, or nothing.
enum class TIfcOutlineSource { None, Walls, Slabs, WallsAndSpaces };

struct TIfcFigure {
  double value = 0;
  TIfcSource source = TIfcSource::None;
  bool known() const { return source != TIfcSource::None; }
};

struct TIfcMaterial {
  int entity = 0;    // the IfcMaterial
  QString name;      // as the file writes it, decoded (\X\, \X2\ ... \X0\)
  QString category;  // IFC4 Category where written, else empty
};

struct TIfcLayer {
  int material = -1;        // index into TIfcModel::materials, -1 none
  double thickness = 0;     // m
  bool isAirLayer = false;  // IsVentilated set, or no material and named/typed as air
  QString name;             // IFC4 layer Name where written
  // IFC4 layer Category where written (e.g. "LoadBearing"); initialised so that the layers written as
  // {material, thickness, air, name} need not name it.
  QString category{};
};

struct TIfcLayerSet {
  int entity = 0;                 // the IfcMaterialLayerSet
  QString name;                   // LayerSetName, may be empty
  std::vector<TIfcLayer> layers;  // in the order of the set (first = the set's reference side)
};

struct TIfcStorey {
  int entity = 0;
  QString name;
  // The storey's level (m): as the model states it; where the model states none (no storey of several
  // states one other than 0, or this one's is missing), the lowest base of the walls filed under it (of its
  // other elements where it holds no wall), and elevationFromBodies says so.
  double elevation = 0;
  bool elevationFromBodies = false;
  // Neither stated nor found on a body: the storey has no level, and no element stands on it.
  bool levelUnknown = false;
  // The floor within the outer faces of the storey's walls (where they close around it; else the
  // outline of its slabs), and the part of it under a roof less than IfcMinClearHeight above the storey's
  // level (a roof's faces, its underside and its top where it passes through the floor, from the level up
  // to that height) that voidArea leaves; m².
  double outlineArea = 0;
  double lowRoofArea = 0;
  // The part of that floor over which the storey's floor slabs are open over the storey below (galleries,
  // air spaces), m²; an opening a stair rises through from the storey below is floor.
  double voidArea = 0;
  TIfcOutlineSource outline = TIfcOutlineSource::None;
};

// How far a model's area quantity may lie from the area measured on the body (relative to the measure) and
// still be taken.
inline constexpr double IfcQuantityAgreement = 0.03;
// The same of a member's volume quantity (relative to the volume measured on its body).
inline constexpr double IfcVolumeAgreement = 0.03;

// The clear height under a roof below which a storey's floor is no energy reference area (m).
inline constexpr double IfcMinClearHeight = 1.0;

// An element stands on the highest storey whose level lies at or below its body's base plus this (m): a wall
// or slab starts under its floor's level by the floor's build-up (a slab's thickness, a screed, a wall set
// on the slab below the finish), and still stands on that floor.
inline constexpr double IfcStandReach = 0.4;
// A wall lower than this (m), with no roof resting on it, is too low to stand in: a parapet round a roof
// terrace, a garden wall. It bounds no room and no storey's outline.
inline constexpr double IfcParapetHeight = 1.5;

struct TIfcElement {
  int entity = 0;
  QString globalId, name, objectType;
  QString typeName;  // the name of its element type (IfcRelDefinesByType), else empty
  TIfcElementKind kind = TIfcElementKind::Wall;
  TIfcSlabType slabType = TIfcSlabType::Other;  // slabs, and roofs made of slabs
  QString predefinedType;                       // as written, e.g. "FLOOR", "BASESLAB", "ROOF", "NOTDEFINED"
  std::optional<bool> isExternal;               // Pset_*Common.IsExternal when written
  std::optional<bool>
      loadBearing;  // Pset_*Common.LoadBearing of the occurrence, else of its type, when written
  // Index into TIfcModel::storeys: for walls, curtain walls, slabs, roofs, windows and doors whose body is
  // known, the storey they stand on (the highest whose level lies at or below the body's base plus
  // IfcStandReach, and under its top: the body rises above it, a slab's top reaches it; the lowest storey for
  // a body lower than all); for a window or door without body, its host's; else (coverings, bodies not read)
  // the storey the model files it under.
  int storey = -1;
  // The storey the model files it under: by containment, or through the host / aggregate; -1 none. A claim:
  // where it is not storey, the plan's remarks say so.
  int containedStorey = -1;
  int layerSet = -1;  // index into TIfcModel::layerSets (through IfcMaterialLayerSetUsage or the type)
  std::vector<int> materials;  // other associated materials (single material, material list, constituents)
  // Walls: net side area (the middle plane less the openings); slabs/roofs/coverings: net area; windows and
  // doors: the opening's (or their own) outline where it is not a rectangle, else width x height. Measured on
  // the body; the model's quantity is taken only where it agrees with that measure within
  // IfcQuantityAgreement (net with net, gross with gross), and where the body cannot be measured.
  TIfcFigure area;
  TIfcFigure width, height;  // windows and doors: OverallWidth / OverallHeight
  TIfcFigure thickness;      // the extruded depth of slabs / the wall thickness where known
  // Members (IsIfcMemberKind): the body's volume (m³), its solids less what is cut away from them. The
  // model's NetVolume (else GrossVolume) is taken only where it agrees with that measure within
  // IfcVolumeAgreement, and where the body cannot be measured.
  TIfcFigure volume;
  int host = -1;    // windows and doors: index of the element whose opening they fill, -1 none
  QString ifcType;  // the entity's type as the file writes it, e.g. "IFCWALLSTANDARDCASE"
  // Pset_*Common.ThermalTransmittance (W/(m² K)) of the occurrence, else of its type, when written.
  std::optional<double> thermalTransmittance;
  std::vector<int>
      parts;        // elements aggregated into this one (a roof of slabs, a curtain wall of plates), indexes
  int partOf = -1;  // the element this one is aggregated into, -1 none
  // Which end of its layer set (or its aggregate's) faces the outside: from the layer set usage
  // (LayerSetDirection and DirectionSense; OffsetFromReferenceLine moves the layers but does not turn them)
  // turned into the world by the element's placement, a slab's or roof's by the position of its body's
  // extrusion (a slab extruded down from its top turns its usage upside down); a wall whose layer set has no
  // usage: the axis and sense most of the file's walls with a usage take, else IFC's default, from the
  // reference line towards the placement's +y; a slab or roof without usage: the way most of the file's
  // slabs and roofs with a usage (of two layers or more) lay theirs, first layer on top or at the bottom,
  // else Unknown. Against the building's inside for a wall (the side its storey's outline lies on; where both
  // sides lie within it or neither, the side of a space, else the side towards the centre of the outline),
  // up for a roof, down for a floor.
  TIfcLayerSide layerSide = TIfcLayerSide::Unknown;
  std::optional<double> centreZ;  // height of the body's centre (m), where the body was read
  // The heights of the body's lowest and highest points in the world (m), where the body was read (an
  // aggregate without body of its own: its parts'); a window's or door's base is its sill.
  std::optional<double> baseZ, topZ;
  // Walls of a storey with an outline: how many of their two sides, probed just beyond their faces (across
  // the middle plane measured on the faces of a wall drawn by its faces, square to the long axis of the
  // footprint of an extruded one), lie outside the storey's outline, and how many in a space of the model;
  // -1 where not probed.
  int sidesOutside = -1, sidesInSpace = -1;
  // Slabs of a storey with an outline: whether their centre lies within it.
  std::optional<bool> withinOutline;
  // The spaces (their entity numbers) beside a wall of a storey with an outline, where its sides are probed,
  // and over and under a slab of such a storey: on its storey and the one below, their footprints holding
  // its centre. Initialised so that the elements written as aggregates need not name it.
  std::vector<int> spacesBeside{};
  // Each material's share of the element's volume, parallel to materials, where the model tells it (the
  // fractions of a constituent set, the areas of a profile set's profiles); empty where it does not.
  std::vector<double> materialShares{};
  // Where its two sides are probed from (walls, curtain walls, slabs and roofs whose body was read): the
  // centre of its body in the world, the unit direction across it (level, square to a wall; up for a slab
  // or roof) and its thickness along that direction (m). Side 0 lies the way of probeAcross, side 1 the
  // other way.
  std::optional<TVec3> probeCentre{};
  TVec3 probeAcross{};
  double probeThickness = 0;
  // Slabs and roofs: where over their footprint their sides are probed, points spread evenly over it (its
  // centre where none falls within it), each with whether it lies within the outline of the element's
  // storey (side 0, over it) and of the storey below (side 1, under it), where that storey has one.
  struct TProbePoint {
    TVec2 at;
    std::array<std::optional<bool>, 2> withinOutline{};
  };
  std::vector<TProbePoint> probePoints{};
  // Walls of a storey with an outline: whether the probe of each side (see probeCentre) lies within it.
  std::array<std::optional<bool>, 2> sideWithinOutline{};
};

struct TIfcSpace {
  int entity = 0;
  QString name, longName;
  int storey = -1;
  TIfcFigure netFloorArea;
  // Its body seen from above (world x, y, m): the plan of each extruded solid (its profile where it rises
  // upright) and the faces of a faceted body that are not upright. Empty where the body is not read (none,
  // or beyond the reading's budget): the remarks say so. Initialised, as what follows, so that the spaces
  // written as {entity, name, long name, storey, area} need not name them.
  std::vector<std::vector<TVec2>> footprint{};
  // The heights of its body's lowest and highest points in the world (m), where the body was read.
  std::optional<double> baseZ{}, topZ{};
  // What the model says of its use: its ObjectType, and Reference and Category of Pset_SpaceCommon.
  QString objectType{}, reference{}, category{};
  // The temperature it is designed to be kept at in winter (°C): SpaceTemperatureWinterMin of
  // Pset_SpaceThermalRequirements, else SpaceTemperatureMin, else SpaceTemperature, in the property's own
  // unit where it names one, else in the file's temperature unit (kelvin, degrees Celsius, a unit converted
  // with an offset as Fahrenheit; where it declares none, a figure above kIfcKelvinAbove is in kelvin). A
  // figure outside kIfcLeastDesignTemperature .. kIfcMostDesignTemperature is refused (a remark says so).
  std::optional<double> winterTemperature{};
  // The height its floor is clear up to (m): its body's top, lowered to the highest underside of the roofs
  // over its footprint where they come lower (a space drawn up to a level through a pitched roof). None
  // where the body was not read.
  std::optional<double> clearTopZ{};
  // The part of its footprint within its storey's outline (m²), where the storey has one.
  std::optional<double> withinOutline{};
};

// Elements of the model the reading leaves out, by IFC type: how many and why.
struct TIfcNotRead {
  QString type;  // as the file writes it, e.g. "IFCFURNITURE"
  int count = 0;
  QString why;
};

// A design temperature written without unit above this is in kelvin: no room is kept at 100 °C.
inline constexpr double kIfcKelvinAbove = 100;
// A design temperature outside this range (°C) is none of a building's rooms (a cold store is kept at
// -30 °C, a sauna's air is no design temperature of a room): it is refused, with a remark.
inline constexpr double kIfcLeastDesignTemperature = -50, kIfcMostDesignTemperature = 60;

// A temperature (°C) as the texts show it: one decimal ("10.0 °C"), a figure of more than 5 digits in
// scientific notation ("-1.0E+308 °C").
QString IfcTemperatureText(double celsius);
// A text cut to IfcShortChars characters, an ellipsis where it was longer (a name of megabytes in a remark).
inline constexpr qsizetype IfcShortChars = 200;
QString IfcShortText(const QString& text);

struct TIfcModel {
  TIfcSchema schema = TIfcSchema::Ifc2x3;
  QString fileName;
  QString projectName, buildingName;
  QString lengthUnit;                   // e.g. "m", "mm", "ft", as read from IfcUnitAssignment
  std::vector<TIfcStorey> storeys;      // sorted by elevation, lowest first
  std::vector<TIfcMaterial> materials;  // every distinct material the elements use
  std::vector<TIfcLayerSet> layerSets;
  std::vector<TIfcElement> elements;  // in file order
  std::vector<TIfcSpace> spaces;      // rooms: a space lower than IfcMinClearHeight is left out
  std::vector<TIfcNotRead> notRead;   // the elements of the file not read, by type
  QStringList remarks;  // what was read with a remark (e.g. an element whose geometry could not be computed)
};

// How far a reading on another thread has come, and the wish to stop it: the reader moves done on (0 ..
// kIfcReadSteps, never back) with the bytes it indexed and the elements it measured, and looks at cancel
// between its steps and between elements. Whoever runs several works on one progress (the reading, then the
// plan of the import) gives each its part of done (setSpan) before it starts.
struct TIfcReadProgress {
  static constexpr int kIfcReadSteps = 1000;
  std::atomic<int> done{0};
  std::atomic<bool> cancel{false};
  // Called on the working thread each time done moves on, with its new value; none: nobody listens.
  std::function<void(int done)> advanced;

  // The work under way fills first .. last of done (0 .. kIfcReadSteps, the whole of it unless told).
  void setSpan(int first, int last);
  // Moves done on to step (0 .. kIfcReadSteps) of the work under way; a step below one already reached
  // leaves done as it is.
  void advance(int step);

 private:
  int FFirst = 0, FLast = kIfcReadSteps;
};

// Reads an IFC file (STEP .ifc, or .ifczip holding one) into model. False, with error in the program's words
// naming what and where (line / entity number), when the file is not IFC, its schema is not read, it is cut,
// or an entity cannot be read; model is then left empty. With progress, it says how far it is and stops
// (false, model empty) soon after progress->cancel is set.
bool ReadIfcModel(const QString& fileName, TIfcModel& model, QString& error,
                  TIfcReadProgress* progress = nullptr);
// The same of the .ifc file named member of an .ifczip (empty: its first .ifc file; a plain .ifc file is read
// whatever member says).
bool ReadIfcModelMember(const QString& fileName, const QString& member, TIfcModel& model, QString& error,
                        TIfcReadProgress* progress = nullptr);
// The .ifc files an .ifczip holds, in the archive's order; empty for a file that is no readable archive.
QStringList IfcZipModels(const QString& fileName);
// The same from bytes already in memory (the file name only names it in messages).
bool ReadIfcModelFromBytes(const QByteArray& bytes, const QString& fileName, TIfcModel& model, QString& error,
                           TIfcReadProgress* progress = nullptr);
