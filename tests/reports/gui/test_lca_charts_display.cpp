// The LCA charts drawn offscreen: each chart type is rendered into an image and checked at chosen pixels
// (bar colours and heights, target and limit lines, slices, the highlighted band). The images are saved
// under the build folder (tests/reports/charts/) for a look.
#include <QApplication>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarCategoryAxis>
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
#include <QtCharts/QValueAxis>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "ChartChecks.h"
#include "uDisplayNumbers.h"
#include "uLCAChartsDisplay.h"
#include "uLCAPrefs.h"

namespace {

constexpr int kW = 480, kH = 320;

int Rgb(int r, int g, int b) {
  return r | (g << 8) | (b << 16);
}

const int kRedish = Rgb(200, 30, 30), kBlue = Rgb(30, 60, 200), kTeal = Rgb(20, 160, 160);
const QColor kGreen(0, 128, 0), kOrange(255, 128, 0);

QColor Q(int bgr) {
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

bool Near(const QColor& a, const QColor& b, int tolerance = 30) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor At(const QImage& image, QPointF p) {
  return image.pixelColor(qBound(0, int(std::lround(p.x())), image.width() - 1),
                          qBound(0, int(std::lround(p.y())), image.height() - 1));
}

// The image under the build folder, for a look.
void Save(const QImage& image, const QString& name) {
  QDir().mkpath("charts");
  image.save("charts/" + name + ".png");
}

TImpactGraphique Rec(double value, int color, int id = 0, const QString& name = {}, int idElem = 0) {
  TImpactGraphique r;
  for (TIndPos p = LCAIndPosFirst; p <= LCAIndPosLast; ++p)
    r.impacts[p] = value * p;  // position p: p × value
  r.couleur = color;
  r.id = id;
  r.nom = name;
  r.idElem = idElem;
  return r;
}

struct Indicators {
  TLCAIndicator items[LCAIndCount];
  TLCAIndicators list;
  Indicators() {
    const char* abr[] = {"UBP", "NRE", "GWP", "RE"};
    for (int i = 0; i < LCAIndCount; ++i) {
      items[i].abr = abr[i];
      items[i].unity = "u";
      items[i].digits = 2;
      list << &items[i];
    }
  }
};

// Four charts owned by the test.
struct Charts {
  std::unique_ptr<QChart> c[LCAIndCount];
  Charts() {
    for (auto& chart : c) chart = std::make_unique<QChart>();
  }
  TLCACharts all() const { return {c[0].get(), c[1].get(), c[2].get(), c[3].get()}; }
};

QList<QAbstractSeries*> SeriesNamed(QChart* chart, const QString& name) {
  QList<QAbstractSeries*> out;
  for (QAbstractSeries* s : chart->series())
    if (s->name() == name) out << s;
  return out;
}

QStringList MarkTexts(QChart* chart) {
  QStringList out;
  for (const TChartMark& m : ChartMarks(chart)) out << m.text;
  return out;
}

// The number of pixels of a colour in a column, from y0 upwards.
int RunUp(const QImage& image, int x, int y0, const QColor& color) {
  int n = 0;
  for (int y = y0; y >= 0 && Near(image.pixelColor(x, y), color); --y) ++n;
  return n;
}

}  // namespace

TEST(LcaCharts, SideBarsInProportionWithTargetAndLimitLines) {
  Indicators ind;
  Charts charts;
  TChartParams p;
  p.chartType = TChartTypes::side;
  p.showValues = 1;
  p.showLimits = true;
  p.bym2 = p.byYear = true;
  p.d3 = true;  // no three-dimensional view: drawn flat all the same
  p.limits[1].mat = {15, 30};
  p.limits[1].expl = {10, 5};  // target 25, limit 35
  const TTabImpactGraphique records{Rec(10, kRedish), Rec(20, kBlue), Rec(40, kTeal)};
  DisplayImpactCharts(charts.all(), ind.list, records, p);

  QChart* chart = charts.c[0].get();
  EXPECT_EQ(chart->title(), "UBP [u/m²an]");
  EXPECT_EQ(charts.c[2]->title(), "GWP [u/m²an]");
  EXPECT_FALSE(chart->legend()->isVisible());
  const auto* ax = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
  ASSERT_TRUE(ax);
  EXPECT_EQ(ax->min(), 0);
  EXPECT_EQ(ax->max(), 4);
  EXPECT_FALSE(ax->isVisible());  // params.axis off
  EXPECT_EQ(MarkTexts(chart), (QStringList{"10", "20", "40"}));
  EXPECT_EQ(SeriesNamed(chart, "target").size(), 1);
  EXPECT_EQ(SeriesNamed(chart, "limit").size(), 1);

  const QImage image = RenderChartToImage(chart, QSize(kW, kH));
  Save(image, "side");
  QAbstractSeries* any = chart->series().first();
  const QRectF plot = chart->plotArea();
  const int colours[] = {kRedish, kBlue, kTeal};
  const double values[] = {10, 20, 40};
  int heights[3];
  for (int i = 0; i < 3; ++i) {
    // Bar i at x = i + 1, at a quarter, half and three quarters of the plot width.
    const QPointF mid = chart->mapToPosition(QPointF(i + 1, values[i] / 4), any);
    EXPECT_NEAR(mid.x(), plot.left() + plot.width() * (i + 1) / 4, 1.5);
    EXPECT_TRUE(Near(At(image, mid), Q(colours[i]))) << i << " " << At(image, mid).name().toStdString();
    const QPointF base = chart->mapToPosition(QPointF(i + 1, 0), any);
    heights[i] = RunUp(image, int(mid.x()), int(base.y()) - 1, Q(colours[i]));
  }
  // Heights in proportion 1 : 2 : 4 (the lines cross the third bar, so it is measured up to them).
  const double unit =
      chart->mapToPosition(QPointF(1, 0), any).y() - chart->mapToPosition(QPointF(1, 1), any).y();
  EXPECT_NEAR(heights[0], 10 * unit, 3);
  EXPECT_NEAR(heights[1], 20 * unit, 3);
  EXPECT_GT(heights[2], 20 * unit);
  // The lines at 25 and 35, seen left of the first bar.
  EXPECT_TRUE(Near(At(image, chart->mapToPosition(QPointF(0.3, 25), any)), kGreen));
  EXPECT_TRUE(Near(At(image, chart->mapToPosition(QPointF(0.3, 35), any)), kOrange));
  EXPECT_FALSE(Near(At(image, chart->mapToPosition(QPointF(0.3, 30), any)), kGreen));
  // The mark "10" is drawn just above the first bar.
  const QPointF top = chart->mapToPosition(QPointF(1, 10), any);
  int ink = 0;
  for (int y = int(top.y()) - 16; y < int(top.y()) - 2; ++y)
    for (int x = int(top.x()) - 10; x <= int(top.x()) + 10; ++x)
      ink += image.pixelColor(x, y).lightness() < 128;
  EXPECT_GT(ink, 5);

  // Drawn again without values: no mark is left.
  p.showValues = 0;
  DisplayImpactCharts(charts.all(), ind.list, records, p);
  EXPECT_TRUE(ChartMarks(chart).isEmpty());
}

TEST(LcaCharts, SideChartOfOneRecordCentresItsBar) {
  Indicators ind;
  QChart chart;
  TChartParams p;
  p.axis = true;
  p.showValues = 2;
  DrawSideChart(&chart, ind.list[0], 1, {Rec(5, kBlue, 0, "Wall", 7)}, p);
  EXPECT_EQ(MarkTexts(&chart), QStringList{"7"});
  const QImage image = RenderChartToImage(&chart, QSize(kW, kH));
  const auto* ax = qobject_cast<QCategoryAxis*>(chart.axes(Qt::Horizontal).value(0));
  ASSERT_TRUE(ax);
  EXPECT_TRUE(ax->isVisible());
  EXPECT_EQ(ax->max(), 2);
  const QPointF mid = chart.mapToPosition(QPointF(1, 2.5), chart.series().first());
  EXPECT_NEAR(mid.x(), chart.plotArea().center().x(), 1.5);
  EXPECT_TRUE(Near(At(image, mid), Q(kBlue)));
}

TEST(LcaCharts, SideChartLegendNamesOnlyTheBarsDrawn) {
  // The energy page: six uses, four of them without a value; the legend names the two drawn.
  Indicators ind;
  QChart chart;
  TChartParams p;
  p.legend = true;
  DrawSideChart(&chart, ind.list[0], 1,
                {Rec(5, kRedish, 0, "Heating"), Rec(3, kBlue, 0, "Hot water"), Rec(0, kTeal, 0, "Cooling"),
                 Rec(0, 0x00FFFF, 0, "Lighting"), Rec(0, 0x008000, 0, "Ventilation"),
                 Rec(0, 0x808000, 0, "Appliances")},
                p);
  RenderChartToImage(&chart, QSize(kW, kH));
  QStringList shown;
  for (QLegendMarker* marker : chart.legend()->markers())
    if (marker->isVisible()) shown << marker->label();
  EXPECT_EQ(shown, (QStringList{"Heating", "Hot water"}));
}

TEST(LcaCharts, StackedColumnsPerStackGroup) {
  Indicators ind;
  Charts charts;
  TChartParams p;
  p.chartType = TChartTypes::stacked;
  p.showLimits = true;
  p.limits[2].mat = {50, 80};
  // Position 2 holds twice the value: group 1 stacks 20 and 40, group 2 holds 60.
  const TTabImpactGraphique records{Rec(10, kRedish, 1), Rec(20, kBlue, 1), Rec(30, kTeal, 2)};
  DisplayImpactCharts(charts.all(), ind.list, records, p);
  QChart* chart = charts.c[1].get();
  EXPECT_FALSE(chart->axes(Qt::Horizontal).value(0)->isVisible());
  const QImage image = RenderChartToImage(chart, QSize(kW, kH));
  Save(image, "stacked");
  QAbstractSeries* any = chart->series().first();
  EXPECT_TRUE(Near(At(image, chart->mapToPosition(QPointF(0, 10), any)), Q(kRedish)));
  EXPECT_TRUE(Near(At(image, chart->mapToPosition(QPointF(0, 40), any)), Q(kBlue)));
  EXPECT_FALSE(Near(At(image, chart->mapToPosition(QPointF(0, 65), any)), Q(kBlue)));  // above 60
  EXPECT_TRUE(Near(At(image, chart->mapToPosition(QPointF(1, 30), any)), Q(kTeal)));
  // Target 50 and limit 80 across the width (seen between the columns).
  EXPECT_TRUE(Near(At(image, chart->mapToPosition(QPointF(0.5, 50), any)), kGreen));
  EXPECT_TRUE(Near(At(image, chart->mapToPosition(QPointF(0.5, 80), any)), kOrange));

  // Group 0 only: one column over the whole width.
  DisplayImpactCharts(charts.all(), ind.list, {Rec(10, kRedish), Rec(20, kBlue)}, p);
  const QImage whole = RenderChartToImage(chart, QSize(kW, kH));
  any = chart->series().first();
  EXPECT_TRUE(
      Near(At(whole, QPointF(chart->plotArea().left() + 3, chart->mapToPosition(QPointF(0, 10), any).y())),
           Q(kRedish)));
}

TEST(LcaCharts, PieSlicesShowPercentagesOrElementNumbers) {
  Indicators ind;
  Charts charts;
  TChartParams p;
  p.chartType = TChartTypes::pie;
  p.showValues = 1;
  QLocale saved;
  QLocale::setDefault(QLocale::c());
  DisplayImpactCharts(charts.all(), ind.list, {Rec(1, kRedish, 0, "a", 3), Rec(3, kBlue, 0, "b", 9)}, p);
  QLocale::setDefault(saved);
  QChart* chart = charts.c[0].get();
  auto* pie = qobject_cast<QPieSeries*>(chart->series().value(0));
  ASSERT_TRUE(pie);
  EXPECT_EQ(pie->name(), "0");
  ASSERT_EQ(pie->count(), 2);
  EXPECT_EQ(pie->slices()[0]->label(), "25 %");
  EXPECT_EQ(pie->slices()[1]->label(), "75 %");
  EXPECT_TRUE(pie->slices()[0]->isLabelVisible());
  EXPECT_FALSE(chart->legend()->isVisible());

  const QImage image = RenderChartToImage(chart, QSize(kW, kH));
  Save(image, "pie");
  // The first slice runs clockwise from twelve o'clock over a quarter of the circle.
  const QPointF c = chart->plotArea().center();
  const double r = std::min(chart->plotArea().width(), chart->plotArea().height()) * pie->pieSize() / 2;
  EXPECT_TRUE(
      Near(At(image, c + QPointF(r / 2 * std::sin(M_PI / 4), -r / 2 * std::cos(M_PI / 4))), Q(kRedish)));
  EXPECT_TRUE(Near(At(image, c + QPointF(-r / 2, 0)), Q(kBlue)));
  EXPECT_TRUE(Near(At(image, c + QPointF(0, r / 2)), Q(kBlue)));

  p.showValues = 2;
  DisplayImpactCharts(charts.all(), ind.list, {Rec(1, kRedish, 0, "a", 3), Rec(3, kBlue, 0, "b", 9)}, p);
  pie = qobject_cast<QPieSeries*>(chart->series().value(0));
  ASSERT_TRUE(pie);
  EXPECT_EQ(pie->slices()[1]->label(), "9");

  // Slices that sum to nothing show no share.
  p.showValues = 1;
  DisplayImpactCharts(charts.all(), ind.list, {Rec(0, kRedish), Rec(0, kBlue)}, p);
  pie = qobject_cast<QPieSeries*>(chart->series().value(0));
  ASSERT_TRUE(pie);
  EXPECT_EQ(pie->slices()[0]->label(), "0 %");
}

TEST(LcaCharts, EvolutionLinesOverTheYears) {
  Indicators ind;
  Charts charts;
  TChartParams p;
  p.chartType = TChartTypes::line;
  p.byYear = true;
  TTabTabImpactGraphique series(2);
  for (int year = 1; year <= 5; ++year) {
    series[0] << Rec(10 * year, kRedish, 0, "Materials");
    series[1] << Rec(5, kBlue, 0, "Energy");
  }
  DisplayEvolutionCharts(charts.all(), ind.list, series, p);
  QChart* chart = charts.c[0].get();
  EXPECT_EQ(chart->title(), "UBP [u/a]");
  const auto* ax = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
  ASSERT_TRUE(ax);
  EXPECT_EQ(ax->min(), 1);
  EXPECT_EQ(ax->max(), 5);
  EXPECT_TRUE(ax->isGridLineVisible());
  ASSERT_EQ(chart->series().size(), 2);
  EXPECT_TRUE(qobject_cast<QLineSeries*>(chart->series()[0]));
  EXPECT_EQ(chart->series()[0]->name(), "Materials");
  EXPECT_TRUE(chart->legend()->isVisible());

  const QImage image = RenderChartToImage(chart, QSize(kW, kH));
  Save(image, "evolution");
  QAbstractSeries* any = chart->series().first();
  EXPECT_TRUE(Near(At(image, chart->mapToPosition(QPointF(3, 30), any)), Q(kRedish)));
  EXPECT_TRUE(Near(At(image, chart->mapToPosition(QPointF(2.5, 5), any)), Q(kBlue)));

  p.chartType = TChartTypes::points;
  DisplayEvolutionCharts(charts.all(), ind.list, series, p);
  EXPECT_TRUE(qobject_cast<QScatterSeries*>(chart->series().value(0)));
  p.chartType = TChartTypes::side;
  DisplayEvolutionCharts(charts.all(), ind.list, series, p);
  ASSERT_EQ(chart->series().size(), 1);
  const QImage bars = RenderChartToImage(chart, QSize(kW, kH));
  Save(bars, "evolution-bars");
  any = chart->series().first();
  // Year 4: two bars side by side, the materials (40) left of the energy (5).
  EXPECT_TRUE(Near(At(bars, chart->mapToPosition(QPointF(3.8, 20), any)), Q(kRedish)));
  EXPECT_TRUE(Near(At(bars, chart->mapToPosition(QPointF(4.2, 2), any)), Q(kBlue)));
  // The legend above the plot shows the new series' markers, not those of the series drawn before.
  int legendPixels = 0;
  for (int y = 0; y < int(chart->plotArea().top()) - 2; ++y)
    for (int x = 0; x < kW; ++x) legendPixels += Near(bars.pixelColor(x, y), Q(kRedish), 10);
  EXPECT_GT(legendPixels, 20);
}

TEST(LcaCharts, ComparisonStacksTheSeriesPerBuilding) {
  Indicators ind;
  Charts charts;
  TChartParams p;
  p.axis = true;
  p.showValues = 1;
  TTabTabImpactGraphique series(2);
  series[0] << Rec(10, kRedish, 0, "Construction") << Rec(20, kRedish) << Rec(5, kRedish);
  series[1] << Rec(10, kBlue, 0, "Operation") << Rec(10, kBlue) << Rec(30, kBlue);
  DisplayComparisonCharts(charts.all(), series, {"Old", "New", "Old"}, p, ind.list);
  QChart* chart = charts.c[0].get();
  const auto* ax = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
  ASSERT_TRUE(ax);
  EXPECT_EQ(ax->count(), 3);  // the repeated name is kept
  EXPECT_TRUE(ax->isVisible());
  EXPECT_EQ(MarkTexts(chart).size(), 6);
  const QImage image = RenderChartToImage(chart, QSize(kW, kH));
  Save(image, "comparison");
  QAbstractSeries* any = chart->series().first();
  EXPECT_TRUE(Near(At(image, chart->mapToPosition(QPointF(1, 10), any)), Q(kRedish)));
  EXPECT_TRUE(Near(At(image, chart->mapToPosition(QPointF(1, 25), any)), Q(kBlue)));
  EXPECT_TRUE(
      Near(At(image, chart->mapToPosition(QPointF(2, 12), any)), Q(kBlue)));  // clear of the label at 20
  EXPECT_FALSE(Near(At(image, chart->mapToPosition(QPointF(2, 38), any)), Q(kBlue)));  // top at 35
}

TEST(LcaCharts, LineTypeLeavesTheChartsEmptyAndCallsLeaveNothingBehind) {
  Indicators ind;
  Charts charts;
  TChartParams p;
  p.showValues = 1;
  p.showLimits = true;
  p.limits[1].mat = {1, 2};
  const TTabImpactGraphique records{Rec(1, kBlue), Rec(2, kTeal)};
  DisplayImpactCharts(charts.all(), ind.list, records, p);
  const auto seriesCount = charts.c[0]->series().size();
  const auto axesCount = charts.c[0]->axes().size();
  for (int i = 0; i < 3; ++i) DisplayImpactCharts(charts.all(), ind.list, records, p);
  EXPECT_EQ(charts.c[0]->series().size(), seriesCount);
  EXPECT_EQ(charts.c[0]->axes().size(), axesCount);

  p.chartType = TChartTypes::line;
  DisplayImpactCharts(charts.all(), ind.list, records, p);
  for (auto& c : charts.c) {
    EXPECT_TRUE(c->series().isEmpty());
    EXPECT_TRUE(c->axes().isEmpty());
  }
  // Missing charts and a short indicator list.
  p.chartType = TChartTypes::side;
  DisplayImpactCharts({charts.c[0].get(), nullptr, charts.c[2].get(), nullptr}, ind.list.mid(0, 2), records,
                      p);
  EXPECT_EQ(charts.c[0]->title(), "UBP [u]");
  EXPECT_EQ(charts.c[2]->title(), "");
  EXPECT_FALSE(charts.c[2]->series().isEmpty());
}

namespace {

// A band container as the main window lays it out: six bands in a row, named after the container.
struct BandPanel {
  QWidget panel;
  QLabel* bands[7] = {};
  BandPanel() {
    panel.setObjectName("paSNBS_NRE");
    auto* layout = new QHBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int b = 1; b <= 6; ++b) {
      bands[b] = new QLabel(QString::number(b), &panel);
      bands[b]->setObjectName(b == 3 ? "PASNBS_NRE3" : "paSNBS_NRE" + QString::number(b));  // case ignored
      layout->addWidget(bands[b]);
    }
    layout->addStretch();
    panel.resize(kW, 24);
  }
};

}  // namespace

