/*
 * Checks the print-queue helpers: the exact marker texts and how text is sorted back into a
 * TCutMarker, the range and seeding of job numbers, and that queue rows written through the
 * station's dataset come back through a server dataset in append order. The marker and job-number
 * tests need no database. The last test uses the Queue fixture, whose station dataset is already
 * open on a fresh data.mdb, and opens a second dataset on the same connection to read what the
 * first one posted.
 */
#include "dbtest.h"
#include "db/printqueue.h"

#include <chrono>
#include <set>
#include <thread>

using db::TCutMarker;
using dbtest::Queue;
using dbtest::TempDatabase;

TEST(CutMarker, ExactTexts) {
  EXPECT_EQ(db::CutMarkerText(TCutMarker::cmStart), "basla");
  EXPECT_EQ(db::CutMarkerText(TCutMarker::cmEnd), "bitis");
  EXPECT_EQ(db::CutMarkerText(TCutMarker::cmStartEnd), "basla-bitir");
  EXPECT_EQ(db::CutMarkerText(TCutMarker::cmContinue), "devam");
  // The terminate text holds a non-ASCII letter, so it is pinned three ways: as UTF-8 bytes, as
  // nine UTF-16 code units, and by the code unit at index 7, so an ASCII i in its place fails all
  // three.
  EXPECT_EQ(db::CutMarkerText(TCutMarker::cmTerminate).toUtf8(), QByteArray("sonland\xc4\xb1r"));
  EXPECT_EQ(db::CutMarkerText(TCutMarker::cmTerminate).size(), 9);
  EXPECT_EQ(db::CutMarkerText(TCutMarker::cmTerminate)[7].unicode(), 0x0131);
  // Count markers are the plain decimal text of the number, sign included, with no padding.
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
  // Any text that is not exactly one of the five marker texts classifies as cmCount; case, spaces
  // and a single changed letter all count, as do numbers and empty text.
  for (const Case& c : cases)
    EXPECT_EQ(db::ClassifyCutMarker(c.text), c.marker) << c.text.toStdString();
  // Only the cmEnd and cmStartEnd texts are closing; a count, the terminate text and the others
  // are not.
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
  // Two million draws from a fixed seed must hit both ends of the 89,999-value range, so a draw
  // that stops short of 99998 or starts above 10000 fails the last two checks.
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
  // Reseeding with the same value must replay the same ten numbers; the set-size check keeps a
  // generator that returns one constant from passing.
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
  // An injected source replaces the draw entirely; passing an empty function restores the station
  // generator, whose values are again at least 10000.
  db::SetJobNumberSource([] { return 54321; });
  EXPECT_EQ(db::JobNumber(), 54321);
  db::SetJobNumberSource({});
  EXPECT_GE(db::JobNumber(), 10000);
}

TEST(JobNumber, DiffersFromRunToRun) {
  // Two fresh generators seeded from the clock a moment apart.
  std::mt19937 a(static_cast<std::uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  // The pause makes the two clock seeds differ, so the five draws of each generator must differ
  // too; this shows DrawJobNumber uses the generator it is handed.
  std::this_thread::sleep_for(std::chrono::microseconds(50));
  std::mt19937 b(static_cast<std::uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  std::vector<int> x, y;
  for (int i = 0; i < 5; ++i) {
    x.push_back(db::DrawJobNumber(a));
    y.push_back(db::DrawJobNumber(b));
  }
  EXPECT_NE(x, y);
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
  // A second dataset on the same connection, with the server's fields, reads the table; Kimlik
  // must rise strictly from row to row, which shows the rows come back in append order.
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
