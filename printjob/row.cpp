#include "printjob/row.h"

#include "db/dataset.h"

namespace printjob {

db::Field* DatasetRow::FieldFor(const QString& column) const {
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

}  // namespace printjob
