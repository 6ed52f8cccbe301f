#pragma once

#include <QString>

namespace platform {

// The name of the local endpoint that the print queue server holds while its
// window lives: the window's caption.
inline const QString kPrintServerEndpointName = QStringLiteral("raveltK35");

// The endpoint itself, one per user as a window is found per desktop
// session: in the user's runtime folder (XDG_RUNTIME_DIR) when the session
// has one, else in the temporary folder with the user's id in its name. The
// station finds a running server by connecting to it; a second server of the
// same user finds the first one the same way and ends. Another user's server,
// or an endpoint that another user left behind, is never in the way.
QString PrintServerEndpoint();

// The print queue server's program file in the program folder.
inline const QString kPrintServerProgram = QStringLiteral("raveltK35");

// True when a program answers on the server's endpoint within timeoutMs. An
// endpoint file left by a crashed server answers nothing.
bool PrintServerAnswers(int timeoutMs = 1000);

}  // namespace platform
