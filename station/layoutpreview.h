#pragma once

#include <vector>

#include "imaging/image.h"

namespace station {

// The ten layout values of a channel, whole millimetres.
struct LayoutValues {
  int rulo = 0;       // roll width: the page height
  int kesimboyu = 0;  // cut length: the page width
  int baskieni = 0;   // print width W
  int baskiboyu = 0;  // print length L
  int stepX = 0;      // columns
  int stepY = 0;      // rows
  int boslukX = 0;    // gap between columns
  int boslukY = 0;    // gap between rows
  int solbosluk = 0;  // left margin
  int ustbosluk = 0;  // top margin
};

// One print position of a layout preview, in pixels of one millimetre.
struct PrintPosition {
  int x = 0;
  int y = 0;
  int width = 0;   // L - 1, so neighbours stay a pixel apart without gaps
  int height = 0;  // W - 1
  int number = 0;  // running number, row by row from 1
};

// The positions of a channel's prints on its page, row by row, left to right.
// No position when stepX or stepY is 0 or below.
std::vector<PrintPosition> LayoutPositions(const LayoutValues& v);

// The picture of a channel's page at one pixel per millimetre: the paper
// ("img/152.jpg") kesimboyu wide and rulo high, a print picture
// ("img/foto.jpg") at each position, with numbers written on the positions
// when asked (red Arial at (10, 10) of each). Positions beyond the paper are
// cut off at its edge. A page without width or height gives an empty picture;
// a missing picture file gives a plain paper or plain grey prints.
imaging::Image LayoutPreview(const LayoutValues& v, bool numbers);

}  // namespace station
