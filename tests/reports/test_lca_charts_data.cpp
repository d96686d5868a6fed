// The arithmetic of the LCA charts: the target gauge and its rating strip, titles, marks, limit lines and
// axis ranges. Expected values are worked out by hand from the gauge's rules.
#include <gtest/gtest.h>
#include <QLocale>

#include <cmath>
#include <limits>
#include <vector>

#include "uLCAChartsData.h"
#include "uLCAPrefs.h"
#include "uLCAUtilsResults.h"

namespace {

int Rgb(int r, int g, int b) {
  return r | (g << 8) | (b << 16);
}

const int kYellow = Rgb(255, 255, 0), kDarkGreen = Rgb(0, 100, 0), kRed = Rgb(255, 0, 0);
const int kDarkOrange = Rgb(255, 140, 0), kGreenYellow = Rgb(173, 255, 47), kGreen = Rgb(0, 128, 0);
const int kLightGreen = Rgb(0xCC, 0xFF, 0xB2), kLightOrange = Rgb(0xFF, 0xE0, 0xA3),
          kLightRed = Rgb(0xFF, 0x99, 0x99);

struct GaugeCase {
  TLCAThreshold threshold;
  double a, b, c;  // limit, target, project value
  bool visible;
  double min, max;
  int band;  // 0: no strip
  int barColor;
  bool targetLine, limitLine;
};

}  // namespace

TEST(LimitGauge, ScaleBandAndColourFollowTheThreshold) {
  const GaugeCase cases[] = {
      // limSNBS: scale from b − 1.5 (a − b) = 0 to 1.8a = 180; bands over 1.5a, 1.2a, a, 80, b.
      {limSNBS, 100, 60, 115, true, 0, 180, 3, kYellow, true, true},
      {limSNBS, 100, 60, 60, true, 0, 180, 6, kDarkGreen, true, true},
      {limSNBS, 100, 60, 151, true, 0, 180, 1, kRed, true, true},
      {limSNBS, 100, 60, 150, true, 0, 180, 2, kDarkOrange, true, true},
      {limSNBS, 100, 60, 81, true, 0, 180, 4, kGreenYellow, true, true},
      {limSNBS, 100, 60, 80, true, 0, 180, 5, kGreen, true, true},
      // 80 − 1.5 × 20 = 50 .. 1.8 × 100; 90 is the border of bands 4 and 5.
      {limSNBS, 100, 80, 90, true, 50, 180, 5, kGreen, true, true},
      {limSNBS, 100, 80, 91, true, 50, 180, 4, kGreenYellow, true, true},
      // Other thresholds: 0 .. max(a + b, 1.1c) with both values, else max(2 (a + b), 1.1c).
      {limSIA2040_2017, 100, 60, 50, true, 0, 160, 0, kLightGreen, true, true},
      {limSIA2040_2017, 100, 60, 70, true, 0, 160, 0, kLightOrange, true, true},
      {limSIA2040_2017, 100, 60, 200, true, 0, 220, 0, kLightRed, true, true},
      {limMinergieEco, 0, 50, 10, true, 0, 100, 0, kLightGreen, true, false},
      {limMinergieEco, 0, 50, 120, true, 0, 132, 0, kLightRed, true, false},
      {limNone, -1, 50, 40, true, 0, 98, 0, kLightGreen, true, false},  // limit −1: no limit line
      // a + b = 0: nothing to show.
      {limSNBS, 0, 0, 10, false, 0, 0, 0, 0, false, false},
      {limSIA2040_2017, 50, -50, 10, false, 0, 0, 0, 0, false, false},
  };
  for (const GaugeCase& k : cases) {
    SCOPED_TRACE(testing::Message() << k.threshold << " a=" << k.a << " b=" << k.b << " c=" << k.c);
    const TLimitGauge g = LimitGaugeLayout("NRE [MJ]", k.c, k.b, k.a, k.threshold);
    EXPECT_EQ(g.visible, k.visible);
    if (!k.visible) continue;
    EXPECT_NEAR(g.scale.min, k.min, 1e-9);
    EXPECT_NEAR(g.scale.max, k.max, 1e-9);
    EXPECT_EQ(g.bands, k.band != 0);
    EXPECT_EQ(g.band, k.band);
    EXPECT_EQ(g.barColor, k.barColor);
    EXPECT_EQ(g.title, k.threshold == limSNBS ? QString() : QString("NRE [MJ]"));
    EXPECT_EQ(g.targetLine, k.targetLine);
    EXPECT_EQ(g.limitLine, k.limitLine);
    EXPECT_EQ(g.value, k.c);
  }
}

