// The biometric panel opened from the main window on a biometric channel:
// the finder it makes, the detections on a finder that returns a given
// rectangle and on the real portrait, the face box by mouse, keys and
// buttons, the identity-photo group, and sending.
#include "station/biometric/biometricpanel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QThread>
#include <QToolButton>
#include <QWindow>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/printqueue.h"
#include "imaging/facefinder.h"
#include "imaging/imagefile.h"
#include "imaging/operations.h"
#include "platform/convert.h"
#include "printjob/queuerecord.h"
#include "station/biometric/cropview.h"
#include "station/biometric/faceboxview.h"
#include "station/datamodule.h"
#include "station/editor/multieditor.h"
#include "station/mainwindow/mainwindow.h"
#include "station/stationstate.h"
#include "station/widgets/colourstrip.h"
#include "station/widgets/radiogroup.h"
#include "station/widgets/spinedit.h"
#include "station/windowrefs.h"
#include "stationwindows.h"
#include "tests/imaging/testimages.h"
#include "tests/support/mouse.h"
#include "tests/support/serverrun.h"
#include "tests/support/stationqueue.h"
#include "tests/support/underlocale.h"
#include "tests/support/xmouse.h"
#include "tests/support/xserver.h"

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

// A key pressed and released on w, as the keyboard sends it.
void Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(w, &release);
}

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
    db::Dataset q;
    testsupport::OpenStationQueue(c, q, File("data.mdb"));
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

TEST_F(BiometricPanel, NoFaceLeavesNoBoxAndNoCropsAndMissingCascadesRefuseTheSearch) {
  FakeFinder(QRect(100, 100, 200, 200));
  TMainForm* p = Open({BioChannel("Bio - 35x45", 35, 45)});
  Click(p, "sBitBtn13");
  ASSERT_EQ(p->ImageEnVect1->ObjectsCount(), 1);
  FakeFinder(QRect());
  p = Press();
  Click(p, "sBitBtn13");
  EXPECT_EQ(dialogs.messages.back(), "Fotoğrafta yüz bulunamadı.");
  EXPECT_EQ(p->ImageEnVect1->ObjectsCount(), 0);
  EXPECT_FALSE(p->ImageEnMView1->HasCrop());
  EXPECT_FALSE(p->ImageEnMView2->HasCrop());

  TMainForm::SetFinderFactory([] { return nullptr; });
  dialogs.messages.clear();
  p = Press();
  EXPECT_EQ(dialogs.messages, QStringList{"Dosyalardan biri eksik"});
  EXPECT_TRUE(p->isVisible());
  EXPECT_EQ(p->Finder(), nullptr);
  Click(p, "sBitBtn12");
  ASSERT_EQ(dialogs.messages.size(), 2);
  EXPECT_TRUE(dialogs.messages[1].startsWith("Yüz aranamıyor: yüz bulma dosyaları eksik"));
  EXPECT_EQ(p->ImageEnVect1->ObjectsCount(), 0);
}

TEST_F(BiometricPanel, EscapeClosesThePanelFromAnyControl) {
  FakeFinder(QRect(100, 100, 200, 200));
  TMainForm* p = Open({BioChannel("Bio - 35x45", 35, 45)});
  for (const char* name : {"sSpinEdit1", "ComboBox3", "ImageEnVect1"}) {
    SCOPED_TRACE(name);
    QPointer<TMainForm> panel = p;
    QWidget* control = p->findChild<QWidget*>(name);
    ASSERT_NE(control, nullptr);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(control, &esc);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull());
    p = Press();
  }
}

// Sending: the rows of a send, their markers, numbers and crop files.
class BiometricSending : public BiometricPanel {
 protected:
  // A panel on the 35 x 45 channel after a detection; the station is started
  // once, later panels come from further presses on an emptied queue.
  TMainForm* Detected() {
    FakeFinder(QRect(100, 100, 200, 200));
    TMainForm* p = nullptr;
    if (!main) {
      p = Open({BioChannel("Bio - 35x45", 35, 45), [] {
                  Row id = Channel("Paket A", 1);
                  id["sharp"] = 7;
                  id["aciklama"] = "0";
                  return id;
                }()});
    } else {
      db::ExecSql(DataModule5->Baglan_data, "delete from baskilistesi");
      QDir(File("TEMP")).removeRecursively();
      p = Press();
    }
    Click(p, "sBitBtn13");
    return p;
  }
  void Send(TMainForm* p) {
    QPointer<TMainForm> panel = p;
    Click(p, "sBitBtn1");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull()) << "the send ends the panel";
  }
  // A send refused before anything is written: the panel stays open with
  // the operator's box.
  void Refused(TMainForm* p) {
    QPointer<TMainForm> panel = p;
    const int boxes = p->ImageEnVect1->ObjectsCount();
    const QRect box = boxes ? Box(p) : QRect();
    Click(p, "sBitBtn1");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(panel.isNull()) << "a refused send keeps the panel";
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->ImageEnVect1->ObjectsCount(), boxes);
    if (boxes) {
      EXPECT_EQ(Box(p), box);
    }
  }
};

