// Spool files that a kill left behind, sent as the rules of their records
// say: only the pages whose shares are complete, and never a document that
// the scheduler already holds.
#include "platform/printer/spool.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/printer/printer.h"
#include "tests/printer/printed_pdf.h"
#include "tests/printer/printer_fixture.h"
#include "tests/support/spoolrecords.h"

using namespace platform;
using namespace printtest;

namespace {

SpoolHeader Header(const QString& title) {
  SpoolHeader h;
  h.destination = "RaveltPDF";
  h.title = title;
  h.pageWidth = 1020;
  h.pageLength = 1520;
  return h;
}

const SpoolPage kPage{{DarkImage(300, 300, 300), 300, 300}};

int PdfsTitled(const QString& title) {
  return int(QDir(PdfDir()).entryList({title + "*.pdf"}, QDir::Files).size());
}

using Spool = PrinterTest;

TEST_F(Spool, OnlyThePagesOfCompleteSharesPrintAndTheirNotesAreHandedBack) {
  const QString title = UniqueTitle("share");
  QString path;
  {
    SpoolWriter w(spoolDir.filePath("spool"), Header(title));
    w.AddPage(kPage, {{1, 11, 1, 0}});
    w.AddPage(kPage, {{1, 11, 2, 0}});
    w.CompleteShares({1}, "row 11 printed");
    w.AddPage(kPage, {{2, 12, 1, 0}});  // a kill before row 12's second copy
    w.AddPage(kPage, {{3, 13, 0, 2}, {3, 14, 0, 1}});
    w.CompleteShares({3}, "sheet of 13 and 14");
    w.AddPage(kPage);  // a page that carries no row prints
    path = w.Path();
  }
  QStringList notes;
  const int job = PrintSpoolFile(path, [&](const KeptNote& n) {
    EXPECT_TRUE(n.prints);
    notes << QString(n.note);
  });
  EXPECT_GT(job, 0);
  EXPECT_EQ(notes, QStringList({"row 11 printed", "sheet of 13 and 14"}));
  EXPECT_TRUE(QDir(spoolDir.filePath("spool")).entryList(QDir::Files).isEmpty());
  const QString pdf = WaitForPdf(job);
  ASSERT_FALSE(pdf.isEmpty());
  EXPECT_EQ(ReadPdfInfo(pdf).pages, 4);
}

// The document reached the scheduler and a kill came before its file went:
// it is not sent again, also when a damaged file lost the record of its job
// or the file is gone (the row list keeps the job), and its row is not
// named as lost.
TEST_F(Spool, AJobTheSchedulerHoldsIsNotSentAgain) {
  for (const std::string damage : {"none", "its job's record removed", "the file deleted"}) {
    SCOPED_TRACE(damage);
    const QString title = UniqueTitle("held");
    QString path;
    {
      SpoolWriter w(spoolDir.filePath("spool"), Header(title));
      w.AddPage(kPage, {{1, 11, 1, 0}});
      w.CompleteShares({1}, "row 11");
      path = w.Path();
    }
    ASSERT_GT(RenderSpoolToPdf(path, PdfPathFor(path)), 0);
    const int sent = CupsPrintPdf("RaveltPDF", title, PdfPathFor(path), {},
                                  [&](int job) { ClosedSpool(path).RecordJob(job); });
    const QList<qint64> ends = testsupport::SpoolRecordEnds(path);
    if (damage == "its job's record removed")
      ASSERT_TRUE(QFile(path).resize(ends[ends.size() - 2]));
    QStringList named;
    const auto name = [&](const KeptNote& n) {
      if (!n.prints) named << n.note;
    };
    if (damage == "the file deleted") {
      ASSERT_TRUE(QFile::remove(path));
      EXPECT_TRUE(HandOverOrphanRowList(RowListPathFor(path), name).isEmpty());
      EXPECT_FALSE(QFile::exists(RowListPathFor(path)));
    } else {
      EXPECT_EQ(PrintSpoolFile(path, name), sent);
    }
    EXPECT_TRUE(named.isEmpty()) << named.join(", ").toStdString();
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_FALSE(WaitForPdf(sent).isEmpty());
    EXPECT_EQ(PdfsTitled(title), 1);
  }
}

TEST_F(Spool, AJobCreatedWithoutItsDocumentIsCancelledAndTheDocumentSent) {
  const QString title = UniqueTitle("nodoc");
  // A kill while the document was on its way: the job holds nothing.
  const int empty =
      cupsCreateJob(CUPS_HTTP_DEFAULT, "RaveltPDF", title.toUtf8().constData(), 0, nullptr);
  ASSERT_GT(empty, 0);
  QString path;
  {
    SpoolWriter w(spoolDir.filePath("spool"), Header(title));
    w.AddPage(kPage);
    path = w.Path();
  }
  ClosedSpool(path).RecordJob(empty);
  const int sent = PrintSpoolFile(path);
  EXPECT_GT(sent, empty);
  const CupsJobInfo old = CupsJob(empty);
  EXPECT_TRUE(old.finished);
  EXPECT_EQ(old.documents, 0);
  ASSERT_FALSE(WaitForPdf(sent).isEmpty());
  EXPECT_EQ(PdfsTitled(title), 1);
}

// The job that takes a document carries its title and the device mode's
// options; a queue that is gone is named as not installed.
TEST_F(Spool, TheJobCarriesTheTitleAndOptionsAndAMissingQueueIsNamed) {
  const QString title = UniqueTitle("opts");
  QString path;
  {
    SpoolWriter w(spoolDir.filePath("spool"), Header(title));
    w.AddPage(kPage);
    path = w.Path();
  }
  ASSERT_GT(RenderSpoolToPdf(path, PdfPathFor(path)), 0);
  const CupsOptions options = {{"media", "Custom.102x152mm"},
                               {"orientation-requested", "4"},
                               {"copies", "2"},
                               {"print-color-mode", "monochrome"}};
  try {
    CupsPrintPdf("RaveltNoSuchQueue", title, PdfPathFor(path), options);
    FAIL() << "a queue that does not exist took the document";
  } catch (const PrinterError& e) {
    EXPECT_TRUE(e.text.contains("\"RaveltNoSuchQueue\" yazıcısı ") &&
                e.text.contains("kurulu değil"))
        << e.text.toStdString();
  }
  const int job = CupsPrintPdf("RaveltPDF", title, PdfPathFor(path), options);
  ASSERT_GT(job, 0);
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               "ipp://localhost/printers/RaveltPDF");
  ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/");
  ASSERT_NE(answer, nullptr) << cupsLastErrorString();
  auto text = [&](const char* name) {
    ipp_attribute_t* a = ippFindAttribute(answer, name, IPP_TAG_ZERO);
    return a ? QString::fromUtf8(ippGetString(a, 0, nullptr)) : QString();
  };
  auto number = [&](const char* name) {
    ipp_attribute_t* a = ippFindAttribute(answer, name, IPP_TAG_ZERO);
    return a ? ippGetInteger(a, 0) : -1;
  };
  EXPECT_EQ(text("job-name"), title);
  EXPECT_EQ(number("copies"), 2);
  EXPECT_EQ(number("orientation-requested"), 4);
  EXPECT_EQ(text("print-color-mode"), "monochrome");
  ippDelete(answer);
  EXPECT_FALSE(WaitForPdf(job).isEmpty());
}

