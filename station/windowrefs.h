#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>

// The program-wide reference to a station window that is opened on demand,
// and the lifecycle all those windows share:
//
//   Form8.Open(Form6);   // creates a TForm8, stores it, shows it modeless,
//                        // then disables Form6 (the opener)
//
// Closing the window runs its own close handler (its closeEvent, with the
// steps of that window); when the close goes through, the window is freed
// after closing, the reference cleared and the opener enabled again. While
// the window is open, its disabled opener refuses to close. With no opener
// (nullptr) nothing is disabled.
class WindowLifecycle {
 public:
  QWidget* Widget() const { return window_; }
  bool Exists() const { return !window_.isNull(); }
  explicit operator bool() const { return Exists(); }

 protected:
  void Adopt(QWidget* window, QWidget* opener);

 private:
  friend class CloseWatcher;
  void Closed(QWidget* window);

  QPointer<QWidget> window_;
  QPointer<QWidget> opener_;
  QPointer<QObject> guard_;  // keeps the disabled opener from closing
};

// A window's show handler runs the first time it is shown (shown then
// becomes true); an error in it is shown in the error box.
void RunShowHandlerOnce(QWidget* window, bool& shown, const std::function<void()>& handler);

template <class W>
class WindowRef : public WindowLifecycle {
 public:
  W* get() const { return static_cast<W*>(Widget()); }
  W* operator->() const { return get(); }
  operator W*() const { return get(); }

  // Opens a new instance made from args, as described above.
  template <class... Args>
  W* Open(QWidget* opener, Args&&... args) {
    W* window = new W(std::forward<Args>(args)...);
    Adopt(window, opener);
    return window;
  }
};

// The station's windows and their references. The main window and the data
// module are made at start and live for the whole run; the windows that the
// main window opens reach it through its face, MainFace (mainwindowface.h).
class TForm6;
class TDataModule5;
class TForm8;
class TForm1;
class TMainForm;
class TForm11;

extern TForm6* Form6;                  // main window
extern TDataModule5* DataModule5;      // the data module
extern WindowRef<TForm8> Form8;        // channel editor, opened from Form6
extern WindowRef<TForm1> Form1;        // multi-photo editor, opened from Form6
extern WindowRef<TMainForm> MainForm;  // biometric panel, opened from Form6 (left enabled)
extern WindowRef<TForm11> Form11;      // red-eye window, opened from Form1
