// The result grids of the LCA views, offscreen: a value column is never narrower than its widest number (the
// row titles give way down to their own width), the titles stay as they were without reference data, and a
// table's footer keeps its columns under the table's. Also the layout checks' finding of cut cells and
// squeezed lists and labels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "LayoutChecks.h"
#include "uControlHelpers.h"
#include "uLCAUtilsGrids.h"
#include "uLCAUtilsWidgets.h"
#include "uLCAViewParts.h"
#include "uMemTable.h"
#include "uSheetHelpers.h"

namespace {

QString cellText(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

TEST(LCAResultGrid, NumbersShowWholeInANarrowGridAndTheTitlesGiveWay) {
  QWidget host;
  QTableWidget* grid = LCAResultGrid(&host, QStringLiteral("gdItemLCANum"), 3, 5);
  SetLCAGridColumnShares(grid, {0.32, 0.17});
  SetLCAGridText(grid, 1, 0, QStringLiteral("Manufacturing"));
  const QStringList numbers{"1482365.5", "98765432.1", "0.3", "37448617.5"};
  for (int c = 1; c <= 4; ++c) SetLCAGridText(grid, 1, c, numbers[c - 1]);
  for (const int width : {180, 260, 900}) {
    SCOPED_TRACE(width);
    grid->resize(width, 200);
    host.show();
    QApplication::processEvents();
    for (int c = 1; c <= 4; ++c) {
      const QTableWidgetItem* item = grid->item(1, c);
      EXPECT_GE(grid->columnWidth(c), QFontMetrics(item->font()).horizontalAdvance(item->text())) << c;
    }
    EXPECT_GT(grid->columnWidth(0), 0);
  }
  // The layout is asked for the room the numbers need.
  int values = 0;
  for (int c = 1; c <= 4; ++c)
    values += QFontMetrics(grid->item(1, c)->font()).horizontalAdvance(numbers[c - 1]);
  EXPECT_GE(grid->minimumSizeHint().width(), values);
  // A fixed colour column keeps its width; share 0 hides a column.
  SetLCAGridColumnShares(grid, {0.0, 0.28, 0.18, 0.18, 0.18}, 20);
  EXPECT_EQ(grid->columnWidth(0), 20);
  SetLCAGridColumnShares(grid, {0.32, 0.17, 0.17, 0.17, 0.0});
  EXPECT_EQ(grid->columnWidth(4), 0);
}

// A grid refilled cell by cell fits its columns and title row at each cell, at once (no event loop in
// between): a wider value widens its column, a narrower one gives the room back, a cell's larger font counts,
// and the title row always has the height its wrapped titles need at the columns' widths.
TEST(LCAResultGrid, ColumnsAndTitleRowFollowEachChangedCell) {
  QWidget host;
  QTableWidget* grid = LCAResultGrid(&host, QStringLiteral("gdItemLCANum"), 3, 5);
  SetLCAGridColumnShares(grid, {0.32, 0.17});
  SetLCAGridTitles(grid, 1, {"NRE", "CED", "GWP", "UBP"});
  for (int c = 1; c <= 4; ++c) SetLCAGridText(grid, 1, c, QStringLiteral("1.5"));
  grid->resize(600, 200);
  host.show();
  QApplication::processEvents();
  const int byShare = grid->columnWidth(2);
  const auto advance = [grid](int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return QFontMetrics(item->font()).horizontalAdvance(item->text());
  };
  // Measured again, the title row keeps its height.
  const auto titleRowFits = [grid] {
    const int height = grid->rowHeight(0);
    grid->resizeRowToContents(0);
    return grid->rowHeight(0) == height;
  };
  ASSERT_TRUE(titleRowFits());

  const struct {
    int row;
    const char* text;
    bool wider;  // than its share
  } steps[] = {
      {1, "98765432109876543.5", true},
      {2, "1", true},  // the other row's wide value still counts
      {1, "2.5", false},
      {0, "gases of the greenhouse effect in kg of CO2 per year", false},  // a title wraps
      {1, "98765432109876543.5", true},
      {0, "GWP", true},  // the wide value stays
      {1, "3", false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.text);
    SetLCAGridText(grid, step.row, 2, QString::fromUtf8(step.text));
    if (step.wider) {
      EXPECT_GT(grid->columnWidth(2), byShare);
      EXPECT_GE(grid->columnWidth(2), advance(1, 2));
    } else {
      EXPECT_EQ(grid->columnWidth(2), byShare);
    }
    EXPECT_TRUE(titleRowFits());
  }
  // The same value in a larger font needs more room.
  SetLCAGridText(grid, 1, 2, QStringLiteral("987654321.5"));
  const int plain = grid->columnWidth(2);
  QFont large = grid->item(1, 2)->font();
  large.setPointSizeF(large.pointSizeF() * 2);
  grid->item(1, 2)->setFont(large);
  EXPECT_GT(grid->columnWidth(2), plain);
  EXPECT_GE(grid->columnWidth(2), advance(1, 2));
  EXPECT_TRUE(titleRowFits());
}

// A row of impacts written at once (FillImpactGridRow) leaves the columns and the title row as wide and as
// high as the same texts written cell by cell: the grid fits them once, at the end of the row.
TEST(LCAResultGrid, ARowWrittenAtOnceFitsAsCellByCell) {
  QWidget host;
  QTableWidget* byRow = LCAResultGrid(&host, QStringLiteral("gdItemLCANum"), 3, 5);
  QTableWidget* byCell = LCAResultGrid(&host, QStringLiteral("gdItemLCANum2"), 3, 5);
  for (QTableWidget* grid : {byRow, byCell}) {
    SetLCAGridColumnShares(grid, {0.32, 0.17});
    SetLCAGridTitles(grid, 1, {"NRE", "CED", "GWP", "UBP"});
    grid->resize(200, 200);
  }
  host.show();
  QApplication::processEvents();
  // Wide values, then narrow ones (the room goes back), then wide ones in other columns.
  const TLCAImpacts rows[] = {TLCAImpacts{{98765432109.5, 1.5, 0.25, 12}}, TLCAImpacts{{1, 2, 3, 4}},
                              TLCAImpacts{{1, 123456789012345.5, 0.00025, 4}}};
  QList<int> first;
  for (const TLCAImpacts& impacts : rows) {
    FillImpactGridRow(byRow, impacts, 1, 1, 1, -1);
    for (int c = 1; c <= 4; ++c) SetLCAGridText(byCell, 1, c, byRow->item(1, c)->text());
    for (int c = 0; c < 5; ++c) EXPECT_EQ(byRow->columnWidth(c), byCell->columnWidth(c)) << c;
    EXPECT_EQ(byRow->rowHeight(0), byCell->rowHeight(0));
    first << byRow->columnWidth(1);
  }
  EXPECT_GT(first[0], first[1]) << "the values set the widths";
}

// At the size it asks for, a phase grid shows its row titles whole in the longest language (bold
// "Herstellung", "Manufacturing" used to be cut), its titles' words and all its rows.
TEST(LCAResultGrid, RowTitlesAndAllRowsWholeAtItsMinimumSize) {
  QWidget host;
  QTableWidget* grid = LCAResultGrid(&host, QStringLiteral("gdItemLCANum"), 6, 5);
  SetLCAGridColumnShares(grid, {0.32, 0.17});
  SetLCAGridText(grid, 0, 0, QStringLiteral("Phases"));
  const QStringList titles{"Manufacturing", "Transport", "Replacement", "Entsorgung", "Gesamtauswirkungen"};
  for (int r = 1; r <= 5; ++r) SetLCAGridText(grid, r, 0, titles[r - 1]);
  SetLCAGridTitles(grid, 1, {"NRE [kWh/m²a]", "CED [kWh/m²a]", "GWP [kg CO2-eq/m²a]", "UBP [UBP/m²a]"});
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; c <= 4; ++c) SetLCAGridText(grid, r, c, QStringLiteral("1’890.5"));
  host.show();
  grid->resize(grid->minimumSizeHint());
  QApplication::processEvents();
  grid->resize(grid->minimumSizeHint());
  QApplication::processEvents();
  const QStringList faults = CutTexts(&host);
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  int rows = 0;
  for (int r = 0; r < grid->rowCount(); ++r) rows += grid->rowHeight(r);
  EXPECT_GE(grid->viewport()->height(), rows);
  EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
}

// The layout checks find a value cut in a table cell (shortened with "…" or a wrapped line cut off), a
// list lower than three rows, a label lower than its text; whole texts pass.
TEST(LayoutChecks, FindCutCellsAndSqueezedListsAndLabels) {
  QWidget host;
  QStandardItemModel model(10, 2);
  for (int r = 0; r < 10; ++r) {
    model.setItem(r, 0, new QStandardItem(QStringLiteral("Brique terre cuite perforée %1").arg(r)));
    model.setItem(r, 1, new QStandardItem(QStringLiteral("1’234")));
  }
  auto* view = new QTableView(&host);
  view->setObjectName(QStringLiteral("gdList"));
  view->setModel(&model);
  view->setGeometry(0, 0, 400, 300);
  view->setColumnWidth(0, 60);
  host.resize(420, 420);
  host.show();
  QApplication::processEvents();
  const auto has = [&](const char* what) { return CutTexts(&host).join('\n').contains(QLatin1String(what)); };
  EXPECT_TRUE(has("gdList: cell 0,0 cut"));
  view->setColumnWidth(0, 320);
  QApplication::processEvents();
  EXPECT_FALSE(has("cell")) << CutTexts(&host).join('\n').toStdString();
  // Two rows' room for ten rows.
  view->setGeometry(0, 0, 400, view->horizontalHeader()->height() + 2 * view->rowHeight(0));
  QApplication::processEvents();
  EXPECT_TRUE(has("gdList: list squeezed"));
  view->setGeometry(0, 0, 400, 300);
  auto* label = new QLabel(QStringLiteral("Nutzungsdauer"), &host);
  label->setObjectName(QStringLiteral("laLifespan"));
  label->setGeometry(0, 320, 200, label->fontMetrics().height() / 2);
  label->show();
  QApplication::processEvents();
  EXPECT_TRUE(has("laLifespan: label squeezed"));
  label->setGeometry(0, 320, 200, label->sizeHint().height());
  QApplication::processEvents();
  EXPECT_TRUE(CutTexts(&host).isEmpty()) << CutTexts(&host).join('\n').toStdString();
}

TEST(LCAResultGrid, TitlesStayWithoutReferenceData) {
  QTableWidget* grid = LCAResultGrid(nullptr, QStringLiteral("gdImpactsEnergy"), 2, 6);
  const QStringList before{"NRE [kWh/m²a]", "CED [kWh/m²a]", "GWP [kg CO2-eq/m²a]", "UBP [UBP/m²a]"};
  SetLCAGridTitles(grid, 2, before);
  SetLCAGridTitles(grid, 2, QStringList(4, QString()));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(cellText(grid, 0, 2 + k), before[k]);
  SetLCAGridTitles(grid, 2, {"NRE [kWh]", "CED [kWh]", "GWP [kg CO2-eq]", "UBP [UBP]"});
  EXPECT_EQ(cellText(grid, 0, 2), "NRE [kWh]");
  EXPECT_EQ(cellText(grid, 0, 5), "UBP [UBP]");
  delete grid;
}

TEST(LCAResultGrid, FooterKeepsItsColumnsUnderTheTable) {
  QWidget host;
  QStandardItemModel model(3, 5);
  auto* view = new QTableView(&host);
  view->setModel(&model);
  QTableWidget* footer = LCATableFooter(view, QStringLiteral("grdFooterItemMats"));
  ASSERT_EQ(footer->columnCount(), 5);
  view->setColumnWidth(2, 133);
  view->setColumnHidden(0, true);
  view->horizontalHeader()->resizeSection(4, 71);
  EXPECT_EQ(footer->columnWidth(2), 133);
  EXPECT_EQ(footer->columnWidth(4), 71);
  SetLCATableFooter(footer, {"", "", "", "12.5", "-"});
  EXPECT_EQ(cellText(footer, 0, 3), "12.5");
  EXPECT_EQ(cellText(footer, 0, 4), "-");
  EXPECT_EQ(cellText(footer, 0, 0), "");
}

// Titles with their unit on a second line: the columns of numbers are as narrow as their values and titles,
// yet as wide as the totals under them; the model keeps its one-line titles (exports read them).
// The totals of a footer are one change of its row: the table's columns are fitted once per filling and not
// at all when the totals stay; the columns are those that the totals written cell by cell give.
TEST(LCAResultGrid, FooterTotalsAreOneChangeAndFitAsCellByCell) {
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  QStandardItemModel model(2, 4);
  model.setHorizontalHeaderLabels({"Material", "GWP [kg CO2-eq/m²a]", "UBP [UBP/m²a]", "NRE [kWh/m²a]"});
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) model.setItem(r, c, new QStandardItem(c == 0 ? "Brick" : "1.5"));
  QTableView* views[2];
  QTableWidget* footers[2];
  for (int i = 0; i < 2; ++i) {
    views[i] = new QTableView(&host);
    views[i]->setModel(&model);
    PutUnitsBelowTitles(views[i]);
    FitColumnsToTitles(views[i], 0);
    layout->addWidget(views[i]);
    footers[i] = LCATableFooter(views[i], QStringLiteral("grdFooter%1").arg(i));
    layout->addWidget(footers[i]);
  }
  host.resize(900, 500);
  host.show();
  QApplication::processEvents();
  int notices = 0;
  QObject::connect(footers[0]->model(), &QAbstractItemModel::dataChanged, &host, [&notices] { ++notices; });
  const struct {
    QStringList totals;
    int told;
  } steps[] = {
      {{"", "12345678901234567.5", "1.75E+06", "3"}, 1},
      {{"", "12345678901234567.5", "1.75E+06", "3"}, 0},
      {{"", "1", "1.75E+06", "98765432109876.5"}, 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.totals.join('|').toStdString());
    notices = 0;
    SetLCATableFooter(footers[0], step.totals);
    EXPECT_EQ(notices, step.told);
    // The same totals one cell at a time, each cell told on its own.
    for (int c = 0; c < 4; ++c) {
      SetLCAGridText(footers[1], 0, c, step.totals[c]);
      QTableWidgetItem* item = footers[1]->item(0, c);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      QFont f = item->font();
      f.setBold(true);
      item->setFont(f);
    }
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(views[0]->columnWidth(c), views[1]->columnWidth(c)) << c;
      EXPECT_EQ(footers[0]->columnWidth(c), views[0]->columnWidth(c)) << c;
      EXPECT_EQ(footers[0]->item(0, c)->text(), step.totals[c]);
      EXPECT_TRUE(footers[0]->item(0, c)->font().bold());
      EXPECT_EQ(footers[0]->item(0, c)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    }
  }
}

