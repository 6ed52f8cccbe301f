/*
 * Tests db::Dataset, the row cursor over a connection. The tests cover declared versus
 * query-derived fields and the Browse, Edit and Insert states with Post and Cancel. They also
 * cover Bof/Eof navigation, Locate options, deletion, named parameters, value conversions, scroll
 * and change callbacks, Requery and Refresh, and the errors for missing tables, missing columns
 * and refused posts. Most tests use the Kanal fixture, which opens ADS_kanal with KanalFields over
 * the kanal table of a fresh temporary database. CountRows checks the table through a plain
 * QSqlQuery that bypasses the dataset, so results show what was really written.
 */
#include <QLocale>
#include <QSqlQuery>

#include "db/printqueue.h"
#include "dbtest.h"
#include "platform/convert.h"

using dbtest::ErrorOf;
using dbtest::TempDatabase;

namespace {

int CountRows(db::Connection& c, const QString& table) {
  QSqlQuery q(c.Database());
  EXPECT_TRUE(q.exec("select count(*) from " + table));
  EXPECT_TRUE(q.next());
  return q.value(0).toInt();
}

void AddChannel(db::Dataset& d, const QString& name, int paket) {
  d.Append();
  d.FieldByName("kanalismi").SetAsString(name);
  d.FieldByName("paket").SetAsInteger(paket);
  d.Post();
}

// Members are initialised in declaration order: t before c, and c before d, which needs c.get().
// Destruction runs in reverse, so the dataset goes before its connection and database.
struct Kanal : ::testing::Test {
  TempDatabase t;
  std::unique_ptr<db::Connection> c = t.Connect();
  db::Dataset d{c.get(), "ADS_kanal"};
  void SetUp() override {
    d.DeclareFields(db::KanalFields());
    d.SetCommandText("select  * from kanal");
    d.Open();
  }
};

}  // namespace

// An empty table opens both Bof and Eof with RecNo 0, and reading a field there gives the empty
// text or 0 rather than an error.
TEST_F(Kanal, OpensEmptyWithBofAndEof) {
  EXPECT_TRUE(d.Active());
  EXPECT_TRUE(d.Eof());
  EXPECT_TRUE(d.Bof());
  EXPECT_EQ(d.RecordCount(), 0);
  EXPECT_EQ(d.RecNo(), 0);
  EXPECT_EQ(d.FieldByName("kanalismi").AsString(), "");
  EXPECT_EQ(d.FieldByName("paket").AsInteger(), 0);
}

TEST_F(Kanal, ExposesExactlyTheDeclaredFieldsInOrder) {
  EXPECT_EQ(d.FieldNames(), db::KanalColumns());
  EXPECT_EQ(d.FieldByName("Kimlik").DataType(), db::FieldType::AutoInc);
  EXPECT_EQ(d.FieldByName("biometrik").DataType(), db::FieldType::Boolean);

  // SorguFields declares only some columns, so paket is absent here: FindField returns nullptr,
  // while FieldByName throws an error naming paket.
  db::Dataset sorgu(c.get(), "ads_sorgu");
  sorgu.DeclareFields(db::SorguFields());
  sorgu.SetCommandText("select  * from kanal");
  sorgu.Open();
  EXPECT_EQ(sorgu.FieldNames(), (QStringList{"Kimlik", "kanalismi", "printerid", "printeradi",
                                             "kanalrenk", "aciklama"}));
  EXPECT_EQ(sorgu.FindField("paket"), nullptr);
  EXPECT_TRUE(ErrorOf([&] { sorgu.FieldByName("paket"); }).contains("paket"));
}

TEST_F(Kanal, WithoutDeclaredFieldsEveryColumnOfTheQueryIsAField) {
  db::Dataset all(c.get());
  all.SetCommandText("select  * from kanal");
  all.Open();
  // Nothing is declared, so each field's type comes from the table's column alone.
  EXPECT_EQ(all.FieldNames(), db::KanalColumns());
  EXPECT_EQ(all.FieldByName("paket").DataType(), db::FieldType::Integer);
  EXPECT_EQ(all.FieldByName("index").DataType(), db::FieldType::Boolean);
  EXPECT_EQ(all.FieldByName("kanalismi").DataType(), db::FieldType::WideString);
}

