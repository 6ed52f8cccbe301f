/*
 * Holds the dmFields flag of each setting and the two hooks through which TInitialSetupValues asks
 * its component whether a write is taken and reports that one was made.
 */
#include "printsetup/initialsetupvalues.h"

#include "printsetup/qxprintersetupdialog.h"

namespace printsetup {

using namespace platform;

// Indexed by TInitialSetup ordinal, so the order must follow the enum; slot 14 is isPrinterName.
const std::uint32_t kInitialSetupFlags[kInitialSetupCount] = {
    DM_COLLATE,      DM_COLOR,       DM_COPIES,    DM_DEFAULTSOURCE, DM_DITHERTYPE,
    DM_DUPLEX,       DM_FORMNAME,    DM_ICMINTENT, DM_ICMMETHOD,     DM_MEDIATYPE,
    DM_ORIENTATION,  DM_PAPERLENGTH, DM_PAPERSIZE, DM_PAPERWIDTH,    0,
    DM_PRINTQUALITY, DM_SCALE,       DM_TTOPTION,  DM_YRESOLUTION,
};

bool TInitialSetupValues::accepts(TInitialSetup e) const {
  // The printer name is taken whatever the options hold.
  return e == isPrinterName || FComponent->InitialSetupOptions().Contains(e);
}

void TInitialSetupValues::written() { FComponent->valuesWritten(); }

}  // namespace printsetup
