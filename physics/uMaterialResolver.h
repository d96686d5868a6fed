#pragma once

// What the readers of constructions need from the material registry: the material indexed under an
// identifier. The construction string and the construction XML name every layer's material by identifier
// (layer GUID text, optionally followed by "." and a country code); they resolve it through this interface
// so that they do not depend on how the registry loads its libraries. The material registry implements it;
// tests give a small table of materials.

#include <QString>

class TMaterial;

class TMaterialResolver {
 public:
  virtual ~TMaterialResolver() = default;
  // The material listed under the identifier, without a preferred country; null when none is.
  virtual const TMaterial* FindMaterial(const QString& aMatId) const = 0;
};
