// The multi-photo editor driven through its controls, off screen, from the
// main window's "BASKIYA GEÇ" to the rows in the queue and the batch's end.
#include "station/editor/multieditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QToolButton>
#include <QWindow>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/printqueue.h"
#include "imaging/imagefile.h"
#include "platform/convert.h"
#include "printjob/queuerecord.h"
#include "station/datamodule.h"
#include "station/editor/editorlayout.h"
#include "station/mainwindow/mainwindow.h"
#include "station/redeye/redeyewindow.h"
#include "station/stationstate.h"
#include "station/widgets/colourstrip.h"
#include "station/widgets/flowpanel.h"
#include "station/widgets/zoomview.h"
#include "station/windowrefs.h"
#include "stationwindows.h"
#include "tests/support/xmouse.h"
#include "tests/support/xserver.h"

using namespace stationtest;

namespace {

constexpr int kJob = 54321;

class MultiEditor : public StationWindows {
 protected:
  void SetUp() override {
    StationWindows::SetUp();
    db::SetJobNumberSource([] { return kJob; });
    Start({Channel("Normal", 0)}, "Normal");
    ShowMain();
  }
  void TearDown() override {
    if (Form11) delete Form11.get();
    if (Form1) delete Form1.get();
    db::SetJobNumberSource({});
    StationWindows::TearDown();
  }

  // n landscape photographs, each of its own colour.
  QStringList Photos(int n, const QString& stem = "p") {
    QStringList paths;
    for (int i = 0; i < n; ++i) {
      const QString path = File(QString("%1%2.png").arg(stem).arg(i));
      imaging::Save(imaging::Image(300, 200, false, qRgb(20 * i % 256, 100, 200)), path);
      paths << path;
    }
    return paths;
  }
  // "BASKIYA GEÇ" with these photographs chosen.
  TForm1* StartBatch(const QStringList& photos) {
    dialogs.fileAnswers.push_back(photos);
    Click(main, "sBitBtn1");
    EXPECT_TRUE(Form1.Exists());
    return Form1.get();
  }
  // "GÖNDER" (the cells' eye buttons share its designer name).
  void Send(TForm1* e) {
    ASSERT_TRUE(e->sBitBtn1->isEnabled());
    e->sBitBtn1->click();
  }
  void WaitUntilClosed(int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (Form1.Exists() && t.elapsed() < ms) QApplication::processEvents();
  }

  struct Queued {
    QString yol, marker;
    printjob::TPrintJob job;
  };
  // The folder's database, as another program opens it.
  void Connect(db::Connection& c) {
    c.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + File("data.mdb");
    c.Open();
  }
  void Exec(const QString& sql) {
    db::Connection c;
    Connect(c);
    db::ExecSql(c, sql);
  }
  std::vector<Queued> Queue() {
    db::Connection c;
    Connect(c);
    db::Dataset q(&c, "q");
    q.DeclareFields(db::StationQueueFields());
    q.SetCommandText(db::kQueueCommandText);
    q.Open();
    std::vector<Queued> rows;
    for (; !q.Eof(); q.Next()) {
      const printjob::TPrintJob j = printjob::ReadPrintJob(q);
      rows.push_back({j.yol, j.yataykesik, j});
    }
    return rows;
  }
  QStringList Markers() {
    QStringList out;
    for (const Queued& r : Queue()) out << r.marker;
    return out;
  }
  QStringList Shown(TForm1* e) {
    QStringList out;
    for (TFrame2* c : e->Cells())
      if (!c->isHidden()) out << c->sPanel1->text();
    return out;
  }
  static void SetCopies(TFrame2* cell, const QString& copies) { cell->Edit1->setText(copies); }

  // The editor on the screen with its group loaded, ready for a click.
  TForm1* StartBatchOnScreen(const QStringList& photos) {
    TForm1* e = StartBatch(photos);
    EXPECT_TRUE(
        Eventually([&] { return e->windowHandle() && e->windowHandle()->isExposed(); }, 10000));
    EXPECT_TRUE(e->sBitBtn1->isEnabled());
    LetThrough(100);
    return e;
  }
  void CloseAndEmptyTheQueue(TForm1* e) {
    e->close();
    WaitUntilClosed();
    Exec("delete from baskilistesi");
  }
  static QStringList Names(const QStringList& photos, int from, int to) {
    QStringList out;
    for (int i = from; i < to; ++i) out << QFileInfo(photos[i]).fileName();
    return out;
  }

