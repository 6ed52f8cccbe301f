#include "station/mainwindow/mainwindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/dataset.h"
#include "imaging/imagefile.h"
#include "platform/application.h"
#include "platform/colours.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/programfolder.h"
#include "printjob/channellayout.h"
#include "station/ayarlar.h"
#include "station/biometric/biometricpanel.h"
#include "station/channeleditor/channeleditor.h"
#include "station/datamodule.h"
#include "station/editor/editorlayout.h"
#include "station/editor/multieditor.h"
#include "station/layoutpreview.h"
#include "station/mainwindow/channelinfo.h"
#include "station/printserverlauncher.h"
#include "station/stationstate.h"
#include "station/widgets/clickguard.h"
#include "station/widgets/pictureview.h"
#include "station/widgets/radiogroup.h"
#include "station/widgets/screen.h"
#include "station/windowrefs.h"

using namespace station;

namespace {

// One entry: a blank, then its description and its pattern.
const QString kFrameFilter = QStringLiteral(" (*.png)|*.png");

const QString kKindQuery = QStringLiteral("select *  from kanal where paket=:paketsec");
const QString kAllQuery = QStringLiteral("select *  from kanal");

// The tone of a large button; an invalid or transparent colour (clNone)
// leaves the button untinted. The caption takes black or white, whichever
// stands out on the tone, so that a dark channel colour (clBlack, clNavy)
// does not hide it.
void SetTone(QToolButton* button, const QColor& colour) {
  button->setProperty("tone", colour);
  if (!colour.isValid() || colour.alpha() == 0) {
    button->setStyleSheet(QString());
    return;
  }
  const QColor caption = qGray(colour.rgb()) < 128 ? Qt::white : Qt::black;
  button->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; color: %2; }")
                            .arg(colour.name(), caption.name()));
}

QToolButton* KindButton(const QString& caption, const char* name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setCheckable(true);
  button->setAutoRaise(false);
  button->setMinimumHeight(34);
  return button;
}

QToolButton* BigButton(const QString& caption, const char* name, QStyle::StandardPixmap icon,
                       QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setIconSize(QSize(48, 48));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  QFont font = button->font();
  font.setPointSize(12);
  font.setBold(true);
  button->setFont(font);
  return button;
}

QLabel* InfoLabel(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont font = label->font();
  font.setPointSize(11);
  label->setFont(font);
  return label;
}

}  // namespace

TForm6::TForm6(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(QStringLiteral("MERVAL PRİNT"));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(1096, 593);
  CentreOnScreen(this);
  QPalette silver = palette();
  silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  // Disabled captions stay readable on the silver background, those of the
  // flat kind buttons too.
  silver.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x70, 0x70, 0x70));
  silver.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x88, 0x88, 0x88));
  setPalette(silver);
  setAutoFillBackground(true);
  BuildControls();
  if (!Form6) {
    Form6 = this;
    MainFace = this;
  }
  try {
    FormCreate();
  } catch (...) {
    platform::ShowCurrentException(this);
  }
}

TForm6::~TForm6() {
  if (Form6 != this) return;
  Form6 = nullptr;
  MainFace = nullptr;
}

db::Dataset& TForm6::Kanal() const { return DataModule5->ADS_kanal; }

// ---------------------------------------------------------------- the face

QListWidget* TForm6::PhotoList() const { return fotolist; }
bool TForm6::FramedPrintingTicked() const { return AdvGroupBox1->isChecked(); }
int TForm6::FitModeIndex() const { return Baskimodu->ItemIndex(); }
bool TForm6::AutomaticPrinting() const { return otomatikbaski->isChecked(); }
QString TForm6::PrinterLine() const { return Label2->text(); }
QString TForm6::PaperLine() const { return Label4->text(); }
QString TForm6::ChannelText() const { return ComboBox1->currentText(); }
void TForm6::Enable() { setEnabled(true); }

// ---------------------------------------------------------------- layout

