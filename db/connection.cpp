#include "db/connection.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "db/dataset.h"
#include "db/schema.h"
#include "db/sqltext.h"
#include "platform/messages.h"

namespace db {

namespace msg = platform::msg;

Error::Error(const QString& message) : std::runtime_error(message.toStdString()) {}

QString Error::Message() const { return QString::fromUtf8(what()); }

namespace {

std::atomic<int> connectionCounter{0};

QString Unquote(QString v) {
  v = v.trimmed();
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
    v = v.mid(1, v.size() - 2);
  return v;
}

bool KnownProvider(const QString& provider) {
  const QString p = provider.trimmed();
  return p.compare(QLatin1String("Microsoft.Jet.OLEDB.4.0"), Qt::CaseInsensitive) == 0 ||
         p.compare(QLatin1String("Microsoft.ACE.OLEDB.12.0"), Qt::CaseInsensitive) == 0;
}

// NOCASE made Unicode-aware on our connections: texts compare as Jet
// compares them, without regard to letter case, for every letter (SQLite's
// own NOCASE folds the ASCII letters only). The schema declares its text
// columns COLLATE NOCASE, so "where kanalismi = :name" ignores letter case.
//
// The SQLite library is the one Qt's SQLite driver has loaded (Debian's
// plugin links the system libsqlite3.so.0); its create_collation function is
// looked up there, so no SQLite headers are needed to build. When the
// library is not loaded as a shared library (a Qt with SQLite built in) the
// file keeps SQLite's ASCII NOCASE.
struct sqlite3;
using CreateCollation = int (*)(sqlite3*, const char*, int, void*,
                                int (*)(void*, int, const void*, int, const void*));
constexpr int kSqliteUtf8 = 1;

int UnicodeNoCase(void*, int lenA, const void* a, int lenB, const void* b) {
  const QString sa = QString::fromUtf8(static_cast<const char*>(a), lenA);
  const QString sb = QString::fromUtf8(static_cast<const char*>(b), lenB);
  const int c = sa.compare(sb, Qt::CaseInsensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

CreateCollation FindCreateCollation() {
  static const CreateCollation found = []() -> CreateCollation {
    void* library = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return nullptr;
    auto f = reinterpret_cast<CreateCollation>(dlsym(library, "sqlite3_create_collation"));
    dlclose(library);  // the driver keeps it loaded
    return f;
  }();
  return found;
}

void InstallCollation(QSqlDatabase& database) {
  const QVariant handle = database.driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return;
  sqlite3* raw = *static_cast<sqlite3* const*>(handle.constData());
  const CreateCollation create = FindCreateCollation();
  if (raw && create) create(raw, "NOCASE", kSqliteUtf8, nullptr, &UnicodeNoCase);
}

// A file that SQLite would take for a new, empty database (0 bytes) or that
// does not begin as a database file is refused before SQLite opens it, so it
// stays exactly as it was.
void CheckHeader(const QString& path) {
  const QString shown = QDir::toNativeSeparators(path);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(msg::DatabaseCannotOpen(shown, file.errorString()));
  const QByteArray head = file.read(16);
  if (head.isEmpty()) throw Error(msg::DatabaseEmpty(shown));
  if (head != QByteArray("SQLite format 3\0", 16)) throw Error(msg::NotADatabaseFile(shown));
}

bool Writable(const QString& path) {
  return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// A database this user may not write is refused before SQLite opens it:
// SQLite would open it for reading and make its WAL files beside it with the
// database's own mode, read-only, and such a shared-memory file makes every
// later write fail once the database is writable again.
void CheckWritable(const QString& path) {
  if (Writable(path)) return;
  const QString reason = QString::fromLocal8Bit(std::strerror(errno));
  throw Error(platform::msg::DatabaseNotWritable(QDir::toNativeSeparators(path), reason));
}

// The WAL files beside a writable database that this user may not write, as
// an earlier start on the read-only database left them: SQLite would use
// them read-only, and every write would fail. A file of this user gets the
// database's mode again, as SQLite gives it when it makes it; another user's
// file is named with what to do.
void RepairWalFiles(const QString& path) {
  struct stat database {};
  if (::stat(QFile::encodeName(path).constData(), &database) != 0) return;
  for (const char* suffix : {"-shm", "-wal"}) {
    const QString side = path + QLatin1String(suffix);
    const QByteArray name = QFile::encodeName(side);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || Writable(side)) continue;
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::chmod(name.constData(), (database.st_mode & 0777) | S_IRUSR | S_IWUSR) == 0 &&
        Writable(side))
      continue;
    const QString shown = QDir::toNativeSeparators(side);
    throw Error(qstrcmp(suffix, "-shm") == 0 ? platform::msg::DatabaseSharedMemoryReadOnly(shown)
                                             : platform::msg::DatabaseWalReadOnly(shown));
  }
}

// The first read of the file, before anything is written to it: a file
// without the system's tables is no database of this system. Returns the
// failure, empty when all are there.
QString MissingTables(const QSqlDatabase& database, const QString& path) {
  const QString shown = QDir::toNativeSeparators(path);
  QSqlQuery q(database);
  if (!q.exec(QStringLiteral("select name from sqlite_master where type = 'table'")))
    return msg::DatabaseCannotOpen(shown, SqlMessage(q.lastError()));
  QStringList present;
  while (q.next()) present << q.value(0).toString().toLower();
  QStringList missing;
  for (const QString& table : SchemaTables())
    if (!present.contains(table.toLower())) missing << table;
  if (missing.isEmpty()) return {};
  return msg::DatabaseWithoutTable(shown, missing.join(QStringLiteral(", ")));
}

// The WAL journal and its sync level, so that the two programs share the
// file. Returns the failure, empty on success.
QString UseWal(const QSqlDatabase& database, const QString& path) {
  QSqlQuery q(database);
  if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
    return msg::DatabaseCannotOpen(QDir::toNativeSeparators(path), SqlMessage(q.lastError()));
  q.finish();
  q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
  q.finish();
  return {};
}

}  // namespace

ConnectionInfo ParseConnectionString(const QString& connectionString) {
  ConnectionInfo info;
  bool haveProvider = false;
  bool haveSource = false;
  for (const QString& part : connectionString.split(u';', Qt::SkipEmptyParts)) {
    const qsizetype eq = part.indexOf(u'=');
    if (eq < 0) {
      if (part.trimmed().isEmpty()) continue;
      throw Error(msg::ConnectionStringPartWithoutValue(part.trimmed()));
    }
    const QString key = part.left(eq).simplified();
    const QString value = Unquote(part.mid(eq + 1));
    if (key.compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0) {
      info.provider = value;
      haveProvider = true;
    } else if (key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0) {
      info.dataSource = value;
      haveSource = true;
    }
  }
  if (!haveProvider || info.provider.isEmpty())
    throw Error(msg::ConnectionStringWithoutProvider(connectionString));
  if (!KnownProvider(info.provider)) throw Error(msg::ProviderNotFound(info.provider));
  if (!haveSource || info.dataSource.isEmpty())
    throw Error(msg::ConnectionStringWithoutSource(connectionString));
  return info;
}

QString DatabasePath(const ConnectionInfo& info) {
  QString source = info.dataSource;
  source.replace(u'\\', u'/');
  return QDir::cleanPath(QDir::current().absoluteFilePath(source));
}

Connection::Connection()
    : name_(QStringLiteral("ravelt-db-%1").arg(connectionCounter.fetch_add(1) + 1)) {}

Connection::~Connection() {
  try {
    Close();
  } catch (...) {
  }
}

void Connection::Open() {
  if (connected_) return;
  const ConnectionInfo info = ParseConnectionString(ConnectionString);
  const QString path = DatabasePath(info);
  const QFileInfo file(path);
  if (!file.exists()) throw Error(msg::DatabaseNotFound(QDir::toNativeSeparators(path)));
  if (!file.isFile()) throw Error(msg::NotADatabaseFile(QDir::toNativeSeparators(path)));
  CheckHeader(path);
  CheckWritable(path);
  RepairWalFiles(path);

  QString failure;
  {
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    if (!database.isValid()) {
      failure = msg::SqliteDriverMissing();
    } else {
      // mode=rw: SQLite must not create the file, even if it vanished just now.
      database.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) +
                               QStringLiteral("?mode=rw"));
      database.setConnectOptions(
          QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
      if (!database.open()) {
        failure = msg::DatabaseCannotOpen(QDir::toNativeSeparators(path),
                                          SqlMessage(database.lastError()));
      } else {
        InstallCollation(database);
        failure = MissingTables(database, path);
        if (failure.isEmpty()) failure = UseWal(database, path);
      }
      if (!failure.isEmpty()) database.close();
    }
  }
  if (!failure.isEmpty()) {
    QSqlDatabase::removeDatabase(name_);
    throw Error(failure);
  }
  filePath_ = path;
  connected_ = true;
}

void Connection::Close() {
  const std::set<Dataset*> open = datasets_;
  for (Dataset* d : open) d->ConnectionClosing();
  if (!connected_) return;
  transactionDepth_ = 0;  // closing the file rolls an open transaction back
  wroteInTransaction_.clear();
  {
    QSqlDatabase database = QSqlDatabase::database(name_, false);
    database.close();
  }
  QSqlDatabase::removeDatabase(name_);
  connected_ = false;
  filePath_.clear();
}

QSqlDatabase Connection::Database() const {
  if (!connected_) throw Error(msg::ConnectionNotOpen());
  return QSqlDatabase::database(name_, false);
}

namespace {

QString SavepointName(int level) { return QStringLiteral("ravelt_%1").arg(level); }

void Exec(const Connection& connection, const QString& sql, const QString& step) {
  QSqlQuery q(connection.Database());
  if (!q.exec(sql))
    throw Error(msg::TransactionFailed(step, QDir::toNativeSeparators(connection.FilePath()),
                                       SqlMessage(q.lastError())));
}

}  // namespace

Transaction::Transaction(Connection& connection) : connection_(connection) {
  level_ = connection_.transactionDepth_ + 1;
  Exec(connection_,
       level_ == 1 ? QStringLiteral("BEGIN IMMEDIATE") : "SAVEPOINT " + SavepointName(level_),
       msg::TransactionBegin());
  connection_.transactionDepth_ = level_;
  open_ = true;
}

Transaction::~Transaction() {
  if (open_) Rollback();
}

void Transaction::Commit() {
  if (!open_) throw Error(msg::TransactionNotOpen());
  Exec(connection_, level_ == 1 ? QStringLiteral("COMMIT") : "RELEASE " + SavepointName(level_),
       msg::TransactionCommit());
  open_ = false;
  connection_.transactionDepth_ = level_ - 1;
  if (level_ == 1) connection_.wroteInTransaction_.clear();
}

void Transaction::Rollback() noexcept {
  open_ = false;
  if (!connection_.Connected()) return;  // closing the file ended it
  connection_.transactionDepth_ = level_ - 1;
  try {
    const QSqlDatabase database = connection_.Database();
    QSqlQuery q(database);
    if (level_ == 1) {
      q.exec(QStringLiteral("ROLLBACK"));
    } else {
      q.exec("ROLLBACK TO " + SavepointName(level_));
      q.exec("RELEASE " + SavepointName(level_));
    }
  } catch (...) {
  }
  if (level_ != 1) return;
  const std::set<Dataset*> wrote = std::move(connection_.wroteInTransaction_);
  connection_.wroteInTransaction_.clear();
  for (Dataset* d : wrote) {
    try {
      d->Cancel();
      if (d->Active()) d->Refresh();
    } catch (...) {
    }
  }
}

namespace {

void SetLockWait(Connection& connection, int ms) {
  ExecSql(connection, QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
}

}  // namespace

ShortLockWait::ShortLockWait(Connection& connection, int ms) : connection_(connection) {
  SetLockWait(connection, ms);
}

ShortLockWait::~ShortLockWait() {
  try {
    SetLockWait(connection_, kBusyTimeoutMs);
  } catch (...) {
    // A closed connection has no wait to give back.
  }
}

bool LockHeld(const Error& error) {
  // SQLite's reason, as the messages word it for the operator.
  static const QString locked = msg::Reason(QStringLiteral("database is locked"));
  return error.Message().contains(locked);
}

void ExecSql(Connection& connection, const QString& sql, const QVariantList& values) {
  QSqlQuery q(connection.Database());
  if (!q.prepare(sql)) throw Error(QStringLiteral("%1: %2").arg(sql, SqlMessage(q.lastError())));
  for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
  if (!q.exec()) throw Error(QStringLiteral("%1: %2").arg(sql, SqlMessage(q.lastError())));
}

}  // namespace db
