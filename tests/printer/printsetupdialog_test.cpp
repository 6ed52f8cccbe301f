/*
 * Tests the print setup dialog by running it for real and driving its named child controls from a
 * zero-delay timer, then accepting or rejecting it. ShowPrintSetupDialog blocks in the dialog's
 * modal loop and returns whether it was confirmed. On OK it writes the chosen device and device
 * mode back into the PrintSetupChoice. On cancel it leaves the choice as it was, even after a
 * control was changed.
 */
#include "platform/printer/printsetupdialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QRadioButton>
#include <QTimer>

#include "tests/printer/printer_fixture.h"

using namespace platform;

using PrintSetupWindow = printtest::PrinterTest;

// The real dialog, driven through its controls: another printer, a paper
// from its list, landscape, OK.
TEST_F(PrintSetupWindow, ConfirmsThePrinterPaperAndOrientationChosen) {
  PrintSetupChoice choice;
  choice.printers = printer->Printers();
  choice.device = "RaveltPDF";
  choice.devMode = printer->DefaultDevMode(int(choice.printers.indexOf("RaveltPDF")));
  QString seenPaper;
  // The zero-delay timer only fires once ShowPrintSetupDialog is blocking in the modal loop, which
  // is why the dialog can be found as the active modal widget.
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dlg) return ADD_FAILURE() << "no dialog";
    dlg->findChild<QComboBox*>("printerBox")->setCurrentText("RaveltPDF-Roll");
    auto* paper = dlg->findChild<QComboBox*>("paperBox");
    // This is read after switching printers and before picking a paper, so it shows what the
    // dialog preselects for the new printer.
    seenPaper = paper->currentText();
    QStringList labels;
    for (int i = 0; i < paper->count(); ++i) labels << paper->itemText(i);
    const int a5 = paper->findText("A5");
    // On failure, the message lists every paper the box offered.
    EXPECT_GE(a5, 0) << labels.join(", ").toStdString();
    paper->setCurrentIndex(a5);
    dlg->findChild<QRadioButton*>("landscape")->setChecked(true);
    dlg->accept();
  });
  ASSERT_TRUE(ShowPrintSetupDialog(nullptr, choice));
  EXPECT_FALSE(seenPaper.isEmpty());  // the current paper is shown chosen
  EXPECT_EQ(choice.device, "RaveltPDF-Roll");
  const DEVMODEW dm = choice.Public();
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_A5);
  // This is the A5 width, 148 mm, in the tenths of a millimetre that DEVMODEW uses.
  EXPECT_EQ(dm.dmPaperWidth, 1480);
  EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
}

TEST_F(PrintSetupWindow, CancelLeavesTheChoiceAsItWas) {
  PrintSetupChoice choice;
  choice.printers = printer->Printers();
  choice.device = "RaveltPDF";
  choice.devMode = printer->DefaultDevMode(0);
  const QByteArray before = choice.devMode;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dlg) return ADD_FAILURE() << "no dialog";
    dlg->findChild<QComboBox*>("printerBox")->setCurrentText("RaveltPDF-Roll");
    dlg->reject();
  });
  EXPECT_FALSE(ShowPrintSetupDialog(nullptr, choice));
  EXPECT_EQ(choice.device, "RaveltPDF");
  EXPECT_EQ(choice.devMode, before);
}
