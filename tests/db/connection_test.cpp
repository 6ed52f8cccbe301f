/*
 * Tests the connection layer: parsing the provider connection string, resolving the data source
 * against the current folder, and refusing files that are not a database of this system without
 * changing them. It also covers the WAL journal and busy timeout, the short lock wait, closing,
 * case-insensitive text matching, and a start by a user who may not write the file.
 * CurrentDirectory changes the folder for a scope, and FilesIn lists a folder with hidden and
 * system entries included. MakeSqlite builds foreign files, and WriteAsNobody, Own and ModeOf run
 * the writer as an unprivileged user. Several checks require a failed open to leave data.mdb as
 * the folder's only file, so a stray journal file fails them.
 */
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>

#include "dbtest.h"

using dbtest::ErrorOf;
using dbtest::TempDatabase;

namespace {

// Makes a folder current for the scope of the object.
struct CurrentDirectory {
  // saved is initialised before the constructor body runs, so it holds the earlier folder; the
  // destructor restores that folder even when an assertion ends the test early.
  QString saved = QDir::currentPath();
  explicit CurrentDirectory(const QString& path) { QDir::setCurrent(path); }
  ~CurrentDirectory() { QDir::setCurrent(saved); }
};

QStringList FilesIn(const QString& folder) {
  // Hidden and System entries are included so that no file left beside data.mdb escapes the
  // emptiness checks.
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

}  // namespace

TEST(ConnectionString, ThePartsStringNamesTheJetProviderAndDataMdb) {
  const db::ConnectionInfo info = db::ParseConnectionString(
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=data.mdb;Persist Security Info=False");
  EXPECT_EQ(info.provider, "Microsoft.Jet.OLEDB.4.0");
  EXPECT_EQ(info.dataSource, "data.mdb");
}

TEST(ConnectionString, KeysIgnoreCaseAndBlanksAndValuesMayBeQuoted) {
  const db::ConnectionInfo info = db::ParseConnectionString(
      " provider = microsoft.jet.oledb.4.0 ; DATA SOURCE = \"my data.mdb\" ;");
  EXPECT_EQ(info.dataSource, "my data.mdb");
}

TEST(ConnectionString, AnUnknownProviderOrNoDataSourceIsAnError) {
  EXPECT_TRUE(ErrorOf([] {
                db::ParseConnectionString("Provider=SQLOLEDB;Data Source=x");
              }).contains("SQLOLEDB"));
  EXPECT_FALSE(
      ErrorOf([] { db::ParseConnectionString("Provider=Microsoft.Jet.OLEDB.4.0"); }).isEmpty());
  EXPECT_FALSE(ErrorOf([] { db::ParseConnectionString("Data Source=data.mdb"); }).isEmpty());
}

// The comparison goes through canonicalFilePath so that a symbolic link in the temporary folder's
// path doesn't fail it.
TEST(Connection, DataSourceIsRelativeToTheCurrentDirectory) {
  TempDatabase t;
  CurrentDirectory here(t.dir.path());
  db::Connection c;
  c.ConnectionString =
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=data.mdb;Persist Security Info=False";
  c.LoginPrompt = false;
  c.Open();
  EXPECT_TRUE(c.Connected());
  EXPECT_EQ(QFileInfo(c.FilePath()).canonicalFilePath(), QFileInfo(t.path).canonicalFilePath());
  c.Close();
  EXPECT_FALSE(c.Connected());
}

// The message must carry the absolute path, built from the current folder. Opening must not create
// the missing file, neither the first time nor on the second attempt below.
TEST(Connection, AMissingFileIsAnErrorNamingThePathAndNoFileAppears) {
  QTemporaryDir dir;
  CurrentDirectory here(dir.path());
  db::Connection c;
  c.ConnectionString =
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=data.mdb;Persist Security Info=False";
  const QString message = ErrorOf([&] { c.Open(); });
  EXPECT_TRUE(message.contains(QDir(dir.path()).absoluteFilePath("data.mdb")))
      << message.toStdString();
  EXPECT_FALSE(c.Connected());
  EXPECT_TRUE(FilesIn(dir.path()).isEmpty()) << FilesIn(dir.path()).join(",").toStdString();
  // Opening again still creates nothing.
  EXPECT_FALSE(ErrorOf([&] { c.Open(); }).isEmpty());
  EXPECT_TRUE(FilesIn(dir.path()).isEmpty());
}

// A SQLite file made by hand with these statements.
void MakeSqlite(const QString& path, const QStringList& statements) {
  {
    // The named connection by-hand keeps these statements off any other connection. It is removed
    // only after the inner scope has destroyed d, because removeDatabase expects no QSqlDatabase
    // copy of the connection to be alive.
    QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "by-hand");
    d.setDatabaseName(path);
    ASSERT_TRUE(d.open());
    for (const QString& sql : statements) ASSERT_TRUE(QSqlQuery(d).exec(sql)) << sql.toStdString();
    d.close();
  }
  QSqlDatabase::removeDatabase("by-hand");
}

// Files that are no database of this system are refused with a message that
// names them and say why, and stay exactly as they were, with no journal
// files beside them.
TEST(Connection, AFileThatIsNoDatabaseOfThisSystemIsRefusedAndLeftAsItWas) {
  // For each case the test builds the file and records its bytes. Open must then fail with a
  // message holding both the path and the case's says text, and afterwards the bytes and the
  // one-entry folder listing must be unchanged.
  struct Case {
    const char* what;
    std::function<void(const QString&)> make;
    const char* says;
  };
  const Case cases[] = {
      {"0 bytes",
       [](const QString& p) {
         QFile f(p);
         // Opening for writing creates a file of 0 bytes; QFile closes it when f goes out of
         // scope.
         f.open(QIODevice::WriteOnly);
       },
       "boş: bu sistemin bir veritabanı değil"},
      {"not a database file",
       [](const QString& p) {
         QFile f(p);
         f.open(QIODevice::WriteOnly);
         f.write(QByteArray(4096, 'x'));
       },
       "bir veritabanı dosyası değil"},
      {"another program's database",
       [](const QString& p) { MakeSqlite(p, {"create table notes (t text)"}); },
       "içinde kanal, baskilistesi, panel tablosu yok"},
      {"the queue table missing",
       [](const QString& p) {
         // This file has kanal and panel but no baskilistesi, and it is put in WAL mode, so the
         // refusal must also leave no -wal or -shm file beside it.
         MakeSqlite(p, {"create table kanal (Kimlik integer)",
                        "create table panel (Kimlik integer)", "pragma journal_mode=wal"});
       },
       "içinde baskilistesi tablosu yok"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    QTemporaryDir dir;
    const QString path = dir.filePath("data.mdb");
    k.make(path);
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    db::Connection c;
    c.ConnectionString = dbtest::ConnectionStringFor(path);
    const QString message = ErrorOf([&] { c.Open(); });
    EXPECT_TRUE(message.contains(path) && message.contains(k.says)) << message.toStdString();
    EXPECT_FALSE(c.Connected());
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
    EXPECT_EQ(FilesIn(dir.path()), QStringList({"data.mdb"}));
  }
}

// Two connections on one file need distinct Qt connection names, since QSqlDatabase keeps
// connections by name.
TEST(Connection, UsesTheWalJournalAndEachHasItsOwnName) {
  TempDatabase t;
  auto a = t.Connect();
  auto b = t.Connect();
  EXPECT_NE(a->ConnectionName(), b->ConnectionName());
  db::Dataset d(a.get(), "pragma");
  d.SetCommandText("PRAGMA journal_mode");
  d.Open();
  EXPECT_EQ(d.Fields(0).AsString().toLower(), "wal");
  d.Close();
  d.SetCommandText("PRAGMA busy_timeout");
  d.Open();
  EXPECT_GE(d.Fields(0).AsInteger(), 5000);
}

// Another program's write lock: a short wait gives up after its time with
// the lock's refusal, and the usual wait is back after it.
TEST(Connection, AShortLockWaitGivesUpSoonAndLeavesTheUsualWait) {
  // b's open transaction holds the lock throughout. The throw out of the try block destroys wait,
  // which is what brings the busy timeout back to kBusyTimeoutMs, checked at the end.
  TempDatabase t;
  auto a = t.Connect();
  auto b = t.Connect();
  db::Transaction lock(*b);
  QString refusal;
  QElapsedTimer waited;
  waited.start();
  try {
    const db::ShortLockWait wait(*a, 200);
    db::Transaction tx(*a);
  } catch (const db::Error& e) {
    refusal = e.Message();
    EXPECT_TRUE(db::LockHeld(e)) << refusal.toStdString();
  }
  EXPECT_FALSE(refusal.isEmpty());
  EXPECT_LT(waited.elapsed(), 2000);
  // LockHeld must tell a lock refusal apart from an unrelated error such as a missing table.
  EXPECT_FALSE(db::LockHeld(db::Error("no such table: yok")));
  db::Dataset d(a.get(), "pragma");
  d.SetCommandText("PRAGMA busy_timeout");
  d.Open();
  EXPECT_EQ(d.Fields(0).AsInteger(), db::kBusyTimeoutMs);
}

// Closing the connection deactivates its dataset and removes the named Qt connection; after the
// connection is opened again, the same dataset object opens on it.
TEST(Connection, ClosingClosesItsDatasetsAndRemovesTheQtConnection) {
  TempDatabase t;
  auto c = t.Connect();
  const QString name = c->ConnectionName();
  db::Dataset d(c.get(), "ADS_kanal");
  d.SetCommandText("select  * from kanal");
  d.Open();
  c->Close();
  EXPECT_FALSE(d.Active());
  EXPECT_FALSE(QSqlDatabase::contains(name));
  c->Open();
  d.Open();
  EXPECT_TRUE(d.Active());
}

TEST(Connection, TextsCompareWithoutRegardToLetterCaseAsJetDoes) {
  TempDatabase t;
  auto c = t.Connect();
  // The value is bound, not written into the SQL text.
  db::ExecSql(*c, "insert into kanal (kanalismi) values (?)", {QStringLiteral("Vesikalık Çift")});
  db::Dataset d(c.get(), "ads_sorgu");
  d.SetCommandText("select *  from kanal where kanalismi=:ad");
  d.setParam("ad", QStringLiteral("vesikalık çift"));
  d.Open();
  EXPECT_EQ(d.RecordCount(), 1);
  d.Close();
  d.setParam("ad", QStringLiteral("VESIKALıK ÇIFT"));  // ASCII I, dotless ı kept
  d.Open();
  EXPECT_EQ(d.RecordCount(), 1);
}

namespace {

constexpr uid_t kNobody = 65534;

// code stays −1 when the writer crashed or was killed, as WriteAsNobody sets it.
struct Finished {
  int code = -1;
  QString output;
};

// The station-like queue writer as the user nobody, an operator who is not
// root (for root, mode bits stop no write).
Finished WriteAsNobody(const QString& path) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  // The modifier runs in the child before the writer starts. Groups go first, then the gid, then
  // the uid: after setuid the child could no longer change its groups or gid. These calls succeed
  // only when the test runs as root. Exit code 3 tells a failed drop apart from the writer's 0 or
  // 1 checked below.
  p.setChildProcessModifier([] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
      ::_exit(3);
  });
  p.start(QStringLiteral(RAVELT_QUEUE_WRITER), {path, QStringLiteral("2"), QStringLiteral("ro")});
  // A writer still running after 30 s is killed; its exit status is then not a normal exit, and
  // the code reads as −1.
  if (!p.waitForFinished(30000)) p.kill();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAll())};
}

