// ifc/uIfcGeometry.cpp — placements, the budget of a reading, the items of a representation and the body
// of each product; profiles, faces, cuts, plates and outlines are in uIfcGeometryProfiles.cpp,
// uIfcGeometryFaces.cpp, uIfcGeometryCuts.cpp, uIfcGeometryPlates.cpp and uIfcGeometryOutlines.cpp, advanced
// breps in uIfcGeometryAdvanced.cpp.
#include "uIfcGeometry.h"

#include "uIfcGeometryInternal.h"

using namespace uIfcGeometryInternal;

namespace {

// The reading keeps the coordinates of this many points and directions at most (a power of two), by entity.
constexpr std::size_t kKeptCoordinates = 1024;

thread_local TIfcBudget* tBudget = nullptr;

}  // namespace

namespace uIfcGeometryInternal {

[[noreturn]] void tooManySolids() {
  throw EIfcOverBudget{
      translated("IfcTooManySolids",
                 "corps de trop de solides (plus de %1 solides et courbes) : surface inconnue.")
          .arg(kMaxVisits)};
}

}  // namespace uIfcGeometryInternal

void TIfcGeometry::tooDeep(int index) const {
  throw EIfcOverBudget{
      translated("IfcBodyTooDeep", "corps imbriqué sur plus de %1 niveaux (%2) : surface inconnue.")
          .arg(kMaxNesting)
          .arg(F.describe(index))};
}

namespace {

// Axes from a z direction and an approximate x direction (orthogonalised; any x when they are parallel).
TTransform axes(const TVec3& origin, const TVec3& zIn, const TVec3& xIn) {
  TTransform t;
  t.origin = origin;
  t.z = unit(zIn, {0, 0, 1});
  TVec3 x = sub(xIn, mul(t.z, dot(xIn, t.z)));
  if (norm(x) < 1e-9) x = std::abs(t.z.x) < 0.9 ? TVec3{1, 0, 0} : TVec3{0, 1, 0};
  x = sub(x, mul(t.z, dot(x, t.z)));
  t.x = unit(x, {1, 0, 0});
  t.y = cross(t.z, t.x);
  return t;
}

// A cut moved by a map, as it is read through a frame: its plane's normal is carried as a direction.
void moveCut(TIfcCut& cut, const TTransform& t) {
  cut.origin = t.point(cut.origin);
  cut.normal = unit(t.direction(cut.normal), cut.normal);
  cut.frame = t * cut.frame;
}

// Whether a body measured in its own frame may be moved by any affine map (one that turns, tilts or scales)
// to give what measuring it in the moved frame gives: its solids and cuts may, the areas of its faces not.
bool affineMovable(const TIfcShape& own) {
  return own.faceSets.empty() && std::all_of(own.removed.begin(), own.removed.end(), affineMovable);
}

// The map that leaves everything where it is.
const TTransform kIdentity;

// Adds what a body measured in its own frame holds, moved by a map, to shape: its solids, faces, cuts and
// the solids taken away from it. A solid's extrusion is turned and scaled as a frame turns and scales it;
// the faces are moved by a map that keeps lengths only (keepsVertical). A body measured in the frame it is
// placed in (the identity) is added as it is.
void appendMoved(const TIfcShape& own, const TTransform& t, TIfcShape& shape) {
  const bool moves = std::memcmp(&t, &kIdentity, sizeof(TTransform)) != 0;
  shape.solids.reserve(shape.solids.size() + own.solids.size());
  for (const TIfcSolid& solid : own.solids) {
    TIfcSolid& moved = shape.solids.emplace_back(solid);
    if (!moves) continue;
    moved.frame = t * solid.frame;
    const TVec3 along = t.direction(solid.direction);
    moved.direction = unit(along, solid.direction);
    moved.depth = solid.depth * norm(along);
    for (TIfcCut& cut : moved.cuts) moveCut(cut, t);
  }
  for (const TIfcBrep& brep : own.faceSets) {
    TIfcBrep& moved = shape.faceSets.emplace_back(brep);
    if (!moves) continue;
    for (TIfcFacet& face : moved.faces)
      for (std::vector<TVec3>& loop : face.loops)
        for (TVec3& p : loop) p = t.point(p);
    for (TIfcCut& cut : moved.cuts) moveCut(cut, t);
  }
  for (const TIfcShape& removed : own.removed) appendMoved(removed, t, shape.removed.emplace_back());
  shape.brepArea += own.brepArea;
  shape.brepLevelArea += own.brepLevelArea;
  shape.breps += own.breps;
  if (shape.problem.isEmpty()) shape.problem = own.problem;
}

}  // namespace

