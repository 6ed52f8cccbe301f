// The queue record: a baskilistesi row read and written as a TPrintJob.
#include "printjob/queuerecord.h"

#include "db/printqueue.h"
#include "tests/db/dbtest.h"

using dbtest::Queue;
using dbtest::TempDatabase;

namespace {

// The job's fields are set to distinctive values, including negative numbers, a fractional zoom
// text and a non-ASCII channel name. A column lost or mistyped on the way through the row then
// shows as a mismatch.
printjob::TPrintJob SampleJob() {
  printjob::TPrintJob j;
  j.yol = "/home/foto/IMG_0001.JPG";
  j.printer = "-1";
  j.scrollX = "12";
  j.scrollY = "-4";
  j.zoom = "0.991080277502478";
  j.printersagsol = "0";
  j.printeraltust = "0";
  j.durum = true;
  j.panelw = "300";
  j.panelh = "200";
  j.baskiadet = 2;
  j.renkR = 1;
  j.renkG = -2;
  j.renkB = 3;
  j.renkK = "0";
  j.renkL = "1";
  j.sharp = 5;
  j.hue = -180;
  j.sat = 100;
  j.layout.ustbosluk = 1;
  j.layout.solbosluk = 2;
  j.layout.boslukY = 3;
  j.layout.boslukX = 4;
  j.layout.stepY = 2;
  j.layout.stepX = 3;
  j.layout.kesimboyu = 102;
  j.layout.baskiboyu = 152;
  j.layout.baskieni = 102;
  j.layout.pheight = 1520;
  j.layout.pwidth = 1020;
  j.layout.rulo = 152;
  j.orjh = 4000;
  j.orjw = 6000;
  j.paket = 1;
  j.yataykesik = "basla";
  j.kanalismi = QStringLiteral("Paket Çift");
  // The station writes this value. The server's dataset does not declare the column and reads 0.
  j.baskinorandom = 54321;
  j.biometrik = false;
  j.cerceve = "/frames/a.png";
  j.layout.index = true;
  return j;
}

TEST_F(Queue, APrintJobRoundTrips) {
  const printjob::TPrintJob job = SampleJob();
  station.Append();
  printjob::WritePrintJob(station, job);
  station.Post();
  // Closing and reopening reads the stored row back, not the buffered one.
  station.Close();
  station.Open();
  printjob::TPrintJob back = printjob::ReadPrintJob(station);
  // The database assigns Kimlik, so it is checked to be positive and then zeroed before the
  // whole-job comparison.
  EXPECT_GT(back.Kimlik, 0);
  back.Kimlik = 0;
  EXPECT_EQ(back, job);
}

// The server's dataset declares only its own columns. Its field names are compared with the
// server's column list, and the job it reads still gets the shared fields.
TEST_F(Queue, TheServerSeesItsFortyOneColumns) {
  station.Append();
  printjob::WritePrintJob(station, SampleJob());
  station.Post();
  db::Dataset server(c.get(), "ADS_Baskilistesi");
  server.DeclareFields(db::ServerQueueFields());
  server.SetCommandText("select * from baskilistesi");
  server.Open();
  EXPECT_EQ(server.FieldNames(), db::QueueColumnsServer());
  const printjob::TPrintJob job = printjob::ReadPrintJob(server);
  EXPECT_EQ(job.baskinorandom, 0);  // not declared by the server
  EXPECT_EQ(job.kanalismi, QStringLiteral("Paket Çift"));
  EXPECT_EQ(job.orjw, 6000);
}

// The marker row differs from a default job only in yataykesik, "sonlandır", and in Kimlik. Kimlik
// is copied from the row, since the database assigns it.
TEST_F(Queue, TerminateRowWritesOnlyTheMarker) {
  db::TerminateRow(station);
  EXPECT_EQ(station.RecordCount(), 1);
  const printjob::TPrintJob job = printjob::ReadPrintJob(station);
  EXPECT_TRUE(printjob::IsTerminateRow(job));
  printjob::TPrintJob expected;
  expected.Kimlik = job.Kimlik;
  expected.yataykesik = QStringLiteral("sonland\u0131r");
  EXPECT_EQ(job, expected);
  station.Close();
  // After a reopen, the stored row reads the same as the buffered one.
  station.Open();
  EXPECT_EQ(printjob::ReadPrintJob(station), expected);
}

// The close-document row is told apart from the terminate row by paket 5 and an empty yataykesik.
TEST_F(Queue, CloseDocumentRowIsPaketFive) {
  db::CloseDocumentRow(station);
  const printjob::TPrintJob job = printjob::ReadPrintJob(station);
  EXPECT_TRUE(printjob::IsCloseDocumentRow(job));
  EXPECT_FALSE(printjob::IsTerminateRow(job));
  EXPECT_EQ(job.paket, 5);
  EXPECT_EQ(job.yataykesik, "");
  EXPECT_FALSE(job.biometrik);
}

// The table holds two rows: the marker row, whose other columns are never written, and a row with
// explicit NULLs. Both must read as 0, false or empty through ReadPrintJob and through the raw
// fields.
TEST(Dataset, UnsetAndNullColumnsRead0FalseOrEmpty) {
  TempDatabase t;
  auto c = t.Connect();
  db::Dataset q(c.get(), "ADS_Baskilistesi");
  q.DeclareFields(db::StationQueueFields());
  q.SetCommandText(db::kQueueCommandText);
  q.Open();
  db::TerminateRow(q);
  // A row with explicit NULLs, as another writer might leave it.
  db::ExecSql(
      *c, "insert into baskilistesi (yol, paket, biometrik, zoom) values (NULL, NULL, NULL, NULL)");
  q.Close();
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2);
  for (int r = 0; r < 2; ++r) {
    const printjob::TPrintJob job = printjob::ReadPrintJob(q);
    EXPECT_EQ(job.paket, 0);
    EXPECT_FALSE(job.biometrik);
    EXPECT_EQ(job.yol, "");
    EXPECT_EQ(job.zoom, "");
    EXPECT_EQ(job.baskiadet, 0);
    EXPECT_FALSE(job.layout.index);
    EXPECT_EQ(q.FieldByName("durum").AsBoolean(), false);
    EXPECT_EQ(q.FieldByName("renkR").AsFloat(), 0.0);
    q.Next();
  }
}

}  // namespace
