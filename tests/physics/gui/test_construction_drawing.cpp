// Construction drawings rendered offscreen into images and read back at chosen pixels: the cross-section's
// layer order, colours, hatches and widths, its turned forms for roofs and floors, and the Glaser diagram's
// saturation and vapour-pressure curves, which meet where the condensation check finds condensation and
// stay apart where it finds none. The images are saved under the build folder (drawings/).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "../PhysicsTestSupport.h"
#include "uConstructionDraw.h"
#include "uConstructionDrawing.h"
#include "uConstructionMaterial.h"
#include "uGlaser.h"
#include "uOrmaCalcOptions.h"

namespace {

using physicstest::L;
using physicstest::Pick;
using physicstest::S;

QRgb Rgb(int r, int g, int b) {
  return qRgb(r, g, b);
}

void Save(const QImage& image, const char* name) {
  const QString dir = QCoreApplication::applicationDirPath() + "/drawings";
  QDir().mkpath(dir);
  EXPECT_TRUE(image.save(dir + "/" + name + ".png"));
}

QImage NewImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::gray);
  return image;
}

struct Drawing : ::testing::Test {
  physicstest::MaterialStore store{"D"};

  const TMaterial* Mat(TMaterialsDBGroupKind group, long double lambda = 0.5L, long double mu = 10) {
    TMaterialValues v;
    v.groupKind = group;
    v.conductivity = lambda;
    v.muMin = v.muMax = mu;
    v.emissivity = 0.9L;
    v.density = 1000;
    return store.Add(v);
  }
  static QRgb GroupRgb(TMaterialsDBGroupKind g, double shade = 0) {
    return ShadeColor(ColorOfBGR(GroupKindColor(g)), shade).rgb();
  }
};

// The most frequent colour of a rectangle and the number of black pixels in it.
std::pair<QRgb, int> Dominant(const QImage& image, const QRect& r) {
  std::map<QRgb, int> counts;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ++counts[image.pixel(x, y)];
  QRgb best = 0;
  int n = -1;
  for (const auto& [rgb, count] : counts)
    if (count > n) {
      best = rgb;
      n = count;
    }
  const auto black = counts.find(qRgb(0, 0, 0));
  return {best, black == counts.end() ? 0 : black->second};
}

// Runs of one colour along a row: colour -> number of pixels.
std::map<QRgb, int> RowCounts(const QImage& image, int y) {
  std::map<QRgb, int> counts;
  for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  return counts;
}

}  // namespace

TEST_F(Drawing, CrossSectionShowsLayersInOrderWithTheirGroupColoursAndHatches) {
  const std::array<TMaterialsDBGroupKind, 4> groups = {mdbGrpPlaster, mdbGrpMasonry, mdbGrpInsulation,
                                                       mdbGrpRender};
  const long double thick[4] = {0.015L, 0.175L, 0.16L, 0.02L};
  TMatSection s;
  for (std::size_t i = 0; i < groups.size(); ++i) s.layers.push_back(L(Mat(groups[i]), thick[i]));
  s.layers[1].OtherOptions.include(layOptNotRenewed);  // kept masonry: lighter
  TConstruction c(nullptr, {s});
  const int w = 400, h = 200;
  QImage image = NewImage(w, h);
  TGraphicPositions p;
  {
    QPainter painter(&image);
    p = c.DrawTo(painter, w, h, false);
  }
  Save(image, "section_wall");
  ASSERT_EQ(p.size(), 2u);
  ASSERT_EQ(p[0].x.size(), 5u);
  // Interior margin and the white frame around the drawing.
  EXPECT_EQ(image.pixel(2, h / 2), Rgb(255, 255, 255));
  EXPECT_EQ(image.pixel(w - 2, h / 2), Rgb(255, 255, 255));
  const double total = 0.37;
  int x = DrawMarginPixels;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    SCOPED_TRACE(i);
    const int width = int(thick[i] / total * (w - 2 * DrawMarginPixels) + 0.5);
    EXPECT_NEAR(p[0].x[i], x, 2);
    const QRect inner(p[0].x[i] + 1, p[0].y + 1, p[0].x[i + 1] - p[0].x[i] - 2, p[1].y - p[0].y - 2);
    const auto [colour, blacks] = Dominant(image, inner);
    EXPECT_EQ(colour, GroupRgb(groups[i], i == 1 ? NotRenewedShade : 0));
    // Hatched groups show their hatch (black, or grey for the kept layer); render is plain.
    if (groups[i] == mdbGrpRender) {
      EXPECT_EQ(blacks, 0);
    } else if (i != 1) {
      EXPECT_GT(blacks, inner.width() * inner.height() / 20);
    }
    x += width;
  }
  // Layer outlines are black.
  EXPECT_EQ(image.pixel(p[0].x[2], h / 2), Rgb(0, 0, 0));
}