TVec3 TTransform::point(const TVec3& p) const {
  return add(origin, add(add(mul(x, p.x), mul(y, p.y)), mul(z, p.z)));
}

TVec3 TTransform::direction(const TVec3& d) const {
  return add(add(mul(x, d.x), mul(y, d.y)), mul(z, d.z));
}

TTransform TTransform::operator*(const TTransform& inner) const {
  TTransform t;
  t.origin = point(inner.origin);
  t.x = direction(inner.x);
  t.y = direction(inner.y);
  t.z = direction(inner.z);
  return t;
}

bool TTransform::keepsVertical() const {
  constexpr double kSame = 1e-9;
  return std::abs(z.z - 1) < kSame && std::abs(norm(x) - 1) < kSame && std::abs(norm(y) - 1) < kSame &&
         std::abs(dot(x, y)) < kSame;
}

double PolygonArea(const std::vector<TVec2>& p) {
  double a = 0;
  // Each point with the one before it, the first with the last.
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].x * p[i].y - p[i].x * p[j].y;
  return a / 2;
}

double Distance(const TVec2& a, const TVec2& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, square = dx * dx + dy * dy;
  // The square root of the square where it is finite: hypot's care of overflow cost as much as the rest of a
  // long outline's reading.
  return std::isfinite(square) ? std::sqrt(square) : std::hypot(dx, dy);
}

double PolygonPerimeter(const std::vector<TVec2>& p) {
  double l = 0;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) l += Distance(p[j], p[i]);
  return l;
}

TIfcBudget::TIfcBudget(std::size_t fileBytes, const std::atomic<bool>* cancel)
    : FModelBytes(kModelBytes + kModelBytesPerFileByte * fileBytes),
      FElementBytes(kElementBytes + kElementBytesPerFileByte * fileBytes),
      FModelSteps(kModelSteps + kModelStepsPerFileByte * std::uint64_t(fileBytes)),
      FCancel(cancel) {}

void TIfcBudget::build(std::size_t bytes) {
  fits(bytes);
  FBuilt += bytes;
}

void TIfcBudget::fits(std::size_t bytes) const {
  poll();
  if (bytes > FElementBytes - FBuilt)
    throw EIfcOverBudget{translated("IfcElementOverBudget", "géométrie de plus de %1 Mo : surface inconnue.")
                             .arg(FElementBytes >> 20)};
}

void TIfcBudget::release(std::size_t bytes) {
  FKept -= std::min(bytes, FKept);
}

bool TIfcBudget::keep(std::size_t bytes) {
  if (bytes > FModelBytes - FKept) return false;  // the bytes kept never pass FModelBytes
  FKept += bytes;
  return true;
}

bool TIfcBudget::spend(std::uint64_t steps) {
  FElementSpent += steps;
  FModelSpent += steps;
  return FElementSpent <= kElementSteps && FModelSpent <= FModelSteps;
}

void TIfcBudget::poll() const {
  if (FCancel && FCancel->load(std::memory_order_relaxed))
    throw EStepError{translated("IfcReadCancelled", "la lecture a été annulée.")};
}

TIfcBudget::TScope::TScope(TIfcBudget& budget) : FPrevious(tBudget) {
  tBudget = &budget;
}

TIfcBudget::TScope::~TScope() {
  tBudget = FPrevious;
}

