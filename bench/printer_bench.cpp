// Printer benchmarks: how long the operator's page waits to be made safe in
// the spool file, and how long the end of a document takes to render its PDF.
// No CUPS job is sent.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <random>

#include "platform/printer/spool.h"

namespace {

using namespace platform;

// A photograph-like page: noise over a gradient compresses as photographs do.
QImage PhotoPage(int w, int h) {
  QImage img(w, h, QImage::Format_RGB888);
  std::mt19937 rng(7);
  for (int y = 0; y < h; ++y) {
    uchar* line = img.scanLine(y);
    for (int x = 0; x < w; ++x) {
      const int n = int(rng() % 24);
      line[3 * x] = uchar((x * 255 / w + n) & 0xFF);
      line[3 * x + 1] = uchar((y * 255 / h + n) & 0xFF);
      line[3 * x + 2] = uchar(128 + n);
    }
  }
  return img;
}

SpoolHeader Header(int w, int l) {
  SpoolHeader h;
  h.destination = "RaveltPDF";
  h.title = "bench";
  h.pageWidth = w;
  h.pageLength = l;
  return h;
}

// One 152 x 1000 mm roll page at 300 dpi (1795 x 11811 pixels).
void BM_SpoolRollPage(benchmark::State& state) {
  QTemporaryDir dir;
  const SpoolPage page{{PhotoPage(1795, 11811), 300, 300}};
  SpoolWriter w(dir.path(), Header(1520, 10000));
  for (auto _ : state) w.AddPage(page);
}
BENCHMARK(BM_SpoolRollPage)->Unit(benchmark::kMillisecond)->Iterations(5);

// One 102 x 152 mm print at 300 dpi.
void BM_SpoolPrintPage(benchmark::State& state) {
  QTemporaryDir dir;
  const SpoolPage page{{PhotoPage(1204, 1794), 300, 300}};
  SpoolWriter w(dir.path(), Header(1020, 1520));
  for (auto _ : state) w.AddPage(page);
}
BENCHMARK(BM_SpoolPrintPage)->Unit(benchmark::kMillisecond)->Iterations(20);

// A recovered document of ten 102 x 152 mm pages rendered again from its
// spool file (a live document renders each page as it is finished).
void BM_RenderTenPagePdf(benchmark::State& state) {
  QTemporaryDir dir;
  const SpoolPage page{{PhotoPage(1204, 1794), 300, 300}};
  QString path;
  {
    SpoolWriter w(dir.path(), Header(1020, 1520));
    for (int i = 0; i < 10; ++i) w.AddPage(page);
    path = w.Path();
  }
  for (auto _ : state) benchmark::DoNotOptimize(RenderSpoolToPdf(path, dir.filePath("out.pdf")));
}
BENCHMARK(BM_RenderTenPagePdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
