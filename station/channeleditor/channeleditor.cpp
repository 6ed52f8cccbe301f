/*
 * TForm8 is a fixed-size window with two tabs: a channel page, where a grid bound to the channel
 * dataset sits beside an editor panel, and a general settings page. The mode is the text of Label4
 * (NORM, YENİ or DÜZENLEME). NORM shows the grid and the top buttons, and the other two modes show
 * the editor panel and the save and cancel buttons. A show reopens the dataset, fills the editor
 * and only then attaches the dataset callbacks, so that each later cursor move refills the fields
 * and reselects the grid row, while a click on a grid row moves the cursor. Saving checks the
 * fields, writes the printer setup file under KNL and then appends or edits the row. Closing
 * detaches the callbacks and records the focused channel's name in StationState.
 */
#include "station/channeleditor/channeleditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "db/dataset.h"
#include "platform/application.h"
#include "platform/colours.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "printjob/channellayout.h"
#include "printjob/channelname.h"
#include "printjob/units.h"
#include "station/ayarlar.h"
#include "station/channeleditor/channelgrid.h"
#include "station/channeleditor/colourpreview.h"
#include "station/channeleditor/editorrules.h"
#include "station/datamodule.h"
#include "station/mainwindowface.h"
#include "station/printerlist.h"
#include "station/stationstate.h"
#include "station/widgets/pictureview.h"
#include "station/widgets/radiogroup.h"
#include "station/widgets/screen.h"
#include "station/widgets/spinedit.h"
#include "station/windowrefs.h"

using namespace station;

// These three texts are the whole mode state: SetMode writes them into Label4 and EditorMode reads
// them back, so every mode check in this file compares the label's text against these constants.
const QString TForm8::kNorm = QStringLiteral("NORM");
const QString TForm8::kNew = QStringLiteral("YENİ");
const QString TForm8::kEdit = QStringLiteral("DÜZENLEME");

namespace {

// The sample image is loaded again for every colour preview. The setup folder is a relative path,
// so it resolves against the process's current directory.
const QString kSampleFile = QStringLiteral("test.jpg");
const QString kSetupFolder = QStringLiteral("KNL");

QLabel* Caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

QPushButton* Button(const QString& caption, const char* name, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

// A label above its field, as the form lays its size fields out.
QWidget* Labelled(const QString& text, QWidget* field, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(Caption(text, box));
  layout->addWidget(field);
  return box;
}

QSlider* Slider(const char* name, int minimum, int maximum, QWidget* parent) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(name);
  slider->setRange(minimum, maximum);
  slider->setMinimumWidth(360);
  return slider;
}

}  // namespace