void IfcBuild(std::size_t bytes) {
  if (tBudget) tBudget->build(bytes);
}

void IfcPoll() {
  if (tBudget) tBudget->poll();
}

void IfcFits(std::size_t bytes) {
  if (tBudget) tBudget->fits(bytes);
}

bool IfcSpend(std::uint64_t steps) {
  return !tBudget || tBudget->spend(steps);
}

std::size_t IfcBytesLeft() {
  return tBudget ? tBudget->elementBytesLeft() : SIZE_MAX;
}

TIfcGeometry::TIfcGeometry(const TStepFile& file, double lengthScale, double angleScale,
                           std::size_t keptBodyBytes)
    : F(file), FScale(lengthScale), FAngle(angleScale), FBudget(file.size()), FKeepBytes(keptBodyBytes) {}

// ---------------------------------------------------------------------------------------------------------
// Points, directions, placements

namespace {

// The 1 to 3 coordinates of a point or direction, those not written 0: read in place where they are written
// plainly, else into args, without a list of their own: a model holds millions of points.
TVec3 readCoordinates(const TStepFile& file, int index, TStepArgs& args) {
  if (std::array<double, 3> plain{0, 0, 0}; file.plainCoordinates(index, plain) > 0)
    return {plain[0], plain[1], plain[2]};
  file.args(index, args);
  const TStepValue& list = args.at(0);
  if (list.kind != TStepKind::List || list.count < 1 || list.count > 3)
    args.fail(translated("IfcBadPoint", "un point a de 1 à 3 coordonnées."));
  double c[3] = {0, 0, 0};
  for (int k = 0; k < list.count; ++k) {
    const auto x = args.numberOf(args.values[std::size_t(list.first + k)]);
    if (!x) args.fail(translated("IfcNumberExpected", "l'attribut %1 devrait être un nombre.").arg(1));
    c[k] = *x;
  }
  return {c[0], c[1], c[2]};
}

}  // namespace

TVec3 TIfcGeometry::coordinates(int index) {
  // A point or direction named again (a corner of many faces, the axis of many placements) is read once.
  // The table has a slot per entity of a small model, and kKeptCoordinates slots at most.
  static_assert(std::has_single_bit(kKeptCoordinates));
  if (FCoordinates.empty())
    FCoordinates.resize(std::min(kKeptCoordinates, std::bit_ceil(std::size_t(std::max(F.count(), 1)))));
  TKeptCoordinates& kept = FCoordinates[std::size_t(index) & (FCoordinates.size() - 1)];
  if (kept.entity != index) kept = {index, readCoordinates(F, index, FArgs)};
  return kept.coordinates;
}

TVec3 TIfcGeometry::point3(int index) {
  return mul(coordinates(index), FScale);
}

TVec2 TIfcGeometry::point2(int index) {
  const TVec3 p = point3(index);
  return {p.x, p.y};
}

TVec3 TIfcGeometry::direction3(int index) {
  return coordinates(index);
}

TTransform TIfcGeometry::axis2Placement(int index) {
  if (index < 0) return {};
  const TStepArgs a = F.args(index);
  const TStepType type = F.type(index);
  if (type == TStepType::IfcAxis2Placement2D) {
    const int loc = a.ref(0);
    const int ref = a.ref(1);
    const TVec3 origin = loc >= 0 ? point3(loc) : TVec3{};
    const TVec3 x = ref >= 0 ? direction3(ref) : TVec3{1, 0, 0};
    return axes({origin.x, origin.y, 0}, {0, 0, 1}, {x.x, x.y, 0});
  }
  if (type != TStepType::IfcAxis2Placement3D)
    a.fail(translated("IfcPlacementExpected", "une position était attendue."));
  const int loc = a.ref(0);
  const int axis = a.ref(1);
  const int ref = a.ref(2);
  return axes(loc >= 0 ? point3(loc) : TVec3{}, axis >= 0 ? direction3(axis) : TVec3{0, 0, 1},
              ref >= 0 ? direction3(ref) : TVec3{1, 0, 0});
}

