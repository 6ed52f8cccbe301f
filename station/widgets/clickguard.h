#pragma once

#include <QtGlobal>
#include <optional>

class QAbstractButton;

namespace station {

// The presses of one burst, each within the double-click interval of the one
// before it, count as the first press alone. Times are the window system's,
// in milliseconds.
class PressBurst {
 public:
  // A press at ms; true when it starts a burst, false when it continues one.
  bool Starts(quint64 ms, int intervalMs);

 private:
  std::optional<quint64> last_;
};

// A button that sends or starts work acts once for a double or triple click:
// a press that continues a burst of presses on a guarded button (on this
// one, or on one whose window the first press closed) does nothing, also
// when the work of the first press ends with this button enabled again. One
// burst serves every guarded button, as there is one mouse. A press that the
// program makes itself (no window-system time) is let through.
void GuardAgainstRepeatedClicks(QAbstractButton* button);

}  // namespace station
