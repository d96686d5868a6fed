// The preview's tools, driven through its actions as a user would: text search with its hits marked on the
// page, page thumbnails, saving a prepared report and opening it again (and refusing damaged files), the
// page setup that lays the report out again, and the exports besides PDF.
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

#include "FakeTharmelServices.h"
#include "ReportTestSupport.h"
#include "TestPaths.h"
#include "uMemTableCsv.h"
#include "uPreparedReportFile.h"
#include "uReportExport.h"
#include "uReportRender.h"
#include "uTranslater.h"
#include "ufmReportPreview.h"

using namespace reporttest;

namespace {

// Walls enough for several pages, a drawn picture and a fixed image on a page of their own.
struct ToolsFixture : ::testing::Test {
  // The file chooser and the message output are replaced by callbacks into the fixture, so a test
  // sets chosen, triggers an action and then reads messages without a modal dialog holding it up.
  void SetUp() override {
    walls = MakeWallReport(4);
    pictures = std::make_unique<TReport>(QStringLiteral("frPictures"));
    TReportBand& b = pictures->addPage(QStringLiteral("P")).addBand(QStringLiteral("baPictures"), 60);
    // The item has no image of its own, only this callback, so saving has to render it first.
    b.addPicture(QStringLiteral("piDrawn"), {0, 0, 60, 40}).draw =
        [](QPainter& p, const QRectF& target, const TReportContext&) { p.fillRect(target, Qt::darkGreen); };
    // The image is 37 by 23 pixels, a ratio of 1.61, while its rectangle has 1.5, so its own size
    // cannot be confused with its place on the page.
    QImage logo(37, 23, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    TReportObject& fixed = b.addPicture(QStringLiteral("imLogo0"), {80, 0, 30, 20});
    fixed.image = logo;
    fixed.frame = FrameAll;
    // The search and the text export must see this as "Total kg CO2", while the HTML export must
    // keep its tags.
    b.addRichText(QStringLiteral("riUnit"), {0, 45, 100, 8},
                  QStringLiteral("<b>Total</b> kg CO<sub>2</sub>"));
    TReportObject& shown =
        b.addText(QStringLiteral("meFill"), {120, 0, 60, 8}, QStringLiteral("Filled & framed"));
    // Fill, frame, alignment and italics are set so that a saved file dropping one of them fails
    // the comparison in ExpectSamePages.
    shown.fill = QColor(200, 220, 255);
    shown.frame = FrameLeft | FrameBottom;
    shown.align = Qt::AlignRight | Qt::AlignVCenter;
    shown.font.setItalic(true);
    b.addCheckBox(QStringLiteral("cbDone"), {0, 55, 4, 4}, QStringLiteral("1"));
    // Guarantees a line in the saved file, which the damaged-file test needs to corrupt its kind.
    b.addLine(QStringLiteral("liRule"), QLineF(0, 58, 190, 58));

    // The two reports are prepared apart and then joined, so the page totals printed on the wall
    // pages leave out the picture page. That page must stay last: the search and the text export
    // look for its rich text there.
    report = walls->report->prepare();
    report.append(pictures->prepare());
    preview.resize(1000, 700);
    preview.setReport(report);
    // The callback reads chosen when a command asks for a file, not when it is installed, so a
    // test can change the name between two commands.
    preview.setFileChooser([this](bool save, const QString&, const QString&, const QString& folder) {
      chooserFolders << folder;
      chooserSaves << save;
      return chosen;
    });
    preview.setMessageSink([this](const QString& text) { messages << text; });
    preview.show();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
    // window that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
  }
  // Looks the action up by object name; an unknown name gives null, so the strings in the tests
  // must follow the names set in the preview.
  QAction* action(const char* name) const { return preview.findChild<QAction*>(name); }
  // Returns a snapshot: later drawing leaves the image unchanged, which allows a comparison of
  // before and after.
  QImage shownPage() const { return preview.findChild<QLabel*>("laPageView")->pixmap().toImage(); }

  // The reports are declared before the preview and so are destroyed after it.
  std::unique_ptr<WallReport> walls;
  std::unique_ptr<TReport> pictures;
  TPreparedReport report;
  TfmReportPreview preview;
  QString chosen;
  QList<bool> chooserSaves;
  QStringList chooserFolders;  // the folders the file commands started in
  QStringList messages;
  QTemporaryDir dir;
};

// Every text item of the report that holds the text, as (page, item) in reading order of the display list.
std::vector<std::pair<int, QRectF>> ExpectedHits(const TPreparedReport& rep, const QString& text) {
  // The list is built from the items directly, without the preview's search, so it is an
  // independent measure. Pages count from 1 as in currentPage, and an item holding the text twice
  // is still one hit.
  std::vector<std::pair<int, QRectF>> hits;
  for (int p = 0; p < rep.pageCount(); ++p)
    for (const TReportItem& it : rep.pages[size_t(p)].items)
      if (it.plainText().contains(text, Qt::CaseInsensitive)) hits.push_back({p + 1, it.rect});
  return hits;
}

TEST_F(ToolsFixture, SearchStepsThroughEveryHitBothWaysAndMarksItOnThePage) {
  // The query is in lower case while the report prints "Layer", so the search has to ignore case.
  const auto expected = ExpectedHits(report, "layer 11");
  ASSERT_GE(expected.size(), 4u);
  // If all hits were on one page, stepping would never turn a page and the page checks below would
  // show little.
  ASSERT_NE(expected.front().first, expected.back().first) << "hits on several pages";
  auto* field = preview.findChild<QLineEdit*>("edSearch");
  field->setText("layer 11");
  ASSERT_EQ(preview.currentPage(), 1);
  // Taken before Return starts the search, because from then on the page carries the mark.
  const QImage plain = shownPage();
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(preview.hitCount(), int(expected.size()));
  // The hit is marked: the page drawn with it differs from the page drawn before, inside the hit only.
  ASSERT_EQ(preview.currentPage(), expected.front().first);
  const QImage marked = shownPage();
  ASSERT_EQ(marked.size(), plain.size());
  // Item rectangles are in millimetres and the pixmap in pixels. A page 420 pixels wide gives 420
  // / 210 = 2 dots per millimetre, so a centre at (50, 30) becomes pixel (100, 60).
  const double dotsPerMm = double(plain.width()) / A4WidthMm;
  const QPoint inside = (expected.front().second.center() * dotsPerMm).toPoint();
  EXPECT_NE(marked.pixel(inside), plain.pixel(inside));
  // This point near the bottom left corner lies in the margin and stands for what the mark must
  // not touch.
  EXPECT_EQ(marked.pixel(2, plain.height() - 3), plain.pixel(2, plain.height() - 3));

  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    // Return has already gone to the first hit, so round 0 only checks; with four hits the loop
    // steps three times.
    if (i > 0) action("acFindNext")->trigger();
    EXPECT_EQ(preview.currentHit(), int(i) + 1);
    EXPECT_EQ(preview.currentPage(), expected[i].first);
    EXPECT_EQ(preview.currentHitRect(), expected[i].second);
    EXPECT_EQ(preview.findChild<QLabel*>("laSearch")->text(),
              QStringLiteral("%1 sur %2").arg(i + 1).arg(expected.size()));
  }
  // The loop ends on the last hit, so one step forward must give 1 again, and one step back from
  // there the last.
  action("acFindNext")->trigger();
  EXPECT_EQ(preview.currentHit(), 1) << "round the end";
  action("acFindPrior")->trigger();
  EXPECT_EQ(preview.currentHit(), int(expected.size())) << "round the start backwards";
  EXPECT_EQ(preview.currentPage(), expected.back().first);

