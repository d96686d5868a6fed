// The preview window, driven as a user would: page keys and toolbar actions step through a composite report,
// the zoom box scales the page, the export writes the pages shown.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "FakeTharmelServices.h"
#include "ReportTestSupport.h"
#include "ufmReportPreview.h"

namespace reports_gui_test_report_preview {

using namespace reporttest;

namespace {

// Opens the preview on a composite of two reports, one with 1 wall and one with 3, afresh for each
// TEST_F. The helpers look widgets and actions up by object name and use the result unchecked, so
// renaming one in the window breaks these tests. Being declared last, the preview is destroyed
// before the reports it was given.
struct PreviewFixture : ::testing::Test {
  void SetUp() override {
    first = MakeWallReport(1);
    second = MakeWallReport(3);
    composite.append(first->report->prepare());
    composite.append(second->report->prepare());
    preview.resize(800, 600);
    preview.setReport(composite);
    preview.show();
    // Keys and layout sizes are only dependable once the window is on screen. A failed ASSERT in
    // SetUp keeps the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
  }
  QString pageLabel() const { return preview.findChild<QLabel*>("laPage")->text(); }
  QSize pageImageSize() const {
    // The pixmap's size is divided by its pixel ratio: 1600 pixels on a screen with ratio 2 count
    // as 800, so the size checks hold on any display.
    return preview.findChild<QLabel*>("laPageView")->pixmap().deviceIndependentSize().toSize();
  }
  QAction* action(const char* name) const { return preview.findChild<QAction*>(name); }

