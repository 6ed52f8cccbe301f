#pragma once

// The queue table of a data.mdb opened as the station opens it, through its
// declared fields; for tests and the soak that queue jobs as the station does.

#include <QString>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/printqueue.h"

namespace testsupport {

inline void OpenStationQueue(db::Connection& c, db::Dataset& q, const QString& databasePath) {
  c.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + databasePath;
  c.Open();
  q.SetConnection(&c);
  q.DeclareFields(db::StationQueueFields());
  q.SetCommandText(db::kQueueCommandText);
  q.Open();
}

}  // namespace testsupport
