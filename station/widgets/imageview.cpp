/*
 * Shows a QImage framed by imaging::ViewGeometry: setters and resizes update the geometry and then
 * call FramingChanged, which drops the reduced copy when the zoom moved off the one it was made at
 * and schedules a repaint. paintEvent fills the dirty area, draws only the visible part of the
 * picture from Scaled(), then hands the painter to PaintOverlay.
 */
#include "station/widgets/imageview.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace station {

ImageView::ImageView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void ImageView::SetPicture(const QImage& picture) {
  picture_ = picture;
  // A new picture always invalidates the reduced copy, even at an unchanged zoom.
  scaled_ = QImage();
  geometry_.SetClientSize(size());
  geometry_.SetImageSize(picture_.size());
  if (auto_fit_) geometry_.Fit();
  update();
}

void ImageView::SetAutoFit(bool on) {
  auto_fit_ = on;
  if (on) Fit();
}

void ImageView::SetBackground(const QColor& colour) {
  background_ = colour;
  update();
}

void ImageView::SetZoom(double percent) {
  geometry_.SetZoom(percent);
  FramingChanged();
}

void ImageView::SetView(int x, int y) {
  geometry_.SetViewX(x);
  geometry_.SetViewY(y);
  FramingChanged();
}

void ImageView::Fit() {
  geometry_.Fit();
  FramingChanged();
}

void ImageView::FramingChanged() {
  if (geometry_.Zoom() != scaled_zoom_) scaled_ = QImage();
  update();
}

QRectF ImageView::ImageRectToClient(const QRect& pixels) const {
  // The inclusive bottom-right pixel is mapped by its far corner, so the single pixel 3,3 spans
  // image 3..4 on each axis.
  return QRectF(ImageToClient(pixels.topLeft()),
                ImageToClient(QPointF(pixels.right() + 1, pixels.bottom() + 1)));
}

void ImageView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  geometry_.SetClientSize(size());
  if (auto_fit_) geometry_.Fit();
  FramingChanged();
}

// Below 100 % the picture is reduced once, smoothly, to its zoomed size;
// at 100 % and above it is drawn from its own pixels.
const QImage& ImageView::Scaled() {
  if (geometry_.Zoom() >= 100) return picture_;
  if (scaled_.isNull()) {
    const QSize size(std::max(1, int(std::lround(geometry_.ZoomedWidth()))),
                     std::max(1, int(std::lround(geometry_.ZoomedHeight()))));
    scaled_ = picture_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled_zoom_ = geometry_.Zoom();
  }
  return scaled_;
}

void ImageView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), background_);
  if (!picture_.isNull()) {
    const QRectF shown = geometry_.ImageRectInClient().intersected(QRectF(event->rect()));
    if (!shown.isEmpty()) {
      const QImage& source = Scaled();
      const QRectF all = geometry_.ImageRectInClient();
      // sx and sy turn client units into source pixels; for example, 1000 source pixels over a
      // 2000-unit client rectangle give 0.5.
      const double sx = source.width() / all.width();
      const double sy = source.height() / all.height();
      const QRectF from((shown.x() - all.x()) * sx, (shown.y() - all.y()) * sy, shown.width() * sx,
                        shown.height() * sy);
      painter.drawImage(shown, source, from);
    }
  }
  PaintOverlay(painter);
}

}  // namespace station
