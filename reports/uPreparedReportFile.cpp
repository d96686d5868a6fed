/*
 * Turns a laid-out report into XML bytes and back. Attributes written by writeItem and
 * PreparedReportBytes have their counterpart in readItem and ReadPreparedReport, so a name or a
 * default is to be changed on both sides at once. On reading, LoadPreparedReport checks the file's
 * size and hands its bytes to ReadPreparedReport, which checks root and format and then takes page
 * after page. A helper that meets a bad value throws a TBadFile holding the page number, and the
 * catch there turns it into the error text.
 */
#include "uPreparedReportFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include <cmath>
#include <pugixml.hpp>

#include "uDicoText.h"
#include "uHelpersXml.h"

namespace {

constexpr char RootTag[] = "vitrelReport";
// Ranges a value read back must lie in (millimetres, points): wide enough for anything the program lays
// out, narrow enough that nothing read draws out of all proportion.
constexpr double MinPaperMm = 10.0;
constexpr double MaxPaperMm = 5000.0;
constexpr double MaxCoordinateMm = 100000.0;
constexpr double MaxFontPoints = 500.0;
constexpr double MaxLineWidthMm = 50.0;
constexpr int MaxImageSide = 20000;  // pixels
constexpr int MaxFontWeight = 1000;
constexpr int AlignMask = int(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask);
const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);

struct TKindName {
  TReportItemKind kind;
  const char* name;
};
// Kind names as they stand in files, used for writing and reading alike. Renaming one makes files
// already saved unreadable, and a kind without a row here would be written with no "kind"
// attribute, which readItem refuses.
constexpr TKindName KindNames[] = {
    {TReportItemKind::Text, "text"},       {TReportItemKind::RichText, "rich"},
    {TReportItemKind::Line, "line"},       {TReportItemKind::Rect, "rect"},
    {TReportItemKind::Picture, "picture"}, {TReportItemKind::CheckBox, "check"}};

QString notReportText() {
  return translated("ReportFileNotReport",
                    "Ce fichier n'est pas un rapport enregistré par Vitrel, ou il est endommagé.");
}

// A reason of refusal, said in the program's words by the caller.
struct TBadFile {
  int page = 0;  // 1-based; 0 for the file as a whole
};