void TForm6::BuildControls() {
  Image1 = new QLabel(QStringLiteral("MERVAL PRİNT"), this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 0, 1096, 166);
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setStyleSheet(QStringLiteral(
      "QLabel { color: white; font: bold 40px; background: qlineargradient(x1:0, y1:0, x2:1, "
      "y2:0, stop:0 #1b2a49, stop:1 #49679c); }"));
  BuildChannelChoice();
  BuildChannelInfo();
  BuildWorkControls();
  Image2 = new QLabel(QStringLiteral("RAVELT"), this);
  Image2->setObjectName("Image2");
  Image2->setGeometry(966, 520, 120, 56);
  Image2->setAlignment(Qt::AlignCenter);
  Image2->setStyleSheet(QStringLiteral("QLabel { color: #1b2a49; font: bold italic 22px; }"));
  renkpaneli = new QWidget(this);
  renkpaneli->setObjectName("renkpaneli");
  renkpaneli->setGeometry(0, 587, 1096, 6);
  renkpaneli->setAutoFillBackground(true);
  QPalette white = renkpaneli->palette();
  white.setColor(QPalette::Window, Qt::white);
  renkpaneli->setPalette(white);
}

void TForm6::BuildChannelChoice() {
  GroupBox5 = new QGroupBox(QStringLiteral("Kanal ve Paket Seçimi"), this);
  GroupBox5->setObjectName("GroupBox5");
  GroupBox5->setGeometry(10, 176, 520, 140);
  pakettool = new QToolBar(GroupBox5);
  pakettool->setObjectName("pakettool");
  pakettool->setGeometry(10, 26, 500, 40);
  btnnormal = KindButton(QStringLiteral("  NORMAL BASKILAR    "), "btnnormal", pakettool);
  btnpaket = KindButton(QStringLiteral("   PAKET BASKILAR    "), "btnpaket", pakettool);
  btnsheet = KindButton(QStringLiteral("   SHEET BASKILAR   "), "btnsheet", pakettool);
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  for (QToolButton* b : {btnnormal, btnpaket, btnsheet}) {
    group->addButton(b);
    pakettool->addWidget(b);
  }
  btnnormal->setChecked(true);
  connect(btnnormal, &QToolButton::clicked, this, &TForm6::btnnormalClick);
  connect(btnpaket, &QToolButton::clicked, this, &TForm6::btnpaketClick);
  connect(btnsheet, &QToolButton::clicked, this, &TForm6::btnsheetClick);

  ComboBox1 = new QComboBox(GroupBox5);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setGeometry(10, 80, 500, 40);
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->lineEdit()->setMaxLength(255);
  QFont tahoma(QStringLiteral("Tahoma"));
  tahoma.setPixelSize(20);
  ComboBox1->setFont(tahoma);
  // Only the operator's changes: a choice from the list or typing.
  connect(ComboBox1, &QComboBox::activated, this, &TForm6::ComboBox1Change);
  connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, &TForm6::ComboBox1Change);
}

