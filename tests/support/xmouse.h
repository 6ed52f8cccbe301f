#pragma once

// Real clicks for the window tests on a private X server (xserver.h): the X
// server's test extension moves the pointer and presses the left button as
// a mouse does. The clicks reach the program as the window system's own
// events, with the server's times (so Qt sees a double click where a user
// makes one), queued while the program is busy, and go to whatever window
// is under the pointer when they happen.

#include <QPoint>

class QWidget;
struct _XDisplay;

namespace testsupport {

class XMouse {
 public:
  // Connects to the display of DISPLAY.
  XMouse();
  // Waits until the server has made every click asked for.
  ~XMouse();
  XMouse(const XMouse&) = delete;
  XMouse& operator=(const XMouse&) = delete;

  // Connected, and the server has the test extension.
  [[nodiscard]] bool Ok() const { return ok_; }

  // count left clicks at the point at of w (its centre by default), each
  // press gapMs after the one before, the first delayMs from now. Returns at
  // once: the server makes the clicks in their time while the program lets
  // window messages through.
  void Clicks(QWidget* w, int count, int gapMs, int delayMs = 0, QPoint at = QPoint(-1, -1));

 private:
  _XDisplay* display_ = nullptr;
  bool ok_ = false;
};

}  // namespace testsupport
