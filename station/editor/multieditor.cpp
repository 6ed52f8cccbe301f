#include "station/editor/multieditor.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "imaging/imagefile.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/icons.h"
#include "platform/messages.h"
#include "printjob/row.h"
#include "station/datamodule.h"
#include "station/editor/batchqueue.h"
#include "station/editor/editorlayout.h"
#include "station/mainwindowface.h"
#include "station/redeye/redeyewindow.h"
#include "station/stationstate.h"
#include "station/widgets/clickguard.h"
#include "station/widgets/flowpanel.h"
#include "station/widgets/look.h"
#include "station/widgets/screen.h"
#include "station/widgets/wrappingbutton.h"
#include "station/widgets/zoomview.h"
#include "station/windowrefs.h"

using station::FlowPanel;
using station::PaintBackground;
using station::TahomaFont;

namespace {

constexpr int kMargin = 10;
constexpr int kStripHeight = 67;
constexpr int kGroupSize = 6;
// How long a window manager may take to maximise the editor, and how long a
// grown window's size must hold still when its frame is not known.
constexpr int kMaximiseWaitMs = 2000;
constexpr int kSettleMs = 300;
const QColor kBackground(51, 51, 51);
const QColor kStrip(72, 72, 72);

QLabel* SilverLabel(const char* name, int pixels, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(TahomaFont(pixels));
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
  label->setPalette(p);
  return label;
}

QListWidget& PhotoList() { return *MainFace->PhotoList(); }

}  // namespace

TForm1::TForm1() : QWidget(nullptr) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("PHOTO PRİNT"));
  // A fixed single border with the system menu only: no minimise or maximise box.
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(kDesignWidth, kDesignHeight);
  station::CentreOnScreen(this);
  PaintBackground(this, kBackground);
  maximiseWait_ = new QTimer(this);
  maximiseWait_->setSingleShot(true);
  connect(maximiseWait_, &QTimer::timeout, this, &TForm1::MaximiseTimedOut);
  settle_ = new QTimer(this);
  settle_->setSingleShot(true);
  connect(settle_, &QTimer::timeout, this, &TForm1::MaximisedSizeReached);
  BuildControls();
  FormCreate();
}

TForm1::~TForm1() = default;

// ---------------------------------------------------------------- layout

void TForm1::BuildControls() {
  FlowPanel1 = new FlowPanel(this);
  FlowPanel1->setObjectName(QStringLiteral("FlowPanel1"));
  PaintBackground(FlowPanel1, kBackground);
  connect(FlowPanel1, &FlowPanel::MouseEnter, this, &TForm1::FlowPanel1MouseEnter);
  for (int i = 0; i < kGroupSize; ++i) {
    auto* cell = new TFrame2(i, FlowPanel1);
    cells_[i] = cell;
    cell->SetCells(&cells_);
    cell->SetPrefetch(&prefetch_);
    const int n = i + 1;
    connect(cell, &TFrame2::CopiesChanged, this,
            [this, n](int copies) { Frame2NEdit1Change(n, copies); });
    connect(cell, &TFrame2::EyeClicked, this, [this, n] { Frame2NsBitBtn1Click(n); });
  }
  Frame21 = cells_[0];
  Frame22 = cells_[1];
  Frame23 = cells_[2];
  Frame24 = cells_[3];
  Frame25 = cells_[4];
  Frame26 = cells_[5];
  BuildBottomStrip();
  LayoutWindow();
}