void TForm6::BuildChannelInfo() {
  GroupBox1 = new QGroupBox(QStringLiteral("Kanal Bilgileri"), this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(540, 176, 380, 250);
  Label2 = InfoLabel(QStringLiteral("Yazıcı            :"), "Label2", GroupBox1);
  Label4 = InfoLabel(QStringLiteral("Kağıt Ebadı   :"), "Label4", GroupBox1);
  Label1 = InfoLabel(QStringLiteral("Baskı Ebadı   :"), "Label1", GroupBox1);
  Label3 = InfoLabel(QStringLiteral("Paket            :"), "Label3", GroupBox1);
  int y = 26;
  for (QLabel* label : {Label2, Label4, Label1, Label3}) {
    label->setGeometry(12, y, 360, 24);
    y += 28;
  }
  ImageEnVect2 = new PictureView(GroupBox1);
  ImageEnVect2->setObjectName("ImageEnVect2");
  ImageEnVect2->setGeometry(12, 144, 202, 91);
  ImageEnVect2->SetBackground(QColor(48, 48, 48));
}

void TForm6::BuildWorkControls() {
  Baskimodu = new RadioGroup(
      QString(),
      {QStringLiteral("Kağıdı Doldur (..full..)"), QStringLiteral("Kağıda Sığdır (..fit..)")}, 2,
      this);
  Baskimodu->setObjectName("Baskimodu");
  Baskimodu->setGeometry(10, 326, 520, 56);
  Baskimodu->SetItemIndex(0);
  otomatikbaski = new QCheckBox(QStringLiteral("Otomatik Baskı Yap"), this);
  otomatikbaski->setObjectName("otomatikbaski");
  otomatikbaski->setGeometry(14, 390, 250, 26);

  AdvGroupBox1 = new QGroupBox(QStringLiteral("ÇERÇEVELİ BASKI"), this);
  AdvGroupBox1->setObjectName("AdvGroupBox1");
  AdvGroupBox1->setGeometry(930, 176, 156, 170);
  AdvGroupBox1->setCheckable(true);
  AdvGroupBox1->setChecked(false);
  Image3 = new QLabel(AdvGroupBox1);
  Image3->setObjectName("Image3");
  Image3->setGeometry(17, 28, 122, 97);
  Image3->setAlignment(Qt::AlignCenter);
  Image3->hide();
  sBitBtn3 = new QPushButton(QStringLiteral("ÇERÇEVE SEÇ"), AdvGroupBox1);
  sBitBtn3->setObjectName("sBitBtn3");
  sBitBtn3->setGeometry(17, 132, 122, 30);
  // The group enables and disables its contents with its check box.
  connect(AdvGroupBox1, &QGroupBox::toggled, this, &TForm6::AdvGroupBox1CheckBoxClick);
  connect(sBitBtn3, &QPushButton::clicked, this, &TForm6::sBitBtn3Click);
  Image3->installEventFilter(this);

  sBitBtn1 =
      BigButton(QStringLiteral("BASKIYA GEÇ"), "sBitBtn1", QStyle::SP_DialogApplyButton, this);
  sBitBtn1->setGeometry(540, 440, 200, 130);
  station::GuardAgainstRepeatedClicks(sBitBtn1);
  connect(sBitBtn1, &QToolButton::clicked, this, &TForm6::sBitBtn1Click);
  sBitBtn2 = BigButton(QStringLiteral("BİOMETRİK BASKI"), "sBitBtn2",
                       QStyle::SP_FileDialogContentsView, this);
  sBitBtn2->setGeometry(750, 440, 200, 130);
  Button2 = new QPushButton(QStringLiteral("AYARLAR"), this);
  Button2->setObjectName("Button2");
  Button2->setGeometry(10, 530, 150, 40);
  connect(Button2, &QPushButton::clicked, this, &TForm6::Button2Click);
  // The biometric panel may stand over it: the rest of a burst that sent the
  // panel's photograph opens no new panel.
  station::GuardAgainstRepeatedClicks(sBitBtn2);
  connect(sBitBtn2, &QToolButton::clicked, this, &TForm6::sBitBtn2Click);

  fotolist = new QListWidget(this);
  fotolist->setObjectName("fotolist");
  fotolist->hide();

  // The work buttons act on the shown channel: none is shown yet.
  sBitBtn1->setEnabled(false);
  ShowBiometricButton(false);
  databaseWait_ = new QTimer(this);
  databaseWait_->setSingleShot(true);
  databaseWait_->setInterval(1000);
  connect(databaseWait_, &QTimer::timeout, this, [this] {
    try {
      ShowIndexedChannels();
    } catch (...) {
      platform::ShowCurrentException(this);
    }
  });
}

// ---------------------------------------------------------------- lifecycle

void TForm6::FormCreate() {
  platform::EnterProgramFolder();
  ReadComputerName();
  LoadStationSettings();
}

void TForm6::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RunShowHandlerOnce(this, shown_, [this] { FormShow(); });
}

void TForm6::FormShow() {
  ComboBox1->clear();
  if (!DataModule5) return;  // no channels without the data module
  ShowIndexedChannels();
}