// The build order matters: BuildChannelPage creates Label4 and the buttons that SetMode,
// WireHandlers and panellerikapat use, so those run after it. The window starts in NORM with the
// editor panel hidden.
TForm8::TForm8(QWidget* parent)
    : QWidget(parent, Qt::Window),
      QXPrinterSetupDialog1(printsetup::CreateQXPrinterSetupDialog1(this)) {
  setObjectName("Form8");
  setWindowTitle(QStringLiteral("AYARLAR"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(1135, 660);
  CentreOnScreen(this);

  AdvSmoothTabPager1 = new QTabWidget(this);
  AdvSmoothTabPager1->setObjectName("AdvSmoothTabPager1");
  AdvSmoothTabPager1->setGeometry(0, 0, 1135, 660);
  BuildChannelPage();
  BuildSettingsPage();
  WireHandlers();
  SetMode(kNorm);
  panellerikapat();

  // The provider reads the checkbox and the two text fields at each call, so whoever asks gets the
  // values now on screen, not a copy from construction.
  SetChannelEditorSettings([this] {
    return EditorSettings{Checkfull->isChecked(), renkvalue->text(), kontrastvalue->text()};
  });
}

// The provider lambda and the dataset callbacks capture this. Both are removed here so that
// nothing calls into a form being destroyed.
TForm8::~TForm8() {
  SetChannelEditorSettings({});
  DetachDataset();
}

// Every use except DetachDataset assumes that DataModule5 exists.
db::Dataset& TForm8::Kanal() const { return DataModule5->ADS_kanal; }

// These are the eight spin fields that sButton3Click settles before saving. rulo and kesimboyu are
// read-only line edits filled from the printer, so they are not in the list.
std::vector<SpinEdit*> TForm8::SpinFields() const {
  return {baskieni, baskiboyu, stepX, stepY, boslukX, boslukY, solbosluk, ustbosluk};
}

QString TForm8::EditorMode() const { return Label4->text(); }

void TForm8::SetMode(const QString& mode) { Label4->setText(mode); }

// ---------------------------------------------------------------- layout

void TForm8::BuildChannelPage() {
  KanalGirisiPage = new QWidget;
  KanalGirisiPage->setObjectName("KanalGirisiPage");
  AdvSmoothTabPager1->addTab(KanalGirisiPage, QStringLiteral("KANAL GİRİŞİ"));
  auto* page = new QVBoxLayout(KanalGirisiPage);
  page->setContentsMargins(6, 6, 6, 6);

  Panel3 = new QWidget(KanalGirisiPage);
  Panel3->setObjectName("Panel3");
  Panel3->setFixedHeight(48);
  auto* top = new QHBoxLayout(Panel3);
  top->setContentsMargins(0, 0, 0, 0);
  sButton2 = Button(QStringLiteral("YENİ KAYIT"), "sButton2", Panel3);
  sButton9 = Button(QStringLiteral("YENİ KAYIT KOPYA"), "sButton9", Panel3);
  sButton1 = Button(QStringLiteral("DÜZENLEME MODU"), "sButton1", Panel3);
  // The three record buttons share one fixed size, and the stretch after them pushes the mode
  // label to the right edge.
  for (QPushButton* b : {sButton2, sButton9, sButton1}) {
    b->setFixedSize(170, 38);
    top->addWidget(b);
  }
  top->addStretch();
  Label4 = new QLabel(Panel3);
  Label4->setObjectName("Label4");
  QFont modeFont = Label4->font();
  modeFont.setPointSize(14);
  modeFont.setBold(true);
  Label4->setFont(modeFont);
  top->addWidget(Label4);
  page->addWidget(Panel3);

  Panel2 = BuildEditorPanel();
  page->addWidget(Panel2);

  // Grid rows map to dataset records as row = RecNo - 1. Editing in the grid is off, so changes
  // reach the table only through the editor panel.
  cxGrid1 = new ChannelGrid(KanalGirisiPage);
  cxGrid1->setObjectName("cxGrid1");
  grid_model_ = new ChannelGridModel(&Kanal(), cxGrid1);
  cxGrid1->setModel(grid_model_);
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  cxGrid1->setSortingEnabled(false);
  cxGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cxGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cxGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  cxGrid1->horizontalHeader()->setSectionsMovable(false);
  cxGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  cxGrid1->verticalHeader()->setFixedWidth(14);
  page->addWidget(cxGrid1, 1);
  page->addStretch(0);

  auto* bottom = new QWidget(KanalGirisiPage);
  bottom->setObjectName("Panel1");
  bottom->setFixedHeight(48);
  auto* bar = new QHBoxLayout(bottom);
  bar->setContentsMargins(0, 0, 0, 0);
  sButton5 = Button(QStringLiteral("KANALI SİL"), "sButton5", bottom);
  sButton4 = Button(QStringLiteral("İPTAL"), "sButton4", bottom);
  sButton3 = Button(QStringLiteral("KAYDET"), "sButton3", bottom);
  bar->addWidget(sButton5);
  bar->addStretch();
  bar->addWidget(sButton4);
  bar->addWidget(sButton3);
  for (QPushButton* b : {sButton5, sButton4, sButton3}) b->setFixedSize(150, 38);
  page->addWidget(bottom);
}

QWidget* TForm8::BuildEditorPanel() {
  auto* panel = new QWidget(KanalGirisiPage);
  panel->setObjectName("Panel2");
  panel->setFixedHeight(520);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* strip = new QWidget(panel);
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  KanalAdi = new QLineEdit(strip);
  KanalAdi->setObjectName("KanalAdi");
  KanalAdi->setFixedWidth(300);
  btnys = Button(QStringLiteral("Yazıcı Seç"), "btnys", strip);
  btnys->setFixedSize(110, 30);
  yaziciadi = new QLabel(strip);
  yaziciadi->setObjectName("yaziciadi");
  yaziciadi->setMinimumWidth(260);
  // pid stays hidden. It carries the printer index text from btnysClick or from the row into the
  // printerid column.
  pid = new QLineEdit(strip);
  pid->setObjectName("pid");
  pid->setEnabled(false);
  pid->hide();
  ColorBox1 = new QComboBox(strip);
  ColorBox1->setObjectName("ColorBox1");
  // A stored colour missing from this list gives index -1 in FillEditorFromChannel, and
  // sButton3Click refuses to save while the index is below 0.
  ColorBox1->addItems(platform::ColourNames());
  ColorBox1->setFixedWidth(180);
  row->addWidget(Caption(QStringLiteral("Kanal Adı"), strip));
  row->addWidget(KanalAdi);
  row->addWidget(btnys);
  row->addWidget(Caption(QStringLiteral("Yazıcı Adı :"), strip));
  row->addWidget(yaziciadi, 1);
  row->addWidget(Caption(QStringLiteral("Kanal Rengi"), strip));
  row->addWidget(ColorBox1);
  layout->addWidget(strip);

  sPageControl1 = new QTabWidget(panel);
  sPageControl1->setObjectName("sPageControl1");
  sPageControl1->addTab(BuildSizesSheet(), QStringLiteral("     BASKI VE KAĞIT AYARLARI      "));
  sPageControl1->addTab(BuildColourSheet(), QStringLiteral("   RENK AYARLARI"));
  layout->addWidget(sPageControl1, 1);
  return panel;
}

QWidget* TForm8::BuildSizesSheet() {
  auto* sheet = new QWidget;
  sheet->setObjectName("sTabSheet1");
  auto* layout = new QVBoxLayout(sheet);

  auto* fields = new QGridLayout;
  // Each spin gets its own minimum and maximum. The print sizes start at 1, the copy counts at 1
  // and the gaps at 0.
  auto spin = [sheet](const char* name, int minimum, int maximum) {
    auto* edit = new SpinEdit(minimum, maximum, sheet);
    edit->setObjectName(name);
    edit->setFixedWidth(90);
    return edit;
  };
  auto readOnly = [sheet](const char* name) {
    auto* edit = new QLineEdit(sheet);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFixedWidth(90);
    return edit;
  };
  baskieni = spin("baskieni", 1, kLongestPrintMm);
  baskiboyu = spin("baskiboyu", 1, kLongestPrintMm);
  rulo = readOnly("rulo");
  kesimboyu = readOnly("kesimboyu");
  stepX = spin("stepX", 1, kMostCopiesAcross);
  stepY = spin("stepY", 1, kMostCopiesAcross);
  boslukX = spin("boslukX", 0, kWidestGapMm);
  boslukY = spin("boslukY", 0, kWidestGapMm);
  solbosluk = spin("solbosluk", 0, kWidestGapMm);
  ustbosluk = spin("ustbosluk", 0, kWidestGapMm);
  const std::pair<const char*, QWidget*> cells[] = {
      {"Baskı Eni", baskieni}, {"Baskı Boyu", baskiboyu},
      {"Rulo eni (mm)", rulo}, {"Kesim Boyu (mm)", kesimboyu},
      {"Çoğalt X", stepX},     {"Çoğalt Y", stepY},
      {"Ara X", boslukX},      {"Ara Y", boslukY},
      {"Sol Boş", solbosluk},  {"Üst Boş", ustbosluk}};
  // Ten cells in two rows of five: cell i goes to row i / 5 and column i % 5. For example, i = 7
  // (Ara Y) lands in row 1, column 2.
  for (int i = 0; i < 10; ++i) {
    fields->addWidget(Labelled(QString::fromUtf8(cells[i].first), cells[i].second, sheet), i / 5,
                      i % 5);
  }
  auto* upper = new QHBoxLayout;
  upper->addLayout(fields);

  auto* kind = new QVBoxLayout;
  // The selected index is stored as the paket column and compared with ckNormal and ckPackage
  // elsewhere in this file.
  RadioGroup1 = new RadioGroup(QString(),
                               {QStringLiteral("Normal Baskı"), QStringLiteral("Paket Baskı"),
                                QStringLiteral("Sheet Baskı")},
                               3, sheet);
  RadioGroup1->setObjectName("RadioGroup1");
  Checkbio = new QCheckBox(QStringLiteral(" Biometrik için kullan"), sheet);
  Checkbio->setObjectName("Checkbio");
  Checkindex =
      new QCheckBox(QStringLiteral(" İndeksli / Dosya Numarasını Fotoğrafın altına  yazar"), sheet);
  Checkindex->setObjectName("Checkindex");
  kind->addWidget(RadioGroup1);
  kind->addWidget(Checkbio);
  kind->addWidget(Checkindex);
  kind->addStretch();
  upper->addSpacing(20);
  upper->addLayout(kind, 1);

  sButton6 = Button(QStringLiteral("GÖSTER"), "sButton6", sheet);
  sButton6->setFixedSize(110, 38);
  upper->addWidget(sButton6, 0, Qt::AlignBottom);
  layout->addLayout(upper);
  layout->addStretch();

  // The layout preview drawn by DrawLayoutPreview. It is cleared on each focus change and on a new
  // record.
  ImageEnVect2 = new PictureView(sheet);
  ImageEnVect2->setObjectName("ImageEnVect2");
  ImageEnVect2->setFixedSize(1100, 209);
  ImageEnVect2->SetBackground(QColor(48, 48, 48));
  layout->addWidget(ImageEnVect2);
  return sheet;
}

QWidget* TForm8::BuildColourSheet() {
  auto* sheet = new QWidget;
  sheet->setObjectName("sTabSheet2");
  auto* layout = new QHBoxLayout(sheet);
  ImageEnView1 = new PictureView(sheet);
  ImageEnView2 = new PictureView(sheet);
  ImageEnView1->setObjectName("ImageEnView1");
  ImageEnView2->setObjectName("ImageEnView2");
  for (PictureView* view : {ImageEnView1, ImageEnView2}) {
    view->setFixedSize(293, 198);
    view->SetBackground(QColor(48, 48, 48));
    layout->addWidget(view, 0, Qt::AlignTop);
  }
  auto* sliders = new QGridLayout;
  // The slider values are stored in the sharp, hue and sat columns through EditorSharp, EditorHue
  // and EditorSat.
  trak1 = Slider("trak1", 0, 20, sheet);
  trak2 = Slider("trak2", -180, 180, sheet);
  trak3 = Slider("trak3", -100, 100, sheet);
  sliders->addWidget(Caption(QStringLiteral("Sharpen"), sheet), 0, 0);
  sliders->addWidget(trak1, 0, 1);
  sliders->addWidget(Caption(QStringLiteral("Hue"), sheet), 1, 0);
  sliders->addWidget(trak2, 1, 1);
  sliders->addWidget(Caption(QStringLiteral("Saturation"), sheet), 2, 0);
  sliders->addWidget(trak3, 2, 1);
  Checkoto = new QCheckBox(QStringLiteral("Levels Dengele"), sheet);
  Checkoto->setObjectName("Checkoto");
  sliders->addWidget(Checkoto, 3, 1);
  sliders->setRowStretch(4, 1);
  layout->addSpacing(20);
  layout->addLayout(sliders, 1);
  return sheet;
}

// This page uses absolute group-box geometry instead of a layout.
void TForm8::BuildSettingsPage() {
  GenelAyarlarPage = new QWidget;
  GenelAyarlarPage->setObjectName("GenelAyarlarPage");
  AdvSmoothTabPager1->addTab(GenelAyarlarPage, QStringLiteral("GENEL AYARLAR"));
  auto* colour = new QGroupBox(QStringLiteral("Renk"), GenelAyarlarPage);
  colour->setObjectName("GroupBox1");
  colour->setGeometry(20, 20, 300, 110);
  auto* grid = new QGridLayout(colour);
  renkvalue = new QLineEdit(colour);
  kontrastvalue = new QLineEdit(colour);
  renkvalue->setObjectName("renkvalue");
  kontrastvalue->setObjectName("kontrastvalue");
  grid->addWidget(Caption(QStringLiteral("Renk Katsayısı"), colour), 0, 0);
  grid->addWidget(renkvalue, 0, 1);
  grid->addWidget(Caption(QStringLiteral("Kontast Katsayısı"), colour), 1, 0);
  grid->addWidget(kontrastvalue, 1, 1);
  auto* screen = new QGroupBox(QStringLiteral("Baskı Ekranı"), GenelAyarlarPage);
  screen->setObjectName("GroupBox2");
  screen->setGeometry(340, 20, 200, 110);
  auto* box = new QVBoxLayout(screen);
  Checkfull = new QCheckBox(QStringLiteral("Full Screen"), screen);
  Checkfull->setObjectName("Checkfull");
  box->addWidget(Checkfull);
}

// Each signal goes to a handler named after its widget. The settings edits use textEdited and the
// checkbox uses clicked, so filling them from code stores nothing.
void TForm8::WireHandlers() {
  connect(sButton2, &QPushButton::clicked, this, &TForm8::sButton2Click);
  connect(sButton9, &QPushButton::clicked, this, &TForm8::sButton9Click);
  connect(sButton1, &QPushButton::clicked, this, &TForm8::sButton1Click);
  connect(sButton3, &QPushButton::clicked, this, &TForm8::sButton3Click);
  connect(sButton4, &QPushButton::clicked, this, &TForm8::sButton4Click);
  connect(sButton5, &QPushButton::clicked, this, &TForm8::sButton5Click);
  connect(sButton6, &QPushButton::clicked, this, &TForm8::sButton6Click);
  connect(btnys, &QPushButton::clicked, this, &TForm8::btnysClick);
  connect(RadioGroup1, &RadioGroup::Changed, this, &TForm8::RadioGroup1Click);
  connect(Checkbio, &QCheckBox::clicked, this, &TForm8::CheckbioClick);
  connect(rulo, &QLineEdit::textChanged, this, &TForm8::ruloChange);
  connect(kesimboyu, &QLineEdit::textChanged, this, &TForm8::kesimboyuChange);
  // One change handler serves the columns and the two print sizes.
  for (SpinEdit* e : {stepX, baskieni, baskiboyu}) {
    connect(e, &SpinEdit::valueChanged, this, &TForm8::stepXChange);
  }
  connect(stepY, &SpinEdit::valueChanged, this, &TForm8::stepYChange);
  connect(boslukX, &SpinEdit::valueChanged, this, &TForm8::boslukXChange);
  connect(boslukY, &SpinEdit::valueChanged, this, &TForm8::boslukYChange);
  connect(solbosluk, &SpinEdit::valueChanged, this, &TForm8::solboslukChange);
  connect(ustbosluk, &SpinEdit::valueChanged, this, &TForm8::ustboslukChange);
  // Only the operator's changes store the general settings.
  connect(renkvalue, &QLineEdit::textEdited, this, &TForm8::renkvalueChange);
  connect(kontrastvalue, &QLineEdit::textEdited, this, &TForm8::kontrastvalueChange);
  connect(Checkfull, &QCheckBox::clicked, this, &TForm8::CheckfullClick);
  // The sliders are filtered so that the colour preview renders once, on mouse release, rather
  // than on every step. The two settings edits are filtered so that each typed character can be
  // checked before it arrives.
  for (QObject* o :
       {static_cast<QObject*>(trak1), static_cast<QObject*>(trak2), static_cast<QObject*>(trak3),
        static_cast<QObject*>(renkvalue), static_cast<QObject*>(kontrastvalue)}) {
    o->installEventFilter(this);
  }
  // Grid to cursor: a row click moves the dataset to row + 1, because RecNo counts from 1. Its
  // AfterScroll then reselects the same row under syncing_grid_, which makes this handler return
  // at once. For example, a click on row 2 calls SetRecNo(3), and the resulting selectRow(2) does
  // not loop back.
  connect(cxGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (syncing_grid_ || !current.isValid() || !Kanal().Active()) return;
            if (current.row() + 1 != Kanal().RecNo()) Kanal().SetRecNo(current.row() + 1);
          });
}

// The grid follows the channel cursor: each scroll is a focused-row change.
void TForm8::AttachDataset() {
  db::Dataset& k = Kanal();
  k.AfterScroll = [this](db::Dataset&) {
    FocusGridOnCurrentRow();
    cxGridDBTableView2FocusedRecordChanged();
  };
  k.OnDataChange = [this](db::Dataset&) {
    grid_model_->Reload();
    FocusGridOnCurrentRow();
  };
}

// A null data module means there is no dataset left to detach from.
void TForm8::DetachDataset() {
  if (!DataModule5) return;
  Kanal().AfterScroll = nullptr;
  Kanal().OnDataChange = nullptr;
}

// The guard keeps the row selection below from being read as a user click. RecNo 1 selects row 0,
// and an inactive dataset gives -1, which clears the selection.
void TForm8::FocusGridOnCurrentRow() {
  const QScopedValueRollback<bool> guard(syncing_grid_, true);
  const int row = Kanal().Active() ? Kanal().RecNo() - 1 : -1;
  if (row < 0) {
    cxGrid1->selectionModel()->clearSelection();
    return;
  }
  cxGrid1->selectRow(row);
}

// Key presses that type no text return false and reach the edit untouched. For a typed character
// the handler may null the copied QChar, and returning true then swallows the key.
bool TForm8::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == trak1) trak1MouseUp();
    if (watched == trak2) trak2MouseUp();
    if (watched == trak3) trak3MouseUp();
  }
  if (event->type() == QEvent::KeyPress && (watched == renkvalue || watched == kontrastvalue)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!TypesCharacter(key->key(), key->text())) return false;
    QChar c = key->text().at(0);
    if (watched == renkvalue) {
      renkvalueKeyPress(c);
    } else {
      kontrastvalueKeyPress(c);
    }
    return c.isNull();  // a refused key is discarded
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- lifecycle

