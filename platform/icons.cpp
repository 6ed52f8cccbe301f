/*
 * Paints the program's icons and an example picture with QPainter on pixmaps, using fixed
 * coordinates and colours. EyeIcon and PrintIcon draw on the 128-by-128 transparent canvas from
 * blank. RedEyeExample fills a 171-by-89 skin-coloured strip. On it, an eye with a red pupil
 * carries a dashed marking ellipse, and an arrow points to the same eye with a dark pupil. DrawEye
 * builds its lids from two quadratic curves between points 30 left and right of the centre.
 */
#include "platform/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace platform {
namespace {

QPixmap blank() {
  QPixmap pixmap(128, 128);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// An open eye centred on centre, its pupil in the given colour.
void DrawEye(QPainter& p, QPointF centre, const QColor& pupil) {
  QPainterPath lids;
  lids.moveTo(centre + QPointF(-30, 0));
  lids.quadTo(centre + QPointF(0, -30), centre + QPointF(30, 0));
  lids.quadTo(centre + QPointF(0, 30), centre + QPointF(-30, 0));
  p.setPen(QPen(QColor(60, 40, 30), 2));
  p.setBrush(Qt::white);
  p.drawPath(lids);
  // With the pen off, iris, pupil and highlight are filled without outlines.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(110, 80, 50));  // the iris
  p.drawEllipse(centre, 12, 12);
  p.setBrush(pupil);
  p.drawEllipse(centre, 6.5, 6.5);
  p.setBrush(Qt::white);
  p.drawEllipse(centre + QPointF(-4, -4), 2, 2);
}

}  // namespace

QIcon EyeIcon() {
  QPixmap pixmap = blank();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath lids;
  // The lids span x 8 to 120. With control points at y 4 and 124, each curve passes its midpoint
  // at y 34 and 94.
  lids.moveTo(8, 64);
  lids.quadTo(64, 4, 120, 64);
  lids.quadTo(64, 124, 8, 64);
  p.setPen(QPen(QColor(40, 40, 40), 6));
  p.setBrush(Qt::white);
  p.drawPath(lids);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 30, 30));  // the red pupil the button removes
  p.drawEllipse(QPointF(64, 64), 26, 26);
  p.setBrush(QColor(20, 20, 20));
  p.drawEllipse(QPointF(64, 64), 12, 12);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(56, 56), 5, 5);
  return QIcon(pixmap);
}

QPixmap RedEyeExample() {
  QPixmap pixmap(171, 89);
  pixmap.fill(QColor(236, 222, 204));  // skin
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The eyes sit at x 40 and 135 and reach 30 to either side, so both fit within the 171-pixel
  // width.
  DrawEye(p, QPointF(40, 44), QColor(215, 25, 25));
  // The marking that the operator drags over the red eye.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::black, 1.5, Qt::DashLine));
  p.drawEllipse(QPointF(40, 44), 17, 17);
  p.setPen(QPen(QColor(40, 40, 40), 3));
  p.drawLine(QPointF(78, 44), QPointF(95, 44));
  p.setBrush(QColor(40, 40, 40));
  p.setPen(Qt::NoPen);
  // The arrowhead starts at x 93, just inside the shaft's end at 95, so shaft and head join
  // without a gap.
  p.drawPolygon(QPolygonF({QPointF(93, 37), QPointF(103, 44), QPointF(93, 51)}));
  DrawEye(p, QPointF(135, 44), QColor(20, 20, 20));
  return pixmap;
}

QIcon PrintIcon() {
  QPixmap pixmap = blank();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 4));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(34, 10, 60, 40));  // paper going in
  p.setBrush(QColor(70, 110, 170));
  p.drawRoundedRect(QRectF(10, 44, 108, 52), 10, 10);  // the printer
  p.setBrush(Qt::white);
  p.drawRect(QRectF(30, 80, 68, 40));  // the print coming out
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(230, 160, 60));
  p.drawRect(QRectF(38, 88, 52, 24));  // a photograph on it
  return QIcon(pixmap);
}

}  // namespace platform
