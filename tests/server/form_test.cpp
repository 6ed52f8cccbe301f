// The server window: its controls, the closing buttons and the error boxes.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSystemTrayIcon>
#include <QTimer>

#include "platform/dialogs.h"
#include "server/formmain.h"
#include "serverfixture.h"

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
  platform::ScriptedDialogs dialogs;
  ServerFolder folder;
  QString photo;
  std::unique_ptr<TFormMain> form;
};

TEST_F(Form, StartsHiddenWithItsControls) {
  EXPECT_EQ(form->windowTitle(), "raveltK35");
  EXPECT_FALSE(form->isVisible());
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
  form->Button2Click();
  EXPECT_FALSE(form->isVisible());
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

}  // namespace
}  // namespace server::test
