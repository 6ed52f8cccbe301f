/*
 * Implements DatasetRow, which reads and writes a dataset's current row by column name, and
 * RowCopy, which snapshots another reader's columns for later reading away from the dataset.
 * RowCopy reads every column once as text, integer and boolean when it is built, and keeps each
 * outcome, value or exception, to replay it on reading.
 */
#include "printjob/row.h"

#include "db/dataset.h"
#include "db/error.h"
#include "platform/messages.h"

namespace printjob {

db::Field* DatasetRow::FieldFor(const QString& column) const {
  // Raise goes through FieldByName, which raises for an unknown column; PassOver uses FindField,
  // whose nullptr every accessor below turns into a default value or a skipped write.
  if (missing_ == Missing::Raise) return &dataset_.FieldByName(column);
  return dataset_.FindField(column);
}

QString DatasetRow::Text(const QString& column) const {
  const db::Field* f = FieldFor(column);
  return f ? f->AsString() : QString();
}

int DatasetRow::Integer(const QString& column) const {
  const db::Field* f = FieldFor(column);
  return f ? f->AsInteger() : 0;
}

bool DatasetRow::Boolean(const QString& column) const {
  const db::Field* f = FieldFor(column);
  return f ? f->AsBoolean() : false;
}

void DatasetRow::SetText(const QString& column, const QString& value) {
  if (db::Field* f = FieldFor(column)) f->SetAsString(value);
}

void DatasetRow::SetInteger(const QString& column, int value) {
  if (db::Field* f = FieldFor(column)) f->SetAsInteger(value);
}

void DatasetRow::SetBoolean(const QString& column, bool value) {
  if (db::Field* f = FieldFor(column)) f->SetAsBoolean(value);
}

namespace {

template <typename T, typename Reading>
void Take(T& value, std::exception_ptr& failure, QString& what, Reading read) {
  try {
    // A failed conversion is caught and kept rather than propagated, so one bad type does not stop
    // the copy of the other types and columns.
    value = read();
  } catch (const std::exception& e) {
    failure = std::current_exception();
    what = QString::fromUtf8(e.what());
  }
}

template <typename Read>
auto Give(const Read& r) {
  // Rethrows the stored exception object itself, so the reader sees the same type and message as
  // the original read.
  if (r.failure) std::rethrow_exception(r.failure);
  return r.value;
}

}  // namespace

RowCopy::RowCopy(const RowReader& row, const QStringList& columns) {
  for (const QString& name : columns) {
    Column& c = columns_[name];
    Take(c.text.value, c.text.failure, c.text.what, [&] { return row.Text(name); });
    Take(c.integer.value, c.integer.failure, c.integer.what, [&] { return row.Integer(name); });
    Take(c.boolean.value, c.boolean.failure, c.boolean.what, [&] { return row.Boolean(name); });
  }
}

const RowCopy::Column& RowCopy::At(const QString& column) const {
  const auto found = columns_.find(column);
  if (found == columns_.end()) throw db::Error(platform::msg::FieldNotFound(column));
  return found->second;
}

QString RowCopy::Text(const QString& column) const { return Give(At(column).text); }
int RowCopy::Integer(const QString& column) const { return Give(At(column).integer); }
bool RowCopy::Boolean(const QString& column) const { return Give(At(column).boolean); }

bool RowCopy::operator==(const RowCopy& other) const { return columns_ == other.columns_; }

}  // namespace printjob