TEST_F(Kanal, AppendWritesOnlySetColumnsAndStandsOnTheNewRow) {
  d.Append();
  EXPECT_EQ(d.State(), db::DatasetState::Insert);
  d.FieldByName("kanalismi").SetAsString("Normal 15x10");
  d.FieldByName("baskieni").SetAsInteger(152);
  d.FieldByName("biometrik").SetAsBoolean(true);
  d.Post();
  EXPECT_EQ(d.State(), db::DatasetState::Browse);
  // After Post the cursor stands on the new row, and Kimlik holds the key the database assigned.
  EXPECT_EQ(d.RecordCount(), 1);
  EXPECT_EQ(d.RecNo(), 1);
  EXPECT_GT(d.FieldByName("Kimlik").AsInteger(), 0);
  EXPECT_EQ(d.FieldByName("kanalismi").AsString(), "Normal 15x10");
  EXPECT_EQ(d.FieldByName("baskieni").AsInteger(), 152);
  EXPECT_TRUE(d.FieldByName("biometrik").AsBoolean());
  // Unset columns come back with the table's defaults.
  EXPECT_FALSE(d.FieldByName("printerid").IsNull());
  EXPECT_EQ(d.FieldByName("printerid").AsString(), "");
  EXPECT_EQ(d.FieldByName("stepX").AsInteger(), 0);
  EXPECT_FALSE(d.FieldByName("index").AsBoolean());

  // A second dataset sees the row with the same Kimlik, which shows that Post wrote it to the
  // table.
  db::Dataset again(c.get());
  again.SetCommandText("select * from kanal");
  again.Open();
  ASSERT_EQ(again.RecordCount(), 1);
  EXPECT_EQ(again.FieldByName("kanalismi").AsString(), "Normal 15x10");
  EXPECT_EQ(again.FieldByName("Kimlik").AsInteger(), d.FieldByName("Kimlik").AsInteger());
}

TEST_F(Kanal, EditPostWritesTheChangedColumnsOfTheCurrentRow) {
  AddChannel(d, "a", 0);
  AddChannel(d, "b", 1);
  d.First();
  d.Edit();
  d.FieldByName("printerid").SetAsString("-1");
  d.Post();
  d.Close();
  d.Open();
  // After reopening, the cursor is on the first row, a. Only its printerid changed; row b keeps
  // the default empty text.
  EXPECT_EQ(d.FieldByName("kanalismi").AsString(), "a");
  EXPECT_EQ(d.FieldByName("printerid").AsString(), "-1");
  d.Next();
  EXPECT_EQ(d.FieldByName("printerid").AsString(), "");
}

// Cancel on an Edit restores the old value. Cancel on an Append drops the pending row, both from
// the cursor and from the table, which still counts 1.
TEST_F(Kanal, CancelDiscardsAnEditAndAnAppend) {
  AddChannel(d, "a", 0);
  d.Edit();
  d.FieldByName("kanalismi").SetAsString("changed");
  d.Cancel();
  EXPECT_EQ(d.FieldByName("kanalismi").AsString(), "a");
  d.Append();
  d.FieldByName("kanalismi").SetAsString("never");
  d.Cancel();
  EXPECT_EQ(d.RecordCount(), 1);
  EXPECT_EQ(d.FieldByName("kanalismi").AsString(), "a");
  EXPECT_EQ(CountRows(*c, "kanal"), 1);
}