void TForm8::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

// Clearing EditorClosing lets the fill and preview handlers run again after an earlier close.
void TForm8::FormShow() {
  EditorClosing = false;
  // A fill that fails (a stored setting or colour that does not convert) is
  // shown; the editor still opens and follows the grid.
  try {
    LoadChannelEditor();
  } catch (...) {
    platform::ShowCurrentException(this);
  }
  AttachDataset();
}

// The close is always accepted, whatever FormClose reports.
void TForm8::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

// EditorClosing is set first, so the fills and previews triggered by panellerikapat and by the
// processed events return early. The channel name is read from the cursor's row after those events
// have run.
void TForm8::FormClose() {
  EditorClosing = true;
  panellerikapat();
  DetachDataset();
  if (MainFace) MainFace->Enable();
  QCoreApplication::processEvents();
  StationState.CurrentChannelName = Kanal().FieldByName("kanalismi").AsString();
  // A channel that cannot be shown (a bad colour) is reported; the editor
  // closes all the same.
  try {
    if (MainFace) MainFace->ShowCurrentChannel();
  } catch (...) {
    platform::ShowCurrentException(MainWindowWidget());
  }
}

// The dataset is closed and reopened so that the editor starts from the stored table. On an empty
// table the fields, sample and setup are left alone, but the grid, the general settings and the
// buttons are still refreshed.
void TForm8::LoadChannelEditor() {
  db::Dataset& k = Kanal();
  k.Close();
  k.Open();
  if (!k.IsEmpty()) {
    // true also fills the printer name from the row, and true in LoadChannelSetup reports a folder
    // failure in a message box.
    FillEditorFromChannel(true);
    ImageEnView1->SetPicture(LoadSample(kSampleFile));
    RefreshColourPreview(2);
    LoadChannelSetup(true);
  }
  grid_model_->Reload();
  FocusGridOnCurrentRow();
  FillGeneralSettings();
  UpdateRecordButtons();
}

