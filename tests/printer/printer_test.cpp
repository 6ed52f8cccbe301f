#include "platform/printer/printer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstring>

#include "platform/printer/cups.h"
#include "platform/printer/spool.h"
#include "tests/printer/printed_pdf.h"
#include "tests/printer/printer_fixture.h"
#include "tests/support/schedulers.h"

using namespace platform;
using namespace printtest;

namespace {

// A device mode of the current printer with a paper and orientation laid on.
void UsePaper(TPrinter& p, int width, int length, std::int16_t orientation) {
  QString device, driver, port;
  HGLOBAL h = 0;
  p.GetPrinter(device, driver, port, h);
  QByteArray bytes = GlobalBytes(h);
  DEVMODEW dm = ReadDevMode(bytes.constData(), std::size_t(bytes.size()));
  SetDevModePaper(dm, width, length, QString());
  dm.dmOrientation = orientation;
  WriteDevMode(dm, bytes.data(), std::size_t(bytes.size()));
  p.SetPrinter(device, driver, port, GlobalFromBytes(bytes));
}

HGLOBAL DeviceModeOf(TPrinter& p) {
  QString device, driver, port;
  HGLOBAL h = 0;
  p.GetPrinter(device, driver, port, h);
  return h;
}

}  // namespace

// The tests print on the build folder's own scheduler: exactly its two
// queues, its default, whatever the machine has installed.
TEST(TestScheduler, IsTheBuildFoldersOwnWithItsTwoQueues) {
  const QString server = QString::fromUtf8(cupsServer());
  const QString binary = qEnvironmentVariable("RAVELT_BINARY_DIR");
  QFile recorded(binary + "/cups/server");
  ASSERT_TRUE(recorded.open(QIODevice::ReadOnly)) << "scripts/cups start has not run";
  EXPECT_EQ(server, QString::fromLocal8Bit(recorded.readAll()).trimmed());
  QStringList names, defaults;
  for (const CupsDestination& d : CupsDestinations()) {
    names << d.name;
    if (d.isDefault) defaults << d.name;
  }
  EXPECT_EQ(names, QStringList({"RaveltPDF", "RaveltPDF-Roll"}));
  EXPECT_EQ(defaults, QStringList({"RaveltPDF"}));
  EXPECT_TRUE(PdfDir().startsWith(binary + "/cups/")) << PdfDir().toStdString();
}

using PrinterList = PrinterTest;

TEST_F(PrinterList, ListsTheQueuesInNameOrderWithTheDefaultCurrent) {
  const QStringList& names = printer->Printers();
  const int plain = int(names.indexOf("RaveltPDF"));
  const int roll = int(names.indexOf("RaveltPDF-Roll"));
  ASSERT_GE(plain, 0);
  ASSERT_GT(roll, plain);
  EXPECT_EQ(printer->PrinterIndex(), plain);
  EXPECT_TRUE(printer->IsInstalled(plain));
}

TEST_F(PrinterList, IndexWritesKeepOrRenewTheDeviceMode) {
  const int plain = int(printer->Printers().indexOf("RaveltPDF"));
  const int roll = int(printer->Printers().indexOf("RaveltPDF-Roll"));
  QString device, driver, port;
  HGLOBAL first = 0, h = 0;
  printer->GetPrinter(device, driver, port, first);
  EXPECT_EQ(device, "RaveltPDF");
  EXPECT_EQ(port, "");

  printer->SetPrinterIndex(plain);  // the current index keeps its block
  printer->GetPrinter(device, driver, port, h);
  EXPECT_EQ(h, first);

  printer->SetPrinterIndex(roll);  // another one starts from its default
  printer->GetPrinter(device, driver, port, h);
  EXPECT_EQ(device, "RaveltPDF-Roll");
  EXPECT_NE(h, first);
  EXPECT_EQ(GlobalSize(first), 0u);  // the old block was released
  EXPECT_EQ(GlobalBytes(h), printer->DefaultDevMode(roll));

  const HGLOBAL rollBlock = h;
  printer->SetPrinterIndex(-1);  // the default, afresh
  printer->GetPrinter(device, driver, port, h);
  EXPECT_EQ(device, "RaveltPDF");
  EXPECT_NE(h, rollBlock);
  EXPECT_EQ(GlobalSize(rollBlock), 0u);

  EXPECT_THROW(printer->SetPrinterIndex(int(printer->Printers().size())), PrinterError);
  EXPECT_THROW(printer->SetPrinterIndex(-2), PrinterError);
}

