// The print queue server raveltK35: polls the queue of data.mdb in its
// program folder and prints it. One server per user: a second start finds
// the first one's endpoint and ends.
#include <QApplication>
#include <QLocalServer>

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

  if (platform::PrintServerAnswers()) return 0;
  // Nothing answers: an endpoint file left by a crash is stale.
  const QString name = platform::PrintServerEndpoint();
  QLocalServer::removeServer(name);
  QLocalServer endpoint;
  endpoint.setSocketOptions(QLocalServer::UserAccessOption);  // this user's programs only
  if (!endpoint.listen(name)) {
    if (platform::PrintServerAnswers()) return 0;
    std::fprintf(stderr, "raveltK35: cannot hold the endpoint %s: %s\n", name.toUtf8().constData(),
                 endpoint.errorString().toUtf8().constData());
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