// The shortest text that reads back as the same number.
QString numberText(double v) {
  return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// QString::number ignores the user's locale, so the decimal sign in the file is a point: 12.5 is
// written "12.5" under a French locale too.
void setNumber(pugi::xml_node node, const char* name, double v) {
  node.append_attribute(name).set_value(numberText(v).toUtf8().constData());
}

void setText(pugi::xml_node node, const char* name, const QString& v) {
  node.append_attribute(name).set_value(v.toUtf8().constData());
}

void writeItem(pugi::xml_node page, const TReportItem& it) {
  pugi::xml_node node = page.append_child("item");
  for (const TKindName& k : KindNames)
    if (k.kind == it.kind) node.append_attribute("kind").set_value(k.name);
  if (!it.objectName.isEmpty()) setText(node, "name", it.objectName);
  setNumber(node, "x", it.rect.x());
  setNumber(node, "y", it.rect.y());
  setNumber(node, "w", it.rect.width());
  setNumber(node, "h", it.rect.height());
  setText(node, "font", it.font.family());
  setNumber(node, "size", it.font.pointSizeF() > 0 ? it.font.pointSizeF() : it.font.pointSize());
  setNumber(node, "weight", it.font.weight());
  // Flags that are off are left out, and readItem takes a missing one as 0.
  if (it.font.italic()) node.append_attribute("italic").set_value(1);
  if (it.font.underline()) node.append_attribute("underline").set_value(1);
  if (it.font.strikeOut()) node.append_attribute("strikeOut").set_value(1);
  // HexArgb keeps the alpha channel, which the plain name would drop: opaque red becomes
  // "#ffff0000".
  setText(node, "color", it.color.name(QColor::HexArgb));
  if (it.fill.isValid()) setText(node, "fill", it.fill.name(QColor::HexArgb));
  setNumber(node, "align", it.align);
  node.append_attribute("wrap").set_value(it.wordWrap ? 1 : 0);
  if (it.frame != FrameNone) setNumber(node, "frame", it.frame);
  setNumber(node, "lineWidth", it.lineWidth);
  if (it.kind == TReportItemKind::CheckBox) node.append_attribute("checked").set_value(it.checked ? 1 : 0);
  if (it.kind == TReportItemKind::Picture) {
    const QImage& image = it.image;
    // A picture with a null image gets no "png" child, and readItem accepts that absence.
    if (!image.isNull())
      XMLSetText(node.append_child("png"), QString::fromLatin1(ReportPngBytes(image).toBase64()));
  } else if (!it.text.isEmpty()) {
    XMLSetText(node, it.text);
  }
}

// ---- reading ----

double number(pugi::xml_node node, const char* name, double low, double high, const TBadFile& bad,
              double fallback = std::nan("")) {
  // A NaN fallback marks the attribute as required: a missing "x" throws, while a missing
  // "lineWidth" yields the fallback it was given.
  const pugi::xml_attribute a = node.attribute(name);
  if (!a) {
    if (!std::isnan(fallback)) return fallback;
    throw bad;
  }
  bool ok = false;
  const double v = QString::fromUtf8(a.value()).toDouble(&ok);
  if (!ok || !std::isfinite(v) || v < low || v > high) throw bad;
  return v;
}

// Whole numbers from low to high, both included. A missing attribute gives the fallback, but one
// that is present and wrong, such as "1.5", refuses the file.
int integer(pugi::xml_node node, const char* name, int low, int high, const TBadFile& bad, int fallback) {
  const pugi::xml_attribute a = node.attribute(name);
  if (!a) return fallback;
  bool ok = false;
  const int v = QString::fromUtf8(a.value()).toInt(&ok);
  if (!ok || v < low || v > high) throw bad;
  return v;
}

// A missing attribute reads as empty text, which is no valid colour, so it throws as well. An
// optional colour has to be tested for before the call, as readItem does with "fill".
QColor color(pugi::xml_node node, const char* name, const TBadFile& bad) {
  const QColor c = QColor::fromString(QString::fromUtf8(node.attribute(name).value()));
  if (!c.isValid()) throw bad;
  return c;
}

QImage readPng(const QString& base64, const TBadFile& bad) {
  const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
  // fromBase64 skips characters that are not base64 instead of failing, so damaged text shows only
  // in the bytes it yields. The signature check stops foreign data before the decoder.
  if (!bytes.startsWith(PngSignature)) throw bad;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  const QSize size = reader.size();
  // The size comes from the image header, so an oversized picture is refused before memory is
  // taken for its pixels.
  if (!size.isValid() || size.width() > MaxImageSide || size.height() > MaxImageSide) throw bad;
  QImage image;
  if (!reader.read(&image) || image.isNull()) throw bad;
  return image;
}

TReportItem readItem(pugi::xml_node node, const TBadFile& bad) {
  TReportItem it;
  const char* kind = node.attribute("kind").value();
  bool known = false;
  for (const TKindName& k : KindNames)
    if (qstrcmp(kind, k.name) == 0) {
      it.kind = k.kind;
      known = true;
    }
  if (!known) throw bad;
  it.objectName = QString::fromUtf8(node.attribute("name").value());
  const double x = number(node, "x", -MaxCoordinateMm, MaxCoordinateMm, bad);
  const double y = number(node, "y", -MaxCoordinateMm, MaxCoordinateMm, bad);
  const double w = number(node, "w", -MaxCoordinateMm, MaxCoordinateMm, bad);
  const double h = number(node, "h", -MaxCoordinateMm, MaxCoordinateMm, bad);
  it.rect = QRectF(x, y, w, h);
  it.font.setFamily(QString::fromUtf8(node.attribute("font").value()));
  it.font.setPointSizeF(number(node, "size", 0.1, MaxFontPoints, bad));
  it.font.setWeight(QFont::Weight(integer(node, "weight", 1, MaxFontWeight, bad, QFont::Normal)));
  it.font.setItalic(integer(node, "italic", 0, 1, bad, 0) != 0);
  it.font.setUnderline(integer(node, "underline", 0, 1, bad, 0) != 0);
  it.font.setStrikeOut(integer(node, "strikeOut", 0, 1, bad, 0) != 0);
  it.color = color(node, "color", bad);
  if (node.attribute("fill")) it.fill = color(node, "fill", bad);
  const int align = integer(node, "align", 0, AlignMask, bad, int(Qt::AlignLeft | Qt::AlignTop));
  if ((align & ~AlignMask) != 0) throw bad;
  it.align = align;
  it.wordWrap = integer(node, "wrap", 0, 1, bad, 1) != 0;
  it.frame = integer(node, "frame", FrameNone, FrameAll, bad, FrameNone);
  it.lineWidth = number(node, "lineWidth", 0, MaxLineWidthMm, bad, it.lineWidth);
  it.checked = integer(node, "checked", 0, 1, bad, 0) != 0;
  if (it.kind == TReportItemKind::Picture) {
    const pugi::xml_node png = node.child("png");
    if (png) it.image = readPng(XMLText(png), bad);
  } else {
    it.text = XMLText(node);
  }
  return it;
}

}  // namespace

