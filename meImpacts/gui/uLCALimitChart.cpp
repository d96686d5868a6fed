#include "uLCALimitChart.h"

#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>

#include "udmLCA.h"

QColor LCAColorToQColor(int color) {
  if (color == LCAColorNone) return QColor(Qt::transparent);
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

int QColorToLCAColor(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

namespace {

// Half the height of the bar, in per cent of the chart height.
constexpr double kBarHalfHeight = 12;

void attach(QChart* chart, QAbstractSeries* series, QValueAxis* x, QValueAxis* y) {
  chart->addSeries(series);
  series->attachAxis(x);
  series->attachAxis(y);
}

// A single point that carries a mark: the point itself is not drawn, only its label.
QScatterSeries* markSeries(double x, double y, const QString& text, const QColor& color, bool visible) {
  auto* s = new QScatterSeries;
  s->append(x, y);
  s->setMarkerSize(1);
  s->setColor(Qt::transparent);
  s->setBorderColor(Qt::transparent);
  // The format is taken as it is apart from the @xPoint / @yPoint tags, which a number never holds.
  s->setPointLabelsFormat(text);
  s->setPointLabelsColor(color);
  s->setPointLabelsVisible(visible);
  s->setPointLabelsClipping(false);
  return s;
}

void addLine(QChart* chart, const TLimitChartLayout& l, const TLimitChartLine& line, QValueAxis* x,
             QValueAxis* y, const QString& name, QPointF markAt) {
  auto* s = new QLineSeries;
  s->setName(name);
  s->append(line.x, l.leftMin);
  s->append(line.x, l.leftMax);
  QPen pen(LCAColorToQColor(line.color));
  pen.setWidth(3);
  s->setPen(pen);
  attach(chart, s, x, y);
  // Only the lower end's mark is shown, under the line; the upper one ("1") is not drawn.
  QScatterSeries* mark =
      markSeries(markAt.x(), markAt.y(), line.label, LCAColorToQColor(line.color), l.showMarks);
  mark->setName(name + QStringLiteral("Mark"));
  attach(chart, mark, x, y);
}

}  // namespace

void RemoveChartAxes(QChart* chart) {
  for (QAbstractAxis* axis : chart->axes()) {
    axis->setVisible(false);
    chart->removeAxis(axis);
    delete axis;
  }
}

void DrawLimitBarChart(QChart* chart, const TLimitChartLayout& l) {
  if (!chart || !l.draw) return;

  chart->removeAllSeries();
  RemoveChartAxes(chart);
  chart->legend()->hide();
  chart->setTitle(l.title);
  if (l.backColor == LCAColorNone) {
    chart->setBackgroundVisible(false);
  } else {
    chart->setBackgroundVisible(true);
    chart->setBackgroundBrush(LCAColorToQColor(l.backColor));
  }

  auto* x = new QValueAxis;
  auto* y = new QValueAxis;
  double axisMin = l.axisMin, axisMax = l.axisMax;
  if (!(axisMax > axisMin)) axisMax = axisMin + 1;  // a range the axis can show
  x->setRange(axisMin, axisMax);
  y->setRange(l.leftMin, l.leftMax);
  x->setVisible(false);
  y->setVisible(false);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);

  // The bar from the origin to the value, at the middle of the height.
  const double from = std::clamp(0.0, axisMin, axisMax);
  const double to = std::clamp(l.barValue, axisMin, axisMax);
  auto* upper = new QLineSeries;
  auto* lower = new QLineSeries;
  upper->append(from, l.barY + kBarHalfHeight);
  upper->append(to, l.barY + kBarHalfHeight);
  lower->append(from, l.barY - kBarHalfHeight);
  lower->append(to, l.barY - kBarHalfHeight);
  auto* bar = new QAreaSeries(upper, lower);
  // The area series does not own its edges: they go with it.
  upper->setParent(bar);
  lower->setParent(bar);
  bar->setName(QStringLiteral("bar"));
  const QColor barColor = LCAColorToQColor(l.barColor);
  bar->setBrush(barColor);
  bar->setPen(QPen(barColor, 1));
  attach(chart, bar, x, y);

  // The value's mark beside the bar's end, clear of the target and limit lines (LimitChartMarkX); its
  // width in the values of the bottom axis follows from the plot's width at the chart's present size.
  QScatterSeries* valueMark = markSeries(l.barValue, l.barY, l.barLabel, Qt::black, l.showMarks);
  valueMark->setName(QStringLiteral("barMark"));
  attach(chart, valueMark, x, y);
  if (QGraphicsLayout* layout = chart->layout()) layout->activate();
  const double plotWidth = chart->plotArea().width() > 0 ? chart->plotArea().width() : chart->size().width();
  const QFontMetricsF metrics(valueMark->pointLabelsFont());
  TLimitChartLayout scale = l;
  scale.axisMax = axisMax;
  double targetMarkX = l.target.x, limitMarkX = l.limit.x;
  if (plotWidth > 0) {
    const double unitsPerPixel = (axisMax - axisMin) / plotWidth;
    valueMark->replace(
        0, QPointF(LimitChartMarkX(scale, metrics.horizontalAdvance(l.barLabel) * unitsPerPixel), l.barY));
    LimitChartLineMarksX(scale, metrics.horizontalAdvance(l.target.label) * unitsPerPixel,
                         metrics.horizontalAdvance(l.limit.label) * unitsPerPixel, targetMarkX, limitMarkX);
  }
  // The marks of the lines stand under the lines' lower ends: the left axis reaches below them by a mark's
  // height and a little room (a mark is drawn above its point).
  constexpr double kMarkRoom = 1.2;
  double markY = l.leftMin;
  const double plotHeight = chart->plotArea().height(), markHeight = metrics.height() * kMarkRoom;
  if (l.showMarks && (l.hasTarget || l.hasLimit) && plotHeight > markHeight) {
    markY = l.leftMin - markHeight * (l.leftMax - l.leftMin) / (plotHeight - markHeight);
    y->setRange(markY, l.leftMax);
  }

  if (l.hasTarget) addLine(chart, l, l.target, x, y, QStringLiteral("target"), {targetMarkX, markY});
  if (l.hasLimit) addLine(chart, l, l.limit, x, y, QStringLiteral("limit"), {limitMarkX, markY});
}

void DrawLimitBarChart(QChart* chart, TIndPos aPos, int barColor, double value, double target, double limit,
                       int backColor, bool showMarks, bool view3D, TLCAThreshold threshold, bool aM2,
                       bool aYear) {
  if (!chart) return;
  QString title;
  int digits = 1;
  if (TdmLCA* lca = dmLCA()) {
    title = lca->GetIndicatorNameAndUnit(aPos, aM2, aYear, false);
    digits = lca->GetIndicatorDigits(aPos);
  }
  DrawLimitBarChart(chart, LimitBarChartLayout(title, digits, barColor, value, target, limit, backColor,
                                               showMarks, view3D, threshold));
}
