/*
 * Paints and pans a picture it only points to, through an imaging::ViewGeometry set by SetSource;
 * either pointer may be null, and then only white is painted. A left press records the pointer and
 * the view offsets, moves shift the offsets against the drag, and release ends it; presses, double
 * clicks and wheel turns are passed on as signals.
 */
#include "station/widgets/zoomview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace station {

ZoomView::ZoomView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ZoomView::SetSource(const imaging::Image* picture, imaging::ViewGeometry* geometry) {
  picture_ = picture;
  geometry_ = geometry;
  // The geometry learns the view's size at once, as a resize would have told it.
  if (geometry_) geometry_->SetClientSize(size());
  update();
}

void ZoomView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Qt::white);
  if (!picture_ || picture_->IsNull() || !geometry_) return;
  // Only the shown part of the picture is read, scaled onto its place.
  const QRectF source = geometry_->ShownImageRect();
  if (source.isEmpty()) return;
  const QRectF target(geometry_->ImageToClient(source.topLeft()),
                      geometry_->ImageToClient(source.bottomRight()));
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, picture_->Q(), source);
}

void ZoomView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (geometry_) geometry_->SetClientSize(size());
}

void ZoomView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && geometry_) {
    panning_ = true;
    pan_start_ = event->position().toPoint();
    start_x_ = geometry_->ViewX();
    start_y_ = geometry_->ViewY();
  }
  emit MouseDown(event->button());
}

void ZoomView::mouseMoveEvent(QMouseEvent* event) {
  if (!panning_ || !geometry_ || !(event->buttons() & Qt::LeftButton)) return;
  const QPoint moved = event->position().toPoint() - pan_start_;
  // Dragging 30 pixels right from a view x of 100 gives 70.
  geometry_->SetViewX(start_x_ - moved.x());
  geometry_->SetViewY(start_y_ - moved.y());
  update();
}

void ZoomView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) panning_ = false;
}

void ZoomView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is a press too, as on the original
  // platform: the double click first, then the button.
  if (event->button() == Qt::LeftButton) emit DblClick();
  mousePressEvent(event);
}

void ZoomView::wheelEvent(QWheelEvent* event) {
  bool handled = false;
  // A receiver that handles the wheel sets handled, which repaints and accepts the event;
  // otherwise it is ignored and goes on to the parent.
  emit MouseWheel(event->angleDelta().y(), &handled);
  if (handled) {
    update();
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace station
