#include "uLCAChartsDisplay.h"

#include <QChar>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarLegendMarker>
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
#include <vector>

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
// Most ticks of a value axis, of the gauge's scale and of the evolution chart's years; a value axis keeps
// fewer when its labels, this many line heights apart, have no room for more along the plot.
constexpr int kMaxValueTicks = 6;
constexpr int kMinValueTicks = 2;
constexpr double kTickLabelSpacing = 1.6;
constexpr int kMaxGaugeTicks = 6;
// Width of the outline of a series whose colour would not show on the plot.
constexpr int kOutlineWidth = 1;
// White, as a Windows colour value.
constexpr int kWhite = 0xFFFFFF;
// Room between a mark and the edges of its bar segment, pixels.
constexpr double kMarkPadding = 1;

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
  // Tick labels in the display's numbers, as FormatDisplayNumber writes them (the default locale: thousands
  // grouped, "." as the decimal mark), not in the platform's ("217451.3").
  chart->setLocalizeNumbers(true);
  chart->setLocale(QLocale());
  auto* axis = new QValueAxis;
  axis->setRange(range.min, range.max > range.min ? range.max : range.min + 1);
  axis->setVisible(visible);
  chart->addAxis(axis, alignment);
  return axis;
}

// Keeps the ticks of a chart's vertical value axis as many as its labels have room for along the plot's
// height (QtCharts draws labels that would overlap as "..."), re-ticked whenever the plot changes size.
class TValueTicksFit : public QObject {
 public:
  static void set(QChart* chart, QValueAxis* axis) { new TValueTicksFit(chart, axis); }

 private:
  // A child of the axis: it goes with the axis when the chart is cleared.
  TValueTicksFit(QChart* chart, QValueAxis* axis) : QObject(axis), FChart(chart), FAxis(axis) {
    connect(chart, &QChart::plotAreaChanged, this, &TValueTicksFit::apply);
    apply();
  }
  void apply() {
    const double height = FChart->plotArea().height();
    const double label = QFontMetricsF(FAxis->labelsFont()).height() * kTickLabelSpacing;
    int ticks = kMaxValueTicks;
    if (height > 0 && label > 0) ticks = std::clamp(int(height / label) + 1, kMinValueTicks, kMaxValueTicks);
    SetNiceTicks(FAxis, ticks);
  }
  QChart* FChart;
  QValueAxis* FAxis;
};

