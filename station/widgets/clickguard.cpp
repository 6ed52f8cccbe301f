#include "station/widgets/clickguard.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

namespace station {

bool PressBurst::Starts(quint64 ms, int intervalMs) {
  const bool continues = last_ && ms >= *last_ && ms - *last_ <= quint64(intervalMs);
  last_ = ms;
  return !continues;
}

namespace {

// Sees the presses of the guarded buttons before they do, also while a
// button is disabled, so that a burst is followed through a loading.
class RepeatedClickFilter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
      return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || mouse->timestamp() == 0) return false;
    return !burst_.Starts(mouse->timestamp(),
                          QGuiApplication::styleHints()->mouseDoubleClickInterval());
  }

 private:
  PressBurst burst_;
};

}  // namespace

void GuardAgainstRepeatedClicks(QAbstractButton* button) {
  static RepeatedClickFilter filter;
  button->installEventFilter(&filter);
}

}  // namespace station
