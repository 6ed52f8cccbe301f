#include "station/biometric/biometricpanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <vector>

#include "db/dataset.h"
#include "db/schema.h"
#include "imaging/facefinder.h"
#include "imaging/imagefile.h"
#include "imaging/operations.h"
#include "platform/application.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "printjob/queuerecord.h"
#include "station/biometric/biometricsend.h"
#include "station/biometric/cropview.h"
#include "station/biometric/faceboxview.h"
#include "station/datamodule.h"
#include "station/mainwindowface.h"
#include "station/stationstate.h"
#include "station/widgets/clickguard.h"
#include "station/widgets/colourstrip.h"
#include "station/widgets/radiogroup.h"
#include "station/widgets/screen.h"
#include "station/widgets/spinedit.h"
#include "station/windowrefs.h"

using namespace station;

namespace {

const QString kPackageQuery = QStringLiteral(
    "select *  from kanal where paket=:paketsec and rulo=:rulox and kesimboyu=:kesimboyuy");
constexpr double kSearchDivisor = 10;  // setting one before every search
constexpr int kMoveStep = 5;           // the box buttons move by this
constexpr int kKeyStep = 4;            // the arrow keys move by this

TMainForm::FinderFactory& Factory() {
  static TMainForm::FinderFactory factory;
  return factory;
}

std::unique_ptr<imaging::FaceFinder> DefaultFinder() {
  if (!imaging::FaceFinder::Available()) return nullptr;
  return std::make_unique<imaging::FaceFinder>();
}

// A button whose caption falls on several lines: a long run of blanks
// breaks the line, and each line wraps at the button's width.
class WrapButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    QStringList lines;
    for (const QString& part : text().split(QRegularExpression(QStringLiteral(" {3,}"))))
      if (!part.trimmed().isEmpty()) lines << part.trimmed();
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(rect().adjusted(6, 4, -6, -4), Qt::AlignCenter | Qt::TextWordWrap,
                     lines.join('\n'));
  }
};

QPushButton* Button(const QString& caption, const char* name, QWidget* parent,
                    const QRect& geometry) {
  auto* button = new WrapButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setAutoDefault(false);
  QFont font = button->font();
  font.setBold(true);
  button->setFont(font);
  return button;
}

QLabel* Label(const QString& text, const char* name, QWidget* parent, const QRect& geometry) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  return label;
}

// A copies field whose emptied text stays empty when the field loses the
// focus, as it does to a click on "BASKIYA  GÖNDER": the send reads the empty
// count and fails on it, whether the mouse or Enter sent it.
class CopiesSpinEdit : public SpinEdit {
 public:
  using SpinEdit::SpinEdit;

 protected:
  void focusOutEvent(QFocusEvent* event) override {
    const bool emptied = Text().isEmpty();
    SpinEdit::focusOutEvent(event);
    if (emptied) SetText(QString());
  }
};

SpinEdit* CopiesEdit(const char* name, QWidget* parent, const QRect& geometry) {
  auto* edit = new CopiesSpinEdit(0, 10, parent);
  edit->setObjectName(name);
  edit->setValue(1);
  edit->setGeometry(geometry);
  return edit;
}

CropView* MakeCropView(const char* name, QWidget* parent, const QRect& geometry) {
  auto* view = new CropView(parent);
  view->setObjectName(name);
  view->setGeometry(geometry);
  view->setEnabled(false);
  return view;
}

const QString kChannelByName = QStringLiteral("select * from kanal where kanalismi=:kanal");

// Opens channel on the kanal row named name (exact match), beside the
// channel cursor, so whatever kind the main window lists now; false when no
// channel has the name.
bool OpenChannelNamed(db::Dataset& channel, const QString& name) {
  channel.DeclareFields(db::KanalFields());
  channel.SetCommandText(kChannelByName);
  channel.setParam("kanal", name);
  channel.Open();
  return channel.Locate("kanalismi", name);  // exact: the query matches ignoring case
}

// The layout of the channel of that name; none when no channel has it.
std::optional<printjob::TChannelLayout> ChannelLayoutNamed(const QString& name) {
  if (!DataModule5 || name.isEmpty()) return std::nullopt;
  db::Dataset channel(&DataModule5->Baglan_data, QStringLiteral("kanal"));
  if (!OpenChannelNamed(channel, name)) return std::nullopt;
  return printjob::ReadChannelLayout(printjob::DatasetRow(channel));
}

