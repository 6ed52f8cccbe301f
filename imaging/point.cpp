// Point operations: each maps a channel value to a new one through a table.
#include <cmath>
#include <stdexcept>

#include "imaging/operations.h"
#include "imaging/parallel.h"
#include "platform/messages.h"

namespace imaging {

namespace {

// Values at or beyond the limits saturate before rounding; lround rounds halves away from zero, so
// 127.5 becomes 128.
uint8_t Clamp8(double v) {
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  return static_cast<uint8_t>(std::lround(v));
}

Table IdentityTable() {
  Table t;
  for (int v = 0; v < 256; ++v) t[v] = static_cast<uint8_t>(v);
  return t;
}

Table IntensityTable(int lo, int hi, int change) {
  Table t = IdentityTable();
  // Only levels inside lo..hi, cut to 0..255, change; lo above hi leaves the identity. With lo
  // 100, hi 200 and change 30, 100 maps to 130 while 240 stays 240.
  for (int v = std::max(lo, 0); v <= std::min(hi, 255); ++v) t[v] = Clamp8(v + change);
  return t;
}

Table GammaTable(double gamma) {
  // The negated test also rejects NaN, for which every comparison is false.
  if (!(gamma > 0) || !std::isfinite(gamma))
    throw std::invalid_argument(
        platform::msg::GammaNotAboveZero(QString::number(gamma)).toStdString());
  Table t = IdentityTable();
  if (gamma == 1.0) return t;
  // Levels 0 and 255 are fixed points of the power curve, so the loop skips them. With gamma 2, 64
  // maps to 255 * sqrt(0.251) = 127.75, so 128.
  for (int v = 1; v < 255; ++v) t[v] = Clamp8(255.0 * std::pow(v / 255.0, 1.0 / gamma));
  return t;
}

Table ContrastTable(double amount) {
  Table t = IdentityTable();
  if (amount == 0.0) return t;
  if (!std::isfinite(amount))
    throw std::invalid_argument(
        platform::msg::ContrastNotANumber(QString::number(amount)).toStdString());
  // With amount 10 the factor is 1.629, so 200 becomes 72.5 * 1.629 + 127.5 = 245.6, so 246, and
  // 55 falls to 9.
  const double factor = std::pow(1.05, amount);
  for (int v = 0; v < 256; ++v) t[v] = Clamp8((v - 127.5) * factor + 127.5);
  return t;
}

Table Then(const Table& first, const Table& second) {
  Table t;
  // Applies first, then second. Both tables cover all 256 levels, so the composition equals
  // running the two operations in turn.
  for (int v = 0; v < 256; ++v) t[v] = second[first[v]];
  return t;
}

ChannelTables Then(const ChannelTables& a, const ChannelTables& b) {
  return {Then(a.red, b.red), Then(a.green, b.green), Then(a.blue, b.blue)};
}

ChannelTables Same(const Table& t, unsigned channels) {
  const Table id = IdentityTable();
  // The table goes on the chosen channels; the others get the identity, so they pass through
  // unchanged.
  return {channels & kRed ? t : id, channels & kGreen ? t : id, channels & kBlue ? t : id};
}

}  // namespace

ChannelTables ChannelTables::Identity() {
  const Table id = IdentityTable();
  return {id, id, id};
}

bool ChannelTables::IsIdentity() const {
  const Table id = IdentityTable();
  return red == id && green == id && blue == id;
}

namespace {

template <int N>
void ApplyRows(uchar* bits, qsizetype bpl, int w, const ChannelTables& tables, int begin, int end) {
  const Table& r = tables.red;
  const Table& g = tables.green;
  const Table& b = tables.blue;
  for (int y = begin; y < end; ++y) {
    uchar* p = bits + y * bpl;
    uchar* const row_end = p + static_cast<qsizetype>(w) * N;
    // The stride N skips the fourth (alpha) byte of a 4-byte pixel, leaving it as it was.
    for (; p < row_end; p += N) {
      p[0] = r[p[0]];
      p[1] = g[p[1]];
      p[2] = b[p[2]];
    }
  }
}

}  // namespace

void ApplyTables(Image& image, const ChannelTables& tables) {
  // An identity set returns before Bits, so an unchanged picture is never written or detached.
  if (image.IsNull() || tables.IsIdentity()) return;
  const bool alpha = image.HasAlpha();
  uchar* const bits = image.Bits();  // detaches a shared picture once, before the threads
  const qsizetype bpl = image.BytesPerLine();
  const int w = image.Width();
  // The work measure is the pixel count. Bands are disjoint row ranges, so threads never write the
  // same bytes.
  detail::ParallelBands(image.Height(), static_cast<long long>(w) * image.Height(),
                        [&](int begin, int end) {
                          alpha ? ApplyRows<4>(bits, bpl, w, tables, begin, end)
                                : ApplyRows<3>(bits, bpl, w, tables, begin, end);
                        });
}

void Intensity(Image& image, int lo, int hi, int change, bool use_average_rgb, bool do_red,
               bool do_green, bool do_blue) {
  if (change == 0 || image.IsNull()) return;
  const unsigned channels = (do_red ? unsigned{kRed} : 0u) | (do_green ? unsigned{kGreen} : 0u) |
                            (do_blue ? unsigned{kBlue} : 0u);
  if (!use_average_rgb) {
    ApplyTables(image, Same(IntensityTable(lo, hi, change), channels));
    return;
  }
  // The range test is made per pixel on the mean, so the table shifts every level and the test
  // alone picks pixels.
  const Table shifted = IntensityTable(0, 255, change);
  const int step = image.Channels();
  for (int y = 0; y < image.Height(); ++y) {
    uchar* p = image.Row(y);
    for (int x = 0; x < image.Width(); ++x, p += step) {
      // Adding 1 rounds the mean to nearest: 10, 11, 11 gives 33 / 3 = 11.
      const int mean = (p[0] + p[1] + p[2] + 1) / 3;
      if (mean < lo || mean > hi) continue;
      for (int c = 0; c < 3; ++c)
        if (channels & (1u << c)) p[c] = shifted[p[c]];
    }
  }
}

void GammaCorrect(Image& image, double gamma, unsigned channels) {
  ApplyTables(image, Same(GammaTable(gamma), channels));
}

void Contrast(Image& image, double amount) {
  ApplyTables(image, Same(ContrastTable(amount), kRgb));
}

ChannelTables StripTables(const StripValues& values) {
  // Each Then applies the tables built so far before the next one, matching the documented order.
  // An invalid gamma throws while the tables are built, before any pixel changes.
  ChannelTables t = Same(IntensityTable(0, 255, -values.cyan), kRed);
  t = Then(t, Same(IntensityTable(0, 255, -values.magenta), kGreen));
  t = Then(t, Same(IntensityTable(0, 255, -values.yellow), kBlue));
  t = Then(t, Same(GammaTable(values.gamma), kRgb));
  return Then(t, Same(ContrastTable(values.contrast), kRgb));
}

void ApplyStripCorrections(Image& image, const StripValues& values) {
  ApplyTables(image, StripTables(values));
}

BWValues AutoCalcBWValues(const Image& image) {
  if (image.IsNull()) return {};
  // One histogram pools all three channels, so a single black and white point serves them all and
  // the colour balance is kept.
  std::array<long long, 256> hist{};
  const int step = image.Channels();
  for (int y = 0; y < image.Height(); ++y) {
    const uchar* p = image.Row(y);
    for (int x = 0; x < image.Width(); ++x, p += step) {
      ++hist[p[0]];
      ++hist[p[1]];
      ++hist[p[2]];
    }
  }
  const long long total = 3LL * image.Width() * image.Height();
  // For 1000 x 1000 pixels there are 3,000,000 samples and cut is 15000. Below 200 samples cut is
  // 0, so black becomes the lowest level present.
  const long long cut = total / 200;  // 0.5%
  BWValues bw;
  long long sum = 0;
  for (int v = 0; v < 256; ++v) {
    sum += hist[v];
    if (sum > cut) {
      bw.black = v;
      break;
    }
  }
  sum = 0;
  for (int v = 255; v >= 0; --v) {
    sum += hist[v];
    if (sum > cut) {
      bw.white = v;
      break;
    }
  }
  // A flat picture can meet white at or below black; the defaults 0 and 255 then make
  // StretchValues do nothing.
  if (bw.white <= bw.black) return {};
  return bw;
}

void StretchValues(Image& image, BWValues values) {
  // Nothing to stretch when the points are inverted or already span the full range.
  if (values.white <= values.black || (values.black <= 0 && values.white >= 255)) return;
  Table t;
  const double range = values.white - values.black;
  // With black 20 and white 220, 120 maps to 100 * 255 / 200 = 127.5, so 128; levels below 20
  // clamp to 0.
  for (int v = 0; v < 256; ++v) t[v] = Clamp8((v - values.black) * 255.0 / range);
  ApplyTables(image, Same(t, kRgb));
}

}  // namespace imaging
