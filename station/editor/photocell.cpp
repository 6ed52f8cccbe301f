/*
 * Runs one photo cell of the multi-photo editor: a view of the photograph with its frame overlay,
 * PASS banner and unreadable notice, above a bar with the eye button, fit box, colour strip and
 * copies field. The cell model owns the picture, the view state, the captions and the copies,
 * while the widgets only show it. Each handler changes the model, refreshes the view info of every
 * sibling cell and repaints. LoadPhoto takes what it needs from PhotoRequestFor, preferring a
 * prefetched picture to a fresh decode. Copies set by the cell itself go through SetCopiesText, so
 * Edit1Change's errors reach the caller.
 */
#include "station/editor/photocell.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <stdexcept>

#include "imaging/imagefile.h"
#include "platform/application.h"
#include "platform/convert.h"
#include "platform/icons.h"
#include "platform/messages.h"
#include "station/datamodule.h"
#include "station/editor/photoprefetch.h"
#include "station/mainwindowface.h"
#include "station/stationstate.h"
#include "station/widgets/colourstrip.h"
#include "station/widgets/look.h"
#include "station/widgets/zoomview.h"
#include "station/windowrefs.h"

using station::ColourStrip;
using station::ZoomView;

namespace {

// Heights in pixels of the bottom bar, the file-name line above it and the PASS banner; the
// photograph's panel takes the cell's height less the first two.
constexpr int kBarHeight = 43;
constexpr int kNameHeight = 17;
constexpr int kBannerHeight = 57;

void Paint(QWidget* widget, const QColor& colour) { station::PaintBackground(widget, colour); }

QFont Tahoma(int pixels, bool bold = false) { return station::TahomaFont(pixels, bold); }

QFrame* BorderedPanel(const char* name, const QColor& colour, QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFrameStyle(QFrame::Box | QFrame::Plain);
  panel->setLineWidth(1);
  Paint(panel, colour);
  return panel;
}

}  // namespace

// What LoadPhoto reads of the main window for item index of fotolist.
PhotoRequest PhotoRequestFor(int index) {
  // Without a main window there is no photo list to read, so this raises instead of returning an
  // empty request; an index past the list raises out_of_range.
  if (!MainFace) throw std::runtime_error(platform::msg::NoMainWindowForCells().toStdString());
  const QListWidgetItem* item = MainFace->PhotoList()->item(index);
  if (!item) throw std::out_of_range(platform::msg::NoPhotoAtListIndex(index).toStdString());
  PhotoRequest r;
  r.path = item->text();
  // A ticked item counts as already shown, because LoadNextBatch ticks each item it loads;
  // LoadPhoto then keeps the name, the overlay and no automatic levels.
  r.loadedBefore = item->checkState() == Qt::Checked;
  r.framed = FramedPrinting();
  r.framePath = StationState.FramePath;
  // This reads the kanal cursor's current row; the editor's LoadNextBatch overwrites the value
  // with the batch channel read when it opened.
  if (DataModule5) r.autoLevels = DataModule5->ADS_kanal.FieldByName("aciklama").AsString();
  return r;
}

bool FramedPrinting() {
  // Framing needs the main window's box ticked and a FramePath; with no main window this is false.
  return MainFace && MainFace->FramedPrintingTicked() && !StationState.FramePath.isEmpty();
}

TFrame2::TFrame2(int index, QWidget* parent) : QWidget(parent), index_(index) {
  setObjectName(QStringLiteral("Frame2%1").arg(index + 1));
  Paint(this, Qt::white);
  // The design size gives LayoutCell a size to work on before the panel sizes the cell.
  resize(kDesignWidth, kDesignHeight);
  BuildControls();
  LayoutCell();
}

TFrame2::~TFrame2() = default;

// ---------------------------------------------------------------- layout

