// ifc/uIfcModelSpaces.cpp — the spaces' bodies (their footprints in plan, the heights they span, how high
// their floor is clear under the roofs over them, their part within their storey's outline) and what their
// property sets say of their use and their design temperature.
#include "uIfcModel.h"

#include "uIfcModelInternal.h"

#include <span>

namespace {

// The winter design temperatures of Pset_SpaceThermalRequirements, best first.
constexpr std::string_view kWinterTemperatures[] = {"SpaceTemperatureWinterMin", "SpaceTemperatureMin",
                                                    "SpaceTemperature"};
// The points a footprint's clear height is probed at: a grid of this many by this many over its box.
constexpr int kClearProbes = 8;
// A face whose normal's vertical component is at least this share of its length is not upright: it has an
// underside seen from below.
constexpr double kFaceLevelComponent = 0.01;
// A roof's underside at most this above a space's base is its floor, not its ceiling (m).
constexpr double kUndersideAboveBase = 0.05;
// The grid over the roofs in plan has about one cell for this many parts, and lists the parts this many
// times over at most (a cell per part and row it spans), its cells doubled in side until it does.
constexpr double kRoofPartsPerCell = 4;
constexpr std::size_t kRoofGridEntries = 16'000'000;

// A solid of a roof or a face of its faceted body, with its box in plan.
struct TRoofPart {
  const TIfcSolid* solid = nullptr;
  std::vector<TVec2> loop;  // a face: its outer loop in plan, and its plane z = c - (a x + b y) / n
  double a = 0, b = 0, n = 1, c = 0;
  double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = std::numeric_limits<double>::lowest(),
         y1 = x1;
  void add(const TVec2& p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
};

// The roof parts on a grid of square cells over their boxes in plan: each listed in the cells its face's
// outline crosses (a solid: its box), row by row, so that a long thin face is listed in few cells.
class TRoofGrid {
 public:
  explicit TRoofGrid(const std::vector<TRoofPart>& parts) {
    for (const TRoofPart& r : parts)
      if (r.x0 <= r.x1 && r.y0 <= r.y1 && std::isfinite(r.x0) && std::isfinite(r.x1) && std::isfinite(r.y0) &&
          std::isfinite(r.y1)) {
        FX0 = std::min(FX0, r.x0);
        FY0 = std::min(FY0, r.y0);
        FX1 = std::max(FX1, r.x1);
        FY1 = std::max(FY1, r.y1);
      }
    if (!(FX0 <= FX1 && FY0 <= FY1)) return;
    const double width = std::max(FX1 - FX0, kTinySide), depth = std::max(FY1 - FY0, kTinySide);
    FCell = std::sqrt(width * depth * kRoofPartsPerCell / double(parts.size()));
    for (;; FCell *= 2) {
      FNx = int(std::min(width / FCell, double(kMaxSide))) + 1;
      FNy = int(std::min(depth / FCell, double(kMaxSide))) + 1;
      FCell = std::max(width / (FNx - 1 + 0.5), depth / (FNy - 1 + 0.5));
      std::size_t entries = 0;
      for (const TRoofPart& r : parts) visitCells(r, [&](std::size_t) { ++entries; });
      if (entries <= kRoofGridEntries || (FNx == 1 && FNy == 1)) break;
    }
    FStart.assign(std::size_t(FNx) * std::size_t(FNy) + 1, 0);
    for (const TRoofPart& r : parts) visitCells(r, [&](std::size_t c) { ++FStart[c + 1]; });
    for (std::size_t c = 1; c < FStart.size(); ++c) FStart[c] += FStart[c - 1];
    FParts.resize(FStart.back());
    std::vector<std::uint32_t> next(FStart.begin(), FStart.end() - 1);
    for (std::size_t k = 0; k < parts.size(); ++k)
      visitCells(parts[k], [&](std::size_t c) { FParts[next[c]++] = std::uint32_t(k); });
  }

  // The parts listed in the cell of (x, y): those whose outline may hold it.
  std::span<const std::uint32_t> partsAt(double x, double y) const {
    if (FStart.empty() || !(x >= FX0 && x <= FX1 && y >= FY0 && y <= FY1)) return {};
    const std::size_t c = std::size_t(rowOf(y)) * std::size_t(FNx) + std::size_t(columnOf(x));
    return {FParts.data() + FStart[c], FParts.data() + FStart[c + 1]};
  }

