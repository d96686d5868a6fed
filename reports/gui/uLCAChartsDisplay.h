#pragma once

// The LCA chart library: draws impacts on QtCharts charts. A caller owns up to four charts, one per
// indicator position (any of them may be null), fills a list of impact records with names and colours
// (uLCAChartsData.h), sets a TChartParams record and calls one display routine; the library clears the
// charts and rebuilds their series and axes. It also draws the target gauge with its six-band rating strip.
//
// No state is kept: every display routine starts from cleared charts, series and axes belong to the chart
// (and are freed by the next clearing), and the band fonts emphasised by one gauge call are reset by the
// next. Colours are Windows colour values 0x00BBGGRR as in the LCA preferences.
//
// QtCharts has no three-dimensional view: TChartParams.d3 and slope are accepted and have no effect; every
// chart is drawn flat.
//
// A chart draws the same into a window (a QChartView), an image and any other paint device (a printer, a
// PDF or SVG page of a report) through RenderChart.

#include <QImage>
#include <QList>
#include <QLocale>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <array>

#include "uLCAChartsData.h"
#include "uLCAUtilsResults.h"

QT_BEGIN_NAMESPACE
class QChart;
class QValueAxis;
class QPainter;
class QWidget;
QT_END_NAMESPACE

// The charts of indicator positions 1 to 4 (index 0 to 3); null entries are skipped.
using TLCACharts = std::array<QChart*, LCAIndCount>;

// ---------------------------------------------------------------------------------------------------------
// Display routines

// Clears the four charts and draws one chart per position by chartType: side → DrawSideChart, stacked →
// DrawStackedChart, pie → DrawPieChart; line and points leave the charts empty. Position k reads
// indicators[k − 1] (none when the list is shorter) and the records' impacts[k].
void DisplayImpactCharts(const TLCACharts& charts, const TLCAIndicators& indicators,
                         const TTabImpactGraphique& records, const TChartParams& params);
// Clears the four charts and draws DrawEvolutionChart on each position: one inner list per series, one
// record per year.
void DisplayEvolutionCharts(const TLCACharts& charts, const TLCAIndicators& indicators,
                            const TTabTabImpactGraphique& series, const TChartParams& params);
// Clears the four charts, then DrawComparisonChart on each: one inner list per stacked series, one record
// per compared building, the building names as category labels.
void DisplayComparisonCharts(const TLCACharts& charts, const TTabTabImpactGraphique& series,
                             const TTabLabels& labels, const TChartParams& params,
                             const TLCAIndicators& indicators);
// What DisplayImpactCharts draws from: the records and parameters, each position's title and digits, and
// the display's locale (the numbers of the marks and axes). Equal inputs draw the same charts: a caller
// that keeps the input of its last drawing may leave its charts as they are when the next input is equal.
struct TImpactChartsInput {
  TTabImpactGraphique records;
  TChartParams params;
  std::array<QString, LCAIndCount> titles;
  std::array<int, LCAIndCount> digits{};
  QLocale locale;
  friend bool operator==(const TImpactChartsInput&, const TImpactChartsInput&) = default;
};
TImpactChartsInput ImpactChartsInputOf(const TLCAIndicators& indicators, const TTabImpactGraphique& records,
                                       const TChartParams& params);
// ClearChart on each.
void ClearCharts(const TLCACharts& charts);
// Frees and removes every series, axis and mark of the chart; nothing with a null chart.
void ClearChart(QChart* chart);

// A mark: a text shown above a point of the chart (x, y in the values of its axes). A mark of a stacked
// bar segment (from is a number: the value where the segment starts, halfWidth half the bar's width in the
// values of the bottom axis) is drawn inside its segment instead, and not at all when it does not fit it.
// A mark above a point with a halfWidth stands on a bar from 0 to its value, that wide on each side: no other
// mark is drawn over that bar. A mark that would overlap a mark drawn before it is not drawn either.
struct TChartMark {
  QPointF value;
  QString text;
  double from = qQNaN();
  double halfWidth = 0;
  int fill = LCAColorNone;  // the colour of the segment under a mark drawn inside it
};
// The marks the chart holds, in drawing order.
QList<TChartMark> ChartMarks(const QChart* chart);
// Where the marks the chart draws at its present size lie, in the chart's coordinates (marks that do not
// fit are left out).
QList<QRectF> ShownChartMarkRects(const QChart* chart);

// The colour of the plot's ground as a Windows colour value: the plot area's brush when it is drawn, else
// the chart's background, else white (the page the chart is drawn on).
int PlotBackgroundColor(const QChart* chart);
// Round ticks (NiceTicks) on a value axis over its present range, labelled with the decimals they need.
void SetNiceTicks(QValueAxis* axis, int maxTicks);

// ---------------------------------------------------------------------------------------------------------
// One chart (the display routines call these; each sets the title first)