TTransform TIfcGeometry::transformOperator(int index) {
  const TStepArgs a = F.args(index);
  // IfcCartesianTransformationOperator3D: Axis1, Axis2, LocalOrigin, Scale, Axis3 (nonUniform: Scale2,
  // Scale3).
  const int ax1 = a.ref(0), ax3 = a.ref(4), org = a.ref(2);
  const double scale = a.number(3).value_or(1.0);
  TTransform t = axes(org >= 0 ? point3(org) : TVec3{}, ax3 >= 0 ? direction3(ax3) : TVec3{0, 0, 1},
                      ax1 >= 0 ? direction3(ax1) : TVec3{1, 0, 0});
  const double scale2 = a.number(5).value_or(scale), scale3 = a.number(6).value_or(scale);
  t.x = mul(t.x, scale);
  t.y = mul(t.y, F.type(index) == TStepType::IfcCartesianTransformationOperator3DnonUniform ? scale2 : scale);
  t.z = mul(t.z, F.type(index) == TStepType::IfcCartesianTransformationOperator3DnonUniform ? scale3 : scale);
  return t;
}

TTransform TIfcGeometry::placement(int index) {
  if (index < 0) return {};
  const auto cached = FPlacements.find(index);
  if (cached != FPlacements.end()) return cached->second;
  // Walk up the chain, then compose from the top down.
  std::vector<int> chain;
  int at = index;
  while (at >= 0 && !FPlacements.count(at)) {
    if (F.type(at) != TStepType::IfcLocalPlacement) break;  // other placements (grids) read as identity
    chain.push_back(at);
    if (chain.size() > std::size_t(kMaxNesting))
      F.args(index).fail(translated("IfcTooDeep", "les entités sont imbriquées trop profondément."));
    at = F.args(at).ref(0);
  }
  TTransform t = at >= 0 && FPlacements.count(at) ? FPlacements[at] : TTransform();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const TStepArgs a = F.args(*it);
    t = t * axis2Placement(a.ref(1));
    FPlacements[*it] = t;
  }
  return t;
}