TEST_F(BiometricSending, BothRowsWithTheirOwnNumbersMarkersAndCrops) {
  TMainForm* p = Detected();
  p->AdvGroupBox2->setChecked(true);
  p->AdvGroupBox2CheckBoxClick();
  // The identity crop shows the part that its channel prints.
  EXPECT_EQ(p->ImageEnMView1->ShownPart(), QRect(2, 0, 247, 317));
  EXPECT_EQ(p->ImageEnMView2->ShownPart(), QRect(0, 9, 419, 539));  // on 35 x 45
  p->ComboBox3->setCurrentIndex(1);                                 // "Paket A", 100 x 150
  EXPECT_EQ(p->ImageEnMView2->ShownPart(), QRect(23, 0, 372, 558));
  EXPECT_EQ(p->ImageEnMView2->Thumbnail().Picture().Size(), QSize(133, 200));
  std::vector<int> numbers{41234, 41234, 52345};  // a repeated draw is drawn again
  db::SetJobNumberSource([&numbers] {
    const int n = numbers.front();
    numbers.erase(numbers.begin());
    return n;
  });
  Send(p);
  db::SetJobNumberSource({});

  const auto jobs = Queue();
  ASSERT_EQ(jobs.size(), 2u);
  const printjob::TPrintJob& bio = jobs[0];
  const printjob::TPrintJob& id = jobs[1];
  EXPECT_EQ(bio.baskinorandom, 41234);
  EXPECT_EQ(id.baskinorandom, 52345);
  EXPECT_EQ(StationState.JobNumber, 52345);
  EXPECT_EQ(bio.yataykesik, "basla");
  EXPECT_EQ(id.yataykesik, "bitis");
  EXPECT_EQ(QDir::cleanPath(bio.yol), File("TEMP/41234.jpg"));
  EXPECT_EQ(QDir::cleanPath(id.yol), File("TEMP/52345.jpg"));
  EXPECT_EQ(TempFiles(), (QStringList{"41234.jpg", "52345.jpg"}));
  // Each file is the part of its crop of its own print's aspect, centred.
  EXPECT_EQ(imaging::ReadParams(bio.yol).width, 247);
  EXPECT_EQ(imaging::ReadParams(bio.yol).height, 317);
  EXPECT_EQ(imaging::ReadParams(id.yol).width, 372);
  EXPECT_EQ(imaging::ReadParams(id.yol).height, 558);

  EXPECT_EQ(bio.kanalismi, "Bio - 35x45");
  EXPECT_EQ(id.kanalismi, "Paket A");
  EXPECT_EQ(bio.panelw, "45");
  EXPECT_EQ(bio.panelh, "35");
  EXPECT_EQ(id.panelw, "150");
  EXPECT_EQ(id.panelh, "100");
  EXPECT_EQ(bio.layout.baskieni, 35);
  EXPECT_EQ(bio.layout.pheight, 450);
  EXPECT_EQ(id.layout.baskiboyu, 150);
  EXPECT_EQ(bio.orjw, 247);
  EXPECT_EQ(bio.orjh, 317);
  EXPECT_EQ(id.orjw, 372);
  EXPECT_EQ(id.orjh, 558);
  EXPECT_TRUE(bio.biometrik);
  EXPECT_FALSE(id.biometrik);
  EXPECT_TRUE(bio.durum);
  EXPECT_FALSE(id.durum);
  EXPECT_EQ(id.sharp, 7);
  EXPECT_EQ(bio.paket, 1);
  EXPECT_EQ(id.paket, 1);
  for (const printjob::TPrintJob& j : jobs) {
    EXPECT_EQ(j.baskiadet, 1);
    EXPECT_EQ(j.printer, "0");
    EXPECT_EQ(j.scrollX, "0");
    EXPECT_EQ(j.scrollY, "0");
    EXPECT_EQ(j.zoom, "1");
    EXPECT_EQ(j.printersagsol, "0");
    EXPECT_EQ(j.printeraltust, "0");
    EXPECT_EQ(j.renkR, 0);
    EXPECT_EQ(j.renkK, "0");
    EXPECT_EQ(j.renkL, "1");
    EXPECT_EQ(j.layout.rulo, 152);
    EXPECT_EQ(j.layout.stepX, 2);
  }
  // The channel cursor is back on the current channel.
  EXPECT_EQ(CurrentKanalName(*DataModule5), "Bio - 35x45");
}

