// project/uIfcPlanEnvelopeGaps.cpp — where the heated storeys lack a roof or a lowest floor.
#include "uIfcImport.h"
#include "uIfcImportStages.h"

#include "uIfcImportInternal.h"

using namespace uIfcImportInternal;

// ---- envelope gaps
void IfcPlanEnvelopeGaps(const TIfcModel& model, TIfcImportPlan& plan) {
  const std::vector<bool> heated = heatedStoreys(model, groundOf(model), plan.spaces);
  const auto first = std::find(heated.begin(), heated.end(), true);
  // With no heated storey there is no envelope to check, so neither gap is reported.
  if (first == heated.end()) return;
  const int lowest = int(first - heated.begin());
  // Counting from the reverse end gives the last heated index plus one: for {no, yes, yes, no} the
  // distance is 3, so highest is 2 and lowest 1.
  const int highest = int(heated.rend() - std::find(heated.rbegin(), heated.rend(), true)) - 1;
  bool roof = false, floor = false;
  for (const TIfcElement& e : model.elements) {
    // A roof element counts whatever its storey; a plain slab closes the top only from a storey
    // above the highest heated one.
    roof = roof || inRoof(model, e) || (e.kind == TIfcElementKind::Slab && e.storey > highest);
    // Slabs of no storey (negative index) would pass the comparison with lowest, hence the
    // explicit lower bound.
    floor = floor || (e.kind == TIfcElementKind::Slab && !inRoof(model, e) && e.storey >= 0 &&
                      e.storey <= lowest && !isFinish(model, e));
  }
  if (!roof)
    plan.envelopeGaps << translated(
        "IfcGapNoRoof",
        "Le modèle n'a pas de toit au-dessus des étages chauffés : l'enveloppe est "
        "ouverte en haut.");
  if (!floor)
    plan.envelopeGaps << translated("IfcGapNoFloor",
                                    "Le modèle n'a pas de plancher sous l'étage chauffé le plus bas : "
                                    "l'enveloppe est ouverte en bas.");
  plan.remarks << plan.envelopeGaps;
}