  std::unique_ptr<WallReport> first, second;
  TPreparedReport composite;
  TfmReportPreview preview;
};

TEST_F(PreviewFixture, StepsThroughThePagesOfAComposite) {
  const int pages = composite.pageCount();
  ASSERT_GE(pages, 4);
  EXPECT_EQ(preview.pageCount(), pages);
  EXPECT_EQ(preview.currentPage(), 1);
  // No translations are supplied in this fixture, so the label shows its French wording.
  EXPECT_EQ(pageLabel(), QStringLiteral("Page 1 de %1").arg(pages));
  EXPECT_FALSE(action("acPriorPage")->isEnabled());

  // Every page is visited, so the steps also cross from the first report into the second, with one
  // running number and the total of both.
  for (int p = 2; p <= pages; ++p) {
    QTest::keyClick(&preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.currentPage(), p);
    EXPECT_EQ(pageLabel(), QStringLiteral("Page %1 de %2").arg(p).arg(pages));
  }
  EXPECT_FALSE(action("acNextPage")->isEnabled());
  // The page down key at the end must neither wrap to page 1 nor run past the count.
  QTest::keyClick(&preview, Qt::Key_PageDown);
  EXPECT_EQ(preview.currentPage(), pages) << "stays on the last page";

  action("acFirstPage")->trigger();
  EXPECT_EQ(preview.currentPage(), 1);
  QTest::keyClick(&preview, Qt::Key_End);
  EXPECT_EQ(preview.currentPage(), pages);
  // Triggering a disabled action does nothing, so this step also proves that the action, disabled
  // on page 1, was enabled again on leaving it.
  action("acPriorPage")->trigger();
  EXPECT_EQ(preview.currentPage(), pages - 1);
}

TEST_F(PreviewFixture, ZoomScalesTheDrawnPage) {
  auto* zoom = preview.findChild<QComboBox*>("cbZoom");
  // Entries are found by their data, not their text, which changes with the language. The size is
  // read right after the choice, so the page must be redrawn at once and not on a later event.
  zoom->setCurrentIndex(zoom->findData(1.0));
  const QSize actual = pageImageSize();
  zoom->setCurrentIndex(zoom->findData(2.0));
  const QSize doubled = pageImageSize();
  // Both widths are rounded to whole pixels. A page 793.7 wide becomes 794 and its double 1587.4
  // becomes 1587, one less than 2 * 794; the tolerance of 2 covers this.
  EXPECT_NEAR(doubled.width(), 2 * actual.width(), 2);
  EXPECT_NEAR(double(actual.height()) / actual.width(), A4HeightMm / A4WidthMm, 0.01) << "an A4 page";

  // At this zoom the page must fit the height of the scroll area, so it can be seen without
  // scrolling down.
  zoom->setCurrentIndex(zoom->findData(TfmReportPreview::ZoomWholePage));
  const QSize whole = pageImageSize();
  EXPECT_LE(whole.height(), preview.findChild<QWidget*>("saPage")->height());
}

// At page width, more or less room below the page keeps the drawn page (it is not drawn again); a wider view
// draws it wider. The whole page follows the height too.
TEST_F(PreviewFixture, PageIsDrawnAgainOnlyWhenItsSizeChanges) {
  auto* zoom = preview.findChild<QComboBox*>("cbZoom");
  auto* view = preview.findChild<QLabel*>("laPageView");
  // A pixmap's cache key stays the same while the label keeps the pixmap and differs for a newly
  // drawn one, so a redraw shows even when the size comes out equal.
  const auto drawn = [view] { return view->pixmap().cacheKey(); };
  // The rows build on each other: each starts from the zoom and window size the row before left
  // behind, so reordering them changes what is expected. From 800x600 to 800x450 at page width
  // only the height changes, and the drawing must stay.
  const struct {
    double zoom;
    QSize size;
    bool drawnAgain;
  } steps[] = {
      {TfmReportPreview::ZoomPageWidth, {800, 600}, true},   // the zoom chosen
      {TfmReportPreview::ZoomPageWidth, {800, 450}, false},  // lower
      {TfmReportPreview::ZoomPageWidth, {800, 700}, false},  // higher
      {TfmReportPreview::ZoomPageWidth, {900, 700}, true},   // wider
      {TfmReportPreview::ZoomWholePage, {900, 700}, true},   // the zoom chosen
      {TfmReportPreview::ZoomWholePage, {900, 500}, true},   // lower: a smaller page
      {2.0, {900, 500}, true},                               // a factor chosen
      {2.0, {700, 400}, false},                              // a factor keeps its size
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << step.zoom << " " << step.size.width() << "x" << step.size.height());
    // Taken before both the zoom and the resize, so one comparison covers whichever of the two the
    // row changes.
    const qint64 before = drawn();
    zoom->setCurrentIndex(zoom->findData(step.zoom));
    preview.resize(step.size);
    // The resize reaches the scroll area through layout events; without handling them here the old
    // page would be compared.
    QApplication::processEvents();
    EXPECT_EQ(drawn() != before, step.drawnAgain);
    if (step.zoom == TfmReportPreview::ZoomPageWidth) {
      // The page need not fill the area exactly: the 40 pixels leave room for things such as
      // margins or a scroll bar.
      EXPECT_NEAR(pageImageSize().width(), preview.findChild<QWidget*>("saPage")->width(), 40);
    } else if (step.zoom == TfmReportPreview::ZoomWholePage) {
      EXPECT_LE(pageImageSize().height(), preview.findChild<QWidget*>("saPage")->height());
    }
  }
}

TEST_F(PreviewFixture, ExportsEveryPage) {
  QTemporaryDir dir;
  QString error;
  // The call takes no report, so what is written comes from the one handed to setReport() in
  // SetUp.
  ASSERT_TRUE(preview.exportPdf(dir.filePath("preview.pdf"), error)) << error.toStdString();
  EXPECT_GT(QFileInfo(dir.filePath("preview.pdf")).size(), 0);
}

TEST(ReportPreview, EmptyReportDisablesItsActions) {
  TfmReportPreview preview;
  preview.setReport(TPreparedReport());
  // Pages count from 1, so 0 stands for no current page.
  EXPECT_EQ(preview.currentPage(), 0);
  // Whatever needs a page must be off, including search, saving and page setup. The window is not
  // shown, as the state has to be right as soon as the report is set.
  for (const char* name :
       {"acFirstPage", "acPriorPage", "acNextPage", "acLastPage", "acPrint", "acExportPdf", "acExportImages",
        "acExportText", "acExportHtml", "acSaveReport", "acPageSetup", "acFindNext", "acFindPrior"})
    EXPECT_FALSE(preview.findChild<QAction*>(name)->isEnabled()) << name;
}

}  // namespace