QByteArray ReportPngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "png").write(image);
  return bytes;
}

QByteArray PreparedReportBytes(const TPreparedReport& report) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child(RootTag);
  root.append_attribute("format").set_value(ReportFileFormat);
  for (const TReportPreparedPage& page : report.pages) {
    pugi::xml_node node = root.append_child("page");
    setText(node, "name", page.pageName);
    setNumber(node, "width", page.size.width());
    setNumber(node, "height", page.size.height());
    setNumber(node, "left", page.margins.left());
    setNumber(node, "top", page.margins.top());
    setNumber(node, "right", page.margins.right());
    setNumber(node, "bottom", page.margins.bottom());
    for (const TReportItem& it : page.items) writeItem(node, it);
  }
  return XMLDocumentToBytes(doc);
}

bool ReadPreparedReport(const QByteArray& bytes, TPreparedReport& report, QString& error) {
  report.clear();
  error.clear();
  const QString notReport = notReportText();
  pugi::xml_document doc;
  if (bytes.size() > ReportFileMaxBytes || !XMLLoadDocument(doc, bytes)) {
    error = notReport;
    return false;
  }
  const pugi::xml_node root = doc.document_element();
  if (qstrcmp(root.name(), RootTag) != 0) {
    error = notReport;
    return false;
  }
  bool ok = false;
  const int format = QString::fromUtf8(root.attribute("format").value()).toInt(&ok);
  // With ReportFileFormat at 1, a missing, unreadable or zero format is taken as no report, 1 is
  // read, and 2 gets the separate message below about a newer program.
  if (!ok || format < 1) {
    error = notReport;
    return false;
  }
  if (format > ReportFileFormat) {
    error = translated("ReportFileNewer",
                       "Ce rapport a été enregistré par une version plus récente du programme, qui ne peut "
                       "pas être lue ici.");
    return false;
  }
  // Pages gather in a local report and are moved to the caller's only after the last check, so a
  // failure on page 3 does not leave pages 1 and 2 behind.
  TPreparedReport out;
  int pageNumber = 0;
  try {
    for (pugi::xml_node node : root.children("page")) {
      // Counts before use, so the first page is reported as 1. The helpers called for this page
      // throw this value.
      const TBadFile bad{++pageNumber};
      TReportPreparedPage page;
      page.pageName = QString::fromUtf8(node.attribute("name").value());
      const double width = number(node, "width", MinPaperMm, MaxPaperMm, bad);
      const double height = number(node, "height", MinPaperMm, MaxPaperMm, bad);
      page.size = QSizeF(width, height);
      // Each margin is optional and limited by the paper's own side, which is why width and height
      // are read first: on a page 210 wide, left may be 0 to 210.
      page.margins =
          QMarginsF(number(node, "left", 0, width, bad, 0), number(node, "top", 0, height, bad, 0),
                    number(node, "right", 0, width, bad, 0), number(node, "bottom", 0, height, bad, 0));
      for (pugi::xml_node item : node.children("item")) page.items.push_back(readItem(item, bad));
      out.pages.push_back(std::move(page));
    }
  } catch (const TBadFile& bad) {
    error = translated("ReportFileDamagedPage", "Le rapport enregistré est endommagé à la page %1.")
                .arg(bad.page);
    return false;
  }
  if (out.isEmpty()) {
    error = translated("ReportFileNoPage", "Ce rapport enregistré n'a aucune page.");
    return false;
  }
  report = std::move(out);
  return true;
}

bool LoadPreparedReport(const QString& fileName, TPreparedReport& report, QString& error) {
  report.clear();
  QFile file(fileName);
  const QString name = QDir::toNativeSeparators(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    error = translated("ReportFileNotRead", "Le fichier %1 n'a pas pu être lu.").arg(name);
    return false;
  }
  // Tested before readAll so that an oversized file is not loaded into memory. ReadPreparedReport
  // repeats the test for callers that bring bytes of their own.
  if (file.size() > ReportFileMaxBytes) {
    error = notReportText() + u'\n' + name;
    return false;
  }
  if (!ReadPreparedReport(file.readAll(), report, error)) {
    error += u'\n' + name;
    return false;
  }
  return true;
}
