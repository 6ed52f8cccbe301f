// Operations that move pixels: turn, resample, crop.
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/operations.h"
#include "imaging/parallel.h"

namespace imaging {

namespace {

Image SameKind(const Image& like, int w, int h) {
  Image out = Image::Uninitialized(w, h, like.HasAlpha());
  out.SetDpi(like.DpiX(), like.DpiY());
  return out;
}

// dst(x', y') = src(x, y) for a quarter turn; tiles keep both sides in cache.
template <int N>
void QuarterTurn(const Image& src, Image& dst, bool counter_clockwise) {
  constexpr int kTile = 64;
  const int w = src.Width(), h = src.Height();
  const uchar* src_base = src.Bits();
  uchar* dst_base = dst.Bits();
  const qsizetype src_bpl = src.BytesPerLine(), dst_bpl = dst.BytesPerLine();
  detail::ParallelBands((h + kTile - 1) / kTile, static_cast<long long>(w) * h,
                        [&](int b0, int b1) {
                          for (int ty = b0 * kTile; ty < std::min(h, b1 * kTile); ty += kTile) {
                            for (int tx = 0; tx < w; tx += kTile) {
                              const int ye = std::min(h, ty + kTile), xe = std::min(w, tx + kTile);
                              for (int y = ty; y < ye; ++y) {
                                const uchar* s = src_base + y * src_bpl + tx * N;
                                for (int x = tx; x < xe; ++x, s += N) {
                                  // Counter-clockwise: (x, y) -> (y, w-1-x); clockwise: (h-1-y, x).
                                  const int dx = counter_clockwise ? y : h - 1 - y;
                                  const int dy = counter_clockwise ? w - 1 - x : x;
                                  std::memcpy(dst_base + dy * dst_bpl + dx * N, s, N);
                                }
                              }
                            }
                          }
                        });
}

template <int N>
void HalfTurn(Image& image) {
  const int w = image.Width(), h = image.Height();
  std::vector<uchar> tmp(static_cast<size_t>(w) * N);
  for (int y = 0; y < (h + 1) / 2; ++y) {
    uchar* top = image.Row(y);
    uchar* bottom = image.Row(h - 1 - y);
    for (int x = 0; x < w; ++x)
      std::memcpy(&tmp[static_cast<size_t>(w - 1 - x) * N], top + x * N, N);
    if (top != bottom) {
      for (int x = 0; x < w; ++x) std::memcpy(top + x * N, bottom + (w - 1 - x) * N, N);
      std::memcpy(bottom, tmp.data(), tmp.size());
    } else {
      std::memcpy(top, tmp.data(), tmp.size());
    }
  }
}

// ---- Hermite resampling --------------------------------------------------------

constexpr int kShift = 14;
constexpr int kOne = 1 << kShift;

double Hermite(double t) {
  t = std::abs(t);
  return t < 1.0 ? (2.0 * t - 3.0) * t * t + 1.0 : 0.0;
}

// For each output position the first source index and the fixed-point
// weights of its taps (summing to kOne).
struct Taps {
  std::vector<int> first;
  std::vector<int> count;
  std::vector<int> offset;
  std::vector<int> weights;
};

Taps MakeTaps(int src, int dst, Filter filter) {
  Taps taps;
  taps.first.resize(dst);
  taps.count.resize(dst);
  taps.offset.resize(dst);
  const double scale = static_cast<double>(src) / dst;
  const double support = std::max(1.0, scale);
  std::vector<double> w;
  for (int i = 0; i < dst; ++i) {
    const double centre = (i + 0.5) * scale - 0.5;
    int lo, hi;
    if (filter == Filter::kNone) {
      lo = hi = std::clamp(static_cast<int>(std::floor((i + 0.5) * scale)), 0, src - 1);
    } else {
      lo = std::max(0, static_cast<int>(std::floor(centre - support)) + 1);
      hi = std::min(src - 1, static_cast<int>(std::ceil(centre + support)) - 1);
      if (hi < lo) lo = hi = std::clamp(static_cast<int>(std::lround(centre)), 0, src - 1);
    }
    w.assign(hi - lo + 1, 1.0);
    double sum = 0;
    for (int j = lo; j <= hi; ++j)
      sum += w[j - lo] = filter == Filter::kNone ? 1.0 : Hermite((j - centre) / support);
    if (sum <= 0) {
      std::fill(w.begin(), w.end(), 1.0);
      sum = static_cast<double>(w.size());
    }
    taps.first[i] = lo;
    taps.count[i] = hi - lo + 1;
    taps.offset[i] = static_cast<int>(taps.weights.size());
    int given = 0;
    for (size_t k = 0; k < w.size(); ++k) {
      const int q = static_cast<int>(std::lround(w[k] / sum * kOne));
      taps.weights.push_back(q);
      given += q;
    }
    // Put the rounding remainder on the largest tap so flat areas stay flat.
    auto begin = taps.weights.begin() + taps.offset[i];
    *std::max_element(begin, taps.weights.end()) += kOne - given;
  }
  return taps;
}

inline uchar Out(int acc) {
  acc = (acc + kOne / 2) >> kShift;
  return static_cast<uchar>(acc < 0 ? 0 : acc > 255 ? 255 : acc);
}

template <int N>
void Horizontal(const Image& src, Image& dst, const Taps& taps) {
  const int dw = dst.Width();
  uchar* const dst_bits = dst.Bits();
  const qsizetype dst_bpl = dst.BytesPerLine();
  detail::ParallelBands(src.Height(), static_cast<long long>(dw) * src.Height() * 4,
                        [&](int begin, int end) {
                          for (int y = begin; y < end; ++y) {
                            const uchar* s = src.Row(y);
                            uchar* d = dst_bits + y * dst_bpl;
                            for (int x = 0; x < dw; ++x, d += N) {
                              const int* wt = &taps.weights[taps.offset[x]];
                              const uchar* p = s + taps.first[x] * N;
                              int acc[N] = {};
                              for (int k = 0; k < taps.count[x]; ++k, p += N)
                                for (int c = 0; c < N; ++c) acc[c] += wt[k] * p[c];
                              for (int c = 0; c < N; ++c) d[c] = Out(acc[c]);
                            }
                          }
                        });
}

void Vertical(const Image& src, Image& dst, const Taps& taps, int bytes) {
  uchar* const dst_bits = dst.Bits();
  const qsizetype dst_bpl = dst.BytesPerLine();
  detail::ParallelBands(dst.Height(), static_cast<long long>(bytes) * dst.Height(),
                        [&](int begin, int end) {
                          std::vector<int> acc(bytes);
                          for (int y = begin; y < end; ++y) {
                            std::fill(acc.begin(), acc.end(), 0);
                            const int* wt = &taps.weights[taps.offset[y]];
                            for (int k = 0; k < taps.count[y]; ++k) {
                              const uchar* s = src.Row(taps.first[y] + k);
                              const int weight = wt[k];
                              for (int i = 0; i < bytes; ++i) acc[i] += weight * s[i];
                            }
                            uchar* d = dst_bits + y * dst_bpl;
                            for (int i = 0; i < bytes; ++i) d[i] = Out(acc[i]);
                          }
                        });
}

void ResampleStraight(Image& image, int width, int height, Filter filter) {
  const Taps tx = MakeTaps(image.Width(), width, filter);
  const Taps ty = MakeTaps(image.Height(), height, filter);
  // Pick the pass order that touches fewer taps in total.
  const double h_first = static_cast<double>(image.Height()) * tx.weights.size() +
                         static_cast<double>(width) * ty.weights.size();
  const double v_first = static_cast<double>(image.Width()) * ty.weights.size() +
                         static_cast<double>(height) * tx.weights.size();
  const int n = image.Channels();
  auto horizontal = [&](const Image& s) {
    Image d = SameKind(s, width, s.Height());
    if (n == 4)
      Horizontal<4>(s, d, tx);
    else
      Horizontal<3>(s, d, tx);
    return d;
  };
  auto vertical = [&](const Image& s) {
    Image d = SameKind(s, s.Width(), height);
    Vertical(s, d, ty, s.Width() * n);
    return d;
  };
  if (h_first <= v_first) {
    Image mid = horizontal(image);
    image = Image();
    image = vertical(mid);
  } else {
    Image mid = vertical(image);
    image = Image();
    image = horizontal(mid);
  }
}

}  // namespace

void Rotate(Image& image, int angle) {
  if (angle % 90 != 0)
    throw std::invalid_argument("cannot turn by " + std::to_string(angle) + " degrees");
  const int quarter = ((angle / 90) % 4 + 4) % 4;
  if (image.IsNull() || quarter == 0) return;
  const bool rgba = image.HasAlpha();
  if (quarter == 2) {
    rgba ? HalfTurn<4>(image) : HalfTurn<3>(image);
    return;
  }
  Image turned = SameKind(image, image.Height(), image.Width());
  turned.SetDpi(image.DpiY(), image.DpiX());
  const bool ccw = quarter == 1;
  rgba ? QuarterTurn<4>(image, turned, ccw) : QuarterTurn<3>(image, turned, ccw);
  image = turned;
}

void Resample(Image& image, int width, int height, Filter filter) {
  if (image.IsNull()) return;
  // The following side is rounded half to even in extended precision, as the
  // rest of the system rounds.
  const long double w0 = image.Width(), h0 = image.Height();
  auto follow = [](long double v) {
    return static_cast<int>(std::nearbyintl(std::clamp(v, 1.0L, 1e9L)));
  };
  if (width == -1 && height > 0) width = follow(w0 * height / h0);
  if (height == -1 && width > 0) height = follow(h0 * width / w0);
  if (width <= 0 || height <= 0)
    throw std::invalid_argument("cannot resample to " + std::to_string(width) + " x " +
                                std::to_string(height) + " pixels");
  if (width == image.Width() && height == image.Height()) return;
  if (!image.HasAlpha()) {
    ResampleStraight(image, width, height, filter);
    return;
  }
  // Weigh colours by their alpha so transparent pixels do not bleed in: the
  // premultiplied bytes are resampled as plain RGBA and converted back.
  const QImage premultiplied = image.Q().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  Image work(image.Width(), image.Height(), true);
  work.SetDpi(image.DpiX(), image.DpiY());
  for (int y = 0; y < work.Height(); ++y)
    std::memcpy(work.Row(y), premultiplied.constScanLine(y), static_cast<size_t>(work.Width()) * 4);
  ResampleStraight(work, width, height, filter);
  QImage back = work.Q();
  back.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied);
  const double dx = image.DpiX(), dy = image.DpiY();
  image = Image(back.convertToFormat(QImage::Format_RGBA8888));
  image.SetDpi(dx, dy);
}

Image Crop(const Image& image, const QRect& rect) {
  if (rect.width() <= 0 || rect.height() <= 0)
    throw std::invalid_argument("cannot crop to an empty rectangle");
  Image out(rect.width(), rect.height(), image.HasAlpha());
  out.SetDpi(image.DpiX(), image.DpiY());
  const QRect part = rect.intersected(QRect(QPoint(0, 0), image.Size()));
  if (part.isEmpty()) return out;
  const int n = image.Channels();
  for (int y = part.top(); y <= part.bottom(); ++y)
    std::memcpy(out.Row(y - rect.top()) + (part.left() - rect.left()) * n,
                image.Row(y) + part.left() * n, static_cast<size_t>(part.width()) * n);
  return out;
}

}  // namespace imaging
