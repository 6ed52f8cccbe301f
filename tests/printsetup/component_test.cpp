/*
 * Tests drive TQXPrinterSetupDialog against the fixture's own printer object, which has a default
 * queue and a Roll queue whose name begins with the default's. They check when a value reaches the
 * current device mode, which depends on SetupType, the chosen options and the component state.
 * ThisPrinterValues and ThisPrinterOptions are checked as a read-only picture of that device mode,
 * and Execute is checked through the scripted dialogs. CurrentPublic decodes the device mode after
 * each step. Two tests also print to a PDF queue and check the spooled job's paper, media name and
 * orientation.
 */
#include <gtest/gtest.h>

#include "tests/printer/printed_pdf.h"
#include "tests/printsetup/setup_fixture.h"

using namespace setuptest;

using Component = SetupTest;

// The form-built component goes to the default queue even though the Roll queue was current. Its
// stored initial name matches no installed queue, and a name with no match falls back to the
// default, as the later InitialSetup test shows. The landscape and executive values are written
// into the device mode and both flags are set. With AutoSave off, no file appears.
TEST_F(Component, CreationWithTheFormValuesGivesTheDefaultPrinterLandscapeExecutive) {
  printer->SetPrinterIndex(Index("RaveltPDF-Roll"));  // whatever was current before
  auto c = CreateQXPrinterSetupDialog1();
  EXPECT_EQ(Current(), "RaveltPDF");
  EXPECT_EQ(c->SetupType(), stInitial);
  EXPECT_FALSE(c->AutoSave());
  EXPECT_EQ(c->SetupFileName(), "PrinterSetup.cfg");
  EXPECT_EQ(c->Version(), "6.20.00.00");
  EXPECT_EQ(c->InitialSetupValues().PrinterName(), "EPSON L800 Series");
  const DEVMODEW dm = CurrentPublic();
  EXPECT_EQ(dm.dmOrientation, 2);
  EXPECT_EQ(dm.dmPaperSize, 7);
  EXPECT_EQ(dm.dmFields & (DM_ORIENTATION | DM_PAPERSIZE), DM_ORIENTATION | DM_PAPERSIZE);
  EXPECT_EQ(c->ThisPrinterValues().Orientation(), 2);
  EXPECT_EQ(c->ThisPrinterValues().PaperSize(), 7);
  EXPECT_EQ(c->ThisPrinterValues().PrinterName(), "RaveltPDF");
  EXPECT_TRUE(c->ThisPrinterOptions().Contains(isPrinterName));
  EXPECT_TRUE(c->ThisPrinterOptions().Contains(isOrientation));
  EXPECT_FALSE(QFile::exists("PrinterSetup.cfg"));

  // Executive, landscape: the page lies across 184.15 x 266.7 mm paper.
  printer->Title = printtest::UniqueTitle("exec");
  // A real print checks that the spooler got the paper. Executive is 7.25 x 10.5 in, which is
  // 184.15 x 266.7 mm. The sides are compared with a tolerance of 0.6 mm, whichever way round the
  // PDF lays them.
  printer->BeginDoc();
  printer->DrawImage(printtest::DarkImage(600, 300, 300), 300, 300);
  printer->EndDoc();
  const QString pdf = printtest::WaitForPdf(printer->LastJobId());
  ASSERT_FALSE(pdf.isEmpty());
  const auto info = printtest::ReadPdfInfo(pdf);
  EXPECT_NEAR(std::min(info.widthMm, info.heightMm), 184.15, 0.6);
  EXPECT_NEAR(std::max(info.widthMm, info.heightMm), 266.7, 0.6);
  const auto job = printtest::JobAttributes(printer->LastJobId());
  EXPECT_EQ(job.value("media"), "na_executive_7.25x10.5in");
  EXPECT_EQ(job.value("orientation-requested"), "landscape");
}