TEST(LcaGauge, SnbsGaugeHighlightsTheBandOfTheValue) {
  QChartView view;
  auto* chart = new QChart;
  view.setChart(chart);
  view.resize(kW, 160);
  BandPanel strip;
  QApplication::processEvents();

  const int yellow = Rgb(255, 255, 0), darkGreen = Rgb(0, 100, 0);
  EXPECT_EQ(DisplayLimitGauge(chart, "NRE", 60, 115, 60, 100, 1000, limSNBS, &strip.panel), yellow);
  EXPECT_TRUE(chart->title().isEmpty());
  EXPECT_TRUE(strip.panel.isVisibleTo(&strip.panel));
  EXPECT_TRUE(strip.bands[3]->font().bold());
  EXPECT_TRUE(strip.bands[3]->font().underline());
  EXPECT_EQ(strip.bands[3]->font().pointSize(), 12);
  EXPECT_EQ(strip.bands[1]->palette().color(QPalette::Window), QColor(255, 0, 0));
  const auto* ax = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
  ASSERT_TRUE(ax);
  EXPECT_EQ(ax->min(), 0);
  EXPECT_EQ(ax->max(), 180);

  // The strip lines up with the plot.
  const int margin = int(std::lround((chart->size().width() - chart->plotArea().width()) / 2));
  EXPECT_EQ(strip.panel.contentsMargins().left(), margin);
  EXPECT_EQ(strip.panel.contentsMargins().right(), margin);
  const int w = kW - 2 * margin;
  EXPECT_EQ(strip.bands[6]->maximumWidth(), int(std::lround(60.0 / 180 * w)));
  EXPECT_EQ(strip.bands[2]->maximumWidth(), int(std::lround(30.0 / 180 * w)));

  const QImage image = RenderChartToImage(chart, view.size());
  Save(image, "gauge-snbs");
  // RenderChartToImage leaves the chart of the window at the window's size.
  EXPECT_EQ(chart->size().toSize(), view.viewport()->size());
  QAbstractSeries* bar = SeriesNamed(chart, "bar").value(0);
  ASSERT_TRUE(bar);
  EXPECT_TRUE(Near(At(image, chart->mapToPosition(QPointF(50, 50), bar)), QColor(255, 255, 0)));
  EXPECT_FALSE(Near(At(image, chart->mapToPosition(QPointF(125, 50), bar)), QColor(255, 255, 0)));
  EXPECT_TRUE(Near(At(image, chart->mapToPosition(QPointF(60, 85), bar)), kGreen));
  EXPECT_TRUE(Near(At(image, chart->mapToPosition(QPointF(100, 85), bar)), kOrange));

  // The next call emphasises band 6 alone: the band emphasised before is back to normal.
  EXPECT_EQ(DisplayLimitGauge(chart, "NRE", 60, 60, 60, 100, 1000, limSNBS, &strip.panel), darkGreen);
  EXPECT_TRUE(strip.bands[6]->font().bold());
  EXPECT_FALSE(strip.bands[3]->font().bold());
  EXPECT_FALSE(strip.bands[3]->font().underline());
  EXPECT_EQ(strip.bands[3]->font(), strip.panel.font());
  EXPECT_EQ(SeriesNamed(chart, "bar").size(), 1);

  // Without a band panel the bar has no colour.
  EXPECT_EQ(DisplayLimitGauge(chart, "NRE", 60, 60, 60, 100, 1000, limSNBS, nullptr), 0);
}

