#pragma once

// The framing that a photo cell records and the server replays: how a
// photograph is turned and filled into the print area, and the view steps
// that rebuild on the full-size photograph what the operator saw.

#include <QPoint>
#include <QSize>

#include "imaging/viewgeometry.h"

namespace printjob {

// The turn of a portrait or square photograph to landscape (clockwise).
inline constexpr int kPortraitTurn = -90;

// The turn rule: a photograph that is not wider than high is turned.
bool NeedsPortraitTurn(QSize photo);

// The aspects that the fill rule compares, in double precision: the print
// area's height / width and the photograph's short side / long side.
double PanelAspect(QSize panel);
double PhotoAspect(QSize photo);

// The fill rule: the photograph fills the panel by its height when the
// panel's aspect is above the photograph's (strictly), else by its width.
// Either way it covers the whole panel; the overflow lies on its long side.
bool FillsByHeight(QSize panel, QSize photo);

// How a photograph is brought to print size before its framing is replayed.
struct FitPlan {
  bool turn = false;       // turned by kPortraitTurn first
  bool fitHeight = false;  // resampled to a new height and fitted to the view's height
  int target = 0;          // the new height (fitHeight) or width
};

// The turn and fit of a photograph of this size, for a panel with an area,
// the print size in pixels (pwidth x pheight) and the zoom relative to the
// fill. The fitted side is the print's short side when the height is filled
// and its long side when the width is, divided by the zoom when it is below
// 1, whichever of pwidth and pheight is the longer.
FitPlan PlanFit(QSize panel, QSize print, double zoom, QSize photo);

// The plan's target before rounding, in extended precision: what a check
// looks at before a plan with a side beyond whole numbers is made.
long double FitTarget(QSize print, double zoom, bool fitHeight);

// The photograph's size after the turn and the fit: the fitted side is the
// plan's target, the other follows the original aspect, as a resample with
// that side left free gives it.
QSize FittedSize(QSize original, const FitPlan& plan);

// The fill of a view: fitted to its height or width, then centred, as a
// photo cell shows a photograph once it is loaded.
void FillView(imaging::ViewGeometry& view, bool byHeight);

// The view that rebuilds the operator's framing on the fitted photograph:
// the panel filled, zoomed to the fill zoom divided by zoom, scrolled to
// scroll.y() and then scroll.x() (screen pixels). Its CropRect is the part
// of the photograph that the operator saw.
imaging::ViewGeometry ReplayFraming(QSize panel, QSize fitted, bool fitHeight, double zoom,
                                    QPoint scroll);

}  // namespace printjob
