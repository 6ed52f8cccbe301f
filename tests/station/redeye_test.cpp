// The red-eye window on real photograph files: marking, correcting,
// finishing, the close box, turned and read-only photographs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <cmath>

#include "imaging/imagefile.h"
#include "platform/dialogs.h"
#include "station/editor/multieditor.h"
#include "station/mainwindow/mainwindow.h"
#include "station/redeye/redeyephoto.h"
#include "station/redeye/redeyeview.h"
#include "station/redeye/redeyewindow.h"
#include "station/stationstate.h"
#include "station/windowrefs.h"
#include "stationwindows.h"
#include "tests/imaging/testimages.h"
#include "tests/support/mouse.h"

namespace {

using imaging::Image;

// The astronaut's pupils in the portrait, upright.
const QPoint kLeftEye(203, 101);
const QPoint kRightEye(246, 103);
constexpr int kPupil = 4;

// The portrait with flash-red pupils.
Image RedEyedPortrait() {
  Image portrait = imaging::Load(imaging::test::DataFile("portrait-astronaut.png"));
  portrait.SetAlpha(false);
  for (const QPoint eye : {kLeftEye, kRightEye})
    for (int y = -kPupil; y <= kPupil; ++y)
      for (int x = -kPupil; x <= kPupil; ++x)
        if (x * x + y * y <= kPupil * kPupil) {
          uchar* p = portrait.Row(eye.y() + y) + (eye.x() + x) * 3;
          p[0] = 215, p[1] = 35, p[2] = 30;
        }
  return portrait;
}

// How far red stands above green and blue, at most, around an eye of an
// upright picture.
int Redness(const Image& upright, QPoint eye) {
  int most = -255;
  for (int y = -2; y <= 2; ++y)
    for (int x = -2; x <= 2; ++x) {
      const QRgb c = imaging::test::Pixel(upright, eye.x() + x, eye.y() + y);
      most = std::max(most, qRed(c) - std::max(qGreen(c), qBlue(c)));
    }
  return most;
}

// Mean difference of the channels of two pictures of one size, outside the
// square of side 2 * margin around each point of skip.
double MeanDifferenceOutside(const Image& a, const Image& b, std::initializer_list<QPoint> skip,
                             int margin) {
  double sum = 0;
  qint64 n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      bool skipped = false;
      for (const QPoint s : skip)
        skipped |= std::abs(x - s.x()) <= margin && std::abs(y - s.y()) <= margin;
      if (skipped) continue;
      for (int c = 0; c < 3; ++c) sum += std::abs(a.Row(y)[x * 3 + c] - b.Row(y)[x * 3 + c]);
      n += 3;
    }
  return sum / n;
}

class RedEyeWindow : public ::testing::Test {
 protected:
  void SetUp() override { editor.show(); }
  void TearDown() override {
    if (Form11) delete Form11.get();
    QCoreApplication::processEvents();
  }

  QString Path(const QString& name) const { return dir.filePath(name); }

  // The red-eyed portrait as a camera would store it: its pixels turned so
  // that the recorded orientation stands them upright, a comment beside it.
  QString WritePhoto(const QString& name, int orientation = 1) {
    Image stored = RedEyedPortrait();
    imaging::TurnToStored(stored, orientation);
    QByteArray jpeg = imaging::test::JpegBytes(stored.Q(), 90);
    jpeg = imaging::test::WithMarker(jpeg, 0xFE, "studio 7");
    if (orientation != 1) jpeg = imaging::test::WithExifOrientation(jpeg, orientation);
    QFile f(Path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jpeg);
    return Path(name);
  }

  QByteArray Bytes(const QString& path) const {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }

  TForm11* Open(const QString& photo) {
    TForm11* window = TForm11::OpenOn(&editor, photo);
    QCoreApplication::processEvents();
    return window;
  }

