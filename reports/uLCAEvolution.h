#pragma once

// The evolution of a building's impacts over its life: the building LCA computed as if the building had
// reached year 1, 2, … up to its lifespan, one result per year, and the series the evolution charts draw
// from them (materials, technical installations, energy, total).
//
// The years are computed on a copy of the project's building record with a copy of its LCA options: the
// project itself (its options, its building record and results, its file text) is left exactly as it was,
// whether the run ends, is cancelled or fails. Only the list of fill messages is refreshed by the one fill.

#include <QList>
#include <QString>

#include <functional>

#include "uLCAChartsData.h"
#include "uLCATypes.h"

class TOrmaProject;
struct TLCAPrefs;

// What the computation reports after every year; the user's cancel is read from it.
class TLCAEvolutionProgress {
 public:
  virtual ~TLCAEvolutionProgress() = default;
  // The number of steps, once before the first year.
  virtual void SetMaximum(int maximum) = 0;
  // After year `position` + 1 was computed; false when the user asked to stop.
  virtual bool SetPosition(int position, int year) = 0;
};

// The calculation of one year: fills building.output for the options (their year set to the year). False
// when the calculation failed. The program's is CalcBuildingLCA; tests put their own.
using TLCAEvolutionYearCalc =
    std::function<bool(TLCABuilding& building, TLCANorm norm, const TLCACalcOptions& options)>;

// How a run ended.
enum class TLCAEvolutionEnd { completed, cancelled, noProject };

// Computes the years 1 … the project's building lifespan (bls) into `years` (index 0 = year 1). A year
// whose calculation fails counts with an empty result (zero impacts, statuses red); the loop goes on. What
// the fill leaves out (the project's LCAMessages() afterwards) counts in no year, and the rest is computed,
// as the project's own calculation does. A cancel between two years empties `years`. An exception of a year's
// calculation leaves `years` empty and passes on. A lifespan of 0 or less computes nothing. calc empty: the
// program's building calculation.
TLCAEvolutionEnd ComputeLCAEvolution(TOrmaProject* project, QList<TLCAOutput>& years,
                                     TLCAEvolutionProgress* progress = nullptr,
                                     const TLCAEvolutionYearCalc& calc = {});

// The divisor of the evolution charts: 1, times the energy reference area per m², times the lifespan per
// year (neither floored: a zero area divides everything to 0, see DivideImpacts).
double EvolutionDivisor(bool byM2, bool byYear, double sre, int lifespan);

// The series to draw.
struct TLCAEvolutionSeries {
  bool materials = true, technical = true, energy = true, total = false;
};
// One inner list per ticked series in the order materials, technical, energy, total; one record per year
// with the year's impacts divided by q and the series' colour from the preferences.
TTabTabImpactGraphique EvolutionChartSeries(const QList<TLCAOutput>& years, const TLCAEvolutionSeries& which,
                                            double q, const TLCAPrefs& prefs);