TEST(LcaGauge, OtherThresholdsAndNothingToShow) {
  QChartView view;
  auto* chart = new QChart;
  view.setChart(chart);
  view.resize(kW, 160);
  view.show();
  BandPanel strip;
  strip.panel.show();

  // Target only: scale 0 .. max(2 × 50, 1.1 × 10) = 100, the green line alone, a light green bar.
  EXPECT_EQ(DisplayLimitGauge(chart, "NRE [MJ]", 60, 10, 50, 0, 0, limSIA2040_2017, &strip.panel),
            Rgb(0xCC, 0xFF, 0xB2));
  EXPECT_EQ(chart->title(), "NRE [MJ]");
  EXPECT_FALSE(strip.panel.isVisible());
  EXPECT_EQ(SeriesNamed(chart, "target").size(), 1);
  EXPECT_TRUE(SeriesNamed(chart, "limit").isEmpty());
  const auto* ax = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
  ASSERT_TRUE(ax);
  EXPECT_EQ(ax->max(), 100);
  const QImage image = RenderChartToImage(chart, view.size());
  Save(image, "gauge-target");
  QAbstractSeries* bar = SeriesNamed(chart, "bar").value(0);
  EXPECT_TRUE(Near(At(image, chart->mapToPosition(QPointF(5, 50), bar)), QColor(0xCC, 0xFF, 0xB2), 12));
  EXPECT_TRUE(Near(At(image, chart->mapToPosition(QPointF(50, 85), bar)), kGreen));

  // a + b = 0: chart, its window and the panel hidden, the chart left as it was, colour 0.
  const auto before = chart->series().size();
  EXPECT_EQ(DisplayLimitGauge(chart, "NRE", 60, 10, 0, 0, 0, limSNBS, &strip.panel), 0);
  EXPECT_FALSE(chart->isVisible());
  EXPECT_FALSE(view.isVisible());
  EXPECT_FALSE(strip.panel.isVisible());
  EXPECT_EQ(chart->series().size(), before);
  // Shown again by the next gauge that has something to show.
  DisplayLimitGauge(chart, "NRE", 60, 10, 50, 0, 0, limSNBS, &strip.panel);
  EXPECT_TRUE(view.isVisible());
  EXPECT_TRUE(strip.panel.isVisible());
}

