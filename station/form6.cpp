/*
 * Builds the main window at a fixed size and registers it in the global Form6. Creation enters the
 * program folder, reads the computer name and loads the station settings. Closing saves them. An
 * exception from either step is shown and swallowed, so start-up goes on and closing still goes
 * through.
 */
#include "station/form6.h"

#include <QCloseEvent>

#include "platform/application.h"
#include "platform/programfolder.h"
#include "station/ayarlar.h"
#include "station/windowrefs.h"

TForm6::TForm6(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(QStringLiteral("MERVAL PRİNT"));
  setFixedSize(1096, 593);
  // Only the first window registers, and the destructor clears the global only for that same
  // window.
  if (!Form6) Form6 = this;
  try {
    FormCreate();
  } catch (...) {
    platform::ShowCurrentException(this);
  }
}

TForm6::~TForm6() {
  if (Form6 == this) Form6 = nullptr;
}

void TForm6::FormCreate() {
  platform::EnterProgramFolder();
  ReadComputerName();
  LoadStationSettings();
}

void TForm6::FormClose() {
  try {
    SaveStationSettings();
  } catch (...) {
    platform::ShowCurrentException(this);
  }
}

void TForm6::closeEvent(QCloseEvent* event) {
  FormClose();
  // The close is accepted whatever the save did.
  event->accept();
}
