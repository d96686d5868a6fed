/*
 * Lays a bitmap out as a report under a header, a title and a subtitle. The constructor builds the
 * template once; Prepare then fills its one-row record, translates its texts, scales the bitmap
 * and places it. PrepareAgain keeps the record and picture of the last Prepare and only fits them
 * to another page setup, so Prepare has to come first. Bitmaps wider than the text are resampled
 * with a windowed sinc filter, rows first and then columns.
 */
#include "uBitmapReport.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uReportSettings.h"
#include "uTranslater.h"
#include "udmReportLCA.h"
#include "udmTharmel.h"

namespace {

// Layout, millimetres.
constexpr double kBitmapLogoSize = 12;
constexpr double kBitmapRow = 4.5;
constexpr double kBitmapSmallFont = 8;
constexpr double kBitmapTitleFont = 14;
constexpr double kSubtitleFont = 11;
constexpr double kHeaderHeight = 3 * kBitmapRow + 2;
constexpr double kTitleTop = kHeaderHeight + 2;
constexpr double kTitleHeight = 8;
constexpr double kSubtitleHeight = 6;
// With the present values the header ends at 15.5 mm, the title starts at 17.5 mm and the picture
// at 33.5 mm.
constexpr double kPictureTop = kTitleTop + kTitleHeight + kSubtitleHeight + 2;
constexpr double kFramePadding = 1;
// Left free at the bottom of the page, so that a picture scaled to the page never spills onto a second one.
constexpr double kPageSafety = 1;

// The bracketed fields in the template, such as [dfBitmap.Title], spell this name out, so a change
// here has to be made there too.
const QString kRecord = QStringLiteral("dfBitmap");

// Uses one fixed resolution, so the size on paper depends on the pixel count and not on a
// resolution stored in the image.
double pixelsToMm(double pixels) {
  return pixels * MillimetresPerInch / BitmapReportPixelsPerInch;
}

// Returns the object so that the caller can go on formatting it. Word wrap is off because each
// text has a single row of 4.5 mm.
TReportObject& smallText(TReportBand& b, const QString& name, const QRectF& r, const QString& text,
                         int align) {
  TReportObject& o = b.addText(name, r, text);
  o.font.setPointSizeF(kBitmapSmallFont);
  o.align = align | Qt::AlignVCenter;
  o.wordWrap = false;
  return o;
}

}  // namespace

namespace {

constexpr double kSincRadius = 3;  // the kernel's radius in source pixels (widened when shrinking)

// Is 1 at zero and 0 at the other whole numbers, with a Hamming window fading it towards the
// radius. Zero is handled apart to avoid 0/0. Some values between are negative, so results can
// overshoot the input range.
double windowedSinc(double x) {
  if (std::abs(x) >= kSincRadius) return 0;
  if (x == 0) return 1;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px * (0.54 + 0.46 * std::cos(px / kSincRadius));
}

// One row of weights per output position: the first source index and the normalised weights from it.
struct TResampleTap {
  // May be negative near the start of a line; resampleLines clamps the index when it reads.
  int first = 0;
  std::vector<double> weights;
};

// Both lengths must be positive. Example for 4 pixels into 2: ratio 0.5, stretch 2, support 6;
// output 0 has its centre at 0.5 and takes source indices -5 to 6.
std::vector<TResampleTap> resampleTaps(int source, int target) {
  std::vector<TResampleTap> taps(static_cast<std::size_t>(target));
  const double ratio = double(target) / source;
  const double stretch = ratio < 1 ? 1 / ratio : 1;  // a shrinking kernel covers more source pixels
  const double support = kSincRadius * stretch;
  for (int i = 0; i < target; ++i) {
    // Maps pixel centres and not pixel edges, hence the two halves; without them the picture would
    // shift when its size changes.
    const double centre = (i + 0.5) / ratio - 0.5;
    TResampleTap& t = taps[std::size_t(i)];
    // Pixels lying exactly on the edge of the support are left out, as their weight is zero.
    t.first = int(std::floor(centre - support)) + 1;
    const int last = int(std::ceil(centre + support)) - 1;
    double sum = 0;
    for (int j = t.first; j <= last; ++j) {
      const double w = windowedSinc((j - centre) / stretch);
      t.weights.push_back(w);
      sum += w;
    }
    // Makes the weights add up to 1, so an even area keeps its value.
    if (sum != 0)
      for (double& w : t.weights) w /= sum;
  }
  return taps;
}

// Resamples one direction: count lines of source length (step between neighbours, between lines) into target.
void resampleLines(const std::vector<double>& in, std::vector<double>& out, int lines, int sourceLength,
                   int targetLength, bool alongRows) {
  // The weights depend only on the two lengths, so one set serves all the lines.
  const std::vector<TResampleTap> taps = resampleTaps(sourceLength, targetLength);
  out.assign(std::size_t(lines) * std::size_t(targetLength) * 4, 0);
  for (int line = 0; line < lines; ++line)
    for (int i = 0; i < targetLength; ++i) {
      const TResampleTap& t = taps[std::size_t(i)];
      double acc[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        // Indices beyond either end repeat the edge pixel, so the border is not darkened by
        // missing neighbours.
        const int j = std::clamp(t.first + int(k), 0, sourceLength - 1);
        // Along rows, line is the row and j the column. Otherwise j is the row and line the
        // column, so lines is then the row length.
        const std::size_t at =
            alongRows ? (std::size_t(line) * sourceLength + j) * 4 : (std::size_t(j) * lines + line) * 4;
        for (int c = 0; c < 4; ++c) acc[c] += t.weights[k] * in[at + std::size_t(c)];
      }
      const std::size_t to =
          alongRows ? (std::size_t(line) * targetLength + i) * 4 : (std::size_t(i) * lines + line) * 4;
      for (int c = 0; c < 4; ++c) out[to + std::size_t(c)] = acc[c];
    }
}

}  // namespace

