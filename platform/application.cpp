#include "platform/application.h"

#include "platform/dialogs.h"

namespace platform {

QString ExceptionMessage(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QStringLiteral("An unexpected error occurred.");
}

void ShowCurrentException(QWidget* parent) {
  dialogs().showError(parent, ExceptionMessage(std::current_exception()));
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowCurrentException(activeWindow());
    return false;
  }
}

}  // namespace platform
