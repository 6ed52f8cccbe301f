#pragma once

#include <QString>

namespace platform {

// The local endpoint that the print queue server holds while its window
// lives, named after the window's caption. The station finds a running
// server by connecting to it; a second server finds the first one the same
// way and ends.
inline const QString kPrintServerEndpoint = QStringLiteral("raveltK35");

// The print queue server's program file in the program folder.
inline const QString kPrintServerProgram = QStringLiteral("raveltK35");

// True when a program answers on the server's endpoint within timeoutMs. An
// endpoint file left by a crashed server answers nothing.
bool PrintServerAnswers(int timeoutMs = 1000);

}  // namespace platform
