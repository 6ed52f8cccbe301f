/*
 * Drives the program's current printer through platform::Printer(): CapturePrinter takes its names
 * and locked device-mode block into FPrinterRecord, DevModeHandle and PPrinterDevMode, the block
 * is edited or saved, and ApplyPrinterRecord hands it back, unlocks it and refreshes
 * ThisPrinterValues. SetupType and the form-reader state flags decide which of DefaultSetup,
 * InitialSetup or LoadSetup runs, and accepted writes to InitialSetupValues rerun InitialSetup
 * through valuesWritten.
 */
#include "printsetup/qxprintersetupdialog.h"

#include <QFileInfo>
#include <cstring>
#include <type_traits>

#include "platform/printer/devmode.h"
#include "platform/printer/printer.h"
#include "platform/printer/printsetupdialog.h"

namespace printsetup {

using namespace platform;

namespace {

// The installed printer's name begins with name, without regard to case.
bool BeginsWith(const QString& installed, const QString& name) {
  if (installed.size() < name.size()) return false;
  // Both sides are upper-cased, so "epson l800" begins "EPSON L800 Series"; an empty name begins
  // every printer.
  return UpperCaseInvariant(installed.left(name.size())) == UpperCaseInvariant(name);
}

// A value is "empty" when it is 0 or the empty text.
template <class T>
bool isEmptyValue(const T& v) {
  if constexpr (std::is_same_v<T, QString>)
    return v.isEmpty();
  else
    return v == 0;
}

}  // namespace

TQXPrinterSetupDialog::TQXPrinterSetupDialog(QWidget* owner) : FOwner(owner) {
  FPrinterRecord = EmptyPrinterConfig();
  FVersion = "6.20.00.00";
  FFileName = "PrSetup.cfg";
  FInitialSetupValues = std::make_unique<TInitialSetupValues>(this);
  FThisPrinterValues = std::make_unique<TInitialSetupValues>(nullptr);
  // Runs last so both value objects exist when DefaultSetup reads the printer; with printers
  // installed it replaces the stSaved default with stDefault.
  DefaultSetup();
}

TQXPrinterSetupDialog::~TQXPrinterSetupDialog() = default;

bool TQXPrinterSetupDialog::noPrinter() const { return Printer().Printers().isEmpty(); }

void TQXPrinterSetupDialog::Loaded() {
  FComponentState &= ~csLoading;
  if (noPrinter() || designing()) return;
  switch (FSetupType) {
    case stInitial:
      InitialSetup();
      break;
    case stSaved:
    // stUser also loads the file when one exists; without a file the type drops to stInitial, but
    // InitialSetup is not run.
    case stUser:
      if (QFileInfo(SetupFilePath(FFileName)).isFile())
        LoadSetup();
      else
        FSetupType = stInitial;
      break;
    case stDefault:
      break;
  }
}

void TQXPrinterSetupDialog::SetSetupType(TSetupType v) {
  FSetupType = v;
  // The type is stored even when nothing runs; while loading, Loaded acts on it later.
  if (noPrinter() || designing() || loading()) return;
  switch (v) {
    case stDefault:
      DefaultSetup();
      break;
    case stInitial:
      InitialSetup();
      break;
    case stSaved:
      LoadSetup();
      break;
    case stUser:
      break;
  }
}

bool TQXPrinterSetupDialog::CapturePrinter() {
  if (noPrinter()) return false;
  FPrinterRecord = EmptyPrinterConfig();
  QString device, driver, port;
  HGLOBAL h = 0;
  Printer().GetPrinter(device, driver, port, h);
  // Names longer than a record field are cut at 260 characters.
  SetRecordName(FPrinterRecord.PrinterName, device);
  SetRecordName(FPrinterRecord.Driver, driver);
  SetRecordName(FPrinterRecord.Port, port);
  DevModeHandle = h;
  FPrinterRecord.SizeOfDeviceMode = std::uint32_t(GlobalSize(h));
  if (FPrinterRecord.SizeOfDeviceMode == 0) return false;
  // A zero size returned false above before locking; on success the block stays locked until
  // ApplyPrinterRecord, ReadThisPrinterValues or SaveSetup unlocks it.
  PPrinterDevMode = GlobalLock(h);
  return PPrinterDevMode != nullptr;
}

bool TQXPrinterSetupDialog::ApplyPrinterRecord() {
  if (noPrinter()) return false;
  Printer().SetPrinter(RecordName(FPrinterRecord.PrinterName), RecordName(FPrinterRecord.Driver),
                       RecordName(FPrinterRecord.Port), DevModeHandle);
  GlobalUnlock(DevModeHandle);
  PPrinterDevMode = nullptr;
  ReadThisPrinterValues();
  return true;
}

void TQXPrinterSetupDialog::SaveSetup() {
  if (noPrinter() || !CapturePrinter()) return;
  // The block is unlocked however the write ends.
  struct Unlock {
    HGLOBAL h;
    ~Unlock() { GlobalUnlock(h); }
  } unlock{DevModeHandle};
  WriteSetupFile(FFileName, FPrinterRecord, PPrinterDevMode, FPrinterRecord.SizeOfDeviceMode);
  // A designer keeps its chosen type; nothing here reads the values back, which Execute does
  // afterwards.
  if (!designing()) FSetupType = stSaved;
  PPrinterDevMode = nullptr;
}

void TQXPrinterSetupDialog::LoadSetup() {
  if (noPrinter() || !QFileInfo(SetupFilePath(FFileName)).isFile()) return;
  SetupFileReader file(FFileName);
  // ReadRecord sits outside the try, so a file shorter than its record throws to the caller.
  TPrinterConfig scratch = file.ReadRecord();

  const QString stored = RecordName(scratch.PrinterName);
  const QStringList& names = Printer().Printers();
  int match = -1;
  // Takes the first matching installed printer from the front of the list; InitialSetup searches
  // from the back.
  for (int i = 0; i < names.size() && match < 0; ++i)
    if (BeginsWith(names[i], stored)) match = i;
  if (match < 0) return;
  // The stored name may be only the beginning of the installed printer's
  // name, or differ in case; the installed printer is the one made current,
  // since a printer of the stored name alone would not exist to print on.
  SetRecordName(scratch.PrinterName, names[match]);
  // The record is replaced before the device mode is checked, so the early returns below leave the
  // new names in FPrinterRecord while the printer stays unchanged.
  FPrinterRecord = scratch;

  try {
    const std::uint32_t n = FPrinterRecord.SizeOfDeviceMode;
    // A size of 0, or more than the file holds, is a device mode that cannot
    // be read: nothing is allocated and nothing changes.
    if (n == 0 || n > file.BytesAfterRecord()) return;
    const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n);
    void* p = GlobalLock(h);
    if (!p) return;
    try {
      file.ReadDeviceMode(p, n);
    } catch (...) {
      GlobalUnlock(h);
      GlobalFree(h);
      return;
    }
    DevModeHandle = h;
    PPrinterDevMode = p;
    ApplyPrinterRecord();
    Printer().SetDeviceModeFile(SetupFilePath(FFileName));
    if (!designing()) FSetupType = stSaved;
  } catch (...) {
    // Failures while handing the device mode over are dropped: the printer
    // stays as it was.
  }
}

