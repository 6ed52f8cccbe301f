/*
 * Paints a whole QImage fitted to the widget, aspect kept and centred; setters store the value and
 * repaint, and each paint works the fit out again.
 */
#include "station/widgets/pictureview.h"

#include <QPainter>

namespace station {

PictureView::PictureView(QWidget* parent) : QWidget(parent) {}

void PictureView::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void PictureView::Clear() { SetPicture(QImage()); }

void PictureView::SetBackground(const QColor& colour) {
  background_ = colour;
  update();
}

void PictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
  if (picture_.isNull() || picture_.width() <= 0 || picture_.height() <= 0) return;
  // A 400x200 picture in a 100x100 view becomes 100x50, centred with 25 pixels above and below.
  QSize size = picture_.size().scaled(this->size(), Qt::KeepAspectRatio);
  QRect target(QPoint(0, 0), size);
  target.moveCenter(rect().center());
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, picture_);
}

}  // namespace station