// A chart drawn again (new values, new scale) looks as if drawn once: nothing of the former scale stays.
TEST(LcaGauge, RedrawnGaugeKeepsNothingOfTheFormerScale) {
  auto draw = [](int times) {
    QChartView view;
    auto* chart = new QChart;
    view.setChart(chart);
    view.resize(kW, 160);
    view.show();
    for (int i = times - 1; i >= 0; --i) {
      DisplayLimitGauge(chart, "NRE [MJ]", 60, 10 + i, 50 + 3 * i, 80 + 7 * i, 0, limSIA2040_2017, nullptr);
      QApplication::processEvents();
    }
    return view.grab().toImage();
  };
  const QImage once = draw(1), again = draw(4);
  Save(again, "gauge-redrawn");
  EXPECT_EQ(once, again);
}

TEST(LcaCharts, SameDrawingInAWindowAnImageAndAnyPaintDevice) {
  Indicators ind;
  TChartParams p;
  p.showLimits = true;
  p.limits[1].mat = {25, 35};
  QChartView view;
  auto* chart = new QChart;
  view.setChart(chart);
  view.setFrameShape(QFrame::NoFrame);
  view.resize(kW, kH);
  view.show();
  QApplication::processEvents();
  DrawSideChart(chart, ind.list[0], 1, {Rec(10, kRedish), Rec(20, kBlue), Rec(40, kTeal)}, p);
  QApplication::processEvents();

  const QImage window = view.grab().toImage();
  const QImage image = RenderChartToImage(chart, view.size());
  // A vector picture, as a report page records it, played back into an image.
  QPicture picture;
  QPainter recorder(&picture);
  RenderChart(chart, &recorder, QRectF(0, 0, kW, kH));
  recorder.end();
  QImage replay(kW, kH, QImage::Format_ARGB32_Premultiplied);
  replay.fill(Qt::white);
  QPainter player(&replay);
  player.drawPicture(0, 0, picture);
  player.end();
  Save(replay, "side-picture");

  QAbstractSeries* any = chart->series().first();
  const QPointF points[] = {
      chart->mapToPosition(QPointF(1, 5), any), chart->mapToPosition(QPointF(2, 10), any),
      chart->mapToPosition(QPointF(3, 15), any), chart->mapToPosition(QPointF(0.3, 25), any),
      chart->mapToPosition(QPointF(0.3, 35), any)};
  const QColor expected[] = {Q(kRedish), Q(kBlue), Q(kTeal), kGreen, kOrange};
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(Near(At(window, points[i]), expected[i])) << "window " << i;
    EXPECT_TRUE(Near(At(image, points[i]), expected[i])) << "image " << i;
    EXPECT_TRUE(Near(At(replay, points[i]), expected[i])) << "picture " << i;
  }
}

