#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class QWidget;

namespace platform {

struct PrintSetupChoice;

// The kinds of open dialog the programs show.
enum class OpenKind {
  Pictures,  // every picture type the image readers know
  Png,       // PNG pictures only (frame pictures)
};

// Every message box and file dialog of both programs goes through this seam,
// so tests can answer them without a window. The default shows real Qt dialogs;
// on a platform without a screen (offscreen) it writes the texts to standard
// error, answers questions No and cancels file dialogs, so nothing blocks.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A plain message box with an OK button.
  virtual void showMessage(QWidget* parent, const QString& text) = 0;
  // The error box of the application-wide error handler.
  virtual void showError(QWidget* parent, const QString& text) = 0;
  // A Yes/No confirmation; true for Yes.
  virtual bool confirm(QWidget* parent, const QString& text) = 0;
  // A warning box with OK and Cancel; true for OK. Where no warning box of its
  // own is given it asks like confirm.
  virtual bool confirmWarning(QWidget* parent, const QString& text) {
    return confirm(parent, text);
  }
  // An open dialog; empty when cancelled. With multiple false at most one file.
  virtual QStringList openFiles(QWidget* parent, OpenKind kind, const QString& filter,
                                bool multiple) = 0;
  // The system print-setup dialog on choice (a printer and its device mode);
  // true when confirmed, with choice holding the operator's printer and settings.
  virtual bool printSetup(QWidget* parent, PrintSetupChoice& choice) = 0;
};

// The dialogs in force; Qt's unless a test installed its own.
Dialogs& dialogs();

// Installs d (not owned) in place of the Qt dialogs; nullptr restores them.
void setDialogs(Dialogs* d);

// Dialogs for tests: records every text shown and answers from queues.
// An empty queue answers No / Cancel.
class ScriptedDialogs : public Dialogs {
 public:
  ScriptedDialogs() { setDialogs(this); }
  ~ScriptedDialogs() override { setDialogs(nullptr); }

  void showMessage(QWidget*, const QString& text) override { messages.push_back(text); }
  void showError(QWidget*, const QString& text) override { errors.push_back(text); }
  bool confirm(QWidget*, const QString& text) override;
  bool confirmWarning(QWidget* parent, const QString& text) override {
    warnings.push_back(text);
    return confirm(parent, text);
  }
  QStringList openFiles(QWidget*, OpenKind kind, const QString& filter, bool multiple) override;
  bool printSetup(QWidget*, PrintSetupChoice& choice) override;

  QStringList messages;       // texts of plain message boxes, in order
  QStringList errors;         // texts of error boxes, in order
  QStringList confirmations;  // every question, warning boxes included
  QStringList warnings;       // the questions asked in a warning box
  std::deque<bool> confirmAnswers;
  std::deque<QStringList> fileAnswers;
  QString lastFilter;
  // Each answer of the print-setup dialog changes the choice and confirms
  // (true) or cancels (false); an empty queue cancels.
  std::deque<std::function<bool(PrintSetupChoice&)>> printSetupAnswers;
  int printSetupShown = 0;
};

}  // namespace platform
