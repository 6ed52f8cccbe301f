// The photo cell driven by its control names, off screen, beside a real main
// window (fotolist, the frame group, the fit mode) and the current channel.
#include "station/editor/photocell.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QWheelEvent>

#include "db/dataset.h"
#include "imaging/imagefile.h"
#include "imaging/operations.h"
#include "platform/convert.h"
#include "station/datamodule.h"
#include "station/mainwindow/mainwindow.h"
#include "station/stationstate.h"
#include "station/widgets/colourstrip.h"
#include "station/widgets/radiogroup.h"
#include "station/widgets/zoomview.h"
#include "station/windowrefs.h"
#include "stationwindows.h"
#include "tests/support/mouse.h"
#include "tests/support/xserver.h"

using namespace stationtest;
using station::StripCaptions;

namespace {

using testsupport::DoubleClick;
using testsupport::Press;
using testsupport::Wheel;

// Delivers a bare event of the given type at once, through the widget's normal handlers, so the
// Enter and Leave tests need neither a window manager nor a real pointer move.
void Send(QWidget* w, QEvent::Type type) {
  QEvent event(type);
  QApplication::sendEvent(w, &event);
}

// Smooth ramps, so every correction and every framing shows.
imaging::Image Ramps(int w, int h) {
  imaging::Image img(w, h);
  for (int y = 0; y < h; ++y) {
    uchar* p = img.Row(y);
    for (int x = 0; x < w; ++x, p += 3) {
      p[0] = uchar(40 + 160 * x / w);
      p[1] = uchar(40 + 160 * y / h);
      p[2] = uchar(90);
    }
  }
  return img;
}

// Each test starts the station with the one channel "Normal" and the main window shown. ColourStep
// 5 is why a single click on a colour strip moves its caption by 5.
class PhotoCell : public StationWindows {
 protected:
  void SetUp() override {
    StationWindows::SetUp();
    Start({Channel("Normal", 0)}, "Normal");
    ShowMain();
    StationState.ColourStep = 5;
    StationState.ToneStep = 1;
  }
  // The cell is built with no parent, so the fixture deletes it; tests that never call MakeCell
  // leave it null, and deleting null does nothing.
  void TearDown() override {
    delete cell;
    StationWindows::TearDown();
  }

  // A cell whose view is exactly the print area.
  TFrame2* MakeCell(QSize area = QSize(400, 270)) {
    StationState.PrintAreaWidth = area.width();
    StationState.PrintAreaHeight = area.height();
    cell = new TFrame2(0);
    cell->resize(area.width() + 8, area.height() + 8 + 60);
    cell->show();
    QApplication::processEvents();
    EXPECT_EQ(cell->ImageEnView1->size(), area);
    return cell;
  }
  QString Photo(const QString& name, const imaging::Image& picture) {
    imaging::Save(picture, File(name));
    return File(name);
  }
  // LoadPhoto takes a row of this list by index. Items start unchecked, which the whole-file test
  // shows is the state of a photograph not loaded before.
  void List(const QStringList& paths) {
    main->fotolist->clear();
    for (const QString& p : paths) {
      auto* item = new QListWidgetItem(p, main->fotolist);
      item->setCheckState(Qt::Unchecked);
    }
  }
  QStringList Store() const {
    QStringList lines;
    for (int i = 0; i < cell->imagelist->count(); ++i) lines << cell->imagelist->item(i)->text();
    return lines;
  }
  const imaging::Image& Shown() const { return cell->Model().Picture().Picture(); }
  // The wheel zooms only while the view has focus, so this makes the cell's window active and
  // focuses its view.
  void Focus() {
    cell->activateWindow();
    QApplication::setActiveWindow(cell);
    cell->ImageEnView1->setFocus();
    QApplication::processEvents();
  }