TEST_F(Drawing, LayerWidthsAreProportionalToThickness) {
  // Plain groups of distinct colours; one thin layer keeps its minimum width.
  const std::array<TMaterialsDBGroupKind, 5> groups = {mdbGrpComposite, mdbGrpGlas, mdbGrpMetal, mdbGrpOthers,
                                                       mdbGrpPlastics};
  const long double thick[5] = {0.05L, 0.1L, 0.2L, 0.15L, 0.001L};
  TMatSection s;
  for (std::size_t i = 0; i < groups.size(); ++i) s.layers.push_back(L(Mat(groups[i]), thick[i]));
  TConstruction c(nullptr, {s});
  const int w = 510, h = 120;
  QImage image = NewImage(w, h);
  {
    QPainter painter(&image);
    c.DrawTo(painter, w, h, true);
  }
  Save(image, "section_widths");
  const std::map<QRgb, int> counts = RowCounts(image, h / 2);
  // 500 px: the thin layer is raised to 6 px (share 0.012), the others share 494 px in proportion.
  const double thickTotal = 0.5;
  for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
    SCOPED_TRACE(i);
    const double expected = thick[i] / thickTotal * 494;
    const auto it = counts.find(GroupRgb(groups[i]));
    ASSERT_NE(it, counts.end());
    EXPECT_NEAR(it->second + 2, expected, 2);  // the cell less its two outlines
  }
  const auto thin = counts.find(GroupRgb(mdbGrpPlastics));
  ASSERT_NE(thin, counts.end());
  EXPECT_EQ(thin->second, DrawMinCellPixels - 2);  // between its two outlines
}

TEST_F(Drawing, SectionsStackAndAnOffsetLeavesAnEmptyCell) {
  const TMaterial* a = Mat(mdbGrpComposite);
  const TMaterial* b = Mat(mdbGrpGlas);
  TMatSection second = S({L(b, 0.2L)}, 1);
  second.offset = 0.1L;
  TConstruction c(nullptr, {S({L(a, 0.3L)}, 1), second});
  const int w = 310, h = 210;
  QImage image = NewImage(w, h);
  {
    QPainter painter(&image);
    c.DrawTo(painter, w, h, false);
  }
  EXPECT_EQ(image.pixel(150, 50), GroupRgb(mdbGrpComposite));
  EXPECT_EQ(image.pixel(50, 150), Rgb(255, 255, 255));  // before the offset
  EXPECT_EQ(image.pixel(250, 150), GroupRgb(mdbGrpGlas));
}

TEST_F(Drawing, RoofsAndFloorsAreTurnedAndThePainterIsLeftAsItWas) {
  const TMaterial* inside = Mat(mdbGrpComposite);
  const TMaterial* outside = Mat(mdbGrpGlas);
  TConstruction c(nullptr, {S({L(inside, 0.1L), L(outside, 0.1L)})});
  const int w = 200, h = 300;
  struct Case {
    TParentEnveloppeType type;
    QPoint insidePixel, outsidePixel;
  };
  const Case cases[] = {
      {evtp_wall, {50, 150}, {150, 150}},
      {evtp_roof, {100, 250}, {100, 50}},   // interior below
      {evtp_floor, {100, 50}, {100, 250}},  // interior above
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.type));
    QImage image = NewImage(w, h);
    QPainter painter(&image);
    const QTransform before = QTransform::fromScale(1, 1);
    painter.setTransform(before);
    const QPen pen(Qt::green, 3);
    const QBrush brush(Qt::red, Qt::Dense3Pattern);
    painter.setPen(pen);
    painter.setBrush(brush);
    const TGraphicPositions p = c.Draw2(painter, w, h, k.type, false);
    EXPECT_EQ(painter.transform(), before);
    EXPECT_EQ(painter.pen(), pen);
    EXPECT_EQ(painter.brush(), brush);
    painter.end();
    if (k.type == evtp_roof) Save(image, "section_roof");
    EXPECT_EQ(image.pixel(k.insidePixel), GroupRgb(mdbGrpComposite));
    EXPECT_EQ(image.pixel(k.outsidePixel), GroupRgb(mdbGrpGlas));
    ASSERT_EQ(p.size(), 2u);
    // Positions of the unturned drawing: its width is the height of a roof or floor.
    EXPECT_EQ(p[0].x.back(), (k.type == evtp_wall ? w : h) - DrawMarginPixels);
  }
}

