// The record classes the materials-database harnesses read: the information block and the property groups;
// a selector with its high bit set picks a layer, a variation or an impact or LCA entry.
#pragma once

#include <array>
#include <cstdint>

#include "uMatDBGroups.h"
#include "uMatDBInfo.h"
#include "uMatDBLayers.h"

namespace matdbharness {

inline const TOMatDBClass& ClassOf(uint8_t selector) {
  static const std::array<const TOMatDBClass*, 12> kClasses = {
      &TOMatdb_information::StaticClass(), &TOMatdb_geometry::StaticClass(),
      &TOMatdb_thermal::StaticClass(),     &TOMatdb_physical::StaticClass(),
      &TOMatdb_security::StaticClass(),    &TOMatdb_acoustic::StaticClass(),
      &TOMatdb_other::StaticClass(),       &TOMatdb_emission::StaticClass(),
      &TOMatdb_vgeometry::StaticClass(),   &TOMatdb_vthermal::StaticClass(),
      &TOMatdb_vacoustic::StaticClass(),   &TOMatdb_vother::StaticClass()};
  static const std::array<const TOMatDBClass*, 6> kLayerClasses = {
      &TOMatdb_layer::StaticClass(), &TOMatdb_variation::StaticClass(), &TOMatdb_lcia::StaticClass(),
      &TOMatdb_vlcia::StaticClass(), &TOMatdb_lca::StaticClass(),       &TOMatdb_vlca::StaticClass()};
  constexpr uint8_t kLayerBit = 0x80;
  if (selector & kLayerBit) return *kLayerClasses[(selector & ~kLayerBit) % kLayerClasses.size()];
  return *kClasses[selector % kClasses.size()];
}

}  // namespace matdbharness
