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

}  // namespace

QIcon EyeIcon() {
  QPixmap pixmap = blank();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath lids;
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
