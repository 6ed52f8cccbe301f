// A channel made in the channel editor, printed by the built raveltK35 in the
// same program folder: the setup file the editor saves brings the chosen
// queue and paper to the server.
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/printqueue.h"
#include "imaging/image.h"
#include "imaging/imagefile.h"
#include "platform/printer/printsetupdialog.h"
#include "station/channeleditor/channeleditor.h"
#include "station/widgets/radiogroup.h"
#include "station/widgets/spinedit.h"
#include "stationwindows.h"
#include "tests/server/samplejobs.h"
#include "tests/support/schedulers.h"
#include "tests/support/serverrun.h"
#include "tests/support/stationqueue.h"

using namespace stationtest;
using namespace testsupport;

namespace {

class EditorToServer : public StationWindows {
 protected:
  // Queues one job of the stored channel as the station queues it: the
  // server tests' package job, with the channel's own layout and name.
  void QueueJob(const Row& channel, const QString& photo) {
    printjob::TPrintJob j =
        server::test::PackageJob(channel["kanalismi"].toString(), photo, "basla-bitir");
    j.printer = channel["printerid"].toString();
    for (auto [field, column] : {std::pair{&j.layout.baskieni, "baskieni"},
                                 {&j.layout.baskiboyu, "baskiboyu"},
                                 {&j.layout.rulo, "rulo"},
                                 {&j.layout.kesimboyu, "kesimboyu"},
                                 {&j.layout.pwidth, "pwidth"},
                                 {&j.layout.pheight, "pheight"},
                                 {&j.layout.stepX, "stepX"},
                                 {&j.layout.stepY, "stepY"},
                                 {&j.layout.boslukX, "boslukX"},
                                 {&j.layout.boslukY, "boslukY"},
                                 {&j.layout.solbosluk, "solbosluk"},
                                 {&j.layout.ustbosluk, "ustbosluk"},
                                 {&j.paket, "paket"}})
      *field = channel[column].toInt();
    db::Connection c;
    db::Dataset q;
    OpenQueue(c, q);
    q.Append();
    printjob::WritePrintJob(q, j);
    q.Post();
  }

  int QueuedRows() {
    db::Connection c;
    db::Dataset q;
    OpenQueue(c, q);
    return q.RecordCount();
  }

  // The folder's queue through the station's declared fields.
  void OpenQueue(db::Connection& c, db::Dataset& q) {
    testsupport::OpenStationQueue(c, q, File("data.mdb"));
  }

  // A channel name no other test run uses.
  static QString UniqueName() {
    return QString("ES%1x%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->bounded(100000));
  }

  // Saves a 5 x 7 in package channel on the roll queue, its name typed as
  // typed (name once trimmed), queues one job of it as the station does and
  // checks that the built server prints it on that queue and paper.
  void SaveAndPrint(const QString& typed, const QString& name) {
    Start({Channel("Normal", 0)}, "Normal");
    ShowMain();
    TForm8* e = OpenEditor();
    ASSERT_NE(e, nullptr) << dialogs.errors.join("|").toStdString();
    Click(e, "sButton2");
    e->KanalAdi->setText(typed);
    dialogs.printSetupAnswers.push_back([](platform::PrintSetupChoice& choice) {
      if (!choice.SelectPrinter("RaveltPDF-Roll")) return false;
      choice.SelectPaper(1270, 1780);
      return true;
    });
    Click(e, "btnys");
    e->RadioGroup1->SetItemIndex(1);
    e->baskieni->setValue(127);
    e->baskiboyu->setValue(178);
    Click(e, "sButton3");
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    ASSERT_TRUE(QFile::exists(File("KNL/" + name + ".cfg")));
    const auto rows = StoredChannels(folder.path());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["kanalismi"].toString(), name);
    EXPECT_EQ(rows[1]["rulo"].toInt(), 127);
    EXPECT_EQ(rows[1]["kesimboyu"].toInt(), 178);

    // The server's filler picture and the photograph, then the job.
    imaging::Save(imaging::Image(100, 80, false, qRgb(0, 0, 255)), File("img/pk2.jpg"));
    imaging::Image photo(600, 400, false, qRgb(200, 30, 30));
    photo.SetDpi(300);
    imaging::Save(photo, File("foto.png"));
    QueueJob(rows[1], File("foto.png"));

    ServerProcess server(folder.path());
    ASSERT_TRUE(server.Start());
    const QStringList pdfs = WaitForPdfs(name, 1);
    ASSERT_EQ(pdfs.size(), 1) << server.Errors().toStdString();
    EXPECT_EQ(QueueOf(pdfs[0]).toStdString(), "RaveltPDF-Roll");
    const PdfInfo info = ReadPdfInfo(pdfs[0]);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.points.width(), Points(127), 1.5);
    EXPECT_NEAR(info.points.height(), Points(178), 1.5);
    EXPECT_EQ(QueuedRows(), 0);
  }
};

TEST_F(EditorToServer, ChannelSavedInTheEditorPrintsOnItsQueueAndPaper) {
  if (!HasPrintEnvironment()) GTEST_SKIP() << "needs RAVELT_PDF_DIR and RAVELT_PROGRAM_FOLDER";
  const QString name = UniqueName();
  SaveAndPrint(name, name);
}

// The editor and the server trim a name alike: a name typed with a tab in
// front and a no-break space behind prints on its own queue, not on the
// default printer.
TEST_F(EditorToServer, ChannelNameTypedWithBlanksAroundPrintsOnItsOwnQueue) {
  if (!HasPrintEnvironment()) GTEST_SKIP() << "needs RAVELT_PDF_DIR and RAVELT_PROGRAM_FOLDER";
  const QString name = UniqueName();
  SaveAndPrint(QChar('\t') + name + QChar(0xa0), name);
}

// Queues added without choosing a default printer: "AYARLAR" opens on the
// first queue standing in as the default, and the channel made there on the
// other queue prints on it.
TEST_F(EditorToServer, OnASchedulerWithoutADefaultPrinterAChannelIsMadeAndPrints) {
  if (!HasPrintEnvironment()) GTEST_SKIP() << "needs RAVELT_PDF_DIR and RAVELT_PROGRAM_FOLDER";
  OnScheduler scheduler(SchedulerWithoutDefault());
  const QString name = UniqueName();
  SaveAndPrint(name, name);
}

}  // namespace
