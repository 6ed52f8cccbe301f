/*
 * Holds one crop at full resolution and shows a chosen part of it as a thumbnail fitted within 200
 * x 200 pixels. Changing the crop or the part rebuilds the thumbnail and repaints. Painting
 * centres the thumbnail on the background.
 */
#include "station/biometric/cropview.h"

#include <QPaintEvent>
#include <QPainter>

namespace station {

namespace {

constexpr int kShadow = 4;  // the soft shadow's offset and spread, pixels

}  // namespace

CropView::CropView(QWidget* parent) : QWidget(parent) {}

void CropView::SetSoftShadow(bool on) {
  shadow_ = on;
  update();
}

void CropView::SetCrop(imaging::Image crop, const QRect& part) {
  cut_ = std::move(crop);
  ShowPart(part);
}

void CropView::ShowPart(const QRect& part) {
  const QRect whole(QPoint(0, 0), cut_.Size());
  // An empty part means the whole crop; any other part is clipped to the crop, so (150,0,100,100)
  // on a crop 200 wide becomes (150,0,50,100).
  part_ = part.isEmpty() ? whole : part.intersected(whole);
  thumbnail_.Place(
      cut_.IsNull() ? imaging::Image()
                    : imaging::Image(cut_.Q().copy(part_).scaled(
                          kThumbnail, kThumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  update();
}

void CropView::RemoveCrop() { SetCrop(imaging::Image()); }

// The thumbnail centred on the view's background, the shadow beneath it.
void CropView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().color(QPalette::Window));
  const imaging::Image& thumb = thumbnail_.Picture();
  if (thumb.IsNull()) return;
  QRect place(QPoint(0, 0), thumb.Size());
  place.moveCenter(rect().center());
  if (shadow_) {
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing);
    // Four translucent rounded rectangles, each offset further and spread wider than the one after
    // it, overlap most near the thumbnail and so build the soft shadow.
    for (int i = kShadow; i > 0; --i) {
      painter.setBrush(QColor(0, 0, 0, 24));
      painter.drawRoundedRect(place.translated(i, i).adjusted(-i / 2, -i / 2, i / 2, i / 2), i, i);
    }
  }
  painter.drawImage(place, thumb.Q());
}

}  // namespace station