TEST_F(PrinterList, SetPrinterFindsOrAddsTheEntryAndOwnsTheBlock) {
  const HGLOBAL mine = GlobalFromBytes(printer->DefaultDevMode(0));
  printer->SetPrinter("RaveltPDF-Roll", "ignored", "ignored", mine);
  EXPECT_EQ(printer->Printers()[printer->PrinterIndex()], "RaveltPDF-Roll");
  QString device, driver, port;
  HGLOBAL h = 0;
  printer->GetPrinter(device, driver, port, h);
  EXPECT_EQ(h, mine);
  EXPECT_NE(driver, "ignored");  // a listed printer keeps its own names

  printer->SetPrinter("RaveltPDF-Roll", "", "", mine);  // the same block is kept
  EXPECT_EQ(GlobalSize(mine), GlobalSize(h));

  const qsizetype before = printer->Printers().size();
  printer->SetPrinter("Elsewhere", "Some Driver", "USB001", 0);
  EXPECT_EQ(printer->Printers().size(), before + 1);
  EXPECT_EQ(printer->Printers().last(), "Elsewhere");
  EXPECT_EQ(GlobalSize(mine), 0u);
  EXPECT_FALSE(printer->IsInstalled(printer->PrinterIndex()));
  printer->Title = UniqueTitle("notinst");
  EXPECT_THROW(printer->BeginDoc(), PrinterError);
  EXPECT_FALSE(printer->Printing());
}

TEST_F(PrinterList, NoSchedulerMeansNoPrinters) {
  SchedulerDown();
  TPrinter none;
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(none.Printers().isEmpty());
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_NO_THROW(none.PrefetchPapers());  // no printer: nothing to ask
  EXPECT_THROW(none.PrinterIndex(), PrinterError);
  EXPECT_THROW(none.SetPrinterIndex(-1), PrinterError);
}

// Queues added without choosing a default (lpadmin -p NAME -E, no -d): the
// first destination of the list stands in as the default printer, on first
// use and afresh, and prints.
TEST(PrinterWithoutDefault, TheFirstDestinationStandsInAndPrints) {
  testsupport::OnScheduler on(testsupport::SchedulerWithoutDefault());
  QStringList names;
  for (const CupsDestination& d : CupsDestinations()) {
    names << d.name;
    EXPECT_FALSE(d.isDefault) << d.name.toStdString();
  }
  ASSERT_EQ(names, QStringList({"RaveltPDF", "RaveltPDF-Roll"}));

  TPrinter& p = on.Printer();
  QTemporaryDir spool;
  p.SetSpoolFolder(spool.filePath("spool"));
  EXPECT_EQ(p.PrinterIndex(), 0);
  p.SetPrinterIndex(1);
  p.SetPrinterIndex(-1);
  EXPECT_EQ(p.PrinterIndex(), 0);
  EXPECT_EQ(GlobalBytes(DeviceModeOf(p)), p.DefaultDevMode(0));

  p.Title = UniqueTitle("nodef");
  p.BeginDoc();
  p.DrawImage(DarkImage(600, 300, 300), 300, 300);
  p.EndDoc();
  const QString pdf = WaitForPdf(p.LastJobId());
  ASSERT_FALSE(pdf.isEmpty());
  EXPECT_TRUE(pdf.startsWith(testsupport::SchedulerWithoutDefault().pdfDir));
  EXPECT_EQ(ReadPdfInfo(pdf).pages, 1);
  EXPECT_TRUE(JobAttributes(p.LastJobId())["job-printer-uri"].endsWith("/RaveltPDF"));
  EXPECT_TRUE(InkBox(RenderPage(pdf, 1, 50), 50));
}

using Printing = PrinterTest;

