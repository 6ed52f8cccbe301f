#pragma once

#include <QObject>
#include <QString>

#include "db/connection.h"
#include "db/dataset.h"

// The data module: the connection to data.mdb and the station's four
// datasets with their design command texts and declared fields. It lives
// for the whole run (reference DataModule5).
class TDataModule5 : public QObject {
  Q_OBJECT

 public:
  explicit TDataModule5(QObject* parent = nullptr);
  ~TDataModule5() override;

  // The three pieces of the connection string, joined in this order.
  static QString ConnectionString();

  // Start-up: sets the connection string (data.mdb in the current directory),
  // switches the login prompt off, opens the connection, then ADS_kanal,
  // ADS_Panel, ADS_Baskilistesi and ads_sorgu in this order. Raises
  // db::Error when the file, a table or a declared column is missing.
  void Connect();

  db::Connection Baglan_data;
  db::Dataset ADS_kanal;         // the channel cursor: its row is the current channel
  db::Dataset ADS_Panel;         // opened at start, never read or written
  db::Dataset ADS_Baskilistesi;  // the print queue
  db::Dataset ads_sorgu;         // scratch query on kanal, six declared fields
};

// kanalismi of the current row of the module's ADS_kanal; empty when the
// cursor is closed or has no row.
QString CurrentKanalName(TDataModule5& module);

// How long the station's start waits for another program's write lock on
// data.mdb at a time; it tries again while its window stays live.
inline constexpr int kStartLockWaitMs = 250;

// The printer indexes: printerid of every row of the module's ADS_kanal
// (all channels, as at start) := the position of its printeradi among the
// printers installed now, or -1, written in one transaction. When another
// program holds the write lock past kStartLockWaitMs nothing is written and
// false is returned with the database's refusal in refusal, for the caller
// to try again later. Other failures raise db::Error.
bool RewritePrinterIndexes(TDataModule5& module, QString& refusal);
