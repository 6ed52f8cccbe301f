#include "server/preparephoto.h"

#include <algorithm>
#include <cmath>

#include "imaging/imagefile.h"
#include "imaging/operations.h"
#include "platform/convert.h"
#include "platform/messages.h"
#include "printjob/corrections.h"
#include "printjob/framing.h"
#include "printjob/units.h"

namespace server {

namespace msg = platform::msg;

void PrintSizeToPixels(TServerJob& job) {
  job.layout.pwidth = printjob::TenthsToPixels(job.layout.pwidth, job.printersagsol);
  job.layout.pheight = printjob::TenthsToPixels(job.layout.pheight, job.printeraltust);
}

namespace {

// The prepared photograph's resolution, the density of the pages it is laid
// on: 11.8 pixels per millimetre print at their size.
constexpr double kPreparedDpi = 300.0;

// A job's pictures stay within this many times the print's pixels: a fitted
// photograph that would be larger has only the part that the print shows
// brought to print size, and a PNG that is larger is reduced while it is
// read. Every framing that the station writes stays within it, the print
// showing about the print's pixels, so such framings take the plain way.
constexpr qint64 kWorkingBoundFactor = 2;

// The longest fitted side that a framing is replayed on (pixels). A zoom
// that enlarges the photograph further shows a fraction of one of its
// pixels; such a row is refused.
constexpr long double kMaxFittedSide = 1e8;

qint64 Pixels(QSize s) { return qint64(s.width()) * s.height(); }
QString Number(long double v) { return platform::FloatToStr(v); }

[[noreturn]] void Refuse(const TServerJob& job, const QString& column, const QString& value,
                         const QString& reason) {
  throw ColumnError(job.yol, column, value, reason);
}

// The framing columns that no photograph can be framed with, refused before
// anything is loaded.
void CheckFramingColumns(const TServerJob& job) {
  for (const auto& [column, side] : {std::pair{"panelw", job.panelw}, {"panelh", job.panelh}}) {
    if (side <= 0) Refuse(job, column, QString::number(side), msg::PanelWithoutArea());
    if (side > kMaxFittedSide)
      Refuse(job, column, QString::number(side), msg::LargerThanAnyPanel());
  }
  if (!(job.zoom > 0) || !std::isfinite(job.zoom))
    Refuse(job, "zoom", Number(job.zoom), msg::NotAZoom());
  for (const auto& [column, divisor] :
       {std::pair{"printersagsol", job.printersagsol}, {"printeraltust", job.printeraltust}}) {
    if (!(divisor >= 0) || !std::isfinite(divisor))
      Refuse(job, column, Number(divisor), msg::NotAPrintSizeDivisor());
  }
  for (const auto& [column, tenths] :
       {std::pair{"pwidth", job.layout.pwidth}, {"pheight", job.layout.pheight}}) {
    if (tenths <= 0) Refuse(job, column, QString::number(tenths), msg::NotAPrintSize());
    if (printjob::TenthsToExactPixels(tenths) > kMaxFittedSide)
      Refuse(job, column, QString::number(tenths), msg::LargerThanAnyPrint());
  }
}

// The print in pixels after the divisors: each side at least one pixel.
void CheckPrintPixels(const TServerJob& job, const TServerJob& before) {
  if (job.layout.pwidth < 1)
    Refuse(job, "printersagsol", Number(job.printersagsol),
           msg::PrintWithoutPixelAcross(before.layout.pwidth));
  if (job.layout.pheight < 1)
    Refuse(job, "printeraltust", Number(job.printeraltust),
           msg::PrintWithoutPixelDown(before.layout.pheight));
}

// The fitted photograph and the view over it in whole pixels: a zoom that
// enlarges beyond kMaxFittedSide is refused before any side is rounded.
void CheckFittedSides(const TServerJob& job, QSize panel, QSize original) {
  const QSize print(job.layout.pwidth, job.layout.pheight);
  const bool byHeight = printjob::FillsByHeight(panel, original);
  const QSize turned = printjob::NeedsPortraitTurn(original) ? original.transposed() : original;
  const long double target = printjob::FitTarget(print, job.zoom, byHeight);
  const long double other = byHeight ? target * turned.width() / turned.height()
                                     : target * turned.height() / turned.width();
  const long double view = std::max(panel.width(), panel.height()) / (long double)job.zoom;
  const long double longest = std::max({target, other, view});
  if (longest > kMaxFittedSide)
    Refuse(job, "zoom", Number(job.zoom),
           msg::EnlargesBeyond(Number(std::round(longest)), Number(kMaxFittedSide)));
}

// The part that the print shows: within the working bound, or the framing
// (zoomed out beyond its print-size divisors) asks for a print larger than
// the print.
void CheckShownPart(const TServerJob& job, QRect shown, QSize print, qint64 bound) {
  if (Pixels(shown.size()) <= bound) return;
  const msg::Framing framing{Number(job.zoom), Number(job.printersagsol), Number(job.printeraltust),
                             job.panelw, job.panelh};
  throw JobError(
      msg::FramingShowsTooMuch(job.yol, framing, shown.size(), kWorkingBoundFactor, print));
}

// How the photograph is decoded for its fit: a JPEG at the DCT scale that
// still covers the fitted size, a PNG larger than the working bound reduced
// by a whole factor while it is read, anything else whole.
struct Decoding {
  enum Kind { kJpegAtLeast, kReduced, kWhole } kind = kWhole;
  QSize needed;    // the fitted size as stored (before the turn)
  int factor = 1;  // kReduced
};

Decoding DecodingFor(const imaging::ImageParams& params, QSize needed, qint64 bound) {
  Decoding d;
  d.needed = needed;
  const QSize original(params.width, params.height);
  const bool larger = needed.width() < original.width() && needed.height() < original.height();
  if (params.format == QLatin1String("jpeg")) {
    if (larger) d.kind = Decoding::kJpegAtLeast;
  } else if (params.format == QLatin1String("png") && Pixels(original) > bound) {
    const int factor =
        std::min(original.width() / needed.width(), original.height() / needed.height());
    if (factor >= 2) {
      d.kind = Decoding::kReduced;
      d.factor = factor;
    }
  }
  return d;
}

imaging::Image LoadWhole(const QString& path, QSize original, const Decoding& d) {
  switch (d.kind) {
    case Decoding::kJpegAtLeast:
      return imaging::LoadAtLeast(path, d.needed);
    case Decoding::kReduced:
      return imaging::LoadReducedPart(
          path, d.factor, QRect(QPoint(0, 0), imaging::ReducedSize(original, d.factor)));
    case Decoding::kWhole:
      break;
  }
  return imaging::Load(path);
}

// A rectangle of the turned photograph in the pixels as stored: the turn by
// kPortraitTurn (clockwise) takes stored (x, y) to (height - 1 - y, x).
QRect StoredRect(QRect turned, QSize stored, bool turn) {
  if (!turn) return turned;
  return QRect(turned.top(), stored.height() - 1 - turned.right(), turned.height(), turned.width());
}

// The fitted photograph's window (fitted pixels), made from no more of the
// photograph than its filter taps reach: the photograph is decoded as the
// plain way decodes it, and a PNG is read only as far as the part needs.
imaging::Image FittedWindow(const QString& path, const imaging::ImageParams& params,
                            const Decoding& d, const printjob::FitPlan& plan, QSize fitted,
                            const QRect& window) {
  const QSize original(params.width, params.height);
  imaging::Image part;
  QSize stored;
  QRect reach;
  if (d.kind == Decoding::kReduced || params.format == QLatin1String("png")) {
    stored = imaging::ReducedSize(original, d.factor);
    const QSize turned = plan.turn ? stored.transposed() : stored;
    reach = imaging::ResampleReach(turned, fitted, window);
    part = imaging::LoadReducedPart(path, d.factor, StoredRect(reach, stored, plan.turn));
  } else {
    imaging::Image whole = LoadWhole(path, original, d);
    stored = whole.Size();
    const QSize turned = plan.turn ? stored.transposed() : stored;
    reach = imaging::ResampleReach(turned, fitted, window);
    part = imaging::Crop(whole, StoredRect(reach, stored, plan.turn));
  }
  if (plan.turn) imaging::Rotate(part, printjob::kPortraitTurn);
  const QSize turned = plan.turn ? stored.transposed() : stored;
  return imaging::ResampledPart(std::move(part), reach.topLeft(), turned, fitted, window);
}

// The job's corrections that its own fields give.
printjob::TCorrections JobCorrections(const TServerJob& job) {
  printjob::TCorrections c;
  c.sharp = job.sharp;
  c.levels = job.durum;
  c.hue = job.hue;
  c.sat = job.sat;
  return c;
}

// The colour values, read from the queue row once the photograph is read,
// as the colour steps come after it: a row whose photograph cannot be read
// reports the photograph, whatever its colour values hold.
void ReadColourColumns(const TServerJob& job, const printjob::RowReader& row,
                       printjob::TCorrections& c) {
  c.strip.cyan = row.Integer("renkR");
  c.strip.magenta = row.Integer("renkG");
  c.strip.yellow = row.Integer("renkB");
  c.strip.contrast = ReadDecimalColumn(row, "renkK");
  c.strip.gamma = ReadDecimalColumn(row, "renkL");
  if (!(c.strip.gamma > 0)) Refuse(job, "renkL", Number(c.strip.gamma), msg::NotAGamma());
}

}  // namespace

qint64 WorkingBound(const TServerJob& job) {
  const qint64 print = qint64(printjob::TenthsToPixels(job.layout.pwidth)) *
                       printjob::TenthsToPixels(job.layout.pheight);
  return kWorkingBoundFactor * print;
}

void PreparePhoto(TServerJob& job, const printjob::RowReader& row, WorkingView& view,
                  const QString& output, FitWay way) {
  CheckFramingColumns(job);
  printjob::TCorrections corrections = JobCorrections(job);
  const qint64 bound = WorkingBound(job);
  view.client = QSize(job.panelw, job.panelh);
  const imaging::ImageParams params = imaging::ReadParams(job.yol);
  const QSize original(params.width, params.height);
  const TServerJob before = job;
  PrintSizeToPixels(job);
  CheckPrintPixels(job, before);
  CheckFittedSides(job, view.client, original);
  const printjob::FitPlan plan = printjob::PlanFit(
      view.client, QSize(job.layout.pwidth, job.layout.pheight), job.zoom, original);
  const QSize fitted = printjob::FittedSize(original, plan);
  const imaging::ViewGeometry framing = printjob::ReplayFraming(
      view.client, fitted, plan.fitHeight, job.zoom, QPoint(job.scrollX, job.scrollY));
  const QRect shown = framing.CropRect();
  CheckShownPart(job, shown,
                 QSize(printjob::TenthsToPixels(before.layout.pwidth),
                       printjob::TenthsToPixels(before.layout.pheight)),
                 bound);
  const Decoding decoding = DecodingFor(params, plan.turn ? fitted.transposed() : fitted, bound);

  const bool whole = way == FitWay::kWhole || (way == FitWay::kByBound && Pixels(fitted) <= bound);
  if (whole) {
    if (decoding.kind == Decoding::kJpegAtLeast && !plan.turn) {
      // Decoded in bands and resampled as they come: the same pixels
      // without the decoded photograph held whole.
      view.image = imaging::LoadAtLeastResampled(job.yol, decoding.needed, fitted,
                                                 imaging::Filter::kHermite);
    } else {
      view.image = LoadWhole(job.yol, original, decoding);
      if (plan.turn) imaging::Rotate(view.image, printjob::kPortraitTurn);
      imaging::Resample(view.image, fitted.width(), fitted.height(), imaging::Filter::kHermite);
    }
    view.image.SetDpi(kPreparedDpi);
    ReadColourColumns(job, row, corrections);
    view.image = printjob::CorrectedPrint(std::move(view.image), shown, corrections);
  } else {
    // Only the shown part, with the margin that the sharpening reads, is
    // brought to print size; outside the photograph the print stays white.
    const int margin = printjob::CorrectionReach(corrections);
    QRect window =
        shown.adjusted(-margin, -margin, margin, margin).intersected(QRect(QPoint(0, 0), fitted));
    // A view always shows some of its photograph; should rounding leave none,
    // one pixel of it beside the shown part keeps the print white.
    if (window.isEmpty()) window = QRect(0, 0, 1, 1);
    imaging::Image part = FittedWindow(job.yol, params, decoding, plan, fitted, window);
    part.SetDpi(kPreparedDpi);
    ReadColourColumns(job, row, corrections);
    view.image =
        printjob::CorrectedPrint(std::move(part), shown.translated(-window.topLeft()), corrections);
  }
  view.image.SetDpi(kPreparedDpi);
  if (!output.isEmpty()) imaging::Save(view.image, output);
}

}  // namespace server