// Title := IndicatorChartTitle, centred, visible.
void SetIndicatorTitle(QChart* chart, const TLCAIndicator* indicator, const TChartParams& params);
// One bar per record at x = i + 1 in the record's colour, 99 % of the spacing wide; bottom axis visible
// with params.axis; target and limit lines across the whole width.
void DrawSideChart(QChart* chart, const TLCAIndicator* indicator, TIndPos position,
                   const TTabImpactGraphique& records, const TChartParams& params);
// The records stacked in their order, one column per stack group (id); a single column fills the width.
// Bottom axis hidden; target and limit lines across the width.
void DrawStackedChart(QChart* chart, const TLCAIndicator* indicator, TIndPos position,
                      const TTabImpactGraphique& records, const TChartParams& params);
// One slice per record in its colour; the marks show percentages (element numbers with showValues = 2).
void DrawPieChart(QChart* chart, const TLCAIndicator* indicator, TIndPos position,
                  const TTabImpactGraphique& records, const TChartParams& params);
// One series per inner list (bars for side, points for points, lines otherwise), titled and coloured after
// its first record, record j at x = j + 1; bottom axis 1 to the length of the first series, with grid.
void DrawEvolutionChart(QChart* chart, const TLCAIndicator* indicator, TIndPos position,
                        const TTabTabImpactGraphique& series, const TChartParams& params);
// One stacked bar series per inner list (coloured after its first record), record j in category j; the
// labels name the categories. Bottom axis visible with params.axis.
void DrawComparisonChart(QChart* chart, const TLCAIndicator* indicator, TIndPos position,
                         const TTabTabImpactGraphique& series, const TTabLabels& labels,
                         const TChartParams& params);
// The target (green) and limit (orange) lines of the position from x1 to x2, pen width 3, when
// ChartLimitLines says so; attached to the chart's axes.
void DrawLimitLines(QChart* chart, const TLCAIndicator* indicator, const TChartParams& params, double x1,
                    double x2, TIndPos position);

// ---------------------------------------------------------------------------------------------------------
// Target gauge

// Draws the gauge of project value c against target b and limit a (LimitGaugeLayout) and returns the colour
// of its bar. The chart (and a chart view showing it) and the band panel are visible exactly when
// a + b > 0; otherwise nothing else happens and 0 is returned. limSNBS: no title; with a band panel the
// panel's side margins line the strip up with the plot, the six bands get their widths and colours, the band
// of c is emphasised and its colour becomes the bar's; without a panel the bar colour is 0. Other
// thresholds: the title, the panel hidden, the bar in light green, orange or red. The target and limit are
// drawn as vertical lines (b > 0, a > 0). studyPeriod and refArea are not used.
int DisplayLimitGauge(QChart* chart, const QString& title, int studyPeriod, double c, double b, double a,
                      double refArea, TLCAThreshold threshold, QWidget* bandPanel);
// What DisplayLimitGauge draws from: its arguments, the display's locale (the labels of the target and
// limit) and, when a rating strip is laid out along the plot (limSNBS with a band panel), the chart's and
// the panel's sizes (zero otherwise: the rest of the gauge follows its chart's size by itself). Equal inputs
// draw the same gauge: a caller that keeps the input of its last drawing may leave the gauge as it is.
struct TLimitGaugeInput {
  QString title;
  int studyPeriod = 0;
  double c = 0, b = 0, a = 0, refArea = 0;
  TLCAThreshold threshold = limNone;
  QSizeF chartSize;
  const QWidget* bandPanel = nullptr;
  int bandPanelWidth = 0;
  QLocale locale;
  friend bool operator==(const TLimitGaugeInput&, const TLimitGaugeInput&) = default;
};
TLimitGaugeInput LimitGaugeInputOf(const QChart* chart, const QString& title, int studyPeriod, double c,
                                   double b, double a, double refArea, TLCAThreshold threshold,
                                   const QWidget* bandPanel);
// Colours the band panels present with the six band colours, resets their fonts, emphasises the band of c
// and returns its colour (0 when that panel is missing or there is no container).
int HighlightRatingBand(double a, double b, double c, QWidget* bandPanel);
// The direct child of the container named (case ignored) like the container followed by the band number.
QWidget* FindBandPanel(QWidget* bandPanel, int band);
// Sets the width of a band panel and returns it; 0 when the panel is missing.
int SetBandWidth(QWidget* bandPanel, int band, int width);
// Font size 12 points, bold, underlined.
void EmphasiseBand(QWidget* band);

// ---------------------------------------------------------------------------------------------------------
// Rendering

// Draws the chart, laid out at the target's size, into the target rectangle of the painter's device. A
// chart in no scene is drawn through a scene of its own for the call; a chart shown in a window keeps its
// size there.
void RenderChart(QChart* chart, QPainter* painter, const QRectF& target);
// The chart drawn into a new image of that size on a white ground.
QImage RenderChartToImage(QChart* chart, const QSize& size);
