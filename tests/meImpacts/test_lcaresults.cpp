// Result routines of the LCA engine: element groups, indicator values by abbreviation, energy-carrier
// quantities and unit conversions, renovated materials, rating classes and the limit-chart layout.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "uHelpers.h"
#include "uLCAArith.h"
#include "uLCAUtilsResults.h"
#include "uLuxembourg.h"

namespace {

TLCAImpacts Imp(double a, double b = 0, double c = 0, double d = 0) {
  TLCAImpacts i;
  i[1] = a;
  i[2] = b;
  i[3] = c;
  i[4] = d;
  return i;
}

TLCAElement Element(TLCAElementType typ, int nb, double area, double total, int zone = 1,
                    bool internal = false) {
  TLCAElement e;
  e.input.typ = typ;
  e.input.nb = nb;
  e.input.area = area;
  e.input.parentZoneCateg = zone;
  e.input.internal = internal;
  e.output.impTotal = Imp(total, 2 * total);
  return e;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Rating classes

TEST(LimitRatingClass, ClassesAgainstLimitAndTarget) {
  struct Case {
    double value, target, limit;
    int cls;
  } cases[] = {
      {151, 50, 100, 1},    {150.5, 50, 100, 1}, {150, 50, 100, 2},   {121, 50, 100, 2}, {120, 50, 100, 3},
      {100.01, 50, 100, 3}, {100, 50, 100, 4},   {75.01, 50, 100, 4}, {75, 50, 100, 5},  {50.01, 50, 100, 5},
      {50, 50, 100, 6},     {-10, 50, 100, 6},   {0, 0, 0, 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetLimitRatingClass(c.value, c.target, c.limit), c.cls)
        << c.value << " against target " << c.target << ", limit " << c.limit;
}

TEST(LimitRatingClass, NotANumberRatesWorst) {
  EXPECT_EQ(GetLimitRatingClass(std::numeric_limits<double>::quiet_NaN(), 50, 100), 1);
}

TEST(LimitRatingClass, ColoursRunFromRedToDarkGreen) {
  EXPECT_EQ(LimitClassColors[1], 0x0000FF);
  EXPECT_EQ(LimitClassColors[2], 0x0B69EB);
  EXPECT_EQ(LimitClassColors[3], 0x00EDFF);
  EXPECT_EQ(LimitClassColors[4], 0x00D2C9);
  EXPECT_EQ(LimitClassColors[5], 0x27AB57);
  EXPECT_EQ(LimitClassColors[6], 0x369000);
}

// ---------------------------------------------------------------------------------------------------------
// Energy

TEST(EnergyCarrierQuantity, UnitsAgainstCarrierReferences) {
  // b = consumption × cover × years = 100 × 0.5 × 60 = 3000; refArea 10; efficiency 0.9 (0.5 for the last).
  struct Case {
    TLCAEnergyUnity unity;
    TLCARef ref;
    double expected;  // before the division by the efficiency
  } cases[] = {
      {enMJ_y, TLCARef::mj, 3000},           {enMJ_y, TLCARef::kwh, 3000 / 3.6},
      {enMJ_y, TLCARef::kg, 3000 / 3.6},     {enMJ_ym2, TLCARef::mj, 30000},
      {enMJ_ym2, TLCARef::kwh, 30000 / 3.6}, {enMJ_ym2, TLCARef::m3, 30000 / 3.6},
      {enKwh_y, TLCARef::mj, 3000 * 3.6},    {enKwh_y, TLCARef::kwh, 3000},
      {enKwh_y, TLCARef::m3, 3000 * 3.6},    {enKwh_ym2, TLCARef::mj, 30000 * 3.6},
      {enKwh_ym2, TLCARef::kwh, 30000},      {enKwh_ym2, TLCARef::kg, 30000 * 3.6},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(GetEnergyCarrierQuantity(c.unity, c.ref, 60, 100, 0.9, 0.5, 10), c.expected / 0.9, 1e-9)
        << "unity " << int(c.unity) << ", reference " << int(c.ref);
  }
  // The worked figure: 100 kWh/a, cover 0.5, efficiency 0.9, 60 years, a carrier in MJ.
  EXPECT_NEAR(GetEnergyCarrierQuantity(enKwh_y, TLCARef::mj, 60, 100, 0.9, 0.5, 0), 12000, 1e-9);
}

TEST(EnergyCarrierQuantity, NoEfficiencyGivesNothing) {
  EXPECT_EQ(GetEnergyCarrierQuantity(enKwh_y, TLCARef::mj, 60, 100, 0, 0.5, 1), 0);
  EXPECT_EQ(GetEnergyCarrierQuantity(enKwh_y, TLCARef::mj, 60, 100, -1, 0.5, 1), 0);
  EXPECT_EQ(GetEnergyCarrierQuantity(enKwh_y, TLCARef::mj, 60, 100, std::nan(""), 0.5, 1), 0);
}

namespace {

TLCAEnergy Use(double consumption, TLCAEnergyUnity unity,
               std::initializer_list<std::pair<double, double>> carriers) {
  TLCAEnergy e;
  e.consumption = consumption;
  e.unity = unity;
  for (auto [cover, efficiency] : carriers) {
    TLCAEnergyVector v;
    v.input.cover = cover;
    v.input.efficiency = efficiency;
    e.vectors.append(v);
  }
  return e;
}

}  // namespace

TEST(ConvertEnergyConsumption, ConvertsBetweenUnitsAndAreas) {
  EXPECT_NEAR(ConvertEnergyConsumption(Use(36, enMJ_y, {{1, 1}}), enKwh_ym2, 2), 5, 1e-12);
  EXPECT_NEAR(ConvertEnergyConsumption(Use(5, enKwh_ym2, {{1, 1}}), enMJ_y, 2), 36, 1e-12);
  EXPECT_NEAR(ConvertEnergyConsumption(Use(10, enKwh_y, {{1, 1}}), enMJ_y, 2), 36, 1e-12);
  EXPECT_NEAR(ConvertEnergyConsumption(Use(10, enMJ_ym2, {{1, 1}}), enMJ_y, 4), 40, 1e-12);
  EXPECT_NEAR(ConvertEnergyConsumption(Use(10, enKwh_ym2, {{1, 1}}), enKwh_ym2, 4), 10, 1e-12);
  // Two carriers, one without efficiency: 0.6 × 100 / 0.8 + 0 = 75.
  EXPECT_NEAR(ConvertEnergyConsumption(Use(100, enKwh_y, {{0.6, 0.8}, {0.4, 0}}), enKwh_y, 1), 75, 1e-12);
}

TEST(ConvertEnergyConsumption, NothingWithoutAreaOrCarrier) {
  EXPECT_EQ(ConvertEnergyConsumption(Use(36, enMJ_y, {{1, 1}}), enMJ_y, 0), 0);
  EXPECT_EQ(ConvertEnergyConsumption(Use(36, enMJ_y, {}), enMJ_y, 10), 0);
}

// ---------------------------------------------------------------------------------------------------------
// Indicators by abbreviation

TEST(SetImpactByAbbreviation, SetsTheFirstMatchingPositionOnly) {
  TLCAIndicator gwp, nre, ubp, dup;
  gwp.abr = "GWP";
  nre.abr = "NRE";
  ubp.abr = "UBP";
  dup.abr = "nre";
  const TLCAIndicators current{&gwp, &nre, &ubp, &dup};
  SetLCACurrentIndicatorsSource([current] { return current; });
  TLCAImpacts i = Imp(1, 2, 3, 4);
  SetImpactByAbbreviation(i, "Nre", 9);
  EXPECT_EQ(i, Imp(1, 9, 3, 4));
  SetImpactByAbbreviation(i, "PE", 7);
  EXPECT_EQ(i, Imp(1, 9, 3, 4));
  SetLCACurrentIndicatorsSource(nullptr);
  SetImpactByAbbreviation(i, "GWP", 5);  // no module: nothing matches
  EXPECT_EQ(i, Imp(1, 9, 3, 4));
}

// ---------------------------------------------------------------------------------------------------------
// Renovated materials

TEST(HasRenovatedMaterials, OnlyInRenovatedZones) {
  TLCAElement e;
  e.sections.resize(2);
  e.sections[0].materials.resize(2);
  e.sections[1].materials.resize(1);
  e.input.isRenoZone = true;
  EXPECT_FALSE(HasRenovatedMaterials(e));
  e.sections[1].materials[0].input.renovated = true;
  EXPECT_TRUE(HasRenovatedMaterials(e));
  e.input.isRenoZone = false;
  EXPECT_FALSE(HasRenovatedMaterials(e));
  EXPECT_FALSE(HasRenovatedMaterials(TLCAElement{}));
}

// ---------------------------------------------------------------------------------------------------------
// Element groups

TEST(CalcLCAElemsOutput, GroupsElementsByType) {
  TLCABuilding b;
  b.input.catFloorArea[1] = 500;
  b.elements = {Element(LCAWall, 2, 10, 1),
                Element(LCABTK, 1, 4, 2),
                Element(LCARoof, 1, 100, 3),
                Element(LCAFloor, 1, 80, 4),
                Element(LCAWindow, 4, 2, 5),
                Element(LCADoor, 1, 2, 6),
                Element(LCAWindow, 2, 1.5, 7, 1, true),
                Element(LCAIntWall, 3, 10, 8),
                Element(LCAIntFloor, 2, 50, 9),
                Element(LCAWall, 3, 10, 10, 0)};
  TLCACalcOptions o;
  const TLCAElemsOutput out = CalcLCAElemsOutput(b, cnMinergieEco, o);
  EXPECT_EQ(out.imp[0], Imp(3, 6));
  EXPECT_DOUBLE_EQ(out.area[0], 24);
  EXPECT_EQ(out.imp[1], Imp(3, 6));
  EXPECT_DOUBLE_EQ(out.area[1], 100);
  EXPECT_EQ(out.imp[2], Imp(4, 8));
  EXPECT_DOUBLE_EQ(out.area[2], 80);
  EXPECT_EQ(out.imp[3], Imp(11, 22));
  EXPECT_DOUBLE_EQ(out.area[3], 10);
  EXPECT_EQ(out.imp[4], Imp(15, 30));  // internal window + internal wall
  EXPECT_DOUBLE_EQ(out.area[4], 33);
  EXPECT_EQ(out.imp[5], Imp(9, 18));
  EXPECT_DOUBLE_EQ(out.area[5], 100);
  // The unheated-zone wall with nb 3 and area 10 adds its area once.
  EXPECT_EQ(out.imp[6], Imp(10, 20));
  EXPECT_DOUBLE_EQ(out.area[6], 10);
}

TEST(CalcLCAElemsOutput, HeatedAndUnheatedWallCountTheirAreasDifferently) {
  TLCABuilding b;
  b.elements = {Element(LCAWall, 3, 10, 1, 0)};
  EXPECT_DOUBLE_EQ(CalcLCAElemsOutput(b, cnFreeCh, {}).area[6], 10);
  b.elements = {Element(LCAWall, 3, 10, 1, 2)};
  const TLCAElemsOutput heated = CalcLCAElemsOutput(b, cnFreeCh, {});
  EXPECT_DOUBLE_EQ(heated.area[0], 30);
  EXPECT_DOUBLE_EQ(heated.area[6], 0);
}

TEST(CalcLCAElemsOutput, QuickEstimateReplacesInternalWallsFloorsAndUnheatedZones) {
  TLCABuilding b;
  b.input.catFloorArea[0] = 120;  // unheated
  b.input.catFloorArea[1] = 400;
  b.output.impQuickInternalWalls.impTotal = Imp(100);
  b.output.impQuickInternalFloors.impTotal = Imp(200);
  b.output.impQuickZnhElements.impTotal = Imp(300);
  b.elements = {Element(LCAIntWall, 2, 10, 1), Element(LCAIntFloor, 1, 50, 2),
                Element(LCADoor, 2, 2, 3, 1, true), Element(LCAWall, 1, 30, 4, 0)};
  TLCACalcOptions o;
  o.useQuickCalc = true;
  o.quickParams.intWallAvgHeight = 2.5;
  o.quickParams.intWallDegree = degAvg;
  o.quickParams.floorAreaAgainstNH = 150;
  const TLCAElemsOutput out = CalcLCAElemsOutput(b, cnMinergieEco, o);
  EXPECT_EQ(out.imp[4], Imp(103, 6));  // the quick walls and the internal door
  EXPECT_DOUBLE_EQ(out.area[4], 2.5 * 400 * 0.4 + 4);
  EXPECT_EQ(out.imp[5], Imp(200));
  EXPECT_DOUBLE_EQ(out.area[5], 400 - 150);
  EXPECT_EQ(out.imp[6], Imp(300));
  EXPECT_DOUBLE_EQ(out.area[6], 120);  // the unheated floor area
  // With the quick estimate, an unheated-zone element goes by its type.
  EXPECT_EQ(out.imp[0], Imp(4, 8));
  EXPECT_DOUBLE_EQ(out.area[0], 30);

  // A norm without quick estimate: the groups start empty, but the option still leaves out the internal
  // walls and floors entered as elements.
  const TLCAElemsOutput free = CalcLCAElemsOutput(b, cnFreeCh, o);
  EXPECT_EQ(free.imp[4], Imp(3, 6));
  EXPECT_EQ(free.imp[5], Imp(0));
  EXPECT_EQ(free.imp[6], Imp(0));
}

TEST(CalcLCAElemsOutput, LuxembourgAutomaticInternalWallsAndFloors) {
  TLCABuilding b;
  b.input.catFloorArea[1] = 300;
  b.output.impQuickInternalWalls.impTotal = Imp(100);
  b.output.impQuickInternalFloors.impTotal = Imp(200);
  b.output.impQuickZnhElements.impTotal = Imp(300);
  b.elements = {Element(LCAIntWall, 2, 10, 1), Element(LCAIntFloor, 1, 50, 2), Element(LCAWall, 1, 30, 4, 0)};
  TLCACalcOptions o;
  o.LuxOpts.avgFloorHeight = 2.8;
  o.LuxOpts.nbFloors = 3;
  o.LuxOpts.autoIntWall = true;
  TLCAElemsOutput out = CalcLCAElemsOutput(b, cnLux, o);
  EXPECT_EQ(out.imp[4], Imp(100));  // the automatic walls replace the walls entered
  EXPECT_DOUBLE_EQ(out.area[4], double(LuxInternalWallArea(2.8, 300)));
  EXPECT_EQ(out.imp[5], Imp(2, 4));  // floors entered, no automatic floors
  EXPECT_DOUBLE_EQ(out.area[5], 50);
  EXPECT_EQ(out.imp[6], Imp(4, 8));  // no quick unheated zones under Luxembourg
  EXPECT_DOUBLE_EQ(out.area[6], 30);

  o.LuxOpts.autoIntFloor = true;
  out = CalcLCAElemsOutput(b, cnLux, o);
  EXPECT_EQ(out.imp[5], Imp(200));
  EXPECT_DOUBLE_EQ(out.area[5], double(LuxInternalFloorArea(3, 300)));
}

// ---------------------------------------------------------------------------------------------------------
// Limit chart layout

TEST(LimitBarChartLayout, NothingWithoutTargetAndLimit) {
  EXPECT_FALSE(LimitBarChartLayout("t", 2, 0xFF, 5, 0, 0, LCAColorNone, true, false, limMinergieEco).draw);
  EXPECT_TRUE(LimitBarChartLayout("t", 2, 0xFF, 5, 0, 1, LCAColorNone, true, false, limMinergieEco).draw);
}

TEST(LimitBarChartLayout, AxisRangeByThreshold) {
  TLimitChartLayout l = LimitBarChartLayout("GWP", 2, 0xFF, 40, 30, 60, LCAColorNone, true, false, limSNBS);
  EXPECT_DOUBLE_EQ(l.axisMin, 30 - 30 * 1.5);
  EXPECT_DOUBLE_EQ(l.axisMax, 108);
  l = LimitBarChartLayout("GWP", 2, 0xFF, 40, 30, 60, LCAColorNone, true, false, limMinergieEco);
  EXPECT_DOUBLE_EQ(l.axisMin, 0);
  EXPECT_DOUBLE_EQ(l.axisMax, 80);  // 60 + 30 × 2/3
  l = LimitBarChartLayout("GWP", 2, 0xFF, 95, 30, 60, LCAColorNone, true, false, limMinergieEco);
  EXPECT_DOUBLE_EQ(l.axisMax, 95);  // the value goes beyond
  EXPECT_DOUBLE_EQ(l.leftMin, 0);
  EXPECT_DOUBLE_EQ(l.leftMax, 100);
}

TEST(LimitBarChartLayout, LinesAndLabels) {
  const TLimitChartLayout l = LimitBarChartLayout("GWP [kg/m²a]", 3, 0x123456, 12.3456, 10.5, 14.25, 0xFFFFFF,
                                                  true, false, limSIA2040_2017);
  EXPECT_EQ(l.title, "GWP [kg/m²a]");
  EXPECT_EQ(l.barColor, 0x123456);
  EXPECT_EQ(l.backColor, 0xFFFFFF);
  EXPECT_EQ(l.barLabel, FloatToStrRounded(12.3456, 2));
  ASSERT_TRUE(l.hasTarget);
  EXPECT_DOUBLE_EQ(l.target.x, 10.5);
  EXPECT_EQ(l.target.color, 0x008000);
  EXPECT_EQ(l.target.upperMarkColor, 0x0080FF);
  EXPECT_EQ(l.target.label, FloatToStrRounded(10.5, 2));
  ASSERT_TRUE(l.hasLimit);
  EXPECT_EQ(l.limit.color, 0x0080FF);
  EXPECT_EQ(l.limit.upperMarkColor, 0x0000FF);
  EXPECT_EQ(l.limit.label, FloatToStrRounded(14.25, 2));

  const TLimitChartLayout noTarget =
      LimitBarChartLayout("x", 0, 0, 3, 0, 5, LCAColorNone, true, false, limNone);
  EXPECT_FALSE(noTarget.hasTarget);
  EXPECT_TRUE(noTarget.hasLimit);
  EXPECT_EQ(noTarget.limit.label, FloatToStrRounded(5.0, 0));  // digits 0: no decimals, not −1
}

// The value's mark sits beside the bar's end and never across the target or limit line.
TEST(LimitBarChartLayout, ValueMarkClearsTheLines) {
  const auto layout = [](double value, double target, double limit) {
    return LimitBarChartLayout("x", 2, 0, value, target, limit, LCAColorNone, true, false, limNone);
  };
  const auto clear = [](const TLimitChartLayout& l, double centre, double w) {
    const auto away = [&](bool has, double x) { return !has || x < centre - w / 2 || x > centre + w / 2; };
    return away(l.hasTarget, l.target.x) && away(l.hasLimit, l.limit.x) && centre - w / 2 >= l.axisMin &&
           centre + w / 2 <= l.axisMax;
  };
  struct Case {
    double value, target, limit, width;
  };
  // Scale 0 .. max(limit + 2/3 target, value).
  for (const Case& c : {Case{20, 60, 100, 10},   // room right of the bar's end
                        Case{58, 60, 100, 10},   // the target right after the end: left of it
                        Case{100, 60, 100, 10},  // on the limit line, at the scale's end: left of both
                        Case{62, 60, 64, 10},    // lines on both sides: a free place further away
                        Case{0, 50, 0, 4}}) {
    const TLimitChartLayout l = layout(c.value, c.target, c.limit);
    const double x = LimitChartMarkX(l, c.width);
    EXPECT_TRUE(clear(l, x, c.width)) << c.value << " " << c.target << " " << c.limit << " at " << x;
  }
  // Beside the end when there is room: just right of it.
  const TLimitChartLayout l = layout(20, 60, 100);
  EXPECT_GT(LimitChartMarkX(l, 10), 20 + 5);
  EXPECT_LT(LimitChartMarkX(l, 10), 20 + 10);
  // No free place at all: the bar's end.
  EXPECT_DOUBLE_EQ(LimitChartMarkX(layout(5, 3, 5), 200), 5);
}

// The marks under the target and limit lines: under their lines when apart, moved apart about their middle
// when the lines are close, never overlapping, on the scale.
TEST(LimitBarChartLayout, LineMarksDoNotOverlap) {
  struct Case {
    double value, target, limit, width;
    bool moved;
  };
  // Scale 0 .. max(limit + 2/3 target, value).
  for (const Case& c : {Case{18, 3.9, 4.2, 1, true},    // close lines far right of the scale's start
                        Case{5, 60, 100, 10, false},    // lines apart: under them
                        Case{1, 0.05, 0.1, 0.2, true},  // close lines at the scale's start
                        Case{10, 5, 5, 1, true}}) {     // one on the other
    SCOPED_TRACE(testing::Message() << c.target << " " << c.limit << " width " << c.width);
    const TLimitChartLayout l =
        LimitBarChartLayout("x", 2, 0, c.value, c.target, c.limit, LCAColorNone, true, false, limNone);
    double t = 0, m = 0;
    LimitChartLineMarksX(l, c.width, c.width, t, m);
    EXPECT_GE(std::abs(m - t), c.width) << t << " " << m;
    EXPECT_LE(t, m);
    EXPECT_GE(std::min(t, m) - c.width / 2, l.axisMin - 1e-9);
    EXPECT_LE(std::max(t, m) + c.width / 2, l.axisMax + 1e-9);
    if (!c.moved) {
      EXPECT_DOUBLE_EQ(t, c.target);
      EXPECT_DOUBLE_EQ(m, c.limit);
    }
  }
  // A single line keeps its mark under it.
  const TLimitChartLayout single =
      LimitBarChartLayout("x", 2, 0, 3, 0, 5, LCAColorNone, true, false, limNone);
  double t = 0, m = 0;
  LimitChartLineMarksX(single, 1, 1, t, m);
  EXPECT_DOUBLE_EQ(m, 5);
}
