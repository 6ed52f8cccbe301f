// Test helper: a station-like program that appends rows to the queue of the
// data.mdb named on its command line. Each row is appended with its marker
// in one Post (the test's reader deletes rows at any moment, so a second
// edit of a row could find it already gone, which is no locking matter).
//   db_queue_writer PATH COUNT TAG
// Prints "ok" and exits 0, or prints the error and exits 1.
//   db_queue_writer PATH --zoom
// Writes zoom one half with SetAsFloat under this process's locale and
// prints the stored text and the value read back.
#include "db/dataset.h"
#include "db/printqueue.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4 && !(args.size() == 3 && args[2] == "--zoom")) return 2;
  try {
    db::Connection connection;
    connection.ConnectionString =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + args[1] + ";Persist Security Info=False";
    connection.LoginPrompt = false;
    connection.Open();
    db::Dataset queue(&connection, "ADS_Baskilistesi");
    queue.DeclareFields(db::StationQueueFields());
    queue.SetCommandText(db::kQueueCommandText);
    if (args[2] == "--zoom") {
      queue.Open();
      queue.Append();
      queue.FieldByName("zoom").SetAsFloat(0.5);
      queue.Post();
      queue.Close();
      queue.Open();
      queue.Last();
      std::printf("%s %s\n", qPrintable(queue.FieldByName("zoom").AsString()),
                  qPrintable(QString::number(queue.FieldByName("zoom").AsFloat(), 'g', 17)));
      return 0;
    }
    const int count = args[2].toInt();
    for (int i = 0; i < count; ++i) {
      queue.Open();
      queue.Append();
      queue.FieldByName("yol").SetAsString(args[3] + "/" + QString::number(i));
      queue.FieldByName("baskinorandom").SetAsInteger(db::JobNumber());
      queue.FieldByName("yataykesik").SetAsString(i == 0 ? "basla" : QString::number(count - i));
      queue.Post();
      // Re-reading the whole queue as the station does before its end-marker edit.
      queue.Requery();
      queue.Close();
    }
  } catch (const std::exception& e) {
    std::printf("error: %s\n", e.what());
    return 1;
  }
  std::printf("ok\n");
  return 0;
}
