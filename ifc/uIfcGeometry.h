// ifc/uIfcGeometry.h — the geometry the import measures: placements, profiles and the extruded solids of an
// element's body, in metres and world coordinates, and the areas taken from them.
#pragma once

#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

#include "uStepReader.h"

struct TVec2 {
  double x = 0, y = 0;
};

struct TVec3 {
  double x = 0, y = 0, z = 0;
};

// An affine map: world = origin + x * p.x + y * p.y + z * p.z (axes may carry a scale).
struct TTransform {
  TVec3 origin, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  TVec3 point(const TVec3& p) const;
  TVec3 direction(const TVec3& d) const;
  TTransform operator*(const TTransform& inner) const;  // this after inner
};

// One extruded solid of a body: its profile in the profile plane, extruded along direction by depth.
struct TIfcSolid {
  TTransform frame;                        // profile plane (x, y) and its normal (z) -> world
  std::vector<TVec2> outer;                // closed outline, last point not repeated
  std::vector<std::vector<TVec2>> inners;  // voids
  double profileArea = 0;                  // outer less the voids, m²
  double perimeter = 0;                    // of the outer outline, m
  TVec3 direction{0, 0, 1};                // world, unit length
  double depth = 0;                        // m
  bool clipped = false;                    // the first operand of a boolean result
};

// What an element's body representation holds, as far as the import measures it.
struct TIfcShape {
  std::vector<TIfcSolid> solids;
  double brepArea = 0;       // total face area of faceted boundary representations and surface models, m²
  double brepLevelArea = 0;  // the part of it on horizontal faces, m²
  int breps = 0;
  bool clipped = false;
  QString problem;  // the first item whose area cannot be taken, for the remarks; empty when none
};

// The face area and thickness of a plate-like solid (a wall, slab, roof or covering).
struct TIfcSheet {
  double area = 0;       // m²
  double thickness = 0;  // m
  double length = 0;     // the longer side of the profile when it is a section (m), else 0
};

class TIfcGeometry {
 public:
  // lengthScale: metres per file length unit; angleScale: radians per file plane angle unit.
  TIfcGeometry(const TStepFile& file, double lengthScale, double angleScale);

  // The world placement of an IfcObjectPlacement (IfcLocalPlacement chains); identity for -1.
  TTransform placement(int placementIndex);
  // The body of a product (its ObjectPlacement and Representation): every extruded solid it holds.
  TIfcShape body(int productIndex);
  // The length of a product's 'Axis' representation (a polyline or trimmed curve), when it has one.
  std::optional<double> axisLength(int productIndex);

  // A plate's face area: the profile area when the extrusion is not thicker than the profile is thin (a slab
  // drawn in plan and extruded by its thickness, also along a sloped direction: the profile area is taken),
  // else the profile's long side times the extruded depth (a slab or wall drawn in section and extruded along
  // its length). The thickness is the volume over that area.
  static TIfcSheet sheet(const TIfcSolid& solid);
  // The area of the solid projected on a plane of normal n (unit), through its bounding rectangle in that
  // plane when the profile does not face it.
  static double projectedArea(const TIfcSolid& solid, const TVec3& n, const TVec3& along);

 private:
  TTransform axis2Placement(int index);
  TTransform transformOperator(int index);
  TVec3 point3(int index);
  TVec3 direction3(int index);
  TVec2 point2(int index);
  void items(int representationIndex, const TTransform& frame, TIfcShape& shape, int depth, bool clipped);
  void item(int index, const TTransform& frame, TIfcShape& shape, int depth, bool clipped);
  bool profile(int index, TIfcSolid& solid, QString& problem);
  bool curve(int index, std::vector<TVec2>& points, QString& problem, int depth);
  void faces(int faceSetIndex, const TTransform& frame, TIfcShape& shape);
  int bodyRepresentation(int productIndex, bool axis);

  const TStepFile& F;
  double FScale, FAngle;
  std::unordered_map<int, TTransform> FPlacements;
  TStepArgs FArgs;  // scratch for leaf entities
  int FVisits = 0;  // items and curves visited for the body or axis being read
  // Mapped representation -> its shape in its own frame: a representation mapped many times is measured once.
  std::unordered_map<int, TIfcShape> FMapped;
};

double PolygonArea(const std::vector<TVec2>& points);  // signed, counter-clockwise positive
double PolygonPerimeter(const std::vector<TVec2>& points);
double Distance(const TVec2& a, const TVec2& b);