TEST_F(Drawing, MarksOfVentilationHeatingAndFasteners) {
  const TMaterial* air = Mat(mdbGrpAir, 0.025L, 1);
  const TMaterial* board = Mat(mdbGrpComposite);
  TMatLayer ventilated = L(air, 0.1L);
  ventilated.AirOption = airStrongVentilExt;
  TMatLayer heated = L(board, 0.1L);
  heated.OtherOptions.include(layOptIntegratedHeating);
  TMatLayer fixed = L(board, 0.1L);
  fixed.MechFastener.MeFaType = mfChi;
  fixed.MechFastener.MeFaChi = 0.002L;
  fixed.MechFastener.MeFaNumPerM2 = 4;
  TMatLayer plain = L(board, 0.1L);
  TConstruction c(nullptr, {S({ventilated, heated, fixed, plain})});
  const int w = 410, h = 200;
  QImage image = NewImage(w, h);
  TGraphicPositions p;
  {
    QPainter painter(&image);
    p = c.DrawTo(painter, w, h, false);
  }
  Save(image, "section_marks");
  ASSERT_EQ(p[0].x.size(), 5u);
  auto count = [&](int cell, QRgb rgb) {
    int n = 0;
    for (int y = p[0].y + 1; y < p[1].y - 1; ++y)
      for (int x = p[0].x[cell] + 1; x < p[0].x[cell + 1] - 1; ++x) n += image.pixel(x, y) == rgb;
    return n;
  };
  const QRgb wave = Rgb(46, 190, 197), heating = Rgb(249, 44, 0), fastener = Rgb(192, 242, 255);
  EXPECT_GT(count(0, wave), 4 * (p[1].y - p[0].y) / 2);  // four waves for strong ventilation
  EXPECT_GT(count(1, heating), 0);
  EXPECT_GT(count(2, fastener), 0);
  for (const QRgb mark : {wave, heating, fastener}) EXPECT_EQ(count(3, mark), 0);
  EXPECT_EQ(count(1, wave), 0);
  EXPECT_EQ(count(0, heating), 0);
}

// The samples of the report's legend carry the mark they explain, as the cross-section draws it, and no
// other.
TEST_F(Drawing, LegendSamplesCarryTheirMarkOnly) {
  const QRgb wave = Rgb(46, 190, 197), heating = Rgb(249, 44, 0), fastener = Rgb(192, 242, 255),
             voidMark = Rgb(34, 34, 255), masonry = GroupRgb(mdbGrpMasonry),
             masonryKept = GroupRgb(mdbGrpMasonry, NotRenewedShade);
  struct Case {
    TDrawingMark mark;
    const char* name;
    QRgb shown;
  };
  const Case cases[] = {{TDrawingMark::integratedHeating, "heating", heating},
                        {TDrawingMark::notRenewed, "not_renewed", masonryKept},
                        {TDrawingMark::airVoids, "air_voids", voidMark},
                        {TDrawingMark::ventilatedAir, "ventilated", wave},
                        {TDrawingMark::fasteners, "fasteners", fastener}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image = NewImage(60, 40);
    {
      QPainter painter(&image);
      painter.translate(5, 3);
      DrawMarkSample(painter, QRect(0, 0, 48, 32), c.mark);
      EXPECT_EQ(painter.transform(), QTransform::fromTranslate(5, 3));  // the painter as it was
    }
    Save(image, ("legend_sample_" + std::string(c.name)).c_str());
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    EXPECT_GT(counts[c.shown], 0);
    for (const QRgb other : {wave, heating, fastener, voidMark, masonryKept}) {
      if (other != c.shown) {
        EXPECT_EQ(counts[other], 0) << std::hex << other;
      }
    }
    // Only the layer kept from before the renovation is drawn lighter than its material.
    if (c.mark == TDrawingMark::notRenewed) {
      EXPECT_EQ(counts[masonry], 0);
    }
    // Nothing outside the rectangle.
    EXPECT_EQ(image.pixel(2, 2), QColor(Qt::gray).rgb());
    EXPECT_EQ(image.pixel(56, 37), QColor(Qt::gray).rgb());
  }
}

