#include "platform/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QImageReader>
#include <QMessageBox>
#include <cstdio>

#include "platform/printer/printsetupdialog.h"

namespace platform {
namespace {

QString pictureFilter() {
  QStringList patterns;
  for (const QByteArray& f : QImageReader::supportedImageFormats())
    patterns << "*." + QString::fromLatin1(f);
  return QObject::tr("Pictures (%1)").arg(patterns.join(' '));
}

// A filter in the "description|pattern|description|pattern" form of the
// program's dialogs, turned into Qt's "description (pattern);;..." form.
QString qtFilter(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2)
    out << parts[i].trimmed() + (parts[i].contains(parts[i + 1]) ? "" : " (" + parts[i + 1] + ")");
  return out.join(";;");
}

// On a platform without a screen (offscreen, minimal) nobody can answer a
// box, and a modal box would block the program for ever: the text goes to
// standard error instead, questions are answered No and file dialogs cancelled.
bool headless() {
  const QString p = QGuiApplication::platformName();
  return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

void toStderr(const char* kind, const QString& text) {
  std::fprintf(stderr, "%s: %s: %s\n", qPrintable(QApplication::applicationName()), kind,
               text.toLocal8Bit().constData());
  std::fflush(stderr);
}

class QtDialogs : public Dialogs {
 public:
  void showMessage(QWidget* parent, const QString& text) override {
    if (headless()) return toStderr("message", text);
    QMessageBox::information(parent, QApplication::applicationName(), text);
  }
  void showError(QWidget* parent, const QString& text) override {
    if (headless()) return toStderr("error", text);
    QMessageBox::critical(parent, QApplication::applicationName(), text);
  }
  bool confirm(QWidget* parent, const QString& text) override {
    if (headless()) {
      toStderr("question (answered No)", text);
      return false;
    }
    return QMessageBox::question(parent, QApplication::applicationName(), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  }
  bool confirmWarning(QWidget* parent, const QString& text) override {
    if (headless()) return confirm(parent, text);
    return QMessageBox::warning(parent, QApplication::applicationName(), text,
                                QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
  }
  QStringList openFiles(QWidget* parent, OpenKind kind, const QString& filter,
                        bool multiple) override {
    if (headless()) return {};
    QString f =
        filter.isEmpty() ? (kind == OpenKind::Png ? "(*.png)" : pictureFilter()) : qtFilter(filter);
    // The programs resolve relative paths against the program folder, so the
    // dialog must not move the current directory.
    if (multiple) return QFileDialog::getOpenFileNames(parent, QString(), QString(), f);
    const QString one = QFileDialog::getOpenFileName(parent, QString(), QString(), f);
    return one.isEmpty() ? QStringList() : QStringList{one};
  }
  bool printSetup(QWidget* parent, PrintSetupChoice& choice) override {
    if (headless()) return false;  // nobody can answer it: cancelled
    return ShowPrintSetupDialog(parent, choice);
  }
};

Dialogs* installed = nullptr;

}  // namespace

Dialogs& dialogs() {
  static QtDialogs qt;
  return installed ? *installed : qt;
}

void setDialogs(Dialogs* d) { installed = d; }

bool ScriptedDialogs::confirm(QWidget*, const QString& text) {
  confirmations.push_back(text);
  if (confirmAnswers.empty()) return false;
  const bool a = confirmAnswers.front();
  confirmAnswers.pop_front();
  return a;
}

QStringList ScriptedDialogs::openFiles(QWidget*, OpenKind, const QString& filter, bool multiple) {
  lastFilter = filter;
  if (fileAnswers.empty()) return {};
  QStringList a = fileAnswers.front();
  fileAnswers.pop_front();
  if (!multiple && a.size() > 1) a = a.mid(0, 1);
  return a;
}

bool ScriptedDialogs::printSetup(QWidget*, PrintSetupChoice& choice) {
  ++printSetupShown;
  if (printSetupAnswers.empty()) return false;
  const auto answer = printSetupAnswers.front();
  printSetupAnswers.pop_front();
  return answer(choice);
}

}  // namespace platform