void TIfcGeometry::item(int index, const TTransform& frame, TIfcShape& shape, int depth) {
  if (depth > kMaxNesting) tooDeep(index);
  if (++FVisits > kMaxVisits) tooManySolids();
  switch (F.type(index)) {
    case TStepType::IfcExtrudedAreaSolid: {
      const TStepArgs a = F.args(index);
      std::vector<TIfcSolid> parts;
      QString problem;
      if (!profile(a.requiredRef(0), parts, problem, depth + 1)) {
        if (shape.problem.isEmpty()) shape.problem = problem;
        return;
      }
      const TVec3 extrusion = direction3(a.requiredRef(2));
      if (norm(extrusion) <= kTiny) {
        // No direction: the solid has no thickness and no area to give.
        if (shape.problem.isEmpty())
          shape.problem =
              translated("IfcZeroDirection", "extrusion %1 sans direction").arg(F.describe(index));
        return;
      }
      const TTransform placed = frame * axis2Placement(a.ref(1));
      // The depth is scaled with the frame (a mapped item may scale), then to metres.
      const double frameScale = norm(placed.z) > kTiny ? norm(placed.direction(extrusion)) : 1;
      FBudget.build(parts.size() * sizeof(TIfcSolid));
      for (TIfcSolid& solid : parts) {
        solid.frame = placed;
        solid.direction = unit(solid.frame.direction(extrusion), {0, 0, 1});
        solid.depth = a.requiredNumber(3) * FScale * frameScale;
        shape.solids.push_back(std::move(solid));
      }
      return;
    }
    case TStepType::IfcExtrudedAreaSolidTapered:
    case TStepType::IfcRevolvedAreaSolid:
    case TStepType::IfcRevolvedAreaSolidTapered:
    case TStepType::IfcSweptDiskSolid:
    case TStepType::IfcSweptDiskSolidPolygonal:
    case TStepType::IfcSurfaceCurveSweptAreaSolid:
    case TStepType::IfcFixedReferenceSweptAreaSolid:
      sweptSolid(index, frame, shape, depth);
      return;
    case TStepType::IfcMappedItem: {
      int mapped = -1;
      const TTransform t = mappedFrame(index, frame, mapped);
      // A representation mapped many times (a type's body, or one that maps another many times) is measured
      // once, in its own frame, and moved to each place; its faces only by a map that keeps their areas.
      auto measure = [&](const TTransform& at, TIfcShape& s) { items(mapped, at, s, depth + 1); };
      TShared scratch;
      const TShared& own = sharedIn(
          FMapped, mapped, scratch, [&](TIfcShape& s) { measure(TTransform(), s); }, true);
      placeShared(own, t, mapped, shape, measure);
      return;
    }
    case TStepType::IfcBooleanClippingResult:
    case TStepType::IfcBooleanResult: {
      // A result named once is measured where it stands; one named again (a body shared by many elements,
      // an operand of many results) is measured once in its own frame and moved to each place.
      const std::uint64_t key = booleanKey(index);
      if (FBooleansNamed.insert(key).second) {
        booleanResult(index, frame, shape, depth);
        return;
      }
      auto measure = [&](const TTransform& at, TIfcShape& s) { booleanResult(index, at, s, depth); };
      TShared scratch;
      const TShared& own = sharedIn(FBooleans, key, scratch, [&](TIfcShape& s) { measure(TTransform(), s); });
      placeShared(own, frame, index, shape, measure);
      return;
    }
    case TStepType::IfcFacetedBrep: {
      TIfcBrep brep;
      faces(F.args(index).requiredRef(0), frame, shape, brep);
      shape.faceSets.push_back(std::move(brep));
      ++shape.breps;
      return;
    }
    case TStepType::IfcAdvancedBrep:
    case TStepType::IfcAdvancedBrepWithVoids:
    case TStepType::IfcTriangulatedFaceSet:
    case TStepType::IfcPolygonalFaceSet: {
      TIfcBrep brep;
      const TStepType type = F.type(index);
      if (type == TStepType::IfcAdvancedBrep || type == TStepType::IfcAdvancedBrepWithVoids
              ? !advancedBrep(index, frame, shape, brep)
              : !indexedFaces(index, frame, shape, brep))
        return;
      shape.faceSets.push_back(std::move(brep));
      ++shape.breps;
      return;
    }
    case TStepType::IfcFaceBasedSurfaceModel:
    case TStepType::IfcShellBasedSurfaceModel: {
      // Its shells or face sets: of faces bounded by poly loops, or by edges (advanced faces).
      TIfcBrep brep;
      for (int set : F.args(index).refs(0)) {
        if (polyLoopsOnly(set))
          faces(set, frame, shape, brep);
        else if (!advancedShell(set, frame, shape, brep))
          return;
      }
      shape.faceSets.push_back(std::move(brep));
      ++shape.breps;
      return;
    }
    default:
      if (shape.problem.isEmpty())
        shape.problem = translated("IfcItemNotRead", "forme %1 non lue").arg(F.describe(index));
  }
}

void TIfcGeometry::items(int representationIndex, const TTransform& frame, TIfcShape& shape, int depth) {
  const TStepArgs rep = F.args(representationIndex);
  for (int it : rep.refs(3)) item(it, frame, shape, depth + 1);
}

TTransform TIfcGeometry::mappedFrame(int mappedItem, const TTransform& frame, int& mapped) {
  const TStepArgs a = F.args(mappedItem);
  const TStepArgs map = F.args(a.requiredRef(0));
  const TTransform origin = axis2Placement(map.ref(0));
  const int target = a.ref(1);
  mapped = map.requiredRef(1);
  return frame * (target >= 0 ? transformOperator(target) : TTransform()) * origin;
}

