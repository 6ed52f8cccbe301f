#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace station {

// A picture view that shows its whole picture fitted into the view, aspect
// kept and centred, on a background colour.
class PictureView : public QWidget {
  Q_OBJECT
 public:
  explicit PictureView(QWidget* parent = nullptr);

  void SetPicture(const QImage& picture);
  // Clears the picture (the view shows its background only).
  void Clear();
  [[nodiscard]] const QImage& Picture() const { return picture_; }
  [[nodiscard]] bool IsEmpty() const { return picture_.isNull(); }

  void SetBackground(const QColor& colour);
  // Fits the picture to the view again (after a resize or a new picture).
  void Fit() { update(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  QColor background_ = Qt::white;
};

}  // namespace station
