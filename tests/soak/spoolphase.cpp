#include "tests/soak/spoolphase.h"

#include <map>
#include <set>

#include "tests/soak/studio.h"
#include "tests/support/spoolrecords.h"

namespace soak {
namespace {

// Damages a spool file as a disk fault or a careless hand would, past its
// first eight bytes (a file that is not ours, or of a newer version, is
// rightly left where it is); returns what was done.
QString DamageSpool(const QString& path) {
  QFile f(path);
  const QList<qint64> ends = testsupport::SpoolRecordEnds(path);
  if (!f.open(QIODevice::ReadWrite)) return "unopened";
  QByteArray bytes = f.readAll();
  QString done;
  switch (random(0, 4)) {
    case 0:
      bytes.truncate(random(0, int(bytes.size())));
      done = "cut";
      break;
    case 1: {
      if (ends.size() < 2) return "too short to lose a record";
      const int record = random(1, int(ends.size()) - 1);
      bytes.remove(ends[record - 1], ends[record] - ends[record - 1]);
      done = "a record removed";
      break;
    }
    case 2:
      if (bytes.size() <= 8) return "too short to spoil";
      for (int i = 0, at = random(8, int(bytes.size()) - 1); i < 64 && at + i < bytes.size(); ++i)
        bytes[at + i] = char(random(0, 255));
      done = "bytes spoilt";
      break;
    case 3:
      bytes.clear();
      done = "emptied";
      break;
    default:
      f.close();
      f.remove();
      return "deleted";
  }
  f.resize(0);
  f.write(bytes);
  return done;
}

// The jobs whose photographs the server named in what it said.
std::set<int> NamedJobs(const QString& said) {
  std::set<int> named;
  const QRegularExpression photo(R"(photos/(\d+)\.png)");
  for (const QString& line : said.split('\n'))
    if (line.startsWith("raveltK35 error:"))
      for (const auto& m : photo.globalMatch(line)) named.insert(m.captured(1).toInt());
  return named;
}

}  // namespace

bool SpoolPhase(Studio& studio, const QString& tag, int kills) {
  const char* const kinds[] = {"pk", "nm", "sh"};
  const int kindOf[] = {db::ckPackage, db::ckNormal, db::ckSheet};
  const qint64 saidBefore = studio.LogSize();
  std::map<QString, int> damage;
  QElapsedTimer clock;
  clock.start();
  for (int done = 0; done < kills; ++done) {
    const int k = random(0, 2);
    const int queued = studio.QueuedRows();
    studio.AppendBatch(tag + kinds[k], kindOf[k], 3);
    // The kill comes soon after a row of the batch has left the queue while
    // its document is open, its pages in the spool file only: that is what
    // damage loses.
    QElapsedTimer wait;
    wait.start();
    while (!(studio.QueuedRows() < queued + 3 && studio.SpoolFiles() > 0) && wait.elapsed() < 10000)
      QThread::msleep(20);
    QThread::msleep(random(0, 400));
    studio.Kill();
    const QDir spool(studio.Path("spool"));
    for (const QString& f : spool.entryList({"*.spool"}, QDir::Files))
      ++damage[DamageSpool(spool.filePath(f))];
    studio.Start();
  }
  const bool quiet = studio.WaitForQuiet(900);
  if (!quiet) say("soak: the queue or the spool is not empty 15 minutes after the spool phase");
  const Printed printed = studio.ReadPrinted(tag);
  const std::vector<Job> jobs = studio.TakePhaseJobs();
  const std::set<int> named = NamedJobs(studio.LogSince(saidBefore));
  // A job named may have printed some of its copies (a sheet's other cells).
  int lost = 0, twice = 0, namedJobs = 0, namedPrinted = 0, copies = 0, got = 0;
  for (const Job& j : jobs) {
    const auto it = printed.copies.find(j.number);
    const int n = it == printed.copies.end() ? 0 : it->second;
    copies += j.copies;
    got += n;
    twice += std::max(0, n - j.copies);
    if (named.count(j.number)) ++namedJobs;
    if (named.count(j.number) && n >= j.copies) ++namedPrinted;  // sent again, it prints twice
    if (n < j.copies && !named.count(j.number)) ++lost;
  }
  const QString outOfOrder = OutOfOrder(jobs, printed);
  QStringList what;
  for (const auto& [kind, times] : damage) what << QString("%1 %2").arg(kind).arg(times);
  say(QString("spool: %1 kill -9 restarts in %2 s, the spool files between them %3: %4 jobs, %5 "
              "copies queued; %6 copies printed on %7 pages in %8 documents; %9 jobs named as "
              "not printed (%10 of them printed whole all the same); %11 jobs lost without a word, "
              "%12 copies printed twice, %13 photographs unreadable; in queue order: %14")
          .arg(kills)
          .arg(clock.elapsed() / 1000)
          .arg(what.isEmpty() ? QString("none there") : what.join(", "))
          .arg(jobs.size())
          .arg(copies)
          .arg(got)
          .arg(printed.pages)
          .arg(printed.documents)
          .arg(namedJobs)
          .arg(namedPrinted)
          .arg(lost)
          .arg(twice)
          .arg(printed.unreadable)
          .arg(outOfOrder.isEmpty() ? QString("yes") : "no, " + outOfOrder));
  return quiet && lost == 0 && twice == 0 && namedPrinted == 0 && printed.unreadable == 0 &&
         outOfOrder.isEmpty();
}

}  // namespace soak
