#pragma once

// A row of table kanal or baskilistesi, read and written column by column by
// name: the channel layout and the queue record go through it, and the
// server's tests stand a plain map in its place.

#include <QString>
#include <QStringList>
#include <exception>
#include <map>

namespace db {
class Dataset;
class Field;
}  // namespace db

namespace printjob {

class RowReader {
 public:
  virtual ~RowReader() = default;
  virtual QString Text(const QString& column) const = 0;
  virtual int Integer(const QString& column) const = 0;
  virtual bool Boolean(const QString& column) const = 0;
};

class RowWriter {
 public:
  virtual ~RowWriter() = default;
  virtual void SetText(const QString& column, const QString& value) = 0;
  virtual void SetInteger(const QString& column, int value) = 0;
  virtual void SetBoolean(const QString& column, bool value) = 0;
};

// The current row of a dataset (for writing, the row being appended or
// edited). A column that the dataset does not declare raises db::Error, or,
// when the row is told to pass such columns over, reads as "", 0 or false and
// is not written.
class DatasetRow : public RowReader, public RowWriter {
 public:
  enum class Missing { Raise, PassOver };
  explicit DatasetRow(db::Dataset& dataset, Missing missing = Missing::Raise)
      : dataset_(dataset), missing_(missing) {}

  QString Text(const QString& column) const override;
  int Integer(const QString& column) const override;
  bool Boolean(const QString& column) const override;
  void SetText(const QString& column, const QString& value) override;
  void SetInteger(const QString& column, int value) override;
  void SetBoolean(const QString& column, bool value) override;

 private:
  // The column's field; nullptr for a column passed over.
  db::Field* FieldFor(const QString& column) const;

  db::Dataset& dataset_;
  Missing missing_;
};

// A row's values as another reader gives them, copied column by column, for
// reading where the dataset is out of reach (another thread). A conversion
// that failed in the copy fails again, with the same error, when it is read;
// a column the copy does not hold raises db::Error as a dataset does.
class RowCopy : public RowReader {
 public:
  RowCopy() = default;
  RowCopy(const RowReader& row, const QStringList& columns);

  QString Text(const QString& column) const override;
  int Integer(const QString& column) const override;
  bool Boolean(const QString& column) const override;

  // The same columns read the same way (values and failures alike).
  bool operator==(const RowCopy& other) const;

 private:
  template <typename T>
  struct Read {
    T value{};
    std::exception_ptr failure;
    QString what;  // of the failure, to compare copies
    bool operator==(const Read& o) const {
      return value == o.value && bool(failure) == bool(o.failure) && what == o.what;
    }
  };
  struct Column {
    Read<QString> text;
    Read<int> integer;
    Read<bool> boolean;
    bool operator==(const Column&) const = default;
  };
  const Column& At(const QString& column) const;

  std::map<QString, Column> columns_;
};

}  // namespace printjob
