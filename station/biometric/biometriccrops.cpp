#include "station/biometric/biometriccrops.h"

#include <algorithm>
#include <cmath>

#include "platform/rounding.h"
#include "printjob/framing.h"

namespace station {

namespace {

using platform::Round;
using platform::Trunc;

// The ratios of one face kind, all of the face rectangle's sides.
struct FaceRatios {
  long double raise;      // of h: the box reaches this far above the found face
  long double bioTop;     // of h
  long double bioBottom;  // of h
  long double bioSide;    // of w
  long double idTop;      // of h
  long double idBottom;   // of h
};

constexpr FaceRatios kMale{0.2861L, 0.0936L, 0.2078L, 0.1265L, 0.25L, 1.25L};
constexpr FaceRatios kFemale{0.1069L, 0.2167L, 0.2139L, 0.1012L, 0.29L, 1.21L};
// The identity photo's side margin, of h for both kinds.
constexpr long double kIdSide = 0.5475L;

int Cut(long double ratio, int side) { return int(Trunc(ratio * side)); }

// The box of a face: from x, y - R to x + w, y + h, inclusive.
QRect FaceBox(const QRect& face, long double raise) {
  const int r = Cut(raise, face.height());
  return QRect(QPoint(face.x(), face.y() - r),
               QPoint(face.x() + face.width(), face.y() + face.height()));
}

void IdentityMargins(CropMargins& m, const FaceRatios& ratios, int h) {
  m.idBottom = Cut(ratios.idBottom, h);
  m.idTop = Cut(ratios.idTop, h);
  m.idSide = Cut(kIdSide, h);
}

// The crops of a fresh detection: the re-cut's, the biometric one moved down
// by shift.
Detection Finish(const QRect& box, const CropMargins& m, double shift) {
  Detection d{box, Recut(box, m), m};
  d.crops.biometric.translate(0, WholeMargin(shift));
  return d;
}

}  // namespace

int WholeMargin(double margin) { return int(std::ceil(margin)); }

qint32 ExtraX(int w, int widthMm) {
  return widthMm > 35 ? qint32(Round(w - (35.0L / widthMm) * w)) : 0;
}

qint32 ExtraY(int h, int heightMm) {
  return heightMm > 45 ? qint32(Round(h - (45.0L / heightMm) * h)) : 0;
}

bool HasCropModes(int widthMm, int heightMm) { return widthMm == 50 && heightMm == 60; }

Detection Detect(const QRect& face, int widthMm, int heightMm, CropMode mode) {
  const int w = face.width();
  const int h = face.height();
  CropMargins m;
  m.extraX = ExtraX(w, widthMm);
  m.extraY = ExtraY(h, heightMm);
  // "Ölçüye Sığdır" adds half the extras, exactly; every other size the whole.
  const bool fit = HasCropModes(widthMm, heightMm) && mode == CropMode::kFitToSize;
  const long double share = fit ? 0.5L : 1.0L;
  m.bioTop = double(Cut(kMale.bioTop, h) + m.extraY * share);
  m.bioBottom = double(Cut(kMale.bioBottom, h) + m.extraY * share);
  m.bioSide = double(Cut(kMale.bioSide, w) + m.extraX * share);
  if (HasCropModes(widthMm, heightMm) && mode == CropMode::kStandard)
    m.standardShift = double(Round(h - h / 1.2L));
  IdentityMargins(m, kMale, h);
  return Finish(FaceBox(face, kMale.raise), m, m.standardShift);
}

Detection DetectFemale(const QRect& face, const CropMargins& previous) {
  const int w = face.width();
  const int h = face.height();
  CropMargins m = previous;
  m.bioTop = Cut(kFemale.bioTop, h);
  m.bioBottom = Cut(kFemale.bioBottom, h);
  m.bioSide = Cut(kFemale.bioSide, w);
  IdentityMargins(m, kFemale, h);
  return Finish(FaceBox(face, kFemale.raise), m, 0);
}

Crops Recut(const QRect& box, const CropMargins& m) {
  auto around = [&box](double top, double bottom, double side) {
    const int s = WholeMargin(side);
    return QRect(QPoint(box.left() - s, box.top() - WholeMargin(top)),
                 QPoint(box.right() + s, box.bottom() + WholeMargin(bottom)));
  };
  return {around(m.bioTop, m.bioBottom, m.bioSide), around(m.idTop, m.idBottom, m.idSide)};
}

QSize PrintPanel(const printjob::TChannelLayout& channel) {
  const int w = channel.baskieni, h = channel.baskiboyu;
  return QSize(std::max(w, h), std::min(w, h));
}

QRect PrintedPart(QSize crop, const printjob::TChannelLayout& channel) {
  const QRect whole(QPoint(0, 0), crop);
  const QSize panel = PrintPanel(channel);
  if (crop.isEmpty() || panel.isEmpty()) return whole;
  // The print's width / height in the crop's own orientation: the server
  // turns a crop that is not wider than high to landscape.
  const long double aspect = printjob::NeedsPortraitTurn(crop)
                                 ? (long double)panel.height() / panel.width()
                                 : (long double)panel.width() / panel.height();
  int w = crop.width(), h = crop.height();
  if (w > h * aspect)
    w = std::max(1, int(Round(h * aspect)));
  else
    h = std::max(1, int(Round(w / aspect)));
  return QRect((crop.width() - w) / 2, (crop.height() - h) / 2, w, h);
}

QRect MoveBox(const QRect& box, int dx, int dy) { return box.translated(dx, dy); }

QRect GrowBox(const QRect& box) {
  return QRect(box.left(), box.top(), int(Round(box.width() * 1.01L)),
               int(Round(box.height() * 1.01L)));
}

QRect ShrinkBox(const QRect& box) {
  return QRect(box.left(), box.top(), int(Round(box.width() / 1.01L)),
               int(Round(box.height() / 1.01L)));
}

}  // namespace station
