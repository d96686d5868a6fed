#pragma once

// The records of the LCA chart library (uLCAChartsDisplay in the GUI library) and the arithmetic behind its
// charts, kept free of widgets so that it is tested without drawing: chart titles and mark texts, the
// target and limit lines, the value range of an axis, and the target gauge with its six-band rating strip.
//
// Colours are Windows colour values 0x00BBGGRR, as in the LCA preferences (uLCAPrefs.h, with the colour
// distance and the rule of what shows on the plot). Nothing here keeps state.

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include <array>

#include "uLCAPrefs.h"
#include "uLCATypes.h"

class TMemTable;

class TTranslater;

// ---------------------------------------------------------------------------------------------------------
// Records

// side: bars side by side; stacked: stacked bars; pie; line; points.
enum class TChartTypes : quint8 { side, stacked, pie, line, points };

// What a caller asks of a chart. The library reads chartType, d3, slope, showValues, showLimits, limits,
// axis, bym2 and byYear; the other fields belong to the callers. The charts have no three-dimensional view:
// d3 and slope are accepted and have no effect.
struct TChartParams {
  QString title;
  TChartTypes chartType = TChartTypes::side;
  bool d3 = false;
  int slope = 0;       // depth of the three-dimensional view, per cent
  int showValues = 0;  // 0 no marks, 1 marks show the value, 2 marks show the element number
  bool showLimits = false;
  TLCALimits limits;  // per indicator position: mat, expl, mob with L1 target, L2 limit
  bool phases = false;
  bool axis = false;  // show the category axis
  double divisor = 1;
  bool bym2 = false, byYear = false;  // the values are per m², per year
  TTranslater* dico = nullptr;
  // A side chart shows a legend: each colour of its bars with the names of the records drawn in it.
  bool legend = false;
  friend bool operator==(const TChartParams&, const TChartParams&) = default;
};

// One bar, slice or point of a chart: the four indicator values and how to draw them.
struct TImpactGraphique {
  TLCAImpacts impacts;
  QString nom;      // series or point name
  int couleur = 0;  // colour
  int id = 0;       // stack group; 0 for a whole-width bar
  int idElem = 0;   // element number, shown when showValues = 2
  bool selected = false;
  Qt::BrushStyle brushStyle = Qt::SolidPattern;
  friend bool operator==(const TImpactGraphique&, const TImpactGraphique&) = default;
};
using TTabImpactGraphique = QList<TImpactGraphique>;
using TTabTabImpactGraphique = QList<TTabImpactGraphique>;  // one inner list per series
using TTabLabels = QStringList;                             // category labels

// Appends a record with these fields (idElem 0).
void AddImpactGraphique(TTabImpactGraphique& tab, const TLCAImpacts& impacts, int couleur,
                        Qt::BrushStyle brushStyle, int id, const QString& name, bool selected);
// Appends a record with impacts and colour only.
void AppendImpactGraphique(TTabImpactGraphique& tab, const TLCAImpacts& impacts, int couleur);
// The chart records of the ticked rows of a materials table (fields "checked", "num_imp1".., "color",
// "matname"), in table order; the table's current row is kept.
TTabImpactGraphique CheckedMaterialsSeries(TMemTable& materials);

// ---------------------------------------------------------------------------------------------------------
// Texts

// The per-m² / per-year suffix of a unit: the reference data's translated text, or the French default
// ("m²an", "m²", "a") when there is no reference data; empty when neither flag is set.
QString ChartUnitDivisor(bool bym2, bool byYear);
// Indicator abbreviation, " [", unit (followed by "/" and ChartUnitDivisor with bym2 or byYear), "]".
// Empty without an indicator.
QString IndicatorChartTitle(const TLCAIndicator* indicator, bool bym2, bool byYear);
// The text of a point's mark: the element number with showValues = 2, otherwise the value in the form of the
// value axis (FormatImpactValuePlainDigits: never scientific, thousands grouped, "217’451.3", "156’000’000").
QString ChartMarkText(int showValues, int idElem, int digits, double value);

// ---------------------------------------------------------------------------------------------------------
// Axes and lines

