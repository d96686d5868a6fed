// Layout of band reports into the display list: pagination with repeated headers, sums and page fields,
// keep-together and new-page records, rules, hidden columns, substitutions, composite reports, translation.
#include <QFontMetricsF>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "uDisplayNumbers.h"
#include "uReportEngine.h"
#include "uTranslater.h"
#include "uTranslaterForFastReport.h"

namespace reports_gui_test_report_engine {

using namespace reporttest;

namespace {

// The result holds pointers to items, not copies, so the tests keep the prepared report in a local
// variable for as long as they read them.
std::vector<const TReportItem*> Named(const TReportPreparedPage& pg, const char* name) {
  return pg.itemsNamed(QString::fromLatin1(name));
}

// The texts of items with that name over all pages, in order.
QStringList AllTexts(const TPreparedReport& rep, const char* name) {
  QStringList out;
  // Page order, then the order of the items within a page, so comparing the whole list checks the
  // print order and the number of prints at once.
  for (const auto& pg : rep.pages)
    for (const TReportItem* it : Named(pg, name)) out << it->text;
  return out;
}

// The wall report nests walls, sections and layers. The expected rows and sums come from the
// constants of the test support, while page positions are found from the printed items, so a
// change in band heights shifts pages without breaking most checks.
TEST(ReportLayout, ThreeLevelReportPaginatesWithRepeatedHeadersSumsAndPageNumbers) {
  auto w = MakeWallReport();
  const TPreparedReport rep = w->report->prepare();
  const int pages = rep.pageCount();
  // Fatal, because the checks below need page breaks to look at: with a single page the loop over
  // continued pages would not run at all.
  ASSERT_GE(pages, 3) << "about 90 cm of bands on pages with 26 cm of body";

  // Every page: "page N of M" in its header, and nothing below the page's printable area.
  for (int i = 0; i < pages; ++i) {
    // The total is known once the last page is laid out, so the header of page 1 can only be right
    // if the page count is filled in after pagination.
    const auto head = Named(rep.pages[i], "mePage");
    ASSERT_EQ(head.size(), 1u) << "page " << i + 1;
    EXPECT_EQ(head[0]->text, QStringLiteral("page %1 of %2").arg(i + 1).arg(pages));
    for (const TReportItem& it : rep.pages[i].items)
      EXPECT_LE(it.rect.bottom(), A4HeightMm - DefaultReportMarginMm);
  }

  // Every layer row printed once, in order.
  QStringList expectedRows;
  // The loops nest as the bands do. Layer numbers start again at 1 in each section, and the " *"
  // goes to the single row where wall, section and layer all match the reused one.
  for (int wall = 0; wall < WallCount; ++wall)
    for (int s = 0; s < SectionsPerWall; ++s)
      for (int l = 0; l < LayersPerSection; ++l)
        expectedRows << QStringLiteral("Layer %1").arg(l + 1) +
                            (wall == ReusedWall && s == ReusedSection && l == ReusedLayer ? " *" : "");
  EXPECT_EQ(AllTexts(rep, "meLayerName"), expectedRows);

  // Sums per section and per wall.
  EXPECT_EQ(AllTexts(rep, "meSectionTotal"),
            QStringList(WallCount * SectionsPerWall, QStringLiteral("Total %1").arg(SectionTotal)));
  // QStringList(count, text) repeats one text, so this checks the number of totals and also that
  // the sum starts again for each wall: a sum that was not reset would grow from wall to wall.
  EXPECT_EQ(AllTexts(rep, "meWallTotal"),
            QStringList(WallCount, QStringLiteral("Wall total %1").arg(WallTotal)));
  EXPECT_EQ(AllTexts(rep, "meGrandTotal"), QStringList{QStringLiteral("Grand total %1").arg(GrandTotal)});

  // A page that goes on with a layer list starts it with the repeated layer header.
  int continued = 0;
  // Starts at the second page, since the first has no earlier page to continue from.
  for (int i = 1; i < pages; ++i) {
    const auto rows = Named(rep.pages[i], "meLayerName");
    // A first row "Layer 1" means that a new list begins on this page, and its header is then the
    // ordinary one, which proves nothing about repetition. Pages without rows are skipped before
    // front() is read.
    if (rows.empty() || rows.front()->text == "Layer 1") continue;
    ++continued;
    const auto heads = Named(rep.pages[i], "meLayerHead");
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(heads.empty()) << "page " << i + 1;
    EXPECT_LT(heads.front()->rect.top(), rows.front()->rect.top());
  }
  EXPECT_GE(continued, 1) << "at least one layer list runs over a page break";

  // Rows with a warning are red and bold, others black.
  for (const auto& pg : rep.pages)
    for (const TReportItem* it : Named(pg, "meLayerName")) {
      // The row's number is read back from its text: in "Layer 3 *" the second word is "3", which
      // gives the zero-based layer 2 that LayerWarns takes. The " *" of the reused row does not
      // disturb this.
      const int layer = it->text.section(u' ', 1, 1).toInt() - 1;
      EXPECT_EQ(it->color, LayerWarns(layer) ? QColor(Qt::red) : QColor(Qt::black)) << it->text.toStdString();
      EXPECT_EQ(it->font.bold(), LayerWarns(layer));
    }

  // The footnote shows on the page of the reused layer and after it, not before.
  int reusedPage = -1;
  // The outer condition ends the search at the first page that holds the marked row.
  for (int i = 0; i < pages && reusedPage < 0; ++i)
    for (const TReportItem* it : Named(rep.pages[i], "meLayerName"))
      if (it->text.endsWith(" *")) reusedPage = i;
  // Were the row on page index 0, the loop below would have no earlier page on which to check that
  // the footnote is absent.
  ASSERT_GE(reusedPage, 1) << "the reused layer is not on the first page";
  for (int i = 0; i < pages; ++i)
    EXPECT_EQ(Named(rep.pages[i], "meFootnote").size(), i >= reusedPage ? 1u : 0u) << "page " << i + 1;
}

// Default margins leave 80 mm of the 100 mm sheet. The title ends at 50, so the first record's
// band takes 50 to 70 and its first row 70 to 80, and its second row goes over. Kept together, the
// record's 40 mm exceed the 30 mm left and it moves whole; both records then fill page 2 exactly,
// so a band ending right at the limit must still fit.
TEST(ReportLayout, KeepTogetherMovesAWholeRecordAndNewPageRecordsStartPages) {
  struct Case {
    bool keep;
    bool newPage;
    int masterPage;  // page of the first record's band
    int pages;
  } cases[] = {
      // Body 80 mm: a 50 mm title, then records of 20 mm with two 10 mm details (40 mm each).
      {false, false, 0, 2},  // record 1 starts on page 1, its details run over; record 2 on page 2
      {true, false, 1, 2},   // record 1 moves whole to page 2; record 2 follows it there
      {false, true, 0, 3},   // record 1's second row runs over to page 2; record 2 starts page 3
  };
  for (const Case& c : cases) {
    TReport r(QStringLiteral("frKeep"));
    TMemTable t;
    t.addFieldDef("name", TFieldType::String);
    t.open();
    t.appendRecord({"R1"});
    t.appendRecord({"R2"});
    auto* master = r.addSource(std::make_unique<TReportTableSource>("dfMaster", &t));
    // Two detail rows for each master record. The value function ignores the field name, so
    // "[dfRows.x]" resolves although no field x is declared, and gives the zero-based row, 0 or 1.
    auto* rows = r.addSource(std::make_unique<TReportRowSource>(
        "dfRows", [] { return 2; }, [](int row, const QString&) { return row; }));
    TReportPage& pg = r.addPage("P");
    pg.paperSize = QSizeF(100, 100);
    pg.addBand("baTitle", 50).addText("meTitle", {0, 0, 80, 5}, "Title");
    TReportBand& m = pg.addData("baMaster", master, 20);
    m.keepTogether = c.keep;
    // The flag must not push the first record off the title's page: the third case expects R1 on
    // page index 0 and a break only before R2.
    m.startNewPage = c.newPage;
    m.addText("meMaster", {0, 0, 80, 5}, "[dfMaster.name]");
    m.addDetail("baRow", rows, 10).addText("meRow", {0, 0, 80, 5}, "row [dfRows.x]");
    const TPreparedReport rep = r.prepare();
    SCOPED_TRACE(testing::Message() << "keep " << c.keep << " newPage " << c.newPage);
    // Fatal, since the check for kept records below reads page index 1.
    ASSERT_EQ(rep.pageCount(), c.pages);
    for (int i = 0; i < rep.pageCount(); ++i) {
      const auto masters = Named(rep.pages[i], "meMaster");
      const bool hasFirst =
          std::any_of(masters.begin(), masters.end(), [](auto* it) { return it->text == "R1"; });
      // Compared on each page, so the first record's band must be on the expected page and absent
      // from the others.
      EXPECT_EQ(hasFirst, i == c.masterPage) << "page " << i + 1;
    }
    if (c.keep) {
      EXPECT_EQ(Named(rep.pages[1], "meRow").size(), 4u) << "both records' rows together on page 2";
    }
  }
}

// A total never stands alone at the top of a page: the footer of a table, or a band kept with what precedes
// it, takes the table's last row along when it does not fit under it.
TEST(ReportLayout, TotalsKeepTheLastRowOfTheirTable) {
  // After the title 30 mm are free. Three rows fill them, so a kept total goes to page 2 with row
  // 3. Two rows and the total end exactly at 80 and stay on one page. Eleven rows split as 3 and
  // 8, and the total then takes row 11 from the full second page, which leaves 3, 7 and 1.
  struct Case {
    const char* name;
    bool footer;  // the total is the table's footer, else a band of the page after the table
    bool keep;    // that band is kept with what precedes it
    int rows;     // rows of 10 mm after a 50 mm title, on bodies of 80 mm
    int pages;
    int rowsOnLastPage;  // the total is on the last page
  } cases[] = {
      {"footer after a full page", true, false, 3, 2, 1},
      {"kept band after a full page", false, true, 3, 2, 1},
      {"band not kept", false, false, 3, 2, 0},  // free to stand alone
      {"footer with room", true, false, 2, 1, 2},
      {"footer after rows over two full pages", true, false, 11, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TReport r(QStringLiteral("frTotals"));
    // The count is captured by value, so the source does not depend on the loop's case. Rows count
    // from 0 and the value is row + 1, which gives "row 1" for the first.
    auto* rows = r.addSource(std::make_unique<TReportRowSource>(
        "dfRows", [n = c.rows] { return n; }, [](int row, const QString&) { return row + 1; }));
    TReportPage& pg = r.addPage("P");
    pg.paperSize = QSizeF(100, 100);
    pg.addBand("baTitle", 50).addText("meTitle", {0, 0, 80, 5}, "Title");
    TReportBand& d = pg.addData("baRows", rows, 10);
    d.addText("meRow", {0, 0, 80, 5}, "row [dfRows.x]");
    if (c.footer) {
      // A footer belongs to its data band and needs no flag to take the last row along, whereas
      // the band of the other branch is a separate one after the table and does so only with
      // keepWithPrevious.
      d.addFooter("baTotal", 10).addText("meTotal", {0, 0, 80, 5}, "Total");
    } else {
      TReportBand& t = pg.addBand("baTotal", 10);
      t.keepWithPrevious = c.keep;
      t.addText("meTotal", {0, 0, 80, 5}, "Total");
    }
    const TPreparedReport rep = r.prepare();
    ASSERT_EQ(rep.pageCount(), c.pages);
    const TReportPreparedPage& last = rep.pages.back();
    // Taking a row along must move it, not print it twice, so the number over all pages stays that
    // of the source.
    EXPECT_EQ(AllTexts(rep, "meRow").size(), c.rows);
    EXPECT_EQ(Named(last, "meRow").size(), size_t(c.rowsOnLastPage));
    EXPECT_EQ(AllTexts(rep, "meTotal"), QStringList{"Total"});
    EXPECT_EQ(Named(last, "meTotal").size(), 1u);
    // Rows stay in order, one under the other, and nothing leaves the page.
    for (const auto& page : rep.pages) {
      const auto rowItems = Named(page, "meRow");
      // Positions count from the top of each page, so rows are compared within one page only; the
      // order across pages is checked by the list of texts at the end.
      for (size_t i = 1; i < rowItems.size(); ++i)
        EXPECT_LT(rowItems[i - 1]->rect.top(), rowItems[i]->rect.top());
      for (const TReportItem& it : page.items)
        EXPECT_LE(it.rect.bottom(), 100 - DefaultReportMarginMm + 1e-6);
    }
    QStringList expected;
    for (int i = 1; i <= c.rows; ++i) expected << QStringLiteral("row %1").arg(i);
    EXPECT_EQ(AllTexts(rep, "meRow"), expected);
  }
}

// Three report pages are defined and one is printed: the first is hidden by its rule, the last is
// dropped for want of data, and in the middle one a single object is hidden inside a visible band.
TEST(ReportLayout, RulesHidePagesBandsObjectsAndEmptyPages) {
  TReport r(QStringLiteral("frRules"));
  // The three flags are stored as a string, a bool and an integer, and flag() has to read each as
  // yes or no. In particular the text "0" must count as no, although it is not empty.
  r.setVariable("showFirstPage", "0");
  r.setVariable("showLCA", true);
  r.setVariable("isFull", 0);
  auto* none = r.addSource(std::make_unique<TReportRowSource>(
      "dfNone", [] { return 0; }, [](int, const QString&) { return QVariant(); }));
  TReportPage& first = r.addPage("paFirst");
  first.visibleRule = [](const TReportContext& c) { return c.flag("showFirstPage"); };
  first.addBand("baTitle", 10).addText("meTitle", {0, 0, 50, 5}, "Title page");
  TReportPage& body = r.addPage("Page2");
  TReportBand& lca = body.addBand("baLCA", 10);
  lca.visibleRule = [](const TReportContext& c) { return c.flag("showLCA"); };
  lca.addText("meLCA", {0, 0, 50, 5}, "LCA");
  TReportObject& energy = lca.addText("meEnergy", {50, 0, 50, 5}, "Energy");
  // The rule hides just this object; its band and the text beside it still print.
  energy.visibleRule = [](const TReportContext& c) { return c.flag("isFull"); };
  TReportPage& empty = r.addPage("Page4");
  // The page has a header but its data source has no rows. A header alone does not count as
  // content, so the page must vanish and not print "Windows" over nothing.
  empty.printIfEmpty = false;
  empty.pageHeader(10).addText("meHead", {0, 0, 50, 5}, "Windows");
  empty.addData("baWindows", none, 5).addText("meWin", {0, 0, 50, 5}, "x");

  const TPreparedReport rep = r.prepare();
  ASSERT_EQ(rep.pageCount(), 1);
  EXPECT_EQ(rep.pages[0].pageName, "Page2");
  EXPECT_EQ(rep.pages[0].texts(), QStringList{"LCA"});
}

TEST(ReportLayout, HiddenColumnsGiveTheirWidthToTheirNeighbours) {
  struct Case {
    bool renovation;
    int indicators;
    double nameWidth, impX, impWidth;
    bool showsR, showsImp2;
  } cases[] = {
      // Columns from x = 5: name 60, R 10 (into name), imp1 30, imp2 30 (into imp1).
      {true, 2, 60, 75, 30, true, true},
      {false, 2, 70, 75, 30, false, true},
      {true, 1, 60, 75, 60, true, false},
      {false, 1, 70, 75, 60, false, false},
  };
  // Name spans 5 to 65, R 65 to 75, imp1 75 to 105 and imp2 105 to 135. Without R the name grows
  // to 70 and imp1 still starts at 75; without imp2 imp1 grows to 60. The right edge of the table
  // stays at 135 in all four cases.
  for (const Case& c : cases) {
    TReport r(QStringLiteral("frCols"));
    r.setVariable("renovation", c.renovation ? "1" : "0");
    r.setVariable("nbIndicators", c.indicators);
    TReportColumnSet& cols = r.addColumnSet("cols", 5);
    cols.addColumn("name", 60);
    // The third argument names the column that takes over the width when this one is hidden.
    // Without a rule, as for name and imp1, a column stays visible.
    cols.addColumn("R", 10, "name").visibleRule = [](const TReportContext& x) {
      return x.flag("renovation");
    };
    cols.addColumn("imp1", 30);
    cols.addColumn("imp2", 30, "imp1").visibleRule = [](const TReportContext& x) {
      return x.variable("nbIndicators").toInt() == 2;
    };
    TReportBand& b = r.addPage("P").addBand("baRow", 5);
    // The rectangles have zero x and width, because a bound object takes both from its column; y
    // and height remain its own.
    b.addText("meName", {0, 0, 0, 5}, "name").bindColumns("cols", "name");
    b.addCheckBox("ckR", {0, 0, 0, 5}, "1").bindColumns("cols", "R");
    b.addText("meImp1", {0, 0, 0, 5}, "1").bindColumns("cols", "imp1");
    b.addText("meImp2", {0, 0, 0, 5}, "2").bindColumns("cols", "imp2");
    const TPreparedReport rep = r.prepare();
    SCOPED_TRACE(testing::Message() << "renovation " << c.renovation << " indicators " << c.indicators);
    const auto& pg = rep.pages.at(0);
    // Column positions count from the left edge of the page body, item rectangles from the edge of
    // the sheet, so the margin is added before comparing.
    const double left = DefaultReportMarginMm;
    ASSERT_EQ(Named(pg, "meName").size(), 1u);
    EXPECT_DOUBLE_EQ(Named(pg, "meName")[0]->rect.width(), c.nameWidth);
    // An object bound to a hidden column leaves no item at all, not one of zero width.
    EXPECT_EQ(Named(pg, "ckR").size(), c.showsR ? 1u : 0u);
    ASSERT_EQ(Named(pg, "meImp1").size(), 1u);
    EXPECT_DOUBLE_EQ(Named(pg, "meImp1")[0]->rect.left(), left + c.impX);
    EXPECT_DOUBLE_EQ(Named(pg, "meImp1")[0]->rect.width(), c.impWidth);
    EXPECT_EQ(Named(pg, "meImp2").size(), c.showsImp2 ? 1u : 0u);
  }
}

// Each caption becomes one text object and is filled in a single pass. Names in brackets that
// match nothing, such as "[m²]", stay as written, and so does a bracket that is never closed.
// Field names match without regard to case, with or without quotes.
TEST(ReportLayout, SubstitutesVariablesFieldsAndSystemFieldsOnce) {
  TReport r(QStringLiteral("frText"));
  // Fixed so that the decimal point and the short time do not depend on the machine that runs the
  // test.
  r.locale = QLocale::c();
  // A fixed print time gives [DATE] and [TIME] a known value to compare with.
  r.setPrintTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6)));
  // The value looks like a page field and holds markup. A second substitution pass would turn
  // [PAGE#] into 1, and unescaped rich text would swallow the "<b>".
  r.setVariable("projectname", "Tower [PAGE#] <b>");
  r.setVariable("nbIndicators", 2);
  r.setVariable("limit", 12.5);
  // The value is set before the source is moved into the report, since the local pointer is null
  // afterwards.
  auto one = std::make_unique<TReportOneRowSource>("dfProject");
  one->setValue("Owner_Company", "ACME");
  r.addSource(std::move(one));
  // With decimals -1 the number is shown as it is, 12.5; with 2 it is padded to 12.50.
  struct Case {
    const char* caption;
    int decimals;
    const char* expected;
  } cases[] = {
      {"Projet: [projectname]", -1, "Projet: Tower [PAGE#] <b>"},  // a value is never read as a field
      {"[nbIndicators] indicators", -1, "2 indicators"},
      {"[limit]", 2, "12.50"},
      {"[limit]", -1, "12.5"},
      {"Surface [m²] [unknown]", -1, "Surface [m²] [unknown]"},
      {"[dfProject.\"owner_company\"] / [dfProject.OWNER_COMPANY]", -1, "ACME / ACME"},
      {"page [Page#] de [TotalPages#]", -1, "page 1 de 1"},
      {"[DATE] [TIME]", -1, ""},  // filled below: the date in the display language's words
      {"open [bracket", -1, "open [bracket"},
  };
  TReportBand& b = r.addPage("P").addBand("ba", 5);
  // Objects are named me0, me1 and so on by their place in the table. The counter is reset before
  // the second loop so that each case finds its own item.
  int i = 0;
  for (const Case& c : cases)
    b.addText(QStringLiteral("me%1").arg(i++), {0, 0, 100, 5}, c.caption).decimals = c.decimals;
  b.addRichText("riProject", {0, 0, 100, 5}, "<b>[projectname]</b> CO<sub>2</sub>");
  const TPreparedReport rep = r.prepare();
  i = 0;
  for (const Case& c : cases) {
    QString expected = QString::fromUtf8(c.expected);
    // An empty expectation marks the date case. It is worked out at run time because the date's
    // wording follows the display language, while the time follows the report's locale.
    if (expected.isEmpty())
      expected = FormatDisplayDate(QDate(2026, 3, 4)) + " " +
                 QLocale::c().toString(QTime(5, 6), QLocale::ShortFormat);
    EXPECT_EQ(rep.pages[0].itemsNamed(QStringLiteral("me%1").arg(i++)).at(0)->text, expected) << c.caption;
  }
  const auto rich = rep.pages[0].itemsNamed("riProject").at(0);
  EXPECT_EQ(rich->text, "<b>Tower [PAGE#] &lt;b&gt;</b> CO<sub>2</sub>") << "values are escaped in rich text";
  // The item keeps its markup, but texts() gives it as plain text: tags are removed and the
  // escaped "&lt;b&gt;" reads "<b>" again.
  EXPECT_TRUE(rep.pages[0].texts().contains("Tower [PAGE#] <b> CO2"));
}

