#include "station/windowrefs.h"

#include <QCloseEvent>
#include <QEvent>
#include <QScopedValueRollback>

#include "platform/application.h"
#include "station/mainwindowface.h"

TForm6* Form6 = nullptr;
MainWindowFace* MainFace = nullptr;
TDataModule5* DataModule5 = nullptr;
WindowRef<TForm8> Form8;
WindowRef<TForm1> Form1;
WindowRef<TMainForm> MainForm;
WindowRef<TForm11> Form11;

// Lets the window's own close handler decide, then finishes an accepted close.
class CloseWatcher : public QObject {
 public:
  CloseWatcher(QWidget* window, WindowLifecycle* ref) : QObject(window), ref_(ref) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Close || handling_) return false;
    {
      const QScopedValueRollback<bool> busy(handling_, true);
      watched->event(event);  // the window's own closeEvent
    }
    if (event->isAccepted()) ref_->Closed(static_cast<QWidget*>(watched));
    return true;  // delivered above; its accepted flag tells Qt whether to close
  }

 private:
  WindowLifecycle* ref_;
  bool handling_ = false;
};

// An opener that an open window has disabled refuses to close, by its close
// box too: the window it waits for would be left without it.
class OpenerGuard : public QObject {
 public:
  OpenerGuard(QWidget* opener, QWidget* window)
      : QObject(opener), opener_(opener), window_(window) {
    opener->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Close || window_.isNull() || opener_->isEnabled()) return false;
    event->ignore();
    return true;
  }

 private:
  QWidget* opener_;
  QPointer<QWidget> window_;
};

void WindowLifecycle::Adopt(QWidget* window, QWidget* opener) {
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->installEventFilter(new CloseWatcher(window, this));
  window_ = window;
  opener_ = opener;
  window->show();
  if (!opener) return;
  opener->setEnabled(false);
  guard_ = new OpenerGuard(opener, window);
}

void WindowLifecycle::Closed(QWidget* window) {
  // A reference that already names a newer instance (the biometric panel can
  // be opened twice, its opener stays enabled) is left to that instance.
  if (window_ != window) return;
  window_.clear();
  delete guard_.data();
  if (opener_) opener_->setEnabled(true);
  opener_.clear();
}

void RunShowHandlerOnce(QWidget* window, bool& shown, const std::function<void()>& handler) {
  if (shown) return;
  shown = true;
  try {
    handler();
  } catch (...) {
    platform::ShowCurrentException(window);
  }
}