void TQXPrinterSetupDialog::DefaultSetup() {
  if (noPrinter()) return;
  Printer().SetPrinterIndex(-1);
  ReadThisPrinterValues();
  FSetupType = stDefault;
}

bool TQXPrinterSetupDialog::Execute() {
  if (noPrinter()) return false;
  if (!ExecutePrintSetup(FOwner)) return false;
  if (FForceInitialSetupValues) InitialSetup();
  if (FAutoSave)
    SaveSetup();
  else
    FSetupType = stUser;
  ReadThisPrinterValues();
  return true;
}

void TQXPrinterSetupDialog::InitialSetup() {
  if (noPrinter()) return;
  const QString name = FInitialSetupValues->FPrinterName;
  // The name counts only when chosen or in a designer; otherwise the current printer is kept.
  if ((designing() || FInitialSetupOptions.Contains(isPrinterName)) && !name.isEmpty()) {
    const QStringList& names = Printer().Printers();
    int match = -1;
    // Searches from the back, so with "EPSON" and two EPSON printers installed the later one wins;
    // no match passes -1.
    for (int i = int(names.size()) - 1; i >= 0 && match < 0; --i)
      if (BeginsWith(names[i], name)) match = i;
    Printer().SetPrinterIndex(match);
  }
  if (!CapturePrinter()) return;
  DEVMODEW dm = ReadDevMode(PPrinterDevMode, FPrinterRecord.SizeOfDeviceMode);
  for (int i = 0; i < kInitialSetupCount; ++i) {
    const auto e = TInitialSetup(i);
    if (!FInitialSetupOptions.Contains(e)) continue;
    // With options {isOrientation, isPaperSize} and values 2 and 7, dmOrientation becomes 2 and
    // dmPaperSize 7, and both flags are set; the printer name's flag is 0 and adds nothing.
    TInitialSetupValues::ForSetting(e, *FInitialSetupValues, dm, [](auto& value, auto& field) {
      if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QString>)
        SetDevModeText(field, value);  // cut at 31 characters with the terminator
      else
        field = value;
    });
    dm.dmFields |= kInitialSetupFlags[i];  // flags are only ever added
  }
  WriteDevMode(dm, PPrinterDevMode, FPrinterRecord.SizeOfDeviceMode);
  ApplyPrinterRecord();
}