// The part of a crop that its row prints; the whole crop without a channel.
QRect PrintedPartOn(const imaging::Image& crop,
                    const std::optional<printjob::TChannelLayout>& channel) {
  return channel ? PrintedPart(crop.Size(), *channel) : QRect();
}

// The copies of a spin edit, read back from its text as a decimal number
// within the field's range.
int Copies(const SpinEdit* edit) { return edit->value(); }

}  // namespace

void TMainForm::SetFinderFactory(FinderFactory factory) { Factory() = std::move(factory); }

TMainForm::TMainForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("BİYOMETRİK / VS"));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(932, 633);
  CentreOnScreen(this);
  width_mm_ = StationState.BiometricWidthMm;
  height_mm_ = StationState.BiometricHeightMm;
  kind_ = int(StationState.Kind);
  BuildControls();
  qApp->installEventFilter(this);
  try {
    FormCreate();
  } catch (...) {
    platform::ShowCurrentException(this);
  }
}

TMainForm::~TMainForm() { qApp->removeEventFilter(this); }

// ---------------------------------------------------------------- layout

void TMainForm::BuildControls() {
  Label3 = Label(QString(), "Label3", this, QRect(8, 4, 916, 26));
  QFont title = Label3->font();
  title.setBold(true);
  title.setPointSize(12);
  Label3->setFont(title);
  Label3->setAlignment(Qt::AlignCenter);

  sBitBtn13 = Button(QString(26, ' ') + QStringLiteral("BAY/ BAYAN OTOMATİK") + QString(31, ' ') +
                         QStringLiteral("BİYOMETRİK ALGILA "),
                     "sBitBtn13", this, QRect(8, 34, 401, 69));
  ImageEnVect1 = new FaceBoxView(this);
  ImageEnVect1->setObjectName("ImageEnVect1");
  ImageEnVect1->setGeometry(8, 107, 401, 504);

  BuildCropGroups();

  Baskimodu = new RadioGroup(
      QString(), {QStringLiteral("Standart"), QStringLiteral("Ölçüye Sığdır")}, 2, this);
  Baskimodu->setObjectName("Baskimodu");
  Baskimodu->setGeometry(417, 362, 242, 62);
  Baskimodu->SetItemIndex(0);
  Baskimodu->setEnabled(false);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(417, 437, 242, 43);
  Panel1->setAutoFillBackground(true);
  QPalette grey = Panel1->palette();
  grey.setColor(QPalette::Window, QColor(87, 87, 87));
  Panel1->setPalette(grey);
  // The strip corrects both crops, whether or not the identity photo is wanted.
  Strip = new ColourStrip(ColourStrip::kPanelButtonWidth, Panel1);
  Strip->move((242 - Strip->width()) / 2, (Panel1->height() - ColourStrip::kButtonHeight) / 2);
  Strip->SetViews(
      {{&ImageEnMView1->Thumbnail(), ImageEnMView1}, {&ImageEnMView2->Thumbnail(), ImageEnMView2}});

  BuildBoxButtons();

  sBitBtn12 = Button(QStringLiteral("BAYAN  OTOMATİK  BİYOMETRİK ALGILA   "), "sBitBtn12", this,
                     QRect(725, 488, 199, 58));
  sBitBtn1 = Button(QStringLiteral("BASKIYA  GÖNDER"), "sBitBtn1", this, QRect(725, 553, 199, 58));
  sBitBtn1->setDefault(true);

  CheckListBox1 = new QListWidget(this);
  CheckListBox1->setObjectName("CheckListBox1");
  for (const QString& name : imaging::FaceFinder::ClassifierNames()) {
    auto* item = new QListWidgetItem(name, CheckListBox1);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  CheckListBox1->hide();

  connect(sBitBtn13, &QPushButton::clicked, this, &TMainForm::sBitBtn13Click);
  connect(sBitBtn12, &QPushButton::clicked, this, &TMainForm::sBitBtn12Click);
  connect(Baskimodu, &RadioGroup::Changed, this, &TMainForm::sBitBtn13Click);
  station::GuardAgainstRepeatedClicks(sBitBtn1);
  connect(sBitBtn1, &QPushButton::clicked, this, &TMainForm::sBitBtn1Click);
  connect(AdvGroupBox2, &QGroupBox::clicked, this, &TMainForm::AdvGroupBox2CheckBoxClick);
  connect(CheckListBox1, &QListWidget::itemChanged, this, &TMainForm::CheckListBox1ClickCheck);
  connect(ComboBox3, &QComboBox::currentTextChanged, this, [this] {
    try {
      IdentityChannelChanged();
    } catch (...) {
      platform::ShowCurrentException(this);
    }
  });
  connect(ImageEnVect1, &FaceBoxView::ObjectSelected, this, &TMainForm::ImageEnVect1SelectObject);
  connect(ImageEnVect1, &FaceBoxView::VectorialChanged, this,
          &TMainForm::ImageEnVect1VectorialChanged);
  connect(ImageEnVect1, &FaceBoxView::SpecialKey, this, &TMainForm::ImageEnVect1SpecialKey);
}

void TMainForm::BuildCropGroups() {
  AdvGroupBox1 = new QGroupBox(QStringLiteral("BİYOMETRİK BASKI"), this);
  AdvGroupBox1->setObjectName("AdvGroupBox1");
  AdvGroupBox1->setGeometry(417, 34, 242, 266);
  ComboBox2 = new QComboBox(AdvGroupBox1);
  ComboBox2->setObjectName("ComboBox2");
  ComboBox2->setEditable(true);
  ComboBox2->setGeometry(8, 22, 226, 26);
  ImageEnMView1 = MakeCropView("ImageEnMView1", AdvGroupBox1, QRect(17, 56, 207, 202));
  AdvGroupBox1->setEnabled(false);

  sSpinEdit1 = CopiesEdit("sSpinEdit1", this, QRect(425, 306, 80, 28));
  Label1 = Label(QStringLiteral("Paket Baskı"), "Label1", this, QRect(425, 336, 120, 20));

  AdvGroupBox2 = new QGroupBox(QStringLiteral("VESİKALIK BASKI ?"), this);
  AdvGroupBox2->setObjectName("AdvGroupBox2");
  AdvGroupBox2->setCheckable(true);
  AdvGroupBox2->setChecked(false);
  AdvGroupBox2->setGeometry(667, 34, 257, 26);
  ComboBox3 = new QComboBox(AdvGroupBox2);
  ComboBox3->setObjectName("ComboBox3");
  ComboBox3->setEditable(true);
  ComboBox3->setInsertPolicy(QComboBox::NoInsert);
  ComboBox3->setGeometry(8, 22, 241, 26);
  ComboBox3->hide();
  ImageEnMView2 = MakeCropView("ImageEnMView2", AdvGroupBox2, QRect(25, 56, 207, 202));
  ImageEnMView2->hide();
  sSpinEdit2 = CopiesEdit("sSpinEdit2", AdvGroupBox2, QRect(8, 272, 80, 28));
  Label2 = Label(QStringLiteral("Paket Baskı"), "Label2", AdvGroupBox2, QRect(8, 302, 120, 20));
}

void TMainForm::BuildBoxButtons() {
  Panel7 = new QWidget(this);
  Panel7->setObjectName("Panel7");
  Panel7->setGeometry(417, 488, 300, 123);
  struct Spec {
    QPushButton*& button;
    const char* caption;
    const char* name;
    QRect geometry;
    void (TMainForm::*handler)();
  };
  // Moves on the left as a cross, sizes and turns on the right.
  const Spec specs[] = {
      {sBitBtn2, "▲", "sBitBtn2", QRect(52, 2, 44, 38), &TMainForm::sBitBtn2Click},
      {sBitBtn3, "◀", "sBitBtn3", QRect(4, 42, 44, 38), &TMainForm::sBitBtn3Click},
      {sBitBtn4, "▶", "sBitBtn4", QRect(100, 42, 44, 38), &TMainForm::sBitBtn4Click},
      {sBitBtn5, "▼", "sBitBtn5", QRect(52, 82, 44, 38), &TMainForm::sBitBtn5Click},
      {sBitBtn6, "+", "sBitBtn6", QRect(160, 2, 64, 56), &TMainForm::sBitBtn6Click},
      {sBitBtn7, "−", "sBitBtn7", QRect(160, 62, 64, 58), &TMainForm::sBitBtn7Click},
      {sBitBtn10, "↻", "sBitBtn10", QRect(232, 2, 64, 56), &TMainForm::sBitBtn10Click},
      {sBitBtn11, "↺", "sBitBtn11", QRect(232, 62, 64, 58), &TMainForm::sBitBtn11Click},
  };
  for (const Spec& s : specs) {
    s.button = Button(QString::fromUtf8(s.caption), s.name, Panel7, s.geometry);
    QFont font = s.button->font();
    font.setPointSize(16);
    s.button->setFont(font);
    connect(s.button, &QPushButton::clicked, this, s.handler);
  }
  Panel7->hide();
}

// ---------------------------------------------------------------- lifecycle

void TMainForm::FormCreate() {
  ImageEnMView1->SetSoftShadow(true);
  ImageEnMView2->SetSoftShadow(false);
  const FinderFactory& factory = Factory();
  finder_ = factory ? factory() : DefaultFinder();
  if (!finder_) {
    platform::dialogs().showMessage(this, QStringLiteral("Dosyalardan biri eksik"));
    return;
  }
  {
    const QSignalBlocker quiet(CheckListBox1);
    CheckListBox1->item(0)->setCheckState(Qt::Checked);
  }
  CheckListBox1ClickCheck();
  finder_->SetDivisor(1);
  finder_->SetMinNeighbours(4);
}

void TMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  try {
    FormShow();
  } catch (...) {
    platform::ShowCurrentException(this);
  }
}

