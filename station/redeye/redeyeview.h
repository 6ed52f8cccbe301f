#pragma once

#include "station/redeye/redeyescreen.h"
#include "station/widgets/zoomview.h"

namespace station {

// The red-eye window's picture view: the photograph fitted whole, refitted
// when the window changes size; dragging with the left button marks an
// ellipse (the selection), with a hint of its place and size while it is
// dragged. It does not pan.
class RedEyeView : public ZoomView {
  Q_OBJECT
 public:
  explicit RedEyeView(QWidget* parent = nullptr);

  // Shows picture fitted into the view; the selection stays.
  void SetPicture(const imaging::Image& picture);
  [[nodiscard]] const RedEyeScreen& Screen() const { return screen_; }
  [[nodiscard]] RedEyeScreen& Screen() { return screen_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Refit();

  const imaging::Image* picture_ = nullptr;
  RedEyeScreen screen_;
  bool dragging_ = false;
  QPoint drag_start_;
};

}  // namespace station
