// project/uIfcPlanEnergyReference.cpp — the energy reference area and how each storey counts in it.
#include "uIfcImport.h"
#include "uIfcImportStages.h"

#include "uIfcImportInternal.h"

#include <map>
#include <utility>

using namespace uIfcImportInternal;

namespace {

QString storeyName(const TIfcStorey& storey) {
  return storey.name.trimmed().isEmpty() ? QStringLiteral("#%1").arg(storey.entity) : storey.name;
}

// What the storeys' plan takes other than the model says: the levels found on the bodies, the elements that
// stand on another storey than the one the model files them under (a line per storey they stand on and
// storey they are filed under), and the slabs outside their storey's outline (paving, terraces), which are
// no floor of the building and no envelope.
void storeyRemarks(const TIfcModel& model, TIfcImportPlan& plan) {
  const size_t storeys = model.storeys.size();
  for (const TIfcStorey& storey : model.storeys)
    if (storey.elevationFromBodies)
      plan.remarks << translated("IfcRemarkStoreyLevelFound",
                                 "Étage « %1 » : le modèle ne donne pas son niveau ; pris à %2 m, la base la "
                                 "plus basse de ses murs (de ses éléments où il n'a pas de mur).")
                          .arg(storeyName(storey), QString::number(storey.elevation, 'f', 2));
  // The elements of each pair (standing on, filed under) that occurs, in the order of the pairs: as many
  // pairs as elements at most, whatever the number of storeys.
  std::map<std::pair<size_t, size_t>, int> moved;
  for (const TIfcElement& e : model.elements)
    if (e.storey >= 0 && e.storey < int(storeys) && e.containedStorey >= 0 &&
        e.containedStorey < int(storeys) && e.storey != e.containedStorey)
      ++moved[{size_t(e.storey), size_t(e.containedStorey)}];
  for (const auto& [storeysOf, n] : moved)
    plan.remarks << translated("IfcRemarkStoreyStandsOn",
                               "%1 éléments classés par le modèle sous l'étage « %2 » se trouvent sur "
                               "l'étage « %3 » : ils y sont comptés.")
                        .arg(n)
                        .arg(storeyName(model.storeys[storeysOf.second]),
                             storeyName(model.storeys[storeysOf.first]));
  // A slab whose centre lies outside its storey's outline but which reaches under the building is said
  // with its part in the envelope (IfcPlanSideRemarks), not here.
  const auto partlyWithin = [](const TIfcElement& e) {
    return std::any_of(e.probePoints.begin(), e.probePoints.end(), [](const TIfcElement::TProbePoint& p) {
      return p.withinOutline[0] == std::optional<bool>(true);
    });
  };
  QStringList outside;
  for (const TIfcElement& e : model.elements)
    if (e.kind == TIfcElementKind::Slab && e.withinOutline == std::optional<bool>(false) &&
        !inRoof(model, e) && !partlyWithin(e))
      outside << translated("IfcElementLabel", "#%1 « %2 »").arg(e.entity).arg(e.name);
  if (!outside.isEmpty())
    plan.remarks << translated(
                        "IfcRemarkSlabsOutside",
                        "Dalles hors du contour de leur étage (dallages, terrasses, abords), ni plancher "
                        "du bâtiment ni enveloppe :") +
                        u' ' + outside.join(QStringLiteral(" ; "));
}

}  // namespace