void TMainForm::FormShow() {
  ComboBox2->clear();
  ComboBox2->setEditText(MainFace ? MainFace->ChannelText() : QString());
  ComboBox3->clear();
  // The title and the mode group come whether or not the queries succeed.
  auto finish = [this] {
    Baskimodu->setEnabled(HasCropModes(width_mm_, height_mm_));
    Label3->setText(QString::number(width_mm_) + QStringLiteral(" mm x  ") +
                    QString::number(height_mm_) +
                    QStringLiteral(" mm  BİYOMETRİK FOTOĞRAF PANELİ  "));
  };
  try {
    if (DataModule5) {
      db::Dataset& kanal = DataModule5->ADS_kanal;
      // The channel box's text may carry the biometric prefix (at a first
      // start it lists every kind so); the row it stands on is the channel.
      channel_name_ = kanal.FieldByName("kanalismi").AsString();
      bio_channel_ = ChannelLayoutNamed(channel_name_);
      db::Dataset& sorgu = DataModule5->ads_sorgu;
      const int rulo = kanal.FieldByName("rulo").AsInteger();
      const int kesimboyu = kanal.FieldByName("kesimboyu").AsInteger();
      sorgu.Close();
      sorgu.SetCommandText(kPackageQuery);
      sorgu.setParam("paketsec", int(db::ckPackage));
      sorgu.setParam("rulox", rulo);
      sorgu.setParam("kesimboyuy", kesimboyu);
      sorgu.Open();
      for (sorgu.First(); !sorgu.Eof(); sorgu.Next())
        ComboBox3->addItem(sorgu.FieldByName("kanalismi").AsString());
      ComboBox3->setCurrentIndex(0);
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  try {
    FormClose();
  } catch (...) {
    platform::ShowCurrentException(this);
  }
  event->accept();
}

// The channel cursor back on the current channel (sending reads its
// channels beside it and leaves it where it stands).
void TMainForm::FormClose() {
  if (DataModule5 && DataModule5->ADS_kanal.Active())
    DataModule5->ADS_kanal.Locate("kanalismi", StationState.CurrentChannelName);
}

// The form sees every key first: Esc closes the panel from any control, and
// Enter gives the default button unless a button has the focus.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
      static_cast<QWidget*>(watched)->window() != this)
    return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_Escape) {
    close();
    return true;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
      !qobject_cast<QAbstractButton*>(QApplication::focusWidget())) {
    sBitBtn1->click();
    return true;
  }
  return false;
}

