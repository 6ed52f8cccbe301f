/*
 * Looks a name up in the platform printer list; a matching but uninstalled entry is passed over
 * and the search goes on.
 */
#include "station/printerlist.h"

#include "platform/printer/printer.h"

namespace station {

int PrinterIndexOf(const QString& name) {
  platform::TPrinter& printer = platform::Printer();
  const QStringList& names = printer.Printers();
  for (int i = 0; i < names.size(); ++i) {
    if (names[i].compare(name, Qt::CaseInsensitive) == 0 && printer.IsInstalled(i)) return i;
  }
  return -1;
}

}  // namespace station
