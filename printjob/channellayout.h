#pragma once

// The layout of a channel as its columns hold it: the paper, the print size,
// the grid of copies with its gaps and margins, the print size in tenths of
// a millimetre and the index flag. A kanal row holds it, every baskilistesi
// row carries a copy, and each program reads and writes it here.

#include "printjob/row.h"

namespace printjob {

// The columns of the same names. Sizes are whole millimetres as stored
// (pwidth, pheight tenths of a millimetre); a program that works in other
// units says so where it holds a converted copy.
struct TChannelLayout {
  int rulo = 0;        // roll width
  int kesimboyu = 0;   // cut length
  int baskieni = 0;    // print width: the rows step by it
  int baskiboyu = 0;   // print length: the columns step by it
  int stepX = 0;       // columns
  int stepY = 0;       // rows
  int boslukX = 0;     // gap between columns
  int boslukY = 0;     // gap between rows
  int solbosluk = 0;   // left margin
  int ustbosluk = 0;   // top margin
  int pwidth = 0;      // baskieni x 10
  int pheight = 0;     // baskiboyu x 10
  bool index = false;  // file-name captions on sheets

  bool operator==(const TChannelLayout&) const = default;
};

// The layout columns of a kanal or baskilistesi row, in the order the
// server reads them: baskieni, baskiboyu, rulo, kesimboyu, stepX, stepY,
// boslukX, boslukY, solbosluk, ustbosluk, pwidth, pheight, index.
TChannelLayout ReadChannelLayout(const RowReader& row);

// Writes the layout columns into the row being appended or edited.
void WriteChannelLayout(RowWriter& row, const TChannelLayout& layout);

}  // namespace printjob