namespace {

// The preview in German and English: every tool button and the page label get the room their text needs.
TEST(ReportPreview, ToolbarFitsItsTextsInGermanAndEnglish) {
  // One language: its code, used in the trace and the picture's file name, and its texts by
  // translation key.
  struct Lang {
    const char* code;
    QMap<QString, QString> texts;
  } langs[] = {
      {"de",
       {{"manual_PreviewFirstPage", "Erste Seite"},
        {"manual_PreviewPriorPage", "Vorherige Seite"},
        {"manual_PreviewNextPage", "Nächste Seite"},
        {"manual_PreviewLastPage", "Letzte Seite"},
        {"manual_PreviewPageWidth", "Seitenbreite"},
        {"manual_PreviewWholePage", "Ganze Seite"},
        {"manual_PreviewPrint", "Drucken..."},
        {"manual_PreviewExportPdf", "Als PDF exportieren..."},
        {"manual_PreviewPageOf", "Seite %1 von %2"},
        {"manual_PreviewClose", "Schließen"}}},
      {"en",
       {{"manual_PreviewFirstPage", "First page"},
        {"manual_PreviewPriorPage", "Previous page"},
        {"manual_PreviewNextPage", "Next page"},
        {"manual_PreviewLastPage", "Last page"},
        {"manual_PreviewPageWidth", "Page width"},
        {"manual_PreviewWholePage", "Whole page"},
        {"manual_PreviewPrint", "Print..."},
        {"manual_PreviewExportPdf", "Export to PDF..."},
        {"manual_PreviewPageOf", "Page %1 of %2"},
        {"manual_PreviewClose", "Close"}}},
  };
  auto w = MakeWallReport();
  const TPreparedReport rep = w->report->prepare();
  for (const Lang& lang : langs) {
    // The texts are set before the preview is built because retranslate() is not called here.
    // Declared first, the services also outlive the window in each round.
    FakeTharmelServices services;
    services.translations = lang.texts;
    TfmReportPreview preview;
    // The width has to hold the longer German texts as well: a toolbar that is too narrow moves
    // buttons into its extension menu, and the visibility check below fails.
    preview.resize(1100, 800);
    preview.setReport(rep);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    SCOPED_TRACE(lang.code);
    // The expected label is made from the same pattern: "Seite %1 von %2" with 1 and, say, 12
    // pages gives "Seite 1 von 12".
    EXPECT_EQ(preview.findChild<QLabel*>("laPage")->text(),
              lang.texts.value("manual_PreviewPageOf").arg(1).arg(rep.pageCount()));
    for (QToolButton* b : preview.findChild<QToolBar*>("tbPreview")->findChildren<QToolButton*>()) {
      if (b->defaultAction() == nullptr) continue;  // the toolbar's own extension button
      EXPECT_TRUE(b->isVisible()) << b->text().toStdString() << " moved out of the toolbar";
      // The size hint is what the button needs for its text in the current font and style;
      // anything narrower could cut it.
      EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    }
    auto* close = preview.findChild<QDialogButtonBox*>("bbClose")->button(QDialogButtonBox::Close);
    EXPECT_EQ(close->text(), lang.texts.value("manual_PreviewClose"));
    auto* label = preview.findChild<QLabel*>("laPage");
    EXPECT_GE(label->width(), label->sizeHint().width());
    // The picture goes to the working directory for viewing by eye; no check depends on it.
    preview.grab().save(QStringLiteral("report_preview_%1.png").arg(lang.code));
  }
}

// Switched to Italian while open (as the element page's preview is), the zoom box shows each of its choices
// whole: it once kept the width of the French "Largeur de page" and cut "Larghezza pagina".
TEST(ReportPreview, ZoomBoxShowsItsChoicesWholeAfterALanguageSwitch) {
  auto w = MakeWallReport();
  // Starts without translations, so the window opens with its default texts and the Italian ones
  // arrive only after it is shown. Setting them before the preview is built would not test the
  // switch.
  FakeTharmelServices services;
  TfmReportPreview preview;
  preview.setReport(w->report->prepare());
  preview.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
  services.translations = {{"manual_PreviewPageWidth", "Larghezza pagina"},
                           {"manual_PreviewWholePage", "Pagina intera"}};
  preview.retranslate();
  auto* zoom = preview.findChild<QComboBox*>("cbZoom");
  ASSERT_NE(zoom, nullptr);
  // The entry's data must survive the change of language, since the choice is looked up by it;
  // only the text may differ.
  zoom->setCurrentIndex(zoom->findData(TfmReportPreview::ZoomPageWidth));
  // Lets the layout give the box its new width before it is measured.
  QApplication::processEvents();
  EXPECT_EQ(zoom->currentText(), "Larghezza pagina");
  // The room for the text inside the box's frame and beside its arrow.
  QStyleOptionComboBox option;
  // The box's own initStyleOption() is protected, so the option is filled from outside: the
  // general widget state here, then the frame, which belongs to combo boxes only.
  option.initFrom(zoom);
  option.rect = zoom->rect();
  option.frame = true;
  const QRect field =
      zoom->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, zoom);
  // Every entry is measured, not just the chosen one, so the box must be wide enough for its
  // longest text and not need to grow when another is picked.
  for (int i = 0; i < zoom->count(); ++i)
    EXPECT_GE(field.width(), zoom->fontMetrics().horizontalAdvance(zoom->itemText(i)))
        << zoom->itemText(i).toStdString();
  preview.grab().save(QStringLiteral("report_preview_it.png"));
}

}  // namespace

}  // namespace reports_gui_test_report_preview
