/*
 * Keeps an image view's zoom and scroll offsets consistent with the client and image sizes, and
 * converts points and rectangles between client and image coordinates. Every setter writes its
 * field and then calls Clamp, so view_x_ and view_y_ stay within 0 through MaxViewX and MaxViewY.
 * ImageOrigin places the zoomed image: centred when it is smaller than the client area, otherwise
 * shifted by minus the offset. ClientToImage, ImageToClient and the rectangle queries all build on
 * ImageOrigin.
 */
#include "imaging/viewgeometry.h"

#include <algorithm>
#include <cmath>

namespace imaging {

namespace {

// Zoomed sides are products of doubles; the tolerance keeps a side that is a
// whole number of screen pixels from losing one to rounding, so a preview
// and its original give the same offsets.
constexpr double kEpsilon = 1e-6;

// Gives the largest scroll offset along one side: the whole screen pixels by which the zoomed side
// exceeds the client side, floored and never below 0. For example, a zoomed side of 1000.0 in a
// client side of 400 gives 600.
int MaxOffset(double zoomed, int client) {
  return std::max(0, static_cast<int>(std::floor(zoomed - client + kEpsilon)));
}

double Origin(double zoomed, int client, int offset) {
  // Gives the client coordinate of the image's near edge along one side. When the zoomed side is
  // smaller, the edge sits at half the spare room: 300 in 500 gives 100. Otherwise it is minus the
  // offset. With the epsilon, a side that equals the client side is not counted as smaller.
  return zoomed + kEpsilon < client ? (client - zoomed) / 2.0 : -static_cast<double>(offset);
}

}  // namespace

void ViewGeometry::SetClientSize(QSize client) {
  client_ = client;
  Clamp();
}

void ViewGeometry::SetImageSize(QSize image) {
  image_ = image;
  Clamp();
}

void ViewGeometry::SetZoom(double percent) {
  // The negated comparison also catches NaN, so zero, negative, NaN and infinite zooms all leave
  // the state unchanged.
  if (!(percent > 0) || !std::isfinite(percent)) return;
  // The centre must be read under the old zoom and offsets. Suppose it maps to image x 200, the
  // new zoom is 200% and the client width is 400: view_x_ becomes round(400 - 200) = 200.
  const QPointF centre = ClientToImage(QPointF(client_.width() / 2.0, client_.height() / 2.0));
  zoom_ = percent;
  view_x_ = static_cast<int>(std::lround(centre.x() * Scale() - client_.width() / 2.0));
  view_y_ = static_cast<int>(std::lround(centre.y() * Scale() - client_.height() / 2.0));
  Clamp();
}

void ViewGeometry::SetViewX(int x) {
  view_x_ = x;
  Clamp();
}

void ViewGeometry::SetViewY(int y) {
  view_y_ = y;
  Clamp();
}

int ViewGeometry::MaxViewX() const { return MaxOffset(ZoomedWidth(), client_.width()); }
int ViewGeometry::MaxViewY() const { return MaxOffset(ZoomedHeight(), client_.height()); }

// The smaller percentage makes both sides fit: client 800x600 and image 1600x800 give min(50, 75)
// = 50%. Empty sizes return early instead of dividing by zero.
void ViewGeometry::Fit() {
  if (image_.isEmpty() || client_.isEmpty()) return;
  SetZoom(std::min(100.0 * client_.width() / image_.width(),
                   100.0 * client_.height() / image_.height()));
}

void ViewGeometry::FitToWidth() {
  if (image_.width() <= 0 || client_.width() <= 0) return;
  SetZoom(100.0 * client_.width() / image_.width());
}

void ViewGeometry::FitToHeight() {
  if (image_.height() <= 0 || client_.height() <= 0) return;
  SetZoom(100.0 * client_.height() / image_.height());
}

void ViewGeometry::CenterImage() {
  // A negative difference, from an image smaller than the client, is clamped to 0, where Origin
  // centres the image anyway.
  view_x_ = static_cast<int>(std::lround((ZoomedWidth() - client_.width()) / 2.0));
  view_y_ = static_cast<int>(std::lround((ZoomedHeight() - client_.height()) / 2.0));
  Clamp();
}

QPointF ViewGeometry::ImageOrigin() const {
  return {Origin(ZoomedWidth(), client_.width(), view_x_),
          Origin(ZoomedHeight(), client_.height(), view_y_)};
}

QPointF ViewGeometry::ClientToImage(QPointF client) const {
  const QPointF o = ImageOrigin();
  return {(client.x() - o.x()) / Scale(), (client.y() - o.y()) / Scale()};
}

QPointF ViewGeometry::ImageToClient(QPointF image) const {
  const QPointF o = ImageOrigin();
  return {image.x() * Scale() + o.x(), image.y() * Scale() + o.y()};
}

QRectF ViewGeometry::ImageRectInClient() const {
  return {ImageOrigin(), QSizeF(ZoomedWidth(), ZoomedHeight())};
}

QRectF ViewGeometry::ClientRectInImage() const {
  const QPointF tl = ClientToImage(QPointF(0, 0));
  const QPointF br = ClientToImage(QPointF(client_.width(), client_.height()));
  return {tl, br};
}

QRectF ViewGeometry::ShownImageRect() const {
  return ClientRectInImage().intersected(QRectF(QPointF(0, 0), QSizeF(image_)));
}

// Each edge is rounded on its own rather than the size. Width and height are at least 1, so a
// degenerate view still yields a non-empty rectangle.
QRect ViewGeometry::CropRect() const {
  const QRectF r = ClientRectInImage();
  const int left = static_cast<int>(std::lround(r.left()));
  const int top = static_cast<int>(std::lround(r.top()));
  const int right = static_cast<int>(std::lround(r.right()));
  const int bottom = static_cast<int>(std::lround(r.bottom()));
  return {left, top, std::max(1, right - left), std::max(1, bottom - top)};
}

// std::clamp needs lo <= hi, which MaxOffset guarantees by never returning below 0.
void ViewGeometry::Clamp() {
  view_x_ = std::clamp(view_x_, 0, MaxViewX());
  view_y_ = std::clamp(view_y_, 0, MaxViewY());
}

}  // namespace imaging
