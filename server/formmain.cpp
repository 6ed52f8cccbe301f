/*
 * Builds the server window and ties it to the print server. The constructor lays out the controls,
 * creates the channel printer, then creates the PrintServer over the connection, that printer and
 * this window, and finally starts polling. Each timer tick is handed to the server, which reports
 * back through the ServerWindow methods here. The cancel button ends in the same closing path as
 * the close button.
 */
#include "server/formmain.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>

#include "platform/dialogs.h"
#include "platform/icons.h"
#include "server/channelprinter.h"

namespace server {

const QString TFormMain::kClosingMessage =
    QStringLiteral(" Eğer Yarım kalan işiniz varsa Lütfen Tekrar Gönderiniz...");

TFormMain::TFormMain(const QString& programFolder)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      programFolder_(programFolder) {
  setObjectName("FormMain");
  BuildControls();
  // The printer is built after BuildControls so its error box has a built owner window, and before
  // the server, which holds a reference to it. Because server_ is declared after printer_ and
  // Baglan_data, it is destroyed before either of them.
  printer_ = std::make_unique<ChannelPrinter>(this);
  server_ = std::make_unique<PrintServer>(Baglan_data, *printer_, *this, programFolder_);
  FormCreate();
}

TFormMain::~TFormMain() = default;

void TFormMain::BuildControls() {
  setWindowTitle("raveltK35");
  setFont(QFont("Tahoma", 8));
  setFixedSize(557, 538);
  move(0, 0);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(0, 0, 557, 41);
  Panel1->setFrameShape(QFrame::Panel);
  Label3 = new QLabel(Panel1);
  Label3->setObjectName("Label3");
  Label3->move(66, 14);
  Label3->setMinimumWidth(300);
  Button2 = new QPushButton("_", Panel1);
  Button2->setObjectName("Button2");
  Button2->setGeometry(520, 6, 29, 29);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 41, 557, 538 - 41);
  Image1->setScaledContents(true);
  Image1->lower();

  ImageEnView1 = new QWidget(this);
  ImageEnView1->setObjectName("ImageEnView1");
  ImageEnView1->setGeometry(98, 121, 237, 166);
  ImageEnView1->setAutoFillBackground(true);
  ImageEnView1->setPalette(QPalette(Qt::white));

  Label2 = new QLabel(QStringLiteral("Sıradaki Baskı Sayısı"), this);
  Label2->setObjectName("Label2");
  Label2->move(59, 456);
  Label1 = new QLabel("0", this);
  Label1->setObjectName("Label1");
  QFont big("Tahoma");
  big.setPixelSize(30);
  Label1->setFont(big);
  Label1->setGeometry(98, 475, 100, 40);

  Button1 = new QPushButton(QStringLiteral("GÖNDERMEYİ İPTAL ET"), this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(215, 456, 146, 46);
  Button3 = new QPushButton("KAPAT", this);
  Button3->setObjectName("Button3");
  Button3->setGeometry(408, 456, 121, 45);

  TrayIcon1 = new QSystemTrayIcon(this);
  TrayIcon1->setObjectName("TrayIcon1");
  // The station's picture: a printer with a photograph coming out.
  setWindowIcon(platform::PrintIcon());
  TrayIcon1->setIcon(windowIcon());
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // There are 3000 ms between polls, and ticks arrive only while Qt processes events.
  Timer1->setInterval(3000);

  connect(Timer1, &QTimer::timeout, this, &TFormMain::Timer1Timer);
  connect(Button1, &QPushButton::clicked, this, &TFormMain::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TFormMain::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TFormMain::Button3Click);
  connect(TrayIcon1, &QSystemTrayIcon::activated, this, &TFormMain::TrayIcon1Click);
}

void TFormMain::FormCreate() {
  // The folder is made current first, so the relative data.mdb of OpenDatabase and the KNL setup
  // paths resolve inside the program folder.
  QDir::setCurrent(programFolder_);
  if (HideToTray())
    TrayIcon1->showMessage(QStringLiteral("Ravelt Print"), QStringLiteral("Baskilar Yükleniyor"),
                           QSystemTrayIcon::Information);
  Timer1->start();
}

bool TFormMain::HideToTray() {
  // Without a notification area no icon could bring a hidden window back, and
  // its buttons are the only way to clear a row that fails at every tick: the
  // window is minimised to the task bar instead.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    showMinimized();
    return false;
  }
  setWindowState(Qt::WindowMinimized);
  hide();
  TrayIcon1->show();
  return true;
}

void TFormMain::OpenDatabase() {
  Baglan_data.ConnectionString = QStringLiteral(
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=data.mdb;Persist Security Info=False");
  Baglan_data.LoginPrompt = false;
  Baglan_data.Open();
}

void TFormMain::SetStatus(const QString& text) { Label3->setText(text); }
void TFormMain::SetQueueCount(int rows) { Label1->setText(QString::number(rows)); }
void TFormMain::SetTimerEnabled(bool on) {
  if (on)
    Timer1->start();
  else
    Timer1->stop();
}
void TFormMain::ProcessEvents() { QCoreApplication::processEvents(); }

void TFormMain::ReportError(const QString& message) {
  // A job that fails at every tick shows one box at a time, not a pile.
  if (errorShowing_) return;
  // A message that arrives while a box is already open is dropped, not queued; the flag clears
  // once the box closes.
  errorShowing_ = true;
  platform::dialogs().showError(this, message);
  errorShowing_ = false;
}

void TFormMain::SetBusyCursor(bool busy) {
  // Qt stacks override cursors, so every call with true needs a later call with false to bring the
  // ordinary cursor back.
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TFormMain::Timer1Timer() { server_->Timer1Timer(); }

void TFormMain::Button1Click() {
  QString failure;
  try {
    server_->CancelQueue();
  } catch (const std::exception& e) {
    // The closing steps below run all the same.
    failure = QString::fromUtf8(e.what());
  }
  if (QSystemTrayIcon::isSystemTrayAvailable()) TrayIcon1->show();
  // Rows that could not be deleted print after the next start: say so, while
  // the program is not yet told to end (a box shown after that is closed).
  if (!failure.isEmpty()) ReportError(failure);
  // Cancelling always goes on to close, through the same message, document end and quit as the
  // close button.
  Button3Click();
}

void TFormMain::Button3Click() {
  // The message is shown first. A failure in ending the document is reported, but it does not stop
  // the timer or the quit.
  platform::dialogs().showMessage(this, kClosingMessage);
  try {
    server_->EndDocumentAndStop();
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
  }
  Timer1->stop();
  QCoreApplication::quit();
}

void TFormMain::Button2Click() { HideToTray(); }

// Any activation of the tray icon restores the window, not only a single click.
void TFormMain::TrayIcon1Click() {
  TrayIcon1->hide();
  setWindowState(Qt::WindowNoState);
  show();
  raise();
  activateWindow();
}

}  // namespace server