TEST(ReportLayout, StretchedTextGrowsItsBandAndEndlessPageFitsItsContent) {
  TReport r(QStringLiteral("frLegend"));
  TReportPage& pg = r.addPage("Legend");
  // The zero height is no limit here, because endlessHeight makes the page as tall as its bands
  // need.
  pg.paperSize = QSizeF(250, 0);
  pg.endlessHeight = true;
  QString longText;
  for (int i = 0; i < 60; ++i) longText += QStringLiteral("word%1 ").arg(i);
  TReportBand& b = pg.addBand("baText", 5);
  // The text is declared 5 mm high in a 5 mm band. Stretching has to enlarge both, or the next
  // band would print over the text.
  b.addText("meLong", {0, 0, 40, 5}, longText).stretch = true;
  pg.addBand("baNext", 10).addText("meNext", {0, 0, 40, 5}, "next");
  const TPreparedReport rep = r.prepare();
  ASSERT_EQ(rep.pageCount(), 1);
  const TReportItem* text = rep.pages[0].itemsNamed("meLong").at(0);
  const TReportItem* next = rep.pages[0].itemsNamed("meNext").at(0);
  EXPECT_GT(text->rect.height(), 20.0) << "sixty words in 4 cm take many lines";
  EXPECT_NEAR(next->rect.top(), text->rect.bottom(), 1e-9);
  // The sheet ends one bottom margin below the last band, whose height is 10 mm; the top margin is
  // already part of next's position.
  EXPECT_NEAR(rep.pages[0].size.height(), next->rect.top() + 10 + DefaultReportMarginMm, 1e-9);
}

