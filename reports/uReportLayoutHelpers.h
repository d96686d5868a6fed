#pragma once

// Small helpers the report layouts share.

#include <QColor>
#include <QImage>
#include <QPainter>

#include "uReportEngine.h"

// The colours and alignments the report layouts share.
namespace reportstyle {
inline const QColor kAccent(0x1F, 0x4E, 0x79);     // titles and their rules
inline const QColor kHeadFill(0xDC, 0xE6, 0xF1);   // column-title rows
inline const QColor kRuleColor(0x9F, 0xB4, 0xCC);  // table rules
inline const QColor kEmphasis(0x00, 0x00, 0xCC);   // values given for the material itself
inline constexpr int kLeft = Qt::AlignLeft | Qt::AlignVCenter;
inline constexpr int kRight = Qt::AlignRight | Qt::AlignVCenter;
inline constexpr int kCenter = Qt::AlignHCenter | Qt::AlignVCenter;
}  // namespace reportstyle

// A one-line text object of a band: aligned, not wrapped, at the font size (points).
inline TReportObject& ReportTextCell(TReportBand& band, const QString& name, const QRectF& rect,
                                     const QString& text, int align, double pointSize) {
  TReportObject& o = band.addText(name, rect, text);
  o.align = align;
  o.wordWrap = false;
  o.font.setPointSizeF(pointSize);
  return o;
}

// A one-line value of any length: drawn smaller when too long for its object, wrapped when still too long.
inline TReportObject& ReportFitted(TReportObject& o) {
  o.shrinkToFit = true;
  return o;
}

inline TReportObject& ReportBold(TReportObject& o) {
  o.font.setBold(true);
  return o;
}

// A band rule that holds while the report flag of that name is set.
inline TReportRule ReportFlagRule(const char* name) {
  const QString n = QString::fromLatin1(name);
  return [n](const TReportContext& c) { return c.flag(n); };
}

// The picture as large as fits the target, its proportions kept, against the target's right edge and top.
inline void ReportDrawImageTopRight(QPainter& p, const QRectF& target, const QImage& image) {
  if (image.isNull()) return;
  const QSizeF s = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
  p.drawImage(QRectF(target.right() - s.width(), target.top(), s.width(), s.height()), image);
}
