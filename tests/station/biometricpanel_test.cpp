// The biometric panel opened from the main window on a biometric channel:
// the finder it makes, the detections on a finder that returns a given
// rectangle and on the real portrait, the face box by mouse, keys and
// buttons, the identity-photo group, and sending.
#include "station/biometric/biometricpanel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/printqueue.h"
#include "printjob/queuerecord.h"
#include "imaging/facefinder.h"
#include "imaging/imagefile.h"
#include "imaging/operations.h"
#include "station/biometric/cropview.h"
#include "station/biometric/faceboxview.h"
#include "station/datamodule.h"
#include "station/mainwindow/mainwindow.h"
#include "station/stationstate.h"
#include "station/widgets/radiogroup.h"
#include "station/widgets/spinedit.h"
#include "station/windowrefs.h"
#include "stationwindows.h"
#include "tests/imaging/testimages.h"

using namespace stationtest;
using station::CropMargins;

namespace {

// A finder whose search finds the given rectangles; it notes the divisor
// each search was made with.
class FixedFinder : public imaging::FaceFinder {
 public:
  explicit FixedFinder(std::vector<QRect> found) : found_(std::move(found)) {}
  void Find(const cv::Mat&) override {
    divisors.push_back(Divisor());
    SetFoundRectangles(found_);
  }
  std::vector<double> divisors;

 private:
  std::vector<QRect> found_;
};

QRect Corners(int left, int top, int right, int bottom) {
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// A biometric channel of the given print size on the roll queue.
Row BioChannel(const QString& name, int baskieni, int baskiboyu) {
  Row r = Channel(name, 1);
  r["biometrik"] = true;
  r["baskieni"] = baskieni;
  r["baskiboyu"] = baskiboyu;
  r["pwidth"] = baskieni * 10;
  r["pheight"] = baskiboyu * 10;
  r["aciklama"] = "-1";
  return r;
}

class BiometricPanel : public StationWindows {
 protected:
  void SetUp() override {
    StationWindows::SetUp();
    photo = imaging::test::Photo(640, 720);
    photoFile = File("portre.png");
  }
  void TearDown() override {
    std::vector<QPointer<TMainForm>> panels;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<TMainForm*>(w)) panels.emplace_back(p);
    for (const auto& p : panels) delete p.data();
    TMainForm::SetFinderFactory({});
    StationWindows::TearDown();
  }

  // A finder that finds face, or nothing when face is empty.
  void FakeFinder(const QRect& face) {
    TMainForm::SetFinderFactory([this, face]() -> std::unique_ptr<imaging::FaceFinder> {
      auto f = std::make_unique<FixedFinder>(face.isNull() ? std::vector<QRect>{}
                                                           : std::vector<QRect>{face});
      finder = f.get();
      return f;
    });
  }

  // The main window on channels, the first current, then "BİOMETRİK BASKI"
  // with the photograph chosen.
  TMainForm* Open(const std::vector<Row>& channels) {
    imaging::Save(photo, photoFile);
    Start(channels, channels.front()["kanalismi"].toString());
    ShowMain();
    return Press();
  }
  TMainForm* Press() {
    dialogs.fileAnswers.push_back({photoFile});
    Click(main, "sBitBtn2");
    QApplication::processEvents();
    return MainForm.get();
  }

  QRect Box(TMainForm* p) { return p->ImageEnVect1->Box(); }
  QSize CropSize(station::CropView* v) { return v->AsCut().Size(); }

  // The queue as stored, through the station's declared fields.
  std::vector<printjob::TPrintJob> Queue() {
    db::Connection c;
    c.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + File("data.mdb");
    c.Open();
    db::Dataset q(&c);
    q.DeclareFields(db::StationQueueFields());
    q.SetCommandText(db::kQueueCommandText);
    q.Open();
    std::vector<printjob::TPrintJob> jobs;
    for (; !q.Eof(); q.Next()) jobs.push_back(printjob::ReadPrintJob(q));
    return jobs;
  }
  QStringList TempFiles() { return QDir(File("TEMP")).entryList(QDir::Files, QDir::Name); }

  imaging::Image photo;
  QString photoFile;
  FixedFinder* finder = nullptr;
};

TEST_F(BiometricPanel, OpensBesideTheEnabledMainWindowWithItsControlsAndTheFinder) {
  FakeFinder(QRect(100, 100, 200, 200));
  TMainForm* p = Open({BioChannel("Bio - 35x45", 35, 45), Channel("Paket A", 1),
                       [] {
                         Row other = Channel("Paket B", 1);
                         other["rulo"] = 127;
                         return other;
                       }(),
                       Channel("Normal", 0)});
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->isVisible());
  EXPECT_TRUE(main->isEnabled());
  EXPECT_EQ(p->windowTitle(), "BİYOMETRİK / VS");
  EXPECT_EQ(p->size(), QSize(932, 633));
  EXPECT_EQ(p->Label3->text(), "35 mm x  45 mm  BİYOMETRİK FOTOĞRAF PANELİ  ");
  EXPECT_EQ(p->sBitBtn13->text(),
            QString(26, ' ') + "BAY/ BAYAN OTOMATİK" + QString(31, ' ') + "BİYOMETRİK ALGILA ");
  EXPECT_EQ(p->sBitBtn12->text(), "BAYAN  OTOMATİK  BİYOMETRİK ALGILA   ");
  EXPECT_EQ(p->sBitBtn1->text(), "BASKIYA  GÖNDER");
  EXPECT_TRUE(p->sBitBtn1->isDefault());
  EXPECT_EQ(p->ImageEnVect1->size(), QSize(401, 504));
  EXPECT_EQ(p->sBitBtn13->size(), QSize(401, 69));
  EXPECT_EQ(p->ImageEnMView1->size(), QSize(207, 202));
  EXPECT_EQ(p->AdvGroupBox2->height(), 26);
  EXPECT_FALSE(p->AdvGroupBox2->isChecked());
  EXPECT_FALSE(p->AdvGroupBox1->isEnabled());
  EXPECT_FALSE(p->Baskimodu->isEnabled());
  EXPECT_FALSE(p->Panel7->isVisible());
  EXPECT_FALSE(p->CheckListBox1->isVisible());
  EXPECT_EQ(p->sSpinEdit1->value(), 1);
  EXPECT_EQ(p->sSpinEdit2->value(), 1);
  EXPECT_EQ(p->ComboBox2->currentText(), "Bio - 35x45");
  // Package channels of the current channel's roll and cut, itself included.
  QStringList packages;
  for (int i = 0; i < p->ComboBox3->count(); ++i) packages << p->ComboBox3->itemText(i);
  EXPECT_EQ(packages, (QStringList{"Bio - 35x45", "Paket A"}));
  EXPECT_EQ(StationState.CurrentChannelName, "Bio - 35x45");

