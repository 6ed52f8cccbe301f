#include "server/preparephoto.h"

#include <algorithm>

#include "imaging/imagefile.h"
#include "imaging/operations.h"
#include "imaging/viewgeometry.h"
#include "platform/rounding.h"
#include "printjob/units.h"

namespace server {

void PrintSizeToPixels(TServerJob& job) {
  job.layout.pwidth = printjob::TenthsToPixels(job.layout.pwidth, job.printersagsol);
  job.layout.pheight = printjob::TenthsToPixels(job.layout.pheight, job.printeraltust);
}

FitPlan PlanFit(const TServerJob& job, QSize photo) {
  if (job.panelw <= 0 || job.panelh <= 0)
    throw JobError(QStringLiteral("Print job %1: the panel of %2 x %3 has no area")
                       .arg(job.yol)
                       .arg(job.panelw)
                       .arg(job.panelh));
  const int w = photo.width(), h = photo.height();
  const double shortSide = w < h ? w : h;
  const double longSide = w < h ? h : w;
  const double panelRatio = double(job.panelh) / double(job.panelw);
  const double photoRatio = shortSide / longSide;
  FitPlan plan;
  plan.turn = !(w > h);
  plan.fitHeight = panelRatio > photoRatio;
  if (job.zoom < 1) {
    const int side = plan.fitHeight ? job.layout.pheight : job.layout.pwidth;
    plan.target = int(platform::Round(static_cast<long double>(side) / job.zoom));
  } else {
    plan.target = plan.fitHeight ? std::min(job.layout.pwidth, job.layout.pheight)
                                 : std::max(job.layout.pwidth, job.layout.pheight);
  }
  return plan;
}

namespace {

// The photograph's size after the turn and the fit: the fitted side is the
// plan's target, the other follows the original aspect, as a resample with
// that side left free would give it.
QSize FittedSize(QSize original, const FitPlan& plan) {
  const QSize turned = plan.turn ? original.transposed() : original;
  const long double w = turned.width(), h = turned.height();
  auto follow = [](long double v) { return std::max(1, int(platform::Round(v))); };
  if (plan.fitHeight) return QSize(follow(plan.target * w / h), plan.target);
  return QSize(plan.target, follow(plan.target * h / w));
}

// Loads no more of a JPEG than the fitted size needs (a reduced DCT decode).
imaging::Image LoadForFit(const QString& path, QSize original, QSize fitted, bool turn) {
  const QSize needed = turn ? fitted.transposed() : fitted;
  if (needed.width() >= original.width() || needed.height() >= original.height())
    return imaging::Load(path);
  return imaging::LoadAtLeast(path, needed);
}

void ApplyColours(imaging::Image& image, const TServerJob& job, const printjob::RowReader& row) {
  imaging::StripValues strip;
  strip.cyan = row.Integer("renkR");
  strip.magenta = row.Integer("renkG");
  strip.yellow = row.Integer("renkB");
  strip.contrast = ReadDecimalColumn(row, "renkK");
  strip.gamma = ReadDecimalColumn(row, "renkL");
  if (!(strip.gamma > 0))
    throw JobError(QStringLiteral("Print job %1: column renkL: gamma %2 is not above 0")
                       .arg(job.yol)
                       .arg(strip.gamma));
  imaging::ApplyStripCorrections(image, strip);
  imaging::HSLvar(image, job.hue, job.sat, 1);
}

}  // namespace

void PreparePhoto(TServerJob& job, const printjob::RowReader& row, WorkingView& view,
                  const QString& output) {
  view.client = QSize(job.panelw, job.panelh);
  const imaging::ImageParams params = imaging::ReadParams(job.yol);
  const QSize original(params.width, params.height);
  PrintSizeToPixels(job);
  const FitPlan plan = PlanFit(job, original);
  const QSize fitted = FittedSize(original, plan);

  view.image = LoadForFit(job.yol, original, fitted, plan.turn);
  if (plan.turn) imaging::Rotate(view.image, -90);
  imaging::Resample(view.image, fitted.width(), fitted.height(), imaging::Filter::kHermite);
  view.image.SetDpi(300);

  imaging::ViewGeometry geometry(view.client, view.image.Size());
  if (plan.fitHeight)
    geometry.FitToHeight();
  else
    geometry.FitToWidth();
  if (job.sharp > 0) imaging::Sharpen(view.image, job.sharp, 2);
  geometry.CenterImage();
  geometry.SetZoom(geometry.Zoom() / job.zoom);
  geometry.SetViewY(job.scrollY);
  geometry.SetViewX(job.scrollX);
  view.image = imaging::Crop(view.image, geometry.CropRect());

  if (job.durum) imaging::StretchValues(view.image, imaging::AutoCalcBWValues(view.image));
  ApplyColours(view.image, job, row);
  view.image.SetDpi(300);
  imaging::Save(view.image, output);
}

}  // namespace server