TEST_F(BiometricSending, CopyCountsDecideTheRowsAndTheirMarkers) {
  struct Case {
    int bio;
    bool group;
    int id;
    QStringList markers;
    std::vector<int> copies;
  };
  for (const Case& c :
       {Case{0, true, 2, {"basla-bitir"}, {2}}, Case{3, false, 5, {"basla-bitir"}, {3}},
        Case{0, false, 1, {}, {}}, Case{0, true, 0, {}, {}}}) {
    SCOPED_TRACE(testing::Message() << c.bio << " " << c.group << " " << c.id);
    TMainForm* p = Detected();
    p->sSpinEdit1->setValue(c.bio);
    p->AdvGroupBox2->setChecked(c.group);
    p->AdvGroupBox2CheckBoxClick();
    p->sSpinEdit2->setValue(c.id);
    Send(p);
    const auto jobs = Queue();
    ASSERT_EQ(jobs.size(), c.markers.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
      EXPECT_EQ(jobs[i].yataykesik, c.markers[int(i)]);
      EXPECT_EQ(jobs[i].baskiadet, c.copies[i]);
      EXPECT_TRUE(QFile::exists(jobs[i].yol));
    }
    EXPECT_EQ(TempFiles().size(), jobs.size());
  }
}

TEST_F(BiometricSending, NoRowWithoutItsPhotographAndTheRefusedPanelStaysOpen) {
  // No detection yet.
  FakeFinder(QRect(100, 100, 200, 200));
  Refused(Open({BioChannel("Bio - 35x45", 35, 45)}));
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(dialogs.messages.back().startsWith("Baskıya gönderilecek kesim yok"));

  // A face search that found nothing removed the box and the crops.
  TMainForm* p = Press();
  Click(p, "sBitBtn13");
  FakeFinder(QRect());
  p = Press();
  Click(p, "sBitBtn13");
  Refused(p);
  EXPECT_TRUE(Queue().empty());

  // A TEMP folder that cannot be made; once it can, the same box is sent.
  QFile blocker(File("TEMP"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  FakeFinder(QRect(100, 100, 200, 200));
  p = Press();
  Click(p, "sBitBtn13");
  Refused(p);
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(dialogs.messages.back().startsWith("Klasör Oluşturulamadı \n"));
  ASSERT_TRUE(blocker.remove());
  Send(p);
  ASSERT_EQ(Queue().size(), 1u);
  EXPECT_EQ(TempFiles().size(), 1);
}

TEST_F(BiometricSending, AChannelGoneSinceTheOpeningRefusesTheSendAndKeepsTheBox) {
  TMainForm* p = Detected();
  p->ImageEnVect1->SetSelected(true);
  Click(p, "sBitBtn4");  // the operator's own box
  db::ExecSql(DataModule5->Baglan_data,
              "update kanal set kanalismi='Bio - 35x45 eski' where kanalismi='Bio - 35x45'");
  Refused(p);
  EXPECT_EQ(dialogs.messages.back(),
            "\"Bio - 35x45\" adında bir kanal yok; bu baskı gönderilmedi.");
  EXPECT_EQ(Box(p), Corners(105, 43, 305, 300));
  EXPECT_TRUE(p->ImageEnMView1->HasCrop());
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(TempFiles().isEmpty());
}

// The server prints a biometric row only as a package: a first start on a
// table whose first channel is biometric sends it so.
TEST_F(BiometricSending, AtAFirstStartTheRowGoesOnThePanelsChannelAsAPackage) {
  // An empty settings file: no channel remembered, so the main window shows
  // the table's first channel in the list of its kind.
  QFile settings(File("RAVELTPRINT.ini"));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.close();
  photo = imaging::Load(imaging::test::DataFile("portrait-astronaut.png"));
  imaging::Save(photo, photoFile);
  Start({BioChannel("Bio 35x45", 35, 45), Channel("Normal A", 0), Channel("Paket A", 1)});
  ShowMain();
  EXPECT_EQ(main->ComboBox1->currentText(), "Bio 35x45");
  EXPECT_TRUE(main->btnpaket->isChecked());
  TMainForm* p = Press();
  ASSERT_NE(p->Finder(), nullptr);
  Click(p, "sBitBtn13");
  ASSERT_EQ(p->ImageEnVect1->ObjectsCount(), 1) << dialogs.messages.join("|").toStdString();
  // The crop view shows the part of the channel's print.
  const QSize shown = p->ImageEnMView1->ShownPart().size();
  EXPECT_NE(shown, CropSize(p->ImageEnMView1));
  Send(p);
  const auto jobs = Queue();
  ASSERT_EQ(jobs.size(), 1u) << dialogs.messages.join("|").toStdString();
  EXPECT_EQ(jobs[0].kanalismi, "Bio 35x45");
  EXPECT_EQ(jobs[0].layout.baskieni, 35);
  EXPECT_EQ(jobs[0].panelw, "45");
  EXPECT_TRUE(jobs[0].biometrik);
  EXPECT_EQ(jobs[0].paket, 1);
  const imaging::ImageParams file = imaging::ReadParams(jobs[0].yol);
  EXPECT_EQ(QSize(file.width, file.height), shown);
}

TEST_F(BiometricSending, AnEmptiedCopiesFieldFailsTheSendByMouseAndByEnter) {
  struct Case {
    const char* field;
    bool mouse;
  };
  for (const Case& c :
       {Case{"sSpinEdit1", true}, Case{"sSpinEdit1", false}, Case{"sSpinEdit2", true}}) {
    SCOPED_TRACE(testing::Message() << c.field << (c.mouse ? " mouse" : " Enter"));
    TMainForm* p = Detected();
    p->AdvGroupBox2->setChecked(true);
    p->AdvGroupBox2CheckBoxClick();
    auto* field = Find<station::SpinEdit>(p, c.field);
    p->activateWindow();
    QApplication::setActiveWindow(p);
    field->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    Key(field, Qt::Key_A, Qt::ControlModifier);
    Key(field, Qt::Key_Backspace);
    ASSERT_TRUE(field->Text().isEmpty());

    QPointer<TMainForm> panel = p;
    dialogs.errors.clear();
    if (c.mouse)
      testsupport::WindowSystemClick(p->sBitBtn1, QPointF(p->sBitBtn1->rect().center()));
    else
      Key(field, Qt::Key_Return);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The count is no decimal number: the send fails and ends the panel.
    EXPECT_EQ(dialogs.errors, QStringList{"'' is not a valid integer value"});
    EXPECT_TRUE(panel.isNull());
    EXPECT_TRUE(Queue().empty());
    EXPECT_TRUE(TempFiles().isEmpty());
  }
}

// "BASKIYA  GÖNDER" double or triple clicked by the X server's mouse sends
// once: the first click ends the panel, and the clicks after it do nothing,
// neither on the panel nor on the main window that it uncovers.
TEST_F(BiometricSending, ADoubleOrTripleClickOnBaskiyaGonderSendsOnce) {
  RUN_ON_X_SERVER(false);
  testsupport::XMouse mouse;
  ASSERT_TRUE(mouse.Ok());
  for (const auto& [clicks, gapMs] : {std::pair{2, 60}, {3, 250}}) {
    SCOPED_TRACE(testing::Message() << clicks << " clicks " << gapMs << " ms apart");
    QPointer<TMainForm> panel = Detected();
    ASSERT_TRUE(Eventually([&] { return panel->windowHandle()->isExposed(); }, 10000));
    dialogs.fileAnswers = {{photoFile}};  // what a second "BİOMETRİK BASKI" would take
    mouse.Clicks(panel->sBitBtn1, clicks, gapMs);
    ASSERT_TRUE(Eventually([&] { return panel.isNull(); }, 10000));
    LetThrough(clicks * gapMs + 800);
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(Queue().size(), 1u);
    EXPECT_FALSE(MainForm.Exists());
    EXPECT_EQ(dialogs.fileAnswers.size(), 1u);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    dialogs.fileAnswers.clear();
  }
}

TEST_F(BiometricSending, AnIdentityChannelThatNamesNoChannelSendsTheBiometricRowAlone) {
  TMainForm* p = Detected();
  p->AdvGroupBox2->setChecked(true);
  p->AdvGroupBox2CheckBoxClick();
  p->ComboBox3->setEditText("Paket Yok");
  Send(p);
  const auto jobs = Queue();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].kanalismi, "Bio - 35x45");
  EXPECT_EQ(jobs[0].yataykesik, "basla-bitir");
  EXPECT_EQ(TempFiles().size(), 1);
  EXPECT_TRUE(dialogs.messages.back().contains("\"Paket Yok\""));
}

