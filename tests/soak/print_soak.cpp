// The print server's soak: the built raveltK35 in a program folder of its
// own, fed mixed batches (1 and 3 jobs of 1 to 3 copies on package, normal
// and sheet channels) and killed with SIGKILL at random moments; then a
// write lock held on data.mdb by another program; then the scheduler
// stopped and started again under the running server; then the spool on a
// small disk that fills and is freed meanwhile; then servers started on the
// same folder at the same instant, among kills; then the server's journal
// damaged or deleted between kills; then the spool files that kills leave
// damaged or deleted before each restart. Every printed copy is read back from the
// cups-pdf files (each photograph carries its job's number in rings) and
// counted: nothing lost (or, for a damaged spool file, named by its
// photograph), nothing twice, in queue order.
//
//   scripts/soak [kills] [lock seconds] [outage seconds] [disk seconds]
//                [second-server rounds] [journal kills] [spool kills]
//   (110, 30, 60, 180, 40, 40 and 40; 0 passes a phase over)
//
// The script starts the build folder's scheduler (scripts/cups) and points
// this program at it; it stops and starts that scheduler for the outage.
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include "tests/soak/diskphase.h"
#include "tests/soak/journalphase.h"
#include "tests/soak/secondservers.h"
#include "tests/soak/spoolphase.h"
#include "tests/soak/studio.h"

namespace soak {
namespace {

const char* const kKinds[] = {"pk", "nm", "sh"};
const int kKindOf[] = {db::ckPackage, db::ckNormal, db::ckSheet};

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

// Kills during mixed batches.
bool KillPhase(Studio& studio, const QString& tag, int kills) {
  bool ok = true;
  QElapsedTimer clock;
  clock.start();
  int batches = 0, done = 0;
  while (done < kills) {
    const int k = random(0, 2);
    studio.AppendBatch(tag + kKinds[k], kKindOf[k], random(0, 1) ? 3 : 1);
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
  const Printed killed = studio.ReadPrinted(tag);
  const Tally k = Compare(studio.TakePhaseJobs(), killed);
  say(QString("kills: %1 kill -9 restarts over %2 batches in %3 s: %4")
          .arg(done)
          .arg(batches)
          .arg(clock.elapsed() / 1000)
          .arg(Describe(k, killed)));
  return ok && k.lost == 0 && k.twice == 0 && killed.unreadable == 0;
}

// Another program holds data.mdb's write lock while a job prints.
bool LockPhase(Studio& studio, const QString& tag, int lockSeconds) {
  const qint64 saidBefore = studio.LogSize();
  studio.AppendBatch(tag + "pk", db::ckPackage, 1);
  {
    db::Connection other;
    other.ConnectionString =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + studio.Path("data.mdb");
    other.Open();
    db::Transaction lock(other);
    QThread::msleep(lockSeconds * 1000);
  }
  studio.WaitForQuiet(120);
  const int said = studio.LogSince(saidBefore).count("şu anda değiştirilemiyor");
  const Printed locked = studio.ReadPrinted(tag);
  const Tally l = Compare(studio.TakePhaseJobs(), locked);
  say(QString("lock: a %1 s write lock on data.mdb: %2; the server said %3 time(s) that it waits")
          .arg(lockSeconds)
          .arg(Describe(l, locked))
          .arg(said));
  return l.lost == 0 && l.twice == 0 && said <= 1;
}

// The scheduler stops and starts again under the running server.
bool OutagePhase(Studio& studio, const QString& tag, int outageSeconds) {
  const qint64 pid = studio.Pid();
  const QString cups = QDir(env("RAVELT_SOURCE_DIR")).filePath("scripts/cups");
  if (QProcess::execute(cups, {"stop"}) != 0) fail("scripts/cups stop failed");
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < 4; ++i) {
    const int kind = i % 3;
    studio.AppendBatch(tag + kKinds[kind], kKindOf[kind], i % 2 ? 3 : 1);
    QThread::msleep(4000);
  }
  while (clock.elapsed() < outageSeconds * 1000) QThread::msleep(200);
  const int keptDuringOutage = studio.SpoolFiles();
  if (QProcess::execute(cups, {"start"}) != 0) fail("scripts/cups start failed");
  studio.WaitForQuiet(300);
  const Printed back = studio.ReadPrinted(tag);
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
  return o.lost == 0 && o.twice == 0 && inOrder && sameServer;
}

int Run(int kills, int lockSeconds, int outageSeconds, int diskSeconds, int serverRounds,
        int journalKills, int spoolKills) {
  CheckTheRingCode();
  const QString run = QString::number(QRandomGenerator::global()->bounded(10000, 99999));
  QTemporaryDir dir(QDir(env("RAVELT_BINARY_DIR")).filePath("soak-XXXXXX"));
  dir.setAutoRemove(false);
  Studio studio(dir.path());
  say("soak: program folder " + dir.path());
  studio.Start();
  bool ok = true;
  const QString tag = "SK" + run;
  if (kills > 0) ok = KillPhase(studio, tag + "k", kills) && ok;
  if (lockSeconds > 0) ok = LockPhase(studio, tag + "l", lockSeconds) && ok;
  if (outageSeconds > 0) ok = OutagePhase(studio, tag + "o", outageSeconds) && ok;
  if (diskSeconds > 0) ok = DiskPhase(studio, tag + "d", diskSeconds) && ok;
  if (serverRounds > 0) ok = SecondServerPhase(studio, tag + "s", serverRounds) && ok;
  if (journalKills > 0) ok = JournalPhase(studio, tag + "j", journalKills) && ok;
  if (spoolKills > 0) ok = SpoolPhase(studio, tag + "f", spoolKills) && ok;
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
  const auto arg = [&](int i, int otherwise) {
    return args.size() > i ? args[i].toInt() : otherwise;
  };
  return soak::Run(arg(1, 110), arg(2, 30), arg(3, 60), arg(4, 180), arg(5, 40), arg(6, 40),
                   arg(7, 40));
}
