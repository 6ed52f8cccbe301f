#pragma once

#include <QLineEdit>
#include <QSpinBox>

namespace station {

// A whole-number edit with arrows and a range. Its text may be left empty
// while typing; leaving the field or stepping it brings the value back into
// range. Text() and SetText() work on the typed text as it stands.
class SpinEdit : public QSpinBox {
  Q_OBJECT
 public:
  SpinEdit(int minimum, int maximum, QWidget* parent = nullptr) : QSpinBox(parent) {
    setRange(minimum, maximum);
  }
  [[nodiscard]] QString Text() const { return cleanText(); }
  void SetText(const QString& text) { lineEdit()->setText(text); }
};

}  // namespace station
