#pragma once

#include <QWidget>

#include "station/mainwindowface.h"

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QShowEvent;
class QTimer;
class QToolBar;
class QToolButton;

namespace db {
class Dataset;
}

namespace station {
class PictureView;
class RadioGroup;
}  // namespace station

// The main window: lives for the whole run; closing it saves the settings
// and ends the program. Here the operator picks a print kind and a channel,
// sees the channel's printer, paper, print size and layout, and starts work.
class TForm6 : public QWidget, public MainWindowFace {
  Q_OBJECT

 public:
  explicit TForm6(QWidget* parent = nullptr);
  ~TForm6() override;

  // Decoration.
  QLabel* Image1;  // banner
  QLabel* Image2;  // logo

  // Kind and channel choice.
  QGroupBox* GroupBox5;
  QToolBar* pakettool;
  QToolButton* btnnormal;
  QToolButton* btnpaket;
  QToolButton* btnsheet;
  QComboBox* ComboBox1;

  // Channel information.
  QGroupBox* GroupBox1;
  QLabel* Label2;
  QLabel* Label4;
  QLabel* Label1;
  QLabel* Label3;
  station::PictureView* ImageEnVect2;
  QWidget* renkpaneli;

  // Read by the photo-print windows.
  QListWidget* fotolist;
  station::RadioGroup* Baskimodu;
  QCheckBox* otomatikbaski;
  QGroupBox* AdvGroupBox1;  // its title check box switches framed printing
  QLabel* Image3;           // the frame picture
  QPushButton* sBitBtn3;    // "ÇERÇEVE SEÇ"

  // Starting work.
  QToolButton* sBitBtn1;  // "BASKIYA GEÇ"
  QToolButton* sBitBtn2;  // "BİOMETRİK BASKI"
  QPushButton* Button2;   // "AYARLAR"

  // Channel routines; ShowCurrentChannel is also used by the channel editor
  // when it closes.
  void FillChannelList();
  void ShowCurrentChannel() override;
  void LoadChannelLayout();
  void ShowChannelInfo();

  // The face that the windows it opens see.
  QListWidget* PhotoList() const override;
  bool FramedPrintingTicked() const override;
  int FitModeIndex() const override;
  bool AutomaticPrinting() const override;
  QString PrinterLine() const override;
  QString PaperLine() const override;
  QString ChannelText() const override;
  void Enable() override;

 public slots:
  // Creation handler, run by the constructor: makes the program folder the
  // current directory and reads this computer's settings. An error here is
  // shown in the error box and start-up goes on.
  void FormCreate();
  // Shown once at start: printer indexes, channel list, remembered channel.
  void FormShow();
  // Close handler: saves the settings. A save that fails is shown and the
  // window closes all the same, so the program can always be ended.
  void FormClose();
  void btnnormalClick();
  void btnpaketClick();
  void btnsheetClick();
  void ComboBox1Change();
  // "BASKIYA GEÇ": photographs chosen in OpenPictureDialog1 start a batch in
  // the multi-photo editor, which this window stays disabled for.
  void sBitBtn1Click();
  void Button2Click();
  // "BİOMETRİK BASKI": the portrait chosen, the biometric panel opened on it.
  void sBitBtn2Click();

  // The frame picture: the group's caption check box shows or hides it;
  // "ÇERÇEVE SEÇ" chooses a PNG and saves its path in the settings at once;
  // a right click on the picture empties it (saved with the next save).
  void AdvGroupBox1CheckBoxClick();
  void sBitBtn3Click();
  void Image3MouseDown(Qt::MouseButton button);
  // Activation handler: repaints the layout preview and the channel information.
  void FormActivate();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildChannelChoice();
  void BuildChannelInfo();
  void BuildWorkControls();
  void KindClicked(int kind);
  void PressKindButton(int kind);
  void ShowNoChannel();
  void ShowBiometricButton(bool biometric);
  void OpenKind(int kind);
  void ShowIndexedChannels();
  void WaitForDatabase(const QString& refusal);
  // Image3 shows the picture file path, scaled into it with its proportions
  // and centred. Raises imaging::ImageError naming a file that is no picture.
  void ShowFramePicture(const QString& path);
  db::Dataset& Kanal() const;

  bool shown_ = false;
  QTimer* databaseWait_ = nullptr;  // tries the printer indexes again
};
