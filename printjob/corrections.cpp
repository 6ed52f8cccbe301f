#include "printjob/corrections.h"

#include <cstring>

namespace printjob {
namespace {
constexpr int kSharpenNeighbourhood = 2;

// Every pixel of image outside keep (image pixels) made white again: the
// paper that the view showed around the photograph.
void WhiteOutside(imaging::Image& image, const QRect& keep) {
  const QRect full(QPoint(0, 0), image.Size());
  const QRect inside = keep.intersected(full);
  if (inside == full) return;
  // White is 255 in every channel, alpha included.
  const int n = image.Channels();
  const size_t row = static_cast<size_t>(image.Width()) * n;
  for (int y = 0; y < image.Height(); ++y) {
    uchar* p = image.Row(y);
    if (inside.isEmpty() || y < inside.top() || y > inside.bottom()) {
      std::memset(p, 0xFF, row);
      continue;
    }
    std::memset(p, 0xFF, static_cast<size_t>(inside.left()) * n);
    std::memset(p + (inside.right() + 1) * n, 0xFF,
                static_cast<size_t>(image.Width() - 1 - inside.right()) * n);
  }
}

}  // namespace

int CorrectionReach(const TCorrections& c) {
  return c.sharp > 0 ? imaging::SharpenReach(kSharpenNeighbourhood) : 0;
}

imaging::Image CorrectedPrint(imaging::Image fitted, const QRect& shown, const TCorrections& c) {
  if (c.sharp > 0) imaging::Sharpen(fitted, c.sharp, kSharpenNeighbourhood);
  const QRect photo =
      shown.intersected(QRect(QPoint(0, 0), fitted.Size())).translated(-shown.topLeft());
  imaging::Image print = imaging::Crop(fitted, shown);
  // The levels are measured over the whole cut, the white around the
  // photograph included; the point corrections run over every pixel in one
  // pass each, and the paper around the photograph is made white again.
  if (c.levels) imaging::StretchValues(print, imaging::AutoCalcBWValues(print));
  imaging::ApplyStripCorrections(print, c.strip);
  imaging::HSLvar(print, c.hue, c.sat, 1);
  WhiteOutside(print, photo);
  return print;
}

}  // namespace printjob
