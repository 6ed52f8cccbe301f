#include "dbtest.h"
#include "db/printqueue.h"

#include <chrono>
#include <set>
#include <thread>

using db::TCutMarker;
using dbtest::TempDatabase;

TEST(CutMarker, ExactTexts) {
  EXPECT_EQ(db::CutMarkerText(TCutMarker::cmStart), "basla");
  EXPECT_EQ(db::CutMarkerText(TCutMarker::cmEnd), "bitis");
  EXPECT_EQ(db::CutMarkerText(TCutMarker::cmStartEnd), "basla-bitir");
  EXPECT_EQ(db::CutMarkerText(TCutMarker::cmContinue), "devam");
  EXPECT_EQ(db::CutMarkerText(TCutMarker::cmTerminate).toUtf8(), QByteArray("sonland\xc4\xb1r"));
  EXPECT_EQ(db::CutMarkerText(TCutMarker::cmTerminate).size(), 9);
  EXPECT_EQ(db::CutMarkerText(TCutMarker::cmTerminate)[7].unicode(), 0x0131);
  EXPECT_EQ(db::CountMarkerText(2), "2");
  EXPECT_EQ(db::CountMarkerText(-3), "-3");
}

TEST(CutMarker, ClassificationIsLetterForLetter) {
  struct Case {
    QString text;
    TCutMarker marker;
  };
  const Case cases[] = {
      {"basla", TCutMarker::cmStart},
      {"bitis", TCutMarker::cmEnd},
      {"basla-bitir", TCutMarker::cmStartEnd},
      {"devam", TCutMarker::cmContinue},
      {QStringLiteral("sonland\u0131r"), TCutMarker::cmTerminate},
      {"sonlandir", TCutMarker::cmCount},  // dotted i: not the terminate marker
      {"Basla", TCutMarker::cmCount},
      {"BITIS", TCutMarker::cmCount},
      {"basla ", TCutMarker::cmCount},
      {" bitis", TCutMarker::cmCount},
      {"basla-bitis", TCutMarker::cmCount},
      {QStringLiteral("bitiş"), TCutMarker::cmCount},
      {"", TCutMarker::cmCount},
      {"1", TCutMarker::cmCount},
      {"2", TCutMarker::cmCount},
      {"17", TCutMarker::cmCount},
      {"anything", TCutMarker::cmCount},
  };
  for (const Case& c : cases)
    EXPECT_EQ(db::ClassifyCutMarker(c.text), c.marker) << c.text.toStdString();
  EXPECT_TRUE(db::IsClosingMarker("bitis"));
  EXPECT_TRUE(db::IsClosingMarker("basla-bitir"));
  EXPECT_FALSE(db::IsClosingMarker("basla"));
  EXPECT_FALSE(db::IsClosingMarker("devam"));
  EXPECT_FALSE(db::IsClosingMarker(QStringLiteral("sonland\u0131r")));
  EXPECT_FALSE(db::IsClosingMarker("1"));
}

TEST(JobNumber, AlwaysWithin10000And99998) {
  std::mt19937 g(12345);
  int lo = 1 << 30;
  int hi = 0;
  for (int i = 0; i < 2000000; ++i) {
    const int n = db::DrawJobNumber(g);
    ASSERT_GE(n, 10000);
    ASSERT_LE(n, 99998);
    lo = std::min(lo, n);
    hi = std::max(hi, n);
  }
  // Both ends are reached: the draw covers the whole range and no more.
  EXPECT_EQ(lo, 10000);
  EXPECT_EQ(hi, 99998);
}

TEST(JobNumber, StationGeneratorIsSeededAndSeedable) {
  for (int i = 0; i < 1000; ++i) {
    const int n = db::JobNumber();
    ASSERT_GE(n, db::kJobNumberMin);
    ASSERT_LE(n, db::kJobNumberMax);
  }
  db::SeedStationRandom(7);
  std::vector<int> a;
  for (int i = 0; i < 10; ++i) a.push_back(db::JobNumber());
  db::SeedStationRandom(7);
  std::vector<int> b;
  for (int i = 0; i < 10; ++i) b.push_back(db::JobNumber());
  EXPECT_EQ(a, b);
  EXPECT_GT(std::set<int>(a.begin(), a.end()).size(), 5u);
}

TEST(JobNumber, ATestCanInjectTheDraw) {
  db::SetJobNumberSource([] { return 54321; });
  EXPECT_EQ(db::JobNumber(), 54321);
  db::SetJobNumberSource({});
  EXPECT_GE(db::JobNumber(), 10000);
}

