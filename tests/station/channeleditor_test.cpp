#include "station/channeleditor/channeleditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSqlQuery>
#include <QTableView>
#include <algorithm>
#include <limits>
#include <tuple>

#include "imaging/image.h"
#include "platform/printer/printsetupdialog.h"
#include "platform/profile.h"
#include "printjob/units.h"
#include "station/ayarlar.h"
#include "station/datamodule.h"
#include "station/editor/editorlayout.h"
#include "station/mainwindow/mainwindow.h"
#include "station/stationstate.h"
#include "station/widgets/pictureview.h"
#include "station/widgets/radiogroup.h"
#include "station/widgets/spinedit.h"
#include "station/windowrefs.h"
#include "stationwindows.h"
#include "tests/support/keyboard.h"
#include "tests/support/xserver.h"

using namespace stationtest;
using testsupport::PressKey;
using testsupport::TypeText;

namespace {

class ChannelEditor : public StationWindows {
 protected:
  // The print-setup dialog answers with a printer and paper, confirmed.
  void AnswerPrinter(const QString& printer, int paperWidth, int paperLength) {
    dialogs.printSetupAnswers.push_back([=](platform::PrintSetupChoice& choice) {
      if (!choice.SelectPrinter(printer)) return false;
      choice.SelectPaper(paperWidth, paperLength);
      return true;
    });
  }
  // "YENİ KAYIT", a name, a printer chosen.
  void NewChannel(TForm8* e, const QString& name) {
    Click(e, "sButton2");
    e->KanalAdi->setText(name);
    AnswerPrinter("RaveltPDF-Roll", 1525, 1000);
    Click(e, "btnys");
  }
  static QString SetupFile(const QString& name) { return "KNL/" + name + ".cfg"; }
};

TEST_F(ChannelEditor, NewChannelIsStoredWithItsSetupFile) {
  Start({Channel("Normal 15x10", 0)}, "Normal 15x10");
  ShowMain();
  TForm8* e = OpenEditor();
  EXPECT_FALSE(main->isEnabled());
  EXPECT_EQ(e->windowTitle(), "AYARLAR");
  EXPECT_EQ(e->size(), QSize(1135, 660));
  EXPECT_EQ(e->EditorMode(), "NORM");

  NewChannel(e, "  Paket 6lı \t");
  EXPECT_EQ(e->EditorMode(), "YENİ");
  EXPECT_EQ(e->yaziciadi->text(), "RaveltPDF-Roll");
  EXPECT_EQ(e->rulo->text(), "152");  // 1525 tenths, half to even
  EXPECT_EQ(e->kesimboyu->text(), "100");
  EXPECT_EQ(e->pid->text(), PrinterPosition("RaveltPDF-Roll"));
  // The preview follows the size fields while a channel is entered.
  EXPECT_FALSE(e->ImageEnVect2->IsEmpty());
  EXPECT_EQ(e->ImageEnVect2->Picture().size(), QSize(100, 152));
  e->RadioGroup1->SetItemIndex(1);
  e->stepX->setValue(3);
  e->stepY->setValue(2);
  Click(e, "sButton3");

  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
  EXPECT_EQ(e->EditorMode(), "NORM");
  const auto rows = StoredChannels(folder.path());
  ASSERT_EQ(rows.size(), 2u);
  const Row& r = rows[1];
  EXPECT_EQ(r["kanalismi"].toString(), "Paket 6lı");
  EXPECT_EQ(r["printeradi"].toString(), "RaveltPDF-Roll");
  EXPECT_EQ(r["printerid"].toString(), PrinterPosition("RaveltPDF-Roll"));
  EXPECT_EQ(r["kanalrenk"].toString(), "clBlack");
  EXPECT_EQ(r["aciklama"].toString(), "0");
  EXPECT_EQ(r["sharp"].toInt(), 0);
  EXPECT_EQ(r["hue"].toInt(), 0);
  EXPECT_EQ(r["sat"].toInt(), 0);
  EXPECT_EQ(r["baskieni"].toInt(), 152);
  EXPECT_EQ(r["baskiboyu"].toInt(), 102);
  EXPECT_EQ(r["pwidth"].toInt(), 1520);
  EXPECT_EQ(r["pheight"].toInt(), 1020);
  EXPECT_EQ(r["rulo"].toInt(), 152);
  EXPECT_EQ(r["stepX"].toInt(), 3);
  EXPECT_EQ(r["paket"].toInt(), 1);
  EXPECT_TRUE(QFile::exists(File(SetupFile("Paket 6lı"))));

  // The file brings the chosen printer and paper back, as the server loads it.
  auto reader = printsetup::CreateQXPrinterSetupDialog1();
  EXPECT_EQ(reader->ThisPrinterValues().PrinterName(), "RaveltPDF");
  reader->SetSetupFileName("KNL\\Paket 6lı.cfg");
  reader->LoadSetup();
  EXPECT_EQ(reader->ThisPrinterValues().PrinterName(), "RaveltPDF-Roll");
  EXPECT_EQ(reader->ThisPrinterValues().PaperWidth(), 1525);
}

TEST_F(ChannelEditor, RollWidthFromThePrintersPaper) {
  Start({Channel("A", 0)}, "A");
  ShowMain();
  TForm8* e = OpenEditor();
  Click(e, "sButton1");
  for (auto [tenths, mm] : {std::pair{2100, "210"}, {1525, "152"}, {1535, "154"}}) {
    AnswerPrinter("RaveltPDF", tenths, 1480);
    Click(e, "btnys");
    EXPECT_EQ(e->rulo->text(), mm) << tenths;
    EXPECT_EQ(e->kesimboyu->text(), "148");
  }
  // A cancelled dialog changes nothing.
  Click(e, "btnys");
  EXPECT_EQ(e->rulo->text(), "154");
}

TEST_F(ChannelEditor, SaveRefusals) {
  Start({Channel("Çocuk Özel", 1)}, "Çocuk Özel");
  ShowMain();
  TForm8* e = OpenEditor();

  Click(e, "sButton2");
  e->KanalAdi->setText("   ");
  Click(e, "sButton3");
  EXPECT_EQ(dialogs.messages.value(0), "Lütfen Kanal Adı Giriniz.");

  e->KanalAdi->setText("Yeni");
  Click(e, "sButton3");
  EXPECT_EQ(dialogs.messages.value(1), "Lütfen Yazıcı Seçiniz ve ayarlarını giriniz.");

  // A duplicate in any letter case (Turkish letters too) and of any kind.
  AnswerPrinter("RaveltPDF", 2100, 1480);
  Click(e, "btnys");
  e->KanalAdi->setText(" ÇOCUK özel ");
  Click(e, "sButton3");
  EXPECT_EQ(dialogs.messages.value(2), "Aynı Kanaldan var... Lüften Adı Değiştiriniz.");
  EXPECT_EQ(e->EditorMode(), "YENİ");

  // A name that would leave KNL as a file name.
  for (const char* bad : {"../dışarı", "a/b", "a\\b", "x\x01y"}) {
    e->KanalAdi->setText(QString::fromUtf8(bad));
    Click(e, "sButton3");
    EXPECT_TRUE(dialogs.messages.last().startsWith("Kanal adında")) << bad;
  }
  // A size field that is no whole number stores nothing of the row.
  e->KanalAdi->setText("Yeni");
  e->boslukX->SetText("");
  Click(e, "sButton3");
  EXPECT_EQ(dialogs.errors.size(), 1);
  EXPECT_EQ(e->EditorMode(), "YENİ");
  EXPECT_EQ(StoredChannels(folder.path()).size(), 1u);
  EXPECT_FALSE(QFile::exists(File(SetupFile("Yeni"))));
  EXPECT_EQ(QDir(File("KNL")).entryList(QDir::Files), QStringList{});
}

TEST_F(ChannelEditor, BiometricChannelUsesThePrefixedNameForRowAndFile) {
  Start({Channel("Normal", 0), Channel("Bio - X", 1)}, "Normal");
  ShowMain();
  TForm8* e = OpenEditor();
  NewChannel(e, "Kare");
  e->RadioGroup1->SetItemIndex(1);
  e->Checkbio->click();
  EXPECT_TRUE(e->Checkbio->isChecked());
  Click(e, "sButton3");
  ASSERT_EQ(StoredChannels(folder.path()).size(), 3u);
  EXPECT_EQ(StoredChannels(folder.path())[2]["kanalismi"].toString(), "Bio - Kare");
  EXPECT_TRUE(StoredChannels(folder.path())[2]["biometrik"].toBool());
  EXPECT_TRUE(QFile::exists(File(SetupFile("Bio - Kare"))));

  // A typed name whose prefixed form is taken would make two equal names.
  NewChannel(e, "x");
  e->RadioGroup1->SetItemIndex(1);
  e->Checkbio->click();
  Click(e, "sButton3");
  EXPECT_EQ(dialogs.messages.value(0), "Aynı Kanaldan var... Lüften Adı Değiştiriniz.");
  Click(e, "sButton4");

  // Reopening the editor on the channel loads that file: its printer shows.
  e->close();
  QApplication::processEvents();
  e = OpenEditor();
  ASSERT_TRUE(DataModule5->ADS_kanal.Locate("kanalismi", "Bio - Kare"));
  EXPECT_EQ(e->KanalAdi->text(), "Bio - Kare");
  EXPECT_EQ(e->yaziciadi->text(), "RaveltPDF-Roll");
}

TEST_F(ChannelEditor, EditKeepsOrRefusesTheName) {
  Start({Channel("Normal", 0), Channel("Paket", 1)}, "Normal");
  ShowMain();
  TForm8* e = OpenEditor();
  ASSERT_EQ(e->KanalAdi->text(), "Normal");
  Click(e, "sButton1");
  EXPECT_EQ(e->EditorMode(), "DÜZENLEME");
  // The name unchanged: no duplicate check, the row is written.
  e->baskieni->setValue(60);
  Click(e, "sButton3");
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_EQ(StoredChannels(folder.path())[0]["baskieni"].toInt(), 60);
  EXPECT_EQ(StoredChannels(folder.path())[0]["pwidth"].toInt(), 600);

  // Only the letter case changed: the channel's own row counts.
  Click(e, "sButton1");
  e->KanalAdi->setText("NORMAL");
  Click(e, "sButton3");
  EXPECT_EQ(dialogs.messages.value(0), "Aynı Kanaldan var... Lüften Adı Değiştiriniz.");
  EXPECT_EQ(e->EditorMode(), "DÜZENLEME");
  EXPECT_EQ(StoredChannels(folder.path())[0]["kanalismi"].toString(), "Normal");

  // "İPTAL" shows the stored channel again.
  Click(e, "sButton4");
  EXPECT_EQ(e->EditorMode(), "NORM");
  EXPECT_EQ(e->KanalAdi->text(), "Normal");
}

TEST_F(ChannelEditor, CopyMakesASecondRowWithItsOwnFile) {
  Row source = Channel("Sheet", 2, "clBlue");
  source["index"] = true;
  source["aciklama"] = "-1";
  Start({source}, "Sheet");
  ShowMain();
  TForm8* e = OpenEditor();
  Click(e, "sButton9");
  EXPECT_EQ(e->EditorMode(), "YENİ");
  EXPECT_EQ(e->KanalAdi->text(), "Sheet-kopya");
  Click(e, "sButton3");
  const auto rows = StoredChannels(folder.path());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1]["kanalismi"].toString(), "Sheet-kopya");
  for (const char* column :
       {"printeradi", "kanalrenk", "aciklama",  "sharp",     "hue",     "sat",       "rulo",
        "kesimboyu",  "baskieni",  "baskiboyu", "pwidth",    "pheight", "stepX",     "stepY",
        "boslukX",    "boslukY",   "solbosluk", "ustbosluk", "paket",   "biometrik", "index"}) {
    EXPECT_EQ(rows[1][column].toString(), rows[0][column].toString()) << column;
  }
  EXPECT_TRUE(QFile::exists(File(SetupFile("Sheet-kopya"))));
}