QImage ResampleWindowedSinc(const QImage& image, int width, int height) {
  if (image.isNull() || width <= 0 || height <= 0) return QImage();
  // Premultiplied colours keep the hidden colour of transparent pixels from bleeding into their
  // neighbours while averaging.
  const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int w = source.width(), h = source.height();
  // Four doubles per pixel: a bitmap of 1000 by 1000 pixels takes about 32 MB here.
  std::vector<double> pixels(std::size_t(w) * std::size_t(h) * 4);
  for (int y = 0; y < h; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      double* p = &pixels[(std::size_t(y) * w + x) * 4];
      p[0] = qAlpha(line[x]), p[1] = qRed(line[x]), p[2] = qGreen(line[x]), p[3] = qBlue(line[x]);
    }
  }
  std::vector<double> across, down;
  resampleLines(pixels, across, h, w, width, true);      // rows: w -> width
  // The input now has rows of the new width and still the old height, which is why width is passed
  // as the number of lines.
  resampleLines(across, down, width, h, height, false);  // columns: h -> height
  QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
  // Rounds and limits to 0 to 255, because the filter's negative weights can push a value past
  // either end.
  const auto channel = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
  for (int y = 0; y < height; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const double* p = &down[(std::size_t(y) * width + x) * 4];
      const int a = channel(p[0]);
      // Premultiplied: no colour above its alpha.
      line[x] = qRgba(std::min(channel(p[1]), a), std::min(channel(p[2]), a), std::min(channel(p[3]), a), a);
    }
  }
  return result;
}

// A null bitmap, or one no wider than maxWidth, is returned unchanged; nothing is ever enlarged to
// the full width.
QImage BitmapReportPicture(const QImage& bitmap, int maxWidth) {
  if (bitmap.isNull() || maxWidth <= 0 || bitmap.width() <= maxWidth) return bitmap;
  // Computed in 64 bits so the product cannot overflow an int, then cut to whole pixels: 3000 by
  // 1001 at a width of 700 gives 233.
  const qint64 height = qint64(maxWidth) * bitmap.height() / bitmap.width();
  // The lower limit of 1 keeps a very flat bitmap alive: 5000 by 1 would otherwise get a height of
  // 0 and come back null.
  const auto scaled = [](double v) { return std::max(1, int(std::nearbyint(v * BitmapReportOversampling))); };
  return ResampleWindowedSinc(bitmap, scaled(maxWidth), scaled(double(height)));
}

