// ifc/uStepReader.h — a lean reader of STEP physical files (ISO 10303-21), as IFC files are written. One pass
// over the bytes indexes every entity instance (its number, type and the span of its arguments); the
// arguments of an instance are parsed only when asked for. Errors are thrown as EStepError with a message in
// the program's words naming the line or the entity number.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

// The entity types the IFC reading asks for by type; every other type reads as StepOther.
enum class TStepType : std::uint16_t {
  Other,
  // spatial structure and objects
  IfcProject,
  IfcSite,
  IfcBuilding,
  IfcBuildingStorey,
  IfcSpace,
  IfcWall,
  IfcWallStandardCase,
  IfcWallElementedCase,
  IfcSlab,
  IfcSlabStandardCase,
  IfcSlabElementedCase,
  IfcRoof,
  IfcCovering,
  IfcCurtainWall,
  IfcWindow,
  IfcWindowStandardCase,
  IfcDoor,
  IfcDoorStandardCase,
  IfcPlate,
  IfcPlateStandardCase,
  IfcMember,
  IfcMemberStandardCase,
  IfcOpeningElement,
  IfcOpeningStandardCase,
  // relationships
  IfcRelContainedInSpatialStructure,
  IfcRelAggregates,
  IfcRelVoidsElement,
  IfcRelFillsElement,
  IfcRelDefinesByType,
  IfcRelDefinesByProperties,
  IfcRelAssociatesMaterial,
  // properties and quantities
  IfcPropertySet,
  IfcPropertySingleValue,
  IfcElementQuantity,
  IfcQuantityArea,
  IfcQuantityLength,
  // materials
  IfcMaterial,
  IfcMaterialList,
  IfcMaterialLayer,
  IfcMaterialLayerSet,
  IfcMaterialLayerSetUsage,
  IfcMaterialConstituentSet,
  IfcMaterialConstituent,
  IfcMaterialProfileSet,
  IfcMaterialProfileSetUsage,
  IfcMaterialProfile,
  // units
  IfcUnitAssignment,
  IfcSIUnit,
  IfcConversionBasedUnit,
  IfcMeasureWithUnit,
  // geometry
  IfcLocalPlacement,
  IfcAxis2Placement3D,
  IfcAxis2Placement2D,
  IfcCartesianPoint,
  IfcDirection,
  IfcCartesianTransformationOperator3D,
  IfcCartesianTransformationOperator3DnonUniform,
  IfcProductDefinitionShape,
  IfcShapeRepresentation,
  IfcExtrudedAreaSolid,
  IfcRectangleProfileDef,
  IfcArbitraryClosedProfileDef,
  IfcArbitraryProfileDefWithVoids,
  IfcPolyline,
  IfcCompositeCurve,
  IfcCompositeCurveSegment,
  IfcTrimmedCurve,
  IfcCircle,
  IfcLine,
  IfcVector,
  IfcIndexedPolyCurve,
  IfcCartesianPointList2D,
  IfcMappedItem,
  IfcRepresentationMap,
  IfcBooleanClippingResult,
  IfcBooleanResult,
  IfcFacetedBrep,
  IfcClosedShell,
  IfcOpenShell,
  IfcConnectedFaceSet,
  IfcFaceBasedSurfaceModel,
  IfcShellBasedSurfaceModel,
  IfcFace,
  IfcFaceOuterBound,
  IfcFaceBound,
  IfcPolyLoop,
  IfcHalfSpaceSolid,
  IfcPolygonalBoundedHalfSpace,
  IfcPlane,
  IfcCircleProfileDef,
  Count
};

// One parsed value of an entity's argument list.
enum class TStepKind : std::uint8_t { Null, Derived, Integer, Real, String, Enum, Ref, List, Typed, Binary };

struct TStepValue {
  TStepKind kind = TStepKind::Null;
  int count = 0;          // List: number of items
  int first = 0;          // List: index of the first item in TStepArgs::values; Typed: index of the value
  int ref = 0;            // Ref: entity number
  double number = 0;      // Integer, Real
  std::string_view text;  // String: raw text between the quotes; Enum: name between the dots; Typed: type
};

class TStepFile;

// The arguments of one entity instance: its attributes and the items of its lists.
struct TStepArgs {
  const TStepFile* file = nullptr;
  int entity = -1;  // index of the instance
  int base = 0;     // values[base .. base + top) are the attributes
  int top = 0;
  std::vector<TStepValue> values;

  int size() const { return top; }
  const TStepValue& at(int i) const;          // a Null value beyond the list
  bool isNull(int i) const;                   // $ or * or absent
  QString string(int i) const;                // decoded; empty for $
  std::string_view enumName(int i) const;     // empty unless an enumeration
  std::optional<bool> logical(int i) const;   // .T. / .F.; none for .U. or $
  std::optional<double> number(int i) const;  // Integer, Real, or a typed number (IFCLENGTHMEASURE(2.))
  double requiredNumber(int i) const;         // throws when absent
  int ref(int i) const;                       // entity index, -1 for $; throws on a missing entity
  int requiredRef(int i) const;               // throws when $ as well
  // The items of a list attribute (empty for $); item values index into values.
  std::vector<int> items(int i) const;
  std::vector<int> refs(int i) const;        // entity indexes of a list of references
  std::vector<double> numbers(int i) const;  // a list of numbers
  // The same for a value already in hand (an item of a list).
  int refOf(const TStepValue& v) const;
  std::optional<double> numberOf(const TStepValue& v) const;

  [[noreturn]] void fail(const QString& what) const;  // this entity cannot be read: what
};

// Thrown by the reader; message in the program's words.
struct EStepError {
  QString message;
};

class TStepFile {
 public:
  // Reads the header and indexes the data section of bytes (kept by reference: they must outlive the file).
  // Throws EStepError for a file that is not STEP, or is cut, or holds an instance that cannot be indexed.
  void Open(const QByteArray& bytes);

  const QString& schema() const { return FSchema; }  // FILE_SCHEMA's first name, upper case
  int count() const { return int(FEntities.size()); }
  int find(int id) const;  // index of entity #id, -1 when absent
  int id(int index) const { return FEntities[index].id; }
  TStepType type(int index) const { return FEntities[index].type; }
  std::string_view typeName(int index) const;
  const std::vector<int>& ofType(TStepType type) const { return FByType[int(type)]; }
  // Arguments of an instance; throws EStepError when they cannot be parsed.
  TStepArgs args(int index) const;
  void args(int index, TStepArgs& out) const;
  // "#id (TYPE)" for messages.
  QString describe(int index) const;
  int lineOf(std::size_t offset) const;

  // Decodes a STEP string (the raw text between the quotes): '' and the \X\, \X2\, \X4\, \S\ encodings.
  // False when an encoding is malformed.
  static bool decodeString(std::string_view raw, QString& out);

 private:
  struct TEntity {
    int id;
    TStepType type;
    std::uint32_t typeBegin, typeLength, argsBegin, argsEnd;  // argsBegin at '(' , argsEnd after ')'
  };
  void parseHeader(std::size_t& pos);
  void indexData(std::size_t pos);
  [[noreturn]] void failAt(std::size_t offset, const QString& what) const;

  const char* FData = nullptr;
  std::size_t FSize = 0;
  QString FSchema;
  std::vector<TEntity> FEntities;
  std::vector<int> FDense;               // entity number -> index + 1 when numbers are dense enough
  std::unordered_map<int, int> FSparse;  // else this
  std::vector<std::vector<int>> FByType;
};
