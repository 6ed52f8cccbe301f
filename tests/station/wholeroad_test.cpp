// The whole road of a studio on a fresh program folder: channels made in
// "AYARLAR" on the PDF queue; a framed batch of seven photographs on a
// normal channel with a fitted cell, copies, a passed cell and a red-eye
// correction; an identity portrait on a biometric channel; the print queue
// server started by the station itself prints each batch as a document of
// its own, and the printed pages are read back.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QToolButton>

#include "imaging/imagefile.h"
#include "platform/printer/printsetupdialog.h"
#include "platform/printserverendpoint.h"
#include "station/biometric/biometricpanel.h"
#include "station/biometric/faceboxview.h"
#include "station/channeleditor/channeleditor.h"
#include "station/editor/multieditor.h"
#include "station/mainwindow/mainwindow.h"
#include "station/redeye/redeyeview.h"
#include "station/redeye/redeyewindow.h"
#include "station/stationstate.h"
#include "station/widgets/radiogroup.h"
#include "station/widgets/spinedit.h"
#include "station/widgets/zoomview.h"
#include "station/windowrefs.h"
#include "stationwindows.h"
#include "tests/imaging/testimages.h"
#include "tests/printer/printed_pdf.h"
#include "tests/support/mouse.h"
#include "tests/support/serverrun.h"

using namespace stationtest;

namespace {

// The pupils of the red-eyed photograph and their radius.
const QPoint kEyes[] = {QPoint(700, 520), QPoint(1100, 520)};
constexpr int kPupil = 40;

// A face-like landscape whose two large pupils are flash red.
imaging::Image RedEyedPhoto() {
  QImage q(1800, 1200, QImage::Format_RGB888);
  q.fill(QColor(70, 90, 130));
  QPainter p(&q);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(225, 190, 160));
  p.drawEllipse(QPoint(900, 600), 450, 520);
  for (const QPoint eye : kEyes) {
    p.setBrush(Qt::white);
    p.drawEllipse(eye, 110, 70);
    p.setBrush(QColor(90, 60, 40));
    p.drawEllipse(eye, 60, 60);
    p.setBrush(QColor(215, 30, 25));
    p.drawEllipse(eye, kPupil, kPupil);
  }
  return imaging::Image(q);
}

// Pixels whose red clearly stands above green and blue.
int RedPixels(const QImage& picture) {
  const QImage q = picture.convertToFormat(QImage::Format_RGB888);
  int n = 0;
  for (int y = 0; y < q.height(); ++y)
    for (int x = 0; x < q.width(); ++x) {
      const QColor c = q.pixelColor(x, y);
      if (c.red() - std::max(c.green(), c.blue()) > 80) ++n;
    }
  return n;
}

bool IsFrameColour(const QColor& c) { return c.green() > 120 && c.red() < 80 && c.blue() < 80; }

class WholeRoad : public StationWindows {
 protected:
  void SetUp() override {
    StationWindows::SetUp();
    if (!testsupport::HasPrintEnvironment())
      GTEST_SKIP() << "needs RAVELT_PDF_DIR and RAVELT_PROGRAM_FOLDER (scripts/test)";
    tag = QString("%1x%2")
              .arg(QCoreApplication::applicationPid())
              .arg(QRandomGenerator::global()->bounded(100000));
    // The station's program folder is the test's, with the built server in it.
    ASSERT_TRUE(UseServerInFolder());
  }

