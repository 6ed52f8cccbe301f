#pragma once

// Shared helpers of the db tests: a fresh data.mdb in a temporary folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/printqueue.h"
#include "db/schema.h"

namespace dbtest {

inline QString ConnectionStringFor(const QString& source) {
  return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") + QStringLiteral("Data Source=") +
         source + QStringLiteral(";") + QStringLiteral("Persist Security Info=False");
}

struct TempDatabase {
  QTemporaryDir dir;
  QString path;
  TempDatabase() {
    path = dir.filePath(QStringLiteral("data.mdb"));
    EXPECT_TRUE(db::CreateDatabase(path));
  }
  QString ConnectionString() const { return ConnectionStringFor(path); }
  // An open connection on the file (the caller owns it).
  std::unique_ptr<db::Connection> Connect() const {
    auto c = std::make_unique<db::Connection>();
    c->ConnectionString = ConnectionString();
    c->LoginPrompt = false;
    c->Open();
    return c;
  }
};

// The station's queue dataset, open on a fresh database.
struct Queue : ::testing::Test {
  TempDatabase t;
  std::unique_ptr<db::Connection> c = t.Connect();
  db::Dataset station{c.get(), "ADS_Baskilistesi"};
  void SetUp() override {
    station.DeclareFields(db::StationQueueFields());
    station.SetCommandText(db::kQueueCommandText);
    station.Open();
  }
};

// Runs f and returns the db::Error message it threw ("" when none).
template <typename F>
QString ErrorOf(F&& f) {
  try {
    f();
  } catch (const db::Error& e) {
    return e.Message();
  }
  return {};
}

}  // namespace dbtest