// A one-line value too long for its object shrinks to fit; one too long even at the smallest size wraps and
// grows; the objects under a grown object, across its width, move down by what it grew, those beside it stay.
// A wrapped title shrinks until its longest word fits.
TEST(ReportLayout, LongValuesShrinkOrWrapAndPushTheObjectsUnderThem) {
  // Three values stand one under the other in x 40 to 100, at y 0, 5 and 10. Under them, at y 15,
  // come a label in x 0 to 40 and a text in x 40 to 100. The label only touches the column's edge,
  // so it must stay where it is when the last value grows.
  TReport r(QStringLiteral("frFit"));
  TReportPage& pg = r.addPage("Page");
  TReportBand& b = pg.addBand("baValues", 30);
  // One-line values: wrapping is off at first, and the layout turns it on only where the smallest
  // allowed size is still too wide.
  const auto value = [&b](const char* name, double y, const QString& t) -> TReportObject& {
    TReportObject& o = b.addText(QString::fromLatin1(name), {40, y, 60, 5}, t);
    o.wordWrap = false;
    o.font.setPointSizeF(8);
    o.shrinkToFit = true;
    return o;
  };
  QString longer, longest;
  for (int i = 0; i < 6; ++i) longer += QStringLiteral("word%1 ").arg(i);
  for (int i = 0; i < 40; ++i) longest += QStringLiteral("word%1 ").arg(i);
  value("meShort", 0, QStringLiteral("short"));
  value("meLonger", 5, longer.trimmed() + QStringLiteral(" longer words"));
  value("meLongest", 10, longest.trimmed());
  b.addText("meLabel", {0, 15, 40, 5}, QStringLiteral("label beside"));
  // Wrapping stays on here, so the text may break at the space, but a single word cannot.
  // "Lebensdauer" has to fit 14 mm, and only a smaller font achieves that.
  TReportObject& title = b.addText("meTitle", {120, 0, 14, 10}, QStringLiteral("Lebensdauer [Jahre]"));
  title.font.setPointSizeF(8);
  title.shrinkToFit = true;
  b.addText("meUnder", {40, 15, 60, 5}, QStringLiteral("under"));
  const TPreparedReport rep = r.prepare();
  const TReportPreparedPage& page = rep.pages.at(0);
  const auto item = [&page](const char* name) { return page.itemsNamed(QString::fromLatin1(name)).at(0); };
  // Width of the text on one line in millimetres, measured with the reference font at the
  // reference resolution and so comparable with the item's rectangle.
  const auto advance = [](const TReportItem* it) {
    return QFontMetricsF(ReportRefFont(it->font)).horizontalAdvance(it->text) / ReportRefDotsPerMm;
  };
  EXPECT_DOUBLE_EQ(item("meShort")->font.pointSizeF(), 8);
  const TReportItem* longerItem = item("meLonger");
  EXPECT_LT(longerItem->font.pointSizeF(), 8);
  EXPECT_GE(longerItem->font.pointSizeF(), 8 * ReportMinShrinkRatio);
  EXPECT_FALSE(longerItem->wordWrap);
  EXPECT_LE(advance(longerItem), longerItem->rect.width());
  const TReportItem* longestItem = item("meLongest");
  // Shrinking stops at the smallest ratio, and from there the text wraps at that size.
  EXPECT_DOUBLE_EQ(longestItem->font.pointSizeF(), 8 * ReportMinShrinkRatio);
  EXPECT_TRUE(longestItem->wordWrap);
  // 5 mm is the declared height, so the rest is what the objects below must move by.
  const double grown = longestItem->rect.height() - 5;
  EXPECT_GT(grown, 5) << "forty words in 6 cm take several lines";
  // The declared positions touch, 10 + 5 = 15, so after the shift the text must again start right
  // where the grown value ends.
  EXPECT_NEAR(item("meUnder")->rect.top(), longestItem->rect.bottom(), 1e-9);
  EXPECT_NEAR(item("meLabel")->rect.top(), DefaultReportMarginMm + 15, 1e-9) << "beside, not under";
  // A wrapped title smaller until its longest word fits.
  const TReportItem* titleItem = item("meTitle");
  EXPECT_LT(titleItem->font.pointSizeF(), 8);
  EXPECT_TRUE(ReportItemFits(*titleItem)) << titleItem->font.pointSizeF();
}

