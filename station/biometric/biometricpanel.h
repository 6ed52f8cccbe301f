#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "imaging/image.h"
#include "printjob/channellayout.h"
#include "station/biometric/biometriccrops.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace imaging {
class FaceFinder;
}

namespace station {
class ColourStrip;
class CropView;
class FaceBoxView;
class RadioGroup;
class SpinEdit;
}  // namespace station

// The biometric panel "BİYOMETRİK / VS": one portrait, its face found and
// boxed, the biometric and identity-photo crops cut around the box, and the
// crops sent to the print queue. Opened from the main window (reference
// MainForm, the newest of the open panels), which stays enabled; it frees
// itself when closed.
class TMainForm : public QWidget {
  Q_OBJECT

 public:
  // How panels get their face finder: nullptr when the cascades are missing.
  // Tests install their own; an empty function restores the default.
  using FinderFactory = std::function<std::unique_ptr<imaging::FaceFinder>()>;
  static void SetFinderFactory(FinderFactory factory);

  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  QLabel* Label3;  // title
  station::FaceBoxView* ImageEnVect1;
  QPushButton* sBitBtn13;   // detection
  QPushButton* sBitBtn12;   // detection with the female ratios
  QGroupBox* AdvGroupBox1;  // "BİYOMETRİK BASKI", display only
  QComboBox* ComboBox2;     // the biometric channel
  station::CropView* ImageEnMView1;
  QGroupBox* AdvGroupBox2;  // "VESİKALIK BASKI ?", its caption check box
  QComboBox* ComboBox3;     // the identity photo's package channel
  station::CropView* ImageEnMView2;
  station::SpinEdit* sSpinEdit2;   // identity-photo copies
  QLabel* Label2;                  // "Paket Baskı" beneath sSpinEdit2
  station::SpinEdit* sSpinEdit1;   // biometric copies
  QLabel* Label1;                  // "Paket Baskı" beneath sSpinEdit1
  station::RadioGroup* Baskimodu;  // crop mode for 50 x 60 mm
  QWidget* Panel1;                 // the strip's dark band
  station::ColourStrip* Strip;     // Panel2 .. Panel6
  QWidget* Panel7;                 // the box buttons, shown once the box is selected
  QPushButton* sBitBtn2;           // box up
  QPushButton* sBitBtn5;           // box down
  QPushButton* sBitBtn3;           // box left
  QPushButton* sBitBtn4;           // box right
  QPushButton* sBitBtn6;           // box larger
  QPushButton* sBitBtn7;           // box smaller
  QPushButton* sBitBtn10;          // photograph turned clockwise
  QPushButton* sBitBtn11;          // photograph turned counter-clockwise
  QPushButton* sBitBtn1;           // "BASKIYA  GÖNDER", the default button
  QListWidget* CheckListBox1;      // the classifiers, hidden

  // Part of opening the panel: the portrait, turned upright by its recorded
  // orientation. A file that cannot be read leaves the view empty and
  // raises imaging::ImageError.
  void LoadPhoto(const QString& path);
  [[nodiscard]] const imaging::Image& Photo() const { return photo_; }
  [[nodiscard]] imaging::FaceFinder* Finder() const { return finder_.get(); }
  // The crop state of this panel's last detection.
  [[nodiscard]] const station::CropMargins& Margins() const { return margins_; }

 public slots:
  void FormCreate();
  void FormShow();
  void CheckListBox1ClickCheck();
  void AdvGroupBox2CheckBoxClick();
  void sBitBtn13Click();
  void sBitBtn12Click();
  void ImageEnVect1SelectObject();
  void ImageEnVect1VectorialChanged();
  void ImageEnVect1SpecialKey(int key);
  void sBitBtn2Click();
  void sBitBtn3Click();
  void sBitBtn4Click();
  void sBitBtn5Click();
  void sBitBtn6Click();
  void sBitBtn7Click();
  void sBitBtn10Click();
  void sBitBtn11Click();
  void UpdateCrops();
  void sBitBtn1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildCropGroups();
  void BuildBoxButtons();
  void FormClose();
  // The search shared by both detections: the old box and crops go, the face
  // is searched; false (with a message) when there is none.
  bool FindFace(QRect& face);
  void ShowDetection(const station::Detection& detection);
  void CutCrops(const station::Crops& crops);
  void ClearCrops();
  // The identity photo's channel changed: its crop shows what that channel prints.
  void IdentityChannelChanged();
  // Applies change to the box when it is selected, then cuts again.
  void ChangeSelectedBox(const std::function<QRect(const QRect&)>& change);
  void TurnPhoto(int angle);
  // False when the send is refused before anything is written: nothing is
  // queued and the panel stays open with its box and crops.
  bool Send();

  std::unique_ptr<imaging::FaceFinder> finder_;
  imaging::Image photo_;
  station::CropMargins margins_;
  // The layouts of the channels the two rows go to (channel_name_, ComboBox3),
  // none while the name names no channel: the crops show what they print.
  std::optional<printjob::TChannelLayout> bio_channel_;
  // The biometric channel: the main window's current channel when the panel
  // was opened. ComboBox2 shows the channel box's text, which may differ.
  QString channel_name_;
  std::optional<printjob::TChannelLayout> id_channel_;
  // The print size this panel was opened with (mm, the smaller side first)
  // and the print kind the main window listed then, which its rows carry.
  int width_mm_ = 0;
  int height_mm_ = 0;
  int kind_ = 0;
  bool shown_ = false;
};
