// The built raveltK35 fed as a Windows station feeds it: a queue row written
// with plain SQL, naming only the columns such a station writes, and a
// channel setup file laid down byte by byte as a Windows driver leaves it
// (a device mode with the driver's own private bytes), naming its printer by
// the beginning of the queue's name in other letters.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QImage>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "serverfixture.h"
#include "tests/support/serverrun.h"

namespace server::test {
namespace {

using namespace testsupport;

// Runs f on a plain SQLite connection to the file, closed afterwards.
template <class F>
void WithPlainDatabase(const QString& file, F f) {
  const QString name = QString("plain%1").arg(QRandomGenerator::global()->generate());
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(file);
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    f(db);
  }
  QSqlDatabase::removeDatabase(name);
}

// One queue row as a station's insert names it; sizes in millimetres,
// pwidth and pheight in tenths.
void InsertStationRow(const QString& file, const QVariantMap& row) {
  WithPlainDatabase(file, [&](QSqlDatabase& db) {
    QStringList columns, marks;
    for (auto it = row.begin(); it != row.end(); ++it) {
      columns << '"' + it.key() + '"';
      marks << "?";
    }
    QSqlQuery q(db);
    ASSERT_TRUE(q.prepare(QString("INSERT INTO baskilistesi (%1) VALUES (%2)")
                              .arg(columns.join(", "), marks.join(", "))));
    for (const QVariant& v : row) q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
  });
}

int QueuedRows(const QString& file) {
  int rows = -1;
  WithPlainDatabase(file, [&](QSqlDatabase& db) {
    QSqlQuery q("SELECT COUNT(*) FROM baskilistesi", db);
    if (q.next()) rows = q.value(0).toInt();
  });
  return rows;
}

bool WaitForEmptyQueue(const QString& file, int seconds = 60) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < seconds * 1000) {
    if (QueuedRows(file) == 0) return true;
    QThread::msleep(200);
  }
  return false;
}

// A name field of units UTF-16 code units, zero padded.
void WriteName(QDataStream& out, const QString& name, int units) {
  for (int i = 0; i < units; ++i) out << quint16(i < name.size() ? name[i].unicode() : 0);
}

