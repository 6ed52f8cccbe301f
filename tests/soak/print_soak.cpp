// The print server's soak: the built raveltK35 in a program folder of its
// own, fed mixed batches (1 and 3 jobs of 1 to 3 copies on package, normal
// and sheet channels) and killed with SIGKILL at random moments; then a
// write lock held on data.mdb by another program; then the scheduler
// stopped and started again under the running server. Every printed copy is
// read back from the cups-pdf files (each photograph carries its job's
// number in rings) and counted: nothing lost, nothing twice, in queue order.
//
//   scripts/soak [kills] [lock seconds] [outage seconds]   (110, 30 and 60)
//
// The script starts the build folder's scheduler (scripts/cups) and points
// this program at it; it stops and starts that scheduler for the outage.
#include <cups/cups.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/printqueue.h"
#include "db/schema.h"
#include "imaging/image.h"
#include "imaging/imagefile.h"
#include "printjob/queuerecord.h"
#include "tests/server/samplejobs.h"
#include "tests/soak/ringcode.h"
#include "tests/support/stationqueue.h"

namespace soak {
namespace {

using server::test::PackageJob;
using server::test::SheetJob;

void say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

[[noreturn]] void fail(const QString& why) {
  std::fprintf(stderr, "soak: %s\n", why.toUtf8().constData());
  std::exit(2);
}

QString env(const char* name) { return qEnvironmentVariable(name); }

int random(int from, int to) { return int(QRandomGenerator::global()->bounded(from, to + 1)); }

struct Job {
  int number = 0;
  int copies = 0;
};

// What the PDF files of a phase hold.
struct Printed {
  std::map<int, int> copies;  // job number -> copies printed
  std::vector<int> order;     // job numbers in the order their pages came out
  int documents = 0;
  int pages = 0;
  int unreadable = 0;
};

// A program folder with its database, the server and the queue it is fed.
class Studio {
 public:
  explicit Studio(const QString& folder) : folder_(folder) {
    QDir d(folder);
    for (const char* sub : {"img", "TEMP", "KNL", "tmp", "photos", "pages"}) d.mkpath(sub);
    db::CreateDatabase(Path("data.mdb"));
    imaging::Image filler(100, 80);
    filler.Q().fill(QColor(0, 0, 255));
    filler.SetDpi(300);
    imaging::Save(filler, Path("img/pk2.jpg"));
    const QString built = QDir(env("RAVELT_PROGRAM_FOLDER")).filePath("raveltK35");
    if (!QFile::copy(built, Path("raveltK35"))) fail("cannot copy " + built);
  }
  ~Studio() { Kill(); }

  QString Path(const QString& relative) const { return QDir(folder_).filePath(relative); }

  void Start() {
    server_ = std::make_unique<QProcess>();
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    // The single-instance endpoint in the folder: a server of the user's own
    // desktop session is not in the way.
    e.remove("XDG_RUNTIME_DIR");
    e.insert("TMPDIR", Path("tmp"));
    server_->setProcessEnvironment(e);
    server_->setWorkingDirectory(QDir::rootPath());
    server_->setStandardOutputFile(Path("server.log"), QIODevice::Append);
    server_->setStandardErrorFile(Path("server.log"), QIODevice::Append);
    server_->start(Path("raveltK35"), {});
    if (!server_->waitForStarted(10000)) fail("raveltK35 does not start");
  }

  void Kill() {
    if (!server_) return;
    server_->kill();  // SIGKILL
    server_->waitForFinished(10000);
    server_.reset();
  }

  [[nodiscard]] bool Running() const { return server_ && server_->state() == QProcess::Running; }
  [[nodiscard]] qint64 Pid() const { return server_ ? server_->processId() : 0; }

  // One batch as the multi-photo editor queues it, each job's photograph
  // carrying its number.
  void AppendBatch(const QString& channel, int kind, int jobs) {
    db::Connection c;
    db::Dataset q;
    testsupport::OpenStationQueue(c, q, Path("data.mdb"));
    db::Transaction tx(c);
    for (int i = 0; i < jobs; ++i) {
      const Job job{int(jobs_.size()) + 1, random(1, 3)};
      if (job.number > kMaxRingNumber) fail("more jobs than the photographs can number");
      const QString photo = Path(QString("photos/%1.png").arg(job.number));
      imaging::Image image(RingPhoto(job.number));
      imaging::Save(image, photo);
      const QString marker = jobs == 1      ? "basla-bitir"
                             : i == 0       ? "basla"
                             : i < jobs - 1 ? db::CountMarkerText(jobs - i)
                                            : "bitis";
      printjob::TPrintJob row = kind == db::ckSheet ? SheetJob(channel, photo, marker, job.copies)
                                                    : PackageJob(channel, photo, marker);
      row.paket = kind;
      row.baskiadet = job.copies;
      q.Append();
      printjob::WritePrintJob(q, row);
      q.Post();
      jobs_.push_back(job);
      phaseJobs_.push_back(job);
    }
    tx.Commit();
  }