  // Marks the eye at eye (pixels of the upright picture) with an ellipse of
  // twice the pupil's size.
  static void MarkEye(TForm11* window, QPoint eye, QSize upright) {
    const station::RedEyeScreen& screen = window->ImageEnView1->Screen();
    const double scale = static_cast<double>(screen.Shown().Width()) / upright.width();
    const auto client = [&](double x, double y) {
      return screen.Geometry().ImageToClient(QPointF(x * scale, y * scale));
    };
    const int r = 2 * kPupil;
    testsupport::Drag(window->ImageEnView1, client(eye.x() - r, eye.y() - r),
                      client(eye.x() + r, eye.y() + r));
    ASSERT_TRUE(screen.HasSelection());
    EXPECT_TRUE(screen.Selection().contains(eye));
  }

  QTemporaryDir dir;
  QWidget editor;
  platform::ScriptedDialogs dialogs;
};

TEST_F(RedEyeWindow, OpensShowsMarksCorrectsAndWritesTheCorrection) {
  const QString photo = WritePhoto("IMG_0001.jpg");
  QFile::setPermissions(photo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  const QByteArray before = Bytes(photo);
  const Image original = imaging::Load(photo);
  const imaging::JpegMetadata metadata = imaging::ReadJpegMetadata(photo);
  TForm11* window = Open(photo);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Form11.get(), window);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("KIRMIZI GÖZ DÜZELTME"));
  EXPECT_EQ(window->size(), QSize(872, 588));
  EXPECT_EQ(window->sBitBtn4->text(), QStringLiteral(" DÜZELT"));
  EXPECT_EQ(window->sBitBtn3->text(), QStringLiteral("BİTİR"));
  EXPECT_TRUE(window->Label1->text().contains("işaretleyiniz..." + QString(20, ' ') + "Sonra"));
  EXPECT_FALSE(window->Image1->pixmap().isNull());
  EXPECT_FALSE(editor.isEnabled());
  EXPECT_EQ(StationState.RedEyeFilePath, photo);
  EXPECT_EQ(StationState.RedEyeFixCount, 0);
  // Fitted whole into the view beside the 185 pixels of the panel.
  const station::RedEyeScreen& screen = window->ImageEnView1->Screen();
  EXPECT_EQ(window->ImageEnView1->width(), 872 - 185);
  EXPECT_EQ(screen.Shown().Size(), QSize(588, 588));

  MarkEye(window, kLeftEye, QSize(512, 512));
  window->sBitBtn4->click();
  EXPECT_EQ(StationState.RedEyeFixCount, 1);
  EXPECT_TRUE(screen.HasSelection());  // the marking stays for the next eye
  MarkEye(window, kRightEye, QSize(512, 512));
  window->sBitBtn4->click();
  EXPECT_EQ(StationState.RedEyeFixCount, 2);
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_EQ(Bytes(photo), before);  // nothing is written before "BİTİR"

  window->sBitBtn3->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(Form11);
  EXPECT_TRUE(editor.isEnabled());
  EXPECT_NE(Bytes(photo), before);
  const Image corrected = imaging::Load(photo);
  for (const QPoint eye : {kLeftEye, kRightEye}) EXPECT_LT(Redness(corrected, eye), 40);
  EXPECT_GT(Redness(original, kLeftEye), 100);
  EXPECT_LT(MeanDifferenceOutside(corrected, original, {kLeftEye, kRightEye}, 3 * kPupil), 1.5);
  const imaging::JpegMetadata kept = imaging::ReadJpegMetadata(photo);
  EXPECT_GE(kept.quality, 95);
  ASSERT_EQ(kept.markers.size(), metadata.markers.size());
  for (size_t i = 0; i < kept.markers.size(); ++i)
    EXPECT_EQ(kept.markers[i].data, metadata.markers[i].data);
  EXPECT_EQ(kept.markers.front().data, QByteArray("studio 7"));
  EXPECT_EQ(
      QFileInfo(photo).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                        QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"IMG_0001.jpg"});

  // A second opening shows the correction and counts from 0.
  window = Open(photo);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(StationState.RedEyeFixCount, 0);
  EXPECT_FALSE(window->ImageEnView1->Screen().HasSelection());
  window->close();
}

