// The server window: its controls, the closing buttons, the error boxes, and
// where it waits on a desktop with and without a notification area.
#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSystemTrayIcon>
#include <QTimer>

#include "platform/dialogs.h"
#include "server/formmain.h"
#include "serverfixture.h"
#include "tests/support/eventually.h"
#include "tests/support/mouse.h"
#include "tests/support/xserver.h"
#include "tests/support/xwindows.h"

namespace server::test {
namespace {

class Form : public ::testing::Test {
 protected:
  void SetUp() override {
    photo = MakePhoto(folder.Path("a.png"), 600, 400, Qt::red, Qt::green);
    folder.Append(PackageJob("K", photo, "basla"));
    folder.Append(PackageJob("K", photo, "bitis"));
    form = std::make_unique<TFormMain>(folder.Path());
    form->OpenDatabase();
  }
  // The window makes its program folder current; the folder goes at the end.
  void TearDown() override { QDir::setCurrent(startDir); }
  const QString startDir = QDir::currentPath();
  platform::ScriptedDialogs dialogs;
  ServerFolder folder;
  QString photo;
  std::unique_ptr<TFormMain> form;
};

// Off screen there is no notification area: the window starts minimised.
TEST_F(Form, StartsMinimisedWithItsControls) {
  EXPECT_EQ(form->windowTitle(), "raveltK35");
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->isMinimized());
  EXPECT_EQ(form->size(), QSize(557, 538));
  EXPECT_EQ(form->findChild<QPushButton*>("Button1")->text(), "GÖNDERMEYİ İPTAL ET");
  EXPECT_EQ(form->findChild<QPushButton*>("Button3")->text(), "KAPAT");
  EXPECT_EQ(form->findChild<QPushButton*>("Button2")->text(), "_");
  EXPECT_EQ(form->findChild<QLabel*>("Label2")->text(), "Sıradaki Baskı Sayısı");
  EXPECT_TRUE(form->findChild<QTimer*>("Timer1")->isActive());
  EXPECT_EQ(form->findChild<QTimer*>("Timer1")->interval(), 3000);
  EXPECT_FALSE(form->findChild<QSystemTrayIcon*>("TrayIcon1")->icon().isNull());
  form->TrayIcon1Click();
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->isMinimized());
  form->Button2Click();
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->isMinimized());
}

TEST_F(Form, CancelEmptiesTheQueueAndCloseKeepsIt) {
  form->Button3Click();
  EXPECT_EQ(dialogs.messages, QStringList{TFormMain::kClosingMessage});
  EXPECT_EQ(folder.Queue().size(), 2u);

  ServerFolder other;
  other.Append(PackageJob("K", photo, "basla"));
  TFormMain second(other.Path());
  second.OpenDatabase();
  second.Button1Click();
  EXPECT_TRUE(other.Queue().empty());
  EXPECT_TRUE(second.Server().CancelFlag);
  EXPECT_EQ(dialogs.messages.size(), 2);
  EXPECT_EQ(dialogs.messages.last(), " Eğer Yarım kalan işiniz varsa Lütfen Tekrar Gönderiniz...");
}

// Error boxes that note how many plain messages came before them.
class OrderedDialogs : public platform::ScriptedDialogs {
 public:
  void showError(QWidget* w, const QString& text) override {
    ScriptedDialogs::showError(w, text);
    messagesBefore << messages.size();
  }
  QList<qsizetype> messagesBefore;
};

TEST_F(Form, CancelThatCannotEmptyTheQueueClosesAndSaysWhy) {
  OrderedDialogs ordered;
  {
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "renamer");
    other.setDatabaseName(folder.DatabasePath());
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(QSqlQuery(other).exec("alter table baskilistesi rename to elsewhere"));
  }
  QSqlDatabase::removeDatabase("renamer");
  form->Button1Click();
  EXPECT_EQ(ordered.messages, QStringList{TFormMain::kClosingMessage});
  ASSERT_EQ(ordered.errors.size(), 1);
  EXPECT_TRUE(ordered.errors[0].contains("baskilistesi")) << ordered.errors[0].toStdString();
  // Shown before the closing steps tell the program to end, which closes any
  // box opened after it at once.
  EXPECT_EQ(ordered.messagesBefore, QList<qsizetype>{0});
}

// Error boxes that stay open until a nested event loop has run a while.
class SlowDialogs : public platform::ScriptedDialogs {
 public:
  void showError(QWidget* w, const QString& text) override {
    ScriptedDialogs::showError(w, text);
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
  }
};

