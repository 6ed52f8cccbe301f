/*
 * Maps between the view's client area and the photograph. Fit resamples the picture once to its
 * fitted size and centres it. Select and SelectionInClient then convert through the view geometry,
 * scaled by the ratio of photograph size to shown size.
 */
#include "station/redeye/redeyescreen.h"

#include <algorithm>
#include <cmath>

#include "imaging/operations.h"

namespace station {

void RedEyeScreen::Fit(const imaging::Image& picture, QSize client) {
  picture_size_ = picture.Size();
  shown_ = imaging::Image();
  geometry_ = imaging::ViewGeometry(client, QSize());
  // A null picture or an empty client leaves nothing shown, which Select and SelectionInClient
  // check through shown_.
  if (picture.IsNull() || client.isEmpty()) return;
  imaging::ViewGeometry fit(client, picture_size_);
  fit.Fit();
  // The fitted size is rounded and at least one pixel, so ClientToPicture never divides by zero;
  // e.g. 4000x3000 fitted into 800x600 gives 800x600.
  const int w = std::max(1, static_cast<int>(std::lround(fit.ZoomedWidth())));
  const int h = std::max(1, static_cast<int>(std::lround(fit.ZoomedHeight())));
  shown_ = picture;
  // Resampled only when the size differs.
  if (shown_.Size() != QSize(w, h)) imaging::Resample(shown_, w, h);
  geometry_.SetImageSize(shown_.Size());
  geometry_.CenterImage();
}

QPointF RedEyeScreen::ClientToPicture(QPoint client) const {
  const QPointF p = geometry_.ClientToImage(QPointF(client));
  return {p.x() * picture_size_.width() / shown_.Width(),
          p.y() * picture_size_.height() / shown_.Height()};
}

void RedEyeScreen::Select(QPoint from, QPoint to) {
  selection_ = QRect();
  if (shown_.IsNull() || from == to) return;  // a click marks nothing
  const QPointF a = ClientToPicture(from), b = ClientToPicture(to);
  // Floor and ceil widen the box to whole pixels covering both points; e.g. x of 10.4 and 20.6
  // give left 10, right 21, width 11.
  const int left = static_cast<int>(std::floor(std::min(a.x(), b.x())));
  const int top = static_cast<int>(std::floor(std::min(a.y(), b.y())));
  const int right = static_cast<int>(std::ceil(std::max(a.x(), b.x())));
  const int bottom = static_cast<int>(std::ceil(std::max(a.y(), b.y())));
  // Clipping empties a drag that lies wholly outside the photograph, so HasSelection is then
  // false.
  selection_ =
      QRect(left, top, right - left, bottom - top).intersected(QRect(QPoint(0, 0), picture_size_));
}

QRectF RedEyeScreen::SelectionInClient() const {
  if (!HasSelection() || shown_.IsNull()) return {};
  const double sx = static_cast<double>(shown_.Width()) / picture_size_.width();
  const double sy = static_cast<double>(shown_.Height()) / picture_size_.height();
  const QRectF s = selection_;
  return {
      geometry_.ImageToClient(QPointF(s.left() * sx, s.top() * sy)),
      geometry_.ImageToClient(QPointF((s.left() + s.width()) * sx, (s.top() + s.height()) * sy))};
}

QString RedEyeScreen::SelectionHint() const {
  if (!HasSelection()) return {};
  return QStringLiteral("%1, %2   %3 x %4")
      .arg(selection_.left())
      .arg(selection_.top())
      .arg(selection_.width())
      .arg(selection_.height());
}

}  // namespace station
