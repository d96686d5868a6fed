#include "uReportExport.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

#include "uDicoText.h"
#include "uPreparedReportFile.h"
#include "uReportRender.h"

namespace {

// Pictures of the HTML document are embedded at this resolution (dots per inch).
constexpr double HtmlPictureDpi = 150.0;
// Texts whose tops lie closer than this share of the upper text's height go on one line of the text export.
constexpr double SameLineShare = 0.5;
// Positions closer than this (mm) are the same in the text export: the top of a line, the start of a column.
constexpr double SameLineTolerance = 0.5;

QString notWritten(const QString& fileName) {
  return translated("ReportExportNotWritten", "Le fichier %1 n'a pas pu être écrit.")
      .arg(QDir::toNativeSeparators(fileName));
}

// Whether the report has pages to export; error names the file when not.
bool hasPages(const TPreparedReport& report, const QString& fileName, QString& error) {
  error.clear();
  if (report.isEmpty()) error = notWritten(fileName);
  return !report.isEmpty();
}

bool writeFile(const QString& fileName, const QByteArray& bytes, QString& error) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    error = notWritten(fileName);
    return false;
  }
  return true;
}

QString mm(double v) {
  return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

QString cssColor(const QColor& c) {
  return QStringLiteral("rgba(%1,%2,%3,%4)")
      .arg(c.red())
      .arg(c.green())
      .arg(c.blue())
      .arg(QString::number(c.alphaF(), 'f', 3));
}

// The rich text of an item again as HTML of the few marks reports use, every text escaped.
QString richHtml(const QString& html) {
  QTextDocument doc;
  doc.setHtml(html);
  QString out;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    if (block != doc.begin()) out += QStringLiteral("<br>");
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.isValid()) continue;
      const QTextCharFormat fmt = f.charFormat();
      QStringList open;
      if (fmt.fontWeight() >= QFont::Bold) open << QStringLiteral("b");
      if (fmt.fontItalic()) open << QStringLiteral("i");
      if (fmt.fontUnderline()) open << QStringLiteral("u");
      if (fmt.verticalAlignment() == QTextCharFormat::AlignSubScript) open << QStringLiteral("sub");
      if (fmt.verticalAlignment() == QTextCharFormat::AlignSuperScript) open << QStringLiteral("sup");
      for (const QString& tag : open) out += u'<' + tag + u'>';
      QString text = f.text().toHtmlEscaped();
      text.replace(QChar::LineSeparator, QStringLiteral("<br>"));
      out += text;
      for (auto tag = open.crbegin(); tag != open.crend(); ++tag) out += QStringLiteral("</") + *tag + u'>';
    }
  }
  return out;
}

QString textStyle(const TReportItem& it) {
  QString css =
      QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;")
          .arg(QString(it.font.family()).remove(u'\'').remove(u'<').remove(u'>').remove(u';'))
          .arg(QString::number(it.font.pointSizeF() > 0 ? it.font.pointSizeF() : it.font.pointSize()))
          .arg(cssColor(it.color));
  if (it.font.weight() >= QFont::Bold) css += QStringLiteral("font-weight:bold;");
  if (it.font.italic()) css += QStringLiteral("font-style:italic;");
  if (it.font.underline()) css += QStringLiteral("text-decoration:underline;");
  css += QStringLiteral("display:flex;flex-direction:column;");
  if (it.align & Qt::AlignVCenter) css += QStringLiteral("justify-content:center;");
  if (it.align & Qt::AlignBottom) css += QStringLiteral("justify-content:flex-end;");
  if (it.align & Qt::AlignHCenter) css += QStringLiteral("text-align:center;");
  if (it.align & Qt::AlignRight) css += QStringLiteral("text-align:right;");
  css += it.wordWrap ? QStringLiteral("white-space:pre-wrap;") : QStringLiteral("white-space:pre;");
  return css;
}

QString frameStyle(const TReportItem& it) {
  QString css;
  const QString border = QStringLiteral("%1 solid %2;").arg(mm(it.lineWidth), cssColor(it.color));
  if (it.frame & FrameLeft) css += QStringLiteral("border-left:") + border;
  if (it.frame & FrameTop) css += QStringLiteral("border-top:") + border;
  if (it.frame & FrameRight) css += QStringLiteral("border-right:") + border;
  if (it.frame & FrameBottom) css += QStringLiteral("border-bottom:") + border;
  return css;
}

