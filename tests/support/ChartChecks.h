#pragma once

// Checks that the LCA charts of a window can be read: every series shows on the plot's ground and can be
// told apart from the other series of its chart, and no title, axis title, tick label or legend label is
// cut. Each check returns one line per fault (see LayoutChecks.h).

#include <QStringList>

class QChart;
class QWidget;

// The faults of one chart (its name in the lines is `where`).
QStringList IllegibleChart(const QChart* chart, const QString& where);
// The faults of the charts of every visible chart view in the widget and its children.
QStringList IllegibleCharts(const QWidget* root);
