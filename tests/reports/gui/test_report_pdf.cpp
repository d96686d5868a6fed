// Export of prepared reports to PDF, read back with the poppler tools: texts, page numbers, sums, and charts
// drawn as vector content.
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QValueAxis>

#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "uLCAChartsDisplay.h"
#include "uReportRender.h"

namespace reports_gui_test_report_pdf {

using namespace reporttest;

namespace {

// Output of a poppler tool run on a file; fails the test when the tool is missing or fails.
QString RunTool(const QString& tool, const QStringList& args) {
  // An empty result means the tool is not on the PATH. The check is an EXPECT because ASSERT
  // macros need a function returning void, so the early return below keeps the process from
  // starting without a program.
  const QString exe = QStandardPaths::findExecutable(tool);
  EXPECT_FALSE(exe.isEmpty()) << tool.toStdString() << " missing: run scripts/install-deps.sh";
  if (exe.isEmpty()) return QString();
  QProcess p;
  p.start(exe, args);
  // Waits up to 60 seconds; the exit code and the complete output can only be read once the
  // process has ended.
  EXPECT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ReportPdf, ExportedReportReadsBackWithPageNumbersAndSums) {
  auto w = MakeWallReport();
  const TPreparedReport rep = w->report->prepare();
  QTemporaryDir dir;
  const QString pdf = dir.filePath("walls.pdf");
  QString error;
  ASSERT_TRUE(ExportReportToPdf(rep, pdf, error)) << error.toStdString();

  const QString info = RunTool("pdfinfo", {pdf});
  // The line end after the number makes the match exact: without it, an expected count of 1 would
  // also be found in "Pages: 12".
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(rep.pageCount()))));
  // A4 is 210 x 297 mm, or 595.28 x 841.89 points, so the pattern accepts a fraction on the width
  // and a height cut to 841 or rounded to 842.
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12]"))) << "A4 in points";

  const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
  // pdftotext ends every page with a form feed, so the split leaves an extra piece after the last
  // page. That is why the size is only required to be at least the page count, which also guards
  // the indexing in the loop.
  const QStringList pages = text.split(u'\f');
  ASSERT_GE(pages.size(), rep.pageCount());
  for (int i = 0; i < rep.pageCount(); ++i)
    EXPECT_TRUE(pages[i].contains(QStringLiteral("page %1 of %2").arg(i + 1).arg(rep.pageCount()))) << i + 1;
  // The count is case-sensitive: "Wall total" and "Grand total" have a small t and do not add to
  // the section totals.
  EXPECT_EQ(text.count(QStringLiteral("Total %1").arg(SectionTotal)), WallCount * SectionsPerWall);
  EXPECT_EQ(text.count(QStringLiteral("Wall total %1").arg(WallTotal)), WallCount);
  EXPECT_EQ(text.count(QStringLiteral("Grand total %1").arg(GrandTotal)), 1);
  // One header per section would give exactly WallCount * SectionsPerWall; a higher count proves
  // that some table repeated its header when it ran on.
  EXPECT_GT(text.count(QStringLiteral("Thickness [cm]")), WallCount * SectionsPerWall) << "headers repeated";
  EXPECT_TRUE(text.contains("Layer 11 *"));
}