TEST_F(RedEyeWindow, FinishingWithoutACorrectionAndTheCloseBoxLeaveTheFile) {
  for (const bool correct_first : {false, true}) {
    SCOPED_TRACE(correct_first);
    const QString photo = WritePhoto(correct_first ? "closed.jpg" : "finished.jpg");
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    file.setFileTime(old, QFileDevice::FileModificationTime);
    file.close();
    const QByteArray before = Bytes(photo);
    TForm11* window = Open(photo);
    ASSERT_NE(window, nullptr);
    if (correct_first) {
      MarkEye(window, kLeftEye, QSize(512, 512));
      window->sBitBtn4->click();
      EXPECT_EQ(StationState.RedEyeFixCount, 1);
      window->close();  // the close box
    } else {
      window->sBitBtn3->click();
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(Form11);
    EXPECT_TRUE(editor.isEnabled());
    EXPECT_EQ(Bytes(photo), before);
    EXPECT_EQ(QFileInfo(photo).lastModified(), old);
  }
}

TEST_F(RedEyeWindow, CorrectingOneEyeTwiceCountsTwiceAndWrites) {
  const QString photo = WritePhoto("twice.jpg");
  TForm11* window = Open(photo);
  ASSERT_NE(window, nullptr);
  // Nothing marked, or a click without a drag: the operator is asked to mark.
  window->sBitBtn4->click();
  const QPointF centre(window->ImageEnView1->width() / 2.0, window->ImageEnView1->height() / 2.0);
  testsupport::Drag(window->ImageEnView1, centre, centre);
  window->sBitBtn4->click();
  EXPECT_EQ(dialogs.messages, QStringList(2, TForm11::kMarkFirst));
  EXPECT_EQ(StationState.RedEyeFixCount, 0);

  MarkEye(window, kLeftEye, QSize(512, 512));
  window->sBitBtn4->click();
  window->sBitBtn4->click();
  EXPECT_EQ(StationState.RedEyeFixCount, 2);
  const QByteArray before = Bytes(photo);
  window->sBitBtn3->click();
  QCoreApplication::processEvents();
  EXPECT_NE(Bytes(photo), before);
  const Image corrected = imaging::Load(photo);
  EXPECT_LT(Redness(corrected, kLeftEye), 40);
  EXPECT_GT(Redness(corrected, kRightEye), 100);  // not marked, still red
}

// The cell and the server frame the pixels as stored: after the correction
// they are the same pixels, in the same orientation, but for the eye.
TEST_F(RedEyeWindow, ATurnedPhotographIsShownUprightAndWrittenAsItIsStored) {
  const QString photo = WritePhoto("turned.jpg", 6);
  const Image storedBefore = imaging::Load(photo);
  TForm11* window = Open(photo);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(storedBefore.Size(), QSize(512, 512));
  // Shown upright: the eyes lie where the upright portrait has them.
  MarkEye(window, kLeftEye, QSize(512, 512));
  window->sBitBtn4->click();
  window->sBitBtn3->click();
  QCoreApplication::processEvents();

  const imaging::ImageParams params = imaging::ReadParams(photo);
  EXPECT_EQ(params.orientation, 6);
  const Image storedAfter = imaging::Load(photo);
  ASSERT_EQ(storedAfter.Size(), storedBefore.Size());
  Image upright = storedAfter;
  imaging::TurnUpright(upright, 6);
  EXPECT_LT(Redness(upright, kLeftEye), 40);
  EXPECT_GT(Redness(upright, kRightEye), 100);
  // The left eye of the upright portrait, where the stored pixels hold it.
  const QPoint storedEye(kLeftEye.y(), 511 - kLeftEye.x());
  EXPECT_GT(Redness(storedBefore, storedEye), 100);
  EXPECT_LT(MeanDifferenceOutside(storedAfter, storedBefore, {storedEye}, 3 * kPupil), 1.5);
}

TEST_F(RedEyeWindow, FilesThatCannotBeReadOrWrittenAreNamedAndStayAsTheyWere) {
  // A correction that cannot be written (a read-only photograph, a GIF that
  // no writable format names): "BİTİR" names the file, says that it stays as
  // it was, and closes the window all the same, so the editor comes back
  // also where no window manager gives a close box.
  const QString locked = WritePhoto("locked.jpg");
  QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  const QString gif = Path("red-eyes.gif");
  ASSERT_TRUE(QFile::copy(
      QString::fromLocal8Bit(qgetenv("RAVELT_SOURCE_DIR")) + "/tests/data/red-eyes.gif", gif));
  for (const auto& [path, reason] :
       {std::pair{locked, "dosya salt okunur"},
        {gif, "dosya uzantısı bir resim biçimi belirtmiyor (bmp, jpg, png)"}}) {
    SCOPED_TRACE(path.toStdString());
    dialogs.errors.clear();
    const QByteArray before = Bytes(path);
    TForm11* window = Open(path);
    ASSERT_NE(window, nullptr);
    MarkEye(window, kLeftEye, QSize(512, 512));
    window->sBitBtn4->click();
    window->sBitBtn3->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(path));
    EXPECT_TRUE(dialogs.errors[0].contains(reason)) << dialogs.errors[0].toStdString();
    EXPECT_TRUE(dialogs.errors[0].endsWith("fotoğraf olduğu gibi bırakıldı."));
    EXPECT_EQ(Bytes(path), before);
    EXPECT_FALSE(Form11);
    EXPECT_TRUE(editor.isEnabled());
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"locked.jpg", "red-eyes.gif"}));

  // Photographs that cannot be read: named, and the editor comes back.
  QFile text(Path("notes.jpg"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture\n");
  text.close();
  for (const auto& [path, reason] :
       {std::pair{Path("notes.jpg"), "bu sistemin okuduğu biçimde bir resim değil"},
        {Path("gone.jpg"), "dosya yok"}}) {
    SCOPED_TRACE(path.toStdString());
    dialogs.errors.clear();
    EXPECT_EQ(Open(path), nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0], "Fotoğraf dosyası \"" + path + "\": " + reason);
    EXPECT_FALSE(Form11);
    EXPECT_TRUE(editor.isEnabled());
  }
}

