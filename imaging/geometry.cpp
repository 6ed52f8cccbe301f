// Operations that move pixels: turn, resample, crop.
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "imaging/operations.h"
#include "imaging/parallel.h"
#include "imaging/resample.h"
#include "platform/messages.h"

namespace imaging {

namespace {

using detail::Taps;

// An uninitialised picture with like's alpha and resolution; callers must write every pixel.
Image SameKind(const Image& like, int w, int h) {
  Image out = Image::Uninitialized(w, h, like.HasAlpha());
  out.SetDpi(like.DpiX(), like.DpiY());
  return out;
}

// dst(x', y') = src(x, y) for a quarter turn; tiles keep both sides in cache.
template <int N>
void QuarterTurn(const Image& src, Image& dst, bool counter_clockwise) {
  // Each band is a run of 64-row tiles. Source row y lands in destination column y (or h-1-y), so
  // different bands write disjoint columns and need no locking.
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

// Turns in place by swapping row y with row h-1-y, each reversed through tmp. With h = 5 the loop
// runs y 0..2, and row 2, its own partner, is only reversed.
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
// Weights are fixed point with 14 fractional bits: kOne, 16384, stands for 1.0.
constexpr int kOne = 1 << kShift;

// The cubic (2t-3)t²+1 falls smoothly from 1 at t = 0 to 0 at t = 1 and is zero beyond, so it
// gives no negative weights.
double Hermite(double t) {
  t = std::abs(t);
  return t < 1.0 ? (2.0 * t - 3.0) * t * t + 1.0 : 0.0;
}

// The source pixels lo..hi that output position i of a resample from src to
// dst pixels reads, around the source position centre.
struct Span {
  int lo = 0;
  int hi = 0;
  double centre = 0;
};

// centre maps the centre of output pixel i into source coordinates. Example, shrinking 1000 to
// 250: scale 4, support 4; for i = 0, centre 1.5, lo max(0, -3 + 1) = 0, hi min(999, 6 - 1) = 5,
// so source pixels 0..5. kNone takes the single pixel floor((i + 0.5) * scale), here 2.
Span SpanOf(int i, double scale, double support, int src, Filter filter) {
  Span s;
  s.centre = (i + 0.5) * scale - 0.5;
  if (filter == Filter::kNone) {
    s.lo = s.hi = std::clamp(static_cast<int>(std::floor((i + 0.5) * scale)), 0, src - 1);
  } else {
    s.lo = std::max(0, static_cast<int>(std::floor(s.centre - support)) + 1);
    s.hi = std::min(src - 1, static_cast<int>(std::ceil(s.centre + support)) - 1);
    // A span that clipping left empty falls back to the nearest source pixel, so every position
    // reads at least one.
    if (s.hi < s.lo) s.lo = s.hi = std::clamp(static_cast<int>(std::lround(s.centre)), 0, src - 1);
  }
  return s;
}

double ScaleOf(int src, int dst) { return static_cast<double>(src) / dst; }
// Shrinking widens the filter to scale source pixels so that each one contributes; enlarging keeps
// a support of 1, which is plain interpolation.
double SupportOf(double scale) { return std::max(1.0, scale); }

// How many taps all dst output positions have together, without making them.
double CountTaps(int src, int dst, Filter filter) {
  const double scale = ScaleOf(src, dst);
  const double support = SupportOf(scale);
  long long total = 0;
  for (int i = 0; i < dst; ++i) {
    const Span span = SpanOf(i, scale, support, src, filter);
    total += span.hi - span.lo + 1;
  }
  return static_cast<double>(total);
}

// Rounds a fixed-point sum to the nearest integer by adding half of kOne before the shift, then
// clamps it to 0..255.
inline uchar Out(int acc) {
  acc = (acc + kOne / 2) >> kShift;
  return static_cast<uchar>(acc < 0 ? 0 : acc > 255 ? 255 : acc);
}

// Output pixel x mixes taps.count[x] neighbouring pixels starting at taps.first[x], with weights
// starting at taps.offset[x] in the shared weights array.
template <int N>
void HorizontalRow(const uchar* s, uchar* d, const Taps& taps) {
  const int dw = static_cast<int>(taps.first.size());
  for (int x = 0; x < dw; ++x, d += N) {
    const int* wt = &taps.weights[taps.offset[x]];
    const uchar* p = s + taps.first[x] * N;
    int acc[N] = {};
    for (int k = 0; k < taps.count[x]; ++k, p += N)
      for (int c = 0; c < N; ++c) acc[c] += wt[k] * p[c];
    for (int c = 0; c < N; ++c) d[c] = Out(acc[c]);
  }
}

}  // namespace

namespace detail {

// Makes taps only for output positions first..first+count-1. origin is subtracted from the source
// indices, so they address a part that starts there instead of the whole source.
Taps MakeTaps(int src, int dst, Filter filter, int first, int count, int origin) {
  Taps taps;
  taps.first.resize(count);
  taps.count.resize(count);
  taps.offset.resize(count);
  const double scale = ScaleOf(src, dst);
  const double support = SupportOf(scale);
  std::vector<double> w;
  for (int k = 0; k < count; ++k) {
    const Span span = SpanOf(first + k, scale, support, src, filter);
    const int lo = span.lo, hi = span.hi;
    w.assign(hi - lo + 1, 1.0);
    double sum = 0;
    for (int j = lo; j <= hi; ++j)
      sum += w[j - lo] = filter == Filter::kNone ? 1.0 : Hermite((j - span.centre) / support);
    // Weights that sum to nothing fall back to an even box over the span.
    if (sum <= 0) {
      std::fill(w.begin(), w.end(), 1.0);
      sum = static_cast<double>(w.size());
    }
    taps.first[k] = lo - origin;
    taps.count[k] = hi - lo + 1;
    taps.offset[k] = static_cast<int>(taps.weights.size());
    int given = 0;
    for (size_t t = 0; t < w.size(); ++t) {
      // Each weight is normalised and rounded to fixed point; two equal weights, for example, give
      // 8192 each.
      const int q = static_cast<int>(std::lround(w[t] / sum * kOne));
      taps.weights.push_back(q);
      given += q;
    }
    // Put the rounding remainder on the largest tap so flat areas stay flat.
    auto begin = taps.weights.begin() + taps.offset[k];
    *std::max_element(begin, taps.weights.end()) += kOne - given;
  }
  return taps;
}

// Estimates the work of each pass order. Horizontal first runs taps_x per row over the source's
// height, then taps_y per column over the output's width; the other order is the reverse. Ties go
// horizontal first.
bool HorizontalFirst(QSize source, QSize full, double taps_x, double taps_y) {
  const double h_first =
      static_cast<double>(source.height()) * taps_x + static_cast<double>(full.width()) * taps_y;
  const double v_first =
      static_cast<double>(source.width()) * taps_y + static_cast<double>(full.height()) * taps_x;
  return h_first <= v_first;
}

// Rows are split into bands across threads; any channel count other than 4 is handled as 3.
void HorizontalRows(const uchar* src, qsizetype src_bpl, uchar* dst, qsizetype dst_bpl, int rows,
                    int channels, const Taps& taps) {
  const long long dw = static_cast<long long>(taps.first.size());
  ParallelBands(rows, dw * rows * 4, [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      if (channels == 4)
        HorizontalRow<4>(src + y * src_bpl, dst + y * dst_bpl, taps);
      else
        HorizontalRow<3>(src + y * src_bpl, dst + y * dst_bpl, taps);
    }
  });
}

// Output rows begin..end-1 each sum taps.count[y] source rows, fetched through row, over bytes
// bytes per row. The callback lets the source rows come from any storage. Each band has its own
// acc, so threads share only data they read.
void VerticalRows(const std::function<const uchar*(int)>& row, uchar* dst, qsizetype dst_bpl,
                  int begin, int end, int bytes, const Taps& taps) {
  ParallelBands(end - begin, static_cast<long long>(bytes) * (end - begin), [&](int b0, int b1) {
    std::vector<int> acc(bytes);
    for (int y = begin + b0; y < begin + b1; ++y) {
      std::fill(acc.begin(), acc.end(), 0);
      const int* wt = &taps.weights[taps.offset[y]];
      for (int k = 0; k < taps.count[y]; ++k) {
        const uchar* s = row(taps.first[y] + k);
        const int weight = wt[k];
        for (int i = 0; i < bytes; ++i) acc[i] += weight * s[i];
      }
      uchar* d = dst + y * dst_bpl;
      for (int i = 0; i < bytes; ++i) d[i] = Out(acc[i]);
    }
  });
}

}  // namespace detail

namespace {

// The window of the resample of a source of size source to full, made from
// part, the source's pixels from origin on: the taps of the window's
// positions only, the passes in the order that the whole resample takes
// (each pass rounds to 8 bits), so the pixels are the whole resample's.
Image ResampleStraight(Image part, QPoint origin, QSize source, QSize full, const QRect& window,
                       Filter filter) {
  const Taps tx = detail::MakeTaps(source.width(), full.width(), filter, window.left(),
                                   window.width(), origin.x());
  const Taps ty = detail::MakeTaps(source.height(), full.height(), filter, window.top(),
                                   window.height(), origin.y());
  // taps_x and taps_y are the total tap counts over all output positions; a window's own taps
  // cover only part of them, so CountTaps supplies the totals.
  const bool whole = window == QRect(QPoint(0, 0), full);
  const double taps_x = whole ? tx.weights.size() : CountTaps(source.width(), full.width(), filter);
  const double taps_y =
      whole ? ty.weights.size() : CountTaps(source.height(), full.height(), filter);
  const int n = part.Channels();
  auto horizontal = [&](const Image& s) {
    Image d = SameKind(s, window.width(), s.Height());
    detail::HorizontalRows(s.Bits(), s.BytesPerLine(), d.Bits(), d.BytesPerLine(), s.Height(), n,
                           tx);
    return d;
  };
  auto vertical = [&](const Image& s) {
    Image d = SameKind(s, s.Width(), window.height());
    detail::VerticalRows([&s](int y) { return s.Row(y); }, d.Bits(), d.BytesPerLine(), 0,
                         d.Height(), s.Width() * n, ty);
    return d;
  };
  if (detail::HorizontalFirst(source, full, taps_x, taps_y)) {
    Image mid = horizontal(part);
    // part is dropped before the second pass allocates, so its pixels can be freed first when
    // nothing else shares them.
    part = Image();
    return vertical(mid);
  }
  Image mid = vertical(part);
  part = Image();
  return horizontal(mid);
}

// Resamples colours weighed by their alpha, so transparent pixels do not
// bleed in: the premultiplied bytes are resampled as plain RGBA and converted
// back. Pictures without alpha are resampled as they are.
Image ResampleWeighed(Image part, QPoint origin, QSize source, QSize full, const QRect& window,
                      Filter filter) {
  if (!part.HasAlpha())
    return ResampleStraight(std::move(part), origin, source, full, window, filter);
  const QImage premultiplied = part.Q().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  Image work(part.Width(), part.Height(), true);
  work.SetDpi(part.DpiX(), part.DpiY());
  for (int y = 0; y < work.Height(); ++y)
    std::memcpy(work.Row(y), premultiplied.constScanLine(y), static_cast<size_t>(work.Width()) * 4);
  // The resolution is read before part is released.
  const double dx = part.DpiX(), dy = part.DpiY();
  part = Image();
  work = ResampleStraight(std::move(work), origin, source, full, window, filter);
  QImage back = work.Q();
  // reinterpretAsFormat relabels the resampled bytes as premultiplied without changing them, and
  // the conversion below divides by alpha to get back to straight RGBA.
  back.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied);
  Image out(back.convertToFormat(QImage::Format_RGBA8888));
  out.SetDpi(dx, dy);
  return out;
}

}  // namespace