TEST_F(ChannelEditor, DeletingTheLastChannelResetsTheFields) {
  Start({Channel("Tek", 0)}, "Tek");
  ShowMain();
  TForm8* e = OpenEditor();
  Click(e, "sButton5");  // refused
  EXPECT_EQ(dialogs.warnings.value(0), "Tek Kanalını Silmek istediğinize emin misiniz ?");
  EXPECT_EQ(StoredChannels(folder.path()).size(), 1u);

  dialogs.confirmAnswers.push_back(true);
  Click(e, "sButton5");
  EXPECT_TRUE(StoredChannels(folder.path()).empty());
  EXPECT_EQ(e->KanalAdi->text(), "");
  EXPECT_EQ(e->baskieni->Text(), "152");
  EXPECT_EQ(e->baskiboyu->Text(), "102");
  EXPECT_EQ(e->stepX->Text(), "1");
  EXPECT_EQ(e->rulo->text(), "152");  // kept from the deleted channel
  EXPECT_EQ(e->kesimboyu->text(), "1000");
  EXPECT_EQ(e->RadioGroup1->ItemIndex(), 0);
  EXPECT_FALSE(e->sButton1->isEnabled());
  EXPECT_FALSE(e->sButton5->isEnabled());
}

TEST_F(ChannelEditor, EmptyTableDisablesEditAndDeleteUntilTheFirstSave) {
  Start({});
  ShowMain();
  dialogs.messages.clear();
  TForm8* e = OpenEditor();
  EXPECT_FALSE(e->sButton1->isEnabled());
  EXPECT_FALSE(e->sButton5->isEnabled());
  NewChannel(e, "İlk");
  Click(e, "sButton3");
  EXPECT_TRUE(e->sButton1->isEnabled());
  EXPECT_TRUE(e->sButton5->isEnabled());
}