  // Double and triple clicks on "GÖNDER", made by the X server's mouse:
  // each sends the one group that was shown, and the next group stays on
  // the screen until a click of its own sends it.
  void ExpectEveryBurstOnGonderToSendOneGroup() {
    testsupport::XMouse mouse;
    ASSERT_TRUE(mouse.Ok());
    const struct Burst {
      int photos, clicks, gapMs;
    } bursts[] = {{7, 2, 30}, {7, 2, 60}, {13, 2, 250}, {13, 3, 30}, {13, 3, 300}};
    int batch = 0;
    for (const Burst& b : bursts) {
      SCOPED_TRACE(testing::Message() << b.photos << " photographs, " << b.clicks << " clicks "
                                      << b.gapMs << " ms apart");
      const QStringList photos = Photos(b.photos, QString("c%1-").arg(batch++));
      TForm1* e = StartBatchOnScreen(photos);
      mouse.Clicks(e->sBitBtn1, b.clicks, b.gapMs);
      ASSERT_TRUE(Eventually([&] { return Queue().size() >= 6; }, 10000));
      LetThrough(b.clicks * b.gapMs + 800);  // the rest of the burst, and more
      ASSERT_TRUE(Form1.Exists());
      EXPECT_EQ(Markers(),
                (QStringList{"basla", QString::number(b.photos - 1), QString::number(b.photos - 2),
                             QString::number(b.photos - 3), QString::number(b.photos - 4),
                             QString::number(b.photos - 5)}));
      EXPECT_EQ(Shown(e), Names(photos, 6, std::min(12, b.photos)));
      EXPECT_TRUE(e->sBitBtn1->isEnabled());
      if (b.photos == 13) {
        mouse.Clicks(e->sBitBtn1, 1, 0);  // one click later: the next group
        ASSERT_TRUE(Eventually([&] { return Queue().size() >= 12; }, 10000));
        LetThrough(500);
        EXPECT_EQ(Queue().size(), 12u);
        EXPECT_EQ(Shown(e), Names(photos, 12, 13));
      }
      CloseAndEmptyTheQueue(e);
    }
  }
};

TEST_F(MultiEditor, ABatchOfSevenFromTheMainWindowToTheQueue) {
  const QStringList photos = Photos(7);
  TForm1* e = StartBatch(photos);
  EXPECT_FALSE(main->isEnabled());
  EXPECT_EQ(StationState.BatchTotal, 7);
  EXPECT_EQ(StationState.BatchRemaining, 7);
  EXPECT_EQ(StationState.PendingFileCount, 7);
  EXPECT_EQ(StationState.JobNumber, kJob);
  EXPECT_EQ(StationState.BatchChannelName, "Normal");
  EXPECT_EQ(e->windowTitle(), "PHOTO PRİNT");
  EXPECT_EQ(e->Label1->text(), "Kanal : Normal");
  EXPECT_EQ(e->Label2->text(), main->Label2->text());
  EXPECT_EQ(e->sButton2->text(), "          ><           Renk ve Adetleri Tümüne Uygula");

  // 100 x 150 mm: the cells' views get side margins; the view is the
  // recorded print area, as measured less 2d, so it shows what is printed.
  const QSize cell = station::PhotoCellSize(e->FlowPanel1->size());
  for (TFrame2* c : e->Cells()) EXPECT_EQ(c->size(), cell);
  const QMargins m = e->Frame21->ViewMargins();
  EXPECT_EQ(m.top(), 3);
  EXPECT_EQ(m.left(), m.right());
  EXPECT_EQ(StationState.PrintAreaWidth, e->Frame21->ImageEnView1->width());
  EXPECT_EQ(StationState.PrintAreaHeight, e->Frame21->ImageEnView1->height());

  EXPECT_EQ(Shown(e), (QStringList{"p0.png", "p1.png", "p2.png", "p3.png", "p4.png", "p5.png"}));
  EXPECT_EQ(StationState.CellsInUse, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(main->fotolist->item(i)->checkState(), Qt::Checked);
  EXPECT_EQ(main->fotolist->item(6)->checkState(), Qt::Unchecked);

  Send(e);
  EXPECT_EQ(Markers(), (QStringList{"basla", "6", "5", "4", "3", "2"}));
  EXPECT_EQ(Shown(e), QStringList{"p6.png"});
  EXPECT_EQ(e->Frame21->pos(), QPoint(0, 0));  // the seventh at the top left
  EXPECT_EQ(main->fotolist->count(), 1);
  EXPECT_EQ(StationState.PendingFileCount, 1);

  Send(e);
  WaitUntilClosed();
  EXPECT_FALSE(Form1.Exists());
  EXPECT_TRUE(main->isEnabled());
  EXPECT_EQ(main->fotolist->count(), 0);
  const auto rows = Queue();
  EXPECT_EQ(Markers(), (QStringList{"basla", "6", "5", "4", "3", "2", "bitis"}));
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(rows[i].yol, photos[i]);
    EXPECT_EQ(rows[i].job.baskinorandom, kJob);
    EXPECT_EQ(rows[i].job.kanalismi, "Normal");
    EXPECT_EQ(rows[i].job.baskiadet, 1);
    EXPECT_EQ(rows[i].job.panelw, QString::number(StationState.PrintAreaWidth));
    EXPECT_EQ(rows[i].job.layout.pwidth, 1000);
    EXPECT_EQ(rows[i].job.sharp, 3);
    EXPECT_EQ(rows[i].job.hue, 10);
    EXPECT_EQ(rows[i].job.sat, -5);
    EXPECT_EQ(rows[i].job.cerceve, "");
  }
}

// Another program holds the database's write lock past the busy timeout
// while the editor closes: the batch's end cannot be written, so the editor
// stays open with the error until a later close writes it.
TEST_F(MultiEditor, AClosingThatTheLockedDatabaseRefusesLeavesTheEditorOpenUntilTheEndIsWritten) {
  TForm1* e = StartBatch(Photos(7));
  Send(e);
  db::ExecSql(DataModule5->Baglan_data, "PRAGMA busy_timeout = 300");
  db::Connection other;
  Connect(other);
  auto lock = std::make_unique<db::Transaction>(other);
  Click(e, "sButton1");
  ASSERT_TRUE(Form1.Exists());
  ASSERT_EQ(dialogs.errors.size(), 1);
  EXPECT_TRUE(dialogs.errors[0].contains("veritabanı kilitli")) << dialogs.errors[0].toStdString();
  EXPECT_TRUE(dialogs.errors[0].contains(QString::fromUtf8("Kapatmayı yeniden deneyin")));
  EXPECT_FALSE(main->isEnabled());  // no second batch while this one is open
  EXPECT_FALSE(e->sBitBtn1->isEnabled());
  EXPECT_EQ(main->fotolist->count(), 0);  // the seventh photograph is dropped, as on any close
  EXPECT_TRUE(Shown(e).isEmpty());        // and its cell with it

  lock.reset();
  EXPECT_EQ(Markers(), (QStringList{"basla", "6", "5", "4", "3", "2"}));
  e->close();  // the window's close box
  WaitUntilClosed();
  EXPECT_FALSE(Form1.Exists());
  EXPECT_TRUE(main->isEnabled());
  EXPECT_EQ(dialogs.errors.size(), 1);
  EXPECT_EQ(Markers(), (QStringList{"basla", "6", "5", "4", "3", "bitis"}));
}

TEST_F(MultiEditor, ACancelledDialogStartsNothing) {
  Click(main, "sBitBtn1");  // no answer: cancelled
  EXPECT_FALSE(Form1.Exists());
  EXPECT_TRUE(main->isEnabled());
  EXPECT_EQ(StationState.BatchChannelName, "Normal");
  EXPECT_EQ(StationState.CurrentChannel.pwidth, 1000);
  EXPECT_EQ(StationState.JobNumber, 0);
  EXPECT_EQ(main->fotolist->count(), 0);
}

TEST_F(MultiEditor, PassedPhotographsSendNothingAndTheMarkersCountTheChosenOnes) {
  struct Case {
    int photos;
    std::vector<int> passed;  // cells with copies 0
    bool send;                // false: the editor is closed before anything is sent
    QStringList markers;
  } cases[] = {
      {3, {}, true, {"basla", "2", "bitis"}},
      {3, {2}, true, {"basla", "bitis"}},
      {2, {2}, true, {"basla-bitir"}},
      {2, {1, 2}, true, {}},
      {4, {}, false, {}},
  };
  int batch = 0;
  for (const Case& c : cases) {
    TForm1* e = StartBatch(Photos(c.photos, QString("b%1-").arg(batch++)));
    for (int n : c.passed) SetCopies(e->Cells()[n - 1], "0");
    for (int n : c.passed)
      EXPECT_EQ(main->fotolist->item(n - 1)->checkState(), Qt::Unchecked) << c.photos;
    if (c.send)
      Send(e);
    else
      Click(e, "sButton1");
    WaitUntilClosed();
    EXPECT_EQ(Markers(), c.markers) << c.photos;
    Exec("delete from baskilistesi");
  }
}

TEST_F(MultiEditor, AnUnreadablePhotographIsPassedAndSendsNothing) {
  QStringList photos = Photos(3);
  QFile bad(File("bad.jpg"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("no picture");
  bad.close();
  photos[1] = File("bad.jpg");
  TForm1* e = StartBatch(photos);
  EXPECT_TRUE(e->Frame22->Passed());
  Send(e);
  WaitUntilClosed();
  const auto rows = Queue();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].yol, photos[0]);
  EXPECT_EQ(rows[1].yol, photos[2]);
  EXPECT_EQ(Markers(), (QStringList{"basla", "bitis"}));
}

// The file of a shown photograph is deleted or overwritten before "GÖNDER":
// one that no longer opens as a picture is not queued, the operator is told
// with its name, and the markers follow the rows that are queued.
TEST_F(MultiEditor, APhotographWhoseFileNoLongerOpensIsNotQueuedAndTheMarkersFollowTheQueuedRows) {
  enum class Spoil { kDeleted, kText, kOtherPicture };
  const struct Case {
    int photos;
    int spoiled;  // the photograph's place in the batch
    Spoil how;
    QStringList markers;
  } cases[] = {
      {2, 1, Spoil::kDeleted, {"basla-bitir"}},
      {2, 1, Spoil::kText, {"basla-bitir"}},
      {2, 0, Spoil::kText, {"basla-bitir"}},
      {3, 1, Spoil::kDeleted, {"basla", "bitis"}},
      {3, 2, Spoil::kDeleted, {"basla", "bitis"}},
      {1, 0, Spoil::kDeleted, {}},
      {8, 6, Spoil::kText, {"basla", "7", "6", "5", "4", "3", "bitis"}},
      {7, 6, Spoil::kDeleted, {"basla", "6", "5", "4", "3", "bitis"}},
      {3, 1, Spoil::kOtherPicture, {"basla", "2", "bitis"}},
  };
  int batch = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.photos << " photographs, " << c.spoiled << " spoiled");
    dialogs.errors.clear();
    const QStringList photos = Photos(c.photos, QString("s%1-").arg(batch++));
    TForm1* e = StartBatch(photos);
    if (c.spoiled >= 6) Send(e);  // the first group goes as it was shown
    const QString spoiled = photos[c.spoiled];
    ASSERT_TRUE(Shown(e).contains(QFileInfo(spoiled).fileName()));
    ASSERT_TRUE(QFile::remove(spoiled));
    if (c.how == Spoil::kText) {
      QFile text(spoiled);
      ASSERT_TRUE(text.open(QIODevice::WriteOnly));
      text.write("no picture any more");
    } else if (c.how == Spoil::kOtherPicture) {
      imaging::Save(imaging::Image(120, 400, false, qRgb(200, 10, 10)), spoiled);
    }
    Send(e);
    WaitUntilClosed();
    QStringList queued;
    for (const Queued& r : Queue()) queued << r.yol;
    QStringList expected = photos;
    if (c.how != Spoil::kOtherPicture) expected.removeAt(c.spoiled);
    EXPECT_EQ(queued, expected);
    EXPECT_EQ(Markers(), c.markers);
    if (c.how == Spoil::kOtherPicture) {
      EXPECT_TRUE(dialogs.errors.isEmpty());
    } else {
      ASSERT_EQ(dialogs.errors.size(), 1);
      EXPECT_EQ(dialogs.errors[0],
                "Fotoğraf dosyası \"" + spoiled + "\": " +
                    (c.how == Spoil::kDeleted ? "dosya yok"
                                              : "bu sistemin okuduğu biçimde bir resim değil") +
                    "\nBu fotoğraf artık resim olarak açılamıyor; baskıya gönderilmedi.");
    }
    Exec("delete from baskilistesi");
  }
}

