// The effective areal heat capacity of a construction within a depth from the interior surface.

#include <algorithm>

#include "uConstruction.h"
#include "uConstructionMaterial.h"

long double TConstruction::calcCM(long double maxThick, const TMaterial*& InvalidMat) const {
  InvalidMat = nullptr;
  long double result = 0;
  long double weights = 0;
  bool invalid = false;  // a layer within the depth has no heat capacity (or no material)
  for (const TMatSection& section : FMatSections) {
    const long double p = section.relativeProportion;
    if (!(p > 0)) continue;
    weights += p;
    // The insulation depth: where the first insulation layer below the surface starts.
    long double depth = 0;
    long double insulationDepth = 0;
    long double total = 0;
    for (const TMatLayer& layer : section.layers) {
      if (insulationDepth == 0 && depth > 0 && layer.material && layer.material->IsInsulation())
        insulationDepth = depth;
      depth += layer.Thickness;
      total += layer.Thickness;
    }
    long double limit = std::min(maxThick, total / 2);
    if (insulationDepth > 0) limit = std::min(limit, insulationDepth);

    long double sum = 0;
    for (const TMatLayer& layer : section.layers) {
      if (!(limit > 0)) break;
      const long double c = layer.material ? layer.material->AreaHeatCapacity(limit, layer.Thickness) : 0;
      limit -= layer.Thickness;
      if (c == 0) {
        if (!invalid) InvalidMat = layer.material;
        invalid = true;
      } else {
        sum += c;
      }
    }
    result += sum * p;
  }
  if (invalid || weights == 0) return 0;
  return result / weights;
}
