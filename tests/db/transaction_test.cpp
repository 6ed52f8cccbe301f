// Several Posts and Deletes as one write: a transaction on the connection.
#include <stdexcept>

#include "db/printqueue.h"
#include "dbtest.h"

using dbtest::ErrorOf;
using dbtest::TempDatabase;

namespace {

// Two connections to one fresh file: c carries the station's dataset q and every transaction,
// other reads the table as a separate program would, so Stored shows only committed rows while
// Held shows what q itself holds.
struct QueueTransaction : ::testing::Test {
  TempDatabase t;
  std::unique_ptr<db::Connection> c = t.Connect();
  std::unique_ptr<db::Connection> other = t.Connect();  // another program
  db::Dataset q{c.get(), "ADS_Baskilistesi"};
  void SetUp() override { Open(q); }
  // Opens any dataset on the station's fields and queue command text; used for q, for Stored's
  // reader and for a server dataset.
  void Open(db::Dataset& d) {
    d.DeclareFields(db::StationQueueFields());
    d.SetCommandText(db::kQueueCommandText);
    d.Open();
  }
  void Add(const QString& yol) {
    q.Append();
    q.FieldByName("yol").SetAsString(yol);
    q.Post();
  }
  // The paths in the table as another connection reads them now.
  QStringList Stored() {
    db::Dataset d(other.get(), "reader");
    Open(d);
    QStringList out;
    for (; !d.Eof(); d.Next()) out << d.FieldByName("yol").AsString();
    return out;
  }
  // Walks q from First, so it moves q's cursor.
  QStringList Held() {
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName("yol").AsString();
    return out;
  }
};

}  // namespace

TEST_F(QueueTransaction, RowsOfACommittedTransactionArriveTogether) {
  {
    db::Transaction tx(*c);
    EXPECT_TRUE(c->InTransaction());
    Add("a");
    Add("b");
    EXPECT_TRUE(Stored().isEmpty());  // other programs see none of them yet
    tx.Commit();
  }
  EXPECT_FALSE(c->InTransaction());
  EXPECT_EQ(Stored(), (QStringList{"a", "b"}));
  EXPECT_EQ(Held(), (QStringList{"a", "b"}));
}

TEST_F(QueueTransaction, AFailureBeforeCommitLeavesTheTableAndTheDatasetAsBefore) {
  Add("kept");
  q.Last();
  EXPECT_THROW(
      {
        db::Transaction tx(*c);
        Add("a");
        q.First();
        q.Delete();
        q.Edit();
        q.FieldByName("yol").SetAsString("edited");
        q.Post();
        throw std::runtime_error("a cell that does not convert");
      },
      std::runtime_error);
  // The block appended, deleted and edited rows before throwing without Commit; afterwards the
  // table holds only kept, and q, read again, shows the same and is back in Browse.
  EXPECT_EQ(Stored(), QStringList{"kept"});
  EXPECT_EQ(Held(), QStringList{"kept"});  // read again: no row the table lacks
  EXPECT_EQ(q.State(), db::DatasetState::Browse);
}

// The first inner transaction ends without Commit and takes only b with it; the second inner
// commits c into outer, and outer's commit publishes a and c.
TEST_F(QueueTransaction, ANestedTransactionUndoesOnlyItsOwnWrites) {
  db::Transaction outer(*c);
  Add("a");
  try {
    db::Transaction inner(*c);
    Add("b");
    throw std::runtime_error("inner failure");
  } catch (const std::runtime_error&) {
  }
  {
    db::Transaction inner(*c);
    Add("c");
    inner.Commit();
  }
  outer.Commit();
  EXPECT_EQ(Stored(), (QStringList{"a", "c"}));
}

TEST_F(QueueTransaction, AFailingPostInsideATransactionLeavesTheOthersToTheCaller) {
  Add("gone");
  db::Dataset server(other.get(), "server");
  Open(server);
  // The other connection deletes the row q still shows, so q's later edit of it fails in Post;
  // after Cancel the transaction carries on and commits a and b, so a failed Post does not by
  // itself undo the transaction.
  server.Delete();  // the server deletes the row the station still holds
  db::Transaction tx(*c);
  Add("a");
  q.First();
  q.Edit();
  q.FieldByName("yataykesik").SetAsString("bitis");
  EXPECT_NE(ErrorOf([&] { q.Post(); }), "");
  q.Cancel();
  Add("b");
  tx.Commit();
  EXPECT_EQ(Stored(), (QStringList{"a", "b"}));
}

TEST_F(QueueTransaction, ACommitOnAClosedTransactionIsAnError) {
  db::Transaction tx(*c);
  tx.Commit();
  // A second Commit throws a db::Error instead of being ignored.
  EXPECT_NE(ErrorOf([&] { tx.Commit(); }), "");
}
