// The server's work on package jobs of a 24 MP photographic JPEG (a
// 152 x 102 mm channel with a 2 x 2 grid of 70 x 48 mm cells), from queue row
// to the page in the spool file and the document's PDF handed to the
// scheduler, on the program's real printer object; beside ImageMagick doing
// the same preparation at the same decode scale and composing the same cells
// into a page compressed as the server compresses its pages (zlib's fastest
// level, rows unfiltered), in the same run. For comparison also: the same
// page at -quality 60 (zlib level 6, rows filtered), where the deflate takes
// a good part of ImageMagick's time; and the processor time of both sides,
// all threads together, since the server spreads its work over several cores
// where ImageMagick's pipeline keeps mostly to one. Neither side counts a
// process start-up: ImageMagick's is measured and taken off. Also: ten queued
// jobs against ten times one, the peak memory of a job and of a batch (whose
// run prepares the photographs of the rows behind the current one) against
// the least a job holds at once (the photograph decoded at the print's decode
// scale, the page and the page writer's buffers), and beside the decoded
// photograph alone for comparison, and the cost of an idle tick.
//
// RAVELT_BENCH_PHOTO names another JPEG to run on. The scheduler of the build
// folder (scripts/cups start, which scripts/bench does) takes the documents.
#include <sys/resource.h>
#include <zlib.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <thread>

#include "bench/benchtools.h"
#include "db/dataset.h"
#include "db/printqueue.h"
#include "db/schema.h"
#include "imaging/imagefile.h"
#include "platform/printer/printer.h"
#include "printjob/framing.h"
#include "printjob/row.h"
#include "printjob/units.h"
#include "server/channelprinter.h"
#include "server/pagecompose.h"
#include "server/pagelayout.h"
#include "server/preparephoto.h"
#include "server/printserver.h"
#include "tests/server/samplejobs.h"
#include "tests/support/stationqueue.h"

namespace {

using namespace benchtools;

class QuietWindow : public server::ServerWindow {
 public:
  QStringList errors;
  void SetStatus(const QString&) override {}
  void SetQueueCount(int) override {}
  void SetTimerEnabled(bool) override {}
  void ProcessEvents() override { QCoreApplication::processEvents(); }
  void SetBusyCursor(bool) override {}
  void ReportError(const QString& m) override {
    errors << m;
    std::fprintf(stderr, "server error: %s\n", m.toUtf8().constData());
  }
};

// The package channel: a 152 x 102 mm page with two columns of 48 mm and two
// rows of 70 mm cells, 2 mm apart, 1 mm from the edges; automatic levels.
printjob::TPrintJob PackageJob(const QString& photo, const QString& marker) {
  printjob::TPrintJob j = server::test::PackageJob("BENCH", photo, marker);
  j.layout.baskieni = 70;
  j.layout.baskiboyu = 48;
  j.layout.pwidth = 700;
  j.layout.pheight = 480;
  j.layout.stepX = j.layout.stepY = 2;
  j.layout.boslukX = j.layout.boslukY = 2;
  j.layout.solbosluk = j.layout.ustbosluk = 1;
  j.durum = true;
  return j;
}

// A program folder with its database, spooling into its own folder on the
// program's printer object.
struct Server {
  QTemporaryDir dir;
  platform::TPrinter printer;
  std::unique_ptr<server::ChannelPrinter> channel;
  db::Connection connection;
  QuietWindow window;
  std::unique_ptr<server::PrintServer> server;