TEST_F(MultiEditor, ACellThatDoesNotConvertQueuesNothingAndASecondPressQueuesTheGroupOnce) {
  TForm1* e = StartBatch(Photos(3));
  SetCopies(e->Frame22, "");
  Send(e);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0],
            "platform::ConvertError error raised, with message : '' is not a valid integer value");
  EXPECT_TRUE(Queue().empty());
  EXPECT_EQ(StationState.BatchRemaining, 3);
  EXPECT_TRUE(e->sBitBtn1->isEnabled());
  EXPECT_EQ(main->fotolist->count(), 3);

  // The database refuses the third row: still nothing queued.
  SetCopies(e->Frame22, "2");
  Exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON baskilistesi WHEN NEW.yol LIKE '%p2.png' "
      "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  Send(e);
  ASSERT_EQ(dialogs.messages.size(), 2);
  EXPECT_TRUE(dialogs.messages[1].startsWith("db::Error error raised, with message : "))
      << dialogs.messages[1].toStdString();
  EXPECT_TRUE(Queue().empty());
  EXPECT_EQ(StationState.BatchRemaining, 3);

  Exec("DROP TRIGGER refuse");
  Send(e);
  WaitUntilClosed();
  const auto rows = Queue();
  EXPECT_EQ(Markers(), (QStringList{"basla", "2", "bitis"}));
  EXPECT_EQ(rows[1].job.baskiadet, 2);
}

