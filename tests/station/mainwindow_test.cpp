#include "station/mainwindow/mainwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>
#include <cstdlib>
#include <map>

#include "db/connection.h"
#include "db/dataset.h"
#include "imaging/image.h"
#include "imaging/imagefile.h"
#include "platform/printserverendpoint.h"
#include "platform/profile.h"
#include "station/ayarlar.h"
#include "station/biometric/biometricpanel.h"
#include "station/channeleditor/channeleditor.h"
#include "station/datamodule.h"
#include "station/editor/multieditor.h"
#include "station/editor/photocell.h"
#include "station/redeye/redeyewindow.h"
#include "station/stationstate.h"
#include "station/widgets/pictureview.h"
#include "station/windowrefs.h"
#include "stationwindows.h"
#include "tests/support/mouse.h"
#include "tests/support/stationqueue.h"
#include "tests/support/xserver.h"
#include "tests/support/xwindows.h"

using namespace stationtest;

namespace {

class MainWindow : public StationWindows {
 protected:
  QStringList Entries() const {
    QStringList names;
    for (int i = 0; i < main->ComboBox1->count(); ++i) names << main->ComboBox1->itemText(i);
    return names;
  }
};

TEST_F(MainWindow, ShowRefreshesPrinterIndexesAndShowsTheRememberedChannel) {
  Row gone = Channel("Eski", 0);
  gone["printeradi"] = "Kaldırılmış Yazıcı";
  Row roll = Channel("Paket 6", 1, "clLime");
  roll["printeradi"] = "raveltpdf-roll";
  roll["printerid"] = "7";
  roll["biometrik"] = true;
  roll["stepX"] = 3;
  roll["stepY"] = 2;
  Start({gone, roll, Channel("Paket 2", 1)}, "Paket 6");
  EXPECT_EQ(main->windowTitle(), "MERVAL PRİNT");
  EXPECT_EQ(main->size(), QSize(1096, 593));
  ShowMain();

  const auto rows = StoredChannels(folder.path());
  EXPECT_EQ(rows[0]["printerid"].toString(), "-1");
  EXPECT_EQ(rows[1]["printerid"].toString(), PrinterPosition("RaveltPDF-Roll"));
  EXPECT_EQ(rows[2]["printerid"].toString(), PrinterPosition("RaveltPDF"));
  EXPECT_NE(rows[1]["printerid"].toString(), "-1");

  EXPECT_TRUE(main->btnpaket->isChecked());
  EXPECT_FALSE(main->btnnormal->isChecked());
  EXPECT_EQ(Entries(), (QStringList{"Paket 6", "Paket 2"}));
  EXPECT_EQ(main->ComboBox1->currentText(), "Paket 6");
  EXPECT_EQ(main->Label2->text(), "Yazıcı       : raveltpdf-roll");
  EXPECT_EQ(main->Label4->text(), "Kağıt Ölçüsü : 152 mm X 1000 mm");
  EXPECT_EQ(main->Label1->text(), "Baski Ebadı  : 100 x 150");
  EXPECT_EQ(main->Label3->text(), "Paket        : 6adetli Paket Baskı");
  EXPECT_EQ(main->renkpaneli->palette().color(QPalette::Window), QColor(0, 255, 0));
  EXPECT_EQ(main->sBitBtn1->property("tone").value<QColor>(), QColor(0, 255, 0));
  EXPECT_TRUE(main->sBitBtn2->isEnabled());
  EXPECT_FALSE(main->AdvGroupBox1->isEnabled());
  EXPECT_EQ(main->ImageEnVect2->Picture().size(), QSize(1000, 152));
  EXPECT_EQ(StationState.CurrentChannel.stepX, 3);
  EXPECT_EQ(StationState.KindText, "Paket Baskı");
}

// A first start (no channel remembered) on a table whose first channel is
// of each kind: that channel is shown in the list of its kind, its kind's
// button down and Kind its kind, and a photograph sent through "BASKIYA GEÇ"
// is queued with the kind of its channel.
struct FirstStart {
  const char* first;  // the kind of the table's first channel
  int kind;
  bool biometric;
  QStringList listed;
};

class MainWindowFirstStart : public MainWindow, public testing::WithParamInterface<FirstStart> {
 protected:
  void TearDown() override {
    if (Form1) delete Form1.get();
    MainWindow::TearDown();
  }
};

TEST_P(MainWindowFirstStart, ShowsTheFirstChannelInTheListOfItsKind) {
  Row bio = Channel("Biometrik 50x60", 1);
  bio["biometrik"] = true;
  const std::map<QString, std::vector<Row>> tables = {
      {"normal", {Channel("Normal", 0), bio, Channel("Sheet", 2), Channel("Paket", 1)}},
      {"package", {Channel("Paket", 1), Channel("Normal", 0), bio}},
      {"sheet", {Channel("Sheet", 2), Channel("Normal", 0)}},
      {"biometric", {bio, Channel("Normal", 0), Channel("Paket", 1)}},
  };
  const FirstStart& c = GetParam();
  const std::vector<Row>& rows = tables.at(c.first);
  Start(rows);
  ShowMain();
  const QString first = rows.front()["kanalismi"].toString();
  EXPECT_EQ(Entries(), c.listed);
  EXPECT_EQ(main->ComboBox1->currentText(), first);
  EXPECT_EQ(StationState.CurrentChannelName, first);
  EXPECT_EQ(int(StationState.Kind), c.kind);
  const QToolButton* buttons[] = {main->btnnormal, main->btnpaket, main->btnsheet};
  for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(buttons[kind]->isChecked(), kind == c.kind);
  EXPECT_EQ(DataModule5->ADS_kanal.FieldByName("paket").AsInteger(), c.kind);
  EXPECT_FALSE(main->ImageEnVect2->IsEmpty());
  EXPECT_TRUE(main->sBitBtn1->isEnabled());
  EXPECT_EQ(main->sBitBtn2->isEnabled(), c.biometric);

  const QString photo = File("foto.png");
  imaging::Save(imaging::Image(300, 200, false, qRgb(20, 100, 200)), photo);
  dialogs.fileAnswers.push_back({photo});
  Click(main, "sBitBtn1");
  ASSERT_TRUE(Form1.Exists());
  ASSERT_TRUE(Eventually([] { return Form1->sBitBtn1->isEnabled(); }, 20000));
  Form1->sBitBtn1->click();  // GÖNDER
  ASSERT_TRUE(Eventually([] { return !Form1.Exists(); }, 20000));
  db::Connection connection;
  db::Dataset queue;
  testsupport::OpenStationQueue(connection, queue, File("data.mdb"));
  ASSERT_EQ(queue.RecordCount(), 1);
  EXPECT_EQ(queue.FieldByName("kanalismi").AsString(), first);
  EXPECT_EQ(queue.FieldByName("paket").AsInteger(), c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindFirst, MainWindowFirstStart,
    testing::Values(FirstStart{"normal", 0, false, {"Normal"}},
                    FirstStart{"package", 1, false, {"Paket", "Biometrik 50x60"}},
                    FirstStart{"sheet", 2, false, {"Sheet"}},
                    FirstStart{"biometric", 1, true, {"Biometrik 50x60", "Paket"}}),
    [](const testing::TestParamInfo<FirstStart>& info) { return std::string(info.param.first); });

TEST_F(MainWindow, EmptyTableReportsThatThereIsNoChannel) {
  Start({}, "Silinmiş");
  ShowMain();
  EXPECT_EQ(dialogs.messages.value(0),
            "Hiç Yazıcı Kanalınız YOK!!! AYARLAR sekmesinden Kanal Ayarlayınız....");
  EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("|").toStdString();
  EXPECT_FALSE(main->sBitBtn1->isEnabled());
  EXPECT_FALSE(main->sBitBtn2->isEnabled());  // no channel, so no biometric one
  EXPECT_EQ(main->ComboBox1->count(), 0);
  EXPECT_EQ(main->Label2->text(), "");
}

// Another program holds data.mdb's write lock past the busy timeout while
// the station starts: the main window waits for it, live, with no channel
// and nothing enabled that acts on one, and shows the channels with their
// printer indexes rewritten once the lock is gone.
TEST_F(MainWindow, ALockedDatabaseAtStartIsWaitedForWithNothingToActOn) {
  Row roll = Channel("Paket 6", 1);
  roll["printeradi"] = "raveltpdf-roll";
  roll["printerid"] = "7";
  roll["biometrik"] = true;
  Start({roll, Channel("Paket 2", 1)}, "Paket 6");
  db::Connection other;
  other.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + File("data.mdb");
  other.Open();
  auto lock = std::make_unique<db::Transaction>(other);
  QElapsedTimer held;
  held.start();
  ShowMain();
  EXPECT_LT(held.elapsed(), db::kBusyTimeoutMs);  // the window is up at once
  Eventually([&] { return held.elapsed() > db::kBusyTimeoutMs + 1000; }, 20000);
  const auto nothingToActOn = [&] {
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("|").toStdString();
    EXPECT_EQ(main->ComboBox1->count(), 0);
    for (QWidget* control : std::initializer_list<QWidget*>{
             main->sBitBtn1, main->sBitBtn2, main->Button2, main->btnnormal, main->btnpaket,
             main->btnsheet, main->ComboBox1})
      EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  };
  nothingToActOn();
  EXPECT_TRUE(main->ComboBox1->toolTip().contains("veritabanı kilitli"))
      << main->ComboBox1->toolTip().toStdString();
  EXPECT_EQ(StoredChannels(folder.path())[0]["printerid"].toString(), "7");

  lock.reset();
  ASSERT_TRUE(Eventually([&] { return main->ComboBox1->count() == 2; }, 5000));
  EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("|").toStdString();
  EXPECT_EQ(main->ComboBox1->currentText(), "Paket 6");
  EXPECT_TRUE(main->btnpaket->isChecked());
  for (QWidget* control : std::initializer_list<QWidget*>{main->sBitBtn1, main->sBitBtn2,
                                                          main->Button2, main->ComboBox1})
    EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
  EXPECT_TRUE(main->ComboBox1->toolTip().isEmpty());
  EXPECT_EQ(StoredChannels(folder.path())[0]["printerid"].toString(),
            PrinterPosition("RaveltPDF-Roll"));
}

// The channel editor closed on a table it emptied leaves no channel to act on.
TEST_F(MainWindow, TheEditorClosedOnAnEmptiedTableLeavesNoWorkButtonEnabled) {
  Row bio = Channel("Tek", 1);
  bio["biometrik"] = true;
  Start({bio}, "Tek");
  ShowMain();
  ASSERT_TRUE(main->sBitBtn2->isEnabled());
  TForm8* e = OpenEditor();
  dialogs.confirmAnswers.push_back(true);
  Click(e, "sButton5");
  ASSERT_TRUE(StoredChannels(folder.path()).empty());
  e->close();
  QApplication::processEvents();
  EXPECT_TRUE(main->isEnabled());
  EXPECT_EQ(main->ComboBox1->count(), 0);
  EXPECT_FALSE(main->sBitBtn1->isEnabled());
  EXPECT_FALSE(main->sBitBtn2->isEnabled());
}

// Before photographs are sent the print server must run: the biometric
// dialog cancelled starts it all the same, the batch dialog cancelled does not.
TEST_F(MainWindow, CancelledBiometricDialogStartsTheServerCancelledBatchDialogDoesNot) {
  if (!UseServerInFolder()) GTEST_SKIP() << "needs RAVELT_PROGRAM_FOLDER (scripts/test)";
  Row vesika = Channel("Vesika", 1);
  vesika["biometrik"] = true;
  Start({vesika}, "Vesika");
  ShowMain();
  ASSERT_FALSE(platform::PrintServerAnswers(200));

  Click(main, "sBitBtn1");  // no answer: cancelled
  EXPECT_FALSE(Form1.Exists());
  EXPECT_TRUE(ServerProcesses().isEmpty());

  Click(main, "sBitBtn2");  // cancelled too
  EXPECT_FALSE(MainForm.Exists());
  EXPECT_TRUE(Eventually([] { return platform::PrintServerAnswers(200); }, 20000));
  EXPECT_EQ(ServerProcesses().size(), 1);
}

// A portrait that cannot be read is named to the operator in the station's
// own words, and the panel opens empty.
TEST_F(MainWindow, AnUnreadablePortraitIsToldInTurkish) {
  Row vesika = Channel("Vesika", 1);
  vesika["biometrik"] = true;
  Start({vesika}, "Vesika");
  ShowMain();
  QFile notAPicture(File("bozuk.jpg"));
  ASSERT_TRUE(notAPicture.open(QIODevice::WriteOnly));
  notAPicture.write("no picture here");
  notAPicture.close();
  dialogs.fileAnswers.push_back({File("bozuk.jpg")});

  Click(main, "sBitBtn2");
  ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join("|").toStdString();
  const QString error = dialogs.errors.front();
  EXPECT_TRUE(error.startsWith("Fotoğraf dosyası \"")) << error.toStdString();
  EXPECT_TRUE(error.contains("bozuk.jpg")) << error.toStdString();
  EXPECT_TRUE(MainForm.Exists());
}

TEST_F(MainWindow, KindButtonsListTheirChannels) {
  Row sheet = Channel("Sheet 4x5", 2, "clYellow");
  sheet["stepX"] = 4;
  sheet["stepY"] = 5;
  sheet["index"] = true;
  Start({Channel("Normal A", 0), Channel("Normal B", 0), sheet}, "Normal B");
  ShowMain();
  EXPECT_EQ(main->ComboBox1->currentText(), "Normal B");
  EXPECT_EQ(main->Label3->text(), "Paket        : Normal Baskı");
  EXPECT_TRUE(main->AdvGroupBox1->isEnabled());

  Click(main, "btnsheet");
  EXPECT_EQ(StationState.CurrentChannelName, "Sheet 4x5");
  EXPECT_EQ(Entries(), QStringList{"Sheet 4x5"});
  EXPECT_EQ(main->Label3->text(), "Paket        : 20adetli Sheet Baskı / İndexli");
  EXPECT_FALSE(main->AdvGroupBox1->isEnabled());

  // A kind without channels empties the box and keeps the rest on screen.
  Click(main, "btnpaket");
  EXPECT_EQ(main->ComboBox1->count(), 0);
  EXPECT_EQ(main->ComboBox1->currentText(), "");
  EXPECT_FALSE(main->sBitBtn1->isEnabled());
  EXPECT_FALSE(main->sBitBtn2->isEnabled());
  EXPECT_EQ(main->Label3->text(), "Paket        : 20adetli Sheet Baskı / İndexli");
  EXPECT_FALSE(main->ImageEnVect2->IsEmpty());
  EXPECT_EQ(StationState.CurrentChannelName, "Sheet 4x5");

  // A normal channel clears the frame check box every time.
  Click(main, "btnnormal");
  main->AdvGroupBox1->setChecked(true);
  Click(main, "btnnormal");
  EXPECT_TRUE(main->AdvGroupBox1->isEnabled());
  EXPECT_FALSE(main->AdvGroupBox1->isChecked());
  EXPECT_EQ(main->ComboBox1->currentText(), "Normal A");
}

TEST_F(MainWindow, ChosenOrTypedNameShowsItsChannelOrTheFirstOfTheKind) {
  Start({Channel("Normal A", 0, "clRed"), Channel("Normal B", 0, "clBlue")}, "Normal B");
  ShowMain();
  // A choice from the list shows that channel.
  main->ComboBox1->setCurrentIndex(0);
  emit main->ComboBox1->activated(0);
  EXPECT_EQ(StationState.CurrentChannelName, "Normal A");
  EXPECT_EQ(main->ComboBox1->currentIndex(), 0);
  EXPECT_EQ(main->renkpaneli->palette().color(QPalette::Window), QColor(255, 0, 0));
  main->ComboBox1->setCurrentIndex(1);
  emit main->ComboBox1->activated(1);
  EXPECT_EQ(main->renkpaneli->palette().color(QPalette::Window), QColor(0, 0, 255));
  // A typed name that is no channel.
  main->ComboBox1->lineEdit()->setText("Yok");
  emit main->ComboBox1->lineEdit()->textEdited("Yok");
  EXPECT_EQ(StationState.CurrentChannelName, "Yok");
  EXPECT_EQ(main->ComboBox1->currentIndex(), -1);
  EXPECT_EQ(main->renkpaneli->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_EQ(DataModule5->ADS_kanal.FieldByName("kanalismi").AsString(), "Normal A");
}

// The caption of a big button stays readable on the channel's tone.
TEST_F(MainWindow, TintedButtonCaptionStandsOutOnAnyChannelColour) {
  Start({Channel("Siyah", 0, "clBlack"), Channel("Sarı", 0, "clYellow")}, "Siyah");
  ShowMain();
  for (int entry : {0, 1}) {
    main->ComboBox1->setCurrentIndex(entry);
    emit main->ComboBox1->activated(entry);
    const int tone = qGray(main->sBitBtn1->property("tone").value<QColor>().rgb());
    // The caption lies in the lower half, under the picture; the frame is left out.
    const QImage shot = main->sBitBtn1->grab().toImage();
    int standing = 0;
    for (int y = shot.height() / 2; y < shot.height() - 10; ++y) {
      for (int x = 10; x < shot.width() - 10; ++x) {
        if (std::abs(qGray(shot.pixel(x, y)) - tone) > 100) ++standing;
      }
    }
    EXPECT_GT(standing, 50) << main->ComboBox1->currentText().toStdString();
  }
}

TEST_F(MainWindow, FrameGroupShowsChoosesAndEmptiesTheFramePicture) {
  Start({Channel("Normal", 0), Channel("Paket", 1)}, "Normal");
  ShowMain();
  const QString ini = File("RAVELTPRINT.ini");
  const auto savedFrame = [&] { return platform::ReadProfileString(ini, ComputerName, "cerceve"); };
  // Unticked: the picture hidden, the group's contents disabled.
  EXPECT_TRUE(main->AdvGroupBox1->isEnabled());
  EXPECT_FALSE(main->AdvGroupBox1->isChecked());
  EXPECT_TRUE(main->Image3->isHidden());
  EXPECT_FALSE(main->sBitBtn3->isEnabled());
  main->AdvGroupBox1->setChecked(true);
  EXPECT_TRUE(main->Image3->isVisible());
  EXPECT_TRUE(main->sBitBtn3->isEnabled());

  // A landscape frame with a transparent window, and a file that is no picture.
  QImage frame(300, 100, QImage::Format_ARGB32);
  frame.fill(Qt::darkRed);
  {
    QPainter p(&frame);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(20, 20, 260, 60), Qt::transparent);
  }
  const QString framePath = File("frame.png");
  ASSERT_TRUE(frame.save(framePath));
  QFile bad(File("bad.png"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("no picture");
  bad.close();

  dialogs.fileAnswers.push_back({framePath});
  main->sBitBtn3->click();
  EXPECT_EQ(dialogs.lastFilter, " (*.png)|*.png");
  EXPECT_EQ(main->Image3->pixmap().size(), QSize(122, 40));  // proportions kept
  EXPECT_EQ(main->Image3->alignment(), Qt::AlignCenter);
  EXPECT_EQ(StationState.FramePath, framePath);
  EXPECT_EQ(savedFrame(), framePath);

  dialogs.fileAnswers.push_back({File("bad.png")});
  main->sBitBtn3->click();
  ASSERT_EQ(dialogs.errors.size(), 1);
  EXPECT_TRUE(dialogs.errors[0].contains(File("bad.png")));
  dialogs.fileAnswers.push_back({});  // cancelled
  main->sBitBtn3->click();
  EXPECT_EQ(StationState.FramePath, framePath);
  EXPECT_EQ(savedFrame(), framePath);
  EXPECT_EQ(main->Image3->pixmap().size(), QSize(122, 40));

  // A left click does nothing; a right click empties the picture, saved later.
  testsupport::Press(main->Image3, Qt::LeftButton, QPointF(5, 5));
  EXPECT_FALSE(main->Image3->pixmap().isNull());
  EXPECT_EQ(StationState.FramePath, framePath);
  testsupport::Press(main->Image3, Qt::RightButton, QPointF(5, 5));
  EXPECT_TRUE(main->Image3->pixmap().isNull());
  EXPECT_TRUE(StationState.FramePath.isEmpty());
  EXPECT_EQ(savedFrame(), framePath);
  main->FormClose();
  EXPECT_EQ(savedFrame(), "");

  // A package channel disables the group; a normal one clears its check box.
  main->btnpaket->click();
  EXPECT_FALSE(main->AdvGroupBox1->isEnabled());
  main->btnnormal->click();
  EXPECT_TRUE(main->AdvGroupBox1->isEnabled());
  EXPECT_FALSE(main->AdvGroupBox1->isChecked());
  EXPECT_TRUE(main->Image3->isHidden());
}

// Counts the close events that reach the windows it watches first.
class CloseEvents : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) ++count;
    return false;
  }
};

class MainWindowCloseBox : public MainWindow {
 protected:
  void TearDown() override {
    std::vector<QPointer<TMainForm>> panels;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<TMainForm*>(w)) panels.emplace_back(p);
    for (const auto& p : panels) delete p.data();
    if (Form11) delete Form11.get();
    if (Form1) delete Form1.get();
    MainWindow::TearDown();
  }