TEST(ReportLayout, EndlessPagesWithANewPagePerRecordFitEachRecord) {
  TReport r(QStringLiteral("frMaterialsLegend"));
  // addSource hands back the source it has taken over; the cast restores the row source type,
  // whose row() the layer source needs.
  auto* rows = static_cast<TReportRowSource*>(r.addSource(std::make_unique<TReportRowSource>(
      "dfModelsWall", [] { return 2; }, [](int row, const QString&) { return row + 1; })));
  auto* layers = r.addSource(std::make_unique<TReportRowSource>(
      "dfModelsLayers", [rows] { return rows->row() == 0 ? 3 : 30; },
      [](int row, const QString&) { return row + 1; }));
  // One report page definition yields a sheet per record, and each sheet gets its own height, not
  // that of the tallest.
  TReportPage& pg = r.addPage("Legend");
  pg.paperSize = QSizeF(250, 0);
  pg.endlessHeight = true;
  TReportBand& wall = pg.addData("baWall", rows, 10);
  // Breaks between the records only: two records give two pages, with no blank one before the
  // first.
  wall.startNewPage = true;
  wall.addText("meWall", {0, 0, 50, 5}, "[dfModelsWall.n]");
  wall.addDetail("baLayers", layers, 10).addText("meLayer", {0, 0, 50, 5}, "[dfModelsLayers.n]");
  const TPreparedReport rep = r.prepare();
  ASSERT_EQ(rep.pageCount(), 2);
  // Margins 10 + 10, the record band 10 and 10 mm per layer: 3 layers 60 mm, 30 layers 330 mm.
  EXPECT_DOUBLE_EQ(rep.pages[0].size.height(), 60.0);
  EXPECT_DOUBLE_EQ(rep.pages[1].size.height(), 330.0);
  EXPECT_DOUBLE_EQ(rep.pages[1].size.width(), 250.0);
}

