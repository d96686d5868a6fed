// ifc/uStepReader.h — a lean reader of STEP physical files (ISO 10303-21), as IFC files are written. One pass
// over the bytes indexes every entity instance (its number, type and the span of its arguments); the
// arguments of an instance are parsed only when asked for. Errors are thrown as EStepError with a message in
// the program's words naming the line or the entity number.
#pragma once

#include <QByteArray>
#include <QString>
#include <boost/container/small_vector.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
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
  IfcBeam,
  IfcBeamStandardCase,
  IfcColumn,
  IfcColumnStandardCase,
  IfcFooting,
  IfcPile,
  IfcBuildingElementPart,
  IfcOpeningElement,
  IfcOpeningStandardCase,
  // what rises from one storey to the next through a floor's opening
  IfcStair,
  IfcStairFlight,
  IfcRamp,
  IfcRampFlight,
  // other building elements, furnishings and assemblies
  IfcBuildingElementProxy,
  IfcRailing,
  IfcChimney,
  IfcShadingDevice,
  IfcFurnishingElement,
  IfcFurniture,
  IfcSystemFurnitureElement,
  IfcElementAssembly,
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
  IfcQuantityVolume,
  IfcPhysicalComplexQuantity,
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
  IfcConversionBasedUnitWithOffset,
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
  IfcTriangulatedFaceSet,
  IfcPolygonalFaceSet,
  IfcIndexedPolygonalFace,
  IfcIndexedPolygonalFaceWithVoids,
  IfcCartesianPointList3D,
  IfcAdvancedBrep,
  IfcAdvancedBrepWithVoids,
  IfcAdvancedFace,
  IfcEdgeLoop,
  IfcOrientedEdge,
  IfcEdgeCurve,
  IfcVertexPoint,
  IfcEllipse,
  IfcBSplineCurveWithKnots,
  IfcRationalBSplineCurveWithKnots,
  IfcCylindricalSurface,
  IfcBSplineSurfaceWithKnots,
  IfcRationalBSplineSurfaceWithKnots,
  IfcSurfaceOfLinearExtrusion,
  // profiles, tapered and swept solids
  IfcIShapeProfileDef,
  IfcAsymmetricIShapeProfileDef,
  IfcLShapeProfileDef,
  IfcUShapeProfileDef,
  IfcTShapeProfileDef,
  IfcCShapeProfileDef,
  IfcZShapeProfileDef,
  IfcRectangleHollowProfileDef,
  IfcRoundedRectangleProfileDef,
  IfcCircleHollowProfileDef,
  IfcEllipseProfileDef,
  IfcTrapeziumProfileDef,
  IfcDerivedProfileDef,
  IfcMirroredProfileDef,
  IfcCompositeProfileDef,
  IfcCenterLineProfileDef,
  IfcCartesianTransformationOperator2D,
  IfcCartesianTransformationOperator2DnonUniform,
  IfcExtrudedAreaSolidTapered,
  IfcRevolvedAreaSolid,
  IfcRevolvedAreaSolidTapered,
  IfcAxis1Placement,
  IfcSweptDiskSolid,
  IfcSweptDiskSolidPolygonal,
  IfcSurfaceCurveSweptAreaSolid,
  IfcFixedReferenceSweptAreaSolid,
  Count
};

// Asks for large memory pages over the whole pages of a buffer about to be written: the millions of entities
// or points of a big model then take a few hundred page faults in place of tens of thousands.
void PreferLargePages(const void* data, std::size_t bytes);

// One parsed value of an entity's argument list.
enum class TStepKind : std::uint8_t { Null, Derived, Integer, Real, String, Enum, Ref, List, Typed, Binary };

// Where a value's text lies in the file's bytes.
struct TStepSpan {
  std::uint32_t offset, length;
};

// 16 bytes: a model's long lists hold millions of values. Only the member its kind names is set.
struct TStepValue {
  TStepKind kind = TStepKind::Null;
  int first = 0;  // List: index of the first item in TStepArgs::values; Typed: index of the value
  union {
    double number = 0;  // Integer, Real
    int count;          // List: number of items
    int ref;            // Ref: entity number
    TStepSpan span;     // String: raw text between the quotes; Enum: name between the dots; Typed: type; read
                        // through TStepArgs::text
  };
};
static_assert(sizeof(TStepValue) == 16);

class TStepFile;

