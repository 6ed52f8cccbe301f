#pragma once

// Small scanners over SQL text that respect quotes and comments.

#include <QString>
#include <QStringList>

namespace db::sqltext {

// A command text with its ":name" parameters turned into '?' placeholders.
struct Positional {
  QString sql;        // the text with each ":name" replaced by "?"
  QStringList uses;   // the parameter name of each '?', in order (names may repeat)
  QStringList names;  // distinct names in order of first appearance
};
Positional ToPositional(const QString& text);

// Splits a script into statements at ';' outside quotes and comments;
// blank statements are dropped.
QStringList SplitStatements(const QString& script);

// The table after the first "from" outside quotes, unquoted; empty when none.
QString FirstTable(const QString& text);

// An identifier in double quotes, inner quotes doubled.
QString Quote(const QString& identifier);

}  // namespace db::sqltext

class QSqlError;

namespace db {
// SQLite's own message of an error ("no such table: panel"), else Qt's text.
QString SqlMessage(const QSqlError& error);
}  // namespace db
