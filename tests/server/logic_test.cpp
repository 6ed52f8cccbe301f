// The server's arithmetic and rules, without window, database or printer.
#include <gtest/gtest.h>

#include <QMap>

#include "server/dispatch.h"
#include "server/pagelayout.h"
#include "server/serverjob.h"

namespace server {
namespace {

class MapRow : public printjob::RowReader {
 public:
  QMap<QString, QString> text;
  QMap<QString, int> ints;
  QMap<QString, bool> bools;
  QString Text(const QString& c) const override { return text.value(c); }
  int Integer(const QString& c) const override { return ints.value(c); }
  bool Boolean(const QString& c) const override { return bools.value(c); }
};

MapRow packageRow() {
  MapRow r;
  r.text = {{"kanalismi", " K1 "},  {"yol", "/photos/a.jpg"}, {"printer", "-1"},
            {"scrollX", "12"},      {"scrollY", "-3"},        {"zoom", "0.5"},
            {"printersagsol", "0"}, {"printeraltust", "0"},   {"panelw", "237"},
            {"panelh", "166"},      {"yataykesik", "basla"},  {"cerceve", ""}};
  r.ints = {{"baskiadet", 2},  {"sharp", 3},       {"hue", -10},     {"sat", 20},
            {"baskieni", 152}, {"baskiboyu", 102}, {"rulo", 152},    {"kesimboyu", 102},
            {"stepX", 2},      {"stepY", 2},       {"boslukX", 1},   {"boslukY", 2},
            {"solbosluk", 3},  {"ustbosluk", 4},   {"pwidth", 1520}, {"pheight", 1020}};
  r.bools = {{"durum", true}, {"index", true}};
  return r;
}

TEST(ReadServerJob, ConvertsEveryColumn) {
  TServerJob job;
  ReadServerJob(packageRow(), job);
  EXPECT_EQ(job.kanalismi, " K1 ");  // kept as stored
  EXPECT_EQ(job.printer, -1);
  EXPECT_EQ(job.scrollY, -3);
  EXPECT_DOUBLE_EQ(job.zoom, 0.5);
  EXPECT_EQ(job.panelw, 237);
  EXPECT_EQ(job.layout.baskieni, 1794);
  EXPECT_EQ(job.layout.baskiboyu, 1204);
  EXPECT_EQ(job.layout.rulo, 1520);
  EXPECT_EQ(job.layout.kesimboyu, 1020);
  EXPECT_EQ(job.layout.boslukX, 12);
  EXPECT_EQ(job.layout.boslukY, 24);
  EXPECT_EQ(job.layout.solbosluk, 35);  // 35.4
  EXPECT_EQ(job.layout.ustbosluk, 47);  // 47.2
  EXPECT_EQ(job.layout.pwidth, 1520);   // tenths until the photograph is prepared
  EXPECT_TRUE(job.durum);
  EXPECT_TRUE(job.layout.index);
  EXPECT_EQ(job.yataykesik, "basla");
}

TEST(ReadServerJob, BadTextStopsAtItsColumnAndNamesIt) {
  struct Case {
    const char* column;
    const char* value;
  };
  for (const Case& c : {Case{"printer", ""}, Case{"scrollX", "abc"}, Case{"zoom", ""},
                        Case{"printeraltust", "x"}, Case{"panelh", "1.5"}}) {
    SCOPED_TRACE(c.column);
    TServerJob job;
    job.yataykesik = "previous";
    MapRow row = packageRow();
    row.text[c.column] = c.value;
    try {
      ReadServerJob(row, job);
      FAIL() << "no error";
    } catch (const JobError& e) {
      EXPECT_TRUE(e.message().contains(c.column));
      EXPECT_TRUE(e.message().contains("/photos/a.jpg"));
    }
    EXPECT_EQ(job.yol, "/photos/a.jpg");    // read before the failure
    EXPECT_EQ(job.yataykesik, "previous");  // after it: the previous job's
  }
}

// A row with every column NULL: the first column that must parse is named,
// with its value and the row's want of a photograph.
TEST(ReadServerJob, AnAllNullRowNamesTheFirstColumnAndItsValue) {
  TServerJob job;
  try {
    ReadServerJob(MapRow(), job);
    FAIL() << "no error";
  } catch (const JobError& e) {
    EXPECT_EQ(e.message(),
              "Fotoğraf adı olmayan baskı işi: printer sütunu: '' is not a valid integer value");
  }
}

// Grids and pages without pixels are the job's error, naming the column.
TEST(RequireGridCells, AGridOrPageWithoutCellsIsRefusedNamingTheColumn) {
  TServerJob job;
  ReadServerJob(packageRow(), job);
  EXPECT_NO_THROW(RequireGridCells(job));
  job.layout.stepY = 0;
  try {
    RequireGridCells(job);
    FAIL() << "no error";
  } catch (const JobError& e) {
    EXPECT_EQ(e.message(),
              "Baskı işi /photos/a.jpg: stepY sütunu: 0  K1  kanalının ızgarasında hiç hücre "
              "bırakmıyor");
  }
}

TEST(DecideTick, HeadRowTable) {
  using R = QueuedRowKind;
  struct Case {
    std::vector<R> rows;
    TickAction action;
  };
  const Case cases[] = {
      {{{2, false, "basla-bitir"}}, TickAction::PrintSheet},
      {{{2, false, "basla"}, {2, false, "3"}}, TickAction::Nothing},
      {{{2, false, "basla"}, {2, false, "3"}, {2, false, "bitis"}}, TickAction::PrintSheet},
      {{{2, false, "basla"}, {0, false, "basla-bitir"}}, TickAction::PrintSheet},
      // The rest of a batch whose first rows a run took: it waits for its
      // closing row as the batch's first row does.
      {{{2, false, "2"}}, TickAction::Nothing},
      {{{2, false, "2"}, {2, false, "bitis"}}, TickAction::PrintSheet},
      {{{2, false, "2"}, {0, false, "basla-bitir"}}, TickAction::PrintSheet},
      {{{2, false, "bitis"}}, TickAction::PrintSheet},
      // Only a sheet run writes "devam": at a tick, its run has stopped and
      // goes on, with or without the journal's note of it.
      {{{2, false, "devam"}}, TickAction::PrintSheet},
      // The rest of a sheet run that a kill or a closing button stopped.
      {{{2, false, "devam", true}}, TickAction::PrintSheet},
      {{{2, false, "2", true}, {2, false, "bitis", true}}, TickAction::PrintSheet},
      {{{0, true, "basla-bitir", true}}, TickAction::Nothing},
      {{{0, false, ""}}, TickAction::PrintNormal},
      {{{1, false, "basla"}}, TickAction::PrintNormal},
      {{{1, true, "basla"}}, TickAction::PrintBiometric},
      {{{0, true, "basla-bitir"}}, TickAction::Nothing},
      {{{3, false, "basla-bitir"}}, TickAction::Nothing},
      {{{4, false, "basla-bitir"}}, TickAction::Nothing},
      {{{5, false, ""}}, TickAction::CloseDocument},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(DecideTick(cases[i].rows), cases[i].action);
  }
}

TServerJob gridJob() {
  TServerJob job;
  ReadServerJob(packageRow(), job);
  return job;
}

TEST(PageLayout, PackagePageAndGrid) {
  TServerJob job = gridJob();
  const PageGeometry page = PageFor(job);
  EXPECT_EQ(page.width, 1204);
  EXPECT_EQ(page.height, 1794);
  const std::vector<QPoint> cells = GridCells(job);
  ASSERT_EQ(cells.size(), 4u);
  // Columns step by the print length (1204 + 12), rows by its width (1794 + 24).
  EXPECT_EQ(cells[0], QPoint(35, 47));
  EXPECT_EQ(cells[1], QPoint(35 + 1216, 47));
  EXPECT_EQ(cells[2], QPoint(35, 47 + 1818));
  EXPECT_EQ(cells[3], QPoint(35 + 1216, 47 + 1818));
  job.layout.stepX = 0;
  EXPECT_TRUE(GridCells(job).empty());
}

TEST(PageLayout, TurnRules) {
  TServerJob job;
  job.layout.baskieni = 1794, job.layout.baskiboyu = 1204;  // print wider than long
  EXPECT_TRUE(CellNeedsTurn({1794, 1204}, job));
  EXPECT_FALSE(CellNeedsTurn({1204, 1794}, job));
  job.layout.baskieni = 1204, job.layout.baskiboyu = 1794;
  EXPECT_FALSE(CellNeedsTurn({1794, 1204}, job));
  EXPECT_TRUE(CellNeedsTurn({1204, 1794}, job));
  EXPECT_TRUE(CellNeedsTurn({100, 100}, job));       // square counts as portrait
  job.layout.baskieni = job.layout.baskiboyu = 500;  // equal sides: always turned
  EXPECT_TRUE(CellNeedsTurn({300, 200}, job));
  EXPECT_TRUE(CellNeedsTurn({200, 300}, job));

  job.layout.kesimboyu = 1020, job.layout.rulo = 1520;  // page higher than wide
  EXPECT_TRUE(FrameNeedsTurn({300, 200}, job));
  EXPECT_FALSE(FrameNeedsTurn({200, 300}, job));
  job.layout.kesimboyu = 1520, job.layout.rulo = 1020;
  EXPECT_TRUE(FrameNeedsTurn({200, 300}, job));
  EXPECT_TRUE(FrameNeedsTurn({200, 200}, job));
  job.layout.kesimboyu = job.layout.rulo = 1000;
  EXPECT_FALSE(FrameNeedsTurn({300, 200}, job));
}

TEST(PageLayout, NormalCellIsCentredOnTheUnroundedPage) {
  TServerJob job = gridJob();
  const PageGeometry page = PageFor(job);
  EXPECT_EQ(CentredCell({1000, 1500}, page), QPoint(102, 147));  // 101.8, 146.8
  EXPECT_EQ(CentredCell({1203, 1792}, page), QPoint(0, 1));      // 0.3, 0.8
  EXPECT_EQ(CentredCell({1204, 1794}, page), QPoint(0, 0));      // -0.2, -0.2
}

TEST(PageLayout, CaptionIsTheFileName) {
  EXPECT_EQ(CaptionFileName("/home/studio/a b.jpg"), "a b.jpg");
  EXPECT_EQ(CaptionFileName("C:\\foto\\x.jpg"), "x.jpg");
  EXPECT_EQ(CaptionFileName("C:x.jpg"), "x.jpg");
  EXPECT_EQ(CaptionFileName("/p/12:30.jpg"), "12:30.jpg");
  EXPECT_EQ(CaptionFileName("plain.png"), "plain.png");
}

}  // namespace
}  // namespace server
