#pragma once

// The multi-photo editor's numbers without its window: the print aspect of
// the channel, the cells' size in their panel and the margins that give
// every cell's print area the print's aspect.

#include <QMargins>
#include <QSize>
#include <stdexcept>

#include "station/stationstate.h"

namespace station {

// PrintAspectLong and PrintAspectShort: only their ratio is used.
struct PrintAspect {
  int Long = 0;
  int Short = 0;
};

// A := Round(pwidth / 2.4), B := Round(pheight / 2.4) (tenths of a
// millimetre, halves to even); the larger is Long.
PrintAspect ComputePrintAspect(int pwidth, int pheight);
// The same on the station's state: PrintAspectLong and PrintAspectShort
// from pwidth and pheight of CurrentChannel.
void ComputePrintAspect(TStationState& state);

// A print aspect with a side of 0 (a channel whose print size is below 0.2
// mm) has no ratio.
class PrintAspectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The two opposite margins of every cell's view that the fit changes.
enum class MarginSides { None, LeftRight, TopBottom };

struct CellFit {
  MarginSides sides = MarginSides::None;
  int margin = 0;  // d, replacing the 3-pixel margin on those sides; negative
                   // when the cell is narrower (flatter) than the print
  int printAreaWidth = 0;
  int printAreaHeight = 0;
};

// FitPhotoCellsToPrintAspect on the print area measured on cell 1's view:
// r := Round(Long / Short x 10000). Below 15000 the left and right margins
// become d = Round((W - H x r / 10000) / 2) and the width W - 2d; above it
// the top and bottom margins d = Round((H - W x r2 / 10000) / 2) with r2 :=
// Round(Short / Long x 10000) and the height H - 2d; at exactly 15000
// nothing changes. Raises PrintAspectError, the division by zero, for an
// aspect with a side of 0.
CellFit FitPhotoCellsToPrintAspect(PrintAspect aspect, int printAreaWidth, int printAreaHeight);

// The size of each of the six cells in their panel FlowPanel1: two rows of
// three, Round((height - 6) / 2) high and Round((width - 6) / 3) wide.
QSize PhotoCellSize(QSize flowPanel);

// The margin of a cell's view inside its panel before the fit.
inline constexpr int kCellViewMargin = 3;

// The margins of every cell's view after the fit: d on top of the 3-pixel
// margin on the two sides the fit changes, so that the view shows exactly
// the recorded print area (the area that the server rebuilds) and the
// operator sees no more and no less of a photograph than is printed.
QMargins CellViewMargins(const CellFit& fit);

}  // namespace station