// A value axis over the values, with some room for the marks and the lines at its ends, widened to round
// numbers and ticked at round numbers.
QValueAxis* AddValueAxis(QChart* chart, const QList<double>& values) {
  TChartRange range = ChartValueRange(values);
  const double room = (range.max - range.min) * kValueAxisRoom;
  if (range.max > 0) range.max += room;
  if (range.min < 0) range.min -= room;
  QValueAxis* axis = AddValueAxis(chart, Qt::AlignLeft, NiceRange(range, kMaxValueTicks), true);
  TValueTicksFit::set(chart, axis);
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

// Leaves these sets of a bar series out of the chart's legend.
void HideFromLegend(QChart* chart, QAbstractBarSeries* series, const QList<QBarSet*>& sets) {
  if (sets.isEmpty()) return;
  for (QLegendMarker* marker : chart->legend()->markers(series))
    if (auto* barMarker = qobject_cast<QBarLegendMarker*>(marker);
        barMarker && sets.contains(barMarker->barset()))
      marker->setVisible(false);
}

// Rectangles by index, asked whether any of them other than an index's own overlaps a box (as
// QRectF::intersects tells). They are kept in the order of their left edges: only those whose left edge lies
// between the box's left edge less the widest of their widths and its right edge can overlap it, so a box is
// tried against its neighbours along the axis rather than against all of them. A rectangle or a box with an
// edge that is no finite number is tried against every other, as QRectF::intersects answers for it.
class TRectsAlongX {
 public:
  void add(int index, const QRectF& rect) {
    if (!IsFinite(rect)) {
      FIrregular.push_back({index, rect, 0});
      return;
    }
    const Entry e{index, rect, std::min(rect.left(), rect.right())};
    FWidest = std::max(FWidest, std::abs(rect.width()));
    FSorted.insert(std::upper_bound(FSorted.begin(), FSorted.end(), e, ByLeft), e);
  }

  bool meets(int index, const QRectF& box) const {
    const auto meetsBox = [&](const Entry& e) { return e.index != index && e.rect.intersects(box); };
    if (std::any_of(FIrregular.cbegin(), FIrregular.cend(), meetsBox)) return true;
    if (!IsFinite(box)) return std::any_of(FSorted.cbegin(), FSorted.cend(), meetsBox);
    // The bounds only make the shortlist: a pixel (and far more than any rounding) wider on either side.
    const double left = std::min(box.left(), box.right()), right = std::max(box.left(), box.right());
    const double margin = 1 + kRoundingMargin * (std::abs(left) + std::abs(right) + FWidest);
    const double from = left - FWidest - margin, to = right + margin;
    for (auto it = std::lower_bound(FSorted.cbegin(), FSorted.cend(), Entry{0, {}, from}, ByLeft);
         it != FSorted.cend() && it->left <= to; ++it)
      if (meetsBox(*it)) return true;
    return false;
  }

 private:
  struct Entry {
    int index;
    QRectF rect;
    double left;
  };
  static constexpr double kRoundingMargin = 1e-9;
  static bool ByLeft(const Entry& a, const Entry& b) { return a.left < b.left; }
  static bool IsFinite(const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
  }
  std::vector<Entry> FSorted, FIrregular;
  double FWidest = 0;
};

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
    const QFont font = FChart->legend()->font();
    const QFontMetricsF metrics(font);
    painter->setFont(font);
    const QList<QPair<int, QRectF>> shown = shownMarks();
    for (const auto& [i, box] : shown) {
      // Inside a segment: black on a light fill, white on a dark one.
      const int fill = FMarks[i].fill;
      painter->setPen(fill == LCAColorNone ? FChart->legend()->labelColor()
                      : ChartColorDistance(fill, 0) > ChartColorDistance(fill, kWhite) ? QColor(Qt::black)
                                                                                       : QColor(Qt::white));
      painter->drawText(QPointF(box.left(), box.bottom() - metrics.descent()), FMarks[i].text);
    }
  }
  const QList<TChartMark>& marks() const { return FMarks; }

  // The marks drawn at the chart's present layout, by index, with the box of their text. A segment's mark
  // sits in the middle of its segment and is left out when it does not fit it; any mark is left out when
  // it would overlap one drawn before it or the bar of another mark.
  QList<QPair<int, QRectF>> shownMarks() const {
    QList<QPair<int, QRectF>> out;
    if (!FSeries) return out;
    const QFontMetricsF metrics(FChart->legend()->font());
    // The bars that marks above a bar stand on, from 0 to the mark's value.
    TRectsAlongX bars, shown;
    for (int i = 0; i < FMarks.size(); ++i) {
      const TChartMark& m = FMarks[i];
      if (!std::isnan(m.from) || m.halfWidth <= 0) continue;
      bars.add(i, QRectF(FChart->mapToPosition(QPointF(m.value.x() - m.halfWidth, 0), FSeries),
                         FChart->mapToPosition(QPointF(m.value.x() + m.halfWidth, m.value.y()), FSeries))
                      .normalized());
    }
    for (int i = 0; i < FMarks.size(); ++i) {
      const TChartMark& m = FMarks[i];
      const QSizeF size(metrics.horizontalAdvance(m.text), metrics.height());
      const QPointF at = FChart->mapToPosition(m.value, FSeries);
      QRectF box;
      if (std::isnan(m.from)) {
        box = QRectF(QPointF(at.x() - size.width() / 2, at.y() - kMarkGap - size.height()), size);
      } else {
        const QPointF start = FChart->mapToPosition(QPointF(m.value.x(), m.from), FSeries);
        const QPointF edge = FChart->mapToPosition(QPointF(m.value.x() + m.halfWidth, m.value.y()), FSeries);
        const double height = std::abs(at.y() - start.y());
        const double width = 2 * std::abs(edge.x() - at.x());
        if (size.height() + 2 * kMarkPadding > height || size.width() + 2 * kMarkPadding > width) continue;
        box = QRectF(QPointF(at.x() - size.width() / 2, (at.y() + start.y() - size.height()) / 2), size);
      }
      if (shown.meets(i, box) || bars.meets(i, box)) continue;
      out.append({i, box});
      shown.add(i, box);
    }
    return out;
  }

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

