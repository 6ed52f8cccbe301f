#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "imaging/image.h"
#include "imaging/viewgeometry.h"

namespace station {

// What the red-eye window's view shows, without the widget: the photograph
// fitted whole into the view (Fit: aspect kept, centred, small pictures
// enlarged), resampled once to the fitted size so that the view paints it
// pixel for pixel, and the elliptic selection the operator drags over it,
// held in the photograph's own pixels.
class RedEyeScreen {
 public:
  // Fits picture into a client area of client pixels. The selection stays
  // where it is on the photograph.
  void Fit(const imaging::Image& picture, QSize client);

  // The fitted picture and the view geometry that places it in the client
  // area (zoom 100 over the fitted picture).
  [[nodiscard]] const imaging::Image& Shown() const { return shown_; }
  [[nodiscard]] imaging::ViewGeometry& Geometry() { return geometry_; }
  [[nodiscard]] const imaging::ViewGeometry& Geometry() const { return geometry_; }

  // The selection spanned by a drag from one client point to another: the
  // bounding box of the ellipse, in photograph pixels, clipped to the
  // photograph. A click, or a drag that covers no pixel of it, leaves no
  // selection.
  void Select(QPoint from, QPoint to);
  void ClearSelection() { selection_ = QRect(); }
  [[nodiscard]] bool HasSelection() const { return !selection_.isEmpty(); }
  [[nodiscard]] const QRect& Selection() const { return selection_; }
  // The selection's box in client coordinates.
  [[nodiscard]] QRectF SelectionInClient() const;
  // The hint shown while a selection is dragged: its place and size.
  [[nodiscard]] QString SelectionHint() const;

 private:
  [[nodiscard]] QPointF ClientToPicture(QPoint client) const;

  QSize picture_size_;
  imaging::Image shown_;
  imaging::ViewGeometry geometry_;
  QRect selection_;
};

}  // namespace station