  // A text the report does not hold: said so, nothing marked, the page stays.
  field->setText("no such text");
  // The page here is that of the last hit, which is not the first page, so a failed search that
  // jumped back to the start would be noticed.
  const int page = preview.currentPage();
  EXPECT_FALSE(preview.findNext());
  EXPECT_EQ(preview.hitCount(), 0);
  EXPECT_EQ(preview.currentPage(), page);
  EXPECT_EQ(preview.findChild<QLabel*>("laSearch")->text(), "Texte introuvable");
  // Rich texts are found by their text without marks.
  preview.setSearchText("total kg co2");
  // The match is the rich text on the appended picture page, hence the last page number.
  EXPECT_TRUE(preview.findNext());
  EXPECT_EQ(preview.currentPage(), preview.pageCount());
}

// The preview shown as a window: Return (and the keypad's Enter) in the search field go to the next hit and
// leave the preview open; Escape closes it.
TEST_F(ToolsFixture, ReturnInTheSearchFieldFindsTheNextHitAndEscapeCloses) {
  auto* field = preview.findChild<QLineEdit*>("edSearch");
  preview.activateWindow();
  field->setFocus();
  field->setText("layer 11");
  // In Qt the keypad's Enter is a key of its own and arrives with the keypad modifier, so it needs
  // its own round.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
  for (int i = 0; i < int(std::size(keys)); ++i) {
    SCOPED_TRACE(i);
    QTest::keyClick(field, keys[i].key, keys[i].modifiers);
    ASSERT_TRUE(preview.isVisible()) << "the key closed the preview";
    EXPECT_EQ(preview.currentHit(), i + 1);
  }
  // The key goes to the field, not the window, so it has to pass through the line edit to reach
  // the dialog.
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_FALSE(preview.isVisible());
  EXPECT_EQ(preview.result(), QDialog::Rejected);
}

TEST_F(ToolsFixture, ThumbnailsListEveryPageAndFollowThePageShown) {
  auto* list = preview.findChild<QListWidget*>("lwThumbnails");
  EXPECT_FALSE(list->isVisible());
  action("acThumbnails")->trigger();
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->count(), preview.pageCount());
  for (int i = 0; i < list->count(); ++i) {
    EXPECT_EQ(list->item(i)->text(), QString::number(i + 1));
    EXPECT_FALSE(list->item(i)->icon().isNull());
  }
  const QRect third = list->visualItemRect(list->item(2));
  // A list receives its mouse events on the viewport, and visualItemRect answers in viewport
  // coordinates, so the click must go there. Row 2 is page 3.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
  EXPECT_EQ(preview.currentPage(), 3);
  action("acNextPage")->trigger();
  // Now the page drives the list: from page 3 the action leads to page 4, which is row 3 counted
  // from 0.
  EXPECT_EQ(list->currentRow(), 3) << "the list follows the page shown";
  // The picture goes to the working directory for viewing; no check depends on it.
  preview.grab().save(QStringLiteral("report_preview_thumbnails.png"));
  action("acThumbnails")->trigger();
  EXPECT_FALSE(list->isVisible());
}