void Rotate(Image& image, int angle) {
  if (angle % 90 != 0) throw std::invalid_argument(platform::msg::CannotTurn(angle).toStdString());
  // Normalises to 0..3 quarter turns, positive counter-clockwise: -90 gives -1, then 3, a
  // clockwise turn; 450 gives 1.
  const int quarter = ((angle / 90) % 4 + 4) % 4;
  if (image.IsNull() || quarter == 0) return;
  const bool rgba = image.HasAlpha();
  if (quarter == 2) {
    rgba ? HalfTurn<4>(image) : HalfTurn<3>(image);
    return;
  }
  Image turned = SameKind(image, image.Height(), image.Width());
  // The axes swap, so the two resolutions swap too.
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
  // Example: 4000 x 3000 with width -1 and height 600 gives width 4000 * 600 / 3000 = 800. The
  // value is clamped to 1..1e9 first, so a tiny ratio still gives 1 pixel. With both sides -1
  // neither is derived, and the check below throws.
  if (width == -1 && height > 0) width = follow(w0 * height / h0);
  if (height == -1 && width > 0) height = follow(h0 * width / w0);
  if (width <= 0 || height <= 0)
    throw std::invalid_argument(platform::msg::CannotResampleTo(width, height).toStdString());
  if (width == image.Width() && height == image.Height()) return;
  const QSize source = image.Size(), full(width, height);
  image = ResampleWeighed(std::move(image), QPoint(0, 0), source, full, QRect(QPoint(0, 0), full),
                          filter);
}

