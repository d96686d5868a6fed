#pragma once

// The bar chart of one LCA result against its target and limit: a horizontal bar for the value and two
// vertical lines, the target in green and the limit in orange, with the rounded values as marks and the
// indicator's name and unit as title. The axes are hidden; the bottom axis runs over the range of
// LimitBarChartLayout and the left axis from 0 to 100 (per cent of the chart height).
//
// The reports and the result panels draw it into a QChart of their own; colours are Windows colour values
// 0x00BBGGRR as in the LCA preferences (LCAColorNone: no background).

#include <QColor>

#include "uLCATypes.h"
#include "uLCAUtilsResults.h"

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

// A Windows colour value 0x00BBGGRR as a QColor; LCAColorNone is fully transparent.
QColor LCAColorToQColor(int color);
// The reverse: the colour's red, green and blue as 0x00BBGGRR.
int QColorToLCAColor(const QColor& color);

// Removes every axis of the chart and frees it. Each is hidden first: an axis removed while visible leaves
// its labels drawn in the chart, under those of the next axis.
void RemoveChartAxes(QChart* chart);

// Sets up the chart after the layout: every series and axis the chart held is removed and freed, the
// legend hidden. A layout without anything to draw (target and limit both 0) leaves the chart untouched,
// as does a null chart. The 3-D flag of the layout has no counterpart here and is ignored.
void DrawLimitBarChart(QChart* chart, const TLimitChartLayout& layout);

// The same for indicator position aPos of the program's LCA reference data module: the title is the
// indicator's name and unit (per m² with aM2, per year with aYear) and the marks carry its decimals less
// one. Without a module the title stays empty and the values are rounded to whole numbers.
void DrawLimitBarChart(QChart* chart, TIndPos aPos, int barColor, double value, double target, double limit,
                       int backColor, bool showMarks, bool view3D, TLCAThreshold threshold, bool aM2,
                       bool aYear);