// A table view that counts how often its columns' rows are measured.
class TCountingView : public QTableView {
 public:
  using QTableView::QTableView;
  int sizeHintForColumn(int column) const override {
    ++measures;
    return QTableView::sizeHintForColumn(column);
  }
  mutable int measures = 0;
};

// Totals that fit in their columns leave the table's rows unmeasured; totals that widen a column, or give
// back the room a former total took, fit the columns again. The widths are always those of a table fitted
// again at each change of its totals.
TEST(LCAResultGrid, FooterTotalsMeasureTheTableOnlyWhereTheyCount) {
  QStandardItemModel model(3, 3);
  model.setHorizontalHeaderLabels({"Material", "GWP [kg CO2-eq/m²a]", "UBP [UBP/m²a]"});
  for (int r = 0; r < 3; ++r) {
    model.setItem(r, 0, new QStandardItem("Brick"));
    model.setItem(r, 1, new QStandardItem("123456.5"));
    model.setItem(r, 2, new QStandardItem("12"));
  }
  // A table with its footer in a window of its own.
  struct TTable {
    QWidget host;
    TCountingView* view;
    QTableWidget* footer;
    explicit TTable(QStandardItemModel& m) {
      auto* layout = new QVBoxLayout(&host);
      view = new TCountingView(&host);
      view->setModel(&m);
      PutUnitsBelowTitles(view);
      FitColumnsToTitles(view, 0);
      layout->addWidget(view);
      footer = LCATableFooter(view, QStringLiteral("grdFooter"));
      layout->addWidget(footer);
      host.resize(900, 300);
    }
  };
  TTable table(model);
  table.host.show();
  QApplication::processEvents();
  const struct {
    QStringList totals;
    bool measured;
  } steps[] = {
      {{"", "7", "1"}, false},                      // narrower than the values
      {{"", "9", "2"}, false},                      // other narrow totals
      {{"", "12345678901234567.5", "2"}, true},     // widens its column
      {{"", "98765432109876543.5", "3"}, false},    // another total as wide
      {{"", "98765432109876543210.5", "3"}, true},  // wider still
      {{"", "8", "3"}, true},                       // gives the room back
      {{"", "9", "4"}, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.totals.join('|').toStdString());
    table.view->measures = 0;
    SetLCATableFooter(table.footer, step.totals);
    EXPECT_EQ(table.view->measures > 0, step.measured);
    // The reference: a table shown with these totals from the start.
    TTable fresh(model);
    SetLCATableFooter(fresh.footer, step.totals);
    fresh.host.show();
    QApplication::processEvents();
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(table.view->columnWidth(c), fresh.view->columnWidth(c)) << c;
      EXPECT_EQ(table.footer->columnWidth(c), table.view->columnWidth(c)) << c;
    }
  }
}