// Value marks of stacked bars sit inside their segments; a mark that does not fit its segment is left out,
// so that no two marks overlap, also with many thin segments.
// A view showing one of the test's charts at the tests' size, laid out and painted once; it hands the chart
// back when it goes (the chart stays the test's).
class TShownChart {
 public:
  explicit TShownChart(QChart* chart) : FView(chart) {
    FView.resize(kW, kH);
    FView.show();
    QApplication::processEvents();
  }
  ~TShownChart() { FView.setChart(new QChart); }
  TShownChart(const TShownChart&) = delete;
  TShownChart& operator=(const TShownChart&) = delete;
  QImage grab() { return FView.grab().toImage(); }

 private:
  QChartView FView;
};

// The first indicator's side-by-side chart of the records, with its value marks.
QChart* SideChartWithMarks(Charts& charts, const Indicators& ind, const TTabImpactGraphique& recs) {
  TChartParams params;
  params.showValues = 1;
  DisplayImpactCharts(charts.all(), ind.list, recs, params);
  return charts.c[0].get();
}

TEST(LcaCharts, StackedMarksFitTheirSegmentsAndNeverOverlap) {
  Indicators ind;
  Charts charts;
  TTabImpactGraphique recs;
  // One tall segment and many thin ones on one column, and a second column of two halves.
  recs << Rec(60, kRedish, 1, "tall");
  for (int i = 0; i < 12; ++i) recs << Rec(0.4, i % 2 ? kBlue : kTeal, 1, QString("thin %1").arg(i));
  recs << Rec(30, kBlue, 2, "half a") << Rec(30, kTeal, 2, "half b");
  TChartParams params;
  params.chartType = TChartTypes::stacked;
  params.showValues = 1;
  DisplayImpactCharts(charts.all(), ind.list, recs, params);
  QChart* chart = charts.c[0].get();
  TShownChart view(chart);
  const QList<QRectF> shown = ShownChartMarkRects(chart);
  // The tall segment and both halves carry their marks; the thin ones (a few pixels high) do not.
  EXPECT_EQ(shown.size(), 3);
  for (int i = 0; i < shown.size(); ++i) {
    EXPECT_TRUE(chart->plotArea().contains(shown[i])) << i;
    for (int j = i + 1; j < shown.size(); ++j) EXPECT_FALSE(shown[i].intersects(shown[j])) << i << " " << j;
  }
  Save(view.grab(), "stacked_marks");
}