// ---------------------------------------------------------------------------------------------------------
// Glaser diagram

namespace {

// 0.1 m of open insulation inside a 0.01 m board, 20 °C and 50 % inside, 80 % outside.
struct GlaserDrawing : Drawing {
  TGlaserSection Section(double tExt, long double boardMu, std::vector<TGlaserProblem>& problems) {
    std::array<double, 12> te;
    te.fill(tExt);
    const TOrmaCalcOptions o = physicstest::IsoWallClimate(20, 0.5L, te, 0.8L);
    TConstruction c(
        nullptr,
        {S({L(Mat(mdbGrpInsulation, 0.04L, 1), 0.1L), L(Mat(mdbGrpComposite, 0.2L, boardMu), 0.01L)})});
    return c.CalcGlaserSection(o, 0, problems);
  }
};

struct Curves {
  std::vector<int> sat, vap;  // rows of each curve's pixels in one column
};
Curves Column(const QImage& image, int x) {
  Curves c;
  for (int y = 0; y < image.height(); ++y) {
    const QColor px = image.pixelColor(x, y);
    if (px == GlaserSaturationColor) c.sat.push_back(y);
    if (px == GlaserVapourColor) c.vap.push_back(y);
  }
  return c;
}

// The smallest distance, in rows, of the vapour curve below the saturation curve in the column (negative
// when above); 0 when the vapour curve covers the saturation curve there; nothing without vapour pixel.
std::optional<int> Gap(const Curves& c) {
  if (c.vap.empty()) return std::nullopt;
  if (c.sat.empty()) return 0;
  return c.vap.front() - c.sat.back();
}

}  // namespace

TEST_F(GlaserDrawing, CurvesMeetWhereCondensationIsFoundAndStayApartWhereNone) {
  struct Case {
    const char* name;
    double tExt;
    long double boardMu;
    TGlaserRisk risk;
  };
  const Case cases[] = {
      {"condensation", -3, 2000, glarisk_ko},
      {"never", 12, 2000, glarisk_never},
  };
  const int w = 600, h = 400;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<TGlaserProblem> problems;
    TGlaserSection g = Section(k.tExt, k.boardMu, problems);
    ASSERT_TRUE(g.Checked);
    ASSERT_EQ(g.risk, k.risk);
    QImage image = NewImage(w, h);
    {
      QPainter painter(&image);
      const QFont font = painter.font();
      TConstruction::DrawGlaserTo(g, 1, painter, w, h, 6, gldwopt_ThickAsX, 8, true);
      EXPECT_EQ(painter.font(), font);
    }
    Save(image, k.risk == glarisk_never ? "glaser_never" : "glaser_condensation");

    // Layers by thickness over w - 150 px from x = 75: the interface at 75 + 450 x 0.1 / 0.11.
    const int interfaceX = GlaserLayersLeft + int(std::lround(450 * 0.1 / 0.11));
    EXPECT_NEAR(g.layers[0].drawIX, interfaceX, 1);
    EXPECT_EQ(g.layers[1].drawIX, GlaserLayersLeft + 450);
    EXPECT_EQ(image.pixel(interfaceX - 20, 20), GroupRgb(mdbGrpInsulation, 0.6));

    // Columns inside the construction where the curves meet, and those the legend band marks.
    std::vector<int> meeting;
    int closest = 1 << 20;
    for (int x = GlaserLayersLeft + 2; x < GlaserLayersLeft + 450 - 2; ++x) {
      const std::optional<int> gap = Gap(Column(image, x));
      if (!gap) continue;
      closest = std::min(closest, *gap);
      if (*gap <= 1) meeting.push_back(x);
    }
    std::vector<int> marked;
    for (int x = 0; x < w; ++x)
      if (image.pixelColor(x, h - GlaserLegendHeight / 2) == GlaserCondensationColor) marked.push_back(x);
    if (k.risk == glarisk_never) {
      EXPECT_GT(closest, 10);  // the vapour curve stays well below saturation
      EXPECT_TRUE(meeting.empty());
      EXPECT_TRUE(marked.empty());
      continue;
    }
    // January condenses at the interface and just inside the insulation: the band is blue over the
    // sublayers whose exterior boundary condenses, at x = 75 + 450 X / 0.11, and nowhere else.
    EXPECT_GT(g.layers[0].months[1].InterGc, 0);
    std::vector<int> expected;
    double previous = 0;
    for (const TGlaserSubLayer& sub : g.sublayers) {
      const int from = GlaserLayersLeft + int(std::lround(450 * previous / 0.11));
      const int to = GlaserLayersLeft + int(std::lround(450 * sub.X / 0.11));
      if (sub.glasers[1].Gc > 0)
        for (int x = from; x < to; ++x) expected.push_back(x);
      previous = sub.X;
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.back(), interfaceX - 1);
    EXPECT_EQ(marked, expected);
    // The curves meet in the zone; near it they run tangent, within a pixel of each other for a few
    // pixels more; away from it the vapour curve is well below saturation.
    ASSERT_FALSE(meeting.empty());
    EXPECT_TRUE(std::any_of(meeting.begin(), meeting.end(),
                            [&](int x) { return x >= expected.front() && x <= expected.back() + 1; }));
    for (const int x : meeting) {
      EXPECT_GE(x, expected.front() - 15);
      EXPECT_LE(x, expected.back() + 15);
    }
    const std::optional<int> inside = Gap(Column(image, GlaserLayersLeft + 100));
    ASSERT_TRUE(inside.has_value());
    EXPECT_GT(*inside, 10);
  }
}

