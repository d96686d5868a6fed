// ifc/uIfcModelMembers.cpp — the members of the structure (beams, columns, members, footings, piles,
// plates): which of them are read as elements of their own, and their volumes measured on their bodies,
// weighed against the volumes the model states.
#include "uIfcModel.h"

#include "uIfcModelInternal.h"

using namespace uIfcModelInternal;

namespace {

constexpr TStepType kMemberTypes[] = {TStepType::IfcBeam,    TStepType::IfcBeamStandardCase,
                                      TStepType::IfcColumn,  TStepType::IfcColumnStandardCase,
                                      TStepType::IfcMember,  TStepType::IfcMemberStandardCase,
                                      TStepType::IfcFooting, TStepType::IfcPile,
                                      TStepType::IfcPlate,   TStepType::IfcPlateStandardCase};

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

// The volume names of a quantity set, the net figure first.
constexpr std::string_view kVolumeNames[] = {"NetVolume", "GrossVolume"};

}  // namespace

namespace uIfcModelInternal {

void TModelReader::addMembers(std::vector<int>& indexes) const {
  std::unordered_set<int> parts;  // plates and members aggregated into an element read
  for (int r : F.ofType(TStepType::IfcRelAggregates)) {
    const TStepArgs a = F.args(r);
    const int whole = a.ref(4);
    if (whole < 0 || !isWholeOfParts(F.type(whole))) continue;
    for (int o : a.refs(5))
      if (isPart(F.type(o))) parts.insert(o);
  }
  for (TStepType t : kMemberTypes)
    for (int i : F.ofType(t))
      if (!parts.contains(i)) indexes.push_back(i);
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
      TIfcShape shape = *geometry.body(FEntityOf[std::size_t(i)]);
      double unshaped = 0;
      for (const TIfcBody& hole : openingBodies(i, geometry, unshaped)) shape.removed.push_back(*hole);
      measured = TIfcGeometry::volume(shape);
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