TEST(LimitGauge, LineLabelsHaveUpToTwoDecimals) {
  QLocale saved;
  QLocale::setDefault(QLocale::c());
  const TLimitGauge g = LimitGaugeLayout("", 10, 66.666, 100.5, limSNBS);
  EXPECT_EQ(g.targetLabel, "66.67");
  EXPECT_EQ(g.limitLabel, "100.5");
  QLocale::setDefault(saved);
}

TEST(RatingStrip, BandWidthsFollowTheScale) {
  struct Case {
    double a, b, min, max;
    int width;
    std::array<int, 7> widths;
  };
  const Case cases[] = {
      // R = 180: band 6 60/180, bands 5 and 4 20/180 each, band 3 20/180, band 2 30/180, band 1 the rest.
      {100, 60, 0, 180, 360, {0, 60, 60, 40, 40, 40, 120}},
      {100, 60, 0, 180, 100, {0, 17, 17, 11, 11, 11, 33}},  // 33.3, 11.1, 11.1, 11.1, 16.7 rounded
      {100, 80, 50, 180, 260, {0, 60, 60, 40, 20, 20, 60}},
      {100, 60, 0, 0, 300, {0, 300, 0, 0, 0, 0, 0}},  // no scale: band 1 takes everything
      {100, 60, 0, 180, 0, {0, 0, 0, 0, 0, 0, 0}},
      // Limit below target: bands 5 and 4 would be negative and get nothing; band 6 100/180, band 3
      // 12/180, band 2 18/180.
      {60, 100, 0, 180, 360, {0, 100, 36, 24, 0, 0, 200}},
  };
  for (const Case& k : cases)
    EXPECT_EQ(RatingBandWidths(k.a, k.b, {k.min, k.max}, k.width), k.widths)
        << k.a << " " << k.b << " " << k.width;
}

TEST(RatingStrip, MarginsCentreTheStripUnderThePlot) {
  EXPECT_EQ(RatingBandMargin(400, 350), 25);
  EXPECT_EQ(RatingBandMargin(400, 351), 25);  // 24.5 to the nearest integer, half away from zero
  EXPECT_EQ(RatingBandMargin(400, 353), 24);  // 23.5
  EXPECT_EQ(RatingBandOf(100, 60, std::numeric_limits<double>::quiet_NaN()), 1);
}

TEST(ChartTexts, TitleCarriesTheUnitAndItsDivisor) {
  TLCAIndicator gwp;
  gwp.abr = "GWP";
  gwp.unity = "kg CO2-eq";
  // Without reference data the divisors are the French defaults.
  EXPECT_EQ(IndicatorChartTitle(&gwp, false, false), "GWP [kg CO2-eq]");
  EXPECT_EQ(IndicatorChartTitle(&gwp, true, true), "GWP [kg CO2-eq/m²an]");
  EXPECT_EQ(IndicatorChartTitle(&gwp, true, false), "GWP [kg CO2-eq/m²]");
  EXPECT_EQ(IndicatorChartTitle(&gwp, false, true), "GWP [kg CO2-eq/a]");
  EXPECT_EQ(IndicatorChartTitle(nullptr, true, true), "");
}

