#pragma once

// What the phases of the print server's soak share: a program folder with
// the built raveltK35 and the queue it is fed, what its cups-pdf files hold,
// and the tally of copies lost and printed twice.

#include <cups/cups.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/printqueue.h"
#include "db/schema.h"
#include "imaging/image.h"
#include "imaging/imagefile.h"
#include "printjob/queuerecord.h"
#include "tests/server/samplejobs.h"
#include "tests/soak/ringcode.h"
#include "tests/support/starttogether.h"
#include "tests/support/stationqueue.h"

namespace soak {

using server::test::PackageJob;
using server::test::SheetJob;

using server::test::PackageJob;
using server::test::SheetJob;

inline void say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

[[noreturn]] inline void fail(const QString& why) {
  std::fprintf(stderr, "soak: %s\n", why.toUtf8().constData());
  std::exit(2);
}

inline QString env(const char* name) { return qEnvironmentVariable(name); }

inline int random(int from, int to) {
  return int(QRandomGenerator::global()->bounded(from, to + 1));
}

struct Job {
  int number = 0;
  int copies = 0;
  QString channel;
};

// What the PDF files of a phase hold.
struct Printed {
  std::map<int, int> copies;  // job number -> copies printed
  std::vector<int> order;     // job numbers page by page, in the order the pages came out
  int documents = 0;
  int pages = 0;
  int unreadable = 0;
};

// A program folder with its database, the server and the queue it is fed.
class Studio {
 public:
  explicit Studio(const QString& folder) : folder_(folder) {
    QDir d(folder);
    for (const char* sub : {"img", "TEMP", "KNL", "tmp", "tmp2", "run", "photos", "pages"})
      d.mkpath(sub);
    QFile::setPermissions(Path("run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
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

  // Starts the server; others may run beside it.
  void Start() {
    auto server = std::make_unique<QProcess>();
    server->setProcessEnvironment(Environment(false, "tmp"));
    server->setWorkingDirectory(QDir::rootPath());
    server->setStandardOutputFile(Path("server.log"), QIODevice::Append);
    server->setStandardErrorFile(Path("server.log"), QIODevice::Append);
    server->start(Path("raveltK35"), {});
    if (!server->waitForStarted(10000)) fail("raveltK35 does not start");
    servers_.push_back(std::move(server));
  }

  // Starts count servers at the same instant, half of them with the
  // session's runtime folder and half without, each half with a temporary
  // folder of its own.
  void StartTogether(int count) {
    std::vector<QProcessEnvironment> environments;
    for (int i = 0; i < count; ++i)
      environments.push_back(Environment(i % 2 == 1, i % 2 ? "tmp2" : "tmp"));
    auto started = testsupport::StartTogether(Path("raveltK35"), environments, Path("tmp/gate"),
                                              Path("server.log"));
    if (int(started.size()) != count) fail("raveltK35 does not start");
    for (auto& p : started) servers_.push_back(std::move(p));
  }

  // Waits up to ms until no more than one server runs, forgets the ones
  // that ended and counts those that ended with a failure in failed. The
  // number still running.
  int Settle(int ms, int& failed) {
    QElapsedTimer t;
    t.start();
    int running = 0;
    do {
      running = 0;
      for (const auto& p : servers_)
        if (!p->waitForFinished(20) && p->state() == QProcess::Running) ++running;
    } while (running > 1 && t.elapsed() < ms);
    for (auto it = servers_.begin(); it != servers_.end();) {
      if ((*it)->state() == QProcess::Running) {
        ++it;
        continue;
      }
      if ((*it)->exitStatus() != QProcess::NormalExit || (*it)->exitCode() != 0) ++failed;
      it = servers_.erase(it);
    }
    return running;
  }

  // Kills every server (SIGKILL).
  void Kill() {
    for (const auto& p : servers_) {
      p->kill();
      p->waitForFinished(10000);
    }
    servers_.clear();
  }

  // What the server said (its standard output and error) from byte from on.
  [[nodiscard]] qint64 LogSize() const { return QFile(Path("server.log")).size(); }
  [[nodiscard]] QString LogSince(qint64 from) const {
    QFile log(Path("server.log"));
    if (!log.open(QIODevice::ReadOnly) || !log.seek(from)) return {};
    return QString::fromUtf8(log.readAll());
  }

  [[nodiscard]] bool Running() const {
    return std::any_of(servers_.begin(), servers_.end(),
                       [](const auto& p) { return p->state() == QProcess::Running; });
  }
  [[nodiscard]] qint64 Pid() const {
    for (const auto& p : servers_)
      if (p->state() == QProcess::Running) return p->processId();
    return 0;
  }

  // One batch as the multi-photo editor queues it, each job's photograph
  // carrying its number.
  void AppendBatch(const QString& channel, int kind, int jobs) {
    db::Connection c;
    db::Dataset q;
    testsupport::OpenStationQueue(c, q, Path("data.mdb"));
    db::Transaction tx(c);
    for (int i = 0; i < jobs; ++i) {
      const Job job{int(jobs_.size()) + 1, random(1, 3), channel};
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
        // A sheet's cells come out turned with its page, so the order that
        // counts is the pages' order: within a page the numbers are sorted.
        std::vector<int> numbers = ReadRingPhotos(QImage(Path("pages/" + page)));
        std::sort(numbers.begin(), numbers.end());
        for (int n : numbers) {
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
  // Off screen, with the given temporary folder, with or without the
  // session's runtime folder: the folder's server is one whatever its
  // environment.
  QProcessEnvironment Environment(bool runtime, const char* tmp) const {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("TMPDIR", Path(tmp));
    if (runtime)
      e.insert("XDG_RUNTIME_DIR", Path("run"));
    else
      e.remove("XDG_RUNTIME_DIR");
    return e;
  }

  QString folder_;
  std::vector<std::unique_ptr<QProcess>> servers_;
  std::vector<Job> jobs_;
  std::vector<Job> phaseJobs_;
};

struct Tally {
  int jobs = 0, copies = 0, printed = 0, lost = 0, twice = 0;
};

inline Tally Compare(const std::vector<Job>& jobs, const Printed& p) {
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

inline QString Describe(const Tally& t, const Printed& p) {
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

// Empty when each channel's jobs came out in the order they were queued (a
// sheet run takes its channel's rows ahead of other channels' rows), else
// the first job that came out of turn.
inline QString OutOfOrder(const std::vector<Job>& jobs, const Printed& p) {
  std::map<int, QString> channelOf;
  for (const Job& j : jobs) channelOf[j.number] = j.channel;
  std::map<QString, int> last;
  for (int n : p.order) {
    int& before = last[channelOf[n]];
    if (n < before)
      return QString("job %1 after job %2 of %3").arg(n).arg(before).arg(channelOf[n]);
    before = n;
  }
  return {};
}

}  // namespace soak