// Works without the data module or a project: the language falls back to 0, the owner to the
// built-in program name, and the file and project names to empty texts.
TBitmapReportTexts CurrentBitmapReportTexts(const TOrmaProject* project, const QString& title,
                                            const QString& subtitle) {
  TBitmapReportTexts t;
  auto* data = dynamic_cast<TdmTharmel*>(dmTharmel());
  const int lang = data && data->dico() ? data->dico()->ActiveLang() : 0;
  t.applicationNameVersion = udmTharmel::FormatRPTApplicationTitle(lang, ProjectProgramVersion());
  t.applicationOwner = udmTharmel::FormatRPTApplicationOwner(
      lang, data ? data->ApplicationOwner() : udmTharmel::kApplicationName);
  t.projectFileName =
      udmTharmel::FormatRPTProjectFilename(lang, data ? data->currentfilenamename() : QString());
  if (project) t.projectName = project->ProjectAddr.company;
  t.title = title;
  t.subtitle = subtitle;
  return t;
}

TBitmapReport::TBitmapReport() : FReport(std::make_unique<TReport>(QStringLiteral("frBitmapReport"))) {
  TReport& r = *FReport;
  // The report owns the source and FRecord only points to it. The cast is exact, since the object
  // passed in was created as this type.
  FRecord = static_cast<TReportOneRowSource*>(r.addSource(std::make_unique<TReportOneRowSource>(kRecord)));
  TReportPage& page = r.addPage(QStringLiteral("Page1"));
  TReportBand& b = page.addBand(QStringLiteral("baTitle"), kPictureTop, TReportBandKind::Title);

  TReportObject& logo = b.addPicture(QStringLiteral("Picture1"), {0, 0, kBitmapLogoSize, kBitmapLogoSize});
  // The logo is painted when the report is drawn, not stored as an image in the template.
  logo.draw = [](QPainter& p, const QRectF& target, const TReportContext&) { PaintProgramLogo(p, target); };
  const double x = kBitmapLogoSize + 3;
  // The header texts form two equal columns to the right of the logo, starting 15 mm from the
  // left.
  const double half = (A4BodyWidthMm - x) / 2;
  smallText(b, QStringLiteral("me__PrintedOn"), {x, 0, half, kBitmapRow},
            QStringLiteral("imprimé le: [DATE] [TIME]"), Qt::AlignLeft);
  smallText(b, QStringLiteral("meApplicationTitle"), {x, kBitmapRow, half, kBitmapRow},
            QStringLiteral("[dfBitmap.ApplicationNameVersion]"), Qt::AlignLeft)
      .font.setBold(true);
  smallText(b, QStringLiteral("MeReport_from"), {x, 2 * kBitmapRow, half, kBitmapRow},
            QStringLiteral("[dfBitmap.ApplicationOwner]"), Qt::AlignLeft);
  smallText(b, QStringLiteral("meFilenameIs"), {x + half, 0, half, kBitmapRow},
            QStringLiteral("[dfBitmap.projectfilename]"), Qt::AlignRight);
  smallText(b, QStringLiteral("Me__Report_ptoject"), {x + half, kBitmapRow, half, kBitmapRow},
            QStringLiteral("Projet: [dfBitmap.ProjectName]"), Qt::AlignRight);
  b.addLine(QStringLiteral("liHeader"), QLineF(0, kHeaderHeight, A4BodyWidthMm, kHeaderHeight)).lineWidth =
      0.4;

  TReportObject& title = b.addText(QStringLiteral("meTitle"), {0, kTitleTop, A4BodyWidthMm, kTitleHeight},
                                   QStringLiteral("[dfBitmap.Title]"));
  title.font.setPointSizeF(kBitmapTitleFont);
  title.font.setBold(true);
  title.align = Qt::AlignHCenter | Qt::AlignVCenter;
  TReportObject& subtitle =
      b.addText(QStringLiteral("meSubtitle"), {0, kTitleTop + kTitleHeight, A4BodyWidthMm, kSubtitleHeight},
                QStringLiteral("[dfBitmap.subtitle]"));
  subtitle.font.setPointSizeF(kSubtitleFont);
  subtitle.align = Qt::AlignHCenter | Qt::AlignVCenter;

  // Starts one padding above the picture; its height here is only the two paddings, and
  // placePicture adds that of the picture.
  b.addRect(QStringLiteral("shFrame"), {0, kPictureTop - kFramePadding, A4BodyWidthMm, 2 * kFramePadding})
      .frame = FrameAll;
  // Created with no height, because the size is known only once Prepare has a bitmap.
  FPicture = &b.addPicture(QStringLiteral("DisplayPicture"), {0, kPictureTop, A4BodyWidthMm, 0});
  FPictureTop = kPictureTop;
}