void TForm1::BuildBottomStrip() {
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  PaintBackground(Panel1, kStrip);
  sButton1 = new QPushButton(QStringLiteral("İPTAL / KAPAT"), Panel1);
  sButton1->setObjectName(QStringLiteral("sButton1"));
  connect(sButton1, &QPushButton::clicked, this, &TForm1::sButton1Click);
  Label1 = SilverLabel("Label1", 14, Panel1);
  Label1->setGeometry(151, 5, 390, 20);
  Label2 = SilverLabel("Label2", 11, Panel1);
  Label2->setGeometry(151, 26, 390, 17);
  Label4 = SilverLabel("Label4", 11, Panel1);
  Label4->setGeometry(151, 44, 390, 17);
  // The caption's blanks put the arrows on a line of their own.
  sButton2 = new station::WrappingButton(
      QStringLiteral("          ><           Renk ve Adetleri Tümüne Uygula"), Panel1);
  sButton2->setObjectName(QStringLiteral("sButton2"));
  sButton2->setGeometry(548, 3, 112, 54);
  connect(sButton2, &QPushButton::clicked, this, &TForm1::sButton2Click);
  sBitBtn1 = new QPushButton(platform::PrintIcon(), QStringLiteral("GÖNDER"), Panel1);
  sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
  sBitBtn1->setIconSize(QSize(40, 40));
  sBitBtn1->setFont(TahomaFont(16, true));
  // Only a loaded group can be sent: when the cells cannot be laid out (a
  // channel without a print aspect) nothing is loaded and nothing is sent.
  sBitBtn1->setEnabled(false);
  station::GuardAgainstRepeatedClicks(sBitBtn1);
  connect(sBitBtn1, &QPushButton::clicked, this, &TForm1::sBitBtn1Click);
}

// FlowPanel1 fills the window above the bottom strip, 10 pixels in from each
// side; the buttons keep their distance from the strip's ends.
void TForm1::LayoutWindow() {
  const int w = width(), h = height();
  Panel1->setGeometry(0, h - kStripHeight, w, kStripHeight);
  sButton1->setGeometry(kMargin, kStripHeight - kMargin - 54, 123, 54);
  sBitBtn1->setGeometry(w - kMargin - 180, kStripHeight - kMargin - 54, 180, 54);
  FlowPanel1->setGeometry(kMargin, kMargin, w - 2 * kMargin, h - kStripHeight - 2 * kMargin);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutWindow();
  FormResize();
  CheckMaximisedSize();
}

// The frame's size may become known after the last resize.
void TForm1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  CheckMaximisedSize();
}

// ---------------------------------------------------------------- window events

void TForm1::FormCreate() {
  if (DataModule5)
    channel_ = station::ReadChannelRowValues(printjob::DatasetRow(DataModule5->ADS_kanal));
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RunShowHandlerOnce(this, shown_, [this] { FormShow(); });
}

void TForm1::FormShow() {
  StationState.CopiedCellSettings = {"0", "0", "0", "0", "1", "1"};
  if (MainFace) {
    Label2->setText(MainFace->PrinterLine());
    Label4->setText(MainFace->PaperLine());
    Label1->setText(QStringLiteral("Kanal : ") + MainFace->ChannelText());
  }
  ShowOverlays();
}

void TForm1::FormResize() {
  const QSize view = Frame21->ImageEnView1->size();
  StationState.PrintAreaWidth = view.width();
  StationState.PrintAreaHeight = view.height();
}

void TForm1::FlowPanel1MouseEnter() { ShowOverlays(); }

// Framed: the frame over every shown photograph; otherwise over none.
void TForm1::ShowOverlays() {
  const bool framed = FramedPrinting();
  for (TFrame2* cell : cells_) cell->SetOverlayVisible(framed && !cell->isHidden());
}

void TForm1::sButton1Click() { close(); }

void TForm1::sButton2Click() {
  for (TFrame2* cell : cells_)
    if (!cell->isHidden()) cell->ApplyCopiedSettings();
}

// ---------------------------------------------------------------- the cells

void TForm1::StartBatch(bool maximised) {
  if (!maximised) {
    LayOutAndLoad();
    return;
  }
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  shownSize_ = size();
  maximising_ = Maximising::ByWindowManager;
  maximiseWait_->start(kMaximiseWaitMs);
  showMaximized();
  CheckMaximisedSize();
}

void TForm1::LayOutAndLoad() {
  SizeCells();
  FitPhotoCellsToPrintAspect();
  LoadNextBatch();
}

// A maximised window's frame covers the screen's work area.
bool TForm1::FillsWorkArea() const {
  const QScreen* s = screen();
  return s && frameGeometry().size() == s->availableGeometry().size();
}