TEST(ChartTexts, MarksShowTheValueOrTheElementNumber) {
  QLocale saved;
  QLocale::setDefault(QLocale(QLocale::French, QLocale::Switzerland));
  EXPECT_EQ(ChartMarkText(2, 17, 2, 12.5), "17");
  EXPECT_EQ(ChartMarkText(1, 17, 2, 12.5), "12,5");
  EXPECT_EQ(ChartMarkText(1, 17, 2, 0.004), "0,004");  // never scientific: the axis is not
  EXPECT_EQ(ChartMarkText(0, 17, 1, 3.25), "3,3");     // halves away from zero
  QLocale::setDefault(saved);
}

TEST(ChartLines, TargetAndLimitAreTheSumsOfConstructionAndOperation) {
  struct Case {
    bool show;
    double matL1, explL1, matL2, explL2, mobL1;
    bool draw;
    double target, limit;
  };
  const Case cases[] = {
      {true, 15, 10, 30, 5, 99, true, 25, 35},  // mobility is not part of it
      {false, 15, 10, 30, 5, 0, false, 25, 35},
      {true, 0, 0, 30, 5, 0, true, 0, 35},  // target 0, limit positive: both lines
      {true, 0, 0, 0, 0, 7, false, 0, 0},
  };
  for (const Case& k : cases) {
    TChartParams p;
    p.showLimits = k.show;
    p.limits[3].mat = {k.matL1, k.matL2};
    p.limits[3].expl = {k.explL1, k.explL2};
    p.limits[3].mob = {k.mobL1, k.mobL1};
    const TChartLimitLines l = ChartLimitLines(p, 3);
    EXPECT_EQ(l.draw, k.draw);
    EXPECT_EQ(l.target, k.target);
    EXPECT_EQ(l.limit, k.limit);
    EXPECT_FALSE(ChartLimitLines(p, 1).draw);  // another position has no limits
  }
}

TEST(ChartAxes, RangesOfTheBottomAndValueAxes) {
  // Three bars at 1, 2, 3 on 0..4: a quarter, half and three quarters of the plot width.
  EXPECT_EQ(SideChartRange(3), (TChartRange{0, 4}));
  EXPECT_EQ(SideChartRange(1), (TChartRange{0, 2}));
  EXPECT_EQ(SideChartRange(0), (TChartRange{0, 2}));

  TTabTabImpactGraphique series;
  EXPECT_EQ(EvolutionChartRange(series), (TChartRange{1, 1}));
  series.append(TTabImpactGraphique(5));
  series.append(TTabImpactGraphique(8));
  EXPECT_EQ(EvolutionChartRange(series), (TChartRange{1, 5}));  // the first series counts

  EXPECT_EQ(ChartValueRange({3, -2, 7}), (TChartRange{-2, 7}));
  EXPECT_EQ(ChartValueRange({4, 9}), (TChartRange{0, 9}));
  EXPECT_EQ(ChartValueRange({}), (TChartRange{0, 1}));
  EXPECT_EQ(ChartValueRange({5, std::numeric_limits<double>::quiet_NaN()}), (TChartRange{0, 5}));
}

TEST(ChartRecords, AddAndAppendFillTheirFields) {
  TLCAImpacts i;
  i[1] = 4;
  TTabImpactGraphique tab;
  AddImpactGraphique(tab, i, 0x123456, Qt::BDiagPattern, 2, "Walls", true);
  AppendImpactGraphique(tab, i, 0x654321);
  ASSERT_EQ(tab.size(), 2);
  EXPECT_EQ(tab[0].nom, "Walls");
  EXPECT_EQ(tab[0].id, 2);
  EXPECT_EQ(tab[0].brushStyle, Qt::BDiagPattern);
  EXPECT_TRUE(tab[0].selected);
  EXPECT_EQ(tab[0].idElem, 0);
  EXPECT_EQ(tab[1].couleur, 0x654321);
  EXPECT_EQ(tab[1].brushStyle, Qt::SolidPattern);
  EXPECT_EQ(tab[1].id, 0);
  EXPECT_EQ(tab[1].impacts, i);
}