// Gives the bounding rectangle of every source pixel that the window's output positions read. lo
// starts above and hi below any index, so the first span sets both. An unchanged size needs
// exactly the window.
QRect ResampleReach(QSize source, QSize full, const QRect& window, Filter filter) {
  if (full == source) return window;
  auto reach = [filter](int src, int dst, int first, int count) {
    const double scale = ScaleOf(src, dst), support = SupportOf(scale);
    int lo = src, hi = -1;
    for (int i = first; i < first + count; ++i) {
      const Span span = SpanOf(i, scale, support, src, filter);
      lo = std::min(lo, span.lo);
      hi = std::max(hi, span.hi);
    }
    return std::pair{lo, hi};
  };
  const auto [x0, x1] = reach(source.width(), full.width(), window.left(), window.width());
  const auto [y0, y1] = reach(source.height(), full.height(), window.top(), window.height());
  return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// Checks that the window lies in the output and that the given pixels, placed at origin, cover
// everything the window reads. An unchanged size is a plain crop in the part's own coordinates.
Image ResampledPart(Image part, QPoint origin, QSize source, QSize full, const QRect& window,
                    Filter filter) {
  if (window.isEmpty() || !QRect(QPoint(0, 0), full).contains(window))
    throw std::invalid_argument(platform::msg::ResamplePartOutside().toStdString());
  if (!QRect(origin, part.Size()).contains(ResampleReach(source, full, window, filter)))
    throw std::invalid_argument(platform::msg::PixelsDoNotCoverPart().toStdString());
  if (full == source) return Crop(part, window.translated(-origin));
  return ResampleWeighed(std::move(part), origin, source, full, window, filter);
}

Image Crop(const Image& image, const QRect& rect) {
  if (rect.width() <= 0 || rect.height() <= 0)
    throw std::invalid_argument(platform::msg::CannotCropEmpty().toStdString());
  Image out(rect.width(), rect.height(), image.HasAlpha());
  out.SetDpi(image.DpiX(), image.DpiY());
  // Only the overlap with the picture is copied; the rest keeps the new picture's opaque white
  // fill. Example: rect (-10, -10) 20 x 20 on a 100 x 100 picture copies its 10 x 10 corner to
  // (10, 10) of the output.
  const QRect part = rect.intersected(QRect(QPoint(0, 0), image.Size()));
  if (part.isEmpty()) return out;
  const int n = image.Channels();
  for (int y = part.top(); y <= part.bottom(); ++y)
    std::memcpy(out.Row(y - rect.top()) + (part.left() - rect.left()) * n,
                image.Row(y) + part.left() * n, static_cast<size_t>(part.width()) * n);
  return out;
}

}  // namespace imaging
