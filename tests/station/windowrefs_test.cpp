/*
 * Checks WindowRef with a window whose close handler counts its calls and can refuse: the opener
 * stays disabled while the window is open, a refused close changes nothing, and an accepted close
 * clears the reference, enables the opener and frees the window later through a deferred delete.
 */
#include "station/windowrefs.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>

namespace {

// A window with its own close steps; it may refuse to close.
class Window : public QWidget {
 public:
  // Counts closeEvent calls over every Window and is shared by all tests, so a test that checks it
  // resets it first.
  static inline int closeSteps = 0;
  bool refuse = false;

 protected:
  void closeEvent(QCloseEvent* e) override {
    ++closeSteps;
    if (refuse) e->ignore();
  }
};

// Runs the queued deferred deletions without an event loop, so a window freed later is gone before
// its QPointer is checked.
void freePending() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

TEST(WindowRefs, OpenDisablesTheOpenerCloseFreesAndEnablesIt) {
  QWidget opener;
  opener.show();
  WindowRef<Window> ref;
  Window::closeSteps = 0;
  QPointer<Window> w = ref.Open(&opener);
  EXPECT_EQ(ref.get(), w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isModal());
  EXPECT_FALSE(opener.isEnabled());

  w->refuse = true;  // its own close handler keeps it open: nothing changes
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(ref.Exists());
  EXPECT_FALSE(opener.isEnabled());

  w->refuse = false;
  EXPECT_TRUE(w->close());
  // Both the refused close and the accepted one reached closeEvent.
  EXPECT_EQ(Window::closeSteps, 2);
  EXPECT_FALSE(ref.Exists());
  EXPECT_TRUE(opener.isEnabled());
  freePending();
  EXPECT_TRUE(w.isNull());
}

TEST(WindowRefs, TheDisabledOpenerRefusesToCloseUntilTheWindowCloses) {
  QWidget opener;
  opener.show();
  WindowRef<Window> ref;
  Window* w = ref.Open(&opener);
  EXPECT_FALSE(opener.close());
  EXPECT_TRUE(opener.isVisible());
  EXPECT_TRUE(w->isVisible());
  w->close();
  EXPECT_TRUE(opener.close());
  EXPECT_FALSE(opener.isVisible());
  freePending();
}

TEST(WindowRefs, WithoutOpenerNothingIsDisabledAndTheNewestInstanceKeepsTheReference) {
  QWidget main;
  main.show();
  WindowRef<Window> ref;
  Window* first = ref.Open(nullptr);
  Window* second = ref.Open(nullptr);
  EXPECT_TRUE(main.isEnabled());
  first->close();
  EXPECT_EQ(ref.get(), second);
  second->close();
  EXPECT_FALSE(ref.Exists());
  freePending();
}