// Printer names match by case-insensitive prefix. The lower-case name begins both queue names, and
// the later queue in the list wins. Chosen options only add flags and never clear earlier ones.
TEST_F(Component, InitialSetupTakesTheLastMatchingPrinterAndOnlyAddsFlags) {
  TQXPrinterSetupDialog c;
  c.SetInitialSetupOptions({isPrinterName, isCopies});
  c.InitialSetupValues().SetPrinterName("raveltpdf");
  c.InitialSetupValues().SetCopies(3);
  c.InitialSetup();
  EXPECT_EQ(Current(), "RaveltPDF-Roll");  // both begin with it; the later one wins
  EXPECT_EQ(CurrentPublic().dmCopies, 3);

  // Taking an element out leaves its value and flag in the device mode.
  const std::uint32_t before = CurrentPublic().dmFields;
  // Copies is dropped and scale is added. The masked compare at the next line checks that every
  // flag set before is still set.
  c.SetInitialSetupOptions({isPrinterName, isScale});
  c.InitialSetup();
  EXPECT_EQ(CurrentPublic().dmFields & before, before);
  EXPECT_EQ(CurrentPublic().dmCopies, 3);
  EXPECT_EQ(CurrentPublic().dmFields & DM_SCALE, DM_SCALE);

  // An empty name keeps the current printer; no match goes to the default.
  c.InitialSetupValues().SetPrinterName("");
  c.InitialSetup();
  EXPECT_EQ(Current(), "RaveltPDF-Roll");
  // This name begins no installed queue, so the component goes to the default.
  c.InitialSetupValues().SetPrinterName("EPSON L800 Series");
  c.InitialSetup();
  EXPECT_EQ(Current(), "RaveltPDF");
}

// A value written while its element is not chosen is dropped. Once the element is chosen, the
// value is only stored until SetupType is stInitial. From then on each write, and each change of
// the options, reaches the device mode at once.
TEST_F(Component, ValueWritesFollowTheOptionsAndTheSetupType) {
  TQXPrinterSetupDialog c;
  ASSERT_EQ(c.SetupType(), stDefault);
  // Not chosen: dropped, and choosing it later does not bring it back.
  c.InitialSetupValues().SetCopies(4);
  // The dropped write reads back as 0, and choosing copies afterwards still shows 0.
  EXPECT_EQ(c.InitialSetupValues().Copies(), 0);
  c.SetInitialSetupOptions({isCopies});
  EXPECT_EQ(c.InitialSetupValues().Copies(), 0);
  // Chosen, SetupType not stInitial: only stored.
  c.InitialSetupValues().SetCopies(4);
  EXPECT_EQ(c.InitialSetupValues().Copies(), 4);
  EXPECT_EQ(CurrentPublic().dmCopies, 1);
  // stInitial at run time applies at once: the write, and the options.
  c.SetSetupType(stInitial);
  EXPECT_EQ(CurrentPublic().dmCopies, 4);
  c.InitialSetupValues().SetCopies(5);
  EXPECT_EQ(CurrentPublic().dmCopies, 5);
  c.SetInitialSetupOptions({isCopies, isOrientation});
  EXPECT_EQ(CurrentPublic().dmFields & DM_ORIENTATION, DM_ORIENTATION);
  EXPECT_EQ(CurrentPublic().dmOrientation, 0);  // the chosen value is still 0

  // The printer's picture and the version ignore writes.
  c.ThisPrinterValues().SetCopies(9);
  c.ThisPrinterValues().SetPrinterName("x");
  c.SetThisPrinterOptions({});
  c.SetVersion("1");
  // The picture still shows 5, the device mode's count, so the SetCopies(9) above was ignored.
  EXPECT_EQ(c.ThisPrinterValues().Copies(), 5);
  EXPECT_EQ(c.ThisPrinterValues().PrinterName(), "RaveltPDF");
  EXPECT_TRUE(c.ThisPrinterOptions().Contains(isPrinterName));
  EXPECT_EQ(c.Version(), "6.20.00.00");
}

// dmFormName holds 32 UTF-16 units. Names of 31 and 40 characters both come out as 31 characters
// with a terminator in the last unit, and the picture shows the same cut name.
TEST_F(Component, FormNamesFillTheirFieldWithATerminator) {
  TQXPrinterSetupDialog c;
  c.SetInitialSetupOptions({isFormName});
  for (const int length : {31, 40}) {
    c.InitialSetupValues().SetFormName(QString(length, 'F'));
    c.InitialSetup();
    const DEVMODEW dm = CurrentPublic();
    EXPECT_EQ(DevModeText(dm.dmFormName), QString(31, 'F'));
    EXPECT_EQ(dm.dmFormName[31], 0);
    EXPECT_EQ(c.ThisPrinterValues().FormName(), QString(31, 'F'));
  }
}

