#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

namespace imaging {

// The zoom and pan of an image view, without the widget: the station's photo
// cell, the biometric panel's photo view and the server's working view all
// frame a picture with it, so the server crops exactly what the operator saw.
//
// Rules:
// - Zoom is in percent: 100 shows one image pixel per screen pixel.
// - ViewX and ViewY are the scroll position in screen pixels, clamped to
//   0 .. (zoomed side - client side); a zoomed side smaller than the client
//   area has offset 0 and is centred in it.
// - Setting the zoom keeps the image point under the client area's centre
//   fixed (then clamps); a zoom that is not above 0 is ignored.
// - Fit shows the whole image (the smaller of the two side ratios, enlarging
//   a small image), FitToWidth and FitToHeight match one side; all three set
//   the zoom by that rule. CenterImage centres the zoomed image.
// - A new image or client size keeps the zoom and clamps the offsets.
class ViewGeometry {
 public:
  ViewGeometry() = default;
  ViewGeometry(QSize client, QSize image) : client_(client), image_(image) {}

  [[nodiscard]] QSize ClientSize() const { return client_; }
  void SetClientSize(QSize client);
  [[nodiscard]] QSize ImageSize() const { return image_; }
  void SetImageSize(QSize image);

  [[nodiscard]] double Zoom() const { return zoom_; }
  void SetZoom(double percent);
  [[nodiscard]] double Scale() const { return zoom_ / 100.0; }

  [[nodiscard]] int ViewX() const { return view_x_; }
  [[nodiscard]] int ViewY() const { return view_y_; }
  void SetViewX(int x);
  void SetViewY(int y);
  [[nodiscard]] int MaxViewX() const;
  [[nodiscard]] int MaxViewY() const;

  void Fit();
  void FitToWidth();
  void FitToHeight();
  void CenterImage();

  // The zoomed image's sides in screen pixels.
  [[nodiscard]] double ZoomedWidth() const { return image_.width() * Scale(); }
  [[nodiscard]] double ZoomedHeight() const { return image_.height() * Scale(); }
  // Where image pixel (0, 0)'s corner lies in client coordinates.
  [[nodiscard]] QPointF ImageOrigin() const;
  [[nodiscard]] QPointF ClientToImage(QPointF client) const;
  [[nodiscard]] QPointF ImageToClient(QPointF image) const;
  // Where the zoomed image lies in the client area (client coordinates).
  [[nodiscard]] QRectF ImageRectInClient() const;
  // The whole client area in image pixels; it reaches beyond the image when
  // the zoomed image is smaller than the client area.
  [[nodiscard]] QRectF ClientRectInImage() const;
  // The part of the image that the client area shows (image pixels).
  [[nodiscard]] QRectF ShownImageRect() const;
  // ClientRectInImage with its edges rounded to whole pixels: the rectangle
  // to Crop so the result holds exactly what the view shows (white where the
  // view shows no image).
  [[nodiscard]] QRect CropRect() const;

 private:
  void Clamp();

  QSize client_;
  QSize image_;
  double zoom_ = 100.0;
  int view_x_ = 0;
  int view_y_ = 0;
};

}  // namespace imaging