TEST(ReportPdf, ChartPictureLandsAsVectorContentBesideALogoAndRichText) {
  TReport r(QStringLiteral("frChart"));
  TReportBand& b = r.addPage("P").addBand("baEval", 80);
  TReportObject& pic = b.addPicture("piChart1", {0, 0, 120, 80});
  // The callback paints into the target it is given. Adding the set, series and axis hands each to
  // its new parent, so deleting the chart frees them all.
  pic.draw = [](QPainter& p, const QRectF& target, const TReportContext&) {
    auto* chart = new QChart;
    chart->setTitle("Evaluation Minergie ECO");
    auto* set = new QBarSet("GWP");
    *set << 12.5 << 7.25;
    auto* series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto* cats = new QBarCategoryAxis;
    cats->append({"Materials", "Operation"});
    chart->addAxis(cats, Qt::AlignBottom);
    // An axis can only be attached once both it and the series belong to the chart, hence the two
    // add calls before it.
    series->attachAxis(cats);
    RenderChart(chart, &p, target);  // the chart library's own rendering
    delete chart;
  };
  b.addPicture("piEmpty", {0, 0, 10, 10});  // no image and no callback: draws nothing
  // The unusual 37 x 23 size identifies the logo in the image list below. RGB32 has no alpha
  // channel, which could otherwise add a mask as a further row.
  QImage logo(37, 23, QImage::Format_RGB32);
  logo.fill(Qt::darkBlue);
  b.addPicture("imLogo0", {150, 0, 30, 20}).image = logo;
  b.addRichText("riUnit", {125, 30, 60, 10}, "<b>Total</b> kg CO<sub>2</sub>-eq/m²");
  const TPreparedReport rep = r.prepare();
  // After prepare() the chart must be held as a recorded picture, not as pixels; a raster image
  // here would end up as one in the PDF.
  const TReportItem* item = rep.pages.at(0).itemsNamed("piChart1").at(0);
  EXPECT_FALSE(item->picture.isNull());
  EXPECT_TRUE(item->image.isNull());

  QTemporaryDir dir;
  const QString pdf = dir.filePath("chart.pdf");
  QString error;
  ASSERT_TRUE(ExportReportToPdf(rep, pdf, error)) << error.toStdString();
  const QString text = RunTool("pdftotext", {pdf, "-"});
  EXPECT_TRUE(text.contains("Evaluation Minergie ECO"));
  EXPECT_TRUE(text.contains("Materials"));
  // The check stops before the 2 because a subscript sits on its own baseline and may be extracted
  // apart from "CO".
  EXPECT_TRUE(text.contains("Total kg CO")) << text.toStdString();
  // pdfimages lists two header lines and one line per raster image: the logo is the only one, the chart is
  // drawn as vector content.
  const QStringList images = RunTool("pdfimages", {"-list", pdf}).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(images.size(), 3) << images.join(u'\n').toStdString();
  // simplified() folds the column padding into single spaces, leaving page 1, number 0, type,
  // width and height. The logo must keep its own pixel size, whatever size it is drawn at.
  EXPECT_TRUE(images[2].simplified().startsWith("1 0 image 37 23")) << images[2].toStdString();
}

TEST(ReportPdf, FailedExportKeepsTheOldFile) {
  auto w = MakeWallReport(1);
  const TPreparedReport rep = w->report->prepare();
  QTemporaryDir dir;
  QString error;
  // The temporary folder exists but "missing/folder" in it was not created, so the file cannot be
  // opened for writing.
  EXPECT_FALSE(ExportReportToPdf(rep, dir.filePath("missing/folder/out.pdf"), error));
  EXPECT_FALSE(error.isEmpty());

  const QString old = dir.filePath("old.pdf");
  QFile f(old);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("keep");
  // Closing writes the buffered bytes to disk before the export is tried, and lets the same QFile
  // be opened again for reading.
  f.close();
  EXPECT_FALSE(ExportReportToPdf(TPreparedReport(), old, error)) << "nothing to export";
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("keep"));
}

}  // namespace

namespace {

TEST(ReportPdf, PrintsAPageRangeOnAPrinter) {
  auto w = MakeWallReport();
  const TPreparedReport rep = w->report->prepare();
  // The range printed below ends at page 3, so the report must have at least that many.
  ASSERT_GE(rep.pageCount(), 3);
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("printed.pdf"));
  // The range counts from 1 and includes both ends: 2 to 3 gives the two pages that pdfinfo must
  // report.
  ASSERT_TRUE(PrintReport(rep, printer, 2, 3));
  const QString info = RunTool("pdfinfo", {dir.filePath("printed.pdf")});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
  const QString text = RunTool("pdftotext", {dir.filePath("printed.pdf"), "-"});
  // Printed pages keep their numbers from the whole report: the first sheet says "page 2 of" the
  // full count, not "page 1 of 2".
  EXPECT_TRUE(text.contains(QStringLiteral("page 2 of %1").arg(rep.pageCount())));
  EXPECT_FALSE(text.contains(QStringLiteral("page 1 of")));

  EXPECT_FALSE(PrintReport(rep, printer, 3, 2)) << "an empty range prints nothing";
}

}  // namespace

}  // namespace reports_gui_test_report_pdf