// ---- energy reference area. Each heated storey counts with the floor within the outer faces of its
// walls (the walls' footprints and what they enclose; the outline of its slabs where its walls do not
// close), less the floor under a roof lower than the minimum clear height and the voids of its floor slabs
// over the storey below (an opening a stair rises through counts), each once where they overlap, and the
// footprints of its unheated spaces within it; a storey of which the model gives no outline counts with its
// heated spaces' net floor areas, and the remarks say so. Heated are the storeys that hold a heated space
// (see IfcSpaceHeatingOf; walls above the ground, when the storey holds no space) and have a roof above them
// (where the model has roofs), below the ground as well as above.
void IfcPlanEnergyReferenceArea(const TIfcModel& model, TIfcImportPlan& plan) {
  storeyRemarks(model, plan);
  const TGround ground = groundOf(model);
  std::vector<double> spacesArea(model.storeys.size(), 0);
  TIfcFigureOrigin spacesOrigin = TIfcFigureOrigin::None;
  bool anySpace = false;
  for (const TIfcSpace& sp : model.spaces) {
    if (sp.storey >= 0 && sp.storey < int(model.storeys.size()) && sp.netFloorArea.known())
      spacesArea[size_t(sp.storey)] += sp.netFloorArea.value;
    if (!sp.netFloorArea.known()) continue;
    spacesOrigin = anySpace ? weaker(spacesOrigin, IfcFigureOriginOf(sp.netFloorArea.source))
                            : IfcFigureOriginOf(sp.netFloorArea.source);
    anySpace = true;
  }
  const std::vector<bool> rooms = storeysWithRooms(model);
  for (size_t st = 0; st < model.storeys.size(); ++st) {
    const TIfcStorey& storey = model.storeys[st];
    TIfcEraStorey row;
    row.name = storeyName(storey);
    row.withRooms = rooms[st];
    row.belowGround = st < ground.below.size() && ground.below[st];
    row.outline = storey.outline;
    row.outlineArea = storey.outlineArea;
    row.lowRoofArea = storey.lowRoofArea;
    row.voidArea = storey.voidArea;
    row.spacesArea = spacesArea[st];
    plan.eraStoreys.push_back(row);
  }
  IfcRecountEnergyReference(plan);
  TIfcFigureOrigin origin = TIfcFigureOrigin::None;
  bool anyStorey = false;
  double era = 0;
  for (const TIfcEraStorey& row : plan.eraStoreys) {
    if (row.heated && row.area() > 0) {
      const TIfcFigureOrigin o =
          row.outline != TIfcOutlineSource::None ? TIfcFigureOrigin::Geometry : spacesOrigin;
      origin = anyStorey ? weaker(origin, o) : o;
      anyStorey = true;
      era += row.area();
      if (row.outline == TIfcOutlineSource::None)
        plan.remarks << translated("IfcRemarkEraSpaces",
                                   "Surface de référence énergétique prise des surfaces nettes des locaux "
                                   "(le modèle ne donne pas le contour de l'étage) :") +
                            u' ' + row.name;
    } else if (row.heated && row.outline == TIfcOutlineSource::None) {
      // A heated storey whose walls enclose nothing and which holds no room: nothing of it counts.
      plan.remarks << translated("IfcRemarkEraNone",
                                 "Étage chauffé sans contour fermé ni locaux : il ne compte pas dans la "
                                 "surface de référence énergétique :") +
                          u' ' + row.name;
    }
    if (!row.leftOut.isEmpty())
      plan.remarks << translated("IfcRemarkEraSpacesLeftOut",
                                 "Étage « %1 » : locaux hors de la surface de référence énergétique :")
                              .arg(row.name) +
                          u' ' + row.leftOut.join(QStringLiteral(" ; "));
  }
  double allSpaces = 0;
  for (size_t k = 0; k < model.spaces.size() && k < plan.spaces.size(); ++k)
    if (model.spaces[k].netFloorArea.known() && plan.spaces[k].heating.heated)
      allSpaces += model.spaces[k].netFloorArea.value;
  if (!anyStorey && anySpace && allSpaces > 0) {
    // No storey gave a figure: the heated spaces' net floor areas, said in the remarks.
    era = allSpaces;
    origin = spacesOrigin;
    anyStorey = true;
    plan.remarks << translated("IfcRemarkEraAllSpaces",
                               "Surface de référence énergétique prise des surfaces nettes des locaux (le "
                               "modèle ne donne le contour d'aucun étage).");
  }
  plan.energyReferenceArea = era;
  plan.energyReferenceOrigin = anyStorey ? origin : TIfcFigureOrigin::None;
}

double TIfcEraStorey::area() const {
  if (!heated) return 0;
  if (outline != TIfcOutlineSource::None)
    return std::max(0.0, outlineArea - lowRoofArea - voidArea - unheatedArea);
  return std::max(0.0, spacesArea - unheatedArea);
}

QString IfcEraStoreyText(const TIfcEraStorey& s) {
  auto m2 = [](double v) { return QString::number(v, 'f', 2) + QStringLiteral(" m²"); };
  QString how;
  if (!s.heated && !s.leftOut.isEmpty())
    how = translated("IfcEraSpacesNotHeated", "non chauffé (ses locaux ne le sont pas)");
  else if (!s.heated)
    how = translated("IfcEraNotHeated", "non chauffé (sous le terrain, sans locaux ou sur le toit)");
  else if (s.outline == TIfcOutlineSource::None && !(s.spacesArea > 0))
    how = translated("IfcEraNoOutlineNoSpaces", "ni contour fermé ni locaux");
  else if (s.outline == TIfcOutlineSource::None)
    how = translated("IfcEraFromSpaces", "surfaces nettes des locaux (pas de contour)") +
          QStringLiteral(" ") + m2(s.spacesArea);
  else
    how = (s.outline == TIfcOutlineSource::Walls ? translated("IfcEraFromWalls", "contour extérieur des murs")
           : s.outline == TIfcOutlineSource::WallsAndSpaces
               ? translated("IfcEraFromWallsAndSpaces", "contour extérieur des murs, fermé par les locaux")
               : translated("IfcEraFromSlabs", "contour des dalles")) +
          u' ' + m2(s.outlineArea) + QStringLiteral(" − ") + m2(s.lowRoofArea) + u' ' +
          translated("IfcEraLowRoof", "sous un toit à moins de 1,0 m");
  if (s.heated && s.outline != TIfcOutlineSource::None && s.voidArea > 0)
    how += QStringLiteral(" − ") + m2(s.voidArea) + u' ' +
           translated("IfcEraFloorVoids",
                      "de vides dans le plancher sur l'étage inférieur (les trémies d'escalier comptent)");
  if (s.heated && s.unheatedArea > 0)
    how += QStringLiteral(" − ") + m2(s.unheatedArea) + u' ' +
           translated("IfcEraUnheatedSpaces", "de locaux non chauffés");
  if (!s.leftOut.isEmpty())
    how += QStringLiteral(" [") + translated("IfcEraLeftOut", "hors SRE :") + u' ' +
           s.leftOut.join(QStringLiteral(" ; ")) + u']';
  return translated("IfcRemark", "%1 : %2").arg(s.name, how + QStringLiteral(" = ") + m2(s.area()));
}