// Editing and deleting need a channel; the whole table counts, not only the
// channels of the kind the main window listed.
void TForm8::UpdateRecordButtons() {
  // ads_sorgu is shared with NameTaken. Each closes it and sets its own command, so no caller may
  // rely on what it held before.
  db::Dataset& q = DataModule5->ads_sorgu;
  q.Close();
  q.SetCommandText(QStringLiteral("select * from kanal"));
  q.Open();
  const bool any = !q.IsEmpty();
  sButton1->setEnabled(any);
  sButton5->setEnabled(any);
}

// ---------------------------------------------------------------- fills

void TForm8::cxGridDBTableView2FocusedRecordChanged() {
  ImageEnVect2->Clear();
  db::Dataset& k = Kanal();
  if (EditorClosing || keeping_fields_ || k.State() == db::DatasetState::Edit ||
      k.State() == db::DatasetState::Insert || !k.Active() || k.IsEmpty()) {
    return;
  }
  FillEditorFromChannel(false);
  // On a focus change the biometric box shows only for the package kind.
  Checkbio->setVisible(RadioGroup1->ItemIndex() == ckPackage);
  RefreshColourPreview(4);
  LoadChannelSetup(false);
}

// With withPrinterName false the printer name is left for LoadChannelSetup, which takes it from
// the loaded setup. Setting the spin texts fires their change handlers, but DrawLayoutPreview
// returns at once in NORM. An empty aciklama leaves Checkoto as the previous channel left it.
void TForm8::FillEditorFromChannel(bool withPrinterName) {
  db::Dataset& k = Kanal();
  auto text = [&k](const char* column) { return k.FieldByName(column).AsString(); };
  KanalAdi->setText(text("kanalismi"));
  if (withPrinterName) yaziciadi->setText(text("printeradi"));
  pid->setText(text("printerid"));
  ColorBox1->setCurrentIndex(ColorBox1->findText(text("kanalrenk")));
  if (!text("aciklama").isEmpty()) Checkoto->setChecked(platform::StrToBool(text("aciklama")));
  trak1->setValue(k.FieldByName("sharp").AsInteger());
  trak2->setValue(k.FieldByName("hue").AsInteger());
  trak3->setValue(k.FieldByName("sat").AsInteger());
  // The slider values are captured after setValue, so any clamp to a slider's range is what
  // WriteColumns would store.
  EditorSharp = trak1->value();
  EditorHue = trak2->value();
  EditorSat = trak3->value();
  baskieni->SetText(text("baskieni"));
  baskiboyu->SetText(text("baskiboyu"));
  rulo->setText(text("rulo"));
  kesimboyu->setText(text("kesimboyu"));
  stepX->SetText(text("stepX"));
  stepY->SetText(text("stepY"));
  boslukX->SetText(text("boslukX"));
  boslukY->SetText(text("boslukY"));
  solbosluk->SetText(text("solbosluk"));
  ustbosluk->SetText(text("ustbosluk"));
  RadioGroup1->SetItemIndex(k.FieldByName("paket").AsInteger());
  Checkbio->setChecked(k.FieldByName("biometrik").AsBoolean());
  Checkindex->setChecked(k.FieldByName("index").AsBoolean());
}

