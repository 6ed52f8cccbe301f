#pragma once

#include <QRect>

#include "station/widgets/imageview.h"

namespace station {

// The biometric panel's photo view with its one object, the red face box,
// in photograph pixels with inclusive corners. A click on the box selects it
// (a click beside it drops the selection); dragging the selected box moves
// it, dragging one of its eight grips resizes it. Keys other than text keys
// are passed on as special keys, for the panel to act on.
class FaceBoxView : public ImageView {
  Q_OBJECT
 public:
  explicit FaceBoxView(QWidget* parent = nullptr);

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
  void PaintOverlay(QPainter& painter) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The grip under a client point: 0..7 clockwise from the top-left corner,
  // -1 for none.
  [[nodiscard]] int GripAt(QPointF client) const;
  [[nodiscard]] QRect Dragged(QPointF client) const;

  QRect box_;
  bool has_box_ = false;
  bool selected_ = false;

  int grip_ = -1;  // the grip being dragged, or -1
  bool dragging_ = false;
  QPointF drag_start_;  // photograph pixels
  QRect drag_box_;      // the box when the drag began
};

}  // namespace station