// The picture reads the paper width from the device mode even though DM_PAPERWIDTH is clear. The
// options follow the flags, while the values follow the numbers.
TEST_F(Component, ThisPrinterValuesHoldTheNumbersWhateverTheFlags) {
  TQXPrinterSetupDialog c;
  const DEVMODEW dm = CurrentPublic();
  EXPECT_FALSE(dm.dmFields & DM_PAPERWIDTH);
  EXPECT_EQ(c.ThisPrinterValues().PaperWidth(), dm.dmPaperWidth);
  EXPECT_GT(c.ThisPrinterValues().PaperWidth(), 0);
  EXPECT_FALSE(c.ThisPrinterOptions().Contains(isPaperWidth));
  EXPECT_TRUE(c.ThisPrinterOptions().Contains(isPaperSize));
}

TEST_F(Component, WritingStSavedAtRunTimeLoadsAtOnce) {
  printer->SetPrinterIndex(Index("RaveltPDF-Roll"));
  TQXPrinterSetupDialog saver;  // the default printer again
  // Building the component switched back to the default queue, so Roll is selected again before
  // saving.
  printer->SetPrinterIndex(Index("RaveltPDF-Roll"));
  saver.SetSetupFileName(Path("roll.cfg"));
  saver.SaveSetup();

  TQXPrinterSetupDialog c;
  ASSERT_EQ(Current(), "RaveltPDF");
  c.SetSetupFileName(Path("roll.cfg"));
  // Setting stSaved at run time loads the file at once and makes Roll current.
  c.SetSetupType(stSaved);
  EXPECT_EQ(Current(), "RaveltPDF-Roll");
  // A missing file leaves stSaved and the printer.
  c.SetSetupFileName(Path("missing.cfg"));
  // DefaultSetup returns to the default queue. The missing file then changes nothing, yet stSaved
  // is kept.
  c.DefaultSetup();
  c.SetSetupType(stSaved);
  EXPECT_EQ(c.SetupType(), stSaved);
  EXPECT_EQ(Current(), "RaveltPDF");
}

// While streaming (csLoading | csReading), setting a stored type only records it. Loaded with no
// file behind it falls back to stInitial without applying the chosen values, so copies stays 1.
TEST_F(Component, LoadedWithAStoredSetupTypeAndNoFileFallsBackToInitial) {
  for (TSetupType t : {stSaved, stUser}) {
    TQXPrinterSetupDialog c;
    c.SetComponentState(csLoading | csReading);
    c.SetInitialSetupOptions({isCopies});
    c.InitialSetupValues().SetCopies(6);
    c.SetSetupFileName(Path("none.cfg"));
    c.SetSetupType(t);
    // csReading is cleared before Loaded, as at the end of streaming.
    c.SetComponentState(csLoading);
    c.Loaded();
    EXPECT_EQ(c.SetupType(), stInitial);
    EXPECT_EQ(CurrentPublic().dmCopies, 1);  // the values are not applied then
    EXPECT_EQ(Current(), "RaveltPDF");
  }
}

TEST_F(Component, ExecuteConfirmsIntoTheChosenPrinter) {
  auto c = CreateQXPrinterSetupDialog1();
  const auto before = c->ThisPrinterValues().PaperWidth();
  // The printer's device mode changes behind the component: only a refresh
  // of the picture would show it.
  QByteArray mode = CurrentDevMode();
  DEVMODEW changed = ReadDevMode(mode.constData(), std::size_t(mode.size()));
  changed.dmPaperWidth = std::int16_t(before + 123);
  WriteDevMode(changed, mode.data(), std::size_t(mode.size()));
  printer->SetPrinter("RaveltPDF", "", "", GlobalFromBytes(mode));

  EXPECT_FALSE(c->Execute());  // cancelled
  EXPECT_EQ(dialogs.printSetupShown, 1);
  // A cancelled Execute leaves the picture stale and SetupType unchanged.
  EXPECT_EQ(c->ThisPrinterValues().PaperWidth(), before);
  EXPECT_EQ(c->SetupType(), stInitial);

  // The scripted answer checks that the dialog opens on the current queue. It then picks Roll and
  // paper of 1525 x 1020 tenths of a millimetre.
  dialogs.printSetupAnswers.push_back([](PrintSetupChoice& choice) {
    EXPECT_EQ(choice.device, "RaveltPDF");
    EXPECT_TRUE(choice.SelectPrinter("RaveltPDF-Roll"));
    choice.SelectPaper(1525, 1020);
    return true;
  });
  c->SetSetupFileName(Path("chosen.cfg"));
  EXPECT_TRUE(c->Execute());
  EXPECT_EQ(Current(), "RaveltPDF-Roll");
  EXPECT_EQ(c->ThisPrinterValues().PrinterName(), "RaveltPDF-Roll");
  EXPECT_EQ(c->ThisPrinterValues().PaperWidth(), 1525);
  EXPECT_EQ(c->ThisPrinterValues().PaperLength(), 1020);
  // Confirmed without AutoSave the type becomes stUser, and no file is written.
  EXPECT_EQ(c->SetupType(), stUser);
  EXPECT_FALSE(QFile::exists(Path("chosen.cfg")));

  c->SetAutoSave(true);
  dialogs.printSetupAnswers.push_back([](PrintSetupChoice&) { return true; });
  EXPECT_TRUE(c->Execute());
  EXPECT_EQ(c->SetupType(), stSaved);
  // With AutoSave on, confirming gives stSaved. The file's bytes after the 1572-byte record are
  // the current device mode.
  EXPECT_EQ(Read(Path("chosen.cfg")).mid(1572), CurrentDevMode());
}

