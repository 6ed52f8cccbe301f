#pragma once

#include <QWidget>

class QCloseEvent;

// The main window: lives for the whole run; closing it saves the settings
// and ends the program.
class TForm6 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm6(QWidget* parent = nullptr);
  ~TForm6() override;

 public slots:
  // Creation handler, run by the constructor: makes the program folder the
  // current directory and reads this computer's settings. An error here is
  // shown in the error box and start-up goes on.
  void FormCreate();
  // Close handler: saves the settings. A save that fails is shown and the
  // window closes all the same, so the program can always be ended.
  void FormClose();

 protected:
  void closeEvent(QCloseEvent* event) override;
};
