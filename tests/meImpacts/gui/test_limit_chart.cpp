// The limit bar chart drawn offscreen: the bar, the target and the limit lines must show in the image.
#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "../test_dmlca_support.h"
#include "uHelpers.h"
#include "uLCALimitChart.h"

namespace {

constexpr int kWidth = 480, kHeight = 200;

// Renders the chart into a white image of the chart's size.
QImage Render(QChart* chart, QGraphicsScene& scene) {
  chart->setGeometry(0, 0, kWidth, kHeight);
  QApplication::processEvents();
  QImage image(kWidth, kHeight, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  scene.render(&painter, QRectF(0, 0, kWidth, kHeight), QRectF(0, 0, kWidth, kHeight));
  painter.end();
  return image;
}

bool Near(const QColor& a, const QColor& b, int tolerance = 40) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor PixelAt(const QImage& image, QPointF p) {
  return image.pixelColor(qBound(0, int(p.x()), kWidth - 1), qBound(0, int(p.y()), kHeight - 1));
}

// How many pixels of a colour a horizontal row holds between two x positions.
int CountInRow(const QImage& image, int y, int x0, int x1, const QColor& color) {
  int n = 0;
  for (int x = qMax(0, x0); x <= qMin(kWidth - 1, x1); ++x)
    if (Near(image.pixelColor(x, y), color)) ++n;
  return n;
}

}  // namespace

TEST(LimitBarChart, DrawsTheBarAndTheTwoLines) {
  QGraphicsScene scene;
  auto* chart = new QChart;
  scene.addItem(chart);
  chart->setGeometry(0, 0, kWidth, kHeight);

  const int barColor = 0xC08040;  // Windows order 0x00BBGGRR: RGB (0x40, 0x80, 0xC0)
  DrawLimitBarChart(chart, LimitBarChartLayout("GWP [kg/m²a]", 2, barColor, 40, 30, 60, LCAColorNone, true,
                                               false, limMinergieEco));
  EXPECT_EQ(chart->title(), "GWP [kg/m²a]");
  EXPECT_FALSE(chart->legend()->isVisible());
  const auto axes = chart->axes(Qt::Horizontal);
  ASSERT_EQ(axes.size(), 1);
  const auto* x = static_cast<QValueAxis*>(axes.first());
  EXPECT_DOUBLE_EQ(x->min(), 0);
  EXPECT_DOUBLE_EQ(x->max(), 80);

  const QImage image = Render(chart, scene);
  if (qEnvironmentVariableIsSet("VITREL_SAVE_CHART"))
    image.save(qEnvironmentVariable("VITREL_SAVE_CHART") + "1.png");
  QAbstractSeries* any = chart->series().first();
  const QColor bar(0x40, 0x80, 0xC0), green(0x00, 0x80, 0x00), orange(0xFF, 0x80, 0x00);

  // The bar covers 0 .. 40 at mid height and stops there.
  const int midY = int(chart->mapToPosition(QPointF(0, 50), any).y());
  const int x0 = int(chart->mapToPosition(QPointF(0, 50), any).x());
  const int x20 = int(chart->mapToPosition(QPointF(20, 50), any).x());
  const int x40 = int(chart->mapToPosition(QPointF(40, 50), any).x());
  const int x50 = int(chart->mapToPosition(QPointF(50, 50), any).x());
  const int x80 = int(chart->mapToPosition(QPointF(80, 50), any).x());
  EXPECT_TRUE(Near(PixelAt(image, QPointF(x20, midY)), bar))
      << PixelAt(image, QPointF(x20, midY)).name().toStdString();
  EXPECT_GT(CountInRow(image, midY, x0 + 2, x40 - 2, bar), (x40 - x0) * 3 / 4);
  EXPECT_EQ(CountInRow(image, midY, x40 + 3, x80, bar), 0);
  // Above the bar, the pixels are background.
  const int highY = int(chart->mapToPosition(QPointF(0, 85), any).y());
  EXPECT_EQ(CountInRow(image, highY, x0, x50, bar), 0);

  // A green vertical line at the target (30) and an orange one at the limit (60), over the whole height.
  for (double yPct : {20.0, 85.0}) {
    const QPointF target = chart->mapToPosition(QPointF(30, yPct), any);
    const QPointF limit = chart->mapToPosition(QPointF(60, yPct), any);
    EXPECT_GT(CountInRow(image, int(target.y()), int(target.x()) - 3, int(target.x()) + 3, green), 0)
        << "no target line at " << yPct << "%";
    EXPECT_GT(CountInRow(image, int(limit.y()), int(limit.x()) - 3, int(limit.x()) + 3, orange), 0)
        << "no limit line at " << yPct << "%";
    EXPECT_EQ(CountInRow(image, int(target.y()), x0, int(target.x()) - 4, green), 0);
  }
}

// The marks of the target and limit lines stand under the lines' lower ends, clear of the lines, and apart
// from each other when the lines are close (a renovation's target and limit a few per cent apart).
TEST(LimitBarChart, LineMarksUnderTheirLinesAndApart) {
  for (const double limit : {60.0, 32.0}) {
    SCOPED_TRACE(limit);
    QGraphicsScene scene;
    auto* chart = new QChart;
    scene.addItem(chart);
    chart->setGeometry(0, 0, kWidth, kHeight);
    DrawLimitBarChart(chart, LimitBarChartLayout("GWP", 2, 0xFF, 180, 30, limit, LCAColorNone, true, false,
                                                 limMinergieEco));
    QApplication::processEvents();
    std::map<QString, QRectF> marks;  // the marks' texts, in the chart's pixels
    std::map<QString, double> lineBottoms;
    for (QAbstractSeries* series : chart->series()) {
      if (auto* mark = qobject_cast<QScatterSeries*>(series); mark && series->name() != "barMark") {
        const QFontMetricsF fm(mark->pointLabelsFont());
        const QPointF at = chart->mapToPosition(mark->at(0), series);
        const double w = fm.horizontalAdvance(mark->pointLabelsFormat());
        // A mark is drawn centred above its point.
        marks[series->name()] = QRectF(at.x() - w / 2, at.y() - fm.height(), w, fm.height());
      } else if (auto* line = qobject_cast<QLineSeries*>(series)) {
        double bottom = 0;
        for (const QPointF& p : line->points())
          bottom = std::max(bottom, chart->mapToPosition(p, series).y());
        lineBottoms[series->name()] = bottom;
      }
    }
    ASSERT_EQ(marks.size(), 2u);
    for (const char* name : {"target", "limit"}) {
      const QRectF mark = marks[QString::fromLatin1(name) + "Mark"];
      ASSERT_TRUE(lineBottoms.count(QString::fromLatin1(name))) << name;
      EXPECT_GE(mark.top(), lineBottoms[QString::fromLatin1(name)] - 0.5) << name;
      EXPECT_LE(mark.bottom(), kHeight) << name;
    }
    EXPECT_FALSE(marks["targetMark"].intersects(marks["limitMark"]));
  }
}

TEST(LimitBarChart, BackgroundColourAndRedrawReplaceEverything) {
  QGraphicsScene scene;
  auto* chart = new QChart;
  scene.addItem(chart);
  chart->setGeometry(0, 0, kWidth, kHeight);
  DrawLimitBarChart(chart, LimitBarChartLayout("a", 2, 0x0000FF, 40, 30, 60, 0x00FFFF, true, false, limSNBS));
  const int seriesCount = int(chart->series().size());
  DrawLimitBarChart(chart, LimitBarChartLayout("b", 2, 0x0000FF, 10, 0, 60, 0x00FFFF, true, false, limSNBS));
  // Without a target one line and its mark fewer; nothing of the first drawing remains.
  EXPECT_EQ(int(chart->series().size()), seriesCount - 2);
  EXPECT_EQ(chart->axes().size(), 2);
  EXPECT_EQ(chart->title(), "b");

  const QImage image = Render(chart, scene);
  if (qEnvironmentVariableIsSet("VITREL_SAVE_CHART")) image.save(qEnvironmentVariable("VITREL_SAVE_CHART"));
  // Yellow background (0x00FFFF is RGB ff ff 00) near a corner of the chart, inside its margins.
  EXPECT_TRUE(Near(image.pixelColor(kWidth - 30, 25), QColor(0xFF, 0xFF, 0x00)));
}

TEST(LimitBarChart, NoTargetNoLimitLeavesTheChartUntouched) {
  QChart chart;
  auto* series = new QLineSeries;
  series->append(1, 1);
  chart.addSeries(series);
  chart.setTitle("kept");
  DrawLimitBarChart(&chart, 1, 0xFF, 12, 0, 0, LCAColorNone, true, false, limMinergieEco, true, true);
  EXPECT_EQ(chart.title(), "kept");
  ASSERT_EQ(chart.series().size(), 1);
  EXPECT_EQ(chart.series().first(), series);
  DrawLimitBarChart(nullptr, 1, 0xFF, 12, 5, 10, LCAColorNone, true, false, limMinergieEco, true, true);
}

TEST(LimitBarChart, WindowsColoursConvert) {
  EXPECT_EQ(LCAColorToQColor(0x0080FF), QColor(0xFF, 0x80, 0x00));
  EXPECT_EQ(LCAColorToQColor(0x008000), QColor(0x00, 0x80, 0x00));
  EXPECT_EQ(LCAColorToQColor(LCAColorNone).alpha(), 0);
}

TEST(LimitBarChart, TitleAndDecimalsFromTheIndicatorOfThePosition) {
  dmlcatest::Shipped s;
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7));
  QChart chart;
  for (TIndPos pos = 1; pos <= 4; ++pos) {
    DrawLimitBarChart(&chart, pos, 0xFF, 12.3456, 10, 20, LCAColorNone, true, false, limMinergieEco, true,
                      true);
    EXPECT_EQ(chart.title(), s.lca.GetIndicatorNameAndUnit(pos, true, true, false));
    EXPECT_FALSE(chart.title().isEmpty());
    const auto* mark = qobject_cast<QScatterSeries*>(chart.series().at(1));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->pointLabelsFormat(),
              FloatToStrRounded(12.3456, std::max(0, s.lca.GetIndicatorDigits(pos) - 1)));
  }
}
