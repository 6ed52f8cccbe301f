#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "printsetup/qxprintersetupdialog.h"
#include "station/layoutpreview.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QTableView;

namespace db {
class Dataset;
}

namespace station {
class ChannelGridModel;
class PictureView;
class RadioGroup;
class SpinEdit;
}  // namespace station

// The channel editor: keeps the channels of table kanal and the computer's
// general settings. Opened from the main window, which it disables while it
// is open; closing it saves nothing and shows the channel focused here in
// the main window.
class TForm8 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm8(QWidget* parent = nullptr);
  ~TForm8() override;

  // The modes, held as the caption of Label4.
  static const QString kNorm;
  static const QString kNew;
  static const QString kEdit;
  QString EditorMode() const;

  // The editor's own state.
  bool EditorClosing = false;
  int EditorSharp = 0;
  int EditorHue = 0;
  int EditorSat = 0;

  // Pages.
  QTabWidget* AdvSmoothTabPager1;
  QWidget* KanalGirisiPage;
  QWidget* GenelAyarlarPage;

  // Top bar.
  QWidget* Panel3;
  QPushButton* sButton2;  // "YENİ KAYIT"
  QPushButton* sButton9;  // "YENİ KAYIT KOPYA"
  QPushButton* sButton1;  // "DÜZENLEME MODU"
  QLabel* Label4;         // the mode

  // Editor panel.
  QWidget* Panel2;
  QLineEdit* KanalAdi;
  QPushButton* btnys;  // "Yazıcı Seç"
  QLabel* yaziciadi;
  QLineEdit* pid;
  QComboBox* ColorBox1;
  QTabWidget* sPageControl1;
  station::SpinEdit* baskieni;
  station::SpinEdit* baskiboyu;
  QLineEdit* rulo;
  QLineEdit* kesimboyu;
  station::SpinEdit* stepX;
  station::SpinEdit* stepY;
  station::SpinEdit* boslukX;
  station::SpinEdit* boslukY;
  station::SpinEdit* solbosluk;
  station::SpinEdit* ustbosluk;
  station::RadioGroup* RadioGroup1;
  QCheckBox* Checkbio;
  QCheckBox* Checkindex;
  station::PictureView* ImageEnVect2;  // layout preview
  QPushButton* sButton6;               // "GÖSTER"
  station::PictureView* ImageEnView1;  // the sample unchanged
  station::PictureView* ImageEnView2;  // the sample with the channel's corrections
  QSlider* trak1;
  QSlider* trak2;
  QSlider* trak3;
  QCheckBox* Checkoto;

  // Grid and bottom bar.
  QTableView* cxGrid1;
  QPushButton* sButton5;  // "KANALI SİL"
  QPushButton* sButton4;  // "İPTAL"
  QPushButton* sButton3;  // "KAYDET"

  // General settings page.
  QLineEdit* renkvalue;
  QLineEdit* kontrastvalue;
  QCheckBox* Checkfull;

  std::unique_ptr<printsetup::TQXPrinterSetupDialog> QXPrinterSetupDialog1;

  // The channel layout of the fields: the ten sizes as whole numbers, the
  // spin fields' within their ranges (raises platform::ConvertError for a
  // text that is not one), the print size in tenths of a millimetre and the
  // index flag.
  TChannelLayout FieldLayout() const;

 public slots:
  void FormShow();
  void FormClose();
  void cxGridDBTableView2FocusedRecordChanged();
  void sButton2Click();
  void sButton9Click();
  void sButton1Click();
  void sButton3Click();
  void sButton4Click();
  void sButton5Click();
  void RadioGroup1Click();
  void CheckbioClick();
  void panelleriac();
  void panellerikapat();
  void btnysClick();
  void trak1MouseUp();
  void trak2MouseUp();
  void trak3MouseUp();
  void sButton6Click();
  void ruloChange();
  void kesimboyuChange();
  void stepXChange();
  void stepYChange();
  void boslukXChange();
  void boslukYChange();
  void solboslukChange();
  void ustboslukChange();
  void renkvalueKeyPress(QChar& key);
  void kontrastvalueKeyPress(QChar& key);
  void renkvalueChange();
  void kontrastvalueChange();
  void CheckfullClick();

  // Operations the handlers share.
  void LoadChannelEditor();
  void FillEditorFromChannel(bool withPrinterName);
  void RefreshColourPreview(int neighbourhood);
  // Raises the conversion error of a field that is no number when asked to
  // report it; otherwise such a field leaves the preview as it is.
  void DrawLayoutPreview(bool reportBadField = false);
  void FillGeneralSettings();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildChannelPage();
  QWidget* BuildEditorPanel();
  QWidget* BuildSizesSheet();
  QWidget* BuildColourSheet();
  void BuildSettingsPage();
  void WireHandlers();
  void SetMode(const QString& mode);
  void ResetFields();
  void WriteColumns(const QString& storedName, const TChannelLayout& layout);
  bool NameTaken(const QString& name);
  bool EnsureSetupFolder();
  void LoadChannelSetup(bool atShow);
  void SaveChannelSetup(const QString& storedName);
  void SaveGeneralSettings();
  void AttachDataset();
  void DetachDataset();
  void FocusGridOnCurrentRow();
  void UpdateRecordButtons();

  std::vector<station::SpinEdit*> SpinFields() const;
  db::Dataset& Kanal() const;
  station::ChannelGridModel* grid_model_ = nullptr;
  bool syncing_grid_ = false;
  bool setting_defaults_ = false;
  bool keeping_fields_ = false;  // a failed save cancels its row: no fill
};
