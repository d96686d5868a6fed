#include "uCurrentProject.h"

#include "uMeteos.h"
#include "uOrmaGroup.h"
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
  return FProject.sre();
}

bool TOrmaProjectLCA::usesMeteo(const QString& stationId) const {
  const auto names = [&](const TMeteo* m) {
    return m && m->MeteoId().compare(stationId, Qt::CaseInsensitive) == 0;
  };
  if (names(FProject.calcoptions().meteo)) return true;
  for (int i = 0; i < FProject.GroupsCount(); ++i)
    if (names(FProject.Groups(i)->ownCalcoptions().meteo)) return true;
  return false;
}
