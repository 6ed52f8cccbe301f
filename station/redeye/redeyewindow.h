#pragma once

#include <QWidget>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace station {
class RedEyePhoto;
class RedEyeView;
}  // namespace station

// The red-eye window "KIRMIZI GÖZ DÜZELTME": one photograph of the
// multi-photo editor, shown upright; the operator marks a red eye with an
// ellipse, corrects it with "DÜZELT" (one eye after the other) and finishes
// with "BİTİR", which writes the corrected photograph over its file when a
// correction was made and closes the window, also when the write fails (the
// operator is told that the file stays as it was). The close box never writes. Opened from an eye
// button of the editor, which stays disabled while the window is open.
class TForm11 : public QWidget {
  Q_OBJECT
 public:
  static const QString kMarkFirst;  // "DÜZELT" without a marked eye

  TForm11();
  ~TForm11() override;

  // Opens a new red-eye window on the photograph photo for editor: shows it,
  // disables editor until it closes, loads the photograph and fits it. A
  // photograph that cannot be read is named in the error box and the window
  // closes again (nullptr).
  static TForm11* OpenOn(QWidget* editor, const QString& photo);

  station::RedEyeView* ImageEnView1;
  QFrame* sPanel1;
  QLabel* Image1;
  QLabel* Label1;
  QToolButton* sBitBtn4;  // " DÜZELT"
  QPushButton* sBitBtn3;  // "BİTİR"

 public slots:
  void FormShow();
  void sBitBtn4Click();
  void sBitBtn3Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  bool LoadPhoto(const QString& path);

  std::unique_ptr<station::RedEyePhoto> photo_;
  bool shown_ = false;
};
