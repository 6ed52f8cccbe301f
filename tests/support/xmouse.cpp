#include "tests/support/xmouse.h"

#include <QWidget>
#include <algorithm>

// After Qt's headers: Xlib defines names (Bool, Status) that they use.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testsupport {

namespace {
constexpr unsigned kLeftButton = 1;
constexpr int kHeldMs = 15;  // how long each press holds the button down
}  // namespace

XMouse::XMouse() {
  display_ = XOpenDisplay(nullptr);
  if (!display_) return;
  int event = 0, error = 0, major = 0, minor = 0;
  ok_ = XTestQueryExtension(display_, &event, &error, &major, &minor);
}

XMouse::~XMouse() {
  if (!display_) return;
  XSync(display_, False);
  XCloseDisplay(display_);
}

// Each fake event's delay counts from the one before it: the server makes
// them one after the other.
void XMouse::Clicks(QWidget* w, int count, int gapMs, int delayMs, QPoint at) {
  if (!ok_) return;
  if (at == QPoint(-1, -1)) at = w->rect().center();
  const QPoint global = w->mapToGlobal(at);
  XTestFakeMotionEvent(display_, -1, global.x(), global.y(), 0);
  for (int i = 0; i < count; ++i) {
    XTestFakeButtonEvent(display_, kLeftButton, True,
                         i == 0 ? delayMs : std::max(0, gapMs - kHeldMs));
    XTestFakeButtonEvent(display_, kLeftButton, False, kHeldMs);
  }
  XFlush(display_);
}

}  // namespace testsupport
