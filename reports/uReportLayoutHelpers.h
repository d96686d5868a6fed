#pragma once

// Small helpers the report layouts share.

#include "uReportEngine.h"

// A one-line text object of a band: aligned, not wrapped, at the font size (points).
inline TReportObject& ReportTextCell(TReportBand& band, const QString& name, const QRectF& rect,
                                     const QString& text, int align, double pointSize) {
  TReportObject& o = band.addText(name, rect, text);
  o.align = align;
  o.wordWrap = false;
  o.font.setPointSizeF(pointSize);
  return o;
}

inline TReportObject& ReportBold(TReportObject& o) {
  o.font.setBold(true);
  return o;
}