TEST_F(Kanal, NavigationFollowsDelphi) {
  AddChannel(d, "a", 0);
  AddChannel(d, "b", 0);
  AddChannel(d, "c", 0);
  d.Close();
  d.Open();
  QStringList seen;
  while (!d.Eof()) {
    seen << d.FieldByName("kanalismi").AsString();
    d.Next();
  }
  EXPECT_EQ(seen, (QStringList{"a", "b", "c"}));
  EXPECT_EQ(d.FieldByName("kanalismi").AsString(), "c");  // Eof stays on the last row
  // Last also sets Eof, and Prior clears it. Prior at the first row sets Bof without moving.
  // MoveBy(-5) from row 3 can only move 2 rows, so it stops at row 1 and returns −2, the distance
  // actually moved.
  d.Last();
  EXPECT_TRUE(d.Eof());
  EXPECT_EQ(d.RecNo(), 3);
  d.Prior();
  EXPECT_FALSE(d.Eof());
  EXPECT_EQ(d.FieldByName("kanalismi").AsString(), "b");
  d.First();
  EXPECT_TRUE(d.Bof());
  d.Prior();
  EXPECT_TRUE(d.Bof());
  EXPECT_EQ(d.RecNo(), 1);
  d.SetRecNo(3);
  EXPECT_EQ(d.FieldByName("kanalismi").AsString(), "c");
  EXPECT_EQ(d.MoveBy(-5), -2);
}

TEST_F(Kanal, LocateIsExactOrCaseInsensitive) {
  AddChannel(d, "Normal", 0);
  AddChannel(d, "Bio - Vesikalık", 1);
  AddChannel(d, "Sheet", 2);
  d.First();
  // Without options Locate is exact and case-sensitive, and a failed Locate leaves the cursor
  // where it was.
  EXPECT_FALSE(d.Locate("kanalismi", "bio - vesikalık"));
  EXPECT_EQ(d.RecNo(), 1);  // cursor unchanged
  EXPECT_TRUE(d.Locate("kanalismi", "Bio - Vesikalık"));
  EXPECT_EQ(d.RecNo(), 2);
  EXPECT_TRUE(d.Locate("kanalismi", "SHEET", db::loCaseInsensitive));
  EXPECT_EQ(d.RecNo(), 3);
  EXPECT_TRUE(d.Locate("paket", 1));
  EXPECT_EQ(d.FieldByName("kanalismi").AsString(), "Bio - Vesikalık");
  // loPartialKey lets Nor match Normal. With several fields joined by ; the values come as a list
  // in the same order.
  EXPECT_TRUE(d.Locate("kanalismi", "Nor", db::loPartialKey));
  EXPECT_EQ(d.RecNo(), 1);
  EXPECT_TRUE(d.Locate("paket;kanalismi", QVariantList{2, "Sheet"}));
  EXPECT_EQ(d.RecNo(), 3);
}

TEST_F(Kanal, DeleteRemovesTheCurrentRowByKimlik) {
  AddChannel(d, "a", 0);
  AddChannel(d, "b", 0);
  AddChannel(d, "c", 0);
  d.Locate("kanalismi", "b");
  d.Delete();
  // Deleting the middle row moves the cursor to the following row, c. Deleting the last row moves
  // to the new last row, and deleting the only row leaves both Bof and Eof. A Delete on an empty
  // dataset throws.
  EXPECT_EQ(d.RecordCount(), 2);
  EXPECT_EQ(d.FieldByName("kanalismi").AsString(), "c");
  d.Delete();  // the last row: the cursor goes to the new last row
  EXPECT_EQ(d.FieldByName("kanalismi").AsString(), "a");
  EXPECT_FALSE(d.Eof());
  d.Delete();
  EXPECT_TRUE(d.Eof());
  EXPECT_TRUE(d.Bof());
  EXPECT_EQ(CountRows(*c, "kanal"), 0);
  EXPECT_FALSE(ErrorOf([&] { d.Delete(); }).isEmpty());
}

TEST_F(Kanal, DeleteEveryRowLoop) {
  for (int i = 0; i < 5; ++i) AddChannel(d, QString::number(i), 0);
  d.First();
  while (!d.Eof()) d.Delete();
  EXPECT_EQ(d.RecordCount(), 0);
  EXPECT_EQ(CountRows(*c, "kanal"), 0);
}