QString itemHtml(const TReportItem& it) {
  const QRectF r = it.rect.normalized();
  QString box = QStringLiteral(
                    "position:absolute;box-sizing:border-box;overflow:visible;left:%1;top:%2;width:%3;"
                    "height:%4;")
                    .arg(mm(r.x()), mm(r.y()), mm(r.width()), mm(r.height()));
  if (it.fill.isValid() && it.kind != TReportItemKind::Line)
    box += QStringLiteral("background:%1;").arg(cssColor(it.fill));
  switch (it.kind) {
    case TReportItemKind::Text:
      return QStringLiteral("<div style=\"%1%2%3\">%4</div>\n")
          .arg(box, textStyle(it), frameStyle(it), it.text.toHtmlEscaped());
    case TReportItemKind::RichText:
      return QStringLiteral("<div style=\"%1%2%3\">%4</div>\n")
          .arg(box, textStyle(it), frameStyle(it), richHtml(it.text));
    case TReportItemKind::Line: {
      // A line from the rectangle's top left to its bottom right corner, in an SVG box round it.
      const QPointF a = it.rect.topLeft() - r.topLeft(), b = it.rect.bottomRight() - r.topLeft();
      return QStringLiteral(
                 "<svg style=\"%1overflow:visible\" viewBox=\"0 0 %2 %3\"><line x1=\"%4\" y1=\"%5\" "
                 "x2=\"%6\" y2=\"%7\" stroke=\"%8\" stroke-width=\"%9\"/></svg>\n")
          .arg(box, QString::number(std::max(r.width(), 0.01)), QString::number(std::max(r.height(), 0.01)),
               QString::number(a.x()), QString::number(a.y()), QString::number(b.x()), QString::number(b.y()),
               cssColor(it.color), QString::number(it.lineWidth));
    }
    case TReportItemKind::Rect:
      return QStringLiteral("<div style=\"%1border:%2 solid %3\"></div>\n")
          .arg(box, mm(it.lineWidth), cssColor(it.color));
    case TReportItemKind::CheckBox: {
      const double side = std::min(r.width(), r.height());
      return QStringLiteral(
                 "<div style=\"%1\"><div style=\"box-sizing:border-box;width:%2;height:%2;border:%3 "
                 "solid %4;text-align:center;line-height:%2;font-size:%5\">%6</div></div>\n")
          .arg(box, mm(side), mm(it.lineWidth), cssColor(it.color), mm(side * 0.8),
               it.checked ? QStringLiteral("&#x2715;") : QString());
    }
    case TReportItemKind::Picture: {
      const QImage image = ReportPictureImage(it, HtmlPictureDpi);
      if (image.isNull()) return QStringLiteral("<div style=\"%1%2\"></div>\n").arg(box, frameStyle(it));
      return QStringLiteral("<img style=\"%1%2\" alt=\"\" src=\"data:image/png;base64,%3\">\n")
          .arg(box, frameStyle(it), QString::fromLatin1(ReportPngBytes(image).toBase64()));
    }
  }
  return {};
}

// The texts of a line of the text export, left to right.
using TextLine = std::vector<const TReportItem*>;

// The lines of a table, one tab between cells, each cell in its column: the columns are those of the line
// with the most cells, and the starts of other texts that lie outside all of its cells; a text belongs to the
// column that starts last at or before it. A second text of a line in one column takes the next column when
// no text of the line belongs there, else joins the first after a blank. Empty cells keep their tab, so that
// a total without an area stays under its indicators; a line ends at its last text.
QStringList tableText(const std::vector<TextLine>& lines) {
  const TextLine* widest = &lines.front();
  for (const TextLine& line : lines)
    if (line.size() > widest->size()) widest = &line;
  std::vector<double> starts;
  for (const TReportItem* it : *widest) starts.push_back(it->rect.left());
  for (const TextLine& line : lines)
    for (const TReportItem* it : line) {
      const double x = it->rect.left();
      const bool inside = std::any_of(widest->begin(), widest->end(), [x](const TReportItem* cell) {
        return x >= cell->rect.left() - SameLineTolerance && x < cell->rect.right() - SameLineTolerance;
      });
      if (!inside) starts.push_back(x);
    }
  std::sort(starts.begin(), starts.end());
  const auto columnOf = [&starts](const TReportItem* it) {
    const auto after = std::upper_bound(starts.begin(), starts.end(), it->rect.left() + SameLineTolerance);
    return std::max<qsizetype>(0, qsizetype(after - starts.begin()) - 1);
  };
  QStringList written;
  for (const TextLine& line : lines) {
    std::vector<qsizetype> columns;
    for (const TReportItem* it : line) columns.push_back(columnOf(it));
    QStringList cells;
    std::vector<bool> taken;
    for (size_t i = 0; i < line.size(); ++i) {
      qsizetype column = columns[i];
      const qsizetype next = column + 1;
      if (column < qsizetype(taken.size()) && taken[size_t(column)] && next < qsizetype(starts.size()) &&
          std::find(columns.begin(), columns.end(), next) == columns.end())
        column = columns[i] = next;
      while (cells.size() <= column) {
        cells << QString();
        taken.push_back(false);
      }
      taken[size_t(column)] = true;
      const QString text = line[i]->plainText().trimmed().replace(u'\n', u' ');
      if (!text.isEmpty()) cells[column] = cells[column].isEmpty() ? text : cells[column] + u' ' + text;
    }
    while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
    written << cells.join(u'\t');
  }
  return written;
}

}  // namespace

