/*
 * Draws the mark from fractions of a single side length, so its proportions hold at any size.
 */
#include "uProgramLogo.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <algorithm>

void PaintProgramLogo(QPainter& p, const QRectF& target) {
  // The shorter side counts: a 200 × 128 target gives a 128 square at its left edge.
  const double s = std::min(target.width(), target.height());
  const QRectF box(target.x(), target.y(), s, s);
  QPainterPath path;
  path.addRoundedRect(box, s * 0.18, s * 0.18);
  p.fillPath(path, kProgramLogoColour);
  p.setPen(QPen(Qt::white, s * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const QPointF a(box.left() + s * 0.25, box.top() + s * 0.28), b(box.center().x(), box.top() + s * 0.75),
      c(box.right() - s * 0.25, box.top() + s * 0.28);
  p.drawPolyline(QPolygonF({a, b, c}));
}
