/*
 * Computes the multi-photo editor's geometry as plain numbers, with no window involved.
 * ComputePrintAspect turns the channel's print size into the state's aspect pair.
 * FitPhotoCellsToPrintAspect turns that pair and the measured print area into a CellFit.
 * CellViewMargins turns the fit into the margins every cell's view takes. Rounding goes through
 * platform::Round on long doubles, so each intermediate quotient is rounded once, at the end.
 */
#include "station/editor/editorlayout.h"

#include <QString>
#include <algorithm>

#include "platform/rounding.h"

namespace station {

namespace {

int RoundToInt(long double value) { return static_cast<int>(platform::Round(value)); }

// A print far longer than it is wide would leave a print area of no pixel,
// which the server refuses at every tick; the margins leave it one at least.
int MarginKeepingAPixel(int side, int margin) {
  // Caps the margin so that 2 x margin stays below the side. For example, side 10 and margin 7
  // gives (10 - 1) / 2 = 4, leaving a 2-pixel area. A side of 0 or less keeps the margin as it is,
  // and a negative margin always passes the min unchanged.
  return side > 0 ? std::min(margin, (side - 1) / 2) : margin;
}

}  // namespace

PrintAspect ComputePrintAspect(int pwidth, int pheight) {
  const int a = RoundToInt(pwidth / 2.4L);
  const int b = RoundToInt(pheight / 2.4L);
  return b >= a ? PrintAspect{b, a} : PrintAspect{a, b};
}

void ComputePrintAspect(TStationState& state) {
  const PrintAspect a =
      ComputePrintAspect(state.CurrentChannel.pwidth, state.CurrentChannel.pheight);
  state.PrintAspectLong = a.Long;
  state.PrintAspectShort = a.Short;
}

CellFit FitPhotoCellsToPrintAspect(PrintAspect aspect, int printAreaWidth, int printAreaHeight) {
  if (aspect.Long == 0 || aspect.Short == 0)
    throw PrintAspectError(QStringLiteral("Floating point division by zero: kanalın baskı "
                                          "ölçüsünden çıkan %1 : %2 baskı oranı hesaplanamaz")
                               .arg(aspect.Long)
                               .arg(aspect.Short)
                               .toStdString());
  const int w = printAreaWidth;
  const int h = printAreaHeight;
  // The ratio is scaled by 10000, so both ratios are compared and used as integers; r2 is the
  // inverse ratio, used only for the top and bottom case.
  const int r = RoundToInt(static_cast<long double>(aspect.Long) / aspect.Short * 10000);
  const int r2 = RoundToInt(static_cast<long double>(aspect.Short) / aspect.Long * 10000);
  CellFit fit{MarginSides::None, kCellViewMargin, w, h};
  if (r < 15000) {
    fit.sides = MarginSides::LeftRight;
    fit.margin = MarginKeepingAPixel(
        w, RoundToInt((w - static_cast<long double>(qint64(h) * r) / 10000) / 2));
    fit.printAreaWidth = w - 2 * fit.margin;
  } else if (r > 15000) {
    fit.sides = MarginSides::TopBottom;
    fit.margin = MarginKeepingAPixel(
        h, RoundToInt((h - static_cast<long double>(qint64(w) * r2) / 10000) / 2));
    fit.printAreaHeight = h - 2 * fit.margin;
  }
  return fit;
}

QMargins CellViewMargins(const CellFit& fit) {
  const int m = kCellViewMargin, d = m + fit.margin;
  switch (fit.sides) {
    case MarginSides::LeftRight:
      return QMargins(d, m, d, m);
    case MarginSides::TopBottom:
      return QMargins(m, d, m, d);
    case MarginSides::None:
      break;
  }
  return QMargins(m, m, m, m);
}

QSize PhotoCellSize(QSize flowPanel) {
  return QSize(RoundToInt((flowPanel.width() - 6) / 3.0L),
               RoundToInt((flowPanel.height() - 6) / 2.0L));
}

}  // namespace station
