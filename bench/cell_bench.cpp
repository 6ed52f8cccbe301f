// Photo cell benchmarks, each figure beside its anchor measured in the same
// run on the same files (a 6000 x 4000 photographic JPEG of quality 92,
// which the benchmark makes itself):
//   1. a strip click on a cell holding its preview (restore, copy, five
//      corrections) beside one plain 256-entry table pass over its pixels;
//   2. a group of six such photographs loaded into six cells (previews,
//      turn, fill; the six decoded side by side on worker threads) beside
//      six `djpeg -scale 1/4` runs side by side, the same parallelism, and
//      for comparison beside the six runs one after another;
//   3. the peak memory of six cells holding their previews beside the
//      previews' decoded bytes.
#include <QApplication>
#include <QDir>
#include <QImageWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/benchtools.h"
#include "imaging/imagefile.h"
#include "imaging/operations.h"
#include "station/editor/photocell.h"
#include "station/editor/photoprefetch.h"
#include "station/stationstate.h"
#include "station/widgets/colourstrip.h"

namespace {

using namespace benchtools;

constexpr int kGroup = 6;

// Six cells of the editor's design size, holding the given photographs.
struct Cells {
  std::array<std::unique_ptr<TFrame2>, kGroup> cells;
  PhotoCells wiring{};
  Cells() {
    StationState.ColourStep = 5;  // the settings' defaults
    StationState.ToneStep = 1;
    StationState.PrintAreaWidth = 409;
    StationState.PrintAreaHeight = 253;
    for (int i = 0; i < kGroup; ++i) {
      cells[i] = std::make_unique<TFrame2>(i);
      wiring[i] = cells[i].get();
    }
    for (auto& c : cells) c->SetCells(&wiring);
  }
  // Loads the group, decoding ahead on worker threads when prefetch is given.
  void Load(const QStringList& paths, station::PhotoPrefetch* prefetch) {
    if (prefetch)
      for (const QString& p : paths) prefetch->Start(p, false);
    for (int i = 0; i < kGroup; ++i) {
      cells[i]->SetPrefetch(prefetch);
      PhotoRequest r;
      r.path = paths[i];
      r.autoLevels = QStringLiteral("0");
      cells[i]->LoadPhoto(i, r);
      cells[i]->ShowViewInfo(i);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() >= 2 && args[1] == "--cells") {
    // Six empty cells on screen, or six holding the photographs named after it.
    Cells cells;
    for (auto& c : cells.cells) c->show();
    if (args.size() > 2) {
      station::PhotoPrefetch prefetch;
      cells.Load(args.mid(2), &prefetch);
    }
    for (auto& c : cells.cells) c->repaint();  // shown, as in the editor
    std::printf("%ld\n", PeakKb());
    return 0;
  }

  QTemporaryDir dir;
  QStringList paths;
  {
    const imaging::Image photo = MakePhoto(6000, 4000);
    for (int i = 0; i < kGroup; ++i) {
      paths << dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
      SaveJpeg(photo, paths.last());
    }
  }
  std::printf("files: six of %s (%.1f MB each)\n", qPrintable(paths[0]),
              QFileInfo(paths[0]).size() / 1e6);

  // 1. A strip click on a cell holding the preview.
  {
    Cells cells;
    cells.Load(paths, nullptr);
    TFrame2& cell = *cells.cells[0];
    station::AdjustablePicture& picture = cell.Model().Picture();
    const imaging::StripValues a{5, -10, 15, 1.3, 2}, b{10, -5, 0, 0.9, -1};
    picture.ApplyColourAdjustments(a);  // the first click keeps the unadjusted copy
    bool flip = false;
    imaging::Image same = picture.Uncorrected();
    (void)same.Bits();  // a picture of its own, like the view's
    imaging::Table plain;
    for (int v = 0; v < 256; ++v) plain[v] = static_cast<uint8_t>(255 - v);
    const auto t = TimeInTurn({[&] { picture.ApplyColourAdjustments((flip = !flip) ? b : a); },
                               [&] {
                                 uchar* const bits = same.Bits();
                                 const qsizetype bpl = same.BytesPerLine();
                                 const int bytes = same.Width() * 3, rows = same.Height();
                                 for (int y = 0; y < rows; ++y) {
                                   uchar* row = bits + y * bpl;
                                   for (int i = 0; i < bytes; ++i) row[i] = plain[row[i]];
                                 }
                               }},
                              31);
    std::printf("preview %d x %d\n", same.Width(), same.Height());
    Report("strip click: restore, copy, five corrections", t[0], "one plain table pass", t[1],
           "<= 2x", t[0] <= 2 * t[1]);
    const auto click = TimeInTurn({[&] { cell.Strip->Panel2MouseDown(Qt::LeftButton); }}, 31);
    std::printf("%-46s %8.2f ms   (the whole click through the strip's button)\n",
                "strip click on Panel2", click[0]);
  }

  // 2. A group of six loaded into six cells.
  {
    std::vector<station::CellRecord> plainRecords, prefetchedRecords;
    std::vector<std::vector<std::string>> djpegs;
    for (const QString& p : paths)
      djpegs.push_back({"djpeg", "-scale", "1/4", "-outfile", "/dev/null", p.toStdString()});
    const auto t = TimeInTurn({[&] {
                                 Cells cells;
                                 station::PhotoPrefetch prefetch;
                                 cells.Load(paths, &prefetch);
                                 prefetchedRecords.clear();
                                 for (auto& c : cells.cells)
                                   prefetchedRecords.push_back(c->Recorded());
                               },
                               [&] { RunTogether(djpegs); },
                               [&] {
                                 for (const auto& d : djpegs) Run(d);
                               }},
                              5);
    {
      Cells cells;
      cells.Load(paths, nullptr);
      for (auto& c : cells.cells) plainRecords.push_back(c->Recorded());
    }
    bool same = plainRecords.size() == prefetchedRecords.size();
    for (size_t i = 0; same && i < plainRecords.size(); ++i)
      same = plainRecords[i].orjw == prefetchedRecords[i].orjw &&
             plainRecords[i].scrollX == prefetchedRecords[i].scrollX &&
             plainRecords[i].scrollY == prefetchedRecords[i].scrollY &&
             plainRecords[i].zoom == prefetchedRecords[i].zoom;
    Report("six photographs into six cells", t[0], "six djpeg -scale 1/4 at once", t[1], "<= 0.5x",
           t[0] <= 0.5 * t[1]);
    ReportBeside("six photographs into six cells", t[0], "six djpeg -scale 1/4 in a row", t[2]);
    std::printf("%-46s %s\n", "recorded numbers, decoded ahead vs one by one",
                same ? "identical" : "DIFFERENT");
  }

  // 3. Peak memory of six cells holding their previews, in fresh processes.
  {
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    std::string files;
    for (const QString& p : paths) files += " " + p.toStdString();
    const long empty_kb = ChildPeakKb(self, "--cells");
    const long loaded_kb = ChildPeakKb(self, "--cells" + files);
    const imaging::Image preview = station::DecodeCellPhoto(paths[0], false);
    const double previews_mb = kGroup * double(preview.ByteCount()) / (1024 * 1024);
    const double mb = (loaded_kb - empty_kb) / 1024.0;
    std::printf("%-46s %8.1f MB   six previews' pixels %.1f MB   ratio %.2f   target <= 2x: %s\n",
                "peak memory of six cells holding previews", mb, previews_mb, mb / previews_mb,
                mb <= 2 * previews_mb ? "met" : "NOT MET");
  }
  return 0;
}
