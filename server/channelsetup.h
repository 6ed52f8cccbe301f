#pragma once

#include <QString>

namespace server {

// The channel's printer setup file, "KNL/" + the name without leading and
// trailing blanks and control characters + ".cfg", relative to the program
// folder. Empty when the name would leave the folder KNL (a path separator,
// "..", or a control character inside it): such a channel loads no setup.
QString ChannelSetupFile(const QString& kanalismi);

}  // namespace server