// Items compared field by field; pictures by their image (drawn ones at the file's resolution).
void ExpectSamePages(const TPreparedReport& a, const TPreparedReport& b) {
  // The first argument is the report as saved, the second the one read back. The two ASSERTs on
  // sizes protect the indexing into the second report; they leave this helper only, not the
  // calling test.
  ASSERT_EQ(a.pageCount(), b.pageCount());
  for (int p = 0; p < a.pageCount(); ++p) {
    SCOPED_TRACE(p + 1);
    const TReportPreparedPage &x = a.pages[size_t(p)], &y = b.pages[size_t(p)];
    EXPECT_EQ(x.pageName, y.pageName);
    EXPECT_EQ(x.size, y.size);
    EXPECT_EQ(x.margins, y.margins);
    ASSERT_EQ(x.items.size(), y.items.size());
    for (size_t i = 0; i < x.items.size(); ++i) {
      const TReportItem &u = x.items[i], &v = y.items[i];
      SCOPED_TRACE(u.objectName.toStdString());
      EXPECT_EQ(u.kind, v.kind);
      EXPECT_EQ(u.objectName, v.objectName);
      EXPECT_EQ(u.rect, v.rect);
      EXPECT_EQ(u.text, v.text);
      // Fonts are compared by these four parts, since QFont's own equality also weighs attributes
      // not compared here.
      EXPECT_EQ(u.font.family(), v.font.family());
      EXPECT_DOUBLE_EQ(u.font.pointSizeF(), v.font.pointSizeF());
      EXPECT_EQ(u.font.weight(), v.font.weight());
      EXPECT_EQ(u.font.italic(), v.font.italic());
      EXPECT_EQ(u.color, v.color);
      EXPECT_EQ(u.fill, v.fill);
      EXPECT_EQ(u.align, v.align);
      EXPECT_EQ(u.wordWrap, v.wordWrap);
      EXPECT_EQ(u.frame, v.frame);
      EXPECT_DOUBLE_EQ(u.lineWidth, v.lineWidth);
      EXPECT_EQ(u.checked, v.checked);
      if (u.kind == TReportItemKind::Picture) {
        // Only the original is rendered; the copy must already hold its image. Both go to ARGB32
        // because QImage counts images of different formats as unequal even when their pixels
        // agree.
        const QImage expected =
            ReportPictureImage(u, ReportFilePictureDpi).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(v.image.convertToFormat(QImage::Format_ARGB32), expected);
      }
    }
  }
}