TEST(ReportLayout, RulesReadRunningSums) {
  TReport r(QStringLiteral("frRunning"));
  auto* rows = r.addSource(std::make_unique<TReportRowSource>(
      "dfRows", [] { return 4; }, [](int row, const QString&) { return row + 1; }));
  TReportBand& b = r.addPage("P").addData("baRows", rows, 5);
  // Sums are collected just for the fields listed here. The list takes the bare field name, while
  // reading the sum takes the source's name as well, "dfRows.n".
  b.sums << "n";
  // The hook runs for each printed row, after that row was added to the sum: the values 1, 2, 3, 4
  // give 1, 3, 6, 10. If it ran before, the first text would be 0.
  b.addText("meRunning", {0, 0, 50, 5}, "").beforePrint = [](TReportObject& o, const TReportContext& ctx) {
    o.text = QString::number(ctx.sum("dfRows.n"));
  };
  const TPreparedReport rep = r.prepare();
  EXPECT_EQ(rep.pages.at(0).texts(), (QStringList{"1", "3", "6", "10"}));
}

TEST(ReportLayout, CompositeReportHoldsThePagesOfBoth) {
  auto a = MakeWallReport(1);
  auto b = MakeWallReport(3);
  const TPreparedReport ra = a->report->prepare();
  const TPreparedReport rb = b->report->prepare();
  TPreparedReport composite;
  composite.append(ra);
  composite.append(rb);
  // Appending joins finished pages and numbers nothing anew, so each part keeps "page N of M" with
  // its own M, even at the end of the composite.
  EXPECT_EQ(composite.pageCount(), ra.pageCount() + rb.pageCount());
  EXPECT_EQ(composite.pages.front().itemsNamed("mePage")[0]->text,
            QStringLiteral("page 1 of %1").arg(ra.pageCount()));
  EXPECT_EQ(composite.pages.back().itemsNamed("mePage")[0]->text,
            QStringLiteral("page %1 of %1").arg(rb.pageCount()));
}

