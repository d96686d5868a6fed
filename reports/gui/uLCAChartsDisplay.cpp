#include "uLCAChartsDisplay.h"

#include <QChar>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>
#include <memory>

#include "uHelpers.h"
#include "uLCALimitChart.h"

namespace {

// Bar widths, as a share of the spacing of two bars.
constexpr double kSideBarWidth = 0.99;
constexpr double kWholeBarWidth = 1.0;
constexpr double kGroupBarWidth = 0.5;
// Pen widths of the target and limit lines and of the evolution series.
constexpr int kLimitPenWidth = 3;
constexpr int kEvolutionPenWidth = 2;
// The gauge: its left axis runs over 0..100 and the bar lies at 50, this much above and below.
constexpr double kGaugeTop = 100;
constexpr double kGaugeBarY = 50;
constexpr double kGaugeBarHalfHeight = 20;
// The emphasised band of the rating strip.
constexpr int kEmphasisedPointSize = 12;
// The evolution chart's bottom axis labels at most this many years.
constexpr int kMaxYearTicks = 10;
// Decimals of the percentages of pie slices.
constexpr int kPercentDecimals = 2;
constexpr double kPercent = 100;
// Marks: above the other items of the chart, this many pixels above their point.
constexpr double kMarksZ = 100;
constexpr double kMarkGap = 3;
// Room beyond the largest value on the value axis, as a share of the range.
constexpr double kValueAxisRoom = 0.05;

QColor Col(int color) {
  return LCAColorToQColor(color);
}

const TLCAIndicator* IndicatorAt(const TLCAIndicators& indicators, TIndPos position) {
  const qsizetype i = position - LCAIndPosFirst;
  return i < indicators.size() ? indicators[i] : nullptr;
}

int DigitsOf(const TLCAIndicator* indicator) {
  return indicator ? indicator->digits : 0;
}

QValueAxis* AddValueAxis(QChart* chart, Qt::Alignment alignment, const TChartRange& range, bool visible) {
  auto* axis = new QValueAxis;
  axis->setRange(range.min, range.max > range.min ? range.max : range.min + 1);
  axis->setVisible(visible);
  chart->addAxis(axis, alignment);
  return axis;
}

// A value axis over the values, with some room for the marks and the lines at its ends, widened to round
// numbers.
QValueAxis* AddValueAxis(QChart* chart, const QList<double>& values) {
  TChartRange range = ChartValueRange(values);
  const double room = (range.max - range.min) * kValueAxisRoom;
  if (range.max > 0) range.max += room;
  if (range.min < 0) range.min -= room;
  QValueAxis* axis = AddValueAxis(chart, Qt::AlignLeft, range, true);
  axis->applyNiceNumbers();
  return axis;
}

void Attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
  chart->addSeries(series);
  if (x) series->attachAxis(x);
  if (y) series->attachAxis(y);
}

void HideFromLegend(QChart* chart, QAbstractSeries* series) {
  for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(false);
}

// The marks of a chart: texts above points given in the values of the chart's axes, drawn by one item that
// is a child of the chart (so it is drawn, rendered and freed with it) and follows the chart's layout.
class TChartMarksItem : public QGraphicsObject {
 public:
  enum { Type = UserType + 0x4C43 };
  TChartMarksItem(QChart* chart, QAbstractSeries* series, QList<TChartMark> marks)
      : QGraphicsObject(chart), FChart(chart), FSeries(series), FMarks(std::move(marks)) {
    setZValue(kMarksZ);
    connect(chart, &QGraphicsWidget::geometryChanged, this, [this] { prepareGeometryChange(); });
    connect(chart, &QChart::plotAreaChanged, this, [this] { update(); });
  }
  int type() const override { return Type; }
  QRectF boundingRect() const override { return FChart->rect(); }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    if (!FSeries) return;
    const QFont font = FChart->legend()->font();
    const QFontMetricsF metrics(font);
    painter->setFont(font);
    painter->setPen(FChart->legend()->labelColor());
    for (const TChartMark& m : FMarks) {
      const QPointF at = FChart->mapToPosition(m.value, FSeries);
      painter->drawText(
          QPointF(at.x() - metrics.horizontalAdvance(m.text) / 2, at.y() - kMarkGap - metrics.descent()),
          m.text);
    }
  }
  const QList<TChartMark>& marks() const { return FMarks; }

 private:
  QChart* FChart;
  QPointer<QAbstractSeries> FSeries;  // any series on the chart's axes, for the mapping of values
  QList<TChartMark> FMarks;
};