TEST_F(MultiEditor, AnotherSendersRowBetweenTwoGroupsKeepsItsMarker) {
  TForm1* e = StartBatch(Photos(8));
  Send(e);
  {
    db::Connection c;
    Connect(c);
    db::Dataset q(&c, "biometric panel");
    q.DeclareFields(db::StationQueueFields());
    q.SetCommandText(db::kQueueCommandText);
    q.Open();
    printjob::TPrintJob bio;
    bio.yol = File("TEMP/11111.jpg");
    bio.kanalismi = "Bio - Vesikalık";
    bio.baskinorandom = 11111;
    bio.biometrik = true;
    bio.yataykesik = "basla-bitir";
    q.Append();
    printjob::WritePrintJob(q, bio);
    q.Post();
  }
  Send(e);
  WaitUntilClosed();
  EXPECT_EQ(Markers(),
            (QStringList{"basla", "7", "6", "5", "4", "3", "basla-bitir", "2", "bitis"}));
}

TEST_F(MultiEditor, RowsCarryTheBatchsChannelWhereverTheChannelCursorHasMoved) {
  TForm1* e = StartBatch(Photos(2));
  // Another window (a biometric panel's sending) moves the channel cursor.
  db::Dataset& kanal = DataModule5->ADS_kanal;
  kanal.Close();
  kanal.SetCommandText("select * from kanal");
  kanal.Open();
  kanal.Append();
  kanal.FieldByName("kanalismi").SetAsString("Bio - Vesikalık");
  kanal.FieldByName("pwidth").SetAsInteger(350);
  kanal.FieldByName("sharp").SetAsInteger(9);
  kanal.FieldByName("aciklama").SetAsString("-1");
  kanal.Post();
  Send(e);
  WaitUntilClosed();
  for (const Queued& r : Queue()) {
    EXPECT_EQ(r.job.kanalismi, "Normal");
    EXPECT_EQ(r.job.layout.pwidth, 1000);
    EXPECT_EQ(r.job.sharp, 3);
    EXPECT_FALSE(r.job.durum);
  }
}

