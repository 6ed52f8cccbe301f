// The poll tick and the three runs on a real queue file, with a recording
// printer: documents, pages and where each photograph lands.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "imaging/imagefile.h"
#include "serverfixture.h"

namespace server::test {
namespace {

// Tests that each poll tick takes rows from a queue file into package, normal, biometric or sheet
// runs and hands the pages to a recording printer. Each test appends rows to a ServerFolder and
// calls Tick on a ServerUnderTest. It then checks the documents the printer kept (pages, shares,
// whether ended), the window's errors, statuses and timer, and which rows are left in the queue.
// Pixels are sampled at chosen points to show where and how each photograph was turned, centred or
// placed in a grid cell. Hooks on the window's event processing stand in for button presses and
// for rows arriving during a run.
const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kWhite(255, 255, 255);

// Fixture shared by most tests; tests that need several clean starts build their own ServerFolder
// and ServerUnderTest in a loop instead.
class Runs : public ::testing::Test {
 protected:
  ServerFolder folder;
  // A 600 x 400 photograph whose two halves are red and green, as the turned-page checks below
  // rely on.
  QString photo = MakePhoto(folder.Path("a.png"), 600, 400, kRed, kGreen);
  // Declared after folder, so the folder already exists when the server under test is built on it.
  ServerUnderTest s{folder};

