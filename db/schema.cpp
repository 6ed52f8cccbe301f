/*
 * Builds a new SQLite database from the embedded schema text. From that text and from fixed field
 * lists it also derives the table and column names that other code checks against. CreateDatabase
 * resolves the target, reserves a hidden temporary name beside it, and lets MakeFile run every
 * schema statement in one transaction on its own Qt connection. It then renames the finished file
 * into place, and each failure on the way removes the temporary file and its companions. The name
 * lists are built once into function-local statics.
 */
#include "db/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <atomic>

#include "db/sqltext.h"
#include "platform/messages.h"

namespace db::generated {
extern const char* const kSchemaSql;
}

namespace db {

namespace msg = platform::msg;

const QString& SchemaSql() {
  static const QString text = QString::fromUtf8(generated::kSchemaSql);
  return text;
}

namespace {

// Gives each MakeFile call its own Qt connection name, so calls on different threads never share
// or replace one.
std::atomic<int> makerCounter{0};

void RemoveWithCompanions(const QString& path) {
  QFile::remove(path);
  QFile::remove(path + QStringLiteral("-wal"));
  QFile::remove(path + QStringLiteral("-shm"));
  QFile::remove(path + QStringLiteral("-journal"));
}

// Runs the schema on a new file; returns an error text, empty on success.
QString MakeFile(const QString& path) {
  const QString name = QStringLiteral("ravelt-makedb-%1").arg(makerCounter.fetch_add(1) + 1);
  QString failure;
  {
    // The database and query objects live in this block so that they are gone before
    // removeDatabase below, which Qt requires of a connection it removes.
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    if (!database.isValid()) {
      failure = msg::SqliteDriverMissing();
    } else {
      database.setDatabaseName(path);
      if (!database.open()) {
        failure = SqlMessage(database.lastError());
      } else {
        QSqlQuery q(database);
        // All statements run in one transaction. After a failure the loop stops and no COMMIT is
        // sent, so closing the connection discards the partial work.
        if (!q.exec(QStringLiteral("BEGIN"))) failure = SqlMessage(q.lastError());
        for (const QString& statement : sqltext::SplitStatements(SchemaSql())) {
          if (!failure.isEmpty()) break;
          // A failing statement is reported with its first 60 characters ahead of SQLite's
          // message.
          if (!q.exec(statement))
            failure = QStringLiteral("%1: %2").arg(statement.left(60), SqlMessage(q.lastError()));
        }
        // COMMIT comes before the WAL switch because SQLite does not change into WAL inside a
        // transaction.
        if (failure.isEmpty() && !q.exec(QStringLiteral("COMMIT")))
          failure = SqlMessage(q.lastError());
        // WAL is kept in the file's header; closing the only connection
        // checkpoints and removes the -wal and -shm files.
        if (failure.isEmpty() && !q.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
          failure = SqlMessage(q.lastError());
        q.finish();
        database.close();
      }
    }
  }
  QSqlDatabase::removeDatabase(name);
  return failure;
}

}  // namespace

bool CreateDatabase(const QString& path) {
  // Relative paths resolve against the current folder; for example, data.mdb run in /srv becomes
  // /srv/data.mdb.
  const QString target = QDir::cleanPath(QDir::current().absoluteFilePath(path));
  const QFileInfo info(target);
  // isSymLink catches a link whose target is gone, which exists() reports as absent. Either way
  // the name is taken and nothing is written.
  if (info.exists() || info.isSymLink()) return false;
  const QDir folder = info.absoluteDir();
  if (!folder.exists()) throw Error(msg::DatabaseCannotMake(target, msg::FolderDoesNotExist()));

  // A leading dot and a 128-bit random id keep the temporary name hidden and unique, as in
  // .data.mdb.<32 hex digits>.tmp.
  const QString temp = folder.absoluteFilePath(
      QStringLiteral(".%1.%2.tmp")
          .arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
  {
    QFile probe(temp);
    // NewOnly fails if the name is already there, so this empty file both reserves the name and
    // proves the folder writable before SQLite opens it.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
      throw Error(msg::DatabaseCannotMake(target, probe.errorString()));
    probe.close();
  }
  const QString failure = MakeFile(temp);
  if (!failure.isEmpty()) {
    RemoveWithCompanions(temp);
    throw Error(msg::DatabaseCannotMake(target, failure));
  }
  // Only the main file is renamed, so any companion files still lying beside it are removed first.
  QFile::remove(temp + QStringLiteral("-wal"));
  QFile::remove(temp + QStringLiteral("-shm"));
  // QFile::rename never replaces an existing file: a file that appeared
  // meanwhile is left as it is.
  if (!QFile::rename(temp, target)) {
    RemoveWithCompanions(temp);
    // Another process made the target meanwhile; that counts as an existing file, not an error.
    if (QFileInfo::exists(target)) return false;
    throw Error(msg::DatabaseCannotMake(target, msg::NewFileCannotBeRenamed()));
  }
  return true;
}

const QStringList& SchemaTables() {
  static const QStringList tables = [] {
    QStringList names;
    // Only double-quoted names of word characters are caught, with the keywords in any letter
    // case; a table written otherwise would be missing from the list.
    const QRegularExpression create(QStringLiteral("CREATE TABLE \"(\\w+)\""),
                                    QRegularExpression::CaseInsensitiveOption);
    for (auto m = create.globalMatch(SchemaSql()); m.hasNext();) names << m.next().captured(1);
    return names;
  }();
  return tables;
}

const QStringList& KanalColumns() {
  static const QStringList columns = [] {
    QStringList out;
    for (const FieldDef& d : KanalFields()) out << d.name;
    return out;
  }();
  return columns;
}

const QStringList& PanelColumns() {
  static const QStringList columns = {QStringLiteral("Kimlik"), QStringLiteral("panelsayısı")};
  return columns;
}

std::vector<FieldDef> KanalFields() {
  using T = FieldType;
  return {
      {"Kimlik", T::AutoInc, 0},
      {"printerid", T::WideString, 5},
      {"printeradi", T::WideString, 255},
      {"kanalrenk", T::WideString, 255},
      {"aciklama", T::WideString, 255},
      {"yataykesik", T::Boolean, 0},
      {"sharp", T::Integer, 0},
      {"hue", T::Integer, 0},
      {"sat", T::Integer, 0},
      {"rulo", T::Integer, 0},
      {"pheight", T::Integer, 0},
      {"pwidth", T::Integer, 0},
      {"kenarlik", T::Integer, 0},
      {"baskieni", T::Integer, 0},
      {"baskiboyu", T::Integer, 0},
      {"kesimboyu", T::Integer, 0},
      {"stepX", T::Integer, 0},
      {"stepY", T::Integer, 0},
      {"boslukX", T::Integer, 0},
      {"boslukY", T::Integer, 0},
      {"solbosluk", T::Integer, 0},
      {"ustbosluk", T::Integer, 0},
      {"paket", T::Integer, 0},
      {"kanalismi", T::WideString, 255},
      {"biometrik", T::Boolean, 0},
      {"index", T::Boolean, 0},
  };
}

std::vector<FieldDef> SorguFields() {
  using T = FieldType;
  return {
      {"Kimlik", T::AutoInc, 0},         {"kanalismi", T::WideString, 30},
      {"printerid", T::WideString, 5},   {"printeradi", T::WideString, 255},
      {"kanalrenk", T::WideString, 255}, {"aciklama", T::WideString, 255},
  };
}

std::vector<FieldDef> PanelFields() {
  return {{"Kimlik", FieldType::AutoInc, 0}, {QStringLiteral("panelsayısı"), FieldType::Float, 0}};
}

}  // namespace db