// The values of both scales stand clear of their ticks: a tick touching its value reads as a minus sign
// ("-2'500" Pa). Major ticks reach 4 pixels past the axis on the labels' side; the two columns after them
// hold no ink of a label, the columns beyond do.
TEST_F(GlaserDrawing, ScaleValuesStandClearOfTheirTicks) {
  std::vector<TGlaserProblem> problems;
  TGlaserSection g = Section(-3, 2000, problems);
  const int w = 600, h = 300;
  QImage image = NewImage(w, h);
  {
    QPainter painter(&image);
    TConstruction::DrawGlaserTo(g, 1, painter, w, h, 6, gldwopt_ThickAsX, 8, true);
  }
  constexpr int kTickReach = 4, kClearColumns = 2;
  const auto inked = [&](int x) {
    int n = 0;
    for (int y = GlaserBandTop; y < h - GlaserBandBottomSpace; ++y) n += image.pixelColor(x, y) != Qt::white;
    return n;
  };
  // The pressure scale on the right (its values to the right of the axis), the temperature scale on the left.
  for (const auto& [axis, side] : {std::pair{w - GlaserAxisMargin, 1}, std::pair{GlaserAxisMargin, -1}}) {
    SCOPED_TRACE(side > 0 ? "pressure" : "temperature");
    for (int k = 1; k <= kClearColumns; ++k) EXPECT_EQ(inked(axis + side * (kTickReach + k)), 0) << k;
    int labels = 0;
    for (int k = kTickReach + kClearColumns + 1; k < GlaserAxisMargin - 1; ++k)
      labels += inked(axis + side * k);
    EXPECT_GT(labels, 0);
  }
}

TEST_F(GlaserDrawing, WidthsByResistanceAndNothingForAMonthOutOfRange) {
  std::vector<TGlaserProblem> problems;
  TGlaserSection g = Section(0, 200, problems);
  const int w = 500, h = 300;
  QImage image = NewImage(w, h);
  {
    QPainter painter(&image);
    TConstruction::DrawGlaserTo(g, 2, painter, w, h, 6, gldwopt_ResistAsX, 8, false);
  }
  // R 2.5 and 0.05 m2 K/W over 350 px (the board's 6.86 px are above the minimum).
  EXPECT_NEAR(g.layers[0].drawIWidth, 350 * 2.5 / 2.55, 1);
  EXPECT_NEAR(g.layers[0].drawScale, 350 / 2.55, 1);

  QImage blank = NewImage(w, h);
  {
    QPainter painter(&blank);
    TConstruction::DrawGlaserTo(g, 13, painter, w, h, 6, gldwopt_ThickAsX, 8, false);
  }
  QImage white(w, h, QImage::Format_RGB32);
  white.fill(Qt::white);
  EXPECT_EQ(blank, white);
}

