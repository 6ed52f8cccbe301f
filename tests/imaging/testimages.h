#pragma once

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

}  // namespace imaging::test
