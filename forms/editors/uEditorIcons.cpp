#include "uEditorIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "uConstructionDraw.h"
#include "uConstructionMaterial.h"

namespace {

constexpr int kS = kEditorIconSize;

QPixmap blank() {
  QPixmap pm(kS, kS);
  pm.fill(Qt::transparent);
  return pm;
}

}  // namespace

QIcon MaterialSwatchIcon(const TMaterial* material) {
  QPixmap pm = blank();
  QPainter p(&pm);
  const QRect inner(1, 1, kS - 2, kS - 2);
  if (material) {
    p.fillRect(inner, Qt::white);
    DrawMaterialRect(material, p, inner);
  }
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  p.drawRect(inner.adjusted(0, 0, -1, -1));
  return QIcon(pm);
}

QIcon LibraryEntryIcon(bool construction, bool locked, bool notForSale) {
  QPixmap pm = blank();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(60, 60, 60));
  if (construction) {
    // Three layers: plaster, insulation, masonry.
    const QColor bands[] = {QColor(230, 230, 230), QColor(250, 220, 90), QColor(190, 120, 90)};
    const int w = (kS - 2) / 3;
    for (int i = 0; i < 3; ++i) {
      p.setBrush(bands[i]);
      p.drawRect(QRectF(1 + i * w, 1, w, kS - 3));
    }
  } else {
    // A sheet with lines of text.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 1.5, kS - 5, kS - 3));
    for (int y = 5; y < kS - 3; y += 3) p.drawLine(QPointF(5, y), QPointF(kS - 5, y));
  }
  if (locked) {
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(kS - 8, kS - 11, 5, 6), 0, 180 * 16);
    p.setBrush(QColor(220, 170, 30));
    p.drawRect(QRectF(kS - 9, kS - 7, 7, 6));
  }
  if (notForSale) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 30, 30));
    p.drawEllipse(QRectF(0, 0, 7, 7));
  }
  return QIcon(pm);
}

QIcon LCAReadyIcon() {
  QPixmap pm = blank();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(20, 140, 40), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath tick;
  tick.moveTo(3, 8.5);
  tick.lineTo(6.5, 12);
  tick.lineTo(13, 4);
  p.drawPath(tick);
  return QIcon(pm);
}
