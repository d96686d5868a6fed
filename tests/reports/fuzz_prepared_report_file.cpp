// Bounded, deterministic mutation run over the reader of prepared report files (".vrep", opened by the user
// from anywhere): the bytes are either refused whole with a reason, or read into pages whose values lie in
// their ranges and that write back to bytes read again to the same bytes.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ByteMutation.h"
#include "uPreparedReportFile.h"

namespace {

constexpr int kRuns = 1500;
constexpr unsigned kSeed = 20261215;

// A report of every kind of item, written by the program's writer.
QByteArray SeedFile() {
  TPreparedReport rep;
  TReportPreparedPage page;
  page.pageName = QStringLiteral("Page1");
  page.size = QSizeF(210, 297);
  page.margins = QMarginsF(10, 10, 10, 10);
  const TReportItemKind kinds[] = {TReportItemKind::Text,     TReportItemKind::RichText,
                                   TReportItemKind::Line,     TReportItemKind::Rect,
                                   TReportItemKind::CheckBox, TReportItemKind::Picture};
  double y = 10;
  for (TReportItemKind kind : kinds) {
    TReportItem it;
    it.kind = kind;
    it.objectName = QStringLiteral("me%1").arg(int(kind));
    it.rect = QRectF(10, y, 90, 6.25);
    it.font.setPointSizeF(7.5);
    it.text = kind == TReportItemKind::RichText ? QStringLiteral("<b>GWP</b> kg CO<sub>2</sub> & é")
                                                : QStringLiteral("Paroi \"A\" <1> 12.5");
    it.fill = QColor(200, 220, 255, 128);
    it.frame = FrameLeft | FrameBottom;
    it.checked = true;
    if (kind == TReportItemKind::Picture) {
      it.image = QImage(3, 2, QImage::Format_RGB32);
      it.image.fill(Qt::darkGreen);
    }
    page.items.push_back(it);
    y += 8;
  }
  rep.pages.push_back(page);
  page.size = page.size.transposed();
  rep.pages.push_back(page);
  return PreparedReportBytes(rep);
}

QByteArray Mutate(const QByteArray& in, std::mt19937& rng) {
  static const char pool[] = "<>/=\"' &;#.-e0123456789abcfnpx\n\xC3\xA9";
  return fuzzsupport::MutateBytes(in, rng, pool);
}

TEST(PreparedReportFileFuzz, MutatedFilesAreReadInRangeOrRefusedWithAReason) {
  const QByteArray seed = SeedFile();
  TPreparedReport report;
  QString error;
  ASSERT_TRUE(ReadPreparedReport(seed, report, error)) << error.toStdString();
  ASSERT_EQ(report.pageCount(), 2);
  std::mt19937 rng(kSeed);
  int read = 0, refused = 0;
  for (int run = 0; run < kRuns; ++run) {
    const QByteArray bytes = Mutate(seed, rng);
    report.pages.resize(1);  // what the reader must empty on refusal
    if (!ReadPreparedReport(bytes, report, error)) {
      ++refused;
      ASSERT_FALSE(error.isEmpty()) << run;
      ASSERT_TRUE(report.isEmpty()) << run;
      continue;
    }
    ++read;
    for (const TReportPreparedPage& page : report.pages) {
      ASSERT_TRUE(std::isfinite(page.size.width()) && page.size.width() > 0) << run;
      ASSERT_TRUE(std::isfinite(page.size.height()) && page.size.height() > 0) << run;
      for (const TReportItem& it : page.items) {
        ASSERT_TRUE(std::isfinite(it.rect.x()) && std::isfinite(it.rect.bottom())) << run;
        ASSERT_GT(it.font.pointSizeF(), 0) << run;
      }
    }
    const QByteArray written = PreparedReportBytes(report);
    TPreparedReport again;
    ASSERT_TRUE(ReadPreparedReport(written, again, error)) << run << " " << error.toStdString();
    ASSERT_EQ(PreparedReportBytes(again), written) << run;
  }
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
