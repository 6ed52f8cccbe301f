#include "db/dataset.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <limits>

#include "db/sqltext.h"
#include "platform/convert.h"
#include "platform/messages.h"

namespace db {

namespace msg = platform::msg;

namespace {

// Text of a double when a field that is not a Float turns it into text; it goes through the
// platform's long double formatter.
QString FloatText(double v) { return platform::FloatToStr(static_cast<long double>(v)); }

// Range check before the cast: a value that is not finite (NaN, infinity) or lies outside int's
// range would make static_cast undefined, so it throws ConvertError instead. `shown` is the
// value's text for the message. E.g. 2147483647 passes and 3e9 throws.
int ToInt32(long double v, const QString& shown) {
  if (!std::isfinite(static_cast<double>(v)) || v < std::numeric_limits<int>::min() ||
      v > std::numeric_limits<int>::max())
    throw platform::ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(shown));
  return static_cast<int>(v);
}

// True/false texts of a Boolean field: "true"/"false", "t"/"f", "yes"/"no",
// "y"/"n" in any case, or a number (0 is false). `strict`: anything else is
// an error; otherwise it reads as false.
bool ParseBoolean(const QString& text, bool strict, const QString& field = {}) {
  // Blanks around the text are ignored, so " Yes " reads true.
  const QString t = text.trimmed();
  for (const char* yes : {"true", "t", "yes", "y"})
    if (t.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0) return true;
  for (const char* no : {"false", "f", "no", "n"})
    if (t.compare(QLatin1String(no), Qt::CaseInsensitive) == 0) return false;
  try {
    return platform::StrToFloat(t) != 0;
  } catch (const platform::ConvertError&) {
  }
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (ok) return v != 0;
  // Only strict callers (values set through a Field) get an error. Reads from the file and
  // AsBoolean take unknown text such as "maybe" as false.
  if (strict)
    throw Error(
        QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(text, field));
  return false;
}

// Numeric metatypes, Bool included, so a stored 0/1 or 2.5 turns into a Boolean by value != 0.
bool IsNumberType(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
      return true;
    default:
      return false;
  }
}

bool IsText(FieldType t) { return t == FieldType::String || t == FieldType::WideString; }

// A column named Kimlik (in any case) is AutoInc whatever its stored type. Other types come from
// the Qt metatype the driver reports, and any metatype that is not integral, Bool or floating
// falls to WideString.
FieldType TypeOfColumn(const QSqlField& f) {
  if (f.name().compare(QLatin1String("Kimlik"), Qt::CaseInsensitive) == 0)
    return FieldType::AutoInc;
  switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return FieldType::Integer;
    case QMetaType::Bool:
      return FieldType::Boolean;
    case QMetaType::Double:
    case QMetaType::Float:
      return FieldType::Float;
    default:
      return FieldType::WideString;
  }
}

// A value as a field of type t holds it. strict (a value the program sets):
// a text that does not convert is an error naming the field, and the empty
// text sets a number or Boolean field to NULL, as dataset fields do.
// Not strict (a value read from the file): unconvertible values stay raw.
QVariant Normalize(const QVariant& v, FieldType t, bool strict, const QString& field = {}) {
  // Invalid and null both become an invalid QVariant, the one form of NULL kept in rows.
  if (!v.isValid() || v.isNull()) return {};
  const bool isString = v.metaType().id() == QMetaType::QString;
  const bool isDouble =
      v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float;
  const bool isBool = v.metaType().id() == QMetaType::Bool;
  switch (t) {
    case FieldType::AutoInc:
    case FieldType::Integer:
      if (isString) {
        const QString text = v.toString();
        // Read from the file: a text holding a whole number becomes an int (" 42" → 42), while
        // "4.5" or "abc" stays as the raw text.
        if (!strict) {
          bool ok = false;
          const qlonglong n = text.trimmed().toLongLong(&ok);
          return ok ? QVariant(static_cast<int>(n)) : v;
        }
        // Set by the program: "" means NULL; any other text must parse through StrToInt, or the
        // error names the field.
        if (text.isEmpty()) return {};
        try {
          return QVariant(platform::StrToInt(text));
        } catch (const platform::ConvertError&) {
          throw Error(
              QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, field));
        }
      }
      // Doubles round to nearest in the current rounding mode (ties to even by default) before the
      // range check: 2.5 → 2, 3.7 → 4, and 1e12 fails. When not strict, a failing double is kept
      // raw.
      if (isDouble) {
        try {
          return QVariant(ToInt32(std::nearbyint(v.toDouble()), v.toString()));
        } catch (const platform::ConvertError&) {
          if (!strict) return v;
          throw Error(QStringLiteral("'%1' is not a valid integer value for field '%2'")
                          .arg(v.toString(), field));
        }
      }
      if (isBool) return QVariant(v.toBool() ? 1 : 0);
      // Other integral types are truncated to int through long long.
      return QVariant(static_cast<int>(v.toLongLong()));
    case FieldType::Boolean:
      if (isString) {
        // Strict empty text clears a Boolean to NULL. Non-strict empty text goes to ParseBoolean
        // and reads false.
        if (strict && v.toString().isEmpty()) return {};
        return QVariant(ParseBoolean(v.toString(), strict, field));
      }
      if (IsNumberType(v)) return QVariant(v.toDouble() != 0);
      return QVariant(v.toBool());
    case FieldType::Float:
      if (isString) {
        const QString text = v.toString();
        if (!strict) {
          bool ok = false;
          const double d = text.toDouble(&ok);
          return ok ? QVariant(d) : v;
        }
        if (text.isEmpty()) return {};
        try {
          return QVariant(static_cast<double>(platform::StrToFloat(text)));
        } catch (const platform::ConvertError&) {
          throw Error(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                          .arg(text, field));
        }
      }
      if (isBool) return QVariant(v.toBool() ? 1.0 : 0.0);
      return QVariant(v.toDouble());
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Unknown:
      if (isString) return v;
      // Booleans become "True"/"False", doubles go through FloatText, and anything else goes
      // through QVariant::toString. Unknown fields are treated as text here.
      if (isBool) return QVariant(v.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
      if (isDouble) return QVariant(FloatText(v.toDouble()));
      return QVariant(v.toString());
  }
  return v;
}

