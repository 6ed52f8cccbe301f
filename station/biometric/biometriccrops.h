#pragma once

// The biometric panel's numbers, without a window: the face box around a
// found face, the margins of the biometric and identity-photo crops by print
// size and mode, the two crops, and the box's steps. Every rectangle is in
// photograph pixels with inclusive corners (QRect's left/top/right/bottom), so
// a crop of (l, t)-(r, b) is (r - l + 1) x (b - t + 1) pixels. Products and
// quotients are taken in extended precision with Trunc and half-to-even Round.

#include <QRect>
#include <QSize>
#include <QtGlobal>

#include "printjob/channellayout.h"

namespace station {

// The two items of Baskimodu, looked at only for 50 x 60 mm prints.
enum class CropMode { kStandard = 0, kFitToSize = 1 };

// The crop state a detection leaves for the re-cuts of the box. The margins
// are whole pixel counts, except in the "Ölçüye Sığdır" mode where the three
// biometric margins can end in one half.
struct CropMargins {
  qint32 extraX = 0;  // extra side margin for prints wider than 35 mm
  qint32 extraY = 0;  // extra top and bottom margin for prints taller than 45 mm
  double bioTop = 0;
  double bioBottom = 0;
  double bioSide = 0;
  double idTop = 0;
  double idBottom = 0;
  double idSide = 0;
  double standardShift = 0;  // downward shift of the first biometric crop ("Standart", 50 x 60)

  bool operator==(const CropMargins&) const = default;
};

// Both crops.
struct Crops {
  QRect biometric;
  QRect identity;
};

// What a detection makes of the found face rectangle.
struct Detection {
  QRect box;  // the red face box
  Crops crops;
  CropMargins margins;
};

// A margin as a whole pixel count: a half pixel is rounded up, so a crop is
// never narrower than its margins ask. The detection and every re-cut use it.
int WholeMargin(double margin);

// ExtraX and ExtraY of a print size (mm) for a face of w x h pixels.
qint32 ExtraX(int w, int widthMm);
qint32 ExtraY(int h, int heightMm);

// True for the one print size whose crop mode is chosen: exactly 50 x 60 mm.
bool HasCropModes(int widthMm, int heightMm);

// The detection on a print size (the smaller side first) and mode.
Detection Detect(const QRect& face, int widthMm, int heightMm, CropMode mode);

// The detection with the ratios of the female face. ExtraX, ExtraY and the
// standard shift are neither used nor changed: they are taken from previous.
Detection DetectFemale(const QRect& face, const CropMargins& previous);

// Both crops cut again around a moved or resized box; no standard shift.
Crops Recut(const QRect& box, const CropMargins& margins);

// The panel that a crop's row records: the channel's print size in
// millimetres, the longer side across.
QSize PrintPanel(const printjob::TChannelLayout& channel);

// The part of a crop that its row sends and prints on channel, in the
// crop's pixels: the largest centred rectangle of the print's aspect. The
// server fills the print with a photograph and keeps what its panel shows
// from the top-left corner, so a crop of another aspect would lose a strip
// on one side, off the face's centre; cut to the print's aspect it prints
// whole. The whole crop for a channel without a print size.
QRect PrintedPart(QSize crop, const printjob::TChannelLayout& channel);

// The box's steps: moved by (dx, dy), size kept.
QRect MoveBox(const QRect& box, int dx, int dy);
// Width and height times 1.01 (grow) or divided by 1.01 (shrink), each
// rounded half to even; the left and top edges stay.
QRect GrowBox(const QRect& box);
QRect ShrinkBox(const QRect& box);

}  // namespace station
