/*
 * Tests the data module's connection to data.mdb in a temporary folder, then runs the built
 * station program as its own process. The connection string names data.mdb relatively, so InFolder
 * moves the working directory into the folder for a test and restores it on scope exit.
 * StationProcess copies the program into a folder of its own and starts it from a different, empty
 * working directory, off screen. The checks then read its exit code, its stderr and the files left
 * in both folders.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include "db/connection.h"
#include "db/error.h"
#include "db/schema.h"
#include "station/datamodule.h"
#include "station/windowrefs.h"

namespace {

// A working directory for one test, left again at the end.
class InFolder {
 public:
  // Restored in the destructor, so an early return from a failed assertion still leaves the
  // working directory as it was.
  explicit InFolder(const QString& path) : saved_(QDir::currentPath()) { QDir::setCurrent(path); }
  ~InFolder() { QDir::setCurrent(saved_); }

 private:
  QString saved_;
};

// Alters a database made by CreateDatabase so that the next connect meets a missing table or
// column.
void dropFromDatabase(const QString& path, const QString& sql) {
  db::Connection c;
  c.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path;
  c.Open();
  db::ExecSql(c, sql);
}

// Gives an empty string when Connect succeeds. The module is built inside the folder because
// data.mdb is resolved against the working directory.
QString connectError(const QString& folder) {
  InFolder in(folder);
  TDataModule5 module;
  try {
    module.Connect();
  } catch (const db::Error& e) {
    return e.Message();
  }
  return QString();
}

}  // namespace

TEST(DataModule, OpensTheFourDatasetsWithTheirDesignTextsAndFields) {
  EXPECT_EQ(TDataModule5::ConnectionString(),
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=data.mdb;Persist Security Info=False");
  QTemporaryDir dir;
  ASSERT_TRUE(db::CreateDatabase(dir.filePath("data.mdb")));
  InFolder in(dir.path());
  TDataModule5 module;
  // Constructing the module registers it in the global DataModule5.
  EXPECT_EQ(DataModule5, &module);
  module.Connect();
  EXPECT_FALSE(module.Baglan_data.LoginPrompt);
  const struct {
    db::Dataset& dataset;
    const char* text;
    int fields;
  } expected[] = {{module.ADS_kanal, "select  * from kanal", 26},
                  {module.ADS_Panel, "select  * from panel", 2},
                  {module.ADS_Baskilistesi, "select  * from baskilistesi", 43},
                  {module.ads_sorgu, "select  * from kanal", 6}};
  for (const auto& e : expected) {
    EXPECT_TRUE(e.dataset.Active()) << e.text;
    EXPECT_EQ(e.dataset.CommandText(), e.text);
    EXPECT_EQ(e.dataset.FieldCount(), e.fields) << e.text;
  }
  EXPECT_EQ(module.ads_sorgu.FieldNames(), QStringList({"Kimlik", "kanalismi", "printerid",
                                                        "printeradi", "kanalrenk", "aciklama"}));
  EXPECT_EQ(module.ADS_kanal.FieldNames(), db::KanalColumns());
  EXPECT_EQ(CurrentKanalName(module), "");  // an empty kanal table starts all the same
}

TEST(DataModule, AMissingFileTableOrColumnFailsNamingIt) {
  QTemporaryDir dir;
  // Without the file, the error names data.mdb and no file is created in the folder.
  EXPECT_TRUE(connectError(dir.path()).contains("data.mdb"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());

  ASSERT_TRUE(db::CreateDatabase(dir.filePath("data.mdb")));
  // The changes accumulate: by the third connect, both the column and the panel table are gone.
  dropFromDatabase(dir.filePath("data.mdb"), "alter table baskilistesi drop column eye");
  EXPECT_TRUE(connectError(dir.path()).contains("eye"));

  dropFromDatabase(dir.filePath("data.mdb"), "drop table panel");
  EXPECT_TRUE(connectError(dir.path()).contains("panel"));
}

namespace {

// A copy of the built station in a folder of its own, started from another
// working directory without a screen.
class StationProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program runs from its own folder while the working directory is elsewhere, so the tests
    // show that it finds data.mdb and the ini beside itself and writes nothing where it was
    // started.
    program = QDir(folder.path()).filePath("RAVELTPRINT");
    ASSERT_TRUE(
        QFile::copy(qEnvironmentVariable("RAVELT_PROGRAM_FOLDER") + "/RAVELTPRINT", program));
    process.setWorkingDirectory(elsewhere.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Off screen, the windows need no display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
  }
  void TearDown() override {
    // Kills a station still running, such as after the 4-second wait in the last test, so it does
    // not outlive the test.
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(10000);
    }
  }
  QString inFolder(const char* name) const { return QDir(folder.path()).filePath(name); }

  QTemporaryDir folder, elsewhere;
  QString program;
  QProcess process;
};

}  // namespace

TEST_F(StationProcess, WithoutDatabaseItShowsTheErrorAndEndsCreatingNoDatabase) {
  process.start(program, {});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_NE(process.exitCode(), 0);
  const QString err = QString::fromUtf8(process.readAllStandardError());
  EXPECT_TRUE(err.contains("data.mdb")) << err.toStdString();
  // No database is created, neither beside the program nor in the working directory.
  EXPECT_FALSE(QFile::exists(inFolder("data.mdb")));
  EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList());
  EXPECT_TRUE(QFile::exists(inFolder("RAVELTPRINT.ini")));  // written before the connection
}

TEST_F(StationProcess, AnEmptyDatabaseIsRefusedAndLeftEmpty) {
  QFile empty(inFolder("data.mdb"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  process.start(program, {});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_NE(process.exitCode(), 0);
  const QString err = QString::fromUtf8(process.readAllStandardError());
  EXPECT_TRUE(err.contains("data.mdb") && err.contains("boş: bu sistemin bir veritabanı değil"))
      << err.toStdString();
  // The zero-byte file is refused untouched: its size stays 0 and no data.mdb-wal file appears
  // beside it.
  EXPECT_EQ(QFileInfo(inFolder("data.mdb")).size(), 0);
  EXPECT_FALSE(QFile::exists(inFolder("data.mdb-wal")));
}

TEST_F(StationProcess, StartsFromAnotherFolderAndABadSettingOnlyShowsItsError) {
  ASSERT_TRUE(db::CreateDatabase(inFolder("data.mdb")));
  QFile ini(inFolder("RAVELTPRINT.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // The section is the host name cut to 128 characters, and its fullscreen value fails to convert.
  ini.write(("[" + QSysInfo::machineHostName().left(128) + "]\nfullscreen=yes\n").toUtf8());
  ini.close();

  process.start(program, {});
  ASSERT_TRUE(process.waitForStarted(10000));
  // Still running after start-up: the window is up and the loop runs.
  EXPECT_FALSE(process.waitForFinished(4000)) << process.readAllStandardError().toStdString();
  const QString err = QString::fromUtf8(process.readAllStandardError());
  EXPECT_TRUE(err.contains("'yes' is not a valid boolean value")) << err.toStdString();
  // The conversion error goes to stderr while the station keeps running, and the working directory
  // stays empty.
  EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList());
}