TEST_F(MultiEditor, ThePreviewsLevelsFollowTheBatchsChannelWhereverTheCursorHasMoved) {
  // The seventh photograph is dim, so automatic levels would stretch it.
  QStringList photos = Photos(6);
  imaging::Image dim(300, 200);
  for (int y = 0; y < dim.Height(); ++y)
    for (int x = 0; x < dim.Width(); ++x) dim.Q().setPixel(x, y, qRgb(100 + x / 10, 110, 120));
  photos << File("dim.png");
  imaging::Save(dim, photos.last());
  TForm1* e = StartBatch(photos);
  // Another window moves the channel cursor to a channel with automatic levels.
  db::Dataset& kanal = DataModule5->ADS_kanal;
  kanal.Close();
  kanal.SetCommandText("select * from kanal");
  kanal.Open();
  kanal.Append();
  kanal.FieldByName("kanalismi").SetAsString("Levelled");
  kanal.FieldByName("aciklama").SetAsString("-1");
  kanal.Post();
  Send(e);
  ASSERT_TRUE(Form1.Exists());
  EXPECT_EQ(Shown(e), QStringList{"dim.png"});
  EXPECT_EQ(e->Frame21->Model().Picture().Uncorrected(), imaging::Load(photos.last()));
}

TEST_F(MultiEditor, AChannelWithoutAPrintAspectLeavesNothingToSend) {
  // A batch of one leaves CellsInUse 1 behind.
  Send(StartBatch(Photos(1, "first")));
  WaitUntilClosed();
  Exec("delete from baskilistesi");
  db::Dataset& kanal = DataModule5->ADS_kanal;
  kanal.Edit();
  kanal.FieldByName("pwidth").SetAsInteger(1);
  kanal.Post();

  TForm1* e = StartBatch(Photos(2));
  ASSERT_EQ(dialogs.errors.size(), 1);
  EXPECT_TRUE(dialogs.errors[0].startsWith("Floating point division by zero"))
      << dialogs.errors[0].toStdString();
  EXPECT_FALSE(e->sBitBtn1->isEnabled());
  e->sBitBtn1Click();  // as a press queued before the failure would
  QApplication::processEvents();
  EXPECT_TRUE(Queue().empty());
  EXPECT_EQ(main->fotolist->count(), 2);
  for (TFrame2* c : e->Cells()) EXPECT_TRUE(c->sPanel1->text().isEmpty());  // unloaded
}