void TFrame2::BuildControls() {
  Panel7 = BorderedPanel("Panel7", QColor(91, 91, 91), this);
  ImageEnView1 = new ZoomView(Panel7);
  ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
  // The view draws straight from the model's picture and view state, so a model change shows only
  // after RefreshView.
  ImageEnView1->SetSource(&model_.Picture().Picture(), &model_.View());
  // The view, the overlay, the bar and the copies field are watched by eventFilter below.
  ImageEnView1->installEventFilter(this);

  Image1 = new QLabel(ImageEnView1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setScaledContents(true);
  Image1->hide();
  Image1->installEventFilter(this);

  Panel8 = new QLabel(QStringLiteral("PASS"), ImageEnView1);
  Panel8->setObjectName(QStringLiteral("Panel8"));
  Panel8->setAlignment(Qt::AlignCenter);
  Panel8->setFont(Tahoma(18));
  Paint(Panel8, Qt::red);
  QPalette white = Panel8->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  Panel8->setPalette(white);
  // A click on the banner is a click on the photograph (to take it back).
  Panel8->setAttribute(Qt::WA_TransparentForMouseEvents);
  Panel8->hide();

  Unreadable = new QLabel(ImageEnView1);
  Unreadable->setObjectName(QStringLiteral("Unreadable"));
  Unreadable->setAlignment(Qt::AlignCenter);
  Unreadable->setWordWrap(true);
  Unreadable->setFont(Tahoma(14, true));
  Unreadable->setStyleSheet(QStringLiteral("QLabel { color: rgb(170, 0, 0); }"));
  // Like the banner, the notice lets clicks through to the view underneath.
  Unreadable->setAttribute(Qt::WA_TransparentForMouseEvents);
  Unreadable->hide();

  // The hidden list holds the model's view-info lines, refilled by ShowViewInfo.
  imagelist = new QListWidget(ImageEnView1);
  imagelist->setObjectName(QStringLiteral("imagelist"));
  imagelist->hide();

  sPanel1 = new QLabel(this);
  sPanel1->setObjectName(QStringLiteral("sPanel1"));
  sPanel1->setAlignment(Qt::AlignCenter);
  sPanel1->setFont(Tahoma(11));
  BuildBottomBar();
}

void TFrame2::BuildBottomBar() {
  Panel1 = BorderedPanel("Panel1", QColor(87, 87, 87), this);
  Panel1->installEventFilter(this);

  sBitBtn1 = new QToolButton(Panel1);
  sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
  sBitBtn1->setIcon(platform::EyeIcon());
  sBitBtn1->setIconSize(QSize(24, 24));
  connect(sBitBtn1, &QToolButton::clicked, this, &TFrame2::EyeClicked);

  cxCheckBox1 = new QCheckBox(Panel1);
  cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
  connect(cxCheckBox1, &QCheckBox::clicked, this, &TFrame2::cxCheckBox1Click);

  Strip = new ColourStrip(ColourStrip::kCellButtonWidth, Panel1);
  Strip->Bind(&model_.Captions());
  // The strip edits the model's captions on this one view; its Applied signal records them for
  // "apply to all".
  Strip->SetViews({{&model_.Picture(), ImageEnView1}});
  connect(Strip, &ColourStrip::Applied, this, &TFrame2::frameselect);

  Edit1 = new QLineEdit(QStringLiteral("1"), Panel1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setAlignment(Qt::AlignCenter);
  Edit1->setFont(Tahoma(20));
  // Only digits pass, but the empty text passes too; any exception from Edit1Change is shown on
  // the cell and kept inside the slot.
  Edit1->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit1));
  Edit1->setContextMenuPolicy(Qt::PreventContextMenu);  // Edit1ContextPopup: no menu
  Edit1->installEventFilter(this);
  connect(Edit1, &QLineEdit::textChanged, this, [this] {
    try {
      Edit1Change();
    } catch (...) {
      platform::ShowCurrentException(this);
    }
  });

  connect(ImageEnView1, &ZoomView::MouseWheel, this, &TFrame2::ImageEnView1MouseWheel);
  connect(ImageEnView1, &ZoomView::DblClick, this, &TFrame2::ImageEnView1DblClick);
  connect(ImageEnView1, &ZoomView::MouseDown, this, &TFrame2::ImageEnView1MouseDown);
}