TEST_F(Kanal, ParametersAreBoundAndMustHaveValues) {
  AddChannel(d, "n1", 0);
  AddChannel(d, "p1", 1);
  AddChannel(d, "p2", 1);
  d.Close();
  d.SetCommandText("select *  from kanal where paket=:paketsec");
  // Parameter names are known as soon as the text is set, so Open without a value fails and names
  // paketsec. paket 1 matches p1 and p2 (2 rows), and paket 0 matches n1 (1 row).
  EXPECT_EQ(d.ParamNames(), QStringList{"paketsec"});
  const QString message = ErrorOf([&] { d.Open(); });
  EXPECT_TRUE(message.contains("paketsec")) << message.toStdString();
  d.setParam("paketsec", 1);
  d.Open();
  EXPECT_EQ(d.RecordCount(), 2);
  d.Close();
  d.setParam("paketsec", 0);
  d.Open();
  EXPECT_EQ(d.RecordCount(), 1);
  EXPECT_TRUE(ErrorOf([&] { d.setParam("nope", 1); }).contains("nope"));
  // A value is never pasted into the text.
  d.Close();
  d.SetCommandText("select * from kanal where kanalismi=:ad");
  d.setParam("ad", "x' or '1'='1");
  d.Open();
  EXPECT_EQ(d.RecordCount(), 0);
}

TEST_F(Kanal, SeveralParametersAndRepeatedNames) {
  d.Append();
  d.FieldByName("kanalismi").SetAsString("pk");
  d.FieldByName("paket").SetAsInteger(1);
  d.FieldByName("rulo").SetAsInteger(152);
  d.FieldByName("kesimboyu").SetAsInteger(102);
  d.Post();
  db::Dataset sorgu(c.get(), "ads_sorgu");
  sorgu.DeclareFields(db::SorguFields());
  sorgu.SetCommandText(
      "select *  from kanal where paket=:paketsec and rulo=:rulox and kesimboyu=:kesimboyuy");
  sorgu.setParam("paketsec", 1);
  sorgu.setParam("rulox", 152);
  sorgu.setParam("kesimboyuy", 102);
  sorgu.Open();
  EXPECT_EQ(sorgu.RecordCount(), 1);
  sorgu.Close();
  // A repeated :v is one parameter, and ':v' inside quotes is literal text, so ParamNames is just
  // v. The row matches through kesimboyu = 102.
  sorgu.SetCommandText("select * from kanal where rulo=:v or kesimboyu=:v or ':v' = 'x'");
  EXPECT_EQ(sorgu.ParamNames(), QStringList{"v"});
  sorgu.setParam("v", 102);
  sorgu.Open();
  EXPECT_EQ(sorgu.RecordCount(), 1);
}

TEST_F(Kanal, SettersNeedEditOrInsertAndKimlikIsReadOnly) {
  AddChannel(d, "a", 0);
  // Outside Edit or Insert a setter throws. Kimlik is refused even in Edit, with an error naming
  // it.
  EXPECT_FALSE(ErrorOf([&] { d.FieldByName("paket").SetAsInteger(2); }).isEmpty());
  d.Edit();
  EXPECT_TRUE(ErrorOf([&] { d.FieldByName("Kimlik").SetAsInteger(7); }).contains("Kimlik"));
  d.Cancel();
}