void AddMarks(QChart* chart, QAbstractSeries* series, QList<TChartMark> marks) {
  if (!marks.isEmpty()) new TChartMarksItem(chart, series, std::move(marks));
}

// Category labels made distinct (an axis cannot hold one label twice): a repeated label gets invisible
// zero-width spaces appended.
QStringList DistinctLabels(const QStringList& labels) {
  QStringList out;
  for (const QString& label : labels) {
    QString l = label;
    while (out.contains(l)) l += QChar(0x200B);
    out.append(l);
  }
  return out;
}

QBarSet* NewBarSet(const QString& name, int color, Qt::BrushStyle style) {
  auto* set = new QBarSet(name);
  set->setBrush(QBrush(Col(color), style));
  set->setPen(Qt::NoPen);
  return set;
}

void StartChart(QChart* chart, const TLCAIndicator* indicator, const TChartParams& params, bool legend) {
  ClearChart(chart);
  SetIndicatorTitle(chart, indicator, params);
  chart->legend()->setVisible(legend);
}

// The line at y from x1 to x2, both ends labelled with a mark text that is not shown.
void AddLimitLine(QChart* chart, const QString& name, double y, double x1, double x2, int color,
                  const QString& label, QAbstractAxis* ax, QAbstractAxis* ay) {
  auto* s = new QLineSeries;
  s->setName(name);
  s->append(x1, y);
  s->append(x2, y);
  QPen pen(Col(color));
  pen.setWidth(kLimitPenWidth);
  s->setPen(pen);
  s->setPointLabelsFormat(label);
  s->setPointLabelsVisible(false);
  Attach(chart, s, ax, ay);
  HideFromLegend(chart, s);
}

// Values and the target and limit line of the position, for the value axis.
QList<double> WithLines(QList<double> values, const TChartParams& params, TIndPos position) {
  const TChartLimitLines lines = ChartLimitLines(params, position);
  if (lines.draw) values << lines.target << lines.limit;
  return values;
}

