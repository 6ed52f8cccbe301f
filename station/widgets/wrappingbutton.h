#pragma once

#include <QPushButton>

namespace station {

// A push button whose caption wraps at blanks to the button's width, lines
// centred, as the design's skinned buttons show a long caption. text() is
// the caption as given.
class WrappingButton : public QPushButton {
  Q_OBJECT
 public:
  explicit WrappingButton(const QString& caption, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace station
