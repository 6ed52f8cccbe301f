// The queue row of a photo cell: what each column takes from the cell, the
// channel and the batch, and the zoom columns in the computer's own decimal
// notation.
#include "station/editor/cellrow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>

#include "platform/convert.h"

namespace station {
namespace {

// Replaces each dot with platform::DecimalSeparator(), so under a comma locale "0.8" becomes "0,8"
// and the same expectations hold in either process.
QString Decimal(const char* text) {
  return QString::fromLatin1(text).replace('.', platform::DecimalSeparator());
}

// The captions cyan, magenta and yellow come back in the row as the integers renkR, renkG and
// renkB, while gamma and contrast reach renkL and renkK as text.
CellRecord Cell() {
  CellRecord c;
  c.orjw = 1000;
  c.orjh = 667;
  c.scrollX = 12;
  c.scrollY = 0;
  c.zoom = Decimal("0.8");
  c.panelw = 377;
  c.panelh = 253;
  c.copies = "3";
  c.captions.cyan = "10";
  c.captions.magenta = "0";
  c.captions.yellow = "-5";
  c.captions.gamma = Decimal("1.2");
  c.captions.contrast = "-2";
  return c;
}

// aciklama must convert: emptying it makes CellPrintJob throw ConvertError, as the refusal test
// shows.
ChannelRowValues Channel() {
  ChannelRowValues v;
  v.printerid = "-1";
  v.aciklama = "-1";
  v.sharp = 3;
  v.hue = 10;
  v.sat = -5;
  v.layout.rulo = 152;
  v.layout.pwidth = 1020;
  v.layout.index = true;
  return v;
}

// The ckPackage kind gives paket 1, JobNumber becomes baskinorandom, and FramePath reaches cerceve
// only when CellPrintJob's last argument is true.
TStationState Batch() {
  TStationState s;
  s.Kind = ckPackage;
  s.BatchChannelName = "Paket 10x15";
  s.JobNumber = 45678;
  s.FramePath = "/home/studio/frames/gold.png";
  return s;
}

// The zoom, divisor and divisor columns of a relative zoom.
void ExpectZoomColumns() {
  // Each case holds the typed zoom, the expected zoom column and the value expected in both
  // printersagsol and printeraltust: 1.2 and 2.5 repeat there, while 0.8 and 1 give "0".
  struct Case {
    const char* z;
    const char* zoom;
    const char* divisor;
  } cases[] = {{"1.2", "1.2", "1.2"}, {"0.8", "0.8", "0"}, {"1", "1", "0"}, {"2.5", "2.5", "2.5"}};
  for (const Case& c : cases) {
    const ZoomColumns z = ZoomColumnsOf(Decimal(c.z));
    EXPECT_EQ(z.zoom, Decimal(c.zoom)) << c.z;
    EXPECT_EQ(z.printersagsol, Decimal(c.divisor)) << c.z;
    EXPECT_EQ(z.printeraltust, Decimal(c.divisor)) << c.z;
  }
}

TEST(CellRow, EveryColumnFromTheCellTheChannelAndTheBatch) {
  const printjob::TPrintJob j = CellPrintJob(Cell(), "/foto/a.jpg", Channel(), Batch(), false);
  EXPECT_EQ(j.orjw, 1000);
  EXPECT_EQ(j.orjh, 667);
  EXPECT_EQ(j.yol, "/foto/a.jpg");
  EXPECT_EQ(j.printer, "-1");
  EXPECT_EQ(j.scrollX, "12");
  EXPECT_EQ(j.scrollY, "0");
  EXPECT_EQ(j.zoom, Decimal("0.8"));
  // "0", because the cell's zoom of 0.8 falls in the same case as the 0.8 entry of
  // ExpectZoomColumns.
  EXPECT_EQ(j.printersagsol, "0");
  EXPECT_EQ(j.panelw, "377");
  EXPECT_EQ(j.panelh, "253");
  EXPECT_EQ(j.baskiadet, 3);
  EXPECT_EQ(j.renkR, 10);
  EXPECT_EQ(j.renkG, 0);
  EXPECT_EQ(j.renkB, -5);
  EXPECT_EQ(j.renkL, Decimal("1.2"));  // the captions as they stand
  EXPECT_EQ(j.renkK, "-2");
  EXPECT_EQ(j.sharp, 3);
  EXPECT_EQ(j.hue, 10);
  EXPECT_EQ(j.sat, -5);
  EXPECT_TRUE(j.durum);
  EXPECT_EQ(j.layout, Channel().layout);
  EXPECT_EQ(j.paket, 1);
  EXPECT_EQ(j.kanalismi, "Paket 10x15");
  EXPECT_EQ(j.baskinorandom, 45678);
  EXPECT_EQ(j.cerceve, "");
  EXPECT_EQ(j.yataykesik, "");  // the marker comes with the group's write
  EXPECT_EQ(CellPrintJob(Cell(), "/foto/a.jpg", Channel(), Batch(), true).cerceve,
            "/home/studio/frames/gold.png");
}

// Three separate failures: copies, which becomes baskiadet, an unconvertible caption, and the
// channel's aciklama, each raising ConvertError instead of returning a row.
TEST(CellRow, AValueThatDoesNotConvertRaisesBeforeAnyRowIsWritten) {
  CellRecord empty = Cell();
  empty.copies = "";
  EXPECT_THROW(CellPrintJob(empty, "a", Channel(), Batch(), false), platform::ConvertError);
  CellRecord strip = Cell();
  strip.captions.cyan = "x";
  EXPECT_THROW(CellPrintJob(strip, "a", Channel(), Batch(), false), platform::ConvertError);
  ChannelRowValues flag = Channel();
  flag.aciklama = "";
  EXPECT_THROW(CellPrintJob(Cell(), "a", flag, Batch(), false), platform::ConvertError);
}

TEST(CellRow, ZoomColumns) { ExpectZoomColumns(); }

// Runs only in the child process that the next test starts under a Turkish
// locale, whose decimal separator is a comma.
TEST(CellRowUnderTurkishLocale, DISABLED_ZoomColumnsWithADecimalComma) {
  // Stops the child at once when the comma separator is missing, so the zoom checks never pass
  // under a dot locale by accident.
  ASSERT_EQ(platform::DecimalSeparator(), QChar(',')) << "the tr_TR.UTF-8 locale is not installed";
  EXPECT_EQ(ZoomColumnsOf("1,2").zoom, "1,2");
  ExpectZoomColumns();
}

// Reruns this test binary as a child with a Turkish locale and the offscreen platform, so the
// environment is set on the child and this process keeps its own locale.
TEST(CellRow, ZoomColumnsUnderTheCommaLocale) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LC_ALL", "tr_TR.UTF-8");
  env.insert("LANG", "tr_TR.UTF-8");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=CellRowUnderTurkishLocale.*", "--gtest_also_run_disabled_tests"});
  // Waits at most one minute, so a hung child fails here instead of blocking the run.
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  // A filter that matched nothing would also exit with 0, so the output must also report one
  // passed test.
  EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

}  // namespace
}  // namespace station