  // at() throws std::out_of_range on a missing document, which gtest reports as a failure instead
  // of reading past the end.
  const FakeDocument::Doc& Doc(size_t i) { return s.printer.docs.at(i); }
  // Dereferences the stored page pointer; a missing document or page index throws from at() before
  // any dereference.
  const imaging::Image& Page(size_t doc, size_t page) {
    return *s.printer.docs.at(doc).pages.at(page);
  }
};

TEST_F(Runs, PackagePageIsTheRollSizeWithTheTurnedPhotographAtTheCorner) {
  folder.Append(PackageJob("K", photo, "basla-bitir"));
  s.Tick();
  ASSERT_TRUE(s.window.errors.isEmpty()) << s.window.errors.join('\n').toStdString();
  ASSERT_EQ(s.printer.docs.size(), 1u);
  EXPECT_TRUE(Doc(0).ended);
  ASSERT_EQ(Doc(0).pages.size(), 1u);
  const imaging::Image& page = Page(0, 0);
  // The roll page is portrait, 1204 x 1794 pixels at 300 dpi, the same size the grid spacing below
  // steps by.
  EXPECT_EQ(page.Size(), QSize(1204, 1794));
  EXPECT_DOUBLE_EQ(page.DpiX(), 300);
  // 1794 x 1196 prepared, turned by +90: the left (red) half goes down.
  EXPECT_TRUE(Near(At(page, 0, 0), kGreen));
  // Column 1195 is the last one inside the 1196-wide turned photograph, so it must still be
  // photograph and not margin.
  EXPECT_TRUE(Near(At(page, 1195, 800), kGreen));
  // The bottom row at mid-width is red, showing the turn sent the red half to the bottom of the
  // page.
  EXPECT_TRUE(Near(At(page, 600, 1793), kRed));
  // Column 1196 is the first past the photograph, so it must be exact white (tolerance 0) from the
  // blank page.
  EXPECT_TRUE(Near(At(page, 1196, 900), kWhite, 0));
  EXPECT_TRUE(folder.Queue().empty());
  EXPECT_EQ(s.window.queueCount, 0);
  EXPECT_EQ(s.window.statuses.last(), "normal baskı çalışıyor");
  EXPECT_TRUE(s.window.timerOn);
  // A successful package run leaves this image file in the img folder.
  EXPECT_TRUE(QFile::exists(folder.Path("img/pk.bmp")));
}

TEST_F(Runs, NormalJobIsCentredAndItsGridCellsAllLandThere) {
  printjob::TPrintJob job = PackageJob("K", photo, "basla-bitir");
  // paket 0 with biometrik left false selects the normal run, which centres the photograph instead
  // of pinning it to the corner.
  job.paket = 0;
  job.layout.stepX = job.layout.stepY = 2;
  folder.Append(job);
  s.Tick();
  ASSERT_EQ(s.printer.docs.size(), 1u);
  const imaging::Image& page = Page(0, 0);
  // Round((1203.6 - 1196) / 2) = 4, Round((1793.6 - 1794) / 2) = 0.
  EXPECT_TRUE(Near(At(page, 3, 900), kWhite, 0));
  EXPECT_TRUE(Near(At(page, 4, 100), kGreen));
  EXPECT_TRUE(Near(At(page, 1199, 1700), kRed));
  EXPECT_TRUE(Near(At(page, 1200, 900), kWhite, 0));
}

TEST_F(Runs, PackageOfTwoCopiesOnATwoByTwoGridIsOnePagePrintedTwice) {
  printjob::TPrintJob job = PackageJob("K", photo, "basla-bitir");
  job.layout.rulo = 310;  // room for two rows of 152 mm
  job.layout.kesimboyu = 210;
  job.layout.stepX = job.layout.stepY = 2;
  // Two copies of the same row become two pages, checked to be pixel-for-pixel equal.
  job.baskiadet = 2;
  folder.Append(job);
  s.Tick();
  ASSERT_EQ(s.printer.docs.size(), 1u);
  ASSERT_EQ(Doc(0).pages.size(), 2u);
  const imaging::Image& page = Page(0, 0);
  EXPECT_EQ(page, Page(0, 1));
  // Cells at x 0 and 1204, y 0 and 1794.
  for (QPoint corner : {QPoint(0, 0), QPoint(1204, 0), QPoint(0, 1794), QPoint(1204, 1794)}) {
    // Green near each cell's top and red 1690 rows lower show every cell holds the same turned
    // photograph.
    EXPECT_TRUE(Near(At(page, corner.x() + 10, corner.y() + 10), kGreen));
    EXPECT_TRUE(Near(At(page, corner.x() + 10, corner.y() + 1700), kRed));
  }
}

TEST_F(Runs, BatchAcrossTwoTicksIsOneDocument) {
  // basla opens a document that stays open; the count row 2 continues it within the same tick.
  folder.Append(PackageJob("K", photo, "basla"));
  folder.Append(PackageJob("K", photo, "2"));
  s.Tick();
  ASSERT_EQ(s.printer.docs.size(), 1u);
  EXPECT_FALSE(Doc(0).ended);
  EXPECT_EQ(Doc(0).pages.size(), 2u);
  // With nothing queued the tick only sets the idle status checked next.
  s.Tick();  // empty queue: nothing happens
  EXPECT_EQ(s.window.statuses.last(), "boşta");
  folder.Append(PackageJob("K", photo, "bitis"));
  s.Tick();
  ASSERT_EQ(s.printer.docs.size(), 1u);
  EXPECT_TRUE(Doc(0).ended);
  EXPECT_EQ(Doc(0).pages.size(), 3u);
  // The channel's setup file is loaded once for the whole batch, not once per tick or per row.
  EXPECT_EQ(s.printer.setupsLoaded, QStringList{folder.Path("KNL/K.cfg")});
}

TEST_F(Runs, ARunStopsAtAnotherChannelAndAtASheetJob) {
  // The first tick prints channel K's basla and bitis rows, then stops at the L row, leaving the L
  // package row and the L sheet row queued.
  folder.Append(PackageJob("K", photo, "basla"));
  folder.Append(PackageJob("K", photo, "bitis"));
  folder.Append(PackageJob("L", photo, "basla-bitir"));
  folder.Append(SheetJob("L", photo, "basla-bitir", 1));
  s.Tick();
  ASSERT_EQ(folder.Queue().size(), 2u);
  EXPECT_EQ(Doc(0).pages.size(), 2u);
  EXPECT_TRUE(Doc(0).ended);
  // The second tick prints the L package row as a second document; the sheet row is still queued
  // after it.
  s.Tick();
  ASSERT_EQ(folder.Queue().size(), 1u);
  EXPECT_EQ(s.printer.docs.size(), 2u);
}

TEST_F(Runs, TerminateRowEndsTheOpenDocumentAndTheNextRowGoesOnInTheSameTick) {
  folder.Append(PackageJob("K", photo, "basla"));
  s.Tick();
  ASSERT_TRUE(s.printer.Printing());
  printjob::TPrintJob terminate;
  // A row holding nothing but this yataykesik value ends the document left open by the previous
  // basla row.
  terminate.yataykesik = "sonlandır";
  folder.Append(terminate);
  folder.Append(PackageJob("L", photo, "basla-bitir"));
  s.Tick();
  ASSERT_EQ(s.printer.docs.size(), 2u);
  EXPECT_TRUE(Doc(0).ended);
  EXPECT_EQ(Doc(0).pages.size(), 1u);
  EXPECT_TRUE(Doc(1).ended);
  EXPECT_TRUE(folder.Queue().empty());
}

TEST_F(Runs, CloseDocumentRowEndsTheDocumentAndAloneTouchesNoPrinter) {
  printjob::TPrintJob close;
  // A row with paket 5 and nothing else ends an open document; with none open it is just removed.
  close.paket = 5;
  folder.Append(close);
  s.Tick();
  EXPECT_TRUE(s.printer.docs.empty());
  EXPECT_TRUE(folder.Queue().empty());
  folder.Append(PackageJob("K", photo, "basla"));
  s.Tick();
  folder.Append(close);
  s.Tick();
  ASSERT_EQ(s.printer.docs.size(), 1u);
  EXPECT_TRUE(Doc(0).ended);
  EXPECT_TRUE(folder.Queue().empty());
}

TEST_F(Runs, HeadRowsThatNoRunTakesBlockTheQueue) {
  // For each of these heads (paket 0 with biometrik set, paket 3, paket 4), two ticks leave both
  // rows queued, print nothing and keep the timer running.
  for (int kind : {0, 3, 4}) {
    SCOPED_TRACE(kind);
    // A fresh folder and server per kind, so rows from one kind cannot reach the next.
    ServerFolder f;
    ServerUnderTest t(f);
    printjob::TPrintJob head = PackageJob("K", photo, "basla-bitir");
    head.paket = kind;
    head.biometrik = kind == 0;
    f.Append(head);
    f.Append(PackageJob("K", photo, "basla-bitir"));
    t.Tick();
    t.Tick();
    EXPECT_TRUE(t.printer.docs.empty());
    EXPECT_EQ(f.Queue().size(), 2u);
    EXPECT_TRUE(t.window.timerOn);
  }
}

TEST_F(Runs, FailingJobStaysQueuedNamesItsPhotographAndTouchesNothingElse) {
  printjob::TPrintJob missing = PackageJob("K", folder.Path("gone.jpg"), "basla-bitir");
  folder.Append(missing);
  // The L row behind the failing head is not printed either, as the empty document list below
  // shows.
  folder.Append(PackageJob("L", photo, "basla-bitir"));
  s.Tick();
  s.Tick();
  // Two ticks give two errors: the failed row is attempted again at each tick.
  ASSERT_EQ(s.window.errors.size(), 2);  // retried and reported at every tick
  EXPECT_TRUE(s.window.errors[0].contains("gone.jpg"));
  EXPECT_EQ(folder.Queue().size(), 2u);
  EXPECT_TRUE(s.window.timerOn);
  // No blank sheet comes out for a job that fails before its page.
  EXPECT_TRUE(s.printer.docs.empty());
  EXPECT_FALSE(s.printer.Printing());
}

TEST_F(Runs, BadNumberTextAndMissingFrameKeepTheJob) {
  printjob::TPrintJob bad = PackageJob("K", photo, "basla-bitir");
  // An empty scrollX is a number column that cannot be read; the error names the column.
  bad.scrollX = "";
  folder.Append(bad);
  s.Tick();
  ASSERT_EQ(s.window.errors.size(), 1);
  EXPECT_TRUE(s.window.errors[0].contains("scrollX"));
  EXPECT_EQ(folder.Queue().size(), 1u);

  ServerFolder f;
  ServerUnderTest t(f);
  printjob::TPrintJob framed = PackageJob("K", photo, "basla-bitir");
  // The frame path points at a file that does not exist; the error names that file.
  framed.cerceve = f.Path("nothere.png");
  f.Append(framed);
  t.Tick();
  ASSERT_EQ(t.window.errors.size(), 1);
  EXPECT_TRUE(t.window.errors[0].contains("nothere.png"));
  EXPECT_EQ(f.Queue().size(), 1u);
}

// Rows whose values make no print: refused before anything is printed,
// naming the photograph, the column and its value, and kept in the queue.
TEST_F(Runs, RowsThatMakeNoPrintAreRefusedNamingTheColumnAndKept) {
  // One refused row: the expected message text and the change that makes the job unprintable.
  struct Case {
    const char* message;  // after "Baskı işi <photo>: "
    std::function<void(printjob::TPrintJob&)> change;
  };
  // Cases cover a zero and a negative grid step, both on the package run and the biometric run, a
  // zero zoom and a zero roll width.
  const Case cases[] = {
      {"stepX sütunu: 0 K kanalının ızgarasında hiç hücre bırakmıyor",
       [](printjob::TPrintJob& j) { j.layout.stepX = 0; }},
      {"stepY sütunu: -1 K kanalının ızgarasında hiç hücre bırakmıyor",
       [](printjob::TPrintJob& j) {
         j.paket = 0;
         j.layout.stepY = -1;
       }},
      {"stepX sütunu: 0 K kanalının ızgarasında hiç hücre bırakmıyor",
       [](printjob::TPrintJob& j) {
         j.biometrik = true;
         j.layout.stepX = 0;
       }},
      {"zoom sütunu: 0 bir yakınlaştırma değeri değil",
       [](printjob::TPrintJob& j) { j.zoom = "0"; }},
      {"rulo sütunu: 0 K kanalının sayfasında hiç piksel bırakmıyor",
       [](printjob::TPrintJob& j) { j.layout.rulo = 0; }},
  };
  // Each case runs on its own folder and server, so the error list starts empty and exactly one
  // error is expected.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ServerFolder f;
    ServerUnderTest t(f);
    const QString picture = MakePhoto(f.Path("a.png"), 600, 400, kRed, kGreen);
    printjob::TPrintJob job = PackageJob("K", picture, "basla-bitir");
    c.change(job);
    f.Append(job);
    t.Tick();
    ASSERT_EQ(t.window.errors.size(), 1);
    // startsWith lets the message carry further text after the column and its value.
    EXPECT_TRUE(t.window.errors[0].startsWith("Baskı işi " + picture + ": " + c.message))
        << t.window.errors[0].toStdString();
    EXPECT_EQ(f.Queue().size(), 1u);
    EXPECT_TRUE(t.printer.docs.empty());
  }
}

TEST_F(Runs, PageThatThePrinterRefusesKeepsTheJob) {
  // The recording printer refuses each page, so the row must stay queued and the refusal must
  // reach the window.
  s.printer.refusePages = true;
  folder.Append(PackageJob("K", photo, "basla-bitir"));
  s.Tick();
  ASSERT_EQ(s.window.errors.size(), 1);
  EXPECT_TRUE(s.window.errors[0].contains("refused"));
  EXPECT_EQ(folder.Queue().size(), 1u);
}

TEST_F(Runs, DocumentThatTheSpoolerRefusesAtItsEndIsReportedAndPollingGoesOn) {
  // The recording printer refuses only the end of the document, after the page has been accepted.
  s.printer.refuseEnd = true;
  folder.Append(PackageJob("K", photo, "basla-bitir"));
  s.Tick();
  EXPECT_TRUE(s.window.timerOn);
  ASSERT_EQ(s.window.errors.size(), 1);
  EXPECT_TRUE(s.window.errors[0].contains("refused"));
  // Here the row is gone although an error was reported, because the page had been accepted before
  // the end failed.
  EXPECT_TRUE(folder.Queue().empty());  // its page was safe before the row went

  // A job that fails and closes its batch: its own failure is the one shown.
  folder.Append(PackageJob("K", photo, "basla"));
  s.Tick();
  // This bitis row fails on its missing photograph; it stays queued and its own error, not an end
  // refusal, is the second one reported.
  folder.Append(PackageJob("K", folder.Path("gone.jpg"), "bitis"));
  s.Tick();
  EXPECT_TRUE(s.window.timerOn);
  ASSERT_EQ(s.window.errors.size(), 2);
  EXPECT_TRUE(s.window.errors[1].contains("gone.jpg"));
  EXPECT_EQ(folder.Queue().size(), 1u);
}

TEST_F(Runs, FrameIsTurnedToThePageAndStretchedOverIt) {
  // A landscape frame: opaque black top band over a transparent rest.
  imaging::Image frame(300, 200, true, 0x00000000);
  // Columns 0 to 19 of every row are painted opaque black; everything else stays fully
  // transparent.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 20; ++x) frame.Q().setPixelColor(x, y, Qt::black);  // left band
  frame.SetDpi(300);
  imaging::Save(frame, folder.Path("frame.png"));
  printjob::TPrintJob job = PackageJob("K", photo, "basla-bitir");
  job.cerceve = folder.Path("frame.png");
  folder.Append(job);
  s.Tick();
  ASSERT_TRUE(s.window.errors.isEmpty()) << s.window.errors.join('\n').toStdString();
  const imaging::Image& page = Page(0, 0);
  // Turned by +90 the left band lies along the bottom, stretched to 1204 wide.
  EXPECT_TRUE(Near(At(page, 600, 1790), Qt::black, 30));
  EXPECT_TRUE(Near(At(page, 1150, 1790), Qt::black, 30));
  // Away from the band the frame is transparent, so the green half of the photograph is seen.
  EXPECT_TRUE(Near(At(page, 600, 100), kGreen));  // the photograph shows through
}

TEST_F(Runs, CancelDuringARunEmptiesTheQueueAndStopsBeforeTheNextJob) {
  // Three K rows: basla, then two rows with count 2.
  for (int i = 0; i < 3; ++i) folder.Append(PackageJob("K", photo, i ? "2" : "basla"));
  // Runs whenever the window processes events; it presses cancel and stop once, on the first call
  // during an active run, guarded by CancelFlag.
  s.window.onProcessEvents = [&] {
    if (s.server->RunActive() && !s.server->CancelFlag) {
      s.server->CancelQueue();
      s.server->EndDocumentAndStop();
    }
  };
  s.Tick();
  EXPECT_TRUE(folder.Queue().empty());
  ASSERT_EQ(s.printer.docs.size(), 1u);
  // Stopping inside the first job leaves its single page and starts no page for the next job.
  EXPECT_EQ(Doc(0).pages.size(), 1u);  // no empty page started for a next job
  EXPECT_TRUE(Doc(0).ended);
}

// The window's messages come through between the copies of a job: a button
// pressed after its fifth copy stops the job there, its share incomplete (so
// none of its copies prints); the row prints again whole unless cancelled.
TEST_F(Runs, AButtonPressedBetweenCopiesStopsTheJobThere) {
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel);
    ServerFolder f;
    ServerUnderTest t(f);
    printjob::TPrintJob job =
        PackageJob("K", MakePhoto(f.Path("p.png"), 600, 400, kRed, kGreen), "basla-bitir");
    // A thousand copies leave ample room for the hook to stop the job after five shares.
    job.baskiadet = 1000;
    f.Append(job);
    // Fires after five shares of the first document and either cancels and stops, or only stops.
    t.window.onProcessEvents = [&] {
      if (t.server->RunActive() && !t.server->CancelFlag && t.printer.docs.size() == 1 &&
          t.printer.docs[0].shares.size() == 5) {
        if (cancel) t.server->CancelQueue();
        t.server->EndDocumentAndStop();
      }
    };
    t.Tick();
    ASSERT_EQ(t.printer.docs.size(), 1u);
    EXPECT_EQ(t.printer.docs[0].shares.size(), 5u);
    // No share was completed, so none of the five copies counts as printed.
    EXPECT_TRUE(t.printer.docs[0].completed.empty());
    EXPECT_TRUE(t.printer.docs[0].ended);
    EXPECT_TRUE(t.window.errors.isEmpty());
    const auto queue = f.Queue();
    // Stop alone keeps the row, with its full 1000 copies as checked next; cancel also empties the
    // queue.
    ASSERT_EQ(queue.size(), cancel ? 0u : 1u);
    if (!cancel) {
      EXPECT_EQ(queue[0].baskiadet, 1000);
    }
  }
}

