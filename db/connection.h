#pragma once

// The programs' database connection on the embedded database.
//
//   db::Connection Baglan_data;
//   Baglan_data.ConnectionString =
//       "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=data.mdb;Persist Security Info=False";
//   Baglan_data.LoginPrompt = false;
//   Baglan_data.Open();        // db::Error when data.mdb is missing; no file appears
//
// The Jet provider stands for the SQLite file named by Data Source, resolved
// against the current directory when Open runs. The file must exist: Open
// never creates it. Each connection has its own Qt SQL connection name, uses
// the WAL journal and a 5 s busy timeout, so the station and the server share
// the file without "database is locked".

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <set>

#include "db/error.h"

namespace db {

// How long a statement waits for another program's write lock before it
// fails with "database is locked".
inline constexpr int kBusyTimeoutMs = 5000;

class Dataset;
class Transaction;

// The parts of a connection string that the layer uses.
struct ConnectionInfo {
  QString provider;    // as written, e.g. "Microsoft.Jet.OLEDB.4.0"
  QString dataSource;  // as written, e.g. "data.mdb"
};

// Parses "key=value;key=value" (keys without regard to letter case, blanks
// around keys and values ignored, values optionally in '...' or "...").
// Throws db::Error when Provider names no provider this layer knows
// (Microsoft.Jet.OLEDB.4.0, Microsoft.ACE.OLEDB.12.0) or Data Source is
// missing or empty. Other keys (Persist Security Info, User ID, ...) are
// accepted and ignored.
ConnectionInfo ParseConnectionString(const QString& connectionString);

// The SQLite file path that Data Source means: absolute as given, or
// relative to the current directory.
QString DatabasePath(const ConnectionInfo& info);

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  QString ConnectionString;
  bool LoginPrompt = true;  // kept for the design's sake; no prompt is ever shown

  // Parses ConnectionString and opens the file. Throws db::Error, naming the
  // path, when the file does not exist, is no database of this system
  // (empty, no database file, or without one of the schema's tables) or may
  // not be written by this user; such a file is left exactly as it was, with
  // nothing beside it. A WAL file beside it that this user may not write (an
  // earlier start on the read-only file left it) is made writable again when
  // it is this user's, and named with what to do when it is another's.
  // Open on an open connection does nothing.
  void Open();
  // Closes every open dataset on this connection, then the file.
  void Close();
  bool Connected() const { return connected_; }

  // Absolute path of the open database file (empty while closed).
  QString FilePath() const { return filePath_; }
  // The unique Qt SQL connection name (for this layer's own use).
  QString ConnectionName() const { return name_; }
  // The open Qt database; throws db::Error while closed.
  QSqlDatabase Database() const;

  // True while a Transaction on this connection is open.
  bool InTransaction() const { return transactionDepth_ > 0; }

 private:
  friend class Dataset;
  friend class Transaction;
  void Attach(Dataset* d) { datasets_.insert(d); }
  void Detach(Dataset* d) {
    datasets_.erase(d);
    wroteInTransaction_.erase(d);
  }
  // A dataset posted or deleted inside the open transaction.
  void NoteWrite(Dataset* d) {
    if (InTransaction()) wroteInTransaction_.insert(d);
  }

  QString name_;
  QString filePath_;
  bool connected_ = false;
  std::set<Dataset*> datasets_;
  int transactionDepth_ = 0;
  std::set<Dataset*> wroteInTransaction_;
};

// One write transaction on a connection: every Post and Delete of the
// connection's datasets while it is open joins it, so their rows reach the
// table together at Commit or not at all.
//
//   db::Transaction tx(Baglan_data);  // takes the write lock (busy timeout)
//   for (...) { queue.Append(); ...; queue.Post(); }
//   tx.Commit();                       // all rows, or none on an exception
//
// It begins with BEGIN IMMEDIATE: the write lock is taken at once, so no
// other program writes between the reads and the writes made inside it,
// while other programs still read the last committed state (WAL). A
// transaction opened inside another one joins it as a savepoint: its own
// failure undoes only its own writes, and the outer one still decides. One
// left without Commit (an exception) rolls back; the datasets that wrote
// inside the outermost one then read their query again, so they hold no
// row that the table does not have.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Makes the writes permanent (or, when nested, part of the outer one).
  // Throws db::Error when the database refuses; the transaction then rolls
  // back when it goes out of scope.
  void Commit();

 private:
  void Rollback() noexcept;

  Connection& connection_;
  int level_ = 0;  // 1 for the outermost
  bool open_ = false;
};

// While it lives, the statements of a connection wait at most ms for
// another program's write lock instead of kBusyTimeoutMs, so that a program
// which tries again later keeps its window live while the lock is held.
//
//   try {
//     const db::ShortLockWait wait(connection, 250);
//     ...writes...
//   } catch (const db::Error& e) {
//     if (!db::LockHeld(e)) throw;
//     ...try again at the next tick...
//   }
class ShortLockWait {
 public:
  ShortLockWait(Connection& connection, int ms);
  ~ShortLockWait();
  ShortLockWait(const ShortLockWait&) = delete;
  ShortLockWait& operator=(const ShortLockWait&) = delete;

 private:
  Connection& connection_;
};

// True when the database refused a statement because another program held
// its write lock past the wait ("database is locked").
bool LockHeld(const Error& error);

// Runs one statement on a connection with bound positional values ('?'),
// for statements that are no dataset (schema checks in tests, say).
// Throws db::Error with the statement and SQLite's message on failure.
void ExecSql(Connection& connection, const QString& sql, const QVariantList& values = {});

}  // namespace db
