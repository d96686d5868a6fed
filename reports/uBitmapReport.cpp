#include "uBitmapReport.h"

#include <QPainter>

#include <cmath>

#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uReportSettings.h"
#include "uTranslater.h"
#include "udmReportLCA.h"
#include "udmTharmel.h"

namespace {

// Layout, millimetres.
constexpr double kWidth = A4WidthMm - 2 * DefaultReportMarginMm;
constexpr double kBodyHeight = A4HeightMm - 2 * DefaultReportMarginMm;
constexpr double kLogoSize = 12;
constexpr double kRow = 4.5;
constexpr double kSmallFont = 8;
constexpr double kTitleFont = 14;
constexpr double kSubtitleFont = 11;
constexpr double kHeaderHeight = 3 * kRow + 2;
constexpr double kTitleTop = kHeaderHeight + 2;
constexpr double kTitleHeight = 8;
constexpr double kSubtitleHeight = 6;
constexpr double kPictureTop = kTitleTop + kTitleHeight + kSubtitleHeight + 2;
constexpr double kFramePadding = 1;
// Left free at the bottom of the page, so that a picture scaled to the page never spills onto a second one.
constexpr double kPageSafety = 1;

const QString kRecord = QStringLiteral("dfBitmap");

double pixelsToMm(double pixels) {
  return pixels * MillimetresPerInch / BitmapReportPixelsPerInch;
}

TReportObject& smallText(TReportBand& b, const QString& name, const QRectF& r, const QString& text,
                         int align) {
  TReportObject& o = b.addText(name, r, text);
  o.font.setPointSizeF(kSmallFont);
  o.align = align | Qt::AlignVCenter;
  o.wordWrap = false;
  return o;
}

}  // namespace

QImage BitmapReportPicture(const QImage& bitmap, int maxWidth) {
  if (bitmap.isNull() || maxWidth <= 0 || bitmap.width() <= maxWidth) return bitmap;
  const qint64 height = qint64(maxWidth) * bitmap.height() / bitmap.width();
  const auto scaled = [](double v) { return std::max(1, int(std::nearbyint(v * BitmapReportOversampling))); };
  return bitmap.scaled(scaled(maxWidth), scaled(double(height)), Qt::IgnoreAspectRatio,
                       Qt::SmoothTransformation);
}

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
  FRecord = static_cast<TReportOneRowSource*>(r.addSource(std::make_unique<TReportOneRowSource>(kRecord)));
  TReportPage& page = r.addPage(QStringLiteral("Page1"));
  TReportBand& b = page.addBand(QStringLiteral("baTitle"), kPictureTop, TReportBandKind::Title);

  TReportObject& logo = b.addPicture(QStringLiteral("Picture1"), {0, 0, kLogoSize, kLogoSize});
  logo.draw = [](QPainter& p, const QRectF& target, const TReportContext&) { PaintProgramLogo(p, target); };
  const double x = kLogoSize + 3;
  const double half = (kWidth - x) / 2;
  smallText(b, QStringLiteral("me__PrintedOn"), {x, 0, half, kRow},
            QStringLiteral("imprimé le: [DATE] [TIME]"), Qt::AlignLeft);
  smallText(b, QStringLiteral("meApplicationTitle"), {x, kRow, half, kRow},
            QStringLiteral("[dfBitmap.ApplicationNameVersion]"), Qt::AlignLeft)
      .font.setBold(true);
  smallText(b, QStringLiteral("MeReport_from"), {x, 2 * kRow, half, kRow},
            QStringLiteral("[dfBitmap.ApplicationOwner]"), Qt::AlignLeft);
  smallText(b, QStringLiteral("meFilenameIs"), {x + half, 0, half, kRow},
            QStringLiteral("[dfBitmap.projectfilename]"), Qt::AlignRight);
  smallText(b, QStringLiteral("Me__Report_ptoject"), {x + half, kRow, half, kRow},
            QStringLiteral("Projet: [dfBitmap.ProjectName]"), Qt::AlignRight);
  b.addLine(QStringLiteral("liHeader"), QLineF(0, kHeaderHeight, kWidth, kHeaderHeight)).lineWidth = 0.4;

  TReportObject& title = b.addText(QStringLiteral("meTitle"), {0, kTitleTop, kWidth, kTitleHeight},
                                   QStringLiteral("[dfBitmap.Title]"));
  title.font.setPointSizeF(kTitleFont);
  title.font.setBold(true);
  title.align = Qt::AlignHCenter | Qt::AlignVCenter;
  TReportObject& subtitle =
      b.addText(QStringLiteral("meSubtitle"), {0, kTitleTop + kTitleHeight, kWidth, kSubtitleHeight},
                QStringLiteral("[dfBitmap.subtitle]"));
  subtitle.font.setPointSizeF(kSubtitleFont);
  subtitle.align = Qt::AlignHCenter | Qt::AlignVCenter;

  b.addRect(QStringLiteral("shFrame"), {0, kPictureTop - kFramePadding, kWidth, 2 * kFramePadding}).frame =
      FrameAll;
  FPicture = &b.addPicture(QStringLiteral("DisplayPicture"), {0, kPictureTop, kWidth, 0});
  FPictureTop = kPictureTop;
}

TBitmapReport::~TBitmapReport() = default;

int TBitmapReport::pictureWidthPixels() const {
  // The object spans the text width; Prepare narrows its printed copy to the picture.
  return int(kWidth / MillimetresPerInch * BitmapReportPixelsPerInch);
}

TPreparedReport TBitmapReport::Prepare(const QImage& bitmap, const TBitmapReportTexts& texts) {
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

  // The picture: its own size when it fits the object's width, else the object's width; always inside the
  // room left on the page.
  const int maxWidth = pictureWidthPixels();
  const QImage picture = BitmapReportPicture(bitmap, maxWidth);
  QSizeF size;
  if (!bitmap.isNull()) {
    size = bitmap.width() <= maxWidth ? QSizeF(pixelsToMm(bitmap.width()), pixelsToMm(bitmap.height()))
                                      : QSizeF(kWidth, kWidth * bitmap.height() / bitmap.width());
    const double room = kBodyHeight - FPictureTop - 2 * kFramePadding - kPageSafety;
    if (size.height() > room) size = size.scaled(QSizeF(kWidth, room), Qt::KeepAspectRatio);
  }
  FPicture->image = picture;
  FPicture->rect = QRectF((kWidth - size.width()) / 2, FPictureTop, size.width(), size.height());
  if (TReportObject* frame = FReport->findObject(QStringLiteral("shFrame")))
    frame->rect.setHeight(size.height() + 2 * kFramePadding);
  FReport->pages().front()->bands.front()->height = FPictureTop + size.height() + 2 * kFramePadding;
  return FReport->prepare();
}
