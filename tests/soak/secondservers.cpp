/*
 * Starts two to four servers at once on the one program folder, over a number of rounds. Each
 * round queues a random batch and sometimes kills the running server first. Settle then reports
 * how many servers remain after the start. Rounds that leave other than one count against the
 * phase, as does any count Settle adds to failed. A single server is kept running between rounds.
 */
#include "tests/soak/secondservers.h"

#include "tests/soak/studio.h"

namespace soak {

bool SecondServerPhase(Studio& studio, const QString& tag, int rounds) {
  const char* const kinds[] = {"pk", "nm", "sh"};
  const int kindOf[] = {db::ckPackage, db::ckNormal, db::ckSheet};
  QElapsedTimer clock;
  clock.start();
  if (!studio.Running()) studio.Start();
  int started = 0, kills = 0, notOne = 0, failed = 0;
  for (int round = 0; round < rounds; ++round) {
    const int k = random(0, 2);
    studio.AppendBatch(tag + kinds[k], kindOf[k], random(0, 1) ? 3 : 1);
    QThread::msleep(random(300, 6000));
    // About one round in three: those starts race with no running server, the others with a live
    // one.
    if (random(0, 2) == 0) {
      studio.Kill();
      ++kills;
    }
    const int count = random(2, 4);
    studio.StartTogether(count);
    started += count;
    if (studio.Settle(15000, failed) != 1) ++notOne;
    // A round that left no server running gets one, so the next batch still has a server.
    if (!studio.Running()) studio.Start();  // the soak goes on with one server
  }
  bool ok = studio.WaitForQuiet(900);
  if (!ok) say("soak: the queue or the spool is not empty 15 minutes after the last start");
  const Printed printed = studio.ReadPrinted(tag);
  const std::vector<Job> jobs = studio.TakePhaseJobs();
  const Tally t = Compare(jobs, printed);
  const QString outOfOrder = OutOfOrder(jobs, printed);
  say(QString("servers: %1 servers started together in %2 rounds with %3 kill -9 in %4 s; "
              "rounds that did not leave exactly one running: %5; servers that ended with a "
              "failure: %6; %7; in queue order: %8")
          .arg(started)
          .arg(rounds)
          .arg(kills)
          .arg(clock.elapsed() / 1000)
          .arg(notOne)
          .arg(failed)
          .arg(Describe(t, printed))
          .arg(outOfOrder.isEmpty() ? "yes" : "no (" + outOfOrder + ")"));
  return ok && notOne == 0 && failed == 0 && t.lost == 0 && t.twice == 0 &&
         printed.unreadable == 0 && outOfOrder.isEmpty();
}

}  // namespace soak