void TIfcGeometry::booleanResult(int index, const TTransform& frame, TIfcShape& shape, int depth) {
  // Operator, FirstOperand, SecondOperand.
  const TStepArgs a = F.args(index);
  const std::string_view op = a.enumName(0);
  const int second = a.requiredRef(2);
  const int first = a.requiredRef(1);
  // A union of two results already measured apart costs what they cost together: a union past the visits or
  // the bytes allowed is refused before either is added.
  if (op == "UNION") {
    const TShared *kept = keptBoolean(first), *keptSecond = keptBoolean(second);
    if (kept && keptSecond && kept->refused.isEmpty() && keptSecond->refused.isEmpty()) {
      if (FVisits + kept->visits + keptSecond->visits > kMaxVisits) tooManySolids();
      FBudget.fits(kept->bytes + keptSecond->bytes);
    }
  }
  const std::size_t solids = shape.solids.size(), faceSets = shape.faceSets.size();
  item(first, frame, shape, depth + 1);
  if (op == "UNION") {
    item(second, frame, shape, depth + 1);
    return;
  }
  if (op != "DIFFERENCE") {
    if (shape.problem.isEmpty())
      shape.problem = translated("IfcItemNotRead", "forme %1 non lue").arg(F.describe(index));
    return;
  }
  TIfcCut cut;
  if (halfSpace(second, frame, cut, depth + 1)) {
    FBudget.build((shape.solids.size() - solids + shape.faceSets.size() - faceSets) * sizeof(TIfcCut));
    for (std::size_t k = solids; k < shape.solids.size(); ++k) shape.solids[k].cuts.push_back(cut);
    for (std::size_t k = faceSets; k < shape.faceSets.size(); ++k) shape.faceSets[k].cuts.push_back(cut);
    return;
  }
  TIfcShape removed;
  item(second, frame, removed, depth + 1);
  shape.removed.push_back(std::move(removed));
}

std::uint64_t TIfcGeometry::booleanKey(int index) const {
  const TStepArgs a = F.args(index);
  const std::string_view op = a.enumName(0);
  constexpr int kOperandBits = 31;
  if (op != "UNION" && op != "DIFFERENCE")
    return (std::uint64_t(2) << (2 * kOperandBits)) | std::uint64_t(index);
  return (std::uint64_t(op == "UNION" ? 0 : 1) << (2 * kOperandBits)) |
         (std::uint64_t(a.requiredRef(1)) << kOperandBits) | std::uint64_t(a.requiredRef(2));
}

const TIfcGeometry::TShared* TIfcGeometry::keptBoolean(int index) const {
  const TStepType type = F.type(index);
  if (type != TStepType::IfcBooleanResult && type != TStepType::IfcBooleanClippingResult) return nullptr;
  const auto kept = FBooleans.find(booleanKey(index));
  return kept == FBooleans.end() ? nullptr : &kept->second;
}

TIfcGeometry::TShared TIfcGeometry::measuredApart(const std::function<void(TIfcShape&)>& measure) {
  TShared own;
  const int visits = FVisits;
  const std::size_t built = FBudget.startPart();
  FVisits = 0;
  try {
    measure(own.shape);
  } catch (const EIfcOverBudget& over) {
    own.refused = over.what;
    own.shape = TIfcShape();
  }
  own.visits = FVisits;
  FVisits = visits;
  FBudget.endPart(built);
  own.bytes = IfcShapeBytes(own.shape);
  return own;
}