TEST(ReportLayout, ObjectsAreTranslatedByTheIdentifiersInTheirNames) {
  TMemTable dico;
  dico.addFieldDef("ident", TFieldType::String, 255);
  dico.addFieldDef("maj", TFieldType::DateTime);
  dico.addFieldDef("CreateInfo", TFieldType::String, 255);
  // One text column for each language, txt0 to txt3, in the order of the language list below. The
  // records fill the first two, French and German.
  for (int i = 0; i < 4; ++i) dico.addFieldDef(QStringLiteral("txt%1").arg(i), TFieldType::Memo);
  dico.open();
  dico.appendRecord({"RPT_reportListeParois", QVariant(), QVariant(), "Liste des parois", "Wandliste"});
  // In the RTF the first space after "\b0" ends the control word and only the second is text,
  // hence the single space before CO in the expected result.
  dico.appendRecord(
      {"RPT_Unit", QVariant(), QVariant(), "kg CO<sub>2</sub>", R"({\rtf1\ansi \b kg\b0  CO{\sub 2}})"});
  dico.appendRecord({"RPT_Title", QVariant(), QVariant(), "Titre", R"({\rtf1\ansi Bauteil\'fcbersicht})"});
  // Index 1 selects txt1, the German texts.
  TTranslater tr(&dico, 1);
  tr.Langsdef() << "fr=Français"
                << "de=Deutsch"
                << "en=English"
                << "it=Italian";
  // The identifier is this prefix plus what follows the double underscore of an object's name:
  // "me__Title" looks up "RPT_Title". "meValue" has no double underscore and keeps its caption.
  TTranslaterForFastReport ext(&tr, "RPT_");
  TReport r(QStringLiteral("frModels"));
  TReportBand& b = r.addPage("P").addBand("ba", 5);
  b.addText("me__reportListeParois", {0, 0, 50, 5}, "Liste des parois");
  b.addText("meValue", {0, 0, 50, 5}, "[x]");
  b.addRichText("ri__Unit", {0, 0, 50, 5}, "kg CO<sub>2</sub>");
  b.addText("me__Title", {0, 0, 50, 5}, "Titre");
  ext.TranslateReport(r);
  EXPECT_EQ(r.findObject("me__reportListeParois")->text, "Wandliste");
  EXPECT_EQ(r.findObject("meValue")->text, "[x]");
  EXPECT_EQ(r.findObject("ri__Unit")->text, "<b>kg</b> CO<sub>2</sub>")
      << "an RTF translation becomes rich text";
  EXPECT_EQ(r.findObject("me__Title")->text, "Bauteilübersicht") << "and plain text in a caption";
}

}  // namespace