TEST_F(ChannelEditor, KindRuleShowsTheFlagsOfTheKind) {
  Start({Channel("A", 0)}, "A");
  ShowMain();
  TForm8* e = OpenEditor();
  Click(e, "sButton1");
  e->RadioGroup1->SetItemIndex(1);
  EXPECT_FALSE(e->Checkbio->isHidden());
  e->Checkbio->setChecked(true);
  e->RadioGroup1->SetItemIndex(0);
  EXPECT_TRUE(e->Checkbio->isHidden());
  EXPECT_FALSE(e->Checkbio->isChecked());
  e->RadioGroup1->SetItemIndex(2);
  EXPECT_FALSE(e->Checkindex->isHidden());
  e->Checkindex->setChecked(true);
  e->RadioGroup1->SetItemIndex(1);
  EXPECT_TRUE(e->Checkindex->isHidden());
  EXPECT_FALSE(e->Checkindex->isChecked());
}

TEST_F(ChannelEditor, PreviewsFollowModeAndSliders) {
  Start({Channel("A", 0)}, "A");
  ShowMain();
  TForm8* e = OpenEditor();
  // In browse mode a filled size field draws nothing.
  EXPECT_TRUE(e->ImageEnVect2->IsEmpty());
  ASSERT_FALSE(e->ImageEnView2->IsEmpty());
  const QImage atRecordChange = e->ImageEnView2->Picture();
  // Released without moving: neighbourhood 2 instead of 4.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(e->trak1, &release);
  const QImage released = e->ImageEnView2->Picture();
  EXPECT_NE(released, atRecordChange);
  QApplication::sendEvent(e->trak1, &release);
  EXPECT_EQ(e->ImageEnView2->Picture(), released);
  // A keyboard move changes nothing a save writes.
  e->trak1->setValue(9);
  EXPECT_EQ(e->EditorSharp, 3);

  // In mode "YENİ" empty size fields get their defaults when drawn.
  Click(e, "sButton2");
  e->ImageEnVect2->Clear();
  e->kesimboyu->setText("");
  e->rulo->setText("");
  EXPECT_EQ(e->rulo->text(), "152");
  EXPECT_EQ(e->kesimboyu->text(), "100");
  e->ImageEnVect2->Clear();
  Click(e, "sButton6");
  EXPECT_EQ(e->ImageEnVect2->Picture().size(), QSize(100, 152));
}