// With ForceInitialSetupValues on, the chosen initial orientation of 2 is laid over the operator's
// choice of 1 after the dialog confirms.
TEST_F(Component, ForcedInitialValuesOverlayTheOperatorsChoice) {
  TQXPrinterSetupDialog c;
  c.SetAutoSave(false);
  c.SetForceInitialSetupValues(true);
  c.SetInitialSetupOptions({isOrientation});
  c.InitialSetupValues().SetOrientation(2);
  dialogs.printSetupAnswers.push_back([](PrintSetupChoice& choice) {
    choice.SetOrientation(1);
    return true;
  });
  EXPECT_TRUE(c.Execute());
  EXPECT_EQ(CurrentPublic().dmOrientation, 2);
  EXPECT_EQ(c.ThisPrinterValues().Orientation(), 2);
}

// With the scheduler down and an empty TPrinter, the component starts at stSaved. Execute shows no
// dialog and returns false, SaveSetup writes no file, and LoadSetup does not throw. A form-built
// component instead gets stInitial and an empty printer name.
TEST_F(Component, NoPrinterInstalledDoesNothing) {
  SchedulerDown();
  TPrinter none;
  SetPrinterObject(&none);
  TQXPrinterSetupDialog c;
  EXPECT_EQ(c.SetupType(), stSaved);
  dialogs.printSetupAnswers.push_back([](PrintSetupChoice&) { return true; });
  EXPECT_FALSE(c.Execute());
  EXPECT_EQ(dialogs.printSetupShown, 0);
  c.SetSetupFileName(Path("none.cfg"));
  c.SaveSetup();
  EXPECT_FALSE(QFile::exists(Path("none.cfg")));
  Write(Path("some.cfg"), ForeignSetup().Bytes());
  c.SetSetupFileName(Path("some.cfg"));
  EXPECT_NO_THROW(c.LoadSetup());
  c.DefaultSetup();
  c.InitialSetup();
  EXPECT_EQ(c.SetupType(), stSaved);
  auto form = CreateQXPrinterSetupDialog1();
  EXPECT_EQ(form->SetupType(), stInitial);
  EXPECT_TRUE(form->ThisPrinterValues().PrinterName().isEmpty());
}

// In a designer, choosing an element seeds its value from the current printer: copies 1, scale
// 100. Writes apply at once, and unchoosing an element clears it to 0. Setting a SetupType is only
// stored, so copies stays 3.
TEST_F(Component, InADesignerChosenValuesStartFromTheCurrentPrinter) {
  TQXPrinterSetupDialog c;
  c.SetComponentState(csDesigning);
  c.SetInitialSetupOptions({isCopies, isScale});
  EXPECT_EQ(c.InitialSetupValues().Copies(), 1);
  EXPECT_EQ(c.InitialSetupValues().Scale(), 100);
  c.InitialSetupValues().SetCopies(3);  // applied at once in a designer
  EXPECT_EQ(CurrentPublic().dmCopies, 3);
  c.SetInitialSetupOptions({isScale});
  EXPECT_EQ(c.InitialSetupValues().Copies(), 0);  // no longer chosen: cleared
  EXPECT_EQ(c.InitialSetupValues().Scale(), 100);
  c.SetSetupType(stDefault);  // only stored in a designer
  EXPECT_EQ(CurrentPublic().dmCopies, 3);
}