TEST_F(Runs, ClosingButtonPressedWhileTheTickLooksStartsNoRun) {
  folder.Append(SheetJob("S", photo, "basla-bitir", 1));
  s.window.onProcessEvents = [&] {
    // Presses stop only while no run is active, that is while the tick is still looking at the
    // queue.
    if (!s.server->RunActive()) s.server->EndDocumentAndStop();
  };
  s.Tick();
  EXPECT_TRUE(s.printer.docs.empty());  // no blank sheet on the way out
  EXPECT_EQ(folder.Queue().size(), 1u);
  EXPECT_TRUE(s.window.errors.isEmpty());
}

// --- biometric ------------------------------------------------------------

printjob::TPrintJob BiometricJob(const QString& channel, const QString& photo,
                                 const QString& marker) {
  // Builds a biometric row on a package row: a 50 x 35 mm print laid out two across and one down
  // on a 102 mm roll cut at 152 mm, two copies.
  printjob::TPrintJob j = PackageJob(channel, photo, marker);
  j.biometrik = true;
  j.panelw = "50";  // millimetres, the print's shape
  j.panelh = "35";
  j.layout.baskieni = 35;
  j.layout.baskiboyu = 50;
  j.layout.pwidth = 500;
  j.layout.pheight = 350;
  j.layout.rulo = 102;
  j.layout.kesimboyu = 152;
  j.layout.stepX = 2;
  j.layout.stepY = 1;
  j.baskiadet = 2;
  return j;
}

