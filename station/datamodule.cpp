/*
 * Builds the station's data module. At construction, one connection and four datasets get their
 * command texts and declared fields; nothing is opened until Connect. The module-wide reference
 * DataModule5 is set to the first module built and cleared when that module is destroyed. The file
 * also reads the current channel's name and rewrites every channel's printer index under a short
 * lock wait.
 */
#include "station/datamodule.h"

#include "db/printqueue.h"
#include "db/schema.h"
#include "station/printerlist.h"
#include "station/windowrefs.h"

namespace {

// Only sets the command text and fields; the database is not touched until the dataset is opened.
void design(db::Dataset& dataset, const char* commandText, std::vector<db::FieldDef> fields) {
  dataset.SetCommandText(QString::fromUtf8(commandText));
  dataset.DeclareFields(std::move(fields));
}

}  // namespace

TDataModule5::TDataModule5(QObject* parent)
    : QObject(parent),
      ADS_kanal(&Baglan_data, QStringLiteral("ADS_kanal")),
      ADS_Panel(&Baglan_data, QStringLiteral("ADS_Panel")),
      ADS_Baskilistesi(&Baglan_data, QStringLiteral("ADS_Baskilistesi")),
      ads_sorgu(&Baglan_data, QStringLiteral("ads_sorgu")) {
  setObjectName(QStringLiteral("DataModule5"));
  Baglan_data.LoginPrompt = false;
  design(ADS_kanal, "select  * from kanal", db::KanalFields());
  design(ADS_Panel, "select  * from panel", db::PanelFields());
  design(ADS_Baskilistesi, db::kQueueCommandText, db::StationQueueFields());
  design(ads_sorgu, "select  * from kanal", db::SorguFields());
  // Only the first module claims the reference, so building a second module does not redirect code
  // that uses DataModule5.
  if (!DataModule5) DataModule5 = this;
}

TDataModule5::~TDataModule5() {
  if (DataModule5 == this) DataModule5 = nullptr;
}

QString TDataModule5::ConnectionString() {
  return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") +
         QStringLiteral("Data Source=data.mdb;") + QStringLiteral("Persist Security Info=False");
}

void TDataModule5::Connect() {
  Baglan_data.ConnectionString = ConnectionString();
  Baglan_data.LoginPrompt = false;
  Baglan_data.Open();
  ADS_kanal.Open();
  ADS_Panel.Open();
  ADS_Baskilistesi.Open();
  ads_sorgu.Open();
}

QString CurrentKanalName(TDataModule5& module) {
  if (!module.ADS_kanal.Active() || module.ADS_kanal.IsEmpty()) return QString();
  return module.ADS_kanal.FieldByName(QStringLiteral("kanalismi")).AsString();
}

bool RewritePrinterIndexes(TDataModule5& module, QString& refusal) {
  db::Dataset& k = module.ADS_kanal;
  try {
    // The wait is set up before the transaction begins and, being a scoped object, ends with the
    // function on every path.
    const db::ShortLockWait wait(module.Baglan_data, kStartLockWaitMs);
    db::Transaction tx(module.Baglan_data);
    // The loop moves the shared ADS_kanal cursor, leaving it past the last row rather than on the
    // channel it was on.
    for (k.First(); !k.Eof(); k.Next()) {
      k.Edit();
      k.FieldByName("printerid")
          .SetAsString(
              QString::number(station::PrinterIndexOf(k.FieldByName("printeradi").AsString())));
      k.Post();
    }
    tx.Commit();
  } catch (const db::Error& e) {
    // Only a lock refusal becomes a false return; any other db::Error goes on to the caller.
    if (!db::LockHeld(e)) throw;
    refusal = e.Message();
    return false;
  }
  return true;
}
