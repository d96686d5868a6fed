#pragma once

// Access of test fixtures and benchmarks to the tables of an LCA data module: they fill rows that the shipped
// data does not have and inspect what a load left behind.

#include "uMemTable.h"
#include "udmLCA.h"

struct TdmLCATables {
  TMemTable &kbmDico, &mtIndicators, &mtConvert, &mtMaterials, &mtUData, &mtTechnical, &mtEnergy, &mtVehicle,
      &mtComponents, &mtCateg, &mtTransports, &mtUTransports, &mtOko, &mtLux, &mtUVEK, &mtOuvrages,
      &mtPremises, &mtMeteo, &mtLocal, &mtLocalEquip;
};

class TdmLCATestAccess {
 public:
  static TdmLCATables tables(TdmLCA& m) {
    return {m.kbmDico,      m.mtIndicators,  m.mtConvert, m.mtMaterials,  m.mtUData,
            m.mtTechnical,  m.mtEnergy,      m.mtVehicle, m.mtComponents, m.mtCateg,
            m.mtTransports, m.mtUTransports, m.mtOko,     m.mtLux,        m.mtUVEK,
            m.mtOuvrages,   m.mtPremises,    m.mtMeteo,   m.mtLocal,      m.mtLocalEquip};
  }
};

// The tables of a module, e.g. tablesOf(lca).mtMaterials.
inline TdmLCATables tablesOf(TdmLCA& m) {
  return TdmLCATestAccess::tables(m);
}