TEST_F(ToolsFixture, SavedReportOpensWithTheSamePages) {
  chosen = dir.filePath("walls");  // the extension is added
  action("acSaveReport")->trigger();
  // A single true means the chooser was asked once, and for saving.
  EXPECT_EQ(chooserSaves, QList<bool>{true});
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  const QString file = dir.filePath("walls.vrep");
  ASSERT_TRUE(QFile::exists(file));

  // This second preview gets neither a report nor a relayout, so what it shows after opening comes
  // from the file alone.
  TfmReportPreview opened;
  opened.setFileChooser([&](bool, const QString&, const QString&, const QString&) { return file; });
  QStringList openMessages;
  opened.setMessageSink([&](const QString& text) { openMessages << text; });
  opened.findChild<QAction*>("acOpenReport")->trigger();
  EXPECT_TRUE(openMessages.isEmpty()) << openMessages.join('\n').toStdString();
  ExpectSamePages(report, opened.report());
  EXPECT_EQ(opened.currentPage(), 1);
  // Drawn alike: a page of texts to the pixel.
  EXPECT_EQ(RenderReportPageImage(opened.report().pages[1], 96), RenderReportPageImage(report.pages[1], 96));
  // An opened report holds pages only: it is not laid out again.
  EXPECT_FALSE(opened.findChild<QAction*>("acPageSetup")->isEnabled());
  // Saved again, the file is the same.
  QString error;
  // Writing what was read back must not change anything further: a number rounded or a picture
  // resampled on the way would alter the bytes.
  ASSERT_TRUE(SavePreparedReport(opened.report(), dir.filePath("again.vrep"), error)) << error.toStdString();
  QFile a(file), b(dir.filePath("again.vrep"));
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), b.readAll());
}

