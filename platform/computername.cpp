/*
 * Returns the host name Qt reports, cut to at most 128 characters.
 */
#include "platform/computername.h"

#include <QSysInfo>

namespace platform {

QString ComputerName() { return QSysInfo::machineHostName().left(128); }

}  // namespace platform
