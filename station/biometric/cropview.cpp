#include "station/biometric/cropview.h"

#include <QPainter>

namespace station {

namespace {

constexpr int kShadow = 4;  // the soft shadow's offset and spread, pixels

}  // namespace

CropView::CropView(QWidget* parent) : PictureView(parent) {
  SetBackground(palette().color(QPalette::Window));
}

void CropView::SetSoftShadow(bool on) {
  shadow_ = on;
  Repaint();
}

void CropView::SetCrop(imaging::Image crop) {
  cut_ = std::move(crop);
  shown_ = imaging::Image();
  Repaint();
}

void CropView::RemoveCrop() { SetCrop(imaging::Image()); }

void CropView::ShowCorrected(imaging::Image corrected) {
  shown_ = std::move(corrected);
  Repaint();
}

// The thumbnail, centred in the view on its background, the shadow beneath.
void CropView::Repaint() {
  if (!HasCrop() || width() <= 0 || height() <= 0) {
    Clear();
    return;
  }
  const QImage& crop = Shown().Q();
  const QImage thumb =
      crop.scaled(QSize(kThumbnail, kThumbnail), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QImage page(size(), QImage::Format_RGB32);
  page.fill(palette().color(QPalette::Window));
  QPainter painter(&page);
  QRect place(QPoint(0, 0), thumb.size());
  place.moveCenter(page.rect().center());
  if (shadow_) {
    painter.setPen(Qt::NoPen);
    for (int i = kShadow; i > 0; --i) {
      painter.setBrush(QColor(0, 0, 0, 24));
      painter.drawRoundedRect(place.translated(i, i).adjusted(-i / 2, -i / 2, i / 2, i / 2), i, i);
    }
  }
  painter.drawImage(place, thumb);
  painter.end();
  SetPicture(page);
}

}  // namespace station