 private:
  static constexpr double kTinySide = 1e-3;  // m
  static constexpr int kMaxSide = 4096;      // cells along a side at most

  int columnOf(double x) const { return std::clamp(int((x - FX0) / FCell), 0, FNx - 1); }
  int rowOf(double y) const { return std::clamp(int((y - FY0) / FCell), 0, FNy - 1); }

  // Calls visit(cell) for each cell a part's outline reaches: in each row, from the least to the greatest x
  // its edges take within the row.
  template <class Visit>
  void visitCells(const TRoofPart& r, Visit&& visit) const {
    if (!(r.x0 <= r.x1 && r.y0 <= r.y1) || !std::isfinite(r.x0 + r.x1 + r.y0 + r.y1)) return;
    const int r0 = rowOf(r.y0), r1 = rowOf(r.y1);
    if (r.solid || r.loop.size() < 2) {
      for (int j = r0; j <= r1; ++j)
        for (int i = columnOf(r.x0); i <= columnOf(r.x1); ++i) visit(std::size_t(j) * FNx + std::size_t(i));
      return;
    }
    FLow.assign(std::size_t(r1 - r0 + 1), std::numeric_limits<double>::max());
    FHigh.assign(FLow.size(), std::numeric_limits<double>::lowest());
    for (std::size_t k = 0; k < r.loop.size(); ++k) {
      const TVec2& p = r.loop[k];
      const TVec2& q = r.loop[(k + 1) % r.loop.size()];
      const double ya = std::min(p.y, q.y), yb = std::max(p.y, q.y);
      for (int j = rowOf(ya); j <= rowOf(yb); ++j) {
        // The edge within the row's band of y: its x at both ends of that part.
        const double lo = std::max(ya, FY0 + j * FCell), hi = std::min(yb, FY0 + (j + 1) * FCell);
        const auto xAt = [&](double y) {
          return yb > ya ? p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y) : p.x;
        };
        const double xa = yb > ya ? xAt(std::min(lo, hi)) : std::min(p.x, q.x);
        const double xb = yb > ya ? xAt(std::max(lo, hi)) : std::max(p.x, q.x);
        double& low = FLow[std::size_t(j - r0)];
        double& high = FHigh[std::size_t(j - r0)];
        low = std::min({low, xa, xb});
        high = std::max({high, xa, xb});
      }
    }
    for (int j = r0; j <= r1; ++j) {
      const double low = FLow[std::size_t(j - r0)], high = FHigh[std::size_t(j - r0)];
      if (!(low <= high)) continue;
      for (int i = columnOf(low); i <= columnOf(high); ++i) visit(std::size_t(j) * FNx + std::size_t(i));
    }
  }

  double FX0 = std::numeric_limits<double>::max(), FY0 = FX0, FX1 = std::numeric_limits<double>::lowest(),
         FY1 = FX1, FCell = 1;
  int FNx = 1, FNy = 1;
  std::vector<std::size_t> FStart;
  std::vector<std::uint32_t> FParts;
  mutable std::vector<double> FLow, FHigh;  // a part's least and greatest x in each row it spans
};

// A temperature of more digits than this before the point is shown in scientific notation.
constexpr double kPlainTemperatureBelow = 1e5;

}  // namespace

QString IfcTemperatureText(double celsius) {
  const bool plain = std::abs(celsius) < kPlainTemperatureBelow;
  return QString::number(celsius, plain ? 'f' : 'E', 1) + QStringLiteral(" °C");
}

QString IfcShortText(const QString& text) {
  return text.size() <= IfcShortChars ? text : text.left(IfcShortChars) + QChar(0x2026);
}

