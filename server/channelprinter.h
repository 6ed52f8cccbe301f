#pragma once

#include <memory>

#include "server/printserver.h"

class QWidget;

namespace printsetup {
class TQXPrinterSetupDialog;
}

namespace server {

// The runs' printer: the program's printer object, with the channels' saved
// setups loaded through the window's printer setup component.
class ChannelPrinter : public PrintDocument {
 public:
  explicit ChannelPrinter(QWidget* owner);
  ~ChannelPrinter() override;

  bool Printing() const override;
  void SetPrinterIndex(int index) override;
  void LoadSetup(const QString& setupFile) override;
  void BeginDoc(const QString& title) override;
  void NewPage() override;
  void PrintPage(const imaging::Image& page, const platform::SpoolShares& shares) override;
  bool HoldsPagesThatPrint() const override;
  void CompleteShares(const QList<qint32>& shares, const QByteArray& note) override;
  void EndDoc() override;
  QStringList SendKeptDocuments(const platform::KeptNoteHandler& handleNote, bool waiting) override;

 private:
  std::unique_ptr<printsetup::TQXPrinterSetupDialog> QXPrinterSetupDialog1;
};

}  // namespace server