TEST_F(Printing, PagesComeOutAtThePaperSizeWithTheBitmapCentred) {
  UsePaper(*printer, 1020, 1520, DMORIENT_PORTRAIT);
  printer->PrefetchPapers();  // as the server asks, while it prepares the photograph
  printer->Title = UniqueTitle("centre");
  printer->BeginDoc();
  EXPECT_TRUE(printer->Printing());
  // 600 x 300 pixels at 300 dpi: 50.8 x 25.4 mm.
  printer->DrawImage(DarkImage(600, 300, 300), 300, 300);
  printer->NewPage();
  EXPECT_EQ(printer->PageNumber(), 2);
  PrintImage(DarkImage(300, 600, 150));  // its own resolution: 50.8 x 101.6 mm
  printer->EndDoc();
  EXPECT_FALSE(printer->Printing());
  EXPECT_TRUE(QDir(printer->SpoolFolder()).entryList(QDir::Files).isEmpty());

  const QString pdf = WaitForPdf(printer->LastJobId());
  ASSERT_FALSE(pdf.isEmpty());
  const PdfInfo info = ReadPdfInfo(pdf);
  EXPECT_EQ(info.pages, 2);
  EXPECT_NEAR(info.widthMm, 102, 0.5);
  EXPECT_NEAR(info.heightMm, 152, 0.5);

  const auto one = InkBox(RenderPage(pdf, 1, 100), 100);
  ASSERT_TRUE(one);
  EXPECT_NEAR(one->left, (102 - 50.8) / 2, 0.6);
  EXPECT_NEAR(one->right, (102 + 50.8) / 2, 0.6);
  EXPECT_NEAR(one->top, (152 - 25.4) / 2, 0.6);
  EXPECT_NEAR(one->bottom, (152 + 25.4) / 2, 0.6);
  const auto two = InkBox(RenderPage(pdf, 2, 100), 100);
  ASSERT_TRUE(two);
  EXPECT_NEAR(two->right - two->left, 50.8, 0.6);
  EXPECT_NEAR(two->bottom - two->top, 101.6, 0.6);
  EXPECT_NEAR(two->top, (152 - 101.6) / 2, 0.6);
}

TEST_F(Printing, LandscapeTurnsThePageOnItsPaper) {
  UsePaper(*printer, 1020, 1520, DMORIENT_LANDSCAPE);
  printer->Title = UniqueTitle("landsc");
  printer->BeginDoc();
  // Wide as the landscape page and a third of its height.
  printer->DrawImage(DarkImage(1795, 400, 300), 300, 300);
  printer->EndDoc();
  const QString pdf = WaitForPdf(printer->LastJobId());
  ASSERT_FALSE(pdf.isEmpty());
  const PdfInfo info = ReadPdfInfo(pdf);
  EXPECT_EQ(info.pages, 1);
  // The paper is the paper; the landscape page lies across it.
  EXPECT_NEAR(std::min(info.widthMm, info.heightMm), 102, 0.5);
  EXPECT_NEAR(std::max(info.widthMm, info.heightMm), 152, 0.5);
  const auto box = InkBox(RenderPage(pdf, 1, 100), 100);
  ASSERT_TRUE(box);
  const double across =
      info.widthMm < info.heightMm ? box->right - box->left : box->bottom - box->top;
  EXPECT_NEAR(across, 400 * 25.4 / 300, 0.6);
}

TEST_F(Printing, DocumentCallsOutsideADocumentFail) {
  EXPECT_THROW(printer->NewPage(), PrinterError);
  EXPECT_THROW(printer->EndDoc(), PrinterError);
  EXPECT_THROW(printer->DrawImage(DarkImage(2, 2, 300), 300, 300), PrinterError);
  printer->Title = UniqueTitle("twice");
  printer->BeginDoc();
  EXPECT_THROW(printer->BeginDoc(), PrinterError);
  printer->EndDoc();
}