// A setup file as a Windows station saves it: the 1572-byte head (three
// names, two bytes of alignment, the device-mode size), then a DEVMODEW of
// 220 bytes, the driver's private bytes and the slack of the memory block
// that held them.
QByteArray ForeignSetupFile(const QString& printer, int paperWidth, int paperLength) {
  constexpr quint16 kDriverExtra = 16;
  constexpr quint32 kSlack = 4;
  QByteArray file;
  QDataStream out(&file, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  WriteName(out, printer, 261);
  WriteName(out, "Photo Roll Driver", 261);
  WriteName(out, "USB001", 261);
  out << quint16(0) << quint32(220 + kDriverExtra + kSlack);

  WriteName(out, printer, 32);                  // dmDeviceName
  out << quint16(0x0401) << quint16(0x0603)     // dmSpecVersion, dmDriverVersion
      << quint16(220) << kDriverExtra           // dmSize, dmDriverExtra
      << quint32(0x1 | 0x2 | 0x4 | 0x8 | 0x100  // orientation, paper size, length, width, copies
                 | 0x200 | 0x400 | 0x800 | 0x2000 | 0x10000);  // source, quality, colour, y, form
  out << qint16(1)                                             // dmOrientation: portrait
      << qint16(256)                                           // dmPaperSize: user defined
      << qint16(paperLength) << qint16(paperWidth)             // tenths of a millimetre
      << qint16(100) << qint16(1)                              // dmScale, dmCopies
      << qint16(15) << qint16(360)                             // dmDefaultSource, dmPrintQuality
      << qint16(2) << qint16(1)                                // dmColor: colour, dmDuplex: simplex
      << qint16(360) << qint16(0) << qint16(0);  // dmYResolution, dmTTOption, dmCollate
  WriteName(out, "User defined", 32);            // dmFormName
  while (file.size() < 1572 + 220) out << quint8(0);
  for (int i = 0; i < kDriverExtra; ++i) out << quint8(0xA5 ^ i);  // the driver's own bytes
  for (quint32 i = 0; i < kSlack; ++i) out << quint8(0);
  return file;
}

QString UniqueChannel(const char* tag) {
  return QString("XW%1%2x%3")
      .arg(tag)
      .arg(QCoreApplication::applicationPid())
      .arg(QRandomGenerator::global()->bounded(100000));
}

TEST(ForeignFiles, StationRowAndWindowsSetupFilePrintOnTheQueueTheNameBegins) {
  if (!HasPrintEnvironment()) GTEST_SKIP() << "needs RAVELT_PDF_DIR and RAVELT_PROGRAM_FOLDER";
  ServerFolder folder;
  const QString channel = UniqueChannel("pk");
  const QByteArray setup = ForeignSetupFile("raveltpdf-r", 1020, 1520);
  ASSERT_EQ(setup.size(), 1572 + 220 + 16 + 4);
  QFile cfg(folder.Path("KNL/" + channel + ".cfg"));
  ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
  cfg.write(setup);
  cfg.close();

  const QColor red(255, 0, 0), green(0, 255, 0);
  const QString photo = MakePhoto(folder.Path("a.png"), 600, 400, red, green);
  // A package channel on a 152 mm roll cut at 102 mm: 2 x 2 prints of
  // 76 x 51 mm, the photograph framed whole in a panel of its shape.
  InsertStationRow(folder.DatabasePath(), {{"yol", photo},
                                           {"printer", "1"},
                                           {"scrollX", "0"},
                                           {"scrollY", "0"},
                                           {"zoom", "1"},
                                           {"printersagsol", "0"},
                                           {"printeraltust", "0"},
                                           {"durum", false},
                                           {"panelw", "237"},
                                           {"panelh", "158"},
                                           {"baskiadet", 1},
                                           {"renkR", 0},
                                           {"renkG", 0},
                                           {"renkB", 0},
                                           {"renkK", "0"},
                                           {"renkL", "1"},
                                           {"sharp", 0},
                                           {"hue", 0},
                                           {"sat", 0},
                                           {"ustbosluk", 0},
                                           {"solbosluk", 0},
                                           {"boslukY", 0},
                                           {"boslukX", 0},
                                           {"stepY", 2},
                                           {"stepX", 2},
                                           {"kesimboyu", 102},
                                           {"baskiboyu", 51},
                                           {"baskieni", 76},
                                           {"pheight", 510},
                                           {"pwidth", 760},
                                           {"rulo", 152},
                                           {"orjh", 400},
                                           {"orjw", 600},
                                           {"paket", 1},
                                           {"yataykesik", "basla-bitir"},
                                           {"kanalismi", channel},
                                           {"baskinorandom", 4711},
                                           {"biometrik", 0},
                                           {"cerceve", ""},
                                           {"index", 0}});

  ServerProcess server(folder.Path());
  ASSERT_TRUE(server.Start());
  const QStringList pdfs = WaitForPdfs(channel, 1);
  ASSERT_EQ(pdfs.size(), 1) << server.Errors().toStdString();
  EXPECT_EQ(QueueOf(pdfs[0]).toStdString(), "RaveltPDF-Roll");
  const PdfInfo info = ReadPdfInfo(pdfs[0]);
  EXPECT_EQ(info.pages, 1);
  EXPECT_NEAR(info.points.width(), Points(102), 1.5);
  EXPECT_NEAR(info.points.height(), Points(152), 1.5);

  // Each cell of 602 x 897 pixels holds the turned photograph, green above red.
  QProcess render;
  const QString png = folder.Path("page");
  render.start("pdftoppm", {"-r", "300", "-png", "-singlefile", pdfs[0], png});
  render.waitForFinished(60000);
  const QImage page(png + ".png");
  ASSERT_FALSE(page.isNull());
  for (QPoint cell : {QPoint(0, 0), QPoint(602, 0), QPoint(0, 897), QPoint(602, 897)}) {
    EXPECT_TRUE(Near(page.pixelColor(cell + QPoint(300, 200)), green, 40)) << cell.x() << cell.y();
    EXPECT_TRUE(Near(page.pixelColor(cell + QPoint(300, 700)), red, 40)) << cell.x() << cell.y();
  }
  EXPECT_TRUE(WaitForEmptyQueue(folder.DatabasePath()));
}

}  // namespace
}  // namespace server::test
