#pragma once

#include "platform/dialogs.h"

namespace server {

// The message boxes of a server without a screen (offscreen, CI): each text
// goes to standard error as one line, "raveltK35 message: ..." or
// "raveltK35 error: ...", and the box is answered at once, so polling never
// waits for a button that nobody can press.
class HeadlessDialogs : public platform::Dialogs {
 public:
  void showMessage(QWidget*, const QString& text) override;
  void showError(QWidget*, const QString& text) override;
  bool confirm(QWidget*, const QString& text) override;
  QStringList openFiles(QWidget*, platform::OpenKind, const QString&, bool) override { return {}; }
  bool printSetup(QWidget*, platform::PrintSetupChoice&) override { return false; }
};

}  // namespace server
