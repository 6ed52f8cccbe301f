/*
 * Checks that the print queue table keeps every row when writers and a deleting reader use
 * separate connections or separate processes, and that a decimal text written under a Turkish
 * locale keeps its comma. Rows are appended through a station-side dataset or through the writer
 * program named by RAVELT_QUEUE_WRITER, and DrainHead removes them through a server-side dataset.
 * Each concurrency test ends by comparing two counts: how many deletions happened and how many
 * distinct yol values were seen. A row missed, or read twice, would make the two counts differ.
 */
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>

#include "db/printqueue.h"
#include "dbtest.h"

using dbtest::TempDatabase;

namespace {

// The server's tick: re-read the queue, delete the head row. Returns the
// number of rows deleted.
int DrainHead(db::Dataset& server, QSet<QString>& seen) {
  // Requery runs the query again, so rows appended through the other connection since the last
  // tick become visible; the dataset otherwise keeps the rows it read when it opened.
  server.Requery();
  if (server.Eof()) return 0;
  seen.insert(server.FieldByName("yol").AsString());
  server.Delete();
  return 1;
}

}  // namespace

TEST(Concurrency, TwoConnectionsAppendWhileAnotherReadsAndDeletes) {
  TempDatabase t;
  auto stationConnection = t.Connect();
  auto serverConnection = t.Connect();
  db::Dataset station(stationConnection.get(), "station");
  station.DeclareFields(db::StationQueueFields());
  station.SetCommandText(db::kQueueCommandText);
  station.Open();
  db::Dataset server(serverConnection.get(), "server");
  server.DeclareFields(db::ServerQueueFields());
  server.SetCommandText("select * from baskilistesi");
  server.Open();

  QSet<QString> seen;
  int deleted = 0;
  // There are 200 appends, with a drain on every third one (i = 0, 3, …, 198, which is 67 ticks),
  // so the server reads while rows are still arriving; the loop after this one empties whatever is
  // left.
  for (int i = 0; i < 200; ++i) {
    station.Append();
    station.FieldByName("yol").SetAsString(QString::number(i));
    station.Post();
    if (i % 3 == 0) deleted += DrainHead(server, seen);
  }
  while (DrainHead(server, seen)) ++deleted;
  EXPECT_EQ(deleted, 200);
  EXPECT_EQ(seen.size(), 200);
}

TEST(Concurrency, TwoProgramsAppendWhileThisOneReadsAndDeletes) {
  TempDatabase t;
  const int perWriter = 150;
  QProcess writers[2];
  for (int w = 0; w < 2; ++w) {
    // Merged channels let readAll below return the writer's error output as well, so the message
    // checks see everything it printed.
    writers[w].setProcessChannelMode(QProcess::MergedChannels);
    writers[w].start(QStringLiteral(RAVELT_QUEUE_WRITER),
                     {t.path, QString::number(perWriter), QStringLiteral("w%1").arg(w)});
    ASSERT_TRUE(writers[w].waitForStarted(10000));
  }
  auto c = t.Connect();
  db::Dataset server(c.get(), "server");
  server.DeclareFields(db::ServerQueueFields());
  server.SetCommandText("select * from baskilistesi");
  server.Open();

  QSet<QString> seen;
  int deleted = 0;
  QElapsedTimer clock;
  clock.start();
  auto running = [&] {
    return writers[0].state() != QProcess::NotRunning || writers[1].state() != QProcess::NotRunning;
  };
  // The loop drains while either writer runs, for at most two minutes; with no event loop here,
  // waitForFinished(1) is what lets each QProcess notice that its child has exited.
  while (running() && clock.elapsed() < 120000) {
    // Like the server: read the queue and delete the head row, a few per tick.
    for (int k = 0; k < 5; ++k) deleted += DrainHead(server, seen);
    for (QProcess& p : writers)
      if (p.state() != QProcess::NotRunning) p.waitForFinished(1);
  }
  for (QProcess& p : writers) {
    if (p.state() != QProcess::NotRunning) {
      ASSERT_TRUE(p.waitForFinished(60000));
    }
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_FALSE(out.contains("kilitli")) << out.toStdString();
  }
  while (DrainHead(server, seen)) ++deleted;
  EXPECT_EQ(deleted, 2 * perWriter);
  EXPECT_EQ(seen.size(), 2 * perWriter);
}

TEST(LocaleText, AHalfIsStoredWithTheCommaOfATurkishComputerAndReadsBack) {
  QProcess probe;
  probe.start("locale", {"-a"});
  probe.waitForFinished(10000);
  const QString locales = QString::fromUtf8(probe.readAllStandardOutput()).toLower();
  // Lower-casing lets a listing that differs only in letter case, such as tr_TR.utf8, match.
  if (!locales.contains("tr_tr.utf8")) GTEST_SKIP() << "the tr_TR.UTF-8 locale is not installed";
  TempDatabase t;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LC_ALL", "tr_TR.UTF-8");
  env.insert("LANG", "tr_TR.UTF-8");
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(RAVELT_QUEUE_WRITER), {t.path, "--zoom"});
  ASSERT_TRUE(p.waitForFinished(30000));
  // The writer's own line must read 0,5 0.5, and the row it stored must come back here as the text
  // 0,5, whatever this test's locale is.
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), "0,5 0.5");
  auto c = t.Connect();
  db::Dataset d(c.get());
  d.SetCommandText("select zoom from baskilistesi");
  d.Open();
  EXPECT_EQ(d.Fields(0).AsString(), "0,5");
}
