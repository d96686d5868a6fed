/*
 * Draws the items of prepared pages with QPainter and sends them to an image, a PDF file or a
 * printer. RenderReportPage is the one drawing routine: the other functions set up a device, work
 * out its dots per millimetre and call it for each page. It scales the painter once, so that item
 * positions, pens and fonts are all given in the same reference units. Items are drawn in list
 * order, later ones over earlier ones.
 */
#include "uReportRender.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>

#include <cmath>

#include "uDicoText.h"
#include "uWriteFailure.h"

namespace {

// Resolution of exported PDF files (dots per inch of the PDF's user space drawing).
constexpr int PdfResolution = 1200;
constexpr double CheckBoxMarkInset = 0.2;  // share of the box left free round its cross

// The item's line width is in millimetres and becomes reference units here, so it grows with the
// painter's scale. Flat caps make a line end exactly at its end points instead of half a width
// beyond them.
QPen ItemPen(const TReportItem& it) {
  QPen pen(it.color);
  pen.setWidthF(it.lineWidth * ReportRefDotsPerMm);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

void DrawFrame(QPainter& p, const TReportItem& it, const QRectF& r) {
  // The frame is a set of side flags, each tested on its own, so an item can have, say, only a top
  // and a bottom line.
  if (it.frame == FrameNone) return;
  p.setPen(ItemPen(it));
  if (it.frame & FrameLeft) p.drawLine(r.topLeft(), r.bottomLeft());
  if (it.frame & FrameTop) p.drawLine(r.topLeft(), r.topRight());
  if (it.frame & FrameRight) p.drawLine(r.topRight(), r.bottomRight());
  if (it.frame & FrameBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
}

QRectF RefRect(const QRectF& mm) {
  return QRectF(mm.x() * ReportRefDotsPerMm, mm.y() * ReportRefDotsPerMm, mm.width() * ReportRefDotsPerMm,
                mm.height() * ReportRefDotsPerMm);
}

}  // namespace

// The painter's state is saved and restored, so the scale, pen and font set here do not reach the
// caller or the next page.
void RenderReportPage(QPainter& p, const TReportPreparedPage& page, double dotsPerMm) {
  p.save();
  // Everything is drawn in reference units, in which the fonts were measured.
  p.scale(dotsPerMm / ReportRefDotsPerMm, dotsPerMm / ReportRefDotsPerMm);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  for (const TReportItem& it : page.items) {
    const QRectF r = RefRect(it.rect);
    // The ground goes down before the item itself. A line is left out because its rectangle only
    // gives the two end points, and filling it would paint the whole box between them.
    if (it.fill.isValid() && it.kind != TReportItemKind::Line) p.fillRect(r, it.fill);
    switch (it.kind) {
      case TReportItemKind::Text:
        p.setFont(ReportRefFont(it.font));
        p.setPen(it.color);
        p.drawText(r, it.align | (it.wordWrap ? Qt::TextWordWrap : 0), it.text);
        break;
      case TReportItemKind::RichText: {
        QTextDocument doc;
        // Without this QTextDocument keeps its own margin, and rich text would start further in
        // than plain text in the same rectangle.
        doc.setDocumentMargin(0);
        doc.setDefaultFont(ReportRefFont(it.font));
        doc.setHtml(it.text);
        doc.setTextWidth(r.width());
        p.save();
        p.translate(r.topLeft());
        // The rectangle clips the text at the item's height, so rich text that runs longer is cut
        // off at the bottom.
        doc.drawContents(&p, QRectF(0, 0, r.width(), r.height()));
        p.restore();
        break;
      }
      case TReportItemKind::Line:
        p.setPen(ItemPen(it));
        // The line is the diagonal of the rectangle: height 0 gives a horizontal line, width 0 a
        // vertical one.
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
      case TReportItemKind::Rect:
        p.setPen(ItemPen(it));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        break;
      case TReportItemKind::CheckBox: {
        p.setPen(ItemPen(it));
        p.setBrush(Qt::NoBrush);
        // The box is a square of the shorter side at the top left of the item. With a side of 10
        // units the inset is 2, and the cross runs from 2 to 8 in both directions.
        const double side = std::min(r.width(), r.height());
        const QRectF box(r.x(), r.y(), side, side);
        p.drawRect(box);
        if (it.checked) {
          const QRectF in = box.adjusted(side * CheckBoxMarkInset, side * CheckBoxMarkInset,
                                         -side * CheckBoxMarkInset, -side * CheckBoxMarkInset);
          p.drawLine(in.topLeft(), in.bottomRight());
          p.drawLine(in.topRight(), in.bottomLeft());
        }
        break;
      }
      case TReportItemKind::Picture:
        // An item may have both an image and a drawing; the drawing then lies over the image.
        if (!it.image.isNull()) p.drawImage(r, it.image);
        if (!it.picture.isNull()) {
          p.save();
          p.translate(r.topLeft());
          // A picture replays scaled by the device's resolution over its own; that is taken back here.
          const double deviceDpi = p.device() ? p.device()->logicalDpiX() : it.picture.logicalDpiX();
          // For a picture of 96 dpi on a device of 1200 dpi the replay enlarges 12.5 times and the
          // factor 96 / 1200 undoes it. What remains is reference units per picture unit.
          const double s = ReportRefDotsPerMm / it.pictureUnitsPerMm * it.picture.logicalDpiX() / deviceDpi;
          p.scale(s, s);
          p.drawPicture(0, 0, it.picture);
          p.restore();
        }
        break;
    }
    // The frame comes last so that neither text nor picture covers it. Rectangles and check boxes
    // have drawn their own outline above.
    if (it.kind == TReportItemKind::Text || it.kind == TReportItemKind::RichText ||
        it.kind == TReportItemKind::Picture)
      DrawFrame(p, it, r);
  }
  p.restore();
}

QImage RenderReportPageImage(const TReportPreparedPage& page, double dpi) {
  const double dotsPerMm = dpi / MillimetresPerInch;
  // Part pixels are cut off: 210 mm at 150 dpi is 1240.2 and gives 1240. At least one pixel each
  // way is kept, because an image of size 0 is null and cannot be painted on.
  QImage img(std::max(1, int(page.size.width() * dotsPerMm)),
             std::max(1, int(page.size.height() * dotsPerMm)), QImage::Format_RGB32);
  constexpr double InchesPerMetre = 1000.0 / MillimetresPerInch;
  img.setDotsPerMeterX(int(dpi * InchesPerMetre));
  img.setDotsPerMeterY(int(dpi * InchesPerMetre));
  img.fill(Qt::white);
  QPainter p(&img);
  RenderReportPage(p, page, dotsPerMm);
  return img;
}

QImage ReportPictureImage(const TReportItem& item, double dpi) {
  // Without a drawing the fixed image is returned as it is stored, and dpi plays no part.
  if (item.picture.isNull()) return item.image;
  TReportPreparedPage one;
  one.size = item.rect.size();
  // A copy is changed, never the report's own item: moved to the origin of a page of just its
  // size, and stripped of fill and frame.
  TReportItem drawn = item;
  drawn.rect.moveTopLeft(QPointF(0, 0));
  drawn.fill = QColor();
  drawn.frame = FrameNone;
  one.items.push_back(std::move(drawn));
  const double dotsPerMm = dpi / MillimetresPerInch;
  // Rounded up, unlike a whole page, so that the last part pixel of the picture is kept: 10 mm at
  // 300 dpi is 118.1 and gives 119.
  QImage image(std::max(1, int(std::ceil(one.size.width() * dotsPerMm))),
               std::max(1, int(std::ceil(one.size.height() * dotsPerMm))),
               QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  RenderReportPage(painter, one, dotsPerMm);
  painter.end();
  return image;
}

bool ExportReportToPdf(const TPreparedReport& report, const QString& fileName, QString& error) {
  if (report.isEmpty()) {
    error = translated("ReportNoPagesToExport", "Le rapport n'a aucune page à exporter.");
    return false;
  }
  // QSaveFile writes to a temporary file and puts it in place of the target in commit; on a return
  // before that the target is untouched.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    error = FileNotWrittenText(fileName, file.errorString());
    return false;
  }
  {
    QPdfWriter writer(&file);
    writer.setResolution(PdfResolution);
    writer.setCreator(QStringLiteral("Vitrel"));
    const auto pageLayout = [](const TReportPreparedPage& pg) {
      return QPageLayout(QPageSize(pg.size, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
    };
    // The first page exists as soon as the painter begins, so its size must be set before. For
    // later pages the size is set before newPage, as it applies to the page then started.
    writer.setPageLayout(pageLayout(report.pages.front()));
    QPainter p;
    if (!p.begin(&writer)) {
      file.cancelWriting();
      error = translated("PdfNotStarted", "Le fichier PDF \"%1\" n'a pas pu être commencé.").arg(fileName);
      return false;
    }
    const double dotsPerMm = PdfResolution / MillimetresPerInch;
    for (size_t i = 0; i < report.pages.size(); ++i) {
      if (i > 0) {
        writer.setPageLayout(pageLayout(report.pages[i]));
        writer.newPage();
      }
      RenderReportPage(p, report.pages[i], dotsPerMm);
    }
    // Ending the painter completes the PDF, which has to be done before commit puts the file in
    // place.
    p.end();
  }
  if (!file.commit()) {
    error = FileNotWrittenText(fileName, file.errorString());
    return false;
  }
  return true;
}

bool PrintReport(const TPreparedReport& report, QPrinter& printer, int fromPage, int toPage) {
  if (report.isEmpty()) return false;
  const int first = fromPage > 0 ? fromPage : 1;
  // A range beyond the end is cut to the report: pages 2 to 9 of a report of 5 print 2 to 5, while
  // 6 to 9 leave nothing and give false.
  const int last = toPage > 0 ? std::min(toPage, report.pageCount()) : report.pageCount();
  if (first > last) return false;
  // Puts the origin at the corner of the paper instead of the printable area, as the items are
  // placed from the page's corner.
  printer.setFullPage(true);
  const auto pageLayout = [](const TReportPreparedPage& pg) {
    return QPageLayout(QPageSize(pg.size, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
  };
  printer.setPageLayout(pageLayout(report.pages[first - 1]));
  QPainter p;
  if (!p.begin(&printer)) return false;
  const double dotsPerMm = printer.resolution() / MillimetresPerInch;
  for (int i = first; i <= last; ++i) {
    if (i > first) {
      printer.setPageLayout(pageLayout(report.pages[i - 1]));
      printer.newPage();
    }
    RenderReportPage(p, report.pages[i - 1], dotsPerMm);
  }
  return p.end();
}
