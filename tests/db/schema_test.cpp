#include "dbtest.h"
#include "db/printqueue.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>

using dbtest::TempDatabase;

namespace {

// The columns exactly as both programs declare them, in their order.
const QStringList kKanal = {"Kimlik",    "printerid", "printeradi", "kanalrenk", "aciklama",  "yataykesik", "sharp",
                            "hue",       "sat",       "rulo",       "pheight",   "pwidth",    "kenarlik",   "baskieni",
                            "baskiboyu", "kesimboyu", "stepX",      "stepY",     "boslukX",   "boslukY",    "solbosluk",
                            "ustbosluk", "paket",     "kanalismi",  "biometrik", "index"};
// The station's queue columns; the server reads the same table through kQueueQ, in a different
// order and without baskinorandom and eye.
const QStringList kQueueS = {
    "Kimlik",    "yol",       "printer",   "scrollX",    "scrollY",   "zoom",          "printersagsol", "printeraltust",
    "durum",     "panelw",    "panelh",    "baskiadet",  "renkR",     "renkG",         "renkB",         "renkK",
    "renkL",     "sharp",     "hue",       "sat",        "kenarlik",  "ustbosluk",     "solbosluk",     "boslukY",
    "boslukX",   "stepY",     "stepX",     "kesimboyu",  "baskiboyu", "baskieni",      "pheight",       "pwidth",
    "rulo",      "orjh",      "orjw",      "paket",      "yataykesik", "kanalismi",    "baskinorandom", "biometrik",
    "cerceve",   "index",     "eye"};
const QStringList kQueueQ = {
    "Kimlik",   "yol",      "scrollX",   "scrollY",   "zoom",      "printersagsol", "printeraltust", "durum",
    "printer",  "panelw",   "panelh",    "orjw",      "orjh",      "baskiadet",     "renkR",         "renkG",
    "renkB",    "renkK",    "renkL",     "sharp",     "sat",       "hue",           "rulo",          "pwidth",
    "pheight",  "kenarlik", "ustbosluk", "solbosluk", "boslukY",   "boslukX",       "stepY",         "stepX",
    "kesimboyu", "baskiboyu", "baskieni", "paket",    "kanalismi", "yataykesik",    "biometrik",     "cerceve",
    "index"};

struct ColumnInfo {
  QStringList names;
  QStringList types;
};

// Returns the names and declared type texts of a table's columns in cid order; an unknown table
// gives empty lists, and a failed query only records a test failure rather than stopping the test.
ColumnInfo TableInfo(db::Connection& c, const QString& table) {
  ColumnInfo out;
  QSqlQuery q(c.Database());
  EXPECT_TRUE(q.exec(QStringLiteral("SELECT name, type FROM pragma_table_info('%1') ORDER BY cid").arg(table)));
  while (q.next()) {
    out.names << q.value(0).toString();
    out.types << q.value(1).toString();
  }
  return out;
}

// SHA-256 of the whole file, or empty bytes when it cannot be opened; tests compare digests before
// and after a call to show the file was left byte for byte.
QByteArray Digest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

}  // namespace

TEST(Schema, TablesHoldExactlyThePartsColumnsInOrder) {
  TempDatabase t;
  auto c = t.Connect();
  EXPECT_EQ(TableInfo(*c, "kanal").names, kKanal);
  EXPECT_EQ(TableInfo(*c, "baskilistesi").names, kQueueS);
  EXPECT_EQ(TableInfo(*c, "panel").names, (QStringList{"Kimlik", QStringLiteral("panelsayısı")}));
  // The counts guard the lists themselves, so a name dropped from both a table and its list still
  // fails.
  EXPECT_EQ(kKanal.size(), 26);
  EXPECT_EQ(kQueueS.size(), 43);
}

TEST(Schema, ColumnTypesFollowTheParts) {
  TempDatabase t;
  auto c = t.Connect();
  const ColumnInfo k = TableInfo(*c, "kanal");
  // Types are compared as declared text, so VARCHAR widths must match too; indexes follow kKanal,
  // e.g. 5 is yataykesik, 23 kanalismi and 25 index.
  EXPECT_EQ(k.types[0], "INTEGER");
  EXPECT_EQ(k.types[1], "VARCHAR(5)");
  EXPECT_EQ(k.types[5], "BOOLEAN");
  EXPECT_EQ(k.types[6], "INTEGER");
  EXPECT_EQ(k.types[23], "VARCHAR(255)");
  EXPECT_EQ(k.types[24], "BOOLEAN");
  EXPECT_EQ(k.types[25], "BOOLEAN");
  const ColumnInfo q = TableInfo(*c, "baskilistesi");
  // Queue columns are found by name in kQueueS rather than by a fixed index.
  EXPECT_EQ(q.types[kQueueS.indexOf("yataykesik")], "VARCHAR(20)");
  EXPECT_EQ(q.types[kQueueS.indexOf("durum")], "BOOLEAN");
  EXPECT_EQ(q.types[kQueueS.indexOf("baskinorandom")], "INTEGER");
  EXPECT_EQ(TableInfo(*c, "panel").types[1], "DOUBLE");
}

