#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/printer/cups.h"
#include "platform/printer/devmode.h"

class QWidget;

namespace platform {

// What the print-setup dialog works on: the chosen printer and a copy of its
// device mode. The Qt dialog and scripted test answers change it through
// these calls, so both confirm the same kind of result.
struct PrintSetupChoice {
  QStringList printers;  // the installed printers, as the printer object lists them
  QString device;        // the chosen printer
  QByteArray devMode;    // its whole device-mode block

  // Chooses another printer, with its driver's default device mode; false
  // when the printer object does not list it.
  bool SelectPrinter(const QString& name);
  // The papers the chosen printer offers.
  QList<CupsMedia> Papers() const;
  // Lays a paper (tenths of a millimetre) onto the device mode.
  void SelectPaper(int width, int length, const QString& mediaName = QString());
  void SetOrientation(std::int16_t orientation);
  void SetCopies(std::int16_t copies);

  DEVMODEW Public() const;
  PaperChoice Paper() const;

 private:
  void write(const DEVMODEW& dm);
};

// The system print-setup dialog on the program's printer: shows it (through
// the dialogs seam) on the current printer and a copy of its device mode; when
// confirmed, makes the chosen printer and device mode current and returns true.
bool ExecutePrintSetup(QWidget* parent);

// The Qt dialog itself, used by the default dialogs.
bool ShowPrintSetupDialog(QWidget* parent, PrintSetupChoice& choice);

}  // namespace platform