// The channels are offered only once their printer indexes are those of
// the printers installed now, so that no job goes out by a stale index.
// While another program holds data.mdb's write lock the window waits for
// it, live, and tries again every second, as the print server does at its
// ticks; the controls that act on channels stay disabled meanwhile.
void TForm6::ShowIndexedChannels() {
  QString refusal;
  if (!RewritePrinterIndexes(*DataModule5, refusal)) {
    WaitForDatabase(refusal);
    return;
  }
  WaitForDatabase(QString());
  db::Dataset& k = Kanal();
  k.Close();
  k.Open();
  FillChannelList();
  k.Locate("kanalismi", StationState.CurrentChannelName);
  // A first start remembers no channel: the table's first is shown, in the
  // list of its kind, so that the kind buttons and Kind name the kind of the
  // listed channels from the start and every row sent carries its channel's
  // kind.
  if (StationState.CurrentChannelName.isEmpty())
    StationState.CurrentChannelName = CurrentKanalName(*DataModule5);
  ShowCurrentChannel();
}

// refusal: why the database cannot be written now; empty when it can.
void TForm6::WaitForDatabase(const QString& refusal) {
  const bool waiting = !refusal.isEmpty();
  for (QWidget* control :
       std::initializer_list<QWidget*>{btnnormal, btnpaket, btnsheet, ComboBox1, Button2})
    control->setEnabled(!waiting);
  ComboBox1->lineEdit()->setPlaceholderText(waiting ? platform::msg::ChannelsAwaitDatabase()
                                                    : QString());
  ComboBox1->setToolTip(
      waiting ? platform::msg::ChannelsAwaitDatabaseWhy(
                    QDir::toNativeSeparators(DataModule5->Baglan_data.FilePath()), refusal)
              : QString());
  if (waiting) databaseWait_->start();
}

void TForm6::FormClose() {
  try {
    SaveStationSettings();
  } catch (...) {
    platform::ShowCurrentException(this);
  }
}

void TForm6::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
  // The program ends with this window: the biometric panels, which leave it
  // enabled, close with it. (A window that disables it keeps it open.)
  for (QWidget* window : QApplication::topLevelWidgets())
    if (qobject_cast<TMainForm*>(window) && window->isVisible()) window->close();
}

void TForm6::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TForm6::FormActivate() {
  ImageEnVect2->repaint();
  GroupBox1->repaint();
}

// ---------------------------------------------------------------- frame picture

bool TForm6::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image3 && event->type() == QEvent::MouseButtonPress)
    Image3MouseDown(static_cast<QMouseEvent*>(event)->button());
  return QWidget::eventFilter(watched, event);
}

void TForm6::AdvGroupBox1CheckBoxClick() { Image3->setVisible(AdvGroupBox1->isChecked()); }