// ---------------------------------------------------------------------------------------------------------
// Random constructions, sizes and options: every drawing ends, leaves the painter as it was, and returns
// positions that describe the rows it drew.

namespace {}  // namespace

TEST_F(GlaserDrawing, RandomConstructionsDrawWithoutFault) {
  QRandomGenerator rng(29);
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double inf = std::numeric_limits<long double>::infinity();
  std::vector<const TMaterial*> mats;
  for (int i = 0; i < 8; ++i)
    mats.push_back(Mat(i < 2 ? mdbGrpAir : TMaterialsDBGroupKind(rng.bounded(kMaterialsDBGroupCount)),
                       Pick(rng, {0.03L, 0.5L, 2.3L}), Pick(rng, {1, 10, 5000})));
  const int sizes[] = {0, 1, 7, 40, 260};
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    TMatSections sections(std::size_t(rng.bounded(5)));
    for (TMatSection& s : sections) {
      s.relativeProportion = Pick(rng, {1, 1, 3, 0, -1, 1e-9L});
      s.offset = Pick(rng, {0, 0, 0.05L, -0.1L, 1e9L});
      s.layers.resize(std::size_t(rng.bounded(6)));
      for (TMatLayer& l : s.layers) {
        l.material = rng.bounded(10) == 0 ? nullptr : mats[std::size_t(rng.bounded(int(mats.size())))];
        l.Thickness = Pick(rng, {0.2L, 0.05L, 0.001L, 0, -0.1L, 1e-13L, 1e6L, nan, inf});
        l.AirOption = TMatLayerAirOption(rng.bounded(MatLayerAirOptionCount));
        l.AirVoidsLevel = TMatLayerAirVoidsLevel(rng.bounded(MatLayerAirVoidsLevelCount));
        l.OtherOptions.set(layOptIntegratedHeating, rng.bounded(2) == 1);
        l.OtherOptions.set(layOptNotRenewed, rng.bounded(2) == 1);
        l.MechFastener.MeFaType = TMechFastType(rng.bounded(MechFastTypeCount));
        l.MechFastener.MeFaChi = l.MechFastener.MeFaNumPerM2 = Pick(rng, {0, 2, -1});
        l.MechFastener.MeFad1 = Pick(rng, {0, 0.05L, 5, -1});
      }
    }
    const int w = sizes[rng.bounded(5)], h = sizes[rng.bounded(5)];
    QImage image = NewImage(std::max(1, w), std::max(1, h));
    QPainter painter(&image);
    const QPen pen(Qt::green, 3);
    painter.setPen(pen);
    const TConstruction c(nullptr, sections);
    const TParentEnveloppeType type = TParentEnveloppeType(rng.bounded(4));
    const TGraphicPositions p = c.Draw2(painter, w, h, type, false);
    EXPECT_TRUE(painter.transform().isIdentity());
    EXPECT_EQ(painter.pen(), pen);
    if (!p.empty()) {
      EXPECT_EQ(p.size(), sections.size() + 1);
      for (std::size_t r = 0; r + 1 < p.size(); ++r) {
        EXPECT_LE(p[r].y, p[r + 1].y);
        EXPECT_TRUE(p[r].x.empty() ? p[r].layers.empty() : p[r].x.size() == p[r].layers.size() + 1);
        EXPECT_TRUE(std::is_sorted(p[r].x.begin(), p[r].x.end()));
      }
    }

    // The condensation diagram of a random two-layer wall and climate.
    std::vector<TGlaserProblem> problems;
    TGlaserSection g =
        Section(double(Pick(rng, {-20, -3, 0, 12, 20, 35})), Pick(rng, {1, 200, 1e5L}), problems);
    TConstruction::DrawGlaserTo(g, rng.bounded(15) - 1, painter, w, h, int(Pick(rng, {0, 6, 50, -1})),
                                TGlaserDrawOption(rng.bounded(3)), int(Pick(rng, {0, 8, 30})),
                                rng.bounded(2) == 1);
    EXPECT_TRUE(painter.transform().isIdentity());
    EXPECT_EQ(painter.pen(), pen);
  }
}