TEST(LCAResultGrid, UnitsBelowTitlesAndTotalsWidenTheirColumns) {
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  QStandardItemModel model(2, 3);
  model.setHorizontalHeaderLabels({"Material", "GWP [kg CO2-eq/m²a]", "UBP [UBP/m²a]"});
  for (int r = 0; r < 2; ++r) {
    model.setItem(r, 0, new QStandardItem("Brick"));
    model.setItem(r, 1, new QStandardItem("1.5"));
    model.setItem(r, 2, new QStandardItem("12"));
  }
  auto* view = new QTableView(&host);
  view->setModel(&model);
  PutUnitsBelowTitles(view);
  FitColumnsToTitles(view, 0);
  layout->addWidget(view);
  QTableWidget* footer = LCATableFooter(view, QStringLiteral("grdFooter"));
  layout->addWidget(footer);
  host.resize(900, 300);
  host.show();
  QApplication::processEvents();
  const QFontMetrics fm(view->horizontalHeader()->font());
  const int oneLine = view->columnWidth(1);
  EXPECT_LT(oneLine, fm.horizontalAdvance("GWP [kg CO2-eq/m²a]")) << "the unit is not below the name";
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "GWP [kg CO2-eq/m²a]");
  SetLCATableFooter(footer, {"", "12345678901234567.5", "1.75E+06"});
  QApplication::processEvents();
  const QStringList cut = CutTexts(&host);
  EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
  for (int c = 1; c < 3; ++c) {
    EXPECT_EQ(footer->columnWidth(c), view->columnWidth(c)) << c;
    EXPECT_EQ(footer->columnViewportPosition(c), view->columnViewportPosition(c)) << c;
  }
  EXPECT_GT(view->columnWidth(1), oneLine);
}

