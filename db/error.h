#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the database layer: a missing data.mdb, an unknown
// provider, a missing table or declared column, a failing statement, a
// dataset used in the wrong state, a value that does not convert.
// what() is the UTF-8 message; Message() gives it as a QString.
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& message);
  QString Message() const;
};

}  // namespace db