TEST_F(BiometricSending, AQueueThatRefusesTheSecondRowKeepsNeitherRowNorFile) {
  TMainForm* p = Detected();
  db::ExecSql(DataModule5->Baglan_data,
              "CREATE TRIGGER refuse BEFORE INSERT ON baskilistesi WHEN NEW.yataykesik = 'bitis' "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  p->AdvGroupBox2->setChecked(true);
  p->AdvGroupBox2CheckBoxClick();
  Send(p);
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(TempFiles().isEmpty());
  ASSERT_EQ(dialogs.errors.size(), 1);
  EXPECT_TRUE(dialogs.errors[0].contains("refused")) << dialogs.errors[0].toStdString();
}

TEST_F(BiometricSending, EachPanelKeepsTheSizeMarginsAndChannelItWasOpenedWith) {
  TMainForm* small = Detected();  // 35 x 45 on "Bio - 35x45"
  // The second panel on another biometric channel of 50 x 60.
  db::Dataset& kanal = DataModule5->ADS_kanal;
  kanal.Append();
  const Row big = BioChannel("Bio - 50x60", 50, 60);
  for (auto it = big.begin(); it != big.end(); ++it) kanal.FieldByName(it.key()).SetValue(*it);
  kanal.Post();
  StationState.CurrentChannelName = "Bio - 50x60";
  main->ShowCurrentChannel();
  TMainForm* large = Press();
  Click(large, "sBitBtn13");
  EXPECT_EQ(CropSize(large->ImageEnMView1), QSize(371, 417));

  // The first panel's box moved: its crops keep the 35 x 45 margins, and its
  // row the 35 x 45 channel, whatever the main window shows now.
  small->ImageEnVect1->SetSelected(true);
  Click(small, "sBitBtn4");
  EXPECT_EQ(CropSize(small->ImageEnMView1), QSize(251, 317));
  Send(small);
  const auto jobs = Queue();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].kanalismi, "Bio - 35x45");
  EXPECT_EQ(jobs[0].layout.baskieni, 35);
  EXPECT_EQ(jobs[0].panelw, "45");
}