// The captured values are the ones WriteColumns stores. neighbourhood is passed straight through
// to ColourPreview: 2 at show and on slider release, 4 on a focus change.
void TForm8::RefreshColourPreview(int neighbourhood) {
  EditorSharp = trak1->value();
  EditorHue = trak2->value();
  EditorSat = trak3->value();
  // Every rendering starts again from the unchanged sample.
  ImageEnView2->SetPicture(
      ColourPreview(LoadSample(kSampleFile), EditorSharp, neighbourhood, EditorHue, EditorSat));
}

// setText and setChecked emit neither textEdited nor clicked, so this fill does not store the
// settings back.
void TForm8::FillGeneralSettings() {
  LoadStationSettings();
  Checkfull->setChecked(StationState.FullScreen);
  renkvalue->setText(QString::number(StationState.ColourStep));
  kontrastvalue->setText(QString::number(StationState.ToneStep));
}

// ---------------------------------------------------------------- modes

void TForm8::panelleriac() {
  sButton3->show();
  sButton4->show();
  sButton5->hide();
  Panel2->show();
  Panel3->hide();
  cxGrid1->hide();
}

void TForm8::panellerikapat() {
  sButton3->hide();
  sButton4->hide();
  sButton5->show();
  Panel2->hide();
  Panel3->show();
  SetMode(kNorm);
  cxGrid1->show();
}