  void TearDown() override {
    if (Form11) delete Form11.get();
    if (Form1) delete Form1.get();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TMainForm*>(w)) delete w;
    StationWindows::TearDown();  // stops the server the station started
  }

  // "YENİ KAYIT" in the channel editor, the PDF queue chosen with a roll
  // 152 mm wide cut at 102 mm, the print size and kind set, saved.
  void NewChannel(TForm8* e, const QString& name, int kind, bool biometric, int width, int length) {
    Click(e, "sButton2");
    e->KanalAdi->setText(name);
    dialogs.printSetupAnswers.push_back([](platform::PrintSetupChoice& choice) {
      if (!choice.SelectPrinter("RaveltPDF")) return false;
      choice.SelectPaper(1520, 1020);
      return true;
    });
    Click(e, "btnys");
    e->RadioGroup1->SetItemIndex(kind);
    if (biometric) e->Checkbio->click();
    e->baskieni->setValue(width);
    e->baskiboyu->setValue(length);
    e->stepX->setValue(kind == 1 ? 2 : 1);
    e->stepY->setValue(kind == 1 ? 2 : 1);
    Click(e, "sButton3");
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
  }

  // Marks the pupil at eye (photograph pixels) in the red-eye window.
  static void MarkEye(TForm11* w, QPoint eye) {
    const station::RedEyeScreen& screen = w->ImageEnView1->Screen();
    const double scale = screen.Shown().Width() / 1800.0;
    const auto client = [&](int dx, int dy) {
      return screen.Geometry().ImageToClient(
          QPointF((eye.x() + dx) * scale, (eye.y() + dy) * scale));
    };
    const int r = kPupil + 15;
    testsupport::Drag(w->ImageEnView1, client(-r, -r), client(r, r));
  }

  QString tag;
};

