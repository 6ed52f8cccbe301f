// Multi-photo editor benchmarks, each figure beside its anchor measured in
// the same run:
//   1. "GÖNDER" for a group of six: the six rows made from the cells and
//      queued in one transaction on the WAL database, beside a bare insert
//      of the same six rows in one transaction (target: 20 ms);
//   2. the next group of six 6000 x 4000 JPEGs shown after "GÖNDER" when it
//      was decoded ahead while the operator framed the current one, beside
//      the same press loading the group one photograph after another
//      (target: 100 ms), with the recorded numbers of both compared.
#include <QApplication>
#include <QDir>
#include <QImageWriter>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "bench/benchtools.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/printqueue.h"
#include "db/schema.h"
#include "imaging/image.h"
#include "platform/dialogs.h"
#include "station/ayarlar.h"
#include "station/datamodule.h"
#include "station/editor/batchqueue.h"
#include "station/editor/multieditor.h"
#include "station/mainwindow/mainwindow.h"
#include "station/stationstate.h"
#include "station/windowrefs.h"

namespace {

using namespace benchtools;

// The station in a program folder of its own: data.mdb with one channel,
// the main window and the data module.
struct Station {
  QTemporaryDir dir;
  platform::ScriptedDialogs dialogs;
  Station() {
    SetStationSettingsFile(dir.filePath("RAVELTPRINT.ini"));
    new TForm6();  // enters the executable's folder
    QDir::setCurrent(dir.path());
    QDir().mkpath("img");
    db::CreateDatabase("data.mdb");
    {
      db::Connection c;
      c.ConnectionString = TDataModule5::ConnectionString();
      c.Open();
      db::ExecSql(c,
                  "insert into kanal (kanalismi, printeradi, printerid, kanalrenk, aciklama, "
                  "rulo, kesimboyu, baskieni, baskiboyu, pwidth, pheight, stepX, stepY, paket) "
                  "values ('Paket 15x10', 'RaveltPDF', '0', 'clRed', '0', 152, 102, 152, 102, "
                  "1520, 1020, 1, 1, 1)");
    }
    StationState.CurrentChannelName = "Paket 15x10";
    new TDataModule5();
    DataModule5->Connect();
    Form6->show();
    QApplication::processEvents();
  }
  ~Station() {
    if (Form1) delete Form1.get();
    delete DataModule5;
    delete Form6;
    SetStationSettingsFile(QString());
  }
  // "BASKIYA GEÇ" on these photographs; the editor with its first group.
  TForm1* StartBatch(const QStringList& photos) {
    dialogs.fileAnswers.push_back(photos);
    Form6->sBitBtn1Click();
    return Form1.get();
  }
  void CloseEditor() {
    Form1->close();
    QApplication::processEvents();
    EmptyQueue();
  }
  void EmptyQueue() { db::ExecSql(DataModule5->Baglan_data, "delete from baskilistesi"); }
};

// Six rows as the cells make them, written by six plain inserts in one
// transaction on a connection of their own.
void BareInsert(const std::vector<printjob::TPrintJob>& rows, db::Connection& c) {
  QSqlDatabase database = c.Database();
  QSqlQuery q(database);
  q.exec("BEGIN IMMEDIATE");
  const QStringList columns = db::QueueColumnsStation().mid(1);
  QStringList marks;
  for (int i = 0; i < columns.size(); ++i) marks << "?";
  q.prepare(QString("insert into baskilistesi (%1) values (%2)")
                .arg(columns.join(", "), marks.join(", ")));
  for (const printjob::TPrintJob& j : rows) {
    const QVariantList values = {j.yol,
                                 j.printer,
                                 j.scrollX,
                                 j.scrollY,
                                 j.zoom,
                                 j.printersagsol,
                                 j.printeraltust,
                                 j.durum,
                                 j.panelw,
                                 j.panelh,
                                 j.baskiadet,
                                 j.renkR,
                                 j.renkG,
                                 j.renkB,
                                 j.renkK,
                                 j.renkL,
                                 j.sharp,
                                 j.hue,
                                 j.sat,
                                 j.kenarlik,
                                 j.layout.ustbosluk,
                                 j.layout.solbosluk,
                                 j.layout.boslukY,
                                 j.layout.boslukX,
                                 j.layout.stepY,
                                 j.layout.stepX,
                                 j.layout.kesimboyu,
                                 j.layout.baskiboyu,
                                 j.layout.baskieni,
                                 j.layout.pheight,
                                 j.layout.pwidth,
                                 j.layout.rulo,
                                 j.orjh,
                                 j.orjw,
                                 j.paket,
                                 j.yataykesik,
                                 j.kanalismi,
                                 j.baskinorandom,
                                 j.biometrik,
                                 j.cerceve,
                                 j.layout.index,
                                 j.eye};
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    q.exec();
  }
  q.exec("COMMIT");
}

bool SameRecords(const std::vector<station::CellRecord>& a,
                 const std::vector<station::CellRecord>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].orjw != b[i].orjw || a[i].orjh != b[i].orjh || a[i].scrollX != b[i].scrollX ||
        a[i].scrollY != b[i].scrollY || a[i].zoom != b[i].zoom || a[i].panelw != b[i].panelw ||
        a[i].panelh != b[i].panelh)
      return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Station station;

  QStringList photos;
  {
    const imaging::Image photo = MakePhoto(6000, 4000);
    for (int i = 0; i < 12; ++i) {
      photos << station.dir.filePath(QString("photo%1.jpg").arg(i));
      SaveJpeg(photo, photos.last());
    }
  }
  std::printf("files: twelve 6000 x 4000 JPEGs of quality 92 in %s\n",
              qPrintable(station.dir.path()));

  // 1. The rows of a group of six in the queue.
  {
    TForm1* e = station.StartBatch(photos.mid(0, 6));
    db::Connection bare;
    bare.ConnectionString = TDataModule5::ConnectionString();
    bare.Open();
    std::vector<double> ours, anchor;
    for (int run = 0; run < 31; ++run) {
      StationState.BatchRemaining = StationState.BatchTotal;
      std::vector<printjob::TPrintJob> group;
      QStringList unreadable;
      ours.push_back(Once([&] {
        group.clear();
        for (int i = 0; i < 6; ++i) e->AppendCellPrintJob(e->Cells()[i], i, group, unreadable);
        station::QueueGroup(DataModule5->ADS_Baskilistesi, group, StationState);
      }));
      station.EmptyQueue();
      anchor.push_back(Once([&] { BareInsert(group, bare); }));
      station.EmptyQueue();
    }
    StationState.BatchRemaining = StationState.BatchTotal;
    station.CloseEditor();
    Report("GÖNDER: six rows made and queued", Median(ours), "six bare inserts, one transaction",
           Median(anchor), "<= 20 ms", Median(ours) <= 20);
  }

  // 2. The next group shown after "GÖNDER".
  {
    std::vector<double> ahead, plain;
    std::vector<station::CellRecord> aheadRecords, plainRecords;
    for (int run = 0; run < 5; ++run) {
      for (bool decodeAhead : {true, false}) {
        TForm1* e = station.StartBatch(photos);
        if (!decodeAhead)
          for (TFrame2* c : e->Cells()) c->SetPrefetch(nullptr);
        QThread::msleep(2500);  // the operator frames the first group meanwhile
        const double t = Once([&] {
          e->sBitBtn1->click();
          e->repaint();
        });
        std::vector<station::CellRecord>& records = decodeAhead ? aheadRecords : plainRecords;
        records.clear();
        for (TFrame2* c : e->Cells()) records.push_back(c->Recorded());
        (decodeAhead ? ahead : plain).push_back(t);
        station.CloseEditor();
      }
    }
    Report("GÖNDER to the next group of six shown", Median(ahead), "the same, loaded one by one",
           Median(plain), "<= 100 ms", Median(ahead) <= 100);
    std::printf("%-46s %s\n", "recorded numbers, decoded ahead vs one by one",
                SameRecords(aheadRecords, plainRecords) ? "identical" : "DIFFERENT");
  }
  return 0;
}
