/*
 * Creates the main window and the data module, then connects; a connection error is shown and
 * start-up returns false.
 */
#include "station/startup.h"

#include "platform/application.h"
#include "station/datamodule.h"
#include "station/mainwindow/mainwindow.h"
#include "station/windowrefs.h"

bool StartStation() {
  new TForm6();
  new TDataModule5();
  try {
    DataModule5->Connect();
  } catch (...) {
    platform::ShowCurrentException();
    return false;
  }
  return true;
}

void StopStation() {
  delete DataModule5;
  delete Form6;
}
