#pragma once

#include <QString>

namespace station {

// The position of an installed printer in the program's printer list, the
// names compared without regard to letter case; -1 when it is not installed.
int PrinterIndexOf(const QString& name);

}  // namespace station