void TForm6::ShowFramePicture(const QString& path) {
  const QPixmap frame = QPixmap::fromImage(imaging::Load(path).Q());
  Image3->setPixmap(frame.scaled(Image3->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TForm6::sBitBtn3Click() {
  const QStringList chosen =
      platform::dialogs().openFiles(this, platform::OpenKind::Png, kFrameFilter, false);
  if (chosen.isEmpty()) return;
  const QString path = QFileInfo(chosen.first()).absoluteFilePath();
  try {
    // A file that is no picture changes neither the frame nor the settings.
    ShowFramePicture(path);
    StationState.FramePath = path;
    SaveStationSettings();
    LoadStationSettings();
  } catch (...) {
    platform::ShowCurrentException(this);
  }
}

void TForm6::Image3MouseDown(Qt::MouseButton button) {
  if (button != Qt::RightButton) return;
  Image3->clear();
  StationState.FramePath.clear();
}

// ---------------------------------------------------------------- channels

void TForm6::FillChannelList() {
  QCoreApplication::processEvents();
  db::Dataset& k = Kanal();
  k.Close();
  k.Open();
  if (k.IsEmpty()) {
    ShowNoChannel();
    for (QLabel* label : {Label2, Label4, Label1, Label3}) label->clear();
    platform::dialogs().showMessage(
        this,
        QStringLiteral("Hiç Yazıcı Kanalınız YOK!!! AYARLAR sekmesinden Kanal Ayarlayınız...."));
    return;
  }
  sBitBtn1->setEnabled(true);
  ComboBox1->clear();
  for (k.First(); !k.Eof(); k.Next()) {
    const QString name = k.FieldByName("kanalismi").AsString();
    ComboBox1->addItem(k.FieldByName("biometrik").AsBoolean() ? QStringLiteral("BİO") + name
                                                              : name);
  }
  ComboBox1->setCurrentIndex(0);
  k.First();
  StationState.CurrentChannel.rulo = k.FieldByName("rulo").AsInteger();
  StationState.CurrentChannel.kesimboyu = k.FieldByName("kesimboyu").AsInteger();
}

void TForm6::OpenKind(int kind) {
  db::Dataset& k = Kanal();
  k.Close();
  k.SetCommandText(kKindQuery);
  k.setParam(QStringLiteral("paketsec"), kind);
  k.Open();
}

void TForm6::PressKindButton(int kind) {
  // The buttons in the order of the kinds.
  QToolButton* buttons[] = {btnnormal, btnpaket, btnsheet};
  if (kind >= ckNormal && kind <= ckSheet) buttons[kind]->setChecked(true);
  pakettool->repaint();
}

void TForm6::ShowCurrentChannel() {
  TStationState& s = StationState;
  // Only an empty table leaves no name: the channel editor closed on one.
  if (s.CurrentChannelName.isEmpty()) {
    ImageEnVect2->Clear();
    ShowNoChannel();
    return;
  }
  ComboBox1->clear();
  ComboBox1->clearEditText();
  db::Dataset& k = Kanal();
  s.Kind = TChannelKind(k.FieldByName("paket").AsInteger());
  OpenKind(int(s.Kind));
  for (k.First(); !k.Eof(); k.Next()) ComboBox1->addItem(k.FieldByName("kanalismi").AsString());
  PressKindButton(int(s.Kind));
  k.First();
  k.Locate("kanalismi", s.CurrentChannelName);
  // With no channel of the kind (an empty table) there is nothing to show.
  if (k.IsEmpty()) {
    ImageEnVect2->Clear();
    ShowNoChannel();
    return;
  }
  sBitBtn1->setEnabled(true);
  ComboBox1->setCurrentIndex(
      ComboBox1->findText(s.CurrentChannelName, Qt::MatchExactly | Qt::MatchCaseSensitive));
  LoadChannelLayout();
  ImageEnVect2->SetPicture(LayoutPreview(s.CurrentChannel, btnsheet->isChecked()).Q());
  const QColor tone = platform::StringToColor(k.FieldByName("kanalrenk").AsString());
  SetTone(sBitBtn1, tone);
  SetTone(sBitBtn2, tone);
  ShowBiometricButton(k.FieldByName("biometrik").AsBoolean());
  if (k.FieldByName("paket").AsInteger() == ckNormal) {
    AdvGroupBox1->setEnabled(true);
    AdvGroupBox1->setChecked(false);
  } else {
    AdvGroupBox1->setEnabled(false);
  }
  if (!s.FramePath.isEmpty() && QFileInfo(s.FramePath).isFile()) {
    // A frame file spoilt since it was chosen is named; the channel is shown all the same.
    try {
      ShowFramePicture(s.FramePath);
    } catch (const imaging::ImageError&) {
      platform::ShowCurrentException(this);
    }
  }
  ShowChannelInfo();
}

// No channel to act on: the box emptied and both work buttons disabled; the
// preview and the information stay as they are.
void TForm6::ShowNoChannel() {
  ComboBox1->clear();
  ComboBox1->clearEditText();
  sBitBtn1->setEnabled(false);
  ShowBiometricButton(false);
}

// "BİOMETRİK BASKI" is enabled exactly for a biometric channel; disabled, it
// loses its tone.
void TForm6::ShowBiometricButton(bool biometric) {
  sBitBtn2->setEnabled(biometric);
  if (!biometric) SetTone(sBitBtn2, Qt::transparent);
}

void TForm6::LoadChannelLayout() {
  StationState.CurrentChannel = printjob::ReadChannelLayout(printjob::DatasetRow(Kanal()));
}

void TForm6::ShowChannelInfo() {
  LoadChannelLayout();
  TStationState& s = StationState;
  s.KindText = KindWords(int(s.Kind), s.KindText);
  db::Dataset& k = Kanal();
  ChannelInfoInput in;
  in.printerName = k.FieldByName("printeradi").AsString();
  in.kind = int(s.Kind);
  in.kindText = s.KindText;
  in.layout = s.CurrentChannel;
  const ChannelInfoTexts t = ChannelInfo(in);
  Label2->setText(t.printer);
  Label4->setText(t.paper);
  Label1->setText(t.printSize);
  Label3->setText(t.package);
  QPalette strip = renkpaneli->palette();
  strip.setColor(QPalette::Window, platform::StringToColor(k.FieldByName("kanalrenk").AsString()));
  renkpaneli->setPalette(strip);
}

void TForm6::KindClicked(int kind) {
  StationState.Kind = TChannelKind(kind);
  OpenKind(kind);
  db::Dataset& k = Kanal();
  k.First();
  if (k.IsEmpty()) {
    // The previous channel's preview and information stay on the screen.
    ShowNoChannel();
    PressKindButton(kind);
    return;
  }
  StationState.CurrentChannelName = k.FieldByName("kanalismi").AsString();
  ShowCurrentChannel();
  ComboBox1->setCurrentIndex(0);
}

void TForm6::btnnormalClick() { KindClicked(ckNormal); }
void TForm6::btnpaketClick() { KindClicked(ckPackage); }
void TForm6::btnsheetClick() { KindClicked(ckSheet); }

void TForm6::ComboBox1Change() {
  ImageEnVect2->Clear();
  const QString name = ComboBox1->currentText();
  if (name.isEmpty()) return;
  StationState.CurrentChannelName = name;
  ShowCurrentChannel();
  Kanal().Locate("kanalismi", StationState.CurrentChannelName);
}

void TForm6::sBitBtn1Click() {
  TStationState& s = StationState;
  db::Dataset& k = Kanal();
  s.CurrentChannel.pwidth = k.FieldByName("pwidth").AsInteger();
  s.CurrentChannel.pheight = k.FieldByName("pheight").AsInteger();
  s.BatchChannelName = k.FieldByName("kanalismi").AsString();
  const QStringList files =
      platform::dialogs().openFiles(this, platform::OpenKind::Pictures, QString(), true);
  if (files.isEmpty()) return;  // OpenPictureDialog1 cancelled
  for (const QString& file : files) {
    QCoreApplication::processEvents();
    auto* item = new QListWidgetItem(QFileInfo(file).absoluteFilePath(), fotolist);
    item->setCheckState(Qt::Unchecked);
  }
  EnsurePrintServerRunning();
  s.JobNumber = db::JobNumber();
  s.PendingFileCount = s.BatchTotal = s.BatchRemaining = int(files.size());
  try {
    station::ComputePrintAspect(s);
    Form1.Open(this)->StartBatch(s.FullScreen);
  } catch (...) {
    platform::ShowCurrentException(this);
  }
}

void TForm6::Button2Click() {
  Form8.Open(this);
  db::Dataset& k = Kanal();
  k.Close();
  k.SetCommandText(kAllQuery);
  k.Open();
}

void TForm6::sBitBtn2Click() {
  const QStringList files =
      platform::dialogs().openFiles(this, platform::OpenKind::Pictures, QString(), false);
  if (!files.isEmpty()) {
    db::Dataset& k = Kanal();
    TStationState& s = StationState;
    // The smaller side is the width, whichever way the channel stores them.
    s.BiometricWidthMm = k.FieldByName("baskieni").AsInteger();
    s.BiometricHeightMm = k.FieldByName("baskiboyu").AsInteger();
    if (s.BiometricWidthMm > s.BiometricHeightMm)
      std::swap(s.BiometricWidthMm, s.BiometricHeightMm);
    TMainForm* panel = MainForm.Open(nullptr);  // the main window stays enabled
    try {
      panel->LoadPhoto(files.front());
    } catch (const imaging::ImageError& e) {
      // A portrait that cannot be read leaves the panel empty; the server is
      // started all the same.
      platform::dialogs().showError(panel, QString::fromUtf8(e.what()));
    } catch (...) {
      platform::ShowCurrentException(panel);
    }
    s.CurrentChannelName = k.FieldByName("kanalismi").AsString();
  }
  EnsurePrintServerRunning();  // also when the dialog was cancelled
}
