// ifc/uIfcOutline.h — a storey in plan: the floor enclosed by the outer faces of its walls, found on a grid
// of square cells, and the height of a roof's underside above a point.
#pragma once

#include <cstddef>
#include <optional>
#include <unordered_map>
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
  // The same without listing them: visit(row, from, to) for each run of enclosed cells, in the order of
  // enclosedCentres, whose centres are centreOf(from .. to, row).
  template <class Visit>
  void forEachEnclosedRun(Visit&& visit) const {
    for (int j = 0; j < FHeight; ++j)
      for (int r = FRowStart[std::size_t(j)]; r < FRowStart[std::size_t(j) + 1]; ++r)
        visit(j, FInside[std::size_t(r)].from, FInside[std::size_t(r)].to);
  }
  TVec2 centreOf(int i, int j) const { return {FX0 + (i + 0.5) * FCell, FY0 + (j + 0.5) * FCell}; }
  // The first of the cells from .. to of a row whose centre's x is not short of x (with beyond, lies beyond
  // x); to + 1 when there is none.
  int firstCentre(int from, int to, double x, bool beyond) const;
  // The mean of those centres, without listing them; none when the grid encloses nothing.
  std::optional<TVec2> enclosedCentroid() const;

  // Whether the footprints' runs of cells would pass kPlanMaxRuns: the grid then holds nothing.
  bool overBudget() const { return FOverBudget; }

  static constexpr double kPlanCell = 0.02;        // m
  static constexpr double kPlanMaxCells = 250000;  // cells of one grid at most
  // Runs of cells the footprints of one grid may make (a run per footprint and row it spans, 12 bytes each
  // and as much again to order them).
  static constexpr std::size_t kPlanMaxRuns = 4'000'000;

 private:
  struct TRun {
    int from = 0, to = 0;  // cells of a row, both included
  };
  struct TRowRun {
    int row;
    TRun run;
  };
  // The lists one footprint's runs are found with, kept from one footprint to the next.
  struct TScanLists {
    std::vector<int> vertexRow;  // the first row each vertex does not lie above
    std::vector<int> start;      // row's crossings: crossings[start[row] .. start[row + 1])
    std::vector<double> crossings;
  };
  // Adds the runs of cells whose centre lies between two crossings of the footprint's edges, on its rows
  // first .. last.
  void addFootprintRuns(const std::vector<TVec2>& f, int first, int last, TScanLists& lists,
                        std::vector<TRowRun>& covered) const;
  // The grid's cell, origin and size over the footprints whose points are all finite; false when there are
  // none, or their span overflows.
  bool placeGrid(const std::vector<std::vector<TVec2>>& footprints, double maxCells);
  double FCell = kPlanCell, FX0 = 0, FY0 = 0;
  int FWidth = 0, FHeight = 0;
  long long FCovered = 0, FEnclosed = 0;
  bool FOverBudget = false;
  // The cells within the outer faces (covered or enclosed): row j's runs, in order, are
  // FInside[FRowStart[j] .. FRowStart[j + 1]).
  std::vector<TRun> FInside;
  std::vector<int> FRowStart;
};

// The footprints each storey's plan is drawn from (its walls' and its slabs'), kept within a budget of bytes.
// A footprint a storey already holds (a solid mapped again to the same place) is not kept twice: it covers no
// cell more. A storey whose footprints would pass the budget keeps none and has no plan.
class TIfcPlanPrints {
 public:
  // The budget holds the footprints of real models many times over.
  static constexpr std::size_t kPlanKeptBytes = std::size_t(64) << 20;

  explicit TIfcPlanPrints(std::size_t storeys, std::size_t keptBytes = kPlanKeptBytes);

  void add(std::size_t storey, bool wall, std::vector<TVec2> footprint);
  const std::vector<std::vector<TVec2>>& footprints(std::size_t storey, bool wall) const;
  // Whether the storey's footprints passed the budget (it then holds none).
  bool dropped(std::size_t storey) const { return FStoreys[storey].dropped; }
  // The bytes the footprints kept hold.
  std::size_t keptBytes() const { return FKeptBytes; }

 private:
  struct TKind {
    std::vector<std::vector<TVec2>> prints;
    std::unordered_multimap<std::size_t, std::size_t> byHash;  // a footprint's hash -> its index in prints
  };
  struct TStorey {
    TKind walls, slabs;
    std::size_t bytes = 0;
    bool dropped = false;
  };
  std::vector<TStorey> FStoreys;
  std::size_t FKeepBytes, FKeptBytes = 0;
};

// The lowest height (world z, m) at which the vertical line through (x, y) enters the extruded solid;
// none when it does not meet it.
std::optional<double> IfcSolidUnderside(const TIfcSolid& solid, double x, double y);

// The underside of one extruded solid at many points: what does not depend on the point (the solid's axes
// and the profile's edges against the vertical) worked out once. The solid must outlive it.
class TIfcUnderside {
 public:
  explicit TIfcUnderside(const TIfcSolid& solid);
  // The underside at (x, y), as IfcSolidUnderside gives it; heights: the caller's list, kept from one call
  // to the next.
  std::optional<double> at(double x, double y, std::vector<double>& heights) const;

 private:
  // An edge of the profile from b to a (a - b = e) that the line's track can cross (den not near 0).
  struct TEdge {
    double bx, by, ex, ey, den;
  };
  const TIfcSolid* FSolid;
  bool FFlat = false;  // the axes span no volume: no line enters the solid
  TVec3 FRu, FRv, FRt;
  double FDet = 1, FU1 = 0, FV1 = 0, FT1 = 0;
  std::vector<TEdge> FEdges;
};
// The footprint of a solid in plan (world x, y): its profile where it is extruded vertically, else the
// convex hull of its profile at both ends of the extrusion.
std::vector<TVec2> IfcSolidFootprint(const TIfcSolid& solid);
// The convex hull of points in plan, turning counter-clockwise; the points as given when fewer than 3.
std::vector<TVec2> IfcConvexHull(std::vector<TVec2> points);
// The centre of a solid (mean of its profile's corners, halfway along the extrusion), world.
TVec3 IfcSolidCentre(const TIfcSolid& solid);
// The part of the floor within the grid's outer faces (covered or enclosed) that lies in any of the
// polygons (world x, y), m²: each cell counts once, by its centre.
double IfcEnclosedWithin(const TIfcPlanGrid& grid, const std::vector<std::vector<TVec2>>& polygons);
// Whether the point (world x, y) lies within the closed polygon (an odd number of its edges beyond it).
bool IfcInPolygon(const std::vector<TVec2>& polygon, double x, double y);
