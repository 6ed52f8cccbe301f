#pragma once

#include <QImage>
#include <QSize>

namespace imaging {

// No camera reaches this many pixels; a file that declares more is refused
// before anything is allocated, and no operation makes a larger picture.
inline constexpr qint64 kMaxPixels = 300'000'000;

// A picture: 8-bit RGB (Format_RGB888) or RGBA (Format_RGBA8888, straight
// alpha) pixels with a resolution in dots per inch. Every operation of this
// layer keeps one of these two formats, so callers can walk the rows as
// plain bytes (3 or 4 per pixel, rows of BytesPerLine()).
class Image {
 public:
  static constexpr double kDefaultDpi = 96.0;

  Image() = default;
  // A new picture filled with fill (white by default), 24-bit unless alpha.
  // Sides of 0 or less give a null picture; more than kMaxPixels, or memory
  // that cannot be had, throws std::length_error naming the size.
  Image(int width, int height, bool alpha = false, QRgb fill = 0xffffffff);
  // A new picture whose pixels are not set yet, for code that writes every one.
  static Image Uninitialized(int width, int height, bool alpha = false);
  // Takes any QImage; it is converted to RGB888, or RGBA8888 when it has an
  // alpha channel. The resolution is taken from the QImage.
  explicit Image(const QImage& image);

  [[nodiscard]] bool IsNull() const { return image_.isNull(); }
  [[nodiscard]] int Width() const { return image_.width(); }
  [[nodiscard]] int Height() const { return image_.height(); }
  [[nodiscard]] QSize Size() const { return image_.size(); }
  [[nodiscard]] bool HasAlpha() const { return image_.format() == QImage::Format_RGBA8888; }
  [[nodiscard]] int Channels() const { return HasAlpha() ? 4 : 3; }
  [[nodiscard]] qsizetype BytesPerLine() const { return image_.bytesPerLine(); }
  [[nodiscard]] qsizetype ByteCount() const { return image_.sizeInBytes(); }

  [[nodiscard]] uchar* Row(int y) { return image_.scanLine(y); }
  [[nodiscard]] const uchar* Row(int y) const { return image_.constScanLine(y); }
  [[nodiscard]] uchar* Bits() { return image_.bits(); }
  [[nodiscard]] const uchar* Bits() const { return image_.constBits(); }

  [[nodiscard]] double DpiX() const { return dpi_x_; }
  [[nodiscard]] double DpiY() const { return dpi_y_; }
  void SetDpi(double x, double y);
  void SetDpi(double both) { SetDpi(both, both); }

  // The pixels as a QImage (shared, no copy) for drawing and for Qt's IO; the
  // dots-per-metre fields carry the resolution.
  [[nodiscard]] const QImage& Q() const { return image_; }
  // Writable access: a caller that paints on it must keep the format.
  [[nodiscard]] QImage& Q() { return image_; }

  // Adds or drops the alpha channel (dropping lays the picture on white).
  void SetAlpha(bool alpha);
  // Every pixel set to rgb (alpha 255 when the picture has alpha).
  void Fill(QRgb rgb);

  friend bool operator==(const Image& a, const Image& b) { return a.image_ == b.image_; }

 private:
  QImage image_;
  double dpi_x_ = kDefaultDpi;
  double dpi_y_ = kDefaultDpi;
};

}  // namespace imaging
