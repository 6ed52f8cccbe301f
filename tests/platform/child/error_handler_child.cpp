// A program on the application object of both programs: an event handler
// throws, then a timer ends the program. Run by the error handler test,
// which expects the message on standard error (no screen) and a normal end.
#include <QTimer>
#include <stdexcept>

#include "platform/application.h"

namespace {

class Thrower : public QObject {
 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("'yes' is not a valid boolean value");
    return QObject::event(e);
  }
};

}  // namespace

int main(int argc, char** argv) {
  platform::Application app(argc, argv);
  Thrower thrower;
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
  QTimer::singleShot(200, &app, [] { QCoreApplication::exit(7); });
  return app.exec();
}