// A file of a newer format waits for that program; one of ours that a
// crash cut in its header, or an empty one, is set aside under its own name
// with a word; another program's file is left where it is.
TEST_F(Spool, FilesThatCannotBePrintedAreKeptSetAsideOrLeftAloneWithAWord) {
  const QDir dir(spoolDir.filePath("spool"));
  ASSERT_TRUE(QDir().mkpath(dir.path()));
  const QString newer = dir.filePath("newer.spool"), cut = dir.filePath("cut.spool"),
                empty = dir.filePath("empty.spool"), other = dir.filePath("other.spool");
  for (const auto& [path, bytes] :
       {std::pair{newer, QByteArray("RVSP\0\0\0\x63more", 12)},
        std::pair{cut, QByteArray("RVSP\0\0", 6)}, std::pair{empty, QByteArray()},
        std::pair{other, QByteArray("%PDF-1.4 not ours")}}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  EXPECT_THROW(PrintSpoolFile(newer), PrinterError);
  EXPECT_TRUE(QFile::exists(newer));
  for (const QString& path : {cut, empty}) {
    ClosedSpool spool(path);
    EXPECT_EQ(spool.Print(), 0);
    EXPECT_TRUE(spool.Said().contains("olarak bir kenara ayrıldı")) << spool.Said().toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(dir.filePath("damaged/" + QFileInfo(path).fileName())));
  }
  ClosedSpool foreign(other);
  EXPECT_EQ(foreign.Print(), 0);
  EXPECT_TRUE(foreign.Said().contains("bu programın bir biriktirme dosyası değil"));
  EXPECT_TRUE(QFile::exists(other));
}

