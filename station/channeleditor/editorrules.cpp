/*
 * Small editor rules kept apart from the widgets: the name check list and the key filters.
 */
#include "station/channeleditor/editorrules.h"

namespace station {

QStringList NamesToCheck(const QString& trimmed, const QString& stored, bool editing,
                         const QString& currentName) {
  QStringList names;
  // Example: trimmed "A", stored "Bio - A", editing a row named "Bio - A" gives just "A"; equal
  // names are listed once.
  for (const QString& name : {trimmed, stored}) {
    if (editing && name == currentName) continue;
    if (!names.contains(name)) names << name;
  }
  return names;
}

bool AcceptedSettingsKey(QChar key) {
  return key == QChar(8) || (key >= QLatin1Char('1') && key <= QLatin1Char('9'));
}

bool TypesCharacter(int key, const QString& text) {
  return !text.isEmpty() && key != Qt::Key_Delete && key != Qt::Key_Tab && key != Qt::Key_Backtab;
}

}  // namespace station