void TMainForm::LoadPhoto(const QString& path) {
  ImageEnVect1->RemoveAllObjects();
  ImageEnVect1->SetPhoto(nullptr);
  photo_ = imaging::Image();
  photo_ = imaging::Load(path, true);
  ImageEnVect1->SetPhoto(&photo_);
}

// ---------------------------------------------------------------- finder

void TMainForm::CheckListBox1ClickCheck() {
  if (!finder_) return;
  for (int i = 0; i < CheckListBox1->count(); ++i) {
    const QListWidgetItem* item = CheckListBox1->item(i);
    const QString name = item->text();
    const bool checked = item->checkState() == Qt::Checked;
    if (checked && !finder_->HasClassifier(name))
      finder_->AddClassifier(name);
    else if (!checked && finder_->HasClassifier(name))
      finder_->RemoveClassifier(name);
  }
}

void TMainForm::ClearCrops() {
  ImageEnMView1->RemoveCrop();
  ImageEnMView2->RemoveCrop();
}

bool TMainForm::FindFace(QRect& face) {
  if (!finder_) {
    platform::dialogs().showMessage(
        this, platform::msg::FaceFilesMissing(imaging::FaceFinder::DefaultCascadeFolder()));
    return false;
  }
  finder_->SetDivisor(kSearchDivisor);
  ClearCrops();
  ImageEnVect1->RemoveAllObjects();
  if (photo_.IsNull()) {
    platform::dialogs().showMessage(this, platform::msg::FaceSearchWithoutPhoto());
    return false;
  }
  finder_->Find(imaging::SearchImage(photo_));
  if (finder_->FoundRectangles().empty()) {
    platform::dialogs().showMessage(this, platform::msg::NoFaceFound());
    return false;
  }
  face = finder_->FoundRectangles().front();
  return true;
}