void TQXPrinterSetupDialog::ReadThisPrinterValues() {
  if (noPrinter() || !CapturePrinter()) return;
  DEVMODEW dm = ReadDevMode(PPrinterDevMode, FPrinterRecord.SizeOfDeviceMode);
  for (int i = 0; i < kInitialSetupCount; ++i) {
    const std::uint32_t flag = kInitialSetupFlags[i];
    // The printer name's flag is 0 and x & 0 == 0 always holds, so isPrinterName is always
    // included.
    if ((dm.dmFields & flag) == flag)
      FThisPrinterOptions.Include(TInitialSetup(i));
    else
      FThisPrinterOptions.Exclude(TInitialSetup(i));
    // Fills the fields directly, as a friend; the setters would ignore writes on this
    // component-less object.
    TInitialSetupValues::ForSetting(
        TInitialSetup(i), *FThisPrinterValues, dm, [](auto& value, auto& field) {
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QString>)
            value = DevModeText(field);
          else
            value = field;
        });
  }
  FThisPrinterValues->FPrinterName = RecordName(FPrinterRecord.PrinterName);
  GlobalUnlock(DevModeHandle);
  PPrinterDevMode = nullptr;
}

void TQXPrinterSetupDialog::SetInitialSetupOptions(TInitialSetupOptions s) {
  if (s == FInitialSetupOptions) return;
  FInitialSetupOptions = s;
  if (designing() && !reading()) takeDesignerValues();
  // While a form reader sets properties nothing runs; Loaded applies the setup once all are set.
  if (!reading() && (designing() || FSetupType == stInitial)) InitialSetup();
}

// In a designer, an unchosen value is cleared and a newly chosen empty one
// takes the current printer's value.
void TQXPrinterSetupDialog::takeDesignerValues() {
  DEVMODEW scratch;
  std::memset(&scratch, 0, sizeof scratch);
  for (int i = 0; i < kInitialSetupCount; ++i) {
    const auto e = TInitialSetup(i);
    if (e == isPrinterName) continue;
    const bool chosen = FInitialSetupOptions.Contains(e);
    TInitialSetupValues::ForSetting(e, *FInitialSetupValues, scratch, [&](auto& mine, auto&) {
      TInitialSetupValues::ForSetting(e, *FThisPrinterValues, scratch, [&](auto& theirs, auto&) {
        using T = std::decay_t<decltype(mine)>;
        // The inner callback is compiled for every field type against the outer one, and this test
        // keeps mismatched pairs from being assigned; both calls use the same e, so at run time
        // the types agree.
        if constexpr (std::is_same_v<T, std::decay_t<decltype(theirs)>>) {
          if (!chosen)
            mine = T{};
          else if (isEmptyValue(mine))
            mine = theirs;
        }
      });
    });
  }
}

void TQXPrinterSetupDialog::valuesWritten() {
  if (!reading() && (designing() || FSetupType == stInitial)) InitialSetup();
}

std::unique_ptr<TQXPrinterSetupDialog> CreateQXPrinterSetupDialog1(QWidget* owner) {
  auto d = std::make_unique<TQXPrinterSetupDialog>(owner);
  // The form reader: the stored properties in their published order.
  d->SetComponentState(d->ComponentState() | csLoading | csReading);
  d->SetAutoSave(false);
  // Options come before the values, since a write is taken only for a chosen setting; reversed,
  // the orientation and paper size would be dropped.
  d->SetInitialSetupOptions({isOrientation, isPaperSize});
  d->InitialSetupValues().SetOrientation(2);
  d->InitialSetupValues().SetPaperSize(7);
  // Accepted although unchosen, since the printer name always passes; InitialSetup then ignores it
  // outside a designer.
  d->InitialSetupValues().SetPrinterName("EPSON L800 Series");
  d->SetSetupFileName("PrinterSetup.cfg");
  d->SetSetupType(stInitial);
  d->SetComponentState(d->ComponentState() & ~csReading);
  // With csReading cleared and stInitial stored, Loaded runs InitialSetup once on the printer the
  // constructor made current.
  d->Loaded();
  return d;
}

}  // namespace printsetup
