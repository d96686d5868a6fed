#pragma once

// Building blocks shared by the LCA result views of the main window and its LCA dialogs: translated texts,
// the row of four indicator charts, the chart display options (values, 3-D, separated / stacked / pie), a
// result grid of impacts with its column shares, and the chart parameters every view draws with.

#include <QString>
#include <QWidget>

#include "uLCAChartsDisplay.h"

QT_BEGIN_NAMESPACE
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTableWidget;
QT_END_NAMESPACE

class TdmLCA;
class TTranslater;

// The title of a column of ticks (an empty title would show the field's name).
inline constexpr char16_t LCATickColumnTitle[] = u"\u2713";

// The LCA reference-data module of the program, null without one.
TdmLCA* LCAViewModule();

// Controls whose text is a translation: the identifier and default are kept on the control, so that
// RetranslateLCAView gives them the text of the active language again.
QGroupBox* LCAGroupBox(QWidget* parent, const char* id, const char* caption);
QPushButton* LCAButton(QWidget* parent, const char* id, const char* caption);
void AddLCATab(QTabWidget* tabs, QWidget* page, const char* id, const char* caption);
void RetranslateLCAView(QWidget* root);

// Four charts named prefix + first .. prefix + (first + 3), side by side in two rows, in views of their own.
TLCACharts AddLCAChartGrid(QWidget* parent, QGridLayout* layout, const QString& prefix, int first);

// A check box and a radio button with a name and a translated caption.
QCheckBox* LCACheckBox(QWidget* parent, const QString& name, const char* id, const char* caption,
                       bool checked);
QRadioButton* LCARadioButton(QWidget* parent, const QString& name, const char* caption, bool checked);

// The display options of a chart row: "Valeurs numériques", "3-D", and the chart types.
struct TLCAChartOptions {
  QGroupBox* group = nullptr;
  QCheckBox* showValues = nullptr;
  QCheckBox* d3 = nullptr;
  QRadioButton* separated = nullptr;
  QRadioButton* stacked = nullptr;
  QRadioButton* pie = nullptr;
  TChartTypes chartType() const;
  bool isPie() const;
};
// Names: groupName, showValuesName, d3Name, then radioPrefix + "Separated" / "Stacked" / "Pie"; pie is
// left out when withPie is false. Every change calls changed. The options stand one under the other, or with
// orientation Qt::Horizontal in two rows (the boxes, then the chart types) under a page's charts.
TLCAChartOptions AddLCAChartOptions(QWidget* parent, const QString& groupName, const QString& showValuesName,
                                    const QString& d3Name, const QString& radioPrefix, bool withPie,
                                    const std::function<void()>& changed,
                                    Qt::Orientation orientation = Qt::Vertical);

// A read-only grid of rows × columns with the first row and column as titles (drawn as headers).
QTableWidget* LCAResultGrid(QWidget* parent, const QString& name, int rows, int columns);
// Column widths as shares of the grid's viewport width (the last share repeats for further columns),
// rounded to whole pixels; kept by grids made with LCAResultGrid, which apply them again at every resize.
// A first column of fixedFirst pixels (a colour column) takes its width before the shares of the rest,
// share 0 included. A value column is never narrower than the widest value below its title, so numbers show
// whole (the grid asks its layout for that width and scrolls when it does not get it); titles wrap instead,
// and the row titles (the first column after the fixed one) keep their share.
void SetLCAGridColumnShares(QTableWidget* grid, const QList<double>& shares, int fixedFirst = 0);
// The cell's text (an item is made when missing).
void SetLCAGridText(QTableWidget* grid, int row, int column, const QString& text);
// Row 0, columns first..first + 3: the names and units of the four current indicators after the switches.
void SetLCAIndicatorTitles(QTableWidget* grid, int first, bool byM2, bool byYear, bool shortYear = true);
// Row 0, columns first..first + 3: the headings of a unit view (TLCAUnitView, uProjectLCAState.h); an empty
// heading (no reference data) leaves the former title.
void SetLCAGridTitles(QTableWidget* grid, int first, const QStringList& headings);
// The view's column titles show their unit ("[kg CO2-eq/m²a]") on a second line, so that the columns of
// numbers are as narrow as their values; the model's titles (exports, tests) stay on one line. Call before
// anything is tied to the view's horizontal header: the header is replaced.
void PutUnitsBelowTitles(QTableView* view);
// A footer of one row under a table view (placed by the caller): its columns keep the widths and the
// horizontal scrolling of the view's columns. SetLCATableFooter writes its cells.
QTableWidget* LCATableFooter(QTableView* view, const QString& name);
void SetLCATableFooter(QTableWidget* footer, const QStringList& texts);

// Paints a cell's background with a preference colour (0x00BBGGRR; the total's colour code stays white).
void SetLCAGridRowColour(QTableWidget* grid, int row, int column, int colour);

// Chart parameters of a view: values already divided (divisor 1), slope 30, the LCA dictionary.
TChartParams LCAViewChartParams(TChartTypes type, bool showValues, bool d3, bool bym2, bool byYear);
// DisplayImpactCharts with the current indicators.
void DrawLCAViewCharts(const TLCACharts& charts, const TTabImpactGraphique& series,
                       const TChartParams& params);
