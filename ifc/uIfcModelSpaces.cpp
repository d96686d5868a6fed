// ifc/uIfcModelSpaces.cpp — the spaces' bodies: their footprints in plan and the heights they span.
#include "uIfcModel.h"

#include "uIfcModelInternal.h"

namespace uIfcModelInternal {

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
                   .arg(space.name);
}

}  // namespace uIfcModelInternal
