// The peak memory of one job's photo preparation, for zooms from 0.0001 to
// 100 and photographs up to 300 megapixels, each in a process of its own:
// ours beside the whole way (the fitted photograph made whole, then cut, as
// the server did before the working bound), against the target of twice the
// photograph decoded at the print's decode scale plus 64 MB.
#include <cstddef>
#include <cstdio>
// libjpeg needs size_t and FILE declared first.
#include <jpeglib.h>
#include <png.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/benchtools.h"
#include "imaging/imagefile.h"
#include "printjob/framing.h"
#include "server/preparephoto.h"
#include "tests/server/samplejobs.h"

namespace {

using server::FitWay;

// A 152 x 102 mm print framed in the station's 237 x 158 panel, sharpened
// and levelled.
server::TServerJob Job(const QString& photo, double zoom, double divisor) {
  server::TServerJob j = server::test::FramedJob(photo, zoom, divisor);
  j.sharp = 5;
  j.durum = true;
  return j;
}

// In the child: one preparation; prints the peak resident size before it and
// after it, and what came of it.
int MeasureOne(const QString& photo, double zoom, double divisor, FitWay way) {
  QTemporaryDir dir;
  server::test::NeutralColours row;
  server::WorkingView view;
  server::TServerJob job = Job(photo, zoom, divisor);
  const long before = benchtools::PeakKb();
  QString outcome = "printed";
  try {
    server::PreparePhoto(job, row, view, QDir(dir.path()).filePath("pk.bmp"), way);
  } catch (const std::exception&) {
    outcome = "refused";
  }
  std::printf("%ld %ld %s\n", before, benchtools::PeakKb(), outcome.toUtf8().constData());
  return 0;
}

// A photograph-like JPEG of w x h written row by row (no picture of that
// size is ever held).
void WriteJpeg(const QString& path, int w, int h) {
  FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(size_t(w) * 3);
  std::mt19937 rng(5);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int n = int(rng() % 16);
      row[size_t(x) * 3] = JSAMPLE((x * 255 / w + n) & 0xFF);
      row[size_t(x) * 3 + 1] = JSAMPLE((y * 255 / h + n) & 0xFF);
      row[size_t(x) * 3 + 2] = JSAMPLE(128 + n);
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
}

// A flat two-colour PNG of w x h written row by row: a small file that
// decodes to w x h pixels.
void WritePng(const QString& path, int w, int h) {
  FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(size_t(w) * 3, 0);
  for (int x = 0; x < w / 2; ++x) row[size_t(x) * 3] = 255;
  for (int y = 0; y < h; ++y) png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

QString Picture(const QString& dir, const char* kind, int w, int h) {
  const QString path = QStringLiteral("%1/%2x%3.%4").arg(dir).arg(w).arg(h).arg(kind);
  if (QFile::exists(path)) return path;
  std::printf("(making %s)\n", path.toUtf8().constData());
  std::fflush(stdout);
  const QString partial = path + ".part";
  if (QString(kind) == "jpg")
    WriteJpeg(partial, w, h);
  else
    WritePng(partial, w, h);
  QFile::rename(partial, path);
  return path;
}

// The photograph as the job decodes it for its fit (MB): a JPEG at the
// smallest DCT scale n/8 that covers the fitted size, a PNG beyond the
// working bound reduced by the whole factor that still covers it, else whole.
double DecodedMb(const QString& photo, double zoom, double divisor) {
  server::TServerJob job = Job(photo, zoom, divisor);
  const qint64 bound = server::WorkingBound(job);
  const imaging::ImageParams p = imaging::ReadParams(photo);
  const QSize original(p.width, p.height);
  server::PrintSizeToPixels(job);
  const QSize panel(job.panelw, job.panelh);
  if (printjob::FitTarget({job.layout.pwidth, job.layout.pheight}, zoom,
                          printjob::FillsByHeight(panel, original)) > 1e8)
    return 0;  // refused before anything is decoded
  const printjob::FitPlan plan =
      printjob::PlanFit(panel, {job.layout.pwidth, job.layout.pheight}, zoom, original);
  QSize needed = printjob::FittedSize(original, plan);
  if (plan.turn) needed.transpose();
  QSize decoded = original;
  if (needed.width() < original.width() && needed.height() < original.height()) {
    if (p.format == "jpeg") {
      for (int n = 1; n <= 8; ++n) {
        const QSize s((original.width() * n + 7) / 8, (original.height() * n + 7) / 8);
        if (n == 8 || (s.width() >= needed.width() && s.height() >= needed.height())) {
          decoded = s;
          break;
        }
      }
    } else if (qint64(original.width()) * original.height() > bound) {
      const int k =
          std::min(original.width() / needed.width(), original.height() / needed.height());
      if (k >= 2) decoded = imaging::ReducedSize(original, k);
    }
  }
  return double(decoded.width()) * decoded.height() * 3 / 1e6;
}

struct Measured {
  double mb = -1;
  QString outcome;
};

Measured Run(const char* self, const QString& photo, double zoom, double divisor, FitWay way) {
  QProcess child;
  child.start(self, {"--one", photo, QString::number(zoom, 'g', 17), QString::number(divisor),
                     way == FitWay::kWhole ? "whole" : "bound"});
  if (!child.waitForFinished(600000)) return {};
  long before = 0, peak = 0;
  char outcome[32] = {};
  if (std::sscanf(child.readAllStandardOutput().constData(), "%ld %ld %31s", &before, &peak,
                  outcome) != 3)
    return {-1, child.exitStatus() == QProcess::CrashExit ? "killed" : "failed"};
  return {(peak - before) / 1024.0, outcome};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 6 && QString(argv[1]) == "--one")
    return MeasureOne(argv[2], QString(argv[3]).toDouble(), QString(argv[4]).toDouble(),
                      QString(argv[5]) == "whole" ? FitWay::kWhole : FitWay::kByBound);
  const QString dir = QCoreApplication::applicationDirPath() + "/pictures";
  QDir().mkpath(dir);
  const QString photos[] = {Picture(dir, "jpg", 6000, 4000), Picture(dir, "jpg", 21000, 14000),
                            Picture(dir, "png", 16000, 16000), Picture(dir, "png", 21000, 14000)};
  struct Zoom {
    double zoom, divisor;
  };
  const Zoom zooms[] = {{1e-4, 0}, {1e-3, 0}, {0.01, 0}, {0.1, 0},   {0.5, 0},
                        {1, 0},    {2, 2},    {10, 10},  {100, 100}, {100, 0}};
  // The whole way is only run where its fitted photograph stays below this.
  constexpr double kWholeWayLimitMb = 3000;
  std::printf("%-24s %8s %8s %11s %9s %9s %8s  %s\n", "photograph", "zoom", "divisor", "decoded MB",
              "ours MB", "whole MB", "target", "result");
  bool met = true;
  for (const QString& photo : photos) {
    const imaging::ImageParams p = imaging::ReadParams(photo);
    for (const Zoom& z : zooms) {
      const double decoded = DecodedMb(photo, z.zoom, z.divisor);
      const double target = 2 * decoded + 64;
      const Measured ours = Run(argv[0], photo, z.zoom, z.divisor, FitWay::kByBound);
      const double fittedMb = 1794.0 * 1794.0 * 3 / 1e6 / (z.zoom < 1 ? z.zoom * z.zoom : 1);
      Measured whole;
      if (fittedMb < kWholeWayLimitMb && ours.outcome == "printed")
        whole = Run(argv[0], photo, z.zoom, z.divisor, FitWay::kWhole);
      const bool ok = ours.mb >= 0 && ours.mb <= target;
      met = met && ok;
      std::printf(
          "%-24s %8g %8g %11.1f %9.1f %9s %8.0f  %s%s\n",
          QStringLiteral("%1 %2x%3").arg(p.format).arg(p.width).arg(p.height).toUtf8().constData(),
          z.zoom, z.divisor, decoded, ours.mb,
          whole.mb >= 0 ? QString::number(whole.mb, 'f', 1).toUtf8().constData() : "-", target,
          ours.outcome.toUtf8().constData(), ok ? "" : "  OVER THE TARGET");
      std::fflush(stdout);
    }
  }
  std::printf(
      "divisor: the print-size divisors (0: none; zoom 100 without them is refused); "
      "target: 2 x decoded + 64 MB; %s\n",
      met ? "every job within its target" : "SOME JOBS OVER THEIR TARGET");
  return met ? 0 : 1;
}