TEST_F(MultiEditor, AutomaticPrintingSendsThirteenPhotographsInThreeGroups) {
  main->otomatikbaski->setChecked(true);
  StartBatch(Photos(13));
  WaitUntilClosed();
  EXPECT_FALSE(Form1.Exists());
  QStringList expected{"basla"};
  for (int n = 12; n >= 2; --n) expected << QString::number(n);
  expected << "bitis";
  EXPECT_EQ(Markers(), expected);
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
}

TEST_F(MultiEditor, CopiedColourAndCopiesGoToTheShownCellsOnly) {
  StationState.ColourStep = 5;
  TForm1* e = StartBatch(Photos(4));
  const QString gamma = QString("1") + platform::DecimalSeparator() + "2";
  StationState.CopiedCellSettings = {"-2", "10", "0", "-5", gamma, "3"};
  Click(e, "sButton2");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(e->Cells()[i]->Edit1->text(), "3") << i;
    EXPECT_EQ(e->Cells()[i]->Model().Captions().cyan, "10") << i;
  }
  for (int i = 4; i < 6; ++i) EXPECT_EQ(e->Cells()[i]->Edit1->text(), "1") << i;
  Send(e);
  WaitUntilClosed();
  const auto rows = Queue();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].job.baskiadet, 3);
  EXPECT_EQ(rows[0].job.renkR, 10);
  EXPECT_EQ(rows[0].job.renkG, 0);
  EXPECT_EQ(rows[0].job.renkB, -5);
  EXPECT_EQ(rows[0].job.renkK, "-2");
  EXPECT_EQ(rows[0].job.renkL, StationState.CopiedCellSettings[4]);
}