// The same number is given as both the owning user and the owning group.
void Own(const QString& path, uid_t user, mode_t mode) {
  const QByteArray name = QFile::encodeName(path);
  ASSERT_EQ(::chown(name.constData(), user, user), 0) << name.constData();
  ASSERT_EQ(::chmod(name.constData(), mode), 0) << name.constData();
}

mode_t ModeOf(const QString& path) {
  struct stat st {};
  // Only the permission bits are returned, and a failed stat gives 0, so a missing file reads as
  // mode 0.
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

}  // namespace

// A start by a user who may not write data.mdb is refused and leaves nothing
// beside it, so that the next start, once data.mdb is writable again, writes.
// A read-only shared-memory file that an earlier start left is made writable
// again when it is this user's; another user's is named with what to do.
TEST(Connection, AReadOnlyDatabaseLeavesNothingThatStopsALaterStart) {
  TempDatabase t;
  t.Connect()->Close();  // in the WAL journal, as the programs leave it
  // With the folder and file owned by nobody and the file read-only, the writer can neither write
  // data.mdb nor should it leave a journal file in the folder.
  Own(t.dir.path(), kNobody, 0755);
  Own(t.path, kNobody, 0444);

  Finished run = WriteAsNobody(t.path);
  EXPECT_EQ(run.code, 1) << run.output.toStdString();
  EXPECT_TRUE(run.output.contains(t.path)) << run.output.toStdString();
  EXPECT_EQ(FilesIn(t.dir.path()), QStringList({"data.mdb"}));

  ASSERT_EQ(::chmod(QFile::encodeName(t.path).constData(), 0644), 0);
  run = WriteAsNobody(t.path);
  EXPECT_EQ(run.code, 0) << run.output.toStdString();
  EXPECT_TRUE(run.output.contains("ok")) << run.output.toStdString();

  const QString shm = t.path + "-shm";
  // The loop places a zero-filled, read-only -shm file, as an earlier start could leave it. When
  // nobody owns it, the writer must succeed and leave it writable or removed. When root owns it,
  // the writer must fail and name the quoted path together with the silin text.
  for (const uid_t owner : {kNobody, uid_t(0)}) {
    SCOPED_TRACE(owner);
    {
      QFile left(shm);
      ASSERT_TRUE(left.open(QIODevice::WriteOnly));
      left.write(QByteArray(32768, '\0'));
    }
    Own(shm, owner, 0444);
    run = WriteAsNobody(t.path);
    if (owner == kNobody) {
      EXPECT_EQ(run.code, 0) << run.output.toStdString();
      EXPECT_TRUE(!QFile::exists(shm) || ModeOf(shm) == 0644) << ModeOf(shm);
    } else {
      EXPECT_EQ(run.code, 1) << run.output.toStdString();
      EXPECT_TRUE(run.output.contains("'" + shm + "'") && run.output.contains("silin"))
          << run.output.toStdString();
    }
  }
  // The root-owned -shm file is removed here. Rows come from the two successful two-row runs: the
  // second start and the run with the nobody-owned -shm file, so 2 + 2 = 4.
  QFile::remove(shm);
  auto c = t.Connect();
  db::Dataset queue(c.get(), "ADS_Baskilistesi");
  queue.SetCommandText(db::kQueueCommandText);
  queue.Open();
  EXPECT_EQ(queue.RecordCount(), 4);
}
