#pragma once

// The grid of print positions on a channel's page, the same for the layout
// previews and for every printed page.

#include <QtGlobal>
#include <vector>

#include "printjob/channellayout.h"

namespace printjob {

// The top-left corner of one print position.
struct GridCorner {
  qint64 x = 0;
  qint64 y = 0;
};

// The corners of the layout's print positions, row by row from the top and
// left to right within a row: columns step by the print length and the
// column gap, rows by the print width and the row gap, from the left and top
// margins. The corners are in the unit of the layout's sizes: whole
// millimetres for the previews (a pixel each), page pixels for the printed
// pages. Counted in 64 bits, so no size a field can hold overflows. No
// corners when stepX or stepY is below 1.
std::vector<GridCorner> GridCorners(const TChannelLayout& layout);

}  // namespace printjob