TEST_F(BiometricSending, ThePanelsRowsGoOnItsChannelsWhateverTheMainWindowListsNow) {
  TMainForm* p = Detected();
  p->AdvGroupBox2->setChecked(true);
  p->AdvGroupBox2CheckBoxClick();
  p->ComboBox3->setCurrentIndex(1);  // "Paket A"
  main->btnnormalClick();            // the channel cursor lists normal channels now
  ASSERT_EQ(StationState.Kind, db::ckNormal);
  Send(p);
  const auto jobs = Queue();
  ASSERT_EQ(jobs.size(), 2u) << dialogs.messages.join("|").toStdString();
  EXPECT_EQ(jobs[0].kanalismi, "Bio - 35x45");
  EXPECT_EQ(jobs[1].kanalismi, "Paket A");
  EXPECT_EQ(jobs[1].sharp, 7);
  EXPECT_TRUE(jobs[0].biometrik);
  EXPECT_EQ(jobs[0].yataykesik, "basla");
  EXPECT_EQ(jobs[1].yataykesik, "bitis");
  // The kind the panel was opened with: the server's biometric run takes the row.
  EXPECT_EQ(jobs[0].paket, db::ckPackage);
  EXPECT_EQ(jobs[1].paket, db::ckPackage);
}

TEST_F(BiometricSending, ASendDuringAPhotoBatchLeavesTheBatchItsJobNumber) {
  TMainForm* p = Detected();
  dialogs.fileAnswers.push_back({photoFile});
  Click(main, "sBitBtn1");  // the panel stays open beside the multi-photo editor
  ASSERT_TRUE(Form1.Exists());
  const int batch = StationState.JobNumber;
  Send(p);
  ASSERT_EQ(Queue().size(), 1u);
  EXPECT_NE(Queue()[0].baskinorandom, batch);
  EXPECT_EQ(StationState.JobNumber, batch);
  Form1->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(Form1.Exists());
}