void TFrame2::SetViewMargins(const QMargins& margins) {
  margins_ = margins;
  // The view's geometry depends on the margins, so the cell is laid out again at once.
  LayoutCell();
}

void TFrame2::LayoutCell() {
  const int w = width(), h = height();
  Panel7->setGeometry(0, 0, w, h - kBarHeight - kNameHeight);
  const QRect inner = Panel7->contentsRect();
  // The view fills the panel's contents less the fit margins. For example, contents of 400x300
  // with margins 3, 17, 3, 17 leave a 394x266 view.
  ImageEnView1->setGeometry(inner.left() + margins_.left(), inner.top() + margins_.top(),
                            inner.width() - margins_.left() - margins_.right(),
                            inner.height() - margins_.top() - margins_.bottom());
  const QSize view = ImageEnView1->size();
  // The model's client size follows the view, so fit and zoom are computed against the area
  // actually shown.
  model_.View().SetClientSize(view);
  Image1->setGeometry(0, 0, view.width(), view.height());
  Panel8->setGeometry(0, 0, view.width(), kBannerHeight);
  Unreadable->setGeometry(8, kBannerHeight, view.width() - 16, view.height() - kBannerHeight);
  sPanel1->setGeometry(20, h - kBarHeight - kNameHeight, w - 40, kNameHeight);

  Panel1->setGeometry(0, h - kBarHeight, w, kBarHeight);
  // A 31-pixel button centred in the 43-pixel bar sits 6 pixels down.
  sBitBtn1->setGeometry(1, (kBarHeight - 31) / 2, 28, 31);
  cxCheckBox1->setGeometry(33, (kBarHeight - 31) / 2, 39, 31);
  Strip->move((w - Strip->width()) / 2, (kBarHeight - ColourStrip::kButtonHeight) / 2);
  Edit1->setGeometry(w - 1 - 10 - 50, 1 + 5, 50, kBarHeight - 2 - 5 - 4);
}

void TFrame2::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutCell();
}

void TFrame2::RefreshView() { ImageEnView1->update(); }

// ---------------------------------------------------------------- operations

bool TFrame2::LoadPhoto(int index) {
  // Pending events run before the photo list is read, so the request reflects them.
  QCoreApplication::processEvents();
  return LoadPhoto(index, PhotoRequestFor(index));
}

imaging::Image TFrame2::Decode(const PhotoRequest& request) {
  if (prefetch_) {
    // Take waits for a running decode while pumping events; an empty result falls back to decoding
    // here on the GUI thread.
    std::optional<imaging::Image> ready = prefetch_->Take(
        request.path, request.loadedBefore, [] { QCoreApplication::processEvents(); });
    if (ready) return std::move(*ready);
  }
  return station::DecodeCellPhoto(request.path, request.loadedBefore);
}

bool TFrame2::LoadPhoto(int index, const PhotoRequest& request) {
  // A fresh layout first, so the model places the photograph against the current client size.
  LayoutCell();
  Unreadable->hide();
  // The previous photograph's unreadable state is cleared before this one is tried.
  Edit1->setEnabled(true);
  imaging::Image picture;
  try {
    picture = Decode(request);
  } catch (const imaging::ImageError& e) {
    ShowUnreadable(index, request.path, platform::msg::Reason(e.Reason()));
    // The unreadable case returns true as well; it is told apart only by the model's Unreadable
    // state.
    return true;
  }
  bool autoLevels = false;
  // A photograph shown before keeps its name, its overlay and its levels, so autoLevels stays
  // false for it.
  if (!request.loadedBefore) {
    sPanel1->setText(QFileInfo(request.path).fileName());
    if (request.framed) LoadOverlay(request.framePath);
    // aciklama is a Boolean text such as "-1" or "0".
    autoLevels = platform::StrToBool(request.autoLevels);
  }
  model_.PlacePhoto(std::move(picture), index, autoLevels);
  RefreshView();
  return true;
}