TEST_F(Runs, BiometricJobDeletesItsTempPhotographAfterItsPages) {
  // The photograph lies in the folder's TEMP directory, which the biometric run deletes after
  // printing.
  const QString temp = MakePhoto(folder.Path("TEMP/12345.jpg"), 500, 350, kRed, kGreen);
  const QString outside = MakePhoto(folder.Path("own.jpg"), 500, 350, kRed, kGreen);
  folder.Append(BiometricJob("B", temp, "basla"));
  folder.Append(BiometricJob("B", outside, "bitis"));
  s.Tick();
  ASSERT_TRUE(s.window.errors.isEmpty()) << s.window.errors.join('\n').toStdString();
  ASSERT_EQ(s.printer.docs.size(), 1u);
  EXPECT_TRUE(Doc(0).ended);
  // Two rows of two copies each make four pages in the one document.
  ASSERT_EQ(Doc(0).pages.size(), 4u);
  const imaging::Image& page = Page(0, 0);
  // Unlike the package page this biometric page is landscape, 1794 x 1204.
  EXPECT_EQ(page.Size(), QSize(1794, 1204));
  // 590 x 413 photographs at (0, 0) and (590, 0), not turned.
  EXPECT_TRUE(Near(At(page, 10, 10), kRed, 40));
  EXPECT_TRUE(Near(At(page, 580, 10), kGreen, 40));
  EXPECT_TRUE(Near(At(page, 600, 10), kRed, 40));
  // Only two cells across, so x 1300 is past both and exact white.
  EXPECT_TRUE(Near(At(page, 1300, 10), kWhite, 0));
  EXPECT_FALSE(QFile::exists(temp));
  EXPECT_TRUE(QFile::exists(outside));  // not ours to delete
  EXPECT_TRUE(folder.Queue().empty());
}