void TMainForm::ShowDetection(const Detection& detection) {
  margins_ = detection.margins;
  TStationState& s = StationState;
  s.ExtraX = margins_.extraX;
  s.ExtraY = margins_.extraY;
  s.BioTopMargin = margins_.bioTop;
  s.BioBottomMargin = margins_.bioBottom;
  s.BioSideMargin = margins_.bioSide;
  s.IdTopMargin = margins_.idTop;
  s.IdBottomMargin = margins_.idBottom;
  s.IdSideMargin = margins_.idSide;
  s.StandardShift = margins_.standardShift;
  ImageEnVect1->AddBox(detection.box);
  CutCrops(detection.crops);
}

// Each crop view shows the part of its crop that is sent and printed, with
// the strip's values: the rows carry them and the server applies them to
// the uncorrected parts, so new crops are shown with them at once.
void TMainForm::CutCrops(const Crops& crops) {
  imaging::Image bio = imaging::Crop(photo_, crops.biometric);
  imaging::Image id = imaging::Crop(photo_, crops.identity);
  const QRect bioPart = PrintedPartOn(bio, bio_channel_);
  const QRect idPart = PrintedPartOn(id, id_channel_);
  ImageEnMView1->SetCrop(std::move(bio), bioPart);
  ImageEnMView2->SetCrop(std::move(id), idPart);
  Strip->ApplyToViews();
}

void TMainForm::IdentityChannelChanged() {
  id_channel_ = ChannelLayoutNamed(ComboBox3->currentText());
  if (!ImageEnMView2->HasCrop()) return;
  ImageEnMView2->ShowPart(PrintedPartOn(ImageEnMView2->AsCut(), id_channel_));
  Strip->ApplyToViews();
}

void TMainForm::sBitBtn13Click() {
  QRect face;
  if (!FindFace(face)) return;
  ShowDetection(Detect(face, width_mm_, height_mm_, CropMode(Baskimodu->ItemIndex())));
}

void TMainForm::sBitBtn12Click() {
  QRect face;
  if (!FindFace(face)) return;
  ShowDetection(DetectFemale(face, margins_));
}

// ---------------------------------------------------------------- the box

void TMainForm::ImageEnVect1SelectObject() { Panel7->show(); }

void TMainForm::ImageEnVect1VectorialChanged() { UpdateCrops(); }

void TMainForm::UpdateCrops() {
  if (ImageEnVect1->SelObjectsCount() != 1) return;
  CutCrops(Recut(ImageEnVect1->Box(), margins_));
}

void TMainForm::ChangeSelectedBox(const std::function<QRect(const QRect&)>& change) {
  if (ImageEnVect1->SelObjectsCount() == 0) return;
  ImageEnVect1->SetBox(change(ImageEnVect1->Box()));
  UpdateCrops();
}

