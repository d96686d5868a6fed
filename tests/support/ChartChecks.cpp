/*
 * Turns a rendered chart into a list of sentences about what a reader could not make out, where an
 * empty list means nothing was found. IllegibleCharts gathers the chart views of a widget tree and
 * passes each visible one that has a chart to IllegibleChart. That reduces the visible series to
 * TLook records, measures their colours against the plot background and against each other, then
 * walks the chart's graphics items for shortened texts. Nothing is kept between calls.
 */
#include "ChartChecks.h"

#include <QGraphicsTextItem>
#include <QWidget>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QXYSeries>

#include <algorithm>

#include "uLCAChartsData.h"
#include "uLCAChartsDisplay.h"
#include "uLCALimitChart.h"

namespace {

// What one series (bar set, slice, line) looks like: its fill, its brush's pattern and its outline (null
// colours when there is none).
struct TLook {
  QString name;
  QColor fill, outline;
  Qt::BrushStyle pattern = Qt::SolidPattern;
};

// A default QColor is invalid, so a missing fill or outline counts as not drawn, as does a fully
// transparent one.
bool Drawn(const QColor& c) {
  return c.isValid() && c.alpha() > 0;
}

// Needs a non-null chart, which IllegibleChart checks first. Hidden series and kinds not cast for
// here give no entry.
QList<TLook> Looks(const QChart* chart) {
  QList<TLook> out;
  for (QAbstractSeries* s : chart->series()) {
    if (!s->isVisible()) continue;
    if (auto* bars = qobject_cast<QAbstractBarSeries*>(s)) {
      // A pen set to NoPen still carries a colour, so the style decides whether an outline is
      // recorded.
      for (const QBarSet* set : bars->barSets())
        out << TLook{set->label(), set->brush().color(),
                     set->pen().style() == Qt::NoPen ? QColor() : set->pen().color(), set->brush().style()};
    } else if (auto* pie = qobject_cast<QPieSeries*>(s)) {
      for (const QPieSlice* slice : pie->slices())
        out << TLook{slice->label(), slice->brush().color(),
                     slice->pen().style() == Qt::NoPen ? QColor() : slice->pen().color(),
                     slice->brush().style()};
    } else if (auto* area = qobject_cast<QAreaSeries*>(s)) {
      out << TLook{area->name(), area->brush().color(), area->pen().color(), area->brush().style()};
    } else if (auto* xy = qobject_cast<QXYSeries*>(s)) {
      // Carriers of marks alone are drawn in no colour.
      if (Drawn(xy->pen().color()) && xy->pen().style() != Qt::NoPen)
        out << TLook{xy->name(), QColor(), xy->pen().color(), Qt::SolidPattern};
    }
  }
  return out;
}

double Distance(const QColor& a, const QColor& b) {
  return ChartColorDistance(QColorToLCAColor(a), QColorToLCAColor(b));
}

}  // namespace

QStringList IllegibleChart(const QChart* chart, const QString& where) {
  QStringList out;
  if (!chart) return out;
  const QColor ground = LCAColorToQColor(PlotBackgroundColor(chart));
  const QList<TLook> looks = Looks(chart);
  for (const TLook& l : looks) {
    // A fill or an outline that stands out is enough: a pale bar with a dark border passes. A
    // distance equal to the minimum passes too.
    const bool fillShows =
        Drawn(l.fill) && l.pattern != Qt::NoBrush && Distance(l.fill, ground) >= ChartMinBackgroundDistance;
    const bool outlineShows = Drawn(l.outline) && Distance(l.outline, ground) >= ChartMinBackgroundDistance;
    if (!fillShows && !outlineShows)
      out << QStringLiteral("%1 (%2): series \"%3\" in %4 does not show on the plot (%5)")
                 .arg(where, chart->title(), l.name, l.fill.isValid() ? l.fill.name() : l.outline.name(),
                      ground.name());
  }
  // Starting j at i + 1 compares each pair once: three looks give 0-1, 0-2 and 1-2.
  for (int i = 0; i < looks.size(); ++i)
    for (int j = i + 1; j < looks.size(); ++j) {
      const TLook& a = looks[i];
      const TLook& b = looks[j];
      // The fill stands for the series when it is drawn, otherwise the outline; lines have a null
      // fill and so are compared by pen colour. Equal colours with different brush patterns are
      // not reported.
      const QColor ca = Drawn(a.fill) ? a.fill : a.outline, cb = Drawn(b.fill) ? b.fill : b.outline;
      if (a.pattern == b.pattern && Distance(ca, cb) < ChartMinSeriesDistance)
        out << QStringLiteral("%1 (%2): series \"%3\" and \"%4\" look alike (%5, %6)")
                   .arg(where, chart->title(), a.name, b.name, ca.name(), cb.name());
    }
  // QtCharts ends a text that does not fit with "...": the chart's title (a text item of the chart itself),
  // the axes' titles (text items that begin an axis title) and the tick and legend labels (all the others).
  QStringList axisTitles;
  for (const QAbstractAxis* axis : chart->axes())
    if (axis->isVisible() && axis->isTitleVisible() && !axis->titleText().isEmpty())
      axisTitles << axis->titleText();
  QList<QGraphicsItem*> items = chart->childItems();
  // The queue grows by the children of each item taken, so texts nested at any depth are reached.
  while (!items.isEmpty()) {
    QGraphicsItem* item = items.takeFirst();
    items << item->childItems();
    auto* text = dynamic_cast<QGraphicsTextItem*>(item);
    if (!text || !text->isVisible()) continue;
    QString shown = text->toPlainText();
    if (!shown.endsWith(QLatin1String("...")) && !shown.endsWith(QChar(0x2026))) continue;
    // Removes one character for the single ellipsis sign or three for the dots, leaving the
    // prefix: "Energy u..." becomes "Energy u", which "Energy use" starts with.
    shown.chop(shown.endsWith(QChar(0x2026)) ? 1 : 3);
    const bool isTitle = item->parentItem() == chart;
    // This only picks the word used in the message; the cut text is reported in every case.
    const bool isAxisTitle = std::any_of(axisTitles.cbegin(), axisTitles.cend(),
                                         [&](const QString& t) { return t.startsWith(shown); });
    out << QStringLiteral("%1 (%2): %3 cut to \"%4...\" (chart %5x%6)")
               .arg(where, chart->title(),
                    isTitle       ? QStringLiteral("title")
                    : isAxisTitle ? QStringLiteral("axis title")
                                  : QStringLiteral("label"),
                    shown)
               .arg(int(chart->size().width()))
               .arg(int(chart->size().height()));
  }
  return out;
}

QStringList IllegibleCharts(const QWidget* root) {
  QStringList out;
  if (!root) return out;
  QList<const QChartView*> views;
  // findChildren returns descendants only, so a root that is itself a chart view is added here.
  if (auto* v = qobject_cast<const QChartView*>(root)) views << v;
  for (const QChartView* v : root->findChildren<QChartView*>()) views << v;
  for (const QChartView* v : views)
    if (v->isVisible() && v->chart())
      out << IllegibleChart(v->chart(),
                            v->objectName().isEmpty() ? v->chart()->objectName() : v->objectName());
  return out;
}
