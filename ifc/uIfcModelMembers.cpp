// ifc/uIfcModelMembers.cpp — the members of the structure (beams, columns, members, footings, piles,
// plates) and the elements counted as they are (stairs, ramps, railings, chimneys, shading devices, proxies):
// which of them are read as elements of their own, and their volumes measured on their bodies, weighed
// against the volumes the model states.
#include "uIfcModel.h"

#include "uIfcModelInternal.h"

using namespace uIfcModelInternal;

namespace {

constexpr TStepType kMemberTypes[] = {TStepType::IfcBeam,          TStepType::IfcBeamStandardCase,
                                      TStepType::IfcColumn,        TStepType::IfcColumnStandardCase,
                                      TStepType::IfcMember,        TStepType::IfcMemberStandardCase,
                                      TStepType::IfcFooting,       TStepType::IfcPile,
                                      TStepType::IfcPlate,         TStepType::IfcPlateStandardCase,
                                      TStepType::IfcStair,         TStepType::IfcStairFlight,
                                      TStepType::IfcRamp,          TStepType::IfcRampFlight,
                                      TStepType::IfcRailing,       TStepType::IfcChimney,
                                      TStepType::IfcShadingDevice, TStepType::IfcBuildingElementProxy};

// The wholes whose parts are no members of their own: the elements the reader reads but the members.
bool isWholeOfParts(TStepType t) {
  switch (t) {
    case TStepType::IfcWall:
    case TStepType::IfcWallStandardCase:
    case TStepType::IfcWallElementedCase:
    case TStepType::IfcSlab:
    case TStepType::IfcSlabStandardCase:
    case TStepType::IfcSlabElementedCase:
    case TStepType::IfcRoof:
    case TStepType::IfcCovering:
    case TStepType::IfcCurtainWall:
    case TStepType::IfcWindow:
    case TStepType::IfcWindowStandardCase:
    case TStepType::IfcDoor:
    case TStepType::IfcDoorStandardCase:
      return true;
    default:
      return false;
  }
}

// The wholes whose members are their frames (mullions, transoms, casings), no members of the structure.
bool framedByMembers(TStepType t) {
  switch (t) {
    case TStepType::IfcCurtainWall:
    case TStepType::IfcWindow:
    case TStepType::IfcWindowStandardCase:
    case TStepType::IfcDoor:
    case TStepType::IfcDoorStandardCase:
    case TStepType::IfcCovering:
      return true;
    default:
      return false;
  }
}

bool isPlate(TStepType t) {
  return t == TStepType::IfcPlate || t == TStepType::IfcPlateStandardCase;
}

// The volume names of a quantity set, the net figure first.
constexpr std::string_view kVolumeNames[] = {"NetVolume", "GrossVolume"};

// A body is a plate where its thickness across its middle plane is below this share of its extent on it
// (the square root of its outline's area): a wall 0.3 m thick, 2.5 m high and 4 m long is 0.095 of it.
constexpr double kPlateShare = 0.2;
// A plate stands up where its normal lies within this of the level (z component), and lies level where its
// normal lies within it of the vertical (a slope below some 8 degrees); between the two it slopes.
constexpr double kUprightNormal = 0.1;
constexpr double kLevelNormal = 0.99;

}  // namespace