TEST_F(Runs, IdentityRowOnAPackageChannelContinuesTheBiometricDocument) {
  const QString bio = MakePhoto(folder.Path("TEMP/11111.jpg"), 500, 350, kRed, kGreen);
  const QString id = MakePhoto(folder.Path("TEMP/22222.jpg"), 600, 400, kRed, kGreen);
  folder.Append(BiometricJob("B", bio, "basla"));
  // An ID row sent on a package channel joins the open biometric document rather than starting its
  // own.
  folder.Append(PackageJob("ID", id, "bitis"));
  s.Tick();
  ASSERT_EQ(s.printer.docs.size(), 1u);
  EXPECT_FALSE(Doc(0).ended);
  s.Tick();
  ASSERT_EQ(s.printer.docs.size(), 1u);
  EXPECT_TRUE(Doc(0).ended);
  // Two biometric copies and one ID page make three pages in the single document.
  EXPECT_EQ(Doc(0).pages.size(), 3u);
  EXPECT_EQ(s.printer.setupsLoaded.size(), 1);  // the ID channel's setup is not loaded
  EXPECT_FALSE(QFile::exists(bio));
  EXPECT_TRUE(QFile::exists(id));  // the normal run leaves it
}

TEST_F(Runs, BiometricJobWithoutItsPhotographStaysFirst) {
  // The TEMP photograph does not exist; the row stays at the head and the error names it.
  folder.Append(BiometricJob("B", folder.Path("TEMP/99999.jpg"), "basla-bitir"));
  s.Tick();
  ASSERT_EQ(s.window.errors.size(), 1);
  EXPECT_TRUE(s.window.errors[0].contains("99999.jpg"));
  EXPECT_EQ(folder.Queue().size(), 1u);
}

// --- sheet ----------------------------------------------------------------

// Cell corners of SheetJob's grid: columns 12, 390, 768; rows 12, 272.
const QPoint kSheetCells[] = {{12, 12}, {390, 12}, {768, 12}, {12, 272}, {390, 272}, {768, 272}};

// Five rows of one copy each fill five of the six cells; cell sizes follow SheetJob's grid, whose
// corners kSheetCells lists.
TEST_F(Runs, SheetOfFiveJobsFillsTheGridInOrderWithOneFiller) {
  const QColor colours[] = {kRed, kGreen, QColor(255, 255, 0), QColor(255, 0, 255),
                            QColor(0, 255, 255)};
  for (int i = 0; i < 5; ++i) {
    const QString p =
        MakePhoto(folder.Path(QString("s%1.png").arg(i)), 600, 400, colours[i], colours[i]);
    // Markers are basla, then counts 4, 3 and 2, then bitis.
    folder.Append(SheetJob("S", p,
                           i == 0   ? "basla"
                           : i == 4 ? "bitis"
                                    : QString::number(5 - i),
                           1));
  }
  s.Tick();
  ASSERT_TRUE(s.window.errors.isEmpty()) << s.window.errors.join('\n').toStdString();
  ASSERT_EQ(s.printer.docs.size(), 1u);
  EXPECT_TRUE(Doc(0).ended);
  ASSERT_EQ(Doc(0).pages.size(), 1u);
  const imaging::Image& page = Page(0, 0);
  // The sheet page is 1180 x 944 pixels, holding the three-by-two grid of kSheetCells.
  EXPECT_EQ(page.Size(), QSize(1180, 944));
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(Near(At(page, kSheetCells[i].x() + 100, kSheetCells[i].y() + 100), colours[i]))
        << i;
  // The sixth cell gets the blue filler image.
  EXPECT_TRUE(Near(At(page, 768 + 50, 272 + 40), kBlue, 40));   // the filler
  // The filler is drawn at its own size, not stretched to the cell, so further right in the cell
  // is white.
  EXPECT_TRUE(Near(At(page, 768 + 150, 272 + 40), kWhite, 0));  // at its own size
  EXPECT_TRUE(folder.Queue().empty());
  EXPECT_EQ(s.window.statuses.last(), "sheet baskı çalışıyor");
}