TEST(JobNumber, DiffersFromRunToRun) {
  // Two fresh generators seeded from the clock a moment apart.
  std::mt19937 a(static_cast<std::uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  std::this_thread::sleep_for(std::chrono::microseconds(50));
  std::mt19937 b(static_cast<std::uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  std::vector<int> x, y;
  for (int i = 0; i < 5; ++i) {
    x.push_back(db::DrawJobNumber(a));
    y.push_back(db::DrawJobNumber(b));
  }
  EXPECT_NE(x, y);
}

namespace {

struct Queue : ::testing::Test {
  TempDatabase t;
  std::unique_ptr<db::Connection> c = t.Connect();
  db::Dataset station{c.get(), "ADS_Baskilistesi"};
  void SetUp() override {
    station.DeclareFields(db::StationQueueFields());
    station.SetCommandText(db::kQueueCommandText);
    station.Open();
  }
};

db::TPrintJob SampleJob() {
  db::TPrintJob j;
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
  j.ustbosluk = 1;
  j.solbosluk = 2;
  j.boslukY = 3;
  j.boslukX = 4;
  j.stepY = 2;
  j.stepX = 3;
  j.kesimboyu = 102;
  j.baskiboyu = 152;
  j.baskieni = 102;
  j.pheight = 1520;
  j.pwidth = 1020;
  j.rulo = 152;
  j.orjh = 4000;
  j.orjw = 6000;
  j.paket = 1;
  j.yataykesik = "basla";
  j.kanalismi = QStringLiteral("Paket Çift");
  j.baskinorandom = 54321;
  j.biometrik = false;
  j.cerceve = "/frames/a.png";
  j.index = true;
  return j;
}

}  // namespace

TEST_F(Queue, APrintJobRoundTrips) {
  const db::TPrintJob job = SampleJob();
  station.Append();
  db::WritePrintJob(station, job);
  station.Post();
  station.Close();
  station.Open();
  db::TPrintJob back = db::ReadPrintJob(station);
  EXPECT_GT(back.Kimlik, 0);
  back.Kimlik = 0;
  EXPECT_EQ(back, job);
}

TEST_F(Queue, TheServerSeesItsFortyOneColumns) {
  station.Append();
  db::WritePrintJob(station, SampleJob());
  station.Post();
  db::Dataset server(c.get(), "ADS_Baskilistesi");
  server.DeclareFields(db::ServerQueueFields());
  server.SetCommandText("select * from baskilistesi");
  server.Open();
  EXPECT_EQ(server.FieldNames(), db::QueueColumnsServer());
  const db::TPrintJob job = db::ReadPrintJob(server);
  EXPECT_EQ(job.baskinorandom, 0);  // not declared by the server
  EXPECT_EQ(job.kanalismi, QStringLiteral("Paket Çift"));
  EXPECT_EQ(job.orjw, 6000);
}

TEST_F(Queue, TerminateRowWritesOnlyTheMarker) {
  db::TerminateRow(station);
  EXPECT_EQ(station.RecordCount(), 1);
  const db::TPrintJob job = db::ReadPrintJob(station);
  EXPECT_TRUE(db::IsTerminateRow(job));
  db::TPrintJob expected;
  expected.Kimlik = job.Kimlik;
  expected.yataykesik = QStringLiteral("sonland\u0131r");
  EXPECT_EQ(job, expected);
  station.Close();
  station.Open();
  EXPECT_EQ(db::ReadPrintJob(station), expected);
}

TEST_F(Queue, CloseDocumentRowIsPaketFive) {
  db::CloseDocumentRow(station);
  const db::TPrintJob job = db::ReadPrintJob(station);
  EXPECT_TRUE(db::IsCloseDocumentRow(job));
  EXPECT_FALSE(db::IsTerminateRow(job));
  EXPECT_EQ(job.paket, 5);
  EXPECT_EQ(job.yataykesik, "");
  EXPECT_FALSE(job.biometrik);
}

TEST_F(Queue, RowsComeBackInAppendOrder) {
  // A batch of three: basla, 2, 1; then the editor closes: the last becomes bitis.
  const QStringList markers = {"basla", "2", "1"};
  for (const QString& m : markers) {
    station.Append();
    station.FieldByName("yol").SetAsString("photo");
    station.Post();
    station.Edit();
    station.FieldByName("yataykesik").SetAsString(m);
    station.Post();
  }
  station.Close();
  station.Open();
  station.Last();
  station.Edit();
  station.FieldByName("yataykesik").SetAsString(db::CutMarkerText(TCutMarker::cmEnd));
  station.Post();
  db::Dataset server(c.get(), "server");
  server.DeclareFields(db::ServerQueueFields());
  server.SetCommandText("select * from baskilistesi");
  server.Open();
  QStringList seen;
  int lastKimlik = 0;
  for (; !server.Eof(); server.Next()) {
    seen << server.FieldByName("yataykesik").AsString();
    EXPECT_GT(server.FieldByName("Kimlik").AsInteger(), lastKimlik);
    lastKimlik = server.FieldByName("Kimlik").AsInteger();
  }
  EXPECT_EQ(seen, (QStringList{"basla", "2", "bitis"}));
}
