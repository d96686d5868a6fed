// ifc/uIfcOutline.cpp — a storey in plan on a grid of cells, and where a vertical line meets a solid.
#include "uIfcOutline.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <utility>

namespace {

// A solid extruded within this cosine of the vertical, from a profile within kFootprintFlat of the
// horizontal, has its profile as footprint.
constexpr double kFootprintVertical = 0.9;
constexpr double kFootprintFlat = 0.5;
constexpr double kUndersideTiny = 1e-12;
// A line's track meets an edge within this share of the edge's length beyond either end.
constexpr double kUndersideEdgeSlack = 1e-9;
// Cells around the footprints, so that the outside is one region.
constexpr int kGridMargin = 2;
// Footprints spread along a line can make a grid of many times maxCells at the cell their area gives: the
// cell then grows, by this factor at a time, until the grid holds at most kGridCellsOver times maxCells.
constexpr double kGridCellsOver = 4;
constexpr double kGridCellGrowth = 2;
// Mixing a coordinate's hash into a footprint's (the fractional part of the golden ratio in 64 bits), and
// the bytes of one entry of a hash table of footprints: its node (a link, the hash kept, the key and the
// index) and its bucket.
constexpr std::size_t kHashMix = 0x9e3779b97f4a7c15ull;
constexpr std::size_t kHashEntryBytes = 5 * sizeof(std::size_t);
// Past the first or last height where the line crosses a face of the solid, to test the open ends.
constexpr double kUndersideBeyond = 1;

TVec3 crossOf(const TVec3& a, const TVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dotOf(const TVec3& a, const TVec3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

bool inPolygon(const std::vector<TVec2>& p, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
      in = !in;
  }
  return in;
}

// Where the polygon's edge from a to b crosses the line at height y, as inPolygon works it out, into out: a
// point of that line lies within the polygon when an odd number of its edges' crossings lie beyond it.
void edgeCrossing(const TVec2& a, const TVec2& b, double y, std::vector<double>& out) {
  if ((b.y > y) == (a.y > y)) return;
  const double x = (a.x - b.x) * (y - b.y) / (a.y - b.y) + b.x;
  if (!std::isnan(x)) out.push_back(x);  // no point lies short of NaN
}

// The first of the cells from .. to along an axis whose centre, origin + (i + 0.5) cell, is not short of v
// (with beyond, lies beyond v); to + 1 when there is none.
int firstCentreAlong(double origin, double cell, int from, int to, double v, bool beyond) {
  const auto shortOf = [&](int i) {
    const double c = origin + (i + 0.5) * cell;
    return beyond ? c <= v : c < v;
  };
  // From the cell v falls in, a step either way while the rounding of the centres leaves it out.
  const double guess = std::floor((v - origin) / cell);
  int i = guess >= from ? (guess <= to ? int(guess) : to + 1) : from;
  while (i > from && !shortOf(i - 1)) --i;
  while (i <= to && shortOf(i)) ++i;
  return i;
}

// A position in cells (from the grid's edge) as a cell from lo to hi, its whole part where it lies between
// them; lo where it lies short of lo or is not a number, hi where it lies beyond hi.
int cellWithin(double cells, int lo, int hi) {
  if (!(cells > lo)) return lo;
  if (cells >= hi) return hi;
  return int(cells);
}

// Whether every point of a footprint has finite coordinates.
bool finitePoints(const std::vector<TVec2>& f) {
  return std::all_of(f.begin(), f.end(),
                     [](const TVec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// The cells of a grid along a span of footprints, margins included.
double cellsAlong(double span, double cell) {
  return std::ceil(span / cell) + 2 * kGridMargin + 1;
}

bool inProfile(const TIfcSolid& s, double u, double v) {
  if (s.outer.size() < 3 || !inPolygon(s.outer, u, v)) return false;
  for (const std::vector<TVec2>& hole : s.inners)
    if (hole.size() >= 3 && inPolygon(hole, u, v)) return false;
  return true;
}

std::vector<TVec2> convexHull(std::vector<TVec2> p) {
  if (p.size() < 3) return p;
  std::sort(p.begin(), p.end(),
            [](const TVec2& a, const TVec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto turn = [](const TVec2& o, const TVec2& a, const TVec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<TVec2> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && turn(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  h.resize(k - 1);
  return h;
}

}  // namespace

TIfcPlanGrid::TIfcPlanGrid(const std::vector<std::vector<TVec2>>& footprints, double maxCells) {
  if (!placeGrid(footprints, maxCells)) return;
  // Each footprint by rows: the runs of cells whose centre lies between two crossings of its edges.
  // The rows each footprint spans (none: first > last), and room for a run on each.
  std::vector<std::pair<int, int>> spans(footprints.size(), {0, -1});
  std::size_t spanned = 0;
  for (std::size_t k = 0; k < footprints.size(); ++k) {
    const std::vector<TVec2>& f = footprints[k];
    if (f.size() < 3 || !finitePoints(f)) continue;
    double low = std::numeric_limits<double>::max(), high = -low;
    for (const TVec2& p : f) {
      low = std::min(low, p.y);
      high = std::max(high, p.y);
    }
    spans[k] = {std::max(0, cellWithin((low - FY0) / FCell, -1, FHeight) - 1),
                std::min(FHeight - 1, cellWithin((high - FY0) / FCell, -1, FHeight) + 1)};
    spanned += std::size_t(std::max(0, spans[k].second - spans[k].first + 1));
  }
  // Footprints that each run across many rows of a long grid would hold more runs than any building's plan.
  if (spanned > kPlanMaxRuns) {
    FWidth = FHeight = 0;
    FOverBudget = true;
    return;
  }
  std::vector<TRowRun> covered;
  covered.reserve(spanned);
  TScanLists lists;
  for (std::size_t k = 0; k < footprints.size(); ++k)
    if (spans[k].first <= spans[k].second)
      addFootprintRuns(footprints[k], spans[k].first, spans[k].second, lists, covered);
  // The covered runs by rows (counted, then placed), each row's in order of their first cell.
  std::vector<int> rowStart(size_t(FHeight) + 1, 0);
  for (const TRowRun& r : covered) ++rowStart[size_t(r.row) + 1];
  for (int j = 0; j < FHeight; ++j) rowStart[size_t(j) + 1] += rowStart[size_t(j)];
  std::vector<TRun> runs(covered.size());
  {
    std::vector<int> at(rowStart.begin(), rowStart.end() - 1);
    for (const TRowRun& r : covered) runs[size_t(at[size_t(r.row)]++)] = r.run;
  }
  // Each row's covered runs merged, and the gaps between them: the runs of cells not covered.
  std::vector<TRun> gaps;
  std::vector<int> gapsStart(size_t(FHeight) + 1);
  for (int j = 0; j < FHeight; ++j) {
    gapsStart[size_t(j)] = int(gaps.size());
    const auto begin = runs.begin() + rowStart[size_t(j)], end = runs.begin() + rowStart[size_t(j) + 1];
    if (end - begin > 1) std::sort(begin, end, [](const TRun& a, const TRun& b) { return a.from < b.from; });
    int next = 0;  // the first cell of the row not yet covered nor in a gap
    for (auto r = begin; r != end; ++r) {
      if (r->to < next) continue;
      if (r->from > next) gaps.push_back({next, r->from - 1});
      FCovered += r->to - std::max(r->from, next) + 1;
      next = r->to + 1;
    }
    if (next < FWidth) gaps.push_back({next, FWidth - 1});
  }
  gapsStart[size_t(FHeight)] = int(gaps.size());
  // The outside: the gaps reached from the grid's corner without crossing a covered cell; a gap reaches
  // those of the rows above and below that share a column with it.
  std::vector<unsigned char> outside(gaps.size(), 0);
  std::vector<std::pair<int, int>> stack;  // gap, row
  if (!gaps.empty() && gapsStart[1] > 0 && gaps[0].from == 0) {
    outside[0] = 1;
    stack.emplace_back(0, 0);
  }
  const auto endsBefore = [](const TRun& r, int cell) { return r.to < cell; };
  long long outsideCells = 0;
  while (!stack.empty()) {
    const auto [g, row] = stack.back();
    stack.pop_back();
    const TRun run = gaps[size_t(g)];
    outsideCells += run.to - run.from + 1;
    for (const int next : {row - 1, row + 1}) {
      if (next < 0 || next >= FHeight) continue;
      const auto begin = gaps.begin() + gapsStart[size_t(next)],
                 end = gaps.begin() + gapsStart[size_t(next) + 1];
      // The first gap of that row that ends at or after this one's first cell, and those after it that
      // start before this one ends.
      for (auto it = std::lower_bound(begin, end, run.from, endsBefore); it != end && it->from <= run.to;
           ++it) {
        const size_t k = size_t(it - gaps.begin());
        if (outside[k]) continue;
        outside[k] = 1;
        stack.emplace_back(int(k), next);
      }
    }
  }
  FEnclosed = (long long)FWidth * FHeight - outsideCells;
  // Within the outer faces, by rows: the runs between the outside gaps.
  FRowStart.assign(size_t(FHeight) + 1, 0);
  for (int j = 0; j < FHeight; ++j) {
    FRowStart[size_t(j)] = int(FInside.size());
    int next = 0;
    for (int g = gapsStart[size_t(j)]; g < gapsStart[size_t(j) + 1]; ++g) {
      if (!outside[size_t(g)]) continue;
      if (gaps[size_t(g)].from > next) FInside.push_back({next, gaps[size_t(g)].from - 1});
      next = gaps[size_t(g)].to + 1;
    }
    if (next < FWidth) FInside.push_back({next, FWidth - 1});
  }
  FRowStart[size_t(FHeight)] = int(FInside.size());
}

bool TIfcPlanGrid::placeGrid(const std::vector<std::vector<TVec2>>& footprints, double maxCells) {
  double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (const auto& f : footprints) {
    if (!finitePoints(f)) continue;
    for (const TVec2& p : f) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  }
  if (x1 < x0 || y1 < y0) return false;
  const double span = (x1 - x0 + 2 * kGridMargin * FCell) * (y1 - y0 + 2 * kGridMargin * FCell);
  if (!std::isfinite(span)) return false;  // coordinates no building has
  if (span / (FCell * FCell) > maxCells) FCell = std::sqrt(span / maxCells);
  while (cellsAlong(x1 - x0, FCell) * cellsAlong(y1 - y0, FCell) > kGridCellsOver * maxCells &&
         FCell < std::max(x1 - x0, y1 - y0))
    FCell *= kGridCellGrowth;
  if (!std::isfinite(FCell)) return false;
  FX0 = x0 - kGridMargin * FCell;
  FY0 = y0 - kGridMargin * FCell;
  FWidth = int(cellsAlong(x1 - x0, FCell));
  FHeight = int(cellsAlong(y1 - y0, FCell));
  return true;
}

void TIfcPlanGrid::addFootprintRuns(const std::vector<TVec2>& f, int first, int last, TScanLists& lists,
                                    std::vector<TRowRun>& covered) const {
  // Row j's centre line at y crosses edge (a, b) where (a.y > y) != (b.y > y): a vertex lies above the
  // rows before the first whose centre is not short of it, so the edge crosses the rows between its ends'.
  lists.vertexRow.clear();
  for (const TVec2& p : f) lists.vertexRow.push_back(firstCentreAlong(FY0, FCell, first, last, p.y, false));
  // The crossings counted by rows, then placed in the order of the edges.
  const std::size_t rows = std::size_t(last - first + 1);
  lists.start.assign(rows + 1, 0);
  for (size_t a = 0, b = f.size() - 1; a < f.size(); b = a++) {
    const auto [low, high] = std::minmax(lists.vertexRow[a], lists.vertexRow[b]);
    for (int j = low; j < high; ++j) ++lists.start[std::size_t(j - first) + 1];
  }
  for (std::size_t r = 0; r < rows; ++r) lists.start[r + 1] += lists.start[r];
  lists.crossings.resize(std::size_t(lists.start[rows]));
  for (size_t a = 0, b = f.size() - 1; a < f.size(); b = a++) {
    const auto [low, high] = std::minmax(lists.vertexRow[a], lists.vertexRow[b]);
    for (int j = low; j < high; ++j) {
      const double y = FY0 + (j + 0.5) * FCell;
      lists.crossings[std::size_t(lists.start[std::size_t(j - first)]++)] =
          f[a].x + (f[b].x - f[a].x) * (y - f[a].y) / (f[b].y - f[a].y);
    }
  }
  // Each row's crossings in order, paired into runs (start[r] is now where row r + 1's begin). A crossing
  // the same as the last one (a vertical edge's, row after row) falls in the same cell.
  double lastLeft = std::numeric_limits<double>::quiet_NaN(), lastRight = lastLeft;
  int lastFrom = 0, lastTo = 0;
  for (int j = first; j <= last; ++j) {
    const std::size_t r = std::size_t(j - first);
    const auto begin = lists.crossings.begin() + (r == 0 ? 0 : lists.start[r - 1]);
    const auto end = lists.crossings.begin() + lists.start[r];
    if (end - begin == 2) {  // most rows of most footprints
      if (begin[1] < begin[0]) std::swap(begin[0], begin[1]);
    } else {
      std::sort(begin, end);
    }
    for (auto c = begin; end - c >= 2; c += 2) {
      if (c[0] != lastLeft) {
        lastLeft = c[0];
        lastFrom = std::max(0, cellWithin(std::ceil((c[0] - FX0) / FCell - 0.5), -1, FWidth));
      }
      if (c[1] != lastRight) {
        lastRight = c[1];
        lastTo = std::min(FWidth - 1, cellWithin(std::floor((c[1] - FX0) / FCell - 0.5), -1, FWidth));
      }
      if (lastFrom <= lastTo) covered.push_back({j, {lastFrom, lastTo}});
    }
  }
}

TIfcPlanPrints::TIfcPlanPrints(std::size_t storeys, std::size_t keptBytes)
    : FStoreys(storeys), FKeepBytes(keptBytes) {}

const std::vector<std::vector<TVec2>>& TIfcPlanPrints::footprints(std::size_t storey, bool wall) const {
  const TStorey& s = FStoreys[storey];
  return (wall ? s.walls : s.slabs).prints;
}

void TIfcPlanPrints::add(std::size_t storey, bool wall, std::vector<TVec2> footprint) {
  TStorey& s = FStoreys[storey];
  if (s.dropped) return;
  TKind& kind = wall ? s.walls : s.slabs;
  std::size_t hash = footprint.size();
  for (const TVec2& p : footprint)
    for (const double c : {p.x, p.y})
      hash ^=
          std::hash<std::uint64_t>()(std::bit_cast<std::uint64_t>(c)) + kHashMix + (hash << 6) + (hash >> 2);
  const auto [first, last] = kind.byHash.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    const std::vector<TVec2>& kept = kind.prints[it->second];
    if (std::equal(kept.begin(), kept.end(), footprint.begin(), footprint.end(),
                   [](const TVec2& a, const TVec2& b) { return a.x == b.x && a.y == b.y; }))
      return;
  }
  // The footprint's points, its list and its entry by hash.
  const std::size_t bytes =
      footprint.capacity() * sizeof(TVec2) + sizeof(std::vector<TVec2>) + kHashEntryBytes;
  if (bytes > FKeepBytes - FKeptBytes) {  // the bytes kept never pass FKeepBytes
    FKeptBytes -= s.bytes;
    s = TStorey();
    s.dropped = true;
    return;
  }
  FKeptBytes += bytes;
  s.bytes += bytes;
  kind.byHash.emplace(hash, kind.prints.size());
  kind.prints.push_back(std::move(footprint));
}

bool TIfcPlanGrid::enclosed(double x, double y) const {
  if (FRowStart.empty()) return false;
  const double ci = std::floor((x - FX0) / FCell), cj = std::floor((y - FY0) / FCell);
  if (!(ci >= 0 && cj >= 0 && ci < FWidth && cj < FHeight)) return false;
  const int i = int(ci), j = int(cj);
  const auto begin = FInside.begin() + FRowStart[size_t(j)], end = FInside.begin() + FRowStart[size_t(j) + 1];
  const auto it = std::lower_bound(begin, end, i, [](const TRun& r, int cell) { return r.to < cell; });
  return it != end && it->from <= i;
}

int TIfcPlanGrid::firstCentre(int from, int to, double x, bool beyond) const {
  return firstCentreAlong(FX0, FCell, from, to, x, beyond);
}

std::vector<TVec2> TIfcPlanGrid::enclosedCentres() const {
  std::vector<TVec2> out;
  out.reserve(size_t(FEnclosed));
  forEachEnclosedRun([&](int j, int from, int to) {
    for (int i = from; i <= to; ++i) out.push_back(centreOf(i, j));
  });
  return out;
}

std::optional<TVec2> TIfcPlanGrid::enclosedCentroid() const {
  double sumX = 0, sumY = 0, count = 0;
  for (int j = 0; j < FHeight; ++j)
    for (int r = FRowStart[size_t(j)]; r < FRowStart[size_t(j) + 1]; ++r) {
      const TRun& run = FInside[size_t(r)];
      const double n = run.to - run.from + 1;
      sumX += n * (FX0 + ((run.from + run.to) / 2.0 + 0.5) * FCell);
      sumY += n * (FY0 + (j + 0.5) * FCell);
      count += n;
    }
  if (count <= 0) return std::nullopt;
  return TVec2{sumX / count, sumY / count};
}

std::optional<double> IfcSolidUnderside(const TIfcSolid& s, double x, double y) {
  std::vector<double> heights;
  return TIfcUnderside(s).at(x, y, heights);
}

TIfcUnderside::TIfcUnderside(const TIfcSolid& s) : FSolid(&s) {
  // World = origin + X u + Y v + D t (t in [0, 1]): (u, v, t) along a vertical line are affine in z.
  const TVec3 X = s.frame.x, Y = s.frame.y;
  const TVec3 D{s.direction.x * s.depth, s.direction.y * s.depth, s.direction.z * s.depth};
  FDet = dotOf(X, crossOf(Y, D));
  FFlat = std::abs(FDet) < kUndersideTiny;
  if (FFlat) return;
  FRu = crossOf(Y, D);
  FRv = crossOf(D, X);
  FRt = crossOf(X, Y);
  FU1 = FRu.z / FDet;
  FV1 = FRv.z / FDet;
  FT1 = FRt.z / FDet;
  auto edges = [&](const std::vector<TVec2>& p) {
    for (size_t a = 0, b = p.size() - 1; a < p.size(); b = a++) {
      const double ex = p[a].x - p[b].x, ey = p[a].y - p[b].y;
      const double den = ex * FV1 - ey * FU1;
      if (std::abs(den) > kUndersideTiny) FEdges.push_back({p[b].x, p[b].y, ex, ey, den});
    }
  };
  edges(s.outer);
  for (const auto& hole : s.inners) edges(hole);
}

std::optional<double> TIfcUnderside::at(double x, double y, std::vector<double>& z) const {
  if (FFlat) return std::nullopt;
  const TIfcSolid& s = *FSolid;
  const TVec3 q{x - s.frame.origin.x, y - s.frame.origin.y, -s.frame.origin.z};
  const double u0 = dotOf(FRu, q) / FDet, v0 = dotOf(FRv, q) / FDet, t0 = dotOf(FRt, q) / FDet;
  // Heights where the line crosses a face: the two ends of the extrusion and the sides of the profile (where
  // the line's track on the profile plane meets the edge itself).
  z.clear();
  if (std::abs(FT1) > kUndersideTiny) {
    z.push_back(-t0 / FT1);
    z.push_back((1 - t0) / FT1);
  }
  for (const TEdge& e : FEdges) {
    const double ru = u0 - e.bx, rv = v0 - e.by, along = (ru * FV1 - rv * FU1) / e.den;
    if (along >= -kUndersideEdgeSlack && along <= 1 + kUndersideEdgeSlack)
      z.push_back((ru * e.ey - rv * e.ex) / e.den);
  }
  if (z.empty()) return std::nullopt;
  std::sort(z.begin(), z.end());
  auto inside = [&](double h) {
    const double t = t0 + h * FT1;
    return t >= 0 && t <= 1 && inProfile(s, u0 + h * FU1, v0 + h * FV1);
  };
  if (inside(z.front() - kUndersideBeyond))
    return std::nullopt;  // unbounded below: not a solid of finite depth
  for (size_t k = 0; k + 1 < z.size(); ++k)
    if (z[k + 1] - z[k] > kUndersideTiny && inside((z[k] + z[k + 1]) / 2)) return z[k];
  return std::nullopt;
}

std::vector<TVec2> IfcSolidFootprint(const TIfcSolid& s) {
  std::vector<TVec2> out;
  if (std::abs(s.direction.z) >= kFootprintVertical && std::abs(s.frame.z.z) >= kFootprintFlat) {
    out.reserve(s.outer.size());
    for (const TVec2& p : s.outer) {
      const TVec3 w = s.frame.point({p.x, p.y, 0});
      out.push_back({w.x, w.y});
    }
    return out;
  }
  out.reserve(2 * s.outer.size());
  for (const TVec2& p : s.outer) {
    const TVec3 w = s.frame.point({p.x, p.y, 0});
    out.push_back({w.x, w.y});
    out.push_back({w.x + s.direction.x * s.depth, w.y + s.direction.y * s.depth});
  }
  return convexHull(std::move(out));
}

TVec3 IfcSolidCentre(const TIfcSolid& s) {
  TVec3 c;
  for (const TVec2& p : s.outer) {
    const TVec3 w = s.frame.point({p.x, p.y, 0});
    c = {c.x + w.x, c.y + w.y, c.z + w.z};
  }
  const double n = s.outer.empty() ? 1 : double(s.outer.size());
  const double h = s.depth / 2;
  return {c.x / n + s.direction.x * h, c.y / n + s.direction.y * h, c.z / n + s.direction.z * h};
}

namespace {

// The cells of from .. to whose centres lie within the polygon, given its crossings of their row in order
// (edgeCrossing) and its bounds in x: spans of cells [first, last) into spans.
void cellsWithin(const TIfcPlanGrid& grid, int from, int to, const std::vector<double>& crossings, double x0,
                 double x1, std::vector<std::pair<int, int>>& spans) {
  const int low = grid.firstCentre(from, to, x0, false), high = grid.firstCentre(from, to, x1, true);
  if (low >= high) return;
  // Between crossings p - 1 and p, n - p crossings lie beyond the centre: within where that is odd.
  const std::size_t n = crossings.size();
  for (std::size_t p = (n + 1) % 2; p <= n; p += 2) {
    const int first = p == 0 ? from : grid.firstCentre(from, to, crossings[p - 1], false);
    const int last = p == n ? to + 1 : grid.firstCentre(from, to, crossings[p], false);
    if (std::max(first, low) < std::min(last, high))
      spans.emplace_back(std::max(first, low), std::min(last, high));
  }
}

// The cells the spans cover together.
long long cellsCovered(std::vector<std::pair<int, int>>& spans) {
  std::sort(spans.begin(), spans.end());
  long long cells = 0;
  int next = std::numeric_limits<int>::min();  // the first cell not yet counted
  for (const auto& [first, last] : spans) {
    if (last <= next) continue;
    cells += last - std::max(first, next);
    next = last;
  }
  return cells;
}

}  // namespace

double IfcEnclosedWithin(const TIfcPlanGrid& grid, const std::vector<std::vector<TVec2>>& polygons) {
  if (polygons.empty()) return 0;
  // Each polygon's edges in the order of their lower ends: the rows, visited upwards, take the edges that
  // reach them as they come and drop those they have passed, so that a row looks only at the edges across
  // it (a scan line), not at all of them.
  struct TScan {
    double x0, y0, x1, y1;
    std::vector<std::size_t> byLow;   // the edges (by their first point) in the order of their lower ends
    std::size_t next = 0;             // the first of byLow not yet taken
    std::vector<std::size_t> active;  // the edges taken and not yet passed
    std::vector<double> crossings;    // the crossings of the current row, in order
  };
  std::vector<TScan> scans(polygons.size());
  for (std::size_t k = 0; k < polygons.size(); ++k) {
    const std::vector<TVec2>& p = polygons[k];
    TScan& s = scans[k];
    s.x0 = s.y0 = std::numeric_limits<double>::max();
    s.x1 = s.y1 = -std::numeric_limits<double>::max();
    for (const TVec2& q : p) {
      s.x0 = std::min(s.x0, q.x);
      s.y0 = std::min(s.y0, q.y);
      s.x1 = std::max(s.x1, q.x);
      s.y1 = std::max(s.y1, q.y);
    }
    s.byLow.resize(p.size());
    std::iota(s.byLow.begin(), s.byLow.end(), std::size_t(0));
    const auto low = [&](std::size_t i) { return std::min(p[i].y, p[(i + 1) % p.size()].y); };
    std::sort(s.byLow.begin(), s.byLow.end(), [&](std::size_t a, std::size_t b) { return low(a) < low(b); });
  }
  std::vector<std::pair<int, int>> spans;  // the run's cells within a polygon
  long long cells = 0;
  int row = -1;
  grid.forEachEnclosedRun([&](int j, int from, int to) {
    const double y = grid.centreOf(from, j).y;
    if (j != row) {
      row = j;
      for (std::size_t k = 0; k < polygons.size(); ++k) {
        const std::vector<TVec2>& p = polygons[k];
        TScan& s = scans[k];
        s.crossings.clear();
        if (y < s.y0 || y > s.y1) continue;
        while (s.next < s.byLow.size() &&
               std::min(p[s.byLow[s.next]].y, p[(s.byLow[s.next] + 1) % p.size()].y) <= y)
          s.active.push_back(s.byLow[s.next++]);
        for (std::size_t a = 0; a < s.active.size();) {
          const TVec2& b = p[s.active[a]];
          const TVec2& c = p[(s.active[a] + 1) % p.size()];
          if (std::max(b.y, c.y) < y) {  // passed: no later row reaches it
            s.active[a] = s.active.back();
            s.active.pop_back();
            continue;
          }
          ++a;
          edgeCrossing(b, c, y, s.crossings);
        }
        std::sort(s.crossings.begin(), s.crossings.end());
      }
    }
    spans.clear();
    for (const TScan& s : scans) {
      if (y < s.y0 || y > s.y1) continue;
      cellsWithin(grid, from, to, s.crossings, s.x0, s.x1, spans);
    }
    cells += cellsCovered(spans);
  });
  return double(cells) * grid.cell() * grid.cell();
}

std::vector<TVec2> IfcConvexHull(std::vector<TVec2> points) {
  return convexHull(std::move(points));
}

bool IfcInPolygon(const std::vector<TVec2>& polygon, double x, double y) {
  return inPolygon(polygon, x, y);
}
