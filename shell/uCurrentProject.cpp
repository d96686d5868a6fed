/*
 * Answers the LCA queries by passing each one to a const TOrmaProject held by reference: nothing
 * is copied into this object, later changes of the project show in the answers, and the project
 * must outlive it.
 */
#include "uCurrentProject.h"

#include "uOrmaProject.h"

int TOrmaProjectLCA::analysisMode() const {
  return int(FProject.Mode());
}

int TOrmaProjectLCA::content() const {
  return int(FProject.Content());
}

bool TOrmaProjectLCA::isRenovation() const {
  return FProject.IsRenovation();
}

TLCANorm TOrmaProjectLCA::calcNorm() const {
  return FProject.LCACalcNorm();
}

TLCACalcOptions TOrmaProjectLCA::lcaCalcOptions() const {
  return FProject.LCACalcOpts();
}

int TOrmaProjectLCA::buildingLifespan() const {
  return FProject.bls();
}

long double TOrmaProjectLCA::referenceArea() const {
  return FProject.sRef();
}

bool TOrmaProjectLCA::usesMeteo(const QString& stationId) const {
  return FProject.usesMeteo(stationId);
}
