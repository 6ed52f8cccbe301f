#pragma once

#include <QString>
#include <QtGlobal>

// Makes sure the print queue server runs before photographs are sent: when
// the server of the station's program folder does not answer on its
// endpoint (platform::PrintServerAnswers), pending window messages are let
// through and raveltK35 is started from the station's program folder,
// without waiting for it. A server program that is missing or cannot be
// started is not reported: the jobs wait in the queue until a server runs.
void EnsurePrintServerRunning();

// The same with the server program in folder. Returns the process id of the
// server it started, 0 when one was already running or none could be started.
qint64 EnsurePrintServerRunning(const QString& folder);
