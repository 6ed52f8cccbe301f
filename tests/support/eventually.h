#pragma once

// Waiting in a window test for what the event loop brings in its own time.

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace testsupport {

// Lets window messages through until done() is true; false when ms passed first.
inline bool Eventually(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents();
    QThread::msleep(100);
  }
  return true;
}

// Lets window messages through, as they come, for ms milliseconds.
inline void LetThrough(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace testsupport