// The pen that outlines a series drawn in `color`: none when the colour shows on the plot by itself.
QPen OutlinePen(int color, int background) {
  const int outline = ChartOutlineColor(color, background);
  if (outline == LCAColorNone) return Qt::NoPen;
  return QPen(Col(outline), kOutlineWidth);
}

// A series of lines or points is drawn in its colour, or in a shade of it that shows on the plot.
QColor LineColor(int color, int background) {
  return Col(ChartShownColor(color, background));
}

QBarSet* NewBarSet(const QString& name, int color, Qt::BrushStyle style, int background) {
  auto* set = new QBarSet(name);
  set->setBrush(QBrush(Col(color), style));
  set->setPen(OutlinePen(color, background));
  return set;
}

// The title of a chart on as many lines as its width asks: one when it fits (or the chart has no size
// yet), else broken at blanks into lines that fit; a word longer than the width keeps its own line. The
// title follows every change of the chart's size.
class TChartTitleFit : public QObject {
 public:
  static constexpr double kMarginChars = 4;  // room beside the title, in average characters
  static void set(QChart* chart, const QString& title) {
    TChartTitleFit* fit = nullptr;
    for (QObject* child : chart->children())
      if (auto* f = dynamic_cast<TChartTitleFit*>(child)) fit = f;
    if (!fit) fit = new TChartTitleFit(chart);
    fit->FTitle = title;
    fit->apply();
  }

 private:
  explicit TChartTitleFit(QChart* chart) : QObject(chart), FChart(chart) {
    connect(chart, &QGraphicsWidget::geometryChanged, this, &TChartTitleFit::apply);
  }
  void apply() {
    const QFontMetricsF metrics(FChart->titleFont());
    // The chart's own room: its size less its margins and those of its layout.
    qreal layoutLeft = 0, layoutRight = 0;
    if (FChart->layout()) FChart->layout()->getContentsMargins(&layoutLeft, nullptr, &layoutRight, nullptr);
    const double width = FChart->size().width() - kMarginChars * metrics.averageCharWidth() -
                         FChart->margins().left() - FChart->margins().right() - layoutLeft - layoutRight;
    QString shown = FTitle;
    if (width > 0 && metrics.horizontalAdvance(FTitle) > width) {
      // The words, one too wide for a line broken after its slashes ("[kWh/", "m²Jahr]"); a piece that
      // continues a word follows it without a blank.
      struct Piece {
        QString text;
        bool continues;
      };
      static const QRegularExpression afterSlash(QStringLiteral("(?<=/)"));
      QList<Piece> pieces;
      for (const QString& word : FTitle.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = metrics.horizontalAdvance(word) > width
                                      ? word.split(afterSlash, Qt::SkipEmptyParts)
                                      : QStringList{word};
        for (qsizetype i = 0; i < parts.size(); ++i) pieces << Piece{parts[i], i > 0};
      }
      QStringList lines;
      for (const Piece& piece : pieces) {
        const QString joined =
            lines.isEmpty() ? QString()
                            : lines.last() + (piece.continues ? QString() : QStringLiteral(" ")) + piece.text;
        if (!lines.isEmpty() && metrics.horizontalAdvance(joined) <= width)
          lines.last() = joined;
        else
          lines << piece.text;
      }
      for (QString& line : lines) line = line.toHtmlEscaped();
      shown = lines.join(QStringLiteral("<br>"));
    }
    if (FChart->title() != shown) FChart->setTitle(shown);
  }
  QChart* FChart;
  QString FTitle;
};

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

QList<QRectF> ShownChartMarkRects(const QChart* chart) {
  QList<QRectF> out;
  if (!chart) return out;
  for (QGraphicsItem* item : chart->childItems())
    if (item->type() == TChartMarksItem::Type)
      for (const auto& shown : static_cast<TChartMarksItem*>(item)->shownMarks()) out << shown.second;
  return out;
}

int PlotBackgroundColor(const QChart* chart) {
  if (chart && chart->isPlotAreaBackgroundVisible())
    return QColorToLCAColor(chart->plotAreaBackgroundBrush().color());
  if (chart && chart->isBackgroundVisible() && chart->backgroundBrush().style() != Qt::NoBrush)
    return QColorToLCAColor(chart->backgroundBrush().color());
  return LCAChartGround;
}