template <class Map>
const TIfcGeometry::TShared& TIfcGeometry::sharedIn(Map& kept, const typename Map::key_type& key,
                                                    TShared& scratch,
                                                    const std::function<void(TIfcShape&)>& measure,
                                                    bool piecesAsVisits) {
  const auto found = kept.find(key);
  if (found != kept.end()) {
    if (found->second.held) return found->second;
    // Not kept: what it cost refuses a use that passes the budget without measuring it again.
    const TShared& cost = found->second;
    if (!cost.refused.isEmpty()) throw EIfcOverBudget{cost.refused};
    if (FVisits + cost.visits > kMaxVisits) tooManySolids();
    FBudget.fits(2 * cost.bytes);
  }
  scratch = measuredApart(measure);
  const bool refused = !scratch.refused.isEmpty();
  // Each place it is moved to visits its solids, faces and removed solids once more.
  if (piecesAsVisits)
    scratch.visits =
        int(scratch.shape.solids.size() + scratch.shape.faceSets.size() + scratch.shape.removed.size());
  const TShared* result = &scratch;
  if (found == kept.end()) {
    if (refused || FBudget.keep(scratch.bytes)) {
      if constexpr (std::is_same_v<Map, decltype(FFramed)>) FFramedBytes += refused ? 0 : scratch.bytes;
      result = &kept.emplace(key, std::move(scratch)).first->second;
    } else {
      TShared cost;
      cost.bytes = scratch.bytes;
      cost.visits = scratch.visits;
      cost.held = false;
      kept.emplace(key, std::move(cost));
    }
  }
  // The element that measures it holds it while it is moved into place: it counts for that one beside the
  // copy placed.
  if (!refused) FBudget.build(result->bytes);
  return *result;
}

std::size_t TIfcGeometry::TFramedHash::operator()(const TFramed& k) const {
  std::size_t h = std::hash<int>()(k.entity);
  const TVec3* const axes[] = {&k.frame.origin, &k.frame.x, &k.frame.y, &k.frame.z};
  for (const TVec3* v : axes)
    for (const double c : {v->x, v->y, v->z})
      h = h * 1000003u ^ std::hash<std::uint64_t>()(std::bit_cast<std::uint64_t>(c));
  return h;
}

bool TIfcGeometry::TFramed::operator==(const TFramed& o) const {
  return entity == o.entity && std::memcmp(&frame, &o.frame, sizeof(TTransform)) == 0;
}

void TIfcGeometry::placeShared(const TShared& own, const TTransform& t, int entity, TIfcShape& shape,
                               const std::function<void(const TTransform&, TIfcShape&)>& measure) {
  if (!own.refused.isEmpty()) throw EIfcOverBudget{own.refused};
  if (!t.keepsVertical() && !affineMovable(own.shape)) {
    // Faces moved by a map that tilts or scales them would not keep their areas: measured in that map,
    // once for each entity and map.
    TShared scratch;
    const TShared& there =
        sharedIn(FFramed, TFramed{entity, t}, scratch, [&](TIfcShape& s) { measure(t, s); });
    placeShared(there, TTransform(), entity, shape, measure);
    return;
  }
  FVisits += own.visits;
  if (FVisits > kMaxVisits) tooManySolids();
  FBudget.build(own.bytes);
  appendMoved(own.shape, t, shape);
}

std::optional<TIfcBodyOrigin> TIfcGeometry::bodyOrigin(int productIndex) {
  if (const auto seen = FBodyOrigins.find(productIndex); seen != FBodyOrigins.end()) return seen->second;
  std::optional<TIfcBodyOrigin> origin;
  if (const auto [rep, place] = productBody(productIndex); rep >= 0) {
    origin = TIfcBodyOrigin{rep, placement(place)};
    const std::vector<int> items = F.args(rep).refs(3);
    if (items.size() == 1 && F.type(items[0]) == TStepType::IfcMappedItem)
      origin->frame = mappedFrame(items[0], origin->frame, origin->representation);
  }
  FBodyOrigins.emplace(productIndex, origin);
  return origin;
}

TIfcGeometry::TProductBody TIfcGeometry::productBody(int productIndex) {
  if (const auto seen = FProductBodies.find(productIndex); seen != FProductBodies.end()) return seen->second;
  const TStepArgs p = F.args(productIndex);
  TProductBody body{-1, p.ref(5)};
  if (const int shape = p.ref(6); shape >= 0) {
    const TStepArgs s = F.args(shape);
    for (int rep : s.refs(2)) {
      if (F.type(rep) != TStepType::IfcShapeRepresentation) continue;
      const TStepArgs r = F.args(rep);
      const QString id = r.string(1);
      if (id.compare(QLatin1String("Body"), Qt::CaseInsensitive) == 0) {
        body.representation = rep;
        break;
      }
      if (id.isEmpty() && body.representation < 0) body.representation = rep;
    }
  }
  FProductBodies.emplace(productIndex, body);
  return body;
}