void TMainForm::ImageEnVect1SpecialKey(int key) {
  int dx = 0, dy = 0;
  switch (key) {
    case Qt::Key_Left:
      dx = -kKeyStep;
      break;
    case Qt::Key_Up:
      dy = -kKeyStep;
      break;
    case Qt::Key_Right:
      dx = kKeyStep;
      break;
    case Qt::Key_Down:
      dy = kKeyStep;
      break;
    default:
      break;
  }
  ChangeSelectedBox([dx, dy](const QRect& box) { return MoveBox(box, dx, dy); });
}

void TMainForm::sBitBtn2Click() {
  ChangeSelectedBox([](const QRect& box) { return MoveBox(box, 0, -kMoveStep); });
}
void TMainForm::sBitBtn5Click() {
  ChangeSelectedBox([](const QRect& box) { return MoveBox(box, 0, kMoveStep); });
}
void TMainForm::sBitBtn3Click() {
  ChangeSelectedBox([](const QRect& box) { return MoveBox(box, -kMoveStep, 0); });
}
void TMainForm::sBitBtn4Click() {
  ChangeSelectedBox([](const QRect& box) { return MoveBox(box, kMoveStep, 0); });
}
void TMainForm::sBitBtn6Click() { ChangeSelectedBox(GrowBox); }
void TMainForm::sBitBtn7Click() { ChangeSelectedBox(ShrinkBox); }

// The box and the crops stay; they follow at the next detection or change.
void TMainForm::TurnPhoto(int angle) {
  if (photo_.IsNull()) return;
  imaging::Rotate(photo_, angle);
  ImageEnVect1->SetPhoto(&photo_);
}

void TMainForm::sBitBtn10Click() { TurnPhoto(-90); }
void TMainForm::sBitBtn11Click() { TurnPhoto(90); }

// ---------------------------------------------------------------- identity photo

void TMainForm::AdvGroupBox2CheckBoxClick() {
  const bool on = AdvGroupBox2->isChecked();
  ImageEnMView2->setVisible(on);
  ComboBox3->setVisible(on);
  AdvGroupBox2->resize(AdvGroupBox2->width(), on ? 395 : 25);
  Panel1->resize(on ? 484 : 242, Panel1->height());
}

// ---------------------------------------------------------------- sending

void TMainForm::sBitBtn1Click() {
  bool sent = true;
  try {
    sent = Send();
  } catch (...) {
    close();
    platform::ShowCurrentException(MainWindowWidget());
    return;
  }
  if (sent) close();
}

namespace {

// One row of a send: its crop and the queue record it becomes.
struct OutRow {
  const CropView* crop = nullptr;
  imaging::Image sent;  // the crop's part that goes to the queue
  printjob::TPrintJob job;
};

OutRow Planned(const CropView* crop, const QString& channelName, int copies) {
  OutRow row;
  row.crop = crop;
  row.job.kanalismi = channelName;
  row.job.baskiadet = copies;
  return row;
}

// The columns a row copies from its channel, the current row of kanal.
void TakeChannel(printjob::TPrintJob& job, db::Dataset& kanal) {
  job.layout = printjob::ReadChannelLayout(printjob::DatasetRow(kanal));
  job.layout.index = false;  // sheets only: left unset on these rows
  job.printer = kanal.FieldByName("printerid").AsString();
  job.durum = platform::StrToBool(kanal.FieldByName("aciklama").AsString());
  job.biometrik = kanal.FieldByName("biometrik").AsBoolean();
  job.sharp = kanal.FieldByName("sharp").AsInteger();
  job.hue = kanal.FieldByName("hue").AsInteger();
  job.sat = kanal.FieldByName("sat").AsInteger();
  // The panel is the print itself, in millimetres, the longer side first.
  const QSize panel = PrintPanel(job.layout);
  job.panelw = QString::number(panel.width());
  job.panelh = QString::number(panel.height());
}

// The columns every row of the panel writes alike; kind is the print kind
// the panel was opened with.
void TakePanel(printjob::TPrintJob& job, const StripCaptions& strip, const imaging::Image& crop,
               int kind) {
  job.scrollX = job.scrollY = QStringLiteral("0");
  job.zoom = QStringLiteral("1");
  job.printersagsol = job.printeraltust = QStringLiteral("0");
  job.renkR = platform::StrToInt(strip.cyan);
  job.renkG = platform::StrToInt(strip.magenta);
  job.renkB = platform::StrToInt(strip.yellow);
  job.renkK = strip.contrast;
  job.renkL = strip.gamma;
  job.paket = kind;
  job.orjw = crop.Width();
  job.orjh = crop.Height();
}

}  // namespace

