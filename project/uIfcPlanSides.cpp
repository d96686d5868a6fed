// project/uIfcPlanSides.cpp — the outside of each layer set.
#include "uIfcImport.h"
#include "uIfcImportStages.h"

#include "uIfcImportInternal.h"

using namespace uIfcImportInternal;

// ---- the outside of each layer set: the side its elements tell, those against the outside, the ground
// or an unheated space before interior ones, each by its area (a count where none is known)
void IfcPlanLayerSides(const TIfcModel& model, TIfcImportPlan& plan) {
  for (int pass = 0; pass < 2; ++pass)
    for (TIfcConstructionPlan& c : plan.constructions) {
      if (c.layerSet < 0 || c.sideFromModel) continue;
      double first = 0, last = 0;
      for (const TIfcElementGroup& g : plan.groups) {
        if (g.construction < 0 || &plan.constructions[size_t(g.construction)] != &c) continue;
        if (pass == 0 && (g.situation == TIfcSituation::Interior ||
                          (g.situation == TIfcSituation::Unknown &&
                           g.contradicted == TIfcSituation::Unknown && g.found == TIfcSituation::Unknown)))
          continue;
        for (int i : g.elements) {
          const TIfcElement& e = model.elements[size_t(i)];
          const double weight = e.area.known() && e.area.value > 0 ? e.area.value : 1;
          if (e.layerSide == TIfcLayerSide::FirstOutside) first += weight;
          if (e.layerSide == TIfcLayerSide::LastOutside) last += weight;
        }
      }
      if (first == 0 && last == 0) continue;
      c.outsideFirst = first > last;
      c.sideFromModel = true;
    }
}