TEST_F(ChannelEditor, GeneralSettingsKeyFilterAndSave) {
  Start({Channel("A", 0)}, "A");
  platform::WriteProfileString(File("RAVELTPRINT.ini"), ComputerName, "fullscreen", "true");
  platform::WriteProfileString(File("RAVELTPRINT.ini"), ComputerName, "renkvalue", "7");
  platform::WriteProfileString(File("RAVELTPRINT.ini"), ComputerName, "kontrastvalue", "3");
  ShowMain();
  TForm8* e = OpenEditor();
  const QString ini = File("RAVELTPRINT.ini");
  auto key = [&](const char* k) { return platform::ReadProfileString(ini, ComputerName, k); };
  // Showing stores nothing.
  EXPECT_TRUE(e->Checkfull->isChecked());
  EXPECT_EQ(e->renkvalue->text(), "7");
  EXPECT_EQ(e->kontrastvalue->text(), "3");
  EXPECT_EQ(key("renkvalue"), "7");

  auto type = [](QWidget* w, Qt::Key k, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
  };
  e->renkvalue->setFocus();
  e->renkvalue->selectAll();
  type(e->renkvalue, Qt::Key_1, "1");
  type(e->renkvalue, Qt::Key_0, "0");
  EXPECT_EQ(dialogs.messages.value(0), "Invalid key");
  EXPECT_EQ(e->renkvalue->text(), "1");
  type(e->renkvalue, Qt::Key_5, "5");
  type(e->renkvalue, Qt::Key_A, "a");
  EXPECT_EQ(dialogs.messages.size(), 2);
  EXPECT_EQ(e->renkvalue->text(), "15");
  EXPECT_EQ(key("renkvalue"), "15");
  EXPECT_EQ(StationState.ColourStep, 15);

  type(e->kontrastvalue, Qt::Key_Backspace, "\b");
  EXPECT_EQ(e->kontrastvalue->text(), "");
  EXPECT_EQ(key("kontrastvalue"), "1");  // the empty text is replaced by the default
  EXPECT_EQ(StationState.ToneStep, 3);

  e->Checkfull->click();
  EXPECT_EQ(key("fullscreen"), "false");
  EXPECT_FALSE(StationState.FullScreen);
}