TBitmapReport::~TBitmapReport() = default;

int TBitmapReport::pictureWidthPixels() const {
  // The object spans the text width; Prepare narrows its printed copy to the picture.
  return int(A4BodyWidthMm / MillimetresPerInch * BitmapReportPixelsPerInch);
}

TPreparedReport TBitmapReport::Prepare(const QImage& bitmap, const TBitmapReportTexts& texts) {
  // The report is named after its title (its first name when there is none).
  FReport->name = texts.title.isEmpty() ? QStringLiteral("frBitmapReport") : texts.title;
  // The names set here must match the fields in the template's texts, such as
  // [dfBitmap.projectfilename].
  FRecord->setValue(QStringLiteral("ApplicationNameVersion"), texts.applicationNameVersion);
  FRecord->setValue(QStringLiteral("ApplicationOwner"), texts.applicationOwner);
  FRecord->setValue(QStringLiteral("projectfilename"), texts.projectFileName);
  FRecord->setValue(QStringLiteral("ProjectName"), texts.projectName);
  FRecord->setValue(QStringLiteral("GlobalJustification"), QString());
  FRecord->setValue(QStringLiteral("Title"), texts.title);
  FRecord->setValue(QStringLiteral("subtitle"), texts.subtitle);

  // The texts in the active language.
  if (TTharmelServices* s = dmTharmel(); s && s->dico())
    for (const auto& ext : s->dico()->Extensions())
      if (auto* fr = dynamic_cast<TTranslaterForFastReport*>(ext.get())) fr->TranslateReport(*FReport);

  FPicture->image = BitmapReportPicture(bitmap, pictureWidthPixels());
  // The original size is kept because the scaled image carries oversampled pixels and would give
  // the wrong size on paper.
  FBitmapSize = bitmap.size();
  // Placed for the default page setup; PrepareAgain repeats this step for a chosen one.
  placePicture(TReportPageSetup().bodyHeight());
  return FReport->prepare();
}

// The picture is placed anew before the layout, because a lower page body may leave less room. The
// bitmap is not resampled again.
TPreparedReport TBitmapReport::PrepareAgain(const TReportPageSetup& setup) {
  placePicture(setup.bodyHeight());
  return FReport->prepare(setup);
}

void TBitmapReport::placePicture(double bodyHeight) {
  // The picture: its own size when it fits the object's width, else the object's width; always inside the
  // room left on the page.
  const int maxWidth = pictureWidthPixels();
  QSizeF size;
  if (!FBitmapSize.isEmpty()) {
    const double w = FBitmapSize.width(), h = FBitmapSize.height();
    size =
        w <= maxWidth ? QSizeF(pixelsToMm(w), pixelsToMm(h)) : QSizeF(A4BodyWidthMm, A4BodyWidthMm * h / w);
    // The room is what remains below the picture's top: a body height of 250 mm leaves 250 - 33.5
    // - 2 - 1 = 213.5 mm.
    const double room = bodyHeight - FPictureTop - 2 * kFramePadding - kPageSafety;
    // Done only when the picture is too high, so this step can shrink it but never enlarge it; the
    // width follows in proportion.
    if (size.height() > room) size = size.scaled(QSizeF(A4BodyWidthMm, room), Qt::KeepAspectRatio);
  }
  // Centred across the text width, which matters for pictures narrower than the text.
  FPicture->rect = QRectF((A4BodyWidthMm - size.width()) / 2, FPictureTop, size.width(), size.height());
  if (TReportObject* frame = FReport->findObject(QStringLiteral("shFrame")))
    frame->rect.setHeight(size.height() + 2 * kFramePadding);
  // The band must grow with its content: a picture 100 mm high gives 33.5 + 100 + 2 = 135.5 mm.
  // The first band of the first page is the one the constructor made.
  FReport->pages().front()->bands.front()->height = FPictureTop + size.height() + 2 * kFramePadding;
}
