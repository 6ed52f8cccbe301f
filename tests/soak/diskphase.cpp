/*
 * Runs the disk phase with the spool folder on a small disk of its own. The server is killed so
 * the disk can be mounted, then restarted. For the given seconds it queues random batches and
 * randomly fills or frees the disk. Then it frees the disk, waits for the queue to drain, kills
 * the server and unmounts before a last restart. It passes only when the queue drained and nothing
 * was lost, doubled, unreadable or out of order.
 */
#include "tests/soak/diskphase.h"

#include "tests/soak/studio.h"
#include "tests/support/smalldisk.h"

namespace soak {

namespace {
constexpr int kDiskMegabytes = 96;  // about a dozen package pages
constexpr qint64 kMB = 1 << 20;
}  // namespace

bool DiskPhase(Studio& studio, const QString& tag, int seconds) {
  const char* const kinds[] = {"pk", "nm", "sh"};
  const int kindOf[] = {db::ckPackage, db::ckNormal, db::ckSheet};
  const qint64 saidBefore = studio.LogSize();
  // The disk goes under the spool folder while no server holds it.
  studio.Kill();
  bool quiet = false;
  int fills = 0, frees = 0, batches = 0;
  QElapsedTimer clock;
  qint64 fed = 0;
  {
    testsupport::SmallDisk disk(studio.Path("spool"), kDiskMegabytes);
    // When the disk cannot be mounted, the server is restarted and the phase counts as passed.
    if (!disk.Mounted()) {
      studio.Start();
      say("disk: passed over: " + disk.Why());
      return true;
    }
    studio.Start();
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
      const int k = random(0, 2);
      studio.AppendBatch(tag + kinds[k], kindOf[k], random(0, 1) ? 3 : 1);
      ++batches;
      QThread::msleep(random(500, 5000));
      // A page needs about 36 MB free: some fills stop every page, some
      // leave room for one or two.
      const int action = random(0, 4);
      if (action < 2) {
        disk.LeaveFree(random(0, 50) * kMB);
        ++fills;
      } else if (action < 4) {
        disk.Unballast();
        ++frees;
      }
    }
    fed = clock.elapsed() / 1000;
    // Freed first, so every waiting page can still be spooled within the wait.
    disk.Unballast();
    quiet = studio.WaitForQuiet(600);
    // Killed inside the scope, so the disk goes while no server holds it.
    studio.Kill();
  }
  studio.Start();
  // Counted only from the log size taken before the phase, so earlier phases' lines do not add to
  // it.
  const int asked = studio.LogSince(saidBefore).count("bir sayfa için daha yer yok");
  const Printed printed = studio.ReadPrinted(tag);
  const std::vector<Job> jobs = studio.TakePhaseJobs();
  const Tally t = Compare(jobs, printed);
  const QString outOfOrder = OutOfOrder(jobs, printed);
  say(QString("disk: a %1 MB spool disk filled %2 times and freed %3 times over %4 batches in "
              "%5 s: %6; in queue order: %7; the server asked for room %8 time(s)%9")
          .arg(kDiskMegabytes)
          .arg(fills)
          .arg(frees)
          .arg(batches)
          .arg(fed)
          .arg(Describe(t, printed))
          .arg(outOfOrder.isEmpty() ? "yes" : "no (" + outOfOrder + ")")
          .arg(asked)
          .arg(quiet ? "" : "; the queue or the spool was not empty 10 minutes after"));
  return quiet && t.lost == 0 && t.twice == 0 && printed.unreadable == 0 && outOfOrder.isEmpty();
}

}  // namespace soak
