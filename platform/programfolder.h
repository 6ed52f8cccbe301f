#pragma once

#include <QString>

namespace platform {

// The folder of the running program's executable, without a trailing
// separator. Both programs make it the current directory at start and
// resolve every relative path against it.
QString ProgramFolder();

// Makes ProgramFolder() the current directory; returns false when it cannot.
bool EnterProgramFolder();

// A path relative to ProgramFolder(), or the path itself when absolute.
QString InProgramFolder(const QString& relative);

}  // namespace platform