// At every resize while the maximised size is awaited. A window manager
// maximises in its own time; a window that grew but whose frame is not known
// yet is taken once its size holds still.
void TForm1::CheckMaximisedSize() {
  if (maximising_ == Maximising::No) return;
  if (FillsWorkArea())
    MaximisedSizeReached();
  else if (size() != shownSize_)
    settle_->start(kSettleMs);
}

// No window manager maximised the window: it takes the work area itself.
// When even that does not come, the cells take the window as it is.
void TForm1::MaximiseTimedOut() {
  if (maximising_ == Maximising::ByWindowManager && size() == shownSize_ && screen()) {
    maximising_ = Maximising::ByItself;
    setGeometry(screen()->availableGeometry());
    maximiseWait_->start(kMaximiseWaitMs);
    return;
  }
  MaximisedSizeReached();
}

// The rest of the start runs from the event loop, outside the resize that
// brought the size; the main window's error box shows what fails.
void TForm1::MaximisedSizeReached() {
  if (maximising_ == Maximising::No) return;
  maximising_ = Maximising::No;
  maximiseWait_->stop();
  settle_->stop();
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (closing_) return;
        try {
          LayOutAndLoad();
        } catch (...) {
          platform::ShowCurrentException(MainWindowWidget());
        }
      },
      Qt::QueuedConnection);
}

void TForm1::SizeCells() {
  const QSize cell = station::PhotoCellSize(FlowPanel1->size());
  for (TFrame2* c : cells_) c->resize(c->width(), cell.height());
  for (TFrame2* c : cells_) c->resize(cell.width(), c->height());
  FormResize();
}

void TForm1::FitPhotoCellsToPrintAspect() {
  TStationState& s = StationState;
  const station::CellFit fit = station::FitPhotoCellsToPrintAspect(
      {s.PrintAspectLong, s.PrintAspectShort}, s.PrintAreaWidth, s.PrintAreaHeight);
  const QMargins margins = station::CellViewMargins(fit);
  for (TFrame2* cell : cells_) cell->SetViewMargins(margins);
  s.PrintAreaWidth = fit.printAreaWidth;
  s.PrintAreaHeight = fit.printAreaHeight;
}

void TForm1::HideAllCells() {
  for (TFrame2* cell : cells_) cell->hide();
}

QString TForm1::PhotoOf(int index) const { return PhotoList().item(index)->text(); }

void TForm1::LoadNextBatch() {
  const QPointer<TForm1> alive(this);
  sBitBtn1->setEnabled(false);
  HideAllCells();
  TStationState& s = StationState;
  const int n = std::min(s.PendingFileCount, kGroupSize);
  for (int i = 0; i < n; ++i) cells_[i]->show();
  FlowPanel1->Relayout();
  for (int i = 0; i < n; ++i) {
    QCoreApplication::processEvents();  // the operator may close the editor meanwhile
    if (!alive || closing_) return;
    // The preview's automatic levels follow the batch's channel, as its rows
    // do, wherever another window has moved the channel cursor since.
    PhotoRequest request = PhotoRequestFor(i);
    request.autoLevels = channel_.aciklama;
    cells_[i]->LoadPhoto(i, request);
    if (!alive || closing_) return;
    cells_[i]->ShowViewInfo(i);
  }
  for (int i = 0; i < n; ++i) PhotoList().item(i)->setCheckState(Qt::Checked);
  s.CellsInUse = n;
  // The group is painted, and a click made while it loaded reaches the
  // disabled button, before "GÖNDER" can send it.
  QCoreApplication::processEvents();
  if (!alive || closing_) return;
  sBitBtn1->setEnabled(true);
  for (TFrame2* cell : cells_) cell->ApplyFitMode();
  PrefetchNextGroup();
  // Automatic printing presses "GÖNDER" for every group as it was loaded;
  // the press waits for the event loop, so groups do not nest.
  if (MainFace && MainFace->AutomaticPrinting())
    QMetaObject::invokeMethod(this, &TForm1::sBitBtn1Click, Qt::QueuedConnection);
}