std::size_t IfcShapeBytes(const TIfcShape& shape) {
  // A cut's boundary counts for each holder its share.
  auto cutBytes = [](const std::vector<TIfcCut>& cuts) {
    std::size_t bytes = cuts.capacity() * sizeof(TIfcCut);
    for (const TIfcCut& cut : cuts)
      if (cut.boundary)
        bytes += cut.boundary->capacity() * sizeof(TVec2) / std::size_t(cut.boundary.use_count());
    return bytes;
  };
  std::size_t bytes = sizeof(TIfcShape) + shape.solids.capacity() * sizeof(TIfcSolid) +
                      shape.faceSets.capacity() * sizeof(TIfcBrep) +
                      shape.removed.capacity() * sizeof(TIfcShape);
  for (const TIfcSolid& s : shape.solids) {
    bytes += s.outer.capacity() * sizeof(TVec2) + s.inners.capacity() * sizeof(std::vector<TVec2>);
    for (const auto& inner : s.inners) bytes += inner.capacity() * sizeof(TVec2);
    bytes += cutBytes(s.cuts);
  }
  for (const TIfcBrep& b : shape.faceSets) {
    bytes += b.faces.capacity() * sizeof(TIfcFacet) + cutBytes(b.cuts);
    for (const TIfcFacet& f : b.faces) {
      bytes += f.loops.capacity() * sizeof(std::vector<TVec3>);
      for (const auto& loop : f.loops) bytes += loop.capacity() * sizeof(TVec3);
    }
  }
  for (const TIfcShape& r : shape.removed) bytes += IfcShapeBytes(r) - sizeof(TIfcShape);
  return bytes;
}

std::optional<double> TIfcGeometry::profileArea(int profileIndex) {
  std::vector<TIfcSolid> parts;
  QString problem;
  if (profileIndex < 0 || !profile(profileIndex, parts, problem, 0)) return std::nullopt;
  double area = 0;
  for (const TIfcSolid& part : parts) area += part.profileArea;
  return area;
}

TIfcBody TIfcGeometry::body(int productIndex) {
  if (const auto kept = FBodies.find(productIndex); kept != FBodies.end()) return kept->second;
  if (const auto refused = FRefused.find(productIndex); refused != FRefused.end())
    throw EIfcOverBudget{refused->second};
  std::shared_ptr<const TIfcShape> shape;
  try {
    shape = std::make_shared<const TIfcShape>(measure(productIndex));
  } catch (const EIfcOverBudget& over) {
    FRefused.emplace(productIndex, over.what);
    throw;
  }
  const std::size_t bytes = IfcShapeBytes(*shape);
  // A body that is a representation kept in its own frame, turned about the vertical and shifted, is not kept
  // again: asked for again, it is that representation moved once more.
  const auto origin = bodyOrigin(productIndex);
  const auto mapped = origin ? FMapped.find(origin->representation) : FMapped.end();
  const bool moved = mapped != FMapped.end() && mapped->second.held && origin->frame.keepsVertical();
  // The bytes kept never pass FKeepBytes.
  if (!moved && bytes <= FKeepBytes - FKeptBytes && FBudget.keep(bytes)) {
    FKeptBytes += bytes;
    FBodies.emplace(productIndex, shape);
  }
  return shape;
}

TIfcShape TIfcGeometry::measure(int productIndex) {
  FVisits = 0;
  // The shapes measured in the frames of the body before (frames of its own place, mostly) are let go.
  FBudget.release(FFramedBytes);
  FFramedBytes = 0;
  FFramed.clear();
  TIfcShape shape;
  const auto [rep, place] = productBody(productIndex);
  if (rep < 0) return shape;
  items(rep, placement(place), shape, 0);
  return shape;
}

#pragma GCC diagnostic pop