TEST_F(WholeRoad, ChannelsBatchRedEyeFrameAndIdentityPhotoPrintedByTheServerTheStationStarts) {
  // A fresh studio: no channel yet.
  Start({});
  ShowMain();
  EXPECT_FALSE(main->sBitBtn1->isEnabled());
  dialogs.messages.clear();

  // "AYARLAR": a normal channel and a biometric one on the PDF queue.
  const QString normal = "Yol" + tag, biometric = "Bio - Vesika" + tag;
  TForm8* e = OpenEditor();
  NewChannel(e, normal, 0, false, 152, 102);
  NewChannel(e, "Vesika" + tag, 1, true, 35, 45);
  e->close();
  QApplication::processEvents();
  ASSERT_TRUE(main->isEnabled());
  ASSERT_TRUE(QFile::exists(File("KNL/" + normal + ".cfg")));
  ASSERT_TRUE(QFile::exists(File("KNL/" + biometric + ".cfg")));

  // The normal channel, framed by a green border with a clear middle.
  Click(main, "btnnormal");
  ASSERT_EQ(main->ComboBox1->currentText(), normal);
  QImage frame(600, 400, QImage::Format_ARGB32);
  frame.fill(QColor(20, 160, 40));
  {
    QPainter p(&frame);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(60, 60, 480, 280), Qt::transparent);
  }
  ASSERT_TRUE(frame.save(File("frame.png")));
  main->AdvGroupBox1->setChecked(true);
  dialogs.fileAnswers.push_back({File("frame.png")});
  Click(main, "sBitBtn3");
  ASSERT_EQ(StationState.FramePath, File("frame.png"));

  // Seven photographs; the third has red eyes.
  QStringList photos;
  for (int i = 0; i < 7; ++i) {
    const QString path = File(QString("IMG_%1.jpg").arg(i + 1));
    imaging::Image photo = i == 2 ? RedEyedPhoto() : imaging::test::Photo(1500, 1000, 10 + i);
    imaging::Save(photo, path, 92);
    photos << path;
  }
  ASSERT_GT(RedPixels(imaging::Load(photos[2]).Q()), 3000);
  ASSERT_FALSE(platform::PrintServerAnswers(200));
  dialogs.fileAnswers.push_back(photos);
  Click(main, "sBitBtn1");
  ASSERT_TRUE(Form1.Exists());
  // The station started the server from its program folder.
  EXPECT_TRUE(Eventually([] { return platform::PrintServerAnswers(200); }, 20000));

  TForm1* editor = Form1.get();
  editor->Frame21->cxCheckBox1->click();  // cell 1: the whole photograph
  editor->Frame22->Edit1->setText("2");   // cell 2: two copies
  testsupport::Press(editor->Frame24->ImageEnView1, Qt::RightButton);  // cell 4: passed
  ASSERT_TRUE(editor->Frame24->Passed());
  // Cell 3: both red eyes corrected in the red-eye window.
  editor->Frame23->sBitBtn1->click();
  ASSERT_TRUE(Form11.Exists());
  EXPECT_FALSE(editor->isEnabled());
  for (const QPoint eye : kEyes) {
    MarkEye(Form11.get(), eye);
    Form11->sBitBtn4->click();
  }
  EXPECT_EQ(StationState.RedEyeFixCount, 2);
  Form11->sBitBtn3->click();
  QApplication::processEvents();
  ASSERT_FALSE(Form11.Exists());
  ASSERT_TRUE(editor->isEnabled());
  EXPECT_LT(RedPixels(imaging::Load(photos[2]).Q()), 50);

  editor->sBitBtn1->click();  // "GÖNDER": six cells, one passed
  ASSERT_TRUE(Form1.Exists());
  editor->sBitBtn1->click();  // the seventh photograph; the editor closes
  ASSERT_TRUE(Eventually([] { return !Form1.Exists(); }, 20000));
  ASSERT_TRUE(main->isEnabled());

  // "BİOMETRİK BASKI" with the identity photograph on the same channel.
  Click(main, "btnpaket");
  main->ComboBox1->setCurrentIndex(main->ComboBox1->findText(biometric));
  emit main->ComboBox1->activated(main->ComboBox1->currentIndex());
  ASSERT_EQ(StationState.CurrentChannelName, biometric);
  ASSERT_TRUE(QFile::copy(imaging::test::DataFile("portrait-astronaut.png"), File("portre.png")));
  dialogs.fileAnswers.push_back({File("portre.png")});
  Click(main, "sBitBtn2");
  QApplication::processEvents();
  ASSERT_TRUE(MainForm.Exists());
  TMainForm* panel = MainForm.get();
  Click(panel, "sBitBtn13");
  ASSERT_EQ(panel->ImageEnVect1->ObjectsCount(), 1) << dialogs.messages.join("|").toStdString();
  panel->AdvGroupBox2->setChecked(true);
  panel->AdvGroupBox2CheckBoxClick();
  Click(panel, "sBitBtn1");
  QApplication::processEvents();
  EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("|").toStdString();

  // Each batch in a document of its own.
  const QStringList batch = testsupport::WaitForPdfs("Yol" + tag, 1, 120);
  const QStringList identity = testsupport::WaitForPdfs("Vesika" + tag, 1, 120);
  ASSERT_EQ(batch.size(), 1);
  ASSERT_EQ(identity.size(), 1);
  // Six photographs sent, one of them twice.
  ASSERT_EQ(testsupport::ReadPdfInfo(batch[0]).pages, 7);
  EXPECT_EQ(testsupport::ReadPdfInfo(identity[0]).pages, 2);
  for (int page = 1; page <= 7; ++page) {
    SCOPED_TRACE(page);
    const QImage printed = printtest::RenderPage(batch[0], page, 60);
    ASSERT_FALSE(printed.isNull());
    // The frame lies over every print, up to the page's edges.
    for (const QPoint corner : {QPoint(3, 3), QPoint(printed.width() - 4, printed.height() - 4)})
      EXPECT_TRUE(IsFrameColour(printed.pixelColor(corner)));
    // The middle shows the photograph, not the frame.
    EXPECT_FALSE(IsFrameColour(printed.pixelColor(printed.rect().center())));
  }
  // Cell 3's print, the fourth page, shows the corrected photograph.
  const QImage corrected = printtest::RenderPage(batch[0], 4, 100);
  EXPECT_LT(RedPixels(corrected), 20);
  EXPECT_GT(RedPixels(printtest::RenderPage(batch[0], 1, 100)), 100);  // a photograph with red

  // The server deletes what it printed: the queue and TEMP end empty.
  EXPECT_TRUE(
      Eventually([this] { return QDir(File("TEMP")).entryList(QDir::Files).isEmpty(); }, 30000));
}

}  // namespace