// Shared by new record and by deleting the last channel. Each spin text set here fires its change
// handler, which draws only in YENİ or DÜZENLEME.
void TForm8::ResetFields() {
  ColorBox1->setCurrentIndex(0);
  Checkoto->setChecked(false);
  trak1->setValue(0);
  trak2->setValue(0);
  trak3->setValue(0);
  baskieni->SetText(QString::number(kNewPrintWidthMm));
  baskiboyu->SetText(QString::number(kNewPrintLengthMm));
  stepX->SetText("1");
  stepY->SetText("1");
  for (SpinEdit* e : {boslukX, boslukY, solbosluk, ustbosluk}) e->SetText("0");
  RadioGroup1->SetItemIndex(ckNormal);
}

// The mode is YENİ before the fields are reset, so the resets may draw layout previews. The Clear
// at the end removes any such drawing, leaving an empty view.
void TForm8::sButton2Click() {
  pid->clear();
  yaziciadi->clear();
  KanalAdi->clear();
  SetMode(kNew);
  EditorSharp = EditorHue = EditorSat = 0;
  rulo->setText("0");
  kesimboyu->setText("0");
  ResetFields();
  Checkbio->setChecked(false);
  panelleriac();
  ImageEnVect2->Clear();
  ImageEnVect2->Fit();
}

// Copying keeps every field of the focused channel and only renames it. For example, A4 becomes
// A4-kopya, and saving in YENİ appends it as a new row.
void TForm8::sButton9Click() {
  panelleriac();
  SetMode(kNew);
  KanalAdi->setText(KanalAdi->text() + QStringLiteral("-kopya"));
  ImageEnVect2->Fit();
}

// Editing starts from the fields already filled from the focused row.
void TForm8::sButton1Click() {
  panelleriac();
  SetMode(kEdit);
  ImageEnVect2->Fit();
}

// Cancelling abandons what was typed: the fields show the focused channel
// again, so a following edit starts from the stored row.
void TForm8::sButton4Click() {
  panellerikapat();
  SetMode(kNorm);
  cxGridDBTableView2FocusedRecordChanged();
}

// An option that the chosen kind does not offer is hidden and also unchecked, so a hidden choice
// is never saved.
void TForm8::RadioGroup1Click() {
  const int kind = RadioGroup1->ItemIndex();
  Checkbio->setVisible(OffersBiometric(kind));
  if (!OffersBiometric(kind)) Checkbio->setChecked(false);
  Checkindex->setVisible(OffersIndex(kind));
  if (!OffersIndex(kind)) Checkindex->setChecked(false);
}

// Choosing biometric forces the package kind, which in turn keeps the box visible.
void TForm8::CheckbioClick() {
  if (Checkbio->isChecked()) RadioGroup1->SetItemIndex(ckPackage);
}

// ---------------------------------------------------------------- save

TChannelLayout TForm8::FieldLayout() const {
  using platform::StrToInt;
  TChannelLayout v;
  v.rulo = StrToInt(rulo->text());
  v.kesimboyu = StrToInt(kesimboyu->text());
  v.baskieni = baskieni->value();
  v.baskiboyu = baskiboyu->value();
  v.stepX = stepX->value();
  v.stepY = stepY->value();
  v.boslukX = boslukX->value();
  v.boslukY = boslukY->value();
  v.solbosluk = solbosluk->value();
  v.ustbosluk = ustbosluk->value();
  v.pwidth = printjob::TenthsOfMm(v.baskieni);
  v.pheight = printjob::TenthsOfMm(v.baskiboyu);
  v.index = Checkindex->isChecked();
  return v;
}

// Names compare without regard to letter case by the Turkish rules, which
// no collation of SQLite follows (its NOCASE folds the ASCII letters only,
// and no Unicode fold pairs I with ı or İ with i): the names are compared
// here, each stored name against the given one.
bool TForm8::NameTaken(const QString& name) {
  // Every row is scanned, with no filter in the query, so the comparison follows SameChannelName's
  // rules and not the database's.
  db::Dataset& q = DataModule5->ads_sorgu;
  q.Close();
  q.SetCommandText(QStringLiteral("select * from kanal"));
  q.Open();
  for (; !q.Eof(); q.Next()) {
    if (printjob::SameChannelName(q.FieldByName("kanalismi").AsString(), name)) return true;
  }
  return false;
}

