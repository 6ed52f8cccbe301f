#include "station/widgets/spinedit.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>

#include "platform/convert.h"

namespace station {

std::optional<int> ValueInRange(const QString& text, int minimum, int maximum) {
  const QString t = text.trimmed();
  try {
    return std::clamp(platform::StrToInt(t), minimum, maximum);
  } catch (const platform::ConvertError&) {
  }
  // Beyond 32 bits the number still lies past one of the bounds.
  static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
  if (!decimal.match(t).hasMatch()) return std::nullopt;
  return t.startsWith(QLatin1Char('-')) ? minimum : maximum;
}

SpinEdit::SpinEdit(int minimum, int maximum, QWidget* parent)
    : QAbstractSpinBox(parent), minimum_(minimum), maximum_(std::max(minimum, maximum)) {
  connect(lineEdit(), &QLineEdit::textChanged, this, &SpinEdit::TextEdited);
  setValue(minimum_);
}

QString SpinEdit::Text() const { return lineEdit()->text().trimmed(); }

void SpinEdit::SetText(const QString& text) { lineEdit()->setText(text); }

int SpinEdit::value() const {
  if (const auto v = ValueInRange(Text(), minimum_, maximum_)) return *v;
  return platform::StrToInt(Text());  // raises the conversion error for the text
}

void SpinEdit::setValue(int value) {
  SetText(QString::number(std::clamp(value, minimum_, maximum_)));
}

void SpinEdit::Settle() {
  const auto v = ValueInRange(Text(), minimum_, maximum_);
  if (v && QString::number(*v) != lineEdit()->text()) setValue(*v);
}

// A text outside the range, or none, is first brought to its bound; the
// step then goes from there, so stepping never leaves the range.
void SpinEdit::stepBy(int steps) {
  const auto v = ValueInRange(Text(), minimum_, maximum_);
  if (!v || QString::number(*v) != Text()) {
    if (v) {
      Settle();
    } else {
      setValue(minimum_);
    }
  } else {
    setValue(int(std::clamp<qint64>(qint64(*v) + steps, minimum_, maximum_)));
  }
  selectAll();
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
  if (isReadOnly()) return StepNone;
  const auto v = ValueInRange(Text(), minimum_, maximum_);
  // A text that stepping would bring into the range can always be stepped.
  if (!v || QString::number(*v) != Text()) return StepUpEnabled | StepDownEnabled;
  StepEnabled enabled = StepNone;
  if (*v < maximum_) enabled |= StepUpEnabled;
  if (*v > minimum_) enabled |= StepDownEnabled;
  return enabled;
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
  Settle();
  QAbstractSpinBox::focusOutEvent(event);
}

void SpinEdit::TextEdited(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (ok && v >= minimum_ && v <= maximum_) emit valueChanged(v);
}

}  // namespace station
