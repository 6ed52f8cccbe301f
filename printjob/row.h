#pragma once

// A row of table kanal or baskilistesi, read and written column by column by
// name: the channel layout and the queue record go through it, and the
// server's tests stand a plain map in its place.

#include <QString>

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

}  // namespace printjob