// Side-by-side marks that would run into each other (many narrow bars) are thinned out, never overlapped.
TEST(LcaCharts, SideMarksNeverOverlap) {
  Indicators ind;
  Charts charts;
  TTabImpactGraphique recs;
  for (int i = 0; i < 40; ++i) recs << Rec(1000.25 + i, i % 2 ? kBlue : kTeal);
  QChart* chart = SideChartWithMarks(charts, ind, recs);
  TShownChart view(chart);
  const QList<QRectF> shown = ShownChartMarkRects(chart);
  EXPECT_GT(shown.size(), 0);
  EXPECT_LT(shown.size(), 40);
  for (int i = 0; i + 1 < shown.size(); ++i) EXPECT_FALSE(shown[i].intersects(shown[i + 1])) << i;
}

// A side-by-side mark wider than its bar is left out where it would lie over a neighbour's bar (a short
// bar beside tall ones); the tall bars keep theirs. Marks are plain numbers, like the value axis. Also with
// many bars whose marks range from a few digits to nine (a mark wider than several bars beside narrow
// ones): no two marks shown overlap, wherever they lie along the axis.
TEST(LcaCharts, SideMarksStayOffTheOtherBars) {
  struct Case {
    const char* picture;
    TTabImpactGraphique recs;
    int tallMarks;
  };
  Case cases[] = {{"side_marks_off_bars", {}, 3}, {"side_marks_of_many_bars", {}, 2}};
  for (int i = 0; i < 6; ++i) cases[0].recs << Rec(i % 2 ? 1.56e8 : 356900.5, i % 2 ? kBlue : kTeal);
  for (int i = 0; i < 60; ++i)
    cases[1].recs << Rec(i % 5 == 0 ? 1.56e8 + i : i % 5 == 3 ? 9.5e7 : 356.5 * i, kBlue);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    const TTabImpactGraphique& recs = c.recs;
    Indicators ind;
    Charts charts;
    QChart* chart = SideChartWithMarks(charts, ind, recs);
    TShownChart view(chart);
    QAbstractSeries* any = chart->series().first();
    QList<QRectF> bars;
    for (int i = 0; i < recs.size(); ++i)
      bars << QRectF(chart->mapToPosition(QPointF(i + 1 - 0.49, 0), any),
                     chart->mapToPosition(QPointF(i + 1 + 0.49, recs[i].impacts[1]), any))
                  .normalized();
    const QList<TChartMark> marks = ChartMarks(chart);
    ASSERT_EQ(marks.size(), recs.size());
    for (const TChartMark& m : marks) EXPECT_FALSE(m.text.contains('E')) << m.text.toStdString();
    const QList<QRectF> shown = ShownChartMarkRects(chart);
    EXPECT_GE(shown.size(), c.tallMarks);  // the tall bars' marks
    EXPECT_LT(shown.size(), recs.size());
    for (int i = 0; i < shown.size(); ++i) {
      const QRectF& box = shown[i];
      int over = 0;
      for (const QRectF& bar : bars) over += bar.intersects(box);
      EXPECT_EQ(over, 0) << box.x() << " " << box.y();
      for (int j = i + 1; j < shown.size(); ++j) EXPECT_FALSE(box.intersects(shown[j])) << i << " " << j;
    }
    Save(view.grab(), c.picture);
  }
}