TEST_F(Kanal, ConversionsFollowTheFieldTypes) {
  d.Append();
  d.FieldByName("printerid").SetAsInteger(-1);
  d.FieldByName("sharp").SetAsString("12");
  d.FieldByName("biometrik").SetAsString("True");
  d.FieldByName("index").SetAsInteger(0);
  d.FieldByName("hue").SetAsFloat(2.5);  // rounds half to even
  d.Post();
  // An integer set into printerid reads back as the text -1, sharp set from "12" reads as 12, and
  // biometrik set from "True" reads as true.
  EXPECT_EQ(d.FieldByName("printerid").AsString(), "-1");
  EXPECT_EQ(d.FieldByName("printerid").AsInteger(), -1);
  EXPECT_EQ(d.FieldByName("sharp").AsInteger(), 12);
  EXPECT_EQ(d.FieldByName("sharp").AsString(), "12");
  EXPECT_TRUE(d.FieldByName("biometrik").AsBoolean());
  EXPECT_FALSE(d.FieldByName("index").AsBoolean());
  EXPECT_EQ(d.FieldByName("hue").AsInteger(), 2);
  // Reading a text as a number converts as the platform does: the empty
  // text or a non-number is the platform's conversion error.
  EXPECT_THROW((void)d.FieldByName("kanalismi").AsInteger(), platform::ConvertError);
  EXPECT_THROW((void)d.FieldByName("kanalismi").AsFloat(), platform::ConvertError);
  d.Edit();
  // A non-number set into sharp throws an error naming the field. The leading blank of " 42"
  // doesn't stop the conversion to 42. After Post, the cleared sharp reads as 0.
  EXPECT_TRUE(ErrorOf([&] { d.FieldByName("sharp").SetAsString("abc"); }).contains("sharp"));
  d.FieldByName("sharp").SetAsString("");  // the empty text clears a number field
  EXPECT_TRUE(d.FieldByName("sharp").IsNull());
  d.FieldByName("kanalismi").SetAsString(" 42");
  EXPECT_EQ(d.FieldByName("kanalismi").AsInteger(), 42);
  d.FieldByName("aciklama").SetAsFloat(33.3333333333333);
  EXPECT_EQ(d.FieldByName("aciklama").AsString(), platform::FloatToStr(33.3333333333333L));
  EXPECT_DOUBLE_EQ(d.FieldByName("aciklama").AsFloat(), 33.3333333333333);
  d.Post();
  EXPECT_EQ(d.FieldByName("sharp").AsInteger(), 0);
}

TEST_F(Kanal, ScrollingWhileEditingPostsFirst) {
  AddChannel(d, "a", 0);
  AddChannel(d, "b", 0);
  d.First();
  d.Edit();
  d.FieldByName("kanalismi").SetAsString("a2");
  // Moving while in Edit posts the pending change first, so the state is Browse and the reopened
  // dataset shows a2.
  d.Next();
  EXPECT_EQ(d.State(), db::DatasetState::Browse);
  d.Close();
  d.Open();
  EXPECT_EQ(d.FieldByName("kanalismi").AsString(), "a2");
}

TEST_F(Kanal, AfterScrollTellsOfEveryRecordChange) {
  AddChannel(d, "a", 0);
  AddChannel(d, "b", 0);
  QStringList seen;
  d.AfterScroll = [&](db::Dataset& ds) { seen << ds.FieldByName("kanalismi").AsString(); };
  d.First();
  d.Next();
  d.Next();  // at Eof: no move, no notification
  d.Locate("kanalismi", "a");
  d.Close();
  d.Open();
  // The calls produce a from First and b from Next. The Next at Eof adds nothing, Locate gives a,
  // and reopening positions on the first row, another a.
  EXPECT_EQ(seen, (QStringList{"a", "b", "a", "a"}));
  int changes = 0;
  d.OnDataChange = [&](db::Dataset&) { ++changes; };
  AddChannel(d, "c", 0);
  EXPECT_GT(changes, 0);
}

TEST_F(Kanal, RequeryAndRefreshSeeRowsOthersWrote) {
  AddChannel(d, "a", 0);
  auto other = t.Connect();
  db::Dataset o(other.get());
  o.SetCommandText("select * from kanal");
  o.Open();
  AddChannel(o, "b", 0);
  // The row that o added is invisible until d reloads. Refresh reloads and keeps the current row,
  // a. Requery reloads and returns to row 1.
  EXPECT_EQ(d.RecordCount(), 1);  // static cursor
  d.Last();
  d.Refresh();
  EXPECT_EQ(d.RecordCount(), 2);
  EXPECT_EQ(d.FieldByName("kanalismi").AsString(), "a");  // stays on its row
  d.Requery();
  EXPECT_EQ(d.RecNo(), 1);
}