// The checks run in order: name, printer, mode, stored file name, colour, field numbers, then
// duplicate names. Each refusal returns before anything is written. Except for a duplicate while
// editing, each refusal re-enables delete when a row exists.
void TForm8::sButton3Click() {
  const QString n = printjob::TrimChannelName(KanalAdi->text());
  const QString mode = EditorMode();
  auto refuse = [this](const QString& message, bool focusName) {
    platform::dialogs().showMessage(this, message);
    if (focusName) KanalAdi->setFocus();
  };
  auto enableDelete = [this] {
    if (Kanal().Active() && !Kanal().IsEmpty()) sButton5->setEnabled(true);
  };
  if (n.isEmpty()) {
    refuse(QStringLiteral("Lütfen Kanal Adı Giriniz."), true);
    return enableDelete();
  }
  if (yaziciadi->text().trimmed().isEmpty()) {
    refuse(QStringLiteral("Lütfen Yazıcı Seçiniz ve ayarlarını giriniz."), false);
    return enableDelete();
  }
  if (mode != kNew && mode != kEdit) return enableDelete();
  // The stored name is derived from the typed text and the biometric choice. It becomes both the
  // kanalismi value and the setup file's name, so it is the one checked as a file name.
  const QString stored = printjob::StoredChannelName(KanalAdi->text(), Checkbio->isChecked());
  if (QString problem = printjob::ChannelFileNameProblem(stored); !problem.isEmpty()) {
    refuse(problem, true);
    return enableDelete();
  }
  if (ColorBox1->currentIndex() < 0) {
    refuse(QStringLiteral("Lütfen Kanal Rengi Seçiniz."), false);
    return enableDelete();
  }
  // Every number is read before anything is written: a bad field stores nothing.
  for (SpinEdit* e : SpinFields()) e->Settle();
  TChannelLayout layout;
  try {
    layout = FieldLayout();
  } catch (...) {
    platform::ShowCurrentException(this);
    return enableDelete();
  }
  const bool editing = mode == kEdit;
  const QString current = Kanal().FieldByName("kanalismi").AsString();
  // Each name that NamesToCheck returns for this mode is checked, with the row's current name
  // passed in when editing. The first one already taken stops the save.
  for (const QString& name : NamesToCheck(n, stored, editing, current)) {
    if (NameTaken(name)) {
      refuse(QStringLiteral("Aynı Kanaldan var... Lüften Adı Değiştiriniz."), true);
      if (!editing) enableDelete();
      return;
    }
  }
  // The setup file first: when it cannot be written the row stays as it was.
  try {
    SaveChannelSetup(stored);
    if (editing) {
      Kanal().Edit();
    } else {
      Kanal().Append();
    }
    WriteColumns(stored, layout);
    Kanal().Post();
  } catch (...) {
    // Cancel runs only if Edit or Append got as far as starting a row. A failure in
    // SaveChannelSetup leaves the dataset browsing and is only reported.
    if (Kanal().State() != db::DatasetState::Browse) {
      // Abandoning the row moves the cursor back; the fields keep what was
      // typed, so the fill that follows the move is held back.
      const QScopedValueRollback<bool> keep(keeping_fields_, true);
      Kanal().Cancel();
    }
    platform::ShowCurrentException(this);
    return;
  }
  // On success the editor closes back to NORM, and both edit and delete are enabled again.
  panellerikapat();
  sButton1->setEnabled(true);
  enableDelete();
}

// aciklama holds -1 or 0 as text, which FillEditorFromChannel reads back with StrToBool. printerid
// gets pid's text as it stands.
void TForm8::WriteColumns(const QString& storedName, const TChannelLayout& layout) {
  printjob::DatasetRow row(Kanal());
  row.SetText("kanalismi", storedName);
  row.SetText("printeradi", yaziciadi->text());
  row.SetText("printerid", pid->text());
  row.SetText("kanalrenk", ColorBox1->currentText());
  row.SetText("aciklama", Checkoto->isChecked() ? QStringLiteral("-1") : QStringLiteral("0"));
  row.SetInteger("sharp", EditorSharp);
  row.SetInteger("hue", EditorHue);
  row.SetInteger("sat", EditorSat);
  printjob::WriteChannelLayout(row, layout);
  row.SetInteger("paket", RadioGroup1->ItemIndex());
  row.SetBoolean("biometrik", Checkbio->isChecked());
}

void TForm8::sButton5Click() {
  // Deleting is allowed only while browsing in NORM with a focused row, and only after the
  // operator confirms.
  if (EditorMode() != kNorm || !Kanal().Active() || Kanal().IsEmpty()) return;
  const QString name = Kanal().FieldByName("kanalismi").AsString();
  if (!platform::dialogs().confirmWarning(
          this, name + QStringLiteral(" Kanalını Silmek istediğinize emin misiniz ?"))) {
    return;
  }
  Kanal().Delete();
  // When rows remain, the fields are left for the dataset's callbacks. Only when the last row is
  // gone are the fields emptied and reset here.
  if (!Kanal().IsEmpty()) return;
  KanalAdi->clear();
  yaziciadi->clear();
  pid->clear();
  ResetFields();
  // With no channel left there is nothing to edit or delete.
  sButton1->setEnabled(false);
  sButton5->setEnabled(false);
}

// ---------------------------------------------------------------- printer

void TForm8::btnysClick() {
  // A cancelled dialog changes nothing. The paper width and length are converted from tenths to
  // millimetres, and the resulting textChanged draws the preview in the editing modes.
  if (!QXPrinterSetupDialog1->Execute()) return;
  QCoreApplication::processEvents();
  auto& values = QXPrinterSetupDialog1->ThisPrinterValues();
  pid->setText(QString::number(PrinterIndexOf(values.PrinterName())));
  yaziciadi->setText(values.PrinterName());
  rulo->setText(QString::number(printjob::TenthsToMm(values.PaperWidth())));
  kesimboyu->setText(QString::number(printjob::TenthsToMm(values.PaperLength())));
}

bool TForm8::EnsureSetupFolder() {
  // True when KNL already exists or was just created in the current directory.
  return QDir(kSetupFolder).exists() || QDir().mkdir(kSetupFolder);
}