TEST_F(MultiEditor, AFramedBatchNamesItsFrameInEveryRow) {
  imaging::Save(imaging::Image(60, 40, true, qRgba(0, 0, 0, 0)), File("frame.png"));
  StationState.FramePath = File("frame.png");
  main->AdvGroupBox1->setChecked(true);
  TForm1* e = StartBatch(Photos(2));
  EXPECT_TRUE(e->Frame21->OverlayVisible());
  main->AdvGroupBox1->setChecked(false);  // framed printing off: the panel hides every frame
  e->FlowPanel1MouseEnter();
  for (TFrame2* c : e->Cells()) EXPECT_FALSE(c->OverlayVisible());
  main->AdvGroupBox1->setChecked(true);
  Send(e);
  WaitUntilClosed();
  for (const Queued& r : Queue()) EXPECT_EQ(r.job.cerceve, File("frame.png"));
}

TEST_F(MultiEditor, TheEyeButtonOpensTheRedEyeWindowOnTheCellsPhotograph) {
  const QStringList photos = Photos(3);
  TForm1* e = StartBatch(photos);
  e->Frame23->sBitBtn1->click();
  EXPECT_EQ(StationState.RedEyeFilePath, photos[2]);
  ASSERT_TRUE(Form11.Exists());
  EXPECT_FALSE(e->isEnabled());
  Form11->close();
  QApplication::processEvents();
  EXPECT_TRUE(e->isEnabled());
  EXPECT_FALSE(main->isEnabled());
}

TEST_F(MultiEditor, TheNextGroupDecodedAheadRecordsWhatAPlainLoadRecords) {
  const QStringList photos = Photos(12);
  TForm1* e = StartBatch(photos);
  // Frame the first group a little, then send it: the second comes decoded ahead.
  e->Frame21->Model().View().SetZoom(e->Frame21->Model().View().Zoom() * 1.5);
  Send(e);
  std::vector<station::CellRecord> ahead;
  std::vector<QImage> pictures;
  for (TFrame2* c : e->Cells()) {
    ahead.push_back(c->Recorded());
    pictures.push_back(c->Model().Picture().Picture().Q());
  }
  // The same photographs loaded one by one, with nothing decoded ahead.
  for (int i = 0; i < 6; ++i) {
    TFrame2 plain(i);
    plain.resize(e->Cells()[i]->size());
    plain.SetViewMargins(e->Cells()[i]->ViewMargins());
    PhotoRequest request;
    request.path = photos[6 + i];
    request.autoLevels = "0";
    plain.LoadPhoto(i, request);
    plain.ShowViewInfo(i);
    const station::CellRecord r = plain.Recorded();
    EXPECT_EQ(r.orjw, ahead[i].orjw) << i;
    EXPECT_EQ(r.orjh, ahead[i].orjh) << i;
    EXPECT_EQ(r.scrollX, ahead[i].scrollX) << i;
    EXPECT_EQ(r.scrollY, ahead[i].scrollY) << i;
    EXPECT_EQ(r.zoom, ahead[i].zoom) << i;
    EXPECT_EQ(r.panelw, ahead[i].panelw) << i;
    EXPECT_EQ(r.panelh, ahead[i].panelh) << i;
    EXPECT_EQ(plain.Model().Picture().Picture().Q(), pictures[i]) << i;
  }
}

TEST_F(MultiEditor, EveryDoubleOrTripleClickOnGonderSendsOneGroup) {
  RUN_ON_X_SERVER(false);
  ExpectEveryBurstOnGonderToSendOneGroup();
}

TEST_F(MultiEditor, EveryDoubleOrTripleClickOnGonderSendsOneGroupUnderAWindowManager) {
  RUN_ON_X_SERVER(true);
  ExpectEveryBurstOnGonderToSendOneGroup();
}

