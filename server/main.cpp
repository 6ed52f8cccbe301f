// The print queue server raveltK35: polls the queue of data.mdb in its
// program folder and prints it. One server per program folder: a second
// start finds the first one and ends quietly.
#include <QApplication>

#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/printserverendpoint.h"
#include "platform/programfolder.h"
#include "server/formmain.h"
#include "server/headlessdialogs.h"

int main(int argc, char** argv) {
  platform::Application app(argc, argv);  // its default error handler reports and goes on
  QApplication::setApplicationName("raveltK3");
  server::HeadlessDialogs headless;
  if (QGuiApplication::platformName() == "offscreen") platform::setDialogs(&headless);

  // The folder is taken before anything is printed or recovered.
  platform::PrintServerHold hold(platform::ProgramFolder());
  switch (hold.Take()) {
    case platform::PrintServerHold::Outcome::Holding:
      break;
    case platform::PrintServerHold::Outcome::AnotherServes:
      return 0;  // the station starts a server whenever it is unsure
    case platform::PrintServerHold::Outcome::CannotStart:
      platform::dialogs().showError(nullptr, hold.Error());
      return 1;
  }

  server::TFormMain form(platform::ProgramFolder());
  try {
    form.OpenDatabase();
  } catch (const std::exception& e) {
    platform::dialogs().showError(nullptr, QString::fromUtf8(e.what()));
    return 1;
  }
  // What a kill left undone is finished before anything new is printed.
  for (const QString& message : form.Server().Recover()) form.ReportError(message);
  return app.exec();
}
