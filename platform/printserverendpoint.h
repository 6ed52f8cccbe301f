#pragma once

#include <QLocalServer>
#include <QString>

namespace platform {

// The print queue server's program file in the program folder.
inline const QString kPrintServerProgram = QStringLiteral("raveltK35");

// A program folder has one print server at most, whoever started it and in
// whatever environment: the server holds an exclusive lock on a file in the
// folder for its whole life (the system drops it when the process dies, a
// kill -9 included), and listens on a local endpoint in the same folder, so
// the endpoint belongs to the folder's server and to nobody else. The station
// finds the server of its own folder by connecting to that endpoint.

// The lock file of the program folder's server.
QString PrintServerLockFile(const QString& folder);

// The endpoint of the program folder's server.
QString PrintServerEndpoint(const QString& folder);

// True when the print server of folder answers on its endpoint within
// timeoutMs and runs as this user. A socket left by a killed server answers
// nothing; a program of another user listening there is not our server.
bool PrintServerAnswers(const QString& folder, int timeoutMs = 1000);

// The same for the running program's own folder (ProgramFolder()).
bool PrintServerAnswers(int timeoutMs = 1000);

// The running server's hold on its program folder: the lock, then the
// endpoint, taken before anything is printed or recovered and kept until
// the object goes.
class PrintServerHold {
 public:
  enum class Outcome {
    Holding,        // this program is the folder's server
    AnotherServes,  // the folder's server runs already: end quietly
    CannotStart,    // Error() says why
  };

  explicit PrintServerHold(QString folder);
  ~PrintServerHold();
  PrintServerHold(const PrintServerHold&) = delete;
  PrintServerHold& operator=(const PrintServerHold&) = delete;

  // Takes the folder. When another program holds the lock, waits up to
  // waitMs for its endpoint to answer (a server that starts at the same
  // instant takes a moment to listen, one that is ending lets the lock go).
  Outcome Take(int waitMs = 10000);

  // Why Take() could not start a server.
  [[nodiscard]] QString Error() const { return error_; }

 private:
  Outcome Fail(const QString& why);
  Outcome Listen();
  void Release();

  QString folder_;
  QString error_;
  int dir_ = -1;
  int lock_ = -1;
  QLocalServer endpoint_;
};

}  // namespace platform
