// The record classes the materials-database harnesses read: the information block and the property groups.
#pragma once

#include <array>
#include <cstdint>

#include "uMatDBGroups.h"
#include "uMatDBInfo.h"

namespace matdbharness {

inline const TOMatDBClass& ClassOf(uint8_t selector) {
  static const std::array<const TOMatDBClass*, 12> kClasses = {
      &TOMatdb_information::StaticClass(), &TOMatdb_geometry::StaticClass(),
      &TOMatdb_thermal::StaticClass(),     &TOMatdb_physical::StaticClass(),
      &TOMatdb_security::StaticClass(),    &TOMatdb_acoustic::StaticClass(),
      &TOMatdb_other::StaticClass(),       &TOMatdb_emission::StaticClass(),
      &TOMatdb_vgeometry::StaticClass(),   &TOMatdb_vthermal::StaticClass(),
      &TOMatdb_vacoustic::StaticClass(),   &TOMatdb_vother::StaticClass()};
  return *kClasses[selector % kClasses.size()];
}

}  // namespace matdbharness
