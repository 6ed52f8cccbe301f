/*
 * The first data module created becomes DataModule5, and the global is cleared when that one is
 * destroyed.
 */
#include "station/unit5.h"

#include "station/windowrefs.h"

TDataModule5::TDataModule5(QObject* parent) : QObject(parent) {
  if (!DataModule5) DataModule5 = this;
}

TDataModule5::~TDataModule5() {
  if (DataModule5 == this) DataModule5 = nullptr;
}

void TDataModule5::Connect() {}

QString CurrentKanalName(TDataModule5&) { return QString(); }
