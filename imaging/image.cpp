/*
 * Builds and edits the Image wrapper: a QImage in RGB888 or RGBA8888 plus separate dpi values.
 * SetDpi also writes the dpi into the QImage's dots-per-metre fields, so Qt's writers carry it.
 * Large pixel buffers come from huge-page-aligned memory that the QImage then owns.
 */
#include "imaging/image.h"

#include <sys/mman.h>

#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/messages.h"

namespace imaging {

namespace {

constexpr double kInchesPerMetre = 39.37007874015748;

// Example: 300 dpi is stored as 11811 dots per metre, which gives back 299.9994 and rounds to 300.
// A value 0.01 or more away from a whole number is kept as it is.
double DpiFromDpm(int dpm) {
  // Files store whole dots per metre; give back the whole dpi they came from.
  if (dpm <= 0) return Image::kDefaultDpi;
  const double dpi = dpm / kInchesPerMetre;
  const double whole = std::round(dpi);
  return std::abs(dpi - whole) < 0.01 ? whole : dpi;
}

constexpr size_t kHugePage = 2u << 20;

void FreePixels(void* pixels) { std::free(pixels); }

// Photographs run to tens of megabytes: such buffers are asked for in huge
// pages, which spares the tens of thousands of page faults of a first write.
QImage Allocate(int width, int height, bool alpha) {
  const QImage::Format format = alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
  if (width <= 0 || height <= 0) return {};
  if (static_cast<qint64>(width) * height > kMaxPixels)
    throw std::length_error(platform::msg::PictureTooLarge(width, height).toStdString());
  // Rows are padded to a multiple of 4 bytes: 101 RGB pixels take 303 bytes, padded to 304.
  const qsizetype bpl = (static_cast<qsizetype>(width) * (alpha ? 4 : 3) + 3) & ~qsizetype{3};
  const size_t bytes = static_cast<size_t>(bpl) * static_cast<size_t>(height);
  const std::string no_memory = platform::msg::PictureOutOfMemory(width, height).toStdString();
  // Below 8 MiB Qt allocates. Above that, the buffer is rounded up to whole 2 MiB pages, and the
  // QImage owns it, calling FreePixels when its last copy goes.
  if (bytes < 4 * kHugePage) {
    QImage small(width, height, format);
    if (small.isNull()) throw std::length_error(no_memory);
    return small;
  }
  const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* pixels = std::aligned_alloc(kHugePage, rounded);
  if (!pixels) throw std::length_error(no_memory);
  madvise(pixels, rounded, MADV_HUGEPAGE);
  return QImage(static_cast<uchar*>(pixels), width, height, bpl, format, FreePixels, pixels);
}

}  // namespace

Image::Image(int width, int height, bool alpha, QRgb fill)
    : image_(Allocate(width, height, alpha)) {
  if (!image_.isNull()) Fill(fill);
  SetDpi(kDefaultDpi);
}

// Skips the fill that the constructor does.
Image Image::Uninitialized(int width, int height, bool alpha) {
  Image image;
  image.image_ = Allocate(width, height, alpha);
  image.SetDpi(kDefaultDpi);
  return image;
}

Image::Image(const QImage& image) {
  if (image.isNull()) return;
  image_ = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_RGBA8888
                                                         : QImage::Format_RGB888);
  dpi_x_ = DpiFromDpm(image.dotsPerMeterX());
  dpi_y_ = DpiFromDpm(image.dotsPerMeterY());
}

void Image::SetDpi(double x, double y) {
  dpi_x_ = x;
  dpi_y_ = y;
  if (image_.isNull()) return;
  image_.setDotsPerMeterX(static_cast<int>(std::lround(x * kInchesPerMetre)));
  image_.setDotsPerMeterY(static_cast<int>(std::lround(y * kInchesPerMetre)));
}

void Image::SetAlpha(bool alpha) {
  if (IsNull() || alpha == HasAlpha()) return;
  if (alpha) {
    image_ = image_.convertToFormat(QImage::Format_RGBA8888);
  } else {
    // Alpha is dropped by painting over white, so transparent pixels turn white instead of showing
    // the colour stored under them.
    QImage flat(image_.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, image_);
    p.end();
    image_ = flat;
  }
  SetDpi(dpi_x_, dpi_y_);
}

void Image::Fill(QRgb rgb) {
  if (IsNull()) return;
  // An RGB picture gets alpha forced to 255 so that QColor::fromRgba gives an opaque colour.
  image_.fill(QColor::fromRgba(HasAlpha() ? rgb : (rgb | 0xff000000u)));
}

}  // namespace imaging