  // The close box of window pressed on the X server; true when the close
  // reached the window.
  bool CloseBox(QWidget* window, bool wm) {
    window->installEventFilter(&closes_);  // before the windows' own filters
    const int before = closes_.count;
    // The window is on the server, its close box there to press.
    if (!Eventually([&] { return window->windowHandle()->isExposed(); }, 10000)) return false;
    testsupport::XDesktop().PressCloseBox(xcb_window_t(window->winId()), wm);
    const bool reached = Eventually([&] { return closes_.count > before; }, 10000);
    QApplication::processEvents();
    return reached;
  }

  // While the channel editor, the multi-photo editor or the red-eye window
  // has the main window disabled, its close box does nothing; with only a
  // biometric panel open it closes the main window, and the panel with it.
  void PressTheCloseBoxWithEachWindowOpen(bool wm) {
    Row bio = Channel("Bio 35x45", 1);
    bio["biometrik"] = true;
    Start({bio}, "Bio 35x45");
    ShowMain();
    const QString photo = File("foto.png");
    imaging::Save(imaging::Image(300, 200, false, qRgb(20, 100, 200)), photo);

    OpenEditor();
    ASSERT_TRUE(CloseBox(main, wm));
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(Form8.Exists());
    Form8->close();
    ASSERT_TRUE(main->isEnabled());

    dialogs.fileAnswers.push_back({photo});
    Click(main, "sBitBtn1");
    ASSERT_TRUE(Form1.Exists());
    ASSERT_TRUE(Eventually([] { return Form1->sBitBtn1->isEnabled(); }, 20000));
    ASSERT_TRUE(CloseBox(main, wm));
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(Form1.Exists());
    Form1->Frame21->sBitBtn1->click();  // the cell's red-eye button
    ASSERT_TRUE(Form11.Exists());
    ASSERT_TRUE(CloseBox(main, wm));
    ASSERT_TRUE(CloseBox(Form1, wm));
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(Form1.Exists() && Form1->isVisible());
    EXPECT_TRUE(Form11.Exists());
    Form11->close();
    Form1->close();
    ASSERT_TRUE(Eventually([] { return !Form1.Exists(); }, 20000));
    ASSERT_TRUE(main->isEnabled());

    dialogs.fileAnswers.push_back({photo});
    Click(main, "sBitBtn2");
    QPointer<TMainForm> panel = MainForm.get();
    ASSERT_FALSE(panel.isNull());
    ASSERT_TRUE(CloseBox(main, wm));
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(panel.isNull() || !panel->isVisible());
  }

 private:
  CloseEvents closes_;
};

TEST_F(MainWindowCloseBox, WaitsForTheWindowsThatDisableItUnderAWindowManager) {
  RUN_ON_X_SERVER(true);
  PressTheCloseBoxWithEachWindowOpen(true);
}

TEST_F(MainWindowCloseBox, WaitsForTheWindowsThatDisableItWithoutAWindowManager) {
  RUN_ON_X_SERVER(false);
  PressTheCloseBoxWithEachWindowOpen(false);
}

}  // namespace
