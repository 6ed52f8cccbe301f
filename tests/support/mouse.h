#pragma once

// The mouse of the window tests: presses, drags and wheel notches sent to a
// widget as the window system would send them.

#include <QtTest/qtestspontaneevent.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <utility>

namespace testsupport {

inline void SendMouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button,
                      Qt::MouseButtons held) {
  QMouseEvent event(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// A click of button at a point of w.
inline void Press(QWidget* w, Qt::MouseButton button, QPointF at = QPointF(20, 80)) {
  SendMouse(w, QEvent::MouseButtonPress, at, button, button);
  SendMouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

// A double click of button at a point of w, as the window system sends it.
inline void DoubleClick(QWidget* w, Qt::MouseButton button, QPointF at) {
  Press(w, button, at);
  SendMouse(w, QEvent::MouseButtonDblClick, at, button, button);
  SendMouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

// A left click at a point of w delivered as the window system delivers it:
// Qt gives the focus by the widgets' focus policies only for such presses,
// so the focused field loses it to a clicked button as on a real screen.
inline void WindowSystemClick(QWidget* w, QPointF at) {
  for (const auto& [type, held] :
       {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
        std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons()}}) {
    QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(w, &event);
  }
}

// A drag with the left button from one point of w to another, through the middle.
inline void Drag(QWidget* w, QPointF from, QPointF to) {
  SendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  SendMouse(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
  SendMouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  SendMouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// One wheel event of delta (120 a notch up, -120 down) over w.
inline void Wheel(QWidget* w, int delta, QPointF at = QPointF(50, 50)) {
  QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &wheel);
}

}  // namespace testsupport