// Case-insensitive name lookup shared by parameters, result columns and field names: the first
// match wins, and -1 means none.
int IndexOfName(const QStringList& names, const QString& name) {
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------- Field

QVariant Field::Value() const { return owner_->FieldValue(index_); }

bool Field::IsNull() const {
  const QVariant v = Value();
  return !v.isValid() || v.isNull();
}

// Goes through non-strict Normalize to WideString, so a true Boolean reads "True" and a Float
// reads as FloatText formats it.
QString Field::AsString() const {
  const QVariant v = Value();
  if (!v.isValid() || v.isNull()) return {};
  return Normalize(v, FieldType::WideString, false).toString();
}

int Field::AsInteger() const {
  const QVariant v = Value();
  if (!v.isValid() || v.isNull()) return 0;
  // Unlike the lenient read in Normalize, text here must parse through StrToInt, and its
  // ConvertError reaches the caller. A double out of int range throws the same way.
  if (v.metaType().id() == QMetaType::QString) return platform::StrToInt(v.toString());
  if (v.metaType().id() == QMetaType::Double)
    return ToInt32(std::nearbyint(v.toDouble()), v.toString());
  if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? 1 : 0;
  return static_cast<int>(v.toLongLong());
}

bool Field::AsBoolean() const {
  const QVariant v = Value();
  if (!v.isValid() || v.isNull()) return false;
  // Text reads leniently here: an unknown word gives false, not an error.
  if (v.metaType().id() == QMetaType::QString) return ParseBoolean(v.toString(), false);
  if (IsNumberType(v)) return v.toDouble() != 0;
  return v.toBool();
}

double Field::AsFloat() const {
  const QVariant v = Value();
  if (!v.isValid() || v.isNull()) return 0.0;
  // Text must parse through StrToFloat, and a Bool gives 1.0 or 0.0.
  if (v.metaType().id() == QMetaType::QString)
    return static_cast<double>(platform::StrToFloat(v.toString()));
  if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? 1.0 : 0.0;
  return v.toDouble();
}

// Every typed setter comes here. The value is converted strictly to the field's type before the
// buffer changes, so SetAsString("12") on an Integer field stores the int 12, and SetAsString("x")
// throws an error naming the field.
void Field::SetValue(const QVariant& value) {
  owner_->SetFieldValue(index_, Normalize(value, def_.type, true, def_.name));
}
void Field::SetAsString(const QString& value) { SetValue(QVariant(value)); }
void Field::SetAsInteger(int value) { SetValue(QVariant(value)); }
void Field::SetAsBoolean(bool value) { SetValue(QVariant(value)); }
void Field::SetAsFloat(double value) { SetValue(QVariant(value)); }
// Stores NULL directly, without Normalize. It still fails outside Edit/Insert or on a read-only
// field.
void Field::Clear() { owner_->SetFieldValue(index_, QVariant()); }

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(Connection* connection, QString name)
    : connection_(connection), name_(std::move(name)) {
  // Registers with the connection so that Connection::Close can close this dataset first.
  if (connection_) connection_->Attach(this);
}

// Close may run AfterClose and OnDataChange callbacks that throw. The destructor swallows them and
// detaches anyway, so the connection drops its pointer to this dataset.
Dataset::~Dataset() {
  try {
    Close();
  } catch (...) {
  }
  if (connection_) connection_->Detach(this);
}

// Every dataset error goes through here, prefixed with the dataset's name when it has one.
void Dataset::Fail(const QString& what) const {
  throw Error(name_.isEmpty() ? what : msg::DatasetNamed(name_, what));
}

void Dataset::CheckActive(const char* operation) const {
  if (!Active()) Fail(msg::DatasetClosed(QLatin1String(operation)));
}

// Allowed only while closed. It moves the registration from the old connection to the new one;
// either may be null.
void Dataset::SetConnection(Connection* connection) {
  if (Active()) Fail(msg::DatasetOpenConnection());
  if (connection_) connection_->Detach(this);
  connection_ = connection;
  if (connection_) connection_->Attach(this);
}

// Parameter names are taken from the command text once, here. Values and their set flags are
// reset, so every parameter must be given again after the text changes.
void Dataset::SetCommandText(const QString& text) {
  if (Active()) Fail(msg::DatasetOpenCommandText());
  commandText_ = text;
  paramNames_ = sqltext::ToPositional(text).names;
  paramValues_.assign(paramNames_.size(), QVariant());
  paramSet_.assign(paramNames_.size(), false);
}

QStringList Dataset::ParamNames() const { return paramNames_; }

// Names match without regard to case. An unknown name fails, with the command text in the message.
void Dataset::setParam(const QString& name, const QVariant& value) {
  const int i = IndexOfName(paramNames_, name);
  if (i < 0) Fail(msg::ParameterNotFound(name, commandText_));
  paramValues_[i] = value;
  paramSet_[i] = true;
}

QVariant Dataset::param(const QString& name) const {
  const int i = IndexOfName(paramNames_, name);
  if (i < 0) Fail(msg::ParameterNotFound(name, commandText_));
  return paramValues_[i];
}

// Declared fields fix the dataset's columns across Open and Close. Duplicate names (in any case)
// are refused, and the Field objects are made now. Open only refreshes their definitions, so Field
// references taken before Open stay the same objects.
void Dataset::DeclareFields(std::vector<FieldDef> fields) {
  if (Active()) Fail(msg::DatasetOpenDeclareFields());
  for (size_t i = 0; i < fields.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (fields[i].name.compare(fields[j].name, Qt::CaseInsensitive) == 0)
        Fail(msg::FieldDeclaredTwice(fields[i].name));
  declared_ = std::move(fields);
  fields_.clear();
  for (size_t i = 0; i < declared_.size(); ++i)
    fields_.push_back(std::unique_ptr<Field>(new Field(this, declared_[i], static_cast<int>(i))));
}

void Dataset::DeclareFields(const QStringList& names) {
  std::vector<FieldDef> defs;
  // Names alone give type Unknown, which is resolved from the result column at each Open.
  for (const QString& n : names) defs.push_back({n, FieldType::Unknown, 0});
  DeclareFields(std::move(defs));
}

void Dataset::ClearDeclaredFields() {
  if (Active()) Fail(msg::DatasetOpenFields());
  declared_.clear();
  fields_.clear();
}

QString Dataset::TableName() const { return sqltext::FirstTable(commandText_); }

// Shared by Open and Reload: it fills rows, defs and keyColumn from a fresh run of the query and
// changes no member state, so a failure leaves the dataset as it was. It opens the connection on
// first use.
void Dataset::Load(std::vector<Row>& rows, std::vector<FieldDef>& defs, int& keyColumn) {
  if (!connection_) Fail(msg::DatasetWithoutConnection());
  if (!connection_->Connected()) {
    try {
      connection_->Open();
    } catch (const Error& e) {
      // The connection's failure is thrown again with the dataset's name.
      Fail(e.Message());
    }
  }
  if (commandText_.trimmed().isEmpty()) Fail(msg::CommandTextEmpty());

  // Named parameters become positional. p.uses gives, in order, the name behind each '?', so a
  // name used twice is bound twice, and each use needs a value set through setParam.
  const sqltext::Positional p = sqltext::ToPositional(commandText_);
  QSqlQuery q(connection_->Database());
  // The rows are read once, in order, into memory, so a forward-only query suffices.
  q.setForwardOnly(true);
  if (!q.prepare(p.sql)) Fail(msg::SqlCannotRun(commandText_, SqlMessage(q.lastError())));
  for (int u = 0; u < p.uses.size(); ++u) {
    const int i = IndexOfName(paramNames_, p.uses[u]);
    if (i < 0 || !paramSet_[i]) Fail(msg::ParameterWithoutValue(p.uses[u], commandText_));
    q.bindValue(u, paramValues_[i]);
  }
  if (!q.exec()) Fail(msg::SqlCannotRun(commandText_, SqlMessage(q.lastError())));
  // A statement that ran but is no SELECT is refused only after it has executed.
  if (!q.isSelect()) Fail(msg::SqlReturnsNoRows(commandText_));

  const QSqlRecord record = q.record();
  QStringList names;
  for (int c = 0; c < record.count(); ++c) names << record.fieldName(c);

  // The stored row: one value per field, then Kimlik when it is no field.
  std::vector<int> sourceColumn;
  defs.clear();
  // With declared fields, the stored row follows their order and each field must exist in the
  // result. Without them, every result column becomes a field in result order.
  if (!declared_.empty()) {
    const QString table = TableName();
    for (const FieldDef& d : declared_) {
      const int c = IndexOfName(names, d.name);
      if (c < 0)
        Fail(table.isEmpty() ? msg::FieldNotFound(d.name) : msg::ColumnNotInTable(d.name, table));
      FieldDef resolved = d;
      // An Unknown type resolves against the column on each load.
      if (resolved.type == FieldType::Unknown) resolved.type = TypeOfColumn(record.field(c));
      defs.push_back(resolved);
      sourceColumn.push_back(c);
    }
  } else {
    for (int c = 0; c < record.count(); ++c) {
      const QSqlField f = record.field(c);
      // The size is the driver's reported length, with an unknown or negative length stored as 0.
      defs.push_back({f.name(), TypeOfColumn(f), f.length() > 0 ? f.length() : 0});
      sourceColumn.push_back(c);
    }
  }
  // The key is a field named Kimlik when there is one. Otherwise, when the result has such a
  // column, it gets a hidden extra slot at index defs.size(). E.g. two fields over a result that
  // also has Kimlik: each row holds three values and keyColumn is 2.
  keyColumn = -1;
  for (size_t i = 0; i < defs.size(); ++i)
    if (defs[i].name.compare(QLatin1String("Kimlik"), Qt::CaseInsensitive) == 0)
      keyColumn = static_cast<int>(i);
  int keySource = -1;
  if (keyColumn < 0) {
    keySource = IndexOfName(names, QStringLiteral("Kimlik"));
    if (keySource >= 0) keyColumn = static_cast<int>(defs.size());
  }

  rows.clear();
  while (q.next()) {
    Row r(defs.size() + (keySource >= 0 ? 1 : 0));
    for (size_t i = 0; i < defs.size(); ++i)
      r[i] = Normalize(q.value(sourceColumn[i]), defs[i].type, false);
    if (keySource >= 0) r[defs.size()] = Normalize(q.value(keySource), FieldType::Integer, false);
    rows.push_back(std::move(r));
  }
  // An error met while stepping fails the whole load instead of keeping a partial set of rows.
  if (q.lastError().isValid()) Fail(msg::SqlCannotRead(commandText_, SqlMessage(q.lastError())));
  q.finish();
}

// Load runs first into locals; fields, rows and position are replaced only on success. Fields are
// rebuilt from the result when none are declared; otherwise only their definitions are refreshed.
void Dataset::Open() {
  if (Active()) return;
  std::vector<Row> rows;
  std::vector<FieldDef> defs;
  int key = -1;
  Load(rows, defs, key);
  if (declared_.empty()) {
    fields_.clear();
    for (size_t i = 0; i < defs.size(); ++i)
      fields_.push_back(std::unique_ptr<Field>(new Field(this, defs[i], static_cast<int>(i))));
  } else {
    for (size_t i = 0; i < defs.size(); ++i) fields_[i]->def_ = defs[i];
  }
  // columnCount_ counts the hidden key slot, so edit buffers have room for it: keyColumn ==
  // defs.size() adds one.
  columnCount_ = static_cast<int>(defs.size()) + (key >= static_cast<int>(defs.size()) ? 1 : 0);
  keyColumn_ = key;
  rows_ = std::move(rows);
  // The dataset starts on the first row with Bof set. An empty result has no current row and sets
  // both Bof and Eof.
  current_ = rows_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = rows_.empty();
  state_ = DatasetState::Browse;
  modified_ = false;
  // AfterOpen already sees the dataset in Browse state.
  if (AfterOpen) AfterOpen(*this);
  Changed();
  Scrolled();
}

// Declared fields and their definitions stay; fields made from the result go with the rows.
void Dataset::Close() {
  if (!Active()) return;
  state_ = DatasetState::Inactive;
  rows_.clear();
  buffer_.clear();
  changed_.clear();
  modified_ = false;
  current_ = -1;
  bof_ = eof_ = true;
  keyColumn_ = -1;
  if (declared_.empty()) fields_.clear();
  if (AfterClose) AfterClose(*this);
  Changed();
}

void Dataset::ConnectionClosing() { Close(); }

// A pending edit is posted or cancelled first. When keepPosition is set, the current key is
// remembered and the row holding an equal key becomes current again; otherwise, or when none
// matches, the first row does. The new result must have as many fields as before, since Field
// objects and their indexes are kept.
void Dataset::Reload(bool keepPosition) {
  CheckActive("Requery");
  CheckBrowseMode();
  QVariant key;
  if (keepPosition && current_ >= 0 && keyColumn_ >= 0) key = rows_[current_][keyColumn_];
  std::vector<Row> rows;
  std::vector<FieldDef> defs;
  int keyColumn = -1;
  Load(rows, defs, keyColumn);  // throws with the dataset as it was
  if (static_cast<int>(defs.size()) != FieldCount()) Fail(msg::QueryColumnsChanged());
  for (size_t i = 0; i < defs.size(); ++i) fields_[i]->def_ = defs[i];
  keyColumn_ = keyColumn;
  rows_ = std::move(rows);
  current_ = rows_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = rows_.empty();
  if (key.isValid() && !key.isNull()) {
    for (size_t r = 0; r < rows_.size(); ++r)
      if (rows_[r][keyColumn_] == key) {
        current_ = static_cast<int>(r);
        bof_ = eof_ = false;
        break;
      }
  }
  Changed();
  Scrolled();
}

void Dataset::Requery() { Reload(false); }
void Dataset::Refresh() { Reload(true); }

// Runs before every move. A modified edit is posted, and a failing Post throws before the move; an
// untouched edit is cancelled.
void Dataset::CheckBrowseMode() {
  if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) {
    if (modified_)
      Post();
    else
      Cancel();
  }
}

void Dataset::First() {
  CheckActive("First");
  CheckBrowseMode();
  current_ = rows_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = rows_.empty();
  Scrolled();
}

void Dataset::Last() {
  CheckActive("Last");
  CheckBrowseMode();
  // On an empty set current_ becomes -1 and both flags are set.
  current_ = static_cast<int>(rows_.size()) - 1;
  eof_ = true;
  bof_ = rows_.empty();
  Scrolled();
}

void Dataset::Next() { MoveBy(1); }
void Dataset::Prior() { MoveBy(-1); }

// Clamps to the first or last row instead of failing. Eof is set only when a forward move reaches
// the end, and Bof only when a backward move reaches the start. E.g. with 3 rows at index 1,
// MoveBy(5) targets 6, stops at 2 with Eof set, and returns 1. MoveBy(0) changes neither position
// nor flags.
int Dataset::MoveBy(int distance) {
  CheckActive("MoveBy");
  CheckBrowseMode();
  if (rows_.empty()) {
    bof_ = eof_ = true;
    return 0;
  }
  const int last = static_cast<int>(rows_.size()) - 1;
  int target = current_ + distance;
  if (distance > 0) {
    bof_ = false;
    if (target > last) {
      target = last;
      eof_ = true;
    } else {
      eof_ = false;
    }
  } else if (distance < 0) {
    eof_ = false;
    if (target < 0) {
      target = 0;
      bof_ = true;
    } else {
      bof_ = false;
    }
  }
  const int moved = target - current_;
  current_ = target;
  if (moved != 0) Scrolled();
  return moved;
}

// 1-based. It is 0 while closed, while inserting, or without a current row.
int Dataset::RecNo() const {
  if (!Active() || state_ == DatasetState::Insert || current_ < 0) return 0;
  return current_ + 1;
}

void Dataset::SetRecNo(int recNo) {
  CheckActive("RecNo");
  CheckBrowseMode();
  if (rows_.empty()) return;
  // Out-of-range numbers are clamped: SetRecNo(0) goes to row 1 and SetRecNo(99) on 5 rows goes to
  // row 5. Both flags are cleared, even at the ends.
  const int target = std::clamp(recNo, 1, static_cast<int>(rows_.size())) - 1;
  if (target == current_) return;
  current_ = target;
  bof_ = eof_ = false;
  Scrolled();
}

// The fields are ';'-separated names; with more than one name, value must be a list of the same
// length. The first matching row from the top becomes current, and no match leaves the position as
// it was.
bool Dataset::Locate(const QString& fields, const QVariant& value, LocateOptions options) {
  CheckActive("Locate");
  CheckBrowseMode();
  const QStringList names = fields.split(u';', Qt::SkipEmptyParts);
  if (names.isEmpty()) Fail(msg::LocateWithoutField());
  QVariantList values;
  if (names.size() == 1) {
    values << value;
  } else {
    values = value.toList();
    if (values.size() != names.size()) Fail(msg::LocateValues(int(names.size())));
  }
  std::vector<int> idx;
  for (const QString& n : names) idx.push_back(FieldByName(n.trimmed()).Index());
  const Qt::CaseSensitivity cs =
      (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;

  auto matches = [&](const Row& row) {
    for (size_t k = 0; k < idx.size(); ++k) {
      const FieldDef& d = fields_[idx[k]]->def_;
      const QVariant& have = row[idx[k]];
      const QVariant& want = values[static_cast<int>(k)];
      const bool haveNull = !have.isValid() || have.isNull();
      // A NULL wanted value matches only NULL.
      if (!want.isValid() || want.isNull()) {
        if (!haveNull) return false;
        continue;
      }
      if (IsText(d.type) || d.type == FieldType::Unknown) {
        // Text and Unknown fields compare as text, exactly or as a prefix with loPartialKey, with
        // case set by loCaseInsensitive. NULL text compares as empty text.
        const QString h = haveNull ? QString() : have.toString();
        const QString w = want.toString();
        if (options & loPartialKey) {
          if (!h.startsWith(w, cs)) return false;
        } else if (h.compare(w, cs) != 0) {
          return false;
        }
        continue;
      }
      QVariant w;
      try {
        // A wanted value that does not convert to the field's type matches no row instead of
        // failing.
        w = Normalize(want, d.type, true);
      } catch (const Error&) {
        return false;
      }
      // A NULL stored number compares as 0 (or false), so looking for 0 also finds rows where the
      // field is NULL.
      QVariant h = haveNull ? Normalize(QVariant(0), d.type, true) : have;
      if (d.type == FieldType::Float) {
        if (h.toDouble() != w.toDouble()) return false;
      } else if (d.type == FieldType::Boolean) {
        if (h.toBool() != w.toBool()) return false;
      } else if (h.toLongLong() != w.toLongLong()) {
        return false;
      }
    }
    return true;
  };
  for (size_t r = 0; r < rows_.size(); ++r) {
    if (matches(rows_[r])) {
      current_ = static_cast<int>(r);
      bof_ = eof_ = false;
      Scrolled();
      return true;
    }
  }
  return false;
}

Field& Dataset::Fields(int index) {
  if (index < 0 || index >= FieldCount()) Fail(msg::FieldIndexOutOfRange(index));
  return *fields_[index];
}

Field* Dataset::FindField(const QString& name) {
  for (auto& f : fields_)
    if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

Field& Dataset::FieldByName(const QString& name) {
  Field* f = FindField(name);
  if (!f) Fail(msg::FieldNotFound(name));
  return *f;
}

QStringList Dataset::FieldNames() const {
  QStringList out;
  for (const auto& f : fields_) out << f->FieldName();
  return out;
}

const Dataset::Row* Dataset::CurrentRow() const {
  // While editing or inserting, fields read the edit buffer, so new values show before Post.
  if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) return &buffer_;
  if (state_ == DatasetState::Inactive || current_ < 0 ||
      current_ >= static_cast<int>(rows_.size()))
    return nullptr;
  return &rows_[current_];
}

QVariant Dataset::FieldValue(int index) const {
  const Row* row = CurrentRow();
  if (!row || index < 0 || index >= static_cast<int>(row->size())) return {};
  return (*row)[index];
}

void Dataset::SetFieldValue(int index, const QVariant& value) {
  const Field& f = *fields_[index];
  // Only in Edit/Insert and only on fields that are not ReadOnly. The index comes from a Field and
  // must be a valid field index.
  if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
    Fail(msg::NotEditingField(f.FieldName()));
  if (f.ReadOnly()) Fail(msg::FieldReadOnly(f.FieldName()));
  buffer_[index] = value;
  // changed_ decides which columns Post writes; setting a column to its old value still counts as
  // a change.
  changed_[index] = true;
  modified_ = true;
  Changed();
}

QVariant Dataset::RowValue(int row, int field) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || field < 0 || field >= FieldCount())
    return {};
  // Other views see the edit buffer for the row being edited. An inserted row is not in rows_
  // until Post.
  if (state_ == DatasetState::Edit && row == current_) return buffer_[field];
  return rows_[row][field];
}

