#include "tests/soak/journalphase.h"

#include <map>

#include "tests/soak/studio.h"

namespace soak {
namespace {

// Damages the journal as a disk fault or a careless hand would; returns
// what was done.
QString DamageJournal(const QString& path) {
  QFile f(path);
  if (!f.exists()) return "none there";
  switch (random(0, 3)) {
    case 0:
      f.remove();
      return "deleted";
    case 1: {
      if (!f.open(QIODevice::ReadWrite)) return "unopened";
      QByteArray bytes = f.readAll();
      for (int i = 0; i < 4 && !bytes.isEmpty(); ++i)
        bytes[random(0, int(bytes.size()) - 1)] ^= char(0x5A);
      f.seek(0);
      f.write(bytes);
      return "bytes flipped";
    }
    case 2:
      f.resize(f.size() / 2);
      return "cut short";
    default:
      f.resize(0);
      return "emptied";
  }
}

}  // namespace

bool JournalPhase(Studio& studio, const QString& tag, int kills) {
  const char* const kinds[] = {"pk", "nm", "sh"};
  const int kindOf[] = {db::ckPackage, db::ckNormal, db::ckSheet};
  const QString journal = studio.Path("spool/queue.journal");
  std::map<QString, int> damage;
  QElapsedTimer clock;
  clock.start();
  for (int done = 0; done < kills; ++done) {
    const int k = random(0, 2);
    studio.AppendBatch(tag + kinds[k], kindOf[k], random(0, 1) ? 3 : 1);
    QThread::msleep(random(300, 6000));
    // Another program takes the write lock now and then: the rows printed
    // meanwhile wait in the journal to leave the queue.
    std::unique_ptr<db::Connection> other;
    std::unique_ptr<db::Transaction> lock;
    if (random(0, 2) > 0) {
      other = std::make_unique<db::Connection>();
      other->ConnectionString =
          "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + studio.Path("data.mdb");
      other->Open();
      lock = std::make_unique<db::Transaction>(*other);
      // Past the server's 5 s wait for the lock, the rows printed meanwhile
      // wait in the journal.
      QThread::msleep(random(5500, 10000));
    }
    studio.Kill();
    ++damage[DamageJournal(journal)];
    studio.Start();
    if (lock) {
      QThread::msleep(random(200, 3000));
      lock.reset();
    }
  }
  const bool quiet = studio.WaitForQuiet(900);
  if (!quiet) say("soak: the queue or the spool is not empty 15 minutes after the journal phase");
  const Printed printed = studio.ReadPrinted(tag);
  const std::vector<Job> jobs = studio.TakePhaseJobs();
  const Tally t = Compare(jobs, printed);
  const QString outOfOrder = OutOfOrder(jobs, printed);
  QStringList done;
  for (const auto& [what, times] : damage) done << QString("%1 %2").arg(what).arg(times);
  say(QString("journal: %1 kill -9 restarts in %2 s, the journal between them %3: %4; in queue "
              "order: %5")
          .arg(kills)
          .arg(clock.elapsed() / 1000)
          .arg(done.join(", "))
          .arg(Describe(t, printed))
          .arg(outOfOrder.isEmpty() ? QString("yes") : "no, " + outOfOrder));
  return quiet && t.lost == 0 && t.twice == 0 && printed.unreadable == 0 && outOfOrder.isEmpty();
}

}  // namespace soak
