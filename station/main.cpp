/*
 * Builds the application, sets its icon, and shows Form6 and runs the event loop only when
 * StartStation succeeds; otherwise the exit code stays 1.
 */
#include "platform/application.h"
#include "platform/icons.h"
#include "station/mainwindow/mainwindow.h"
#include "station/startup.h"
#include "station/windowrefs.h"

int main(int argc, char** argv) {
  platform::Application app(argc, argv);
  // The application title: the caption of its message boxes.
  QApplication::setApplicationName(QStringLiteral("RAVELT PRINTS"));
  QApplication::setWindowIcon(platform::PrintIcon());
  int result = 1;
  if (StartStation()) {
    Form6->show();
    result = app.exec();
  }
  // Runs after a failed start too.
  StopStation();
  return result;
}
