#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

#include "imaging/image.h"
#include "imaging/viewgeometry.h"

namespace station {

// An image view over a picture and its view geometry, both owned by the
// window's model: it paints the part of the picture that the geometry shows,
// scaled to the zoom, on a white background; dragging with the left button
// pans; the mouse button, the wheel and the double click are reported to the
// window. Its size is the geometry's client size.
class ZoomView : public QWidget {
  Q_OBJECT
 public:
  explicit ZoomView(QWidget* parent = nullptr);

  void SetSource(const imaging::Image* picture, imaging::ViewGeometry* geometry);

 signals:
  void MouseDown(Qt::MouseButton button);
  // Set *handled to keep the wheel from the windows below.
  void MouseWheel(int delta, bool* handled);
  void DblClick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  const imaging::Image* picture_ = nullptr;
  imaging::ViewGeometry* geometry_ = nullptr;
  bool panning_ = false;
  QPoint pan_start_;
  int start_x_ = 0;
  int start_y_ = 0;
};

}  // namespace station