TEST(Dataset, AMissingTableIsAnErrorNamingIt) {
  TempDatabase t;
  auto c = t.Connect();
  db::ExecSql(*c, "drop table panel");
  db::Dataset d(c.get(), "ADS_Panel");
  d.SetCommandText("select  * from panel");
  const QString message = ErrorOf([&] { d.Open(); });
  // The message names both the dataset, ADS_Panel, and the table, panel, and the dataset stays
  // closed.
  EXPECT_TRUE(message.contains("ADS_Panel")) << message.toStdString();
  EXPECT_TRUE(message.contains("panel")) << message.toStdString();
  EXPECT_FALSE(d.Active());
}

TEST(Dataset, AMissingDeclaredColumnIsAnErrorNamingIt) {
  TempDatabase t;
  auto c = t.Connect();
  // After stepY is dropped, a declared field has no column, so Open fails naming both the column
  // and the table.
  db::ExecSql(*c, "alter table kanal drop column \"stepY\"");
  db::Dataset d(c.get(), "ADS_kanal");
  d.DeclareFields(db::KanalFields());
  d.SetCommandText("select  * from kanal");
  const QString message = ErrorOf([&] { d.Open(); });
  EXPECT_TRUE(message.contains("stepY")) << message.toStdString();
  EXPECT_TRUE(message.contains("kanal")) << message.toStdString();
  EXPECT_FALSE(d.Active());
}

TEST(Dataset, AFailingPostLeavesNothingInTheTable) {
  TempDatabase t;
  auto c = t.Connect();
  // The triggers abort any insert or update that sets yol to refuse, so both the Post of an Append
  // and the Post of an Edit can be refused.
  db::ExecSql(*c,
              "create trigger refuse after insert on baskilistesi when new.yol = 'refuse' "
              "begin select raise(abort, 'refused by the test'); end");
  db::ExecSql(*c,
              "create trigger refuse_update after update on baskilistesi when new.yol = 'refuse' "
              "begin select raise(abort, 'refused by the test'); end");
  db::Dataset q(c.get(), "ADS_Baskilistesi");
  q.DeclareFields(db::StationQueueFields());
  q.SetCommandText(db::kQueueCommandText);
  q.Open();
  q.Append();
  q.FieldByName("yol").SetAsString("refuse");
  q.FieldByName("baskiadet").SetAsInteger(3);
  const QString message = ErrorOf([&] { q.Post(); });
  EXPECT_TRUE(message.contains("refused by the test")) << message.toStdString();
  // A refused Post keeps the Insert state with its values, so the row can be corrected or
  // cancelled; the table stays empty.
  EXPECT_EQ(q.State(), db::DatasetState::Insert);
  q.Cancel();
  EXPECT_EQ(CountRows(*c, "baskilistesi"), 0);
  EXPECT_EQ(q.RecordCount(), 0);

  q.Append();
  q.FieldByName("yol").SetAsString("fine");
  q.Post();
  q.Edit();
  q.FieldByName("yol").SetAsString("refuse");
  EXPECT_FALSE(ErrorOf([&] { q.Post(); }).isEmpty());
  q.Cancel();
  q.Close();
  q.Open();
  // After the refused edit is cancelled and the dataset reopened, the row still holds fine.
  EXPECT_EQ(q.FieldByName("yol").AsString(), "fine");
}