TEST(Schema, LibraryListsMatchTheParts) {
  EXPECT_EQ(db::KanalColumns(), kKanal);
  EXPECT_EQ(db::QueueColumnsStation(), kQueueS);
  EXPECT_EQ(db::QueueColumnsServer(), kQueueQ);
  EXPECT_EQ(db::QueueColumnsServer().size(), 41);
  EXPECT_FALSE(db::QueueColumnsServer().contains("baskinorandom"));
  EXPECT_FALSE(db::QueueColumnsServer().contains("eye"));
  ASSERT_EQ(db::SorguFields().size(), 6u);
  EXPECT_EQ(db::SorguFields()[1].name, "kanalismi");
  EXPECT_EQ(db::SorguFields()[1].size, 30);
  EXPECT_EQ(db::PanelColumns(), (QStringList{"Kimlik", QStringLiteral("panelsayısı")}));
}

TEST(Schema, KimlikRisesWithAppendOrderAndIsNeverReused) {
  TempDatabase t;
  auto c = t.Connect();
  db::Dataset d(c.get(), "q");
  // The dataset is opened without DeclareFields; yol and Kimlik are reached through the queue
  // command text alone.
  d.SetCommandText(db::kQueueCommandText);
  d.Open();
  d.Append();
  d.FieldByName("yol").SetAsString("a");
  d.Post();
  const int first = d.FieldByName("Kimlik").AsInteger();
  // Deleting the only row before appending again means a reused number would equal first; the new
  // Kimlik must be strictly larger.
  d.Delete();
  d.Append();
  d.FieldByName("yol").SetAsString("b");
  d.Post();
  EXPECT_GT(d.FieldByName("Kimlik").AsInteger(), first);
}

TEST(Schema, CreateDatabaseNeverTouchesAnExistingFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("data.mdb");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file that is not a database: CreateDatabase must return false, keep the same digest and
    // add nothing beside it.
    f.write("not a database");
  }
  const QByteArray before = Digest(path);
  EXPECT_FALSE(db::CreateDatabase(path));
  EXPECT_EQ(Digest(path), before);
  // Hidden and System are listed too, so a hidden journal or temporary file left in the folder is
  // counted.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"data.mdb"});
}

TEST(Schema, CreateDatabaseLeavesNoTemporaryFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(db::CreateDatabase(dir.filePath("data.mdb")));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"data.mdb"});
}

TEST(Schema, CreateDatabaseInAMissingFolderFails) {
  QTemporaryDir dir;
  // Here failure is a thrown db::Error whose message names the path, unlike the existing-file
  // case, which returns false; the missing folder must not be created along the way.
  const QString message = dbtest::ErrorOf([&] { db::CreateDatabase(dir.filePath("nope/data.mdb")); });
  EXPECT_TRUE(message.contains("nope/data.mdb")) << message.toStdString();
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("nope")));
}

TEST(Schema, MakedbToolMakesAFreshFileAndLeavesAnExistingOne) {
  QTemporaryDir dir;
  const QString path = dir.filePath("data.mdb");
  QProcess p;
  // The tool is run twice on one path: first it must make a file whose queue table has the station
  // columns, then it must still exit 0 and leave the digest unchanged. Each run may take up to 30
  // seconds.
  p.start(QStringLiteral(RAVELT_MAKEDB), {path});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  ASSERT_TRUE(QFileInfo::exists(path));
  {
    // The connection lives only in this block, which ends before the digest is taken.
    db::Connection c;
    c.ConnectionString = dbtest::ConnectionStringFor(path);
    c.Open();
    EXPECT_EQ(TableInfo(c, "baskilistesi").names, kQueueS);
  }
  const QByteArray before = Digest(path);
  QProcess again;
  again.start(QStringLiteral(RAVELT_MAKEDB), {path});
  ASSERT_TRUE(again.waitForFinished(30000));
  EXPECT_EQ(again.exitCode(), 0);
  EXPECT_EQ(Digest(path), before);
}

TEST(Schema, ProgramFolderHasADatabase) {
  // The build step of db/CMakeLists.txt makes it when the folder has none.
  const QString folder = QStringLiteral(RAVELT_PROGRAM_FOLDER_DIR);
  EXPECT_TRUE(QFileInfo::exists(folder + "/data.mdb"));
}
