/*
 * Computes print corners row by row; for example, baskiboyu 50, boslukX 5 and solbosluk 10 put the
 * second column at x = 65.
 */
#include "printjob/grid.h"

namespace printjob {

std::vector<GridCorner> GridCorners(const TChannelLayout& v) {
  std::vector<GridCorner> corners;
  for (int r = 1; r <= v.stepY; ++r)
    for (int c = 1; c <= v.stepX; ++c)
      corners.push_back({qint64(c - 1) * (qint64(v.baskiboyu) + v.boslukX) + v.solbosluk,
                         qint64(r - 1) * (qint64(v.baskieni) + v.boslukY) + v.ustbosluk});
  return corners;
}

}  // namespace printjob
