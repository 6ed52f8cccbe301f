#pragma once

// The programs' datasets on the embedded database, with the method names
// (Open, First, Next, Eof, FieldByName, Append, Post...) that the forms use.
//
//   db::Dataset ADS_kanal(&Baglan_data, "ADS_kanal");
//   ADS_kanal.DeclareFields(db::KanalFields());          // persistent fields
//   ADS_kanal.SetCommandText("select *  from kanal where paket=:paketsec");
//   ADS_kanal.setParam("paketsec", 1);
//   ADS_kanal.Open();
//   while (!ADS_kanal.Eof()) {
//     QString name = ADS_kanal.FieldByName("kanalismi").AsString();
//     ADS_kanal.Next();
//   }
//   ADS_kanal.Append();
//   ADS_kanal.FieldByName("kanalismi").SetAsString("Normal 15x10");
//   ADS_kanal.Post();                                      // cursor on the new row
//
// Cursor: static and client-side. Open runs the command text once and keeps
// every row; nothing another program writes is seen until Close/Open,
// Requery or Refresh. Eof/Bof follow the usual dataset rule: after Open Bof is true and Eof
// is true only when there is no row; Next on the last row sets Eof and
// stays on it.
//
// Fields: with declared fields the dataset exposes exactly those, in the
// declared order, and Open fails naming the dataset, the table and the
// column when one is missing from the query's result. Without declared
// fields it exposes every column of the query, typed by the table's
// declared column types. Reading a field whose value is NULL (no current
// row, or a column never written) gives 0, false or the empty text.
//
// Writing: Append / Edit, field setters, Post / Cancel. Post writes to the
// table named after the first "from" of the command text, the row found by
// its "Kimlik" column: an appended row writes only the columns that were
// set (the others keep the table's defaults, which Post reads back along
// with the new Kimlik); an edited row writes only the changed columns. Each
// Post is one transaction: a failing Post leaves nothing in the table and
// the dataset stays in its edit or insert state. Delete removes the current
// row by Kimlik. Inside a db::Transaction on the connection, Posts and
// Deletes join it and reach the table at its Commit. Moving the cursor while editing posts first
// (as a dataset's CheckBrowseMode does).
//
// Parameters: ":name" in the command text (outside quotes and comments).
// Every one must be given a value with setParam before Open; the values are
// always bound, never pasted into the text. SetCommandText forgets the
// values given before.
//
// Errors: db::Error with a message naming the dataset and what failed.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "db/connection.h"
#include "db/error.h"

namespace db {

enum class FieldType {
  Unknown,     // in a FieldDef: take the type of the query's column
  AutoInc,     // database-assigned integer key, read-only
  Integer,     // 32-bit signed
  Boolean,     // yes/no
  Float,       // double
  WideString,  // Unicode text
  String,      // "ANSI" text (held as Unicode text here as well)
};

// A declared (persistent) field: a column name, its type, its size for texts.
struct FieldDef {
  QString name;
  FieldType type = FieldType::Unknown;
  int size = 0;
};

enum class DatasetState { Inactive, Browse, Edit, Insert };

enum LocateOption : unsigned {
  loNone = 0,
  loCaseInsensitive = 1u << 0,  // texts compared without regard to letter case
  loPartialKey = 1u << 1,       // a text field matches when it begins with the value
};
using LocateOptions = unsigned;

class Dataset;

// One field of a dataset, read and written at the dataset's current row
// (or the row being edited or appended).
class Field {
 public:
  const QString& FieldName() const { return def_.name; }
  FieldType DataType() const { return def_.type; }
  int Size() const { return def_.size; }
  int Index() const { return index_; }
  bool ReadOnly() const { return def_.type == FieldType::AutoInc; }

  // The raw value: a null QVariant when NULL or when there is no current row.
  QVariant Value() const;
  bool IsNull() const;

  // Getters: NULL gives "", 0, false, 0.0. Between types they convert as
  // dataset fields do: a text is read with platform::StrToInt /
  // platform::StrToFloat (the locale's decimal separator), and a text that
  // does not convert, the empty text included, throws platform::ConvertError
  // ("'abc' is not a valid integer value"); a number or Boolean reads as
  // text in decimal, platform::FloatToStr, or "True"/"False"; a text reads
  // as Boolean true for "true"/"t"/"yes"/"y" (any case) or a non-zero number.
  QString AsString() const;
  int AsInteger() const;
  bool AsBoolean() const;
  double AsFloat() const;

  // Setters: only in the Edit or Insert state (db::Error otherwise); the
  // value is converted to the field's type (a text that does not convert
  // into a number or Boolean field is a db::Error naming the field; the
  // empty text makes such a field NULL); Kimlik (AutoInc) is read-only.
  void SetValue(const QVariant& value);
  void SetAsString(const QString& value);
  void SetAsInteger(int value);
  void SetAsBoolean(bool value);
  void SetAsFloat(double value);  // into a text: platform::FloatToStr (15 digits, locale separator)
  void Clear();                   // NULL

