/*
 * Writes each dialog's text to standard error, with newlines turned into " | " so a message stays
 * on one line, and flushes it at once; every question is answered no.
 */
#include "server/headlessdialogs.h"

#include <cstdio>

namespace server {
namespace {

void line(const char* kind, const QString& text) {
  QString flat = text;
  flat.replace('\n', QStringLiteral(" | "));
  std::fprintf(stderr, "raveltK35 %s: %s\n", kind, flat.toUtf8().constData());
  std::fflush(stderr);
}

}  // namespace

void HeadlessDialogs::showMessage(QWidget*, const QString& text) { line("message", text); }
void HeadlessDialogs::showError(QWidget*, const QString& text) { line("error", text); }
bool HeadlessDialogs::confirm(QWidget*, const QString& text) {
  line("question", text);
  return false;
}

}  // namespace server
