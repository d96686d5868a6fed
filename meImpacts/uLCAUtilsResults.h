#pragma once

// Result routines of the LCA engine: the grouping of the
// element results of a building by kind of element, the setting of one indicator value by its
// abbreviation, the quantity of an energy carrier over a number of years and the conversion of an energy
// consumption between units, the test for renovated materials in an element, the six-class rating of a
// result against its limit and target with the colours of the classes, and the layout of the bar chart of
// one result against its limit and target (drawn by DrawLimitBarChart in the GUI library).
// Nothing here keeps state.

#include <QString>
#include <QtGlobal>

#include <array>

#include "uLCATypes.h"

// Windows colour values 0x00BBGGRR, as in the LCA preferences.
constexpr int LCAColorNone = 0x1FFFFFFF;  // no colour: the chart background stays transparent

// ---------------------------------------------------------------------------------------------------------
// Element groups

// The element results of a building grouped by kind of element (the groups of TLCAElemsOutput). With the
// norm's quick estimate the quick internal walls, internal floors and elements of unheated zones fill
// groups 4, 5 and 6 first (Luxembourg: only the automatic internal walls and floors), and the internal
// walls and floors entered as elements are then left out. Each element adds its impTotal and nb × area to
// its group; an element of an unheated zone (zone category 0) adds to group 6 only its own area, once,
// when the quick estimate is off.
TLCAElemsOutput CalcLCAElemsOutput(const TLCABuilding& building, TLCANorm norm,
                                   const TLCACalcOptions& options);

// ---------------------------------------------------------------------------------------------------------
// Indicators and energy

// Sets the value at the first of the four current indicator positions whose abbreviation equals abr
// (letter case ignored); nothing changes when none does.
void SetImpactByAbbreviation(TLCAImpacts& impacts, const QString& abr, double value);

// The quantity of an energy carrier in its reference unit: consumption × cover × years, × refArea for the
// per-m² units, converted between MJ and kWh (1 kWh = 3.6 MJ) when the unit of the consumption and the
// carrier's reference differ (a reference other than mj or kwh is taken as kWh), divided by the
// efficiency; 0 when the efficiency is not above 0.
double GetEnergyCarrierQuantity(TLCAEnergyUnity unity, TLCARef ref, int years, double consumption,
                                double efficiency, double cover, double refArea);

// The final energy of one use over all its carriers in the target unit: for each carrier cover ×
// consumption / efficiency (0 when the efficiency is not above 0), converted from energy.unity to target
// (per m² ↔ total by refArea). 0 when refArea is 0 or the use has no carrier.
double ConvertEnergyConsumption(const TLCAEnergy& energy, TLCAEnergyUnity target, double refArea);

// Whether the element lies in a renovated zone and at least one of its materials is renovated.
bool HasRenovatedMaterials(const TLCAElement& element);

// ---------------------------------------------------------------------------------------------------------
// Rating against limit and target

// 1 above 1.5 × limit, 2 above 1.2 × limit, 3 above the limit, 4 above half-way between limit and target,
// 5 above the target, 6 otherwise. A value that is not a number rates 1.
quint8 GetLimitRatingClass(double value, double target, double limit);

// The colours of the rating classes, indexed 1..6 (index 0 is unused): red to dark green.
extern const std::array<int, 7> LimitClassColors;

// ---------------------------------------------------------------------------------------------------------
// Limit bar chart

// One vertical line of the limit chart (target or limit) from y = 0 to y = 100 at x = value. Only the
// lower end carries a visible mark.
struct TLimitChartLine {
  double x = 0;
  int color = 0;             // the line and the mark of its lower end
  QString label;             // the rounded value, shown at the lower end
  int upperMarkColor = 0;    // the (hidden) mark "1" of the upper end
  QString upperLabel = "1";  // its text
};

// What the limit chart shows: a horizontal bar from 0 to value at y = 50 between the hidden axes, and the
// target (green) and limit (orange) as vertical lines.
struct TLimitChartLayout {
  bool draw = false;  // false: target and limit are both 0 and the chart stays untouched
  QString title;
  double axisMin = 0, axisMax = 0;    // bottom axis
  double leftMin = 0, leftMax = 100;  // left axis, per cent of the chart height
  double barValue = 0, barY = 50;
  int barColor = 0;
  QString barLabel;  // value rounded to max(0, digits − 1) decimals
  int backColor = LCAColorNone;
  bool showMarks = false, view3D = false;
  bool hasTarget = false, hasLimit = false;
  TLimitChartLine target, limit;
};

// The layout of the limit chart of one value. Bottom axis: for limSNBS from target − (limit − target) × 3/2
// to 1.8 × limit; otherwise from 0 to the larger of limit + target × 2/3 and value. The target line is
// drawn when target > 0, the limit line when limit > 0. digits: the decimals of the indicator.
TLimitChartLayout LimitBarChartLayout(const QString& title, int digits, int barColor, double value,
                                      double target, double limit, int backColor, bool showMarks, bool view3D,
                                      TLCAThreshold threshold);

// Where the centre of the bar's value mark lies on the bottom axis, for a mark textWidth wide (in the values
// of that axis): just right of the bar's end, else just left of it (over the bar), else at the free place
// nearest the end, so that the mark crosses neither the target nor the limit line and stays on the scale;
// the bar's end when there is no such place.
double LimitChartMarkX(const TLimitChartLayout& layout, double textWidth);

// Where the centres of the marks under the target and the limit line lie on the bottom axis, for marks
// targetWidth and limitWidth wide (in the values of that axis): under their lines, or moved apart about
// their middle far enough that they do not overlap when the lines are close, kept on the scale.
void LimitChartLineMarksX(const TLimitChartLayout& layout, double targetWidth, double limitWidth,
                          double& targetX, double& limitX);