TEST_F(Runs, SheetJobOfTenCopiesGoesOnTwoSheetsMarkedDevam) {
  // Ten copies on a six-cell sheet need two sheets: 6 on the first, 4 plus 2 fillers on the
  // second.
  folder.Append(SheetJob("S", photo, "basla-bitir", 10));
  int sheetsSeenWithDevam = 0;
  s.window.onProcessEvents = [&] {
    const auto q = folder.Queue();
    // Counts event passes in which the head row carries the devam marker while the run continues
    // over sheets.
    if (!q.empty() && q[0].yataykesik == "devam") ++sheetsSeenWithDevam;
  };
  s.Tick();
  ASSERT_EQ(s.printer.docs.size(), 1u);
  EXPECT_TRUE(Doc(0).ended);
  ASSERT_EQ(Doc(0).pages.size(), 2u);
  EXPECT_GT(sheetsSeenWithDevam, 0);
  const imaging::Image& second = Page(0, 1);
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(Near(At(second, kSheetCells[i].x() + 10, kSheetCells[i].y() + 10), kRed)) << i;
  EXPECT_TRUE(Near(At(second, 768 + 50, 272 + 40), kBlue, 40));
  // Cells 4 and 5 of the second sheet hold fillers, since only four copies remained.
  EXPECT_TRUE(Near(At(second, 390 + 50, 272 + 40), kBlue, 40));
  EXPECT_TRUE(folder.Queue().empty());
}

// The queue keeps a sheet's copies until the sheet's page is safe: a server
// killed while it builds the sheet prints those copies again, never zero times.
TEST_F(Runs, SheetCopiesLeaveTheQueueOnlyOnceTheirPageIsPrinted) {
  folder.Append(SheetJob("S", photo, "basla-bitir", 10));
  // Each pair records pages printed so far and the copies count of the head row at that moment.
  std::vector<std::pair<size_t, int>> seen;  // pages printed, copies queued
  s.window.onProcessEvents = [&] {
    const auto q = folder.Queue();
    const size_t pages = s.printer.docs.empty() ? 0 : Doc(0).pages.size();
    seen.emplace_back(pages, q.empty() ? 0 : q[0].baskiadet);
  };
  s.Tick();
  ASSERT_FALSE(seen.empty());
  // Until the first page is printed the row still holds all 10 copies; after it, 10 - 6 = 4
  // remain.
  for (const auto& [pages, copies] : seen) EXPECT_EQ(copies, pages == 0 ? 10 : 4) << pages;
  EXPECT_TRUE(folder.Queue().empty());
}

TEST_F(Runs, SheetCellIsTurnedTheOtherWayFromAPackageCell) {
  printjob::TPrintJob job = SheetJob("S", photo, "basla-bitir", 1);
  // 30 mm and 20 mm at 300 dpi are 354 and 236 pixels, the prepared size in the comment below.
  job.layout.baskieni = 30;  // cells 20 mm wide, 30 mm high: the landscape photograph turns
  job.layout.baskiboyu = 20;
  folder.Append(job);
  s.Tick();
  ASSERT_EQ(s.printer.docs.size(), 1u);
  const imaging::Image& page = Page(0, 0);
  // 354 x 236 prepared, turned by -90: the left (red) half goes up.
  EXPECT_TRUE(Near(At(page, 12 + 100, 12 + 10), kRed));
  // After the turn the photograph stands 354 rows tall, so y 12 + 340 is still inside it, in its
  // green half.
  EXPECT_TRUE(Near(At(page, 12 + 100, 12 + 340), kGreen));
  EXPECT_TRUE(Near(At(page, 12 + 240, 12 + 100), kWhite, 0));  // 236 wide
}

TEST_F(Runs, SheetCaptionsOnlyWithIndex) {
  for (bool index : {true, false}) {
    SCOPED_TRACE(index);
    ServerFolder f;
    ServerUnderTest t(f);
    // An all-black photograph, so white and exact grey pixels in the corner can come only from the
    // caption.
    const QString p = MakePhoto(f.Path("dark.png"), 600, 400, Qt::black, Qt::black);
    printjob::TPrintJob job = SheetJob("S", p, "basla-bitir", 1);
    job.layout.index = index;
    f.Append(job);
    t.Tick();
    ASSERT_EQ(t.printer.docs.size(), 1u);
    const imaging::Image& page = *t.printer.docs[0].pages[0];
    // The caption's white strip and grey letters at the cell's corner.
    int white = 0, grey = 0;
    // Scans a 100 x 25 patch at the first cell's top-left corner, where the caption is drawn.
    for (int y = 12; y < 12 + 25; ++y)
      for (int x = 12; x < 12 + 100; ++x) {
        const QColor c = At(page, x, y);
        if (c == kWhite) ++white;
        if (c == QColor(128, 128, 128)) ++grey;
      }
    EXPECT_EQ(white > 0 && grey > 0, index);
    // Filler cells never carry a caption.
    EXPECT_TRUE(Near(At(page, 390 + 5, 12 + 5), kBlue, 40));
  }
}