// Value axes and the gauge's scale are ticked at round numbers; a series whose colour would vanish on the
// plot (the white of older preferences) is outlined, so the chart check passes.
TEST(LcaCharts, RoundTicksAndSeriesThatShowOnThePlot) {
  Indicators ind;
  Charts charts;
  TTabImpactGraphique recs;
  const TLCAPrefs prefs = DefaultLCAPrefs();
  recs << Rec(1234.5, prefs.colManufacturing, 1, "Fabrication") << Rec(217.4, 0xFFFFFF, 1, "white")
       << Rec(412.3, prefs.colElimination, 1, "Elimination") << Rec(98.7, prefs.colTransport, 1, "Transport");
  TChartParams params;
  params.chartType = TChartTypes::stacked;
  DisplayImpactCharts(charts.all(), ind.list, recs, params);
  for (int k = 0; k < LCAIndCount; ++k) {
    QChart* chart = charts.c[k].get();
    EXPECT_TRUE(IllegibleChart(chart, "stacked").isEmpty())
        << IllegibleChart(chart, "stacked").join('\n').toStdString();
    auto* ay = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    ASSERT_NE(ay, nullptr);
    EXPECT_EQ(ay->tickType(), QValueAxis::TicksDynamic);
    const double steps[] = {1, 2, 2.5, 5};
    const double mantissa = ay->tickInterval() / std::pow(10.0, std::floor(std::log10(ay->tickInterval())));
    EXPECT_TRUE(std::any_of(std::begin(steps), std::end(steps), [&](double s) {
      return std::abs(s - mantissa) < 1e-9;
    })) << ay->tickInterval();
    EXPECT_DOUBLE_EQ(std::fmod(ay->max(), ay->tickInterval()), 0);
  }
  // The gauge: scale 0 .. max(a + b, 1.1 c) = 869805, ticks every 200000.
  QChart gauge;
  DisplayLimitGauge(&gauge, "NRE", 60, 790732, 300000, 500000, 1000, limNone, nullptr);
  auto* ax = qobject_cast<QValueAxis*>(gauge.axes(Qt::Horizontal).value(0));
  ASSERT_NE(ax, nullptr);
  EXPECT_DOUBLE_EQ(ax->tickInterval(), 200000);
  EXPECT_DOUBLE_EQ(ax->tickAnchor(), 0);
  EXPECT_EQ(ax->labelFormat(), "%.0f");
  EXPECT_TRUE(IllegibleChart(&gauge, "gauge").isEmpty());
}

