#include "printjob/corrections.h"

namespace printjob {
namespace {
constexpr int kSharpenNeighbourhood = 2;
}

int CorrectionReach(const TCorrections& c) {
  return c.sharp > 0 ? imaging::SharpenReach(kSharpenNeighbourhood) : 0;
}

imaging::Image CorrectedPrint(imaging::Image fitted, const QRect& shown, const TCorrections& c) {
  if (c.sharp > 0) imaging::Sharpen(fitted, c.sharp, kSharpenNeighbourhood);
  imaging::Image print = imaging::Crop(fitted, shown);
  if (c.levels) imaging::StretchValues(print, imaging::AutoCalcBWValues(print));
  imaging::ApplyStripCorrections(print, c.strip);
  imaging::HSLvar(print, c.hue, c.sat, 1);
  return print;
}

}  // namespace printjob