// The red-eye window opened by the multi-photo editor's eye buttons.
class RedEyeFromEditor : public stationtest::StationWindows {
 protected:
  void TearDown() override {
    if (Form11) delete Form11.get();
    if (Form1) delete Form1.get();
    StationWindows::TearDown();
  }
};

TEST_F(RedEyeFromEditor, CellThreeOpensItsOwnPhotographAlsoAfterAnEarlierGroupWasSent) {
  Start({stationtest::Channel("Normal", 0)}, "Normal");
  ShowMain();
  // Nine photographs, each of its own width.
  QStringList photos;
  for (int i = 0; i < 9; ++i) {
    photos << File(QString("p%1.png").arg(i));
    imaging::Save(Image(300 + 40 * i, 200, false, qRgb(30, 90, 20 * i)), photos.back());
  }
  dialogs.fileAnswers.push_back(photos);
  stationtest::Click(main, "sBitBtn1");
  ASSERT_TRUE(Form1.Exists());
  TForm1* e = Form1.get();
  const auto opensOn = [&](int photo) {
    e->Frame23->sBitBtn1->click();
    ASSERT_TRUE(Form11.Exists());
    EXPECT_EQ(StationState.RedEyeFilePath, photos[photo]);
    const QSize shown = Form11->ImageEnView1->Screen().Shown().Size();
    EXPECT_NEAR(double(shown.width()) / shown.height(), (300 + 40 * photo) / 200.0, 0.02);
    EXPECT_FALSE(e->isEnabled());
    Form11->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(e->isEnabled());
    EXPECT_FALSE(main->isEnabled());
  };
  opensOn(2);
  e->sBitBtn1->click();  // "GÖNDER": the first six leave the list
  ASSERT_TRUE(Form1.Exists());
  opensOn(8);
}

}  // namespace