namespace uIfcModelInternal {

void TModelReader::addMembers(std::vector<int>& indexes) const {
  std::unordered_set<int> parts;  // plates and members aggregated into an element read
  for (int r : F.ofType(TStepType::IfcRelAggregates)) {
    const TStepArgs a = F.args(r);
    const int whole = a.ref(4);
    if (whole < 0 || !isWholeOfParts(F.type(whole))) continue;
    // A curtain wall's, window's or door's members are its frames; a roof's, wall's or slab's members
    // (rafters, purlins, studs) are its structure, counted as members. Plates are the skin of any whole.
    const bool frames = framedByMembers(F.type(whole));
    for (int o : a.refs(5))
      if (isPart(F.type(o)) && (frames || isPlate(F.type(o)))) parts.insert(o);
  }
  for (TStepType t : kMemberTypes)
    for (int i : F.ofType(t))
      if (!parts.contains(i)) indexes.push_back(i);
}

void TModelReader::classifyProxies(TIfcGeometry& geometry) {
  for (int i = 0; i < int(M.elements.size()); ++i) {
    TIfcElement& e = M.elements[std::size_t(i)];
    if (e.kind != TIfcElementKind::Proxy || e.layerSet < 0) continue;
    geometry.budget().startElement();
    std::optional<TIfcPlane> plane;
    double area = 0;
    try {
      const TIfcBody body = geometry.body(FEntityOf[std::size_t(i)]);
      plane = TIfcGeometry::middlePlane(*body, false);
      if (plane) area = TIfcGeometry::silhouette(*body, *plane).gross;
    } catch (const EIfcOverBudget&) {
      continue;  // measured as a member, whose measuring says why it has no volume
    } catch (const EStepError&) {
      continue;
    } catch (const std::exception&) {
      continue;
    }
    if (!plane || !(area > 0) || !(plane->thickness < kPlateShare * std::sqrt(area))) continue;
    const double up = std::fabs(plane->n.z);
    if (up < kUprightNormal) {
      e.kind = TIfcElementKind::Wall;
      remark(e, translated("IfcProxyWall",
                           "élément générique du modèle (proxy), une plaque debout : lu comme un mur."));
    } else if (up > kLevelNormal) {
      e.kind = TIfcElementKind::Slab;
      remark(e, translated("IfcProxySlab",
                           "élément générique du modèle (proxy), une plaque à plat : lu comme une dalle."));
    } else {
      e.kind = TIfcElementKind::Roof;
      e.slabType = TIfcSlabType::Roof;
      remark(e, translated("IfcProxyRoof",
                           "élément générique du modèle (proxy), une plaque en pente : lu comme un toit."));
    }
  }
}

void TModelReader::measureMembers(TIfcGeometry& geometry) {
  // The volumes the model states: of each member, the net one over the gross one, whichever set holds it.
  std::unordered_map<int, std::pair<int, double>> stated;  // element -> rank of the name, volume (m³)
  TStepArgs rel, def, item;
  std::vector<int> related;
  for (int r : F.ofType(TStepType::IfcRelDefinesByProperties)) {
    F.args(r, rel);
    const int set = rel.ref(5);
    if (set < 0 || F.type(set) != TStepType::IfcElementQuantity) continue;
    related.clear();
    for (int o : rel.refs(4))
      if (const auto e = FElementOf.find(o);
          e != FElementOf.end() && IsIfcMemberKind(M.elements[std::size_t(e->second)].kind))
        related.push_back(e->second);
    if (related.empty()) continue;
    F.args(set, def);
    for (int q : def.refs(5)) {
      if (q < 0 || F.type(q) != TStepType::IfcQuantityVolume) continue;
      F.args(q, item);
      const QByteArray name = item.string(0).toUtf8();
      const auto at = std::find(std::begin(kVolumeNames), std::end(kVolumeNames),
                                std::string_view(name.constData(), std::size_t(name.size())));
      const auto value = item.number(3);
      if (at == std::end(kVolumeNames) || !value || !(*value > 0)) continue;
      const int rank = int(at - std::begin(kVolumeNames));
      for (int e : related) {
        auto [it, added] = stated.try_emplace(e, rank, *value * FVolume);
        if (!added && rank < it->second.first) it->second = {rank, *value * FVolume};
      }
    }
  }
  for (int i = 0; i < int(M.elements.size()); ++i) {
    TIfcElement& e = M.elements[std::size_t(i)];
    if (!IsIfcMemberKind(e.kind)) continue;
    geometry.budget().startElement();
    std::optional<double> measured;
    QString why;
    try {
      // The body and its openings' bodies as measured, held, not copied.
      const TIfcBody body = geometry.body(FEntityOf[std::size_t(i)]);
      const TIfcShape& shape = *body;
      double unshaped = 0;
      measured = TIfcGeometry::volume(shape, openingBodies(i, geometry, unshaped));
      if (!measured && geometry.budget().overspent())
        why = translated("IfcVolumeOverBudget",
                         "volume non mesuré : le budget de géométrie de l'élément est épuisé.");
      else if (!measured)
        why = shape.problem.isEmpty()
                  ? translated("IfcNoVolume",
                               "aucune géométrie lue (ni extrusion ni volume à facettes) : volume inconnu.")
                  : translated("IfcVolumeNotRead", "géométrie non lue (%1) : volume inconnu.")
                        .arg(shape.problem);
    } catch (const EIfcOverBudget& over) {
      why = over.what;
    } catch (const std::exception&) {
      why = translated("IfcVolumeFailed", "géométrie non mesurable : volume inconnu.");
    }
    const auto claim = stated.find(i);
    if (measured && *measured > 0) {
      const bool agrees = claim != stated.end() &&
                          std::fabs(claim->second.second - *measured) <= IfcVolumeAgreement * *measured;
      e.volume = agrees ? TIfcFigure{claim->second.second, TIfcSource::Quantity}
                        : TIfcFigure{*measured, TIfcSource::Geometry};
    } else if (claim != stated.end()) {
      e.volume = {claim->second.second, TIfcSource::Quantity};
    } else {
      remark(e, why.isEmpty() ? translated("IfcVolumeFailed", "géométrie non mesurable : volume inconnu.")
                              : why);
    }
  }
}

}  // namespace uIfcModelInternal
