// ifc/uIfcOutline.h — a storey in plan: the floor enclosed by the outer faces of its walls, found on a grid
// of square cells, and the height of a roof's underside above a point.
#pragma once

#include <optional>
#include <vector>

#include "uIfcGeometry.h"

// The plan of one storey on a grid: the cells the footprints cover, and the cells they enclose (not reached
// from outside the footprints without crossing one). Areas count whole cells by their centres. Each row is
// held as runs of cells, so that the cost goes with the footprints' edges rather than the cells.
class TIfcPlanGrid {
 public:
  // A grid over the footprints (closed polygons in world x, y, m). The cell is kPlanCell, larger when the
  // footprints span more than maxCells of it.
  explicit TIfcPlanGrid(const std::vector<std::vector<TVec2>>& footprints, double maxCells = kPlanMaxCells);

  double cell() const { return FCell; }
  // The area covered by the footprints, and the area they enclose with them (m²).
  double coveredArea() const { return FCovered * FCell * FCell; }
  double enclosedArea() const { return FEnclosed * FCell * FCell; }
  // Whether the point lies within the outer faces (on a footprint or enclosed by them).
  bool enclosed(double x, double y) const;
  // The centres of the enclosed cells.
  std::vector<TVec2> enclosedCentres() const;

  static constexpr double kPlanCell = 0.02;        // m
  static constexpr double kPlanMaxCells = 250000;  // cells of one grid at most

 private:
  struct TRun {
    int from = 0, to = 0;  // cells of a row, both included
  };
  double FCell = kPlanCell, FX0 = 0, FY0 = 0;
  int FWidth = 0, FHeight = 0;
  long long FCovered = 0, FEnclosed = 0;
  // The cells within the outer faces (covered or enclosed): row j's runs, in order, are
  // FInside[FRowStart[j] .. FRowStart[j + 1]).
  std::vector<TRun> FInside;
  std::vector<int> FRowStart;
};

// The lowest height (world z, m) at which the vertical line through (x, y) enters the extruded solid;
// none when it does not meet it.
std::optional<double> IfcSolidUnderside(const TIfcSolid& solid, double x, double y);
// The footprint of a solid in plan (world x, y): its profile where it is extruded vertically, else the
// convex hull of its profile at both ends of the extrusion.
std::vector<TVec2> IfcSolidFootprint(const TIfcSolid& solid);
// The centre of a solid (mean of its profile's corners, halfway along the extrusion), world.
TVec3 IfcSolidCentre(const TIfcSolid& solid);
