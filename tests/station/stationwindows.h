#pragma once

// A station in a temporary program folder for the window tests: a fresh
// data.mdb with the given channels, the shipped pictures made small, a
// settings file of its own, the main window and the data module, and
// scripted dialogs.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <functional>
#include <vector>

#include "platform/dialogs.h"
#include "tests/support/eventually.h"

class TForm6;
class TForm8;

namespace stationtest {

// One kanal row: column name to value; unnamed columns keep their defaults.
using Row = QVariantMap;

// A sensible channel of the given name and kind on the RaveltPDF queue.
Row Channel(const QString& name, int kind, const QString& colour = "clRed");

// The rows of kanal as stored, in Kimlik order.
std::vector<Row> StoredChannels(const QString& folder);

// The position of a printer in the program's printer list, as decimal text.
QString PrinterPosition(const QString& name);

// Clicks a control found by its object name below the window.
void Click(QWidget* window, const char* name);

using testsupport::Eventually;
using testsupport::LetThrough;

class StationWindows : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the database with rows, then the main window and the data module.
  void Start(const std::vector<Row>& rows, const QString& rememberedChannel = QString());
  // Shows the main window (its show handler runs).
  void ShowMain();
  // Opens the channel editor through "AYARLAR".
  TForm8* OpenEditor();

  // Before Start: the test's folder becomes the station's program folder,
  // with a copy of the built raveltK35 in it, so that the station starts and
  // finds this server, the one of its folder, and no other of the machine.
  // Its temporary folder is the folder's own. False without the built
  // programs. TearDown stops every server run from the copy.
  bool UseServerInFolder();
  // The processes that run the folder's copy of raveltK35.
  QList<int> ServerProcesses() const;

  template <class T>
  T* Find(QWidget* window, const char* name) {
    T* control = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QString File(const QString& relative) const { return QDir(folder.path()).filePath(relative); }

  QTemporaryDir folder;
  QString previousDir;
  platform::ScriptedDialogs dialogs;
  TForm6* main = nullptr;

 private:
  void StopServers();

  bool serverInFolder_ = false;
  QByteArray previousTmp_;
  QByteArray previousRuntime_;
};

}  // namespace stationtest