  // The photograph is in the view; no box and no crops before a detection.
  EXPECT_EQ(p->Photo().Size(), photo.Size());
  EXPECT_EQ(p->ImageEnVect1->ObjectsCount(), 0);
  EXPECT_FALSE(p->ImageEnMView1->HasCrop());

  // The finder: the first classifier, setting one 1, setting two 4.
  ASSERT_EQ(p->Finder(), finder);
  EXPECT_TRUE(finder->HasClassifier(":FRONTALFACEALT"));
  EXPECT_FALSE(finder->HasClassifier(":PROFILEFACE"));
  EXPECT_EQ(finder->Divisor(), 1);
  EXPECT_EQ(finder->MinNeighbours(), 4);
  p->CheckListBox1->item(4)->setCheckState(Qt::Checked);
  p->CheckListBox1->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_TRUE(finder->HasClassifier(":PROFILEFACE"));
  EXPECT_FALSE(finder->HasClassifier(":FRONTALFACEALT"));

  // A second press opens a second panel; MainForm names the newest.
  TMainForm* second = Press();
  EXPECT_NE(second, p);
  EXPECT_TRUE(p->isVisible());
  EXPECT_TRUE(main->isEnabled());
  second->close();
  QApplication::processEvents();
  EXPECT_FALSE(MainForm.Exists());
}

