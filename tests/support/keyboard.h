#pragma once

// The keyboard of the window tests: key presses sent to a widget as the
// window system sends them, each with the text its key types.

#include <QtTest/qtestspontaneevent.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace testsupport {

// One key pressed and released on w. On X, Delete types the DEL character
// (text "\x7f") and Ctrl+A the character 1.
inline void PressKey(QWidget* w, int key, const QString& text = QString(),
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent event(type, key, modifiers, text);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(w, &event);
  }
}

// Types text into w one key at a time: the key of each character (Qt's key
// codes of the printable ASCII characters are their upper-case codes).
inline void TypeText(QWidget* w, const QString& text) {
  for (const QChar c : text) PressKey(w, c.toUpper().unicode(), QString(c));
}

}  // namespace testsupport
