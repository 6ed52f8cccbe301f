#pragma once

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace station {

// Places a window of fixed size in the middle of the primary screen.
inline void CentreOnScreen(QWidget* window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame(QPoint(0, 0), window->size());
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

}  // namespace station
