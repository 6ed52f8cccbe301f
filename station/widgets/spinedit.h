#pragma once

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <optional>

namespace station {

// The range rule of a spin edit: a text that is a whole number (as the
// platform reads one, or a decimal number too long for 32 bits) takes its
// value, or the nearest bound when it lies outside minimum..maximum. None
// for a text that is no whole number.
std::optional<int> ValueInRange(const QString& text, int minimum, int maximum);

// A whole-number edit with arrows and a range. Any text may be typed and is
// kept as it stands; leaving the field or stepping it with its arrows brings
// a whole number outside the range to the nearest bound. A text that is no
// whole number (an emptied field included) stays, so reading it fails with
// the conversion error instead of giving another number.
class SpinEdit : public QAbstractSpinBox {
  Q_OBJECT
 public:
  SpinEdit(int minimum, int maximum, QWidget* parent = nullptr);

  [[nodiscard]] int minimum() const { return minimum_; }
  [[nodiscard]] int maximum() const { return maximum_; }

  // The typed text, without the blanks at its ends.
  [[nodiscard]] QString Text() const;
  void SetText(const QString& text);

  // The text as a whole number with the range rule applied; raises
  // platform::ConvertError for a text that is no whole number.
  [[nodiscard]] int value() const;
  // Shows the value, brought into the range.
  void setValue(int value);

  // Applies the range rule to the text, as leaving the field does.
  void Settle();

  void stepBy(int steps) override;

 signals:
  // The text changed to a whole number within the range.
  void valueChanged(int value);

 protected:
  [[nodiscard]] StepEnabled stepEnabled() const override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void TextEdited(const QString& text);

  int minimum_;
  int maximum_;
};

}  // namespace station