// Every row goes out with its photograph: the crops, the channels and the
// TEMP folder are checked and every crop file is written before the first
// row is posted, and the markers follow the rows that really go.
bool TMainForm::Send() {
  platform::Dialogs& dialogs = platform::dialogs();
  std::vector<OutRow> rows;
  const int bioCopies = Copies(sSpinEdit1);
  if (bioCopies > 0) rows.push_back(Planned(ImageEnMView1, channel_name_, bioCopies));
  if (AdvGroupBox2->isChecked()) {
    const int idCopies = Copies(sSpinEdit2);
    if (idCopies > 0) rows.push_back(Planned(ImageEnMView2, ComboBox3->currentText(), idCopies));
  }
  if (rows.empty()) return true;
  if (ImageEnVect1->ObjectsCount() != 1 || !ImageEnMView1->HasCrop() || !ImageEnMView2->HasCrop()) {
    dialogs.showMessage(this, platform::msg::NoCropToSend());
    return false;
  }

  const StripCaptions& strip = Strip->Captions();
  std::vector<OutRow> known;
  for (OutRow& row : rows) {
    db::Dataset kanal(&DataModule5->Baglan_data, QStringLiteral("kanal"));
    if (!OpenChannelNamed(kanal, row.job.kanalismi)) {
      dialogs.showMessage(this, platform::msg::NoChannelNamed(row.job.kanalismi));
      continue;
    }
    TakeChannel(row.job, kanal);
    // The part of the row's own channel, which the view shows.
    const imaging::Image& cut = row.crop->AsCut();
    row.sent = imaging::Crop(cut, PrintedPart(cut.Size(), row.job.layout));
    TakePanel(row.job, strip, row.sent, kind_);
    known.push_back(row);
  }
  if (known.empty()) return false;

  // Relative to the current directory, which is the program folder.
  const QString temp = QDir::current().absoluteFilePath(QStringLiteral("TEMP"));
  if (!QDir().mkpath(temp)) {
    dialogs.showMessage(this, QStringLiteral("Klasör Oluşturulamadı ") + QStringLiteral("\n") +
                                  QDir::toNativeSeparators(temp) + QStringLiteral("\n") +
                                  platform::msg::NothingSent());
    return false;
  }
  std::vector<OutRow> written;
  for (OutRow& row : known) {
    row.job.baskinorandom = DrawCropJobNumber(temp);
    row.job.yol = CropFile(temp, row.job.baskinorandom);
    try {
      imaging::Save(row.sent, row.job.yol);
    } catch (const imaging::ImageError& e) {
      dialogs.showMessage(this, platform::msg::CropNotWritten(QString::fromUtf8(e.what())));
      continue;
    }
    // A photo batch open in the multi-photo editor keeps its number: its
    // later rows carry it and its end marker is found by it.
    if (!Form1.Exists()) StationState.JobNumber = row.job.baskinorandom;
    written.push_back(row);
  }

  // Both rows reach the queue together or neither does; a row that is not
  // queued leaves no photograph behind.
  db::Dataset& queue = DataModule5->ADS_Baskilistesi;
  const QStringList markers = SendMarkers(int(written.size()));
  try {
    if (!queue.Active()) queue.Open();
    db::Transaction send(*queue.GetConnection());
    for (size_t i = 0; i < written.size(); ++i) {
      printjob::TPrintJob& job = written[i].job;
      job.yataykesik = markers[int(i)];
      queue.Append();
      try {
        printjob::WritePrintJob(queue, job);
        queue.Post();
      } catch (...) {
        queue.Cancel();
        throw;
      }
    }
    send.Commit();
  } catch (...) {
    for (const OutRow& row : written) QFile::remove(row.job.yol);
    throw;
  }
  queue.Close();
  queue.Open();
  return true;
}
