/*
 * Sharpens in place by unsharp masking against a box mean built in two separable passes. The first
 * pass stores each row's horizontal window sums for three channels. The second adds side of those
 * rows vertically per output row and writes the result. Both passes split rows across threads with
 * ParallelBands. The second reads only the stored sums, never pixels, so in-place writes cannot
 * corrupt a neighbour's mean.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "imaging/operations.h"
#include "imaging/parallel.h"

namespace imaging {

// Neighbourhood 5 gives reach 2, a 5 x 5 box; 0 or 1 still gives 1; 20 and above give 10.
int SharpenReach(int neighbourhood) { return std::clamp(neighbourhood / 2, 1, 10); }

void Sharpen(Image& image, int intensity, int neighbourhood) {
  intensity = std::clamp(intensity, 0, 20);
  if (image.IsNull() || intensity == 0) return;
  const int r = SharpenReach(neighbourhood);
  const int w = image.Width(), h = image.Height(), n = image.Channels();
  const int side = 2 * r + 1;
  uchar* const bits = image.Bits();  // detaches a shared picture once, before the threads
  const qsizetype bpl = image.BytesPerLine();
  // Horizontal box sums of every row (edges repeat the border pixel); at
  // most 21 x 255, so two bytes hold one.
  std::vector<uint16_t> rows(static_cast<size_t>(w) * h * 3);
  detail::ParallelBands(h, 3LL * w * h, [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      const uchar* s = bits + y * bpl;
      uint16_t* out = &rows[static_cast<size_t>(y) * w * 3];
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int k = -r; k <= r; ++k) sum += s[std::clamp(k, 0, w - 1) * n + c];
        for (int x = 0; x < w; ++x) {
          out[x * 3 + c] = static_cast<uint16_t>(sum);
          // A sliding window: each step adds the pixel entering and drops the one leaving, with
          // indices clamped so border pixels repeat.
          sum += s[std::min(x + r + 1, w - 1) * n + c] - s[std::max(x - r, 0) * n + c];
        }
      }
    }
  });
  const int area = side * side;
  const long long amount = intensity;  // tenths
  detail::ParallelBands(h, 3LL * w * h, [&](int begin, int end) {
    std::vector<int> col(static_cast<size_t>(w) * 3);
    for (int y = begin; y < end; ++y) {
      std::fill(col.begin(), col.end(), 0);
      for (int k = -r; k <= r; ++k) {
        const uint16_t* s = &rows[static_cast<size_t>(std::clamp(y + k, 0, h - 1)) * w * 3];
        for (int i = 0; i < w * 3; ++i) col[i] += s[i];
      }
      uchar* p = bits + y * bpl;
      for (int x = 0; x < w; ++x, p += n) {
        for (int c = 0; c < 3; ++c) {
          const long long v = p[c];
          // v + amount/10 * (v - mean), in integers rounded to nearest.
          const long long num = v * 10 * area + amount * (v * area - col[x * 3 + c]);
          const long long den = 10LL * area;
          // Integer division truncates toward zero, so half the divisor is added or subtracted by
          // sign to round halves away from zero.
          long long q = (num >= 0 ? num + den / 2 : num - den / 2) / den;
          p[c] = static_cast<uchar>(std::clamp(q, 0LL, 255LL));
        }
      }
    }
  });
}

}  // namespace imaging
