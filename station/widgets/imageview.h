#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include "imaging/viewgeometry.h"

namespace station {

// A picture view framed by imaging::ViewGeometry (zoom, offsets, fit). It
// paints only the part of the picture that shows, from a copy made once at
// the view's scale, so a large photograph costs one reduction per change of
// picture or zoom, not one per paint. Subclasses draw on top of the picture
// in PaintOverlay and map the mouse through ClientToImage / ImageToClient.
class ImageView : public QWidget {
  Q_OBJECT
 public:
  explicit ImageView(QWidget* parent = nullptr);

  // The picture, shared (no copy). With AutoFit on (the default) the view
  // fits it whole, enlarging a small one; otherwise zoom and offsets stay.
  void SetPicture(const QImage& picture);
  void Clear() { SetPicture(QImage()); }
  [[nodiscard]] const QImage& Picture() const { return picture_; }
  [[nodiscard]] bool IsEmpty() const { return picture_.isNull(); }

  void SetAutoFit(bool on);
  [[nodiscard]] bool AutoFit() const { return auto_fit_; }
  void SetBackground(const QColor& colour);

  [[nodiscard]] const imaging::ViewGeometry& Geometry() const { return geometry_; }
  // Changes the framing; the view repaints.
  void SetZoom(double percent);
  void SetView(int x, int y);
  void Fit();

  [[nodiscard]] QPointF ClientToImage(QPointF client) const {
    return geometry_.ClientToImage(client);
  }
  [[nodiscard]] QPointF ImageToClient(QPointF image) const {
    return geometry_.ImageToClient(image);
  }
  // A rectangle of picture pixels (inclusive corners) in client coordinates.
  [[nodiscard]] QRectF ImageRectToClient(const QRect& pixels) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  virtual void PaintOverlay(QPainter&) {}

 private:
  void FramingChanged();
  const QImage& Scaled();

  QImage picture_;
  QImage scaled_;  // the picture at the view's zoom, made when first painted
  double scaled_zoom_ = 0;
  imaging::ViewGeometry geometry_;
  bool auto_fit_ = true;
  QColor background_ = Qt::white;
};

}  // namespace station
