#pragma once

// What the building LCA page shows, computed without widgets: the unit divisor of the page and the matching
// column headings, the rows of the result grid, and the targets of the project's norm (limit texts, the
// inputs of the target gauges and the verdicts). The page (forms/main/pages/utsProjectLCA) only puts these
// into its controls, so the arithmetic is tested without a window.
//
// One pair of switches (per m² of reference area, per year) decides both the divisor of the values and the
// units in the headings; they never come from two places.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "uLCATypes.h"

class TdmLCA;

// The unit switches of a result view.
struct TLCAUnitSwitches {
  bool byM2 = false;    // per m² of reference area
  bool byYear = false;  // per year of the study period
  friend bool operator==(const TLCAUnitSwitches&, const TLCAUnitSwitches&) = default;
};

// 1, times max(reference area, 1) per m², times max(study period, 1) per year.
double ProjectLCADivisor(const TLCAUnitSwitches& units, double refArea, int studyPeriod);

// The titles of the four indicator columns: abbreviation and bracketed unit after the switches (the short
// year form "m²a" unless shortYear is false: "m²an"). Empty texts without a module.
QStringList ProjectLCAHeadings(TdmLCA* lca, const TLCAUnitSwitches& units, bool shortYear = true);

// What a result view shows for one set of unit switches: the divisor of its values and the titles of its four
// indicator columns. A view takes both from one call, so that a heading never announces "per m² and year"
// over totals (or the reverse).
struct TLCAUnitView {
  double divisor = 1;
  QStringList headings;  // four titles, empty texts without a module
};
// ProjectLCADivisor and ProjectLCAHeadings of the same switches.
TLCAUnitView ProjectLCAUnitView(TdmLCA* lca, const TLCAUnitSwitches& units, double refArea, int studyPeriod);

// The zone warning's text: the first "*calcnorm*" in it, in any letter case, replaced by the norm's name.
QString ZonesWarningText(QString text, const QString& normName);

// ---- result grid

// Rows and columns of the grid: row 0 and column 0 hold titles, columns 1..4 the indicators.
constexpr int ProjectLCAGridRows = 23;
constexpr int ProjectLCAGridColumns = 5;

// One value row of the grid: its title (identifier looked up as given, French default), the background as
// RRGGBB text (empty: white) and the building's impacts (totals over the study period).
struct TLCAGridRow {
  const char* titleId;
  const char* titleDefault;
  const char* background;
  TLCAImpacts impacts;
};
// Rows 1..22 in order: the four phases and the materials total, the seven technical parts and their sum,
// the six energy uses and their sum, the preparatory works, the building total.
QList<TLCAGridRow> ProjectLCAGridRowsOf(const TLCABuilding& building);

// ---- targets

// Which targets sheet the norm shows.
enum class TLCATargetSheet { none, meco, sia2040 };
TLCATargetSheet TargetSheetOf(TLCANorm norm);

// The verdict of a result against its target and limit.
enum class TLCAVerdict { none, good, acceptable, exceeded };
// Windows colour values (0x00BBGGRR) of the verdicts: green, orange, red; 0 for none.
int VerdictColor(TLCAVerdict verdict);

// The verdict of a status the building calculation gave (green, yellow, red), so that the page shows what the
// calculation and its reports say.
TLCAVerdict VerdictOfStatus(TLCAStatus status);

// The inputs of one target gauge (DisplayLimitGauge): project value c, target b, limit a, in the page's unit.
struct TLCAGaugeInput {
  double value = 0, target = 0, limit = 0;
  friend bool operator==(const TLCAGaugeInput&, const TLCAGaugeInput&) = default;
};

// One indicator (NRE or GWP) of the Minergie-ECO / SNBS sheet, values in the page's unit.
struct TMecoIndicatorTargets {
  TIndPos position = 0;
  double value = 0;                         // embodied total / divisor
  std::optional<double> limit1;             // mat.L1 × d / divisor; empty when L1 ≤ 0 ("not available")
  std::optional<double> limit2;             // mat.L2 × d / divisor
  TLCAGaugeInput gauge;                     // value, L1 × d / x, L2 × d / x
  TLCAVerdict verdict = TLCAVerdict::none;  // the construction status (output.status); none in SNBS mode
};
struct TMecoTargets {
  bool updated = false;  // false: NRE or GWP is not a current indicator, the sheet keeps what it showed
  bool gwpVisible = false;
  bool snbsMode = false;
  TMecoIndicatorTargets nre, gwp;
};
// norm, calcVersion and threshold as the project's LCA options give them; d = study period × reference
// area; divisor as ProjectLCADivisor; positions of "NRE" and "GWP" (empty when not current).
TMecoTargets MecoTargetsOf(const TLCAOutput& output, TLCANorm norm, TLCACalcVersion calcVersion,
                           TLCAThreshold threshold, double d, double divisor,
                           std::optional<TIndPos> nrePosition, std::optional<TIndPos> gwpPosition);

// One indicator of the SIA 2040 sheet: construction, operation and total, values in the page's unit.
struct TSia2040IndicatorTargets {
  bool shown = false;  // the indicator is current
  TIndPos position = 0;
  TLCAGaugeInput construction, operation, total;  // the values and targets of the three gauges
  TLCAVerdict verdict = TLCAVerdict::none;        // the overall status (output.status)
};
struct TSia2040Targets {
  bool updated = false;  // false when d or the divisor is 0: the sheet keeps what it showed
  TSia2040IndicatorTargets nre, gwp;
};
TSia2040Targets Sia2040TargetsOf(const TLCAOutput& output, double d, double divisor,
                                 std::optional<TIndPos> nrePosition, std::optional<TIndPos> gwpPosition);

// The position of an indicator abbreviation among the module's current indicators; empty when not current
// or without a module.
std::optional<TIndPos> IndicatorPosition(TdmLCA* lca, const QString& abbreviation);