void Dataset::Append() {
  CheckActive("Append");
  CheckBrowseMode();
  // The current position is remembered so that Cancel can return to it. The buffer spans
  // columnCount_, hidden key slot included, all NULL, and by default the row goes at the end on
  // Post.
  savedCurrent_ = current_;
  insertAt_ = static_cast<int>(rows_.size());
  buffer_.assign(columnCount_, QVariant());
  changed_.assign(columnCount_, false);
  modified_ = false;
  state_ = DatasetState::Insert;
  Changed();
}

void Dataset::Insert() {
  CheckActive("Insert");
  CheckBrowseMode();
  // The new row goes before the current one, or at 0 when there is none. `at` is taken after
  // CheckBrowseMode, since posting a pending insert moves the current row. Append sets insertAt_
  // to the end, so it is set again afterwards.
  const int at = current_ < 0 ? 0 : current_;
  Append();
  insertAt_ = at;
}

void Dataset::Edit() {
  CheckActive("Edit");
  // Already editing: nothing happens. On an empty dataset, Edit starts an append instead.
  if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) return;
  if (rows_.empty()) {
    Append();
    return;
  }
  // The buffer starts as a copy of the current row, so unchanged fields and the hidden key keep
  // their values.
  buffer_ = rows_[current_];
  changed_.assign(columnCount_, false);
  modified_ = false;
  state_ = DatasetState::Edit;
}