// The mean of one channel (0 red, 1 green, 2 blue) over a picture.
double Mean(const imaging::Image& img, int channel) {
  double sum = 0;
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x) sum += img.Row(y)[x * 3 + channel];
  return sum / (double(img.Width()) * img.Height());
}

TEST_F(BiometricSending, TheStripCorrectsBothShownCropsAndTheFileIsTheCropAsCut) {
  StationState.ColourStep = 5;
  StationState.ToneStep = 1;
  TMainForm* p = Detected();
  const imaging::Image plain1 = p->ImageEnMView1->Thumbnail().Picture();
  const imaging::Image plain2 = p->ImageEnMView2->Thumbnail().Picture();
  p->Strip->Panel2MouseDown(Qt::LeftButton);  // cyan 5: red lowered by 5
  EXPECT_EQ(p->Strip->Panel2->text(), "5");
  for (const auto& [view, plain] :
       {std::pair{p->ImageEnMView1, plain1}, {p->ImageEnMView2, plain2}}) {
    EXPECT_NEAR(Mean(view->Thumbnail().Picture(), 0), Mean(plain, 0) - 5, 0.5);
    EXPECT_EQ(view->Thumbnail().Uncorrected(), plain);
  }
  // A moved box cuts new crops, shown at once with the captions' corrections
  // that their row carries; a click that steps nothing changes nothing.
  p->ImageEnVect1->SetSelected(true);
  Click(p, "sBitBtn4");
  for (station::CropView* view : {p->ImageEnMView1, p->ImageEnMView2}) {
    const station::AdjustablePicture& moved = view->Thumbnail();
    ASSERT_TRUE(moved.HasUnadjusted());
    EXPECT_NE(moved.Uncorrected(), view == p->ImageEnMView1 ? plain1 : plain2);
    EXPECT_NEAR(Mean(moved.Picture(), 0), Mean(moved.Uncorrected(), 0) - 5, 0.5);
  }
  const imaging::Image moved = p->ImageEnMView1->Thumbnail().Picture();
  p->Strip->Panel6MouseDown(Qt::MiddleButton);  // no step, the corrections applied
  EXPECT_EQ(p->Strip->Panel2->text(), "5");
  EXPECT_EQ(p->ImageEnMView1->Thumbnail().Picture(), moved);

  const imaging::Image cut =
      imaging::Crop(p->ImageEnMView1->AsCut(), p->ImageEnMView1->ShownPart());
  Send(p);
  const auto jobs = Queue();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].renkR, 5);
  // The server applies the row's corrections once, to the crop as cut.
  const imaging::Image file = imaging::Load(jobs[0].yol);
  ASSERT_EQ(file.Size(), cut.Size());
  EXPECT_NEAR(Mean(file, 0), Mean(cut, 0), 1.0);
}

TEST_F(BiometricSending, ACorrectionChosenBeforeTheDetectionShowsOnItsCrops) {
  StationState.ColourStep = 5;
  FakeFinder(QRect(100, 100, 200, 200));
  TMainForm* p = Open({BioChannel("Bio - 35x45", 35, 45)});
  p->Strip->Panel4MouseDown(Qt::LeftButton);  // yellow 5 on no crop yet: blue lowered
  Click(p, "sBitBtn13");
  for (station::CropView* view : {p->ImageEnMView1, p->ImageEnMView2}) {
    const station::AdjustablePicture& shown = view->Thumbnail();
    EXPECT_NEAR(Mean(shown.Picture(), 2), Mean(shown.Uncorrected(), 2) - 5, 0.5);
    EXPECT_EQ(Mean(shown.Picture(), 0), Mean(shown.Uncorrected(), 0));
  }
  Send(p);
  const auto jobs = Queue();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].renkB, 5);
}

// Runs only in the child process that the next test starts under a Turkish
// locale: the gamma caption takes the decimal comma and the row carries it.
TEST_F(BiometricSending, DISABLED_GammaCaptionWithADecimalComma) {
  ASSERT_EQ(platform::DecimalSeparator(), QChar(',')) << "the tr_TR.UTF-8 locale is not installed";
  StationState.ToneStep = 1;
  TMainForm* p = Detected();
  p->Strip->Panel5MouseDown(Qt::LeftButton);
  EXPECT_EQ(p->Strip->Panel5->text(), "1,1");
  Send(p);
  const auto jobs = Queue();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].renkL, "1,1");
}