TEST_F(Runs, SheetBatchWaitsForItsClosingRow) {
  folder.Append(SheetJob("S", photo, "basla", 1));
  folder.Append(SheetJob("S", photo, "3", 1));
  s.Tick();
  // Without a closing row the two sheet rows wait through both ticks and nothing prints.
  s.Tick();
  EXPECT_TRUE(s.printer.docs.empty());
  // A package row closing its own batch also lets the waiting sheet batch print.
  folder.Append(PackageJob("K", photo, "basla-bitir"));  // any closing row counts
  s.Tick();
  ASSERT_EQ(s.printer.docs.size(), 1u);
  ASSERT_EQ(folder.Queue().size(), 1u);
  // Only the sheet rows were taken; the K row remains for a later tick.
  EXPECT_EQ(folder.Queue()[0].kanalismi, "K");
  // The last sheet job carried a count: the document stays open.
  EXPECT_FALSE(Doc(0).ended);
  // The batch's later rows print once it is closed, none left waiting.
  s.Tick();
  folder.Append(SheetJob("S", photo, "2", 1));
  folder.Append(SheetJob("S", photo, "bitis", 1));
  s.Tick();
  EXPECT_TRUE(folder.Queue().empty());
  ASSERT_FALSE(s.printer.docs.empty());
  EXPECT_TRUE(s.printer.docs.back().ended);
}

TEST_F(Runs, SheetCellWithoutItsPhotographUsesItsCopyAndTheRunGoesOn) {
  folder.Append(SheetJob("S", photo, "basla", 1));
  // The middle cell's photograph is missing: one error, and the run continues with the next row.
  folder.Append(SheetJob("S", folder.Path("gone.png"), "2", 1));
  folder.Append(SheetJob("S", photo, "bitis", 1));
  s.Tick();
  ASSERT_EQ(s.window.errors.size(), 1);
  EXPECT_TRUE(s.window.errors[0].contains("gone.png"));
  ASSERT_EQ(s.printer.docs.size(), 1u);
  EXPECT_TRUE(Doc(0).ended);
  ASSERT_EQ(Doc(0).pages.size(), 2u);  // the page as far as filled, then the rest
  EXPECT_TRUE(Near(At(Page(0, 0), 12 + 10, 12 + 10), kRed));
  // The failed cell is left white; the page already filled is printed as it stands.
  EXPECT_TRUE(Near(At(Page(0, 0), 390 + 10, 12 + 10), kWhite, 0));
  // The bitis row's copy starts a second page at the first cell.
  EXPECT_TRUE(Near(At(Page(0, 1), 12 + 10, 12 + 10), kRed));
  EXPECT_TRUE(folder.Queue().empty());
  EXPECT_TRUE(s.window.timerOn);
}