// A photograph the cell cannot read never reaches the queue: the cell says
// so and passes it, and its copies cannot be raised until the next photograph.
void TFrame2::ShowUnreadable(int index, const QString& path, const QString& reason) {
  const QString name = QFileInfo(path).fileName();
  model_.PlaceUnreadable(index, name, reason);
  sPanel1->setText(name);
  Unreadable->setText(QStringLiteral("FOTOĞRAF OKUNAMADI\n") + model_.UnreadableText());
  Unreadable->show();
  // The copies go to 0 through Edit1Change, whose CopiesChanged(0) makes the editor untick the
  // photograph; the field is then disabled, so they cannot be raised.
  SetCopiesText(QStringLiteral("0"));
  Edit1->setEnabled(false);
  RefreshView();
}

void TFrame2::LoadOverlay(const QString& path) {
  const imaging::Image frame = imaging::Load(path);
  Image1->setPixmap(QPixmap::fromImage(frame.Q()));
}

void TFrame2::ShowViewInfo(int index) {
  model_.ShowViewInfo(index);
  imagelist->clear();
  imagelist->addItems(model_.ViewInfo());
}

void TFrame2::ShowViewInfoOfAllCells() {
  // A cell without siblings refreshes only its own view info, under its own index.
  if (!cells_) {
    ShowViewInfo(index_);
    return;
  }
  for (int i = 0; i < int(cells_->size()); ++i)
    if (TFrame2* cell = (*cells_)[i]) cell->ShowViewInfo(i);
}

void TFrame2::ApplyFitMode() {
  // Only fit mode 1 fits the view and ticks the fit box; any other mode leaves the cell as it was
  // loaded.
  if (!MainFace || MainFace->FitModeIndex() != 1) return;
  model_.View().Fit();
  cxCheckBox1->setChecked(true);
  ShowViewInfoOfAllCells();
  RefreshView();
}

void TFrame2::ResetCell() {
  model_.Empty();
  Strip->ShowCaptions();
  Unreadable->hide();
  Edit1->setEnabled(true);
  RefreshView();
  // The copies go back to 1 only after the field is enabled again, so the next photograph starts
  // with one print.
  SetCopiesText(QStringLiteral("1"));
}

void TFrame2::frameselect() {
  const station::StripCaptions& c = model_.Captions();
  // The settings keep the order contrast, cyan, magenta, yellow, gamma, copies, which
  // ApplyCopiedSettings reads by index and FormShow resets to "0", "0", "0", "0", "1", "1".
  StationState.CopiedCellSettings = {c.contrast, c.cyan,  c.magenta,
                                     c.yellow,   c.gamma, Edit1->text()};
}

void TFrame2::ApplyCopiedSettings() {
  const auto& copied = StationState.CopiedCellSettings;
  station::StripCaptions c;
  c.contrast = copied[0];
  c.cyan = copied[1];
  c.magenta = copied[2];
  c.yellow = copied[3];
  c.gamma = copied[4];
  Strip->SetCaptions(c);
  // The picture takes the new captions before the copies are read, so a
  // copied copies text that does not convert leaves no caption on screen
  // that the photograph does not show (and the print would).
  station::ApplyColourAdjustments(model_.Picture(), model_.Captions());
  RefreshView();
  // An unreadable cell keeps its copies at 0.
  if (!model_.Unreadable()) SetCopiesText(copied[5]);
}

void TFrame2::SetOverlayVisible(bool visible) { Image1->setVisible(visible); }

bool TFrame2::OverlayVisible() const { return !Image1->isHidden(); }

// A cell counts as passed exactly while its PASS banner is shown.
bool TFrame2::Passed() const { return !Panel8->isHidden(); }

// ---------------------------------------------------------------- handlers

void TFrame2::cxCheckBox1Click() {
  try {
    model_.FitBoxClicked(cxCheckBox1->isChecked());
    ShowViewInfoOfAllCells();
    RefreshView();
  } catch (...) {
    platform::ShowCurrentException(this);
  }
}

void TFrame2::ImageEnView1MouseWheel(int delta, bool* handled) {
  try {
    const bool used = model_.WheelStep(delta, ImageEnView1->hasFocus());
    // The wheel's result is reported only when the view passed a place for it.
    if (handled) *handled = used;
    ShowViewInfoOfAllCells();
    RefreshView();
  } catch (...) {
    platform::ShowCurrentException(this);
  }
}

