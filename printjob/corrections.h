#pragma once

// The corrections that the server makes to a framed photograph, in their
// order, around the cut to what the operator saw.

#include <QRect>

#include "imaging/image.h"
#include "imaging/operations.h"

namespace printjob {

// A job's corrections: the channel's sharpen, automatic levels, hue and
// saturation, and the operator's five strip values.
struct TCorrections {
  int sharp = 0;
  bool levels = false;
  imaging::StripValues strip;
  int hue = 0;
  int sat = 0;
};

// The print of a framed photograph: the fitted photograph sharpened as a
// whole (intensity sharp, neighbourhood 2, when sharp is above 0), so the
// edges of the cut see their neighbours; cut to shown (image pixels, white
// outside the photograph); then automatic levels when asked (measured over
// the whole cut), the five strip corrections in the strip's order, and hue
// and saturation with a lightness change of 1. The corrections change the
// photograph only: around it the print stays white paper, as the view shows
// it. The resolution is kept.
imaging::Image CorrectedPrint(imaging::Image fitted, const QRect& shown, const TCorrections& c);

// How many pixels around the shown part the sharpening reads: a cut of the
// fitted photograph with this margin gives the same print.
int CorrectionReach(const TCorrections& c);

}  // namespace printjob
