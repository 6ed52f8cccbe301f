#pragma once
// A printer object of its own for each test, spooling into a temporary folder.

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "platform/printer/printer.h"

namespace printtest {

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(spoolDir.isValid());
    printer = std::make_unique<platform::TPrinter>();
    printer->SetSpoolFolder(spoolDir.filePath("spool"));
    platform::SetPrinterObject(printer.get());
  }
  void TearDown() override {
    platform::SetPrinterObject(nullptr);
    cupsSetServer(nullptr);
  }
  // Points this process at a scheduler that does not exist.
  static void SchedulerDown() { cupsSetServer("/nonexistent/ravelt-no-cups.sock"); }

  QTemporaryDir spoolDir;
  std::unique_ptr<platform::TPrinter> printer;
};

}  // namespace printtest