namespace {

// Every record starts a page and picks its child bands by its type: 2 prints the construction and
// its station, any other type the component. The texts of each page are compared as a whole, so a
// band too many fails as well as a missing one.
TEST(ReportLayout, FirstPageHeaderAndPerRecordChildBandsFollowTheirRules) {
  TReport r(QStringLiteral("frModels"));
  r.setVariable("showFirstPage", "0");
  TMemTable t;
  t.addFieldDef("name", TFieldType::String);
  t.addFieldDef("basicmattype", TFieldType::Integer);
  t.open();
  t.appendRecord({"Wall", 2});
  t.appendRecord({"Board", 1});
  t.appendRecord({"Roof", 2});
  auto* walls = r.addSource(std::make_unique<TReportTableSource>("dfModelsWall", &t));
  TReportPage& pg = r.addPage("Page2");
  pg.pageHeader(8).addText("meHead", {0, 0, 100, 5}, "Normal header");
  // Where its rule holds, this header takes the place of the normal one on the first page; where
  // it does not, the first page gets the normal header like the others.
  TReportBand& first = pg.firstPageHeader(20);
  first.addText("meLongHead", {0, 0, 100, 5}, "Long header");
  first.visibleRule = [](const TReportContext& c) { return !c.flag("showFirstPage"); };
  TReportBand& mat = pg.addData("baMat", walls, 6);
  mat.startNewPage = true;
  mat.addText("meMat", {0, 0, 100, 5}, "[dfModelsWall.name]");
  TReportBand& cons = mat.addChild("childConstruction", 5);
  cons.visibleRule = [](const TReportContext& c) {
    return c.value("dfModelsWall", "basicmattype").toInt() == 2;
  };
  cons.addText("meCons", {0, 0, 100, 5}, "construction [dfModelsWall.name]");
  // A child of the child band, with no rule of its own. It prints only if its parent does, which
  // is why "Board" shows no station.
  cons.addChild("ChildConsMeteo", 5).addText("meMeteo", {0, 0, 100, 5}, "station of [dfModelsWall.name]");
  TReportBand& btk = mat.addChild("ChildBTK", 5);
  btk.visibleRule = [](const TReportContext& c) {
    return c.value("dfModelsWall", "basicmattype").toInt() != 2;
  };
  btk.addText("meBTK", {0, 0, 100, 5}, "component [dfModelsWall.name]");

  const TPreparedReport rep = r.prepare();
  ASSERT_EQ(rep.pageCount(), 3);
  const QStringList expected[] = {
      {"Long header", "Wall", "construction Wall", "station of Wall"},
      {"Normal header", "Board", "component Board"},
      {"Normal header", "Roof", "construction Roof", "station of Roof"},
  };
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rep.pages[i].texts(), expected[i]) << "page " << i + 1;

  // The same report is prepared a second time with another value, so the rules have to be
  // evaluated on each run and nothing may be kept from the first.
  r.setVariable("showFirstPage", "1");
  EXPECT_EQ(r.prepare().pages[0].texts().first(), "Normal header")
      << "the long header only without title page";
}

}  // namespace

}  // namespace reports_gui_test_report_engine