  QString Path(const QString& r) const { return QDir(dir.path()).filePath(r); }
  Server() {
    for (const char* sub : {"img", "KNL", "TEMP", "spool"}) QDir(dir.path()).mkpath(sub);
    db::CreateDatabase(Path("data.mdb"));
    printer.SetSpoolFolder(Path("spool"));
    platform::SetPrinterObject(&printer);
    channel = std::make_unique<server::ChannelPrinter>(nullptr);
    connection.ConnectionString =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Path("data.mdb");
    connection.Open();
    server = std::make_unique<server::PrintServer>(connection, *channel, window, dir.path());
  }
  std::vector<int> jobs;  // the scheduler's jobs made of the documents
  ~Server() {
    // The documents were handed over: cups-pdf need not render them all.
    for (int job : jobs) {
      try {
        platform::CupsCancelJob(job);
      } catch (const std::exception&) {
      }
    }
    server.reset();
    platform::SetPrinterObject(nullptr);
  }
  void Append(const printjob::TPrintJob& job) {
    db::Connection c;
    db::Dataset q;
    testsupport::OpenStationQueue(c, q, Path("data.mdb"));
    q.Append();
    printjob::WritePrintJob(q, job);
    q.Post();
  }
  // Queues jobs of one batch (the first begins the document, the last ends
  // it) and prints them in one tick; every row must have left the queue.
  void PrintBatch(const QString& photo, int count) {
    for (int i = 0; i < count; ++i)
      Append(PackageJob(photo, count == 1       ? "basla-bitir"
                               : i == 0         ? "basla"
                               : i == count - 1 ? "bitis"
                                                : "devam"));
    server->Timer1Timer();
    jobs.push_back(printer.LastJobId());
    server->ADS_Baskilistesi.Requery();
    if (!window.errors.isEmpty() || server->ADS_Baskilistesi.RecordCount() != 0) {
      std::fprintf(stderr, "the batch did not print\n");
      std::exit(1);
    }
  }
};

// What the server works out for the job: the fitted size, the part shown,
// the decoded size (DCT scale) and the cells' corners and turn; and the
// bytes that the page writer keeps of the job's page.
struct JobGeometry {
  QSize decodeAtLeast, fitted, page, cell;
  QRect shown;
  bool turnPhoto = false, turnCell = false;
  std::vector<QPoint> cells;
  QSize decoded;
  qint64 writerBytes = 0;
};

// What the page writer keeps of a page until it is written: its pixels
// deflated as the PDF stores them (zlib's fastest level, rows unfiltered),
// in bands deflated side by side (a band per 256 kB of pixels, at most one
// per core), each band with its deflate state (zlib's own figure:
// 2^(windowBits + 2) + 2^(memLevel + 9) bytes).
qint64 PageWriterBytes(const Image& page) {
  const qint64 rowBytes = qint64(page.Width()) * 3, total = rowBytes * page.Height();
  z_stream z{};
  deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::vector<uchar> out(deflateBound(&z, uLong(total)));
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  for (int y = 0; y < page.Height(); ++y) {
    z.next_in = const_cast<uchar*>(page.Row(y));
    z.avail_in = uInt(rowBytes);
    deflate(&z, Z_NO_FLUSH);
  }
  deflate(&z, Z_FINISH);
  const qint64 deflated = qint64(z.total_out);
  deflateEnd(&z);
  const qint64 cores = std::max(1u, std::thread::hardware_concurrency());
  const qint64 bands =
      std::clamp<qint64>(total / (256 * 1024), 1, std::min<qint64>(cores, page.Height()));
  return deflated + bands * ((1 << (MAX_WBITS + 2)) + (1 << (8 + 9)));
}

JobGeometry Geometry(const QString& photo) {
  // The job as the server reads it from its queue row.
  Server s;
  s.Append(PackageJob(photo, "basla-bitir"));
  db::Dataset q(&s.connection);
  q.DeclareFields(db::ServerQueueFields());
  q.SetCommandText("select * from baskilistesi");
  q.Open();
  server::TServerJob job;
  server::ReadServerJob(printjob::DatasetRow(q), job);
  // The job's page as the package run composes it.
  server::TServerJob printed = job;
  server::WorkingView view;
  server::PreparePhoto(printed, printjob::DatasetRow(q), view, {});
  Image composed = server::WhitePage(printed, server::kPageDpi);
  server::PlaceGridCopies(composed, printed, view.image, 90, false);
  const QSize panel(job.panelw, job.panelh);
  const imaging::ImageParams p = imaging::ReadParams(photo);
  const QSize original(p.width, p.height);
  server::PrintSizeToPixels(job);
  const QSize print(job.layout.pwidth, job.layout.pheight);
  const printjob::FitPlan plan = printjob::PlanFit(panel, print, job.zoom, original);
  JobGeometry g;
  g.fitted = printjob::FittedSize(original, plan);
  g.turnPhoto = plan.turn;
  g.decodeAtLeast = plan.turn ? g.fitted.transposed() : g.fitted;
  g.shown = printjob::ReplayFraming(panel, g.fitted, plan.fitHeight, 1, QPoint(0, 0)).CropRect();
  g.turnCell = server::CellNeedsTurn(g.shown.size(), job);
  g.cells = server::GridCells(job);
  const server::PageGeometry page = server::PageFor(job);
  g.page = QSize(page.width, page.height);
  g.decoded = imaging::LoadAtLeast(photo, g.decodeAtLeast).Size();
  g.writerBytes = PageWriterBytes(composed);
  return g;
}

std::string Size(QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }

// How ImageMagick compresses its page: as the server deflates the PDF's
// pixels (zlib level 1, rows unfiltered: this build writes them so for
// filter setting 1, as the file's row filter bytes show), or at -quality 60
// (level 6, and the file's rows come out filtered).
enum class PageCompression { kServers, kLevel6Filtered };

// ImageMagick: the same decode scale, turn, Hermite resample to the fitted
// size, cut, levels, the lightness change, the cell's turn and four cells
// on a white page written as a compressed PNG.
std::vector<std::string> MagickPipeline(const QString& photo, const JobGeometry& g,
                                        const std::string& out, PageCompression compression) {
  const QRect& s = g.shown;
  std::vector<std::string> a = {
      "convert-im6.q16",
      "-size",
      Size(g.page),
      "xc:white",
      "(",
      "-define",
      "jpeg:size=" + Size(g.decodeAtLeast),
      photo.toStdString(),
      "-rotate",
      g.turnPhoto ? "90" : "0",
      "-filter",
      "Hermite",
      "-resize",
      Size(g.fitted) + "!",
      "-crop",
      Size(s.size()) + "+" + std::to_string(s.x()) + "+" + std::to_string(s.y()),
      "+repage",
      "-auto-level",
      "-modulate",
      "101,100,100",
      "-rotate",
      g.turnCell ? "90" : "0",
      "-write",
      "mpr:cell",
      "+delete",
      ")"};
  for (const QPoint& at : g.cells)
    for (const std::string& arg :
         {std::string("mpr:cell"), std::string("-geometry"),
          "+" + std::to_string(at.x()) + "+" + std::to_string(at.y()), std::string("-composite")})
      a.push_back(arg);
  for (const char* arg : {"-density", "300"}) a.push_back(arg);
  const std::vector<std::string> servers = {"-define", "png:compression-level=1",
                                            "-define", "png:compression-filter=1",
                                            "-define", "png:compression-strategy=0"};
  const std::vector<std::string> level6 = {"-quality", "60"};
  for (const std::string& arg : compression == PageCompression::kServers ? servers : level6)
    a.push_back(arg);
  a.push_back("png24:" + out);
  return a;
}

QString BenchPhoto() {
  const QString given = qEnvironmentVariable("RAVELT_BENCH_PHOTO");
  if (!given.isEmpty()) return given;
  const QString dir = QCoreApplication::applicationDirPath() + "/pictures";
  const QString path = dir + "/photograph-6000x4000.jpg";
  if (!QFile::exists(path)) {
    std::printf("(making %s)\n", qPrintable(path));
    std::fflush(stdout);
    QDir().mkpath(dir);
    SaveJpeg(MakePhoto(6000, 4000), path + ".part.jpg");
    QFile::rename(path + ".part.jpg", path);
  }
  return path;
}

// In a fresh process: one job, then a second one with the peak read afresh;
// prints what each job added to the resident size before it.
int MeasureJobMemory(const QString& photo) {
  Server s;
  long before = StatusKb("VmRSS");
  s.PrintBatch(photo, 1);
  const long first = PeakKb() - before;
  ResetPeak();
  before = StatusKb("VmRSS");
  s.PrintBatch(photo, 1);
  const long later = PeakKb() - before;
  // A batch, whose run prepares the next photographs while a page spools.
  ResetPeak();
  before = StatusKb("VmRSS");
  s.PrintBatch(photo, 10);
  std::printf("%ld %ld %ld\n", first, later, PeakKb() - before);
  return 0;
}

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Idle ticks as the window's timer makes them, with the event loop running.
double IdleTickCorePercent() {
  Server s;
  int ticks = 0;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    s.server->Timer1Timer();
    if (++ticks == 400) QCoreApplication::quit();
  });
  const double before = CpuMs();
  timer.start();
  QCoreApplication::exec();
  // The program ticks every 3000 ms.
  return (CpuMs() - before) / ticks / 3000.0 * 100.0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The build folder's own scheduler, as the tests use it.
  const QString cups = QStringLiteral(RAVELT_BINARY_DIR "/cups");
  QFile server(cups + "/server");
  if (qEnvironmentVariableIsEmpty("CUPS_SERVER") && server.open(QIODevice::ReadOnly))
    qputenv("CUPS_SERVER", server.readAll().trimmed());
  if (qEnvironmentVariableIsEmpty("CUPS_SERVERROOT"))
    qputenv("CUPS_SERVERROOT", (cups + "/etc").toLocal8Bit());
  QApplication app(argc, argv);
  // The pages that cups-pdf made of earlier runs.
  const QDir pdfs(cups + "/pdf");
  for (const QString& f : pdfs.entryList({"*BENCH*.pdf"}, QDir::Files))
    QFile::remove(pdfs.filePath(f));
  if (argc > 2 && QString(argv[1]) == "--job-memory") return MeasureJobMemory(argv[2]);

  const QString photo = BenchPhoto();
  const JobGeometry g = Geometry(photo);
  std::printf(
      "photograph %s (%.1f MB); decoded at %s for a fitted %s, shown %s, four cells on a %s "
      "page\n",
      qPrintable(photo), QFileInfo(photo).size() / 1e6, Size(g.decoded).c_str(),
      Size(g.fitted).c_str(), Size(g.shown.size()).c_str(), Size(g.page).c_str());
  QTemporaryDir out;
  const auto magick =
      MagickPipeline(photo, g, out.filePath("page.png").toStdString(), PageCompression::kServers);
  const auto magickLevel6 = MagickPipeline(photo, g, out.filePath("level6.png").toStdString(),
                                           PageCompression::kLevel6Filtered);
  const std::vector<std::string> startUp = {"convert-im6.q16", "-size", "1x1", "xc:white",
                                            "png24:" + out.filePath("one.png").toStdString()};

  Server s;
  s.PrintBatch(photo, 1);  // the first job loads what every later one finds ready
  const auto one = TimeInTurn({[&] { s.PrintBatch(photo, 1); }, [&] { Run(magick); },
                               [&] { Run(magickLevel6); }, [&] { Run(startUp); }});
  const double ours = one[0], theirs = one[1] - one[3], theirsLevel6 = one[2] - one[3];
  std::printf(
      "ImageMagick pipeline %.1f ms at the server's compression, %.1f ms at -quality 60; of "
      "each its start-up %.1f ms\n",
      one[1], one[2], one[3]);
  Report("package job, queue row to page handed on", ours, "ImageMagick, same compression", theirs,
         "<= 0.25x", ours * 4 <= theirs);
  ReportBeside("package job, queue row to page handed on", ours, "ImageMagick at -quality 60",
               theirsLevel6);
  // The processor time of each side, all its threads together: the same
  // work whatever the parallelism (ImageMagick's pipeline keeps mostly to
  // one core, the server's spreads over several).
  std::vector<double> ourCpu, theirCpu, startUpCpu;
  for (int i = 0; i < kRuns; ++i) {
    double before = CpuMs();
    s.PrintBatch(photo, 1);
    ourCpu.push_back(CpuMs() - before);
    for (const auto& [command, times] :
         {std::pair{&magick, &theirCpu}, std::pair{&startUp, &startUpCpu}}) {
      before = ChildrenCpuMs();
      Run(*command);
      times->push_back(ChildrenCpuMs() - before);
    }
  }
  ReportBeside("package job, processor time of its threads", Median(ourCpu),
               "ImageMagick, same compression", Median(theirCpu) - Median(startUpCpu));

  const auto batch =
      TimeInTurn({[&] { s.PrintBatch(photo, 10); }, [&] { s.PrintBatch(photo, 1); }}, 5);
  Report("ten queued jobs in one batch", batch[0], "ten times one job", 10 * batch[1], "<= 0.6x",
         batch[0] <= 6 * batch[1]);

  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), {"--job-memory", photo});
  child.waitForFinished(300000);
  long firstKb = 0, laterKb = 0, batchKb = 0;
  std::sscanf(child.readAllStandardOutput().constData(), "%ld %ld %ld", &firstKb, &laterKb,
              &batchKb);
  // The floor of a job's memory: its photograph decoded, its page and what
  // the page writer keeps of the page, which a batch holds at once (it
  // decodes the next photograph while a page is written). A figure is what
  // the job adds to what the process held before it: a later job finds the
  // memory that the first one freed still held.
  const double decodedMb = double(g.decoded.width()) * g.decoded.height() * 3 / 1e6;
  const double pageMb = double(g.page.width()) * g.page.height() * 3 / 1e6;
  const double writerMb = g.writerBytes / 1e6, floorMb = decodedMb + pageMb + writerMb;
  std::printf(
      "memory floor of the job: decoded photograph %.1f MB + page %.1f MB + page writer %.1f MB "
      "= %.1f MB\n",
      decodedMb, pageMb, writerMb, floorMb);
  for (const auto& [what, kb] : {std::pair{"peak memory of a first job", firstKb},
                                 {"peak memory of a later job", laterKb},
                                 {"peak memory of a later ten-job batch", batchKb}}) {
    const double mb = kb * 1.024 / 1000;
    std::printf(
        "%-44s %8.1f MB   floor %.1f MB   ratio %.2f   target <= 1.5x: %s   (beside the "
        "decoded photograph %.1f MB: ratio %.2f)\n",
        what, mb, floorMb, mb / floorMb, mb <= 1.5 * floorMb ? "met" : "NOT MET", decodedMb,
        mb / decodedMb);
  }

  std::printf("%-44s %8.4f %% of a core (a tick every 3 s, event loop running)\n",
              "idle tick on an empty queue", IdleTickCorePercent());
  return 0;
}