void TFrame2::ImageEnView1DblClick() {
  try {
    QCoreApplication::processEvents();
    // A double-click resets the strip to default captions and reapplies them to the picture.
    Strip->SetCaptions(station::StripCaptions());
    station::ApplyColourAdjustments(model_.Picture(), model_.Captions());
    RefreshView();
  } catch (...) {
    platform::ShowCurrentException(this);
  }
}

void TFrame2::ImageEnView1MouseDown(Qt::MouseButton button) {
  // Clicks on an unreadable photograph change nothing, so its copies stay 0.
  if (model_.Unreadable()) return;
  try {
    SetCopiesText(station::CopiesAfterPhotoClick(Edit1->text(), station::ClickOf(button)));
  } catch (...) {
    platform::ShowCurrentException(this);
  }
}

void TFrame2::Edit1Change() {
  model_.SetCopies(Edit1->text());
  const std::optional<bool> banner = station::PassBannerShown(Edit1->text());
  // No answer leaves the banner as it is; the copies count is emitted after the banner and the
  // model are updated.
  if (banner) Panel8->setVisible(*banner);
  emit CopiesChanged(platform::StrToInt(Edit1->text()));
}

void TFrame2::Edit1MouseDown(Qt::MouseButton button) {
  try {
    SetCopiesText(station::CopiesAfterFieldClick(Edit1->text(), station::ClickOf(button)));
    update();
  } catch (...) {
    platform::ShowCurrentException(this);
  }
}

// A text set by the cell itself runs the copies change handling here, so
// that its conversion error reaches the caller.
void TFrame2::SetCopiesText(const QString& text) {
  // The same text would change nothing, so no handler runs.
  if (Edit1->text() == text) return;
  {
    // textChanged is blocked so the slot's catch does not absorb the error; Edit1Change runs once,
    // directly, and raises to this method's caller.
    const QSignalBlocker quiet(Edit1);
    Edit1->setText(text);
  }
  Edit1Change();
}

void TFrame2::Image1MouseEnter() {
  if (!FramedPrinting()) return;
  // Entering the overlay hides it and focuses the view, so the photograph can be framed
  // underneath; focus loss, the bar and leaving the cell show it again.
  Image1->hide();
  ImageEnView1->setFocus();
}

void TFrame2::ImageEnView1Exit() {
  if (FramedPrinting()) Image1->show();
}

void TFrame2::Panel1MouseEnter() {
  if (FramedPrinting()) Image1->show();
}

void TFrame2::FrameMouseLeave() {
  if (FramedPrinting()) Image1->show();
}

namespace {

bool IsMiddleButtonEvent(const QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      return static_cast<const QMouseEvent*>(event)->button() == Qt::MiddleButton;
    default:
      return false;
  }
}

}  // namespace

bool TFrame2::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The middle button does nothing on the copies field: the line edit never
  // sees it, so it cannot paste the X selection into the count.
  if (watched == Edit1 && IsMiddleButtonEvent(event)) {
    // A middle press still steps the copies while the field is enabled; returning true keeps every
    // middle-button event from the line edit.
    if (type == QEvent::MouseButtonPress && Edit1->isEnabled()) Edit1MouseDown(Qt::MiddleButton);
    return true;
  }
  // Other presses and double-clicks step the copies but are not consumed, so the line edit still
  // handles them.
  if (watched == Edit1 &&
      (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) &&
      Edit1->isEnabled())
    Edit1MouseDown(static_cast<QMouseEvent*>(event)->button());
  else if (watched == Image1 && type == QEvent::Enter)
    Image1MouseEnter();
  else if (watched == ImageEnView1 && type == QEvent::FocusOut)
    ImageEnView1Exit();
  else if (watched == Panel1 && type == QEvent::Enter)
    Panel1MouseEnter();
  // Everything not consumed above goes on to the watched widget.
  return QWidget::eventFilter(watched, event);
}

void TFrame2::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  FrameMouseLeave();
}