void SetNiceTicks(QValueAxis* axis, int maxTicks) {
  if (!axis) return;
  const TChartTicks t = NiceTicks(TChartRange{axis->min(), axis->max()}, maxTicks);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(t.anchor);
  axis->setTickInterval(t.interval);
  axis->setLabelFormat(QStringLiteral("%.") + QString::number(t.decimals) + QStringLiteral("f"));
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
  TChartTitleFit::set(chart, IndicatorChartTitle(indicator, params.bym2, params.byYear));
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
  StartChart(chart, indicator, params, params.legend);
  if (params.legend) chart->legend()->setAlignment(Qt::AlignBottom);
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
  QList<QBarSet*> nothingDrawn;
  for (const int colour : colours) {
    // Its name for the legend: the names of the records of that colour.
    QStringList names;
    for (const TImpactGraphique& r : records)
      if (r.couleur == colour && !r.nom.isEmpty() && !names.contains(r.nom)) names << r.nom;
    QBarSet* set =
        NewBarSet(names.join(QStringLiteral(", ")), colour, Qt::SolidPattern, PlotBackgroundColor(chart));
    set->append(0.0);
    bool drawn = false;
    for (int i = 0; i < n; ++i) {
      const double v = records[i].couleur == colour ? values[i] : 0.0;
      set->append(v);
      drawn = drawn || v != 0.0;
    }
    series->append(set);
    if (!drawn) nothingDrawn << set;
  }
  Attach(chart, series, ax, ay);
  // The legend names the bars that are drawn: in a small chart Qt would otherwise shorten every name to
  // nothing to make room for the uses without a value.
  HideFromLegend(chart, series, nothingDrawn);
  if (params.showValues > 0) {
    QList<TChartMark> marks;
    for (int i = 0; i < n; ++i)
      marks.append({QPointF(i + 1, values[i]), texts[i], qQNaN(), kSideBarWidth / 2});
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

  // One column per stack group, in the order the groups first appear. Each bar is as wide as the spacing
  // when it spans the whole width (group 0 or a hatched brush), half of it otherwise.
  QList<int> groups;
  QList<bool> whole;
  QList<double> values;
  for (const TImpactGraphique& r : records) {
    if (!groups.contains(r.id)) groups << r.id;
    whole << (r.id == 0 || r.brushStyle != Qt::SolidPattern);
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

  // A stacked series has one bar width: with bars of both widths, one series per width, each holding every
  // record (so that both stack alike) and drawing only those of its width.
  const bool mixed = whole.contains(true) && whole.contains(false);
  QList<QStackedBarSeries*> stacks;
  for (const bool wide : {true, false}) {
    if (!mixed && !whole.contains(wide)) continue;
    auto* series = new QStackedBarSeries;
    series->setBarWidth(wide ? kWholeBarWidth : kGroupBarWidth);
    for (int i = 0; i < records.size(); ++i) {
      const TImpactGraphique& r = records[i];
      const int k = int(groups.indexOf(r.id));
      QBarSet* set = NewBarSet(r.nom, r.couleur, r.brushStyle, PlotBackgroundColor(chart));
      if (whole[i] != wide) {
        set->setBrush(Qt::NoBrush);
        set->setPen(Qt::NoPen);
      }
      for (int j = 0; j < g; ++j) set->append(j == k ? values[i] : 0.0);
      series->append(set);
    }
    Attach(chart, series, ax, ay);
    stacks << series;
  }
  if (params.showValues > 0) {
    QList<TChartMark> marks;
    QList<double> up(g, 0.0), down(g, 0.0);
    for (int i = 0; i < records.size(); ++i) {
      const int k = int(groups.indexOf(records[i].id));
      double& level = values[i] >= 0 ? up[k] : down[k];
      const double from = level;
      level += values[i];
      const double halfWidth = (whole[i] ? kWholeBarWidth : kGroupBarWidth) / 2;
      marks.append({QPointF(k, level), ChartMarkText(params.showValues, records[i].idElem, digits, values[i]),
                    from, halfWidth, records[i].couleur});
    }
    AddMarks(chart, stacks.first(), std::move(marks));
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
    slice->setPen(QPen(LineColor(r.couleur, PlotBackgroundColor(chart))));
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
  // Years: whole numbers, at most kMaxYearTicks of them, counted from the first year.
  const TChartTicks years = NiceTicks(range, kMaxYearTicks);
  ax->setLabelFormat(QStringLiteral("%.0f"));
  ax->setTickType(QValueAxis::TicksDynamic);
  const double yearStep = std::max(1.0, std::ceil(years.interval));
  ax->setTickAnchor(std::ceil(range.min / yearStep) * yearStep);
  ax->setTickInterval(yearStep);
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
      QBarSet* set = NewBarSet(first.nom, first.couleur, Qt::SolidPattern, PlotBackgroundColor(chart));
      set->append(0.0);
      for (const TImpactGraphique& r : s) set->append(r.impacts[position]);
      bars->append(set);
    } else {
      QXYSeries* xy = params.chartType == TChartTypes::points ? static_cast<QXYSeries*>(new QScatterSeries)
                                                              : static_cast<QXYSeries*>(new QLineSeries);
      xy->setName(first.nom);
      const int background = PlotBackgroundColor(chart);
      QPen pen(LineColor(first.couleur, background));
      pen.setWidth(kEvolutionPenWidth);
      xy->setPen(pen);
      xy->setColor(LineColor(first.couleur, background));
      for (int j = 0; j < s.size(); ++j) {
        xy->append(j + 1, s[j].impacts[position]);
        if (s[j].couleur != first.couleur)
          xy->setPointConfiguration(j, QXYSeries::PointConfiguration::Color,
                                    LineColor(s[j].couleur, background));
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

  // Each record in its own colour: a series of several colours is one set per colour, zero at the records of
  // the others (so the stacking is the series'), the first named for the legend, the others left out of it.
  auto* bars = new QStackedBarSeries;
  QList<QBarSet*> unnamed;
  for (const TTabImpactGraphique& s : series) {
    QList<int> colours;
    for (const TImpactGraphique& r : s)
      if (!colours.contains(r.couleur)) colours << r.couleur;
    if (colours.isEmpty()) colours << 0;
    for (int c = 0; c < colours.size(); ++c) {
      QBarSet* set = NewBarSet(c == 0 && !s.isEmpty() ? s.first().nom : QString(), colours[c],
                               Qt::SolidPattern, PlotBackgroundColor(chart));
      for (const TImpactGraphique& r : s) set->append(r.couleur == colours[c] ? r.impacts[position] : 0.0);
      bars->append(set);
      if (c > 0) unnamed << set;
    }
  }
  Attach(chart, bars, ax, ay);
  HideFromLegend(chart, bars, unnamed);
  if (params.showValues > 0) {
    QList<TChartMark> marks;
    std::fill(up.begin(), up.end(), 0.0);
    std::fill(down.begin(), down.end(), 0.0);
    for (const TTabImpactGraphique& s : series)
      for (int j = 0; j < s.size(); ++j) {
        const double v = s[j].impacts[position];
        double& level = v >= 0 ? up[j] : down[j];
        const double from = level;
        level += v;
        marks.append({QPointF(j, level), ChartMarkText(params.showValues, s[j].idElem, digits, v), from,
                      bars->barWidth() / 2, s[j].couleur});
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

TImpactChartsInput ImpactChartsInputOf(const TLCAIndicators& indicators, const TTabImpactGraphique& records,
                                       const TChartParams& params) {
  TImpactChartsInput in{records, params, {}, {}, QLocale()};
  for (TIndPos p = LCAIndPosFirst; p <= LCAIndPosLast; ++p) {
    const TLCAIndicator* indicator = IndicatorAt(indicators, p);
    in.titles[std::size_t(p - LCAIndPosFirst)] = IndicatorChartTitle(indicator, params.bym2, params.byYear);
    in.digits[std::size_t(p - LCAIndPosFirst)] = DigitsOf(indicator);
  }
  return in;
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

TLimitGaugeInput LimitGaugeInputOf(const QChart* chart, const QString& title, int studyPeriod, double c,
                                   double b, double a, double refArea, TLCAThreshold threshold,
                                   const QWidget* bandPanel) {
  TLimitGaugeInput in{title, studyPeriod, c, b, a, refArea, threshold, {}, bandPanel, 0, QLocale()};
  // Only the rating strip is laid out at the present sizes; the rest of the gauge follows its chart's size.
  if (bandPanel && threshold == limSNBS) {
    in.chartSize = chart ? chart->size() : QSizeF();
    in.bandPanelWidth = bandPanel->width();
  }
  return in;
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
  TChartTitleFit::set(chart, g.title);
  chart->legend()->hide();
  QValueAxis* ax = AddValueAxis(chart, Qt::AlignBottom, g.scale, true);
  SetNiceTicks(ax, kMaxGaugeTicks);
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