TEST_F(ChannelEditor, ClosingShowsTheFocusedChannelInTheMainWindow) {
  Start({Channel("Normal", 0), Channel("Paket", 1)}, "Normal");
  ShowMain();
  TForm8* e = OpenEditor();
  e->cxGrid1->selectRow(1);
  EXPECT_EQ(e->KanalAdi->text(), "Paket");
  // A channel being entered is abandoned.
  Click(e, "sButton2");
  e->KanalAdi->setText("Yarım");
  e->close();
  QApplication::processEvents();
  EXPECT_FALSE(Form8.Exists());
  EXPECT_TRUE(main->isEnabled());
  EXPECT_EQ(StationState.CurrentChannelName, "Paket");
  EXPECT_EQ(main->findChild<QComboBox*>("ComboBox1")->currentText(), "Paket");
  EXPECT_EQ(StoredChannels(folder.path()).size(), 2u);
}

}  // namespace

namespace {

TEST_F(ChannelEditor, SetupFolderThatCannotBeMadeStoresNothing) {
  Start({Channel("A", 0)}, "A");
  QFile blocker(File("KNL"));  // a file where the folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  ShowMain();
  TForm8* e = OpenEditor();
  EXPECT_EQ(dialogs.messages.value(0), "Klasör Oluşturulamadı");  // at show
  EXPECT_EQ(e->windowTitle(), "Klasör Oluşturulamadı");           // at the record change
  Click(e, "sButton1");
  e->baskieni->setValue(77);
  Click(e, "sButton3");
  EXPECT_EQ(dialogs.errors.size(), 1);
  EXPECT_EQ(e->EditorMode(), "DÜZENLEME");
  EXPECT_EQ(StoredChannels(folder.path())[0]["baskieni"].toInt(), 100);
}

}  // namespace

namespace {

TEST_F(ChannelEditor, ColourOutsideTheListIsRefusedAndABadOneDoesNotStopTheClose) {
  Start({Channel("Eski Renk", 0, "$0000FF"), Channel("Bozuk", 0, "mor")}, "Eski Renk");
  ShowMain();
  TForm8* e = OpenEditor();
  EXPECT_EQ(e->ColorBox1->currentIndex(), -1);
  Click(e, "sButton1");
  Click(e, "sButton3");
  EXPECT_EQ(dialogs.messages.value(0), "Lütfen Kanal Rengi Seçiniz.");
  EXPECT_EQ(e->EditorMode(), "DÜZENLEME");
  Click(e, "sButton4");
  e->cxGrid1->selectRow(1);
  ASSERT_EQ(e->KanalAdi->text(), "Bozuk");
  e->close();
  QApplication::processEvents();
  EXPECT_FALSE(Form8.Exists());
  EXPECT_TRUE(main->isEnabled());
  EXPECT_EQ(dialogs.errors.size(), 1);
}

}  // namespace