// Ticks fall on round numbers whatever the range: 1, 2, 2.5 or 5 times a power of ten.
TEST(ChartAxes, NiceTicksAreRoundNumbers) {
  struct Case {
    TChartRange range;
    int maxTicks;
    double anchor, interval;
    int decimals;
  };
  for (const Case& c : {Case{{0, 869805}, 6, 0, 200000, 0},  // a gauge scale: no 217451.3
                        Case{{0, 1}, 6, 0, 0.2, 1}, Case{{0, 10}, 6, 0, 2, 0}, Case{{0, 11}, 6, 0, 2.5, 1},
                        Case{{-37, 122}, 6, 0, 50, 0}, Case{{12.3, 12.9}, 6, 12.4, 0.2, 1},
                        Case{{57, 180}, 6, 75, 25, 0}, Case{{0.001, 0.0042}, 5, 0.001, 0.001, 3}}) {
    const TChartTicks t = NiceTicks(c.range, c.maxTicks);
    EXPECT_NEAR(t.interval, c.interval, c.interval * 1e-9) << c.range.min << ".." << c.range.max;
    EXPECT_NEAR(t.anchor, c.anchor, c.interval * 1e-9) << c.range.min << ".." << c.range.max;
    EXPECT_EQ(t.decimals, c.decimals) << c.range.min << ".." << c.range.max;
    EXPECT_LE((c.range.max - t.anchor) / t.interval, c.maxTicks);
  }
  // An empty or broken range keeps one tick at its start.
  EXPECT_DOUBLE_EQ(NiceTicks({5, 5}, 6).anchor, 5);
  EXPECT_DOUBLE_EQ(NiceTicks({0, std::numeric_limits<double>::infinity()}, 6).interval, 1);
  // A value axis is widened to whole ticks.
  EXPECT_EQ(NiceRange({0, 1045.2}, 6), (TChartRange{0, 1250}));
  EXPECT_EQ(NiceRange({-12, 95}, 6), (TChartRange{-25, 100}));
}

// Every colour of the default preferences shows on a white plot, the named colours that one chart can
// draw together are told apart, and a colour that does not show gets a darker outline.
TEST(ChartColours, DefaultsShowOnTheWhitePlot) {
  const int white = 0xFFFFFF;
  const TLCAPrefs p = DefaultLCAPrefs();
  const std::vector<int> building{
      p.colManufacturing,   p.colReplacement,   p.colElimination,    p.colTransport,
      p.colTecProd,         p.colTecDistrib,    p.colTecSanitary,    p.colTecElectrical,
      p.colTecVentilation,  p.colTecSTC,        p.colTecPV,          p.colEnergyHeating,
      p.colEnergyDHW,       p.colEnergyCooling, p.colEnergyLighting, p.colEnergyVentilation,
      p.colEnergyEquipment, p.colExcavations};
  for (const int c : building) EXPECT_GE(ChartColorDistance(c, white), ChartMinBackgroundDistance) << c;
  for (std::size_t i = 0; i < building.size(); ++i)
    for (std::size_t j = i + 1; j < building.size(); ++j)
      EXPECT_GE(ChartColorDistance(building[i], building[j]), ChartMinSeriesDistance) << i << " " << j;
  for (const int total : {p.colTotalMaterials, p.colTotalTechnical, p.colTotalEnergy, p.colExcavations})
    EXPECT_GE(ChartColorDistance(total, white), ChartMinBackgroundDistance) << total;
  for (int i = 0; i + 1 < int(p.colors.size()); ++i) {
    const int c = LCAResultColor(p, i);
    const int shown = ChartOutlineColor(c, white) == LCAColorNone ? c : ChartOutlineColor(c, white);
    EXPECT_GE(ChartColorDistance(shown, white), ChartMinBackgroundDistance) << i;
  }
  EXPECT_EQ(ChartOutlineColor(0x0000FF, white), LCAColorNone);
  EXPECT_EQ(ChartOutlineColor(white, white) & 0xFF, 115);  // white gets a mid-grey outline
  EXPECT_DOUBLE_EQ(ChartColorDistance(0x123456, 0x123456), 0);
}