// A range of an axis.
struct TChartRange {
  double min = 0, max = 1;
  friend bool operator==(const TChartRange&, const TChartRange&) = default;
};

// The bottom axis of the side-by-side chart of n records: record i (from 0) sits at x = i + 1 and the plot
// runs from 0 to n + 1, so that the bars lie between 1 / (n + 1) and n / (n + 1) of the plot width.
TChartRange SideChartRange(int n);
// The bottom axis of the evolution chart: 1 to max(1, records of the first series).
TChartRange EvolutionChartRange(const TTabTabImpactGraphique& series);

// The target and limit lines of one indicator position. draw: showLimits is set and the two sums below are
// not both 0; target = mat.L1 + expl.L1, limit = mat.L2 + expl.L2.
struct TChartLimitLines {
  bool draw = false;
  double target = 0, limit = 0;
};
TChartLimitLines ChartLimitLines(const TChartParams& params, TIndPos position);

// The value axis over the given values (lines included): from min(0, values) to max(0, values); one unit
// above the minimum when everything is 0. Values that are not finite are left out.
TChartRange ChartValueRange(const QList<double>& values);

// Round ("nice") ticks of a value axis: multiples of interval (1, 2, 2.5 or 5 times a power of ten) from
// anchor, so that every tick label is a round number. decimals: the decimals a label needs.
struct TChartTicks {
  double anchor = 0, interval = 1;
  int decimals = 0;
};
// At most maxTicks (at least 2) ticks inside the range; the range is kept as it is.
TChartTicks NiceTicks(const TChartRange& range, int maxTicks);
// The range widened outwards to the nearest multiples of the interval of NiceTicks(range, maxTicks).
TChartRange NiceRange(const TChartRange& range, int maxTicks);

// ---------------------------------------------------------------------------------------------------------
// Target gauge

// Windows colour values of the target (green) and limit (orange) lines.
extern const int ChartTargetColor;
extern const int ChartLimitColor;
// Colours of the rating bands 1 to 6 (index 0 unused): red, dark orange, yellow, green-yellow, green, dark
// green.
extern const std::array<int, 7> RatingBandColors;

// The band of the project value c against limit a and target b: 1 when c > 1.5a, 2 when c > 1.2a, 3 when
// c > a, 4 when c > a − (a − b) / 2, 5 when c > b, else 6 (1 for a value that is not a number).
int RatingBandOf(double a, double b, double c);

// What the gauge of project value c against target b and limit a shows.
struct TLimitGauge {
  bool visible = false;  // a + b > 0; nothing else is set otherwise
  bool bands = false;    // the six-band strip (limSNBS) takes part; the bar then takes the colour of `band`
  int band = 0;          // with bands: the band of c
  QString title;         // empty for limSNBS, the given title otherwise
  TChartRange scale;     // the bottom axis
  double value = 0;      // the bar, from 0 to c
  int barColor = 0;      // without bands: "CCFFB2" when c ≤ b, "FFE0A3" when c ≤ a, "FF9999" above
  bool targetLine = false, limitLine = false;  // b > 0, a > 0
  double target = 0, limit = 0;
  QString targetLabel, limitLabel;  // b and a with up to two decimals in the user's locale
};
// limSNBS: scale b − 1.5 (a − b) to 1.8a. Other thresholds: 0 to max(a + b, 1.1c) when a > 0 and b > 0,
// else to max(2 (a + b), 1.1c).
TLimitGauge LimitGaugeLayout(const QString& title, double c, double b, double a, TLCAThreshold threshold);

// The widths of the six bands (index 1..6, index 0 unused) of a strip `width` pixels wide under the scale:
// band 6 spans minimum to b, bands 5 and 4 each half of b to a, band 3 a to 1.2a, band 2 1.2a to 1.5a, each
// rounded to the nearest pixel, and band 1 the rest. A band never gets a negative width; without a scale
// (maximum not above minimum) band 1 takes the whole strip.
std::array<int, 7> RatingBandWidths(double a, double b, const TChartRange& scale, int width);
// The side margins that line the strip up with the plot: the nearest integer to (chartWidth − plotWidth) / 2.
int RatingBandMargin(double chartWidth, double plotWidth);
