/*
 * Turns exceptions into text for the error box and catches exceptions that escape Qt event
 * dispatch. The two Exception functions rethrow the stored exception inside a try block to inspect
 * it. A null pointer skips the rethrow and gets the fixed text. notify wraps the base dispatcher
 * and hands any exception to ShowCurrentException.
 */
#include "platform/application.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/dialogs.h"
#include "platform/messages.h"

namespace platform {

QString ExceptionMessage(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return msg::UnexpectedError();
}

QString ExceptionClassName(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    const char* mangled = typeid(e).name();
    int status = 0;
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString out = QString::fromUtf8(status == 0 && name ? name : mangled);
    // The demangled buffer is heap-allocated by the ABI call and must be freed; free accepts null.
    std::free(name);
    return out;
  } catch (...) {
  }
  return QStringLiteral("Exception");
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
