#pragma once

// The current project as the LCA queries of the central data module read it: the settings of one
// TOrmaProject (mode, content, work type, norm, options, lifespan, reference area, stations used).

#include "udmTharmel.h"

class TOrmaProject;

class TOrmaProjectLCA final : public TCurrentProjectLCA {
 public:
  explicit TOrmaProjectLCA(const TOrmaProject& project) : FProject(project) {}
  int analysisMode() const override;
  int content() const override;
  bool isRenovation() const override;
  TLCANorm calcNorm() const override;
  TLCACalcOptions lcaCalcOptions() const override;
  int buildingLifespan() const override;
  long double referenceArea() const override;
  // The project's own options or one of its situations' name the station (case ignored).
  bool usesMeteo(const QString& stationId) const override;

 private:
  const TOrmaProject& FProject;
};