// A chart too short for all its ticks keeps those its labels have room for, none drawn cut ("..."), still at
// round numbers; a tall one keeps them all.
TEST(LcaCharts, ShortChartsKeepTheTicksTheirLabelsHaveRoomFor) {
  Indicators ind;
  Charts charts;
  DisplayImpactCharts(charts.all(), ind.list, {Rec(3.7, kBlue), Rec(1.2, kTeal)}, TChartParams{});
  QChart* chart = charts.c[0].get();
  QChartView view(chart);
  view.show();
  const int heights[] = {140, 200, 900};
  for (const int height : heights) {
    view.resize(kW, height);
    QApplication::processEvents();
    EXPECT_TRUE(IllegibleChart(chart, "short").isEmpty())
        << height << ": " << IllegibleChart(chart, "short").join('\n').toStdString();
  }
  auto* ay = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
  ASSERT_NE(ay, nullptr);
  EXPECT_DOUBLE_EQ(ay->tickInterval(), NiceTicks(TChartRange{ay->min(), ay->max()}, 6).interval);
  view.setChart(new QChart);
}

// Tick labels and value marks are written in the display's numbers of the language (FormatDisplayNumber):
// thousands grouped by an apostrophe in German, by a comma in English, never "217451.3".
TEST(LcaCharts, AxisAndValueLabelsGroupTheThousands) {
  Indicators ind;
  const int saved = DisplayLanguage();
  struct Case {
    int lang;
    QString grouped;
  };
  for (const Case& c : {Case{1, QString::fromUtf8("217’451.3")}, Case{2, QStringLiteral("217,451.3")}}) {
    SCOPED_TRACE(c.lang);
    SetDisplayLanguage(c.lang);
    const QChar group = QLocale().groupSeparator().at(0);
    QChart* chart = new QChart;
    QChartView view(chart);
    view.resize(kW, kH);
    view.show();
    TChartParams p;
    p.chartType = TChartTypes::side;
    p.showValues = 1;
    p.axis = true;
    DrawSideChart(chart, ind.list[0], LCAIndPosFirst, {Rec(217451.3, kBlue), Rec(98765.4, kTeal)}, p);
    QApplication::processEvents();
    EXPECT_EQ(MarkTexts(chart), (QStringList{c.grouped, FormatDisplayNumber(98765.4, 1)}));
    // The tick labels drawn on the vertical axis: each one a tick of the axis in the display's numbers.
    auto* ay = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    ASSERT_NE(ay, nullptr);
    const int decimals = ay->labelFormat().mid(2, 1).toInt();
    QStringList ticks;
    for (double v = ay->tickAnchor(); v <= ay->max() + 1e-9; v += ay->tickInterval())
      if (v >= ay->min() - 1e-9) ticks << FormatDisplayNumber(v, decimals);
    QStringList drawn;
    for (QGraphicsItem* item : chart->scene()->items())
      if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
        if (ticks.contains(text->toPlainText())) drawn << text->toPlainText();
    EXPECT_GE(drawn.size(), 2) << ticks.join(' ').toStdString();
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const QString& t) { return t.contains(group); }))
        << drawn.join(' ').toStdString();
  }
  SetDisplayLanguage(saved);
}