// A run that a failing cell ends leaves its channel nothing to resume: the
// channel's next batch, sent in two groups as the editor sends it, waits for
// its closing row and then prints whole in a document of its own.
TEST_F(Runs, SheetRunEndedByAFailingCellLeavesTheNextBatchToWaitForItsClosingRow) {
  struct Case {
    const char* what;
    QString second;  // the photograph of the first batch's closing row
    bool noFiller;
  };
  {
    // A file with a picture's name but text inside, for the case that cannot be decoded.
    QFile note(folder.Path("note.png"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("not a picture");
  }
  const Case cases[] = {{"missing photograph", folder.Path("gone.png"), false},
                        {"file that is no picture", folder.Path("note.png"), false},
                        {"filler that cannot be loaded", photo, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServerFolder f;
    ServerUnderTest t(f);
    // The filler image lives at img/pk2.jpg; renaming it away makes loading it fail.
    const QString filler = f.Path("img/pk2.jpg"), away = f.Path("img/pk2.off");
    if (c.noFiller) ASSERT_TRUE(QFile::rename(filler, away));
    f.Append(SheetJob("S", photo, "basla", 1));
    f.Append(SheetJob("S", c.second, "bitis", 1));
    t.Tick();
    ASSERT_EQ(t.window.errors.size(), 1);
    ASSERT_EQ(t.printer.docs.size(), 1u);
    EXPECT_TRUE(t.printer.docs[0].ended);
    EXPECT_TRUE(f.Queue().empty());
    // No journal file is left behind once the failing run has ended.
    EXPECT_FALSE(QFile::exists(t.server->JournalPath()));
    // Restores the filler so the later batch can use it.
    if (c.noFiller) ASSERT_TRUE(QFile::rename(away, filler));
    t.Tick();

    f.Append(SheetJob("S", photo, "basla", 1));
    f.Append(SheetJob("S", photo, "3", 1));
    // Two ticks with only basla and a count row: the batch waits, the queue keeps both rows and no
    // new document starts.
    t.Tick();
    t.Tick();
    EXPECT_EQ(t.printer.docs.size(), 1u);
    ASSERT_EQ(f.Queue().size(), 2u);
    f.Append(SheetJob("S", photo, "2", 1));
    f.Append(SheetJob("S", photo, "bitis", 1));
    t.Tick();
    // The error count stays at the first case's one error: the later batch prints cleanly.
    EXPECT_EQ(t.window.errors.size(), 1);
    ASSERT_EQ(t.printer.docs.size(), 2u);
    EXPECT_TRUE(t.printer.docs[1].ended);
    ASSERT_EQ(t.printer.docs[1].pages.size(), 1u);
    const imaging::Image& page = *t.printer.docs[1].pages[0];
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(Near(At(page, kSheetCells[i].x() + 10, kSheetCells[i].y() + 10), kRed)) << i;
    EXPECT_TRUE(Near(At(page, 390 + 50, 272 + 40), kBlue, 40));
    EXPECT_TRUE(f.Queue().empty());
  }
}

// The run takes the channel's next batch as far as the editor has sent it,
// before the run began or while it prints. That batch's later rows, queued
// when the run has ended, head the queue: they print once its closing row
// is queued, on in the document that holds its first rows, which then ends.
TEST_F(Runs, SheetBatchWhoseFirstRowsARunTookPrintsItsLaterRowsOnceClosed) {
  const QColor kYellow(255, 255, 0);
  for (bool whileItPrints : {false, true}) {
    SCOPED_TRACE(whileItPrints);
    ServerFolder f;
    ServerUnderTest t(f);
    const QString a = MakePhoto(f.Path("a.png"), 600, 400, kRed, kRed);
    const QString b = MakePhoto(f.Path("b.png"), 600, 400, kYellow, kYellow);
    // Sends B's first two rows: basla and count 3, without its closing row.
    const auto sendFirstGroupOfB = [&] {
      f.Append(SheetJob("S", b, "basla", 1));
      f.Append(SheetJob("S", b, "3", 1));
    };
    f.Append(SheetJob("S", a, "basla", 1));
    f.Append(SheetJob("S", a, "2", 1));
    f.Append(SheetJob("S", a, "bitis", 1));
    if (whileItPrints)
      t.window.onProcessEvents = [&] {
        // Clears itself first so the group is appended only once, during the first event pass of
        // the run.
        t.window.onProcessEvents = nullptr;
        sendFirstGroupOfB();
      };
    else
      sendFirstGroupOfB();
    t.Tick();
    ASSERT_TRUE(t.window.errors.isEmpty()) << t.window.errors.join('\n').toStdString();
    ASSERT_EQ(t.printer.docs.size(), 1u);
    // The run took B's first rows after A's bitis, so the document stays open for B.
    EXPECT_FALSE(t.printer.docs[0].ended);
    EXPECT_TRUE(f.Queue().empty());

    f.Append(SheetJob("S", b, "2", 1));
    // A count row alone does not close B's batch, so no page is added.
    t.Tick();  // the batch is not closed yet
    ASSERT_EQ(t.printer.docs[0].pages.size(), 1u);
    f.Append(SheetJob("S", b, "bitis", 1));
    t.Tick();
    ASSERT_TRUE(t.window.errors.isEmpty()) << t.window.errors.join('\n').toStdString();
    EXPECT_TRUE(f.Queue().empty());
    ASSERT_EQ(t.printer.docs.size(), 1u);
    EXPECT_TRUE(t.printer.docs[0].ended);
    ASSERT_EQ(t.printer.docs[0].pages.size(), 2u);
    const imaging::Image &first = *t.printer.docs[0].pages[0],
                         &second = *t.printer.docs[0].pages[1];
    for (int i = 0; i < 5; ++i) {
      const QPoint at = kSheetCells[i] + QPoint(10, 10);
      // The first page holds A's three copies in cells 0 to 2 and B's first two in cells 3 and 4.
      EXPECT_TRUE(Near(At(first, at.x(), at.y()), i < 3 ? kRed : kYellow)) << i;
    }
    for (int i = 0; i < 2; ++i) {
      const QPoint at = kSheetCells[i] + QPoint(10, 10);
      EXPECT_TRUE(Near(At(second, at.x(), at.y()), kYellow)) << i;
    }
    // B's last two rows sit in cells 0 and 1 of the second page, with a filler in cell 2.
    EXPECT_TRUE(Near(At(second, 768 + 50, 12 + 40), kBlue, 40));  // a filler
    EXPECT_FALSE(QFile::exists(t.server->JournalPath()));
  }
}

TEST_F(Runs, SheetJobWithZeroCopiesTakesOneCellAndSheetWithoutCellsDoesNotLoop) {
  // A row with zero copies still takes one cell; the next cell holds a filler.
  folder.Append(SheetJob("S", photo, "basla-bitir", 0));
  s.Tick();
  ASSERT_EQ(s.printer.docs.size(), 1u);
  EXPECT_TRUE(Near(At(Page(0, 0), 12 + 10, 12 + 10), kRed));
  EXPECT_TRUE(Near(At(Page(0, 0), 390 + 50, 12 + 40), kBlue, 40));
  EXPECT_TRUE(folder.Queue().empty());

  printjob::TPrintJob none = SheetJob("S", photo, "basla-bitir", 1);
  // stepX 0 leaves the sheet grid without cells: the row is refused with one error and stays
  // queued instead of being retried within the tick.
  none.layout.stepX = 0;
  folder.Append(none);
  s.Tick();
  ASSERT_EQ(s.window.errors.size(), 1);
  EXPECT_EQ(folder.Queue().size(), 1u);
}

}  // namespace
}  // namespace server::test
