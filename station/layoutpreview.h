#pragma once

#include <QtGlobal>
#include <vector>

#include "imaging/image.h"
#include "station/stationstate.h"

namespace station {

// One print position of a layout preview, in pixels of one millimetre.
// Counted in 64 bits, so that no size a field can hold overflows.
struct PrintPosition {
  qint64 x = 0;
  qint64 y = 0;
  qint64 width = 0;   // L - 1, so neighbours stay a pixel apart without gaps
  qint64 height = 0;  // W - 1
  int number = 0;     // running number, row by row from 1
};

// The positions of a channel's prints on its page (its layout in whole
// millimetres), on the grid that the printed pages use: row by row, left to
// right. No position when stepX or stepY is 0 or below.
std::vector<PrintPosition> LayoutPositions(const TChannelLayout& v);

// The picture of a channel's page at one pixel per millimetre: the paper
// ("img/152.jpg") kesimboyu wide and rulo high, a print picture
// ("img/foto.jpg") at each position, with numbers written on the positions
// when asked (red Arial at (10, 10) of each). Positions beyond the paper are
// cut off at its edge (only the parts on the paper are made, so no size
// typed into a field can exhaust the memory). A page without width or height
// gives an empty picture; a missing picture file gives a plain paper or plain
// grey prints.
imaging::Image LayoutPreview(const TChannelLayout& v, bool numbers);

}  // namespace station