// Damaged, foreign and newer files are refused whole with a reason in the program's words; the report shown
// stays.
TEST_F(ToolsFixture, DamagedFilesAreRefusedWithAReasonAndTheReportShownStays) {
  const QByteArray good = PreparedReportBytes(report);
  // Replaces the first occurrence in a copy, so good stays intact for the next case. The check on
  // the position reports a case whose search text is not in the file and which would otherwise
  // damage nothing. It is an EXPECT because ASSERT cannot be used in a lambda that returns a
  // value.
  const auto replaced = [&](const char* from, const char* to) {
    QByteArray bytes = good;
    const qsizetype at = bytes.indexOf(from);
    EXPECT_GE(at, 0) << from;
    return bytes.replace(at, qsizetype(qstrlen(from)), to);
  };
  const QString notReport = "Ce fichier n'est pas un rapport enregistré par Vitrel, ou il est endommagé.";
  // Two replacements put digits before the value already there: a size of 8 becomes 9e98. The
  // reasons are compared as beginnings, so a case can leave out the page number where it depends
  // on which page holds the damaged item.
  const struct {
    const char* name;
    QByteArray bytes;
    QString reason;
  } cases[] = {
      {"empty", QByteArray(), notReport},
      {"not XML", "%PDF-1.4 binary", notReport},
      {"cut short", good.left(good.size() / 2), notReport},
      {"another XML document", "<?xml version=\"1.0\"?><LCAreport format=\"1\"/>", notReport},
      {"no format", replaced("format=\"1\"", "x=\"1\""), notReport},
      {"a newer format", replaced("format=\"1\"", "format=\"2\""),
       "Ce rapport a été enregistré par une version plus récente du programme, qui ne peut pas être lue "
       "ici."},
      {"no page", "<vitrelReport format=\"1\"/>", "Ce rapport enregistré n'a aucune page."},
      {"a page without width", replaced("width=\"210\"", "w1dth=\"210\""),
       "Le rapport enregistré est endommagé à la page 1."},
      {"a paper not finite", replaced("height=\"297\"", "height=\"nan\""),
       "Le rapport enregistré est endommagé à la page 1."},
      {"an unknown kind", replaced("kind=\"line\"", "kind=\"script\""),
       "Le rapport enregistré est endommagé"},
      {"a huge font", replaced("size=\"", "size=\"9e9"), "Le rapport enregistré est endommagé à la page 1."},
      {"a bad colour", replaced("color=\"#ff", "color=\"#zz"), "Le rapport enregistré est endommagé"},
      {"an alignment out of range", replaced("align=\"", "align=\"99999"),
       "Le rapport enregistré est endommagé"},
      {"a picture not PNG", replaced("<png>iVBOR", "<png>R0lGO"), "Le rapport enregistré est endommagé"},
      {"a broken picture", replaced("<png>iVBORw0KGgo", "<png>iVBORw0KGgoAAAAAAAA"),
       "Le rapport enregistré est endommagé"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = dir.filePath(QStringLiteral("bad.vrep"));
    QFile f(file);
    // The same name serves every case, so Truncate is needed to keep the tail of a longer earlier
    // case out of a shorter one.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.bytes);
    // Closing flushes the bytes to disk before the preview reads the file.
    f.close();
    // Cleared in each round so that the one message expected below belongs to this case.
    messages.clear();
    chosen = file;
    action("acOpenReport")->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(c.reason)) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(file))) << messages[0].toStdString();
    // Compared with the fixture's report, which the preview must still be showing after the
    // refusal.
    EXPECT_EQ(preview.pageCount(), report.pageCount());
  }
  messages.clear();
  // A file that does not exist gets a message with a different beginning from a damaged one.
  chosen = dir.filePath("missing.vrep");
  action("acOpenReport")->trigger();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("Le fichier")) << messages[0].toStdString();
  // Saving where nothing can be written keeps the former file and says so.
  const QString kept = dir.filePath("kept.vrep");
  QFile k(kept);
  ASSERT_TRUE(k.open(QIODevice::WriteOnly));
  k.write("keep");
  k.close();
  QString error;
  // The path can be written, as the lines above show; the save fails because the report has no
  // pages. The old content must survive, so the refusal has to come before the file is touched.
  EXPECT_FALSE(SavePreparedReport(TPreparedReport(), kept, error));
  EXPECT_TRUE(error.startsWith("Le rapport n'a pas pu être enregistré")) << error.toStdString();
  ASSERT_TRUE(k.open(QIODevice::ReadOnly));
  EXPECT_EQ(k.readAll(), QByteArray("keep"));
}