// A crash while a document is open loses at most the page being drawn: the
// finished pages are in the spool file and the next start prints them.
TEST_F(Printing, AnUnfinishedDocumentIsPrintedAtTheNextStart) {
  UsePaper(*printer, 1020, 1520, DMORIENT_PORTRAIT);
  const QString title = UniqueTitle("crash");
  printer->Title = title;
  printer->BeginDoc();
  printer->DrawImage(DarkImage(300, 300, 300), 300, 300);
  printer->NewPage();
  printer->DrawImage(DarkImage(300, 300, 300), 300, 300);
  printer->NewPage();
  printer->DrawImage(DarkImage(300, 300, 300), 300, 300);  // being drawn: lost

  // While the document is open, a recovery elsewhere leaves it alone.
  const QStringList spooled = QDir(printer->SpoolFolder()).entryList({"*.spool"});
  ASSERT_EQ(spooled.size(), 1);
  EXPECT_EQ(PrintSpoolFile(QDir(printer->SpoolFolder()).filePath(spooled[0])), -1);

  // A crash: the printer object goes without ending its document.
  const QString folder = printer->SpoolFolder();
  printer = std::make_unique<TPrinter>();
  printer->SetSpoolFolder(folder);
  SetPrinterObject(printer.get());
  // And the last page was cut off half-written.
  QFile f(QDir(folder).filePath(spooled[0]));
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write("PAGE\0\0\0\x01garbage", 16);
  f.close();

  // A document whose start was cut off holds nothing to print: it is set
  // aside, with a word.
  QFile cut(QDir(folder).filePath("cut.spool"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(QByteArray("RVSP\0\0", 6));
  cut.close();

  const QStringList said = SendKeptDocuments();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].contains("cut.spool") && said[0].contains("bir kenara ayrıldı"))
      << said[0].toStdString();
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
  const QString pdf = WaitForPdfTitled(title);
  ASSERT_FALSE(pdf.isEmpty());
  EXPECT_EQ(ReadPdfInfo(pdf).pages, 2);
}

// A document that the scheduler refuses is kept, and so is the next one for
// the same printer, which waits for it: each message names its own
// document beside its own file.
TEST_F(Printing, EachKeptDocumentsMessageNamesItsOwnDocumentAndFile) {
  QStringList titles, paths;
  for (const CupsOptions& options : {CupsOptions{{"copies", "0"}}, CupsOptions{}}) {
    SpoolHeader h{"RaveltPDF", UniqueTitle("kept"), 1020, 1520, options};
    SpoolWriter w(printer->SpoolFolder(), h);
    w.AddPage({{DarkImage(300, 300, 300), 300, 300}});
    titles << h.title;
    paths << QDir::toNativeSeparators(w.Path());
  }
  const QStringList messages = SendKeptDocuments();
  ASSERT_EQ(messages.size(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(messages[i].toStdString());
    EXPECT_TRUE(messages[i].startsWith("\"" + titles[i] + "\" belgesi \"RaveltPDF\" yazıcısında"));
    EXPECT_TRUE(messages[i].contains(" Belge " + paths[i] + " dosyasında saklanıyor"));
    EXPECT_FALSE(messages[i].contains(paths[1 - i]));
  }
  EXPECT_TRUE(messages[0].contains("reddedildi"));
  EXPECT_TRUE(messages[1].contains("ondan önce saklanan \"" + titles[0] + "\" belgesini bekliyor"));
}

TEST_F(Printing, ADownSchedulerIsAClearErrorAndTheDocumentIsKept) {
  printer->Title = UniqueTitle("down");
  printer->BeginDoc();
  printer->DrawImage(DarkImage(300, 300, 300), 300, 300);
  SchedulerDown();
  QElapsedTimer t;
  t.start();
  try {
    printer->EndDoc();
    FAIL() << "EndDoc printed without a scheduler";
  } catch (const PrinterError& e) {
    EXPECT_TRUE(e.text.contains("ulaşılamıyor")) << e.text.toStdString();
    EXPECT_TRUE(e.text.contains("saklanıyor")) << e.text.toStdString();
  }
  EXPECT_LT(t.elapsed(), 10000);
  EXPECT_FALSE(printer->Printing());
  EXPECT_EQ(QDir(printer->SpoolFolder()).entryList({"*.spool"}).size(), 1);
  EXPECT_EQ(SendKeptDocuments().size(), 1);  // still down: kept

  cupsSetServer(nullptr);
  EXPECT_TRUE(SendKeptDocuments().isEmpty());
  EXPECT_TRUE(QDir(printer->SpoolFolder()).entryList(QDir::Files).isEmpty());
}