  int QueuedRows() const {
    db::Connection c;
    c.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Path("data.mdb");
    c.Open();
    db::Dataset q(&c);
    q.SetCommandText("select Kimlik from baskilistesi");
    q.Open();
    return q.RecordCount();
  }

  [[nodiscard]] int SpoolFiles() const {
    return int(QDir(Path("spool")).entryList({"*.spool"}, QDir::Files).size());
  }

  // Waits until the queue is empty, the spool holds nothing and the
  // scheduler has no job left to print.
  bool WaitForQuiet(int seconds) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < seconds * 1000) {
      if (QueuedRows() == 0 && SpoolFiles() == 0 && ActiveCupsJobs() == 0) {
        QThread::msleep(1500);  // cups-pdf's last file completes
        return true;
      }
      QThread::msleep(500);
    }
    return false;
  }

  static int ActiveCupsJobs() {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(n, jobs);
    return n < 0 ? 1 : n;
  }

  // The jobs queued since the last call, and the copies each should print.
  std::vector<Job> TakePhaseJobs() { return std::exchange(phaseJobs_, {}); }

  // Reads every page of the PDF files whose names hold tag, in job order.
  Printed ReadPrinted(const QString& tag) {
    const QDir out(env("RAVELT_PDF_DIR"));
    std::vector<std::pair<int, QString>> files;
    for (const QString& f : out.entryList({"*.pdf"}, QDir::Files)) {
      if (!f.contains(tag)) continue;
      const int job = QRegularExpression(R"(job_(\d+)\.pdf$)").match(f).captured(1).toInt();
      files.emplace_back(job, out.filePath(f));
    }
    std::sort(files.begin(), files.end());
    Printed p;
    for (const auto& [job, pdf] : files) {
      ++p.documents;
      QDir(Path("pages")).removeRecursively();
      QDir().mkpath(Path("pages"));
      QProcess render;
      render.start("pdftoppm", {"-r", "150", "-png", pdf, Path("pages/p")});
      render.waitForFinished(600000);
      QStringList pages = QDir(Path("pages")).entryList({"*.png"}, QDir::Files);
      std::sort(pages.begin(), pages.end(), [](const QString& a, const QString& b) {
        return a.length() != b.length() ? a.length() < b.length() : a < b;
      });
      for (const QString& page : pages) {
        ++p.pages;
        for (int n : ReadRingPhotos(QImage(Path("pages/" + page)))) {
          if (n == 0) {
            ++p.unreadable;
            continue;
          }
          ++p.copies[n];
          p.order.push_back(n);
        }
      }
    }
    return p;
  }

 private:
  QString folder_;
  std::unique_ptr<QProcess> server_;
  std::vector<Job> jobs_;
  std::vector<Job> phaseJobs_;
};

struct Tally {
  int jobs = 0, copies = 0, printed = 0, lost = 0, twice = 0;
};

Tally Compare(const std::vector<Job>& jobs, const Printed& p) {
  Tally t;
  for (const Job& j : jobs) {
    const auto it = p.copies.find(j.number);
    const int got = it == p.copies.end() ? 0 : it->second;
    ++t.jobs;
    t.copies += j.copies;
    t.printed += got;
    if (got < j.copies) ++t.lost;
    t.twice += std::max(0, got - j.copies);
  }
  return t;
}

QString Describe(const Tally& t, const Printed& p) {
  return QString(
             "%1 jobs, %2 copies queued; %3 copies printed on %4 pages in %5 documents; "
             "%6 jobs lost or short, %7 copies printed twice, %8 photographs unreadable")
      .arg(t.jobs)
      .arg(t.copies)
      .arg(t.printed)
      .arg(p.pages)
      .arg(p.documents)
      .arg(t.lost)
      .arg(t.twice)
      .arg(p.unreadable);
}

