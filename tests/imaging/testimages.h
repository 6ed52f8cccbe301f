#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>
#include <random>

#include "imaging/image.h"

namespace imaging::test {

// A picture with smooth colour ramps and grain, so every channel uses many
// levels the way a photograph does.
inline Image Photo(int w, int h, unsigned seed = 7) {
  Image img(w, h);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> grain(-12, 12);
  for (int y = 0; y < h; ++y) {
    uchar* p = img.Row(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const int r = 255 * x / std::max(1, w - 1), g = 255 * y / std::max(1, h - 1);
      const int b = (r + g) / 2;
      p[0] = static_cast<uchar>(std::clamp(r + grain(rng), 0, 255));
      p[1] = static_cast<uchar>(std::clamp(g + grain(rng), 0, 255));
      p[2] = static_cast<uchar>(std::clamp(255 - b + grain(rng), 0, 255));
    }
  }
  return img;
}

inline QString DataFile(const QString& name) {
  return QString::fromLocal8Bit(std::getenv("RAVELT_SOURCE_DIR")) + "/tests/data/" + name;
}

inline QRgb Pixel(const Image& img, int x, int y) {
  const uchar* p = img.Row(y) + x * img.Channels();
  return img.HasAlpha() ? qRgba(p[0], p[1], p[2], p[3]) : qRgb(p[0], p[1], p[2]);
}

// The bytes of q written as a JPEG by Qt's writer at quality.
inline QByteArray JpegBytes(const QImage& q, int quality = 90) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(quality);
  writer.write(q);
  return jpeg;
}

// jpeg with a marker segment (code 0xE0..0xEF or 0xFE) right after its start.
inline QByteArray WithMarker(const QByteArray& jpeg, int code, const QByteArray& payload) {
  const int len = static_cast<int>(payload.size()) + 2;
  QByteArray segment("\xFF", 1);
  segment += static_cast<char>(code);
  segment += static_cast<char>(len >> 8);
  segment += static_cast<char>(len & 0xff);
  return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

// The payload of an APP1 "Exif" block with a little-endian TIFF header and
// one IFD entry 0x0112, the recorded orientation.
inline QByteArray ExifOrientationBlock(int orientation) {
  QByteArray tiff("II*\0\x08\0\0\0", 8);
  tiff += QByteArray("\x01\0", 2);
  tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);
  tiff += QByteArray(1, static_cast<char>(orientation)) + QByteArray(3, '\0');
  tiff += QByteArray(4, '\0');
  return QByteArray("Exif\0\0", 6) + tiff;
}

inline QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation) {
  return WithMarker(jpeg, 0xE1, ExifOrientationBlock(orientation));
}

}  // namespace imaging::test
