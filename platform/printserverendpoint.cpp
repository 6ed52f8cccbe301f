#include "platform/printserverendpoint.h"

#include <QLocalSocket>

namespace platform {

bool PrintServerAnswers(int timeoutMs) {
  QLocalSocket probe;
  probe.connectToServer(kPrintServerEndpoint);
  return probe.waitForConnected(timeoutMs);
}

}  // namespace platform
