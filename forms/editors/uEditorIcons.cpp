/*
 * Paints small pictures on transparent pixmaps of kEditorIconSize pixels a side. Every function
 * starts from blank(), sets its own pens and brushes and returns the finished picture; nothing is
 * cached, so each call paints anew. Most coordinates derive from kS, but some are plain numbers
 * chosen to fit 16 pixels, so another size needs the shapes checked.
 */
#include "uEditorIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "uConstructionDraw.h"
#include "uConstructionMaterial.h"
#include "uMatDBInfo.h"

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
    // The white ground goes down first, so that hatching with gaps shows white and not the
    // transparent pixmap.
    p.fillRect(inner, Qt::white);
    DrawMaterialRect(material, p, inner);
  }
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  // With a one-pixel pen drawRect reaches one pixel beyond the given width and height, so the
  // rectangle shrinks by one to keep the frame on the edge of inner, pixels 1 to 14.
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
    // Integer division: 14 / 3 gives bands 4 wide, starting at 1, 5 and 9.
    const int w = (kS - 2) / 3;
    for (int i = 0; i < 3; ++i) {
      p.setBrush(bands[i]);
      p.drawRect(QRectF(1 + i * w, 1, w, kS - 3));
    }
  } else {
    // A sheet with lines of text.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 1.5, kS - 5, kS - 3));
    // At 16 pixels this gives three lines, at y = 5, 8 and 11.
    for (int y = 5; y < kS - 3; y += 3) p.drawLine(QPointF(5, y), QPointF(kS - 5, y));
  }
  if (locked) {
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
    // this is the upper half of the ellipse: the shackle above the lock's body.
    p.drawArc(QRectF(kS - 8, kS - 11, 5, 6), 0, 180 * 16);
    p.setBrush(QColor(220, 170, 30));
    p.drawRect(QRectF(kS - 9, kS - 7, 7, 6));
  }
  if (notForSale) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 30, 30));
    // The mark sits at the top left and the padlock at the bottom right, so an entry can show
    // both.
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

QPixmap LinkKindPicture(int kind) {
  QPixmap pm = blank();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(60, 60, 60);
  if (kind == linkDocument || kind == linkImage) {
    // A sheet with its corner folded.
    QPainterPath sheet;
    sheet.moveTo(2.5, 0.5);
    sheet.lineTo(kS - 6.5, 0.5);
    sheet.lineTo(kS - 2.5, 4.5);
    sheet.lineTo(kS - 2.5, kS - 0.5);
    sheet.lineTo(2.5, kS - 0.5);
    sheet.closeSubpath();
    p.setPen(ink);
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.drawLine(QPointF(kS - 6.5, 0.5), QPointF(kS - 6.5, 4.5));
    p.drawLine(QPointF(kS - 6.5, 4.5), QPointF(kS - 2.5, 4.5));
    if (kind == linkDocument) {
      p.setPen(ink);
      // Two short lines, at y = 4.5 and 6.5, which end left of the folded corner and above the red
      // band.
      for (int y = 4; y < 8; y += 2) p.drawLine(QPointF(4.5, y + 0.5), QPointF(kS - 8.5, y + 0.5));
      p.fillRect(QRectF(3, 9, kS - 6, 5), QColor(200, 30, 30));
    } else {
      // A mountain under a sun.
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(240, 180, 20));
      p.drawEllipse(QRectF(4, 4, 4, 4));
      p.setBrush(QColor(40, 140, 60));
      QPainterPath hill;
      hill.moveTo(3, kS - 1.5);
      hill.lineTo(7, 8);
      hill.lineTo(9.5, 11);
      hill.lineTo(11, 9.5);
      hill.lineTo(kS - 3, kS - 1.5);
      hill.closeSubpath();
      p.drawPath(hill);
    }
  } else {
    // A globe: its outline, equator and a meridian.
    const QRectF globe(1.5, 1.5, kS - 3, kS - 3);
    p.setPen(QColor(30, 80, 160));
    p.setBrush(QColor(210, 230, 250));
    p.drawEllipse(globe);
    p.setBrush(Qt::NoBrush);
    // Taking 4 off both sides narrows the 13 wide circle to an ellipse 5 wide, which reads as a
    // meridian.
    p.drawEllipse(globe.adjusted(4, 0, -4, 0));
    p.drawLine(QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
  }
  return pm;
}

QIcon LinkKindIcon(int kind) {
  return QIcon(LinkKindPicture(kind));
}