TEST(BiometricLocale, GammaCaptionUnderACommaLocale) {
  testsupport::ExpectPassUnderLocale("tr_TR.UTF-8",
                                     "BiometricSending.*GammaCaptionWithADecimalComma");
}

TEST_F(BiometricSending, TheRealPortraitsFaceIsFoundBoxedCutAndSent) {
  photo = imaging::Load(imaging::test::DataFile("portrait-astronaut.png"));
  ASSERT_TRUE(imaging::FaceFinder::Available());
  TMainForm* p = Open({BioChannel("Bio - 50x60", 50, 60)});
  ASSERT_NE(p->Finder(), nullptr);
  Click(p, "sBitBtn13");
  ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
  ASSERT_EQ(p->ImageEnVect1->ObjectsCount(), 1);
  // The box lies around the astronaut's face, in the upper middle.
  const QRect box = Box(p);
  EXPECT_TRUE(QRect(120, 20, 300, 320).contains(box)) << box.x() << "," << box.y();
  EXPECT_TRUE(box.contains(QPoint(225, 125)));
  // Its crops follow the rules of the found rectangle.
  const QRect face = p->Finder()->FoundRectangles().front();
  const station::Detection d = station::Detect(face, 50, 60, station::CropMode::kStandard);
  EXPECT_EQ(box, d.box);
  p->AdvGroupBox2->setChecked(true);
  p->AdvGroupBox2CheckBoxClick();
  Send(p);
  const auto jobs = Queue();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(TempFiles().size(), 2);
  const QRect crops[] = {d.crops.biometric, d.crops.identity};
  for (int i = 0; i < 2; ++i) {
    const imaging::ImageParams file = imaging::ReadParams(jobs[i].yol);
    const QSize sent = station::PrintedPart(crops[i].size(), jobs[i].layout).size();
    EXPECT_EQ(QSize(file.width, file.height), sent) << i;
    EXPECT_EQ(QSize(jobs[i].orjw, jobs[i].orjh), sent) << i;
  }
}

TEST_F(BiometricSending, ASentPairIsPrintedByTheServerWhichEmptiesTemp) {
  if (!testsupport::HasPrintEnvironment())
    GTEST_SKIP() << "needs RAVELT_PDF_DIR and RAVELT_PROGRAM_FOLDER";
  const QString name = QString("BioE2E%1x%2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(QRandomGenerator::global()->bounded(100000));
  photo = imaging::Load(imaging::test::DataFile("portrait-astronaut.png"));
  Row bio = BioChannel(name, 35, 45);
  bio["rulo"] = 102;
  bio["kesimboyu"] = 152;
  TMainForm* p = Open({bio});
  QDir(folder.path()).mkpath("KNL");
  // The roll as the printer feeds it: 152 mm along, 102 mm across.
  testsupport::WriteChannelSetup(File("KNL/" + name + ".cfg"), "RaveltPDF", 1520, 1020);
  imaging::Save(imaging::Image(100, 80), File("img/pk2.jpg"));
  Click(p, "sBitBtn13");
  ASSERT_EQ(p->ImageEnVect1->ObjectsCount(), 1);
  // The identity photo on the biometric channel itself: both rows in one run.
  p->AdvGroupBox2->setChecked(true);
  p->AdvGroupBox2CheckBoxClick();
  ASSERT_EQ(p->ComboBox3->currentText(), name);
  Send(p);
  ASSERT_EQ(Queue().size(), 2u);
  ASSERT_EQ(TempFiles().size(), 2);

  testsupport::ServerProcess server(folder.path());
  ASSERT_TRUE(server.Start());
  const QStringList pdfs = testsupport::WaitForPdfs(name, 1);
  ASSERT_EQ(pdfs.size(), 1) << server.Errors().toStdString();
  const testsupport::PdfInfo info = testsupport::ReadPdfInfo(pdfs[0]);
  EXPECT_EQ(info.pages, 2);
  EXPECT_NEAR(std::min(info.points.width(), info.points.height()), testsupport::Points(102), 1.5);
  QElapsedTimer t;
  t.start();
  while ((!Queue().empty() || !TempFiles().isEmpty()) && t.elapsed() < 30000) QThread::msleep(200);
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(",").toStdString();
}

}  // namespace