// The group after this one decodes on worker threads while the operator
// frames this one; its cells then take the pictures ready made.
void TForm1::PrefetchNextGroup() {
  prefetch_.Clear();
  const int first = StationState.CellsInUse;
  const int last = std::min(PhotoList().count(), first + kGroupSize);
  for (int i = first; i < last; ++i) prefetch_.Start(PhotoOf(i), false);
}

void TForm1::Frame2NEdit1Change(int n, int copies) {
  if (!MainFace) return;
  QListWidgetItem* item = PhotoList().item(n - 1);
  if (item) item->setCheckState(copies != 0 ? Qt::Checked : Qt::Unchecked);
}

void TForm1::Frame2NsBitBtn1Click(int n) {
  const QListWidgetItem* item = MainFace ? PhotoList().item(n - 1) : nullptr;
  if (!item) return;
  StationState.RedEyeFilePath = item->text();
  TForm11::OpenOn(this, StationState.RedEyeFilePath);
}

// ---------------------------------------------------------------- sending

void TForm1::AppendCellPrintJob(TFrame2* cell, int index, std::vector<printjob::TPrintJob>& group,
                                QStringList& unreadable) {
  if (cell->Passed()) return;
  // The file may have been deleted or overwritten since the cell showed it;
  // the server would fail on it at every tick, holding the jobs behind it.
  // Its header is enough to know that it still opens as a picture.
  try {
    imaging::ReadParams(PhotoOf(index));
  } catch (const imaging::ImageError& e) {
    unreadable << QString::fromUtf8(e.what());
    return;
  }
  group.push_back(station::CellPrintJob(cell->Recorded(), PhotoOf(index), channel_, StationState,
                                        FramedPrinting()));
}

void TForm1::sBitBtn1Click() {
  if (!sBitBtn1->isEnabled() || closing_) return;  // a press queued before a failure or a close
  try {
    SendGroup();
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    platform::dialogs().showMessage(this, platform::ExceptionClassName(error) +
                                              QStringLiteral(" error raised, with message : ") +
                                              platform::ExceptionMessage(error));
  }
}

void TForm1::SendGroup() {
  TStationState& s = StationState;
  // Every cell's row is made before the first is written: a value that
  // does not convert leaves the queue, the cells and fotolist as they were.
  std::vector<printjob::TPrintJob> group;
  QStringList unreadable;
  for (int i = 0; i < s.CellsInUse; ++i)
    if (PhotoList().item(i)->checkState() == Qt::Checked)
      AppendCellPrintJob(cells_[i], i, group, unreadable);
  station::QueueGroup(DataModule5->ADS_Baskilistesi, group, s);
  if (!unreadable.isEmpty())
    platform::dialogs().showError(this, platform::msg::PhotographsNotQueued(unreadable));
  for (int i = 0; i < s.CellsInUse; ++i) cells_[i]->ResetCell();
  for (int i = 0; i < s.CellsInUse; ++i) delete PhotoList().takeItem(0);
  s.PendingFileCount = PhotoList().count();
  if (s.PendingFileCount > 0)
    LoadNextBatch();
  else
    close();
}

// ---------------------------------------------------------------- closing

void TForm1::closeEvent(QCloseEvent* event) {
  if (FormClose())
    event->accept();
  else
    event->ignore();
}

bool TForm1::FormClose() {
  closing_ = true;
  sBitBtn1->setEnabled(false);
  if (MainFace) PhotoList().clear();
  prefetch_.Clear();
  try {
    if (DataModule5) station::CloseBatch(DataModule5->ADS_Baskilistesi, StationState);
  } catch (...) {
    // Without its end the server would hold the batch's document open and
    // print the next batch inside it: the editor stays open, and the main
    // window disabled (a new batch would take this one's number and count),
    // until a close writes the end. The photographs not sent are dropped
    // already: their cells go too.
    HideAllCells();
    platform::dialogs().showError(this, platform::ExceptionMessage(std::current_exception()) +
                                            QLatin1Char('\n') +
                                            platform::msg::BatchEndNotWritten());
    return false;
  }
  if (MainFace) MainFace->Enable();
  return true;
}
