/*
 * Shows the photograph through a zoom view and draws one face box over it, kept in image
 * coordinates. A press on the box or on one of its grips selects the box and starts a drag. Each
 * move either resizes or shifts a copy of the box taken at the press. The release reports a change
 * only when the box differs from that copy. Keys that are not text, modifiers or Escape are passed
 * out as special keys.
 */
#include "station/biometric/faceboxview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace station {

namespace {

constexpr int kGripSize = 5;        // the grips' circles, screen pixels
constexpr double kGripReach = 6.0;  // how near a press must be to take a grip
constexpr int kFillAlpha = 100;     // the box is filled at this opacity (of 255)
constexpr int kPenWidth = 2;

// Which edges a grip moves, clockwise from the top-left corner.
struct GripEdges {
  bool left, top, right, bottom;
};
// Each index matches the order of GripPoints: 0 is the top-left corner, 1 the top middle, and so
// on clockwise to 7, the left middle.
constexpr GripEdges kGrips[8] = {
    {true, true, false, false},  {false, true, false, false}, {false, true, true, false},
    {false, false, true, false}, {false, false, true, true},  {false, false, false, true},
    {true, false, false, true},  {true, false, false, false},
};

std::array<QPointF, 8> GripPoints(const QRectF& r) {
  const QPointF c = r.center();
  return {QPointF(r.left(), r.top()),     QPointF(c.x(), r.top()),
          QPointF(r.right(), r.top()),    QPointF(r.right(), c.y()),
          QPointF(r.right(), r.bottom()), QPointF(c.x(), r.bottom()),
          QPointF(r.left(), r.bottom()),  QPointF(r.left(), c.y())};
}

}  // namespace

FaceBoxView::FaceBoxView(QWidget* parent) : ZoomView(parent) { setFocusPolicy(Qt::StrongFocus); }

void FaceBoxView::SetPhoto(const imaging::Image* photo) {
  geometry_.SetImageSize(photo ? photo->Size() : QSize());
  SetSource(photo, &geometry_);
  // Fit runs once the new image size and source are set; a null photo gives an empty size.
  geometry_.Fit();
}

void FaceBoxView::resizeEvent(QResizeEvent* event) {
  ZoomView::resizeEvent(event);
  geometry_.Fit();
}

QRectF FaceBoxView::BoxInClient() const {
  // QRect's right and bottom name the last pixel, so one is added to reach the box's outer edge: a
  // box 10 wide at x=0 ends at image x 10.
  return QRectF(ImageToClient(box_.topLeft()),
                ImageToClient(QPointF(box_.right() + 1, box_.bottom() + 1)));
}

void FaceBoxView::AddBox(const QRect& box) {
  box_ = box;
  has_box_ = true;
  selected_ = false;
  dragging_ = false;
  update();
}

void FaceBoxView::SetBox(const QRect& box) {
  box_ = box;
  update();
}

void FaceBoxView::RemoveAllObjects() {
  has_box_ = false;
  selected_ = false;
  dragging_ = false;
  update();
}

void FaceBoxView::SetSelected(bool selected) {
  // A box can be selected only while one exists, and ObjectSelected is emitted only on the change
  // to selected.
  selected = selected && has_box_;
  if (selected == selected_) return;
  selected_ = selected;
  update();
  if (selected_) emit ObjectSelected();
}

void FaceBoxView::paintEvent(QPaintEvent* event) {
  ZoomView::paintEvent(event);
  if (!has_box_) return;
  QPainter painter(this);
  const QRectF r = BoxInClient();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::red, kPenWidth));
  painter.setBrush(QColor(255, 255, 255, kFillAlpha));
  painter.drawRect(r);
  if (!selected_) return;
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(QColor(0x00, 0xFF, 0x00));
  for (const QPointF& p : GripPoints(r)) painter.drawEllipse(p, kGripSize / 2.0, kGripSize / 2.0);
}

int FaceBoxView::GripAt(QPointF client) const {
  if (!has_box_ || !selected_) return -1;
  const auto points = GripPoints(BoxInClient());
  for (int i = 0; i < 8; ++i) {
    const QPointF d = points[i] - client;
    // Grips are tried in index order, so when two lie within reach of the press, as on a tiny box,
    // the lower index wins.
    if (std::hypot(d.x(), d.y()) <= kGripReach) return i;
  }
  return -1;
}

QRect FaceBoxView::Dragged(QPointF client) const {
  const QPointF d = ClientToImage(client) - drag_start_;
  const int dx = int(std::lround(d.x()));
  const int dy = int(std::lround(d.y()));
  // With no grip, the whole box moves by the rounded image-space offset from the press.
  if (grip_ < 0) return drag_box_.translated(dx, dy);
  const GripEdges& g = kGrips[grip_];
  QRect r = drag_box_;
  // An edge dragged past its opposite stops one pixel short of it.
  if (g.left) r.setLeft(std::min(r.left() + dx, r.right()));
  if (g.right) r.setRight(std::max(r.right() + dx, r.left()));
  if (g.top) r.setTop(std::min(r.top() + dy, r.bottom()));
  if (g.bottom) r.setBottom(std::max(r.bottom() + dy, r.top()));
  return r;
}

void FaceBoxView::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton) return;
  const QPointF p = event->position();
  grip_ = GripAt(p);
  const bool onBox = has_box_ && BoxInClient().contains(p);
  // A press off the box and its grips deselects the box without starting a drag.
  if (grip_ < 0 && !onBox) {
    SetSelected(false);
    return;
  }
  SetSelected(true);
  dragging_ = true;
  drag_start_ = ClientToImage(p);
  // Every move measures from this press point and this box, so each step recomputes from the start
  // rather than adding up rounding.
  drag_box_ = box_;
}

void FaceBoxView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  SetBox(Dragged(event->position()));
}

void FaceBoxView::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) return;
  dragging_ = false;
  SetBox(Dragged(event->position()));
  if (box_ != drag_box_) emit VectorialChanged();
}

void FaceBoxView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool modifierOnly =
      key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
  // Modifiers, printable keys and Escape keep the zoom view's handling; other keys with no text,
  // such as the arrows, go to the panel.
  if (modifierOnly || !event->text().isEmpty() || key == Qt::Key_Escape) {
    ZoomView::keyPressEvent(event);
    return;
  }
  emit SpecialKey(key);
}

}  // namespace station