// The values of an instance's arguments: those of a short instance (a point, a direction, a placement) are
// held in place, without memory of their own.
constexpr std::size_t kStepValuesInPlace = 32;
using TStepValues = boost::container::small_vector<TStepValue, kStepValuesInPlace>;

// The arguments of one entity instance: its attributes and the items of its lists.
struct TStepArgs {
  const TStepFile* file = nullptr;
  int entity = -1;  // index of the instance
  int base = 0;     // values[base .. base + top) are the attributes
  int top = 0;
  TStepValues values;

  int size() const { return top; }
  const TStepValue& at(int i) const;  // a Null value beyond the list
  bool isNull(int i) const;           // $ or * or absent
  QString string(int i) const;        // decoded; empty for $
  // The bytes of a string that reads as it is written (no quote, no encoding), as string would decode them
  // from UTF-8; none for any other string or value.
  std::optional<std::string_view> plainString(int i) const;
  std::string_view text(const TStepValue& v) const;  // the text of a String, Enum, Binary or Typed value
  std::string_view enumName(int i) const;            // empty unless an enumeration
  std::optional<bool> logical(int i) const;          // .T. / .F.; none for .U. or $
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
  // indexed, when given, is told the bytes indexed so far every kStepIndexReport of them (and at the end); it
  // may throw to stop the indexing.
  using TIndexed = std::function<void(std::size_t indexed)>;
  static constexpr std::size_t kStepIndexReport = std::size_t(1) << 18;
  void Open(const QByteArray& bytes, const TIndexed& indexed = {});

  const QString& schema() const { return FSchema; }  // FILE_SCHEMA's first name, upper case
  int count() const { return int(FEntities.size()); }
  std::size_t size() const { return FSize; }  // the bytes of the file
  int find(int id) const;                     // index of entity #id, -1 when absent
  int id(int index) const { return FEntities[index].id; }
  TStepType type(int index) const { return FEntities[index].type; }
  std::string_view typeName(int index) const;
  const std::vector<int>& ofType(TStepType type) const { return FByType[int(type)]; }
  // Arguments of an instance; throws EStepError when they cannot be parsed.
  TStepArgs args(int index) const;
  void args(int index, TStepArgs& out) const;
  std::string_view bytes(TStepSpan span) const { return {FData + span.offset, span.length}; }
  // The number of references when the instance's only attribute is a list of references written plainly,
  // "((#1,#2,...))" with blanks at most between them; 0 for any other form (read it with args). Such a list
  // is read in place by visitRefList, without values of its own: a polyline may name millions of points.
  std::size_t refListCount(int index) const;
  // Calls visit(entity number) for each reference of a list that refListCount counted, in order.
  template <class Visit>
  void visitRefList(int index, Visit&& visit) const {
    const TEntity& e = FEntities[std::size_t(index)];
    const char* p = FData + e.argsBegin;
    const char* const end = FData + e.argsEnd;
    for (;;) {
      while (p < end && *p != '#') ++p;
      if (p == end) return;
      int id = 0;
      for (++p; p < end && *p >= '0' && *p <= '9'; ++p) id = id * 10 + (*p - '0');
      visit(id);
    }
  }
  // The numbers of an instance whose only attribute is a list of 1 to 3 numbers written plainly, "((x,y,z))"
  // without blanks (the coordinates of a point or direction), into c: their count, or 0 for any other form
  // (read it with args, which reads the same numbers from this form).
  int plainCoordinates(int index, std::array<double, 3>& c) const;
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
  void indexData(std::size_t pos, const TIndexed& indexed);
  void groupByType();  // FByType from FEntities
  // The type of the instance #id begun at start whose name begins at pos, and the name's length; pos is moved
  // to the '(' of its arguments. Throws when none follows.
  struct TTypeRead {
    TStepType type;
    std::size_t length;
  };
  TTypeRead readType(std::size_t& pos, std::size_t start, int id) const;
  // The same for a name in lower case, or followed by blanks or comments, or none of the types asked for.
  TTypeRead readOtherType(std::size_t& pos, std::size_t start, int id) const;
  [[noreturn]] void failAt(std::size_t offset, const QString& what) const;

  const char* FData = nullptr;
  std::size_t FSize = 0;
  QString FSchema;
  std::vector<TEntity> FEntities;
  std::vector<int> FDense;               // entity number -> index + 1 when numbers are dense enough
  std::unordered_map<int, int> FSparse;  // else this
  std::vector<std::vector<int>> FByType;
};