// atShow picks how a folder failure is reported: a message box at show, the window title on a
// focus change. Either way the load still goes on.
void TForm8::LoadChannelSetup(bool atShow) {
  if (!EnsureSetupFolder()) {
    if (atShow) {
      platform::dialogs().showMessage(this, QStringLiteral("Klasör Oluşturulamadı"));
    } else {
      setWindowTitle(QStringLiteral("Klasör Oluşturulamadı"));
    }
  }
  // No name, or a stored name that would leave KNL, names no setup file:
  // nothing is opened.
  const QString name = printjob::TrimChannelName(KanalAdi->text());
  const QString file = name.isEmpty() ? QString() : printjob::ChannelSetupFile(name);
  if (!file.isEmpty()) {
    QXPrinterSetupDialog1->SetSetupFileName(file);
    QXPrinterSetupDialog1->LoadSetup();
  }
  // On a focus change the printer name comes from the setup dialog's values after the load, not
  // from the row.
  if (!atShow) yaziciadi->setText(QXPrinterSetupDialog1->ThisPrinterValues().PrinterName());
}

// The setup file is replaced in one step (a temporary file renamed over it),
// so a failed save leaves the previous file as it was.
void TForm8::SaveChannelSetup(const QString& storedName) {
  // A folder failure is only noted in the title. Any exception from SaveSetup reaches
  // sButton3Click's catch before the row is touched.
  if (!EnsureSetupFolder()) setWindowTitle(QStringLiteral("Klasör Oluşturulamadı"));
  QXPrinterSetupDialog1->SetSetupFileName(printjob::ChannelSetupFile(storedName));
  QXPrinterSetupDialog1->SaveSetup();
}

// ---------------------------------------------------------------- previews

void TForm8::trak1MouseUp() { RefreshColourPreview(2); }
void TForm8::trak2MouseUp() { RefreshColourPreview(2); }
void TForm8::trak3MouseUp() { RefreshColourPreview(2); }
// "GÖSTER" says why it cannot draw; a change of one field draws only once
// every field reads as a number.
void TForm8::sButton6Click() {
  // true makes DrawLayoutPreview rethrow a field that does not convert, and this handler reports
  // it.
  try {
    DrawLayoutPreview(true);
  } catch (...) {
    platform::ShowCurrentException(this);
  }
}
// Every layout field change redraws with reportBadField false, so half-typed numbers draw nothing
// and raise no message.
void TForm8::ruloChange() { DrawLayoutPreview(); }
void TForm8::kesimboyuChange() { DrawLayoutPreview(); }
void TForm8::stepXChange() { DrawLayoutPreview(); }
void TForm8::stepYChange() { DrawLayoutPreview(); }
void TForm8::boslukXChange() { DrawLayoutPreview(); }
void TForm8::boslukYChange() { DrawLayoutPreview(); }
void TForm8::solboslukChange() { DrawLayoutPreview(); }
void TForm8::ustboslukChange() { DrawLayoutPreview(); }

// Drawing happens only in YENİ or DÜZENLEME and never while closing. setting_defaults_ also stops
// the re-entry caused by the default texts set below.
void TForm8::DrawLayoutPreview(bool reportBadField) {
  if (EditorClosing || setting_defaults_) return;
  if (EditorMode() != kEdit && EditorMode() != kNew) return;
  {
    // The defaults are changes of their fields too; one drawing follows them all.
    const QScopedValueRollback<bool> guard(setting_defaults_, true);
    if (rulo->text().isEmpty()) rulo->setText(QString::number(kPreviewRollMm));
    if (kesimboyu->text().isEmpty()) kesimboyu->setText(QString::number(kPreviewCutMm));
    const std::pair<SpinEdit*, const char*> defaults[] = {
        {baskieni, "1"}, {baskiboyu, "1"}, {stepX, "1"},     {stepY, "1"},
        {boslukX, "0"},  {boslukY, "0"},   {solbosluk, "0"}, {ustbosluk, "0"}};
    // Only empty fields get a default. For example, an emptied stepX becomes 1 and an emptied
    // boslukX becomes 0, while filled fields keep their text even if it does not convert.
    for (auto [field, text] : defaults) {
      if (field->Text().isEmpty()) field->SetText(text);
    }
  }
  TChannelLayout layout;
  try {
    layout = FieldLayout();
  } catch (const platform::ConvertError&) {
    // Only a conversion error is treated here. Any other exception leaves this method whatever the
    // flag.
    if (reportBadField) throw;
    return;
  }
  // The layout is drawn with false as LayoutPreview's second argument and then fitted to the view.
  ImageEnVect2->SetPicture(LayoutPreview(layout, false).Q());
  ImageEnVect2->Fit();
}

// ---------------------------------------------------------------- settings

void TForm8::renkvalueKeyPress(QChar& key) {
  // A refused character is reported and nulled, and eventFilter then discards the key.
  if (AcceptedSettingsKey(key)) return;
  platform::dialogs().showMessage(this, QStringLiteral("Invalid key"));
  key = QChar();
}

// The contrast field follows exactly the same key rule as the colour field.
void TForm8::kontrastvalueKeyPress(QChar& key) { renkvalueKeyPress(key); }

// The settings are stored and read straight back into StationState, the same load
// FillGeneralSettings uses before showing them.
void TForm8::SaveGeneralSettings() {
  SaveStationSettings();
  LoadStationSettings();
}

// Each of the three changes stores all the general settings, not just the one that changed.
void TForm8::renkvalueChange() { SaveGeneralSettings(); }
void TForm8::kontrastvalueChange() { SaveGeneralSettings(); }
void TForm8::CheckfullClick() { SaveGeneralSettings(); }
