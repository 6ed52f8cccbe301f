#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>

#include "dbtest.h"

using dbtest::ErrorOf;
using dbtest::TempDatabase;

namespace {

// Makes a folder current for the scope of the object.
struct CurrentDirectory {
  QString saved = QDir::currentPath();
  explicit CurrentDirectory(const QString& path) { QDir::setCurrent(path); }
  ~CurrentDirectory() { QDir::setCurrent(saved); }
};

QStringList FilesIn(const QString& folder) {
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
  struct Case {
    const char* what;
    std::function<void(const QString&)> make;
    const char* says;
  };
  const Case cases[] = {
      {"0 bytes",
       [](const QString& p) {
         QFile f(p);
         f.open(QIODevice::WriteOnly);
       },
       "is empty"},
      {"not a database file",
       [](const QString& p) {
         QFile f(p);
         f.open(QIODevice::WriteOnly);
         f.write(QByteArray(4096, 'x'));
       },
       "is not a database file"},
      {"another program's database",
       [](const QString& p) { MakeSqlite(p, {"create table notes (t text)"}); },
       "has no table kanal, baskilistesi, panel"},
      {"the queue table missing",
       [](const QString& p) {
         MakeSqlite(p, {"create table kanal (Kimlik integer)",
                        "create table panel (Kimlik integer)", "pragma journal_mode=wal"});
       },
       "has no table baskilistesi"},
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
