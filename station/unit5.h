#pragma once

#include <QObject>
#include <QString>

// The data module: the connection to data.mdb and the four datasets.
class TDataModule5 : public QObject {
  Q_OBJECT

 public:
  explicit TDataModule5(QObject* parent = nullptr);
  ~TDataModule5() override;

  // Connects to data.mdb in the current directory and opens the datasets.
  void Connect();
};

// kanalismi of the current row of the module's ADS_kanal; empty when the
// cursor has no row.
QString CurrentKanalName(TDataModule5& module);