// Writes only the changed columns, in a Transaction that joins any open one as a savepoint. The
// in-memory row changes only after the statement and Commit succeed. On failure the dataset stays
// in Edit/Insert with its buffer, and the error names the table.
void Dataset::Post() {
  CheckActive("Post");
  if (state_ != DatasetState::Edit && state_ != DatasetState::Insert) Fail(msg::NotEditing());
  const QString table = TableName();
  if (table.isEmpty()) Fail(msg::PostWithoutTable(commandText_));
  const QSqlDatabase database = connection_->Database();

  // The table's own column names of the changed fields.
  QStringList columns;
  QVariantList values;
  for (int i = 0; i < FieldCount(); ++i) {
    if (!changed_[i]) continue;
    columns << sqltext::Quote(fields_[i]->FieldName());
    values << buffer_[i];
  }

  if (state_ == DatasetState::Edit) {
    // An edit that changed nothing returns to Browse without touching the file and without
    // OnDataChange.
    if (columns.isEmpty()) {
      state_ = DatasetState::Browse;
      modified_ = false;
      if (AfterPost) AfterPost(*this);
      return;
    }
    // Without Kimlik in the result there is no way to name the row, so the edit is refused.
    if (keyColumn_ < 0) Fail(msg::PostWithoutKey());
    const QVariant key = buffer_[keyColumn_];
    QStringList sets;
    for (const QString& c : columns) sets << c + QStringLiteral(" = ?");
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE \"Kimlik\" = ?")
                            .arg(sqltext::Quote(table), sets.join(QStringLiteral(", ")));
    try {
      Transaction tx(*connection_);
      QSqlQuery q(database);
      if (!q.prepare(sql)) throw Error(SqlMessage(q.lastError()));
      int b = 0;
      for (const QVariant& v : values) q.bindValue(b++, v);
      q.bindValue(b, key);
      if (!q.exec()) throw Error(SqlMessage(q.lastError()));
      // Zero rows affected means no row with that key remains. Throwing before Commit lets tx roll
      // back as it leaves scope.
      if (q.numRowsAffected() < 1) throw Error(msg::RowGoneForUpdate(key.toString()));
      tx.Commit();
    } catch (const Error& e) {
      Fail(msg::PostFailed(table, e.Message()));
    }
    // Recorded after the commit, so the outer transaction's Rollback can refresh this dataset if
    // the outer transaction is later rolled back.
    connection_->NoteWrite(this);
    rows_[current_] = buffer_;
    state_ = DatasetState::Browse;
    modified_ = false;
    if (AfterPost) AfterPost(*this);
    Changed();
    return;
  }

  // Insert.
  Row row = buffer_;
  try {
    Transaction tx(*connection_);
    QSqlQuery q(database);
    QString sql;
    if (columns.isEmpty()) {
      // With nothing set, DEFAULT VALUES lets the table fill every column.
      sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sqltext::Quote(table));
    } else {
      QStringList marks;
      for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
      sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(sqltext::Quote(table), columns.join(QStringLiteral(", ")),
                     marks.join(QStringLiteral(", ")));
    }
    if (!q.prepare(sql)) throw Error(SqlMessage(q.lastError()));
    for (int b = 0; b < values.size(); ++b) q.bindValue(b, values[b]);
    if (!q.exec()) throw Error(SqlMessage(q.lastError()));
    // The new row's rowid. The row is read back by rowid inside the same transaction, so unset
    // fields take the values the table gave them.
    const QVariant id = q.lastInsertId();
    q.finish();
    // Read the new row back: its Kimlik and the defaults of the unset columns.
    QSqlQuery back(database);
    back.setForwardOnly(true);
    if (!back.prepare(
            QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(sqltext::Quote(table))))
      throw Error(SqlMessage(back.lastError()));
    back.bindValue(0, id);
    if (!back.exec()) throw Error(SqlMessage(back.lastError()));
    if (back.next()) {
      const QSqlRecord rec = back.record();
      for (int i = 0; i < FieldCount(); ++i) {
        if (changed_[i]) continue;
        const int c = rec.indexOf(fields_[i]->FieldName());
        if (c >= 0) row[i] = Normalize(back.value(c), fields_[i]->DataType(), false);
      }
      // The hidden key slot is filled from the read-back too, since it is never among the changed
      // columns.
      if (keyColumn_ >= FieldCount()) {
        const int c = rec.indexOf(QStringLiteral("Kimlik"));
        if (c >= 0) row[keyColumn_] = Normalize(back.value(c), FieldType::Integer, false);
      }
    } else if (keyColumn_ >= 0) {
      // When the row cannot be read back, the rowid itself becomes the key.
      row[keyColumn_] = Normalize(id, FieldType::Integer, false);
    }
    back.finish();
    tx.Commit();
  } catch (const Error& e) {
    Fail(msg::PostFailed(table, e.Message()));
  }
  connection_->NoteWrite(this);
  // insertAt_ is clamped to the current row count. The new row becomes current and stays in memory
  // whether or not the query would select it.
  const int at = std::clamp(insertAt_, 0, static_cast<int>(rows_.size()));
  rows_.insert(rows_.begin() + at, std::move(row));
  current_ = at;
  bof_ = eof_ = false;
  state_ = DatasetState::Browse;
  modified_ = false;
  if (AfterPost) AfterPost(*this);
  Changed();
  Scrolled();
}