 private:
  friend class Dataset;
  Field(Dataset* owner, FieldDef def, int index)
      : owner_(owner), def_(std::move(def)), index_(index) {}
  Dataset* owner_;
  FieldDef def_;
  int index_;
};

class Dataset {
 public:
  explicit Dataset(Connection* connection = nullptr, QString name = {});
  ~Dataset();
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;

  // Name used in error messages ("ADS_kanal").
  QString Name() const { return name_; }
  void SetName(const QString& name) { name_ = name; }

  Connection* GetConnection() const { return connection_; }
  void SetConnection(Connection* connection);  // only while inactive

  // Command text and its ":name" parameters. Setting the text is allowed
  // only while the dataset is closed.
  QString CommandText() const { return commandText_; }
  void SetCommandText(const QString& text);
  QStringList ParamNames() const;  // in order of first appearance
  // Throws db::Error when the command text has no parameter of that name.
  void setParam(const QString& name, const QVariant& value);
  QVariant param(const QString& name) const;

  // Declared fields; the order is the order of Fields(i). Only while inactive.
  void DeclareFields(std::vector<FieldDef> fields);
  void DeclareFields(const QStringList& names);  // types taken from the query
  void ClearDeclaredFields();
  const std::vector<FieldDef>& DeclaredFields() const { return declared_; }

  // Opens the connection first when it is closed (as ADO does).
  void Open();
  void Close();
  bool Active() const { return state_ != DatasetState::Inactive; }
  DatasetState State() const { return state_; }
  // Re-runs the query with the same parameters; the cursor goes to the first row.
  void Requery();
  // Re-runs the query and stays on the row with the same Kimlik when it is
  // still there, else on the first row.
  void Refresh();

  // Navigation (each posts a pending edit first).
  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);  // returns the distance actually moved
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const { return rows_.empty(); }
  int RecordCount() const { return static_cast<int>(rows_.size()); }
  // 1-based number of the current row; 0 when there is none (or while appending).
  int RecNo() const;
  void SetRecNo(int recNo);

  // Finds the first row whose field equals value and makes it current.
  // fields may name several fields separated by ';' with value a QVariantList.
  // Returns false (cursor unchanged) when no row matches.
  bool Locate(const QString& fields, const QVariant& value, LocateOptions options = loNone);

  // Fields.
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  Field& Fields(int index);
  Field* FindField(const QString& name);    // without regard to letter case; nullptr when absent
  Field& FieldByName(const QString& name);  // throws db::Error naming the field
  QStringList FieldNames() const;

  // Editing. Append puts the new row at the end of the cursor, Insert
  // before the current row (both append to the table).
  void Append();
  void Insert();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  bool Modified() const { return modified_; }

  // The value of field `field` in row `row` (0-based), for grids; null when out of range.
  QVariant RowValue(int row, int field) const;

  // Notifications (dataset events). AfterScroll: the current row changed
  // (Open, navigation, Locate, Post of an append, Delete, Cancel of an
  // append, Requery, Refresh). OnDataChange: rows or values changed (Open,
  // Close, Post, Delete, Cancel, Requery, Refresh, a field set while editing).
  std::function<void(Dataset&)> AfterOpen;
  std::function<void(Dataset&)> AfterClose;
  std::function<void(Dataset&)> AfterScroll;
  std::function<void(Dataset&)> AfterPost;
  std::function<void(Dataset&)> AfterDelete;
  std::function<void(Dataset&)> AfterCancel;
  std::function<void(Dataset&)> OnDataChange;

  // The table that Post and Delete write (from the command text).
  QString TableName() const;

 private:
  friend class Field;
  friend class Connection;
  using Row = std::vector<QVariant>;

  [[noreturn]] void Fail(const QString& what) const;
  void CheckActive(const char* operation) const;
  void CheckBrowseMode();
  void Load(std::vector<Row>& rows, std::vector<FieldDef>& defs, int& keyColumn);
  void Reload(bool keepPosition);
  const Row* CurrentRow() const;
  QVariant FieldValue(int index) const;
  void SetFieldValue(int index, const QVariant& value);
  void ConnectionClosing();
  void Scrolled();
  void Changed();

  Connection* connection_ = nullptr;
  QString name_;
  QString commandText_;
  QStringList paramNames_;
  std::vector<QVariant> paramValues_;
  std::vector<bool> paramSet_;
  std::vector<FieldDef> declared_;

  DatasetState state_ = DatasetState::Inactive;
  std::vector<std::unique_ptr<Field>> fields_;
  std::vector<int> fieldColumn_;  // field index -> column in the stored row
  int keyColumn_ = -1;            // column of Kimlik in the stored row, -1 when none
  int columnCount_ = 0;
  QStringList columnNames_;  // names of the stored row's columns
  std::vector<Row> rows_;
  int current_ = -1;  // index into rows_, -1 when empty
  bool eof_ = true;
  bool bof_ = true;

  Row buffer_;                 // the row being edited or appended
  std::vector<bool> changed_;  // per stored column: set since Edit/Append
  bool modified_ = false;
  int savedCurrent_ = -1;  // position before Append / Insert
  int insertAt_ = -1;      // where the appended row goes in rows_
};

}  // namespace db
