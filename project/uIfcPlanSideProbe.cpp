// project/uIfcPlanSideProbe.cpp — what lies beyond each of an element's two large faces, probed in the
// heated volume (uIfcHeatedVolume.cpp) a short step beyond each.
#include "uIfcImport.h"
#include "uIfcImportStages.h"

#include "uIfcImportInternal.h"

using namespace uIfcImportInternal;

namespace {

// A side is probed this far beyond the face (m).
constexpr double kProbeBeyond = 0.1;
// Over and under a slab or roof, a room counts where its body comes within this of the probe (m): a room
// drawn up to a suspended ceiling, to the eaves' height under a pitched roof, or from a floor's finish,
// still lies against the slab; a storey's height of open air (a passage under a floor) is beyond it.
constexpr double kProbeReachUpright = 2.5;
// A room over a slab may start this far below its underside (a body drawn from the storey's level a little
// under the slab), m.
constexpr double kLevelSlack = 0.05;

}  // namespace

namespace uIfcImportInternal {

std::vector<TIfcElementSides> IfcSidesOf(const TIfcHeatedVolume& volume, const TIfcElement& e) {
  std::vector<TIfcElementSides> out;
  if (!e.probeCentre) return out;
  const TVec3& c = *e.probeCentre;
  const TVec3& a = e.probeAcross;
  if (e.kind == TIfcElementKind::Wall || e.kind == TIfcElementKind::CurtainWall) {
    const double reach = e.probeThickness / 2 + kProbeBeyond;
    const TVec2 along{-a.y, a.x};
    TIfcElementSides& sides = out.emplace_back();
    for (std::size_t s = 0; s < 2; ++s) {
      const double sense = s == 0 ? 1 : -1;
      const TVec3 p{c.x + a.x * reach * sense, c.y + a.y * reach * sense, c.z};
      // A room spanning the probe's height, or standing on its storey lower than it.
      const TIfcHeatedVolume::TReach level{std::numeric_limits<double>::lowest(), p.z, p.z, true};
      sides.side[s] = volume.at(p, level, along, true, e.sideWithinOutline[s], e.storey);
    }
    return out;
  }
  if ((e.kind != TIfcElementKind::Slab && e.kind != TIfcElementKind::Roof) || !e.baseZ || !e.topZ) return out;
  // Over its top and under its underside, at each of its probe points.
  out.reserve(e.probePoints.size());
  // Over it: a room rising past the probe whose base lies no lower than its underside (a room under it
  // drawn up through it is none) and within the reach over it. Under it: a room whose base lies below the
  // probe and whose top comes within the reach under it, or a room of the storey there lower than it.
  const double over = *e.topZ + kProbeBeyond, under = *e.baseZ - kProbeBeyond;
  const TIfcHeatedVolume::TReach up{*e.baseZ - kLevelSlack, over + kProbeReachUpright, over, false};
  const TIfcHeatedVolume::TReach down{std::numeric_limits<double>::lowest(), under,
                                      under - kProbeReachUpright, true};
  for (const TIfcElement::TProbePoint& p : e.probePoints) {
    TIfcElementSides& sides = out.emplace_back();
    sides.side[0] = volume.at({p.at.x, p.at.y, over}, up, {}, false, p.withinOutline[0], e.storey);
    sides.side[1] = volume.at({p.at.x, p.at.y, under}, down, {}, false, p.withinOutline[1], e.storey - 1);
  }
  return out;
}

}  // namespace uIfcImportInternal

void IfcPlanSideRemarks(const TIfcModel& model, const std::vector<TIfcElementSituation>& situations,
                        TIfcImportPlan& plan) {
  const TIfcHeatedVolume volume(model, groundOf(model), plan.spaces);
  QStringList byRooms, byWalls;
  for (std::size_t st = 0; st < model.storeys.size(); ++st)
    (volume.byRooms(int(st)) ? byRooms : byWalls) << model.storeys[st].name;
  if (!byRooms.isEmpty()) {
    plan.remarks << translated("IfcRemarkJudgedByRooms",
                               "Situations jugées par les locaux de chaque côté des éléments, étages :") +
                        u' ' + byRooms.join(QStringLiteral(" ; "));
    if (!byWalls.isEmpty())
      plan.remarks << translated("IfcRemarkJudgedByWalls",
                                 "Situations jugées par le contour des murs (étages sans locaux) :") +
                          u' ' + byWalls.join(QStringLiteral(" ; "));
  }
  for (std::size_t i = 0; i < situations.size() && i < model.elements.size(); ++i) {
    const TIfcElement& e = model.elements[i];
    const double share = situations[i].share;
    if (!(share < 1)) continue;
    if (plan.areaShares.empty()) plan.areaShares.assign(model.elements.size(), 1);
    plan.areaShares[i] = share;
    if (!e.area.known()) continue;
    plan.remarks << translated("IfcRemarkPartInEnvelope",
                               "« %1 » (#%2) : %3 m² dans l'enveloppe (sous le bâtiment), %4 m² hors du "
                               "bâtiment (dallage, sans local chauffé d'aucun côté) laissés hors de "
                               "l'enveloppe.")
                        .arg(e.name)
                        .arg(e.entity)
                        .arg(e.area.value * share, 0, 'f', 1)
                        .arg(e.area.value * (1 - share), 0, 'f', 1);
  }
}