// Drops the buffer without writing. After an insert, the row that was current before Append
// becomes current again (clamped). Outside Edit/Insert it does nothing, so Transaction's rollback
// may call it on any dataset before Refresh.
void Dataset::Cancel() {
  if (state_ == DatasetState::Insert) {
    state_ = DatasetState::Browse;
    modified_ = false;
    current_ =
        rows_.empty() ? -1 : std::clamp(savedCurrent_, 0, static_cast<int>(rows_.size()) - 1);
    if (AfterCancel) AfterCancel(*this);
    Changed();
    Scrolled();
  } else if (state_ == DatasetState::Edit) {
    state_ = DatasetState::Browse;
    modified_ = false;
    if (AfterCancel) AfterCancel(*this);
    Changed();
  }
}

// Deleting while inserting only cancels the insert. An edit is cancelled first; then the current
// row is deleted by key in its own Transaction.
void Dataset::Delete() {
  CheckActive("Delete");
  if (state_ == DatasetState::Insert) {
    Cancel();
    return;
  }
  if (state_ == DatasetState::Edit) Cancel();
  if (rows_.empty() || current_ < 0) Fail(msg::DatasetEmpty());
  const QString table = TableName();
  if (table.isEmpty()) Fail(msg::DeleteWithoutTable(commandText_));
  if (keyColumn_ < 0) Fail(msg::DeleteWithoutKey());
  const QVariant key = rows_[current_][keyColumn_];
  try {
    const QSqlDatabase database = connection_->Database();
    Transaction tx(*connection_);
    QSqlQuery q(database);
    if (!q.prepare(
            QStringLiteral("DELETE FROM %1 WHERE \"Kimlik\" = ?").arg(sqltext::Quote(table))))
      throw Error(SqlMessage(q.lastError()));
    q.bindValue(0, key);
    if (!q.exec()) throw Error(SqlMessage(q.lastError()));
    // No row with that key remains; throwing before Commit rolls the transaction back.
    if (q.numRowsAffected() < 1) throw Error(msg::RowGoneForDelete(key.toString()));
    tx.Commit();
  } catch (const Error& e) {
    Fail(msg::DeleteFailed(table, e.Message()));
  }
  connection_->NoteWrite(this);
  rows_.erase(rows_.begin() + current_);
  if (rows_.empty()) {
    current_ = -1;
    bof_ = eof_ = true;
  } else {
    // After the delete, the next row takes the deleted one's index, or the new last row does when
    // the last was deleted.
    if (current_ >= static_cast<int>(rows_.size())) current_ = static_cast<int>(rows_.size()) - 1;
    bof_ = eof_ = false;
  }
  if (AfterDelete) AfterDelete(*this);
  Changed();
  Scrolled();
}

// Each notifier calls its callback only when one is set.
void Dataset::Scrolled() {
  if (AfterScroll) AfterScroll(*this);
}

void Dataset::Changed() {
  if (OnDataChange) OnDataChange(*this);
}

}  // namespace db