TEST_F(Drawing, WidgetShowsTheSectionAndNamesTheClickedLayer) {
  const TMaterial* inside = Mat(mdbGrpComposite);
  const TMaterial* outside = Mat(mdbGrpGlas);
  struct Case {
    TParentEnveloppeType type;
    QPoint insidePixel, outsidePixel;
  };
  const Case cases[] = {
      {evtp_wall, {50, 150}, {150, 150}},
      {evtp_roof, {100, 250}, {100, 50}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.type));
    TConstructionDrawing view;
    view.setSections({S({L(inside, 0.1L), L(outside, 0.1L)})}, k.type);
    view.resize(200, 300);
    const QImage image = view.grab().toImage();
    EXPECT_EQ(image.pixel(k.insidePixel), GroupRgb(mdbGrpComposite));
    EXPECT_EQ(image.pixel(k.outsidePixel), GroupRgb(mdbGrpGlas));
    QSignalSpy spy(&view, &TConstructionDrawing::cellClicked);
    QTest::mouseClick(&view, Qt::LeftButton, {}, k.outsidePixel);
    QTest::mouseClick(&view, Qt::LeftButton, {}, k.insidePixel);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(1, 1));
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy[0], (QList<QVariant>{0, 1}));
    EXPECT_EQ(spy[1], (QList<QVariant>{0, 0}));
    EXPECT_EQ(spy[2][1].toInt(), -1);
  }
}

// A diagram too narrow for its legend on one line (the element page's in Italian) puts the entries that do
// not fit on further lines, each whole, instead of cutting them at the right edge.
TEST_F(GlaserDrawing, CurveLegendTakesMoreLinesWhereItsRowIsTooNarrow) {
  std::vector<TGlaserProblem> problems;
  TGlaserDiagram view;
  view.setSection(Section(-3, 2000, problems), 1, gldwopt_ThickAsX);
  for (const int width : {1200, 420, 330}) {
    view.resize(width, 400);
    const QImage image = view.grab().toImage();
    const int legend = GlaserCurveLegendHeight(view.fontMetrics(), width);
    const int oneLine = GlaserCurveLegendHeight(view.fontMetrics(), 100000);
    if (width == 1200)
      EXPECT_EQ(legend, oneLine);
    else
      EXPECT_GT(legend, oneLine) << width;
    // Nothing drawn in the legend's last columns: no caption runs into the edge.
    int inkAtEdge = 0;
    for (int y = 400 - legend; y < 400; ++y)
      for (int x = width - 3; x < width; ++x) inkAtEdge += image.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_EQ(inkAtEdge, 0) << width;
    for (const QColor& curve : {GlaserVapourColor, GlaserSaturationColor, GlaserTemperatureColor}) {
      int seen = 0;
      for (int y = 400 - legend; y < 400; ++y)
        for (int x = 0; x < width; ++x) seen += image.pixelColor(x, y) == curve;
      EXPECT_GT(seen, 0) << width << " " << curve.name().toStdString();
    }
  }
}

TEST_F(GlaserDrawing, DiagramWidgetDrawsTheMonth) {
  std::vector<TGlaserProblem> problems;
  TGlaserDiagram view;
  view.setSection(Section(-3, 2000, problems), 1, gldwopt_ThickAsX);
  view.resize(600, 400);
  const QImage image = view.grab().toImage();
  Save(image, "glaser_widget");
  // The diagram above, the legend of its curves in a row under it.
  const int legend = GlaserCurveLegendHeight(view.fontMetrics(), 600);
  int blue = 0;
  for (int x = 0; x < 600; ++x)
    blue += image.pixelColor(x, 400 - legend - GlaserLegendHeight / 2) == GlaserCondensationColor;
  EXPECT_GT(blue, 0);
  // Every curve's sample in it, named left to right as the editor's and the report's legends name them:
  // vapour pressure, saturation pressure, temperature.
  std::vector<int> firstSeen;
  for (const QColor& curve : {GlaserVapourColor, GlaserSaturationColor, GlaserTemperatureColor}) {
    int seen = 0, first = 600;
    for (int y = 400 - legend; y < 400; ++y)
      for (int x = 0; x < 600; ++x)
        if (image.pixelColor(x, y) == curve) {
          ++seen;
          first = std::min(first, x);
        }
    EXPECT_GT(seen, 0) << curve.name().toStdString();
    firstSeen.push_back(first);
  }
  EXPECT_TRUE(std::is_sorted(firstSeen.begin(), firstSeen.end()))
      << firstSeen[0] << " " << firstSeen[1] << " " << firstSeen[2];
}
