#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "platform/printer/globalmem.h"
#include "printsetup/initialsetupvalues.h"
#include "printsetup/printerconfig.h"

class QWidget;

namespace printsetup {

// How the component last set up the printer.
enum TSetupType : std::uint8_t {
  stDefault,  // the system's default printer was made current
  stInitial,  // the chosen initial values were laid onto the current printer
  stSaved,    // the setup was loaded from, or saved to, SetupFileName
  stUser,     // the operator confirmed the dialog and the result was not saved
};

// The component states that a form reader or a designer sets.
enum ComponentStateFlag : unsigned {
  csLoading = 0x1,    // from construction by a form reader until Loaded
  csReading = 0x2,    // while the form reader sets this component's properties
  csDesigning = 0x4,  // inside a form designer
};

// The printer setup component: captures the program's current printer
// (platform::Printer()) with its device mode, writes it to a setup file,
// makes a stored setup current again, resets to the default printer and lays
// chosen device-mode values over the current printer. It keeps no printer of
// its own.
class TQXPrinterSetupDialog {
 public:
  // Create: the defaults, the two value objects, then DefaultSetup. With
  // printers installed but no default one, the printer's error goes out.
  explicit TQXPrinterSetupDialog(QWidget* owner = nullptr);
  virtual ~TQXPrinterSetupDialog();
  TQXPrinterSetupDialog(const TQXPrinterSetupDialog&) = delete;
  TQXPrinterSetupDialog& operator=(const TQXPrinterSetupDialog&) = delete;

  // After a form has set every stored property: applies SetupType.
  virtual void Loaded();
  // The print-setup dialog; true when confirmed (then saved, or marked stUser).
  virtual bool Execute();

  // Writes the current printer to SetupFileName (throws EInOutError).
  void SaveSetup();
  // Makes the printer stored in SetupFileName current; a missing file or a
  // printer that is not installed changes nothing. Throws EInOutError for a
  // file shorter than its record.
  void LoadSetup();
  // Makes the system default printer current with its default device mode.
  void DefaultSetup();
  // Lays the chosen InitialSetupValues onto the current printer.
  void InitialSetup();

  // Published properties, in the order a form reader sets them.
  bool AutoSave() const { return FAutoSave; }
  void SetAutoSave(bool v) { FAutoSave = v; }
  bool ForceInitialSetupValues() const { return FForceInitialSetupValues; }
  void SetForceInitialSetupValues(bool v) { FForceInitialSetupValues = v; }
  TInitialSetupOptions InitialSetupOptions() const { return FInitialSetupOptions; }
  void SetInitialSetupOptions(TInitialSetupOptions s);
  TInitialSetupValues& InitialSetupValues() { return *FInitialSetupValues; }
  void SetInitialSetupValues(const TInitialSetupValues*) {}  // assigning is ignored
  QString SetupFileName() const { return FFileName; }
  void SetSetupFileName(const QString& v) { FFileName = v; }
  TSetupType SetupType() const { return FSetupType; }
  void SetSetupType(TSetupType v);
  TInitialSetupOptions ThisPrinterOptions() const { return FThisPrinterOptions; }
  void SetThisPrinterOptions(TInitialSetupOptions) {}  // ignored
  // The current printer as last read; writes to it are ignored.
  TInitialSetupValues& ThisPrinterValues() { return *FThisPrinterValues; }
  void SetThisPrinterValues(const TInitialSetupValues*) {}  // ignored
  QString Version() const { return FVersion; }
  void SetVersion(const QString&) {}  // ignored

  unsigned ComponentState() const { return FComponentState; }
  void SetComponentState(unsigned state) { FComponentState = state; }
  QWidget* Owner() const { return FOwner; }
  // The printer record last captured or loaded.
  const TPrinterConfig& PrinterRecord() const { return FPrinterRecord; }

 protected:
  bool CapturePrinter();
  bool ApplyPrinterRecord();
  void ReadThisPrinterValues();

  platform::HGLOBAL DevModeHandle = 0;
  TPrinterConfig FPrinterRecord;
  void* PPrinterDevMode = nullptr;

 private:
  friend class TInitialSetupValues;
  bool noPrinter() const;
  bool designing() const { return FComponentState & csDesigning; }
  bool reading() const { return FComponentState & csReading; }
  bool loading() const { return FComponentState & csLoading; }
  void valuesWritten();
  void takeDesignerValues();
  void loadDeviceMode(const TPrinterConfig& record);

  QString FFileName;
  bool FAutoSave = true;
  bool FForceInitialSetupValues = false;
  TSetupType FSetupType = stSaved;
  QString FVersion;
  TInitialSetupOptions FInitialSetupOptions;
  TInitialSetupOptions FThisPrinterOptions;
  std::unique_ptr<TInitialSetupValues> FInitialSetupValues;
  std::unique_ptr<TInitialSetupValues> FThisPrinterValues;
  unsigned FComponentState = 0;
  QWidget* FOwner = nullptr;
};

// The component as the station's channel editor and the server's window hold
// it, created with the stored values of QXPrinterSetupDialog1: no auto-save,
// orientation 2 and paper size 7 chosen, "EPSON L800 Series" as an unchosen
// printer name, "PrinterSetup.cfg", stInitial. It leaves the default printer
// current in landscape with paper code 7.
std::unique_ptr<TQXPrinterSetupDialog> CreateQXPrinterSetupDialog1(QWidget* owner = nullptr);

}  // namespace printsetup
