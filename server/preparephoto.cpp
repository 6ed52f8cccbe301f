#include "server/preparephoto.h"

#include "imaging/imagefile.h"
#include "imaging/operations.h"
#include "printjob/corrections.h"
#include "printjob/framing.h"
#include "printjob/units.h"

namespace server {

void PrintSizeToPixels(TServerJob& job) {
  job.layout.pwidth = printjob::TenthsToPixels(job.layout.pwidth, job.printersagsol);
  job.layout.pheight = printjob::TenthsToPixels(job.layout.pheight, job.printeraltust);
}

namespace {

// The prepared photograph's resolution, the density of the pages it is laid
// on: 11.8 pixels per millimetre print at their size.
constexpr double kPreparedDpi = 300.0;

// Loads no more of a JPEG than the fitted size needs (a reduced DCT decode).
imaging::Image LoadForFit(const QString& path, QSize original, QSize fitted, bool turn) {
  const QSize needed = turn ? fitted.transposed() : fitted;
  if (needed.width() >= original.width() || needed.height() >= original.height())
    return imaging::Load(path);
  return imaging::LoadAtLeast(path, needed);
}

// The job's corrections, the colour values read from its queue row.
printjob::TCorrections ReadCorrections(const TServerJob& job, const printjob::RowReader& row) {
  printjob::TCorrections c;
  c.sharp = job.sharp;
  c.levels = job.durum;
  c.strip.cyan = row.Integer("renkR");
  c.strip.magenta = row.Integer("renkG");
  c.strip.yellow = row.Integer("renkB");
  c.strip.contrast = ReadDecimalColumn(row, "renkK");
  c.strip.gamma = ReadDecimalColumn(row, "renkL");
  if (!(c.strip.gamma > 0))
    throw JobError(QStringLiteral("Print job %1: column renkL: gamma %2 is not above 0")
                       .arg(job.yol)
                       .arg(c.strip.gamma));
  c.hue = job.hue;
  c.sat = job.sat;
  return c;
}

}  // namespace

void PreparePhoto(TServerJob& job, const printjob::RowReader& row, WorkingView& view,
                  const QString& output) {
  view.client = QSize(job.panelw, job.panelh);
  const imaging::ImageParams params = imaging::ReadParams(job.yol);
  const QSize original(params.width, params.height);
  PrintSizeToPixels(job);
  if (view.client.isEmpty())
    throw JobError(QStringLiteral("Print job %1: the panel of %2 x %3 has no area")
                       .arg(job.yol)
                       .arg(job.panelw)
                       .arg(job.panelh));
  const printjob::FitPlan plan = printjob::PlanFit(
      view.client, QSize(job.layout.pwidth, job.layout.pheight), job.zoom, original);
  const QSize fitted = printjob::FittedSize(original, plan);

  view.image = LoadForFit(job.yol, original, fitted, plan.turn);
  if (plan.turn) imaging::Rotate(view.image, printjob::kPortraitTurn);
  imaging::Resample(view.image, fitted.width(), fitted.height(), imaging::Filter::kHermite);
  view.image.SetDpi(kPreparedDpi);

  const imaging::ViewGeometry framing = printjob::ReplayFraming(
      view.client, view.image.Size(), plan.fitHeight, job.zoom, QPoint(job.scrollX, job.scrollY));
  view.image = printjob::CorrectedPrint(std::move(view.image), framing.CropRect(),
                                        ReadCorrections(job, row));
  view.image.SetDpi(kPreparedDpi);
  imaging::Save(view.image, output);
}

}  // namespace server