// A click that comes while the next group loads, the program busy with it,
// reaches "GÖNDER" before the group is on the screen: it does nothing.
TEST_F(MultiEditor, AClickWhileTheNextGroupLoadsDoesNothing) {
  RUN_ON_X_SERVER(false);
  testsupport::XMouse mouse;
  ASSERT_TRUE(mouse.Ok());
  const QStringList photos = Photos(7);
  TForm1* e = StartBatchOnScreen(photos);
  // The photo list is ticked at the end of the loading, after the last
  // photograph is in its cell: the click comes there, the program busy.
  bool clicked = false;
  QObject::connect(main->fotolist, &QListWidget::itemChanged, e, [&] {
    if (clicked) return;
    clicked = true;
    mouse.Clicks(e->sBitBtn1, 1, 0);
    QThread::msleep(300);
  });
  e->sBitBtn1->click();  // the first group sent
  LetThrough(800);
  EXPECT_TRUE(clicked);
  ASSERT_TRUE(Form1.Exists());
  EXPECT_EQ(Queue().size(), 6u);
  EXPECT_EQ(Shown(e), QStringList{"p6.png"});
  CloseAndEmptyTheQueue(e);
}

// "BASKIYA GEÇ" double or triple clicked opens one editor on one choice of
// photographs.
TEST_F(MultiEditor, ADoubleOrTripleClickOnBaskiyaGecOpensOneEditor) {
  RUN_ON_X_SERVER(false);
  testsupport::XMouse mouse;
  ASSERT_TRUE(mouse.Ok());
  ASSERT_TRUE(Eventually([&] { return main->windowHandle()->isExposed(); }, 10000));
  for (const auto& [clicks, gapMs] : {std::pair{2, 60}, {3, 250}}) {
    SCOPED_TRACE(testing::Message() << clicks << " clicks " << gapMs << " ms apart");
    const QStringList photos = Photos(3, QString("g%1-").arg(clicks));
    dialogs.fileAnswers = {photos, Photos(2, "other"), Photos(2, "third")};
    mouse.Clicks(main->sBitBtn1, clicks, gapMs);
    ASSERT_TRUE(Eventually([&] { return Form1.Exists() && Form1->sBitBtn1->isEnabled(); }, 10000));
    LetThrough(clicks * gapMs + 800);
    ASSERT_TRUE(Form1.Exists());
    EXPECT_EQ(dialogs.fileAnswers.size(), 2u);  // one choice asked for
    EXPECT_EQ(Shown(Form1.get()), Names(photos, 0, 3));
    EXPECT_EQ(StationState.BatchTotal, 3);
    TForm1* e = Form1.get();
    CloseAndEmptyTheQueue(e);
  }
}

// FullScreen: the editor is maximised and its cells are sized for the
// maximised window, whenever the window gets that size.
void ExpectCellsSizedForTheMaximisedWindow(TForm1* e) {
  ASSERT_TRUE(Eventually([&] { return e->sBitBtn1->isEnabled(); }, 20000));
  EXPECT_EQ(e->frameGeometry().size(), e->screen()->availableGeometry().size());
  EXPECT_EQ(e->FlowPanel1->width(), e->width() - 20);
  const QSize cell = station::PhotoCellSize(e->FlowPanel1->size());
  for (TFrame2* c : e->Cells()) EXPECT_EQ(c->size(), cell);
  EXPECT_EQ(StationState.PrintAreaWidth, e->Frame21->ImageEnView1->width());
  EXPECT_EQ(StationState.PrintAreaHeight, e->Frame21->ImageEnView1->height());
}

TEST_F(MultiEditor, FullScreenSizesTheCellsFromTheMaximisedWindow) {
  StationState.FullScreen = true;
  ExpectCellsSizedForTheMaximisedWindow(StartBatch(Photos(1)));
}

// A window manager maximises in its own time, after the window was shown.
TEST_F(MultiEditor, FullScreenUnderAWindowManagerWaitsForTheMaximisedWindow) {
  RUN_ON_X_SERVER(true);
  StationState.FullScreen = true;
  ExpectCellsSizedForTheMaximisedWindow(StartBatch(Photos(2)));
}

// Without a window manager nobody maximises: the editor takes the screen.
TEST_F(MultiEditor, FullScreenWithoutAWindowManagerTakesTheScreen) {
  RUN_ON_X_SERVER(false);
  StationState.FullScreen = true;
  ExpectCellsSizedForTheMaximisedWindow(StartBatch(Photos(2)));
}

}  // namespace
