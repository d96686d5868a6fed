#include "uLCAEvolution.h"

#include "uLCAArith.h"
#include "uLCABuilding.h"
#include "uLCAPrefs.h"
#include "uLCAVersions.h"
#include "uOrmaProject.h"
#include "udmLCA.h"

TLCAEvolutionEnd ComputeLCAEvolution(TOrmaProject* project, QList<TLCAOutput>& years,
                                     TLCAEvolutionProgress* progress, const TLCAEvolutionYearCalc& calc) {
  years.clear();
  if (!project) return TLCAEvolutionEnd::noProject;
  const int lifespan = project->bls();
  if (progress) progress->SetMaximum(std::max(lifespan, 0));
  if (lifespan <= 0) return TLCAEvolutionEnd::completed;

  const TLCAEvolutionYearCalc yearCalc =
      calc ? calc : [](TLCABuilding& b, TLCANorm norm, const TLCACalcOptions& options) {
        QString error;
        return CalcBuildingLCA(b, norm, options, error);
      };
  // The record is filled once: the year changes only the calculation.
  TLCABuilding building;
  project->FillLCA(building);
  // What the fill leaves out (an element without construction, ...) is counted in no year; the rest is
  // computed, as on the building page and in the report. LCAMessages() says what was left out.
  // The versions the project computes with and the SIA 2032 version that goes with them, as its own building
  // calculation takes them.
  TLCACalcOptions options = project->LCAGetCalcOptions();
  options.ct2032version = Ct2032VersionOf(options.calcVersion);
  const TLCANorm norm = project->LCACalcNorm();

  QList<TLCAOutput> computed;
  computed.reserve(lifespan);
  // The years read the same data sets: each is read once for all of them.
  const TLCADataSetScope dataSets;
  for (int year = 1; year <= lifespan; ++year) {
    options.year = year;
    if (yearCalc(building, norm, options)) {
      computed.append(building.output);
    } else {
      TLCAOutput empty;
      InitLCAOutput(empty);
      computed.append(empty);
    }
    if (progress && !progress->SetPosition(year - 1, year)) return TLCAEvolutionEnd::cancelled;
  }
  years = std::move(computed);
  return TLCAEvolutionEnd::completed;
}

double EvolutionDivisor(bool byM2, bool byYear, double sre, int lifespan) {
  double q = 1;
  if (byM2) q = sre;
  if (byYear) q *= lifespan;
  return q;
}

TTabTabImpactGraphique EvolutionChartSeries(const QList<TLCAOutput>& years, const TLCAEvolutionSeries& which,
                                            double q, const TLCAPrefs& prefs) {
  struct Series {
    bool ticked;
    int colour;
    TLCAImpacts (*of)(const TLCAOutput&);
  };
  const Series all[] = {
      {which.materials, prefs.colTotalMaterials, [](const TLCAOutput& o) { return o.impPhases.impTotal; }},
      {which.technical, prefs.colTotalTechnical, [](const TLCAOutput& o) { return o.impEquipment.impTotal; }},
      {which.energy, prefs.colTotalEnergy, [](const TLCAOutput& o) { return o.impEnergy.impTotal; }},
      {which.total, prefs.colTotal, [](const TLCAOutput& o) { return o.impTotal; }},
  };
  TTabTabImpactGraphique series;
  for (const Series& s : all) {
    if (!s.ticked) continue;
    TTabImpactGraphique records;
    records.reserve(years.size());
    for (const TLCAOutput& o : years) AppendImpactGraphique(records, DivideImpacts(s.of(o), q), s.colour);
    series.append(records);
  }
  return series;
}
