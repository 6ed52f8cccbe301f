#pragma once

#include <QApplication>
#include <exception>

namespace platform {

// The message of an exception as the error box shows it: what() of a
// standard exception (UTF-8), a fixed text for anything else.
QString ExceptionMessage(std::exception_ptr error);

// The class name of an exception as the program knows it
// ("platform::ConvertError", "db::Error"); a fixed text for anything that is
// no class.
QString ExceptionClassName(std::exception_ptr error);

// Shows the message of the exception being handled in the error box of the
// dialogs seam; call it inside a catch block.
void ShowCurrentException(QWidget* parent = nullptr);

// The application object of both programs. An exception that leaves an event
// handler is caught here, its message shown in the error box, and the
// program goes on: the application-wide default error handler.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace platform
