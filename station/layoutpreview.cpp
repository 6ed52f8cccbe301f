#include "station/layoutpreview.h"

namespace station {

std::vector<PrintPosition> LayoutPositions(const LayoutValues& v) {
  std::vector<PrintPosition> positions;
  int n = 1;
  for (int r = 1; r <= v.stepY; ++r) {
    for (int c = 1; c <= v.stepX; ++c) {
      PrintPosition p;
      p.x = (c - 1) * v.baskiboyu + (c - 1) * v.boslukX + v.solbosluk;
      p.y = (r - 1) * v.baskieni + (r - 1) * v.boslukY + v.ustbosluk;
      p.width = v.baskiboyu - 1;
      p.height = v.baskieni - 1;
      p.number = n++;
      positions.push_back(p);
    }
  }
  return positions;
}

}  // namespace station