TEST(Dataset, EditingARowAnotherProgramDeletedIsAnError) {
  TempDatabase t;
  auto a = t.Connect();
  auto b = t.Connect();
  db::Dataset station(a.get(), "station");
  station.SetCommandText(db::kQueueCommandText);
  station.Open();
  station.Append();
  station.FieldByName("yataykesik").SetAsString("basla");
  station.Post();
  db::ExecSql(*b, "delete from baskilistesi");
  station.Last();
  station.Edit();
  station.FieldByName("yataykesik").SetAsString("basla-bitir");
  // The row was deleted through the other connection, so the update finds no row and throws.
  // Cancel doesn't put the row back.
  EXPECT_TRUE(ErrorOf([&] { station.Post(); }).contains("Güncellenecek satır bulunamadı"));
  station.Cancel();
  EXPECT_EQ(CountRows(*b, "baskilistesi"), 0);
}

TEST(Dataset, SonlandirRoundTripsWithTheDotlessI) {
  TempDatabase t;
  auto c = t.Connect();
  const QString text = QStringLiteral("sonland\u0131r");
  db::Dataset q(c.get(), "ADS_Baskilistesi");
  q.DeclareFields(db::StationQueueFields());
  q.SetCommandText(db::kQueueCommandText);
  q.Open();
  q.Append();
  q.FieldByName("yataykesik").SetAsString(text);
  q.FieldByName("kanalismi").SetAsString(QStringLiteral("Bio - Vesikalık ĞÜŞİÖÇ"));
  q.Post();
  auto other = t.Connect();
  db::Dataset server(other.get(), "server");
  server.DeclareFields(db::ServerQueueFields());
  server.SetCommandText("select * from baskilistesi");
  server.Open();
  EXPECT_EQ(server.FieldByName("yataykesik").AsString(), text);
  // Comparing the raw UTF-8 bytes catches text that came back with a dotted i or in another
  // encoding. ClassifyCutMarker must then map the text to cmTerminate.
  EXPECT_EQ(server.FieldByName("yataykesik").AsString().toUtf8(), QByteArray("sonland\xc4\xb1r"));
  EXPECT_EQ(server.FieldByName("kanalismi").AsString(), QStringLiteral("Bio - Vesikalık ĞÜŞİÖÇ"));
  EXPECT_EQ(db::ClassifyCutMarker(server.FieldByName("yataykesik").AsString()),
            db::TCutMarker::cmTerminate);
}

TEST(Dataset, LocaleDecimalTextsRoundTrip) {
  TempDatabase t;
  auto c = t.Connect();
  db::Dataset q(c.get(), "q");
  q.SetCommandText(db::kQueueCommandText);
  q.Open();
  q.Append();
  q.FieldByName("zoom").SetAsString(QStringLiteral("0,5"));
  q.Post();
  q.Close();
  q.Open();
  // The decimal text 0,5 comes back as the same text, not as a converted number.
  EXPECT_EQ(q.FieldByName("zoom").AsString(), "0,5");
}

TEST(Dataset, CommandTextChangesOnlyWhileClosed) {
  TempDatabase t;
  auto c = t.Connect();
  db::Dataset d(c.get(), "ADS_kanal");
  d.SetCommandText("select  * from kanal");
  d.Open();
  // The command text is refused while open. After it changes, FieldNames and TableName follow the
  // panel query.
  EXPECT_FALSE(ErrorOf([&] { d.SetCommandText("select * from panel"); }).isEmpty());
  d.Close();
  d.SetCommandText("select * from panel");
  d.Open();
  EXPECT_EQ(d.FieldNames(), db::PanelColumns());
  EXPECT_EQ(d.TableName(), "panel");
}

TEST(Dataset, PanelOpensWithItsFloatColumn) {
  TempDatabase t;
  auto c = t.Connect();
  db::Dataset p(c.get(), "ADS_Panel");
  p.DeclareFields(db::PanelFields());
  p.SetCommandText("select  * from panel");
  p.Open();
  p.Append();
  // The non-ASCII column name panelsayısı must find its column, and the float 2.5 must be stored
  // without rounding.
  p.FieldByName(QStringLiteral("panelsayısı")).SetAsFloat(2.5);
  p.Post();
  EXPECT_DOUBLE_EQ(p.FieldByName(QStringLiteral("panelsayısı")).AsFloat(), 2.5);
}
