// makedb PATH: makes a fresh data.mdb (an SQLite file) from db/schema.sql at
// PATH. An existing file is never touched. The new file is written under a
// temporary name in the same folder and renamed, so no half-made database
// ever carries the name.
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "db/error.h"
#include "db/schema.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: makedb PATH\n");
    return 2;
  }
  const QString path = args[1];
  try {
    if (db::CreateDatabase(path)) {
      std::printf("makedb: made %s\n", qPrintable(QDir::toNativeSeparators(path)));
    } else {
      std::printf("makedb: %s exists, left as it is\n", qPrintable(QDir::toNativeSeparators(path)));
    }
  } catch (const db::Error& e) {
    std::fprintf(stderr, "makedb: %s\n", e.what());
    return 1;
  }
  return 0;
}
