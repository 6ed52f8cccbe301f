// The server's work on one package job of a 6000 x 4000 JPEG (152 x 102 mm,
// 2 x 2 grid), from queue row to the page handed to the printer, beside
// ImageMagick doing the same preparation and composition; its peak memory;
// and the cost of an idle tick on an empty queue.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "db/dataset.h"
#include "db/printqueue.h"
#include "db/schema.h"
#include "imaging/imagefile.h"
#include "server/printserver.h"
#include "tests/server/samplejobs.h"

namespace {

class CountingPrinter : public server::PrintDocument {
 public:
  int pages = 0;
  bool open = false;
  bool Printing() const override { return open; }
  void SetPrinterIndex(int) override {}
  void LoadSetup(const QString&) override {}
  void BeginDoc(const QString&) override { open = true; }
  void NewPage() override {}
  void PrintPage(const imaging::Image&, const platform::SpoolShares&) override { ++pages; }
  void CompleteShares(const QList<qint32>&, const QByteArray&) override {}
  void EndDoc() override { open = false; }
  QStringList SendKeptDocuments(const std::function<void(const QByteArray&)>&) override {
    return {};
  }
};

class QuietWindow : public server::ServerWindow {
 public:
  void SetStatus(const QString&) override {}
  void SetQueueCount(int) override {}
  void SetTimerEnabled(bool) override {}
  void ProcessEvents() override {}
  void SetBusyCursor(bool) override {}
  void ReportError(const QString& m) override {
    std::fprintf(stderr, "server error: %s\n", m.toUtf8().constData());
  }
};

struct Folder {
  QTemporaryDir dir;
  QString Path(const QString& r) const { return QDir(dir.path()).filePath(r); }
  Folder() {
    QDir(dir.path()).mkpath("img");
    QDir(dir.path()).mkpath("KNL");
    db::CreateDatabase(Path("data.mdb"));
  }
};

QString photoPath() { return qEnvironmentVariable("RAVELT_BENCH_PHOTO"); }

void MakeBigPhoto(const QString& path) {
  imaging::Image image(6000, 4000);
  QPainter p(&image.Q());
  QLinearGradient g(0, 0, 6000, 4000);
  g.setColorAt(0, QColor(200, 40, 30));
  g.setColorAt(0.5, QColor(40, 180, 60));
  g.setColorAt(1, QColor(30, 60, 210));
  p.fillRect(QRect(0, 0, 6000, 4000), g);
  p.end();
  imaging::Save(image, path, 92);
}

printjob::TPrintJob PackageJob(const QString& photo) {
  printjob::TPrintJob j = server::test::PackageJob("BENCH", photo, "basla-bitir");
  j.layout.stepX = j.layout.stepY = 2;
  j.durum = true;
  return j;
}

void Append(const QString& database, const printjob::TPrintJob& job) {
  db::Connection c;
  c.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + database;
  c.Open();
  db::Dataset q(&c);
  q.DeclareFields(db::StationQueueFields());
  q.SetCommandText(db::kQueueCommandText);
  q.Open();
  q.Append();
  printjob::WritePrintJob(q, job);
  q.Post();
}

struct Server {
  Folder folder;
  db::Connection connection;
  CountingPrinter printer;
  QuietWindow window;
  std::unique_ptr<server::PrintServer> server;
  Server() {
    connection.ConnectionString =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder.Path("data.mdb");
    connection.Open();
    server = std::make_unique<server::PrintServer>(connection, printer, window, folder.dir.path());
  }
};

void BM_ServerPackageJob(benchmark::State& state) {
  Server s;
  for (auto _ : state) {
    state.PauseTiming();
    Append(s.folder.Path("data.mdb"), PackageJob(photoPath()));
    state.ResumeTiming();
    s.server->Timer1Timer();
  }
  if (s.printer.pages != int(state.iterations())) state.SkipWithError("pages missing");
}
BENCHMARK(BM_ServerPackageJob)->Unit(benchmark::kMillisecond)->Iterations(5);

// ImageMagick: decode, turn, Hermite resize, crop, levels, gamma, contrast,
// modulate and four composites on a 1204 x 1794 page.
QStringList MagickArguments(const QString& photo, const QString& out) {
  QStringList a = {"-size",
                   "1204x1794",
                   "xc:white",
                   "(",
                   photo,
                   "-rotate",
                   "0",
                   "-filter",
                   "Hermite",
                   "-resize",
                   "1794x",
                   "-crop",
                   "1794x1196+0+0",
                   "+repage",
                   "-auto-level",
                   "-gamma",
                   "1.0",
                   "-brightness-contrast",
                   "0x0",
                   "-modulate",
                   "101,100,100",
                   "-rotate",
                   "90",
                   "-write",
                   "mpr:p",
                   "+delete",
                   ")"};
  for (const char* at : {"+0+0", "+1204+0", "+0+1794", "+1204+1794"})
    a << "mpr:p"
      << "-geometry" << at << "-composite";
  a << out;
  return a;
}

void BM_ImageMagickSameWork(benchmark::State& state) {
  QTemporaryDir dir;
  const QStringList args = MagickArguments(photoPath(), QDir(dir.path()).filePath("page.bmp"));
  for (auto _ : state) {
    QProcess p;
    p.start("convert", args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) state.SkipWithError("convert failed");
  }
}
BENCHMARK(BM_ImageMagickSameWork)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

void BM_IdleTick(benchmark::State& state) {
  Server s;
  const double before = CpuSeconds();
  for (auto _ : state) s.server->Timer1Timer();
  const double perTick = (CpuSeconds() - before) / double(state.iterations());
  // One tick every 3000 ms.
  state.counters["core_percent"] = perTick / 3.0 * 100.0;
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kMicrosecond);

// Times one run of f in milliseconds, the best of n.
template <typename F>
double BestMs(int n, F f) {
  double best = 1e300;
  for (int i = 0; i < n; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    best = std::min(best, double(t.nsecsElapsed()) / 1e6);
  }
  return best;
}

// The peak resident size of this process in kB (VmHWM: unlike getrusage's
// maximum, it starts afresh at exec).
long PeakKb() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

// One job in a fresh process, so its peak memory is the job's own.
int MeasureOneJob() {
  Server s;
  Append(s.folder.Path("data.mdb"), PackageJob(photoPath()));
  const long before = PeakKb();
  s.server->Timer1Timer();
  std::printf("%ld %ld\n", before, PeakKb());
  return s.printer.pages == 1 ? 0 : 1;
}

void Compare(const char* self) {
  Server s;
  const double server = BestMs(3, [&] {
    Append(s.folder.Path("data.mdb"), PackageJob(photoPath()));
    s.server->Timer1Timer();
  });
  QTemporaryDir dir;
  const QStringList args = MagickArguments(photoPath(), QDir(dir.path()).filePath("page.bmp"));
  const double magick = BestMs(2, [&] {
    QProcess p;
    p.start("convert", args);
    p.waitForFinished(120000);
  });
  QProcess child;
  child.start(self, {"--measure-one-job", photoPath()});
  child.waitForFinished(120000);
  long rssBefore = 0, rssAfter = 0;
  std::sscanf(child.readAllStandardOutput().constData(), "%ld %ld", &rssBefore, &rssAfter);
  const double decodedMb = 6000.0 * 4000 * 3 / 1e6;
  std::printf(
      "package job 6000x4000: server %.0f ms, ImageMagick %.0f ms, ratio %.1f x (target 3 x)\n",
      server, magick, magick / server);
  std::printf(
      "peak memory: %.0f MB in all (%.0f MB before the job); decoded photograph %.0f MB, "
      "limit %.0f MB\n",
      rssAfter / 1024.0, rssBefore / 1024.0, decodedMb, 3 * decodedMb);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc > 2 && QString(argv[1]) == "--measure-one-job") {
    qputenv("RAVELT_BENCH_PHOTO", argv[2]);
    return MeasureOneJob();
  }
  QTemporaryDir photoDir;
  if (photoPath().isEmpty()) {
    const QString photo = QDir(photoDir.path()).filePath("big.jpg");
    MakeBigPhoto(photo);
    qputenv("RAVELT_BENCH_PHOTO", photo.toUtf8());
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Compare(argv[0]);
  return 0;
}
