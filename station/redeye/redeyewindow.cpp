/*
 * Builds and runs the red-eye window. OpenOn opens it through Form11 and reads the photograph into
 * a RedEyePhoto, and the view marks a selection. DÜZELT corrects the photograph there and
 * refreshes the view. BİTİR writes the file only when StationState.RedEyeFixCount is above zero,
 * then closes the window. StationState also records the window's file path.
 */
#include "station/redeye/redeyewindow.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "platform/dialogs.h"
#include "platform/icons.h"
#include "platform/messages.h"
#include "station/redeye/redeyephoto.h"
#include "station/redeye/redeyeview.h"
#include "station/stationstate.h"
#include "station/widgets/screen.h"
#include "station/windowrefs.h"

using namespace station;

const QString TForm11::kMarkFirst = QStringLiteral("Lütfen Kırmızı gözleri işaretleyiniz");

namespace {

// The twenty blanks between the two sentences break the line in the label.
const QString kInstructions = QStringLiteral(
    "Önce Sol taraftaki fotoğrafın kırmızı gözlerini mause ile işaretleyiniz..."
    "                    Sonra Alttaki DÜZELT Butonuna basınız..");

// The hourglass while a photograph is read or written.
class BusyCursor {
 public:
  // The destructor restores the cursor also when an exception leaves the block.
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

TForm11::TForm11() {
  setObjectName(QStringLiteral("Form11"));
  setWindowTitle(QStringLiteral("KIRMIZI GÖZ DÜZELTME"));
  // Title, system menu, maximise and close are asked for, with no minimise button hint.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  resize(872, 588);
  CentreOnScreen(this);
  BuildControls();
}

TForm11::~TForm11() = default;

void TForm11::BuildControls() {
  ImageEnView1 = new RedEyeView(this);
  ImageEnView1->setObjectName("ImageEnView1");
  sPanel1 = new QFrame(this);
  sPanel1->setObjectName("sPanel1");
  // The panel keeps a fixed width; the view takes the rest of the window by its stretch of 1.
  sPanel1->setFixedWidth(185);
  sPanel1->setAutoFillBackground(true);
  QPalette dark = sPanel1->palette();
  dark.setColor(QPalette::Window, QColor(51, 51, 51));
  sPanel1->setPalette(dark);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ImageEnView1, 1);
  layout->addWidget(sPanel1);

  Image1 = new QLabel(sPanel1);
  Image1->setObjectName("Image1");
  // The panel's children sit at fixed positions, not in a layout, so they keep their places when
  // the window grows.
  Image1->setGeometry(6, 56, 171, 89);
  Image1->setPixmap(platform::RedEyeExample());

  Label1 = new QLabel(kInstructions, sPanel1);
  Label1->setObjectName("Label1");
  Label1->setGeometry(16, 168, 140, 81);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont tahoma(QStringLiteral("Tahoma"));
  tahoma.setPixelSize(11);
  Label1->setFont(tahoma);
  QPalette white = Label1->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  Label1->setPalette(white);

  sBitBtn4 = new QToolButton(sPanel1);
  sBitBtn4->setObjectName("sBitBtn4");
  sBitBtn4->setText(QStringLiteral(" DÜZELT"));
  sBitBtn4->setIcon(platform::EyeIcon());
  sBitBtn4->setIconSize(QSize(48, 48));
  sBitBtn4->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  sBitBtn4->setGeometry(41, 327, 104, 90);
  QFont bold = sBitBtn4->font();
  bold.setBold(true);
  sBitBtn4->setFont(bold);

  sBitBtn3 = new QPushButton(QStringLiteral("BİTİR"), sPanel1);
  sBitBtn3->setObjectName("sBitBtn3");
  sBitBtn3->setGeometry(30, 504, 123, 43);
  sBitBtn3->setFont(bold);

  connect(sBitBtn4, &QToolButton::clicked, this, &TForm11::sBitBtn4Click);
  connect(sBitBtn3, &QPushButton::clicked, this, &TForm11::sBitBtn3Click);
}

TForm11* TForm11::OpenOn(QWidget* editor, const QString& photo) {
  // A load that fails has already closed the window, so null is returned.
  TForm11* window = Form11.Open(editor);
  return window->LoadPhoto(photo) ? window : nullptr;
}

bool TForm11::LoadPhoto(const QString& path) {
  try {
    // The cursor is restored before the error box shows, as unwinding ends the try block first.
    BusyCursor busy;
    photo_ = std::make_unique<RedEyePhoto>(path);
  } catch (const std::exception& e) {
    // Nothing to correct: the window goes again and the editor comes back.
    platform::dialogs().showError(this, QString::fromUtf8(e.what()));
    close();
    return false;
  }
  // Set only after a successful read, so a failed load leaves the previous path.
  StationState.RedEyeFilePath = path;
  // The view keeps a pointer to the upright image that photo_ owns.
  ImageEnView1->SetPicture(photo_->Upright());
  return true;
}

// Once per window: a window shown again after it was minimised keeps its count.
void TForm11::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TForm11::FormShow() {
  // The count starts at zero for each window, so BİTİR without a correction writes nothing.
  StationState.RedEyeFixCount = 0;
  ImageEnView1->setFocus();
}

void TForm11::sBitBtn4Click() {
  if (photo_ && ImageEnView1->Screen().HasSelection()) {
    photo_->Correct(ImageEnView1->Screen().Selection());
    // The selection stays, so pressing DÜZELT again corrects the same area once more.
    ++StationState.RedEyeFixCount;
    ImageEnView1->SetPicture(photo_->Upright());
  } else {
    platform::dialogs().showMessage(this, kMarkFirst);
  }
  // Focus returns to the view after the button or the message box.
  ImageEnView1->setFocus();
}

void TForm11::sBitBtn3Click() {
  // The file is rewritten only when DÜZELT corrected at least once.
  if (photo_ && StationState.RedEyeFixCount > 0) {
    try {
      BusyCursor busy;
      photo_->Write();
    } catch (const std::exception& e) {
      // The window closes all the same, so the editor comes back also where
      // no window manager gives a close box; the file is as it was.
      platform::dialogs().showError(
          this, platform::msg::CorrectionNotWritten(QString::fromUtf8(e.what())));
    }
  }
  close();
}
