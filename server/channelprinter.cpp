#include "server/channelprinter.h"

#include "platform/dialogs.h"
#include "platform/printer/printer.h"
#include "printsetup/qxprintersetupdialog.h"

namespace server {

ChannelPrinter::ChannelPrinter(QWidget* owner) {
  try {
    QXPrinterSetupDialog1 = printsetup::CreateQXPrinterSetupDialog1(owner);
  } catch (const std::exception& e) {
    // No default printer: the server still polls; each run reports the
    // printer's error when it begins a document.
    platform::dialogs().showError(owner, QString::fromUtf8(e.what()));
  }
}

ChannelPrinter::~ChannelPrinter() = default;

bool ChannelPrinter::Printing() const { return platform::Printer().Printing(); }

// The channel's printer is chosen before its photograph is prepared: its
// papers are asked for meanwhile, ready when the document begins.
void ChannelPrinter::SetPrinterIndex(int index) {
  platform::Printer().SetPrinterIndex(index);
  platform::Printer().PrefetchPapers();
}

void ChannelPrinter::LoadSetup(const QString& setupFile) {
  if (!QXPrinterSetupDialog1) return;
  QXPrinterSetupDialog1->SetSetupFileName(setupFile);
  QXPrinterSetupDialog1->LoadSetup();
  platform::Printer().PrefetchPapers();
}

void ChannelPrinter::BeginDoc(const QString& title) {
  platform::Printer().Title = title;
  platform::Printer().BeginDoc();
}

void ChannelPrinter::NewPage() { platform::Printer().NewPage(); }

void ChannelPrinter::PrintPage(const imaging::Image& page, const platform::SpoolShares& shares) {
  platform::Printer().DrawImage(page.Q(), page.DpiX(), page.DpiY());
  // The job's row is deleted next: its page must survive a crash first.
  platform::Printer().FlushPage(shares);
}

bool ChannelPrinter::HoldsPagesThatPrint() const {
  return platform::Printer().PagesThatPrint() > 0;
}

void ChannelPrinter::CompleteShares(const QList<qint32>& shares, const QByteArray& note) {
  platform::Printer().CompleteShares(shares, note);
}

void ChannelPrinter::EndDoc() { platform::Printer().EndDoc(); }

QStringList ChannelPrinter::SendKeptDocuments(const platform::KeptNoteHandler& handleNote,
                                              bool waiting) {
  return platform::SendKeptDocuments(handleNote, waiting);
}

}  // namespace server