namespace {

// A new channel whose row the database refuses: the row is not stored and
// the editor keeps what was typed, so the operator can save it again.
TEST_F(ChannelEditor, ARefusedRowKeepsTheTypedChannel) {
  Start({Channel("A", 0)}, "A");
  ShowMain();
  TForm8* e = OpenEditor();
  NewChannel(e, "Yeni");
  e->baskieni->setValue(60);
  QSqlQuery refuse(DataModule5->Baglan_data.Database());
  ASSERT_TRUE(
      refuse.exec("create trigger refuse before insert on kanal "
                  "begin select raise(abort, 'disk full'); end"));
  Click(e, "sButton3");
  EXPECT_EQ(dialogs.errors.size(), 1);
  EXPECT_EQ(StoredChannels(folder.path()).size(), 1u);
  EXPECT_EQ(e->EditorMode(), "YENİ");
  EXPECT_EQ(e->KanalAdi->text(), "Yeni");
  EXPECT_EQ(e->baskieni->Text(), "60");
  EXPECT_EQ(e->yaziciadi->text(), "RaveltPDF-Roll");

  ASSERT_TRUE(refuse.exec("drop trigger refuse"));
  Click(e, "sButton3");
  ASSERT_EQ(StoredChannels(folder.path()).size(), 2u);
  EXPECT_EQ(StoredChannels(folder.path())[1]["kanalismi"].toString(), "Yeni");
  EXPECT_EQ(StoredChannels(folder.path())[1]["baskieni"].toInt(), 60);
}

}  // namespace