bool SavePreparedReport(const TPreparedReport& report, const QString& fileName, QString& error) {
  error.clear();
  if (!report.isEmpty()) {
    TPreparedReport kept = report;
    for (TReportPreparedPage& page : kept.pages)
      for (TReportItem& it : page.items)
        if (it.kind == TReportItemKind::Picture && !it.picture.isNull()) {
          it.image = ReportPictureImage(it, ReportFilePictureDpi);
          it.picture = QPicture();
        }
    QString ignored;
    if (writeFile(fileName, PreparedReportBytes(kept), ignored)) return true;
  }
  error = translated("ReportFileNotWritten", "Le rapport n'a pas pu être enregistré dans %1.")
              .arg(QDir::toNativeSeparators(fileName));
  return false;
}

QStringList ReportImageFileNames(const QString& fileName, int pageCount) {
  if (pageCount <= 1) return {fileName};
  const QFileInfo info(fileName);
  const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
  const QString base = fileName.left(fileName.size() - suffix.size());
  QStringList names;
  for (int i = 1; i <= pageCount; ++i) names << base + u'-' + QString::number(i) + suffix;
  return names;
}

bool ExportReportToImages(const TPreparedReport& report, const QString& fileName, QString& error) {
  if (!hasPages(report, fileName, error)) return false;
  const QStringList names = ReportImageFileNames(fileName, report.pageCount());
  for (int i = 0; i < report.pageCount(); ++i)
    if (!writeFile(names[i],
                   ReportPngBytes(RenderReportPageImage(report.pages[size_t(i)], ReportImageExportDpi)),
                   error))
      return false;
  return true;
}

QString ReportPlainText(const TPreparedReport& report) {
  QStringList out;
  for (const TReportPreparedPage& page : report.pages) {
    // The lines are those of the texts that say something; an empty text (a cell left blank) takes its place
    // on the line its top lies on.
    std::vector<const TReportItem*> texts, blanks;
    for (const TReportItem& it : page.items)
      if (it.kind == TReportItemKind::Text || it.kind == TReportItemKind::RichText)
        (it.plainText().trimmed().isEmpty() ? blanks : texts).push_back(&it);
    const auto byTop = [](const TReportItem* a, const TReportItem* b) {
      return a->rect.top() < b->rect.top();
    };
    std::stable_sort(texts.begin(), texts.end(), byTop);
    std::stable_sort(blanks.begin(), blanks.end(), byTop);
    std::vector<TextLine> lines;
    size_t blank = 0;
    for (size_t i = 0; i < texts.size();) {
      const double top = texts[i]->rect.top();
      const double reach = top + std::max(0.0, texts[i]->rect.height()) * SameLineShare;
      size_t end = i + 1;
      while (end < texts.size() && texts[end]->rect.top() <= reach) ++end;
      TextLine line(texts.begin() + long(i), texts.begin() + long(end));
      while (blank < blanks.size() && blanks[blank]->rect.top() < top - SameLineTolerance) ++blank;
      for (; blank < blanks.size() && blanks[blank]->rect.top() <= reach; ++blank)
        line.push_back(blanks[blank]);
      std::stable_sort(line.begin(), line.end(), [](const TReportItem* a, const TReportItem* b) {
        return a->rect.left() < b->rect.left();
      });
      lines.push_back(std::move(line));
      i = end;
    }
    // A line of one text (a title) stands alone; the lines between two such lines form a table whose cells
    // are written in its columns.
    QStringList written;
    for (size_t i = 0; i < lines.size();) {
      size_t end = i + 1;
      if (lines[i].size() > 1)
        while (end < lines.size() && lines[end].size() > 1) ++end;
      const std::vector<TextLine> table(lines.begin() + long(i), lines.begin() + long(end));
      written << tableText(table);
      i = end;
    }
    out << written.join(u'\n') + u'\n';
  }
  return out.join(u'\f');
}

bool ExportReportToText(const TPreparedReport& report, const QString& fileName, QString& error) {
  return hasPages(report, fileName, error) && writeFile(fileName, ReportPlainText(report).toUtf8(), error);
}

QString ReportHtml(const TPreparedReport& report) {
  QString html = QStringLiteral(
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Vitrel</title>\n"
      "<style>body{background:#808080;margin:0;padding:8mm 0}"
      ".page{position:relative;background:#fff;margin:0 auto 8mm auto;overflow:hidden}"
      "@media print{body{background:#fff;padding:0}.page{margin:0;page-break-after:always}}</style>\n"
      "</head><body>\n");
  for (const TReportPreparedPage& page : report.pages) {
    html += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n")
                .arg(mm(page.size.width()), mm(page.size.height()));
    for (const TReportItem& it : page.items) html += itemHtml(it);
    html += QStringLiteral("</div>\n");
  }
  html += QStringLiteral("</body></html>\n");
  return html;
}

bool ExportReportToHtml(const TPreparedReport& report, const QString& fileName, QString& error) {
  return hasPages(report, fileName, error) && writeFile(fileName, ReportHtml(report).toUtf8(), error);
}
