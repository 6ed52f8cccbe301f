// Spool files that a kill left behind, sent as the rules of their records
// say: only the pages whose shares are complete, and never a document that
// the scheduler already holds.
#include "platform/printer/spool.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QDir>

#include "platform/printer/printer.h"
#include "tests/printer/printed_pdf.h"
#include "tests/printer/printer_fixture.h"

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
  const int job = PrintSpoolFile(path, [&](const QByteArray& n) { notes << QString(n); });
  EXPECT_GT(job, 0);
  EXPECT_EQ(notes, QStringList({"row 11 printed", "sheet of 13 and 14"}));
  EXPECT_TRUE(QDir(spoolDir.filePath("spool")).entryList(QDir::Files).isEmpty());
  const QString pdf = WaitForPdf(job);
  ASSERT_FALSE(pdf.isEmpty());
  EXPECT_EQ(ReadPdfInfo(pdf).pages, 4);
}

TEST_F(Spool, AJobTheSchedulerHoldsIsNotSentAgain) {
  const QString title = UniqueTitle("held");
  QString path;
  {
    SpoolWriter w(spoolDir.filePath("spool"), Header(title));
    w.AddPage(kPage);
    path = w.Path();
  }
  // The document reached the scheduler; a kill came before the file went.
  ASSERT_GT(RenderSpoolToPdf(path, PdfPathFor(path)), 0);
  const int sent = CupsPrintPdf("RaveltPDF", title, PdfPathFor(path), {},
                                [&](int job) { ClosedSpool(path).RecordJob(job); });
  EXPECT_EQ(PrintSpoolFile(path), sent);
  EXPECT_FALSE(QFile::exists(path));
  ASSERT_FALSE(WaitForPdf(sent).isEmpty());
  EXPECT_EQ(PdfsTitled(title), 1);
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

}  // namespace