namespace {

// The operator's keys in the editor's fields: each key goes to the focused
// field as the keyboard gives it, and Tab leaves the field.
class ChannelEditorKeys : public ChannelEditor {
 protected:
  TForm8* EditFirstChannel() {
    Start({Channel("A", 0)}, "A");
    ShowMain();
    TForm8* e = OpenEditor();
    Click(e, "sButton1");
    e->activateWindow();
    QApplication::setActiveWindow(e);
    return e;
  }
  // Selects the field's text and types text over it, then leaves the field.
  static void TypeAndLeave(QWidget* field, const QString& text) {
    field->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    PressKey(field, Qt::Key_A, "\x01", Qt::ControlModifier);
    TypeText(field, text);
    PressKey(field, Qt::Key_Tab, "\t");
    ASSERT_FALSE(field->hasFocus());
  }
};

TEST_F(ChannelEditorKeys, TypedNumbersKeepEveryKeyAndTakeTheNearestBoundWhenLeft) {
  TForm8* e = EditFirstChannel();
  struct Case {
    station::SpinEdit* field;
    const char* typed;
    const char* left;
  };
  for (const Case& c :
       {Case{e->stepX, "31", "30"}, Case{e->stepY, "0", "1"}, Case{e->boslukX, "45", "30"},
        Case{e->boslukY, "-4", "0"}, Case{e->solbosluk, "007", "7"},
        Case{e->ustbosluk, "99999999999", "30"}, Case{e->baskiboyu, "0", "1"}}) {
    SCOPED_TRACE(c.field->objectName().toStdString() + " " + c.typed);
    TypeAndLeave(c.field, c.typed);
    EXPECT_EQ(c.field->Text(), c.left);
  }
  // The arrows step from the nearest bound, never past it.
  e->ustbosluk->setFocus();
  PressKey(e->ustbosluk, Qt::Key_A, "\x01", Qt::ControlModifier);
  TypeText(e->ustbosluk, "45");
  EXPECT_EQ(e->ustbosluk->Text(), "45");
  PressKey(e->ustbosluk, Qt::Key_Up);
  EXPECT_EQ(e->ustbosluk->Text(), "30");
  PressKey(e->ustbosluk, Qt::Key_Up);
  EXPECT_EQ(e->ustbosluk->Text(), "30");
  PressKey(e->ustbosluk, Qt::Key_Down);
  EXPECT_EQ(e->ustbosluk->Text(), "29");

  TypeAndLeave(e->baskieni, "105");
  Click(e, "sButton3");
  EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("|").toStdString();
  const Row r = StoredChannels(folder.path())[0];
  EXPECT_EQ(r["stepX"].toInt(), 30);
  EXPECT_EQ(r["stepY"].toInt(), 1);
  EXPECT_EQ(r["boslukX"].toInt(), 30);
  EXPECT_EQ(r["boslukY"].toInt(), 0);
  EXPECT_EQ(r["solbosluk"].toInt(), 7);
  EXPECT_EQ(r["ustbosluk"].toInt(), 29);
  EXPECT_EQ(r["baskieni"].toInt(), 105);
  EXPECT_EQ(r["pwidth"].toInt(), 1050);
  EXPECT_EQ(r["baskiboyu"].toInt(), 1);
  EXPECT_EQ(r["pheight"].toInt(), 10);
}

// A text that is no whole number stays as typed and fails the save with the
// conversion error; nothing of it is stored as another number.
TEST_F(ChannelEditorKeys, ATextThatIsNoWholeNumberFailsTheSave) {
  TForm8* e = EditFirstChannel();
  struct Case {
    station::SpinEdit* field;
    const char* typed;
  };
  for (const Case& c : {Case{e->baskieni, "10,5"}, Case{e->baskiboyu, "15.2"}, Case{e->stepX, "2x"},
                        Case{e->boslukY, "1e3"}}) {
    SCOPED_TRACE(c.field->objectName().toStdString() + " " + c.typed);
    const QString before = c.field->Text();
    TypeAndLeave(c.field, c.typed);
    EXPECT_EQ(c.field->Text(), c.typed);
    dialogs.errors.clear();
    Click(e, "sButton6");  // "GÖSTER" says why it cannot draw
    EXPECT_EQ(dialogs.errors,
              QStringList{QStringLiteral("'%1' is not a valid integer value").arg(c.typed)});
    Click(e, "sButton3");
    EXPECT_EQ(dialogs.errors.size(), 2);
    EXPECT_EQ(dialogs.errors.value(1), dialogs.errors.value(0));
    EXPECT_EQ(e->EditorMode(), "DÜZENLEME");
    EXPECT_EQ(StoredChannels(folder.path())[0]["baskieni"].toInt(), 100);
    EXPECT_EQ(StoredChannels(folder.path())[0]["pwidth"].toInt(), 1000);
    EXPECT_EQ(StoredChannels(folder.path())[0]["baskiboyu"].toInt(), 150);
    c.field->SetText(before);
  }
  dialogs.errors.clear();
  Click(e, "sButton3");
  EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("|").toStdString();
  EXPECT_EQ(e->EditorMode(), "NORM");
}

// The Delete key types no character: the settings edits delete with it as
// any edit does, without "Invalid key". On X its key press carries the DEL
// character as text.
TEST_F(ChannelEditorKeys, DeleteInTheSettingsEditsDeletesWithoutAMessage) {
  RUN_ON_X_SERVER(false);
  Start({Channel("A", 0)}, "A");
  platform::WriteProfileString(File("RAVELTPRINT.ini"), ComputerName, "renkvalue", "15");
  platform::WriteProfileString(File("RAVELTPRINT.ini"), ComputerName, "kontrastvalue", "24");
  ShowMain();
  TForm8* e = OpenEditor();
  e->AdvSmoothTabPager1->setCurrentWidget(e->GenelAyarlarPage);
  e->activateWindow();
  QApplication::setActiveWindow(e);
  const QString ini = File("RAVELTPRINT.ini");
  for (auto [edit, key, left] : {std::tuple{e->renkvalue, "renkvalue", "5"},
                                 std::tuple{e->kontrastvalue, "kontrastvalue", "4"}}) {
    SCOPED_TRACE(key);
    edit->setFocus();
    edit->setCursorPosition(0);
    PressKey(edit, Qt::Key_Delete, "\x7f");
    PressKey(edit, Qt::Key_Delete, "\x7f");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    EXPECT_EQ(edit->text(), "");
    // A digit typed into the emptied edit is taken and stored.
    TypeText(edit, left);
    EXPECT_EQ(edit->text(), left);
    EXPECT_EQ(platform::ReadProfileString(ini, ComputerName, key), left);
  }
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
}

}  // namespace