TEST_F(Spool, AShareLeftIncompleteInAnEndedDocumentDoesNotPrint) {
  printer->Title = UniqueTitle("retry");
  printer->BeginDoc();
  printer->DrawImage(DarkImage(300, 300, 300), 300, 300);
  printer->FlushPage({{1, 7, 1, 0}});  // the first try of row 7 failed after this page
  printer->NewPage();
  printer->DrawImage(DarkImage(300, 300, 300), 300, 300);
  printer->FlushPage({{2, 7, 1, 0}});
  printer->CompleteShares({2}, "row 7");
  printer->EndDoc();
  const QString pdf = WaitForPdf(printer->LastJobId());
  ASSERT_FALSE(pdf.isEmpty());
  EXPECT_EQ(ReadPdfInfo(pdf).pages, 1);
}

// The image objects of a PDF, one line per page that shows one (pdfimages).
QStringList PdfImageObjects(const QString& pdf) {
  QProcess p;
  p.start("pdfimages", {"-list", pdf});
  p.waitForFinished(30000);
  QStringList objects;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n').mid(2))
    if (!line.trimmed().isEmpty()) objects << line.simplified().section(' ', 10, 10);
  return objects;
}

// A page printed five times is stored once: the spool file refers to it from
// each copy, with each copy's share, and the document's PDF, live or made
// again from the spool file, holds its image once.
TEST_F(Spool, CopiesOfAPageAreStoredOnceInTheSpoolAndInThePdf) {
  QImage noise(600, 600, QImage::Format_RGB888);  // 1 MB that does not compress
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 1800; ++x) noise.scanLine(y)[x] = uchar((x * 7919 + y * 104729) >> 3);
  const qint64 raw = noise.sizeInBytes();
  printer->Title = UniqueTitle("copies");
  printer->BeginDoc();
  for (int copy = 1; copy <= 5; ++copy) {
    if (copy > 1) printer->NewPage();
    printer->DrawImage(noise, 300, 300);
    printer->FlushPage({{1, 7, copy, 0}});
  }
  printer->CompleteShares({1}, "row 7");
  const QDir folder(printer->SpoolFolder());
  const QString spool = folder.filePath(folder.entryList({"*.spool"}).value(0));
  EXPECT_LT(QFileInfo(spool).size(), raw + 4096);
  EXPECT_LT(QFileInfo(PdfPathFor(spool) + ".part").size(), raw + 64 * 1024);
  QFile in(spool);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  SpoolState state;
  ASSERT_TRUE(ReadSpoolState(in, state));
  ASSERT_EQ(state.pages.size(), 5);
  EXPECT_EQ(state.pages[4], SpoolShares({{1, 7, 5, 0}}));
  EXPECT_EQ(state.PagesToPrint(), 5);
  const QString again = spoolDir.filePath("again.pdf");
  EXPECT_EQ(RenderSpoolToPdf(spool, again), 5);
  EXPECT_LT(QFileInfo(again).size(), raw + 64 * 1024);
  const QStringList objects = PdfImageObjects(again);
  ASSERT_EQ(objects.size(), 5);
  EXPECT_EQ(objects.count(objects[0]), 5);  // one object on every page
  printer->EndDoc();
  const QString pdf = WaitForPdf(printer->LastJobId());
  ASSERT_FALSE(pdf.isEmpty());
  EXPECT_EQ(ReadPdfInfo(pdf).pages, 5);
}