TEST_F(ToolsFixture, PageSetupLaysTheReportOutAgain) {
  EXPECT_FALSE(action("acPageSetup")->isEnabled()) << "pages alone cannot be laid out again";
  TReport& r = *walls->report;
  // Only the walls are shown here: the relayout is made from that report alone and could not bring
  // back the appended picture page.
  preview.setReport(r.prepare());
  preview.setRelayout(ReportRelayout(r));
  ASSERT_TRUE(action("acPageSetup")->isEnabled());
  const int portraitPages = preview.pageCount();
  const double layoutWidth = preview.report().layoutWidth();
  // The width is A4's 210 mm less 10 mm on each side.
  EXPECT_NEAR(layoutWidth, 190, 0.01);

  TReportPageSetup landscape;
  landscape.paperSize = QSizeF(A4HeightMm, A4WidthMm);
  // Across, 297 - 15 - 15 = 267 mm leaves ample room for 190. Down, 210 - 25 - 12 = 173 mm remains
  // against 277 on an upright page with margins of 10, hence the higher page count.
  landscape.margins = QMarginsF(15, 25, 15, 12);
  // Page 2 rather than 1, so that keeping the page can be told from returning to the start.
  preview.setCurrentPage(2);
  QString error;
  ASSERT_TRUE(preview.applyPageSetup(landscape, error)) << error.toStdString();
  EXPECT_GT(preview.pageCount(), portraitPages) << "less room on each page";
  EXPECT_EQ(preview.currentPage(), 2);
  for (const TReportPreparedPage& page : preview.report().pages) {
    EXPECT_EQ(page.size, landscape.paperSize);
    EXPECT_EQ(page.margins, landscape.margins);
    for (const TReportItem& it : page.items) {
      // The 1e-9 absorbs rounding in sums of doubles; the lower limit is 210 - 12 = 198 mm.
      EXPECT_GE(it.rect.top(), landscape.margins.top() - 1e-9);
      EXPECT_GE(it.rect.left(), landscape.margins.left() - 1e-9);
      EXPECT_LE(it.rect.bottom(), A4WidthMm - landscape.margins.bottom() + 1e-9);
    }
  }
  // Every layer is still printed, once.
  int layers = 0;
  for (const TReportPreparedPage& page : preview.report().pages)
    layers += int(page.itemsNamed("meLayerName").size());
  // A layer lost at a page break, or printed on both sides of it, would change this total.
  EXPECT_EQ(layers, 4 * SectionsPerWall * LayersPerSection);
  EXPECT_EQ(preview.pageSetup().paperSize, landscape.paperSize);

  // Margins that leave the layout no room are refused; the report stays.
  TReportPageSetup narrow;
  // 210 - 30 - 30 leaves 150 mm, less than the 190 the layout needs.
  narrow.margins = QMarginsF(30, 10, 30, 10);
  EXPECT_FALSE(preview.applyPageSetup(narrow, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(preview.report().pages.front().size, landscape.paperSize);

  // The dialog: OK only while the layout fits.
  TfmReportPageSetup dialog(TReportPageSetup(), layoutWidth);
  auto* ok = dialog.findChild<QDialogButtonBox*>("bbPageSetup")->button(QDialogButtonBox::Ok);
  EXPECT_TRUE(ok->isEnabled());
  dialog.findChild<QDoubleSpinBox*>("seMarginLeft")->setValue(30);
  EXPECT_FALSE(ok->isEnabled());
  // 210 - 30 - 10 = 170. The number is formatted with the default locale, so the decimal sign
  // agrees on every machine.
  EXPECT_TRUE(dialog.findChild<QLabel*>("laFit")->text().contains(QLocale().toString(170.0, 'f', 1)))
      << "the width left is named";
  dialog.findChild<QRadioButton*>("rbLandscape")->setChecked(true);
  // Turned, the paper leaves 297 - 30 - 10 = 257 mm. The paper's sides are swapped, while the
  // margins stay as typed.
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_EQ(dialog.setup().paperSize, QSizeF(A4HeightMm, A4WidthMm));
  EXPECT_EQ(dialog.setup().margins, QMarginsF(30, 10, 10, 10));
}

TEST_F(ToolsFixture, EachExportWritesAReadableFile) {
  // PDF: every page, its texts.
  chosen = dir.filePath("walls.pdf");
  action("acExportPdf")->trigger();
  QProcess pdftotext;
  // Needs pdftotext on the machine; "-" sends the text to standard output. The tool ends every
  // page with a form feed, so their count is the page count.
  pdftotext.start("pdftotext", {chosen, "-"});
  ASSERT_TRUE(pdftotext.waitForFinished(60000));
  const QString pdfText = QString::fromUtf8(pdftotext.readAllStandardOutput());
  EXPECT_EQ(pdfText.count(u'\f'), report.pageCount());
  EXPECT_TRUE(pdfText.contains("Wall D"));

  // Images: one PNG a page at the export resolution.
  chosen = dir.filePath("walls.png");
  action("acExportImages")->trigger();
  const QStringList images = ReportImageFileNames(chosen, report.pageCount());
  ASSERT_EQ(images.size(), report.pageCount());
  EXPECT_TRUE(images[1].endsWith("walls-2.png")) << images[1].toStdString();
  for (const QString& name : images) {
    QImage img;
    ASSERT_TRUE(img.load(name, "png")) << name.toStdString();
    // The width is 210 / 25.4 times the resolution: 100 dpi would give 826.8, and the tolerance of
    // 1 allows rounding either way.
    EXPECT_NEAR(img.width(), A4WidthMm / MillimetresPerInch * ReportImageExportDpi, 1);
  }

  // Text: the pages parted by form feeds, a line's texts parted by tabs, in reading order.
  chosen = dir.filePath("walls.txt");
  action("acExportText")->trigger();
  QFile text(chosen);
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  const QString plain = QString::fromUtf8(text.readAll());
  const QStringList pages = plain.split(u'\f');
  // In this export the form feeds stand between pages, not after each: three pages hold two of
  // them, and split returns three parts.
  ASSERT_EQ(pages.size(), report.pageCount());
  // The total was printed before the picture page was appended: with five wall pages the first one
  // says 5 although the report has six.
  EXPECT_TRUE(pages[0].startsWith(QStringLiteral("page 1 of %1\n").arg(report.pageCount() - 1)))
      << pages[0].toStdString();
  EXPECT_TRUE(pages[0].contains("Layer 2\t2\n")) << "name and thickness on one line";
  EXPECT_TRUE(pages.last().contains("Total kg CO2")) << pages.last().toStdString();

  // HTML: every page, texts escaped, pictures embedded.
  chosen = dir.filePath("walls.html");
  action("acExportHtml")->trigger();
  QFile html(chosen);
  ASSERT_TRUE(html.open(QIODevice::ReadOnly));
  const QString page = QString::fromUtf8(html.readAll());
  EXPECT_EQ(page.count("class=\"page\""), report.pageCount());
  EXPECT_TRUE(page.contains("Filled &amp; framed"));
  EXPECT_TRUE(page.contains("<b>Total</b> kg CO<sub>2</sub>")) << "rich text kept with its marks";
  // The two are the drawn picture and the fixed image, both held in the file itself.
  EXPECT_EQ(page.count("data:image/png;base64,"), 2);
  QProcess lint;
  // With -c the path arrives as sys.argv[1]. The parser tolerates bad nesting, so the exit code
  // shows that the file reads as UTF-8, and the number of div tags that there is more than one per
  // page.
  lint.start("python3", {"-c",
                         "import sys, html.parser\n"
                         "class P(html.parser.HTMLParser):\n"
                         "  def __init__(s): super().__init__(); s.n = 0\n"
                         "  def handle_starttag(s, t, a): s.n += t == 'div'\n"
                         "p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); print(p.n)",
                         chosen});
  ASSERT_TRUE(lint.waitForFinished(60000));
  ASSERT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
  EXPECT_GT(lint.readAllStandardOutput().trimmed().toInt(), report.pageCount());
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

  // A file that cannot be written: said so.
  chosen = dir.filePath("missing/folder/walls.txt");
  action("acExportText")->trigger();
  // No message had come up to this export, so this one must be its own.
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("Le fichier")) << messages[0].toStdString();
}

// A name typed without extension takes the chosen kind's: "walls" gives "walls.pdf", "walls.txt", ...; a name
// with its own extension is written as typed.
TEST_F(ToolsFixture, ANameWithoutExtensionTakesTheChosenKinds) {
  const struct {
    const char* action;
    const char* suffix;
  } kinds[] = {{"acExportPdf", "pdf"}, {"acExportText", "txt"}, {"acExportHtml", "html"}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.action);
    // A name such as "noext_pdf" has no dot and so no extension; it must become "noext_pdf.pdf".
    // The kind in the name keeps the rounds apart.
    chosen = dir.filePath(QStringLiteral("noext_") + kind.suffix);
    action(kind.action)->trigger();
    EXPECT_TRUE(QFile::exists(chosen + u'.' + QLatin1String(kind.suffix)));
    EXPECT_FALSE(QFile::exists(chosen));
  }
  chosen = dir.filePath("walls");
  action("acExportImages")->trigger();
  // The extension comes first and the page number is put before it: "walls" becomes "walls.png",
  // and its second page "walls-2.png".
  for (const QString& name : ReportImageFileNames(chosen + ".png", report.pageCount()))
    EXPECT_TRUE(QFile::exists(name)) << name.toStdString();
  // An extension other than the text export's own must be kept, not replaced or followed by "txt".
  chosen = dir.filePath("walls.log");
  action("acExportText")->trigger();
  EXPECT_TRUE(QFile::exists(chosen));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The preview with its tools in the four languages of the program's dictionary: every text of the tool bar,
// the file menu and the page setup dialog translated (none left in French outside French), shown whole.
TEST(ReportPreviewTools, SpeakTheFourLanguages) {
  FakeTharmelServices services;
  TMemTable dico;
  // The program's own dictionary is read, so a translation it lacks shows up in this test.
  TMemTableCsv::loadFromFile(dico, testsupport::programDir() + "/dico.kbm", csvDicoFormat());
  TTranslater translater(&dico, 0);
  services.translater = &translater;
  auto w = MakeWallReport(2);
  const TPreparedReport rep = w->report->prepare();
  // The positions are the language numbers. French has to come first: its texts are collected in
  // round 0 and the other rounds are compared with them.
  const char* codes[] = {"fr", "de", "en", "it"};
  QMap<QString, QString> french;
  for (int lang = 0; lang < 4; ++lang) {
    SCOPED_TRACE(codes[lang]);
    // The language is set before the preview and the dialog are built, so their texts are made in
    // it.
    translater.SetActiveLang(lang);
    TfmReportPreview preview;
    preview.resize(1100, 800);
    preview.setReport(rep);
    preview.setRelayout(ReportRelayout(*w->report));
    preview.setThumbnailsShown(true);
    preview.setSearchText("Layer 3");
    preview.findNext();
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QStringList texts;
    // Limited to names starting with "ac", because widgets such as line edits can bring QActions
    // of their own.
    for (QAction* a : preview.findChildren<QAction*>())
      if (a->objectName().startsWith("ac")) texts << a->objectName() + u'=' + a->text();
    texts << "search=" + preview.findChild<QLineEdit*>("edSearch")->placeholderText();
    TfmReportPageSetup dialog(preview.pageSetup(), rep.layoutWidth(), &preview);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (QLabel* l : dialog.findChildren<QLabel*>())
      if (!l->text().isEmpty()) texts << l->objectName() + u'=' + l->text();
    for (QRadioButton* b : dialog.findChildren<QRadioButton*>()) texts << b->objectName() + u'=' + b->text();
    for (const QString& t : texts) {
      // The key ends at the first equals sign, so the text itself may contain one.
      const QString key = t.section(u'=', 0, 0);
      if (lang == 0) {
        french.insert(key, t);
      } else if (!key.startsWith("laFit") && key != "rbPortrait") {
        // Both strings start with the same name, so they are equal only when the text is. The
        // laFit labels and rbPortrait are exempt.
        EXPECT_NE(french.value(key), t) << "left in French: " << t.toStdString();
      }
    }
    // Once shown, the dialog has given its labels their widths, and one narrower than its size
    // hint would be cut off. Wrapping labels are left out since they can take more lines instead.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
      if (label->wordWrap()) continue;
      EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
    preview.grab().save(QStringLiteral("report_preview_tools_%1.png").arg(codes[lang]));
    dialog.grab().save(QStringLiteral("report_page_setup_%1.png").arg(codes[lang]));
  }
}

}  // namespace
