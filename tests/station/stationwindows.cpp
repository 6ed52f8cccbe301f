/*
 * Helpers for the station window tests: build a station in a temporary folder, fill kanal, make
 * small pictures, optionally run a copy of the raveltK35 server from that folder, and tear it all
 * down. Start needs a fixed order. The main window is built first, because its constructor moves
 * the working directory and loads the settings. Then the working directory returns to the test
 * folder, where the database, rows and pictures are made and the data module connects through the
 * relative data.mdb. TearDown deletes the globals, stops any folder servers and restores the
 * environment and working directory.
 */
#include "stationwindows.h"

#include <signal.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/schema.h"
#include "imaging/image.h"
#include "imaging/imagefile.h"
#include "platform/printer/printer.h"
#include "platform/programfolder.h"
#include "station/ayarlar.h"
#include "station/channeleditor/channeleditor.h"
#include "station/datamodule.h"
#include "station/mainwindow/mainwindow.h"
#include "station/stationstate.h"
#include "station/windowrefs.h"

namespace stationtest {

namespace {

// The relative Data Source resolves against the working directory, so callers must be inside the
// test folder.
const QString kDataSource = QStringLiteral(
    "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=data.mdb;Persist Security Info=False");

// Each row is appended and posted on its own. Columns the row does not name keep their defaults.
void WriteRows(const std::vector<Row>& rows) {
  db::Connection connection;
  connection.ConnectionString = kDataSource;
  connection.LoginPrompt = false;
  connection.Open();
  db::Dataset kanal(&connection, "kanal");
  kanal.SetCommandText("select * from kanal");
  kanal.Open();
  for (const Row& row : rows) {
    kanal.Append();
    for (auto it = row.begin(); it != row.end(); ++it) kanal.FieldByName(it.key()).SetValue(*it);
    kanal.Post();
  }
}

// The shipped pictures, small: a white paper, a blue print, a sample.
void MakePictures() {
  QDir().mkpath("img");
  imaging::Save(imaging::Image(40, 30, false, qRgb(255, 255, 255)), "img/152.jpg");
  imaging::Save(imaging::Image(30, 20, false, qRgb(0, 0, 255)), "img/foto.jpg");
  // A three-byte-per-pixel gradient, so the picture is the same on every run. At x=63, y=47 the
  // bytes are 252, 235 and 2961 % 256 = 145.
  imaging::Image sample(64, 48);
  for (int y = 0; y < sample.Height(); ++y) {
    uchar* p = sample.Row(y);
    for (int x = 0; x < sample.Width(); ++x, p += 3) {
      p[0] = uchar(x * 4);
      p[1] = uchar(y * 5);
      p[2] = uchar((x * y) % 256);
    }
  }
  imaging::Save(sample, "test.jpg");
}

// An environment variable as it was: unset when it had no value.
void Restore(const char* name, const QByteArray& value) {
  if (value.isEmpty())
    qunsetenv(name);
  else
    qputenv(name, value);
}

}  // namespace

// kind goes to paket and colour to kanalrenk. Every other column is fixed.
Row Channel(const QString& name, int kind, const QString& colour) {
  return Row{{"kanalismi", name}, {"printeradi", "RaveltPDF"},
             {"printerid", "0"},  {"kanalrenk", colour},
             {"aciklama", "0"},   {"sharp", 3},
             {"hue", 10},         {"sat", -5},
             {"rulo", 152},       {"kesimboyu", 1000},
             {"baskieni", 100},   {"baskiboyu", 150},
             {"pwidth", 1000},    {"pheight", 1500},
             {"stepX", 2},        {"stepY", 1},
             {"boslukX", 2},      {"boslukY", 0},
             {"solbosluk", 1},    {"ustbosluk", 1},
             {"paket", kind},     {"biometrik", false},
             {"index", false}};
}

// Moves into the folder for the relative data source and moves back before returning. Each row
// holds every column by name.
std::vector<Row> StoredChannels(const QString& folder) {
  const QString previous = QDir::currentPath();
  QDir::setCurrent(folder);
  db::Connection connection;
  connection.ConnectionString = kDataSource;
  connection.Open();
  db::Dataset kanal(&connection, "kanal");
  kanal.SetCommandText("select * from kanal order by Kimlik");
  kanal.Open();
  std::vector<Row> rows;
  for (; !kanal.Eof(); kanal.Next()) {
    Row row;
    for (const QString& name : kanal.FieldNames()) row[name] = kanal.FieldByName(name).Value();
    rows.push_back(row);
  }
  QDir::setCurrent(previous);
  return rows;
}

QString PrinterPosition(const QString& name) {
  // indexOf gives -1 for a printer not in the list, so the result is then "-1".
  return QString::number(platform::Printer().Printers().indexOf(name));
}

void Click(QWidget* window, const char* name) {
  auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
  // A failed ASSERT returns only from Click, and the calling test goes on.
  ASSERT_NE(button, nullptr) << name;
  ASSERT_TRUE(button->isEnabled()) << name;
  button->click();
}

void StationWindows::SetUp() {
  ASSERT_TRUE(folder.isValid());
  // Saved before anything moves the working directory, so TearDown can return to it.
  previousDir = QDir::currentPath();
  SetStationSettingsFile(File("RAVELTPRINT.ini"));
  StationState = TStationState{};
}

void StationWindows::TearDown() {
  // The editor is deleted only while it still exists, then the data module, then the main window.
  if (Form8) delete Form8.get();
  delete DataModule5;
  delete main;
  SetStationSettingsFile(QString());
  // The flag is set only after the server copy succeeds, so the environment is restored only when
  // UseServerInFolder changed it.
  if (serverInFolder_) {
    StopServers();
    platform::SetProgramFolder(QString());
    Restore("TMPDIR", previousTmp_);
    Restore("XDG_RUNTIME_DIR", previousRuntime_);
  }
  QDir::setCurrent(previousDir);
}

bool StationWindows::UseServerInFolder() {
  const QString built = qEnvironmentVariable("RAVELT_PROGRAM_FOLDER");
  // This gives false with no built programs, with no tmp folder, or when the copy fails. Up to the
  // copy, nothing global is changed.
  if (built.isEmpty() || !QDir(folder.path()).mkpath("tmp")) return false;
  if (!QFile::copy(QDir(built).filePath("raveltK35"), File("raveltK35"))) return false;
  serverInFolder_ = true;
  platform::SetProgramFolder(folder.path());
  previousTmp_ = qgetenv("TMPDIR");
  previousRuntime_ = qgetenv("XDG_RUNTIME_DIR");
  qputenv("TMPDIR", File("tmp").toLocal8Bit());
  qunsetenv("XDG_RUNTIME_DIR");
  // The station starts its server with this environment, so the server inherits the folder's
  // TMPDIR and the off-screen platform.
  qputenv("QT_QPA_PLATFORM", "offscreen");  // the server the station starts runs off screen
  return true;
}

QList<int> StationWindows::ServerProcesses() const {
  QList<int> found;
  // The canonical path gives empty when the copy does not exist, and it matches the resolved
  // /proc/<pid>/exe link even when the temporary path holds symbolic links.
  const QString program = QFileInfo(File("raveltK35")).canonicalFilePath();
  if (program.isEmpty()) return found;
  for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
    bool number = false;
    const int id = pid.toInt(&number);
    if (number && QFileInfo("/proc/" + pid + "/exe").symLinkTarget() == program) found << id;
  }
  return found;
}

void StationWindows::StopServers() {
  // Each matching process is sent SIGKILL without waiting for it to end.
  for (int id : ServerProcesses()) ::kill(id, SIGKILL);
}

void StationWindows::Start(const std::vector<Row>& rows, const QString& rememberedChannel) {
  main = new TForm6();  // enters the executable's folder and loads the settings
  // Back to the test folder after the main window's constructor moved the working directory.
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  ASSERT_TRUE(db::CreateDatabase("data.mdb"));
  WriteRows(rows);
  MakePictures();
  // Set after the settings load in the main window's constructor, which would otherwise overwrite
  // it.
  StationState.CurrentChannelName = rememberedChannel;
  // The module registers itself in the global DataModule5, which TearDown deletes.
  new TDataModule5();
  DataModule5->Connect();
}

void StationWindows::ShowMain() {
  main->show();
  // Lets the show handler and any queued events run before the test goes on.
  QApplication::processEvents();
}

TForm8* StationWindows::OpenEditor() {
  // "Button2" is the main window's "AYARLAR" button, which opens the editor.
  Click(main, "Button2");
  EXPECT_TRUE(Form8.Exists());
  return Form8.get();
}

}  // namespace stationtest