TEST_F(Spool, KeptDocumentsGoOutInTheirOrderOnceTheSchedulerAnswers) {
  printer->PrinterIndex();  // the printers as the scheduler told them before it went
  SchedulerDown();
  QStringList titles;
  for (int i = 0; i < 2; ++i) {
    titles << UniqueTitle(QString("ord%1").arg(i));
    printer->Title = titles.last();
    printer->BeginDoc();
    printer->DrawImage(DarkImage(300, 300, 300), 300, 300);
    EXPECT_THROW(printer->EndDoc(), PrinterError);
  }
  EXPECT_EQ(SendKeptDocuments().size(), 2);  // still down: both wait
  cupsSetServer(nullptr);
  EXPECT_TRUE(SendKeptDocuments().isEmpty());
  const QString first = WaitForPdfTitled(titles[0]), second = WaitForPdfTitled(titles[1]);
  ASSERT_FALSE(first.isEmpty());
  ASSERT_FALSE(second.isEmpty());
  const auto job = [](const QString& pdf) {
    return QRegularExpression(R"(job_(\d+)\.pdf$)").match(pdf).captured(1).toInt();
  };
  EXPECT_LT(job(first), job(second));
}

// A spool file of rows 11 to 14, one page each (row 12 a page and a copy of
// it), every share complete; the ends of its records, from the header on.
struct FourRows {
  QString path;
  QList<qint64> ends;
};

FourRows WriteFourRows(const QString& folder) {
  SpoolWriter w(folder, Header("damage"));
  FourRows f{w.Path(), {QFileInfo(w.Path()).size()}};
  const auto mark = [&] { f.ends << QFileInfo(w.Path()).size(); };
  for (int row = 11; row <= 14; ++row) {
    w.AddPage({{DarkImage(200, 150, 300), 300, 300}}, {{row, row, 1, 0}});
    mark();
    if (row == 12) {
      w.RepeatPage({{row, row, 2, 0}});
      mark();
    }
    w.CompleteShares({row}, QByteArray("row ") + QByteArray::number(row));
    mark();
  }
  return f;
}

void Change(const QString& path, qint64 at, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.seek(at);
  f.write(bytes);
}