// Lays the chart out now (plot area, series geometry) rather than at the next turn of the event loop.
void LayoutChart(QChart* chart) {
  if (QGraphicsLayout* layout = chart->legend()->layout()) layout->activate();
  if (QGraphicsLayout* layout = chart->layout()) layout->activate();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Clearing, titles and marks

QList<TChartMark> ChartMarks(const QChart* chart) {
  QList<TChartMark> out;
  if (!chart) return out;
  for (QGraphicsItem* item : chart->childItems())
    if (item->type() == TChartMarksItem::Type) out << static_cast<TChartMarksItem*>(item)->marks();
  return out;
}

void ClearChart(QChart* chart) {
  if (!chart) return;
  for (QGraphicsItem* item : chart->childItems())
    if (item->type() == TChartMarksItem::Type) delete item;
  chart->removeAllSeries();
  RemoveChartAxes(chart);
}

void ClearCharts(const TLCACharts& charts) {
  for (QChart* chart : charts) ClearChart(chart);
}

void SetIndicatorTitle(QChart* chart, const TLCAIndicator* indicator, const TChartParams& params) {
  if (!chart) return;
  chart->setTitle(IndicatorChartTitle(indicator, params.bym2, params.byYear));
}

// ---------------------------------------------------------------------------------------------------------
// Impact charts

void DrawLimitLines(QChart* chart, const TLCAIndicator* /*indicator*/, const TChartParams& params, double x1,
                    double x2, TIndPos position) {
  if (!chart) return;
  const TChartLimitLines lines = ChartLimitLines(params, position);
  if (!lines.draw) return;
  QAbstractAxis* ax = chart->axes(Qt::Horizontal).value(0);
  QAbstractAxis* ay = chart->axes(Qt::Vertical).value(0);
  AddLimitLine(chart, QStringLiteral("target"), lines.target, x1, x2, ChartTargetColor, QStringLiteral("1"),
               ax, ay);
  AddLimitLine(chart, QStringLiteral("limit"), lines.limit, x1, x2, ChartLimitColor, QStringLiteral("2"), ax,
               ay);
}

void DrawSideChart(QChart* chart, const TLCAIndicator* indicator, TIndPos position,
                   const TTabImpactGraphique& records, const TChartParams& params) {
  if (!chart) return;
  StartChart(chart, indicator, params, false);
  if (records.isEmpty()) return;
  const int n = int(records.size());
  const int digits = DigitsOf(indicator);

  // The bottom axis spans 0 .. n + 1 and names each bar by its mark text.
  const TChartRange range = SideChartRange(n);
  auto* ax = new QCategoryAxis;
  ax->setRange(range.min, range.max);
  ax->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  ax->setVisible(params.axis);
  QStringList texts;
  QList<double> values;
  for (const TImpactGraphique& r : records) {
    texts << ChartMarkText(params.showValues, r.idElem, digits, r.impacts[position]);
    values << r.impacts[position];
  }
  const QStringList axisLabels = DistinctLabels(texts);
  for (int i = 0; i < n; ++i) ax->append(axisLabels[i], i + 1);
  chart->addAxis(ax, Qt::AlignBottom);
  QValueAxis* ay = AddValueAxis(chart, WithLines(values, params, position));

  // Bar i sits in category i + 1. A set has one colour: the bars of one colour form a set that is zero
  // elsewhere, and the sets are stacked on nothing.
  auto* series = new QStackedBarSeries;
  series->setBarWidth(kSideBarWidth);
  QList<int> colours;
  for (const TImpactGraphique& r : records)
    if (!colours.contains(r.couleur)) colours << r.couleur;
  for (const int colour : colours) {
    QBarSet* set = NewBarSet(QString(), colour, Qt::SolidPattern);
    set->append(0.0);
    for (int i = 0; i < n; ++i) set->append(records[i].couleur == colour ? values[i] : 0.0);
    series->append(set);
  }
  Attach(chart, series, ax, ay);
  if (params.showValues > 0) {
    QList<TChartMark> marks;
    for (int i = 0; i < n; ++i) marks.append({QPointF(i + 1, values[i]), texts[i]});
    AddMarks(chart, series, std::move(marks));
  }
  DrawLimitLines(chart, indicator, params, range.min, range.max, position);
}

void DrawStackedChart(QChart* chart, const TLCAIndicator* indicator, TIndPos position,
                      const TTabImpactGraphique& records, const TChartParams& params) {
  if (!chart) return;
  StartChart(chart, indicator, params, false);
  if (records.isEmpty()) return;
  const int digits = DigitsOf(indicator);

  // One column per stack group, in the order the groups first appear. A column is as wide as its spacing
  // when every bar spans the whole width (group 0 or a hatched brush), half of it otherwise.
  QList<int> groups;
  bool whole = true;
  QList<double> values;
  for (const TImpactGraphique& r : records) {
    if (!groups.contains(r.id)) groups << r.id;
    whole = whole && (r.id == 0 || r.brushStyle != Qt::SolidPattern);
    values << r.impacts[position];
  }
  const int g = int(groups.size());
  const TChartRange xRange{-0.5, g - 0.5};
  QValueAxis* ax = AddValueAxis(chart, Qt::AlignBottom, xRange, false);

  // The value axis covers the stacked sums (positive and negative parts stack apart).
  QList<double> top(g, 0.0), bottom(g, 0.0), extent;
  for (int i = 0; i < records.size(); ++i) {
    const int k = int(groups.indexOf(records[i].id));
    (values[i] >= 0 ? top[k] : bottom[k]) += values[i];
  }
  extent << top << bottom;
  QValueAxis* ay = AddValueAxis(chart, WithLines(extent, params, position));

  auto* series = new QStackedBarSeries;
  series->setBarWidth(whole ? kWholeBarWidth : kGroupBarWidth);
  QList<double> up(g, 0.0), down(g, 0.0);
  for (int i = 0; i < records.size(); ++i) {
    const TImpactGraphique& r = records[i];
    const int k = int(groups.indexOf(r.id));
    QBarSet* set = NewBarSet(r.nom, r.couleur, r.brushStyle);
    for (int j = 0; j < g; ++j) set->append(j == k ? values[i] : 0.0);
    series->append(set);
  }
  Attach(chart, series, ax, ay);
  if (params.showValues > 0) {
    QList<TChartMark> marks;
    for (int i = 0; i < records.size(); ++i) {
      const int k = int(groups.indexOf(records[i].id));
      double& level = values[i] >= 0 ? up[k] : down[k];
      level += values[i];
      marks.append(
          {QPointF(k, level), ChartMarkText(params.showValues, records[i].idElem, digits, values[i])});
    }
    AddMarks(chart, series, std::move(marks));
  }
  DrawLimitLines(chart, indicator, params, xRange.min, xRange.max, position);
}

void DrawPieChart(QChart* chart, const TLCAIndicator* indicator, TIndPos position,
                  const TTabImpactGraphique& records, const TChartParams& params) {
  if (!chart) return;
  StartChart(chart, indicator, params, false);
  auto* series = new QPieSeries;
  series->setName(QStringLiteral("0"));
  for (const TImpactGraphique& r : records) {
    QPieSlice* slice = series->append(r.nom, r.impacts[position]);
    slice->setBrush(QBrush(Col(r.couleur), r.brushStyle));
    slice->setPen(QPen(Col(r.couleur)));
  }
  chart->addSeries(series);
  // Percentages are known once every slice is in.
  const QList<QPieSlice*> slices = series->slices();
  for (int i = 0; i < slices.size(); ++i) {
    // Slices that sum to nothing have no share.
    const double share = std::isfinite(slices[i]->percentage()) ? slices[i]->percentage() : 0.0;
    const QString text = params.showValues == 2
                             ? QString::number(records[i].idElem)
                             : FloatToStrRounded(share * kPercent, kPercentDecimals) + " %";
    slices[i]->setLabel(text);
    slices[i]->setLabelVisible(params.showValues > 0);
  }
}

void DrawEvolutionChart(QChart* chart, const TLCAIndicator* indicator, TIndPos position,
                        const TTabTabImpactGraphique& series, const TChartParams& params) {
  if (!chart) return;
  StartChart(chart, indicator, params, true);
  const int digits = DigitsOf(indicator);

  const TChartRange range = EvolutionChartRange(series);
  QValueAxis* ax = AddValueAxis(chart, Qt::AlignBottom, range, true);
  ax->setGridLineVisible(true);
  ax->setLabelFormat(QStringLiteral("%.0f"));
  ax->setTickType(QValueAxis::TicksDynamic);
  ax->setTickAnchor(range.min);
  ax->setTickInterval(std::max(1.0, std::ceil((range.max - range.min) / kMaxYearTicks)));
  QList<double> values;
  for (const TTabImpactGraphique& s : series)
    for (const TImpactGraphique& r : s) values << r.impacts[position];
  QValueAxis* ay = AddValueAxis(chart, values);

  QBarSeries* bars = nullptr;
  QList<TChartMark> marks;
  for (const TTabImpactGraphique& s : series) {
    if (s.isEmpty()) continue;
    const TImpactGraphique& first = s.first();
    if (params.chartType == TChartTypes::side) {
      // Year j + 1 is category j + 1 of the bar series; category 0 lies left of the axis.
      if (!bars) bars = new QBarSeries;
      QBarSet* set = NewBarSet(first.nom, first.couleur, Qt::SolidPattern);
      set->append(0.0);
      for (const TImpactGraphique& r : s) set->append(r.impacts[position]);
      bars->append(set);
    } else {
      QXYSeries* xy = params.chartType == TChartTypes::points ? static_cast<QXYSeries*>(new QScatterSeries)
                                                              : static_cast<QXYSeries*>(new QLineSeries);
      xy->setName(first.nom);
      QPen pen(Col(first.couleur));
      pen.setWidth(kEvolutionPenWidth);
      xy->setPen(pen);
      xy->setColor(Col(first.couleur));
      for (int j = 0; j < s.size(); ++j) {
        xy->append(j + 1, s[j].impacts[position]);
        if (s[j].couleur != first.couleur)
          xy->setPointConfiguration(j, QXYSeries::PointConfiguration::Color, Col(s[j].couleur));
      }
      Attach(chart, xy, ax, ay);
    }
    if (params.showValues > 0)
      for (int j = 0; j < s.size(); ++j)
        marks.append({QPointF(j + 1, s[j].impacts[position]),
                      ChartMarkText(params.showValues, s[j].idElem, digits, s[j].impacts[position])});
  }
  if (bars) Attach(chart, bars, ax, ay);
  if (!chart->series().isEmpty()) AddMarks(chart, chart->series().first(), std::move(marks));
}

void DrawComparisonChart(QChart* chart, const TLCAIndicator* indicator, TIndPos position,
                         const TTabTabImpactGraphique& series, const TTabLabels& labels,
                         const TChartParams& params) {
  if (!chart) return;
  StartChart(chart, indicator, params, true);
  const int digits = DigitsOf(indicator);

  qsizetype categories = labels.size();
  QList<double> values;
  for (const TTabImpactGraphique& s : series) categories = std::max(categories, s.size());
  QList<double> up(categories, 0.0), down(categories, 0.0);
  for (const TTabImpactGraphique& s : series)
    for (int j = 0; j < s.size(); ++j)
      (s[j].impacts[position] >= 0 ? up[j] : down[j]) += s[j].impacts[position];
  values << up << down;

  // Building j is category j; the labels name them (missing labels stay blank).
  QStringList names = labels;
  while (names.size() < categories) names << QString();
  auto* ax = new QBarCategoryAxis;
  ax->append(DistinctLabels(names));
  ax->setVisible(params.axis);
  chart->addAxis(ax, Qt::AlignBottom);
  QValueAxis* ay = AddValueAxis(chart, values);

  auto* bars = new QStackedBarSeries;
  for (const TTabImpactGraphique& s : series) {
    QBarSet* set = NewBarSet(s.isEmpty() ? QString() : s.first().nom, s.isEmpty() ? 0 : s.first().couleur,
                             Qt::SolidPattern);
    for (const TImpactGraphique& r : s) set->append(r.impacts[position]);
    bars->append(set);
  }
  Attach(chart, bars, ax, ay);
  if (params.showValues > 0) {
    QList<TChartMark> marks;
    std::fill(up.begin(), up.end(), 0.0);
    std::fill(down.begin(), down.end(), 0.0);
    for (const TTabImpactGraphique& s : series)
      for (int j = 0; j < s.size(); ++j) {
        const double v = s[j].impacts[position];
        double& level = v >= 0 ? up[j] : down[j];
        level += v;
        marks.append({QPointF(j, level), ChartMarkText(params.showValues, s[j].idElem, digits, v)});
      }
    AddMarks(chart, bars, std::move(marks));
  }
}

// ---------------------------------------------------------------------------------------------------------
// Display routines

void DisplayImpactCharts(const TLCACharts& charts, const TLCAIndicators& indicators,
                         const TTabImpactGraphique& records, const TChartParams& params) {
  ClearCharts(charts);
  for (TIndPos p = LCAIndPosFirst; p <= LCAIndPosLast; ++p) {
    QChart* chart = charts[std::size_t(p - LCAIndPosFirst)];
    const TLCAIndicator* indicator = IndicatorAt(indicators, p);
    switch (params.chartType) {
      case TChartTypes::side:
        DrawSideChart(chart, indicator, p, records, params);
        break;
      case TChartTypes::stacked:
        DrawStackedChart(chart, indicator, p, records, params);
        break;
      case TChartTypes::pie:
        DrawPieChart(chart, indicator, p, records, params);
        break;
      case TChartTypes::line:
      case TChartTypes::points:
        break;
    }
  }
}

void DisplayEvolutionCharts(const TLCACharts& charts, const TLCAIndicators& indicators,
                            const TTabTabImpactGraphique& series, const TChartParams& params) {
  ClearCharts(charts);
  for (TIndPos p = LCAIndPosFirst; p <= LCAIndPosLast; ++p)
    DrawEvolutionChart(charts[std::size_t(p - LCAIndPosFirst)], IndicatorAt(indicators, p), p, series,
                       params);
}

void DisplayComparisonCharts(const TLCACharts& charts, const TTabTabImpactGraphique& series,
                             const TTabLabels& labels, const TChartParams& params,
                             const TLCAIndicators& indicators) {
  ClearCharts(charts);
  for (TIndPos p = LCAIndPosFirst; p <= LCAIndPosLast; ++p)
    DrawComparisonChart(charts[std::size_t(p - LCAIndPosFirst)], IndicatorAt(indicators, p), p, series,
                        labels, params);
}

// ---------------------------------------------------------------------------------------------------------
// Target gauge

QWidget* FindBandPanel(QWidget* bandPanel, int band) {
  if (!bandPanel) return nullptr;
  const QString name = bandPanel->objectName() + QString::number(band);
  for (QWidget* child : bandPanel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (child->objectName().compare(name, Qt::CaseInsensitive) == 0) return child;
  return nullptr;
}

int SetBandWidth(QWidget* bandPanel, int band, int width) {
  QWidget* p = FindBandPanel(bandPanel, band);
  if (!p) return 0;
  p->setFixedWidth(width);
  return width;
}

void EmphasiseBand(QWidget* band) {
  if (!band) return;
  QFont font = band->font();
  font.setPointSize(kEmphasisedPointSize);
  font.setBold(true);
  font.setUnderline(true);
  band->setFont(font);
}

int HighlightRatingBand(double a, double b, double c, QWidget* bandPanel) {
  if (!bandPanel) return 0;
  for (int band = 1; band <= 6; ++band) {
    QWidget* p = FindBandPanel(bandPanel, band);
    if (!p) continue;
    p->setAutoFillBackground(true);
    QPalette palette = p->palette();
    palette.setColor(QPalette::Window, Col(RatingBandColors[std::size_t(band)]));
    p->setPalette(palette);
    // The font of a band emphasised by an earlier call goes back to the container's.
    p->setFont(QFont());
  }
  const int band = RatingBandOf(a, b, c);
  QWidget* picked = FindBandPanel(bandPanel, band);
  if (!picked) return 0;
  EmphasiseBand(picked);
  return RatingBandColors[std::size_t(band)];
}

int DisplayLimitGauge(QChart* chart, const QString& title, int /*studyPeriod*/, double c, double b, double a,
                      double /*refArea*/, TLCAThreshold threshold, QWidget* bandPanel) {
  const TLimitGauge g = LimitGaugeLayout(title, c, b, a, threshold);
  if (chart) {
    chart->setVisible(g.visible);
    if (QGraphicsScene* scene = chart->scene())
      for (QGraphicsView* view : scene->views())
        if (auto* chartView = qobject_cast<QChartView*>(view); chartView && chartView->chart() == chart)
          chartView->setVisible(g.visible);
  }
  if (bandPanel) bandPanel->setVisible(g.visible && g.bands);
  if (!g.visible || !chart) return 0;

  ClearChart(chart);
  chart->setTitle(g.title);
  chart->legend()->hide();
  QValueAxis* ax = AddValueAxis(chart, Qt::AlignBottom, g.scale, true);
  QValueAxis* ay = AddValueAxis(chart, Qt::AlignLeft, TChartRange{0, kGaugeTop}, false);

  // The bar from 0 to c at mid height, cut to the scale.
  const double lo = ax->min(), hi = ax->max();
  auto* upper = new QLineSeries;
  auto* lower = new QLineSeries;
  upper->append(std::clamp(0.0, lo, hi), kGaugeBarY + kGaugeBarHalfHeight);
  upper->append(std::clamp(g.value, lo, hi), kGaugeBarY + kGaugeBarHalfHeight);
  lower->append(std::clamp(0.0, lo, hi), kGaugeBarY - kGaugeBarHalfHeight);
  lower->append(std::clamp(g.value, lo, hi), kGaugeBarY - kGaugeBarHalfHeight);
  auto* bar = new QAreaSeries(upper, lower);
  // The area series does not own its edges: they go with it.
  upper->setParent(bar);
  lower->setParent(bar);
  bar->setName(QStringLiteral("bar"));
  Attach(chart, bar, ax, ay);

  auto addLine = [&](const QString& name, double x, int color, const QString& label) {
    auto* s = new QLineSeries;
    s->setName(name);
    s->append(x, 0);
    s->append(x, kGaugeTop);
    QPen pen(Col(color));
    pen.setWidth(kLimitPenWidth);
    s->setPen(pen);
    s->setPointLabelsFormat(label);
    s->setPointLabelsVisible(false);
    Attach(chart, s, ax, ay);
  };
  if (g.targetLine) addLine(QStringLiteral("target"), g.target, ChartTargetColor, g.targetLabel);
  if (g.limitLine) addLine(QStringLiteral("limit"), g.limit, ChartLimitColor, g.limitLabel);

  int barColor = g.barColor;
  if (g.bands) {
    barColor = 0;
    if (bandPanel) {
      // The strip lines up with the plot: same side margins, bands scaled like the bottom axis.
      LayoutChart(chart);
      const int margin = RatingBandMargin(chart->size().width(), chart->plotArea().width());
      const QMargins m = bandPanel->contentsMargins();
      bandPanel->setContentsMargins(margin, m.top(), margin, m.bottom());
      const std::array<int, 7> widths =
          RatingBandWidths(a, b, TChartRange{lo, hi}, bandPanel->width() - 2 * margin);
      for (int band = 1; band <= 6; ++band) SetBandWidth(bandPanel, band, widths[std::size_t(band)]);
      barColor = HighlightRatingBand(a, b, c, bandPanel);
    }
  }
  bar->setBrush(Col(barColor));
  bar->setPen(QPen(Col(barColor), 1));
  return barColor;
}

// ---------------------------------------------------------------------------------------------------------
// Rendering

void RenderChart(QChart* chart, QPainter* painter, const QRectF& target) {
  if (!chart || !painter) return;
  std::unique_ptr<QGraphicsScene> ownScene;
  QGraphicsScene* scene = chart->scene();
  if (!scene) {
    ownScene = std::make_unique<QGraphicsScene>();
    ownScene->addItem(chart);
    scene = ownScene.get();
  }
  const QRectF oldGeometry = chart->geometry();
  chart->setGeometry(QRectF(chart->pos(), target.size()));
  LayoutChart(chart);
  scene->render(painter, target, QRectF(chart->scenePos(), target.size()));
  if (ownScene) {
    // The chart goes back to its caller, not to the scene's destructor.
    ownScene->removeItem(chart);
  } else {
    chart->setGeometry(oldGeometry);
    LayoutChart(chart);
  }
}

QImage RenderChartToImage(QChart* chart, const QSize& size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  RenderChart(chart, &painter, QRectF(QPointF(0, 0), QSizeF(size)));
  painter.end();
  return image;
}