namespace uIfcModelInternal {

const TSpacePropertySet& TModelReader::spacePropertySet(int pset) {
  if (const auto known = FSpacePropertySets.find(pset); known != FSpacePropertySets.end())
    return known->second;
  TSpacePropertySet& read = FSpacePropertySets[pset];
  const TStepArgs set = F.args(pset);
  const QString name = set.string(2);
  const bool common = name == QLatin1String("Pset_SpaceCommon");
  const bool thermal = name == QLatin1String("Pset_SpaceThermalRequirements");
  if (!common && !thermal) return read;
  for (const int prop : set.refs(4)) {
    if (F.type(prop) != TStepType::IfcPropertySingleValue) continue;
    const TStepArgs p = F.args(prop);
    const QString property = p.string(0);
    if (common && property == QLatin1String("Reference")) read.reference = p.string(2).trimmed();
    if (common && property == QLatin1String("Category")) read.category = p.string(2).trimmed();
    if (!thermal) continue;
    const std::string key = property.toStdString();
    const auto rank = std::find(std::begin(kWinterTemperatures), std::end(kWinterTemperatures), key);
    const int r = int(rank - std::begin(kWinterTemperatures));
    const std::optional<double> value = p.number(2);
    if (rank == std::end(kWinterTemperatures) || !value) continue;
    // The property's own unit, where it names one of temperature, else the file's.
    const double c = celsius(*value, temperatureScale(p.ref(3), 0));
    if (!(std::isfinite(c) && c >= kIfcLeastDesignTemperature && c <= kIfcMostDesignTemperature)) {
      if (!read.refusedTemperature) read.refusedTemperature = c;
      continue;
    }
    if (r >= read.rank) continue;
    read.rank = r;
    read.winterTemperature = c;
  }
  return read;
}

void TModelReader::readSpaceProperties(int pset, const std::vector<int>& spaces) {
  const TSpacePropertySet& read = spacePropertySet(pset);
  if (FTemperatureRank.size() != M.spaces.size()) FTemperatureRank.assign(M.spaces.size(), kNoRank);
  for (const int s : spaces) {
    TIfcSpace& sp = M.spaces[std::size_t(s)];
    if (read.reference) sp.reference = *read.reference;
    if (read.category) sp.category = *read.category;
    if (read.winterTemperature && read.rank < FTemperatureRank[std::size_t(s)]) {
      FTemperatureRank[std::size_t(s)] = read.rank;
      sp.winterTemperature = read.winterTemperature;
    }
  }
  if (!read.refusedTemperature || spaces.empty()) return;
  // Said once for the spaces of this relation, naming the first.
  const TIfcSpace& first = M.spaces[std::size_t(spaces.front())];
  QString remark =
      translated("IfcSpaceTemperatureRefused",
                 "Espace #%1 « %2 » : température de conception %3 refusée, hors de %4 à %5.")
          .arg(first.entity)
          .arg(IfcShortText(first.name), IfcTemperatureText(*read.refusedTemperature),
               IfcTemperatureText(kIfcLeastDesignTemperature), IfcTemperatureText(kIfcMostDesignTemperature));
  if (spaces.size() > 1)
    remark += u' ' + translated("IfcSpacesSharingIt", "(et %1 autres espaces qui la partagent)")
                         .arg(qsizetype(spaces.size() - 1));
  M.remarks << remark;
}

void TModelReader::spaceClearTops(TIfcGeometry& geometry) {
  // Without a space whose body was read, no roof is looked at.
  if (std::none_of(M.spaces.begin(), M.spaces.end(),
                   [](const TIfcSpace& sp) { return sp.baseZ.has_value(); }))
    return;
  // The roofs' extruded solids and faces that are not upright, each with its box in plan.
  std::vector<TIfcBody> bodies;
  std::vector<TRoofPart> roofs;
  for (std::size_t i = 0; i < M.elements.size(); ++i) {
    if (!isRoofElement(M, M.elements[i]) || FEntityOf[i] < 0) continue;
    geometry.budget().startElement();
    try {
      bodies.push_back(geometry.body(FEntityOf[i]));
    } catch (const EIfcOverBudget&) {
      continue;  // said by its remark where its area was measured
    }
    for (const TIfcSolid& s : bodies.back()->solids) {
      TRoofPart r;
      r.solid = &s;
      for (const TVec2& p : IfcSolidFootprint(s)) r.add(p);
      roofs.push_back(std::move(r));
    }
    for (const TIfcBrep& b : bodies.back()->faceSets)
      for (const TIfcFacet& f : b.faces) {
        if (f.loops.empty() || f.loops.front().size() < 3) continue;
        const std::vector<TVec3>& loop = f.loops.front();
        TVec3 normal;  // Newell's normal
        for (std::size_t k = 0; k < loop.size(); ++k) {
          const TVec3& p = loop[k];
          const TVec3& q = loop[(k + 1) % loop.size()];
          normal = {normal.x + (p.y - q.y) * (p.z + q.z), normal.y + (p.z - q.z) * (p.x + q.x),
                    normal.z + (p.x - q.x) * (p.y + q.y)};
        }
        const double length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
        if (!(std::abs(normal.z) > kFaceLevelComponent * length)) continue;  // upright: no underside
        TRoofPart r;
        r.a = normal.x;
        r.b = normal.y;
        r.n = normal.z;
        r.c = loop.front().z + (normal.x * loop.front().x + normal.y * loop.front().y) / normal.z;
        for (const TVec3& p : loop) {
          r.loop.push_back({p.x, p.y});
          r.add(r.loop.back());
        }
        roofs.push_back(std::move(r));
      }
  }
  if (roofs.empty()) return;
  // Each probe looks only at the parts listed in its cell of the grid over the roofs in plan.
  const TRoofGrid grid(roofs);
  // The undersides of the solids, made when a probe first reaches them.
  std::vector<std::unique_ptr<TIfcUnderside>> undersides(roofs.size());
  std::vector<double> heights;
  for (TIfcSpace& sp : M.spaces) {
    if (!sp.baseZ || !sp.topZ) continue;
    sp.clearTopZ = sp.topZ;
    TRoofPart box;
    for (const std::vector<TVec2>& f : sp.footprint)
      for (const TVec2& p : f) box.add(p);
    if (!(box.x0 <= box.x1 && box.y0 <= box.y1)) continue;
    // At each probe within the footprint, the lowest roof underside above the floor; the highest of them.
    std::optional<double> clear;
    for (int i = 0; i < kClearProbes; ++i)
      for (int j = 0; j < kClearProbes; ++j) {
        const double x = box.x0 + (box.x1 - box.x0) * (i + 0.5) / kClearProbes;
        const double y = box.y0 + (box.y1 - box.y0) * (j + 0.5) / kClearProbes;
        if (std::none_of(sp.footprint.begin(), sp.footprint.end(),
                         [&](const std::vector<TVec2>& f) { return IfcInPolygon(f, x, y); }))
          continue;
        double top = *sp.topZ;
        for (const std::uint32_t k : grid.partsAt(x, y)) {
          const TRoofPart& r = roofs[k];
          if (!(x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1)) continue;
          std::optional<double> z;
          if (r.solid) {
            if (!undersides[k]) undersides[k] = std::make_unique<TIfcUnderside>(*r.solid);
            z = undersides[k]->at(x, y, heights);
          } else if (IfcInPolygon(r.loop, x, y)) {
            z = r.c - (r.a * x + r.b * y) / r.n;
          }
          if (z && *z > *sp.baseZ + kUndersideAboveBase) top = std::min(top, *z);
        }
        clear = clear ? std::max(*clear, top) : top;
      }
    if (clear) sp.clearTopZ = clear;
  }
}

void TModelReader::spacesWithinOutline(const std::vector<std::size_t>& spaces, const TIfcPlanGrid& outline) {
  for (const std::size_t k : spaces)
    if (TIfcSpace& sp = M.spaces[k]; !sp.footprint.empty())
      sp.withinOutline = IfcEnclosedWithin(outline, sp.footprint);
}

void TModelReader::readSpaceBody(TIfcSpace& space, const TIfcShape& body) {
  double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
  for (const TIfcSolid& s : body.solids) {
    space.footprint.push_back(IfcSolidFootprint(s));
    const auto [bottom, top] = heightRange(s);
    low = std::min(low, bottom);
    high = std::max(high, top);
  }
  if (body.solids.empty())
    for (std::vector<TVec2>& f : facetFootprints(body)) space.footprint.push_back(std::move(f));
  for (const TIfcBrep& b : body.faceSets)
    for (const TIfcFacet& f : b.faces)
      for (const std::vector<TVec3>& loop : f.loops)
        for (const TVec3& p : loop) {
          low = std::min(low, p.z);
          high = std::max(high, p.z);
        }
  if (low <= high && std::isfinite(low) && std::isfinite(high)) {
    space.baseZ = low;
    space.topZ = high;
  }
  if (!space.footprint.empty()) return;
  M.remarks << translated("IfcSpaceNoFootprint",
                          "Espace #%1 « %2 » : pas de corps lisible, donc pas d'empreinte en plan.")
                   .arg(space.entity)
                   .arg(IfcShortText(space.name));
}

void TModelReader::spacesAt(TIfcElement& e, const std::vector<TVec2>& points, const TVec2& along,
                            bool below) {
  if (FLowSpace.size() != M.spaces.size()) return;
  if (FSpaceBoxes.size() != M.spaces.size() || FSpacesOfStorey.size() != M.storeys.size() + 1) {
    constexpr double kHigh = std::numeric_limits<double>::max(), kLow = std::numeric_limits<double>::lowest();
    FSpaceBoxes.assign(M.spaces.size(), {kHigh, kHigh, kLow, kLow});
    for (std::size_t k = 0; k < M.spaces.size(); ++k)
      for (const std::vector<TVec2>& f : M.spaces[k].footprint)
        for (const TVec2& p : f) {
          std::array<double, 4>& b = FSpaceBoxes[k];
          b = {std::min(b[0], p.x), std::min(b[1], p.y), std::max(b[2], p.x), std::max(b[3], p.y)};
        }
    // Slot 0 holds the spaces of no storey, slot s + 1 those of the storey s.
    FSpacesOfStorey.assign(M.storeys.size() + 1, {});
    for (std::size_t k = 0; k < M.spaces.size(); ++k)
      if (M.spaces[k].storey >= -1 && M.spaces[k].storey < int(M.storeys.size()))
        FSpacesOfStorey[std::size_t(M.spaces[k].storey + 1)].push_back(k);
  }
  // The spaces of the element's storey and, with below, of the one under it, in the model's order.
  const auto spacesOf = [&](int storey) -> const std::vector<std::size_t>& {
    static const std::vector<std::size_t> kNone;
    return storey >= -1 && storey < int(M.storeys.size()) ? FSpacesOfStorey[std::size_t(storey + 1)] : kNone;
  };
  const std::vector<std::size_t>& on = spacesOf(e.storey);
  const std::vector<std::size_t>& under = spacesOf(below ? e.storey - 1 : -2);
  std::vector<std::size_t> spaces;
  spaces.reserve(on.size() + under.size());
  std::merge(on.begin(), on.end(), under.begin(), under.end(), std::back_inserter(spaces));
  // The steps along the points reach this far from them.
  const double reach = kSpaceProbesAlong[std::size(kSpaceProbesAlong) - 1] * std::hypot(along.x, along.y);
  for (const std::size_t k : spaces) {
    const TIfcSpace& sp = M.spaces[k];
    if (FLowSpace[k] || sp.footprint.empty()) continue;
    const std::array<double, 4>& b = FSpaceBoxes[k];
    if (std::none_of(points.begin(), points.end(), [&](const TVec2& p) {
          return p.x >= b[0] - reach && p.x <= b[2] + reach && p.y >= b[1] - reach && p.y <= b[3] + reach;
        }))
      continue;
    const bool holds = std::any_of(points.begin(), points.end(), [&](const TVec2& p) {
      return std::any_of(std::begin(kSpaceProbesAlong), std::end(kSpaceProbesAlong), [&](double step) {
        const double x = p.x + along.x * step, y = p.y + along.y * step;
        return std::any_of(sp.footprint.begin(), sp.footprint.end(),
                           [&](const std::vector<TVec2>& f) { return IfcInPolygon(f, x, y); });
      });
    });
    if (holds && std::find(e.spacesBeside.begin(), e.spacesBeside.end(), sp.entity) == e.spacesBeside.end())
      e.spacesBeside.push_back(sp.entity);
  }
}

}  // namespace uIfcModelInternal