// Damage that a disk fault does, to copies of the file: every record carries
// a check, the pages that cannot be read back do not print (a share short of
// a page prints none of its pages), their rows are handed back as not
// printed, and every other page prints.
TEST_F(Spool, DamagedRecordsArePassedOverAndTheirRowsHandedBackAsNotPrinted) {
  const FourRows f = WriteFourRows(spoolDir.filePath("four"));
  // ends: 0 header, 1 page 11, 2 done 11, 3 page 12, 4 copy 12, 5 done 12,
  // 6 page 13, 7 done 13, 8 page 14, 9 done 14
  const auto middle = [&](int record) { return (f.ends[record - 1] + f.ends[record]) / 2; };
  struct Case {
    const char* damage;
    std::function<void(const QString&)> apply;
    QList<qint32> printed;     // the rows whose pages print
    QList<qint32> notPrinted;  // the rows handed back as not printed
  };
  const QList<Case> cases = {
      {"the last record cut in half",
       [&](const QString& p) { QFile(p).resize(middle(9)); },
       {11, 12, 13},
       {14}},
      {"64 bytes spoilt inside the page of row 12",
       [&](const QString& p) { Change(p, middle(3), QByteArray(64, '\x5a')); },
       {11, 13, 14},
       {12}},
      {"the copy of row 12 spoilt",
       [&](const QString& p) { Change(p, middle(4), "XY"); },
       {11, 13, 14},
       {12}},
      {"the completion tag of row 13 spoilt",
       [&](const QString& p) { Change(p, f.ends[6], "XXXX"); },
       {11, 12, 14},
       {13}},
      {"a third of the pixels of row 14 inverted",
       [&](const QString& p) {
         QFile file(p);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         const qint64 from = f.ends[7] + 100, size = (f.ends[8] - f.ends[7]) / 3;
         file.seek(from);
         QByteArray bytes = file.read(size);
         for (char& c : bytes) c = char(~c);
         file.seek(from);
         file.write(bytes);
       },
       {11, 12, 13},
       {14}},
      {"the page width word of row 11 changed",
       [&](const QString& p) {
         // The first bitmap's width follows the share (4 + 16 bytes), the page
         // number and the count, behind the record's front of 16 bytes.
         Change(p, f.ends[0] + 16 + 20 + 8, QByteArray("\0\0\x01\0", 4));
       },
       {12, 13, 14},
       {11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    const QString copy = spoolDir.filePath(QString("copy-%1.spool").arg(&c - cases.data()));
    ASSERT_TRUE(QFile::copy(f.path, copy));
    c.apply(copy);
    ClosedSpool spool(copy);
    ASSERT_TRUE(spool.Whole());
    EXPECT_TRUE(spool.State().damaged);
    QList<qint32> printed, notPrinted;
    for (const SpoolShares& page : spool.State().pages)
      if (spool.State().Prints(page) && !printed.contains(page[0].row)) printed << page[0].row;
    for (const KeptNote& n : spool.Notes())  // a note that was read names its row
      if (!n.prints) notPrinted << (n.note.isEmpty() ? n.rows : QList{n.note.mid(4).toInt()});
    EXPECT_EQ(printed, c.printed);
    EXPECT_EQ(notPrinted, c.notPrinted);
    const QString pdf = spoolDir.filePath("render.pdf");
    EXPECT_EQ(RenderSpoolToPdf(copy, pdf), c.printed.size() + (c.printed.contains(12) ? 1 : 0));
  }
}

// A spoilt header: nothing can be printed, the file is set aside, and its
// rows, read from its records, are handed back as not printed.
TEST_F(Spool, ASpoiltHeaderSetsTheFileAsideAndHandsBackItsRows) {
  const FourRows f = WriteFourRows(spoolDir.filePath("spool"));
  Change(f.path, 8 + 16, QByteArray("\xff\xff", 2));  // the destination's length word
  QList<qint32> rows;
  EXPECT_EQ(PrintSpoolFile(f.path,
                           [&](const KeptNote& n) {
                             EXPECT_FALSE(n.prints);
                             rows << n.rows;
                           }),
            0);
  EXPECT_EQ(rows, QList<qint32>({11, 12, 13, 14}));
  EXPECT_FALSE(QFile::exists(f.path));
  EXPECT_TRUE(QFile::exists(spoolDir.filePath("spool/damaged/" + QFileInfo(f.path).fileName())));
}

// A run as a kill leaves it: rows 21 to 28 have left the queue, their pages
// in the spool file and each share completed with a note of its rows: one
// page each, row 22 a page and a copy of it, rows 27 and 28 on one sheet.
// The ends of its records, from the header on.
struct LeftRun {
  QString path;
  QList<qint64> ends;
};
const QMap<qint32, int> kPagesOfRow = {{21, 1}, {22, 2}, {23, 1}, {24, 1},
                                       {25, 1}, {26, 1}, {27, 1}, {28, 1}};

LeftRun WriteLeftRun(const QString& folder) {
  SpoolWriter w(folder, Header("run"));
  LeftRun f{w.Path(), {QFileInfo(w.Path()).size()}};
  const auto mark = [&] { f.ends << QFileInfo(w.Path()).size(); };
  for (int row = 21; row <= 26; ++row) {
    w.AddPage({{DarkImage(100 + row, 90, 300), 300, 300}}, {{row, row, 1, 0}});
    mark();
    if (row == 22) {
      w.RepeatPage({{row, row, 2, 0}});
      mark();
    }
    w.CompleteShares({row}, "rows " + QByteArray::number(row));
    mark();
  }
  w.AddPage({{DarkImage(160, 90, 300), 300, 300}}, {{27, 27, 0, 1}, {27, 28, 0, 1}});
  mark();
  w.CompleteShares({27}, "rows 27 28");
  mark();
  return f;
}

// What a recovery makes of a spool file: the pages of each row that print,
// and the rows it hands back as not printed, by their notes (a row whose
// note is lost could be named by its queue number alone).
struct Recovered {
  QMap<qint32, int> printed;
  QList<qint32> named, byNumber;
};

Recovered RecoverLeftRun(const QString& path, const QString& pdf) {
  Recovered r;
  ClosedSpool spool(path);
  for (const KeptNote& n : spool.Notes()) {
    if (n.prints) continue;
    if (n.note.isEmpty()) r.byNumber << n.rows;
    for (const QString& row : QString(n.note).split(' ').mid(1)) r.named << row.toInt();
  }
  if (!spool.Whole()) return r;
  int pages = 0;
  for (const SpoolShares& page : spool.State().pages) {
    if (!spool.State().Prints(page)) continue;
    ++pages;
    for (const SpoolShare& s : page) ++r.printed[s.row];
  }
  // A file whose render finds fewer pages than its check pass is set aside:
  // none of its pages prints.
  try {
    if (RenderSpoolToPdf(path, pdf) != pages) r.printed.clear();
  } catch (const SpoolUnreadable&) {
    r.printed.clear();
  }
  return r;
}

// The rows that a recovery neither prints exactly once nor names by their
// notes, each with what became of it.
QStringList Unaccounted(const Recovered& r) {
  QStringList wrong;
  for (auto [row, pages] : kPagesOfRow.asKeyValueRange()) {
    const int printed = r.printed.value(row);
    const bool named = r.named.contains(row);
    if ((printed == pages && !named) || (printed == 0 && named)) continue;
    wrong << QString("row %1: %2 of %3 pages%4%5")
                 .arg(row)
                 .arg(printed)
                 .arg(pages)
                 .arg(named ? ", named" : "")
                 .arg(r.byNumber.contains(row) ? ", named by number" : "");
  }
  return wrong;
}

// Spool files cut at many points and records removed or spoilt, as a disk
// fault or a careless hand leaves them between a kill and the next start:
// every row either prints exactly once or is handed back by its note (which
// names its photograph and channel), never lost without a word.
TEST_F(Spool, EveryRowOfADamagedFilePrintsOnceOrIsNamed) {
  const QString folder = spoolDir.filePath("run");
  const LeftRun f = WriteLeftRun(folder);
  QFile in(f.path);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray file = in.readAll();
  in.close();
  const QString base = QFileInfo(f.path).completeBaseName();
  QStringList beside;  // what the writer keeps beside its spool file
  for (const QFileInfo& i : QDir(folder).entryInfoList({base + ".*"}, QDir::Files))
    if (i.suffix() != "spool" && !i.fileName().contains(".pdf")) beside << i.filePath();

  struct Mutation {
    QString what;
    QByteArray bytes;
  };
  QList<Mutation> mutations;
  const auto removed = [&](qint64 from, qint64 to) {
    QByteArray b = file;
    return b.remove(from, to - from);
  };
  for (qint64 at : {qint64(0), qint64(4), qint64(7), qint64(8)})
    mutations << Mutation{QString("cut at %1").arg(at), file.left(at)};
  for (int i = 0; i < f.ends.size(); ++i) {
    const qint64 start = i == 0 ? 8 : f.ends[i - 1], end = f.ends[i];
    for (qint64 at : {start + 1, (start + end) / 2, end - 1})
      mutations << Mutation{QString("record %1 cut at %2").arg(i).arg(at), file.left(at)};
    mutations << Mutation{QString("record %1 removed").arg(i), removed(start, end)};
  }
  for (quint32 seed = 1; seed <= 5; ++seed) {
    QRandomGenerator random(seed);
    const auto any = [&](qint64 from, qint64 to) { return from + random.bounded(to - from); };
    for (int n = 0; n < 45; ++n) {
      const qint64 at = any(0, file.size());
      const QString where = QString("seed %1: at %2").arg(seed).arg(at);
      switch (random.bounded(4)) {
        case 0:
          mutations << Mutation{where + " cut", file.left(at)};
          break;
        case 1: {
          const int record = int(random.bounded(qint64(f.ends.size())));
          const qint64 start = record == 0 ? 8 : f.ends[record - 1];
          mutations << Mutation{QString("seed %1: record %2 removed").arg(seed).arg(record),
                                removed(start, f.ends[record])};
          break;
        }
        case 2:
          mutations << Mutation{where + " bytes removed",
                                removed(at, std::min(file.size(), any(at + 1, at + 40000)))};
          break;
        default: {
          QByteArray b = file;
          for (qint64 i = at; i < std::min(b.size(), at + 1 + any(0, 64)); ++i)
            b[i] = char(random.bounded(256));
          mutations << Mutation{where + " bytes spoilt", b};
        }
      }
    }
  }

  QStringList failures;
  int n = 0;
  for (const Mutation& m : mutations) {
    const QString copy = spoolDir.filePath(QString("case-%1.spool").arg(++n));
    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(m.bytes);
    out.close();
    for (const QString& b : beside)
      QFile::copy(b, spoolDir.filePath(QString("case-%1.%2").arg(n).arg(QFileInfo(b).suffix())));
    const QStringList wrong = Unaccounted(RecoverLeftRun(copy, spoolDir.filePath("case.pdf")));
    if (!wrong.isEmpty()) failures << m.what + ": " + wrong.join("; ");
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << mutations.size()
                                  << " damaged files lose rows or print them twice:\n"
                                  << failures.join('\n').toStdString();
}

// In a process with the write shim (the disk fills during the second
// page): the cut page is taken off the file and thrown, and the records
// written after it stand whole behind the first page.
[[noreturn]] void PagesAroundACutWrite(const QString& folder) {
  SpoolWriter w(folder, Header("cut"));
  const SpoolPage page{{DarkImage(300, 300, 300), 300, 300}};  // 270 KB of pixels
  w.AddPage(page, {{1, 11, 1, 0}});
  QString thrown = "nothing";
  try {
    w.AddPage(page, {{2, 12, 1, 0}});
  } catch (const PrinterError& e) {
    thrown = e.text;
  }
  w.AddPage(page, {{3, 13, 1, 0}});
  w.CompleteShares({1, 3}, "rows 11 and 13");
  w.Close();
  QFile in(w.Path());
  SpoolState state;
  const bool read = in.open(QIODevice::ReadOnly) && ReadSpoolState(in, state);
  QStringList rows;
  for (const SpoolShares& p : state.pages) rows << QString::number(p.value(0).row);
  std::fprintf(stderr, "thrown: %s; pages of rows %s; read to the end: %s\n",
               thrown.toUtf8().constData(), rows.join(' ').toUtf8().constData(),
               read && state.end == in.size() && state.PagesToPrint() == 2 ? "yes" : "no");
  std::exit(0);
}

TEST_F(Spool, APageWriteCutPartWayIsTakenOffAndTheRecordsAfterItStandWhole) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child is a new process
  const QString folder = spoolDir.filePath("cutwrite");
  qputenv("LD_PRELOAD", RAVELT_FAILWRITE_LIB);
  qputenv("RAVELT_FAIL_WRITE", "/cutwrite/,100000,2");
  EXPECT_EXIT(PagesAroundACutWrite(folder), ::testing::ExitedWithCode(0),
              "thrown: Biriktirme dosyası .*cutwrite.* yazılamadı \\(diskte yer kalmadı\\).*; "
              "pages of rows 11 13; read to the end: yes");
  qunsetenv("LD_PRELOAD");
  qunsetenv("RAVELT_FAIL_WRITE");
}

}  // namespace