TEST_F(BiometricPanel, DetectionCutsTheWorkedCropsAndASecondReplacesThem) {
  FakeFinder(QRect(100, 100, 200, 200));
  TMainForm* p = Open({BioChannel("Bio - 35x45", 35, 45)});
  for (int round = 0; round < 2; ++round) {
    Click(p, "sBitBtn13");
    EXPECT_EQ(finder->divisors.back(), 10);
    EXPECT_EQ(p->ImageEnVect1->ObjectsCount(), 1);
    EXPECT_EQ(p->ImageEnVect1->SelObjectsCount(), 0);
    EXPECT_EQ(Box(p), Corners(100, 43, 300, 300));
    EXPECT_EQ(CropSize(p->ImageEnMView1), QSize(251, 317));
    EXPECT_EQ(CropSize(p->ImageEnMView2), QSize(419, 558));
  }
  EXPECT_EQ(p->ImageEnMView1->AsCut(), imaging::Crop(photo, Corners(75, 25, 325, 341)));
  // The identity crop reaches past the top-left corner: white there.
  const imaging::Image& id = p->ImageEnMView2->AsCut();
  EXPECT_EQ(imaging::test::Pixel(id, 0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(imaging::test::Pixel(id, 9, 7), imaging::test::Pixel(photo, 0, 0));
  EXPECT_EQ(StationState.BioSideMargin, 25);
  EXPECT_EQ(StationState.IdSideMargin, 109);

  // Arrow keys and buttons do nothing while the box is not selected.
  emit p->ImageEnVect1->SpecialKey(Qt::Key_Left);
  p->sBitBtn4Click();
  EXPECT_EQ(Box(p), Corners(100, 43, 300, 300));
}

TEST_F(BiometricPanel, FiftyBySixtyModesAndTheBoxByButtonsKeysAndMouse) {
  FakeFinder(QRect(100, 100, 200, 200));
  TMainForm* p = Open({BioChannel("Bio - 60x50", 60, 50)});  // ordered to 50 x 60
  EXPECT_EQ(StationState.BiometricWidthMm, 50);
  EXPECT_EQ(StationState.BiometricHeightMm, 60);
  EXPECT_TRUE(p->Baskimodu->isEnabled());
  Click(p, "sBitBtn13");
  EXPECT_EQ(CropSize(p->ImageEnMView1), QSize(371, 417));
  EXPECT_EQ(p->ImageEnMView1->AsCut(), imaging::Crop(photo, Corners(15, 8, 385, 424)));

  p->ImageEnVect1->SetSelected(true);
  EXPECT_TRUE(p->Panel7->isVisible());
  Click(p, "sBitBtn4");
  EXPECT_EQ(Box(p), Corners(105, 43, 305, 300));
  EXPECT_EQ(p->ImageEnMView1->AsCut(), imaging::Crop(photo, Corners(20, -25, 390, 391)));
  struct Step {
    const char* button;
    int key;
    QRect box;
  };
  for (const Step& s : {Step{"sBitBtn2", 0, Corners(105, 38, 305, 295)},
                        Step{"sBitBtn5", 0, Corners(105, 43, 305, 300)},
                        Step{"sBitBtn3", 0, Corners(100, 43, 300, 300)},
                        Step{nullptr, Qt::Key_Right, Corners(104, 43, 304, 300)},
                        Step{nullptr, Qt::Key_Down, Corners(104, 47, 304, 304)},
                        Step{nullptr, Qt::Key_Left, Corners(100, 47, 300, 304)},
                        Step{nullptr, Qt::Key_Up, Corners(100, 43, 300, 300)},
                        Step{nullptr, Qt::Key_Home, Corners(100, 43, 300, 300)},
                        Step{"sBitBtn6", 0, Corners(100, 43, 302, 303)},  // 201 -> 203, 258 -> 261
                        Step{"sBitBtn7", 0, Corners(100, 43, 300, 300)}}) {
    SCOPED_TRACE(s.button ? s.button : "key");
    if (s.button) {
      Click(p, s.button);
    } else {
      QKeyEvent press(QEvent::KeyPress, s.key, Qt::NoModifier);
      QApplication::sendEvent(p->ImageEnVect1, &press);
    }
    EXPECT_EQ(Box(p), s.box);
    // Every change cuts again, without the standard shift.
    EXPECT_EQ(CropSize(p->ImageEnMView1), QSize(s.box.width() + 170, s.box.height() + 159));
  }

  // A drag of the box with the mouse moves it by the pixels of the photograph.
  const QPointF from = p->ImageEnVect1->ImageToClient(QPointF(200, 200));
  const QPointF to = p->ImageEnVect1->ImageToClient(QPointF(230, 180));
  QMouseEvent down(QEvent::MouseButtonPress, from, from, Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent up(QEvent::MouseButtonRelease, to, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  for (QMouseEvent* e : {&down, &move, &up}) QApplication::sendEvent(p->ImageEnVect1, e);
  EXPECT_EQ(Box(p), Corners(130, 23, 330, 280));
  EXPECT_EQ(p->ImageEnMView1->AsCut(), imaging::Crop(photo, Corners(45, -45, 415, 371)));

  // The other mode finds the face again: the box's changes are gone.
  p->Baskimodu->SetItemIndex(1);
  EXPECT_EQ(Box(p), Corners(100, 43, 300, 300));
  EXPECT_EQ(p->ImageEnVect1->SelObjectsCount(), 0);
  EXPECT_EQ(p->ImageEnMView1->AsCut(), imaging::Crop(photo, Corners(45, 0, 355, 366)));

  // The female ratios.
  Click(p, "sBitBtn12");
  EXPECT_EQ(Box(p), Corners(100, 79, 300, 300));
  EXPECT_EQ(p->ImageEnMView1->AsCut(), imaging::Crop(photo, Corners(80, 36, 320, 342)));
  EXPECT_EQ(p->ImageEnMView2->AsCut(), imaging::Crop(photo, Corners(-9, 21, 409, 542)));
}

}  // namespace