  TFrame2* cell = nullptr;
};

// The 1200 x 900 photograph fills the 400 wide view at 400/1200 = 33.33 %, giving 300 px of
// height, 30 more than the 270 px view. ViewY 15 is half of those 30, so the photograph is
// centred; the store also records 270/400 = 0.675 and 900/1200 = 0.75.
TEST_F(PhotoCell, LoadsTheWorkedExampleAndZoomsByWheelOnlyWithFocus) {
  MakeCell();
  EXPECT_EQ(cell->objectName(), "Frame21");
  List({Photo("foto.png", Ramps(1200, 900))});
  ASSERT_TRUE(cell->LoadPhoto(0));
  cell->ShowViewInfo(0);
  EXPECT_EQ(Store(), (QStringList{"33.3333333333333", "1", "0.675", "0.75", "0"}));
  EXPECT_EQ(cell->sPanel1->text(), "foto.png");
  EXPECT_TRUE(cell->Panel8->isHidden());
  EXPECT_TRUE(cell->Unreadable->isHidden());
  EXPECT_TRUE(cell->imagelist->isHidden());
  EXPECT_EQ(cell->Model().View().ViewY(), 15);

  // The first wheel notch is sent before Focus(), so the zoom line stays "1".
  Wheel(cell->ImageEnView1, 120);  // no focus: nothing
  EXPECT_EQ(Store()[1], "1");
  Focus();
  ASSERT_TRUE(cell->ImageEnView1->hasFocus());
  Wheel(cell->ImageEnView1, 120);
  // With focus, one notch takes the relative zoom just below 1, and the recorded value follows it.
  EXPECT_EQ(Store()[1], "0.991080277502478");
  EXPECT_EQ(cell->Recorded().zoom, "0.991080277502478");

  // A drag pans the photograph.
  const int y = cell->Model().View().ViewY();
  // Dragging 5 px upwards moves ViewY down the photograph by 5, and the record shows the same
  // scroll.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), QPointF(100, 100), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(cell->ImageEnView1, &press);
  QMouseEvent move(QEvent::MouseMove, QPointF(100, 95), QPointF(100, 95), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(cell->ImageEnView1, &move);
  EXPECT_EQ(cell->Model().View().ViewY(), y + 5);
  EXPECT_EQ(cell->Recorded().scrollY, y + 5);
}

TEST_F(PhotoCell, CopiesFollowTheMouseRulesWithTheBanner) {
  MakeCell();
  List({Photo("foto.png", Ramps(300, 200))});
  cell->LoadPhoto(0);
  QList<int> copies;
  QObject::connect(cell, &TFrame2::CopiesChanged, [&](int n) { copies << n; });
  cell->Edit1->setText("2");
  // Three CopiesChanged signals are expected in turn: from setText("2"), from this right press (0,
  // with the banner Panel8 shown) and from the left press (1).
  Press(cell->ImageEnView1, Qt::RightButton);
  EXPECT_EQ(cell->Edit1->text(), "0");
  EXPECT_TRUE(cell->Passed());
  EXPECT_FALSE(cell->Panel8->isHidden());
  Press(cell->ImageEnView1, Qt::LeftButton);
  EXPECT_EQ(cell->Edit1->text(), "1");
  EXPECT_FALSE(cell->Passed());
  ASSERT_EQ(copies.size(), 3);
  EXPECT_EQ(copies[1], 0);

  // On the copies field, a right press counts down but never below 0, the middle button changes
  // nothing, and a left press counts up. The context menu is blocked so that the right button only
  // counts.
  Press(cell->Edit1, Qt::RightButton);
  EXPECT_EQ(cell->Edit1->text(), "0");
  Press(cell->Edit1, Qt::RightButton);
  EXPECT_EQ(cell->Edit1->text(), "0");
  Press(cell->Edit1, Qt::MiddleButton);
  EXPECT_EQ(cell->Edit1->text(), "0");
  Press(cell->Edit1, Qt::LeftButton);
  EXPECT_EQ(cell->Edit1->text(), "1");
  Press(cell->Edit1, Qt::LeftButton);
  EXPECT_EQ(cell->Edit1->text(), "2");
  EXPECT_EQ(cell->Edit1->contextMenuPolicy(), Qt::PreventContextMenu);
  EXPECT_EQ(cell->Recorded().copies, "2");

  // Only digits can be typed; an emptied field is the conversion error and
  // leaves the banner and the photo list's tick to the last good value.
  QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, "-");
  // The minus key is not taken. An empty value and 99999999999 (past int range) each raise one
  // error dialog, as does a right press while the field is invalid; no signal follows and the cell
  // stays unpassed.
  QApplication::sendEvent(cell->Edit1, &minus);
  EXPECT_EQ(cell->Edit1->text(), "2");
  const qsizetype before = copies.size();
  cell->Edit1->setText("");
  ASSERT_EQ(dialogs.errors.size(), 1);
  EXPECT_EQ(dialogs.errors[0], "'' is not a valid integer value");
  cell->Edit1->setText("99999999999");
  EXPECT_EQ(dialogs.errors.size(), 2);
  Press(cell->ImageEnView1, Qt::RightButton);
  EXPECT_EQ(dialogs.errors.size(), 3);
  EXPECT_EQ(copies.size(), before);
  EXPECT_FALSE(cell->Passed());
}

// On an X server a middle click (a wheel press) would paste the X selection
// into the copies field; it does nothing there, whatever the selection holds.
TEST_F(PhotoCell, AMiddleClickOnTheCopiesPastesNoSelection) {
  // Runs on an X server with no window manager, where the primary selection exists; without
  // selection support the test stops at the assertion.
  RUN_ON_X_SERVER(false);
  MakeCell();
  List({Photo("foto.png", Ramps(300, 200))});
  cell->LoadPhoto(0);
  QClipboard* clipboard = QGuiApplication::clipboard();
  ASSERT_TRUE(clipboard->supportsSelection());
  const QPointF inside = QRectF(cell->Edit1->rect()).center();

  cell->Edit1->setText("2");
  // The selection holds "37". A middle press or a middle double click must leave the field at "2".
  clipboard->setText("37", QClipboard::Selection);
  Press(cell->Edit1, Qt::MiddleButton, inside);
  EXPECT_EQ(cell->Edit1->text(), "2");
  DoubleClick(cell->Edit1, Qt::MiddleButton, inside);
  EXPECT_EQ(cell->Edit1->text(), "2");

  // A double click selects the count, which becomes the X selection.
  DoubleClick(cell->Edit1, Qt::LeftButton, inside);
  const QString counted = cell->Edit1->text();
  EXPECT_EQ(cell->Edit1->selectedText(), counted);
  Press(cell->Edit1, Qt::MiddleButton, inside);
  EXPECT_EQ(cell->Edit1->text(), counted);
  EXPECT_EQ(cell->Recorded().copies, counted);
}

TEST_F(PhotoCell, StripClicksCorrectThePhotographAndTheDoubleClickUndoesThem) {
  MakeCell();
  const imaging::Image loaded = Ramps(1200, 900);
  List({Photo("foto.png", loaded)});
  cell->LoadPhoto(0);
  cell->Edit1->setText("3");
  // Panel2 is the cyan caption and Panel5 the gamma caption.
  auto* cyan = cell->findChild<QLabel*>("Panel2");
  auto* gamma = cell->findChild<QLabel*>("Panel5");
  ASSERT_TRUE(cyan && gamma);
  EXPECT_EQ(cell->findChild<QLabel*>("Panel6")->text(), "0");

  // One left press raises cyan by ColourStep (5) and lowers the first byte of the shown pixel by
  // 5. It also copies the settings: index 1 is cyan, index 4 is gamma and index 5 is the copies.
  Press(cyan, Qt::LeftButton);
  EXPECT_EQ(cyan->text(), "5");
  EXPECT_EQ(Shown().Row(0)[0], loaded.Row(0)[0] - 5);
  EXPECT_EQ(StationState.CopiedCellSettings,
            (std::array<QString, 6>{"0", "5", "0", "0", "1", "3"}));
  // The middle button changes no value, but corrects and copies again.
  cell->Edit1->setText("4");
  // A middle press keeps gamma at 1 but re-copies the settings, so the new copies value 4 reaches
  // index 5. The left press after it steps gamma from 1 to 1.1.
  Press(gamma, Qt::MiddleButton);
  EXPECT_EQ(gamma->text(), "1");
  EXPECT_EQ(StationState.CopiedCellSettings[5], "4");
  Press(gamma, Qt::LeftButton);
  EXPECT_EQ(gamma->text(), "1.1");
  EXPECT_EQ(cell->Recorded().captions.gamma, "1.1");

  const double zoom = cell->Model().View().Zoom();
  const auto copied = StationState.CopiedCellSettings;
  cell->ImageEnView1->setFocus();
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(30, 30), QPointF(30, 30), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  // A double click on the view resets every caption and restores the picture as loaded. It keeps
  // the copies, the zoom and the copied settings untouched.
  QApplication::sendEvent(cell->ImageEnView1, &dbl);
  EXPECT_EQ(cell->Recorded().captions, StripCaptions());
  EXPECT_EQ(cyan->text(), "0");
  EXPECT_EQ(gamma->text(), "1");
  EXPECT_EQ(Shown(), loaded);
  EXPECT_EQ(cell->Edit1->text(), "4");
  EXPECT_EQ(cell->Model().View().Zoom(), zoom);
  EXPECT_EQ(StationState.CopiedCellSettings, copied);
}

TEST_F(PhotoCell, CopiedSettingsAndResetAndANewPhotograph) {
  MakeCell();
  const imaging::Image first = Ramps(1200, 900), second = Ramps(600, 800);
  List({Photo("a.png", first), Photo("b.png", second)});
  cell->LoadPhoto(0);
  // Copied index 0 ends up as the last caption, and indexes 1..4 fill the first four in order, as
  // the expected StripCaptions shows.
  StationState.CopiedCellSettings = {"-2", "10", "0", "-5", "1.2", "3"};
  cell->ApplyCopiedSettings();
  EXPECT_EQ(cell->Recorded().captions, (StripCaptions{"10", "0", "-5", "1.2", "-2"}));
  EXPECT_EQ(cell->Edit1->text(), "3");
  imaging::Image expected = first;
  imaging::ApplyStripCorrections(expected, {10, 0, -5, 1.2, -2});
  EXPECT_EQ(Shown(), expected);

  // Copies copied from a cell whose field was emptied: the conversion error
  // goes to the caller, and the photograph shows the captions it got.
  StationState.CopiedCellSettings = {"0", "-10", "0", "0", "1", ""};
  // An empty copies entry throws ConvertError only after the captions and the correction are
  // already applied.
  EXPECT_THROW(cell->ApplyCopiedSettings(), platform::ConvertError);
  EXPECT_EQ(cell->Recorded().captions, (StripCaptions{"-10", "0", "0", "1", "0"}));
  expected = first;
  imaging::ApplyStripCorrections(expected, {-10, 0, 0, 1, 0});
  EXPECT_EQ(Shown(), expected);
  cell->Edit1->setText("3");

  // A reset restores the default captions and 1 copy and empties the picture. The original width
  // and the name stay.
  cell->ResetCell();
  EXPECT_EQ(cell->Recorded().captions, StripCaptions());
  EXPECT_EQ(cell->findChild<QLabel*>("Panel5")->text(), "1");
  EXPECT_EQ(cell->Edit1->text(), "1");
  EXPECT_TRUE(Shown().IsNull());
  EXPECT_EQ(cell->Recorded().orjw, 1200);  // the emptied picture keeps its size
  EXPECT_EQ(cell->sPanel1->text(), "a.png");
  // A click on the emptied cell brings back nothing of the old photograph.
  Press(cell->findChild<QLabel*>("Panel2"), Qt::LeftButton);
  EXPECT_TRUE(Shown().IsNull());

  cell->LoadPhoto(1);
  // The earlier press on the emptied cell left cyan raised. This right press takes it back to 0,
  // so the 600 x 800 portrait shows only turned by -90 degrees.
  Press(cell->findChild<QLabel*>("Panel2"), Qt::RightButton);  // back to 0
  imaging::Image turned = second;
  imaging::Rotate(turned, -90);
  EXPECT_EQ(Shown(), turned);
  EXPECT_EQ(cell->sPanel1->text(), "b.png");
}

TEST_F(PhotoCell, AnUnreadablePhotographIsShownAndPassedOver) {
  MakeCell();
  QFile broken(File("kırık.jpg"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  QFile good(Photo("good.jpg", Ramps(300, 200)));
  ASSERT_TRUE(good.open(QIODevice::ReadOnly));
  // Half of a valid JPEG gives a truncated file. yok.jpg is never written, so the second case is a
  // missing file.
  broken.write(good.read(good.size() / 2));  // a JPEG cut in half
  broken.close();
  List({File("kırık.jpg"), File("yok.jpg"), File("good.jpg")});
  QList<int> copies;
  QObject::connect(cell, &TFrame2::CopiesChanged, [&](int n) { copies << n; });

  for (const auto& [index, name, reason] :
       {std::tuple{0, "kırık.jpg", "dosyanın sonu eksik"}, {1, "yok.jpg", "dosya yok"}}) {
    cell->ResetCell();
    // LoadPhoto still returns true. The cell shows the name and the reason, sets the copies to 0
    // and disables the field, and neither a click nor pasted settings bring the copies back. No
    // error dialog is raised.
    ASSERT_TRUE(cell->LoadPhoto(index));
    EXPECT_FALSE(cell->Unreadable->isHidden());
    EXPECT_TRUE(cell->Unreadable->text().contains(name)) << cell->Unreadable->text().toStdString();
    EXPECT_TRUE(cell->Unreadable->text().contains(reason));
    EXPECT_EQ(cell->sPanel1->text(), name);
    EXPECT_EQ(cell->Edit1->text(), "0");
    EXPECT_TRUE(cell->Passed());
    EXPECT_EQ(copies.last(), 0);
    // Nothing takes it back: not the photograph, not the copied values.
    Press(cell->ImageEnView1, Qt::LeftButton);
    EXPECT_EQ(cell->Edit1->text(), "0");
    StationState.CopiedCellSettings = {"0", "0", "0", "0", "1", "2"};
    cell->ApplyCopiedSettings();
    EXPECT_EQ(cell->Edit1->text(), "0");
    EXPECT_FALSE(cell->Edit1->isEnabled());
    cell->ShowViewInfo(index);
  }
  EXPECT_TRUE(dialogs.errors.isEmpty());

  cell->ResetCell();
  cell->LoadPhoto(2);
  EXPECT_TRUE(cell->Unreadable->isHidden());
  EXPECT_TRUE(cell->Edit1->isEnabled());
  EXPECT_FALSE(cell->Passed());
}

TEST_F(PhotoCell, FitModeAndFitBox) {
  MakeCell(QSize(400, 400));
  List({Photo("foto.png", Ramps(1200, 900))});
  cell->LoadPhoto(0);
  cell->ShowViewInfo(0);
  // With fit mode index 0 the box stays unticked. Index 1 ticks it and fits the width: 400/1200 *
  // 100 = 33.33. The stored relative zoom is the fill zoom 400/900 * 100 = 44.44 divided by that,
  // which is 1.333.
  cell->ApplyFitMode();  // "Kağıdı Doldur": nothing
  EXPECT_FALSE(cell->cxCheckBox1->isChecked());
  main->Baskimodu->SetItemIndex(1);
  cell->ApplyFitMode();
  EXPECT_TRUE(cell->cxCheckBox1->isChecked());
  EXPECT_DOUBLE_EQ(cell->Model().View().Zoom(), 100.0 / 3);
  EXPECT_EQ(Store()[1], platform::FloatToStr((400.0 / 9) / (100.0 / 3)));

  cell->cxCheckBox1->click();  // unticked: filled again by height
  EXPECT_EQ(Store()[1], "1");
  EXPECT_DOUBLE_EQ(cell->Model().View().Zoom(), 400.0 / 9);
  cell->cxCheckBox1->click();
  // With the box ticked again the whole 1200 x 900 photograph is in view. A fresh LoadPhoto then
  // fills by height whatever the box says.
  EXPECT_EQ(cell->Model().View().ShownImageRect(), QRectF(0, 0, 1200, 900));
  // The next photograph is filled whatever the box says.
  cell->LoadPhoto(0);
  EXPECT_DOUBLE_EQ(cell->Model().View().Zoom(), 400.0 / 9);
}

TEST_F(PhotoCell, WholeFileWhenLoadedBeforeAndTheChannelsAutomaticLevels) {
  MakeCell();
  List({Photo("big.jpg", Ramps(2400, 1800))});
  // Unchecked, the 2400 wide file loads as a 1500 wide preview. Once its list item is checked, the
  // reload reads the whole file and leaves the name caption as it was.
  cell->LoadPhoto(0);
  EXPECT_EQ(cell->Recorded().orjw, 1500);  // a 5/8 preview for 1000 x 1000
  main->fotolist->item(0)->setCheckState(Qt::Checked);
  cell->sPanel1->setText("kept");
  cell->LoadPhoto(0);
  EXPECT_EQ(cell->Recorded().orjw, 2400);
  EXPECT_EQ(cell->sPanel1->text(), "kept");
  cell->ShowViewInfo(0);
  EXPECT_EQ(Store()[1], "1");

  // Automatic levels stretch a dull photograph; a flag that is no Boolean
  // stops the loading with the conversion error.
  db::Dataset& k = DataModule5->ADS_kanal;
  // Grey 100 everywhere, with the first two bytes at 140 over the left half. The "-1" flag
  // switches automatic levels on, which stretches pixel (0,0) to 255 in its first byte and 0 in
  // its third. "evet" fails the conversion.
  imaging::Image dull(300, 200, false, qRgb(100, 100, 100));
  for (int x = 0; x < 150; ++x)
    for (int y = 0; y < 200; ++y) dull.Row(y)[3 * x] = dull.Row(y)[3 * x + 1] = 140;
  List({Photo("dull.png", dull)});
  k.Edit();
  k.FieldByName("aciklama").SetAsString("-1");
  k.Post();
  cell->LoadPhoto(0);
  EXPECT_EQ(Shown().Row(0)[0], 255);
  EXPECT_EQ(Shown().Row(0)[2], 0);
  k.Edit();
  k.FieldByName("aciklama").SetAsString("evet");
  k.Post();
  EXPECT_THROW(cell->LoadPhoto(0), platform::ConvertError);
}

TEST_F(PhotoCell, FrameOverlayShowsOnlyWhileFramedAndLiftsUnderThePointer) {
  MakeCell();
  List({Photo("foto.png", Ramps(300, 200))});
  imaging::Image frame(100, 80, true, qRgba(0, 0, 0, 0));
  imaging::Save(frame, File("frame.png"));
  StationState.FramePath = File("frame.png");
  cell->LoadPhoto(0);
  // Not framed (the group's box unticked): no event shows it.
  Send(cell->Panel1, QEvent::Enter);
  Send(cell, QEvent::Leave);
  EXPECT_FALSE(cell->OverlayVisible());

  main->AdvGroupBox1->setChecked(true);
  ASSERT_TRUE(FramedPrinting());
  // The cell is reloaded after framing is ticked, so Image1 receives the frame picture.
  cell->LoadPhoto(0);
  EXPECT_FALSE(cell->Image1->pixmap().isNull());
  Focus();
  cell->Edit1->setFocus();
  // The pointer is put inside the cell near its bottom edge before the Enter and Leave events are
  // sent.
  QCursor::setPos(cell->mapToGlobal(QPoint(cell->width() / 2, cell->height() - 5)));
  QApplication::processEvents();
  Send(cell->Panel1, QEvent::Enter);
  EXPECT_TRUE(cell->OverlayVisible());
  cell->SetOverlayVisible(false);
  Send(cell, QEvent::Leave);
  EXPECT_TRUE(cell->OverlayVisible());
  // Entering the frame image hides the overlay again and moves focus from the copies field to the
  // view.
  Send(cell->Image1, QEvent::Enter);
  EXPECT_FALSE(cell->OverlayVisible());
  EXPECT_TRUE(cell->ImageEnView1->hasFocus());

  // A frame path that does not exist makes LoadPhoto throw ImageError.
  StationState.FramePath = File("none.png");
  EXPECT_THROW(cell->LoadPhoto(0), imaging::ImageError);
}

}  // namespace
