#pragma once

#include <QWidget>
#include <memory>

#include "db/connection.h"
#include "server/printserver.h"

class QLabel;
class QPushButton;
class QSystemTrayIcon;
class QTimer;
class QFrame;

namespace server {

class ChannelPrinter;

// The server's one window: hidden behind its tray icon (minimised to the task
// bar where there is no notification area), it shows the state of the poll
// tick and holds the cancel, close and hide buttons.
class TFormMain : public QWidget, public ServerWindow {
  Q_OBJECT

 public:
  // programFolder: where data.mdb, img, KNL and TEMP lie.
  explicit TFormMain(const QString& programFolder);
  ~TFormMain() override;

  // Opens data.mdb of the program folder; raises db::Error when it cannot.
  void OpenDatabase();
  PrintServer& Server() { return *server_; }

  // ServerWindow
  void SetStatus(const QString& text) override;
  void SetQueueCount(int rows) override;
  void SetTimerEnabled(bool on) override;
  void ProcessEvents() override;
  void ReportError(const QString& message) override;
  void SetBusyCursor(bool busy) override;

  // The message of both closing buttons.
  static const QString kClosingMessage;

 public slots:
  void Timer1Timer();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void TrayIcon1Click();

 private:
  void FormCreate();
  void BuildControls();
  // Hides the window behind the tray icon, or, where the desktop has no
  // notification area, minimises it to the task bar; true when hidden.
  bool HideToTray();

  QString programFolder_;
  db::Connection Baglan_data;
  std::unique_ptr<ChannelPrinter> printer_;
  std::unique_ptr<PrintServer> server_;
  bool errorShowing_ = false;

  QFrame* Panel1 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Image1 = nullptr;
  QWidget* ImageEnView1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QSystemTrayIcon* TrayIcon1 = nullptr;
  QTimer* Timer1 = nullptr;
};

}  // namespace server
