#pragma once

#include <QRect>

#include "imaging/image.h"
#include "imaging/viewgeometry.h"
#include "station/widgets/zoomview.h"

namespace station {

// The biometric panel's photo view: the whole photograph fitted into the
// view, and its one object, the red face box, in photograph pixels with
// inclusive corners. A click on the box selects it (a click beside it drops
// the selection); dragging the selected box moves it, dragging one of its
// eight grips resizes it. Keys other than text keys are passed on as special
// keys, for the panel to act on.
class FaceBoxView : public ZoomView {
  Q_OBJECT
 public:
  explicit FaceBoxView(QWidget* parent = nullptr);

  // The photograph (owned by the panel, null for none), fitted whole. Call
  // again after the photograph changed.
  void SetPhoto(const imaging::Image* photo);
  [[nodiscard]] QPointF ImageToClient(QPointF image) const {
    return geometry_.ImageToClient(image);
  }
  [[nodiscard]] QPointF ClientToImage(QPointF client) const {
    return geometry_.ClientToImage(client);
  }

  [[nodiscard]] int ObjectsCount() const { return has_box_ ? 1 : 0; }
  [[nodiscard]] int SelObjectsCount() const { return has_box_ && selected_ ? 1 : 0; }
  [[nodiscard]] QRect Box() const { return box_; }
  // Adds the box, not selected, in place of any box before.
  void AddBox(const QRect& box);
  // Moves or resizes the box; its selection stays.
  void SetBox(const QRect& box);
  void RemoveAllObjects();
  // Selects the box (ObjectSelected follows) or drops the selection.
  void SetSelected(bool selected);

 signals:
  void ObjectSelected();
  // The operator moved or resized the box with the mouse.
  void VectorialChanged();
  // A key that types no text (arrows, Home, Delete, ...), as a Qt key code.
  void SpecialKey(int key);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The grip under a client point: 0..7 clockwise from the top-left corner,
  // -1 for none.
  [[nodiscard]] int GripAt(QPointF client) const;
  [[nodiscard]] QRect Dragged(QPointF client) const;
  // The box's pixels in client coordinates.
  [[nodiscard]] QRectF BoxInClient() const;

  imaging::ViewGeometry geometry_;
  QRect box_;
  bool has_box_ = false;
  bool selected_ = false;

  int grip_ = -1;  // the grip being dragged, or -1
  bool dragging_ = false;
  QPointF drag_start_;  // photograph pixels
  QRect drag_box_;      // the box when the drag began
};

}  // namespace station
