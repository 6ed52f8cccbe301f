#pragma once

#include <QString>

namespace platform {

// The folder of the running program's executable, without a trailing
// separator. Both programs make it the current directory at start and
// resolve every relative path against it.
QString ProgramFolder();

// Stands folder in for the executable's folder in every later call (tests
// that run a program folder of their own); an empty folder restores it.
void SetProgramFolder(const QString& folder);

// Makes ProgramFolder() the current directory; returns false when it cannot.
bool EnterProgramFolder();

// A path relative to ProgramFolder(), or the path itself when absolute.
QString InProgramFolder(const QString& relative);

}  // namespace platform
