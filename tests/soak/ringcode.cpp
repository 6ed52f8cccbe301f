#include "tests/soak/ringcode.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace soak {
namespace {

constexpr int kBits = 12;        // 11 of the number, then even parity
constexpr double kDisc = 0.07;   // of the short side: the centre mark
constexpr double kInner = 0.10;  // where the rings begin
constexpr double kRing = 0.03;   // each ring's width
// The photograph around and between the rings: no paper white, so that a
// photograph is one area of ink on its page.
const QColor kGround(240, 190, 90);

int parity(int v) { return __builtin_popcount(unsigned(v)) & 1; }

bool dark(QRgb c) { return qGray(c) < 110; }
bool paper(QRgb c) { return qRed(c) > 225 && qGreen(c) > 225 && qBlue(c) > 225; }
bool filler(QRgb c) { return qBlue(c) > 150 && qRed(c) < 100 && qGreen(c) < 100; }

struct Box {
  int left, top, right, bottom;  // inclusive
};

// The boxes of the areas that are not paper, found row by row.
std::vector<Box> inkBoxes(const QImage& page) {
  const int w = page.width(), h = page.height();
  std::vector<int> label(size_t(w) * h, 0);
  std::vector<Box> boxes;
  std::vector<int> stack;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (label[size_t(y) * w + x] || paper(page.pixel(x, y))) continue;
      Box b{x, y, x, y};
      label[size_t(y) * w + x] = 1;
      stack.assign(1, y * w + x);
      while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        const int px = at % w, py = at / w;
        b.left = std::min(b.left, px), b.right = std::max(b.right, px);
        b.top = std::min(b.top, py), b.bottom = std::max(b.bottom, py);
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int nx = px + dx, ny = py + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          int& l = label[size_t(ny) * w + nx];
          if (l || paper(page.pixel(nx, ny))) continue;
          l = 1;
          stack.push_back(ny * w + nx);
        }
      }
      // Specks of a few pixels are no photograph.
      if (b.right - b.left > 20 && b.bottom - b.top > 20) boxes.push_back(b);
    }
  return boxes;
}

// The bit of a ring: dark on most of a circle through its middle.
bool ringBit(const QImage& page, double cx, double cy, double radius) {
  int darkCount = 0;
  constexpr int kSamples = 24;
  for (int i = 0; i < kSamples; ++i) {
    const double a = 2 * std::numbers::pi * i / kSamples;
    const int x = int(std::lround(cx + radius * std::cos(a)));
    const int y = int(std::lround(cy + radius * std::sin(a)));
    if (x >= 0 && y >= 0 && x < page.width() && y < page.height() && dark(page.pixel(x, y)))
      ++darkCount;
  }
  return darkCount * 2 > kSamples;
}

int readBox(const QImage& page, const Box& b) {
  const double cx = (b.left + b.right) / 2.0, cy = (b.top + b.bottom) / 2.0;
  const double side = std::min(b.right - b.left, b.bottom - b.top) + 1;
  if (!dark(page.pixel(int(cx), int(cy)))) return 0;
  int value = 0;
  for (int k = 0; k < kBits; ++k)
    if (ringBit(page, cx, cy, (kInner + (k + 0.5) * kRing) * side)) value |= 1 << k;
  const int number = value & kMaxRingNumber;
  return parity(number) == (value >> 11) ? number : 0;
}

}  // namespace

QImage RingPhoto(int number) {
  QImage img(600, 400, QImage::Format_RGB888);
  img.fill(kGround);
  img.setDotsPerMeterX(qRound(300 / 0.0254));
  img.setDotsPerMeterY(qRound(300 / 0.0254));
  const int value = number | (parity(number) << 11);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QPointF centre(300, 200);
  const double side = 400;
  // Outermost ring first: each smaller disc paints over the one before.
  for (int k = kBits - 1; k >= 0; --k) {
    p.setBrush((value >> k) & 1 ? QColor(Qt::black) : kGround);
    const double r = (kInner + (k + 1) * kRing) * side;
    p.drawEllipse(centre, r, r);
  }
  p.setBrush(kGround);
  p.drawEllipse(centre, kInner * side, kInner * side);
  p.setBrush(Qt::black);
  p.drawEllipse(centre, kDisc * side, kDisc * side);
  return img;
}

std::vector<int> ReadRingPhotos(const QImage& source) {
  const QImage page = source.convertToFormat(QImage::Format_RGB32);
  std::vector<Box> boxes = inkBoxes(page);
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
    return a.top / 20 != b.top / 20 ? a.top < b.top : a.left < b.left;
  });
  std::vector<int> numbers;
  for (const Box& b : boxes) {
    if (filler(page.pixel(b.left + 3, b.top + 3))) continue;
    numbers.push_back(readBox(page, b));
  }
  return numbers;
}

}  // namespace soak