namespace {

// Names that differ only in letter case by the Turkish rules are one
// channel: the second and third are refused and leave no setup file.
TEST_F(ChannelEditor, NamesDifferingOnlyInTurkishLetterCaseAreDuplicates) {
  Start({Channel("A", 0)}, "A");
  ShowMain();
  TForm8* e = OpenEditor();
  NewChannel(e, "Şık Çiçek İğne Işık");
  Click(e, "sButton3");
  ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
  for (const char* other :
       {"şık çiçek iğne ışık", "ŞIK ÇİÇEK İĞNE IŞIK", " ŞıK çİçEK iĞnE ıŞıK "}) {
    SCOPED_TRACE(other);
    dialogs.messages.clear();
    NewChannel(e, QString::fromUtf8(other));
    Click(e, "sButton3");
    EXPECT_EQ(dialogs.messages, QStringList{"Aynı Kanaldan var... Lüften Adı Değiştiriniz."});
    EXPECT_EQ(e->EditorMode(), "YENİ");
    Click(e, "sButton4");
  }
  // Renaming the channel by its letter case alone: its own row matches.
  ASSERT_TRUE(DataModule5->ADS_kanal.Locate("kanalismi", "Şık Çiçek İğne Işık"));
  Click(e, "sButton1");
  dialogs.messages.clear();
  e->KanalAdi->setText("ŞIK ÇİÇEK İĞNE IŞIK");
  Click(e, "sButton3");
  EXPECT_EQ(dialogs.messages, QStringList{"Aynı Kanaldan var... Lüften Adı Değiştiriniz."});
  EXPECT_EQ(e->EditorMode(), "DÜZENLEME");
  Click(e, "sButton4");
  // A dotless I is no dotted i: "IŞIK" and "işik" are two names.
  NewChannel(e, "işik");
  Click(e, "sButton3");
  EXPECT_EQ(e->EditorMode(), "NORM");

  const auto rows = StoredChannels(folder.path());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1]["kanalismi"].toString(), "Şık Çiçek İğne Işık");
  EXPECT_EQ(rows[2]["kanalismi"].toString(), "işik");
  EXPECT_EQ(QDir(File("KNL")).entryList(QDir::Files),
            (QStringList{"işik.cfg", "Şık Çiçek İğne Işık.cfg"}));
}

}  // namespace

namespace {

// A print size typed past its bound is saved at the bound, and every later
// computation on the channel's numbers holds for the sizes the fields take:
// the multi-photo editor's print aspect and cell margins (whose print area
// every job row carries as panelw and panelh), and the server's print pixels.
TEST_F(ChannelEditorKeys, APrintSizePastItsBoundIsSavedAtTheBound) {
  TForm8* e = EditFirstChannel();
  TypeAndLeave(e->baskiboyu, "1468");
  EXPECT_EQ(e->baskiboyu->Text(), "1467");
  TypeAndLeave(e->baskieni, "99999999");
  TypeAndLeave(e->baskiboyu, "1");
  EXPECT_EQ(e->baskieni->Text(), "1467");
  Click(e, "sButton3");
  const Row r = StoredChannels(folder.path())[0];
  EXPECT_EQ(r["baskieni"].toInt(), 1467);
  EXPECT_EQ(r["pwidth"].toInt(), 14670);
  EXPECT_EQ(r["pheight"].toInt(), 10);

  const int longest = e->baskieni->maximum();
  ASSERT_EQ(e->baskiboyu->maximum(), longest);
  ASSERT_EQ(e->baskieni->minimum(), 1);
  for (const auto& [w, h] : {std::pair{longest, 1},
                             {1, longest},
                             {longest, longest},
                             {longest, longest - 1},
                             {1, 1},
                             {152, 102}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    const station::PrintAspect aspect =
        station::ComputePrintAspect(printjob::TenthsOfMm(w), printjob::TenthsOfMm(h));
    ASSERT_GT(aspect.Short, 0);
    EXPECT_LE(static_cast<long double>(aspect.Long) / aspect.Short * 10000,
              std::numeric_limits<int>::max());
    // The cells of the window at its design size and maximised on a large screen.
    for (const QSize cell : {QSize(409, 253), QSize(1260, 980)}) {
      const station::CellFit fit =
          station::FitPhotoCellsToPrintAspect(aspect, cell.width(), cell.height());
      const int most = 2 * std::max(cell.width(), cell.height());
      EXPECT_GE(fit.printAreaWidth, 1);
      EXPECT_LE(fit.printAreaWidth, most);
      EXPECT_GE(fit.printAreaHeight, 1);
      EXPECT_LE(fit.printAreaHeight, most);
    }
    // The server brings the print to page pixels, a picture it can hold.
    EXPECT_LE(qint64(printjob::MmToPixels(w)) * printjob::MmToPixels(h), imaging::kMaxPixels);
  }
  EXPECT_GT(qint64(printjob::MmToPixels(longest + 1)) * printjob::MmToPixels(longest + 1),
            imaging::kMaxPixels);
}

}  // namespace