// A style that counts how often it sizes a header's section.
class TCountingHeaderStyle : public QProxyStyle {
 public:
  TCountingHeaderStyle() : QProxyStyle(QStringLiteral("Fusion")) {}
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    if (type == CT_HeaderSection) ++measures;
    return QProxyStyle::sizeFromContents(type, option, size, widget);
  }
  mutable int measures = 0;
};

// Titles with their units below: each title is measured once for as long as its text, the fonts, the
// style and the sort indicator stay; a fit gives the widths a header that never measured before gives.
TEST(LCAResultGrid, UnitsBelowTitlesAreMeasuredOncePerLook) {
  TCountingHeaderStyle style;
  QStandardItemModel model(2, 3);
  model.setHorizontalHeaderLabels({"Material", "GWP [kg CO2-eq/m²a]", "UBP [UBP/m²a]"});
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) model.setItem(r, c, new QStandardItem(c == 0 ? "Brick" : "1.5"));
  const auto makeView = [&model, &style](QWidget* host) {
    auto* v = new QTableView(host);
    v->setModel(&model);
    PutUnitsBelowTitles(v);
    FitColumnsToTitles(v, -1);
    v->horizontalHeader()->setStyle(&style);
    return v;
  };
  QWidget host;
  QTableView* view = makeView(&host);
  const auto fit = [](QTableView* v) { QMetaObject::invokeMethod(v->horizontalHeader(), "resizeSections"); };
  const auto widths = [](const QTableView* v) {
    QList<int> w;
    for (int c = 0; c < v->model()->columnCount(); ++c) w << v->columnWidth(c);
    return w;
  };
  fit(view);
  const struct {
    const char* what;
    std::function<void(QTableView*)> change;  // applied to the view and to a fresh one
    bool measured;                            // the view's titles measured again by the fit
  } steps[] = {
      {"same titles", [](QTableView*) {}, false},
      {"a title changed",
       [&model](QTableView*) { model.setHeaderData(1, Qt::Horizontal, "GWP [t CO2-eq/a]"); }, true},
      {"a larger font",
       [](QTableView* v) {
         QFont f = v->horizontalHeader()->font();
         f.setPointSizeF(f.pointSizeF() * 1.5);
         v->horizontalHeader()->setFont(f);
       },
       true},
      {"sort indicator shown", [](QTableView* v) { v->horizontalHeader()->setSortIndicatorShown(true); },
       true},
      {"same again", [](QTableView*) {}, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    style.measures = 0;
    step.change(view);
    fit(view);
    EXPECT_EQ(style.measures > 0, step.measured);
    QWidget freshHost;
    QTableView* fresh = makeView(&freshHost);
    fresh->horizontalHeader()->setFont(view->horizontalHeader()->font());
    fresh->horizontalHeader()->setSortIndicatorShown(view->horizontalHeader()->isSortIndicatorShown());
    fit(fresh);
    EXPECT_EQ(widths(view), widths(fresh));
    EXPECT_EQ(view->horizontalHeader()->sizeHint(), fresh->horizontalHeader()->sizeHint());
  }
}

// The element's materials grid: the mass of a material counted without a thickness (a layer of fixed LCA
// mass, its thickness "-") in bold blue, the other masses and cells plain.
TEST(LCAResultGrid, MassOfAMaterialWithoutThicknessIsBoldBlue) {
  TMemTable table;
  CreateProjectMaterialsFields(table);
  table.open();
  for (const char* thickness : {"-", "12.0"}) {
    table.append();
    table.field("matname").setAsString("m");
    table.field("thickness").setAsString(thickness);
    table.field("massFinish").setAsString("30.0");
    table.post();
  }
  TItemMaterialsTableModel model(&table, nullptr);
  model.setColumns({"checked", "matname", "massFinish"});
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(r);
    const QModelIndex mass = model.index(r, 2);
    EXPECT_EQ(mass.data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::blue), r == 0);
    EXPECT_EQ(mass.data(Qt::FontRole).value<QFont>().bold(), r == 0);
    EXPECT_FALSE(model.index(r, 1).data(Qt::FontRole).value<QFont>().bold());
  }
}

}  // namespace