TEST_F(Form, OneErrorBoxAtATime) {
  SlowDialogs slow;
  QTimer::singleShot(50, [&] { form->ReportError("second"); });
  form->ReportError("first");
  EXPECT_EQ(slow.errors, QStringList{"first"});
  form->ReportError("third");  // the box is closed: the next one shows
  EXPECT_EQ(slow.errors, (QStringList{"first", "third"}));
}

using testsupport::Eventually;
using WmState = testsupport::XDesktop::WmState;
// What the window manager may take to do as asked.
constexpr int kWait = 10000;

// The server on an X server with the openbox window manager, which has no
// notification area; a row whose photograph was deleted after sending fails
// at every tick and holds the row behind it.
class FormOnADesktop : public ::testing::Test {
 protected:
  void StartServer() {
    folder.Append(PackageJob("K", folder.Path("silindi.png"), "basla-bitir"));
    folder.Append(PackageJob("K", MakePhoto(folder.Path("a.png"), 600, 400, Qt::red, Qt::green),
                             "basla-bitir"));
    form = std::make_unique<TFormMain>(folder.Path());
    form->OpenDatabase();
  }
  xcb_window_t Window() const { return static_cast<xcb_window_t>(form->winId()); }
  WmState State() { return desktop.StateOf(Window()); }
  // The window's buttons as the screen shows them, against their own drawing.
  bool ButtonsOnScreen() {
    for (const char* name : {"Button1", "Button2", "Button3"}) {
      auto* button = form->findChild<QPushButton*>(name);
      const QPoint at = button->mapToGlobal(QPoint(0, 0));
      const QImage shown = form->screen()
                               ->grabWindow(0, at.x(), at.y(), button->width(), button->height())
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32);
      if (shown != button->grab().toImage().convertToFormat(QImage::Format_RGB32)) return false;
    }
    return true;
  }

  platform::ScriptedDialogs dialogs;
  ServerFolder folder;
  testsupport::XDesktop desktop;
  std::unique_ptr<TFormMain> form;
};

// Nothing could bring a hidden window back: it waits minimised on the task
// bar, where the operator restores it and cancels the row that fails.
TEST_F(FormOnADesktop, WithoutANotificationAreaTheWindowWaitsOnTheTaskBar) {
  RUN_ON_X_SERVER(true);
  ASSERT_TRUE(desktop.Ok());
  StartServer();
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  EXPECT_TRUE(Eventually([&] { return State() == WmState::Iconic; }, kWait))
      << "WM_STATE " << int(State());
  form->Timer1Timer();
  form->Timer1Timer();  // and the window's own ticks while the test waits
  EXPECT_GE(dialogs.errors.size(), 2);
  for (const QString& error : dialogs.errors) EXPECT_TRUE(error.contains("silindi.png"));
  EXPECT_EQ(folder.Queue().size(), 2u);

  desktop.ActivateFromTaskBar(Window());
  ASSERT_TRUE(
      Eventually([&] { return State() == WmState::Normal && !form->isMinimized(); }, kWait));
  EXPECT_TRUE(Eventually([&] { return ButtonsOnScreen(); }, kWait));

  testsupport::WindowSystemClick(form->findChild<QPushButton*>("Button2"), QPointF(14, 14));
  EXPECT_TRUE(Eventually([&] { return State() == WmState::Iconic; }, kWait));
  desktop.ActivateFromTaskBar(Window());
  ASSERT_TRUE(Eventually([&] { return State() == WmState::Normal && ButtonsOnScreen(); }, kWait));

  testsupport::WindowSystemClick(form->findChild<QPushButton*>("Button1"), QPointF(70, 20));
  EXPECT_TRUE(folder.Queue().empty());
  EXPECT_EQ(dialogs.messages, QStringList{TFormMain::kClosingMessage});
}

// Where a notification area exists, the window hides behind the tray icon.
TEST_F(FormOnADesktop, WithANotificationAreaTheWindowHidesBehindTheIcon) {
  RUN_ON_X_SERVER(true);
  ASSERT_TRUE(desktop.Ok());
  desktop.HostNotificationArea();
  StartServer();
  ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
  auto* icon = form->findChild<QSystemTrayIcon*>("TrayIcon1");
  EXPECT_TRUE(icon->isVisible());
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(Eventually([&] { return State() != WmState::Withdrawn; }, 500));

  form->TrayIcon1Click();
  ASSERT_TRUE(Eventually([&] { return State() == WmState::Normal && ButtonsOnScreen(); }, kWait));
  EXPECT_FALSE(icon->isVisible());
  form->findChild<QPushButton*>("Button2")->click();
  EXPECT_TRUE(Eventually([&] { return State() == WmState::Withdrawn; }, kWait));
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(icon->isVisible());
}

}  // namespace
}  // namespace server::test