// The ring code read back from photographs printed the ways the runs print.
void CheckTheRingCode() {
  for (int n : {1, 2, 1000, kMaxRingNumber}) {
    QImage photo = RingPhoto(n);
    QImage page(900, 700, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.drawImage(QPoint(10, 10),
                photo.scaled(177, 118, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    p.drawImage(QPoint(300, 10), photo.transformed(QTransform().rotate(90)).scaled(300, 450));
    p.end();
    const std::vector<int> read = ReadRingPhotos(page);
    if (read != std::vector<int>{n, n})
      fail(QString("the ring code of %1 does not read back").arg(n));
  }
}

int Run(int kills, int lockSeconds, int outageSeconds) {
  CheckTheRingCode();
  const QString run = QString::number(QRandomGenerator::global()->bounded(10000, 99999));
  QTemporaryDir dir(QDir(env("RAVELT_BINARY_DIR")).filePath("soak-XXXXXX"));
  dir.setAutoRemove(false);
  Studio studio(dir.path());
  say("soak: program folder " + dir.path());
  bool ok = true;

  // 1. Kills during mixed batches.
  const QString killTag = "SK" + run + "k";
  const char* kinds[] = {"pk", "nm", "sh"};
  const int kindOf[] = {db::ckPackage, db::ckNormal, db::ckSheet};
  QElapsedTimer clock;
  clock.start();
  studio.Start();
  int batches = 0, done = 0;
  while (done < kills) {
    const int k = random(0, 2);
    studio.AppendBatch(killTag + kinds[k], kindOf[k], random(0, 1) ? 3 : 1);
    ++batches;
    // The first tick comes 3 s after a start: some kills find it idle,
    // most find it printing.
    QThread::msleep(random(300, 7000));
    if (random(0, 9) == 0) continue;  // another batch before the next kill
    studio.Kill();
    ++done;
    if (random(0, 3) == 0) QThread::msleep(random(100, 1500));
    studio.Start();
  }
  if (!studio.WaitForQuiet(900)) {
    say("soak: the queue or the spool is not empty 15 minutes after the last kill");
    ok = false;
  }
  const Printed killed = studio.ReadPrinted(killTag);
  const Tally k = Compare(studio.TakePhaseJobs(), killed);
  say(QString("kills: %1 kill -9 restarts over %2 batches in %3 s: %4")
          .arg(done)
          .arg(batches)
          .arg(clock.elapsed() / 1000)
          .arg(Describe(k, killed)));
  ok = ok && k.lost == 0 && k.twice == 0 && killed.unreadable == 0;

  // 2. Another program holds data.mdb's write lock while a job prints.
  const QString lockTag = "SK" + run + "l";
  const int saidBefore = int(QFile(studio.Path("server.log")).size());
  studio.AppendBatch(lockTag + "pk", db::ckPackage, 1);
  {
    db::Connection other;
    other.ConnectionString =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + studio.Path("data.mdb");
    other.Open();
    db::Transaction lock(other);
    QThread::msleep(lockSeconds * 1000);
  }
  studio.WaitForQuiet(120);
  QFile log(studio.Path("server.log"));
  log.open(QIODevice::ReadOnly);
  log.seek(saidBefore);
  const int said = int(QString::fromUtf8(log.readAll()).count("cannot be changed now"));
  const Printed locked = studio.ReadPrinted(lockTag);
  const Tally l = Compare(studio.TakePhaseJobs(), locked);
  say(QString("lock: a %1 s write lock on data.mdb: %2; the server said %3 time(s) that it waits")
          .arg(lockSeconds)
          .arg(Describe(l, locked))
          .arg(said));
  ok = ok && l.lost == 0 && l.twice == 0 && said <= 1;

  // 3. The scheduler stops and starts again under the running server.
  const QString outTag = "SK" + run + "o";
  const qint64 pid = studio.Pid();
  const QString cups = QDir(env("RAVELT_SOURCE_DIR")).filePath("scripts/cups");
  if (QProcess::execute(cups, {"stop"}) != 0) fail("scripts/cups stop failed");
  clock.restart();
  for (int i = 0; i < 4; ++i) {
    const int kind = i % 3;
    studio.AppendBatch(outTag + kinds[kind], kindOf[kind], i % 2 ? 3 : 1);
    QThread::msleep(4000);
  }
  while (clock.elapsed() < outageSeconds * 1000) QThread::msleep(200);
  const int keptDuringOutage = studio.SpoolFiles();
  if (QProcess::execute(cups, {"start"}) != 0) fail("scripts/cups start failed");
  studio.WaitForQuiet(300);
  const Printed back = studio.ReadPrinted(outTag);
  const std::vector<Job> outJobs = studio.TakePhaseJobs();
  const Tally o = Compare(outJobs, back);
  const bool inOrder = std::is_sorted(back.order.begin(), back.order.end());
  const bool sameServer = studio.Running() && studio.Pid() == pid;
  say(QString("outage: the scheduler stopped for %1 s (%2 documents kept meanwhile): %3; "
              "in queue order: %4; the same server throughout: %5")
          .arg(outageSeconds)
          .arg(keptDuringOutage)
          .arg(Describe(o, back))
          .arg(inOrder ? "yes" : "no")
          .arg(sameServer ? "yes" : "no"));
  ok = ok && o.lost == 0 && o.twice == 0 && inOrder && sameServer;

  studio.Kill();
  if (ok) QDir(dir.path()).removeRecursively();
  say(ok ? "soak: passed" : "soak: FAILED (the program folder is kept)");
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace soak

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  const int kills = args.size() > 1 ? args[1].toInt() : 110;
  const int lock = args.size() > 2 ? args[2].toInt() : 30;
  const int outage = args.size() > 3 ? args[3].toInt() : 60;
  return soak::Run(kills, lock, outage);
}
