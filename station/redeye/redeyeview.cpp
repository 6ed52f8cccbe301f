/*
 * Ties the view's widget events to its RedEyeScreen. Resizes refit the picture, and left-button
 * press, move and release drive Select. Painting adds the selection ellipse over what ZoomView
 * paints, and while dragging also the hint.
 */
#include "station/redeye/redeyeview.h"

#include <QMouseEvent>
#include <QPainter>

namespace station {

RedEyeView::RedEyeView(QWidget* parent) : ZoomView(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::CrossCursor);
}

void RedEyeView::SetPicture(const imaging::Image& picture) {
  // Only a pointer is kept: the image must stay alive while the view shows it.
  picture_ = &picture;
  Refit();
}

void RedEyeView::Refit() {
  if (picture_) screen_.Fit(*picture_, size());
  // Set after each fit, so ZoomView paints the newly fitted image with its geometry.
  SetSource(&screen_.Shown(), &screen_.Geometry());
}

void RedEyeView::resizeEvent(QResizeEvent* event) {
  ZoomView::resizeEvent(event);
  Refit();
}

void RedEyeView::paintEvent(QPaintEvent* event) {
  ZoomView::paintEvent(event);
  const QRectF box = screen_.SelectionInClient();
  if (box.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Dashes of black on white show on dark and light parts of a face alike.
  painter.setPen(QPen(Qt::white, 1));
  painter.drawEllipse(box);
  painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
  painter.drawEllipse(box);
  if (!dragging_) return;
  const QString hint = screen_.SelectionHint();
  QRect text = painter.fontMetrics().boundingRect(hint).adjusted(-4, -2, 4, 2);
  // The hint goes below and right of the box, then is pushed left and up to stay inside the
  // widget.
  text.moveTopLeft(box.bottomRight().toPoint() + QPoint(6, 6));
  text.moveRight(std::min(text.right(), width() - 1));
  text.moveBottom(std::min(text.bottom(), height() - 1));
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(text, QColor(255, 255, 225));
  painter.setPen(Qt::black);
  painter.drawRect(text.adjusted(0, 0, -1, -1));
  painter.drawText(text, Qt::AlignCenter, hint);
}

void RedEyeView::mousePressEvent(QMouseEvent* event) {
  setFocus();
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  // A new press clears the old selection; moves rebuild it from this start point.
  drag_start_ = event->position().toPoint();
  screen_.ClearSelection();
  update();
}

void RedEyeView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  screen_.Select(drag_start_, event->position().toPoint());
  update();
}

void RedEyeView::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing another button during a left drag leaves the drag going.
  if (!dragging_ || event->button() != Qt::LeftButton) return;
  dragging_ = false;
  screen_.Select(drag_start_, event->position().toPoint());
  update();
}

// The second click of a double click starts a new drag, as a press would.
void RedEyeView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

}  // namespace station
